// The board simulator itself, through a plain QSerialPort on its pty (no settle time): answers,
// timings, the Z position, the LED level and the fault syntax that tests and the program rely on.

#include "printer/commands.h"
#include "tools/boardsim/boardsimulator.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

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
    void stateCommands();
    void faults_data();
    void faults();
    void faultSyntaxErrors();
    void existingFileIsNotReplaced();

private:
    // Writes one byte and returns what arrives within waitMs.
    QByteArray ask(const QByteArray& cmd, int waitMs = 100);

    QTemporaryDir dir;
    BoardSimulator sim;
    QSerialPort port;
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
    QVERIFY(sim.waitForIdle(2000));
    port.readAll();
    sim.clearFaults();
    sim.clearLogs();
}

QByteArray TstBoardSimulator::ask(const QByteArray& cmd, int waitMs)
{
    port.write(cmd);
    port.waitForBytesWritten(100);
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs) {
        if (port.waitForReadyRead(int(waitMs - clock.elapsed())))
            got += port.readAll();
    }
    return got + port.readAll();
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
    // Three steps handed over at once run one after the other, 20 ms each.
    port.write(CMD_MTR_150U + CMD_MTR_037S + CMD_MTR_150D);
    QVERIFY(port.waitForBytesWritten(100));
    QVERIFY(sim.waitForReceived(3, 500));
    QVERIFY(sim.waitForIdle(1000));
    QCOMPARE(sim.zPosition(), 1500 - 375 - 1500);
    const auto sent = sim.sentLog();
    QCOMPARE(sent.size(), 3);
    const qint64 start = sim.receivedLog().first().ms;
    QVERIFY(sent.at(2).ms - start >= 60);
    QCOMPARE(sim.sentBytes(), ANS_RECV_EOS + ANS_RECV_EOS + ANS_RECV_EOS);
    // Jogs move at once: small 100 um, medium 1 mm.
    ask(CMD_MTR_ALL_DOWN_S + CMD_MTR_ALL_UP_M, 20);
    QCOMPARE(sim.zPosition(), -375 - 1000 + 10000);
}

void TstBoardSimulator::printAreaAnsweredOnlyOnceHomed()
{
    BoardSimulator fresh;
    QVERIFY(fresh.start(dir.filePath(QStringLiteral("fresh"))));
    QSerialPort p(fresh.linkPath());
    QVERIFY(p.open(QIODevice::ReadWrite));
    p.write(CMD_PRINT_AREA_02);
    QVERIFY(p.waitForBytesWritten(100));
    QVERIFY(fresh.waitForReceived(1, 500));
    QVERIFY(fresh.waitForIdle(100));
    QVERIFY(fresh.sentBytes().isEmpty()); // never homed: no acceptance
    fresh.setHomeMs(80);
    fresh.setAreaMs(30);
    p.write(CMD_ALL_END_STOP + CMD_PRINT_AREA_03);
    QVERIFY(p.waitForBytesWritten(100));
    QVERIFY(fresh.waitForReceived(3, 500));
    QVERIFY(fresh.waitForIdle(1000));
    QCOMPARE(fresh.sentBytes(), ANS_ALL_END_STOP + ANS_OK);
    const auto sent = fresh.sentLog();
    QVERIFY(sent.at(1).ms - sent.at(0).ms >= 29);
    QVERIFY(fresh.homed());
    QCOMPARE(fresh.zPosition(), 0);
    QCOMPARE(fresh.printArea(), quint8(CMD_PRINT_AREA_03.at(0)));
}

void TstBoardSimulator::stateCommands()
{
    ask(CMD_LEDS_003, 10);
    QCOMPARE(sim.ledLevel(), 3);
    ask(CMD_LEDS_OFF + CMD_PRJ_HIDE + CMD_PRJ_OFF + CMD_PRJ_RESTART_SERVO + CMD_MTR_RLSE, 20);
    QCOMPARE(sim.ledLevel(), 0);
    QVERIFY(!sim.projectorShown());
    QVERIFY(!sim.projectorOn());
    QVERIFY(!sim.servoStopped());
    QVERIFY(sim.motorReleased());
    ask(CMD_PRINT_START);
    QVERIFY(sim.printing());
    ask(CMD_PRINT_FINISHED);
    QVERIFY(!sim.printing());
}

void TstBoardSimulator::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("silent") << "silent" << QByteArray() << QByteArray();
    QTest::newRow("noanswer") << "noanswer:CMD_SEND_MDL" << QByteArray() << QByteArray();
    QTest::newRow("other command") << "noanswer:0x0A" << ANS_RECV_MDL << ANS_RECV_MDL;
    QTest::newRow("wrong") << "wrong:0x0C=0x42" << QByteArray("\x42") << QByteArray("\x42");
    QTest::newRow("split") << "split:0x0c=0d0d/30" << QByteArray("\x0d\x0d")
                           << QByteArray("\x0d\x0d");
    QTest::newRow("late") << "late:CMD_SEND_MDL+150" << QByteArray() << ANS_RECV_MDL;
}

void TstBoardSimulator::faults()
{
    QFETCH(QString, fault);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QString why;
    QVERIFY2(sim.applyFault(fault, &why), qPrintable(why));
    QCOMPARE(ask(CMD_SEND_MDL, 100), first);
    QVERIFY(sim.waitForIdle(500));
    const QByteArray rest = ask(QByteArray(), 50);
    QCOMPARE(first + rest, second.isEmpty() ? first : second);
    QCOMPARE(sim.receivedBytes(), CMD_SEND_MDL);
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
