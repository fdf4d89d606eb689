// Calibration and print start on a desktop without a usable projector screen. Built twice: with
// STRATIVA_ONE_SCREEN for a single screen (no projector: Calibration and Start Printing refuse),
// and without it for a 1920 x 1200 second screen (the resolution refusal).
#include "gui/mainwindow.h"

#include "printer/printer.h"
#include "printing/printthread.h"
#include "tests/gui/packagefixture.h"
#include "tests/gui/windowdriver.h"
#include "tests/gui/windowfixture.h"
#include "tests/support/testsupport.h"
#include "tools/boardsim/boardsimulator.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using WindowDriver::widget;

// Runs one main window against a simulated board, so that the screen layout is the only thing left
// to refuse. The start-up slot builds the window and waits until the board is ready, and the test
// slots then share that window, board and box recorder. Each test queues its answer, clicks a
// button, then compares the exact box text and checks that nothing was started.
class TstCalibrationScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void calibrationRefused();
#ifdef STRATIVA_ONE_SCREEN
    void printStartRefused();
#endif

private:
    QTemporaryDir dir;
    BoardSimulator sim;
    std::unique_ptr<MainWindow> window;
    WindowDriver::BoxAnswerer boxes;
};

void TstCalibrationScreens::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    QVERIFY(WindowFixture::prepareFolders(dir));
    QString why;
    QVERIFY2(sim.start(dir.filePath(QStringLiteral("trellion")), &why), qPrintable(why));
    // The settings must name the simulator's port before the window is built, because the window
    // connects to the board without any click here.
    QVERIFY(WindowFixture::writeSettings({sim.linkPath()}));
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(widget<QLabel>(window.get(), "lblPrinterStatus")->text(),
                 QStringLiteral("READY TO CALIBRATE"));
}

void TstCalibrationScreens::cleanupTestCase()
{
    // Drops the window while the simulator and the box answerer still exist; as members, the
    // answerer would otherwise be destroyed before it.
    window.reset();
}

void TstCalibrationScreens::calibrationRefused()
{
#ifdef STRATIVA_ONE_SCREEN
    QCOMPARE(QGuiApplication::screens().size(), 1);
    const QString expected =
        QStringLiteral("No projector detected! Connect the projector as the second "
                       "screen, at 1920 × 1080.");
#else
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(QGuiApplication::screens().at(1)->size(), QSize(1920, 1200));
    const QString expected =
        QStringLiteral("Seems Projector resolution isn't 1920x1080. Please fix it.");
#endif
    boxes.answer({QMessageBox::Ok});
    widget<QPushButton>(window.get(), "btnCalibration")->click();
    QCOMPARE(boxes.texts(), QStringList({expected}));
    QVERIFY(!widget<QWidget>(window.get(), "grpBoxZoom")->isEnabled());
}

#ifdef STRATIVA_ONE_SCREEN
// A package and a connected printer, but no second screen: the third check refuses.
void TstCalibrationScreens::printStartRefused()
{
    const QString zyl = PackageFixture::write(dir.filePath(QStringLiteral("cube")),
                                              QStringLiteral("cube"), 3, 150.0f);
    QVERIFY(!zyl.isEmpty());
    window->setZylFilePath(zyl);
    boxes.clear();
    boxes.answer({QMessageBox::Ok});
    widget<QPushButton>(window.get(), "btnStartPrinting")->click();
    QCOMPARE(boxes.texts(), QStringList({"Print cannot be started!\nPlease ensure that the "
                                         "projector is connected and extended."}));
    QVERIFY(!window->printThread()->isPrinting());
}
#endif

QTEST_MAIN(TstCalibrationScreens)
#include "tst_calibrationscreens.moc"
