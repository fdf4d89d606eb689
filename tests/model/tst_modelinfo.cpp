// Tests of the model page's figures: the read-out texts for one model and for the bed summary,
// and the choice of the smallest print area that holds a model.

#include "model/modelinfo.h"
#include "model/stlreader.h"
#include "printer/printareas.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A box of x × y × z mm written as a binary STL in dir and read back.
std::unique_ptr<STLReader> readBox(const QTemporaryDir& dir, const QString& name, float x, float y,
                                   float z)
{
    // A null result means that the file could not be written. A reader is returned even if it
    // rejects the file, so callers test the pointer first and then isValid().
    const QString path = dir.filePath(name);
    if (!MeshBuilder::writeBinary(path, MeshBuilder::box(0, 0, 0, x, y, z)))
        return nullptr;
    return std::make_unique<STLReader>(path);
}

} // namespace

// Tests that need a model write it into a temporary folder of their own, so they share no files.
// The print areas are global, and the one test that changes them puts them back.
class TstModelInfo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestSupport::initResources(); }

    void tenMillimetreCube()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto cube = readBox(dir, QStringLiteral("cube10.stl"), 10, 10, 10);
        QVERIFY(cube && cube->isValid());
        const ModelReadouts r = readoutTexts(modelFigures(*cube));
        QCOMPARE(r.length, QStringLiteral("10.00"));
        QCOMPARE(r.width, QStringLiteral("10.00"));
        QCOMPARE(r.height, QStringLiteral("10.00"));
        // 1000 mm³ are 1.00 cm³, and the expected mass is 1.1 times that figure.
        QCOMPARE(r.mass, QStringLiteral("1.10"));
        QCOMPARE(r.volume, QStringLiteral("1.00"));
        // Six sides of 100 mm² make 600 mm², shown as 6.00 cm².
        QCOMPARE(r.area, QStringLiteral("6.00"));
        // Two triangles for each of the six sides.
        QCOMPARE(r.triangles, QStringLiteral("12"));
    }

    // Length is the X extent, width the Y extent, height the Z extent.
    void axes()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Three different extents, so two swapped axes would show up at once.
        const auto box = readBox(dir, QStringLiteral("box.stl"), 30, 20, 5);
        QVERIFY(box && box->isValid());
        const ModelReadouts r = readoutTexts(modelFigures(*box));
        QCOMPARE(r.length, QStringLiteral("30.00"));
        QCOMPARE(r.width, QStringLiteral("20.00"));
        QCOMPARE(r.height, QStringLiteral("5.00"));
        // 30 × 20 × 5 = 3000 mm³, shown in cm³.
        QCOMPARE(r.volume, QStringLiteral("3.00"));
        QCOMPARE(r.area, QStringLiteral("17.00")); // 2 × (600 + 150 + 100) mm²
    }

    void triangleCount_data()
    {
        // The count is carried as a float and printed with six significant digits, so it stays
        // plain up to 999999 and takes an exponent from a million on: 1234567 is rounded to
        // 1.23457e+06.
        QTest::addColumn<float>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0.0f << "0";
        QTest::newRow("12") << 12.0f << "12";
        QTest::newRow("six digits") << 999999.0f << "999999";
        QTest::newRow("a million") << 1000000.0f << "1e+06";
        QTest::newRow("1 234 567") << 1234567.0f << "1.23457e+06";
    }
    void triangleCount()
    {
        QFETCH(float, count);
        QFETCH(QString, text);
        ModelFigures f;
        f.triangles = count;
        QCOMPARE(readoutTexts(f).triangles, text);
    }

    void emptyBed()
    {
        // A bed without models is a normal case: it gives zeros in every field read here, not
        // empty texts.
        const ModelFigures f = bedFigures({});
        const ModelReadouts r = readoutTexts(f);
        for (const QString& t : {r.length, r.width, r.height, r.mass, r.volume, r.area})
            QCOMPARE(t, QStringLiteral("0.00"));
        QCOMPARE(r.triangles, QStringLiteral("0"));
        QCOMPARE(f.costs.hvlSb, 0.0f);
        QCOMPARE(f.costs.drxCb, 0.0f);
    }

    // The summary keeps the largest of each size and sums the rest.
    void bedSummary()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto a = readBox(dir, QStringLiteral("a.stl"), 10, 10, 10);
        // Chosen so that the largest sizes come from different models: the length and height from
        // the first, the width from the second.
        const auto b = readBox(dir, QStringLiteral("b.stl"), 5, 20, 8);
        QVERIFY(a && a->isValid() && b && b->isValid());
        // The summary gets plain pointers; the readers stay owned by a and b, which outlive the
        // call.
        const ModelFigures f = bedFigures({a.get(), b.get()});
        const ModelReadouts r = readoutTexts(f);
        QCOMPARE(r.length, QStringLiteral("10.00"));
        QCOMPARE(r.width, QStringLiteral("20.00"));
        QCOMPARE(r.height, QStringLiteral("10.00"));
        // 1000 mm³ + 5 × 20 × 8 = 800 mm³ make 1.80 cm³, and 1.1 times that is the mass below.
        QCOMPARE(r.volume, QStringLiteral("1.80"));
        QCOMPARE(r.mass, QStringLiteral("1.98"));
        QCOMPARE(r.area, QStringLiteral("12.00")); // 6 cm² + 2 × (100 + 40 + 160) mm²
        QCOMPARE(r.triangles, QStringLiteral("24"));
        // Costs are added up model by model, like volume and mass, and not worked out from the
        // largest sizes.
        QCOMPARE(f.costs.hvlSb, a->getObjectCostHVL_SB() + b->getObjectCostHVL_SB());
        QCOMPARE(f.costs.drxHs, a->getObjectCostDRX_HS() + b->getObjectCostDRX_HS());
    }

    // Width and length in mm against the areas 39.5 × 73, 49 × 90, 60 × 97, 72 × 97, 72 × 97:
    // the first strictly larger in both wins; the model is never turned.
    void printAreaFit_data()
    {
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("length");
        QTest::addColumn<int>("index");
        // 45 is wider than the 39.5 of area 0, so the search goes on to 49 × 90, where both sides
        // fit.
        QTest::newRow("45 x 80") << 45.0f << 80.0f << 1;
        QTest::newRow("40 x 70: 39.5 is not greater than 40") << 40.0f << 70.0f << 1;
        // Too wide for 49 by one millimetre, so area 2 is taken. The next row has the same two
        // sizes swapped and fits nowhere.
        QTest::newRow("50 x 80") << 50.0f << 80.0f << 2;
        QTest::newRow("80 wide: none") << 80.0f << 50.0f << -1;
        QTest::newRow("small") << 10.0f << 10.0f << 0;
        // 39.5 is exact as a float, so this is a true tie, and a tie does not fit.
        QTest::newRow("39.5 wide equals area 0") << 39.5f << 10.0f << 1;
        QTest::newRow("73 long equals area 0") << 10.0f << 73.0f << 1;
        // The length of 96 would fit area 2, but the width equals its 60, and one side is enough
        // to rule an area out.
        QTest::newRow("60 x 96 goes to 72") << 60.0f << 96.0f << 3;
        // Areas 3 and 4 are the same size, so whatever fits the last one has already been given
        // index 3.
        QTest::newRow("just under the largest") << 71.9f << 96.9f << 3;
        QTest::newRow("72 wide: XL is no larger") << 72.0f << 10.0f << -1;
        QTest::newRow("97 long: none") << 10.0f << 97.0f << -1;
        // Zero sizes are smaller than any area, so a model without extent gets the first area and
        // not -1.
        QTest::newRow("empty model") << 0.0f << 0.0f << 0;
    }
    void printAreaFit()
    {
        QFETCH(float, width);
        QFETCH(float, length);
        QFETCH(int, index);
        QCOMPARE(calcMinAreaFitObject(width, length), index);
    }

    // The reader's width is its Y extent and its length its X extent.
    void printAreaFitOfAModel_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<int>("index");
        // The columns are the box's X and Y: an X of 80 is the length and a Y of 45 the width, the
        // same case as the first row of the test above.
        QTest::newRow("45 wide, 80 long") << 80.0f << 45.0f << 1;
        QTest::newRow("the same turned: 80 wide") << 45.0f << 80.0f << -1;
        QTest::newRow("10 mm cube") << 10.0f << 10.0f << 0;
    }
    void printAreaFitOfAModel()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(int, index);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The height stays at 5 because only X and Y differ between the rows.
        const auto box = readBox(dir, QStringLiteral("box.stl"), x, y, 5);
        QVERIFY(box && box->isValid());
        QCOMPARE(calcMinAreaFitObject(*box), index);
    }

    // Current placement (1, 2, 3) and typed values (10, 20, 30).
    void editorCodes_data()
    {
        QTest::addColumn<int>("axe");
        QTest::addColumn<QVector3D>("position");
        QTest::addColumn<QVector3D>("rotation");
        // Codes 0 to 2 take one typed component and keep the other two from the current placement,
        // for position and rotation alike.
        QTest::newRow("0: X") << 0 << QVector3D(10, 2, 3) << QVector3D(10, 2, 3);
        QTest::newRow("1: Y") << 1 << QVector3D(1, 20, 3) << QVector3D(1, 20, 3);
        QTest::newRow("2: Z") << 2 << QVector3D(1, 2, 30) << QVector3D(1, 2, 30);
        QTest::newRow("3: all") << 3 << QVector3D(10, 20, 30) << QVector3D(10, 20, 30);
        // From here on the two functions part: rotation accepts pairs of axes, while position
        // answers a pair with the zero vector, not with the current placement.
        QTest::newRow("4: X and Y") << 4 << QVector3D(0, 0, 0) << QVector3D(10, 20, 3);
        QTest::newRow("5: X and Z") << 5 << QVector3D(0, 0, 0) << QVector3D(10, 2, 30);
        QTest::newRow("6: Y and Z") << 6 << QVector3D(0, 0, 0) << QVector3D(1, 20, 30);
        // Codes outside 0 to 6 give the zero vector from both functions, so a caller cannot take
        // the result as "unchanged".
        QTest::newRow("7: other") << 7 << QVector3D(0, 0, 0) << QVector3D(0, 0, 0);
        QTest::newRow("-1: other") << -1 << QVector3D(0, 0, 0) << QVector3D(0, 0, 0);
    }
    void editorCodes()
    {
        QFETCH(int, axe);
        QFETCH(QVector3D, position);
        QFETCH(QVector3D, rotation);
        const QVector3D current(1, 2, 3);
        const QVector3D typed(10, 20, 30);
        QCOMPARE(positionForAxe(axe, current, typed), position);
        QCOMPARE(rotationForAxe(axe, current, typed), rotation);
    }

    void spinAngle_data()
    {
        // Results lie between 0 and 360, with both ends possible: positive full turns end at 360,
        // negative ones at 0.
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("wrapped");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("90") << 90 << 90;
        QTest::newRow("360 stays") << 360 << 360;
        QTest::newRow("361") << 361 << 1;
        // Two full turns come down to 360, not to 0, in line with 360 itself being left as typed.
        QTest::newRow("720") << 720 << 360;
        QTest::newRow("721") << 721 << 1;
        // Negative angles are counted back from a full turn: 360 - 1 = 359.
        QTest::newRow("-1") << -1 << 359;
        QTest::newRow("-360") << -360 << 0;
        QTest::newRow("-361") << -361 << 359;
        // The remainder is 127, since 5,965,232 turns make 2,147,483,520.
        QTest::newRow("largest int") << 2147483647 << 2147483647 % 360;
        // 128 below a whole number of turns, and 360 - 128 = 232. It is written as a subtraction
        // because 2147483648 does not fit an int, and the row needs an int for its column.
        QTest::newRow("smallest int") << (-2147483647 - 1) << 232;
    }
    void spinAngle()
    {
        QFETCH(int, typed);
        QFETCH(int, wrapped);
        QCOMPARE(wrapSpinAngle(typed), wrapped);
    }

    // Calibration changes zoom and offsets, never the sizes the fit reads.
    void fitIgnoresCalibration()
    {
        // These are global settings, changed for the whole process until they are restored below.
        PrintAreas::_490X900.scale = 3.0f;
        PrintAreas::_490X900.offsetX = 200;
        const int index = calcMinAreaFitObject(45.0f, 80.0f);
        // Restored before the comparison, because a failing QCOMPARE leaves the function at once
        // and would pass the changed area on to later tests.
        PrintAreas::restoreDefaults();
        QCOMPARE(index, 1);
    }
};

QTEST_GUILESS_MAIN(TstModelInfo)
#include "tst_modelinfo.moc"
