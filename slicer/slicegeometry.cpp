#include "slicer/slicegeometry.h"

#include "slicer/endpointindex.h"

#include <QRectF>

#include <algorithm>
#include <deque>
#include <utility>

namespace SliceGeometry {

static inline QPointF cut(const Mesh::Vertex& u, const Mesh::Vertex& v, float zf)
{
    return intersectingPoint(u, v, zf);
}

void cutFacet(const Facet& facet, double z, std::vector<Segment>& out)
{
    const Mesh::Vertex a = facet.a(), b = facet.b(), c = facet.c();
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
    const Mesh::Vertex n = facet.n();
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
    cutFacets(facets, positions.data(), positions.data() + positions.size(), z, out);
}

void cutFacets(const QVector<Facet>& facets, const int* begin, const int* end, double z,
               std::vector<Segment>& out)
{
    const Facet* data = facets.constData();
    for (const int* i = begin; i != end; ++i)
        cutFacet(data[*i], z, out);
}

void removeZeroLength(std::vector<Segment>& segments)
{
    segments.erase(std::remove_if(segments.begin(), segments.end(),
                                  [](const Segment& s) { return coincide(s.P(), s.Q()); }),
                   segments.end());
}

// segments[k] becomes the segment at order[k], by following the permutation's cycles: O(n)
// moves and no second list of segments. `done` is the work space (n entries).
static void permuteInPlace(std::vector<Segment>& segments, const std::vector<int>& order,
                           std::vector<int>& done)
{
    const int n = int(segments.size());
    std::fill(done.begin(), done.begin() + n, 0);
    for (int start = 0; start < n; ++start) {
        if (done[start] || order[start] == start)
            continue;
        const Segment first = segments[start];
        int k = start;
        while (order[k] != start) {
            segments[k] = segments[order[k]];
            done[k] = 1;
            k = order[k];
        }
        segments[k] = first;
        done[k] = 1;
    }
}

// Positions after i that are looked at directly before the end-point index is asked.
static constexpr int CLOSE_WINDOW = 4;

// For each position i the quadratic chaining scans j = i + 1, i + 2, ... and stops at the first j
// where one of three tests succeeds: (1) Q_i ~ P_j: exchange i + 1 and j; (2) Q_i ~ Q of the
// entry now at j: invert it and exchange i + 1 and j; (3) Q_i ~ start: invert the entry at j
// and take its new P as start. Test 3 does not depend on j, so a closed chain stops at
// j = i + 1; otherwise nothing changes before the first j with an end point near Q_i, which
// the index finds directly (after a look at the next few positions). The tests at that j are
// then made exactly as in the scan.
void chainSegments(std::vector<Segment>& segments, EndpointIndex& index)
{
    const int n = int(segments.size());
    if (n < 2)
        return;
    // The segments stay where they are (their list position is their id) until the order is
    // known; then they are moved into it in place.
    EndpointIndex::ChainBuffers& buffers = index.chainBuffers();
    std::vector<Segment>& byId = segments;
    std::vector<int>& order = buffers.order;
    std::vector<int>& position = buffers.position;
    std::vector<char>& inverted = buffers.inverted; // since the index was built
    bool indexed = false;
    order.resize(size_t(n));
    position.resize(size_t(n));
    for (int k = 0; k < n; ++k)
        order[k] = position[k] = k;
    auto exchange = [&](int u, int v) {
        std::swap(order[u], order[v]);
        position[order[u]] = u;
        position[order[v]] = v;
    };
    auto invert = [&](int id) {
        byId[size_t(id)].invertPoints();
        if (indexed)
            inverted[size_t(id)] ^= 1;
    };

    QPointF start = byId[0].P();
    for (int i = 0; i < n - 1; ++i) {
        const int current = order[i];
        const QPointF q = byId[current].Q();
        if (coincide(q, start)) {
            const int next = order[i + 1];
            if (coincide(q, byId[next].Q()))
                invert(next);
            invert(next);
            start = byId[next].P();
            continue;
        }
        // The next few positions first (the neighbours of a facet often follow it in the
        // list), then the index for everything beyond them.
        int j = -1;
        const int window = std::min(n - 1, i + CLOSE_WINDOW);
        for (int p = i + 1; p <= window && j < 0; ++p) {
            const Segment& s = byId[order[p]];
            if (coincide(q, s.P()) || coincide(q, s.Q()))
                j = p;
        }
        if (j < 0 && window < n - 1) {
            if (!indexed) {
                index.build(byId); // end points do not change by inversion
                inverted.assign(size_t(n), 0);
                indexed = true;
            }
            // q is the current segment's Q: its end point 2 × id + 1 as built, or its P when
            // it has been turned round since.
            const int point = 2 * current + (inverted[size_t(current)] ? 0 : 1);
            const int id = index.firstCandidateOf(point, q, position, window);
            if (id >= 0)
                j = position[id];
        }
        if (j < 0)
            continue;
        if (coincide(q, byId[order[j]].P()))
            exchange(i + 1, j);
        const int atJ = order[j];
        if (coincide(q, byId[atJ].Q())) {
            invert(atJ);
            exchange(i + 1, j);
        }
    }
    permuteInPlace(segments, order, position);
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

// The test point is taken in float. GCC 12 at -O2 vectorises the two coordinates' sums and
// drops their conversion to float, keeping the doubles (wrong code: a point within float
// rounding of the contour then lands on the other side); the store through a volatile float
// keeps the rounding whatever the optimiser does.
static double roundedToFloat(double v)
{
    volatile float rounded = float(v);
    return rounded;
}

QVector<bool> classifyContours(const Contours& contours)
{
    QVector<bool> holes(contours.points.size(), false);
    for (int k = 0; k < contours.points.size(); ++k) {
        const QPolygonF& c = contours.points[k];
        if (c.size() < 2)
            continue;
        const QPointF n = contours.normals[k];
        const double x = roundedToFloat((c[0].x() + c[1].x()) * 0.5 + n.x() * 2e-5);
        const double y = roundedToFloat((c[0].y() + c[1].y()) * 0.5 + n.y() * 2e-5);
        holes[k] = c.containsPoint(QPointF(x, y), Qt::OddEvenFill);
    }
    return holes;
}

double filledArea(const QVector<QPolygonF>& contours, const QVector<bool>& holes)
{
    double area = 0;
    for (int k = 0; k < contours.size(); ++k) {
        const QPolygonF& c = contours[k];
        double twice = 0;
        for (int i = 0, n = c.size(); i < n; ++i) {
            const QPointF& a = c[i];
            const QPointF& b = c[(i + 1) % n];
            twice += a.x() * b.y() - a.y() * b.x();
        }
        area += (holes.value(k) ? -0.5 : 0.5) * std::fabs(twice);
    }
    return area;
}

static bool strictlyEncloses(const QRectF& b, const QRectF& a)
{
    return b.y() < a.y() && b.x() < a.x() && b.y() + b.height() > a.y() + a.height() &&
           b.x() + b.width() > a.x() + a.width();
}

static double rightOf(const QRectF& r)
{
    return r.x() + r.width();
}

// Every pair (b strictly encloses a), by a sweep over the rectangles in order of their left
// edge: a rectangle can only enclose later ones while its right edge lies beyond the sweep.
// O(c log c + c·k) for c contours of which at most k overlap any vertical line.
static std::vector<std::pair<int, int>> enclosurePairs(const QVector<QRectF>& rects)
{
    std::vector<int> byLeft;
    for (int k = 0; k < rects.size(); ++k) {
        const QRectF& r = rects[k];
        // A rectangle with a NaN coordinate neither encloses nor is enclosed.
        if (!std::isnan(r.x()) && !std::isnan(r.y()) && !std::isnan(r.width()) &&
            !std::isnan(r.height()))
            byLeft.push_back(k);
    }
    std::stable_sort(byLeft.begin(), byLeft.end(),
                     [&](int u, int v) { return rects[u].x() < rects[v].x(); });
    std::vector<std::pair<int, int>> pairs; // (encloser, enclosed)
    std::vector<int> active;
    for (size_t g = 0; g < byLeft.size();) {
        const double left = rects[byLeft[g]].x();
        size_t end = g;
        while (end < byLeft.size() && rects[byLeft[end]].x() == left)
            ++end;
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [&](int b) { return rightOf(rects[b]) <= left; }),
                     active.end());
        for (size_t k = g; k < end; ++k)
            for (int b : active)
                if (strictlyEncloses(rects[b], rects[byLeft[k]]))
                    pairs.emplace_back(b, byLeft[k]);
        active.insert(active.end(), byLeft.begin() + g, byLeft.begin() + end);
        g = end;
    }
    return pairs;
}

// The order of the plain procedure: with i = 0, while contours remain, the contour at i is
// moved to the end when a later one encloses it, else written. Instead of scanning the later
// contours each time, each contour counts its enclosers that stand behind it in the queue: a
// contour moved to the end has none behind it any more, and stands behind every contour it
// encloses that is still waiting. Same order, without the O(c²) scan per step.
QVector<int> writingOrder(const QVector<QPolygonF>& contours)
{
    const int count = contours.size();
    QVector<QRectF> rects(count);
    for (int k = 0; k < count; ++k)
        rects[k] = contours[k].boundingRect();
    std::vector<std::vector<int>> encloses(static_cast<size_t>(count));
    std::vector<int> enclosersBehind(size_t(count), 0);
    for (const auto& [b, a] : enclosurePairs(rects)) {
        encloses[b].push_back(a);
        if (b > a) // initially the queue is in contour order
            ++enclosersBehind[a];
    }
    std::deque<int> queue;
    for (int k = 0; k < count; ++k)
        queue.push_back(k);
    std::vector<bool> written(size_t(count), false);
    QVector<int> order;
    order.reserve(count);
    while (!queue.empty()) {
        const int x = queue.front();
        queue.pop_front();
        if (enclosersBehind[x] == 0) {
            written[x] = true;
            order.append(x);
            continue;
        }
        queue.push_back(x);
        enclosersBehind[x] = 0;
        for (int y : encloses[x])
            if (!written[y])
                ++enclosersBehind[y];
    }
    return order;
}

} // namespace SliceGeometry
