#include "model/readerchunks.h"

#include <algorithm>

namespace ReaderChunks {

namespace {
constexpr int kChunkFacets = 8192;
constexpr int kSequentialBelow = 20000;
} // namespace

void setMaxThreads(int count)
{
    CoreThreads::setThreadCount(count);
}

int chunkCount(int count)
{
    if (count < kSequentialBelow)
        return 1;
    return static_cast<int>(std::min<qint64>(CoreThreads::threadCount(),
                                             (qint64(count) + kChunkFacets - 1) / kChunkFacets));
}

} // namespace ReaderChunks
