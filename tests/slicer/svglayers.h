#pragma once
// Splits a layer file into its groups and reads the polygons of a group back, for the model
// tests (not a general SVG reader: it knows only the slicer's own text).

#include <QByteArray>
#include <QPointF>
#include <QVector>

namespace SvgLayers {

// The text of every layer group "<g id=\"n\" ...</g>\n" in file order (the base group excluded).
QVector<QByteArray> groups(const QByteArray& file);

struct Polygon
{
    QVector<QPointF> points;
    QByteArray fill; // "white", "red" or "black"
};
QVector<Polygon> polygons(const QByteArray& group);

} // namespace SvgLayers
