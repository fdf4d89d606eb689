// Tests of the STL reader: type test, both parsers, centring, measures, bad files, and a
// cross-check on the shared models against admesh.

#include "model/stlreader.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QResource>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtEndian>
#include <QtTest>

#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using Facet = STLReader::Facet;
using Vertex = STLReader::Vertex;

namespace {

// ---- A reference reader: the token rules read with one QTextStream --------------------------

struct Reference
{
    // 0 is ASCII, 1 is binary and 2 is a file that cannot be opened, the same values as
    // whichFileType gives.
    int type = 2;
    // Only the ASCII path ever clears this flag or adds facets. For type 1 or 2 the record keeps
    // these starting values and says nothing about the model.
    bool valid = true;
    QVector<Facet> facets; // as read, before centring
};

int referenceType(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 2;
    QTextStream in(&file);
    QString word;
    // The keyword counts as far as the 50th word. A shorter text is no special case: past its end
    // the stream gives empty words, the loop runs out and the answer is binary.
    for (int i = 0; i < 50; ++i) {
        in >> word;
        if (word.toLower().trimmed() == QLatin1String("facet"))
            return 0;
    }
    return 1;
}

// The ASCII records, with the reader's two rules for damaged text: a record cut short by the
// end of the text is dropped, and a non-finite corner makes the file invalid.
void referenceAscii(const QString& path, Reference& ref)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    QString t;
    qint64 pos = 0;
    for (;;) {
        // The position is taken before the word is read, so that the seek below puts the stream
        // back in front of the first facet keyword and the record loop can read it as its first
        // word.
        pos = in.pos();
        in >> t;
        if (t.isEmpty())
            return;
        if (t.toLower().trimmed() == QLatin1String("facet"))
            break;
    }
    in.seek(pos);
    // The first three numbers are the normal, then come the three corners: corner k, counted from
    // 1, starts at index 3 × k.
    float v[12];
    while (!in.atEnd()) {
        in >> t;
        // The stop word is tested in lower case alone, and only where a record would begin. The
        // other keywords are read and thrown away unchecked, so a misspelt one does not end the
        // reading.
        if (t == QLatin1String("endsolid"))
            break;
        in >> t >> v[0] >> v[1] >> v[2];
        in.skipWhiteSpace();
        in >> t >> t;
        in.skipWhiteSpace();
        for (int k = 1; k <= 3; ++k) {
            in >> t >> v[3 * k] >> v[3 * k + 1] >> v[3 * k + 2];
            in.skipWhiteSpace();
        }
        in >> t;
        in.skipWhiteSpace();
        in >> t;
        in.skipWhiteSpace();
        // An empty last word means that the text ended inside this record.
        if (t.isEmpty())
            break;
        // The test starts at index 3, behind the normal: the file's normals are replaced later, so
        // a bad one does no harm.
        for (int i = 3; i < 12; ++i)
            if (!std::isfinite(v[i]))
                ref.valid = false;
        if (!ref.valid)
            return;
        ref.facets.append(Facet(Vertex(v[0], v[1], v[2]), Vertex(v[3], v[4], v[5]),
                                Vertex(v[6], v[7], v[8]), Vertex(v[9], v[10], v[11])));
    }
}

Reference referenceRead(const QString& path)
{
    Reference ref;
    // The type decides whether the text rules run at all; binary files have no reference facets.
    ref.type = referenceType(path);
    if (ref.type == 0)
        referenceAscii(path, ref);
    return ref;
}

// Checks that the reader holds the reference facets, centred, with recomputed normals.
void compareWithReference(STLReader& reader, const Reference& ref)
{
    QCOMPARE(reader.isValid(), ref.valid);
    if (!ref.valid)
        return;
    const QVector<Facet> got = reader.getFacets();
    QCOMPARE(got.size(), ref.facets.size());
    if (ref.facets.isEmpty())
        return;
    float x0 = ref.facets[0].a().x, x1 = x0, y0 = ref.facets[0].a().y, y1 = y0;
    float z0 = ref.facets[0].a().z;
    for (const Facet& f : ref.facets)
        for (const Vertex& v : {f.a(), f.b(), f.c()}) {
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
            z0 = std::min(z0, v.z);
        }
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    for (int i = 0; i < got.size(); ++i) {
        Facet f = ref.facets[i];
        f.setXValues(-cx);
        f.setYValues(-cy);
        f.setZValues(-z0);
        f.recalculateNormals();
        for (int k = 0; k < 4; ++k) {
            const Vertex e = k == 0 ? f.n() : k == 1 ? f.a() : k == 2 ? f.b() : f.c();
            const Vertex g = k == 0   ? got[i].n()
                             : k == 1 ? got[i].a()
                             : k == 2 ? got[i].b()
                                      : got[i].c();
            if (!(e == g))
                QFAIL(qPrintable(QStringLiteral("facet %1 differs:\n%2 expected\n%3")
                                     .arg(i)
                                     .arg(printFacet(got[i]), printFacet(f))));
        }
    }
}

// ---- Files ------------------------------------------------------------------------------------

QByteArray binaryFile(const QVector<Facet>& facets, const QByteArray& header = QByteArray())
{
    // The mesh goes through a real file so that the tests get the bytes MeshBuilder writes and can
    // then damage them. The directory is removed again on return.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.stl"));
    MeshBuilder::writeBinary(path, facets, header);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The file with its binary facet count replaced.
QByteArray withCount(QByteArray bytes, quint32 count)
{
    char le[4];
    qToLittleEndian(count, le);
    // The count sits in bytes 80 to 83, behind the 80-byte header, in little-endian order. Four
    // bytes replace four, so the records stay where they are. The array is taken by value, so the
    // caller's copy is untouched.
    return bytes.replace(80, 4, le, 4);
}

QByteArray asciiRecord(const Facet& f, const char* normalKeyword = "facet")
{
    auto v3 = [](const Vertex& v) {
        // Nine significant digits are enough to get any float back exactly, so text and binary
        // forms of a mesh can be compared without a tolerance.
        return QByteArray::number(v.x, 'g', 9) + ' ' + QByteArray::number(v.y, 'g', 9) + ' ' +
               QByteArray::number(v.z, 'g', 9);
    };
    return QByteArray("  ") + normalKeyword + " normal " + v3(f.n()) + "\n    outer loop\n" +
           "      vertex " + v3(f.a()) + "\n      vertex " + v3(f.b()) + "\n      vertex " +
           v3(f.c()) + "\n    endloop\n  endfacet\n";
}

// The closing keyword is a parameter so that a test can write it in upper case. It is followed by
// the name, as the opening line is.
QByteArray asciiSolid(const QVector<Facet>& facets, const QByteArray& name = "test",
                      const QByteArray& closing = "endsolid")
{
    QByteArray out = "solid " + name + "\n";
    for (const Facet& f : facets)
        out += asciiRecord(f);
    return out + closing + ' ' + name + '\n';
}

// The edge is 10 mm, so the unit is one cubic centimetre: 12 facets, volume 1 and area 6 in the
// reader's measures.
QVector<Facet> unitBox()
{
    return MeshBuilder::box(0, 0, 0, 10, 10, 10);
}

// The directory and all the files in it disappear with this object, so it has to live as long as a
// test still reads from its paths.
class Files
{
public:
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("m.stl"))
    {
        // A second write under the same name replaces the first file. Tests that keep two models
        // at once pass different names.
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Gives the name a file would have without creating it, which badFiles uses for a path that
    // does not exist.
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

float relativeError(double got, double expected)
{
    // The lower limit on the divisor avoids a division by zero when the expected value is 0.
    return float(std::fabs(got - expected) / std::max(std::fabs(expected), 1e-30));
}

} // namespace

class TstStlReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initResources(); }
    void edgeCases_data();
    void edgeCases();
    void matchesTextStreamOnTrickyText_data();
    void matchesTextStreamOnTrickyText();
    void matchesTextStreamOnRandomText();
    void typeTestMatchesTextStreamOnRandomBytes();
    void centresTheModel();
    void normalsComeFromTheWinding();
    void insideOutVolumeIsPositive();
    void cubeMassAndCost();
    void asciiAndBinaryAgree();
    void modelNameAndPath();
    void readsQtResources();
    void printFacetFormat();
    void facetArithmeticIsQVector3D();
    void badFiles_data();
    void badFiles();
    void hugeCountAllocatesNothing();
    void sharedModelsMatchAdmesh_data();
    void sharedModelsMatchAdmesh();
    void gearMatchesTextStream();
    void threadedReadMatchesSequential_data();
    void threadedReadMatchesSequential();
    // Runs after each test and each row. The thread limit is static and outlives a reader, and a
    // failed check in threadedReadMatchesSequential returns early, so the limit is reset here and
    // not at the end of that test.
    void cleanup() { STLReader::setMaxThreads(0); }
};

void TstStlReader::edgeCases_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("facets");

    const QVector<Facet> box = unitBox();
    const QByteArray ascii = asciiSolid(box);
    // One word and 48 more make 49, so whatever follows is the 50th word, the last one the type
    // test looks at.
    QByteArray words49 = "solid";
    for (int i = 0; i < 48; ++i)
        words49 += " w";
    QTest::newRow("binary") << binaryFile(box) << 1 << true << 12;
    // The third word of the header is the keyword, so binary data goes to the text parser. What
    // comes out has no simple count; -1 tells edgeCases to compare with the reference instead.
    QTest::newRow("binary header with facet")
        << binaryFile(box, "solid part FACET export") << 0 << true << -1;
    // Starting with solid does not make a file ASCII; it is the facet keyword that decides.
    QTest::newRow("binary header starting with solid")
        << binaryFile(box, "solid exported by a CAD program") << 1 << true << 12;
    QTest::newRow("binary count 0") << binaryFile({}) << 1 << true << 0;
    // The count in the file says how much is read, and what follows the last record is ignored.
    QTest::newRow("binary with trailing bytes") << binaryFile(box) + "garbage" << 1 << true << 12;
    QTest::newRow("ascii") << ascii << 0 << true << 12;
    QTest::newRow("ascii 49 words before facet")
        << words49 + ascii.mid(ascii.indexOf('\n')) << 0 << true << 12;
    // One word more and the keyword is the 51st. The file then counts as binary, and the text read
    // as such does not form a valid model.
    QTest::newRow("ascii 50 words before facet")
        << words49 + " w" + ascii.mid(ascii.indexOf('\n')) << 1 << false << 0;
    QTest::newRow("ascii CRLF") << QByteArray(ascii).replace("\n", "\r\n") << 0 << true << 12;
    QTest::newRow("ascii upper-case FACET first")
        << "solid x\n" + asciiRecord(box[0], "FACET") + asciiRecord(box[1]) + "endsolid x\n"
        << 0 << true << 2;
    QTest::newRow("ascii byte order mark") << "\xef\xbb\xbf" + ascii << 0 << true << 12;
    // Reading stops at the first endsolid, so the second solid is left out: 12 facets and not 24.
    QTest::newRow("ascii several solids")
        << ascii + asciiSolid(MeshBuilder::box(50, 0, 0, 60, 10, 10), "second") << 0 << true << 12;
    // An upper-case closing keyword is a record: here its tokens swallow the next solid's
    // start, so more facets come out than the first solid has.
    QTest::newRow("ascii upper-case ENDSOLID not a stop")
        << asciiSolid(box, "a", "ENDSOLID") + asciiSolid(box, "b") << 0 << true << 25;
    // Here too the keyword begins a record, but the text ends before that record is complete, so
    // it is dropped and the 12 facets stay.
    QTest::newRow("ascii upper-case ENDSOLID at the end")
        << asciiSolid(box, "a", "ENDSOLID") << 0 << true << 12;
    QTest::newRow("ascii without closing keyword")
        << ascii.left(ascii.lastIndexOf("endsolid")) << 0 << true << 12;
    QTest::newRow("ascii last record cut short")
        << ascii.left(ascii.lastIndexOf("endloop")) << 0 << true << 11;
    // The cut keeps the last vertex keyword and a few characters of its numbers. The twelfth
    // record never reaches its closing words and is dropped.
    QTest::newRow("ascii cut in the last number")
        << ascii.left(ascii.lastIndexOf("vertex") + 10) << 0 << true << 11;
    // The second word makes the file ASCII, and the record that begins there has no content. The
    // result is a valid model without facets, not an error.
    QTest::newRow("ascii only a solid line with facet")
        << QByteArray("solid facet\n") << 0 << true << 0;
    QTest::newRow("ascii nan corner")
        << QByteArray(ascii).replace("vertex 10", "vertex nan") << 0 << false << 0;
    QTest::newRow("ascii inf corner")
        << QByteArray(ascii).replace("vertex 10", "vertex -inf") << 0 << false << 0;
    // The number is well formed but larger than a float can hold, so it becomes infinite.
    QTest::newRow("ascii overflowing corner")
        << QByteArray(ascii).replace("vertex 10", "vertex 1e39") << 0 << false << 0;
    // 3e38 still fits in a float, but products of such coordinates, as area and volume need them,
    // do not. The reference checks the corners alone and would call this file valid, so the row
    // counts on edgeCases not comparing invalid files with it.
    QTest::newRow("ascii corners near the float limit")
        << QByteArray(ascii).replace("vertex 10 10", "vertex 3e38 3e38") << 0 << false << 0;
    // The normal is discarded and computed again from the corners, so this file is as good as the
    // undamaged one.
    QTest::newRow("ascii nan normal")
        << QByteArray(ascii).replace("normal 0 0 0", "normal nan 0 0") << 0 << true << 12;
    QVector<Facet> nanBox = box;
    nanBox[3] = Facet(Vertex(), Vertex(0, 0, 0), Vertex(NAN, 1, 0), Vertex(0, 0, 1));
    QTest::newRow("binary nan corner") << binaryFile(nanBox) << 1 << false << 0;
    nanBox[3] = Facet(Vertex(), Vertex(0, 0, 0), Vertex(1, INFINITY, 0), Vertex(0, 0, 1));
    QTest::newRow("binary inf corner") << binaryFile(nanBox) << 1 << false << 0;
}

void TstStlReader::edgeCases()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, type);
    QFETCH(bool, valid);
    QFETCH(int, facets);
    Files files;
    const QString path = files.write(bytes);
    STLReader reader(path);
    QCOMPARE(reader.whichFileType(), type);
    if (facets < 0) { // whatever the text gives, as QTextStream reads it
        compareWithReference(reader, referenceRead(path));
        return;
    }
    QCOMPARE(reader.isValid(), valid);
    QCOMPARE(reader.getFacets().size(), facets);
    QCOMPARE(reader.getObjectTriangles(), float(facets));
    // Without facets the bounds must be plain zeros and not the start values of a search for
    // minimum and maximum, and mass and costs follow from a zero volume.
    if (valid && facets == 0) {
        for (float v :
             {reader.getXMin(), reader.getXMax(), reader.getYMin(), reader.getYMax(),
              reader.getZMin(), reader.getZMax(), reader.getObjectArea(), reader.getObjectVolume(),
              reader.getObjectMass(), reader.getObjectCostHVL_SB(), reader.getObjectCostDRX_CB()})
            QCOMPARE(v, 0.0f);
    }
    // A right count does not prove right numbers, so valid text is also compared facet by facet.
    if (valid && type == 0)
        compareWithReference(reader, referenceRead(path));
}

// Number and white-space forms where the reading must stop exactly where QTextStream stops.
void TstStlReader::matchesTextStreamOnTrickyText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The odd number stands as the first coordinate of a corner, in the middle of a record. A
    // second solid follows it, so a reader that stops one character too early or too late gets out
    // of step and later facets differ as well.
    const QByteArray head = "solid t\nfacet normal 0 0 1\nouter loop\nvertex ";
    const QByteArray tail = " 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n";
    const char* numbers[] = {"1.",
                             ".5",
                             "+.5",
                             "-.5e-3",
                             "1e5",
                             "1E+5",
                             "5.e3",
                             "1.2.3",
                             "1,5",
                             "0x10",
                             "1e",
                             "+",
                             "-",
                             ".",
                             "ia",
                             "nana",
                             "1-2",
                             "00012",
                             "-0",
                             "1e400",
                             "1e-400",
                             "1e-50",
                             "3.4028235e37",
                             "1.00000005960464477539",
                             "0.1000000014901161193847656250001",
                             "\xc2\xa0"
                             "3",
                             "1\r5",
                             "12345678901234567890123456789012345678901234567890123456789"
                             "012345678901234567890123456789012345678901234567890123456"
                             "78901234567890.5"};
    // The number itself serves as the row name, so a failure shows which form was misread.
    for (const char* n : numbers)
        QTest::newRow(n) << head + n + " 2" + tail + head + "7 8" + tail;
    // Newlines are replaced throughout the text and not just around the number, so the keywords
    // too are separated by these characters.
    QTest::newRow("tabs and form feeds")
        << QByteArray(head + "1\t2" + tail).replace('\n', "\f\v\t");
    QTest::newRow("no-break spaces") << QByteArray(head + "1 2" + tail).replace(' ', "\xc2\xa0");
    QTest::newRow("ideographic spaces")
        << QByteArray(head + "1 2" + tail).replace(' ', "\xe3\x80\x80");
    // A carriage return is dropped, so the added word reads as endsolid and the solid behind it
    // must not be taken.
    QTest::newRow("carriage return inside a word")
        << QByteArray(head + "1 2" + tail).replace("endsolid", "end\rsolid") + "end\rsolid\n" +
               head + "3 4" + tail;
    // With the carriage return gone the two words run together into solidfacet, which is not the
    // keyword. mid(13) cuts off the original start up to and including facet, so the text has no
    // other one.
    QTest::newRow("carriage return before facet") << "solid\rfacet" + head.mid(13) + "1 2" + tail;
}

void TstStlReader::matchesTextStreamOnTrickyText()
{
    QFETCH(QByteArray, bytes);
    Files files;
    const QString path = files.write(bytes);
    STLReader reader(path);
    const Reference ref = referenceRead(path);
    QCOMPARE(reader.whichFileType(), ref.type);
    // For the rows that count as binary the agreement on the type is all there is to compare.
    if (ref.type == 0)
        compareWithReference(reader, ref);
}

// Token soup from the STL vocabulary, numbers in many forms and odd separators, cut at random
// points: the reader must take exactly the tokens and numbers that QTextStream takes.
void TstStlReader::matchesTextStreamOnRandomText()
{
    static const char* vocabulary[] = {
        "facet",    "FACET",    "normal",   "outer", "loop", "vertex",  "endloop",
        "endfacet", "endsolid", "ENDSOLID", "solid", "1.5",  "-2e3",    ".5",
        "1.",       "5.e3",     "1e",       "+",     "-7",   "0.25e-2", "3,4",
        "x",        "12",       "-0.125",   "nan",   "inf",  "9e99"};
    static const char* separators[] = {" ", "\n", "\r\n", "\t", "  ", "\xc2\xa0", "\r", ""};
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    QRandomGenerator rng(20240611);
    Files files;
    for (int round = 0; round < 300; ++round) {
        QByteArray text = "solid r\n";
        // The upper bound is exclusive: one to five records, and further down none to two damaged
        // tokens in each.
        const int records = rng.bounded(1, 6);
        for (int r = 0; r < records; ++r) {
            QByteArray rec = asciiRecord(Facet(Vertex(), Vertex(rng.bounded(9), 1, 2),
                                               Vertex(3, rng.bounded(9), 5), Vertex(6, 7, 9)));
            // damage a few tokens
            QList<QByteArray> tokens = rec.simplified().split(' ');
            for (int d = rng.bounded(3); d > 0; --d)
                tokens[rng.bounded(tokens.size())] =
                    vocabulary[rng.bounded(int(std::size(vocabulary)))];
            for (const QByteArray& t : tokens) {
                text += t;
                // The last separator, the empty one, is left out here, so every token is followed
                // by some separator. A lone carriage return still joins two tokens, because it is
                // dropped when the text is read.
                text += separators[rng.bounded(int(std::size(separators)) - 1)];
                if (rng.bounded(20) == 0)
                    text += separators[rng.bounded(int(std::size(separators)))];
            }
        }
        // About half of the texts are cut, possibly inside a number or a multi-byte character, and
        // the cut may leave nothing at all.
        if (rng.bounded(2))
            text.truncate(rng.bounded(text.size()));
        const QString path = files.write(text, QStringLiteral("r%1.stl").arg(round));
        STLReader reader(path);
        const Reference ref = referenceRead(path);
        if (reader.whichFileType() != ref.type)
            QFAIL(qPrintable(QStringLiteral("type differs on:\n") + QString::fromUtf8(text)));
        if (ref.type != 0)
            continue;
        compareWithReference(reader, ref);
        // The comparison can leave only its own function, so the failure is looked up here to
        // print the text that caused it.
        if (QTest::currentTestFailed())
            qWarning() << "text:" << text;
    }
}

// Binary-looking bytes: the type test must count words as QTextStream does (UTF-8 decoding,
// dropped carriage returns, Unicode white space).
void TstStlReader::typeTestMatchesTextStreamOnRandomBytes()
{
    static const char alphabet[] = {
        'f',        'a',        'c',        'e',        't',        'F',        'A',       'C',
        'E',        'T',        'x',        ' ',        '\n',       '\r',       '\t',      '\0',
        char(0xc2), char(0xa0), char(0x85), char(0xe2), char(0x80), char(0xa8), char(0xff)};
    QRandomGenerator rng(77);
    Files files;
    int ascii = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        const int n = rng.bounded(1, 400);
        for (int i = 0; i < n; ++i) {
            // Random letters would hardly ever spell the keyword, so one step in eight puts in the
            // whole word.
            if (rng.bounded(8) == 0)
                bytes += "facet";
            else
                bytes += alphabet[rng.bounded(int(sizeof alphabet))];
        }
        if (bytes.startsWith("\xff")) // a UTF-16 byte order mark would change the decoding
            bytes[0] = 'x';
        const QString path = files.write(bytes, QStringLiteral("b%1.stl").arg(round));
        STLReader reader(path);
        const int expected = referenceType(path);
        ascii += expected == 0;
        if (reader.whichFileType() != expected)
            QFAIL(qPrintable(QStringLiteral("type differs on: ") +
                             QString::fromLatin1(bytes.toHex())));
    }
    // This checks the test itself: if nearly all inputs were of one type, agreement would prove
    // little. Of 400 inputs, more than 50 and fewer than 350 have to be ASCII.
    QVERIFY(ascii > 50 && ascii < 350);
}

void TstStlReader::centresTheModel()
{
    Files files;
    const QVector<Facet> box = MeshBuilder::box(10, 20, 30, 20, 40, 35);
    STLReader reader(files.write(binaryFile(box)));
    QVERIFY(reader.isValid());
    QCOMPARE(reader.getXMin(), -5.0f);
    QCOMPARE(reader.getXMax(), 5.0f);
    QCOMPARE(reader.getYMin(), -10.0f);
    QCOMPARE(reader.getYMax(), 10.0f);
    QCOMPARE(reader.getZMin(), 0.0f);
    QCOMPARE(reader.getZMax(), 5.0f);
    QCOMPARE(reader.getObjectLength(), 10.0f);
    QCOMPARE(reader.getObjectWidth(), 20.0f);
    QCOMPARE(reader.getObjectHeight(), 5.0f);
    const QVector<Facet> got = reader.getFacets();
    QCOMPARE(got.size(), box.size());
    const QVector3D shift(-15, -30, -30);
    for (int i = 0; i < got.size(); ++i) {
        QCOMPARE(toVector3D(got[i].a()), toVector3D(box[i].a()) + shift);
        QCOMPARE(toVector3D(got[i].b()), toVector3D(box[i].b()) + shift);
        QCOMPARE(toVector3D(got[i].c()), toVector3D(box[i].c()) + shift);
    }
    const QVector<QVector3D> vertices = reader.getVertices();
    const QVector<QVector3D> normals = reader.getNormals();
    QCOMPARE(vertices.size(), 36);
    QCOMPARE(normals.size(), 36);
    for (int i = 0; i < 36; ++i) {
        const Facet& f = got[i / 3];
        QCOMPARE(vertices[i], toVector3D(i % 3 == 0 ? f.a() : i % 3 == 1 ? f.b() : f.c()));
        QCOMPARE(normals[i], toVector3D(f.n()));
    }
}

void TstStlReader::normalsComeFromTheWinding()
{
    Files files;
    // The box writer stores zero normals; each facet must come out with its outward unit normal.
    const QVector<Facet> box = unitBox();
    STLReader reader(files.write(asciiSolid(box)));
    STLReader inverted(files.write(binaryFile(MeshBuilder::inverted(box)), "inv.stl"));
    const QVector<Facet> got = reader.getFacets();
    const QVector<Facet> inv = inverted.getFacets();
    QCOMPARE(got.size(), 12);
    QCOMPARE(inv.size(), 12);
    const QVector3D centre(0, 0, 5);
    for (int i = 0; i < 12; ++i) {
        const QVector3D n = toVector3D(got[i].n());
        QVERIFY(qFuzzyCompare(n.length(), 1.0f));
        const QVector3D mid =
            (toVector3D(got[i].a()) + toVector3D(got[i].b()) + toVector3D(got[i].c())) / 3;
        QVERIFY(QVector3D::dotProduct(n, mid - centre) > 0);
        QCOMPARE(toVector3D(inv[i].n()), -n);
    }
}

void TstStlReader::insideOutVolumeIsPositive()
{
    Files files;
    const QVector<Facet> box = MeshBuilder::box(-3, 7, 1, 17, 12, 9);
    STLReader out(files.write(binaryFile(box), "out.stl"));
    STLReader in(files.write(binaryFile(MeshBuilder::inverted(box)), "in.stl"));
    QCOMPARE(out.getObjectVolume(), 0.8f); // 20 × 5 × 8 mm³
    // A reversed winding makes the signed sum of the facet volumes negative; the reader has to
    // report its size without the sign.
    QCOMPARE(in.getObjectVolume(), out.getObjectVolume());
    QCOMPARE(in.getObjectArea(), out.getObjectArea());
    QCOMPARE(out.getObjectArea(), 6.0f); // 2 × (100 + 160 + 40) mm²
}

void TstStlReader::cubeMassAndCost()
{
    Files files;
    STLReader cube(files.write(binaryFile(unitBox())));
    QCOMPARE(cube.getObjectVolume(), 1.0f);
    QCOMPARE(cube.getObjectArea(), 6.0f);
    // 1 cm³ at 1.1 g per cm³ weighs 1.1 g, and the mass is given in kg. At 45 per kg that costs
    // 0.0495.
    QCOMPARE(cube.getObjectMass(), 0.0011f);
    QCOMPARE(cube.getObjectCostHVL_SB(), 0.0495f);
    QCOMPARE(cube.getObjectCostHVL_IB(), 0.0011f * 55.0f);
    QCOMPARE(cube.getObjectCostHVL_CB(), 0.0011f * 65.0f);
    QCOMPARE(cube.getObjectCostDRX_HS(), 0.0011f * 80.0f);
    QCOMPARE(cube.getObjectCostDRX_CB(), 0.0011f * 100.0f);
    // The constants are fixed here as well, so a new price fails this test plainly, and the texts
    // expected in the cost tables of the resin tests have to change with it.
    QCOMPARE(RESIN_DENSITY, 1.1f);
    QCOMPARE(COSTO_HVL_SB, 45.0f);
    QCOMPARE(COSTO_HVL_IB, 55.0f);
    QCOMPARE(COSTO_HVL_CB, 65.0f);
    QCOMPARE(COSTO_DRX_HS, 80.0f);
    QCOMPARE(COSTO_DRX_CB, 100.0f);
}

void TstStlReader::asciiAndBinaryAgree()
{
    // The same odd-valued mesh written both ways reads to the same facets.
    QVector<Facet> facets;
    QRandomGenerator rng(5);
    for (int i = 0; i < 200; ++i) {
        auto r = [&] { return float(rng.generateDouble() * 200 - 100); };
        facets.append(
            Facet(Vertex(), Vertex(r(), r(), r()), Vertex(r(), r(), r()), Vertex(r(), r(), r())));
    }
    Files files;
    STLReader a(files.write(asciiSolid(facets), "a.stl"));
    STLReader b(files.write(binaryFile(facets), "b.stl"));
    QVERIFY(a.isValid() && b.isValid());
    const QVector<Facet> fa = a.getFacets(), fb = b.getFacets();
    QCOMPARE(fa.size(), 200);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(printFacet(fa[i]), printFacet(fb[i]));
    QCOMPARE(a.getObjectVolume(), b.getObjectVolume());
}

void TstStlReader::modelNameAndPath()
{
    Files files;
    const QString path = files.write(binaryFile(unitBox()), "part.v2.stl");
    STLReader reader(path);
    // The name ends at the first dot, not at the last one before the extension.
    QCOMPARE(reader.getModelName(), QStringLiteral("part"));
    QCOMPARE(reader.getModelFilePath(), path);
}

// Qt resource paths are read like files (the scene viewer's bed mesh is one); a compressed
// resource cannot be mapped and is read into memory instead.
void TstStlReader::readsQtResources()
{
    const QString path = QStringLiteral(":/test/box10.stl");
    // A precondition of the test: were the resource stored uncompressed, the reading into memory
    // would not be exercised and the test would pass without proving anything.
    QVERIFY(QResource(path).compressionAlgorithm() != QResource::NoCompression);
    STLReader reader(path);
    QVERIFY(reader.isValid());
    QCOMPARE(reader.whichFileType(), 0);
    QCOMPARE(reader.getFacets().size(), 12);
    QCOMPARE(reader.getObjectVolume(), 1.0f);
    QCOMPARE(reader.getModelName(), QStringLiteral("box10"));
}

void TstStlReader::printFacetFormat()
{
    const Facet f(Vertex(0, 0, 1), Vertex(1.5f, -2, 0), Vertex(3, 4, 5), Vertex(-0.25f, 6, 7));
    QCOMPARE(printFacet(f),
             QStringLiteral("Facet {\n\tN) Vertex<x:0.000000 y:0.000000 z:1.000000>  "
                            "\n\tA) Vertex<x:1.500000 y:-2.000000 z:0.000000>  "
                            "\n\tB) Vertex<x:3.000000 y:4.000000 z:5.000000>  "
                            "\n\tC) Vertex<x:-0.250000 y:6.000000 z:7.000000>\n}\n"));
    QCOMPARE(printFacet(Facet()).count(QStringLiteral("0.000000")), 12);
}

// The facet operations must give exactly what QVector3D's arithmetic gives.
void TstStlReader::facetArithmeticIsQVector3D()
{
    QRandomGenerator rng(3);
    for (int i = 0; i < 20000; ++i) {
        const double scale = std::pow(10.0, rng.bounded(-4, 5));
        auto r = [&] { return float((rng.generateDouble() * 2 - 1) * scale); };
        const QVector3D a(r(), r(), r()), b(r(), r(), r()), c(r(), r(), r());
        Facet f{Vertex(), toVertex(a), toVertex(b), toVertex(c)};
        f.recalculateNormals();
        const QVector3D n = QVector3D::crossProduct(b - a, c - a).normalized();
        QVERIFY(f.n() == toVertex(n)); // bit for bit, not within a tolerance
        const float area =
            0.5f * float(std::sqrt(double(QVector3D::crossProduct(b - a, c - a).lengthSquared())));
        QVERIFY(f.getArea() == area);
        QVERIFY(f.getVolume() == QVector3D::dotProduct(a, QVector3D::crossProduct(b, c)) / 6.0f);
    }
}

void TstStlReader::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kind");
    // 84 bytes of header and count and 12 records of 50 bytes: 684 bytes.
    const QByteArray good = binaryFile(unitBox());
    const QByteArray hugeCount = withCount(good.left(1024), 0xffffffffu);
    QByteArray random;
    QRandomGenerator rng(99);
    for (int i = 0; i < 5000; ++i)
        random += char(rng.bounded(256));
    random[82] = char(0x40); // a count in the millions in a 5 kB file
    QTest::newRow("missing") << QByteArray() << "missing";
    QTest::newRow("directory") << QByteArray() << "directory";
    // Reading this device to its end would never finish, so it must be refused without trying.
    QTest::newRow("endless device") << QByteArray() << "/dev/zero";
    QTest::newRow("empty") << QByteArray() << "file";
    // One byte less than the header and the count need, so there is not even a count to read.
    QTest::newRow("83 bytes") << good.left(83) << "file";
    QTest::newRow("83 bytes of text") << QByteArray(83, 'a') << "file";
    QTest::newRow("truncated record") << good.left(good.size() - 1) << "file";
    // The cut falls exactly between two records, with 5 of the 12 left. No record looks damaged;
    // only comparing the count with the size shows that something is missing.
    QTest::newRow("truncated by records") << good.left(84 + 50 * 5) << "file";
    QTest::newRow("huge count") << hugeCount << "file";
    QTest::newRow("random bytes") << random << "file";
    // 45 million facets (2.25 GB, a sparse file): more than a facet list can hold. Words in the
    // header and the first records end the type test early.
    QTest::newRow("more facets than a list holds")
        << withCount(QByteArray("a ").repeated(62), 45000000u) << "sparse";
}

void TstStlReader::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kind);
    Files files;
    // The name is not written, so for the first kind this path leads nowhere; the other kinds
    // create something there or replace the path.
    QString path = files.path(QStringLiteral("missing.stl"));
    if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("file")) {
        path = files.write(bytes);
    } else if (kind.startsWith('/')) {
        path = kind;
    } else if (kind == QLatin1String("sparse")) {
        path = files.write(bytes);
        const quint32 count = qFromLittleEndian<quint32>(bytes.constData() + 80);
        // The file is stretched to exactly the size its count calls for, 2250000084 bytes, so a
        // comparison of count and size finds nothing wrong and the limit of the list has to stop
        // it. The 64-bit type is needed because that size does not fit in a signed 32-bit number.
        QVERIFY(QFile::resize(path, 84 + 50 * qint64(count)));
    }
    STLReader reader(path);
    QVERIFY(!reader.isValid());
    QVERIFY(reader.getFacets().isEmpty());
    // A refused file must leave the measures at zero as well as the list empty.
    QCOMPARE(reader.getObjectTriangles(), 0.0f);
    QCOMPARE(reader.getObjectVolume(), 0.0f);
}

// A claimed count far beyond the file's size must be refused before anything is reserved for
// it: with the address space limited to what the process has plus 256 MB, reserving for 20
// million facets (960 MB) would fail.
void TstStlReader::hugeCountAllocatesNothing()
{
    const QByteArray bytes = withCount(binaryFile(unitBox()), 20000000u);
    Files files;
    const QString path = files.write(bytes);
    QFile statm(QStringLiteral("/proc/self/statm"));
    QVERIFY(statm.open(QIODevice::ReadOnly));
    // On Linux the first number in this file is the size of the process's address space, counted
    // in pages.
    const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
    QVERIFY(pages > 0);
    rlimit old;
    QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
    rlimit limited = old;
    // Pages are taken as 4096 bytes, and 256 shifted by 20 bits is 256 MB. Only the soft limit is
    // lowered, because a process may raise that again up to the hard limit.
    limited.rlim_cur = rlim_t(pages) * 4096 + (rlim_t(256) << 20);
    QCOMPARE(setrlimit(RLIMIT_AS, &limited), 0);
    bool valid = true;
    {
        STLReader reader(path);
        valid = reader.isValid();
    }
    // The old limit comes back before the check: a failing QVERIFY returns at once and would leave
    // the remaining tests short of memory.
    setrlimit(RLIMIT_AS, &old);
    QVERIFY(!valid);
}

void TstStlReader::sharedModelsMatchAdmesh_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("closed");
    QTest::newRow("cube20") << "cube20.stl" << true;
    QTest::newRow("gear") << "gear.stl" << true;
    // This mesh has openings, so it encloses no definite volume and only its facet count and
    // position are compared.
    QTest::newRow("bunny") << "bunny.stl" << false;
    QTest::newRow("counter") << "counter.stl" << true;
    QTest::newRow("benchy") << "benchy.stl" << true;
    QTest::newRow("benchy5") << "benchy5.stl" << true;
}

// admesh is an independent reader: the facet count must be equal, and the enclosed volume of a
// closed mesh equal within the rounding of a float sum.
void TstStlReader::sharedModelsMatchAdmesh()
{
    QFETCH(QString, file);
    QFETCH(bool, closed);
    if (!TestSupport::haveModel(file))
        QSKIP("shared model missing");
    const QString path = TestSupport::modelPath(file);
    QProcess admesh;
    admesh.start(QStringLiteral("admesh"), {QStringLiteral("-e"), path});
    // The wait also gives false when the program could not be started, for instance because it is
    // not installed.
    QVERIFY2(admesh.waitForFinished(120000), "admesh did not finish");
    const QString out = QString::fromLocal8Bit(admesh.readAllStandardOutput());
    const auto facets =
        QRegularExpression(QStringLiteral("Number of facets\\s*:\\s*(\\d+)")).match(out);
    const auto volume =
        QRegularExpression(QStringLiteral("Volume\\s*:\\s*([-0-9.e+]+)")).match(out);
    // The numbers are picked out of text meant for people, so the whole output is shown if its
    // wording no longer fits the patterns.
    QVERIFY2(facets.hasMatch() && volume.hasMatch(), qPrintable(out));

    STLReader reader(path);
    QVERIFY(reader.isValid());
    QCOMPARE(reader.getFacets().size(), facets.captured(1).toInt());
    QCOMPARE(reader.getZMin(), 0.0f);
    // Equal distances on both sides of zero show that X is centred, whatever the size of the
    // model. The comparison is relative, as the midpoint is rounded.
    QVERIFY(qFuzzyCompare(reader.getXMin(), -reader.getXMax()));
    QVERIFY(qFuzzyCompare(reader.getYMin(), -reader.getYMax()));
    if (closed) {
        const double expected = volume.captured(1).toDouble() / 1000.0; // mm³ to cm³
        const float error = relativeError(reader.getObjectVolume(), expected);
        // The tolerance is 0.02 percent: for 10 cm³ the two may differ by 0.002 cm³.
        QVERIFY2(error < 2e-4f, qPrintable(QStringLiteral("volume %1 cm³, admesh %2 cm³")
                                               .arg(reader.getObjectVolume())
                                               .arg(expected)));
    }
}

// The small ASCII model: every number exactly as QTextStream reads it.
void TstStlReader::gearMatchesTextStream()
{
    if (!TestSupport::haveModel(QStringLiteral("gear.stl")))
        QSKIP("shared model missing");
    const QString path = TestSupport::modelPath(QStringLiteral("gear.stl"));
    STLReader reader(path);
    const Reference ref = referenceRead(path);
    QCOMPARE(ref.type, 0);
    // The number is fixed so that a reference that stopped early could not agree with a reader
    // that stopped at the same place.
    QCOMPARE(ref.facets.size(), 2444);
    compareWithReference(reader, ref);
}

// Facets with many equal coordinates, so that the bounds have ties for the chunks to resolve as
// one pass over the file would. The lowest Z is zero, written as +0 and as -0: which of them
// becomes z min decides the sign of every -0 corner after centring (-0 - +0 is -0, -0 - -0 is +0).
QVector<Facet> tiedFacets(int count)
{
    QRandomGenerator rng(7);
    const float picks[] = {0.0f, -0.0f, 1.5f, -1.5f, 250.0f, -250.0f};
    auto coordinate = [&]() -> float {
        // One value in four comes from the short list, which holds both ends of the range, so many
        // corners share the smallest and the largest X and Y.
        if (rng.bounded(4) == 0)
            return picks[rng.bounded(6)];
        return float(rng.generateDouble() * 500.0 - 250.0);
    };
    auto height = [&]() -> float {
        if (rng.bounded(4) == 0)
            return rng.bounded(2) ? 0.0f : -0.0f;
        // The other heights are at least 1, so the two zeros stay the lowest.
        return float(rng.generateDouble() * 250.0 + 1.0);
    };
    auto vertex = [&] { return Vertex(coordinate(), coordinate(), height()); };
    QVector<Facet> facets;
    facets.reserve(count);
    for (int i = 0; i < count; ++i)
        facets.append(Facet(vertex(), vertex(), vertex(), vertex()));
    return facets;
}

void TstStlReader::threadedReadMatchesSequential_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("threads");
    // 131072 facets are 16 chunks of 8192; 100003 facets split unevenly into any chunk count.
    const QByteArray whole = binaryFile(tiedFacets(131072));
    const QByteArray uneven = binaryFile(tiedFacets(100003));
    QByteArray late = uneven; // a corner of facet 90001 (in the last chunk) not finite
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Records start at byte 84 and take 50 bytes each. The normal fills the first 12 bytes, so
    // byte 16 of the record is the Y of corner a. The float is copied as it lies in memory, which
    // fits the file on a little-endian machine.
    late.replace(84 + 90001 * 50 + 16, 4, reinterpret_cast<const char*>(&nan), 4);
    for (int threads : {2, 3, 7, 0}) {
        QTest::addRow("131072 facets, %d threads", threads) << whole << threads;
        QTest::addRow("100003 facets, %d threads", threads) << uneven << threads;
        QTest::addRow("nan at 90001, %d threads", threads) << late << threads;
    }
    // The text form has to give the same result under any thread limit as well.
    QTest::newRow("ascii, 30001 facets") << asciiSolid(tiedFacets(30001)) << 0;
}

void TstStlReader::threadedReadMatchesSequential()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, threads);
    Files files;
    const QString path = files.write(bytes);
    // The limit is static and the file is read in the constructor, so it must be set before each
    // reader is built. One thread gives the result that the others are measured against.
    STLReader::setMaxThreads(1);
    STLReader sequential(path);
    STLReader::setMaxThreads(threads);
    STLReader threaded(path);
    QCOMPARE(threaded.isValid(), sequential.isValid());
    auto bits = [](const STLReader& r) {
        const float b[6] = {r.getXMin(), r.getXMax(), r.getYMin(),
                            r.getYMax(), r.getZMin(), r.getZMax()};
        // The bounds are compared as bytes because -0 and +0 are equal as numbers, and the sign of
        // zero is just what the ties may change.
        return QByteArray(reinterpret_cast<const char*>(b), sizeof b);
    };
    QCOMPARE(bits(threaded).toHex(), bits(sequential).toHex());
    const QVector<Facet> a = threaded.getFacets(), b = sequential.getFacets();
    QCOMPARE(a.size(), b.size());
    // Comparing the memory is valid as long as Facet consists of plain numbers without gaps
    // between them.
    QVERIFY(std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(Facet)) == 0);
    // The steps below parse binary data and need a model that can be read, so the text row and the
    // rows with the bad corner end here.
    if (!sequential.isValid() || bytes.startsWith("solid"))
        return;
    QVERIFY(a.size() > 30000);
    // The binary reading centres the model itself: the same as the two steps one after the other.
    STLReader steps(path);
    QString error;
    // The reader has already read this file; parsing again must replace the old facets and not add
    // to them. normalizeAxes then has to follow, as the parsed facets are not centred yet.
    QVERIFY(steps.parseBinaryFile(error));
    steps.normalizeAxes();
    QCOMPARE(bits(steps).toHex(), bits(sequential).toHex());
    const QVector<Facet> c = steps.getFacets();
    QCOMPARE(c.size(), b.size());
    QVERIFY(std::memcmp(c.constData(), b.constData(), size_t(c.size()) * sizeof(Facet)) == 0);
}

// Reading files needs no display, so a core application will do.
QTEST_GUILESS_MAIN(TstStlReader)
#include "tst_stlreader.moc"
