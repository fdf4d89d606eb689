#include "model/facet.h"

#include "model/facetmath.h"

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

static QString vertexText(const Vertex& v)
{
    return QStringLiteral("Vertex<x:") + QString::number(v.x, 'f', 6) + QStringLiteral(" y:") +
           QString::number(v.y, 'f', 6) + QStringLiteral(" z:") + QString::number(v.z, 'f', 6) +
           QStringLiteral(">");
}

QString Facet::printFacet() const
{
    return QStringLiteral("Facet {") + QStringLiteral("\n\tN) ") + vertexText(m_n) +
           QStringLiteral("  ") + QStringLiteral("\n\tA) ") + vertexText(m_a) +
           QStringLiteral("  ") + QStringLiteral("\n\tB) ") + vertexText(m_b) +
           QStringLiteral("  ") + QStringLiteral("\n\tC) ") + vertexText(m_c) +
           QStringLiteral("\n}\n");
}

} // namespace Mesh
