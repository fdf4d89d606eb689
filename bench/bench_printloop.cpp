// Jitter of the print loop over a 100-frame job at 100 ms exposure (25 ms quarters) against the
// board simulator on a pseudo-terminal, with the projector window on the X display:
// - quarter: each quarter's duration (from the light being on, then from the previous quarter's
//   end) against exposure / 4;
// - exposure: light on (frame painted) to light off (blank painted) against the exposure time;
// - off latency: end of the fourth quarter to light off done, split into the hand-over to the GUI
//   thread (until the view is hidden) and the painting of the blank window.
// Deviations are reported in ms (mean and max of |actual - nominal|).
#include "tests/support/printrig.h"

#include <QApplication>
#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

struct Deviation
{
    double sum = 0;
    double max = 0;
    int count = 0;
    void add(double deviationMs)
    {
        const double d = std::fabs(deviationMs);
        sum += d;
        max = std::max(max, d);
        ++count;
    }
    double mean() const { return count ? sum / count : 0; }
};

void BM_PrintLoop100Frames(benchmark::State& state)
{
    const int frames = 100;
    const int exposureMs = 100;
    Deviation quarter, exposure, offLatency, offHandOver, offPaint;
    for (auto _ : state) {
        state.PauseTiming();
        PrintRig rig;
        QString error;
        if (!rig.start(&error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        PrintRig::Job job;
        job.frames = frames;
        job.exposureMs = exposureMs;
        job.layerThickness = 37.5f;
        rig.configure(job);
        state.ResumeTiming();
        rig.startPrint();
        if (!rig.waitForEnd(600000)) {
            state.SkipWithError("print did not end");
            return;
        }
        state.PauseTiming();
        const QVector<PrintRig::Event> switches = rig.switches();
        const QVector<PrintRig::Event> quarters = rig.quarters();
        QVector<qint64> on, off, hidden;
        for (const PrintRig::Event& e : rig.visibility()) {
            if (e.value == 0 && e.frame >= 1)
                hidden.append(e.ns);
        }
        for (const PrintRig::Event& e : switches) {
            if (e.value == 1)
                on.append(e.ns);
            else if (!on.isEmpty()) // not the blank of initThread()
                off.append(e.ns);
        }
        if (on.size() != frames || off.size() != frames || hidden.size() != frames ||
            quarters.size() != 4 * frames) {
            state.SkipWithError("unexpected number of events");
            return;
        }
        const double q = exposureMs / 4; // NOLINT(bugprone-integer-division): whole ms
        for (int i = 0; i < frames; ++i) {
            qint64 previous = on.at(i);
            for (int k = 0; k < 4; ++k) {
                const qint64 end = quarters.at(4 * i + k).ns;
                quarter.add((end - previous) / 1e6 - q);
                previous = end;
            }
            exposure.add((off.at(i) - on.at(i)) / 1e6 - exposureMs);
            offLatency.add((off.at(i) - previous) / 1e6);
            offHandOver.add((hidden.at(i) - previous) / 1e6);
            offPaint.add((off.at(i) - hidden.at(i)) / 1e6);
        }
        state.ResumeTiming();
    }
    state.counters["quarter_mean_dev_ms"] = quarter.mean();
    state.counters["quarter_max_dev_ms"] = quarter.max;
    state.counters["exposure_mean_dev_ms"] = exposure.mean();
    state.counters["exposure_max_dev_ms"] = exposure.max;
    state.counters["off_latency_mean_ms"] = offLatency.mean();
    state.counters["off_latency_max_ms"] = offLatency.max;
    state.counters["off_handover_mean_ms"] = offHandOver.mean();
    state.counters["off_handover_max_ms"] = offHandOver.max;
    state.counters["off_paint_mean_ms"] = offPaint.mean();
    state.counters["off_paint_max_ms"] = offPaint.max;
}
BENCHMARK(BM_PrintLoop100Frames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(gui);
    Q_INIT_RESOURCE(db);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
