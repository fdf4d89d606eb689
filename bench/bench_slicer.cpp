// The stages of the slicer on one model at 75 µm, each timed over every layer: the facet
// schedule, the cut, chaining, the whole layer pipeline (cut to SVG text) and the fixed-point
// number writer. Model: STRATIVA_BENCH_MODEL or benchy.stl of the shared models folder.
//   build-bench/bench/bench_slicer [--benchmark_filter=...]

#include "model/stlreader.h"
#include "slicer/endpointindex.h"
#include "slicer/facetschedule.h"
#include "slicer/layerslicer.h"
#include "slicer/slicegeometry.h"
#include "slicer/svgtext.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

namespace {

// Everything the benchmarks take from the model, kept together so that the file is read once;
// heights holds one cutting plane per layer, and the schedule is built from those same planes.
struct Model
{
    QVector<STLReader::Facet> facets;
    SvgText::Footprint footprint;
    std::vector<double> heights;
};

// The first call reads the file and later calls return the same object, which lives until the
// program ends. The benchmarks call it ahead of their timing loop, so reading is not part of any
// figure.
const Model& model()
{
    static std::unique_ptr<Model> m;
    if (!m) {
        QString path = qEnvironmentVariable("STRATIVA_BENCH_MODEL");
        // An unset variable and one set to an empty string both lead to the default model.
        if (path.isEmpty())
            path = QStringLiteral(STRATIVA_MODELS_DIR "/benchy.stl");
        STLReader reader(path);
        m = std::make_unique<Model>();
        m->facets = reader.getFacets();
        m->footprint = SvgText::Footprint{reader.getXMin(), reader.getYMin(),
                                          reader.getObjectLength(), reader.getObjectWidth()};
        // Heights are in millimetres, so 75 µm is passed as 0.075.
        m->heights = FacetSchedule::planeHeights(reader.getZMin(), reader.getZMax(), 0.075);
    }
    return *m;
}

void BM_Schedule(benchmark::State& state)
{
    const Model& m = model();
    for (auto _ : state) {
        // Built anew in each iteration, because building the schedule is part of what is timed
        // here.
        FacetSchedule schedule(m.facets, m.heights);
        size_t total = 0;
        for (int k = 0; k < schedule.layerCount(); ++k)
            total += schedule.facetsAt(k).size();
        // Without a use of the sum the compiler could drop the lookups that produced it.
        benchmark::DoNotOptimize(total);
    }
    state.counters["layers"] = double(m.heights.size());
}
BENCHMARK(BM_Schedule)->Unit(benchmark::kMillisecond);

// Cut (and chain, when the argument is 1) every layer of the run.
void BM_CutChain(benchmark::State& state)
{
    const Model& m = model();
    // The buffers live outside the loop, so later layers reuse the memory that earlier ones
    // allocated.
    std::vector<SliceGeometry::Segment> segments;
    EndpointIndex index;
    size_t total = 0;
    for (auto _ : state) {
        FacetSchedule schedule(m.facets, m.heights);
        for (int k = 0; k < schedule.layerCount(); ++k) {
            segments.clear();
            SliceGeometry::cutFacets(m.facets, schedule.facetsAt(k), m.heights[k], segments);
            // Done for both arguments and before chaining, so the difference between the two
            // timings is the chaining alone.
            SliceGeometry::removeZeroLength(segments);
            if (state.range(0))
                SliceGeometry::chainSegments(segments, index);
            total += segments.size();
        }
    }
    // The total runs over all iterations, and kIsRate divides it by the elapsed time.
    state.counters["segments/s"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CutChain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WholeLayers(benchmark::State& state)
{
    const Model& m = model();
    LayerSlicer slicer;
    SvgText::LayerText text;
    size_t bytes = 0;
    for (auto _ : state) {
        FacetSchedule schedule(m.facets, m.heights);
        for (int k = 0; k < schedule.layerCount(); ++k) {
            // Planes are indexed from 0 but layers are numbered from 1: index 0 is passed as layer
            // 1.
            slicer.sliceLayer(m.facets, &schedule.facetsAt(k), m.heights[k], k + 1, m.footprint,
                              state.range(0) != 0, text);
            bytes += size_t(text.main.size() + text.preview.size());
        }
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_WholeLayers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Fixed6(benchmark::State& state)
{
    QByteArray out;
    double v = -123.456789123;
    for (auto _ : state) {
        out.resize(0);
        // The small step gives each call different digits, from -123.456789123 at i = 0 to about
        // -122.457788 at i = 999.
        for (int i = 0; i < 1000; ++i)
            SvgText::appendFixed6(out, v + i * 0.001000001);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Fixed6);

// The writer alone, into a plain char buffer, as the polygon text uses it.
void BM_Fixed6Raw(benchmark::State& state)
{
    // Room for 1000 numbers of FIXED6_FAST_MAX characters each, plus 64 spare, so the loop needs
    // no bounds check.
    std::vector<char> out(size_t(1000) * SvgText::FIXED6_FAST_MAX + 64);
    double v = -123.456789123;
    for (auto _ : state) {
        char* p = out.data();
        for (int i = 0; i < 1000; ++i) {
            char* end = SvgText::writeFixed6(p, v + i * 0.001000001);
            // A null result leaves p in place, so the next number is written at the same position.
            p = end ? end : p;
        }
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Fixed6Raw);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
