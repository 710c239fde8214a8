// The line-symbol placement tools: the chosen set placed at a point or a
// line end, stretched between two points, on a guide line, or in the corner
// between two lines. Each placement reads the set file anew and is one undo
// step.

#include "editor/tooltable.h"
#include "editor/tools.h"
#include "editor/tools_linesymbol.h"

#include "document/pagedata.h"
#include "figures/sen.h"
#include "linesymbols/senset.h"
#include "platform/encoding.h"

#include <algorithm>
#include <utility>

std::optional<int> LineSymbolFirstMode(int referenceLines, int placementCode)
{
    switch (referenceLines) {
    case 0:
        // Codes 760 to 764 place the symbol along a run of points.
        if (placementCode >= 760 && placementCode <= 764)
            return tmLineSymbolAlongPoints;
        return tmLineSymbolAtPoint;
    case 1:
        return tmLineSymbolOnLine;
    case 2:
        return tmLineSymbolBetweenLines;
    default:
        return std::nullopt;
    }
}

namespace {

constexpr const char8_t* kPromptAtPoint = u8"配置点を指定してください。<L>任意点又は線端 <R>検索点";
constexpr const char8_t* kPromptAlongFirst = u8"配置点を指定してください。<L>任意点又は線分上 <R>検索点";
constexpr const char8_t* kPromptSymbolPlace = u8"配置点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptGuide = u8"指示線１を指定してください。<L>線分指示";
constexpr const char8_t* kPromptFirstLine = u8"線分１を指定してください。<L>線分指示";
constexpr const char8_t* kPromptSecondLine = u8"指示線２を指定してください。<L>線分指示";
constexpr const char8_t* kNoLine = u8" 線を検索できませんでした ";

// A picked line as the generators take it: copies of its ends and
// attributes, so that nothing they do reaches the figure.
TSymbolLine SymbolLineOf(const TSen& line)
{
    TSymbolLine l;
    l.ends.x1 = line.ends[0].x;
    l.ends.y1 = line.ends[0].y;
    l.ends.x2 = line.ends[1].x;
    l.ends.y2 = line.ends[1].y;
    l.penColor = line.GetPenColor();
    l.lineType = line.GetLineType();
    return l;
}

// The copy's ends in increasing x, as the between-lines placement takes
// them; the figure keeps its own order and its line-end marks.
TSymbolLine InXOrder(TSymbolLine l)
{
    if (l.ends.x1 > l.ends.x2) {
        std::swap(l.ends.x1, l.ends.x2);
        std::swap(l.ends.y1, l.ends.y2);
    }
    return l;
}

// One placement: its snapshot first, the selection cleared, a fresh set of
// the remembered file, each figure named and drawn as it goes in; run
// places it and gives the generator's result. The reference lines go when
// the result says an entry took their place, named before they go; then the
// named area is drawn anew, whatever the result.
template <class Run>
void Place(TToolContext& tool, const char8_t* caption, std::initializer_list<TSen*> referenceLines, Run run)
{
    TPageData& doc = tool.Document();
    tool.PushUndo(Sjis(caption));
    doc.DeselectAll();
    TSharedDataHost::TLineSymbolChoice choice;
    if (tool.Host().shared != nullptr)
        choice = tool.Host().shared->LineSymbolChoice();
    TASenData set(&doc, choice.file, choice.setNumber);
    const TOptionValues& o = tool.OptionValues();
    set.textValues = TSymbolTextValues{o.textWidth, o.textHeight, o.textSpacing, o.textFont};
    set.placed = [&tool](TZukei* figure) {
        tool.NoteChangedFigures(TList{figure});
        tool.DrawToolFigure(figure);
    };
    const int result = run(set);
    if (result != 0 && referenceLines.size() != 0) {
        TList gone;
        for (TSen* line : referenceLines)
            if (line != nullptr && std::find(gone.begin(), gone.end(), line) == gone.end())
                gone.push_back(line);
        tool.NoteChangedFigures(gone);
        for (TZukei* line : gone) {
            line->SetSelected(true);
            doc.Selection.push_back(line);
        }
        doc.DeleteSelectionInTree(&doc.Selection);
    }
    tool.RedrawChanged();
}

// A step that needs a line: the line under the click, or the hint and
// nothing else.
bool PickLine(TToolContext& tool, const TToolPoint& point, bool second)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return false;
    const QPoint at = tool.ToolPixel(point);
    if (second ? tool.FindSecondSenAt(at.x(), at.y()) : tool.FindSenAt(at.x(), at.y()))
        return true;
    tool.ShowCursorHint(at.x(), at.y(), Sjis(kNoLine));
    return false;
}

// The first reference line picked where clicked: the step after it next.
void PickFirstLine(TToolContext& tool, const TToolPoint& point, int nextMode)
{
    if (!PickLine(tool, point, false))
        return;
    tool.Document().DeselectAll();
    tool.State<TLineSymbolToolState>().a = point.world;
    tool.SetToolStep(nextMode);
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

// ------------------------------------------------------------ at a point

void AtPointClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    const QPoint at = tool.ToolPixel(point);
    if (!tool.FindSenAt(at.x(), at.y()))
        tool.ShowCursorHint(at.x(), at.y(), Sjis(u8" 任意点に配置しました "));
    TLineSymbolToolState& state = tool.State<TLineSymbolToolState>();
    state.a = *p;
    const TSen* picked = tool.Picks.Sen;
    const std::optional<TSymbolLine> line = picked ? std::optional(SymbolLineOf(*picked)) : std::nullopt;
    Place(tool, u8"線変形0", {}, [&](TASenData& set) {
        return set.PlaceAtPoint(line ? &*line : nullptr, p->x, p->y, 1.0, 1.0);
    });
    tool.SetToolStep(tmLineSymbolAtPoint);
}

// ------------------------------------------------------ along two points

void AlongFirstClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    const QPoint at = tool.ToolPixel(point);
    if (!tool.FindSenAt(at.x(), at.y()))
        tool.ShowCursorHint(at.x(), at.y(), Sjis(u8" 任意点を指示しました "));
    tool.Document().DeselectAll();
    tool.State<TLineSymbolToolState>().a = *p;
    tool.BeginFigureInput(point);
    tool.SetToolStep(tmLineSymbolSecondPoint);
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

void AlongSecondClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    TLineSymbolToolState& state = tool.State<TLineSymbolToolState>();
    state.b = *p;
    tool.InputInProgress = false;
    // The line picked at the first point, when it still stands.
    const TSen* picked = tool.Picks.Sen;
    const std::optional<TSymbolLine> line = picked ? std::optional(SymbolLineOf(*picked)) : std::nullopt;
    const XY a = state.a, b = state.b;
    Place(tool, u8"線変形3", {}, [&](TASenData& set) {
        return set.PlaceAlongPoints(line ? &*line : nullptr, a.x, a.y, b.x, b.y, 1.0, 1.0);
    });
    tool.SetToolStep(tmLineSymbolAlongPoints);
}

// ------------------------------------------------------- on a guide line

void GuidePickClick(TToolContext& tool, const TToolPoint& point)
{
    PickFirstLine(tool, point, tmLineSymbolOnLineSide);
}

void GuidePlaceClick(TToolContext& tool, const TToolPoint& point)
{
    TSen* guide = tool.Picks.Sen;
    if (guide == nullptr) {
        // The guide line went meanwhile (deleted, undone): start again.
        tool.SetToolStep(tmLineSymbolOnLine);
        return;
    }
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    TLineSymbolToolState& state = tool.State<TLineSymbolToolState>();
    state.b = *p;
    tool.InputInProgress = false;
    const TSymbolLine line = SymbolLineOf(*guide);
    const XY a = state.a, b = state.b;
    Place(tool, u8"線変形1", {guide}, [&](TASenData& set) {
        return set.PlaceOnGuideLine(line, a.x, a.y, b.x, b.y, 1.0, 1.0);
    });
    tool.SetToolStep(tmLineSymbolOnLine);
}

// --------------------------------------------------- between two lines

void FirstLineClick(TToolContext& tool, const TToolPoint& point)
{
    PickFirstLine(tool, point, tmLineSymbolSecondLine);
}

void SecondLineClick(TToolContext& tool, const TToolPoint& point)
{
    TSen* first = tool.Picks.Sen;
    if (first == nullptr) {
        tool.SetToolStep(tmLineSymbolBetweenLines);
        return;
    }
    if (!PickLine(tool, point, true))
        return;
    TSen* second = tool.Picks.Sen2;
    TLineSymbolToolState& state = tool.State<TLineSymbolToolState>();
    state.b = point.world;
    const TSymbolLine line1 = InXOrder(SymbolLineOf(*first));
    const TSymbolLine line2 = InXOrder(SymbolLineOf(*second));
    const XY a = state.a, b = state.b;
    Place(tool, u8"線変形2", {first, second}, [&](TASenData& set) {
        return set.PlaceBetweenLines(line1, line2, a.x, a.y, b.x, b.y, 1.0, 1.0);
    });
    tool.SetToolStep(tmLineSymbolBetweenLines);
}

}  // namespace

void RegisterLineSymbolTools(TToolTable& t)
{
    // One launcher, whose first step depends on the chosen symbol set.
    t.Add(tmLineSymbolAtPoint)
        .Set(TActionId::EditSenhenAction, kPromptAtPoint, TOptionStrip::Unchanged)
        .Prompt(kPromptAtPoint)
        .UndoRestores()
        .Click(AtPointClick);
    t.Add(tmLineSymbolOnLine)
        .Set(TActionId::EditSenhenAction, kPromptGuide, TOptionStrip::Unchanged)
        .Prompt(kPromptGuide)
        .UndoRestores()
        .Click(GuidePickClick);
    // After a placement the between-lines step asks for "線分１"; its
    // launcher for "指示線１".
    t.Add(tmLineSymbolBetweenLines)
        .Set(TActionId::EditSenhenAction, kPromptGuide, TOptionStrip::Unchanged)
        .Prompt(kPromptFirstLine)
        .UndoRestores()
        .Click(FirstLineClick);
    t.Add(tmLineSymbolAlongPoints)
        .Set(TActionId::EditSenhenAction, kPromptAlongFirst, TOptionStrip::Unchanged)
        .Prompt(kPromptAlongFirst)
        .UndoRestores()
        .Click(AlongFirstClick);
    t.Add(tmLineSymbolOnLineSide)
        .Prompt(kPromptSymbolPlace)
        .Band(TRubberKind::Blank)
        .StepsBackTo(tmLineSymbolOnLine, kPromptGuide, true)
        .Click(GuidePlaceClick);
    t.Add(tmLineSymbolSecondLine)
        .Prompt(kPromptSecondLine)
        .Band(TRubberKind::Blank)
        .StepsBackTo(tmLineSymbolBetweenLines, kPromptFirstLine, true)
        .Click(SecondLineClick);
    t.Add(tmLineSymbolSecondPoint)
        .Prompt(kPromptSymbolPlace)
        .Band(TRubberKind::Blank)
        .StepsBackTo(tmLineSymbolAlongPoints, kPromptAlongFirst, true)
        .Click(AlongSecondClick);
}
