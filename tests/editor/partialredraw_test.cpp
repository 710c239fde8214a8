// The partial road of the document window's redraws: after a move by the
// base point, a pen colour or width given to the selection, a resize by a
// handle of the selection's frames, a drag of a path's node, and an Undo of
// any of them, the picture drawn in part equals the whole picture drawn
// anew, pixel for pixel, on random pages of every kind of figure with random
// pens, end marks, texts and views (the screen picture is compared in
// screencopy_test.cpp). KUVO_PARTIAL_REDRAW_PAGES sets how many pages (the
// suite runs a few).

#include "../common/figure_index_audit.h"
#include "../common/random_pages.h"
#include "childform_fixture.h"
#include "partialredraw_pages.h"
#include "userdrags.h"

#include "document/pagedata.h"
#include "editor/toolmode.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "figures/solid.h"
#include "figures/ten.h"
#include "render/canvas2d.h"

#include <QImage>

#include <array>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

using namespace childtest;
using partialredraw::FillPage;
using partialredraw::SelectSome;

namespace {

int PageCount() { return random_pages::PagesToRun("KUVO_PARTIAL_REDRAW_PAGES", 12); }

// A few pixels' moves from where a drag begins, mostly short.
std::array<QPoint, 2> DragOffsets(std::mt19937& random)
{
    std::array<QPoint, 2> offsets;
    const int reach = random() % 3 == 0 ? 200 : 40;
    for (QPoint& d : offsets)
        d = QPoint(int(random() % unsigned(2 * reach + 1)) - reach, int(random() % unsigned(2 * reach + 1)) - reach);
    return offsets;
}

TEST_F(ChildFormTest, PartialRedrawsDrawWhatTheWholeRenderDraws)
{
    const int pages = PageCount();
    for (int pageNo = 1; pageNo <= pages; ++pageNo) {
        auto form = MakeForm(320, 240);
        form->UndoLevels = 4;
        std::mt19937 random(unsigned(pageNo) * 7919u);
        FillPage(*form, unsigned(pageNo), random, 4);
        for (int step = 0; step < 12; ++step) {
            const int what = int(random() % 7);
            const char* names[] = {"move",  "pen colour",         "pen width", "line type",
                                   "undo",  "resize by a handle", "node drag"};
            if (what == 4) {
                form->Undo();
            } else if (what == 6) {
                form->PageData->DeselectAll();
                DragANode(*form, unsigned(random()), DragOffsets(random));
            } else {
                SelectSome(*form, random);
                if (what == 0) {
                    // The move tool's two clicks: the base point, then where it goes.
                    const double dx = double(int(random() % 81) - 40), dy = double(int(random() % 61) - 30);
                    form->SetToolMode(tmMoveByBaseFrom, "");
                    form->HandToolPoint(TToolPoint{XY{100.0, 100.0}, Qt::LeftButton, {}, std::nullopt});
                    form->HandToolPoint(TToolPoint{XY{100.0 + dx, 100.0 + dy}, Qt::LeftButton, {}, std::nullopt});
                } else if (what == 1) {
                    form->PageData->Page->SetPenColor(int(random() % 9));
                    form->ApplyPenColor();
                } else if (what == 2) {
                    form->PageData->Page->SetPenWidth(0.05 + double(random() % 90) / 100.0);
                    form->ApplyPenWidth();
                } else if (what == 3) {
                    form->PageData->Page->lineType = std::uint8_t(1 + random() % 9);
                    form->ApplyPenStyle();
                } else {
                    // Often a door among the figures whose frames change.
                    std::vector<TZukei*> groups;
                    for (TZukei* f : form->PageData->CurrentLayer()->children)
                        if (dynamic_cast<TGroup*>(f) != nullptr)
                            groups.push_back(f);
                    if (random() % 2 == 0 && !groups.empty())
                        AddToSelection(*form, *groups[random() % groups.size()]);
                    DragAHandle(*form, unsigned(random()), DragOffsets(random));
                }
            }
            QCoreApplication::processEvents();
            ASSERT_EQ(PictureDifference(form->Canvas2d->Bitmap->Image(), FreshPicture(*form, false)), "")
                << "page " << pageNo << ", step " << step << ": " << names[what];
        }
    }
}

// The rendered picture is the same whatever is selected: the selection's
// marks go over it on the screen only, so that a picture drawn anew in part
// keeps every figure outside that part as the whole drawing draws it.
TEST_F(ChildFormTest, TheRenderedPictureDoesNotShowTheSelection)
{
    struct Case {
        const char* what;
        TZukei* (*make)(TPageData& doc);
    };
    const Case cases[] = {
        // Drawn again as a mark, a solid would cover the line drawn after it.
        {"a solid under a line",
         [](TPageData& doc) -> TZukei* {
             auto* solid = new TSolid();
             solid->corner1.x = 90, solid->corner1.y = 90;
             solid->corner2.x = 130, solid->corner2.y = 90;
             solid->corner3.x = 130, solid->corner3.y = 130;
             solid->corner4.x = 90, solid->corner4.y = 130;
             solid->penColor = 0x00A000;
             solid->UpdateBounds(nullptr);
             doc.CurrentLayer()->AddChild(solid);
             doc.AddLine(80, 110, 140, 110, 0, 1);
             return solid;
         }},
        // A selected point shows its mark only, not the point beneath.
        {"a point",
         [](TPageData& doc) -> TZukei* {
             auto* point = new TTen();
             point->point.x = 100, point->point.y = 100;
             point->penColor = 0x0000C0;
             point->UpdateBounds(nullptr);
             doc.CurrentLayer()->AddChild(point);
             return point;
         }},
    };
    for (const Case& c : cases)
        for (const bool rerender : {true, false}) {
            auto form = MakeForm(320, 240);
            form->Canvas2d->SetWindow(0, 240, 320, 0);
            TZukei* f = c.make(*form->PageData);
            form->RedrawView(true);
            const QImage plain = form->Canvas2d->Bitmap->Image().copy();
            f->SetSelected(true);
            f->SelectAllVertices(true);
            form->PageData->Selection.push_back(f);
            form->RedrawView(rerender);
            form->RedrawView(false);
            EXPECT_TRUE(form->Canvas2d->Bitmap->Image() == plain) << c.what << (rerender ? ", drawn anew" : "");
        }
}

// The road is taken: a move of one line draws anew only around the line,
// and its Undo only there as well; a pixel marked far from it stays.
TEST_F(ChildFormTest, AMoveAndItsUndoDrawOnlyWhereTheLineWasAndIs)
{
    auto form = MakeForm(320, 240);
    form->Canvas2d->SetWindow(0, 240, 320, 0);
    TSen* line = static_cast<TSen*>(form->PageData->AddLine(100, 100, 120, 100, 0, 1));
    form->PageData->AddLine(10, 10, 30, 10, 0, 1);
    form->RedrawView(true);
    const QPoint far = ToPixel(*form, 300, 220);
    const auto mark = [&] { form->Canvas2d->Bitmap->SetPixel(far.x(), far.y(), 0x123456); };
    const auto marked = [&] { return form->Canvas2d->Bitmap->Pixel(far.x(), far.y()) != form->Canvas2d->Bitmap->Pixel(far.x() - 1, far.y()); };
    mark();
    ASSERT_TRUE(marked());
    form->PageData->Selection.push_back(line);
    line->selected = 1;
    line->SelectAllVertices(true);
    form->SetToolMode(tmMoveByBaseFrom, "");
    form->HandToolPoint(TToolPoint{XY{110.0, 100.0}, Qt::LeftButton, {}, std::nullopt});
    form->HandToolPoint(TToolPoint{XY{120.0, 120.0}, Qt::LeftButton, {}, std::nullopt});
    EXPECT_EQ(line->ends[0].x, 110.0);
    EXPECT_TRUE(marked());
    form->Undo();
    EXPECT_TRUE(marked());
    EXPECT_EQ(form->PageData->CurrentLayer()->GetCount(), 2);
    // A render asked for whole draws whole.
    form->RedrawView(true);
    EXPECT_FALSE(marked());
}

}  // namespace

namespace {

// The area a list of figures reaches: once it is the whole picture the
// figures after it change nothing, not even one that cannot be measured.
TEST_F(ChildFormTest, TheAreaOfManyFiguresStopsGrowingAtTheWholePicture)
{
    auto form = MakeForm(320, 240);
    form->Canvas2d->SetWindow(0, 240, 320, 0);
    TPageData& doc = *form->PageData;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TZukei* small = doc.AddLine(100, 100, 120, 100, 0, 1);
    TZukei* across = doc.AddLine(-10, -10, 330, 250, 0, 1);
    TZukei* broken = doc.AddLine(nan, 0, 10, 10, 0, 1);
    struct Row {
        TList figures;
        bool measured, whole;
    };
    const std::vector<Row> rows = {
        {{small}, true, false},
        {{small, broken}, false, false},
        {{small, across}, true, true},
        {{across, broken}, true, true},
        {{small, across, broken, small}, true, true},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TPictureArea area;
        EXPECT_EQ(TPageData::DrawnArea(rows[i].figures, *form->Canvas2d, false, area, doc.Reference.get()),
                  rows[i].measured)
            << i;
        if (!rows[i].measured)
            continue;
        const bool whole = area.left == 0 && area.top == 0 && area.right == 320 && area.bottom == 240;
        EXPECT_EQ(whole, rows[i].whole) << i;
    }
}

}  // namespace
