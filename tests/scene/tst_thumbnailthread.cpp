// Tests of the command line's thumbnail: which facets can show in a frame (decided on the CPU,
// with hand-made triangles), the frame drawn from those alone being the frame of all of them (a
// fine sphere under Xvfb's llvmpipe), and the thumbnail thread's PNG bytes, those of the picture
// as the window's writer saves it.

#include "scene/offscreenscene.h"
#include "scene/pixelculling.h"
#include "scene/stlmodelinstance.h"
#include "scene/thumbnailthread.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

using Facet = STLReader::Facet;
using Vertex = STLReader::Vertex;

Facet triangle(float ax, float ay, float bx, float by, float cx, float cy, float z = 0.0f)
{
    Facet f(Vertex(), Vertex(ax, ay, z), Vertex(bx, by, z), Vertex(cx, cy, z));
    f.recalculateNormals();
    return f;
}

// A sphere of `radius` mm standing on Z = 0, `rings` × `segments` quads of two facets each,
// wound outwards: most of them far below a pixel in the thumbnail's view.
QVector<Facet> sphere(float radius, int rings, int segments)
{
    const double pi = std::acos(-1.0);
    const auto point = [=](int i, int j) {
        const double theta = pi * i / rings, phi = 2 * pi * j / segments;
        return Vertex(float(radius * std::sin(theta) * std::cos(phi)),
                      float(radius * std::sin(theta) * std::sin(phi)),
                      float(radius + radius * std::cos(theta)));
    };
    QVector<Facet> facets;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const Vertex a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1),
                         d = point(i, j + 1);
            for (Facet f : {Facet(Vertex(), a, b, c), Facet(Vertex(), a, c, d)}) {
                f.recalculateNormals();
                facets.append(f);
            }
        }
    return facets;
}

bool canDraw()
{
    OffscreenScene scene;
    return scene.create(QSize(8, 8), OffscreenScene::BACKGROUND, nullptr);
}

} // namespace

Q_DECLARE_METATYPE(Facet)

class TstThumbnailThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mayDraw_data();
    void mayDraw();
    void keepsWhatItCannotProject();
    void culledFrameIsTheWholeFrame();
    void thumbnailBytes();
    void withoutModel();

private:
    QTemporaryDir m_dir;
};

void TstThumbnailThread::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(m_dir.isValid());
}

// Window coordinates are the model's X and Y here (pixel centres at 0.5, 1.5, ...; 10 × 10).
void TstThumbnailThread::mayDraw_data()
{
    QTest::addColumn<Facet>("facet");
    QTest::addColumn<bool>("backFacesCulled");
    QTest::addColumn<bool>("drawn");

    QTest::newRow("covers centres") << triangle(1, 1, 4, 1, 1, 4) << true << true;
    QTest::newRow("between centres")
        << triangle(2.6f, 2.6f, 2.9f, 2.6f, 2.6f, 2.9f) << true << false;
    QTest::newRow("a long sliver between two rows")
        << triangle(0, 5.55f, 9, 5.6f, 0, 5.7f) << true << false;
    QTest::newRow("a sliver through a row of centres")
        << triangle(0, 5.5f, 9, 5.5f, 0, 5.52f) << true << true;
    QTest::newRow("a centre within the margin")
        << triangle(2.52f, 2.4f, 2.9f, 2.4f, 2.52f, 2.6f) << true << true;
    QTest::newRow("a centre just beyond the margin")
        << triangle(2.54f, 2.4f, 2.9f, 2.4f, 2.54f, 2.6f) << true << false;
    QTest::newRow("beside the viewport") << triangle(11, 1, 14, 1, 11, 4) << true << false;
    QTest::newRow("over the viewport's edge") << triangle(9, 1, 14, 1, 9, 4) << true << true;
    QTest::newRow("back face") << triangle(1, 1, 1, 4, 4, 1) << true << false;
    QTest::newRow("back face, not culled") << triangle(1, 1, 1, 4, 4, 1) << false << true;
    QTest::newRow("back face, too flat to be sure")
        << triangle(1, 1.5f, 8, 1.502f, 8, 1.5f) << true << true;
    QTest::newRow("front face, flat") << triangle(1, 1.5f, 8, 1.5f, 8, 1.502f) << true << true;
}

void TstThumbnailThread::mayDraw()
{
    QFETCH(Facet, facet);
    QFETCH(bool, backFacesCulled);
    QFETCH(bool, drawn);
    QMatrix4x4 mvp;
    mvp.ortho(0, 10, 0, 10, -1, 1);
    QCOMPARE(PixelCulling::mayDraw(facet, mvp, QSize(10, 10), backFacesCulled), drawn);
    const QVector<Facet> kept =
        PixelCulling::facetsThatDraw({facet, facet}, mvp, QSize(10, 10), backFacesCulled);
    QCOMPARE(kept.size(), drawn ? 2 : 0);
}

// Corners near or behind the eye (clip w = the model's Z here), far off the viewport or not
// numbers: kept, however small the facet.
void TstThumbnailThread::keepsWhatItCannotProject()
{
    QMatrix4x4 mvp(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0);
    const QSize viewport(10, 10);
    const Facet tiny = triangle(0.61f, 0.61f, 0.62f, 0.61f, 0.61f, 0.62f, 1.0f);
    QVERIFY(!PixelCulling::mayDraw(tiny, mvp, viewport));
    Facet behind(Vertex(), Vertex(0.61f, 0.61f, -1.0f), tiny.b(), tiny.c());
    QVERIFY(PixelCulling::mayDraw(behind, mvp, viewport));
    Facet onThePlane(Vertex(), Vertex(0.61f, 0.61f, 0.0f), tiny.b(), tiny.c());
    QVERIFY(PixelCulling::mayDraw(onThePlane, mvp, viewport));
    Facet notANumber(Vertex(), Vertex(std::nanf(""), 0.61f, 1.0f), tiny.b(), tiny.c());
    QVERIFY(PixelCulling::mayDraw(notANumber, mvp, viewport));
    // Far off the viewport (window X about 5 × 10⁴ pixels): kept, as a float there is too coarse
    // to be sure of anything.
    Facet farOff(Vertex(), Vertex(1e4f, 0.61f, 1.0f), Vertex(1e4f + 0.001f, 0.61f, 1.0f),
                 Vertex(1e4f, 0.62f, 1.0f));
    QVERIFY(PixelCulling::mayDraw(farOff, mvp, viewport));
}

// The frame of the facets that may draw is the frame of all of them, pixel for pixel, and most
// of a fine sphere's facets are left out.
void TstThumbnailThread::culledFrameIsTheWholeFrame()
{
    if (!canDraw())
        QSKIP("No OpenGL context under this display");
    const QString path = m_dir.filePath(QStringLiteral("sphere.stl"));
    QVERIFY(MeshBuilder::writeBinary(path, sphere(18, 180, 360) +
                                               MeshBuilder::box(25, -3, 0, 31, 3, 12)));
    OffscreenScene scene;
    QString reason;
    QVERIFY2(scene.create(OffscreenScene::THUMBNAIL_SIZE, OffscreenScene::BACKGROUND, &reason),
             qPrintable(reason));
    auto* whole = new STLReader(path);
    QVERIFY(whole->isValid());
    const QVector<Facet> drawn = PixelCulling::facetsThatDraw(
        whole->getFacets(), scene.modelViewProjection(), OffscreenScene::THUMBNAIL_SIZE);
    QVERIFY2(drawn.size() < whole->getFacets().size() / 3,
             qPrintable(QString::number(drawn.size())));
    QVERIFY(!drawn.isEmpty());

    QVERIFY(scene.makeCurrent());
    auto wholeModel = std::make_unique<STLModelInstance>(whole);
    auto culledModel = std::make_unique<STLModelInstance>(STLReader::sharing(*whole, drawn));
    scene.doneCurrent();
    const QImage bed = scene.render({});
    const QImage all = scene.render({wholeModel.get()});
    const QImage culled = scene.render({culledModel.get()});
    QVERIFY(scene.makeCurrent());
    wholeModel.reset();
    culledModel.reset();
    scene.doneCurrent();
    QVERIFY(!all.isNull());
    QVERIFY(all != bed); // the model shows
    QCOMPARE(culled, all);
}

// The thread's bytes decode to the scene's frame of the whole model, and are those the window's
// writer saves for it; the handler is called once, and once more for a call after the end.
void TstThumbnailThread::thumbnailBytes()
{
    if (!canDraw())
        QSKIP("No OpenGL context under this display");
    const QString path = m_dir.filePath(QStringLiteral("plate.stl"));
    QVERIFY(MeshBuilder::writeBinary(path,
                                     sphere(10, 60, 120) + MeshBuilder::box(15, -5, 0, 25, 5, 8)));
    const QSize size(240, 180);
    const QColor background(236, 239, 241);
    QImage expected;
    {
        OffscreenScene scene;
        QVERIFY(scene.create(size, background, nullptr));
        QVERIFY(scene.makeCurrent());
        auto model = std::make_unique<STLModelInstance>(new STLReader(path));
        scene.doneCurrent();
        expected = scene.render({model.get()});
        QVERIFY(scene.makeCurrent());
        model.reset();
        scene.doneCurrent();
    }
    const QString saved = m_dir.filePath(QStringLiteral("window.png"));
    QVERIFY(QPixmap::fromImage(expected).save(saved));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));

    ThumbnailThread thumbnail(size, background);
    QObject receiver;
    int calls = 0;
    thumbnail.whenDone(&receiver, [&calls]() { ++calls; });
    thumbnail.setModel(new STLReader(path));
    QTRY_COMPARE(calls, 1);
    QString reason;
    const QByteArray png = thumbnail.result(&reason);
    QVERIFY2(reason.isEmpty(), qPrintable(reason));
    QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), expected);
    QVERIFY(png == file.readAll());
    thumbnail.whenDone(&receiver, [&calls]() { ++calls; });
    QTRY_COMPARE(calls, 2);
    QTest::qWait(20);
    QCOMPARE(calls, 2);
}

// No model: no bytes, and why; destroyed before any model was given: no wait, no call.
void TstThumbnailThread::withoutModel()
{
    QObject receiver;
    int calls = 0;
    {
        ThumbnailThread thumbnail(QSize(32, 32), OffscreenScene::BACKGROUND);
        thumbnail.whenDone(&receiver, [&calls]() { ++calls; });
        thumbnail.setModel(nullptr);
        QString reason;
        QVERIFY(thumbnail.result(&reason).isEmpty());
        QVERIFY(!reason.isEmpty());
        if (canDraw())
            QCOMPARE(reason, QStringLiteral("no model to draw"));
    }
    QTRY_COMPARE(calls, 1);
    {
        ThumbnailThread thumbnail(QSize(32, 32), OffscreenScene::BACKGROUND);
        auto* early = new QObject;
        thumbnail.whenDone(early, [&calls]() { ++calls; });
        delete early; // its handler goes with it
    }
    QTest::qWait(20);
    QCOMPARE(calls, 1);
}

QTEST_MAIN(TstThumbnailThread)
#include "tst_thumbnailthread.moc"
