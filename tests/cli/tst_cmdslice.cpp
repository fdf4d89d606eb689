// strativa-cli slice, run as a separate process: help, arguments, the package in --out, the
// default folder from settings.ini or the documents folder, failures, and Ctrl-C.

#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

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
    void interrupt();

private:
    struct Result
    {
        int code = -1;
        QString out, err;
    };
    Result run(const QStringList& args, const QString& program = QStringLiteral(STRATIVA_CLI));
    QTemporaryDir m_tmp;
    QString m_model;
};

void TstCmdSlice::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    m_model = m_tmp.path() + QStringLiteral("/block.stl");
    QVERIFY(MeshBuilder::writeBinary(m_model, MeshBuilder::box(0, 0, 0, 20, 10, 3)));
}

TstCmdSlice::Result TstCmdSlice::run(const QStringList& args, const QString& program)
{
    QProcess p;
    p.start(program, QStringList(QStringLiteral("slice")) + args);
    Result r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

void TstCmdSlice::help()
{
    const Result r = run({QStringLiteral("--help")});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(QStringLiteral("--layer UM")));
    QVERIFY(r.out.contains(QStringLiteral("thumbnail NAME.png")));
    QVERIFY(r.out.contains(QStringLiteral("OpenGL")));
    QVERIFY(r.out.contains(QStringLiteral("offscreen and minimal platforms")));
}

void TstCmdSlice::wrongArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no file") << QStringList();
    QTest::newRow("layer 100") << QStringList({"x.stl", "--layer", "100"});
    QTest::newRow("layer without value") << QStringList({"x.stl", "--layer"});
    QTest::newRow("unknown option") << QStringList({"x.stl", "--fast"});
    QTest::newRow("two files") << QStringList({"x.stl", "y.stl"});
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
        // that the thumbnail was skipped.
        QCOMPARE(r.err, QStringLiteral("strativa-cli slice: thumbnail skipped: no OpenGL context "
                                       "can be made on the 'offscreen' platform\n"));
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 QStringList({"block.svg", "block.zyl", "block_preview.svg"}));
        QSettings package(folder + QStringLiteral("/block.zyl"), QSettings::IniFormat);
        // 3 mm ÷ 37.5 µm = 80, but the 80th accumulated height lies just above 3 mm.
        QCOMPARE(package.value(QStringLiteral("SourceImage/lastframe")).toInt(), 79);
        QCOMPARE(package.value(QStringLiteral("SourceImage/zcut")).toFloat(), 37.5f);
    }
}

// Without --out: the folder stored in settings.ini beside the program, or, with no
// settings.ini, Documents/Strativa/SlicedModels/ of the (temporary) home.
void TstCmdSlice::defaultFolders()
{
    const QString bin = m_tmp.path() + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(bin));
    const QString cli = bin + QStringLiteral("/strativa-cli");
    QVERIFY(QFile::copy(QStringLiteral(STRATIVA_CLI), cli));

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
        QStringLiteral("bool Slicer::engage(QString &) ERROR: the model file cannot be read."));
    QVERIFY(!QFileInfo::exists(out));
}

// Ctrl-C while layers are being cut stops the run like Abort: the folder goes away.
void TstCmdSlice::interrupt()
{
    if (!TestSupport::haveModel(QStringLiteral("benchy5.stl")))
        QSKIP("benchy5.stl is not in the shared models folder");
    const QString out = m_tmp.path() + QStringLiteral("/interrupted");
    const QString folder = out + QStringLiteral("/benchy5_Z375");
    QProcess p;
    p.start(QStringLiteral(STRATIVA_CLI),
            {QStringLiteral("slice"), TestSupport::modelPath(QStringLiteral("benchy5.stl")),
             QStringLiteral("--layer"), QStringLiteral("37.5"), QStringLiteral("--out"), out});
    QVERIFY(p.waitForStarted());
    // The folder appears once the model is read; the header follows at once.
    QElapsedTimer clock;
    clock.start();
    while (QFileInfo(folder + QStringLiteral("/benchy5.svg")).size() < 20000 &&
           clock.elapsed() < 30000 && p.state() == QProcess::Running)
        QTest::qWait(5);
    QVERIFY(p.state() == QProcess::Running);
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(p.readAllStandardError()).trimmed(),
             QStringLiteral("strativa-cli slice: thumbnail skipped: no OpenGL context can be made "
                            "on the 'offscreen' platform\n"
                            "The user decided to prematurely interrupt the slicing process."));
    QVERIFY(!QFileInfo::exists(folder));
}

QTEST_GUILESS_MAIN(TstCmdSlice)
#include "tst_cmdslice.moc"
