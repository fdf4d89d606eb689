// The model page: loading and removing models, the list selection, the read-outs, the (hidden)
// position, rotation and scale editors, and the resin chooser.
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

// ---- resin catalogue (filled in with the resin chooser)

void MainWindow::loadResinsFromFile() {}

void MainWindow::fillResinsComboBox() {}

void MainWindow::on_cboResins_currentIndexChanged(int) {}

void MainWindow::on_cboResins_currentTextChanged(const QString&) {}

// ---- models on the bed (filled in with the model page)

void MainWindow::on_btnLoadStl_clicked() {}

void MainWindow::on_btnRemoveStl_clicked() {}

void MainWindow::sltItemSelectionChanged() {}

// ---- hidden editors (filled in with the model page)

void MainWindow::on_lePosX_returnPressed() {}

void MainWindow::on_lePosY_returnPressed() {}

void MainWindow::on_lePosZ_returnPressed() {}

void MainWindow::on_leRotX_returnPressed() {}

void MainWindow::on_leRotY_returnPressed() {}

void MainWindow::on_leRotZ_returnPressed() {}

void MainWindow::on_sliderRotZ_valueChanged(int) {}

void MainWindow::on_leScaleModel_returnPressed() {}

void MainWindow::on_btnResetRotation_clicked() {}

void MainWindow::on_btnApplyChanges_clicked() {}
