// The names of the files of a package folder and the package constants.

#include "slicer/layerpackage.h"

#include <QtTest>

#include <limits>

using namespace LayerPackage;

class TstLayerPackage : public QObject
{
    Q_OBJECT
private slots:
    void constants();
    void names();
    void previewNames_data();
    void previewNames();
    void layerStep_data();
    void layerStep();
};

void TstLayerPackage::constants()
{
    // The section constant carries its own trailing slash, so a key name can be appended to it
    // directly.
    QCOMPARE(ZYL_SECTION, QStringLiteral("SourceImage/"));
    QCOMPARE(ZYL_UNDEF_STR, QStringLiteral("UNDEFINED"));
    QCOMPARE(ZYL_UNDEF_INT, -1);
    QCOMPARE(ZYL_UNDEF_FLT, -1.0f);
    QCOMPARE(SVG_FILE, 1);
    QCOMPARE(PNG_FILE, 2);
    QCOMPARE(DEF_FTYPE, 1);
    // The reader tests spell out the same fallbacks as plain numbers, 4000 frames and a cut of 50,
    // so a new default has to be changed there too.
    QCOMPARE(DEF_LASTFRAME, 4000);
    QCOMPARE(DEF_ZCUT, 50.0f);
}

void TstLayerPackage::names()
{
    // The folder is given without a trailing slash; the name functions add the separator.
    const QString f = QStringLiteral("/s/gear_Z750");
    QCOMPARE(svgFileName(f, "gear"), QStringLiteral("/s/gear_Z750/gear.svg"));
    QCOMPARE(previewSvgFileName(f, "gear"), QStringLiteral("/s/gear_Z750/gear_preview.svg"));
    QCOMPARE(thumbnailFileName(f, "gear"), QStringLiteral("/s/gear_Z750/gear.png"));
    QCOMPARE(packageFileName(f, "gear"), QStringLiteral("/s/gear_Z750/gear.zyl"));
    // Image names are made from the path of the SVG, not from folder and base name: the final .svg
    // gives way to _12_.png, with the number unpadded.
    QCOMPARE(pngLayerFileName(svgFileName(f, "gear"), 12),
             QStringLiteral("/s/gear_Z750/gear_12_.png"));
    QCOMPARE(pngBaseFileName(svgFileName(f, "gear")),
             QStringLiteral("/s/gear_Z750/gear_base_.png"));
    // A folder whose name holds ".svg" keeps it.
    QCOMPARE(pngLayerFileName(QStringLiteral("/a.svg.d/g.svg"), 1),
             QStringLiteral("/a.svg.d/g_1_.png"));
}

void TstLayerPackage::previewNames_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("preview");
    QTest::newRow("layer") << "/s/gear_12_.png"
                           << "/s/gear_preview_12_.png";
    QTest::newRow("base") << "/s/gear_base_.png"
                          << "/s/gear_preview_base_.png";
    QTest::newRow("layer 1") << "/s/g_1_.png"
                             << "/s/g_preview_1_.png";
    // The dot before png is not escaped: any character matches there.
    QTest::newRow("any character") << "/s/g_7_xpng"
                                   << "/s/g_preview_7_.png";
    // A name without a layer or base suffix comes back unchanged, so the caller gets no sign that
    // nothing was replaced.
    QTest::newRow("no layer suffix") << "/s/gear.png"
                                     << "/s/gear.png";
}

void TstLayerPackage::previewNames()
{
    QFETCH(QString, image);
    QFETCH(QString, preview);
    // The marker goes in before the suffix, and the ending is written anew rather than copied,
    // which is why g_7_xpng comes out as g_preview_7_.png.
    QCOMPARE(previewImageFileName(image), preview);
}

void TstLayerPackage::layerStep_data()
{
    QTest::addColumn<double>("micrometres");
    QTest::addColumn<int>("step");
    QTest::newRow("37.5") << 37.5 << 375;
    QTest::newRow("75") << 75.0 << 750;
    QTest::newRow("150") << 150.0 << 1500;
    // Read back from "10.7" as a float just below 10.7: still the step it was written from.
    QTest::newRow("10.7 as float") << double(10.7f) << 107;
    QTest::newRow("below a half rounds down") << 37.54 << 375;
    QTest::newRow("a half rounds up") << 37.55 << 376;
    QTest::newRow("0.25: half away from zero") << 0.25 << 3;
    QTest::newRow("-0.25: half away from zero") << -0.25 << -3;
    QTest::newRow("-2") << -2.0 << -20;
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0;
    QTest::newRow("1e30") << 1e30 << std::numeric_limits<int>::max();
    QTest::newRow("-1e30") << -1e30 << std::numeric_limits<int>::min();
    QTest::newRow("inf") << std::numeric_limits<double>::infinity()
                         << std::numeric_limits<int>::max();
}

// The one rule for the step in tenths of a µm: the slicer's folder code, the package reader's
// step and the print start's movement all come from it.
void TstLayerPackage::layerStep()
{
    QFETCH(double, micrometres);
    QFETCH(int, step);
    QCOMPARE(LayerPackage::layerStep(micrometres), step);
}

QTEST_GUILESS_MAIN(TstLayerPackage)
#include "tst_layerpackage.moc"
