#pragma once
// PrintThread runs one print: start byte, 13 lifts of 150 µm, then per frame the layer image for
// four quarters of its exposure, dark, the pre-movement wait, one layer step, the post-movement
// wait and LEDs off; at the end the lift out of the resin and the finish byte.
//
// Threads: the object lives in the GUI thread; only run() executes in the worker. The worker
// calls the Printer directly (its exchanges go through the serial thread) and reaches the
// projector and the model's image only through calls into the GUI thread: the frame advance and
// the blanking are blocking queued calls, so the worker knows the light is on (off) before it
// starts the exposure (the movement). Both signals are therefore emitted in the GUI thread: the
// main window connects sgnChangeFrameID -> on_sltChangeFrameID and sgnHideFrame ->
// on_sltHideFrame with the default (automatic) type, so the slots run inside those calls. All
// sleeps of the worker wait on a condition with a time-out, so an abort ends them within
// milliseconds.

#include "printer/printtimings.h"
#include "printing/layertimings.h"
#include "printing/printcontrols.h"
#include "printing/printjournal.h"
#include "printing/printprogress.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <chrono>
#include <functional>

class PrintModel;
class Printer;
class Projector;

class PrintThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int START_LIFTS = 13; // 13 x 150 µm before the first layer
    // The defaults of PrintTimings::liftGapMs and pauseCheckMs, which the loop uses.
    static constexpr int LIFT_SLEEP_MS = PrintTimings{}.liftGapMs; // between two 150 µm steps
    static constexpr int PAUSE_CHECK_MS = PrintTimings{}.pauseCheckMs;

    // Failed exchanges in a row after which the board counts as lost.
    static constexpr int LOST_AFTER_FAILURES = 3;

    // Where the object is while paused: in the resin, on its way out (Extract), lifted out, or
    // on its way back (Reposition).
    enum class LiftState
    {
        InResin,
        LiftingOut,
        LiftedOut,
        Lowering
    };

    explicit PrintThread(QObject* parent = nullptr);
    // Ends a print still running (without the abort's board sequence) and waits for the worker.
    ~PrintThread() override;

    // Not owned; set while no print runs.
    void addProjector(Projector* shown) { projector = shown; }
    // Also watches the printer's state: a printer that stops being ready while a print runs
    // pauses it at once, with the light off.
    void addPrinter(Printer* printer);
    void addPrintModel(PrintModel* model) { printModel = model; }

    // GUI thread, just before start(): loads the model's current image on the projector, dark.
    void initThread();

    // GUI thread, while printing. A resume during a quarter shows the current frame at once;
    // one during the waits or the movement after an exposure leaves the projector dark.
    void pausePrinting();
    // False (the print stays paused, why in *why) while the object is lifted out, or when the
    // printer is not ready and cannot be connected again on its port. After a board loss
    // (boardLost()) the loop, once resumed, sends the carriage to its end stops as at connection,
    // has the board accept its print area again and replays the print dark up to the layer
    // that was interrupted (setResumeFrame's replay), which it exposes again.
    bool resumePrinting(QString* why = nullptr);
    // The print paused itself because the board was lost (its port gone, or not ready), and the
    // loop has not yet brought a board back to its end stops since: whether the board kept its
    // count of steps is not known, so the resume homes and replays.
    bool boardLost() const { return m_boardLost.load(); }
    // Ends the print: the loop stops at its next step (a lift sequence too), the motor release,
    // PrintTimings::releaseWaitMs with events processed, the end byte. Returns when done.
    void abortPrinting();
    // GUI thread, while paused: asks the loop to lift the object (getObjHeight() + 2000 µm) out
    // of the resin, or back by the steps it went out, in 150 µm steps, each awaited until the
    // board reports its end and followed by the lift gap. Returns at once (false when not
    // possible in this state); sgnLiftProgress and sgnLiftEnded follow from the loop's thread.
    bool requestLift(bool out);
    LiftState liftState() const { return m_liftState.load(); }
    // GUI thread: the run's state, which decides what the window offers (PrintControls).
    PrintControls::RunState runState() const;
    // Lift-out steps for an object height (µm): (h + 2000) / 150 + 1.
    static int liftOutSteps(int objHeightUm);

    // The print's time (any thread). The board as the estimate takes it (its stored time per
    // movement step, the lift gap) is set in the GUI thread before initThread(); the estimate
    // before the start is made there, the one after the start lifts once they are done.
    void setEstimateBoard(const PrintEstimate::Board& board);
    qint64 estimateBeforeStart() const;
    qint64 estimateAfterLifts() const;
    // Print time so far and what is left, now, pauses excluded (ms); the countdown between two
    // frames runs at real speed from these.
    qint64 activeMs() const;
    qint64 remainingMs() const;
    // The board's time per movement step measured in this print (-1: none yet).
    double measuredMovementMs() const;
    double measuredLiftMs() const; // the start lifts' (-1: none yet)
    // printing.log's end lines: the estimates against the actual time and the light-on error.
    QStringList timingSummary(qint64 actualMs) const;

    // Called in the loop's thread at every phase change that matters for a resume (the layer in
    // progress, its phase), always while the light is off: just before a frame is shown (the
    // exposure is timed from the light going on), and inside the pre- and post-movement waits,
    // whose ends it does not move. Set while no print runs.
    using PhaseObserver = std::function<void(PrintJournal::Phase phase, int frame)>;
    void setPhaseObserver(PhaseObserver observer) { m_phaseObserver = std::move(observer); }
    // The next print resumes an interrupted one at `frame` (PrintJournal::resumeFrame()): after
    // the start sequence the layer steps of the frames before it are replayed with the light
    // off, then the print goes on from it (beyond the last frame: only the lift-out), its
    // exposure times exposureFactor. Cleared by the print's start; 0 or less: a print from its
    // first frame.
    void setResumeFrame(int frame, double exposureFactor = 1.0)
    {
        m_resumeFrame = frame;
        m_resumeFactor = exposureFactor;
    }

    bool isPrinting() const { return running.load(); }
    bool isPaused() const { return paused.load(); }
    int getMSecsRemaining() const { return mSecsRemaining.load(); }

    // The exchanges of the running (or last) print that failed: time-out, port error, lost port,
    // wrong answer, or a step not sent because the printer is no longer ready. The print goes on
    // through them; each is announced by sgnExchangeFailed as it happens.
    int failedExchanges() const { return m_failedExchanges.load(); }
    // The printing.log entry of one failed exchange: "Frame 2: layer step 0x44 failed: no answer
    // (time-out)".
    static QString failureLogEntry(int frame, const QString& step, const QByteArray& command,
                                   const QString& reason);
    // The sentence the finished box adds when exchanges failed; empty for none.
    static QString failureSentence(int failed);
    // Carriage steps of the running (or last) print that were not reported ended.
    int failedMovements() const { return m_failedMovements.load(); }
    // The finished box's (and printing.log's) words: "Print successfully completed!" only when
    // every step was reported ended; else what went wrong.
    static QString endText(int failedExchanges, int failedMovements);

signals:
    void sgnChangeFrameID();
    void sgnChangeProgBarFrame(int j);
    void sgnHideFrame();
    void sgnPrintFinished();
    void sgnPrintAborted();
    void updatePrintingView(int currentFrame, int totalFrame, int mSecsRemaining);
    // Worker thread (queued to receivers elsewhere): one failed exchange, with its log entry.
    void sgnExchangeFailed(int frame, QString logEntry);
    // The print paused itself, the light off: a step not reported ended, or the board lost.
    void sgnFaultPaused(QString why);
    // Lift sequences (worker thread): step `step` of `steps` acknowledged; the sequence ended
    // (complete: every step acknowledged).
    void sgnLiftProgress(bool out, int step, int steps);
    void sgnLiftEnded(bool out, bool complete);
    // GUI thread: runState() changed outside the signals above (an abort began or ended).
    void sgnRunStateChanged();
    // Worker thread: the printing.log lines of one layer (its timing, any WARNING).
    void sgnLayerTimed(QStringList logLines);
    // Worker thread: the start lifts are done; the estimate they refine (ms).
    void sgnEstimateRefined(qint64 estimateMs);
    // Worker thread, after a board loss and the resume: the carriage reached its end stops and
    // the board accepted its print area again; the dark replay up to `frame` begins (ended: the
    // carriage is at the height of `frame`, which is exposed next; beyond the last frame, the
    // lift-out follows).
    void sgnBoardReplayStarted(int frame);
    void sgnBoardReplayEnded(int frame);

public slots:
    void on_sltChangeFrameID();
    void on_sltHideFrame();
    void on_sltFrequency();
    void on_sltDecreaseTime();

protected:
    void run() override;

private:
    using Clock = std::chrono::steady_clock;

    // Worker thread. Each returns false when the print was aborted or the board lost meanwhile
    // (going() false).
    bool going() const { return running && !m_boardLost; }
    // The print from `frame` (0: from its start; else setResumeFrame's replay first) to its end;
    // `again`: after a board loss (the estimate is not refined again).
    bool printFrom(int frame, bool again);
    bool prepare(bool again);                    // start byte and the 13 lifts
    bool printFrame();                           // one pass of the frame loop
    bool exposeFrame(Clock::time_point shownAt); // the four quarters
    bool sleepUntil(Clock::time_point until);
    bool sleepFor(int ms);
    // While paused (and, with boardLostToo, also while the board is lost): serves Extract and
    // Reposition; returns going().
    bool waitWhilePaused(bool boardLostToo = false);
    // Blocking call into the GUI thread: next frame shown; returns when it was shown.
    Clock::time_point advanceFrame();
    // Blocking call into the GUI thread: projector dark; returns when it went dark.
    Clock::time_point hideFrame();
    // The step's time, sent to end answer (ms); whether it was acknowledged in *acknowledged.
    double moveLayer(bool* acknowledged = nullptr);
    qint64 clockMs(Clock::time_point t) const; // ms since initThread() on the loop's clock
    void notePause(bool began);                // any thread: the print's clock stops or goes on
    bool replayTo(int frame);                  // layer steps of the frames before `frame`, dark
    void observe(PrintJournal::Phase phase, int frame);
    // The frame to go on from after a board loss, by the rule of a journal's resume (the layer
    // in progress unless its step was acknowledged), from the last phase the loop reached.
    int interruptedFrame(bool* reexposes) const;
    // After a board loss: waits for the resume (false: aborted), then brings the board back to
    // its end stops with its print area accepted; a failure pauses again and waits again.
    bool recoverBoard();
    bool rehome();
    bool waitForStatus(int status, int timeoutMs); // the printer's state, polled
    bool liftOut();
    bool finish();

    // Worker or GUI thread: one waiting exchange with the default time-out; false, with why in
    // failure, when it failed.
    bool sendAwaited(const QByteArray& command, const QByteArray& expected,
                     QString* failure = nullptr);
    // Worker thread: counts and announces a failed exchange (nothing when ok).
    void noteExchange(bool ok, const QString& step, const QByteArray& command,
                      const QString& failure, bool movement = false);
    // Any thread: pauses the print (if it is not paused), darkens the projector, says why;
    // boardLost: the loop stops where it is and homes and replays after the resume.
    void pauseForFault(const QString& why, bool boardLost = false);
    // pauseForFault for a board that is gone; detail names how it was found (state, exchange).
    void pauseForLostBoard(const QString& detail);
    void onPrinterStatusChanged(); // GUI thread
    void liftSequence(bool out);   // worker thread, while paused
    // Sets running and paused under the sleep lock and wakes every sleep.
    void setRunFlags(bool running, bool paused);
    // GUI thread: waits (processing events, so the worker's exchanges can complete) until the
    // worker has returned.
    void waitForWorker();

    std::atomic<bool> running{false};
    std::atomic<int> mSecsRemaining{0}; // ms
    std::atomic<bool> paused{false};
    std::atomic<bool> abortRequested{false}; // since the last initThread()
    // A frame is shown and its exposure not over yet (set in the GUI thread as the frame is
    // shown, cleared by the worker when the fourth quarter ends or the exposure is left).
    std::atomic<bool> exposing{false};
    std::atomic<int> m_failedExchanges{0}; // of the running (or last) print
    std::atomic<int> m_failedMovements{0};
    std::atomic<int> m_failuresInRow{0};
    std::atomic<LiftState> m_liftState{LiftState::InResin};
    std::atomic<bool> m_faultPaused{false}; // paused by pauseForFault, until the resume
    std::atomic<bool> m_boardLost{false};   // set under sleepLock; cleared by the worker
    int m_liftRequest = 0;                  // under sleepLock: 1 out, -1 back, 0 none
    int m_liftedSteps = 0;                  // worker: the acknowledged steps the object is out

    PhaseObserver m_phaseObserver;
    int m_resumeFrame = 0; // read by the worker at its start
    double m_resumeFactor = 1.0;
    int m_reexposedFrame = -2; // worker: the frame a resume exposes again
    double m_reexposeFactor = 1.0;
    bool m_replaying = false; // worker: the start sequence of a resume (no phases reported)
    // Worker: the last phase the loop reached (not during a replay), for interruptedFrame().
    PrintJournal::Phase m_phase = PrintJournal::Phase::Starting;
    int m_phaseFrame = -2;

    Projector* projector = nullptr;
    Printer* printer = nullptr;
    PrintModel* printModel = nullptr;

    // The print's timing: fed by the worker (lifts, frames, steps) and the GUI thread (pauses),
    // read by both.
    mutable QMutex m_timeLock;
    PrintProgress m_progress;
    LayerTimings m_layerTimings;
    PrintEstimate::Board m_board;
    Clock::time_point m_epoch = Clock::now();

    QMutex sleepLock; // guards the changes of running/paused that end a sleep
    QWaitCondition wakeUp;
    bool aborting = false; // GUI thread: abortPrinting() is in progress
};
