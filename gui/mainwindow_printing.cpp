// The printing page: run control, the print job model's configuration, the exposure table and
// the layer test.
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

#include <QHeaderView>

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

// ---- run control (filled in with the print run control)

void MainWindow::on_btnStartPrinting_clicked() {}

void MainWindow::on_btnAbort_clicked() {}

void MainWindow::on_btnPause_clicked() {}

void MainWindow::on_btnCheck_clicked() {}

void MainWindow::on_sltChangePreviewFrame(int) {}

void MainWindow::updateProgBarFrame(int) {}

void MainWindow::on_updateView(int, int, int) {}

void MainWindow::on_sltPrintAborted() {}

void MainWindow::on_sltPrintFinished() {}

void MainWindow::on_updatePrintModel(bool) {}
