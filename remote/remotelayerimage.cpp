#include "remote/remotelayerimage.h"

#include "app/pngbytes.h"
#include "printing/printmodel.h"
#include "slicer/layerpackage.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace {
QSize scaledToWidth(QSizeF size, int maxWidth)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QSize();
    const double k = size.width() > maxWidth ? maxWidth / size.width() : 1.0;
    return QSize(qMax(1, qRound(size.width() * k)), qMax(1, qRound(size.height() * k)));
}
} // namespace

RemoteLayerImage::RemoteLayerImage() = default;
RemoteLayerImage::~RemoteLayerImage() = default;

QByteArray RemoteLayerImage::png(const Source& source)
{
    if (source == m_last)
        return m_lastPng;
    QByteArray bytes;
    if (source.frame >= 0 && !source.basePath.isEmpty()) {
        if (source.imageType == SVG_FILE)
            bytes = drawSvg(source);
        else if (source.imageType == PNG_FILE)
            bytes = drawPng(source);
    }
    m_last = source;
    m_lastPng = bytes;
    return bytes;
}

// The whole view box, black, with the layer's group drawn where it lies on it.
QByteArray RemoteLayerImage::drawSvg(const Source& source)
{
    const QString file = PrintModel::svgFileName(source.basePath);
    if (file != m_svgFile || !m_svg) {
        m_svg.reset();
        m_svgFile = file;
        if (!QFileInfo(file).isFile())
            return QByteArray();
        m_svg = std::make_unique<QSvgRenderer>(file);
    }
    const QString id = PrintModel::svgElementId(source.frame);
    if (!m_svg->isValid() || !m_svg->elementExists(id))
        return QByteArray();
    const QRectF box = m_svg->viewBoxF();
    const QSize size = scaledToWidth(box.size(), MAX_WIDTH);
    if (size.isEmpty())
        return QByteArray();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    const double k = size.width() / box.width();
    const QRectF bounds = m_svg->transformForElement(id).mapRect(m_svg->boundsOnElement(id));
    const QRectF target((bounds.x() - box.x()) * k, (bounds.y() - box.y()) * k, bounds.width() * k,
                        bounds.height() * k);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    m_svg->render(&painter, id, target);
    painter.end();
    return pngBytes(image);
}

QByteArray RemoteLayerImage::drawPng(const Source& source)
{
    const QString file = PrintModel::pngFileName(source.basePath, source.frame);
    if (!QFileInfo(file).isFile())
        return QByteArray();
    QImageReader reader(file, "PNG");
    const QSize size = scaledToWidth(reader.size(), MAX_WIDTH);
    if (size.isEmpty())
        return QByteArray();
    reader.setScaledSize(size);
    const QImage image = reader.read();
    return image.isNull() ? QByteArray() : pngBytes(image);
}
