/*
 * Decides whether a path may be opened, sending built-in resources to QFileInfo and everything
 * else to MeshCore::checkRegularFile, and puts a refusal into words for the caller.
 */
#include "app/fileaccess.h"

#include "meshcore/filebytes.h"

#include <QFile>
#include <QFileInfo>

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

QString folderWithSeparator(const QString& folder)
{
    // Adding a slash to an empty folder would turn a relative name such as settings.ini into
    // /settings.ini, at the root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}
