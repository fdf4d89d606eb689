#pragma once
// The waits of a print that belong to the board rather than to the job: the answer time-outs of
// the exchanges, the pause between two steps of a lift sequence and the board's time after the
// port is opened (the job's own waits, the exposure and the pre- and post-movement times, are the
// print model's). One process-wide set, read each time a wait begins: the program runs on the
// defaults with settings.ini's values (fromSettings: strativa-cli before a print, the window at
// each connection); a test or a tool driving a faster (simulated) board sets others, before a
// print or between two.

#include <QString>

struct PrintTimings
{
    int answerTimeoutMs = 450;    // an awaited exchange without a time-out of its own
    int movementTimeoutMs = 5000; // a carriage step until its ANS_RECV_EOS
    int liftGapMs = 150;          // after each 150 µm step of the start lifts, lift-out, Extract
    int pauseCheckMs = 1000;      // one round of the paused loop's wait (resume wakes it at once)
    int releaseWaitMs = 1000;     // an abort: from the motor release to the print's end byte
    int portSettleMs = 1500;      // after the port is opened, before the first write (a board
                                  // that resets when the port opens)

    // Any thread.
    static PrintTimings current();
    static void setCurrent(const PrintTimings& value);

    // Sets in `value` the values settings.ini at `path` holds in [PrintSettings]
    // (answer_timeout_ms, movement_timeout_ms, lift_gap_ms, pause_check_ms, release_wait_ms,
    // port_settle_ms; an absent key, like an absent or unreadable file, keeps what `value` had:
    // pass the defaults for the built-in values). False, `value` untouched, with the reason when
    // one is not a whole number of ms in its range.
    static bool fromSettings(const QString& path, PrintTimings& value, QString& error);
};
