// The model page's "Slice" command and opening a layer package for the printing page.
#include "gui/mainwindow.h"

#include "app/fileaccess.h"

#include "app/constants.h"
#include "gui/dialogsliceprogress.h"
#include "gui/gradientrun.h"
#include "gui/stlviewer.h"
#include "gui/usererrortext.h"
#include "model/stlreader.h"
#include "printer/printareafit.h"
#include "printing/printmodel.h"
#include "printing/resinusage.h"
#include "projector/utils.h"
#include "scene/stlmodelinstance.h"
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

#include <algorithm>
#include <memory>

namespace {
// A layer 50 mm wide is drawn 200 scene units wide.
constexpr qreal SVG_PREVIEW_SCALE = 4.0; // the SVG layers are in mm
// A layer 1920 pixels wide is drawn 384 scene units wide.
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
    m_package.folder = ZYL_UNDEF_STR;
    m_package.baseName = ZYL_UNDEF_STR;
    m_package.frameCount = ZYL_UNDEF_INT;
    m_package.layerThickness = ZYL_UNDEF_FLT;
    m_package.layerStep = ZYL_UNDEF_INT;
    m_package.imageType = ZYL_UNDEF_INT;
    m_packageLoaded = false;
    m_package.volumeMl = -1.0;
    m_package.hasVolume = false;
}

// The open package's resin volume, and its cost with the resin chosen on the model page.
void MainWindow::showPackageResin()
{
    if (m_package.frameCount == ZYL_UNDEF_INT) { // no package: nothing to tell
        ui->lblPrintVolume->clear();
        ui->lblPrintResinCost->clear();
        return;
    }
    ui->lblPrintVolume->setText(ResinUsage::volumeText(m_package.volumeMl));
    ui->lblPrintResinCost->setText(
        ResinUsage::costText(ui->cboResins->currentText(), m_package.volumeMl));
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
    if (!confirmOversizeSlicing(ui->listView->currentRow()))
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
        qWarning("Slicing error: %s", qPrintable(error)); // with the program's own names
        text = tr("Slicing error: %1").arg(UserErrorText::plain(error));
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

// A model larger than every print area is sliced only when the user says so (No by default).
bool MainWindow::confirmOversizeSlicing(int row)
{
    if (row < 0 || row >= models.size() || !models.at(row)->reader)
        return true;
    const STLReader& reader = *models.at(row)->reader;
    const QString oversize =
        PrintAreaFit::oversizeWarning(QFileInfo(models.at(row)->filePath).fileName(),
                                      reader.getObjectLength(), reader.getObjectWidth());
    if (oversize.isEmpty())
        return true;
    return QMessageBox::question(this, MSGBOX_ALERT, oversize + "\n\n" + tr("Slice it anyway?"),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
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
    m_package = package;
    if (package.width != 0.0f && package.length != 0.0f)
        calcMinAreaFitObject(package.width, package.length);

    if (!package.complete) {
        reWriteFileZyl(path, error, valid);
        if (!valid) {
            if (!error.isEmpty())
                qWarning("%s", qPrintable(error)); // with the program's own names
            const QString text =
                error.isEmpty() ? QStringLiteral("File zyl invalido: non si puo' procedere con la "
                                                 "stampa. Ricaricalo.")
                                : UserErrorText::plain(error);
            QMessageBox box(QMessageBox::Warning, tr("Error while acquiring .zyl file!"), text,
                            QMessageBox::Ok, this);
            box.exec();
            ui->leLoadZyl->clear();
            statusBar()->showMessage(text, STATUSBAR_MS);
        }
    }

    ui->previewSlider->setMinimum(1);
    ui->previewSlider->setMaximum(m_package.frameCount);
    ui->previewSlider->setTickPosition(QSlider::TicksBelow);
    ui->previewSlider->setTickInterval(0);
    ui->previewSlider->setEnabled(true);
    ui->btnTestLayers->setEnabled(true);
    ui->graphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->graphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    ui->lblPrintObjectName->setText(m_package.baseName + QStringLiteral(".stl"));
    ui->lblPrintObjectHeight->setText(
        PackageReader::objectHeightText(m_package.frameCount, m_package.layerThickness));
    ui->lblPrintLayerThickness->setText(
        PackageReader::layerThicknessText(m_package.layerThickness));
    showPackageResin();
    ui->lblPrintCurrentFrame->setText(QStringLiteral("1"));
    ui->lblPrintTotalFrames->setText(QString::number(m_package.frameCount));

    QGraphicsScene* oldThumbnail = m_thumbnailScene;
    m_thumbnailScene = new QGraphicsScene(this);
    // A thumbnail that is not a readable regular file (a named pipe would block) is left out;
    // one that is is scaled to the view's inside, its aspect ratio kept, centred, no scroll bars.
    const QString thumbnail =
        toUnixFormat(m_package.folder + DIR_SEP + m_package.baseName + QStringLiteral(".png"));
    QString noThumbnail;
    QImage thumbnailImage;
    if (readImageFile(thumbnail, thumbnailImage, noThumbnail)) {
        const QSize inside =
            ui->graphicsPreview->maximumSize() - QSize(2, 2) * ui->graphicsPreview->frameWidth();
        const QPixmap fitted = QPixmap::fromImage(thumbnailImage)
                                   .scaled(inside, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_thumbnailScene->addPixmap(fitted);
        m_thumbnailScene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(fitted.size())));
    } else {
        m_thumbnailScene->setSceneRect(QRectF(0, 0, 0, 0));
    }
    ui->graphicsPreview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->graphicsPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->graphicsPreview->setScene(m_thumbnailScene);
    delete oldThumbnail;

    // "Apply Gradients" follows the package: ticked only where its gradient images exist (and
    // then they are what the preview and the print use).
    const bool gradients = existsPNGFiles();
    if (ui->chkBoxGradients->isChecked()) {
        if (gradients && m_package.imageType == SVG_FILE) {
            m_package.imageType = PNG_FILE;
        } else if (!gradients) {
            ui->chkBoxGradients->setChecked(false);
            statusBar()->showMessage(tr("Apply Gradients unticked: this package has no gradient "
                                        "images (Make Gradients makes them)."),
                                     STATUSBAR_MS);
        }
    }
    showPreviewOfFirstLayer();

    m_packageLoaded = true;
    m_printModel->setPngFilesExists(gradients);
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
    if (m_package.imageType == SVG_FILE) {
        model = m_svgPreviewModel;
        scene = m_svgPreviewScene;
        scale = SVG_PREVIEW_SCALE;
    } else if (m_package.imageType == PNG_FILE) {
        model = m_pngPreviewModel;
        scene = m_pngPreviewScene;
        scale = PNG_PREVIEW_SCALE;
    } else {
        return; // no usable images: no preview
    }
    model->loadConfiguration(m_package.frameCount, 1000, 1000, 1000, 1000, false,
                             ui->checkBoxAddBase->isChecked(), 0, m_package.layerThickness,
                             new PrintModel::FramesTimeMap, m_package.imageType);
    model->loadImageFile(m_package.folder + DIR_SEP + m_package.baseName);
    model->setFrame(1);
    if (QGraphicsItem* item = model->getCurrentFrameImage()) {
        fitLayerPreview(item, scale);
        scene->addItem(item);
        scene->setSceneRect(item->sceneBoundingRect());
    }
    ui->graphicsView->setScene(scene);
}

// The layer at `scale` (pixels per image unit), or smaller where a large layer would not fit the
// view (a 5 × benchy at 4 px/mm would be cut off).
void MainWindow::fitLayerPreview(QGraphicsItem* item, qreal scale)
{
    const QSizeF size = item->boundingRect().size();
    const QSize view = ui->graphicsView->viewport()->size().expandedTo(
        ui->graphicsView->minimumSize() - QSize(2, 2) * ui->graphicsView->frameWidth());
    if (size.width() > 0 && size.height() > 0 && view.width() > 0 && view.height() > 0)
        scale = std::min(
            {scale, qreal(view.width()) / size.width(), qreal(view.height()) / size.height()});
    item->setScale(scale);
}

void MainWindow::reWriteFileZyl(QString path, QString& error, bool& valid)
{
    if (!PackageReader::rewrite(*m_zylSettings, path, m_package, error))
        valid = false;
}

bool MainWindow::existsPNGFiles() const
{
    return GradientRun::seriesComplete(m_package.folder, m_package.baseName, m_package.frameCount);
}

// A package that is gone (its slicing run failed after it had been opened) is no longer offered.
void MainWindow::unloadPackage()
{
    ui->leLoadZyl->clear();
    m_packageLoaded = false;
    // With the model marked as not loaded, the next loadPrintImages reads the images again instead
    // of relying on those of the removed package.
    m_printModel->setLoaded(false);
    ui->btnTestLayers->setEnabled(false);
}

// A cancelled dialog changes nothing: the open package stays open, its path in the field.
void MainWindow::on_btnLoadZyl_clicked()
{
    if (boardLockedByPrint())
        return;
    const QString start = m_packageLoaded ? m_zylFolder : SLICER_WORKING_DIR;
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Loading .zyl file"), start, tr("Zyl files (*.zyl)"));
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
