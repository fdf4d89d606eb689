#include "app/fileaccess.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

bool isResourcePath(const QString& path)
{
    return path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("qrc:"));
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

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

bool isRegularFileForReading(const QString& path, QString& reason)
{
    reason.clear();
    if (path.isEmpty()) {
        reason = QStringLiteral("not found (no file name)");
        return false;
    }
    if (isResourcePath(path))
        return checkResource(path, reason);
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        reason = errno == ENOENT || errno == ENOTDIR
                     ? QStringLiteral("not found")
                     : QStringLiteral("cannot be read: ") + systemReason(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode))
        reason = QStringLiteral("is a folder");
    else if (S_ISFIFO(st.st_mode))
        reason = QStringLiteral("is not a regular file (a named pipe)");
    else if (S_ISSOCK(st.st_mode))
        reason = QStringLiteral("is not a regular file (a socket)");
    else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        reason = QStringLiteral("is not a regular file (a device)");
    else if (!S_ISREG(st.st_mode))
        reason = QStringLiteral("is not a regular file");
    else if (::access(native.constData(), R_OK) != 0)
        reason = QStringLiteral("cannot be read: ") + systemReason(errno);
    else
        return true;
    return false;
#else
    const QFileInfo info(path);
    if (!info.exists())
        reason = QStringLiteral("not found");
    else if (info.isDir())
        reason = QStringLiteral("is a folder");
    else if (!info.isFile())
        reason = QStringLiteral("is not a regular file");
    else if (!info.isReadable())
        reason = QStringLiteral("cannot be read: permission denied");
    else
        return true;
    return false;
#endif
}

QString folderWithSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}
