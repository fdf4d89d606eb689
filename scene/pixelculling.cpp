#include "scene/pixelculling.h"

#include <algorithm>
#include <cmath>

namespace PixelCulling {

const float MARGIN = 1.0f / 32.0f;

namespace {

// Clip w below which a corner counts as near the eye's plane (mm in front of it): such a
// triangle is clipped, and its projection says nothing certain.
constexpr float NEAREST_W = 1e-3f;
// Pixels from the viewport's centre beyond which a corner's position is not trusted: there a
// float's own step nears MARGIN, and twice the area of a facet could come out with the wrong
// sign. A facet with such a corner is kept (the renderer clips it).
constexpr float GUARD = 8192.0f;

struct Projection
{
    float row[3][4]; // the rows of x, y and w of the matrix
    float halfWidth;
    float halfHeight;
    int width;
    int height;
};

Projection projectionOf(const QMatrix4x4& mvp, const QSize& viewport)
{
    Projection p;
    const float* m = mvp.constData(); // column-major
    const int rows[3] = {0, 1, 3};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.row[r][c] = m[c * 4 + rows[r]];
    p.width = viewport.width();
    p.height = viewport.height();
    p.halfWidth = 0.5f * float(p.width);
    p.halfHeight = 0.5f * float(p.height);
    return p;
}

// A corner in window coordinates (pixels, origin at the lower left as GL has it); false when it
// is near or behind the eye's plane, beyond GUARD, or not a number. No branch: the facets' answers
// follow no pattern a branch predictor could learn.
inline bool toWindow(const Projection& p, const STLReader::Vertex& v, float& x, float& y)
{
    const auto dot = [&v](const float* r) { return r[0] * v.x + r[1] * v.y + r[2] * v.z + r[3]; };
    const float w = dot(p.row[2]);
    const float inverse = 1.0f / w;
    x = (dot(p.row[0]) * inverse + 1.0f) * p.halfWidth;
    y = (dot(p.row[1]) * inverse + 1.0f) * p.halfHeight;
    return (int(w >= NEAREST_W) & int(std::fabs(x - p.halfWidth) <= GUARD) &
            int(std::fabs(y - p.halfHeight) <= GUARD)) != 0;
}

// The least integer >= v and the greatest <= v, for v well inside int's range (std::ceil and
// std::floor are calls into the C library on the baseline x86-64 instruction set).
inline int ceilOf(float v)
{
    const int t = int(v); // towards zero
    return t + int(float(t) < v);
}

inline int floorOf(float v)
{
    const int t = int(v);
    return t - int(float(t) > v);
}

// Whether some pixel centre i + 0.5 (0 <= i < count) lies in [low, high] widened by MARGIN.
// Both ends are clamped to [-1, count] first (beyond, the answer is the same; finite values).
inline bool holdsCentre(float low, float high, int count)
{
    const float from = std::max(low - MARGIN - 0.5f, -1.0f);
    const float to = std::min(high + MARGIN - 0.5f, float(count));
    return std::max(ceilOf(from), 0) <= std::min(floorOf(to), count - 1);
}

bool mayDrawProjected(const STLReader::Facet& f, const Projection& p, bool backFacesCulled)
{
    float x[3], y[3];
    // All three corners, without a branch between them.
    const bool projected =
        (int(toWindow(p, f.a(), x[0], y[0])) & int(toWindow(p, f.b(), x[1], y[1])) &
         int(toWindow(p, f.c(), x[2], y[2]))) != 0;
    if (!projected)
        return true;
    const bool covers =
        (int(holdsCentre(std::min({x[0], x[1], x[2]}), std::max({x[0], x[1], x[2]}), p.width)) &
         int(holdsCentre(std::min({y[0], y[1], y[2]}), std::max({y[0], y[1], y[2]}), p.height))) !=
        0;
    // Twice the signed area, counter-clockwise positive; each coordinate moved by up to MARGIN
    // moves it by at most `doubt`.
    const float ex1 = x[1] - x[0], ey1 = y[1] - y[0], ex2 = x[2] - x[0], ey2 = y[2] - y[0];
    const float area2 = ex1 * ey2 - ex2 * ey1;
    const float doubt =
        2.0f * MARGIN * (std::fabs(ex1) + std::fabs(ey1) + std::fabs(ex2) + std::fabs(ey2)) +
        8.0f * MARGIN * MARGIN;
    const bool facesAway = backFacesCulled & (area2 < -2.0f * doubt);
    return covers & !facesAway;
}

} // namespace

bool mayDraw(const STLReader::Facet& facet, const QMatrix4x4& mvp, const QSize& viewport,
             bool backFacesCulled)
{
    return mayDrawProjected(facet, projectionOf(mvp, viewport), backFacesCulled);
}

QVector<STLReader::Facet> facetsThatDraw(const QVector<STLReader::Facet>& facets,
                                         const QMatrix4x4& mvp, const QSize& viewport,
                                         bool backFacesCulled)
{
    const Projection p = projectionOf(mvp, viewport);
    QVector<STLReader::Facet> kept;
    kept.reserve(facets.size() / 4);
    for (const STLReader::Facet& f : facets)
        if (mayDrawProjected(f, p, backFacesCulled))
            kept.append(f);
    kept.squeeze();
    return kept;
}

} // namespace PixelCulling
