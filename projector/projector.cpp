#include "projector/projector.h"

#include "projector/utils.h"
#include "settings/settingsglobals.h"
#include "slicer/gradient.h"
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
    : QWidget(parent), m_scaleFactor(SETTINGS_GRID_FACTOR), m_zoomValue(SETTINGS_GRID_FACTOR)
{
    setWindowFlags(windowFlags() | Qt::BypassWindowManagerHint);
    setStyleSheet(QStringLiteral("background-color:black"));

    m_view = new QGraphicsView(this);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setStyleSheet(QStringLiteral("border: none"));
    m_view->setFrameShape(QFrame::NoFrame);

    m_svgScene = new QGraphicsScene(this);
    m_pngScene = new QGraphicsScene(this);
}

Projector::~Projector()
{
    Utils::clearScene(m_svgScene);
    Utils::clearScene(m_pngScene);
}

void Projector::showProjectorInSecondScreen()
{
    showProjectorOnScreen(1);
}

void Projector::showProjectorOnScreen(int index)
{
    QScreen* screen = QGuiApplication::screens().value(index);
    // A missing screen gives the null rectangle; callers check that it exists first.
    m_screenGeometry = screen ? screen->geometry() : QRect();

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
        move(m_screenGeometry.topLeft());
        resize(m_screenGeometry.size());
    } else {
        move(m_screenGeometry.topLeft());
        resize(m_screenGeometry.size());
        showFullScreen();
    }
    m_extended = true;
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
    if (m_currentItem && (m_svgScene->items().contains(m_currentItem) ||
                          m_pngScene->items().contains(m_currentItem)))
        return m_currentItem;
    return nullptr;
}

void Projector::loadImage(QGraphicsItem* item, int imageType)
{
    if (item && item == liveItem())
        return;
    if (m_currentItem) {
        if (!m_svgScene->items().isEmpty())
            Utils::clearScene(m_svgScene);
        if (!m_pngScene->items().isEmpty())
            Utils::clearScene(m_pngScene);
    }
    m_currentItem = item;
    m_currentImageType = imageType;
    if (!item)
        return;

    if (imageType == SVG_FILE) {
        m_svgScene->addItem(item);
        m_view->setScene(m_svgScene);
        m_scaleFactor = m_zoomValue;
        applyPlacement();
    } else if (imageType == PNG_FILE) {
        m_pngScene->addItem(item);
        m_view->setScene(m_pngScene);
        m_scaleFactor = 1.0f;
    }

    const QRectF bounds = item->boundingRect();
    item->setTransformOriginPoint(bounds.width() / 2, bounds.height() / 2);
    applyPlacement();
    if (QGraphicsItem* live = liveItem()) {
        live->setRotation(0);
        live->setRotation(m_rotation);
    }
    applyPlacement();
}

void Projector::applyPlacement()
{
    QGraphicsItem* item = liveItem();
    if (!item)
        return;
    // PNG layer images are made at projector resolution: they are never scaled.
    item->setScale(m_currentImageType == PNG_FILE ? 1.0 : m_scaleFactor);

    const int W = m_screenGeometry.width();
    const int H = m_screenGeometry.height();
    // The scene's own rectangle only ever grows; a screen-sized rectangle centred on the item
    // keeps the item's centre at the view's centre whatever was shown before.
    const QPointF centre = item->mapToScene(item->transformOriginPoint());
    item->scene()->setSceneRect(QRectF(centre.x() - W / 2.0, centre.y() - H / 2.0, W, H));

    // Centred to whole pixels: the halves are integer divisions on purpose.
    // NOLINTBEGIN(bugprone-integer-division)
    auto position = [&]() {
        return QPoint(static_cast<int>((W - m_view->width()) / 2 + m_offsetX),
                      static_cast<int>((H - m_view->height()) / 2 + m_offsetY));
    };
    // NOLINTEND(bugprone-integer-division)
    if (onWindows()) {
        m_view->resize(W, H);
        m_view->move(position());
    } else {
        m_view->move(position());
        m_view->resize(W, H);
    }
}

void Projector::applyRotation()
{
    // The item takes the angle in single precision, as the calibration stores it.
    if (QGraphicsItem* item = liveItem())
        item->setRotation(static_cast<float>(m_rotation));
}

// Both paint at once rather than at the next pass of the event loop, so that the light is
// switched when the call returns (the print loop times the exposure from there).
void Projector::showImage()
{
    applyPlacement();
    m_view->show();
    repaint();
}

void Projector::blackImage()
{
    m_view->hide();
    repaint();
}

bool Projector::isLit() const
{
    return !m_view->isHidden();
}

QImage Projector::grabCurrentFrame() const
{
    return m_view->grab().toImage();
}

bool Projector::saveCurrentFrameAsPNG(const QString& path, int distance, int power,
                                      bool thicken) const
{
    QString error;
    return Utils::saveShadedFrame(grabCurrentFrame(), path, distance, power, thicken, error);
}

void Projector::zoomIn(float v)
{
    setScaleFactor(m_scaleFactor + v / 100);
}

void Projector::zoomOut(float v)
{
    setScaleFactor(m_scaleFactor - v / 100);
}

void Projector::setScaleFactor(float f)
{
    m_scaleFactor = f;
    m_zoomValue = f;
    applyPlacement();
}

void Projector::zoomReset()
{
    m_scaleFactor = SETTINGS_GRID_FACTOR;
    m_offsetX = 0;
    m_offsetY = 0;
    applyPlacement();
    m_rotation = 0;
    applyRotation();
}

void Projector::setOffset(int x, int y)
{
    m_offsetX = x;
    m_offsetY = y;
    applyPlacement();
}

void Projector::addOffsetX(int d)
{
    m_offsetX += d;
    applyPlacement();
}

void Projector::addOffsetY(int d)
{
    m_offsetY += d;
    applyPlacement();
}

void Projector::subOffsetX(int d)
{
    m_offsetX -= d;
    applyPlacement();
}

void Projector::subOffsetY(int d)
{
    m_offsetY -= d;
    applyPlacement();
}

void Projector::setRotation(float r)
{
    m_rotation = r;
    applyRotation();
}

void Projector::addRotation(float d)
{
    m_rotation += d;
    applyRotation();
}

void Projector::subRotation(float d)
{
    m_rotation -= d;
    applyRotation();
}

#include "moc_projector.cpp"
