#pragma once
// The drivers' seed writing: with KUVO_FUZZ_WRITE_SEEDS naming a folder, a
// driver writes its seeds there (from the samples folder, KUVO_SAMPLES_DIR or
// ../shared/samples) and ends the process.

#include <cstdlib>

template <typename Write>
void WriteSeedsWhenAsked(Write write)
{
    const char* folder = std::getenv("KUVO_FUZZ_WRITE_SEEDS");
    if (!folder)
        return;
    const char* samples = std::getenv("KUVO_SAMPLES_DIR");
    write(folder, samples ? samples : "../shared/samples");
    std::_Exit(0);  // the seeds are on disk; skip the teardown of Qt at exit
}
