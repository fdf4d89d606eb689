// libFuzzer target: one layer package (".zyl") opened as the window opens it: the file check and
// the settings library's readability test, the reader with its defaults, the range check, the
// repair of an incomplete package (written back through the draft and the rename), then the
// values handed to a print model as the printing page does (the preview's configuration and
// the print's, with the time sums and the height read-outs).
#include "bench/fuzz/fuzzinput.h"
#include "printing/printmodel.h"
#include "settings/settingsfile.h"
#include "slicer/layerpackage.h"
#include "slicer/packagereader.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The repair's draft goes to the temporary folder: keep it in memory with the input.
    qputenv("TMPDIR", FuzzInput::folder().toLocal8Bit());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A new name for every input: the settings library caches a file it read and tells a changed
    // one only by its size and its time to the millisecond.
    static int counter = 0;
    QFile::remove(FuzzInput::folder() + QStringLiteral("/job%1.zyl").arg(counter));
    QFile::remove(FuzzInput::folder() + QStringLiteral("/again%1.zyl").arg(counter));
    ++counter;
    const QString path = FuzzInput::write(QStringLiteral("job%1.zyl").arg(counter), data, size);
    // Like settings.ini, a package is handed to the settings library only when every value can be
    // read (a damaged "@Variant" value would end the program with std::bad_alloc).
    QString reason;
    if (!SettingsFile::isReadable(path, reason))
        return 0;
    QSettings package(path, QSettings::IniFormat);
    PackageContents c = PackageReader::read(package, path);
    QString error;
    if (!PackageReader::check(c, error)) {
        if (!error.startsWith(QStringLiteral("holds \"")))
            std::abort(); // a refusal names the key
        return 0;
    }
    if (!c.complete) {
        QString repairError;
        if (!PackageReader::rewrite(package, path, c, repairError) && repairError.isEmpty())
            std::abort(); // a failed repair says why
        const QString copy = FuzzInput::folder() + QStringLiteral("/again%1.zyl").arg(counter);
        if (!QFile::copy(path, copy))
            return 0;
        QSettings again(copy, QSettings::IniFormat);
        c = PackageReader::read(again, copy);
        if (!c.complete || !PackageReader::check(c, error))
            std::abort(); // the repaired package reads back whole and in range
    }
    const QString svg = LayerPackage::svgFileName(c.folder, c.baseName);
    volatile int sink = LayerPackage::pngLayerFileName(svg, c.frameCount).size() +
                        PackageReader::objectHeightText(c.frameCount, c.layerThickness).size() +
                        PackageReader::layerThicknessText(c.layerThickness).size();
    // The preview model's configuration, then the print model's with the page's longest times.
    PrintModel preview;
    preview.loadConfiguration(c.frameCount, 1000, 1000, 1000, 1000, false, true, 0,
                              c.layerThickness, new PrintModel::FramesTimeMap, c.imageType);
    PrintModel print;
    auto* table = new PrintModel::FramesTimeMap;
    table->insert(c.frameCount, 99999);
    print.loadConfiguration(c.frameCount, 99999, 60000, 60000, 60000, true, true, 99999,
                            c.layerThickness, table, c.imageType);
    const int total = print.calcPrintTime();
    print.setFrame(c.frameCount / 2);
    const int remaining = print.remainingPrintTime();
    if (total < 0 || remaining < 0 || remaining > total)
        std::abort(); // the estimates are never negative and only shrink
    sink += preview.calcPrintTime() + print.getObjHeight() + print.getStep();
    (void)sink;
    return 0;
}
