#pragma once
// The SVG text of the layer files, byte for byte: file head, layer groups with their polygons,
// and the tail with the base rectangle. Every number is written independently of the user's
// locale. Text is ASCII; the main and the preview file differ only in the fill of solid areas
// ("white" / "red") and of the base rectangle.

#include <QByteArray>
#include <QPolygonF>

#include <polyclipping/clipper.hpp>

#include <vector>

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
// The same text written at p (room for FIXED6_FAST_MAX bytes needed), returning its end; nullptr
// (nothing written) for the values that only Qt's own conversion gets right: |value| ≥ 1e6,
// not finite, or within a hair of a tie at the sixth decimal.
constexpr int FIXED6_FAST_MAX = 16; // sign, 7 integer digits, point, 6 decimals
char* writeFixed6(char* p, double value);
// The text stream's default notation (six significant digits, shortest form, like %g).
void appendStreamNumber(QByteArray& out, double value);

QByteArray header(const Footprint& footprint);
QByteArray tail(const Footprint& footprint, bool preview);

// One layer group for both files. The main text is formatted once; closeLayer makes the
// preview's from it by putting "red" in place of the "white" of each solid contour.
// Several layers can follow one another in it: each is opened at the end of the text so far.
// With previewLater, closeLayer leaves the preview empty and whiteFills keeps the offsets of
// every layer's "white", for makePreview when the preview is written: the text of layers that
// wait for their turn in the files then takes half the memory.
struct LayerText
{
    QByteArray main;
    QByteArray preview;
    std::vector<int> whiteFills; // offsets in main of the solid contours' "white" (see above)
    int layerStart = 0;          // offset in main where the open layer begins
    bool previewLater = false;   // kept by clear()
    void clear()
    {
        main.resize(0);
        preview.resize(0);
        whiteFills.clear();
        layerStart = 0;
    }
};

// `<g id="n" plane="z">` and the black rectangle over the footprint, after the text so far.
void openLayer(LayerText& out, int layerNumber, double z, const Footprint& footprint);
// One contour as a polygon: black for a hole, white (preview red) for solid material.
void appendContour(LayerText& out, const QPolygonF& contour, bool hole);
// The black polygons of a hollowed solid contour (integer points), no line break after them.
void appendHollowPaths(LayerText& out, const ClipperLib::Paths& paths);
// Ends the group and appends the preview's text of the layer, made from the main one (unless
// previewLater).
void closeLayer(LayerText& out);
// The preview's text of every layer of a previewLater text, in place of what `out` held (its
// capacity is kept for the next call).
void makePreview(const LayerText& text, QByteArray& out);

} // namespace SvgText
