// The serial transaction thread's ends: a board that vanishes mid-exchange, and the owner being
// destroyed while an exchange is in progress. Real QSerialPort on the board simulator.

#include "printer/commands.h"
#include "printer/printer.h"
#include "printer/serialportmasterthread.h"
#include "tests/printer/serialoutcomes.h"
#include "tools/boardsim/boardsimulator.h"

#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

namespace {

// This process's address space in bytes (VmSize), 0 when unknown.
rlim_t addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
    return 0;
}

// While it lives, the soft address-space limit leaves room for small allocations only, so a
// thread with a large stack cannot be made.
struct AddressSpaceCap
{
    rlimit before{};
    bool set = false;
    AddressSpaceCap()
    {
        const rlim_t used = addressSpaceInUse();
        if (used == 0 || getrlimit(RLIMIT_AS, &before) != 0)
            return;
        rlimit capped = before;
        capped.rlim_cur = used + (rlim_t(256) << 20);
        set = setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~AddressSpaceCap()
    {
        if (set)
            setrlimit(RLIMIT_AS, &before);
    }
};

// The simulated board at `link` and a worker whose outcomes are recorded (the worker ends
// before the board).
struct Board
{
    explicit Board(const QString& at) : link(at) { started = sim.start(link); }
    QString link;
    BoardSimulator sim;
    SerialPortMasterThread thread;
    SerialOutcomes outcomes{&thread};
    bool started = false;
};

} // namespace

class TstSerialPortLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void vanishedBoardIsReopened();
    void destructionWaitsForTheExchange();
    void destructionDuringSettleDoesNotWrite();
    void chattyPortMakesExchangesFail();
    void workerThatCannotStartFailsTheExchange();

private:
    QTemporaryDir dir;
};

void TstSerialPortLifecycle::initTestCase()
{
    QVERIFY(dir.isValid());
}

void TstSerialPortLifecycle::vanishedBoardIsReopened()
{
    const QString link = dir.filePath(QStringLiteral("vanishing"));
    BoardSimulator sim;
    QVERIFY(sim.start(link));
    SerialPortMasterThread thread;
    SerialOutcomes outcomes(&thread);
    thread.transaction(link, 450, CMD_SEND_ACK, QString());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.responses, QList<QByteArray>{ANS_RECV_ACK}, 3000);

    // Unplugged while the worker waits for the answer: the exchange ends without an answer.
    sim.setNoAnswerTo(quint8(CMD_SEND_MDL.at(0)));
    outcomes.clear();
    thread.transaction(link, 2000, CMD_SEND_MDL, QString());
    QVERIFY(sim.waitForReceived(2, 1000));
    sim.vanish();
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.timeouts, 1, 3000);

    // The lost port is opened again on the next exchange, which fails while the device is gone.
    thread.transaction(link, 450, CMD_SEND_ACK, QString());
    QTRY_COMPARE(outcomes.errors.size(), 1);
    QVERIFY(outcomes.errors.first().startsWith("Can't open " + link.toLocal8Bit()));
    QVERIFY(outcomes.responses.isEmpty());
}

void TstSerialPortLifecycle::destructionWaitsForTheExchange()
{
    const QString link = dir.filePath(QStringLiteral("late"));
    BoardSimulator sim;
    QVERIFY(sim.start(link));
    sim.setLateAnswer(quint8(CMD_SEND_ACK.at(0)), 200);
    auto* thread = new SerialPortMasterThread;
    SerialOutcomes outcomes(thread);
    // The long waitTimeout keeps "waited for the answer" (about 200 ms) far from "waited the
    // whole time-out", even on a loaded machine.
    thread->transaction(link, 3000, CMD_SEND_ACK, QString());
    QVERIFY(sim.waitForReceived(1, 5000));
    QElapsedTimer clock;
    clock.start();
    delete thread;
    // The late answer came 200 ms after the byte, and was collected before the thread ended.
    QVERIFY2(clock.elapsed() >= 150, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE(outcomes.responses, QList<QByteArray>{ANS_RECV_ACK});
}

void TstSerialPortLifecycle::destructionDuringSettleDoesNotWrite()
{
    const QString link = dir.filePath(QStringLiteral("settling"));
    BoardSimulator sim;
    QVERIFY(sim.start(link));
    auto* thread = new SerialPortMasterThread;
    thread->transaction(link, 450, CMD_SEND_ACK, QString());
    QTest::qWait(100); // opened, waiting for the board to settle
    QElapsedTimer clock;
    clock.start();
    delete thread;
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(!sim.waitForReceived(1, 100));
}

// A port that sends a byte every 2 ms, for 8 s: every exchange ends within its bound (the
// write and first-byte wait, then a bounded collection) with a wrong answer, and the owner can
// be destroyed while one is in progress.
void TstSerialPortLifecycle::chattyPortMakesExchangesFail()
{
    const QString link = dir.filePath(QStringLiteral("chatty"));
    BoardSimulator sim;
    QVERIFY(sim.start(link));
    const int chatterMs = 8000;
    for (int ms = 0; ms < chatterMs; ms += 2)
        sim.sendBytes(QByteArray(1, '\x55'), ms);
    auto* thread = new SerialPortMasterThread;
    {
        Printer printer(thread, link);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!printer.openConnection());
        // The open's settle time and one exchange of at most a time-out until the first byte and
        // a time-out of collection; room for a loaded machine, far below the 8 s of chatter.
        const qint64 bound = SerialPortMasterThread::SETTLE_MS + 2 * Printer::DEFAULT_TIMEOUT_MS;
        QVERIFY2(clock.elapsed() < bound + 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!printer.isReady());
        QCOMPARE(sim.receivedBytes(), CMD_SEND_ACK);
    }
    // Destroyed in the middle of a long exchange with the port still chattering.
    const int before = sim.receivedLog().size();
    thread->transaction(link, Printer::MOVEMENT_TIMEOUT_MS, CMD_SEND_MDL, QString());
    QVERIFY(sim.waitForReceived(before + 1, 5000));
    QElapsedTimer clock;
    clock.start();
    delete thread;
    QVERIFY2(clock.elapsed() < Printer::MOVEMENT_TIMEOUT_MS,
             qPrintable(QString::number(clock.elapsed())));
    QVERIFY(sim.elapsedMs() < chatterMs); // it was still sending
}

// The worker thread cannot be made (no memory for its stack): the exchange ends with an error
// instead of never, the waiting sender gets its failure, and the next exchange starts a worker
// again.
void TstSerialPortLifecycle::workerThatCannotStartFailsTheExchange()
{
    Board board(dir.filePath(QStringLiteral("nothread")));
    QVERIFY(board.started);
    board.thread.setStackSize(0xFFF00000u); // about 4 GB, far beyond the cap
    {
        AddressSpaceCap cap;
        if (!cap.set)
            QSKIP("cannot lower this process's address-space limit");
        board.thread.transaction(board.link, 450, CMD_SEND_ACK, QString());
        QTRY_COMPARE_WITH_TIMEOUT(board.outcomes.errors.size(), 1, 3000);
        const QByteArray error = board.outcomes.errors.first();
        QVERIFY2(error.startsWith("Can't start the serial thread"), error.constData());
        QString failure;
        Printer printer(&board.thread, board.link);
        QVERIFY(
            !printer.sendData(CMD_SEND_ACK, true, ANS_RECV_ACK, QString(), false, 450, &failure));
        QVERIFY2(failure.contains("Can't start the serial thread"), qPrintable(failure));
    }
    QCOMPARE(board.sim.receivedBytes(), QByteArray());
    board.thread.setStackSize(0);
    board.outcomes.clear();
    board.thread.transaction(board.link, 450, CMD_SEND_ACK, QString());
    QTRY_COMPARE_WITH_TIMEOUT(board.outcomes.responses, QList<QByteArray>{ANS_RECV_ACK}, 5000);
}

QTEST_GUILESS_MAIN(TstSerialPortLifecycle)
#include "tst_serialportlifecycle.moc"
