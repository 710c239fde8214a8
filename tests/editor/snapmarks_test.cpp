// The marks a right click draws at the crossings of lines with arcs and
// paths: drawn once per pixel, they leave the picture that marking every
// crossing in the order listed leaves, on random pages, with a brush of
// another colour so that the order of overlapping marks shows.

#include "../common/random_pages.h"
#include "childform_fixture.h"

#include "editor/snap.h"
#include "figures/dpath.h"
#include "geometry/intersections.h"

#include <random>

using namespace childtest;

namespace {

// The front picture as a right click at (sx, sy) leaves it, after the view
// is shown afresh with the marks' brush set.
QImage AfterSnap(TChildForm& form, int sx, int sy, double tol)
{
    form.RedrawView(false);
    form.Canvas2d->SetOverlayBrushRGB(0x00C0FF);
    form.Canvas2d->SetOverlayBrushStyle(0);
    double x = 0, y = 0;
    FindNearestSnapPoint(*form.Canvas2d, *form.PageData->Page, form.PageData->Reference.get(), false, tol, sx, sy, x,
                         y, -1e9, -1e9);
    return form.ScreenPicture().Image().copy();
}

// The same with a grey mark drawn at every crossing of a segment with a
// curve that the search lists, in its order.
QImage EveryCrossingMarked(TChildForm& form, int sx, int sy, double tol)
{
    form.RedrawView(false);
    form.Canvas2d->SetOverlayBrushRGB(0x00C0FF);
    form.Canvas2d->SetOverlayBrushStyle(0);
    double px = sx, py = sy;
    form.Canvas2d->ScreenToWorld(px, py);
    TPointList points;
    TLineList lines;
    TArcList arcs;
    TList fourth, paths;
    form.PageData->Page->CollectSnapTargets(&points, &lines, &arcs, &fourth, &paths, px, py, tol,
                                            form.PageData->Reference.get());
    std::vector<std::vector<TDPointInfo>> nodes;
    for (TZukei* f : paths) {
        std::vector<TDPointInfo>& n = nodes.emplace_back();
        if (auto* path = dynamic_cast<TDPath*>(f))
            for (int i = 0; i < path->NodeCount(); ++i)
                n.push_back(path->GetNode(i));
        delete f;
    }
    TPointList all, curves;
    LineCurveCrossingsNear(px, py, tol, lines, arcs, nodes, 32.0, all, curves);
    form.Canvas2d->SetOverlayPenRGB(0x505050);
    for (const TAPoint& p : curves)
        form.Canvas2d->DrawOverlayCircleMark(4, p.x, p.y);
    return form.ScreenPicture().Image().copy();
}

TEST_F(ChildFormTest, CrossingMarksAsEveryCrossingMarkedOnRandomPages)
{
    int crowded = 0;
    for (unsigned variant : {51u, 52u}) {
        auto form = MakeForm(420, 300);
        random_pages::Builder(variant).Fill(*form->PageData->CurrentLayer(), *form->PageData->Reference, 3000);
        form->RedrawView(true);
        std::mt19937 random(variant);
        std::uniform_int_distribution<int> px(0, 419), py(0, 299);
        for (int q = 0; q < 60; ++q) {
            const int sx = px(random), sy = py(random);
            const double tol = (q % 3 + 1) * 5.0 / std::fabs(form->Canvas2d->ScaleY);
            const QImage expected = EveryCrossingMarked(*form, sx, sy, tol);
            const QImage got = AfterSnap(*form, sx, sy, tol);
            form->RedrawView(false);
            crowded += expected != form->ScreenPicture().Image();
            ASSERT_TRUE(got == expected) << "variant " << variant << " at " << sx << ", " << sy;
        }
    }
    // Most clicks drew marks.
    EXPECT_GT(crowded, 60);
}

}  // namespace
