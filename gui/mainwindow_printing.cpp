// The printing page's run control: the print job model's configuration, start, pause and
// resume, lifting the object out and back, abort, the end of a print and the progress display.
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/constants.h"
#include "app/logger.h"
#include "gui/keepalive.h"
#include "gui/settingswindow.h"
#include "model/modelinfo.h"
#include "printer/commands.h"
#include "printer/printer.h"
#include "printing/printmodel.h"
#include "printing/printruncontrol.h"
#include "printing/printthread.h"
#include "projector/projector.h"
#include "scene/stlmodelinstance.h"
#include "settings/settingsglobals.h"
#include "slicer/layerpackage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QSound>
#include <QTimer>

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
    m_printModel->loadConfiguration(m_frameCount, ui->spinFramesDelay->value(),
                                    PrintRunControl::preMovementTime(SETTINGS_PRE_TIME),
                                    PrintRunControl::engineTime(upDown),
                                    PrintRunControl::postMovementTime(SETTINGS_POST_TIME), upDown,
                                    ui->checkBoxAddBase->isChecked(), ui->spinBaseWaitTime->value(),
                                    m_layerThickness, table, m_imageType);
}

void MainWindow::on_updatePrintModel(bool loadModelImageAgain)
{
    if (m_frameCount == ZYL_UNDEF_INT)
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
        m_printModel->loadImageFile(m_imageFolder + DIR_SEP + m_imageBaseName);
    const QString total = PrintRunControl::formatTime(m_printModel->calcPrintTime());
    ui->lblRemaining->setText(total);
    ui->lblETA->setText(total);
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
        m_printModel->loadImageFile(m_imageFolder + DIR_SEP + m_imageBaseName);
        wait.close();
    }
    // Every frame's image (and the base's): an SVG the renderer rejects or that lacks a layer,
    // a PNG layer that is missing, not a plain file or not a PNG, a package of no frame; the
    // error names the file and why.
    return m_printModel->checkFrameImages(error);
}

void MainWindow::writePrintStartLog()
{
    delete m_logger;
    m_logger = new Logger(m_imageFolder, m_imageBaseName, this);
    PrintRunControl::LogConfiguration c;
    c.frameDelayMs = ui->spinFramesDelay->value();
    c.upDown = ui->checkBoxSuGiu->isChecked();
    c.engineTimeMs = PrintRunControl::engineTime(c.upDown);
    if (auto* projectors = m_settingsWindow->findChild<QComboBox*>(QStringLiteral("cboProjectors")))
        c.projector = projectors->currentText();
    c.resin = ui->cboResins->currentText();
    QStringList entries = PrintRunControl::configurationEntries(c);
    entries << PrintRunControl::startEntry(m_imageBaseName, m_frameCount, m_layerThickness);
    const int row = ui->listView->currentRow();
    if (ui->listView->count() > 0 && row >= 0 && row < models.size() && models.at(row)->reader)
        entries << PrintRunControl::modelEntries(modelFigures(*models.at(row)->reader));
    for (const QString& entry : entries)
        m_logger->write(entry);
}

// Blocks the GUI thread only while images must be loaded (with the wait box) and for the
// servo byte, which is sent without waiting.
void MainWindow::on_btnStartPrinting_clicked()
{
    PrintRunControl::StartConditions c;
    c.packageFileExists = QFileInfo(ui->leLoadZyl->text()).isFile();
    c.printerReady = m_printer && m_printer->isReady();
    c.projectorExtended = Projector::isExtended();
    c.printerCalibrated = m_printer && m_printer->isReadyToPrint();
    PrintModelTable* table = readFramesTimeTable();
    c.tableValid = table != nullptr;
    const PrintRunControl::StartRefusal refusal = PrintRunControl::firstStartRefusal(c);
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
    if (!m_printer || !m_printer->isReadyToPrint())
        return;

    ui->grpBoxStartPrinting->setEnabled(false);
    ui->btnCheck->setEnabled(false);
    ui->btnHideGrid->setEnabled(false);
    ui->btnStartPrinting->setEnabled(false);
    ui->btnCalibration->setEnabled(false);
    ui->grpBoxPrint->setEnabled(true);
    togglePrintingControls(true);
    ui->btnCheck->setEnabled(false);
    ui->lblRemaining->setText(QStringLiteral("00:00:00"));
    ui->progBarPrint->setMaximum(m_frameCount);

    writePrintStartLog();

    stopConnectionWatch();
    ui->btnShowGrid->setEnabled(true);
    ui->btnHideGrid->setEnabled(false);
    m_keepAlive->start();

    m_printer->sendData(ui->checkBoxStopServo->isChecked() ? CMD_PRJ_STOP_SERVO
                                                           : CMD_PRJ_RESTART_SERVO,
                        false, QByteArray(), QString());

    m_printClock.start();
    m_printThread->initThread();
    m_timerCountdown->start();
    m_timerFrequency->start();
    m_printThread->start();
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

// pausePrinting and resumePrinting each wait for one board answer (at most the 450 ms time-out),
// processing events.
void MainWindow::on_btnPause_clicked()
{
    if (!m_paused) {
        m_timerCountdown->stop();
        m_timerFrequency->stop();
        m_printThread->pausePrinting();
        ui->btnPause->setText(tr("Resume"));
        setPausedControls(true);
        m_paused = true;
        return;
    }
    m_timerCountdown->start();
    m_timerFrequency->start();
    m_printThread->resumePrinting();
    ui->btnPause->setText(tr("Pause"));
    setPausedControls(false);
    if (PrintModelTable* table = readFramesTimeTable())
        m_printModel->loadFramesTimeMap(table);
    m_paused = false;
}

// Lifting out and putting back wait for every 150 µm step's end (the GUI thread is blocked,
// events processed, for (object height + 2 mm) / 150 µm + 1 steps of the board's movement time
// plus 150 ms each).
void MainWindow::on_btnCheck_clicked()
{
    if (!m_paused)
        return;
    if (ui->btnPause->isEnabled()) {
        ui->btnPause->setEnabled(false);
        ui->btnCheck->setEnabled(false); // until the carriage is out
        m_printThread->moveOutFromResin();
        ui->btnCheck->setEnabled(true);
        ui->btnCheck->setText(tr("Reposition"));
        return;
    }
    ui->btnCheck->setEnabled(false);
    m_printThread->moveIntoResin();
    ui->btnCheck->setEnabled(true);
    ui->btnPause->setEnabled(true);
    ui->btnCheck->setText(tr("Extract"));
}

// ---- abort and the end of a print

void MainWindow::on_btnAbort_clicked()
{
    if (!printRunning())
        return;
    if (SETTINGS_SOUNDS_ON)
        QSound::play(QStringLiteral(":/sounds/wait.wav"));
    const bool wasPaused = m_paused;
    m_timerCountdown->stop();
    m_timerFrequency->stop();
    m_printThread->pausePrinting(); // also when already paused
    const QMessageBox::StandardButton answer =
        m_abortConfirmed
            ? QMessageBox::Yes
            : QMessageBox::question(this, MSGBOX_ALERT, tr("Are you sure?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        // The abort waits for the loop to end, releases the motor (1 s) and waits for the
        // finish byte's answer (at most 450 ms), processing events.
        m_printThread->abortPrinting();
        QCoreApplication::processEvents();
        resetPrintingPage();
        startConnectionWatch();
        return;
    }
    if (!wasPaused) {
        m_printThread->resumePrinting();
        m_timerCountdown->start();
        m_timerFrequency->start();
    }
}

void MainWindow::on_sltPrintAborted()
{
    m_keepAlive->stop();
    m_logger->write(QStringLiteral("Print has been ABORTED!"));
    m_logger->stop();
    m_timerCountdown->stop();
    m_timerFrequency->stop();
}

// The controls of an idle printing page, after a print has finished or was aborted.
void MainWindow::resetPrintingPage()
{
    ui->progBarFrame->setValue(0);
    ui->progBarPrint->setValue(0);
    ui->btnShowGrid->setEnabled(true);
    ui->grpBoxStartPrinting->setEnabled(true);
    ui->btnCalibration->setEnabled(true);
    togglePrintingControls(false);
    setSettingsRowsEnabled(true); // a pause left them disabled
    ui->btnStartPrinting->setEnabled(true);
    ui->btnAbort->setEnabled(false);
    ui->btnPause->setEnabled(false);
    ui->btnCheck->setEnabled(false);
    ui->btnPause->setText(tr("Pause"));
    ui->btnCheck->setText(tr("Extract"));
    ui->lblNrFrames->setText(tr("frame %1 of %2").arg(0).arg(0));
    m_paused = false;
}

void MainWindow::on_sltPrintFinished()
{
    m_timerCountdown->stop();
    m_timerFrequency->stop();
    m_printThread->wait(); // it ends right after emitting
    m_printModel->reset();
    m_projector->blackImage();
    resetPrintingPage();
    ui->lblRemaining->setText(QStringLiteral("00:00:00"));
    m_logger->write(PrintRunControl::finishedEntry(m_printClock.elapsed()));
    m_logger->stop();
    if (SETTINGS_SOUNDS_ON)
        QSound::play(QStringLiteral(":/sounds/success.wav"));
    m_keepAlive->stop();
    startConnectionWatch();
    // Failed exchanges (each in the log) are owned up to: the print went on through them.
    QString text = tr("Print successfully completed!");
    const QString failures = PrintThread::failureSentence(m_printThread->failedExchanges());
    if (!failures.isEmpty())
        text += QLatin1Char(' ') + failures;
    QMessageBox::information(this, MSGBOX_HEADER, text, QMessageBox::Ok);
}

// ---- progress display

void MainWindow::on_updateView(int currentFrame, int totalFrame, int mSecsRemaining)
{
    ui->lblNrFrames->setText(tr("frame %1 of %2").arg(currentFrame).arg(totalFrame));
    ui->lblRemaining->setText(PrintRunControl::formatTime(mSecsRemaining));
    if (currentFrame == 1)
        ui->lblETA->setText(PrintRunControl::formatTime(m_printModel->calcPrintTime()));
    ui->previewSlider->setValue(currentFrame);
    ui->progBarPrint->setValue(currentFrame);
}

void MainWindow::updateProgBarFrame(int j)
{
    ui->progBarFrame->setValue(j + 1);
    QCoreApplication::processEvents();
}

void MainWindow::on_sltChangePreviewFrame(int value)
{
    if (m_imageType == SVG_FILE)
        m_svgPreviewModel->setFrame(value);
    else if (m_imageType == PNG_FILE)
        m_pngPreviewModel->setFrame(value);
    ui->lblPrintCurrentFrame->setText(QString::number(value));
}
