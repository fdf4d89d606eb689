// A print killed (SIGKILL) at each moment of a 10-layer print on the plain simulator at 20 ms
// per movement, then resumed from its journal by another process: the carriage ends exactly
// where an uninterrupted print ends, every layer is exposed at its own height (the interrupted
// one once more), and the light stays off while the carriage replays the steps already made.
//
// The printing process is this program started again with --child: it connects to the board
// the test's simulator stands for, homes it, has the print area accepted, prints and keeps the
// journal, writing a line on stdout after each journal write. The simulator lives in the test,
// so it outlives the kill.
#include "printer/commands.h"
#include "printer/printer.h"
#include "printing/printestimate.h"
#include "printing/printjournal.h"
#include "printing/printresume.h"
#include "tests/support/printrig.h"
#include "tests/support/resumecheck.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

using ResumeCheck::heightOf;

constexpr int FRAMES = 10;
constexpr int MOVE_MS = 20;

PrintRig::Job job()
{
    PrintRig::Job j;
    j.frames = FRAMES;
    j.exposureMs = 200;
    j.preMs = 100;
    j.postMs = 100;
    return j;
}

int finalHeight()
{
    return ResumeCheck::finalHeight(job());
}

void fastLifts()
{
    PrintTimings t;
    t.liftGapMs = 5;
    PrintTimings::setCurrent(t);
}

// The printing process: argv = --child LINK JOURNAL PACKAGE.
int runChild(const QStringList& args)
{
    TestSupport::initResources();
    fastLifts();
    const QString link = args.value(2), path = args.value(3), package = args.value(4);
    PrintRig rig;
    QString error;
    if (!rig.attach(link, &error) ||
        !PrintResume::prepareBoard(*rig.printer, CMD_PRINT_AREA_01, 10000, error)) {
        std::fprintf(stdout, "ERROR %s\n", qPrintable(error));
        return 2;
    }
    rig.configure(job());
    PrintJournal journal;
    journal.recordPackage(package, error);
    journal.recordSettings(rig.model);
    journal.printAreaId = 0;
    journal.printAreaCommand = CMD_PRINT_AREA_01;
    journal.startedAt = QDateTime::currentDateTimeUtc();
    const auto keeper =
        PrintResume::journalKeeper(&journal, rig.printer, path, [](qint64 us, const QString& e) {
            std::fprintf(stdout, "WRITE %lld %s\n", static_cast<long long>(us), qPrintable(e));
        });
    rig.thread.setPhaseObserver([keeper](PrintJournal::Phase phase, int frame) {
        keeper(phase, frame);
        std::fprintf(stdout, "PHASE %s %d\n", qPrintable(PrintJournal::phaseName(phase)), frame);
        std::fflush(stdout);
    });
    QObject::connect(&rig.thread, &PrintThread::sgnPrintFinished,
                     [path]() { PrintJournal::remove(path); });
    rig.startPrint();
    if (!rig.waitForEnd(120000))
        return 3;
    std::fprintf(stdout, "FINISHED\n");
    return 0;
}

} // namespace

class TstPrintResume : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void resumeAfterKill_data();
    void resumeAfterKill();
    void abortLeavesNoJournal();

private:
    QString childProgram;
};

void TstPrintResume::initTestCase()
{
    TestSupport::initResources();
    fastLifts();
    childProgram = QCoreApplication::applicationFilePath();
}

void TstPrintResume::resumeAfterKill_data()
{
    QTest::addColumn<QString>("trigger");   // a line of the child, or "BYTE:hex:count"
    QTest::addColumn<int>("exposedBefore"); // frames whose first quarter ended before the kill
    QTest::addColumn<int>("resumeAt");      // 0: no kill, the print finished
    QTest::addColumn<double>("factor");     // of the exposure of the layer exposed again

    const auto byteTrigger = [](const QByteArray& cmd, int count) {
        return QStringLiteral("BYTE:%1:%2").arg(QString::fromLatin1(cmd.toHex())).arg(count);
    };
    if (TestSupport::inPart(1)) {
        QTest::newRow("no kill: the print finishes") << QString() << FRAMES << 0 << 1.0;
        QTest::newRow("during the start lifts") << byteTrigger(CMD_MTR_150U, 5) << 0 << 1 << 1.0;
        QTest::newRow("in an exposure quarter, factor 3")
            << byteTrigger(CMD_LEDS_002, 4) << 4 << 4 << 3.0;
        QTest::newRow("in the pre-movement wait") << "PHASE pre-movement 4" << 4 << 4 << 1.0;
    }
    if (TestSupport::inPart(2)) {
        QTest::newRow("during a layer's movement") << byteTrigger(CMD_MTR_150S, 4) << 4 << 4 << 1.0;
        QTest::newRow("in the post-movement wait") << "PHASE post-movement 4" << 4 << 5 << 1.0;
        QTest::newRow("during the lift-out")
            << byteTrigger(CMD_MTR_150U, 13 + 5) << FRAMES << FRAMES + 1 << 1.0;
    }
}

void TstPrintResume::resumeAfterKill()
{
    QFETCH(QString, trigger);
    QFETCH(int, exposedBefore);
    QFETCH(int, resumeAt);
    QFETCH(double, factor);

    PrintRig rig;
    QString error;
    const QString link = rig.folder() + "/trellion";
    const QString path = rig.folder() + "/printing.journal";
    const QString package = rig.folder() + "/job.zyl";
    {
        QFile f(package);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the package of the job\n");
    }
    QVERIFY2(rig.sim.start(link, &error), qPrintable(error));
    rig.sim.setMoveMs(MOVE_MS);

    // The heights at which exposures ran (at each frame's first LED level), over both runs, and
    // the kill on a byte the board receives.
    QByteArray triggerByte;
    int triggerCount = 0;
    if (trigger.startsWith("BYTE:")) {
        triggerByte = QByteArray::fromHex(trigger.section(':', 1, 1).toLatin1());
        triggerCount = trigger.section(':', 2, 2).toInt();
    }
    ResumeCheck::BoardWatch watch(rig.sim, triggerByte, triggerCount);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", rig.folder()); // the child's folders go with the test's
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList writes;
    QByteArray pending;
    connect(&child, &QProcess::readyReadStandardOutput, &child, [&]() {
        pending += child.readAllStandardOutput();
        while (pending.contains('\n')) {
            const int n = pending.indexOf('\n');
            const QString line = QString::fromUtf8(pending.left(n));
            pending.remove(0, n + 1);
            if (line.startsWith("WRITE "))
                writes << line;
            if (line == trigger)
                watch.killNow();
        }
    });
    child.start(childProgram, {"--child", link, path, package});
    QVERIFY(child.waitForStarted());
    watch.setPid(child.processId());
    QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 60000);
    QVERIFY(rig.sim.waitForIdle(5000));

    // The cost of a journal write (ms), measured in the printing process.
    qint64 maxUs = 0, sumUs = 0;
    for (const QString& w : writes) {
        QVERIFY2(w.section(' ', 2).isEmpty(), qPrintable(w)); // no write failed
        const qint64 us = w.section(' ', 1, 1).toLongLong();
        maxUs = std::max(maxUs, us);
        sumUs += us;
    }
    QVERIFY(!writes.isEmpty());
    qInfo("journal writes: %d, mean %.2f ms, max %.2f ms", int(writes.size()),
          double(sumUs) / writes.size() / 1000.0, double(maxUs) / 1000.0);

    if (resumeAt == 0) {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(!QFile::exists(path), "a finished print leaves no journal");
        QCOMPARE(rig.sim.zPosition(), finalHeight());
        QCOMPARE(watch.exposedAt(), ResumeCheck::expectedExposures(FRAMES, FRAMES, FRAMES + 1));
        return;
    }
    QVERIFY(watch.killed());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The journal the kill left: readable, naming the package unchanged and the frame to go on
    // from; never a layer finished that the board had not finished.
    PrintJournal journal;
    QVERIFY2(PrintJournal::read(path, journal, error), qPrintable(error));
    QVERIFY2(journal.packageUnchanged(error), qPrintable(error));
    QCOMPARE(journal.resumeFrame(), resumeAt);
    QVERIFY(journal.lastExposedFrame <= exposedBefore);
    QCOMPARE(watch.exposedAt().size(), exposedBefore);

    // What the log of the resume says: where it stopped, where it goes on, the replayed height.
    QCOMPARE(PrintResume::replayedHeight(journal), heightOf(std::min(resumeAt, FRAMES + 1)));
    QVERIFY(PrintResume::interruptionEntry(journal).contains(
        QStringLiteral("of %1, %2").arg(FRAMES).arg(PrintJournal::phaseName(journal.phase))));
    QVERIFY(PrintResume::resumeEntry(journal, PrintResume::replayedHeight(journal))
                .endsWith(QStringLiteral("replayed height %1")
                              .arg(heightOf(std::min(resumeAt, FRAMES + 1)))));

    // The board was moved meanwhile: the resume must not trust where the carriage is.
    rig.sim.setZPosition(-123450);

    // The second process: connect, home, the journaled area, then the resumed print.
    QVERIFY2(rig.attach(link, &error), qPrintable(error));
    QVERIFY2(PrintResume::prepareBoard(*rig.printer, journal.printAreaCommand, 10000, error),
             qPrintable(error));
    QCOMPARE(rig.sim.printArea(), quint8(journal.printAreaCommand.at(0)));
    rig.configure(job());
    QCOMPARE(rig.model.getTotalFrames(), journal.totalFrames);
    QCOMPARE(rig.model.getStep(), int(journal.layerThicknessUm * 10));
    ++journal.resumes;
    int resumedWrites = 0;
    rig.thread.setPhaseObserver(
        PrintResume::journalKeeper(&journal, rig.printer, path,
                                   [&resumedWrites](qint64, const QString&) { ++resumedWrites; }));
    QMetaObject::Connection removal = connect(&rig.thread, &PrintThread::sgnPrintFinished,
                                              [path]() { PrintJournal::remove(path); });
    QCOMPARE(journal.reexposesLayer(), resumeAt == exposedBefore && resumeAt <= FRAMES);
    rig.thread.setResumeFrame(journal.resumeFrame(), journal.reexposesLayer() ? factor : 1.0);
    rig.startPrint();
    // Its time is the dark replay and the layers left, not the whole job's.
    const qint64 estimate = rig.thread.estimateBeforeStart();
    QCOMPARE(estimate, PrintEstimate::resumedTotalMs(
                           rig.model.estimateJob(), PrintEstimate::Board(), journal.resumeFrame()));
    if (resumeAt > 1)
        QVERIFY(estimate < PrintEstimate::totalMs(rig.model.estimateJob(), PrintEstimate::Board()));
    QVERIFY(rig.thread.remainingMs() <= estimate);
    QVERIFY(rig.waitForEnd(60000));
    disconnect(removal);
    QVERIFY(rig.sim.waitForIdle(5000));

    QCOMPARE(rig.sim.zPosition(), finalHeight());
    QVERIFY2(!QFile::exists(path), "the resumed print's journal is gone once it finished");
    QVERIFY(resumedWrites > 0); // the journal went on during the resumed print

    // Every layer at its own height: the frames the killed print reached, then the resumed ones.
    QCOMPARE(watch.exposedAt(), ResumeCheck::expectedExposures(FRAMES, exposedBefore, resumeAt));

    // Dark during the replay: from the resumed print's start byte to the end of its last
    // replayed step, the projector was never shown and no LED level was sent.
    const QVector<BoardSimulator::LoggedByte> received = rig.sim.receivedLog();
    QVERIFY(!received.isEmpty());
    QCOMPARE(received.first().byte, quint8(CMD_PRINT_START.at(0)));
    const ResumeCheck::Replay replay = ResumeCheck::checkReplay(rig.sim, FRAMES, resumeAt);
    QVERIFY2(replay.error.isEmpty(), qPrintable(replay.error));
    for (const PrintRig::Event& e : rig.visibility())
        QVERIFY2(!(e.value == 1 && e.ms >= replay.fromMs && e.ms <= replay.toMs),
                 "the light was on in the replay");
    QVERIFY(rig.shownWhileMoving().isEmpty());

    // The layer exposed again takes its factor: from its first LED level to its third, two
    // quarters of its exposure at least (sleeps never end early).
    if (factor != 1.0) {
        qint64 level2 = -1, level4 = -1;
        for (const BoardSimulator::LoggedByte& b : received) {
            if (b.byte == quint8(CMD_LEDS_002.at(0)) && level2 < 0)
                level2 = b.ms;
            if (b.byte == quint8(CMD_LEDS_004.at(0)) && level4 < 0)
                level4 = b.ms;
        }
        QVERIFY(level2 >= 0 && level4 > level2);
        QVERIFY2(level4 - level2 >= qint64(job().exposureMs * factor / 2) - 2,
                 qPrintable(QString::number(level4 - level2)));
    }
}

void TstPrintResume::abortLeavesNoJournal()
{
    if (!TestSupport::inPart(2))
        QSKIP("in the second part");
    PrintRig rig;
    QString error;
    QVERIFY2(rig.start(&error), qPrintable(error));
    rig.sim.setMoveMs(MOVE_MS);
    rig.configure(job());
    const QString path = rig.folder() + "/printing.journal";
    PrintJournal journal;
    journal.recordSettings(rig.model);
    rig.thread.setPhaseObserver(PrintResume::journalKeeper(&journal, rig.printer, path, {}));
    connect(&rig.thread, &PrintThread::sgnPrintAborted, [path]() { PrintJournal::remove(path); });
    rig.startPrint();
    QTRY_VERIFY_WITH_TIMEOUT(rig.model.getCurrentFrame() >= 2, 20000);
    QVERIFY(QFile::exists(path));
    rig.thread.abortPrinting();
    QVERIFY(rig.waitForEnd(20000));
    QVERIFY(!QFile::exists(path));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return runChild(app.arguments());
    TstPrintResume test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printresume.moc"
