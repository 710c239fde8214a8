#pragma once
// TIndexAside: a container's index (figures/figureindex.h) built on a
// thread of its own, so that a large layer's index costs the interface no
// wait. The build reads the children first and then files what it read;
// only the reading looks at the figures. Whoever starts it keeps the
// figures and the list as they are until WaitRead returns (the page's
// drawing does, which only reads them while it draws); from then on the
// figures may change, and the container hands every change it hears of
// to the finished index (it takes the index first, waiting for it when it
// is not done yet), exactly as it would to an index built on the spot.

#include "figures/figureindex.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class TIndexAside {
public:
    // Starts reading children (and the library the inserts are placed
    // from) on a thread of its own; where no thread can be had, builds the
    // index here and now.
    TIndexAside(const TList& children, const TGroup* blockDefs);
    // Waits for the thread.
    ~TIndexAside();
    TIndexAside(const TIndexAside&) = delete;
    TIndexAside& operator=(const TIndexAside&) = delete;

    // Returns once no figure is read any more.
    void WaitRead();
    // Whether the index is there to take without waiting.
    bool Done() const;
    // Waits for the index and takes it: null when the build ran out of
    // memory (the container then builds one as it would without).
    std::unique_ptr<TFigureIndex> Take();

private:
    void Build(const TList& children, const TGroup* blockDefs);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool read_ = false;
    bool done_ = false;
    std::unique_ptr<TFigureIndex> index_;
    std::thread thread_;
};
