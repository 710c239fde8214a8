// The polygon tools of fixed shape and those that change polygons that
// stand: rectangle polygon, polygon line, moulding, bands, cut, OR, AND and
// the polygon of an enclosed area. Their rows are in editor/tools_polygon.cpp.
//
// A picked polygon is a pick (TToolContext::Picks), which the window
// forgets when the document frees it or goes; a later step that finds its
// pick gone starts the tool again.

#include "editor/tools_polygonedit.h"

#include "document/pagedata.h"
#include "editor/toolcontext.h"
#include "editor/toolmode.h"
#include "editor/tools.h"
#include "editor/tools_polygon.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "geometry/boundarytrace.h"
#include "geometry/lineedit.h"
#include "geometry/measures.h"
#include "geometry/polygons.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "platform/prompter.h"
#include "render/canvas2d.h"

#include <QApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kDegToRad = 3.141592653589793 / 180.0;

// A size typed on the polygon strips that would carry the figure past
// kFarthestReach (or out of the numbers) is refused with these; one that
// would leave it no area, which nothing shows, with the others (the strips
// read a text that is no finite number as 0).
constexpr const char8_t* kWidthTooLarge = u8"幅が大きすぎてポリゴンを作成できません";
constexpr const char8_t* kOffsetTooLarge = u8"オフセットが大きすぎてポリゴンを作成できません";
constexpr const char8_t* kNoWidth = u8"幅が正の数でないためポリゴンを作成できません";
constexpr const char8_t* kNothingInside = u8"オフセットが大きすぎて指定ポリゴンの内部に作成できません";
constexpr const char8_t* kNoOffset = u8"オフセットが不正です";

bool EitherButton(const TToolPoint& point)
{
    return point.button == Qt::LeftButton || point.button == Qt::RightButton;
}

TALine Segment(const XY& a, const XY& b) { return MakeTALine(a.x, a.y, b.x, b.y); }

// A click of the tools that pick where it lands (the moulding, the
// enclosed area): its pixel, with the preview's anchors and the point A
// set there and the selection cleared; nothing for another button.
std::optional<QPoint> TakePickingClick(TToolContext& tool, const TToolPoint& point)
{
    if (!EitherButton(point))
        return std::nullopt;
    const QPoint pixel = tool.ToolPixel(point);
    tool.RubberA = tool.RubberB = tool.RubberCursor = pixel;
    tool.State<TPolygonToolState>().a = point.world;
    tool.Document().DeselectAll();
    return pixel;
}

// A length typed in real units, in the write layer's units.
double PerLayer(TToolContext& tool, double length) { return length / tool.WriteLayerScale(); }

// A polygon built from the points by the polygon builder (the strip's fill,
// outline and texture, the base point at its centre), under a snapshot of
// its own; points that cannot make a figure are refused with the tool
// frame's word and no snapshot.
void BuildPolygon(TToolContext& tool, const XY* points, int count, const char8_t* caption)
{
    if (!FinitePoints(points, count)) {
        tool.ReportToolFailure();
        return;
    }
    tool.PushUndo(Sjis(caption));
    tool.AddPolygonFromPoints(points, count);
}

std::vector<TAVertex> Corners(const TAPolygon& outline)
{
    std::vector<TAVertex> corners(static_cast<std::size_t>(outline.Count()));
    for (int i = 0; i < outline.Count(); ++i)
        corners[std::size_t(i)] = TAVertex{outline.Vertex(i).x, outline.Vertex(i).y};
    return corners;
}

TAPolygon OutlineOf(const TPolygon& polygon)
{
    TAPolygon outline;
    for (const XY& v : polygon.vertices)
        outline.AddVertex(MakeXY(v.x, v.y));
    return outline;
}

// A copy of the polygon (its name, pen, brush, texture and flags) without
// its vertices: what the polygons made of its outlines copy, so that each of
// many pieces does not copy the vertices only to drop them.
TPolygon BareCopy(const TPolygon& polygon)
{
    TPolygon bare(polygon);
    bare.SetSelected(false);
    bare.ClearVertices();
    return bare;
}

// A copy of the bare polygon with the outline's vertices.
std::unique_ptr<TPolygon> CopyWithOutline(const TPolygon& bare, const TAPolygon& outline)
{
    auto copy = std::make_unique<TPolygon>(bare);
    const std::vector<TAVertex> corners = Corners(outline);
    copy->AddVertices(std::span<const TAVertex>(corners));
    return copy;
}

bool FiniteOutline(const TAPolygon& outline)
{
    for (int i = 0; i < outline.Count(); ++i)
        if (!std::isfinite(outline.Vertex(i).x) || !std::isfinite(outline.Vertex(i).y))
            return false;
    return true;
}

// ------------------------------------------------- rectangle, polygon line

// The first point of both: the start point A, the input begun.
void TakeStart(TToolContext& tool, const TToolPoint& point, int nextMode)
{
    if (const std::optional<XY> a = TakeFirstPoint(tool, point, nextMode))
        tool.State<TPolygonToolState>().a = *a;
}

// The last point of both, while the input begun at the first stands;
// nothing (and the tool at its first step) when it does not.
std::optional<XY> TakeEnd(TToolContext& tool, const TToolPoint& point, int firstMode)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return std::nullopt;
    if (!tool.InputInProgress) {
        tool.SetToolStep(firstMode);
        tool.RedrawView(false);
        return std::nullopt;
    }
    return p;
}

// The end of the polygon line: the click's direction held to the strip's
// steps (15 degrees, or quarter turns from the polygon-line angle), its
// length kept.
XY BandEnd(const TOptionValues& o, const XY& a, const XY& p)
{
    const double r = PointDistanceRaw(a.x, a.y, p.x, p.y);
    const double phi = VectorAngleDeg(a.x, a.y, p.x, p.y);
    double theta = 0.0;
    if (o.bandAngleSnap)
        theta = 15.0 * std::floor(phi / 15.0 + 0.5);
    else if (o.polygonAngle != 0.0)
        theta = o.polygonAngle + 90.0 * std::floor((phi - o.polygonAngle) / 90.0 + 0.5);
    else
        return p;
    return XY{a.x + r * std::cos(theta * kDegToRad), a.y + r * std::sin(theta * kDegToRad)};
}

}  // namespace

void RectPolygonStartClick(TToolContext& tool, const TToolPoint& point) { TakeStart(tool, point, tmRectPolygonEnd); }

void RectPolygonEndClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> b = TakeEnd(tool, point, tmRectPolygonStart);
    if (!b)
        return;
    const XY a = tool.State<TPolygonToolState>().a;
    tool.State<TPolygonToolState>().b = *b;
    tool.PushUndo(Sjis(u8"ポリゴン"));
    // No length: the tool waits for another end point.
    if (PointDistanceRaw(a.x, a.y, b->x, b->y) < 1e-6)
        return;
    tool.InputInProgress = false;
    tool.SetToolStep(tmRectPolygonStart);
    const double angle = tool.OptionValues().polygonAngle * kDegToRad;
    const auto foot = [&](double direction) {
        XY f{};
        FootOfPerpendicular(MakeTALine(a.x, a.y, a.x + std::cos(direction), a.y + std::sin(direction)), f.x, f.y, b->x,
                            b->y);
        return f;
    };
    const XY corners[4] = {a, foot(angle), *b, foot(angle - 90.0 * kDegToRad)};
    if (!FinitePoints(corners, 4)) {
        tool.ReportToolFailure();
        return;
    }
    tool.AddPolygonFromPoints(corners, 4);
}

void BandPolygonStartClick(TToolContext& tool, const TToolPoint& point) { TakeStart(tool, point, tmBandPolygonEnd); }

void BandPolygonEndClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = TakeEnd(tool, point, tmBandPolygonStart);
    if (!p)
        return;
    TPolygonToolState& state = tool.State<TPolygonToolState>();
    const XY a = state.a;
    const TOptionValues& o = tool.OptionValues();
    const XY b = BandEnd(o, a, *p);
    const double half = PerLayer(tool, o.bandWidth) * 0.5;
    TAVertexPair right{}, left{};
    if (!OffsetSegmentBothSides(TAVertex{a.x, a.y}, TAVertex{b.x, b.y}, right, half, half, left)) {
        tool.InputInProgress = false;
        tool.SetToolStep(tmBandPolygonStart);
        return;
    }
    // No length: the tool waits for another end point.
    if (PointDistanceRaw(a.x, a.y, b.x, b.y) < 1e-6)
        return;
    tool.InputInProgress = false;
    state.b = b;
    tool.SetToolStep(tmBandPolygonStart);
    if (!(half > 0.0)) {
        ShowMessage(Sjis(kNoWidth));
        return;
    }
    const auto mid = [](const TAVertex& p, const TAVertex& q) { return XY{(p.x + q.x) * 0.5, (p.y + q.y) * 0.5}; };
    const XY points[6] = {mid(right[0], left[0]), XY{right[0].x, right[0].y}, XY{right[1].x, right[1].y},
                          mid(right[1], left[1]),  XY{left[1].x, left[1].y},   XY{left[0].x, left[0].y}};
    if (!PointsWithinReach(points, 6)) {
        ShowMessage(Sjis(kWidthTooLarge));
        return;
    }
    BuildPolygon(tool, points, 6, u8"ポリゴン");
}

// ---------------------------------------------------------------- moulding

void MouldingClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<QPoint> pixel = TakePickingClick(tool, point);
    if (!pixel)
        return;
    TPageData& doc = tool.Document();
    if (!tool.FindPolygonAt(pixel->x(), pixel->y())) {
        ShowMessage(Sjis(u8"図形がポリゴンではありません。"));
        return;
    }
    TPolygon* picked = tool.Picks.Polygon;
    // An offset of 0 would lay an exact copy behind or over the polygon,
    // unseen; the box holds 0 for a text that is no number too.
    const double offset = tool.OptionValues().polygonOffset;
    if (offset == 0.0 || !std::isfinite(offset)) {
        ShowMessage(Sjis(kNoOffset));
        return;
    }
    const double d = PerLayer(tool, offset);
    const bool behind = point.button == Qt::LeftButton;
    const double grow = behind ? d : -d;
    const double x1 = picked->left - grow, y1 = picked->top - grow;
    const double x2 = picked->left + picked->width + grow, y2 = picked->top + picked->height + grow;
    // Shrunk past its bounds or to nothing of them: the picked polygon has
    // an area (it is picked inside it), so only a shrinking offset leaves
    // the moulding none.
    if (!(x2 - x1 > 0.0) || !(y2 - y1 > 0.0)) {
        ShowMessage(Sjis(kNothingInside));
        return;
    }
    const XY corners[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    if (!PointsWithinReach(corners, 4)) {
        ShowMessage(Sjis(kOffsetTooLarge));
        return;
    }
    std::unique_ptr<TPolygon> moulding = tool.MakeToolPolygon(corners, 4);
    if (!tool.ToolFigureIsFinite(moulding.get())) {
        tool.ReportToolFailure();
        return;
    }
    tool.PushUndo(Sjis(u8"モール"));
    // Beside the picked polygon in whatever holds it (the write layer, a
    // group in it, or another layer): that list changes, so it is the
    // document's own first.
    doc.OwnContainersOf(TList{picked});
    TGroup* defs = doc.Reference.get();
    TPolygon* made = moulding.get();
    const bool inserted = behind ? doc.Page->InsertBefore(picked, made, defs) : doc.Page->InsertAfter(picked, made, defs);
    if (!inserted)
        return;
    moulding.release();
    doc.Selection.push_back(made);
    made->SetSelected(true);
    made->SelectAllVertices(true);
    tool.SetBasePointTo(made->left + made->width / 2.0, made->top + made->height / 2.0);
    tool.NoteChangedFigures(TList{made});
    tool.RedrawChanged();
    tool.SetToolStep(tmOffsetPolygon);
}

// ------------------------------------------------------------------- bands

namespace {

// The band between the segment and its copy on the side of P: the width
// the strip's offset (a left click with an offset above 0) or the distance
// of P from the segment's line. False when no copy can be made.
bool BandCorners(TToolContext& tool, const TALine& segment, const XY& p, bool left, std::array<XY, 4>& out)
{
    XY f{};
    FootOfPerpendicular(segment, f.x, f.y, p.x, p.y);
    const double d0 = tool.OptionValues().polygonOffset;
    const double w = left && d0 > 0.0 ? PerLayer(tool, d0) : PointDistance(p.x, p.y, f.x, f.y);
    TALine copy;
    if (!OffsetLineTowardPoint(segment, copy, p.x, p.y, w))
        return false;
    out = {XY{segment.x1, segment.y1}, XY{segment.x2, segment.y2}, XY{copy.x2, copy.y2}, XY{copy.x1, copy.y1}};
    return true;
}

// The step's point; a search writes the picked segment, which the preview
// reads, so it is put back.
std::optional<XY> TakeKeepingSegment(TToolContext& tool, const TToolPoint& point)
{
    const TALine segment = tool.Picks.Segment;
    std::optional<XY> p = tool.TakeStepPoint(point);
    tool.Picks.Segment = segment;
    return p;
}

// The last step of both bands: the side (and the width) from the click,
// the band built along the segment A -> B of the family's record and the
// tool back at its first step; a band that cannot be made is refused with
// the tool's message and the step waits.
void BandSideClick(TToolContext& tool, const TToolPoint& point, const char8_t* refusal, int firstMode,
                   const char8_t* caption)
{
    const std::optional<XY> p = TakeKeepingSegment(tool, point);
    if (!p)
        return;
    const TPolygonToolState& state = tool.State<TPolygonToolState>();
    std::array<XY, 4> corners{};
    if (!BandCorners(tool, Segment(state.a, state.b), *p, point.button == Qt::LeftButton, corners)) {
        ShowMessage(Sjis(refusal));
        return;
    }
    if (!PointsWithinReach(corners.data(), 4)) {
        ShowMessage(Sjis(kOffsetTooLarge));
        return;
    }
    tool.InputInProgress = false;
    tool.SetToolStep(firstMode);
    BuildPolygon(tool, corners.data(), 4, caption);
}

}  // namespace

void OffsetBandPickClick(TToolContext& tool, const TToolPoint& point)
{
    if (!EitherButton(point))
        return;
    tool.Document().DeselectAll();
    const QPoint pixel = tool.ToolPixel(point);
    if (tool.FindLineAt(pixel.x(), pixel.y(), false)) {
        TPolygonToolState& state = tool.State<TPolygonToolState>();
        state.a = XY{tool.Picks.Segment.x1, tool.Picks.Segment.y1};
        state.b = XY{tool.Picks.Segment.x2, tool.Picks.Segment.y2};
        tool.SetToolStep(tmOffsetBandSide);
    }
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

void OffsetBandSideClick(TToolContext& tool, const TToolPoint& point)
{
    BandSideClick(tool, point, u8"指定の図形ではオフセットの計算ができません", tmOffsetBandPick, u8"平行ポリゴン");
}

void TwoPointBandFirstClick(TToolContext& tool, const TToolPoint& point)
{
    TakeStart(tool, point, tmTwoPointBandSecond);
}

void TwoPointBandSecondClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> b = tool.TakeStepPoint(point);
    if (!b)
        return;
    TPolygonToolState& state = tool.State<TPolygonToolState>();
    state.b = *b;
    // The preview shows the band along A -> B.
    tool.Picks.Segment = Segment(state.a, state.b);
    tool.SetToolStep(tmTwoPointBandSide);
}

void TwoPointBandSideClick(TToolContext& tool, const TToolPoint& point)
{
    BandSideClick(tool, point, u8"オフセットの計算に失敗しました", tmTwoPointBandFirst, u8"２点平行ポリゴン");
}

// --------------------------------------------------------------------- cut

namespace {

// The picked polygon went with the document (deleted, undone, replaced):
// the tool starts again at firstMode.
bool PolygonPickGone(TToolContext& tool, int firstMode)
{
    if (tool.Picks.Polygon.get() != nullptr)
        return false;
    tool.InputInProgress = false;
    tool.SetToolStep(firstMode);
    tool.RedrawView(false);
    return true;
}

// The first step of the cut, OR and AND: the polygon under the cursor.
void PickFirstPolygon(TToolContext& tool, const TToolPoint& point, int nextMode)
{
    if (!EitherButton(point))
        return;
    tool.State<TPolygonToolState>().a = point.world;
    tool.Document().DeselectAll();
    const QPoint pixel = tool.ToolPixel(point);
    if (tool.FindPolygonAt(pixel.x(), pixel.y()))
        tool.SetToolStep(nextMode);
}

// The polygon cut in two along A-B: both pieces copies of it, grouped
// where the write layer ends, the polygon gone.
void CutInTwo(TToolContext& tool, TPolygon* polygon, const TAPolygon& first, const TAPolygon& second)
{
    TPageData& doc = tool.Document();
    TGLayar* layer = doc.CurrentLayer();
    if (layer == nullptr)
        return;
    tool.PushUndo(Sjis(u8"ﾎﾟﾘｺﾞﾝ切断"));
    tool.NoteChangedFigures(TList{polygon});
    const double box[4] = {polygon->left, polygon->top, polygon->width, polygon->height};
    TGroup* defs = doc.Reference.get();
    doc.DeselectAll();
    const TPolygon bare = BareCopy(*polygon);
    for (const TAPolygon* piece : {&first, &second}) {
        std::unique_ptr<TPolygon> copy = CopyWithOutline(bare, *piece);
        copy->UpdateBounds(defs);
        TPolygon* added = copy.release();
        layer->AddChild(added);
        doc.Selection.push_back(added);
        added->SetSelected(true);
        added->SelectAllVertices(true);
    }
    TGroup* group = doc.GroupSelection(&doc.Selection, Sjis(u8"ポリゴン分割"), defs);
    if (group != nullptr)
        tool.NoteChangedFigures(TList{group});
    tool.SetBasePointTo(box[0] + box[2] / 2.0, box[1] + box[3] / 2.0);
    doc.DeselectAll();
    doc.Selection.push_back(polygon);
    polygon->SetSelected(true);
    doc.DeleteSelectionInTree(&doc.Selection);
    tool.RedrawChanged();
}

// The crossing added to the polygon's outline after the start vertex of
// the edge it lies on; every other vertex keeps what it carries.
void AddCrossing(TToolContext& tool, TPolygon* polygon, const TAPolygon& outline, const TAPolygon& withCrossing)
{
    int at = 0;
    while (at < outline.Count() && outline.Vertex(at).x == withCrossing.Vertex(at).x &&
           outline.Vertex(at).y == withCrossing.Vertex(at).y)
        ++at;
    const XY crossing = withCrossing.Vertex(at);
    TPageData& doc = tool.Document();
    tool.PushUndo(Sjis(u8"ﾎﾟﾘｺﾞﾝ要素追加"));
    tool.NoteChangedFigures(TList{polygon});
    doc.Own(polygon);
    polygon->InsertVertex(at, crossing.x, crossing.y);
    polygon->UpdateBounds(doc.Reference.get());
    doc.FiguresEdited(TList{polygon});
    tool.NoteChangedFigures(TList{polygon});
    tool.RedrawChanged();
}

// Cuts the polygon along A-B when the segment crosses its outline twice,
// adds the crossing when it crosses once, and says so otherwise.
void CutPolygonAlongSegment(TToolContext& tool, TPolygon* polygon, const XY& a, const XY& b)
{
    const TAPolygon outline = OutlineOf(*polygon);
    const TALine cut = Segment(a, b);
    TAPolygon first, second;
    if (CutPolygonByLine(outline, cut, first, second) == 2 && FiniteOutline(first) && FiniteOutline(second)) {
        CutInTwo(tool, polygon, first, second);
        return;
    }
    TAPolygon withCrossing;
    if (InsertLineCrossings(outline, cut, withCrossing) == 1 && FiniteOutline(withCrossing)) {
        AddCrossing(tool, polygon, outline, withCrossing);
        return;
    }
    ShowMessage(Sjis(u8"分割できませんでした"));
}

}  // namespace

void CutPolygonPickClick(TToolContext& tool, const TToolPoint& point)
{
    PickFirstPolygon(tool, point, tmCutLineStart);
}

void CutLineStartClick(TToolContext& tool, const TToolPoint& point)
{
    if (PolygonPickGone(tool, tmCutPolygonPick))
        return;
    const std::optional<XY> a = tool.TakeStepPoint(point);
    if (!a)
        return;
    tool.State<TPolygonToolState>().a = *a;
    tool.Document().DeselectAll();
    tool.SetToolStep(tmCutLineEnd);
    tool.InputInProgress = true;
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

void CutLineEndClick(TToolContext& tool, const TToolPoint& point)
{
    if (PolygonPickGone(tool, tmCutPolygonPick))
        return;
    const std::optional<XY> b = tool.TakeStepPoint(point);
    if (!b)
        return;
    tool.Document().DeselectAll();
    tool.SetToolStep(tmCutPolygonPick);
    tool.InputInProgress = false;
    TPolygonToolState& state = tool.State<TPolygonToolState>();
    state.b = *b;
    TPolygon* polygon = tool.Picks.Polygon;
    tool.Picks.Polygon = nullptr;
    CutPolygonAlongSegment(tool, polygon, state.a, *b);
    tool.RedrawView(false);
}

// ------------------------------------------------------------------ OR, AND

namespace {

enum class Composition { Or, And };

// Polygon 1 and polygon 2 replaced by their union (one outline, or the
// message) or by their intersection (a polygon for each of its pieces),
// each a copy of polygon 1.
void Compose(TToolContext& tool, TPolygon* first, TPolygon* second, Composition how)
{
    TPageData& doc = tool.Document();
    tool.PushUndo(Sjis(u8"ﾎﾟﾘｺﾞﾝ合成"));
    std::vector<TAPolygon> outlines;
    const TAPolygon a = OutlineOf(*first), b = OutlineOf(*second);
    if (how == Composition::Or)
        UnionPolygonOutlines(a, b, outlines);
    else
        IntersectPolygonOutlines(a, b, outlines);
    // A union of more than one outline leaves out what lies between them:
    // the polygons do not meet, and neither goes.
    const bool meet = how == Composition::Or ? outlines.size() == 1 : !outlines.empty();
    if (!meet || doc.CurrentLayer() == nullptr) {
        ShowMessage(Sjis(u8"ポリゴンが交差していません"));
        return;
    }
    std::vector<std::unique_ptr<TPolygon>> results;
    const TPolygon bare = BareCopy(*first);
    for (const TAPolygon& outline : outlines) {
        std::unique_ptr<TPolygon> result = CopyWithOutline(bare, outline);
        if (!tool.ToolFigureIsFinite(result.get())) {
            tool.ReportToolFailure();
            return;
        }
        results.push_back(std::move(result));
    }
    doc.DeselectAll();
    for (TPolygon* gone : {first, second})
        if (std::find(doc.Selection.begin(), doc.Selection.end(), gone) == doc.Selection.end()) {
            doc.Selection.push_back(gone);
            gone->SetSelected(true);
        }
    tool.NoteChangedFigures(doc.Selection);
    doc.DeleteSelectionInTree(&doc.Selection);
    for (std::unique_ptr<TPolygon>& result : results)
        tool.EnterToolFigure(result.release(), false);
    tool.RedrawChanged();
}

void ComposeClick(TToolContext& tool, const TToolPoint& point, int firstMode, Composition how)
{
    if (!EitherButton(point))
        return;
    if (PolygonPickGone(tool, firstMode))
        return;
    const QPoint pixel = tool.ToolPixel(point);
    TPolygon* first = tool.Picks.Polygon;
    if (tool.FindSecondPolygonAt(pixel.x(), pixel.y())) {
        TPolygon* second = tool.Picks.Polygon2;
        tool.Picks.Polygon = nullptr;
        tool.Picks.Polygon2 = nullptr;
        Compose(tool, first, second, how);
    }
    tool.RedrawView(false);
    tool.SetToolStep(firstMode);
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

}  // namespace

void OrPolygonFirstClick(TToolContext& tool, const TToolPoint& point)
{
    PickFirstPolygon(tool, point, tmOrPolygonSecond);
}

void OrPolygonSecondClick(TToolContext& tool, const TToolPoint& point)
{
    ComposeClick(tool, point, tmOrPolygonFirst, Composition::Or);
}

void AndPolygonFirstClick(TToolContext& tool, const TToolPoint& point)
{
    PickFirstPolygon(tool, point, tmAndPolygonSecond);
}

void AndPolygonSecondClick(TToolContext& tool, const TToolPoint& point)
{
    ComposeClick(tool, point, tmAndPolygonFirst, Composition::And);
}

// ----------------------------------------------------------- enclosed area

namespace {

// Tracing runs in millionths of a millimetre.
constexpr double kTraceScale = 1000000.0;
constexpr int kTraceLimit = 1000;
// An arc as chords at this many steps a half turn, and the room they take.
constexpr int kArcSteps = 31;
constexpr int kChordRoom = 2 * kArcSteps + 2;

constexpr const char8_t* kLongMessage =
    u8"ポリゴンに面積がないか閉じていません.\n\r内部を指示してください。\n\r外郭線を指示したい場合は、右ボタンで\n\r"
    u8"最上部の線分の上をマウスで指示してください";

// An offer to give the figure under the click the page's fill colour:
// true when the click ends there (recoloured, or the last offer refused).
bool OfferRecolour(TToolContext& tool, TZukei* figure, const char8_t* question, const char8_t* caption)
{
    if (MessageDlg(Sjis(question), MessageKind::Information, MessageButtons::OkCancel) != MessageResult::Ok)
        return false;
    TPageData& doc = tool.Document();
    tool.PushUndo(Sjis(caption));
    tool.NoteChangedFigures(TList{figure});
    doc.Own(figure);
    figure->SetBrushColor(doc.Page->brushColor);
    doc.FiguresEdited(TList{figure});
    tool.NoteChangedFigures(TList{figure});
    tool.RedrawChanged();
    return true;
}

// Whether the figure is drawn in the page's write colour and line type and
// may be picked and edited.
bool WriteAttributed(const TZukei& figure, const TZukei& page)
{
    return figure.lineType == page.lineType && figure.penColor == page.penColor && figure.show != 0 &&
           figure.search != 0 && figure.edit != 0;
}

// The write-colour lines and the chords of the write-colour arcs of the
// shown, searchable and editable containers, into the generator (tracing
// units).
void GatherCandidates(TPageData& doc, TPolygonGenerator& generator)
{
    TList gathered;
    doc.Page->CollectLines(&gathered);
    const std::size_t lines = gathered.size();
    doc.Page->CollectArcs(&gathered);
    const TZukei& page = *doc.Page;
    for (std::size_t i = 0; i < lines; ++i) {
        const auto* line = static_cast<const TSen*>(gathered[i]);
        if (!WriteAttributed(*line, page))
            continue;
        const XY& s = line->ends[0];
        const XY& e = line->ends[1];
        generator.AddSegment(s.x * kTraceScale, s.y * kTraceScale, e.x * kTraceScale, e.y * kTraceScale);
    }
    std::array<TALine, kChordRoom> chords;
    for (std::size_t i = lines; i < gathered.size(); ++i) {
        const auto* arc = static_cast<const TEnko*>(gathered[i]);
        if (!WriteAttributed(*arc, page))
            continue;
        TAArc record;
        record.cx = arc->GetX();
        record.cy = arc->GetY();
        record.r = arc->GetRadius();
        record.start = arc->GetStartAngle();
        record.end = arc->GetStartAngle() + arc->GetArcAngle();
        record.ratio = arc->GetRatio();
        record.rotation = arc->GetTiltAngle();
        const int n = ArcToChords(record, kArcSteps, chords.data());
        // A sweep of two steps or less gives no side.
        if (n <= 2)
            continue;
        for (int k = 0; k < n && k < kChordRoom; ++k) {
            const TALine& c = chords[std::size_t(k)];
            generator.AddSegment(c.x1 * kTraceScale, c.y1 * kTraceScale, c.x2 * kTraceScale, c.y2 * kTraceScale);
        }
    }
}

// The candidates in red over the picture, until the next redraw.
void MarkCandidates(TToolContext& tool, const TPolygonGenerator& generator)
{
    if (generator.SegmentCount() == 0)
        return;
    tool.DrawOverPicture([&generator](TDCanvas2d& canvas) {
        canvas.SetOverlayPenMode(pmCopy);
        canvas.SetOverlayPenRGB(clRed);
        for (int i = 0; i < generator.SegmentCount(); ++i) {
            const TALine l = generator.Segment(i);
            canvas.DrawOverlayLine(5, l.x1 / kTraceScale, l.y1 / kTraceScale, l.x2 / kTraceScale, l.y2 / kTraceScale);
        }
    });
}

void TraceArea(TToolContext& tool, const XY& click, bool rightButton)
{
    struct Hourglass {
        Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Hourglass() { QApplication::restoreOverrideCursor(); }
    } hourglass;
    TPageData& doc = tool.Document();
    TPolygonGenerator generator;
    GatherCandidates(doc, generator);
    MarkCandidates(tool, generator);
    const XY scaled{click.x * kTraceScale, click.y * kTraceScale};
    if (!generator.Trace(kTraceLimit, scaled.x, scaled.y)) {
        if (generator.End() == TPolygonGenerator::TraceEnd::NoStart)
            ShowMessage(Sjis(u8"書き込み属性の線分を検索しましたが、\n\r最初の線分を検索できませんでした。"));
        else
            ShowMessage(Sjis(u8"対象要素数が多すぎます\n\r検索リミット ") + IntToStr(kTraceLimit) +
                        Sjis(u8" 回を超えても\n\r収束出来ませんでした.\n\r【ヒント】重複線を消去"));
        return;
    }
    const TAPolygon& traced = *generator.GetPolygon();
    const int n = traced.Count();
    tool.ShowPrompt(Sjis(u8"要素数 ") + IntToStr(n) + Sjis(u8" 個"));
    if (n < 3) {
        ShowMessage(Sjis(u8"閉じた面が検索出来ませんでした.\n\r開いている可能性があります."));
        return;
    }
    if (!rightButton && !traced.ContainsPoint(scaled.x, scaled.y)) {
        ShowMessage(Sjis(kLongMessage));
        return;
    }
    std::vector<XY> points(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        points[std::size_t(i)] = XY{traced.Vertex(i).x / kTraceScale, traced.Vertex(i).y / kTraceScale};
    BuildPolygon(tool, points.data(), n, u8"ポリゴン作成");
}

}  // namespace

void EnclosedAreaClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<QPoint> at = TakePickingClick(tool, point);
    if (!at)
        return;
    const QPoint pixel = *at;
    bool done = tool.FindPolygonAt(pixel.x(), pixel.y()) &&
                OfferRecolour(tool, tool.Picks.Polygon, u8"対象範囲に'ポリゴン'が存在します。\nポリゴンの色を変更しますか？",
                              u8"ポリゴン色変更");
    if (!done)
        done = tool.FindSikakuAt(pixel.x(), pixel.y()) &&
               OfferRecolour(tool, tool.Picks.Sikaku, u8"対象範囲に'面'が存在します。\n面の色を変更しますか？",
                             u8"面色変更");
    if (!done && tool.FindSelectedPathAt(pixel.x(), pixel.y())) {
        OfferRecolour(tool, tool.Picks.Path, u8"対象範囲に'パス'が存在します。\nパスの色を変更しますか？",
                      u8"パス色変更");
        done = true;
    }
    if (!done)
        TraceArea(tool, point.world, point.button == Qt::RightButton);
    tool.SetToolStep(tmEnclosedAreaPolygon);
    tool.RedrawView(false);
}
