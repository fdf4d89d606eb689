// libFuzzer target: the layer images of a print job as the print job model loads them. Byte 0
// chooses the job: bit 0 its image type (0: one SVG file, 1: PNG files), bit 1 whether the base
// is added, bits 2-3 how many PNG layer files (and the base file) hold the image; byte 1 is the
// job's layer count (0 … 255, so a job may promise more layers than there are). The rest is the
// file: the SVG of the job, or its PNG layers. The model loads it, steps through frames and runs
// the print start's check.
#include "bench/fuzz/fuzzinput.h"
#include "printing/printmodel.h"
#include "slicer/layerpackage.h"

#include <QApplication>
#include <QFile>

#include <cstdlib>

static QApplication* g_app = nullptr;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.warning=false;*.critical=false");
    g_app = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool svg = (data[0] & 1) == 0;
    const bool base = (data[0] & 2) != 0;
    const int pngFiles = (data[0] >> 2) & 3;
    const int layers = data[1];
    const QString job = FuzzInput::folder() + QStringLiteral("/job");
    const QString svgFile = job + QStringLiteral(".svg");
    // Files of the previous input must not count for this one.
    QFile::remove(svgFile);
    QFile::remove(LayerPackage::pngBaseFileName(svgFile));
    for (int n = 1; n <= 3; ++n)
        QFile::remove(LayerPackage::pngLayerFileName(svgFile, n));
    if (svg) {
        FuzzInput::write(QStringLiteral("job.svg"), data + 2, size - 2);
    } else {
        for (int n = 1; n <= pngFiles; ++n)
            FuzzInput::write(QStringLiteral("job_%1_.png").arg(n), data + 2, size - 2);
        if (base && pngFiles > 0)
            FuzzInput::write(QStringLiteral("job_base_.png"), data + 2, size - 2);
    }
    PrintModel model;
    model.loadConfiguration(layers, 1000, 500, 500, 1500, false, base, 2000, 75.0f, nullptr,
                            svg ? SVG_FILE : PNG_FILE);
    model.loadImageFile(job);
    model.nextFrame();
    model.setFrame(layers > 1 ? 2 : 1);
    model.setFrame(layers);
    model.reset();
    QString error;
    const bool accepted = model.checkFrameImages(error);
    if (!accepted && error.isEmpty())
        std::abort(); // a refusal always says why
    if (accepted && !svg && pngFiles < layers)
        std::abort(); // a PNG job whose layer files are missing is never accepted
    return 0;
}
