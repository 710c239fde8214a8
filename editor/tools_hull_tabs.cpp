// The polygon family's convex hull of the vertices in a box, and the faces
// of fold-out sheets: glue margins along an edge and the roof joint's strip
// with its flap. The points kept between clicks are the family's record,
// TPolygonToolState (editor/tools_polygon.h); the picked edge is the picks'
// segment, which the previews read.

#include "editor/tools_hull_tabs.h"

#include "editor/tools.h"
#include "editor/tools_face.h"
#include "editor/tools_polygon.h"

#include "document/pagedata.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/ten.h"
#include "geometry/lineedit.h"
#include "geometry/measures.h"
#include "geometry/polygons.h"
#include "platform/colortext.h"
#include "platform/encoding.h"
#include "platform/prompter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

constexpr const char8_t* kCalculationError = u8"計算エラー";
constexpr int kCutSide = 10;   // a side cut along: black, 2 pixels
constexpr int kFoldSide = 11;  // a side folded along: blue, 2 pixels

XY Midpoint(const XY& a, const XY& b) { return XY{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }
XY FirstEnd(const TALine& l) { return XY{l.x1, l.y1}; }
XY SecondEnd(const TALine& l) { return XY{l.x2, l.y2}; }

// A face of a fold-out sheet through the corners, made as the face tools
// make theirs (the strip's fill, outline and picture), every side of colour
// 0 and the kind given.
std::unique_ptr<TSikaku> MakeSheetFace(TToolContext& tool, const XY (&corners)[4], const int (&kinds)[4])
{
    std::unique_ptr<TSikaku> face = MakeFace(tool, corners);
    for (int i = 0; i < 4; ++i) {
        face->SetSideColor(i, 0);
        face->SetSideKind(i, kinds[i]);
    }
    return face;
}

// A point or a line of the layer whose every vertex lies strictly inside
// the hull gathered so far: what it would hand over is no corner, in the
// box or not. Their classes are final and say what they are by their kind.
bool GivesNoCorner(const TZukei& figure, const THullGatherer& hull)
{
    switch (figure.kind) {
    case ZukeiKind::Point: {
        const XYZ& p = static_cast<const TTen&>(figure).point;
        return hull.NoCorner(p.x, p.y);
    }
    case ZukeiKind::Line: {
        const XY(&ends)[2] = static_cast<const TSen&>(figure).ends;
        return hull.NoCorner(ends[0].x, ends[0].y) && hull.NoCorner(ends[1].x, ends[1].y);
    }
    default:
        return false;
    }
}

// The corners of the hull of the vertices in the box: the page's vertices
// collected as its own walk collects them (layers and their figures last
// first), but handed to the hull a few thousand at a time, so that only
// those that may be corners are ever kept together, and the points and
// lines inside the hull so far passed over uncollected.
std::vector<XY> HullOfVerticesIn(TPageData& doc, const XY& low, const XY& high)
{
    static_assert(std::is_final_v<TTen> && std::is_final_v<TSen>);
    constexpr std::size_t kChunk = 4096;
    TGroup* defs = doc.Reference.get();
    THullGatherer hull;
    TVertexList chunk;
    chunk.reserve(kChunk);
    const auto collect = [&](TZukei* figure) {
        if (GivesNoCorner(*figure, hull))
            return;
        figure->CollectVerticesInRect(&chunk, low.x, low.y, high.x, high.y, defs, false);
        if (chunk.size() >= kChunk) {
            hull.Add(chunk);
            chunk.clear();
        }
    };
    TList& layers = doc.Page->children;
    for (auto at = layers.rbegin(); at != layers.rend(); ++at) {
        auto* layer = dynamic_cast<TGLayar*>(*at);
        if (layer == nullptr) {
            collect(*at);
            continue;
        }
        for (auto it = layer->children.rbegin(); it != layer->children.rend(); ++it)
            collect(*it);
    }
    hull.Add(chunk);
    return hull.Corners();
}

}  // namespace

// ------------------------------------------------------------ convex hull

void ConvexHullStartClick(TToolContext& tool, const TToolPoint& point)
{
    if (const std::optional<XY> a = TakeFirstPoint(tool, point, tmConvexHullEnd))
        tool.State<TPolygonToolState>().a = *a;
}

void ConvexHullEndClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> b = tool.TakeStepPoint(point);
    if (!b)
        return;
    TPolygonToolState& state = tool.State<TPolygonToolState>();
    state.b = *b;
    tool.InputInProgress = false;
    const XY low{std::min(state.a.x, b->x), std::min(state.a.y, b->y)};
    const XY high{std::max(state.a.x, b->x), std::max(state.a.y, b->y)};
    if (PointDistance(low.x, low.y, high.x, high.y) < 1e-6)
        return;
    // The corners only: points all on one line make no polygon, however
    // many there are.
    const std::vector<XY> hull = HullOfVerticesIn(tool.Document(), low, high);
    tool.SetToolStep(tmConvexHullStart);
    const int n = int(hull.size());
    if (n < 3) {
        ShowMessage(Sjis(u8"ポイント数が２以下のポリゴンは作成できません。"));
        return;
    }
    if (!FinitePoints(hull.data(), n)) {
        tool.ReportToolFailure();
        return;
    }
    // One snapshot, taken once the polygon is sure: one Undo takes it away,
    // and a refused box leaves no step that changes nothing.
    tool.PushUndo(Sjis(u8"ポリゴン"));
    tool.AddPolygonFromPoints(hull.data(), n);
}

// ------------------------------------------------------------ glue margins

namespace {

// The glue tab on the edge, on the side of the point: a trapezoid of the
// tab width (a triangle on an edge shorter than twice that) folded along
// the edge and cut along its other sides. The line the tab replaces, when
// there is one, goes under the same snapshot, so that one Undo brings back
// both. False, with nothing changed, when the edge gives no tab (shorter
// than 0.001, or the side point on its line).
bool BuildGlueTab(TToolContext& tool, const TALine& edge, const XY& side, TSen* replaced)
{
    TALine outer{};
    if (NorisiroEdge(edge, outer, side.x, side.y, tool.OptionValues().tabWidth) == 0) {
        ShowMessage(Sjis(kCalculationError));
        return false;
    }
    const XY corners[4] = {FirstEnd(edge), SecondEnd(edge), FirstEnd(outer), SecondEnd(outer)};
    if (!FinitePoints(corners, 4)) {
        tool.ReportToolFailure();
        return false;
    }
    TPageData& doc = tool.Document();
    tool.PushUndo(Sjis(u8"のりしろ"));
    if (replaced != nullptr) {
        doc.DeselectAll();
        doc.Selection.push_back(replaced);
        replaced->SetSelected(true);
        tool.NoteChangedFigures(doc.Selection);
        doc.DeleteSelectionInTree(&doc.Selection);
        doc.Selection.clear();
    }
    const int kinds[4] = {kFoldSide, kCutSide, kCutSide, kCutSide};
    tool.PlaceToolFigureAt(MakeSheetFace(tool, corners, kinds).release(), Midpoint(corners[0], corners[1]));
    if (replaced != nullptr)
        tool.RedrawChanged();
    else
        tool.RedrawView(false);
    return true;
}

}  // namespace

void GlueTabEdgeClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    tool.Document().DeselectAll();
    const QPoint pixel = tool.ToolPixel(point);
    TPolygonToolState& state = tool.State<TPolygonToolState>();
    if (tool.FindSenAt(pixel.x(), pixel.y())) {
        const TSen* line = tool.Picks.Sen;
        tool.Picks.Segment = MakeTALine(line->ends[0].x, line->ends[0].y, line->ends[1].x, line->ends[1].y);
        // A cut line is replaced by the tab once the tab is built.
        if (line->lineType != 10)
            tool.Picks.Sen = nullptr;
    } else if (!tool.FindLineAt(pixel.x(), pixel.y(), false)) {
        return;
    }
    state.a = FirstEnd(tool.Picks.Segment);
    state.b = SecondEnd(tool.Picks.Segment);
    tool.SetToolStep(tmGlueTabSide);
}

void GlueTabSideClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    const TPolygonToolState& state = tool.State<TPolygonToolState>();
    const TALine edge = MakeTALine(state.a.x, state.a.y, state.b.x, state.b.y);
    // Only the cut line picked for this edge goes with the tab.
    TSen* replaced = tool.Picks.Sen;
    if (replaced != nullptr &&
        (replaced->lineType != 10 || FirstEnd(edge).x != replaced->ends[0].x || FirstEnd(edge).y != replaced->ends[0].y ||
         SecondEnd(edge).x != replaced->ends[1].x || SecondEnd(edge).y != replaced->ends[1].y))
        replaced = nullptr;
    if (!BuildGlueTab(tool, edge, point.world, replaced))
        return;
    tool.Picks.Sen = nullptr;
    tool.SetToolStep(tmGlueTabEdge);
}

void GlueTabPoint1Click(TToolContext& tool, const TToolPoint& point)
{
    if (const std::optional<XY> a = TakeFirstPoint(tool, point, tmGlueTabPoint2))
        tool.State<TPolygonToolState>().a = *a;
}

void GlueTabPoint2Click(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> b = tool.TakeStepPoint(point);
    if (!b)
        return;
    TPolygonToolState& state = tool.State<TPolygonToolState>();
    state.b = *b;
    tool.Picks.Segment = MakeTALine(state.a.x, state.a.y, b->x, b->y);
    tool.RubberA = tool.RubberB = tool.RubberCursor = tool.ToolPixel(point);
    tool.SetToolStep(tmGlueTabPointsSide);
}

void GlueTabPointsSideClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    const TPolygonToolState& state = tool.State<TPolygonToolState>();
    if (!BuildGlueTab(tool, MakeTALine(state.a.x, state.a.y, state.b.x, state.b.y), point.world, nullptr))
        return;
    tool.InputInProgress = false;
    tool.SetToolStep(tmGlueTabPoint1);
}

// -------------------------------------------------------------- roof joint

void RoofJointEdgeClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    tool.Document().DeselectAll();
    const QPoint pixel = tool.ToolPixel(point);
    if (tool.FindLineAt(pixel.x(), pixel.y(), false)) {
        TPolygonToolState& state = tool.State<TPolygonToolState>();
        state.a = FirstEnd(tool.Picks.Segment);
        state.b = SecondEnd(tool.Picks.Segment);
        state.roofCuts[0] = state.roofCuts[1] = 0.0;
        tool.SetToolStep(tmRoofJointSide);
    }
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

void RoofJointSideClick(TToolContext& tool, const TToolPoint& point)
{
    TPolygonToolState& state = tool.State<TPolygonToolState>();
    const XY p1 = state.a, p2 = state.b;
    const XY b = point.world;
    const double scale = tool.WriteLayerScale();
    const double t = tool.OptionValues().roofDepth / scale;
    const double length = PointDistance(p1.x, p1.y, p2.x, p2.y);
    double (&cuts)[2] = state.roofCuts;
    if (point.button == Qt::RightButton) {
        // An end cut back once more only while the strip keeps a length:
        // cut-backs passing each other would turn it over.
        if (t * (cuts[0] + cuts[1] + 1.0) < length) {
            if (PointDistance(b.x, b.y, p1.x, p1.y) < PointDistance(b.x, b.y, p2.x, p2.y))
                cuts[0] += 1.0;
            else
                cuts[1] += 1.0;
        }
        return;
    }
    if (point.button != Qt::LeftButton)
        return;
    const TALine edge = MakeTALine(p1.x, p1.y, p2.x, p2.y);
    TALine q{}, s{};
    if (!std::isfinite(t) || !OffsetLineTowardPoint(edge, q, b.x, b.y, t) ||
        !OffsetLineTowardPoint(edge, s, b.x, b.y, t + 5.0)) {
        const QPoint pixel = tool.ToolPixel(point);
        tool.ShowCursorHint(pixel.x(), pixel.y(), Sjis(u8" オフセットが大きすぎます "));
        return;
    }
    if (length < 1e-6) {
        ShowMessage(Sjis(kCalculationError));
        return;
    }
    const float f = cuts[0] > 0.0 ? float(t * cuts[0] / length) : 0.0f;
    const float e = cuts[1] > 0.0 ? float(1.0 - t * cuts[1] / length) : 1.0f;
    const auto at = [](const TALine& l, float u) {
        return XY{l.x1 + double(u) * (l.x2 - l.x1), l.y1 + double(u) * (l.y2 - l.y1)};
    };
    const XY strip[4] = {at(edge, f), at(edge, e), at(q, e), at(q, f)};
    const XY flap[4] = {at(q, e), at(q, f), at(s, f), at(s, e)};
    if (!FinitePoints(strip, 4) || !FinitePoints(flap, 4)) {
        tool.ReportToolFailure();
        return;
    }
    tool.PushUndo(Sjis(u8"屋根留め"));
    const int stripKinds[4] = {kCutSide, kCutSide, 0, kCutSide};
    const int flapKinds[4] = {kFoldSide, kCutSide, kCutSide, kCutSide};
    std::unique_ptr<TSikaku> flapFace = MakeSheetFace(tool, flap, flapKinds);
    flapFace->SetSideColor(0, int(RgbToColor(0, 0, 255)));
    auto group = std::make_unique<TGroup>();
    group->SetName(Sjis(u8"屋根留め"));
    group->AddChild(MakeSheetFace(tool, strip, stripKinds).release());
    group->AddChild(flapFace.release());
    TGroup* defs = tool.Document().Reference.get();
    for (TZukei* face : group->children)
        face->UpdateBounds(defs);
    group->UpdateBounds(defs);
    tool.PlaceToolFigureAt(group.release(), Midpoint(flap[0], flap[1]));
    tool.RedrawView(false);
    tool.SetToolStep(tmRoofJointEdge);
}
