#pragma once
// An image's PNG file bytes as QImage::save writes them, at its default quality (the package's
// thumbnail, the remote page's images). Any thread.

#include <QByteArray>

class QImage;

// Empty when the image cannot be encoded (a null image).
QByteArray pngBytes(const QImage& image);
