#pragma once
// The production layer pipeline over a facet list, the way a slicing run drives it (plane
// heights, facet schedule, one LayerSlicer), without files: for comparing with the reference.

#include "slicer/facetschedule.h"
#include "slicer/layerslicer.h"
#include "slicer/svgtext.h"

#include <QByteArray>
#include <QVector>

namespace FastRun {

struct Files
{
    QByteArray main;
    QByteArray preview;
};

inline Files files(const QVector<STLReader::Facet>& facets, const SvgText::Footprint& fp,
                   double zMin, double zMax, double increment, bool hollow)
{
    Files out;
    out.main = SvgText::header(fp);
    out.preview = out.main;
    const std::vector<double> heights = FacetSchedule::planeHeights(zMin, zMax, increment);
    FacetSchedule schedule(facets, heights);
    LayerSlicer slicer;
    SvgText::LayerText text;
    for (size_t k = 0; k < heights.size(); ++k) {
        slicer.sliceLayer(facets, &schedule.facetsAt(int(k)), heights[k], int(k) + 1, fp, hollow,
                          text);
        out.main += text.main;
        out.preview += text.preview;
    }
    out.main += SvgText::tail(fp, false);
    out.preview += SvgText::tail(fp, true);
    return out;
}

inline SvgText::LayerText layer(const QVector<STLReader::Facet>& facets, double z, int number,
                                const SvgText::Footprint& fp, bool hollow)
{
    LayerSlicer slicer;
    SvgText::LayerText text;
    slicer.sliceLayer(facets, nullptr, z, number, fp, hollow, text);
    return text;
}

} // namespace FastRun
