// The graph tools: vertices, edges, deleting vertices, on the first graph
// of the write layer. The point they keep is the family's record,
// TGraphToolState (editor/tools_graph.h); the graph an edge starts in is a
// pick, and its start vertex is kept by name, so that neither outlives the
// document's own.

#include "editor/tools_graph.h"

#include "document/pagedata.h"
#include "editor/rubberband.h"
#include "editor/tooltable.h"
#include "editor/tools.h"
#include "figures/graph.h"
#include "figures/layers.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "platform/prompter.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr const char8_t* kPromptVertex = u8"配置点を指定してください <L>任意点　<R>検索点";
constexpr const char8_t* kPromptEdgeStart = u8"辺の始点を指定してください。<L>要素点";
constexpr const char8_t* kPromptEdgeEnd = u8"辺の終点を指定してください。<L>要素点";
constexpr const char8_t* kPromptDelete = u8"消去する要素点を指定してください。<L>要素点";

// What the previews read: the family's point.
TRubberBandScratch* GraphBand(TToolContext& tool, TRubberBandInput& in)
{
    in.a = tool.State<TGraphToolState>().a;
    return nullptr;
}

// The vertex of the write layer's graph nearest the click within the pick
// tolerance (6 pixels), and that graph; a layer hidden, locked or closed to
// searches offers none.
TVertex* FindGraphVertexAt(TToolContext& tool, const TToolPoint& point, TGraph** graphOut)
{
    TGLayar* layer = tool.Document().CurrentLayer();
    TGraph* graph = layer != nullptr && OpenForSelection(*layer) ? layer->FirstChildGraph() : nullptr;
    if (graphOut != nullptr)
        *graphOut = graph;
    if (graph == nullptr)
        return nullptr;
    return graph->NearestVertex(point.world.x, point.world.y, tool.PickTolerance());
}

// The element's name and the first count from counter on that no vertex
// has (a graph from a file may hold the counter's own name), counter moved
// to it; empty when none is left below the counter's limit.
AnsiString FreeVertexName(const TGraph& graph, const AnsiString& element, std::int32_t& counter)
{
    std::int32_t n = counter;
    while (n < std::numeric_limits<std::int32_t>::max()) {
        AnsiString name = element + IntToStr(n);
        if (graph.FindVertex(name) == nullptr) {
            counter = n;
            return name;
        }
        ++n;
    }
    return AnsiString();
}

// The labels, then the weights, of the element.
void CopyLabelsAndWeights(TGraphComponent& target, const TGraphComponent& element)
{
    for (const auto& [key, value] : element.GetLabels())
        target.SetLabel(key, value);
    for (const auto& [key, value] : element.GetWeights())
        target.SetWeight(key, value);
}

void VertexClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    const std::shared_ptr<const TVertex> element = tool.OptionValues().currentGraphElement;
    if (!element) {
        ShowMessage(Sjis(u8"要素が選択されていません"));
        return;
    }
    tool.RubberA = tool.RubberB = tool.RubberCursor = tool.ToolPixel(point);
    tool.State<TGraphToolState>().a = *p;
    TPageData& doc = tool.Document();
    doc.DeselectAll();
    tool.SetToolStep(tmGraphVertex);
    TGLayar* layer = doc.CurrentLayer();
    if (layer == nullptr || !std::isfinite(p->x) || !std::isfinite(p->y)) {
        tool.RedrawView(false);
        return;
    }
    // The layer's graph whatever its flags: a hidden or locked write layer
    // would otherwise get a new graph at every click.
    TGraph* graph = layer->FirstChildGraph();
    std::int32_t counter = graph != nullptr ? graph->vertexCounter : 1;
    AnsiString name;
    if (graph != nullptr) {
        name = FreeVertexName(*graph, element->GetName(), counter);
    } else {
        name = element->GetName() + IntToStr(counter);
    }
    // No free name below the counter's limit: nothing to add.
    if (name.empty()) {
        tool.RedrawView(false);
        return;
    }
    tool.PushUndo(Sjis(u8"グラフ点"));
    tool.InputInProgress = true;
    const bool fresh = graph == nullptr;
    if (graph == nullptr) {
        auto fresh = std::make_unique<TGraph>();
        fresh->CopyAttributes(doc.Page.get());
        fresh->SetSelected(false);
        fresh->SetName(layer->name + Sjis(u8"_グラフ"));
        graph = fresh.get();
        layer->AddChild(fresh.release());
    }
    doc.Own(graph);
    graph->vertexCounter = counter;
    graph->AddVertex(name);
    TGraphParts added;
    if (TVertex* vertex = graph->FindVertex(name)) {
        vertex->SetX(p->x);
        vertex->SetY(p->y);
        CopyLabelsAndWeights(*vertex, *element);
        added.vertices.push_back(vertex);
    }
    doc.FiguresEdited(TList{graph});
    // Only what is new is drawn: the vertex, and a new graph's frame, each
    // an area of its own (the frame stands where the graph's stored box
    // puts it, however far from the vertex).
    if (fresh) {
        TGraphParts frame;
        frame.frame = true;
        tool.NoteChangedGraphParts(*graph, frame);
    }
    tool.NoteChangedGraphParts(*graph, added);
    tool.RedrawChanged();
}

void EdgeStartClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    TGraph* graph = nullptr;
    const TVertex* vertex = FindGraphVertexAt(tool, point, &graph);
    if (vertex == nullptr) {
        const QPoint at = tool.ToolPixel(point);
        tool.ShowCursorHint(at.x(), at.y(), Sjis(u8" 辺の始点を検索できませんでした "));
        tool.SetToolStep(tmGraphEdgeStart);
        return;
    }
    TGraphToolState& state = tool.State<TGraphToolState>();
    state.a = XY{vertex->GetX(), vertex->GetY()};
    state.startVertex = vertex->GetName();
    tool.Picks.Graph = graph;
    tool.BeginFigureInput(point);
    tool.SetToolStep(tmGraphEdgeEnd);
}

void EdgeEndClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    TGraphToolState& state = tool.State<TGraphToolState>();
    TGraph* graph = nullptr;
    const TVertex* end = FindGraphVertexAt(tool, point, &graph);
    // The start's graph went with the document, or is no longer the write
    // layer's, or lost the start vertex: the edge starts again.
    const TVertex* start = tool.Picks.Graph.get() != nullptr ? tool.Picks.Graph->FindVertex(state.startVertex) : nullptr;
    if (start == nullptr || graph != tool.Picks.Graph.get()) {
        tool.InputInProgress = false;
        tool.SetToolStep(tmGraphEdgeStart);
        return;
    }
    if (end == nullptr) {
        const QPoint at = tool.ToolPixel(point);
        tool.ShowCursorHint(at.x(), at.y(), Sjis(u8" 辺の終点を検索できませんでした "));
        tool.SetToolStep(tmGraphEdgeEnd);
        return;
    }
    const TOptionValues& options = tool.OptionValues();
    const std::shared_ptr<const TVertex> element = options.currentGraphElement;
    if (!element || !options.graphEdgeElementChosen) {
        ShowMessage(Sjis(u8"辺要素が選択されていません"));
        return;
    }
    tool.RubberA = tool.RubberB = tool.RubberCursor = tool.ToolPixel(point);
    tool.InputInProgress = false;
    state.b = XY{end->GetX(), end->GetY()};
    const AnsiString startName = start->GetName(), endName = end->GetName();
    if (startName == endName) {
        ShowMessage(Sjis(u8"同一要素点は辺を作成できません。"));
        tool.SetToolStep(tmGraphEdgeEnd);
        return;
    }
    const AnsiString edgeName = startName + "-" + endName;
    // The snapshot only for an edge that will be added.
    if (graph->FindEdge(edgeName) == nullptr)
        tool.PushUndo(Sjis(u8"グラフ辺"));
    tool.Document().Own(graph);
    if (graph->AddEdge(edgeName, startName, endName)) {
        TGraphParts added;
        if (TEdge* edge = graph->FindEdge(edgeName)) {
            CopyLabelsAndWeights(*edge, *element);
            added.edges.push_back(edge);
        }
        tool.Document().FiguresEdited(TList{graph});
        tool.NoteChangedGraphParts(*graph, added);
        tool.RedrawChanged();
    } else {
        ShowMessage(Sjis(u8"辺を登録出来ませんでした。"));
    }
    tool.SetToolStep(tmGraphEdgeStart);
}

void DeleteVertexClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    TGraph* graph = nullptr;
    const TVertex* vertex = FindGraphVertexAt(tool, point, &graph);
    const QPoint at = tool.ToolPixel(point);
    if (vertex == nullptr) {
        tool.ShowCursorHint(at.x(), at.y(), Sjis(u8" 点を検索できませんでした "));
        tool.SetToolStep(tmGraphDeleteVertex);
        return;
    }
    tool.RubberA = tool.RubberB = tool.RubberCursor = at;
    tool.State<TGraphToolState>().a = XY{vertex->GetX(), vertex->GetY()};
    TPageData& doc = tool.Document();
    doc.DeselectAll();
    const AnsiString name = vertex->GetName();
    tool.PushUndo(Sjis(u8"グラフ点消去"));
    // The vertex and its edges, while they stand, are all that goes.
    TGraphParts going;
    going.vertices.push_back(vertex);
    for (const auto& [edgeName, edge] : vertex->Incident())
        going.edges.push_back(edge);
    tool.NoteChangedGraphParts(*graph, going);
    doc.Own(graph);
    graph->DeleteVertex(name);
    doc.FiguresEdited(TList{graph});
    tool.RedrawChanged();
    tool.SetToolStep(tmGraphDeleteVertex);
    tool.InputInProgress = true;
    tool.EnableUndo(true);
    tool.EnableRedo(false);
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
        .Prompt(kPromptVertex)
        .UndoRestores()
        .Click(VertexClick);
    t.Add(tmGraphEdgeStart)
        .Set(TActionId::DrawEdgeAction, u8"要素点を指定してください。<L>要素点", TOptionStrip::GraphEdit)
        .Prompt(kPromptEdgeStart)
        .UndoRestores()
        .Click(EdgeStartClick);
    t.Add(tmGraphEdgeEnd)
        .Prompt(kPromptEdgeEnd)
        .Band(TRubberKind::LineToCursor, GraphBand)
        .UndoStepsTo(tmGraphEdgeStart, u8"要素点を指定してください。<L>任意点 <R>検索点", true, true)
        .Click(EdgeEndClick);
    // It holds no input: Undo takes back the drawing's last step.
    t.Add(tmGraphInsert)
        .Set(TActionId::DrawGraphAction, u8"要素を指定してください。<L>任意点 <R>検索点", TOptionStrip::GraphEdit)
        .UndoRestores()
        .NoClick();
    t.Add(tmGraphDeleteVertex)
        .Set(TActionId::DeleteVertexAction, kPromptDelete, TOptionStrip::GraphEdit)
        .Prompt(kPromptDelete)
        .UndoRestores()
        .Click(DeleteVertexClick);
}
