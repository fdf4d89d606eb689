#include "printing/printthread.h"

#include "printer/commands.h"
#include "printer/printer.h"
#include "printing/printmodel.h"
#include "projector/projector.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutexLocker>

#include <algorithm>

namespace {
// Exposure quarters and waits are slept against absolute deadlines on this clock.
QDeadlineTimer deadlineAt(std::chrono::steady_clock::time_point until)
{
    return QDeadlineTimer(until, Qt::PreciseTimer);
}

int liftOutSteps(int objHeightUm)
{
    return (objHeightUm + 2000) / 150 + 1;
}
} // namespace

PrintThread::PrintThread(QObject* parent) : QThread(parent) {}

PrintThread::~PrintThread()
{
    abortRequested = true;
    setRunFlags(false, false);
    waitForWorker();
}

void PrintThread::initThread()
{
    abortRequested = false;
    exposing = false;
    paused = false;
    projector->loadImage(printModel->getCurrentFrameImage(), printModel->getImageType());
    projector->showImage();
    mSecsRemaining = printModel->calcPrintTime();
    // A direct emission: the connected on_sltHideFrame() darkens the projector before returning.
    emit sgnHideFrame();
}

// ---- Worker thread ------------------------------------------------------------------------

void PrintThread::run()
{
    {
        // An abort between initThread() and this point is not overridden.
        QMutexLocker lock(&sleepLock);
        if (abortRequested)
            return;
        running = true;
    }
    m_failedExchanges = 0;
    if (!prepare())
        return;
    const int totalFrames = printModel->getTotalFrames();
    while (printModel->getCurrentFrame() < totalFrames && running) {
        if (!printFrame())
            return; // abort end: abortPrinting() does the board's sequence
    }
    if (running)
        finish();
}

bool PrintThread::prepare()
{
    QString failure;
    noteExchange(sendAwaited(CMD_PRINT_START, ANS_OK, &failure), tr("print start"), CMD_PRINT_START,
                 failure);
    // Each lift waits for its own end of step, as long as a movement may take: a slow board's
    // answer then ends its own lift, never the next exchange.
    for (int i = 0; i < START_LIFTS && running; ++i) {
        const bool ok = printer->sendData(CMD_MTR_150U, true, ANS_RECV_EOS, QString(), true,
                                          PrintTimings::current().movementTimeoutMs, &failure);
        if (running)
            noteExchange(ok, tr("lift"), CMD_MTR_150U, failure);
        sleepFor(PrintTimings::current().liftGapMs);
    }
    return running;
}

bool PrintThread::printFrame()
{
    if (!waitWhilePaused())
        return false;
    const Clock::time_point shownAt = advanceFrame();
    const bool exposed = running && exposeFrame(shownAt) && running;
    // From here to the next frame the light stays off: a resume does not show this frame again.
    exposing = false;
    if (!exposed)
        return false;
    hideFrame();
    if (!sleepFor(printModel->getPreMovementWaitTime()))
        return false;
    moveLayer();
    if (!sleepFor(printModel->getPostMovementWaitTime()))
        return false;
    printer->sendData(CMD_LEDS_OFF, false, QByteArray(), QString(), false, 0);
    return true;
}

bool PrintThread::exposeFrame(Clock::time_point shownAt)
{
    // Each quarter ends a quarter after the previous one ended (or after the resume that ended
    // a pause), so the time spent on the LED command does not add up over the frame.
    Clock::time_point quarterStart = shownAt;
    for (int k = 1; k <= 4; ++k) {
        if (paused) {
            if (!waitWhilePaused())
                return false;
            quarterStart = Clock::now();
        }
        if (!running)
            return false;
        quarterStart += std::chrono::milliseconds(printModel->getCurrentFrameWaitTime() / 4);
        if (!sleepUntil(quarterStart))
            return false;
        emit sgnChangeProgBarFrame(k);
        printer->changeProgBarLed(k);
    }
    return true;
}

PrintThread::Clock::time_point PrintThread::advanceFrame()
{
    // Runs on_sltChangeFrameID() (through the main window's connection) in the GUI thread and
    // returns once the new frame is shown, with the time it was: the exposure is timed from the
    // light going on, not from this thread's wake-up. During an abort nothing is advanced.
    Clock::time_point shownAt = Clock::now();
    QMetaObject::invokeMethod(
        this,
        [this, &shownAt]() {
            if (running) {
                exposing = true;
                emit sgnChangeFrameID();
            }
            shownAt = Clock::now();
        },
        Qt::BlockingQueuedConnection);
    return shownAt;
}

void PrintThread::hideFrame()
{
    QMetaObject::invokeMethod(
        this, [this]() { emit sgnHideFrame(); }, Qt::BlockingQueuedConnection);
}

void PrintThread::moveLayer()
{
    const bool measure = printModel->getCurrentFrame() == 1;
    QElapsedTimer clock;
    clock.start();
    QString failure;
    const bool ok = printer->printingMovement(printModel->getStep(),
                                              printModel->isUpAndDownEnabled(), &failure);
    if (running)
        noteExchange(
            ok, tr("layer step"),
            Printer::movementCommand(-1, printModel->getStep(), printModel->isUpAndDownEnabled()),
            failure);
    if (measure)
        printModel->setEngineTime(static_cast<int>(clock.elapsed()));
}

void PrintThread::liftOut()
{
    // Each step waits for its own end of step (Printer::emergeFromResin).
    const int steps = liftOutSteps(printModel->getObjHeight());
    QString failure;
    for (int i = 0; i < steps && running; ++i) {
        const bool ok = printer->emergeFromResin(&failure);
        if (running)
            noteExchange(ok, tr("lift out"), Printer::movementCommand(1, 1500, false), failure);
        sleepFor(PrintTimings::current().liftGapMs);
    }
}

void PrintThread::finish()
{
    liftOut();
    {
        QMutexLocker lock(&sleepLock);
        if (!running)
            return; // aborted during the lift: abortPrinting() finishes the print
        running = false;
    }
    QString failure;
    noteExchange(sendAwaited(CMD_PRINT_FINISHED, ANS_OK, &failure), tr("print finished"),
                 CMD_PRINT_FINISHED, failure);
    emit sgnPrintFinished();
}

bool PrintThread::sleepUntil(Clock::time_point until)
{
    QMutexLocker lock(&sleepLock);
    while (running && Clock::now() < until)
        wakeUp.wait(&sleepLock, deadlineAt(until));
    return running;
}

bool PrintThread::sleepFor(int ms)
{
    return sleepUntil(Clock::now() + std::chrono::milliseconds(ms));
}

bool PrintThread::waitWhilePaused()
{
    // Resume and abort wake the wait at once; the time-out only bounds each round.
    QMutexLocker lock(&sleepLock);
    while (paused && running)
        wakeUp.wait(&sleepLock, PrintTimings::current().pauseCheckMs);
    return running;
}

// ---- Worker or GUI thread -----------------------------------------------------------------

bool PrintThread::sendAwaited(const QByteArray& command, const QByteArray& expected,
                              QString* failure)
{
    return printer->sendData(command, true, expected, QString(), false, 0, failure);
}

void PrintThread::noteExchange(bool ok, const QString& step, const QByteArray& command,
                               const QString& failure)
{
    if (ok)
        return;
    ++m_failedExchanges;
    const int frame = printModel->getCurrentFrame();
    emit sgnExchangeFailed(frame, failureLogEntry(frame, step, command, failure));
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

void PrintThread::setRunFlags(bool run, bool pause)
{
    QMutexLocker lock(&sleepLock);
    running = run;
    paused = pause;
    wakeUp.wakeAll();
}

// ---- GUI thread ---------------------------------------------------------------------------

void PrintThread::on_sltChangeFrameID()
{
    printModel->nextFrame();
    mSecsRemaining = printModel->remainingPrintTime();
    projector->showImage();
    emit updatePrintingView(printModel->getCurrentFrame(), printModel->getTotalFrames(),
                            mSecsRemaining);
}

void PrintThread::on_sltHideFrame()
{
    projector->blackImage();
}

void PrintThread::on_sltFrequency()
{
    emit updatePrintingView(printModel->getCurrentFrame(), printModel->getTotalFrames(),
                            mSecsRemaining);
}

void PrintThread::on_sltDecreaseTime()
{
    mSecsRemaining -= 1000;
}

void PrintThread::pausePrinting()
{
    {
        QMutexLocker lock(&sleepLock);
        paused = true;
    }
    projector->blackImage();
    sendAwaited(CMD_PRINT_START, ANS_OK);
}

void PrintThread::resumePrinting()
{
    // Only a frame whose exposure was interrupted is shown again, and the light goes on before
    // the worker is released, so the rest of the exposure is timed from the image being shown.
    // Between the end of an exposure and the next frame (the waits and the movement) the
    // projector stays dark: the loop shows the next frame when it gets to it.
    if (exposing)
        projector->showImage();
    {
        QMutexLocker lock(&sleepLock);
        paused = false;
        wakeUp.wakeAll();
    }
    sendAwaited(CMD_PRINT_RESUME, ANS_OK);
}

void PrintThread::abortPrinting()
{
    if (aborting)
        return; // re-entered from the event processing below
    aborting = true;
    {
        QMutexLocker lock(&sleepLock);
        abortRequested = true;
        running = false;
        wakeUp.wakeAll();
    }
    // Dark at once: the print is over, whatever the board sequence below takes.
    projector->blackImage();
    // The worker's exchange in flight completes before the abort's own exchanges begin.
    waitForWorker();
    printModel->reset();
    printer->abortPrint();
    sendAwaited(CMD_PRINT_FINISHED, ANS_OK);
    emit sgnHideFrame();
    emit sgnPrintAborted();
    aborting = false;
}

void PrintThread::waitForWorker()
{
    // The worker may wait for the GUI thread (its blocking calls, the Printer's answer slots):
    // keep processing events until it has returned.
    while (!wait(5))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void PrintThread::moveOutFromResin()
{
    moveResin(true);
}

void PrintThread::moveIntoResin()
{
    moveResin(false);
}

void PrintThread::moveResin(bool out)
{
    // Each step waits for the board's end of step (processing events meanwhile, so the window
    // keeps painting), so the call returns once the carriage is out (back in).
    const int steps = liftOutSteps(printModel->getObjHeight());
    for (int i = 0; i < steps; ++i) {
        if (out)
            printer->emergeFromResin();
        else
            printer->subMergeIntoResin();
        const QDeadlineTimer pause(PrintTimings::current().liftGapMs, Qt::PreciseTimer);
        while (!pause.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents,
                                            int(std::max<qint64>(1, pause.remainingTime())));
    }
}

#include "moc_printthread.cpp"
