/*
 * Works out a job's thread count from the hardware and an atomic limit, and lowers the calling
 * thread's priority.
 */
#include "platform/threadcount.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<int> gPartThreadLimit{0};

}  // namespace

int MostPartThreads()
{
    // Asked once and kept; hardware_concurrency() may give 0 when unknown, which counts as 1 here.
    static const int count = [] {
        const unsigned n = std::thread::hardware_concurrency();
        return n < 2 ? 1 : int(std::min(n, 8u));
    }();
    return count;
}

int PartThreadCount()
{
    const int limit = gPartThreadLimit.load();
    return limit >= 1 ? std::min(limit, MostPartThreads()) : MostPartThreads();
}

void SetPartThreadLimit(int limit) { gPartThreadLimit.store(limit); }

bool LowerCallingThreadPriority(int steps)
{
    // A thread's niceness is its own on Linux, named by its thread id.
    const id_t self = id_t(syscall(SYS_gettid));
    // getpriority can rightly return -1, so only errno, cleared first, tells a failure.
    errno = 0;
    const int niceness = getpriority(PRIO_PROCESS, self);
    if (errno != 0)
        return false;
    return setpriority(PRIO_PROCESS, self, std::min(niceness + std::max(steps, 0), 19)) == 0;
}
