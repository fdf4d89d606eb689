#pragma once
// The one place where a print test chooses how fast its board is: the simulator's time per
// movement and the program's board-side waits (PrintTimings) set together. Rows about ordering,
// pausing, Extract/Reposition and bytes run on fast(); one row per behaviour keeps a realistic
// board (300 ms, 1 s per movement) with the program's own waits.

#include "printer/printtimings.h"
#include "tools/boardsim/boardsimulator.h"

struct PrintSpeed
{
    int boardMoveMs = 50; // the simulator's time per movement step
    PrintTimings timings; // the program's waits

    // A board that moves in 5 ms, lifts 5 ms apart. The answer time-outs stay the program's:
    // they only run out on a fault, and a short one would fail on a loaded machine.
    static PrintSpeed fast()
    {
        PrintSpeed s;
        s.boardMoveMs = 5;
        s.timings.liftGapMs = 5;
        s.timings.portSettleMs = 0; // the simulator listens at once
        return s;
    }
    // The program's waits, and a board taking moveMs per step.
    static PrintSpeed realistic(int moveMs)
    {
        PrintSpeed s;
        s.boardMoveMs = moveMs;
        return s;
    }

    void apply(BoardSimulator& sim) const
    {
        sim.setMoveMs(boardMoveMs);
        PrintTimings::setCurrent(timings);
    }
};
