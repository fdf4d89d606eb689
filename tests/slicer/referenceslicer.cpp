#include "tests/slicer/referenceslicer.h"

#include "slicer/slicer.h"

#include <QPolygonF>
#include <QTextStream>

#include <polyclipping/clipper.hpp>

#include <cmath>

namespace ReferenceSlicer {

using Segment = Slicer::Segment;
using Vertex = STLReader::Vertex;

// Cuts toward zero at the ninth decimal, so 0.1234567896 becomes 0.123456789 and its negative
// becomes -0.123456789.
static double truncValue(double value)
{
    return std::trunc(value * 1e9) / 1e9;
}

// Interpolates along u-v: from (0, 0, 0) to (10, 0, 4), height 1 gives t = 0.25 and x = 2.5. The
// two z values must differ; cut() passes edges with one end above the plane and the other not.
static QPointF I(Vertex u, Vertex v, double z)
{
    // The height is rounded to float here, while cut() compares the corners with the double;
    // leaving out the rounding could change the last digits.
    const float zf = float(z);
    const double t = (double(zf) - double(u.z)) / (double(v.z) - double(u.z));
    const double x = (double(v.x) - double(u.x)) * t + double(u.x);
    const double y = (double(v.y) - double(u.y)) * t + double(u.y);
    return QPointF(truncValue(x), truncValue(y));
}

// Neighbouring facets may compute a shared edge's crossing from opposite ends, and truncation can
// then leave the results 1e-9 apart. The tolerance still joins them.
static bool same(const QPointF& a, const QPointF& b)
{
    return std::fabs(a.x() - b.x()) < 2e-9 && std::fabs(a.y() - b.y()) < 2e-9;
}

// From 0 to 1 in steps of 0.25 the result is 0.25, 0.5, 0.75, 1: zMin is left out, zMax is kept if
// the sum lands on it. The increment must be above zero or the loop would not end.
std::vector<double> heights(double zMin, double zMax, double increment)
{
    std::vector<double> out;
    double z = zMin + increment;
    while (z <= zMax) {
        out.push_back(z);
        z = z + increment;
    }
    return out;
}

QVector<Segment> cut(const QVector<STLReader::Facet>& facets, double z)
{
    QVector<Segment> segments;
    for (const STLReader::Facet& f : facets) {
        const Vertex a = f.a(), b = f.b(), c = f.c();
        const bool A = a.z > z, B = b.z > z, C = c.z > z;
        const QPointF n(f.n().x, f.n().y);
        if (A && B && C)
            continue;
        if (A && B && !C) {
            if (c.z < z)
                segments.append(Segment(I(a, c, z), I(c, b, z), n));
            continue; // c exactly on the plane: nothing
        }
        if (A && !B && C)
            segments.append(Segment(I(a, b, z), I(b, c, z), n));
        else if (A && !B && !C)
            segments.append(Segment(I(a, b, z), I(a, c, z), n));
        else if (!A && B && C)
            segments.append(Segment(I(a, b, z), I(a, c, z), n));
        else if (!A && B && !C)
            segments.append(Segment(I(a, b, z), I(b, c, z), n));
        else if (!A && !B && C)
            segments.append(Segment(I(a, c, z), I(c, b, z), n));
    }
    return segments;
}

void chain(QVector<Segment>& s)
{
    if (s.size() < 2)
        return;
    QPointF start = s[0].P();
    for (int i = 0; i <= s.size() - 2; ++i) {
        for (int j = i + 1; j < s.size(); ++j) {
            bool passed = false;
            if (same(s[i].Q(), s[j].P())) {
                s.swapItemsAt(i + 1, j);
                passed = true;
            }
            if (same(s[i].Q(), s[j].Q())) {
                s[j].invertPoints();
                s.swapItemsAt(i + 1, j);
                passed = true;
            }
            if (same(s[i].Q(), start)) {
                s[j].invertPoints();
                start = s[j].P();
                passed = true;
            }
            if (passed)
                break;
        }
    }
}

// Points get six fixed decimals, while the streamed heights and footprint get six significant
// digits: 123.4567891 is 123.456789 here and 123.457 there.
static void writePoints(QTextStream& out, const QVector<QPointF>& points)
{
    for (const QPointF& p : points)
        out << QString::number(p.x(), 'f', 6) << "," << QString::number(p.y(), 'f', 6) << " ";
}

Texts layer(const QVector<STLReader::Facet>& facets, double z, int layerNumber, const Footprint& fp,
            bool hollow)
{
    Texts texts;
    QTextStream m(&texts.main), p(&texts.preview);
    for (QTextStream* s : {&m, &p}) {
        *s << "<g id=\"" << layerNumber << "\" plane=\"" << z << "\">\n";
        *s << "<rect x=\"" << fp.xMin << "\" y=\"" << fp.yMin << "\" width=\"" << fp.length
           << "\" height=\"" << fp.width << "\" style=\"fill:black\" />\n";
    }

    QVector<Segment> s = cut(facets, z);
    // A zero-length segment opening a contour would have its Q on the start point and close it at
    // once.
    for (int i = 0; i < s.size();) {
        if (same(s[i].P(), s[i].Q()))
            s.remove(i);
        else
            ++i;
    }
    chain(s);

    if (!s.isEmpty()) {
        QList<QPolygonF> contours;
        QList<QPointF> normals;
        QList<bool> holes;
        QPointF start = s[0].P();
        QPolygonF current;
        current << start;
        normals << s[0].N();
        // A contour holds its start and each later Q except the one that returns to the start, so
        // a square of four segments gives four points. The last segment is not visited, as its Q
        // would close the last contour.
        for (int i = 0; i <= s.size() - 2; ++i) {
            if (!same(s[i].Q(), start)) {
                current << s[i].Q();
            } else {
                contours << current;
                start = s[i + 1].P();
                current = QPolygonF();
                current << start;
                normals << s[i + 1].N();
            }
        }
        contours << current;

        for (int k = 0; k < contours.size(); ++k) {
            const QPolygonF& c = contours[k];
            if (c.size() < 2) {
                // Keeps holes index for index with contours.
                holes << false;
                continue;
            }
            // Steps 2e-5 along the facet normal from the middle of the contour's first edge.
            // Normals point out of the material, so landing inside the contour means a hole: with
            // an edge at x = 0, a normal of (1, 0) and the contour reaching to x = 10, the test
            // point lies at x = 0.00002, inside.
            const float x = (c[0].x() + c[1].x()) * 0.5 + normals[k].x() * 2e-5;
            const float y = (c[0].y() + c[1].y()) * 0.5 + normals[k].y() * 2e-5;
            holes << c.containsPoint(QPointF(x, y), Qt::OddEvenFill);
        }

        int i = 0;
        // SVG paints later shapes over earlier ones, so a contour whose bounding box lies strictly
        // inside that of a later one moves to the end and index i is tried again. Strict enclosure
        // cannot be circular, so the loop ends. normals is not moved along and no longer matches
        // the contours from here on.
        while (i < contours.size()) {
            const QRectF A = contours[i].boundingRect();
            bool enclosed = false;
            for (int e = i + 1; e < contours.size(); ++e) {
                const QRectF B = contours[e].boundingRect();
                if (B.y() < A.y() && B.x() < A.x() && B.y() + B.height() > A.y() + A.height() &&
                    B.x() + B.width() > A.x() + A.width())
                    enclosed = true;
            }
            if (enclosed) {
                contours.append(contours.takeAt(i));
                holes.append(holes.takeAt(i));
                continue;
            }
            const bool hole = holes[i];
            m << "<polygon points=\"";
            writePoints(m, contours[i]);
            m << "\" style=\"fill:" << (hole ? "black" : "white")
              << ";\" transform=\"scale(-1, 1)\" />\n";
            p << "<polygon points=\"";
            writePoints(p, contours[i]);
            p << "\" style=\"fill:" << (hole ? "black" : "red")
              << ";\" transform=\"scale(-1, 1)\" />\n";
            if (hollow && !hole) {
                // Clipper works on whole numbers, so 12.7 becomes 12 before the outline is shrunk
                // by 4 units. A contour too small for that yields no paths and stays solid.
                ClipperLib::Path path;
                for (const QPointF& pt : contours[i])
                    path << ClipperLib::IntPoint(ClipperLib::cInt(pt.x()),
                                                 ClipperLib::cInt(pt.y()));
                ClipperLib::ClipperOffset offset(2.0, 0.25);
                offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
                ClipperLib::Paths solution;
                offset.Execute(solution, -4.0);
                for (const ClipperLib::Path& sp : solution) {
                    QVector<QPointF> pts;
                    for (const ClipperLib::IntPoint& ip : sp)
                        pts << QPointF(double(ip.X), double(ip.Y));
                    for (QTextStream* st : {&m, &p}) {
                        *st << "<polygon points=\"";
                        writePoints(*st, pts);
                        *st << "\" style=\"stroke-width:0.5; fill:black\" transform=\"scale(-1, "
                               "1)\"  />";
                    }
                }
            }
            ++i;
        }
    }
    m << "</g>\n";
    p << "</g>\n";
    return texts;
}

// Leaves the svg element open for tail() to close. The viewBox is as large as width and height, so
// it shifts the drawing without scaling it.
QString header(const Footprint& fp)
{
    QString text;
    QTextStream s(&text);
    s << "<svg version=\"1.1\""
      << "\n";
    s << "\t"
      << "height=\"" << fp.width << "\""
      << "\t"
      << "width=\"" << fp.length << "\"\n";
    s << "\t"
      << "viewBox=\"" << fp.xMin << " " << fp.yMin << " " << fp.length << " " << fp.width << "\"\n";
    s << "\t"
      << "xmlns:ev=\"http://www.w3.org/2001/xml-events\""
      << "\n";
    s << "\t"
      << "xmlns:xlink=\"http://www.w3.org/1999/xlink\""
      << "\n";
    s << "\t"
      << "xmlns=\"http://www.w3.org/2000/svg\""
      << "\n";
    s << ">"
      << "\n";
    return text;
}

QString tail(const Footprint& fp, bool preview)
{
    QString text;
    QTextStream s(&text);
    s << "<g id=\"base\">"
      << "\n";
    s << "<rect x=\"" << fp.xMin << "\" y=\"" << fp.yMin << "\" width=\"" << fp.length
      << "\" height=\"" << fp.width << "\" style=\"fill: " << (preview ? "red" : "white")
      << ";\" />"
      << "\n";
    s << "</g>"
      << "\n";
    s << "</svg>"
      << "\n";
    return text;
}

// Layer numbers start at 1, and a height that cuts nothing still gets its group with the black
// rectangle.
Texts files(const QVector<STLReader::Facet>& facets, const Footprint& fp, double zMin, double zMax,
            double increment, bool hollow)
{
    Texts out;
    out.main = header(fp);
    out.preview = header(fp);
    int counter = 0;
    for (double z : heights(zMin, zMax, increment)) {
        const Texts l = layer(facets, z, counter + 1, fp, hollow);
        out.main += l.main;
        out.preview += l.preview;
        ++counter;
    }
    out.main += tail(fp, false);
    out.preview += tail(fp, true);
    return out;
}

} // namespace ReferenceSlicer
