#pragma once
// The facet types of a model (meshcore/meshfacet.h) with their conversions to Qt's types. The
// reader offers them as STLReader::Vertex and STLReader::Facet; code that only handles facets
// includes this header alone.

#include "meshcore/meshfacet.h"

#include <QString>
#include <QVector3D>
#include <QtGlobal>

namespace Mesh {

inline QVector3D toVector3D(const Vertex& v)
{
    return QVector3D(v.x, v.y, v.z);
}

// "Facet {", then the normal and the corners, one per line ("\tN) Vertex<x:… y:… z:…>  ", six
// decimals), and "}".
QString printFacet(const Facet& f);

} // namespace Mesh

inline Mesh::Vertex toVertex(const QVector3D& v)
{
    return Mesh::Vertex(v.x(), v.y(), v.z());
}

Q_DECLARE_TYPEINFO(Mesh::Vertex, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(Mesh::Facet, Q_PRIMITIVE_TYPE);
