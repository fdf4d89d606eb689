// The real run on the shared test models at 150 µm against the plain reference slicer, byte for
// byte: whole files for cube20, gear and benchy, a sample of layers for bunny (open), counter
// (intersecting shells) and benchy5 (1.1 M facets).

#include "model/stlreader.h"
#include "tests/slicer/modelrun.h"
#include "tests/slicer/referenceslicer.h"
#include "tests/slicer/svglayers.h"
#include "tests/support/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

class TstSliceModels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void matchesReference_data();
    void matchesReference();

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
    const ModelRun::Output run = ModelRun::slice(
        path, 150, false, m_tmp.path() + QLatin1Char('/') + QTest::currentDataTag() + '/');
    QVERIFY2(run.ok, qPrintable(run.error));

    STLReader reader(path);
    QVERIFY(reader.isValid());
    const QVector<STLReader::Facet> facets = reader.getFacets();
    const ReferenceSlicer::Footprint fp{reader.getXMin(), reader.getYMin(),
                                        reader.getObjectLength(), reader.getObjectWidth()};
    const std::vector<double> heights =
        ReferenceSlicer::heights(reader.getZMin(), reader.getZMax(), 150.0 / 1000.0);
    QCOMPARE(run.layers, int(heights.size()));

    if (samples == 0) {
        const ReferenceSlicer::Texts ref =
            ReferenceSlicer::files(facets, fp, reader.getZMin(), reader.getZMax(), 0.15, false);
        QCOMPARE(run.main.size(), ref.main.size());
        QVERIFY(run.main == ref.main.toLatin1());
        QVERIFY(run.preview == ref.preview.toLatin1());
        return;
    }
    const QVector<QByteArray> mainGroups = SvgLayers::groups(run.main);
    const QVector<QByteArray> previewGroups = SvgLayers::groups(run.preview);
    QCOMPARE(mainGroups.size(), int(heights.size()));
    QVERIFY(run.main.startsWith(ReferenceSlicer::header(fp).toLatin1()));
    QVERIFY(run.preview.endsWith(ReferenceSlicer::tail(fp, true).toLatin1()));
    const int n = int(heights.size());
    for (int s = 0; s < samples; ++s) {
        const int k = int(qint64(s) * (n - 1) / (samples - 1)); // first and last included
        const ReferenceSlicer::Texts ref =
            ReferenceSlicer::layer(facets, heights[k], k + 1, fp, false);
        QVERIFY2(mainGroups[k] == ref.main.toLatin1(),
                 qPrintable(QStringLiteral("layer %1").arg(k + 1)));
        QVERIFY2(previewGroups[k] == ref.preview.toLatin1(),
                 qPrintable(QStringLiteral("layer %1").arg(k + 1)));
    }
}

QTEST_GUILESS_MAIN(TstSliceModels)
#include "tst_slicemodels.moc"
