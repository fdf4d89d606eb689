#include "printer/connectioncontrol.h"

#include "printer/printer.h"

#include <QCoreApplication>

namespace {
// The label texts, translated in the main window's context where the rest of its texts live.
const char* const STATUS_TEXTS[] = {
    QT_TRANSLATE_NOOP("MainWindow", "OFFLINE"),
    QT_TRANSLATE_NOOP("MainWindow", "ONLINE"),
    QT_TRANSLATE_NOOP("MainWindow", "CONNECTED"),
    QT_TRANSLATE_NOOP("MainWindow", "READY TO CALIBRATE"),
    QT_TRANSLATE_NOOP("MainWindow", "READY TO PRINT"),
};
// statusLabel indexes the table by status, so a missing text would mean a read past its end. Only
// the number is checked; the order must follow the enum by hand.
static_assert(sizeof(STATUS_TEXTS) / sizeof(STATUS_TEXTS[0]) == READY_TO_PRINT + 1,
              "one label text per PrinterStatus");

QString translate(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}
} // namespace

namespace ConnectionControl {

QString statusLabel(int status, bool printAreaChanged)
{
    if (status < OFFLINE || status > READY_TO_PRINT)
        return QString();
    if (printAreaChanged && status == READY_TO_CALIBRATE)
        return QCoreApplication::translate("MainWindow", "AREA CHANGED: AUTO CALIBRATION NEEDED");
    return translate(STATUS_TEXTS[status]);
}

QString printAreaChangedMessage(const QString& areaName)
{
    return QCoreApplication::translate(
               "MainWindow",
               "The print area changed to %1: press Auto Calibration before printing.")
        .arg(areaName);
}

int scanWaitSeconds(qint64 lastScanSecs, qint64 nowSecs)
{
    const qint64 elapsed = nowSecs - lastScanSecs;
    // A clock set back makes elapsed negative; the wait is then capped at the guard itself.
    if (elapsed < 0)
        return SCAN_GUARD_SECS;
    // With a guard of 7, elapsed 0 gives 7, elapsed 6 gives 1 and elapsed 7 gives -1.
    return elapsed < SCAN_GUARD_SECS ? static_cast<int>(SCAN_GUARD_SECS - elapsed) : -1;
}

QString scanWaitMessage(int seconds)
{
    return QCoreApplication::translate("MainWindow",
                                       "Must wait %1 seconds before perform another scan")
        .arg(seconds);
}

} // namespace ConnectionControl

ConnectionWatch::Check ConnectionWatch::check(bool hasPrinter, bool printerMoving, bool printing)
{
    return hasPrinter && !printerMoving && !printing ? Check::Test : Check::Skip;
}

// From a fresh start, seven ticks show 7 down to 1, the eighth returns EnableScan and refills the
// countdown, and the ninth returns Reconnect. A retry can therefore start ticking again without a
// reset.
ConnectionWatch::Tick ConnectionWatch::tick()
{
    if (m_done) {
        m_done = false;
        return Tick::Reconnect;
    }
    if (m_countdown < 1) {
        m_done = true;
        m_countdown = COUNTDOWN_START;
        return Tick::EnableScan;
    }
    m_shown = m_countdown--;
    return Tick::ShowCountdown;
}

ConnectionWatch::Failure ConnectionWatch::reconnectFailed()
{
    // The counter goes 0, 1, 2 over two retries; the third failure finds 2, clears it and gives
    // up, so a later series starts afresh.
    if (m_retries >= MAX_RETRIES) {
        m_retries = 0;
        return Failure::GiveUp;
    }
    ++m_retries;
    return Failure::Retry;
}

void ConnectionWatch::reset()
{
    m_countdown = COUNTDOWN_START;
    m_shown = COUNTDOWN_START;
    m_done = false;
    m_retries = 0;
}

QString ConnectionWatch::waitMessage(int seconds)
{
    // The source text is the translation key, so its double space must match the catalogue.
    return QCoreApplication::translate("MainWindow", "Printer available in  %1 seconds")
        .arg(seconds);
}
