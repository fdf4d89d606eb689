// strativa-cli slice, run as a separate process: help, arguments, the package in --out, the
// default folder from settings.ini or the documents folder, failures, Ctrl-C, the thread count,
// a file-size limit, a killed run and the messages written into files.

#include "tests/support/clirun.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The last line of a successful run on stderr.
static const QRegularExpression VOLUME_LINE(QStringLiteral("^Resin volume: \\d+\\.\\d{3} ml\n$"));

class TstCmdSlice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void help();
    void wrongArguments_data();
    void wrongArguments();
    void sliceIntoOut();
    void defaultFolders();
    void unreadableModel();
    void interrupt_data();
    void interrupt();
    void sameAtEveryThreadCount();
    void fileSizeLimit();
    void killedRunLeavesNoPackage();
    void outputIntoFiles_data();
    void outputIntoFiles();

private:
    using Result = TestSupport::CliRun;
    // The program is a parameter because defaultFolders runs a copy from another folder; the other
    // callers take the built one.
    Result run(const QStringList& args, const QString& program = QStringLiteral(STRATIVA_CLI));
    QTemporaryDir m_tmp;
    QString m_model;
};

void TstCmdSlice::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    m_model = m_tmp.path() + QStringLiteral("/block.stl");
    // The last figure, the 3 mm height, fixes the frame count that sliceIntoOut expects.
    QVERIFY(MeshBuilder::writeBinary(m_model, MeshBuilder::box(0, 0, 0, 20, 10, 3)));
}

TstCmdSlice::Result TstCmdSlice::run(const QStringList& args, const QString& program)
{
    return TestSupport::runCli(program, QStringList(QStringLiteral("slice")) + args);
}

void TstCmdSlice::help()
{
    const Result r = run({QStringLiteral("--help")});
    // Asked-for help is a success on standard output; the usage text after wrong arguments goes to
    // standard error with code 2.
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(QStringLiteral("--layer UM")));
    QVERIFY(r.out.contains(QStringLiteral("thumbnail NAME.png")));
    QVERIFY(r.out.contains(QStringLiteral("OpenGL")));
    QVERIFY(r.out.contains(QStringLiteral("offscreen and minimal platforms")));
}

void TstCmdSlice::wrongArguments_data()
{
    // No test makes x.stl or y.stl. Expecting 2, and not the 1 that unreadableModel gets for a
    // missing file, shows that the arguments are judged before the model is opened.
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no file") << QStringList();
    QTest::newRow("layer 100") << QStringList({"x.stl", "--layer", "100"});
    QTest::newRow("layer without value") << QStringList({"x.stl", "--layer"});
    QTest::newRow("unknown option") << QStringList({"x.stl", "--fast"});
    QTest::newRow("two files") << QStringList({"x.stl", "y.stl"});
    QTest::newRow("threads 0") << QStringList({"x.stl", "--threads", "0"});
    QTest::newRow("threads not a number") << QStringList({"x.stl", "--threads", "many"});
    QTest::newRow("threads without value") << QStringList({"x.stl", "--threads"});
}

void TstCmdSlice::wrongArguments()
{
    QFETCH(QStringList, args);
    const Result r = run(args);
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains(QStringLiteral("Usage: strativa-cli slice")));
}

void TstCmdSlice::sliceIntoOut()
{
    const QString out = m_tmp.path() + QStringLiteral("/out");
    for (const QString& suffix : {QString(), QStringLiteral("_001")}) {
        const Result r = run({m_model, QStringLiteral("--layer"), QStringLiteral("37.5"),
                              QStringLiteral("--hollow"), QStringLiteral("--out"), out});
        QCOMPARE(r.code, 0);
        const QString folder = out + QStringLiteral("/block_Z375") + suffix;
        QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts).last(),
                 folder + QStringLiteral("/block.zyl"));
        // Not a terminal: no progress bar. The offscreen platform has no OpenGL: one line says
        // that the thumbnail was skipped; the last gives the resin volume.
        const QString skipped = QStringLiteral("strativa-cli slice: thumbnail skipped: no OpenGL "
                                               "context can be made on the 'offscreen' platform\n");
        QVERIFY2(r.err.startsWith(skipped), qPrintable(r.err));
        QVERIFY2(VOLUME_LINE.match(r.err.mid(skipped.size())).hasMatch(), qPrintable(r.err));
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 QStringList({"block.svg", "block.zyl", "block_preview.svg"}));
        QSettings package(folder + QStringLiteral("/block.zyl"), QSettings::IniFormat);
        // 3 mm ÷ 37.5 µm = 80, but the 80th accumulated height lies just above 3 mm.
        QCOMPARE(package.value(QStringLiteral("SourceImage/lastframe")).toInt(), 79);
        QCOMPARE(package.value(QStringLiteral("SourceImage/zcut")).toFloat(), 37.5f);
        QCOMPARE(QStringLiteral("Resin volume: %1 ml\n")
                     .arg(package.value(QStringLiteral("SourceImage/volume_ml")).toString()),
                 r.err.mid(skipped.size()));
    }
}

// Without --out: the folder stored in settings.ini beside the program, or, with no
// settings.ini, Documents/Strativa/SlicedModels/ of the (temporary) home.
void TstCmdSlice::defaultFolders()
{
    const QString bin = m_tmp.path() + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(bin));
    const QString cli = TestSupport::copyCli(QStringLiteral(STRATIVA_CLI), bin);
    QVERIFY(!cli.isEmpty());

    Result r = run({m_model}, cli);
    QCOMPARE(r.code, 0);
    const QString documents =
        QDir::homePath() + QStringLiteral("/Documents/Strativa/SlicedModels/");
    QCOMPARE(r.out.trimmed(), documents + QStringLiteral("block_Z1500/block.zyl"));
    QVERIFY(!QFileInfo::exists(bin + QStringLiteral("/settings.ini"))); // read, never made

    const QString stored = m_tmp.path() + QStringLiteral("/stored/");
    {
        QSettings settings(bin + QStringLiteral("/settings.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("PrintSettings/path_slicedmodels"), stored);
    }
    r = run({m_model, QStringLiteral("--layer"), QStringLiteral("75")}, cli);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.trimmed(), stored + QStringLiteral("block_Z750/block.zyl"));
    QVERIFY(QFileInfo::exists(r.out.trimmed()));
}

void TstCmdSlice::unreadableModel()
{
    const QString out = m_tmp.path() + QStringLiteral("/none");
    const Result r =
        run({m_tmp.path() + QStringLiteral("/missing.stl"), QStringLiteral("--out"), out});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(
        r.err.trimmed(),
        QStringLiteral("bool Slicer::engage(QString &) ERROR: the model file cannot be read. ") +
            m_tmp.path() + QStringLiteral("/missing.stl: not found"));
    // Even the --out folder must not appear, so the model has to be read before any folder is
    // made.
    QVERIFY(!QFileInfo::exists(out));
}

void TstCmdSlice::interrupt_data()
{
    QTest::addColumn<QString>("threads");
    QTest::newRow("1 thread") << "1";
    QTest::newRow("2 threads") << "2";
}

// Ctrl-C while layers are being cut stops the run like Abort: the folder goes away. (On one and
// two threads, so that the run surely lasts beyond the signal.)
void TstCmdSlice::interrupt()
{
    QFETCH(QString, threads);
    if (!TestSupport::haveModel(QStringLiteral("benchy5.stl")))
        QSKIP("benchy5.stl is not in the shared models folder");
    const QString out = m_tmp.path() + QStringLiteral("/interrupted") + threads;
    const QString folder = out + QStringLiteral("/benchy5_Z375");
    QProcess p;
    p.start(QStringLiteral(STRATIVA_CLI),
            {QStringLiteral("slice"), TestSupport::modelPath(QStringLiteral("benchy5.stl")),
             QStringLiteral("--layer"), QStringLiteral("37.5"), QStringLiteral("--out"), out,
             QStringLiteral("--threads"), threads});
    QVERIFY(p.waitForStarted());
    // The folder appears once the model is read; the header follows at once.
    QElapsedTimer clock;
    clock.start();
    // A missing file has size 0, so this also waits for the folder to appear. QFileInfo is built
    // anew on each pass because it caches the size. qWait runs the event loop, which keeps
    // p.state() current; the loop also ends after 30 s or when the child exits.
    while (QFileInfo(folder + QStringLiteral("/benchy5.svg")).size() < 20000 &&
           clock.elapsed() < 30000 && p.state() == QProcess::Running)
        QTest::qWait(5);
    // This check must precede the signal: processId() is 0 for a process that has ended, and
    // kill(0, SIGINT) would signal the test's own process group.
    QVERIFY(p.state() == QProcess::Running);
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(30000));
    // A process that died of SIGINT would be reported as CrashExit; NormalExit with code 1 shows
    // that the program caught the signal and ended by itself.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(p.readAllStandardError()).trimmed(),
             QStringLiteral("strativa-cli slice: thumbnail skipped: no OpenGL context can be made "
                            "on the 'offscreen' platform\n"
                            "The user decided to prematurely interrupt the slicing process."));
    QVERIFY(!QFileInfo::exists(folder));
}

// An unreadable file and an empty one look the same to the caller: both give an empty array.
static QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The same layer files (and the same package but for its path) on 1, 2, 3 threads and one per
// core.
void TstCmdSlice::sameAtEveryThreadCount()
{
    const QString model = TestSupport::haveModel(QStringLiteral("benchy.stl"))
                              ? TestSupport::modelPath(QStringLiteral("benchy.stl"))
                              : m_model;
    const QString base = QFileInfo(model).baseName();
    QByteArray main, preview, package;
    // The first pass, on one thread, supplies the reference for the others. "0" means here that
    // --threads is left out, since the program refuses --threads 0.
    for (const char* threads : {"1", "2", "3", "0"}) {
        const QString out = m_tmp.path() + QStringLiteral("/threads") + threads;
        QStringList args{model, QStringLiteral("--layer"), QStringLiteral("75"),
                         QStringLiteral("--out"), out};
        if (QLatin1String(threads) != QLatin1String("0"))
            args << QStringLiteral("--threads") << QString::fromLatin1(threads);
        const Result r = run(args);
        QCOMPARE(r.code, 0);
        const QString folder = out + QLatin1Char('/') + base + QStringLiteral("_Z750/");
        const QByteArray m = fileBytes(folder + base + QStringLiteral(".svg"));
        const QByteArray p = fileBytes(folder + base + QStringLiteral("_preview.svg"));
        QByteArray z = fileBytes(folder + base + QStringLiteral(".zyl"));
        // The package holds its output path, which differs by run (/threads1, /threads2), so it is
        // replaced by a fixed word before comparing.
        z.replace(out.toUtf8(), "OUT");
        // Besides showing that the file was written to its end, this makes sure m is not empty, so
        // main.isEmpty() below holds on the first pass only.
        QVERIFY(m.endsWith("</svg>\n"));
        if (main.isEmpty()) {
            main = m;
            preview = p;
            package = z;
            continue;
        }
        QVERIFY2(m == main, threads);
        QVERIFY2(p == preview, threads);
        QCOMPARE(z, package);
    }
}

// A file-size limit (as `ulimit -f` sets it) that the layer files reach midway: exit 1 with the
// system's reason, and no folder left behind.
void TstCmdSlice::fileSizeLimit()
{
    // ulimit is built into the shell, not a program of its own, so the limit has to be set by a
    // shell that then becomes the slicer.
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
        QSKIP("no bash for ulimit");
    const QString model = TestSupport::haveModel(QStringLiteral("benchy.stl"))
                              ? TestSupport::modelPath(QStringLiteral("benchy.stl"))
                              : m_model;
    for (const char* threads : {"1", "0"}) {
        const QString out = m_tmp.path() + QStringLiteral("/limited") + threads;
        // The paths are passed as $0, $1 and $2 and quoted, so spaces in them do no harm. exec
        // replaces bash with the slicer, which keeps the limit and the ignored signal and gives
        // QProcess its own exit code. Here "0" stands for 64 threads, unlike in
        // sameAtEveryThreadCount.
        QProcess p;
        // 1 MiB per file; the signal a process gets at the limit is ignored so that the write
        // fails with the system's error instead.
        p.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("ulimit -f 1024; trap '' XFSZ; exec \"$0\" slice \"$1\" --layer 75 "
                                "--out \"$2\" --threads %1")
                     .arg(QLatin1String(threads) == QLatin1String("0") ? QStringLiteral("64")
                                                                       : QStringLiteral("1")),
                 QStringLiteral(STRATIVA_CLI), model, out});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains(QStringLiteral("File too large")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral(".svg")), qPrintable(err));
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()), QString());
        // The list is empty whether the out folder is missing or merely empty; what must not
        // remain is the model's folder inside it.
        QCOMPARE(QDir(out).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
}

// A run killed outright leaves layer files but never a package, so nothing opens as complete.
void TstCmdSlice::killedRunLeavesNoPackage()
{
    if (!TestSupport::haveModel(QStringLiteral("benchy5.stl")))
        QSKIP("benchy5.stl is not in the shared models folder");
    const QString out = m_tmp.path() + QStringLiteral("/killed");
    const QString folder = out + QStringLiteral("/benchy5_Z375");
    QProcess p;
    p.start(QStringLiteral(STRATIVA_CLI),
            {QStringLiteral("slice"), TestSupport::modelPath(QStringLiteral("benchy5.stl")),
             QStringLiteral("--layer"), QStringLiteral("37.5"), QStringLiteral("--out"), out,
             QStringLiteral("--threads"), QStringLiteral("2")});
    QVERIFY(p.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    // Waits for 1,000,000 bytes, far more than interrupt does, so that the kill falls well into
    // the layers.
    while (QFileInfo(folder + QStringLiteral("/benchy5.svg")).size() < 1000000 &&
           clock.elapsed() < 30000 && p.state() == QProcess::Running)
        QTest::qWait(5);
    QVERIFY(p.state() == QProcess::Running);
    // On Unix this sends SIGKILL, which a process cannot catch, so no clean-up code runs, unlike
    // after Ctrl-C.
    p.kill();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/benchy5.svg")));
    // This holds only while the package is written after the layer files; writing it earlier would
    // let a cut-off run look complete.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.zyl")}, QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TstCmdSlice)
void TstCmdSlice::outputIntoFiles_data()
{
    QTest::addColumn<bool>("readable");
    QTest::newRow("done") << true;
    QTest::newRow("failed") << false;
}

// stdout and stderr into plain files (written in blocks, not lines): every line is in them when
// the process has ended, done or failed.
void TstCmdSlice::outputIntoFiles()
{
    QFETCH(bool, readable);
    const QString out = m_tmp.path() + QStringLiteral("/files");
    const QString model = readable ? m_model : m_tmp.path() + QStringLiteral("/missing.stl");
    QProcess p;
    p.setStandardOutputFile(m_tmp.path() + QStringLiteral("/stdout.txt"));
    p.setStandardErrorFile(m_tmp.path() + QStringLiteral("/stderr.txt"));
    p.start(QStringLiteral(STRATIVA_CLI),
            {QStringLiteral("slice"), model, QStringLiteral("--out"), out});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), readable ? 0 : 1);
    QFile stdoutFile(m_tmp.path() + QStringLiteral("/stdout.txt"));
    QFile stderrFile(m_tmp.path() + QStringLiteral("/stderr.txt"));
    QVERIFY(stdoutFile.open(QIODevice::ReadOnly) && stderrFile.open(QIODevice::ReadOnly));
    const QString printed = QString::fromLocal8Bit(stdoutFile.readAll());
    const QString errors = QString::fromLocal8Bit(stderrFile.readAll());
    if (readable) {
        QCOMPARE(printed, out + QStringLiteral("/block_Z1500/block.zyl\n"));
        const QString last = errors.mid(errors.lastIndexOf('\n', -2) + 1);
        QVERIFY2(VOLUME_LINE.match(last).hasMatch(), qPrintable(errors));
    } else {
        QCOMPARE(printed, QString());
        QVERIFY2(errors.endsWith(QStringLiteral("/missing.stl: not found\n")), qPrintable(errors));
    }
}

#include "tst_cmdslice.moc"
