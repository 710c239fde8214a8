#pragma once
// While a guard stands, the C library's heaps grow in large steps. The heap
// a thread other than the first allocates from otherwise grows a few pages
// at a time, each step a change of the process's memory map that stalls the
// page faults of every other thread. A big drawing read on
// several threads takes thousands of such steps, and the GUI thread,
// building its windows meanwhile, waits on them. Once the last guard goes,
// the heaps grow, and give memory back, as usual again.

class LargeHeapSteps {
public:
    LargeHeapSteps();
    ~LargeHeapSteps();
    LargeHeapSteps(const LargeHeapSteps&) = delete;
    LargeHeapSteps& operator=(const LargeHeapSteps&) = delete;
};
