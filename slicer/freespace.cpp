/*
 * Asks a replaceable process-wide query, or Qt's storage information when none is set, for a
 * folder's free bytes and tests them against the minimum.
 */
#include "slicer/freespace.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace FreeSpace {
namespace {
Query& installed()
{
    static Query query;
    return query;
}

qint64 systemQuery(const QString& folder)
{
    // The folder may not exist yet: ask the nearest existing parent's disk.
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // A root is its own parent, so an unchanged path ends the climb.
    while (!QFileInfo::exists(path)) {
        const QString up = QFileInfo(path).path();
        if (up == path)
            break;
        path = up;
    }
    return QStorageInfo(path).bytesAvailable();
}
} // namespace

qint64 bytesAvailable(const QString& folder)
{
    return installed() ? installed()(folder) : systemQuery(folder);
}

void setQuery(Query query)
{
    installed() = std::move(query);
}

qint64 megabytes(qint64 bytes)
{
    return bytes / 1048576;
}

bool isEnough(qint64 bytes)
{
    // 1073741823 bytes truncate to 1023 MB and fail; one byte more passes.
    return megabytes(bytes) > REQUIRED_MB - 1;
}

} // namespace FreeSpace
