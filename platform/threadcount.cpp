#include "platform/threadcount.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

std::atomic<int> gPartThreadLimit{0};

}  // namespace

int MostPartThreads()
{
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
