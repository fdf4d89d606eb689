/*
 * Forwards the reader's thread limit and parallel loops to CoreThreads; PoolRunner adds no state
 * of its own.
 */
#include "model/readerchunks.h"

#include "model/corethreads.h"

namespace ReaderChunks {

void setMaxThreads(int count)
{
    CoreThreads::setThreadCount(count);
}

int PoolRunner::threadCount() const
{
    return CoreThreads::threadCount();
}

void PoolRunner::forEach(int count, const std::function<void(int)>& body)
{
    CoreThreads::forEach(count, body);
}

} // namespace ReaderChunks
