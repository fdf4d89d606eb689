#include "slicer/hollowarea.h"

#include <QRectF>

#include <cmath>

namespace {

// Clipper units per mm for the clip (µm): the hollow's whole mm exactly, holes to 1 µm.
constexpr double SCALE = 1000.0;
// Beyond any build plate and within Clipper's coordinate range once scaled.
constexpr double LIMIT = 1e15; // mm, as LayerSlicer::hollowPaths

double pathsArea(const ClipperLib::Paths& paths, double unitsPerMm)
{
    double area = 0;
    for (const ClipperLib::Path& path : paths)
        area += ClipperLib::Area(path);
    return std::fabs(area) / (unitsPerMm * unitsPerMm);
}

QRectF bounds(const ClipperLib::Paths& paths)
{
    QPolygonF all;
    for (const ClipperLib::Path& path : paths)
        for (const ClipperLib::IntPoint& p : path)
            all.append(QPointF(double(p.X), double(p.Y)));
    return all.boundingRect();
}

// Positively oriented, so that the holes taken together under the non-zero rule are their union
// whichever way each one runs. False when a point is not finite or too far out to scale.
bool toClipper(const QPolygonF& polygon, ClipperLib::Path& out)
{
    out.clear();
    out.reserve(size_t(polygon.size()));
    for (const QPointF& p : polygon) {
        if (!(std::fabs(p.x()) < LIMIT && std::fabs(p.y()) < LIMIT))
            return false;
        out.emplace_back(ClipperLib::cInt(std::llround(p.x() * SCALE)),
                         ClipperLib::cInt(std::llround(p.y() * SCALE)));
    }
    if (!ClipperLib::Orientation(out))
        ClipperLib::ReversePath(out);
    return true;
}

} // namespace

namespace HollowArea {

double uncovered(const ClipperLib::Paths& hollow, const QVector<QPolygonF>& contours,
                 const QVector<bool>& holes, int solid)
{
    const double whole = pathsArea(hollow, 1.0);
    const QPolygonF& outer = contours[solid];
    const QRectF outerBox = outer.boundingRect();
    const QRectF hollowBox = bounds(hollow);
    ClipperLib::Paths inside; // the holes of this contour that meet its hollow, scaled
    ClipperLib::Path path;
    for (int k = 0; k < contours.size(); ++k) {
        const QPolygonF& c = contours[k];
        if (!holes.value(k) || c.size() < 3 || !outerBox.contains(c.boundingRect()) ||
            !c.boundingRect().intersects(hollowBox) ||
            !outer.containsPoint(c.first(), Qt::OddEvenFill) || !toClipper(c, path))
            continue;
        inside.push_back(path);
    }
    if (inside.empty())
        return whole;
    ClipperLib::Paths scaled = hollow;
    for (ClipperLib::Path& p : scaled)
        for (ClipperLib::IntPoint& q : p) {
            q.X = ClipperLib::cInt(double(q.X) * SCALE);
            q.Y = ClipperLib::cInt(double(q.Y) * SCALE);
        }
    ClipperLib::Clipper clipper;
    ClipperLib::Paths left;
    try {
        clipper.AddPaths(scaled, ClipperLib::ptSubject, true);
        clipper.AddPaths(inside, ClipperLib::ptClip, true);
        if (!clipper.Execute(ClipperLib::ctDifference, left, ClipperLib::pftNonZero,
                             ClipperLib::pftNonZero))
            return whole;
    } catch (const ClipperLib::clipperException&) {
        return whole;
    }
    return pathsArea(left, SCALE);
}

} // namespace HollowArea
