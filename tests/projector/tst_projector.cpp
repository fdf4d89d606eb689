// The projector window on the two-screen display: where it lands, where the calibrated image
// is lit, and how zoom, rotation and item changes behave.
#include "projector/projector.h"
#include "projector/utils.h"
#include "settings/settingsglobals.h"
#include "slicer/layerpackage.h"
#include "tests/support/testsupport.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// A 100 x 50 black image with one white 20 x 10 rectangle at (10, 10), in item coordinates.
const QSize FIXTURE_SIZE(100, 50);
// Has to match the white rect in FIXTURE_SVG. It lies away from the image's centre (50, 25), so it
// moves when the item turns and a wrong angle or pivot shows.
const QRectF FIXTURE_LIT(10, 10, 20, 10);
const char* FIXTURE_SVG = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" "
                          "viewBox=\"0 0 100 50\">\n"
                          "  <rect x=\"0\" y=\"0\" width=\"100\" height=\"50\" fill=\"black\"/>\n"
                          "  <rect x=\"10\" y=\"10\" width=\"20\" height=\"10\" fill=\"white\"/>\n"
                          "</svg>\n";
// Bounding box and count of the pixels brighter than mid-grey.
struct LitRegion
{
    // Starts as a null rectangle; uniting it with the first lit pixel gives just that pixel.
    QRect box;
    int count = 0;
};

LitRegion litRegion(const QImage& image)
{
    LitRegion lit;
    // The cast below reads each pixel as a 32-bit QRgb, which holds only after this conversion.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qGray(line[x]) > 127) {
                lit.box |= QRect(x, y, 1, 1);
                ++lit.count;
            }
        }
    }
    return lit;
}

bool near(const QRect& a, const QRectF& b, double tolerance)
{
    // The far edges are taken as x + width, because QRect::right() is one less: a box at 10 with
    // width 20 ends at 30, but right() gives 29.
    return qAbs(a.left() - b.left()) <= tolerance && qAbs(a.top() - b.top()) <= tolerance &&
           qAbs(a.x() + a.width() - b.right()) <= tolerance &&
           qAbs(a.y() + a.height() - b.bottom()) <= tolerance;
}

} // namespace

// Each test gets a new Projector from init() and hands its items back in cleanup(); the SVG
// renderer is made once and shared. The run needs a platform with two screens.
class TstProjector : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void landsOnProjectorScreen();
    void litPixelsFollowPlacement_data();
    void litPixelsFollowPlacement();
    void blackImageSwitchesLightOff();
    void zoomInAndBack();
    void zoomResetKeepsZoomValueForNextSvg();
    void pngItemAlwaysAtScaleOne();
    void sameItemTwiceKeepsScenes();
    void newItemReplacesOld();
    void deletedItemIsForgotten();
    void rotationSteps();
    void clearSceneRemovesWithoutDeleting();
    void settingsKeys();

private:
    QGraphicsSvgItem* newSvgItem();
    QGraphicsPixmapItem* newPixmapItem(const QSize& size, const QRect& lit);

    QTemporaryDir dir;
    QString svgPath;
    // Items only borrow this renderer through setSharedRenderer, so it has to live longer than
    // they do.
    std::unique_ptr<QSvgRenderer> renderer;
    std::unique_ptr<Projector> projector;
    QList<QGraphicsItem*> items; // owned by the test, deleted after the projector
};

void TstProjector::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    svgPath = dir.filePath("fixture.svg");
    QFile file(svgPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(FIXTURE_SVG);
    file.close();
    renderer = std::make_unique<QSvgRenderer>(svgPath);
    QVERIFY(renderer->isValid());
    // A failure in initTestCase makes Qt Test skip the test slots, so none of them runs on another
    // screen layout.
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

void TstProjector::init()
{
    // Set before the projector is built: the tests expect a new projector, and one after
    // zoomReset(), to have this scale.
    SETTINGS_GRID_FACTOR = 4.0f;
    projector = std::make_unique<Projector>();
}

void TstProjector::cleanup()
{
    // A QGraphicsScene deletes the items still in it when it is destroyed. The qDeleteAll below
    // therefore relies on the projector giving its items up without deleting them.
    projector.reset();
    qDeleteAll(items);
    // Without this the next cleanup would delete the same pointers again.
    items.clear();
}

// The item is listed in items for cleanup to delete; a test that deletes it itself must take it
// off the list first.
QGraphicsSvgItem* TstProjector::newSvgItem()
{
    auto* item = new QGraphicsSvgItem;
    item->setSharedRenderer(renderer.get());
    items << item;
    return item;
}

QGraphicsPixmapItem* TstProjector::newPixmapItem(const QSize& size, const QRect& lit)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    painter.fillRect(lit, Qt::white);
    // Painting has to be finished before the pixmap is copied into the item.
    painter.end();
    auto* item = new QGraphicsPixmapItem(pixmap);
    items << item;
    return item;
}

void TstProjector::landsOnProjectorScreen()
{
    QVERIFY(Projector::isExtended());
    QVERIFY(projector->hasRightResolution());
    // A second screen is present, yet this stays false until the window has been placed on it.
    QVERIFY(!projector->wasExtended());
    projector->showProjectorInSecondScreen();
    QScreen* second = QGuiApplication::screens().at(1);
    QVERIFY(projector->wasExtended());
    QVERIFY(projector->isVisible());
    QCOMPARE(projector->getScreenGeometry(), second->geometry());
    QCOMPARE(projector->geometry(), second->geometry());
    QCOMPARE(projector->windowHandle()->screen(), second);
    QVERIFY(projector->windowFlags() & Qt::BypassWindowManagerHint);
    // Nothing loaded: the whole window is black.
    const QImage frame = projector->grab().toImage();
    QCOMPARE(frame.size(), QSize(1920, 1080));
    QCOMPARE(litRegion(frame).count, 0);
}

void TstProjector::litPixelsFollowPlacement_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("offsetX");
    QTest::addColumn<int>("offsetY");
    QTest::addColumn<float>("rotation");
    QTest::addColumn<bool>("calibrateFirst"); // calibration set before or after loading

    QTest::newRow("grid factor, centred") << 4.0f << 0 << 0 << 0.0f << true;
    // Worked through for a 1920 x 1080 screen: the lit rectangle lies 40 to 20 left of and 15 to 5
    // above the image's centre. Times 4 and moved to (960, 540), it covers x 800 to 880 and y 480
    // to 520.
    QTest::newRow("zoom 2, offset, 90 deg") << 2.0f << 30 << -20 << 90.0f << true;
    // The centre moves to (990, 520) and the quarter turn swaps the sides, so the 40 x 20 lit area
    // stands upright at x 1000 to 1020, y 440 to 480.
    QTest::newRow("zoom 3, negative offset, 30 deg") << 3.0f << -200 << 150 << 30.0f << true;
    QTest::newRow("zoom 5, set after loading") << 5.0f << 100 << 40 << -45.0f << false;
    QTest::newRow("zoom 1, 180 deg, after loading") << 1.0f << 0 << 0 << 180.0f << false;
}

void TstProjector::litPixelsFollowPlacement()
{
    QFETCH(float, zoom);
    QFETCH(int, offsetX);
    QFETCH(int, offsetY);
    QFETCH(float, rotation);
    QFETCH(bool, calibrateFirst);

    projector->showProjectorInSecondScreen();
    // Run before loading, this checks that a new item takes over the stored values; run after,
    // that the setters reach the item already loaded.
    auto calibrate = [&]() {
        projector->setScaleFactor(zoom);
        projector->setOffset(offsetX, offsetY);
        projector->setRotation(rotation);
    };
    if (calibrateFirst)
        calibrate();
    QGraphicsSvgItem* item = newSvgItem();
    projector->loadImage(item, SVG_FILE);
    if (!calibrateFirst)
        calibrate();
    projector->showImage();
    QCOMPARE(item->scale(), double(zoom));
    QCOMPARE(item->rotation(), double(rotation));

    // The item's centre sits at the screen's centre moved by the offset; the item is scaled and
    // rotated about that centre.
    const QRect screen = projector->getScreenGeometry();
    // QTransform applies the call written last to a point first: the item's centre goes to the
    // origin, then come scaling, rotation and the move to the screen position.
    QTransform placement;
    placement.translate(screen.width() / 2.0 + offsetX, screen.height() / 2.0 + offsetY);
    placement.rotate(rotation);
    placement.scale(zoom, zoom);
    placement.translate(-FIXTURE_SIZE.width() / 2.0, -FIXTURE_SIZE.height() / 2.0);
    // At 30 or -45 degrees this is the upright bounding box of the turned rectangle, the same kind
    // of box that litRegion() measures.
    const QRectF expected = placement.mapRect(FIXTURE_LIT);

    const LitRegion lit = litRegion(projector->grab().toImage());
    QVERIFY2(near(lit.box, expected, 2.0),
             qPrintable(QString("lit %1,%2 %3x%4, expected %5,%6 %7x%8")
                            .arg(lit.box.x())
                            .arg(lit.box.y())
                            .arg(lit.box.width())
                            .arg(lit.box.height())
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(expected.width())
                            .arg(expected.height())));
    // Rotation keeps the area, so about 200 * zoom * zoom pixels are lit. The count catches a
    // wrong shape inside a correct box. The fixed 20 gives small images room for edge pixels: 200
    // at zoom 1 may be off by just under 40, 5000 at zoom 5 by just under 520.
    const double area = FIXTURE_LIT.width() * FIXTURE_LIT.height() * zoom * zoom;
    QVERIFY2(qAbs(lit.count - area) < 0.1 * area + 20, qPrintable(QString::number(lit.count)));
}

void TstProjector::blackImageSwitchesLightOff()
{
    projector->showProjectorInSecondScreen();
    projector->loadImage(newSvgItem(), SVG_FILE);
    projector->showImage();
    // Shows that there is light to switch off; otherwise the zero below would prove nothing.
    QVERIFY(litRegion(projector->grab().toImage()).count > 0);
    projector->blackImage();
    QCOMPARE(litRegion(projector->grab().toImage()).count, 0);
    // Nothing is loaded again, so the item must have survived blackImage().
    projector->showImage();
    QVERIFY(litRegion(projector->grab().toImage()).count > 0);
}

void TstProjector::zoomInAndBack()
{
    QCOMPARE(projector->getScaleFactor(), 4.0f);
    QGraphicsSvgItem* item = newSvgItem();
    projector->loadImage(item, SVG_FILE);
    // A step of 10 adds 0.1 to the factor; it is not ten per cent, which would give 4.4.
    projector->zoomIn(10);
    // 4.1 has no exact float form, so a sum that reaches it is compared with a tolerance.
    QVERIFY(qFuzzyCompare(projector->getScaleFactor(), 4.1f));
    QVERIFY(qFuzzyCompare(projector->getZoomValue(), 4.1f));
    QVERIFY(qFuzzyCompare(float(item->scale()), 4.1f));
    projector->zoomOut(10);
    QVERIFY(qFuzzyCompare(projector->getScaleFactor(), 4.0f));
    QVERIFY(qFuzzyCompare(projector->getZoomValue(), 4.0f));
    QVERIFY(qFuzzyCompare(float(item->scale()), 4.0f));
}

void TstProjector::zoomResetKeepsZoomValueForNextSvg()
{
    QGraphicsSvgItem* first = newSvgItem();
    projector->loadImage(first, SVG_FILE);
    projector->setScaleFactor(2.5f);
    projector->setOffset(12, -7);
    projector->setRotation(3.0f);
    // Scale, rotation and offsets go back to their defaults, but the zoom value keeps 2.5. From
    // here the two differ until the next SVG is loaded.
    projector->zoomReset();
    QCOMPARE(projector->getScaleFactor(), 4.0f);
    QCOMPARE(first->scale(), 4.0);
    QCOMPARE(first->rotation(), 0.0);
    QCOMPARE(projector->getRotation(), 0.0);
    QCOMPARE(projector->getOffsetX(), 0);
    QCOMPARE(projector->getOffsetY(), 0);
    QCOMPARE(projector->getZoomValue(), 2.5f);

    QGraphicsSvgItem* second = newSvgItem();
    projector->loadImage(second, SVG_FILE);
    // Loading an SVG takes the scale from the kept zoom value, not from the 4.0 that the reset
    // left behind.
    QCOMPARE(projector->getScaleFactor(), 2.5f);
    QCOMPARE(second->scale(), 2.5);
}

void TstProjector::pngItemAlwaysAtScaleOne()
{
    projector->showProjectorInSecondScreen();
    // Gives the PNG load a factor to override; with 1.0 here the checks below could pass by
    // chance.
    projector->setScaleFactor(3.0f);
    projector->setOffset(-40, 25);
    const QRect litRect(200, 100, 64, 32);
    // As large as the screen, so once centred its top left corner falls on the screen's and only
    // the offset moves it.
    QGraphicsPixmapItem* item = newPixmapItem(QSize(1920, 1080), litRect);
    projector->loadImage(item, PNG_FILE);
    projector->showImage();
    QCOMPARE(item->scale(), 1.0);
    QCOMPARE(projector->getScaleFactor(), 1.0f);
    projector->zoomIn(10);
    QCOMPARE(item->scale(), 1.0);

    // A screen-sized image at scale 1 shows pixel for pixel, moved by the offset.
    const LitRegion lit = litRegion(projector->grab().toImage());
    // No tolerance is needed without scaling or rotation: the rectangle moves from (200, 100) to
    // (160, 125) and keeps its 64 x 32 = 2048 pixels.
    QCOMPARE(lit.box, litRect.translated(-40, 25));
    QCOMPARE(lit.count, litRect.width() * litRect.height());
}

void TstProjector::sameItemTwiceKeepsScenes()
{
    QGraphicsSvgItem* item = newSvgItem();
    projector->loadImage(item, SVG_FILE);
    QGraphicsScene* scene = item->scene();
    // Needed for the comparison below, where two null scenes would also be equal.
    QVERIFY(scene);
    // A change made behind the projector's back survives a second load of the same item:
    // nothing was cleared or re-applied.
    item->setScale(7.0);
    projector->loadImage(item, SVG_FILE);
    QCOMPARE(item->scene(), scene);
    QCOMPARE(item->scale(), 7.0);
    QCOMPARE(scene->items().size(), 1);
}

void TstProjector::newItemReplacesOld()
{
    QGraphicsSvgItem* svg = newSvgItem();
    projector->loadImage(svg, SVG_FILE);
    QGraphicsPixmapItem* png = newPixmapItem(QSize(50, 50), QRect(0, 0, 10, 10));
    projector->loadImage(png, PNG_FILE);
    // The old item is taken out of its scene but stays alive: it is still read here, and cleanup()
    // deletes it.
    QVERIFY(!svg->scene());
    QVERIFY(png->scene());
    // Going back to an SVG covers the change of type in both directions.
    QGraphicsSvgItem* svg2 = newSvgItem();
    projector->loadImage(svg2, SVG_FILE);
    QVERIFY(!png->scene());
    QCOMPARE(svg2->scene()->items().size(), 1);
}

void TstProjector::deletedItemIsForgotten()
{
    projector->showProjectorInSecondScreen();
    QGraphicsSvgItem* item = newSvgItem();
    projector->loadImage(item, SVG_FILE);
    // Taken off the list first, or cleanup() would delete it a second time.
    items.removeOne(item);
    delete item; // its owner replaced it, as a print job model does on reload
    // These calls would write to freed memory if the projector still held the old pointer.
    projector->zoomIn(10);
    projector->addRotation(1.0f);
    projector->showImage();
    QCOMPARE(litRegion(projector->grab().toImage()).count, 0);
    // The new item may get the address of the deleted one. Since loading the same item twice does
    // nothing, a remembered old address could make this load do nothing too.
    QGraphicsSvgItem* next = newSvgItem();
    projector->loadImage(next, SVG_FILE);
    projector->showImage();
    QVERIFY(litRegion(projector->grab().toImage()).count > 0);
}

void TstProjector::rotationSteps()
{
    QGraphicsSvgItem* item = newSvgItem();
    projector->loadImage(item, SVG_FILE);
    // Half of the 100 x 50 image; zoom and rotation both work about this point.
    QCOMPARE(item->transformOriginPoint(), QPointF(50, 25));
    projector->addRotation(0.5f);
    projector->addRotation(0.5f);
    // Steps add up, and halves are exact in float and double alike: 0.5 + 0.5 = 1.0, then 1.0 -
    // 1.5 = -0.5.
    QCOMPARE(projector->getRotation(), 1.0);
    QCOMPARE(item->rotation(), 1.0);
    projector->subRotation(1.5f);
    QCOMPARE(projector->getRotation(), -0.5);
    QCOMPARE(item->rotation(), -0.5);
    // Without an item only the value changes.
    Projector empty;
    empty.setRotation(2.0f);
    QCOMPARE(empty.getRotation(), 2.0);
}

void TstProjector::clearSceneRemovesWithoutDeleting()
{
    QGraphicsScene scene;
    auto* parent = new QGraphicsRectItem(0, 0, 10, 10);
    auto* child = new QGraphicsRectItem(0, 0, 5, 5, parent);
    auto* other = new QGraphicsEllipseItem(0, 0, 3, 3);
    scene.addItem(parent);
    scene.addItem(other);
    // Two items were added, but the child enters the scene along with its parent.
    QCOMPARE(scene.items().size(), 3);
    Utils::clearScene(&scene);
    QVERIFY(scene.items().isEmpty());
    // Taking a child out of a scene by itself also cuts it from its parent, so only top-level
    // items may be removed one by one.
    QCOMPARE(child->parentItem(), parent);
    QVERIFY(!parent->scene());
    QVERIFY(!other->scene());
    // Out of the scene, the items belong to the test again; the parent deletes its child.
    delete parent;
    delete other;
}

void TstProjector::settingsKeys()
{
    // Stored in settings.ini: the names must not change.
    QCOMPARE(Projector::PARAMETER_OFFSET_X, QString("ProjectorOffsetX"));
    QCOMPARE(Projector::PARAMETER_OFFSET_Y, QString("ProjectorOffsetY"));
    QCOMPARE(Projector::PARAMETER_ROTATION, QString("ProjectorRotation"));
}

QTEST_MAIN(TstProjector)
#include "tst_projector.moc"
