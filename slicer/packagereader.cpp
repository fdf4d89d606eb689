#include "slicer/packagereader.h"

#include "model/numberformat.h"
#include "slicer/layercount.h"
#include "slicer/layerpackage.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace {
const QString KEY_PATH = QStringLiteral("path");
const QString KEY_BASENAME = QStringLiteral("basename");
const QString KEY_LASTFRAME = QStringLiteral("lastframe");
const QString KEY_ZCUT = QStringLiteral("zcut");
const QString KEY_TYPE = QStringLiteral("type");
const QString KEY_WIDTH = QStringLiteral("width");
const QString KEY_LENGTH = QStringLiteral("length");
const QString KEY_VOLUME = QStringLiteral("volume_ml");
} // namespace

namespace PackageReader {

PackageContents read(QSettings& package, const QString& path)
{
    PackageContents c;
    const QFileInfo file(path);
    package.beginGroup(ZYL_SECTION);
    c.folder = package.value(KEY_PATH, ZYL_UNDEF_STR).toString();
    if (c.folder == ZYL_UNDEF_STR) {
        c.folder = file.absolutePath();
        c.complete = false;
    }
    c.baseName = package.value(KEY_BASENAME, ZYL_UNDEF_STR).toString();
    if (c.baseName == ZYL_UNDEF_STR) {
        c.baseName = file.baseName();
        c.complete = false;
    }
    c.frameCount = package.value(KEY_LASTFRAME, ZYL_UNDEF_INT).toInt();
    if (c.frameCount == ZYL_UNDEF_INT) {
        c.frameCount = DEF_LASTFRAME;
        c.complete = false;
    }
    c.layerThickness = package.value(KEY_ZCUT, ZYL_UNDEF_FLT).toFloat();
    if (c.layerThickness == ZYL_UNDEF_FLT) {
        c.layerThickness = DEF_ZCUT;
        c.complete = false;
    }
    c.layerStep = LayerPackage::layerStep(double(c.layerThickness));
    c.imageType = package.value(KEY_TYPE, ZYL_UNDEF_INT).toInt();
    if (c.imageType == ZYL_UNDEF_INT) {
        c.imageType = DEF_FTYPE;
        c.complete = false;
    }
    c.hasWidth = package.contains(KEY_WIDTH);
    c.hasLength = package.contains(KEY_LENGTH);
    c.width = package.value(KEY_WIDTH, 0).toFloat();
    c.length = package.value(KEY_LENGTH, 0).toFloat();
    // Older packages have no volume; one that is not a finite number ≥ 0 is as unknown.
    bool isNumber = false;
    const double volume = package.value(KEY_VOLUME).toDouble(&isNumber);
    c.hasVolume = isNumber && std::isfinite(volume) && volume >= 0;
    c.volumeMl = c.hasVolume ? volume : -1.0;
    package.endGroup();
    return c;
}

bool check(const PackageContents& c, QString& error)
{
    const auto outside = [&](const QString& key, const QString& value, const QString& range) {
        error = QStringLiteral("holds \"%1\" = %2, outside %3").arg(key, value, range);
        return false;
    };
    if (c.frameCount < 1 || c.frameCount > int(LayerCount::MAX_LAYERS))
        return outside(KEY_LASTFRAME, QString::number(c.frameCount),
                       QStringLiteral("1 … %1 layers").arg(int(LayerCount::MAX_LAYERS)));
    if (!(c.layerThickness > 0.0f && c.layerThickness <= 1000.0f))
        return outside(KEY_ZCUT, QString::number(double(c.layerThickness)),
                       QStringLiteral("0 … 1000 µm (above 0)"));
    if (c.imageType != SVG_FILE && c.imageType != PNG_FILE)
        return outside(KEY_TYPE, QString::number(c.imageType),
                       QStringLiteral("%1 (SVG) or %2 (PNG)").arg(SVG_FILE).arg(PNG_FILE));
    for (const auto& side : {qMakePair(KEY_WIDTH, c.width), qMakePair(KEY_LENGTH, c.length)}) {
        if (!(side.second >= 0.0f && side.second <= 10000.0f))
            return outside(side.first, QString::number(double(side.second)),
                           QStringLiteral("0 … 10000 mm"));
    }
    return true;
}

bool rewrite(QSettings& package, const QString& path, const PackageContents& c, QString& error)
{
    LayerPackage::Values values = {{KEY_PATH, c.folder},
                                   {KEY_BASENAME, c.baseName},
                                   {KEY_LASTFRAME, c.frameCount},
                                   {KEY_ZCUT, floatText(c.layerThickness)},
                                   {KEY_TYPE, c.imageType}};
    if (c.hasWidth)
        values.append({KEY_WIDTH, floatText(c.width)});
    if (c.hasLength)
        values.append({KEY_LENGTH, floatText(c.length)});
    if (c.hasVolume)
        values.append({KEY_VOLUME, QString::number(c.volumeMl, 'f', 3)});
    QString why;
    if (!LayerPackage::writePackageFile(path, values, why)) {
        error += QStringLiteral("void MainWindow::reWriteFileZyl(QString, QString &, bool &)");
        error += QStringLiteral("ERRORE apertura file per riscrittura. ");
        error += path + QStringLiteral(": ") + why;
        return false;
    }
    package.sync(); // takes in the new file
    return true;
}

QString objectHeightText(int frameCount, float layerThickness)
{
    // In mm, as the model page gives the model's height.
    const float mm = (float(frameCount + 1) * layerThickness) / 1000.0f;
    return numberFormat(mm, 2) + QStringLiteral(" mm");
}

QString layerThicknessText(float layerThickness)
{
    return QString::number(layerThickness, 'g', 6) + QStringLiteral(" µm");
}

QString floatText(float value)
{
    // For 37.5, no decimals give a whole number that reads back differently; one decimal gives
    // "37.5", which matches.
    for (int decimals = 0; decimals <= 9; ++decimals) {
        const QString text = QString::number(double(value), 'f', decimals);
        if (text.toFloat() == value)
            return text;
    }
    // Reached by values too small for nine decimals and by NaN, which equals nothing; nine
    // significant digits identify any finite float.
    return QString::number(double(value), 'g', 9);
}

} // namespace PackageReader
