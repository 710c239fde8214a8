// The container's operations on the tree as a whole: z-order, delete, cut,
// copy and paste of listed figures, conversions of listed figures into
// figures of another class, picture and graph walks. "Listed" always means
// an entry of the list argument, compared by identity.

#include "figures/group.h"

#include "figures/boxedges.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/figurecopy.h"
#include "figures/figureindex.h"
#include "figures/graph.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/textoutline.h"
#include "figures/textsplit.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/pathcapture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

TGroup* AsGroup(TZukei* figure)
{
    return dynamic_cast<TGroup*>(figure);
}

template <class F>
bool Is(const TZukei* figure)
{
    return dynamic_cast<const F*>(figure) != nullptr;
}

// A list argument with a set beside it, so that a walk over a large tree
// with a large selection stays linear. Figures removed during the walk
// leave the list itself in one pass at its end (TakeRemovedFrom).
class Listed {
public:
    explicit Listed(const TList* list) : set_(list != nullptr ? TFigureSet(list->begin(), list->end()) : TFigureSet()) {}
    bool Has(const TZukei* f) const { return set_.contains(f) && (removed_.empty() || removed_.count(f) == 0); }
    void Remove(const TZukei* f)
    {
        if (Has(f))
            removed_.insert(f);
    }
    void TakeRemovedFrom(TList* list) const
    {
        if (list != nullptr && !removed_.empty())
            std::erase_if(*list, [this](const TZukei* f) { return removed_.count(f) != 0; });
    }

private:
    TFigureSet set_;
    TFigureSet removed_;
};

bool Has(const Listed& listed, const TZukei* f)
{
    return listed.Has(f);
}

bool Has(const TFigureSet& listed, const TZukei* f)
{
    return listed.count(f) != 0;
}

// The children for which noted holds move to the end (or the start) of the
// list; both parts keep their relative orders. Only those whose place
// changes move (at the end: the noted before the last child not noted),
// so that a list already in order keeps its index as it was; they go to
// moved when asked. The kinds are read in one walk.
// The positions of the children that move, and where they go; none when
// the list is in order already.
template <class Pred>
std::vector<std::uint32_t> NotedPositions(const TList& children, bool toEnd, Pred noted, std::size_t& destination)
{
    const std::size_t n = children.size();
    std::vector<std::uint32_t> positions;
    destination = 0;
    if (toEnd) {
        // The noted children after the last one not noted stay.
        std::size_t tail = n;
        while (tail > 0 && noted(children[tail - 1]))
            --tail;
        for (std::size_t i = 0; i < tail; ++i)
            if (noted(children[i]))
                positions.push_back(std::uint32_t(i));
        destination = tail - positions.size();
    } else {
        std::size_t head = 0;
        while (head < n && noted(children[head]))
            ++head;
        for (std::size_t i = head; i < n; ++i)
            if (noted(children[i]))
                positions.push_back(std::uint32_t(i));
        destination = head;
    }
    return positions;
}

template <class Pred>
void MoveNoted(TGroup& g, bool toEnd, Pred noted, TList* moved = nullptr)
{
    const TList& children = g.children;
    std::size_t destination = 0;
    const std::vector<std::uint32_t> positions = NotedPositions(children, toEnd, noted, destination);
    if (positions.empty())
        return;
    if (moved != nullptr)
        for (const std::uint32_t p : positions)
            moved->push_back(children[p]);
    g.MoveChildrenAt(positions, destination);
}

TGroup* AsContainer(TZukei* figure);

// The listed children move to the end (or the start) of the list, both
// parts keeping their relative orders; the figures are told apart by
// their positions, noted in one walk.
// Whether the walk goes into a child rather than move it.
bool WalkedIntoForZ(TZukei* child, bool groupsAsUnits)
{
    TGroup* inner = AsContainer(child);
    return inner != nullptr && (!groupsAsUnits || Is<TGLayar>(child) || Is<TGPage>(child));
}

void MoveListedZ(TGroup& g, const Listed& listed, bool groupsAsUnits, bool toEnd)
{
    for (TZukei* child : g.children)
        if (WalkedIntoForZ(child, groupsAsUnits))
            MoveListedZ(*AsContainer(child), listed, groupsAsUnits, toEnd);
    MoveNoted(g, toEnd, [&](TZukei* child) { return !WalkedIntoForZ(child, groupsAsUnits) && listed.Has(child); });
}

// Whether MoveListedZ would move any child: the same walk, moving nothing.
bool ListedZMoves(const TGroup& g, const Listed& listed, bool groupsAsUnits, bool toEnd)
{
    for (TZukei* child : g.children)
        if (WalkedIntoForZ(child, groupsAsUnits) && ListedZMoves(*AsContainer(child), listed, groupsAsUnits, toEnd))
            return true;
    std::size_t destination = 0;
    return !NotedPositions(g.children, toEnd,
                           [&](TZukei* child) { return !WalkedIntoForZ(child, groupsAsUnits) && listed.Has(child); },
                           destination)
                .empty();
}

// A figure's box as four numbers, to compare and to test against an edge.
struct TBoxOf {
    double at[4];
    bool boxed;  // a box, or only where figures without one stand
    explicit TBoxOf(const TZukei& f) : at{f.left, f.top, f.width, f.height}, boxed(f.HasBox()) {}
    bool operator==(const TBoxOf& other) const
    {
        return std::memcmp(at, other.at, sizeof at) == 0 && boxed == other.boxed;
    }
};

// Whether a container inside, whose box was `was` before children went
// from it, leaves the box of the container holding it as it is: the box it
// had lay clear of the edges, and the box it has now, if any, does too.
// Not only a shrink: a container emptied takes the box at the origin, and
// one that had none (its figures had none) then takes a box; a container
// without a box takes a box from any child that has one.
bool MovedClearOfEdges(const double was[4], const TZukei& inner, const TZukei& container)
{
    if (!ClearOfEdges(was, container))
        return false;
    if (!inner.HasBox())
        return true;
    return container.HasBox() && ClearOfEdges(TBoxOf(inner).at, container);
}

// Whether a figure may hold children: a container is of the group kind, so
// that the other figures of a big layer are told without asking their type.
TGroup* AsContainer(TZukei* figure)
{
    return figure->kind == ZukeiKind::Group ? AsGroup(figure) : nullptr;
}

// Whether anything the figure holds is held by another list too (an undo
// snapshot): the figure itself, or a member of a container at any depth
// (a container parted for a change holds the same members as before).
bool SharedWithin(const TZukei& figure)
{
    if (figure.Shared())
        return true;
    if (figure.kind == ZukeiKind::Group)
        if (const auto* inner = dynamic_cast<const TGroup*>(&figure))
            for (const TZukei* child : inner->children)
                if (SharedWithin(*child))
                    return true;
    return false;
}

// Figures leaving the tree for another owner (the clipboard), which may
// change them in place: each goes itself when nothing of it is shared,
// else as a copy of its own, the tree's hold of it let go. The copies are
// all made before the tree changes, so that a copy that cannot be made
// leaves the tree as it was.
struct TTaking {
    TList* out = nullptr;
    std::vector<TZukei*> copies;  // of the shared figures, in tree order
    std::size_t next = 0;

    TTaking(const TTaking&) = delete;
    TTaking& operator=(const TTaking&) = delete;
    explicit TTaking(TList* to) : out(to) {}
    ~TTaking()
    {
        for (std::size_t i = next; i < copies.size(); ++i)
            delete copies[i];
    }
    void Take(TZukei* figure)
    {
        if (SharedWithin(*figure)) {
            out->push_back(copies[next++]);
            delete figure;
        } else {
            out->push_back(figure);
        }
    }
};

// The copies of the shared listed figures, in the order DeleteListedIn
// below meets them, and the count of all the listed figures met.
template <class Set>
void CopySharedListedIn(TGroup& g, const Set& listed, bool inTree, TFigureCopier& copier,
                        std::vector<TZukei*>& copies, std::size_t& met)
{
    for (std::size_t i = 0; i < g.children.size(); ++i) {
        TZukei* child = g.children[i];
        if (Has(listed, child)) {
            ++met;
            // A figure of a shared run tells its holders once the run is
            // settled.
            g.SettleRunAt(i);
            if (SharedWithin(*child))
                copies.push_back(copier.Copy(*child));
        } else if (TGroup* inner = AsContainer(child); inner != nullptr && inTree) {
            CopySharedListedIn(*inner, listed, true, copier, copies, met);
        }
    }
}

// A deletion costs what it deletes: the children left keep their boxes
// (they are current), and a container's box is taken again from them only
// when a figure gone, or a container inside whose box shrank, reached its
// edge. The figures gone are destroyed, or handed to taken in tree order
// when it is given. Answers whether g's box moved.
template <class Set>
bool DeleteListedIn(TGroup& g, const Set& listed, bool inTree, TGroup* blockDefs, TTaking* taken = nullptr)
{
    const TBoxOf before(g);
    std::vector<std::uint32_t> erased;
    TList moved;
    bool edge = false;
    std::uint32_t position = 0;
    std::erase_if(g.children, [&](TZukei* child) {
        const std::uint32_t at = position++;
        if (Has(listed, child)) {
            edge = edge || !ClearOfEdges(TBoxOf(*child).at, g);
            // Its run settled first, so that the delete lets go of this
            // list's hold alone (the run does not read the list moving).
            g.SettleRunAt(at);
            if (taken != nullptr)
                taken->Take(child);
            else
                delete child;
            erased.push_back(at);
            return true;
        }
        if (TGroup* inner = AsContainer(child); inner != nullptr && inTree) {
            const TBoxOf was(*inner);
            if (DeleteListedIn(*inner, listed, true, blockDefs, taken)) {
                edge = edge || !MovedClearOfEdges(was.at, *inner, g);
                moved.push_back(inner);
            }
        }
        return false;
    });
    // Copied anew only when most of its room lies unused: copying a list
    // of a million for a few figures gone cost more than the rest.
    if (g.children.capacity() / 2 > g.children.size())
        g.children.shrink_to_fit();
    g.ChildrenRemoved(erased);
    // The index files again the containers inside whose boxes moved.
    g.ChildrenEdited(moved);
    if (edge)
        g.TakeBoundsAfterRemoval();
    return !(TBoxOf(g) == before);
}

template <class Set>
void CopyListedIn(const TGroup& g, const Set& listed, bool inTree, TList* out, TFigureCopier& copier)
{
    for (TZukei* child : g.children) {
        if (Has(listed, child))
            out->push_back(copier.Copy(*child));
        else if (TGroup* inner = AsGroup(child); inner != nullptr && inTree)
            CopyListedIn(*inner, listed, true, out, copier);
    }
}

// The texts stay where they are and only their characters are made, so no
// list, box or index of the tree changes: only the selection marks do.
void SplitTextsIn(TGroup& g, Listed& listed, TList* out)
{
    for (TZukei* child : g.children) {
        TGroup* inner = AsGroup(child);
        if (!listed.Has(child)) {
            if (inner != nullptr)
                SplitTextsIn(*inner, listed, out);
        } else if (auto* text = dynamic_cast<TMoji*>(child)) {
            ExplodeTextToCharacters(text, out);
        } else {
            if (inner != nullptr)
                SplitTextsIn(*inner, listed, out);
            child->SetSelected(false);
            listed.Remove(child);
        }
    }
}

void TextToPathsIn(TGroup& g, TDCanvas2d* canvas, const Listed& listed, TGroup* blockDefs)
{
    // Paths are appended behind the children walked.
    const std::size_t count = g.children.size();
    for (std::size_t i = 0; i < count; ++i) {
        TZukei* child = g.children[i];
        auto* text = dynamic_cast<TMoji*>(child);
        if (text != nullptr && listed.Has(child)) {
            if (TDPath* path = TextOutlinePath(text, canvas, blockDefs))
                g.AddChild(path);
        } else if (TGroup* inner = AsGroup(child)) {
            TextToPathsIn(*inner, canvas, listed, blockDefs);
        }
    }
    g.UpdateBounds(blockDefs);
}

// Replaces each listed child that make turns into a new figure by that
// figure, in its place; every listed child met leaves the list.
template <class Make>
void ConvertListedIn(TGroup& g, Listed& listed, TGroup* blockDefs, Make make)
{
    g.ChildrenChanged();
    for (std::size_t i = 0; i < g.children.size(); ++i) {
        TZukei*& child = g.children[i];
        if (!listed.Has(child)) {
            if (TGroup* inner = AsGroup(child))
                ConvertListedIn(*inner, listed, blockDefs, make);
            continue;
        }
        TZukei* old = child;
        listed.Remove(old);
        if (TZukei* made = make(old)) {
            g.SettleRunAt(i);
            child = made;
            delete old;
        }
    }
    g.UpdateBounds(blockDefs);
}

template <class Visit>
void ForEachInTree(TGroup& g, Visit visit)
{
    for (TZukei* child : g.children) {
        if (TGroup* inner = AsGroup(child))
            ForEachInTree(*inner, visit);
        else
            visit(child);
    }
}

// Figures of class F whose own edit, show and search flags are set, through
// containers that have them set.
template <class F>
void CollectOpen(const TGroup& g, TList* out)
{
    for (TZukei* child : g.children) {
        if (!OpenForSelection(*child))
            continue;
        if (TGroup* inner = AsGroup(child))
            CollectOpen<F>(*inner, out);
        else if (Is<F>(child))
            out->push_back(child);
    }
}

}  // namespace

// The text is drawn large (its height 2048 units) for an exact outline,
// then scaled back.
TDPath* TextOutlinePath(TMoji* text, TDCanvas2d* canvas, TGroup* blockDefs)
{
    DrawingSurface* overlay = canvas->OverlayCanvas;
    if (overlay == nullptr || !(text->charHeight > 0.0) || !std::isfinite(text->charHeight))
        return nullptr;
    text->UpdateBounds(blockDefs);
    const double s = 2048.0 / text->charHeight;
    const auto style = static_cast<std::uint32_t>(text->styleCode);
    overlay->BeginPath();
    canvas->SetFont(style != 0, style > 10000, false, false, text->fontName);
    canvas->SetTextMetrics(text->charWidth * s, text->charHeight * s, text->spacing * s, text->angle);
    // Outlines stand on the baseline: the start point at the origin.
    canvas->DrawOutlineTextRun(text->text, TAQuad{}, 0.0, 0.0, text->textLength * s);
    overlay->EndPath();
    TPath captured;
    captured.CaptureFrom(*overlay);
    if (captured.GetCount() <= 2)
        return nullptr;
    auto* path = new TDPath(&captured, canvas);
    path->CopyAttributes(text);
    path->SetLineType(1);
    path->SelectAllVertices(true);
    path->TransformAll(0.0, 0.0, text->startPoint.x, text->startPoint.y, 1.0 / s, 1.0 / s, 0.0);
    return path;
}

// ------------------------------------------------------------------ z-order

void TGroup::BringCutLinesToFront(TList* moved)
{
    WillChange();
    MarkEdited();
    const auto cutLine = [](TZukei* f) { return f->kind != ZukeiKind::Group && f->GetLineType() >= 10; };
    for (TZukei* child : children)
        if (TGroup* inner = AsContainer(child))
            inner->BringCutLinesToFront(moved);
    MoveNoted(*this, true, [&](TZukei* f) { return f->kind == ZukeiKind::Rectangle || cutLine(f); }, moved);
    MoveNoted(*this, true, cutLine, moved);
}

void TGroup::BringTextsToFront(TList* moved)
{
    WillChange();
    MarkEdited();
    for (TZukei* child : children)
        if (TGroup* inner = AsContainer(child))
            inner->BringTextsToFront(moved);
    MoveNoted(*this, true, [](TZukei* f) { return f->kind == ZukeiKind::Text; }, moved);
}

void TGroup::MoveChildrenAt(const std::vector<std::uint32_t>& positions, std::size_t destination)
{
    WillChange();
    MarkEdited();
    const std::size_t n = children.size();
    if (positions.empty() || !std::is_sorted(positions.begin(), positions.end()) ||
        std::adjacent_find(positions.begin(), positions.end()) != positions.end() || positions.back() >= n ||
        destination > n - positions.size())
        return;
    // Only the runs whose places the reorder changes are settled.
    RunsBeforeMove(positions, destination);
    // Edits waiting to be filed name positions of the list as it is.
    TakeIndexAside();
    FileEditedLater();
    TList taken;
    taken.reserve(positions.size());
    std::size_t write = positions.front(), next = 0;
    for (std::size_t read = write; read < n; ++read) {
        if (next < positions.size() && positions[next] == read) {
            taken.push_back(children[read]);
            ++next;
        } else {
            children[write++] = children[read];
        }
    }
    const auto at = children.begin() + std::ptrdiff_t(destination);
    std::move_backward(at, children.begin() + std::ptrdiff_t(n - taken.size()), children.end());
    std::copy(taken.begin(), taken.end(), at);
    if (index_ != nullptr && !index_->TakeMoved(children, positions, destination))
        DropIndex();
}

void TGroup::BringToFront(TList* listed, bool groupsAsUnits)
{
    WillChange();
    MarkEdited();
    MoveListedZ(*this, Listed(listed), groupsAsUnits, true);
}

void TGroup::SendToBack(TList* listed, bool groupsAsUnits)
{
    WillChange();
    MarkEdited();
    MoveListedZ(*this, Listed(listed), groupsAsUnits, false);
}

bool TGroup::ListedWouldMove(const TList* listed, bool groupsAsUnits, bool toFront) const
{
    return ListedZMoves(*this, Listed(listed), groupsAsUnits, toFront);
}

void TGroup::MoveListedToEnd(const TList* listed)
{
    WillChange();
    MarkEdited();
    const Listed set(listed);
    MoveNoted(*this, true, [&set](TZukei* f) { return set.Has(f); });
}

void TGroup::MoveListedToStart(const TList* listed)
{
    WillChange();
    MarkEdited();
    const Listed set(listed);
    MoveNoted(*this, false, [&set](TZukei* f) { return set.Has(f); });
}

// ----------------------------------------------------------- picture numbers

namespace {

// The picture numbers of the figures below g moved; every container below
// g holding one that moved takes a new revision, so that the copies block
// inserts keep of a definition (in the library, a definition is such a
// container) are placed anew with the new numbers. Answers whether any
// number below g moved.
bool RenumberImagesIn(TGroup& g, int removedIndex, int replacementIndex)
{
    bool moved = false;
    for (TZukei* child : g.children) {
        if (TGroup* inner = AsGroup(child)) {
            if (RenumberImagesIn(*inner, removedIndex, replacementIndex)) {
                inner->MarkEdited();
                moved = true;
            }
            continue;
        }
        if (!Is<TPolygon>(child) && !Is<TDPath>(child) && !Is<TSikaku>(child))
            continue;
        if (child->imageIndex == removedIndex) {
            child->imageIndex = replacementIndex;
            moved = true;
        } else if (child->imageIndex > removedIndex) {
            child->imageIndex -= 1;
            moved = true;
        }
    }
    return moved;
}

}  // namespace

void TGroup::RenumberImageRefs(int removedIndex, int replacementIndex)
{
    WillChange();
    MarkEdited();
    RenumberImagesIn(*this, removedIndex, replacementIndex);
}

// ------------------------------------------------ delete, cut, copy, paste

void TGroup::DeleteListed(const TList* listed, TGroup* blockDefs)
{
    WillChange();
    MarkEdited();
    DeleteListedIn(*this, Listed(listed), false, blockDefs);
}

void TGroup::DeleteListedInTree(const TList* listed, TGroup* blockDefs)
{
    WillChange();
    MarkEdited();
    DeleteListedIn(*this, Listed(listed), true, blockDefs);
}

void TGroup::DeleteListed(const TFigureSet& listed, TGroup* blockDefs)
{
    WillChange();
    MarkEdited();
    DeleteListedIn(*this, listed, false, blockDefs);
}

void TGroup::DeleteListedInTree(const TFigureSet& listed, TGroup* blockDefs)
{
    WillChange();
    MarkEdited();
    DeleteListedIn(*this, listed, true, blockDefs);
}

namespace {

// The listed figures taken out of the group (inside its groups too when
// inTree) into out: a shared one as a copy of its own, made before the tree
// changes.
void TakeListedFrom(TGroup& group, const TFigureSet& listed, bool inTree, TList* out, TGroup* blockDefs)
{
    TTaking taking(out);
    TFigureCopier copier;
    std::size_t met = 0;
    CopySharedListedIn(group, listed, inTree, copier, taking.copies, met);
    // Room for them all before the tree changes: the walk below cannot fail.
    if (out->capacity() < out->size() + met)
        out->reserve(std::max(out->size() + met, 2 * out->capacity()));
    DeleteListedIn(group, listed, inTree, blockDefs, &taking);
}

}  // namespace

void TGroup::TakeListed(const TFigureSet& listed, TList* out, TGroup* blockDefs)
{
    WillChange();
    MarkEdited();
    TakeListedFrom(*this, listed, false, out, blockDefs);
}

void TGroup::TakeListedInTree(const TFigureSet& listed, TList* out, TGroup* blockDefs)
{
    WillChange();
    MarkEdited();
    TakeListedFrom(*this, listed, true, out, blockDefs);
}

void TGroup::DeleteChildrenAt(const std::vector<std::uint32_t>& positions)
{
    DeleteChildrenAt(positions, {});
}

bool TGroup::DeleteChildrenAt(const std::vector<std::uint32_t>& positions, const std::vector<TEmptiedChild>& emptied)
{
    return RemoveChildrenAt(positions, emptied, [](TZukei* child) { delete child; });
}

void TGroup::TakeChildrenAt(const std::vector<std::uint32_t>& positions, TList* out)
{
    if (out == nullptr) {
        DeleteChildrenAt(positions);
        return;
    }
    const bool knewGraph = GraphKnown();
    WillChange();
    MarkEdited();
    // The list is as it was until the removal below, which follows it.
    GraphKeptAfter(knewGraph);
    // The copies of the shared ones and the room for them all first, as
    // TakeListed makes them: the removal below cannot fail.
    TTaking taking(out);
    TFigureCopier copier;
    for (const std::uint32_t p : positions) {
        if (p >= children.size())
            continue;
        SettleRunAt(p);
        if (SharedWithin(*children[p]))
            taking.copies.push_back(copier.Copy(*children[p]));
    }
    if (out->capacity() < out->size() + positions.size())
        out->reserve(std::max(out->size() + positions.size(), 2 * out->capacity()));
    RemoveChildrenAt(positions, {}, [&taking](TZukei* child) { taking.Take(child); });
}

bool TGroup::RemoveChildrenAt(const std::vector<std::uint32_t>& positions, const std::vector<TEmptiedChild>& emptied,
                              const std::function<void(TZukei*)>& gone)
{
    const bool knewGraph = GraphKnown();
    WillChange();
    MarkEdited();
    if (positions.empty() && emptied.empty())
        return false;
    const TBoxOf before(*this);
    bool edge = false;
    for (const TEmptiedChild& inner : emptied)
        edge = edge || (inner.child != nullptr ? !MovedClearOfEdges(inner.box, *inner.child, *this)
                                               : !ClearOfEdges(inner.box, *this));
    if (!positions.empty()) {
        // Each child deleted is asked for a few deletes ahead: its box is
        // read and its holds let go of, and those of a big list lie far
        // apart in memory.
        constexpr std::size_t kAhead = 16;
        const auto ask = [&](std::size_t k) {
            if (k < positions.size() && positions[k] < children.size()) {
                const TZukei* ahead = children[positions[k]];
                __builtin_prefetch(&ahead->left, 0, 3);
                PrefetchHolds(ahead);
            }
        };
        for (std::size_t k = 0; k < kAhead; ++k)
            ask(k);
        std::size_t write = positions.front();
        std::size_t next = 0;
        for (std::size_t read = write; read < children.size(); ++read) {
            if (next < positions.size() && positions[next] == read) {
                ask(next + kAhead);
                TZukei* child = children[read];
                edge = edge || !ClearOfEdges(TBoxOf(*child).at, *this);
                SettleRunAt(read);
                gone(child);
                ++next;
                continue;
            }
            children[write++] = children[read];
        }
        children.resize(write);
    }
    if (children.capacity() / 2 > children.size())
        children.shrink_to_fit();
    ChildrenRemoved(positions);
    GraphAfterRemoval(knewGraph, positions);
    if (!emptied.empty()) {
        TList moved;
        moved.reserve(emptied.size());
        for (const TEmptiedChild& inner : emptied)
            moved.push_back(inner.child);
        ChildrenEdited(moved);
    }
    if (edge)
        TakeBoundsAfterRemoval();
    return !(TBoxOf(*this) == before);
}

int TGroup::CopyListed(const TList* listed, TList* out) const
{
    if (out != nullptr) {
        TFigureCopier copier;
        CopyListedIn(*this, Listed(listed), false, out, copier);
    }
    return GetCount();
}

void TGroup::CopyListedInTree(const TList* listed, TList* out) const
{
    if (out != nullptr) {
        TFigureCopier copier;
        CopyListedIn(*this, Listed(listed), true, out, copier);
    }
}

void TGroup::CopyListedInTree(const TFigureSet& listed, TList* out) const
{
    if (out != nullptr) {
        TFigureCopier copier;
        CopyListedIn(*this, listed, true, out, copier);
    }
}

void TGroup::CutListed(const TList* listed, TList* out)
{
    WillChange();
    MarkEdited();
    CopyListed(listed, out);
    const Listed set(listed);
    std::vector<std::uint32_t> erased;
    std::uint32_t position = 0;
    std::erase_if(children, [&](TZukei* child) {
        const std::uint32_t at = position++;
        if (!set.Has(child))
            return false;
        SettleRunAt(at);
        delete child;
        erased.push_back(at);
        return true;
    });
    children.shrink_to_fit();
    ChildrenRemoved(erased);
}

void TGroup::CutListedInTree(const TList* listed, TList* out, TGroup* blockDefs)
{
    WillChange();
    MarkEdited();
    CopyListedInTree(listed, out);
    DeleteListedInTree(listed, blockDefs);
}

void TGroup::PasteFigures(const TList* figures, TList* newSelection, TGroup* blockDefs)
{
    WillChange();
    MarkEdited();
    if (figures != nullptr) {
        for (const TZukei* f : *figures) {
            if (f == nullptr)
                continue;
            TZukei* copy = f->Clone();
            // Filed as it comes; the bounding below files again a copy
            // whose box it moves.
            AddChild(copy);
            if (newSelection != nullptr)
                newSelection->push_back(copy);
        }
    }
    pendingCount = GetCount();
    UpdateBoundsKeepingIndex(blockDefs);
}

// -------------------------------------------------------------- conversions

void TGroup::SplitListedTexts(TList* listed, TList* out)
{
    WillChange();
    MarkEdited();
    TList scratch;
    Listed set(listed);
    SplitTextsIn(*this, set, out != nullptr ? out : &scratch);
    set.TakeRemovedFrom(listed);
    for (TZukei* f : scratch)
        delete f;
}

void TGroup::TextToPaths(TDCanvas2d* canvas, TList* listed, TGroup* blockDefs)
{
    WillChange();
    MarkEdited();
    if (canvas == nullptr)
        return;
    TextToPathsIn(*this, canvas, Listed(listed), blockDefs);
}

void TGroup::PolygonsToSikaku(TList* listed, TGroup* blockDefs)
{
    WillChange();
    MarkEdited();
    Listed set(listed);
    ConvertListedIn(*this, set, blockDefs, [](TZukei* f) -> TZukei* {
        auto* polygon = dynamic_cast<TPolygon*>(f);
        if (polygon == nullptr || polygon->VertexCount() != 4)
            return nullptr;
        auto* r = new TSikaku();
        r->CopyAttributes(polygon);
        r->SetFromPolygon(polygon);
        return r;
    });
    set.TakeRemovedFrom(listed);
}

void TGroup::ArcsToPolygons(TList* listed, TGroup* blockDefs)
{
    WillChange();
    MarkEdited();
    Listed set(listed);
    ConvertListedIn(*this, set, blockDefs, [](TZukei* f) -> TZukei* {
        auto* arc = dynamic_cast<TEnko*>(f);
        return arc != nullptr ? PolygonFromArc(arc) : nullptr;
    });
    set.TakeRemovedFrom(listed);
}

void ArcToPolygon(const TEnko* arc, TPolygon* polygon)
{
    if (arc == nullptr || polygon == nullptr)
        return;
    const double cx = arc->centre[0].x, cy = arc->centre[0].y, r = arc->radius;
    // An arc becomes a closed sector through its centre.
    if (arc->fullCircle == 0)
        polygon->AddVertex(cx, cy);
    if (r < 1e-6 || !std::isfinite(r) || !std::isfinite(arc->startAngle) || !std::isfinite(arc->arcAngle))
        return;
    constexpr int kStepsPerHalfTurn = 20;
    constexpr double step = kPi / kStepsPerHalfTurn;
    // The start into 0..2 pi, the sweep into (1e-6, 2 pi + 1e-6]; fmod
    // rather than repeated steps, so that a huge angle cannot hang the walk.
    double a0 = std::fmod(arc->startAngle, kTwoPi);
    if (a0 < 0.0)
        a0 += kTwoPi;
    double sweep = arc->arcAngle;
    if (sweep > kTwoPi)
        sweep = std::fmod(sweep, kTwoPi);
    if (sweep <= 1e-6) {
        sweep = std::fmod(sweep, kTwoPi);
        for (int i = 0; i < 2 && sweep <= 1e-6; ++i)
            sweep += kTwoPi;
    }
    const double a1 = a0 + sweep;
    const double k = arc->ratio, c = std::cos(arc->tiltAngle), s = std::sin(arc->tiltAngle);
    const auto add = [&](double t) {
        const double u = r * std::cos(t), v = k * r * std::sin(t);
        polygon->AddVertex(cx + u * c - v * s, cy + u * s + v * c);
    };
    // Counting steps rather than summing them keeps the last regular point
    // from landing a hair short of the end and doubling it.
    for (int i = 0;; ++i) {
        const double t = a0 + i * step;
        if (t >= a1 - 1e-9) {
            add(a1);
            break;
        }
        add(t);
    }
}

TPolygon* PolygonFromArc(const TEnko* arc)
{
    auto* polygon = new TPolygon();
    polygon->CopyAttributes(arc);
    // A polygon's own defaults (filled, no outline) would hide the arc
    // and whatever lies under it.
    polygon->filled = arc->fillFlag != 0 ? 1 : 0;
    polygon->outlined = arc->outlineFlag != 0 ? 1 : 0;
    ArcToPolygon(arc, polygon);
    return polygon;
}

// ------------------------------------------------- walks to figure kinds

int TGroup::AssignSikakuAttributes(TList* targets, const TSikaku* src)
{
    WillChange();
    MarkEdited();
    const Listed set(targets);
    ForEachInTree(*this, [&](TZukei* f) {
        if (auto* r = dynamic_cast<TSikaku*>(f); r != nullptr && set.Has(r))
            r->CopySikakuAttributes(src);
    });
    return GetCount();
}

void TGroup::LoadTextureImages(const AnsiString& folder, TMixStream* images, TStringList* loaded,
                               bool allowLoad)
{
    WillChange();
    MarkEdited();
    ForEachInTree(*this, [&](TZukei* f) {
        if (auto* p = dynamic_cast<TPolygon*>(f))
            p->LoadTextureImage(folder, images, loaded, allowLoad);
        else if (auto* r = dynamic_cast<TSikaku*>(f))
            r->LoadTextureImage(folder, images, loaded, allowLoad);
    });
}

void TGroup::LoadMissingTextureImages(int base, const AnsiString& folder, TMixStream* images,
                                      TStringList* loaded, bool allowLoad)
{
    WillChange();
    MarkEdited();
    ForEachInTree(*this, [&](TZukei* f) {
        if (auto* p = dynamic_cast<TPolygon*>(f))
            p->LoadMissingTextureImage(base, folder, images, loaded, allowLoad);
        else if (auto* r = dynamic_cast<TSikaku*>(f))
            r->LoadMissingTextureImage(base, folder, images, loaded, allowLoad);
    });
}

TGraph* TGroup::FirstGraph() const
{
    if (!OpenForSelection(*this))
        return nullptr;
    for (TZukei* child : children)
        if (auto* graph = dynamic_cast<TGraph*>(child))
            return graph;
    return nullptr;
}

void TGroup::CollectLines(TList* out) const
{
    if (out != nullptr)
        CollectOpen<TSen>(*this, out);
}

void TGroup::CollectArcs(TList* out) const
{
    if (out != nullptr)
        CollectOpen<TEnko>(*this, out);
}
