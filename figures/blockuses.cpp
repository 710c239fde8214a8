#include "figures/blockuses.h"

#include "figures/block.h"
#include "figures/group.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr std::int64_t kMostUses = std::numeric_limits<std::int32_t>::max();

std::int64_t AddUses(std::int64_t a, std::int64_t b) { return std::min(a + b, kMostUses); }
std::int64_t TimesUses(std::int64_t a, std::int64_t b) { return std::min(a * b, kMostUses); }

class TInsertCounter {
public:
    explicit TInsertCounter(const TGroup& library)
    {
        const std::size_t n = library.children.size();
        definitions_.resize(n, nullptr);
        for (std::size_t i = 0; i < n; ++i)
            definitions_[i] = dynamic_cast<const TGroup*>(library.children[i]);
        inner_.resize(n);
        innerKnown_.resize(n, false);
        onPath_.resize(n, false);
        total_.resize(n, 0);
    }

    // The definition an insert's number names, or -1 (numbers compared
    // without sign, as the insert looks its definition up).
    int DefinitionOf(const TBlock& insert) const
    {
        const auto no = static_cast<std::uint32_t>(insert.no);
        return no < definitions_.size() && definitions_[no] != nullptr ? int(no) : -1;
    }

    // Every insert the drawing of the container's children meets, through
    // its groups but not into inserts, given to found by its definition.
    template <class Found>
    void VisitInserts(const TGroup& container, Found&& found) const
    {
        std::vector<const TGroup*> pending{&container};
        while (!pending.empty()) {
            const TGroup* group = pending.back();
            pending.pop_back();
            for (const TZukei* child : group->children) {
                if (child->kind == ZukeiKind::Block) {
                    if (const auto* insert = dynamic_cast<const TBlock*>(child))
                        if (const int d = DefinitionOf(*insert); d >= 0)
                            found(d);
                } else if (child->kind == ZukeiKind::Group) {
                    const auto* inner = dynamic_cast<const TGroup*>(child);
                    if (inner != nullptr)
                        pending.push_back(inner);
                }
            }
        }
    }

    // The inserts one drawing of the definition meets directly: each
    // definition they name, with how many name it.
    const std::vector<std::pair<int, std::int64_t>>& Inner(int d)
    {
        if (!innerKnown_[std::size_t(d)]) {
            std::vector<int> named;
            VisitInserts(*definitions_[std::size_t(d)], [&named](int e) { named.push_back(e); });
            std::sort(named.begin(), named.end());
            auto& inner = inner_[std::size_t(d)];
            for (std::size_t at = 0; at < named.size();) {
                std::size_t end = at;
                while (end < named.size() && named[end] == named[at])
                    ++end;
                inner.emplace_back(named[at], std::int64_t(end - at));
                at = end;
            }
            innerKnown_[std::size_t(d)] = true;
        }
        return inner_[std::size_t(d)];
    }

    // times inserts of definition d drawn: each counts, and inside each the
    // inserts of d's figures are drawn, but for those of a definition whose
    // drawing is under way (on the path here), which draw nothing.
    void Drawn(int d, std::int64_t times)
    {
        total_[std::size_t(d)] = AddUses(total_[std::size_t(d)], times);
        onPath_[std::size_t(d)] = true;
        // Copied: the inner lists of the definitions below may be made
        // meanwhile, each in its own entry.
        const std::vector<std::pair<int, std::int64_t>> inner = Inner(d);
        for (const auto& [e, count] : inner)
            if (!onPath_[std::size_t(e)])
                Drawn(e, TimesUses(times, count));
        onPath_[std::size_t(d)] = false;
    }

    std::vector<std::int32_t> Totals() const
    {
        std::vector<std::int32_t> totals(total_.size());
        std::transform(total_.begin(), total_.end(), totals.begin(),
                       [](std::int64_t t) { return std::int32_t(t); });
        return totals;
    }

private:
    std::vector<const TGroup*> definitions_;
    std::vector<std::vector<std::pair<int, std::int64_t>>> inner_;
    std::vector<bool> innerKnown_;
    std::vector<bool> onPath_;
    std::vector<std::int64_t> total_;
};

}  // namespace

std::vector<std::int32_t> CountDrawnInserts(const std::vector<const TGroup*>& containers, const TGroup& library)
{
    TInsertCounter counter(library);
    // The inserts lying in the containers, by definition: the same walk for
    // each insert of a definition, done once for them all.
    std::vector<std::int64_t> direct(library.children.size(), 0);
    for (const TGroup* container : containers)
        if (container != nullptr)
            counter.VisitInserts(*container, [&direct](int d) { ++direct[std::size_t(d)]; });
    for (std::size_t d = 0; d < direct.size(); ++d)
        if (direct[d] > 0)
            counter.Drawn(int(d), std::min(direct[d], kMostUses));
    return counter.Totals();
}
