// The calibration against the simulated board: what the calibration page sets is kept (stored
// when the board accepts it and at quit, shown by the settings dialog, back after a restart), and
// a print area chosen after the board accepted another one asks for Auto Calibration again.
#include "gui/mainwindow.h"

#include "app/constants.h"
#include "gui/settingswindow.h"
#include "printer/commands.h"
#include "printer/printareas.h"
#include "printer/printer.h"
#include "printing/printthread.h"
#include "projector/projector.h"
#include "tests/gui/packagefixture.h"
#include "tests/gui/textsfit.h"
#include "tests/gui/windowdriver.h"
#include "tests/gui/windowfixture.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"
#include "tools/boardsim/boardsimulator.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

using WindowDriver::widget;

class TstCalibration : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void calibrationKept();
    void areaChangeAsksForCalibration_data();
    void areaChangeAsksForCalibration();
    void areaKeptWhilePrinting();

private:
    void startWindow();
    void calibrate();     // the calibration page with the grid on the projector
    void loadWideModel(); // a model that needs the second print area
    QString text(const char* name) const { return widget<QLabel>(window.get(), name)->text(); }
    QPushButton* button(const char* name) const { return widget<QPushButton>(window.get(), name); }
    QString storedScale(const char* key) const
    {
        QSettings ini(SETTINGS_PATH, QSettings::IniFormat);
        return ini.value(QStringLiteral("Print_Areas_Settings/") + key).toString();
    }

    QTemporaryDir dir;
    std::unique_ptr<BoardSimulator> sim;
    std::unique_ptr<MainWindow> window;
    WindowDriver::BoxAnswerer boxes;
};

void TstCalibration::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    QVERIFY(WindowFixture::prepareFolders(dir));
    sim = std::make_unique<BoardSimulator>();
    sim->setHomeMs(200);
    QString why;
    QVERIFY2(sim->start(dir.filePath(QStringLiteral("trellion")), &why), qPrintable(why));
}

void TstCalibration::cleanup()
{
    boxes.clear();
    window.reset();
    PrintAreas::restoreDefaults();
}

// A new window as at a program start: the print-area table holds only what settings.ini gives.
void TstCalibration::startWindow()
{
    window.reset();
    PrintAreas::restoreDefaults();
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO CALIBRATE"));
}

// The path on which a calibration used to be lost (a settings dialog showing and saving the
// stored values over it): every step keeps it, and a new start shows it.
void TstCalibration::calibrate()
{
    button("btnGoToCalibration")->click();
    button("btnCalibration")->click();
    QVERIFY(!button("btnShowGrid")->isEnabled()); // the grid is shown
}

void TstCalibration::loadWideModel()
{
    const QString model = dir.filePath(QStringLiteral("wide.stl"));
    QVERIFY(MeshBuilder::writeBinary(model, MeshBuilder::box(0, 0, 0, 45, 45, 5)));
    QVERIFY(window->openModelFile(model));
    QCOMPARE(widget<QComboBox>(window.get(), "comboPrintArea")->currentIndex(), 1);
}

void TstCalibration::calibrationKept()
{
    // A previous session stored the built-in scale of the first area.
    QVERIFY(WindowFixture::writeSettings({sim->linkPath()},
                                         "[Print_Areas_Settings]\narea_1_scale=26.37\n"));
    startWindow();
    calibrate();
    button("btnShowOffsetControlsProjector")->click();
    button("btnZoomIn")->click();
    QCOMPARE(text("doubleSpinBoxZoomValue"), QStringLiteral("26.47"));
    button("btnAutoScaleCalibration")->click();
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO PRINT"));
    QCOMPARE(storedScale("area_1_scale"), QStringLiteral("26.47")); // stored once accepted

    loadWideModel(); // the print area switches to the second
    QCOMPARE(text("lblPrinterStatus"), QStringLiteral("AREA CHANGED: AUTO CALIBRATION NEEDED"));
    button("btnReverseZoom")->click();
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO CALIBRATE"));
    // After the reset the projector shows the bare grid; a step starts from the area's values.
    button("btnZoomIn")->click();
    QCOMPARE(text("doubleSpinBoxZoomValue"), QStringLiteral("21.77"));
    button("btnZoomOut")->click();
    QCOMPARE(text("doubleSpinBoxZoomValue"), QStringLiteral("21.67"));
    button("btnAutoScaleCalibration")->click();
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO PRINT"));
    QCOMPARE(sim->printArea(), quint8(CMD_PRINT_AREA_03.at(0)));

    widget<QAction>(window.get(), "actionSettings")->trigger();
    SettingsWindow* settings = window->settingsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    QCOMPARE(settings->findChild<QDoubleSpinBox*>("doubleSpinBoxScaleArea1")->value(), 26.47);
    boxes.answer({QMessageBox::Ok});
    settings->findChild<QPushButton*>("btnSaveSettings")->click();
    QCOMPARE(boxes.texts(), QStringList({"Ok, settings saved!"}));
    settings->close();
    QCOMPARE(storedScale("area_1_scale"), QStringLiteral("26.47"));

    boxes.answer({QMessageBox::Ok}); // the projector reminder
    widget<QAction>(window.get(), "actionQuit")->trigger();
    QTRY_VERIFY(boxes.idle());
    QCOMPARE(storedScale("area_1_scale"), QStringLiteral("26.47"));
    // The Quit asked the application to leave its event loops, which makes every later modal
    // loop return at once; a loop run to its end clears that request.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    startWindow();
    QCOMPARE(text("doubleSpinBoxZoomValue"), QStringLiteral("26.47"));
    QCOMPARE(window->projector()->getScaleFactor(), PrintAreas::byId(0)->scale);
}

void TstCalibration::areaChangeAsksForCalibration_data()
{
    QTest::addColumn<bool>("byModel"); // else by the combo
    QTest::addColumn<int>("area");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("a model needing a larger area") << true << 1 << CMD_PRINT_AREA_03;
    QTest::newRow("the combo") << false << 2 << CMD_PRINT_AREA_02;
}

void TstCalibration::areaChangeAsksForCalibration()
{
    QFETCH(bool, byModel);
    QFETCH(int, area);
    QFETCH(QByteArray, command);
    QVERIFY(WindowFixture::writeSettings({sim->linkPath()}));
    startWindow();
    // Opening a package chooses the area that holds it (the first): done before calibrating.
    const QString zyl = PackageFixture::write(dir.filePath(QStringLiteral("cube")),
                                              QStringLiteral("cube"), 3, 150.0f);
    QVERIFY(!zyl.isEmpty());
    window->setZylFilePath(zyl);
    calibrate();
    button("btnAutoScaleCalibration")->click();
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO PRINT"));
    QCOMPARE(sim->printArea(), quint8(CMD_PRINT_AREA_04.at(0)));

    if (byModel)
        loadWideModel();
    else
        widget<QComboBox>(window.get(), "comboPrintArea")->setCurrentIndex(area);
    QCOMPARE(window->printer()->getStatus(), READY_TO_CALIBRATE);
    QCOMPARE(text("lblPrinterStatus"), QStringLiteral("AREA CHANGED: AUTO CALIBRATION NEEDED"));
    const QString notice = QStringLiteral("The print area changed to %1: press Auto Calibration "
                                          "before printing.")
                               .arg(PrintAreas::byId(area)->name);
    QTRY_COMPARE(window->statusBar()->currentMessage(), notice);
    if (!byModel) {
        const QString shot = QStringLiteral(STRATIVA_SCREENSHOT_DIR "/page1-area-changed.png");
        QVERIFY(QDir().mkpath(QStringLiteral(STRATIVA_SCREENSHOT_DIR))); // a fresh build folder
        QVERIFY(window->grab().save(shot));
        TextsFit::verify(window.get());
        // The state label holds the longer translations too.
        auto* state = widget<QLabel>(window.get(), "lblPrinterStatus");
        for (const char* code : {"it", "de"}) {
            QTranslator translator;
            QVERIFY(translator.load(QStringLiteral(STRATIVA_LOCALIZATION_DIR "/language_%1.qm")
                                        .arg(QLatin1String(code))));
            state->setText(
                translator.translate("MainWindow", "AREA CHANGED: AUTO CALIBRATION NEEDED"));
            QVERIFY(!state->text().isEmpty());
            // Laid out now, not at whichever later event a loaded machine gets to; the wait is
            // for a resize a busy machine delivers later still.
            QCoreApplication::processEvents();
            QVERIFY(state->parentWidget()->layout());
            state->parentWidget()->layout()->activate();
            QTRY_COMPARE(TextsFit::firstCut(state->parentWidget()), QString());
        }
    }

    boxes.answer({QMessageBox::Ok});
    button("btnStartPrinting")->click();
    // The box says the real reason, as the state label and the status bar do.
    QCOMPARE(boxes.texts(),
             QStringList({"Print cannot be started!\nThe print area changed after the printer was "
                          "calibrated: press Auto Calibration before printing."}));
    QVERIFY(!window->printThread()->isPrinting());

    button("btnAutoScaleCalibration")->click(); // no Reset needed
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO PRINT"));
    QCOMPARE(sim->printArea(), quint8(command.at(0)));
    QCOMPARE(window->printer()->acceptedPrintArea(), command);
    QVERIFY(window->statusBar()->currentMessage().isEmpty());
}

// A running print keeps the area it started on: the projector's scale and the board's area stay.
void TstCalibration::areaKeptWhilePrinting()
{
    QVERIFY(WindowFixture::writeSettings(
        {sim->linkPath()}, "[ProgramSettings]\npre_movement_time=50\npost_movement_time=50\n"));
    QVERIFY(QDir().mkpath(SLICER_WORKING_DIR)); // printing.log's folder
    startWindow();
    const QString zyl = PackageFixture::write(dir.filePath(QStringLiteral("cube")),
                                              QStringLiteral("cube"), 3, 150.0f);
    QVERIFY(!zyl.isEmpty());
    window->setZylFilePath(zyl);
    calibrate();
    button("btnAutoScaleCalibration")->click();
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO PRINT"));
    widget<QSpinBox>(window.get(), "spinFramesDelay")->setValue(100);
    button("btnStartPrinting")->click();
    QTRY_VERIFY(window->printThread()->isPrinting());

    auto* areas = widget<QComboBox>(window.get(), "comboPrintArea");
    areas->setCurrentIndex(2);
    QCOMPARE(areas->currentIndex(), 0);
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("The print area cannot be changed while printing."));
    QCOMPARE(window->printer()->getStatus(), READY_TO_PRINT);
    QCOMPARE(window->projector()->getScaleFactor(), PrintAreas::byId(0)->scale);
    boxes.answer({QMessageBox::Ok}); // the end of the print
    QTRY_VERIFY_WITH_TIMEOUT(!window->printThread()->isPrinting() && boxes.idle(), 60000);
}

QTEST_MAIN(TstCalibration)
#include "tst_calibration.moc"
