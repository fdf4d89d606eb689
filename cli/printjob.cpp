#include "cli/printjob.h"

#include "app/constants.h"
#include "app/programfiles.h"
#include "cli/printserve.h"
#include "printer/printareas.h"
#include "printer/printtimings.h"
#include "printing/exposuretable.h"
#include "printing/printruncontrol.h"
#include "settings/movementtimes.h"
#include "settings/resin.h"
#include "settings/settingsfile.h"
#include "settings/settingsglobals.h"
#include "settings/settingsstore.h"
#include "slicer/packagereader.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

#include <memory>

namespace Cli {

const char* const PRINT_USAGE =
    "Usage: strativa-cli print PACKAGE.zyl [--port PATH] [--screen N] [--area N]\n"
    "                          [--exposure MS] [--table FILE] [--base MS] [--updown]\n"
    "                          [--pre MS] [--post MS] [--json] [--estimate] [--yes]\n"
    "                          [--serve ADDRESS:PORT [--token-file FILE]]\n"
    "       strativa-cli print --resume PACKAGE.zyl [--port PATH] [--screen N] [--json]\n"
    "                          [--yes] [--serve ADDRESS:PORT [--token-file FILE]]\n"
    "       strativa-cli print --discard\n"
    "\n"
    "Prints the layer package PACKAGE.zyl as the printing page's Start Printing does, with the\n"
    "same bytes to the board, the same timing and the same printing.log block: the board is\n"
    "found as the window finds it at start-up (or --port), connected and sent to its end stops;\n"
    "the print area is selected with its calibration from settings.ini and accepted by the\n"
    "board (Auto Calibration); the layer images are shown full screen on the projector screen.\n"
    "\n"
    "  --port PATH     the board's serial port (default: the one printer the scan finds)\n"
    "  --screen N      the projector screen, counted from 0 (default 1, the second screen)\n"
    "  --area N        the print area 0..4 (default: the smallest that fits the package, as the\n"
    "                  model page picks it)\n"
    "  --exposure MS   the frame exposure time (default: the chosen resin's time for the area)\n"
    "  --table FILE    the exposure table: lines \"START END MS\" (first and last layer, time)\n"
    "  --base MS       add the base layer, counted MS in the estimate (0: no base; default:\n"
    "                  the stored Add Base choice and base time)\n"
    "  --updown        the double up/down movement per layer (the page's Up/Down box)\n"
    "  --pre MS        the wait before each layer movement (default: settings.ini)\n"
    "  --post MS       the wait after each layer movement (default: settings.ini)\n"
    "  --json          one JSON object per line on stdout for every event instead of text\n"
    "  --estimate      print the estimated print time (and the resin use when the package has\n"
    "                  it) and end, without a board or a screen\n"
    "  --yes           start without asking (needed when stdin is not a terminal)\n"
    "  --serve ADDRESS:PORT  the window's remote page of this print, e.g. 127.0.0.1:8765\n"
    "                  (port 0: any free one): the token of settings.ini's remote page, and\n"
    "                  its remote_control for the page's Pause/Resume and Abort; the link is\n"
    "                  said once on stderr (with the token only when stderr is a terminal)\n"
    "  --token-file FILE  the page's token: the first line of FILE instead of settings.ini's\n"
    "  --resume        resume the interrupted print of PACKAGE.zyl from its journal: the board\n"
    "                  is connected and sent to its end stops, the journaled print area accepted\n"
    "                  with its calibration; after you have checked the vat (--yes: without\n"
    "                  asking) the start lifts and the layers already printed are replayed with\n"
    "                  the light off and the print goes on from the interrupted layer, with the\n"
    "                  print's own settings\n"
    "  --discard       remove the journal of an interrupted print and end\n"
    "\n"
    "While it prints, the print's journal (printing.journal beside printing.log, the window's\n"
    "own) says where the print stands; it is removed when the print finishes or is aborted by\n"
    "a stop signal or the remote page, and kept when the print stopped itself (the board lost)\n"
    "or the program was killed. While a journal exists, a new print is refused: resume it with\n"
    "--resume or discard it with --discard.\n"
    "\n"
    "The board's timings come from [PrintSettings] of settings.ini, for a board that answers\n"
    "faster or slower (in ms, each with its default and range; a value outside it is refused):\n"
    "answer_timeout_ms (450, 50-10000), movement_timeout_ms (5000, 100-120000), lift_gap_ms\n"
    "(150, 0-5000), pause_check_ms (1000, 10-10000), release_wait_ms (1000, 0-10000),\n"
    "port_settle_ms (1500, 0-10000).\n"
    "\n"
    "Progress goes to stdout: layer k of N, the height, elapsed and remaining time and the\n"
    "expected finish. Ctrl-C, SIGTERM and SIGHUP abort the print as Abort does (light off, the\n"
    "motor released, the print's end byte, the log's abort line) and end with 130, 143 or 129;\n"
    "a second Ctrl-C during the abort ends at once. Exit 0: the print finished; 1: it could not\n"
    "start or failed (the reason on stderr), or the remote page aborted it; 2: wrong arguments.\n";

namespace {

bool takeNumber(const QStringList& args, int& i, int& value, int minimum, QString& error)
{
    const QString& name = args[i];
    bool ok = false;
    const int n = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
    if (!ok || n < minimum) {
        error = QStringLiteral("%1 takes a whole number, %2 or more").arg(name).arg(minimum);
        return false;
    }
    value = n;
    ++i;
    return true;
}

bool takeText(const QStringList& args, int& i, QString& value, QString& error)
{
    if (i + 1 >= args.size()) {
        error = QStringLiteral("%1 needs a value").arg(args[i]);
        return false;
    }
    value = args[++i];
    return true;
}

// The window's reasons are boxes of several lines; one line here.
QString oneLine(const QString& text)
{
    return text.simplified();
}

} // namespace

bool loadPrintSettings(QString& error)
{
    // No application object here (--estimate makes none): the program folder from the kernel,
    // symbolic links resolved as applicationDirPath() resolves them.
    const QString program =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    if (Constants::applyWorkingFolders(program, GEN_PATH))
        ProgramFiles::applyToWorkingFolders(program);
    if (!QFileInfo(SETTINGS_PATH).isFile())
        return true; // the built-in values; the file is the window's to create
    SettingsStore store(SETTINGS_PATH);
    store.load();
    PrintAreas::loadFrom(store);
    PrintTimings timings;
    if (!PrintTimings::fromSettings(SETTINGS_PATH, timings, error))
        return false;
    PrintTimings::setCurrent(timings);
    return true;
}

namespace {

QString currentResin(int area, int& exposureMs)
{
    const QList<Resin> resins = loadResinsFromFile(readableCataloguePath(RESINS_PATH));
    const int index =
        SettingsFile::readParameter(SETTINGS_PATH, SETTINGS_PARAMETER_LAST_RESIN_INDEX,
                                    SETTINGS_PRINTER_SECTION, 0)
            .toInt();
    if (index < 0 || index >= resins.size()) {
        exposureMs = SETTINGS_WAIT_TIME;
        return QString();
    }
    exposureMs = resins.at(index).time(area);
    return resins.at(index).caption();
}

} // namespace

bool readPackage(const QString& path, PrintJob& job, QString& error)
{
    QString unreadable;
    if (!QFileInfo(path).isFile()) {
        error =
            oneLine(PrintRunControl::startRefusalText(PrintRunControl::StartRefusal::NoPackage));
        return false;
    }
    if (!SettingsFile::isReadable(path, unreadable)) {
        error =
            QStringLiteral("The layer package %1 cannot be opened: it %2.").arg(path, unreadable);
        return false;
    }
    QSettings zyl(path, QSettings::IniFormat);
    const PackageContents p = PackageReader::read(zyl, path);
    if (!p.complete) {
        error = QStringLiteral("The layer package %1 lacks some of its values: open it once in the "
                               "window, which completes it.")
                    .arg(path);
        return false;
    }
    job.zylPath = path;
    job.imageFolder = p.folder;
    job.imageBaseName = p.baseName;
    job.frames = p.frameCount;
    job.layerThicknessUm = p.layerThickness;
    job.imageType = p.imageType;
    job.area = (p.width != 0.0f && p.length != 0.0f) ? calcMinAreaFitObject(p.width, p.length) : 0;
    if (job.area < 0)
        error =
            QStringLiteral("The package's footprint (%1 x %2 mm) fits no print area: choose one "
                           "with --area.")
                .arg(double(p.width))
                .arg(double(p.length));
    job.volumeMl = p.hasVolume ? p.volumeMl : -1;
    return job.area >= 0;
}

QString parsePrintArguments(const QStringList& args, PrintOptions& o)
{
    QString error;
    bool onlyFiles = false; // after "--"
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        bool ok = true;
        if (onlyFiles || !a.startsWith(QLatin1String("-"))) {
            if (!o.file.isEmpty())
                return QStringLiteral("only one package can be printed at a time");
            o.file = a;
        } else if (a == QLatin1String("--")) {
            onlyFiles = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("--updown")) {
            o.upDown = true;
        } else if (a == QLatin1String("--json")) {
            o.json = true;
        } else if (a == QLatin1String("--estimate")) {
            o.estimate = true;
        } else if (a == QLatin1String("--yes")) {
            o.yes = true;
        } else if (a == QLatin1String("--resume")) {
            o.resume = true;
        } else if (a == QLatin1String("--discard")) {
            o.discard = true;
        } else if (a == QLatin1String("--port")) {
            ok = takeText(args, i, o.port, error);
        } else if (a == QLatin1String("--serve")) {
            QHostAddress address;
            quint16 port = 0;
            ok = takeText(args, i, o.serve, error) &&
                 parseServeAddress(o.serve, address, port, error);
        } else if (a == QLatin1String("--token-file")) {
            ok = takeText(args, i, o.tokenFile, error);
        } else if (a == QLatin1String("--table")) {
            ok = takeText(args, i, o.table, error);
        } else if (a == QLatin1String("--screen")) {
            ok = takeNumber(args, i, o.screen, 0, error);
        } else if (a == QLatin1String("--area")) {
            ok = takeNumber(args, i, o.area, 0, error);
            if (ok && o.area >= PrintAreas::COUNT)
                return QStringLiteral("--area takes 0 to %1").arg(PrintAreas::COUNT - 1);
        } else if (a == QLatin1String("--exposure")) {
            ok = takeNumber(args, i, o.exposureMs, 1, error);
        } else if (a == QLatin1String("--base")) {
            ok = takeNumber(args, i, o.baseMs, 0, error);
        } else if (a == QLatin1String("--pre")) {
            ok = takeNumber(args, i, o.preMs, 0, error);
        } else if (a == QLatin1String("--post")) {
            ok = takeNumber(args, i, o.postMs, 0, error);
        } else {
            return QStringLiteral("unknown option '%1'").arg(a);
        }
        if (!ok)
            return error;
    }
    if (o.resume && o.discard)
        return QStringLiteral("--resume and --discard exclude each other");
    if (o.resume && (o.area >= 0 || o.exposureMs >= 0 || !o.table.isEmpty() || o.baseMs >= 0 ||
                     o.upDown || o.preMs >= 0 || o.postMs >= 0 || o.estimate))
        return QStringLiteral("--resume prints with the settings of the interrupted print: "
                              "--area, --exposure, --table, --base, --updown, --pre, --post and "
                              "--estimate cannot be given with it");
    if (o.file.isEmpty() && !o.help && !o.discard)
        return QStringLiteral("no layer package given");
    if (!o.tokenFile.isEmpty() && o.serve.isEmpty())
        return QStringLiteral("--token-file is the token of --serve");
    return QString();
}

bool readTableFile(const QString& path, PrintModel::FramesTimeMap& table, QString& error)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("The exposure table %1 cannot be read.").arg(path);
        return false;
    }
    QVector<ExposureTable::Row> rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QRegExp(QStringLiteral("\\s+")));
        if (cells.size() > 3) {
            error = oneLine(PrintRunControl::invalidTableText());
            return false;
        }
        ExposureTable::Row row;
        for (int c = 0; c < cells.size(); ++c)
            row[c] = cells[c];
        rows.append(row);
    }
    const std::unique_ptr<ExposureTable::Map> map(ExposureTable::read(rows));
    if (!map) {
        error = oneLine(PrintRunControl::invalidTableText());
        return false;
    }
    table = *map;
    return true;
}

bool preparePrintJob(const PrintOptions& o, PrintJob& job, QString& error)
{
    if (!readPackage(o.file, job, error))
        return false;
    if (o.area >= 0)
        job.area = o.area;
    int resinExposure = SETTINGS_WAIT_TIME;
    job.resin = currentResin(job.area, resinExposure);
    job.projector = SETTINGS_DEF_PROJECTOR;
    job.exposureMs = o.exposureMs >= 0 ? o.exposureMs : resinExposure;
    job.preMs = PrintRunControl::preMovementTime(o.preMs >= 0 ? o.preMs : SETTINGS_PRE_TIME);
    job.postMs = PrintRunControl::postMovementTime(o.postMs >= 0 ? o.postMs : SETTINGS_POST_TIME);
    job.upDown = o.upDown;
    job.engineMs = PrintRunControl::engineTime(job.upDown);
    if (o.baseMs >= 0) {
        job.addBase = o.baseMs > 0;
        job.baseMs = o.baseMs;
    } else {
        job.addBase = SettingsFile::readParameter(SETTINGS_PATH, SETTINGS_PARAMETER_ADD_BASE,
                                                  SETTINGS_PROGRAM_SECTION, false)
                          .toBool();
        job.baseMs = SETTINGS_BASE_TIME;
    }
    if (!o.table.isEmpty() && !readTableFile(o.table, job.table, error))
        return false;
    return true;
}

void configureModel(const PrintJob& job, PrintModel& model)
{
    model.loadConfiguration(job.frames, job.exposureMs, job.preMs, job.engineMs, job.postMs,
                            job.upDown, job.addBase, job.baseMs, job.layerThicknessUm,
                            new PrintModel::FramesTimeMap(job.table), job.imageType);
}

PrintEstimate::Job estimateJob(const PrintJob& job)
{
    PrintEstimate::Job e;
    e.totalFrames = job.frames;
    e.baseAdded = job.addBase;
    e.frameWaitTime = job.exposureMs;
    e.exposureTable = job.table;
    e.preMovementMs = job.preMs;
    e.postMovementMs = job.postMs;
    e.upDown = job.upDown;
    e.layerThicknessUm = job.layerThicknessUm;
    return e;
}

PrintEstimate::Board estimateBoard(const QString& port)
{
    const QVariant stored = SettingsFile::readParameter(
        SETTINGS_PATH, SETTINGS_PARAMETER_MOVEMENT_MS, SETTINGS_PRINTER_SECTION);
    PrintEstimate::Board board;
    board.movementMs = MovementTimes::find(stored, port);
    board.liftMs = MovementTimes::findLift(stored, port);
    board.liftGapMs = PrintTimings::current().liftGapMs;
    return board;
}

} // namespace Cli
