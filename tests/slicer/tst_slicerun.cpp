// The slicing run on STL files written in temporary folders: layer count and heights, header,
// folder naming, package keys, thumbnail, abort, unreadable models, folder errors, and that
// removing the output only ever touches the run's own folder.

#include "app/constants.h"
#include "gui/dialogsliceprogress.h"
#include "slicer/layerpackage.h"
#include "slicer/sliceprogress.h"
#include "slicer/slicer.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>

// Cancels before the given layer; counts what it was told.
class CancellingProgress : public SliceProgress
{
public:
    // With a negative cancelAt the run is never cancelled, which is how the tests of complete runs
    // use it.
    explicit CancellingProgress(int cancelAt) : m_cancelAt(cancelAt) {}
    void begin(int expected) override { m_expected = expected; }
    void setProgress(int done, int, int percent) override
    {
        m_done = done;
        m_lastPercent = percent;
    }
    // Compares the layers reported as done, so cancelAt 7 lets seven layers through and answers
    // true from then on.
    bool wasCancelled() const override { return m_cancelAt >= 0 && m_done >= m_cancelAt; }
    void end(int) override { m_ended = true; }
    int m_cancelAt, m_expected = -1, m_done = 0, m_lastPercent = -1;
    bool m_ended = false;
};

// A file that can't be opened reads as empty, so a missing output shows up as a failed content
// check in the caller.
static QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TstSliceRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void tenMillimetresAt150();
    void thinnerThanOneLayer();
    void folderNaming();
    void package_data();
    void package();
    void abortWithTheDialog();
    void abortMidRun();
    void unreadableModel_data();
    void unreadableModel();
    void folderCannotBeMade();
    void removesOnlyItsOwnFolder();
    void encodedThumbnail();

private:
    QString writeBox(const QString& name, float x, float y, float z);
    QTemporaryDir m_tmp;
    QString m_sliced; // the sliced-models folder of the current test
};

void TstSliceRun::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(m_tmp.isValid());
}

// Qt Test calls this before every test function and every data row, hence the static counter. The
// folder is only named, not created, because some tests check that a refused run leaves it absent.
// The trailing slash matters: the tests append folder names directly to m_sliced.
void TstSliceRun::init()
{
    static int n = 0;
    m_sliced = m_tmp.path() + QStringLiteral("/run%1/SlicedModels/").arg(++n);
    SLICER_WORKING_DIR = m_sliced;
}

// The box starts at (100, 200, 30), away from the origin, so heights and positions in the output
// show whether the model's own offset was taken out. An existing file of that name is returned as
// it is, whatever sizes are asked for, so a test that depends on its sizes needs a name no other
// test uses with different ones.
QString TstSliceRun::writeBox(const QString& name, float x, float y, float z)
{
    const QString path = m_tmp.path() + QLatin1Char('/') + name;
    if (!QFileInfo::exists(path))
        MeshBuilder::writeBinary(path, MeshBuilder::box(100, 200, 30, 100 + x, 200 + y, 30 + z));
    return path;
}

// 10 mm holds 66 whole layers of 0.15 mm (66.67 cut down), and the last plane lies at 66 x 0.15 =
// 9.9 mm. Planes count from the bottom of the model, as the box itself starts at z = 30.
void TstSliceRun::tenMillimetresAt150()
{
    Slicer slicer(nullptr, writeBox(QStringLiteral("box.stl"), 20, 10, 10), 150,
                  Slicer::LINE_THICKNESS, false, SVG_FILE);
    CancellingProgress progress(-1);
    slicer.setProgressSink(&progress);
    // The old text must be gone afterwards: a successful engage() clears the string it is given.
    QString error = QStringLiteral("old");
    QVERIFY(slicer.engage(error));
    QCOMPARE(error, QString());
    QCOMPARE(progress.m_expected, 66);
    QCOMPARE(slicer.getSliceCounter(), 66);
    QVERIFY(progress.m_ended);
    QVERIFY(!slicer.isSlicing());

    const QByteArray svg = readAll(m_sliced + QStringLiteral("box_Z1500/box.svg"));
    // The view box is centred on the origin: x from 100 to 120 becomes -10 to 10, and y from 200
    // to 210 becomes -5 to 5.
    QVERIFY(svg.startsWith("<svg version=\"1.1\"\n\theight=\"10\"\twidth=\"20\"\n"
                           "\tviewBox=\"-10 -5 20 10\"\n"
                           "\txmlns:ev=\"http://www.w3.org/2001/xml-events\"\n"
                           "\txmlns:xlink=\"http://www.w3.org/1999/xlink\"\n"
                           "\txmlns=\"http://www.w3.org/2000/svg\"\n>\n"
                           "<g id=\"1\" plane=\"0.15\">\n"));
    QVERIFY(svg.endsWith("<g id=\"base\">\n<rect x=\"-10\" y=\"-5\" width=\"20\" height=\"10\" "
                         "style=\"fill: white;\" />\n</g>\n</svg>\n"));
    const QRegularExpression group(QStringLiteral("<g id=\"(\\d+)\" plane=\"([^\"]+)\">"));
    auto it = group.globalMatch(QString::fromLatin1(svg));
    int expectedId = 0;
    double lastPlane = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Counting up inside the comparison proves that the ids run from 1 without a gap or a
        // repeat, and leaves the number of layers in expectedId.
        QCOMPARE(m.captured(1).toInt(), ++expectedId);
        lastPlane = m.captured(2).toDouble();
    }
    QCOMPARE(expectedId, 66);
    QCOMPARE(lastPlane, 9.9);
    // Every layer of the box is one white 20 x 10 outline.
    QCOMPARE(svg.count("style=\"fill:white;\""), 66);
    QByteArray preview = readAll(m_sliced + QStringLiteral("box_Z1500/box_preview.svg"));
    QCOMPARE(preview.count("style=\"fill:red;\""), 66);
    // Layers write the colour without a space and the base writes it with one, so both spellings
    // are replaced. After that the preview must equal the main file byte for byte, which shows
    // that colour is their only difference.
    preview.replace("fill:red;", "fill:white;").replace("fill: red;", "fill: white;");
    QCOMPARE(preview, svg);
}

void TstSliceRun::thinnerThanOneLayer()
{
    // 0.1 mm is less than the 0.15 mm step, so not one whole layer fits into the model.
    Slicer slicer(nullptr, writeBox(QStringLiteral("thin.stl"), 20, 10, 0.1f), 150,
                  Slicer::LINE_THICKNESS, false, SVG_FILE);
    CancellingProgress progress(-1);
    slicer.setProgressSink(&progress);
    QSignalSpy created(&slicer, &Slicer::sgnNotifyZylCreation);
    QString error;
    // No layer is not a package: the run is refused before it makes anything.
    QVERIFY(!slicer.engage(error));
    QCOMPARE(error,
             QStringLiteral("bool Slicer::engage(QString &) ERROR: the model gives no layer: "
                            "it is 0.1 mm tall (flat or empty), less than one layer of "
                            "0.15 mm."));
    QCOMPARE(slicer.getSliceCounter(), 0);
    QCOMPARE(created.count(), 0);
    QVERIFY(!QFileInfo::exists(m_sliced + QStringLiteral("thin_Z1500")));
    QVERIFY(!slicer.isSlicing());
}

void TstSliceRun::folderNaming()
{
    // The name has two dots on purpose: the folder and file names keep only the part before the
    // first one.
    const QString model = writeBox(QStringLiteral("part.final.stl"), 6, 6, 1);
    QStringList folders;
    // The same model is sliced three times into the same place. The first run takes the plain name
    // and the later ones get _001 and _002, so no run writes into the folder of an earlier one.
    // The Z number is ten times the thickness in micrometres, 75 giving 750.
    for (int run = 0; run < 3; ++run) {
        Slicer slicer(nullptr, model, 75, Slicer::LINE_THICKNESS, false, SVG_FILE);
        CancellingProgress progress(-1);
        slicer.setProgressSink(&progress);
        QString error;
        QVERIFY2(slicer.engage(error), qPrintable(error));
        folders << slicer.getOutputFolder();
    }
    QCOMPARE(folders, QStringList({m_sliced + QStringLiteral("part_Z750/"),
                                   m_sliced + QStringLiteral("part_Z750_001/"),
                                   m_sliced + QStringLiteral("part_Z750_002/")}));
    // There is no PNG in the list because nothing here answers the request for a screenshot.
    QCOMPARE(QDir(folders[0]).entryList(QDir::Files),
             QStringList({QStringLiteral("part.svg"), QStringLiteral("part.zyl"),
                          QStringLiteral("part_preview.svg")}));
}

void TstSliceRun::package_data()
{
    QTest::addColumn<float>("micrometres");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("layers");
    QTest::addColumn<float>("zcut");
    // The model is 5 mm tall: 5 / 0.075 = 66.67 gives 66 layers, and 5 / 0.0375 = 133.33 gives
    // 133. The half micrometre survives in the folder name, as 37.5 becomes 375, and must survive
    // in zcut too.
    QTest::newRow("75 um") << 75.0f << "gear_Z750" << 66 << 75.0f;
    QTest::newRow("37.5 um") << 37.5f << "gear_Z375" << 133 << 37.5f;
}

// The package, its signal, the thumbnail and the exact set of files of the folder.
void TstSliceRun::package()
{
    QFETCH(float, micrometres);
    QFETCH(QString, folder);
    QFETCH(int, layers);
    QFETCH(float, zcut);
    const QString model = writeBox(QStringLiteral("gear.stl"), 20, 10, 5);
    Slicer slicer(nullptr, model, micrometres, Slicer::LINE_THICKNESS, false, SVG_FILE);
    CancellingProgress progress(-1);
    slicer.setProgressSink(&progress);
    QSignalSpy created(&slicer, &Slicer::sgnNotifyZylCreation);
    connect(&slicer, &Slicer::sgnAskForScreenShot, &slicer, [&slicer]() {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        slicer.writeThumbnail(image);
    });
    QString error;
    QVERIFY(slicer.engage(error));
    const QString dir = m_sliced + folder;
    const QString zyl = dir + QStringLiteral("/gear.zyl");
    QCOMPARE(created.count(), 1);
    QCOMPARE(created.at(0).at(0).toString(), zyl);
    QCOMPARE(QDir(dir).entryList(QDir::Files),
             QStringList({QStringLiteral("gear.png"), QStringLiteral("gear.svg"),
                          QStringLiteral("gear.zyl"), QStringLiteral("gear_preview.svg")}));
    QCOMPARE(QImage(dir + QStringLiteral("/gear.png")).size(), QSize(32, 24));

    QSettings package(zyl, QSettings::IniFormat);
    QCOMPARE(package.childGroups(), QStringList(QStringLiteral("SourceImage")));
    package.beginGroup(ZYL_SECTION);
    QCOMPARE(package.childKeys(), QStringList({"basename", "lastframe", "length", "path", "type",
                                               "volume_ml", "width", "zcut"}));
    QCOMPARE(package.value("path").toString(), dir);
    QCOMPARE(package.value("basename").toString(), QStringLiteral("gear"));
    QCOMPARE(package.value("lastframe").toInt(), layers);
    QCOMPARE(package.value("lastframe").toInt(), slicer.getSliceCounter());
    QCOMPARE(package.value("zcut").toFloat(), zcut);
    QCOMPARE(package.value("type").toInt(), SVG_FILE);
    QCOMPARE(package.value("width").toFloat(), 10.0f);
    QCOMPARE(package.value("length").toFloat(), 20.0f);
    // Every layer of the box fills 20 × 10 mm²: the volume in ml, with three decimals.
    const double volume = layers * 200.0 * double(zcut) / 1e6;
    QVERIFY(std::fabs(package.value("volume_ml").toDouble() - volume) <= 0.0005 + 1e-9);
    QCOMPARE(package.value("volume_ml").toString(),
             QString::number(slicer.getResinVolume(), 'f', 3));
    const QByteArray text = readAll(zyl);
    QVERIFY2(text.contains(QByteArray("zcut=") + QByteArray::number(double(zcut)) + '\n'), text);
    QVERIFY2(text.contains("width=10\n") && text.contains("length=20\n"), text);
}

// The window's progress dialog: its Abort button, pressed while the run is under way.
void TstSliceRun::abortWithTheDialog()
{
    // 40 mm at 37.5 µm makes 1066 layers, so plenty of the run is left when the button is pressed.
    Slicer slicer(nullptr, writeBox(QStringLiteral("tall.stl"), 10, 10, 40), 37.5,
                  Slicer::LINE_THICKNESS, false, SVG_FILE);
    DialogSliceProgress dialogSink;
    slicer.setProgressSink(&dialogSink);
    Qt::CursorShape during = Qt::ArrowCursor;
    QStringList seen; // label, button, range and parent of the dialog the run showed
    connect(&slicer, &Slicer::sgnAskForScreenShot, &slicer, [&]() {
        slicer.writeThumbnail(QImage(8, 8, QImage::Format_RGB32));
        during = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                   : Qt::ArrowCursor;
        // The zero timer can't fire inside this handler. It waits until events are next processed,
        // by which time the run has gone on and its dialog can be found and clicked.
        QTimer::singleShot(0, [&seen]() {
            // The dialog belongs to the sink and has no parent, so it is searched for among the
            // application's top-level widgets.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QProgressDialog*>(w)) {
                    QPushButton* abort = dialog->findChild<QPushButton*>();
                    seen << dialog->labelText() << abort->text()
                         << QStringLiteral("%1-%2").arg(dialog->minimum()).arg(dialog->maximum())
                         << (dialog->parentWidget() ? QStringLiteral("parent")
                                                    : QStringLiteral("no parent"));
                    abort->click();
                }
        });
    });
    QString error;
    QVERIFY(!slicer.engage(error));
    QCOMPARE(error,
             QStringLiteral("The user decided to prematurely interrupt the slicing process."));
    QCOMPARE(seen, QStringList({QStringLiteral("Slicing..."), QStringLiteral("Abort"),
                                QStringLiteral("0-100"), QStringLiteral("no parent")}));
    QCOMPARE(during, Qt::WaitCursor);
    // The wait cursor seen during the run must be taken back on the abort path too, or the program
    // would keep showing it.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(!slicer.isSlicing());
    QVERIFY(!QFileInfo::exists(m_sliced + QStringLiteral("tall_Z375")));
    QVERIFY(QFileInfo::exists(m_sliced)); // only the run's own folder went
}

void TstSliceRun::abortMidRun()
{
    // A neighbouring folder made beforehand shows that cleaning up after an abort spares the rest
    // of the sliced-models folder.
    const QString other = m_sliced + QStringLiteral("keep/");
    QVERIFY(QDir().mkpath(other));
    Slicer slicer(nullptr, writeBox(QStringLiteral("box.stl"), 20, 10, 10), 150,
                  Slicer::LINE_THICKNESS, false, SVG_FILE);
    CancellingProgress progress(7);
    slicer.setProgressSink(&progress);
    QString error;
    QVERIFY(!slicer.engage(error));
    QCOMPARE(slicer.getSliceCounter(), 7);
    // The percentage is a whole-number division: 700 / 66 gives 10.
    QCOMPARE(progress.m_lastPercent, 7 * 100 / 66);
    // end() belongs to a completed run, so a cancelled one must not have called it.
    QVERIFY(!progress.m_ended);
    QVERIFY(!QFileInfo::exists(m_sliced + QStringLiteral("box_Z1500")));
    QVERIFY(QFileInfo::exists(other));
}

void TstSliceRun::unreadableModel_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing.stl" << QByteArray() << "not found";
    // 84 bytes are the 80-byte header and the 4-byte facet count, the least a binary STL can have.
    // Sixty letters x fall short of that and hold no ASCII facet either.
    QTest::newRow("truncated binary") << "short.stl" << QByteArray(60, 'x')
                                      << "is truncated: too short for a binary STL (under 84 "
                                         "bytes) and no ASCII facet in it";
}

void TstSliceRun::unreadableModel()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    const QString path = m_tmp.path() + QLatin1Char('/') + file;
    // Empty content means that the file is not created at all, which is the missing case.
    // Otherwise the QFile goes out of scope before slicing starts, so the bytes are on disk when
    // the model is read.
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    Slicer slicer(nullptr, path, 150, Slicer::LINE_THICKNESS, false, SVG_FILE);
    CancellingProgress progress(-1);
    slicer.setProgressSink(&progress);
    QSignalSpy created(&slicer, &Slicer::sgnNotifyZylCreation);
    QString error;
    QVERIFY(!slicer.engage(error));
    QFETCH(QString, reason);
    QCOMPARE(error, QStringLiteral("bool Slicer::engage(QString &) ERROR: the model file cannot be "
                                   "read. ") +
                        path + QStringLiteral(": ") + reason);
    // The model is read before any folder is made, so even the sliced-models folder must not
    // exist.
    QVERIFY(!QFileInfo::exists(m_sliced));
    QCOMPARE(created.count(), 0);
    QVERIFY(!slicer.isSlicing());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TstSliceRun::folderCannotBeMade()
{
    // The sliced-models folder lies below a plain file: nothing can be made there.
    const QString blocker = m_tmp.path() + QStringLiteral("/blocker");
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    SLICER_WORKING_DIR = blocker + QStringLiteral("/SlicedModels/");
    Slicer slicer(nullptr, writeBox(QStringLiteral("box.stl"), 20, 10, 10), 150,
                  Slicer::LINE_THICKNESS, false, SVG_FILE);
    QString error;
    QVERIFY(!slicer.engage(error));
    QCOMPARE(error, QStringLiteral("QString Slicer::prepareOutputFilePath(QString &) ERROR while "
                                   "creating the SlicedModels subfolder.\nCheck permissions of ") +
                        blocker + QStringLiteral("/SlicedModels/box_Z1500: ") + blocker +
                        QStringLiteral(": File exists (not a folder)\nbool "
                                       "Slicer::svgOpenOutputFile(QString &) ERROR: check the "
                                       "folders' permissions."));
    QVERIFY(!slicer.isSlicing());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TstSliceRun::removesOnlyItsOwnFolder()
{
    // Before a run has made its folder there is nothing to remove (not the working folder).
    const QString work = m_tmp.path() + QStringLiteral("/work");
    QVERIFY(QDir().mkpath(work + QStringLiteral("/inside")));
    const QString cwd = QDir::currentPath();
    // An empty output path would resolve to the current folder. The test therefore moves into a
    // folder it can afford to lose and looks afterwards whether its content is still there.
    QVERIFY(QDir::setCurrent(work));
    Slicer idle(nullptr);
    idle.removeStoredResources();
    Slicer unread(nullptr, QStringLiteral("nothing.stl"), 150, Slicer::LINE_THICKNESS, false,
                  SVG_FILE);
    QString error;
    QVERIFY(!unread.engage(error));
    unread.removeStoredResources();
    // Put back before the check below, because a failing QVERIFY leaves the function at once and
    // the process would stay in the temporary folder.
    QVERIFY(QDir::setCurrent(cwd));
    QVERIFY(QFileInfo::exists(work + QStringLiteral("/inside")));

    // After a run, its own folder goes and its neighbours stay.
    const QString model = writeBox(QStringLiteral("box.stl"), 20, 10, 1);
    Slicer first(nullptr, model, 150, Slicer::LINE_THICKNESS, false, SVG_FILE);
    // Both runs use the same model and thickness, so their folders differ only by the suffix of
    // the second. Removing that one must not reach the first, whose name is the beginning of its
    // own.
    Slicer second(nullptr, model, 150, Slicer::LINE_THICKNESS, false, SVG_FILE);
    CancellingProgress progress(-1);
    first.setProgressSink(&progress);
    second.setProgressSink(&progress);
    QVERIFY(first.engage(error));
    QVERIFY(second.engage(error));
    second.removeStoredResources();
    QVERIFY(!QFileInfo::exists(second.getOutputFolder()));
    QVERIFY(QFileInfo::exists(first.getOutputFolder() + QStringLiteral("box.svg")));
}

// Bytes already encoded (the command line's thumbnail) land in the run's folder as they are;
// before a run there is no folder and nothing is written.
void TstSliceRun::encodedThumbnail()
{
    const QByteArray bytes = QByteArray::fromHex("89504e470d0a1a0a") + "not checked, only stored";
    const QString model = writeBox(QStringLiteral("box.stl"), 20, 10, 1);
    Slicer idle(nullptr, model, 150, Slicer::LINE_THICKNESS, false, SVG_FILE);
    idle.writeThumbnailFile(bytes);
    QVERIFY(!QFileInfo::exists(m_sliced));

    Slicer slicer(nullptr, model, 150, Slicer::LINE_THICKNESS, false, SVG_FILE);
    CancellingProgress progress(-1);
    slicer.setProgressSink(&progress);
    connect(&slicer, &Slicer::sgnAskForScreenShot, &slicer,
            [&slicer, &bytes]() { slicer.writeThumbnailFile(bytes); });
    QString error;
    QVERIFY(slicer.engage(error));
    QFile png(slicer.getOutputFolder() + QStringLiteral("box.png"));
    QVERIFY(png.open(QIODevice::ReadOnly));
    QCOMPARE(png.readAll(), bytes);
}

// The progress dialog and the override cursor need a full QApplication, so this test can't use the
// guiless main.
QTEST_MAIN(TstSliceRun)
#include "tst_slicerun.moc"
