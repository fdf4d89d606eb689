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

// Whether some value the shading writes can equal `color`, or a pixel that is shaded can have
// been `color` before: then the in-place order matters and only the plain scan gives the result.
bool inPlaceOrderMatters(unsigned color, int distance, int stepPower, bool thicken)
{
    if (isLitGrey(color))
        return true;
    if (thicken && color == OPAQUE_WHITE)
        return true;
    if (Utils::calcNewColor(distance, stepPower) == color)
        return true;
    // The largest rounded distance inside the window is round(sqrt(2) * distance).
    const int r = std::min(distance, MAX_FOUND + 1);
    const int largest = std::min(MAX_FOUND, roundedRoot(2LL * r * r));
    for (int d = 2; d <= largest; ++d) {
        if (Utils::calcNewColor(d, stepPower) == color)
            return true;
    }
    return false;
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

// Squared horizontal distance (capped at CAPPED_SQUARE) from each pixel to the nearest pixel of
// `color` of its row within offsets -distance ... distance - 1, or NONE. O(width x height).
std::vector<std::uint8_t> rowNearest(const unsigned* px, int width, int height, int distance,
                                     unsigned color)
{
    std::vector<std::uint8_t> g(size_t(width) * size_t(height), NONE);
    auto capped = [](long long offset) {
        return std::uint8_t(std::min<long long>(offset * offset, CAPPED_SQUARE));
    };
    for (int y = 0; y < height; ++y) {
        const unsigned* row = px + size_t(y) * size_t(width);
        std::uint8_t* out = g.data() + size_t(y) * size_t(width);
        int last = INT_MIN;
        for (int x = 0; x < width; ++x) {
            if (row[x] == color)
                last = x;
            if (last != INT_MIN && x - last <= distance)
                out[x] = capped(x - last);
        }
        int next = INT_MIN;
        for (int x = width - 1; x >= 0; --x) {
            if (row[x] == color)
                next = x;
            if (next != INT_MIN && next - x <= distance - 1)
                out[x] = std::min(out[x], capped(next - x));
        }
    }
    return g;
}

// The same result as shadeByWindowScan where the in-place order does not matter (the pixels of
// `color` are the same before and after). The window is a product of a row and a column range,
// so the nearest squared distance is min over rows j of j^2 + (row's nearest)^2; rows are only
// searched while j^2 can still improve, and a column count of rows with a hit tells an empty
// window at once. O(width x height x min(distance, 15)) at most, far less on layer images.
void shadeBySeparableSearch(unsigned* px, int width, int height, int distance, int stepPower,
                            unsigned color, bool thicken)
{
    const std::vector<std::uint8_t> g = rowNearest(px, width, height, distance, color);
    std::vector<int> rowsWithHit(size_t(width), 0); // rows y - distance ... y + distance - 1
    auto countRow = [&](long long row, int delta) {
        if (row < 0 || row >= height)
            return;
        const std::uint8_t* h = g.data() + size_t(row) * size_t(width);
        for (int x = 0; x < width; ++x)
            rowsWithHit[size_t(x)] += (h[x] != NONE) ? delta : 0;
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

    for (int y = 0; y < height; ++y) {
        unsigned* row = px + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            if (!isLitGrey(row[x]))
                continue;
            if (rowsWithHit[size_t(x)] == 0) {
                row[x] = interior;
                continue;
            }
            const std::uint8_t* column = g.data() + size_t(x);
            int best = column[size_t(y) * size_t(width)];
            for (int k = 1; k <= reach && k * k < best; ++k) {
                if (y - k >= 0)
                    best = std::min(best, k * k + column[size_t(y - k) * size_t(width)]);
                if (k <= distance - 1 && y + k < height)
                    best = std::min(best, k * k + column[size_t(y + k) * size_t(width)]);
            }
            const int d = best >= CAPPED_SQUARE ? MAX_FOUND : roundedOf[best];
            if (d >= 2)
                row[x] = shadeOf[d];
            else if (thicken)
                row[x] = OPAQUE_WHITE;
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

bool savePng(const QImage& image, const QString& path, QString& error)
{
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

} // namespace

namespace Utils {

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
    else if (inPlaceOrderMatters(color, distance, stepPower, thicken))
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
    const bool saved = savePng(shaded, path, error) && savePng(red, preview, error);
    if (times) {
        times->shading = shading;
        times->saving = clock.nsecsElapsed() - shading;
    }
    return saved;
}

} // namespace Utils
