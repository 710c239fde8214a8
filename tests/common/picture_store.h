#pragma once
// The plain road beside the picture store's shared bytes: a copy of a store
// that shares nothing with it.

#include "render/mixstream.h"

#include <memory>

namespace kuvo_test {

// Every field copied, the bytes in one block of the copy's own, as a file
// read gives them.
inline std::unique_ptr<TMixStream> DeepCopy(const TMixStream& store)
{
    auto copy = std::make_unique<TMixStream>();
    copy->Entries = store.Entries;
    copy->SetBlob(store.JoinedBlob());
    copy->Signature = store.Signature;
    copy->Version = store.Version;
    copy->SubVersion = store.SubVersion;
    copy->DeclaredCount = store.DeclaredCount;
    return copy;
}

}  // namespace kuvo_test
