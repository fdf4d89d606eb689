#pragma once
// The decisions of the printer connection frame that need no window: the state label's texts,
// the guard between two manual scans, and the connection watch (a 20 s check of the connected
// board, then a countdown until it is looked for again). The main window carries them out.
// GUI thread only; plain values, no timers of their own.

#include <QString>
#include <QtGlobal>

namespace ConnectionControl {

// The translated label text of a PrinterStatus ("OFFLINE", "ONLINE", "CONNECTED", "READY TO
// CALIBRATE", "READY TO PRINT"); empty for any other value (the label is then left as it is).
// READY_TO_CALIBRATE with printAreaChanged (the window's print area is not the one the board
// accepted) reads "AREA CHANGED: AUTO CALIBRATION NEEDED".
QString statusLabel(int status, bool printAreaChanged = false);

// The status-bar text when the print area changed under a calibrated printer; areaName is the
// new area's caption.
QString printAreaChangedMessage(const QString& areaName);

constexpr int SCAN_GUARD_SECS = 7; // a manual scan is refused for 7 whole seconds after the last

// Seconds still to wait before a manual scan (7 - e for e = whole seconds since the last scan,
// e < 7, so the wait shown is never 0), or -1 when a scan may run now. The window starts with its
// last scan 7 s in the past, so the first scan is allowed at once.
int scanWaitSeconds(qint64 lastScanSecs, qint64 nowSecs);

// The status-bar text of a refused scan.
QString scanWaitMessage(int seconds);

} // namespace ConnectionControl

// The connection watch. While a printer is connected and no print runs the 20 s check tests the
// board; when it no longer answers, the check stops and a 1.1 s countdown of 7 ticks runs, after
// which the same port is connected again (a board that came back at the same path is re-found).
// A failed reconnection runs the countdown again; after the third in a row the watch gives up
// and rescans silently.
class ConnectionWatch
{
public:
    static constexpr int CHECK_INTERVAL_MS = 20000;
    static constexpr int WAIT_INTERVAL_MS = 1100;
    static constexpr int COUNTDOWN_START = 7;
    static constexpr int MAX_RETRIES = 2; // a failure with the counter at 2 ends the retries

    // What the 20 s check does now.
    enum class Check
    {
        Skip, // no printer, the carriage moves or a print runs
        Test  // test the connection
    };
    static Check check(bool hasPrinter, bool printerMoving, bool printing);

    // What a tick of the 1.1 s timer does.
    enum class Tick
    {
        ShowCountdown, // show waitMessage(shownCountdown()) for 1000 ms
        EnableScan,    // the countdown is done: enable the scan button
        Reconnect      // stop the 1.1 s timer and try the connection again, silently
    };
    Tick tick();
    int shownCountdown() const { return m_shown; }
    int countdown() const { return m_countdown; }
    bool countdownDone() const { return m_done; }

    // After a failed Reconnect: Retry runs the countdown again (restart the 1.1 s timer);
    // GiveUp (the third failure in a row) means stop the 20 s timer and rescan silently.
    enum class Failure
    {
        Retry,
        GiveUp
    };
    Failure reconnectFailed();
    void reconnectSucceeded() { m_retries = 0; }
    int retries() const { return m_retries; }

    void reset(); // countdown 7, not done, no retries

    // The status-bar text of the countdown.
    static QString waitMessage(int seconds);

private:
    int m_countdown = COUNTDOWN_START;
    int m_shown = COUNTDOWN_START;
    bool m_done = false;
    int m_retries = 0;
};
