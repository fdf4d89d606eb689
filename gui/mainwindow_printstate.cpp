// The printing page's read-outs and controls in each state of the print run: the progress
// display, the run's state and height, and what the window offers (the board's controls locked
// while a print holds the board).
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/constants.h"
#include "printing/printcontrols.h"
#include "printing/printmodel.h"
#include "printing/printprogress.h"
#include "printing/printruncontrol.h"
#include "printing/printthread.h"
#include "slicer/layerpackage.h"

#include <QDateTime>
#include <QLabel>
#include <QLayout>
#include <QShortcut>

// ---- progress display

void MainWindow::on_updateView(int currentFrame, int totalFrame, int mSecsRemaining)
{
    showRunState();
    ui->lblNrFrames->setText(tr("frame %1 of %2").arg(currentFrame).arg(totalFrame));
    ui->lblRemaining->setText(PrintRunControl::formatTime(mSecsRemaining));
    showPrintTimes();
    ui->previewSlider->setValue(currentFrame);
    ui->progBarPrint->setValue(currentFrame);
}

// Elapsed (pauses excluded) and the clock time the print is expected to end at.
void MainWindow::showPrintTimes()
{
    const qint64 remaining = m_printThread->remainingMs();
    ui->lblElapsed->setText(PrintRunControl::formatTime(m_printThread->activeMs()));
    ui->lblFinish->setText(PrintProgress::finishText(QDateTime::currentDateTime(), remaining));
}

void MainWindow::updateProgBarFrame(int j)
{
    ui->progBarFrame->setValue(j + 1);
    QCoreApplication::processEvents();
}

void MainWindow::on_sltChangePreviewFrame(int value)
{
    if (m_package.imageType == SVG_FILE)
        m_svgPreviewModel->setFrame(value);
    else if (m_package.imageType == PNG_FILE)
        m_pngPreviewModel->setFrame(value);
    ui->lblPrintCurrentFrame->setText(QString::number(value));
}

// ---- what the window offers in each state of the print run

bool MainWindow::boardLockedByPrint() const
{
    return !PrintControls::enabledIn(m_printThread->runState()).boardAndProjector;
}

void MainWindow::setBoardControlsLocked(bool locked)
{
    for (QShortcut* shortcut : m_jogShortcuts)
        shortcut->setEnabled(!locked);
    if (!locked) {
        for (const auto& c : m_lockedControls)
            c.first->setEnabled(c.second);
        m_lockedControls.clear();
        return;
    }
    // The calibration page (connection, jogs, calibration, grid, print area, zoom and offsets)
    // and what loads, slices or makes the images of another job (the gradient run shows its
    // images on the projector and switches it through the board). Each state change asserts the
    // lock again, so a widget another part of the window enabled meanwhile is off again.
    if (m_lockedControls.isEmpty()) {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 ui->btnScanPrinter, ui->grpBoxUpDown, ui->btnCalibration, ui->grpBoxZoom,
                 ui->btnSlice, ui->btnLoadZyl, ui->btnMakeGradients})
            m_lockedControls.append({w, w->isEnabled()});
    }
    for (const auto& c : m_lockedControls)
        c.first->setEnabled(false);
}

void MainWindow::applyPrintControls()
{
    using RunState = PrintControls::RunState;
    const RunState state = m_printThread->runState();
    const PrintControls::Enabled e = PrintControls::enabledIn(state);
    setBoardControlsLocked(!e.boardAndProjector);
    ui->btnStartPrinting->setEnabled(e.start && !m_layerTestRunning);
    ui->btnTestLayers->setEnabled(e.start && !m_layerTestRunning);
    setSettingsRowsEnabled(e.start);
    ui->grpBoxStartPrinting->setEnabled(e.start || e.table);
    ui->btnPause->setEnabled(e.pauseResume);
    ui->btnPause->setText(state == RunState::Printing || state == RunState::Idle ? tr("Pause")
                                                                                 : tr("Resume"));
    ui->btnCheck->setEnabled(e.extractReposition);
    const bool out = state == RunState::LiftedOut || state == RunState::Lowering;
    ui->btnCheck->setText(out ? tr("Reposition") : tr("Extract"));
    ui->btnAbort->setEnabled(e.abort);
    showRunState();
}

QString MainWindow::heightWords() const
{
    return m_printSession->heightWords();
}

void MainWindow::showRunState()
{
    if (!m_lblCarriage) {
        // Beside the printer's state and beside the frame counter, in room the pages already
        // have: the labels take no size of their own, so the window keeps its size.
        m_lblCarriage = new QLabel(ui->grpBoxUpDown);
        m_lblCarriage->setObjectName(QStringLiteral("lblCarriage"));
        m_lblCarriage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        ui->gridLayoutUpDown->addWidget(m_lblCarriage, 1, 2);
        // On the printing page the state shares the frame time's row, the longest row's room
        // (the progress row holds the frame counter too), and keeps at least its text's width
        // (a resumed print's "resumed at layer k" and the height, in every language, in the
        // smallest window): the frame time's bar gives up the room, down to a width that still
        // shows "100%".
        m_lblPrintState = new QLabel(ui->grpBoxPrint);
        m_lblPrintState->setObjectName(QStringLiteral("lblPrintState"));
        m_lblPrintState->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        ui->progBarFrame->setSizePolicy(QSizePolicy::Ignored,
                                        ui->progBarFrame->sizePolicy().verticalPolicy());
        ui->progBarFrame->setMinimumWidth(
            ui->progBarFrame->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 16);
        ui->horizontalLayoutFrameTime->addWidget(m_lblPrintState, 1);
        ui->horizontalLayoutFrameTime->setStretchFactor(ui->progBarFrame, 1);
    }
    QString text =
        PrintControls::stateText(m_printThread->runState(), m_printModel->getCurrentFrame(),
                                 m_printModel->getTotalFrames(), m_liftStep, m_liftSteps) +
        QStringLiteral(", ") + heightWords();
    // A resumed print says so while it prints (the other states keep their words).
    if (m_resumedAt > 0 && m_printThread->runState() == PrintControls::RunState::Printing)
        text = tr("resumed at layer %1").arg(m_resumedAt) + QStringLiteral(", ") + heightWords();
    m_lblCarriage->setText(text);
    m_lblPrintState->setText(text);
    publishRemoteStatus(); // the page follows at once
}
