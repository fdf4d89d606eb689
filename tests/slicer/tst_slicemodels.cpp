// The real run on the shared test models at 150 µm against the plain reference slicer, byte for
// byte: whole files for cube20, gear and benchy, a sample of layers for bunny (open), counter
// (intersecting shells) and benchy5 (1.1 M facets); and every number written for each model
// against Qt's own conversion.

#include "model/stlreader.h"
#include "slicer/facetschedule.h"
#include "slicer/layerslicer.h"
#include "slicer/svgtext.h"
#include "tests/slicer/modelrun.h"
#include "tests/slicer/referenceslicer.h"
#include "tests/slicer/svglayers.h"
#include "tests/support/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

// Each model is a data row of two tests. One runs the slicer and compares its SVG bytes with the
// reference's, the other slices layer by layer in memory and checks only how the coordinates are
// written. A model that is not in the shared folder skips its row instead of failing it.
class TstSliceModels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void matchesReference_data();
    void matchesReference();
    void writtenNumbersMatchQt_data();
    void writtenNumbersMatchQt();

private:
    QTemporaryDir m_tmp;
};

void TstSliceModels::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(m_tmp.isValid());
}

void TstSliceModels::matchesReference_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("samples"); // 0: every layer, whole files
    QTest::newRow("cube20") << "cube20.stl" << 0;
    QTest::newRow("gear") << "gear.stl" << 0;
    QTest::newRow("benchy") << "benchy.stl" << 0;
    QTest::newRow("bunny") << "bunny.stl" << 80;
    QTest::newRow("counter") << "counter.stl" << 80;
    QTest::newRow("benchy5") << "benchy5.stl" << 24;
}

void TstSliceModels::matchesReference()
{
    QFETCH(QString, model);
    QFETCH(int, samples);
    if (!TestSupport::haveModel(model))
        QSKIP("model not in the shared models folder");
    const QString path = TestSupport::modelPath(model);
    // The row's tag names the output folder, so one model's run can't meet the files of another.
    const ModelRun::Output run = ModelRun::slice(
        path, 150, false, m_tmp.path() + QLatin1Char('/') + QTest::currentDataTag() + '/');
    QVERIFY2(run.ok, qPrintable(run.error));

    STLReader reader(path);
    QVERIFY(reader.isValid());
    const QVector<STLReader::Facet> facets = reader.getFacets();
    const ReferenceSlicer::Footprint fp{reader.getXMin(), reader.getYMin(),
                                        reader.getObjectLength(), reader.getObjectWidth()};
    // 150.0 / 1000.0 rounds to the same double as the literal 0.15 used below, so both calls into
    // the reference work with an identical layer thickness.
    const std::vector<double> heights =
        ReferenceSlicer::heights(reader.getZMin(), reader.getZMax(), 150.0 / 1000.0);
    // The count is settled first because the sampled branch takes its layer indexes from heights.
    QCOMPARE(run.layers, int(heights.size()));

    if (samples == 0) {
        const ReferenceSlicer::Texts ref =
            ReferenceSlicer::files(facets, fp, reader.getZMin(), reader.getZMax(), 0.15, false);
        // Comparing the sizes first makes a failure print two numbers. The whole-text checks after
        // it only say that the bytes differ.
        QCOMPARE(run.main.size(), ref.main.size());
        QVERIFY(run.main == ref.main.toLatin1());
        QVERIFY(run.preview == ref.preview.toLatin1());
        return;
    }
    const QVector<QByteArray> mainGroups = SvgLayers::groups(run.main);
    const QVector<QByteArray> previewGroups = SvgLayers::groups(run.preview);
    // One group per plane is a precondition of the loop, which uses the same k for heights and for
    // the groups.
    QCOMPARE(mainGroups.size(), int(heights.size()));
    // Sampled groups say nothing about what surrounds them, so the start of the main file and the
    // end of the preview are checked here.
    QVERIFY(run.main.startsWith(ReferenceSlicer::header(fp).toLatin1()));
    QVERIFY(run.preview.endsWith(ReferenceSlicer::tail(fp, true).toLatin1()));
    const int n = int(heights.size());
    for (int s = 0; s < samples; ++s) {
        // Spreads the samples evenly over 0 to n - 1. With n = 201 and 24 samples, s = 1 gives 200
        // / 23 = 8 and s = 23 gives 200, the last layer. A model with fewer layers than samples
        // just repeats some.
        const int k = int(qint64(s) * (n - 1) / (samples - 1)); // first and last included
        const ReferenceSlicer::Texts ref =
            ReferenceSlicer::layer(facets, heights[k], k + 1, fp, false);
        QVERIFY2(mainGroups[k] == ref.main.toLatin1(),
                 qPrintable(QStringLiteral("layer %1").arg(k + 1)));
        QVERIFY2(previewGroups[k] == ref.preview.toLatin1(),
                 qPrintable(QStringLiteral("layer %1").arg(k + 1)));
    }
}

void TstSliceModels::writtenNumbersMatchQt_data()
{
    QTest::addColumn<QString>("model");
    for (const char* name :
         {"cube20.stl", "gear.stl", "benchy.stl", "bunny.stl", "counter.stl", "benchy5.stl"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Every coordinate of every contour of every layer at 150 µm, written by the fast writer and by
// Qt's conversion: the same text.
void TstSliceModels::writtenNumbersMatchQt()
{
    QFETCH(QString, model);
    if (!TestSupport::haveModel(model))
        QSKIP("model not in the shared models folder");
    STLReader reader(TestSupport::modelPath(model));
    QVERIFY(reader.isValid());
    const QVector<STLReader::Facet> facets = reader.getFacets();
    const std::vector<double> heights =
        FacetSchedule::planeHeights(reader.getZMin(), reader.getZMax(), 0.15);
    FacetSchedule schedule(facets, heights);
    LayerSlicer slicer;
    SvgText::LayerText text;
    QByteArray fast;
    qint64 values = 0;
    for (size_t k = 0; k < heights.size(); ++k) {
        // The SVG text produced here is not looked at. The call is made for the contours it leaves
        // in the slicer, which are read before the next layer is sliced.
        slicer.sliceLayer(facets, &schedule.facetsAt(int(k)), heights[k], int(k) + 1, {}, false,
                          text);
        for (const QPolygonF& contour : slicer.contours().points) {
            for (const QPointF& pt : contour) {
                for (double v : {pt.x(), pt.y()}) {
                    // appendFixed6 adds to the end, so the buffer must be emptied or the
                    // comparison would see the earlier numbers too.
                    fast.resize(0);
                    SvgText::appendFixed6(fast, v);
                    // On a mismatch the value is printed with 17 significant digits, enough to
                    // identify the exact double and repeat the case.
                    if (fast != QString::number(v, 'f', 6).toLatin1())
                        QFAIL(qPrintable(QString::asprintf("%.17g: ", v) + fast));
                    ++values;
                }
            }
        }
    }
    // Without this a model that gave no contour at all would pass with nothing compared.
    QVERIFY(values > 0);
}

QTEST_GUILESS_MAIN(TstSliceModels)
#include "tst_slicemodels.moc"
