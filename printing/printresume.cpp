#include "printing/printresume.h"

#include "printer/commands.h"
#include "printer/printer.h"
#include "printing/printjournal.h"
#include "settings/settingsfile.h"
#include "settings/settingsglobals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PrintResume", text);
}

// Processes events until the printer's state is at least `wanted` or the time is up.
bool waitForState(const Printer& printer, PrinterStatus wanted, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (printer.getStatus() < wanted) {
        if (deadline.hasExpired() || printer.getStatus() < CONNECTED)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace

namespace PrintResume {

bool prepareBoard(Printer& printer, const QByteArray& areaCommand, int timeoutMs, QString& error)
{
    if (!printer.isReady() && !printer.openConnection()) {
        error = tr("the printer on %1 does not answer").arg(printer.getPortName());
        return false;
    }
    if (printer.getStatus() > CONNECTED)
        printer.setState(CONNECTED); // a resume starts from the end stops, whatever came before
    printer.sendData(CMD_ENABLE_MOTORBOARD, true, ANS_OK, QString());
    printer.goUpUntilEnd();
    if (!waitForState(printer, READY_TO_CALIBRATE, timeoutMs)) {
        error = tr("the end stops were not reported reached");
        return false;
    }
    printer.sendPrintArea(areaCommand);
    if (!waitForState(printer, READY_TO_PRINT, timeoutMs)) {
        error = tr("the board did not accept the print area 0x%1")
                    .arg(QString::fromLatin1(areaCommand.toHex()));
        return false;
    }
    return true;
}

PrintThread::PhaseObserver journalKeeper(PrintJournal* journal, const Printer* printer,
                                         const QString& path,
                                         std::function<void(qint64, QString)> written)
{
    return [journal, printer, path, written](PrintJournal::Phase phase, int frame) {
        QElapsedTimer clock;
        clock.start();
        journal->note(phase, frame, printer->isHeightKnown(), printer->height());
        QString error;
        journal->write(path, error);
        if (written)
            written(clock.nsecsElapsed() / 1000, error);
    };
}

PrintThread::PhaseObserver reportingJournalKeeper(PrintJournal* journal, const Printer* printer,
                                                  const QString& path, std::atomic<bool>* failed,
                                                  QObject* context,
                                                  std::function<void(const QString&)> report)
{
    return journalKeeper(journal, printer, path, [failed, context, report](qint64, QString error) {
        if (error.isEmpty() || failed->exchange(true))
            return;
        const QString text = tr("The print journal cannot be written (%1): this print could not "
                                "be resumed if it were interrupted.")
                                 .arg(error);
        QMetaObject::invokeMethod(
            context, [report, text]() { report(text); }, Qt::QueuedConnection);
    });
}

double exposureFactor(const QString& settingsPath)
{
    bool ok = false;
    const double factor =
        SettingsFile::readParameter(settingsPath, QStringLiteral("resume_exposure_factor"),
                                    SETTINGS_PRINTER_SECTION, 1.0)
            .toDouble(&ok);
    return ok && factor >= 0.1 && factor <= 4.0 ? factor : 1.0;
}

int replayedHeight(const PrintJournal& j)
{
    const int step = static_cast<int>(j.layerThicknessUm * 10);
    const int last = std::min(j.resumeFrame() - 1, j.totalFrames);
    const int steps = std::max(0, last - j.firstFrame() + 1);
    return PrintThread::START_LIFTS * 1500 - steps * step;
}

QString interruptionEntry(const PrintJournal& j)
{
    return QStringLiteral("Print of %1 interrupted at %2: layer %3 of %4, %5, carriage at %6 "
                          "(tenths of a micrometre from the end stops%7)")
        .arg(QFileInfo(j.packagePath).fileName(), j.updatedAt.toLocalTime().toString(Qt::ISODate))
        .arg(j.frame)
        .arg(j.totalFrames)
        .arg(PrintJournal::phaseName(j.phase))
        .arg(j.heightSteps)
        .arg(j.heightKnown ? QString() : QStringLiteral(", not known"));
}

QString resumeEntry(const PrintJournal& j, int replayedHeightSteps)
{
    if (j.onlyLiftOutLeft())
        return QStringLiteral("Print resumed: every layer was done, only the lift-out is made; "
                              "replayed height %1")
            .arg(replayedHeightSteps);
    return QStringLiteral("Print resumed at layer %1 of %2, replayed height %3")
        .arg(j.resumeFrame())
        .arg(j.totalFrames)
        .arg(replayedHeightSteps);
}

} // namespace PrintResume
