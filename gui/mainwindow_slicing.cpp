// Slicing, the gradient layer images and opening a layer package for the printing page.
#include "gui/mainwindow.h"

#include "slicer/layerpackage.h"
#include "ui_mainwindow.h"

// The package fields carry the "unset" markers until a package is opened.
void MainWindow::resetLayerPackageState()
{
    m_zylName = ZYL_UNDEF_STR;
    m_zylFolder = ZYL_UNDEF_STR;
    m_imageFolder = ZYL_UNDEF_STR;
    m_imageBaseName = ZYL_UNDEF_STR;
    m_frameCount = ZYL_UNDEF_INT;
    m_layerThickness = ZYL_UNDEF_FLT;
    m_layerStep = ZYL_UNDEF_INT;
    m_imageType = ZYL_UNDEF_INT;
    m_packageLoaded = false;
}

// ---- slice command (filled in with the slice command)

void MainWindow::on_btnSlice_clicked() {}

// ---- layer package (filled in with opening a package)

void MainWindow::setZylFilePath(QString) {}

void MainWindow::on_btnLoadZyl_clicked() {}
