// The reader's measures (the core's, meshcore/measures.h): area, volume, mass and resin costs,
// and the vertex and normal arrays the viewer draws.

#include "model/stlreader.h"

#include "meshcore/measures.h"

using MeshCore::objectCost;

// A float holds whole numbers exactly up to 16,777,216; larger counts may be rounded.
float STLReader::getObjectTriangles() const
{
    return static_cast<float>(m_facets.size());
}

float STLReader::getObjectArea() const
{
    return MeshCore::objectArea(m_facets.constData(), m_facets.size());
}

float STLReader::getObjectVolume() const
{
    return MeshCore::objectVolume(m_facets.constData(), m_facets.size());
}

// Nothing is cached: each call works the volume out again from the facet list, and so does each
// cost below, which starts from this mass.
float STLReader::getObjectMass() const
{
    return MeshCore::objectMass(getObjectVolume());
}
float STLReader::getObjectCostHVL_SB() const
{
    return objectCost(getObjectMass(), COSTO_HVL_SB);
}
float STLReader::getObjectCostHVL_IB() const
{
    return objectCost(getObjectMass(), COSTO_HVL_IB);
}
float STLReader::getObjectCostHVL_CB() const
{
    return objectCost(getObjectMass(), COSTO_HVL_CB);
}
float STLReader::getObjectCostDRX_HS() const
{
    return objectCost(getObjectMass(), COSTO_DRX_HS);
}
float STLReader::getObjectCostDRX_CB() const
{
    return objectCost(getObjectMass(), COSTO_DRX_CB);
}

QVector<QVector3D> STLReader::getVertices() const
{
    QVector<QVector3D> out;
    out.reserve(m_facets.size() * 3);
    for (const Facet& f : m_facets) {
        out.append(toVector3D(f.a()));
        out.append(toVector3D(f.b()));
        out.append(toVector3D(f.c()));
    }
    return out;
}

QVector<QVector3D> STLReader::getNormals() const
{
    QVector<QVector3D> out;
    out.reserve(m_facets.size() * 3);
    for (const Facet& f : m_facets) {
        const QVector3D n = toVector3D(f.n());
        out.append(n);
        out.append(n);
        out.append(n);
    }
    return out;
}
