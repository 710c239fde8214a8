#pragma once
// TAddressTable: whether a figure is one of a list named, asked of every
// child of a long list in one pass (the children edited by a transform of
// a large selection, the figures a snapshot shares).

#include "figures/zukei.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The addresses of the figures named, in one flat table (open addressing,
// at most half full), so that the pass over a long list of children asks
// each at about one look: a selection of many thousands is named at once.
// A bit map of about sixteen bits a figure, small enough to stay in the
// near caches, turns away most children not named before the table (far
// larger) is looked at.
class TAddressTable {
public:
    explicit TAddressTable(const TList& figures)
    {
        while ((std::size_t(1) << bits_) < 2 * figures.size())
            ++bits_;
        slots_.assign(std::size_t(1) << bits_, nullptr);
        filter_.assign((std::size_t(1) << (bits_ + kFilterBits)) / 64, 0);
        for (std::size_t n = 0; n < figures.size(); ++n) {
            if (n + kAhead < figures.size())
                Prefetch(figures[n + kAhead]);
            const TZukei* f = figures[n];
            if (f != nullptr)
                for (std::size_t i = Slot(f);; i = (i + 1) & Mask()) {
                    if (slots_[i] == f)
                        break;
                    if (slots_[i] == nullptr) {
                        slots_[i] = f;
                        ++count_;
                        const std::size_t bit = FilterBit(f);
                        filter_[bit >> 6] |= std::uint64_t(1) << (bit & 63);
                        break;
                    }
                }
        }
    }

    // Asks for the places f is looked for at to be fetched: the table is
    // far larger than the near caches, and its places are at random.
    void Prefetch(const TZukei* f) const
    {
        __builtin_prefetch(&slots_[Slot(f)]);
        __builtin_prefetch(&filter_[FilterBit(f) >> 6]);
    }

    bool Holds(const TZukei* f) const
    {
        const std::size_t bit = FilterBit(f);
        if ((filter_[bit >> 6] >> (bit & 63) & 1) == 0)
            return false;
        for (std::size_t i = Slot(f);; i = (i + 1) & Mask()) {
            if (slots_[i] == f)
                return f != nullptr;
            if (slots_[i] == nullptr)
                return false;
        }
    }

    // How many different figures were named.
    std::size_t Count() const { return count_; }

    // How many figures ahead of the one looked for Prefetch is asked.
    static constexpr std::size_t kAhead = 8;

private:
    static constexpr unsigned kFilterBits = 3;
    std::size_t Mask() const { return (std::size_t(1) << bits_) - 1; }
    std::size_t Slot(const TZukei* f) const
    {
        return std::size_t((std::uint64_t(std::uintptr_t(f)) * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    }
    // By a hash of its own, so that the bit map and the table do not fail
    // alike.
    std::size_t FilterBit(const TZukei* f) const
    {
        return std::size_t((std::uint64_t(std::uintptr_t(f)) * 0xC2B2AE3D27D4EB4Full) >> (64 - bits_ - kFilterBits));
    }

    unsigned bits_ = 4;
    std::size_t count_ = 0;
    std::vector<const TZukei*> slots_;
    std::vector<std::uint64_t> filter_;
};
