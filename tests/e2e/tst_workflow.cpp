// The whole workflow as a person does it, on the real main window under two screens with the
// plain board simulator: benchy loaded through the file dialog and its figures read, sliced at
// 150 µm, the package open on the printing page; the printer found by the start-up scan,
// connected, jogged with the keys, the grid on the projector, a print area chosen and Auto
// Calibration; Test Layers; the first 5 layers printed with short times, paused, extracted,
// repositioned, resumed and finished; then quit. The checks: the bytes the board received in
// order, Z at the end, printing.log's block, settings.ini after quit. Screenshots of each page and
// of the projector (grid, one exposed layer) go to the build folder's screenshots/.
//
// The steps run in order on one window; each test function is one step of the person's day.
#include "gui/mainwindow.h"

#include "app/constants.h"
#include "app/logger.h"
#include "printer/commands.h"
#include "printer/printareas.h"
#include "printer/printer.h"
#include "printing/exposuretable.h"
#include "printing/printthread.h"
#include "projector/projector.h"
#include "settings/settingsglobals.h"
#include "tests/gui/windowdriver.h"
#include "tests/gui/windowfixture.h"
#include "tests/support/printspeed.h"
#include "tests/support/testsupport.h"
#include "tools/boardsim/boardsimulator.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using WindowDriver::widget;

namespace {
constexpr int PRINTED_LAYERS = 5;
constexpr int CURING_MS = 400; // typed into the page: four quarters of 100 ms
constexpr int LAYER_UM = 150;
// Extract, Reposition and the lift at the end: (5 layers x 150 µm + 2000 µm) / 150 µm + 1.
constexpr int LIFT_STEPS = (PRINTED_LAYERS * LAYER_UM + 2000) / 150 + 1;
constexpr int STEP = 1500; // one 150 µm step in the board's tenths of a micrometre

QByteArray bytes(std::initializer_list<const QByteArray*> commands, int times = 1)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        for (const QByteArray* c : commands)
            out += *c;
    return out;
}

// Pixels of the picture brighter than grey (white layers), or of exactly `colour`.
int litPixels(const QImage& image, QRgb colour = 0)
{
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (colour ? (p & 0xffffff) == (colour & 0xffffff) : qGray(p) > 128)
                ++n;
        }
    return n;
}

QString hex(const QByteArray& b)
{
    return QString::fromLatin1(b.toHex(' '));
}

// The connection watch probes the board with the handshake every 20 s while idle; its probes may
// fall anywhere between two steps, so they are taken out before a comparison (and counted).
QByteArray withoutWatchProbes(QByteArray b, int* probes = nullptr)
{
    const QByteArray probe = CMD_SEND_ACK + CMD_SEND_MDL;
    int n = 0;
    for (int at = b.indexOf(probe); at >= 0; at = b.indexOf(probe)) {
        b.remove(at, probe.size());
        ++n;
    }
    if (probes)
        *probes = n;
    return b;
}
} // namespace

class TstWorkflow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void loadModel();
    void slice();
    void packageOnPrintingPage();
    void connection();
    void calibration();
    void testLayers();
    void openFirstLayers();
    void print();
    void quit();

private:
    QPushButton* button(const char* name) const { return widget<QPushButton>(window.get(), name); }
    QString text(const char* name) const { return widget<QLabel>(window.get(), name)->text(); }
    int page() const
    {
        return widget<QStackedWidget>(window.get(), "stackedWidget")->currentIndex();
    }
    // Clicks the button as a person does; false (with a warning) when it is hidden or disabled.
    bool click(const char* name);
    // Answers the next Qt file dialog by typing the path into its name field and pressing
    // Return; the flag tells whether one came. Gives up after 30 s.
    std::shared_ptr<bool> answerFileDialog(const QString& path);
    void typeInto(QWidget* w, const QString& text);
    void save(QWidget* w, const QString& name) const;
    QString lastLogBlock() const;

    QTemporaryDir dir;
    BoardSimulator sim;
    std::unique_ptr<MainWindow> window;
    WindowDriver::BoxAnswerer boxes;
    QStringList statusMessages;
    QString zyl;         // the sliced package
    QString firstLayers; // the cut-down package of the first layers
};

void TstWorkflow::initTestCase()
{
    if (!TestSupport::haveModel(QStringLiteral("benchy.stl")))
        QSKIP("benchy.stl is not in the shared models folder (STRATIVA_MODELS_DIR)");
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    QVERIFY(WindowFixture::prepareFolders(dir));
    QVERIFY(QDir().mkpath(QStringLiteral(STRATIVA_SCREENSHOT_DIR)));

    // The board is plugged in before the program starts; settings.ini names its port (never the
    // machine's own serial ports) and short waits around each layer movement.
    QString why;
    QVERIFY2(sim.start(dir.filePath(QStringLiteral("trellion-sim")), &why), qPrintable(why));
    PrintSpeed::fast().apply(sim); // the slow boards: tst_printthread_*_300ms, _1000ms
    QVERIFY(WindowFixture::writeSettings(
        {sim.linkPath()}, "[ProgramSettings]\npre_movement_time=50\npost_movement_time=50\n"));

    window = std::make_unique<MainWindow>();
    connect(window->statusBar(), &QStatusBar::messageChanged, this, [this](const QString& m) {
        if (!m.isEmpty())
            statusMessages << m;
    });
    statusMessages << window->statusBar()->currentMessage(); // the start-up scan's
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(page(), 0);
}

void TstWorkflow::cleanupTestCase()
{
    boxes.clear();
    window.reset();
    sim.stop();
}

bool TstWorkflow::click(const char* name)
{
    QPushButton* b = button(name);
    if (!b || !b->isVisible() || !b->isEnabled()) {
        qWarning("%s cannot be clicked: %s", name,
                 !b                ? "missing"
                 : !b->isVisible() ? "hidden"
                                   : "disabled");
        return false;
    }
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

std::shared_ptr<bool> TstWorkflow::answerFileDialog(const QString& path)
{
    auto answered = std::make_shared<bool>(false);
    auto* timer = new QTimer(this);
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, [timer, path, answered]() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (*answered) { // typed and accepted: the dialog is gone
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        // A completer popup may take the first Return; the next tick presses it again.
        if (name->text() != path) {
            name->clear();
            QTest::keyClicks(name, path);
        }
        *answered = true;
        QTest::keyClick(name, Qt::Key_Return);
    });
    timer->start();
    QTimer::singleShot(30000, timer, [timer]() {
        timer->stop();
        timer->deleteLater();
    });
    return answered;
}

void TstWorkflow::typeInto(QWidget* w, const QString& text)
{
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
    QTest::keyClick(w, Qt::Key_Return);
}

void TstWorkflow::save(QWidget* w, const QString& name) const
{
    const QString path = QStringLiteral(STRATIVA_SCREENSHOT_DIR "/e2e-") + name + ".png";
    QVERIFY2(w->grab().save(path), qPrintable(path));
    qInfo("saved %s", qPrintable(path));
}

QString TstWorkflow::lastLogBlock() const
{
    QFile log(SLICER_WORKING_DIR + LOG_FILE);
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    const QString all = QString::fromUtf8(log.readAll());
    return all.mid(all.lastIndexOf(Logger::SEPARATOR));
}

// ---- model page

void TstWorkflow::loadModel()
{
    const QString benchy = TestSupport::modelPath(QStringLiteral("benchy.stl"));
    const std::shared_ptr<bool> answered = answerFileDialog(benchy);
    QVERIFY(click("btnLoadStl"));
    QTRY_VERIFY(*answered);
    auto* list = widget<QListWidget>(window.get(), "listView");
    QTRY_COMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QFileInfo(benchy).absoluteFilePath());
    QVERIFY(!button("btnLoadStl")->isEnabled());
    QVERIFY(button("btnRemoveStl")->isEnabled());
    QVERIFY(statusMessages.contains(QStringLiteral("File benchy loaded!")));

    // The figures a person reads off the information box (benchy: 60 x 31 x 48 mm).
    QCOMPARE(text("lblBedConfigurationName"), QStringLiteral("benchy"));
    QCOMPARE(text("lblObjectLength"), QStringLiteral("60.00"));
    QCOMPARE(text("lblObjectWidth"), QStringLiteral("31.00"));
    QCOMPARE(text("lblObjectHeight"), QStringLiteral("48.00"));
    QCOMPARE(text("lblObjectVolume"), QStringLiteral("15.55"));
    QCOMPARE(text("lblObjectMass"), QStringLiteral("17.11")); // 1.1 g/cm³
    QCOMPARE(text("lblObjectArea"), QStringLiteral("94.31"));
    QCOMPARE(text("lblObjectTriangles"), QStringLiteral("225154"));
    QVERIFY(!text("lblResinCost").isEmpty());
    // 31 mm wide and 60 mm long fits the smallest area, 39.5 x 73 mm.
    QCOMPARE(widget<QComboBox>(window.get(), "comboPrintArea")->currentIndex(), 0);
    QTest::qWait(300); // the viewer's first frames with the model
    save(window.get(), QStringLiteral("page0-model"));
}

void TstWorkflow::slice()
{
    auto* layer = widget<QComboBox>(window.get(), "cboZIncrement");
    layer->setFocus();
    QTest::keyClick(layer, Qt::Key_Home); // "150", the first entry
    QCOMPARE(layer->currentText(), QStringLiteral("150"));

    // The run reports its progress to a dialog with Abort (shown once a run lasts long enough).
    int progress = -1;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&progress]() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(w))
                progress = qMax(progress, dialog->value());
    });
    watch.start();
    boxes.clear();
    boxes.answer({QMessageBox::Ok});
    QVERIFY(click("btnSlice"));
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.seen().isEmpty(), 120000);
    watch.stop();
    QVERIFY2(progress > 0, qPrintable(QString::number(progress)));
    QCOMPARE(boxes.seen().at(0).title, MSGBOX_HEADER);
    QCOMPARE(boxes.seen().at(0).text,
             QStringLiteral("Slicing of benchy completed! 320 resulting slices."));

    const QString folder = SLICER_WORKING_DIR + QStringLiteral("benchy_Z1500/");
    zyl = folder + "benchy.zyl";
    for (const QString& name : {QStringLiteral("benchy.svg"), QStringLiteral("benchy_preview.svg"),
                                QStringLiteral("benchy.png"), QStringLiteral("benchy.zyl")})
        QVERIFY2(QFileInfo::exists(folder + name), qPrintable(folder + name));
}

void TstWorkflow::packageOnPrintingPage()
{
    QVERIFY(!zyl.isEmpty());
    // Model page -> calibration page -> printing page: the package is already open there.
    QVERIFY(click("btnGoToCalibration"));
    QCOMPARE(page(), 1);
    QVERIFY(click("btnGoToPrinting"));
    QCOMPARE(page(), 2);
    QCOMPARE(widget<QLineEdit>(window.get(), "leLoadZyl")->text(), zyl);
    QCOMPARE(text("lblPrintTotalFrames"), QStringLiteral("320"));
    QVERIFY(button("btnTestLayers")->isEnabled());
    QCOMPARE(text("lblPrintObjectName"), QStringLiteral("benchy.stl"));
    QCOMPARE(text("lblPrintLayerThickness"), QStringLiteral("150 µm"));
    // (320 + 1) layers x 150 µm in cm, two decimals, in the program's single precision.
    QCOMPARE(text("lblPrintObjectHeight"),
             QString::number(float(321 * 150.0f) / 1000.0f, 'f', 2) + " mm");
    QCOMPARE(text("lblPrintCurrentFrame"), QStringLiteral("1"));
    QTest::qWait(200);
    save(window.get(), QStringLiteral("page2-printing"));
}

// ---- calibration page

void TstWorkflow::connection()
{
    QVERIFY(click("btnBackToCalibration"));
    QCOMPARE(page(), 1);
    // The start-up scan found the one board and connected it quietly; the end stops answered.
    auto* ports = widget<QComboBox>(window.get(), "cboArduinoPorts");
    QCOMPARE(ports->count(), 1);
    QCOMPARE(ports->itemText(0), sim.linkPath());
    QVERIFY(window->printer());
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO CALIBRATE"));
    QVERIFY(statusMessages.contains(QStringLiteral("Printer automatically detected.")));
    QVERIFY(sim.motorEnabled());
    QVERIFY(sim.homed());
    QCOMPARE(sim.zPosition(), 0);
    QVERIFY(!button("btnConnectPrinter")->isEnabled());
    QVERIFY(button("btnUp")->isEnabled());

    // The start-up: the scan's handshake, the connection's handshake, the motor board and the
    // end stops, and nothing else (the connection watch's probes may follow after 20 s).
    const QByteArray got = sim.receivedBytes();
    const QByteArray handshake = bytes({&CMD_SEND_ACK, &CMD_SEND_MDL});
    const QByteArray startUp = handshake + handshake + CMD_ENABLE_MOTORBOARD + CMD_ALL_END_STOP;
    QCOMPARE(hex(got.left(startUp.size())), hex(startUp));
    QCOMPARE(hex(withoutWatchProbes(got.mid(startUp.size()))), QString());

    // Fine jogs with the keys: one small step up, one down.
    sim.clearLogs();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QWidget* focus = button("btnCalibration");
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_Down, Qt::ControlModifier);
    QVERIFY(sim.waitForReceived(2, 3000));
    QCOMPARE(hex(withoutWatchProbes(sim.receivedBytes())),
             hex(CMD_MTR_ALL_UP_S + CMD_MTR_ALL_DOWN_S));
    QTRY_COMPARE(sim.zPosition(), 0);
}

void TstWorkflow::calibration()
{
    sim.clearLogs();
    Projector* projector = window->projector();
    QVERIFY(click("btnCalibration"));
    // The grid on the projector: the second screen, 1920 x 1080.
    QTRY_VERIFY(projector->isVisible());
    QCOMPARE(projector->geometry(), QGuiApplication::screens().at(1)->geometry());
    QVERIFY(!button("btnShowGrid")->isEnabled());
    QVERIFY(button("btnHideGrid")->isEnabled());
    // The cross of 10 mm cells in dark red on black.
    QTest::qWait(100);
    QVERIFY(litPixels(projector->grab().toImage(), qRgb(0x79, 0, 0)) > 1000);

    // The print area: the one the model fits (the smallest), chosen again with the keys.
    auto* area = widget<QComboBox>(window.get(), "comboPrintArea");
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Down);
    QCOMPARE(area->currentIndex(), 1);
    QTest::keyClick(area, Qt::Key_Up);
    QCOMPARE(area->currentIndex(), 0);
    const PrintArea* chosen = PrintAreas::byId(0);
    QCOMPARE(text("doubleSpinBoxZoomValue"), QString::number(chosen->scale, 'f', 2));
    QCOMPARE(text("doubleSpinBoxOffsetXValue"), QString::number(chosen->offsetX));
    QCOMPARE(text("doubleSpinBoxOffsetYValue"), QString::number(chosen->offsetY));
    QCOMPARE(projector->getScaleFactor(), chosen->scale);

    QVERIFY(click("btnAutoScaleCalibration"));
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO PRINT"));
    QVERIFY(window->printer()->isReadyToPrint());
    QCOMPARE(sim.printArea(), quint8(chosen->command.at(0)));
    QCOMPARE(hex(withoutWatchProbes(sim.receivedBytes())), hex(chosen->command));
    QTest::qWait(200);
    save(window.get(), QStringLiteral("page1-calibration"));
    save(projector, QStringLiteral("projector-grid"));
}

// ---- printing page

void TstWorkflow::testLayers()
{
    QVERIFY(click("btnGoToPrinting"));
    QCOMPARE(page(), 2);
    // Test Layers sits in the Advanced Settings panel.
    QVERIFY(click("btnAdvancedSettings"));
    QVERIFY(widget<QWidget>(window.get(), "grpBoxAdvancedSettings")->isVisible());
    QTest::qWait(100);
    save(window.get(), QStringLiteral("page2-printing-advanced"));
    sim.clearLogs();
    // The layer test blocks Start and Test Layers while it flashes every layer in red on the
    // projector: one look at the projector while it runs.
    Projector* projector = window->projector();
    auto* view = projector->findChild<QGraphicsView*>();
    QVERIFY(view);
    bool startBlocked = false;
    int red = -1;
    QTimer watch;
    watch.setInterval(50);
    connect(&watch, &QTimer::timeout, this, [&]() {
        startBlocked = startBlocked || !button("btnStartPrinting")->isEnabled();
        if (red < 0 && view->isVisible()) {
            const QImage shown = projector->grab().toImage();
            red = 0;
            for (int y = 0; y < shown.height(); y += 2)
                for (int x = 0; x < shown.width(); x += 2) {
                    const QRgb p = shown.pixel(x, y);
                    if (qRed(p) > 128 && qGreen(p) < 64 && qBlue(p) < 64)
                        ++red;
                }
        }
    });
    watch.start();
    // 25 ms a layer here (the program's own times, 0.5 s a layer up to 30 s for a package, are
    // ExposureTable's table test).
    const ExposureTable::LayerTestTiming programTiming = ExposureTable::LayerTestTiming::current();
    ExposureTable::LayerTestTiming::setCurrent({25, 25, 0});
    QElapsedTimer clock;
    clock.start();
    const bool clicked = click("btnTestLayers");
    ExposureTable::LayerTestTiming::setCurrent(programTiming);
    QVERIFY(clicked);
    watch.stop();
    QVERIFY(startBlocked);
    QVERIFY2(red > 1000, qPrintable(QString::number(red)));
    QVERIFY(clock.elapsed() >= 319 * 25); // 25 ms per layer after the first
    QVERIFY(button("btnTestLayers")->isEnabled());
    QVERIFY(button("btnStartPrinting")->isEnabled());
    QVERIFY(!view->isVisible());                                     // dark again
    QCOMPARE(withoutWatchProbes(sim.receivedBytes()), QByteArray()); // the board is not involved
}

void TstWorkflow::openFirstLayers()
{
    // A package of the same images with only the first layers: the same layer files, fewer
    // frames. Opened through "..." like any package.
    firstLayers = QFileInfo(zyl).absolutePath() + "/benchy_first5.zyl";
    {
        QSettings in(zyl, QSettings::IniFormat);
        QSettings out(firstLayers, QSettings::IniFormat);
        for (const QString& key : in.allKeys())
            out.setValue(key, in.value(key));
        out.setValue(QStringLiteral("SourceImage/lastframe"), PRINTED_LAYERS);
    }
    const std::shared_ptr<bool> answered = answerFileDialog(firstLayers);
    QVERIFY(click("btnLoadZyl"));
    QVERIFY(*answered);
    QTRY_COMPARE(widget<QLineEdit>(window.get(), "leLoadZyl")->text(), firstLayers);
    QTRY_COMPARE(text("lblPrintTotalFrames"), QString::number(PRINTED_LAYERS));
}

void TstWorkflow::print()
{
    // Short times: the curing time typed into the page (the pre- and post-movement waits of
    // 50 ms come from the settings); up/down movement as set, no base.
    auto* curing = widget<QSpinBox>(window.get(), "spinFramesDelay");
    typeInto(curing, QString::number(CURING_MS));
    QCOMPARE(curing->value(), CURING_MS);
    QVERIFY(widget<QCheckBox>(window.get(), "checkBoxSuGiu")->isChecked());
    QVERIFY(!widget<QCheckBox>(window.get(), "checkBoxAddBase")->isChecked());

    sim.clearLogs();
    boxes.clear();
    QVERIFY(click("btnStartPrinting"));
    QTRY_VERIFY(window->printThread()->isPrinting());
    QVERIFY(!button("btnStartPrinting")->isEnabled());
    QVERIFY(!button("btnTestLayers")->isEnabled());
    QVERIFY(button("btnAbort")->isEnabled());

    // One exposed layer on the projector: frame 2 while its light is on.
    Projector* projector = window->projector();
    auto* view = projector->findChild<QGraphicsView*>();
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(
        text("lblNrFrames") == QStringLiteral("frame 2 of 5") && view->isVisible(), 20000);
    const int lit = litPixels(projector->grab().toImage());
    save(projector, QStringLiteral("projector-layer"));
    QVERIFY2(lit > 1000, qPrintable(QString::number(lit))); // the hull's second layer, in white
    save(window.get(), QStringLiteral("page2-printing-run"));

    // Pause during frame 3, look at the object, put it back, go on.
    QTRY_VERIFY_WITH_TIMEOUT(text("lblNrFrames") == QStringLiteral("frame 3 of 5"), 10000);
    QVERIFY(click("btnPause"));
    QCOMPARE(button("btnPause")->text(), QStringLiteral("Resume"));
    QVERIFY(button("btnCheck")->isEnabled());
    QTest::qWait(1500); // the loop reaches its pause check
    const qint32 z = sim.zPosition();
    QVERIFY(click("btnCheck"));
    QTRY_COMPARE(button("btnCheck")->text(), QStringLiteral("Reposition"));
    QVERIFY(!button("btnPause")->isEnabled());
    QTRY_COMPARE(sim.zPosition(), z + LIFT_STEPS * STEP);
    QVERIFY(click("btnCheck"));
    QTRY_VERIFY(button("btnPause")->isEnabled());
    QCOMPARE(button("btnCheck")->text(), QStringLiteral("Extract"));
    QTRY_COMPARE(sim.zPosition(), z);
    QVERIFY(click("btnPause"));
    QCOMPARE(button("btnPause")->text(), QStringLiteral("Pause"));

    // Closing the window during the print asks first; No keeps it printing.
    boxes.answer({QMessageBox::No});
    QVERIFY(!window->close());
    QCOMPARE(boxes.texts(), QStringList({"Are you sure you want to quit?"}));
    QCOMPARE(boxes.seen().at(0).title, MSGBOX_ALERT);
    QVERIFY(window->isVisible());
    QVERIFY(window->printThread()->isPrinting());

    boxes.answer({QMessageBox::Ok});
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts().value(1),
                              QStringLiteral("Print successfully completed!"), 60000);
    QVERIFY(!window->printThread()->isPrinting());
    QCOMPARE(text("lblNrFrames"), QStringLiteral("frame 0 of 0"));
    QVERIFY(button("btnStartPrinting")->isEnabled());

    // The bytes of the print, in order. The pause block (pause, Extract's lifts, Reposition's
    // descents, resume) comes between two of the loop's check points; it is checked on its own
    // and taken out, and the rest is the plain print.
    const QByteArray got = withoutWatchProbes(sim.receivedBytes());
    const int pause = got.indexOf(CMD_PRINT_START, got.indexOf(CMD_PRINT_START) + 1);
    const int resume = got.indexOf(CMD_PRINT_RESUME, pause);
    QVERIFY2(pause > 0 && resume > pause, qPrintable(hex(got)));
    QByteArray inPause = got.mid(pause + 1, resume - pause - 1);
    const QByteArray outAndBack =
        bytes({&CMD_MTR_150U}, LIFT_STEPS) + bytes({&CMD_MTR_150D}, LIFT_STEPS);
    const int lift = inPause.indexOf(outAndBack);
    QVERIFY2(lift >= 0, qPrintable(hex(inPause)));
    inPause.remove(lift, outAndBack.size());
    const QByteArray plain = got.left(pause) + inPause + got.mid(resume + 1);

    QByteArray expected = CMD_PRJ_RESTART_SERVO + CMD_PRINT_START;
    expected += bytes({&CMD_MTR_150U}, PrintThread::START_LIFTS);
    // Each layer: LED levels 2, 3, 4 after the first three quarters, the up/down layer step,
    // the LEDs off.
    expected += bytes({&CMD_LEDS_002, &CMD_LEDS_003, &CMD_LEDS_004, &CMD_MTR_150D, &CMD_LEDS_OFF},
                      PRINTED_LAYERS);
    expected += bytes({&CMD_MTR_150U}, LIFT_STEPS) + CMD_PRINT_FINISHED;
    QCOMPARE(hex(plain), hex(expected));

    // Z: 13 lifts, 5 layer steps down, the lift out at the end (Extract and Reposition cancel).
    QCOMPARE(sim.zPosition(), (PrintThread::START_LIFTS - PRINTED_LAYERS + LIFT_STEPS) * STEP);

    // printing.log: the block of this print.
    const QString block = lastLogBlock();
    const QStringList entries = {
        QStringLiteral("CONFIGURATION Exposition Frame Time: 400ms"),
        QStringLiteral("CONFIGURATION Engine Movement Time: 3500ms"),
        QStringLiteral("CONFIGURATION Double Up/Down Movement Enabled"),
        QStringLiteral("CONFIGURATION Projector: "),
        QStringLiteral("CONFIGURATION Resin: ") +
            widget<QComboBox>(window.get(), "cboResins")->currentText(),
        QStringLiteral("CONFIGURATION $Distance"),
        QStringLiteral("Printing of benchy.stl (5 layers @ 150 microns) has started!"),
        QStringLiteral("Length: 60.00 [mm] Width: 31.00 [mm] Height: 48.00 [mm]"),
        QStringLiteral("Mass: 17.11 [gr] Volume: 15.55 [cm³]"),
        QStringLiteral("Cost SB: "),
        QStringLiteral("Printing has finished! It took 0h "),
    };
    int at = 0;
    for (const QString& entry : entries) {
        const int found = block.indexOf(entry, at);
        QVERIFY2(found >= 0, qPrintable(entry + "\nnot in order in:\n" + block));
        at = found + entry.size();
    }
    QVERIFY(block.contains(QRegularExpression("It took 0h \\d+m \\d+s to complete.\n")));
}

void TstWorkflow::quit()
{
    sim.clearLogs();
    boxes.clear();
    boxes.answer({QMessageBox::Ok});
    auto* quit = window->findChild<QAction*>(QStringLiteral("actionQuit"));
    QVERIFY(quit);
    quit->trigger(); // File > Quit, idle: no question, the projector reminder
    QCOMPARE(boxes.texts(),
             QStringList({"Remember to SHUTDOWN videoprojector or it will destroy the resin"}));
    QCOMPARE(boxes.seen().at(0).title, MSGBOX_HEADER);
    QVERIFY(sim.waitForReceived(1, 3000));
    QCOMPARE(hex(withoutWatchProbes(sim.receivedBytes())), hex(CMD_PRJ_HIDE));
    QCOMPARE(window->printer(), nullptr);
    QVERIFY(!sim.projectorShown());

    // settings.ini keeps what the person set: the curing time, no base, the projector's place
    // of the chosen area, the resin, and the ports it was given.
    const PrintArea* chosen = PrintAreas::byId(0);
    QSettings ini(SETTINGS_PATH, QSettings::IniFormat);
    ini.beginGroup(SETTINGS_PROGRAM_SECTION);
    QCOMPARE(ini.value(SETTINGS_PARAMETER_WAIT_TIME).toInt(), CURING_MS);
    QCOMPARE(ini.value(SETTINGS_PARAMETER_ADD_BASE).toString(), QStringLiteral("false"));
    QCOMPARE(ini.value(SETTINGS_PARAMETER_GRID_FACTOR).toFloat(), chosen->scale);
    QCOMPARE(ini.value(SETTINGS_PARAMETER_PRE_TIME).toInt(), 50);
    ini.endGroup();
    ini.beginGroup(SETTINGS_PRINTER_SECTION);
    QCOMPARE(ini.value(Projector::PARAMETER_OFFSET_X).toInt(), chosen->offsetX);
    QCOMPARE(ini.value(Projector::PARAMETER_OFFSET_Y).toInt(), chosen->offsetY);
    QCOMPARE(ini.value(Projector::PARAMETER_ROTATION).toFloat(), chosen->rotation);
    QCOMPARE(ini.value(SETTINGS_PARAMETER_LAST_RESIN_INDEX).toInt(),
             widget<QComboBox>(window.get(), "cboResins")->currentIndex());
    QCOMPARE(ini.value(SETTINGS_PARAMETER_ADDITIONAL_PORTS).toString(), sim.linkPath());
}

QTEST_MAIN(TstWorkflow)
#include "tst_workflow.moc"
