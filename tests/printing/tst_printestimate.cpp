// The print estimate against totals worked out by hand from the loop's steps: the start (print
// start answer, 13 lifts with their gaps), each frame (four truncated quarters of its exposure,
// pre wait, layer step, post wait), the lift-out ((height + 2000) / 150 + 1 steps with gaps) and
// the print-finished answer.

#include "printing/printestimate.h"

#include <QtTest>

using PrintEstimate::Board;
using PrintEstimate::Job;

Q_DECLARE_METATYPE(Job)
Q_DECLARE_METATYPE(Board)

class TstPrintEstimate : public QObject
{
    Q_OBJECT
private slots:
    void total_data();
    void total();
    void resumed_data();
    void resumed();
};

static Job job(int frames, int exposure, int pre, int post, bool upDown, float um)
{
    Job j;
    j.totalFrames = frames;
    j.frameWaitTime = exposure;
    j.preMovementMs = pre;
    j.postMovementMs = post;
    j.upDown = upDown;
    j.layerThicknessUm = um;
    return j;
}

static Board board(double movementMs, int answerMs = 0)
{
    Board b;
    b.movementMs = movementMs;
    b.answerMs = answerMs;
    return b;
}

void TstPrintEstimate::total_data()
{
    QTest::addColumn<Job>("job");
    QTest::addColumn<Board>("board");
    QTest::addColumn<qint64>("total");      // ms
    QTest::addColumn<qint64>("fromFrame3"); // ms, the frames from frame 3 on

    // Nothing measured: lifts 500 ms, single step 500 ms. Start 13 × 650; frames 3 × 2500;
    // 225 µm high: 2225 / 150 + 1 = 15 lift-out steps × 650.
    QTest::newRow("design times, single") << job(3, 1000, 500, 500, false, 75) << board(-1)
                                          << qint64(8450 + 7500 + 9750) << qint64(2500);
    // The up/down step is 3500 ms; the lifts stay single movements.
    QTest::newRow("design times, up/down") << job(3, 1000, 500, 500, true, 75) << board(-1)
                                           << qint64(8450 + 16500 + 9750) << qint64(5500);
    // Base 3000 (the table's row 0), frames 1-2 at 2001 (quartered: 2000), 3-4 at the default
    // 1003 (1000); waits 100 + 300 + 200 per frame, 5 frames; start 13 × 450; 150 µm high:
    // 15 steps × 450.
    Job based = job(4, 1003, 100, 200, false, 37.5f);
    based.baseAdded = true;
    based.exposureTable = {{0, 3000}, {1, 2001}, {2, 2001}};
    QTest::newRow("base and table, measured 300")
        << based << board(300) << qint64(5850 + 12000 + 6750) << qint64(2 * 1600);
    // 20 ms steps and 5 ms answers: start 5 + 13 × 170; 40 × 520; 6 mm high: 54 steps × 170 + 5.
    QTest::newRow("fast board, answers") << job(40, 500, 0, 0, true, 150) << board(20, 5)
                                         << qint64(2215 + 20800 + 9185) << qint64(38 * 520);
    // Lifts of their own time (100 ms) beside 300 ms layer steps: 13 × 250; 3 × 1300; 450 µm
    // high: 17 steps × 250.
    Board lifts = board(300);
    lifts.liftMs = 100;
    QTest::newRow("lift time of its own")
        << job(3, 1000, 0, 0, false, 150) << lifts << qint64(3250 + 3900 + 4250) << qint64(1300);
    // A table row beyond the last frame costs nothing.
    Job beyond = job(2, 1000, 0, 0, false, 150);
    beyond.exposureTable = {{5, 9999}};
    QTest::newRow("row beyond the job")
        << beyond << board(100) << qint64(3250 + 2200 + 4000) << qint64(0);
}

void TstPrintEstimate::total()
{
    QFETCH(Job, job);
    QFETCH(Board, board);
    QFETCH(qint64, total);
    QFETCH(qint64, fromFrame3);
    QCOMPARE(PrintEstimate::totalMs(job, board), total);
    QCOMPARE(qint64(PrintEstimate::framesMs(job, board, 3)), fromFrame3);
    // The parts add up to the total.
    QCOMPARE(qint64(PrintEstimate::startMs(job, board) + PrintEstimate::framesMs(job, board, 0) +
                    PrintEstimate::endMs(job, board)),
             total);
}

// A resumed print: from the end stops the start sequence, the layer steps of the frames before
// the resume frame replayed dark (step and lift gap each, no exposure, no waits), then the frames
// from it and the end. 10 frames of 1000 ms, 100 ms steps: start 13 × 250; replay 250 per step;
// frames 1100 each; 1.5 mm high: 24 lift-out steps × 250.
void TstPrintEstimate::resumed_data()
{
    QTest::addColumn<bool>("base");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("steps");
    QTest::addColumn<qint64>("total"); // ms

    QTest::newRow("no resume") << false << 0 << 0 << qint64(3250 + 11000 + 6000);
    QTest::newRow("at the first frame") << false << 1 << 0 << qint64(3250 + 11000 + 6000);
    QTest::newRow("at frame 4") << false << 4 << 3 << qint64(3250 + 750 + 7700 + 6000);
    QTest::newRow("at the last frame") << false << 10 << 9 << qint64(3250 + 2250 + 1100 + 6000);
    QTest::newRow("only the lift-out") << false << 11 << 10 << qint64(3250 + 2500 + 6000);
    // With the base (frame 0) its step is replayed too.
    QTest::newRow("at frame 4, base") << true << 4 << 4 << qint64(3250 + 1000 + 7700 + 6000);
}

void TstPrintEstimate::resumed()
{
    QFETCH(bool, base);
    QFETCH(int, frame);
    QFETCH(int, steps);
    QFETCH(qint64, total);
    Job j = job(10, 1000, 0, 0, false, 150);
    j.baseAdded = base;
    const Board b = board(100);
    QCOMPARE(PrintEstimate::replaySteps(j, frame), steps);
    QCOMPARE(PrintEstimate::replayMs(j, b, frame), steps * 250.0);
    QCOMPARE(PrintEstimate::resumedTotalMs(j, b, frame), total);
    QVERIFY(PrintEstimate::resumedTotalMs(j, b, frame) <= PrintEstimate::totalMs(j, b));
}

QTEST_GUILESS_MAIN(TstPrintEstimate)
#include "tst_printestimate.moc"
