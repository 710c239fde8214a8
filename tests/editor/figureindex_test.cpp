// The document window's picking and snapping through the layers' indexes:
// a figure dragged away is picked where it went, and the special-point
// search of a right click finds on random pages what it finds walking every
// figure.

#include "../common/figure_index_audit.h"
#include "../common/random_pages.h"
#include "childform_fixture.h"

#include "editor/snap.h"

#include <QTest>

#include <random>

using namespace childtest;
using random_pages::IndexRoad;

namespace {

TEST_F(FormWithLineTest, ALineDraggedAwayIsPickedWhereItWentAndNotWhereItWas)
{
    const QPoint middle = ToPixel(*form, 125, 100);
    QWidget* box = form->PaintBox();
    QTest::mousePress(box, Qt::LeftButton, {}, middle);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(box, middle + QPoint(0, 40) * step / 4);
    QTest::mouseRelease(box, Qt::LeftButton, {}, middle + QPoint(0, 40));
    ASSERT_NE(line->ends[0].y, 100.0);
    form->PageData->DeselectAll();
    double x = 0, y = 0;
    const QPoint below = middle + QPoint(0, 40);
    x = below.x(), y = below.y();
    form->Canvas2d->ScreenToWorld(x, y);
    form->PickShape(x, y, false, false, false);
    ASSERT_EQ(form->PageData->Selection, TList{line});
    form->PageData->DeselectAll();
    x = middle.x(), y = middle.y();
    form->Canvas2d->ScreenToWorld(x, y);
    form->PickShape(x, y, false, false, false);
    EXPECT_TRUE(form->PageData->Selection.empty());
}

// The nearest special point at pixels all over the picture, with and
// without the grid, through the indexes and walking every figure.
TEST_F(ChildFormTest, SnapSearchAsThePlainWalkOnRandomPages)
{
    for (unsigned variant : {41u, 42u}) {
        auto form = MakeForm(420, 300);
        random_pages::Builder(variant).Fill(*form->PageData->CurrentLayer(), *form->PageData->Reference, 1200);
        form->RedrawView(true);
        TDCanvas2d& canvas = *form->Canvas2d;
        std::mt19937 random(variant);
        std::uniform_int_distribution<int> px(0, 419), py(0, 299);
        for (int q = 0; q < 150; ++q) {
            const int sx = px(random), sy = py(random);
            const double tol = (q % 3 + 1) * 4.0 / std::fabs(canvas.ScaleY);
            const bool grid = q % 5 == 0;
            double x[2] = {-1, -1}, y[2] = {-1, -1};
            bool found[2];
            for (int road = 0; road < 2; ++road) {
                IndexRoad choice(road == 1);
                found[road] = FindNearestSnapPoint(canvas, *form->PageData->Page, form->PageData->Reference.get(), grid,
                                                   tol, sx, sy, x[road], y[road], -1e9, -1e9);
            }
            ASSERT_EQ(found[0], found[1]) << "variant " << variant << " at " << sx << ", " << sy;
            ASSERT_EQ(x[0], x[1]) << "variant " << variant << " at " << sx << ", " << sy;
            ASSERT_EQ(y[0], y[1]) << "variant " << variant << " at " << sx << ", " << sy;
            TALine lines[2];
            for (int road = 0; road < 2; ++road) {
                IndexRoad choice(road == 1);
                found[road] = FindLinesNearPoint(canvas, *form->PageData->Page, sx, sy, tol, lines[road], true);
            }
            ASSERT_EQ(found[0], found[1]);
            ASSERT_TRUE(lines[0].x1 == lines[1].x1 && lines[0].y1 == lines[1].y1 && lines[0].x2 == lines[1].x2);
        }
    }
}

// A render leaves the layers' indexes to the event loop, which takes them
// up once the picture is on the screen; one pass for several renders.
TEST_F(ChildFormTest, TheIndexesAreWorkedOutAfterThePictureNotBeforeIt)
{
    auto form = MakeForm(420, 300);
    random_pages::Builder(43).Fill(*form->PageData->CurrentLayer(), *form->PageData->Reference, 1200);
    QCoreApplication::processEvents();
    form->PageData->FiguresEdited();
    const long before = TFigureIndexSettings::builds;
    form->RedrawView(true);
    form->RedrawView(true);
    EXPECT_EQ(TFigureIndexSettings::builds, before);
    EXPECT_TRUE(form->IndexesPending());
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->IndexesPending());
    EXPECT_EQ(TFigureIndexSettings::builds, before + 1);
    // Asked for by no render, a look-up still finds where the figures lie.
    form->PageData->FiguresEdited();
    std::vector<std::uint32_t> near;
    EXPECT_TRUE(form->PageData->CurrentLayer()->ChildrenNear(0, 0, 1000, 1000, near, form->PageData->Reference.get()));
    EXPECT_FALSE(near.empty());
}

// An undo snapshot carries the layers' indexes: a figure moved, the picture
// rendered and the move undone build no index, and the index brought back
// answers for the figures brought back (the audit checks it at every
// look-up, and the picks below find the figure where it was again).
TEST_F(ChildFormTest, AMoveAndItsUndoBuildNoIndex)
{
    auto form = MakeForm(420, 300);
    TGLayar& layer = *form->PageData->CurrentLayer();
    random_pages::Builder builder(44);
    for (int i = 0; i < 1200; ++i) {
        const int kind = builder.Pick(13);
        layer.AddChild(builder.Figure(kind == 12 ? 13 : kind, *form->PageData->Reference));
    }
    auto* line = new TSen(100.0, 100.0, 101.0, 100.0);
    layer.AddChild(line);
    form->RedrawView(true);
    QCoreApplication::processEvents();
    const long before = TFigureIndexSettings::builds;
    std::vector<std::uint32_t> near;
    ASSERT_TRUE(layer.ChildrenNear(100.5, 99.9, 100.6, 100.1, near, form->PageData->Reference.get()));
    const auto holdsLine = [&](TGLayar& in) {
        near.clear();
        in.ChildrenNear(100.5, 99.9, 100.6, 100.1, near, form->PageData->Reference.get());
        for (std::uint32_t i : near)
            if (dynamic_cast<TSen*>(in.children[i]) != nullptr &&
                static_cast<TSen*>(in.children[i])->ends[0].x == 100.0)
                return true;
        return false;
    };
    ASSERT_TRUE(holdsLine(layer));
    form->PageData->Selection.push_back(line);
    line->selected = 1;
    line->SelectAllVertices(true);
    form->MoveSelectionBy(50.0, 30.0);
    form->RedrawView(true);
    QCoreApplication::processEvents();
    ASSERT_EQ(line->ends[0].x, 150.0);
    EXPECT_FALSE(holdsLine(layer));
    form->Undo();
    QCoreApplication::processEvents();
    TGLayar& back = *form->PageData->CurrentLayer();
    EXPECT_TRUE(holdsLine(back));
    EXPECT_EQ(TFigureIndexSettings::builds, before);
}

}  // namespace
