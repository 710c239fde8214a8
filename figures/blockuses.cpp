#include "figures/blockuses.h"

#include "figures/block.h"
#include "figures/group.h"
#include "platform/encoding.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr std::int64_t kMostUses = std::numeric_limits<std::int32_t>::max();

std::int64_t AddUses(std::int64_t a, std::int64_t b) { return std::min(a + b, kMostUses); }
std::int64_t TimesUses(std::int64_t a, std::int64_t b) { return std::min(a * b, kMostUses); }

// Where the expansion's counts stop: far beyond any bound, and summed twice
// still within 64 bits.
constexpr std::int64_t kExpansionCap = std::int64_t(1) << 60;

std::int64_t Plus(std::int64_t a, std::int64_t b) { return std::min(a + b, kExpansionCap); }

std::int64_t Times(std::int64_t a, std::int64_t b)
{
    if (a == 0 || b == 0)
        return 0;
    return a > kExpansionCap / b ? kExpansionCap : std::min(a * b, kExpansionCap);
}

// The definition an insert's number names in the list, or -1 (numbers
// compared without sign, as the insert looks its definition up).
int DefinitionAt(const std::vector<const TGroup*>& definitions, const TBlock& insert)
{
    const auto no = static_cast<std::uint32_t>(insert.no);
    return no < definitions.size() && definitions[no] != nullptr ? int(no) : -1;
}

std::vector<const TGroup*> DefinitionsOf(const TList& list)
{
    std::vector<const TGroup*> definitions(list.size(), nullptr);
    for (std::size_t i = 0; i < list.size(); ++i)
        definitions[i] = dynamic_cast<const TGroup*>(list[i]);
    return definitions;
}

// The inserts of one definition that name another, as many as name it and
// the deepest of them (its level below the definition).
struct TNamedDefinition {
    int definition = -1;
    std::int64_t count = 0;
    std::int64_t level = 0;
};

// What drawing a set of figures meets before any insert is expanded: the
// figures (the containers among them and in them, the inserts), the
// deepest level (a top figure at 1, a group's children one below it), and
// the definitions the inserts name, each once with how many name it.
struct TDrawnShape {
    std::int64_t figures = 0;
    std::int64_t levels = 0;
    std::vector<TNamedDefinition> named;
};

// Every figure drawing the list meets, through its groups but not into
// inserts, given to seen with its level; a walk of its own, so that no
// nesting of groups reaches the stack.
template <class Seen>
void WalkDrawn(const TList& top, Seen&& seen)
{
    std::vector<std::pair<const TList*, std::int64_t>> pending{{&top, 1}};
    while (!pending.empty()) {
        const auto [list, level] = pending.back();
        pending.pop_back();
        for (const TZukei* child : *list) {
            if (child == nullptr)
                continue;
            seen(*child, level);
            if (child->kind == ZukeiKind::Group)
                if (const auto* inner = dynamic_cast<const TGroup*>(child))
                    pending.emplace_back(&inner->children, level + 1);
        }
    }
}

TDrawnShape ShapeOf(const TList& top, const std::vector<const TGroup*>& definitions)
{
    TDrawnShape shape;
    std::vector<std::pair<int, std::int64_t>> named;
    WalkDrawn(top, [&](const TZukei& figure, std::int64_t level) {
        shape.figures = Plus(shape.figures, 1);
        shape.levels = std::max(shape.levels, level);
        if (figure.kind != ZukeiKind::Block)
            return;
        if (const auto* insert = dynamic_cast<const TBlock*>(&figure))
            if (const int d = DefinitionAt(definitions, *insert); d >= 0)
                named.emplace_back(d, level);
    });
    std::sort(named.begin(), named.end());
    for (std::size_t at = 0; at < named.size();) {
        std::size_t end = at;
        while (end < named.size() && named[end].first == named[at].first)
            ++end;
        shape.named.push_back({named[at].first, std::int64_t(end - at), named[end - 1].second});
        at = end;
    }
    return shape;
}

class TInsertCounter {
public:
    explicit TInsertCounter(const TGroup& library) : definitions_(DefinitionsOf(library.children))
    {
        const std::size_t n = definitions_.size();
        inner_.resize(n);
        innerKnown_.resize(n, false);
        onPath_.resize(n, false);
        total_.resize(n, 0);
    }

    // Each definition the inserts among the list's figures name, with how
    // many name it.
    std::vector<TNamedDefinition> Named(const TList& figures) const { return ShapeOf(figures, definitions_).named; }

    // The inserts one drawing of the definition meets directly.
    const std::vector<TNamedDefinition>& Inner(int d)
    {
        if (!innerKnown_[std::size_t(d)]) {
            inner_[std::size_t(d)] = Named(definitions_[std::size_t(d)]->children);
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
        const std::vector<TNamedDefinition> inner = Inner(d);
        for (const TNamedDefinition& e : inner)
            if (!onPath_[std::size_t(e.definition)])
                Drawn(e.definition, TimesUses(times, e.count));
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
    std::vector<std::vector<TNamedDefinition>> inner_;
    std::vector<bool> innerKnown_;
    std::vector<bool> onPath_;
    std::vector<std::int64_t> total_;
};

// The expansion of each definition of a library: what one insert of it
// draws (its figures, and inside each of its inserts what that one draws)
// and how deep that drawing goes. Definitions that insert one another,
// directly or through others, are taken together (the strongly connected
// parts of the graph of who inserts whom, found in one walk without
// recursion): a drawing entering such a part at any member goes through
// its members along ways that meet none twice, so it draws at most as
// often as there are such ways, each ending at a member that draws its own
// figures and the definitions outside the part its inserts name.
class TExpansionMeasure {
public:
    explicit TExpansionMeasure(const TList& library) : definitions_(DefinitionsOf(library))
    {
        const std::size_t n = definitions_.size();
        shapes_.resize(n);
        figures_.assign(n, 0);
        nesting_.assign(n, 0);
        partOf_.assign(n, -1);
        order_.assign(n, kUnseen);
        low_.assign(n, 0);
        onStack_.assign(n, false);
    }

    const std::vector<const TGroup*>& Definitions() const { return definitions_; }
    // The definition measured, with every one its inserts lead to, when it
    // was not yet; each is walked once however often it is asked for.
    void Measure(int d)
    {
        if (order_[std::size_t(d)] == kUnseen)
            MeasureParts(d);
    }
    // Of a measured definition.
    std::int64_t Figures(int d) const { return figures_[std::size_t(d)]; }
    std::int64_t Nesting(int d) const { return nesting_[std::size_t(d)]; }
    const TDrawnShape& Shape(int d) const { return shapes_[std::size_t(d)]; }

private:
    static constexpr int kUnseen = -1;

    // Tarjan's walk from root, kept on lists of its own: each definition's
    // figures are walked as it is entered, and each part is measured as it
    // is completed, after every part its members' inserts lead into.
    void MeasureParts(int root)
    {
        struct Step {
            int definition;
            std::size_t next;  // the next of its named definitions to follow
        };
        std::vector<Step> walk;
        std::vector<int> stack;
        const auto enter = [&](int d) {
            TDrawnShape& shape = shapes_[std::size_t(d)];
            shape = ShapeOf(definitions_[std::size_t(d)]->children, definitions_);
            // An insert of the definition inside its own drawing draws
            // nothing.
            std::erase_if(shape.named, [d](const TNamedDefinition& e) { return e.definition == d; });
            order_[std::size_t(d)] = low_[std::size_t(d)] = counter_++;
            stack.push_back(d);
            onStack_[std::size_t(d)] = true;
            walk.push_back({d, 0});
        };
        const auto lower = [this](int d, int to) { low_[std::size_t(d)] = std::min(low_[std::size_t(d)], to); };
        enter(root);
        while (!walk.empty()) {
            Step& step = walk.back();
            const std::vector<TNamedDefinition>& named = shapes_[std::size_t(step.definition)].named;
            if (step.next < named.size()) {
                const int e = named[step.next++].definition;
                if (order_[std::size_t(e)] == kUnseen)
                    enter(e);
                else if (onStack_[std::size_t(e)])
                    lower(step.definition, order_[std::size_t(e)]);
                continue;
            }
            const int d = step.definition;
            walk.pop_back();
            if (!walk.empty())
                lower(walk.back().definition, low_[std::size_t(d)]);
            if (low_[std::size_t(d)] != order_[std::size_t(d)])
                continue;
            std::vector<int> part;
            int member = -1;
            do {
                member = stack.back();
                stack.pop_back();
                onStack_[std::size_t(member)] = false;
                partOf_[std::size_t(member)] = d;
                part.push_back(member);
            } while (member != d);
            MeasurePart(part);
        }
    }

    void MeasurePart(const std::vector<int>& part)
    {
        const auto inPart = [this, id = partOf_[std::size_t(part.front())]](int d) { return partOf_[std::size_t(d)] == id; };
        // Per member: its own figures with what its inserts of definitions
        // outside the part draw, how deep those go, and how many of its
        // inserts name members.
        std::int64_t most = 0, deepestOut = 0, levels = 0, branching = 0;
        for (const int d : part) {
            const TDrawnShape& shape = shapes_[std::size_t(d)];
            std::int64_t drawn = shape.figures, deepest = shape.levels, inward = 0;
            for (const TNamedDefinition& e : shape.named) {
                if (inPart(e.definition)) {
                    inward = Plus(inward, e.count);
                    continue;
                }
                drawn = Plus(drawn, Times(e.count, figures_[std::size_t(e.definition)]));
                deepest = std::max(deepest, Plus(e.level, nesting_[std::size_t(e.definition)]));
            }
            most = std::max(most, drawn);
            deepestOut = std::max(deepestOut, deepest);
            levels = Plus(levels, shape.levels);
            branching = std::max(branching, inward);
        }
        if (part.size() == 1) {
            figures_[std::size_t(part[0])] = most;
            nesting_[std::size_t(part[0])] = deepestOut;
            return;
        }
        // The ways through the part from a member: at most branching^L of
        // each length L below its size.
        std::int64_t ways = 0, ofLength = 1;
        for (std::size_t length = 0; length < part.size() && ways < kExpansionCap; ++length) {
            ways = Plus(ways, ofLength);
            ofLength = Times(ofLength, std::max<std::int64_t>(branching, 1));
        }
        for (const int d : part) {
            figures_[std::size_t(d)] = Times(ways, most);
            nesting_[std::size_t(d)] = Plus(levels, deepestOut);
        }
    }

    std::vector<const TGroup*> definitions_;
    std::vector<TDrawnShape> shapes_;
    std::vector<std::int64_t> figures_;
    std::vector<std::int64_t> nesting_;
    // The part each definition was measured in, named by its first member
    // entered.
    std::vector<int> partOf_;
    // Tarjan's numbers: the order of entering, the lowest reached.
    std::vector<int> order_, low_;
    std::vector<bool> onStack_;
    int counter_ = 0;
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
            for (const TNamedDefinition& e : counter.Named(container->children))
                direct[std::size_t(e.definition)] += e.count;
    for (std::size_t d = 0; d < direct.size(); ++d)
        if (direct[d] > 0)
            counter.Drawn(int(d), std::min(direct[d], kMostUses));
    return counter.Totals();
}

TBlockExpansion MeasureBlockExpansion(const TList& figures, const TList& definitions, TDefinitionsCounted counted)
{
    TExpansionMeasure measure(definitions);
    const TDrawnShape top = ShapeOf(figures, measure.Definitions());
    TBlockExpansion expansion;
    for (const TNamedDefinition& e : top.named) {
        measure.Measure(e.definition);
        expansion.figures = Plus(expansion.figures, Times(e.count, measure.Figures(e.definition)));
        expansion.nesting = std::max(expansion.nesting, Plus(e.level, measure.Nesting(e.definition)));
    }
    // The definitions drawn once each on their own (the figure list draws
    // every definition of a drawing; figures coming in bring those they
    // reach).
    std::vector<bool> counts(definitions.size(), counted == TDefinitionsCounted::Every);
    if (counted == TDefinitionsCounted::Reached) {
        std::vector<int> pending;
        for (const TNamedDefinition& e : top.named)
            pending.push_back(e.definition);
        while (!pending.empty()) {
            const int d = pending.back();
            pending.pop_back();
            if (counts[std::size_t(d)])
                continue;
            counts[std::size_t(d)] = true;
            for (const TNamedDefinition& e : measure.Shape(d).named)
                pending.push_back(e.definition);
        }
    }
    for (std::size_t d = 0; d < definitions.size(); ++d) {
        if (!counts[d] || measure.Definitions()[d] == nullptr)
            continue;
        measure.Measure(int(d));
        expansion.figures = Plus(expansion.figures, measure.Figures(int(d)));
        expansion.nesting = std::max(expansion.nesting, measure.Nesting(int(d)));
    }
    return expansion;
}

bool BlockExpansionAllowed(const TBlockExpansion& expansion)
{
    return expansion.figures <= kMostExpandedFigures && expansion.nesting <= kMostBlockNesting;
}

AnsiString BlockExpansionCause()
{
    return Sjis(u8"ブロック図形の入れ子が深すぎるか、展開される図形が多すぎます。");
}

AnsiString BlockExpansionRefusal(const AnsiString& path, const AnsiString& notDone)
{
    return Sjis(u8"[ ") + path + Sjis(u8" ]\n") + notDone + "\n" + BlockExpansionCause();
}
