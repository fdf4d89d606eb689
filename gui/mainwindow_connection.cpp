// The printer connection: scanning the ports, connecting, the watch timers and manual moves.
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

// ---- scan and connection (filled in with the printer connection)

void MainWindow::scanPrinters(bool) {}

void MainWindow::on_btnScanPrinter_clicked() {}

void MainWindow::on_btnConnectPrinter_clicked() {}

void MainWindow::on_cboArduinoPorts_currentIndexChanged(int) {}

void MainWindow::on_btnCalibration_clicked() {}

void MainWindow::on_sltCheckPrinterConnection() {}

void MainWindow::on_timerWaitPrinter() {}

// ---- manual moves (buttons and the arrow-key shortcuts)

void MainWindow::on_btnUp_clicked() {}

void MainWindow::on_btnDown_clicked() {}

void MainWindow::accuratePrinterUp() {}

void MainWindow::accuratePrinterDown() {}
