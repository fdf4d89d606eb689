// The running print's times from the loop's measurements (synthetic clock values, no waiting):
// the start lifts refine the estimate, the countdown runs at real speed and is scaled by the
// measured cycle, a pause stops it; and the per-layer log lines with their warnings and the end
// summary.

#include "printing/layertimings.h"
#include "printing/printprogress.h"

#include <QtTest>

class TstPrintProgress : public QObject
{
    Q_OBJECT
private slots:
    void countdown();
    void resumedCountdown();
    void storedStepTime();
    void layerLines_data();
    void layerLines();
    void summary();
};

// 4 frames of 1000 ms, no waits, 150 µm: 600 µm high, 18 lift-out steps.
void TstPrintProgress::countdown()
{
    PrintEstimate::Job job;
    job.totalFrames = 4;
    job.frameWaitTime = 1000;
    job.layerThicknessUm = 150;
    PrintProgress p;
    p.begin(job, PrintEstimate::Board(), 0);
    QCOMPARE(p.estimateBeforeStart(), qint64(13 * 650 + 4 * 1500 + 18 * 650)); // design times
    QCOMPARE(p.remainingMs(0), p.estimateBeforeStart());

    for (int k = 0; k < 13; ++k)
        p.noteLift(100);
    p.startLiftsDone(3250); // 13 × (100 + 150 gap)
    QCOMPARE(p.measuredMovementMs(), 100.0);
    QCOMPARE(p.estimateAfterLifts(), qint64(3250 + 4 * 1100 + 18 * 250));

    p.frameShown(1, 3250);
    QCOMPARE(p.remainingMs(3250), qint64(4 * 1100 + 18 * 250));
    QCOMPARE(p.remainingMs(3750), qint64(4 * 1100 + 18 * 250 - 500)); // real speed
    p.noteLayerStep(100);
    p.frameShown(2, 4450); // frame 1 took 1200 instead of 1100
    QCOMPARE(p.frameOverheadMs(), 100.0);
    QCOMPARE(p.remainingMs(4450), qint64(3 * 1200 + 18 * 250));

    p.pauseBegan(4650);
    QCOMPARE(p.remainingMs(7000), qint64(3 * 1200 + 18 * 250 - 200)); // stopped
    p.pauseEnded(9650);
    QCOMPARE(p.remainingMs(9650), qint64(3 * 1200 + 18 * 250 - 200));
    QCOMPARE(p.activeMs(9650), qint64(4650));
    p.frameShown(3, 10650); // frame 2: 1200 without the 5 s pause
    QCOMPARE(p.frameOverheadMs(), 100.0);
    p.frameShown(4, 11850);
    // The last frame runs on into the lift-out, down to nothing.
    QCOMPARE(p.remainingMs(11850 + 1200), qint64(18 * 250));
    QCOMPARE(p.remainingMs(11850 + 1200 + 18 * 250 + 10), qint64(0));
}

// A layer step time stored by a previous print stays in force through the lifts (which only
// refine the lift-out) until the first layer step is measured.
// A print resumed at frame 4 of 10 (1000 ms frames, 150 µm, 100 ms steps stored for the port):
// its time is the start, the 3 replayed steps and frames 4 to 10, never the whole job; after a
// board loss at frame 6 the countdown counts the new replay and the frames from 6 again.
void TstPrintProgress::resumedCountdown()
{
    PrintEstimate::Job job;
    job.totalFrames = 10;
    job.frameWaitTime = 1000;
    job.layerThicknessUm = 150;
    PrintEstimate::Board board;
    board.movementMs = 100;
    const qint64 end = 24 * 250; // 1.5 mm high
    PrintProgress p;
    p.begin(job, board, 0, 4);
    QCOMPARE(p.estimateBeforeStart(), qint64(13 * 250 + 3 * 250 + 7 * 1100) + end);
    QCOMPARE(p.remainingMs(0), p.estimateBeforeStart());
    for (int k = 0; k < 13; ++k)
        p.noteLift(100);
    p.startLiftsDone(3250);
    QCOMPARE(p.estimateAfterLifts(), qint64(3250 + 3 * 250 + 7 * 1100) + end);
    // The replay counts down at real speed; then the frames from 4.
    QCOMPARE(p.remainingMs(3500), qint64(2 * 250 + 7 * 1100) + end);
    p.frameShown(4, 4000);
    QCOMPARE(p.remainingMs(4000), qint64(7 * 1100) + end);
    p.frameShown(5, 5100);
    p.frameShown(6, 6200);
    // Lost in frame 6, paused 10 s, then homed: the start, 5 steps and frames 6 to 10.
    p.pauseBegan(6500);
    p.pauseEnded(16500);
    p.replayBegan(6, 16500);
    QCOMPARE(p.remainingMs(16500), qint64(13 * 250 + 5 * 250 + 5 * 1100) + end);
    QCOMPARE(p.remainingMs(17500), qint64(13 * 250 + 5 * 250 + 5 * 1100 - 1000) + end);
    p.frameShown(6, 16500 + 13 * 250 + 5 * 250);
    QCOMPARE(p.remainingMs(16500 + 13 * 250 + 5 * 250), qint64(5 * 1100) + end);
}

void TstPrintProgress::storedStepTime()
{
    PrintEstimate::Job job;
    job.totalFrames = 4;
    job.frameWaitTime = 1000;
    job.layerThicknessUm = 150;
    PrintEstimate::Board board;
    board.movementMs = 300;
    PrintProgress p;
    p.begin(job, board, 0);
    QCOMPARE(p.estimateBeforeStart(), qint64(13 * 450 + 4 * 1300 + 18 * 450));
    for (int k = 0; k < 13; ++k)
        p.noteLift(100);
    p.startLiftsDone(13 * 260); // each lift's cycle 260 ms
    QCOMPARE(p.estimateAfterLifts(), qint64(13 * 260 + 4 * 1300 + 18 * 260));
    QCOMPARE(p.measuredMovementMs(), 100.0);
    p.noteLayerStep(200);
    QCOMPARE(p.measuredMovementMs(), 200.0);
}

void TstPrintProgress::layerLines_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<double>("lightOn");
    QTest::addColumn<double>("step");
    QTest::addColumn<QStringList>("lines");
    // Steps before: 300, 300, 310 (median 300).
    QTest::newRow("on time") << 4 << 1004.4 << 305.0
                             << QStringList{
                                    "Layer 4: light on 1004 ms (asked 1000 ms), step 305 ms"};
    QTest::newRow("base") << 0 << 1000.0 << 300.0
                          << QStringList{"Base: light on 1000 ms (asked 1000 ms), step 300 ms"};
    QTest::newRow("light long")
        << 4 << 1011.0 << 300.0
        << QStringList{"Layer 4: light on 1011 ms (asked 1000 ms), step 300 ms",
                       "WARNING Layer 4: light on 1011 ms instead of 1000 ms (+11 ms)"};
    QTest::newRow("light short")
        << 4 << 985.0 << 300.0
        << QStringList{"Layer 4: light on 985 ms (asked 1000 ms), step 300 ms",
                       "WARNING Layer 4: light on 985 ms instead of 1000 ms (-15 ms)"};
    QTest::newRow("slow step")
        << 4 << 1000.0 << 601.0
        << QStringList{"Layer 4: light on 1000 ms (asked 1000 ms), step 601 ms",
                       "WARNING Layer 4: the step took 601 ms, over twice the median 300 ms"};
    QTest::newRow("no step (abort)")
        << 4 << 1000.0 << -1.0 << QStringList{"Layer 4: light on 1000 ms (asked 1000 ms)"};
}

void TstPrintProgress::layerLines()
{
    QFETCH(int, frame);
    QFETCH(double, lightOn);
    QFETCH(double, step);
    QFETCH(QStringList, lines);
    LayerTimings t;
    for (double before : {300.0, 300.0, 310.0})
        t.add({1, 1000, 1000, before});
    QCOMPARE(t.add({frame, lightOn, 1000, step}), lines);
    QCOMPARE(t.count(), 4);
}

void TstPrintProgress::summary()
{
    LayerTimings t;
    QCOMPARE(t.summary(60000, 61000, 0),
             QStringList{"Estimated 0h 1m 0s before the start, 0h 1m 1s after the start lifts: "
                         "error unknown (after the start lifts unknown)"});
    for (double on : {999.0, 1003.0, 1000.0, 1001.0})
        t.add({1, on, 1000, 300});
    QCOMPARE(t.summary(3723000, 3600000, 3600000),
             QStringList({"Estimated 1h 2m 3s before the start, 1h 0m 0s after the start lifts: "
                          "error +3.42 % (after the start lifts +0.00 %)",
                          "Light on minus asked: min -1 ms, median 1 ms, max 3 ms over 4 layers"}));
}

QTEST_GUILESS_MAIN(TstPrintProgress)
#include "tst_printprogress.moc"
