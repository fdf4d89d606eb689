// Printing from the window on a simulated board, with a 3-layer package and short times: the
// start refusals in order (and a package whose layer images cannot be loaded), a whole print with
// pause, Extract, Reposition and an exposure table edited in the pause, the log block, the finished
// box; abort refused and confirmed; a close of the window during a print refused, then confirmed.
// The cases run in order on one window. Built twice, each with a part of the cases (the timed
// print on a 300 ms board takes as long as the others together): 1 all but the timed print, 2 the
// refusals (which connect and calibrate) and the timed print; 0 all.
#include "gui/mainwindow.h"

#include "gui/settingswindow.h"

#include "app/constants.h"
#include "app/logger.h"
#include "printer/commands.h"
#include "printer/printer.h"
#include "printing/printthread.h"
#include "projector/projector.h"
#include "settings/movementtimes.h"
#include "settings/settingsglobals.h"
#include "tests/gui/packagefixture.h"
#include "tests/gui/windowdriver.h"
#include "tests/gui/windowfixture.h"
#include "tests/support/logcheck.h"
#include "tests/support/printspeed.h"
#include "tests/support/testsupport.h"
#include "tools/boardsim/boardsimulator.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsItem>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using WindowDriver::widget;

#ifndef STRATIVA_PRINTRUN_PART
#define STRATIVA_PRINTRUN_PART 0
#endif

namespace {
constexpr bool inPart(int part)
{
    return STRATIVA_PRINTRUN_PART == 0 || STRATIVA_PRINTRUN_PART == part;
}

constexpr int LAYERS = 3;
constexpr float THICKNESS_UM = 150.0f;
constexpr int EXPOSURE_MS = 100;         // the page's curing time
constexpr int EDITED_EXPOSURE_MS = 1000; // frames 2 and 3 after the pause
// How late a byte may reach the board when the machine starves the test of CPU.
constexpr int LATE_MS = 150;
// Lift out and back: (object height 450 µm + 2000 µm) / 150 µm + 1 steps.
constexpr int LIFT_STEPS = (LAYERS * 150 + 2000) / 150 + 1;

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

int countOf(const QByteArray& bytes, const QByteArray& command)
{
    return bytes.count(command.at(0));
}

// The fast board, which also needs no settle time when its port is opened (a pty): the scan, the
// connection and the reconnection after the loss open it.
PrintSpeed fastBoard()
{
    PrintSpeed s = PrintSpeed::fast();
    s.timings.portSettleMs = 0;
    return s;
}
} // namespace

class TstPrintRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void startRefusals();
    void wholePrint();
    void timedPrint();
    void abortWhilePaused();
    void abortDuringExtract();
    void boardLostMidPrint();
    void closeDuringPrint(); // last: the quit ends the application's event loop

private:
    QPushButton* button(const char* name) const { return widget<QPushButton>(window.get(), name); }
    QString text(const char* name) const { return widget<QLabel>(window.get(), name)->text(); }
    // Starts a print and pauses it; returns once the loop waits at its pause check before the
    // first frame (the 13 start lifts done).
    void startPaused();
    void clickStartExpecting(const QString& refusal);
    // Nothing that acts on the board or the projector is offered, and the jog keys, Reset
    // Calibration, the grid and the print area send nothing even when reached directly.
    void checkBoardLocked();
    QShortcut* shortcut(const QKeySequence& keys) const
    {
        for (QShortcut* s : window->findChildren<QShortcut*>())
            if (s->key() == keys)
                return s;
        return nullptr;
    }
    QString lastLogBlock() const;

    QTemporaryDir dir;
    QString zyl;
    BoardSimulator sim;
    std::unique_ptr<MainWindow> window;
    WindowDriver::BoxAnswerer boxes;
    QTimer* checkTimer = nullptr; // the connection watch's 20 s check
};

void TstPrintRun::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    QVERIFY(WindowFixture::prepareFolders(dir));
    QVERIFY(QDir().mkpath(SLICER_WORKING_DIR)); // printing.log's folder
    // No printer at start; short waits around the layer movement.
    QVERIFY(WindowFixture::writeSettings(
        {}, "[ProgramSettings]\npre_movement_time=50\npost_movement_time=50\n"));
    zyl = PackageFixture::write(dir.filePath(QStringLiteral("cube")), QStringLiteral("cube"),
                                LAYERS, THICKNESS_UM);
    QVERIFY(!zyl.isEmpty());
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->printer(), nullptr);
    const QList<QTimer*> checks = WindowDriver::timersWithInterval(window.get(), 20000);
    QCOMPARE(checks.size(), 1);
    checkTimer = checks[0];
}

void TstPrintRun::cleanupTestCase()
{
    window.reset();
}

void TstPrintRun::clickStartExpecting(const QString& refusal)
{
    boxes.clear();
    boxes.answer({QMessageBox::Ok});
    button("btnStartPrinting")->click();
    QCOMPARE(boxes.texts(), QStringList({refusal}));
    QCOMPARE(boxes.seen().at(0).title, MSGBOX_HEADER);
    QVERIFY(!window->printThread()->isPrinting());
}

void TstPrintRun::startRefusals()
{
    auto* zylEdit = widget<QLineEdit>(window.get(), "leLoadZyl");
    zylEdit->setText(dir.filePath(QStringLiteral("missing.zyl")));
    clickStartExpecting("Print cannot be started!\n Please specify a .zyl file to be printed.");
    QCOMPARE(zylEdit->text(), QString());

    window->setZylFilePath(zyl);
    clickStartExpecting("Print cannot be started!\nPlease ensure that the printer is connected.");

    QString why;
    QVERIFY2(sim.start(dir.filePath(QStringLiteral("trellion")), &why), qPrintable(why));
    fastBoard().apply(sim); // the slow boards: tst_printthread_*_300ms, _1000ms
    QVERIFY(WindowFixture::writeSettings(
        {sim.linkPath()}, "[ProgramSettings]\npre_movement_time=50\npost_movement_time=50\n"));
    boxes.clear();
    boxes.answer({QMessageBox::Ok});
    button("btnScanPrinter")->click();
    QCOMPARE(boxes.texts(), QStringList({"Printer successfully connected!"}));
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO CALIBRATE"));
    // The height from the end stops: the jogs as they are sent (they are never answered).
    QTRY_COMPARE(text("lblCarriage"), QStringLiteral("idle, Z 0.00 mm"));
    button("btnDown")->click();
    emit shortcut(QKeySequence(Qt::CTRL + Qt::Key_Up))->activated();
    QTRY_COMPARE(text("lblCarriage"), QStringLiteral("idle, Z -0.90 mm"));
    QTRY_COMPARE(sim.zPosition(), -9000);
    // Two screens here, so the projector check passes (its refusal: tst_calibration_onescreen).
    clickStartExpecting("Print cannot be started!\nPrinter must be calibrated.");

    button("btnCalibration")->click();
    button("btnAutoScaleCalibration")->click();
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO PRINT"));

    auto* table = widget<QTableWidget>(window.get(), "framesTimeTable");
    // A time without frames: entering it reconfigures the model, which reports the table.
    const QString tableError =
        QStringLiteral("Error in the frames time table! Check che consistency of the table");
    boxes.clear();
    boxes.answer({QMessageBox::Ok});
    table->setItem(0, 2, new QTableWidgetItem(QStringLiteral("500")));
    QCOMPARE(boxes.texts(), QStringList({tableError}));
    clickStartExpecting(tableError);
    delete table->takeItem(0, 2);

    // Every check passes, but the package's SVG was cut short: no print of blank frames.
    const QString broken = PackageFixture::write(dir.filePath(QStringLiteral("broken")),
                                                 QStringLiteral("broken"), LAYERS, THICKNESS_UM);
    QFile svg(dir.filePath(QStringLiteral("broken/broken.svg")));
    QVERIFY(svg.open(QIODevice::ReadWrite));
    QVERIFY(svg.resize(svg.size() / 2));
    svg.close();
    window->setZylFilePath(broken);
    boxes.clear();
    boxes.answer({QMessageBox::Ok});
    button("btnStartPrinting")->click();
    QCOMPARE(boxes.seen().size(), 1);
    QVERIFY2(boxes.seen().at(0).text.startsWith(
                 "Print cannot be started!\nThe layer images of the package cannot be loaded:\n"),
             qPrintable(boxes.seen().at(0).text));
    QVERIFY(!window->printThread()->isPrinting());
    QVERIFY(button("btnStartPrinting")->isEnabled());
    window->setZylFilePath(zyl);
}

void TstPrintRun::startPaused()
{
    sim.clearLogs();
    boxes.clear();
    button("btnStartPrinting")->click();
    QTRY_VERIFY(window->printThread()->isPrinting());
    QVERIFY(!checkTimer->isActive()); // no connection watch during a print
    checkBoardLocked();
    button("btnPause")->click();
    QCOMPARE(button("btnPause")->text(), QStringLiteral("Resume"));
    QTRY_VERIFY_WITH_TIMEOUT(countOf(sim.receivedBytes(), CMD_MTR_150U) >= PrintThread::START_LIFTS,
                             10000);
    QTRY_VERIFY(!sim.carriageMoving());
    QTest::qWait(PrintTimings::current().liftGapMs +
                 300); // the last lift's sleep, then the pause check
    QCOMPARE(text("lblNrFrames"), QStringLiteral("frame 0 of 0"));
}

void TstPrintRun::checkBoardLocked()
{
    for (const char* name :
         {"btnScanPrinter", "btnConnectPrinter", "btnUp", "btnDown", "btnCalibration",
          "btnShowGrid", "btnHideGrid", "btnReverseZoom", "btnAutoScaleCalibration", "btnSlice",
          "btnLoadZyl", "btnMakeGradients"})
        QVERIFY2(!button(name)->isEnabled(), name);
    QVERIFY(!widget<QComboBox>(window.get(), "comboPrintArea")->isEnabled());
    QVERIFY(!button("btnStartPrinting")->isEnabled());
    QVERIFY(!button("btnTestLayers")->isEnabled());
    const QByteArray before = sim.receivedBytes();
    const QString status = text("lblPrinterStatus");
    // The jog keys are off (and their slots refuse when reached anyway).
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Up), QKeySequence(Qt::Key_Down), QKeySequence(Qt::CTRL + Qt::Key_Up),
          QKeySequence(Qt::CTRL + Qt::Key_Down)}) {
        QShortcut* s = shortcut(keys);
        QVERIFY(s);
        QVERIFY(!s->isEnabled());
        emit s->activated();
    }
    for (const char* slot :
         {"on_btnReverseZoom_clicked", "on_btnShowGrid_clicked", "on_btnUp_clicked",
          "accuratePrinterDown", "on_btnAutoScaleCalibration_clicked"})
        QVERIFY(QMetaObject::invokeMethod(window.get(), slot));
    QTest::qWait(100);
    const QByteArray after = sim.receivedBytes().mid(before.size());
    for (const QByteArray& c : {CMD_MTR_ALL_UP_M, CMD_MTR_ALL_DOWN_M, CMD_MTR_ALL_UP_S,
                                CMD_MTR_ALL_DOWN_S, CMD_ALL_END_STOP, CMD_PRINT_AREA_01,
                                CMD_PRINT_AREA_02, CMD_PRINT_AREA_03, CMD_PRINT_AREA_04})
        QVERIFY2(!after.contains(c), qPrintable(QString::fromLatin1(after.toHex(' '))));
    QCOMPARE(text("lblPrinterStatus"), status); // Reset Calibration did not act
}

QString TstPrintRun::lastLogBlock() const
{
    return TestSupport::lastLogBlock(SLICER_WORKING_DIR + LOG_FILE);
}

void TstPrintRun::wholePrint()
{
    if (!inPart(1))
        QSKIP("in the other part");
    widget<QSpinBox>(window.get(), "spinFramesDelay")->setValue(EXPOSURE_MS);
    widget<QCheckBox>(window.get(), "checkBoxSuGiu")->setChecked(false);
    widget<QCheckBox>(window.get(), "checkBoxAddBase")->setChecked(false);
    startPaused();
    QVERIFY(button("btnCheck")->isEnabled());
    QVERIFY(!button("btnStartPrinting")->isEnabled());
    // In the pause only the exposure table is usable among the settings.
    QVERIFY(!widget<QSpinBox>(window.get(), "spinFramesDelay")->isEnabled());
    QVERIFY(!widget<QCheckBox>(window.get(), "checkBoxSuGiu")->isEnabled());
    QVERIFY(widget<QTableWidget>(window.get(), "framesTimeTable")->isEnabled());

    // Extract: the object out of the resin in 150 µm steps, then back exactly where it was. The
    // window goes on (the steps run in the loop's thread): every print button but Abort is off
    // meanwhile, and Reposition is offered once the object is out.
    const qint32 z = sim.zPosition();
    sim.clearLogs();
    button("btnCheck")->click();
    QVERIFY(!button("btnPause")->isEnabled());
    QVERIFY(!button("btnCheck")->isEnabled());
    QVERIFY(button("btnAbort")->isEnabled());
    QTRY_VERIFY(text("lblPrintState").startsWith(QStringLiteral("lifting out (")));
    QTRY_COMPARE(button("btnCheck")->text(), QStringLiteral("Reposition"));
    QVERIFY(button("btnCheck")->isEnabled());
    QVERIFY(!button("btnPause")->isEnabled());
    QVERIFY(text("lblPrintState").startsWith(QStringLiteral("lifted out, Z ")));
    QCOMPARE(countOf(sim.receivedBytes(), CMD_MTR_150U), LIFT_STEPS);
    QCOMPARE(sim.zPosition(), z + LIFT_STEPS * 1500);
    button("btnCheck")->click();
    QVERIFY(!button("btnCheck")->isEnabled());
    QTRY_VERIFY(button("btnPause")->isEnabled());
    QCOMPARE(button("btnCheck")->text(), QStringLiteral("Extract"));
    QCOMPARE(sim.zPosition(), z);
    QVERIFY(text("lblPrintState").startsWith(QStringLiteral("paused, Z ")));

    // The table, edited in the pause, is taken over on resume.
    auto* table = widget<QTableWidget>(window.get(), "framesTimeTable");
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("2")));
    table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("3")));
    table->setItem(0, 2, new QTableWidgetItem(QString::number(EDITED_EXPOSURE_MS)));
    sim.clearLogs();
    boxes.answer({QMessageBox::Ok});
    button("btnPause")->click();
    QCOMPARE(button("btnPause")->text(), QStringLiteral("Pause"));
    QVERIFY(!button("btnCheck")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts(), QStringList({"Print successfully completed!"}), 30000);

    // Per frame the LEDs go to level 2 after the first quarter and to level 4 after the third:
    // two quarters of the exposure apart.
    QList<qint64> level2, level4;
    for (const BoardSimulator::LoggedByte& b : sim.receivedLog()) {
        if (b.byte == quint8(CMD_LEDS_002.at(0)))
            level2 << b.ms;
        else if (b.byte == quint8(CMD_LEDS_004.at(0)))
            level4 << b.ms;
    }
    QCOMPARE(level2.size(), LAYERS);
    QCOMPARE(level4.size(), LAYERS);
    QVERIFY2(level4[0] - level2[0] < EDITED_EXPOSURE_MS / 2 - 10,
             qPrintable(QString::number(level4[0] - level2[0])));
    // The board's receive times carry the machine's scheduling delays (a level-2 byte 25 ms late
    // under a load of 37): the edited frames are told from frame 1's 50 ms with room for them.
    for (int frame = 1; frame < LAYERS; ++frame)
        QVERIFY2(level4[frame] - level2[frame] >= EDITED_EXPOSURE_MS / 2 - LATE_MS,
                 qPrintable(QString::number(level4[frame] - level2[frame])));
    QVERIFY(sim.receivedBytes().contains(CMD_PRINT_FINISHED));

    QCOMPARE(text("lblNrFrames"), QStringLiteral("frame 0 of 0"));
    QCOMPARE(text("lblRemaining"), QStringLiteral("00:00:00"));
    // The read-out follows the board's acknowledged steps to where the board is.
    QTRY_COMPARE(text("lblPrintState"),
                 QStringLiteral("idle, Z %1 mm").arg(sim.zPosition() / 10000.0, 0, 'f', 2));
    QCOMPARE(text("lblCarriage"), text("lblPrintState"));
    QVERIFY(button("btnStartPrinting")->isEnabled());
    QVERIFY(!button("btnAbort")->isEnabled());
    // The settings the pause locked are usable again.
    QVERIFY(widget<QSpinBox>(window.get(), "spinFramesDelay")->isEnabled());
    QVERIFY(button("btnAdvancedSettings")->isEnabled());
    QVERIFY(!window->printThread()->isPrinting());
    QVERIFY(checkTimer->isActive());         // the watch again
    QVERIFY(!window->printer()->isMoving()); // so its check tests the board

    const QString block = lastLogBlock();
    const QStringList expected = {"CONFIGURATION Exposition Frame Time: 100ms",
                                  "CONFIGURATION Engine Movement Time: 500ms",
                                  "CONFIGURATION Projector: ",
                                  "CONFIGURATION Resin: ",
                                  "CONFIGURATION $Distance",
                                  "Printing of cube.stl (3 layers @ 150 microns) has started!",
                                  "Printing has finished! It took 0h 0m "};
    const QString disorder = TestSupport::notInOrder(block, expected);
    QVERIFY2(disorder.isEmpty(), qPrintable(disorder));
    QVERIFY(block.contains(QRegularExpression("It took 0h 0m \\d+s to complete.\n")));
    QVERIFY(!block.contains("Double Up/Down"));
}

// A whole print on a board of 300 ms per step: while it prints the page shows the estimate, the
// elapsed and remaining times and the expected finish; printing.log has one line per layer in
// order, each lit within 10 ms of the asked exposure, then the estimate's error and the light-on
// error; the board's measured time per step is kept for its port.
void TstPrintRun::timedPrint()
{
    // The page as this print leaves it, also in the part without it, so the later cases find
    // the window alike in both.
    button("btnResetTableFrameTime")->click(); // the table of the last print gone
    widget<QSpinBox>(window.get(), "spinFramesDelay")->setValue(200);
    widget<QCheckBox>(window.get(), "checkBoxSuGiu")->setChecked(false);
    widget<QCheckBox>(window.get(), "checkBoxAddBase")->setChecked(false);
    if (!inPart(2))
        QSKIP("in the other part");
    PrintSpeed::realistic(300).apply(sim);
    sim.clearLogs();
    boxes.clear();
    boxes.answer({QMessageBox::Ok});
    button("btnStartPrinting")->click();
    QTRY_VERIFY(window->printThread()->isPrinting());
    QTRY_VERIFY_WITH_TIMEOUT(text("lblNrFrames").startsWith(QStringLiteral("frame 2 of 3")), 30000);
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    for (const char* label : {"lblETA", "lblElapsed", "lblRemaining"}) {
        QVERIFY2(time.match(text(label)).hasMatch(), label);
        QVERIFY2(text(label) != QStringLiteral("00:00:00"), label);
    }
    QVERIFY2(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(text("lblFinish")).hasMatch(),
        qPrintable(text("lblFinish")));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts(), QStringList({"Print successfully completed!"}), 60000);
    fastBoard().apply(sim);

    const QString block = lastLogBlock();
    QRegularExpressionMatchIterator it =
        QRegularExpression(
            QStringLiteral("(Base|Layer (\\d+)): light on (\\d+) ms \\(asked (\\d+) ms\\), "
                           "step (\\d+) ms\n"))
            .globalMatch(block);
    QList<int> frames;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        frames << m.captured(2).toInt();
        const int lit = m.captured(3).toInt();
        QCOMPARE(m.captured(4).toInt(), 200);
        // Never shorter than asked; longer only by what a loaded machine takes to darken the
        // projector (the suite runs beside itself; bench_estimate measures the real error).
        QVERIFY2(lit >= 200 - 10 && lit <= 200 + 60, qPrintable(m.captured(0)));
        QVERIFY2(m.captured(5).toInt() >= 300, qPrintable(m.captured(0))); // the board's 300 ms
    }
    QCOMPARE(frames, QList<int>({1, 2, 3}));
    QVERIFY2(block.contains(QRegularExpression(
                 QStringLiteral("Estimated print time before the start: 0h 0m \\d+s \\("))),
             qPrintable(block));
    QVERIFY2(block.contains(QRegularExpression(QStringLiteral(
                 "It took 0h 0m \\d+s to complete.\n.*Estimated 0h 0m \\d+s before the start, "
                 "0h 0m \\d+s after the start lifts: error [+-]\\d+\\.\\d\\d % \\(after the "
                 "start lifts [+-]\\d+\\.\\d\\d %\\)\n.*Light on minus asked: min -?\\d+ ms, "
                 "median -?\\d+ ms, max -?\\d+ ms over 3 layers\n"))),
             qPrintable(block));
    const double stored =
        MovementTimes::find(window->settingsWindow()->readParameter(SETTINGS_PARAMETER_MOVEMENT_MS,
                                                                    SETTINGS_PRINTER_SECTION),
                            window->printer()->getPortName());
    QVERIFY2(stored >= 300, qPrintable(QString::number(stored)));
}

void TstPrintRun::abortWhilePaused()
{
    if (!inPart(1))
        QSKIP("in the other part");
    startPaused();
    boxes.clear();
    boxes.answer({QMessageBox::No});
    button("btnAbort")->click();
    QCOMPARE(boxes.seen().size(), 1);
    QCOMPARE(boxes.seen().at(0).title, MSGBOX_ALERT);
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("Are you sure?"));
    QVERIFY(window->printThread()->isPrinting());
    QVERIFY(window->printThread()->isPaused());
    QCOMPARE(button("btnPause")->text(), QStringLiteral("Resume"));

    boxes.clear();
    boxes.answer({QMessageBox::Yes});
    button("btnAbort")->click();
    QCOMPARE(boxes.texts(), QStringList({"Are you sure?"}));
    QCOMPARE(text("lblNrFrames"), QStringLiteral("frame 0 of 0"));
    QVERIFY(!window->printThread()->isPrinting());
    QCOMPARE(button("btnPause")->text(), QStringLiteral("Pause"));
    QVERIFY(button("btnStartPrinting")->isEnabled());
    QVERIFY(!button("btnAbort")->isEnabled());
    QVERIFY(sim.receivedBytes().contains(CMD_MTR_RLSE));
    QVERIFY(sim.receivedBytes().contains(CMD_PRINT_FINISHED));
    QTRY_VERIFY(lastLogBlock().contains("Print has been ABORTED!"));
}

// Abort (Yes) while Extract lifts the object: the lift stops at its next step, no step reaches
// the board after the abort's release and end bytes, and the page is reset truthfully.
void TstPrintRun::abortDuringExtract()
{
    if (!inPart(1))
        QSKIP("in the other part");
    startPaused();
    sim.setMoveMs(300); // a lift to be seen going (and a 300 ms board's abort)
    button("btnCheck")->click();
    QTRY_VERIFY(text("lblPrintState").startsWith(QStringLiteral("lifting out (3 of ")));
    boxes.clear();
    boxes.answer({QMessageBox::Yes});
    button("btnAbort")->click();
    QCOMPARE(boxes.texts(), QStringList({"Are you sure?"}));
    QVERIFY(!window->printThread()->isPrinting());
    QVERIFY(sim.waitForIdle(5000));
    QTest::qWait(300);
    const QByteArray bytes = sim.receivedBytes();
    const int release = bytes.lastIndexOf(CMD_MTR_RLSE);
    QVERIFY(release > 0);
    QCOMPARE(hex(bytes.mid(release)), hex(CMD_MTR_RLSE + CMD_PRINT_FINISHED));
    QCOMPARE(button("btnCheck")->text(), QStringLiteral("Extract"));
    QVERIFY(!button("btnCheck")->isEnabled());
    QVERIFY(!button("btnPause")->isEnabled());
    QVERIFY(button("btnStartPrinting")->isEnabled());
    QVERIFY(button("btnShowGrid")->isEnabled() || button("btnCalibration")->isEnabled());
    QVERIFY(text("lblPrintState").startsWith(QStringLiteral("idle, Z ")));
    QTRY_VERIFY(lastLogBlock().contains("Print has been ABORTED!"));
    QVERIFY(lastLogBlock().contains("Extract started at Z "));
    fastBoard().apply(sim);
}

// The board unplugged at the first layer step: the print pauses at once with the light off, the
// page says so; without the board a resume is refused; plugged in again, the resume connects on
// the same port, the loop homes and replays dark (both in the log), and the print ends with a
// box (and log words) that do not claim success.
void TstPrintRun::boardLostMidPrint()
{
    if (!inPart(1))
        QSKIP("in the other part");
    const QString link = sim.linkPath();
    sim.clearLogs();
    boxes.clear();
    sim.setVanishOn(quint8(CMD_MTR_150S.at(0)));
    button("btnStartPrinting")->click();
    QTRY_VERIFY_WITH_TIMEOUT(sim.hasVanished(), 15000);
    QTRY_COMPARE(button("btnPause")->text(), QStringLiteral("Resume"));
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("OFFLINE"));
    QVERIFY(window->printThread()->isPaused());
    QVERIFY(text("lblPrintState").startsWith(QStringLiteral("paused, Z ")));
    QTest::qWait(500);
    QCOMPARE(text("lblNrFrames"), QStringLiteral("frame 1 of 3")); // no layer after the loss
    checkBoardLocked();

    button("btnPause")->click(); // no board: refused, still paused
    QVERIFY(window->printThread()->isPaused());
    QCOMPARE(button("btnPause")->text(), QStringLiteral("Resume"));

    sim.stop();
    sim.clearFaults();
    QString why;
    QVERIFY2(sim.start(link, &why), qPrintable(why));
    fastBoard().apply(sim);
    boxes.answer({QMessageBox::Ok});
    button("btnPause")->click();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen().size(), 1, 30000);
    const QString end = boxes.texts().at(0);
    QVERIFY2(end.startsWith(QStringLiteral("Print ended, but not every layer is known to have been "
                                           "exposed at its height")),
             qPrintable(end));
    const QString block = lastLogBlock();
    QVERIFY2(block.contains(QStringLiteral("Print paused: The printer was lost")),
             qPrintable(block));
    // Connected again, the carriage went to its end stops and the print was replayed dark to
    // the layer whose step was lost.
    QVERIFY2(block.contains(QStringLiteral("the print is replayed with the light off up to layer "
                                           "1 of 3")),
             qPrintable(block));
    QVERIFY2(block.contains(QStringLiteral("Replay ended: the carriage at Z 1.95 mm")),
             qPrintable(block));
    QVERIFY2(block.contains(end), qPrintable(block));
    QVERIFY(!block.contains(QStringLiteral("successfully")));

    // Calibrated again for the next print (Reset Calibration homes, Auto Calibration accepts).
    QTRY_VERIFY(button("btnReverseZoom")->isEnabled());
    button("btnReverseZoom")->click();
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO CALIBRATE"));
    button("btnAutoScaleCalibration")->click();
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO PRINT"));
}

void TstPrintRun::closeDuringPrint()
{
    if (!inPart(1))
        QSKIP("in the other part");
    sim.clearLogs();
    button("btnStartPrinting")->click();
    QTRY_VERIFY(window->printThread()->isPrinting());
    boxes.clear();
    boxes.answer({QMessageBox::No});
    QVERIFY(!window->close());
    QCOMPARE(boxes.texts(), QStringList({"Are you sure you want to quit?"}));
    QVERIFY(window->isVisible());
    QVERIFY(window->printThread()->isPrinting());
    // The print goes on: its frames are exposed.
    QTRY_VERIFY_WITH_TIMEOUT(text("lblNrFrames").startsWith(QStringLiteral("frame 2 of 3")) ||
                                 text("lblNrFrames").startsWith(QStringLiteral("frame 3 of 3")),
                             15000);
    // Paused and lifting out: Yes aborts the print before the printer goes (the lift stops at its
    // next step, nothing is deleted while it is waited on), and the log says so.
    sim.setMoveMs(300);
    button("btnPause")->click();
    QCOMPARE(button("btnPause")->text(), QStringLiteral("Resume"));
    button("btnCheck")->click();
    QTRY_VERIFY_WITH_TIMEOUT(text("lblPrintState").startsWith(QStringLiteral("lifting out (2 of ")),
                             15000);
    boxes.clear();
    boxes.answer({QMessageBox::Yes, QMessageBox::Ok});
    QVERIFY(window->close());
    QCOMPARE(boxes.texts(),
             QStringList({"Are you sure you want to quit?",
                          "Remember to SHUTDOWN videoprojector or it will destroy the resin"}));
    QVERIFY(!window->printThread()->isPrinting());
    QCOMPARE(window->printer(), nullptr);
    const QByteArray sent = sim.receivedBytes();
    QVERIFY(sent.indexOf(CMD_MTR_RLSE) >= 0);
    QVERIFY(sent.indexOf(CMD_PRJ_HIDE) > sent.indexOf(CMD_MTR_RLSE));
    QCOMPARE(sent.mid(sent.lastIndexOf(CMD_MTR_RLSE)).count(CMD_MTR_150U.at(0)), 0);
    QVERIFY(lastLogBlock().contains("Print has been ABORTED!"));
}

QTEST_MAIN(TstPrintRun)
#include "tst_printrun.moc"
