// How close the print estimate comes to the real time of a print, on the plain board simulator at
// 20, 300 and 1000 ms per movement, with and without base, up/down on and off, a 3-range exposure
// table and 24 layers of 37.5 µm. Per row: the estimate before the start (with the movement time
// a previous print on that board stored), after the start lifts, the actual time, and the worst
// error of the remaining time from 10 % of the layers on (the end the remaining time predicted at
// each layer against the real end). One board speed per run (argument: 20, 300 or 1000), so the
// three can run side by side; needs an X display:
//   tests/support/with-display.sh <build>/bench/bench_estimate 300
#include "printing/printestimate.h"
#include "tests/support/printrig.h"
#include "tests/support/printspeed.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>

namespace {

struct Row
{
    qint64 before = 0, afterLifts = 0, actual = 0;
    double remainingError = 0; // %, worst from 10 % of the layers on
    double measuredMs = -1;
    double measuredLiftMs = -1;
};

PrintRig::Job job(int frames, bool base, bool upDown)
{
    PrintRig::Job j;
    j.frames = frames;
    j.exposureMs = 250;
    j.preMs = 50;
    j.postMs = 50;
    j.addBase = base;
    j.upAndDown = upDown;
    j.layerThickness = 37.5f;
    for (int n = 1; n <= 3; ++n)
        j.times[n] = 600; // the first layers longer
    for (int n = 4; n <= 10; ++n)
        j.times[n] = 400;
    for (int n = 11; n <= 16; ++n)
        j.times[n] = 300;
    if (base)
        j.times[0] = 800;
    return j;
}

bool print(PrintRig& rig, const PrintRig::Job& j, const Row& previous, Row& row)
{
    rig.configure(j);
    PrintEstimate::Board board;
    board.movementMs = previous.measuredMs;
    board.liftMs = previous.measuredLiftMs;
    board.liftGapMs = PrintTimings::current().liftGapMs;
    rig.thread.setEstimateBoard(board);
    QVector<QPair<qint64, qint64>> predictions; // (ms since start, predicted end)
    QElapsedTimer clock;
    const int firstCounted = std::max(1, (j.frames + 9) / 10); // 10 % of the layers, rounded up
    QObject::connect(&rig.thread, &PrintThread::updatePrintingView, &rig, [&](int frame, int, int) {
        if (frame >= firstCounted)
            predictions.append({clock.elapsed(), clock.elapsed() + rig.thread.remainingMs()});
    });
    clock.start();
    rig.startPrint();
    const bool ended = rig.waitForEnd(600000);
    row.actual = clock.elapsed();
    QObject::disconnect(&rig.thread, &PrintThread::updatePrintingView, &rig, nullptr);
    row.before = rig.thread.estimateBeforeStart();
    row.afterLifts = rig.thread.estimateAfterLifts();
    row.measuredMs = rig.thread.measuredMovementMs();
    row.measuredLiftMs = rig.thread.measuredLiftMs();
    for (const auto& p : predictions)
        row.remainingError =
            std::max(row.remainingError,
                     100.0 * std::fabs(double(p.second - row.actual)) / double(row.actual));
    return ended;
}

double percent(qint64 estimate, qint64 actual)
{
    return 100.0 * double(estimate - actual) / double(actual);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int moveMs = argc > 1 ? std::atoi(argv[1]) : 300;
    PrintRig rig;
    PrintSpeed::realistic(moveMs).apply(rig.sim);
    QString error;
    if (!rig.start(&error)) {
        std::fprintf(stderr, "bench_estimate: %s\n", qPrintable(error));
        return 1;
    }
    // A short print first stores the board's movement time, as a previous print would.
    Row warmUp;
    if (!print(rig, job(3, false, false), Row(), warmUp))
        return 1;
    Row stored = warmUp;
    std::printf("| move ms | base | up/down | before start | after lifts | actual | before %% | "
                "after lifts %% | remaining worst %% |\n|---|---|---|---|---|---|---|---|---|\n");
    for (bool base : {false, true}) {
        for (bool upDown : {false, true}) {
            Row row;
            if (!print(rig, job(24, base, upDown), stored, row))
                return 1;
            stored = row;
            std::printf("| %d | %s | %s | %lld | %lld | %lld | %+.2f | %+.2f | %.2f |\n", moveMs,
                        base ? "on" : "off", upDown ? "on" : "off", row.before, row.afterLifts,
                        row.actual, percent(row.before, row.actual),
                        percent(row.afterLifts, row.actual), row.remainingError);
            std::fflush(stdout);
        }
    }
    return 0;
}
