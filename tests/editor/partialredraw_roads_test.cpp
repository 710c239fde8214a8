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
#include "figures/sunpou.h"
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

// ------------------------------------------- a new figure over the picture

// The sheet's decorations at random (the grid at a pitch wide enough to be
// drawn, the paper outline with its rulers, the page frame) and a second
// layer of random figures, now and then hidden, after the write layer or,
// as the write layer, after the page's own.
void DecorateAndLayer(TChildForm& form, unsigned pageNo, std::mt19937& random)
{
    TDCanvas2d& c = *form.Canvas2d;
    c.ShowGrid = random() % 3 != 0;
    c.GridPitch = TDCanvas2d::PointD{20.0 + double(random() % 100), 20.0 + double(random() % 100)};
    c.GridMajorEvery = 1 + int(random() % 5);
    c.GridOrigin = TDCanvas2d::PointD{double(random() % 420), double(random() % 297)};
    c.ShowPaper = random() % 4 != 0;
    c.PaperRect = TDCanvas2d::SheetRect{double(random() % 60), double(random() % 60), 297.0, 420.0};
    c.ShowPageFrame = random() % 2 == 0;
    c.PageFrameRect = TDCanvas2d::SheetRect{double(10 + random() % 60), double(10 + random() % 60),
                                            double(100 + random() % 150), double(100 + random() % 250)};
    TPageData& doc = *form.PageData;
    TGLayar* other = doc.CreateLayer(1, "b", random() % 5 != 0, true, true, true, true, 1.0);
    random_pages::Builder builder(pageNo + 7000u);
    const int known[] = {0, 1, 2, 3, 4, 6, 8};
    const int n = int(random() % 40);
    for (int i = 0; i < n; ++i) {
        TZukei* f = builder.Figure(known[builder.Pick(int(std::size(known)))], *doc.Reference);
        RandomPenAndLineEnds(*f, random);
        other->AddChild(f);
    }
    other->UpdateBounds(doc.Reference.get());
    if (random() % 3 == 0)
        doc.Page->writeLayer = 1;
    doc.RebuildLayerTable();
    form.RedrawView(true);
    QCoreApplication::processEvents();
}

// A point in the view, or now and then far off it, so that the figure runs
// to the picture's edge.
XY InOrOffView(TChildForm& form, std::mt19937& random)
{
    const auto& w = form.Canvas2d->Window;
    if (random() % 5 == 0)
        return XY{w.left - 500.0 + double(random() % 1400), w.top + 200.0 - double(random() % 800)};
    return XY{w.left + (w.right - w.left) * double(random() % 1000) / 1000.0,
              w.bottom + (w.top - w.bottom) * double(random() % 1000) / 1000.0};
}

// A tool's building clicks: a line, a circle, a box, a polygon by points,
// a double line or a text, at random points, the page's pen and the line
// ends at random.
void ABuildingClick(TChildForm& form, RecordingHost& host, std::mt19937& random)
{
    TPageData& doc = *form.PageData;
    doc.Page->penColor = int(random() % 9);
    doc.Page->penWidth = random() % 3 == 0 ? 0.05 + double(random() % 300) / 100.0 : 0.15;
    host.startEnd = LineEndStyle{};
    host.endEnd = LineEndStyle{};
    if (random() % 3 == 0) {
        host.endEnd.Kind = 1 + int(random() % 6);
        host.endEnd.Size = double(random() % 40) / 10.0;
    }
    const auto hand = [&](const XY& at) { form.HandToolPoint(TToolPoint{at, Qt::LeftButton, {}, std::nullopt}); };
    static constexpr int kTwoClicks[] = {tmLineStart, tmCircleCentre, tmBoxStart};
    switch (random() % 9) {
    case 0:
    case 1:
    case 2:
        form.SetToolMode(kTwoClicks[random() % 3], "");
        hand(InOrOffView(form, random));
        hand(InOrOffView(form, random));
        return;
    case 3:
    case 4: {
        form.SetToolMode(random() % 2 == 0 ? tmPointPolygonFirst : tmDoubleLineFirst, "");
        const int points = 3 + int(random() % 4);
        for (int i = 0; i < points; ++i)
            hand(InOrOffView(form, random));
        form.FinishInput();
        return;
    }
    case 5:
        form.SetToolMode(tmDimensionStart, "");
        hand(InOrOffView(form, random));
        hand(InOrOffView(form, random));
        return;
    case 6:
        form.SetToolMode(tmDrawPoint, "");
        hand(InOrOffView(form, random));
        return;
    default: {
        // One line, or several: a group of texts.
        std::vector<AnsiString> lines{"kuvo"};
        if (random() % 2 == 0)
            lines.insert(lines.end(), 1 + random() % 3, random() % 3 == 0 ? "" : "ab cd");
        host.textReply = lines;
        form.SetToolMode(tmDrawText, "");
        hand(InOrOffView(form, random));
        host.textReply.reset();
        return;
    }
    }
}

// On random pages with the sheet's decorations and a layer over the write
// layer or under it, a new figure, drawn over the picture where it is the
// topmost in its area and its area drawn anew where it is not, leaves the
// picture the whole render draws, pens shown thin or at their width.
TEST_F(RoadsTest, NewFiguresOverThePictureOrUnderALaterLayerDrawWhatTheWholeRenderDraws)
{
    const int pages = random_pages::PagesToRun("KUVO_PARTIAL_REDRAW_PAGES", 12) * 4;
    for (int pageNo = 1; pageNo <= pages; ++pageNo) {
        host.realLineWidth = pageNo % 4 == 0;
        auto form = MakeForm(320, 240);
        form->UndoLevels = 2;
        std::mt19937 random(unsigned(pageNo) * 2767u);
        FillPage(*form, unsigned(pageNo), random);
        DecorateAndLayer(*form, unsigned(pageNo), random);
        for (int step = 0; step < 12; ++step) {
            ABuildingClick(*form, host, random);
            QCoreApplication::processEvents();
            ASSERT_EQ(PictureDifference(form->Canvas2d->Bitmap->Image(), WholePicture(*form, host.realLineWidth)), "")
                << "page " << pageNo << ", step " << step;
        }
    }
    host.realLineWidth = false;
}

// A window showing a millimetre a pixel with the grid, paper and rulers,
// a second layer (after the write layer unless told), and a pixel marked
// in the area a new line from (50, 50) to (70, 60) reaches but off the
// line: drawn over the picture, the line leaves it; its area drawn anew
// takes it away.
struct TMarkedArea {
    TChildForm& form;
    TGLayar* later = nullptr;
    QPoint mark;
    std::int64_t marked = 0;

    TMarkedArea(TChildForm& f, bool writeLater = false) : form(f)
    {
        form.Canvas2d->SetWindow(0, 240, 320, 0);
        form.Canvas2d->ShowGrid = true;
        // A grid line and the paper's edge cross the line's area.
        form.Canvas2d->GridPitch = TDCanvas2d::PointD{40.0, 40.0};
        form.Canvas2d->GridOrigin = TDCanvas2d::PointD{60.0, 55.0};
        form.Canvas2d->GridMajorEvery = 1;
        form.Canvas2d->ShowPaper = true;
        form.Canvas2d->PaperRect = TDCanvas2d::SheetRect{55.0, 5.0, 200.0, 200.0};
        form.PageData->AddLine(40, 40, 80, 70, 0, 1);
        later = form.PageData->CreateLayer(1, "b", true, true, true, true, true, 1.0);
        if (writeLater)
            form.PageData->Page->writeLayer = 1;
        form.PageData->RebuildLayerTable();
    }
    void Shown()
    {
        form.PageData->ForEachLayer([&](TGLayar* layer, int) { layer->UpdateBounds(form.PageData->Reference.get()); });
        form.RedrawView(true);
        mark = childtest::ToPixel(form, 52, 59);
        form.Canvas2d->Bitmap->SetPixel(mark.x(), mark.y(), 0x123456);
        marked = form.Canvas2d->Bitmap->Pixel(mark.x(), mark.y());
    }
    void DrawLine()
    {
        form.SetToolMode(tmLineStart, "");
        form.HandToolPoint(TToolPoint{XY{50.0, 50.0}, Qt::LeftButton, {}, std::nullopt});
        form.HandToolPoint(TToolPoint{XY{70.0, 60.0}, Qt::LeftButton, {}, std::nullopt});
    }
    bool Marked() const { return form.Canvas2d->Bitmap->Pixel(mark.x(), mark.y()) == marked; }
    // The picture but for the mark equals the whole render's.
    std::string Difference() const
    {
        QImage whole = WholePicture(form);
        if (Marked())
            whole.setPixel(mark, form.Canvas2d->Bitmap->Image().pixel(mark));
        return PictureDifference(form.Canvas2d->Bitmap->Image(), whole);
    }
};

// A line in another colour than the new line's.
TSen* ColouredLine(double x1, double y1, double x2, double y2)
{
    auto* line = new TSen(x1, y1, x2, y2);
    line->penColor = 2;
    return line;
}

// Each case: what the second layer holds and whether it is shown, and the
// road the new line takes (over the picture: the mark stays).
struct TOnTopCase {
    const char* name;
    void (*arrange)(TMarkedArea& page);
    bool overThePicture;
};

const TOnTopCase kOnTopCases[] = {
    {"nothing after it", [](TMarkedArea&) {}, true},
    {"a later layer's line across its area",
     [](TMarkedArea& p) { p.later->AddChild(ColouredLine(45, 55, 75, 56)); }, false},
    {"a later layer's text in its area",
     [](TMarkedArea& p) {
         p.form.PageData->AddText(60, 52, "ab", 3, 3, 0, 0, "", 0);
         TGLayar* write = p.form.PageData->CurrentLayer();
         TZukei* text = write->children.back();
         write->children.pop_back();
         write->ChildrenChanged();
         p.later->AddChild(text);
     },
     false},
    {"a later layer's line far off", [](TMarkedArea& p) { p.later->AddChild(new TSen(200, 200, 250, 210)); }, true},
    {"a hidden later layer's line across its area",
     [](TMarkedArea& p) {
         p.later->AddChild(ColouredLine(45, 55, 75, 56));
         p.later->show = 0;
     },
     true},
    {"a later layer selected",
     [](TMarkedArea& p) {
         p.later->AddChild(new TSen(200, 200, 250, 210));
         p.later->selected = 1;
     },
     false},
    {"a dimension, new", [](TMarkedArea&) {}, true},
    {"a dimension, new, a later layer's line across its area",
     [](TMarkedArea& p) { p.later->AddChild(ColouredLine(45, 55, 75, 56)); }, false},
    {"a text of several lines, new", [](TMarkedArea&) {}, true},
    {"a text of several lines, new, a later layer's line across its area",
     [](TMarkedArea& p) { p.later->AddChild(ColouredLine(45, 55, 75, 56)); }, false},
};

TEST_F(ChildFormTest, ANewLineGoesOverThePictureOnlyWhereNothingLaterReachesItsArea)
{
    for (const TOnTopCase& c : kOnTopCases) {
        auto form = MakeForm(320, 240);
        TMarkedArea page(*form);
        c.arrange(page);
        page.Shown();
        const std::string name = c.name;
        if (name.rfind("a dimension", 0) == 0) {
            form->SetToolMode(tmDimensionStart, "");
            form->HandToolPoint(TToolPoint{XY{50.0, 50.0}, Qt::LeftButton, {}, std::nullopt});
            form->HandToolPoint(TToolPoint{XY{70.0, 60.0}, Qt::LeftButton, {}, std::nullopt});
            ASSERT_NE(dynamic_cast<TSunpou*>(form->PageData->CurrentLayer()->children.back()), nullptr) << c.name;
        } else if (name.rfind("a text", 0) == 0) {
            // Lines of ten units from (50, 62) down, across the mark.
            host.textReply = std::vector<AnsiString>{"WWWW", "WWWW"};
            form->SetToolMode(tmDrawText, "");
            form->HandToolPoint(TToolPoint{XY{50.0, 62.0}, Qt::LeftButton, {}, std::nullopt});
            host.textReply.reset();
            ASSERT_EQ(typeid(*form->PageData->CurrentLayer()->children.back()), typeid(TGroup)) << c.name;
        } else {
            page.DrawLine();
            ASSERT_NE(dynamic_cast<TSen*>(form->PageData->CurrentLayer()->children.back()), nullptr) << c.name;
        }
        EXPECT_EQ(page.Marked(), c.overThePicture) << c.name;
        EXPECT_EQ(page.Difference(), "") << c.name;
    }
}

// The write layer after another layer, whose line crosses the new line's
// area: drawn under the new one, it does not hold it back.
TEST_F(ChildFormTest, ANewLineGoesOverAnEarlierLayersFigures)
{
    auto form = MakeForm(320, 240);
    TMarkedArea page(*form, true);
    form->PageData->Layers[0]->AddChild(ColouredLine(45, 55, 75, 56));
    page.Shown();
    page.DrawLine();
    EXPECT_TRUE(page.Marked());
    EXPECT_EQ(page.Difference(), "");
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
