// The reader's measures: area, volume, mass and resin costs, and the vertex and normal arrays
// the viewer draws.

#include "model/stlreader.h"

#include "model/facetmath.h"

#include <cmath>

using FacetMath::facetArea;
using FacetMath::facetVolume;

float STLReader::getObjectTriangles() const
{
    return static_cast<float>(m_facets.size());
}

float STLReader::getObjectArea() const
{
    float sum = 0.0f;
    for (const Facet& f : m_facets)
        sum += facetArea(f);
    return sum / 100.0f;
}

float STLReader::getObjectVolume() const
{
    float sum = 0.0f;
    for (const Facet& f : m_facets)
        sum += facetVolume(f);
    return std::fabs(sum / 1000.0f);
}

float STLReader::getObjectMass() const
{
    return getObjectVolume() * RESIN_DENSITY / 1000.0f;
}
float STLReader::getObjectCostHVL_SB() const
{
    return getObjectMass() * COSTO_HVL_SB;
}
float STLReader::getObjectCostHVL_IB() const
{
    return getObjectMass() * COSTO_HVL_IB;
}
float STLReader::getObjectCostHVL_CB() const
{
    return getObjectMass() * COSTO_HVL_CB;
}
float STLReader::getObjectCostDRX_HS() const
{
    return getObjectMass() * COSTO_DRX_HS;
}
float STLReader::getObjectCostDRX_CB() const
{
    return getObjectMass() * COSTO_DRX_CB;
}

QVector<QVector3D> STLReader::getVertices() const
{
    QVector<QVector3D> out;
    out.reserve(m_facets.size() * 3);
    for (const Facet& f : m_facets) {
        out.append(f.a().toVector3D());
        out.append(f.b().toVector3D());
        out.append(f.c().toVector3D());
    }
    return out;
}

QVector<QVector3D> STLReader::getNormals() const
{
    QVector<QVector3D> out;
    out.reserve(m_facets.size() * 3);
    for (const Facet& f : m_facets) {
        const QVector3D n = f.n().toVector3D();
        out.append(n);
        out.append(n);
        out.append(n);
    }
    return out;
}
