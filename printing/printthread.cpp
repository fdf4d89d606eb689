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

// The failure text of Printer for a port that is gone.
bool isLostPort(const QString& failure)
{
    return failure.startsWith(QLatin1String("the port was lost")) ||
           failure.startsWith(QLatin1String("port error")) ||
           failure.startsWith(QLatin1String("not sent"));
}
} // namespace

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

void PrintThread::onPrinterStatusChanged()
{
    if (running && printer && !printer->isReady())
        pauseForFault(tr("The printer was lost (%1): the print is paused with the light off. "
                         "Connect the board again and resume, or abort.")
                          .arg(printerStatusName(printer->getStatus())),
                      true);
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
    m_replaying = frame > 0;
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
            exposureMs = static_cast<int>(exposureMs * m_reexposeFactor + 0.5);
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

// ---- Worker or GUI thread -----------------------------------------------------------------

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
        pauseForFault(tr("The printer was lost (%1): the print is paused with the light off. "
                         "Connect the board again and resume, or abort.")
                          .arg(entry),
                      true);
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
