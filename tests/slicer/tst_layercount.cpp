// The bound on a slicing run's work and the inside-out check: what a model may be before a run
// makes anything for it.

#include "model/modelchecks.h"
#include "slicer/layercount.h"
#include "tests/support/meshbuilder.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TstLayerCount : public QObject
{
    Q_OBJECT
private slots:
    void bounds_data();
    void bounds();
    void insideOut_data();
    void insideOut();
};

void TstLayerCount::bounds_data()
{
    QTest::addColumn<double>("zMax");      // mm, zMin = 0
    QTest::addColumn<double>("increment"); // mm
    QTest::addColumn<QString>("error");    // fragment; empty: accepted
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("one layer") << 0.15 << 0.15 << "";
    QTest::newRow("just under one layer") << 0.149 << 0.15 << "gives no layer: it is 0.149 mm";
    QTest::newRow("flat") << 0.0 << 0.0375 << "gives no layer";
    QTest::newRow("100000 layers") << 3750.0 << 0.0375 << "";
    QTest::newRow("100001 layers")
        << 3750.04 << 0.0375 << "100001 layers of 0.0375 mm, more than the 100000";
    QTest::newRow("1e9 mm") << 1e9 << 0.0375 << "2.66667e+10 layers";
    QTest::newRow("infinite height") << inf << 0.15 << "not a finite number";
    QTest::newRow("NaN height") << nan << 0.15 << "not a finite number";
    QTest::newRow("no increment") << 10.0 << 0.0 << "not a finite number";
}

void TstLayerCount::bounds()
{
    QFETCH(double, zMax);
    QFETCH(double, increment);
    QFETCH(QString, error);
    QString why;
    QCOMPARE(LayerCount::check(0.0, zMax, increment, why), error.isEmpty());
    QVERIFY2(why.contains(error), qPrintable(why));
    QCOMPARE(why.isEmpty(), error.isEmpty());
}

void TstLayerCount::insideOut_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("insideOut");
    QTest::newRow("outwards") << false << false;
    QTest::newRow("inwards") << true << true;
}

// The figures are the same either way (the reader's volume is its absolute value); only the sign
// tells the wound-inwards model apart.
void TstLayerCount::insideOut()
{
    QFETCH(bool, inverted);
    QFETCH(bool, insideOut);
    QVector<STLReader::Facet> box = MeshBuilder::box(0, 0, 0, 10, 20, 5);
    if (inverted)
        box = MeshBuilder::inverted(box);
    QCOMPARE(ModelChecks::isInsideOut(box), insideOut);
    QVERIFY(std::fabs(std::fabs(ModelChecks::signedVolume(box)) - 1.0) < 1e-6); // cm³
    QVERIFY(ModelChecks::insideOutWarning().contains(QLatin1String("inside out")));
}

QTEST_APPLESS_MAIN(TstLayerCount)
#include "tst_layercount.moc"
