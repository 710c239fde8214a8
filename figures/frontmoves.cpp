#include "figures/frontmoves.h"

#include "figures/zukei.h"

namespace {

// How far ahead a list's figures are asked for from memory: a list of a
// million figures is read once, figure by figure, far apart. Only the
// kind and the line type are read, which lie together.
constexpr std::size_t kAhead = 32;

void AskAhead(const TZukei* f)
{
    __builtin_prefetch(&f->kind);
}

TGroup* AsContainer(TZukei* figure)
{
    return figure->kind == ZukeiKind::Group ? dynamic_cast<TGroup*>(figure) : nullptr;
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

// The moves of the list and of the lists inside it, as the walks make them:
// the figures of class 1 or more to the end (only those before the last
// figure of class 0 move), then, with two classes, those of class 2 to the
// end of that.
template <class Classify>
void MovesOf(TGroup& g, bool twoClasses, Classify classify, TFrontMoves& out)
{
    const TList& children = g.children;
    const std::size_t n = children.size();
    // The figures brought forward that stand at the end already, read from
    // the last.
    std::vector<std::uint8_t> tailClasses;
    std::size_t tail = n;
    while (tail > 0) {
        if (tail > kAhead)
            AskAhead(children[tail - 1 - kAhead]);
        const std::uint8_t k = classify(*children[tail - 1]);
        if (k == 0)
            break;
        if (twoClasses)
            tailClasses.push_back(k);
        --tail;
    }
    std::vector<std::uint32_t> positions;
    std::vector<std::uint8_t> classes;
    std::vector<TGroup*> inner;
    for (std::size_t i = 0; i < tail; ++i) {
        if (i + kAhead < tail)
            AskAhead(children[i + kAhead]);
        TZukei* child = children[i];
        if (TGroup* container = AsContainer(child)) {
            inner.push_back(container);
            continue;
        }
        if (const std::uint8_t k = classify(*child); k != 0) {
            positions.push_back(std::uint32_t(i));
            if (twoClasses)
                classes.push_back(k);
        }
    }
    for (TGroup* container : inner)
        MovesOf(*container, twoClasses, classify, out);
    if (!positions.empty())
        out.push_back(TListMove{&g, positions, tail - positions.size()});
    if (!twoClasses)
        return;
    // After that move the figures brought forward stand together at the
    // end in their order: those of class 2 go behind the last of class 1.
    classes.insert(classes.end(), tailClasses.rbegin(), tailClasses.rend());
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
