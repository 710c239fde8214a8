// The line-symbol placement tools. Their click handlers come with the work
// that builds these tools.

#include "editor/tooltable.h"
#include "editor/tools.h"
#include "editor/tools_linesymbol.h"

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

void RegisterLineSymbolTools(TToolTable& t)
{
    // One launcher, whose first step depends on the chosen symbol set.
    constexpr const char8_t* kReferenceLine = u8"指示線１を指定してください。<L>線分指示";
    t.Add(tmLineSymbolAtPoint)
        .Set(TActionId::EditSenhenAction, u8"配置点を指定してください。<L>任意点又は線端 <R>検索点", TOptionStrip::Unchanged)
        .UndoRestores();
    t.Add(tmLineSymbolOnLine).Set(TActionId::EditSenhenAction, kReferenceLine, TOptionStrip::Unchanged).UndoRestores();
    t.Add(tmLineSymbolBetweenLines).Set(TActionId::EditSenhenAction, kReferenceLine, TOptionStrip::Unchanged).UndoRestores();
    t.Add(tmLineSymbolAlongPoints)
        .Set(TActionId::EditSenhenAction, u8"配置点を指定してください。<L>任意点又は線分上 <R>検索点", TOptionStrip::Unchanged)
        .UndoRestores();
    t.Add(tmLineSymbolOnLineSide).Band(TRubberKind::Blank);
    t.Add(tmLineSymbolSecondLine).Band(TRubberKind::Blank);
    t.Add(tmLineSymbolSecondPoint).Band(TRubberKind::Blank);
}
