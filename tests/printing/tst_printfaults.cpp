// A board that misbehaves cannot ruin a print: a late answer never ends a later exchange, a step
// longer than its time-out pauses the print with the light off, and a noisy line changes nothing
// that is printed. Against the plain simulator's fault modes; built twice (see
// tst_printthread_sequence): the fast board, and with STRATIVA_BOARD_MS=1000 the 1 s board.
#include "printer/commands.h"
#include "printer/printer.h"
#include "tests/support/printrig.h"
#include "tests/support/printspeed.h"
#include "tests/support/testsupport.h"

#include <QSignalSpy>
#include <QtTest>

#ifndef STRATIVA_BOARD_MS
#define STRATIVA_BOARD_MS 0 // the fast board
#endif

namespace {
QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// Every movement byte reached the board only after the movement before it had ended.
void checkNoStepWhileMoving(const BoardSimulator& sim)
{
    const QVector<BoardSimulator::Motion> motions = sim.motionLog();
    int m = 0;
    for (const BoardSimulator::LoggedByte& b : sim.receivedLog()) {
        if (Printer::heightChange(QByteArray(1, char(b.byte))) == 0)
            continue;
        if (m > 0)
            QVERIFY2(b.ms >= motions.at(m - 1).endMs,
                     qPrintable(QString("step %1 written at %2 ms, the one before ended at %3")
                                    .arg(m)
                                    .arg(b.ms)
                                    .arg(motions.at(m - 1).endMs)));
        ++m;
    }
}
} // namespace

class TstPrintFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void lateStartAnswer();
    void stepLongerThanItsTimeout();
    void noisyLine();

private:
    std::unique_ptr<PrintRig> rig;
    PrintSpeed speed;
};

void TstPrintFaults::initTestCase()
{
    TestSupport::initResources();
    rig = std::make_unique<PrintRig>();
    QString error;
    QVERIFY2(rig->start(&error), qPrintable(error));
    speed = STRATIVA_BOARD_MS ? PrintSpeed::realistic(STRATIVA_BOARD_MS) : PrintSpeed::fast();
}

void TstPrintFaults::init()
{
    speed.apply(rig->sim);
    rig->sim.clearFaults();
}

// The print start answered 700 ms late (its wait is 450 ms): the answer arrives while the first
// lift waits for its end of step and is set aside; every lift waits for its own, so none is
// written while the carriage moves, and layer 1 is lit only once the lifts have ended.
void TstPrintFaults::lateStartAnswer()
{
    PrintRig::Job job;
    job.frames = 1;
    rig->configure(job);
    rig->sim.setLateAnswer(quint8(CMD_PRINT_START.at(0)), 700, 1);
    rig->startPrint();
    // Up to the first layer's step, which is allowed to end; then the abort.
    QTRY_VERIFY_WITH_TIMEOUT(rig->sim.motionLog().size() >= 14, 13 * (speed.boardMoveMs + 1000));
    rig->thread.abortPrinting();
    QVERIFY(rig->waitForEnd(10000));
    const QByteArray bytes = rig->sim.receivedBytes();
    const QByteArray step = PrintRig::stepCommand(job.layerThickness, false);
    QCOMPARE(hex(bytes.left(1 + 13 + 4)), hex(CMD_PRINT_START + CMD_MTR_150U.repeated(13) +
                                              CMD_LEDS_002 + CMD_LEDS_003 + CMD_LEDS_004 + step));
    checkNoStepWhileMoving(rig->sim);
    for (const PrintRig::Event& e : rig->shownWhileMoving())
        QFAIL(qPrintable(QString("lit at %1 ms while the carriage moved").arg(e.ms)));
    // Only the print start failed (its answer came too late); no step was taken as ended by it.
    QCOMPARE(rig->thread.failedExchanges(), 1);
    QCOMPARE(rig->thread.failedMovements(), 0);
}

// A layer step that takes longer than its time-out: not known to have ended, so the print pauses
// with the light off; resumed once the carriage has stopped, it goes on to its end, and the end
// text does not say "successfully".
void TstPrintFaults::stepLongerThanItsTimeout()
{
    if (STRATIVA_BOARD_MS)
        QSKIP("the fast board's");
    PrintTimings timings = speed.timings;
    timings.movementTimeoutMs = 1000;
    PrintTimings::setCurrent(timings);
    PrintRig::Job job;
    rig->configure(job);
    const QByteArray step = PrintRig::stepCommand(job.layerThickness, false);
    rig->sim.setLateAnswer(quint8(step.at(0)), 1500, 1); // frame 1's step: 1505 ms
    QSignalSpy faults(&rig->thread, &PrintThread::sgnFaultPaused);
    QSignalSpy views(&rig->thread, &PrintThread::updatePrintingView);
    rig->startPrint();
    QTRY_VERIFY_WITH_TIMEOUT(faults.count() == 1, 10000);
    QVERIFY2(faults.at(0).at(0).toString().startsWith("A carriage step was not reported ended"),
             qPrintable(faults.at(0).at(0).toString()));
    QVERIFY(rig->thread.isPaused());
    QTRY_VERIFY_WITH_TIMEOUT(!rig->sim.carriageMoving(), 5000);
    QTest::qWait(300);
    QCOMPARE(views.count(), 1); // frame 2 was not shown
    QCOMPARE(rig->visibility().last().value, 0);
    QVERIFY(rig->thread.resumePrinting());
    QVERIFY(rig->waitForEnd(30000));
    QCOMPARE(views.count(), 3);
    checkNoStepWhileMoving(rig->sim);
    QVERIFY(rig->shownWhileMoving().isEmpty());
    QCOMPARE(rig->thread.failedMovements(), 1);
    QVERIFY(!PrintThread::endText(rig->thread.failedExchanges(), rig->thread.failedMovements())
                 .contains(QLatin1String("successfully")));
    PrintTimings::setCurrent(speed.timings);
}

// A byte every millisecond on the line: each movement still ends on its own end of step, so the
// whole print's bytes, its Z and its darkness during every move are those of a quiet line.
void TstPrintFaults::noisyLine()
{
    if (STRATIVA_BOARD_MS)
        QSKIP("the fast board's");
    PrintRig::Job job;
    rig->configure(job);
    const qint32 z0 = rig->sim.zPosition();
    rig->sim.setNoise(0x55, 1);
    QSignalSpy finished(&rig->thread, &PrintThread::sgnPrintFinished);
    rig->startPrint();
    QVERIFY(rig->waitForEnd(60000));
    rig->sim.setNoise(0, 0);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(hex(rig->sim.receivedBytes()), hex(PrintRig::expectedBytes(job)));
    QCOMPARE(rig->sim.motionLog().size(), 13 + job.frames + PrintRig::liftOutSteps(job));
    QCOMPARE(rig->sim.zPosition() - z0,
             13 * 1500 - job.frames * 1500 + PrintRig::liftOutSteps(job) * 1500);
    checkNoStepWhileMoving(rig->sim);
    QVERIFY(rig->shownWhileMoving().isEmpty());
    QCOMPARE(rig->thread.failedMovements(), 0);
}

QTEST_MAIN(TstPrintFaults)
#include "tst_printfaults.moc"
