// The Slice button, opening a layer package on the printing page, the exposure table's buttons and
// the layer test, in the real window on a two-screen X server: dialogs and boxes are answered as a
// user would.
#include "gui/mainwindow.h"
#include "printing/printmodel.h"

#include "app/constants.h"
#include "projector/projector.h"
#include "settings/settingsglobals.h"
#include "slicer/freespace.h"
#include "slicer/layerpackage.h"
#include "slicer/packagereader.h"
#include "slicer/slicer.h"
#include "tests/gui/windowfixture.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <memory>

namespace {

// The 64-bit type carries into every product with it: 4096 * MB is 4294967296, which a 32-bit int
// cannot hold.
const qint64 MB = 1048576;

// A 10 ms polling timer that gives up after 30 s; `poll` returns true once it has answered.
void startPolling(std::function<bool()> poll)
{
    // The timer belongs to the application, so it outlives this call. It is stopped and released
    // through deleteLater() because that happens inside its own timeout signal, where a plain
    // delete would destroy the sender.
    auto* timer = new QTimer(qApp);
    // Shared ownership keeps the clock alive for as long as the connected lambda, which runs long
    // after this function has returned.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, poll]() {
        // The poll is tried before the time check, so it gets a last chance even after 30 s.
        // Giving up is silent here: the caller sees it from what was not answered, such as
        // BoxSeen::answered staying false.
        if (poll() || clock->elapsed() > 30000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Types `path` into the next modal file dialog and presses Return.
void answerNextFileDialog(const QString& path)
{
    startPolling([path]() -> bool {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The line edit is looked up by the object name Qt gives it in its own widget-based file
        // dialog. Without a modal file dialog the cast yields null, and the timer tries again 10
        // ms later.
        auto* name =
            dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return false;
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
        return true;
    });
}

// What answerNextBox() found. The polling lambda keeps a bare pointer to this object, so it has to
// stay in scope until the box has been answered.
struct BoxSeen
{
    bool answered = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    std::function<void()> atBox; // runs while the box is up, before it is answered
};

// Waits for the next modal message box, notes it, and presses its Ok.
void answerNextBox(BoxSeen* seen)
{
    startPolling([seen]() -> bool {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return false;
        // Everything is copied out before the button is pressed, since the box may be gone once it
        // has closed.
        seen->answered = true;
        seen->icon = box->icon();
        seen->title = box->windowTitle();
        seen->text = box->text();
        if (seen->atBox)
            seen->atBox();
        // A box without an Ok button is rejected instead, so that the call showing it still
        // returns and the test can go on to its checks.
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
        return true;
    });
}

// Returns false if the file cannot be opened or fewer bytes are accepted than given. An existing
// file is replaced, which incompletePackage() relies on: both of its data rows write the same
// ring.zyl.
bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// Pixels of clear colour: the model's light, not the grey bed nor the pale background.
int colouredPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int hi = std::max({c.red(), c.green(), c.blue()});
            const int lo = std::min({c.red(), c.green(), c.blue()});
            // The spread between the strongest and weakest channel measures the colour: grey (128,
            // 128, 128) gives 0 and is skipped, while (200, 120, 100) gives 100 and is counted.
            if (hi - lo > 60)
                ++n;
        }
    }
    return n;
}

// An SVG layer file of `layers` square layers and a base, solid white on black.
QByteArray layerSvg(int layers)
{
    QByteArray svg = "<svg version=\"1.1\"\n\theight=\"10\"\twidth=\"10\"\n"
                     "\tviewBox=\"-5 -5 10 10\"\n\txmlns=\"http://www.w3.org/2000/svg\"\n>\n";
    for (int n = 1; n <= layers; ++n)
        svg += "<g id=\"" + QByteArray::number(n) +
               "\">\n<rect x=\"-4\" y=\"-4\" width=\"8\" height=\"8\" "
               "style=\"fill: white;\" />\n</g>\n";
    svg += "<g id=\"base\">\n<rect x=\"-5\" y=\"-5\" width=\"10\" height=\"10\" "
           "style=\"fill: white;\" />\n</g>\n</svg>\n";
    return svg;
}

// Notes the element the projector's SVG item shows at every paint of the projector window.
class ShownLayers : public QObject
{
public:
    explicit ShownLayers(Projector* projector) : m_projector(projector)
    {
        projector->installEventFilter(this);
        m_view = projector->findChild<QGraphicsView*>();
    }
    // The elements in the order shown, repeats of the same element counted once.
    QStringList sequence;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A projector that has gone black hides its view, so paints of the black window add
        // nothing to the sequence. The null checks cover a projector without a view and a view
        // that has no scene yet.
        if (watched == m_projector && event->type() == QEvent::Paint && m_view &&
            m_view->isVisible() && m_view->scene()) {
            for (QGraphicsItem* item : m_view->scene()->items()) {
                if (auto* svg = dynamic_cast<QGraphicsSvgItem*>(item)) {
                    // Only neighbouring repeats are merged: paints of base, base, 1, 1, 2 give
                    // base, 1, 2, while an element that comes back after another one is listed
                    // again.
                    if (sequence.isEmpty() || sequence.last() != svg->elementId())
                        sequence.append(svg->elementId());
                }
            }
        }
        // Returning false lets the paint go on to the projector, so watching does not change what
        // is drawn.
        return false;
    }

private:
    Projector* m_projector;
    QGraphicsView* m_view = nullptr;
};

} // namespace

// Lets spinBoxesSave_data() use int* as a column type, which Qt does not register by itself. The
// macro specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(int*)

class TstSlicing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sliceOpensThePackageBeforeTheSuccessBox();
    void freeSpace_data();
    void freeSpace();
    void fullDiskEndsWithTheErrorBox();
    void incompletePackage_data();
    void incompletePackage();
    void pngPackagePreview();
    void cancelledDialogKeepsThePackage();
    void applyGradientsFollowsThePackage();
    void unreadablePackage_data();
    void unreadablePackage();
    void thumbnailThatIsAPipe();
    void threeTimesCuringTime();
    void layerTest_data();
    void layerTest();
    void layerTestRefusals();
    void rowFilledLeftToRight();
    void spinBoxesSave_data();
    void spinBoxesSave();
    void advancedSettings();

private:
    // Finds a widget of the window by type and object name. A miss returns null, but the warning
    // puts the name into the test log first, which helps when a caller then uses the pointer
    // unchecked.
    template <typename T> T* widget(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qWarning("no widget %s", name);
        return w;
    }
    QString label(const char* name) const { return widget<QLabel>(name)->text(); }
    bool loadCube();
    QStringList runFolders() const;

    // One temporary folder serves all tests, so each test picks its own file or subfolder names in
    // it. The window, in contrast, is rebuilt for every test and every data row.
    QTemporaryDir dir;
    QString cube;
    std::unique_ptr<MainWindow> window;
};

void TstSlicing::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    QVERIFY(WindowFixture::prepareFolders(dir));
    cube = dir.filePath(QStringLiteral("cube20.stl"));
    // The cube's height of 20 mm is what the slice count and object height expected further down
    // are worked out from.
    QVERIFY(MeshBuilder::writeBinary(cube, MeshBuilder::box(0, 0, 0, 20, 20, 20)));
}

void TstSlicing::init()
{
    // A fixed answer of 4096 MB lies above the 1024 MB limit, so slicing does not depend on the
    // disk of the machine running the tests. freeSpace() replaces it with its own values.
    FreeSpace::setQuery([](const QString&) { return 4096 * MB; });
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TstSlicing::cleanup()
{
    // The window goes first, while the query and the working folder it may use still exist.
    // Resetting the query then drops the lambda from freeSpace(), which refers to a local variable
    // of that test. Removing the folder lets the next test start with no run folders.
    window.reset();
    FreeSpace::setQuery({});
    QDir(SLICER_WORKING_DIR).removeRecursively();
}

// Loads the cube through the model page's own file dialog and makes it the current entry.
bool TstSlicing::loadCube()
{
    // The answer is armed before the click, which blocks in the dialog. The window is new for each
    // test, so a list count other than 1 means that the cube was not loaded.
    answerNextFileDialog(cube);
    widget<QPushButton>("btnLoadStl")->click();
    auto* list = widget<QListWidget>("listView");
    if (list->count() != 1)
        return false;
    list->setCurrentRow(0);
    return true;
}

QStringList TstSlicing::runFolders() const
{
    return QDir(SLICER_WORKING_DIR).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

void TstSlicing::sliceOpensThePackageBeforeTheSuccessBox()
{
    QVERIFY(loadCube());
    QSignalSpy reconfigure(window.get(), &MainWindow::updatePrintModel);
    BoxSeen box;
    QStringList atBox;
    int sliderMin = 0, sliderMax = 0;
    box.atBox = [&]() {
        atBox << widget<QLineEdit>("leLoadZyl")->text() << label("lblPrintObjectName")
              << label("lblPrintObjectHeight") << label("lblPrintLayerThickness")
              << label("lblPrintCurrentFrame") << label("lblPrintTotalFrames");
        sliderMin = widget<QSlider>("previewSlider")->minimum();
        sliderMax = widget<QSlider>("previewSlider")->maximum();
    };
    answerNextBox(&box);
    widget<QPushButton>("btnSlice")->click(); // returns once the box is answered
    QVERIFY(box.answered);
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.title, MSGBOX_HEADER);
    // 20 mm at 150 µm: layers at 0.15 ... 19.95, 133 of them.
    QCOMPARE(box.text, QStringLiteral("Slicing of cube20 completed! 133 resulting slices."));
    const QString folder = SLICER_WORKING_DIR + QStringLiteral("cube20_Z1500");
    const QString package = folder + QStringLiteral("/cube20.zyl");
    QCOMPARE(atBox,
             (QStringList{package, QStringLiteral("cube20.stl"),
                          QStringLiteral("20.10 mm"), // (133 + 1) × 150 ÷ 1000
                          QStringLiteral("150 µm"), QStringLiteral("1"), QStringLiteral("133")}));
    QCOMPARE(sliderMin, 1);
    QCOMPARE(sliderMax, 133);
    QVERIFY(widget<QSlider>("previewSlider")->isEnabled());
    QVERIFY(widget<QPushButton>("btnTestLayers")->isEnabled());
    QCOMPARE(reconfigure.count(), 1);
    QCOMPARE(reconfigure.first().first().toBool(), true);

    const QImage thumbnail(folder + QStringLiteral("/cube20.png"));
    QVERIFY(!thumbnail.isNull());
    QVERIFY2(colouredPixels(thumbnail) > thumbnail.width() * thumbnail.height() / 200,
             "the thumbnail does not show the model");
    // The thumbnail scene shows it too.
    auto* preview = widget<QGraphicsView>("graphicsPreview");
    QVERIFY(preview->scene());
    QCOMPARE(preview->scene()->items().size(), 1);
    // The first layer in the SVG preview, at scale 4.
    auto* view = widget<QGraphicsView>("graphicsView");
    QVERIFY(view->scene());
    QCOMPARE(view->scene()->items().size(), 1);
    auto* layer = dynamic_cast<QGraphicsSvgItem*>(view->scene()->items().first());
    QVERIFY(layer);
    QCOMPARE(layer->elementId(), QStringLiteral("1"));
    QCOMPARE(layer->scale(), 4.0);
}

void TstSlicing::freeSpace_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("runs");
    QTest::newRow("100 MB") << 100 * MB << false;
    // The two rows around the limit pin the comparison down: one byte short is refused, exactly
    // 1024 MB is accepted.
    QTest::newRow("1024 MB less a byte") << 1024 * MB - 1 << false;
    QTest::newRow("exactly 1024 MB") << 1024 * MB << true;
}

void TstSlicing::freeSpace()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, runs);
    QString asked;
    // The query also notes the folder it was asked about, so the test can check that the space is
    // measured where the slices go.
    FreeSpace::setQuery([bytes, &asked](const QString& folder) {
        asked = folder;
        return bytes;
    });
    QVERIFY(loadCube());
    Slicer* before = window->slicer();
    BoxSeen box;
    answerNextBox(&box);
    widget<QPushButton>("btnSlice")->click();
    QVERIFY(box.answered);
    QCOMPARE(asked, SLICER_WORKING_DIR);
    if (runs) {
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(runFolders(), QStringList{QStringLiteral("cube20_Z1500")});
        return;
    }
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, QStringLiteral("Warning Space left"));
    // The division drops the remainder, so one byte less than 1024 MB is reported as 1023 MB and
    // never as the 1024 MB that the message asks for.
    QCOMPARE(box.text, QStringLiteral("Warning! Space available: %1 MB. It could be not enough, "
                                      "required at least 1024 MB")
                           .arg(bytes / MB));
    QCOMPARE(window->slicer(), before); // nothing created
    QVERIFY(runFolders().isEmpty());
}

// A file-size limit makes the run's writes fail the way a full disk does.
void TstSlicing::fullDiskEndsWithTheErrorBox()
{
    QVERIFY(loadCube());
    // Emptied so that any text found here afterwards could only come from the failed run having
    // opened a package.
    widget<QLineEdit>("leLoadZyl")->clear();
    QSignalSpy reconfigure(window.get(), &MainWindow::updatePrintModel);
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered, to 8 KiB. The hard limit stays as it was, so the process may
    // raise the soft one again afterwards.
    small.rlim_cur = 8 * 1024;
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored
    // the write fails with an error instead, so it has to be ignored before the limit is set.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    BoxSeen box;
    answerNextBox(&box);
    widget<QPushButton>("btnSlice")->click();
    // The limit covers the whole process, including the test's own output. It is lifted before the
    // first check on the box, because a failing check returns from the function, and before the
    // signal gets its old handler back.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(box.answered);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY2(box.text.startsWith(QStringLiteral("Slicing error: ")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("cube20")), qPrintable(box.text)); // which file
    QVERIFY(runFolders().isEmpty()); // the partly written folder is gone
    QCOMPARE(reconfigure.count(), 0);
    QVERIFY(widget<QLineEdit>("leLoadZyl")->text().isEmpty());
    QVERIFY(!window->slicer()->isSlicing());
}

void TstSlicing::incompletePackage_data()
{
    QTest::addColumn<QByteArray>("footprint");
    QTest::newRow("only path and basename") << QByteArray();
    QTest::newRow("with width and length") << QByteArray("width=10\nlength=20\n");
}

void TstSlicing::incompletePackage()
{
    QFETCH(QByteArray, footprint);
    const QString folder = dir.filePath(QStringLiteral("pkg"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/ring.zyl");
    // The file leaves out lastframe, zcut and type, so the values expected below are the defaults:
    // 4000 frames, 50 µm and SVG layers.
    QVERIFY(writeText(path,
                      "[SourceImage]\npath=" + folder.toUtf8() + "\nbasename=ring\n" + footprint));
    QSignalSpy reconfigure(window.get(), &MainWindow::updatePrintModel);
    answerNextFileDialog(path);
    widget<QPushButton>("btnLoadZyl")->click(); // "..."
    QCOMPARE(widget<QLineEdit>("leLoadZyl")->text(), path);
    QCOMPARE(label("lblPrintObjectName"), QStringLiteral("ring.stl"));
    QCOMPARE(label("lblPrintTotalFrames"), QStringLiteral("4000"));
    QCOMPARE(label("lblPrintLayerThickness"), QStringLiteral("50 µm"));
    // (4000 + 1) × 50 ÷ 10000 is 20.005, midway between two values of two decimals, so the
    // expected text is taken from PackageReader instead of being spelled out.
    QCOMPARE(label("lblPrintObjectHeight"), PackageReader::objectHeightText(4000, 50.0f));
    QCOMPARE(widget<QSlider>("previewSlider")->maximum(), 4000);
    QCOMPARE(reconfigure.count(), 1);

    // The file is read a second time through new settings. It must now count as complete with the
    // default values, while width and length are flagged only in the row that supplied them.
    QSettings again(path, QSettings::IniFormat);
    const PackageContents c = PackageReader::read(again, path);
    QVERIFY(c.complete);
    QCOMPARE(c.frameCount, 4000);
    QCOMPARE(c.layerThickness, 50.0f);
    QCOMPARE(c.imageType, SVG_FILE);
    QCOMPARE(c.hasWidth, !footprint.isEmpty());
    QCOMPARE(c.hasLength, !footprint.isEmpty());
    if (!footprint.isEmpty()) {
        QCOMPARE(c.width, 10.0f);
        QCOMPARE(c.length, 20.0f);
    }
}

void TstSlicing::pngPackagePreview()
{
    const QString folder = dir.filePath(QStringLiteral("png"));
    QVERIFY(QDir().mkpath(folder));
    QImage layer(1920, 1080, QImage::Format_RGB32);
    layer.fill(Qt::white);
    QVERIFY(layer.save(folder + QStringLiteral("/disc_1_.png")));
    QVERIFY(layer.save(folder + QStringLiteral("/disc_2_.png")));
    const QString path = folder + QStringLiteral("/disc.zyl");
    QVERIFY(writeText(path, "[SourceImage]\npath=" + folder.toUtf8() +
                                "\nbasename=disc\nlastframe=2\nzcut=75\ntype=2\n"));
    widget<QCheckBox>("checkBoxAddBase")->setChecked(false);
    window->setZylFilePath(path);
    auto* view = widget<QGraphicsView>("graphicsView");
    QVERIFY(view->scene());
    QCOMPARE(view->scene()->items().size(), 1);
    auto* item = dynamic_cast<QGraphicsPixmapItem*>(view->scene()->items().first());
    QVERIFY(item);
    QCOMPARE(item->scale(), 0.2);
    QCOMPARE(item->pixmap().size(), QSize(1920, 1080));
    QCOMPARE(label("lblPrintObjectHeight"), QStringLiteral("0.22 mm")); // 3 × 75 µm
}

// "..." then Cancel: the open package stays as it was, its path in the field, Test Layers usable.
void TstSlicing::cancelledDialogKeepsThePackage()
{
    const QString folder = dir.filePath(QStringLiteral("kept"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeText(folder + QStringLiteral("/tri.svg"), layerSvg(3)));
    const QString path = folder + QStringLiteral("/tri.zyl");
    QVERIFY(writeText(path, "[SourceImage]\npath=" + folder.toUtf8() +
                                "\nbasename=tri\nlastframe=3\nzcut=150\ntype=1\n"));
    window->setZylFilePath(path);
    QCOMPARE(widget<QLineEdit>("leLoadZyl")->text(), path);

    bool cancelled = false;
    startPolling([&cancelled]() -> bool {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return false;
        dialog->reject();
        cancelled = true;
        return true;
    });
    widget<QPushButton>("btnLoadZyl")->click(); // "...", then Cancel
    QVERIFY(cancelled);
    QCOMPARE(widget<QLineEdit>("leLoadZyl")->text(), path);
    QCOMPARE(label("lblPrintTotalFrames"), QStringLiteral("3"));
    QVERIFY(widget<QPushButton>("btnTestLayers")->isEnabled());
}

// A package without gradient images unticks "Apply Gradients" and says so in the status bar.
void TstSlicing::applyGradientsFollowsThePackage()
{
    const QString folder = dir.filePath(QStringLiteral("plain"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeText(folder + QStringLiteral("/tri.svg"), layerSvg(3)));
    const QString path = folder + QStringLiteral("/tri.zyl");
    QVERIFY(writeText(path, "[SourceImage]\npath=" + folder.toUtf8() +
                                "\nbasename=tri\nlastframe=3\nzcut=150\ntype=1\n"));
    auto* apply = widget<QCheckBox>("chkBoxGradients");
    apply->setChecked(true); // left ticked from an earlier package
    window->setZylFilePath(path);
    QVERIFY(!apply->isChecked());
    QVERIFY2(window->statusBar()->currentMessage().startsWith(
                 QStringLiteral("Apply Gradients unticked")),
             qPrintable(window->statusBar()->currentMessage()));
    QVERIFY(!window->printModel()->hasPngFiles());
}

void TstSlicing::unreadablePackage_data()
{
    QTest::addColumn<QByteArray>("text"); // empty: a named pipe
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << QByteArray() << "named pipe";
    QTest::newRow("damaged @Variant")
        << QByteArray("[SourceImage]\nbasename=x\nlastframe=@Variant(\\0\\0\\0\\t87@\\x80)\n")
        << "damaged";
    // Values out of range are refused before the page or a print model sees them (a frame
    // count of INT_MAX froze the window in the print-time sum).
    const QByteArray head = "[SourceImage]\npath=/p\nbasename=x\n";
    QTest::newRow("lastframe INT_MAX") << head + "lastframe=2147483647\nzcut=75\ntype=1\n"
                                       << "holds \"lastframe\" = 2147483647, outside 1 … 100000";
    QTest::newRow("zcut nan") << head + "lastframe=3\nzcut=nan\ntype=1\n"
                              << "holds \"zcut\" = nan";
    QTest::newRow("type 7") << head + "lastframe=3\nzcut=75\ntype=7\n"
                            << "holds \"type\" = 7";
}

// A package that is a named pipe (reading it would block for ever) or holds a value the settings
// library cannot read (reading it would end the program) is refused with a box; the package
// opened before stays.
void TstSlicing::unreadablePackage()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    const QString folder = dir.filePath(QStringLiteral("good"));
    QVERIFY(QDir().mkpath(folder));
    const QString good = folder + QStringLiteral("/good.zyl");
    QVERIFY(writeText(good, "[SourceImage]\npath=" + folder.toUtf8() +
                                "\nbasename=good\nlastframe=2\nzcut=150\ntype=1\n"));
    // A good package is opened first, so that the checks at the end can tell whether the refused
    // one changed anything on the page.
    window->setZylFilePath(good);
    QCOMPARE(label("lblPrintObjectName"), QStringLiteral("good.stl"));

    // The row's tag also serves as the file name, which gives each row its own path; mkfifo()
    // would fail on a name that already exists.
    const QString bad = dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".zyl");
    if (text.isEmpty())
        QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
    else
        QVERIFY(writeText(bad, text));
    BoxSeen box;
    answerNextBox(&box);
    window->setZylFilePath(bad);
    QVERIFY(box.answered);
    QVERIFY2(
        box.text.startsWith(QStringLiteral("The layer package %1 cannot be opened: it ").arg(bad)),
        qPrintable(box.text));
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    QCOMPARE(widget<QLineEdit>("leLoadZyl")->text(), good);
    QCOMPARE(label("lblPrintObjectName"), QStringLiteral("good.stl"));
}

// A named pipe where the thumbnail should be would block the opening for ever: it is left out,
// and the package opens with an empty thumbnail.
void TstSlicing::thumbnailThatIsAPipe()
{
    const QString folder = dir.filePath(QStringLiteral("pipe"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/tube.zyl");
    QVERIFY(writeText(path, "[SourceImage]\npath=" + folder.toUtf8() +
                                "\nbasename=tube\nlastframe=2\nzcut=150\ntype=1\n"));
    const QString thumbnail = folder + QStringLiteral("/tube.png");
    QCOMPARE(::mkfifo(QFile::encodeName(thumbnail).constData(), 0600), 0);
    window->setZylFilePath(path);
    QCOMPARE(label("lblPrintObjectName"), QStringLiteral("tube.stl"));
    auto* preview = widget<QGraphicsView>("graphicsPreview");
    QVERIFY(preview->scene());
    QVERIFY(preview->scene()->items().isEmpty());
}

void TstSlicing::threeTimesCuringTime()
{
    auto* table = widget<QTableWidget>("framesTimeTable");
    widget<QSpinBox>("spinFramesDelay")->setValue(1000);
    QCOMPARE(table->rowCount(), 3);
    QSignalSpy reconfigure(window.get(), &MainWindow::updatePrintModel);
    auto* button = widget<QPushButton>("btn3xCuringTime");
    // item() returns null for a cell that was never filled, so such a cell is shown as "-" instead
    // of being dereferenced.
    const auto rowZero = [table]() {
        QStringList texts;
        for (int c = 0; c < 3; ++c)
            texts << (table->item(0, c) ? table->item(0, c)->text() : QStringLiteral("-"));
        return texts;
    };
    button->click();
    QCOMPARE(table->rowCount(), 4);
    // The third cell is three times the curing time: 3 × 1000 = 3000, and 3 × 2000 = 6000 after
    // the change below.
    QCOMPARE(rowZero(), (QStringList{"1", "3", "3000"}));
    QCOMPARE(reconfigure.count(), 1);
    QCOMPARE(reconfigure.first().first().toBool(), false);

    button->click(); // rewrites row 0
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(rowZero(), (QStringList{"1", "3", "3000"}));

    // With another curing time the row takes the new time and the model is reconfigured again.
    widget<QSpinBox>("spinFramesDelay")->setValue(2000);
    // Counted after the spin box has changed, so that only the signal from the button itself is
    // measured.
    const int before = reconfigure.count();
    button->click();
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(rowZero(), (QStringList{"1", "3", "6000"}));
    QCOMPARE(reconfigure.count(), before + 1);

    // Clearing the time cell deletes its item.
    table->item(0, 2)->setText(QString());
    QVERIFY(!table->item(0, 2));
}

void TstSlicing::layerTest_data()
{
    QTest::addColumn<bool>("base");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("with base") << true << QStringList{"base", "1", "2", "3"};
    QTest::newRow("without base") << false << QStringList{"1", "2", "3"};
}

void TstSlicing::layerTest()
{
    QFETCH(bool, base);
    QFETCH(QStringList, shown);
    QVERIFY(Projector::isExtended());
    // Each row gets its own folder, test_1 or test_0. With a shared one, the red copy left by the
    // first row would break the check that it does not exist yet.
    const QString folder = dir.filePath(QStringLiteral("test_%1").arg(base));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeText(folder + QStringLiteral("/tri.svg"), layerSvg(3)));
    const QString path = folder + QStringLiteral("/tri.zyl");
    QVERIFY(writeText(path, "[SourceImage]\npath=" + folder.toUtf8() +
                                "\nbasename=tri\nlastframe=3\nzcut=150\ntype=1\n"));
    widget<QCheckBox>("checkBoxAddBase")->setChecked(base);
    window->setZylFilePath(path);
    const QString red = folder + QStringLiteral("/tri_preview.svg");
    QVERIFY(!QFile::exists(red));

    ShownLayers seen(window->projector());
    // The click returns only when the run is over, so the complete sequence can be compared on the
    // next line.
    widget<QPushButton>("btnTestLayers")->click();
    QCOMPARE(seen.sequence, shown);
    QVERIFY(QFile::exists(red));
    QFile copy(red);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const QByteArray text = copy.readAll();
    copy.close();
    QVERIFY(text.contains("fill: red;"));
    QVERIFY(!text.contains("white"));
    QVERIFY(widget<QPushButton>("btnTestLayers")->isEnabled());
    QVERIFY(widget<QPushButton>("btnStartPrinting")->isEnabled());
    QVERIFY(!window->projector()->findChild<QGraphicsView*>()->isVisible()); // black again

    // A second test reuses the red copy as it is.
    QVERIFY(writeText(red, text + "<!-- kept -->\n"));
    seen.sequence.clear();
    widget<QPushButton>("btnTestLayers")->click();
    QCOMPARE(seen.sequence, shown);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll().endsWith("<!-- kept -->\n"));
}

// No package named in the line edit, or a package whose SVG is gone: a warning or nothing shown,
// and Start and Test Layers stay usable.
void TstSlicing::layerTestRefusals()
{
    ShownLayers seen(window->projector());
    widget<QLineEdit>("leLoadZyl")->setText(dir.filePath(QStringLiteral("none.zyl")));
    BoxSeen box;
    answerNextBox(&box);
    // A click on a disabled button does nothing. Enabling it by hand makes sure that the check for
    // a missing package file is reached.
    widget<QPushButton>("btnTestLayers")->setEnabled(true);
    widget<QPushButton>("btnTestLayers")->click();
    QVERIFY(box.answered);
    QCOMPARE(box.text, QStringLiteral("Print Preview cannot be started!\n Please specify a .zyl "
                                      "file to be simulated."));
    QVERIFY(widget<QLineEdit>("leLoadZyl")->text().isEmpty());

    const QString folder = dir.filePath(QStringLiteral("nosvg"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/gone.zyl");
    QVERIFY(writeText(path, "[SourceImage]\npath=" + folder.toUtf8() +
                                "\nbasename=gone\nlastframe=2\nzcut=150\ntype=1\n"));
    window->setZylFilePath(path);
    // No answer is armed for this half, as the missing SVG is expected to end the test without a
    // box; a modal box would keep the click from returning.
    widget<QPushButton>("btnTestLayers")->click();
    QVERIFY(seen.sequence.isEmpty());
    QVERIFY(!QFile::exists(folder + QStringLiteral("/gone_preview.svg")));
    QVERIFY(widget<QPushButton>("btnTestLayers")->isEnabled());
    QVERIFY(widget<QPushButton>("btnStartPrinting")->isEnabled());
}

// A new row filled left to right reconfigures the model once, when the time is entered.
void TstSlicing::rowFilledLeftToRight()
{
    auto* table = widget<QTableWidget>("framesTimeTable");
    QSignalSpy reconfigure(window.get(), &MainWindow::updatePrintModel);
    widget<QPushButton>("btnAddRowTableFrameTime")->click();
    QCOMPARE(table->rowCount(), 4);
    // Row 3 is the added fourth row. The table takes ownership of each item, and filling the first
    // two cells must not reconfigure anything while the time is missing.
    table->setItem(3, 0, new QTableWidgetItem(QStringLiteral("2")));
    table->setItem(3, 1, new QTableWidgetItem(QStringLiteral("4")));
    QCOMPARE(reconfigure.count(), 0);
    table->setItem(3, 2, new QTableWidgetItem(QStringLiteral("1500")));
    QCOMPARE(reconfigure.count(), 1);
    widget<QPushButton>("btnResetTableFrameTime")->click();
    QCOMPARE(table->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            QVERIFY(!table->item(r, c));
}

void TstSlicing::spinBoxesSave_data()
{
    QTest::addColumn<QString>("spin");
    QTest::addColumn<int*>("global");
    // Each row pairs a spin box with the address of its global, so the test reads the current
    // value when it runs and not when the table is built.
    QTest::newRow("curing") << QStringLiteral("spinFramesDelay") << &SETTINGS_WAIT_TIME;
    QTest::newRow("base") << QStringLiteral("spinBaseWaitTime") << &SETTINGS_BASE_TIME;
    QTest::newRow("pre") << QStringLiteral("spinPreMovement") << &SETTINGS_PRE_TIME;
    QTest::newRow("post") << QStringLiteral("spinPostMovement") << &SETTINGS_POST_TIME;
}

void TstSlicing::spinBoxesSave()
{
    QFETCH(QString, spin);
    QFETCH(int*, global);
    auto* box = window->findChild<QSpinBox*>(spin);
    QVERIFY(box);
    // An offset from the current value guarantees a real change; setting the same number again
    // would emit no signal. If the spin box clamped the value, the next comparison would fail.
    const int value = *global + 300;
    QSignalSpy reconfigure(window.get(), &MainWindow::updatePrintModel);
    box->setValue(value);
    QCOMPARE(*global, value);
    QSettings ini(SETTINGS_PATH, QSettings::IniFormat);
    bool stored = false;
    // The stored value is searched for under all keys, so the test does not depend on the key's
    // name.
    for (const QString& key : ini.allKeys())
        stored = stored || ini.value(key).toString() == QString::number(value);
    QVERIFY(stored);
    QCOMPARE(reconfigure.count(), 0); // only editing-finished reconfigures
    // The signal is raised directly, which spares the test from giving the box focus and taking it
    // away again.
    QMetaObject::invokeMethod(box, "editingFinished");
    QCOMPARE(reconfigure.count(), 1);
}

void TstSlicing::advancedSettings()
{
    auto* panel = window->findChild<QWidget*>(QStringLiteral("grpBoxAdvancedSettings"));
    // isHidden() reports the panel's own hide state. isVisible() would also be false merely
    // because a parent, such as a page not in front, is not shown.
    QVERIFY(panel && panel->isHidden());
    auto* button = widget<QPushButton>("btnAdvancedSettings");
    button->click();
    QVERIFY(!panel->isHidden());
    QVERIFY(!widget<QLabel>("doubleSpinBoxZoomValue")->isEnabled());
    QVERIFY(!widget<QLabel>("doubleSpinBoxRotationValue")->isEnabled());
    button->click();
    QVERIFY(panel->isHidden());
}

// Supplies main() with the application object that the widgets need. The moc file is included
// after it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TstSlicing)
#include "tst_slicing.moc"
