// The main window's frame: its start state on an empty settings.ini, the printing controls,
// navigation between the pages and the quit sequence with a simulated board attached.
#include "gui/mainwindow.h"

#include "app/constants.h"
#include "printer/commands.h"
#include "printer/printareas.h"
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
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

// Drives a real main window through its own widgets and compares what it shows, stores and sends
// with fixed expectations. init() builds a new window on rewritten settings before each test or
// data row, and cleanup() destroys it, so tests share only the temporary folder and the
// box-answering state. Widgets are found by object name. Tests that need other files on disk drop
// the window, change the files and build a second one. Modal boxes block the code that opens them,
// so their answers must be queued first with answerBoxes(), whose timer clicks them and records
// them in `boxes`. The metatype declaration lets message box buttons be a column of test data.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TstMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startState();
    void storedChoicesAtStart();
    void resinCatalogueThatIsAPipe();
    void resinTimeForPrintArea();
    void form_data();
    void form();
    void formNamesUnique();
    void shortcuts();
    void aboutDialog();
    void togglePrintingControls_data();
    void togglePrintingControls();
    void navigation_data();
    void navigation();
    void quitFromMenuWhileIdle();
    void quitWhileBusy_data();
    void quitWhileBusy();

private:
    // What one message box looked like at the moment it was answered; the widget itself need not
    // outlive the click.
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    // Answers the next modal boxes in turn with `answers`, recording each box.
    void answerBoxes(const QList<QMessageBox::StandardButton>& answers);

    // Finds a descendant by object name and type; a widget of that name but another type counts as
    // missing. Callers such as startState() use the result at once, so the warning tells which
    // name was wrong.
    template <typename T> T* widget(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qWarning("no widget %s", name);
        return w;
    }

    QTemporaryDir dir;
    // Held by pointer so that a test can destroy the window and build another within one run.
    // Declared after `dir`, it is also destroyed before the folder is removed.
    std::unique_ptr<MainWindow> window;
    QList<Box> boxes;
    QTimer answerer;
    // Answers not yet used, in the order the boxes are expected; the polling timer runs until this
    // list is empty or a test stops it.
    QList<QMessageBox::StandardButton> pending;
};

void TstMainWindow::answerBoxes(const QList<QMessageBox::StandardButton>& answers)
{
    boxes.clear();
    pending = answers;
    // The timer outlives a single test, so the connection of an earlier call must go. With two
    // connections one tick would run the handler twice and could use up two answers.
    answerer.disconnect();
    answerer.setInterval(10);
    // A modal box runs its own event loop, which still delivers timeouts, so this handler can act
    // while the code that opened the box is waiting. Ticks without a message box on top do nothing
    // and leave the timer running.
    connect(&answerer, &QTimer::timeout, this, [this]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || pending.isEmpty())
            return;
        QAbstractButton* def = box->defaultButton();
        // Recorded before the click, because the click ends the box and its owner may then destroy
        // it. NoButton stands for a box without a default button.
        boxes.append({box->windowTitle(), box->text(),
                      def ? box->standardButton(def) : QMessageBox::NoButton});
        // The answer is taken and the timer stopped before the click, so the state is settled
        // whatever the click sets off. With {Yes, Ok} the first box gets Yes and the second Ok;
        // after that nothing is pressed any more.
        const QMessageBox::StandardButton answer = pending.takeFirst();
        if (pending.isEmpty())
            answerer.stop();
        // The queued answer must be a button the box really has, since button() returns null for
        // one that it lacks.
        box->button(answer)->click();
    });
    answerer.start();
}

void TstMainWindow::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    // Has to come before the first init(), which writes settings and builds a window on these
    // folders.
    QVERIFY(WindowFixture::prepareFolders(dir));
}

void TstMainWindow::init()
{
    // Every window starts from a settings.ini that holds only the scan's port choice.
    QVERIFY(WindowFixture::writeSettings());
    window = std::make_unique<MainWindow>();
    window->show();
    // Waiting for the window to be on screen lets tests rely on its visible state, as
    // quitWhileBusy() does when it checks whether a close was refused.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TstMainWindow::cleanup()
{
    // The window goes first, so the short loop below handles no timers or events of its own.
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
    // An empty combo box has the index -1, so the check holds with or without resins in the
    // catalogue.
    QCOMPARE(resins->currentIndex(), resins->count() > 0 ? 0 : -1);
    QCOMPARE(window->projector()->getOffsetX(), 0);
    QCOMPARE(window->projector()->getOffsetY(), 0);
    QCOMPARE(window->projector()->getRotation(), 0.0);
    // The window starts without a printer; quitFromMenuWhileIdle() gets one by calling
    // usePrinterPort().
    QCOMPARE(window->printer(), nullptr);
    QVERIFY(window->isConstructed());

    QVERIFY(widget<QPushButton>("btnLoadStl")->isEnabled());
    QVERIFY(!widget<QPushButton>("btnRemoveStl")->isEnabled());
    // isVisibleTo() is false if the widget or a parent below the window is hidden, and it does not
    // depend on whether the window itself is on screen.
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

// What settings.ini holds from the last run is what the window starts with.
void TstMainWindow::storedChoicesAtStart()
{
    // The window from init() has already read its settings, so it is dropped and a second one
    // built after the file has changed.
    window.reset();
    {
        // The inner block matters: destroying the QSettings object writes the values out before
        // the new window reads them.
        QSettings ini(SETTINGS_PATH, QSettings::IniFormat);
        ini.setValue(QStringLiteral("PrintSettings/ProjectorOffsetX"), 7);
        ini.setValue(QStringLiteral("PrintSettings/ProjectorOffsetY"), -3);
        ini.setValue(QStringLiteral("PrintSettings/ProjectorRotation"), 2.5);
        ini.setValue(QStringLiteral("PrintSettings/last_resin_index"), 2);
        ini.setValue(QStringLiteral("ProgramSettings/add_base"), true);
    }
    window = std::make_unique<MainWindow>();
    QVERIFY(widget<QCheckBox>("checkBoxAddBase")->isChecked());
    auto* resins = widget<QComboBox>("cboResins");
    // The stored index 2 needs at least three resins. With a shorter catalogue the test stops here
    // instead of comparing against some other index.
    QVERIFY(resins->count() > 2);
    QCOMPARE(resins->currentIndex(), 2);
    // The stored placement is read first; filling the print-area chooser then makes the first
    // area current, and its record places the projector.
    const PrintArea* first = PrintAreas::byId(0);
    QCOMPARE(window->projector()->getOffsetX(), first->offsetX);
    QCOMPARE(window->projector()->getOffsetY(), first->offsetY);
    QCOMPARE(window->projector()->getRotation(), double(first->rotation));
    QCOMPARE(widget<QStackedWidget>("stackedWidget")->currentIndex(), 0);
}

// A named pipe at resins.ini would block the start for ever: the window starts without resins.
void TstMainWindow::resinCatalogueThatIsAPipe()
{
    window.reset();
    const QString saved = RESINS_PATH + QStringLiteral(".saved");
    // The catalogue is moved aside, not deleted, because later tests use the same folder. The move
    // also frees the name, as mkfifo() fails on a path that exists.
    QVERIFY(QFile::rename(RESINS_PATH, saved));
    QCOMPARE(::mkfifo(QFile::encodeName(RESINS_PATH).constData(), 0600), 0);
    // Must be registered before the window is built. It also makes the warning compulsory: the
    // test fails if no message matches.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Resins: .* named pipe")));
    window = std::make_unique<MainWindow>();
    // The count is kept and the catalogue put back before the comparison, since a failing check
    // leaves the function at once and would leave the pipe in place for later tests.
    const int count = widget<QComboBox>("cboResins")->count();
    QVERIFY(QFile::remove(RESINS_PATH));
    QVERIFY(QFile::rename(saved, RESINS_PATH));
    QCOMPARE(count, 0);
    QVERIFY(window->isConstructed());
}

// Choosing a resin puts its exposure time for the current print area into the curing time.
void TstMainWindow::resinTimeForPrintArea()
{
    window.reset();
    const QString saved = RESINS_PATH + QStringLiteral(".saved");
    QVERIFY(QFile::rename(RESINS_PATH, saved));
    {
        // The block closes the file, and so flushes it, before the window reads the catalogue.
        QFile ini(RESINS_PATH);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The thousands digit gives the resin and the hundreds digit the print area: 2300 is the
        // second resin on the third area. A mix-up of either shows directly in the curing time.
        ini.write("[a]\nbrand=Acme\nmodel=One\ntimeA1=1100\ntimeA2=1200\ntimeA3=1300\n"
                  "timeA4=1400\ntimeA5=1500\n"
                  "[b]\nbrand=Acme\nmodel=Two\ntimeA1=2100\ntimeA2=2200\ntimeA3=2300\n"
                  "timeA4=2400\ntimeA5=2500\n");
    }
    // The resins are read while the window is built, so the saved catalogue can go back before the
    // checks and the window still lists these two.
    window = std::make_unique<MainWindow>();
    QVERIFY(QFile::remove(RESINS_PATH));
    QVERIFY(QFile::rename(saved, RESINS_PATH));
    auto* resins = widget<QComboBox>("cboResins");
    QCOMPARE(resins->count(), 2);
    QCOMPARE(resins->itemText(1), QStringLiteral("Acme Two"));
    // Index 2 is the third area, so timeA3 applies: 2300 for resin 1, then 1300 for resin 0. Each
    // step picks an index other than the current one, because a combo box signals only real
    // changes.
    widget<QComboBox>("comboPrintArea")->setCurrentIndex(2);
    resins->setCurrentIndex(1);
    QCOMPARE(widget<QSpinBox>("spinFramesDelay")->value(), 2300);
    resins->setCurrentIndex(0);
    QCOMPARE(widget<QSpinBox>("spinFramesDelay")->value(), 1300);
}

void TstMainWindow::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    const auto row = [](const char* name, const char* property, const QVariant& value) {
        QTest::addRow("%s.%s", name, property)
            << QString::fromLatin1(name) << QByteArray(property) << value;
    };
    // the window and its menus
    row("MainWindow", "windowTitle", "Strativa");
    row("MainWindow", "maximumSize", QSize(1366, 768));
    row("MainWindow", "focusPolicy", int(Qt::StrongFocus));
    row("menuFile", "title", "File");
    row("menuLanguage", "title", "Language");
    row("menuHelp", "title", "?");
    row("actionSettings", "text", "Settings");
    row("actionQuit", "text", "Quit");
    row("actionAbout", "text", "About");
    // page 0
    row("viewer", "minimumSize", QSize(600, 500));
    row("listView", "maximumHeight", 150);
    row("listView", "selectionMode", int(QAbstractItemView::ContiguousSelection));
    row("listView", "editTriggers", int(QAbstractItemView::NoEditTriggers));
    row("lblBedConfigurationName", "text", "Bed Configuration");
    row("sliderRotZ", "minimum", 0);
    row("sliderRotZ", "maximum", 360);
    row("sliderRotZ", "orientation", int(Qt::Horizontal));
    row("lblUnitMass", "text", "g"); // the unit's symbol, as cm³ and cm² beside it
    row("lblUnitVolume", "text", QString::fromUtf8("cm³"));
    row("lblUnitArea", "text", QString::fromUtf8("cm²"));
    row("lblUnitResinCost", "text", QString::fromUtf8("€"));
    row("lblDesZIncrement", "text", QString::fromUtf8("Z slicing increment (µm)"));
    row("chkHollow", "text", "Hollow");
    row("btnSlice", "text", "Slice");
    row("btnGoToCalibration", "text", "Go to Calibration "); // with its trailing blank
    // page 1
    row("frmConnection", "minimumSize", QSize(300, 300));
    row("btnScanPrinter", "text", "Scan Printer");
    row("grpBoxUpDown", "enabled", false);
    row("grpBoxUpDown", "maximumHeight", 140);
    row("cboArduinoPorts", "enabled", false);
    row("lblPrinterStatus", "text", "OFFLINE");
    row("btnConnectPrinter", "enabled", false);
    row("btnUp", "enabled", false);
    row("btnUp", "autoRepeat", true);
    row("btnDown", "text", "Down");
    row("btnDown", "autoRepeat", true);
    row("btnBackTo3D", "text", "Back to 3D");
    row("frmCalibration", "minimumSize", QSize(300, 300));
    row("btnCalibration", "text", "Calibration");
    row("grpBoxZoom", "enabled", false);
    row("comboPrintArea", "enabled", false);
    row("btnAutoScaleCalibration", "text", "Auto Calibration");
    row("btnReverseZoom", "text", "Reset Calibration");
    row("btnShowGrid", "enabled", false);
    row("btnHideGrid", "enabled", false);
    row("btnShowOffsetControlsProjector", "text", "Show Advanced Settings");
    row("btnShowOffsetControlsProjector", "enabled", false);
    row("grpOffsetProjector", "minimumHeight", 150);
    row("lblDesZoomFactor", "text", "Value +/-  (zoom 0.01X, Offset 1X, rotation 0.5):");
    row("spinZoomFactor", "minimum", 1);
    row("spinZoomFactor", "maximum", 100);
    row("spinZoomFactor", "singleStep", 10);
    row("spinZoomFactor", "value", 10);
    row("spinZoomFactor", "enabled", false);
    row("btnZoomIn", "autoRepeat", true);
    row("btnZoomOut", "autoRepeat", true);
    row("doubleSpinBoxRotationValue", "text", "0.00"); // the first print area's, 2 decimals
    row("doubleSpinBoxOffsetXValue", "text", "0");
    row("doubleSpinBoxZoomValue", "enabled", false);
    row("btnGoToPrinting", "text", "Go to Printing");
    // page 2
    row("graphicsView", "minimumSize", QSize(500, 282));
    row("previewSlider", "minimum", 1);
    row("previewSlider", "enabled", false);
    row("lblPrintCurrentFrame", "text", "0"); // no package yet: "0 / 0"
    row("lblPrintTotalFrames", "text", "0");
    row("leLoadZyl", "enabled", false);
    row("btnLoadZyl", "text", "...");
    row("grpBoxStartPrinting", "minimumHeight", 350);
    row("lblDesFramesDelay", "text", "Layer curing time (ms)");
    row("checkBoxSuGiu", "text", "Up/Down Movement");
    row("checkBoxStopServo", "text", "Stop Servo");
    row("btnMakeGradients", "text", "Make Gradients");
    row("chkBoxGradients", "text", "Apply Gradients");
    row("lblDesFramesTimeTable", "text", "Curing Time Specialization Table:");
    row("btnAddRowTableFrameTime", "text", "Add Row");
    row("btnResetTableFrameTime", "text", "Reset table");
    row("btn3xCuringTime", "text", "First 3 at 3x curing time");
    row("btnTestLayers", "text", "Test Layers");
    for (const char* spin :
         {"spinFramesDelay", "spinBaseWaitTime", "spinPreMovement", "spinPostMovement"}) {
        row(spin, "minimum", 100);
        row(spin, "maximum", 9999999);
        row(spin, "singleStep", 100);
    }
    row("progBarFrame", "maximum", 4);
    row("lblNrFrames", "text", "frame 0 of 0");
    row("lblRemaining", "text", "00:00:00");
    row("lblETA", "text", "00:00:00");
    row("btnStartPrinting", "text", "Start Printing");
    row("btnAbort", "text", "Abort");
    row("btnPause", "text", "Pause");
    row("btnCheck", "text", "Extract");
    row("btnBackToCalibration", "text", "Back to Calibration");
    row("progressBarPNG", "visible", false);
}

// The form's names, texts, ranges and start states, as the window shows them after construction.
void TstMainWindow::form()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    // findChild() searches only below the window and cannot return the window itself, hence the
    // separate case.
    QObject* object = name == QLatin1String("MainWindow") ? static_cast<QObject*>(window.get())
                                                          : window->findChild<QObject*>(name);
    QVERIFY2(object, qPrintable(name));
    QVariant actual = object->property(property.constData());
    // An unknown property name yields an invalid QVariant, so a misspelt row fails here with that
    // name.
    QVERIFY2(actual.isValid(), property.constData());
    // For example, focusPolicy arrives as an enum type while its row holds an int. Only rows with
    // an integer expectation are converted, so texts and sizes are compared as they are.
    if (value.type() == QVariant::Int && actual.type() != QVariant::Int)
        actual = actual.toInt(); // enums and flags
    QCOMPARE(actual, value);
}

// Each name of the form belongs to one widget; a clash would leave one of them renamed.
void TstMainWindow::formNamesUnique()
{
    QHash<QString, int> seen;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->window() != window.get())
            continue; // the settings dialog's form has names of its own
        const QString name = child->objectName();
        // Qt gives its internal helper widgets names starting with "qt_" and repeats them, for
        // instance the line edit inside every spin box, so they would count as clashes.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            ++seen[name];
    }
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key()));
    QVERIFY(!seen.contains(QStringLiteral("lblDesRotation1")));
}

void TstMainWindow::shortcuts()
{
    QStringList keys;
    for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        QCOMPARE(shortcut->context(), Qt::WindowShortcut);
        // The portable form does not change with platform or language, and sorting below makes the
        // order in which the shortcuts were created irrelevant.
        keys.append(shortcut->key().toString(QKeySequence::PortableText));
    }
    keys.sort();
    QCOMPARE(keys, (QStringList{"Ctrl+Down", "Ctrl+Up", "Down", "Up"}));
}

void TstMainWindow::aboutDialog()
{
    widget<QAction>("actionAbout")->trigger();
    QDialog* about = nullptr;
    // The dialog has no parent, so it cannot be found below the window. It must still be open when
    // trigger() returns, or this search finds nothing.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("About") && w->isVisible())
            about = qobject_cast<QDialog*>(w);
    }
    QVERIFY(about);
    QCOMPARE(about->windowTitle(), QStringLiteral("About"));
    QCOMPARE(about->parentWidget(), nullptr);
    QVERIFY(about->isModal());
    QCOMPARE(about->minimumSize(), QSize(250, 100));
    QCOMPARE(about->maximumSize(), QSize(524, 300));
    QCOMPARE(about->findChild<QLabel*>("lblVersion")->text(),
             QStringLiteral("Trellion version 1.0.0"));
    QCOMPARE(about->findChild<QLabel*>("lblDisclaimer")->text(),
             QStringLiteral("For any problems or feedback, please contact"));
    auto* mail = about->findChild<QLabel*>("lblMail");
    QVERIFY(mail->text().contains(QStringLiteral("mailto:")));
    QVERIFY(mail->text().contains(QStringLiteral("subject=BugReport")));
    QVERIFY(mail->text().contains(QStringLiteral("body=Dear%20Devs,")));
    QVERIFY(mail->openExternalLinks());
    QVERIFY(about->findChild<QLabel*>("lblWebsite")->openExternalLinks());
    auto* ok = about->findChild<QPushButton*>("btnAboutQuit");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->focusPolicy(), Qt::NoFocus);
    QVERIFY(!ok->autoDefault());
    // The guard turns null if the dialog deletes itself on closing, so the wait below accepts
    // either a deleted or a hidden dialog without touching freed memory.
    QPointer<QDialog> guard(about);
    ok->click();
    QTRY_VERIFY(!guard || !guard->isVisible());
}

void TstMainWindow::togglePrintingControls_data()
{
    QTest::addColumn<bool>("printing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    // These widgets are enabled exactly while printing, and the two start buttons exactly while
    // idle. That gives 11 rows for each state, 22 in all.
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
    // Setting the opposite state first means the second call has to change something; otherwise
    // the idle rows could pass on the window's start state alone.
    window->togglePrintingControls(!printing);
    window->togglePrintingControls(printing);
    QCOMPARE(w->isEnabled(), enabled);
}

void TstMainWindow::navigation_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("to");
    // Each button has one target whatever the starting page, so three pages and four buttons make
    // 12 rows, including clicks on a button whose target already shows.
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
    // click() works on a button that is not on the visible page but does nothing on a disabled
    // one, so the check also requires all four to be enabled.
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

    // Values a new window does not start with, so finding them in the settings file afterwards
    // shows that quitting stored them.
    widget<QSpinBox>("spinFramesDelay")->setValue(7300);
    widget<QCheckBox>("checkBoxAddBase")->setChecked(true);
    window->projector()->setOffset(12, -5);
    window->projector()->setRotation(1.5f);

    // Queued before the trigger, because the quit sequence shows its box inside trigger() and the
    // call returns only once the box has been answered.
    answerBoxes({QMessageBox::Ok});
    widget<QAction>("actionQuit")->trigger();

    QCOMPARE(boxes.size(), 1); // no question while idle, only the projector warning
    QCOMPARE(boxes[0].title, MSGBOX_HEADER);
    QCOMPARE(boxes[0].text,
             QStringLiteral("Remember to SHUTDOWN videoprojector or it will destroy the resin"));
    // The bytes reach the simulated board through its port with some delay, so the check is
    // repeated while events are processed.
    QTRY_VERIFY(sim.receivedBytes().contains(CMD_PRJ_HIDE));
    QCOMPARE(window->printer(), nullptr);

    QSettings ini(SETTINGS_PATH, QSettings::IniFormat);
    ini.beginGroup(SETTINGS_PRINTER_SECTION);
    QCOMPARE(ini.value(QStringLiteral("ProjectorOffsetX")).toInt(), 12);
    QCOMPARE(ini.value(QStringLiteral("ProjectorOffsetY")).toInt(), -5);
    QCOMPARE(ini.value(QStringLiteral("ProjectorRotation")).toDouble(), 1.5);
    // Only the key's presence is checked, as its value depends on which resin happened to be
    // current.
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
    // No is the default of every destructive question, the menu's quit too.
    QTest::newRow("menu, No") << true << QMessageBox::No << QMessageBox::No << false;
    QTest::newRow("menu, Yes") << true << QMessageBox::Yes << QMessageBox::No << true;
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
    // The Ok is for the projector warning that follows a Yes. After a No that box never comes, and
    // the Ok stays queued.
    answerBoxes({answer, QMessageBox::Ok});
    if (fromMenu)
        widget<QAction>("actionQuit")->trigger();
    else
        window->close();
    // Switched off before the checks, because a failing check returns at once and would hand a
    // busy window to cleanup().
    window->slicer()->turnOffSlicing();

    QVERIFY(!boxes.isEmpty());
    QCOMPARE(boxes[0].title, MSGBOX_ALERT);
    QCOMPARE(boxes[0].text, QStringLiteral("Are you sure you want to quit?"));
    QCOMPARE(boxes[0].defaultButton, expectedDefault);
    QCOMPARE(boxes.size(), quits ? 2 : 1); // the projector warning only when quitting
    if (!fromMenu)
        QCOMPARE(window->isVisible(), !quits);
    // After a No the timer is still polling with an unused Ok, which could otherwise press a box
    // in a later test.
    answerer.stop();
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
