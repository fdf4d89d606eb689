// The calibration page with simulated boards: the silent start-up connection, the scan guard,
// the choice between two printers, print-area values and adjustments, Auto Calibration and the
// connection watch noticing a board that vanished and re-finding one at the same path.
#include "gui/mainwindow.h"

#include "app/constants.h"
#include "printer/commands.h"
#include "printer/printareas.h"
#include "printer/printer.h"
#include "printer/printtimings.h"
#include "projector/projector.h"
#include "tests/gui/windowdriver.h"
#include "tests/gui/windowfixture.h"
#include "tests/support/testsupport.h"
#include "tools/boardsim/boardsimulator.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using WindowDriver::widget;

class TstConnection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void startupConnectsSilently();
    void boardTimingsFromSettings_data();
    void boardTimingsFromSettings();
    void scanGuard();
    void twoPrinters();
    void printAreaValuesAndSteps();
    void autoCalibration();
    void connectionWatch();

private:
    // Starts simulators at dir/trellion<N>, lists them as the scan's ports and builds the window.
    // `more` goes into settings.ini's [PrintSettings].
    void startWindow(int simulators, int homeMs = 200, const QByteArray& more = {});
    QString label() const { return widget<QLabel>(window.get(), "lblPrinterStatus")->text(); }
    QPushButton* button(const char* name) const { return widget<QPushButton>(window.get(), name); }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<BoardSimulator>> sims;
    std::unique_ptr<MainWindow> window;
    WindowDriver::BoxAnswerer boxes;
};

void TstConnection::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    QVERIFY(WindowFixture::prepareFolders(dir));
    // One resin with its own exposure per print area.
    QFile resins(RESINS_PATH);
    QVERIFY(resins.open(QIODevice::WriteOnly | QIODevice::Truncate));
    resins.write("[resin01]\nbrand=Tenmora\nmodel=Standard Blend\ncolor=Black\ncost=45\n"
                 "timeA1=1100\ntimeA2=2200\ntimeA3=3300\ntimeA4=4400\ntimeA5=5500\n");
}

void TstConnection::cleanup()
{
    boxes.clear();
    window.reset();
    sims.clear();
    PrintAreas::restoreDefaults();
}

void TstConnection::startWindow(int simulators, int homeMs, const QByteArray& more)
{
    QStringList ports;
    for (int i = 0; i < simulators; ++i) {
        auto sim = std::make_unique<BoardSimulator>();
        sim->setHomeMs(homeMs);
        QString why;
        const QString path = dir.filePath(QStringLiteral("trellion%1").arg(i));
        QVERIFY2(sim->start(path, &why), qPrintable(why));
        ports << path;
        sims.push_back(std::move(sim));
    }
    QVERIFY(WindowFixture::writeSettings(ports, more));
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TstConnection::startupConnectsSilently()
{
    startWindow(1, 1000);
    // No box: the start-up scan is silent; the end stops have not answered yet.
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Printer automatically detected."));
    QCOMPARE(label(), QStringLiteral("CONNECTED"));
    QVERIFY(window->printer());
    QCOMPARE(window->printer()->getPortName(), sims[0]->linkPath());
    QTRY_COMPARE_WITH_TIMEOUT(label(), QStringLiteral("READY TO CALIBRATE"), 5000);
    QVERIFY(sims[0]->motorEnabled());
    QVERIFY(!button("btnConnectPrinter")->isEnabled());
    QVERIFY(button("btnUp")->isEnabled());
}

// The board's timings of settings.ini count from the connection on; a value out of its range
// connects nothing and says why.
void TstConnection::boardTimingsFromSettings_data()
{
    QTest::addColumn<QByteArray>("more");
    QTest::addColumn<QString>("message"); // empty: connected
    QTest::newRow("read") << QByteArray("lift_gap_ms=40\nport_settle_ms=0\n") << QString();
    QTest::newRow("out of range")
        << QByteArray("lift_gap_ms=5001\n")
        << QStringLiteral("settings.ini: lift_gap_ms=5001 in [PrintSettings] is not a whole "
                          "number of ms from 0 to 5000");
}

void TstConnection::boardTimingsFromSettings()
{
    QFETCH(QByteArray, more);
    QFETCH(QString, message);
    const PrintTimings before = PrintTimings::current();
    startWindow(1, 200, more);
    const PrintTimings now = PrintTimings::current();
    PrintTimings::setCurrent(before);
    if (message.isEmpty()) {
        QCOMPARE(label(), QStringLiteral("CONNECTED"));
        QCOMPARE(now.liftGapMs, 40);
        QCOMPARE(now.portSettleMs, 0);
        QCOMPARE(now.answerTimeoutMs, before.answerTimeoutMs);
    } else {
        QCOMPARE(window->statusBar()->currentMessage(), message);
        QCOMPARE(label(), QStringLiteral("OFFLINE"));
        QVERIFY(sims[0]->receivedBytes().isEmpty());
        QCOMPARE(now.liftGapMs, before.liftGapMs);
    }
}

void TstConnection::scanGuard()
{
    startWindow(1);
    QTRY_COMPARE(label(), QStringLiteral("READY TO CALIBRATE"));
    // The first manual scan runs at once; it is timed from just after a whole second so that
    // the second press, 3 s later, falls 3 whole seconds after it.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    QTRY_VERIFY(QDateTime::currentSecsSinceEpoch() > second);
    QElapsedTimer clock;
    clock.start();
    boxes.answer({QMessageBox::Ok});
    const qint64 firstScan = QDateTime::currentSecsSinceEpoch(); // what the slot reads next
    button("btnScanPrinter")->click();
    QCOMPARE(boxes.texts(), QStringList({"Printer successfully connected!"}));
    const qint64 scanned = sims[0]->receivedBytes().count(CMD_SEND_ACK.at(0));
    QTest::qWait(int(3050 - clock.elapsed()));
    // Whole seconds apart as the slot counts them: 3 on an idle machine (so "4 seconds"); a
    // starved machine can cross one more second boundary between the stamps.
    const qint64 apart = QDateTime::currentSecsSinceEpoch() - firstScan;
    QVERIFY2(apart >= 3 && apart <= 4, qPrintable(QString::number(apart)));
    button("btnScanPrinter")->click();
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Must wait %1 seconds before perform another scan").arg(7 - apart));
    QCOMPARE(label(), QStringLiteral("OFFLINE"));
    QCOMPARE(sims[0]->receivedBytes().count(CMD_SEND_ACK.at(0)), scanned); // no new probe
}

void TstConnection::twoPrinters()
{
    startWindow(2);
    auto* ports = widget<QComboBox>(window.get(), "cboArduinoPorts");
    QCOMPARE(ports->count(), 2);
    QCOMPARE(ports->currentIndex(), 0);
    QVERIFY(ports->isEnabled());
    QVERIFY(button("btnConnectPrinter")->isEnabled());
    QCOMPARE(window->printer()->getPortName(), sims[0]->linkPath());
    QCOMPARE(window->printer()->getStatus(), ONLINE); // preselected, not connected

    ports->setCurrentIndex(1);
    Printer* second = window->printer();
    QCOMPARE(second->getPortName(), sims[1]->linkPath());
    sims[0]->clearLogs();
    boxes.answer({QMessageBox::Ok});
    button("btnConnectPrinter")->click();
    QCOMPARE(boxes.texts(), QStringList({"Printer successfully connected!"}));
    QTRY_COMPARE(label(), QStringLiteral("READY TO CALIBRATE"));
    QVERIFY(sims[1]->motorEnabled());
    QVERIFY(!sims[0]->motorEnabled());
    QVERIFY(sims[0]->receivedBytes().isEmpty());

    ports->setCurrentIndex(0); // a fresh printer object for the first port
    QVERIFY(window->printer());
    QCOMPARE(window->printer()->getPortName(), sims[0]->linkPath());
    QCOMPARE(window->printer()->getStatus(), ONLINE);
}

void TstConnection::printAreaValuesAndSteps()
{
    startWindow(0);
    button("btnGoToCalibration")->click();
    button("btnCalibration")->click(); // two screens, the second 1920 x 1080
    QVERIFY(widget<QWidget>(window.get(), "grpBoxZoom")->isEnabled());
    QVERIFY(!button("btnShowGrid")->isEnabled()); // the grid is shown
    QVERIFY(button("btnHideGrid")->isEnabled());

    widget<QComboBox>(window.get(), "comboPrintArea")->setCurrentIndex(3);
    const auto text = [this](const char* name) {
        return widget<QLabel>(window.get(), name)->text();
    };
    QCOMPARE(text("doubleSpinBoxZoomValue"), QStringLiteral("14.37"));
    QCOMPARE(text("doubleSpinBoxOffsetXValue"), QStringLiteral("55"));
    QCOMPARE(text("doubleSpinBoxOffsetYValue"), QStringLiteral("0"));
    QCOMPARE(text("doubleSpinBoxRotationValue"), QStringLiteral("0.00"));
    // The chosen resin's exposure for the fourth area.
    QCOMPARE(widget<QSpinBox>(window.get(), "spinFramesDelay")->value(), 4400);

    button("btnShowOffsetControlsProjector")->click();
    QVERIFY(widget<QWidget>(window.get(), "grpOffsetProjector")->isVisible());
    QCOMPARE(button("btnShowOffsetControlsProjector")->text(),
             QStringLiteral("Hide advanced settings"));
    QCOMPARE(widget<QSpinBox>(window.get(), "spinZoomFactor")->value(), 10);
    button("btnZoomIn")->click();
    QCOMPARE(text("doubleSpinBoxZoomValue"), QStringLiteral("14.47"));
    QCOMPARE(PrintAreas::byId(3)->scale, window->projector()->getScaleFactor());
    QVERIFY(qAbs(PrintAreas::byId(3)->scale - 14.47f) < 1e-4f);
    button("btnSubOffsetX")->click();
    QCOMPARE(text("doubleSpinBoxOffsetXValue"), QStringLiteral("45"));
    QCOMPARE(PrintAreas::byId(3)->offsetX, 45);
    QCOMPARE(window->projector()->getOffsetX(), 45);
}

void TstConnection::autoCalibration()
{
    startWindow(1);
    QTRY_COMPARE(label(), QStringLiteral("READY TO CALIBRATE"));
    button("btnCalibration")->click();
    auto* areas = widget<QComboBox>(window.get(), "comboPrintArea");
    areas->setCurrentIndex(1);
    areas->setCurrentIndex(0);
    sims[0]->clearLogs();
    button("btnAutoScaleCalibration")->click();
    QTRY_VERIFY(sims[0]->receivedBytes().contains(CMD_PRINT_AREA_04));
    QCOMPARE(quint8(CMD_PRINT_AREA_04.at(0)), quint8(0xC4));
    QTRY_COMPARE(label(), QStringLiteral("READY TO PRINT"));
    QCOMPARE(sims[0]->printArea(), quint8(0xC4));
    QVERIFY(window->printer()->isReadyToPrint());
    QVERIFY(!button("btnShowGrid")->isEnabled()); // the grid shown again with the calibration
}

void TstConnection::connectionWatch()
{
    startWindow(1);
    QTRY_COMPARE(label(), QStringLiteral("READY TO CALIBRATE"));
    // The watch's 20 s check and 1.1 s countdown, made short (the print countdown timer has the
    // same 1.1 s interval; no print runs here).
    const QList<QTimer*> checks = WindowDriver::timersWithInterval(window.get(), 20000);
    QCOMPARE(checks.size(), 1);
    QVERIFY(checks[0]->isActive()); // started by the connection
    const QList<QTimer*> waits = WindowDriver::timersWithInterval(window.get(), 1100);
    for (QTimer* t : waits)
        t->setInterval(50);
    checks[0]->setInterval(300);

    const QString path = sims[0]->linkPath();
    sims[0]->vanish();
    QTRY_COMPARE_WITH_TIMEOUT(label(), QStringLiteral("OFFLINE"), 5000);
    QVERIFY(!button("btnScanPrinter")->isEnabled());
    QVERIFY(!checks[0]->isActive());

    BoardSimulator back;
    QString why;
    QVERIFY2(back.start(path, &why), qPrintable(why));
    QTRY_COMPARE_WITH_TIMEOUT(label(), QStringLiteral("READY TO CALIBRATE"), 15000);
    QVERIFY(back.motorEnabled());
    QVERIFY(button("btnScanPrinter")->isEnabled());
    QCOMPARE(window->printer()->getPortName(), path);
    QVERIFY(checks[0]->isActive()); // watching again
    window.reset();                 // before the simulator goes
}

QTEST_MAIN(TstConnection)
#include "tst_connection.moc"
