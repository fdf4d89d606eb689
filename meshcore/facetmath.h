#pragma once
// The arithmetic on facets shared by the reader's loops and the Facet members: the vector
// operations of QVector3D (crossProduct, dotProduct, lengthSquared, normalized) written out so
// that they inline, with the same float operations in the same order, so that the results are
// bit for bit those of QVector3D; and the bounds of corners (x min, x max, y min, y max, z min,
// z max, as six floats).

#include "meshcore/meshfacet.h"

#include <algorithm>
#include <cmath>

namespace FacetMath {

using Mesh::Facet;
using Mesh::Vertex;

// Zero within 1e-12, as Qt's qFuzzyIsNull(double) that QVector3D::normalized uses.
inline bool fuzzyIsNull(double d)
{
    return std::fabs(d) <= 0.000000000001;
}

inline Vertex sub(const Vertex& p, const Vertex& q)
{
    return Vertex(p.x - q.x, p.y - q.y, p.z - q.z);
}

inline Vertex cross(const Vertex& u, const Vertex& v)
{
    return Vertex(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

inline float dot(const Vertex& u, const Vertex& v)
{
    return u.x * v.x + u.y * v.y + u.z * v.z;
}

inline Vertex normalized(const Vertex& v)
{
    const double len =
        double(v.x) * double(v.x) + double(v.y) * double(v.y) + double(v.z) * double(v.z);
    if (fuzzyIsNull(len - 1.0f))
        return v;
    if (fuzzyIsNull(len))
        return Vertex();
    const double root = std::sqrt(len);
    return Vertex(float(double(v.x) / root), float(double(v.y) / root), float(double(v.z) / root));
}

// Unit normal of the winding a, b, c.
inline Vertex windingNormal(const Vertex& a, const Vertex& b, const Vertex& c)
{
    return normalized(cross(sub(b, a), sub(c, a)));
}

// mm²
inline float facetArea(const Facet& f)
{
    const Vertex a = f.a();
    const Vertex n = cross(sub(f.b(), a), sub(f.c(), a));
    const float squared = dot(n, n);
    return 0.5f * static_cast<float>(std::sqrt(static_cast<double>(squared)));
}

// Signed volume of the tetrahedron of the facet and the origin, mm³.
inline float facetVolume(const Facet& f)
{
    return dot(f.a(), cross(f.b(), f.c())) / 6.0f;
}

inline bool cornersFinite(const STLStruct& s)
{
    for (int i = 3; i < 12; ++i)
        if (!std::isfinite(s.v[i]))
            return false;
    return true;
}

// Widens the bounds b by the three corners of s, as std::min / std::max over (bound, corner 1,
// corner 2, corner 3) do (ties keep the earlier).
inline void widen(float* b, const STLStruct& s)
{
    const float* v = s.v;
    for (int axis = 0; axis < 3; ++axis) {
        float lo = b[2 * axis], hi = b[2 * axis + 1];
        for (int k = 3 + axis; k < 12; k += 3) {
            lo = v[k] < lo ? v[k] : lo;
            hi = hi < v[k] ? v[k] : hi;
        }
        b[2 * axis] = lo;
        b[2 * axis + 1] = hi;
    }
}

// Joins the bounds c of later facets into b, with the rule of widen (ties keep the earlier):
// joining chunk by chunk in file order gives the bounds of one pass over all facets.
inline void join(float* b, const float* c)
{
    for (int axis = 0; axis < 3; ++axis) {
        b[2 * axis] = c[2 * axis] < b[2 * axis] ? c[2 * axis] : b[2 * axis];
        b[2 * axis + 1] = b[2 * axis + 1] < c[2 * axis + 1] ? c[2 * axis + 1] : b[2 * axis + 1];
    }
}

// Seeds b from the corners of s as the parsers do for their first facet (std::min / std::max:
// ties keep the earlier corner).
inline void seed(float* b, const STLStruct& s)
{
    b[0] = std::min({s.v[3], s.v[6], s.v[9]});
    b[1] = std::max({s.v[3], s.v[6], s.v[9]});
    b[2] = std::min({s.v[4], s.v[7], s.v[10]});
    b[3] = std::max({s.v[4], s.v[7], s.v[10]});
    b[4] = std::min({s.v[5], s.v[8], s.v[11]});
    b[5] = std::max({s.v[5], s.v[8], s.v[11]});
}

// The centre that normalizeAxes subtracts from every corner.
struct Centre
{
    float cx, cy, z0;
};

// Moves the bounds b as normalizeAxes does and returns what it subtracts from the corners.
inline Centre centreBounds(float* b)
{
    const Centre centre{(b[0] + b[1]) * 0.5f, (b[2] + b[3]) * 0.5f, b[4]};
    b[0] -= centre.cx;
    b[1] -= centre.cx;
    b[2] -= centre.cy;
    b[3] -= centre.cy;
    b[4] -= centre.z0;
    b[5] -= centre.z0;
    return centre;
}

} // namespace FacetMath
