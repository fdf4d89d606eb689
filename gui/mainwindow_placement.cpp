// The model page's (hidden) position, rotation and scale editors: each reads its fields, takes
// the new value from model/modelinfo's rules and moves the selected model and its view. GUI
// thread only.
#include "gui/mainwindow.h"

#include "gui/stlviewer.h"
#include "model/modelinfo.h"
#include "scene/stlmodelinstance.h"
#include "ui_mainwindow.h"

#include <QListWidgetItem>
#include <QSignalBlocker>

void MainWindow::on_lePosX_returnPressed()
{
    changeModelPosition(0);
}

void MainWindow::on_lePosY_returnPressed()
{
    changeModelPosition(1);
}

void MainWindow::on_lePosZ_returnPressed()
{
    changeModelPosition(2);
}

void MainWindow::on_leRotX_returnPressed()
{
    changeModelRotation(0);
}

void MainWindow::on_leRotY_returnPressed()
{
    changeModelRotation(1);
}

void MainWindow::on_leRotZ_returnPressed()
{
    bool ok = false;
    int typed = ui->leRotZ->text().toInt(&ok, 10);
    if (!ok)
        typed = 0;
    const int angle = wrapSpinAngle(typed);
    if (angle != typed)
        ui->leRotZ->setText(QString::number(angle));
    {
        const QSignalBlocker blocker(ui->sliderRotZ);
        ui->sliderRotZ->setValue(angle);
    }
    changeModelRotation(2);
}

void MainWindow::on_sliderRotZ_valueChanged(int value)
{
    ui->leRotZ->setText(QString::number(value));
    changeModelRotation(2);
}

void MainWindow::on_leScaleModel_returnPressed()
{
    changeModelScale();
}

void MainWindow::on_btnResetRotation_clicked()
{
    if (models.isEmpty())
        return;
    ui->leRotX->setText(QStringLiteral("0"));
    ui->leRotY->setText(QStringLiteral("0"));
    ui->leRotZ->setText(QStringLiteral("0"));
    ui->sliderRotZ->setValue(0);
    models.first()->setRotation(QVector3D(0, 0, 0));
    ui->viewer->rotateModel(0, QVector3D(0, 0, 0));
}

void MainWindow::on_btnApplyChanges_clicked()
{
    changeModelPosition(3);
    changeModelRotation(3);
    changeModelScale();
}

// The index of the one selected model, or -1 when not exactly one is selected.
int MainWindow::singleSelectedModel() const
{
    const QList<QListWidgetItem*> selected = ui->listView->selectedItems();
    return selected.size() == 1 ? findIndexOf(selected.first()) : -1;
}

void MainWindow::changeModelPosition(int axe)
{
    const int i = singleSelectedModel();
    if (i < 0)
        return;
    const QVector3D typed(ui->lePosX->text().toFloat(), ui->lePosY->text().toFloat(),
                          ui->lePosZ->text().toFloat()); // not a number: 0
    STLModelInstance* model = models.at(i);
    const QVector3D position = positionForAxe(axe, model->position, typed);
    model->setPosition(position);
    ui->viewer->moveModel(i, position);
}

void MainWindow::changeModelRotation(int axe)
{
    const int i = singleSelectedModel();
    if (i < 0)
        return;
    const QVector3D typed(ui->leRotX->text().toFloat(), ui->leRotY->text().toFloat(),
                          ui->leRotZ->text().toFloat()); // not a number: 0
    STLModelInstance* model = models.at(i);
    const QVector3D rotation = rotationForAxe(axe, model->rotation, typed);
    model->setRotation(rotation); // brought into 0..360 there
    ui->viewer->rotateModel(i, rotation);
}

void MainWindow::changeModelScale()
{
    const int i = singleSelectedModel();
    if (i < 0)
        return;
    const float s = ui->leScaleModel->text().toFloat(); // not a number: 0
    models.at(i)->scaleModel(QVector3D(s, s, s));
    ui->viewer->scaleModel(i, QVector3D(s, s, s));
}
