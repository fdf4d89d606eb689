#pragma once
// The reader's own worker threads and the split of a model's facets into contiguous chunks, one
// thread per chunk. Large models are read and centred this way; the results are the same bit for
// bit whatever the number of threads.

#include <QtGlobal>

#include <functional>

// Started on first use and kept, since starting threads for each model would cost more than the
// work for mid-sized models. A job is a number of chunks that the workers and the calling thread
// claim one by one; the caller runs every chunk no worker has claimed, so a job finishes even
// when no worker could be started or all are busy with another reader's job. The pool is never
// deleted: its idle workers end with the program.
class WorkerPool
{
public:
    static WorkerPool& instance();

    // Calls body(k) for k in [0, chunks) on several threads; returns when all calls are done.
    void run(int chunks, const std::function<void(int)>& body);

private:
    struct Job;
    class State;
    WorkerPool();
    State* m_state; // never deleted, like the pool
};

namespace ReaderChunks {

// Most threads a reader made after the call may use; 0 is one per core, 1 keeps all work on the
// calling thread (STLReader::setMaxThreads).
void setMaxThreads(int count);

// Number of chunks (and threads) for `count` facets: 1 below 20000 facets (starting threads
// costs more than it saves there), otherwise one per 8192 facets, at most one per core (or the
// limit of setMaxThreads).
int chunkCount(int count);

// First facet index of chunk k of `chunks` over `count` facets.
inline int chunkBegin(int count, int chunks, int k)
{
    return static_cast<int>(qint64(count) * k / chunks);
}

// Runs work(k, begin, end) for each chunk k of `chunks` contiguous ranges of [0, count), on the
// worker threads and the calling thread. Returns when all are done. No chunk waits for another.
template <typename Work> void forEachChunk(int count, int chunks, const Work& work)
{
    if (chunks <= 1) {
        work(0, 0, count);
        return;
    }
    WorkerPool::instance().run(chunks, [&](int k) {
        work(k, chunkBegin(count, chunks, k), chunkBegin(count, chunks, k + 1));
    });
}

} // namespace ReaderChunks
