// Each road that draws anew only the part of the picture its change
// reached and reaches, on 1,000 small random pages of every kind of figure
// (dimensions, graphs, rectangles, paths and polygons carrying a picture,
// block inserts of a library with a nested insert): after the road, and
// after its Undo, the picture equals the whole picture drawn anew, pixel
// for pixel. KUVO_EACH_ROAD_PAGES sets how many pages each road takes.

#include "childform_fixture.h"
#include "partialredraw_pages.h"
#include "userdrags.h"

#include "document/pagedata.h"
#include "editor/toolmode.h"
#include "editor/tools_transform.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/figureindex.h"
#include "figures/graph.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/sunpou.h"
#include "platform/scriptedprompter.h"
#include "render/canvas2d.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

using namespace childtest;
using namespace partialredraw;

namespace {

XY RandomPoint(std::mt19937& random)
{
    return XY{double(random() % 420), double(random() % 297)};
}

void Hand(TChildForm& form, const XY& at, Qt::MouseButton button = Qt::LeftButton)
{
    form.HandToolPoint(TToolPoint{at, button, {}, std::nullopt});
}

// A figure of the page of the type, or null.
template <class T>
T* AFigureOf(TChildForm& form, std::mt19937& random)
{
    std::vector<T*> found;
    for (TZukei* f : form.PageData->CurrentLayer()->children)
        if (auto* t = dynamic_cast<T*>(f))
            found.push_back(t);
    return found.empty() ? nullptr : found[random() % found.size()];
}

// The point a share of the way along a line.
XY Along(const TSen& line, double share)
{
    return XY{line.ends[0].x + share * (line.ends[1].x - line.ends[0].x),
              line.ends[0].y + share * (line.ends[1].y - line.ends[0].y)};
}

// The drags go a few pixels at a time, ending anywhere up to 60 pixels off.
std::array<QPoint, 2> DragOffsets(std::mt19937& random)
{
    const QPoint end(int(random() % 121) - 60, int(random() % 121) - 60);
    return {end / 2, end};
}

struct TEachRoad {
    const char* name;
    void (*take)(TChildForm& form, std::mt19937& random);
    // The least share of the pages, in percent, on which the road changes
    // the drawing (some pages hold nothing it can take).
    int changes = 60;
};

const TEachRoad kEachRoads[] = {
    {"MovedByADrag",
     [](TChildForm& f, std::mt19937& r) {
         // Pressed on a line a third of the way along, in the shapes mode
         // (the view centred near it first): the line picked and the
         // selection dragged.
         const TSen* line = AFigureOf<TSen>(f, r);
         if (line == nullptr)
             return;
         const XY at{line->ends[0].x + (line->ends[1].x - line->ends[0].x) / 3.0,
                     line->ends[0].y + (line->ends[1].y - line->ends[0].y) / 3.0};
         f.CenterViewOn(at.x + double(int(r() % 21) - 10), at.y + double(int(r() % 21) - 10));
         TakeMode(f, tmSelectShapes);
         const auto offsets = DragOffsets(r);
         DragFrom(f, ToPixel(f, at.x, at.y), offsets);
     }},
    {"ResizedByADrag",
     [](TChildForm& f, std::mt19937& r) {
         // A handle in view of a figure selected, the view centred on it.
         const auto offsets = DragOffsets(r);
         const TList& children = f.PageData->CurrentLayer()->children;
         TZukei& figure = *children[r() % children.size()];
         f.PageData->DeselectAll();
         AddToSelection(f, figure);
         f.CenterViewOn(figure.left + figure.width / 2.0, figure.top + figure.height / 2.0);
         for (int tries = 0; tries < 8; ++tries)
             if (DragAHandle(f, unsigned(r()), offsets))
                 return;
     }},
    {"ANodeDragged",
     [](TChildForm& f, std::mt19937& r) {
         // A node in view of a path, the view centred on the path.
         const TDPath* path = AFigureOf<TDPath>(f, r);
         if (path == nullptr)
             return;
         f.PageData->DeselectAll();
         f.CenterViewOn(path->left + path->width / 2.0, path->top + path->height / 2.0);
         const auto offsets = DragOffsets(r);
         for (int tries = 0; tries < 8; ++tries)
             if (DragANode(f, unsigned(r()), offsets))
                 return;
     },
     30},
    {"MovedToThePlacementPoint",
     [](TChildForm& f, std::mt19937& r) {
         f.SetEditBasePoint(RandomPoint(r));
         f.SetToolMode(tmSetPlacementPoint, "");
         Hand(f, RandomPoint(r));
     }},
    {"DimensionSettings",
     [](TChildForm& f, std::mt19937& r) {
         auto& o = const_cast<TOptionValues&>(f.OptionValues());
         const TOptionValues kept = o;
         o.sunpouOffset2 = double(int(r() % 41) - 20);
         o.sunpouOffset3 = o.sunpouOffset2 + 1.0;
         TSunpou* dimension = AFigureOf<TSunpou>(f, r);
         f.SetToolMode(tmDimensionAttributes, "");
         if (dimension != nullptr) {
             // On the measured line, which picks the dimension.
             const XY& a = dimension->GetLine()->ends[0];
             const XY& b = dimension->GetLine()->ends[1];
             Hand(f, XY{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0});
         }
         o = kept;
     },
     30},
    {"AttributesTaken",
     [](TChildForm& f, std::mt19937& r) {
         const TList& children = f.PageData->CurrentLayer()->children;
         f.SetToolMode(tmQueryAttributes, "");
         const TZukei& figure = *children[r() % children.size()];
         Hand(f, XY{figure.left, figure.top}, r() % 2 == 0 ? Qt::LeftButton : Qt::RightButton);
     },
     0},
    {"ABlockInsertPlaced",
     [](TChildForm& f, std::mt19937& r) {
         if (f.PrepareBlockPlacement(int(r() % 3), nullptr))
             f.PlaceWaitingFiguresAt(RandomPoint(r), QPoint(), true);
     }},
    {"TextureSettings",
     [](TChildForm& f, std::mt19937& r) {
         // As the caller does, the snapshot first.
         f.PushUndo("texture");
         f.ApplyTextureParams(1.0 + double(r() % 20), 1.0 + double(r() % 20), double(r() % 90), r() % 2 == 0,
                              double(r() % 5), double(r() % 5));
     }},
    {"AGraphVertex",
     [](TChildForm& f, std::mt19937& r) {
         f.SetToolMode(tmGraphVertex, "");
         Hand(f, RandomPoint(r));
     }},
    {"AGraphEdge",
     [](TChildForm& f, std::mt19937& r) {
         const TGraph* graph = AFigureOf<TGraph>(f, r);
         if (graph == nullptr || graph->Vertices().size() < 2)
             return;
         std::vector<const TVertex*> vertices;
         for (const auto& [name, vertex] : graph->Vertices())
             vertices.push_back(vertex.get());
         const TVertex* a = vertices[r() % vertices.size()];
         const TVertex* b = vertices[r() % vertices.size()];
         f.SetToolMode(tmGraphEdgeStart, "");
         Hand(f, XY{a->GetX(), a->GetY()});
         Hand(f, XY{b->GetX(), b->GetY()});
     },
     30},
    {"AGraphVertexDeleted",
     [](TChildForm& f, std::mt19937& r) {
         const TGraph* graph = AFigureOf<TGraph>(f, r);
         if (graph == nullptr || graph->Vertices().empty())
             return;
         auto at = graph->Vertices().begin();
         std::advance(at, std::ptrdiff_t(r() % graph->Vertices().size()));
         f.SetToolMode(tmGraphDeleteVertex, "");
         Hand(f, XY{at->second->GetX(), at->second->GetY()});
     }},
    {"ACornerChamferedOrRounded",
     [](TChildForm& f, std::mt19937& r) {
         // Two lines of the page cornered with a length, cut straight or
         // round; lines that cannot meet so are refused in a box.
         const TSen* first = AFigureOf<TSen>(f, r);
         const TSen* second = AFigureOf<TSen>(f, r);
         if (first == nullptr || second == first)
             return;
         auto& o = const_cast<TOptionValues&>(f.OptionValues());
         const TOptionValues kept = o;
         o.trimLength = 1.0 + double(r() % 8);
         o.trimRChamfer = r() % 2 == 0;
         f.SetToolMode(tmVTrimFirst, "");
         Hand(f, Along(*first, 0.3));
         Hand(f, Along(*second, 0.6));
         o = kept;
     },
     60},
    {"CutInTwo",
     [](TChildForm& f, std::mt19937& r) {
         // A line picked, then one point on it twice.
         const TSen* line = AFigureOf<TSen>(f, r);
         if (line == nullptr)
             return;
         const XY at = Along(*line, 0.2 + 0.6 * double(r() % 100) / 100.0);
         f.SetToolMode(tmLineDeletePick, "");
         Hand(f, Along(*line, 0.5));
         Hand(f, at);
         Hand(f, at);
     },
     60},
    {"AnArcTrimmed",
     [](TChildForm& f, std::mt19937& r) {
         // An arc picked at its start, that end kept, the new end where a
         // point near its centre says.
         const TEnko* arc = AFigureOf<TEnko>(f, r);
         if (arc == nullptr)
             return;
         const XY start = arc->startPoint;
         f.SetToolMode(tmArcTrimPick, "");
         Hand(f, start);
         Hand(f, start);
         Hand(f, XY{arc->GetX() + double(int(r() % 21) - 10), arc->GetY() + double(int(r() % 21) - 10)});
     },
     50},
    {"Sheared",
     [](TChildForm& f, std::mt19937& r) {
         // The selection's frame, its first corner the base and another
         // handle the placement.
         if (!TakeShearFrame(f))
             return;
         const double* box = f.State<TTransformToolState>().shearBox;
         const int handle = 1 + int(r() % 8);
         const double xs[3] = {box[0], (box[0] + box[2]) * 0.5, box[2]};
         const double ys[3] = {box[1], (box[1] + box[3]) * 0.5, box[3]};
         f.PushToolMode(tmShearBase, "");
         Hand(f, XY{box[0], box[1]});
         Hand(f, XY{xs[handle % 3], ys[handle / 3]});
     },
     60},
    {"Deleted", [](TChildForm& f, std::mt19937&) { f.DeleteSelection(); }},
    {"Cut", [](TChildForm& f, std::mt19937&) { f.CutSelection(); }, 30},
    {"Grouped", [](TChildForm& f, std::mt19937&) { f.GroupSelection("g"); }, 30},
    {"Ungrouped", [](TChildForm& f, std::mt19937&) { f.UngroupSelection(); }, 30},
    {"Pasted",
     [](TChildForm& f, std::mt19937& r) {
         f.CopySelection();
         f.SetEditBasePoint(RandomPoint(r));
         f.PasteClipboard();
     }},
    {"BroughtToTheTop", [](TChildForm& f, std::mt19937&) { f.OrderSelectionTop(); }},
    {"BlocksReleased", [](TChildForm& f, std::mt19937&) { f.ExplodeSelectedBlocks(); }},
    {"MovedByTheOptionBar", [](TChildForm& f, std::mt19937& r) { MoveByOptionBar(f, r); }},
    {"CopiedByTheOptionBar",
     [](TChildForm& f, std::mt19937& r) {
         // The strip's 複写: a paste, and the move of the pasted copy
         // joined to its step, so that the one Undo takes back both.
         f.CopySelection();
         const std::uint64_t steps = f.UndoStepsTaken();
         f.PasteClipboard();
         f.JoinStepsToNewest(f.UndoStepsTaken() != steps);
         MoveByOptionBar(f, r);
         f.JoinStepsToNewest(false);
     }},
};

// The order commands, each on a page of a random order of kinds.
const TEachRoad kOrderRoads[] = {
    {"BroughtToTheTop", [](TChildForm& f, std::mt19937&) { f.OrderSelectionTop(); }},
    {"SentToTheBottom", [](TChildForm& f, std::mt19937&) { f.OrderSelectionBottom(); }},
    {"BroughtToTheTopAsUnits",
     [](TChildForm& f, std::mt19937&) {
         f.SetToolMode(tmSelectGroups, "");
         f.OrderSelectionTop();
     }},
    {"TextsBroughtToTheTop", [](TChildForm& f, std::mt19937&) { f.BringTextsToTop(); }},
    {"CutLinesBroughtToTheTop", [](TChildForm& f, std::mt19937&) { f.BringCutLinesToTop(); }},
};

class EachRoadTest : public ChildFormTest, public ::testing::WithParamInterface<TEachRoad> {
protected:
    TClipboardLists clipboard;
    ScriptedPrompter prompter;
    ScopedPrompter installed{prompter};
    QTemporaryDir folder;
    AnsiString picture;
    void SetUp() override
    {
        ChildFormTest::SetUp();
        host.clipboard = &clipboard;
        host.options.currentGraphElement = std::make_shared<TVertex>("v");
        host.options.graphEdgeElementChosen = true;
        picture = SmallPictureFile(folder);
    }
    void TearDown() override
    {
        host.clipboard = nullptr;
        ChildFormTest::TearDown();
    }
    void TakeOnRandomPages(const TEachRoad& road, bool indexed, bool banded = false);
};

// The road on random pages; with indexed, each layer holds its index of
// where its figures lie (every layer, however small), checked against one
// built afresh before every look-up, so that the roads that keep it are
// taken and what they leave in it is the order of the list. With banded,
// every area drawn anew is drawn in bands of rows on the part threads
// wherever its figures allow, on a quarter of the pages.
void EachRoadTest::TakeOnRandomPages(const TEachRoad& road, bool indexed, bool banded)
{
    const int pages = random_pages::PagesToRun("KUVO_EACH_ROAD_PAGES", 1000) / (banded ? 4 : 1);
    const std::size_t minimum = TFigureIndexSettings::minimum;
    const bool audit = TFigureIndexSettings::audit;
    const long mismatches = TFigureIndexSettings::mismatches;
    const std::size_t bandMinimum = TAreaBands::minimum, perBand = TAreaBands::perBand;
    const int leastRows = TAreaBands::leastRows;
    if (indexed) {
        TFigureIndexSettings::minimum = 1;
        TFigureIndexSettings::audit = true;
    }
    if (banded) {
        TAreaBands::minimum = 1;
        TAreaBands::perBand = 1;
        TAreaBands::leastRows = 1;
    }
    int changed = 0, kept = 0;
    for (int pageNo = 1; pageNo <= pages; ++pageNo) {
        auto form = MakeForm(160, 120);
        form->UndoLevels = 2;
        std::mt19937 random(unsigned(pageNo) * 7919u + unsigned(road.name[0]) * 31u + unsigned(road.name[1]));
        FillSmallPage(*form, unsigned(pageNo), random, picture);
        form->SetToolMode(tmSelectShapes, "");
        SelectSome(*form, random);
        if (indexed)
            form->PageData->CurrentLayer()->PrepareIndex(form->PageData->Reference.get());
        const long builds = TFigureIndexSettings::builds;
        // The pages where the road took a snapshot are counted.
        const int undoBefore = form->UndoCursor;
        road.take(*form, random);
        changed += form->UndoCursor != undoBefore ? 1 : 0;
        kept += indexed && TFigureIndexSettings::builds == builds && form->PageData->CurrentLayer()->IndexBytes() > 0 ? 1 : 0;
        QCoreApplication::processEvents();
        ASSERT_EQ(PictureDifference(form->Canvas2d->Bitmap->Image(), WholePicture(*form)), "")
            << "page " << pageNo << ": " << road.name;
        form->SetToolMode(tmSelectShapes, "");
        form->Undo();
        QCoreApplication::processEvents();
        ASSERT_EQ(PictureDifference(form->Canvas2d->Bitmap->Image(), WholePicture(*form)), "")
            << "page " << pageNo << ": " << road.name << ", undone";
        if (indexed) {
            // A look-up after the Undo audits the index the snapshot brought.
            std::vector<std::uint32_t> near;
            form->PageData->CurrentLayer()->ChildrenNear(0.0, 0.0, 420.0, 297.0, near, form->PageData->Reference.get());
        }
        clipboard.ClearFigures();
        clipboard.ClearBlocks();
    }
    TFigureIndexSettings::minimum = minimum;
    TFigureIndexSettings::audit = audit;
    TAreaBands::minimum = bandMinimum;
    TAreaBands::perBand = perBand;
    TAreaBands::leastRows = leastRows;
    if (indexed) {
        EXPECT_EQ(TFigureIndexSettings::mismatches, mismatches) << road.name;
        // Most pages keep their index through the order change.
        if (pages >= 100) {
            EXPECT_GE(kept * 2, pages) << road.name;
        }
    }
    if (pages >= 100) {
        EXPECT_GE(changed * 100, road.changes * pages) << road.name << " changed too few pages";
    }
}

TEST_P(EachRoadTest, DrawsWhatTheWholeRenderDrawsAndSoDoesItsUndo) { TakeOnRandomPages(GetParam(), false); }

class EachOrderRoadTest : public EachRoadTest {};

TEST_P(EachOrderRoadTest, KeepsEveryIndexInTheListsOrderAndDrawsWhatTheWholeRenderDraws)
{
    TakeOnRandomPages(GetParam(), true);
}

class EachRoadInBandsTest : public EachRoadTest {};

TEST_P(EachRoadInBandsTest, DrawsInBandsWhatTheWholeRenderDraws) { TakeOnRandomPages(GetParam(), false, true); }

INSTANTIATE_TEST_SUITE_P(Roads, EachRoadTest, ::testing::ValuesIn(kEachRoads),
                         [](const ::testing::TestParamInfo<TEachRoad>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Roads, EachRoadInBandsTest, ::testing::ValuesIn(kEachRoads),
                         [](const ::testing::TestParamInfo<TEachRoad>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Roads, EachOrderRoadTest, ::testing::ValuesIn(kOrderRoads),
                         [](const ::testing::TestParamInfo<TEachRoad>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The roads are taken: each draws anew only around the figure it changes,
// and a pixel marked far from it stays.
class EachRoadInPartTest : public ChildFormTest {
protected:
    TClipboardLists clipboard;
    void SetUp() override
    {
        ChildFormTest::SetUp();
        host.clipboard = &clipboard;
        host.options.currentGraphElement = std::make_shared<TVertex>("v");
    }
    void TearDown() override
    {
        host.clipboard = nullptr;
        ChildFormTest::TearDown();
    }
};

TEST_F(EachRoadInPartTest, ADimensionChangedDrawsOnlyNearIt)
{
    auto form = MakeForm(320, 240);
    TSunpou* dimension = RandomDimension(60.0, 60.0, 40.0, 0.0);
    form->PageData->CurrentLayer()->AddChild(dimension);
    const TFarMark mark(*form);
    form->SetToolMode(tmDimensionAttributes, "");
    auto& o = host.options;
    o.sunpouOffset2 = 10.0;
    o.sunpouOffset3 = 11.0;
    Hand(*form, XY{80.0, 60.0});
    ASSERT_EQ(form->UndoCursor, 1);
    EXPECT_DOUBLE_EQ(static_cast<TSunpou*>(form->PageData->CurrentLayer()->children.front())->lineData.o2, 10.0);
    EXPECT_TRUE(mark.Marked());
    form->SetToolMode(tmSelectShapes, "");
    form->Undo();
    EXPECT_TRUE(mark.Marked());
}

TEST_F(EachRoadInPartTest, ABlockInsertPlacedAndAGraphVertexDrawOnlyNearThem)
{
    auto form = MakeForm(320, 240);
    random_pages::Builder::FillLibrary(*form->PageData->Reference);
    form->PageData->CurrentLayer()->AddChild(
        random_pages::Builder::Insert(2, 150.0, 150.0, 0.3, 1.0, *form->PageData->Reference));
    const TFarMark mark(*form);
    ASSERT_TRUE(form->PrepareBlockPlacement(0, nullptr));
    EXPECT_TRUE(mark.Marked());
    form->PlaceWaitingFiguresAt(XY{60.0, 160.0}, QPoint(), true);
    EXPECT_EQ(form->PageData->CurrentLayer()->GetCount(), 4);
    EXPECT_TRUE(mark.Marked());
    form->SetToolMode(tmGraphVertex, "");
    Hand(*form, XY{80.0, 40.0});
    std::mt19937 random;
    ASSERT_NE(AFigureOf<TGraph>(*form, random), nullptr);
    EXPECT_TRUE(mark.Marked());
    form->SetToolMode(tmSelectShapes, "");
    form->Undo();
    EXPECT_TRUE(mark.Marked());
    EXPECT_EQ(form->PageData->CurrentLayer()->GetCount(), 4);
}

TEST_F(EachRoadInPartTest, ALineMovedToThePlacementPointOrByADragDrawsOnlyWhereItWasAndIs)
{
    auto form = MakeForm(320, 240);
    const TFarMark mark(*form);
    mark.line->SelectAllVertices(true);
    AddToSelection(*form, *mark.line);
    form->SetBasePointTo(100.0, 100.0);
    form->SetToolMode(tmSetPlacementPoint, "");
    Hand(*form, XY{110.0, 120.0});
    EXPECT_DOUBLE_EQ(form->PageData->Selection.front()->top, 120.0);
    EXPECT_TRUE(mark.Marked());
    TakeMode(*form, tmSelectShapes);
    const std::array<QPoint, 2> offsets{QPoint(5, 5), QPoint(10, 10)};
    ASSERT_TRUE(DragFrom(*form, ToPixel(*form, 115.0, 120.0), offsets));
    EXPECT_NEAR(form->PageData->Selection.front()->top, 110.0, 1.5);
    EXPECT_TRUE(mark.Marked());
}

}  // namespace

namespace {

// A graph's vertices and edges added and taken away draw anew only where
// they are: not the stretch between them and the graph's frame, which a new
// graph keeps at the origin, nor the graph's other vertices; and so do
// their Undos. A pixel marked between the origin and the vertices stays.
TEST_F(EachRoadInPartTest, AGraphsVerticesAndEdgesDrawOnlyWhereTheyAre)
{
    auto form = MakeForm(320, 240);
    form->UndoLevels = 8;
    host.options.graphEdgeElementChosen = true;
    form->Canvas2d->SetWindow(0, 240, 320, 0);
    form->RedrawView(true);
    DrawingSurface& picture = *form->Canvas2d->Bitmap;
    const QPoint between = ToPixel(*form, 150, 110);
    picture.SetPixel(between.x(), between.y(), 0x123456);
    const auto marked = [&] { return picture.Pixel(between.x(), between.y()) != picture.Pixel(between.x() - 1, between.y()); };
    const auto undo = [&] {
        form->SetToolMode(tmSelectShapes, "");
        form->Undo();
    };
    std::mt19937 random;
    form->SetToolMode(tmGraphVertex, "");
    Hand(*form, XY{300.0, 220.0});
    const TGraph* graph = AFigureOf<TGraph>(*form, random);
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(marked());
    Hand(*form, XY{280.0, 30.0});
    ASSERT_EQ(graph->Vertices().size(), 2u);
    EXPECT_TRUE(marked());
    form->SetToolMode(tmGraphEdgeStart, "");
    Hand(*form, XY{300.0, 220.0});
    Hand(*form, XY{280.0, 30.0});
    ASSERT_EQ(graph->Edges().size(), 1u);
    EXPECT_TRUE(marked());
    undo();
    EXPECT_TRUE(marked());
    form->SetToolMode(tmGraphDeleteVertex, "");
    Hand(*form, XY{280.0, 30.0});
    EXPECT_TRUE(marked());
    undo();
    EXPECT_TRUE(marked());
    undo();
    undo();
    EXPECT_TRUE(marked());
    EXPECT_EQ(AFigureOf<TGraph>(*form, random), nullptr);
}

}  // namespace
