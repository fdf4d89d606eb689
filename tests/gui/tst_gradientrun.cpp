// The generation run of the PNG layer series on the two-screen display: each layer shown on the
// projector with the calibration, grabbed, shaded and saved with its red twin; the same files
// with worker threads as without; unwritable files listed while the run goes on.

#include "gui/gradientrun.h"
#include "printing/printmodel.h"
#include "projector/projector.h"
#include "settings/settingsglobals.h"
#include "slicer/gradient.h"
#include "slicer/layerpackage.h"
#include "tests/slicer/gradientreference.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Three layers of growing width and a base covering the footprint, in the slicer's layout.
const char* PACKAGE_SVG =
    "<svg version=\"1.1\" height=\"30\" width=\"50\" viewBox=\"0 0 50 30\" "
    "xmlns=\"http://www.w3.org/2000/svg\">\n"
    "<g id=\"1\"><rect x=\"5\" y=\"5\" width=\"10\" height=\"20\" style=\"fill:white\"/></g>\n"
    "<g id=\"2\"><rect x=\"5\" y=\"5\" width=\"20\" height=\"20\" style=\"fill:white\"/>"
    "<rect x=\"10\" y=\"10\" width=\"4\" height=\"4\" style=\"fill:black\"/></g>\n"
    "<g id=\"3\"><rect x=\"5\" y=\"5\" width=\"30\" height=\"20\" style=\"fill:white\"/></g>\n"
    "<g id=\"base\"><rect x=\"0\" y=\"0\" width=\"50\" height=\"30\" style=\"fill: white;\"/>"
    "</g>\n</svg>\n";

const QString BASE = QStringLiteral("plate");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int litCount(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qRed(image.pixel(x, y)) >= 21 ? 1 : 0;
    return n;
}

QStringList layerFiles(bool base, int layers)
{
    QStringList names;
    if (base)
        names << BASE + "_base_.png" << BASE + "_preview_base_.png";
    for (int n = 1; n <= layers; ++n)
        names << QStringLiteral("%1_%2_.png").arg(BASE).arg(n)
              << QStringLiteral("%1_preview_%2_.png").arg(BASE).arg(n);
    names.sort();
    return names;
}

} // namespace

class TstGradientRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layersWithBase();
    void workerThreadsWriteTheSameFiles();
    void withoutBase();
    void unwritableFolder();
    void seriesComplete();

private:
    QString makePackage(const QString& name);
    GradientRun::Job job(const QString& folder, bool base) const;

    QTemporaryDir m_tmp;
    std::unique_ptr<Projector> m_projector;
};

void TstGradientRun::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(m_tmp.isValid());
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

void TstGradientRun::init()
{
    SETTINGS_GRID_FACTOR = 4.0f;
    m_projector = std::make_unique<Projector>();
    m_projector->showProjectorInSecondScreen();
    QVERIFY(m_projector->hasRightResolution());
    // A calibrated print area: zoom, offset and rotation all apply to the grabbed frames.
    m_projector->setScaleFactor(14.37f);
    m_projector->setOffset(12, -7);
    m_projector->setRotation(3.0f);
}

void TstGradientRun::cleanup()
{
    m_projector.reset();
}

QString TstGradientRun::makePackage(const QString& name)
{
    const QString folder = m_tmp.filePath(name);
    QDir().mkpath(folder);
    QFile f(LayerPackage::svgFileName(folder, BASE));
    if (f.open(QIODevice::WriteOnly))
        f.write(PACKAGE_SVG);
    return folder;
}

GradientRun::Job TstGradientRun::job(const QString& folder, bool base) const
{
    GradientRun::Job j;
    j.folder = folder;
    j.baseName = BASE;
    j.layers = 3;
    j.addBase = base;
    j.layerThickness = 150.0f;
    j.distance = 15;
    j.power = 2;
    j.thicken = true;
    return j;
}

void TstGradientRun::layersWithBase()
{
    const QString folder = makePackage(QStringLiteral("one-thread"));
    GradientRun run(m_projector.get());
    QList<int> progress;
    run.setProgress([&progress](int n) { progress << n; });
    run.run(job(folder, true));
    QCOMPARE(run.errors(), QStringList());
    QCOMPARE(progress, (QList<int>{1, 2, 3}));
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name),
             layerFiles(true, 3));
    QVERIFY(!m_projector->findChild<QGraphicsView*>()->isVisible()); // blacked at the end

    // Image n holds layer n: the lit area grows with the layer, the base covers most.
    QVector<int> lit;
    for (const QString& n :
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("base")}) {
        const QString path = folder + "/" + BASE + "_" + n + "_.png";
        const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), QSize(1920, 1080));
        const QImage preview =
            QImage(LayerPackage::previewImageFileName(path)).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(preview, GradientReference::red(image));
        lit << litCount(image);
    }
    QVERIFY(lit[0] > 0 && lit[0] < lit[1] && lit[1] < lit[2] && lit[2] < lit[3]);
    // 10 x 20 mm at 14.37 px/mm, within the anti-aliased edge.
    QVERIFY(qAbs(lit[0] - 143.7 * 287.4) < 2 * (143.7 + 287.4));

    // Layer 2 shown again the same way and grabbed: the file is that frame, shaded.
    PrintModel model;
    model.loadConfiguration(3, 0, 0, 0, 0, false, true, 0, 150.0f, nullptr, SVG_FILE);
    model.loadImageFile(folder + "/" + BASE);
    m_projector->loadImage(model.getCurrentFrameImage(), SVG_FILE);
    model.nextFrame();
    model.nextFrame();
    model.nextFrame();
    m_projector->showImage();
    const QImage frame = m_projector->grabCurrentFrame();
    const QImage expected = GradientReference::shade(frame, 15, 2, 0xFF000000u, true);
    QCOMPARE(QImage(folder + "/" + BASE + "_2_.png").convertToFormat(QImage::Format_RGB32),
             expected);
    // saveCurrentFrameAsPNG writes the same two files.
    const QString again = m_tmp.filePath(QStringLiteral("again_2_.png"));
    QVERIFY(m_projector->saveCurrentFrameAsPNG(again, 15, 2, true));
    QCOMPARE(readAll(again), readAll(folder + "/" + BASE + "_2_.png"));
    QCOMPARE(readAll(m_tmp.filePath(QStringLiteral("again_preview_2_.png"))),
             readAll(folder + "/" + BASE + "_preview_2_.png"));
    m_projector->loadImage(nullptr, SVG_FILE);
}

void TstGradientRun::workerThreadsWriteTheSameFiles()
{
    const QString single = makePackage(QStringLiteral("single"));
    const QString threaded = makePackage(QStringLiteral("threaded"));
    GradientRun one(m_projector.get());
    one.run(job(single, true));
    GradientRun many(m_projector.get());
    many.setWorkerThreads(3);
    QList<int> progress;
    many.setProgress([&progress](int n) { progress << n; });
    many.run(job(threaded, true));
    QCOMPARE(many.errors(), QStringList());
    QCOMPARE(progress, (QList<int>{1, 2, 3}));
    const QStringList names = layerFiles(true, 3);
    QCOMPARE(QDir(threaded).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name), names);
    for (const QString& name : names) {
        const QByteArray bytes = readAll(threaded + "/" + name);
        QVERIFY(!bytes.isEmpty());
        QVERIFY2(bytes == readAll(single + "/" + name), qPrintable(name));
    }
    const GradientRun::Timings t = many.timings();
    QVERIFY(t.showing > 0 && t.grabbing > 0 && t.shading > 0 && t.saving > 0 && t.total > 0);
}

void TstGradientRun::withoutBase()
{
    const QString folder = makePackage(QStringLiteral("no-base"));
    GradientRun run(m_projector.get());
    run.setWorkerThreads(2);
    run.run(job(folder, false));
    QCOMPARE(run.errors(), QStringList());
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name),
             layerFiles(false, 3));
    // Image 1 holds layer 1 also without a base.
    const int lit1 = litCount(QImage(folder + "/" + BASE + "_1_.png"));
    const int lit3 = litCount(QImage(folder + "/" + BASE + "_3_.png"));
    QVERIFY(lit1 > 0 && lit1 < lit3);
}

void TstGradientRun::unwritableFolder()
{
    const QString folder = m_tmp.filePath(QStringLiteral("missing/folder"));
    for (int workers : {0, 2}) {
        GradientRun run(m_projector.get());
        run.setWorkerThreads(workers);
        QList<int> progress;
        run.setProgress([&progress](int n) { progress << n; });
        run.run(job(folder, true));
        QCOMPARE(progress, (QList<int>{1, 2, 3})); // the run goes on
        QCOMPARE(run.errors().size(), 4);
        QVERIFY(run.errors().first().startsWith(folder + "/" + BASE + "_base_.png"));
        QVERIFY(!QDir(folder).exists());
        QVERIFY(!m_projector->findChild<QGraphicsView*>()->isVisible());
    }
}

void TstGradientRun::seriesComplete()
{
    const QString folder = makePackage(QStringLiteral("complete"));
    QVERIFY(!GradientRun::seriesComplete(folder, BASE, 3));
    GradientRun run(m_projector.get());
    run.run(job(folder, false));
    QVERIFY(GradientRun::seriesComplete(folder, BASE, 3));
    QVERIFY(GradientRun::seriesComplete(folder, BASE, 0));
    QVERIFY(!GradientRun::seriesComplete(folder, BASE, 4));
    // The base images are not part of the check; one preview missing is.
    QVERIFY(QFile::remove(folder + "/" + BASE + "_preview_2_.png"));
    QVERIFY(!GradientRun::seriesComplete(folder, BASE, 3));
    QVERIFY(GradientRun::seriesComplete(folder, BASE, 1));
}

QTEST_MAIN(TstGradientRun)
#include "tst_gradientrun.moc"
