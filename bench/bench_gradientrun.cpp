// A whole "Make Gradients" generation run, timed: a model sliced at 150 µm, every layer shown on
// the projector screen (the 7.20 x 9.70 print area's zoom, 14.37), grabbed, shaded and saved with
// its red twin, between the projector-hide and projector-show bytes to the plain board simulator,
// once on the GUI thread alone and once with worker threads. Prints the time split into showing,
// grabbing, shading and saving. Needs the two-screen display:
//   bench/bench-gradientrun.sh [MODEL.stl]

#include "app/constants.h"
#include "gui/gradientrun.h"
#include "printer/commands.h"
#include "printer/printer.h"
#include "printer/serialportmasterthread.h"
#include "projector/projector.h"
#include "settings/settingsglobals.h"
#include "slicer/layerpackage.h"
#include "slicer/sliceprogress.h"
#include "slicer/slicer.h"
#include "tools/boardsim/boardsimulator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// Progress sink for an unattended run: drops every report and never asks the slicer to stop.
class Silent : public SliceProgress
{
public:
    void begin(int) override {}
    void setProgress(int, int, int) override {}
    bool wasCancelled() const override { return false; }
    void end(int) override {}
};

// Prints one table row whose column widths match the heading in main(). Timings come in ms: the
// total appears once in seconds and once per image, the other parts per image only, so 50500 ms
// over 101 images reads 50.5 and 500.0. layers is the divisor and must not be 0.
void print(const char* name, int layers, const GradientRun::Timings& t)
{
    std::printf("%-12s %6d %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f\n", name, layers,
                t.total / 1000.0, t.total / layers, t.showing / layers, t.grabbing / layers,
                t.shading / layers, t.saving / layers, t.waiting / layers);
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Explicit registration matters when resources are linked from a static library, where the
    // linker may drop their own initialisers.
    Q_INIT_RESOURCE(gui);
    Q_INIT_RESOURCE(db);
    const QString model = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                   : QStringLiteral(STRATIVA_MODELS_DIR "/benchy.stl");
    // Checked first, so a missing screen ends the program before time is spent on slicing.
    if (QGuiApplication::screens().size() < 2) {
        std::fprintf(stderr, "bench_gradientrun: needs a second screen (run under "
                             "tests/support/with-display.sh)\n");
        return 1;
    }
    QTemporaryDir tmp;
    // Set before the slicer is built, so its output goes to the temporary folder, which is removed
    // on exit. The final slash is needed because names are appended by plain concatenation.
    SLICER_WORKING_DIR = tmp.path() + QLatin1Char('/');
    Slicer slicer(nullptr, model, 150.0f, -7.0f, false, SVG_FILE);
    Silent silent;
    slicer.setProgressSink(&silent);
    QString error;
    if (!slicer.engage(error)) {
        std::fprintf(stderr, "bench_gradientrun: slicing failed: %s\n", qPrintable(error));
        return 1;
    }
    GradientRun::Job job;
    job.folder = QDir(slicer.getOutputFolder()).absolutePath();
    job.baseName = QFileInfo(model).baseName();
    job.layers = slicer.getSliceCounter();
    // Asks for one image beyond the sliced layers, which is why the rows below count job.layers +
    // 1.
    job.addBase = true;
    // The same thickness as given to the slicer above; the two have to be changed together.
    job.layerThickness = 150.0f;

    BoardSimulator board;
    // The simulator must be up before the printer is made, since the printer opens
    // board.linkPath() as its port.
    if (!board.start(tmp.filePath(QStringLiteral("trellion")), &error)) {
        std::fprintf(stderr, "bench_gradientrun: no board simulator: %s\n", qPrintable(error));
        return 1;
    }
    // Declared before the printer, which is given its address, so that it is destroyed after it.
    SerialPortMasterThread serialThread;
    Printer printer(&serialThread, board.linkPath());
    if (!printer.openConnection() || !printer.isReady()) {
        std::fprintf(stderr, "bench_gradientrun: the simulated printer does not connect\n");
        return 1;
    }

    Projector projector;
    projector.showProjectorInSecondScreen();
    projector.setScaleFactor(14.37f);
    projector.blackImage();

    std::printf("%s at 150 um: %d layers and a base, 1920 x 1080, distance %d, power %d\n",
                qPrintable(QFileInfo(model).fileName()), job.layers, job.distance, job.power);
    std::printf("%-12s %6s %9s %9s %9s %9s %9s %9s %9s\n", "run", "layers", "total_s", "ms/layer",
                "showing", "grabbing", "shading", "saving", "waiting");
    // 0 keeps shading and saving on the GUI thread, the baseline for the second pass. Each pass
    // builds its own GradientRun, so timings and errors start fresh, while the job, projector and
    // board are shared.
    for (int workers : {0, GradientRun::defaultWorkerThreads()}) {
        GradientRun run(&projector);
        run.setWorkerThreads(workers);
        // The hide and show commands are sent outside run(), so the run's timings do not include
        // them.
        printer.sendData(CMD_PRJ_HIDE, false, QByteArray(), QString());
        run.run(job);
        printer.sendData(CMD_PRJ_SHOW, false, QByteArray(), QString());
        // Tested before the row is printed: a failed pass ends the program without figures for it.
        if (!run.errors().isEmpty()) {
            std::fprintf(stderr, "bench_gradientrun: %s\n", qPrintable(run.errors().first()));
            return 1;
        }
        // Kept in a variable because print() receives a bare pointer into it.
        const QByteArray name =
            workers == 0 ? QByteArray("gui thread") : QByteArray::number(workers) + " workers";
        print(name.constData(), job.layers + 1, run.timings());
    }
    printer.closeConnection();
    std::printf("(ms per image; with workers, shading and saving are summed over the workers and "
                "waiting is the GUI thread's wait for them)\n");
    return 0;
}
