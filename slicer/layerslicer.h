#pragma once
// Cuts one plane and writes its layer group: the whole pipeline of one layer, with buffers that
// are kept between layers so that a run allocates only while its layers grow. One instance per
// thread.

#include "slicer/endpointindex.h"
#include "slicer/slicegeometry.h"
#include "slicer/svgtext.h"

#include <polyclipping/clipper.hpp>

#include <vector>

class LayerSlicer
{
public:
    // Cuts the facets at `positions` (ascending list positions; nullptr: every facet) at height
    // z (mm) and replaces `out` with the layer group numbered layerNumber.
    void sliceLayer(const QVector<Mesh::Facet>& facets, const std::vector<int>* positions, double z,
                    int layerNumber, const SvgText::Footprint& footprint, bool hollow,
                    SvgText::LayerText& out);
    // The same for the facets at the positions [begin, end) (ascending), the layer group
    // appended to the layers already in `out`.
    void appendLayer(const QVector<Mesh::Facet>& facets, const int* begin, const int* end, double z,
                     int layerNumber, const SvgText::Footprint& footprint, bool hollow,
                     SvgText::LayerText& out);

    // The 4 mm inward offset of a solid contour: points truncated toward zero to whole mm,
    // round joins, miter limit 2, arc tolerance 0.25. Empty when the contour is too small.
    static ClipperLib::Paths hollowPaths(const QPolygonF& contour);

    // The last layer's filled area in mm²: its solid contours less its holes and, hollowed, less
    // the hollow paths where they are not over a hole already.
    double filledArea() const { return m_filledArea; }
    const std::vector<SliceGeometry::Segment>& segments() const { return m_segments; }
    const SliceGeometry::Contours& contours() const { return m_contours; }
    // The crossings of the largest layer its buffers hold without growing (about).
    size_t capacity() const { return m_segments.capacity(); }

    // A thread's buffers are given back once they are this large and more than
    // RELEASE_FACTOR times what the layer just cut needed (bytes), so that one huge layer does
    // not leave its working set with the thread for the rest of the run.
    static constexpr size_t RELEASE_ABOVE = size_t(4) << 20;
    static constexpr size_t RELEASE_FACTOR = 8;

private:
    void releaseIfOversized(size_t crossings);
    // Chains the segments cut into m_segments and appends the layer group to `out`.
    void formatLayer(double z, int layerNumber, const SvgText::Footprint& footprint, bool hollow,
                     SvgText::LayerText& out);
    ClipperLib::Paths hollowed(int k, const QVector<bool>& holes);

    double m_filledArea = 0; // mm², of the last layer
    std::vector<SliceGeometry::Segment> m_segments;
    EndpointIndex m_index;
    SliceGeometry::Contours m_contours;
};
