#include "app/fileaccess.h"

#include "meshcore/filebytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Built-in resources cannot be pipes or devices; QFileInfo sees them where stat cannot.
bool checkResource(const QString& path, QString& reason)
{
    const QFileInfo info(path);
    if (!info.exists())
        reason = QStringLiteral("not found");
    else if (info.isDir())
        reason = QStringLiteral("is a folder");
    else
        return true;
    return false;
}

} // namespace

bool isResourcePath(const QString& path)
{
    return path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("qrc:"));
}

bool isRegularFileForReading(const QString& path, QString& reason)
{
    // An accepted path leaves reason empty, whatever the caller had in it.
    reason.clear();
    if (path.isEmpty()) {
        reason = QStringLiteral("not found (no file name)");
        return false;
    }
    if (isResourcePath(path))
        return checkResource(path, reason);
    std::string why;
    if (MeshCore::checkRegularFile(QFile::encodeName(path).constData(), why))
        return true;
    reason = QString::fromLocal8Bit(why.c_str());
    return false;
}

bool readImageFile(const QString& path, QImage& image, QString& reason, const char* format)
{
    image = QImage();
    if (!isRegularFileForReading(path, reason))
        return false;
    QImageReader reader(path, format);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MAX_IMAGE_PIXELS) {
        reason = QStringLiteral("is too large an image (%1 × %2 pixels, at most %3 pixels)")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(MAX_IMAGE_PIXELS);
        return false;
    }
    if (!reader.read(&image)) {
        reason =
            QStringLiteral("cannot be decoded as %1: %2")
                .arg(format ? QString::fromLatin1(format).toUpper() : QStringLiteral("an image"),
                     reader.errorString());
        return false;
    }
    return true;
}

bool replaceFileChecked(const QString& path, const QByteArray& bytes, QString& error)
{
    const QFileInfo target(path);
    QTemporaryFile draft(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                         QStringLiteral(".XXXXXX"));
    const auto fail = [&error](const QString& why) {
        error = why;
        return false;
    };
    if (!draft.open())
        return fail(draft.errorString());
    if (draft.write(bytes) != bytes.size() || !draft.flush())
        return fail(draft.errorString());
    if (draft.size() != bytes.size())
        return fail(
            QStringLiteral("%1 of %2 bytes were written").arg(draft.size()).arg(bytes.size()));
    if (!draft.seek(0))
        return fail(draft.errorString());
    if (draft.readAll() != bytes)
        return fail(QStringLiteral("what was written does not read back the same"));
    if (::fsync(draft.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (target.exists())
        permissions = QFile::permissions(path);
    draft.setPermissions(permissions);
    if (::rename(QFile::encodeName(draft.fileName()).constData(),
                 QFile::encodeName(path).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    draft.setAutoRemove(false); // it is the file at path now
    return true;
}

bool makeFolder(const QString& path, QString& reason)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return true;
    reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool makeFolderPath(const QString& path, QString& reason)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !makeFolderPath(parent, reason))
        return false;
    if (::mkdir(QFile::encodeName(clean).constData(), 0777) == 0)
        return true;
    const int failure = errno;
    if (failure == EEXIST && QFileInfo(clean).isDir())
        return true; // made meanwhile by someone else
    reason = clean + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(failure));
    if (failure == EEXIST)
        reason += QStringLiteral(" (not a folder)");
    return false;
}

QString folderWithSeparator(const QString& folder)
{
    // Adding a slash to an empty folder would turn a relative name such as settings.ini into
    // /settings.ini, at the root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}
