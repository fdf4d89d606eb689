#pragma once
// A hash of the end points of one layer's segments on a grid of 1/4096 mm cells, for finding the
// segment that continues a chain in expected O(1). Built once per layer; inverting a segment
// does not change it, and the caller keeps the current list position of every segment.

#include "slicer/segment.h"

#include <QPointF>
#include <QtGlobal>

#include <vector>

class EndpointIndex
{
public:
    // Indexes P and Q of every segment; a segment's id is its position in this list.
    void build(const std::vector<SliceGeometry::Segment>& segments);
    // Among the segments whose current position (positions[id]) is greater than `after` and
    // that have an end point coinciding with q (SliceGeometry::coincide), the one with the
    // smallest position; -1 if none.
    int firstCandidate(const QPointF& q, const std::vector<int>& positions, int after) const;

private:
    struct Entry
    {
        double x, y;
        int id;
        int next; // next entry of the same cell, -1 at the end
    };
    struct Slot
    {
        qint64 cx, cy;
        int head;
        unsigned stamp; // slot in use when equal to m_stamp
    };
    struct PointCell // a point with its cell and home slot, worked out ahead of its insertion
    {
        QPointF point;
        qint64 cx = 0, cy = 0;
        size_t slot = 0;
        bool inside = false; // on the grid
    };
    static bool cellOf(double x, double y, qint64& cx, qint64& cy);
    void insert(const PointCell& c, int id);
    int findSlot(qint64 cx, qint64 cy) const;
    int findSlotFrom(size_t slot, qint64 cx, qint64 cy) const;
    void scanCell(qint64 cx, qint64 cy, const QPointF& q, const std::vector<int>& positions,
                  int after, int& best, int& bestPos) const;

    std::vector<Slot> m_slots;
    std::vector<Entry> m_entries;
    std::vector<int> m_outside; // entries too far out (or not finite) for the grid
    size_t m_mask = 0;
    unsigned m_stamp = 0;
};
