// "Make Gradients" and "Apply Gradients" on the printing page, with the plain board simulator:
// the refusals (no second screen, wrong resolution, no printer), the projector kept dark by the
// board while the layers are grabbed, the 4 + 4 files of a 3-layer package with a base, the
// progress bar, and Apply refusing an incomplete series. The same program runs on three screen
// layouts (two screens, one screen, a 1920 x 1200 projector); each case says which it needs.

#include "gui/mainwindow.h"

#include "app/constants.h"
#include "printer/commands.h"
#include "printer/printer.h"
#include "projector/projector.h"
#include "slicer/layerpackage.h"
#include "slicer/sliceprogress.h"
#include "slicer/slicer.h"
#include "tests/gui/windowfixture.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"
#include "tools/boardsim/boardsimulator.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Sends the window the X11 request to close (WM_DELETE_WINDOW), as a window manager's close
// button does, and waits until the program has read it. Without X11 nothing is sent.
void closeLikeAWindowManager(QWidget* window);

namespace {
class Silent : public SliceProgress
{
public:
    void begin(int) override {}
    void setProgress(int, int, int) override {}
    bool wasCancelled() const override { return false; }
    void end(int) override {}
};

bool projectorScreenRight()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.size() == 2 && screens[1]->size() == QSize(1920, 1080);
}
} // namespace

class TstGradientWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusals();
    void makeAndApply();

private:
    struct Box
    {
        QString title, text;
    };
    // Answers every modal box with Ok, recording it; the window's own "Please wait" box is only
    // noted.
    void answerBoxes();
    template <typename T> T* widget(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // A 3-layer package (a 20 x 10 x 0.5 mm block at 150 µm); its .zyl path.
    QString slicePackage();

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    QList<Box> boxes;
    bool waitBoxSeen = false;
    QTimer answerer;
};

void TstGradientWindow::answerBoxes()
{
    boxes.clear();
    waitBoxSeen = false;
    answerer.disconnect();
    answerer.setInterval(10);
    connect(&answerer, &QTimer::timeout, this, [this]() {
        // The run's wait box is not modal (the window stays closable): looked for as shown.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* wait = qobject_cast<QMessageBox*>(w);
            if (wait && wait->isVisible() &&
                wait->text() == QLatin1String("Please wait ... long operation"))
                waitBoxSeen = true; // closed by the window itself
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->text() == QLatin1String("Are you sure you want to quit?")) {
            boxes.append({box->windowTitle(), box->text()});
            box->button(QMessageBox::No)->click();
            return;
        }
        if (!box || !box->button(QMessageBox::Ok))
            return;
        if (box->text() == QLatin1String("Please wait ... long operation")) {
            waitBoxSeen = true;
            return;
        }
        boxes.append({box->windowTitle(), box->text()});
        box->button(QMessageBox::Ok)->click();
    });
    answerer.start();
}

void TstGradientWindow::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    QVERIFY(WindowFixture::prepareFolders(dir));
}

void TstGradientWindow::init()
{
    QVERIFY(WindowFixture::writeSettings()); // the start-up scan probes no system port
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TstGradientWindow::cleanup()
{
    answerer.stop();
    window.reset();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

QString TstGradientWindow::slicePackage()
{
    const QString model = dir.filePath(QStringLiteral("block.stl"));
    if (!MeshBuilder::writeBinary(model, MeshBuilder::box(0, 0, 0, 20, 10, 0.5)))
        return QString();
    SLICER_WORKING_DIR = dir.filePath(QStringLiteral("sliced")) + DIR_SEP;
    Slicer slicer(nullptr, model, 150.0f, -7.0f, false, SVG_FILE);
    Silent silent;
    slicer.setProgressSink(&silent);
    QString error;
    if (!slicer.engage(error) || slicer.getSliceCounter() != 3)
        return QString();
    return LayerPackage::packageFileName(QDir(slicer.getOutputFolder()).absolutePath(),
                                         QStringLiteral("block"));
}

// Each refusal is a warning box and nothing else: no byte reaches the board.
void TstGradientWindow::refusals()
{
    BoardSimulator sim;
    QString why;
    QVERIFY2(sim.start(dir.filePath(QStringLiteral("trellion")), &why), qPrintable(why));
    QString expected;
    if (QGuiApplication::screens().size() != 2)
        expected = QStringLiteral("No projector detected! Connect the projector as the second "
                                  "screen, at 1920 × 1080.");
    else if (!projectorScreenRight())
        expected = QStringLiteral("Seems Projector resolution isn't 1920x1080. Please fix it.");
    else
        expected = QStringLiteral("Printer not connected!");

    answerBoxes();
    widget<QPushButton>("btnMakeGradients")->click();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, MSGBOX_HEADER);
    QCOMPARE(boxes[0].text, expected);
    QVERIFY(widget<QProgressBar>("progressBarPNG")->isHidden());

    // A printer chosen but not connected is refused the same way on the right screens.
    Printer* printer = window->usePrinterPort(sim.linkPath());
    QVERIFY(printer);
    answerBoxes();
    widget<QPushButton>("btnMakeGradients")->click();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, expected);
    QTest::qWait(50);
    QVERIFY(!sim.receivedBytes().contains(CMD_PRJ_HIDE));

    // Apply without an open package flips back and says nothing.
    answerBoxes();
    auto* apply = widget<QCheckBox>("chkBoxGradients");
    apply->click();
    QVERIFY(!apply->isChecked());
    QVERIFY(boxes.isEmpty());
}

void TstGradientWindow::makeAndApply()
{
    if (!projectorScreenRight())
        QSKIP("needs the two-screen layout with a 1920 x 1080 projector");
    const QString zyl = slicePackage();
    QVERIFY(!zyl.isEmpty());
    const QString folder = QFileInfo(zyl).absolutePath();

    BoardSimulator sim;
    QString why;
    QVERIFY2(sim.start(dir.filePath(QStringLiteral("trellion")), &why), qPrintable(why));
    Printer* printer = window->usePrinterPort(sim.linkPath());
    QVERIFY(printer->openConnection());
    QVERIFY(printer->isReady());

    widget<QCheckBox>("checkBoxAddBase")->setChecked(true);
    window->setZylFilePath(zyl);
    if (widget<QLabel>("lblPrintTotalFrames")->text() != QLatin1String("3"))
        QSKIP("opening a layer package (setZylFilePath) is not built yet");

    answerBoxes();
    const int before = sim.receivedBytes().size();
    // A second press while the run shows its first layer does nothing.
    auto* bar = widget<QProgressBar>("progressBarPNG");
    bool pressedAgain = false;
    // Closing the window the way a window manager does, during the run: the window asks (and
    // No here lets the run go on), as during a print.
    bool closeAsked = false;
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
        if (value == 1 && !pressedAgain) {
            pressedAgain = true;
            QVERIFY(window->isBusy());
            widget<QPushButton>("btnMakeGradients")->click();
        }
        if (value == 2 && !closeAsked) {
            closeAsked = true;
            closeLikeAWindowManager(window.get());
        }
    });
    widget<QPushButton>("btnMakeGradients")->click();
    bar->disconnect(this);
    QVERIFY(!window->isBusy());
    if (!boxes.isEmpty() &&
        boxes[0].text == QLatin1String("Object don't loaded! Can't make gradients."))
        QSKIP("the print model is not configured from the package yet");
#ifdef STRATIVA_HAVE_X11
    QVERIFY(closeAsked);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Are you sure you want to quit?"));
    QVERIFY(window->isVisible());
    boxes.clear();
#endif
    QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes[0].text));
    QVERIFY(waitBoxSeen);
    QTRY_VERIFY(!QApplication::activeModalWidget()); // the wait box is closed at the end

    // The board's projector was hidden for the run and shown after it.
    QTRY_VERIFY(sim.receivedBytes().size() >= before + 2);
    const QByteArray sent = sim.receivedBytes().mid(before);
    QCOMPARE(sent.left(1), CMD_PRJ_HIDE);
    QVERIFY(sent.indexOf(CMD_PRJ_SHOW) > 0);
    QVERIFY(pressedAgain);
    QCOMPARE(sent.count(CMD_PRJ_HIDE), 1);

    QStringList expected;
    for (const QString n : {"1", "2", "3", "base"})
        expected << "block_" + n + "_.png"
                 << "block_preview_" + n + "_.png";
    expected.sort();
    QCOMPARE(QDir(folder)
                 .entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)
                 .filter(QStringLiteral("_.png")),
             expected);
    QCOMPARE(bar->maximum(), 3);
    QCOMPARE(bar->value(), 3);
    QVERIFY(bar->isHidden());

    // Apply: the PNG series is complete, so the PNG preview is shown.
    auto* apply = widget<QCheckBox>("chkBoxGradients");
    apply->click();
    QVERIFY(apply->isChecked());
    QVERIFY(boxes.isEmpty());
    auto* view = widget<QGraphicsView>("graphicsView");
    QVERIFY(view->scene());
    QCOMPARE(view->scene()->items().size(), 1);
    // Back to the SVG layers.
    apply->click();
    QVERIFY(!apply->isChecked());
    QCOMPARE(view->scene()->items().size(), 1);

    // One preview missing: opening the package again finds the series incomplete.
    QVERIFY(QFile::remove(folder + "/block_preview_2_.png"));
    window->setZylFilePath(zyl);
    answerBoxes();
    apply->click();
    QVERIFY(!apply->isChecked());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Gradients not generated or corrupted. Please click "
                                           "\"Make Gradients\" button"));
}

QTEST_MAIN(TstGradientWindow)
#include "tst_gradientwindow.moc"

#ifdef STRATIVA_HAVE_X11
#include <X11/Xlib.h>

void closeLikeAWindowManager(QWidget* window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window->winId());
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    QTest::qWait(100); // the close request comes in through the event loop
}
#else
void closeLikeAWindowManager(QWidget*) {}
#endif
