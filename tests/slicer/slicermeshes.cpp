#include "tests/slicer/slicermeshes.h"

#include "tests/support/meshbuilder.h"

#include <QHash>
#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <limits>

namespace SlicerMeshes {

static Facet tri(const Vertex& a, const Vertex& b, const Vertex& c)
{
    const QVector3D n =
        QVector3D::crossProduct(toVector3D(b) - toVector3D(a), toVector3D(c) - toVector3D(a))
            .normalized();
    return Facet(toVertex(n), a, b, c);
}

// Normals already stored in the facets are ignored; corners and facet order stay.
QVector<Facet> withNormals(const QVector<Facet>& facets)
{
    QVector<Facet> out;
    out.reserve(facets.size());
    for (const Facet& f : facets)
        out.append(tri(f.a(), f.b(), f.c()));
    return out;
}

SvgText::Footprint footprint(const QVector<Facet>& facets)
{
    // The limits start reversed so that the first corner replaces all four. With no facets they
    // stay reversed and the result is no real rectangle.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const Facet& f : facets) {
        for (const Vertex& v : {f.a(), f.b(), f.c()}) {
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
    }
    return SvgText::Footprint{x0, y0, std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

float zMax(const QVector<Facet>& facets)
{
    // Starts at the lowest float, which is also the answer for an empty mesh; starting at 0 would
    // be wrong for a mesh below z = 0.
    float z = -std::numeric_limits<float>::max();
    for (const Facet& f : facets)
        z = std::max({z, f.a().z, f.b().z, f.c().z});
    return z;
}

QVector<Facet> box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return withNormals(MeshBuilder::box(x0, y0, z0, x1, y1, z1));
}

// Quad a-b-c-d (counter-clockwise seen from outside) as two facets.
static void quad(QVector<Facet>& out, Vertex a, Vertex b, Vertex c, Vertex d)
{
    // The split runs along the diagonal a-c; both halves keep the turning sense of the quad and so
    // face the same way.
    out.append(tri(a, b, c));
    out.append(tri(a, c, d));
}

// A prism wall between two closed rings of points (bottom at z0, top at z1), outward for a
// counter-clockwise ring.
static void wall(QVector<Facet>& out, const QVector<QPointF>& ring, float z0, float z1)
{
    for (int i = 0; i < ring.size(); ++i) {
        // The modulo joins the last point back to the first, which closes the wall.
        const QPointF p = ring[i], q = ring[(i + 1) % ring.size()];
        quad(out, Vertex(p.x(), p.y(), z0), Vertex(q.x(), q.y(), z0), Vertex(q.x(), q.y(), z1),
             Vertex(p.x(), p.y(), z1));
    }
}

// The flat annulus between an outer and an inner ring with the same number of points.
static void annulus(QVector<Facet>& out, const QVector<QPointF>& outer,
                    const QVector<QPointF>& inner, float z, bool up)
{
    for (int i = 0; i < outer.size(); ++i) {
        const int j = (i + 1) % outer.size();
        const Vertex o0(outer[i].x(), outer[i].y(), z), o1(outer[j].x(), outer[j].y(), z);
        const Vertex i0(inner[i].x(), inner[i].y(), z), i1(inner[j].x(), inner[j].y(), z);
        // Going along the outer ring first turns counter-clockwise seen from above, so the normal
        // points up; going inward first turns it down.
        if (up)
            quad(out, o0, o1, i1, i0);
        else
            quad(out, o0, i0, i1, o1);
    }
}

// Both rings come in counter-clockwise and with equal point counts. Only the inner wall uses the
// reversed copy, because annulus() pairs points by index.
static QVector<Facet> tube(const QVector<QPointF>& outer, const QVector<QPointF>& inner, float z0,
                           float z1)
{
    QVector<Facet> out;
    wall(out, outer, z0, z1);
    QVector<QPointF> reversed(inner.rbegin(), inner.rend());
    wall(out, reversed, z0, z1); // clockwise: faces the hole
    annulus(out, outer, inner, z1, true);
    annulus(out, outer, inner, z0, false);
    return out;
}

QVector<Facet> squareTube(float outer, float inner, float z0, float z1)
{
    const float a = outer / 2, b = inner / 2;
    const QVector<QPointF> o{{-a, -a}, {a, -a}, {a, a}, {-a, a}};
    const QVector<QPointF> i{{-b, -b}, {b, -b}, {b, b}, {-b, b}};
    return tube(o, i, z0, z1);
}

QVector<Facet> roundTube(float r0, float r1, int sides, float z0, float z1)
{
    QVector<QPointF> o, i;
    for (int k = 0; k < sides; ++k) {
        // Both rings use the same angles, so point k of one lies straight outward from point k of
        // the other, as annulus() needs.
        const double t = 2 * M_PI * k / sides;
        o.append(QPointF(float(r1 * std::cos(t)), float(r1 * std::sin(t))));
        i.append(QPointF(float(r0 * std::cos(t)), float(r0 * std::sin(t))));
    }
    return tube(o, i, z0, z1);
}

// The facets number 2 * slices * (stacks - 1): 8 slices and 4 stacks give 48.
QVector<Facet> sphere(float r, int slices, int stacks)
{
    auto at = [&](int i, int j) {
        if (j == 0)
            return Vertex(0, 0, 0);
        if (j == stacks)
            return Vertex(0, 0, 2 * r);
        // i % slices makes the last slice reuse the first one's corners exactly; the sine of a
        // full turn is not exactly 0 in floating point and would leave a hairline gap.
        const double phi = M_PI * j / stacks, theta = 2 * M_PI * (i % slices) / slices;
        return Vertex(float(r * std::sin(phi) * std::cos(theta)),
                      float(r * std::sin(phi) * std::sin(theta)), float(r - r * std::cos(phi)));
    };
    QVector<Facet> out;
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            const Vertex a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // On the bottom stack a and b are both the pole, so this facet would have no area; on
            // the top stack the same goes for c and d in the facet below.
            if (j > 0)
                out.append(tri(a, b, c));
            if (j < stacks - 1)
                out.append(tri(a, c, d));
        }
    }
    return out;
}

// The last two facets form the base; their corners turn the other way, so their normals point
// down. The apex must lie above the base.
QVector<Facet> pyramid(float side, float z0, float z1)
{
    const float a = side / 2;
    const Vertex p0(-a, -a, z0), p1(a, -a, z0), p2(a, a, z0), p3(-a, a, z0), apex(0, 0, z1);
    return {tri(p0, p1, apex), tri(p1, p2, apex), tri(p2, p3, apex),
            tri(p3, p0, apex), tri(p0, p2, p1),   tri(p0, p3, p2)};
}

// Swapping u and v gives the same floats, so two facets sharing an edge get the same midpoint and
// no crack opens.
static Vertex mid(const Vertex& u, const Vertex& v)
{
    return Vertex((u.x + v.x) / 2, (u.y + v.y) / 2, (u.z + v.z) / 2);
}

QVector<Facet> subdivided(const QVector<Facet>& facets, int levels)
{
    QVector<Facet> cur = facets;
    // Each level multiplies the count by four: a 12-facet box has 192 after two. Level 0 returns
    // the mesh unchanged.
    for (int l = 0; l < levels; ++l) {
        QVector<Facet> next;
        next.reserve(cur.size() * 4);
        for (const Facet& f : cur) {
            const Vertex a = f.a(), b = f.b(), c = f.c();
            const Vertex ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            next << tri(a, ab, ca) << tri(ab, b, bc) << tri(ca, bc, c) << tri(ab, bc, ca);
        }
        cur = next;
    }
    return cur;
}

QVector<Facet> jittered(const QVector<Facet>& facets, float amount, std::mt19937& rng)
{
    std::uniform_real_distribution<float> d(-amount, amount);
    QHash<QString, Vertex> moved;
    auto move = [&](const Vertex& v) {
        // %a writes a float exactly, in hexadecimal, so corners that differ only in the last bit
        // keep separate entries, where rounded decimals could merge them.
        const QString key = QString::asprintf("%a %a %a", v.x, v.y, v.z);
        auto it = moved.find(key);
        if (it == moved.end())
            it = moved.insert(key, Vertex(v.x + d(rng), v.y + d(rng), v.z + d(rng)));
        return it.value();
    };
    QVector<Facet> out;
    for (const Facet& f : facets) {
        Vertex v[3] = {move(f.a()), move(f.b()), move(f.c())};
        // Starting at another corner, such as v1, v2, v0 for r = 1, keeps the turning sense and
        // thus the side the normal faces.
        const int r = int(rng() % 3);
        out.append(tri(v[r], v[(r + 1) % 3], v[(r + 2) % 3]));
    }
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

// The lists are only joined; touching or overlapping solids are not merged.
QVector<Facet> concat(const QVector<Facet>& a, const QVector<Facet>& b)
{
    QVector<Facet> out = a;
    out += b;
    return out;
}

} // namespace SlicerMeshes
