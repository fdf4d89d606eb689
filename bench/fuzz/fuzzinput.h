#pragma once
// Shared by the fuzz targets: each input is written to a file of a private folder (in memory,
// /dev/shm, when there is one), because the readers under test take a path.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace FuzzInput {

// The private folder of this process, made on first use; removed by nobody (it is small and
// the next run reuses nothing of it).
inline QString folder()
{
    static const QString dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        const QString d = base + QStringLiteral("/strativa-fuzz-%1").arg(::getpid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

// Writes the bytes to folder()/name and returns the path.
inline QString write(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = folder() + QLatin1Char('/') + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

} // namespace FuzzInput
