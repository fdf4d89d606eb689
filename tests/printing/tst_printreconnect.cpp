// The board lost during a 10-layer print on the plain simulator at 20 ms per movement, at each
// moment of the print, and back on the same path with its height reset (the simulator restarted
// as from power-on: Z 0, not homed, no print area). The resume sends the carriage to its end
// stops, has the board accept the print area again and replays the print dark up to the layer
// that was interrupted: the carriage ends exactly where an uninterrupted print ends, every layer
// is exposed at its own height (the interrupted one once more), no light is shown during the
// replay, and every journal write names the height the board really had.
#include "printer/commands.h"
#include "printer/printer.h"
#include "printing/printjournal.h"
#include "printing/printresume.h"
#include "tests/support/printrig.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int FRAMES = 10;
constexpr int MOVE_MS = 20;
constexpr int START_Z = 13 * 1500; // after the start lifts, tenths of a µm above the end stops
constexpr int STEP = 1500;         // 150 µm layers

PrintRig::Job job(bool base)
{
    PrintRig::Job j;
    j.frames = FRAMES;
    j.exposureMs = 200;
    j.preMs = 100;
    j.postMs = 100;
    j.addBase = base;
    return j;
}

// The carriage height at which `frame` is exposed (the base, frame 0, first when added).
int heightOf(int frame, bool base)
{
    return START_Z - (frame - (base ? 0 : 1)) * STEP;
}

int finalHeight(bool base)
{
    return heightOf(FRAMES + 1, base) + PrintRig::liftOutSteps(job(base)) * 1500;
}

// One journal write: what it says of the height, and the simulator's height at that moment.
struct Write
{
    bool known;
    int journaled;
    int board;
};

} // namespace

class TstPrintReconnect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void boardRestarted_data();
    void boardRestarted();
};

void TstPrintReconnect::initTestCase()
{
    TestSupport::initResources();
    PrintTimings t;
    t.liftGapMs = 5;
    PrintTimings::setCurrent(t);
}

void TstPrintReconnect::boardRestarted_data()
{
    QTest::addColumn<QByteArray>("byte");   // lost when the board receives this byte ...
    QTest::addColumn<int>("count");         // ... for the count-th time; or
    QTest::addColumn<int>("phase");         // lost as the loop reaches this phase (-1: none) ...
    QTest::addColumn<int>("phaseFrame");    // ... of this frame
    QTest::addColumn<bool>("base");         // the base (frame 0) exposed before frame 1
    QTest::addColumn<int>("exposedBefore"); // the last frame whose first quarter ended before
    QTest::addColumn<int>("resumeAt");      // the frame exposed first after the replay

    const int none = -1;
    const int pre = int(PrintJournal::Phase::PreMovement);
    const int post = int(PrintJournal::Phase::PostMovement);
    if (TestSupport::inPart(1)) {
        QTest::newRow("during the start lifts")
            << CMD_MTR_150U << 5 << none << 0 << false << 0 << 1;
        QTest::newRow("in an exposure quarter")
            << CMD_LEDS_002 << 4 << none << 0 << false << 4 << 4;
        QTest::newRow("in the pre-movement wait")
            << QByteArray() << 0 << pre << 4 << false << 4 << 4;
        QTest::newRow("during a layer's movement")
            << CMD_MTR_150S << 4 << none << 0 << false << 4 << 4;
    }
    if (TestSupport::inPart(2)) {
        QTest::newRow("in the post-movement wait")
            << QByteArray() << 0 << post << 4 << false << 4 << 5;
        QTest::newRow("during the lift-out")
            << CMD_MTR_150U << 13 + 5 << none << 0 << false << FRAMES << FRAMES + 1;
        // The base is the first frame: exposed again from the reset model, then frame 1.
        QTest::newRow("in the base's exposure") << CMD_LEDS_002 << 1 << none << 0 << true << 0 << 0;
    }
}

void TstPrintReconnect::boardRestarted()
{
    QFETCH(QByteArray, byte);
    QFETCH(int, count);
    QFETCH(int, phase);
    QFETCH(int, phaseFrame);
    QFETCH(bool, base);
    QFETCH(int, exposedBefore);
    QFETCH(int, resumeAt);

    PrintRig rig;
    QString error;
    QVERIFY2(rig.start(&error), qPrintable(error));
    const QString link = rig.sim.linkPath();
    rig.sim.setMoveMs(MOVE_MS);
    QVERIFY2(PrintResume::prepareBoard(*rig.printer, CMD_PRINT_AREA_01, 10000, error),
             qPrintable(error));
    rig.configure(job(base));
    const int first = base ? 0 : 1;

    // The heights at which exposures ran (at each frame's first LED level), over both boards,
    // and the loss on a byte the board receives (in the simulator's thread).
    QMutex lock;
    QVector<int> exposedAt;
    int seen = 0;
    rig.sim.setObserver([&](BoardSimulator::Direction d, quint8 b, qint64) {
        if (d != BoardSimulator::Direction::Received)
            return;
        QMutexLocker locker(&lock);
        if (b == quint8(CMD_LEDS_002.at(0)))
            exposedAt.append(rig.sim.zPosition());
        if (!byte.isEmpty() && b == quint8(byte.at(0)) && ++seen == count)
            rig.sim.vanish(); // the count goes on past it on the restarted board
    });

    // The journal, as the window keeps it; each write checked against the board.
    const QString path = rig.folder() + "/printing.journal";
    const QString package = rig.folder() + "/job.zyl";
    {
        QFile f(package);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the package of the job\n");
    }
    PrintJournal journal;
    QVERIFY2(journal.recordPackage(package, error), qPrintable(error));
    journal.recordSettings(rig.model);
    journal.printAreaCommand = CMD_PRINT_AREA_01;
    QVector<Write> writes;
    std::atomic<bool> lost{false}; // once
    const auto keeper = PrintResume::journalKeeper(&journal, rig.printer, path, {});
    rig.thread.setPhaseObserver([&](PrintJournal::Phase p, int frame) {
        keeper(p, frame);
        {
            QMutexLocker locker(&lock);
            writes.append({journal.heightKnown, journal.heightSteps, rig.sim.zPosition()});
        }
        if (int(p) == phase && frame == phaseFrame && !lost.exchange(true))
            rig.sim.vanish();
    });
    connect(&rig.thread, &PrintThread::sgnPrintFinished, [path]() { PrintJournal::remove(path); });
    QSignalSpy faults(&rig.thread, &PrintThread::sgnFaultPaused);
    QSignalSpy replayStarted(&rig.thread, &PrintThread::sgnBoardReplayStarted);
    QSignalSpy replayEnded(&rig.thread, &PrintThread::sgnBoardReplayEnded);

    rig.startPrint();
    QTRY_VERIFY_WITH_TIMEOUT(rig.thread.boardLost(), 30000);
    QVERIFY(rig.sim.hasVanished());
    QVERIFY(rig.thread.isPaused());
    QVERIFY(faults.count() >= 1);
    QVERIFY2(faults.at(0).at(0).toString().startsWith("The printer was lost"),
             qPrintable(faults.at(0).at(0).toString()));
    QTest::qWait(300); // the loop stands still meanwhile
    {
        QMutexLocker locker(&lock);
        QCOMPARE(exposedAt.size(), exposedBefore - first + 1);
    }
    QCOMPARE(rig.visibility().last().value, 0);
    // The journal the loss left says where to go on, and names no layer finished that was not.
    PrintJournal kept;
    QVERIFY2(PrintJournal::read(path, kept, error), qPrintable(error));
    QCOMPARE(kept.resumeFrame(), resumeAt);
    QVERIFY(kept.lastExposedFrame <= exposedBefore);
    const int writesBefore = writes.size();

    // The board back on the same path as from power-on: its height is lost.
    rig.sim.stop();
    rig.sim.powerOn();
    rig.sim.clearLogs();
    rig.sim.clearFaults();
    QVERIFY2(rig.sim.start(link, &error), qPrintable(error));
    rig.sim.setMoveMs(MOVE_MS);
    QCOMPARE(rig.sim.zPosition(), 0);
    QVERIFY(!rig.sim.homed());
    const int shownBefore = rig.visibility().size();
    QString why;
    QVERIFY2(rig.thread.resumePrinting(&why), qPrintable(why));
    QVERIFY(rig.waitForEnd(60000));
    QVERIFY(rig.sim.waitForIdle(5000));

    QCOMPARE(rig.sim.zPosition(), finalHeight(base));
    QCOMPARE(rig.sim.printArea(), quint8(CMD_PRINT_AREA_01.at(0)));
    QCOMPARE(replayStarted.count(), 1);
    QCOMPARE(replayStarted.at(0).at(0).toInt(), resumeAt);
    QCOMPARE(replayEnded.count(), 1);
    QVERIFY2(!QFile::exists(path), "the finished print's journal is gone");

    // Every layer at its own height: the frames before the loss, then from the interrupted one.
    QVector<int> expected;
    for (int f = first; f <= exposedBefore; ++f)
        expected << heightOf(f, base);
    for (int f = resumeAt; f <= FRAMES; ++f)
        expected << heightOf(f, base);
    {
        QMutexLocker locker(&lock);
        QCOMPARE(exposedAt, expected);
    }

    // Dark from the restarted board's first byte to the end of the replay's last step (the
    // homing, the 13 start lifts, the layer steps of the frames before resumeAt): the projector
    // was never shown and no LED level was sent.
    const QVector<BoardSimulator::LoggedByte> received = rig.sim.receivedLog();
    const QVector<BoardSimulator::Motion> motions = rig.sim.motionLog();
    const int replaySteps = std::max(0, std::min(resumeAt - 1, FRAMES) - first + 1);
    const int replayed = 1 + 13 + replaySteps;
    QVERIFY(motions.size() > replayed);
    const qint64 to = motions.at(replayed - 1).endMs;
    const QVector<PrintRig::Event> shown = rig.visibility();
    for (int i = shownBefore; i < shown.size(); ++i)
        QVERIFY2(!(shown.at(i).value == 1 && shown.at(i).ms <= to), "lit during the replay");
    int steps = 0;
    for (const BoardSimulator::LoggedByte& b : received) {
        if (b.ms > to)
            break;
        QVERIFY(b.byte < quint8(CMD_LEDS_001.at(0)) || b.byte > quint8(CMD_LEDS_004.at(0)));
        steps += b.byte == quint8(CMD_MTR_150S.at(0));
    }
    QCOMPARE(steps, replaySteps);

    // The journal told the truth all along: each write the board's real height, and none
    // during the homing and the replay (the first after the loss is the interrupted layer's).
    QVERIFY(writes.size() > writesBefore);
    for (const Write& w : writes) {
        QVERIFY(w.known);
        QCOMPARE(w.journaled, w.board);
    }
    if (resumeAt <= FRAMES)
        QCOMPARE(writes.at(writesBefore).board, heightOf(resumeAt, base));
}

QTEST_MAIN(TstPrintReconnect)
#include "tst_printreconnect.moc"
