#pragma once
// TFigureSet: figures by address, for asking "is it listed?" in constant
// time. One flat table, open addressing with linear probing, kept at most
// half full: the edit commands build one of a whole selection (a million
// figures for a cut of the whole drawing) and ask it for every child of
// the tree, and a node-based set paid an allocation per entry and a cache
// miss per look-up. The figures themselves are never read.
//
// The null pointer marks a free slot, so it is never held: inserting it
// does nothing and it is never found.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <vector>

class TZukei;

class TFigureSet {
public:
    TFigureSet() = default;
    TFigureSet(std::initializer_list<const TZukei*> figures) : TFigureSet(figures.begin(), figures.end()) {}
    template <class It>
    TFigureSet(It first, It last)
    {
        if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                        typename std::iterator_traits<It>::iterator_category>)
            reserve(std::size_t(std::distance(first, last)));
        for (; first != last; ++first)
            insert(*first);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t count(const TZukei* f) const { return f != nullptr && !slots_.empty() && slots_[Find(f)] == f; }
    bool contains(const TZukei* f) const { return count(f) != 0; }

    // Room for n figures without growing.
    void reserve(std::size_t n)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * n)
            capacity *= 2;
        if (capacity > slots_.size())
            Rehash(capacity);
    }
    // True when f was not held before.
    bool insert(const TZukei* f)
    {
        if (f == nullptr)
            return false;
        if (2 * (size_ + 1) > slots_.size())
            Rehash(slots_.empty() ? 16 : 2 * slots_.size());
        const std::size_t at = Find(f);
        if (slots_[at] == f)
            return false;
        slots_[at] = f;
        ++size_;
        return true;
    }
    // The number of figures taken out: 0 or 1. The entries after f in its
    // probe run move back, so that no look-up ever needs a tombstone.
    std::size_t erase(const TZukei* f)
    {
        if (!contains(f))
            return 0;
        std::size_t hole = Find(f);
        slots_[hole] = nullptr;
        --size_;
        for (std::size_t at = Next(hole); slots_[at] != nullptr; at = Next(at)) {
            // An entry stays when its home lies cyclically in (hole, at].
            const std::size_t home = Home(slots_[at]);
            const bool stays = hole < at ? (hole < home && home <= at) : (hole < home || home <= at);
            if (!stays) {
                slots_[hole] = slots_[at];
                slots_[at] = nullptr;
                hole = at;
            }
        }
        return 1;
    }
    void clear()
    {
        slots_.clear();
        size_ = 0;
    }

    // The figures held, in no particular order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = const TZukei*;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;
        const_iterator() = default;
        reference operator*() const { return *at_; }
        const_iterator& operator++()
        {
            ++at_;
            Skip();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        friend class TFigureSet;
        const_iterator(const TZukei* const* at, const TZukei* const* end) : at_(at), end_(end) { Skip(); }
        void Skip()
        {
            while (at_ != end_ && *at_ == nullptr)
                ++at_;
        }
        const TZukei* const* at_ = nullptr;
        const TZukei* const* end_ = nullptr;
    };
    const_iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
    const_iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

    bool operator==(const TFigureSet& other) const
    {
        if (size_ != other.size_)
            return false;
        for (const TZukei* f : *this)
            if (!other.contains(f))
                return false;
        return true;
    }

private:
    std::size_t Mask() const { return slots_.size() - 1; }
    std::size_t Next(std::size_t at) const { return (at + 1) & Mask(); }
    // The address's high bits after a multiplication by the golden ratio:
    // figures lie at steady strides in memory, which the low bits of the
    // address alone would crowd into few slots.
    std::size_t Home(const TZukei* f) const
    {
        return std::size_t((std::uintptr_t(f) * 0x9E3779B97F4A7C15ull) >> shift_) & Mask();
    }
    // f's slot, or the free slot where it would go (slots_ not empty).
    std::size_t Find(const TZukei* f) const
    {
        std::size_t at = Home(f);
        while (slots_[at] != nullptr && slots_[at] != f)
            at = Next(at);
        return at;
    }
    void Rehash(std::size_t capacity)
    {
        std::vector<const TZukei*> old(capacity, nullptr);
        old.swap(slots_);
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c /= 2)
            --shift_;
        for (const TZukei* f : old)
            if (f != nullptr)
                slots_[Find(f)] = f;
    }

    std::vector<const TZukei*> slots_;  // a power of two in size, or empty
    std::size_t size_ = 0;
    int shift_ = 64;
};
