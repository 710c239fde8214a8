// The runs a layer's list shares with its copies for undo snapshots
// (figures/sharedruns.h): taken, settled, kept in step with the list and
// let go.
#include "figures/group.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

// The live runs, kept under the sharing audit only: which figures a shared
// run holds is asked by the audit, from a set built again after the runs
// changed.
struct TRunRegistry {
    std::unordered_set<const TSharedRun*> runs;
    std::uint64_t generation = 1;
    std::uint64_t builtAt = 0;
    std::unordered_set<const TZukei*> figures;
};

TRunRegistry& Registry()
{
    static TRunRegistry registry;
    return registry;
}

void Registered(const TSharedRun* run)
{
    if (!TFigureSharing::audit)
        return;
    Registry().runs.insert(run);
    ++Registry().generation;
}

void Unregistered(const TSharedRun* run)
{
    TRunRegistry& r = Registry();
    if (r.runs.erase(run) != 0 || TFigureSharing::audit)
        ++r.generation;
}

void HoldersChanged()
{
    ++Registry().generation;
}

TRunSpan* SpanOf(TRunTable* table, const TSharedRun* run)
{
    if (table == nullptr)
        return nullptr;
    for (TRunSpan& span : *table)
        if (span.run == run)
            return &span;
    return nullptr;
}

// The first span that ends after place i.
TRunTable::iterator SpanAfter(TRunTable& table, std::size_t i)
{
    return std::upper_bound(table.begin(), table.end(), i,
                            [](std::size_t at, const TRunSpan& span) { return at < span.End(); });
}

void Fault()
{
    ++TSharedRunSettings::faults;
    ++TFigureSharing::violations;
}

// Whether the span lies within the holder's list.
bool Within(const TGroup& holder, const TRunSpan& span)
{
    return span.End() <= holder.children.size();
}

// Under the audit: the holders of the run (but skipped, whose list may be
// on its way through a change) have it alike, within their lists.
void AuditAlike(const TSharedRun& run, const TGroup* skipped)
{
    if (!TFigureSharing::audit)
        return;
    const TZukei* const* first = nullptr;
    std::size_t count = 0;
    for (const TGroup* holder : run.holders) {
        if (holder == skipped)
            continue;
        const TRunSpan* span = SpanOf(const_cast<TRunTable*>(holder->RunTable()), &run);
        if (span == nullptr || !Within(*holder, *span)) {
            Fault();
            continue;
        }
        const TZukei* const* places = holder->children.data() + span->start;
        if (first == nullptr) {
            first = places;
            count = span->count;
        } else if (count != span->count || std::memcmp(first, places, count * sizeof(TZukei*)) != 0) {
            Fault();
        }
    }
}

}  // namespace

bool TFigureSharing::InSharedRun(const TZukei* figure)
{
    TRunRegistry& r = Registry();
    if (r.runs.empty())
        return false;
    if (r.builtAt != r.generation) {
        r.figures.clear();
        for (const TSharedRun* run : r.runs) {
            if (run->holders.size() < 2)
                continue;
            const TGroup* holder = run->holders.front();
            const TRunSpan* span = SpanOf(const_cast<TRunTable*>(holder->RunTable()), run);
            if (span == nullptr || !Within(*holder, *span))
                continue;
            for (std::size_t p = span->start; p < span->End(); ++p)
                r.figures.insert(holder->children[p]);
        }
        r.builtAt = r.generation;
    }
    return r.figures.count(figure) != 0;
}

bool TGroup::SharedRunAt(std::size_t i) const
{
    if (runs_ == nullptr)
        return false;
    const auto it = SpanAfter(*runs_, i);
    return it != runs_->end() && it->start <= i && it->Shared();
}

std::uint32_t TGroup::SettleRunAt(std::size_t i)
{
    if (runs_ == nullptr)
        return 0;
    const auto it = SpanAfter(*runs_, i);
    if (it == runs_->end() || it->start > i)
        return 0;
    return SettleRun(it->run);
}

void TGroup::SettleRuns()
{
    if (runs_ == nullptr)
        return;
    // From the last: each span goes from the table's end.
    while (!runs_->empty())
        SettleRun(runs_->back().run);
    runs_.reset();
}

std::uint32_t TGroup::SettleRun(TSharedRun* run)
{
    const std::vector<TGroup*> holders = run->holders;
    // The run's one hold on each figure stays with the list settling it
    // (or, were it not a holder, with the first): each other holder takes
    // one of its own, or a copy of a figure held by the most lists.
    TGroup* keeper = std::find(holders.begin(), holders.end(), this) != holders.end() ? this : holders.front();
    AuditAlike(*run, keeper);
    const auto gained = std::uint32_t(holders.size() - 1);
    for (TGroup* holder : holders) {
        TRunSpan* span = SpanOf(holder->runs_.get(), run);
        if (span == nullptr) {
            Fault();
            continue;
        }
        if (holder != keeper) {
            if (!Within(*holder, *span)) {
                Fault();
            } else {
                bool copied = false;
                TZukei** places = holder->children.data();
                for (std::size_t p = span->start; p < span->End(); ++p) {
                    if (p + 16 < span->End())
                        PrefetchHolds(places[p + 16]);
                    // Written only when a copy comes: a list that an index
                    // on its way reads keeps its places untouched.
                    TZukei* held = HeldOrCopied(places[p]);
                    if (held != places[p]) {
                        places[p] = held;
                        copied = true;
                    }
                }
                if (copied)
                    holder->MarkEdited();
            }
        }
        holder->runs_->erase(holder->runs_->begin() + (span - holder->runs_->data()));
    }
    if (holders.size() >= 2)
        HoldersChanged();
    Unregistered(run);
    delete run;
    return gained;
}

void TGroup::LeaveRun(const TRunSpan& span)
{
    TSharedRun* run = span.run;
    AuditAlike(*run, nullptr);
    auto& holders = run->holders;
    holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
    if (!holders.empty()) {
        HoldersChanged();
        return;
    }
    // The last holder: the run's hold on each figure goes with it.
    if (!Within(*this, span)) {
        Fault();
    } else {
        for (std::size_t p = span.start; p < span.End(); ++p) {
            if (p + 16 < span.End())
                PrefetchHolds(children[p + 16]);
            LetGo(children[p]);
        }
    }
    Unregistered(run);
    delete run;
}

void TGroup::LetGoOfChildren()
{
    const auto letGo = [this](std::size_t from, std::size_t to) {
        to = std::min(to, children.size());
        for (std::size_t i = from; i < to; ++i) {
            if (i + 16 < to)
                PrefetchHolds(children[i + 16]);
            LetGo(children[i]);
        }
    };
    std::size_t at = 0;
    if (runs_ != nullptr)
        for (const TRunSpan& span : *runs_) {
            letGo(at, span.start);
            LeaveRun(span);
            at = span.End();
        }
    runs_.reset();
    letGo(at, children.size());
}

void TGroup::HoldInRuns(const TGroup& source)
{
    const std::size_t n = source.children.size();
    const std::size_t length = std::max<std::size_t>(1, TSharedRunSettings::length);
    const std::size_t shortest = std::max<std::size_t>(1, TSharedRunSettings::shortest);
    TRunTable theirs, mine;
    std::vector<TSharedRun*> made;
    std::vector<std::uint32_t> singly;
    auto mineTable = std::make_unique<TRunTable>();
    std::unique_ptr<TRunTable> theirsTable = source.runs_ == nullptr ? std::make_unique<TRunTable>() : nullptr;
    try {
        children = source.children;
        const std::size_t spans = source.runs_ != nullptr ? source.runs_->size() : 0;
        made.reserve(spans + n / length + 2);
        theirs.reserve(spans + n / length + 2);
        mine.reserve(theirs.capacity());
        const auto stretch = [&](std::size_t from, std::size_t to) {
            if (to - from < shortest) {
                for (std::size_t p = from; p < to; ++p)
                    singly.push_back(std::uint32_t(p));
                return;
            }
            for (std::size_t at = from; at < to; at += length) {
                const std::size_t end = std::min(to, at + length);
                made.push_back(new TSharedRun);
                made.back()->holders.reserve(2);
                const TRunSpan span{std::uint32_t(at), std::uint32_t(end - at), made.back()};
                theirs.push_back(span);
                mine.push_back(span);
            }
        };
        std::size_t at = 0;
        if (source.runs_ != nullptr)
            for (const TRunSpan& span : *source.runs_) {
                stretch(at, span.start);
                span.run->holders.reserve(span.run->holders.size() + 1);
                theirs.push_back(span);
                mine.push_back(span);
                at = span.End();
            }
        stretch(at, n);
    } catch (...) {
        for (TSharedRun* run : made)
            delete run;
        children.clear();
        throw;
    }
    // The places between runs, held one by one: a copy a figure held by the
    // most lists needs may fail, and leaves the source as it was.
    std::size_t k = 0;
    try {
        for (; k < singly.size(); ++k)
            children[singly[k]] = HeldOrCopied(children[singly[k]]);
    } catch (...) {
        for (std::size_t j = 0; j < k; ++j)
            LetGo(children[singly[j]]);
        for (TSharedRun* run : made)
            delete run;
        children.clear();
        throw;
    }
    // Nothing fails from here: the runs take their holders.
    TGroup* const from = const_cast<TGroup*>(&source);
    for (TSharedRun* run : made) {
        run->holders.push_back(from);
        run->holders.push_back(this);
        Registered(run);
    }
    if (source.runs_ != nullptr)
        for (const TRunSpan& span : *source.runs_)
            span.run->holders.push_back(this);
    HoldersChanged();
    if (theirsTable != nullptr)
        source.runs_ = std::move(theirsTable);
    source.runs_->swap(theirs);
    mineTable->swap(mine);
    runs_ = std::move(mineTable);
}

void TGroup::HoldChildrenOf(const TGroup& source, TGroup* dropped, bool inRuns)
{
    inRuns = inRuns && source.children.size() >= TSharedRunSettings::minimum;
    if (dropped != nullptr) {
        // The dropped container's index and any index on its way were of
        // the list it gives up.
        dropped->ChildrenChanged();
        dropped->MarkEdited();
        if (!inRuns && !dropped->HasRuns()) {
            dropped->runs_.reset();
            children = HeldInPlaceOf(source.children, std::move(dropped->children));
            dropped->children.clear();
            dropped->pendingCount = 0;
            pendingCount = static_cast<std::int32_t>(children.size());
            return;
        }
        // A list in runs keeps nothing of the dropped one's: its holds go,
        // at the cost of what it alone held.
        dropped->LetGoOfChildren();
        dropped->children.clear();
        dropped->pendingCount = 0;
    }
    if (inRuns) {
        HoldInRuns(source);
    } else {
        children = source.children;
        const std::size_t n = children.size();
        std::size_t i = 0;
        try {
            for (; i < n; ++i) {
                if (i + 16 < n)
                    PrefetchHolds(children[i + 16]);
                children[i] = HeldOrCopied(children[i]);
            }
        } catch (...) {
            // The holds taken so far are let go here, whether or not a
            // destructor follows.
            for (std::size_t k = 0; k < i; ++k)
                LetGo(children[k]);
            children.clear();
            throw;
        }
    }
    pendingCount = static_cast<std::int32_t>(children.size());
}

void TGroup::RunsAfterRemoval(const std::vector<std::uint32_t>& positions)
{
    if (!HasRuns() || positions.empty())
        return;
    std::size_t k = 0;
    std::vector<TRunSpan> broken;
    for (TRunSpan& span : *runs_) {
        while (k < positions.size() && positions[k] < span.start)
            ++k;
        if (k < positions.size() && positions[k] < span.End())
            broken.push_back(span);  // a place of it taken out unsettled
        span.start -= std::uint32_t(k);
    }
    // Cannot happen when every road settles first: the list no longer
    // holds the run alike, and leaves it to its other holders.
    for (const TRunSpan& span : broken) {
        Fault();
        auto& holders = span.run->holders;
        holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
        std::erase_if(*runs_, [&](const TRunSpan& s) { return s.run == span.run; });
        if (holders.empty()) {
            Unregistered(span.run);
            delete span.run;
        }
    }
}

void TGroup::RunsAfterInsertion(std::size_t at)
{
    if (!HasRuns())
        return;
    std::vector<TSharedRun*> split;
    for (const TRunSpan& span : *runs_)
        if (span.start < at && at < span.End())
            split.push_back(span.run);
    for (TSharedRun* run : split)
        SettleRun(run);
    for (TRunSpan& span : *runs_)
        if (span.start >= at)
            ++span.start;
}

void TGroup::RunsBeforeMove(const std::vector<std::uint32_t>& positions, std::size_t destination)
{
    if (runs_ == nullptr)
        return;
    // A span's start in the list left without the places taken: those
    // taken before it moved it up.
    const auto startLeft = [&positions](const TRunSpan& span, std::size_t& taken) {
        while (taken < positions.size() && positions[taken] < span.start)
            ++taken;
        return std::size_t(span.start) - taken;
    };
    std::vector<TSharedRun*> settled;
    std::size_t taken = 0;
    for (const TRunSpan& span : *runs_) {
        const std::size_t start = startLeft(span, taken);
        const bool loses = taken < positions.size() && positions[taken] < span.End();
        const bool split = start < destination && destination < start + span.count;
        if (loses || split)
            settled.push_back(span.run);
    }
    for (TSharedRun* run : settled)
        SettleRun(run);
    // The runs left hold none of the places taken and lie wholly before or
    // after where they go back: their places keep their order, and so
    // does the table.
    taken = 0;
    for (TRunSpan& span : *runs_) {
        std::size_t start = startLeft(span, taken);
        if (start >= destination)
            start += positions.size();
        span.start = std::uint32_t(start);
    }
}
