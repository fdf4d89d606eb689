#include "printing/printmodel.h"

#include "slicer/layerpackage.h"

#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QImage>
#include <QPointer>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

#include <sys/stat.h>

// Layer images whose sizes tell the frames apart: the base is 5 wide, frame n is 10 * n wide.
static int widthOfFrame(int frame)
{
    // The base needs a special case because 10 * 0 would give an image without width. A
    // three-frame job gets the widths 5, 10, 20 and 30, no two of them equal.
    return frame == 0 ? 5 : 10 * frame;
}

// Puts all layers into one file, basePath.svg, as frames + 1 groups. With frames = 3 the ids are
// "base", "1", "2" and "3", which must match what PrintModel::svgElementId returns or the model
// finds no layer.
static void writeSvgJob(const QString& basePath, int frames)
{
    QFile f(basePath + ".svg");
    // QVERIFY returns from the enclosing function when it fails, which is why this helper returns
    // void. It leaves the helper only, so the calling slot carries on with the test already marked
    // as failed.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    // The black background lies outside the groups, so it does not widen the bounds of a layer
    // element. Those bounds are what shownWidth measures.
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\">\n"
                     "<rect width=\"200\" height=\"200\" fill=\"black\"/>\n";
    for (int n = 0; n <= frames; ++n) {
        const QByteArray id = n == 0 ? QByteArray("base") : QByteArray::number(n);
        svg += "<g id=\"" + id + "\"><rect x=\"0\" y=\"0\" width=\"" +
               QByteArray::number(widthOfFrame(n)) + "\" height=\"7\" fill=\"white\"/></g>\n";
    }
    svg += "</svg>\n";
    f.write(svg);
}

// Writes one file per frame, starting with the base as frame 0, and takes the names from
// PrintModel so that writer and model agree. The target folder must exist already, because
// QImage::save creates none.
static void writePngJob(const QString& basePath, int frames)
{
    for (int n = 0; n <= frames; ++n) {
        QImage img(widthOfFrame(n), 7, QImage::Format_RGB32);
        img.fill(Qt::white);
        QVERIFY(img.save(PrintModel::pngFileName(basePath, n)));
    }
}

// Width of what the frame item shows; -1 when it shows nothing.
static int shownWidth(const PrintModel& model)
{
    // The model returns the base class for either kind of job, so the casts find out which item it
    // is. A null item fails both casts and ends in the final -1.
    QGraphicsItem* item = model.getCurrentFrameImage();
    if (auto* svg = dynamic_cast<QGraphicsSvgItem*>(item)) {
        // A missing element is not drawn (the renderer skips it).
        if (!svg->renderer() || !svg->renderer()->elementExists(svg->elementId()))
            return -1;
        // SVG bounds are floating point, so they are rounded before being compared with whole
        // widths.
        return qRound(svg->boundingRect().width());
    }
    if (auto* png = dynamic_cast<QGraphicsPixmapItem*>(item))
        return png->pixmap().isNull() ? -1 : png->pixmap().width();
    return -1;
}

// Fixes the times so that expected values can be worked out by hand: 1000 ms default exposure,
// then 500 ms before the movement, 500 ms for the engine and 1500 ms after it. A frame without a
// map entry thus takes 3500 ms. Callers create the map with new and keep no pointer to it.
static void configure(PrintModel& model, int frames, bool base, int imageType,
                      PrintModel::FramesTimeMap* map = nullptr, int baseTime = 0)
{
    model.loadConfiguration(frames, 1000, 500, 500, 1500, false, base, baseTime, 75.0f, map,
                            imageType);
}

class TstPrintModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void newModel();
    void fileNames();
    void frameStepping_data();
    void frameStepping();
    void setFrameAndReset();
    void showBase();
    void missingFilesGiveEmptyItem();
    void printTime_data();
    void printTime();
    void exposureOfCurrentFrame();
    void stepAndHeight_data();
    void stepAndHeight();
    void previewFlag_data();
    void previewFlag();
    void emptyPathKeepsLoaded();
    void otherImageTypeMakesNoItem();
    void replacedItemIsFreed_data();
    void replacedItemIsFreed();
    void unloadableImagesAreReported_data();
    void unloadableImagesAreReported();
    void layerStepMustBeMovable_data();
    void layerStepMustBeMovable();
    void timeSumsOfHugeJobs();

private:
    // Deletes its folder when the test object is destroyed, so the jobs exist for the whole run.
    // The two paths below point into it.
    QTemporaryDir m_dir;
    QString m_svgJob;
    QString m_pngJob;
};

void TstPrintModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_svgJob = m_dir.filePath("job");
    m_pngJob = m_dir.filePath("png/job");
    // Has to come before writePngJob, which saves into this folder.
    QVERIFY(QDir(m_dir.path()).mkdir("png"));
    writeSvgJob(m_svgJob, 3);
    writePngJob(m_pngJob, 3);
}

// Pins the state before any configuration or load: no item, no path and a print time of 0.
void TstPrintModel::newModel()
{
    PrintModel model;
    QVERIFY(model.getBasePath().isEmpty());
    QVERIFY(!model.getCurrentFrameImage());
    QVERIFY(!model.isLoaded());
    QVERIFY(!model.isPreview());
    QVERIFY(!model.hasPngFiles());
    QCOMPARE(model.calcPrintTime(), 0);
}

void TstPrintModel::fileNames()
{
    // Frame 0 is the base in both schemes. An SVG job has one file name and tells layers apart by
    // element id, while a PNG job puts the frame into the file name, between underscores.
    QCOMPARE(PrintModel::svgFileName("/d/B"), QStringLiteral("/d/B.svg"));
    QCOMPARE(PrintModel::svgElementId(0), QStringLiteral("base"));
    QCOMPARE(PrintModel::svgElementId(12), QStringLiteral("12"));
    QCOMPARE(PrintModel::pngFileName("/d/B", 0), QStringLiteral("/d/B_base_.png"));
    QCOMPARE(PrintModel::pngFileName("/d/B", 7), QStringLiteral("/d/B_7_.png"));
}

void TstPrintModel::frameStepping_data()
{
    QTest::addColumn<int>("imageType");
    QTest::addColumn<bool>("base");
    // Counter and shown frame after loadImageFile and after each of four nextFrame calls.
    QTest::addColumn<QList<int>>("counters");
    QTest::addColumn<QList<int>>("shown");
    // With a base the counter starts at -1 and the first nextFrame moves it to 0, the base.
    // Without one it starts at 0 and the first nextFrame moves it to 1.
    const QList<int> withBase{-1, 0, 1, 2, 3};
    const QList<int> noBase{0, 1, 2, 3, 4};
    QTest::newRow("svg, base") << SVG_FILE << true << withBase << QList<int>{0, 0, 1, 2, 3};
    // The load already shows frame 1 while the counter is 0, so the first step changes only the
    // counter. The fourth step takes the counter to 4, past the last of three frames, and the
    // image stays at 3.
    QTest::newRow("svg, no base") << SVG_FILE << false << noBase << QList<int>{1, 1, 2, 3, 3};
    QTest::newRow("png, base") << PNG_FILE << true << withBase << QList<int>{0, 0, 1, 2, 3};
    QTest::newRow("png, no base") << PNG_FILE << false << noBase << QList<int>{1, 1, 2, 3, 3};
}

void TstPrintModel::frameStepping()
{
    QFETCH(int, imageType);
    QFETCH(bool, base);
    QFETCH(QList<int>, counters);
    QFETCH(QList<int>, shown);
    PrintModel model;
    configure(model, 3, base, imageType);
    model.loadImageFile(imageType == SVG_FILE ? m_svgJob : m_pngJob);
    QVERIFY(model.isLoaded());
    QCOMPARE(model.getImageType(), imageType);
    // Round 0 checks the state straight after the load; each later round makes one step first.
    for (int i = 0; i < counters.size(); ++i) {
        if (i > 0)
            model.nextFrame();
        QCOMPARE(model.getCurrentFrame(), counters[i]);
        QCOMPARE(shownWidth(model), widthOfFrame(shown[i]));
    }
    // Width alone would not prove which element is selected, so the id is compared too. Both SVG
    // rows end on "3", even the one whose counter has reached 4.
    if (imageType == SVG_FILE)
        QCOMPARE(static_cast<QGraphicsSvgItem*>(model.getCurrentFrameImage())->elementId(),
                 QStringLiteral("3"));
}

void TstPrintModel::setFrameAndReset()
{
    for (int type : {SVG_FILE, PNG_FILE}) {
        PrintModel model;
        configure(model, 3, true, type);
        model.loadImageFile(type == SVG_FILE ? m_svgJob : m_pngJob);
        model.setFrame(2);
        QCOMPARE(model.getCurrentFrame(), 2);
        QCOMPARE(shownWidth(model), widthOfFrame(2));
        model.setFrame(9); // past the end: only the counter moves
        QCOMPARE(model.getCurrentFrame(), 9);
        QCOMPARE(shownWidth(model), widthOfFrame(2));
        model.reset();
        QCOMPARE(model.getCurrentFrame(), -1);
        QCOMPARE(shownWidth(model), widthOfFrame(0));

        // Reconfigures the same model without loading again, so the item from the first half is
        // still in place. Without a base, reset returns the counter to 0 instead of -1.
        configure(model, 3, false, type);
        model.setFrame(3);
        model.reset();
        QCOMPARE(model.getCurrentFrame(), 0);
        QCOMPARE(shownWidth(model), widthOfFrame(3)); // no base: the image stays
    }
}

void TstPrintModel::showBase()
{
    // An SVG job can show its base even when configured without one, since the element is in the
    // loaded file. The counter stays at 2, so showing the base does not count as a step.
    PrintModel svg;
    configure(svg, 3, false, SVG_FILE);
    svg.loadImageFile(m_svgJob);
    svg.setFrame(2);
    svg.showBase();
    QCOMPARE(shownWidth(svg), widthOfFrame(0));
    QCOMPARE(svg.getCurrentFrame(), 2);

    PrintModel png;
    configure(png, 3, false, PNG_FILE);
    png.loadImageFile(m_pngJob);
    png.setFrame(2);
    png.showBase();
    // In the same situation a PNG job keeps showing frame 2.
    QCOMPARE(shownWidth(png), widthOfFrame(2));
}

void TstPrintModel::missingFilesGiveEmptyItem()
{
    PrintModel svg;
    // Claims five frames although the job has three, so frame 4 passes the range check and the
    // lookup itself has to fail. The model then keeps an item that draws nothing, instead of
    // having none.
    configure(svg, 5, false, SVG_FILE);
    svg.loadImageFile(m_svgJob);
    svg.setFrame(4); // no element "4"
    QVERIFY(svg.getCurrentFrameImage());
    QCOMPARE(shownWidth(svg), -1);
    svg.loadImageFile(m_dir.filePath("absent"));
    QVERIFY(svg.getCurrentFrameImage());
    QCOMPARE(shownWidth(svg), -1);

    PrintModel png;
    configure(png, 5, false, PNG_FILE);
    png.loadImageFile(m_pngJob);
    png.setFrame(4);
    QCOMPARE(shownWidth(png), -1);
}

void TstPrintModel::printTime_data()
{
    QTest::addColumn<bool>("base");
    QTest::addColumn<int>("frame"); // set before asking for the remaining time
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("remaining");
    // Frames 1-3 expose 3000 ms, 4-5 the default 1000 ms; each adds 500 + 500 + 1500 ms.
    QTest::newRow("no base, start") << false << 0 << 23500 << 23500;
    // The remaining time leaves out the current frame. In frame 3, frames 4 and 5 are still to
    // come: 2 * (1000 + 2500) = 7000. The total is 3 * 5500 + 2 * 3500 = 23500.
    QTest::newRow("no base, in frame 3") << false << 3 << 23500 << 7000;
    QTest::newRow("no base, last frame") << false << 5 << 23500 << 0;
    QTest::newRow("no base, past end") << false << 9 << 23500 << 0;
    // The base allowance of 6000 ms is added to the total and also to the remaining time, whatever
    // the frame: 7000 + 6000 = 13000. That is why the last frame still reports 6000.
    QTest::newRow("base, in frame 3") << true << 3 << 29500 << 13000;
    QTest::newRow("base, last frame") << true << 5 << 29500 << 6000;
    QTest::newRow("base, past end") << true << 9 << 29500 << 6000;
}

void TstPrintModel::printTime()
{
    QFETCH(bool, base);
    QFETCH(int, frame);
    QFETCH(int, total);
    QFETCH(int, remaining);
    PrintModel model;
    configure(model, 5, base, SVG_FILE,
              new PrintModel::FramesTimeMap{{1, 3000}, {2, 3000}, {3, 3000}}, 6000);
    // Sets the counter without loading a job; the times depend on the configuration and the
    // counter, not on images.
    model.setFrame(frame);
    QCOMPARE(model.calcPrintTime(), total);
    QCOMPARE(model.remainingPrintTime(), remaining);

    // No frames at all: only the base allowance.
    model.loadConfiguration(0, 1000, 500, 500, 1500, false, base, 6000, 75.0f, nullptr, SVG_FILE);
    QCOMPARE(model.calcPrintTime(), base ? 6000 : 0);
}

void TstPrintModel::exposureOfCurrentFrame()
{
    PrintModel model;
    // Frame 0 can have its own entry, like any layer. Frame 3 has none and falls back to the
    // default of 1000 ms.
    configure(model, 5, true, SVG_FILE, new PrintModel::FramesTimeMap{{0, 8000}, {2, 3000}});
    model.setFrame(0);
    QCOMPARE(model.getCurrentFrameWaitTime(), 8000);
    model.setFrame(2);
    QCOMPARE(model.getCurrentFrameWaitTime(), 3000);
    model.setFrame(3);
    QCOMPARE(model.getCurrentFrameWaitTime(), 1000);

    // Replaces the whole map while the model stands on frame 3. The new exposure applies at once
    // and the counter does not move.
    model.loadFramesTimeMap(new PrintModel::FramesTimeMap{{3, 4000}});
    QCOMPARE(model.getCurrentFrameWaitTime(), 4000);
    QCOMPARE(model.getCurrentFrame(), 3);

    model.setEngineTime(0);
    QCOMPARE(model.getEngineWaitTime(), 0);
    // With the engine time at 0, each frame adds 500 + 1500 ms of waits to its exposure. Frames 4
    // and 5 are not in the new map, so both use 1000 ms.
    QCOMPARE(model.remainingPrintTime(), 2 * (1000 + 2000)); // frames 4 and 5, no base allowance
}

void TstPrintModel::stepAndHeight_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<float>("thickness");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("height");
    // The step is ten times the thickness in microns, so 37.5 becomes the whole number 375. The
    // height is frames times thickness in whole microns: 400 * 37.5 = 15000.
    QTest::newRow("37.5 um") << 400 << 37.5f << 375 << 15000;
    QTest::newRow("75 um") << 3 << 75.0f << 750 << 225;
    QTest::newRow("150 um") << 7 << 150.0f << 1500 << 1050;
    // 3 * 37.5 is 112.5, and the fraction is dropped, not rounded up.
    QTest::newRow("truncated") << 3 << 37.5f << 375 << 112;
}

void TstPrintModel::stepAndHeight()
{
    QFETCH(int, frames);
    QFETCH(float, thickness);
    QFETCH(int, step);
    QFETCH(int, height);
    PrintModel model;
    // The times 1, 2, 3 and 4 all differ, so a getter that returned its neighbour's value would
    // fail.
    model.loadConfiguration(frames, 1, 2, 3, 4, true, false, 5, thickness, nullptr, PNG_FILE);
    QCOMPARE(model.getStep(), step);
    QCOMPARE(model.getObjHeight(), height);
    QVERIFY(model.isUpAndDownEnabled());
    QCOMPARE(model.getPreMovementWaitTime(), 2);
    QCOMPARE(model.getPostMovementWaitTime(), 4);
    QCOMPARE(model.getTotalFrames(), frames);
}

void TstPrintModel::previewFlag_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("preview");
    QTest::newRow("layers") << "job" << false;
    QTest::newRow("red twin") << "job_preview" << true;
    // The search for "_preview" is case-sensitive.
    QTest::newRow("capital P") << "job_Preview" << false;
    // The whole path is searched, not just the file name, so a folder name can mark a job as a
    // preview.
    QTest::newRow("in the folder") << "x_preview/job" << true;
}

void TstPrintModel::previewFlag()
{
    QFETCH(QString, name);
    QFETCH(bool, preview);
    PrintModel model;
    configure(model, 3, false, SVG_FILE);
    model.loadImageFile(m_dir.filePath(name));
    QCOMPARE(model.isPreview(), preview);
    // Only the first row has a file behind it. The loaded flag therefore says that a path was
    // given, not that an image could be read.
    QVERIFY(model.isLoaded());
}

void TstPrintModel::emptyPathKeepsLoaded()
{
    PrintModel model;
    configure(model, 3, false, SVG_FILE);
    model.loadImageFile("");
    QVERIFY(!model.isLoaded());
    QVERIFY(model.getCurrentFrameImage());
    QVERIFY(model.getBasePath().isEmpty());

    model.loadImageFile(m_svgJob);
    QGraphicsItem* first = model.getCurrentFrameImage();
    QVERIFY(model.isLoaded());
    // An empty path clears the base path and replaces the item, but leaves the loaded flag as it
    // was. Only setLoaded(false) takes it back here.
    model.loadImageFile("");
    QVERIFY(model.isLoaded());
    QVERIFY(model.getBasePath().isEmpty());
    QVERIFY(model.getCurrentFrameImage() != first);
    QCOMPARE(shownWidth(model), -1);
    model.setLoaded(false);
    QVERIFY(!model.isLoaded());
}

void TstPrintModel::otherImageTypeMakesNoItem()
{
    PrintModel model;
    // Type 3 matches neither image kind, so the load makes no item. Stepping must still count, and
    // showBase must cope with the null item.
    configure(model, 3, false, 3);
    model.loadImageFile(m_svgJob);
    QVERIFY(!model.getCurrentFrameImage());
    model.nextFrame();
    model.showBase();
    QCOMPARE(model.getCurrentFrame(), 1);
}

// The replaced item is freed (with its renderer) even while a scene still shows it: the scenes
// that show frame items only ever remove them. A scene that deletes the model's item leaves the
// model without one, not with a dangling pointer.
void TstPrintModel::replacedItemIsFreed_data()
{
    QTest::addColumn<int>("imageType");
    QTest::newRow("svg") << int(SVG_FILE);
    QTest::newRow("png") << int(PNG_FILE);
}

void TstPrintModel::replacedItemIsFreed()
{
    QFETCH(int, imageType);
    const QString job = imageType == SVG_FILE ? m_svgJob : m_pngJob;
    PrintModel model;
    configure(model, 3, false, imageType);
    model.loadImageFile(job);
    auto* scene = new QGraphicsScene;
    QGraphicsItem* old = model.getCurrentFrameImage();
    // A QPointer turns null when its object is destroyed, so it can show later that the renderer
    // went with its item. In the PNG row it is never set.
    QPointer<QSvgRenderer> renderer;
    if (auto* svg = dynamic_cast<QGraphicsSvgItem*>(old))
        renderer = svg->renderer();
    scene->addItem(old);
    model.loadImageFile(job);
    QVERIFY(scene->items().isEmpty()); // a deleted item takes itself out of its scene
    QVERIFY(renderer.isNull());
    QCOMPARE(shownWidth(model), widthOfFrame(1));
    scene->addItem(model.getCurrentFrameImage());
    // A scene deletes the items it still holds, here the model's current one. The model must
    // notice this and return null.
    delete scene;
    QVERIFY(!model.getCurrentFrameImage());
    model.nextFrame(); // no item: must not crash
    model.loadImageFile(job);
    QCOMPARE(shownWidth(model), widthOfFrame(1));
}

void TstPrintModel::unloadableImagesAreReported_data()
{
    QTest::addColumn<int>("imageType");
    QTest::addColumn<int>("frames");     // the package's frame count
    QTest::addColumn<QString>("damage"); // what is done to the written job
    QTest::addColumn<bool>("loadFails"); // reported by imageError() at once
    QTest::addColumn<QString>("error");  // fragment of the print start's error; empty: accepted
    QTest::newRow("svg whole") << int(SVG_FILE) << 3 << "" << false << "";
    QTest::newRow("svg truncated") << int(SVG_FILE) << 3 << "truncate svg" << true
                                   << "job.svg: is not a complete SVG file (damaged or cut short)";
    QTest::newRow("svg not xml") << int(SVG_FILE) << 3 << "garble svg" << true
                                 << "job.svg: is not a complete SVG file";
    QTest::newRow("svg named pipe") << int(SVG_FILE) << 3 << "fifo svg" << true
                                    << "job.svg: is not a regular file (a named pipe)";
    QTest::newRow("svg missing") << int(SVG_FILE) << 3 << "remove svg" << true
                                 << "job.svg: not found";
    QTest::newRow("svg fewer layers than counted")
        << int(SVG_FILE) << 5 << "" << false << "job.svg: has no layer \"4\" of the 5";
    QTest::newRow("svg no frame") << int(SVG_FILE) << 0 << "" << false
                                  << "The layer package has no layer to print.";
    QTest::newRow("png whole") << int(PNG_FILE) << 3 << "" << false << "";
    QTest::newRow("png first truncated")
        << int(PNG_FILE) << 3 << "truncate 1" << true << "job_1_.png: cannot be decoded as PNG";
    QTest::newRow("png layer not png")
        << int(PNG_FILE) << 3 << "garble 2" << false << "job_2_.png: is not a PNG image";
    // Found by fuzzing (bench/fuzz.sh layerimages): 65 bytes that declare 11308 × 11308 pixels.
    QTest::newRow("png first declares 11308 x 11308")
        << int(PNG_FILE) << 3 << "gif 1" << true
        << "job_1_.png: is too large an image (11308 × 11308 pixels";
    QTest::newRow("png layer named pipe") << int(PNG_FILE) << 3 << "fifo 2" << false
                                          << "job_2_.png: is not a regular file (a named pipe)";
    QTest::newRow("png layer missing")
        << int(PNG_FILE) << 3 << "remove 3" << false << "job_3_.png: not found";
}

// A job whose images cannot be loaded says so, file and reason, so that the print start can
// refuse it instead of exposing blank frames. A named pipe is refused without being opened.
void TstPrintModel::unloadableImagesAreReported()
{
    QFETCH(int, imageType);
    QFETCH(int, frames);
    QFETCH(QString, damage);
    QFETCH(bool, loadFails);
    QFETCH(QString, error);
    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString job = folder + QStringLiteral("/job");
    if (imageType == SVG_FILE)
        writeSvgJob(job, 3);
    else
        writePngJob(job, 3);
    const QString target = damage.endsWith(QLatin1String("svg"))
                               ? PrintModel::svgFileName(job)
                               : PrintModel::pngFileName(job, damage.right(1).toInt());
    if (damage.startsWith(QLatin1String("truncate"))) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() / 2));
    } else if (damage.startsWith(QLatin1String("garble"))) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not an image at all\n");
    } else if (damage.startsWith(QLatin1String("gif"))) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("GIF89a,,,,,,,,/" + QByteArray(50, ','));
    } else if (damage.startsWith(QLatin1String("fifo"))) {
        QVERIFY(QFile::remove(target));
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else if (damage.startsWith(QLatin1String("remove"))) {
        QVERIFY(QFile::remove(target));
    }

    PrintModel model;
    configure(model, frames, false, imageType);
    model.loadImageFile(job);
    QCOMPARE(model.hasImageError(), loadFails);
    if (loadFails)
        QVERIFY2(model.imageError().contains(error), qPrintable(model.imageError()));
    QString startError;
    QCOMPARE(model.checkFrameImages(startError), error.isEmpty());
    QVERIFY2(startError.contains(error), qPrintable(startError));
    if (error.isEmpty())
        QCOMPARE(shownWidth(model), widthOfFrame(1));
}

void TstPrintModel::layerStepMustBeMovable_data()
{
    QTest::addColumn<float>("thickness");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("37.5") << 37.5f << true;
    QTest::newRow("75") << 75.0f << true;
    QTest::newRow("150") << 150.0f << true;
    // The controller has no command for these: every layer would be exposed at one height.
    QTest::newRow("100") << 100.0f << false;
    QTest::newRow("50 (the default of a package without zcut)") << 50.0f << false;
    QTest::newRow("0") << 0.0f << false;
    QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << false;
    QTest::newRow("1e30") << 1e30f << false;
}

// The print start refuses a layer thickness the printer cannot move by, with the reason.
void TstPrintModel::layerStepMustBeMovable()
{
    QFETCH(float, thickness);
    QFETCH(bool, accepted);
    const QString job = m_dir.filePath(QStringLiteral("step-") + QTest::currentDataTag());
    writeSvgJob(job, 3);
    PrintModel model;
    model.loadConfiguration(3, 1000, 500, 500, 1500, false, false, 0, thickness, nullptr, SVG_FILE);
    model.loadImageFile(job);
    QString error;
    QCOMPARE(model.checkFrameImages(error), accepted);
    if (!accepted)
        QVERIFY2(error.contains(QStringLiteral("is not one the printer can move by")),
                 qPrintable(error));
    QVERIFY(model.getObjHeight() >= 0 || thickness < 0);
}

// Sums past INT_MAX ms end at INT_MAX (no overflow, no wrapped loop); the remaining time never
// exceeds the total.
void TstPrintModel::timeSumsOfHugeJobs()
{
    PrintModel model;
    model.loadConfiguration(100000, 99999, 60000, 60000, 60000, true, true, 99999, 37.5f, nullptr,
                            SVG_FILE);
    QCOMPARE(model.calcPrintTime(), std::numeric_limits<int>::max());
    model.setFrame(99990);
    QVERIFY(model.remainingPrintTime() > 0);
    QVERIFY(model.remainingPrintTime() < model.calcPrintTime());
    model.loadConfiguration(std::numeric_limits<int>::max(), 0, 0, 0, 0, false, false, 0,
                            std::numeric_limits<float>::quiet_NaN(), nullptr, SVG_FILE);
    QCOMPARE(model.getStep(), 0);
    QCOMPARE(model.getObjHeight(), 0);
}

// Creates a GUI application, which pixmaps and graphics items need.
QTEST_MAIN(TstPrintModel)
#include "tst_printmodel.moc"
