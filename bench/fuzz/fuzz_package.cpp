// libFuzzer target: one layer package (".zyl") read as a package is opened: the INI store on the
// file, the seven keys of the SourceImage section with their readers' defaults and conversions,
// and the layer file names formed from them.
#include "bench/fuzz/fuzzinput.h"
#include "settings/settingsfile.h"
#include "slicer/layerpackage.h"

#include <QSettings>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzInput::write(QStringLiteral("job.zyl"), data, size);
    // Like settings.ini, a package is handed to the settings library only when every value can be
    // read (a damaged "@Variant" value would end the program with std::bad_alloc).
    QString reason;
    if (!SettingsFile::isReadable(path, reason))
        return 0;
    const QSettings package(path, QSettings::IniFormat);
    const QString group = ZYL_SECTION;
    const QString folder = package.value(group + QStringLiteral("path"), ZYL_UNDEF_STR).toString();
    const QString base =
        package.value(group + QStringLiteral("basename"), ZYL_UNDEF_STR).toString();
    const int last = package.value(group + QStringLiteral("lastframe"), ZYL_UNDEF_INT).toInt();
    const float zcut = package.value(group + QStringLiteral("zcut"), ZYL_UNDEF_INT).toFloat();
    const int type = package.value(group + QStringLiteral("type"), ZYL_UNDEF_INT).toInt();
    const float width = package.value(group + QStringLiteral("width"), 0).toFloat();
    const float length = package.value(group + QStringLiteral("length"), 0).toFloat();
    const QString svg = LayerPackage::svgFileName(folder, base);
    volatile int sink =
        LayerPackage::pngLayerFileName(svg, last).size() +
        LayerPackage::previewImageFileName(LayerPackage::pngBaseFileName(svg)).size() +
        LayerPackage::previewSvgFileName(folder, base).size() + type;
    volatile float fsink = zcut + width + length;
    (void)sink;
    (void)fsink;
    return 0;
}
