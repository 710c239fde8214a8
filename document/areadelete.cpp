#include "document/areadelete.h"

#include "document/pagedata.h"
#include "figures/areaerase.h"
#include "figures/layers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

bool Finite(const TALine& l)
{
    return std::isfinite(l.x1) && std::isfinite(l.y1) && std::isfinite(l.x2) && std::isfinite(l.y2);
}

bool FiniteEnds(const TSen& line)
{
    return std::isfinite(line.ends[0].x) && std::isfinite(line.ends[0].y) && std::isfinite(line.ends[1].x) &&
           std::isfinite(line.ends[1].y);
}

TABox BoxOf(XY a, XY b)
{
    return MakeTABox(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// A piece of a line, in the line's attributes, as the delete puts it in.
std::unique_ptr<TSen> PieceOf(const TALine& piece, const TSen& line, TGroup* defs)
{
    auto made = std::make_unique<TSen>(piece.x1, piece.y1, piece.x2, piece.y2);
    made->CopyAttributes(&line);
    made->SetSelected(false);
    made->UpdateBounds(defs);
    return made;
}

// ------------------------------------------------------------ plain road

// The containers holding the lines, found through each layer's index
// around the area (every child where there is none), into groups.
void FindContainers(TGroup& group, const TABox& box, std::unordered_map<const TZukei*, TGroup*>& found,
                    std::size_t& left, const TGroup* defs)
{
    const auto visit = [&](TZukei* child) {
        if (left == 0)
            return;
        if (const auto it = found.find(child); it != found.end()) {
            if (it->second == nullptr) {
                it->second = &group;
                --left;
            }
        } else if (child->kind == ZukeiKind::Group) {
            if (auto* inner = dynamic_cast<TGroup*>(child))
                FindContainers(*inner, box, found, left, defs);
        }
    };
    std::vector<std::uint32_t> near;
    if (group.ChildrenNear(box.x1, box.y1, box.x2, box.y2, near, defs)) {
        for (const std::uint32_t i : near)
            visit(group.children[i]);
    } else {
        for (TZukei* child : group.children)
            visit(child);
    }
}

TAreaDeletePlan PlanPlain(const TPageData& doc, XY a, XY b)
{
    TAreaDeletePlan plan;
    plan.road = TAreaDeleteRoad::Plain;
    const TABox box = BoxOf(a, b);
    TGroup* defs = doc.Reference.get();
    TList gathered;
    doc.Page->SelectCrossingRect(&gathered, box.x1, box.y1, box.x2, box.y2, defs);
    // Each line is cut on its own, so that its pieces are known as its own.
    const TAVertex area[5] = {{}, {a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
    std::vector<std::pair<TSen*, TLineList>> cuts;
    for (TZukei* figure : gathered) {
        auto* line = dynamic_cast<TSen*>(figure);
        if (line == nullptr || !FiniteEnds(*line))
            continue;
        // Cut as a copy: the cut marks the lines it cuts, and the line
        // itself (which an undo snapshot may hold too) stays as it is.
        const std::unique_ptr<TZukei> probe(line->Clone());
        const TList one{probe.get()};
        TLineList pieces;
        EraseLinesInsideArea(&one, area, 4, &pieces);
        // A line whose pieces cannot be drawn stays whole.
        if (std::all_of(pieces.begin(), pieces.end(), [](const TALine& p) { return Finite(p); }))
            cuts.emplace_back(line, std::move(pieces));
    }
    std::unordered_map<const TZukei*, TGroup*> containers;
    for (const auto& cut : cuts)
        containers.emplace(cut.first, nullptr);
    std::size_t left = containers.size();
    // Looked for in the layers of the table alone: the document's delete
    // walks only those, and a line outside them (directly on the page, as
    // a file may put one) would get its pieces beside it and stay whole.
    doc.ForEachLayer([&](TGLayar* layer, int) { FindContainers(*layer, box, containers, left, defs); });
    for (const auto& [line, pieces] : cuts) {
        TGroup* container = containers[line];
        if (container == nullptr)
            continue;
        TAreaDeletePlan::TCutLine cut;
        cut.line = line;
        cut.container = container;
        cut.firstPiece = std::uint32_t(plan.pieces.size());
        cut.pieceCount = std::uint32_t(pieces.size());
        for (const TALine& piece : pieces)
            plan.pieces.push_back(PieceOf(piece, *line, defs));
        plan.lines.push_back(cut);
    }
    return plan;
}

void ApplyPlain(TPageData& doc, TAreaDeletePlan& plan)
{
    TList candidates;
    candidates.reserve(plan.lines.size());
    for (const TAreaDeletePlan::TCutLine& cut : plan.lines)
        candidates.push_back(cut.line);
    // Each piece goes where its line was, into its layer or group.
    doc.OwnContainersOf(candidates);
    for (const TAreaDeletePlan::TCutLine& cut : plan.lines)
        for (std::uint32_t k = 0; k < cut.pieceCount; ++k)
            cut.container->AddChild(plan.pieces[cut.firstPiece + k].get());
    doc.DeleteSelectionInTree(&candidates);
}

// ---------------------------------------------------------- by place

// The walk of TGroup::SelectCrossingRect over the tree: each line found is
// cut at once, while it is at hand, and noted with its container, its
// position and its pieces (made selected, as the delete leaves them); each
// container walked into is noted with its parent, and kept only when it
// holds a line cut. A line found directly on the page, or in a container
// of the page that is no layer of the table, ends the walk: the document's
// delete walks only the layers of its table, and the plain road leaves such
// a line whole.
struct TGatherByPlace {
    const TPageData& doc;
    TABox box;
    TGroup* defs = nullptr;
    TAreaCut cutter;
    TAreaDeletePlan& plan;
    TLineList pieces;
    bool plain = false;

    // The children of a big layer lie far apart in memory: each is asked
    // for a few children ahead (a line's class, kind and ends lie in its
    // first three cache lines), rather than waited for in turn.
    static constexpr std::size_t kAhead = 16;
    static void Ask(const TZukei* figure)
    {
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(figure);
        for (const std::uintptr_t line : {0, 64, 128})
            __builtin_prefetch(reinterpret_cast<const void*>(at + line), 0, 3);
    }

    void Walk(TGroup& group, std::int32_t entry)
    {
        if (!OpenForSelection(group))
            return;
        std::vector<std::uint32_t> near;
        if (group.ChildrenNear(box.x1, box.y1, box.x2, box.y2, near, defs)) {
            for (std::size_t k = 0; k < near.size() && !plain; ++k) {
                if (k + kAhead < near.size())
                    Ask(group.children[near[k + kAhead]]);
                Visit(group, entry, near[k]);
            }
        } else {
            const std::size_t n = group.children.size();
            for (std::size_t i = 0; i < n && !plain; ++i) {
                if (i + kAhead < n)
                    Ask(group.children[i + kAhead]);
                Visit(group, entry, std::uint32_t(i));
            }
        }
    }

    bool InTable(const TGroup* layer) const
    {
        const int slotCount = doc.SlotCount();
        for (int i = 0; i < slotCount; ++i)
            if (doc.Layers[std::size_t(i)] == layer)
                return true;
        return false;
    }

    void Visit(TGroup& group, std::int32_t entry, std::uint32_t i)
    {
        TZukei* child = group.children[i];
        if (child->kind == ZukeiKind::Line) {
            auto* line = dynamic_cast<TSen*>(child);
            if (line == nullptr || !line->HasEndInRect(box.x1, box.y1, box.x2, box.y2))
                return;
            if (entry < 0) {
                plain = true;
                return;
            }
            if (!FiniteEnds(*line))
                return;
            pieces.clear();
            cutter.Cut(line->GetX1(), line->GetY1(), line->GetX2(), line->GetY2(), pieces);
            // A line whose pieces cannot be drawn stays whole.
            if (!std::all_of(pieces.begin(), pieces.end(), [](const TALine& p) { return Finite(p); }))
                return;
            TAreaDeletePlan::TCutLine cut;
            cut.line = line;
            cut.container = &group;
            cut.position = i;
            cut.containerEntry = std::uint32_t(entry);
            cut.firstPiece = std::uint32_t(plan.pieces.size());
            cut.pieceCount = std::uint32_t(pieces.size());
            for (const TALine& piece : pieces) {
                std::unique_ptr<TSen> made = PieceOf(piece, *line, defs);
                made->SetSelected(true);
                made->SelectAllVertices(true);
                plan.pieces.push_back(std::move(made));
            }
            plan.lines.push_back(cut);
        } else if (child->kind == ZukeiKind::Group) {
            auto* inner = dynamic_cast<TGroup*>(child);
            if (inner == nullptr)
                return;
            const std::size_t at = plan.containers.size();
            const std::size_t linesBefore = plan.lines.size();
            plan.containers.push_back(TAreaDeletePlan::TContainer{inner, entry});
            Walk(*inner, std::int32_t(at));
            if (plan.lines.size() == linesBefore)
                plan.containers.resize(at);
            else if (entry < 0 && !InTable(inner))
                plain = true;
        }
    }
};

TAreaDeletePlan PlanByPlace(const TPageData& doc, XY a, XY b)
{
    TAreaDeletePlan plan;
    plan.road = TAreaDeleteRoad::ByPlace;
    const TAVertex area[5] = {{}, {a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
    TGatherByPlace gather{doc, BoxOf(a, b), doc.Reference.get(), TAreaCut(area, 4), plan, {}, false};
    gather.Walk(*doc.Page, -1);
    if (gather.plain)
        return PlanPlain(doc, a, b);
    return plan;
}

void ApplyByPlace(TPageData& doc, TAreaDeletePlan& plan)
{
    // The groups holding lines are parted from the snapshots before their
    // lists change; a layer's list is the document's own.
    TList nested;
    for (const TAreaDeletePlan::TCutLine& cut : plan.lines)
        if (plan.containers[cut.containerEntry].parent != -1)
            nested.push_back(cut.line);
    doc.OwnContainersOf(nested);
    for (const TAreaDeletePlan::TCutLine& cut : plan.lines)
        for (std::uint32_t k = 0; k < cut.pieceCount; ++k)
            cut.container->AddChild(plan.pieces[cut.firstPiece + k].get());

    TList gone;
    gone.reserve(plan.lines.size());
    for (const TAreaDeletePlan::TCutLine& cut : plan.lines)
        gone.push_back(cut.line);
    doc.LetGoOfLeaves(gone);

    // Every layer's list counts as changed, as after the document's delete.
    doc.ForEachLayer([](TGLayar* layer, int) { layer->MarkEdited(); });
    // Each container deletes its lines by their positions; a container
    // inside comes before the one holding it, which then files it again.
    const std::size_t count = plan.containers.size();
    std::vector<std::vector<std::uint32_t>> positions(count);
    std::vector<std::vector<TGroup::TEmptiedChild>> emptied(count);
    for (const TAreaDeletePlan::TCutLine& cut : plan.lines)
        positions[cut.containerEntry].push_back(cut.position);
    for (std::size_t e = count; e-- > 0;) {
        if (positions[e].empty() && emptied[e].empty())
            continue;
        TGroup& group = *plan.containers[e].group;
        TGroup::TEmptiedChild was{&group, {group.left, group.top, group.width, group.height}};
        const std::int32_t parent = plan.containers[e].parent;
        if (group.DeleteChildrenAt(positions[e], emptied[e]) && parent != -1)
            emptied[std::size_t(parent)].push_back(was);
    }
}

}  // namespace

TAreaDeletePlan PlanAreaDelete(const TPageData& doc, XY a, XY b, TAreaDeleteRoad road)
{
    return road == TAreaDeleteRoad::Plain ? PlanPlain(doc, a, b) : PlanByPlace(doc, a, b);
}

void ApplyAreaDelete(TPageData& doc, TAreaDeletePlan& plan)
{
    if (plan.lines.empty())
        return;
    const bool plain = plan.road == TAreaDeleteRoad::Plain;
    if (plain)
        ApplyPlain(doc, plan);
    else
        ApplyByPlace(doc, plan);
    // The road by place made its pieces selected already.
    doc.Selection.reserve(doc.Selection.size() + plan.pieces.size());
    for (std::unique_ptr<TSen>& piece : plan.pieces) {
        TSen* added = piece.release();
        doc.Selection.push_back(added);
        if (plain) {
            added->SetSelected(true);
            added->SelectAllVertices(true);
        }
    }
    plan = TAreaDeletePlan();
}
