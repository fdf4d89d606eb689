// The reading core as strativa-cli info uses it (on the file name's bytes, its own file check, the
// engine's pool limited to a number of threads) against STLReader (the program's file check, the
// pool as it is): the same validity and reason, the same bounds, facets and measures bit for bit,
// on the shared models and on small files made here.

#include "meshcore/filebytes.h"
#include "meshcore/measures.h"
#include "meshcore/stlparse.h"
#include "model/corethreads.h"
#include "model/facetlist.h"
#include "model/modelchecks.h"
#include "model/readerchunks.h"
#include "model/stlreader.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <limits>

namespace {

// What the core makes of one file, read as strativa-cli info reads it.
struct CoreReading
{
    QVector<Mesh::Facet> facets;
    // The bounds are compared for rejected files too, so these zeros are what the core reports
    // when its file check fails before any parsing.
    float bounds[6] = {0, 0, 0, 0, 0, 0};
    bool valid = false;
    std::string reason;
    int type = 2;

    // threads: the pool's limit for this reading (0: one per core); put back to 0 after it.
    CoreReading(const QString& path, int threads)
    {
        MeshCore::StlSource source;
        source.path = QFile::encodeName(path).toStdString();
        FacetVectorStore store(facets);
        ReaderChunks::PoolRunner runner;
        MeshCore::StlParser parser(source, store, runner, bounds);
        CoreThreads::setThreadCount(threads);
        valid = MeshCore::checkRegularFile(source.path.c_str(), reason) &&
                MeshCore::readModel(parser, source, reason, &type);
        CoreThreads::setThreadCount(0);
    }
};

// Comparing bits as hex is stricter than QCOMPARE on floats, which allows a small relative
// difference. It also tells -0.0 from 0.0, lets two identical NaNs count as equal, and prints
// readable bytes when a comparison fails.
QByteArray bitsOf(const void* p, size_t size)
{
    return QByteArray(static_cast<const char*>(p), int(size)).toHex();
}

QByteArray floatBits(float v)
{
    return bitsOf(&v, sizeof v);
}

// n facets of a fine strip, enough for the reading to be split into chunks.
QVector<Mesh::Facet> strip(int n)
{
    QVector<Mesh::Facet> facets;
    facets.reserve(n);
    for (int i = 0; i < n; ++i) {
        // x grows by 0.37 per facet from -1000, so facet 50000 starts near 17500, while y repeats
        // every 97 facets and the second corner's z every 13. Sums over such uneven values depend
        // on the order of the additions, which shows up in a bit comparison.
        const float x = 0.37f * float(i) - 1000.0f, y = float(i % 97) * 0.013f;
        facets.append(Mesh::Facet(Mesh::Vertex(), Mesh::Vertex(x, y, 0.5f),
                                  Mesh::Vertex(x + 0.31f, y + 1.7f, float(i % 13)),
                                  Mesh::Vertex(x - 0.2f, y + 0.9f, 3.25f)));
    }
    return facets;
}

} // namespace

// The temporary folder belongs to the test object, so files written while the rows are being built
// still exist when each row is run.
class TstMeshCore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sameAsTheReader_data();
    void sameAsTheReader();

private:
    QString write(const QString& name, const QByteArray& bytes);
    QTemporaryDir m_dir;
};

void TstMeshCore::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TstMeshCore::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

void TstMeshCore::sameAsTheReader_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("threads"); // the core's; the reader's pool has one per core
    for (const char* model : {"cube20", "gear", "bunny", "counter", "benchy", "benchy5"}) {
        const QString file = QString::fromLatin1(model) + QStringLiteral(".stl");
        if (!TestSupport::haveModel(file))
            continue;
        for (int threads : {1, 3, 0})
            QTest::addRow("%s, %d threads", model, threads)
                << TestSupport::modelPath(file) << threads;
    }
    QVERIFY(m_dir.isValid());
    const auto add = [](const char* tag, const QString& path) { QTest::newRow(tag) << path << 0; };
    add("box10 fixture", QStringLiteral(STRATIVA_SOURCE_DIR "/tests/model/data/box10.stl"));
    const QString dir = m_dir.path() + QLatin1Char('/');
    const auto box = MeshBuilder::box(-3.3f, 7.1f, 1.7f, 17.9f, 12.25f, 9.01f);
    QVERIFY(MeshBuilder::writeBinary(dir + "box.stl", box));
    add("binary box", dir + "box.stl");
    QVERIFY(MeshBuilder::writeAscii(dir + "box-ascii.stl", box));
    add("ascii box", dir + "box-ascii.stl");
    QVERIFY(MeshBuilder::writeBinary(dir + "inside.stl", MeshBuilder::inverted(box)));
    add("inside out", dir + "inside.stl");
    const auto long1 = strip(50001);
    QVERIFY(MeshBuilder::writeBinary(dir + "strip.stl", long1));
    add("binary strip, chunked", dir + "strip.stl");
    QVERIFY(MeshBuilder::writeAscii(dir + "strip-ascii.stl", strip(30001)));
    add("ascii strip, centred in chunks", dir + "strip-ascii.stl");
    auto broken = long1;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    broken[40000] = Mesh::Facet(Mesh::Vertex(), Mesh::Vertex(0, nan, 0), Mesh::Vertex(1, 0, 0),
                                Mesh::Vertex(0, 1, 0));
    QVERIFY(MeshBuilder::writeBinary(dir + "nan.stl", broken));
    add("nan in a later chunk", dir + "nan.stl");
    QVERIFY(MeshBuilder::writeBinary(dir + "huge.stl",
                                     MeshBuilder::box(-3e38f, -3e38f, 0, 3e38f, 3e38f, 1)));
    add("near the float limit", dir + "huge.stl");
    QVERIFY(MeshBuilder::writeBinary(dir + "empty.stl", {}));
    add("no facet", dir + "empty.stl");
    QFile(dir + "zero.stl").open(QIODevice::WriteOnly);
    add("empty file", dir + "zero.stl");
    QFile short83(dir + "83.stl");
    QVERIFY(short83.open(QIODevice::WriteOnly) && short83.write(QByteArray(83, '\0')) == 83);
    short83.close();
    add("83 bytes", dir + "83.stl");
    add("missing", dir + "missing.stl");
    add("folder", m_dir.path());
}

void TstMeshCore::sameAsTheReader()
{
    QFETCH(QString, path);
    QFETCH(int, threads);
    STLReader reader(path);
    const CoreReading core(path, threads);
    QCOMPARE(core.valid, reader.isValid());
    // Compared for valid files as well, so neither side may leave a message behind after a
    // success.
    QCOMPARE(QString::fromStdString(core.reason), reader.errorString());
    const float b[6] = {reader.getXMin(), reader.getXMax(), reader.getYMin(),
                        reader.getYMax(), reader.getZMin(), reader.getZMax()};
    QCOMPARE(bitsOf(core.bounds, sizeof core.bounds), bitsOf(b, sizeof b));
    // A rejected file has to agree in validity, reason and bounds only; its facets and measures
    // are not looked at.
    if (!core.valid)
        return;
    QCOMPARE(core.type, reader.whichFileType());
    const QVector<Mesh::Facet> facets = reader.getFacets();
    QCOMPARE(core.facets.size(), facets.size());
    // The sizes were found equal just before, so memcmp stays inside both buffers. The empty case
    // is left out because memcmp must not be given a null pointer, even for zero bytes.
    QVERIFY(facets.isEmpty() || std::memcmp(core.facets.data(), facets.constData(),
                                            size_t(facets.size()) * sizeof(Mesh::Facet)) == 0);
    const MeshCore::Measures m = MeshCore::measure(core.facets.data(), core.facets.size());
    QCOMPARE(floatBits(m.area), floatBits(reader.getObjectArea()));
    QCOMPARE(floatBits(m.volume), floatBits(reader.getObjectVolume()));
    QCOMPARE(floatBits(MeshCore::objectMass(m.volume)), floatBits(reader.getObjectMass()));
    // Worked out from the reader's facets by a separate function and compared as a double, so all
    // 64 bits count.
    const double signedVolume = ModelChecks::signedVolume(facets);
    QCOMPARE(bitsOf(&m.signedVolume, sizeof m.signedVolume),
             bitsOf(&signedVolume, sizeof signedVolume));
}

QTEST_GUILESS_MAIN(TstMeshCore)
#include "tst_meshcore.moc"
