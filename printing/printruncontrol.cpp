#include "printing/printruncontrol.h"

#include "model/modelinfo.h"
#include "model/numberformat.h"

#include <QCoreApplication>

namespace {
constexpr qint64 HOUR_MS = 3600000;
constexpr qint64 MINUTE_MS = 60000;
constexpr qint64 SECOND_MS = 1000;

// The width is a minimum, not a limit: 7 gives "07" and 100 stays "100".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

namespace PrintRunControl {

int msToHours(qint64 ms)
{
    return static_cast<int>(ms / HOUR_MS);
}

// Takes off the whole hours first: 3723000 - 1 * 3600000 leaves 123000, which is 2 minutes. The
// product is computed in 64 bits because HOUR_MS is qint64.
int msToMinutes(qint64 ms)
{
    return static_cast<int>((ms - msToHours(ms) * HOUR_MS) / MINUTE_MS);
}

// Part seconds are cut off, not rounded: 3723999 still gives 3.
int msToSeconds(qint64 ms)
{
    return static_cast<int>((ms - msToHours(ms) * HOUR_MS - msToMinutes(ms) * MINUTE_MS) /
                            SECOND_MS);
}

QString formatTime(qint64 ms)
{
    // Division truncates toward zero, so without this clamp -1500 would show as "00:00:-1".
    if (ms < 0)
        ms = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(twoDigits(msToHours(ms)), twoDigits(msToMinutes(ms)), twoDigits(msToSeconds(ms)));
}

StartRefusal firstStartRefusal(const StartConditions& c)
{
    if (!c.packageFileExists)
        return StartRefusal::NoPackage;
    if (!c.printerReady)
        return StartRefusal::PrinterNotConnected;
    if (!c.projectorExtended)
        return StartRefusal::NoProjector;
    if (!c.printerCalibrated)
        return c.printAreaChanged ? StartRefusal::PrintAreaChanged : StartRefusal::NotCalibrated;
    if (!c.tableValid)
        return StartRefusal::InvalidTable;
    return StartRefusal::None;
}

QString startRefusalText(StartRefusal refusal)
{
    switch (refusal) {
    case StartRefusal::None:
        return QString();
    case StartRefusal::NoPackage:
        return QCoreApplication::translate(
            "MainWindow", "Print cannot be started!\n Please specify a .zyl file to be printed.");
    case StartRefusal::PrinterNotConnected:
        return QCoreApplication::translate(
            "MainWindow", "Print cannot be started!\nPlease ensure that the printer is connected.");
    case StartRefusal::NoProjector:
        return QCoreApplication::translate(
            "MainWindow",
            "Print cannot be started!\nPlease ensure that the projector is connected and "
            "extended.");
    case StartRefusal::NotCalibrated:
        return QCoreApplication::translate("MainWindow",
                                           "Print cannot be started!\nPrinter must be calibrated.");
    case StartRefusal::PrintAreaChanged:
        return QCoreApplication::translate(
            "MainWindow", "Print cannot be started!\nThe print area changed after the printer was "
                          "calibrated: press Auto Calibration before printing.");
    case StartRefusal::InvalidTable:
        return invalidTableText();
    }
    return QString();
}

QString unloadableImagesText(const QString& reason)
{
    return QCoreApplication::translate(
               "MainWindow",
               "Print cannot be started!\nThe layer images of the package cannot be loaded:\n%1")
        .arg(reason);
}

QString invalidTableText()
{
    return QCoreApplication::translate(
        "MainWindow", "Error in the frames time table! Check che consistency of the table");
}

// A starting value: the print loop replaces it in the model with the time measured on frame 1.
int engineTime(bool upDown)
{
    return upDown ? ENG_D_WAIT_TIME : ENG_S_WAIT_TIME;
}

// Only -1 selects the default; a stored 0 is kept and means no wait.
int preMovementTime(int storedPreTime)
{
    return storedPreTime == -1 ? PRE_MOVEMENT : storedPreTime;
}

int postMovementTime(int storedPostTime)
{
    return storedPostTime == -1 ? POST_MOVEMENT : storedPostTime;
}

// Returns five entries, or six when the up/down movement is on.
QStringList configurationEntries(const LogConfiguration& c)
{
    QStringList entries;
    entries << QStringLiteral("CONFIGURATION Exposition Frame Time: ") +
                   QString::number(c.frameDelayMs) + QStringLiteral("ms");
    entries << QStringLiteral("CONFIGURATION Engine Movement Time: ") +
                   QString::number(c.engineTimeMs) + QStringLiteral("ms");
    if (c.upDown)
        entries << QStringLiteral("CONFIGURATION Double Up/Down Movement Enabled");
    entries << QStringLiteral("CONFIGURATION Projector: ") + c.projector;
    entries << QStringLiteral("CONFIGURATION Resin: ") + c.resin;
    entries << QStringLiteral("CONFIGURATION $Distance");
    return entries;
}

QString startEntry(const QString& imageBaseName, int frameCount, float layerThicknessUm)
{
    // The 'g' format drops trailing zeros, so 75.0 prints as 75 and 37.5 as 37.5.
    return QStringLiteral("Printing of ") + imageBaseName + QStringLiteral(".stl (") +
           QString::number(frameCount) + QStringLiteral(" layers @ ") +
           QString::number(static_cast<double>(layerThicknessUm), 'g', 6) +
           QStringLiteral(" microns) has started!");
}

QStringList modelEntries(const ModelFigures& f)
{
    const auto n = [](float v) { return numberFormat(v, 2); };
    const QString mm = QStringLiteral(" [mm]");
    const QString euro = QStringLiteral(" [€]");
    QStringList entries;
    entries << QStringLiteral("Length: ") + n(f.length) + mm + QStringLiteral(" Width: ") +
                   n(f.width) + mm + QStringLiteral(" Height: ") + n(f.height) + mm;
    // The reader's mass is in kg; the read-outs and the log give grams.
    entries << QStringLiteral("Mass: ") + n(f.mass * 1000.0f) + QStringLiteral(" [gr]") +
                   QStringLiteral(" Volume: ") + n(f.volume) + QStringLiteral(" [cm³]");
    entries << QStringLiteral("Cost SB: ") + n(f.costs.hvlSb) + euro +
                   QStringLiteral(" Cost IB: ") + n(f.costs.hvlIb) + euro +
                   QStringLiteral(" Cost CB: ") + n(f.costs.hvlCb) + euro +
                   QStringLiteral(" Cost DHS: ") + n(f.costs.drxHs) + euro +
                   QStringLiteral(" Cost DCB: ") + n(f.costs.drxCb) + euro;
    return entries;
}

// Unlike formatTime, this neither pads the numbers nor clamps a negative time.
QString finishedEntry(qint64 elapsedMs)
{
    return QStringLiteral("Printing has finished! It took ") +
           QString::number(msToHours(elapsedMs)) + QStringLiteral("h ") +
           QString::number(msToMinutes(elapsedMs)) + QStringLiteral("m ") +
           QString::number(msToSeconds(elapsedMs)) + QStringLiteral("s") +
           QStringLiteral(" to complete.");
}

} // namespace PrintRunControl
