#pragma once
// The drivers' starting inputs: with KUVO_FUZZ_WRITE_INPUTS naming a folder, a
// driver writes its starting inputs there (from the samples folder, KUVO_SAMPLES_DIR or
// ../shared/samples) and ends the process.

#include "figures/block.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/sen.h"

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

// Definitions that nest, appended to the library: each of the eight a line
// and, in a group, two inserts of the next (turned, scaled, one mirrored);
// the last inserts itself and the first. Its first definition's number.
inline int AppendNestedDefinitions(TGReference& library)
{
    const int first = library.GetCount();
    constexpr int kLevels = 8;
    for (int i = 0; i < kLevels; ++i) {
        auto* definition = new TGroup();
        definition->SetNo(first + i);
        definition->AddChild(new TSen(0, 0, 10, 1));
        auto* group = new TGroup();
        const int next = i + 1 < kLevels ? first + i + 1 : first + i;
        for (int k = 0; k < 2; ++k) {
            auto* insert = new TBlock();
            insert->SetBlockNo(k == 1 && i + 1 == kLevels ? first : next);
            insert->SetDx(1 + k);
            insert->SetDy(0.5);
            insert->SetScaleX(k == 0 ? 0.9 : -1.1);
            insert->SetAngle(0.3 * k);
            group->AddChild(insert);
        }
        definition->AddChild(group);
        library.AddChild(definition);
    }
    return first;
}
