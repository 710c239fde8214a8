// The container records and the record-tree readers: groups, layers, the
// page and the block library written and read back through the figure table.

#include "figures/block.h"
#include "figures/dpath.h"
#include "figures/figurekinds.h"
#include "figures/graph.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sikaku.h"
#include "figures/shaperecords.h"
#include "render/mixstream.h"

#include "tests/common/figure_canvases.h"
#include "tests/figures/tree_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <string>
#include <vector>

namespace {

using namespace figure_test;
using namespace tree_test;

TStringList Text(std::initializer_list<const char*> lines)
{
    TStringList list;
    for (const char* line : lines)
        list.Add(line);
    return list;
}

// A drawing of every container kind and a few figures.
struct Drawing {
    TGPage page;
    TGReference library;

    Drawing()
    {
        // The figures made with new are handed to AddChild and nothing in this struct deletes
        // them. The order of the children matters, as the round trip finds them by position: the
        // walls layer first with its text second, then the doors layer with its insert second.
        auto* walls = new TGLayar();
        walls->layerName = "walls";
        walls->scale = 50;
        walls->edit = 0;
        walls->AddChild(NewLine(0, 0, 10, 20, 255));
        auto* text = new TMoji();
        // Blanks at both ends and an empty last line are the values a careless reader would drop;
        // the round trip expects both back unchanged.
        text->text = "  padded  ";
        text->strings.Add("second line");
        text->strings.Add("");
        walls->AddChild(text);
        auto* doors = new TGLayar();
        doors->layerName = "doors";
        doors->transparent = 0;
        // This gives two levels of groups inside a layer: a point beside an inner group that holds
        // a line. Reading it back needs lists opened within lists and closed in the right order.
        TGroup* group = Holding({NewPoint(1, 2), Holding({NewLine(3, 3, 4, 4)})});
        group->name = "grouped";
        doors->AddChild(group);
        doors->AddChild(Insert(0, 100, 50, 2, 1, 0.5));
        page.AddChild(walls);
        page.AddChild(doors);
        page.writeLayer = 1;
        page.rightFooter = "page 1";
        page.pageColor = 0xF0F0F0;
        // The window now starts outside the sheet. After reading, wx1 must still be -10 while the
        // bounds of the page stay 0, 0, 420, 297.
        page.wx1 = -10;

        TGroup* door = Holding({NewLine(0, 0, 1, 0)});
        door->no = 0;
        door->refName = "door";
        door->use = 3;
        library.AddChild(door);
    }

    // Writes the page first and the library after it, each followed by a line added as "\n". The
    // round trip reads them in this order with one running index and repeats the same four calls
    // for its second text, so a change here has to be made there too.
    TStringList Write() const
    {
        TRecordWriter out;
        page.Write(&out, "");
        out.AddLine("\n");
        library.Write(&out, "");
        out.AddLine("\n");
        return out.Lines();
    }
};

TEST(ContainerRecords, GroupRecordLines)
{
    TGroup g;
    g.AddChild(NewPoint(1, 2));
    TRecordWriter out;
    g.Write(&out, "\t");
    // The indent passed in stands before the group's own lines, and the child gets one tab more. A
    // number of -1 appears as the unsigned 32-bit value 4294967295, which is 2 to the power of 32
    // less 1. Empty lines stand before the child's record and before the closing brace.
    const std::vector<std::string> want = {
        "\t/group", "\t.no=4294967295", "\t.use=0", "\t.ref-name=", "\t.pw=0.15", "\t.ps=1",
        "\t.pc=0", "\t.bc=16777215", "\t.bc2=16777215", "\t.gm=0", "\t.sp=0", "\t.fc=0",
        "\t.shapes {", "", "\t\t/dot", "\t\t.x=1", "\t\t.y=2", "\t\t.z=0", "\t\t.pw=0.15",
        "\t\t.ps=1", "\t\t.pc=0", "\t\t.bc=16777215", "\t\t.bc2=16777215", "\t\t.gm=0",
        "\t\t.sp=0", "\t\t.fc=0", "", "\t}"};
    EXPECT_EQ(Lines(out), want);

    TGroup back;
    TStringList keys;
    const TStringList lines = out.Lines();
    // Stops at the line that opens the list, so that the keys of the dot, such as its own .pw, are
    // not read as keys of the group.
    for (int i = 0; i < lines.Count() && lines[i] != "\t.shapes {"; ++i)
        keys.Add(lines[i]);
    ReadBack(back, keys);
    EXPECT_EQ(back.no, -1) << "4294967295 does not convert: the default";
    // "TIME" and "Use" show that upper and lower case make no difference in a key. The nine digits
    // of 999999999 still convert, unlike the ten of 4294967295 above.
    back.ReadProperty("TIME", "12");
    back.ReadProperty("Use", "999999999");
    back.ReadProperty("ref-name", "window");
    EXPECT_EQ(back.time, 12);
    EXPECT_EQ(back.use, 999999999);
    EXPECT_EQ(back.refName, "window");
}

TEST(ContainerRecords, FigureFileGroupHasNoUseAndExportsItsChildren)
{
    TGroup g;
    g.no = 2;
    // A use count is set so that its absence from the exported lines means something: Write puts
    // .use between .no and .ref-name, while the export goes straight from one to the other.
    g.use = 5;
    g.AddChild(Holding({NewLine(0, 0, 1, 1)}));
    TRecordWriter out;
    TMixStream source, target;
    TStringList imageMap;
    g.WriteExport(&out, "", &source, &target, &out, &imageMap);
    const auto lines = Lines(out);
    // Stops the test here if the record is too short, since the next checks index the first four
    // lines directly.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "/group");
    EXPECT_EQ(lines[2], ".no=2");
    EXPECT_EQ(lines[3], ".ref-name=");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ".use=5"), 0);
    // The outer group is written without indent, the inner one with one tab and its line with two,
    // so this match also proves that the export went down through both groups.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\t\t/line"), 1);
}

TEST(ContainerRecords, PageRepairsItsSheetAndWindow)
{
    struct Case {
        const char* key;
        const char* value;
        double width, height, wx1, wx2, wy1, wy2;
    };
    // Each row sets one key on a fresh page and then checks all six numbers. An end of the window
    // that leaves less than 1 falls back: wy1 = 296.5 is 0.5 from wy2 = 297 and becomes 0 again. A
    // width of 0.9 and a height that is no number fall back too, but wx1 = -100 is kept. The last
    // row shows that a smaller sheet leaves the window alone, with height 100 and wy2 still 297.
    const Case cases[] = {
        {"wx2", "0.5", 420, 297, 0, 420, 0, 297},
        {"WY1", "296.5", 420, 297, 0, 420, 0, 297},
        {"wx1", "-100", 420, 297, -100, 420, 0, 297},
        {"width", "0.9", 420, 297, 0, 420, 0, 297},
        {"Height", "abc", 420, 297, 0, 420, 0, 297},
        {"height", "100", 420, 100, 0, 420, 0, 297},
    };
    for (const Case& c : cases) {
        TGPage page;
        page.ReadProperty(c.key, c.value);
        EXPECT_EQ(page.width, c.width) << c.key;
        EXPECT_EQ(page.height, c.height) << c.key;
        EXPECT_EQ(page.wx1, c.wx1) << c.key;
        EXPECT_EQ(page.wx2, c.wx2) << c.key;
        EXPECT_EQ(page.wy1, c.wy1) << c.key;
        EXPECT_EQ(page.wy2, c.wy2) << c.key;
    }
    TGPage page;
    page.ReadProperty("Right-Footer", "p. 1");
    page.ReadProperty("pw", "0.5");
    // A colour that does not convert is read as 0 and raises no error.
    page.ReadProperty("color", "x");
    EXPECT_EQ(page.rightFooter, "p. 1");
    EXPECT_EQ(page.penWidth, 0.5) << "the common keys are the current attributes";
    EXPECT_EQ(page.pageColor, 0);
}

TEST(ContainerRecords, PageWritesOnlyTheHeaderTextsItHas)
{
    TGPage page;
    page.leftHeader = "title";
    TRecordWriter out;
    page.Write(&out, "");
    const auto lines = Lines(out);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "/page");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ".left-header=title"), 1);
    // An empty header text must leave no trace, so the key is searched for inside each line and
    // not compared with whole lines. The layer number, by contrast, is written even when it is 0.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("right-header"), std::string::npos);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ".write-glay=0"), 1);
}

TEST(ContainerRecords, LayerFlagsAndIgnoredCommonKeys)
{
    struct Case {
        const char* value;
        std::uint8_t flag;
    };
    // A value that converts sets the flag only if it is 1, so "2" gives 0. One that does not
    // convert, empty or "x", gives 1, which leaves the layer open for editing.
    const Case cases[] = {{"1", 1}, {"0", 0}, {"2", 0}, {"", 1}, {"x", 1}};
    for (const Case& c : cases) {
        TGLayar layer;
        layer.ReadProperty("Edit", c.value);
        EXPECT_EQ(layer.edit, c.flag) << "'" << c.value << "'";
    }
    TGLayar layer;
    layer.ReadProperty("pw", "3");
    layer.ReadProperty("name", "top");
    layer.ReadProperty("SCALE", "20");
    EXPECT_EQ(layer.penWidth, 0.15) << "a layer reads its own keys only";
    EXPECT_EQ(layer.layerName, "top");
    EXPECT_EQ(layer.scale, 20);

    // The library ignores the common keys as well, and the import reader must leave its name empty
    // just as ReadProperty leaves its pen width at 0.15.
    TGReference library;
    library.ReadProperty("pw", "3");
    library.ReadImportProperty("name", "x", 0);
    EXPECT_EQ(library.penWidth, 0.15);
    EXPECT_EQ(library.name, "");
}

TEST(ContainerRecords, TheWholeDrawingRoundTrips)
{
    Drawing drawing;
    const TStringList text = drawing.Write();

    TGPage page;
    TGReference library;
    // Both calls share this index. The page pass leaves it at the library's record, where the next
    // call goes on; setting it back to 0 in between would make the second pass start at the page
    // again.
    int index = 0;
    // The fourth argument is 0 for the pass that reads the page and 1 for the one that reads the
    // library. The reader fills the root it is given and returns that same pointer.
    ASSERT_EQ(ParseShapeRecords(text, index, nullptr, 0, &page, nullptr), &page);
    ASSERT_EQ(ParseShapeRecords(text, index, nullptr, 1, &library, nullptr), &library);

    ASSERT_EQ(page.GetCount(), 2);
    auto* walls = dynamic_cast<TGLayar*>(page.GetChild(0));
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->layerName, "walls");
    EXPECT_EQ(walls->edit, 0);
    auto* text2 = dynamic_cast<TMoji*>(walls->GetChild(1));
    ASSERT_NE(text2, nullptr);
    EXPECT_EQ(text2->text, "  padded  ") << "a document keeps the blanks of string";
    EXPECT_EQ(Lines(text2->strings), (std::vector<std::string>{"second line", ""}));
    EXPECT_EQ(page.writeLayer, 1);
    EXPECT_EQ(page.rightFooter, "page 1");
    EXPECT_EQ(page.wx1, -10);
    ExpectBounds(page, {0, 0, 420, 297});  // the sheet, not the figures' box
    ASSERT_EQ(library.GetCount(), 1);
    EXPECT_EQ(static_cast<TGroup*>(library.GetChild(0))->refName, "door");
    auto* insert = dynamic_cast<TBlock*>(static_cast<TGroup*>(page.GetChild(1))->GetChild(1));
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->sx, 2);

    // Comparing the second text with the first covers the values not checked one by one above,
    // such as the scale of the walls layer or the page colour.
    TRecordWriter again;
    page.Write(&again, "");
    again.AddLine("\n");
    library.Write(&again, "");
    again.AddLine("\n");
    EXPECT_EQ(Lines(again), Lines(text));
}

TEST(RecordTreeReader, TagsListsAndForeignRecords)
{
    // Read in order, these lines open the page and a layer whose tag is in capitals and spelt with
    // an e, unlike the "/layar" used further down. The blanks around the name and its value are
    // cut off. The layer gets a line and a dot, and the first "}" closes it. What follows belongs
    // to the page's list, where neither the inner page nor a tag that merely begins like a polygon
    // creates a child.
    const TStringList text = Text({
        "# header lines are ignored",
        "/page",
        ".shapes {",
        "/LAYER",
        ".name = first ",
        ".shapes {",
        "/basic",          // foreign: creates nothing, its keys go nowhere
        ".pw=2",
        "/Line",
        ".x2=5",
        ".SHAPES {",       // a list name in capitals opens nothing
        "/dot",
        "}",               // ... and its "}" ends the layer
        "/page",           // the root is never put into its own tree
        ".name=inner",
        "/polygon-like",
        "}",
    });
    TGPage page;
    int index = 0;
    ASSERT_EQ(ParseShapeRecords(text, index, nullptr, 0, &page, nullptr), &page);
    ASSERT_EQ(page.GetCount(), 1);
    auto* layer = dynamic_cast<TGLayar*>(page.GetChild(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->layerName, "first");
    ASSERT_EQ(layer->GetCount(), 2);
    EXPECT_EQ(static_cast<TSen*>(layer->GetChild(0))->ends[1].x, 5);
    // The .pw=2 under the foreign record must not stick to the figure that comes next, so the line
    // keeps the default width.
    EXPECT_EQ(layer->GetChild(0)->penWidth, 0.15);
    EXPECT_NE(dynamic_cast<TTen*>(layer->GetChild(1)), nullptr);
    EXPECT_EQ(page.name, "");
}

TEST(RecordTreeReader, ThePagePassStopsAtTheReferenceRecord)
{
    // The word "reference" appears first inside a string value and only later as a tag, and just
    // the tag may end the page pass. The library's list holds a group and a layer, of which the
    // second pass keeps the group alone.
    const TStringList text = Text({
        "/page", ".shapes {", "/layar", ".shapes {", "/text", ".string=the reference word",
        "}", "}", "/reference", ".shapes {", "/group", ".no=0", "/layar", "}",
    });
    TGPage page;
    TGReference library;
    int index = 0;
    ParseShapeRecords(text, index, nullptr, 0, &page, nullptr);
    EXPECT_EQ(text[index], "/reference");
    ParseShapeRecords(text, index, nullptr, 1, &library, nullptr);
    ASSERT_EQ(library.GetCount(), 1) << "layers belong to the page pass";
    auto* layer = static_cast<TGroup*>(page.GetChild(0));
    EXPECT_EQ(static_cast<TMoji*>(layer->GetChild(0))->text, "the reference word");
}

TEST(RecordTreeReader, FigureFilesTrimEveryValueAndKnowNoLayers)
{
    // The layer tag creates nothing here, so the group after it becomes the second child of the
    // root instead of the third. The last argument of the reader is the shift for picture indices,
    // which has no effect on these records.
    const TStringList text = Text({
        "/reference", ".shapes {", "/text", ".string=  padded  ", "/layar", "/group", "}",
    });
    TGReference root;
    int index = 0;
    ASSERT_EQ(ParseFigureFileRecords(text, index, nullptr, 1, &root, nullptr, 3), &root);
    ASSERT_EQ(root.GetCount(), 2);
    EXPECT_EQ(static_cast<TMoji*>(root.GetChild(0))->text, "padded");
    EXPECT_NE(dynamic_cast<TGroup*>(root.GetChild(1)), nullptr);
    EXPECT_EQ(dynamic_cast<TGLayar*>(root.GetChild(1)), nullptr);
}

TEST(RecordTreeReader, NestingBeyondTheLimitOpensNothing)
{
    TStringList text;
    text.Add("/reference");
    text.Add(".shapes {");
    // Opens 50 lists more than the limit and closes none, so the reader also has to end properly
    // when the lines run out while lists are still open.
    for (int i = 0; i < kMaxRecordDepth + 50; ++i) {
        text.Add("/group");
        text.Add(".shapes {");
    }
    TGReference root;
    int index = 0;
    ParseShapeRecords(text, index, nullptr, 1, &root, nullptr);
    int depth = 0;
    // Follows the first child of each group down from the root and counts the steps, which gives
    // the depth of the tree that was built.
    for (TGroup* g = &root; g->GetCount() > 0; g = static_cast<TGroup*>(g->GetChild(0)))
        ++depth;
    EXPECT_LE(depth, kMaxRecordDepth + 1);
    // The lower bound keeps the test from passing when the reader gives up on nesting far too
    // early, for example at the first list.
    EXPECT_GT(depth, kMaxRecordDepth / 2);
}

// A figure with a picture of the document, standing in for the figure
// classes that carry one: its figure-file record copies the picture once
// per export, as those classes do.
class PictureFigure : public TZukei {
public:
    void WriteExport(TRecordWriter* out, const AnsiString& indent, TMixStream* sourceImages,
                     TMixStream* targetImages, TRecordWriter*, TStringList* imageMap) const override
    {
        // The map goes from the picture's index in the document to its index in the figure file,
        // both as text. With entry 1 exported first into an empty file, key "1" gets the value
        // "0", and a second figure with index 1 takes that 0 from the map without adding an entry.
        const AnsiString key = std::to_string(imageIndex);
        int target = -1;
        if (imageMap->IndexOf(key) >= 0) {
            target = std::stoi(imageMap->Values(key));
        } else {
            target = targetImages->AddEntryFromMemory(sourceImages->GetEntryName(imageIndex),
                                                      sourceImages->GetEntryExt(imageIndex), "px");
            // The bare key is added beside the key and value pair because the lookup above asks
            // IndexOf for the key alone.
            imageMap->Add(key);
            imageMap->SetValues(key, std::to_string(target));
        }
        out->AddLine(indent, "/picture");
        out->AddLine(indent, ".ii=" + std::to_string(target));
    }
};

TEST(ContainerRecords, AFigureFileExportHandsOnePictureMapThroughEveryGroup)
{
    TMixStream document;
    document.AddEntryFromMemory("a", ".png", "1");
    document.AddEntryFromMemory("b", ".png", "2");
    auto* first = new PictureFigure();
    // Both figures use entry 1, the second one, so the index has to change on export: entry 0 is
    // not copied and the shared picture becomes number 0 of the new file.
    first->imageIndex = 1;
    auto* second = new PictureFigure();
    second->imageIndex = 1;
    // The first figure is a direct child and the second lies two groups deeper, hence one tab and
    // three tabs in the checks below. A map started afresh in a nested group would copy the
    // picture twice.
    std::unique_ptr<TGroup> g(Holding({first, Holding({Holding({second})})}));
    TMixStream figureFile;
    TStringList imageMap;
    TRecordWriter out;
    g->WriteExport(&out, "", &document, &figureFile, &out, &imageMap);
    EXPECT_EQ(figureFile.Count(), 1) << "the shared picture is written once";
    const auto lines = Lines(out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\t.ii=0"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\t\t\t.ii=0"), 1);
}

}  // namespace

namespace {

// A layer holding one of each figure class that reads nested lists of its
// own: polygon vertices, path nodes, rectangle sides and the graph's
// vertices and edges.
void AddListFigures(TGroup* layer)
{
    // The callers find the figures by position: polygon 0, path 1, rectangle 2, graph 3. The
    // parameter is a plain TGroup so that a layer and a reference library can both be filled.
    auto* polygon = new TPolygon();
    polygon->AddVertex(0, 0);
    polygon->AddVertex(10, 0);
    polygon->AddVertex(5, 8);
    // The figure file test expects this index moved by its shift, 1 + 5 = 6.
    polygon->imageIndex = 1;
    layer->AddChild(polygon);
    auto* path = new TDPath();
    for (const auto& [x, y, kind, close] : {std::tuple{0.0, 0.0, 0, 0}, {10.0, 0.0, 2, 0}, {20.0, 10.0, 2, 0},
                                            {20.0, 20.0, 2, 0}, {0.0, 20.0, 1, 1}}) {
        TDPointInfo node;
        node.x = x;
        node.y = y;
        node.kind = std::uint8_t(kind);
        node.closeFlag = std::uint8_t(close);
        path->AddNode(node);
    }
    // Runs once the last node is in, when the neighbours of each node are known.
    path->LinkControlPoints();
    layer->AddChild(path);
    auto* rectangle = new TSikaku();
    rectangle->SetCornerX(2, 30);
    rectangle->SetSideColor(1, 255);
    rectangle->SetSideKind(3, 12);
    layer->AddChild(rectangle);
    auto* graph = new TGraph();
    graph->AddVertex("a");
    graph->AddVertex("b");
    // The vertex has to be added before it can be looked up and labelled. The label makes the
    // graph write a list inside a vertex as well, which the comparison of the two texts then
    // covers.
    graph->FindVertex("b")->SetLabel("k", "v");
    graph->AddEdge("a-b", "a", "b");
    layer->AddChild(graph);
}

}  // namespace

TEST(RecordTreeReader, FiguresWithListsRoundTripThroughTheFigureTable)
{
    TGPage page;
    auto* figures = new TGLayar();
    AddListFigures(figures);
    page.AddChild(figures);
    TRecordWriter written;
    page.Write(&written, "");
    const TStringList text = written.Lines();

    TGPage back;
    int index = 0;
    ASSERT_EQ(ParseShapeRecords(text, index, nullptr, 0, &back, nullptr), &back);
    auto* layer = dynamic_cast<TGLayar*>(back.GetChild(0));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->GetCount(), 4);
    EXPECT_EQ(FilterKindOf(layer->GetChild(0)), FilterKind::Polygon);
    EXPECT_EQ(static_cast<TPolygon*>(layer->GetChild(0))->VertexCount(), 3);
    EXPECT_EQ(FilterKindOf(layer->GetChild(1)), FilterKind::Path);
    EXPECT_EQ(static_cast<TDPath*>(layer->GetChild(1))->NodeCount(), 5);
    EXPECT_EQ(FilterKindOf(layer->GetChild(2)), FilterKind::Rectangle);
    EXPECT_EQ(static_cast<TSikaku*>(layer->GetChild(2))->GetSideKind(3), 12);
    auto* graph = dynamic_cast<TGraph*>(layer->GetChild(3));
    ASSERT_NE(graph, nullptr);
    EXPECT_NE(graph->FindEdge("a-b"), nullptr);

    TRecordWriter rewritten;
    back.Write(&rewritten, "");
    const TStringList again = rewritten.Lines();
    // A graph read back counts its vertices and edges on from the stored
    // counters, so only those two lines differ.
    ASSERT_EQ(again.Count(), text.Count());
    // The counts were compared first, so again[i] stays within range. The two vertices take the
    // stored 3 to 5 and the one edge takes 2 to 3; another round of writing and reading would move
    // both on again.
    for (int i = 0; i < text.Count(); ++i) {
        if (text[i] == "\t\t.v_index=3")
            EXPECT_EQ(again[i], "\t\t.v_index=5");
        else if (text[i] == "\t\t.e_index=2")
            EXPECT_EQ(again[i], "\t\t.e_index=3");
        else
            EXPECT_EQ(again[i], text[i]) << "line " << i;
    }
}

TEST(RecordTreeReader, FigureFilesShiftPictureIndicesAndLeaveGraphsOut)
{
    TGReference source;
    AddListFigures(&source);
    TRecordWriter written;
    source.Write(&written, "");
    const TStringList text = written.Lines();

    TGReference root;
    int index = 0;
    ASSERT_EQ(ParseFigureFileRecords(text, index, nullptr, 1, &root, nullptr, 5), &root);
    // The graph is present in the text as the fourth figure, so a count of 3 shows that its record
    // and its nested lists were skipped without harm to the others.
    ASSERT_EQ(root.GetCount(), 3) << "graphs are not part of figure files";
    EXPECT_EQ(root.GetChild(0)->imageIndex, 6);
    EXPECT_EQ(static_cast<TPolygon*>(root.GetChild(0))->VertexCount(), 3);
    EXPECT_EQ(static_cast<TDPath*>(root.GetChild(1))->NodeCount(), 5);
}
