#pragma once
// The facet types of a model (meshcore/meshfacet.h) with their conversions to Qt's types. The
// reader offers them as STLReader::Vertex and STLReader::Facet; code that only handles facets
// includes this header alone.

#include "meshcore/meshfacet.h"

#include <QString>
#include <QVector3D>
#include <QtGlobal>

inline Mesh::Vertex::Vertex(const QVector3D& v) : x(v.x()), y(v.y()), z(v.z()) {}

inline QVector3D Mesh::Vertex::toVector3D() const
{
    return QVector3D(x, y, z);
}

Q_DECLARE_TYPEINFO(Mesh::Vertex, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(Mesh::Facet, Q_PRIMITIVE_TYPE);
