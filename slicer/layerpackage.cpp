#include "slicer/layerpackage.h"

#include "app/fileaccess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryFile>

#include <cmath>
#include <limits>

const QString ZYL_SECTION = QStringLiteral("SourceImage/");
const int SVG_FILE = 1;
const int PNG_FILE = 2;
const int DEF_FTYPE = 1;
const int DEF_LASTFRAME = 4000;
const float DEF_ZCUT = 50.0f;

namespace LayerPackage {

int layerStep(double micrometres)
{
    const double tenths = micrometres * 10;
    if (std::isnan(tenths))
        return 0;
    if (tenths >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (tenths <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(std::lround(tenths));
}

// The store does not report a write that failed (it may leave an empty file and say NoError),
// so its draft is read back by a second store before the text is used.
static bool formatPackage(const Values& values, QByteArray& text, QString& error)
{
    QTemporaryFile draft(QDir::tempPath() + QStringLiteral("/strativa-package-XXXXXX.ini"));
    if (!draft.open()) {
        error = QStringLiteral("its draft cannot be made: ") + draft.errorString();
        return false;
    }
    draft.close();
    {
        QSettings store(draft.fileName(), QSettings::IniFormat);
        store.beginGroup(ZYL_SECTION);
        for (const auto& value : values)
            store.setValue(value.first, value.second);
        store.endGroup();
        store.sync();
        if (store.status() != QSettings::NoError) {
            error = QStringLiteral("the settings store could not write its draft");
            return false;
        }
    }
    const QSettings check(draft.fileName(), QSettings::IniFormat);
    for (const auto& value : values) {
        if (check.value(ZYL_SECTION + value.first).toString() != value.second.toString()) {
            error = QStringLiteral("its draft does not read back (%1)").arg(value.first);
            return false;
        }
    }
    QFile formatted(draft.fileName());
    if (!formatted.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("its draft cannot be read back: ") + formatted.errorString();
        return false;
    }
    text = formatted.readAll();
    if (text.isEmpty()) {
        error = QStringLiteral("its draft is empty");
        return false;
    }
    return true;
}

bool writePackageFile(const QString& path, const Values& values, QString& error)
{
    QByteArray text;
    return formatPackage(values, text, error) && replaceFileChecked(path, text, error);
}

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
    // The match is case-sensitive: "a.SVG" is not cut, and the suffix is appended to the whole
    // name.
    static const QString svg = QStringLiteral(".svg");
    if (svgFile.endsWith(svg))
        return svgFile.left(svgFile.size() - svg.size()) + suffix;
    return svgFile + suffix;
}

QString pngLayerFileName(const QString& svgFile, int layer)
{
    // Layer 12 of "m/part.svg" gives "m/part_12_.png"; the number is not padded with zeros.
    return replaceSvgSuffix(svgFile,
                            QLatin1Char('_') + QString::number(layer) + QStringLiteral("_.png"));
}

QString pngBaseFileName(const QString& svgFile)
{
    return replaceSvgSuffix(svgFile, QStringLiteral("_base_.png"));
}

QString previewImageFileName(const QString& layerImageFile)
{
    // The captured number or "base" is put back after "_preview", so "part_12_.png" becomes
    // "part_preview_12_.png". A name without a match comes back unchanged, which
    // Utils::saveShadedFrame relies on to refuse it.
    static const QRegularExpression layerSuffix(QStringLiteral("_(\\d+|base)_.png"));
    QString out = layerImageFile;
    return out.replace(layerSuffix, QStringLiteral("_preview_\\1_.png"));
}

} // namespace LayerPackage
