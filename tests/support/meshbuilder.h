#pragma once
// Small meshes made in code, and writers for ASCII and binary STL files, for tests.

#include "model/facet.h"

#include <QString>
#include <QVector>

namespace MeshBuilder {

using Facet = Mesh::Facet;
using Vertex = Mesh::Vertex;

// An axis-aligned box from (x0, y0, z0) to (x1, y1, z1), 12 facets wound outwards.
QVector<Facet> box(float x0, float y0, float z0, float x1, float y1, float z1);

// The same box wound inwards (every facet's corners reversed).
QVector<Facet> inverted(const QVector<Facet>& facets);

// Writes the facets as a binary STL (80-byte header, count, 50-byte records). Normals are
// written as stored in the facets. Returns false if the file cannot be written.
bool writeBinary(const QString& path, const QVector<Facet>& facets,
                 const QByteArray& header = QByteArray());

// Writes the facets as an ASCII STL with the given solid name.
bool writeAscii(const QString& path, const QVector<Facet>& facets,
                const QString& solidName = QStringLiteral("test"));

} // namespace MeshBuilder
