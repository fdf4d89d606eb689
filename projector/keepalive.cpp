#include "projector/keepalive.h"

#include "app/constants.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>

#ifdef STRATIVA_HAVE_X11
#include <X11/Xlib.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const QString SCREENSAVER_SERVICE = QStringLiteral("org.freedesktop.ScreenSaver");
const QString SCREENSAVER_PATH = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString SCREENSAVER_INTERFACE = QStringLiteral("org.freedesktop.ScreenSaver");

// Only a bus that is already there is used: without an address or the runtime-folder socket,
// libdbus would try to autolaunch a bus daemon.
bool sessionBusAvailable()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QDBusConnection::sessionBus().isConnected();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return false;
    return QDBusConnection::sessionBus().isConnected();
}

} // namespace

KeepAlive::KeepAlive(QObject* parent) : QObject(parent)
{
    connectTimer();
}

KeepAlive::KeepAlive(bool active, QObject* parent) : QObject(parent), m_active(active)
{
    connectTimer();
}

KeepAlive::~KeepAlive()
{
    m_timer.stop();
    releaseInhibit();
#ifdef STRATIVA_HAVE_X11
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
#endif
}

void KeepAlive::connectTimer()
{
    connect(&m_timer, &QTimer::timeout, this, &KeepAlive::wake);
}

void KeepAlive::start()
{
    m_active = true;
    m_noDisplay = false;
    m_timer.setSingleShot(false);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    m_timer.start(WAKE_INTERVAL_MS); // restarts the period when already running
    inhibitOnSessionBus();
}

void KeepAlive::stop()
{
    m_active = false;
    m_timer.stop();
    releaseInhibit();
}

void KeepAlive::setStatus(bool active)
{
    m_active = active;
}

void KeepAlive::wake()
{
    resetX11ScreenSaver();
}

// The X screen saver's idle timer starts again, as if the user had touched the keyboard; this
// also brings back a blanked display (DPMS follows the same reset in the X server).
void KeepAlive::resetX11ScreenSaver()
{
#ifdef STRATIVA_HAVE_X11
    if (!m_display && !m_noDisplay) {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            m_display = XOpenDisplay(nullptr);
        m_noDisplay = !m_display;
    }
    if (!m_display)
        return;
    auto* dpy = static_cast<Display*>(m_display);
    XResetScreenSaver(dpy);
    XFlush(dpy);
#endif
}

void KeepAlive::inhibitOnSessionBus()
{
    if (m_inhibited || m_inhibitPending || !sessionBusAvailable())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        SCREENSAVER_SERVICE, SCREENSAVER_PATH, SCREENSAVER_INTERFACE, QStringLiteral("Inhibit"));
    call << MSGBOX_HEADER << tr("Printing");
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    m_inhibitPending = true;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &KeepAlive::inhibitAnswered);
}

// A bus without the service answers with an error: then there is simply no inhibit. An answer
// that comes after stop() is released at once.
void KeepAlive::inhibitAnswered(QDBusPendingCallWatcher* call)
{
    QDBusPendingReply<uint> reply = *call;
    call->deleteLater();
    m_inhibitPending = false;
    if (reply.isError())
        return;
    m_inhibitCookie = reply.value();
    m_inhibited = true;
    if (!m_active)
        releaseInhibit();
}

void KeepAlive::releaseInhibit()
{
    if (!m_inhibited)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        SCREENSAVER_SERVICE, SCREENSAVER_PATH, SCREENSAVER_INTERFACE, QStringLiteral("UnInhibit"));
    call << m_inhibitCookie;
    m_inhibited = false;
    QDBusConnection::sessionBus().asyncCall(call);
}

void KeepAlive::winDisableScreenSaverPowerOff(bool on)
{
#ifdef Q_OS_WIN
    SetThreadExecutionState(on ? (ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED)
                               : ES_CONTINUOUS);
#else
    Q_UNUSED(on);
#endif
}

#include "moc_keepalive.cpp"
