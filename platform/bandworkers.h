#pragma once
// A few threads kept for the life of the program that run the parts of one
// piece of work side by side. They are kept rather than started for every
// piece, so that what a thread keeps for itself (the glyph images of its
// texts, for one) stays from one piece of work to the next.

#include "platform/threadcount.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// Runs part(0) .. part(count - 1), part 0 on the calling thread and the
// others on the kept threads, and returns when all have ended. Only one
// RunParts at a time runs on the kept threads; a call made while another
// runs (or with count above PartThreadCount()) runs its parts one after
// another on the calling thread. part must not throw.
void RunParts(int count, const std::function<void(int)>& part);

// Runs part(0) .. part(count - 1) on threads started for the call, part 0
// on the calling thread, and returns when all have ended; the parts no
// thread could be started for run on the calling thread. For work that may
// run beside a RunParts (reading a file while a drawing draws).
void RunOnNewThreads(std::size_t count, const std::function<void(std::size_t)>& part);

// How many parts RunParts and RunOnNewThreads have run on a thread other
// than the calling one since the program started: a test reads it before
// and after a piece of work to see whether the work stayed on one thread.
std::uint64_t PartsRunAside();
