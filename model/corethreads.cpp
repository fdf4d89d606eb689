#include "model/corethreads.h"

#include "meshcore/cpucount.h"

#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <memory>

namespace CoreThreads {

namespace {

std::atomic<int> g_requested{0}; // 0: one per core

// The CPUs this process may use (affinity mask, cgroup quota), counted once.
int machineThreads()
{
    static const int usable = MeshCore::usableCpuCount();
    return usable;
}

// One forEach call. Helpers hold it by shared pointer: a helper that starts after the caller has
// returned finds nothing left to claim and only drops its reference.
struct Job
{
    const std::function<void(int)>* body = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    QMutex lock;
    QWaitCondition allDone;
    int finished = 0; // under lock

    void work()
    {
        int done = 0;
        for (int k = next.fetch_add(1); k < count; k = next.fetch_add(1)) {
            (*body)(k);
            ++done;
        }
        if (done == 0)
            return;
        QMutexLocker locker(&lock);
        finished += done;
        if (finished == count)
            allDone.wakeAll();
    }
};

} // namespace

QThreadPool& pool()
{
    static QThreadPool* threads = [] {
        auto* p = new QThreadPool; // never deleted: idle threads end with the program
        p->setMaxThreadCount(threadCount());
        // Qt's own pool (QtConcurrent, QThreadPool::globalInstance users) counts every CPU of
        // the machine: it follows the same figure.
        QThreadPool::globalInstance()->setMaxThreadCount(threadCount());
        return p;
    }();
    return *threads;
}

void setThreadCount(int count)
{
    g_requested.store(std::max(0, count), std::memory_order_relaxed);
    pool().setMaxThreadCount(threadCount());
    QThreadPool::globalInstance()->setMaxThreadCount(threadCount());
}

int threadCount()
{
    const int requested = g_requested.load(std::memory_order_relaxed);
    return requested > 0 ? requested : machineThreads();
}

void forEach(int count, const std::function<void(int)>& body)
{
    if (count <= 0)
        return;
    const int helpers = std::min(count, threadCount()) - 1;
    if (helpers <= 0) {
        for (int k = 0; k < count; ++k)
            body(k);
        return;
    }
    auto job = std::make_shared<Job>();
    job->body = &body;
    job->count = count;
    for (int h = 0; h < helpers; ++h)
        pool().start([job] { job->work(); });
    job->work();
    QMutexLocker locker(&job->lock);
    while (job->finished < count)
        job->allDone.wait(&job->lock);
}

} // namespace CoreThreads
