// PrintThread's faults: the exchanges that failed, the pause they cause, the words that own up
// to them, and after a board loss the way back (end stops, print area, the dark replay's frame).
#include "printing/printthread.h"

#include "printer/commands.h"
#include "printer/printer.h"
#include "printing/printmodel.h"
#include "projector/projector.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace {
// The failure text of Printer for a port that is gone.
bool isLostPort(const QString& failure)
{
    return failure.startsWith(QLatin1String("the port was lost")) ||
           failure.startsWith(QLatin1String("port error")) ||
           failure.startsWith(QLatin1String("not sent"));
}
} // namespace

void PrintThread::pauseForLostBoard(const QString& detail)
{
    pauseForFault(tr("The printer was lost (%1): the print is paused with the light off. "
                     "Connect the board again and resume, or abort.")
                      .arg(detail),
                  true);
}

void PrintThread::onPrinterStatusChanged()
{
    if (running && printer && !printer->isReady())
        pauseForLostBoard(printerStatusName(printer->getStatus()));
}

int PrintThread::interruptedFrame(bool* reexposes) const
{
    PrintJournal at;
    at.totalFrames = printModel->getTotalFrames();
    at.baseAdded = printModel->isBaseAdded();
    at.phase = m_phase;
    at.frame = m_phaseFrame;
    *reexposes = at.reexposesLayer() && at.resumeFrame() <= at.totalFrames;
    return at.resumeFrame();
}

bool PrintThread::recoverBoard()
{
    while (running) {
        waitWhilePaused(true); // the resume has connected the board again
        if (!running)
            return false;
        {
            QMutexLocker lock(&sleepLock);
            m_boardLost = false;
        }
        if (rehome())
            return true;
        // Lost again, or not homed: paused with the board counted lost; wait for the next resume.
    }
    return false;
}

// As at connection: the motor board enabled, the carriage to its end stops (away from the vat),
// then the print area the board had accepted, so that the replay counts from the end stops
// whatever the board kept. The state changes run in the printer's (GUI) thread without waiting;
// the answers move its state on, which this thread polls.
bool PrintThread::rehome()
{
    const auto fail = [this](const QString& why) {
        if (!m_boardLost)
            pauseForFault(why, true);
        return false;
    };
    QMetaObject::invokeMethod(
        this,
        [this]() {
            if (printer->getStatus() > CONNECTED)
                printer->setState(CONNECTED);
        },
        Qt::BlockingQueuedConnection);
    QString failure;
    const bool enabled = sendAwaited(CMD_ENABLE_MOTORBOARD, ANS_OK, &failure);
    noteExchange(enabled, tr("motor board"), CMD_ENABLE_MOTORBOARD, failure);
    if (!going() || !enabled)
        return going() && fail(tr("The printer does not answer since it was connected again (%1): "
                                  "the print is paused with the light off. Resume to try again, "
                                  "or abort.")
                                   .arg(failure));
    QMetaObject::invokeMethod(
        this, [this]() { printer->goUpUntilEnd(); }, Qt::BlockingQueuedConnection);
    if (!waitForStatus(READY_TO_CALIBRATE, Printer::END_STOP_TIMEOUT_MS))
        return going() && fail(tr("The end stops were not reported reached after the printer was "
                                  "connected again: the print is paused with the light off. "
                                  "Resume to try again, or abort."));
    QByteArray area;
    QMetaObject::invokeMethod(
        this,
        [this, &area]() {
            area = printer->acceptedPrintArea();
            if (!area.isEmpty())
                printer->sendPrintArea(area);
        },
        Qt::BlockingQueuedConnection);
    if (!area.isEmpty() && !waitForStatus(READY_TO_PRINT, Printer::END_STOP_TIMEOUT_MS))
        return going() && fail(tr("The board did not accept the print area 0x%1 after it was "
                                  "connected again: the print is paused with the light off. "
                                  "Resume to try again, or abort.")
                                   .arg(QString::fromLatin1(area.toHex())));
    return going();
}

bool PrintThread::waitForStatus(int wanted, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (going() && printer->getStatus() < wanted) {
        if (deadline.hasExpired() || printer->getStatus() < CONNECTED)
            return false;
        sleepFor(10);
    }
    return going();
}

bool PrintThread::sendAwaited(const QByteArray& command, const QByteArray& expected,
                              QString* failure)
{
    return printer->sendData(command, true, expected, QString(), false, 0, failure);
}

void PrintThread::noteExchange(bool ok, const QString& step, const QByteArray& command,
                               const QString& failure, bool movement)
{
    if (ok) {
        m_failuresInRow = 0;
        return;
    }
    ++m_failedExchanges;
    if (movement)
        ++m_failedMovements;
    const int inRow = ++m_failuresInRow;
    const int frame = printModel->getCurrentFrame();
    const QString entry = failureLogEntry(frame, step, command, failure);
    emit sgnExchangeFailed(frame, entry);
    // The light never goes on while the carriage may still move: a step that was not reported
    // ended (a time-out, a lost port) pauses the print; so does a board that stopped answering.
    if (isLostPort(failure) || !printer->isReady())
        pauseForLostBoard(entry);
    else if (movement)
        pauseForFault(tr("A carriage step was not reported ended (%1): the print is paused with "
                         "the light off. Resume once the carriage has stopped, or abort.")
                          .arg(entry));
    else if (inRow >= LOST_AFTER_FAILURES)
        pauseForFault(tr("The printer stopped answering (%1 exchanges in a row failed, the last: "
                         "%2): the print is paused with the light off. Resume once it answers "
                         "again, or abort.")
                          .arg(inRow)
                          .arg(entry));
}

void PrintThread::pauseForFault(const QString& why, bool boardLost)
{
    {
        QMutexLocker lock(&sleepLock);
        if (!running)
            return;
        paused = true;
        m_faultPaused = true;
        if (boardLost)
            m_boardLost = true;
        wakeUp.wakeAll(); // a lost board ends the loop's sleeps: it stops where it is
    }
    notePause(true);
    if (QThread::currentThread() == thread())
        projector->blackImage();
    else
        hideFrame();
    emit sgnFaultPaused(why);
}

QString PrintThread::endText(int failedExchanges, int failedMovements)
{
    if (failedMovements > 0)
        return tr("Print ended, but not every layer is known to have been exposed at its "
                  "height: %1 carriage step(s) were not reported ended.")
                   .arg(failedMovements) +
               QLatin1Char(' ') + failureSentence(failedExchanges);
    QString text = tr("Print successfully completed!");
    if (failedExchanges > 0)
        text += QLatin1Char(' ') + failureSentence(failedExchanges);
    return text;
}

QString PrintThread::failureLogEntry(int frame, const QString& step, const QByteArray& command,
                                     const QString& reason)
{
    return tr("Frame %1: %2 0x%3 failed: %4")
        .arg(frame)
        .arg(step, QString::fromLatin1(command.toHex()), reason);
}

QString PrintThread::failureSentence(int failed)
{
    if (failed <= 0)
        return QString();
    if (failed == 1)
        return tr("1 exchange with the printer failed during this print; printing.log lists it "
                  "with its frame and command.");
    return tr("%1 exchanges with the printer failed during this print; printing.log lists them "
              "with their frame and command.")
        .arg(failed);
}
