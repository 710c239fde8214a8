// The edit commands, the tools' building clicks and their Undo draw anew
// only the part of the picture their figures reached and reach: after each,
// on random pages of every kind of figure, the picture equals the whole
// picture drawn anew, and the screen that of a window copying the whole
// picture, pixel for pixel. KUVO_PARTIAL_REDRAW_PAGES and
// KUVO_SCREEN_COPY_PAGES set how many pages (the suite runs a few).

#include "childform_fixture.h"
#include "partialredraw_pages.h"

#include "document/pagedata.h"
#include "editor/toolmode.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "platform/scriptedprompter.h"
#include "render/canvas2d.h"

#include <QCoreApplication>
#include <QImage>

#include <random>

using namespace childtest;
using namespace partialredraw;

namespace {

void TwoClicks(TChildForm& form, int mode, std::mt19937& random)
{
    const XY a{double(random() % 420), double(random() % 297)};
    const XY b{a.x + 5.0 + double(random() % 60), a.y + 5.0 + double(random() % 40)};
    form.SetToolMode(mode, "");
    form.HandToolPoint(TToolPoint{a, Qt::LeftButton, {}, std::nullopt});
    form.HandToolPoint(TToolPoint{b, Qt::LeftButton, {}, std::nullopt});
}

void Hand(TChildForm& form, const XY& at, Qt::MouseButton button = Qt::LeftButton)
{
    form.HandToolPoint(TToolPoint{at, button, {}, std::nullopt});
}

// A point on a random line of the page (or a random point without one).
XY OnALine(TChildForm& form, std::mt19937& random, double along)
{
    const TList& children = form.PageData->CurrentLayer()->children;
    for (int tries = 0; tries < 50 && !children.empty(); ++tries)
        if (const auto* line = dynamic_cast<const TSen*>(children[random() % children.size()]))
            return XY{line->ends[0].x + along * (line->ends[1].x - line->ends[0].x),
                      line->ends[0].y + along * (line->ends[1].y - line->ends[0].y)};
    return XY{double(random() % 420), double(random() % 297)};
}

// The steps of a tool, each at a point on a line of the page.
void OnLines(TChildForm& form, int mode, std::mt19937& random, std::initializer_list<double> steps)
{
    form.SetToolMode(mode, "");
    for (const double along : steps)
        Hand(form, OnALine(form, random, along));
}

// Each road as the user takes it: the command on a random selection, or a
// tool's clicks.
struct TRoad {
    const char* name;
    void (*take)(TChildForm& form, std::mt19937& random);
};

const TRoad kRoads[] = {
    {"delete", [](TChildForm& f, std::mt19937&) { f.DeleteSelection(); }},
    {"cut", [](TChildForm& f, std::mt19937&) { f.CutSelection(); }},
    {"paste", [](TChildForm& f, std::mt19937& r) {
         f.CopySelection();
         f.SetEditBasePoint(XY{double(r() % 420), double(r() % 297)});
         f.PasteClipboard();
     }},
    {"paste in place", [](TChildForm& f, std::mt19937&) {
         f.CopySelection();
         f.PasteClipboardInPlace();
     }},
    {"group", [](TChildForm& f, std::mt19937&) { f.GroupSelection("g"); }},
    {"group and ungroup", [](TChildForm& f, std::mt19937&) {
         f.GroupSelection("g");
         f.UngroupSelection();
     }},
    {"to the top", [](TChildForm& f, std::mt19937&) { f.OrderSelectionTop(); }},
    {"to the bottom", [](TChildForm& f, std::mt19937&) { f.OrderSelectionBottom(); }},
    {"texts to the top", [](TChildForm& f, std::mt19937&) { f.BringTextsToTop(); }},
    {"cut lines to the top", [](TChildForm& f, std::mt19937&) { f.BringCutLinesToTop(); }},
    {"text split", [](TChildForm& f, std::mt19937&) { f.SplitSelectedTexts(); }},
    {"a line", [](TChildForm& f, std::mt19937& r) { TwoClicks(f, tmLineStart, r); }},
    {"a circle", [](TChildForm& f, std::mt19937& r) { TwoClicks(f, tmCircleCentre, r); }},
    {"a box", [](TChildForm& f, std::mt19937& r) { TwoClicks(f, tmBoxStart, r); }},
    {"a figure deleted whole", [](TChildForm& f, std::mt19937& r) {
         f.SetToolMode(tmLineDeletePick, "");
         Hand(f, OnALine(f, r, 0.5), Qt::RightButton);
     }},
    {"a part deleted", [](TChildForm& f, std::mt19937& r) { OnLines(f, tmLineDeletePick, r, {0.5, 0.3, 0.7}); }},
    {"a line cut in two", [](TChildForm& f, std::mt19937& r) {
         // Picked and cut twice at one point.
         f.SetToolMode(tmLineDeletePick, "");
         const XY at = OnALine(f, r, 0.4);
         for (int click = 0; click < 3; ++click)
             Hand(f, at);
     }},
    {"a trim", [](TChildForm& f, std::mt19937& r) { OnLines(f, tmTrimFirst, r, {0.2, 0.6}); }},
    {"a V-trim", [](TChildForm& f, std::mt19937& r) { OnLines(f, tmVTrimFirst, r, {0.3, 0.6}); }},
    {"an offset", [](TChildForm& f, std::mt19937& r) { OnLines(f, tmOffsetPick, r, {0.5, 0.1}); }},
    {"a mirror move", [](TChildForm& f, std::mt19937& r) { OnLines(f, tmMirrorMove, r, {0.5}); }},
    {"a mirror copy", [](TChildForm& f, std::mt19937& r) { OnLines(f, tmMirrorCopy, r, {0.5}); }},
    {"a delete within an area", [](TChildForm& f, std::mt19937& r) {
         f.SetToolMode(tmDeleteInAreaStart, "");
         const XY a = OnALine(f, r, 0.5);
         Hand(f, a);
         Hand(f, XY{a.x + double(r() % 40), a.y + double(r() % 30)});
     }},
    {"moved by the option bar", [](TChildForm& f, std::mt19937& r) { MoveByOptionBar(f, r); }},
    {"undo", [](TChildForm& f, std::mt19937&) { f.Undo(); }},
};

class RoadsTest : public ChildFormTest {
protected:
    TClipboardLists clipboard;
    // A road that fails says so in a box (two parallel lines trimmed),
    // answered at once.
    ScriptedPrompter prompter;
    ScopedPrompter installed{prompter};
    void SetUp() override
    {
        ChildFormTest::SetUp();
        host.clipboard = &clipboard;
    }
    void TearDown() override
    {
        host.clipboard = nullptr;
        ChildFormTest::TearDown();
    }
    void ForgetClipboard()
    {
        clipboard.ClearFigures();
        clipboard.ClearBlocks();
    }
    // The page's random roads in a new window, after each the step's name handed
    // to see.
    template <class See>
    void TakeRoads(int pageNo, bool rowsOnly, See&& see)
    {
        auto form = MakeForm(320, 240);
        form->UndoLevels = 4;
        form->CopyDrawnRowsOnly = rowsOnly;
        std::mt19937 random(unsigned(pageNo) * 6151u);
        FillPage(*form, unsigned(pageNo), random);
        for (int step = 0; step < 24; ++step) {
            // Every fourth step or so an Undo (the last road).
            constexpr std::size_t kUndo = std::size(kRoads) - 1;
            const TRoad& road = kRoads[random() % 4 == 0 ? kUndo : random() % kUndo];
            form->SetToolMode(tmSelectShapes, "");
            SelectSome(*form, random);
            road.take(*form, random);
            QCoreApplication::processEvents();
            see(*form, step, road.name);
        }
    }
};

TEST_F(RoadsTest, EditsAndBuildingClicksDrawWhatTheWholeRenderDraws)
{
    const int pages = random_pages::PagesToRun("KUVO_PARTIAL_REDRAW_PAGES", 12);
    for (int pageNo = 1; pageNo <= pages; ++pageNo) {
        TakeRoads(pageNo, true, [&](TChildForm& form, int step, const char* name) {
            const QImage shown = form.Canvas2d->Bitmap->Image().copy();
            ASSERT_TRUE(shown == WholePicture(form)) << "page " << pageNo << ", step " << step << ": " << name;
        });
        ForgetClipboard();
    }
}

// The screen picture after each road equals that of a window that copies
// the whole picture every time.
TEST_F(RoadsTest, EditsAndBuildingClicksCopyTheirRowsToTheScreen)
{
    const TOptionValues options = host.options;
    const int pages = random_pages::PagesToRun("KUVO_SCREEN_COPY_PAGES", 8);
    for (int pageNo = 1; pageNo <= pages; ++pageNo) {
        std::vector<QImage> screens[2];
        std::vector<const char*> names;
        for (const bool rowsOnly : {false, true}) {
            host.options = options;
            TakeRoads(pageNo, rowsOnly, [&](TChildForm& form, int, const char* name) {
                screens[rowsOnly].push_back(form.ScreenPicture().Image().copy());
                names.push_back(name);
            });
            ForgetClipboard();
        }
        ASSERT_EQ(screens[0].size(), screens[1].size());
        for (std::size_t i = 0; i < screens[0].size(); ++i)
            ASSERT_TRUE(screens[0][i] == screens[1][i]) << "page " << pageNo << ", step " << i << ": " << names[i];
    }
}

// The roads are taken: a delete, its Undo, an order and a line added draw
// anew only around their figures; a pixel marked far from them stays.
TEST_F(ChildFormTest, ADeleteAndItsUndoDrawOnlyWhereTheLineWas)
{
    auto form = MakeForm(320, 240);
    const TFarMark mark(*form);
    TSen* line = mark.line;
    const auto marked = [&] { return mark.Marked(); };
    const auto select = [&] {
        TZukei* f = form->PageData->CurrentLayer()->children.front();
        form->PageData->Selection.push_back(f);
        f->selected = 1;
        f->SelectAllVertices(true);
    };
    form->SetToolMode(tmSelectShapes, "");
    form->PageData->Selection.push_back(line);
    line->selected = 1;
    form->DeleteSelection();
    EXPECT_EQ(form->PageData->CurrentLayer()->GetCount(), 1);
    EXPECT_TRUE(marked());
    form->Undo();
    EXPECT_EQ(form->PageData->CurrentLayer()->GetCount(), 2);
    EXPECT_TRUE(marked());
    select();
    form->OrderSelectionTop();
    EXPECT_TRUE(marked());
    form->SetToolMode(tmLineStart, "");
    form->HandToolPoint(TToolPoint{XY{50.0, 50.0}, Qt::LeftButton, {}, std::nullopt});
    form->HandToolPoint(TToolPoint{XY{70.0, 60.0}, Qt::LeftButton, {}, std::nullopt});
    EXPECT_EQ(form->PageData->CurrentLayer()->GetCount(), 3);
    EXPECT_TRUE(marked());
    form->RedrawView(true);
    EXPECT_FALSE(marked());
}

}  // namespace
