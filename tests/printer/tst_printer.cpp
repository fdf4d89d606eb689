// The printer controller on the board simulator, through the serial thread and the real
// QSerialPort. The functions run in order on one connection (each handshake reopens the port and
// costs 1500 ms), so only the handshake tests reopen it.

#include "printer/commands.h"
#include "printer/printer.h"
#include "printer/serialportmasterthread.h"
#include "tests/printer/serialoutcomes.h"
#include "tools/boardsim/boardsimulator.h"

#include <QTemporaryDir>
#include <QtTest>

// Checks the printer controller from both ends: its return values, status and signals on one side,
// the bytes, Z position and LED level recorded by the simulator on the other. A call on the
// printer hands exchanges to the shared serial thread, which talks to the simulator over its link,
// and each outcome comes back as a queued signal that is counted. Tests before the last one settle
// the exchanges they caused, so that the next starts from a count of zero. They also leave the
// printer ready for the tests after them, which is why openConnection has to run before those that
// use the connection.
Q_DECLARE_METATYPE(PrinterStatus)

class TstPrinter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void commandBytes_data();
    void commandBytes();
    void timings();
    void openConnection();
    void openConnectionWithoutPort();
    void handshakeFailsWithoutIdentification();
    void testConnectionOnSilentBoard();
    void testConnectionOnLateBoard_data();
    void testConnectionOnLateBoard();
    void unsolicitedAnswers_data();
    void unsolicitedAnswers();
    void movementCommands_data();
    void movementCommands();
    void resinMovesNeedAConnectedPrinter();
    void changeProgBarLed_data();
    void changeProgBarLed();
    void closeConnection();

private:
    // Waits until the serial thread has reported the outcomes of every exchange handed to it.
    void settle(int exchanges);
    // Counts every byte since the simulator started, because no test here clears its log. Tests
    // therefore read it before they act and look only at what was added after that position.
    int received() const { return sim.receivedLog().size(); }

    QTemporaryDir dir;
    BoardSimulator sim;
    SerialPortMasterThread thread;
    // Has to stay below thread: members are constructed in declaration order, and this constructor
    // connects to the thread's signals at once.
    SerialOutcomes outcomes{&thread};
    Printer* printer = nullptr;
};

void TstPrinter::initTestCase()
{
    QVERIFY(dir.isValid());
    QString why;
    QVERIFY2(sim.start(dir.filePath(QStringLiteral("trellion")), &why), qPrintable(why));
    // Short movements keep the run quick and end far within the 2000 and 5000 ms that the tests
    // allow for an answer.
    sim.setMoveMs(20);
    sim.setHomeMs(30);
    printer = new Printer(&thread, sim.linkPath(), this);
    // A new Printer is ONLINE yet not ready: these are two separate facts, and openConnection
    // later changes both.
    QCOMPARE(printer->getStatus(), ONLINE);
    QVERIFY(!printer->isReady());
}

void TstPrinter::settle(int exchanges)
{
    // The macro runs the event loop while it waits, and only that delivers the queued outcome
    // signals. It asks for the exact number, so a surplus outcome fails the test as a missing one
    // does.
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), exchanges, 3000);
    outcomes.clear();
}

// The expected values are written out as numbers, so a constant changed by mistake fails here,
// even though the tests that compare constant with constant would still pass.
void TstPrinter::commandBytes_data()
{
    QTest::addColumn<QByteArray>("constant");
    QTest::addColumn<int>("byte");
    QTest::newRow("CMD_SEND_ACK") << CMD_SEND_ACK << 0x0A;
    QTest::newRow("CMD_SEND_MDL") << CMD_SEND_MDL << 0x0C;
    // CMD_LEDS_FDO and CMD_LEDS_OFF share the byte 0x42, so the board cannot tell one from the
    // other.
    QTest::newRow("CMD_LEDS_FDO") << CMD_LEDS_FDO << 0x42;
    QTest::newRow("ANS_RECV_ACK") << ANS_RECV_ACK << 0x0B;
    QTest::newRow("ANS_RECV_MDL") << ANS_RECV_MDL << 0x0D;
    QTest::newRow("ANS_RECV_EOS") << ANS_RECV_EOS << 0xC8;
    QTest::newRow("ANS_RECV_LED") << ANS_RECV_LED << 0x00;
    QTest::newRow("CMD_MTR_150U") << CMD_MTR_150U << 0x33;
    QTest::newRow("CMD_MTR_150S") << CMD_MTR_150S << 0x29;
    QTest::newRow("CMD_MTR_150D") << CMD_MTR_150D << 0x17;
    QTest::newRow("CMD_MTR_075U") << CMD_MTR_075U << 0x34;
    QTest::newRow("CMD_MTR_075S") << CMD_MTR_075S << 0x2A;
    QTest::newRow("CMD_MTR_075D") << CMD_MTR_075D << 0x1B;
    QTest::newRow("CMD_MTR_037U") << CMD_MTR_037U << 0x35;
    QTest::newRow("CMD_MTR_037S") << CMD_MTR_037S << 0x2B;
    QTest::newRow("CMD_MTR_037D") << CMD_MTR_037D << 0x1F;
    QTest::newRow("CMD_MTR_ALL_DOWN_L") << CMD_MTR_ALL_DOWN_L << 0x2E;
    QTest::newRow("CMD_MTR_ALL_DOWN_M") << CMD_MTR_ALL_DOWN_M << 0x2D;
    QTest::newRow("CMD_MTR_ALL_DOWN_S") << CMD_MTR_ALL_DOWN_S << 0x2C;
    QTest::newRow("CMD_MTR_ALL_UP_L") << CMD_MTR_ALL_UP_L << 0x38;
    QTest::newRow("CMD_MTR_ALL_UP_M") << CMD_MTR_ALL_UP_M << 0x37;
    QTest::newRow("CMD_MTR_ALL_UP_S") << CMD_MTR_ALL_UP_S << 0x36;
    QTest::newRow("CMD_MTR_RLSE") << CMD_MTR_RLSE << 0x3B;
    QTest::newRow("CMD_ENABLE_MOTORBOARD") << CMD_ENABLE_MOTORBOARD << 0xCF;
    QTest::newRow("CMD_LEDS_001") << CMD_LEDS_001 << 0x3C;
    QTest::newRow("CMD_LEDS_002") << CMD_LEDS_002 << 0x3D;
    QTest::newRow("CMD_LEDS_003") << CMD_LEDS_003 << 0x3E;
    QTest::newRow("CMD_LEDS_004") << CMD_LEDS_004 << 0x3F;
    QTest::newRow("CMD_LEDS_OFF") << CMD_LEDS_OFF << 0x42;
    QTest::newRow("CMD_LEDS_END") << CMD_LEDS_END << 0x44;
    QTest::newRow("CMD_PRJ_ON") << CMD_PRJ_ON << 0xBF;
    QTest::newRow("CMD_PRJ_OFF") << CMD_PRJ_OFF << 0xB0;
    QTest::newRow("CMD_PRJ_SHOW") << CMD_PRJ_SHOW << 0xBA;
    QTest::newRow("CMD_PRJ_HIDE") << CMD_PRJ_HIDE << 0xBB;
    QTest::newRow("CMD_PRJ_STOP_SERVO") << CMD_PRJ_STOP_SERVO << 0xBC;
    QTest::newRow("CMD_PRJ_RESTART_SERVO") << CMD_PRJ_RESTART_SERVO << 0xBD;
    QTest::newRow("CMD_ALL_END_STOP") << CMD_ALL_END_STOP << 0xC0;
    QTest::newRow("ANS_ALL_END_STOP") << ANS_ALL_END_STOP << 0xEE;
    QTest::newRow("CMD_PRINT_AREA_01") << CMD_PRINT_AREA_01 << 0xC1;
    QTest::newRow("CMD_PRINT_AREA_02") << CMD_PRINT_AREA_02 << 0xC2;
    QTest::newRow("CMD_PRINT_AREA_03") << CMD_PRINT_AREA_03 << 0xC3;
    QTest::newRow("CMD_PRINT_AREA_04") << CMD_PRINT_AREA_04 << 0xC4;
    QTest::newRow("CMD_PRINT_AREA_XL") << CMD_PRINT_AREA_XL << 0xC5;
    QTest::newRow("CMD_PRINT_START") << CMD_PRINT_START << 0xCB;
    QTest::newRow("CMD_PRINT_PAUSE") << CMD_PRINT_PAUSE << 0xCC;
    QTest::newRow("CMD_PRINT_RESUME") << CMD_PRINT_RESUME << 0xCD;
    QTest::newRow("CMD_PRINT_FINISHED") << CMD_PRINT_FINISHED << 0xCE;
    QTest::newRow("ANS_OK") << ANS_OK << 0x18;
    QTest::newRow("ANS_PRINT_ABORT") << ANS_PRINT_ABORT << 0xDE;
    QTest::newRow("ANS_PRINT_PAUSE") << ANS_PRINT_PAUSE << 0xDC;
}

// The board's whole vocabulary: every constant is one byte, of the value the board expects.
void TstPrinter::commandBytes()
{
    QFETCH(QByteArray, constant);
    QFETCH(int, byte);
    // This comes before at(0), which needs a byte to be there. It also guards ANS_RECV_LED: a 0x00
    // built from a plain C string would give an empty array.
    QCOMPARE(constant.size(), 1);
    // The step through quint8 keeps the value positive: where char is signed, 0xC8 would otherwise
    // come out as -56 instead of 200.
    QCOMPARE(int(quint8(constant.at(0))), byte);
}

// The exchange times (ms) the board's firmware is built around.
void TstPrinter::timings()
{
    // Plain numbers are used here because other tests compute their limits from these constants
    // and would simply follow a changed value.
    QCOMPARE(Printer::DEFAULT_TIMEOUT_MS, 450);
    QCOMPARE(Printer::MOVEMENT_TIMEOUT_MS, 5000);
    QCOMPARE(Printer::END_STOP_TIMEOUT_MS, 50000);
    QCOMPARE(Printer::POLL_MS, 150);
    QCOMPARE(SerialPortMasterThread::SETTLE_MS, 1500);
    QCOMPARE(SerialPortMasterThread::SLICE_MS, 10);
}

void TstPrinter::openConnection()
{
    QSignalSpy changed(printer, &Printer::statusChanged);
    QVERIFY(printer->openConnection());
    QCOMPARE(printer->getStatus(), CONNECTED);
    // The whole handshake makes a single status change, from ONLINE to CONNECTED, without a signal
    // for a state in between.
    QCOMPARE(changed.count(), 1);
    QVERIFY(printer->isReady());
    // Nothing was written before this test, so the whole log can be compared: the handshake is
    // these two bytes in this order.
    QCOMPARE(sim.receivedBytes(), CMD_SEND_ACK + CMD_SEND_MDL);
    settle(2);
}

void TstPrinter::openConnectionWithoutPort()
{
    // The empty port name is what makes the connection fail, before any exchange is handed to the
    // shared thread.
    Printer none(&thread, QString());
    const int before = received();
    QVERIFY(!none.openConnection());
    QCOMPARE(none.getStatus(), ONLINE);
    // Gives a stray outcome time to be delivered; without running the event loop a count of zero
    // would prove nothing.
    QTest::qWait(20);
    QCOMPARE(outcomes.count(), 0); // the serial thread was not asked
    QCOMPARE(received(), before);
}

void TstPrinter::handshakeFailsWithoutIdentification()
{
    sim.setNoAnswerTo(quint8(CMD_SEND_MDL.at(0)), 1);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!printer->checkPrinter());
    // The reopen's settle time, the first answer, then the whole 450 ms time-out.
    QVERIFY2(clock.elapsed() >= SerialPortMasterThread::SETTLE_MS + Printer::DEFAULT_TIMEOUT_MS,
             qPrintable(QString::number(clock.elapsed())));
    // Only the last two bytes are compared, as the log still holds those of openConnection. The
    // second one shows that the first was answered and the probe went on.
    QCOMPARE(sim.receivedBytes().right(2), CMD_SEND_ACK + CMD_SEND_MDL);
    // One exchange ended with an answer and the other by time-out; both count as outcomes.
    settle(2);
    QVERIFY(printer->isReady()); // probing does not change the connection
}

void TstPrinter::testConnectionOnSilentBoard()
{
    sim.setSilent(true);
    const int before = received();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!printer->testConnection());
    const qint64 ms = clock.elapsed();
    // Two attempts of 450 ms each take at least 900 ms, and the upper limit below is 900 + 1500 =
    // 2400 ms.
    QVERIFY2(ms >= 2 * Printer::DEFAULT_TIMEOUT_MS, qPrintable(QString::number(ms)));
    // Extra attempts show in the bytes; a reopen would add its whole settle time.
    QVERIFY2(ms < 2 * Printer::DEFAULT_TIMEOUT_MS + SerialPortMasterThread::SETTLE_MS,
             qPrintable(QString::number(ms)));
    QCOMPARE(sim.receivedBytes().mid(before), CMD_SEND_MDL + CMD_SEND_MDL);
    // In contrast to checkPrinter, a failed testConnection does take the ready state away, and a
    // later success gives it back.
    QVERIFY(!printer->isReady());
    settle(2);

    sim.setSilent(false);
    QVERIFY(printer->testConnection()); // one attempt is enough
    QVERIFY(printer->isReady());
    // The offset of 2 skips the two unanswered attempts, leaving the single byte of the successful
    // one.
    QCOMPARE(sim.receivedBytes().mid(before + 2), CMD_SEND_MDL);
    settle(1);
}

void TstPrinter::testConnectionOnLateBoard_data()
{
    QTest::addColumn<int>("lateMs"); // beyond the board's usual answer time; 0: on time
    QTest::addColumn<int>("times");  // how many answers are late (-1: all)
    QTest::addColumn<bool>("passes");
    QTest::newRow("on time") << 0 << -1 << true;
    // Every answer 600 ms late: the answer to the first try must not end the second.
    QTest::newRow("every answer 600 ms late") << 600 << -1 << false;
    QTest::newRow("every answer 300 ms late") << 300 << -1 << true; // within the 450 ms
    QTest::newRow("only the first answer late") << 600 << 1 << true;
}

void TstPrinter::testConnectionOnLateBoard()
{
    QFETCH(int, lateMs);
    QFETCH(int, times);
    QFETCH(bool, passes);
    if (lateMs > 0)
        sim.setLateAnswer(quint8(CMD_SEND_MDL.at(0)), lateMs, times);
    QCOMPARE(printer->testConnection(), passes);
    sim.clearFaults();
    // The late answers still on their way are set aside by the next exchange.
    QTest::qWait(2 * lateMs);
    QVERIFY(printer->testConnection());
    settle(outcomes.count());
}

void TstPrinter::unsolicitedAnswers_data()
{
    // PrinterStatus can be a column type only because it is declared as a metatype at the top.
    QTest::addColumn<PrinterStatus>("from");
    QTest::addColumn<QByteArray>("cmd"); // makes the board send the answer
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<PrinterStatus>("to");
    const PrinterStatus all[] = {OFFLINE, ONLINE, CONNECTED, READY_TO_CALIBRATE, READY_TO_PRINT};
    // Five states with two answers each make ten rows, of which two change the state: 0xEE in
    // CONNECTED and 0x18 in READY_TO_CALIBRATE. In CONNECTED, for example, 0x18 leaves the state
    // as it is.
    for (PrinterStatus s : all) {
        QTest::addRow("0xEE in %s", qPrintable(printerStatusName(s)))
            << s << CMD_ALL_END_STOP << ANS_ALL_END_STOP
            << (s == CONNECTED ? READY_TO_CALIBRATE : s);
        QTest::addRow("0x18 in %s", qPrintable(printerStatusName(s)))
            << s << CMD_ENABLE_MOTORBOARD << ANS_OK
            << (s == READY_TO_CALIBRATE ? READY_TO_PRINT : s);
    }
}

void TstPrinter::unsolicitedAnswers()
{
    QFETCH(PrinterStatus, from);
    QFETCH(QByteArray, cmd);
    QFETCH(QByteArray, answer);
    QFETCH(PrinterStatus, to);
    // The state is set before the spies exist, so that this change is not counted among those the
    // answer causes.
    printer->setState(from);
    QSignalSpy changed(printer, &Printer::statusChanged);
    QSignalSpy calibrated(printer, &Printer::calibrated);
    const bool got = printer->sendData(cmd, true, answer, QString(), true, 2000);
    settle(1);
    QCOMPARE(printer->getStatus(), to);
    QCOMPARE(changed.count(), to != from ? 1 : 0);
    // The signal belongs to the step into READY_TO_PRINT; a row that already starts in that state
    // expects none.
    QCOMPARE(calibrated.count(), to == READY_TO_PRINT && from != to ? 1 : 0);
    // An answer that advanced the state is consumed: the waiting exchange did not get it.
    QCOMPARE(got, to == from);
    // Restores the state for the tests that follow; each row here sets its own.
    printer->setState(CONNECTED);
}

void TstPrinter::movementCommands_data()
{
    QTest::addColumn<int>("direction");
    // Steps are in tenths of a micrometre, so 1500 is 150 um and 375 is 37.5 um.
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("upDown");
    QTest::addColumn<QByteArray>("cmd");
    QTest::newRow("up 150") << 1 << 1500 << false << CMD_MTR_150U;
    QTest::newRow("up 150, up/down ignored") << 1 << 1500 << true << CMD_MTR_150U;
    QTest::newRow("up 75") << 1 << 750 << false << CMD_MTR_075U;
    // The directions 2 here and -3 below show that only the sign counts, not the size.
    QTest::newRow("up 37.5") << 2 << 375 << true << CMD_MTR_037U;
    QTest::newRow("down 150") << -1 << 1500 << false << CMD_MTR_150S;
    QTest::newRow("down 75") << -1 << 750 << false << CMD_MTR_075S;
    QTest::newRow("down 37.5") << -3 << 375 << false << CMD_MTR_037S;
    // Downwards the last flag picks the D byte instead of the S byte for the same distance;
    // upwards there is one byte per distance.
    QTest::newRow("down 150 up/down") << -1 << 1500 << true << CMD_MTR_150D;
    QTest::newRow("down 75 up/down") << -1 << 750 << true << CMD_MTR_075D;
    QTest::newRow("down 37.5 up/down") << -1 << 375 << true << CMD_MTR_037D;
    // Only 1500, 750 and 375 have a command, and direction 0 has none; both cases give an empty
    // array.
    QTest::newRow("step 1000") << -1 << 1000 << false << QByteArray();
    QTest::newRow("direction 0") << 0 << 1500 << false << QByteArray();
}

void TstPrinter::movementCommands()
{
    QFETCH(int, direction);
    QFETCH(int, step);
    QFETCH(bool, upDown);
    QFETCH(QByteArray, cmd);
    QCOMPARE(Printer::movementCommand(direction, step, upDown), cmd);
    const int before = received();
    // The carriage stays where the previous row left it, so only the difference in position can be
    // checked.
    const qint32 z = sim.zPosition();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(printer->movePrinting(direction, step, upDown), !cmd.isEmpty());
    QVERIFY(!printer->isMoving()); // the movement's exchange is over
    // An empty command also passes through the serial thread and reports one outcome, so every row
    // settles one.
    settle(1);
    QCOMPARE(sim.receivedBytes().mid(before), cmd);
    // The distance is the step alone: direction -3 with step 375 moves by -375, not by -1125.
    QCOMPARE(sim.zPosition() - z, cmd.isEmpty() ? 0 : (direction > 0 ? step : -step));
    // Nothing written: at once, not after the 5000 ms movement time-out.
    if (cmd.isEmpty())
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
}

void TstPrinter::resinMovesNeedAConnectedPrinter()
{
    // This second Printer shares the thread and link of the connected one but was never connected
    // itself, so its refusals come from its own state and not from a closed port.
    Printer idle(&thread, sim.linkPath());
    QVERIFY(!idle.emergeFromResin());
    QVERIFY(!idle.subMergeIntoResin());
    QVERIFY(!idle.printingMovement(1500, false));
    QVERIFY(!idle.abortPrint());
    // As the refused calls must not reach the serial thread, the event loop gets time to deliver
    // an outcome if one did.
    QTest::qWait(20);
    QCOMPARE(outcomes.count(), 0);

    const int before = received();
    const qint32 z = sim.zPosition();
    QVERIFY(printer->emergeFromResin());
    QVERIFY(!printer->isMoving());
    settle(1); // the board reports the end of the step, nobody waits for it
    QVERIFY(printer->subMergeIntoResin());
    settle(1);
    QCOMPARE(sim.receivedBytes().mid(before), CMD_MTR_150U + CMD_MTR_150D);
    // 1500 up and 1500 down cancel out, so the carriage is back where it began.
    QCOMPARE(sim.zPosition(), z);
    printer->releaseMtr();
    // releaseMtr returns no result, so its effect is checked only after the board has its byte:
    // the two steps above plus this one make 3.
    QVERIFY(sim.waitForReceived(before + 3, 5000));
    QVERIFY(sim.motorReleased());
    // The board sends nothing back for this command, yet its exchange still ends with one outcome,
    // which has to be removed before the next test.
    settle(1);
}

void TstPrinter::changeProgBarLed_data()
{
    // The index counts from 0 and the levels from 1: index 2 sends CMD_LEDS_003 and gives level 3.
    // The rows -1 and 4 lie just outside the range and send nothing.
    QTest::addColumn<int>("j");
    QTest::addColumn<QByteArray>("cmd");
    QTest::newRow("-1") << -1 << QByteArray();
    QTest::newRow("0") << 0 << CMD_LEDS_001;
    QTest::newRow("1") << 1 << CMD_LEDS_002;
    QTest::newRow("2") << 2 << CMD_LEDS_003;
    QTest::newRow("3") << 3 << CMD_LEDS_004;
    QTest::newRow("4") << 4 << QByteArray();
}

void TstPrinter::changeProgBarLed()
{
    QFETCH(int, j);
    QFETCH(QByteArray, cmd);
    const int before = received();
    // Kept for the rows out of range, which must leave the level set by an earlier row as it was.
    const int level = sim.ledLevel();
    printer->changeProgBarLed(j);
    if (cmd.isEmpty()) {
        QTest::qWait(30); // a byte handed over would reach the idle board within a few ms
        QCOMPARE(outcomes.count(), 0);
        QCOMPARE(received(), before);
        QCOMPARE(sim.ledLevel(), level);
        return;
    }
    QVERIFY(sim.waitForReceived(before + 1, 5000));
    QCOMPARE(sim.receivedBytes().mid(before), cmd);
    QCOMPARE(sim.ledLevel(), j + 1);
    settle(1); // the board does not answer: the exchange ends by time-out
}

void TstPrinter::closeConnection()
{
    printer->setState(READY_TO_PRINT);
    // Created after setState, so that the one change counted below is the one closeConnection
    // makes.
    QSignalSpy changed(printer, &Printer::statusChanged);
    const int before = received();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(printer->closeConnection());
    QVERIFY(clock.elapsed() >= 150);
    QCOMPARE(printer->getStatus(), ONLINE);
    QCOMPARE(printerStatusName(printer->getStatus()), QStringLiteral("ONLINE"));
    QCOMPARE(changed.count(), 1);
    // Closing still hands one exchange to the thread, although that exchange writes no byte.
    settle(1);
    QCOMPARE(received(), before); // nothing written
    // The port stays open and the connection flag is left alone.
    printer->setState(CONNECTED);
    QVERIFY(printer->isReady());
    QElapsedTimer again;
    again.start();
    QVERIFY(printer->sendData(CMD_SEND_MDL, true, ANS_RECV_MDL, QString()));
    // A reopen would cost 1500 ms before the first byte, so a quicker answer shows that the same
    // open port was used.
    QVERIFY(again.elapsed() < SerialPortMasterThread::SETTLE_MS);
}

// Runs the tests under a QCoreApplication: that provides the event loop the queued signals need,
// without a display.
QTEST_GUILESS_MAIN(TstPrinter)
#include "tst_printer.moc"
