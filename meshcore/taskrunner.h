#pragma once
// The seam through which the readers hand out parallel work: a task runner calls a body once
// for each of a number of tasks, on threads of its own and the calling thread. The engine passes
// one on its thread pool (model/readerchunks.h). The readers split a model's facets into the
// same contiguous chunks whatever the runner and join the chunks' results in file order, so every
// figure is the same bit for bit on any runner and any number of threads.

#include <cstdint>
#include <functional>

namespace MeshCore {

class TaskRunner
{
public:
    virtual ~TaskRunner() = default;
    // Most threads the runner may use, ≥ 1 (1: everything on the calling thread).
    virtual int threadCount() const = 0;
    // Calls body(k) for each k in [0, count), each once; returns when every call is done. No call
    // may wait for another.
    virtual void forEach(int count, const std::function<void(int)>& body) = 0;
};

// Runs everything on the calling thread.
class SerialRunner : public TaskRunner
{
public:
    int threadCount() const override { return 1; }
    void forEach(int count, const std::function<void(int)>& body) override;
};

// Number of chunks for `count` facets on the runner: 1 below 20000 facets (handing work to other
// threads costs more than it saves there; the runner is not asked), otherwise one per 8192
// facets, at most one per thread.
int chunkCount(int count, const TaskRunner& runner);

// First facet index of chunk k of `chunks` over `count` facets.
inline int chunkBegin(int count, int chunks, int k)
{
    return static_cast<int>(std::int64_t(count) * k / chunks);
}

// Runs work(k, begin, end) for each chunk k of `chunks` contiguous ranges of [0, count) through
// the runner. Returns when all are done. No chunk waits for another.
template <typename Work>
void forEachChunk(TaskRunner& runner, int count, int chunks, const Work& work)
{
    if (chunks <= 1) {
        work(0, 0, count);
        return;
    }
    runner.forEach(chunks, [&](int k) {
        work(k, chunkBegin(count, chunks, k), chunkBegin(count, chunks, k + 1));
    });
}

} // namespace MeshCore
