#include "slicer/gradient.h"

#include "slicer/layerpackage.h"

#include <QElapsedTimer>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr unsigned OPAQUE_BLACK = 0xFF000000u;
constexpr unsigned OPAQUE_WHITE = 0xFFFFFFFFu;
// Levels below this are near-black and never shaded.
constexpr int MIN_LIT_LEVEL = 21;
// The reported distance is capped at 15 pixels.
constexpr int MAX_FOUND = 15;
// Squared distances from 211 up round to 15 or more (sqrt(210) = 14.49, sqrt(211) = 14.53).
constexpr int CAPPED_SQUARE = 211;
// A row position with no pixel of the colour within the horizontal window.
constexpr std::uint8_t NONE = 255;

// Rounds to the nearest integer, halves up (a square root of an integer is never a half).
inline int roundedRoot(long long square)
{
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative, never a half (see above)
    return static_cast<int>(std::sqrt(static_cast<double>(square)) + 0.5);
}

inline bool isLitGrey(unsigned p)
{
    const unsigned r = (p >> 16) & 0xFFu;
    const unsigned g = (p >> 8) & 0xFFu;
    const unsigned b = p & 0xFFu;
    return r == g && g == b && b >= unsigned(MIN_LIT_LEVEL);
}

QImage asRgb32(QImage image)
{
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

// The shading as written: each lit pixel scans its window with isNear, seeing the pixels already
// changed before it.
void shadeByWindowScan(unsigned* px, int width, int height, int distance, int stepPower,
                       unsigned color, bool thicken)
{
    const unsigned interior = Utils::calcNewColor(distance, stepPower);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned& p = px[size_t(y) * size_t(width) + size_t(x)];
            if (!isLitGrey(p))
                continue;
            int d = 0;
            if (!Utils::isNear(px, x, y, height, width, distance, color, d))
                p = interior;
            else if (d >= 2)
                p = Utils::calcNewColor(d, stepPower);
            else if (thicken) // next to (or on) the colour
                p = OPAQUE_WHITE;
        }
    }
}

inline std::uint8_t cappedSquare(long long offset)
{
    return std::uint8_t(std::min<long long>(offset * offset, CAPPED_SQUARE));
}

// Squared horizontal distance (capped at CAPPED_SQUARE) from each pixel of a row to the nearest
// pixel of `color` of the row within offsets -distance ... distance - 1, or NONE. O(width).
void rowNearest(const unsigned* row, int width, int distance, unsigned color, std::uint8_t* out)
{
    int last = INT_MIN;
    for (int x = 0; x < width; ++x) {
        if (row[x] == color)
            last = x;
        out[x] = (last != INT_MIN && x - last <= distance) ? cappedSquare(x - last) : NONE;
    }
    int next = INT_MIN;
    for (int x = width - 1; x >= 0; --x) {
        if (row[x] == color)
            next = x;
        if (next != INT_MIN && next - x <= distance - 1)
            out[x] = std::min(out[x], cappedSquare(next - x));
    }
}

// The same pixels as shadeByWindowScan for a `color` that is not itself a lit grey (so a pixel of
// `color` is never shaded, and a shaded pixel was never `color` before).
//
// The window is a product of a row range and a column range, so the nearest squared distance is
// the minimum over rows j of j^2 + (the row's nearest)^2. Rows are searched outwards only while
// j^2 can still improve, and reported distances stop at 15, so at most 29 rows are read per
// pixel; a count per column of the window's rows with a hit tells an empty window at once.
// The in-place order: a shaded pixel may take the value `color` (a level reaching black), and
// the pixels after it must see it. Rows above are finished, so their nearest values are redone
// from the finished row once it is done; in the current row the nearest one to the left is
// tracked as the row is shaded, and to the right (not yet visited) it is the original one.
// O(width x height) plus O(min(distance, 15)) per lit pixel near an unlit one.
void shadeBySeparableSearch(unsigned* px, int width, int height, int distance, int stepPower,
                            unsigned color, bool thicken)
{
    const size_t w = size_t(width);
    std::vector<std::uint8_t> g(w * size_t(height));
    for (int y = 0; y < height; ++y)
        rowNearest(px + size_t(y) * w, width, distance, color, g.data() + size_t(y) * w);

    std::vector<int> rowsWithHit(w, 0); // over rows y - distance ... y + distance - 1
    auto countRow = [&](long long row, int delta) {
        if (row < 0 || row >= height)
            return;
        const std::uint8_t* h = g.data() + size_t(row) * w;
        for (size_t x = 0; x < w; ++x)
            rowsWithHit[x] += (h[x] != NONE) ? delta : 0;
    };
    for (long long row = 0; row < std::min<long long>(distance, height); ++row)
        countRow(row, 1);

    int roundedOf[CAPPED_SQUARE];
    for (int q = 0; q < CAPPED_SQUARE; ++q)
        roundedOf[q] = roundedRoot(q);
    unsigned shadeOf[MAX_FOUND + 1];
    for (int d = 0; d <= MAX_FOUND; ++d)
        shadeOf[d] = Utils::calcNewColor(d, stepPower);
    const unsigned interior = Utils::calcNewColor(distance, stepPower);
    const int reach = std::min(distance, MAX_FOUND - 1); // rows beyond 14 cannot go below 211

    std::vector<int> nextRight(w); // the next pixel of `color` right of x in the original row
    std::vector<std::uint8_t> finished(w);
    for (int y = 0; y < height; ++y) {
        unsigned* row = px + size_t(y) * w;
        const std::uint8_t* original = g.data() + size_t(y) * w;
        int lastLeft = INT_MIN; // the last pixel of `color` left of x, as the row is now
        bool turned = false;    // a pixel of this row was shaded into `color`
        for (int x = 0; x < width; ++x) {
            if (isLitGrey(row[x])) {
                std::uint8_t here = original[x];
                if (turned) {
                    here = NONE;
                    if (lastLeft != INT_MIN && x - lastLeft <= distance)
                        here = cappedSquare(x - lastLeft);
                    const int right = nextRight[size_t(x)];
                    if (right != INT_MAX && right - x <= distance - 1)
                        here = std::min(here, cappedSquare(right - x));
                }
                const int hits = rowsWithHit[size_t(x)] - (original[x] != NONE) + (here != NONE);
                if (hits == 0) {
                    row[x] = interior;
                } else {
                    const std::uint8_t* column = g.data() + size_t(x);
                    int best = here;
                    for (int k = 1; k <= reach && k * k < best; ++k) {
                        if (y - k >= 0)
                            best = std::min(best, k * k + column[size_t(y - k) * w]);
                        if (k <= distance - 1 && y + k < height)
                            best = std::min(best, k * k + column[size_t(y + k) * w]);
                    }
                    const int d = best >= CAPPED_SQUARE ? MAX_FOUND : roundedOf[best];
                    if (d >= 2)
                        row[x] = shadeOf[d];
                    else if (thicken)
                        row[x] = OPAQUE_WHITE;
                }
                if (row[x] == color && !turned) {
                    // From here on the row's nearest values differ from the original ones; the
                    // part right of x is still original.
                    turned = true;
                    int next = INT_MAX;
                    for (int k = width - 1; k > x; --k) {
                        nextRight[size_t(k)] = next;
                        if (row[k] == color)
                            next = k;
                    }
                }
            }
            if (row[x] == color)
                lastLeft = x;
        }
        if (turned) { // the finished row replaces the original one for the rows below
            rowNearest(row, width, distance, color, finished.data());
            std::uint8_t* stored = g.data() + size_t(y) * w;
            for (size_t x = 0; x < w; ++x) {
                rowsWithHit[x] += int(finished[x] != NONE) - int(stored[x] != NONE);
                stored[x] = finished[x];
            }
        }
        countRow(static_cast<long long>(y) + distance, 1);
        countRow(static_cast<long long>(y) - distance, -1);
    }
}

// distance <= 0: no window, every lit pixel becomes the interior grey.
void shadeWithoutWindow(unsigned* px, size_t count, int distance, int stepPower)
{
    const unsigned interior = Utils::calcNewColor(distance, stepPower);
    for (size_t i = 0; i < count; ++i) {
        if (isLitGrey(px[i]))
            px[i] = interior;
    }
}

// The same pixels in a third of the bytes, which PNG encodes about three times faster: an image
// of greys only as 8-bit grey, one of reds only (green and blue 0) as 8-bit indices into the 256
// reds. Any other image is returned as it is. Reading either back and converting it to
// Format_RGB32 gives the original pixels.
QImage compactForPng(const QImage& rgb32)
{
    const int w = rgb32.width();
    const int h = rgb32.height();
    bool greys = true;
    bool reds = true;
    for (int y = 0; y < h && (greys || reds); ++y) {
        const unsigned* row = reinterpret_cast<const unsigned*>(rgb32.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const unsigned p = row[x];
            const unsigned r = (p >> 16) & 0xFFu, g = (p >> 8) & 0xFFu, b = p & 0xFFu;
            greys = greys && r == g && g == b;
            reds = reds && g == 0 && b == 0;
        }
    }
    if (!greys && !reds)
        return rgb32;
    QImage out(w, h, greys ? QImage::Format_Grayscale8 : QImage::Format_Indexed8);
    if (!greys) {
        QVector<QRgb> palette(256);
        for (int k = 0; k < 256; ++k)
            palette[k] = qRgb(k, 0, 0);
        out.setColorTable(palette);
    }
    const int shift = greys ? 0 : 16;
    for (int y = 0; y < h; ++y) {
        const unsigned* row = reinterpret_cast<const unsigned*>(rgb32.constScanLine(y));
        uchar* line = out.scanLine(y);
        for (int x = 0; x < w; ++x)
            line[x] = uchar((row[x] >> shift) & 0xFFu);
    }
    return out;
}

} // namespace

namespace Utils {

bool savePngImage(const QImage& rgb32, const QString& path, QString& error)
{
    const QImage image = compactForPng(rgb32);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        error = QStringLiteral("%1: %2").arg(path, writer.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool isNear(unsigned* pixel, int x, int y, int height, int width, int distance, unsigned color,
            int& found)
{
    const long long r = distance;
    long long m = 2 * r + 1;
    if (m < 2) {
        found = static_cast<int>(std::min<long long>(m, MAX_FOUND));
        return false;
    }
    bool near = false;
    for (long long i = -r; i <= r - 1 && m >= 2; ++i) {
        const long long px = x + i;
        if (px < 0 || px >= width)
            continue;
        for (long long j = -r; j <= r - 1; ++j) {
            const long long py = y + j;
            if (py < 0 || py >= height)
                continue;
            if (pixel[py * width + px] != color)
                continue;
            m = std::min<long long>(m, roundedRoot(i * i + j * j));
            near = true;
            if (m < 2)
                break;
        }
    }
    found = static_cast<int>(std::min<long long>(m, MAX_FOUND));
    return near;
}

unsigned calcNewColor(int distance, int step)
{
    const long long level = std::clamp(255LL - static_cast<long long>(distance) * step, 0LL, 255LL);
    return OPAQUE_BLACK | static_cast<unsigned>(level) * 0x010101u;
}

QImage gradientImage(QImage image, int distance, int stepPower, unsigned color, bool thicken)
{
    image = asRgb32(std::move(image));
    if (image.height() == 0 || image.width() == 0)
        return image;
    // Format_RGB32 rows are 32-bit aligned, so the stride is the width.
    unsigned* px = reinterpret_cast<unsigned*>(image.bits());
    const int w = image.width();
    const int h = image.height();
    if (distance <= 0)
        shadeWithoutWindow(px, size_t(w) * size_t(h), distance, stepPower);
    else if (isLitGrey(color)) // pixels of the colour are shaded themselves
        shadeByWindowScan(px, w, h, distance, stepPower, color, thicken);
    else
        shadeBySeparableSearch(px, w, h, distance, stepPower, color, thicken);
    return image;
}

QPixmap gradientFromImage(QImage image, int distance, int stepPower, unsigned color, bool thicken)
{
    return QPixmap::fromImage(gradientImage(std::move(image), distance, stepPower, color, thicken));
}

QImage redImage(QImage image)
{
    image = asRgb32(std::move(image));
    if (image.height() == 0 || image.width() == 0)
        return image;
    unsigned* px = reinterpret_cast<unsigned*>(image.bits());
    const size_t count = size_t(image.width()) * size_t(image.height());
    for (size_t i = 0; i < count; ++i) {
        if (px[i] != OPAQUE_BLACK)
            px[i] &= 0xFFFF0000u;
    }
    return image;
}

QPixmap transformImageToRed(QImage image)
{
    return QPixmap::fromImage(redImage(std::move(image)));
}

bool saveShadedFrame(const QImage& frame, const QString& path, int distance, int power,
                     bool thicken, QString& error, ShadeTimes* times)
{
    const QString preview = LayerPackage::previewImageFileName(path);
    if (preview == path) { // the red twin would replace the image
        error = QStringLiteral("%1: not a layer image name (_n_.png or _base_.png)").arg(path);
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    const QImage shaded = gradientImage(frame, distance, power, OPAQUE_BLACK, thicken);
    const QImage red = redImage(shaded);
    const qint64 shading = clock.nsecsElapsed();
    const bool saved = savePngImage(shaded, path, error) && savePngImage(red, preview, error);
    if (times) {
        times->shading = shading;
        times->saving = clock.nsecsElapsed() - shading;
    }
    return saved;
}

} // namespace Utils
