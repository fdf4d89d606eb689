// The layers cut on several threads: the text handed to the two files is byte for byte that of
// the one-thread pipeline, at 1, 2, 3 and all threads, on generated meshes and the shared
// models; a write that fails midway stops the run with that write's error and nothing after it.

#include "model/stlreader.h"
#include "slicer/layerpipeline.h"
#include "tests/slicer/fastrun.h"
#include "tests/slicer/slicermeshes.h"
#include "tests/support/testsupport.h"

#include <QThread>
#include <QThreadPool>
#include <QtTest>

using namespace SlicerMeshes;
// QtTest passes column values through QVariant, so the mesh type must be a known metatype before
// addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(QVector<STLReader::Facet>)

namespace {

// What one run left behind: the text each sink accepted, and the pipeline's own state read after
// it was stopped.
struct Written
{
    QByteArray main, preview;
    int layers = 0;
    bool failed = false;
    QString error;
};

// Blocks of one to a few layers, handed out at any size of run: the small meshes go through
// the threads too.
LayerPipeline::Blocking smallBlocks()
{
    LayerPipeline::Blocking blocking;
    blocking.minCost = 1;
    blocking.maxCost = 3 * LayerPipeline::LAYER_COST;
    blocking.serialBelow = 0;
    return blocking;
}

// Runs the pipeline the way a slicing run drives it; the sinks append to byte arrays.
Written runPipeline(const QVector<Facet>& facets, const SvgText::Footprint& fp,
                    const std::vector<double>& heights, bool hollow, int threads,
                    qint64 failAfterBytes = -1,
                    const LayerPipeline::Blocking& blocking = LayerPipeline::Blocking())
{
    Written out;
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    auto sink = [&](QByteArray& file) {
        return [&file, failAfterBytes](const QByteArray& text, QString& error) {
            if (failAfterBytes >= 0 && file.size() + text.size() > failAfterBytes) {
                error = QStringLiteral("No space left on device");
                return false;
            }
            file += text;
            return true;
        };
    };
    LayerPipeline pipeline(facets, heights, fp, hollow, threads, pool, sink(out.main),
                           sink(out.preview), blocking);
    const int layers = int(heights.size());
    for (int seen = 0; seen < layers && !pipeline.failed();) {
        pipeline.step(seen, 20);
        if (pipeline.layersWritten() > seen)
            ++seen;
    }
    pipeline.stop();
    out.layers = pipeline.layersWritten();
    out.failed = pipeline.failed();
    out.error = pipeline.error();
    return out;
}

// Cuts out the text from the first layer group up to the closing base group, so the reference run
// can be compared with the bare pipeline output.
QByteArray groups(const FastRun::Files& files, bool preview)
{
    // The layer groups only: header and tail are the run's, not the pipeline's.
    const QByteArray& text = preview ? files.preview : files.main;
    const int from = text.indexOf("<g id=\"1\"");
    const int to = text.lastIndexOf("<g id=\"base\">");
    // A run with no layers has no group 1; the empty result then matches sinks that were never
    // given text.
    if (from < 0)
        return QByteArray();
    return text.mid(from, to - from);
}

} // namespace

class TstLayerPipeline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestSupport::initResources(); }
    void sameTextAtEveryThreadCount_data();
    void sameTextAtEveryThreadCount();
    void failedWriteStops_data();
    void failedWriteStops();
};

void TstLayerPipeline::sameTextAtEveryThreadCount_data()
{
    QTest::addColumn<QVector<Facet>>("mesh");
    QTest::addColumn<double>("increment");
    QTest::addColumn<bool>("hollow");
    // The fixed seed gives the same meshes on each run. The rows share one generator, so adding or
    // reordering rows that use it can change the meshes after them.
    std::mt19937 rng(77);
    QTest::newRow("cube subdivided, jittered")
        << jittered(subdivided(box(-10, -10, 0, 10, 10, 20), 3), 0.3f, rng) << 0.15 << false;
    QTest::newRow("sphere shuffled, hollow")
        << jittered(sphere(12, 40, 25), 0.0f, rng) << 0.075 << true;
    QTest::newRow("round tube") << roundTube(5, 12, 90, 0, 6) << 0.0375 << false;
    QTest::newRow("steps on the planes")
        << concat(concat(box(-6, -6, 0, 6, 6, 1), box(-4, -4, 1, 4, 4, 2)), pyramid(8, 2, 3))
        << 0.125 << false;
    // The two thin boxes sit on either side of the smallest run: 0.2 high has room for one layer
    // of 0.15, 0.1 has none, and the empty case must still finish without an error.
    QTest::newRow("one layer") << box(0, 0, 0, 1, 1, 0.2f) << 0.15 << false;
    QTest::newRow("no layer") << box(0, 0, 0, 1, 1, 0.1f) << 0.15 << false;
    for (const char* name :
         {"cube20.stl", "gear.stl", "benchy.stl", "bunny.stl", "counter.stl", "benchy5.stl"}) {
        // A model that is not there adds no row, so the number of rows depends on which shared
        // models are present.
        if (!TestSupport::haveModel(name))
            continue;
        STLReader reader(TestSupport::modelPath(name));
        // The gear is the only shared model cut hollow, and benchy5 takes the coarser step of 0.3.
        QTest::newRow(name) << reader.getFacets() << (QByteArray(name) == "benchy5.stl" ? 0.3 : 0.1)
                            << (QByteArray(name) == "gear.stl");
    }
}

void TstLayerPipeline::sameTextAtEveryThreadCount()
{
    QFETCH(QVector<Facet>, mesh);
    QFETCH(double, increment);
    QFETCH(bool, hollow);
    const SvgText::Footprint fp = footprint(mesh);
    float zMin = INFINITY, zTop = -INFINITY;
    for (const Facet& f : mesh)
        for (const Vertex& v : {f.a(), f.b(), f.c()}) {
            zMin = std::min(zMin, v.z);
            zTop = std::max(zTop, v.z);
        }
    const std::vector<double> heights = FacetSchedule::planeHeights(zMin, zTop, increment);
    const FastRun::Files one = FastRun::files(mesh, fp, zMin, zTop, increment, hollow);
    const QByteArray expectedMain = groups(one, false);
    const QByteArray expectedPreview = groups(one, true);
    const int all = std::max(4, QThread::idealThreadCount());
    for (int threads : {1, 2, 3, all}) {
        for (bool small : {false, true}) {
            const Written w = runPipeline(mesh, fp, heights, hollow, threads, -1,
                                          small ? smallBlocks() : LayerPipeline::Blocking());
            const QString where = QStringLiteral("%1 threads%2")
                                      .arg(threads)
                                      .arg(small ? QStringLiteral(", small blocks") : QString());
            QVERIFY(!w.failed);
            QCOMPARE(w.layers, int(heights.size()));
            QVERIFY2(w.main == expectedMain, qPrintable(where));
            QVERIFY2(w.preview == expectedPreview, qPrintable(where));
        }
    }
}

void TstLayerPipeline::failedWriteStops_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("1 thread") << 1;
    QTest::newRow("3 threads") << 3;
    QTest::newRow("all threads") << std::max(4, QThread::idealThreadCount());
}

void TstLayerPipeline::failedWriteStops()
{
    QFETCH(int, threads);
    const QVector<Facet> mesh = sphere(12, 64, 40);
    const SvgText::Footprint fp = footprint(mesh);
    const std::vector<double> heights = FacetSchedule::planeHeights(0, 24, 0.1);
    const Written whole = runPipeline(mesh, fp, heights, false, 1);
    const Written w =
        runPipeline(mesh, fp, heights, false, threads, whole.main.size() / 2, smallBlocks());
    QVERIFY(w.failed);
    QCOMPARE(w.error, QStringLiteral("No space left on device"));
    QVERIFY(w.layers < int(heights.size()));
    QVERIFY(w.main.size() <= whole.main.size() / 2);
    QVERIFY(whole.main.startsWith(w.main)); // what was written is the start, in order
    QVERIFY(whole.preview.startsWith(w.preview));
}

QTEST_GUILESS_MAIN(TstLayerPipeline)
#include "tst_layerpipeline.moc"
