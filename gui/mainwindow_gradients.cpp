// The gradient layer images of the printing page: "Make Gradients" (the PNG layer series made
// from the projector screen) and "Apply Gradients" (printing the PNG series or the SVG layers).
#include "gui/mainwindow.h"

#include "app/constants.h"
#include "gui/gradientrun.h"
#include "printer/commands.h"
#include "printer/printareas.h"
#include "printer/printer.h"
#include "printing/printmodel.h"
#include "projector/projector.h"
#include "settings/settingsglobals.h"
#include "slicer/layerpackage.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMessageBox>

#include <memory>

namespace {
// The non-blocking "Please wait" box of the long operations (a popup over the window). A modal
// box would block the window's close, which then went unanswered; `modal` false leaves the
// window closable (its close asks, as during a print).
std::unique_ptr<QMessageBox> showWaitBox(QWidget* parent, bool modal = true)
{
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Warning, MSGBOX_HEADER,
        QCoreApplication::translate("MainWindow", "Please wait ... long operation"),
        QMessageBox::NoButton, parent, Qt::Popup);
    if (!modal)
        box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}
} // namespace

void MainWindow::on_btnMakeGradients_clicked()
{
    // Not during a print (the run would put other layers on the projector and switch the
    // board's projector off mid-exposure), a slicing run, or a generation run already going on.
    if (isBusy())
        return;
    if (!Projector::isExtended()) {
        QMessageBox::warning(this, MSGBOX_HEADER,
                             tr("No projector detected!") + QLatin1Char(' ') +
                                 tr("Connect the projector as the second screen, at 1920 × 1080."),
                             QMessageBox::Ok);
        return;
    }
    if (!m_projector->hasRightResolution()) {
        QMessageBox::warning(this, MSGBOX_HEADER,
                             tr("Seems Projector resolution isn't 1920x1080. Please fix it."),
                             QMessageBox::Ok);
        return;
    }
    if (!m_printer || !m_printer->isReady()) {
        QMessageBox::warning(this, MSGBOX_HEADER, tr("Printer not connected!"), QMessageBox::Ok);
        return;
    }
    // The printer's projector stays dark while the layers are shown and grabbed.
    m_printer->sendData(CMD_PRJ_HIDE, false, QByteArray(), QString());
    createPNGFromWidget();
    if (m_printer)
        m_printer->sendData(CMD_PRJ_SHOW, false, QByteArray(), QString());
}

// Every layer of the open package is shown on the projector, grabbed, shaded and saved with its
// red twin (GradientRun); the shading and saving run on worker threads while the next layers
// are shown. Events are processed between the layers.
void MainWindow::createPNGFromWidget()
{
    if (!m_printModel->isLoaded()) {
        QMessageBox::warning(this, MSGBOX_HEADER, tr("Object don't loaded! Can't make gradients."),
                             QMessageBox::Ok);
        return;
    }
    // The page's controls wait while the run shows its layers; the window can still be closed.
    const std::unique_ptr<QMessageBox> wait = showWaitBox(this, false);
    ui->centralWidget->setEnabled(false);
    ui->menuBar->setEnabled(false);
    ui->progressBarPNG->setRange(0, m_package.frameCount);
    ui->progressBarPNG->setValue(0);
    ui->progressBarPNG->setTextVisible(true);
    ui->progressBarPNG->show();

    GradientRun::Job job;
    job.folder = m_package.folder;
    job.baseName = m_package.baseName;
    job.layers = m_package.frameCount;
    job.addBase = ui->checkBoxAddBase->isChecked();
    job.layerThickness = m_package.layerThickness;
    job.distance = SETTINGS_GRADIENTS_DISTANCE;
    job.power = SETTINGS_GRADIENTS_STEPS_POWER;
    job.thicken = SETTINGS_GRADIENTS_THICKEN_ENABLED;
    GradientRun run(m_projector);
    run.setWorkerThreads(GradientRun::defaultWorkerThreads());
    run.setProgress([this](int n) { ui->progressBarPNG->setValue(n); });
    run.setStopCheck([this]() { return m_quitting; });
    m_makingGradients = true;
    run.run(job); // ends with the projector black
    m_makingGradients = false;
    ui->centralWidget->setEnabled(true);
    ui->menuBar->setEnabled(true);

    ui->progressBarPNG->close();
    m_printModel->setPngFilesExists(
        GradientRun::seriesComplete(m_package.folder, m_package.baseName, m_package.frameCount));
    wait->close();
}

void MainWindow::on_chkBoxGradients_clicked(bool checked)
{
    if (!m_packageLoaded) {
        ui->chkBoxGradients->setChecked(!checked);
        return;
    }
    if (checked && !m_printModel->hasPngFiles()) {
        ui->chkBoxGradients->setChecked(false);
        QMessageBox::information(
            this, MSGBOX_HEADER,
            tr("Gradients not generated or corrupted. Please click \"Make Gradients\" button"),
            QMessageBox::Ok);
        return;
    }
    const std::unique_ptr<QMessageBox> wait = showWaitBox(this);
    QCoreApplication::processEvents();
    m_package.imageType = checked ? PNG_FILE : SVG_FILE;
    QCoreApplication::processEvents();

    QGraphicsScene*& scene = checked ? m_pngPreviewScene : m_svgPreviewScene;
    if (!scene)
        scene = new QGraphicsScene(this);
    if (!scene->items().isEmpty()) {
        ui->graphicsView->setScene(scene);
        ui->graphicsView->ensureVisible(scene->items().first(), 50, 50);
    } else {
        PrintModel* model = checked ? m_pngPreviewModel : m_svgPreviewModel;
        model->loadConfiguration(m_package.frameCount, 1000, 1000, 1000, 1000, false,
                                 ui->checkBoxAddBase->isChecked(), 0, m_package.layerThickness,
                                 new PrintModel::FramesTimeMap, m_package.imageType);
        model->loadImageFile(m_package.folder + QLatin1Char('/') + m_package.baseName);
        QGraphicsItem* item = model->getCurrentFrameImage();
        // PNG images are at projector resolution: shown at the size the SVG preview has.
        const float areaScale = m_currentPrintArea ? m_currentPrintArea->scale : 0.0f;
        fitLayerPreview(item, checked && areaScale > 0.0f ? 4.0 / areaScale : 4.0);
        QCoreApplication::processEvents();
        model->setFrame(1);
        scene->addItem(item);
        scene->setSceneRect(item->sceneBoundingRect());
        ui->graphicsView->setScene(scene);
        ui->graphicsView->ensureVisible(item, 50, 50);
    }
    // The print model is configured again from the package before printing.
    m_printModel->setLoaded(false);
    wait->close();
}
