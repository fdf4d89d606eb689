#pragma once
// strativa-cli print: its options, and the job they make from a layer package and settings.ini
// (the print area, the times, the exposure table), without an application object, a board or a
// screen, so that --estimate and the option errors need none of them.

#include "printing/printestimate.h"
#include "printing/printmodel.h"

#include <QString>
#include <QStringList>

namespace Cli {

struct PrintOptions
{
    QString file;
    QString port;        // empty: the window's silent scan
    int screen = 1;      // the projector screen, 0-based in the display's order
    int area = -1;       // -1: the smallest that fits the package's footprint
    int exposureMs = -1; // -1: the resin's time for the area (settings.ini), as the page shows it
    QString table;       // "start end ms" lines
    int baseMs = -1;     // -1: settings.ini's add_base and base_exposure_time; 0: no base
    bool upDown = false;
    int preMs = -1; // -1: settings.ini
    int postMs = -1;
    bool json = false;
    bool estimate = false;
    bool yes = false;
    bool help = false;
    bool resume = false;  // --resume: the interrupted print of the journal, with its settings
    bool discard = false; // --discard: the journal removed, nothing printed
    QString serve;        // --serve ADDRESS:PORT: the remote page of this print (cli/printserve.h)
    QString tokenFile;    // its token; empty: settings.ini's
};

// An empty text when the arguments (those after "print") are good, else what is wrong.
QString parsePrintArguments(const QStringList& args, PrintOptions& o);

// Everything a print of the package needs before the board and the screen.
struct PrintJob
{
    QString zylPath;
    QString imageFolder;
    QString imageBaseName;
    int frames = 0;
    float layerThicknessUm = 0.0f;
    int imageType = 0;
    int area = 0; // print area id
    int exposureMs = 0;
    int preMs = 0;
    int postMs = 0;
    int engineMs = 0;
    bool upDown = false;
    bool addBase = false;
    int baseMs = 0;
    bool stopServo = false;
    PrintModel::FramesTimeMap table;
    QString resin;        // the resin chooser's caption (the log's configuration)
    QString projector;    // the settings' projector (the log's configuration)
    double volumeMl = -1; // the package's "volume_ml"; -1 when it has none
};

// Reads settings.ini beside the program (never creating it) into the settings globals, the print
// areas and the board's timings (PrintTimings::fromSettings, made current), and sets the working
// folders (printing.log's and the journal's) from it. False with the reason when a board timing
// is out of its range (the rest is read all the same; the timings stay the built-in ones).
bool loadPrintSettings(QString& error);

// The package and the options into `job`, after loadPrintSettings(). False with the reason (the
// window's words where it has them) in `error`.
bool preparePrintJob(const PrintOptions& o, PrintJob& job, QString& error);
// The package's own values (images, frames, layer, the footprint's print area) into `job`.
bool readPackage(const QString& path, PrintJob& job, QString& error);

// Configures `model` for the job (the table copied). The images are not loaded.
void configureModel(const PrintJob& job, PrintModel& model);

// The job as the print estimate takes it, and the board of `port` as settings.ini knows it (its
// measured movement times; for an empty port the last measured on any port), as the page's.
PrintEstimate::Job estimateJob(const PrintJob& job);
PrintEstimate::Board estimateBoard(const QString& port);

// The exposure table of a file of "start end ms" lines (blank lines and lines starting with '#'
// skipped) with the page's validity rules; false with the reason.
bool readTableFile(const QString& path, PrintModel::FramesTimeMap& table, QString& error);

// The usage text of print.
extern const char* const PRINT_USAGE;

} // namespace Cli
