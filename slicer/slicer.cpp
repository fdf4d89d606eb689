#include "slicer/slicer.h"

#include "model/corethreads.h"
#include "model/modelchecks.h"
#include "slicer/facetschedule.h"
#include "slicer/layercount.h"
#include "slicer/layerpackage.h"
#include "slicer/layerpipeline.h"
#include "slicer/layerslicer.h"
#include "slicer/sliceprogress.h"
#include "slicer/slicerfiles.h"
#include "slicer/svgtext.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <climits>
#include <cmath>

using SlicerFiles::footprintOf;
using SlicerFiles::writeAll;

// ---- construction -----------------------------------------------------------------------------

Slicer::Slicer(QObject* parent) : QObject(parent), m_type(SVG_FILE) {}

Slicer::Slicer(QObject* parent, QString fileName) : QObject(parent), m_type(SVG_FILE)
{
    initMembers(fileName, 100.0f, 0.1f, false);
}

Slicer::Slicer(QObject* parent, QString fileName, float zIncrementMicrometres, float lineWidth,
               bool hollow, int type)
    : QObject(parent), m_type(type)
{
    initMembers(fileName, zIncrementMicrometres, lineWidth, hollow);
}

Slicer::~Slicer() = default;

void Slicer::initMembers(const QString& fileName, float zIncrementMicrometres, float lineWidth,
                         bool hollow)
{
    if (fileName.isEmpty())
        return;
    m_fileName = fileName;
    m_zIncrement = double(zIncrementMicrometres) / 1000.0;
    m_lineWidth = lineWidth;
    m_hollow = hollow;
    m_reader = std::make_unique<STLReader>(fileName); // reads the whole file
    m_outputFolder.clear();
    m_sliceCounter = 0;
    m_slicing = false;
}

void Slicer::setFileName(QString fileName)
{
    if (!fileName.isEmpty())
        m_fileName = fileName;
}

void Slicer::setZCut(float zIncrementMicrometres)
{
    m_zIncrement = double(zIncrementMicrometres) / 1000.0;
}

void Slicer::setLineWidth(float lineWidth)
{
    m_lineWidth = lineWidth;
}

void Slicer::setIsHollow(bool hollow)
{
    m_hollow = hollow;
}

QString Slicer::getBaseName() const
{
    return QFileInfo(m_fileName).baseName();
}

// ---- cursor and flags -------------------------------------------------------------------------

void Slicer::turnOnSlicing()
{
    m_slicing = true;
    changeCursorStatus(true);
}

void Slicer::turnOffSlicing()
{
    m_slicing = false;
    changeCursorStatus(false);
}

// The sink shows the busy state (the window's dialog with the wait cursor); the command line's
// has none.
void Slicer::changeCursorStatus(bool wait)
{
    if (m_progress)
        m_progress->setBusy(wait);
}

// ---- the run ----------------------------------------------------------------------------------

bool Slicer::modelIsReadable() const
{
    return m_reader && m_reader->isValid() && std::isfinite(m_reader->getZMin()) &&
           std::isfinite(m_reader->getZMax());
}

bool Slicer::isModelInsideOut() const
{
    return modelIsReadable() && ModelChecks::isInsideOut(m_reader->getFacets());
}

bool Slicer::engage(QString& error)
{
    turnOnSlicing();
    error.clear();
    // Unreadable, not finite, flat, or more layers than any print: refused before anything is
    // made or allocated.
    if (!LayerCount::checkModel(m_reader.get(), m_zIncrement, error)) {
        turnOffSlicing();
        return false;
    }
    QString openError;
    if (!svgOpenOutputFile(openError)) {
        error += openError;
        return false;
    }
    emit sgnAskForScreenShot();
    error.clear();
    return slice(error);
}

namespace {
// The sink of a run that was given none: reports nowhere and is never cancelled.
class NoProgress : public SliceProgress
{
public:
    void begin(int) override {}
    void setProgress(int, int, int) override {}
    bool wasCancelled() const override { return false; }
    void end(int) override {}
};
} // namespace

bool Slicer::slice(QString& error)
{
    error.clear();
    m_sliceCounter = 0;
    if (!m_reader)
        return false;
    NoProgress silent;
    const bool done = sliceLayers(m_progress ? *m_progress : silent, error);
    m_facets = QVector<STLReader::Facet>(); // not clear(): that would copy a shared list first
    return done;
}

// The resin of the layers: each layer's filled area (mm²) times the layer thickness (mm),
// summed in layer order, in ml (1 ml = 1000 mm³).
static double volumeOf(const std::vector<double>& areas, double thicknessMm)
{
    double sum = 0;
    for (double a : areas)
        sum += a;
    return sum * thicknessMm / 1000.0;
}

// How long the run's thread waits for the next layer before it looks at the events again (ms).
static constexpr int EVENT_WAIT_MS = 20;

// Ends a failed run: files closed, the run's folder removed, slicing off.
void Slicer::failRun()
{
    closeOutputFiles();
    removeRunFolder();
    turnOffSlicing();
}

// The layer loop. Heights are accumulated by repeated addition; layer k + 1 is cut at
// heights[k]. Only the facets crossing a plane are visited there (FacetSchedule), in list order.
// The layers are cut on the engine's thread pool and written in order (LayerPipeline); with one
// thread each pass of the loop cuts and writes one layer on this thread. Between layers, and
// every EVENT_WAIT_MS while waiting, pending events are processed and the progress is updated.
bool Slicer::sliceLayers(SliceProgress& progress, QString& error)
{
    const double zMin = m_reader->getZMin();
    const double zMax = m_reader->getZMax();
    const double layers = std::floor((zMax - zMin) / m_zIncrement);
    const int expected = layers > 0 ? int(std::min(layers, double(INT_MAX))) : 0;
    const std::vector<double> heights = FacetSchedule::planeHeights(zMin, zMax, m_zIncrement);
    m_facets = m_reader->getFacets();
    const auto sinkFor = [](QFile& file) {
        return [&file](const QByteArray& text, QString& writeError) {
            return writeAll(file, text, writeError);
        };
    };
    LayerPipeline pipeline(m_facets, heights, footprintOf(*m_reader), m_hollow,
                           CoreThreads::threadCount(), CoreThreads::pool(), sinkFor(m_mainFile),
                           sinkFor(m_previewFile));

    progress.begin(expected);
    // The first blocks go to the pool's threads before the events are first processed, so that
    // what runs in them (the command line draws the thumbnail there) runs while layers are cut.
    pipeline.start();
    const int total = int(heights.size());
    while (m_sliceCounter < total) {
        QCoreApplication::processEvents();
        const int percent = expected > 0 ? int(qint64(m_sliceCounter) * 100 / expected) : 0;
        progress.setProgress(m_sliceCounter, expected, percent);
        if (progress.wasCancelled()) {
            pipeline.stop();
            failRun();
            error +=
                QStringLiteral("The user decided to prematurely interrupt the slicing process.");
            return false;
        }
        pipeline.step(m_sliceCounter, EVENT_WAIT_MS);
        if (pipeline.failed()) {
            pipeline.stop();
            error += pipeline.error();
            failRun();
            return false;
        }
        if (pipeline.layersWritten() > m_sliceCounter)
            ++m_sliceCounter; // one layer counted per pass, as the progress sink expects
    }
    pipeline.stop();
    m_volumeMl = volumeOf(pipeline.layerAreas(), m_zIncrement);
    // The package last, once both layer files are whole and closed.
    QString writeError;
    if (!writeTailAndClose(writeError) || !writePackage(writeError)) {
        error += writeError;
        failRun();
        return false;
    }
    turnOffSlicing();
    progress.end(m_sliceCounter);
    return true;
}

void Slicer::slicePlane(double z)
{
    if (!m_reader)
        return;
    const QVector<STLReader::Facet> facets = m_facets.isEmpty() ? m_reader->getFacets() : m_facets;
    LayerSlicer layer;
    SvgText::LayerText text;
    layer.sliceLayer(facets, nullptr, z, m_sliceCounter + 1, footprintOf(*m_reader), m_hollow,
                     text);
    QString error;
    if (writeAll(m_mainFile, text.main, error))
        writeAll(m_previewFile, text.preview, error);
}

// The meta-object code in this file, so that a program using the slicer (strativa-cli) does not
// pull in every class of the core through the shared moc object.
#include "moc_slicer.cpp"
