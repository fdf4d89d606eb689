#pragma once
// The area a solid contour's hollow takes off a layer: the black hollow paths (whole mm, from
// LayerSlicer::hollowPaths) less the holes inside that contour, which are black already and
// counted off once as holes. Islands in those holes are painted white after the hollow, so they
// stay lit and count as solid.

#include <polyclipping/clipper.hpp>

#include <QPolygonF>
#include <QVector>

namespace HollowArea {

// mm²: the area of `hollow` outside the holes (holes[k] true) that lie inside contours[solid].
// O(contours) bounding-box looks; Clipper clips only where a hole's box meets the hollow's.
double uncovered(const ClipperLib::Paths& hollow, const QVector<QPolygonF>& contours,
                 const QVector<bool>& holes, int solid);

} // namespace HollowArea
