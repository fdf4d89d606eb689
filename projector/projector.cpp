#include "projector/projector.h"

#include "projector/utils.h"
#include "settings/settingsglobals.h"
#include "slicer/layerpackage.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <QWindow>

const QString Projector::PARAMETER_OFFSET_X = QStringLiteral("ProjectorOffsetX");
const QString Projector::PARAMETER_OFFSET_Y = QStringLiteral("ProjectorOffsetY");
const QString Projector::PARAMETER_ROTATION = QStringLiteral("ProjectorRotation");

namespace {
bool onWindows()
{
    return QSysInfo::kernelType() == QLatin1String("winnt");
}
} // namespace

Projector::Projector(QWidget* parent)
    : QWidget(parent), scaleFactor(SETTINGS_GRID_FACTOR), zoomValue(SETTINGS_GRID_FACTOR)
{
    setWindowFlags(windowFlags() | Qt::BypassWindowManagerHint);
    setStyleSheet(QStringLiteral("background-color:black"));

    view = new QGraphicsView(this);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setStyleSheet(QStringLiteral("border: none"));
    view->setFrameShape(QFrame::NoFrame);

    svgScene = new QGraphicsScene(this);
    pngScene = new QGraphicsScene(this);
}

Projector::~Projector()
{
    Utils::clearScene(svgScene);
    Utils::clearScene(pngScene);
}

void Projector::showProjectorInSecondScreen()
{
    QScreen* screen = QGuiApplication::screens().value(1);
    // A missing screen 1 gives the null rectangle; callers check isExtended() first.
    screenGeometry = screen ? screen->geometry() : QRect();

    // The window system would otherwise keep the window on the screen it was created on.
    if (screen) {
        winId();
        if (QWindow* window = windowHandle())
            window->setScreen(screen);
    }
    // Without a window manager showFullScreen() does not resize a window that bypasses it, so
    // the geometry is always set explicitly.
    if (onWindows()) {
        showFullScreen();
        move(screenGeometry.topLeft());
        resize(screenGeometry.size());
    } else {
        move(screenGeometry.topLeft());
        resize(screenGeometry.size());
        showFullScreen();
    }
    extended = true;
}

bool Projector::isExtended()
{
    return QGuiApplication::screens().size() == 2;
}

bool Projector::hasRightResolution() const
{
    const QScreen* screen = QGuiApplication::screens().value(1);
    return screen && screen->geometry().width() == 1920 && screen->geometry().height() == 1080;
}

QGraphicsItem* Projector::liveItem() const
{
    if (currentItem &&
        (svgScene->items().contains(currentItem) || pngScene->items().contains(currentItem)))
        return currentItem;
    return nullptr;
}

void Projector::loadImage(QGraphicsItem* item, int imageType)
{
    if (item && item == liveItem())
        return;
    if (currentItem) {
        if (!svgScene->items().isEmpty())
            Utils::clearScene(svgScene);
        if (!pngScene->items().isEmpty())
            Utils::clearScene(pngScene);
    }
    currentItem = item;
    currentImageType = imageType;
    if (!item)
        return;

    if (imageType == SVG_FILE) {
        svgScene->addItem(item);
        view->setScene(svgScene);
        scaleFactor = zoomValue;
        applyPlacement();
    } else if (imageType == PNG_FILE) {
        pngScene->addItem(item);
        view->setScene(pngScene);
        scaleFactor = 1.0f;
    }

    const QRectF bounds = item->boundingRect();
    item->setTransformOriginPoint(bounds.width() / 2, bounds.height() / 2);
    applyPlacement();
    if (QGraphicsItem* live = liveItem()) {
        live->setRotation(0);
        live->setRotation(rotation);
    }
    applyPlacement();
}

void Projector::applyPlacement()
{
    QGraphicsItem* item = liveItem();
    if (!item)
        return;
    // PNG layer images are made at projector resolution: they are never scaled.
    item->setScale(currentImageType == PNG_FILE ? 1.0 : scaleFactor);

    const int W = screenGeometry.width();
    const int H = screenGeometry.height();
    // The scene's own rectangle only ever grows; a screen-sized rectangle centred on the item
    // keeps the item's centre at the view's centre whatever was shown before.
    const QPointF centre = item->mapToScene(item->transformOriginPoint());
    item->scene()->setSceneRect(QRectF(centre.x() - W / 2.0, centre.y() - H / 2.0, W, H));

    auto position = [&]() {
        return QPoint(static_cast<int>((W - view->width()) / 2 + offsetX),
                      static_cast<int>((H - view->height()) / 2 + offsetY));
    };
    if (onWindows()) {
        view->resize(W, H);
        view->move(position());
    } else {
        view->move(position());
        view->resize(W, H);
    }
}

void Projector::applyRotation()
{
    // The item takes the angle in single precision, as the calibration stores it.
    if (QGraphicsItem* item = liveItem())
        item->setRotation(static_cast<float>(rotation));
}

// Both paint at once rather than at the next pass of the event loop, so that the light is
// switched when the call returns (the print loop times the exposure from there).
void Projector::showImage()
{
    applyPlacement();
    view->show();
    repaint();
}

void Projector::blackImage()
{
    view->hide();
    repaint();
}

void Projector::zoomIn(float v)
{
    setScaleFactor(scaleFactor + v / 100);
}

void Projector::zoomOut(float v)
{
    setScaleFactor(scaleFactor - v / 100);
}

void Projector::setScaleFactor(float f)
{
    scaleFactor = f;
    zoomValue = f;
    applyPlacement();
}

void Projector::zoomReset()
{
    scaleFactor = SETTINGS_GRID_FACTOR;
    offsetX = 0;
    offsetY = 0;
    applyPlacement();
    rotation = 0;
    applyRotation();
}

void Projector::setOffset(int x, int y)
{
    offsetX = x;
    offsetY = y;
    applyPlacement();
}

void Projector::addOffsetX(int d)
{
    offsetX += d;
    applyPlacement();
}

void Projector::addOffsetY(int d)
{
    offsetY += d;
    applyPlacement();
}

void Projector::subOffsetX(int d)
{
    offsetX -= d;
    applyPlacement();
}

void Projector::subOffsetY(int d)
{
    offsetY -= d;
    applyPlacement();
}

void Projector::setRotation(float r)
{
    rotation = r;
    applyRotation();
}

void Projector::addRotation(float d)
{
    rotation += d;
    applyRotation();
}

void Projector::subRotation(float d)
{
    rotation -= d;
    applyRotation();
}
