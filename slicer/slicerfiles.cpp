#include "slicer/slicer.h"

#include "app/constants.h"
#include "app/fileaccess.h"
#include "slicer/layerpackage.h"
#include "slicer/slicerfiles.h"
#include "slicer/svgtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>

#include <climits>

using SlicerFiles::footprintOf;
using SlicerFiles::writeAll;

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

SvgText::Footprint SlicerFiles::footprintOf(const STLReader& reader)
{
    return SvgText::Footprint{reader.getXMin(), reader.getYMin(), reader.getObjectLength(),
                              reader.getObjectWidth()};
}

bool SlicerFiles::writeAll(QFile& file, const QByteArray& text, QString& error)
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
