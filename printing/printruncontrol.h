#pragma once
// The decisions of the printing page's run control that need no window: the time format of the
// read-outs, the checks before a print starts, the movement times handed to the print job model
// and the entries written to printing.log. Plain functions; the main window carries them out.

#include <QString>
#include <QStringList>

struct ModelFigures;

namespace PrintRunControl {

// The three steps of the time format (ms in, whole hours, minutes and seconds out).
int msToHours(qint64 ms);
int msToMinutes(qint64 ms);
int msToSeconds(qint64 ms);
// "%1:%2:%3", each at least two digits: 3723000 -> "01:02:03", 100 h -> "100:00:00". A negative
// time (the countdown can run past a frame's end) shows as "00:00:00".
QString formatTime(qint64 ms);

// What Start Printing checks, in this order.
struct StartConditions
{
    bool packageFileExists = false; // the file named in leLoadZyl
    bool printerReady = false;      // a printer object exists and isReady()
    bool projectorExtended = false; // two screens
    bool printerCalibrated = false; // isReadyToPrint()
    bool tableValid = false;        // the frame exposure table reads as a map
    // Not calibrated because the window's print area changed after the board had accepted
    // another one (Printer::printAreaChanged()).
    bool printAreaChanged = false;
};

enum class StartRefusal
{
    None,
    NoPackage,
    PrinterNotConnected,
    NoProjector,
    NotCalibrated,
    PrintAreaChanged, // not calibrated: the print area changed under a calibrated printer
    InvalidTable
};

// The first check that fails, or None.
StartRefusal firstStartRefusal(const StartConditions& conditions);
// The warning box text of a refusal (translated); empty for None.
QString startRefusalText(StartRefusal refusal);
// The box text when the layer images of the package cannot be loaded, with the reason.
QString unloadableImagesText(const QString& reason);
// The text of the table check of the print model's configuration.
QString invalidTableText();

// The movement times handed to the print job model (ms).
constexpr int ENG_D_WAIT_TIME = 3500; // the up/down movement
constexpr int ENG_S_WAIT_TIME = 500;  // the single movement
constexpr int PRE_MOVEMENT = 1000;    // when the stored pre-movement time is unset (-1)
constexpr int POST_MOVEMENT = 1000;   // when the stored post-movement time is unset (-1)
int engineTime(bool upDown);
int preMovementTime(int storedPreTime);
int postMovementTime(int storedPostTime);

// The configuration entries of a new log block, in order.
struct LogConfiguration
{
    int frameDelayMs = 0;
    int engineTimeMs = 0;
    bool upDown = false;
    QString projector; // the settings dialog's projector choice
    QString resin;     // the resin chooser's text
};
QStringList configurationEntries(const LogConfiguration& configuration);

// "Printing of gear.stl (66 layers @ 75 microns) has started!"; the thickness (µm) in its
// shortest form with up to 6 significant digits.
QString startEntry(const QString& imageBaseName, int frameCount, float layerThicknessUm);

// The three model entries (sizes, mass and volume, the five costs), numbers with 2 decimals.
QStringList modelEntries(const ModelFigures& figures);

// "Printing has finished! It took 1h 2m 3s to complete." for the elapsed ms.
QString finishedEntry(qint64 elapsedMs);

} // namespace PrintRunControl
