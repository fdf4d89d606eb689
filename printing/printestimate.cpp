#include "printing/printestimate.h"

#include "printing/printruncontrol.h"

#include <algorithm>
#include <cmath>

namespace PrintEstimate {

double movementMs(const Job& job, const Board& board)
{
    if (board.movementMs >= 0)
        return board.movementMs;
    return PrintRunControl::engineTime(job.upDown);
}

// A lift step is always the single 150 µm movement.
static double liftMs(const Board& board)
{
    if (board.liftMs >= 0)
        return board.liftMs;
    return board.movementMs >= 0 ? board.movementMs : PrintRunControl::ENG_S_WAIT_TIME;
}

// A lift step with its gap.
static double liftCycleMs(const Board& board)
{
    return board.liftCycleMs >= 0 ? board.liftCycleMs : liftMs(board) + board.liftGapMs;
}

int firstFrame(const Job& job)
{
    return job.baseAdded ? 0 : 1;
}

int exposureMs(const Job& job, int frame)
{
    return 4 * (job.exposureTable.value(frame, job.frameWaitTime) / 4);
}

double frameCycleMs(const Job& job, const Board& board, int frame)
{
    return exposureMs(job, frame) + job.preMovementMs + movementMs(job, board) + job.postMovementMs;
}

// O(table rows) rather than O(frames): the frames outside the table all cost the same.
double framesMs(const Job& job, const Board& board, int from)
{
    const int first = std::max(from, firstFrame(job));
    if (first > job.totalFrames)
        return 0;
    const double waits = job.preMovementMs + movementMs(job, board) + job.postMovementMs;
    const int defaultExposure = 4 * (job.frameWaitTime / 4);
    qint64 tabled = 0;
    double sum = 0;
    for (auto it = job.exposureTable.lowerBound(first);
         it != job.exposureTable.end() && it.key() <= job.totalFrames; ++it) {
        ++tabled;
        sum += exposureMs(job, it.key());
    }
    const qint64 frames = qint64(job.totalFrames) - first + 1;
    return sum + double(frames - tabled) * defaultExposure + double(frames) * waits;
}

double startMs(const Job& job, const Board& board)
{
    Q_UNUSED(job)
    return board.answerMs + START_LIFTS * liftCycleMs(board);
}

int liftOutSteps(const Job& job)
{
    const int heightUm = int(float(job.totalFrames) * job.layerThicknessUm);
    return (heightUm + 2000) / 150 + 1;
}

double endMs(const Job& job, const Board& board)
{
    return liftOutSteps(job) * liftCycleMs(board) + board.answerMs;
}

qint64 totalMs(const Job& job, const Board& board)
{
    return std::llround(startMs(job, board) + framesMs(job, board, 0) + endMs(job, board));
}

int replaySteps(const Job& job, int frame)
{
    if (frame <= 0)
        return 0;
    return std::max(0, std::min(frame - 1, job.totalFrames) - firstFrame(job) + 1);
}

double replayMs(const Job& job, const Board& board, int frame)
{
    return replaySteps(job, frame) * (movementMs(job, board) + board.liftGapMs);
}

qint64 resumedTotalMs(const Job& job, const Board& board, int frame)
{
    if (frame <= 0)
        return totalMs(job, board);
    return std::llround(startMs(job, board) + replayMs(job, board, frame) +
                        framesMs(job, board, frame) + endMs(job, board));
}

} // namespace PrintEstimate
