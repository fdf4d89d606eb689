#include "slicer/slicegeometry.h"

#include "slicer/endpointindex.h"

#include <QRectF>

#include <algorithm>

namespace SliceGeometry {

static inline QPointF cut(const STLReader::Vertex& u, const STLReader::Vertex& v, float zf)
{
    return Slicer::intersectingPoint(u, v, zf);
}

void cutFacet(const Facet& facet, double z, std::vector<Segment>& out)
{
    const STLReader::Vertex a = facet.a(), b = facet.b(), c = facet.c();
    const bool aAbove = double(a.z) > z;
    const bool bAbove = double(b.z) > z;
    const bool cAbove = double(c.z) > z;
    const float zf = float(z);
    QPointF p, q;
    if (aAbove && bAbove) {
        // All above, or c exactly on the plane: nothing.
        if (cAbove || !(double(c.z) < z))
            return;
        p = cut(a, c, zf);
        q = cut(c, b, zf);
    } else if (aAbove) {
        p = cut(a, b, zf);
        q = cAbove ? cut(b, c, zf) : cut(a, c, zf);
    } else if (bAbove) {
        p = cut(a, b, zf);
        q = cAbove ? cut(a, c, zf) : cut(b, c, zf);
    } else if (cAbove) {
        p = cut(a, c, zf);
        q = cut(c, b, zf);
    } else {
        return;
    }
    const STLReader::Vertex n = facet.n();
    out.emplace_back(p, q, QPointF(n.x, n.y));
}

void cutFacets(const QVector<Facet>& facets, double z, std::vector<Segment>& out)
{
    for (const Facet& f : facets)
        cutFacet(f, z, out);
}

void cutFacets(const QVector<Facet>& facets, const std::vector<int>& positions, double z,
               std::vector<Segment>& out)
{
    const Facet* data = facets.constData();
    for (int i : positions)
        cutFacet(data[i], z, out);
}

void removeZeroLength(std::vector<Segment>& segments)
{
    segments.erase(std::remove_if(segments.begin(), segments.end(),
                                  [](const Segment& s) { return coincide(s.P(), s.Q()); }),
                   segments.end());
}

// For each position i the literal pass scans j = i + 1, i + 2, ... and stops at the first j
// where one of three tests succeeds: (1) Q_i ~ P_j: exchange i + 1 and j; (2) Q_i ~ Q of the
// entry now at j: invert it and exchange i + 1 and j; (3) Q_i ~ start: invert the entry at j
// and take its new P as start. Test 3 does not depend on j, so a closed chain stops at
// j = i + 1; otherwise nothing changes before the first j with an end point near Q_i, which
// the index finds directly. The tests at that j are then made exactly as in the scan.
void chainSegments(std::vector<Segment>& segments, EndpointIndex& index)
{
    const int n = int(segments.size());
    if (n < 2)
        return;
    index.build(segments);
    std::vector<Segment> byId(segments);
    std::vector<int> order(n), position(n);
    for (int k = 0; k < n; ++k)
        order[k] = position[k] = k;
    auto exchange = [&](int u, int v) {
        std::swap(order[u], order[v]);
        position[order[u]] = u;
        position[order[v]] = v;
    };

    QPointF start = byId[0].P();
    for (int i = 0; i < n - 1; ++i) {
        const QPointF q = byId[order[i]].Q();
        if (coincide(q, start)) {
            Segment& next = byId[order[i + 1]];
            if (coincide(q, next.Q()))
                next.invertPoints();
            next.invertPoints();
            start = next.P();
            continue;
        }
        const int id = index.firstCandidate(q, position, i);
        if (id < 0)
            continue;
        const int j = position[id];
        if (coincide(q, byId[order[j]].P()))
            exchange(i + 1, j);
        Segment& atJ = byId[order[j]];
        if (coincide(q, atJ.Q())) {
            atJ.invertPoints();
            exchange(i + 1, j);
        }
    }
    for (int k = 0; k < n; ++k)
        segments[k] = byId[order[k]];
}

void assembleContours(const std::vector<Segment>& segments, Contours& out)
{
    out.clear();
    if (segments.empty())
        return;
    QPointF start = segments[0].P();
    QPolygonF contour;
    contour.append(start);
    out.normals.append(segments[0].N());
    const int n = int(segments.size());
    for (int i = 0; i < n - 1; ++i) {
        const QPointF q = segments[i].Q();
        if (!coincide(q, start)) {
            contour.append(q);
            continue;
        }
        out.points.append(contour);
        start = segments[i + 1].P();
        contour = QPolygonF();
        contour.append(start);
        out.normals.append(segments[i + 1].N());
    }
    out.points.append(contour);
}

QVector<bool> classifyContours(const Contours& contours)
{
    QVector<bool> holes(contours.points.size(), false);
    for (int k = 0; k < contours.points.size(); ++k) {
        const QPolygonF& c = contours.points[k];
        if (c.size() < 2)
            continue;
        const QPointF n = contours.normals[k];
        const float x = float((c[0].x() + c[1].x()) * 0.5 + n.x() * 2e-5);
        const float y = float((c[0].y() + c[1].y()) * 0.5 + n.y() * 2e-5);
        holes[k] = c.containsPoint(QPointF(x, y), Qt::OddEvenFill);
    }
    return holes;
}

static bool strictlyEncloses(const QRectF& b, const QRectF& a)
{
    return b.y() < a.y() && b.x() < a.x() && b.y() + b.height() > a.y() + a.height() &&
           b.x() + b.width() > a.x() + a.width();
}

// The literal procedure: with i = 0, while contours remain, the contour at i is moved to the end
// when a later one encloses it, else written. Bounding rectangles are computed once per contour
// (they do not change when a contour moves): O(c²) per written contour in the worst case, for
// the few contours of a layer.
QVector<int> writingOrder(const QVector<QPolygonF>& contours)
{
    const int count = contours.size();
    QVector<QRectF> rects(count);
    for (int k = 0; k < count; ++k)
        rects[k] = contours[k].boundingRect();
    std::vector<int> queue(count);
    for (int k = 0; k < count; ++k)
        queue[k] = k;
    QVector<int> written;
    written.reserve(count);
    int i = 0;
    while (i < count) {
        const QRectF& a = rects[queue[i]];
        bool enclosed = false;
        for (int e = i + 1; e < count && !enclosed; ++e)
            enclosed = strictlyEncloses(rects[queue[e]], a);
        if (enclosed) {
            std::rotate(queue.begin() + i, queue.begin() + i + 1, queue.end());
            continue;
        }
        written.append(queue[i]);
        ++i;
    }
    return written;
}

} // namespace SliceGeometry
