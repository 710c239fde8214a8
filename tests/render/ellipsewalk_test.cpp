// The walk along an ellipse takes its points and their pixels with both
// coordinates side by side where the processor allows: each must come out
// bit for bit as the walk's one-by-one steps and the canvas's PixelOf give
// them, on random walks and views and at the pixels' rounding edges.
#include "render/ellipsewalk.h"

#include "render/canvas2d.h"
#include "render/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using ellipse_walk::EllipseWalk;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Walk {
    double cx, cy, r, ratio, rotation, start, step;
    int steps;
};

std::vector<Walk> RandomWalks()
{
    std::mt19937 random(5151);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double steps[] = {ArcStepAt(1), ArcStepAt(10), ArcStepAt(100), ArcStepAt(500), 0.3, -0.2};
    std::vector<Walk> walks;
    for (int i = 0; i < 3000; ++i) {
        Walk w;
        const double size = std::pow(10.0, unit(random) * 12.0 - 6.0);  // 1e-6 to 1e6
        w.cx = (unit(random) - 0.5) * size * 40.0;
        w.cy = (unit(random) - 0.5) * size * 40.0;
        w.r = i % 50 == 0 ? 0.0 : size;
        w.ratio = i % 3 == 0 ? unit(random) * 3.0 : 1.0;
        w.rotation = i % 2 == 0 ? 0.0 : (unit(random) - 0.5) * 20.0;
        w.start = i % 7 == 0 ? -0.0 : (unit(random) - 0.5) * 30.0;
        w.step = steps[i % 6];
        w.steps = 1 + i % 150;
        walks.push_back(w);
    }
    return walks;
}

EllipseWalk WalkOf(const Walk& w)
{
    return EllipseWalk(w.cx, w.cy, w.r, w.ratio, w.rotation, w.start, std::cos(w.step), std::sin(w.step));
}

class EllipseWalkTest : public testing::Test {
protected:
    // A canvas over the view's corner and scale as given.
    std::unique_ptr<TDCanvas2d> Canvas(double left, double top, double scaleX, double scaleY, double viewLeft,
                                       double viewTop)
    {
        auto c = std::make_unique<TDCanvas2d>(40, 30, &palette);
        c->Window.left = left;
        c->Window.top = top;
        c->ScaleX = scaleX;
        c->ScaleY = scaleY;
        c->Viewport.left = viewLeft;
        c->Viewport.top = viewTop;
        return c;
    }

    TDPalette palette;
};

#if defined(__SSE2__)
TEST_F(EllipseWalkTest, PointsSideBySideAreTheStepsOneByOne)
{
    int n = 0;
    for (const Walk& w : RandomWalks()) {
        EllipseWalk one = WalkOf(w);
        EllipseWalk::SideBySide both(WalkOf(w));
        for (int i = 1; i < w.steps; ++i) {
            double x = 0.0, y = 0.0;
            one.StepTo(i, w.steps, w.start + 7.0, x, y);
            const __m128d p = both.Next();
            ASSERT_TRUE(SameBits(_mm_cvtsd_f64(p), x)) << "walk " << n << " step " << i;
            ASSERT_TRUE(SameBits(_mm_cvtsd_f64(_mm_unpackhi_pd(p, p)), y)) << "walk " << n << " step " << i;
        }
        ++n;
    }
}

TEST_F(EllipseWalkTest, PixelsSideBySideAreTheCanvasPixels)
{
    std::mt19937 random(77);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Views: plain, mirrored, offset to either side and beyond the pixel
    // bound, and scales that are not powers of two.
    const struct {
        double left, top, scaleX, scaleY, viewLeft, viewTop;
    } views[] = {
        {0.0, 0.0, 1.0, -1.0, 0.0, 0.0},       {0.0, 0.0, 1.0, 1.0, -37.0, -12.0},
        {-5.25, 9.5, 3.7, -3.7, 11.0, 4.0},    {100.0, -40.0, 0.083, -0.083, 0.0, 0.0},
        {0.0, 0.0, 1.0, -1.0, 1073741823.0, -1073741823.0}, {0.0, 0.0, 1e12, -1e12, 0.0, 0.0},
    };
    for (const auto& v : views) {
        auto c = Canvas(v.left, v.top, v.scaleX, v.scaleY, v.viewLeft, v.viewTop);
        const ellipse_walk::PixelMap map(*c);
        std::vector<std::pair<double, double>> points;
        // The rounding edges: mapped coordinates a half pixel either side
        // of zero and of other whole pixels, and a step beside them.
        for (int k = -6; k <= 6; ++k)
            for (const double e : {0.5, -0.5, 0.0}) {
                const double at = (k + e - v.viewLeft) / v.scaleX + v.left;
                points.push_back({at, (k + e - v.viewTop) / v.scaleY + v.top});
                points.push_back({std::nextafter(at, inf), std::nextafter(at, -inf)});
            }
        for (int i = 0; i < 4000; ++i) {
            const double size = std::pow(10.0, unit(random) * 24.0 - 12.0);
            points.push_back({(unit(random) - 0.5) * size, (unit(random) - 0.5) * size});
        }
        for (const double odd : {nan, inf, -inf, 0.0, -0.0, 1e300, -1e300})
            points.push_back({odd, 1.0}), points.push_back({2.0, odd});
        for (const auto& [x, y] : points) {
            const QPoint alone = c->PixelOf(x, y);
            const QPoint both = map(_mm_set_pd(y, x));
            ASSERT_EQ(both, alone) << x << ", " << y << " on the view at " << v.viewLeft;
        }
    }
}
#endif

// The whole road, on whatever the processor takes: the pixels of the points
// and the last point as one by one.
TEST_F(EllipseWalkTest, PixelsOfTheWalkAreThoseOfItsStepsOneByOne)
{
    auto c = Canvas(-3.0, 50.0, 2.5, -2.5, 4.0, -3.0);
    int n = 0;
    for (const Walk& w : RandomWalks()) {
        std::vector<QPoint> both(std::size_t(w.steps) + 1), alone(std::size_t(w.steps) + 1);
        double bx = 0.0, by = 0.0, ax = 0.0, ay = 0.0;
        const double end = w.start + w.step * w.steps;
        WalkOf(w).PixelsTo(w.steps, end, *c, both.data(), bx, by);
        WalkOf(w).PixelsTo(w.steps, end, *c, alone.data(), ax, ay, false);
        for (int i = 1; i <= w.steps; ++i)
            ASSERT_EQ(both[std::size_t(i)], alone[std::size_t(i)]) << "walk " << n << " point " << i;
        EXPECT_TRUE(SameBits(bx, ax) && SameBits(by, ay)) << "walk " << n;
        ++n;
    }
}

}  // namespace
