#include "cli/resumejob.h"

#include "cli/printoutput.h"
#include "printer/printareas.h"
#include "printing/printjournal.h"

#include <QFileInfo>

namespace Cli {

namespace {

// The journal's own words: its question, or why it cannot be resumed.
QString journalSummary(const QString& path)
{
    PrintJournal journal;
    QString error;
    if (!PrintJournal::read(path, journal, error))
        return error;
    return journal.question();
}

bool samePackage(const QString& given, const QString& journaled)
{
    const QFileInfo a(given), b(journaled);
    return a.absoluteFilePath() == b.absoluteFilePath() ||
           (a.exists() && a.canonicalFilePath() == b.canonicalFilePath());
}

// The job's settings are the print's own, as the journal holds them.
void takeSettings(const PrintJournal& j, PrintJob& job)
{
    job.area = j.printAreaId;
    job.exposureMs = j.frameWaitMs;
    job.preMs = j.preMovementMs;
    job.postMs = j.postMovementMs;
    job.engineMs = j.engineMs;
    job.upDown = j.upAndDown;
    job.addBase = j.baseAdded;
    job.baseMs = j.baseWaitMs;
    job.table = j.framesTime;
    job.layerThicknessUm = j.layerThicknessUm;
    job.imageType = j.imageType;
}

} // namespace

QString journalRefusal()
{
    const QString path = PrintJournal::defaultPath();
    if (!QFileInfo::exists(path))
        return QString();
    return QStringLiteral("not started: an interrupted print's journal exists (%1): %2 Resume it "
                          "with strativa-cli print --resume PACKAGE.zyl, or discard it with "
                          "strativa-cli print --discard.")
        .arg(path, journalSummary(path));
}

int discardJournal(PrintOutput& output)
{
    const QString path = PrintJournal::defaultPath();
    if (!QFileInfo::exists(path)) {
        output.note(QStringLiteral("No interrupted print: there is no journal %1.").arg(path));
        return 0;
    }
    const QString summary = journalSummary(path);
    if (!PrintJournal::remove(path)) {
        output.fail(QStringLiteral("The journal %1 cannot be removed.").arg(path));
        return 1;
    }
    output.note(QStringLiteral("Discarded the journal %1 (%2)").arg(path, summary));
    return 0;
}

bool prepareResumeJob(const PrintOptions& o, PrintJournal& journal, PrintJob& job, QString& error)
{
    const QString path = PrintJournal::defaultPath();
    const auto refuse = [&error](const QString& why) {
        error = QStringLiteral("The interrupted print cannot be resumed: %1. Nothing was moved.")
                    .arg(why);
        return false;
    };
    if (!QFileInfo::exists(path))
        return refuse(QStringLiteral("there is no journal %1").arg(path));
    QString why;
    if (!PrintJournal::read(path, journal, why)) {
        error =
            why + QStringLiteral(" The interrupted print cannot be resumed; nothing was moved.");
        return false;
    }
    if (!samePackage(o.file, journal.packagePath))
        return refuse(QStringLiteral("the journal is of %1, not of %2")
                          .arg(journal.packagePath, QFileInfo(o.file).absoluteFilePath()));
    if (!journal.packageUnchanged(why))
        return refuse(why);
    if (!readPackage(journal.packagePath, job, why))
        return refuse(why);
    if (job.frames != journal.totalFrames)
        return refuse(QStringLiteral("the package %1 has %2 layers, the print had %3")
                          .arg(journal.packagePath)
                          .arg(job.frames)
                          .arg(journal.totalFrames));
    PrintArea* area = journal.journaledArea();
    if (!area)
        return refuse(QStringLiteral("the print area of the print is not known"));
    takeSettings(journal, job);
    // As the window's resume: the calibration the print had (settings.ini is never written).
    journal.applyCalibration(*area);
    return true;
}

} // namespace Cli
