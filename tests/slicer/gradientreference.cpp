/*
 * Shades the lit pixels of an image by their distance to a given colour, and makes layer images
 * from STL models to shade. shade() visits the pixels row by row, gets a distance from isNear()
 * and a grey from newColor(), and writes in place, so later searches see pixels already changed.
 * The visiting order is therefore part of the result. modelLayers() puts its slices into one SVG
 * and draws each on its own black image, at a scale that fittingScale() can supply.
 */
#include "tests/slicer/gradientreference.h"

#include "model/stlreader.h"
#include "tests/slicer/fastrun.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace GradientReference {

namespace {
// Only greys from level 21 up count: 0x151515 is lit, 0x141414 is not, and neither is pure red.
// Alpha is ignored.
bool lit(unsigned p)
{
    const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r == g && g == b && b >= 21;
}
} // namespace

// Searches the offsets -distance to distance - 1 on both axes, so a distance of 3 covers -3 to 2.
// With no match, found is 2 * distance + 1, capped at 15.
bool isNear(const unsigned* pixel, int x, int y, int height, int width, int distance,
            unsigned color, int& found)
{
    int m = 2 * distance + 1;
    bool result = false;
    if (m >= 2) {
        for (int i = -distance; i < distance; ++i) {
            for (int j = -distance; j < distance; ++j) {
                const int px = x + i, py = y + j;
                if (px < 0 || py < 0 || px >= width || py >= height)
                    continue;
                if (pixel[py * width + px] == color) {
                    // Rounded to the nearest whole number: offset (1, 1) is 1.41 away and gives 1,
                    // (1, 2) is 2.24 away and gives 2.
                    const int d = int(std::floor(std::sqrt(double(i * i + j * j)) + 0.5));
                    m = std::min(m, d);
                    result = true;
                }
                // shade() treats 0 and 1 alike, so a closer match would change nothing. The second
                // check leaves the outer loop.
                if (m < 2)
                    break;
            }
            if (m < 2)
                break;
        }
    }
    found = std::min(m, 15);
    return result;
}

unsigned newColor(int distance, int step)
{
    int level = 255 - distance * step;
    // With step 40, distance 3 gives 255 - 120 = 135, while distance 7 would give -25 and becomes
    // 0.
    level = std::max(0, std::min(255, level));
    return 0xFF000000u | unsigned(level) << 16 | unsigned(level) << 8 | unsigned(level);
}

QImage shade(QImage image, int distance, int stepPower, unsigned color, bool thicken)
{
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    // bits() detaches the image, so the caller's copy stays as it was. At 4 bytes a pixel the
    // lines have no padding, which lets y * w + x reach each pixel.
    unsigned* px = reinterpret_cast<unsigned*>(image.bits());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned& p = px[y * w + x];
            if (!lit(p))
                continue;
            int d = 0;
            if (!isNear(px, x, y, h, w, distance, color, d))
                p = newColor(distance, stepPower);
            else if (d >= 2)
                p = newColor(d, stepPower);
            else if (thicken)
                p = 0xFFFFFFFFu;
        }
    }
    return image;
}

QImage red(QImage image)
{
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        unsigned* row = reinterpret_cast<unsigned*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Opaque black stays; others lose green and blue, so 0xFF808080 becomes 0xFF800000.
            if (row[x] != 0xFF000000u)
                row[x] = row[x] & 0xFFFF0000u;
        }
    }
    return image;
}

QVector<QImage> modelLayers(const QString& stlFile, const QVector<double>& heightFractions,
                            double pixelsPerMm, QSize screen)
{
    STLReader reader(stlFile);
    const QVector<STLReader::Facet> facets = reader.getFacets();
    const SvgText::Footprint fp{reader.getXMin(), reader.getYMin(), reader.getObjectLength(),
                                reader.getObjectWidth()};
    QByteArray svg = SvgText::header(fp);
    for (int k = 0; k < heightFractions.size(); ++k) {
        // Keeps the plane off the model's lowest and highest points, even for fractions 0 and 1.
        const double f = std::max(0.001, std::min(0.999, heightFractions[k]));
        const double z = reader.getZMin() + f * (reader.getZMax() - reader.getZMin());
        svg += FastRun::layer(facets, z, k + 1, fp, false).main;
    }
    svg += SvgText::tail(fp, false);

    QSvgRenderer renderer(svg);
    QVector<QImage> out;
    for (int k = 0; k < heightFractions.size(); ++k) {
        QImage image(screen, QImage::Format_RGB32);
        image.fill(Qt::black);
        const QString id = QString::number(k + 1);
        // A layer without an element still gives a black image, so the result matches
        // heightFractions index by index.
        if (renderer.elementExists(id)) {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(screen.width() / 2.0, screen.height() / 2.0);
            p.scale(pixelsPerMm, pixelsPerMm);
            p.translate(-(fp.xMin + fp.length / 2.0), -(fp.yMin + fp.width / 2.0));
            // The target is the element's own place in the SVG; without it the layer would be
            // stretched over the whole image.
            renderer.render(&p, id,
                            renderer.transformForElement(id).mapRect(renderer.boundsOnElement(id)));
        }
        out.append(image);
    }
    return out;
}

double fittingScale(const QString& stlFile, QSize screen)
{
    STLReader reader(stlFile);
    // The tighter side decides: 100 x 60 mm on 1920 x 1080 gives 19.2 and 18, so 0.95 * 18 = 17.1
    // pixels per mm.
    return 0.95 * std::min(screen.width() / double(reader.getObjectLength()),
                           screen.height() / double(reader.getObjectWidth()));
}

} // namespace GradientReference
