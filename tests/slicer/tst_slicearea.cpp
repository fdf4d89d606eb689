// An independent check of the painted layers: on every layer of the closed models whose shells
// do not overlap, the white area minus the black area of the written polygons (shoelace)
// equals the exact cross-section of the mesh at the layer's plane, computed straight from the
// facets (½·P×Q summed over the cut segments, oriented by the facet normal; no chaining),
// within the rounding of the six written decimals.

#include "model/stlreader.h"
#include "tests/slicer/modelrun.h"
#include "tests/slicer/referenceslicer.h"
#include "tests/slicer/svglayers.h"
#include "tests/support/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Cross-section area at plane height z: the plane in single precision for the edge points, as
// the cut takes it; a corner is above when its z > z. Each segment runs with the outward normal
// on its right, so a closed section sums to its area (holes negative).
double sectionArea(const QVector<STLReader::Facet>& facets, double z)
{
    const double zf = float(z);
    double twice = 0;
    for (const STLReader::Facet& f : facets) {
        const STLReader::Vertex v[3] = {f.a(), f.b(), f.c()};
        QPointF pts[2];
        int found = 0;
        for (int e = 0; e < 3 && found < 2; ++e) {
            const STLReader::Vertex& u = v[e];
            const STLReader::Vertex& w = v[(e + 1) % 3];
            if ((double(u.z) > z) == (double(w.z) > z))
                continue;
            const double t = (zf - double(u.z)) / (double(w.z) - double(u.z));
            pts[found++] = QPointF(u.x + (double(w.x) - u.x) * t, u.y + (double(w.y) - u.y) * t);
        }
        if (found < 2)
            continue;
        const double ax = double(v[1].x) - v[0].x, ay = double(v[1].y) - v[0].y,
                     az = double(v[1].z) - v[0].z;
        const double bx = double(v[2].x) - v[0].x, by = double(v[2].y) - v[0].y,
                     bz = double(v[2].z) - v[0].z;
        const double nx = ay * bz - az * by, ny = az * bx - ax * bz;
        QPointF p = pts[0], q = pts[1];
        const double dx = q.x() - p.x(), dy = q.y() - p.y();
        if (nx * dy - ny * dx < 0) // normal on the left: turn round
            std::swap(p, q);
        twice += p.x() * q.y() - p.y() * q.x();
    }
    return twice / 2;
}

struct Painted
{
    double area = 0;      // white minus black
    double perimeter = 0; // of every polygon
};

Painted paintedArea(const QByteArray& group)
{
    Painted out;
    for (const SvgLayers::Polygon& p : SvgLayers::polygons(group)) {
        double twice = 0;
        for (int i = 0; i < p.points.size(); ++i) {
            const QPointF a = p.points[i], b = p.points[(i + 1) % p.points.size()];
            twice += a.x() * b.y() - a.y() * b.x();
            out.perimeter += std::hypot(b.x() - a.x(), b.y() - a.y());
        }
        out.area += (p.fill == "black" ? -1 : 1) * std::fabs(twice) / 2;
    }
    return out;
}

} // namespace

class TstSliceArea : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void areaMatchesSection_data();
    void areaMatchesSection();

private:
    QTemporaryDir m_tmp;
};

void TstSliceArea::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(m_tmp.isValid());
}

void TstSliceArea::areaMatchesSection_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("cube20") << "cube20.stl";
    QTest::newRow("gear") << "gear.stl";
    QTest::newRow("benchy") << "benchy.stl";
    QTest::newRow("benchy5") << "benchy5.stl";
}

void TstSliceArea::areaMatchesSection()
{
    QFETCH(QString, model);
    if (!TestSupport::haveModel(model))
        QSKIP("model not in the shared models folder");
    const QString path = TestSupport::modelPath(model);
    const ModelRun::Output run = ModelRun::slice(
        path, 150, false, m_tmp.path() + QLatin1Char('/') + QTest::currentDataTag() + '/');
    QVERIFY2(run.ok, qPrintable(run.error));
    STLReader reader(path);
    const QVector<STLReader::Facet> facets = reader.getFacets();
    const std::vector<double> heights =
        ReferenceSlicer::heights(reader.getZMin(), reader.getZMax(), 0.15);
    const QVector<QByteArray> groups = SvgLayers::groups(run.main);
    QCOMPARE(groups.size(), int(heights.size()));
    QStringList failures;
    for (int k = 0; k < groups.size(); ++k) {
        const Painted painted = paintedArea(groups[k]);
        const double exact = sectionArea(facets, heights[k]);
        const double allowed = painted.perimeter * 1e-6 + 1e-9;
        if (std::fabs(painted.area - exact) > allowed)
            failures << QStringLiteral("layer %1: painted %2, section %3 mm²")
                            .arg(k + 1)
                            .arg(painted.area, 0, 'f', 6)
                            .arg(exact, 0, 'f', 6);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TstSliceArea)
#include "tst_slicearea.moc"
