#pragma once
// The reader's parallel work on the engine's thread pool (CoreThreads): the task runner the
// STL reader hands to the reading core (meshcore/taskrunner.h), and the pool's thread limit.

#include "meshcore/taskrunner.h"

namespace ReaderChunks {

// Most threads a reader made after the call may use; 0 is one per core, 1 keeps all work on the
// calling thread (STLReader::setMaxThreads). The limit of the engine's one pool, so it holds
// for the slicer too.
void setMaxThreads(int count);

// The task runner on the engine's pool, with its thread count.
class PoolRunner : public MeshCore::TaskRunner
{
public:
    int threadCount() const override;
    void forEach(int count, const std::function<void(int)>& body) override;
};

} // namespace ReaderChunks
