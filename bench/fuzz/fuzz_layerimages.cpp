// libFuzzer target: the layer images of a print job as the print job model loads them. The
// first byte chooses the job's image type (even: one SVG file, odd: PNG files), the rest is the
// file: the SVG of the job, or its first PNG layer. The model loads it, steps through frames and
// runs the print start's check.
#include "bench/fuzz/fuzzinput.h"
#include "printing/printmodel.h"
#include "slicer/layerpackage.h"

#include <QApplication>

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
    if (size < 1)
        return 0;
    const bool svg = (data[0] & 1) == 0;
    const QString job = FuzzInput::folder() + QStringLiteral("/job");
    if (svg)
        FuzzInput::write(QStringLiteral("job.svg"), data + 1, size - 1);
    else
        FuzzInput::write(QStringLiteral("job_1_.png"), data + 1, size - 1);
    PrintModel model;
    model.loadConfiguration(3, 1000, 500, 500, 1500, false, false, 0, 75.0f, nullptr,
                            svg ? SVG_FILE : PNG_FILE);
    model.loadImageFile(job);
    model.nextFrame();
    model.setFrame(2);
    model.reset();
    QString error;
    const bool accepted = model.checkFrameImages(error);
    if (!accepted && error.isEmpty())
        std::abort(); // a refusal always says why
    return 0;
}
