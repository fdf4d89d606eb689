// STLReader throughput: every model of the shared models folder and a generated ASCII file of
// one million facets, each next to a plain read of the same bytes into memory (the limit).
// Reported per file: bytes/s (MB/s) and facets/s, from wall-clock time (the reader uses several
// threads for large models).

#include "model/stlreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// The facet count is handed in because a plain read cannot know it; it serves only to express the
// speed in the same unit as readModel.
void plainRead(benchmark::State& state, const QString& path, qint64 facets)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray data = f.readAll();
        benchmark::DoNotOptimize(data.constData());
        // Assigned rather than added, since each iteration reads the same file; the multiplication
        // by the iteration count comes after the loop.
        bytes = data.size();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["facets/s"] =
        benchmark::Counter(double(facets) * state.iterations(), benchmark::Counter::kIsRate);
}

// The file size is handed in, so both benchmarks of a model divide the same number of bytes by
// their time.
void readModel(benchmark::State& state, const QString& path, qint64 bytes)
{
    qint64 facets = 0;
    for (auto _ : state) {
        STLReader reader(path);
        if (!reader.isValid()) {
            // The benchmark is reported as an error and left before any rate is set.
            state.SkipWithError("reader invalid");
            return;
        }
        // Fetching the facets is inside the timed loop and so counts towards the reader's time.
        facets = reader.getFacets().size();
        benchmark::DoNotOptimize(facets);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["facets/s"] =
        benchmark::Counter(double(facets) * state.iterations(), benchmark::Counter::kIsRate);
}

// An ASCII STL of `count` random facets in the usual layout (%e numbers, tab indents).
bool writeAsciiModel(const QString& path, int count)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The fixed seed repeats the same sequence of draws in every run, which keeps timings
    // comparable.
    QRandomGenerator rng(1);
    QByteArray chunk;
    // The longest text is the facet line: three numbers of at most 13 characters such as
    // -1.000000e+02 make about 70 characters in all.
    char line[160];
    // Maps [0, 1) to [-100, 100): a draw of 0.25 becomes -50.
    auto r = [&] { return rng.generateDouble() * 200.0 - 100.0; };
    chunk.append("solid generated\n");
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "\tfacet normal %e %e %e\n\t\touter loop\n", r(), r(),
                      r());
        chunk.append(line);
        for (int k = 0; k < 3; ++k) {
            std::snprintf(line, sizeof line, "\t\t\tvertex %e %e %e\n", r(), r(), r());
            chunk.append(line);
        }
        chunk.append("\t\tendloop\n\tendfacet\n");
        // Writing out after each mebibyte or so keeps memory small, however many facets are asked
        // for.
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    chunk.append("endsolid generated\n");
    return f.write(chunk) == chunk.size();
}

void registerFile(const QString& label, const QString& path)
{
    // One full read before any timing supplies the facet count and weeds out files the reader
    // refuses, which are skipped without ending the run.
    STLReader probe(path);
    if (!probe.isValid()) {
        std::fprintf(stderr, "skipping %s: not a valid model\n", qPrintable(path));
        return;
    }
    const qint64 bytes = QFileInfo(path).size();
    const qint64 facets = probe.getFacets().size();
    const std::string name = label.toStdString();
    // Both names end in the model's label, so a filter on that label selects the pair.
    benchmark::RegisterBenchmark(("PlainRead/" + name).c_str(), plainRead, path, facets)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("STLReader/" + name).c_str(), readModel, path, bytes)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // The compiled-in folder applies only when the variable is unset; one set to an empty string
    // is taken as it is and means the current directory.
    QString models =
        qEnvironmentVariable("STRATIVA_MODELS_DIR", QStringLiteral(STRATIVA_MODELS_DIR));
    // Size alone sorts the largest first; Reversed turns this round, so the smallest models run
    // first.
    const QStringList files =
        QDir(models).entryList({QStringLiteral("*.stl")}, QDir::Files, QDir::Size | QDir::Reversed);
    for (const QString& file : files)
        registerFile(QFileInfo(file).baseName(), QDir(models).filePath(file));

    // Must outlive the benchmark run: the registered benchmarks open the generated file only then,
    // and the destructor deletes the folder.
    QTemporaryDir tmp;
    const QString generated = tmp.filePath(QStringLiteral("ascii1m.stl"));
    if (tmp.isValid() && writeAsciiModel(generated, 1000000))
        registerFile(QStringLiteral("ascii1m"), generated);
    else
        std::fprintf(stderr, "cannot write the generated ASCII model\n");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
