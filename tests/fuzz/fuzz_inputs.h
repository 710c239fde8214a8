#pragma once
// The drivers' starting inputs: with KUVO_FUZZ_WRITE_INPUTS naming a folder, a
// driver writes its starting inputs there (from the samples folder, KUVO_SAMPLES_DIR or
// ../shared/samples) and ends the process.

#include <cstdlib>

template <typename Write>
void WriteStartingInputsWhenAsked(Write write)
{
    const char* folder = std::getenv("KUVO_FUZZ_WRITE_INPUTS");
    if (!folder)
        return;
    const char* samples = std::getenv("KUVO_SAMPLES_DIR");
    write(folder, samples ? samples : "../shared/samples");
    std::_Exit(0);  // the starting inputs are on disk; skip the teardown of Qt at exit
}
