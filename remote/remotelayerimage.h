#pragma once
// The current layer image for the remote page: the package's layer (a group of its SVG file or
// one of its PNG files) drawn white on black as the projector shows it, scaled to at most
// MAX_WIDTH pixels wide, as PNG bytes. The last image made is kept, so that many browsers asking
// for the same layer cost one drawing. Used by the server's thread only (not thread-safe).

#include <QByteArray>
#include <QString>

#include <memory>

class QSvgRenderer;

class RemoteLayerImage
{
public:
    static constexpr int MAX_WIDTH = 480; // px

    // Which layer: the package's image type (SVG_FILE, PNG_FILE), its base path (the package's
    // folder and base name, no extension) and the frame (0 = base).
    struct Source
    {
        int imageType = 0;
        QString basePath;
        int frame = -1;
        bool operator==(const Source& o) const
        {
            return imageType == o.imageType && basePath == o.basePath && frame == o.frame;
        }
    };

    RemoteLayerImage();
    ~RemoteLayerImage();
    RemoteLayerImage(const RemoteLayerImage&) = delete;
    RemoteLayerImage& operator=(const RemoteLayerImage&) = delete;

    // PNG bytes of the layer; empty when there is none or it cannot be read.
    QByteArray png(const Source& source);

private:
    QByteArray drawSvg(const Source& source);
    QByteArray drawPng(const Source& source);

    Source m_last;
    QByteArray m_lastPng;
    QString m_svgFile; // the file m_svg holds
    std::unique_ptr<QSvgRenderer> m_svg;
};
