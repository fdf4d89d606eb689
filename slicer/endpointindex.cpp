#include "slicer/endpointindex.h"

#include "slicer/slicegeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

static constexpr double CELLS_PER_MM = 4096.0;
// mm; points farther out go to a plain list. Cell numbers within it fit 32 bits
// (5e5 × 4096 < 2^31), with room for the query's reach.
static constexpr double GRID_LIMIT = 5e5;
// A query covers q ± twice the tolerance so that the rounding of the cell computation cannot
// lose a point within the tolerance.
static constexpr double QUERY_REACH = 2 * SliceGeometry::POINT_TOLERANCE;

// A full 64-bit mix (murmur3's finaliser): cell numbers of a regular grid of parts have many
// trailing zero bits, which a plain multiply would leave in the low bits used as the slot.
static inline size_t hashCell(qint32 cx, qint32 cy)
{
    quint64 h = quint64(qint64(cx)) * 0x9E3779B97F4A7C15ULL + quint64(qint64(cy));
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return size_t(h);
}

// floor(v) for |v| < 2^62, as an integer, without a call into the maths library.
static inline qint64 floorToInt(double v)
{
    const qint64 t = qint64(v); // toward zero
    return t - (double(t) > v ? 1 : 0);
}

bool EndpointIndex::cellOf(double x, double y, qint32& cx, qint32& cy)
{
    if (!(std::fabs(x) < GRID_LIMIT && std::fabs(y) < GRID_LIMIT))
        return false;
    cx = qint32(floorToInt(x * CELLS_PER_MM));
    cy = qint32(floorToInt(y * CELLS_PER_MM));
    return true;
}

// More points than this in one bucket are not paired (each query scans them instead), so that
// a layer where thousands of end points meet in one place does not cost their square here.
static constexpr int PAIRING_LIMIT = 64;

void EndpointIndex::build(const std::vector<SliceGeometry::Segment>& segments)
{
    const size_t points = 2 * segments.size();
    // At least as many buckets as points: about one cell to a bucket.
    size_t buckets = 16;
    while (buckets < points)
        buckets <<= 1;
    m_mask = buckets - 1;
    m_offsets.assign(buckets + 1, 0);
    // The bucket of every point first (in m_partners, for the moment; -1: outside the grid or
    // not finite), counted, then the points placed in bucket order.
    m_partners.resize(points);
    m_outside.clear();
    const auto pointAt = [&segments](size_t k) {
        const SliceGeometry::Segment& s = segments[k >> 1];
        return (k & 1) ? s.Q() : s.P();
    };
    size_t inside = 0;
    for (size_t k = 0; k < points; ++k) {
        const QPointF p = pointAt(k);
        qint32 cx, cy;
        if (!cellOf(p.x(), p.y(), cx, cy)) {
            m_partners[k] = -1;
            if (std::isfinite(p.x()) && std::isfinite(p.y()))
                m_outside.push_back(Entry{p.x(), p.y(), int(k), -1});
            continue; // a point that is not finite coincides with nothing
        }
        const int bucket = int(hashCell(cx, cy) & m_mask);
        m_partners[k] = bucket;
        ++m_offsets[size_t(bucket) + 1];
        ++inside;
    }
    for (size_t b = 0; b < buckets; ++b)
        m_offsets[b + 1] += m_offsets[b];
    m_sorted.resize(inside);
    for (size_t k = 0; k < points; ++k) {
        const int bucket = m_partners[k];
        if (bucket < 0)
            continue;
        const QPointF p = pointAt(k);
        // m_offsets[b] runs on to the start of bucket b + 1 here, and is put back below.
        m_sorted[size_t(m_offsets[size_t(bucket)]++)] = Entry{p.x(), p.y(), int(k), bucket};
    }
    for (size_t b = buckets; b > 0; --b)
        m_offsets[b] = m_offsets[b - 1];
    m_offsets[0] = 0;
    findPartners();
}

// For each point of the grid: the one segment other than its own with an end point coinciding
// with it, NO_PARTNER when there is none, ASK_BUCKETS when there are several, when its query
// would cover more than its own cell (near a cell's edge), or when some point lies outside the
// grid (where it would be missed). Points that are not finite or outside the grid: ASK_BUCKETS.
void EndpointIndex::findPartners()
{
    std::fill(m_partners.begin(), m_partners.end(), ASK_BUCKETS);
    if (!m_outside.empty())
        return;
    // From one bucket's points to the next's, past the empty buckets.
    const int inside = int(m_sorted.size());
    for (int begin = 0, end = 0; begin < inside; begin = end) {
        end = m_offsets[size_t(m_sorted[size_t(begin)].bucket) + 1];
        if (end - begin > PAIRING_LIMIT)
            continue;
        for (int a = begin; a < end; ++a) {
            const Entry& en = m_sorted[size_t(a)];
            qint32 x0, y0, x1, y1;
            if (!cellOf(en.x - QUERY_REACH, en.y - QUERY_REACH, x0, y0) ||
                !cellOf(en.x + QUERY_REACH, en.y + QUERY_REACH, x1, y1) || x0 != x1 || y0 != y1)
                continue;
            const QPointF q(en.x, en.y);
            const int own = en.id();
            int partner = NO_PARTNER;
            for (int c = begin; c < end; ++c) {
                const Entry& other = m_sorted[size_t(c)];
                const int id = other.id();
                if (id == own || id == partner ||
                    !SliceGeometry::coincide(q, QPointF(other.x, other.y)))
                    continue;
                if (partner != NO_PARTNER) {
                    partner = ASK_BUCKETS;
                    break;
                }
                partner = id;
            }
            m_partners[size_t(en.point)] = partner;
        }
    }
}

void EndpointIndex::release()
{
    m_offsets = std::vector<int>();
    m_sorted = std::vector<Entry>();
    m_outside = std::vector<Entry>();
    m_partners = std::vector<int>();
    m_chain = ChainBuffers();
    m_mask = 0;
}

inline void EndpointIndex::scanEntry(const Entry& en, const QPointF& q,
                                     const std::vector<int>& positions, int after, int& best,
                                     int& bestPos) const
{
    if (!SliceGeometry::coincide(q, QPointF(en.x, en.y)))
        return;
    const int pos = positions[size_t(en.id())];
    if (pos > after && pos < bestPos) {
        best = en.id();
        bestPos = pos;
    }
}

int EndpointIndex::firstCandidateOf(int point, const QPointF& q, const std::vector<int>& positions,
                                    int after) const
{
    const int partner = m_partners[size_t(point)];
    if (partner == ASK_BUCKETS)
        return firstCandidate(q, positions, after);
    // The point's own segment cannot be the answer: it stands at `after` or before.
    if (partner == NO_PARTNER || positions[size_t(partner)] <= after)
        return -1;
    return partner;
}

// A segment coincides with q when either end point does; an end point that does lies in a cell
// the query covers (QUERY_REACH), in that cell's bucket.
int EndpointIndex::firstCandidate(const QPointF& q, const std::vector<int>& positions,
                                  int after) const
{
    int best = -1;
    int bestPos = INT_MAX;
    qint32 x0, y0, x1, y1;
    if (cellOf(q.x() - QUERY_REACH, q.y() - QUERY_REACH, x0, y0) &&
        cellOf(q.x() + QUERY_REACH, q.y() + QUERY_REACH, x1, y1)) {
        size_t seen[4];
        int counted = 0;
        for (qint32 cx = x0; cx <= x1; ++cx) {
            for (qint32 cy = y0; cy <= y1; ++cy) {
                const size_t bucket = hashCell(cx, cy) & m_mask;
                // Two cells of one bucket: its points once.
                if (std::find(seen, seen + counted, bucket) != seen + counted)
                    continue;
                if (counted < 4)
                    seen[counted++] = bucket;
                for (int e = m_offsets[bucket]; e < m_offsets[bucket + 1]; ++e)
                    scanEntry(m_sorted[size_t(e)], q, positions, after, best, bestPos);
            }
        }
    } else if (!std::isfinite(q.x()) || !std::isfinite(q.y())) {
        return -1;
    } else {
        // q near the grid's edge: look at every point (never happens for a real model).
        for (const Entry& en : m_sorted)
            scanEntry(en, q, positions, after, best, bestPos);
    }
    for (const Entry& en : m_outside)
        scanEntry(en, q, positions, after, best, bestPos);
    return best;
}
