#include "model/facet.h"

namespace Mesh {

static QString vertexText(const Vertex& v)
{
    // Fixed notation with six decimals, so a coordinate of 0.0000001 prints as 0.000000.
    return QStringLiteral("Vertex<x:") + QString::number(v.x, 'f', 6) + QStringLiteral(" y:") +
           QString::number(v.y, 'f', 6) + QStringLiteral(" z:") + QString::number(v.z, 'f', 6) +
           QStringLiteral(">");
}

QString printFacet(const Facet& f)
{
    return QStringLiteral("Facet {") + QStringLiteral("\n\tN) ") + vertexText(f.n()) +
           QStringLiteral("  ") + QStringLiteral("\n\tA) ") + vertexText(f.a()) +
           QStringLiteral("  ") + QStringLiteral("\n\tB) ") + vertexText(f.b()) +
           QStringLiteral("  ") + QStringLiteral("\n\tC) ") + vertexText(f.c()) +
           QStringLiteral("\n}\n");
}

} // namespace Mesh
