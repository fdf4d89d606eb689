#pragma once
// What a resumed print must show on the board, for the tests that kill a print and resume it
// (in a process of the test's own or strativa-cli): where each layer was exposed, where the
// carriage ends, and that the replay of the steps already made was dark. A print of 150 µm
// layers without a base; heights in tenths of a µm above the end stops, as the simulator
// counts them.

#include "printer/commands.h"
#include "tests/support/printrig.h"
#include "tools/boardsim/boardsimulator.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QVector>

#include <atomic>
#include <csignal>
#include <sys/types.h>

namespace ResumeCheck {

constexpr int START_Z = 13 * 1500; // after the start lifts
constexpr int STEP = 1500;         // 150 µm layers

// The carriage's height while `frame` (1-based) is exposed.
inline int heightOf(int frame)
{
    return START_Z - (frame - 1) * STEP;
}

// Where an uninterrupted print of `job` (150 µm, no base) ends: after its lift-out.
inline int finalHeight(const PrintRig::Job& job)
{
    return heightOf(job.frames + 1) + PrintRig::liftOutSteps(job) * 1500;
}

// The heights of every exposure over both runs: the frames the killed print reached, then the
// resumed ones from `resumeAt` (the interrupted one once more).
inline QVector<int> expectedExposures(int frames, int exposedBefore, int resumeAt)
{
    QVector<int> expected;
    for (int f = 1; f <= exposedBefore; ++f)
        expected << heightOf(f);
    for (int f = resumeAt; f <= frames; ++f)
        expected << heightOf(f);
    return expected;
}

// Follows the simulator from its thread: the carriage height at each frame's first LED level
// and, when a byte and a count are given, a SIGKILL of the printing process at the count-th
// time that byte arrives. Lives as long as the simulator runs with it as observer.
class BoardWatch
{
public:
    explicit BoardWatch(BoardSimulator& sim, const QByteArray& killByte = QByteArray(),
                        int killCount = 0)
        : m_sim(sim), m_killByte(killByte), m_killCount(killCount)
    {
        sim.setObserver([this](BoardSimulator::Direction d, quint8 byte, qint64) {
            if (d != BoardSimulator::Direction::Received)
                return;
            QMutexLocker locker(&m_lock);
            if (byte == quint8(CMD_LEDS_002.at(0)))
                m_exposedAt.append(m_sim.zPosition());
            if (!m_killByte.isEmpty() && byte == quint8(m_killByte.at(0)) &&
                ++m_seen == m_killCount)
                killNow();
        });
    }
    ~BoardWatch() { m_sim.setObserver({}); }
    BoardWatch(const BoardWatch&) = delete;
    BoardWatch& operator=(const BoardWatch&) = delete;

    // The process to kill; 0: none (yet).
    void setPid(qint64 pid) { m_pid = pid; }
    // SIGKILL now, once.
    void killNow()
    {
        if (m_pid > 0 && !m_killed.exchange(true))
            ::kill(pid_t(m_pid.load()), SIGKILL);
    }
    bool killed() const { return m_killed; }
    QVector<int> exposedAt() const
    {
        QMutexLocker locker(&m_lock);
        return m_exposedAt;
    }

private:
    BoardSimulator& m_sim;
    const QByteArray m_killByte;
    const int m_killCount;
    mutable QMutex m_lock;
    QVector<int> m_exposedAt;
    int m_seen = 0;
    std::atomic<qint64> m_pid{0};
    std::atomic<bool> m_killed{false};
};

// The replay of a resumed print, read from the board's logs (since they were cleared before the
// resume): from its first start byte to the end of its last replayed movement (the start lifts
// and the steps of the frames before `resumeAt`).
struct Replay
{
    qint64 fromMs = -1;
    qint64 toMs = -1;
    QString error; // empty when the replay was dark and made exactly the steps it must
};

inline Replay checkReplay(const BoardSimulator& sim, int frames, int resumeAt)
{
    Replay r;
    const QVector<BoardSimulator::LoggedByte> received = sim.receivedLog();
    for (const BoardSimulator::LoggedByte& b : received)
        if (b.byte == quint8(CMD_PRINT_START.at(0))) {
            r.fromMs = b.ms;
            break;
        }
    if (r.fromMs < 0) {
        r.error = QStringLiteral("no start byte");
        return r;
    }
    const int steps = std::min(resumeAt - 1, frames);
    const int replayed = 13 + steps;
    // The print's movements end after its start byte (the homing before it has ended then).
    int moved = 0;
    for (const BoardSimulator::Motion& m : sim.motionLog())
        if (m.endMs > r.fromMs && ++moved == replayed) {
            r.toMs = m.endMs;
            break;
        }
    if (r.toMs < 0) {
        r.error = QStringLiteral("fewer than %1 movements after the start byte").arg(replayed);
        return r;
    }
    int stepsInReplay = 0;
    for (const BoardSimulator::LoggedByte& b : received) {
        if (b.ms < r.fromMs)
            continue;
        if (b.ms > r.toMs)
            break;
        if (b.byte >= quint8(CMD_LEDS_001.at(0)) && b.byte <= quint8(CMD_LEDS_004.at(0)))
            r.error = QStringLiteral("an LED level in the replay at %1 ms").arg(b.ms);
        stepsInReplay += b.byte == quint8(CMD_MTR_150S.at(0));
    }
    if (r.error.isEmpty() && stepsInReplay != steps)
        r.error = QStringLiteral("%1 layer steps in the replay, %2 expected")
                      .arg(stepsInReplay)
                      .arg(steps);
    return r;
}

} // namespace ResumeCheck
