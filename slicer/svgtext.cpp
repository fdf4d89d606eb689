#include "slicer/svgtext.h"

#include <QString>

#include <cmath>

namespace SvgText {

static void appendFixed6Slow(QByteArray& out, double value)
{
    out += QString::number(value, 'f', 6).toLatin1();
}

// QString::number(v, 'f', 6) rounds the exact binary value to six decimals. For |v| < 1e6 the
// product v × 1e6 is within 2e-4 of the exact one, so its rounding is certain unless it lies
// within 1e-3 of a half; those few values, and everything else, take Qt's own path.
void appendFixed6(QByteArray& out, double value)
{
    const double a = std::fabs(value);
    if (!(a < 1e6)) {
        appendFixed6Slow(out, value);
        return;
    }
    const double y = a * 1e6;
    const double whole = std::floor(y);
    const double frac = y - whole;
    if (std::fabs(frac - 0.5) < 1e-3) {
        appendFixed6Slow(out, value);
        return;
    }
    const qint64 r = qint64(whole) + (frac > 0.5 ? 1 : 0);
    char buf[32];
    char* end = buf + sizeof buf;
    char* p = end;
    qint64 fraction = r % 1000000;
    for (int k = 0; k < 6; ++k) {
        *--p = char('0' + fraction % 10);
        fraction /= 10;
    }
    *--p = '.';
    qint64 integer = r / 1000000;
    do {
        *--p = char('0' + integer % 10);
        integer /= 10;
    } while (integer > 0);
    if (value < 0) // -0.0 is written without sign, any negative value with one
        *--p = '-';
    out.append(p, int(end - p));
}

void appendStreamNumber(QByteArray& out, double value)
{
    out += QString::number(value, 'g', 6).toLatin1();
}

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
    QByteArray& m = out.main;
    const int from = m.size();
    m += "<g id=\"";
    m += QByteArray::number(layerNumber);
    m += "\" plane=\"";
    appendStreamNumber(m, z);
    m += "\">\n";
    appendRect(m, f);
    m += "\" style=\"fill:black\" />\n";
    out.preview.append(m.constData() + from, m.size() - from);
}

// The same points text goes to both files; only the fill differs.
template <typename Points> static void appendPoints(LayerText& out, const Points& points)
{
    QByteArray& m = out.main;
    const int from = m.size();
    m += "<polygon points=\"";
    for (const auto& pt : points) {
        appendFixed6(m, double(pt.x));
        m += ',';
        appendFixed6(m, double(pt.y));
        m += ' ';
    }
    out.preview.append(m.constData() + from, m.size() - from);
}

namespace {
struct PointRef
{
    double x, y;
};
struct PolygonPoints
{
    const QPolygonF& polygon;
    struct It
    {
        const QPointF* p;
        PointRef operator*() const { return PointRef{p->x(), p->y()}; }
        It& operator++()
        {
            ++p;
            return *this;
        }
        bool operator!=(const It& o) const { return p != o.p; }
    };
    It begin() const { return It{polygon.constData()}; }
    It end() const { return It{polygon.constData() + polygon.size()}; }
};
struct PathPoints
{
    const ClipperLib::Path& path;
    struct It
    {
        const ClipperLib::IntPoint* p;
        PointRef operator*() const { return PointRef{double(p->X), double(p->Y)}; }
        It& operator++()
        {
            ++p;
            return *this;
        }
        bool operator!=(const It& o) const { return p != o.p; }
    };
    It begin() const { return It{path.data()}; }
    It end() const { return It{path.data() + path.size()}; }
};
} // namespace

void appendContour(LayerText& out, const QPolygonF& contour, bool hole)
{
    appendPoints(out, PolygonPoints{contour});
    static const char holeTail[] = "\" style=\"fill:black;\" transform=\"scale(-1, 1)\" />\n";
    if (hole) {
        out.main += holeTail;
        out.preview += holeTail;
    } else {
        out.main += "\" style=\"fill:white;\" transform=\"scale(-1, 1)\" />\n";
        out.preview += "\" style=\"fill:red;\" transform=\"scale(-1, 1)\" />\n";
    }
}

void appendHollowPaths(LayerText& out, const ClipperLib::Paths& paths)
{
    static const char hollowTail[] =
        "\" style=\"stroke-width:0.5; fill:black\" transform=\"scale(-1, 1)\"  />";
    for (const ClipperLib::Path& path : paths) {
        appendPoints(out, PathPoints{path});
        out.main += hollowTail;
        out.preview += hollowTail;
    }
}

void closeLayer(LayerText& out)
{
    out.main += "</g>\n";
    out.preview += "</g>\n";
}

} // namespace SvgText
