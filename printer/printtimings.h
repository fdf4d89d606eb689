#pragma once
// The waits of a print that belong to the board rather than to the job: the answer time-outs of
// the exchanges and the pause between two steps of a lift sequence (the job's own waits, the
// exposure and the pre- and post-movement times, are the print model's). One process-wide set,
// read each time a wait begins: the program runs on the defaults; a test or a tool driving a
// faster (simulated) board sets others, before a print or between two.

struct PrintTimings
{
    int answerTimeoutMs = 450;    // an awaited exchange without a time-out of its own
    int movementTimeoutMs = 5000; // a carriage step until its ANS_RECV_EOS
    int liftGapMs = 150;          // after each 150 µm step of the start lifts, lift-out, Extract
    int pauseCheckMs = 1000;      // one round of the paused loop's wait (resume wakes it at once)
    int releaseWaitMs = 1000;     // an abort: from the motor release to the print's end byte

    // Any thread.
    static PrintTimings current();
    static void setCurrent(const PrintTimings& value);
};
