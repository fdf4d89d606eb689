// PrintThread in the GUI thread: its set-up, the frame and blanking slots inside the loop's
// blocking calls, pause, resume, abort, the run's state, and the print's time (any thread).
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
#include <climits>

PrintThread::PrintThread(QObject* parent) : QThread(parent) {}

int PrintThread::liftOutSteps(int objHeightUm)
{
    return (objHeightUm + 2000) / 150 + 1;
}

void PrintThread::addPrinter(Printer* p)
{
    if (printer)
        disconnect(printer, nullptr, this, nullptr);
    printer = p;
    if (printer)
        connect(printer, &Printer::statusChanged, this, &PrintThread::onPrinterStatusChanged);
}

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
    m_liftState = LiftState::InResin;
    m_faultPaused = false;
    m_liftRequest = 0;
    m_liftedSteps = 0;
    projector->loadImage(printModel->getCurrentFrameImage(), printModel->getImageType());
    projector->showImage();
    m_epoch = Clock::now();
    {
        QMutexLocker lock(&m_timeLock);
        m_progress.begin(printModel->estimateJob(), m_board, 0, std::max(0, m_resumeFrame));
        m_layerTimings.clear();
    }
    mSecsRemaining = int(std::min<qint64>(estimateBeforeStart(), INT_MAX));
    // A direct emission: the connected on_sltHideFrame() darkens the projector before returning.
    emit sgnHideFrame();
}

// ---- Worker or GUI thread -----------------------------------------------------------------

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
    mSecsRemaining = int(std::min<qint64>(remainingMs(), INT_MAX));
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
    mSecsRemaining = int(std::min<qint64>(remainingMs(), INT_MAX));
    emit updatePrintingView(printModel->getCurrentFrame(), printModel->getTotalFrames(),
                            mSecsRemaining);
}

// The countdown from the print's own clock, whatever the period of the timer that asks.
void PrintThread::on_sltDecreaseTime()
{
    mSecsRemaining = int(std::min<qint64>(remainingMs(), INT_MAX));
}

// ---- The print's time (any thread) --------------------------------------------------------

qint64 PrintThread::clockMs(Clock::time_point t) const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(t - m_epoch).count();
}

void PrintThread::notePause(bool began)
{
    QMutexLocker lock(&m_timeLock);
    const qint64 now = clockMs(Clock::now());
    if (began)
        m_progress.pauseBegan(now);
    else
        m_progress.pauseEnded(now);
}

void PrintThread::setEstimateBoard(const PrintEstimate::Board& board)
{
    QMutexLocker lock(&m_timeLock);
    m_board = board;
}

qint64 PrintThread::estimateBeforeStart() const
{
    QMutexLocker lock(&m_timeLock);
    return m_progress.estimateBeforeStart();
}

qint64 PrintThread::estimateAfterLifts() const
{
    QMutexLocker lock(&m_timeLock);
    return m_progress.estimateAfterLifts();
}

qint64 PrintThread::activeMs() const
{
    QMutexLocker lock(&m_timeLock);
    return m_progress.activeMs(clockMs(Clock::now()));
}

qint64 PrintThread::remainingMs() const
{
    QMutexLocker lock(&m_timeLock);
    return m_progress.remainingMs(clockMs(Clock::now()));
}

double PrintThread::measuredMovementMs() const
{
    QMutexLocker lock(&m_timeLock);
    return m_progress.measuredMovementMs();
}

double PrintThread::measuredLiftMs() const
{
    QMutexLocker lock(&m_timeLock);
    return m_progress.measuredLiftMs();
}

QStringList PrintThread::timingSummary(qint64 actualMs) const
{
    QMutexLocker lock(&m_timeLock);
    return m_layerTimings.summary(m_progress.estimateBeforeStart(), m_progress.estimateAfterLifts(),
                                  actualMs);
}

void PrintThread::pausePrinting()
{
    {
        QMutexLocker lock(&sleepLock);
        paused = true;
    }
    notePause(true);
    projector->blackImage();
    sendAwaited(CMD_PRINT_START, ANS_OK);
}

bool PrintThread::resumePrinting(QString* why)
{
    if (m_liftState != LiftState::InResin) {
        if (why)
            *why = tr("The object is out of the resin: Reposition it first.");
        return false;
    }
    // A board lost and plugged in again: the same port, the handshake again. Whether it kept
    // its count of steps (a cable pulled) or restarted (its power lost) cannot be told, so the
    // loop homes it and replays dark to the interrupted layer (recoverBoard()).
    if (printer && !printer->isReady() && !printer->openConnection()) {
        if (why)
            *why = tr("The printer cannot be reached on %1: the print stays paused.")
                       .arg(printer->getPortName());
        return false;
    }
    m_failuresInRow = 0;
    const bool lost = m_boardLost;
    // Only a frame whose exposure was interrupted is shown again, and the light goes on before
    // the worker is released, so the rest of the exposure is timed from the image being shown.
    // Between the end of an exposure and the next frame (the waits and the movement) the
    // projector stays dark: the loop shows the next frame when it gets to it. After a board
    // loss it stays dark through the homing and the replay.
    if (exposing && !lost)
        projector->showImage();
    notePause(false);
    {
        QMutexLocker lock(&sleepLock);
        paused = false;
        m_faultPaused = false;
        wakeUp.wakeAll();
    }
    if (!lost) // the replay begins with the start byte of its own
        sendAwaited(CMD_PRINT_RESUME, ANS_OK);
    return true;
}

PrintControls::RunState PrintThread::runState() const
{
    using RunState = PrintControls::RunState;
    if (aborting)
        return RunState::Aborting;
    if (!running && !isRunning())
        return RunState::Idle;
    if (!paused)
        return RunState::Printing;
    switch (m_liftState.load()) {
    case LiftState::LiftingOut:
        return RunState::LiftingOut;
    case LiftState::LiftedOut:
        return RunState::LiftedOut;
    case LiftState::Lowering:
        return RunState::Lowering;
    case LiftState::InResin:
        break;
    }
    return RunState::Paused;
}

bool PrintThread::requestLift(bool out)
{
    QMutexLocker lock(&sleepLock);
    const LiftState needed = out ? LiftState::InResin : LiftState::LiftedOut;
    if (!running || !paused || m_liftRequest != 0 || m_liftState != needed)
        return false;
    m_liftRequest = out ? 1 : -1;
    m_liftState = out ? LiftState::LiftingOut : LiftState::Lowering;
    wakeUp.wakeAll();
    return true;
}

void PrintThread::abortPrinting()
{
    if (aborting)
        return; // re-entered from the event processing below
    aborting = true;
    emit sgnRunStateChanged(); // nothing but the abort is offered until it is done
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
    if (printer->abortPrint()) {
        // The board's time after the release, with the window painting meanwhile.
        const QDeadlineTimer settle(PrintTimings::current().releaseWaitMs, Qt::PreciseTimer);
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents,
                                            int(std::max<qint64>(1, settle.remainingTime())));
    }
    sendAwaited(CMD_PRINT_FINISHED, ANS_OK);
    m_liftState = LiftState::InResin;
    emit sgnHideFrame();
    emit sgnPrintAborted();
    aborting = false;
    emit sgnRunStateChanged();
}

void PrintThread::waitForWorker()
{
    // The worker may wait for the GUI thread (its blocking calls, the Printer's answer slots):
    // keep processing events until it has returned.
    while (!wait(5))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

#include "moc_printthread.cpp"
