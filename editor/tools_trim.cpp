// Lines changed where they are: the V-trim of two lines to their corner,
// or a chamfer or a rounding of it; the trim of one line to the foot of a
// point. And the offset line: a parallel copy of a line, an edge or an arc,
// or the band polygon between an edge and its copy.

#include "editor/childform.h"
#include "editor/tools.h"

#include "document/pagedata.h"
#include "editor/rubberband.h"
#include "figures/enko.h"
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
std::optional<XY> TakePointKeepingPicks(TChildForm& form, const TToolPoint& point, int mode, const char8_t* prompt)
{
    const TALine segment = form.Picks.Segment;
    TEnko* enko = form.Picks.Enko;
    const int kind = form.Picks.CurveKind;
    std::optional<XY> p = form.TakeStepPoint(point, mode, prompt);
    form.Picks.Segment = segment;
    form.Picks.Enko = enko;
    form.Picks.CurveKind = kind;
    return p;
}

// A figure the trims add beside the lines they change: page attributes, in
// the write layer, not selected.
void AddUnselected(TChildForm& form, TZukei* figure)
{
    std::unique_ptr<TZukei> owned(figure);
    TGLayar* layer = form.PageData->CurrentLayer();
    if (layer == nullptr)
        return;
    figure->CopyAttributes(form.PageData->Page.get());
    figure->SetSelected(false);
    figure->UpdateBounds(form.PageData->Reference.get());
    layer->AddChild(owned.release());
}

// First the line, then the second line; the left button only.
void EditVTrimMouseUp(TChildForm& form, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton)
        return;
    const QPoint at = form.ToolPixel(point);
    if (ToolMode == tmVTrimFirst) {
        if (!form.FindSenAt(at.x(), at.y())) {
            form.ShowCursorHint(at.x(), at.y(), Sjis(kNoLine));
            return;
        }
        form.PageData->DeselectAll();
        form.Picks.Segment = AscendingInX(*form.Picks.Sen);
        form.SetToolStep(tmVTrimSecond, Sjis(kPromptLine2));
        SetInputPointA(form, point.world);
        form.EnableUndo(true);
        form.EnableRedo(false);
        return;
    }
    // The first line went with the document (an undo, a replacement).
    if (form.Picks.Sen.get() == nullptr) {
        form.SetToolStep(tmVTrimFirst, Sjis(kPromptLine1));
        return;
    }
    if (!form.FindSecondSenAt(at.x(), at.y())) {
        form.ShowCursorHint(at.x(), at.y(), Sjis(kNoLine));
        return;
    }
    form.PushUndo(Sjis(u8"Ｖトリム"));
    TSen& first = *form.Picks.Sen;
    TSen& second = *form.Picks.Sen2;
    const TALine line1 = AscendingInX(first);
    const TALine line2 = AscendingInX(second);
    SetInputPointB(form, point.world);
    const XY a = InputPointA(form), b = point.world;
    const TOptionValues& o = form.OptionValues();
    const double length = o.trimLength / form.WriteLayerScale();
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
    TakeEnds(first, out1);
    TakeEnds(second, out2);
    if (length > 0.0 && !o.trimRChamfer) {
        AddUnselected(form, new TSen(chamfer.x1, chamfer.y1, chamfer.x2, chamfer.y2));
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
        AddUnselected(form, rounding);
    }
    TGroup* defs = form.PageData->Reference.get();
    first.UpdateBounds(defs);
    second.UpdateBounds(defs);
    form.PageData->FiguresEdited(TList{&first, &second});
    form.RedrawView(true);
    form.SetToolStep(tmVTrimFirst, Sjis(kPromptLine1));
}

// The line, then the point whose foot it is cut or stretched to; either
// button.
void EditTrimMouseUp(TChildForm& form, const TToolPoint& point)
{
    if (ToolMode == tmTrimFirst) {
        if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
            return;
        const QPoint at = form.ToolPixel(point);
        if (!form.FindSenAt(at.x(), at.y())) {
            form.ShowCursorHint(at.x(), at.y(), Sjis(kNoSegment));
            return;
        }
        form.PageData->DeselectAll();
        form.Picks.Segment = EndsOf(*form.Picks.Sen);
        form.SetToolStep(tmTrimTo, Sjis(kPromptStretchTo));
        SetInputPointA(form, point.world);
        form.EnableUndo(true);
        form.EnableRedo(false);
        return;
    }
    if (form.Picks.Sen.get() == nullptr) {
        form.SetToolStep(tmTrimFirst, Sjis(kPromptLine1));
        return;
    }
    const std::optional<XY> p = TakePointKeepingPicks(form, point, tmTrimTo, kPromptStretchTo);
    if (!p)
        return;
    form.PushUndo(Sjis(u8"トリム"));
    SetInputPointB(form, *p);
    const XY a = InputPointA(form);
    // The side of the first click is kept: the cut is handed its mirror
    // image through the point.
    const XY away{2.0 * p->x - a.x, 2.0 * p->y - a.y};
    TSen& line = *form.Picks.Sen;
    TALine out;
    if (!TrimLine(EndsOf(line), out, away.x, away.y, p->x, p->y) || !Finite(out)) {
        ShowMessage(Sjis(kTrimFailed));
        return;
    }
    TakeEnds(line, out);
    line.UpdateBounds(form.PageData->Reference.get());
    form.PageData->FiguresEdited(TList{&line});
    form.RedrawView(true);
    form.SetToolStep(tmTrimFirst, Sjis(kPromptLine1));
}

// The edge (a straight one, or an arc, which wins when both are near), then
// the side and, without a distance on the strip, the distance.
void EditDrawOffsetMouseUp(TChildForm& form, const TToolPoint& point)
{
    if (ToolMode == tmOffsetPick) {
        if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
            return;
        const QPoint at = form.ToolPixel(point);
        form.PageData->DeselectAll();
        form.Picks.CurveKind = 0;
        if (form.FindLineAt(at.x(), at.y(), true) && Finite(form.Picks.Segment)) {
            form.Picks.CurveKind = 1;
            form.SetToolStep(tmOffsetSide, Sjis(kPromptSide));
        }
        if (form.FindEnkoAt(at.x(), at.y())) {
            form.Picks.CurveKind = 2;
            form.SetToolStep(tmOffsetSide, Sjis(kPromptSide));
        }
        form.EnableUndo(true);
        form.EnableRedo(false);
        return;
    }
    const int kind = form.Picks.CurveKind;
    if (kind != 1 && kind != 2) {
        form.SetToolStep(tmOffsetPick, Sjis(kPromptEdge));
        return;
    }
    const std::optional<XY> p = TakePointKeepingPicks(form, point, tmOffsetSide, kPromptSide);
    if (!p)
        return;
    const TOptionValues& o = form.OptionValues();
    // A left click takes the strip's distance; a right click passes
    // through the point it found.
    const bool typed = point.button == Qt::LeftButton && o.lineOffset > 0.0;
    const double scale = form.WriteLayerScale();
    if (kind == 1) {
        const TALine edge = form.Picks.Segment;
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
        form.PushUndo(Sjis(u8"複線"));
        if (o.drawAsPolygon) {
            form.AddPolygonFromPoints(band, 4);
        } else if (form.PlaceToolFigure(new TSen(copy.x1, copy.y1, copy.x2, copy.y2), true)) {
            form.SetBasePointTo((copy.x1 + copy.x2) * 0.5, (copy.y1 + copy.y2) * 0.5);
        }
    } else {
        const TEnko* picked = form.Picks.Enko;
        if (picked == nullptr) {
            form.SetToolStep(tmOffsetPick, Sjis(kPromptEdge));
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
        if (!form.ToolFigureIsFinite(copy.get())) {
            ShowMessage(Sjis(kOffsetFailed));
            return;
        }
        form.PushUndo(Sjis(u8"複線"));
        TEnko* placed = copy.get();
        if (form.PlaceToolFigure(copy.release(), false))
            form.SetBasePointTo(placed->left + placed->width / 2.0, placed->top + placed->height / 2.0);
    }
    form.RedrawView(false);
    form.SetToolStep(tmOffsetPick, Sjis(kPromptEdge));
}

}  // namespace

void RegisterTrimTools(TToolTable& t)
{
    t.Add(tmVTrimFirst)
        .Set(TActionId::EditVTrimAction, kPromptLine1, TOptionStrip::Trim)
        .UndoRestores()
        .Click(EditVTrimMouseUp);
    t.Add(tmVTrimSecond)
        .Band(TRubberKind::TrimPick)
        .StepsBackTo(tmVTrimFirst, kPromptLine1, true)
        .Click(EditVTrimMouseUp);
    t.Add(tmTrimFirst)
        .Set(TActionId::EditTrimAction, kPromptLine1, TOptionStrip::LineEdit)
        .UndoRestores()
        .Click(EditTrimMouseUp);
    t.Add(tmTrimTo)
        .Band(TRubberKind::TrimPick)
        .StepsBackTo(tmTrimFirst, kPromptLine1, true)
        .Click(EditTrimMouseUp);

    t.Add(tmOffsetPick)
        .Set(TActionId::EditDrawOffsetAction, kPromptLine1, TOptionStrip::Offset)
        .UndoRestores()
        .Click(EditDrawOffsetMouseUp);
    t.Add(tmOffsetSide)
        .Band(TRubberKind::Offset)
        .StepsBackTo(tmOffsetPick, kPromptEdge, true)
        .Click(EditDrawOffsetMouseUp);
}
