#include "slicer/layerslicer.h"

#include "slicer/hollowarea.h"

#include <cmath>

void LayerSlicer::sliceLayer(const QVector<Mesh::Facet>& facets, const std::vector<int>* positions,
                             double z, int layerNumber, const SvgText::Footprint& footprint,
                             bool hollow, SvgText::LayerText& out)
{
    m_segments.clear();
    if (positions)
        SliceGeometry::cutFacets(facets, *positions, z, m_segments);
    else
        SliceGeometry::cutFacets(facets, z, m_segments);
    out.clear();
    formatLayer(z, layerNumber, footprint, hollow, out);
}

void LayerSlicer::appendLayer(const QVector<Mesh::Facet>& facets, const int* begin, const int* end,
                              double z, int layerNumber, const SvgText::Footprint& footprint,
                              bool hollow, SvgText::LayerText& out)
{
    m_segments.clear();
    m_segments.reserve(size_t(end - begin)); // at most one segment per facet: no doubling
    SliceGeometry::cutFacets(facets, begin, end, z, m_segments);
    formatLayer(z, layerNumber, footprint, hollow, out);
    releaseIfOversized(size_t(end - begin));
}

void LayerSlicer::releaseIfOversized(size_t crossings)
{
    const size_t held = m_segments.capacity() * sizeof(SliceGeometry::Segment);
    if (held <= RELEASE_ABOVE ||
        held <= RELEASE_FACTOR * crossings * sizeof(SliceGeometry::Segment))
        return;
    m_segments = std::vector<SliceGeometry::Segment>();
    m_index.release();
    m_contours = SliceGeometry::Contours();
}

void LayerSlicer::formatLayer(double z, int layerNumber, const SvgText::Footprint& footprint,
                              bool hollow, SvgText::LayerText& out)
{
    SvgText::openLayer(out, layerNumber, z, footprint);
    SliceGeometry::removeZeroLength(m_segments);
    SliceGeometry::chainSegments(m_segments, m_index);

    if (!m_segments.empty()) {
        SliceGeometry::assembleContours(m_segments, m_contours);
        const QVector<bool> holes = SliceGeometry::classifyContours(m_contours);
        m_filledArea = SliceGeometry::filledArea(m_contours.points, holes);
        for (int k : SliceGeometry::writingOrder(m_contours.points)) {
            SvgText::appendContour(out, m_contours.points[k], holes[k]);
            if (hollow && !holes[k])
                SvgText::appendHollowPaths(out, hollowed(k, holes));
        }
    } else {
        m_contours.clear();
        m_filledArea = 0;
    }
    SvgText::closeLayer(out);
}

// The hollow paths of solid contour k, their area taken off the layer's filled area less the
// part of it over holes of the contour (taken off already, HollowArea).
ClipperLib::Paths LayerSlicer::hollowed(int k, const QVector<bool>& holes)
{
    ClipperLib::Paths paths = hollowPaths(m_contours.points[k]);
    if (!paths.empty())
        m_filledArea -= HollowArea::uncovered(paths, m_contours.points, holes, k);
    return paths;
}

ClipperLib::Paths LayerSlicer::hollowPaths(const QPolygonF& contour)
{
    // Far beyond any build plate (and beyond Clipper's coordinate range): no offset.
    static constexpr double LIMIT = 1e15; // mm
    ClipperLib::Path path;
    path.reserve(contour.size());
    for (const QPointF& p : contour) {
        // Negated so that NaN, which fails both comparisons, is turned away too.
        if (!(std::fabs(p.x()) < LIMIT && std::fabs(p.y()) < LIMIT))
            return {};
        path.emplace_back(ClipperLib::cInt(p.x()), ClipperLib::cInt(p.y())); // toward zero
    }
    ClipperLib::ClipperOffset offset(2.0, 0.25);
    offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    try {
        // Path units are whole mm: a 20 × 20 square shrinks to 12 × 12.
        offset.Execute(solution, -4.0);
    } catch (const ClipperLib::clipperException&) {
        return {};
    }
    return solution;
}
