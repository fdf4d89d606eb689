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

// Points whose slot is looked up ahead of their insertion, so that the memory of the slot is
// being fetched while earlier points are inserted (the slots are spread at random).
static constexpr size_t PREFETCH_AHEAD = 8;

void EndpointIndex::build(const std::vector<SliceGeometry::Segment>& segments)
{
    m_segments = &segments;
    const size_t points = 2 * segments.size();
    // More slots than points, so that a free slot always ends a probe: with every point in a
    // cell of its own, a table of exactly as many slots would be full, and the probe for a cell
    // nobody is in (beside a query near a cell's edge) would never end.
    size_t capacity = 16;
    while (capacity <= points)
        capacity <<= 1;
    // A table far larger than the layer needs spreads its few entries over more memory.
    if (m_slots.size() < capacity || m_slots.size() > 2 * capacity) {
        m_slots.assign(capacity, Slot{0, 0, -1, 0});
        m_stamp = 0;
    }
    m_mask = m_slots.size() - 1;
    if (++m_stamp == 0) { // wrapped: forget every old stamp
        for (Slot& s : m_slots)
            s.stamp = 0;
        m_stamp = 1;
    }
    m_entries.clear();
    m_entries.reserve(points);
    m_outside.clear();
    const auto pointAt = [&segments](size_t k) {
        const SliceGeometry::Segment& s = segments[k >> 1];
        return (k & 1) ? s.Q() : s.P();
    };
    PointCell ahead[PREFETCH_AHEAD];
    const auto prepare = [&](size_t k, PointCell& c) {
        c.point = pointAt(k);
        c.inside = cellOf(c.point.x(), c.point.y(), c.cx, c.cy);
        if (c.inside) {
            c.slot = hashCell(c.cx, c.cy) & m_mask;
            __builtin_prefetch(&m_slots[c.slot]);
        }
    };
    for (size_t k = 0; k < std::min(points, PREFETCH_AHEAD); ++k)
        prepare(k, ahead[k]);
    for (size_t k = 0; k < points; ++k) {
        const PointCell c = ahead[k % PREFETCH_AHEAD];
        if (k + PREFETCH_AHEAD < points)
            prepare(k + PREFETCH_AHEAD, ahead[k % PREFETCH_AHEAD]);
        insert(c, int(k >> 1));
    }
}

int EndpointIndex::findSlot(qint32 cx, qint32 cy) const
{
    return findSlotFrom(hashCell(cx, cy) & m_mask, cx, cy);
}

int EndpointIndex::findSlotFrom(size_t s, qint32 cx, qint32 cy) const
{
    while (m_slots[s].stamp == m_stamp) {
        if (m_slots[s].cx == cx && m_slots[s].cy == cy)
            return int(s);
        s = (s + 1) & m_mask;
    }
    return -1 - int(s); // free slot, encoded
}

void EndpointIndex::insert(const PointCell& c, int id)
{
    const int entry = int(m_entries.size());
    const double x = c.point.x(), y = c.point.y();
    if (!c.inside) {
        if (std::isfinite(x) && std::isfinite(y)) {
            m_entries.push_back(Entry{id, -1});
            m_outside.push_back(entry);
        }
        return; // a point that is not finite coincides with nothing
    }
    int s = findSlotFrom(c.slot, c.cx, c.cy);
    if (s < 0) {
        s = -1 - s;
        m_slots[s] = Slot{c.cx, c.cy, -1, m_stamp};
    }
    m_entries.push_back(Entry{id, m_slots[s].head});
    m_slots[s].head = entry;
}

// An entry stands for one end point of its segment, in its cell; either end point of the
// segment is tested. That finds the same segments as testing the entry's own point: an end point
// that coincides with q lies in a cell the query scans (QUERY_REACH), with an entry of its own.
bool EndpointIndex::touches(const QPointF& q, int id) const
{
    const SliceGeometry::Segment& s = (*m_segments)[size_t(id)];
    return SliceGeometry::coincide(q, s.P()) || SliceGeometry::coincide(q, s.Q());
}

void EndpointIndex::scanCell(qint32 cx, qint32 cy, const QPointF& q,
                             const std::vector<int>& positions, int after, int& best,
                             int& bestPos) const
{
    const int s = findSlot(cx, cy);
    if (s < 0)
        return;
    for (int e = m_slots[s].head; e >= 0; e = m_entries[e].next) {
        const Entry& en = m_entries[e];
        const int pos = positions[en.id];
        if (pos > after && pos < bestPos && touches(q, en.id)) {
            best = en.id;
            bestPos = pos;
        }
    }
}

int EndpointIndex::firstCandidate(const QPointF& q, const std::vector<int>& positions,
                                  int after) const
{
    int best = -1;
    int bestPos = INT_MAX;
    qint32 x0, y0, x1, y1;
    if (cellOf(q.x() - QUERY_REACH, q.y() - QUERY_REACH, x0, y0) &&
        cellOf(q.x() + QUERY_REACH, q.y() + QUERY_REACH, x1, y1)) {
        for (qint32 cx = x0; cx <= x1; ++cx)
            for (qint32 cy = y0; cy <= y1; ++cy)
                scanCell(cx, cy, q, positions, after, best, bestPos);
    } else if (!std::isfinite(q.x()) || !std::isfinite(q.y())) {
        return -1;
    } else {
        // q near the grid's edge: look at every entry (never happens for a real model).
        for (const Entry& en : m_entries) {
            const int pos = positions[en.id];
            if (pos > after && pos < bestPos && touches(q, en.id)) {
                best = en.id;
                bestPos = pos;
            }
        }
        return best;
    }
    for (int e : m_outside) {
        const Entry& en = m_entries[e];
        const int pos = positions[en.id];
        if (pos > after && pos < bestPos && touches(q, en.id)) {
            best = en.id;
            bestPos = pos;
        }
    }
    return best;
}
