/*
 * Turns a facet into multi-line text for reading: the normal first, then the three corners, each
 * written by the same helper.
 */
#include "model/facet.h"

namespace Mesh {

static QString vertexText(const Vertex& v)
{
    // Fixed notation with six decimals, so a coordinate of 0.0000001 prints as 0.000000.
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
