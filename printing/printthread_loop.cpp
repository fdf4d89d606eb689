// PrintThread's loop, in its worker thread: the start sequence, the frames, the dark replay of a
// resume, the lift-out and the end, the sleeps and the pause (with Extract and Reposition).
#include "printing/printthread.h"

#include "printer/commands.h"
#include "printer/printer.h"
#include "printing/printmodel.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace {
double durationMs(std::chrono::steady_clock::time_point from,
                  std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Exposure quarters and waits are slept against absolute deadlines on this clock.
QDeadlineTimer deadlineAt(std::chrono::steady_clock::time_point until)
{
    return QDeadlineTimer(until, Qt::PreciseTimer);
}
} // namespace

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
    m_failedMovements = 0;
    m_failuresInRow = 0;
    m_boardLost = false;
    int frame = m_resumeFrame;
    m_resumeFrame = 0;
    m_reexposedFrame = frame > 0 ? frame : -2;
    m_reexposeFactor = m_resumeFactor;
    // Where a resumed print stands until its first phase: at the frame it goes on from.
    m_phase = frame > printModel->getTotalFrames() ? PrintJournal::Phase::LiftingOut
              : frame > 0                          ? PrintJournal::Phase::Exposing
                                                   : PrintJournal::Phase::Starting;
    m_phaseFrame = frame > 0 ? std::min(frame, printModel->getTotalFrames()) : -2;
    bool again = false;
    // An abort ends here (abortPrinting() does the board's sequence); a board loss comes back
    // for the replay from its end stops.
    while (!printFrom(frame, again)) {
        if (!running || !recoverBoard())
            return;
        bool reexposes = false;
        frame = interruptedFrame(&reexposes);
        // A resume's factor stays with the layer it was given for.
        if (!reexposes || frame != m_reexposedFrame)
            m_reexposedFrame = -2;
        again = true;
        {
            QMutexLocker lock(&m_timeLock);
            m_progress.replayBegan(frame, clockMs(Clock::now()));
        }
        emit sgnBoardReplayStarted(frame);
    }
}

bool PrintThread::printFrom(int frame, bool again)
{
    // After a board loss also to the first frame (the base, 0): the model is set back to it.
    m_replaying = frame > 0 || again;
    if (!prepare(again))
        return false;
    if (m_replaying && !replayTo(frame))
        return false;
    m_replaying = false;
    if (again)
        emit sgnBoardReplayEnded(frame);
    const int totalFrames = printModel->getTotalFrames();
    while (printModel->getCurrentFrame() < totalFrames && going()) {
        if (!printFrame())
            return false;
    }
    return going() && finish();
}

bool PrintThread::prepare(bool again)
{
    observe(PrintJournal::Phase::Starting, printModel->getCurrentFrame());
    QString failure;
    noteExchange(sendAwaited(CMD_PRINT_START, ANS_OK, &failure), tr("print start"), CMD_PRINT_START,
                 failure);
    // Each lift waits for its own end of step, as long as a movement may take: a slow board's
    // answer then ends its own lift, never the next exchange.
    for (int i = 0; i < START_LIFTS && going(); ++i) {
        const Clock::time_point sent = Clock::now();
        const bool ok = printer->isReady() &&
                        printer->sendData(CMD_MTR_150U, true, ANS_RECV_EOS, QString(), true,
                                          PrintTimings::current().movementTimeoutMs, &failure);
        if (ok) {
            QMutexLocker lock(&m_timeLock);
            m_progress.noteLift(durationMs(sent, Clock::now()));
        }
        if (!printer->isReady() && failure.isEmpty())
            failure = QStringLiteral("not sent: the printer is ") +
                      printerStatusName(printer->getStatus());
        if (running)
            noteExchange(ok, tr("lift"), CMD_MTR_150U, failure, true);
        sleepFor(PrintTimings::current().liftGapMs);
        // A user's pause takes effect before the first frame; a fault's before the next lift.
        if (m_faultPaused && !waitWhilePaused())
            return false;
    }
    if (going() && !again) {
        qint64 refined;
        {
            QMutexLocker lock(&m_timeLock);
            m_progress.startLiftsDone(clockMs(Clock::now()));
            refined = m_progress.estimateAfterLifts();
        }
        emit sgnEstimateRefined(refined);
    }
    return going();
}

bool PrintThread::printFrame()
{
    if (!waitWhilePaused())
        return false;
    // The last moment with the light off: a journal saying Exposing means the light went on, or
    // was about to. The exposure is timed from the light going on, so the write does not
    // shorten it.
    observe(PrintJournal::Phase::Exposing, printModel->getCurrentFrame() + 1);
    const Clock::time_point shownAt = advanceFrame();
    const int frame = printModel->getCurrentFrame();
    const int askedMs = printModel->getCurrentFrameWaitTime();
    qint64 pausedAtShow;
    {
        QMutexLocker lock(&m_timeLock);
        m_progress.frameShown(frame, clockMs(shownAt));
        pausedAtShow = m_progress.pausedMs(clockMs(shownAt));
    }
    const bool exposed = going() && exposeFrame(shownAt) && going();
    // From here to the next frame the light stays off: a resume does not show this frame again.
    exposing = false;
    if (!exposed)
        return false;
    const Clock::time_point darkAt = hideFrame();
    observe(PrintJournal::Phase::PreMovement, frame);
    if (!sleepUntil(darkAt + std::chrono::milliseconds(printModel->getPreMovementWaitTime())))
        return false;
    bool moved = false;
    const double stepMs = moveLayer(&moved);
    const Clock::time_point movedAt = Clock::now();
    QStringList lines;
    {
        QMutexLocker lock(&m_timeLock);
        // The light-on time as shown: from the frame painted to the blank painted, less a pause
        // (dark) in between.
        const double pausedMs = double(m_progress.pausedMs(clockMs(darkAt)) - pausedAtShow);
        lines =
            m_layerTimings.add({frame, durationMs(shownAt, darkAt) - pausedMs, askedMs, stepMs});
    }
    emit sgnLayerTimed(lines);
    if (moved)
        observe(PrintJournal::Phase::PostMovement, frame);
    if (!sleepUntil(movedAt + std::chrono::milliseconds(printModel->getPostMovementWaitTime())))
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
        if (!printer->isReady())
            onPrinterStatusChanged(); // a lost board: paused, dark
        if (paused) {
            if (!waitWhilePaused())
                return false;
            quarterStart = Clock::now();
        }
        if (!going())
            return false;
        int exposureMs = printModel->getCurrentFrameWaitTime();
        if (printModel->getCurrentFrame() == m_reexposedFrame)
            exposureMs = int(std::lround(exposureMs * m_reexposeFactor));
        quarterStart += std::chrono::milliseconds(exposureMs / 4);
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
            if (going()) {
                exposing = true;
                emit sgnChangeFrameID();
            }
            shownAt = Clock::now();
        },
        Qt::BlockingQueuedConnection);
    return shownAt;
}

PrintThread::Clock::time_point PrintThread::hideFrame()
{
    Clock::time_point darkAt = Clock::now();
    QMetaObject::invokeMethod(
        this,
        [this, &darkAt]() {
            emit sgnHideFrame();
            darkAt = Clock::now();
        },
        Qt::BlockingQueuedConnection);
    return darkAt;
}

double PrintThread::moveLayer(bool* acknowledged)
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
            failure, true);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (measure)
        printModel->setEngineTime(static_cast<int>(clock.elapsed()));
    if (ok) { // a step that timed out says nothing of the board's speed
        QMutexLocker lock(&m_timeLock);
        m_progress.noteLayerStep(ms);
    }
    if (acknowledged)
        *acknowledged = ok;
    return ms;
}

bool PrintThread::replayTo(int frame)
{
    // The carriage comes back from the end stops to the interrupted layer's height by the very
    // steps the print made, each acknowledged, the projector dark all along (initThread()).
    const int first = printModel->isBaseAdded() ? 0 : 1;
    const int last = std::min(frame - 1, printModel->getTotalFrames());
    for (int f = first; f <= last; ++f) {
        if (!going())
            return false;
        moveLayer();
        if (!sleepFor(PrintTimings::current().liftGapMs))
            return false;
        if (m_faultPaused && !waitWhilePaused())
            return false;
    }
    // The model at the frame before the one to expose, without showing it: the next advance
    // shows `frame` (after a board loss the model may stand further on).
    QMetaObject::invokeMethod(
        this,
        [this, first, last]() {
            if (last >= first)
                printModel->setFrame(last);
            else
                printModel->reset();
        },
        Qt::BlockingQueuedConnection);
    return going();
}

void PrintThread::observe(PrintJournal::Phase phase, int frame)
{
    if (m_replaying || !going())
        return;
    m_phase = phase;
    m_phaseFrame = frame;
    if (m_phaseObserver)
        m_phaseObserver(phase, frame);
}

bool PrintThread::liftOut()
{
    observe(PrintJournal::Phase::LiftingOut, printModel->getCurrentFrame());
    // Each step waits for its own end of step (Printer::emergeFromResin).
    const int steps = liftOutSteps(printModel->getObjHeight());
    QString failure;
    for (int i = 0; i < steps && going(); ++i) {
        const bool ok = printer->emergeFromResin(&failure);
        if (running)
            noteExchange(ok, tr("lift out"), Printer::movementCommand(1, 1500, false), failure,
                         true);
        sleepFor(PrintTimings::current().liftGapMs);
        if (m_faultPaused && !waitWhilePaused())
            return false;
    }
    return going();
}

bool PrintThread::finish()
{
    if (!liftOut())
        return false;
    {
        QMutexLocker lock(&sleepLock);
        if (!going())
            return false; // aborted during the lift: abortPrinting() finishes the print
        running = false;
    }
    QString failure;
    noteExchange(sendAwaited(CMD_PRINT_FINISHED, ANS_OK, &failure), tr("print finished"),
                 CMD_PRINT_FINISHED, failure);
    emit sgnPrintFinished();
    return true;
}

bool PrintThread::sleepUntil(Clock::time_point until)
{
    QMutexLocker lock(&sleepLock);
    while (going() && Clock::now() < until)
        wakeUp.wait(&sleepLock, deadlineAt(until));
    return going();
}

bool PrintThread::sleepFor(int ms)
{
    return sleepUntil(Clock::now() + std::chrono::milliseconds(ms));
}

bool PrintThread::waitWhilePaused(bool boardLostToo)
{
    // Resume and abort wake the wait at once; the time-out only bounds each round.
    // Extract and Reposition run here, while paused, so they never hold the GUI thread.
    QMutexLocker lock(&sleepLock);
    while (paused && (boardLostToo ? running.load() : going())) {
        if (m_liftRequest != 0) {
            const bool out = m_liftRequest > 0;
            m_liftRequest = 0;
            lock.unlock();
            liftSequence(out);
            lock.relock();
            continue;
        }
        wakeUp.wait(&sleepLock, PrintTimings::current().pauseCheckMs);
    }
    return going();
}

void PrintThread::liftSequence(bool out)
{
    const int steps = out ? liftOutSteps(printModel->getObjHeight()) : m_liftedSteps;
    const QByteArray command = Printer::movementCommand(out ? 1 : -1, 1500, !out);
    int done = 0;
    for (int i = 0; i < steps && running; ++i) {
        QString failure;
        const bool ok =
            out ? printer->emergeFromResin(&failure) : printer->subMergeIntoResin(&failure);
        if (running)
            noteExchange(ok, out ? tr("extract") : tr("reposition"), command, failure, true);
        if (!ok)
            break; // where the carriage is is not known beyond the acknowledged steps
        ++done;
        m_liftedSteps += out ? 1 : -1;
        emit sgnLiftProgress(out, done, steps);
        sleepFor(PrintTimings::current().liftGapMs);
    }
    const bool complete = done == steps;
    // Out, even when only partly: Reposition lowers exactly the acknowledged steps.
    m_liftState = m_liftedSteps > 0 ? LiftState::LiftedOut : LiftState::InResin;
    emit sgnLiftEnded(out, complete);
}
