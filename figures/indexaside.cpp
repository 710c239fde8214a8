/*
 * Runs a container's index build on a worker and publishes it in two steps under one mutex: read_
 * once the figures are no longer looked at, done_ once the index, or null, is stored. Waiters on
 * changed_ are woken after each step. Where no thread starts, the same Build runs inside the
 * constructor, so both flags are already set when it returns.
 */
#include "figures/indexaside.h"

#include "platform/threadcount.h"

#include <new>
#include <system_error>

TIndexAside::TIndexAside(const TList& children, const TGroup* blockDefs)
{
    try {
        thread_ = std::thread([this, &children, blockDefs] { Build(children, blockDefs); });
    } catch (const std::system_error&) {
        Build(children, blockDefs);
    }
}

TIndexAside::~TIndexAside()
{
    if (thread_.joinable())
        thread_.join();
}

void TIndexAside::Build(const TList& children, const TGroup* blockDefs)
{
    std::unique_ptr<TFigureIndex> index;
    try {
        TFigureIndex::Reading read = TFigureIndex::ReadChildren(children, blockDefs);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            read_ = true;
        }
        changed_.notify_all();
        // The filing runs beside the interface: it gives way where both
        // want a processor.
        LowerCallingThreadPriority(4);
        index = read.File();
    } catch (const std::bad_alloc&) {
        index.reset();
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Set again because a bad_alloc during the reading skips the first set, and WaitRead would
        // then never return.
        read_ = true;
        done_ = true;
        index_ = std::move(index);
    }
    changed_.notify_all();
}

void TIndexAside::WaitRead()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return read_; });
}

bool TIndexAside::Done() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

std::unique_ptr<TFigureIndex> TIndexAside::Take()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
    return std::move(index_);
}
