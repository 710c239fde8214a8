#include "figures/frontmoves.h"

#include "figures/zukei.h"
#include "platform/bandworkers.h"

#include <algorithm>
#include <atomic>

namespace {

// How far ahead a list's figures are asked for from memory: a list of a
// million figures is read once, figure by figure, far apart (in parts side
// by side, the parts' requests in flight together). Only the kind and the
// line type are read, which lie together.
constexpr std::size_t kAhead = 32;

void AskAhead(const TZukei* f)
{
    __builtin_prefetch(&f->kind);
}

// The classes of the figures brought to the front: 0 for those that stay
// behind, else the class, the higher ones in front of the lower. A
// container is of class 0 and is walked into.
std::uint8_t CutLineClass(const TZukei& f)
{
    if (f.kind == ZukeiKind::Group)
        return 0;
    // The field itself, which no kind of figure answers otherwise: the
    // call through the class table would fetch another line of each.
    if (f.lineType >= 10)
        return 2;
    return f.kind == ZukeiKind::Rectangle ? 1 : 0;
}

std::uint8_t TextClass(const TZukei& f)
{
    return f.kind == ZukeiKind::Text ? 1 : 0;
}

// What a look at a stretch of a list finds: the figures brought forward
// (their positions and classes, ascending), the containers' positions, and
// the place after the last figure that stays behind (0 for none).
struct TLook {
    std::vector<std::uint32_t> positions;
    std::vector<std::uint8_t> classes;
    std::vector<std::uint32_t> inner;
    std::size_t staysTo = 0;

    void Append(TLook&& later)
    {
        positions.insert(positions.end(), later.positions.begin(), later.positions.end());
        classes.insert(classes.end(), later.classes.begin(), later.classes.end());
        inner.insert(inner.end(), later.inner.begin(), later.inner.end());
        staysTo = std::max(staysTo, later.staysTo);
    }
};

template <class Classify>
void Look(const TList& children, std::size_t from, std::size_t to, Classify classify, TLook& look)
{
    for (std::size_t i = from; i < to; ++i) {
        if (i + kAhead < to)
            AskAhead(children[i + kAhead]);
        const TZukei& child = *children[i];
        const std::uint8_t k = child.kind == ZukeiKind::Group ? 0 : classify(child);
        if (k == 0) {
            if (child.kind == ZukeiKind::Group)
                look.inner.push_back(std::uint32_t(i));
            look.staysTo = i + 1;
            continue;
        }
        look.positions.push_back(std::uint32_t(i));
        look.classes.push_back(k);
    }
}

// The whole list looked at: a long one in parts side by side, each part's
// findings joined in order; a part that fails leaves the look to one walk.
template <class Classify>
TLook LookAt(const TList& children, Classify classify)
{
    const std::size_t n = children.size();
    const int parts = n >= TFrontMovesSettings::partMinimum ? PartThreadCount() : 1;
    TLook look;
    if (parts > 1) {
        std::vector<TLook> found(std::size_t(parts), TLook{});
        std::atomic<bool> failed{false};
        RunParts(parts, [&](int part) {
            const std::size_t from = n * std::size_t(part) / std::size_t(parts);
            const std::size_t to = n * std::size_t(part + 1) / std::size_t(parts);
            try {
                Look(children, from, to, classify, found[std::size_t(part)]);
            } catch (...) {
                failed = true;
            }
        });
        if (!failed) {
            for (TLook& part : found)
                look.Append(std::move(part));
            return look;
        }
        look = TLook{};
    }
    Look(children, 0, n, classify, look);
    return look;
}

// The moves of the list and of the lists inside it, as the walks make them:
// the figures of class 1 or more to the end (only those before the last
// figure of class 0 move), then, with two classes, those of class 2 to the
// end of that.
template <class Classify>
void MovesOf(TGroup& g, bool twoClasses, Classify classify, TFrontMoves& out)
{
    const std::size_t n = g.children.size();
    TLook look = LookAt(g.children, classify);
    for (const std::uint32_t p : look.inner)
        if (auto* container = dynamic_cast<TGroup*>(g.children[p]))
            MovesOf(*container, twoClasses, classify, out);
    // Those after the last figure staying behind stand at the end already.
    const std::size_t tail = look.staysTo;
    const auto inTail = std::lower_bound(look.positions.begin(), look.positions.end(), tail);
    const auto moving = std::size_t(inTail - look.positions.begin());
    if (moving > 0)
        out.push_back(TListMove{&g, std::vector<std::uint32_t>(look.positions.begin(), inTail), tail - moving});
    if (!twoClasses)
        return;
    // After that move the figures brought forward stand together at the
    // end in their order: those of class 2 go behind the last of class 1.
    const std::vector<std::uint8_t>& classes = look.classes;
    const std::size_t start = n - classes.size();
    std::size_t last = classes.size();
    for (std::size_t j = classes.size(); j > 0; --j)
        if (classes[j - 1] == 1) {
            last = j - 1;
            break;
        }
    if (last == classes.size())
        return;
    std::vector<std::uint32_t> second;
    for (std::size_t j = 0; j < last; ++j)
        if (classes[j] == 2)
            second.push_back(std::uint32_t(start + j));
    if (!second.empty()) {
        const std::size_t destination = start + last + 1 - second.size();
        out.push_back(TListMove{&g, std::move(second), destination});
    }
}

}  // namespace

TFrontMoves CutLinesToFrontMoves(TGroup& top)
{
    TFrontMoves moves;
    MovesOf(top, true, CutLineClass, moves);
    return moves;
}

TFrontMoves TextsToFrontMoves(TGroup& top)
{
    TFrontMoves moves;
    MovesOf(top, false, TextClass, moves);
    return moves;
}

void MakeFrontMoves(const TFrontMoves& moves, TList* moved)
{
    for (const TListMove& move : moves) {
        if (moved != nullptr)
            for (const std::uint32_t p : move.positions)
                if (p < move.list->children.size())
                    moved->push_back(move.list->children[p]);
        move.list->MoveChildrenAt(move.positions, move.destination);
    }
}
