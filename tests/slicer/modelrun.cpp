/*
 * Runs the program's slicer on one model file and hands back its result flag, error, layer count
 * and the bytes of the two SVG files it wrote. The progress sink ignores what it is told and never
 * asks for a stop.
 */
#include "tests/slicer/modelrun.h"

#include "app/constants.h"
#include "slicer/layerpackage.h"
#include "slicer/sliceprogress.h"
#include "slicer/slicer.h"

#include <QFile>
#include <QFileInfo>

namespace {
class Silent : public SliceProgress
{
public:
    void begin(int) override {}
    void setProgress(int, int, int) override {}
    bool wasCancelled() const override { return false; }
    void end(int) override {}
};

// An unreadable file gives an empty array, just as an empty file does.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

namespace ModelRun {

Output slice(const QString& modelFile, float micrometres, bool hollow, const QString& slicedDir)
{
    // Set before the slicer is built and not restored afterwards.
    SLICER_WORKING_DIR = slicedDir;
    Slicer slicer(nullptr, modelFile, micrometres, Slicer::LINE_THICKNESS, hollow, SVG_FILE);
    Silent progress;
    slicer.setProgressSink(&progress);
    Output out;
    out.ok = slicer.engage(out.error);
    out.layers = slicer.getSliceCounter();
    // baseName() stops at the first dot, so a model a.b.stl is looked up as a.svg.
    const QString base = slicer.getOutputFolder() + QFileInfo(modelFile).baseName();
    out.main = readAll(base + QStringLiteral(".svg"));
    out.preview = readAll(base + QStringLiteral("_preview.svg"));
    return out;
}

} // namespace ModelRun
