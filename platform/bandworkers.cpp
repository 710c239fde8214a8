/*
 * Runs the numbered parts of one job side by side, on kept threads or on threads started for the
 * call. A kept run publishes the function and the count under a mutex, raises the generation and
 * wakes the threads; each takes the part of its own index, while the caller runs part 0 and waits
 * for the pending count to reach 0.
 */
#include "platform/bandworkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::atomic<std::uint64_t> gPartsRunAside{0};

class Workers {
public:
    explicit Workers(int count)
    {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this, i] { Loop(i + 1); });
    }
    ~Workers()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    // False when another run holds the threads.
    bool Run(int count, const std::function<void(int)>& part)
    {
        // Held until the run ends, so no other run can replace part_ and count_ while threads
        // still work from them.
        std::unique_lock<std::mutex> busy(runMutex_, std::try_to_lock);
        if (!busy.owns_lock())
            return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            part_ = &part;
            count_ = count;
            pending_ = count - 1;
            ++generation_;
        }
        wake_.notify_all();
        part(0);
        std::unique_lock<std::mutex> lock(mutex_);
        // part_ points at the caller's function, so Run must not return before the last thread has
        // finished with it.
        done_.wait(lock, [this] { return pending_ == 0; });
        part_ = nullptr;
        return true;
    }

private:
    void Loop(int index)
    {
        unsigned long long seen = 0;
        for (;;) {
            const std::function<void(int)>* part = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // Comparing generations lets a thread that was not yet waiting at the notification
                // still find the new run, and sends a spurious wake back to sleep.
                wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
                if (stopping_)
                    return;
                seen = generation_;
                // With count 3, threads 1 and 2 work and pending_ starts at 2; the others must
                // leave pending_ alone.
                if (index >= count_)
                    continue;
                part = part_;
            }
            gPartsRunAside.fetch_add(1);
            (*part)(index);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                --pending_;
            }
            done_.notify_one();
        }
    }

    std::mutex runMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int)>* part_ = nullptr;
    int count_ = 0;
    int pending_ = 0;
    unsigned long long generation_ = 0;
    bool stopping_ = false;
    // Declared last, so that the mutexes, conditions and counters exist before the constructor
    // starts threads that use them.
    std::vector<std::thread> threads_;
};

}  // namespace

std::uint64_t PartsRunAside() { return gPartsRunAside.load(); }

void RunOnNewThreads(std::size_t count, const std::function<void(std::size_t)>& part)
{
    if (count == 0)
        return;
    std::vector<std::thread> workers;
    std::size_t next = 1;
    try {
        workers.reserve(count - 1);
        for (; next < count; ++next)
            workers.emplace_back([&part, next] {
                gPartsRunAside.fetch_add(1);
                part(next);
            });
    } catch (...) {
        // Fewer threads than hoped: the parts not started run here.
    }
    part(0);
    // next is the first part without a thread: if starting part 3 of 5 fails, parts 3 and 4 run
    // here.
    for (std::size_t i = next; i < count; ++i)
        part(i);
    for (std::thread& worker : workers)
        worker.join();
}

void RunParts(int count, const std::function<void(int)>& part)
{
    if (count <= 0)
        return;
    if (count > 1 && count <= PartThreadCount()) {
        static Workers workers(MostPartThreads() - 1);
        if (workers.Run(count, part))
            return;
    }
    for (int i = 0; i < count; ++i)
        part(i);
}
