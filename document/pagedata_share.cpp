// The document's side of sharing figures with its undo snapshots. Before a
// figure that a snapshot holds too changes, the snapshots' lists take a copy
// of it in its place, and the document keeps the figure itself: every
// pointer into the document (the selection, the tools' picks, the layers'
// indexes) stays good, and the snapshots keep the figure as it was. A
// figure inside groups first has each group on its way up parted so.
#include "document/pagedata.h"

#include "figures/addresstable.h"
#include "figures/figurecopy.h"
#include "figures/frontmoves.h"
#include "figures/layers.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>

struct TSharingFamily {
    std::vector<TPageData*> members;
    // Members joined so far: a document's figures are shared anew only by
    // a member joining.
    std::uint64_t joins = 0;
};

namespace {

// Each child lying directly in a layer of the page, with the layer's place
// on the page and its own in the layer.
template <class Visit>
void ForEachLayerChild(TGPage& page, Visit&& visit)
{
    for (std::size_t k = 0; k < page.children.size(); ++k) {
        auto* layer = dynamic_cast<TGLayar*>(page.children[k]);
        if (layer == nullptr)
            continue;
        const TList& children = layer->children;
        for (std::size_t i = 0; i < children.size(); ++i)
            visit(k, i, children[i]);
    }
}

bool IsContainer(const TZukei& figure)
{
    return figure.kind == ZukeiKind::Group;
}

// A small table of bits by address that turns away nearly every figure at
// one look before a set is asked.
class TAddressBits {
public:
    template <class Range>
    explicit TAddressBits(const Range& figures) : bits_(kBits / 64, 0)
    {
        for (const auto& f : figures)
            Set(Key(f));
    }
    bool Maybe(const TZukei* f) const { return (bits_[Bit(f) / 64] >> (Bit(f) % 64) & 1) != 0; }

private:
    static constexpr std::size_t kBits = 4096;
    static const TZukei* Key(const TZukei* f) { return f; }
    template <class Pair>
    static const TZukei* Key(const Pair& entry)
    {
        return entry.first;
    }
    void Set(const TZukei* f) { bits_[Bit(f) / 64] |= std::uint64_t(1) << (Bit(f) % 64); }
    static std::size_t Bit(const TZukei* f)
    {
        return std::size_t((std::uintptr_t(f) >> 4) * 0x9E3779B97F4A7C15ull >> 52) % kBits;
    }
    std::vector<std::uint64_t> bits_;
};

// Whether the tree below the container holds a figure for which found says
// true.
template <class F>
bool Holds(const TGroup& container, const F& found)
{
    for (const TZukei* child : container.children) {
        if (found(*child))
            return true;
        if (IsContainer(*child) && Holds(static_cast<const TGroup&>(*child), found))
            return true;
    }
    return false;
}

// The fewest figures parted at once whose copies are made in blocks: about
// as many as fill one, so that a block is not kept for a few copies.
constexpr std::size_t kCopiedInBlocks = 256;

// The most figures made the document's own that are looked for through the
// layers' indexes rather than by a walk over the layers' lists.
constexpr std::size_t kFoundThroughIndexes = 8;

// One parting: the figures the document keeps, each with the copy that
// takes its place in the snapshots' lists and how many of their holds are
// still to be moved onto it.
struct TParting {
    struct Entry {
        TZukei* copy = nullptr;
        std::uint32_t left = 0;
    };
    std::unordered_map<TZukei*, Entry> entries;
    // Many figures parted at once have their copies made in blocks, their
    // boxes taken as they stand (a figure about to change is still as its
    // box was worked out): a change of a big selection copies each figure
    // for the snapshots, as a snapshot once copied the drawing.
    std::optional<TFigureCopier> copier;

    bool Done() const
    {
        for (const auto& [figure, entry] : entries)
            if (entry.left > 0)
                return false;
        return true;
    }
    // The slot of a snapshot's list holding one of the figures takes its
    // copy; the copy is made at the first slot (a copy that cannot be made
    // leaves the slot as it was).
    void Take(TGroup& list, std::size_t i, std::vector<TGroup*>& made)
    {
        const auto it = entries.find(list.children[i]);
        if (it == entries.end() || it->second.left == 0)
            return;
        TakeInto(list, i, it->second, made);
    }
    // The copy that takes the figure's place: a plain group holding the same
    // members, any other figure its copy.
    TZukei* CopyOf(const TZukei& figure)
    {
        if (copier.has_value() && figure.kind != ZukeiKind::Group)
            return copier->Copy(figure);
        return TGroup::CopyForChange(figure);
    }
    // The same for the entry of the figure in the slot, known.
    void TakeInto(TGroup& list, std::size_t i, Entry& entry, std::vector<TGroup*>& made)
    {
        // A place of a run that snapshots share among themselves: settled,
        // each of them holds the figure itself, and each is a place more
        // to give the copy.
        entry.left += list.SettleRunAt(i);
        TZukei*& slot = list.children[i];
        // A copy held by the most lists a figure counts gives way to another
        // for the lists after them.
        if (entry.copy == nullptr || !entry.copy->CanHold()) {
            entry.copy = CopyOf(*slot);
            if (IsContainer(*entry.copy))
                made.push_back(static_cast<TGroup*>(entry.copy));
        } else {
            entry.copy->Hold();
        }
        delete slot;  // one hold of the figure the document keeps
        slot = entry.copy;
        list.MarkEdited();
        --entry.left;
    }
};

void TakeIn(TGroup& list, TParting& parting, const TAddressBits& bits, std::vector<TGroup*>& made)
{
    for (std::size_t i = 0; i < list.children.size(); ++i)
        if (bits.Maybe(list.children[i]))
            parting.Take(list, i, made);
}

void TakeInTree(TGroup& list, TParting& parting, const TAddressBits& bits, std::vector<TGroup*>& made)
{
    for (std::size_t i = 0; i < list.children.size() && !parting.Done(); ++i) {
        if (bits.Maybe(list.children[i]))
            parting.Take(list, i, made);
        TZukei* child = list.children[i];
        if (IsContainer(*child))
            TakeInTree(static_cast<TGroup&>(*child), parting, bits, made);
    }
}

}  // namespace

bool TPageData::MayShare() const
{
    return family_ != nullptr && family_->members.size() > 1;
}

void TPageData::JoinFamilyOf(const TPageData& source)
{
    if (source.family_ == nullptr) {
        source.family_ = std::make_shared<TSharingFamily>();
        source.family_->members.push_back(const_cast<TPageData*>(&source));
    }
    family_ = source.family_;
    family_->members.push_back(this);
    ++family_->joins;
}

void TPageData::LeaveFamily()
{
    if (family_ == nullptr)
        return;
    auto& members = family_->members;
    members.erase(std::remove(members.begin(), members.end(), this), members.end());
    family_.reset();
}

void TPageData::Part(const TList& figures, std::vector<TGroup*>& made, const std::vector<TSlot>* places)
{
    TParting parting;
    if (figures.size() >= kCopiedInBlocks)
        parting.copier.emplace();
    // A snapshot taken since the figure's layer last changed its list holds
    // it at the same place of its layer: looked at there first, no list is
    // walked. The figures' entries stand by their place in the list (each
    // figure found in the document's lists stands there once); only those
    // some list still holds go on to be looked for.
    if (places != nullptr) {
        std::vector<TParting::Entry> byPlace(figures.size());
        std::vector<const TList*> others;
        for (TPageData* other : family_->members)
            if (other != this)
                others.push_back(&other->Page->children);
        // Figure by figure, each asked for from memory a few places ahead:
        // a big selection's figures lie far apart, and the snapshot has
        // just pushed them out of the caches.
        constexpr std::size_t kAhead = 8;
        const std::size_t n = figures.size();
        for (std::size_t j = 0; j < n; ++j) {
            if (j + kAhead < n) {
                // The copy reads the whole figure.
                const char* ahead = reinterpret_cast<const char*>(figures[j + kAhead]);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
                __builtin_prefetch(ahead + 128);
                TZukei::PrefetchHolds(figures[j + kAhead]);
            }
            TZukei* f = figures[j];
            // The document's run at the figure's place settled: its count
            // then tells every list that holds it.
            if (j < places->size()) {
                const TSlot& at = (*places)[j];
                if (at.layer < Page->children.size() && Page->children[at.layer]->kind == ZukeiKind::Group) {
                    auto& layer = static_cast<TGroup&>(*Page->children[at.layer]);
                    if (at.position < layer.children.size() && layer.children[at.position] == f)
                        layer.SettleRunAt(at.position);
                }
            }
            if (!f->Shared())
                continue;
            TParting::Entry& entry = byPlace[j];
            entry.left = f->Holders() - 1;
            if (j >= places->size())
                continue;
            const TSlot& at = (*places)[j];
            for (const TList* layers : others) {
                if (entry.left == 0)
                    break;
                if (at.layer >= layers->size() || (*layers)[at.layer]->kind != ZukeiKind::Group)
                    continue;
                auto& layer = static_cast<TGroup&>(*(*layers)[at.layer]);
                if (at.position < layer.children.size() && layer.children[at.position] == f)
                    parting.TakeInto(layer, at.position, entry, made);
            }
        }
        for (std::size_t j = 0; j < figures.size(); ++j)
            if (byPlace[j].left > 0)
                parting.entries[figures[j]] = byPlace[j];
        if (parting.entries.empty())
            return;
    } else {
        for (TZukei* f : figures)
            if (f->Shared())
                parting.entries[f] = {nullptr, f->Holders() - 1};
        if (parting.entries.empty())
            return;
    }
    const TAddressBits bits(parting.entries);
    // The snapshots hold most of them directly in their layers, or in the
    // groups parted just before.
    for (TPageData* other : family_->members) {
        if (other == this)
            continue;
        TakeIn(*other->Page, parting, bits, made);
        TakeIn(*other->Reference, parting, bits, made);
        for (TZukei* child : other->Page->children)
            if (dynamic_cast<TGLayar*>(child) != nullptr)
                TakeIn(static_cast<TGroup&>(*child), parting, bits, made);
    }
    for (std::size_t k = 0; k < made.size() && !parting.Done(); ++k)
        TakeIn(*made[k], parting, bits, made);
    if (parting.Done())
        return;
    for (TPageData* other : family_->members) {
        if (other == this || parting.Done())
            continue;
        TakeInTree(*other->Page, parting, bits, made);
        TakeInTree(*other->Reference, parting, bits, made);
    }
}

void TPageData::PartWhole(const TList& figures, std::vector<TGroup*>& made, const std::vector<TSlot>* places)
{
    // A container changed as a whole (moved, turned, its attributes given)
    // changes every member: they are parted too.
    Part(figures, made, places);
    for (TZukei* f : figures)
        if (IsContainer(*f))
            PartWhole(static_cast<TGroup*>(f)->children, made);
}

template <class F>
void TPageData::PartBelow(TGroup& container, const F& found, bool containersOnly, std::vector<TGroup*>& made)
{
    TList parted, walked;
    for (std::size_t i = 0; i < container.children.size(); ++i) {
        TZukei* child = container.children[i];
        const bool inside = IsContainer(*child) && Holds(static_cast<const TGroup&>(*child), found);
        if (inside)
            walked.push_back(child);
        if (inside || (!containersOnly && found(*child))) {
            // Its run settled, its count tells its holders.
            container.SettleRunAt(i);
            parted.push_back(child);
        }
    }
    Part(parted, made);
    if (!containersOnly)
        for (TZukei* child : parted)
            if (IsContainer(*child) && found(*child))
                PartWhole(static_cast<TGroup*>(child)->children, made);
    for (TZukei* group : walked)
        PartBelow(static_cast<TGroup&>(*group), found, containersOnly, made);
}

bool TPageData::OwnedAlready(const TList& figures) const
{
    if (!owned_.wholly || family_ == nullptr || owned_.familyJoins != family_->joins ||
        owned_.layers.size() != Page->children.size())
        return false;
    for (std::size_t k = 0; k < owned_.layers.size(); ++k) {
        const auto* layer = dynamic_cast<const TGLayar*>(Page->children[k]);
        if (owned_.layers[k].first != layer || (layer != nullptr && layer->Revision() != owned_.layers[k].second))
            return false;
    }
    return owned_.listed == figures;
}

void TPageData::OwnListed(const TList& figures)
{
    // The same list again with no snapshot since (a change made in steps):
    // nothing of it is shared.
    if (OwnedAlready(figures))
        return;
    std::vector<TGroup*> made;
    TList direct;
    std::vector<TSlot> places;
    // A selection made by walking the layers (by a box, every figure) lists
    // its figures in the layers' order: one walk comparing each child with
    // the next figure listed finds them all, and ends at the last.
    std::size_t next = 0;
    for (std::size_t k = 0; k < Page->children.size() && next < figures.size(); ++k) {
        auto* layer = dynamic_cast<TGLayar*>(Page->children[k]);
        if (layer == nullptr)
            continue;
        const TList& children = layer->children;
        for (std::size_t i = 0; i < children.size() && next < figures.size(); ++i)
            if (children[i] == figures[next]) {
                direct.push_back(children[i]);
                places.push_back(TSlot{k, i});
                ++next;
            }
    }
    const bool inOrder = next == figures.size();
    // Any other list is looked for in one pass over the layers' lists
    // through a flat table of its addresses; the set the tree's walk asks
    // is made only when some figure lies deeper.
    std::optional<TAddressTable> listed;
    if (!inOrder) {
        direct.clear();
        places.clear();
        listed.emplace(figures);
        ForEachLayerChild(*Page, [&](std::size_t k, std::size_t i, TZukei* child) {
            if (listed->Holds(child)) {
                direct.push_back(child);
                places.push_back(TSlot{k, i});
            }
        });
    }
    KeepOwnedPlaces(figures, direct, places);
    PartWhole(direct, made, &places);
    if (inOrder) {
        owned_.wholly = true;
        owned_.familyJoins = family_->joins;
        return;
    }
    if (direct.size() >= listed->Count())
        return;
    const TFigureSet wanted(figures.begin(), figures.end());
    const TAddressBits bits(wanted);
    OwnBelow(wanted, bits, false, made);
}

void TPageData::KeepOwnedPlaces(const TList& listed, const TList& found, const std::vector<TSlot>& places)
{
    owned_.listed = listed;
    owned_.wholly = false;
    owned_.found = found;
    owned_.places = places;
    owned_.layers.clear();
    for (const TZukei* child : Page->children) {
        const auto* layer = dynamic_cast<const TGLayar*>(child);
        owned_.layers.emplace_back(layer, layer != nullptr ? layer->Revision() : 0);
    }
}

void TPageData::OwnFound(const TFigureSet& wanted, bool containersOnly, const TList* listedAs)
{
    if (wanted.empty() || !MayShare())
        return;
    std::vector<TGroup*> made;
    // Most figures changed lie directly in a layer: one look at the layers'
    // lists, by address alone, finds them; a few (a tool's picks) are found
    // through the layers' indexes, at a cost of their number.
    const TAddressBits bits(wanted);
    std::size_t met = 0;
    TList direct;
    std::vector<TSlot> places;
    // Found so, they are all the layers' own children: none lies in a
    // container to be parted.
    if (FoundThroughIndexes(wanted, direct, places)) {
        met = direct.size();
    } else {
        direct.clear();
        places.clear();
        ForEachLayerChild(*Page, [&](std::size_t k, std::size_t i, TZukei* child) {
            if (!bits.Maybe(child) || wanted.count(child) == 0)
                return;
            ++met;
            // Only the containers above the others are parted here.
            if (containersOnly)
                return;
            direct.push_back(child);
            places.push_back(TSlot{k, i});
        });
    }
    if (!containersOnly) {
        if (listedAs != nullptr)
            KeepOwnedPlaces(*listedAs, direct, places);
        PartWhole(direct, made, &places);
    }
    if (met >= wanted.size())
        return;
    OwnBelow(wanted, bits, containersOnly, made);
}

bool TPageData::FoundThroughIndexes(const TFigureSet& wanted, TList& direct, std::vector<TSlot>& places)
{
    if (wanted.size() > kFoundThroughIndexes)
        return false;
    std::vector<const TZukei*> sought(wanted.begin(), wanted.end());
    std::vector<std::uint32_t> positions;
    for (std::size_t k = 0; k < Page->children.size() && !sought.empty(); ++k) {
        auto* layer = dynamic_cast<TGLayar*>(Page->children[k]);
        if (layer == nullptr)
            continue;
        // A layer without its index at hand, or whose index would look at
        // many candidates, is walked.
        if (!layer->FindChildren(sought, layer->children.size() / 4, positions))
            return false;
        for (const std::uint32_t i : positions) {
            direct.push_back(layer->children[i]);
            places.push_back(TSlot{k, i});
        }
    }
    // One not found directly in a layer may lie deeper, or in a layer whose
    // index does not hold it: the walk decides.
    return sought.empty();
}

template <class Bits>
void TPageData::OwnBelow(const TFigureSet& wanted, const Bits& bits, bool containersOnly, std::vector<TGroup*>& made)
{
    // The others lie inside groups, block definitions or children of the
    // page that are not layers: the whole tree is walked.
    const auto found = [&](const TZukei& f) { return bits.Maybe(&f) && wanted.count(&f) != 0; };
    PartBelow(*Reference, found, containersOnly, made);
    TList pageLevel;
    for (TZukei* child : Page->children) {
        if (auto* layer = dynamic_cast<TGLayar*>(child)) {
            TList inside;
            for (std::size_t i = 0; i < layer->children.size(); ++i) {
                TZukei* member = layer->children[i];
                if (IsContainer(*member) && Holds(static_cast<const TGroup&>(*member), found)) {
                    layer->SettleRunAt(i);
                    inside.push_back(member);
                }
            }
            Part(inside, made);
            for (TZukei* group : inside)
                PartBelow(static_cast<TGroup&>(*group), found, containersOnly, made);
        } else if ((!containersOnly && found(*child)) ||
                   (IsContainer(*child) && Holds(static_cast<const TGroup&>(*child), found))) {
            pageLevel.push_back(child);
        }
    }
    if (containersOnly)
        Part(pageLevel, made);
    else
        for (TZukei* child : pageLevel)
            (found(*child) ? PartWhole(TList{child}, made) : Part(TList{child}, made));
    for (TZukei* child : pageLevel)
        if (IsContainer(*child))
            PartBelow(static_cast<TGroup&>(*child), found, containersOnly, made);
}

TZukei* TPageData::Own(TZukei* figure)
{
    if (figure == nullptr || !MayShare())
        return figure;
    TFigureSet wanted;
    wanted.insert(figure);
    // The change that follows is told with this figure alone: its place,
    // found now, spares the layer looking for it again.
    const TList listed{figure};
    OwnFound(wanted, false, &listed);
    return figure;
}

void TPageData::Own(const TList& figures)
{
    if (!figures.empty() && MayShare())
        OwnListed(figures);
}

namespace {

// The selected figures inside the container, at any depth, into covered.
void CoverSelectedInside(const TGroup& container, const TFigureSet& selected, TFigureSet& covered)
{
    for (const TZukei* child : container.children) {
        if (selected.contains(child))
            covered.insert(child);
        if (IsContainer(*child))
            if (const auto* inner = dynamic_cast<const TGroup*>(child))
                CoverSelectedInside(*inner, selected, covered);
    }
}

}  // namespace

TList TPageData::SelectionToEdit() const
{
    // A selected group marks its members as it is drawn, and a member can
    // be added beside it; moving both would move the member twice.
    const auto holdsOthers = [](const TZukei* f) {
        return f != nullptr && IsContainer(*f) && dynamic_cast<const TGroup*>(f) != nullptr;
    };
    if (Selection.size() < 2 || std::none_of(Selection.begin(), Selection.end(), holdsOthers))
        return Selection;
    const TFigureSet selected(Selection.begin(), Selection.end());
    TFigureSet covered;
    for (const TZukei* f : Selection)
        if (holdsOthers(f) && !covered.contains(f))
            CoverSelectedInside(static_cast<const TGroup&>(*f), selected, covered);
    TList targets;
    targets.reserve(Selection.size());
    TFigureSet taken;
    for (TZukei* f : Selection)
        if (!covered.contains(f) && taken.insert(f))
            targets.push_back(f);
    return targets;
}

TList& TPageData::OwnSelection()
{
    Own(Selection);
    return Selection;
}

TList TPageData::OwnSelectionToEdit()
{
    TList targets = SelectionToEdit();
    Own(targets);
    return targets;
}

void TPageData::OwnContainersOf(const TList& figures)
{
    if (!figures.empty() && MayShare())
        OwnFound(TFigureSet(figures.begin(), figures.end()), true);
}

void TPageData::OwnContainersOfSet(const TFigureSet& figures)
{
    if (!figures.empty() && MayShare())
        OwnFound(figures, true);
}

void TPageData::OwnWhere(const std::function<bool(const TZukei&)>& changes)
{
    if (!MayShare())
        return;
    std::vector<TGroup*> made;
    PartBelow(*Reference, changes, false, made);
    PartBelow(*Page, changes, false, made);
}

void TPageData::OwnContainers()
{
    if (!MayShare())
        return;
    std::vector<TGroup*> made;
    const auto partIn = [&](auto& self, TGroup& container) -> void {
        TList inner;
        for (std::size_t i = 0; i < container.children.size(); ++i)
            if (IsContainer(*container.children[i])) {
                container.SettleRunAt(i);
                inner.push_back(container.children[i]);
            }
        Part(inner, made);
        for (TZukei* child : inner)
            self(self, static_cast<TGroup&>(*child));
    };
    partIn(partIn, *Reference);
    partIn(partIn, *Page);
}

void TPageData::ReorderLists(const std::vector<TListMove>& moves, TList* moved)
{
    // The page's list and its layers' are the document's own; a group's
    // list is found by one of its children.
    TList inGroups;
    for (const TListMove& move : moves)
        if (move.list != Page.get() && dynamic_cast<TGLayar*>(move.list) == nullptr && !move.positions.empty() &&
            move.positions.front() < move.list->children.size())
            inGroups.push_back(move.list->children[move.positions.front()]);
    OwnContainersOf(inGroups);
    Page->WillChange();
    Page->MarkEdited();
    MakeFrontMoves(moves, moved);
}
