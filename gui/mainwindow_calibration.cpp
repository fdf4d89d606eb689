// Calibration of the projected image: the grid, zoom, offset and rotation, the print areas.
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/constants.h"
#include "model/numberformat.h"
#include "printer/printareas.h"
#include "printer/printer.h"
#include "projector/projector.h"
#include "slicer/layerpackage.h"

#include <QComboBox>
#include <QGraphicsSvgItem>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTimer>

#include <algorithm>

// ---- preparation at start-up

void MainWindow::loadGridPicture()
{
    m_gridRenderer = new QSvgRenderer(m_gridPictureName);
    m_gridItem = new QGraphicsSvgItem();
    m_gridItem->setSharedRenderer(m_gridRenderer);
    m_gridItem->setElementId(QStringLiteral("0"));
    m_gridItem->setPos(0, 0);
}

void MainWindow::fillPrintAreaChooser()
{
    for (int id = 0; id < PrintAreas::COUNT; ++id)
        ui->comboPrintArea->addItem(PrintAreas::byId(id)->name);
    // As wide as its longest name, whatever the language makes of the buttons beside it.
    // The style sheet's padding and arrow come with polishing, so the width is taken after it.
    QComboBox* combo = ui->comboPrintArea;
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->ensurePolished();
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    const int arrowAndPadding = 40; // px, the style sheet's drop-down and paddings
    combo->setMinimumWidth(std::max(combo->sizeHint().width(), widest + arrowAndPadding));
}

// ---- grid

// The grid rows: the first and last rows of the zoom box, the step box and the adjust rows.
void MainWindow::setGridRowsEnabled(bool enable)
{
    toggleEnableWidgetChildOfLayout(ui->gridLayoutZoomButtons, enable);
    toggleEnableWidgetChildOfLayout(ui->gridLayoutOffsetProjector, enable);
}

void MainWindow::on_btnShowGrid_clicked()
{
    if (boardLockedByPrint())
        return;
    if (m_gridPictureName == GRID_CROSS_SVG) {
        m_projector->loadImage(m_gridItem, SVG_FILE);
        m_projector->showImage();
    }
    setGridRowsEnabled(true);
    ui->btnShowGrid->setEnabled(false);
}

void MainWindow::on_btnHideGrid_clicked()
{
    if (boardLockedByPrint())
        return;
    m_projector->blackImage();
    setGridRowsEnabled(false);
    ui->btnShowGrid->setEnabled(true);
}

// ---- zoom, offset and rotation: the projector first, then the current record and its label

void MainWindow::showPrintAreaValues()
{
    if (!m_currentPrintArea)
        return;
    ui->doubleSpinBoxZoomValue->setText(numberFormat(m_currentPrintArea->scale, 2));
    ui->doubleSpinBoxOffsetXValue->setText(QString::number(m_currentPrintArea->offsetX));
    ui->doubleSpinBoxOffsetYValue->setText(QString::number(m_currentPrintArea->offsetY));
    ui->doubleSpinBoxRotationValue->setText(
        numberFormat(static_cast<float>(m_projector->getRotation()), 2));
}

// Every adjustment steps from the current record's calibration: after Reset Calibration the
// projector shows the uncalibrated grid (grid factor, no offset or rotation), and a step from
// there would put the grid's values into the record in place of its calibration.
void MainWindow::projectCurrentPrintArea()
{
    if (!m_currentPrintArea)
        return;
    m_projector->setScaleFactor(m_currentPrintArea->scale);
    m_projector->setOffset(m_currentPrintArea->offsetX, m_currentPrintArea->offsetY);
    m_projector->setRotation(m_currentPrintArea->rotation);
}

namespace {
// The step box gives hundredths of zoom and pixels of offset.
int step(const Ui::MainWindow* ui)
{
    return ui->spinZoomFactor->value();
}
} // namespace

void MainWindow::on_btnZoomIn_clicked()
{
    if (boardLockedByPrint())
        return;
    projectCurrentPrintArea();
    m_projector->zoomIn(static_cast<float>(step(ui)));
    if (m_currentPrintArea)
        m_currentPrintArea->scale = m_projector->getScaleFactor();
    ui->doubleSpinBoxZoomValue->setText(numberFormat(m_projector->getScaleFactor(), 2));
}

void MainWindow::on_btnZoomOut_clicked()
{
    if (boardLockedByPrint())
        return;
    projectCurrentPrintArea();
    m_projector->zoomOut(static_cast<float>(step(ui)));
    if (m_currentPrintArea)
        m_currentPrintArea->scale = m_projector->getScaleFactor();
    ui->doubleSpinBoxZoomValue->setText(numberFormat(m_projector->getScaleFactor(), 2));
}

// Reset Calibration: back to the end stops; the end-stop answer makes the printer ready to
// calibrate again. The records keep their values.
void MainWindow::on_btnReverseZoom_clicked()
{
    if (boardLockedByPrint())
        return;
    if (!m_printer || !m_printer->isReady()) {
        QMessageBox::warning(this, MSGBOX_HEADER, tr("Printer not connected!"), QMessageBox::Ok);
        return;
    }
    m_printer->goUpUntilEnd();
    m_printer->setState(CONNECTED);
    m_projector->zoomReset();
    showCalibrationNotice(tr("Calibration reset: press Auto Calibration before printing."));
}

void MainWindow::on_btnAddOffsetX_clicked()
{
    if (boardLockedByPrint())
        return;
    projectCurrentPrintArea();
    m_projector->addOffsetX(step(ui));
    if (m_currentPrintArea)
        m_currentPrintArea->offsetX = m_projector->getOffsetX();
    ui->doubleSpinBoxOffsetXValue->setText(QString::number(m_projector->getOffsetX()));
}

void MainWindow::on_btnSubOffsetX_clicked()
{
    if (boardLockedByPrint())
        return;
    projectCurrentPrintArea();
    m_projector->subOffsetX(step(ui));
    if (m_currentPrintArea)
        m_currentPrintArea->offsetX = m_projector->getOffsetX();
    ui->doubleSpinBoxOffsetXValue->setText(QString::number(m_projector->getOffsetX()));
}

void MainWindow::on_btnAddOffsetY_clicked()
{
    if (boardLockedByPrint())
        return;
    projectCurrentPrintArea();
    m_projector->addOffsetY(step(ui));
    if (m_currentPrintArea)
        m_currentPrintArea->offsetY = m_projector->getOffsetY();
    ui->doubleSpinBoxOffsetYValue->setText(QString::number(m_projector->getOffsetY()));
}

void MainWindow::on_btnSubOffsetY_clicked()
{
    if (boardLockedByPrint())
        return;
    projectCurrentPrintArea();
    m_projector->subOffsetY(step(ui));
    if (m_currentPrintArea)
        m_currentPrintArea->offsetY = m_projector->getOffsetY();
    ui->doubleSpinBoxOffsetYValue->setText(QString::number(m_projector->getOffsetY()));
}

namespace {
constexpr float ROTATION_STEP = 0.5f; // degrees, whatever the step box says
} // namespace

void MainWindow::on_btnAddRotation_clicked()
{
    if (boardLockedByPrint())
        return;
    projectCurrentPrintArea();
    m_projector->addRotation(ROTATION_STEP);
    if (m_currentPrintArea)
        m_currentPrintArea->rotation = static_cast<float>(m_projector->getRotation());
    ui->doubleSpinBoxRotationValue->setText(
        numberFormat(static_cast<float>(m_projector->getRotation()), 2));
}

void MainWindow::on_btnSubRotation_clicked()
{
    if (boardLockedByPrint())
        return;
    projectCurrentPrintArea();
    m_projector->subRotation(ROTATION_STEP);
    if (m_currentPrintArea)
        m_currentPrintArea->rotation = static_cast<float>(m_projector->getRotation());
    ui->doubleSpinBoxRotationValue->setText(
        numberFormat(static_cast<float>(m_projector->getRotation()), 2));
}

void MainWindow::on_btnShowOffsetControlsProjector_clicked()
{
    if (boardLockedByPrint())
        return;
    m_offsetControlsVisible = !m_offsetControlsVisible;
    ui->grpOffsetProjector->setVisible(m_offsetControlsVisible);
    ui->btnShowOffsetControlsProjector->setText(
        m_offsetControlsVisible ? tr("Hide advanced settings") : tr("Show advanced settings"));
}

// ---- print areas

// Makes the record with this id current (any other index keeps the current one) and applies it:
// projector, labels, the resin's exposure time for the area, the print model.
void MainWindow::applyCurrentPrintArea(int index)
{
    if (boardLockedByPrint())
        return; // the layers of a running print keep their scale
    if (PrintArea* area = PrintAreas::byId(index))
        m_currentPrintArea = area;
    if (!m_currentPrintArea)
        return;
    m_projector->setScaleFactor(m_currentPrintArea->scale);
    m_projector->setOffset(m_currentPrintArea->offsetX, m_currentPrintArea->offsetY);
    m_projector->setRotation(m_currentPrintArea->rotation);
    showPrintAreaValues();
    ui->spinFramesDelay->setValue(m_currentResin.time(index));
    emit updatePrintModel(false);
    noticePrintAreaChange();
}

// A printer calibrated on another area is no longer ready to print: the label says so, and the
// status bar once the action that changed the area (a model loaded, say) has said its own word.
void MainWindow::noticePrintAreaChange()
{
    if (!m_printer || !m_currentPrintArea ||
        !m_printer->choosePrintArea(m_currentPrintArea->command))
        return;
    QTimer::singleShot(0, this, [this]() {
        if (m_printer && m_printer->printAreaChanged() && m_currentPrintArea)
            showCalibrationNotice(
                ConnectionControl::printAreaChangedMessage(m_currentPrintArea->name));
    });
}

// Stays in the status bar until the board accepts a print area (or another message comes).
void MainWindow::showCalibrationNotice(const QString& text)
{
    m_calibrationNotice = text;
    ui->statusBar->showMessage(text);
}

// The projector shows a running print with the area it was started on (the combo and a model
// loaded meanwhile are refused).
void MainWindow::on_comboPrintArea_currentIndexChanged(int index)
{
    if (printRunning() && m_currentPrintArea && index != m_currentPrintArea->id) {
        const QSignalBlocker blocker(ui->comboPrintArea);
        ui->comboPrintArea->setCurrentIndex(m_currentPrintArea->id);
        ui->statusBar->showMessage(tr("The print area cannot be changed while printing."),
                                   STATUSBAR_MS);
        return;
    }
    applyCurrentPrintArea(index);
}

// Applies the current record to the projector and sends its area byte without waiting (the
// exchange keeps its 50 s time-out in the serial thread; the GUI thread does not wait). The
// board's ANS_OK makes the printer ready to print.
void MainWindow::on_btnAutoScaleCalibration_clicked()
{
    if (boardLockedByPrint())
        return;
    if (!m_printer || !m_printer->isReady()) {
        QMessageBox::warning(this, MSGBOX_HEADER, tr("Printer not connected!"), QMessageBox::Ok);
        return;
    }
    if (m_printer->getStatus() != READY_TO_CALIBRATE) {
        QMessageBox::warning(this, MSGBOX_HEADER,
                             tr("Printer not ready yet! Wait until carriage and projector go up "
                                "or click \"Reset Calibration\""),
                             QMessageBox::Ok);
        return;
    }
    if (!m_currentPrintArea)
        return;
    m_projector->setOffset(m_currentPrintArea->offsetX, m_currentPrintArea->offsetY);
    m_projector->setScaleFactor(m_currentPrintArea->scale);
    m_projector->setRotation(m_currentPrintArea->rotation);
    m_printer->sendPrintArea(m_currentPrintArea->command);
}

// The settings dialog changed the records: the current area is applied again.
void MainWindow::on_UpdatePrintAreas()
{
    applyCurrentPrintArea(ui->comboPrintArea->currentIndex());
}
