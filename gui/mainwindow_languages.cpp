// Languages and tooltips: the Language menu, switching translations, the window's tooltips.
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

#include <QEvent>

// ---- Language menu (filled in with the languages)

void MainWindow::createLanguageMenu() {}

void MainWindow::slotLanguageChanged(QAction*) {}

void MainWindow::loadLanguage(const QString&) {}

void MainWindow::switchTranslator(QTranslator&, const QString&) {}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
}

// ---- tooltips (filled in with the languages)

void MainWindow::setupToolTips() {}

void MainWindow::unsetToolTips() {}
