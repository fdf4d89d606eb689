// The printing page's run control: the print job model's configuration, start, pause and
// resume, lifting the object out and back, abort and the end of a print (the estimate and the
// read-outs in mainwindow_estimate.cpp and mainwindow_printstate.cpp).
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/constants.h"
#include "app/logger.h"
#include "gui/settingswindow.h"
#include "model/modelinfo.h"
#include "printer/printer.h"
#include "printing/printcontrols.h"
#include "printing/printestimate.h"
#include "printing/printmodel.h"
#include "printing/printprogress.h"
#include "printing/printruncontrol.h"
#include "printing/printthread.h"
#include "projector/keepalive.h"
#include "projector/projector.h"
#include "scene/stlmodelinstance.h"
#include "settings/movementtimes.h"
#include "settings/settingsglobals.h"
#include "slicer/layerpackage.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QShortcut>
#include <QSound>
#include <QStatusBar>
#include <QTimer>

#include <memory>

namespace {
constexpr int TABLE_ROWS = 3;
constexpr int TABLE_COLUMNS = 3;
constexpr int TABLE_ROW_HEIGHT = 20;
} // namespace

// ---- preparation at start-up and the idle/printing states of the controls

void MainWindow::prepareFramesTimeTable()
{
    QTableWidget* table = ui->framesTimeTable;
    table->setRowCount(TABLE_ROWS);
    table->setColumnCount(TABLE_COLUMNS);
    table->setAutoScroll(true);
    table->setHorizontalHeaderLabels(
        {tr("Start Layer (Incl.)"), tr("End Layer (Incl.)"), tr("Frame Time (ms)")});
    table->verticalHeader()->setVisible(true);
    table->verticalHeader()->setDefaultSectionSize(TABLE_ROW_HEIGHT);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void MainWindow::togglePrintingControls(bool enable)
{
    for (QLayout* row : {static_cast<QLayout*>(ui->horizontalLayoutProgress),
                         static_cast<QLayout*>(ui->horizontalLayoutRemaining),
                         static_cast<QLayout*>(ui->horizontalLayoutETA),
                         static_cast<QLayout*>(ui->horizontalLayoutPrintButtons)})
        toggleEnableWidgetChildOfLayout(row, enable);
    ui->progBarFrame->setEnabled(enable);
    ui->progBarPrint->setEnabled(enable);
    ui->btnStartPrinting->setEnabled(!enable);
    ui->btnTestLayers->setEnabled(!enable);
}

bool MainWindow::printRunning() const
{
    return m_printThread->isRunning() || m_printThread->isPrinting();
}

// ---- configuration of the print model

// Hands the page's settings and `table` (taken over) to the print model.
void MainWindow::configurePrintModel(PrintModelTable* table)
{
    const bool upDown = ui->checkBoxSuGiu->isChecked();
    m_printModel->loadConfiguration(m_package.frameCount, ui->spinFramesDelay->value(),
                                    PrintRunControl::preMovementTime(SETTINGS_PRE_TIME),
                                    PrintRunControl::engineTime(upDown),
                                    PrintRunControl::postMovementTime(SETTINGS_POST_TIME), upDown,
                                    ui->checkBoxAddBase->isChecked(), ui->spinBaseWaitTime->value(),
                                    m_package.layerThickness, table, m_package.imageType);
}

void MainWindow::on_updatePrintModel(bool loadModelImageAgain)
{
    if (m_package.frameCount == ZYL_UNDEF_INT)
        return;
    // While a print runs the model is the print loop's: a new configuration would rewind its
    // frame counter. An edited table reaches it on resume.
    if (printRunning())
        return;
    PrintModelTable* table = readFramesTimeTable();
    if (!table) {
        // Return in a spin box ends its editing, and the box taking the focus ends it again.
        if (m_invalidTableBoxOpen)
            return;
        m_invalidTableBoxOpen = true;
        QMessageBox::warning(this, MSGBOX_HEADER, PrintRunControl::invalidTableText(),
                             QMessageBox::Ok);
        m_invalidTableBoxOpen = false;
        return;
    }
    configurePrintModel(table);
    if (loadModelImageAgain)
        m_printModel->loadImageFile(m_package.folder + DIR_SEP + m_package.baseName);
    showEstimate();
}

// ---- start

// Loads the print model's images when it has none, or only the red ones of a layer test, behind
// the non-blocking wait box; then checks that every frame's image can be shown (the SVG holds
// every layer element, every PNG layer file is readable).
bool MainWindow::loadPrintImages(QString& error)
{
    if (!m_printModel->isLoaded() || m_printModel->isPreview()) {
        QMessageBox wait(QMessageBox::Warning, MSGBOX_HEADER, tr("Please wait ... long operation"),
                         QMessageBox::Ok, this, Qt::Popup);
        wait.show();
        QCoreApplication::processEvents();
        m_printModel->loadImageFile(m_package.folder + DIR_SEP + m_package.baseName);
        wait.close();
    }
    // Every frame's image (and the base's): an SVG the renderer rejects or that lacks a layer,
    // a PNG layer that is missing, not a plain file or not a PNG, a package of no frame; the
    // error names the file and why.
    return m_printModel->checkFrameImages(error);
}

// The page's settings for the print session: the log's configuration and model entries, the
// servo choice.
PrintSession::Start MainWindow::printStart() const
{
    PrintSession::Start s;
    PrintRunControl::LogConfiguration& c = s.configuration;
    c.frameDelayMs = ui->spinFramesDelay->value();
    c.upDown = ui->checkBoxSuGiu->isChecked();
    c.engineTimeMs = PrintRunControl::engineTime(c.upDown);
    if (auto* projectors = m_settingsWindow->findChild<QComboBox*>(QStringLiteral("cboProjectors")))
        c.projector = projectors->currentText();
    c.resin = ui->cboResins->currentText();
    s.imageFolder = m_package.folder;
    s.imageBaseName = m_package.baseName;
    s.frames = m_package.frameCount;
    s.layerThicknessUm = m_package.layerThickness;
    const int row = ui->listView->currentRow();
    if (ui->listView->count() > 0 && row >= 0 && row < models.size() && models.at(row)->reader)
        s.modelEntries = PrintRunControl::modelEntries(modelFigures(*models.at(row)->reader));
    s.stopServo = ui->checkBoxStopServo->isChecked();
    s.board = estimateBoard();
    return s;
}

// Blocks the GUI thread only while images must be loaded (with the wait box) and for the
// servo byte, which is sent without waiting.
void MainWindow::on_btnStartPrinting_clicked()
{
    PrintModelTable* table = readFramesTimeTable();
    const PrintRunControl::StartRefusal refusal = m_printSession->startRefusal(
        QFileInfo(ui->leLoadZyl->text()).isFile(), Projector::isExtended(), table != nullptr);
    if (refusal != PrintRunControl::StartRefusal::None) {
        delete table;
        if (refusal == PrintRunControl::StartRefusal::NoPackage)
            ui->leLoadZyl->clear();
        QMessageBox::warning(this, MSGBOX_HEADER, PrintRunControl::startRefusalText(refusal),
                             QMessageBox::Ok);
        return;
    }
    if (m_layerTestRunning || printRunning()) {
        delete table;
        return;
    }

    // The model is configured and its images loaded before the page changes, so that a package
    // whose images cannot be shown is refused without a print being started.
    configurePrintModel(table);
    QString unloadable;
    if (!loadPrintImages(unloadable)) {
        QMessageBox::warning(this, MSGBOX_HEADER, PrintRunControl::unloadableImagesText(unloadable),
                             QMessageBox::Ok);
        return;
    }
    // The wait box let events run: a scan or a port choice may have replaced the printer.
    if (!m_printSession->printerReadyToPrint())
        return;

    ui->grpBoxPrint->setEnabled(true);
    togglePrintingControls(true);
    ui->lblRemaining->setText(QStringLiteral("00:00:00"));
    ui->progBarPrint->setMaximum(m_package.frameCount);

    stopConnectionWatch();
    m_keepAlive->start();
    m_timerCountdown->start();
    m_timerFrequency->start();
    // The journal's observer is in place before the loop starts; its note (if any) goes into the
    // block the session opens.
    const QString journalNote = startPrintJournal();
    if (!m_printSession->start(printStart()))
        ui->statusBar->showMessage(tr("printing.log cannot be written (%1): this print has no log.")
                                       .arg(m_printSession->logError()),
                                   4 * STATUSBAR_MS);
    if (!journalNote.isEmpty())
        m_printSession->logger()->write(journalNote);
    ui->lblETA->setText(PrintRunControl::formatTime(m_printThread->estimateBeforeStart()));
    showPrintTimes();
    applyPrintControls();
}

// ---- pause, resume, inspection

// The settings rows of the page (curing time, base, up/down and stop servo, the movement waits)
// with the Advanced Settings button.
void MainWindow::setSettingsRowsEnabled(bool enable)
{
    toggleEnableWidgetChildOfLayout(ui->horizontalLayoutFramesDelay, enable);
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->checkBoxAddBase, ui->spinBaseWaitTime, ui->checkBoxSuGiu, ui->checkBoxStopServo,
             ui->lblDesPreMovement, ui->spinPreMovement, ui->lblDesPostMovement,
             ui->spinPostMovement, ui->btnAdvancedSettings})
        w->setEnabled(enable);
}

// Only the exposure table and its buttons stay usable in a pause.
void MainWindow::setPausedControls(bool paused)
{
    ui->btnCheck->setEnabled(paused);
    ui->grpBoxStartPrinting->setEnabled(paused);
    if (!paused)
        return;
    setSettingsRowsEnabled(false);
    ui->btnStartPrinting->setEnabled(false);
    ui->btnTestLayers->setEnabled(false);
}

// pausePrinting and resumePrinting each wait for one board answer (at most the answer time-out),
// processing events.
void MainWindow::on_btnPause_clicked()
{
    using RunState = PrintControls::RunState;
    const RunState state = m_printThread->runState();
    if (state == RunState::Printing) {
        m_timerCountdown->stop();
        m_timerFrequency->stop();
        m_printSession->pause();
        m_paused = true;
        applyPrintControls();
        return;
    }
    if (state != RunState::Paused)
        return;
    QString why;
    if (!m_printSession->resume(&why)) {
        ui->statusBar->showMessage(why, 2 * STATUSBAR_MS);
        applyPrintControls();
        return;
    }
    m_timerCountdown->start();
    m_timerFrequency->start();
    if (PrintModelTable* table = readFramesTimeTable())
        m_printModel->loadFramesTimeMap(table);
    m_paused = false;
    applyPrintControls();
}

// Extract and Reposition run in the print loop's thread while it is paused; the window only asks
// and follows their progress.
void MainWindow::on_btnCheck_clicked()
{
    using RunState = PrintControls::RunState;
    const RunState state = m_printThread->runState();
    if (state != RunState::Paused && state != RunState::LiftedOut)
        return;
    const bool out = state == RunState::Paused;
    if (!m_printThread->requestLift(out))
        return;
    m_liftStep = 0;
    m_liftSteps = out ? PrintThread::liftOutSteps(m_printModel->getObjHeight()) : m_liftSteps;
    m_printSession->noteLiftStarted(out);
    applyPrintControls();
}

void MainWindow::on_sltLiftProgress(bool, int step, int steps)
{
    m_liftStep = step;
    m_liftSteps = steps;
    showRunState();
}

void MainWindow::on_sltLiftEnded(bool out, bool complete)
{
    m_printSession->noteLiftEnded(out, complete);
    applyPrintControls();
}

// The loop paused itself (a step not reported ended, the board lost): the light is off.
void MainWindow::on_sltFaultPaused(const QString& why)
{
    m_timerCountdown->stop();
    m_timerFrequency->stop();
    m_paused = true;
    ui->statusBar->showMessage(why, 4 * STATUSBAR_MS);
    applyPrintControls();
}

// ---- abort and the end of a print

void MainWindow::on_btnAbort_clicked()
{
    if (!printRunning() || m_printThread->runState() == PrintControls::RunState::Aborting)
        return;
    if (SETTINGS_SOUNDS_ON)
        QSound::play(QStringLiteral(":/sounds/wait.wav"));
    const bool wasPaused = m_printThread->runState() != PrintControls::RunState::Printing;
    m_timerCountdown->stop();
    m_timerFrequency->stop();
    if (!m_printThread->isPaused())
        m_printThread->pausePrinting();
    const QMessageBox::StandardButton answer =
        m_abortConfirmed
            ? QMessageBox::Yes
            : QMessageBox::question(this, MSGBOX_ALERT, tr("Are you sure?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        // The abort waits for the loop to end (a lift sequence stops at its next step),
        // releases the motor, gives the board its time and waits for the end byte's answer,
        // processing events all along.
        m_printSession->abort();
        QCoreApplication::processEvents();
        resetPrintingPage();
        startConnectionWatch();
        return;
    }
    if (!wasPaused && m_printThread->resumePrinting()) {
        m_timerCountdown->start();
        m_timerFrequency->start();
    }
    applyPrintControls();
}

void MainWindow::on_sltPrintAborted()
{
    endPrintJournal();
    m_keepAlive->stop();
    storeMovementTime();
    m_timerCountdown->stop();
    m_timerFrequency->stop();
}

// The controls of an idle printing page, after a print has finished or was aborted.
void MainWindow::resetPrintingPage()
{
    ui->progBarFrame->setValue(0);
    ui->progBarPrint->setValue(0);
    togglePrintingControls(false);
    ui->lblNrFrames->setText(tr("frame %1 of %2").arg(0).arg(0));
    m_paused = false;
    applyPrintControls();
}

void MainWindow::on_sltPrintFinished()
{
    m_timerCountdown->stop();
    m_timerFrequency->stop();
    endPrintJournal();
    resetPrintingPage();
    ui->lblRemaining->setText(QStringLiteral("00:00:00"));
    storeMovementTime();
    if (SETTINGS_SOUNDS_ON)
        QSound::play(QStringLiteral(":/sounds/success.wav"));
    m_keepAlive->stop();
    startConnectionWatch();
    // Failed exchanges (each in the log) are owned up to, in the box and the log alike.
    const QString text =
        PrintThread::endText(m_printThread->failedExchanges(), m_printThread->failedMovements());
    QMessageBox::information(this, MSGBOX_HEADER, text, QMessageBox::Ok);
}
