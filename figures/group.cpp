#include "figures/group.h"

#include "figures/addresstable.h"
#include "figures/block.h"
#include "figures/boxedges.h"
#include "figures/figureindex.h"
#include "figures/indexaside.h"
#include "figures/figurekinds.h"
#include "figures/enko.h"
#include "figures/graph.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/records.h"
#include "figures/selectsetting.h"
#include "figures/sen.h"
#include "figures/solid.h"
#include "geometry/hittest.h"
#include "render/canvas2d.h"
#include "platform/surface.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <atomic>
#include <optional>
#include <cmath>
#include <typeinfo>
#include <stdexcept>

namespace {

TGroup* AsGroup(TZukei* figure)
{
    return dynamic_cast<TGroup*>(figure);
}

// Leaf figures keep their boxes current through their own edits; containers
// and block inserts may hold boxes older than their contents.
bool SurelyAwayFromLeaf(const TZukei& f, double x, double y, double tol)
{
    if (f.kind == ZukeiKind::Group || f.kind == ZukeiKind::Block)
        return false;
    return x < f.left - tol || x > f.left + f.width + tol || y < f.top - tol ||
           y > f.top + f.height + tol;
}

bool RuleA(const TZukei* f, const TSelectSetting* s)
{
    const bool pc = f->GetPenColor() == s->templ.GetPenColor();
    const bool lt = f->GetLineType() == s->templ.GetLineType();
    if (s->penColor && s->lineType)
        return pc && lt;
    if (s->penColor)
        return pc;
    if (s->lineType)
        return lt;
    return true;
}

bool RuleF(const TZukei* f, const TSelectSetting* s)
{
    if (s->penColor || s->lineType)
        return RuleA(f, s);
    const bool bc = f->GetBrushColor() == s->templ.GetBrushColor();
    const bool ii = f->imageIndex == s->templ.imageIndex;
    if (s->brushColor && s->texture)
        return bc && ii;
    if (s->brushColor)
        return bc;
    if (s->texture)
        return ii;
    return true;
}

// Whether the figure is of a kind the filter takes and passes that kind's
// attribute rule.
bool PassesFilter(const TZukei* f, const TSelectSetting* s)
{
    switch (FilterKindOf(f)) {
    case FilterKind::Line:
        return s->lines && RuleA(f, s);
    case FilterKind::Dimension:
        return s->dimensions && RuleA(f, s);
    case FilterKind::Block:
        return s->blocks && RuleA(f, s);
    case FilterKind::Arc:
        return s->arcs && RuleA(f, s);
    case FilterKind::Point:
        return s->points && MatchAttributeFilter(f, s) != 0 && RuleA(f, s);
    case FilterKind::Text:
        return s->texts && (!s->fontColor || f->GetFontColor() == s->templ.GetFontColor());
    case FilterKind::Polygon:
        return s->polygons && RuleF(f, s);
    case FilterKind::Path:
        return s->paths && RuleF(f, s);
    case FilterKind::Rectangle:
        return s->faces && RuleF(f, s);
    case FilterKind::None:
        break;
    }
    return false;
}

// The write order of a container's list: an empty line after the list line
// and after every child.
template <class WriteChild>
void WriteChildList(const TGroup& g, TRecordWriter* out, const AnsiString& indent, WriteChild write)
{
    WriteListOpen(out, indent, "shapes");
    out->AddEmptyLine();
    const AnsiString inner = indent + "\t";
    for (const TZukei* child : g.children) {
        write(child, inner);
        out->AddEmptyLine();
    }
    WriteListClose(out, indent);
}

}  // namespace

// ------------------------------------------------------------ construction

namespace {

// Each container's revisions start in a range of their own, so that a
// container made where a freed one lay never takes up a revision the freed
// one had.
std::uint64_t FirstRevision()
{
    static std::atomic<std::uint64_t> made{1};
    return made.fetch_add(1, std::memory_order_relaxed) << 32;
}

}  // namespace

TGroup::TGroup() : revision_(FirstRevision())
{
    SetKind(ZukeiKind::Group);
}

TGroup::TGroup(const TGroup& source) : TGroup(source, TChildCopy::Clone) {}

TGroup::TGroup(const TGroup& source, TChildCopy mode)
    : TZukei(source),
      autoBounds(source.autoBounds),
      no(source.no),
      use(source.use),
      time(source.time),
      refName(source.refName),
      hasBox_(source.hasBox_),
      revision_(FirstRevision())
{
    SetKind(ZukeiKind::Group);
    if (mode == TChildCopy::Clone) {
        children.reserve(source.children.size());
        for (const TZukei* child : source.children)
            children.push_back(child->Clone());
    } else if (mode == TChildCopy::Hold) {
        HoldChildrenOf(source, nullptr, false);
    }
    pendingCount = static_cast<std::int32_t>(children.size());
}

TGroup::TGroup(const TGroup& source, TChildCopy mode, TGroup* dropped)
    : TGroup(source, mode == TChildCopy::Hold && dropped != nullptr ? TChildCopy::None : mode)
{
    if (mode == TChildCopy::Hold && dropped != nullptr)
        HoldChildrenOf(source, dropped, false);
}

TList TGroup::HeldInPlaceOf(const TList& wanted, TList&& dropped)
{
    // Room first: a refusal leaves dropped as it was, and past it only a
    // copy for a figure held by the most lists can fail, which leaves each
    // place holding its figure.
    dropped.reserve(wanted.size());
    TList list = std::move(dropped);
    try {
        HoldInPlace(wanted, list);
    } catch (...) {
        dropped = std::move(list);
        throw;
    }
    return list;
}

void TGroup::HoldInPlace(const TList& wanted, TList& list)
{
    const std::size_t both = std::min(list.size(), wanted.size());
    TZukei** const mine = list.data();
    TZukei* const* const theirs = wanted.data();
    // The lists mostly agree in long runs: a run compared as bytes costs a
    // fraction of comparing its places one by one.
    constexpr std::size_t kRun = 64;
    for (std::size_t at = 0; at < both; at += kRun) {
        const std::size_t end = std::min(both, at + kRun);
        if (std::memcmp(mine + at, theirs + at, (end - at) * sizeof(TZukei*)) == 0)
            continue;
        for (std::size_t i = at; i < end; ++i) {
            if (mine[i] == theirs[i])
                continue;
            // A figure that wanted holds keeps that list's hold: only
            // figures that dropped alone held are freed.
            TZukei* held = HeldOrCopied(theirs[i]);
            LetGo(mine[i]);
            mine[i] = held;
        }
    }
    for (std::size_t i = both; i < list.size(); ++i) {
        if (i + 16 < list.size())
            PrefetchHolds(list[i + 16]);
        LetGo(list[i]);
    }
    list.resize(both);
    for (std::size_t i = both; i < wanted.size(); ++i)
        list.push_back(HeldOrCopied(wanted[i]));
}

TZukei* TGroup::CopyForChange(const TZukei& figure)
{
    // The kind first: comparing types may compare their names.
    if (figure.kind == ZukeiKind::Group && typeid(figure) == typeid(TGroup))
        return new TGroup(static_cast<const TGroup&>(figure), TChildCopy::Hold);
    return figure.Clone();
}

TZukei* TGroup::HeldOrCopied(const TZukei* figure)
{
    if (figure->CanHold()) {
        figure->Hold();
        return const_cast<TZukei*>(figure);
    }
    return CopyForChange(*figure);
}

TZukei* TGroup::OwnChildAt(std::size_t i)
{
    // A place of a shared run is settled first: the child's count then
    // tells its holders.
    SettleRunAt(i);
    TZukei*& slot = children[i];
    if (!slot->Shared())
        return slot;
    // The copy is of the same class, at the same place.
    const bool knewGraph = GraphKnown();
    WillChange();
    TZukei* copy = CopyForChange(*slot);
    delete slot;  // the hold of this list only: the others keep it
    slot = copy;
    MarkEdited();
    GraphKeptAfter(knewGraph);
    return copy;
}

TGroup::~TGroup()
{
    TGroup::DeleteAllChildren();
}

TZukei* TGroup::Clone() const
{
    return new TGroup(*this);
}

void TGroup::UpdateBounds(TGroup* blockDefs)
{
    if (autoBounds == 0)
        return;
    // Whoever bounds a container may have changed its children by other
    // means: the index goes.
    ChildrenChanged();
    for (TZukei* child : children)
        child->UpdateBounds(blockDefs);
    TakeBoundsOfChildren();
}

void TGroup::UpdateBoundsKeepingIndex(TGroup* blockDefs)
{
    if (autoBounds == 0)
        return;
    TakeIndexAside();
    FileEditedLater();
    if (index_ == nullptr) {
        UpdateBounds(blockDefs);
        return;
    }
    // A child whose box this pass moves is filed again; the others stay
    // where the index has them.
    std::vector<std::uint32_t> moved;
    for (std::size_t i = 0; i < children.size(); ++i) {
        TZukei* child = children[i];
        const double box[4] = {child->left, child->top, child->width, child->height};
        child->UpdateBounds(blockDefs);
        const double now[4] = {child->left, child->top, child->width, child->height};
        if (std::memcmp(box, now, sizeof box) != 0)
            moved.push_back(std::uint32_t(i));
    }
    if (!moved.empty() && !index_->TakeChanged(children, moved, blockDefs))
        DropIndex();
    TakeBoundsOfChildren();
}

bool TChildrenBox::Taken(double out[4]) const
{
    if (any) {
        out[0] = x1, out[1] = y1, out[2] = x2, out[3] = y2;
        return true;
    }
    if (anyUnboxed) {
        std::copy(unboxed, unboxed + 4, out);
        return true;
    }
    return false;
}

void TChildrenBox::ApplyTo(TGroup& container) const
{
    container.hasBox_ = any || !anyUnboxed;
    double box[4] = {0.0, 0.0, 0.0, 0.0};
    Taken(box);
    container.left = box[0];
    container.top = box[1];
    container.width = box[2] - box[0];
    container.height = box[3] - box[1];
}

void TGroup::TakeBoundsOfChildren()
{
    if (autoBounds == 0)
        return;
    TChildrenBox box;
    // The children of a big list lie far apart in memory: each box is asked
    // for a few children ahead, rather than waited for in turn.
    constexpr std::size_t kAhead = 16;
    const std::size_t n = children.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            __builtin_prefetch(&children[i + kAhead]->left, 0, 1);
            __builtin_prefetch(&children[i + kAhead]->kind, 0, 1);
        }
        box.Add(*children[i]);
    }
    box.ApplyTo(*this);
}

void TGroup::TakeBoundsAfterRemoval()
{
    if (autoBounds == 0)
        return;
    TakeIndexAside();
    FileEditedLater();
    if (index_ != nullptr && TFigureIndexSettings::audit && !index_->Matches(children)) {
        ++TFigureIndexSettings::mismatches;
        DropIndex();
    }
    double box[4];
    bool any = false;
    // A list emptied (a cut of a whole layer) has the box of no children
    // at once, where the index would look at every entry it had.
    if (index_ == nullptr || children.empty() || !index_->ChildrenBox(children, box, any)) {
        TakeBoundsOfChildren();
        return;
    }
    TChildrenBox taken;
    taken.x1 = box[0], taken.y1 = box[1], taken.x2 = box[2], taken.y2 = box[3];
    taken.any = any;
    taken.ApplyTo(*this);
}

// ------------------------------------------------------------------ screen

void SetFramePen(TDCanvas2d* canvas, TColor color, int style)
{
    canvas->SetOverlayPenRGB(color);
    canvas->SetOverlayPenStyle(style);
    canvas->SetOverlayPenWidth(1);
    canvas->SetOverlayBrushRGB(clWhite);
    canvas->SetOverlayBrushStyle(0);
}

void DrawFrameHandles(TDCanvas2d* canvas, const TAQuad& q, bool withMiddles)
{
    canvas->SetOverlayPenWidth(1);
    const double xs[4] = {q.x1, q.x2, q.x3, q.x4};
    const double ys[4] = {q.y1, q.y2, q.y3, q.y4};
    for (int i = 0; i < 4; ++i)
        canvas->DrawHandle(kContainerHandleSize, xs[i], ys[i]);
    if (!withMiddles)
        return;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        canvas->DrawHandle(kContainerHandleSize, (xs[i] + xs[j]) / 2, (ys[i] + ys[j]) / 2);
    }
}

void TGroup::DrawSelectionFrame(TDCanvas2d* canvas, double x, double y, double w, double h,
                                TAQuad& quad) const
{
    SetFramePen(canvas, clRed, 1);
    canvas->DrawOverlayBoxFrame(2, quad, x, y, w, h, 0.0);
}

void TGroup::Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth)
{
    DrawChildren(canvas, blockDefs, trueWidth);
}

void TGroup::DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy, double dx,
                             double dy, double sx, double sy, double angle, bool trueWidth)
{
    DrawChildrenTransformed(canvas, blockDefs, cx, cy, dx, dy, sx, sy, angle, trueWidth);
}

void TGroup::DrawThin(TDCanvas2d* canvas, TGroup* blockDefs)
{
    DrawChildren(canvas, blockDefs, false);
}

int TGroup::DrawChildren(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth)
{
    if (canvas != nullptr) {
        if (selected == 0) {
            for (TZukei* child : children)
                child->Draw(canvas, blockDefs, trueWidth);
        } else {
            TAQuad quad;
            const bool frame = canvas->PreviewMode;
            if (frame)
                DrawSelectionFrame(canvas, left, top, width, height, quad);
            for (TZukei* child : children) {
                child->SetSelected(true);
                child->Draw(canvas, blockDefs, trueWidth);
            }
            if (frame) {
                canvas->SetOverlayBrushRGB(clWhite);
                canvas->SetOverlayBrushStyle(0);
                DrawFrameHandles(canvas, quad, true);
            }
        }
    }
    // Written only when it changes: a page drawn in bands has it set before
    // its drawing threads start.
    const auto count = static_cast<std::int32_t>(children.size());
    if (pendingCount != count)
        pendingCount = count;
    return pendingCount;
}

void TGroup::DrawChildrenTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy,
                                     double dx, double dy, double sx, double sy, double angle,
                                     bool trueWidth)
{
    if (canvas != nullptr) {
        if (selected == 0) {
            for (TZukei* child : children)
                child->DrawTransformed(canvas, blockDefs, cx, cy, dx, dy, sx, sy, angle, trueWidth);
        } else if (canvas->PreviewMode) {
            // The frame follows the move and the scale only.
            TAQuad quad;
            DrawSelectionFrame(canvas, left + dx, top + dy, width * sx, height * sy, quad);
            DrawFrameHandles(canvas, quad, false);
            canvas->SetOverlayBrushRGB(clWhite);
            canvas->SetOverlayBrushStyle(0);
            DrawFrameHandles(canvas, quad, true);
        } else {
            for (TZukei* child : children) {
                child->SetSelected(true);
                child->DrawTransformed(canvas, blockDefs, cx, cy, dx, dy, sx, sy, angle, trueWidth);
            }
        }
    }
    pendingCount = static_cast<std::int32_t>(children.size());
}

void TGroup::DrawOutline(TDCanvas2d* canvas, TGroup* blockDefs)
{
    if (canvas != nullptr) {
        if (selected == 0) {
            for (TZukei* child : children)
                child->Draw(canvas, blockDefs, false);
        } else if (canvas->PreviewMode) {
            TAQuad quad;
            DrawSelectionFrame(canvas, left, top, width, height, quad);
            DrawFrameHandles(canvas, quad, false);
        } else {
            for (TZukei* child : children) {
                if (AsGroup(child) != nullptr)
                    continue;
                child->SetSelected(true);
                child->Draw(canvas, blockDefs, false);
            }
        }
    }
    pendingCount = static_cast<std::int32_t>(children.size());
}

// ---------------------------------------------------------------- printing

void TGroup::Print(TDPrnCanvas2d* canvas, TGroup* blockDefs, int option)
{
    PrintChildren(canvas, blockDefs, option);
}

void TGroup::PrintPlaced(TDPrnCanvas2d* canvas, TGroup* blockDefs, double dx, double dy, double sx,
                         double sy, double angle, int option)
{
    PrintChildrenPlaced(canvas, blockDefs, dx, dy, sx, sy, angle, option);
}

void TGroup::DrawToMetafile(TDMetaCanvas2d* canvas, TGroup* blockDefs, int option)
{
    DrawChildrenToMetafile(canvas, blockDefs, option);
}

void TGroup::DrawToMetafilePlaced(TDMetaCanvas2d* canvas, TGroup* blockDefs, double dx, double dy,
                                  double sx, double sy, double angle, int option)
{
    DrawChildrenToMetafilePlaced(canvas, blockDefs, dx, dy, sx, sy, angle, option);
}

void TGroup::PrintChildren(TDPrnCanvas2d* canvas, TGroup* blockDefs, int option)
{
    for (TZukei* child : children)
        child->Print(canvas, blockDefs, option);
    pendingCount = static_cast<std::int32_t>(children.size());
}

void TGroup::PrintChildrenPlaced(TDPrnCanvas2d* canvas, TGroup* blockDefs, double dx, double dy,
                                 double sx, double sy, double angle, int option)
{
    for (TZukei* child : children)
        child->PrintPlaced(canvas, blockDefs, dx, dy, sx, sy, angle, option);
    pendingCount = static_cast<std::int32_t>(children.size());
}

void TGroup::DrawChildrenToMetafile(TDMetaCanvas2d* canvas, TGroup* blockDefs, int option)
{
    for (TZukei* child : children)
        child->DrawToMetafile(canvas, blockDefs, option);
    pendingCount = static_cast<std::int32_t>(children.size());
}

void TGroup::DrawChildrenToMetafilePlaced(TDMetaCanvas2d* canvas, TGroup* blockDefs, double dx,
                                          double dy, double sx, double sy, double angle,
                                          int option)
{
    for (TZukei* child : children)
        child->DrawToMetafilePlaced(canvas, blockDefs, dx, dy, sx, sy, angle, option);
    pendingCount = static_cast<std::int32_t>(children.size());
}

// --------------------------------------------------------------- selection

int TGroup::SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                                 TGroup* blockDefs)
{
    if (OpenForSelection(*this))
        for (TZukei* child : children)
            child->SelectVerticesInRect(sel, x1, y1, x2, y2, blockDefs);
    return SelectionCount(sel);
}

int TGroup::SelectCrossingRect(TList* sel, double x1, double y1, double x2, double y2,
                               TGroup* blockDefs)
{
    if (!OpenForSelection(*this))
        return SelectionCount(sel);
    std::vector<std::uint32_t> near;
    if (ChildrenNear(x1, y1, x2, y2, near, blockDefs)) {
        for (std::uint32_t i : near)
            children[i]->SelectCrossingRect(sel, x1, y1, x2, y2, blockDefs);
        return SelectionCount(sel);
    }
    for (TZukei* child : children)
        child->SelectCrossingRect(sel, x1, y1, x2, y2, blockDefs);
    return SelectionCount(sel);
}

int TGroup::SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                         TGroup* blockDefs)
{
    if (!OpenForSelection(*this))
        return SelectionCount(sel);
    if (asUnit) {
        UpdateBounds(blockDefs);
        XY outline[4];
        outline[0].x = left, outline[0].y = top;
        outline[1].x = left + width, outline[1].y = top;
        outline[2].x = left + width, outline[2].y = top + height;
        outline[3].x = left, outline[3].y = top + height;
        if (PolygonVisibleInBox(outline, 4, MakeTABox(x1, y1, x2, y2))) {
            selected = 1;
            if (sel != nullptr)
                sel->push_back(this);
        }
        return SelectionCount(sel);
    }
    for (TZukei* child : children) {
        if (AsGroup(child) != nullptr)
            selected = 0;
        child->SelectInRect(sel, x1, y1, x2, y2, false, blockDefs);
    }
    return SelectionCount(sel);
}

TZukei* TGroup::HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                        TGroup* blockDefs)
{
    if (!OpenForPicking(*this, mode))
        return nullptr;
    if (asUnit) {
        // A group in an insert's placed copy is picked by its members
        // alone: its box there is read by no one.
        if (!InPlacedCopy())
            UpdateBounds(blockDefs);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if ((*it)->HitTest(x, y, tol, true, mode, false, blockDefs) != nullptr) {
                SelectAllVertices(true);
                return this;
            }
        }
        return nullptr;
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (TZukei* hit = (*it)->HitTest(x, y, tol, false, mode, markVertices, blockDefs))
            return hit;
    return nullptr;
}

namespace {

void NearestIn(TGroup& group, double x, double y, double tol, TGroup::TPickMeasure measure, TZukei*& found,
               double& best)
{
    if (!OpenForSelection(group))
        return;
    // No block insert is measured: the inserts may come as they are filed.
    std::vector<std::uint32_t> near;
    const bool indexed = group.ChildrenNear(x - tol, y - tol, x + tol, y + tol, near, nullptr);
    // From the top down, so that of equal distances the topmost stays.
    for (std::size_t k = indexed ? near.size() : group.children.size(); k-- > 0;) {
        TZukei* child = group.children[indexed ? near[k] : k];
        if (TGroup* inner = AsGroup(child)) {
            NearestIn(*inner, x, y, tol, measure, found, best);
            continue;
        }
        const double d = measure(*child, x, y, tol);
        if (d <= tol && (found == nullptr || d < best)) {
            found = child;
            best = d;
        }
    }
}

}  // namespace

TZukei* TGroup::NearestFigure(double x, double y, double tol, TPickMeasure measure)
{
    TZukei* found = nullptr;
    double best = 0.0;
    NearestIn(*this, x, y, tol, measure, found, best);
    return found;
}

TZukei* TGroup::HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs)
{
    if (!OpenForSelection(*this))
        return nullptr;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (TZukei* hit = (*it)->HitVertex(x, y, tol, asUnit, blockDefs))
            return asUnit ? this : hit;
    return nullptr;
}

int TGroup::SelectCrossedByLine(TList* sel, const TALine* cut, TGroup* blockDefs)
{
    if (OpenForSelection(*this))
        for (TZukei* child : children)
            child->SelectCrossedByLine(sel, cut, blockDefs);
    return SelectionCount(sel);
}

TZukei* TGroup::CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs,
                                   TList* fourth, TList* paths, double x, double y, double tol,
                                   TGroup* blockDefs)
{
    if (show == 0 || search == 0)
        return nullptr;
    TZukei* last = nullptr;
    std::vector<std::uint32_t> near;
    if (ChildrenNear(x - tol, y - tol, x + tol, y + tol, near, blockDefs)) {
        // What the walk below returns: the last child's answer. The children
        // near the place lie apart in memory: each is fetched a few children
        // before it is asked.
        constexpr std::size_t kAhead = 8;
        for (std::size_t k = 0; k < near.size(); ++k) {
            if (k + kAhead < near.size())
                __builtin_prefetch(children[near[k + kAhead]]);
            TZukei& child = *children[near[k]];
            last = SurelyAwayFromLeaf(child, x, y, tol)
                       ? nullptr
                       : child.CollectSnapTargets(points, lines, arcs, fourth, paths, x, y, tol, blockDefs);
        }
        return !near.empty() && near.back() + 1 == children.size() ? last : nullptr;
    }
    for (TZukei* child : children) {
        // A leaf figure has nothing to snap to beyond tol outside its box;
        // asking it would answer null.
        if (SurelyAwayFromLeaf(*child, x, y, tol)) {
            last = nullptr;
            continue;
        }
        last = child->CollectSnapTargets(points, lines, arcs, fourth, paths, x, y, tol, blockDefs);
    }
    return last;
}

int MatchAttributeFilter(const TZukei* f, const TSelectSetting* s)
{
    if (f == nullptr || s == nullptr)
        return 0;
    const TZukei& t = s->templ;
    const bool pc = f->GetPenColor() == t.GetPenColor();
    const bool lt = f->GetLineType() == t.GetLineType();
    if (s->penColor && s->lineType) {
        if (pc && lt)
            return 5;
    } else if (s->penColor) {
        if (pc)
            return 1;
    } else if (s->lineType) {
        if (lt)
            return 4;
    }
    const bool bc = f->GetBrushColor() == t.GetBrushColor();
    const bool ii = f->imageIndex == t.imageIndex;
    if (s->brushColor && s->texture) {
        if (bc && ii)
            return 10;
    } else if (s->brushColor) {
        if (bc)
            return 2;
    } else if (s->texture) {
        if (ii)
            return 8;
    }
    if (s->fontColor && f->GetFontColor() == t.GetFontColor())
        return 3;
    return 0;
}

namespace {

// The filtered selection's walk of one container. Figures of already are
// passed over: a selected mark alone does not tell, since a selected group
// marks its members as it is drawn and they keep the mark after it is let
// go.
void SelectFilteredIn(TGroup& container, TList* sel, double x1, double y1, double x2, double y2,
                      const TSelectSetting* filter, const TFigureSet* already, TGroup* blockDefs)
{
    if (!OpenForSelection(container))
        return;
    std::vector<std::uint32_t> near;
    const bool indexed = container.ChildrenNear(x1, y1, x2, y2, near, blockDefs);
    const std::size_t count = indexed ? near.size() : container.children.size();
    for (std::size_t k = 0; k < count; ++k) {
        TZukei* child = container.children[indexed ? near[k] : k];
        if (already != nullptr && already->contains(child))
            continue;
        if (TGroup* g = AsGroup(child)) {
            container.selected = 0;
            SelectFilteredIn(*g, sel, x1, y1, x2, y2, filter, already, blockDefs);
        } else if (PassesFilter(child, filter)) {
            child->SelectInRect(sel, x1, y1, x2, y2, false, blockDefs);
        }
    }
}

}  // namespace

int TGroup::SelectInRectFiltered(TList* sel, double x1, double y1, double x2, double y2,
                                 const TSelectSetting* filter, int mode, TGroup* blockDefs)
{
    if (!OpenForSelection(*this) || filter == nullptr)
        return SelectionCount(sel);
    std::optional<TFigureSet> already;
    if (mode == 1 || mode == -1)
        already = sel != nullptr ? TFigureSet(sel->begin(), sel->end()) : TFigureSet();
    SelectFilteredIn(*this, sel, x1, y1, x2, y2, filter, already ? &*already : nullptr, blockDefs);
    return SelectionCount(sel);
}

int TGroup::FilterSelectionInRect(TList* sel, double x1, double y1, double x2, double y2,
                                  const TSelectSetting* filter, int mode, TGroup* blockDefs)
{
    if (!OpenForSelection(*this) || filter == nullptr)
        return SelectionCount(sel);
    for (TZukei* child : children) {
        if (TGroup* g = AsGroup(child)) {
            selected = 0;
            g->FilterSelectionInRect(sel, x1, y1, x2, y2, filter, mode, blockDefs);
            continue;
        }
        if (child->selected == 0)
            continue;
        child->SetSelected(false);
        if (sel != nullptr)
            std::erase(*sel, child);
        if (PassesFilter(child, filter))
            child->SelectInRect(sel, x1, y1, x2, y2, false, blockDefs);
    }
    return SelectionCount(sel);
}

// ------------------------------------------------------------------- edits

void TGroup::Transform(double cx, double cy, double dx, double dy, double sx, double sy,
                       double angle, int option, TGroup* blockDefs)
{
    WillChange();
    ChildrenChanged();
    MarkEdited();
    for (TZukei* child : children)
        child->Transform(cx, cy, dx, dy, sx, sy, angle, option, blockDefs);
    // A group in an insert's placed copy is bounded by whoever reads its
    // box, once, rather than at every level of the placing.
    if (!InPlacedCopy())
        UpdateBounds(blockDefs);
}

void TGroup::Shear(int mode, const double box[4], double dx, double dy, TGroup* blockDefs)
{
    WillChange();
    ChildrenChanged();
    MarkEdited();
    for (TZukei* child : children)
        child->Shear(mode, box, dx, dy, blockDefs);
    UpdateBounds(blockDefs);
}

void TGroup::Mirror(const TALine* axis, TGroup* blockDefs)
{
    WillChange();
    ChildrenChanged();
    MarkEdited();
    for (TZukei* child : children)
        child->Mirror(axis, blockDefs);
    UpdateBounds(blockDefs);
}

void TGroup::PasteImages(TMixStream* source, TMixStream* target, TStringList* names)
{
    WillChange();
    MarkEdited();
    for (TZukei* child : children)
        if (AsGroup(child) != nullptr || CarriesPicture(child))
            child->PasteImages(source, target, names);
}

void TGroup::PasteBlocks(TGroup* targetBlockDefs, TList* sourceDefs)
{
    WillChange();
    MarkEdited();
    for (TZukei* child : children)
        if (AsGroup(child) != nullptr || dynamic_cast<TBlock*>(child) != nullptr)
            child->PasteBlocks(targetBlockDefs, sourceDefs);
}

void TGroup::SelectAllVertices(bool on)
{
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        (*it)->SelectAllVertices(on);
}

void TGroup::CollectVerticesInRect(TVertexList* out, double x1, double y1, double x2, double y2,
                                   TGroup* blockDefs, bool option)
{
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        (*it)->CollectVerticesInRect(out, x1, y1, x2, y2, blockDefs, option);
}

// ------------------------------------------------------------ block numbers

void TGroup::RenumberBlockRefs(int removedNo, int replacementNo)
{
    WillChange();
    MarkEdited();
    for (TZukei* child : children) {
        if (TGroup* g = AsGroup(child)) {
            g->RenumberBlockRefs(removedNo, replacementNo);
        } else if (TBlock* b = dynamic_cast<TBlock*>(child)) {
            const int n = b->GetBlockNo();
            if (n == removedNo)
                b->SetBlockNo(replacementNo);
            else if (static_cast<std::uint32_t>(n) > static_cast<std::uint32_t>(removedNo))
                b->SetBlockNo(n - 1);
        }
    }
}

void TGroup::DeleteBlockRefs(int blockNo)
{
    WillChange();
    ChildrenChanged();
    MarkEdited();
    SettleRuns();
    std::erase_if(children, [blockNo](TZukei* child) {
        if (TGroup* g = AsGroup(child)) {
            g->DeleteBlockRefs(blockNo);
            return false;
        }
        TBlock* b = dynamic_cast<TBlock*>(child);
        if (b == nullptr || b->GetBlockNo() != blockNo)
            return false;
        delete b;
        return true;
    });
    children.shrink_to_fit();
}

void TGroup::ReplaceBlockNo(int fromNo, int toNo)
{
    WillChange();
    MarkEdited();
    for (TZukei* child : children) {
        if (TGroup* g = AsGroup(child))
            g->ReplaceBlockNo(fromNo, toNo);
        else if (TBlock* b = dynamic_cast<TBlock*>(child); b != nullptr && b->GetBlockNo() == fromNo)
            b->SetBlockNo(toNo);
    }
}

// ---------------------------------------------------------------- the list

void TGroup::DeleteAllChildren()
{
    WillChange();
    ChildrenChanged();
    MarkEdited();
    LetGoOfChildren();
    children.clear();
    pendingCount = 0;
}

int TGroup::GetNo() const { return no; }
int TGroup::GetUse() const { return use; }
int TGroup::GetTime() const { return time; }
AnsiString TGroup::GetRefName() const { return refName; }
int TGroup::GetCount() const { return static_cast<int>(children.size()); }

TZukei* TGroup::GetChild(int index) const
{
    if (index < 0 || index >= GetCount())
        throw std::out_of_range("TGroup::GetChild: index out of range");
    return children[static_cast<std::size_t>(index)];
}

int TGroup::GetPendingCount() const { return pendingCount; }
void TGroup::SetPendingCount(int value) { pendingCount = value; }
void TGroup::SetNo(int value) { WillChange(); no = value; }
void TGroup::SetUse(int value) { use = value; }
void TGroup::SetTime(int value) { WillChange(); time = value; }
void TGroup::SetRefName(const AnsiString& value) { WillChange(); refName = value; }

void TGroup::AddChild(TZukei* figure)
{
    const bool knewGraph = GraphKnown();
    WillChange();
    MarkEdited();
    if (figure == nullptr)
        return;
    children.push_back(figure);
    GraphAfterInsertion(children.size() - 1, figure);
    GraphKeptAfter(knewGraph);
    pendingCount = GetCount();
    TakeIndexAside();
    if (index_ != nullptr && !index_->TakeAppended(children))
        DropIndex();
}

void TGroup::AddChildren(TZukei* const* figures, std::size_t count)
{
    WillChange();
    if (count == 0)
        return;
    const bool knewGraph = GraphKnown();
    MarkEdited();
    const std::size_t first = children.size();
    children.insert(children.end(), figures, figures + count);
    if (knewGraph)
        for (std::size_t i = first; i < children.size() && graphAt_ == kNoGraph; ++i)
            GraphAfterInsertion(i, children[i]);
    GraphKeptAfter(knewGraph);
    pendingCount = GetCount();
    TakeIndexAside();
    // The index files one child appended at a time: more at once build it
    // anew at the next look-up.
    if (index_ != nullptr && (count > 1 || !index_->TakeAppended(children)))
        DropIndex();
}

void TGroup::InsertChild(int index, TZukei* figure)
{
    const bool knewGraph = GraphKnown();
    WillChange();
    MarkEdited();
    if (figure == nullptr)
        return;
    index = std::clamp(index, 0, GetCount());
    children.insert(children.begin() + index, figure);
    GraphAfterInsertion(std::size_t(index), figure);
    GraphKeptAfter(knewGraph);
    RunsAfterInsertion(std::size_t(index));
    pendingCount = GetCount();
    TakeIndexAside();
    if (index_ != nullptr && !index_->TakeInserted(children, std::size_t(index)))
        DropIndex();
    EditedLaterShifted(std::size_t(index));
}

bool TGroup::InsertNextTo(TZukei* target, TZukei* figure, int offset, TGroup* blockDefs)
{
    if (figure == nullptr || target == nullptr)
        return false;
    bool done = false;
    for (std::size_t i = 0; i < children.size() && !done; ++i) {
        if (children[i] == target) {
            const std::size_t at = i + std::size_t(offset);
            // The revision stays: what the list knew of its graph is kept
            // in step.
            const bool knewGraph = GraphKnown();
            children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), figure);
            if (knewGraph)
                GraphAfterInsertion(at, figure);
            RunsAfterInsertion(at);
            TakeIndexAside();
            if (index_ != nullptr && !index_->TakeInserted(children, at))
                DropIndex();
            EditedLaterShifted(at);
            return true;
        }
        if (TGroup* g = AsGroup(children[i]))
            done = g->InsertNextTo(target, figure, offset, blockDefs);
    }
    UpdateBoundsKeepingIndex(blockDefs);
    return done;
}

bool TGroup::InsertBefore(TZukei* target, TZukei* figure, TGroup* blockDefs)
{
    WillChange();
    return InsertNextTo(target, figure, 0, blockDefs);
}

bool TGroup::InsertAfter(TZukei* target, TZukei* figure, TGroup* blockDefs)
{
    WillChange();
    return InsertNextTo(target, figure, 1, blockDefs);
}

int TGroup::DeleteChild(TZukei* child, TGroup* /*blockDefs*/)
{
    const bool knewGraph = GraphKnown();
    WillChange();
    MarkEdited();
    // Only a child of this list is destroyed: anything else belongs to
    // someone else.
    const auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end())
        return 0;
    const auto position = std::uint32_t(it - children.begin());
    // The other children's boxes are current: the box changes only where
    // this one reached its edge, and then comes from theirs as they are
    // (no child is bounded again, so blockDefs is not needed).
    const double box[4] = {child->left, child->top, child->width, child->height};
    SettleRunAt(position);
    children.erase(it);
    ChildrenRemoved({position});
    GraphAfterRemoval(knewGraph, {position});
    delete child;
    // A list is copied anew only when most of its room lies unused:
    // copying a layer's list of a million for one figure gone cost more
    // than the rest of the delete.
    if (children.capacity() / 2 > children.size())
        children.shrink_to_fit();
    if (!ClearOfEdges(box, *this))
        TakeBoundsAfterRemoval();
    return GetCount();
}

void TGroup::SetJwwLayerOfAll(std::int16_t layerGroupNo, std::int16_t layerNo)
{
    WillChange();
    MarkEdited();
    for (TZukei* child : children) {
        const bool layerOrPage = dynamic_cast<TGLayar*>(child) != nullptr ||
                                 dynamic_cast<TGPage*>(child) != nullptr;
        if (!layerOrPage) {
            child->SetJwwLayerNo(layerNo);
            child->SetJwwLayerGroupNo(layerGroupNo);
        }
        if (TGroup* g = AsGroup(child))
            g->SetJwwLayerOfAll(layerGroupNo, layerNo);
    }
}

void TGroup::ClearUseCounts()
{
    for (TZukei* child : children)
        if (TGroup* g = AsGroup(child))
            g->SetUse(0);
}

// ------------------------------------------------------------------ record

void TGroup::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    if (KeyIsAnyCase(key, "no"))
        no = ReadInt(value, -1);
    else if (KeyIsAnyCase(key, "use"))
        use = ReadInt(value, 0);
    else if (KeyIsAnyCase(key, "time"))
        time = ReadInt(value, 0);
    else if (KeyIsAnyCase(key, "ref-name"))
        refName = value;
    TZukei::ReadProperty(key, value);
}

namespace {

// The children from..to of the list, each record followed by an empty line.
void WriteChildRun(const TGroup& g, std::size_t from, std::size_t to, TRecordWriter* out,
                   const AnsiString& inner)
{
    for (std::size_t i = from; i < to; ++i) {
        g.children[i]->Write(out, inner);
        out->AddEmptyLine();
    }
}

// The children when the writer hands pieces on: runs of them as pieces.
// The children themselves are not looked at here (that would fetch every
// figure on this one thread): a long group inside a long list is written
// whole within its piece.
void WriteChildrenInPieces(const TGroup& g, TRecordWriter* out, const AnsiString& inner)
{
    const std::size_t n = g.children.size();
    for (std::size_t at = 0; at < n; at += TGroup::kChildrenPerPiece) {
        const std::size_t end = std::min(n, at + TGroup::kChildrenPerPiece);
        out->AddPiece([&g, at, end, inner](TRecordWriter& piece) { WriteChildRun(g, at, end, &piece, inner); });
    }
}

}  // namespace

void TGroup::WriteCommon(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    TZukei::WriteCommon(out, indent);
    // The same lines as WriteChildList gives; a writer that hands pieces on
    // has a long list's children written apart, a run of them at a time.
    if (!out->TakesPieces() || children.size() < TGroup::kChildrenPerPiece) {
        WriteChildList(*this, out, indent,
                       [out](const TZukei* child, const AnsiString& inner) { child->Write(out, inner); });
        return;
    }
    WriteListOpen(out, indent, "shapes");
    out->AddEmptyLine();
    WriteChildrenInPieces(*this, out, indent + "\t");
    WriteListClose(out, indent);
}

void TGroup::Write(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    WriteTagLine(out, indent, "group");
    WriteUnsignedKey(out, indent, "no", no);
    WriteUnsignedKey(out, indent, "use", use);
    WriteKeyLine(out, indent, "ref-name", refName);
    WriteCommon(out, indent);
}

void TGroup::WriteExport(TRecordWriter* out, const AnsiString& indent, TMixStream* sourceImages,
                         TMixStream* targetImages, TRecordWriter* second, TStringList* imageMap) const
{
    if (out == nullptr)
        return;
    out->AddEmptyLine();
    WriteTagLine(out, indent, "group");
    WriteUnsignedKey(out, indent, "no", no);
    WriteKeyLine(out, indent, "ref-name", refName);
    TZukei::WriteCommon(out, indent);
    WriteChildList(*this, out, indent, [&](const TZukei* child, const AnsiString& inner) {
        child->WriteExport(out, inner, sourceImages, targetImages, second, imageMap);
    });
}

void TGroup::ReadImportProperty(std::string_view key, std::string_view value, int)
{
    WillChange();
    ReadProperty(key, value);
}

// ------------------------------------------------------------- line reader

int FetchRecordLine(const TStringList* lines, AnsiString& line, int& index,
                    const RecordProgress* progress)
{
    if (lines == nullptr || index < 0 || index >= lines->Count())
        return 0;
    const AnsiString& raw = (*lines)[index];
    const std::size_t start = raw.find_first_not_of('\t');
    // Assigned rather than built anew: the caller's buffer is reused line after line.
    if (start == AnsiString::npos)
        line.clear();
    else
        line.assign(raw, start);
    if (progress != nullptr && *progress && index % 50 == 0)
        (*progress)(index);
    ++index;
    return 1;
}

// ------------------------------------------------- finding children by place

void TGroup::ChildrenChanged()
{
    // An index on its way was read from the children as they were: it is
    // waited for and dropped with the index.
    aside_.reset();
    DropIndex();
    graphKnown_ = false;
}

void TGroup::KnowGraphAt(std::uint32_t at)
{
    graphKnown_ = true;
    graphAt_ = at;
    graphRevision_ = revision_;
}

void TGroup::GraphKeptAfter(bool knew)
{
    if (knew && graphKnown_)
        graphRevision_ = revision_;
}

void TGroup::GraphAfterRemoval(bool knew, const std::vector<std::uint32_t>& positions)
{
    if (!knew || !graphKnown_ || graphAt_ == kNoGraph) {
        GraphKeptAfter(knew);
        return;
    }
    const auto before = std::lower_bound(positions.begin(), positions.end(), graphAt_);
    // The first graph went: where the next one stands is not known.
    if (before != positions.end() && *before == graphAt_) {
        graphKnown_ = false;
        return;
    }
    graphAt_ -= std::uint32_t(before - positions.begin());
    GraphKeptAfter(knew);
}

void TGroup::GraphAfterInsertion(std::size_t at, TZukei* figure)
{
    if (!graphKnown_)
        return;
    if (AsGraph(figure) != nullptr && (graphAt_ == kNoGraph || at <= graphAt_))
        graphAt_ = std::uint32_t(at);
    else if (graphAt_ != kNoGraph && at <= graphAt_)
        ++graphAt_;
}

TGraph* TGroup::FirstChildGraph()
{
    if (GraphKnown()) {
        if (graphAt_ == kNoGraph)
            return nullptr;
        if (graphAt_ < children.size())
            if (TGraph* graph = AsGraph(children[graphAt_]))
                return graph;
    }
    ++TFigureIndexSettings::graphWalks;
    // The children lie far apart in memory: each is asked for a few places
    // ahead, so that the walk waits for many at once rather than for each.
    constexpr std::size_t kAhead = 16;
    const std::size_t count = children.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(&children[i + kAhead]->kind);
        if (TGraph* graph = AsGraph(children[i])) {
            KnowGraphAt(std::uint32_t(i));
            return graph;
        }
    }
    KnowGraphAt(kNoGraph);
    return nullptr;
}

void TGroup::ChildrenRemoved(const std::vector<std::uint32_t>& positions)
{
    RunsAfterRemoval(positions);
    TakeIndexAside();
    if (index_ != nullptr && !index_->TakeErased(children, positions))
        DropIndex();
    if (editedLater_.empty() || positions.empty())
        return;
    // The children still to be filed again keep their places less those
    // erased before them; an erased one goes.
    std::size_t kept = 0;
    auto erased = positions.begin();
    for (const std::uint32_t p : editedLater_) {
        while (erased != positions.end() && *erased < p)
            ++erased;
        if (erased != positions.end() && *erased == p)
            continue;
        editedLater_[kept++] = p - std::uint32_t(erased - positions.begin());
    }
    editedLater_.resize(kept);
}


void TGroup::ChildrenEdited(const TList& figures)
{
    TakeIndexAside();
    if (index_ == nullptr || figures.empty())
        return;
    // More than half the children: the index is built again at once.
    if (EditsRebuildIndex(figures.size())) {
        DropIndex();
        return;
    }
    // One pass over the children finds the edited ones; it ends when all
    // are found (a child stands once in the list).
    const TAddressTable listed(figures);
    std::vector<std::uint32_t> positions;
    for (std::size_t i = 0; i < children.size() && positions.size() < listed.Count(); ++i) {
        if (i + TAddressTable::kAhead < children.size())
            listed.Prefetch(children[i + TAddressTable::kAhead]);
        if (listed.Holds(children[i]))
            positions.push_back(std::uint32_t(i));
    }
    ChildrenEditedAt(std::move(positions));
}

void TGroup::ChildrenEditedAt(std::vector<std::uint32_t> positions)
{
    TakeIndexAside();
    if (index_ == nullptr || positions.empty())
        return;
    if (!std::is_sorted(positions.begin(), positions.end()) || positions.back() >= children.size()) {
        DropIndex();
        return;
    }
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // Filed again at the next look-up (or other use of the index), not
    // now: a transform of a large selection is shown before its figures
    // are filed (the event loop's preparation of the indexes after the
    // picture files them), and edits in a row are filed together.
    if (editedLater_.empty()) {
        editedLater_ = std::move(positions);
    } else {
        std::vector<std::uint32_t> both;
        both.reserve(editedLater_.size() + positions.size());
        std::set_union(editedLater_.begin(), editedLater_.end(), positions.begin(), positions.end(),
                       std::back_inserter(both));
        editedLater_ = std::move(both);
    }
    if (EditsRebuildIndex(editedLater_.size()))
        DropIndex();
}

void TGroup::FileEditedLater()
{
    if (editedLater_.empty())
        return;
    std::vector<std::uint32_t> positions;
    positions.swap(editedLater_);
    if (index_ != nullptr && !index_->TakeChanged(children, positions))
        DropIndex();
}

void TGroup::EditedLaterShifted(std::size_t inserted)
{
    for (std::uint32_t& p : editedLater_)
        if (p >= inserted)
            ++p;
}

void TGroup::DropIndex()
{
    index_.reset();
    editedLater_.clear();
}

bool TGroup::FindChildren(std::vector<const TZukei*>& sought, std::size_t most, std::vector<std::uint32_t>& out)
{
    out.clear();
    if (sought.empty())
        return true;
    if (children.size() < TFigureIndexSettings::minimum || !indexed_) {
        if (children.size() > most)
            return false;
        TFigureSet set(sought.begin(), sought.end());
        for (std::size_t i = 0; i < children.size(); ++i)
            if (set.erase(children[i]) != 0)
                out.push_back(std::uint32_t(i));
        std::erase_if(sought, [&set](const TZukei* f) { return set.count(f) == 0; });
        return true;
    }
    // Without the library the index answers as it was built: an insert
    // whose box it does not hold is simply not found here. None is built
    // for this, but one built aside and finished is taken.
    if (index_ == nullptr && aside_ != nullptr && aside_->Done())
        TakeIndexAside();
    const TFigureIndex* index = index_ != nullptr ? CurrentIndex(nullptr) : nullptr;
    if (index == nullptr)
        return false;
    std::vector<std::uint32_t> near;
    std::size_t looked = 0;
    std::vector<const TZukei*> left;
    // Where the index filed each, at the cost of a look-up in its cell;
    // else the children near its box.
    std::vector<std::uint32_t> where;
    index->FindEach(children, sought, where, looked);
    if (looked > most)
        return false;
    for (std::size_t n = 0; n < sought.size(); ++n) {
        const TZukei* f = sought[n];
        if (where[n] != 0xFFFFFFFFu) {
            out.push_back(where[n]);
            continue;
        }
        double x1 = f->left, y1 = f->top, x2 = f->left + f->width, y2 = f->top + f->height;
        // A child without a finite box is asked always, wherever one asks.
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
            x1 = y1 = x2 = y2 = 0.0;
        index->Candidates(children, x1, y1, x2, y2, near);
        looked += near.size();
        if (looked > most)
            return false;
        const auto at = std::find_if(near.begin(), near.end(),
                                     [&](std::uint32_t p) { return children[p] == f; });
        if (at != near.end())
            out.push_back(*at);
        else
            left.push_back(f);
    }
    sought.swap(left);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

const TFigureIndex* TGroup::CurrentIndex(const TGroup* blockDefs)
{
    TakeIndexAside();
    FileEditedLater();
    if (!indexed_ || children.size() < TFigureIndexSettings::minimum || children.size() >= 0xFFFFFFFFu) {
        DropIndex();
        return nullptr;
    }
    // A definition edited, replaced or added under a number the filed
    // inserts use: word enough, as a revision is.
    if (index_ != nullptr && !index_->HoldsFor(blockDefs))
        DropIndex();
    if (index_ != nullptr && TFigureIndexSettings::audit && !index_->Matches(children, blockDefs)) {
        ++TFigureIndexSettings::mismatches;
        DropIndex();
    }
    // A list changed behind the container's back by its length.
    if (index_ != nullptr && index_->Count() != children.size())
        DropIndex();
    if (index_ == nullptr) {
        editedLater_.clear();
        index_ = std::make_unique<TFigureIndex>(children, blockDefs);
        ++TFigureIndexSettings::builds;
        KnowGraphAt(index_->FirstGraphAt());
    } else if (!index_->FileRefreshed(children, blockDefs)) {
        // Inserts asked always until their boxes were current, and now
        // many of them are.
        index_ = std::make_unique<TFigureIndex>(children, blockDefs);
        ++TFigureIndexSettings::builds;
        KnowGraphAt(index_->FirstGraphAt());
    }
    return index_.get();
}

bool TGroup::ChildrenDrawnNear(double x1, double y1, double x2, double y2, double scale, bool trueWidth,
                               std::size_t most, std::vector<std::uint32_t>& out, const TGroup* blockDefs)
{
    const double s = std::fabs(scale);
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) || !(s > 0.0) ||
        !std::isfinite(s))
        return false;
    const TFigureIndex* index = CurrentIndex(blockDefs);
    if (index == nullptr || index->Unmeasured() > most)
        return false;
    const double margin = index->Reach().Pixels(s, trueWidth) / s;
    if (!std::isfinite(margin))
        return false;
    index->DrawnCandidates(children, std::min(x1, x2) - margin, std::min(y1, y2) - margin,
                           std::max(x1, x2) + margin, std::max(y1, y2) + margin, out);
    return true;
}

void TGroup::CarryIndexOf(const TGroup& source)
{
    if (source.GraphKnown() && source.children.size() == children.size())
        KnowGraphAt(source.graphAt_);
    if (source.index_ != nullptr && source.index_->Count() == children.size()) {
        index_ = std::make_unique<TFigureIndex>(*source.index_);
        // The same children at the same places: what the source still has
        // to file again, the copy has too.
        editedLater_ = source.editedLater_;
    }
}

void TGroup::PrepareIndex(const TGroup* blockDefs)
{
    CurrentIndex(blockDefs);
}

bool TGroup::StartIndexAside(const TGroup* blockDefs)
{
    if (!indexed_ || index_ != nullptr || aside_ != nullptr || children.size() < TFigureIndexSettings::minimum ||
        children.size() < TFigureIndexSettings::asideMinimum || children.size() >= 0xFFFFFFFFu)
        return false;
    aside_ = std::make_unique<TIndexAside>(children, blockDefs);
    asideRevision_ = revision_;
    ++TFigureIndexSettings::asideStarts;
    return true;
}

void TGroup::IndexReadAside()
{
    if (aside_ != nullptr)
        aside_->WaitRead();
}

bool TGroup::IndexOnItsWay() const
{
    return aside_ != nullptr && !aside_->Done();
}

std::size_t TGroup::IndexBytes() const
{
    return index_ != nullptr ? index_->Bytes() : 0;
}

void TGroup::TakeIndexAside()
{
    if (aside_ == nullptr)
        return;
    std::unique_ptr<TFigureIndex> built = aside_->Take();
    aside_.reset();
    // Built over the list as it was when read: the edit under way, which
    // asked for it, is told to it next, as it would be to an index built
    // at once (a list changed behind the container's back is caught by
    // its length at the look-up).
    if (built != nullptr) {
        editedLater_.clear();
        // Read from the list as the container's operations left it: where
        // its first graph stood holds until the next of them.
        if (revision_ == asideRevision_ && built->Count() == children.size())
            KnowGraphAt(built->FirstGraphAt());
        index_ = std::move(built);
        ++TFigureIndexSettings::builds;
    }
}

bool TGroup::ChildrenNear(double x1, double y1, double x2, double y2, std::vector<std::uint32_t>& out,
                          const TGroup* blockDefs)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    const TFigureIndex* index = CurrentIndex(blockDefs);
    if (index == nullptr)
        return false;
    index->Candidates(children, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), out);
    return true;
}
