// strativa-cli print and its journal, run as separate processes on the two-screen display against
// the plain board simulator on a fast board (tests/support/clirun.h): a 10-layer print killed
// (SIGKILL) at each moment of a print, or stopped by the board lost and back with its height reset,
// then `print --resume`: the carriage ends exactly where an uninterrupted print ends, every layer
// is exposed at its own height (the interrupted one once more) and no LED level is sent while the
// steps already made are replayed; the log says where the print stopped and resumed. A new print
// is refused while a journal exists; a damaged journal, or a changed or missing package, is
// refused before a byte is sent; --discard removes the journal; the user's abort leaves none.
#include "printer/commands.h"
#include "printing/printjournal.h"
#include "tests/gui/packagefixture.h"
#include "tests/support/clirun.h"
#include "tests/support/logcheck.h"
#include "tests/support/printrig.h"
#include "tests/support/printspeed.h"
#include "tests/support/resumecheck.h"
#include "tools/boardsim/boardsimulator.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// Built twice, each with a part of the rows, run side by side: 1 the kills up to a layer's
// movement, the vat question and the user's aborts; 2 the later kills, the board lost and the
// rest; 0 all.
#ifndef STRATIVA_RESUME_PART
#define STRATIVA_RESUME_PART 0
#endif

namespace {

bool inPart(int part)
{
    return STRATIVA_RESUME_PART == 0 || STRATIVA_RESUME_PART == part;
}

using ResumeCheck::heightOf;

constexpr int FRAMES = 10;
constexpr int EXPOSURE_MS = 40;
// Around each layer movement: short, and room for an act of the test in either wait (ROOM_MS) in
// the rows that act when the journal names a wait.
constexpr int WAIT_MS = 10;
constexpr int ROOM_MS = 100;

PrintRig::Job job()
{
    PrintRig::Job j;
    j.frames = FRAMES;
    j.layerThickness = 150.0f;
    return j;
}

QJsonObject parsed(const QString& line)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    return error.error == QJsonParseError::NoError && doc.isObject() ? doc.object() : QJsonObject();
}

QStringList events(const QStringList& lines)
{
    QStringList names;
    for (const QString& line : lines)
        names << parsed(line).value(QStringLiteral("event")).toString();
    return names;
}

QByteArray byteOf(const QString& hex)
{
    return QByteArray::fromHex(hex.toLatin1());
}

} // namespace

class TstCliResume : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void resumeAfterStop_data();
    void resumeAfterStop();
    void refusals_data();
    void refusals();
    void discard();
    void vatQuestionOnTerminal();
    void userAbortLeavesNoJournal_data();
    void userAbortLeavesNoJournal();

private:
    QString journalPath() const { return dir.filePath(QStringLiteral("logs/printing.journal")); }
    QString lastLogBlock() const
    {
        return TestSupport::lastLogBlock(dir.filePath(QStringLiteral("logs/printing.log")));
    }
    QStringList printArgs(const QStringList& more = {}) const;
    QStringList resumeArgs(const QString& package) const;
    // The journal of a print of the package stopped after layer 4's step.
    bool writeJournal(QString* error) const;

    QTemporaryDir dir;
    BoardSimulator sim;
    QString cli;
    QString zyl;
    int waitMs = WAIT_MS; // --pre and --post of this row's print
};

void TstCliResume::initTestCase()
{
    QVERIFY(dir.isValid());
    QString why;
    QVERIFY2(sim.start(dir.filePath(QStringLiteral("trellion")), &why), qPrintable(why));
    TestSupport::applyCliFast(sim);
    cli = TestSupport::printProgramFolder(
        QStringLiteral(STRATIVA_CLI), dir.filePath(QStringLiteral("app")), {sim.linkPath()},
        dir.filePath(QStringLiteral("logs")), TestSupport::cliFast().timings);
    QVERIFY(!cli.isEmpty());
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("logs"))));
}

// Every row on a package of its own date and no journal, the board as started.
void TstCliResume::init()
{
    zyl = PackageFixture::write(dir.filePath(QStringLiteral("cube")), QStringLiteral("cube"),
                                FRAMES, 150.0f);
    QVERIFY(!zyl.isEmpty());
    QVERIFY(PrintJournal::remove(journalPath()));
    waitMs = WAIT_MS;
    sim.clearFaults();
    QVERIFY(sim.waitForIdle(5000));
    sim.clearLogs();
}

QStringList TstCliResume::printArgs(const QStringList& more) const
{
    return TestSupport::printArgs(zyl, EXPOSURE_MS,
                                  QStringList{QStringLiteral("--pre"), QString::number(waitMs),
                                              QStringLiteral("--post"), QString::number(waitMs),
                                              QStringLiteral("--json")} +
                                      more);
}

QStringList TstCliResume::resumeArgs(const QString& package) const
{
    return {QStringLiteral("print"), QStringLiteral("--resume"), package, QStringLiteral("--yes"),
            QStringLiteral("--json")};
}

bool TstCliResume::writeJournal(QString* error) const
{
    PrintJournal j;
    if (!j.recordPackage(zyl, *error))
        return false;
    j.totalFrames = FRAMES;
    j.frameWaitMs = EXPOSURE_MS;
    j.preMovementMs = WAIT_MS;
    j.engineMs = 500;
    j.postMovementMs = WAIT_MS;
    j.layerThicknessUm = 150.0f;
    j.imageType = 1;
    j.printAreaId = 0; // the smallest, that of the package's 20 x 20 mm
    j.printAreaCommand = CMD_PRINT_AREA_04;
    j.startedAt = QDateTime::currentDateTimeUtc();
    j.note(PrintJournal::Phase::PostMovement, 4, true, heightOf(5));
    return j.write(journalPath(), *error);
}

void TstCliResume::resumeAfterStop_data()
{
    // "BYTE:hex:count": SIGKILL at the count-th time the board receives the byte;
    // "JOURNAL:phase:frame": SIGKILL once the journal says so; "LOST:phase:frame": the board
    // vanishes at its next byte once the journal says so, and is started again (its height
    // reset) before the resume.
    QTest::addColumn<QString>("stop");
    QTest::addColumn<int>("exposedBefore"); // frames whose first quarter ended before the stop
    QTest::addColumn<int>("resumeAt");      // 0: not stopped, the print finishes

    const auto onByte = [](const QByteArray& cmd, int count) {
        return QStringLiteral("BYTE:%1:%2").arg(QString::fromLatin1(cmd.toHex())).arg(count);
    };
    if (inPart(1)) {
        QTest::newRow("not stopped: the print finishes") << QString() << FRAMES << 0;
        QTest::newRow("killed during the start lifts") << onByte(CMD_MTR_150U, 5) << 0 << 1;
        QTest::newRow("killed in an exposure quarter") << onByte(CMD_LEDS_002, 4) << 4 << 4;
        QTest::newRow("killed in the pre-movement wait") << "JOURNAL:pre-movement:4" << 4 << 4;
        QTest::newRow("killed during a layer's movement") << onByte(CMD_MTR_150S, 4) << 4 << 4;
    }
    if (inPart(2)) {
        QTest::newRow("killed in the post-movement wait") << "JOURNAL:post-movement:4" << 4 << 5;
        QTest::newRow("killed during the lift-out")
            << onByte(CMD_MTR_150U, 13 + 5) << FRAMES << FRAMES + 1;
        QTest::newRow("board lost at a layer's movement") << "LOST:pre-movement:4" << 4 << 4;
    }
}

void TstCliResume::resumeAfterStop()
{
    QFETCH(QString, stop);
    QFETCH(int, exposedBefore);
    QFETCH(int, resumeAt);
    const QString kind = stop.section(':', 0, 0);
    if (kind == "JOURNAL" || kind == "LOST")
        waitMs = ROOM_MS;
    ResumeCheck::BoardWatch watch(sim,
                                  kind == "BYTE" ? byteOf(stop.section(':', 1, 1)) : QByteArray(),
                                  stop.section(':', 2, 2).toInt());
    // The journal as the printing process leaves it, read while it prints.
    bool lost = false;
    const auto onTick = [&](QProcess&) {
        if (kind != "JOURNAL" && kind != "LOST")
            return;
        PrintJournal j;
        QString error;
        if (lost || watch.killed() || !PrintJournal::read(journalPath(), j, error) ||
            PrintJournal::phaseName(j.phase) != stop.section(':', 1, 1) ||
            j.frame != stop.section(':', 2, 2).toInt())
            return;
        if (kind == "JOURNAL") {
            watch.killNow();
        } else {
            sim.setVanishOn(quint8(CMD_MTR_150S.at(0)));
            lost = true;
        }
    };
    // A lost board never answers the step: the loop waits a second for it, not the program's
    // five.
    QString program = cli;
    if (kind == "LOST") {
        PrintTimings timings = TestSupport::cliFast().timings;
        timings.movementTimeoutMs = 1000;
        program = TestSupport::printProgramFolder(
            QStringLiteral(STRATIVA_CLI), dir.filePath(QStringLiteral("lost")), {sim.linkPath()},
            dir.filePath(QStringLiteral("logs")), timings);
        QVERIFY(!program.isEmpty());
    }
    const TestSupport::CliLines first = TestSupport::runCliLines(
        program, printArgs(), [&](QProcess& p, const QString&) { watch.setPid(p.processId()); },
        QProcessEnvironment::systemEnvironment(),
        [&](QProcess& p) {
            watch.setPid(p.processId());
            onTick(p);
        });
    if (resumeAt == 0) {
        QVERIFY2(first.code == 0, qPrintable(first.err));
        QVERIFY2(!QFileInfo::exists(journalPath()), "a finished print leaves no journal");
        QVERIFY(sim.waitForIdle(5000));
        QCOMPARE(sim.zPosition(), ResumeCheck::finalHeight(job()));
        QCOMPARE(watch.exposedAt(), ResumeCheck::expectedExposures(FRAMES, FRAMES, FRAMES + 1));
        return;
    }
    if (kind == "LOST") {
        // The print paused itself and was aborted, its journal kept; the board comes back.
        QVERIFY(lost);
        QCOMPARE(first.code, 1);
        QVERIFY2(first.err.contains(QStringLiteral("Its journal is kept")), qPrintable(first.err));
        QString why;
        sim.stop();
        sim.clearFaults();
        sim.setZPosition(0); // powered up again: it counts from where it is
        QVERIFY2(sim.start(dir.filePath(QStringLiteral("trellion")), &why), qPrintable(why));
    } else {
        QVERIFY(watch.killed());
        QCOMPARE(first.code, -1);
        QVERIFY(sim.waitForIdle(5000));
        sim.setZPosition(-123450); // moved meanwhile: the resume must not trust where it is
    }

    // The journal left: readable, the package unchanged, never a layer finished that was not.
    PrintJournal journal;
    QString error;
    QVERIFY2(PrintJournal::read(journalPath(), journal, error), qPrintable(error));
    QVERIFY2(journal.packageUnchanged(error), qPrintable(error));
    QCOMPARE(journal.resumeFrame(), resumeAt);
    QVERIFY(journal.lastExposedFrame <= exposedBefore);
    QCOMPARE(watch.exposedAt().size(), exposedBefore);

    sim.clearLogs();
    const TestSupport::CliLines resumed = TestSupport::runCliLines(cli, resumeArgs(zyl));
    QVERIFY2(resumed.code == 0, qPrintable(resumed.err + resumed.lines.join('\n')));
    QVERIFY(sim.waitForIdle(5000));

    // The journal's question first, as the window asks it; then the run of a print.
    const QJsonObject asked = parsed(resumed.lines.value(0));
    QCOMPARE(asked.value(QStringLiteral("event")).toString(), QStringLiteral("journal"));
    QVERIFY2(QRegularExpression(QStringLiteral("^The print of cube stopped at layer %1 of 10 on "
                                               "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\. "
                                               "Resume, or discard\\?$")
                                    .arg(std::min(resumeAt, FRAMES)))
                 .match(asked.value(QStringLiteral("question")).toString())
                 .hasMatch(),
             qPrintable(resumed.lines.value(0)));
    const QStringList names = events(resumed.lines);
    QCOMPARE(names.mid(1, 3), QStringList({"connected", "calibrated", "started"}));
    QCOMPARE(names.last(), QStringLiteral("finished"));
    QCOMPARE(sim.printArea(), quint8(journal.printAreaCommand.at(0)));

    // Where an uninterrupted print ends; every layer at its own height; the replay dark.
    QCOMPARE(sim.zPosition(), ResumeCheck::finalHeight(job()));
    QCOMPARE(watch.exposedAt(), ResumeCheck::expectedExposures(FRAMES, exposedBefore, resumeAt));
    const ResumeCheck::Replay replay = ResumeCheck::checkReplay(sim, FRAMES, resumeAt);
    QVERIFY2(replay.error.isEmpty(), qPrintable(replay.error));
    QVERIFY2(!QFileInfo::exists(journalPath()), "the resumed print's journal is gone at its end");

    // The log: where it stopped, where it resumed and the replayed height, the end.
    const int replayed = heightOf(std::min(resumeAt, FRAMES + 1));
    const QString resumedAt =
        resumeAt > FRAMES
            ? QStringLiteral("Print resumed: every layer was done, only the lift-out is made; "
                             "replayed height %1")
                  .arg(replayed)
            : QStringLiteral("Print resumed at layer %1 of 10, replayed height %2")
                  .arg(resumeAt)
                  .arg(replayed);
    const QString disorder = TestSupport::notInOrder(
        lastLogBlock(),
        {QStringLiteral("Print of cube.zyl interrupted at "),
         QStringLiteral("of 10, %1, carriage at ").arg(PrintJournal::phaseName(journal.phase)),
         resumedAt, QStringLiteral("Print successfully completed! The carriage at Z ")});
    QVERIFY2(disorder.isEmpty(), qPrintable(disorder));
}

void TstCliResume::refusals_data()
{
    QTest::addColumn<QString>("setup"); // what the journal or the package is before the run
    QTest::addColumn<bool>("resume");   // print --resume, else a new print
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("reasons"); // each in stderr
    if (!inPart(2))
        return;

    QTest::newRow("a new print while a journal exists")
        << "journal" << false << QStringList() << 1
        << QStringList{"not started: an interrupted print's journal exists (",
                       "The print of cube stopped at layer 5 of 10 on ",
                       "Resume it with strativa-cli print --resume PACKAGE.zyl, or discard it "
                       "with strativa-cli print --discard."};
    QTest::newRow("a new print while a damaged journal exists")
        << "damaged" << false << QStringList() << 1
        << QStringList{"an interrupted print's journal exists (", "is damaged",
                       "strativa-cli print --discard"};
    QTest::newRow("damaged journal")
        << "damaged" << true << QStringList() << 1
        << QStringList{"is damaged (its checksum does not match).",
                       "The interrupted print cannot be resumed; nothing was moved."};
    QTest::newRow("journal cut short")
        << "truncated" << true << QStringList() << 1
        << QStringList{"is damaged or cut short", "nothing was moved"};
    QTest::newRow("package changed")
        << "size" << true << QStringList() << 1
        << QStringList{"The interrupted print cannot be resumed: the package ",
                       "has changed (its size). Nothing was moved."};
    QTest::newRow("package changed, same size and date")
        << "bytes" << true << QStringList() << 1 << QStringList{"has changed (its checksum)"};
    QTest::newRow("package gone") << "gone" << true << QStringList() << 1
                                  << QStringList{"is gone. Nothing was moved."};
    QTest::newRow("another package")
        << "other" << true << QStringList() << 1 << QStringList{"the journal is of "};
    QTest::newRow("no journal") << "none" << true << QStringList() << 1
                                << QStringList{"there is no journal "};
    QTest::newRow("no terminal for the vat check")
        << "journal" << true << QStringList{"--no-yes"} << 2
        << QStringList{"not resumed: stdin is not a terminal"};
    QTest::newRow("settings of its own with --resume")
        << "journal" << true << QStringList{"--exposure", "300"} << 2
        << QStringList{"--resume prints with the settings of the interrupted print"};
}

// Each refused before anything reaches the board; a journal there is kept.
void TstCliResume::refusals()
{
    if (!inPart(2))
        QSKIP("in the other part");
    QFETCH(QString, setup);
    QFETCH(bool, resume);
    QFETCH(QStringList, more);
    QFETCH(int, code);
    QFETCH(QStringList, reasons);
    QString error;
    if (setup != "none")
        QVERIFY2(writeJournal(&error), qPrintable(error));
    QFile journal(journalPath());
    QByteArray bytes;
    if (journal.open(QIODevice::ReadOnly))
        bytes = journal.readAll();
    journal.close();
    const auto rewrite = [](const QString& path, const QByteArray& content) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               f.write(content) == content.size() && f.flush();
    };
    if (setup == "damaged")
        QVERIFY(rewrite(journalPath(), bytes.replace("\"frames\": 10", "\"frames\": 11")));
    if (setup == "truncated")
        QVERIFY(rewrite(journalPath(), bytes.left(bytes.size() / 2)));
    QFile package(zyl);
    if (setup == "size" || setup == "bytes") {
        const QDateTime modified = QFileInfo(zyl).lastModified();
        QVERIFY(package.open(QIODevice::ReadWrite));
        QByteArray content = package.readAll();
        if (setup == "size")
            content += "\n";
        else
            content[content.size() - 2] = content[content.size() - 2] == '0' ? '1' : '0';
        QVERIFY(package.seek(0) && package.write(content) == content.size() && package.flush());
        if (setup == "bytes")
            QVERIFY(package.setFileTime(modified, QFileDevice::FileModificationTime));
        package.close();
    }
    if (setup == "gone")
        QVERIFY(QFile::rename(zyl, zyl + QStringLiteral(".gone")));
    QString other = zyl;
    if (setup == "other")
        other = PackageFixture::write(dir.filePath(QStringLiteral("other")),
                                      QStringLiteral("other"), FRAMES, 150.0f);

    QStringList args = resume ? resumeArgs(other) : printArgs();
    if (more.value(0) == "--no-yes")
        args.removeAll(QStringLiteral("--yes"));
    else
        args += more;
    const TestSupport::CliLines r = TestSupport::runCliLines(cli, args);
    if (setup == "gone")
        QVERIFY(QFile::rename(zyl + QStringLiteral(".gone"), zyl));
    QCOMPARE(r.code, code);
    for (const QString& reason : reasons)
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    QTest::qWait(100);
    QCOMPARE(sim.receivedBytes().toHex(' '), QByteArray());
    QCOMPARE(QFileInfo::exists(journalPath()), setup != "none");
}

void TstCliResume::discard()
{
    if (!inPart(2))
        QSKIP("in the other part");
    QString error;
    QVERIFY2(writeJournal(&error), qPrintable(error));
    TestSupport::CliLines r =
        TestSupport::runCliLines(cli, {QStringLiteral("print"), QStringLiteral("--discard")});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.lines.join('\n').contains(QStringLiteral("Discarded the journal ")) &&
                 r.lines.join('\n').contains(QStringLiteral("The print of cube stopped at layer "
                                                            "5 of 10")),
             qPrintable(r.lines.join('\n')));
    QVERIFY(!QFileInfo::exists(journalPath()));
    r = TestSupport::runCliLines(cli, {QStringLiteral("print"), QStringLiteral("--discard")});
    QCOMPARE(r.code, 0);
    QVERIFY(r.lines.join('\n').contains(QStringLiteral("No interrupted print")));
    // A new print may start again.
    r = TestSupport::runCliLines(cli, printArgs());
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(sim.receivedBytes().count(CMD_PRINT_FINISHED.at(0)), 1);
}

// Without --yes on a terminal (script(1) gives the program one): the question comes once the
// carriage is at its end stops and the area accepted; "n" leaves the print and its journal.
void TstCliResume::vatQuestionOnTerminal()
{
    if (!inPart(1))
        QSKIP("in the other part");
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        QSKIP("script(1) is not installed");
    QString error;
    QVERIFY2(writeJournal(&error), qPrintable(error));
    QStringList args = resumeArgs(zyl);
    args.removeAll(QStringLiteral("--yes"));
    QStringList command{cli};
    for (const QString& a : args)
        command << QLatin1Char('\'') + a + QLatin1Char('\'');
    bool answered = false;
    const TestSupport::CliLines r = TestSupport::runCliLines(
        QStringLiteral("script"),
        {QStringLiteral("-qec"), command.join(QLatin1Char(' ')), QStringLiteral("/dev/null")}, {},
        QProcessEnvironment::systemEnvironment(), [&](QProcess& p) {
            // The question waits on its line, not ended yet.
            const QString screen = QString::fromUtf8(p.peek(1 << 16));
            if (answered || !screen.contains(QStringLiteral("Check the vat: a partly cured layer "
                                                            "may float in the resin.")))
                return;
            QVERIFY(sim.receivedBytes().contains(CMD_ALL_END_STOP));
            QCOMPARE(sim.printArea(), quint8(CMD_PRINT_AREA_04.at(0)));
            p.write("n\n");
            answered = true;
        });
    QVERIFY2(answered, qPrintable(r.lines.join('\n')));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.lines.join('\n').contains(QStringLiteral("resume the print at layer 5 (the layers "
                                                        "before it are replayed with the light "
                                                        "off). [y/N]")),
             qPrintable(r.lines.join('\n')));
    QVERIFY2(r.lines.join('\n').contains(QStringLiteral("not resumed: the journal is kept")),
             qPrintable(r.lines.join('\n')));
    QVERIFY(!sim.receivedBytes().contains(CMD_PRINT_START));
    QVERIFY(QFileInfo::exists(journalPath()));
}

void TstCliResume::userAbortLeavesNoJournal_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("resumed"); // the resumed print aborted, not a new one
    if (!inPart(1))
        return;
    QTest::newRow("Ctrl-C") << int(SIGINT) << false;
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("Ctrl-C in a resumed print") << int(SIGINT) << true;
}

// At the third layer, with the journal there: the abort removes it.
void TstCliResume::userAbortLeavesNoJournal()
{
    if (!inPart(1))
        QSKIP("in the other part");
    QFETCH(int, signal);
    QFETCH(bool, resumed);
    QString error;
    if (resumed)
        QVERIFY2(writeJournal(&error), qPrintable(error));
    bool sent = false;
    const TestSupport::CliLines r = TestSupport::runCliLines(
        cli, resumed ? resumeArgs(zyl) : printArgs(), [&](QProcess& p, const QString& line) {
            const QJsonObject o = parsed(line);
            if (sent || o.value(QStringLiteral("event")) != "layer" ||
                o.value(QStringLiteral("layer")).toInt() != (resumed ? 6 : 3))
                return;
            QVERIFY(QFileInfo::exists(journalPath()));
            ::kill(pid_t(p.processId()), signal);
            sent = true;
        });
    QVERIFY(sent);
    QCOMPARE(r.code, 128 + signal);
    QCOMPARE(events(r.lines).last(), QStringLiteral("aborted"));
    QVERIFY2(!QFileInfo::exists(journalPath()), "an abort by the user leaves no journal");
}

QTEST_GUILESS_MAIN(TstCliResume)
#include "tst_cliresume.moc"
