#pragma once
// Keeps the machine and its display (the projector screen with it) awake during a print, for
// the window and strativa-cli print alike. While started, wake() runs every
// 3000 ms and resets the X screen saver (on an X11 display); between start() and stop() an
// inhibit is held on the session bus's org.freedesktop.ScreenSaver service where one exists.
// Without a display or a session bus nothing happens. Nothing here ever blocks: bus calls are
// asynchronous. Main thread only.

#include <QObject>
#include <QTimer>

class QDBusPendingCallWatcher;

class KeepAlive : public QObject
{
    Q_OBJECT
public:
    explicit KeepAlive(QObject* parent = nullptr);
    KeepAlive(bool active, QObject* parent = nullptr);
    ~KeepAlive() override;

    void start(); // active; repeating 3000 ms very coarse timer (re)started; inhibit taken
    void stop();  // inactive; timer stopped; inhibit released
    void setStatus(bool active);
    bool isActive() const { return m_active; }
    const QTimer& timer() const { return m_timer; }

    // Windows: keeps the screen saver and display power-off away while on. Elsewhere nothing.
    void winDisableScreenSaverPowerOff(bool on);

    static constexpr int WAKE_INTERVAL_MS = 3000;

private slots:
    void wake();

private:
    void connectTimer();
    void resetX11ScreenSaver();
    void inhibitOnSessionBus();
    void releaseInhibit();
    void inhibitAnswered(QDBusPendingCallWatcher* call);

    bool m_active = false;
    QTimer m_timer; // owned member, not a child object

    void* m_display = nullptr; // X11 Display*, opened at the first wake, closed at destruction
    bool m_noDisplay = false;  // opening failed since the last start()
    uint m_inhibitCookie = 0;  // the service's cookie, valid while m_inhibited
    bool m_inhibited = false;
    bool m_inhibitPending = false;
};
