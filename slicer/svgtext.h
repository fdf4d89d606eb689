#pragma once
// The SVG text of the layer files, byte for byte: file head, layer groups with their polygons,
// and the tail with the base rectangle. Every number is written independently of the user's
// locale. Text is ASCII; the main and the preview file differ only in the fill of solid areas
// ("white" / "red") and of the base rectangle.

#include <QByteArray>
#include <QPolygonF>

#include <polyclipping/clipper.hpp>

namespace SvgText {

// The model's footprint as the reader gives it (single precision, mm).
struct Footprint
{
    float xMin = 0;
    float yMin = 0;
    float length = 0; // X extent
    float width = 0;  // Y extent
};

// Fixed notation with six decimals, exactly as QString::number(value, 'f', 6).
void appendFixed6(QByteArray& out, double value);
// The text stream's default notation (six significant digits, shortest form, like %g).
void appendStreamNumber(QByteArray& out, double value);

QByteArray header(const Footprint& footprint);
QByteArray tail(const Footprint& footprint, bool preview);

// One layer group, built for both files at once.
struct LayerText
{
    QByteArray main;
    QByteArray preview;
    void clear()
    {
        main.resize(0);
        preview.resize(0);
    }
};

// `<g id="n" plane="z">` and the black rectangle over the footprint.
void openLayer(LayerText& out, int layerNumber, double z, const Footprint& footprint);
// One contour as a polygon: black for a hole, white (preview red) for solid material.
void appendContour(LayerText& out, const QPolygonF& contour, bool hole);
// The black polygons of a hollowed solid contour (integer points), no line break after them.
void appendHollowPaths(LayerText& out, const ClipperLib::Paths& paths);
void closeLayer(LayerText& out);

} // namespace SvgText
