#pragma once
// The end points of one layer's segments on a grid of 1/4096 mm cells, for finding the segment
// that continues a chain in expected O(1). Built once per layer: the points are grouped by the
// bucket their cell hashes to (a counting sort, so that a bucket's points lie side by side), and
// one pass over the groups finds for every end point the one other segment with an end point
// coinciding with it, where there is exactly one (the usual case: the neighbouring facet's cut).
// Inverting a segment does not change the index; the caller keeps the current list position of
// every segment. Its tables, and the chaining's work lists (chainBuffers), are kept from layer
// to layer: one index per thread allocates only while its layers grow. Memory: about 80 bytes
// per segment.

#include "slicer/segment.h"

#include <QPointF>
#include <QtGlobal>

#include <vector>

class EndpointIndex
{
public:
    // Indexes P and Q of every segment; a segment's id is its position in this list, its P is
    // end point 2 × id and its Q end point 2 × id + 1 (as they stand when the index is built).
    void build(const std::vector<SliceGeometry::Segment>& segments);
    // Among the segments whose current position (positions[id]) is greater than `after` and
    // that have an end point coinciding with q (SliceGeometry::coincide), the one with the
    // smallest position; -1 if none.
    int firstCandidate(const QPointF& q, const std::vector<int>& positions, int after) const;
    // The same for q = end point `point` as it was at the build (its coordinates exactly):
    // answered from the point's coinciding segment found at the build where that is unique.
    int firstCandidateOf(int point, const QPointF& q, const std::vector<int>& positions,
                         int after) const;

    // Gives back the memory of the tables and lists (the next build makes them anew).
    void release();

    // The chaining's lists, kept here with the index so that they too outlive a layer.
    struct ChainBuffers
    {
        std::vector<int> order, position;
        std::vector<char> inverted; // per segment id: turned round since the index was built
    };
    ChainBuffers& chainBuffers() { return m_chain; }

private:
    struct Entry // one end point, with its number (2 × segment id + 0 for P, 1 for Q)
    {
        double x, y;
        int point;
        int bucket; // in the padding: -1 outside the grid
        int id() const { return point >> 1; }
    };
    // m_partners of an end point: no other segment coincides with it, or more than one does
    // (or the point is too near a cell's edge or outside the grid): ask the buckets.
    static constexpr int NO_PARTNER = -1;
    static constexpr int ASK_BUCKETS = -2;

    static bool cellOf(double x, double y, qint32& cx, qint32& cy);
    void findPartners();
    void scanEntry(const Entry& en, const QPointF& q, const std::vector<int>& positions, int after,
                   int& best, int& bestPos) const;

    // Bucket b's end points are m_sorted[m_offsets[b] .. m_offsets[b + 1]). A bucket may hold
    // points of several cells; a query tests every point of the buckets of the cells it covers,
    // which finds the same end points as testing those cells' points.
    std::vector<int> m_offsets;
    std::vector<Entry> m_sorted;
    std::vector<Entry> m_outside; // too far out for the grid (not finite ones: nowhere)
    std::vector<int> m_partners;  // per end point: the coinciding segment, or one of the above
    size_t m_mask = 0;
    ChainBuffers m_chain;
};
