// The printing page's estimate: the job and the board as the estimate takes them, the time shown
// before a print, the refined one after the start lifts, and the board's measured movement time
// kept per port for the next print.
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

#include "gui/settingswindow.h"
#include "printer/printer.h"
#include "printing/printestimate.h"
#include "printing/printmodel.h"
#include "printing/printruncontrol.h"
#include "printing/printthread.h"
#include "settings/movementtimes.h"
#include "settings/settingsglobals.h"
#include "slicer/layerpackage.h"

#include <memory>

// The job as the page's settings and `table` describe it, as configurePrintModel hands it over.
PrintEstimate::Job MainWindow::estimateJob(const PrintModelTable& table) const
{
    PrintEstimate::Job job;
    job.totalFrames = m_package.frameCount;
    job.baseAdded = ui->checkBoxAddBase->isChecked();
    job.frameWaitTime = ui->spinFramesDelay->value();
    job.exposureTable = table;
    job.preMovementMs = PrintRunControl::preMovementTime(SETTINGS_PRE_TIME);
    job.postMovementMs = PrintRunControl::postMovementTime(SETTINGS_POST_TIME);
    job.upDown = ui->checkBoxSuGiu->isChecked();
    job.layerThicknessUm = m_package.layerThickness;
    return job;
}

// The board of the chosen port (the last one measured on when none is chosen): its measured
// time per movement step from settings.ini, or the design's times.
PrintEstimate::Board MainWindow::estimateBoard() const
{
    PrintEstimate::Board board;
    const QString port = m_printer ? m_printer->getPortName() : QString();
    board.movementMs = MovementTimes::find(
        m_settingsWindow->readParameter(SETTINGS_PARAMETER_MOVEMENT_MS, SETTINGS_PRINTER_SECTION),
        port);
    board.liftMs = MovementTimes::findLift(
        m_settingsWindow->readParameter(SETTINGS_PARAMETER_MOVEMENT_MS, SETTINGS_PRINTER_SECTION),
        port);
    board.liftGapMs = PrintTimings::current().liftGapMs;
    return board;
}

// The board's time per movement step that this print measured, kept for the next print's
// estimate on the same port.
void MainWindow::storeMovementTime()
{
    const double measured = m_printThread->measuredMovementMs();
    if (measured < 0 || !m_printer)
        return;
    const QVariant stored =
        m_settingsWindow->readParameter(SETTINGS_PARAMETER_MOVEMENT_MS, SETTINGS_PRINTER_SECTION);
    m_settingsWindow->saveParameter(SETTINGS_PARAMETER_MOVEMENT_MS,
                                    MovementTimes::withTime(stored, m_printer->getPortName(),
                                                            measured,
                                                            m_printThread->measuredLiftMs()),
                                    SETTINGS_PRINTER_SECTION);
}

// The print session logs the refined estimate.
void MainWindow::on_sltEstimateRefined(qint64 estimateMs)
{
    ui->lblETA->setText(PrintRunControl::formatTime(estimateMs));
}

// The estimated time of the open package in lblETA and lblRemaining: on opening it and on every
// change of the table or the times. Not while a print runs (the print shows its own).
void MainWindow::showEstimate()
{
    if (m_package.frameCount == ZYL_UNDEF_INT || printRunning())
        return;
    const std::unique_ptr<PrintModelTable> table(readFramesTimeTable());
    if (!table)
        return; // an invalid table: the last estimate stays until it is valid again
    const QString total =
        PrintRunControl::formatTime(PrintEstimate::totalMs(estimateJob(*table), estimateBoard()));
    ui->lblRemaining->setText(total);
    ui->lblETA->setText(total);
}
