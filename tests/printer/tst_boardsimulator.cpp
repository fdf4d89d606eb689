// The board simulator itself, through a plain QSerialPort on its pty (no settle time): answers,
// timings, the Z position, the LED level and the fault syntax that tests and the program rely on.
// Timings are read from the simulator's own logs, never from how fast this process got the bytes,
// so a loaded machine changes nothing but the run time.

#include "printer/commands.h"
#include "tools/boardsim/boardsimulator.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

class TstBoardSimulator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void answers_data();
    void answers();
    void movementsQueueAndMoveZ();
    void printAreaAnsweredOnlyOnceHomed();
    void lateWakeKeepsTheDistances_data();
    void lateWakeKeepsTheDistances();
    void stateCommands();
    void faults_data();
    void faults();
    void faultSyntaxErrors();
    void existingFileIsNotReplaced();

private:
    // Writes cmd, waits until the board has taken all of it and has sent everything it has
    // scheduled (answers, split bytes, late answers), and returns the bytes that reached the port.
    QByteArray ask(const QByteArray& cmd);
    // Reads until every byte the board has sent has arrived.
    QByteArray drain();

    QTemporaryDir dir;
    BoardSimulator sim;
    QSerialPort port;
    int taken = 0; // bytes of sim.sentLog() already read from the port
};

void TstBoardSimulator::initTestCase()
{
    QVERIFY(dir.isValid());
    QString why;
    QVERIFY2(sim.start(dir.filePath(QStringLiteral("board")), &why), qPrintable(why));
    QVERIFY(QFileInfo(sim.linkPath()).isSymLink());
    QCOMPARE(QFileInfo(sim.linkPath()).symLinkTarget(), sim.slavePath());
    port.setPortName(sim.linkPath());
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    sim.setMoveMs(20);
    sim.setHomeMs(50);
    sim.setAreaMs(20);
}

void TstBoardSimulator::cleanupTestCase()
{
    port.close();
    const QString link = sim.linkPath();
    sim.stop();
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
}

void TstBoardSimulator::init()
{
    QVERIFY(sim.waitForIdle(5000));
    drain(); // what an earlier function left unread
    sim.clearFaults();
    sim.clearLogs();
    taken = 0;
}

QByteArray TstBoardSimulator::drain()
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        got += port.readAll();
        if (taken + got.size() >= sim.sentLog().size() || clock.elapsed() > 5000)
            break;
        port.waitForReadyRead(100);
    }
    taken += got.size();
    return got;
}

QByteArray TstBoardSimulator::ask(const QByteArray& cmd)
{
    const int received = sim.receivedLog().size() + cmd.size();
    port.write(cmd);
    port.waitForBytesWritten(5000);
    if (!sim.waitForReceived(received, 5000) || !sim.waitForIdle(5000))
        return QByteArrayLiteral("(the board did not take the bytes or never became idle)");
    return drain();
}

void TstBoardSimulator::answers_data()
{
    QTest::addColumn<QByteArray>("cmd");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("ack") << CMD_SEND_ACK << ANS_RECV_ACK;
    QTest::newRow("model") << CMD_SEND_MDL << ANS_RECV_MDL;
    QTest::newRow("enable") << CMD_ENABLE_MOTORBOARD << ANS_OK;
    QTest::newRow("start") << CMD_PRINT_START << ANS_OK;
    QTest::newRow("resume") << CMD_PRINT_RESUME << ANS_OK;
    QTest::newRow("finished") << CMD_PRINT_FINISHED << ANS_OK;
    QTest::newRow("step") << CMD_MTR_075S << ANS_RECV_EOS;
    QTest::newRow("home") << CMD_ALL_END_STOP << ANS_ALL_END_STOP;
    QTest::newRow("jog") << CMD_MTR_ALL_UP_M << QByteArray();
    QTest::newRow("led") << CMD_LEDS_002 << QByteArray();
    QTest::newRow("projector") << CMD_PRJ_SHOW << QByteArray();
    QTest::newRow("servo") << CMD_PRJ_STOP_SERVO << QByteArray();
    QTest::newRow("release") << CMD_MTR_RLSE << QByteArray();
}

void TstBoardSimulator::answers()
{
    QFETCH(QByteArray, cmd);
    QFETCH(QByteArray, answer);
    QCOMPARE(ask(cmd), answer);
    QCOMPARE(sim.receivedBytes(), cmd);
    QCOMPARE(sim.sentBytes(), answer);
}

void TstBoardSimulator::movementsQueueAndMoveZ()
{
    sim.setZPosition(0);
    // Three steps handed over at once run one after the other, 20 ms each: each end is reported
    // at least 20 ms after the one before.
    QCOMPARE(ask(CMD_MTR_150U + CMD_MTR_037S + CMD_MTR_150D),
             ANS_RECV_EOS + ANS_RECV_EOS + ANS_RECV_EOS);
    QCOMPARE(sim.zPosition(), 1500 - 375 - 1500);
    const auto sent = sim.sentLog();
    QCOMPARE(sent.size(), 3);
    const qint64 start = sim.receivedLog().first().ms;
    QVERIFY2(sent.at(0).ms - start >= 20, qPrintable(QString::number(sent.at(0).ms - start)));
    for (int i = 1; i < 3; ++i)
        QVERIFY2(sent.at(i).ms - sent.at(i - 1).ms >= 20,
                 qPrintable(QString::number(sent.at(i).ms - sent.at(i - 1).ms)));
    QCOMPARE(sim.sentBytes(), ANS_RECV_EOS + ANS_RECV_EOS + ANS_RECV_EOS);
    // The motion log: each movement from its start (the byte, or the end of the one before) to
    // its end, which the end-of-step answer follows; none moves afterwards.
    const auto motions = sim.motionLog();
    QCOMPARE(motions.size(), 3);
    QVERIFY(motions.at(0).startMs >= start);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(motions.at(i).endMs - motions.at(i).startMs >= 20);
        QVERIFY(motions.at(i).endMs <= sent.at(i).ms);
        if (i > 0)
            QCOMPARE(motions.at(i).startMs, motions.at(i - 1).endMs);
    }
    QVERIFY(!sim.carriageMoving());
    // Jogs move at once, without an answer: small 100 um, medium 1 mm.
    QCOMPARE(ask(CMD_MTR_ALL_DOWN_S + CMD_MTR_ALL_UP_M), QByteArray());
    QCOMPARE(sim.zPosition(), -375 - 1000 + 10000);
    QCOMPARE(sim.motionLog().size(), 3);
}

void TstBoardSimulator::printAreaAnsweredOnlyOnceHomed()
{
    BoardSimulator fresh;
    QVERIFY(fresh.start(dir.filePath(QStringLiteral("fresh"))));
    QSerialPort p(fresh.linkPath());
    QVERIFY(p.open(QIODevice::ReadWrite));
    p.write(CMD_PRINT_AREA_02);
    QVERIFY(p.waitForBytesWritten(5000));
    QVERIFY(fresh.waitForReceived(1, 5000));
    QVERIFY(fresh.waitForIdle(100));
    QVERIFY(fresh.sentBytes().isEmpty()); // never homed: no acceptance
    fresh.setHomeMs(80);
    fresh.setAreaMs(30);
    p.write(CMD_ALL_END_STOP + CMD_PRINT_AREA_03);
    QVERIFY(p.waitForBytesWritten(5000));
    QVERIFY(fresh.waitForReceived(3, 5000));
    QVERIFY(fresh.waitForIdle(5000));
    QCOMPARE(fresh.sentBytes(), ANS_ALL_END_STOP + ANS_OK);
    // The acceptance comes the area time after the end-stop answer the host saw.
    const auto sent = fresh.sentLog();
    QVERIFY2(sent.at(0).ms - fresh.receivedLog().at(1).ms >= 80,
             qPrintable(QString::number(sent.at(0).ms - fresh.receivedLog().at(1).ms)));
    QVERIFY2(sent.at(1).ms - sent.at(0).ms >= 30,
             qPrintable(QString::number(sent.at(1).ms - sent.at(0).ms)));
    QVERIFY(fresh.homed());
    QCOMPARE(fresh.zPosition(), 0);
    QCOMPARE(fresh.printArea(), quint8(CMD_PRINT_AREA_03.at(0)));
}

void TstBoardSimulator::lateWakeKeepsTheDistances_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("cmd");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("gapMs"); // at least, between consecutive answer bytes
    QTest::newRow("split answer") << "split:CMD_SEND_MDL=0d0d0d/30" << CMD_SEND_MDL
                                  << QByteArray("\x0d\x0d\x0d") << 30;
    QTest::newRow("queued movements") << QString() << CMD_MTR_075U + CMD_MTR_075S + CMD_MTR_037U
                                      << ANS_RECV_EOS + ANS_RECV_EOS + ANS_RECV_EOS << 20;
    QTest::newRow("area after homing")
        << QString() << CMD_ALL_END_STOP + CMD_PRINT_AREA_01 << ANS_ALL_END_STOP + ANS_OK << 30;
}

// The simulator thread is held up (as on a loaded machine) before the first answer byte is due:
// what comes after it still keeps its distance instead of going out in the same instant.
void TstBoardSimulator::lateWakeKeepsTheDistances()
{
    QFETCH(QString, fault);
    QFETCH(QByteArray, cmd);
    QFETCH(QByteArray, answer);
    QFETCH(int, gapMs);
    BoardSimulator held;
    QVERIFY(held.start(dir.filePath(QStringLiteral("held"))));
    held.setAnswerDelayMs(5);
    held.setMoveMs(20);
    held.setHomeMs(5);
    held.setAreaMs(30);
    if (!fault.isEmpty())
        QVERIFY(held.applyFault(fault));
    std::atomic<bool> once{false};
    held.setObserver([&once](BoardSimulator::Direction d, quint8, qint64) {
        if (d == BoardSimulator::Direction::Received && !once.exchange(true))
            QThread::msleep(100);
    });
    QSerialPort p(held.linkPath());
    QVERIFY(p.open(QIODevice::ReadWrite));
    p.write(cmd);
    QVERIFY(p.waitForBytesWritten(5000));
    QVERIFY(held.waitForReceived(cmd.size(), 5000));
    QVERIFY(held.waitForIdle(5000));
    QCOMPARE(held.sentBytes(), answer);
    const auto sent = held.sentLog();
    QVERIFY(sent.first().ms - held.receivedLog().first().ms >= 100); // it was held up
    for (int i = 1; i < sent.size(); ++i)
        QVERIFY2(sent.at(i).ms - sent.at(i - 1).ms >= gapMs,
                 qPrintable(QString::number(sent.at(i).ms - sent.at(i - 1).ms)));
}

void TstBoardSimulator::stateCommands()
{
    QCOMPARE(ask(CMD_LEDS_003), QByteArray());
    QCOMPARE(sim.ledLevel(), 3);
    QCOMPARE(ask(CMD_LEDS_OFF + CMD_PRJ_HIDE + CMD_PRJ_OFF + CMD_PRJ_RESTART_SERVO + CMD_MTR_RLSE),
             QByteArray());
    QCOMPARE(sim.ledLevel(), 0);
    QVERIFY(!sim.projectorShown());
    QVERIFY(!sim.projectorOn());
    QVERIFY(!sim.servoStopped());
    QVERIFY(sim.motorReleased());
    QCOMPARE(ask(CMD_PRINT_START), ANS_OK);
    QVERIFY(sim.printing());
    QCOMPARE(ask(CMD_PRINT_FINISHED), ANS_OK);
    QVERIFY(!sim.printing());
}

void TstBoardSimulator::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("answer"); // every byte the host gets for CMD_SEND_MDL
    QTest::addColumn<int>("delayMs");       // at least, from the command to the first byte
    QTest::addColumn<int>("gapMs");         // at least, between answer bytes
    QTest::newRow("silent") << "silent" << QByteArray() << 0 << 0;
    QTest::newRow("noanswer") << "noanswer:CMD_SEND_MDL" << QByteArray() << 0 << 0;
    QTest::newRow("other command") << "noanswer:0x0A" << ANS_RECV_MDL << 0 << 0;
    QTest::newRow("wrong") << "wrong:0x0C=0x42" << QByteArray("\x42") << 0 << 0;
    QTest::newRow("split") << "split:0x0c=0d0d0d/30" << QByteArray("\x0d\x0d\x0d") << 0 << 30;
    QTest::newRow("late") << "late:CMD_SEND_MDL+150" << ANS_RECV_MDL << 150 << 0;
}

void TstBoardSimulator::faults()
{
    QFETCH(QString, fault);
    QFETCH(QByteArray, answer);
    QFETCH(int, delayMs);
    QFETCH(int, gapMs);
    QString why;
    QVERIFY2(sim.applyFault(fault, &why), qPrintable(why));
    QCOMPARE(ask(CMD_SEND_MDL), answer);
    QCOMPARE(sim.receivedBytes(), CMD_SEND_MDL);
    QCOMPARE(sim.sentBytes(), answer);
    const auto sent = sim.sentLog();
    if (sent.isEmpty())
        return;
    const qint64 delay = sent.first().ms - sim.receivedLog().first().ms;
    QVERIFY2(delay >= delayMs, qPrintable(QString::number(delay)));
    for (int i = 1; i < sent.size(); ++i)
        QVERIFY2(sent.at(i).ms - sent.at(i - 1).ms >= gapMs,
                 qPrintable(QString::number(sent.at(i).ms - sent.at(i - 1).ms)));
}

void TstBoardSimulator::faultSyntaxErrors()
{
    QString why;
    for (const char* bad : {"loud", "noanswer:CMD_NOTHING", "wrong:0x0C", "split:0x0C=0d/x",
                            "late:0x0C+soon", "wrong:0x0C=0x1FF"}) {
        QVERIFY2(!sim.applyFault(QString::fromLatin1(bad), &why), bad);
        QVERIFY(why.contains(QLatin1String(bad)));
    }
    QCOMPARE(BoardSimulator::byteName(BoardSimulator::Direction::Received, 0x42),
             QStringLiteral("CMD_LEDS_OFF"));
    QCOMPARE(BoardSimulator::byteName(BoardSimulator::Direction::Sent, 0xEE),
             QStringLiteral("ANS_ALL_END_STOP"));
    QCOMPARE(BoardSimulator::byteName(BoardSimulator::Direction::Received, 0x99),
             QStringLiteral("?"));
}

void TstBoardSimulator::existingFileIsNotReplaced()
{
    const QString path = dir.filePath(QStringLiteral("plain-file"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    BoardSimulator other;
    QString why;
    QVERIFY(!other.start(path, &why));
    QVERIFY(why.contains(path));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep"));
}

QTEST_GUILESS_MAIN(TstBoardSimulator)
#include "tst_boardsimulator.moc"
