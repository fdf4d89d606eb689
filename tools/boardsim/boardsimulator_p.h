#pragma once
// The simulator's private state and its worker's timeline, shared by boardsimulator.cpp (the
// worker and the pseudo-terminal) and boardsimcontrol.cpp (the settings, faults and logs the
// host side reads and sets). Not for use outside tools/boardsim/.

#include "tools/boardsim/boardsimulator.h"

#include <QByteArray>
#include <QHash>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace BoardSimDetail {

using Clock = std::chrono::steady_clock;

inline quint8 byteOf(const QByteArray& constant)
{
    return quint8(constant.at(0));
}

struct Fault
{
    enum Kind
    {
        NoAnswer,
        Wrong,
        Split,
        Late
    };
    Kind kind = NoAnswer;
    QByteArray bytes; // Wrong, Split
    int ms = 0;       // Split: gap, Late: extra delay
    int times = -1;   // remaining answers it applies to, -1 = until cleared
};

// One step of the board's timeline. A step either has a fixed time (after == 0: `due` is in ms
// since start), or follows another step (after == that step's seq: `due` is the delay in ms from
// the moment that step has actually run). Following steps keep their distance from what the host
// saw even when the simulator thread is woken late: a second answer byte never arrives sooner
// than its gap after the first, a queued movement never ends sooner than its time after the one
// before it.
struct Scheduled
{
    qint64 due = 0;
    quint64 seq = 0;
    QByteArray bytes;             // written to the host when due (may be empty)
    std::function<void()> effect; // state change when due, run under the lock
    quint64 after = 0;            // 0, or the seq of the step this one follows
};

struct Movement
{
    const QByteArray* command;
    qint32 dz; // tenths of a micrometre
};

} // namespace BoardSimDetail

using namespace BoardSimDetail; // the private header of two files of this folder

struct BoardSimulator::Private
{
    mutable std::mutex m;
    mutable std::condition_variable cv; // logs grew, schedule changed, vanished
    int master = -1;
    int slave = -1;
    int wake[2] = {-1, -1};
    std::thread worker;
    bool running = false;
    bool stopping = false;
    bool vanishRequested = false;
    bool vanished = false;
    QString link;
    QString slaveName;
    Clock::time_point t0 = Clock::now();

    int answerDelayMs = 0;
    int moveMs = 50;
    int homeMs = 200;
    int areaMs = 100;

    bool silent = false;
    int noiseEveryMs = 0; // 0: a quiet line
    quint8 noiseByte = 0;
    qint64 noiseNextMs = 0;
    QHash<quint8, Fault> faults;
    int vanishOn = -1;

    qint32 z = 0;
    int led = 0;
    bool projectorOn = true;
    bool projectorShown = false;
    bool servoStopped = false;
    bool motorEnabled = false;
    bool motorReleased = false;
    bool homed = false;
    bool printing = false;
    quint8 printArea = 0;
    quint64 motorTail = 0;        // seq of the last queued movement or homing not yet ended, or 0
    quint64 homeTail = 0;         // seq of the last homing not yet ended, or 0
    bool homingRequested = false; // a CMD_ALL_END_STOP has been received

    std::vector<Scheduled> schedule;
    quint64 seq = 1; // 0 means "no step" in Scheduled::after
    QVector<LoggedByte> received;
    QVector<LoggedByte> sent;
    QVector<Motion> motions;
    qint64 motorFreeMs = 0; // when the last movement ended
    Observer observer;
    struct Note
    {
        Direction dir;
        quint8 byte;
        qint64 ms;
    };
    std::vector<Note> notes; // for the observer, delivered outside the lock

    std::vector<Movement> moves;
    std::vector<Movement> jogs;

    Private();
    qint64 nowMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    }
    void wakeWorker() const;
    void run();
    void readFromHost();
    void receive(quint8 b);
    void react(quint8 b, qint64 now);
    bool reactState(quint8 b, qint64 now);
    // Schedules the answer to cmd (faults applied) at `due`, or `due` ms after step `after` has
    // run; returns the seq of its first step, which carries `effect`.
    quint64 answer(quint8 cmd, const QByteArray& bytes, qint64 due,
                   std::function<void()> effect = {}, quint64 after = 0);
    quint64 queueMotor(quint8 cmd, const QByteArray& bytes, qint64 now, int ms,
                       std::function<void()> effect);
    void release(quint64 done, qint64 at);
    void clearSchedule();
    void runDue();
    void doVanish();
    void closeAll();
    void flushNotes(std::unique_lock<std::mutex>& lock);
};
