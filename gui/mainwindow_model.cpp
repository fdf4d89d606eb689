// The model page: loading and removing models, the list selection, the read-outs and the resin
// chooser (the hidden placement editors are in mainwindow_placement.cpp). The figures, the cost
// rule and the print-area choice are plain functions of model/; these slots read the widgets, call
// them and write the results back. GUI thread only.
#include "gui/mainwindow.h"
#include "model/modelchecks.h"

#include "app/constants.h"
#include "gui/stlviewer.h"
#include "gui/usererrortext.h"
#include "model/modelinfo.h"
#include "model/numberformat.h"
#include "model/stlreader.h"
#include "printer/printareafit.h"
#include "printer/printareas.h"
#include "printing/printthread.h"
#include "scene/stlmodelinstance.h"
#include "settings/resin.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

// ---- resin catalogue

// Something other than a plain file at resins.ini (a named pipe, a device) counts as no
// catalogue, like a missing file: reading it would block the start for ever.
void MainWindow::loadResinsFromFile()
{
    // The window is the parent and deletes the settings object, which stays open as a member after
    // reading. A second call would leave the earlier object alive until the window goes.
    m_resinSettings = new QSettings(readableCataloguePath(RESINS_PATH), QSettings::IniFormat, this);
    m_resins = readResins(*m_resinSettings);
}

void MainWindow::fillResinsComboBox()
{
    // Entries are appended in catalogue order, so entry i of the box is m_resins[i], which the
    // index handler relies on. The catalogue must be read first, and a second call would double
    // the entries and break that match. The first entry added to an empty box becomes current at
    // once, so the handlers can already run during this loop.
    for (const Resin& resin : qAsConst(m_resins))
        ui->cboResins->addItem(resin.caption());
}

void MainWindow::on_cboResins_currentIndexChanged(int index)
{
    // Qt reports -1 when the box has no current entry.
    if (index < 0 || index >= m_resins.size())
        return;
    // Stored before the print area is looked at, so the choice is kept even when there is no area
    // to take an exposure time for.
    m_currentResin = m_resins.at(index);
    if (m_currentPrintArea && m_currentPrintArea->id >= 0) {
        // The exposure time depends on both the resin and the print area. It goes into the spin
        // box before the signal, so that a receiver reading the box finds the new value.
        ui->spinFramesDelay->setValue(m_currentResin.time(m_currentPrintArea->id));
        emit updatePrintModel(false);
    }
}

void MainWindow::on_cboResins_currentTextChanged(const QString&)
{
    showPackageResin();
    if (models.isEmpty())
        return;
    if (ui->listView->selectedItems().isEmpty()) {
        updateBedLabels();
        return;
    }
    const int row = ui->listView->currentRow();
    if (row >= 0 && row < models.size())
        updateModelInfos(models.at(row));
}

// ---- models on the bed

void MainWindow::on_btnLoadStl_clicked()
{
    if (!QDir().mkpath(STL_PATH_LOCATION)) {
        // Without the folder the dialog has nowhere to start; say why nothing happens.
        QMessageBox::warning(
            this, MSGBOX_HEADER,
            UserErrorText::plain(QStringLiteral("ERROR while creating the STL-Files subfolder.\n"
                                                "Check permissions of ") +
                                 STL_PATH_LOCATION));
        return;
    }
    // The viewer sets up for a large model while the file is chosen.
    ui->viewer->setModelExpected(true);
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Loading .stl file"), STL_PATH_LOCATION, tr("Object models (*.stl)"));
    if (!path.isEmpty())
        openModelFile(path);
    ui->viewer->setModelExpected(false);
}

// File > Open Model... (Ctrl+O): the + button's dialog, from any page.
void MainWindow::openModelFromMenu()
{
    ui->stackedWidget->setCurrentIndex(0);
    if (!ui->btnLoadStl->isEnabled()) {
        statusBar()->showMessage(
            tr("The model page holds one model at a time: remove it with the - button first."),
            STATUSBAR_MS);
        return;
    }
    on_btnLoadStl_clicked();
}

bool MainWindow::openModelFile(const QString& path)
{
    if (!ui->btnLoadStl->isEnabled())
        return false; // the page holds one model at a time

    // The viewer sets up for a large model while the file is read.
    ui->viewer->setModelExpected(true);
    auto* reader = new STLReader(path); // read in place, the file is not copied
    if (!reader->isValid()) {
        ui->viewer->setModelExpected(false);
        // The reason follows on a line of its own, as the command line gives it; a file that
        // is not there (or no file) is not called corrupted.
        const QString why = path + QStringLiteral(": ") + reader->errorString();
        delete reader;
        const bool isFile = QFileInfo(path).isFile();
        QMessageBox::critical(
            this, MSGBOX_HEADER,
            isFile
                ? tr("The .stl file you provided is corrupted and therefore cannot be printed!") +
                      QLatin1Char('\n') + why
                : why,
            QMessageBox::Ok);
        return false;
    }
    calcMinAreaFitObject(*reader);

    if (!ui->listView->isEnabled()) {
        ui->listView->setEnabled(true);
        ui->grpBoxInfo->show();
    }
    ui->listView->clearSelection();
    if (models.isEmpty())
        ui->btnRemoveStl->setEnabled(true);
    ui->btnLoadStl->setEnabled(false);

    STLModelInstance* instance = createModelInstance(reader);
    models.append(instance);
    ui->viewer->addModel(instance);
    ui->viewer->setModelExpected(false);
    updateModelInfos(instance);

    auto* item = new QListWidgetItem(instance->filePath, ui->listView);
    ui->listView->setCurrentItem(item); // selects it: sltItemSelectionChanged
    ui->listView->setFocus();
    statusBar()->showMessage(tr("File %1 loaded!").arg(instance->name), STATUSBAR_MS);
    // The model stays (its figures are right), but it would slice to inverted layers.
    if (ModelChecks::isInsideOut(reader->getFacets()))
        QMessageBox::warning(this, MSGBOX_HEADER, ModelChecks::insideOutWarning(), QMessageBox::Ok);
    const QString oversize = PrintAreaFit::oversizeWarning(
        QFileInfo(path).fileName(), reader->getObjectLength(), reader->getObjectWidth());
    if (!oversize.isEmpty())
        QMessageBox::warning(this, MSGBOX_HEADER, oversize, QMessageBox::Ok);
    return true;
}

QString MainWindow::takeModelFromAnotherStart(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (printRunning() || m_printThread->isPrinting())
        return tr("Strativa is printing: %1 can be opened once the print has ended.").arg(name);
    if (isBusy())
        return tr("Strativa is slicing or making gradients: open %1 again once it has finished.")
            .arg(name);
    if (!path.isEmpty() && !ui->btnLoadStl->isEnabled())
        return tr("Strativa already holds a model: remove it on the model page, then open %1 "
                  "again.")
            .arg(name);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    if (!path.isEmpty()) {
        ui->stackedWidget->setCurrentIndex(0);
        // After the answer has gone back: opening may show a box of its own.
        QTimer::singleShot(0, this, [this, path]() { openModelFile(path); });
    }
    return QString();
}

// The instance uploads its vertex buffer in its constructor, which needs the viewer's context;
// before the viewer has one the first frame uploads it instead.
STLModelInstance* MainWindow::createModelInstance(STLReader* reader)
{
    const bool haveContext = ui->viewer->context() && ui->viewer->context()->isValid();
    if (haveContext)
        ui->viewer->makeCurrent();
    auto* instance = new STLModelInstance(reader);
    if (haveContext)
        ui->viewer->doneCurrent();
    return instance;
}

// The vertex buffer can only be released with the viewer's context current, so the deletion is
// bracketed like the creation in createModelInstance.
void MainWindow::destroyModelInstance(STLModelInstance* instance)
{
    const bool haveContext = ui->viewer->context() && ui->viewer->context()->isValid();
    if (haveContext)
        ui->viewer->makeCurrent();
    delete instance; // with its reader and its vertex buffer
    if (haveContext)
        ui->viewer->doneCurrent();
}

void MainWindow::on_btnRemoveStl_clicked()
{
    if (models.isEmpty() || ui->listView->selectedItems().isEmpty())
        return;
    const int row = ui->listView->currentIndex().row();
    if (row < 0 || row >= models.size())
        return;
    // takeItem hands the entry over to the caller, hence the delete. The list, models and the
    // viewer each drop the same row, which keeps their indices in step.
    delete ui->listView->takeItem(row);
    STLModelInstance* instance = models.takeAt(row);
    ui->viewer->removeModel(row);
    // Destroyed last, after the viewer has let go of it, so that no frame is drawn from a deleted
    // instance.
    destroyModelInstance(instance);

    // The entry above becomes current: removing row 2 selects row 1. After removing row 0 the new
    // row 0 is taken, if there is one.
    if (row > 0)
        ui->listView->setCurrentRow(row - 1);
    else if (ui->listView->count() > 0)
        ui->listView->setCurrentRow(0);

    if (models.isEmpty()) {
        for (QLabel* label :
             {ui->lblObjectLength, ui->lblObjectWidth, ui->lblObjectHeight, ui->lblResinCost,
              ui->lblObjectMass, ui->lblObjectVolume, ui->lblObjectArea, ui->lblObjectTriangles})
            label->clear();
        ui->grpBoxInfo->hide();
        ui->listView->setEnabled(false);
        ui->btnRemoveStl->setEnabled(false);
        ui->btnLoadStl->setEnabled(true);
    }
    ui->listView->setFocus();
}

// Brings the selected flags and the viewer in line with the list. One selected entry switches its
// model, none switches all models off and shows the sums of the bed, and several at once change
// nothing.
void MainWindow::sltItemSelectionChanged()
{
    const QList<QListWidgetItem*> selected = ui->listView->selectedItems();
    if (selected.size() == 1) {
        const int chosen = findIndexOf(selected.first());
        if (chosen < 0)
            return;
        for (int i = 0; i < models.size(); ++i) {
            // The chosen model's own flag is left as it was, because the test after the loop uses
            // it to decide between switching on and off. With A on and B chosen, A goes off here
            // and B, still off, is switched on below.
            if (i == chosen)
                continue;
            models.at(i)->selected = false;
            ui->viewer->deSelectModel(i);
        }
        STLModelInstance* model = models.at(chosen);
        if (!model->selected) {
            model->selected = true;
            ui->viewer->selectModel(chosen);
            updateModelInfos(model);
        } else {
            model->selected = false;
            ui->viewer->deSelectModel(chosen);
        }
    } else if (selected.isEmpty()) {
        // Clearing an already empty selection changes nothing, so it does not call this slot
        // again.
        ui->listView->clearSelection();
        for (int i = 0; i < models.size(); ++i) {
            models.at(i)->selected = false;
            ui->viewer->deSelectModel(i);
        }
        updateBedLabels();
    }
}

// Matches by path, and the first match wins. -1 stands for a null entry or a path no model has;
// callers test for it before using the index.
int MainWindow::findIndexOf(QListWidgetItem* item) const
{
    if (!item)
        return -1;
    const QString path = item->text();
    for (int i = 0; i < models.size(); ++i) {
        if (models.at(i)->filePath == path)
            return i;
    }
    return -1;
}

// ---- read-outs

void MainWindow::showReadouts(const ModelReadouts& r, const QString& cost)
{
    ui->lblObjectWidth->setText(r.width);
    ui->lblObjectHeight->setText(r.height);
    ui->lblObjectLength->setText(r.length);
    ui->lblResinCost->setText(cost);
    ui->lblObjectMass->setText(r.mass);
    ui->lblObjectVolume->setText(r.volume);
    ui->lblObjectArea->setText(r.area);
    ui->lblObjectTriangles->setText(r.triangles);
}

void MainWindow::updateModelInfos(STLModelInstance* model)
{
    // Has to come before the fields are filled, because it clears the position and rotation
    // editors as well as enabling them.
    turnSpecificModelFeatures(true);
    ui->lePosX->setText(numberFormat(model->position.x(), 2));
    ui->lePosY->setText(numberFormat(model->position.y(), 2));
    ui->lePosZ->setText(numberFormat(model->position.z(), 2));
    ui->leRotX->setText(numberFormat(model->rotation.x(), 0));
    ui->leRotY->setText(numberFormat(model->rotation.y(), 0));
    ui->leRotZ->setText(numberFormat(model->rotation.z(), 0));
    // One axis is enough, as changeModelScale gives all three the same factor.
    ui->leScaleModel->setText(numberFormat(model->scale.x(), 0));
    ui->lblBedConfigurationName->setText(model->reader->getModelName());
    const ModelFigures figures = modelFigures(*model->reader);
    showReadouts(readoutTexts(figures), modelCostText(ui->cboResins->currentText(), figures.costs));
}

void MainWindow::updateBedLabels()
{
    ui->lblBedConfigurationName->setText(tr("Bed configuration"));
    // Collected through the list entries, so an entry without a matching model adds nothing to the
    // sums. The readers stay owned by their instances.
    QList<const STLReader*> readers;
    for (int row = 0; row < ui->listView->count(); ++row) {
        const int i = findIndexOf(ui->listView->item(row));
        if (i >= 0)
            readers.append(models.at(i)->reader);
    }
    const ModelFigures sums = bedFigures(readers);
    showReadouts(readoutTexts(sums), bedCostText(ui->cboResins->currentText(), sums.costs));
    turnSpecificModelFeatures(false);
}

void MainWindow::turnSpecificModelFeatures(bool on)
{
    for (QLineEdit* editor :
         {ui->lePosX, ui->lePosY, ui->lePosZ, ui->leRotX, ui->leRotY, ui->leRotZ}) {
        // Clearing a field does not emit returnPressed, so emptying the editors moves or rotates
        // no model.
        editor->clear();
        editor->setEnabled(on);
    }
    ui->sliderRotZ->setEnabled(on);
}

// ---- print-area fit

void MainWindow::calcMinAreaFitObject(STLReader& model)
{
    // Only the footprint counts for choosing the area; the height is not passed on.
    calcMinAreaFitObject(model.getObjectWidth(), model.getObjectLength());
}

void MainWindow::calcMinAreaFitObject(float width, float length)
{
    // The leading :: reaches the free function; without it the name would resolve to this member.
    // A negative result leaves the current print area as it is.
    const int index = ::calcMinAreaFitObject(width, length);
    if (index >= 0)
        ui->comboPrintArea->setCurrentIndex(index); // its handler switches the print area
}
