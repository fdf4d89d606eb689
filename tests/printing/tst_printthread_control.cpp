// Pause, resume, abort and the lift out of the resin while a print runs against the board
// simulator.
#include "printer/commands.h"
#include "tests/support/printrig.h"
#include "tests/support/testsupport.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// How late a single timed event may be when the machine starves the test of CPU (seen: 99 ms
// on two cores under a full parallel suite); the lower bounds stay strict.
const qint64 SLACK_MS = 150;

const QByteArray FRAME_LEDS = CMD_LEDS_002 + CMD_LEDS_003 + CMD_LEDS_004;

} // namespace

class TstPrintThreadControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pauseInThirdQuarter();
    void abort_data();
    void abort();
    void moveOutAndIntoResin();
    void remainingTimeSlots();

private:
    // Calls `action` once, `delayMs` after quarter `quarter` of frame `frame` has ended.
    void afterQuarter(int frame, int quarter, int delayMs, std::function<void()> action);

    std::unique_ptr<PrintRig> rig;
};

void TstPrintThreadControl::initTestCase()
{
    TestSupport::initResources();
    rig = std::make_unique<PrintRig>();
    QString error;
    QVERIFY2(rig->start(&error), qPrintable(error));
}

void TstPrintThreadControl::afterQuarter(int frame, int quarter, int delayMs,
                                         std::function<void()> action)
{
    auto* connection = new QMetaObject::Connection;
    *connection = connect(&rig->thread, &PrintThread::sgnChangeProgBarFrame, this, [=](int k) {
        if (k != quarter || rig->model.getCurrentFrame() != frame)
            return;
        disconnect(*connection);
        delete connection;
        QTimer::singleShot(delayMs, this, action);
    });
}

void TstPrintThreadControl::pauseInThirdQuarter()
{
    PrintRig::Job job; // 3 frames of 150 µm, 200 ms exposure, waits 50 ms, no base
    rig->configure(job);
    const int quarter = job.exposureMs / 4;
    qint64 pausedAt = -1, resumedAt = -1;
    int frameWhenPaused = -1;
    afterQuarter(2, 2, quarter / 2, [&]() {
        pausedAt = rig->nowMs();
        frameWhenPaused = rig->model.getCurrentFrame();
        rig->thread.pausePrinting();
        QVERIFY(rig->thread.isPaused());
        QTimer::singleShot(400, this, [&]() {
            resumedAt = rig->nowMs();
            rig->thread.resumePrinting();
        });
    });
    QSignalSpy finished(&rig->thread, &PrintThread::sgnPrintFinished);
    rig->startPrint();
    QVERIFY(rig->waitForEnd(60000));
    QCOMPARE(finished.count(), 1);
    QVERIFY(pausedAt > 0 && resumedAt > pausedAt);
    QCOMPARE(frameWhenPaused, 2);

    // The pause sends the start byte, the resume its own, between the frame's LED levels.
    const QByteArray step = PrintRig::stepCommand(job.layerThickness, false);
    const QByteArray frame = FRAME_LEDS + step + CMD_LEDS_OFF;
    QByteArray expected = CMD_PRINT_START + CMD_MTR_150U.repeated(13) + frame;
    expected += CMD_LEDS_002 + CMD_LEDS_003 + CMD_PRINT_START + CMD_LEDS_004 + CMD_PRINT_RESUME +
                step + CMD_LEDS_OFF;
    expected += frame + CMD_MTR_150U.repeated(PrintRig::liftOutSteps(job)) + CMD_PRINT_FINISHED;
    QCOMPARE(hex(rig->sim.receivedBytes()), hex(expected));

    // Dark at once; shown again at the resume, with the same frame.
    const QVector<PrintRig::Event> visibility = rig->visibility();
    const PrintRig::Event* hide = nullptr;
    const PrintRig::Event* show = nullptr;
    for (const PrintRig::Event& e : visibility) {
        if (!hide && e.value == 0 && e.ms >= pausedAt)
            hide = &e;
        if (!show && e.value == 1 && e.ms >= resumedAt)
            show = &e;
    }
    QVERIFY(hide && show);
    QVERIFY2(hide->ms - pausedAt <= SLACK_MS, qPrintable(QString::number(hide->ms - pausedAt)));
    QVERIFY2(show->ms - resumedAt <= SLACK_MS, qPrintable(QString::number(show->ms - resumedAt)));
    QCOMPARE(show->frame, 2);

    // The pause fell in the third quarter, which still ran to its scheduled end; the fourth
    // started only after the resume and was whole.
    qint64 second = -1, third = -1, fourth = -1;
    for (const PrintRig::Event& q : rig->quarters()) {
        if (q.frame == 2 && q.value == 2)
            second = q.ms;
        if (q.frame == 2 && q.value == 3)
            third = q.ms;
        if (q.frame == 2 && q.value == 4)
            fourth = q.ms;
    }
    QVERIFY2(second < pausedAt && pausedAt < third && third < resumedAt,
             qPrintable(QString("quarters end %1, %2; paused %3, resumed %4")
                            .arg(second)
                            .arg(third)
                            .arg(pausedAt)
                            .arg(resumedAt)));
    // Quarters run on a fixed schedule from the moment the frame was shown, so the third is
    // measured from there: a late second quarter must not make the third look short.
    qint64 frameShown = -1;
    for (const PrintRig::Event& e : visibility) {
        if (e.value == 1 && e.frame == 2 && e.ms < pausedAt) {
            frameShown = e.ms;
            break;
        }
    }
    QVERIFY(frameShown >= 0);
    QVERIFY2(third - frameShown >= 3 * quarter - 1 && third - frameShown <= 3 * quarter + SLACK_MS,
             qPrintable(QString::number(third - frameShown)));
    QVERIFY2(fourth - resumedAt >= quarter - 2 && fourth - resumedAt <= quarter + SLACK_MS,
             qPrintable(QString::number(fourth - resumedAt)));
}

void TstPrintThreadControl::abort_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("mid-frame") << "mid-frame";
    QTest::newRow("while paused") << "paused";
    QTest::newRow("during the lifts") << "lifts";
}

void TstPrintThreadControl::abort()
{
    QFETCH(QString, when);
    PrintRig::Job job;
    job.addBase = true;
    rig->configure(job);
    const qint32 z0 = rig->sim.zPosition();
    qint64 abortAt = -1;
    auto abortNow = [&]() {
        abortAt = rig->nowMs();
        rig->thread.abortPrinting();
    };
    if (when == "mid-frame") {
        afterQuarter(1, 2, 20, abortNow);
    } else if (when == "paused") {
        afterQuarter(1, 2, 20, [&]() {
            rig->thread.pausePrinting(); // the printing page pauses before it asks
            QTimer::singleShot(300, this, abortNow);
        });
    } else {
        QTimer::singleShot(700, this, abortNow);
    }
    QSignalSpy finished(&rig->thread, &PrintThread::sgnPrintFinished);
    QSignalSpy aborted(&rig->thread, &PrintThread::sgnPrintAborted);
    rig->startPrint();
    QVERIFY(rig->waitForEnd(60000));
    QVERIFY(rig->sim.waitForIdle(2000));
    QTest::qWait(300); // nothing else may follow
    QCOMPARE(aborted.count(), 1);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!rig->thread.isPrinting());

    const QByteArray bytes = rig->sim.receivedBytes();
    const QByteArray ending = CMD_MTR_RLSE + CMD_PRINT_FINISHED;
    QByteArray expected;
    if (when == "mid-frame") {
        expected = CMD_PRINT_START + CMD_MTR_150U.repeated(13) + FRAME_LEDS +
                   PrintRig::stepCommand(150, false) + CMD_LEDS_OFF + CMD_LEDS_002 + CMD_LEDS_003 +
                   ending;
    } else if (when == "paused") {
        expected = CMD_PRINT_START + CMD_MTR_150U.repeated(13) + FRAME_LEDS +
                   PrintRig::stepCommand(150, false) + CMD_LEDS_OFF + CMD_LEDS_002 + CMD_LEDS_003 +
                   CMD_PRINT_START + CMD_LEDS_004 + ending;
    } else {
        // Some of the 13 lifts, then the abort; no layer was exposed.
        const int lifts = bytes.count(CMD_MTR_150U.at(0));
        QVERIFY(lifts >= 1 && lifts < 13);
        expected = CMD_PRINT_START + CMD_MTR_150U.repeated(lifts) + ending;
        QCOMPARE(rig->quarters().size(), 0);
    }
    QCOMPARE(hex(bytes), hex(expected));

    // The abort took effect at once: the release byte follows within the loop's exchange in
    // flight (none during a quarter sleep; at most one lift during the lifts).
    const QVector<BoardSimulator::LoggedByte> log = rig->sim.receivedLog();
    const qint64 releaseAt = log.at(log.size() - 2).ms;
    QVERIFY2(releaseAt - abortAt <= (when == "lifts" ? 400 : SLACK_MS),
             qPrintable(QString::number(releaseAt - abortAt)));
    // The finish byte follows the release after the abort's 1000 ms (abortAt was taken before
    // the release was handed over).
    QVERIFY2(log.last().ms - abortAt >= 1000, qPrintable(QString::number(log.last().ms - abortAt)));
    // Dark since the abort; the model is back before its first frame; no lift-out.
    QVERIFY(!rig->visibility().isEmpty());
    QCOMPARE(rig->visibility().last().value, 0);
    QVERIFY(rig->visibility().last().ms <= abortAt + SLACK_MS);
    QCOMPARE(rig->model.getCurrentFrame(), -1);
    QVERIFY(rig->sim.zPosition() - z0 <= 13 * 1500);
}

void TstPrintThreadControl::moveOutAndIntoResin()
{
    PrintRig::Job job;
    job.frames = 20; // 3000 µm high: (3000 + 2000) / 150 + 1 = 34 steps
    rig->configure(job);
    rig->sim.clearLogs();
    const qint32 z0 = rig->sim.zPosition();
    QElapsedTimer clock;
    clock.start();
    rig->thread.moveOutFromResin();
    QVERIFY(clock.elapsed() >= 34 * PrintThread::LIFT_SLEEP_MS);
    QVERIFY(rig->sim.waitForIdle(3000));
    QCOMPARE(rig->sim.zPosition() - z0, 34 * 1500);
    rig->thread.moveIntoResin();
    QVERIFY(rig->sim.waitForIdle(3000));
    QCOMPARE(rig->sim.zPosition(), z0);
    QCOMPARE(hex(rig->sim.receivedBytes()),
             hex(CMD_MTR_150U.repeated(34) + CMD_MTR_150D.repeated(34)));
    QCoreApplication::processEvents(); // the answers queued meanwhile
}

void TstPrintThreadControl::remainingTimeSlots()
{
    PrintRig::Job job;
    rig->configure(job);
    QSignalSpy views(&rig->thread, &PrintThread::updatePrintingView);
    rig->thread.initThread();
    // 3 frames x (200 + 50 + 777 + 50) ms.
    QCOMPARE(rig->thread.getMSecsRemaining(), 3 * 1077);
    rig->thread.on_sltDecreaseTime();
    QCOMPARE(rig->thread.getMSecsRemaining(), 3 * 1077 - 1000);
    rig->thread.on_sltFrequency();
    QCOMPARE(views.count(), 1);
    QCOMPARE(views.at(0), QVariantList({0, 3, 3 * 1077 - 1000}));
    rig->thread.on_sltChangeFrameID();
    QCOMPARE(rig->model.getCurrentFrame(), 1);
    QCOMPARE(rig->thread.getMSecsRemaining(), 2 * 1077);
    QCOMPARE(views.last(), QVariantList({1, 3, 2 * 1077}));
    QCOMPARE(rig->visibility().last().value, 1);
}

QTEST_MAIN(TstPrintThreadControl)
#include "tst_printthread_control.moc"
