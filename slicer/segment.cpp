#include "slicer/segment.h"

#include <cmath>

namespace SliceGeometry {

static constexpr double SEGMENT_EQUAL = 1e-12; // mm, bound included

bool Segment::isEqualByP(Segment other) const
{
    return std::fabs(m_p.x() - other.m_p.x()) <= SEGMENT_EQUAL &&
           std::fabs(m_p.y() - other.m_p.y()) <= SEGMENT_EQUAL;
}

bool Segment::isAdjacent(Segment other) const
{
    if (isEqualByP(other))
        return true;
    return std::fabs(m_q.x() - other.m_q.x()) <= SEGMENT_EQUAL &&
           std::fabs(m_q.y() - other.m_q.y()) <= SEGMENT_EQUAL;
}

QString Segment::printSegment() const
{
    return QString::asprintf("P(%+.10f, %+.10f) Q(%.10f, %.10f)", m_p.x(), m_p.y(), m_q.x(),
                             m_q.y());
}

QPointF intersectingPoint(Mesh::Vertex u, Mesh::Vertex v, float z)
{
    const double t = (double(z) - double(u.z)) / (double(v.z) - double(u.z));
    const double x = (double(v.x) - double(u.x)) * t + double(u.x);
    const double y = (double(v.y) - double(u.y)) * t + double(u.y);
    return QPointF(truncValue(x), truncValue(y));
}

// Below 2^52 the conversion to an integer truncates exactly and needs no call into the maths
// library; copysign keeps the sign of a result of zero (-0.3e-9 gives -0.0, as trunc does).
double truncValue(double value)
{
    const double scaled = value * 1e9;
    if (std::fabs(scaled) < 4503599627370496.0)
        return std::copysign(double(qint64(scaled)), scaled) / 1e9;
    return std::trunc(scaled) / 1e9;
}

} // namespace SliceGeometry
