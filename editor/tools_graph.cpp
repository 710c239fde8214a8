// The graph tools: vertices, edges, deleting vertices. Their click handlers
// come with the work that builds these tools; the point they keep is the
// family's record, TGraphToolState (editor/tools_graph.h).

#include "editor/tools_graph.h"

#include "editor/rubberband.h"
#include "editor/tooltable.h"
#include "editor/tools.h"

namespace {

// What the previews read: the family's point.
TRubberBandScratch* GraphBand(TToolContext& tool, TRubberBandInput& in)
{
    in.a = tool.State<TGraphToolState>().a;
    return nullptr;
}

}  // namespace

void RegisterGraphTools(TToolTable& t)
{
    // Modes no action enters; the second keeps a box that only a redraw of
    // the band shows.
    t.Add(tmGraphIdle);
    t.Add(tmGraphIdleBox).BandOnRedrawOnly(TRubberKind::Box, GraphBand);

    t.Add(tmGraphVertex)
        .Set(TActionId::DrawVertAction, u8"要素点を指定してください。<L>任意点 <R>検索点", TOptionStrip::GraphEdit)
        .UndoRestores();
    t.Add(tmGraphEdgeStart)
        .Set(TActionId::DrawEdgeAction, u8"要素点を指定してください。<L>要素点", TOptionStrip::GraphEdit)
        .UndoRestores();
    t.Add(tmGraphEdgeEnd)
        .Band(TRubberKind::LineToCursor, GraphBand)
        .UndoStepsTo(tmGraphEdgeStart, u8"要素点を指定してください。<L>任意点 <R>検索点", true, true);
    t.Add(tmGraphInsert)
        .Set(TActionId::DrawGraphAction, u8"要素を指定してください。<L>任意点 <R>検索点", TOptionStrip::GraphEdit)
        .NoClick();
    t.Add(tmGraphDeleteVertex)
        .Set(TActionId::DeleteVertexAction, u8"消去する要素点を指定してください。<L>要素点", TOptionStrip::GraphEdit)
        .UndoRestores();
}
