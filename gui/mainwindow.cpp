// The window's frame: construction of every component in its order, the explicit connections,
// the shortcuts and page navigation. The menu and the quit sequence live in mainwindow_menu.cpp,
// the page slots in mainwindow_<page>.cpp.
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/constants.h"
#include "app/programfiles.h"
#include "app/updatechecker.h"
#include "gui/settingswindow.h"
#include "gui/stlviewer.h"
#include "printer/commands.h"
#include "printer/printareas.h"
#include "printer/printer.h"
#include "printing/printmodel.h"
#include "printing/printthread.h"
#include "projector/keepalive.h"
#include "projector/projector.h"
#include "remote/remoteserver.h"
#include "scene/stlmodelinstance.h"
#include "settings/settingsglobals.h"
#include "slicer/slicer.h"

#include <QApplication>
#include <QDateTime>
#include <QGraphicsSvgItem>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QShortcut>
#include <QSvgRenderer>
#include <QTimer>

namespace {
// The first timer drives on_sltCheckPrinterConnection and the second on_timerWaitPrinter. The last
// two drive the print thread's on_sltFrequency and on_sltDecreaseTime.
constexpr int CHECK_PRINTER_MS = 20000;
constexpr int WAIT_PRINTER_MS = 1100;
constexpr int PRINT_FREQUENCY_MS = 500;
constexpr int PRINT_COUNTDOWN_MS = 1100;
constexpr int LAST_SCAN_HEADSTART_S = 7; // the first scan is never refused as too early
} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    initMembers();
    fixPaths();
    ui->setupUi(this);
    loadResinsFromFile();
    ui->cboZIncrement->addItems(
        {QStringLiteral("150"), QStringLiteral("75"), QStringLiteral("37.5")});
    fillResinsComboBox();
    setFocusPolicy(Qt::StrongFocus);
    prepareModelPage();
    resetLayerPackageState();
    createComponents();

    ui->spinPreMovement->setValue(SETTINGS_PRE_TIME);
    ui->spinPostMovement->setValue(SETTINGS_POST_TIME);
    ui->spinBaseWaitTime->setValue(SETTINGS_BASE_TIME);
    ui->spinFramesDelay->setValue(SETTINGS_WAIT_TIME);
    paintSceneBackground();

    createLanguageMenu();
    initActionsConnections();
    if (SETTINGS_TOOLTIPS_ON)
        setupToolTips(); // the settings dialog only signals them when they are saved
    m_constructed = true;
    createShortcuts();
    loadGridPicture();
    fillPrintAreaChooser();
    prepareFramesTimeTable();
    togglePrintingControls(false);
    showRunState();
    m_updateChecker->check();
    restoreStoredChoices();
    createRemote();
    scanPrinters(true);
    refreshPageSizes();
}

// Widgets hidden before the window is first shown leave their layouts' cached sizes as they were,
// and the window would be opened tall enough for them; the layouts are made to measure again.
void MainWindow::refreshPageSizes()
{
    // findChildren searches the whole object tree, so nested layouts and those of pages not on
    // show are reached as well.
    for (QLayout* layout : findChildren<QLayout*>())
        layout->invalidate();
    for (QWidget* w : findChildren<QWidget*>())
        w->updateGeometry();
}

MainWindow::~MainWindow()
{
    // No snapshot is taken of a window being taken apart (the print thread's end below may
    // process events).
    if (m_remote)
        m_remote->stop();
    // The viewer only points at the instances: it lets go of each before it is destroyed.
    while (!models.isEmpty()) {
        ui->viewer->removeModel(models.size() - 1);
        delete models.takeLast();
    }
    // The print thread holds the projector and the print model: it goes first.
    delete m_printThread;
    delete m_printModel;
    delete m_svgPreviewModel;
    delete m_pngPreviewModel;
    delete m_projector;
    delete m_gridItem;
    delete m_gridRenderer;
    delete ui;
}

void MainWindow::fixPaths()
{
    if (Constants::applyWorkingFolders(QCoreApplication::applicationDirPath(), GEN_PATH))
        ProgramFiles::applyToWorkingFolders();
}

// Runs before setupUi, so that slots set off by the first changes to the controls find defined
// values. Row and column -1 stand for no cell, and the null pointers for no print area and no
// printer.
void MainWindow::initMembers()
{
    models.clear();
    m_gridPictureName = GRID_CROSS_SVG;
    m_tableRow = -1;
    m_tableColumn = -1;
    m_printerWaitCountdown = 7;
    m_currentPrintArea = nullptr;
    m_constructed = false;
    m_printer = nullptr;
}

// The start state of the pages' controls, and the controls the program does not offer hidden.
void MainWindow::prepareModelPage()
{
    ui->stackedWidget->setCurrentIndex(0);
    // Just the start value: restoreStoredChoices later replaces it with the stored choice, or with
    // off if none is stored.
    ui->checkBoxAddBase->setChecked(true);
    hideContents();
    ui->btnUp->setAutoRepeat(true);
    ui->btnDown->setAutoRepeat(true);
    ui->btnZoomIn->setAutoRepeat(true);
    ui->btnZoomOut->setAutoRepeat(true);
    ui->checkBoxSuGiu->setChecked(true);
    ui->previewSlider->setEnabled(false);
    ui->listView->setSelectionMode(QAbstractItemView::ContiguousSelection);
    ui->listView->setEnabled(true);
    ui->btnLoadStl->setEnabled(true);
    ui->btnRemoveStl->setEnabled(false);
    ui->btnTestLayers->setEnabled(false);
    // clear() drops the pointers without deleting the instances, so this function may run only
    // while no model is loaded.
    models.clear();
    ui->listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// The settings dialog comes first: it reads settings.ini, so everything after it sees the stored
// values.
void MainWindow::createComponents()
{
    m_settingsWindow = new SettingsWindow(this);
    m_slicer = new Slicer(this);
    m_projector = new Projector();
    const QString& print = SETTINGS_PRINTER_SECTION;
    m_projector->setOffset(
        m_settingsWindow->readParameter(Projector::PARAMETER_OFFSET_X, print, 0).toInt(),
        m_settingsWindow->readParameter(Projector::PARAMETER_OFFSET_Y, print, 0).toInt());
    m_projector->addRotation(
        m_settingsWindow->readParameter(Projector::PARAMETER_ROTATION, print, 0).toFloat());
    if (QGuiApplication::screens().size() == 2) {
        m_projector->showProjectorInSecondScreen();
        m_projector->blackImage(); // placed on the projector, but dark until a layer or the grid
    }

    m_keepAlive = new KeepAlive(this);
    m_printModel = new PrintModel();
    m_svgPreviewModel = new PrintModel();
    m_pngPreviewModel = new PrintModel();
    m_printThread = new PrintThread();
    m_printThread->addProjector(m_projector);
    m_printThread->addPrintModel(m_printModel);
    m_printSession = new PrintSession(m_printThread, m_printModel, m_projector, this);

    m_timerCheckPrinter = new QTimer(this);
    m_timerCheckPrinter->setInterval(CHECK_PRINTER_MS);
    m_timerWaitPrinter = new QTimer(this);
    m_timerWaitPrinter->setInterval(WAIT_PRINTER_MS);
    m_timerFrequency = new QTimer(this);
    m_timerFrequency->setInterval(PRINT_FREQUENCY_MS);
    m_timerCountdown = new QTimer(this);
    m_timerCountdown->setInterval(PRINT_COUNTDOWN_MS);
    m_lastScanSecs = QDateTime::currentSecsSinceEpoch() - LAST_SCAN_HEADSTART_S;
    m_updateChecker = new UpdateChecker(this);
}

void MainWindow::initActionsConnections()
{
    connect(ui->actionOpen, &QAction::triggered, this, &MainWindow::openModelFromMenu);
    connect(ui->actionQuit, &QAction::triggered, this, &MainWindow::on_stlActionQuit);
    connect(ui->actionSettings, &QAction::triggered, this, &MainWindow::showSettingsWindow);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::about);
    connect(ui->previewSlider, &QSlider::valueChanged, this, &MainWindow::on_sltChangePreviewFrame);
    connect(ui->listView, &QListWidget::itemSelectionChanged, this,
            &MainWindow::sltItemSelectionChanged);
    connect(m_settingsWindow, &SettingsWindow::sgnHideToolTips, this, &MainWindow::unsetToolTips);
    connect(m_settingsWindow, &SettingsWindow::sgnShowToolTips, this, &MainWindow::setupToolTips);
    connect(m_settingsWindow, &SettingsWindow::updatePrintAreas, this,
            &MainWindow::on_UpdatePrintAreas);
    connect(m_printThread, &PrintThread::sgnChangeProgBarFrame, this,
            &MainWindow::updateProgBarFrame);
    connect(m_printThread, &PrintThread::updatePrintingView, this, &MainWindow::on_updateView);
    // The run's end, its failed exchanges and its own pauses are logged by the print session.
    connect(m_printSession, &PrintSession::sgnAborted, this, &MainWindow::on_sltPrintAborted);
    connect(m_printSession, &PrintSession::sgnFinished, this, &MainWindow::on_sltPrintFinished);
    connect(m_printSession, &PrintSession::sgnFaultPaused, this, &MainWindow::on_sltFaultPaused);
    connect(m_printThread, &PrintThread::sgnEstimateRefined, this,
            &MainWindow::on_sltEstimateRefined);
    connect(m_printThread, &PrintThread::sgnLiftProgress, this, &MainWindow::on_sltLiftProgress);
    connect(m_printThread, &PrintThread::sgnLiftEnded, this, &MainWindow::on_sltLiftEnded);
    connect(m_printThread, &PrintThread::sgnRunStateChanged, this, &MainWindow::applyPrintControls);
    connect(m_timerFrequency, &QTimer::timeout, m_printThread, &PrintThread::on_sltFrequency);
    connect(m_timerCountdown, &QTimer::timeout, m_printThread, &PrintThread::on_sltDecreaseTime);
    connect(this, &MainWindow::updatePrintModel, this, &MainWindow::on_updatePrintModel);
    connect(m_timerCheckPrinter, &QTimer::timeout, this, &MainWindow::on_sltCheckPrinterConnection);
    connect(m_timerWaitPrinter, &QTimer::timeout, this, &MainWindow::on_timerWaitPrinter);
    connect(m_updateChecker, &UpdateChecker::updateAvailable, this,
            &MainWindow::on_UpdateAvailable);
}

void MainWindow::createShortcuts()
{
    const auto add = [this](const QKeySequence& keys, void (MainWindow::*slot)()) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
        m_jogShortcuts.append(shortcut); // off while a print runs (applyPrintControls)
    };
    add(QKeySequence(Qt::CTRL + Qt::Key_Up), &MainWindow::accuratePrinterUp);
    add(QKeySequence(Qt::CTRL + Qt::Key_Down), &MainWindow::accuratePrinterDown);
    add(QKeySequence(Qt::Key_Up), &MainWindow::on_btnUp_clicked);
    add(QKeySequence(Qt::Key_Down), &MainWindow::on_btnDown_clicked);
}

// What the user chose last time, and the controls that wait for a printer.
void MainWindow::restoreStoredChoices()
{
    ui->checkBoxAddBase->setChecked(
        m_settingsWindow
            ->readParameter(SETTINGS_PARAMETER_ADD_BASE, SETTINGS_PROGRAM_SECTION, false)
            .toBool());
    ui->progressBarPNG->close();
    ui->doubleSpinBoxZoomValue->setEnabled(false);
    ui->doubleSpinBoxOffsetXValue->setEnabled(false);
    ui->doubleSpinBoxOffsetYValue->setEnabled(false);
    ui->doubleSpinBoxRotationValue->setEnabled(false);
    // Setting the index can run the resin slots, as the user's own choice would.
    ui->cboResins->setCurrentIndex(
        m_settingsWindow
            ->readParameter(SETTINGS_PARAMETER_LAST_RESIN_INDEX, SETTINGS_PRINTER_SECTION, 0)
            .toInt());
}

// A widget hidden explicitly stays hidden when its page is shown. It still exists, so code that
// reads or sets it goes on working.
void MainWindow::hideContents()
{
    for (QWidget* w : std::initializer_list<QWidget*>{ui->btnReset,
                                                      ui->lePosX,
                                                      ui->lePosY,
                                                      ui->lePosZ,
                                                      ui->lblDesPosX,
                                                      ui->lblDesPosY,
                                                      ui->lblDesPosZ,
                                                      ui->lblDesPosition,
                                                      ui->lblDesRotX,
                                                      ui->lblDesRotY,
                                                      ui->lblDesRotation,
                                                      ui->lblDesSpin,
                                                      ui->leRotX,
                                                      ui->leRotY,
                                                      ui->leRotZ,
                                                      ui->sliderRotZ,
                                                      ui->lblDesScaleFactor,
                                                      ui->leScaleModel,
                                                      ui->btnResetRotation,
                                                      ui->btnApplyChanges,
                                                      ui->btnLoadScene,
                                                      ui->cboLineThickness,
                                                      ui->lblDesLayerThickness,
                                                      ui->grpBoxAdvancedSettings,
                                                      ui->grpOffsetProjector})
        w->hide();
    ui->actionLoad_Scene->setVisible(false);
    ui->actionSave_Scene->setVisible(false);
}

// Walks the layout tree depth first. A widget is switched itself, a nested layout is entered, and
// a spacer is neither and is passed over. Layouts set inside a widget are not entered, since Qt
// passes a widget's disabled state on to its children.
void MainWindow::toggleEnableWidgetChildOfLayout(QLayout* layout, bool enable)
{
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            widget->setEnabled(enable);
        else if (QLayout* nested = item->layout())
            toggleEnableWidgetChildOfLayout(nested, enable);
    }
}

Printer* MainWindow::usePrinterPort(const QString& portName)
{
    delete m_printer;
    m_printer = new Printer(&m_serialThread, portName, this);
    m_printSession->setPrinter(m_printer);
    connect(m_printer, &Printer::heightChanged, this, &MainWindow::showRunState);
    showRunState();
    return m_printer;
}

bool MainWindow::isBusy() const
{
    // A gradient run counts as busy because it processes events between its layers, so the user
    // can quit in the middle of it.
    return m_printThread->isPrinting() || m_slicer->isSlicing() || m_makingGradients;
}

// ---- navigation: each button only switches the page, at any time

void MainWindow::on_btnGoToCalibration_clicked()
{
    // Page indexes: 0 is the model page, 1 printer and calibration, 2 printing.
    ui->stackedWidget->setCurrentIndex(1);
}

void MainWindow::on_btnBackTo3D_clicked()
{
    ui->stackedWidget->setCurrentIndex(0);
}

void MainWindow::on_btnGoToPrinting_clicked()
{
    ui->stackedWidget->setCurrentIndex(2);
}

void MainWindow::on_btnBackToCalibration_clicked()
{
    ui->stackedWidget->setCurrentIndex(1);
}

// The scene viewer's background, RGB 236, 239, 241 like the rest of the window.
void MainWindow::paintSceneBackground()
{
    ui->viewer->setBackgroundColor(QColor(236, 239, 241));
    ui->viewer->update();
}

#include "moc_mainwindow.cpp"
