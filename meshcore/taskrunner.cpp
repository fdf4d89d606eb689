#include "meshcore/taskrunner.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <sched.h>
#include <thread>
#include <vector>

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

int ThreadRunner::threadCount() const
{
    if (m_threads > 0)
        return m_threads;
    // The cores this process may run on (taskset, a container's limit), not all the machine's
    // (QThread::idealThreadCount counts those): no more threads than can run at once.
    cpu_set_t cpus;
    const int allowed = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    m_threads =
        std::max(1, allowed > 0 ? allowed : static_cast<int>(std::thread::hardware_concurrency()));
    return m_threads;
}

void ThreadRunner::forEach(int count, const std::function<void(int)>& body)
{
    const int helpers = std::min(count, threadCount()) - 1;
    if (helpers <= 0) {
        for (int k = 0; k < count; ++k)
            body(k);
        return;
    }
    std::atomic<int> next{0};
    const auto work = [&next, count, &body] {
        for (int k = next.fetch_add(1); k < count; k = next.fetch_add(1))
            body(k);
    };
    std::vector<std::thread> threads;
    try {
        threads.reserve(static_cast<size_t>(helpers));
        for (int h = 0; h < helpers; ++h)
            threads.emplace_back(work);
    } catch (const std::exception&) {
        // No thread (or no memory for one) to be had, as under an address-space limit: the
        // threads already started and this one share the tasks; the results are the same.
    }
    work();
    for (std::thread& t : threads)
        t.join();
}

int chunkCount(int count, const TaskRunner& runner)
{
    if (count < kSequentialBelow)
        return 1;
    return static_cast<int>(
        std::min<std::int64_t>(std::max(1, runner.threadCount()),
                               (std::int64_t(count) + kChunkFacets - 1) / kChunkFacets));
}

} // namespace MeshCore
