#pragma once
// The split of a model's facets into contiguous chunks, one task per chunk on the engine's
// thread pool (CoreThreads). Large models are read and centred this way; the results are the
// same bit for bit whatever the number of threads.

#include "model/corethreads.h"

#include <QtGlobal>

namespace ReaderChunks {

// Most threads a reader made after the call may use; 0 is one per core, 1 keeps all work on the
// calling thread (STLReader::setMaxThreads). The limit of the engine's one pool, so it holds
// for the slicer too.
void setMaxThreads(int count);

// Number of chunks for `count` facets: 1 below 20000 facets (handing work to other threads costs
// more than it saves there), otherwise one per 8192 facets, at most one per pool thread.
int chunkCount(int count);

// First facet index of chunk k of `chunks` over `count` facets.
inline int chunkBegin(int count, int chunks, int k)
{
    return static_cast<int>(qint64(count) * k / chunks);
}

// Runs work(k, begin, end) for each chunk k of `chunks` contiguous ranges of [0, count), on the
// pool's threads and the calling thread. Returns when all are done. No chunk waits for another.
template <typename Work> void forEachChunk(int count, int chunks, const Work& work)
{
    if (chunks <= 1) {
        work(0, 0, count);
        return;
    }
    CoreThreads::forEach(chunks, [&](int k) {
        work(k, chunkBegin(count, chunks, k), chunkBegin(count, chunks, k + 1));
    });
}

} // namespace ReaderChunks
