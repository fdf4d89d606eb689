// The printing page's set-up side: the frame exposure table, the exposure settings and their
// saves, the Advanced Settings panel, and the layer test that flashes every layer red.
#include "gui/mainwindow.h"

#include "app/constants.h"
#include "gui/settingswindow.h"
#include "printing/exposuretable.h"
#include "printing/printmodel.h"
#include "projector/projector.h"
#include "settings/settingsglobals.h"
#include "slicer/layerpackage.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {
constexpr int TIME_COLUMN = 2;
} // namespace

// ---- the table

QMap<int, int>* MainWindow::readFramesTimeTable() const
{
    const QTableWidget* table = ui->framesTimeTable;
    QVector<ExposureTable::Row> rows;
    rows.reserve(table->rowCount());
    for (int r = 0; r < table->rowCount(); ++r) {
        ExposureTable::Row row;
        for (int c = 0; c < 3; ++c) {
            if (const QTableWidgetItem* item = table->item(r, c))
                row[c] = item->text();
        }
        rows.append(row);
    }
    return ExposureTable::read(rows);
}

void MainWindow::on_btnAddRowTableFrameTime_clicked()
{
    ui->framesTimeTable->insertRow(ui->framesTimeTable->rowCount());
}

void MainWindow::on_btnResetTableFrameTime_clicked()
{
    ui->framesTimeTable->setRowCount(0);
    for (int r = 0; r < 3; ++r)
        ui->framesTimeTable->insertRow(r);
}

void MainWindow::on_btn3xCuringTime_clicked()
{
    QTableWidget* table = ui->framesTimeTable;
    const auto textAt = [table](int column) {
        const QTableWidgetItem* item = table->item(0, column);
        return item ? item->text() : QString();
    };
    if (table->rowCount() == 0 || textAt(0) != QLatin1String("1") ||
        textAt(1) != QLatin1String("3"))
        table->insertRow(0);
    const auto write = [table](int column, const QString& text) {
        if (QTableWidgetItem* item = table->item(0, column))
            item->setText(text);
        else
            table->setItem(0, column, new QTableWidgetItem(text));
    };
    write(0, QStringLiteral("1"));
    write(1, QStringLiteral("3"));
    m_threeLayerRowWritten = true;
    write(TIME_COLUMN, QString::number(ui->spinFramesDelay->value() * 3));
    // A time cell that already read the same value changes nothing and reports no change: the
    // flag must not wait for the user's next edit.
    m_threeLayerRowWritten = false;
    // The first two cells began a row of their own in the left-to-right follower: a row typed
    // next must start afresh, or its time would not reconfigure the model (a stale estimate).
    m_tableRow = -1;
    m_tableColumn = -1;
}

void MainWindow::on_framesTimeTable_itemChanged(QTableWidgetItem* item)
{
    if (item && item->text().isEmpty())
        delete ui->framesTimeTable->takeItem(item->row(), item->column());
}

void MainWindow::on_framesTimeTable_cellChanged(int row, int column)
{
    showEstimate();
    if (m_threeLayerRowWritten) {
        emit updatePrintModel(false);
        m_threeLayerRowWritten = false;
        return;
    }
    // Follows the user filling one row from left to right; the time cell reconfigures the model.
    if (m_tableRow < 0 || m_tableColumn < 0) {
        m_tableRow = row;
        m_tableColumn = column;
    } else if (row == m_tableRow && column == m_tableColumn + 1) {
        m_tableColumn = column;
    }
    if (m_tableColumn == TIME_COLUMN) {
        emit updatePrintModel(false);
        m_threeLayerRowWritten = false;
        m_tableRow = -1;
        m_tableColumn = -1;
    }
}

// ---- settings on the page

// Once the window is built, and not after the quit sequence has begun: the quit stores the
// boxes' values itself, and a box changed by what the quit sets off (the print areas reloaded)
// must not overwrite them.
bool MainWindow::storesSpinValues() const
{
    return m_constructed && !m_quitting;
}

void MainWindow::on_spinFramesDelay_valueChanged(int value)
{
    if (storesSpinValues() && value != SETTINGS_WAIT_TIME)
        m_settingsWindow->saveFrameTime(value);
    showEstimate();
}

void MainWindow::on_spinBaseWaitTime_valueChanged(int value)
{
    if (storesSpinValues() && value != SETTINGS_BASE_TIME)
        m_settingsWindow->saveBaseWaitTime(value);
    showEstimate();
}

void MainWindow::on_spinPreMovement_valueChanged(int value)
{
    if (storesSpinValues() && value != SETTINGS_PRE_TIME)
        m_settingsWindow->savePreMovementTime(value);
    showEstimate();
}

void MainWindow::on_spinPostMovement_valueChanged(int value)
{
    if (storesSpinValues() && value != SETTINGS_POST_TIME)
        m_settingsWindow->savePostMovementTime(value);
    showEstimate();
}

void MainWindow::on_spinFramesDelay_editingFinished()
{
    emit updatePrintModel(false);
}

void MainWindow::on_spinBaseWaitTime_editingFinished()
{
    emit updatePrintModel(false);
}

void MainWindow::on_spinPreMovement_editingFinished()
{
    emit updatePrintModel(false);
}

void MainWindow::on_spinPostMovement_editingFinished()
{
    emit updatePrintModel(false);
}

void MainWindow::on_checkBoxAddBase_clicked()
{
    emit updatePrintModel(false);
}

void MainWindow::on_checkBoxSuGiu_clicked()
{
    emit updatePrintModel(false);
}

void MainWindow::on_btnAdvancedSettings_clicked()
{
    m_advancedSettingsVisible = !m_advancedSettingsVisible;
    ui->grpBoxAdvancedSettings->setVisible(m_advancedSettingsVisible);
    if (m_advancedSettingsVisible) {
        ui->doubleSpinBoxZoomValue->setEnabled(false);
        ui->doubleSpinBoxOffsetXValue->setEnabled(false);
        ui->doubleSpinBoxOffsetYValue->setEnabled(false);
        ui->doubleSpinBoxRotationValue->setEnabled(false);
    }
}

// ---- layer test

void MainWindow::on_btnTestLayers_clicked()
{
    if (m_layerTestRunning) {
        m_layerTestStopped = true; // clicked again: the test ends after the layer shown
        return;
    }
    if (!QFileInfo::exists(ui->leLoadZyl->text())) {
        QMessageBox::warning(this, MSGBOX_HEADER,
                             tr("Print Preview cannot be started!\n Please specify a .zyl file to "
                                "be simulated."));
        ui->leLoadZyl->clear();
        return;
    }
    if (!Projector::isExtended()) {
        QMessageBox::warning(this, MSGBOX_HEADER,
                             tr("Print Preview cannot be started!\n Please ensure that the "
                                "projector is connected."));
        return;
    }
    m_layerTestRunning = true;
    m_layerTestStopped = false;
    ui->btnShowGrid->setEnabled(true);
    ui->btnHideGrid->setEnabled(false);
    ui->btnStartPrinting->setEnabled(false);
    ui->btnTestLayers->setText(tr("Stop Test"));
    auto wait = std::make_unique<QMessageBox>(QMessageBox::Warning, MSGBOX_HEADER,
                                              tr("Please wait ... long operation"), QMessageBox::Ok,
                                              this, Qt::Popup);
    wait->show();
    QCoreApplication::processEvents();

    const QString svg =
        LayerPackage::svgFileName(toUnixFormat(m_package.folder), m_package.baseName);
    const QString preview =
        QString(svg).replace(QStringLiteral(".svg"), QStringLiteral("_preview.svg"));
    QString error;
    if (QFileInfo::exists(preview) || ExposureTable::writeRedCopy(svg, preview, error)) {
        m_printModel->loadConfiguration(
            m_package.frameCount, 0, 0, 0, 0, false, ui->checkBoxAddBase->isChecked(), 0,
            m_package.layerThickness, new PrintModel::FramesTimeMap, m_package.imageType);
        m_printModel->loadImageFile(
            QString(preview).replace(QStringLiteral("_preview.svg"), QStringLiteral("_preview")));
        m_projector->loadImage(m_printModel->getCurrentFrameImage(), m_package.imageType);
        m_projector->showImage();
        wait->close();
        flashLayers();
    } else {
        wait->close();
    }

    m_projector->blackImage();
    m_layerTestRunning = false;
    ui->btnTestLayers->setText(tr("Test Layers"));
    ui->btnTestLayers->setEnabled(true);
    ui->btnStartPrinting->setEnabled(true);
}

// Every layer in turn: the base first when "Add Base" is ticked, then layers 1 to N, each shown
// for ExposureTable::layerTestMilliseconds while the events run (a second click on the button stops
// after the layer).
void MainWindow::flashLayers()
{
    const QVector<int> frames =
        ExposureTable::layerTestFrames(m_package.frameCount, ui->checkBoxAddBase->isChecked());
    const int shownMs = ExposureTable::layerTestMilliseconds(frames.size());
    // The board is not involved: its connection check waits until the test is over.
    const bool watching = m_timerCheckPrinter->isActive();
    stopConnectionWatch();
    for (int frame : frames) {
        if (m_layerTestStopped || m_quitting)
            break;
        if (frame == 0)
            m_printModel->showBase();
        else
            m_printModel->setFrame(frame);
        m_projector->showImage();
        QEventLoop wait;
        QTimer::singleShot(shownMs, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (watching && !m_quitting)
        startConnectionWatch();
}
