// Resuming an interrupted print: the journal kept while a print runs, the offer at start-up, and
// the resume itself (connect, end stops, the journaled print area, the vat, the dark replay).
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/constants.h"
#include "app/logger.h"
#include "printer/commands.h"
#include "printer/printareas.h"
#include "printer/printer.h"
#include "printing/printmodel.h"
#include "printing/printresume.h"
#include "printing/printruncontrol.h"
#include "printing/printthread.h"
#include "projector/keepalive.h"
#include "projector/projector.h"

#include <QFileInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

// ---- the journal of a running print

void MainWindow::keepJournal()
{
    m_journalFailed = false;
    // Called in the print loop's thread; a failed write is reported once, in the GUI thread.
    m_printThread->setPhaseObserver(
        PrintResume::reportingJournalKeeper(&m_journal, m_printer, PrintJournal::defaultPath(),
                                            &m_journalFailed, this, [this](const QString& text) {
                                                ui->statusBar->showMessage(text, 4 * STATUSBAR_MS);
                                                m_printSession->logger()->write(text);
                                            }));
}

QString MainWindow::startPrintJournal()
{
    m_resumedAt = 0;
    m_journal = PrintJournal();
    QString error;
    if (!m_journal.recordPackage(ui->leLoadZyl->text(), error)) {
        m_printThread->setPhaseObserver({});
        return QStringLiteral("No print journal: the package cannot be read (") + error +
               QStringLiteral(")");
    }
    m_journal.recordSettings(*m_printModel);
    if (m_currentPrintArea)
        m_journal.recordArea(*m_currentPrintArea);
    m_journal.printAreaCommand = m_printer->acceptedPrintArea();
    m_journal.startedAt = QDateTime::currentDateTimeUtc();
    keepJournal();
    return QString();
}

void MainWindow::endPrintJournal()
{
    m_printThread->setPhaseObserver({});
    PrintJournal::remove(PrintJournal::defaultPath());
    m_resumedAt = 0;
}

// ---- the offer at start-up

void MainWindow::offerInterruptedPrint()
{
    const QString path = PrintJournal::defaultPath();
    if (!QFileInfo::exists(path) || printRunning())
        return;
    PrintJournal journal;
    QString error;
    QString refusal;
    if (!PrintJournal::read(path, journal, error))
        refusal = tr("%1\nThe interrupted print cannot be resumed; nothing was moved.").arg(error);
    else if (!journal.packageUnchanged(error))
        refusal = tr("The interrupted print cannot be resumed: %1. Nothing was moved.").arg(error);
    if (!refusal.isEmpty()) {
        // Kept unless the user discards it (a package put back makes it usable again).
        QMessageBox box(QMessageBox::Warning, MSGBOX_HEADER,
                        refusal + QLatin1Char('\n') +
                            tr("Keep the journal (%1) for a later start, or discard it?").arg(path),
                        QMessageBox::Ignore | QMessageBox::Discard, this);
        box.button(QMessageBox::Ignore)->setText(tr("Keep"));
        box.button(QMessageBox::Discard)->setText(tr("Discard"));
        box.setDefaultButton(QMessageBox::Ignore);
        box.setEscapeButton(QMessageBox::Ignore);
        if (box.exec() == QMessageBox::Discard)
            PrintJournal::remove(path);
        return;
    }
    QMessageBox box(QMessageBox::Question, MSGBOX_HEADER, journal.question(),
                    QMessageBox::Yes | QMessageBox::Discard, this);
    box.button(QMessageBox::Yes)->setText(tr("Resume"));
    box.button(QMessageBox::Discard)->setText(tr("Discard"));
    box.setDefaultButton(QMessageBox::Discard);
    box.setEscapeButton(QMessageBox::Discard);
    if (box.exec() != QMessageBox::Yes) {
        PrintJournal::remove(path);
        return;
    }
    resumeFromJournal(journal);
}

// ---- the resume

bool MainWindow::resumeFromJournal(const PrintJournal& journal)
{
    const auto refuse = [this](const QString& why) {
        QMessageBox::warning(this, MSGBOX_HEADER,
                             tr("The print cannot be resumed: %1\nThe journal is kept.").arg(why),
                             QMessageBox::Ok);
        return false;
    };
    if (printRunning() || m_layerTestRunning)
        return false;
    setZylFilePath(journal.packagePath);
    if (!m_packageLoaded || m_package.frameCount != journal.totalFrames)
        return refuse(
            tr("the package %1 cannot be opened as it was printed.").arg(journal.packagePath));
    if (!m_printer)
        return refuse(tr("no printer was found. Connect it and start the program again."));
    if (!Projector::isExtended())
        return refuse(tr("no projector is connected and extended."));
    PrintArea* area = journal.journaledArea();
    if (!area)
        return refuse(tr("the print area of the print is not known."));

    // The board: connected, at its end stops as at connection, the print's area accepted.
    if (!m_printer->isReady() && !initPrinterConnection(true))
        return refuse(tr("the printer does not answer."));
    journal.applyCalibration(*area);
    ui->comboPrintArea->setCurrentIndex(area->id);
    applyCurrentPrintArea(area->id);
    m_projector->showProjectorInSecondScreen();
    m_projector->blackImage();
    QString error;
    if (!PrintResume::prepareBoard(*m_printer, journal.printAreaCommand,
                                   Printer::END_STOP_TIMEOUT_MS, error))
        return refuse(error + QLatin1Char('.'));

    const int frame = std::min(journal.resumeFrame(), journal.totalFrames);
    const QString vat =
        journal.onlyLiftOutLeft()
            ? tr("Every layer was printed: the carriage goes back to where it stopped and "
                 "lifts the object out of the resin. Continue?")
            : tr("Check the vat: a partly cured layer may float in the resin. Remove it, then "
                 "press OK to resume the print at layer %1 (the layers before it are replayed "
                 "with the light off).")
                  .arg(frame);
    if (QMessageBox::question(this, MSGBOX_HEADER, vat, QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Cancel) != QMessageBox::Ok)
        return false;

    // The page shows the journaled settings; the model is configured with them last, since the
    // widgets' changes reconfigure it from the page.
    ui->stackedWidget->setCurrentIndex(2); // the printing page
    ui->spinFramesDelay->setValue(journal.frameWaitMs);
    ui->checkBoxSuGiu->setChecked(journal.upAndDown);
    ui->checkBoxAddBase->setChecked(journal.baseAdded);
    ui->spinBaseWaitTime->setValue(journal.baseWaitMs);
    journal.configureModel(*m_printModel);
    if (!loadPrintImages(error))
        return refuse(error);
    m_journal = journal;
    ++m_journal.resumes;
    keepJournal();
    m_resumedAt = journal.onlyLiftOutLeft() ? journal.totalFrames : frame;

    ui->grpBoxPrint->setEnabled(true);
    togglePrintingControls(true);
    ui->progBarPrint->setMaximum(m_package.frameCount);
    stopConnectionWatch();
    m_keepAlive->start();
    m_printThread->setResumeFrame(
        journal.resumeFrame(),
        journal.reexposesLayer() ? PrintResume::exposureFactor(SETTINGS_PATH) : 1.0);
    // The same start as a new print's, its log block opened by the interruption and the resume.
    PrintSession::Start start = printStart();
    start.resumeEntries =
        QStringList() << PrintResume::interruptionEntry(journal)
                      << PrintResume::resumeEntry(journal, PrintResume::replayedHeight(journal));
    m_timerCountdown->start();
    m_timerFrequency->start();
    if (!m_printSession->start(start))
        ui->statusBar->showMessage(tr("printing.log cannot be written (%1): this print has no log.")
                                       .arg(m_printSession->logError()),
                                   4 * STATUSBAR_MS);
    ui->lblETA->setText(PrintRunControl::formatTime(m_printThread->estimateBeforeStart()));
    showPrintTimes();
    applyPrintControls();
    return true;
}
