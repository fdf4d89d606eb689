// strativa-cli print, run as a separate process on the two-screen display against the plain
// board simulator: a 4-layer package printed with the window's bytes (the whole-print row of the
// print loop, after the connection and the servo byte), its printing.log block and progress;
// the JSON events in order; a stop signal during the second layer's exposure; a second Ctrl-C
// during the abort; the refusals before anything is sent; --estimate without a display.
//
// Built three times: without STRATIVA_BOARD_MS a fast board (the simulator and the program's
// board timings at event speed) and every row; with 300 a realistic board (the program's own
// timings) and only the rows that print, the whole print (STRATIVA_PRINT_PART 1) and the stop
// signal (2) in programs of their own.
#include "printer/commands.h"
#include "printing/printestimate.h"
#include "printing/printruncontrol.h"
#include "tests/gui/packagefixture.h"
#include "tests/support/clirun.h"
#include "tests/support/logcheck.h"
#include "tests/support/printrig.h"
#include "tests/support/printspeed.h"
#include "tests/support/testsupport.h"
#include "tools/boardsim/boardsimulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>

#ifndef STRATIVA_PRINT_PART
#define STRATIVA_PRINT_PART 0 // every row
#endif

namespace {
constexpr int LAYERS = 4;
constexpr bool inPart(int part)
{
    return STRATIVA_PRINT_PART == 0 || STRATIVA_PRINT_PART == part;
}
#ifdef STRATIVA_BOARD_MS
constexpr bool FAST_BOARD = false;
const PrintSpeed SPEED = PrintSpeed::realistic(STRATIVA_BOARD_MS);
#else
constexpr bool FAST_BOARD = true;
const PrintSpeed SPEED = TestSupport::cliFast();
#endif

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

using Run = TestSupport::CliLines;

Run runProgram(const QString& program, const QStringList& args,
               const std::function<void(QProcess&, const QString&)>& onLine = {},
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    return TestSupport::runCliLines(program, args, onLine, env);
}

// The page's estimate of the test's job (4 layers of 150 µm, 100 ms, 50 ms waits) on a board
// of which nothing was measured yet, with the program's lift gap.
qint64 estimateMs(const QMap<int, int>& table = {})
{
    PrintEstimate::Job job;
    job.totalFrames = LAYERS;
    job.frameWaitTime = 100;
    job.exposureTable = table;
    job.preMovementMs = 50;
    job.postMovementMs = 50;
    job.layerThicknessUm = 150.0f;
    PrintEstimate::Board board;
    board.liftGapMs = SPEED.timings.liftGapMs;
    return PrintEstimate::totalMs(job, board);
}

QJsonObject parsed(const QString& line)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    return error.error == QJsonParseError::NoError && doc.isObject() ? doc.object() : QJsonObject();
}
} // namespace

class TstCliPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void wholePrint();
    void jsonEvents();
    void stopSignal_data();
    void stopSignal();
    void secondInterruptEndsAtOnce();
    void readerGoesAway();
    void refusals_data();
    void refusals();
    void estimateWithoutDisplay();
    void boardLost(); // last: the simulator is gone after it

private:
    // A program folder of its own (the copied program, settings.ini with the board timings,
    // resins.ini); returns the program.
    QString programFolder(const QString& name, const QStringList& ports,
                          const PrintTimings& timings = SPEED.timings);
    QString lastLogBlock() const;
    bool journalLeft() const; // the print journal beside printing.log
    QStringList printArgs(const QStringList& more = {}) const;

    QTemporaryDir dir;
    BoardSimulator sim;
    QString cli; // with the simulator in its settings
    QString zyl;
};

QString TstCliPrint::programFolder(const QString& name, const QStringList& ports,
                                   const PrintTimings& timings)
{
    return TestSupport::printProgramFolder(QStringLiteral(STRATIVA_CLI), dir.filePath(name), ports,
                                           dir.filePath(QStringLiteral("logs")), timings);
}

void TstCliPrint::initTestCase()
{
    QVERIFY(dir.isValid());
    QString why;
    QVERIFY2(sim.start(dir.filePath(QStringLiteral("trellion")), &why), qPrintable(why));
    if (FAST_BOARD)
        TestSupport::applyCliFast(sim);
    else
        SPEED.apply(sim);
    cli = programFolder(QStringLiteral("app"), {sim.linkPath()});
    QVERIFY(!cli.isEmpty());
    zyl = PackageFixture::write(dir.filePath(QStringLiteral("cube")), QStringLiteral("cube"),
                                LAYERS, 150.0f);
    QVERIFY(!zyl.isEmpty());
}

QStringList TstCliPrint::printArgs(const QStringList& more) const
{
    return TestSupport::printArgs(zyl, 100, more);
}

QString TstCliPrint::lastLogBlock() const
{
    return TestSupport::lastLogBlock(dir.filePath(QStringLiteral("logs/printing.log")));
}

bool TstCliPrint::journalLeft() const
{
    return QFileInfo::exists(dir.filePath(QStringLiteral("logs/printing.journal")));
}

void TstCliPrint::wholePrint()
{
    if (!inPart(1))
        QSKIP("in the other part");
    sim.clearLogs();
    const Run r = runProgram(cli, printArgs());
    QVERIFY2(r.code == 0, qPrintable(r.err + r.lines.join('\n')));

    // The connection as the window's: the handshake, the motor board, the end stops, the print
    // area of a 20 x 20 mm footprint (the smallest, 0xC4).
    const QByteArray bytes = sim.receivedBytes();
    int at = 0;
    for (const QByteArray& c : {CMD_ENABLE_MOTORBOARD, CMD_ALL_END_STOP, CMD_PRINT_AREA_04}) {
        at = bytes.indexOf(c, at);
        QVERIFY2(at >= 0, qPrintable(hex(c) + " not in order in " + hex(bytes)));
    }
    // Then Start Printing's servo byte, the print loop's whole-print bytes, and the quit's
    // projector byte.
    PrintRig::Job job;
    job.frames = LAYERS;
    job.layerThickness = 150.0f;
    const QByteArray print = CMD_PRJ_RESTART_SERVO + PrintRig::expectedBytes(job) + CMD_PRJ_HIDE;
    QCOMPARE(hex(bytes.mid(at + 1)), hex(print));

    const QString block = lastLogBlock();
    const QStringList expected = {"CONFIGURATION Exposition Frame Time: 100ms",
                                  "CONFIGURATION Engine Movement Time: 500ms",
                                  "CONFIGURATION Projector: ",
                                  "CONFIGURATION Resin: ",
                                  "CONFIGURATION $Distance",
                                  "Printing of cube.stl (4 layers @ 150 microns) has started!",
                                  "Printing has finished! It took 0h 0m ",
                                  "Print successfully completed! The carriage at Z "};
    const QString disorder = TestSupport::notInOrder(block, expected);
    QVERIFY2(disorder.isEmpty(), qPrintable(disorder));
    QVERIFY2(!journalLeft(), "a finished print leaves no journal");
    // Progress: every layer with its height and times, then the end.
    for (int k = 1; k <= LAYERS; ++k)
        QVERIFY2(r.lines.filter(QRegularExpression(
                                    QStringLiteral("^layer %1 of 4, Z \\d+\\.\\d\\d mm, elapsed "
                                                   "\\d\\d:\\d\\d:\\d\\d, remaining "
                                                   "\\d\\d:\\d\\d:\\d\\d, finish at \\d\\d:")
                                        .arg(k)))
                         .size() == 1,
                 qPrintable(r.lines.join('\n')));
    QVERIFY(r.lines.last().startsWith(QStringLiteral("finished, Z ")));
    // The page's estimate at the start.
    QVERIFY2(r.lines.indexOf(QRegularExpression(
                 QStringLiteral("^printing 4 layers, elapsed 00:00:00, remaining %1, "
                                "finish at \\d\\d:\\d\\d:\\d\\d$")
                     .arg(PrintRunControl::formatTime(estimateMs())))) >= 0,
             qPrintable(r.lines.join('\n')));
}

void TstCliPrint::jsonEvents()
{
    if (!FAST_BOARD)
        QSKIP("the events' order does not depend on the board's speed");
    const Run r = runProgram(cli, printArgs({QStringLiteral("--json")}));
    QCOMPARE(r.code, 0);
    QStringList names;
    int layer = 0;
    for (const QString& line : r.lines) {
        const QJsonObject o = parsed(line);
        QVERIFY2(!o.isEmpty(), qPrintable(line));
        const QString name = o.value(QStringLiteral("event")).toString();
        names << name;
        if (name == QLatin1String("layer")) {
            QCOMPARE(o.value(QStringLiteral("layer")).toInt(), ++layer);
            QCOMPARE(o.value(QStringLiteral("layers")).toInt(), LAYERS);
            QVERIFY(o.value(QStringLiteral("z_mm")).isDouble());
            QVERIFY(o.value(QStringLiteral("remaining_ms")).toDouble() >= 0);
            QVERIFY(o.contains(QStringLiteral("elapsed_ms")));
            QVERIFY(o.contains(QStringLiteral("expected_finish")));
        }
    }
    QStringList expected = {"connected", "calibrated", "started"};
    for (int k = 0; k < LAYERS; ++k)
        expected << "layer"
                 << "exposed";
    expected << "finished";
    QCOMPARE(names, expected);
    QCOMPARE(parsed(r.lines.last()).value(QStringLiteral("projector")).toString(),
             QStringLiteral("dark"));
}

void TstCliPrint::stopSignal_data()
{
    QTest::addColumn<int>("signal");
    if (!inPart(2))
        return;
    QTest::newRow("Ctrl-C") << int(SIGINT);
    if (FAST_BOARD) {
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
}

// During the second layer's exposure: Abort answered Yes (the pause byte, the motor release,
// the end byte), the log's abort line, 128 + the signal, the projector dark.
void TstCliPrint::stopSignal()
{
    if (!inPart(2))
        QSKIP("in the other part");
    QFETCH(int, signal);
    // Layer 1 at the test's 100 ms, the others long enough for the signal to come in layer 2's.
    QFile table(dir.filePath(QStringLiteral("stop.txt")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("2 4 1500\n");
    table.close();
    sim.clearLogs();
    bool sent = false;
    const Run r = runProgram(
        cli, printArgs({QStringLiteral("--json"), QStringLiteral("--table"), table.fileName()}),
        [&](QProcess& p, const QString& line) {
            const QJsonObject o = parsed(line);
            if (!sent && o.value(QStringLiteral("event")) == "layer" &&
                o.value(QStringLiteral("layer")).toInt() == 2) {
                ::kill(pid_t(p.processId()), signal);
                sent = true;
            }
        });
    QVERIFY(sent);
    QCOMPARE(r.code, 128 + signal);
    const QByteArray bytes = sim.receivedBytes();
    const QByteArray step = PrintRig::stepCommand(150.0f, false);
    QCOMPARE(bytes.count(step.at(0)), 1); // only the first layer's movement
    const int pause = bytes.lastIndexOf(CMD_PRINT_START);
    QCOMPARE(hex(bytes.mid(pause)),
             hex(CMD_PRINT_START + CMD_MTR_RLSE + CMD_PRINT_FINISHED + CMD_PRJ_HIDE));
    const QJsonObject aborted = parsed(r.lines.last());
    QCOMPARE(aborted.value(QStringLiteral("event")).toString(), QStringLiteral("aborted"));
    QCOMPARE(aborted.value(QStringLiteral("layer")).toInt(), 2);
    QCOMPARE(aborted.value(QStringLiteral("projector")).toString(), QStringLiteral("dark"));
    QCOMPARE(r.lines.filter(QStringLiteral("\"exposed\"")).size(), 1);
    QVERIFY2(lastLogBlock().contains(QStringLiteral("Print has been ABORTED! The carriage at Z ")),
             qPrintable(lastLogBlock()));
    QVERIFY2(!journalLeft(), "an abort by the user leaves no journal");
}

void TstCliPrint::secondInterruptEndsAtOnce()
{
    if (!FAST_BOARD)
        QSKIP("the abort's own timing does not depend on the board's speed");
    // The abort waits the program's second after the motor release: the second Ctrl-C comes in it.
    PrintTimings timings = SPEED.timings;
    timings.releaseWaitMs = PrintTimings().releaseWaitMs;
    const QString program = programFolder(QStringLiteral("release"), {sim.linkPath()}, timings);
    QVERIFY(!program.isEmpty());
    sim.clearLogs();
    bool first = false, second = false;
    const Run r = runProgram(
        program, printArgs({QStringLiteral("--json")}), [&](QProcess& p, const QString& line) {
            if (first || parsed(line).value(QStringLiteral("event")) != "layer")
                return;
            ::kill(pid_t(p.processId()), SIGINT);
            first = true;
            QTRY_VERIFY(sim.receivedBytes().contains(CMD_MTR_RLSE));
            ::kill(pid_t(p.processId()), SIGINT);
            second = true;
        });
    QVERIFY(second);
    QCOMPARE(r.code, 130);
    QVERIFY(!sim.receivedBytes().contains(CMD_PRINT_FINISHED));
    QVERIFY2(!journalLeft(), "the user's abort leaves no journal, also when it is cut short");
}

// The progress piped into a reader that stops reading after the first line: the print goes on
// to its end.
void TstCliPrint::readerGoesAway()
{
    if (!FAST_BOARD)
        QSKIP("does not depend on the board's speed");
    sim.clearLogs();
    QProcess p;
    p.start(cli, printArgs());
    QVERIFY(p.waitForReadyRead(30000));
    p.closeReadChannel(QProcess::StandardOutput);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(sim.receivedBytes().endsWith(CMD_PRINT_FINISHED + CMD_PRJ_HIDE));
}

void TstCliPrint::refusals_data()
{
    // "" the program with the simulator in its settings; "slowlift" with it and a lift gap
    // beyond its range; else a folder of that name without a board
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<bool>("breakImages");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    if (!FAST_BOARD)
        return;
    QTest::newRow("no board") << "noboard" << QStringList() << false << 1 << "No printer detected!";
    QTest::newRow("no such screen")
        << "" << QStringList{"--screen", "2"} << false << 1
        << "Print cannot be started! Please ensure that the projector is connected and extended. "
           "(there is no screen 2: this display has 2)";
    QTest::newRow("images missing") << "" << QStringList() << true << 1
                                    << "Print cannot be started! The layer images of the package "
                                       "cannot be loaded:";
    QTest::newRow("bad option") << "" << QStringList{"--area", "5"} << false << 2
                                << "--area takes 0 to 4";
    QTest::newRow("board timing out of range")
        << "slowlift" << QStringList() << false << 1
        << "settings.ini: lift_gap_ms=5001 in [PrintSettings] is not a whole number of ms from 0 "
           "to 5000";
    QTest::newRow("invalid table") << "" << QStringList{"--table", "table.txt"} << false << 1
                                   << "Error in the frames time table!";
}

// Each refused before anything reaches the board, with the window's reason in one line.
void TstCliPrint::refusals()
{
    if (!FAST_BOARD)
        QSKIP("the refusals do not depend on the board's speed");
    QFETCH(QString, program);
    QFETCH(QStringList, more);
    QFETCH(bool, breakImages);
    QFETCH(int, code);
    QFETCH(QString, reason);
    PrintTimings timings = SPEED.timings;
    if (program == QLatin1String("slowlift"))
        timings.liftGapMs = 5001;
    const QString run = program.isEmpty()
                            ? cli
                            : programFolder(program,
                                            {program == QLatin1String("slowlift")
                                                 ? sim.linkPath()
                                                 : dir.filePath(QStringLiteral("nothing"))},
                                            timings);
    QVERIFY(!run.isEmpty());
    QFile table(dir.filePath(QStringLiteral("table.txt")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("# start end ms\n1 3 500\n3 4 800\n"); // frame 3 twice: the page refuses it
    table.close();
    for (QString& a : more)
        if (a == QLatin1String("table.txt"))
            a = table.fileName();
    const QString svg = dir.filePath(QStringLiteral("cube/cube.svg"));
    if (breakImages)
        QVERIFY(QFile::rename(svg, svg + QStringLiteral(".gone")));
    sim.clearLogs();
    const Run r = runProgram(run, printArgs(more));
    if (breakImages)
        QVERIFY(QFile::rename(svg + QStringLiteral(".gone"), svg));
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    QTest::qWait(100);
    QCOMPARE(hex(sim.receivedBytes()), QString());
}

void TstCliPrint::estimateWithoutDisplay()
{
    if (!FAST_BOARD)
        QSKIP("no board is used");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1")); // a plugin would say so
    sim.clearLogs();
    // The page's estimate, with the design's engine times (nothing measured on this board).
    Run r = runProgram(cli, printArgs({QStringLiteral("--estimate")}), {}, env);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.lines.value(0),
             QStringLiteral("Estimated print time: %1 (4 layers, exposure 100 ms)")
                 .arg(PrintRunControl::formatTime(estimateMs())));
    QCOMPARE(r.lines.value(1), QStringLiteral("Resin: not recorded in the package"));
    QVERIFY2(!r.err.contains(QStringLiteral("platforms")), qPrintable(r.err));
    r = runProgram(cli, printArgs({QStringLiteral("--estimate"), QStringLiteral("--json")}), {},
                   env);
    QCOMPARE(r.code, 0);
    const QJsonObject o = parsed(r.lines.value(0));
    QCOMPARE(o.value(QStringLiteral("event")).toString(), QStringLiteral("estimate"));
    QCOMPARE(o.value(QStringLiteral("estimated_ms")).toInt(), int(estimateMs()));
    QVERIFY(o.value(QStringLiteral("volume_ml")).isNull());
    // Layers 2 and 3 at 1000 ms from the table.
    QFile table(dir.filePath(QStringLiteral("good.txt")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("2 3 1000\n");
    table.close();
    r = runProgram(cli,
                   printArgs({QStringLiteral("--estimate"), QStringLiteral("--json"),
                              QStringLiteral("--table"), table.fileName()}),
                   {}, env);
    QCOMPARE(r.code, 0);
    QCOMPARE(parsed(r.lines.value(0)).value(QStringLiteral("estimated_ms")).toInt(),
             int(estimateMs({{2, 1000}, {3, 1000}})));
    QVERIFY(estimateMs({{2, 1000}, {3, 1000}}) > estimateMs());
    // A print needs the display: said, not aborted by the platform plugin.
    r = runProgram(cli, printArgs(), {}, env);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("no display: the projector window needs an X server")),
             qPrintable(r.err));
    QCOMPARE(hex(sim.receivedBytes()), QString());
}

// Unplugged at the first layer's movement: the print pauses itself dark and, with nobody to resume
// it, is aborted; exit 1 with the reason.
void TstCliPrint::boardLost()
{
    if (!FAST_BOARD)
        QSKIP("the loss does not depend on the board's speed");
    // The step is never answered: the loop waits a second for it, not the program's five.
    PrintTimings timings = SPEED.timings;
    timings.movementTimeoutMs = 1000;
    const QString program = programFolder(QStringLiteral("lost"), {sim.linkPath()}, timings);
    QVERIFY(!program.isEmpty());
    sim.clearLogs();
    sim.setVanishOn(quint8(PrintRig::stepCommand(150.0f, false).at(0)));
    const Run r = runProgram(program, printArgs({QStringLiteral("--json")}));
    QCOMPARE(r.code, 1);
    // The loop's reason: the step not reported ended, or the port lost, whichever it sees first.
    QVERIFY2(r.err.contains(QStringLiteral("the print is paused with the light off")),
             qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("The print was aborted")));
    QStringList names;
    for (const QString& line : r.lines)
        names << parsed(line).value(QStringLiteral("event")).toString();
    QVERIFY2(names.contains(QStringLiteral("paused")) && names.contains(QStringLiteral("aborted")),
             qPrintable(names.join(' ')));
    QVERIFY(!names.contains(QStringLiteral("finished")));
    QCOMPARE(names.last(), QStringLiteral("error"));
    QVERIFY(lastLogBlock().contains(QStringLiteral("Print has been ABORTED!")));
    // The print stopped itself: its journal stays for a resume, and the reason says how.
    QVERIFY(journalLeft());
    QVERIFY2(r.err.contains(QStringLiteral("Its journal is kept: strativa-cli print --resume ")),
             qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TstCliPrint)
#include "tst_cliprint.moc"
