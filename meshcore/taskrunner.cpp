#include "meshcore/taskrunner.h"

#include <algorithm>

namespace MeshCore {

namespace {
constexpr int kChunkFacets = 8192;
constexpr int kSequentialBelow = 20000;
} // namespace

void SerialRunner::forEach(int count, const std::function<void(int)>& body)
{
    for (int k = 0; k < count; ++k)
        body(k);
}

int chunkCount(int count, const TaskRunner& runner)
{
    if (count < kSequentialBelow)
        return 1;
    // The division rounds up, in 64 bits so the sum cannot overflow: 20000 facets give 28191 /
    // 8192 = 3 chunks, or 2 on a two-thread runner.
    return static_cast<int>(
        std::min<std::int64_t>(std::max(1, runner.threadCount()),
                               (std::int64_t(count) + kChunkFacets - 1) / kChunkFacets));
}

} // namespace MeshCore
