#include "slicer/endpointindex.h"

#include "slicer/slicegeometry.h"

#include <climits>
#include <cmath>

static constexpr double CELLS_PER_MM = 4096.0;
static constexpr double GRID_LIMIT = 1e12; // mm; points farther out go to a plain list
// A query covers q ± twice the tolerance so that the rounding of the cell computation cannot
// lose a point within the tolerance.
static constexpr double QUERY_REACH = 2 * SliceGeometry::POINT_TOLERANCE;

// A full 64-bit mix (murmur3's finaliser): cell numbers of a regular grid of parts have many
// trailing zero bits, which a plain multiply would leave in the low bits used as the slot.
static inline size_t hashCell(qint64 cx, qint64 cy)
{
    quint64 h = quint64(cx) * 0x9E3779B97F4A7C15ULL + quint64(cy);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return size_t(h);
}

bool EndpointIndex::cellOf(double x, double y, qint64& cx, qint64& cy)
{
    if (!(std::fabs(x) < GRID_LIMIT && std::fabs(y) < GRID_LIMIT))
        return false;
    cx = qint64(std::floor(x * CELLS_PER_MM));
    cy = qint64(std::floor(y * CELLS_PER_MM));
    return true;
}

void EndpointIndex::build(const std::vector<SliceGeometry::Segment>& segments)
{
    const size_t points = 2 * segments.size();
    size_t capacity = 16;
    while (capacity < points)
        capacity <<= 1;
    if (m_slots.size() < capacity || m_slots.size() > 8 * capacity) {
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
    for (size_t id = 0; id < segments.size(); ++id) {
        const QPointF p = segments[id].P(), q = segments[id].Q();
        insert(p.x(), p.y(), int(id));
        insert(q.x(), q.y(), int(id));
    }
}

int EndpointIndex::findSlot(qint64 cx, qint64 cy) const
{
    size_t s = hashCell(cx, cy) & m_mask;
    while (m_slots[s].stamp == m_stamp) {
        if (m_slots[s].cx == cx && m_slots[s].cy == cy)
            return int(s);
        s = (s + 1) & m_mask;
    }
    return -1 - int(s); // free slot, encoded
}

void EndpointIndex::insert(double x, double y, int id)
{
    const int entry = int(m_entries.size());
    qint64 cx, cy;
    if (!cellOf(x, y, cx, cy)) {
        if (std::isfinite(x) && std::isfinite(y)) {
            m_entries.push_back(Entry{x, y, id, -1});
            m_outside.push_back(entry);
        }
        return; // a point that is not finite coincides with nothing
    }
    int s = findSlot(cx, cy);
    if (s < 0) {
        s = -1 - s;
        m_slots[s] = Slot{cx, cy, -1, m_stamp};
    }
    m_entries.push_back(Entry{x, y, id, m_slots[s].head});
    m_slots[s].head = entry;
}

void EndpointIndex::scanCell(qint64 cx, qint64 cy, const QPointF& q,
                             const std::vector<int>& positions, int after, int& best,
                             int& bestPos) const
{
    const int s = findSlot(cx, cy);
    if (s < 0)
        return;
    for (int e = m_slots[s].head; e >= 0; e = m_entries[e].next) {
        const Entry& en = m_entries[e];
        const int pos = positions[en.id];
        if (pos > after && pos < bestPos && SliceGeometry::coincide(q, QPointF(en.x, en.y))) {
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
    qint64 x0, y0, x1, y1;
    if (cellOf(q.x() - QUERY_REACH, q.y() - QUERY_REACH, x0, y0) &&
        cellOf(q.x() + QUERY_REACH, q.y() + QUERY_REACH, x1, y1)) {
        for (qint64 cx = x0; cx <= x1; ++cx)
            for (qint64 cy = y0; cy <= y1; ++cy)
                scanCell(cx, cy, q, positions, after, best, bestPos);
    } else if (!std::isfinite(q.x()) || !std::isfinite(q.y())) {
        return -1;
    } else {
        // q near the grid's edge: look at every entry (never happens for a real model).
        for (const Entry& en : m_entries) {
            const int pos = positions[en.id];
            if (pos > after && pos < bestPos && SliceGeometry::coincide(q, QPointF(en.x, en.y))) {
                best = en.id;
                bestPos = pos;
            }
        }
        return best;
    }
    for (int e : m_outside) {
        const Entry& en = m_entries[e];
        const int pos = positions[en.id];
        if (pos > after && pos < bestPos && SliceGeometry::coincide(q, QPointF(en.x, en.y))) {
            best = en.id;
            bestPos = pos;
        }
    }
    return best;
}
