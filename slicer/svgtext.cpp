#include "slicer/svgtext.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace SvgText {

// Accepts any magnitude and any rounding case, at the price of a temporary QString for each
// number.
static void appendFixed6Slow(QByteArray& out, double value)
{
    out += QString::number(value, 'f', 6).toLatin1();
}

// Two decimal digits per entry: "00", "01", ..., "99".
static constexpr char DIGIT_PAIRS[201] = "00010203040506070809101112131415161718192021222324"
                                         "25262728293031323334353637383940414243444546474849"
                                         "50515253545556575859606162636465666768697071727374"
                                         "75767778798081828384858687888990919293949596979899";

// Returns the position after the pair, so that calls can be chained. The largest v, 99, reads
// entries 198 and 199.
static inline char* writePair(char* p, unsigned v) // v < 100
{
    p[0] = DIGIT_PAIRS[2 * v];
    p[1] = DIGIT_PAIRS[2 * v + 1];
    return p + 2;
}

// The digits of v < 10^7 without leading zeros ("0" for 0).
static inline char* writeInteger(char* p, unsigned v)
{
    if (v < 10) {
        *p = char('0' + v);
        return p + 1;
    }
    if (v < 100)
        return writePair(p, v);
    // The length is needed first because the digits are filled in from the right. For 12345 it is
    // 5: the loop writes 45, then 23, and the single 1 goes in front.
    int digits = 3;
    for (unsigned bound = 1000; v >= bound && digits < 7; bound *= 10)
        ++digits;
    char* end = p + digits;
    char* q = end;
    while (v >= 100) {
        q -= 2;
        writePair(q, v % 100);
        v /= 100;
    }
    if (v >= 10) {
        q -= 2;
        writePair(q, v);
    } else {
        *--q = char('0' + v);
    }
    return end;
}

// QString::number(v, 'f', 6) rounds the exact binary value to six decimals. For |v| < 1e6 the
// product v × 1e6 (< 1e12, so its integer part fits and truncation is floor) is within 2e-4 of
// the exact one, so its rounding is certain unless it lies within 1e-3 of a half; those few
// values, and everything else, return nullptr and take Qt's own path.
char* writeFixed6(char* p, double value)
{
    const double a = std::fabs(value);
    // Negated so that NaN, for which every comparison is false, is turned away together with
    // infinity and large values.
    if (!(a < 1e6))
        return nullptr;
    const double y = a * 1e6;
    const quint64 whole = quint64(y);
    const double frac = y - double(whole);
    // Each nullptr return comes before the first write to p, so a caller can carry on from the
    // same position. 0.0000005 gives y = 0.5 and leaves here.
    if (std::fabs(frac - 0.5) < 1e-3)
        return nullptr;
    const quint64 r = whole + (frac > 0.5 ? 1 : 0);
    // Rounding may carry into the integer part: 999999.9999997 gives r = 10^12, hence integer
    // 1000000 and fraction 0. This is why writeInteger must handle seven digits.
    const unsigned integer = unsigned(r / 1000000); // at most 10^6
    const unsigned fraction = unsigned(r - quint64(integer) * 1000000);
    if (value < 0) // -0.0 is written without sign, any negative value with one
        *p++ = '-';
    p = writeInteger(p, integer);
    *p++ = '.';
    // Three pairs keep the leading zeros of the fraction: 1234 is written as 00, 12, 34, so
    // 2.001234 keeps its two zeros.
    p = writePair(p, fraction / 10000);
    p = writePair(p, (fraction / 100) % 100);
    return writePair(p, fraction % 100);
}

void appendFixed6(QByteArray& out, double value)
{
    // Must hold the longest fast result, "-1000000.000000", which is 15 characters.
    char buf[FIXED6_FAST_MAX];
    const char* end = writeFixed6(buf, value);
    if (end)
        out.append(buf, int(end - buf));
    else
        appendFixed6Slow(out, value);
}

// Six significant digits without trailing zeros: 75 gives "75", 1234567 gives "1.23457e+06".
void appendStreamNumber(QByteArray& out, double value)
{
    out += QString::number(value, 'g', 6).toLatin1();
}

// Leaves the height attribute's quote open; the caller's next text must begin by closing it.
static void appendRect(QByteArray& out, const Footprint& f)
{
    out += "<rect x=\"";
    appendStreamNumber(out, f.xMin);
    out += "\" y=\"";
    appendStreamNumber(out, f.yMin);
    out += "\" width=\"";
    appendStreamNumber(out, f.length);
    out += "\" height=\"";
    appendStreamNumber(out, f.width);
}

// The footprint's length runs along x and its width along y, so width supplies the SVG height.
QByteArray header(const Footprint& f)
{
    QByteArray out("<svg version=\"1.1\"\n\theight=\"");
    appendStreamNumber(out, f.width);
    out += "\"\twidth=\"";
    appendStreamNumber(out, f.length);
    out += "\"\n\tviewBox=\"";
    appendStreamNumber(out, f.xMin);
    out += ' ';
    appendStreamNumber(out, f.yMin);
    out += ' ';
    appendStreamNumber(out, f.length);
    out += ' ';
    appendStreamNumber(out, f.width);
    out += "\"\n"
           "\txmlns:ev=\"http://www.w3.org/2001/xml-events\"\n"
           "\txmlns:xlink=\"http://www.w3.org/1999/xlink\"\n"
           "\txmlns=\"http://www.w3.org/2000/svg\"\n"
           ">\n";
    return out;
}

QByteArray tail(const Footprint& f, bool preview)
{
    QByteArray out("<g id=\"base\">\n");
    appendRect(out, f);
    out += preview ? "\" style=\"fill: red;\" />\n" : "\" style=\"fill: white;\" />\n";
    out += "</g>\n</svg>\n";
    return out;
}

void openLayer(LayerText& out, int layerNumber, double z, const Footprint& f)
{
    out.layerStart = out.main.size();
    if (!out.previewLater)
        out.whiteFills.clear();
    QByteArray& m = out.main;
    m += "<g id=\"";
    m += QByteArray::number(layerNumber);
    m += "\" plane=\"";
    appendStreamNumber(m, z);
    m += "\">\n";
    appendRect(m, f);
    m += "\" style=\"fill:black\" />\n";
}

namespace {

// Writes straight into the spare capacity of a byte array; the array's size is set once at the
// end. Capacity grows geometrically and stays reserved across layers (clear keeps it).
class Cursor
{
public:
    explicit Cursor(QByteArray& out) : m_out(out) { attach(out.size()); }
    // Until this runs, the array's size does not count the bytes written through the cursor, so
    // nothing else may append to the array while a cursor is alive.
    ~Cursor() { m_out.resize(int(m_p - m_out.constData())); }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // put and the fast path of fixed6 do not check for room; it has to be requested beforehand.
    void ensure(int bytes)
    {
        if (m_end - m_p < bytes)
            grow(bytes);
    }
    void put(char c) { *m_p++ = c; }
    void fixed6(double value)
    {
        if (char* end = writeFixed6(m_p, value)) {
            m_p = end;
            return;
        }
        // The size must first take in the bytes already written, or the append would start at the
        // old end and overwrite them. The append may also move the storage, hence the new attach.
        m_out.resize(int(m_p - m_out.constData()));
        appendFixed6Slow(m_out, value);
        attach(m_out.size());
    }

private:
    void attach(int size)
    {
        m_p = m_out.data() + size; // data() first: it may detach
        m_end = m_out.constData() + m_out.capacity();
    }
    void grow(int bytes)
    {
        const int size = int(m_p - m_out.constData());
        // Makes the written bytes part of the array, so that reserve carries them over when it
        // reallocates.
        m_out.resize(size);
        m_out.reserve(std::max(size + bytes, 2 * m_out.capacity()));
        attach(size);
    }

    QByteArray& m_out;
    char* m_p = nullptr;
    const char* m_end = nullptr;
};

constexpr int POINT_MAX = 2 * FIXED6_FAST_MAX + 2; // "x,y "

// This wrapper and the next offer the same size, x and y, so one template serves both point types.
// They hold references and copy no points.
struct PolygonPoints
{
    const QPolygonF& polygon;
    int size() const { return polygon.size(); }
    double x(int k) const { return polygon[k].x(); }
    double y(int k) const { return polygon[k].y(); }
};
struct PathPoints
{
    const ClipperLib::Path& path;
    int size() const { return int(path.size()); }
    double x(int k) const { return double(path[size_t(k)].X); }
    double y(int k) const { return double(path[size_t(k)].Y); }
};

} // namespace

// Ends inside the points attribute; the caller closes the quote. The cursor is destroyed on
// return, which makes the size right before the caller appends more.
template <typename Points> static void appendPoints(QByteArray& m, const Points& points)
{
    m += "<polygon points=\"";
    Cursor c(m);
    const int n = points.size();
    for (int k = 0; k < n; ++k) {
        c.ensure(POINT_MAX);
        c.fixed6(points.x(k));
        c.put(',');
        c.fixed6(points.y(k));
        c.put(' ');
    }
}

// Contours cover one another in call order, so a hole must be added after the contour it cuts
// into.
void appendContour(LayerText& out, const QPolygonF& contour, bool hole)
{
    appendPoints(out.main, PolygonPoints{contour});
    if (hole) {
        out.main += "\" style=\"fill:black;\" transform=\"scale(-1, 1)\" />\n";
        return;
    }
    out.main += "\" style=\"fill:";
    // Taken between the two appends, so that the offset falls exactly on the "w" of "white".
    out.whiteFills.push_back(out.main.size());
    out.main += "white;\" transform=\"scale(-1, 1)\" />\n";
}

void appendHollowPaths(LayerText& out, const ClipperLib::Paths& paths)
{
    for (const ClipperLib::Path& path : paths) {
        appendPoints(out.main, PathPoints{path});
        out.main += "\" style=\"stroke-width:0.5; fill:black\" transform=\"scale(-1, 1)\"  />";
    }
}

// The main text from offset `from` on with "red" in place of the "white" at each of the
// offsets (ascending, ≥ from), appended to p.
static void appendRedFills(const QByteArray& main, int from, const std::vector<int>& whiteFills,
                           QByteArray& p)
{
    static constexpr int WHITE = 5; // strlen("white")
    const char* m = main.constData();
    for (int at : whiteFills) {
        p.append(m + from, at - from);
        p.append("red", 3);
        from = at + WHITE;
    }
    p.append(m + from, main.size() - from);
}

void closeLayer(LayerText& out)
{
    out.main += "</g>\n";
    if (out.previewLater)
        return;
    QByteArray& p = out.preview;
    if (p.isEmpty())
        p.reserve(out.main.size() - out.layerStart);
    appendRedFills(out.main, out.layerStart, out.whiteFills, p);
}

void makePreview(const LayerText& text, QByteArray& out)
{
    out.resize(0); // kept: reserved below
    out.reserve(text.main.size() - int(text.whiteFills.size()) * 2);
    appendRedFills(text.main, 0, text.whiteFills, out);
}

} // namespace SvgText
