#pragma once
// The free-space rule of the slice command: a run needs more than 1023 MB free on the disk that
// holds the sliced-models folder. The query itself can be replaced (tests give 100 MB or exactly
// 1024 MB without filling a disk).

#include <QString>

#include <functional>

namespace FreeSpace {

// Bytes available to this user on the disk that holds `folder`.
using Query = std::function<qint64(const QString& folder)>;

constexpr qint64 REQUIRED_MB = 1024;

// Through the installed query; QStorageInfo's bytesAvailable unless a test installed another.
qint64 bytesAvailable(const QString& folder);
// Installs `query`; an empty one restores the system's.
void setQuery(Query query);

qint64 megabytes(qint64 bytes); // integer division by 2^20
bool isEnough(qint64 bytes);    // more than 1023 MB

} // namespace FreeSpace
