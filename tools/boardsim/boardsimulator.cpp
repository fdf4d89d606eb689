#include "tools/boardsim/boardsimulator.h"
#include "tools/boardsim/boardsimulator_p.h"

#include "printer/commands.h"

#include <QHash>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

BoardSimulator::Private::Private()
{
    // In tenths of a micrometre: CMD_MTR_150U adds 1500, which is 150 µm. The S and D variants
    // lower the carriage by the same distance.
    moves = {{&CMD_MTR_150U, 1500}, {&CMD_MTR_150S, -1500}, {&CMD_MTR_150D, -1500},
             {&CMD_MTR_075U, 750},  {&CMD_MTR_075S, -750},  {&CMD_MTR_075D, -750},
             {&CMD_MTR_037U, 375},  {&CMD_MTR_037S, -375},  {&CMD_MTR_037D, -375}};
    // Unlike the moves above, these change z at once and get no answer; see react().
    jogs = {{&CMD_MTR_ALL_UP_S, 1000},     {&CMD_MTR_ALL_UP_M, 10000},
            {&CMD_MTR_ALL_UP_L, 100000},   {&CMD_MTR_ALL_DOWN_S, -1000},
            {&CMD_MTR_ALL_DOWN_M, -10000}, {&CMD_MTR_ALL_DOWN_L, -100000}};
}

void BoardSimulator::Private::wakeWorker() const
{
    // Before start() and after stop() there is no pipe and no worker to wake.
    if (wake[1] >= 0) {
        const char c = 1;
        ssize_t n = ::write(wake[1], &c, 1);
        (void)n; // a full pipe already means "wake up"
    }
}

quint64 BoardSimulator::Private::answer(quint8 cmd, const QByteArray& bytes, qint64 due,
                                        std::function<void()> effect, quint64 after)
{
    // A silent board drops only the bytes: the step is still scheduled, so its effect happens on
    // time. Fault counts are not used up meanwhile.
    QByteArray out = silent ? QByteArray() : bytes;
    int gap = 0;
    auto it = faults.find(cmd);
    if (!silent && it != faults.end()) {
        Fault& f = it.value();
        switch (f.kind) {
        case Fault::NoAnswer:
            out.clear();
            break;
        case Fault::Wrong:
            out = f.bytes;
            break;
        case Fault::Split:
            out = f.bytes;
            gap = f.ms;
            break;
        case Fault::Late:
            // Right for both kinds of `due`: a fixed time moves back, a delay after another step
            // grows. The effect sits in the same step, so a late movement also ends later and
            // holds up those queued behind it.
            due += f.ms;
            break;
        }
        // With times = 2 two answers are altered: the count drops to 1, then to 0, and the entry
        // goes. A count of -1 is never lowered, so that fault stays until it is cleared or
        // replaced.
        if (f.times > 0 && --f.times == 0)
            faults.erase(it);
    }
    // This step is queued even when there is no byte to send, because it carries the effect and
    // other steps may be chained to its number.
    const quint64 first = seq++;
    // Example for a split answer of two bytes with a gap of 20: the first is due at 100 but goes
    // out at 103. release() then makes the second due at 123, not 120.
    schedule.push_back(Scheduled{due, first, out.left(1), std::move(effect), after});
    // Each further byte follows the one before it by the gap.
    for (int i = 1; i < out.size(); ++i, ++seq)
        schedule.push_back(Scheduled{gap, seq, out.mid(i, 1), {}, seq - 1});
    return first;
}

// Movements and homing run one after the other: each ends `ms` after the previous one has ended
// (or after now, when the motor is idle).
quint64 BoardSimulator::Private::queueMotor(quint8 cmd, const QByteArray& bytes, qint64 now, int ms,
                                            std::function<void()> effect)
{
    // The movement began when it was received or when the one before it ended, whichever is
    // later; it ends when its step runs.
    effect = [this, now, inner = std::move(effect)] {
        // The real time at which the step runs, not the planned one, so the motion log stays true
        // when the worker wakes late.
        const qint64 end = nowMs();
        motions.append(Motion{std::max(now, motorFreeMs), end});
        motorFreeMs = end;
        if (inner)
            inner();
    };
    // Behind another movement `ms` is a delay, otherwise now + ms is a fixed time. Example with
    // moveMs = 50 and moves received at 100 and 110: the first ends at 150, the second 50 later at
    // 200, and the second is logged as 150 to 200.
    motorTail = motorTail ? answer(cmd, bytes, ms, std::move(effect), motorTail)
                          : answer(cmd, bytes, now + ms, std::move(effect));
    return motorTail;
}

void BoardSimulator::Private::clearSchedule()
{
    // The tails have to go with the steps. A tail that named a dropped step would never be
    // released, and later movements would wait behind it for ever.
    schedule.clear();
    motorTail = homeTail = 0;
}

// Step `done` has run at `at`: the steps that follow it get their time, and the motor and homing
// queues forget it.
void BoardSimulator::Private::release(quint64 done, qint64 at)
{
    for (Scheduled& s : schedule) {
        // Clearing `after` turns `due` from a delay into a fixed time, so both fields must change
        // together.
        if (s.after == done) {
            s.after = 0;
            s.due += at;
        }
    }
    // If another movement was queued meanwhile, the tail already names that one and must stay.
    if (motorTail == done)
        motorTail = 0;
    if (homeTail == done)
        homeTail = 0;
}

// Printing and projector state; true when b was one of these commands.
bool BoardSimulator::Private::reactState(quint8 b, qint64 now)
{
    // Only the motor board, print start, resume and finish commands are answered here; the LED,
    // projector and motor release commands change state without a reply. The state changes on
    // receipt, before the answer is due.
    const qint64 soon = now + answerDelayMs;
    if (b == byteOf(CMD_ENABLE_MOTORBOARD)) {
        motorEnabled = true;
        answer(b, ANS_OK, soon);
    } else if (b == byteOf(CMD_PRINT_START) || b == byteOf(CMD_PRINT_RESUME)) {
        printing = true;
        answer(b, ANS_OK, soon);
    } else if (b == byteOf(CMD_PRINT_FINISHED)) {
        printing = false;
        answer(b, ANS_OK, soon);
    } else if (b >= byteOf(CMD_LEDS_001) && b <= byteOf(CMD_LEDS_004)) {
        // The level follows from the distance between the byte values: a byte two above
        // CMD_LEDS_001 gives level 3.
        led = b - byteOf(CMD_LEDS_001) + 1;
    } else if (b == byteOf(CMD_LEDS_OFF) || b == byteOf(CMD_LEDS_END)) {
        led = 0;
    } else if (b == byteOf(CMD_PRJ_ON) || b == byteOf(CMD_PRJ_OFF)) {
        projectorOn = b == byteOf(CMD_PRJ_ON);
    } else if (b == byteOf(CMD_PRJ_SHOW) || b == byteOf(CMD_PRJ_HIDE)) {
        projectorShown = b == byteOf(CMD_PRJ_SHOW);
    } else if (b == byteOf(CMD_PRJ_STOP_SERVO) || b == byteOf(CMD_PRJ_RESTART_SERVO)) {
        servoStopped = b == byteOf(CMD_PRJ_STOP_SERVO);
    } else if (b == byteOf(CMD_MTR_RLSE)) {
        motorReleased = true;
    } else {
        return false;
    }
    return true;
}

// Decides what a received byte causes. `now` is its time of receipt, from which fixed due times
// are counted.
void BoardSimulator::Private::react(quint8 b, qint64 now)
{
    if (b == byteOf(CMD_SEND_ACK)) {
        answer(b, ANS_RECV_ACK, now + answerDelayMs);
        return;
    }
    if (b == byteOf(CMD_SEND_MDL)) {
        answer(b, ANS_RECV_MDL, now + answerDelayMs);
        return;
    }
    for (const Movement& mv : moves) {
        if (b == byteOf(*mv.command)) {
            // The motor counts as engaged from receipt, while z changes only when the movement
            // ends.
            motorReleased = false;
            const qint32 dz = mv.dz;
            queueMotor(b, ANS_RECV_EOS, now, moveMs, [this, dz] { z += dz; });
            return;
        }
    }
    for (const Movement& mv : jogs) {
        if (b == byteOf(*mv.command)) {
            // A jog bypasses the motor queue: no waiting, no answer and no entry in the motion
            // log, even while a queued movement is still running.
            z += mv.dz;
            motorReleased = false;
            return;
        }
    }
    if (b == byteOf(CMD_ALL_END_STOP)) {
        // Stays set from here on, so a print area is also accepted long after the homing has
        // ended.
        homingRequested = true;
        // False from the request until the homing step has run. Homing waits behind queued
        // movements, so their distances are added before z becomes 0.
        homed = false;
        homeTail = queueMotor(b, ANS_ALL_END_STOP, now, homeMs, [this] {
            z = 0;
            homed = true;
        });
        return;
    }
    if (b >= byteOf(CMD_PRINT_AREA_01) && b <= byteOf(CMD_PRINT_AREA_XL)) {
        // Accepted areaMs after the last homing has ended; never before any homing.
        auto effect = [this, b] { printArea = b; };
        // Example with homeMs = 200 and areaMs = 100: homing received at 1000 ends at 1200. A
        // print area sent at 1010 is then chained to it and answered at 1300; one sent at 1500 is
        // answered at 1600. Without any homing there is no answer and printArea keeps its value.
        if (homeTail)
            answer(b, ANS_OK, areaMs, effect, homeTail);
        else if (homingRequested)
            answer(b, ANS_OK, now + areaMs, effect);
        return;
    }
    // A byte that matches nothing here either remains in the log and has no other effect.
    reactState(b, now);
}

void BoardSimulator::Private::receive(quint8 b)
{
    const qint64 now = nowMs();
    // Recorded before anything reacts to it, so the byte that makes the board vanish is still
    // found in the log.
    received.append(LoggedByte{b, now});
    notes.push_back(Note{Direction::Received, b, now});
    if (vanishOn == int(b)) {
        doVanish();
        return;
    }
    react(b, now);
}

void BoardSimulator::Private::runDue()
{
    const qint64 now = nowMs();
    if (noiseEveryMs > 0 && now >= noiseNextMs && master >= 0) {
        const char c = char(noiseByte);
        if (::write(master, &c, 1) == 1) {
            sent.append(LoggedByte{noiseByte, now});
            notes.push_back(Note{Direction::Sent, noiseByte, now});
        }
        noiseNextMs = now + noiseEveryMs;
    }
    for (;;) {
        auto it = std::min_element(schedule.begin(), schedule.end(),
                                   [](const Scheduled& a, const Scheduled& b) {
                                       // Steps still waiting for another one sort last.
                                       if ((a.after != 0) != (b.after != 0))
                                           return a.after == 0;
                                       return a.due != b.due ? a.due < b.due : a.seq < b.seq;
                                   });
        if (it == schedule.end() || it->after != 0 || it->due > now)
            return;
        Scheduled item = std::move(*it);
        schedule.erase(it);
        if (item.effect)
            item.effect();
        for (char c : item.bytes) {
            if (master < 0)
                break;
            if (::write(master, &c, 1) == 1) {
                const qint64 t = nowMs();
                sent.append(LoggedByte{quint8(c), t});
                notes.push_back(Note{Direction::Sent, quint8(c), t});
            }
        }
        release(item.seq, nowMs());
    }
}

// Serves stop() and doVanish() as well as a failed start. Handles become -1, which the worker's
// loop takes to mean that there is no device.
void BoardSimulator::Private::closeAll()
{
    if (master >= 0)
        ::close(master);
    if (slave >= 0)
        ::close(slave);
    master = slave = -1;
    // Remove the link only while it still points at our device.
    if (!link.isEmpty()) {
        char target[256];
        const QByteArray path = link.toLocal8Bit();
        // readlink() adds no terminating zero, so the length has to be passed on when comparing.
        const ssize_t n = ::readlink(path.constData(), target, sizeof(target) - 1);
        if (n > 0 && QString::fromLocal8Bit(target, int(n)) == slaveName)
            ::unlink(path.constData());
    }
}

// Acts like a pulled cable: device and link go, and pending steps are dropped together with their
// effects. The worker keeps running, so stop() is still needed before the simulator can be started
// again.
void BoardSimulator::Private::doVanish()
{
    closeAll();
    clearSchedule();
    vanished = true;
    vanishRequested = false;
    cv.notify_all();
}

void BoardSimulator::Private::readFromHost()
{
    // Takes up to 256 bytes. Anything beyond that keeps the device readable and is fetched in the
    // next round.
    char buf[256];
    const ssize_t n = ::read(master, buf, sizeof(buf));
    if (n <= 0)
        return;
    // One of these bytes may make the board vanish; the rest of the block then counts as never
    // received.
    for (ssize_t i = 0; i < n && !vanished; ++i)
        receive(quint8(buf[i]));
}

void BoardSimulator::Private::flushNotes(std::unique_lock<std::mutex>& lock)
{
    if (notes.empty())
        return;
    std::vector<Note> batch;
    batch.swap(notes);
    // Copied while locked, because setObserver() may replace the original during the calls below.
    Observer obs = observer;
    cv.notify_all();
    if (!obs)
        return;
    // Released so that the observer can call methods that take the lock themselves. It runs on the
    // worker, so the board neither reads nor answers until it returns.
    lock.unlock();
    for (const Note& n : batch)
        obs(n.dir, n.byte, n.ms);
    lock.lock();
}

void BoardSimulator::Private::run()
{
    std::unique_lock<std::mutex> lock(m);
    while (!stopping) {
        if (vanishRequested)
            doVanish();
        runDue();
        flushNotes(lock);
        cv.notify_all();
        if (stopping)
            break;
        qint64 waitNs = -1;
        qint64 next = -1;
        for (const Scheduled& s : schedule) {
            if (s.after == 0 && (next < 0 || s.due < next))
                next = s.due;
        }
        if (noiseEveryMs > 0 && master >= 0 && (next < 0 || noiseNextMs < next))
            next = noiseNextMs;
        if (next >= 0) {
            const auto dueAt = t0 + std::chrono::milliseconds(next);
            waitNs = std::max<qint64>(
                0,
                std::chrono::duration_cast<std::chrono::nanoseconds>(dueAt - Clock::now()).count());
        }
        pollfd fds[2] = {{wake[0], POLLIN, 0}, {master, POLLIN, 0}};
        lock.unlock();
        timespec ts{time_t(waitNs / 1000000000), long(waitNs % 1000000000)};
        ::ppoll(fds, master >= 0 ? 2 : 1, waitNs < 0 ? nullptr : &ts, nullptr);
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(wake[0], drain, sizeof(drain)) > 0) {
            }
        }
        lock.lock();
        if (master >= 0 && (fds[1].revents & POLLIN))
            readFromHost();
        else if (master >= 0 && (fds[1].revents & (POLLHUP | POLLERR)))
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // no client; wait
    }
}

BoardSimulator::BoardSimulator() : d(new Private) {}

BoardSimulator::~BoardSimulator()
{
    stop();
}

bool BoardSimulator::start(const QString& linkPath, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        d->closeAll();
        return false;
    };
    std::unique_lock<std::mutex> lock(d->m);
    if (d->running)
        return fail(QStringLiteral("already running"));
    d->link.clear();
    char name[256] = {};
    if (::openpty(&d->master, &d->slave, name, nullptr, nullptr) != 0)
        return fail(QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    termios tio;
    // Raw mode switches off echo, line editing and newline conversion, which would otherwise alter
    // the binary bytes or send them back.
    if (::tcgetattr(d->slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(d->slave, TCSANOW, &tio);
    }
    ::fcntl(d->master, F_SETFL, ::fcntl(d->master, F_GETFL) | O_NONBLOCK);
    d->slaveName = QString::fromLocal8Bit(name);
    const QByteArray linkBytes = linkPath.toLocal8Bit();
    struct stat st;
    // lstat looks at the link itself, so a leftover link whose target is gone is still found and
    // replaced. Anything other than a link is left alone and start() fails.
    if (::lstat(linkBytes.constData(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            return fail(QStringLiteral("%1 exists and is not a symbolic link").arg(linkPath));
        ::unlink(linkBytes.constData());
    }
    if (::symlink(name, linkBytes.constData()) != 0)
        return fail(QStringLiteral("symlink %1: %2")
                        .arg(linkPath, QString::fromLocal8Bit(strerror(errno))));
    // Set only once the link has been made, because closeAll() treats a path stored here as a
    // candidate for removal.
    d->link = linkPath;
    if (::pipe2(d->wake, O_NONBLOCK | O_CLOEXEC) != 0)
        return fail(QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    d->t0 = Clock::now();
    d->stopping = d->vanished = d->vanishRequested = false;
    d->running = true;
    // The new thread first waits for the lock held here, so it begins only when start() has
    // finished its set-up.
    d->worker = std::thread([p = d.get()] { p->run(); });
    return true;
}

// Does nothing when the simulator is not running. It joins the worker, so it must not be called
// from the observer, which runs on that thread.
void BoardSimulator::stop()
{
    {
        std::lock_guard<std::mutex> lock(d->m);
        if (!d->running)
            return;
        d->stopping = true;
    }
    // The lock has to be free from here until the join, since the worker needs it to see
    // `stopping` and leave its loop.
    d->wakeWorker();
    d->worker.join();
    std::lock_guard<std::mutex> lock(d->m);
    d->closeAll();
    for (int& fd : d->wake) {
        ::close(fd);
        fd = -1;
    }
    d->clearSchedule();
    d->running = false;
    d->cv.notify_all();
}

bool BoardSimulator::isRunning() const
{
    // After a vanish this is false although the worker is still there to be stopped.
    std::lock_guard<std::mutex> lock(d->m);
    return d->running && !d->vanished;
}

QString BoardSimulator::linkPath() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->link;
}

QString BoardSimulator::slavePath() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->slaveName;
}

qint64 BoardSimulator::elapsedMs() const
{
    return d->nowMs();
}
