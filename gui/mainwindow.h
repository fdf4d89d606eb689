#pragma once
// The program's main window: a three-page wizard (model, printer and calibration, printing) on a
// stacked widget. It owns every long-lived component and creates them in a fixed order; the
// slots of each page live in their own file beside this one (mainwindow_<page>.cpp).

#include "printer/connectioncontrol.h"
#include "printer/serialportmasterthread.h"
#include "printing/printestimate.h"
#include "printing/printjournal.h"
#include "printing/printsession.h"
#include "settings/resin.h"
#include "slicer/packagereader.h"

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <atomic>

class KeepAlive;
class PrintModel;
class QLabel;
class QShortcut;
class PrintThread;
class Printer;
class Projector;
class RemoteServer;
class QAction;
class QCloseEvent;
class QGraphicsItem;
class QGraphicsScene;
class QGraphicsSvgItem;
class QLayout;
class QListWidgetItem;
class QSettings;
class QSvgRenderer;
class QTableWidgetItem;
class QTimer;
class SettingsWindow;
class Slicer;
class STLModelInstance;
class STLReader;
class UpdateChecker;
struct ModelReadouts;
struct PrintArea;
struct RemoteStatus;

using PrintModelTable = QMap<int, int>; // PrintModel::FramesTimeMap: frame -> exposure ms

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Completes the working-folder globals (application folder and documents base). Runs once per
    // process, before any settings or resin file is opened; a second call changes nothing.
    static void fixPaths();

    // Enables or disables, recursively, every widget held by the layout and its nested layouts.
    static void toggleEnableWidgetChildOfLayout(QLayout* layout, bool enable);

    // true: the printing state (read-outs, Abort, Pause, Extract on; Start and Test off).
    void togglePrintingControls(bool enable);

    // Replaces the printer controller with a new one for portName (not yet connected); the old
    // one is deleted. The printer scan and the port chooser go through here.
    Printer* usePrinterPort(const QString& portName);
    Printer* printer() const { return m_printer; }

    // Loads the STL file at path onto the model page, as the load button does after its file
    // dialog (a corrupted file gets the same box). False when nothing was loaded: the file is
    // not a valid model, or the page already holds its one model. The command line's model goes
    // through here.
    bool openModelFile(const QString& path);
    // A later start of the program hands its model here (an empty path: it only asks for the
    // window). Empty when taken (the window comes to the front, the model opens on the model
    // page at the event loop's next pass), otherwise the reason it is refused: a print, a
    // slicing run or a generation of gradients is going on, or the page already holds a model.
    QString takeModelFromAnotherStart(const QString& path);

    SettingsWindow* settingsWindow() const { return m_settingsWindow; }
    Projector* projector() const { return m_projector; }
    PrintThread* printThread() const { return m_printThread; }
    PrintModel* printModel() const { return m_printModel; }
    Slicer* slicer() const { return m_slicer; }
    SerialPortMasterThread* serialThread() { return &m_serialThread; }
    bool isConstructed() const { return m_constructed; }
    bool isBusy() const; // a print, a slicing run or a generation of gradients is going on

    // ---- resuming an interrupted print (mainwindow_resume.cpp)
    // At start-up: a journal of a print that did not end is offered for a resume (or discarded);
    // one that cannot be read, or whose package is gone or changed, is reported and kept.
    void offerInterruptedPrint();

signals:
    void updatePrintModel(bool loadModelImage = false);

public slots:
    // ---- slicing and layer package (mainwindow_slicing.cpp)
    void setZylFilePath(QString path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override; // mainwindow_languages.cpp

private slots:
    // ---- frame: menu, quit, navigation, About, update (mainwindow.cpp)
    void on_stlActionQuit();
    void showSettingsWindow();
    void about();
    void on_UpdateAvailable();
    void on_btnGoToCalibration_clicked();
    void on_btnBackTo3D_clicked();
    void on_btnGoToPrinting_clicked();
    void on_btnBackToCalibration_clicked();

    // ---- model page: models, read-outs, editors, resins (mainwindow_model.cpp)
    void on_btnLoadStl_clicked();
    void on_btnRemoveStl_clicked();
    void sltItemSelectionChanged();
    void on_lePosX_returnPressed();
    void on_lePosY_returnPressed();
    void on_lePosZ_returnPressed();
    void on_leRotX_returnPressed();
    void on_leRotY_returnPressed();
    void on_leRotZ_returnPressed();
    void on_sliderRotZ_valueChanged(int value);
    void on_leScaleModel_returnPressed();
    void on_btnResetRotation_clicked();
    void on_btnApplyChanges_clicked();
    void on_cboResins_currentIndexChanged(int index);
    void on_cboResins_currentTextChanged(const QString& arg1);

    // ---- slicing and layer package (mainwindow_slicing.cpp)
    void on_btnSlice_clicked();
    void on_btnLoadZyl_clicked();

    // ---- printer connection and manual moves (mainwindow_connection.cpp)
    void on_btnScanPrinter_clicked();
    void on_btnConnectPrinter_clicked();
    void on_btnCalibration_clicked();
    void on_btnUp_clicked();
    void on_btnDown_clicked();
    void accuratePrinterUp();
    void accuratePrinterDown();
    void on_cboArduinoPorts_currentIndexChanged(int index);
    void on_sltCheckPrinterConnection();
    void on_timerWaitPrinter();
    void on_PrinterStatusChanged();
    void on_printerCalibrated();

    // ---- calibration and print areas (mainwindow_calibration.cpp)
    void on_btnShowGrid_clicked();
    void on_btnHideGrid_clicked();
    void on_btnZoomIn_clicked();
    void on_btnZoomOut_clicked();
    void on_btnReverseZoom_clicked();
    void on_btnAddOffsetX_clicked();
    void on_btnSubOffsetX_clicked();
    void on_btnAddOffsetY_clicked();
    void on_btnSubOffsetY_clicked();
    void on_btnAddRotation_clicked();
    void on_btnSubRotation_clicked();
    void on_comboPrintArea_currentIndexChanged(int index);
    void on_btnAutoScaleCalibration_clicked();
    void on_btnShowOffsetControlsProjector_clicked();
    void on_UpdatePrintAreas();

    // ---- printing page: run control, exposure table, layer test (mainwindow_printing.cpp)
    void on_btnStartPrinting_clicked();
    void on_btnAbort_clicked();
    void on_btnPause_clicked();
    void on_btnCheck_clicked();
    void on_sltChangePreviewFrame(int value);
    void updateProgBarFrame(int j);
    void on_updateView(int currentFrame, int totalFrame, int mSecsRemaining);
    void on_sltPrintAborted();
    void on_sltPrintFinished();
    void on_updatePrintModel(bool loadModelImageAgain = false);

    // ---- printing page: exposure settings and table, layer test (mainwindow_exposure.cpp)
    void on_btnTestLayers_clicked();
    void on_btnAdvancedSettings_clicked();
    void on_checkBoxAddBase_clicked();
    void on_checkBoxSuGiu_clicked();
    void on_spinFramesDelay_editingFinished();
    void on_spinPreMovement_editingFinished();
    void on_spinPostMovement_editingFinished();
    void on_spinBaseWaitTime_editingFinished();
    void on_framesTimeTable_cellChanged(int row, int column);
    void on_btnAddRowTableFrameTime_clicked();
    void on_btnResetTableFrameTime_clicked();
    void on_btn3xCuringTime_clicked();
    void on_framesTimeTable_itemChanged(QTableWidgetItem* item);
    void on_spinFramesDelay_valueChanged(int value);
    void on_spinBaseWaitTime_valueChanged(int value);
    void on_spinPreMovement_valueChanged(int value);
    void on_spinPostMovement_valueChanged(int value);

    // ---- printing page: gradient layer images (mainwindow_gradients.cpp)
    void on_btnMakeGradients_clicked();
    void on_chkBoxGradients_clicked(bool checked);

    // ---- languages and tooltips (mainwindow_languages.cpp)
    void slotLanguageChanged(QAction* action);
    void setupToolTips();
    void unsetToolTips();

    // ---- remote page (mainwindow_remote.cpp)
    void applyRemoteSettings();
    void publishRemoteStatus();
    void on_sltRemotePause();
    void on_sltRemoteResume();
    void on_sltRemoteAbort();

private:
    // ---- resuming an interrupted print (mainwindow_resume.cpp)
    // A print starts: its journal is kept from now on; the log note when none can be kept.
    QString startPrintJournal();
    void endPrintJournal(); // it finished or was aborted: the journal goes
    // Connects, homes, selects the journaled area, asks for the vat and resumes; false (the
    // journal kept) when a step fails or the user cancels.
    bool resumeFromJournal(const PrintJournal& journal);
    void keepJournal();
    PrintJournal m_journal; // of the running print; written from the print loop's thread
    int m_resumedAt = 0;    // the layer the running print was resumed at; 0: not resumed
    std::atomic<bool> m_journalFailed{false}; // a write failed in this print (reported once)

    // ---- remote page (mainwindow_remote.cpp)
    void createRemote();
    QString remoteStateWords() const;
    RemoteStatus remoteStatus();

    // ---- frame (mainwindow.cpp)
    void initMembers();
    void prepareModelPage();
    void createComponents();
    void initActionsConnections();
    void createShortcuts();
    void restoreStoredChoices();
    void hideContents();
    void refreshPageSizes();
    QMessageBox::StandardButton askQuitConfirm(QMessageBox::StandardButton defaultButton);
    void quitEvent();
    void storeCurrentValues();
    void paintSceneBackground();

    // ---- model page and resins (mainwindow_model.cpp)
    void loadResinsFromFile();
    void fillResinsComboBox();
    int findIndexOf(QListWidgetItem* item) const; // first model with the item's path, or -1
    int singleSelectedModel() const;              // index, or -1 unless exactly one is selected
    void updateModelInfos(STLModelInstance* model);
    void updateBedLabels();
    void showReadouts(const ModelReadouts& readouts, const QString& cost);
    void turnSpecificModelFeatures(bool on);
    void changeModelPosition(int axe);
    void changeModelRotation(int axe);
    void changeModelScale();
    // Sets comboPrintArea to the smallest print area that holds the model (unchanged if none).
    void fitLayerPreview(QGraphicsItem* item, qreal scale); // mainwindow_slicing.cpp
    void openModelFromMenu();                               // mainwindow_model.cpp
    bool confirmOversizeSlicing(int row); // true: slice (the model fits, or the user agrees)
    void calcMinAreaFitObject(STLReader& model);
    void calcMinAreaFitObject(float width, float length);     // mm
    STLModelInstance* createModelInstance(STLReader* reader); // takes the reader
    void destroyModelInstance(STLModelInstance* instance);

    // ---- layer package state (mainwindow_slicing.cpp)
    void resetLayerPackageState();
    // Writes the completed package values back; on failure appends to error, clears valid.
    void reWriteFileZyl(QString path, QString& error, bool& valid);
    // Whether the PNG layer series of the open package (layers and red twins) is complete.
    bool existsPNGFiles() const;
    void showPreviewOfFirstLayer(); // the first layer of the open package in graphicsView
    void showPackageResin();        // lblPrintVolume and lblPrintResinCost
    void unloadPackage();           // the open package is gone: nothing is offered for printing

    // ---- exposure table (mainwindow_exposure.cpp)
    // The frame exposure table as a map (owned by the caller), or nullptr when it is invalid.
    PrintModelTable* readFramesTimeTable() const;
    void flashLayers(); // the layer test's run over every layer, red, on the projector
    bool storesSpinValues() const;

    // ---- printing page: the generation run of the PNG layer series (mainwindow_gradients.cpp)
    void createPNGFromWidget();

    // ---- printer connection (mainwindow_connection.cpp)
    bool applyBoardTimings(bool silent);
    void scanPrinters(bool silent);
    bool initPrinterConnection(bool silent);
    void retirePrinter();
    void deleteRetiredPrinters();
    bool refusePrinterChangeWhilePrinting();
    // The connection watch runs while a printer is connected and no print runs.
    void startConnectionWatch();
    void stopConnectionWatch();

    // ---- calibration (mainwindow_calibration.cpp)
    void applyCurrentPrintArea(int index);
    void noticePrintAreaChange();
    void showCalibrationNotice(const QString& text);
    void projectCurrentPrintArea();
    void showPrintAreaValues();
    void setGridRowsEnabled(bool enable);

    // ---- print run control (mainwindow_printing.cpp)
    void configurePrintModel(PrintModelTable* table);
    PrintEstimate::Job estimateJob(const PrintModelTable& table) const;
    PrintEstimate::Board estimateBoard() const;
    void showEstimate();
    void showPrintTimes();    // lblElapsed and lblFinish while printing
    void storeMovementTime(); // the measured time per movement step, per port
    void on_sltEstimateRefined(qint64 estimateMs);
    bool loadPrintImages(QString& error);
    PrintSession::Start printStart() const;
    void resetPrintingPage();
    // The one place that sets what the window offers for the print run's state
    // (PrintControls): the printing page's buttons, and the lock on everything that acts on the
    // board or the projector while a print runs or is paused.
    void applyPrintControls();
    void setBoardControlsLocked(bool locked);
    // A print runs or is paused: nothing may act on the board or the projector but the
    // printing page's own controls.
    bool boardLockedByPrint() const;
    void showRunState(); // the state in words and the carriage height, on both pages
    void on_sltFaultPaused(const QString& why);
    void on_sltLiftProgress(bool out, int step, int steps);
    void on_sltLiftEnded(bool out, bool complete);
    QString heightWords() const;
    // A print was started and has not ended: the loop's thread runs (from start(), before the
    // loop sets its running flag) or the loop is printing.
    bool printRunning() const;
    void setPausedControls(bool paused);
    void setSettingsRowsEnabled(bool enable);

    // ---- calibration (mainwindow_calibration.cpp)
    void loadGridPicture();
    void fillPrintAreaChooser();

    // ---- printing page (mainwindow_printing.cpp)
    void prepareFramesTimeTable();

    // ---- languages (mainwindow_languages.cpp)
    void createLanguageMenu();
    void loadLanguage(const QString& code);
    static void switchTranslator(QTranslator& translator, const QString& fileName);
    QList<QWidget*> readOutWidgets() const;
    void rememberSourceTexts();
    void retranslateForms();

    Ui::MainWindow* ui;

    // Components, created by the constructor in this order. Parentless ones are deleted by the
    // destructor after the print thread has stopped.
    SettingsWindow* m_settingsWindow = nullptr; // child
    Slicer* m_slicer = nullptr;                 // child
    Projector* m_projector = nullptr;           // top level, no parent
    KeepAlive* m_keepAlive = nullptr;           // child
    PrintModel* m_printModel = nullptr;         // no parent; handed to the print thread
    PrintModel* m_svgPreviewModel = nullptr;    // no parent
    PrintModel* m_pngPreviewModel = nullptr;    // no parent
    PrintThread* m_printThread = nullptr;       // no parent
    PrintSession* m_printSession = nullptr;     // child; the run's start, log and end
    QTimer* m_timerCheckPrinter = nullptr;      // child, 20000 ms
    QTimer* m_timerWaitPrinter = nullptr;       // child, 1100 ms
    QTimer* m_timerFrequency = nullptr;         // child, 500 ms
    QTimer* m_timerCountdown = nullptr;         // child, 1100 ms
    qint64 m_lastScanSecs = 0;                  // seconds since the epoch
    UpdateChecker* m_updateChecker = nullptr;   // child
    QSvgRenderer* m_gridRenderer = nullptr;     // no parent; shared with the grid item
    QGraphicsSvgItem* m_gridItem = nullptr;     // owned
    SerialPortMasterThread m_serialThread;
    Printer* m_printer = nullptr; // child, none until a printer is found

    QList<STLModelInstance*> models; // owned; the viewer only points at them

    // Resin catalogue, read once at start-up.
    QSettings* m_resinSettings = nullptr; // child, on resins.ini
    QList<Resin> m_resins;                // in the file's section order
    Resin m_currentResin;                 // the chooser's choice

    // Language state.
    QTranslator m_translator;
    QString m_currentLanguage;

    // Layer package state (set by opening a package).
    QString m_zylName;
    QString m_zylFolder;
    // The reader's result, range-checked; folder, base name, frame count, thickness, step and
    // type carry the "unset" markers until a package is opened (resetLayerPackageState). Width
    // and length are kept so that the repair writes them back.
    PackageContents m_package;
    bool m_packageLoaded = false;
    QSettings* m_zylSettings = nullptr;          // child; on the open package file
    QGraphicsScene* m_thumbnailScene = nullptr;  // child; shown in graphicsPreview
    QGraphicsScene* m_svgPreviewScene = nullptr; // child; the layer preview of SVG packages
    QGraphicsScene* m_pngPreviewScene = nullptr; // child; the layer preview of the PNG series
    bool m_makingGradients = false;              // a generation run is going on

    QString m_gridPictureName;
    int m_tableRow = -1;                 // cell kept by the frame-time table handler
    int m_tableColumn = -1;              // cell kept by the frame-time table handler
    bool m_threeLayerRowWritten = false; // "First 3 at 3x curing time" is writing row 0
    bool m_layerTestRunning = false;
    bool m_layerTestStopped = false;    // Test Layers clicked again while it runs
    bool m_invalidTableBoxOpen = false; // one box for one invalid table at a time
    bool m_advancedSettingsVisible = false;
    int m_printerWaitCountdown = 7;
    PrintArea* m_currentPrintArea = nullptr; // none until one is chosen
    QString m_calibrationNotice;             // the status bar's "Auto Calibration needed" text

    // Printer connection.
    QStringList m_printerPorts; // found by the last scan, mirrored in cboArduinoPorts
    ConnectionWatch m_connectionWatch;
    bool m_scanning = false;           // scanPrinters is filling the port chooser
    int m_exchangeDepth = 0;           // the window's waits for the printer's answers on the stack
    QList<Printer*> m_retiredPrinters; // replaced, deleted once no wait is on the stack

    // Printing page.
    bool m_paused = false;
    bool m_offsetControlsVisible = false;
    // Locked while a print runs: each widget with its enabled state before the lock.
    QList<QPair<QWidget*, bool>> m_lockedControls;
    QList<QShortcut*> m_jogShortcuts;
    QLabel* m_lblCarriage = nullptr;   // calibration page: state and height
    QLabel* m_lblPrintState = nullptr; // printing page: state and height
    int m_liftStep = 0, m_liftSteps = 0;
    bool m_abortConfirmed = false; // the abort was confirmed elsewhere (the remote page)

    // Remote page.
    RemoteServer* m_remote = nullptr; // child; serving while the settings switch it on
    QTimer* m_remoteTimer = nullptr;  // child, 1000 ms: the snapshot published while serving
    QStringList m_remoteLog;          // printing.log's last REMOTE_LOG_LINES entries
    bool m_constructed = false;
    bool m_quitting = false; // the quit sequence has run; a later close is accepted at once
};
