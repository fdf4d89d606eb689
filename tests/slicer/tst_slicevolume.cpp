// The resin volume a run records in its package ("volume_ml": each layer's filled area times the
// layer thickness) against the mesh volume that strativa-cli info gives, on the closed shared
// models at 37.5 µm; and a package without the key reads as an unknown volume.

#include "model/stlreader.h"
#include "slicer/packagereader.h"
#include "tests/slicer/modelrun.h"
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
