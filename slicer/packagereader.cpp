#include "slicer/packagereader.h"

#include "model/numberformat.h"
#include "slicer/layerpackage.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
const QString KEY_PATH = QStringLiteral("path");
const QString KEY_BASENAME = QStringLiteral("basename");
const QString KEY_LASTFRAME = QStringLiteral("lastframe");
const QString KEY_ZCUT = QStringLiteral("zcut");
const QString KEY_TYPE = QStringLiteral("type");
const QString KEY_WIDTH = QStringLiteral("width");
const QString KEY_LENGTH = QStringLiteral("length");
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
    c.layerStep = static_cast<int>(c.layerThickness * 10.0);
    c.imageType = package.value(KEY_TYPE, ZYL_UNDEF_INT).toInt();
    if (c.imageType == ZYL_UNDEF_INT) {
        c.imageType = DEF_FTYPE;
        c.complete = false;
    }
    c.hasWidth = package.contains(KEY_WIDTH);
    c.hasLength = package.contains(KEY_LENGTH);
    c.width = package.value(KEY_WIDTH, 0).toFloat();
    c.length = package.value(KEY_LENGTH, 0).toFloat();
    package.endGroup();
    return c;
}

bool rewrite(QSettings& package, const QString& path, const PackageContents& c, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error += QStringLiteral("void MainWindow::reWriteFileZyl(QString, QString &, bool &)");
        error += QStringLiteral("ERRORE apertura file per riscrittura. ");
        error += file.errorString();
        return false;
    }
    file.close();
    // The store re-reads the now empty file before it writes, so only what is set here remains.
    package.remove(QString());
    package.beginGroup(ZYL_SECTION);
    package.setValue(KEY_PATH, c.folder);
    package.setValue(KEY_BASENAME, c.baseName);
    package.setValue(KEY_LASTFRAME, c.frameCount);
    package.setValue(KEY_ZCUT, floatText(c.layerThickness));
    package.setValue(KEY_TYPE, c.imageType);
    if (c.hasWidth)
        package.setValue(KEY_WIDTH, floatText(c.width));
    if (c.hasLength)
        package.setValue(KEY_LENGTH, floatText(c.length));
    package.endGroup();
    package.sync();
    if (package.status() != QSettings::NoError) {
        error += QStringLiteral("void MainWindow::reWriteFileZyl(QString, QString &, bool &)");
        error += QStringLiteral("ERRORE apertura file per riscrittura. ");
        error += QStringLiteral("the settings store could not write ") + path;
        return false;
    }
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
    for (int decimals = 0; decimals <= 9; ++decimals) {
        const QString text = QString::number(double(value), 'f', decimals);
        if (text.toFloat() == value)
            return text;
    }
    return QString::number(double(value), 'g', 9);
}

} // namespace PackageReader
