// Scene viewer timings on Mesa (run under a display: bench/bench-viewer.sh).
//
// For each drawing mode of the renderer (one draw per model, and the automatic choice, which
// splits a large model's frame into parts drawn at once in worker contexts on Mesa) and each
// model: the time from the viewer's show call to its first frame (the bed alone: the context
// set up), the time from the load call (STLReader
// reads the file, the instance is built and uploaded into the viewer's context, the viewer is given
// it) to the first frame painted with the model, and the mean and worst frame time of 200 orbit
// frames (one right-drag move of 3 pixels each, the frame drawn at once rather than at the 20 ms
// timer's next tick). Next to it, in the same run, the wall-clock time of `strativa-cli info` on
// benchy5, the reference the first frame is held against (target: within 1.5 ×).
//
// Not a Google Benchmark program: frames are timed through the widget's own frameSwapped signal,
// inside the event loop.

#include "gui/stlviewer.h"
#include "model/stlreader.h"
#include "scene/stlmodelinstance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QSurfaceFormat>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int ORBIT_FRAMES = 200;
const int CLI_RUNS = 15;

// Runs per model and mode; STRATIVA_BENCH_RUNS may ask for more (the figures are medians).
int runs()
{
    const int asked = qEnvironmentVariableIntValue("STRATIVA_BENCH_RUNS");
    return asked > 0 ? asked : 3;
}

// Waits for the viewer's next finished frame, asking for one first unless the viewer is to
// schedule it by itself; false after 60 s.
bool waitForFrame(STLViewer& viewer, bool request = true)
{
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&viewer, &QOpenGLWidget::frameSwapped, &loop, &QEventLoop::quit);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&loop]() { loop.exit(1); });
    guard.start(60000);
    if (request)
        viewer.update();
    return loop.exec() == 0;
}

struct Figures
{
    double startMs = 0; // show to the bed's first frame
    double firstFrameMs = 0;
    double readMs = 0;     // STLReader done
    double instanceMs = 0; // arrays built and uploaded
    double meanFrameMs = 0;
    double worstFrameMs = 0;
    int facets = 0;
};

bool measure(const QString& path, SceneRenderer::DrawingMode mode, Figures& f)
{
    STLViewer viewer;
    viewer.setDrawingMode(mode);
    viewer.resize(600, 500);
    viewer.setBackgroundColor(QColor(236, 239, 241));
    QElapsedTimer clock;
    clock.start();
    viewer.show();
    if (!waitForFrame(viewer)) // the bed alone, context made
        return false;
    f.startMs = clock.nsecsElapsed() / 1e6;
    // The user picks a model in the file dialog a while after the window shows; as the window
    // does, the viewer is told a model is expected when the dialog opens (where the model's
    // frames are split, the worker contexts set up meanwhile) and no longer once it is added.
    // STRATIVA_BENCH_NO_DIALOG=1 times a model opened without the dialog (from the command line):
    // the workers then set up only while the file is read, and the first frame is drawn by the
    // scene's own context and the workers that are ready in time.
    if (qEnvironmentVariableIntValue("STRATIVA_BENCH_NO_DIALOG") != 1)
        viewer.setModelExpected(true);
    QEventLoop idle;
    QTimer::singleShot(300, &idle, &QEventLoop::quit);
    idle.exec();

    clock.restart();
    viewer.setModelExpected(true);
    auto* reader = new STLReader(path);
    if (!reader->isValid()) {
        delete reader;
        return false;
    }
    f.readMs = clock.nsecsElapsed() / 1e6;
    viewer.makeCurrent();
    std::unique_ptr<STLModelInstance> instance(new STLModelInstance(reader));
    viewer.doneCurrent();
    f.instanceMs = clock.nsecsElapsed() / 1e6;
    viewer.addModel(instance.get()); // schedules the frame itself
    viewer.setModelExpected(false);
    if (!waitForFrame(viewer, false))
        return false;
    f.firstFrameMs = clock.nsecsElapsed() / 1e6;
    f.facets = instance->facets.size();

    const QPointF at(300, 250);
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&viewer, &press);
    std::vector<double> frames;
    for (int i = 1; i <= ORBIT_FRAMES; ++i) {
        clock.restart();
        QMouseEvent move(QEvent::MouseMove, at + QPointF(3 * i, 0), Qt::NoButton, Qt::RightButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&viewer, &move);
        if (!waitForFrame(viewer))
            return false;
        frames.push_back(clock.nsecsElapsed() / 1e6);
    }
    double sum = 0;
    for (double ms : frames)
        sum += ms;
    f.meanFrameMs = sum / frames.size();
    f.worstFrameMs = *std::max_element(frames.begin(), frames.end());

    viewer.makeCurrent();
    viewer.removeModel(0);
    instance.reset();
    viewer.doneCurrent();
    return true;
}

double cliInfoMs(const QString& path)
{
    QProcess cli;
    QElapsedTimer clock;
    clock.start();
    cli.start(QStringLiteral(STRATIVA_CLI), {QStringLiteral("info"), path});
    if (!cli.waitForFinished(120000) || cli.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

// The machine's 1-minute load average, as the figures depend on it; empty where unknown.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 0);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median wall-clock time of CLI_RUNS runs of `strativa-cli info` on path after one warm-up
// run, ms; -1 when a run fails.
double cliInfoMedianMs(const QString& path)
{
    if (cliInfoMs(path) < 0)
        return -1;
    std::vector<double> runs;
    for (int run = 0; run < CLI_RUNS; ++run) {
        const double ms = cliInfoMs(path);
        if (ms < 0)
            return -1;
        runs.push_back(ms);
    }
    return median(runs);
}

} // namespace

int main(int argc, char* argv[])
{
    QSurfaceFormat format;
    format.setDepthBufferSize(32);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(2, 1);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(gui);
    Q_INIT_RESOURCE(db);

    const QString models = QStringLiteral(STRATIVA_MODELS_DIR);
    // The models of the shared folder to time, by name without ".stl": benchy and benchy5 unless
    // the command line names others.
    QStringList names = app.arguments().mid(1);
    if (names.isEmpty())
        names = QStringList{QStringLiteral("benchy"), QStringLiteral("benchy5")};
    std::printf("bench_viewer: %d runs per model, median shown; frame times over %d orbit frames"
                " (load average %s)\n\n",
                runs(), ORBIT_FRAMES, qPrintable(loadAverage()));
    std::printf("%-10s %-9s %9s %9s %14s %12s %13s\n", "model", "drawing", "facets", "start",
                "first frame", "mean frame", "worst frame");
    // The reference, timed before any window or context exists: started from a process this
    // small, the command costs what it costs from a shell; started later, from a process holding
    // the scenes' memory and the renderer's threads, its start-up takes far longer (measured
    // 34 ms from a shell, 59 ms from the loaded benchmark).
    const QString benchy5 = models + QStringLiteral("/benchy5.stl");
    const bool haveBenchy5 = QFileInfo::exists(benchy5);
    const double reference = haveBenchy5 ? cliInfoMedianMs(benchy5) : -1;
    const QString referenceLoad = loadAverage();
    double benchy5FirstFrame = -1;
    const struct
    {
        const char* name;
        SceneRenderer::DrawingMode mode;
    } modes[] = {{"single", SceneRenderer::DrawingMode::Single},
                 {"automatic", SceneRenderer::DrawingMode::Automatic}};
    // STRATIVA_BENCH_MODES may name the modes to time, e.g. "automatic"; both unless it does.
    const QStringList wanted =
        qEnvironmentVariable("STRATIVA_BENCH_MODES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const auto& m : modes) {
        if (!wanted.isEmpty() && !wanted.contains(QLatin1String(m.name)))
            continue;
        for (const QString& model : qAsConst(names)) {
            const QByteArray nameBytes = model.toLocal8Bit();
            const char* name = nameBytes.constData();
            const QString path = models + QLatin1Char('/') + model + QStringLiteral(".stl");
            if (!QFileInfo::exists(path)) {
                std::printf("%-10s missing (%s)\n", name, qPrintable(path));
                continue;
            }
            std::vector<double> start, first, mean, worst, read, inst, frame;
            int facets = 0;
            for (int run = 0; run < runs(); ++run) {
                Figures f;
                if (!measure(path, m.mode, f)) {
                    std::printf("%-10s failed (no GL context or no frame)\n", name);
                    return 1;
                }
                start.push_back(f.startMs);
                first.push_back(f.firstFrameMs);
                read.push_back(f.readMs);
                inst.push_back(f.instanceMs - f.readMs);
                frame.push_back(f.firstFrameMs - f.instanceMs);
                mean.push_back(f.meanFrameMs);
                worst.push_back(f.worstFrameMs);
                facets = f.facets;
            }
            std::printf("%-10s %-9s %9d %6.1f ms %11.1f ms %9.2f ms %10.2f ms   (read %.1f, "
                        "instance %.1f, frame %.1f ms; first run %.1f = %.1f + %.1f + %.1f, "
                        "best %.1f ms)\n",
                        name, m.name, facets, median(start), median(first), median(mean),
                        median(worst), median(read), median(inst), median(frame), first.front(),
                        read.front(), inst.front(), frame.front(),
                        *std::min_element(first.begin(), first.end()));
            std::fflush(stdout);
            if (model == QLatin1String("benchy5") &&
                m.mode == SceneRenderer::DrawingMode::Automatic)
                benchy5FirstFrame = median(first);
        }
    }

    if (haveBenchy5 && benchy5FirstFrame > 0) {
        const double late = cliInfoMedianMs(benchy5);
        std::printf(
            "\nstrativa-cli info benchy5: %.1f ms before the first window (median of %d after "
            "one warm-up; load average %s), %.1f ms started from this loaded process\n",
            reference, CLI_RUNS, qPrintable(referenceLoad), late);
        if (reference > 0)
            std::printf("first frame of benchy5 / cli info: %.2f (target <= 1.5)\n",
                        benchy5FirstFrame / reference);
    }
    return 0;
}
