// The graph tools as the user clicks them: vertices named from the chosen
// element and the graph's counter, edges between two vertices, vertices
// deleted with their edges, each change one undo step; the messages, the
// pick's reach, graphs from files and write layers closed to searches.

#include "drawtools_fixture.h"

#include "figures/graph.h"

#include <limits>

using namespace childtest;

namespace {

constexpr const char8_t* kPromptEdgeStart = u8"辺の始点を指定してください。<L>要素点";
constexpr const char8_t* kPromptEdgeEnd = u8"辺の終点を指定してください。<L>要素点";

class GraphToolsTest : public DrawToolsTest {
protected:
    void SetUp() override
    {
        DrawToolsTest::SetUp();
        Layer().SetName("L1");
        auto element = std::make_shared<TVertex>("P");
        element->SetLabel("colour", "red");
        element->SetLabel("kind", "node");
        element->SetWeight("cost", 2.5);
        host.options.currentGraphElement = element;
        host.options.graphEdgeElementChosen = true;
    }
    // The graphs of the write layer.
    std::vector<TGraph*> Graphs() const
    {
        std::vector<TGraph*> graphs;
        for (TZukei* f : Layer().children)
            if (auto* g = dynamic_cast<TGraph*>(f))
                graphs.push_back(g);
        return graphs;
    }
    TGraph& OnlyGraph() const
    {
        const std::vector<TGraph*> graphs = Graphs();
        EXPECT_EQ(graphs.size(), 1u);
        return *graphs.at(0);
    }
    void PlaceVertices(std::initializer_list<XY> points)
    {
        Enter(tmGraphVertex);
        for (const XY& p : points)
            Click(p.x, p.y);
    }
    void Edge(XY from, XY to)
    {
        Enter(tmGraphEdgeStart);
        Click(from.x, from.y);
        Click(to.x, to.y);
    }
    // The messages shown after the first `seen`.
    std::vector<AnsiString> MessagesAfter(std::size_t seen) const
    {
        const std::vector<AnsiString> all = Messages();
        return std::vector<AnsiString>(all.begin() + std::ptrdiff_t(std::min(seen, all.size())), all.end());
    }
    static void ExpectCarriesTheElement(const TGraphComponent& c)
    {
        EXPECT_EQ(c.GetLabels(), (TLabels{{"colour", "red"}, {"kind", "node"}})) << c.GetName();
        EXPECT_EQ(c.GetWeights(), (TWeights{{"cost", 2.5}})) << c.GetName();
    }
};

TEST_F(GraphToolsTest, ClicksPlaceNamedVerticesInOneGraphOfTheWriteLayer)
{
    PlaceVertices({{0, 0}, {10, 0}, {10, 10}});
    TGraph& graph = OnlyGraph();
    EXPECT_EQ(AnsiString(graph.name), Sjis(u8"L1_グラフ"));
    const struct {
        const char* name;
        XY at;
    } vertices[] = {{"P1", {0, 0}}, {"P2", {10, 0}}, {"P3", {10, 10}}};
    ASSERT_EQ(graph.Vertices().size(), 3u);
    for (const auto& v : vertices) {
        const TVertex* vertex = graph.FindVertex(v.name);
        ASSERT_NE(vertex, nullptr) << v.name;
        EXPECT_NEAR(vertex->GetX(), v.at.x, 1e-9) << v.name;
        EXPECT_NEAR(vertex->GetY(), v.at.y, 1e-9) << v.name;
        ExpectCarriesTheElement(*vertex);
    }
    EXPECT_EQ(ToolMode, tmGraphVertex);
    EXPECT_EQ(form->UndoCount(), 3);
    form->Undo();
    EXPECT_EQ(OnlyGraph().Vertices().size(), 2u);
}

TEST_F(GraphToolsTest, AnEdgeJoinsTwoVerticesOnceAndNeverAVertexToItself)
{
    PlaceVertices({{0, 0}, {10, 0}});
    const int snapshots = form->UndoCount();
    Edge({0, 0}, {10, 0});
    TGraph& graph = OnlyGraph();
    ASSERT_EQ(graph.Edges().size(), 1u);
    const TEdge* edge = graph.FindEdge("P1-P2");
    ASSERT_NE(edge, nullptr);
    ExpectCarriesTheElement(*edge);
    EXPECT_EQ(ToolMode, tmGraphEdgeStart);
    EXPECT_EQ(Prompt(), Sjis(kPromptEdgeStart));
    EXPECT_EQ(form->UndoCount(), snapshots + 1);
    EXPECT_TRUE(Messages().empty());

    // Again: the graph's message, then the tool's; no snapshot.
    Edge({0, 0}, {10, 0});
    EXPECT_EQ(Messages(), (std::vector<AnsiString>{Sjis(u8"P1-P2はすでに登録されています。"),
                                                   Sjis(u8"辺を登録出来ませんでした。")}));
    EXPECT_EQ(ToolMode, tmGraphEdgeStart);
    EXPECT_EQ(form->UndoCount(), snapshots + 1);

    const std::size_t seen = Messages().size();
    Click(0, 0);
    Click(0, 0);
    EXPECT_EQ(MessagesAfter(seen), (std::vector<AnsiString>{Sjis(u8"同一要素点は辺を作成できません。")}));
    EXPECT_EQ(ToolMode, tmGraphEdgeEnd);
    EXPECT_EQ(Prompt(), Sjis(kPromptEdgeEnd));
    EXPECT_EQ(graph.Edges().size(), 1u);

    // Undo takes back the edge alone.
    Enter(tmGraphEdgeStart);
    form->Undo();
    EXPECT_EQ(OnlyGraph().Edges().size(), 0u);
    EXPECT_EQ(OnlyGraph().Vertices().size(), 2u);
}

TEST_F(GraphToolsTest, WithoutTheElementChosenNothingIsAdded)
{
    const struct {
        const char* what;
        bool element, edgeChosen;
        int tool;
        const char8_t* message;
    } cases[] = {
        {"no element for a vertex", false, false, tmGraphVertex, u8"要素が選択されていません"},
        {"no element for an edge", false, true, tmGraphEdgeStart, u8"辺要素が選択されていません"},
        {"a vertex element for an edge", true, false, tmGraphEdgeStart, u8"辺要素が選択されていません"},
    };
    for (const auto& c : cases) {
        MakeWindow(1);
        host.options.currentGraphElement = std::make_shared<TVertex>("P");
        host.options.graphEdgeElementChosen = true;
        PlaceVertices({{0, 0}, {10, 0}});
        const std::size_t seen = Messages().size();
        if (!c.element)
            host.options.currentGraphElement.reset();
        host.options.graphEdgeElementChosen = c.edgeChosen;
        const int snapshots = form->UndoCount();
        if (c.tool == tmGraphVertex)
            PlaceVertices({{20, 0}});
        else
            Edge({0, 0}, {10, 0});
        EXPECT_EQ(MessagesAfter(seen), (std::vector<AnsiString>{Sjis(c.message)})) << c.what;
        EXPECT_EQ(OnlyGraph().Vertices().size(), 2u) << c.what;
        EXPECT_EQ(OnlyGraph().Edges().size(), 0u) << c.what;
        EXPECT_EQ(form->UndoCount(), snapshots) << c.what;
        EXPECT_EQ(ToolMode, c.tool == tmGraphVertex ? tmGraphVertex : tmGraphEdgeEnd) << c.what;
    }
}

TEST_F(GraphToolsTest, ADeletedVertexTakesItsEdgesAndLeavesItsNumberUnused)
{
    PlaceVertices({{0, 0}, {10, 0}, {10, 10}});
    Edge({0, 0}, {10, 0});
    Edge({10, 0}, {10, 10});
    Enter(tmGraphDeleteVertex);
    Click(10, 0);
    TGraph& graph = OnlyGraph();
    EXPECT_EQ(graph.FindVertex("P2"), nullptr);
    EXPECT_TRUE(graph.Edges().empty());
    EXPECT_EQ(ToolMode, tmGraphDeleteVertex);
    // Undo brings back the vertex and its edges, nothing more.
    form->Undo();
    EXPECT_EQ(OnlyGraph().Vertices().size(), 3u);
    EXPECT_EQ(OnlyGraph().Edges().size(), 2u);
    Enter(tmGraphDeleteVertex);
    Click(10, 0);
    PlaceVertices({{20, 0}});
    EXPECT_NE(OnlyGraph().FindVertex("P4"), nullptr);
    EXPECT_EQ(OnlyGraph().FindVertex("P2"), nullptr);
}

// Four pixels a millimetre: 5 pixels away is within the pick's reach of 6
// pixels, 6 are not, in every direction.
TEST_F(GraphToolsTest, AVertexIsFoundFivePixelsAwayButNotSix)
{
    PlaceVertices({{10, 10}});
    const QPoint at = ToPixel(*form, 10, 10);
    for (const QPoint offset : {QPoint(5, 0), QPoint(0, -5), QPoint(-3, 4)}) {
        Enter(tmGraphEdgeStart);
        QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, at + offset);
        EXPECT_EQ(ToolMode, tmGraphEdgeEnd) << offset.x() << "," << offset.y();
    }
    for (const QPoint offset : {QPoint(6, 0), QPoint(0, 6), QPoint(-6, 0)}) {
        Enter(tmGraphEdgeStart);
        QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, at + offset);
        EXPECT_EQ(ToolMode, tmGraphEdgeStart) << offset.x() << "," << offset.y();
        EXPECT_EQ(Hint(), Sjis(u8" 辺の始点を検索できませんでした "));
        Enter(tmGraphDeleteVertex);
        QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, at + offset);
        EXPECT_EQ(OnlyGraph().Vertices().size(), 1u);
    }
}

// A graph read from a file may hold the name the counter gives next, or a
// counter at the end of its range: the next free name, or nothing at all,
// and never an undo step for nothing.
TEST_F(GraphToolsTest, AVertexTakesTheNextFreeNameOfAGraphFromAFile)
{
    const int kMax = std::numeric_limits<std::int32_t>::max();
    const struct {
        const char* what;
        std::vector<const char*> held;
        std::int32_t counter;
        const char* added;  // null: none
        std::int32_t counterAfter;
    } cases[] = {
        {"P2 held, counter 2", {"P2"}, 2, "P3", 4},
        {"P1 to P3 held, counter 1", {"P1", "P2", "P3"}, 1, "P4", 5},
        {"the counter's name free", {"P7"}, 3, "P3", 4},
        {"the counter at its limit", {}, kMax, nullptr, kMax},
        {"the last name below the limit held", {"P2147483646"}, kMax - 1, nullptr, kMax - 1},
    };
    for (const auto& c : cases) {
        MakeWindow(1);
        auto* graph = new TGraph();
        for (const char* name : c.held)
            graph->AddVertex(name);
        graph->vertexCounter = c.counter;
        Layer().AddChild(graph);
        const std::size_t before = graph->Vertices().size();
        PlaceVertices({{5, 5}});
        ASSERT_EQ(Graphs().size(), 1u) << c.what;
        EXPECT_EQ(graph->vertexCounter, c.counterAfter) << c.what;
        if (c.added != nullptr) {
            const TVertex* vertex = graph->FindVertex(c.added);
            ASSERT_NE(vertex, nullptr) << c.what;
            EXPECT_NEAR(vertex->GetX(), 5, 1e-9) << c.what;
            EXPECT_EQ(form->UndoCount(), 1) << c.what;
        } else {
            EXPECT_EQ(graph->Vertices().size(), before) << c.what;
            EXPECT_EQ(form->UndoCount(), 0) << c.what;
        }
    }
}

// A write layer hidden or locked keeps its graph for the vertex tool; the
// edge and delete tools find no vertex in it.
TEST_F(GraphToolsTest, AHiddenOrLockedWriteLayerKeepsOneGraph)
{
    for (const bool hidden : {true, false}) {
        MakeWindow(1);
        Layer().SetName("L1");
        if (hidden)
            Layer().show = 0;
        else
            Layer().edit = 0;
        PlaceVertices({{0, 0}, {10, 0}, {20, 0}});
        ASSERT_EQ(Graphs().size(), 1u) << hidden;
        EXPECT_EQ(Graphs()[0]->Vertices().size(), 3u) << hidden;
        Enter(tmGraphDeleteVertex);
        Click(0, 0);
        EXPECT_EQ(Graphs()[0]->Vertices().size(), 3u) << hidden;
    }
}

// The tools keep the layer's first graph between clicks: a graph put
// before it, or the graph deleted, is noticed at the next click.
TEST_F(GraphToolsTest, TheFirstGraphIsFoundAgainWhenTheLayersListChanges)
{
    PlaceVertices({{0, 0}});
    TGraph* first = Graphs().at(0);
    auto* before = new TGraph();
    Layer().InsertChild(0, before);
    Click(10, 0);
    EXPECT_EQ(before->Vertices().size(), 1u);
    EXPECT_EQ(first->Vertices().size(), 1u);
    TPageData& doc = *form->PageData;
    doc.DeselectAll();
    doc.Selection.push_back(before);
    doc.DeleteSelectionInTree(&doc.Selection);
    Click(20, 0);
    EXPECT_EQ(first->Vertices().size(), 2u);
    Enter(tmGraphDeleteVertex);
    Click(20, 0);
    EXPECT_EQ(first->Vertices().size(), 1u);
}

// The graph an edge starts in goes before the end is clicked (deleted as a
// figure, or undone with the document): the edge starts again.
TEST_F(GraphToolsTest, AnEdgeWhoseGraphWentStartsAgain)
{
    for (const bool undo : {false, true}) {
        MakeWindow(1);
        PlaceVertices({{0, 0}, {10, 0}});
        Enter(tmGraphEdgeStart);
        Click(0, 0);
        ASSERT_EQ(ToolMode, tmGraphEdgeEnd);
        TPageData& doc = *form->PageData;
        if (undo) {
            doc.Page->modified = 0;
            form->ReplaceDocument(TPageData(doc));
        } else {
            doc.DeselectAll();
            doc.Selection.push_back(Graphs().at(0));
            doc.DeleteSelectionInTree(&doc.Selection);
        }
        Click(10, 0);
        EXPECT_EQ(ToolMode, tmGraphEdgeStart) << undo;
        for (const TGraph* graph : Graphs())
            EXPECT_TRUE(graph->Edges().empty()) << undo;
    }
}

}  // namespace
