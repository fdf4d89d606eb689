#include "projector/keepalive.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

// Stand-in for the desktop's screen-saver service, on its own bus connection.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList inhibits; // "application|reason"
    QList<uint> released;
    uint nextCookie = 41;

public slots:
    uint Inhibit(const QString& application, const QString& reason)
    {
        inhibits << application + "|" + reason;
        return ++nextCookie;
    }
    void UnInhibit(uint cookie) { released << cookie; }
};

static int saverState(Display* dpy)
{
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(dpy, DefaultRootWindow(dpy), info);
    const int state = info->state;
    XFree(info);
    return state;
}

class TstKeepAlive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void construction();
    void twoStartsLeaveOneTimer();
    void wakeResetsXScreenSaver();
    void timerWakesEveryThreeSeconds();
    void inhibitOnSessionBus();
    void answerAfterStopIsReleased();
    void nothingWithoutDisplayOrBus();

private:
    QProcess m_bus;
    QString m_busAddress;
    FakeScreenSaver m_saver;
    Display* m_dpy = nullptr;
};

// A private session bus, started before anything in this process touches the session bus.
void TstKeepAlive::initTestCase()
{
    m_dpy = XOpenDisplay(nullptr);
    QVERIFY2(m_dpy, "the display harness gives this test an X server");
    int eventBase, errorBase;
    QVERIFY(XScreenSaverQueryExtension(m_dpy, &eventBase, &errorBase));

    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty())
        return;
    m_bus.start(daemon, {"--session", "--nofork", "--print-address"});
    if (!m_bus.waitForStarted(5000))
        return;
    while (!m_bus.canReadLine() && m_bus.waitForReadyRead(5000)) {
    }
    m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
    if (m_busAddress.isEmpty())
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.toUtf8());
    QDBusConnection fake = QDBusConnection::connectToBus(m_busAddress, "fake-screensaver");
    QVERIFY(fake.isConnected());
    QVERIFY(fake.registerService("org.freedesktop.ScreenSaver"));
    QVERIFY(fake.registerObject("/org/freedesktop/ScreenSaver", &m_saver,
                                QDBusConnection::ExportAllSlots));
}

void TstKeepAlive::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus("fake-screensaver");
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }
    if (m_dpy)
        XCloseDisplay(m_dpy);
}

void TstKeepAlive::construction()
{
    KeepAlive idle;
    QVERIFY(!idle.isActive());
    QVERIFY(!idle.timer().isActive());
    KeepAlive active(true);
    QVERIFY(active.isActive());
    QVERIFY(!active.timer().isActive());
    active.setStatus(false);
    QVERIFY(!active.isActive());
    active.winDisableScreenSaverPowerOff(true); // nothing on this platform
}

void TstKeepAlive::twoStartsLeaveOneTimer()
{
    KeepAlive keep;
    keep.start();
    keep.start();
    QVERIFY(keep.isActive());
    QVERIFY(keep.timer().isActive());
    QCOMPARE(keep.timer().interval(), 3000);
    QVERIFY(!keep.timer().isSingleShot());
    QCOMPARE(keep.timer().timerType(), Qt::VeryCoarseTimer);
    QCOMPARE(keep.findChildren<QTimer*>().size(), 0); // the timer is a member, not a child
    keep.stop();
    QVERIFY(!keep.isActive());
    QVERIFY(!keep.timer().isActive());
}

// The server's screen saver starts after 1 s of idleness; wake() switches it off again.
void TstKeepAlive::wakeResetsXScreenSaver()
{
    XSetScreenSaver(m_dpy, 1, 0, DontPreferBlanking, AllowExposures);
    XFlush(m_dpy);
    QTRY_COMPARE_WITH_TIMEOUT(saverState(m_dpy), ScreenSaverOn, 5000);
    KeepAlive keep;
    QVERIFY(QMetaObject::invokeMethod(&keep, "wake"));
    QTRY_COMPARE_WITH_TIMEOUT(saverState(m_dpy), ScreenSaverOff, 500);
}

void TstKeepAlive::timerWakesEveryThreeSeconds()
{
    XSetScreenSaver(m_dpy, 1, 0, DontPreferBlanking, AllowExposures);
    XFlush(m_dpy);
    KeepAlive keep;
    keep.start();
    QTRY_COMPARE_WITH_TIMEOUT(saverState(m_dpy), ScreenSaverOn, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(saverState(m_dpy), ScreenSaverOff, 4500); // the next wake
    keep.stop();
}

void TstKeepAlive::inhibitOnSessionBus()
{
    if (m_busAddress.isEmpty())
        QSKIP("dbus-daemon is not installed");
    m_saver.inhibits.clear();
    m_saver.released.clear();
    KeepAlive keep;
    keep.start();
    keep.start(); // a second start takes no second inhibit
    QTRY_COMPARE(m_saver.inhibits.size(), 1);
    QVERIFY(m_saver.inhibits.first().startsWith("Strativa|"));
    const uint cookie = m_saver.nextCookie;
    QTest::qWait(50);
    QCOMPARE(m_saver.inhibits.size(), 1);
    keep.stop();
    QTRY_VERIFY(m_saver.released.contains(cookie));
}

void TstKeepAlive::answerAfterStopIsReleased()
{
    if (m_busAddress.isEmpty())
        QSKIP("dbus-daemon is not installed");
    m_saver.inhibits.clear();
    m_saver.released.clear();
    KeepAlive keep;
    keep.start();
    keep.stop(); // before the service answered
    QTRY_COMPARE(m_saver.inhibits.size(), 1);
    const uint cookie = m_saver.nextCookie;
    QTRY_VERIFY(m_saver.released.contains(cookie));
}

void TstKeepAlive::nothingWithoutDisplayOrBus()
{
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    m_saver.inhibits.clear();
    {
        KeepAlive keep;
        keep.start();
        QVERIFY(QMetaObject::invokeMethod(&keep, "wake"));
        keep.stop();
    }
    QTest::qWait(50);
    QCOMPARE(m_saver.inhibits.size(), 0);
    qputenv("DISPLAY", display);
    if (!bus.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
}

QTEST_MAIN(TstKeepAlive)
#include "tst_keepalive.moc"
