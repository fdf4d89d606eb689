#pragma once
// The time of a running print as it happens: the estimate before the start, refined by the
// measured start lifts (the board's time per movement step), and the remaining time from the
// layers left, corrected by the measured cycle of the layers done. A pause (and the Extract and
// Reposition it allows) stops the clock of the print: it enters neither the measured cycles nor
// the countdown. A plain object fed by the print loop's measurements; times are ms of one
// monotonic clock given by the caller (any origin). Not thread-safe: the owner serialises.

#include "printing/printestimate.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <vector>

class PrintProgress
{
public:
    PrintProgress() = default;
    // A new print of `job` on `board` (board.movementMs: the stored time of this port, or none);
    // resumeFrame > 0: a resumed print, whose time is its dark replay and the frames from
    // resumeFrame on (PrintEstimate::resumedTotalMs), not the whole job's.
    void begin(const PrintEstimate::Job& job, const PrintEstimate::Board& board, qint64 nowMs,
               int resumeFrame = 0);
    // The board was lost and is back: from nowMs the start sequence and the dark replay to
    // `frame` again, then the frames from `frame` on.
    void replayBegan(int frame, qint64 nowMs);

    qint64 estimateBeforeStart() const { return m_beforeStart; } // ms
    qint64 estimateAfterLifts() const { return m_afterLifts; }   // ms; before the start until then

    // One awaited movement, sent to its end answer: a start lift, a layer step or a lift-out step.
    void noteLift(double ms); // a start lift
    void startLiftsDone(qint64 nowMs);
    void noteLayerStep(double ms);
    // The board's time per layer step measured in this print (the mean of the layer steps, or
    // of the start lifts before the first step); -1 before any.
    double measuredMovementMs() const;
    double measuredLiftMs() const; // the start lifts' mean; -1 before any

    // Frame `frame` was shown at nowMs (the light went on).
    void frameShown(int frame, qint64 nowMs);
    void pauseBegan(qint64 nowMs);
    void pauseEnded(qint64 nowMs);

    // The pauses up to nowMs, the one going on included (ms).
    qint64 pausedMs(qint64 nowMs) const { return pausedTotal(nowMs); }
    // Print time so far, pauses excluded (ms).
    qint64 activeMs(qint64 nowMs) const;
    // What is left at nowMs: the rest of the current frame, the frames after it and the end, the
    // frames each with the host's own time per frame measured on the frames done (ms, ≥ 0).
    qint64 remainingMs(qint64 nowMs) const;
    // The measured cycle less the estimated cycle of the frames done, per frame (ms; 0 before
    // any).
    double frameOverheadMs() const;

    // printing.log's estimate entry: "Estimated print time before the start: 0h 2m 55s (300 ms
    // per movement step measured on this port)"; movementMs < 0: the design's engine times.
    static QString estimateEntry(const QString& when, qint64 estimateMs, double movementMs);
    // The clock time now + remainingMs: "14:05", with the day ("Sun 02:10") when it is not today.
    static QString finishText(const QDateTime& now, qint64 remainingMs);

private:
    qint64 pausedTotal(qint64 nowMs) const;

    PrintEstimate::Job m_job;
    PrintEstimate::Board m_board;
    qint64 m_beforeStart = 0;
    qint64 m_afterLifts = 0;
    qint64 m_startMs = 0;
    int m_resumeFrame = 0;       // the frame the print (or its replay) goes on from; 0: none
    qint64 m_replayActiveMs = 0; // active ms when the current start sequence began
    bool m_stored = false;       // the board's movement time came from a previous print
    double m_liftSum = 0;        // ms, the start lifts measured
    int m_lifts = 0;
    double m_stepSum = 0; // ms, the layer steps measured
    int m_steps = 0;
    int m_frame = -1;              // the frame shown last; -1 before the first
    qint64 m_frameShownMs = 0;     // when it was shown
    qint64 m_frameStartPaused = 0; // paused ms before it was shown
    double m_doneMeasured = 0;     // ms, the cycles of the frames done, pauses excluded
    double m_donePredicted = 0;    // ms, their estimate
    int m_framesDone = 0;
    qint64 m_pausedMs = 0;    // pauses ended so far
    qint64 m_pauseBegan = -1; // the pause going on, or -1
};
