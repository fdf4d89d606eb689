// Calibration of the projected image: the grid, zoom, offset and rotation, the print areas.
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

#include "projector/printareas.h"

#include <QGraphicsSvgItem>
#include <QSvgRenderer>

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
}

// ---- grid (filled in with the calibration page)

void MainWindow::on_btnShowGrid_clicked() {}

void MainWindow::on_btnHideGrid_clicked() {}

// ---- zoom, offset and rotation

void MainWindow::on_btnZoomIn_clicked() {}

void MainWindow::on_btnZoomOut_clicked() {}

void MainWindow::on_btnReverseZoom_clicked() {}

void MainWindow::on_btnAddOffsetX_clicked() {}

void MainWindow::on_btnSubOffsetX_clicked() {}

void MainWindow::on_btnAddOffsetY_clicked() {}

void MainWindow::on_btnSubOffsetY_clicked() {}

void MainWindow::on_btnAddRotation_clicked() {}

void MainWindow::on_btnSubRotation_clicked() {}

void MainWindow::on_btnShowOffsetControlsProjector_clicked() {}

// ---- print areas

void MainWindow::on_comboPrintArea_currentIndexChanged(int) {}

void MainWindow::on_btnAutoScaleCalibration_clicked() {}

void MainWindow::on_UpdatePrintAreas() {}
