// A waiting exchange of the printer controller ends on its own outcome only, also when a command
// nobody waits for is still in the serial thread (the board does not answer LED levels) or an
// answer comes late. Board simulator, real QSerialPort.

#include "printer/commands.h"
#include "printer/printer.h"
#include "printer/serialportmasterthread.h"
#include "tests/printer/serialoutcomes.h"
#include "tools/boardsim/boardsimulator.h"

#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>

class TstPrinterExchange : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void awaitedStepAfterUnansweredCommand_data();
    void awaitedStepAfterUnansweredCommand();
    void commandsHandedOverMeanwhileAllArrive();
    void lateAnswerDoesNotEndTheNextExchange();
    void answerKeptWhenTheGuiSendsMeanwhile();

private:
    // Waits until the serial thread has reported every exchange handed to it.
    void settle(int exchanges);

    QTemporaryDir dir;
    BoardSimulator sim;
    SerialPortMasterThread thread;
    SerialOutcomes outcomes{&thread};
    Printer* printer = nullptr;
};

static constexpr int MOVE_MS = 300;

void TstPrinterExchange::initTestCase()
{
    QVERIFY(dir.isValid());
    QString why;
    QVERIFY2(sim.start(dir.filePath(QStringLiteral("trellion")), &why), qPrintable(why));
    sim.setMoveMs(MOVE_MS);
    printer = new Printer(&thread, sim.linkPath(), this);
    QVERIFY(printer->openConnection());
    settle(2);
}

void TstPrinterExchange::settle(int exchanges)
{
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), exchanges, 3000);
    outcomes.clear();
}

void TstPrinterExchange::awaitedStepAfterUnansweredCommand_data()
{
    QTest::addColumn<bool>("printThread"); // the calls come from another thread, as in printing
    QTest::newRow("GUI thread") << false;
    QTest::newRow("print thread") << true;
}

// The LED's exchange is still waiting for an answer that never comes when the step is handed
// over: the step goes out within 50 ms all the same, and its wait lasts until the board reports
// the end of the movement. The 50 ms are the loop's bound; an attempt whose step was late is made
// again (a loaded machine may hold a thread up once), but a step held behind the LED's whole
// 450 ms wait fails every attempt.
void TstPrinterExchange::awaitedStepAfterUnansweredCommand()
{
    QFETCH(bool, printThread);
    QString last;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int before = sim.receivedLog().size();
        const int sentBefore = sim.sentLog().size();
        const qint32 z = sim.zPosition();
        std::atomic<bool> ok{false};
        std::atomic<qint64> handedAt{-1}, returnedAt{-1};
        auto run = [&] {
            printer->changeProgBarLed(3);
            QThread::msleep(100);
            handedAt = sim.elapsedMs();
            ok = printer->sendData(CMD_MTR_150S, true, ANS_RECV_EOS, QString(), true,
                                   Printer::MOVEMENT_TIMEOUT_MS);
            returnedAt = sim.elapsedMs();
        };
        if (printThread) {
            QScopedPointer<QThread> worker(QThread::create(run));
            worker->start();
            QVERIFY(QTest::qWaitFor([&] { return worker->isFinished(); }, 5000));
        } else {
            run();
        }
        QVERIFY(ok);
        QCOMPARE(sim.receivedBytes().mid(before), CMD_LEDS_004 + CMD_MTR_150S);
        QCOMPARE(sim.zPosition() - z, -1500);
        const auto received = sim.receivedLog();
        const auto sent = sim.sentLog();
        QCOMPARE(sent.size(), sentBefore + 1); // the step's end, nothing for the LED
        QCOMPARE(sim.sentBytes().mid(sentBefore), ANS_RECV_EOS);
        const qint64 stepAt = received.at(before + 1).ms;
        QVERIFY2(returnedAt >= sent.last().ms && sent.last().ms - stepAt >= MOVE_MS - 1,
                 qPrintable(QStringLiteral("step at %1, answer at %2, returned at %3")
                                .arg(stepAt)
                                .arg(sent.last().ms)
                                .arg(returnedAt.load())));
        settle(2);
        if (stepAt - handedAt <= 50)
            return;
        last = QStringLiteral("step written %1 ms after it was handed over").arg(stepAt - handedAt);
        QVERIFY2(stepAt - handedAt < Printer::DEFAULT_TIMEOUT_MS - 150, qPrintable(last));
    }
    QFAIL(qPrintable(last));
}

// Commands handed over while a waiting exchange is pending are all carried out, in order, and
// the wait ends on its own answer.
void TstPrinterExchange::commandsHandedOverMeanwhileAllArrive()
{
    const int before = sim.receivedLog().size();
    printer->changeProgBarLed(0);
    QVERIFY(sim.waitForReceived(before + 1, 5000)); // the worker now waits for the LED's answer
    QTimer::singleShot(0, printer, [this] { printer->changeProgBarLed(1); });
    QVERIFY(printer->sendData(CMD_SEND_MDL, true, ANS_RECV_MDL, QString()));
    QVERIFY(sim.waitForReceived(before + 3, 5000));
    QCOMPARE(sim.receivedBytes().mid(before), CMD_LEDS_001 + CMD_SEND_MDL + CMD_LEDS_002);
    settle(3);
}

// An answer that comes after its exchange has timed out is set aside: the next exchange ends on
// its own answer.
void TstPrinterExchange::lateAnswerDoesNotEndTheNextExchange()
{
    sim.setLateAnswer(quint8(CMD_SEND_ACK.at(0)), Printer::DEFAULT_TIMEOUT_MS + 150, 1);
    const int sentBefore = sim.sentLog().size();
    QVERIFY(!printer->sendData(CMD_SEND_ACK, true, ANS_RECV_ACK, QString()));
    QVERIFY(QTest::qWaitFor([&] { return sim.sentLog().size() > sentBefore; }, 5000));
    QVERIFY(printer->sendData(CMD_SEND_MDL, true, ANS_RECV_MDL, QString()));
    settle(2);
}

// The print thread waits for a step; the moment the step's answer comes, the GUI thread sends a
// command nobody waits for (a jog, a level). That must not take the answer away from the waiter,
// however late the print thread gets round to looking at it.
void TstPrinterExchange::answerKeptWhenTheGuiSendsMeanwhile()
{
    const int before = sim.receivedLog().size();
    QObject receiver;
    connect(&thread, &SerialPortMasterThread::response, &receiver, [this](const QByteArray& s) {
        if (s == ANS_RECV_EOS)
            printer->changeProgBarLed(2); // queued after the Printer's own slot: runs right after
    });
    std::atomic<bool> ok{false};
    QScopedPointer<QThread> worker(QThread::create([&] {
        ok = printer->sendData(CMD_MTR_150U, true, ANS_RECV_EOS, QString(), true,
                               Printer::MOVEMENT_TIMEOUT_MS);
    }));
    worker->start();
    QVERIFY(QTest::qWaitFor([&] { return worker->isFinished(); }, 5000));
    QVERIFY(ok);
    QVERIFY(sim.waitForReceived(before + 2, 5000));
    QCOMPARE(sim.receivedBytes().mid(before), CMD_MTR_150U + CMD_LEDS_003);
    settle(2);
}

QTEST_GUILESS_MAIN(TstPrinterExchange)
#include "tst_printerexchange.moc"
