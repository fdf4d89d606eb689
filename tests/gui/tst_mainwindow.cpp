// The main window's frame: its start state on an empty settings.ini, the printing controls,
// navigation between the pages and the quit sequence with a simulated board attached.
#include "gui/mainwindow.h"

#include "app/constants.h"
#include "printer/commands.h"
#include "printer/printer.h"
#include "projector/projector.h"
#include "settings/settingsglobals.h"
#include "slicer/slicer.h"
#include "tests/gui/windowfixture.h"
#include "tests/support/testsupport.h"
#include "tools/boardsim/boardsimulator.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TstMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startState();
    void togglePrintingControls_data();
    void togglePrintingControls();
    void navigation_data();
    void navigation();
    void quitFromMenuWhileIdle();
    void quitWhileBusy_data();
    void quitWhileBusy();

private:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    // Answers the next modal boxes in turn with `answers`, recording each box.
    void answerBoxes(const QList<QMessageBox::StandardButton>& answers);

    template <typename T> T* widget(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qWarning("no widget %s", name);
        return w;
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    QList<Box> boxes;
    QTimer answerer;
    QList<QMessageBox::StandardButton> pending;
};

void TstMainWindow::answerBoxes(const QList<QMessageBox::StandardButton>& answers)
{
    boxes.clear();
    pending = answers;
    answerer.disconnect();
    answerer.setInterval(10);
    connect(&answerer, &QTimer::timeout, this, [this]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || pending.isEmpty())
            return;
        QAbstractButton* def = box->defaultButton();
        boxes.append({box->windowTitle(), box->text(),
                      def ? box->standardButton(def) : QMessageBox::NoButton});
        const QMessageBox::StandardButton answer = pending.takeFirst();
        if (pending.isEmpty())
            answerer.stop();
        box->button(answer)->click();
    });
    answerer.start();
}

void TstMainWindow::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    QVERIFY(WindowFixture::prepareFolders(dir));
}

void TstMainWindow::init()
{
    // Every window starts from a settings.ini that holds only the scan's port choice.
    QVERIFY(WindowFixture::writeSettings());
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TstMainWindow::cleanup()
{
    window.reset();
    // The quit sequence ends with QCoreApplication::quit(), which leaves every later event loop
    // (a modal box's among them) returning at once; a short run of the application loop clears
    // that for the next test.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

void TstMainWindow::startState()
{
    QCOMPARE(widget<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    // The form checks Add Base; the stored default (false) wins.
    QVERIFY(!widget<QCheckBox>("checkBoxAddBase")->isChecked());
    QVERIFY(widget<QCheckBox>("checkBoxSuGiu")->isChecked());
    auto* resins = widget<QComboBox>("cboResins");
    QCOMPARE(resins->currentIndex(), resins->count() > 0 ? 0 : -1);
    QCOMPARE(window->projector()->getOffsetX(), 0);
    QCOMPARE(window->projector()->getOffsetY(), 0);
    QCOMPARE(window->projector()->getRotation(), 0.0);
    QCOMPARE(window->printer(), nullptr);
    QVERIFY(window->isConstructed());

    QVERIFY(widget<QPushButton>("btnLoadStl")->isEnabled());
    QVERIFY(!widget<QPushButton>("btnRemoveStl")->isEnabled());
    QVERIFY(!widget<QWidget>("btnReset")->isVisibleTo(window.get()));
    QVERIFY(!widget<QWidget>("grpBoxAdvancedSettings")->isVisibleTo(window.get()));
    QVERIFY(!widget<QWidget>("grpOffsetProjector")->isVisibleTo(window.get()));
    QVERIFY(widget<QWidget>("grpBoxInfo")->isVisibleTo(window.get()));
    QVERIFY(!widget<QAction>("actionLoad_Scene")->isVisible());

    auto* increments = widget<QComboBox>("cboZIncrement");
    QCOMPARE(increments->count(), 3);
    QCOMPARE(increments->itemText(0), QStringLiteral("150"));
    QCOMPARE(increments->itemText(2), QStringLiteral("37.5"));
    QCOMPARE(widget<QComboBox>("comboPrintArea")->count(), 5);
    QCOMPARE(widget<QSpinBox>("spinFramesDelay")->value(), SETTINGS_WAIT_TIME);
    QCOMPARE(widget<QSpinBox>("spinPreMovement")->value(), SETTINGS_PRE_TIME);
}

void TstMainWindow::togglePrintingControls_data()
{
    QTest::addColumn<bool>("printing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    const QStringList followers = {"lblDesProgress", "lblNrFrames", "progBarPrint",
                                   "lblRemaining",   "lblETA",      "btnAbort",
                                   "btnPause",       "btnCheck",    "progBarFrame"};
    for (bool printing : {true, false}) {
        const char* state = printing ? "printing" : "idle";
        for (const QString& name : followers)
            QTest::addRow("%s %s", state, qPrintable(name)) << printing << name << printing;
        for (const char* name : {"btnStartPrinting", "btnTestLayers"})
            QTest::addRow("%s %s", state, name) << printing << QString(name) << !printing;
    }
}

void TstMainWindow::togglePrintingControls()
{
    QFETCH(bool, printing);
    QFETCH(QString, name);
    QFETCH(bool, enabled);
    auto* w = window->findChild<QWidget*>(name);
    QVERIFY(w);
    window->togglePrintingControls(!printing);
    window->togglePrintingControls(printing);
    QCOMPARE(w->isEnabled(), enabled);
}

void TstMainWindow::navigation_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("to");
    const QList<QPair<QString, int>> buttons = {{"btnGoToCalibration", 1},
                                                {"btnBackTo3D", 0},
                                                {"btnGoToPrinting", 2},
                                                {"btnBackToCalibration", 1}};
    for (int from = 0; from < 3; ++from)
        for (const auto& b : buttons)
            QTest::addRow("page %d %s", from, qPrintable(b.first)) << from << b.first << b.second;
}

// The buttons are clicked on whatever page shows; none is refused.
void TstMainWindow::navigation()
{
    QFETCH(int, from);
    QFETCH(QString, button);
    QFETCH(int, to);
    auto* pages = widget<QStackedWidget>("stackedWidget");
    pages->setCurrentIndex(from);
    auto* b = window->findChild<QPushButton*>(button);
    QVERIFY(b);
    b->click();
    QCOMPARE(pages->currentIndex(), to);
}

void TstMainWindow::quitFromMenuWhileIdle()
{
    BoardSimulator sim;
    QString why;
    QVERIFY2(sim.start(dir.filePath(QStringLiteral("trellion")), &why), qPrintable(why));
    Printer* printer = window->usePrinterPort(sim.linkPath());
    QVERIFY(printer->openConnection());

    widget<QSpinBox>("spinFramesDelay")->setValue(7300);
    widget<QCheckBox>("checkBoxAddBase")->setChecked(true);
    window->projector()->setOffset(12, -5);
    window->projector()->setRotation(1.5f);

    answerBoxes({QMessageBox::Ok});
    widget<QAction>("actionQuit")->trigger();

    QCOMPARE(boxes.size(), 1); // no question while idle, only the projector warning
    QCOMPARE(boxes[0].title, MSGBOX_HEADER);
    QCOMPARE(boxes[0].text,
             QStringLiteral("Remember to SHUTDOWN videoprojector or it will destroy the resin"));
    QTRY_VERIFY(sim.receivedBytes().contains(CMD_PRJ_HIDE));
    QCOMPARE(window->printer(), nullptr);

    QSettings ini(SETTINGS_PATH, QSettings::IniFormat);
    ini.beginGroup(SETTINGS_PRINTER_SECTION);
    QCOMPARE(ini.value(QStringLiteral("ProjectorOffsetX")).toInt(), 12);
    QCOMPARE(ini.value(QStringLiteral("ProjectorOffsetY")).toInt(), -5);
    QCOMPARE(ini.value(QStringLiteral("ProjectorRotation")).toDouble(), 1.5);
    QVERIFY(ini.contains(SETTINGS_PARAMETER_LAST_RESIN_INDEX));
    ini.endGroup();
    ini.beginGroup(SETTINGS_PROGRAM_SECTION);
    QCOMPARE(ini.value(SETTINGS_PARAMETER_ADD_BASE).toBool(), true);
    QCOMPARE(ini.value(SETTINGS_PARAMETER_WAIT_TIME).toInt(), 7300);
}

void TstMainWindow::quitWhileBusy_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QMessageBox::StandardButton>("expectedDefault");
    QTest::addColumn<bool>("quits");
    QTest::newRow("menu, No") << true << QMessageBox::No << QMessageBox::Yes << false;
    QTest::newRow("menu, Yes") << true << QMessageBox::Yes << QMessageBox::Yes << true;
    QTest::newRow("close, No") << false << QMessageBox::No << QMessageBox::No << false;
    QTest::newRow("close, Yes") << false << QMessageBox::Yes << QMessageBox::No << true;
}

// A slicing run counts as busy like a print: quitting asks first, and No leaves everything going.
void TstMainWindow::quitWhileBusy()
{
    QFETCH(bool, fromMenu);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QMessageBox::StandardButton, expectedDefault);
    QFETCH(bool, quits);
    window->slicer()->turnOnSlicing();
    QVERIFY(window->isBusy());
    answerBoxes({answer, QMessageBox::Ok});
    if (fromMenu)
        widget<QAction>("actionQuit")->trigger();
    else
        window->close();
    window->slicer()->turnOffSlicing();

    QVERIFY(!boxes.isEmpty());
    QCOMPARE(boxes[0].title, MSGBOX_ALERT);
    QCOMPARE(boxes[0].text, QStringLiteral("Are you sure you want to quit?"));
    QCOMPARE(boxes[0].defaultButton, expectedDefault);
    QCOMPARE(boxes.size(), quits ? 2 : 1); // the projector warning only when quitting
    if (!fromMenu)
        QCOMPARE(window->isVisible(), !quits);
    answerer.stop();
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
