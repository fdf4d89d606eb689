// Shading one 1920 x 1080 layer image of benchy5 (the five-boat plate filling the projector
// screen) with distance 15 and power 1, as "Make Gradients" does for every layer: the fast form
// of the program next to the plain window scan, in the same run, and the red twin.
// Model: STRATIVA_BENCH_MODEL or benchy5.stl; height: STRATIVA_BENCH_HEIGHT (fraction of the
// model's height, default 0.1: the hulls, the largest lit area).
//   bench/bench-gradient.sh [--benchmark_filter=...]

#include "slicer/gradient.h"
#include "tests/slicer/gradientreference.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>
#include <memory>

namespace {

constexpr unsigned BLACK = 0xFF000000u;

const QImage& layer()
{
    static std::unique_ptr<QImage> image;
    if (!image) {
        QString path = qEnvironmentVariable("STRATIVA_BENCH_MODEL");
        if (path.isEmpty())
            path = QStringLiteral(STRATIVA_MODELS_DIR "/benchy5.stl");
        bool ok = false;
        double height = qEnvironmentVariable("STRATIVA_BENCH_HEIGHT").toDouble(&ok);
        if (!ok)
            height = 0.1;
        const double scale = GradientReference::fittingScale(path);
        image = std::make_unique<QImage>(GradientReference::modelLayers(path, {height}, scale)[0]);
    }
    return *image;
}

void countLit(benchmark::State& state, const QImage& image)
{
    long lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += qRed(image.pixel(x, y)) >= 21 ? 1 : 0;
    state.counters["lit_pixels"] = double(lit);
}

void BM_ShadeNaive(benchmark::State& state)
{
    const QImage& image = layer();
    for (auto _ : state) {
        QImage out = GradientReference::shade(image, 15, 1, BLACK, false);
        benchmark::DoNotOptimize(out.constBits());
    }
    countLit(state, image);
}
BENCHMARK(BM_ShadeNaive)->Unit(benchmark::kMillisecond);

void BM_ShadeFast(benchmark::State& state)
{
    const QImage& image = layer();
    for (auto _ : state) {
        QImage out = Utils::gradientImage(image, 15, 1, BLACK, false);
        benchmark::DoNotOptimize(out.constBits());
    }
    countLit(state, image);
}
BENCHMARK(BM_ShadeFast)->Unit(benchmark::kMillisecond);

void BM_ShadeFastThicken(benchmark::State& state)
{
    const QImage& image = layer();
    for (auto _ : state) {
        QImage out = Utils::gradientImage(image, 15, 1, BLACK, true);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_ShadeFastThicken)->Unit(benchmark::kMillisecond);

// Settings whose levels reach black (distance x power of 255 or more, or a step of 17 or more):
// later pixels see the pixels already turned black, and the plain scan is used.
void BM_ShadeReachingBlack(benchmark::State& state)
{
    const QImage& image = layer();
    for (auto _ : state) {
        QImage out = Utils::gradientImage(image, 15, int(state.range(0)), BLACK, false);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_ShadeReachingBlack)->Arg(17)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_RedTwin(benchmark::State& state)
{
    const QImage shaded = Utils::gradientImage(layer(), 15, 1, BLACK, false);
    for (auto _ : state) {
        QImage out = Utils::redImage(shaded);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_RedTwin)->Unit(benchmark::kMillisecond);

// Encoding the shaded layer as PNG at a writer quality (-1: the default zlib level).
void BM_EncodePng(benchmark::State& state)
{
    const QImage shaded = Utils::gradientImage(layer(), 15, 1, BLACK, false);
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setQuality(int(state.range(0)));
        writer.write(shaded);
        bytes = buffer.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EncodePng)->Arg(-1)->Arg(80)->Unit(benchmark::kMillisecond);

void BM_EncodePngGray(benchmark::State& state)
{
    const QImage shaded = Utils::gradientImage(layer(), 15, 1, BLACK, false)
                              .convertToFormat(QImage::Format_Grayscale8);
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.write(shaded);
        bytes = buffer.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EncodePngGray)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The two forms must agree before their times mean anything.
    if (Utils::gradientImage(layer(), 15, 1, BLACK, false) !=
        GradientReference::shade(layer(), 15, 1, BLACK, false)) {
        std::fprintf(stderr, "bench_gradient: the fast form differs from the reference\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
