#pragma once
// The shading of layer images written the plain way, pixel by pixel with a full window scan, as
// the reference for the program's fast form; and layer images of a real model rendered the way
// the projector shows them, for comparing the two. QtGui and QtSvg only (also used by the
// benchmark).

#include <QImage>
#include <QString>
#include <QVector>

namespace GradientReference {

// Window scan around (x, y): offsets i, j = -distance ... distance - 1, i outer, j inner; stops
// once a pixel of `color` at a rounded distance below 2 is seen; found = min(nearest, 15).
bool isNear(const unsigned* pixel, int x, int y, int height, int width, int distance,
            unsigned color, int& found);

// The grey of level 255 - distance * step, level 0 below 0 and 255 above 255.
unsigned newColor(int distance, int step);

// Visits the pixels in row order and changes them in place.
QImage shade(QImage image, int distance, int stepPower, unsigned color, bool thicken);

// Pixels other than opaque black lose green and blue.
QImage red(QImage image);

// Layer images of an STL model: the layers at the given heights (fractions 0 ... 1 of the
// model's height) cut by the slicer's own layer pipeline, written as the slicer's SVG text and
// rendered by QSvgRenderer white on black into a screen-sized image, `pixelsPerMm` on the
// screen, centred.
QVector<QImage> modelLayers(const QString& stlFile, const QVector<double>& heightFractions,
                            double pixelsPerMm, QSize screen = QSize(1920, 1080));

// A pixels-per-mm value that fits the model's footprint into `screen` with a small margin.
double fittingScale(const QString& stlFile, QSize screen = QSize(1920, 1080));

} // namespace GradientReference
