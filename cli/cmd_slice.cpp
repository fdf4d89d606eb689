#include "cli/cmd_slice.h"

#include "app/constants.h"
#include "app/fileaccess.h"
#include "app/programfiles.h"
#include "model/corethreads.h"
#include "model/modelchecks.h"
#include "printer/printareafit.h"
#include "scene/offscreenscene.h"
#include "scene/thumbnailthread.h"
#include "settings/settingsfile.h"
#include "settings/settingsglobals.h"
#include "slicer/layerpackage.h"
#include "slicer/sliceprogress.h"
#include "slicer/slicer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iterator>
#include <unistd.h>

namespace Cli {

static const char* const SLICE_USAGE =
    "Usage: strativa-cli slice FILE [--layer 150|75|37.5] [--hollow] [--out FOLDER]\n"
    "                               [--threads N]\n"
    "\n"
    "Slices the STL model FILE into a layer package, exactly as the Slice button of the model\n"
    "page: a new folder NAME_Z<thickness code> (then _001, _002, ...) holding NAME.svg,\n"
    "NAME_preview.svg, the thumbnail NAME.png and the package NAME.zyl.\n"
    "\n"
    "  --layer UM    layer thickness in micrometres: 150 (default), 75 or 37.5\n"
    "  --hollow      hollow the solid areas, leaving walls of about 4 mm\n"
    "  --out FOLDER  make the package folder under FOLDER instead of the sliced-models folder\n"
    "                of settings.ini (Documents/Strativa/SlicedModels/ by default)\n"
    "  --threads N   read and slice on at most N threads (default: one per core; 1 does all\n"
    "                the work on one thread). The package is the same whatever N is.\n"
    "\n"
    "The thumbnail is the model page's 3D view of the model on the bed, 718 x 668 pixels as in\n"
    "the window at its start size, drawn with OpenGL without opening a window. That needs an\n"
    "X server (DISPLAY; Xvfb will do, Mesa's software renderer is enough), reached through the\n"
    "offscreen platform (QT_QPA_PLATFORM=xcb draws too). Without an X server the\n"
    "offscreen and minimal platforms cannot make an OpenGL context: the package is made all\n"
    "the same, without NAME.png, and one line on stderr says that the thumbnail was skipped.\n"
    "Progress is shown on stderr when it is a terminal. Ctrl-C (SIGINT), SIGTERM and SIGHUP (the\n"
    "terminal closed) stop the run like Abort and remove the package folder. \"--\" ends the\n"
    "options: what follows is the model file, even if it begins with \"-\". On success the\n"
    "package path is the last line on stdout, and stderr ends with the resin the layers fill\n"
    "(\"Resin volume: 12.345 ml\", kept in the package as volume_ml); on failure the error is\n"
    "printed on stderr and the exit code is 1.\n";

// Of a type that a signal handler may write. Nothing sets it back to 0, so once raised it stays
// raised for the life of the process.
static volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void onInterrupt(int)
{
    // Does no more than set the flag; the run stops through the slicer asking wasCancelled().
    g_interrupted = 1;
}

// The signals that end a run like the Abort button: Ctrl-C, kill's default, the terminal closed.
static const int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// Installs onInterrupt for the stop signals while it lives, then puts the previous actions back.
class StopSignals
{
public:
    StopSignals()
    {
        // Zeroed flags leave SA_RESTART out, so a blocking system call may return early with EINTR
        // when a stop signal comes.
        struct sigaction action = {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(STOP_SIGNALS); ++i)
            sigaction(STOP_SIGNALS[i], &action, &m_previous[i]);
    }
    ~StopSignals()
    {
        for (size_t i = 0; i < std::size(STOP_SIGNALS); ++i)
            sigaction(STOP_SIGNALS[i], &m_previous[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction m_previous[std::size(STOP_SIGNALS)] = {};
};

// The warning for a model wound inside out, checked on a thread of its own while the run opens
// its files and builds its schedule (a pass over every facet: about 2 ms for a million), and
// printed once, before anything else the run prints: when the layers begin, or when the run
// ends before them.
class InsideOutWarning
{
public:
    explicit InsideOutWarning(const Slicer& slicer)
        : m_insideOut(
              std::async(std::launch::async, [&slicer] { return slicer.isModelInsideOut(); }))
    {
    }
    ~InsideOutWarning() { print(); } // joins the check's thread
    InsideOutWarning(const InsideOutWarning&) = delete;
    InsideOutWarning& operator=(const InsideOutWarning&) = delete;

    void print()
    {
        if (!m_insideOut.valid())
            return;
        if (m_insideOut.get())
            std::fprintf(stderr, "strativa-cli slice: %s\n",
                         qPrintable(ModelChecks::insideOutWarning()));
        std::fflush(stderr);
    }

private:
    std::future<bool> m_insideOut;
};

// A one-line bar on stderr: "[#####...............]  120/320 layers  37%". Nothing unless
// stderr is a terminal. A stop signal is the Abort button. The inside-out warning, if any, comes
// first.
class TerminalProgress : public SliceProgress
{
public:
    TerminalProgress(bool show, InsideOutWarning& warning) : m_show(show), m_warning(warning) {}
    void begin(int) override { m_warning.print(); }
    void setProgress(int done, int expected, int percent) override
    {
        draw(done, expected, percent);
    }
    bool wasCancelled() const override { return g_interrupted != 0; }
    void end(int layers) override
    {
        if (m_drawn)
            draw(layers, layers, 100);
        clearLine();
    }
    void clearLine()
    {
        if (m_drawn)
            std::fprintf(stderr, "\n");
        m_drawn = false;
    }

private:
    void draw(int done, int expected, int percent)
    {
        if (!m_show)
            return;
        const int width = 30;
        // The clamp keeps both lengths from going negative. With 37 percent, 37 * 30 / 100 gives
        // 11 marks and 19 dots.
        const int filled = qBound(0, percent, 100) * width / 100;
        const QByteArray bar = QByteArray(filled, '#') + QByteArray(width - filled, '.');
        // The carriage return puts each bar over the one before; the padded numbers help it cover
        // the old text.
        std::fprintf(stderr, "\r[%s] %6d/%d layers %3d%%", bar.constData(), done, expected,
                     percent);
        std::fflush(stderr);
        m_drawn = true;
    }

    bool m_show;
    InsideOutWarning& m_warning;
    bool m_drawn = false;
};

struct SliceOptions
{
    QString file;
    float layer = 150.0f;
    bool hollow = false;
    QString out;
    int threads = 0; // 0: one per core
};

// Returns an empty text when the arguments are good, else what is wrong.
static QString parseArguments(const QStringList& args, SliceOptions& o)
{
    bool onlyFiles = false; // after "--"
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (onlyFiles) {
            if (!o.file.isEmpty())
                return QStringLiteral("only one model file can be sliced at a time");
            o.file = a;
        } else if (a == QLatin1String("--")) {
            onlyFiles = true;
        } else if (a == QLatin1String("--hollow")) {
            o.hollow = true;
        } else if (a == QLatin1String("--threads")) {
            bool ok = false;
            const int n = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
            if (!ok || n < 1)
                return QStringLiteral("--threads takes a number of threads, 1 or more");
            o.threads = n;
            ++i;
        } else if (a == QLatin1String("--layer") || a == QLatin1String("--out")) {
            if (i + 1 >= args.size())
                return QStringLiteral("%1 needs a value").arg(a);
            const QString& v = args[++i];
            if (a == QLatin1String("--out")) {
                o.out = v;
            } else if (v == QLatin1String("150") || v == QLatin1String("75") ||
                       v == QLatin1String("37.5")) {
                o.layer = v.toFloat();
            } else {
                return QStringLiteral("--layer takes 150, 75 or 37.5, not '%1'").arg(v);
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            return QStringLiteral("unknown option '%1'").arg(a);
        } else if (o.file.isEmpty()) {
            o.file = a;
        } else {
            return QStringLiteral("only one model file can be sliced at a time");
        }
    }
    if (o.file.isEmpty())
        return QStringLiteral("no model file given");
    return QString();
}

// The sliced-models folder: --out, else the one stored in settings.ini (beside the program, or in
// the user's configuration folder for an installed package), else
// Documents/Strativa/SlicedModels/. settings.ini is only read, never created.
static void chooseOutputFolder(const SliceOptions& o)
{
    if (Constants::applyWorkingFolders(QCoreApplication::applicationDirPath(), GEN_PATH))
        ProgramFiles::applyToWorkingFolders();
    if (!o.out.isEmpty()) {
        SLICER_WORKING_DIR = toUnixFormat(QDir(o.out).absolutePath()) + DIR_SEP;
        return;
    }
    const QString stored =
        SettingsFile::readParameter(SETTINGS_PATH, SETTINGS_PARAMETER_PATH_SLICED,
                                    SETTINGS_PRINTER_SECTION, ZYL_UNDEF_STR)
            .toString();
    if (stored != ZYL_UNDEF_STR && !stored.isEmpty())
        SLICER_WORKING_DIR = folderWithSeparator(stored); // a hand-edited value may lack the "/"
}

// llvmpipe's rasteriser threads for the thumbnail (LP_NUM_THREADS).
static const int THUMBNAIL_RASTER_THREADS = 2;

QCoreApplication* createApplication(int& argc, char** argv)
{
    if (argc < 2 || qstrcmp(argv[1], "slice") != 0)
        return new QCoreApplication(argc, argv);
    // Drawing the thumbnail needs the GUI application and a platform that can make an OpenGL
    // context. The offscreen platform makes one on the X server of DISPLAY (GLX) and connects to
    // it only then, while the layers are cut (xcb connects at start, about 20 ms before the
    // first layer); without a server it makes none: no thumbnail. A platform chosen by
    // QT_QPA_PLATFORM is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Mesa's software renderer starts one rasteriser thread per core for the thumbnail's one
    // small frame, and they compete with the slicer's threads for the cores; two draw it as fast.
    // Set before any thread exists (the environment is not safe to change later); a value of the
    // user's is kept.
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", QByteArray::number(THUMBNAIL_RASTER_THREADS));
    return new QGuiApplication(argc, argv);
}

// Ends the process once a run is over: its files are closed (the package, both layer files and the
// thumbnail are whole on disk or removed) and its messages written, so nothing is left to do
// but hand the memory back. Ending here skips destroying the facets, the run's buffers, the
// thumbnail's thread and the application object one by one (about 20 ms for a model of a
// million facets, on the critical path of every run); the system frees the address space at
// once. Everything written through stdio and the two text streams is flushed first.
[[noreturn]] static void endProcess(QTextStream& out, QTextStream& err, int code)
{
    out.flush();
    err.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

int runSlice(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList flags = args.mid(0, args.indexOf(QLatin1String("--")));
    if (flags.contains(QLatin1String("--help")) || flags.contains(QLatin1String("-h"))) {
        out << SLICE_USAGE;
        return 0;
    }
    SliceOptions options;
    const QString wrong = parseArguments(args, options);
    if (!wrong.isEmpty()) {
        err << "strativa-cli slice: " << wrong << "\n\n" << SLICE_USAGE;
        return 2;
    }
    chooseOutputFolder(options);
    CoreThreads::setThreadCount(options.threads);

    StopSignals stopSignals;
    // The thumbnail: the model page's 3D view of the model on the bed, drawn offscreen on a
    // thread of its own from the facets the slicer has read (the file is not read again), and
    // encoded there. Its GL context is made while the file is read; the model is given to it
    // when the run asks for the picture (before the first layer).
    ThumbnailThread thumbnail(OffscreenScene::THUMBNAIL_SIZE, OffscreenScene::BACKGROUND);
    // The line width is the model page's hidden "Line thickness" box: stored, not used.
    Slicer slicer(nullptr, options.file, options.layer, Slicer::LINE_THICKNESS, options.hollow,
                  SVG_FILE);
    InsideOutWarning insideOut(slicer);
    TerminalProgress progress(isatty(STDERR_FILENO) == 1, insideOut);
    slicer.setProgressSink(&progress);
    QString packagePath;
    QObject::connect(&slicer, &Slicer::sgnNotifyZylCreation,
                     [&packagePath](const QString& path) { packagePath = path; });
    // Saved as soon as it is encoded, while the layers are cut (so before the package); a run
    // that ends first saves it at its end.
    bool thumbnailAsked = false;
    bool thumbnailSaved = false;
    const auto saveThumbnail = [&slicer, &progress, &thumbnail, &thumbnailAsked,
                                &thumbnailSaved]() {
        if (!thumbnailAsked || thumbnailSaved)
            return;
        thumbnailSaved = true;
        QString reason;
        const QByteArray png = thumbnail.result(&reason);
        if (!png.isEmpty()) {
            slicer.writeThumbnailFile(png);
            return;
        }
        progress.clearLine();
        std::fprintf(stderr, "strativa-cli slice: thumbnail skipped: %s\n", qPrintable(reason));
    };
    QObject::connect(&slicer, &Slicer::sgnAskForScreenShot, &slicer,
                     [&slicer, &thumbnail, &thumbnailAsked]() {
                         thumbnailAsked = true;
                         thumbnail.setModel(STLReader::sharing(*slicer.reader()));
                     });
    thumbnail.whenDone(&slicer, saveThumbnail);
    QString error;
    const bool done = slicer.engage(error);
    insideOut.print(); // a run that ended before its layers
    if (done)
        saveThumbnail();
    progress.clearLine();
    err.flush();
    if (!done) {
        err << error << "\n";
        endProcess(out, err, 1);
    }
    if (packagePath.isEmpty()) {
        err << "The layer package could not be written in " << slicer.getOutputFolder() << "\n";
        endProcess(out, err, 1);
    }
    // A model no print area holds is still sliced (the package may be printed elsewhere).
    if (const STLReader* model = slicer.reader()) {
        const QString oversize = PrintAreaFit::oversizeWarning(
            QFileInfo(options.file).fileName(), model->getObjectLength(), model->getObjectWidth());
        if (!oversize.isEmpty())
            err << "strativa-cli slice: warning: " << oversize << "\n";
        err.flush();
    }
    // stdout stays the package's path alone, as scripts take it.
    err << "Resin volume: " << QString::number(slicer.getResinVolume(), 'f', 3) << " ml\n";
    err.flush();
    out << packagePath << "\n";
    endProcess(out, err, 0);
}

} // namespace Cli
