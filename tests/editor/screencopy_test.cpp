// The screen copy of the document window takes only the rows drawn on since
// the last copy. Two windows over the same random page take the same random
// work through the window's own roads (tools' clicks that add figures,
// rubber bands following the cursor, selections and their marks, moves by
// the base point drawn anew in part, pen colours, Undo, the range box, view
// moves, resizes by a handle of the selection's frames, drags of a path's
// node); after every step the screen picture of the one equals that of the
// other, which copies the whole picture every time, pixel for pixel.
// KUVO_SCREEN_COPY_PAGES sets how many pages (the suite runs a few).

#include "../common/random_pages.h"
#include "childform_fixture.h"
#include "partialredraw_pages.h"
#include "userdrags.h"

#include "document/pagedata.h"
#include "editor/toolmode.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "render/canvas2d.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace childtest;

namespace {

int PageCount() { return random_pages::PagesToRun("KUVO_SCREEN_COPY_PAGES", 8); }

constexpr int kWidth = 320;
constexpr int kHeight = 240;

void Click(TChildForm& form, QPoint p) { QTest::mouseClick(form.PaintBox(), Qt::LeftButton, {}, p); }

// Most pages of the kinds whose reach the drawing knows (drawn anew in
// part after a move or a pen colour), every third of every kind but block
// inserts, with random pens and end marks.
void FillPage(TChildForm& form, unsigned pageNo)
{
    std::mt19937 random(pageNo);
    random_pages::Builder builder(pageNo);
    TGLayar& layer = *form.PageData->CurrentLayer();
    const bool everyKind = pageNo % 3 == 0;
    const int known[] = {0, 1, 2, 3, 4, 6, 8, 13};
    const int n = 100 + int(random() % 400);
    for (int i = 0; i < n; ++i) {
        int kind = everyKind ? builder.Pick(14) : known[builder.Pick(int(std::size(known)))];
        if (kind == 12)
            kind = 13;
        TZukei* f = builder.Figure(kind, *form.PageData->Reference);
        partialredraw::RandomPenAndLineEnds(*f, random);
        layer.AddChild(f);
    }
    AddDoorsAndPaths(form, builder, 4);
    layer.UpdateBounds(form.PageData->Reference.get());
    const double zoom = 0.5 + double(random() % 200) / 100.0;
    const double cx = double(random() % 420), cy = double(random() % 297);
    form.Canvas2d->SetWindow(cx - 210.0 / zoom, cy + 150.0 / zoom, cx + 210.0 / zoom, cy - 150.0 / zoom);
    form.Canvas2d->ShowGrid = random() % 2 == 0;
    form.RedrawView(true);
}

// One step of work, its numbers drawn once for both windows.
struct Step {
    int what = 0;
    std::array<QPoint, 4> at;
    int number = 0;
};

constexpr const char* kStepNames[] = {"a line",         "a circle",     "a rubber band left on the screen",
                                      "a selection",    "a move",       "a pen colour",
                                      "an undo",        "the range box", "a view move",
                                      "no selection",   "a resize by a handle", "a node drag"};

Step RandomStep(std::mt19937& random)
{
    Step s;
    s.what = int(random() % std::size(kStepNames));
    for (QPoint& p : s.at)
        p = QPoint(int(random() % kWidth), int(random() % kHeight));
    s.number = int(random() % 1000);
    return s;
}

void SelectSome(TChildForm& form, int number)
{
    TPageData& doc = *form.PageData;
    doc.DeselectAll();
    TGLayar& layer = *doc.CurrentLayer();
    for (int i = 0; i < 1 + number % 3 && !layer.children.empty(); ++i) {
        TZukei* f = layer.children[std::size_t(number * (i + 7)) % layer.children.size()];
        if (f->selected != 0)
            continue;
        f->selected = 1;
        f->SelectAllVertices(true);
        doc.Selection.push_back(f);
    }
    form.RedrawView(false);
}

void Take(TChildForm& form, const Step& s, const TDuringDrag& during)
{
    switch (s.what) {
    case 0:
    case 1:
        form.SetToolMode(s.what == 0 ? tmLineStart : tmCircleCentre, "");
        Click(form, s.at[0]);
        MoveCursor(form, s.at[1]);
        MoveCursor(form, s.at[2]);
        Click(form, s.at[3]);
        break;
    case 2:
        form.SetToolMode(tmLineStart, "");
        Click(form, s.at[0]);
        MoveCursor(form, s.at[1]);
        break;
    case 3: SelectSome(form, s.number); break;
    case 4:
        if (form.PageData->Selection.empty())
            SelectSome(form, s.number);
        form.SetToolMode(tmMoveByBaseFrom, "");
        Click(form, s.at[0]);
        MoveCursor(form, s.at[1]);
        Click(form, s.at[2]);
        break;
    case 5:
        if (form.PageData->Selection.empty())
            SelectSome(form, s.number);
        form.PageData->Page->SetPenColor(s.number % 9);
        form.ApplyPenColor();
        break;
    case 6: form.Undo(); break;
    case 7:
        // Pressed, dragged with the box showing, and let go before it is
        // taken: the box is drawn and taken back on the screen alone.
        form.SetToolMode(tmSelectShapes, "");
        QTest::mousePress(form.PaintBox(), Qt::LeftButton, {}, s.at[0]);
        MoveCursor(form, s.at[1], Qt::LeftButton);
        MoveCursor(form, s.at[2], Qt::LeftButton);
        QTest::mouseRelease(form.PaintBox(), Qt::LeftButton, {}, s.at[2]);
        break;
    case 8: {
        const TChildForm::TViewMove moves[] = {TChildForm::TViewMove::WindowLeft, TChildForm::TViewMove::ZoomIn,
                                               TChildForm::TViewMove::WindowUp, TChildForm::TViewMove::ZoomOut};
        form.MoveView(moves[s.number % 4], 0.25);
        break;
    }
    case 10:
    case 11: {
        // Short moves from the press, mostly.
        std::array<QPoint, 3> offsets;
        for (std::size_t i = 0; i < offsets.size(); ++i)
            offsets[i] = (s.at[i] - QPoint(kWidth / 2, kHeight / 2)) / (s.number % 3 == 0 ? 1 : 6);
        if (s.what == 11) {
            DragANode(form, unsigned(s.number), offsets, during);
            break;
        }
        if (form.PageData->Selection.empty())
            SelectSome(form, s.number);
        DragAHandle(form, unsigned(s.number), offsets, during);
        break;
    }
    default:
        form.PageData->DeselectAll();
        form.RedrawView(false);
        break;
    }
    QCoreApplication::processEvents();
}

TEST_F(ChildFormTest, TheScreenCopyOfTheDrawnRowsShowsWhatTheWholeCopyShows)
{
    // The windows share the tool mode, the host's option values (the base
    // point) and its pickers, which a new drawing takes: each road takes the
    // whole work from the same start.
    const TOptionValues options = host.options;
    const TPickerAttributes pickers = host.pickers;
    const int pages = PageCount();
    for (int pageNo = 1; pageNo <= pages; ++pageNo) {
        struct Shown {
            QImage back, screen;
            std::size_t step;
            bool duringDrag;
        };
        std::vector<Step> steps;
        std::mt19937 random(unsigned(pageNo) * 104729u);
        for (int stepNo = 0; stepNo < 16; ++stepNo)
            steps.push_back(RandomStep(random));
        std::vector<Shown> shown[2];
        for (const bool rowsOnly : {false, true}) {
            host.options = options;
            host.pickers = pickers;
            ToolMode = tmSelectShapes;
            auto form = MakeForm(kWidth, kHeight);
            form->CopyDrawnRowsOnly = rowsOnly;
            form->UndoLevels = 4;
            FillPage(*form, unsigned(pageNo));
            for (std::size_t i = 0; i < steps.size(); ++i) {
                const auto look = [&](bool duringDrag) {
                    shown[rowsOnly].push_back({form->Canvas2d->Bitmap->Image().copy(),
                                               form->ScreenPicture().Image().copy(), i, duringDrag});
                };
                Take(*form, steps[i], [&] { look(true); });
                look(false);
            }
        }
        ASSERT_EQ(shown[1].size(), shown[0].size()) << "page " << pageNo;
        for (std::size_t i = 0; i < shown[0].size(); ++i) {
            const Shown& whole = shown[0][i];
            const std::string where = "page " + std::to_string(pageNo) + ", step " + std::to_string(whole.step) + ": " +
                                      kStepNames[steps[whole.step].what] + (whole.duringDrag ? " (during the drag)" : "");
            ASSERT_TRUE(shown[1][i].back == whole.back) << where;
            ASSERT_TRUE(shown[1][i].screen == whole.screen) << where;
        }
    }
}

// The road is taken: a line added at the bottom of the view copies its rows
// and not a pixel written at the top of the picture unseen by the surface
// (as nothing but a test writes); the whole copy takes it along, and
// elsewhere the two screens are equal.
TEST_F(ChildFormTest, ALineAddedCopiesOnlyTheRowsItWasDrawnOn)
{
    const TOptionValues options = host.options;
    QImage screens[2];
    QPoint far;
    for (const bool rowsOnly : {false, true}) {
        host.options = options;
        ToolMode = tmSelectShapes;
        auto form = MakeForm(kWidth, kHeight);
        form->CopyDrawnRowsOnly = rowsOnly;
        form->Canvas2d->SetWindow(0, 240, 320, 0);
        form->RedrawView(true);
        far = ToPixel(*form, 300, 230);
        DrawingSurface& back = *form->Canvas2d->Bitmap;
        uchar* pixel = const_cast<uchar*>(std::as_const(back).ScanLine(far.y())) + far.x() * back.BytesPerPixel();
        pixel[0] = pixel[1] = pixel[2] = 0x40;
        form->SetToolMode(tmLineStart, "");
        QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, ToPixel(*form, 20, 20));
        QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, ToPixel(*form, 80, 15));
        ASSERT_EQ(FigureCount(*form), 1);
        screens[rowsOnly] = form->ScreenPicture().Image().copy();
    }
    EXPECT_EQ(screens[0].pixel(far) & 0xFFFFFF, 0x404040u);
    EXPECT_NE(screens[1].pixel(far) & 0xFFFFFF, 0x404040u);
    screens[1].setPixel(far, screens[0].pixel(far));
    EXPECT_TRUE(screens[0] == screens[1]);
}

}  // namespace

// A door (its swing, leaf and jambs, grouped) set in a double-line wall,
// picked in the groups mode, a corner of its frame dragged outwards or
// inwards, then Undo: after each the screen shows what a fresh whole render
// with the marks over it shows, the wall's lines beside the door whole.
TEST_F(ChildFormTest, ADoorResizedByACornerOfItsFrameAndUndoneShowsTheWallWhole)
{
    struct Case {
        int corner;      // handle of the frame
        QPoint towards;  // the drag's last pixel from the press
    };
    const Case cases[] = {{0, {12, 9}}, {0, {-15, -12}}, {2, {-12, 9}}, {2, {20, -3}},
                          {6, {14, -8}}, {6, {-10, 25}}, {8, {-9, -14}}, {8, {30, 30}}};
    const TOptionValues options = host.options;
    for (const Case& c : cases)
        for (const bool rowsOnly : {true, false}) {
            SCOPED_TRACE(testing::Message() << "corner " << c.corner << " by (" << c.towards.x() << ", "
                                            << c.towards.y() << ")" << (rowsOnly ? "" : ", the whole copy"));
            host.options = options;
            ToolMode = tmSelectShapes;
            auto form = MakeForm(kWidth, kHeight);
            form->CopyDrawnRowsOnly = rowsOnly;
            form->Canvas2d->SetWindow(0, 120, 160, 0);
            TGLayar& layer = *form->PageData->CurrentLayer();
            TGroup* door = WallWithDoor(layer, 10.0, 150.0, 60.0, 5.0, 70.0, 20.0);
            layer.UpdateBounds(form->PageData->Reference.get());
            form->RedrawView(true);
            const auto wallWhole = [&] {
                const QImage screen = form->ScreenPicture().Image();
                for (const double y : {60.0, 55.0})
                    for (const double x : {60.0, 66.0, 68.0, 92.0, 94.0, 100.0})
                        if ((screen.pixel(ToPixel(*form, x, y)) & 0xFFFFFF) == 0xFFFFFF)
                            return false;
                return true;
            };
            ASSERT_TRUE(wallWhole());

            form->SetToolMode(tmSelectGroups, "");
            const QPoint onSwing = ToPixel(*form, 70.0 + 20.0 * std::cos(0.7), 60.0 + 20.0 * std::sin(0.7));
            QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, onSwing);
            ASSERT_EQ(form->PageData->Selection, TList{door});
            EXPECT_EQ(PictureDifference(form->ScreenPicture().Image(), FreshPicture(*form, true)), "") << "picked";

            const double width = door->width, height = door->height;
            const auto doorNow = [&] { return form->PageData->CurrentLayer()->children.back(); };
            const QPoint press = HandlePixel(*form, *door, c.corner);
            const std::array<QPoint, 3> pixels = {press, press + c.towards / 2, press + c.towards};
            DragThrough(*form, pixels);
            QCoreApplication::processEvents();
            ASSERT_NE(doorNow()->width, width);
            ASSERT_NE(doorNow()->height, height);
            EXPECT_EQ(PictureDifference(form->ScreenPicture().Image(), FreshPicture(*form, true)), "") << "resized";

            form->Undo();
            QCoreApplication::processEvents();
            ASSERT_EQ(doorNow()->width, width);
            ASSERT_EQ(doorNow()->height, height);
            EXPECT_EQ(PictureDifference(form->ScreenPicture().Image(), FreshPicture(*form, true)), "") << "undone";
            EXPECT_TRUE(wallWhole()) << "undone";
        }
}
