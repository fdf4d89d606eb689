#include "slicer/layerpackage.h"

#include <QRegularExpression>

const QString ZYL_SECTION = QStringLiteral("SourceImage/");
const int SVG_FILE = 1;
const int PNG_FILE = 2;
const int DEF_FTYPE = 1;
const int DEF_LASTFRAME = 4000;
const float DEF_ZCUT = 50.0f;

namespace LayerPackage {

QString svgFileName(const QString& folder, const QString& baseName)
{
    return folder + QLatin1Char('/') + baseName + QStringLiteral(".svg");
}

QString previewSvgFileName(const QString& folder, const QString& baseName)
{
    return folder + QLatin1Char('/') + baseName + QStringLiteral("_preview.svg");
}

QString thumbnailFileName(const QString& folder, const QString& baseName)
{
    return folder + QLatin1Char('/') + baseName + QStringLiteral(".png");
}

QString packageFileName(const QString& folder, const QString& baseName)
{
    return folder + QLatin1Char('/') + baseName + QStringLiteral(".zyl");
}

// Only the trailing ".svg" is replaced, so a folder whose name contains ".svg" stays intact.
static QString replaceSvgSuffix(const QString& svgFile, const QString& suffix)
{
    static const QString svg = QStringLiteral(".svg");
    if (svgFile.endsWith(svg))
        return svgFile.left(svgFile.size() - svg.size()) + suffix;
    return svgFile + suffix;
}

QString pngLayerFileName(const QString& svgFile, int layer)
{
    return replaceSvgSuffix(svgFile,
                            QLatin1Char('_') + QString::number(layer) + QStringLiteral("_.png"));
}

QString pngBaseFileName(const QString& svgFile)
{
    return replaceSvgSuffix(svgFile, QStringLiteral("_base_.png"));
}

QString previewImageFileName(const QString& layerImageFile)
{
    static const QRegularExpression layerSuffix(QStringLiteral("_(\\d+|base)_.png"));
    QString out = layerImageFile;
    return out.replace(layerSuffix, QStringLiteral("_preview_\\1_.png"));
}

} // namespace LayerPackage
