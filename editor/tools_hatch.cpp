// Hatching by pattern files: the outline clicked point by point, and its
// fill, which runs the hatch pattern file over the outline's box and cuts
// the lines the pattern leaves selected to the outline (THatch).

#include "editor/toolcontext.h"
#include "editor/tools_hatch.h"
#include "editor/tools.h"

#include "document/pagedata.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "geometry/hatch.h"
#include "geometry/measures.h"
#include "platform/encoding.h"

#include <algorithm>
#include <vector>

namespace {

// What the preview reads: the outline's points.
TRubberBandScratch* HatchBand(TToolContext& tool, TRubberBandInput& in)
{
    const THatchToolState& state = tool.State<THatchToolState>();
    in.a = state.a;
    in.b = state.b;
    in.multi = tool.InputBuffer;
    in.multiCount = std::clamp(tool.InputBufferCount, 0, 50);
    return nullptr;
}

// The outline's points: the point list holds the first point twice, at 0
// and 1, so that the outline runs from entry 1.
std::vector<XY> OutlinePoints(const TToolContext& tool)
{
    const int count = std::clamp(tool.InputBufferCount, 0, 50);
    std::vector<XY> outline;
    for (int i = 1; i < count; ++i)
        outline.push_back(XY{tool.InputBuffer[i].x, tool.InputBuffer[i].y});
    return outline;
}

// The outline's box and origin, which the pattern file reads to know where
// to draw.
void KeepOutlineBox(TToolContext& tool, const std::vector<XY>& outline)
{
    if (outline.empty())
        return;
    THatchToolState& state = tool.State<THatchToolState>();
    state.origin = outline.front();
    state.box[0] = state.box[2] = outline.front().x;
    state.box[1] = state.box[3] = outline.front().y;
    for (const XY& p : outline) {
        state.box[0] = std::min(state.box[0], p.x);
        state.box[1] = std::min(state.box[1], p.y);
        state.box[2] = std::max(state.box[2], p.x);
        state.box[3] = std::max(state.box[3], p.y);
    }
}

// The fill: the pattern file run over the outline under one snapshot, the
// lines it left selected cut to the outline. The pieces take the page's
// pen colour and line type and become the selection; the raw lines, and
// whatever else the pattern left selected, leave the drawing.
void FillHatch(TToolContext& tool)
{
    TPageData& shown = tool.Document();
    const bool hadSelection = !shown.Selection.empty();
    shown.DeselectAll();
    const std::vector<XY> outline = OutlinePoints(tool);
    KeepOutlineBox(tool, outline);
    const AnsiString file = tool.HatchPatternFile();
    if (file.empty()) {
        tool.RedrawView(hadSelection);
        return;
    }
    tool.PushUndo(Sjis(u8"ハッチ"));
    // A run that gave the snapshot back left nothing of its own, and the
    // document and records known before it are gone.
    if (!tool.RunHatchPattern(file))
        return;
    TPageData& doc = tool.Document();
    THatch hatch;
    for (const TZukei* figure : doc.Selection)
        if (const auto* line = dynamic_cast<const TSen*>(figure))
            hatch.AddLine(line->GetX1(), line->GetY1(), line->GetX2(), line->GetY2());
    // Named while they stand: the area they leave is drawn anew.
    tool.NoteChangedFigures(doc.Selection);
    doc.DeleteSelectionInTree(&doc.Selection);
    std::vector<THatchPiece> pieces;
    hatch.Clip(outline.data(), int(outline.size()), pieces);
    const int penColor = doc.Page->GetPenColor();
    const std::uint8_t lineType = doc.Page->GetLineType();
    doc.Selection.reserve(pieces.size());
    for (const THatchPiece& piece : pieces)
        if (TZukei* line = doc.AddLine(piece.a.x, piece.a.y, piece.b.x, piece.b.y, penColor, lineType)) {
            line->SetSelected(true);
            line->SelectAllVertices(true);
            doc.Selection.push_back(line);
        }
    tool.NoteChangedFigures(doc.Selection);
    tool.RedrawChanged();
}

// Every fill ends the outline: the next click begins another. A pattern
// that asked for another mode (set_mode, as any command file may) leaves
// the window in it.
void EndOutline(TToolContext& tool)
{
    tool.InputBufferCount = 0;
    tool.InputInProgress = false;
    if (ToolMode == tmHatchFirst || ToolMode == tmHatchNext)
        tool.SetToolStep(tmHatchFirst);
}

// The first point: kept twice in the point list, and as the origin of the
// outline.
void HatchFirstClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    tool.BeginFigureInput(point);
    THatchToolState& state = tool.State<THatchToolState>();
    state.a = state.b = state.origin = *p;
    tool.InputBufferCount = 0;
    AppendInputPoint(tool, *p);
    AppendInputPoint(tool, *p);
    tool.SetToolStep(tmHatchNext);
}

// A further point; the first point again closes the outline and fills it,
// and so does a click with the list full (the first 48 points, the click's
// own point unused).
void HatchNextClick(TToolContext& tool, const TToolPoint& point)
{
    if (tool.InputBufferCount > 49) {
        tool.InputBufferCount = 49;
        FillHatch(tool);
        EndOutline(tool);
        return;
    }
    const std::optional<XY> p = TakeLaterPoint(tool, point);
    if (!p)
        return;
    tool.InputInProgress = false;
    tool.State<THatchToolState>().b = *p;
    const XYZ& first = tool.InputBuffer[0];
    if (PointDistance(first.x, first.y, p->x, p->y) < 1e-6) {
        FillHatch(tool);
        EndOutline(tool);
        return;
    }
    AppendInputPoint(tool, *p);
    tool.SetToolStep(tmHatchNext);
}

void FillOutline(TToolContext& tool, const TToolRow& row)
{
    row.Finish(tool);
    EndOutline(tool);
}

// The outline keeps its start point twice: the first entered point is
// never taken back.
void StepOutlineBack(TToolContext& tool)
{
    if (tool.InputBufferCount > 1) {
        --tool.InputBufferCount;
        tool.SetToolMode(tmHatchNext, Sjis(kPromptNext));
    }
}

}  // namespace

void RegisterHatchTools(TToolTable& t)
{
    t.Add(tmHatchFirst)
        .Set(TActionId::DrawHatchAction, kPromptStart, TOptionStrip::LineEdit)
        .Prompt(kPromptStart)
        .UndoRestores()
        .Click(HatchFirstClick);
    t.Add(tmHatchNext)
        .Prompt(kPromptNextOrEnd)
        .EnteredWith(kPromptNext)
        .Band(TRubberKind::Hatch, HatchBand)
        .ActivationStepsTo(tmHatchFirst, kPromptStart, true, true)
        .UndoStepsBy(StepOutlineBack)
        .Click(HatchNextClick)
        .OnEnter(FillOutline)
        .FinishedBy(FillHatch);
    // No action enters it, and no handler serves it.
    t.Add(tmHatchPolygon).NoClick();
}
