#pragma once
// The stages of one plane cut, each a plain function over the data of one layer:
// facets -> segments (cutFacets) -> without zero-length ones (removeZeroLength) -> chained
// (chainSegments) -> closed contours (assembleContours) -> hole flags (classifyContours) ->
// painting order (writingOrder). All coordinates in mm. No state; safe to run for different
// layers on different threads with separate buffers.

#include "model/facet.h"
#include "slicer/segment.h"

#include <QPointF>
#include <QPolygonF>
#include <QVector>

#include <cmath>
#include <vector>

class EndpointIndex;

namespace SliceGeometry {

using Facet = Mesh::Facet;

// Two points of the cut coincide when both coordinates differ by less than this (mm, strict).
constexpr double POINT_TOLERANCE = 2e-9;

inline bool coincide(const QPointF& a, const QPointF& b)
{
    return std::fabs(a.x() - b.x()) < POINT_TOLERANCE && std::fabs(a.y() - b.y()) < POINT_TOLERANCE;
}

// Appends the segment in which the plane at z meets the facet, if any. A corner is above when
// its z > the plane's z in double precision; the end points come from intersectingPoint.
void cutFacet(const Facet& facet, double z, std::vector<Segment>& out);
// Every facet of the list, in list order.
void cutFacets(const QVector<Facet>& facets, double z, std::vector<Segment>& out);
// The facets at the given list positions (ascending), in that order.
void cutFacets(const QVector<Facet>& facets, const std::vector<int>& positions, double z,
               std::vector<Segment>& out);
// The facets at the positions [begin, end) (ascending), in that order.
void cutFacets(const QVector<Facet>& facets, const int* begin, const int* end, double z,
               std::vector<Segment>& out);

// Removes the segments whose P and Q coincide, keeping the order of the others.
void removeZeroLength(std::vector<Segment>& segments);

// Reorders (and turns round) the segments so that each contour's segments follow one another
// end to start. Same result as scanning every later segment for each position, but the
// candidate is found through the end-point index: O(n) expected for n segments.
void chainSegments(std::vector<Segment>& segments, EndpointIndex& index);

struct Contours
{
    QVector<QPolygonF> points; // one per closed chain, closing point not repeated
    QVector<QPointF> normals;  // normal of each contour's first segment
    void clear()
    {
        points.clear();
        normals.clear();
    }
};

// Splits the chained segments into contours where a chain returns to its start.
void assembleContours(const std::vector<Segment>& segments, Contours& out);

// True for a contour that encloses empty space: the point 2e-5 mm outside the middle of its
// first edge (along the recorded normal, rounded to single precision) lies inside it.
QVector<bool> classifyContours(const Contours& contours);

// The area the contours fill when painted in writing order (mm²): every solid contour's area
// minus every hole's (shoelace, in double), exact for the nested contours of a closed model.
double filledArea(const QVector<QPolygonF>& contours, const QVector<bool>& holes);

// The order in which to paint the contours: every contour after every contour whose bounding
// rectangle strictly encloses its own. Returns contour indices.
QVector<int> writingOrder(const QVector<QPolygonF>& contours);

} // namespace SliceGeometry
