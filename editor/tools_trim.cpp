// Lines changed where they are: the V-trim of two lines to their corner,
// or a chamfer or a rounding of it; the trim of one line to the foot of a
// point. And the offset line: a parallel copy of a line, an edge or an arc,
// or the band polygon between an edge and its copy. The points the steps
// keep between clicks are the family's record, TTrimToolState
// (editor/tools_trim.h); the picked lines and arc are picks.

#include "editor/tools_trim.h"

#include "editor/tools.h"

#include "document/pagedata.h"
#include "editor/rubberband.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "geometry/lineedit.h"
#include "geometry/measures.h"
#include "platform/encoding.h"
#include "platform/prompter.h"

#include <cmath>
#include <memory>
#include <utility>

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;

constexpr const char8_t* kPromptLine2 = u8"線分２を指定してください。<L>線分指示";
constexpr const char8_t* kPromptStretchTo = u8"伸縮点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptSide = u8"向きと配置点を指定してください。<L>方向と任意点 <R>方向と検索点";
constexpr const char8_t* kNoLine = u8" 線を検索できませんでした ";
constexpr const char8_t* kNoSegment = u8" 線分を検索できませんでした ";
constexpr const char8_t* kParallel = u8"選択した２線分は、平行である可能性があります。";
constexpr const char8_t* kTrimFailed = u8"トリムに失敗しました";
constexpr const char8_t* kOffsetFailed = u8"オフセットの計算に失敗しました";


TALine EndsOf(const TSen& line) { return MakeTALine(line.ends[0].x, line.ends[0].y, line.ends[1].x, line.ends[1].y); }

// The copy a V-trim works on: the end with the smaller x first.
TALine AscendingInX(const TSen& line)
{
    TALine ends = EndsOf(line);
    if (ends.x1 > ends.x2) {
        std::swap(ends.x1, ends.x2);
        std::swap(ends.y1, ends.y2);
    }
    return ends;
}

bool Finite(const TALine& l)
{
    return std::isfinite(l.x1) && std::isfinite(l.y1) && std::isfinite(l.x2) && std::isfinite(l.y2);
}

// The line takes the trimmed ends. A trim makes the kept end the first
// one; when that turns the line round, its end marks go with their ends,
// so an arrowhead stays where it was drawn.
void TakeEnds(TSen& line, const TALine& ends)
{
    const double oldX = line.ends[1].x - line.ends[0].x, oldY = line.ends[1].y - line.ends[0].y;
    const double newX = ends.x2 - ends.x1, newY = ends.y2 - ends.y1;
    if (oldX * newX + oldY * newY < 0.0) {
        std::swap(line.ends[0].markKind, line.ends[1].markKind);
        std::swap(line.ends[0].markAngle, line.ends[1].markAngle);
        std::swap(line.ends[0].markSize, line.ends[1].markSize);
    }
    line.SetX1(ends.x1);
    line.SetY1(ends.y1);
    line.SetX2(ends.x2);
    line.SetY2(ends.y2);
}

// The step's point; a search for a line's middle or an arc's centre writes
// the picks, so the picked edge is kept through it.
std::optional<XY> TakePointKeepingPicks(TToolContext& tool, const TToolPoint& point)
{
    const TALine segment = tool.Picks.Segment;
    TEnko* enko = tool.Picks.Enko;
    const int kind = tool.Picks.CurveKind;
    std::optional<XY> p = tool.TakeStepPoint(point);
    tool.Picks.Segment = segment;
    tool.Picks.Enko = enko;
    tool.Picks.CurveKind = kind;
    return p;
}

// What the previews read: the family's points and the picked line or arc;
// the offset copy is theirs to write.
TRubberBandScratch* TrimBand(TToolContext& tool, TRubberBandInput& in)
{
    TTrimToolState& state = tool.State<TTrimToolState>();
    in.a = state.a;
    in.b = state.b;
    in.pickedSegment = tool.Picks.Segment;
    in.pickedCurveKind = tool.Picks.CurveKind;
    in.pickedEnko = tool.Picks.Enko;
    return &state.band;
}

// A figure the trims add beside the lines they change: page attributes, in
// the write layer, not selected.
void AddUnselected(TToolContext& tool, TZukei* figure)
{
    std::unique_ptr<TZukei> owned(figure);
    TPageData& doc = tool.Document();
    TGLayar* layer = doc.CurrentLayer();
    if (layer == nullptr)
        return;
    figure->CopyAttributes(doc.Page.get());
    figure->SetSelected(false);
    figure->UpdateBounds(doc.Reference.get());
    layer->AddChild(owned.release());
    tool.NoteChangedFigures(TList{figure});
}

// The V-trim: first the line, then the second line; the left button
// only.
void VTrimFirstClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton)
        return;
    const QPoint at = tool.ToolPixel(point);
    if (!tool.FindSenAt(at.x(), at.y())) {
        tool.ShowCursorHint(at.x(), at.y(), Sjis(kNoLine));
        return;
    }
    tool.Document().DeselectAll();
    tool.Picks.Segment = AscendingInX(*tool.Picks.Sen);
    tool.SetToolStep(tmVTrimSecond);
    tool.State<TTrimToolState>().a = point.world;
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

void VTrimSecondClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton)
        return;
    const QPoint at = tool.ToolPixel(point);
    // The first line went with the document (an undo, a replacement).
    if (tool.Picks.Sen.get() == nullptr) {
        tool.SetToolStep(tmVTrimFirst);
        return;
    }
    if (!tool.FindSecondSenAt(at.x(), at.y())) {
        tool.ShowCursorHint(at.x(), at.y(), Sjis(kNoLine));
        return;
    }
    // Worked out on the lines as they stand, so that lines the trim cannot
    // join leave the undo list as it was.
    const TALine line1 = AscendingInX(*tool.Picks.Sen.get());
    const TALine line2 = AscendingInX(*tool.Picks.Sen2.get());
    TTrimToolState& state = tool.State<TTrimToolState>();
    state.b = point.world;
    const XY a = state.a, b = point.world;
    const TOptionValues& o = tool.OptionValues();
    const double length = o.trimLength / tool.WriteLayerScale();
    TALine out1, out2, chamfer;
    TAArc arc;
    bool done = false;
    if (length > 0.0 && !o.trimRChamfer) {
        done = ChamferLines(line1, line2, out1, a.x, a.y, b.x, b.y, length, length, out2, chamfer) &&
               Finite(chamfer);
    } else if (length > 0.0) {
        done = FilletLines(line1, line2, out1, a.x, a.y, b.x, b.y, length, out2, arc) &&
               std::isfinite(arc.cx) && std::isfinite(arc.cy) && std::isfinite(arc.r);
    } else {
        done = VTrimLines(line1, line2, out1, a.x, a.y, b.x, b.y, out2);
    }
    if (!done || !Finite(out1) || !Finite(out2)) {
        // The first line stays picked: the next click picks another second.
        ShowMessage(Sjis(kParallel));
        return;
    }
    tool.PushUndo(Sjis(u8"Ｖトリム"));
    tool.NoteChangedFigures(TList{tool.Picks.Sen.get(), tool.Picks.Sen2.get()});
    TSen& first = *tool.Document().Own(tool.Picks.Sen.get());
    TSen& second = *tool.Document().Own(tool.Picks.Sen2.get());
    TakeEnds(first, out1);
    TakeEnds(second, out2);
    if (length > 0.0 && !o.trimRChamfer) {
        AddUnselected(tool, new TSen(chamfer.x1, chamfer.y1, chamfer.x2, chamfer.y2));
    } else if (length > 0.0) {
        auto* rounding = new TEnko();
        rounding->SetX(arc.cx);
        rounding->SetY(arc.cy);
        rounding->SetRadius(arc.r);
        rounding->SetStartAngle(arc.start * kDegree);
        rounding->SetArcAngle((arc.end - arc.start) * kDegree);
        rounding->SetTiltAngle(arc.rotation * kDegree);
        rounding->SetRatio(1.0);
        rounding->SetFullCircle(0);
        AddUnselected(tool, rounding);
    }
    TGroup* defs = tool.Document().Reference.get();
    first.UpdateBounds(defs);
    second.UpdateBounds(defs);
    tool.Document().FiguresEdited(TList{&first, &second});
    tool.NoteChangedFigures(TList{&first, &second});
    tool.RedrawChanged();
    tool.SetToolStep(tmVTrimFirst);
}

// The trim: the line, then the point whose foot it is cut or stretched
// to; either button.
void TrimFirstClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    const QPoint at = tool.ToolPixel(point);
    if (!tool.FindSenAt(at.x(), at.y())) {
        tool.ShowCursorHint(at.x(), at.y(), Sjis(kNoSegment));
        return;
    }
    tool.Document().DeselectAll();
    tool.Picks.Segment = EndsOf(*tool.Picks.Sen);
    tool.SetToolStep(tmTrimTo);
    tool.State<TTrimToolState>().a = point.world;
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

void TrimToClick(TToolContext& tool, const TToolPoint& point)
{
    if (tool.Picks.Sen.get() == nullptr) {
        tool.SetToolStep(tmTrimFirst);
        return;
    }
    const std::optional<XY> p = TakePointKeepingPicks(tool, point);
    if (!p)
        return;
    TTrimToolState& state = tool.State<TTrimToolState>();
    state.b = *p;
    const XY a = state.a;
    // The side of the first click is kept: the cut is handed its mirror
    // image through the point.
    const XY away{2.0 * p->x - a.x, 2.0 * p->y - a.y};
    TALine out;
    // Worked out before the snapshot, so that a line that cannot be cut
    // leaves the undo list as it was.
    if (!TrimLine(EndsOf(*tool.Picks.Sen.get()), out, away.x, away.y, p->x, p->y) || !Finite(out)) {
        ShowMessage(Sjis(kTrimFailed));
        return;
    }
    tool.PushUndo(Sjis(u8"トリム"));
    tool.NoteChangedFigures(TList{tool.Picks.Sen.get()});
    TSen& line = *tool.Document().Own(tool.Picks.Sen.get());
    TakeEnds(line, out);
    line.UpdateBounds(tool.Document().Reference.get());
    tool.Document().FiguresEdited(TList{&line});
    tool.NoteChangedFigures(TList{&line});
    tool.RedrawChanged();
    tool.SetToolStep(tmTrimFirst);
}

// The offset: the edge (a straight one, or an arc, which wins when both
// are near), then the side and, without a distance on the strip, the
// distance.
void OffsetPickClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    const QPoint at = tool.ToolPixel(point);
    tool.Document().DeselectAll();
    tool.Picks.CurveKind = 0;
    if (tool.FindLineAt(at.x(), at.y(), true) && Finite(tool.Picks.Segment)) {
        tool.Picks.CurveKind = 1;
        tool.SetToolStep(tmOffsetSide);
    }
    if (tool.FindEnkoAt(at.x(), at.y())) {
        tool.Picks.CurveKind = 2;
        tool.SetToolStep(tmOffsetSide);
    }
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

void OffsetSideClick(TToolContext& tool, const TToolPoint& point)
{
    const int kind = tool.Picks.CurveKind;
    if (kind != 1 && kind != 2) {
        tool.SetToolStep(tmOffsetPick);
        return;
    }
    const std::optional<XY> p = TakePointKeepingPicks(tool, point);
    if (!p)
        return;
    const TOptionValues& o = tool.OptionValues();
    // A left click takes the strip's distance; a right click passes
    // through the point it found.
    const bool typed = point.button == Qt::LeftButton && o.lineOffset > 0.0;
    const double scale = tool.WriteLayerScale();
    if (kind == 1) {
        const TALine edge = tool.Picks.Segment;
        XY foot;
        FootOfPerpendicular(edge, foot.x, foot.y, p->x, p->y);
        const double d = typed ? o.lineOffset / scale : PointDistanceRaw(p->x, p->y, foot.x, foot.y);
        TALine copy;
        // A distance typed too large can put the copy, or the band between
        // it and the edge, beyond what coordinates hold.
        const bool computed = std::isfinite(d) && OffsetLineTowardPoint(edge, copy, p->x, p->y, d) && Finite(copy);
        const XY band[4] = {{edge.x1, edge.y1}, {edge.x2, edge.y2}, {copy.x2, copy.y2}, {copy.x1, copy.y1}};
        if (!computed || (o.drawAsPolygon && !FinitePoints(band, 4))) {
            ShowMessage(Sjis(kOffsetFailed));
            return;
        }
        tool.PushUndo(Sjis(u8"複線"));
        if (o.drawAsPolygon) {
            tool.AddPolygonFromPoints(band, 4);
        } else if (tool.PlaceToolFigure(new TSen(copy.x1, copy.y1, copy.x2, copy.y2), true)) {
            tool.SetBasePointTo((copy.x1 + copy.x2) * 0.5, (copy.y1 + copy.y2) * 0.5);
        }
    } else {
        const TEnko* picked = tool.Picks.Enko;
        if (picked == nullptr) {
            tool.SetToolStep(tmOffsetPick);
            return;
        }
        const TAArc arc = MakeTAEllipse(picked->GetX(), picked->GetY(), picked->GetRadius(), picked->GetRatio(),
                                        picked->GetTiltAngle() / kDegree);
        const double d =
            typed ? o.lineOffset / scale : std::fabs(PointDistanceRaw(p->x, p->y, arc.cx, arc.cy) - arc.r);
        TAArc grown;
        if (!std::isfinite(d) || !OffsetArc(arc, grown, p->x, p->y, d) || !std::isfinite(grown.r)) {
            ShowMessage(Sjis(kOffsetFailed));
            return;
        }
        auto copy = std::make_unique<TEnko>();
        copy->SetX(picked->GetX());
        copy->SetY(picked->GetY());
        copy->SetRadius(grown.r);
        copy->SetStartAngle(picked->GetStartAngle());
        copy->SetArcAngle(picked->GetArcAngle());
        copy->SetTiltAngle(picked->GetTiltAngle());
        copy->SetRatio(picked->GetRatio());
        copy->SetFullCircle(picked->GetFullCircle());
        // A radius grown too large has a box beyond what coordinates hold.
        if (!tool.ToolFigureIsFinite(copy.get())) {
            ShowMessage(Sjis(kOffsetFailed));
            return;
        }
        tool.PushUndo(Sjis(u8"複線"));
        TEnko* placed = copy.get();
        if (tool.PlaceToolFigure(copy.release(), false))
            tool.SetBasePointTo(placed->left + placed->width / 2.0, placed->top + placed->height / 2.0);
    }
    tool.RedrawView(false);
    tool.SetToolStep(tmOffsetPick);
}

}  // namespace

void RegisterTrimTools(TToolTable& t)
{
    t.Add(tmVTrimFirst)
        .Set(TActionId::EditVTrimAction, kPromptLine1, TOptionStrip::Trim)
        .Prompt(kPromptLine1)
        .UndoRestores()
        .Click(VTrimFirstClick);
    t.Add(tmVTrimSecond)
        .Prompt(kPromptLine2)
        .Band(TRubberKind::TrimPick, TrimBand)
        .StepsBackTo(tmVTrimFirst, kPromptLine1, true)
        .Click(VTrimSecondClick);
    t.Add(tmTrimFirst)
        .Set(TActionId::EditTrimAction, kPromptLine1, TOptionStrip::LineEdit)
        .Prompt(kPromptLine1)
        .UndoRestores()
        .Click(TrimFirstClick);
    t.Add(tmTrimTo)
        .Prompt(kPromptStretchTo)
        .Band(TRubberKind::TrimPick, TrimBand)
        .StepsBackTo(tmTrimFirst, kPromptLine1, true)
        .Click(TrimToClick);

    // The launcher asks for a line; the step, come back to, for an edge.
    t.Add(tmOffsetPick)
        .Set(TActionId::EditDrawOffsetAction, kPromptLine1, TOptionStrip::Offset)
        .Prompt(kPromptEdge)
        .UndoRestores()
        .Click(OffsetPickClick);
    t.Add(tmOffsetSide)
        .Prompt(kPromptSide)
        .Band(TRubberKind::Offset, TrimBand)
        .StepsBackTo(tmOffsetPick, kPromptEdge, true)
        .Click(OffsetSideClick);
}
