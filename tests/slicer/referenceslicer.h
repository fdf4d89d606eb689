#pragma once
// The plane cut done the plain way (facet scan, segment table, zero-length removal, quadratic
// chaining, contour assembly, classification, ordering, hollowing) and the file text, written
// with QTextStream and QString::number. Slow on purpose: it is the reference the fast slicer
// must match byte for byte.

#include "model/stlreader.h"
#include "slicer/segment.h"

#include <QString>
#include <QVector>

#include <vector>

namespace ReferenceSlicer {

struct Footprint
{
    float xMin = 0, yMin = 0, length = 0, width = 0;
};

struct Texts
{
    QString main;
    QString preview;
};

// The heights of a run, accumulated by repeated addition.
std::vector<double> heights(double zMin, double zMax, double increment);

// The segments of every facet the plane at z meets, in facet order.
QVector<SliceGeometry::Segment> cut(const QVector<STLReader::Facet>& facets, double z);
// The quadratic chaining: for each position, every later segment scanned for the first one
// that joins it.
void chain(QVector<SliceGeometry::Segment>& segments);

// One layer group for both files.
Texts layer(const QVector<STLReader::Facet>& facets, double z, int layerNumber,
            const Footprint& footprint, bool hollow);

// Whole files: header, every layer, tail.
Texts files(const QVector<STLReader::Facet>& facets, const Footprint& footprint, double zMin,
            double zMax, double increment, bool hollow);

// Header and tail alone.
QString header(const Footprint& footprint);
QString tail(const Footprint& footprint, bool preview);

} // namespace ReferenceSlicer
