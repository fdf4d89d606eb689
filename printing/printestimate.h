#pragma once
// The print time from what a print really does, step by step as the print loop does it: the
// print-start exchange and the start lifts (each awaited, then the gap between lift steps); per
// frame (the base first when it is added) the exposure in four equal quarters, the wait before
// the movement, the layer step (sent to end answer), the wait after it; then the lift-out and
// the print-finished exchange. Every movement costs the board's time per movement step: measured
// on the printer's port (kept per port in settings.ini), or the fixed engine times of the
// design when nothing was measured yet. Plain functions over plain values, any thread.

#include <QMap>
#include <QtGlobal>

namespace PrintEstimate {

// What the job asks for.
struct Job
{
    int totalFrames = 0;          // layer frames, not counting the base
    bool baseAdded = false;       // the base frame (frame 0) is exposed before frame 1
    int frameWaitTime = 0;        // ms, the default exposure
    QMap<int, int> exposureTable; // frame -> ms, exceptions to frameWaitTime (0 is the base)
    int preMovementMs = 0;        // after the light goes off, before the layer step
    int postMovementMs = 0;       // after the layer step
    bool upDown = false;          // the layer step is the up/down movement
    float layerThicknessUm = 0.0f;
};

// What the board costs.
struct Board
{
    double movementMs = -1.0; // one layer step, sent to end answer; < 0: nothing measured
    double liftMs = -1.0;     // one 150 µm lift step, sent to end answer; < 0: as movementMs
    int liftGapMs = 150;      // after each step of the start lifts and the lift-out
    int answerMs = 0;         // an awaited exchange's answer (print start, print finished)
    // One step of a lift sequence as measured, its gap and the loop's own time included; < 0:
    // the movement time and the gap.
    double liftCycleMs = -1.0;
};

constexpr int START_LIFTS = 13; // 150 µm steps before the first frame

// The layer step's time: the measured one, else the design's engine time (3500 ms for the
// up/down movement, 500 ms for the single one). A lift step: the measured one, else 500 ms.
double movementMs(const Job& job, const Board& board);

int firstFrame(const Job& job); // 0 with a base, else 1
// The exposure the loop gives frame n: four quarters of the table's (or the default) time, each
// truncated to whole ms.
int exposureMs(const Job& job, int frame);
// One frame's cycle: exposure, pre wait, layer step, post wait (ms).
double frameCycleMs(const Job& job, const Board& board, int frame);
// The frames from `from` (clamped to the first) to the last (ms).
double framesMs(const Job& job, const Board& board, int from);
// The print start: its exchange and the start lifts with their gaps (ms).
double startMs(const Job& job, const Board& board);
// The lift-out after the last frame ((height + 2000 µm) / 150 µm + 1 steps with their gaps) and
// the print-finished exchange (ms).
int liftOutSteps(const Job& job);
double endMs(const Job& job, const Board& board);
// The whole print (ms), rounded.
qint64 totalMs(const Job& job, const Board& board);

// A print resumed at `frame` (a journal's resume, or after a board loss): from the end stops the
// start sequence, then the layer steps of the frames before `frame` replayed dark (each sent to
// its end answer, then the lift gap), then the frames from `frame` and the end.
int replaySteps(const Job& job, int frame);
double replayMs(const Job& job, const Board& board, int frame);
// The whole resumed print (ms), rounded; frame <= 0 (no resume): totalMs().
qint64 resumedTotalMs(const Job& job, const Board& board, int frame);

} // namespace PrintEstimate
