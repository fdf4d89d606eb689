// Pause, resume, abort and the lift out of the resin while a print runs against the plain board
// simulator (it answers no LED byte), on the fast board and on realistic ones.
//
// The program is built three times: without STRATIVA_BOARD_MS it runs the fast rows, with 300 or
// 1000 only the rows of that board (see tst_printthread_sequence).
#include "printer/commands.h"
#include "printer/printer.h"
#include "tests/support/printrig.h"
#include "tests/support/printspeed.h"
#include "tests/support/testsupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

#ifndef STRATIVA_BOARD_MS
#define STRATIVA_BOARD_MS 0 // the fast board
#endif

namespace {

// A row for this build's board only (0: the fast board).
void boardRow(const char* name, int moveMs)
{
    if (moveMs == STRATIVA_BOARD_MS)
        QTest::newRow(name) << moveMs;
}

PrintSpeed speedOf(int moveMs)
{
    return moveMs ? PrintSpeed::realistic(moveMs) : PrintSpeed::fast();
}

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
    void init();
    void pause_data();
    void pause();
    void abort_data();
    void abort();
    void moveOutAndIntoResin_data();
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

void TstPrintThreadControl::init()
{
    speedOf(STRATIVA_BOARD_MS).apply(rig->sim);
    rig->sim.clearFaults();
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

void TstPrintThreadControl::pause_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("moveMs"); // 0: the fast board
    const auto row = [](const char* when, int moveMs) {
        if (moveMs == STRATIVA_BOARD_MS)
            QTest::newRow(when) << QString::fromLatin1(when) << moveMs;
    };
    // Paused half-way through frame 2's third quarter, resumed 400 ms later.
    row("third quarter", 0);
    // Paused while frame 2's layer step moves the carriage, resumed once the loop waits at
    // frame 3's start.
    row("layer step", 300);
    // Paused and resumed while frame 2's layer step still moves the carriage (the layer steps
    // of frames 1 and 2 take 1 s here).
    row("resumed during the movement", 0);
}

// Against the plain simulator: the pause byte always reaches the board, the image goes dark at
// once, and a resume shows the paused frame again only when its exposure was interrupted.
void TstPrintThreadControl::pause()
{
    if (!QTest::currentDataTag())
        QSKIP("no row for this board");
    QFETCH(QString, when);
    QFETCH(int, moveMs);
    const PrintSpeed speed = speedOf(moveMs);
    speed.apply(rig->sim);
    moveMs = speed.boardMoveMs;
    PrintRig::Job job; // 3 frames of 150 µm, 400 ms exposure, waits 50 ms, no base
    rig->configure(job);
    const int quarter = job.exposureMs / 4;
    const QByteArray step = PrintRig::stepCommand(job.layerThickness, false);
    if (when == "resumed during the movement") {
        rig->sim.setLateAnswer(quint8(step.at(0)), 1000 - moveMs, 2); // frames 1 and 2
        moveMs = 1000;
    }
    qint64 pausedAt = -1, resumedAt = -1;
    int frameWhenPaused = -1;
    auto resumeNow = [&]() {
        resumedAt = rig->nowMs();
        rig->thread.resumePrinting();
    };
    auto pauseNow = [&](int resumeAfterMs) {
        pausedAt = rig->nowMs();
        frameWhenPaused = rig->model.getCurrentFrame();
        // The resume timer may fire while the pause waits for the board's answer.
        QTimer::singleShot(resumeAfterMs, this, resumeNow);
        rig->thread.pausePrinting();
        QVERIFY(rig->thread.isPaused() || resumedAt >= 0);
    };
    if (when == "third quarter") {
        afterQuarter(2, 2, quarter / 2, [&]() { pauseNow(400); });
    } else {
        // Frame 2's step is the second step byte the board receives.
        const int resumeAfter = when == "layer step" ? 2 * moveMs : moveMs / 3;
        auto* connection = new QMetaObject::Connection;
        auto steps = std::make_shared<int>(0);
        *connection = connect(rig.get(), &PrintRig::received, this, [=, &pauseNow](quint8 b) {
            if (b != quint8(step.at(0)) || ++*steps != 2)
                return;
            disconnect(*connection);
            delete connection;
            QTimer::singleShot(moveMs / 4, this, [=, &pauseNow]() { pauseNow(resumeAfter); });
        });
    }
    QSignalSpy finished(&rig->thread, &PrintThread::sgnPrintFinished);
    rig->startPrint();
    QVERIFY(rig->waitForEnd(120000));
    QCOMPARE(finished.count(), 1);
    QVERIFY(pausedAt > 0 && resumedAt > pausedAt);
    QCOMPARE(frameWhenPaused, 2);

    // The pause sends the start byte, the resume its own, in order with the frame's bytes.
    const QByteArray frame = FRAME_LEDS + step + CMD_LEDS_OFF;
    QByteArray expected = CMD_PRINT_START + CMD_MTR_150U.repeated(13) + frame;
    if (when == "third quarter")
        expected += CMD_LEDS_002 + CMD_LEDS_003 + CMD_PRINT_START + CMD_LEDS_004 +
                    CMD_PRINT_RESUME + step + CMD_LEDS_OFF;
    else if (when == "layer step")
        expected += FRAME_LEDS + step + CMD_PRINT_START + CMD_LEDS_OFF + CMD_PRINT_RESUME;
    else
        expected += FRAME_LEDS + step + CMD_PRINT_START + CMD_PRINT_RESUME + CMD_LEDS_OFF;
    expected += frame + CMD_MTR_150U.repeated(PrintRig::liftOutSteps(job)) + CMD_PRINT_FINISHED;
    QCOMPARE(hex(rig->sim.receivedBytes()), hex(expected));
    QVERIFY(rig->shownWhileMoving().isEmpty());
    rig->sim.clearFaults();

    // Dark at once.
    const QVector<PrintRig::Event> visibility = rig->visibility();
    const PrintRig::Event* hide = nullptr;
    const PrintRig::Event* show = nullptr;
    for (const PrintRig::Event& e : visibility) {
        if (!hide && e.value == 0 && e.ms >= pausedAt)
            hide = &e;
        if (!show && e.value == 1 && e.ms >= resumedAt)
            show = &e;
    }
    QVERIFY(show);
    if (when != "third quarter") {
        // The exposure was over: nothing is shown from the pause until the loop advances to
        // frame 3, after the movement has ended; the projector was dark at the step byte.
        for (const PrintRig::Event& e : visibility)
            QVERIFY2(!(e.value == 1 && e.ms >= pausedAt && e.ms < show->ms), "shown while paused");
        QCOMPARE(show->frame, 3);
        const auto motions = rig->sim.motionLog();
        QVERIFY(std::any_of(motions.begin(), motions.end(), [&](const BoardSimulator::Motion& m) {
            return m.startMs <= pausedAt && m.endMs > pausedAt && m.endMs <= show->ms;
        }));
        return;
    }
    QVERIFY(hide);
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
    if (STRATIVA_BOARD_MS != 0)
        return; // the fast board's
    QTest::newRow("mid-frame") << "mid-frame";
    QTest::newRow("while paused") << "paused";
    QTest::newRow("during the lifts") << "lifts";
}

void TstPrintThreadControl::abort()
{
    if (!QTest::currentDataTag())
        QSKIP("no row for this board");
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
        // During the start lifts: once the board has received the fourth.
        auto* connection = new QMetaObject::Connection;
        auto lifts = std::make_shared<int>(0);
        *connection = connect(rig.get(), &PrintRig::received, this, [=, &abortNow](quint8 b) {
            if (b != quint8(CMD_MTR_150U.at(0)) || ++*lifts != 4)
                return;
            disconnect(*connection);
            delete connection;
            abortNow();
        });
    }
    QSignalSpy finished(&rig->thread, &PrintThread::sgnPrintFinished);
    QSignalSpy aborted(&rig->thread, &PrintThread::sgnPrintAborted);
    rig->startPrint();
    QVERIFY(rig->waitForEnd(120000));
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

void TstPrintThreadControl::moveOutAndIntoResin_data()
{
    QTest::addColumn<int>("moveMs"); // 0: the fast board
    boardRow("fast board", 0);
    boardRow("300 ms per step", 300);
    boardRow("1 s per step", 1000);
}

// Extract and Reposition while paused: every step reaches the board, each awaited, the object
// back exactly where it was, and the GUI thread never held (they run in the loop's thread).
void TstPrintThreadControl::moveOutAndIntoResin()
{
    if (!QTest::currentDataTag())
        QSKIP("no row for this board");
    QFETCH(int, moveMs);
    const PrintSpeed speed = speedOf(moveMs);
    PrintSpeed::fast().apply(rig->sim); // the start lifts; the board of the row from the pause
    moveMs = speed.boardMoveMs;
    PrintRig::Job job;
    job.frames = 1; // 150 µm high: (150 + 2000) / 150 + 1 = 15 steps
    rig->configure(job);
    const int steps = 15;
    QCOMPARE(PrintThread::liftOutSteps(150), steps);
    QSignalSpy progress(&rig->thread, &PrintThread::sgnLiftProgress);
    QSignalSpy ended(&rig->thread, &PrintThread::sgnLiftEnded);
    const int hStart = rig->printer->height();
    rig->startPrint();
    rig->thread.pausePrinting(); // takes effect before the first frame
    // The 13 start lifts acknowledged.
    QTRY_COMPARE_WITH_TIMEOUT(rig->printer->height() - hStart, 13 * 1500, 30000);
    QTRY_VERIFY(!rig->sim.carriageMoving());
    speed.apply(rig->sim);
    QVERIFY(!rig->thread.requestLift(false)); // nothing to reposition yet
    rig->sim.clearLogs();
    const qint32 z0 = rig->sim.zPosition();
    const int h0 = rig->printer->height(); // the acknowledged steps, as the window shows them

    // The longest the GUI thread went without its 10 ms timer firing.
    QElapsedTimer gap;
    gap.start();
    qint64 longest = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] { longest = std::max(longest, gap.restart()); });
    tick.start(10);
    QVERIFY(rig->thread.requestLift(true));
    QCOMPARE(rig->thread.runState(), PrintControls::RunState::LiftingOut);
    QVERIFY(!rig->thread.requestLift(true));
    QVERIFY(!rig->thread.resumePrinting()); // not while the object is out
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, steps * (moveMs + 1000) + 5000);
    QCOMPARE(ended.at(0), QVariantList({true, true}));
    QCOMPARE(rig->thread.runState(), PrintControls::RunState::LiftedOut);
    QCOMPARE(rig->sim.zPosition() - z0, steps * 1500); // out when it says so
    QCOMPARE(rig->printer->height() - h0, steps * 1500);
    QVERIFY(!rig->sim.carriageMoving());
    QCOMPARE(progress.count(), steps);
    for (int i = 0; i < steps; ++i)
        QCOMPARE(progress.at(i), QVariantList({true, i + 1, steps}));
    QVERIFY(rig->thread.requestLift(false));
    QCOMPARE(rig->thread.runState(), PrintControls::RunState::Lowering);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, steps * (moveMs + 1000) + 5000);
    tick.stop();
    QCOMPARE(ended.at(1), QVariantList({false, true}));
    QCOMPARE(rig->sim.zPosition(), z0);
    QCOMPARE(rig->printer->height(), h0);
    QCOMPARE(hex(rig->sim.receivedBytes()),
             hex(CMD_MTR_150U.repeated(steps) + CMD_MTR_150D.repeated(steps)));
    QCOMPARE(rig->sim.motionLog().size(), 2 * steps);
    // Each step waited for its end: the board's movements one after the other.
    const auto motions = rig->sim.motionLog();
    for (int i = 1; i < motions.size(); ++i)
        QVERIFY(motions.at(i).startMs >= motions.at(i - 1).endMs);
    qInfo("Extract and Reposition (%d steps of %d ms each way): the GUI thread's 10 ms timer "
          "waited at most %lld ms",
          steps, moveMs, longest);
    QVERIFY2(longest < 1000, qPrintable(QString::number(longest)));

    // Resumed, the print goes on to its end (on the fast board; the slow ones end by an abort).
    QSignalSpy finished(&rig->thread, &PrintThread::sgnPrintFinished);
    QVERIFY(rig->thread.resumePrinting());
    if (speed.boardMoveMs == PrintSpeed::fast().boardMoveMs) {
        QVERIFY(rig->waitForEnd(120000));
        QCOMPARE(finished.count(), 1);
    } else {
        rig->thread.abortPrinting();
        QVERIFY(rig->waitForEnd(10000));
    }
    QCOMPARE(rig->thread.failedMovements(), 0);
}

// The display slots without the worker: the remaining time starts at the estimate of the board
// handed over and is taken from the print's own clock on every tick, whatever the timer's period
// (never counted down by a fixed second per tick).
void TstPrintThreadControl::remainingTimeSlots()
{
    if (STRATIVA_BOARD_MS != 0)
        QSKIP("the fast board's");
    PrintRig::Job job;
    rig->configure(job);
    PrintEstimate::Board board;
    board.movementMs = 100;
    rig->thread.setEstimateBoard(board);
    QSignalSpy views(&rig->thread, &PrintThread::updatePrintingView);
    QElapsedTimer since;
    since.start();
    rig->thread.initThread();
    // Start 13 x (100 + 150); 3 frames x (400 + 50 + 100 + 50); 450 µm: 17 steps x 250.
    const qint64 estimate = 13 * 250 + 3 * 600 + 17 * 250;
    QCOMPARE(PrintEstimate::totalMs(rig->model.estimateJob(), board), estimate);
    QCOMPARE(rig->thread.estimateBeforeStart(), estimate);
    QCOMPARE(rig->thread.getMSecsRemaining(), int(estimate));
    rig->thread.on_sltDecreaseTime();
    const int remaining = rig->thread.getMSecsRemaining();
    QVERIFY(remaining <= estimate && remaining >= estimate - since.elapsed() - 1);
    rig->thread.on_sltFrequency();
    QCOMPARE(views.count(), 1);
    QCOMPARE(views.at(0).at(0).toInt(), 0);
    QVERIFY(views.at(0).at(2).toInt() <= remaining);
    rig->thread.on_sltChangeFrameID();
    QCOMPARE(rig->model.getCurrentFrame(), 1);
    QCOMPARE(views.last().at(0).toInt(), 1);
    QVERIFY(rig->thread.getMSecsRemaining() <= remaining);
    QCOMPARE(rig->visibility().last().value, 1);
}

QTEST_MAIN(TstPrintThreadControl)
#include "tst_printthread_control.moc"
