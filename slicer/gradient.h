#pragma once
// Shading of layer images for the PNG layer series: lit (grey) pixels are darkened by a number of
// grey levels that grows with their distance to the nearest pixel of a given colour (black: the
// unlit area), and a red twin is made for the preview. QtGui only; the QImage forms are safe on
// any thread, the QPixmap forms belong to the GUI thread.

#include <QImage>
#include <QPixmap>

namespace Utils {

// Whether a pixel of exactly `color` lies in the window of offsets i, j = -distance ...
// distance - 1 around (x, y) (r pixels to the left and above, r - 1 to the right and below) of
// the image `pixel` (height x width, rows without gaps). `found` receives the distance to the
// nearest one, rounded to the nearest integer, at most 15. The scan stops as soon as a pixel at
// a rounded distance below 2 is seen. distance <= 0: nothing is found, `found` is
// min(2 * distance + 1, 15).
bool isNear(unsigned* pixel, int x, int y, int height, int width, int distance, unsigned color,
            int& found);

// The opaque grey of level 255 - distance * step (0xFFLLLLLL). A product above 255 gives level 0
// (opaque black), a negative product level 255: the result is always a grey.
unsigned calcNewColor(int distance, int step);

// The shading. Every pixel that is grey (red = green = blue) with a level of at least 21 is
// visited row by row from the top, each row from the left, and changed in place: with no pixel of
// `color` in its window it becomes calcNewColor(distance, stepPower); at a distance of 1 it stays
// as it is, or becomes opaque white with `thicken`; at a distance d >= 2 it becomes
// calcNewColor(d, stepPower). Other pixels stay as they are. The image is converted to
// Format_RGB32 first.
//
// Cost: O(width x height) plus a short vertical search (at most 29 rows) per lit pixel with a
// pixel of `color` in its window. Only for a `color` that is itself a lit grey (pixels of the
// colour are then shaded too) is the plain window scan of isNear used, up to
// (2 x distance)^2 tests per lit pixel.
QImage gradientImage(QImage image, int distance, int stepPower, unsigned color, bool thicken);
QPixmap gradientFromImage(QImage image, int distance, int stepPower, unsigned color, bool thicken);

// The red preview: every pixel other than opaque black (0xFF000000) keeps its alpha and red and
// gets green and blue 0. The image is converted to Format_RGB32 first.
QImage redImage(QImage image);
QPixmap transformImageToRed(QImage image);

// Writes a Format_RGB32 image as PNG at `path`, whole or not at all (an existing file stays as
// it was on failure). An image of greys only is stored as 8-bit grey, one of reds only as 8-bit
// indices into the 256 reds (a third of the bytes, encoded about three times faster); reading
// the file back and converting it to Format_RGB32 gives the same pixels. Any thread. On failure
// `error` is "path: reason".
bool savePngImage(const QImage& rgb32, const QString& path, QString& error);

// Time spent in saveShadedFrame, in nanoseconds: shading both images, and encoding and writing
// both files.
struct ShadeTimes
{
    qint64 shading = 0;
    qint64 saving = 0;
};

// One layer image of the PNG series from a grabbed frame: the frame shaded with black as the
// unlit colour, saved as PNG at `path`, and its red twin saved at the preview name of `path`
// (LayerPackage::previewImageFileName). Each file is written whole or not at all. Any thread.
// Returns false (with the failing file in `error`) when a file cannot be written. `times`, when
// given, receives the time of each half.
bool saveShadedFrame(const QImage& frame, const QString& path, int distance, int power,
                     bool thicken, QString& error, ShadeTimes* times = nullptr);

} // namespace Utils
