#include "skin/SkinWorkPool.h"

#include "skin/SkinPackageCache.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    std::atomic<int> jobsPosted { 0 };
    std::atomic<bool> stopping { false };

    int poolSize() noexcept
    {
        return juce::jlimit (1, SkinWorkPool::maxThreads, juce::SystemStats::getNumCpus());
    }

    class Pool;
    Pool* poolInstance = nullptr;

    std::mutex& poolMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    /** The threads themselves. Deleted with the toolkit's shutdown, before the package cache (made
        first for that reason, see SkinWorkPool::post), so the threads have ended, and what a
        running job holds has gone, before the cache and the fonts' library do. */
    class Pool : public juce::DeletedAtShutdown
    {
    public:
        ~Pool() override
        {
            {
                const std::lock_guard<std::mutex> lock (poolMutex());
                if (poolInstance == this)
                    poolInstance = nullptr;
                // From here a job that asks for helpers gets none (it does the work itself).
                stopping.store (true);
            }

            std::deque<std::function<void()>> dropped;
            {
                const std::lock_guard<std::mutex> lock (mutex);
                dropped.swap (queue);
                closing = true;
            }
            wake.notify_all();

            for (auto& thread : threads)
                thread.join();

            dropped.clear(); // what the unrun jobs hold goes here, outside the lock
            stopping.store (false);
        }

        void post (std::function<void()> job)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                queue.push_back (std::move (job));

                // A thread more only when the waiting ones are fewer than the jobs waiting: a
                // process that runs one job at a time keeps one thread.
                if ((int) queue.size() > idleThreads && (int) threads.size() < poolSize())
                    threads.emplace_back ([this] { work(); });
            }
            wake.notify_one();
        }

        bool isIdle()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return queue.empty() && running == 0;
        }

    private:
        void work()
        {
            juce::Thread::setCurrentThreadName ("SkinWork");
            std::unique_lock<std::mutex> lock (mutex);

            for (;;)
            {
                ++idleThreads;
                wake.wait (lock, [this] { return closing || ! queue.empty(); });
                --idleThreads;

                if (closing)
                    return;

                auto job = std::move (queue.front());
                queue.pop_front();
                ++running;
                lock.unlock();
                job();
                job = nullptr; // what it held goes before the pool counts it done
                lock.lock();
                --running;
            }
        }

        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> queue;
        std::vector<std::thread> threads;
        int idleThreads = 0, running = 0;
        bool closing = false;
    };
}

void SkinWorkPool::post (std::function<void()> job)
{
    ++jobsPosted;
    const std::lock_guard<std::mutex> lock (poolMutex());

    if (stopping.load())
        return; // the job goes unrun, as the ones still queued at shutdown do

    if (poolInstance == nullptr)
    {
        // The toolkit deletes what is deleted at shutdown in the reverse order of making: the cache
        // made before the pool outlives the threads that use it.
        SkinPackageCache::createInstance();
        poolInstance = new Pool();
    }

    poolInstance->post (std::move (job));
}

bool SkinWorkPool::isStopping() noexcept
{
    return stopping.load();
}

int SkinWorkPool::getNumThreads() noexcept
{
    return poolSize();
}

bool SkinWorkPool::isIdle()
{
    const std::lock_guard<std::mutex> lock (poolMutex());
    return poolInstance == nullptr || poolInstance->isIdle();
}

int SkinWorkPool::getNumJobsPosted() noexcept
{
    return jobsPosted.load();
}
