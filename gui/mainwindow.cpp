#include "gui/mainwindow.h"

#include "app/constants.h"

#include <QCoreApplication>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    fixPaths();
    setWindowTitle(MSGBOX_HEADER);
    resize(1024, 700);
}

MainWindow::~MainWindow() = default;

void MainWindow::fixPaths()
{
    Constants::applyWorkingFolders(QCoreApplication::applicationDirPath(), GEN_PATH);
}

#include "moc_mainwindow.cpp"
