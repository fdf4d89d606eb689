#include "slicer/layerslicer.h"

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
        for (int k : SliceGeometry::writingOrder(m_contours.points)) {
            SvgText::appendContour(out, m_contours.points[k], holes[k]);
            if (hollow && !holes[k])
                SvgText::appendHollowPaths(out, hollowPaths(m_contours.points[k]));
        }
    } else {
        m_contours.clear();
    }
    SvgText::closeLayer(out);
}

ClipperLib::Paths LayerSlicer::hollowPaths(const QPolygonF& contour)
{
    // Far beyond any build plate (and beyond Clipper's coordinate range): no offset.
    static constexpr double LIMIT = 1e15; // mm
    ClipperLib::Path path;
    path.reserve(contour.size());
    for (const QPointF& p : contour) {
        if (!(std::fabs(p.x()) < LIMIT && std::fabs(p.y()) < LIMIT))
            return {};
        path.emplace_back(ClipperLib::cInt(p.x()), ClipperLib::cInt(p.y())); // toward zero
    }
    ClipperLib::ClipperOffset offset(2.0, 0.25);
    offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    try {
        offset.Execute(solution, -4.0);
    } catch (const ClipperLib::clipperException&) {
        return {};
    }
    return solution;
}
