// The simulator's settings, faults and logs as the host side sets and reads them, each under the
// state's lock.
#include "tools/boardsim/boardsimulator_p.h"

#include <algorithm>

#define SIM_SETTER(fn, field)                                                                      \
    void BoardSimulator::fn(int ms)                                                                \
    {                                                                                              \
        std::lock_guard<std::mutex> lock(d->m);                                                    \
        d->field = std::max(0, ms);                                                                \
    }
SIM_SETTER(setAnswerDelayMs, answerDelayMs)
SIM_SETTER(setMoveMs, moveMs)
SIM_SETTER(setHomeMs, homeMs)
SIM_SETTER(setAreaMs, areaMs)
#undef SIM_SETTER

void BoardSimulator::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->silent = silent;
}

void BoardSimulator::setNoAnswerTo(quint8 command, int times)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->faults[command] = Fault{Fault::NoAnswer, {}, 0, times};
}

void BoardSimulator::setWrongAnswer(quint8 command, quint8 wrong, int times)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->faults[command] = Fault{Fault::Wrong, QByteArray(1, char(wrong)), 0, times};
}

void BoardSimulator::setSplitAnswer(quint8 command, const QByteArray& bytes, int gapMs, int times)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->faults[command] = Fault{Fault::Split, bytes, std::max(0, gapMs), times};
}

void BoardSimulator::setLateAnswer(quint8 command, int extraDelayMs, int times)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->faults[command] = Fault{Fault::Late, {}, std::max(0, extraDelayMs), times};
}

void BoardSimulator::setNoise(quint8 byte, int everyMs)
{
    {
        std::lock_guard<std::mutex> lock(d->m);
        d->noiseByte = byte;
        d->noiseEveryMs = std::max(0, everyMs);
        d->noiseNextMs = d->nowMs();
    }
    d->wakeWorker();
}

void BoardSimulator::setVanishOn(quint8 command)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->vanishOn = command;
}

void BoardSimulator::clearFaults()
{
    std::lock_guard<std::mutex> lock(d->m);
    d->silent = false;
    d->noiseEveryMs = 0;
    d->faults.clear();
    d->vanishOn = -1;
}

void BoardSimulator::vanish()
{
    std::unique_lock<std::mutex> lock(d->m);
    if (!d->running || d->vanished)
        return;
    if (std::this_thread::get_id() == d->worker.get_id()) { // from the observer
        d->doVanish();
        return;
    }
    d->vanishRequested = true;
    d->wakeWorker();
    d->cv.wait(lock, [this] { return d->vanished || !d->running; });
}

bool BoardSimulator::hasVanished() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->vanished;
}

void BoardSimulator::sendBytes(const QByteArray& bytes, int delayMs)
{
    {
        std::lock_guard<std::mutex> lock(d->m);
        const qint64 due = d->nowMs() + std::max(0, delayMs);
        for (char c : bytes)
            d->schedule.push_back(Scheduled{due, d->seq++, QByteArray(1, c), {}});
    }
    d->wakeWorker();
}

#define SIM_GETTER(type, fn, field)                                                                \
    type BoardSimulator::fn() const                                                                \
    {                                                                                              \
        std::lock_guard<std::mutex> lock(d->m);                                                    \
        return d->field;                                                                           \
    }
SIM_GETTER(qint32, zPosition, z)
SIM_GETTER(int, ledLevel, led)
SIM_GETTER(bool, projectorOn, projectorOn)
SIM_GETTER(bool, projectorShown, projectorShown)
SIM_GETTER(bool, servoStopped, servoStopped)
SIM_GETTER(bool, motorEnabled, motorEnabled)
SIM_GETTER(bool, motorReleased, motorReleased)
SIM_GETTER(bool, homed, homed)
SIM_GETTER(bool, printing, printing)
SIM_GETTER(quint8, printArea, printArea)
SIM_GETTER(QVector<BoardSimulator::LoggedByte>, receivedLog, received)
SIM_GETTER(QVector<BoardSimulator::LoggedByte>, sentLog, sent)
SIM_GETTER(QVector<BoardSimulator::Motion>, motionLog, motions)
SIM_GETTER(bool, carriageMoving, motorTail != 0)
#undef SIM_GETTER

void BoardSimulator::setZPosition(qint32 z)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->z = z;
}

void BoardSimulator::powerOn()
{
    std::lock_guard<std::mutex> lock(d->m);
    d->z = 0;
    d->led = 0;
    d->projectorOn = true;
    d->projectorShown = false;
    d->servoStopped = false;
    d->motorEnabled = false;
    d->motorReleased = false;
    d->homed = false;
    d->printing = false;
    d->printArea = 0;
    d->homingRequested = false;
    d->motorFreeMs = 0; // on the clock of the next start()
}

static QByteArray bytesOf(const QVector<BoardSimulator::LoggedByte>& log)
{
    QByteArray out;
    out.reserve(log.size());
    for (const auto& e : log)
        out.append(char(e.byte));
    return out;
}

QByteArray BoardSimulator::receivedBytes() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return bytesOf(d->received);
}

QByteArray BoardSimulator::sentBytes() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return bytesOf(d->sent);
}

void BoardSimulator::clearLogs()
{
    std::lock_guard<std::mutex> lock(d->m);
    d->received.clear();
    d->sent.clear();
    d->motions.clear();
}

bool BoardSimulator::waitForReceived(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(d->m);
    return d->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return d->received.size() >= count; });
}

bool BoardSimulator::waitForIdle(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(d->m);
    return d->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return d->schedule.empty(); });
}

void BoardSimulator::setObserver(Observer observer)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->observer = std::move(observer);
}
