#include "slicer/slicer.h"

#include "app/constants.h"
#include "app/fileaccess.h"
#include "model/corethreads.h"
#include "model/modelchecks.h"
#include "slicer/facetschedule.h"
#include "slicer/layercount.h"
#include "slicer/layerpackage.h"
#include "slicer/layerpipeline.h"
#include "slicer/layerslicer.h"
#include "slicer/sliceprogress.h"
#include "slicer/svgtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>

#include <climits>
#include <cmath>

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

// ---- output folder and files ------------------------------------------------------------------

void Slicer::closeOutputFiles()
{
    m_mainFile.close();
    m_previewFile.close();
}

// Only the folder this slicer made itself is ever removed: never a folder that existed before,
// and nothing at all before one was made (QDir("") would be the working folder).
void Slicer::removeRunFolder()
{
    if (m_createdFolder.isEmpty())
        return;
    QDir(m_createdFolder).removeRecursively();
    m_createdFolder.clear();
}

void Slicer::removeStoredResources()
{
    closeOutputFiles();
    removeRunFolder();
}

static qint64 thicknessCode(double zIncrementMm)
{
    return LayerPackage::layerStep(zIncrementMm * 1000); // tenths of a µm
}

static bool pathIsTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void Slicer::getAvailableSubPath(QString& path)
{
    for (int n = 1; n < INT_MAX; ++n) {
        const QString candidate = path + QStringLiteral("_%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!pathIsTaken(candidate)) {
            path = candidate;
            return;
        }
    }
}

QString Slicer::prepareOutputFilePath(QString& error)
{
    error.clear();
    const QString code =
        QStringLiteral("%1").arg(thicknessCode(m_zIncrement), 3, 10, QLatin1Char('0'));
    const QString folderName = QStringLiteral("%1_Z%2").arg(getBaseName(), code);
    QString folder = toUnixFormat(SLICER_WORKING_DIR + folderName);
    if (pathIsTaken(folder))
        getAvailableSubPath(folder);
    // The parents may exist already; the run's own folder must be new, so that it is the
    // run's to remove.
    const QFileInfo info(folder);
    QString reason;
    if (!makeFolderPath(info.absolutePath(), reason) || !makeFolder(folder, reason)) {
        error += QStringLiteral("QString Slicer::prepareOutputFilePath(QString &)");
        error += QStringLiteral(" ERROR while creating the SlicedModels subfolder.\n");
        error += QStringLiteral("Check permissions of ");
        error += folder;
        error += QStringLiteral(": ") + reason;
        error += QStringLiteral("\n");
        return QString();
    }
    m_createdFolder = folder;
    m_outputFolder = toUnixFormat(folder + DIR_SEP);
    return LayerPackage::svgFileName(folder, getBaseName()); // folder + "/" + base + ".svg"
}

// The longest name of a package folder's files: the base name and "_preview_100000_.png" (the
// most layers a run may have, LayerCount::MAX_LAYERS). A longer base name is refused before
// anything is made, so that no file of the package is left behind half made.
static constexpr int LONGEST_FILE_SUFFIX = 20;

bool Slicer::svgOpenOutputFile(QString& error)
{
    error.clear();
    const int nameBytes = QFile::encodeName(getBaseName()).size();
    const int longest = int(NAME_MAX) - LONGEST_FILE_SUFFIX;
    if (nameBytes > longest) {
        error = QStringLiteral("bool Slicer::svgOpenOutputFile(QString &) ERROR: the model's "
                               "name is too long for the files of its package (%1 bytes, at "
                               "most %2).")
                    .arg(nameBytes)
                    .arg(longest);
        turnOffSlicing();
        return false;
    }
    const QString path = prepareOutputFilePath(error);
    if (!error.isEmpty()) {
        error += QStringLiteral("bool Slicer::svgOpenOutputFile(QString &)");
        error += QStringLiteral(" ERROR: check the folders' permissions.");
        turnOffSlicing();
        return false;
    }
    // The preview name replaces only the trailing ".svg": a folder name may contain ".svg" too.
    m_mainFile.setFileName(path);
    m_previewFile.setFileName(
        LayerPackage::previewSvgFileName(QFileInfo(path).path(), getBaseName()));
    // Unbuffered: every write reaches the system at once, so that its failure (a full disk, a
    // file-size limit) is seen by the write that caused it, with the system's reason.
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate | QIODevice::Unbuffered;
    const bool mainOpen = m_mainFile.open(mode);
    const bool previewOpen = mainOpen && m_previewFile.open(mode);
    if (mainOpen && previewOpen) {
        if (writeHeader(error))
            return true;
        failRun();
        return false;
    }
    error += QStringLiteral("bool Slicer::svgOpenOutputFile(QString &)");
    error += QStringLiteral(" ERROR: while opening output file the following error occoured: ");
    error += mainOpen ? m_previewFile.errorString() : m_mainFile.errorString();
    failRun(); // the folder and whatever was opened in it go
    return false;
}

static SvgText::Footprint footprintOf(const STLReader& reader)
{
    return SvgText::Footprint{reader.getXMin(), reader.getYMin(), reader.getObjectLength(),
                              reader.getObjectWidth()};
}

// Writes all of `text` to `file`; false with the file and the system's reason in `error`. A
// short write is retried, so that the write that fails reports why.
static bool writeAll(QFile& file, const QByteArray& text, QString& error)
{
    const char* p = text.constData();
    qint64 left = text.size();
    while (left > 0) {
        const qint64 written = file.write(p, left);
        if (written <= 0) {
            error = QStringLiteral("bool Slicer::slice(QString &) ERROR while writing %1: %2")
                        .arg(file.fileName(), file.errorString());
            return false;
        }
        p += written;
        left -= written;
    }
    return true;
}

static bool closeChecked(QFile& file, QString& error)
{
    if (!file.isOpen())
        return true;
    file.close();
    if (file.error() == QFileDevice::NoError)
        return true;
    error = QStringLiteral("bool Slicer::slice(QString &) ERROR while closing %1: %2")
                .arg(file.fileName(), file.errorString());
    return false;
}

bool Slicer::writeHeader(QString& error)
{
    if (!m_reader)
        return true;
    const QByteArray text = SvgText::header(footprintOf(*m_reader));
    return writeAll(m_mainFile, text, error) && writeAll(m_previewFile, text, error);
}

// The tails, then both files closed; true only when every byte reached both files.
bool Slicer::writeTailAndClose(QString& error)
{
    bool ok = true;
    if (m_reader) {
        const SvgText::Footprint fp = footprintOf(*m_reader);
        ok = writeAll(m_mainFile, SvgText::tail(fp, false), error) &&
             writeAll(m_previewFile, SvgText::tail(fp, true), error);
    }
    QString closeError;
    const bool mainClosed = closeChecked(m_mainFile, closeError);
    const bool previewClosed = closeChecked(m_previewFile, closeError);
    if (ok && !(mainClosed && previewClosed)) {
        error = closeError;
        ok = false;
    }
    return ok;
}

void Slicer::svgWriteHeader()
{
    QString error;
    writeHeader(error);
}

void Slicer::svgCloseOutputFile()
{
    QString error;
    writeTailAndClose(error);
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

// ---- package and thumbnail --------------------------------------------------------------------

// The shortest text that reads back as the same float ("75", "37.5", "31.004").
static QString floatText(float value)
{
    for (int decimals = 0; decimals <= 9; ++decimals) {
        const QString text = QString::number(double(value), 'f', decimals);
        if (text.toFloat() == value)
            return text;
    }
    return QString::number(double(value), 'g', 9);
}

// The resin volume in ml with three decimals (µl), as the package keeps it.
static QString volumeText(double ml)
{
    return QString::number(ml, 'f', 3);
}

void Slicer::writeZylFile()
{
    QString error;
    writePackage(error);
}

// The package is formatted by the settings store into a private draft, checked, and put under its
// own name by a rename once written whole and read back (LayerPackage::writePackageFile), so
// that a run that fails or dies at any moment leaves either no package or a whole one. False
// with the reason.
bool Slicer::writePackage(QString& error)
{
    if (!m_reader)
        return true;
    const float zcut = float(thicknessCode(m_zIncrement)) / 10.0f;
    const QString folder = QFileInfo(m_mainFile.fileName()).absolutePath();
    const QString packagePath = LayerPackage::packageFileName(folder, getBaseName());
    const LayerPackage::Values values = {
        {QStringLiteral("path"), toUnixFormat(QFileInfo(packagePath).absolutePath())},
        {QStringLiteral("basename"), getBaseName()},
        {QStringLiteral("lastframe"), m_sliceCounter},
        {QStringLiteral("zcut"), floatText(zcut)},
        {QStringLiteral("type"), m_type},
        {QStringLiteral("width"), floatText(m_reader->getObjectWidth())},
        {QStringLiteral("length"), floatText(m_reader->getObjectLength())},
        {QStringLiteral("volume_ml"), volumeText(m_volumeMl)}};
    QString why;
    if (!LayerPackage::writePackageFile(packagePath, values, why)) {
        error = QStringLiteral("void Slicer::writeZylFile() ERROR while writing %1: %2")
                    .arg(packagePath, why);
        return false;
    }
    emit sgnNotifyZylCreation(packagePath);
    return true;
}

void Slicer::writeThumbnail(QImage image)
{
    if (m_outputFolder.isEmpty())
        return;                      // no run folder: nothing to save into
    QString folder = m_outputFolder; // ends with "/"
    folder.chop(1);
    const QString file = LayerPackage::thumbnailFileName(folder, getBaseName());
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QPixmap::fromImage(image).save(file);
    else
        image.save(file);
}

void Slicer::writeThumbnailFile(const QByteArray& png)
{
    if (m_outputFolder.isEmpty())
        return;
    QString folder = m_outputFolder; // ends with "/"
    folder.chop(1);
    QFile file(LayerPackage::thumbnailFileName(folder, getBaseName()));
    if (file.open(QIODevice::WriteOnly))
        file.write(png);
}

// The meta-object code in this file, so that a program using the slicer (strativa-cli) does not
// pull in every class of the core through the shared moc object.
#include "moc_slicer.cpp"
