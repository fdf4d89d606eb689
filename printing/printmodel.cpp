#include "printing/printmodel.h"

#include "app/fileaccess.h"
#include "printer/printer.h"
#include "slicer/layerpackage.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QImageReader>
#include <QMutexLocker>
#include <QPixmap>
#include <QSvgRenderer>

#include <cmath>
#include <limits>

namespace {

// A frame item that clears the model's pointer to it when it is deleted by someone else (a scene
// deletes its items when it is destroyed).
template <class Item> class TrackedItem : public Item
{
public:
    explicit TrackedItem(Item** slot) : m_slot(slot) {}
    ~TrackedItem() override
    {
        if (m_slot && *m_slot == this)
            *m_slot = nullptr;
    }

private:
    Item** m_slot;
};

// Deletes the item (with its SVG renderer). An item still shown in a scene takes itself out of it
// on deletion; the scenes that show frame items (the projector's, the previews) only remove items
// and never delete them, so an item left to them would never be freed.
template <class Item> void releaseTracked(Item*& item)
{
    delete static_cast<TrackedItem<Item>*>(item);
    item = nullptr;
}

const QString BASE_ID = QStringLiteral("base");

// Truncated toward zero like int(value), but a value int cannot hold (NaN, out of range) gives 0
// or the nearest end instead of undefined behaviour.
int toIntClamped(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}
const QString PREVIEW_MARK = QStringLiteral("_preview");

} // namespace

PrintModel::PrintModel() : m_framesTimeMap(new FramesTimeMap) {}

PrintModel::~PrintModel()
{
    releaseItem();
    delete m_framesTimeMap;
}

void PrintModel::loadConfiguration(int totalFrames, int frameWaitTime, int preMovementWaitTime,
                                   int engineWaitTime, int postMovementWaitTime, bool upAndDown,
                                   bool addBase, int baseWaitTime, float layerThickness,
                                   FramesTimeMap* framesTimeMap, int imageType)
{
    m_totalFrames = totalFrames;
    m_frameWaitTime = frameWaitTime;
    m_preMovementWaitTime = preMovementWaitTime;
    m_engineWaitTime = engineWaitTime;
    m_postMovementWaitTime = postMovementWaitTime;
    m_upAndDown = upAndDown;
    m_baseAdded = addBase;
    m_baseWaitTime = baseWaitTime;
    m_layerThickness = layerThickness;
    m_step = LayerPackage::layerStep(double(layerThickness));
    m_imageType = imageType;
    loadFramesTimeMap(framesTimeMap);
    m_currentFrame = addBase ? -1 : 0;
}

PrintModel::FramesTimeMap PrintModel::framesTimeMap() const
{
    QMutexLocker locker(&m_mapLock);
    return m_framesTimeMap ? *m_framesTimeMap : FramesTimeMap();
}

void PrintModel::loadFramesTimeMap(FramesTimeMap* framesTimeMap)
{
    if (!framesTimeMap)
        framesTimeMap = new FramesTimeMap;
    FramesTimeMap* old;
    {
        QMutexLocker lock(&m_mapLock);
        old = m_framesTimeMap;
        m_framesTimeMap = framesTimeMap;
    }
    if (old != framesTimeMap)
        delete old;
}

QString PrintModel::svgFileName(const QString& basePath)
{
    return basePath + QStringLiteral(".svg");
}

QString PrintModel::svgElementId(int frame)
{
    return frame == 0 ? BASE_ID : QString::number(frame);
}

QString PrintModel::pngFileName(const QString& basePath, int frame)
{
    const QString svg = svgFileName(basePath);
    return frame == 0 ? LayerPackage::pngBaseFileName(svg)
                      : LayerPackage::pngLayerFileName(svg, frame);
}

void PrintModel::releaseItem()
{
    releaseTracked(m_svgItem);
    releaseTracked(m_pixmapItem);
}

void PrintModel::loadImageFile(const QString& path)
{
    releaseItem();
    QSvgRenderer* renderer = nullptr;
    if (m_imageType == SVG_FILE) {
        m_svgItem = new TrackedItem<QGraphicsSvgItem>(&m_svgItem);
        renderer = new QSvgRenderer(m_svgItem); // child of the item, shared with it below
    } else if (m_imageType == PNG_FILE) {
        m_pixmapItem = new TrackedItem<QGraphicsPixmapItem>(&m_pixmapItem);
    }
    m_basePath = path;
    if (path.isEmpty())
        return;

    const int first = m_baseAdded ? 0 : 1;
    m_imageError.clear();
    if (m_svgItem) {
        loadSvg(renderer, svgFileName(path));
        m_svgItem->setSharedRenderer(renderer);
        m_svgItem->setElementId(svgElementId(first));
        if (m_imageError.isEmpty() && !renderer->elementExists(svgElementId(first)))
            m_imageError = svgFileName(path) +
                           QStringLiteral(": has no layer \"%1\"").arg(svgElementId(first));
    } else if (m_pixmapItem) {
        setPixmapFile(pngFileName(path, first));
    }
    m_preview = path.contains(PREVIEW_MARK, Qt::CaseSensitive);
    m_loaded = true;
}

// A file that is not a regular one (a named pipe would block the reading for ever) is not
// given to the renderer; an SVG the renderer rejects (cut short, not XML) leaves it empty.
bool PrintModel::loadSvg(QSvgRenderer* renderer, const QString& file)
{
    QString reason;
    if (!isRegularFileForReading(file, reason)) {
        m_imageError = file + QStringLiteral(": ") + reason;
        return false;
    }
    if (!renderer->load(file)) {
        m_imageError = file + QStringLiteral(": is not a complete SVG file (damaged or cut short)");
        return false;
    }
    return true;
}

void PrintModel::setPixmapFile(const QString& file)
{
    QString reason;
    QImage image;
    readImageFile(file, image, reason, "png");
    m_imageError = image.isNull() ? file + QStringLiteral(": ") + reason : QString();
    m_pixmapItem->setPixmap(QPixmap::fromImage(image));
}

bool PrintModel::checkFrameImages(QString& error) const
{
    error.clear();
    if (m_totalFrames < 1)
        error = QStringLiteral("The layer package has no layer to print.");
    else if (Printer::movementCommand(1, m_step, false).isEmpty())
        error = QStringLiteral("The layer thickness of %1 µm is not one the printer can move by "
                               "(37.5, 75 or 150 µm): every layer would be exposed at the same "
                               "height.")
                    .arg(double(m_layerThickness));
    else if (!m_loaded || m_basePath.isEmpty() || !getCurrentFrameImage())
        error = QStringLiteral("No layer images are loaded.");
    else if (!m_imageError.isEmpty())
        error = m_imageError;
    else if (m_svgItem)
        return checkSvgElements(error);
    else if (m_pixmapItem)
        return checkPngFiles(error);
    return error.isEmpty();
}

bool PrintModel::checkSvgElements(QString& error) const
{
    const QSvgRenderer* renderer = m_svgItem->renderer();
    const QString file = svgFileName(m_basePath);
    if (!renderer || !renderer->isValid()) {
        error = file + QStringLiteral(": is not a complete SVG file (damaged or cut short)");
        return false;
    }
    for (int frame = m_baseAdded ? 0 : 1; frame <= m_totalFrames; ++frame) {
        if (!renderer->elementExists(svgElementId(frame))) {
            error = file + QStringLiteral(": has no layer \"%1\" of the %2 the package counts")
                               .arg(svgElementId(frame))
                               .arg(m_totalFrames);
            return false;
        }
    }
    return true;
}

bool PrintModel::checkPngFiles(QString& error) const
{
    for (int frame = m_baseAdded ? 0 : 1; frame <= m_totalFrames; ++frame) {
        const QString file = pngFileName(m_basePath, frame);
        QString reason;
        if (isRegularFileForReading(file, reason)) {
            QImageReader reader(file, "png");
            if (reader.canRead() && reader.size().isValid())
                continue;
            reason = QStringLiteral("is not a PNG image");
        }
        error = file + QStringLiteral(": ") + reason;
        return false;
    }
    return true;
}

// frame 0 is the base image; negative frames have no image.
void PrintModel::showFrameImage(int frame)
{
    if (frame < 0)
        return;
    if (m_svgItem)
        m_svgItem->setElementId(svgElementId(frame));
    else if (m_pixmapItem)
        setPixmapFile(pngFileName(m_basePath, frame));
}

void PrintModel::nextFrame()
{
    const int old = m_currentFrame.fetch_add(1);
    if (old < m_totalFrames)
        showFrameImage(old + 1);
}

void PrintModel::setFrame(int frame)
{
    m_currentFrame = frame;
    if (frame <= m_totalFrames)
        showFrameImage(frame);
}

void PrintModel::reset()
{
    m_currentFrame = m_baseAdded ? -1 : 0;
    if (m_baseAdded)
        showFrameImage(0);
}

void PrintModel::showBase()
{
    if (m_imageType == SVG_FILE && m_svgItem)
        m_svgItem->setElementId(BASE_ID);
}

int PrintModel::exposureTime(int frame) const
{
    return m_framesTimeMap->value(frame, m_frameWaitTime);
}

int PrintModel::getCurrentFrameWaitTime() const
{
    QMutexLocker lock(&m_mapLock);
    return exposureTime(m_currentFrame.load());
}

// Sum of the cycle times of frames firstFrame..totalFrames plus the base allowance, accumulated
// in single precision as the estimates shown to the user always were (a very long job can be a
// few ms off the exact integer sum).
int PrintModel::sumCycleTimes(int firstFrame) const
{
    const int waits = m_preMovementWaitTime + m_engineWaitTime.load() + m_postMovementWaitTime;
    float sum = 0.0f;
    {
        QMutexLocker lock(&m_mapLock);
        // A 64-bit counter: a frame count of INT_MAX must not wrap the loop around.
        for (qint64 n = firstFrame; n <= m_totalFrames; ++n)
            sum += float(exposureTime(int(n)) + waits);
    }
    if (m_baseAdded)
        sum += float(m_baseWaitTime);
    // Past INT_MAX ms (24.8 days) the estimate is that; the conversion would be undefined.
    if (!(sum < float(std::numeric_limits<int>::max())))
        return sum > 0.0f ? std::numeric_limits<int>::max() : 0;
    return int(sum);
}

int PrintModel::calcPrintTime() const
{
    return sumCycleTimes(1);
}

int PrintModel::remainingPrintTime() const
{
    return sumCycleTimes(m_currentFrame.load() + 1);
}

void PrintModel::setEngineTime(int ms)
{
    m_engineWaitTime = ms;
}

QGraphicsItem* PrintModel::getCurrentFrameImage() const
{
    if (m_svgItem)
        return m_svgItem;
    return m_pixmapItem;
}

int PrintModel::getObjHeight() const
{
    return toIntClamped(double(float(m_totalFrames) * m_layerThickness));
}

PrintEstimate::Job PrintModel::estimateJob() const
{
    PrintEstimate::Job job;
    job.totalFrames = m_totalFrames;
    job.baseAdded = m_baseAdded;
    job.frameWaitTime = m_frameWaitTime;
    {
        QMutexLocker lock(&m_mapLock);
        if (m_framesTimeMap)
            job.exposureTable = *m_framesTimeMap;
    }
    job.preMovementMs = m_preMovementWaitTime;
    job.postMovementMs = m_postMovementWaitTime;
    job.upDown = m_upAndDown;
    job.layerThicknessUm = m_layerThickness;
    return job;
}
