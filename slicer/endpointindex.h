#pragma once
// A hash of the end points of one layer's segments on a grid of 1/4096 mm cells, for finding the
// segment that continues a chain in expected O(1). Built once per layer; inverting a segment
// does not change it, and the caller keeps the current list position of every segment. Its
// tables, and the chaining's work lists (chainBuffers), are kept from layer to layer: one index
// per thread allocates only while its layers grow. Memory: about 60 bytes per segment.

#include "slicer/segment.h"

#include <QPointF>
#include <QtGlobal>

#include <vector>

class EndpointIndex
{
public:
    // Indexes P and Q of every segment; a segment's id is its position in this list. The list
    // is read again by firstCandidate: it must stay where it is (its segments may be turned
    // round, not moved) until the index is built again.
    void build(const std::vector<SliceGeometry::Segment>& segments);
    // Among the segments whose current position (positions[id]) is greater than `after` and
    // that have an end point coinciding with q (SliceGeometry::coincide), the one with the
    // smallest position; -1 if none.
    int firstCandidate(const QPointF& q, const std::vector<int>& positions, int after) const;

    // The chaining's lists, kept here with the index so that they too outlive a layer.
    struct ChainBuffers
    {
        std::vector<int> order, position;
    };
    ChainBuffers& chainBuffers() { return m_chain; }

private:
    struct Entry // one end point of segment `id`, in its cell
    {
        int id;
        int next; // next entry of the same cell, -1 at the end
    };
    struct Slot // 16 bytes: four to a cache line
    {
        qint32 cx, cy; // cell numbers fit: the grid ends at GRID_LIMIT
        int head;
        unsigned stamp; // slot in use when equal to m_stamp
    };
    struct PointCell // a point with its cell and home slot, worked out ahead of its insertion
    {
        QPointF point;
        qint32 cx = 0, cy = 0;
        size_t slot = 0;
        bool inside = false; // on the grid
    };
    bool touches(const QPointF& q, int id) const;
    static bool cellOf(double x, double y, qint32& cx, qint32& cy);
    void insert(const PointCell& c, int id);
    int findSlot(qint32 cx, qint32 cy) const;
    int findSlotFrom(size_t slot, qint32 cx, qint32 cy) const;
    void scanCell(qint32 cx, qint32 cy, const QPointF& q, const std::vector<int>& positions,
                  int after, int& best, int& bestPos) const;

    std::vector<Slot> m_slots;
    const std::vector<SliceGeometry::Segment>* m_segments = nullptr;
    std::vector<Entry> m_entries;
    std::vector<int> m_outside; // entries too far out (or not finite) for the grid
    size_t m_mask = 0;
    unsigned m_stamp = 0;
    ChainBuffers m_chain;
};
