/*
 * Shifts a facet's corners and leaves its normal, area and volume to FacetMath.
 */
#include "meshcore/meshfacet.h"

#include "meshcore/facetmath.h"

namespace Mesh {

void Facet::setXValues(float d)
{
    m_a.x += d;
    m_b.x += d;
    m_c.x += d;
}

void Facet::setYValues(float d)
{
    m_a.y += d;
    m_b.y += d;
    m_c.y += d;
}

void Facet::setZValues(float d)
{
    m_a.z += d;
    m_b.z += d;
    m_c.z += d;
}

void Facet::recalculateNormals()
{
    // Corners on one line give a zero cross product, hence a zero normal.
    m_n = FacetMath::windingNormal(m_a, m_b, m_c);
}

float Facet::getArea() const
{
    return FacetMath::facetArea(*this);
}

float Facet::getVolume() const
{
    return FacetMath::facetVolume(*this);
}

} // namespace Mesh
