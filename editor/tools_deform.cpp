// Moving, adding and deleting polygon vertices, the parametric stretch and
// the free deformation. The points kept between clicks and the free
// deformation's source frame are the family's record, TDeformToolState
// (editor/tools_deform.h); the polygon being edited is the picks' polygon,
// its vertex the picks' vertex index.

#include "editor/tools_deform.h"

#include "editor/tools.h"

#include "document/pagedata.h"
#include "figures/polygon.h"
#include "geometry/measures.h"
#include "platform/encoding.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char8_t* kPromptPolygon = u8"ポリゴンを指定してください。<L>ポリゴン指示";
constexpr const char8_t* kPromptVertex =
    u8"移動する点を指定してください。<L>点指定、[Ctrl]+<L>点追加、[Ctrl]+[Shift]+<L>点削除";
constexpr const char8_t* kPromptRangeEnd = u8"図形の要素点を囲む範囲の終点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptStretchBase = u8"パラメトリック基点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptStretchTo = u8"パラメトリック配置点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptCorner[4] = {
    u8"変形配置点１を指定してください。<L>任意点 <R>検索点", u8"変形配置点２を指定してください。<L>任意点 <R>検索点",
    u8"変形配置点３を指定してください。<L>任意点 <R>検索点", u8"変形配置点４を指定してください。<L>任意点 <R>検索点"};
constexpr const char8_t* kBaseNotSet = u8"基点は設定されませんでした";
constexpr const char8_t* kVertexCaption = u8"ポイント移動";

// What the previews read: the points and the polygon the window shares
// with the tools, and the family's source frame.
TRubberBandScratch* DeformBand(TToolContext& tool, TRubberBandInput& in)
{
    const TDeformToolState& state = tool.State<TDeformToolState>();
    in.a = state.a;
    in.b = state.b;
    in.c = state.c;
    in.pickedPolygon = tool.Picks.Polygon;
    in.pickedVertexIndex = tool.Picks.VertexIndex;
    for (int i = 0; i < 4; ++i)
        in.deformFrame[i] = state.frame[i];
    return nullptr;
}

void AnchorAt(TToolContext& tool, const TToolPoint& point)
{
    tool.RubberA = tool.RubberB = tool.RubberCursor = tool.ToolPixel(point);
}

// A right click's special point (with an extra candidate); empty when none
// is found. A left click's free point.
std::optional<XY> SearchedOrFree(TToolContext& tool, const TToolPoint& point, const XY& extra)
{
    if (point.button == Qt::LeftButton)
        return point.world;
    if (point.button != Qt::RightButton)
        return std::nullopt;
    const QPoint pixel = tool.ToolPixel(point);
    XY p = point.world;
    if (!tool.SearchPoint(point.shift, pixel.x(), pixel.y(), p.x, p.y, extra.x, extra.y))
        return std::nullopt;
    return p;
}

// ------------------------------------------------------- polygon vertices

// The polygon being edited went (an Undo, a delete meanwhile): the tool
// asks for one again.
bool PolygonPickGone(TToolContext& tool)
{
    if (tool.Picks.Polygon.get() != nullptr)
        return false;
    tool.Picks.VertexIndex = -1;
    tool.SetToolStep(tmVertexMovePolygon);
    return true;
}

void VertexPolygonClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    AnchorAt(tool, point);
    tool.State<TDeformToolState>().a = point.world;
    tool.Document().DeselectAll();
    const QPoint pixel = tool.ToolPixel(point);
    if (tool.FindPolygonAt(pixel.x(), pixel.y()))
        tool.SetToolStep(tmVertexMovePick);
    tool.Picks.VertexIndex = -1;
}

// A vertex put in or taken out under its own snapshot, so that one Undo
// brings the polygon back as it was, also when it went for having fewer
// than three vertices left.
TPolygon* OwnPickedPolygon(TToolContext& tool)
{
    tool.PushUndo(Sjis(kVertexCaption));
    TPolygon* polygon = tool.Document().Own(tool.Picks.Polygon.get());
    tool.NoteChangedFigures(TList{polygon});
    return polygon;
}

void VertexPickClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    if (PolygonPickGone(tool))
        return;
    const double tol = tool.PickTolerance();
    const XY p = point.world;
    const bool ctrl = (point.shift & Qt::ControlModifier) != 0;
    const bool shift = (point.shift & Qt::ShiftModifier) != 0;
    const bool alt = (point.shift & Qt::AltModifier) != 0;
    TPageData& doc = tool.Document();
    TPolygon* picked = tool.Picks.Polygon;
    if (ctrl && !alt && !shift) {
        XY from{}, to{};
        const int edge = picked->FindEdge(p.x, p.y, &from, &to, tol);
        if (edge < 0)
            return;
        XY foot{};
        FootOfPerpendicular(MakeTALine(from.x, from.y, to.x, to.y), foot.x, foot.y, p.x, p.y);
        if (!std::isfinite(foot.x) || !std::isfinite(foot.y))
            return;
        TPolygon* polygon = OwnPickedPolygon(tool);
        polygon->InsertVertex(edge + 1, foot.x, foot.y);
        doc.FiguresEdited(TList{polygon});
        tool.NoteChangedFigures(TList{polygon});
        tool.RedrawChanged();
        return;
    }
    if (ctrl && shift && !alt) {
        double vx = 0.0, vy = 0.0;
        const int vertex = picked->FindVertex(p.x, p.y, tol, &vx, &vy);
        if (vertex < 0)
            return;
        TPolygon* polygon = OwnPickedPolygon(tool);
        polygon->RemoveVertex(vertex);
        if (polygon->VertexCount() < 3) {
            doc.DeselectAll();
            doc.Selection.push_back(polygon);
            doc.DeleteSelectionInTree(&doc.Selection);
            doc.Selection.clear();
            tool.SetToolStep(tmVertexMovePolygon);
            tool.InputInProgress = false;
            tool.State<TDeformToolState>().b = p;
        } else {
            doc.FiguresEdited(TList{polygon});
            tool.NoteChangedFigures(TList{polygon});
        }
        tool.RedrawChanged();
        return;
    }
    double vx = 0.0, vy = 0.0;
    const int vertex = picked->FindVertex(p.x, p.y, tol, &vx, &vy);
    if (vertex < 0)
        return;
    tool.Picks.VertexIndex = vertex;
    AnchorAt(tool, point);
    tool.State<TDeformToolState>().a = p;
    doc.DeselectAll();
    tool.SetToolStep(tmVertexMoveTo);
    tool.InputInProgress = true;
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

void VertexMoveToClick(TToolContext& tool, const TToolPoint& point)
{
    if (PolygonPickGone(tool))
        return;
    const std::optional<XY> p = SearchedOrFree(tool, point, XY{0.0, 0.0});
    if (!p)
        return;
    TPageData& doc = tool.Document();
    doc.DeselectAll();
    tool.SetToolStep(tmVertexMovePolygon);
    tool.InputInProgress = false;
    tool.State<TDeformToolState>().b = *p;
    const int vertex = tool.Picks.VertexIndex;
    if (!std::isfinite(p->x) || !std::isfinite(p->y) || vertex < 0 || vertex >= tool.Picks.Polygon->VertexCount())
        return;
    TPolygon* polygon = OwnPickedPolygon(tool);
    polygon->SetVertex(vertex, p->x, p->y);
    doc.FiguresEdited(TList{polygon});
    tool.NoteChangedFigures(TList{polygon});
    tool.RedrawChanged();
}

// ------------------------------------------ the box of the stretch and the deformation

// The box's first corner (a right click far from special points takes the
// free point).
void RangeStartClick(TToolContext& tool, const TToolPoint& point, int next)
{
    const std::optional<XY> searched = SearchedOrFree(tool, point, XY{0.0, 0.0});
    if (!searched && point.button != Qt::RightButton)
        return;
    const XY p = searched.value_or(point.world);
    TDeformToolState& state = tool.State<TDeformToolState>();
    state.a = p;
    state.frame[0] = p;
    AnchorAt(tool, point);
    tool.Document().DeselectAll();
    tool.SetToolStep(next);
    tool.InputInProgress = true;
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

// The box's second corner: the figures with vertices in it selected, those
// vertices marked. False, the step kept, for a box without width or height.
bool RangeEndClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> searched = SearchedOrFree(tool, point, XY{0.0, 0.0});
    if (!searched && point.button != Qt::RightButton)
        return false;
    const XY p = searched.value_or(point.world);
    TDeformToolState& state = tool.State<TDeformToolState>();
    if (state.a.x == p.x || state.a.y == p.y || !std::isfinite(p.x) || !std::isfinite(p.y))
        return false;
    const XY low{std::min(state.a.x, p.x), std::min(state.a.y, p.y)};
    const XY high{std::max(state.a.x, p.x), std::max(state.a.y, p.y)};
    state.a = low;
    state.b = high;
    TPageData& doc = tool.Document();
    doc.DeselectAll();
    doc.Page->SelectVerticesInRect(&doc.Selection, low.x, low.y, high.x, high.y, doc.Reference.get());
    tool.SetBasePointTo((low.x + high.x) * 0.5, (low.y + high.y) * 0.5);
    state.frame[0] = low;
    state.frame[1] = XY{low.x, high.y};
    state.frame[2] = high;
    state.frame[3] = XY{high.x, low.y};
    tool.RedrawView(false);
    return true;
}

// The cycle over: the selection emptied, the changed figures drawn anew,
// the base point shown.
void EndCycle(TToolContext& tool, int first)
{
    tool.SetToolStep(first, Sjis(kPromptRangeStart));
    tool.Document().DeselectAll();
    tool.RedrawChanged();
    tool.DrawBasePointMarker();
    tool.InputInProgress = false;
}

// ------------------------------------------------------ parametric stretch

void StretchRangeStartClick(TToolContext& tool, const TToolPoint& point)
{
    RangeStartClick(tool, point, tmParametricRangeEnd);
}

void StretchRangeEndClick(TToolContext& tool, const TToolPoint& point)
{
    if (!RangeEndClick(tool, point))
        return;
    tool.DrawBasePointMarker();
    tool.SetToolStep(tmParametricBase);
    tool.InputInProgress = false;
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

// A point of the stretch's base and placement steps: a right click far
// from special points says so and keeps the step.
std::optional<XY> StretchPoint(TToolContext& tool, const TToolPoint& point, const char8_t* failure)
{
    const std::optional<XY> p = SearchedOrFree(tool, point, XY{0.0, 0.0});
    if (!p && point.button == Qt::RightButton)
        tool.ShowPrompt(Sjis(failure));
    return p;
}

void StretchBaseClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = StretchPoint(tool, point, kBaseNotSet);
    if (!p)
        return;
    AnchorAt(tool, point);
    tool.State<TDeformToolState>().a = *p;
    tool.SetBasePointTo(p->x, p->y);
    tool.SetToolStep(tmParametricTo);
    tool.BeginMoveByBase(*p);
    tool.InputInProgress = true;
}

// The marked vertices move from the base point to the placement point:
// the figures crossing the box stretch.
void StretchToClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = StretchPoint(tool, point, u8"配置点は設定されませんでした");
    if (!p)
        return;
    AnchorAt(tool, point);
    const XY base = tool.BasePoint();
    const double dx = p->x - base.x, dy = p->y - base.y;
    tool.SetBasePointTo(p->x, p->y);
    if (std::isfinite(dx) && std::isfinite(dy))
        tool.StretchSelectionBy(dx, dy);
    tool.SetBasePointTo(p->x, p->y);
    EndCycle(tool, tmParametricRangeStart);
}

// --------------------------------------------------------- free deformation

void DeformRangeStartClick(TToolContext& tool, const TToolPoint& point)
{
    RangeStartClick(tool, point, tmFreeDeformEnd);
}

void DeformRangeEndClick(TToolContext& tool, const TToolPoint& point)
{
    if (!RangeEndClick(tool, point))
        return;
    tool.ReprojectInputPoints();
    tool.SetToolStep(tmFreeDeformCorner1);
    tool.InputInProgress = false;
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

// The selected figures' marked vertices mapped from the source frame onto
// the target corners. Four targets on one point take every vertex there,
// which the map from edge to edge cannot.
void DeformSelection(TToolContext& tool, const XY (&target)[4])
{
    TPageData& doc = tool.Document();
    if (doc.Selection.empty())
        return;
    const TDeformToolState& state = tool.State<TDeformToolState>();
    double src[8], dst[8];
    bool onePoint = true;
    for (int k = 0; k < 4; ++k) {
        src[2 * k] = state.frame[k].x;
        src[2 * k + 1] = state.frame[k].y;
        dst[2 * k] = target[k].x;
        dst[2 * k + 1] = target[k].y;
        onePoint = onePoint && PointDistance(target[0].x, target[0].y, target[k].x, target[k].y) < 1e-6;
    }
    tool.PushUndo(Sjis(u8"自由変形"));
    tool.NoteChangedFigures(doc.Selection);
    TGroup* defs = doc.Reference.get();
    for (TZukei* figure : doc.OwnSelectionToEdit()) {
        if (onePoint)
            figure->Transform(target[0].x, target[0].y, 0.0, 0.0, 0.0, 0.0, 0.0, 0, defs);
        else
            figure->Deform(src, dst);
    }
    doc.FiguresEdited(doc.Selection);
    tool.NoteChangedFigures(doc.Selection);
}

// Target corner k (0..3): a right click searches with source corner k as
// a candidate, so that it keeps that corner.
template <int K>
void DeformCornerClick(TToolContext& tool, const TToolPoint& point)
{
    TDeformToolState& state = tool.State<TDeformToolState>();
    const std::optional<XY> p = SearchedOrFree(tool, point, state.frame[K]);
    if (!p) {
        if (point.button == Qt::RightButton)
            tool.ShowPrompt(Sjis(kBaseNotSet));
        return;
    }
    AnchorAt(tool, point);
    state.target[K] = *p;
    if constexpr (K == 0)
        state.a = *p;
    else if constexpr (K == 1)
        state.b = *p;
    else if constexpr (K == 2)
        state.c = *p;
    if constexpr (K < 3) {
        tool.SetToolStep(tmFreeDeformCorner1 + K + 1);
        tool.InputInProgress = true;
    } else {
        DeformSelection(tool, state.target);
        EndCycle(tool, tmFreeDeformStart);
    }
}

}  // namespace

void RegisterDeformTools(TToolTable& t)
{
    t.Add(tmVertexMovePolygon)
        .Set(TActionId::DrawMovePolygonPointAction, kPromptPolygon, TOptionStrip::ResetOnly)
        .Prompt(kPromptPolygon)
        .UndoRestores()
        .Click(VertexPolygonClick);
    t.Add(tmVertexMovePick)
        .Prompt(kPromptVertex)
        .Band(TRubberKind::PolygonPicked, DeformBand)
        .UndoStepsTo(tmVertexMovePolygon, kPromptPolygon, true, false)
        .Click(VertexPickClick);
    t.Add(tmVertexMoveTo)
        .Prompt(u8"移動先を指定してください。<L>任意点 <R>検索点")
        .Band(TRubberKind::PolygonVertexMove, DeformBand)
        .UndoStepsTo(tmVertexMovePick, kPromptVertex, true, false)
        .Click(VertexMoveToClick);

    t.Add(tmParametricRangeStart)
        .Set(TActionId::DrawParametricAction, kPromptRangeStart, TOptionStrip::GraphEdit)
        .Prompt(kPromptRangeStart)
        .UndoRestores()
        .Click(StretchRangeStartClick);
    t.Add(tmParametricRangeEnd)
        .Prompt(kPromptRangeEnd)
        .Band(TRubberKind::Box, DeformBand)
        .UndoStepsTo(tmParametricRangeStart, kPromptRangeStart, true, false)
        .Click(StretchRangeEndClick);
    t.Add(tmParametricBase).Prompt(kPromptStretchBase).OnEnter(EnterTransformsSelectedVertices).Click(StretchBaseClick);
    t.Add(tmParametricTo)
        .Prompt(kPromptStretchTo)
        .Band(TRubberKind::MoveByBase, DeformBand)
        .UndoStepsTo(tmParametricBase, kPromptStretchBase, true, false)
        .OnEnter(EnterTransformsSelectedVertices)
        .Click(StretchToClick);

    t.Add(tmFreeDeformStart)
        .Set(TActionId::DrawFreeHenkeiAction, kPromptStart, TOptionStrip::GraphEdit)
        .Prompt(kPromptRangeStart)
        .Band(TRubberKind::Blank, DeformBand)
        .UndoRestores()
        .Click(DeformRangeStartClick);
    t.Add(tmFreeDeformEnd)
        .Prompt(kPromptRangeEnd)
        .Band(TRubberKind::DeformBox, DeformBand)
        .UndoStepsTo(tmFreeDeformStart, kPromptRangeStart, true, false)
        .Click(DeformRangeEndClick);
    t.Add(tmFreeDeformCorner1)
        .Prompt(kPromptCorner[0])
        .Band(TRubberKind::DeformCorner1, DeformBand)
        .Click(DeformCornerClick<0>);
    t.Add(tmFreeDeformCorner2)
        .Prompt(kPromptCorner[1])
        .Band(TRubberKind::DeformCorner2, DeformBand)
        .UndoStepsTo(tmFreeDeformCorner1, kPromptCorner[0], true, false)
        .Click(DeformCornerClick<1>);
    t.Add(tmFreeDeformCorner3)
        .Prompt(kPromptCorner[2])
        .Band(TRubberKind::DeformCorner3, DeformBand)
        .UndoStepsTo(tmFreeDeformCorner2, kPromptCorner[1], true, false)
        .Click(DeformCornerClick<2>);
    t.Add(tmFreeDeformCorner4)
        .Prompt(kPromptCorner[3])
        .Band(TRubberKind::DeformCorner4, DeformBand)
        .UndoStepsTo(tmFreeDeformCorner3, kPromptCorner[2], true, false)
        .Click(DeformCornerClick<3>);
}
