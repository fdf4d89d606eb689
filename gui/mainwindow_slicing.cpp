// Slicing, the gradient layer images and opening a layer package for the printing page.
#include "gui/mainwindow.h"

#include "gui/gradientrun.h"
#include "printing/printmodel.h"
#include "slicer/layerpackage.h"
#include "ui_mainwindow.h"

#include <QFileInfo>
#include <QSettings>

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

// Interim: reads the package's five values into the package state and configures the print
// model from it; the page's read-outs, previews and the repair come with opening a package.
void MainWindow::setZylFilePath(QString path)
{
    ui->leLoadZyl->setText(path);
    QSettings package(path, QSettings::IniFormat);
    package.beginGroup(ZYL_SECTION);
    m_imageFolder = package.value(QStringLiteral("path"), ZYL_UNDEF_STR).toString();
    if (m_imageFolder == ZYL_UNDEF_STR)
        m_imageFolder = QFileInfo(path).absolutePath();
    m_imageBaseName = package.value(QStringLiteral("basename"), ZYL_UNDEF_STR).toString();
    if (m_imageBaseName == ZYL_UNDEF_STR)
        m_imageBaseName = QFileInfo(path).completeBaseName();
    m_frameCount = package.value(QStringLiteral("lastframe"), ZYL_UNDEF_INT).toInt();
    if (m_frameCount == ZYL_UNDEF_INT)
        m_frameCount = DEF_LASTFRAME;
    m_layerThickness = package.value(QStringLiteral("zcut"), ZYL_UNDEF_FLT).toFloat();
    if (m_layerThickness == ZYL_UNDEF_FLT)
        m_layerThickness = DEF_ZCUT;
    m_layerStep = static_cast<int>(m_layerThickness * 10.0f);
    m_imageType = package.value(QStringLiteral("type"), ZYL_UNDEF_INT).toInt();
    if (m_imageType == ZYL_UNDEF_INT)
        m_imageType = DEF_FTYPE;
    package.endGroup();
    ui->previewSlider->setRange(1, m_frameCount);
    ui->previewSlider->setEnabled(true);
    ui->btnTestLayers->setEnabled(true);
    ui->lblPrintTotalFrames->setText(QString::number(m_frameCount));
    m_packageLoaded = true;
    m_printModel->setPngFilesExists(
        GradientRun::seriesComplete(m_imageFolder, m_imageBaseName, m_frameCount));
    emit updatePrintModel(true);
}

void MainWindow::on_btnLoadZyl_clicked() {}
