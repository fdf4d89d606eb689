// The exposure table, the exposure settings of the printing page and the layer test.
//
// Interim: only the table reader and the signals the run control needs are filled in here; the
// rest of the page's set-up side comes with the exposure table work.
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

#include <QTableWidget>

// Frame -> exposure ms from the rows (first, last, time); nullptr when a row is partly filled,
// has first > last, or shares an end frame with an earlier row. Empty rows are skipped; a text
// that is not a number counts as 0.
PrintModelTable* MainWindow::readFramesTimeTable() const
{
    const QTableWidget* table = ui->framesTimeTable;
    auto* map = new PrintModelTable();
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* cells[3] = {table->item(row, 0), table->item(row, 1),
                                            table->item(row, 2)};
        const int present = (cells[0] != nullptr) + (cells[1] != nullptr) + (cells[2] != nullptr);
        if (present == 0)
            continue;
        if (present < 3) {
            delete map;
            return nullptr;
        }
        const int first = cells[0]->text().toInt();
        const int last = cells[1]->text().toInt();
        const int time = cells[2]->text().toInt();
        if (first > last || map->contains(first) || map->contains(last)) {
            delete map;
            return nullptr;
        }
        for (int n = first; n <= last; ++n)
            map->insert(n, time);
    }
    return map;
}

// ---- exposure settings and table, layer test (filled in with the exposure table)

void MainWindow::on_btnTestLayers_clicked() {}

void MainWindow::on_btnAdvancedSettings_clicked() {}

void MainWindow::on_checkBoxAddBase_clicked()
{
    emit updatePrintModel(false);
}

void MainWindow::on_checkBoxSuGiu_clicked()
{
    emit updatePrintModel(false);
}

void MainWindow::on_spinFramesDelay_editingFinished()
{
    emit updatePrintModel(false);
}

void MainWindow::on_spinPreMovement_editingFinished()
{
    emit updatePrintModel(false);
}

void MainWindow::on_spinPostMovement_editingFinished()
{
    emit updatePrintModel(false);
}

void MainWindow::on_spinBaseWaitTime_editingFinished()
{
    emit updatePrintModel(false);
}

void MainWindow::on_framesTimeTable_cellChanged(int, int) {}

void MainWindow::on_btnAddRowTableFrameTime_clicked() {}

void MainWindow::on_btnResetTableFrameTime_clicked() {}

void MainWindow::on_btn3xCuringTime_clicked() {}
