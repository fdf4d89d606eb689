/*
 * Finds layer groups and polygons by plain text search, relying on the exact spelling of the
 * slicer's tags. polygons() expects a piece cut out by groups(), with quotes closed and a fill in
 * each polygon.
 */
#include "tests/slicer/svglayers.h"

#include <cstdlib>

namespace SvgLayers {

QVector<QByteArray> groups(const QByteArray& file)
{
    QVector<QByteArray> out;
    int at = file.indexOf("<g id=\"");
    while (at >= 0) {
        const int end = file.indexOf("</g>\n", at);
        // A group without its closing tag is dropped and ends the search.
        if (end < 0)
            break;
        // 5 is the length of the closing tag with its line break.
        const QByteArray g = file.mid(at, end + 5 - at);
        if (!g.startsWith("<g id=\"base\""))
            out.append(g);
        at = file.indexOf("<g id=\"", end);
    }
    return out;
}

QVector<Polygon> polygons(const QByteArray& group)
{
    QVector<Polygon> out;
    static const QByteArray open("<polygon points=\"");
    static const QByteArray fill("fill:");
    int at = group.indexOf(open);
    while (at >= 0) {
        Polygon p;
        const char* c = group.constData() + at + open.size();
        // Each pair is followed by a blank, the last one too, so the loop lands exactly on the
        // closing quote.
        while (*c != '"') {
            char* next;
            const double x = std::strtod(c, &next);
            const double y = std::strtod(next + 1, &next); // past the comma
            p.points.append(QPointF(x, y));
            c = next + 1; // past the blank
        }
        const int f = group.indexOf(fill, int(c - group.constData())) + fill.size();
        int e = f;
        // The fill may end at a semicolon or straight at the quote.
        while (e < group.size() && group[e] != ';' && group[e] != '"')
            ++e;
        p.fill = group.mid(f, e - f).trimmed();
        out.append(p);
        at = group.indexOf(open, e);
    }
    return out;
}

} // namespace SvgLayers
