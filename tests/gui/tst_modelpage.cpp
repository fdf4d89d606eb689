// The model page in the real window: loading through Qt's own file dialog, the read-outs of a
// 10 mm cube, the corrupted-file box, the print-area fit, removing the last model, the list
// selection and the resin chooser's cost caption.
#include "gui/mainwindow.h"

#include "app/constants.h"
#include "gui/stlviewer.h"
#include "model/modelchecks.h"
#include "model/stlreader.h"
#include "slicer/slicer.h"
#include "tests/gui/windowfixture.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// What the file dialog looked like when it was answered.
struct DialogSeen
{
    bool answered = false;
    QString title;
    QString directory;
    QStringList filters;
};

const int ANSWER_TIMEOUT_MS = 20000;

// A 10 ms polling timer that gives up after ANSWER_TIMEOUT_MS; `poll` returns true once it has
// answered. Deleted when done; the returned pointer is guarded for tests that stop it early.
QPointer<QTimer> startPolling(std::function<bool()> poll)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, poll]() {
        if (poll() || clock->elapsed() > ANSWER_TIMEOUT_MS) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start();
    return timer;
}

// Waits for the next modal file dialog, notes how it looks, and answers it: the path typed into
// its name field and Return, or Escape when the path is empty.
QPointer<QTimer> answerNextFileDialog(const QString& path, DialogSeen* seen)
{
    return startPolling([path, seen]() -> bool {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return false;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return false;
        seen->answered = true;
        seen->title = dialog->windowTitle();
        seen->directory = dialog->directory().absolutePath();
        seen->filters = dialog->nameFilters();
        if (path.isEmpty())
            QTest::keyClick(dialog, Qt::Key_Escape);
        else {
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        }
        return true;
    });
}

// Waits for the next modal message box, notes its icon, title and text, and presses its Ok.
struct BoxSeen
{
    bool answered = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
};

QPointer<QTimer> answerNextBox(BoxSeen* seen)
{
    return startPolling([seen]() -> bool {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return false;
        seen->answered = true;
        seen->icon = box->icon();
        seen->title = box->windowTitle();
        seen->text = box->text();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
        return true;
    });
}

// Pixels of a frame by their light: the selected model's red ambient term (red, orange, yellow),
// the other models' blue one (blue, cyan, green), and the grey bed.
struct Shades
{
    int red = 0, blue = 0, grey = 0;
};

Shades shadesOf(const QImage& image)
{
    Shades s;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.blue() < 80)
                ++s.red;
            else if (c.blue() > 200 && c.red() < 80)
                ++s.blue;
            else if (qAbs(c.red() - c.green()) < 12 && qAbs(c.green() - c.blue()) < 12 &&
                     c.red() > 30 && c.red() < 200)
                ++s.grey;
        }
    }
    return s;
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// Three resins, listed by section name: Tenmora standard, Acme castable, Duravex castable.
const QByteArray CATALOGUE = "[a]\nbrand=Tenmora\nmodel=Standard Blend\ncolor=Black\n"
                             "timeA1=5000\ntimeA2=5100\ntimeA3=5200\ntimeA4=5300\ntimeA5=5400\n"
                             "[b]\nbrand=Acme\nmodel=Castable\n"
                             "timeA1=7000\ntimeA2=7100\ntimeA3=7200\ntimeA4=7300\ntimeA5=7400\n"
                             "[c]\nbrand=Duravex\nmodel=Castable\n"
                             "timeA1=9000\ntimeA2=9100\ntimeA3=9200\ntimeA4=9300\ntimeA5=9400\n";

} // namespace

class TstModelPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadTenMillimetreCube();
    void cancelledDialogChangesNothing();
    void corruptedFile();
    void insideOutModelIsWarned();
    void printAreaFit_data();
    void printAreaFit();
    void removingTheLastModel();
    void selectionFollowsTheList();
    void hiddenEditors();
    void resinChooserChangesTheCost();
    void folderThatCannotBeCreated();
    void screenshot();

private:
    template <typename T> T* widget(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qWarning("no widget %s", name);
        return w;
    }
    QString label(const char* name) const { return widget<QLabel>(name)->text(); }
    QString writeBox(const QString& name, float x, float y, float z);
    bool load(const QString& path, DialogSeen* seen = nullptr);

    QTemporaryDir dir;
    QString models; // folder of the test's STL files
    std::unique_ptr<MainWindow> window;
};

void TstModelPage::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    QVERIFY(WindowFixture::prepareFolders(dir));
    QFile::remove(RESINS_PATH);
    QVERIFY(writeText(RESINS_PATH, CATALOGUE));
    models = dir.filePath(QStringLiteral("models"));
    QVERIFY(QDir().mkpath(models));
}

void TstModelPage::init()
{
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TstModelPage::cleanup()
{
    window.reset();
}

QString TstModelPage::writeBox(const QString& name, float x, float y, float z)
{
    const QString path = models + QLatin1Char('/') + name;
    if (!MeshBuilder::writeBinary(path, MeshBuilder::box(0, 0, 0, x, y, z)))
        return QString();
    return path;
}

// Clicks the load button and answers the dialog with path (empty: cancel).
bool TstModelPage::load(const QString& path, DialogSeen* seen)
{
    DialogSeen local;
    DialogSeen* s = seen ? seen : &local;
    answerNextFileDialog(path, s);
    widget<QPushButton>("btnLoadStl")->click(); // returns once the dialog is answered
    return s->answered;
}

void TstModelPage::loadTenMillimetreCube()
{
    const QString path = writeBox(QStringLiteral("cube10.stl"), 10, 10, 10);
    QVERIFY(!path.isEmpty());
    QVERIFY(!QDir(STL_PATH_LOCATION).exists() || QDir(STL_PATH_LOCATION).removeRecursively());

    DialogSeen seen;
    QVERIFY(load(path, &seen));
    QCOMPARE(seen.title, QStringLiteral("Loading .stl file"));
    QCOMPARE(seen.filters, QStringList{QStringLiteral("Object models (*.stl)")});
    QVERIFY(QDir(STL_PATH_LOCATION).exists()); // created before the dialog opened
    QCOMPARE(QDir(seen.directory), QDir(STL_PATH_LOCATION));

    QCOMPARE(label("lblBedConfigurationName"), QStringLiteral("cube10"));
    QCOMPARE(label("lblObjectLength"), QStringLiteral("10.00"));
    QCOMPARE(label("lblObjectWidth"), QStringLiteral("10.00"));
    QCOMPARE(label("lblObjectHeight"), QStringLiteral("10.00"));
    QCOMPARE(label("lblObjectMass"), QStringLiteral("1.10"));
    QCOMPARE(label("lblObjectVolume"), QStringLiteral("1.00"));
    QCOMPARE(label("lblObjectArea"), QStringLiteral("6.00"));
    QCOMPARE(label("lblObjectTriangles"), QStringLiteral("12"));
    QCOMPARE(label("lblResinCost"), QStringLiteral("0.05")); // 1.1 g at 45 euro per kg

    auto* list = widget<QListWidget>("listView");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), path); // the full path, not the name
    QVERIFY(list->item(0)->isSelected());
    QVERIFY(!widget<QPushButton>("btnLoadStl")->isEnabled());
    QVERIFY(widget<QPushButton>("btnRemoveStl")->isEnabled());
    QCOMPARE(window->findChild<STLViewer*>(QStringLiteral("viewer"))->modelCount(), 1);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("File cube10 loaded!"));
    QTRY_COMPARE_WITH_TIMEOUT(window->statusBar()->currentMessage(), QString(), 6000);
}

void TstModelPage::cancelledDialogChangesNothing()
{
    QVERIFY(load(QString()));
    QCOMPARE(widget<QListWidget>("listView")->count(), 0);
    QVERIFY(widget<QPushButton>("btnLoadStl")->isEnabled());
    QVERIFY(!widget<QPushButton>("btnRemoveStl")->isEnabled());
    QCOMPARE(window->findChild<STLViewer*>(QStringLiteral("viewer"))->modelCount(), 0);
}

void TstModelPage::corruptedFile()
{
    // A binary header that promises 100 facets followed by a few bytes of one.
    QByteArray bytes(80, 'x');
    bytes.append(char(100)).append(3, char(0)).append(20, char(1));
    const QString path = models + QStringLiteral("/broken.stl");
    QVERIFY(writeText(path, bytes));
    QVERIFY(!STLReader(path).isValid());

    auto* area = widget<QComboBox>("comboPrintArea");
    area->setCurrentIndex(3);
    BoxSeen box;
    answerNextBox(&box);
    QVERIFY(load(path));
    QTRY_VERIFY(box.answered);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, MSGBOX_HEADER);
    // The reason follows, as the command line gives it.
    QCOMPARE(box.text,
             QStringLiteral("The .stl file you provided is corrupted and therefore cannot be "
                            "printed!\n") +
                 path +
                 QStringLiteral(": is truncated: it holds fewer triangles than its header "
                                "counts"));
    QCOMPARE(widget<QListWidget>("listView")->count(), 0);
    QCOMPARE(area->currentIndex(), 3);
    QVERIFY(widget<QPushButton>("btnLoadStl")->isEnabled());
    QCOMPARE(window->findChild<STLViewer*>(QStringLiteral("viewer"))->modelCount(), 0);
}

// A model wound inside out loads (its figures are right) with the warning that it would slice
// to inverted layers.
void TstModelPage::insideOutModelIsWarned()
{
    const QString path = models + QStringLiteral("/inside.stl");
    QVERIFY(MeshBuilder::writeBinary(path,
                                     MeshBuilder::inverted(MeshBuilder::box(0, 0, 0, 10, 10, 10))));
    BoxSeen box;
    answerNextBox(&box);
    QVERIFY(load(path));
    QTRY_VERIFY(box.answered);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, MSGBOX_HEADER);
    QCOMPARE(box.text, ModelChecks::insideOutWarning());
    QCOMPARE(widget<QListWidget>("listView")->count(), 1);
    QCOMPARE(label("lblObjectVolume"), QStringLiteral("1.00"));
}

// Width (Y) × length (X) in mm; the combo box starts at 4 so that a choice shows.
void TstModelPage::printAreaFit_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("length");
    QTest::addColumn<int>("index");
    QTest::newRow("45 wide, 80 long") << 45.0f << 80.0f << 1;
    QTest::newRow("40 wide, 70 long") << 40.0f << 70.0f << 1;
    QTest::newRow("50 wide, 80 long") << 50.0f << 80.0f << 2;
    QTest::newRow("80 wide: unchanged") << 80.0f << 50.0f << 4;
    QTest::newRow("10 mm cube") << 10.0f << 10.0f << 0;
}

void TstModelPage::printAreaFit()
{
    QFETCH(float, width);
    QFETCH(float, length);
    QFETCH(int, index);
    const QString path = writeBox(QStringLiteral("fit.stl"), length, width, 5);
    QVERIFY(!path.isEmpty());
    auto* area = widget<QComboBox>("comboPrintArea");
    area->setCurrentIndex(4);
    // A model no print area holds is loaded with a warning that says which size is too large.
    const bool fitsNone = width >= 72.0f || length >= 97.0f;
    BoxSeen box;
    QPointer<QTimer> answering = answerNextBox(&box);
    QVERIFY(load(path));
    QCOMPARE(widget<QListWidget>("listView")->count(), 1);
    QCOMPARE(area->currentIndex(), index);
    if (!fitsNone) {
        QTest::qWait(50);
        QVERIFY(!box.answered);
        delete answering;
        return;
    }
    QTRY_VERIFY(box.answered);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.text, QStringLiteral("fit.stl is larger than every print area: its width 80.0 mm "
                                      "exceeds the 72.0 mm of the largest area (7.20 X 9.70), so "
                                      "it will not be printed whole."));

    // Slicing it asks first, No being the default; No slices nothing.
    bool asked = false;
    startPolling([&asked]() -> bool {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!question)
            return false;
        asked = question->text().endsWith(QStringLiteral("Slice it anyway?")) &&
                question->defaultButton() == question->button(QMessageBox::No);
        question->button(QMessageBox::No)->click();
        return true;
    });
    widget<QListWidget>("listView")->setCurrentRow(0);
    widget<QPushButton>("btnSlice")->click();
    QVERIFY(asked);
    QVERIFY(!window->slicer() || !window->slicer()->isSlicing());
}

void TstModelPage::removingTheLastModel()
{
    const QString path = writeBox(QStringLiteral("cube10.stl"), 10, 10, 10);
    QVERIFY(load(path));
    auto* list = widget<QListWidget>("listView");
    auto* info = widget<QGroupBox>("grpBoxInfo");
    QCOMPARE(list->count(), 1);
    QVERIFY(info->isVisible());

    widget<QPushButton>("btnRemoveStl")->click();
    QCOMPARE(list->count(), 0);
    QCOMPARE(window->findChild<STLViewer*>(QStringLiteral("viewer"))->modelCount(), 0);
    for (const char* name :
         {"lblObjectLength", "lblObjectWidth", "lblObjectHeight", "lblResinCost", "lblObjectMass",
          "lblObjectVolume", "lblObjectArea", "lblObjectTriangles"})
        QVERIFY2(label(name).isEmpty(), name);
    QVERIFY(info->isHidden());
    QVERIFY(!list->isEnabled());
    QVERIFY(!widget<QPushButton>("btnRemoveStl")->isEnabled());
    QVERIFY(widget<QPushButton>("btnLoadStl")->isEnabled());

    // The next load brings the list and the panel back.
    QVERIFY(load(path));
    QVERIFY(list->isEnabled());
    QVERIFY(info->isVisible());
    QCOMPARE(label("lblObjectTriangles"), QStringLiteral("12"));
}

void TstModelPage::selectionFollowsTheList()
{
    const QString path = writeBox(QStringLiteral("box.stl"), 30, 20, 5);
    QVERIFY(load(path));
    auto* list = widget<QListWidget>("listView");
    QCOMPARE(label("lblBedConfigurationName"), QStringLiteral("box"));
    QVERIFY(widget<QLineEdit>("lePosX")->isEnabled());

    list->clearSelection(); // the summary of the bed
    QCOMPARE(label("lblBedConfigurationName"), QStringLiteral("Bed configuration"));
    QCOMPARE(label("lblObjectLength"), QStringLiteral("30.00"));
    QCOMPARE(label("lblObjectWidth"), QStringLiteral("20.00"));
    QCOMPARE(label("lblObjectArea"), QStringLiteral("17.00"));
    QVERIFY(!widget<QLineEdit>("lePosX")->isEnabled());
    QVERIFY(widget<QLineEdit>("lePosX")->text().isEmpty());

    list->item(0)->setSelected(true); // the model's own figures again
    QCOMPARE(label("lblBedConfigurationName"), QStringLiteral("box"));
    QVERIFY(widget<QLineEdit>("lePosX")->isEnabled());
    QCOMPARE(widget<QLineEdit>("lePosX")->text(), QStringLiteral("0.00"));

    // A click on the list's empty space clears the selection, as a user does it.
    const QPoint empty(10, list->viewport()->height() - 5);
    QVERIFY(!list->itemAt(empty));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, empty);
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(label("lblBedConfigurationName"), QStringLiteral("Bed configuration"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(0)).center());
    QCOMPARE(label("lblBedConfigurationName"), QStringLiteral("box"));
}

// The placement editors are hidden by the window, but their handlers work on the selected model.
void TstModelPage::hiddenEditors()
{
    QVERIFY(load(writeBox(QStringLiteral("box.stl"), 30, 20, 5)));
    auto* list = widget<QListWidget>("listView");
    auto* posX = widget<QLineEdit>("lePosX");
    auto* rotZ = widget<QLineEdit>("leRotZ");
    auto* slider = widget<QSlider>("sliderRotZ");
    QVERIFY(posX->isHidden() && rotZ->isHidden());

    posX->setText(QStringLiteral("5.5"));
    QTest::keyClick(posX, Qt::Key_Return);
    rotZ->setText(QStringLiteral("-30")); // brought into 0..360
    QTest::keyClick(rotZ, Qt::Key_Return);
    QCOMPARE(rotZ->text(), QStringLiteral("330"));
    QCOMPARE(slider->value(), 330);

    // Selecting the model again shows what the editors stored.
    list->clearSelection();
    list->item(0)->setSelected(true);
    QCOMPARE(posX->text(), QStringLiteral("5.50"));
    QCOMPARE(widget<QLineEdit>("lePosY")->text(), QStringLiteral("0.00"));
    QCOMPARE(rotZ->text(), QStringLiteral("330"));

    slider->setValue(90); // the slider writes the editor
    QCOMPARE(rotZ->text(), QStringLiteral("90"));
    widget<QPushButton>("btnResetRotation")->click();
    QCOMPARE(rotZ->text(), QStringLiteral("0"));
    QCOMPARE(widget<QLineEdit>("leRotX")->text(), QStringLiteral("0"));
    QCOMPARE(slider->value(), 0);
    list->clearSelection();
    list->item(0)->setSelected(true);
    QCOMPARE(rotZ->text(), QStringLiteral("0"));
}

// A 20 mm cube (8.8 g): 45, 65 and 100 euro per kg.
void TstModelPage::resinChooserChangesTheCost()
{
    auto* resins = widget<QComboBox>("cboResins");
    QCOMPARE(resins->count(), 3);
    QCOMPARE(resins->itemText(0), QStringLiteral("Tenmora Standard Blend Black"));
    QCOMPARE(resins->itemText(1), QStringLiteral("Acme Castable"));
    QCOMPARE(resins->currentIndex(), 0);

    QVERIFY(load(writeBox(QStringLiteral("cube20.stl"), 20, 20, 20)));
    QCOMPARE(label("lblResinCost"), QStringLiteral("0.40"));
    resins->setCurrentIndex(2);
    QCOMPARE(label("lblResinCost"), QStringLiteral("0.88"));
    resins->setCurrentIndex(1); // another brand's castable: blank for one model
    QCOMPARE(label("lblResinCost"), QString());

    widget<QListWidget>("listView")->clearSelection(); // the summary prices it as castable
    QCOMPARE(label("lblBedConfigurationName"), QStringLiteral("Bed configuration"));
    QCOMPARE(label("lblResinCost"), QStringLiteral("0.57"));
    resins->setCurrentIndex(0);
    QCOMPARE(label("lblResinCost"), QStringLiteral("0.40"));
}

void TstModelPage::folderThatCannotBeCreated()
{
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QVERIFY(writeText(blocker, "a file where the folder's parent should be"));
    const QString saved = STL_PATH_LOCATION;
    STL_PATH_LOCATION = blocker + QStringLiteral("/STL-Files/");

    DialogSeen dialog;
    QPointer<QTimer> dialogAnswer = answerNextFileDialog(QString(), &dialog);
    BoxSeen box;
    answerNextBox(&box);
    widget<QPushButton>("btnLoadStl")->click();
    STL_PATH_LOCATION = saved;
    if (dialogAnswer)
        dialogAnswer->deleteLater();

    QVERIFY(box.answered);
    QVERIFY(!dialog.answered); // no dialog was opened
    QCOMPARE(box.title, MSGBOX_HEADER);
    // Plain words, and what is in the way rather than advice about a folder that is not there.
    QVERIFY2(box.text.startsWith(QStringLiteral("Error while creating the STL-Files subfolder.")),
             qPrintable(box.text));
    QVERIFY2(box.text.contains(blocker + QStringLiteral(" is a file, not a folder.")),
             qPrintable(box.text));
    QVERIFY(!box.text.contains(QStringLiteral("::")));
    QVERIFY(widget<QPushButton>("btnLoadStl")->isEnabled());
}

// The model page as a user sees it, saved for the README: benchy on the bed, selected (red), then
// with the selection cleared (blue and green).
void TstModelPage::screenshot()
{
    const QString path = TestSupport::haveModel(QStringLiteral("benchy.stl"))
                             ? TestSupport::modelPath(QStringLiteral("benchy.stl"))
                             : writeBox(QStringLiteral("cube20.stl"), 20, 20, 20);
    QVERIFY(load(path));
    auto* viewer = window->findChild<STLViewer*>(QStringLiteral("viewer"));
    QVERIFY(viewer);
    QTest::qWait(100); // a few repaints of the 20 ms timer
    const QImage selectedFrame = viewer->grabFramebuffer();
    if (selectedFrame.isNull())
        QSKIP("no OpenGL context on this display");
    const QImage selectedWindow = window->grab().toImage();

    widget<QListWidget>("listView")->clearSelection();
    QTest::qWait(100);
    const QImage plainFrame = viewer->grabFramebuffer();
    const QImage plainWindow = window->grab().toImage();

    const QString out = QStringLiteral(STRATIVA_SCREENSHOT_DIR);
    QVERIFY(QDir().mkpath(out));
    QVERIFY(selectedWindow.save(out + QStringLiteral("/model-page.png")));
    QVERIFY(plainWindow.save(out + QStringLiteral("/model-page-unselected.png")));

    const Shades selected = shadesOf(selectedFrame);
    const Shades plain = shadesOf(plainFrame);
    QVERIFY2(selected.red > 1000, qPrintable(QString::number(selected.red)));
    QVERIFY2(selected.grey > 1000, qPrintable(QString::number(selected.grey)));
    QVERIFY2(plain.blue > 1000, qPrintable(QString::number(plain.blue)));
    QVERIFY2(plain.red < selected.red / 20, qPrintable(QString::number(plain.red)));
    QVERIFY2(plain.grey > 1000, qPrintable(QString::number(plain.grey)));
}

QTEST_MAIN(TstModelPage)
#include "tst_modelpage.moc"
