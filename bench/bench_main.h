#pragma once
// Every benchmark process stands for the program: it applies the program's
// memory policy first thing, as the program's main does, and its measures
// start once the policy's writing aside is done (a benchmark without its
// own main ends with KUVO_BENCHMARK_MAIN()). bench/CMakeLists.txt refuses a
// benchmark whose process would not.

#include "platform/memorypolicy.h"

#include <benchmark/benchmark.h>

inline void StartAsTheProgram()
{
    ApplyMemoryPolicy(ProgramMemoryPolicy());
    WaitForMemoryPolicy();
}

// The main of a benchmark that registers its cases at run time (their
// sizes or names computed): registerAll runs after the process has started
// as the program does and before the cases run.
inline int RunRegisteredBenchmarks(int argc, char** argv, void (*registerAll)())
{
    StartAsTheProgram();
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#define KUVO_BENCHMARK_MAIN()                                                                                          \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        StartAsTheProgram();                                                                                           \
        benchmark::Initialize(&argc, argv);                                                                            \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                                        \
            return 1;                                                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
