/*
 * Builds small named graphs and checks how vertices and edges are added, found, deleted, labelled,
 * copied, drawn and carried through the text record. Edges refer to vertices by name when added
 * and by pointer afterwards, and each vertex keeps its incident edges by name, so deletion and
 * copying are checked from both ends. Record tests write a graph to lines and read it back through
 * the same two entries, one for single keys and one for whole blocks, which share a line index
 * that moves forward. Where a refused edge gives a message, a scripted prompter collects it for
 * comparison.
 */
#include "figures/graph.h"

#include "platform/encoding.h"
#include "platform/scriptedprompter.h"

#include "tests/common/figure_canvases.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace figure_test;

// Vertices a (0, 0), b (10, 0), c (0, 10); edges ab, ac.
std::unique_ptr<TGraph> Triangle()
{
    // The result has both counters already moved on from 1: three vertices bring vertexCounter to
    // 4 and two edges bring edgeCounter to 3. Vertices must come before the edges that name them,
    // or AddEdge refuses.
    auto g = std::make_unique<TGraph>();
    const struct {
        const char* name;
        double x, y;
    } vs[] = {{"a", 0, 0}, {"b", 10, 0}, {"c", 0, 10}};
    for (const auto& v : vs) {
        EXPECT_TRUE(g->AddVertex(v.name));
        g->FindVertex(v.name)->SetX(v.x);
        g->FindVertex(v.name)->SetY(v.y);
    }
    EXPECT_TRUE(g->AddEdge("ab", "a", "b"));
    EXPECT_TRUE(g->AddEdge("ac", "a", "c"));
    return g;
}

TEST(GraphTest, CountersGrowWithNewNamesOnly)
{
    TGraph g;
    EXPECT_EQ(g.vertexCounter, 1);
    EXPECT_EQ(g.edgeCounter, 1);
    EXPECT_TRUE(g.AddVertex("p"));
    EXPECT_TRUE(g.AddVertex("q"));
    EXPECT_TRUE(g.AddVertex("r"));
    EXPECT_EQ(g.vertexCounter, 4);
    // A name already in use is refused and must not use up a number, so the counter stays at 4.
    EXPECT_FALSE(g.AddVertex("q"));
    EXPECT_EQ(g.vertexCounter, 4);
    // An edge may start and end at the same vertex. Incident edges are kept by edge name, so the
    // loop counts once and not twice.
    EXPECT_TRUE(g.AddEdge("pp", "p", "p"));
    EXPECT_EQ(g.FindVertex("p")->Incident().size(), 1u);
}

TEST(GraphTest, EdgeMessages)
{
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    auto g = Triangle();
    // Both ends are unknown here, yet one message comes, for the first end. The next call has a
    // good first end and so reports the second, and the last has good ends but a name already
    // used. Three refusals thus give three messages.
    EXPECT_FALSE(g->AddEdge("x", "m", "n"));
    EXPECT_FALSE(g->AddEdge("x", "a", "n"));
    EXPECT_FALSE(g->AddEdge("ab", "b", "c"));
    EXPECT_EQ(prompter.Texts(), (std::vector<AnsiString>{Sjis(u8"mは点として登録されていません。"),
                                                         Sjis(u8"nは点として登録されていません。"),
                                                         Sjis(u8"abはすでに登録されています。")}));
    EXPECT_EQ(g->Edges().size(), 2u);
}

TEST(GraphTest, DeletingAVertexTakesItsEdges)
{
    auto g = Triangle();
    // This edge does not touch a, so it must outlive the deletion that takes ab and ac along.
    ASSERT_TRUE(g->AddEdge("bc", "b", "c"));
    EXPECT_TRUE(g->DeleteVertex("a"));
    EXPECT_FALSE(g->DeleteVertex("a"));
    EXPECT_EQ(g->Edges().size(), 1u);
    EXPECT_EQ(g->FindVertex("b")->Incident().size(), 1u);
    EXPECT_EQ(g->FindEdge("ab"), nullptr);
    // Deleting does not turn the counters back: three vertices and three edges were added, so both
    // stay at 4 whatever is left.
    EXPECT_EQ(g->vertexCounter, 4);
    EXPECT_EQ(g->edgeCounter, 4);
    EXPECT_TRUE(g->DeleteEdge("bc"));
    EXPECT_FALSE(g->DeleteEdge("bc"));
    EXPECT_TRUE(g->FindVertex("c")->Incident().empty());
}

TEST(GraphTest, NearestVertexWithinTheTolerance)
{
    auto g = Triangle();
    // The point is 1 away from b and 9 from a, so with a tolerance of 2 b alone is in reach. The
    // limit itself is outside, as the next check shows.
    EXPECT_EQ(g->NearestVertex(9, 0, 2), g->FindVertex("b"));
    EXPECT_EQ(g->NearestVertex(5, 0, 5), nullptr);  // exactly 5 away from a and b
    EXPECT_EQ(g->NearestVertex(5, 0, 5.1), g->FindVertex("a"));  // equal: first by name
}

TEST(GraphTest, LabelsAndWeightsInByteOrder)
{
    TVertex v("v");
    v.SetLabel("a", "1");
    v.SetLabel("B", "2");
    v.SetLabel("a", "3");
    ASSERT_EQ(v.GetLabels().size(), 2u);
    // Keys sort by byte value, so B (0x42) comes before a (0x61). The third SetLabel replaced the
    // first one's value, which leaves two entries.
    EXPECT_EQ(v.GetLabels().begin()->first, "B");
    EXPECT_EQ(v.GetLabels().at("a"), "3");
}

// A copy through the figure interface (containers, undo, clipboard) holds
// every vertex and edge, tied to its own vertices.
TEST(GraphTest, CopiesCarryTheWholeGraph)
{
    auto g = Triangle();
    g->name = "layer_graph";
    g->width = 30;
    g->FindVertex("a")->SetLabel("colour", "red");
    g->FindEdge("ab")->SetWeight("w", 2.5);
    // Cloned through the base class, the way code that knows figures only as TZukei does it; the
    // caller owns the copy.
    std::unique_ptr<TZukei> copy(static_cast<TZukei*>(g.get())->Clone());
    auto* c = dynamic_cast<TGraph*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "layer_graph");
    EXPECT_EQ(c->width, 30.0);
    EXPECT_EQ(c->vertexCounter, g->vertexCounter);
    ASSERT_EQ(c->Vertices().size(), 3u);
    ASSERT_EQ(c->Edges().size(), 2u);
    TEdge* ab = c->FindEdge("ab");
    // Edges hold pointers to their vertices, so a copied edge must be tied to the copy's vertex.
    // One still pointing into the source would dangle after the reset below.
    EXPECT_EQ(ab->GetV1(), c->FindVertex("a"));
    EXPECT_NE(ab->GetV1(), g->FindVertex("a"));
    EXPECT_EQ(ab->GetWeights().at("w"), 2.5);
    EXPECT_EQ(c->FindVertex("a")->Incident().at("ab"), ab);
    EXPECT_EQ(c->FindVertex("a")->GetLabels().at("colour"), "red");
    g.reset();  // the copy shares nothing with its source
    EXPECT_EQ(c->FindVertex("b")->GetX(), 10.0);
    // Deleting in the copy once the source is gone walks the copied ties: ab must vanish from b's
    // incident edges too.
    EXPECT_TRUE(c->DeleteVertex("a"));
    EXPECT_TRUE(c->FindVertex("b")->Incident().empty());
}

TEST(GraphTest, ThePageDrawingShowsTheGraph)
{
    Screen s;
    auto g = Triangle();
    // Puts a at (0, 5) and b at (20, 5), so the edge runs level and passes through (15, 5), away
    // from both vertices; ink there comes from the edge.
    g->FindVertex("a")->SetY(5);
    g->FindVertex("b")->SetX(20);
    g->FindVertex("b")->SetY(5);
    static_cast<TZukei*>(g.get())->Draw(&s.canvas, nullptr, true);
    EXPECT_NE(s.At(15, 5), clWhite) << "the edge a-b";
    EXPECT_GT(s.Ink(), 0);
}

// ------------------------------------------------------------------- record

// Reads a written record back as the document parser does.
std::unique_ptr<TGraph> ReadRecord(const TStringList& out)
{
    // A block's head is consumed here and ReadGraph then moves the index past the closing brace,
    // so the loop goes on after the block. Lines such as "/Graph" match neither branch and are
    // passed over.
    auto g = std::make_unique<TGraph>();
    int index = 0;
    while (index < out.Count()) {
        const std::string line = Trim(out[index++]);
        if (line == ".Vertices {" || line == ".Edges {") {
            g->ReadGraph(out, index);
        } else if (!line.empty() && line[0] == '.') {
            // For ".left=1" the sign is at 5, which gives the key "left" and the value "1".
            const std::size_t eq = line.find('=');
            g->ReadProperty(Trim(line.substr(1, eq - 1)), Trim(line.substr(eq + 1)));
        }
    }
    return g;
}

TEST(GraphRecordTest, WritesTheRecordAsDocumented)
{
    TGraph g;
    ASSERT_TRUE(g.AddVertex("P"));
    g.FindVertex("P")->SetX(10);
    g.FindVertex("P")->SetY(20);
    g.FindVertex("P")->SetLabel("colour", "red");
    TRecordWriter out;
    g.Write(&out, "");
    std::vector<std::string> lines = Lines(out);
    // Leave out the common key lines, from ".pw" to ".fc".
    std::vector<std::string> own;
    for (const std::string& l : lines)
        if (l.rfind(".pw", 0) != 0 && l.rfind(".ps", 0) != 0 && l.rfind(".pc", 0) != 0 && l.rfind(".bc", 0) != 0 &&
            l.rfind(".gm", 0) != 0 && l.rfind(".sp", 0) != 0 && l.rfind(".fc", 0) != 0)
            own.push_back(l);
    // One vertex added moves v_index from 1 to 2, while e_index stays 1. Empty blocks are written
    // too, here the weights and the edges.
    const std::vector<std::string> expected = {
        "/Graph",     ".v_index=2",  ".e_index=1", ".left=0",     ".top=0",        ".width=0",   ".height=0",
        ".Vertices {", "\t/vertex name=P", "\t.x=10", "\t.y=20", "\t.name=P",    "\t.label {", "\t\tcolour,red",
        "\t}",        "\t.weight {", "\t}",        "}",           ".Edges {",      "}"};
    EXPECT_EQ(own, expected);
}

TEST(GraphRecordTest, RoundTrip)
{
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    auto g = Triangle();
    g->left = 1;
    g->height = 40;
    g->FindVertex("a")->SetLabel("colour", "red");
    g->FindVertex("a")->SetWeight("size", 1.5);
    g->FindEdge("ac")->SetLabel("kind", "road");
    g->FindEdge("ac")->SetWeight("cost", -2);
    TRecordWriter out;
    g->Write(&out, "\t");
    auto back = ReadRecord(out.Lines());
    // The stored counter is read first, then each vertex read back counts as a new one: 4 + 3 = 7.
    // Edges go the same way, 3 + 2 = 5.
    EXPECT_EQ(back->vertexCounter, g->vertexCounter + 3);
    EXPECT_EQ(back->edgeCounter, g->edgeCounter + 2);
    EXPECT_EQ(back->left, 1.0);
    EXPECT_EQ(back->height, 40.0);
    ASSERT_EQ(back->Vertices().size(), 3u);
    EXPECT_EQ(back->FindVertex("c")->GetY(), 10.0);
    EXPECT_EQ(back->FindVertex("a")->GetLabels().at("colour"), "red");
    EXPECT_EQ(back->FindVertex("a")->GetWeights().at("size"), 1.5);
    TEdge* ac = back->FindEdge("ac");
    ASSERT_NE(ac, nullptr);
    EXPECT_EQ(ac->GetV1(), back->FindVertex("a"));
    EXPECT_EQ(ac->GetV2(), back->FindVertex("c"));
    EXPECT_EQ(ac->GetLabels().at("kind"), "road");
    EXPECT_EQ(ac->GetWeights().at("cost"), -2.0);
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST(GraphRecordTest, BrokenBlocksReadOn)
{
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    TStringList in;
    in.SetText(
        "\t/vertex name=a\n"
        "\t.x=1\n"
        "\t.X=5\n"
        "\t.weight {\n"
        "\t\tw,heavy\n"          // not a number: 0, and the reading goes on
        "\t\tthree,1,2\n"        // three tokens: ignored
        "\t}\n"
        "\t.other {\n"           // an unknown list is skipped whole
        "\t\tq,r\n"
        "\t}\n"
        "\t/vertex name=b\n"
        "\t.label {\n"
        "\t\t k , v w \n"
        "\t}\n"
        "\t/shape name=z\n"
        "\t.x=9\n"
        "\t/vertex name=a\n"
        "\t.y=7\n"
        "}\n"
        "\t/edge name=a-b v1=a v2=b\n"
        "\t/edge name=e v1=a v2=missing\n"
        "\t.label {\n"
        "\t\tk,v\n"
        "\t}\n"
        "}\n"
        "after\n");
    TGraph g;
    int index = 0;
    g.ReadGraph(in, index);
    // The first block is 19 lines with its closing brace, so the index now stands on the first
    // edge line, ready for the second call.
    EXPECT_EQ(index, 19);
    g.ReadGraph(in, index);
    EXPECT_EQ(in[index], "after");
    TVertex* a = g.FindVertex("a");
    ASSERT_NE(a, nullptr);
    // Keys are case-sensitive, so ".X=5" leaves x at 1. The second "/vertex name=a" goes on
    // filling the vertex already there, which is how y becomes 7.
    EXPECT_EQ(a->GetX(), 1.0);
    EXPECT_EQ(a->GetY(), 7.0);
    EXPECT_EQ(a->GetWeights().size(), 1u);
    EXPECT_EQ(a->GetWeights().at("w"), 0.0);
    // Blanks are dropped around the tokens and inside them: " v w " is kept as "vw".
    EXPECT_EQ(g.FindVertex("b")->GetLabels().at("k"), "vw");
    EXPECT_EQ(g.Vertices().size(), 2u);
    ASSERT_NE(g.FindEdge("a-b"), nullptr);
    EXPECT_EQ(g.FindEdge("a-b")->GetV2(), g.FindVertex("b"));
    // The edge is refused because its end is unknown, but its label list is still read through, or
    // the index would not have reached "after".
    EXPECT_EQ(g.FindEdge("e"), nullptr);
    EXPECT_EQ(prompter.Texts(), (std::vector<AnsiString>{Sjis(u8"missingは点として登録されていません。")}));
}

TEST(GraphRecordTest, CounterAndBoundKeysFallBack)
{
    TGraph g;
    g.ReadProperty("v_index", "7.9");
    g.ReadProperty("e_index", "x");
    g.ReadProperty("width", "x");
    g.ReadProperty("name", "n");
    // The fraction is cut off, not rounded. Text that is no number gives 1, which for the width
    // differs from the 0 a new graph has.
    EXPECT_EQ(g.vertexCounter, 7);
    EXPECT_EQ(g.edgeCounter, 1);
    EXPECT_EQ(g.width, 1.0);
    EXPECT_EQ(g.name, "n");
}

}  // namespace
