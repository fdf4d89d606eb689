#include "printing/printprogress.h"

#include "printing/layertimings.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace PrintEstimate;

void PrintProgress::begin(const Job& job, const Board& board, qint64 nowMs, int resumeFrame)
{
    *this = PrintProgress();
    m_job = job;
    m_board = board;
    m_stored = board.movementMs >= 0;
    m_startMs = nowMs;
    m_resumeFrame = std::max(0, resumeFrame);
    m_beforeStart = resumedTotalMs(job, board, m_resumeFrame);
    m_afterLifts = m_beforeStart;
}

void PrintProgress::replayBegan(int frame, qint64 nowMs)
{
    m_resumeFrame = std::max(0, frame);
    m_replayActiveMs = activeMs(nowMs);
    m_frame = -1; // the frame shown before the loss is not one done: its cycle was cut
}

// A lift says how long a step of this board takes when nothing was stored for it; a stored
// time came from layer steps, which the lifts (another command, no LED bytes before them) do not
// measure. The lifts' whole cycle refines the lift-out in any case (startLiftsDone).
void PrintProgress::noteLift(double ms)
{
    m_liftSum += ms;
    ++m_lifts;
    if (!m_stored && m_steps == 0)
        m_board.movementMs = m_liftSum / m_lifts;
}

void PrintProgress::noteLayerStep(double ms)
{
    m_stepSum += ms;
    ++m_steps;
    m_board.movementMs = m_stepSum / m_steps;
}

double PrintProgress::measuredLiftMs() const
{
    return m_lifts > 0 ? m_liftSum / m_lifts : -1.0;
}

double PrintProgress::measuredMovementMs() const
{
    if (m_steps > 0)
        return m_stepSum / m_steps;
    return m_lifts > 0 ? m_liftSum / m_lifts : -1.0;
}

void PrintProgress::startLiftsDone(qint64 nowMs)
{
    // What the start took, and the rest as the lifts predict it: their movement time for the
    // layer steps, their whole cycle (step, gap and the loop's own time) for the lift-out.
    const qint64 took = activeMs(nowMs);
    m_board.liftCycleMs = double(took - m_board.answerMs) / START_LIFTS;
    m_afterLifts =
        took + std::llround(replayMs(m_job, m_board, m_resumeFrame) +
                            framesMs(m_job, m_board, m_resumeFrame) + endMs(m_job, m_board));
}

qint64 PrintProgress::pausedTotal(qint64 nowMs) const
{
    return m_pausedMs + (m_pauseBegan >= 0 ? std::max<qint64>(0, nowMs - m_pauseBegan) : 0);
}

void PrintProgress::pauseBegan(qint64 nowMs)
{
    if (m_pauseBegan < 0)
        m_pauseBegan = nowMs;
}

void PrintProgress::pauseEnded(qint64 nowMs)
{
    if (m_pauseBegan < 0)
        return;
    m_pausedMs += std::max<qint64>(0, nowMs - m_pauseBegan);
    m_pauseBegan = -1;
}

void PrintProgress::frameShown(int frame, qint64 nowMs)
{
    const qint64 paused = pausedTotal(nowMs);
    if (m_frame >= firstFrame(m_job)) {
        m_doneMeasured += double(nowMs - m_frameShownMs - (paused - m_frameStartPaused));
        m_donePredicted += frameCycleMs(m_job, m_board, m_frame);
        ++m_framesDone;
    }
    m_frame = frame;
    m_frameShownMs = nowMs;
    m_frameStartPaused = paused;
}

qint64 PrintProgress::activeMs(qint64 nowMs) const
{
    return std::max<qint64>(0, nowMs - m_startMs - pausedTotal(nowMs));
}

// The host's own time per frame (the calls into the GUI thread, the LED bytes, waking up) adds
// the same to every frame whatever its exposure: the correction is a time per frame.
double PrintProgress::frameOverheadMs() const
{
    return m_framesDone > 0 ? (m_doneMeasured - m_donePredicted) / m_framesDone : 0.0;
}

qint64 PrintProgress::remainingMs(qint64 nowMs) const
{
    const double end = endMs(m_job, m_board);
    if (m_frame < firstFrame(m_job)) {
        // The start (and a resume's replay): its estimate less what it has taken, at least
        // nothing.
        const double start = startMs(m_job, m_board) + replayMs(m_job, m_board, m_resumeFrame);
        const double left = std::max(0.0, start - double(activeMs(nowMs) - m_replayActiveMs));
        return std::llround(left + framesMs(m_job, m_board, m_resumeFrame) + end);
    }
    const double overhead = frameOverheadMs();
    const double inFrame =
        double(nowMs - m_frameShownMs - (pausedTotal(nowMs) - m_frameStartPaused));
    const double cycle = frameCycleMs(m_job, m_board, m_frame) + overhead;
    // After the last frame the lift-out follows at once: the countdown runs on into it.
    if (m_frame >= m_job.totalFrames)
        return std::llround(std::max(0.0, cycle + end - inFrame));
    const double current = std::max(0.0, cycle - inFrame);
    const double left = std::max(0, m_job.totalFrames - m_frame);
    return std::llround(current + framesMs(m_job, m_board, m_frame + 1) + left * overhead + end);
}

QString PrintProgress::estimateEntry(const QString& when, qint64 estimateMs, double movementMs)
{
    const QString board =
        movementMs >= 0
            ? QStringLiteral("%1 ms per movement step measured on this port")
                  .arg(QString::number(movementMs, 'f', 1))
            : QStringLiteral("the design's engine times, nothing measured on this port yet");
    return QStringLiteral("Estimated print time %1: %2 (%3)")
        .arg(when, LayerTimings::durationText(estimateMs), board);
}

QString PrintProgress::finishText(const QDateTime& now, qint64 remainingMs)
{
    const QDateTime end = now.addMSecs(remainingMs);
    // C locale: the same text whatever the user's locale, as the log's.
    if (end.date() == now.date())
        return end.toString(QStringLiteral("hh:mm"));
    return QLocale::c().toString(end, QStringLiteral("ddd hh:mm"));
}
