// Tests of the scene viewer on the pixels of real frames (Mesa under Xvfb): the bed alone, the
// lit model, the selected model, and the orbit and zoom rules through real mouse and wheel events.

#include "gui/stlviewer.h"
#include "scene/stlmodelinstance.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

const QColor BACKGROUND(236, 239, 241);
const QSize VIEW_SIZE(600, 500);

// Pixel classes of a frame.
struct PixelCount
{
    int background = 0;
    int grey = 0; // the bed: red, green and blue within a few steps of each other
    int blue = 0; // an unselected model: a blue ambient term at least half lit, no red
    int red = 0;  // a selected model: a red ambient term at least half lit, no blue
    QSet<QRgb> modelColours;
};

PixelCount classify(const QImage& frame)
{
    PixelCount c;
    const QImage img = frame.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            if (QColor(line[x]) == BACKGROUND) {
                ++c.background;
            } else if (qAbs(r - g) <= 4 && qAbs(g - b) <= 4) {
                ++c.grey;
            } else if (b >= 120 && r <= 40) {
                ++c.blue;
                c.modelColours.insert(line[x]);
            } else if (r >= 120 && b <= 40) {
                ++c.red;
                c.modelColours.insert(line[x]);
            }
        }
    }
    return c;
}

// A torus of `rings` × `sides` quads (two facets each) wound outwards, tilted by 35° about X so
// that its near and far halves overlap on screen: radii 30 and 12 mm.
QVector<Mesh::Facet> tiltedTorus(int rings, int sides)
{
    const float pi = 3.14159265f, tilt = 35.0f * pi / 180.0f;
    auto at = [=](int i, int j) {
        const float u = 2 * pi * float(i % rings) / float(rings);
        const float v = 2 * pi * float(j % sides) / float(sides);
        const float x = (30 + 12 * std::cos(v)) * std::cos(u);
        const float y = (30 + 12 * std::cos(v)) * std::sin(u);
        const float z = 12 * std::sin(v);
        return Mesh::Vertex(x, y * std::cos(tilt) - z * std::sin(tilt),
                            y * std::sin(tilt) + z * std::cos(tilt));
    };
    QVector<Mesh::Facet> facets;
    facets.reserve(2 * rings * sides);
    const Mesh::Vertex none(0, 0, 1); // the reader works the normals out from the winding
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            facets.append(Mesh::Facet(none, at(i, j), at(i + 1, j), at(i + 1, j + 1)));
            facets.append(Mesh::Facet(none, at(i, j), at(i + 1, j + 1), at(i, j + 1)));
        }
    return facets;
}

// Pixels whose colours differ by more than `tolerance` levels in any channel.
int differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            if (qAbs(qRed(p) - qRed(q)) > tolerance || qAbs(qGreen(p) - qGreen(q)) > tolerance ||
                qAbs(qBlue(p) - qBlue(q)) > tolerance)
                ++n;
        }
    return n;
}

} // namespace

class TstStlViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noModelShowsTheBed();
    void modelIsLitBlueAndGreen();
    void selectedModelIsRed();
    void screenShotIsTheFrame();
    void farCameraShowsOnlyTheBackground();
    void mouseAndWheel_data();
    void mouseAndWheel();
    void cameraStaysAboveTheBed_data();
    void cameraStaysAboveTheBed();
    void startViewComesBack();
    void timerRedrawsOnlyAChangedScene();
    void movedToAnotherWindowStillDrawsTheModels();
    void splitFrameIsTheSingleFrame_data();
    void splitFrameIsTheSingleFrame();
    void splitDrawingFollowsANewContextAndSize();
    void splitDrawingFollowsReplacedModels();
    void splitWorkersRunOnlyWhileALargeModelIsShown();
    void splitWorkersSetUpWhileAModelIsExpected();

private:
    STLModelInstance* loadCube();
    STLModelInstance* load(const QString& name, const QVector<Mesh::Facet>& facets);
    bool canSplit();

    QTemporaryDir m_dir;
    std::unique_ptr<STLViewer> m_viewer;
    std::vector<std::unique_ptr<STLModelInstance>> m_models; // owned here, as by the window
};

void TstStlViewer::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(m_dir.isValid());
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        QSKIP("No OpenGL context on this platform (the viewer needs an X server with GL)");
    context.doneCurrent();
}

void TstStlViewer::init()
{
    m_viewer = std::make_unique<STLViewer>();
    m_viewer->resize(VIEW_SIZE);
    m_viewer->setBackgroundColor(BACKGROUND);
    m_viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
}

void TstStlViewer::cleanup()
{
    // The models' buffers belong to the viewer's context: free them while it exists.
    m_viewer->makeCurrent();
    m_models.clear();
    m_viewer->doneCurrent();
    m_viewer.reset();
}

// A 20 mm cube standing on the bed at the origin, read from a real file.
STLModelInstance* TstStlViewer::loadCube()
{
    return load(QStringLiteral("cube"), MeshBuilder::box(-10, -10, 0, 10, 10, 20));
}

STLModelInstance* TstStlViewer::load(const QString& name, const QVector<Mesh::Facet>& facets)
{
    const QString path = m_dir.filePath(name + QStringLiteral(".stl"));
    if (!MeshBuilder::writeBinary(path, facets))
        return nullptr;
    m_viewer->makeCurrent();
    m_models.push_back(std::make_unique<STLModelInstance>(new STLReader(path)));
    m_viewer->doneCurrent();
    m_viewer->addModel(m_models.back().get());
    return m_models.back().get();
}

// A frame is split on a software renderer of a machine with at least four cores.
bool TstStlViewer::canSplit()
{
    m_viewer->makeCurrent();
    const QByteArray renderer = reinterpret_cast<const char*>(
        QOpenGLContext::currentContext()->functions()->glGetString(GL_RENDERER));
    m_viewer->doneCurrent();
    return (renderer.contains("llvmpipe") || renderer.contains("softpipe")) &&
           QThread::idealThreadCount() >= 4;
}

void TstStlViewer::noModelShowsTheBed()
{
    const QImage frame = m_viewer->grabFramebuffer();
    QCOMPARE(frame.size(), VIEW_SIZE);
    const PixelCount c = classify(frame);
    // The plate fills the middle of the view, the corners are background.
    QCOMPARE(QColor(frame.pixel(0, 0)), BACKGROUND);
    QCOMPARE(QColor(frame.pixel(frame.width() - 1, frame.height() - 1)), BACKGROUND);
    const QColor centre = frame.pixel(frame.width() / 2, frame.height() / 2);
    QVERIFY2(qAbs(centre.red() - centre.green()) <= 4 && qAbs(centre.green() - centre.blue()) <= 4,
             qPrintable(centre.name()));
    QVERIFY(centre != BACKGROUND);
    QVERIFY2(c.grey > frame.width() * frame.height() / 40, qPrintable(QString::number(c.grey)));
    QCOMPARE(c.blue + c.red, 0);
}

void TstStlViewer::modelIsLitBlueAndGreen()
{
    QVERIFY(loadCube());
    const PixelCount c = classify(m_viewer->grabFramebuffer());
    QVERIFY2(c.blue > 1000, qPrintable(QString::number(c.blue)));
    QCOMPARE(c.red, 0);
    QVERIFY(c.grey > 0); // the bed around it
    // Faces turned differently to the light get different amounts of green.
    QSet<int> greens;
    for (QRgb rgb : c.modelColours)
        greens.insert(qGreen(rgb) / 16);
    QVERIFY2(greens.size() >= 2, qPrintable(QString::number(greens.size())));
}

void TstStlViewer::selectedModelIsRed()
{
    QVERIFY(loadCube());
    const int blueBefore = classify(m_viewer->grabFramebuffer()).blue;

    m_viewer->selectModel(1); // no such model: nothing changes
    QCOMPARE(classify(m_viewer->grabFramebuffer()).red, 0);

    m_viewer->selectModel(0);
    const PixelCount selected = classify(m_viewer->grabFramebuffer());
    QCOMPARE(selected.blue, 0);
    QVERIFY2(selected.red > blueBefore / 2, qPrintable(QString::number(selected.red)));

    m_viewer->deSelectModel(0);
    const PixelCount again = classify(m_viewer->grabFramebuffer());
    QCOMPARE(again.red, 0);
    QCOMPARE(again.blue, blueBefore);
}

void TstStlViewer::screenShotIsTheFrame()
{
    QSignalSpy spy(m_viewer.get(), &STLViewer::sgnSendScreenShot);
    m_viewer->takeScreenShot();
    QCOMPARE(spy.count(), 1);
    const QImage shot = spy.at(0).at(0).value<QImage>();
    QCOMPARE(shot.size(), VIEW_SIZE);
    QVERIFY(classify(shot).grey > 0);
    QCOMPARE(shot.convertToFormat(QImage::Format_RGB32),
             m_viewer->grabFramebuffer().convertToFormat(QImage::Format_RGB32));
}

void TstStlViewer::farCameraShowsOnlyTheBackground()
{
    QVERIFY(loadCube());
    SceneCamera camera = m_viewer->camera();
    camera.distance = 1200.0; // the whole bed beyond the far plane
    m_viewer->setCamera(camera);
    const QImage frame = m_viewer->grabFramebuffer();
    QCOMPARE(classify(frame).background, frame.width() * frame.height());
}

// Start angles and distance, one press-move-release with a button (or one wheel step), and the
// angles and distance after it.
void TstStlViewer::mouseAndWheel_data()
{
    QTest::addColumn<double>("alpha");
    QTest::addColumn<double>("beta");
    QTest::addColumn<double>("distance");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<int>("wheel");
    QTest::addColumn<double>("alphaAfter");
    QTest::addColumn<double>("betaAfter");
    QTest::addColumn<double>("distanceAfter");

    const int right = Qt::RightButton, left = Qt::LeftButton, middle = Qt::MiddleButton;
    // Right drag: alpha -= dy kept in -89..-1 (above the bed, off the pole), beta -= dx
    // wrapped once into 0..360.
    QTest::newRow("first drag keeps -60")
        << -60.0 << 0.0 << 250.0 << right << QPoint(0, 0) << 0 << -60.0 << 0.0 << 250.0;
    QTest::newRow("dy up") << -60.0 << 0.0 << 250.0 << right << QPoint(0, -30) << 0 << -30.0 << 0.0
                           << 250.0;
    QTest::newRow("dy down") << -60.0 << 0.0 << 250.0 << right << QPoint(0, 20) << 0 << -80.0 << 0.0
                             << 250.0;
    QTest::newRow("up to the top stops off the pole")
        << -60.0 << 0.0 << 250.0 << right << QPoint(0, -60) << 0 << -1.0 << 0.0 << 250.0;
    QTest::newRow("dy far up") << -60.0 << 0.0 << 250.0 << right << QPoint(0, -300) << 0 << -1.0
                               << 0.0 << 250.0;
    QTest::newRow("down to the bed stops above it")
        << -60.0 << 0.0 << 250.0 << right << QPoint(0, 200) << 0 << -89.0 << 0.0 << 250.0;
    QTest::newRow("an angle under the bed is brought above it")
        << 120.0 << 0.0 << 250.0 << right << QPoint(0, 0) << 0 << -1.0 << 0.0 << 250.0;
    QTest::newRow("dx -800 wraps once")
        << -60.0 << 0.0 << 250.0 << right << QPoint(-800, 0) << 0 << -60.0 << 440.0 << 250.0;
    QTest::newRow("dx -400") << -60.0 << 0.0 << 250.0 << right << QPoint(-400, 0) << 0 << -60.0
                             << 40.0 << 250.0;
    QTest::newRow("dx below 0") << -60.0 << 10.0 << 250.0 << right << QPoint(20, 0) << 0 << -60.0
                                << 350.0 << 250.0;
    QTest::newRow("dx to 360") << -60.0 << 350.0 << 250.0 << right << QPoint(-10, 0) << 0 << -60.0
                               << 0.0 << 250.0;
    QTest::newRow("diagonal") << -60.0 << 100.0 << 250.0 << right << QPoint(15, -25) << 0 << -35.0
                              << 85.0 << 250.0;
    // Other buttons do not orbit.
    QTest::newRow("left drag") << -60.0 << 0.0 << 250.0 << left << QPoint(-40, 70) << 0 << -60.0
                               << 0.0 << 250.0;
    QTest::newRow("middle drag") << 30.0 << 20.0 << 250.0 << middle << QPoint(40, 70) << 0 << 30.0
                                 << 20.0 << 250.0;
    // Wheel: closer by 0.9, farther by 1.1, no limit.
    QTest::newRow("wheel forward")
        << -60.0 << 0.0 << 250.0 << 0 << QPoint() << 120 << -60.0 << 0.0 << 225.0;
    QTest::newRow("wheel back") << -60.0 << 0.0 << 250.0 << 0 << QPoint() << -120 << -60.0 << 0.0
                                << 275.0;
    QTest::newRow("wheel tiny step")
        << -60.0 << 0.0 << 1.0 << 0 << QPoint() << 1 << -60.0 << 0.0 << 0.9;
    QTest::newRow("wheel zero") << -60.0 << 0.0 << 250.0 << 0 << QPoint() << 0 << -60.0 << 0.0
                                << 250.0;
}

void TstStlViewer::mouseAndWheel()
{
    QFETCH(double, alpha);
    QFETCH(double, beta);
    QFETCH(double, distance);
    QFETCH(int, button);
    QFETCH(QPoint, drag);
    QFETCH(int, wheel);
    QFETCH(double, alphaAfter);
    QFETCH(double, betaAfter);
    QFETCH(double, distanceAfter);

    SceneCamera camera;
    camera.alpha = alpha;
    camera.beta = beta;
    camera.distance = distance;
    m_viewer->setCamera(camera);

    const QPointF start(300, 250);
    if (button != 0) {
        const Qt::MouseButton b = Qt::MouseButton(button);
        QMouseEvent press(QEvent::MouseButtonPress, start, b, b, Qt::NoModifier);
        QApplication::sendEvent(m_viewer.get(), &press);
        QVERIFY(press.isAccepted());
        QMouseEvent move(QEvent::MouseMove, start + drag, Qt::NoButton, b, Qt::NoModifier);
        QApplication::sendEvent(m_viewer.get(), &move);
        QVERIFY(move.isAccepted());
        QMouseEvent release(QEvent::MouseButtonRelease, start + drag, b, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(m_viewer.get(), &release);
    } else {
        QWheelEvent event(start, QPointF(m_viewer->mapToGlobal(start.toPoint())), QPoint(),
                          QPoint(0, wheel), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_viewer.get(), &event);
        QVERIFY(event.isAccepted());
    }

    const SceneCamera after = m_viewer->camera();
    QCOMPARE(after.alpha, alphaAfter);
    QCOMPARE(after.beta, betaAfter);
    QCOMPARE(after.distance, distanceAfter);
    QCOMPARE(after.gamma, 180.0);
    QCOMPARE(after.lightAngle, 0.0);
}

// Any sequence of right-drags leaves the eye above the bed's plane and off the vertical through
// the origin, and the bed still in the picture (the exact top view drew nothing).
void TstStlViewer::cameraStaysAboveTheBed_data()
{
    QTest::addColumn<QVector<QPoint>>("moves");
    QTest::newRow("2 px sideways") << QVector<QPoint>{{2, 0}};
    QTest::newRow("2 px down") << QVector<QPoint>{{0, 2}};
    QTest::newRow("60 px straight up") << QVector<QPoint>{{0, -60}};
    QTest::newRow("far up, then sideways") << QVector<QPoint>{{0, -500}, {90, 0}, {90, 0}};
    QTest::newRow("far down") << QVector<QPoint>{{0, 500}};
    QTest::newRow("circles") << QVector<QPoint>{
        {90, 30}, {90, -70}, {-200, 45}, {45, -90}, {3, 400}};
}

void TstStlViewer::cameraStaysAboveTheBed()
{
    QFETCH(QVector<QPoint>, moves);
    QPointF at(300, 250);
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(m_viewer.get(), &press);
    for (const QPoint& step : moves) {
        at += step;
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(m_viewer.get(), &move);
        const QVector3D eye = m_viewer->camera().eyePosition();
        QVERIFY2(eye.z() > 0.0f, qPrintable(QString::number(double(eye.z()))));
        QVERIFY2(std::hypot(eye.x(), eye.y()) > 0.01 * m_viewer->camera().distance,
                 qPrintable(QStringLiteral("%1 %2").arg(eye.x()).arg(eye.y())));
    }
    QVERIFY2(classify(m_viewer->grabFramebuffer()).grey > 1000, "the bed is not seen");
}

// A double-click, or Home with the view focused, brings back the start view.
void TstStlViewer::startViewComesBack()
{
    SceneCamera turned;
    turned.alpha = -10.0;
    turned.beta = 123.0;
    turned.distance = 40.0;
    const SceneCamera start;
    m_viewer->setCamera(turned);
    QTest::mouseDClick(m_viewer.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    QCOMPARE(m_viewer->camera().alpha, start.alpha);
    QCOMPARE(m_viewer->camera().beta, start.beta);
    QCOMPARE(m_viewer->camera().distance, start.distance);

    m_viewer->setCamera(turned);
    QTest::keyClick(m_viewer.get(), Qt::Key_Home);
    QCOMPARE(m_viewer->camera().alpha, start.alpha);
    QCOMPARE(m_viewer->camera().beta, start.beta);
    QCOMPARE(m_viewer->camera().distance, start.distance);
    QCOMPARE(m_viewer->focusPolicy(), Qt::StrongFocus);
}

// The 20 ms timer draws a frame only when something shown changed: the camera through the mouse,
// or a model's selection flag set on the instance itself.
void TstStlViewer::timerRedrawsOnlyAChangedScene()
{
    STLModelInstance* cube = loadCube();
    QVERIFY(cube);
    QSignalSpy frames(m_viewer.get(), &QOpenGLWidget::frameSwapped);
    QTRY_VERIFY(frames.count() > 0); // the model's first frame
    QTest::qWait(100);
    frames.clear();
    QTest::qWait(300); // 15 ticks
    QCOMPARE(frames.count(), 0);

    const QPointF at(300, 250);
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(m_viewer.get(), &press);
    QMouseEvent move(QEvent::MouseMove, at + QPointF(10, 0), Qt::NoButton, Qt::RightButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_viewer.get(), &move);
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, 2000);
    QTest::qWait(100);

    frames.clear();
    cube->selected = true;
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, 2000);
    QVERIFY(classify(m_viewer->grabFramebuffer()).red > 0);
}

// Moved into another window (where the viewer may get a new context, and then uploads the
// models' buffers again) the models are still drawn.
void TstStlViewer::movedToAnotherWindowStillDrawsTheModels()
{
    QVERIFY(loadCube());
    QVERIFY(classify(m_viewer->grabFramebuffer()).blue > 1000);
    QWidget window;
    window.resize(VIEW_SIZE);
    m_viewer->setParent(&window);
    m_viewer->resize(VIEW_SIZE);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const PixelCount c = classify(m_viewer->grabFramebuffer());
    QVERIFY2(c.blue > 1000, qPrintable(QString::number(c.blue)));
    QVERIFY(c.grey > 0);
    m_viewer->setParent(nullptr); // back to the test's ownership before the window goes
}

// The models drawn in parts at once (each part in its own context, composited by depth) give the
// very picture of one draw per model: the shading, the hidden surfaces (the torus hides parts of
// itself, and the two models each other), the bed in front of or behind the models, and the
// selection colour. Automatic splits only a frame with enough triangles.
void TstStlViewer::splitFrameIsTheSingleFrame_data()
{
    QTest::addColumn<bool>("cube");
    QTest::addColumn<int>("torusRings"); // 0: no torus
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<double>("beta");
    QTest::addColumn<bool>("split");
    QTest::addColumn<double>("distance");

    const int automatic = int(SceneRenderer::DrawingMode::Automatic);
    const int split = int(SceneRenderer::DrawingMode::Split);
    // 160 × 240 × 2 = 76 800 facets, above SPLIT_MIN_TRIANGLES; 12 facets for the cube.
    QTest::newRow("large torus, automatic")
        << false << 160 << false << automatic << -60.0 << 0.0 << true << 180.0;
    QTest::newRow("large torus selected, from below the bed")
        << false << 160 << true << automatic << 100.0 << 30.0 << true << 180.0;
    QTest::newRow("torus and cube, split, orbited")
        << true << 40 << false << split << -30.0 << 200.0 << true << 180.0;
    QTest::newRow("cube alone, split")
        << true << 0 << false << split << -60.0 << 0.0 << true << 180.0;
    QTest::newRow("cube alone, automatic: one draw")
        << true << 0 << false << automatic << -60.0 << 0.0 << false << 180.0;
    // Close up the torus reaches past the picture's edges; closer still the eye is inside its box.
    QTest::newRow("torus past the edges")
        << false << 160 << false << automatic << -60.0 << 0.0 << true << 70.0;
    QTest::newRow("eye inside the torus's box")
        << true << 160 << false << automatic << 80.0 << 0.0 << true << 25.0;
}

void TstStlViewer::splitFrameIsTheSingleFrame()
{
    QFETCH(bool, cube);
    QFETCH(int, torusRings);
    QFETCH(bool, selected);
    QFETCH(int, mode);
    QFETCH(double, alpha);
    QFETCH(double, beta);
    QFETCH(bool, split);
    QFETCH(double, distance);
    if (split && !canSplit())
        QSKIP("Frames are split only on a software renderer with four cores or more");

    if (torusRings > 0) {
        STLModelInstance* torus = load(QStringLiteral("torus"), tiltedTorus(torusRings, 240));
        QVERIFY(torus);
        torus->selected = selected;
    }
    if (cube) {
        // Beside the torus's hole, partly inside its ring.
        STLModelInstance* box = loadCube();
        QVERIFY(box);
        m_viewer->moveModel(m_viewer->modelCount() - 1, QVector3D(20, 0, 0));
    }
    SceneCamera camera = m_viewer->camera();
    camera.alpha = alpha;
    camera.beta = beta;
    camera.distance = distance;
    m_viewer->setCamera(camera);

    m_viewer->setDrawingMode(SceneRenderer::DrawingMode::Single);
    const QImage single = m_viewer->grabFramebuffer();
    QVERIFY(!m_viewer->lastFrameWasSplit());
    m_viewer->setDrawingMode(SceneRenderer::DrawingMode(mode));
    const QImage parts = m_viewer->grabFramebuffer();
    QCOMPARE(m_viewer->lastFrameWasSplit(), split);

    const PixelCount c = classify(single);
    QVERIFY2((selected ? c.red : c.blue) > 2000, qPrintable(QString::number(c.blue + c.red)));
    QCOMPARE(parts.size(), single.size());
    QCOMPARE(differingPixels(parts, single, 0), 0);

    // Farther off the models cover fewer pixels: what the parts drew for the frame before, around
    // them, does not show.
    camera.distance = 1.6 * distance;
    m_viewer->setCamera(camera);
    const QImage fartherParts = m_viewer->grabFramebuffer();
    QCOMPARE(m_viewer->lastFrameWasSplit(), split);
    m_viewer->setDrawingMode(SceneRenderer::DrawingMode::Single);
    QCOMPARE(differingPixels(fartherParts, m_viewer->grabFramebuffer(), 0), 0);
}

// Moved into another window, the viewer gets a new context (the models' buffers are made again)
// and a new size, and the split picture is still the single one.
void TstStlViewer::splitDrawingFollowsANewContextAndSize()
{
    if (!canSplit())
        QSKIP("Frames are split only on a software renderer with four cores or more");
    QVERIFY(load(QStringLiteral("torus"), tiltedTorus(160, 240)));
    QVERIFY(classify(m_viewer->grabFramebuffer()).blue > 2000);
    QVERIFY(m_viewer->lastFrameWasSplit());

    QWidget window;
    const QSize other(520, 610);
    window.resize(other);
    m_viewer->setParent(&window);
    // Back to the test's ownership before the window goes, also when a check fails.
    struct Unparent
    {
        QWidget* viewer;
        ~Unparent() { viewer->setParent(nullptr); }
    } unparent{m_viewer.get()};
    m_viewer->resize(other);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage parts = m_viewer->grabFramebuffer();
    QVERIFY(m_viewer->lastFrameWasSplit());
    QCOMPARE(parts.size(), other);
    m_viewer->setDrawingMode(SceneRenderer::DrawingMode::Single);
    const QImage single = m_viewer->grabFramebuffer();
    QVERIFY(!m_viewer->lastFrameWasSplit());
    QVERIFY(classify(single).blue > 2000);
    QCOMPARE(differingPixels(parts, single, 0), 0);

    m_viewer->removeModel(0); // the bed alone, split or not
    m_viewer->makeCurrent();
    m_models.clear();
    m_viewer->doneCurrent();
    m_viewer->setDrawingMode(SceneRenderer::DrawingMode::Automatic);
    const PixelCount bed = classify(m_viewer->grabFramebuffer());
    QCOMPARE(bed.blue + bed.red, 0);
    QVERIFY(bed.grey > 0);
}

// The workers draw from the models' own memory, on buffers of their own: after a model is replaced
// by another of the same size (whose arrays are likely where the first one's were) or of another
// size, the split picture is the new model's single one.
void TstStlViewer::splitDrawingFollowsReplacedModels()
{
    if (!canSplit())
        QSKIP("Frames are split only on a software renderer with four cores or more");
    QImage before;
    for (const QSize& rings : {QSize(160, 240), QSize(240, 160), QSize(120, 240)}) {
        if (m_viewer->modelCount() > 0) {
            m_viewer->removeModel(0);
            m_viewer->makeCurrent();
            m_models.clear();
            m_viewer->doneCurrent();
        }
        QVERIFY(load(QStringLiteral("torus"), tiltedTorus(rings.width(), rings.height())));
        m_viewer->setDrawingMode(SceneRenderer::DrawingMode::Automatic);
        const QImage parts = m_viewer->grabFramebuffer();
        QVERIFY(m_viewer->lastFrameWasSplit());
        m_viewer->setDrawingMode(SceneRenderer::DrawingMode::Single);
        const QImage single = m_viewer->grabFramebuffer();
        QVERIFY(classify(single).blue > 2000);
        QCOMPARE(differingPixels(parts, single, 0), 0);
        if (!before.isNull())
            QVERIFY(differingPixels(single, before, 0) > 0); // another model indeed
        before = single;
    }
}

QTEST_MAIN(TstStlViewer)

// The bed alone keeps no worker contexts (no threads, no display connections for them); the first
// frame that splits starts them, drawing in one part keeps them, and the first automatic frame
// without a large model stops them.
void TstStlViewer::splitWorkersRunOnlyWhileALargeModelIsShown()
{
    m_viewer->grabFramebuffer();
    m_viewer->grabFramebuffer();
    QVERIFY(!m_viewer->splitWorkersRunning());
    QVERIFY(loadCube());
    m_viewer->grabFramebuffer();
    QVERIFY(!m_viewer->lastFrameWasSplit());
    QVERIFY(!m_viewer->splitWorkersRunning());
    if (!canSplit())
        QSKIP("Frames are split only on a software renderer with four cores or more");

    QVERIFY(load(QStringLiteral("torus"), tiltedTorus(160, 240)));
    m_viewer->grabFramebuffer();
    QVERIFY(m_viewer->lastFrameWasSplit());
    QVERIFY(m_viewer->splitWorkersRunning());
    m_viewer->setDrawingMode(SceneRenderer::DrawingMode::Single);
    m_viewer->grabFramebuffer();
    QVERIFY(m_viewer->splitWorkersRunning());
    m_viewer->setDrawingMode(SceneRenderer::DrawingMode::Automatic);

    m_viewer->removeModel(1); // the torus; the cube stays
    const PixelCount c = classify(m_viewer->grabFramebuffer());
    QVERIFY(!m_viewer->lastFrameWasSplit());
    QVERIFY(!m_viewer->splitWorkersRunning());
    QVERIFY(c.blue > 0);
    // A large model again: new workers, the same picture as one draw.
    m_viewer->addModel(m_models.back().get());
    const QImage parts = m_viewer->grabFramebuffer();
    QVERIFY(m_viewer->lastFrameWasSplit());
    m_viewer->setDrawingMode(SceneRenderer::DrawingMode::Single);
    QCOMPARE(differingPixels(parts, m_viewer->grabFramebuffer(), 0), 0);
}

// While a model is expected (its file chosen or read) the workers start without a frame and stay
// through frames without a large model; the first frame of the large model then is the single
// draw's picture. A loading that ends without a model leaves a frame that stops them.
void TstStlViewer::splitWorkersSetUpWhileAModelIsExpected()
{
    m_viewer->grabFramebuffer();
    if (!canSplit()) {
        m_viewer->setModelExpected(true);
        QVERIFY(!m_viewer->splitWorkersRunning());
        QSKIP("Frames are split only on a software renderer with four cores or more");
    }
    m_viewer->setModelExpected(true);
    QVERIFY(m_viewer->splitWorkersRunning());
    m_viewer->grabFramebuffer(); // the bed alone
    QVERIFY(!m_viewer->lastFrameWasSplit());
    QVERIFY(m_viewer->splitWorkersRunning());

    QVERIFY(load(QStringLiteral("torus"), tiltedTorus(160, 240)));
    m_viewer->setModelExpected(false);
    const QImage parts = m_viewer->grabFramebuffer();
    QVERIFY(m_viewer->lastFrameWasSplit());
    QVERIFY(m_viewer->splitWorkersRunning());
    m_viewer->setDrawingMode(SceneRenderer::DrawingMode::Single);
    const QImage single = m_viewer->grabFramebuffer();
    QVERIFY(classify(single).blue > 2000);
    QCOMPARE(differingPixels(parts, single, 0), 0);
    m_viewer->setDrawingMode(SceneRenderer::DrawingMode::Automatic);

    m_viewer->removeModel(0);
    m_viewer->grabFramebuffer();
    QVERIFY(!m_viewer->splitWorkersRunning());
    m_viewer->setModelExpected(true);
    QVERIFY(m_viewer->splitWorkersRunning());
    m_viewer->setModelExpected(false);             // no model after all
    QTRY_VERIFY(!m_viewer->splitWorkersRunning()); // the frame it asks for stops them
}

#include "tst_stlviewer.moc"
