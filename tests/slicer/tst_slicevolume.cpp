// The resin volume a run records in its package ("volume_ml": each layer's filled area times the
// layer thickness) against the mesh volume that strativa-cli info gives, on the closed shared
// models at 37.5 µm; hollowed, the area left lit on small prisms with holes, worked out by hand;
// and a package without the key reads as an unknown volume.

#include "model/stlreader.h"
#include "slicer/packagereader.h"
#include "tests/slicer/modelrun.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

class TstSliceVolume : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void volumeAgreesWithMesh_data();
    void volumeAgreesWithMesh();
    void hollowVolume_data();
    void hollowVolume();
    void packageWithoutVolume();

private:
    QTemporaryDir m_tmp;
};

void TstSliceVolume::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(m_tmp.isValid());
}

void TstSliceVolume::volumeAgreesWithMesh_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("cube20") << "cube20.stl";
    QTest::newRow("gear") << "gear.stl";
    QTest::newRow("benchy") << "benchy.stl";
}

void TstSliceVolume::volumeAgreesWithMesh()
{
    QFETCH(QString, model);
    if (!TestSupport::haveModel(model))
        QSKIP("model not in the shared models folder");
    const QString path = TestSupport::modelPath(model);
    const QString folder = m_tmp.path() + QLatin1Char('/') + QTest::currentDataTag() + '/';
    const ModelRun::Output run = ModelRun::slice(path, 37.5f, false, folder);
    QVERIFY2(run.ok, qPrintable(run.error));

    const QString base = QFileInfo(model).baseName();
    const QString package =
        folder + base + QStringLiteral("_Z375/") + base + QStringLiteral(".zyl");
    QSettings settings(package, QSettings::IniFormat);
    const PackageContents contents = PackageReader::read(settings, package);
    QVERIFY(contents.hasVolume);
    const double mesh = STLReader(path).getObjectVolume(); // cm³ = ml, as info gives it
    QVERIFY(mesh > 0);
    const double error = std::fabs(contents.volumeMl - mesh) / mesh;
    QVERIFY2(error <= 0.01, qPrintable(QStringLiteral("volume_ml %1, mesh %2 (%3 %)")
                                           .arg(contents.volumeMl)
                                           .arg(mesh)
                                           .arg(error * 100)));
    // The key's text: three decimals, as written.
    settings.beginGroup(QStringLiteral("SourceImage"));
    QCOMPARE(settings.value(QStringLiteral("volume_ml")).toString(),
             QString::number(contents.volumeMl, 'f', 3));
}

// A 40 × 40 mm prism 9 mm high, centred, with a square hole through it and, in the hole, a
// square island: the per-layer area the package's volume gives. Hollowed, the outer contour's
// hollow is the 32 mm square (4 mm walls); where a hole lies in it, that part is black once.
void TstSliceVolume::hollowVolume_data()
{
    QTest::addColumn<QRectF>("hole");   // mm; null: none
    QTest::addColumn<QRectF>("island"); // mm, inside the hole; null: none
    QTest::addColumn<bool>("hollow");
    QTest::addColumn<double>("area"); // mm² lit per layer
    const QRectF none;
    const QRectF centre(-5, -5, 10, 10);
    QTest::newRow("hole, solid") << centre << none << false << 1600.0 - 100;
    QTest::newRow("no hole, hollow") << none << none << true << 1600.0 - 1024;
    // The hole is inside the hollow: nothing more is black than the hollow.
    QTest::newRow("hole in the hollow") << centre << none << true << 1600.0 - 1024;
    // 8 × 8, 6 mm of it inside the hollow: 16 mm² more black.
    QTest::newRow("hole across the wall")
        << QRectF(-18, -4, 8, 8) << none << true << 1600.0 - 1024 - 16;
    // In the wall only: the hole and the hollow apart.
    QTest::newRow("hole in the wall") << QRectF(-19, -2, 2, 4) << none << true << 1600.0 - 1024 - 8;
    // A 10 mm island in a 20 mm hole in the hollow: lit again, less its own 2 mm hollow.
    QTest::newRow("island in a hole")
        << QRectF(-10, -10, 20, 20) << centre << true << 1600.0 - 1024 + 100 - 4;
    QTest::newRow("island in a hole, solid")
        << QRectF(-10, -10, 20, 20) << centre << false << 1600.0 - 400 + 100;
}

void TstSliceVolume::hollowVolume()
{
    QFETCH(QRectF, hole);
    QFETCH(QRectF, island);
    QFETCH(bool, hollow);
    QFETCH(double, area);
    const float top = 9;
    const auto prism = [top](const QRectF& r) {
        return MeshBuilder::box(float(r.left()), float(r.top()), 0, float(r.right()),
                                float(r.bottom()), top);
    };
    QVector<MeshBuilder::Facet> mesh = prism(QRectF(-20, -20, 40, 40));
    if (!hole.isNull())
        mesh += MeshBuilder::inverted(prism(hole));
    if (!island.isNull())
        mesh += prism(island);
    const QString folder = m_tmp.path() + QLatin1Char('/') + QTest::currentDataTag() + '/';
    QVERIFY(QDir().mkpath(folder));
    const QString model = folder + QStringLiteral("prism.stl");
    QVERIFY(MeshBuilder::writeBinary(model, mesh));
    const ModelRun::Output run = ModelRun::slice(model, 150.0f, hollow, folder);
    QVERIFY2(run.ok, qPrintable(run.error));

    const QString package = folder + QStringLiteral("prism_Z1500/prism.zyl");
    QSettings settings(package, QSettings::IniFormat);
    const PackageContents contents = PackageReader::read(settings, package);
    QVERIFY(contents.hasVolume);
    QVERIFY(contents.frameCount > 50);
    // mm² per layer from ml = 1000 mm³; the three written decimals give ±0.06 mm² here.
    const double perLayer =
        contents.volumeMl * 1000 / (contents.frameCount * double(contents.layerThickness) / 1000);
    QVERIFY2(std::fabs(perLayer - area) < 0.1,
             qPrintable(QStringLiteral("%1 mm² per layer, %2 expected (%3 layers, %4 ml)")
                            .arg(perLayer)
                            .arg(area)
                            .arg(contents.frameCount)
                            .arg(contents.volumeMl)));
}

void TstSliceVolume::packageWithoutVolume()
{
    const QString package = m_tmp.path() + QStringLiteral("/old.zyl");
    QFile file(package);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[SourceImage]\nbasename=old\nlastframe=3\npath=/x\ntype=1\nzcut=75\n");
    file.close();
    QSettings settings(package, QSettings::IniFormat);
    const PackageContents contents = PackageReader::read(settings, package);
    QVERIFY(!contents.hasVolume);
    QCOMPARE(contents.volumeMl, -1.0);
    QVERIFY(contents.complete);
}

QTEST_GUILESS_MAIN(TstSliceVolume)
#include "tst_slicevolume.moc"
