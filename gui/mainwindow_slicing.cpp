// The model page's "Slice" command and opening a layer package for the printing page.
#include "gui/mainwindow.h"

#include "app/fileaccess.h"

#include "app/constants.h"
#include "gui/dialogsliceprogress.h"
#include "gui/gradientrun.h"
#include "gui/stlviewer.h"
#include "printing/printmodel.h"
#include "projector/utils.h"
#include "settings/settingsfile.h"
#include "settings/settingsglobals.h"
#include "slicer/freespace.h"
#include "slicer/layerpackage.h"
#include "slicer/packagereader.h"
#include "slicer/slicer.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QSettings>
#include <QSound>
#include <QStatusBar>

#include <memory>

namespace {
constexpr qreal SVG_PREVIEW_SCALE = 4.0; // the SVG layers are in mm
constexpr qreal PNG_PREVIEW_SCALE = 0.2; // the PNG layers are at projector resolution

void playSound(const QString& file)
{
    if (SETTINGS_SOUNDS_ON)
        QSound::play(file);
}
} // namespace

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

// ---- slice command

void MainWindow::on_btnSlice_clicked()
{
    if (boardLockedByPrint())
        return;
    const qint64 bytes = FreeSpace::bytesAvailable(SLICER_WORKING_DIR);
    if (m_slicer && m_slicer->isSlicing())
        return;
    QListWidgetItem* current = ui->listView->currentItem();
    if (!current)
        return;
    if (!FreeSpace::isEnough(bytes)) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning Space left"),
                        tr("Warning! Space available: %1 MB. It could be not enough, required at "
                           "least 1024 MB")
                            .arg(FreeSpace::megabytes(bytes)),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    const QString path = current->text();
    if (path.isEmpty())
        return;
    bool ok = false;
    const float zIncrement = ui->cboZIncrement->currentText().toFloat(&ok);
    if (!ok)
        return;
    const float lineThickness = ui->cboLineThickness->currentText().toFloat(&ok);
    if (!ok)
        return;
    const bool hollow = ui->chkHollow->isChecked();

    // The previous slicer stays a child of the window.
    m_slicer = new Slicer(this, path, zIncrement, lineThickness, hollow, SVG_FILE);
    connect(m_slicer, &Slicer::sgnAskForScreenShot, ui->viewer, &STLViewer::takeScreenShot);
    connect(ui->viewer, &STLViewer::sgnSendScreenShot, m_slicer, &Slicer::writeThumbnail);
    connect(m_slicer, &Slicer::sgnNotifyZylCreation, this, &MainWindow::setZylFilePath);

    DialogSliceProgress progress;
    m_slicer->setProgressSink(&progress);
    QString error;
    const bool done = m_slicer->engage(error);
    m_slicer->setProgressSink(nullptr);
    // Only the thumbnail of this run's start goes to this slicer.
    disconnect(ui->viewer, &STLViewer::sgnSendScreenShot, m_slicer, &Slicer::writeThumbnail);

    QString text;
    QMessageBox::Icon icon;
    if (!done) {
        // The slicer removes the folder of a failed run; a package opened from it is gone too.
        if (m_packageLoaded && !QFileInfo::exists(ui->leLoadZyl->text()))
            unloadPackage();
        text = tr("Slicing error: %1").arg(error);
        icon = QMessageBox::Critical;
        playSound(QStringLiteral(":/sounds/error.wav"));
    } else {
        text = tr("Slicing of %1 completed! %2 resulting slices.")
                   .arg(QFileInfo(path).baseName())
                   .arg(m_slicer->getSliceCounter());
        icon = QMessageBox::Information;
        playSound(QStringLiteral(":/sounds/success.wav"));
    }
    QMessageBox box(icon, MSGBOX_HEADER, text, QMessageBox::Ok, this);
    box.exec();
}

// ---- layer package

void MainWindow::setZylFilePath(QString path)
{
    // A named pipe would block the reading for ever, a damaged value would end the program.
    QString unreadable;
    if (!SettingsFile::isReadable(path, unreadable)) {
        QMessageBox::warning(
            this, MSGBOX_HEADER,
            tr("The layer package %1 cannot be opened: it %2.").arg(path, unreadable),
            QMessageBox::Ok);
        return;
    }
    // Every value is range-checked before the page or a print model uses it.
    auto* settings = new QSettings(path, QSettings::IniFormat, this);
    const PackageContents package = PackageReader::read(*settings, path);
    if (!PackageReader::check(package, unreadable)) {
        delete settings;
        QMessageBox::warning(
            this, MSGBOX_HEADER,
            tr("The layer package %1 cannot be opened: it %2.").arg(path, unreadable),
            QMessageBox::Ok);
        return;
    }
    ui->leLoadZyl->setText(path);
    statusBar()->showMessage(path, STATUSBAR_MS);
    QString error;
    bool valid = true;

    delete m_zylSettings;
    m_zylSettings = settings;
    m_zylName = QFileInfo(path).fileName();
    m_zylFolder = QFileInfo(path).absolutePath();
    m_imageFolder = package.folder;
    m_imageBaseName = package.baseName;
    m_frameCount = package.frameCount;
    m_layerThickness = package.layerThickness;
    m_layerStep = package.layerStep;
    m_imageType = package.imageType;
    m_packageWidth = package.width;
    m_packageLength = package.length;
    m_packageHasWidth = package.hasWidth;
    m_packageHasLength = package.hasLength;
    if (package.width != 0.0f && package.length != 0.0f)
        calcMinAreaFitObject(package.width, package.length);

    if (!package.complete) {
        reWriteFileZyl(path, error, valid);
        if (!valid) {
            const QString text =
                error.isEmpty() ? QStringLiteral("File zyl invalido: non si puo' procedere con la "
                                                 "stampa. Ricaricalo.")
                                : error;
            QMessageBox box(QMessageBox::Warning, tr("Error while acquiring .zyl file!"), text,
                            QMessageBox::Ok, this);
            box.exec();
            ui->leLoadZyl->clear();
            statusBar()->showMessage(text, STATUSBAR_MS);
        }
    }

    ui->previewSlider->setMinimum(1);
    ui->previewSlider->setMaximum(m_frameCount);
    ui->previewSlider->setTickPosition(QSlider::TicksBelow);
    ui->previewSlider->setTickInterval(0);
    ui->previewSlider->setEnabled(true);
    ui->btnTestLayers->setEnabled(true);
    ui->graphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->graphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    ui->lblPrintObjectName->setText(m_imageBaseName + QStringLiteral(".stl"));
    ui->lblPrintObjectHeight->setText(
        PackageReader::objectHeightText(m_frameCount, m_layerThickness));
    ui->lblPrintLayerThickness->setText(PackageReader::layerThicknessText(m_layerThickness));
    ui->lblPrintCurrentFrame->setText(QStringLiteral("1"));
    ui->lblPrintTotalFrames->setText(QString::number(m_frameCount));

    QGraphicsScene* oldThumbnail = m_thumbnailScene;
    m_thumbnailScene = new QGraphicsScene(this);
    m_thumbnailScene->setSceneRect(QRectF(0, 0, 0, 0));
    // A thumbnail that is not a readable regular file (a named pipe would block) is left out.
    const QString thumbnail =
        toUnixFormat(m_imageFolder + DIR_SEP + m_imageBaseName + QStringLiteral(".png"));
    QString noThumbnail;
    QImage thumbnailImage;
    if (readImageFile(thumbnail, thumbnailImage, noThumbnail))
        m_thumbnailScene->addPixmap(QPixmap::fromImage(thumbnailImage));
    ui->graphicsPreview->setScene(m_thumbnailScene);
    delete oldThumbnail;

    showPreviewOfFirstLayer();

    m_packageLoaded = true;
    m_printModel->setPngFilesExists(existsPNGFiles());
    emit updatePrintModel(true);
}

// New layer-preview scenes, and the first layer of the matching preview model in graphicsView.
// The models' items are taken out of the old scenes first: the models own them.
void MainWindow::showPreviewOfFirstLayer()
{
    for (QGraphicsScene* old : {m_svgPreviewScene, m_pngPreviewScene}) {
        if (old) {
            if (ui->graphicsView->scene() == old)
                ui->graphicsView->setScene(nullptr);
            Utils::clearScene(old);
            delete old;
        }
    }
    m_svgPreviewScene = new QGraphicsScene(this);
    m_pngPreviewScene = new QGraphicsScene(this);

    PrintModel* model = nullptr;
    QGraphicsScene* scene = nullptr;
    qreal scale = 1.0;
    if (m_imageType == SVG_FILE) {
        model = m_svgPreviewModel;
        scene = m_svgPreviewScene;
        scale = SVG_PREVIEW_SCALE;
    } else if (m_imageType == PNG_FILE) {
        model = m_pngPreviewModel;
        scene = m_pngPreviewScene;
        scale = PNG_PREVIEW_SCALE;
    } else {
        return; // no usable images: no preview
    }
    model->loadConfiguration(m_frameCount, 1000, 1000, 1000, 1000, false,
                             ui->checkBoxAddBase->isChecked(), 0, m_layerThickness,
                             new PrintModel::FramesTimeMap, m_imageType);
    model->loadImageFile(m_imageFolder + DIR_SEP + m_imageBaseName);
    model->setFrame(1);
    if (QGraphicsItem* item = model->getCurrentFrameImage()) {
        item->setScale(scale);
        scene->addItem(item);
    }
    ui->graphicsView->setScene(scene);
}

void MainWindow::reWriteFileZyl(QString path, QString& error, bool& valid)
{
    PackageContents package;
    package.folder = m_imageFolder;
    package.baseName = m_imageBaseName;
    package.frameCount = m_frameCount;
    package.layerThickness = m_layerThickness;
    package.imageType = m_imageType;
    package.width = m_packageWidth;
    package.length = m_packageLength;
    package.hasWidth = m_packageHasWidth;
    package.hasLength = m_packageHasLength;
    if (!PackageReader::rewrite(*m_zylSettings, path, package, error))
        valid = false;
}

bool MainWindow::existsPNGFiles() const
{
    return GradientRun::seriesComplete(m_imageFolder, m_imageBaseName, m_frameCount);
}

// A package that is gone (its slicing run failed after it had been opened) is no longer offered.
void MainWindow::unloadPackage()
{
    ui->leLoadZyl->clear();
    m_packageLoaded = false;
    m_printModel->setLoaded(false);
    ui->btnTestLayers->setEnabled(false);
}

void MainWindow::on_btnLoadZyl_clicked()
{
    if (boardLockedByPrint())
        return;
    ui->leLoadZyl->clear();
    const QString file = QFileDialog::getOpenFileName(this, tr("Loading .zyl file"),
                                                      SLICER_WORKING_DIR, tr("Zyl files (*.zyl)"));
    if (file.isEmpty())
        return;
    auto wait = std::make_unique<QMessageBox>(QMessageBox::Warning, MSGBOX_HEADER,
                                              tr("Please wait ... long operation"), QMessageBox::Ok,
                                              this, Qt::Popup);
    wait->show();
    QCoreApplication::processEvents();
    setZylFilePath(file);
    wait->close();
}
