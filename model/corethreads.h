#pragma once
// The one pool of worker threads of the engine, shared by the STL reader (chunks of a large
// model) and the slicer (layers). Its size follows the CPUs the process may use (its affinity
// mask and cgroup quota, MeshCore::usableCpuCount) unless the program sets it; 1 keeps all work
// on the calling thread. Qt's global pool is given the same count.

#include <functional>

class QThreadPool;

namespace CoreThreads {

// The pool itself, sized threadCount(). Lives until the program ends.
QThreadPool& pool();

// Threads the reader and the slicer use at most from now on: 0 (the default) is one per usable
// CPU, 1 runs everything on the calling thread. Call it between runs, not during one.
void setThreadCount(int count);
int threadCount(); // the count in effect, ≥ 1

// Calls body(k) for k in [0, count) on the pool's threads and the calling thread, each k once;
// returns when every call is done. The caller takes part, so the work finishes even when every
// pool thread is busy. No call may wait for another.
void forEach(int count, const std::function<void(int)>& body);

} // namespace CoreThreads
