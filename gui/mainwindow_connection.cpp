// The printer connection: scanning the ports, connecting, the state label, the connection watch,
// opening the calibration and the manual moves.
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/constants.h"
#include "gui/settingswindow.h"
#include "printer/commands.h"
#include "printer/printer.h"
#include "printer/printtimings.h"
#include "printing/printthread.h"
#include "projector/projector.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStatusBar>
#include <QTimer>

namespace {
constexpr int CONNECTION_MESSAGE_MS = STATUSBAR_MS + 2000;
constexpr int COUNTDOWN_MESSAGE_MS = 1000;

// Counts the window's own waits for the printer's answers: a printer replaced meanwhile is kept
// until no such wait is on the stack any more.
class ExchangeScope
{
public:
    explicit ExchangeScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~ExchangeScope() { --m_depth; }
    ExchangeScope(const ExchangeScope&) = delete;
    ExchangeScope& operator=(const ExchangeScope&) = delete;

private:
    int& m_depth;
};
} // namespace

// ---- the printer object

// A printer is never deleted while one of the window's waits for its answers is on the stack
// (a scan or a port choice can come in through the events those waits process): it is detached
// from the window at once and deleted when the waits are over.
void MainWindow::retirePrinter()
{
    if (!m_printer || printRunning())
        return; // while printing the callers refuse the change first
    disconnect(m_printer, nullptr, this, nullptr);
    m_printSession->setPrinter(nullptr);
    m_retiredPrinters.append(m_printer);
    m_printer = nullptr;
    QTimer::singleShot(0, this, &MainWindow::deleteRetiredPrinters);
}

void MainWindow::deleteRetiredPrinters()
{
    if (m_exchangeDepth > 0)
        return; // the scope that ends last calls this again
    qDeleteAll(m_retiredPrinters);
    m_retiredPrinters.clear();
}

// A print uses the printer and its port: no scan or port change while it runs.
bool MainWindow::refusePrinterChangeWhilePrinting()
{
    if (!printRunning())
        return false;
    ui->statusBar->showMessage(tr("The printer cannot be changed while printing."), STATUSBAR_MS);
    return true;
}

// ---- scan and connection

// Probes every candidate port (each probe reopens its port and takes about 1.5 s plus the
// answers, processing events meanwhile) and mirrors the printers found in the port chooser.
// The board's timings of settings.ini, read again before each scan and connection (the port's
// settle time counts from the first open); a value out of its range opens no port and says why.
bool MainWindow::applyBoardTimings(bool silent)
{
    PrintTimings timings = PrintTimings::current();
    QString why;
    if (PrintTimings::fromSettings(SETTINGS_PATH, timings, why)) {
        PrintTimings::setCurrent(timings);
        return true;
    }
    if (silent)
        ui->statusBar->showMessage(why, CONNECTION_MESSAGE_MS);
    else
        QMessageBox::warning(this, MSGBOX_HEADER, why, QMessageBox::Ok);
    return false;
}

void MainWindow::scanPrinters(bool silent)
{
    if (!applyBoardTimings(silent))
        return;
    m_printerPorts.clear();
    QCoreApplication::processEvents();
    m_printerPorts = Printer::scanForPrinters(&m_serialThread, this);

    // Refilling the chooser selects its first entry; the printer that choice would make is the
    // scan's own below, made once.
    m_scanning = true;
    ui->cboArduinoPorts->clear();
    ui->cboArduinoPorts->addItems(m_printerPorts);
    m_scanning = false;

    if (m_printerPorts.isEmpty()) {
        ui->btnConnectPrinter->setEnabled(false);
        if (!silent)
            QMessageBox::critical(this, MSGBOX_HEADER, tr("No printer detected!"), QMessageBox::Ok);
        return;
    }
    retirePrinter();
    usePrinterPort(m_printerPorts.first());
    if (m_printerPorts.size() == 1) {
        if (!initPrinterConnection(silent))
            ui->btnConnectPrinter->setEnabled(true);
        return;
    }
    ui->grpBoxUpDown->setEnabled(true);
    ui->cboArduinoPorts->setEnabled(true);
    ui->btnConnectPrinter->setEnabled(true);
}

void MainWindow::on_btnScanPrinter_clicked()
{
    if (boardLockedByPrint())
        return;
    if (refusePrinterChangeWhilePrinting())
        return;
    ui->lblPrinterStatus->setText(tr("OFFLINE"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const int wait = ConnectionControl::scanWaitSeconds(m_lastScanSecs, now);
    if (wait >= 0) {
        ui->statusBar->showMessage(ConnectionControl::scanWaitMessage(wait), STATUSBAR_MS);
        return;
    }
    m_lastScanSecs = now;
    stopConnectionWatch();
    retirePrinter();
    scanPrinters(false);
}

void MainWindow::on_btnConnectPrinter_clicked()
{
    if (boardLockedByPrint())
        return;
    initPrinterConnection(false);
}

void MainWindow::on_cboArduinoPorts_currentIndexChanged(int index)
{
    if (m_scanning || index < 0 || index >= m_printerPorts.size())
        return;
    if (refusePrinterChangeWhilePrinting())
        return;
    stopConnectionWatch();
    retirePrinter();
    usePrinterPort(m_printerPorts.at(index));
}

// The handshake waits inside sendData with events processed (about 1.5 s plus the answers); the
// motor-board exchange waits at most the 450 ms time-out. Nothing else here waits.
bool MainWindow::initPrinterConnection(bool silent)
{
    if (!m_printer)
        return false;
    Printer* printer = m_printer;
    struct Done // the retired printers go once the waits below are over
    {
        MainWindow* w;
        ~Done() { w->deleteRetiredPrinters(); }
    } done{this};
    if (!applyBoardTimings(silent))
        return false;
    ExchangeScope scope(m_exchangeDepth);
    connect(printer, &Printer::statusChanged, this, &MainWindow::on_PrinterStatusChanged,
            Qt::UniqueConnection);
    if (!printer->openConnection()) {
        const QString text = tr("Printer NOT connected! Something gone wrong.");
        if (silent)
            ui->statusBar->showMessage(text, CONNECTION_MESSAGE_MS);
        else
            QMessageBox::information(this, MSGBOX_HEADER, text, QMessageBox::Ok);
        return false;
    }
    // The events processed during the handshake may have replaced the printer (a scan or a port
    // choice); the newer one is then the one the user deals with.
    if (printer != m_printer)
        return false;
    printer->sendData(CMD_ENABLE_MOTORBOARD, true, ANS_OK, QString());
    if (printer != m_printer)
        return false;
    if (silent)
        ui->statusBar->showMessage(tr("Printer automatically detected."), CONNECTION_MESSAGE_MS);
    else
        QMessageBox::information(this, MSGBOX_HEADER, tr("Printer successfully connected!"),
                                 QMessageBox::Ok);
    if (printer != m_printer)
        return false;
    printer->goUpUntilEnd();
    ui->btnScanPrinter->setEnabled(true);
    ui->grpBoxUpDown->setEnabled(true);
    ui->btnUp->setEnabled(true);
    ui->btnDown->setEnabled(true);
    ui->btnConnectPrinter->setEnabled(false);
    ui->cboArduinoPorts->setEnabled(false);
    m_printSession->setPrinter(printer);
    connect(printer, &Printer::calibrated, this, &MainWindow::on_printerCalibrated,
            Qt::UniqueConnection);
    startConnectionWatch();
    return true;
}

void MainWindow::on_PrinterStatusChanged()
{
    if (!m_printer)
        return;
    const QString text =
        ConnectionControl::statusLabel(m_printer->getStatus(), m_printer->printAreaChanged());
    if (!text.isEmpty())
        ui->lblPrinterStatus->setText(text);
}

// The calibration the board accepted is stored at once. An area chosen while the board's answer
// was on its way is not the one it accepted.
void MainWindow::on_printerCalibrated()
{
    ui->btnHideGrid->click();
    ui->btnShowGrid->click();
    showPrintAreaValues();
    m_settingsWindow->storePrintAreas();
    if (ui->statusBar->currentMessage() == m_calibrationNotice)
        ui->statusBar->clearMessage();
    noticePrintAreaChange();
}

// ---- connection watch

void MainWindow::startConnectionWatch()
{
    if (printRunning())
        return;
    m_timerWaitPrinter->stop();
    m_connectionWatch.reset();
    m_timerCheckPrinter->start();
}

void MainWindow::stopConnectionWatch()
{
    m_timerCheckPrinter->stop();
    m_timerWaitPrinter->stop();
    m_connectionWatch.reset();
}

// Tests the board (up to two exchanges of the 450 ms time-out, events processed meanwhile).
void MainWindow::on_sltCheckPrinterConnection()
{
    const auto skip = [this]() {
        return ConnectionWatch::check(m_printer != nullptr, m_printer && m_printer->isMoving(),
                                      printRunning()) == ConnectionWatch::Check::Skip;
    };
    if (skip())
        return;
    Printer* printer = m_printer;
    bool answered = false;
    {
        ExchangeScope scope(m_exchangeDepth);
        answered = printer->testConnection();
    }
    deleteRetiredPrinters();
    // A print start, a scan or the quit may have come in during the test.
    if (answered || printer != m_printer || skip() || !m_timerCheckPrinter->isActive())
        return;
    ui->lblPrinterStatus->setText(tr("OFFLINE"));
    ui->btnScanPrinter->setEnabled(false);
    m_timerCheckPrinter->stop();
    m_timerWaitPrinter->start();
}

void MainWindow::on_timerWaitPrinter()
{
    switch (m_connectionWatch.tick()) {
    case ConnectionWatch::Tick::ShowCountdown:
        ui->statusBar->showMessage(ConnectionWatch::waitMessage(m_connectionWatch.shownCountdown()),
                                   COUNTDOWN_MESSAGE_MS);
        return;
    case ConnectionWatch::Tick::EnableScan:
        ui->btnScanPrinter->setEnabled(true);
        return;
    case ConnectionWatch::Tick::Reconnect:
        break;
    }
    m_timerWaitPrinter->stop();
    if (initPrinterConnection(true)) {
        m_connectionWatch.reconnectSucceeded();
        return;
    }
    if (m_connectionWatch.reconnectFailed() == ConnectionWatch::Failure::Retry) {
        m_timerWaitPrinter->start();
        return;
    }
    m_timerCheckPrinter->stop();
    scanPrinters(true);
}

// ---- calibration start

void MainWindow::on_btnCalibration_clicked()
{
    if (boardLockedByPrint())
        return;
    if (!Projector::isExtended()) {
        QMessageBox::critical(this, MSGBOX_HEADER,
                              tr("No projector detected!") + QLatin1Char(' ') +
                                  tr("Connect the projector as the second screen, at 1920 × 1080."),
                              QMessageBox::Ok);
        return;
    }
    if (!m_projector->hasRightResolution()) {
        QMessageBox::critical(this, MSGBOX_HEADER,
                              tr("Seems Projector resolution isn't 1920x1080. Please fix it."),
                              QMessageBox::Ok);
        return;
    }
    m_projector->showProjectorInSecondScreen();
    ui->grpBoxZoom->setEnabled(true);
    ui->btnShowGrid->setEnabled(true);
    ui->btnShowGrid->click();
    ui->btnShowOffsetControlsProjector->setEnabled(true);
}

// ---- manual moves (buttons and the arrow-key shortcuts): sent without waiting

void MainWindow::on_btnUp_clicked()
{
    if (boardLockedByPrint())
        return;
    if (m_printer)
        m_printer->sendData(CMD_MTR_ALL_UP_M, false, QByteArray(), QString());
}

void MainWindow::on_btnDown_clicked()
{
    if (boardLockedByPrint())
        return;
    if (m_printer)
        m_printer->sendData(CMD_MTR_ALL_DOWN_M, false, QByteArray(), QString());
}

void MainWindow::accuratePrinterUp()
{
    if (boardLockedByPrint())
        return;
    if (m_printer)
        m_printer->sendData(CMD_MTR_ALL_UP_S, false, QByteArray(), QString());
}

void MainWindow::accuratePrinterDown()
{
    if (boardLockedByPrint())
        return;
    if (m_printer)
        m_printer->sendData(CMD_MTR_ALL_DOWN_S, false, QByteArray(), QString());
}
