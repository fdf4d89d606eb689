#include "printer/printtimings.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex& timingsLock()
{
    static QMutex lock;
    return lock;
}

PrintTimings& timings()
{
    static PrintTimings value;
    return value;
}
} // namespace

PrintTimings PrintTimings::current()
{
    QMutexLocker lock(&timingsLock());
    return timings();
}

void PrintTimings::setCurrent(const PrintTimings& value)
{
    QMutexLocker lock(&timingsLock());
    timings() = value;
}
