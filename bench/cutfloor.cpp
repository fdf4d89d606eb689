// The floor a slicing run is measured against: read the model and cut every layer, nothing
// more. Reads an STL file and, for each layer of a run at the given thickness, sums the exact
// cross-section area from the cut segments (each oriented by its facet's normal; no chaining,
// no contours, no text, no files), on one thread. Prints the layer count and the summed area.
//   bench_cutfloor MODEL.stl [MICROMETRES]     (default 75)

#include "model/corethreads.h"
#include "model/stlreader.h"
#include "slicer/facetschedule.h"
#include "slicer/slicegeometry.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_cutfloor MODEL.stl [MICROMETRES]\n");
        return 2;
    }
    CoreThreads::setThreadCount(1);
    const double increment = (argc > 2 ? std::atof(argv[2]) : 75.0) / 1000.0;
    STLReader reader(QString::fromLocal8Bit(argv[1]));
    if (!reader.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QVector<STLReader::Facet> facets = reader.getFacets();
    const std::vector<double> heights =
        FacetSchedule::planeHeights(reader.getZMin(), reader.getZMax(), increment);
    FacetSchedule schedule(facets, heights);
    std::vector<SliceGeometry::Segment> segments;
    double total = 0;
    for (size_t k = 0; k < heights.size(); ++k) {
        segments.clear();
        SliceGeometry::cutFacets(facets, schedule.facetsAt(int(k)), heights[k], segments);
        double twice = 0;
        for (const SliceGeometry::Segment& s : segments) {
            const QPointF p = s.P(), q = s.Q(), n = s.N();
            const double cross = p.x() * q.y() - p.y() * q.x();
            // Normal on the right of P→Q: the segment runs counter-clockwise round the solid.
            const double side = n.x() * (q.y() - p.y()) - n.y() * (q.x() - p.x());
            twice += side >= 0 ? cross : -cross;
        }
        total += twice / 2;
    }
    std::printf("%zu layers, summed area %.3f mm^2\n", heights.size(), total);
    return 0;
}
