#include "tools/boardsim/boardsimulator.h"

#include "printer/commands.h"

#include <QHash>
#include <QRegularExpression>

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

namespace {

using Clock = std::chrono::steady_clock;

quint8 byteOf(const QByteArray& constant)
{
    return quint8(constant.at(0));
}

struct NamedByte
{
    const QByteArray* value;
    const char* name;
};

#define SIM_NAMED(x)                                                                               \
    {                                                                                              \
        &x, #x                                                                                     \
    }

// Commands first, in the order used for printing names (CMD_LEDS_OFF before CMD_LEDS_FDO, which
// has the same byte).
const std::vector<NamedByte>& commandNames()
{
    static const std::vector<NamedByte> names = {
        SIM_NAMED(CMD_SEND_ACK),
        SIM_NAMED(CMD_SEND_MDL),
        SIM_NAMED(CMD_MTR_150U),
        SIM_NAMED(CMD_MTR_150S),
        SIM_NAMED(CMD_MTR_150D),
        SIM_NAMED(CMD_MTR_075U),
        SIM_NAMED(CMD_MTR_075S),
        SIM_NAMED(CMD_MTR_075D),
        SIM_NAMED(CMD_MTR_037U),
        SIM_NAMED(CMD_MTR_037S),
        SIM_NAMED(CMD_MTR_037D),
        SIM_NAMED(CMD_MTR_ALL_DOWN_L),
        SIM_NAMED(CMD_MTR_ALL_DOWN_M),
        SIM_NAMED(CMD_MTR_ALL_DOWN_S),
        SIM_NAMED(CMD_MTR_ALL_UP_L),
        SIM_NAMED(CMD_MTR_ALL_UP_M),
        SIM_NAMED(CMD_MTR_ALL_UP_S),
        SIM_NAMED(CMD_MTR_RLSE),
        SIM_NAMED(CMD_ENABLE_MOTORBOARD),
        SIM_NAMED(CMD_LEDS_001),
        SIM_NAMED(CMD_LEDS_002),
        SIM_NAMED(CMD_LEDS_003),
        SIM_NAMED(CMD_LEDS_004),
        SIM_NAMED(CMD_LEDS_OFF),
        SIM_NAMED(CMD_LEDS_FDO),
        SIM_NAMED(CMD_LEDS_END),
        SIM_NAMED(CMD_PRJ_ON),
        SIM_NAMED(CMD_PRJ_OFF),
        SIM_NAMED(CMD_PRJ_SHOW),
        SIM_NAMED(CMD_PRJ_HIDE),
        SIM_NAMED(CMD_PRJ_STOP_SERVO),
        SIM_NAMED(CMD_PRJ_RESTART_SERVO),
        SIM_NAMED(CMD_ALL_END_STOP),
        SIM_NAMED(CMD_PRINT_AREA_01),
        SIM_NAMED(CMD_PRINT_AREA_02),
        SIM_NAMED(CMD_PRINT_AREA_03),
        SIM_NAMED(CMD_PRINT_AREA_04),
        SIM_NAMED(CMD_PRINT_AREA_XL),
        SIM_NAMED(CMD_PRINT_START),
        SIM_NAMED(CMD_PRINT_PAUSE),
        SIM_NAMED(CMD_PRINT_RESUME),
        SIM_NAMED(CMD_PRINT_FINISHED),
    };
    return names;
}

const std::vector<NamedByte>& answerNames()
{
    static const std::vector<NamedByte> names = {
        SIM_NAMED(ANS_RECV_ACK),    SIM_NAMED(ANS_RECV_MDL),     SIM_NAMED(ANS_RECV_EOS),
        SIM_NAMED(ANS_RECV_LED),    SIM_NAMED(ANS_ALL_END_STOP), SIM_NAMED(ANS_OK),
        SIM_NAMED(ANS_PRINT_ABORT), SIM_NAMED(ANS_PRINT_PAUSE),
    };
    return names;
}

#undef SIM_NAMED

// A byte given as 0x.., a decimal number, or a constant name (commands and answers).
bool parseByte(const QString& text, quint8* out)
{
    const QString t = text.trimmed();
    for (const auto* table : {&commandNames(), &answerNames()}) {
        for (const NamedByte& n : *table) {
            if (t == QLatin1String(n.name)) {
                *out = byteOf(*n.value);
                return true;
            }
        }
    }
    bool ok = false;
    const uint v = t.toUInt(&ok, 0); // base 0: 0x.. hexadecimal, otherwise decimal
    if (!ok || v > 0xFF)
        return false;
    *out = quint8(v);
    return true;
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

} // namespace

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

BoardSimulator::Private::Private()
{
    moves = {{&CMD_MTR_150U, 1500}, {&CMD_MTR_150S, -1500}, {&CMD_MTR_150D, -1500},
             {&CMD_MTR_075U, 750},  {&CMD_MTR_075S, -750},  {&CMD_MTR_075D, -750},
             {&CMD_MTR_037U, 375},  {&CMD_MTR_037S, -375},  {&CMD_MTR_037D, -375}};
    jogs = {{&CMD_MTR_ALL_UP_S, 1000},     {&CMD_MTR_ALL_UP_M, 10000},
            {&CMD_MTR_ALL_UP_L, 100000},   {&CMD_MTR_ALL_DOWN_S, -1000},
            {&CMD_MTR_ALL_DOWN_M, -10000}, {&CMD_MTR_ALL_DOWN_L, -100000}};
}

void BoardSimulator::Private::wakeWorker() const
{
    if (wake[1] >= 0) {
        const char c = 1;
        ssize_t n = ::write(wake[1], &c, 1);
        (void)n; // a full pipe already means "wake up"
    }
}

quint64 BoardSimulator::Private::answer(quint8 cmd, const QByteArray& bytes, qint64 due,
                                        std::function<void()> effect, quint64 after)
{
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
            due += f.ms;
            break;
        }
        if (f.times > 0 && --f.times == 0)
            faults.erase(it);
    }
    const quint64 first = seq++;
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
        const qint64 end = nowMs();
        motions.append(Motion{std::max(now, motorFreeMs), end});
        motorFreeMs = end;
        if (inner)
            inner();
    };
    motorTail = motorTail ? answer(cmd, bytes, ms, std::move(effect), motorTail)
                          : answer(cmd, bytes, now + ms, std::move(effect));
    return motorTail;
}

void BoardSimulator::Private::clearSchedule()
{
    schedule.clear();
    motorTail = homeTail = 0;
}

// Step `done` has run at `at`: the steps that follow it get their time, and the motor and homing
// queues forget it.
void BoardSimulator::Private::release(quint64 done, qint64 at)
{
    for (Scheduled& s : schedule) {
        if (s.after == done) {
            s.after = 0;
            s.due += at;
        }
    }
    if (motorTail == done)
        motorTail = 0;
    if (homeTail == done)
        homeTail = 0;
}

// Printing and projector state; true when b was one of these commands.
bool BoardSimulator::Private::reactState(quint8 b, qint64 now)
{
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
            motorReleased = false;
            const qint32 dz = mv.dz;
            queueMotor(b, ANS_RECV_EOS, now, moveMs, [this, dz] { z += dz; });
            return;
        }
    }
    for (const Movement& mv : jogs) {
        if (b == byteOf(*mv.command)) {
            z += mv.dz;
            motorReleased = false;
            return;
        }
    }
    if (b == byteOf(CMD_ALL_END_STOP)) {
        homingRequested = true;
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
        if (homeTail)
            answer(b, ANS_OK, areaMs, effect, homeTail);
        else if (homingRequested)
            answer(b, ANS_OK, now + areaMs, effect);
        return;
    }
    reactState(b, now);
}

void BoardSimulator::Private::receive(quint8 b)
{
    const qint64 now = nowMs();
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
        const ssize_t n = ::readlink(path.constData(), target, sizeof(target) - 1);
        if (n > 0 && QString::fromLocal8Bit(target, int(n)) == slaveName)
            ::unlink(path.constData());
    }
}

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
    char buf[256];
    const ssize_t n = ::read(master, buf, sizeof(buf));
    if (n <= 0)
        return;
    for (ssize_t i = 0; i < n && !vanished; ++i)
        receive(quint8(buf[i]));
}

void BoardSimulator::Private::flushNotes(std::unique_lock<std::mutex>& lock)
{
    if (notes.empty())
        return;
    std::vector<Note> batch;
    batch.swap(notes);
    Observer obs = observer;
    cv.notify_all();
    if (!obs)
        return;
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
    if (::tcgetattr(d->slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(d->slave, TCSANOW, &tio);
    }
    ::fcntl(d->master, F_SETFL, ::fcntl(d->master, F_GETFL) | O_NONBLOCK);
    d->slaveName = QString::fromLocal8Bit(name);
    const QByteArray linkBytes = linkPath.toLocal8Bit();
    struct stat st;
    if (::lstat(linkBytes.constData(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            return fail(QStringLiteral("%1 exists and is not a symbolic link").arg(linkPath));
        ::unlink(linkBytes.constData());
    }
    if (::symlink(name, linkBytes.constData()) != 0)
        return fail(QStringLiteral("symlink %1: %2")
                        .arg(linkPath, QString::fromLocal8Bit(strerror(errno))));
    d->link = linkPath;
    if (::pipe2(d->wake, O_NONBLOCK | O_CLOEXEC) != 0)
        return fail(QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    d->t0 = Clock::now();
    d->stopping = d->vanished = d->vanishRequested = false;
    d->running = true;
    d->worker = std::thread([p = d.get()] { p->run(); });
    return true;
}

void BoardSimulator::stop()
{
    {
        std::lock_guard<std::mutex> lock(d->m);
        if (!d->running)
            return;
        d->stopping = true;
    }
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

bool BoardSimulator::applyFault(const QString& spec, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("bad fault \"%1\": %2").arg(spec, why);
        return false;
    };
    const QString kind = spec.section(QLatin1Char(':'), 0, 0).trimmed();
    const QString arg = spec.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("silent")) {
        setSilent(true);
        return true;
    }
    if (kind == QLatin1String("noise")) {
        quint8 byte = 0;
        bool ok = false;
        const int every = arg.section(QLatin1Char('/'), 1).toInt(&ok);
        if (!parseByte(arg.section(QLatin1Char('/'), 0, 0), &byte) || !ok || every < 1)
            return fail(QStringLiteral("expected BYTE/MS"));
        setNoise(byte, every);
        return true;
    }
    quint8 cmd = 0;
    const int sep = arg.indexOf(QRegularExpression(QStringLiteral("[=+]")));
    if (!parseByte(sep < 0 ? arg : arg.left(sep), &cmd))
        return fail(QStringLiteral("unknown command"));
    const QString value = sep < 0 ? QString() : arg.mid(sep + 1);
    if (kind == QLatin1String("noanswer") && sep < 0) {
        setNoAnswerTo(cmd);
    } else if (kind == QLatin1String("vanish") && sep < 0) {
        setVanishOn(cmd);
    } else if (kind == QLatin1String("wrong") && arg.at(sep) == QLatin1Char('=')) {
        quint8 wrong = 0;
        if (!parseByte(value, &wrong))
            return fail(QStringLiteral("bad byte"));
        setWrongAnswer(cmd, wrong);
    } else if (kind == QLatin1String("split") && arg.at(sep) == QLatin1Char('=')) {
        const QString hex = value.section(QLatin1Char('/'), 0, 0).trimmed();
        bool ok = false;
        const int gap = value.section(QLatin1Char('/'), 1).toInt(&ok);
        const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
        if (!ok || bytes.isEmpty() || bytes.size() * 2 != hex.size())
            return fail(QStringLiteral("expected HEXBYTES/GAPMS"));
        setSplitAnswer(cmd, bytes, gap);
    } else if (kind == QLatin1String("late") && arg.at(sep) == QLatin1Char('+')) {
        bool ok = false;
        const int ms = value.toInt(&ok);
        if (!ok)
            return fail(QStringLiteral("bad delay"));
        setLateAnswer(cmd, ms);
    } else {
        return fail(QStringLiteral("unknown fault"));
    }
    return true;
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

QString BoardSimulator::byteName(Direction direction, quint8 byte)
{
    const auto& table = direction == Direction::Received ? commandNames() : answerNames();
    for (const NamedByte& n : table) {
        if (byteOf(*n.value) == byte)
            return QLatin1String(n.name);
    }
    return QStringLiteral("?");
}
