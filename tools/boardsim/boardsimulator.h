#pragma once
// BoardSimulator: a stand-in for the Trellion controller board on a pseudo-terminal.
//
// start() opens a pty, puts it in raw mode, keeps its slave end open (so reading never fails
// between two clients) and links the slave device at a path of the caller's choosing; the host
// program opens that path with QSerialPort like a real board. A worker thread reads every byte the
// host writes, records it with its time, updates the board's state and sends the answers:
//
//   CMD_SEND_ACK -> ANS_RECV_ACK, CMD_SEND_MDL -> ANS_RECV_MDL (after answerDelayMs)
//   CMD_ENABLE_MOTORBOARD, CMD_PRINT_START, CMD_PRINT_RESUME, CMD_PRINT_FINISHED -> ANS_OK
//   CMD_MTR_150/075/037 U, S, D -> ANS_RECV_EOS when the movement ends (moveMs each; movements
//       queue one after the other); U adds the step to Z, S and D subtract it (D also makes the
//       up/down movement, which ends at the same place)
//   CMD_ALL_END_STOP -> ANS_ALL_END_STOP after homeMs; Z becomes 0 (the end stop is the origin)
//   CMD_PRINT_AREA_* -> ANS_OK areaMs after homing has ended; never answered before any homing
//   jogs (Z +-1000 small, +-10000 medium, +-100000 large), LEDs, projector, servo, motor release:
//       no answer
//
// Times are milliseconds since start(); Z is in tenths of a micrometre, up positive. What follows
// something else (the next queued movement, the area acceptance after homing, the bytes of a split
// answer) is timed from when that actually went out, so the host never sees two of them closer
// than their nominal distance, even when the simulator thread is woken late on a loaded machine.
// Every method is thread-safe. The observer, if set, is called from the simulator's own thread.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class BoardSimulator
{
public:
    struct LoggedByte
    {
        quint8 byte = 0;
        qint64 ms = 0; // since start()
    };
    // One movement of the carriage (a step or a homing), from when it began to when it ended.
    struct Motion
    {
        qint64 startMs = 0; // since start()
        qint64 endMs = 0;
    };
    enum class Direction
    {
        Received,
        Sent
    };
    // Called from the simulator thread for every byte received from or sent to the host.
    using Observer = std::function<void(Direction, quint8 byte, qint64 ms)>;

    BoardSimulator();
    ~BoardSimulator(); // stop()
    BoardSimulator(const BoardSimulator&) = delete;
    BoardSimulator& operator=(const BoardSimulator&) = delete;

    // Opens the pty and links its slave at linkPath (an existing symlink there is replaced, any
    // other existing file is an error). False with a reason in *error on failure.
    bool start(const QString& linkPath, QString* error = nullptr);
    // Stops the thread, closes the pty and removes the link. Safe to call twice.
    void stop();
    bool isRunning() const;
    QString linkPath() const;
    QString slavePath() const; // /dev/pts/N
    qint64 elapsedMs() const;  // ms since start()

    // Timings (ms); may be changed at any time, they apply to commands received afterwards.
    void setAnswerDelayMs(int ms); // handshake and ANS_OK answers, default 0
    void setMoveMs(int ms);        // one movement step, default 50
    void setHomeMs(int ms);        // CMD_ALL_END_STOP until ANS_ALL_END_STOP, default 200
    void setAreaMs(int ms);        // CMD_PRINT_AREA_* until ANS_OK (after homing), default 100

    // Faults. A per-command fault replaces the previous fault of that command and applies to the
    // next `times` answers to it (-1: until cleared). The board's state changes as usual.
    void setSilent(bool silent);                        // never answer anything
    void setNoAnswerTo(quint8 command, int times = -1); // swallow the answer
    void setWrongAnswer(quint8 command, quint8 wrong, int times = -1);
    // Answer `bytes` instead, one byte every gapMs ms (the first at the usual time).
    void setSplitAnswer(quint8 command, const QByteArray& bytes, int gapMs, int times = -1);
    // The answer (and, for a movement, the movement itself) extraDelayMs later: with a movement's
    // time-out exceeded, a step longer than the host waits for.
    void setLateAnswer(quint8 command, int extraDelayMs, int times = -1);
    // A noisy line: `byte` sent to the host every everyMs ms, outside any answer (0: quiet).
    void setNoise(quint8 byte, int everyMs);
    void setVanishOn(quint8 command); // vanish when this command arrives
    void clearFaults();               // also ends silence, noise and setVanishOn
    // Parses one fault in the program's --fault syntax and applies it:
    //   silent | noanswer:CMD | wrong:CMD=BYTE | split:CMD=HEXBYTES/GAPMS | late:CMD+MS |
    //   vanish:CMD | noise:BYTE/MS
    // CMD and BYTE are 0x.. values or constant names (CMD_SEND_MDL); HEXBYTES like 0d42.
    bool applyFault(const QString& spec, QString* error = nullptr);

    // The device vanishes now: the pty is closed and the link removed, as when a USB board is
    // unplugged. Answers still scheduled are dropped. Returns once it has happened.
    void vanish();
    bool hasVanished() const;
    // The board's state as at power-on (Z 0, not homed, no print area, LEDs off, motor board not
    // enabled, not printing), as when a board that lost its power comes back: call it between
    // stop() and start() on the same link for a board that restarted. Logs and faults stay.
    void powerOn();

    // Writes bytes to the host after delayMs, outside any exchange (unsolicited answers).
    void sendBytes(const QByteArray& bytes, int delayMs = 0);

    // State.
    qint32 zPosition() const; // tenths of a micrometre, up positive, 0 at start and when homed
    void setZPosition(qint32 z);
    int ledLevel() const;        // 0 = off, 1..4
    bool projectorOn() const;    // CMD_PRJ_ON / CMD_PRJ_OFF, initially true
    bool projectorShown() const; // CMD_PRJ_SHOW / CMD_PRJ_HIDE, initially false
    bool servoStopped() const;   // CMD_PRJ_STOP_SERVO / CMD_PRJ_RESTART_SERVO
    bool motorEnabled() const;   // CMD_ENABLE_MOTORBOARD received
    bool motorReleased() const;  // CMD_MTR_RLSE received and no movement since
    bool homed() const;          // the last homing has ended
    bool printing() const;       // CMD_PRINT_START or _RESUME received, _FINISHED not since
    quint8 printArea() const;    // byte of the last CMD_PRINT_AREA_*, 0 if none
    bool carriageMoving() const; // a movement or homing has begun and not yet ended

    // Logs: every byte received from and sent to the host, in order, with its time.
    QVector<LoggedByte> receivedLog() const;
    QByteArray receivedBytes() const;
    QVector<LoggedByte> sentLog() const;
    QByteArray sentBytes() const;
    // Every movement that has ended, in order (steps and homings; jogs are instant).
    QVector<Motion> motionLog() const;
    void clearLogs(); // all three logs
    // Blocks until at least `count` bytes have been received in total (see receivedBytes()).
    bool waitForReceived(int count, int timeoutMs) const;
    // Blocks until nothing is scheduled any more (movements ended, answers sent).
    bool waitForIdle(int timeoutMs) const;

    void setObserver(Observer observer);

    // Name of a byte for printing: the command names for received bytes, the answer names for sent
    // ones ("?" when unknown).
    static QString byteName(Direction direction, quint8 byte);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
