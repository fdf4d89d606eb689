// Tests of "strativa-cli info": the built program run as a user runs it.

#include "app/buildsettings.h"
#include "model/stlreader.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace {

// Outcome of one run of the program, with the output kept as raw bytes so that the tests can
// compare it byte for byte, even where it is not valid UTF-8.
struct Run
{
    // Stays -1 when the program did not start, crashed or ran too long; the tests expect 0 or 2,
    // so such a run fails their first check.
    int exitCode = -1;
    QByteArray out, err;
};

// Runs the program and blocks until it ends. The arguments go over as a list without a shell, so
// names with spaces, quotes or backslashes need no escaping here.
Run cli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(STRATIVA_CLI), args);
    Run r;
    // A program that cannot start or is still running after 60 seconds makes the wait return
    // false; the exit status singles out a crash, after which the exit code means nothing.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The newline at the end counts: corrupted() appends the file's path directly, which pins it to
// the start of the second line.
const QByteArray CORRUPTED =
    "The .stl file you provided is corrupted and therefore cannot be printed!\n";

} // namespace

class TstCliInfo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void cubeText();
    void jsonMatchesTheReader_data();
    void jsonMatchesTheReader();
    void manyTrianglesInShortForm();
    void corrupted_data();
    void corrupted();
    void helpVersionAndUsage();
    void nameNotUtf8();
    void loadsNoPlugin();

private:
    // Shared by all tests, so the file names must differ between them, or a test has to remove
    // what an earlier row left.
    QTemporaryDir m_dir;
};

void TstCliInfo::cubeText()
{
    // The second dot is deliberate: the expected name is "cube", so the name ends at the first dot
    // and not at the last.
    const QString path = m_dir.filePath(QStringLiteral("cube.v1.stl"));
    // From 5 to 15 on each axis gives edges of 10 mm: 1000 mm³ is 1.00 cm³, six faces of 100 mm²
    // are 6.00 cm², and two triangles a face make 12.
    QVERIFY(MeshBuilder::writeBinary(path, MeshBuilder::box(5, 5, 5, 15, 15, 15)));
    const Run r = cli({QStringLiteral("info"), path});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    // Decoded as UTF-8 because of the ³, ² and € signs. The whole text is compared, so the order
    // of the lines and the last newline are fixed too.
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("Name: cube\n"
                                                      "Length: 10.00 mm\n"
                                                      "Width: 10.00 mm\n"
                                                      "Height: 10.00 mm\n"
                                                      "Mass: 1.10 gr\n"
                                                      "Volume: 1.00 cm³\n"
                                                      "Area: 6.00 cm²\n"
                                                      "Triangles: 12\n"
                                                      "Cost, Tenmora standard: 0.05 €\n"
                                                      "Cost, Tenmora industrial: 0.06 €\n"
                                                      "Cost, Tenmora castable: 0.07 €\n"
                                                      "Cost, duravex hs: 0.09 €\n"
                                                      "Cost, duravex castable: 0.11 €\n"));
}

void TstCliInfo::jsonMatchesTheReader_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::newRow("binary") << "box.stl"
                            << "binary";
    // A quote and a backslash both have to be escaped inside a JSON string.
    QTest::newRow("ascii, odd name") << "we\"ird \\ name.stl"
                                     << "ascii";
    // JSON forbids raw characters below U+0020 in a string, so the tab, U+0001 and U+001F must
    // come out escaped.
    QTest::newRow("control characters") << "tab\there\x01 \x1f.stl"
                                        << "binary";
    // The last character lies beyond U+FFFF: four bytes in UTF-8, but a surrogate pair in a
    // QString.
    QTest::newRow("not ASCII") << QStringLiteral("été € 𝄞.stl") << "ascii";
}

// Every number of the JSON object reads back as exactly the reader's float.
void TstCliInfo::jsonMatchesTheReader()
{
    QFETCH(QString, file);
    QFETCH(QString, format);
    const QString path = m_dir.filePath(file);
    // Values such as -3.3 and 9.01 have no exact binary form, so a number printed with too few
    // digits would read back as a different float.
    const auto box = MeshBuilder::box(-3.3f, 7.1f, 1.7f, 17.9f, 12.25f, 9.01f);
    QVERIFY(format == QLatin1String("binary") ? MeshBuilder::writeBinary(path, box)
                                              : MeshBuilder::writeAscii(path, box));
    const Run r = cli({QStringLiteral("info"), QStringLiteral("--json"), path});
    QCOMPARE(r.exitCode, 0);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The same file read in this process gives the expected values, so no figure has to be written
    // out here.
    STLReader reader(path);
    QVERIFY(reader.isValid());
    QCOMPARE(o.value("name").toString(), reader.getModelName());
    QCOMPARE(o.value("valid").toBool(), true);
    QCOMPARE(o.value("format").toString(), format);
    QCOMPARE(o.value("facets").toInt(), 12);
    // The JSON number is parsed as a double and rounded back to float before the exact comparison.
    // Without isDouble() a missing key would read as 0 and match an expected 0.
    const auto same = [](const QJsonValue& v, float expected) {
        return v.isDouble() && float(v.toDouble()) == expected;
    };
    const QJsonObject b = o.value("bounds").toObject();
    QVERIFY(same(b.value("xmin"), reader.getXMin()));
    QVERIFY(same(b.value("xmax"), reader.getXMax()));
    QVERIFY(same(b.value("ymin"), reader.getYMin()));
    QVERIFY(same(b.value("ymax"), reader.getYMax()));
    QVERIFY(same(b.value("zmin"), reader.getZMin()));
    QVERIFY(same(b.value("zmax"), reader.getZMax()));
    QVERIFY(same(o.value("length_mm"), reader.getObjectLength()));
    QVERIFY(same(o.value("width_mm"), reader.getObjectWidth()));
    QVERIFY(same(o.value("height_mm"), reader.getObjectHeight()));
    QVERIFY(same(o.value("area_cm2"), reader.getObjectArea()));
    QVERIFY(same(o.value("volume_cm3"), reader.getObjectVolume()));
    QVERIFY(same(o.value("mass_kg"), reader.getObjectMass()));
    const QJsonObject c = o.value("cost_eur").toObject();
    // Together with the five lookups below, this shows that there is no further cost entry.
    QCOMPARE(c.size(), 5);
    QVERIFY(same(c.value("HVL_SB"), reader.getObjectCostHVL_SB()));
    QVERIFY(same(c.value("HVL_IB"), reader.getObjectCostHVL_IB()));
    QVERIFY(same(c.value("HVL_CB"), reader.getObjectCostHVL_CB()));
    QVERIFY(same(c.value("DRX_HS"), reader.getObjectCostDRX_HS()));
    QVERIFY(same(c.value("DRX_CB"), reader.getObjectCostDRX_CB()));
    // Compared as a QJsonValue because toBool() would also give false for a missing key.
    QCOMPARE(o.value("inside_out"), QJsonValue(false));
    // Counts the top-level keys, with bounds and cost_eur as one each; a key added to the output
    // has to be counted here and checked above.
    QCOMPARE(o.size(), 13);
}

void TstCliInfo::manyTrianglesInShortForm()
{
    // 1 125 770 facets: the information box's 'g' format with 6 digits.
    if (!TestSupport::haveModel(QStringLiteral("benchy5.stl")))
        QSKIP("shared model missing");
    const Run r = cli({QStringLiteral("info"), TestSupport::modelPath("benchy5.stl")});
    QCOMPARE(r.exitCode, 0);
    // The exponent 6 reaches the precision of 6 digits, so 'g' switches to the short form. The
    // newlines on both sides pin the whole line.
    QVERIFY2(r.out.contains("\nTriangles: 1.12577e+06\n"), r.out.constData());
}

void TstCliInfo::corrupted_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // A binary STL starts with an 80-byte header and a 4-byte count, so 83 bytes is one short of
    // the minimum.
    QTest::newRow("83 bytes") << QByteArray(83, '\0') << "is truncated: too short";
    // The count says 5 facets, which need 5 × 50 = 250 bytes, but only 120 follow. The explicit
    // length 4 keeps the zero bytes of the count, at which a plain C string would end.
    QTest::newRow("truncated") << QByteArray(80, ' ') + QByteArray("\x05\0\0\0", 4) +
                                      QByteArray(120, '\0')
                               << "is truncated: it holds fewer triangles";
    // Empty bytes stand for no file at all: corrupted() then creates none.
    QTest::newRow("missing") << QByteArray() << "not found";
}

void TstCliInfo::corrupted()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("bad.part.stl"));
    QFile::remove(path);
    if (!bytes.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QFETCH(QString, reason);
    // The window's sentence, then the file and why on a line of their own; a missing file is
    // not called corrupted: only the file and why.
    const QByteArray why = (path + QStringLiteral(": ") + reason).toUtf8();
    const QByteArray first = bytes.isEmpty() ? QByteArray() : CORRUPTED;
    Run r = cli({QStringLiteral("info"), path});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith(first + why), r.err.constData());
    QCOMPARE(r.out, QByteArray());
    r = cli({QStringLiteral("info"), QStringLiteral("--json"), path});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith(first + why), r.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(o.value("name").toString(), QString("bad"));
    QCOMPARE(o.value("valid"), QJsonValue(false));
    QVERIFY(o.value("error").toString().startsWith(reason));
}

// Requested help and version texts go to standard output with code 0; wrong usage goes to standard
// error with code 2. An unreadable file also gives 2, so the messages tell the cases apart.
void TstCliInfo::helpVersionAndUsage()
{
    Run r = cli({QStringLiteral("info"), QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("Usage: strativa-cli info [--json] FILE\n"));
    r = cli({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("info [--json] FILE"));
    r = cli({QStringLiteral("--version")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("strativa-cli " STRATIVA_VERSION "\n"));
    r = cli({QStringLiteral("info")});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.startsWith("strativa-cli info: no FILE given\n"));
    QCOMPARE(r.out, QByteArray());
    r = cli({QStringLiteral("info"), QStringLiteral("--jsn"), QStringLiteral("x.stl")});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.startsWith("strativa-cli info: unknown option '--jsn'\n"));
    r = cli({QStringLiteral("info"), QStringLiteral("a.stl"), QStringLiteral("b.stl")});
    QCOMPARE(r.exitCode, 2);
}

// A file name that is not UTF-8 is read all the same; the JSON stays valid (U+FFFD for the bytes
// that are not UTF-8) and the text shows the name's own bytes.
void TstCliInfo::nameNotUtf8()
{
    // Written under a plain name first, since the mesh builder is given a QString, which cannot
    // carry the bytes wanted; rename() then sets them.
    const QByteArray written = QFile::encodeName(m_dir.filePath(QStringLiteral("plain.stl")));
    QVERIFY(
        MeshBuilder::writeBinary(QFile::decodeName(written), MeshBuilder::box(0, 0, 0, 1, 2, 3)));
    // The bytes 0xFF and 0xFE never occur in UTF-8.
    const QByteArray name = QFile::encodeName(m_dir.path()) + "/inv\xff\xfename.stl";
    QCOMPARE(::rename(written.constData(), name.constData()), 0);
    // The destructor also runs when a failed check returns early.
    struct Remove // QTemporaryDir cannot name the file
    {
        QByteArray path;
        ~Remove() { ::unlink(path.constData()); }
    } remove{name};
    // QProcess hands arguments over as QStrings: the shell gives the program the name's bytes.
    const auto run = [this](const QString& options) {
        QProcess p;
        // In the script $0 is the program, $1 the options and $2 the folder. $1 is unquoted so
        // that an empty string leaves no argument; printf turns octal 377 and 376 into 0xFF and
        // 0xFE. With exec the program replaces the shell, so the exit code is its own.
        p.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral(
                     "exec \"$0\" info $1 -- \"$(printf '%s/inv\\377\\376name.stl' \"$2\")\""),
                 QStringLiteral(STRATIVA_CLI), options, m_dir.path()});
        Run r;
        if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit) {
            r.exitCode = p.exitCode();
            r.out = p.readAllStandardOutput();
            r.err = p.readAllStandardError();
        }
        return r;
    };
    Run r = run(QString());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith("Name: inv\xff\xfename\nLength: 1.00 mm\n"), r.err.constData());
    r = run(QStringLiteral("--json"));
    QCOMPARE(r.exitCode, 0);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Two invalid bytes give two replacement characters, one for each.
    QCOMPARE(o.value("name").toString(), QStringLiteral("inv\ufffd\ufffdname"));
    QCOMPARE(o.value("facets").toInt(), 12);
}

// info makes no application object: no plugin is looked for (QT_DEBUG_PLUGINS would say so on
// stderr) and no platform is loaded (xcb without a display would end the program).
void TstCliInfo::loadsNoPlugin()
{
    const QString path = m_dir.filePath(QStringLiteral("plugin.stl"));
    QVERIFY(MeshBuilder::writeBinary(path, MeshBuilder::box(0, 0, 0, 1.5f, 2, 3)));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(STRATIVA_CLI), {QStringLiteral("info"), path});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.readAllStandardError(), QByteArray());
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(p.readAllStandardOutput().startsWith("Name: plugin\nLength: 1.50 mm\n"));
}

QTEST_GUILESS_MAIN(TstCliInfo)
#include "tst_cliinfo.moc"
