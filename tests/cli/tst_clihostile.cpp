// strativa-cli info and slice against what a hostile or unlucky user gives them: odd file kinds,
// broken and absurd models, odd names, stop signals and a named pipe as settings.ini. Each case
// must end (no hang: the process is given 30 s, a blocking open would never return) with its
// exit code and a message that says why.

#include "tests/support/clirun.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <limits>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using MeshBuilder::Facet;
using MeshBuilder::Vertex;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRATIVA_ASAN 1
#endif
#endif

namespace {

// What one run gave. After a time-out the code stays -1 and both texts stay empty; after a crash
// the code is -1 too, but the texts hold what was printed.
struct Result
{
    int code = -1; // -1: did not end in time or crashed
    QString out, err;
};

// No shell is involved, so blanks, "%1" and leading dashes reach the program as they are. Cases
// with their own settings.ini pass a copied program.
Result runCli(const QStringList& args, const QString& program = QStringLiteral(STRATIVA_CLI))
{
    QProcess p;
    p.start(program, args);
    Result r;
    // Also false when the program could not be started, which ends as code -1 as well.
    if (!p.waitForFinished(30000)) {
        p.kill();
        // Collects the killed process, so that p is not destroyed while it still runs.
        p.waitForFinished();
        return r;
    }
    // exitCode() means nothing after a crash, so the exit status decides first.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A binary STL whose header counts `count` facets and that holds `records` 50-byte records.
QByteArray binaryHeader(quint32 count, int records)
{
    // A binary STL has 80 header bytes, a little-endian 32-bit count, then the records. A count of
    // 4000000000 with 2 records makes a file of 80 + 4 + 100 = 184 bytes.
    const quint32 le = qToLittleEndian(count);
    return QByteArray(80, ' ') + QByteArray(reinterpret_cast<const char*>(&le), 4) +
           QByteArray(50 * records, '\0');
}

// One triangle with a corner coordinate `bad` (NaN, inf).
QVector<Facet> triangleWith(float bad)
{
    return {Facet(Vertex(), Vertex(0, 0, 0), Vertex(10, 0, 0), Vertex(0, bad, 5))};
}

} // namespace

class TstCliHostile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void hostileInput_data();
    void hostileInput();
    void stopSignal_data();
    void stopSignal();
    void unreadableSettingsIni_data();
    void unreadableSettingsIni();
    void storedFolderWithoutSeparator();
    void addressSpaceLimit_data();
    void addressSpaceLimit();
    void fileCutShortWhileRead_data();
    void fileCutShortWhileRead();

private:
    QString make(const QString& kind);
    // Shared by all cases and removed with its contents at the end; each case works in names of
    // its own below it.
    QTemporaryDir m_tmp;
};

void TstCliHostile::initTestCase()
{
    QVERIFY(m_tmp.isValid());
}

// Makes the file of one row and returns its path.
QString TstCliHostile::make(const QString& kind)
{
    const QString dir =
        m_tmp.path() + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag());
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/model.stl");
    const auto bytes = [&path](const QByteArray& b) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
    };
    bool ok = true;
    if (kind == QLatin1String("missing")) {
    } else if (kind == QLatin1String("folder")) {
        ok = QDir().mkpath(path);
    } else if (kind == QLatin1String("fifo")) {
        ok = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    } else if (kind == QLatin1String("socket")) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        ok = fd >= 0 && size_t(name.size()) < sizeof address.sun_path;
        if (ok) {
            qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
            ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
        if (fd >= 0)
            ::close(fd); // the socket file stays
    } else if (kind == QLatin1String("device")) {
        return QStringLiteral("/dev/zero");
    } else if (kind == QLatin1String("symlink loop")) {
        ok = QFile::link(path, path);
    } else if (kind == QLatin1String("empty")) {
        ok = bytes(QByteArray());
    } else if (kind == QLatin1String("83 bytes")) {
        ok = bytes(QByteArray(83, '\0'));
    } else if (kind == QLatin1String("count 4e9")) {
        ok = bytes(binaryHeader(4000000000u, 2));
    } else if (kind == QLatin1String("nan")) {
        ok = MeshBuilder::writeBinary(path, triangleWith(std::numeric_limits<float>::quiet_NaN()));
    } else if (kind == QLatin1String("inf")) {
        ok = MeshBuilder::writeAscii(path, triangleWith(std::numeric_limits<float>::infinity()));
    } else if (kind == QLatin1String("1e9 mm tall")) {
        ok = MeshBuilder::writeBinary(path, MeshBuilder::box(0, 0, 0, 10, 10, 1e9f));
    } else if (kind == QLatin1String("20 km tall")) {
        ok = MeshBuilder::writeBinary(path, MeshBuilder::box(0, 0, 0, 10, 10, 2e7f));
    } else if (kind == QLatin1String("1e30 mm long")) {
        ok = MeshBuilder::writeBinary(path, MeshBuilder::box(0, 0, 0, 1e30f, 10, 10));
    } else if (kind == QLatin1String("long name")) {
        // 240 bytes: the package's longest file, NAME_preview_100000_.png, would not fit.
        const QString named = dir + QLatin1Char('/') + QString(240, QLatin1Char('n')) + ".stl";
        ok = MeshBuilder::writeBinary(named, MeshBuilder::box(0, 0, 0, 10, 10, 1));
        return ok ? named : QString();
    } else if (kind == QLatin1String("flat")) {
        ok = MeshBuilder::writeBinary(path, MeshBuilder::box(0, 0, 3, 10, 10, 3));
    } else if (kind == QLatin1String("no facet")) {
        ok = bytes(binaryHeader(0, 0));
    } else if (kind == QLatin1String("inside out")) {
        ok = MeshBuilder::writeBinary(path,
                                      MeshBuilder::inverted(MeshBuilder::box(0, 0, 0, 10, 10, 10)));
    } else if (kind == QLatin1String("odd name")) {
        const QString odd = dir + QStringLiteral("/my %1 part.stl");
        ok = MeshBuilder::writeBinary(odd, MeshBuilder::box(0, 0, 0, 10, 10, 1));
        return ok ? odd : QString();
    } else if (kind == QLatin1String("dash name")) {
        const QString dash = QStringLiteral("-part.stl");
        QDir::setCurrent(dir);
        ok = MeshBuilder::writeBinary(dir + QLatin1Char('/') + dash,
                                      MeshBuilder::box(0, 0, 0, 10, 10, 1));
        return ok ? dash : QString();
    }
    return ok ? path : QString();
}

void TstCliHostile::hostileInput_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // a fragment of stderr (or of stdout with exit 0)

    const char* const corrupted = "corrupted and therefore cannot be printed!\n";
    struct Row
    {
        const char* kind;
        const char* reason;
        bool model; // a file whose bytes are not a model (otherwise no file to read at all)
    };
    // Each unreadable file: info keeps the window's sentence for a file that is not a valid
    // model and adds the file and why on the next line (a missing file, a folder or a pipe is
    // not called corrupted: only the file and why); slice says why after its own sentence.
    // %FILE% is the row's file.
    const Row unreadable[] = {
        {"missing", "not found", false},
        {"folder", "is a folder", false},
        {"fifo", "is not a regular file (a named pipe)", false},
        {"socket", "is not a regular file (a socket)", false},
        {"device", "is not a regular file (a device)", false},
        {"symlink loop", "cannot be read: Too many levels of symbolic links", false},
        {"empty", "is empty", true},
        {"83 bytes", "is truncated: too short for a binary STL (under 84 bytes)", true},
        {"count 4e9", "is truncated: it holds fewer triangles than its header counts", true},
        {"nan", "has coordinates that are not finite numbers", true},
        {"inf", "has coordinates that are not finite numbers", true},
    };
    for (const Row& r : unreadable) {
        QTest::addRow("info %s", r.kind) << "info" << r.kind << 2
                                         << QString::fromLatin1(r.model ? corrupted : "") +
                                                QStringLiteral("%FILE%: ") + r.reason;
        QTest::addRow("slice %s", r.kind)
            << "slice" << r.kind << 1
            << QStringLiteral("ERROR: the model file cannot be read. %FILE%: ") + r.reason;
    }
    QTest::newRow("info inside out") << "info"
                                     << "inside out" << 0 << "is inside out";
    QTest::newRow("info inside out figures") << "info"
                                             << "inside out" << 0 << "Volume: 1.00 cm³";
    QTest::newRow("info odd name") << "info"
                                   << "odd name" << 0 << "Name: my %1 part\n";
    QTest::newRow("info -- dash name") << "info"
                                       << "dash name" << 0 << "Name: -part\n";
    QTest::newRow("slice 1e9 mm tall")
        << "slice"
        << "1e9 mm tall" << 1
        << "ERROR: the model is 1e+09 mm tall: 6.66667e+09 layers of 0.15 mm, more than the "
           "100000 layers a print can have.";
    QTest::newRow("slice 20 km tall")
        << "slice"
        << "20 km tall" << 1
        << "ERROR: the model is 2e+07 mm tall: 1.33333e+08 layers of 0.15 mm, more than the "
           "100000 layers a print can have.";
    QTest::newRow("slice 1e30 mm long")
        << "slice"
        << "1e30 mm long" << 1
        << "ERROR: the model is 1e+30 mm long: more than the 10000 mm a print can measure across.";
    // Refused before anything is made: no empty SVG is left in a run folder.
    QTest::newRow("slice long name")
        << "slice"
        << "long name" << 1
        << "ERROR: the model's name is too long for the files of its package (240 bytes, at "
           "most 235).";
    QTest::newRow("slice inside out") << "slice"
                                      << "inside out" << 0 << "is inside out";
    QTest::newRow("slice flat") << "slice"
                                << "flat" << 1
                                << "ERROR: the model gives no layer: it is 0 mm tall (flat or "
                                   "empty), less than one layer of 0.15 mm.";
    QTest::newRow("slice no facet") << "slice"
                                    << "no facet" << 1 << "ERROR: the model gives no layer";
    QTest::newRow("slice odd name") << "slice"
                                    << "odd name" << 0 << "/my %1 part_Z1500/my %1 part.zyl\n";
    QTest::newRow("slice -- dash name") << "slice"
                                        << "dash name" << 0 << "/-part_Z1500/-part.zyl\n";
}

void TstCliHostile::hostileInput()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString saved = QDir::currentPath();
    const QString file = make(kind);
    QVERIFY2(!file.isEmpty(), "the row's file could not be made");
    message.replace(QStringLiteral("%FILE%"), file);
    const QString out = m_tmp.path() + QStringLiteral("/out-") + kind;
    QStringList args{command};
    if (command == QLatin1String("slice"))
        args << QStringLiteral("--out") << out;
    args << QStringLiteral("--") << file;
    const Result r = runCli(args);
    QDir::setCurrent(saved);
    QCOMPARE(r.code, exitCode);
    const QString text =
        exitCode == 0 && !message.contains(QLatin1String("inside out")) ? r.out : r.err;
    QVERIFY2(text.contains(message), qPrintable(r.err + r.out));
    // Only a file whose bytes are not a model is called corrupted.
    if (command == QLatin1String("info") && exitCode == 2)
        QCOMPARE(r.err.contains(QLatin1String("corrupted")),
                 message.contains(QLatin1String("corrupted")));
    if (command == QLatin1String("slice") && exitCode != 0) {
        QCOMPARE(r.out, QString());
        QVERIFY2(QDir(out).isEmpty(), "a refused run leaves nothing behind");
    }
}

void TstCliHostile::stopSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// A stop signal during a long run (benchy5 at 37.5 µm) ends it like Abort: exit 1, the run's
// folder removed, nothing left that could be opened as a package.
void TstCliHostile::stopSignal()
{
    QFETCH(int, signal);
    if (!TestSupport::haveModel(QStringLiteral("benchy5.stl")))
        QSKIP("benchy5.stl is not in the shared models folder");
    const QString out = m_tmp.path() + QStringLiteral("/stopped-%1").arg(signal);
    // 37.5 µm in tenths of a micrometre gives Z375.
    const QString folder = out + QStringLiteral("/benchy5_Z375");
    QProcess p;
    p.start(QStringLiteral(STRATIVA_CLI),
            {QStringLiteral("slice"), TestSupport::modelPath(QStringLiteral("benchy5.stl")),
             QStringLiteral("--layer"), QStringLiteral("37.5"), QStringLiteral("--out"), out});
    QVERIFY(p.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    // The run's folder is the sign that slicing has begun. The loop also ends when the program
    // quits or after 60 s.
    while (!QFileInfo::exists(folder) && clock.elapsed() < 60000 && p.state() == QProcess::Running)
        QTest::qWait(5);
    QTest::qWait(50); // into the layers
    // The signal needs a living process: once it has ended processId() is 0, and kill(0, ...)
    // would signal this test's own process group.
    QVERIFY(p.state() == QProcess::Running);
    ::kill(pid_t(p.processId()), signal);
    QVERIFY(p.waitForFinished(60000));
    // A normal exit shows that the program handled the signal; the default action would count as a
    // crash.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    // (A line about the thumbnail may come first: no OpenGL context without an X server.)
    const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    // The sentence must be the last line, either after others or alone.
    QVERIFY2(
        err.endsWith(
            QStringLiteral("\nThe user decided to prematurely interrupt the slicing process.")) ||
            err == QStringLiteral("The user decided to prematurely interrupt the slicing process."),
        qPrintable(err));
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(QDir(out).isEmpty());
}

void TstCliHostile::unreadableSettingsIni_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: a named pipe
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << QByteArray() << "is not a regular file (a named pipe)";
    // Found by fuzzing (bench/fuzz.sh settings): ended the command with std::bad_alloc.
    QTest::newRow("damaged @Variant")
        << QByteArray("[PrintSettings]\npath_slicedmodels=@Variant(\\0\\0\\0\\t87@\\x80)\n")
        << "holds a value that cannot be read (a damaged @Variant entry, type 9)";
}

// A settings.ini that cannot be read (a named pipe would block for ever, a damaged value would
// end the program): the command goes on with the built-in folders and says why.
void TstCliHostile::unreadableSettingsIni()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString bin =
        m_tmp.path() + QStringLiteral("/bin-") + QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(bin));
    const QString cli = TestSupport::copyCli(QStringLiteral(STRATIVA_CLI), bin);
    QVERIFY(!cli.isEmpty());
    const QString ini = bin + QStringLiteral("/settings.ini");
    if (content.isEmpty()) {
        QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    } else {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QString model = make(QStringLiteral("odd name"));
    const Result r = runCli({QStringLiteral("slice"), model}, cli);
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.contains(ini + QLatin1Char(' ') + reason), qPrintable(r.err));
    QVERIFY(r.out.startsWith(QDir::homePath() + QStringLiteral("/Documents/Strativa/")));
}

// A sliced-models folder stored without its trailing "/" still holds the package folders.
void TstCliHostile::storedFolderWithoutSeparator()
{
    const QString bin = m_tmp.path() + QStringLiteral("/sep-bin");
    QVERIFY(QDir().mkpath(bin));
    const QString cli = TestSupport::copyCli(QStringLiteral(STRATIVA_CLI), bin);
    QVERIFY(!cli.isEmpty());
    const QString stored = m_tmp.path() + QStringLiteral("/stored");
    {
        QSettings settings(bin + QStringLiteral("/settings.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("PrintSettings/path_slicedmodels"), stored);
    }
    const QString model = make(QStringLiteral("odd name"));
    const Result r = runCli({QStringLiteral("slice"), model}, cli);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.trimmed(), stored + QStringLiteral("/my %1 part_Z1500/my %1 part.zyl"));
}

// A binary model of about 400 000 facets (20 MB): large enough to be read in chunks by every
// thread the machine offers.
static QString writeLargeModel(const QString& path, bool ascii)
{
    QVector<Facet> facets;
    for (int i = 0; i < (ascii ? 40000 : 400000) / 12; ++i) {
        const float x = float(i % 100) * 2, y = float(i / 100) * 2;
        facets += MeshBuilder::box(x, y, 0, x + 1, y + 1, 1);
    }
    const bool ok =
        ascii ? MeshBuilder::writeAscii(path, facets) : MeshBuilder::writeBinary(path, facets);
    return ok ? path : QString();
}

void TstCliHostile::addressSpaceLimit_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("limitMb");
    QTest::addColumn<bool>("mustWork"); // else exit 0 or a message and exit 1
    // 1 GiB is ample for the model: info aborted when its threads could not start, slice
    // blamed the triangle count when the threads' allocator arenas had taken the room.
    QTest::newRow("info 1 GiB") << "info" << 1024 << true;
    QTest::newRow("slice 1 GiB") << "slice" << 1024 << true;
    QTest::newRow("info 200 MiB") << "info" << 200 << false;
    QTest::newRow("slice 300 MiB") << "slice" << 300 << false;
}

// Under an address-space limit (ulimit -v) thread creation and large allocations fail in a
// process of many cores: the command either does its work with what it can have (exit 0) or
// ends with a message (exit 1, info 2), never with an abort (exit 134, a core file) or a hang.
void TstCliHostile::addressSpaceLimit()
{
    QFETCH(QString, command);
    QFETCH(int, limitMb);
    QFETCH(bool, mustWork);
#if defined(__SANITIZE_ADDRESS__) || defined(STRATIVA_ASAN)
    QSKIP("AddressSanitizer reserves terabytes of shadow memory: it cannot start under ulimit -v");
#endif
    const QString model = writeLargeModel(m_tmp.filePath(QStringLiteral("large.stl")), false);
    QVERIFY(!model.isEmpty());
    const QString out = m_tmp.filePath(QStringLiteral("limit-") + QTest::currentDataTag());
    QString line =
        QStringLiteral("ulimit -v %1 && exec \"$0\" %2 ").arg(limitMb * 1024).arg(command);
    if (command == QLatin1String("slice"))
        line += QStringLiteral("--out \"$2\" ");
    line += QStringLiteral("\"$1\"");
    const Result r = runCli({QStringLiteral("-c"), line, QStringLiteral(STRATIVA_CLI), model, out},
                            QStringLiteral("/bin/sh"));
    // A failure is slice's exit 1, or info's 2 for a model it cannot read (here: hold).
    const int failure = command == QLatin1String("info") ? 2 : 1;
    QVERIFY2(r.code == 0 || (r.code == failure && !mustWork),
             qPrintable(QString::number(r.code) + r.err));
    QVERIFY2(!r.err.contains(QLatin1String("terminate called")), qPrintable(r.err));
    QVERIFY2(!r.err.contains(QLatin1String("more triangles than can be held")), qPrintable(r.err));
    if (r.code == 0)
        QVERIFY2(r.out.contains(command == QLatin1String("info") ? "Triangles: " : ".zyl"),
                 qPrintable(r.out));
    else
        QVERIFY2(!r.err.trimmed().isEmpty(), "a failure says why");
}

void TstCliHostile::fileCutShortWhileRead_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("ascii");
    QTest::newRow("info ascii") << "info" << true;
    QTest::newRow("info binary") << "info" << false;
    QTest::newRow("slice ascii") << "slice" << true;
}

// Another program shortens the model while it is read: the read ends early or sees the whole
// file, and the command ends with its exit code and a message; never SIGBUS (a file mapped
// shared). The moment of the cut varies from run to run; no outcome but a crash fails.
void TstCliHostile::fileCutShortWhileRead()
{
    QFETCH(QString, command);
    QFETCH(bool, ascii);
    const QString model = writeLargeModel(
        m_tmp.filePath(QStringLiteral("cut-") + QTest::currentDataTag() + ".stl"), ascii);
    QVERIFY(!model.isEmpty());
    for (int delayMs : {0, 2, 5, 10, 20}) {
        const QString copy = model + QStringLiteral(".run");
        QFile::remove(copy);
        QVERIFY(QFile::copy(model, copy));
        QProcess p;
        QStringList args{command};
        if (command == QLatin1String("slice"))
            args << QStringLiteral("--out") << m_tmp.filePath(QStringLiteral("cut-out"));
        p.start(QStringLiteral(STRATIVA_CLI), args << copy);
        QVERIFY(p.waitForStarted());
        if (delayMs > 0)
            QTest::qSleep(delayMs);
        QVERIFY(QFile::resize(copy, 4096));
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("killed by a signal after %1 ms").arg(delayMs)));
        QVERIFY(p.exitCode() == 0 || p.exitCode() == 1 || p.exitCode() == 2);
    }
}

// Gives the test a QCoreApplication only, so it needs no display.
QTEST_GUILESS_MAIN(TstCliHostile)
#include "tst_clihostile.moc"
