#include "model/workerpool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int kChunkFacets = 8192;
constexpr int kSequentialBelow = 20000;

std::atomic<int> g_maxThreads{0}; // 0: one per core

} // namespace

struct WorkerPool::Job
{
    const std::function<void(int)>* body;
    int chunks;
    int next = 0;     // first chunk nobody has claimed
    int finished = 0; // chunks done
};

class WorkerPool::State
{
public:
    // Claims the next chunk of job and runs it without the lock. The job stays alive until its
    // last chunk is counted as finished, which happens under the lock.
    void runOne(std::unique_lock<std::mutex>& lock, Job& job)
    {
        const int k = job.next++;
        if (job.next == job.chunks)
            m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), &job));
        lock.unlock();
        (*job.body)(k);
        lock.lock();
        if (++job.finished == job.chunks)
            m_done.notify_all();
    }

    void work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_jobs.empty(); });
            runOne(lock, *m_jobs.front());
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake; // a job was queued
    std::condition_variable m_done; // a job's last chunk finished
    std::vector<Job*> m_jobs;       // jobs with unclaimed chunks, oldest first
};

WorkerPool& WorkerPool::instance()
{
    static WorkerPool* pool = new WorkerPool;
    return *pool;
}

WorkerPool::WorkerPool() : m_state(new State)
{
    const int workers = static_cast<int>(std::thread::hardware_concurrency()) - 1;
    for (int i = 0; i < workers; ++i) {
        try {
            std::thread([state = m_state] { state->work(); }).detach();
        } catch (const std::system_error&) {
            break; // fewer workers: the callers do the rest
        }
    }
}

void WorkerPool::run(int chunks, const std::function<void(int)>& body)
{
    Job job{&body, chunks};
    std::unique_lock<std::mutex> lock(m_state->m_mutex);
    m_state->m_jobs.push_back(&job);
    m_state->m_wake.notify_all();
    while (job.next < job.chunks)
        m_state->runOne(lock, job);
    m_state->m_done.wait(lock, [&job] { return job.finished == job.chunks; });
}

namespace ReaderChunks {

void setMaxThreads(int count)
{
    g_maxThreads.store(std::max(0, count), std::memory_order_relaxed);
}

int chunkCount(int count)
{
    if (count < kSequentialBelow)
        return 1;
    int threads = g_maxThreads.load(std::memory_order_relaxed);
    if (threads <= 0)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<int>(
        std::min<qint64>(threads, (qint64(count) + kChunkFacets - 1) / kChunkFacets));
}

} // namespace ReaderChunks
