// The plane cut on meshes made in code: number formats, the segment type, the edge cases of a
// layer on their exact SVG text, each stage's property, and the fast pipeline against the
// plain reference slicer, byte for byte.

#include "slicer/endpointindex.h"
#include "slicer/facetschedule.h"
#include "slicer/layerslicer.h"
#include "slicer/slicegeometry.h"
#include "slicer/slicer.h"
#include "slicer/svgtext.h"
#include "tests/slicer/fastrun.h"
#include "tests/slicer/referenceslicer.h"
#include "tests/slicer/slicermeshes.h"

#include <QTextStream>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

using namespace SlicerMeshes;
Q_DECLARE_METATYPE(QVector<STLReader::Facet>)
Q_DECLARE_METATYPE(std::vector<double>)
using Segment = Slicer::Segment;

// The reference slicer has a footprint type of its own, so the values are handed over by position.
// The order xMin, yMin, length, width has to match its fields: two swapped doubles would still
// compile.
static ReferenceSlicer::Footprint refFootprint(const SvgText::Footprint& f)
{
    return ReferenceSlicer::Footprint{f.xMin, f.yMin, f.length, f.width};
}

class TstSliceGeometry : public QObject
{
    Q_OBJECT
private slots:
    void fixedNumbers();
    void fixedNumbersMillions();
    void streamNumbers();
    void segmentType();
    void intersectingPoint();
    void layerText_data();
    void layerText();
    void contoursAreClosed_data();
    void contoursAreClosed();
    void chainsUnjoinedSegments_data();
    void chainsUnjoinedSegments();
    void scheduleMatchesScan_data();
    void scheduleMatchesScan();
    void orderMatchesLiteral();
    void matchesReference_data();
    void matchesReference();
    void chainMatchesQuadratic_data();
    void chainMatchesQuadratic();
};

// Holds appendFixed6 to Qt's own six-decimal text, first on hand-picked edge values (signed zeros,
// values that round away to nothing, subnormals, a carry near one million, NaN and infinities),
// then on random ones.
void TstSliceGeometry::fixedNumbers()
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> wide(-300.0, 300.0);
    // Divided by 1e9 these whole numbers give values within ±300 that have at most nine decimals.
    std::uniform_int_distribution<qint64> ks(-300000000000LL, 300000000000LL);
    QVector<double> values{0.0,    -0.0,   1e-7,    -1e-7,    -4e-7,     5e-7,           -5e-7,
                           1.5e-6, 2.5e-6, -2.5e-6, 12.0,     -12.0,     999999.9999995, 1e6,
                           -1e7,   1e-320, -1e-320, 123456.5, 0.0000005, qQNaN(),        qInf(),
                           -qInf()};
    for (int i = 0; i < 200000; ++i) {
        values << wide(rng) << Slicer::truncValue(wide(rng)) << double(ks(rng)) / 1e9;
        // Example: ks = 1234567 gives 1234 * 1000 + 500 = 1234500, so the value is 0.0012345,
        // midway between 0.001234 and 0.001235. The quotient is seldom exactly representable, so
        // the right last digit depends on which side of the midpoint the nearest double falls.
        const qint64 halfway = (ks(rng) / 1000) * 1000 + 500; // k·1e-9 exactly between two
        values << double(halfway) / 1e9 << double(-halfway) / 1e9;
    }
    for (double v : values) {
        QByteArray fast;
        SvgText::appendFixed6(fast, v);
        const QByteArray qt = QString::number(v, 'f', 6).toLatin1();
        if (fast != qt)
            QFAIL(qPrintable(QString::asprintf("%.17g: ", v) + fast + " != " + qt));
    }
}

// Ten million values: uniform ones, ones cut to 1e-9 as the plane cut makes them, exact binary
// ties at the sixth decimal (m / 2^k) and their neighbours one unit in the last place away, and
// both zeros. Every one gives Qt's text. (One thread: Qt's conversion contends on the heap when
// run on several, which makes it slower.)
void TstSliceGeometry::fixedNumbersMillions()
{
    // The cases below take turns by i % 6, so each kind of value gets about a sixth of the count.
    constexpr int COUNT = 10000000;
    std::mt19937_64 rng(1000);
    std::uniform_real_distribution<double> wide(-1.2e6, 1.2e6);
    std::uniform_real_distribution<double> plate(-400.0, 400.0);
    std::uniform_int_distribution<qint64> mantissa(-(1LL << 40), 1LL << 40);
    std::uniform_int_distribution<int> shift(1, 30);
    QByteArray fast;
    for (int i = 0; i < COUNT; ++i) {
        double v;
        switch (i % 6) {
        case 0:
            v = wide(rng);
            break;
        case 1:
            v = Slicer::truncValue(plate(rng));
            break;
        case 2:
            // Setting the lowest bit makes the mantissa odd, so dividing by 2^k leaves exactly k
            // decimals. It stays below 2^53, so nothing is rounded on the way. Only k = 7 gives a
            // tie at the sixth decimal: 1/128 = 0.0078125 lies exactly between 0.007812 and
            // 0.007813.
            v = std::ldexp(double(mantissa(rng) | 1), -shift(rng));
            break;
        case 3:
            // One step from the tie towards zero: the value just inside 0.0078125 must no longer
            // be treated as a tie.
            v = std::nextafter(std::ldexp(double(mantissa(rng) | 1), -7), 0.0);
            break;
        case 4:
            // One step towards 1e9, which for a positive tie below that bound is the neighbour
            // just beyond it. Together with the case above this brackets the tie from both sides.
            v = std::nextafter(std::ldexp(double(mantissa(rng) | 1), -7), 1e9);
            break;
        default:
            // Bit 3 of i splits this case: i = 5 takes an exact tie, i = 11 takes -0.0.
            v = (i & 8) ? -0.0 : std::ldexp(double(mantissa(rng) | 1), -7);
        }
        // The buffer is shared by all rounds and the call appends, so it has to be emptied first,
        // or the previous number would stand in front of this one.
        fast.resize(0);
        SvgText::appendFixed6(fast, v);
        const QByteArray qt = QString::number(v, 'f', 6).toLatin1();
        if (fast != qt)
            QFAIL(qPrintable(QString::asprintf("%.17g: ", v) + fast + " != " + qt));
    }
}

void TstSliceGeometry::streamNumbers()
{
    // The text stream's default notation, as the header, rectangles and plane heights use it.
    const QVector<double> values{0.15,    1.8,       0.30000000000000004, 10,     -10,  -5,
                                 20,      31.004f,   1234567.0,           0.0001, 1e-5, -0.0,
                                 47.952f, 9.99999999};
    // Each value is tried as a double and again after narrowing to float. The stream keeps six
    // significant digits, so float(0.15), which is 0.150000006, still reads 0.15, while 1234567
    // turns into 1.23457e+06 and 1e-5 into 1e-05. The list has values on both sides of the switch
    // to exponent form.
    for (double v : values) {
        QString viaStream;
        QTextStream(&viaStream) << v;
        QByteArray ours;
        SvgText::appendStreamNumber(ours, v);
        QCOMPARE(QString::fromLatin1(ours), viaStream);
        QString viaFloat;
        QTextStream(&viaFloat) << float(v);
        QByteArray oursF;
        SvgText::appendStreamNumber(oursF, double(float(v)));
        QCOMPARE(QString::fromLatin1(oursF), viaFloat);
    }
}

// Pins down the rules that matter when segments are compared: which end each test looks at, and
// how far apart two points may lie and still count as equal.
void TstSliceGeometry::segmentType()
{
    Segment s(QPointF(1, 2), QPointF(3, 4));
    // A segment built from two points has a zero normal until setN is called.
    QCOMPARE(s.N(), QPointF(0, 0));
    s.setN(QPointF(0.5, -0.5));
    // Turning the seground swaps only its ends; the normal has to survive, since it belongs to the
    // facet and not to the direction of travel.
    s.invertPoints();
    QCOMPARE(s.P(), QPointF(3, 4));
    QCOMPARE(s.Q(), QPointF(1, 2));
    QCOMPARE(s.N(), QPointF(0.5, -0.5));

    const Segment a(QPointF(1, 1), QPointF(2, 2));
    // Only P takes part: a different Q does not matter here, and in the next check an equal Q does
    // not help when P is 3e-12 off.
    QVERIFY(a.isEqualByP(Segment(QPointF(1, 1), QPointF(5, 5))));
    QVERIFY(!a.isEqualByP(Segment(QPointF(1 + 3e-12, 1), QPointF(2, 2))));
    // The bound itself is tested at the origin, because there a difference of 1e-12 is held
    // exactly. Near 1 the doubles are about 2.2e-16 apart, so 1 + 1e-12 is rounded and could land
    // on either side of the bound.
    const Segment o(QPointF(0, 0), QPointF(0, 1));
    QVERIFY(o.isEqualByP(Segment(QPointF(1e-12, -1e-12), QPointF(9, 9)))); // bound included
    QVERIFY(!o.isEqualByP(Segment(QPointF(1.01e-12, 0), QPointF(9, 9))));
    // Adjacent means Q close to Q: the P ends lie far apart here and the result is still true.
    QVERIFY(o.isAdjacent(Segment(QPointF(7, 7), QPointF(-1e-12, 1 + 1e-13))));
    QVERIFY(!a.isAdjacent(Segment(QPointF(2, 2), QPointF(1, 1)))); // P with Q does not count
    QCOMPARE(Segment(QPointF(1.5, -2), QPointF(-3, 0.25)).printSegment(),
             QStringLiteral("P(+1.5000000000, -2.0000000000) Q(-3.0000000000, 0.2500000000)"));
}

void TstSliceGeometry::intersectingPoint()
{
    // The cut is towards zero, not to the nearest: the tenth decimal is a 9, yet the ninth stays 1
    // for either sign.
    QCOMPARE(Slicer::truncValue(1.2345678919), 1.234567891);
    QCOMPARE(Slicer::truncValue(-1.2345678919), -1.234567891);
    // Bit for bit std::trunc(v × 1e9) / 1e9, signed zeros, huge and non-finite values included.
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> plate(-500.0, 500.0);
    std::uniform_int_distribution<int> exponent(-40, 60);
    // From 2^52 = 4503599627370496 upwards a double has no fraction, so trunc changes nothing. The
    // entries around 4.5e6 put v * 1e9 on both sides of that limit. ±3e-10 must give a zero that
    // keeps its sign, and 1e300 * 1e9 overflows, so the expected result is infinity.
    QVector<double> values{0.0,
                           -0.0,
                           -3e-10,
                           3e-10,
                           4.5e6,
                           -4.5e6,
                           4.6e6,
                           1e300,
                           -1e300,
                           qQNaN(),
                           qInf(),
                           -qInf(),
                           4503599.627370496,
                           -4503599.627370497};
    for (int i = 0; i < 200000; ++i)
        values << plate(rng) << std::ldexp(plate(rng), exponent(rng));
    for (double v : values) {
        const double expected = std::trunc(v * 1e9) / 1e9;
        const double ours = Slicer::truncValue(v);
        // The bytes are compared because == would accept 0.0 for -0.0 and reject a NaN against
        // itself, and QCOMPARE on doubles allows a small relative difference.
        if (std::memcmp(&expected, &ours, sizeof ours) != 0)
            QFAIL(qPrintable(QString::asprintf("%.17g: %.17g != %.17g", v, ours, expected)));
    }
    // The edge from (0,0,0) to (3,3,3) at 0.1: the plane height is taken in single precision.
    const QPointF p =
        Slicer::intersectingPoint(STLReader::Vertex(0, 0, 0), STLReader::Vertex(3, 3, 3), 0.1f);
    // On this edge x = 3 * t with t = z / 3, and the result is then cut to nine decimals.
    QCOMPARE(p.x(), Slicer::truncValue(3.0 * (double(0.1f) / 3.0)));
    // 0.1f is 0.10000000149 as a double, which cuts to 0.100000001. A height kept in double
    // precision would end close to 0.1, a difference far above what QCOMPARE tolerates.
    QCOMPARE(p.x(), 0.100000001);
    QCOMPARE(p, Slicer::intersectingPoint(STLReader::Vertex(0, 0, 0), STLReader::Vertex(3, 3, 3),
                                          float(0.1)));
}

// The outline written for one layer of each mesh, main file and the solid fill of the preview.
void TstSliceGeometry::layerText_data()
{
    // Each row streams its values in the order of these columns. The expected text starts with the
    // black rectangle of the whole mesh's footprint, then lists the polygons. SVG paints in
    // document order, so a contour must come after the one around it or it would be covered.
    QTest::addColumn<QVector<Facet>>("mesh");
    QTest::addColumn<double>("z");
    QTest::addColumn<bool>("hollow");
    QTest::addColumn<QString>("expected");

    // Eight points and not four: each side wall consists of two triangles, and the plane at half
    // height crosses their shared diagonal in the middle of the wall, as in 0,-5.
    QTest::newRow("cube at z = 5")
        << box(-5, -5, 0, 5, 5, 10) << 5.0 << false
        << QStringLiteral(
               "<g id=\"12\" plane=\"5\">\n"
               "<rect x=\"-5\" y=\"-5\" width=\"10\" height=\"10\" style=\"fill:black\" />\n"
               "<polygon points=\"0.000000,-5.000000 5.000000,-5.000000 5.000000,0.000000 "
               "5.000000,5.000000 0.000000,5.000000 -5.000000,5.000000 -5.000000,0.000000 "
               "-5.000000,-5.000000 \" style=\"fill:white;\" transform=\"scale(-1, 1)\" />\n"
               "</g>\n");
    // The fill alone tells the hole from the solid: both polygons run counterclockwise here (y
    // up), so the direction of the points must not be read as solid or hole.
    QTest::newRow("square tube")
        << squareTube(20, 10, 0, 10) << 5.0 << false
        << QStringLiteral(
               "<g id=\"12\" plane=\"5\">\n"
               "<rect x=\"-10\" y=\"-10\" width=\"20\" height=\"20\" style=\"fill:black\" />\n"
               "<polygon points=\"0.000000,-10.000000 10.000000,-10.000000 10.000000,0.000000 "
               "10.000000,10.000000 0.000000,10.000000 -10.000000,10.000000 -10.000000,0.000000 "
               "-10.000000,-10.000000 \" style=\"fill:white;\" transform=\"scale(-1, 1)\" />\n"
               "<polygon points=\"5.000000,5.000000 0.000000,5.000000 -5.000000,5.000000 "
               "-5.000000,0.000000 -5.000000,-5.000000 0.000000,-5.000000 5.000000,-5.000000 "
               "5.000000,0.000000 \" style=\"fill:black;\" transform=\"scale(-1, 1)\" />\n"
               "</g>\n");
    // Three levels alternate white, black, white. The innermost polygon runs clockwise and is
    // white all the same.
    QTest::newRow("solid in a hole in a solid")
        << concat(squareTube(40, 20, 0, 10), box(-5, -5, 0, 5, 5, 10)) << 5.0 << false
        << QStringLiteral(
               "<g id=\"12\" plane=\"5\">\n"
               "<rect x=\"-20\" y=\"-20\" width=\"40\" height=\"40\" style=\"fill:black\" />\n"
               "<polygon points=\"0.000000,-20.000000 20.000000,-20.000000 20.000000,0.000000 "
               "20.000000,20.000000 0.000000,20.000000 -20.000000,20.000000 -20.000000,0.000000 "
               "-20.000000,-20.000000 \" style=\"fill:white;\" transform=\"scale(-1, 1)\" />\n"
               "<polygon points=\"10.000000,10.000000 0.000000,10.000000 -10.000000,10.000000 "
               "-10.000000,0.000000 -10.000000,-10.000000 0.000000,-10.000000 "
               "10.000000,-10.000000 10.000000,0.000000 \" style=\"fill:black;\" "
               "transform=\"scale(-1, 1)\" />\n"
               "<polygon points=\"5.000000,-5.000000 0.000000,-5.000000 -5.000000,-5.000000 "
               "-5.000000,0.000000 -5.000000,5.000000 0.000000,5.000000 5.000000,5.000000 "
               "5.000000,0.000000 \" style=\"fill:white;\" transform=\"scale(-1, 1)\" />\n"
               "</g>\n");
    // The small box is found first but lies inside contours that come later, so it is put back
    // behind them. The result is again outer, hole, inner; only the start points and directions
    // differ from the row above.
    QTest::newRow("solid in a hole in a solid, inner listed first")
        << concat(box(-5, -5, 0, 5, 5, 10), squareTube(40, 20, 0, 10)) << 5.0 << false
        << QStringLiteral(
               "<g id=\"12\" plane=\"5\">\n"
               "<rect x=\"-20\" y=\"-20\" width=\"40\" height=\"40\" style=\"fill:black\" />\n"
               "<polygon points=\"20.000000,-20.000000 0.000000,-20.000000 -20.000000,-20.000000 "
               "-20.000000,0.000000 -20.000000,20.000000 0.000000,20.000000 20.000000,20.000000 "
               "20.000000,0.000000 \" style=\"fill:white;\" transform=\"scale(-1, 1)\" />\n"
               "<polygon points=\"10.000000,10.000000 0.000000,10.000000 -10.000000,10.000000 "
               "-10.000000,0.000000 -10.000000,-10.000000 0.000000,-10.000000 "
               "10.000000,-10.000000 10.000000,0.000000 \" style=\"fill:black;\" "
               "transform=\"scale(-1, 1)\" />\n"
               "<polygon points=\"0.000000,-5.000000 5.000000,-5.000000 5.000000,0.000000 "
               "5.000000,5.000000 0.000000,5.000000 -5.000000,5.000000 -5.000000,0.000000 "
               "-5.000000,-5.000000 \" style=\"fill:white;\" transform=\"scale(-1, 1)\" />\n"
               "</g>\n");
    // Neither rectangle encloses the other, so the order of the facets is kept and both are white.
    QTest::newRow("side by side")
        << concat(box(-10, -5, 0, -2, 5, 10), box(2, -5, 0, 10, 5, 10)) << 5.0 << false
        << QStringLiteral(
               "<g id=\"12\" plane=\"5\">\n"
               "<rect x=\"-10\" y=\"-5\" width=\"20\" height=\"10\" style=\"fill:black\" />\n"
               "<polygon points=\"-6.000000,-5.000000 -2.000000,-5.000000 -2.000000,0.000000 "
               "-2.000000,5.000000 -6.000000,5.000000 -10.000000,5.000000 -10.000000,0.000000 "
               "-10.000000,-5.000000 \" style=\"fill:white;\" transform=\"scale(-1, 1)\" />\n"
               "<polygon points=\"10.000000,-5.000000 6.000000,-5.000000 2.000000,-5.000000 "
               "2.000000,0.000000 2.000000,5.000000 6.000000,5.000000 10.000000,5.000000 "
               "10.000000,0.000000 \" style=\"fill:white;\" transform=\"scale(-1, 1)\" />\n"
               "</g>\n");
    // A corner on the plane counts as not above it. The lower box, which ends at 5, is therefore
    // not cut, while the upper one, which begins at 5, is. In each of its walls one triangle gives
    // the full edge and the other only a point, which is dropped as zero length, so four points
    // remain.
    QTest::newRow("through a horizontal edge")
        << concat(box(-5, -5, 0, 5, 5, 5), box(-3, -3, 5, 3, 3, 10)) << 5.0 << false
        << QStringLiteral(
               "<g id=\"12\" plane=\"5\">\n"
               "<rect x=\"-5\" y=\"-5\" width=\"10\" height=\"10\" style=\"fill:black\" />\n"
               "<polygon points=\"-3.000000,-3.000000 3.000000,-3.000000 3.000000,3.000000 "
               "-3.000000,3.000000 \" style=\"fill:white;\" transform=\"scale(-1, 1)\" />\n"
               "</g>\n");
    // Corners lying in the plane must give the same eight points as the plain cube, with no point
    // doubled.
    QTest::newRow("through vertices")
        << subdivided(box(-5, -5, 0, 5, 5, 10), 1) << 5.0 << false
        << QStringLiteral(
               "<g id=\"12\" plane=\"5\">\n"
               "<rect x=\"-5\" y=\"-5\" width=\"10\" height=\"10\" style=\"fill:black\" />\n"
               "<polygon points=\"0.000000,-5.000000 5.000000,-5.000000 5.000000,0.000000 "
               "5.000000,5.000000 0.000000,5.000000 -5.000000,5.000000 -5.000000,0.000000 "
               "-5.000000,-5.000000 \" style=\"fill:white;\" transform=\"scale(-1, 1)\" />\n"
               "</g>\n");
    // At the very top no corner is above the plane, so there is no polygon, yet the group and its
    // background are still written.
    QTest::newRow("flat top")
        << box(-5, -5, 0, 5, 5, 10) << 10.0 << false
        << QStringLiteral(
               "<g id=\"12\" plane=\"10\">\n"
               "<rect x=\"-5\" y=\"-5\" width=\"10\" height=\"10\" style=\"fill:black\" />\n"
               "</g>\n");
    // The cavity is the outline moved in by 4 mm, from ±10 to ±6, with the points in the middle of
    // the sides gone. Its spacing and the missing line break before the closing tag are part of
    // the expected text.
    QTest::newRow("hollow 20 mm")
        << box(-10, -10, 0, 10, 10, 10) << 5.0 << true
        << QStringLiteral(
               "<g id=\"12\" plane=\"5\">\n"
               "<rect x=\"-10\" y=\"-10\" width=\"20\" height=\"20\" style=\"fill:black\" />\n"
               "<polygon points=\"0.000000,-10.000000 10.000000,-10.000000 10.000000,0.000000 "
               "10.000000,10.000000 0.000000,10.000000 -10.000000,10.000000 -10.000000,0.000000 "
               "-10.000000,-10.000000 \" style=\"fill:white;\" transform=\"scale(-1, 1)\" />\n"
               "<polygon points=\"6.000000,6.000000 -6.000000,6.000000 -6.000000,-6.000000 "
               "6.000000,-6.000000 \" style=\"stroke-width:0.5; fill:black\" transform=\"scale(-1, "
               "1)\"  /></g>\n");
    // Half the width is 3 mm, less than the 4 mm wall, so no cavity is left and the layer equals
    // the solid one.
    QTest::newRow("hollow 6 mm")
        << box(-3, -3, 0, 3, 3, 10) << 5.0 << true
        << QStringLiteral(
               "<g id=\"12\" plane=\"5\">\n"
               "<rect x=\"-3\" y=\"-3\" width=\"6\" height=\"6\" style=\"fill:black\" />\n"
               "<polygon points=\"0.000000,-3.000000 3.000000,-3.000000 3.000000,0.000000 "
               "3.000000,3.000000 0.000000,3.000000 -3.000000,3.000000 -3.000000,0.000000 "
               "-3.000000,-3.000000 \" style=\"fill:white;\" transform=\"scale(-1, 1)\" />\n"
               "</g>\n");
    // At 1.8 of 10 mm the diagonals are cut at 18 % of the side: -15 + 0.18 * 30 = -9.6 outside
    // and -5 + 0.18 * 10 = -3.2 at the hole. The cavity, 15 - 4 = 11, directly follows its white
    // outline; the hole gets none of its own.
    QTest::newRow("hollow square tube")
        << squareTube(30, 10, 0, 10) << 1.8 << true
        << QStringLiteral(
               "<g id=\"12\" plane=\"1.8\">\n"
               "<rect x=\"-15\" y=\"-15\" width=\"30\" height=\"30\" style=\"fill:black\" />\n"
               "<polygon points=\"-9.600000,-15.000000 15.000000,-15.000000 15.000000,-9.600000 "
               "15.000000,15.000000 9.600000,15.000000 -15.000000,15.000000 -15.000000,9.600000 "
               "-15.000000,-15.000000 \" style=\"fill:white;\" transform=\"scale(-1, 1)\" />\n"
               "<polygon points=\"11.000000,11.000000 -11.000000,11.000000 -11.000000,-11.000000 "
               "11.000000,-11.000000 \" style=\"stroke-width:0.5; fill:black\" "
               "transform=\"scale(-1, 1)\"  /><polygon points=\"5.000000,5.000000 "
               "-3.200000,5.000000 -5.000000,5.000000 -5.000000,-3.200000 -5.000000,-5.000000 "
               "3.200000,-5.000000 5.000000,-5.000000 5.000000,3.200000 \" style=\"fill:black;\" "
               "transform=\"scale(-1, 1)\" />\n"
               "</g>\n");
}

void TstSliceGeometry::layerText()
{
    QFETCH(QVector<Facet>, mesh);
    QFETCH(double, z);
    QFETCH(bool, hollow);
    QFETCH(QString, expected);
    const SvgText::Footprint fp = footprint(mesh);
    const SvgText::LayerText text = FastRun::layer(mesh, z, 12, fp, hollow);
    // Setting this variable prints the text of each row ahead of the comparison, so the whole
    // layer can be read even when the row fails.
    if (qEnvironmentVariableIsSet("STRATIVA_DUMP"))
        qInfo().noquote() << QTest::currentDataTag() << "\n" << text.main;
    QCOMPARE(QString::fromLatin1(text.main), expected);
    // The preview may differ from the main file in one thing only, red in place of white. The
    // cavity and the holes stay black in both.
    QString preview = expected;
    preview.replace(QStringLiteral("fill:white;"), QStringLiteral("fill:red;"));
    QCOMPARE(QString::fromLatin1(text.preview), preview);
}

void TstSliceGeometry::contoursAreClosed_data()
{
    QTest::addColumn<QVector<Facet>>("mesh");
    std::mt19937 rng(11);
    QTest::newRow("sphere") << sphere(10, 48, 31);
    QTest::newRow("jittered cube") << jittered(subdivided(box(-5, -5, 0, 5, 5, 10), 3), 0.2f, rng);
    QTest::newRow("round tube") << roundTube(4, 9, 60, 0, 5);
}

// Every chained contour is closed: consecutive points of the segment list join, and each
// contour's last segment returns to its first point.
void TstSliceGeometry::contoursAreClosed()
{
    QFETCH(QVector<Facet>, mesh);
    const float top = zMax(mesh);
    // One index serves all layers of the mesh, so anything left over from one layer would show up
    // as a broken contour in the next.
    EndpointIndex index;
    for (double z = 0.13; z < top; z += 0.37) {
        std::vector<Segment> s;
        SliceGeometry::cutFacets(mesh, z, s);
        // Zero-length segments go before chaining: both their ends lie on one point, so they would
        // look like a contour that is already closed.
        SliceGeometry::removeZeroLength(s);
        SliceGeometry::chainSegments(s, index);
        QVERIFY(!s.empty());
        QPointF start = s[0].P();
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            // The return to the start is tested first. There the next segment opens a new contour
            // and need not join this one, so testing the join first would fail at each change of
            // contour.
            if (SliceGeometry::coincide(s[i].Q(), start)) {
                start = s[i + 1].P();
                continue;
            }
            QVERIFY2(SliceGeometry::coincide(s[i].Q(), s[i + 1].P()),
                     qPrintable(QString::number(z)));
        }
        // The last contour has no segment after it, so its closing is checked outside the loop.
        QVERIFY(SliceGeometry::coincide(s.back().Q(), start));
    }
}

void TstSliceGeometry::chainsUnjoinedSegments_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("8 segments, 16 end points") << 8;
    QTest::newRow("32 segments, 64 end points") << 32;
    QTest::newRow("13 segments") << 13;
}

// Segments that join nothing, every end point in a cell of its own and just beside a cell's
// edge, so that each query also looks at a cell nobody is in: as many cells as the hash has
// slots when the end points are a power of two. The chaining ends and changes nothing.
void TstSliceGeometry::chainsUnjoinedSegments()
{
    QFETCH(int, count);
    const double cell = 1.0 / 4096; // the index's cell, mm
    std::vector<Segment> s;
    for (int k = 0; k < count; ++k) {
        const double x = 10 * k * cell + 1e-9; // 1e-9 mm right of a cell's left edge
        s.emplace_back(QPointF(x, 1e-9), QPointF(x + 3 * cell, 5 * cell + 1e-9));
    }
    const std::vector<Segment> before = s;
    EndpointIndex index;
    SliceGeometry::chainSegments(s, index);
    QCOMPARE(s.size(), before.size());
    for (size_t k = 0; k < s.size(); ++k) {
        QCOMPARE(s[k].P(), before[k].P());
        QCOMPARE(s[k].Q(), before[k].Q());
    }
}

// Facets of random corners between -0.5 and 3.5 mm, a quarter of them with a corner on a plane
// of 0.125 mm steps (exact in float), enough for the schedule to split its passes.
static QVector<Facet> scatteredFacets(int count)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> xy(-5, 5), z(-0.5f, 3.5f);
    std::uniform_int_distribution<int> plane(0, 28);
    QVector<Facet> mesh;
    mesh.reserve(count);
    for (int i = 0; i < count; ++i) {
        const float z0 = i % 4 == 0 ? float(plane(rng)) * 0.125f : z(rng);
        mesh.append(Facet(Vertex(0, 0, 1), Vertex(xy(rng), xy(rng), z0),
                          Vertex(xy(rng), xy(rng), z(rng)), Vertex(xy(rng), xy(rng), z(rng))));
    }
    return mesh;
}

void TstSliceGeometry::scheduleMatchesScan_data()
{
    QTest::addColumn<QVector<Facet>>("mesh");
    QTest::addColumn<std::vector<double>>("heights");
    std::mt19937 rng(5);
    QVector<Facet> boxes = concat(jittered(subdivided(box(-5, -5, 0, 5, 5, 3), 2), 0.1f, rng),
                                  box(-1, -1, 0.5f, 1, 1, 1.5f));
    boxes.append(Facet(Vertex(0, 0, 1), Vertex(0, 0, 1), Vertex(0, 0, qQNaN()), Vertex(1, 0, 1)));
    boxes.append(Facet(Vertex(0, 0, 1), Vertex(0, 0, qQNaN()), Vertex(1, 0, 1), Vertex(0, 1, 2)));
    const std::vector<double> steps = FacetSchedule::planeHeights(0, 3.2, 0.125);
    QTest::newRow("boxes, corners on the planes, NaN corners") << boxes << steps;
    QTest::newRow("boxes, uneven planes") << boxes << std::vector<double>{0.1, 0.15, 0.9, 1.0, 2.7};
    QTest::newRow("boxes, one far plane") // the spacing misleads: searched by halves
        << boxes << std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 100.0};
    QTest::newRow("boxes, one plane") << boxes << std::vector<double>{1.0};
    QTest::newRow("boxes, no plane") << boxes << std::vector<double>();
    // Several groups of 16384 facets: the passes split over the threads.
    const QVector<Facet> scattered = scatteredFacets(200000);
    QTest::newRow("scattered, several groups") << scattered << steps;
    QTest::newRow("scattered, accumulated planes")
        << scattered << FacetSchedule::planeHeights(-0.3, 3.3, 0.0375);
    QTest::newRow("scattered, uneven planes")
        << scattered << std::vector<double>{-1.0, 0.25, 0.26, 0.27, 2.0, 3.0, 3.25, 9.0};
}

// The facets the schedule hands out are exactly those of a full scan that have a corner above
// the plane and one not above, in list order, and its crossings are their sum; with corners on
// the planes, NaN corners, planes not evenly spaced and a model large enough to be split.
void TstSliceGeometry::scheduleMatchesScan()
{
    QFETCH(QVector<Facet>, mesh);
    QFETCH(std::vector<double>, heights);
    FacetSchedule schedule(mesh, heights);
    QCOMPARE(schedule.layerCount(), int(heights.size()));
    qint64 crossings = 0;
    for (size_t k = 0; k < heights.size(); ++k) {
        const double z = heights[k];
        std::vector<int> expected;
        for (int i = 0; i < mesh.size(); ++i) {
            int above = 0;
            for (float cz : {mesh[i].a().z, mesh[i].b().z, mesh[i].c().z})
                above += double(cz) > z;
            if (above > 0 && above < 3)
                expected.push_back(i);
        }
        QCOMPARE(schedule.facetsAt(int(k)), expected);
        crossings += qint64(expected.size());
    }
    QCOMPARE(schedule.crossings(), crossings);
}

// The plain ordering (scan every later contour at each step, rectangles recomputed).
static QVector<int> literalOrder(const QVector<QPolygonF>& contours)
{
    QList<int> queue;
    for (int k = 0; k < contours.size(); ++k)
        queue << k;
    QVector<int> written;
    int i = 0;
    // Everything before i is written. An enclosed contour moves to the back and i stays, since the
    // next one slides into its place. Small, mid, big becomes mid, big, small, then big, small,
    // mid; big is written, small moves behind mid, and the result is big, mid, small. It ends
    // because strict enclosure cannot run in a circle, so some waiting contour is always free.
    while (i < queue.size()) {
        const QRectF A = contours[queue[i]].boundingRect();
        bool enclosed = false;
        for (int e = i + 1; e < queue.size(); ++e) {
            const QRectF B = contours[queue[e]].boundingRect();
            // All four sides must lie strictly outside. With equality allowed, two equal
            // rectangles would each enclose the other and the loop would never end.
            if (B.y() < A.y() && B.x() < A.x() && B.y() + B.height() > A.y() + A.height() &&
                B.x() + B.width() > A.x() + A.width())
                enclosed = true;
        }
        if (enclosed) {
            queue.append(queue.takeAt(i));
            continue;
        }
        written << queue[i++];
    }
    return written;
}

// Random rectangles on a coarse grid (deep nesting, shared edges, equal rectangles), plus
// a NaN point, against the plain procedure.
void TstSliceGeometry::orderMatchesLiteral()
{
    std::mt19937 rng(99);
    for (int trial = 0; trial < 300; ++trial) {
        // Only 41 positions per axis for up to 120 rectangles make shared edges and equal
        // rectangles common, and a width or height of zero possible. The same grid number gives
        // the same double, so shared edges match exactly.
        std::uniform_int_distribution<int> grid(0, 40);
        QVector<QPolygonF> contours;
        const int count = 1 + int(rng() % 120);
        for (int k = 0; k < count; ++k) {
            int x0 = grid(rng), x1 = grid(rng), y0 = grid(rng), y1 = grid(rng);
            if (x0 > x1)
                std::swap(x0, x1);
            if (y0 > y1)
                std::swap(y0, y1);
            QPolygonF p;
            p << QPointF(x0 * 0.1, y0 * 0.1) << QPointF(x1 * 0.1, y0 * 0.1)
              << QPointF(x1 * 0.1, y1 * 0.1) << QPointF(x0 * 0.1, y1 * 0.1);
            if (rng() % 50 == 0)
                p[1] = QPointF(qQNaN(), 1);
            contours << p;
        }
        // The whole sequence is compared, so contours that do not enclose each other must come out
        // in the same order too.
        QCOMPARE(SliceGeometry::writingOrder(contours), literalOrder(contours));
    }
}

// The sphere of SlicerMeshes::sphere turned a quarter round the x axis: both poles, where all
// facets of a cap meet, at height r, beside each other on one plane.
static QVector<Facet> lyingSphere(float r, int slices, int stacks)
{
    QVector<Facet> out;
    for (const Facet& f : sphere(r, slices, stacks)) {
        auto turn = [r](const Vertex& v) { return Vertex(v.x, r - v.z, r + v.y); };
        out.append(Facet(Vertex(0, 0, 1), turn(f.a()), turn(f.b()), turn(f.c())));
    }
    return withNormals(out);
}

// A closed mesh with degenerate facets added along its own edges: for every facet one with a
// corner repeated (no area) and one with the midpoint of an edge as its third corner (a
// sliver along that edge), and every tenth facet twice. Each has the normal of the facet it
// lies along, as an exporter writes it.
static QVector<Facet> withDegenerateFacets(const QVector<Facet>& mesh)
{
    QVector<Facet> out = mesh;
    for (int k = 0; k < mesh.size(); ++k) {
        const Vertex a = mesh[k].a(), b = mesh[k].b(), n = mesh[k].n();
        const Vertex mid((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
        out.append(Facet(n, a, b, a));
        out.append(Facet(n, a, mid, b));
        if (k % 10 == 0)
            out.append(mesh[k]);
    }
    return out;
}

void TstSliceGeometry::matchesReference_data()
{
    QTest::addColumn<QVector<Facet>>("mesh");
    QTest::addColumn<double>("increment");
    QTest::addColumn<bool>("hollow");
    std::mt19937 rng(2024);
    const QVector<Facet> cube = box(-10, -10, 0, 10, 10, 20);
    QTest::newRow("cube subdivided, jittered")
        << jittered(subdivided(cube, 3), 0.3f, rng) << 0.15 << false;
    QTest::newRow("cube subdivided, jittered, hollow")
        << jittered(subdivided(cube, 2), 0.3f, rng) << 0.075 << true;
    QTest::newRow("sphere") << sphere(12, 64, 40) << 0.15 << false;
    QTest::newRow("sphere shuffled, hollow")
        << jittered(sphere(12, 40, 25), 0.0f, rng) << 0.15 << true;
    QTest::newRow("round tube") << roundTube(5, 12, 90, 0, 6) << 0.0375 << false;
    QTest::newRow("round tube, hollow") << roundTube(2, 12, 90, 0, 6) << 0.15 << true;
    // Increments of 1/8 mm are exact in float and double: every plane runs through vertices
    // and horizontal faces.
    QTest::newRow("steps on the planes")
        << concat(concat(box(-6, -6, 0, 6, 6, 1), box(-4, -4, 1, 4, 4, 2)), pyramid(8, 2, 3))
        << 0.125 << false;
    QTest::newRow("subdivided pyramid on the planes")
        << subdivided(pyramid(10, 0, 2), 3) << 0.125 << false;
    QVector<Facet> pins = squareTube(64, 60, 0, 1);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            pins += box(-29 + 3 * i, -29 + 3 * j, 0, -28 + 3 * i, -28 + 3 * j, 1 + 0.05f * (i + j));
    QTest::newRow("400 pins in a frame") << jittered(pins, 0.0f, rng) << 0.15 << false;
    QTest::newRow("nested and side by side, shuffled")
        << jittered(concat(concat(squareTube(40, 30, 0, 3), box(-8, -8, 0, 8, 8, 3)),
                           concat(box(25, -5, 0, 35, 5, 3), roundTube(6, 8, 30, 0, 3))),
                    0.0f, rng)
        << 0.15 << true;
    // End points met by more than one other segment: unwelded copies (two, and more than the
    // index pairs in one place), and parts touching along a face.
    QTest::newRow("two copies of a sphere, shuffled")
        << jittered(concat(sphere(8, 32, 20), sphere(8, 32, 20)), 0.0f, rng) << 0.15 << false;
    QVector<Facet> stack;
    for (int k = 0; k < 40; ++k)
        stack += subdivided(box(-4, -4, 0, 4, 4, 2), 1);
    QTest::newRow("40 copies of a cube in one place") << stack << 0.15 << false;
    // Edges of more than two facets: two boxes meeting along a vertical edge only, and a
    // third box against both.
    QTest::newRow("boxes sharing one edge, shuffled")
        << jittered(concat(concat(subdivided(box(-4, -4, 0, 0, 0, 3), 1),
                                  subdivided(box(0, 0, 0, 4, 4, 3), 1)),
                           box(0, -4, 0, 4, 0, 2)),
                    0.0f, rng)
        << 0.125 << false;
    // Many facets meeting at a vertex on a plane: both poles of a lying sphere at 4 mm.
    QTest::newRow("sphere lying, poles on a plane") << lyingSphere(4, 24, 12) << 0.125 << false;
    QTest::newRow("sphere lying, poles on a plane, shuffled, hollow")
        << jittered(lyingSphere(6, 40, 16), 0.0f, rng) << 0.125 << true;
    QTest::newRow("boxes touching along a face, shuffled")
        << jittered(concat(subdivided(box(-6, -4, 0, 0, 4, 3), 2),
                           subdivided(box(0, -4, 0, 6, 4, 3), 2)),
                    0.0f, rng)
        << 0.15 << true;
    // Contours through slivers and facets without area: the hole test's point lies within
    // float rounding of a contour, so it must be rounded exactly as written.
    QTest::newRow("degenerate facets along a jittered cube")
        << withDegenerateFacets(jittered(subdivided(cube, 2), 0.3f, rng)) << 0.15 << false;
    QTest::newRow("degenerate facets along a sphere, shuffled, hollow")
        << jittered(withDegenerateFacets(sphere(8, 32, 20)), 0.0f, rng) << 0.125 << true;
}

void TstSliceGeometry::matchesReference()
{
    QFETCH(QVector<Facet>, mesh);
    QFETCH(double, increment);
    QFETCH(bool, hollow);
    const SvgText::Footprint fp = footprint(mesh);
    const FastRun::Files fast = FastRun::files(mesh, fp, 0, zMax(mesh), increment, hollow);
    const ReferenceSlicer::Texts ref =
        ReferenceSlicer::files(mesh, refFootprint(fp), 0, zMax(mesh), increment, hollow);
    // Two empty or nearly empty texts would also be equal, so the run must first show more than
    // ten layers.
    QVERIFY(fast.main.count("<g id=") > 10);
    QCOMPARE(fast.main, ref.main.toLatin1());
    QCOMPARE(fast.preview, ref.preview.toLatin1());
}

void TstSliceGeometry::chainMatchesQuadratic_data()
{
    QTest::addColumn<QVector<Facet>>("mesh");
    QTest::addColumn<double>("increment");
    std::mt19937 rng(31);
    const QVector<Facet> cube = box(-10, -10, 0, 10, 10, 20);
    // Each end point met by exactly one other: the usual case.
    QTest::newRow("cube subdivided, jittered") << jittered(subdivided(cube, 3), 0.3f, rng) << 0.15;
    // An edge of four facets.
    QTest::newRow("boxes sharing one edge, shuffled")
        << jittered(
               concat(subdivided(box(-4, -4, 0, 0, 0, 3), 1), subdivided(box(0, 0, 0, 4, 4, 3), 1)),
               0.0f, rng)
        << 0.125;
    // Vertices on the planes, one of them shared by 40 facets.
    QTest::newRow("sphere lying, poles on a plane")
        << jittered(lyingSphere(6, 40, 16), 0.0f, rng) << 0.125;
    QTest::newRow("subdivided pyramid on the planes") << subdivided(pyramid(10, 0, 2), 3) << 0.125;
    // Coincident shells.
    QTest::newRow("two copies of a sphere, shuffled")
        << jittered(concat(sphere(8, 32, 20), sphere(8, 32, 20)), 0.0f, rng) << 0.15;
    QVector<Facet> stack;
    for (int k = 0; k < 12; ++k)
        stack += subdivided(box(-4, -4, 0, 4, 4, 2), 1);
    QTest::newRow("12 copies of a cube in one place") << stack << 0.15;
    // Facets without area, slivers along other facets' edges and facets given twice.
    QTest::newRow("degenerate facets along a jittered cube")
        << withDegenerateFacets(jittered(subdivided(cube, 2), 0.3f, rng)) << 0.15;
    QTest::newRow("degenerate facets along a sphere, shuffled")
        << jittered(withDegenerateFacets(sphere(8, 32, 20)), 0.0f, rng) << 0.125;
}

// On every plane the chained segments (end points and normals, bit for bit, in order) are
// those of the quadratic chaining, on meshes where end points meet more than pairwise or
// where the facets' topology and the end points' coincidence disagree.
void TstSliceGeometry::chainMatchesQuadratic()
{
    QFETCH(QVector<Facet>, mesh);
    QFETCH(double, increment);
    EndpointIndex index; // kept from plane to plane, as a run keeps it
    int planes = 0;
    for (double z : FacetSchedule::planeHeights(0, zMax(mesh), increment)) {
        std::vector<Segment> fast;
        SliceGeometry::cutFacets(mesh, z, fast);
        SliceGeometry::removeZeroLength(fast);
        SliceGeometry::chainSegments(fast, index);
        QVector<Segment> plain = ReferenceSlicer::cut(mesh, z);
        plain.erase(
            std::remove_if(plain.begin(), plain.end(),
                           [](const Segment& s) { return SliceGeometry::coincide(s.P(), s.Q()); }),
            plain.end());
        ReferenceSlicer::chain(plain);
        QCOMPARE(int(fast.size()), plain.size());
        for (int k = 0; k < plain.size(); ++k) {
            const Segment& a = fast[size_t(k)];
            const Segment& b = plain[k];
            QVERIFY2(a.P() == b.P() && a.Q() == b.Q() && a.N() == b.N(),
                     qPrintable(QStringLiteral("plane %1, segment %2: %3 against %4")
                                    .arg(z)
                                    .arg(k)
                                    .arg(a.printSegment(), b.printSegment())));
        }
        planes += plain.isEmpty() ? 0 : 1;
    }
    QVERIFY(planes > 10);
}

// Nothing here needs a window system, so an application object without a GUI is enough. The moc
// file below has to come after the class, because the class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TstSliceGeometry)
#include "tst_slicegeometry.moc"
