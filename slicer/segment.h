#pragma once
// One cut of one facet by a horizontal plane, and the edge intersection that gives its end
// points: the smallest pieces of the slicing stages (slicer/slicegeometry.h), shared with the
// run (slicer/slicer.h). All coordinates in mm.

#include "model/facet.h"

#include <QPointF>
#include <QString>

#include <utility>

namespace SliceGeometry {

// End points P and Q and the x, y of the facet's unit normal.
class Segment
{
public:
    Segment() = default;
    Segment(QPointF p, QPointF q) : m_p(p), m_q(q) {}
    Segment(QPointF p, QPointF q, QPointF n) : m_p(p), m_q(q), m_n(n) {}

    QPointF P() const { return m_p; }
    QPointF Q() const { return m_q; }
    QPointF N() const { return m_n; }
    void setP(QPointF p) { m_p = p; }
    void setQ(QPointF q) { m_q = q; }
    void setN(QPointF n) { m_n = n; }
    void invertPoints() { std::swap(m_p, m_q); }
    // P within 1e-12 mm of other's P, each coordinate (bound included).
    bool isEqualByP(Segment other) const;
    // The two P points equal in that sense, or else the two Q points.
    bool isAdjacent(Segment other) const;
    QString printSegment() const;

private:
    QPointF m_p, m_q, m_n;
};

// The point where the edge u-v meets the plane at z: interpolated in double precision from the
// single-precision corners and z, each coordinate truncated to 1e-9 mm (truncValue).
QPointF intersectingPoint(Mesh::Vertex u, Mesh::Vertex v, float z);
// value truncated toward zero to a whole number of 1e-9 mm.
double truncValue(double value);

} // namespace SliceGeometry
