#include "figures/enko.h"

#include "geometry/hittest.h"
#include "geometry/measures.h"
#include "output/metacanvas2d.h"
#include "output/pagemetrics.h"
#include "output/prncanvas2d.h"
#include "platform/emfreader.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include "tests/common/arc_box_reference.h"
#include "tests/common/figure_canvases.h"
#include "tests/common/screen_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using kuvo_test::ExpectSameAttributes;
using kuvo_test::Lines;
using kuvo_test::ReadBack;
using surface_test::CountPixels;
using surface_test::Ink;

constexpr double kPi = 3.141592653589793;
constexpr TColor kPen = 0x0000FF;    // red
constexpr TColor kBrush = 0xFF0000;  // blue

// A circle or arc with its bounds and end points computed.
TEnko MakeArc(double cx, double cy, double r, double start, double sweep, double ratio = 1.0,
              double tilt = 0.0)
{
    TEnko a;
    a.SetX(cx);
    a.SetY(cy);
    a.SetRadius(r);
    a.SetStartAngle(start);
    a.SetArcAngle(sweep);
    a.SetRatio(ratio);
    a.SetTiltAngle(tilt);
    a.UpdateBounds(nullptr);
    return a;
}

void ExpectSameArc(const TEnko& a, const TEnko& b)
{
    EXPECT_EQ(a.GetKind(), b.GetKind());
    EXPECT_EQ(a.centre[0].x, b.centre[0].x);
    EXPECT_EQ(a.centre[0].y, b.centre[0].y);
    EXPECT_EQ(a.radius, b.radius);
    EXPECT_EQ(a.startAngle, b.startAngle);
    EXPECT_EQ(a.arcAngle, b.arcAngle);
    EXPECT_EQ(a.tiltAngle, b.tiltAngle);
    EXPECT_EQ(a.ratio, b.ratio);
    EXPECT_EQ(a.fullCircle, b.fullCircle);
    EXPECT_EQ(a.fillFlag, b.fillFlag);
    EXPECT_EQ(a.outlineFlag, b.outlineFlag);
    for (const auto& [p, q] : {std::pair{&a.startPoint, &b.startPoint}, std::pair{&a.endPoint, &b.endPoint}}) {
        EXPECT_EQ(p->markKind, q->markKind);
        EXPECT_EQ(p->markAngle, q->markAngle);
        EXPECT_EQ(p->markSize, q->markSize);
    }
    ExpectSameAttributes(a, b);
}

}  // namespace

// ---------------------------------------------------------------- basics

TEST(EnkoBasics, DefaultsAndKind)
{
    TEnko a;
    EXPECT_EQ(a.GetKind(), 2);
    EXPECT_EQ(a.GetRadius(), 0.0);
    EXPECT_EQ(a.GetStartAngle(), 0.0);
    EXPECT_EQ(a.GetArcAngle(), 0.0);
    EXPECT_EQ(a.GetTiltAngle(), 0.0);
    EXPECT_EQ(a.GetRatio(), 1.0);
    EXPECT_EQ(a.GetFullCircle(), 0);
    EXPECT_EQ(a.fillFlag, 0);
    EXPECT_EQ(a.outlineFlag, 1);
    EXPECT_EQ(a.centre[0].selected, 0);
}

TEST(EnkoBasics, CopyAndCloneKeepEveryFieldAndComputeTheBounds)
{
    TEnko a;
    a.SetX(3);
    a.SetY(4);
    a.SetRadius(2);
    a.SetArcAngle(kPi);
    a.SetFullCircle(1);
    a.fillFlag = 1;
    a.outlineFlag = 0;
    a.centre[0].selected = 1;
    a.startPoint.markKind = 3;
    a.endPoint.markSize = 2.5;
    a.penColor = kPen;
    std::unique_ptr<TZukei> clone(a.Clone());
    auto* b = dynamic_cast<TEnko*>(clone.get());
    ASSERT_NE(b, nullptr);
    ExpectSameArc(a, *b);
    EXPECT_EQ(b->centre[0].selected, 1);
    // The copy's bounds and end points follow its geometry, though the
    // source's were never computed.
    EXPECT_EQ(a.width, 0.0);
    EXPECT_DOUBLE_EQ(b->width, 4.0);
    EXPECT_DOUBLE_EQ(b->startPoint.x, 5.0);
    EXPECT_NEAR(b->endPoint.x, 1.0, 1e-12);
}

// ---------------------------------------------------------------- bounds

TEST(EnkoBounds, TheBoxOfWhatIsDrawn)
{
    struct Case {
        const char* what;
        std::function<TEnko()> make;
        double x1, y1, x2, y2;
    };
    const double h = std::sqrt((16.0 + 4.0) / 2.0);  // half extent of axes 4 and 2 turned by 45 degrees
    const Case cases[] = {
        {"circle", [] { return MakeArc(10, 20, 5, 0, 2 * kPi); }, 5, 15, 15, 25},
        {"quarter arc", [] { return MakeArc(0, 0, 5, 0, kPi / 2); }, 0, 0, 5, 5},
        {"upper half", [] { return MakeArc(0, 0, 5, 0, kPi); }, -5, 0, 5, 5},
        {"negative sweep", [] { return MakeArc(0, 0, 5, kPi / 2, -kPi / 2); }, 0, 0, 5, 5},
        {"arc over the top", [] { return MakeArc(0, 0, 4, kPi / 4, kPi / 2); },
         -4 * std::sqrt(0.5), 4 * std::sqrt(0.5), 4 * std::sqrt(0.5), 4},
        {"tall ellipse", [] { return MakeArc(0, 0, 2, 0, 2 * kPi, 3.0); }, -2, -6, 2, 6},
        {"turned ellipse", [] { return MakeArc(0, 0, 4, 0, 2 * kPi, 0.5, kPi / 4); }, -h, -h, h, h},
        {"half of a turned ellipse",
         [] { return MakeArc(0, 0, 4, 0, kPi, 0.5, kPi / 2); }, -2, -4, 0, 4},
        {"filled sector takes the centre",
         [] {
             TEnko a = MakeArc(0, 0, 5, kPi / 4, kPi / 4);
             a.fillFlag = 1;
             a.UpdateBounds(nullptr);
             return a;
         },
         0, 0, 5 * std::sqrt(0.5), 5},
        {"closed flag takes the whole ellipse",
         [] {
             TEnko a = MakeArc(0, 0, 5, 0, kPi / 2, 0.5);
             a.SetFullCircle(1);
             a.UpdateBounds(nullptr);
             return a;
         },
         -5, -2.5, 5, 2.5},
        {"negative radius", [] { return MakeArc(7, 8, -3, 0, 2 * kPi); }, 7, 8, 7, 8},
    };
    for (const Case& c : cases) {
        const TEnko a = c.make();
        EXPECT_NEAR(a.left, c.x1, 1e-9) << c.what;
        EXPECT_NEAR(a.top, c.y1, 1e-9) << c.what;
        EXPECT_NEAR(a.left + a.width, c.x2, 1e-9) << c.what;
        EXPECT_NEAR(a.top + a.height, c.y2, 1e-9) << c.what;
        EXPECT_GE(a.width, 0.0) << c.what;
        EXPECT_GE(a.height, 0.0) << c.what;
    }
}

TEST(EnkoBounds, EndPointsFollowTheStartAndTheSweep)
{
    TEnko whole = MakeArc(0, 0, 5, 0, 2 * kPi);
    EXPECT_NEAR(whole.startPoint.x, 5, 1e-12);
    EXPECT_NEAR(whole.endPoint.x, 5, 1e-12);
    EXPECT_NEAR(whole.endPoint.y, 0, 1e-12);
    TEnko tilted = MakeArc(1, 1, 4, kPi / 2, kPi / 2, 0.5, kPi / 2);
    EXPECT_NEAR(tilted.startPoint.x, -1, 1e-12);  // (0, 2) turned a quarter
    EXPECT_NEAR(tilted.startPoint.y, 1, 1e-12);
    EXPECT_NEAR(tilted.endPoint.x, 1, 1e-12);
    EXPECT_NEAR(tilted.endPoint.y, -3, 1e-12);
}

// The bounds share the tilt's cosine and sine and the end points with the
// box: they stay bit for bit those of EllipseArcBox and EllipsePointRad,
// which the drawing and the picking use for the same arc.
TEST(EnkoBounds, BoxAndEndPointsAgreeBitForBitWithTheGeometry)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> any(-10.0, 10.0);
    const double oddAngles[] = {0.0, -0.0, kPi, -kPi / 2, 2 * kPi, 1e300, -1e-300};
    for (int i = 0; i < 4000; ++i) {
        TEnko a;
        a.centre[0].x = any(random) * 100;
        a.centre[0].y = any(random) * 100;
        a.radius = i % 97 == 0 ? -1.0 : std::fabs(any(random)) + (i % 11 == 0 ? 0.0 : 0.1);
        a.ratio = i % 3 == 0 ? 1.0 : std::fabs(any(random)) / 5;
        a.startAngle = i % 13 == 0 ? oddAngles[i % 7] : any(random);
        a.arcAngle = i % 17 == 0 ? oddAngles[(i / 17) % 7] : any(random);
        a.tiltAngle = i % 5 == 0 ? oddAngles[(i / 5) % 7] : any(random);
        a.fullCircle = i % 4 == 0;
        a.fillFlag = i % 6 == 0;
        a.UpdateBounds(nullptr);
        const double from = a.arcAngle >= 0 ? a.startAngle : a.startAngle + a.arcAngle;
        const double to = a.arcAngle >= 0 ? a.startAngle + a.arcAngle : a.startAngle;
        const TABox box = EllipseArcBox(a.centre[0].x, a.centre[0].y, a.radius, a.ratio, from, to,
                                        a.tiltAngle, a.fullCircle != 0, a.fillFlag != 0);
        double sx = 0, sy = 0, ex = 0, ey = 0;
        EllipsePointRad(sx, sy, a.centre[0].x, a.centre[0].y, a.radius, a.ratio, a.startAngle, a.tiltAngle);
        EllipsePointRad(ex, ey, a.centre[0].x, a.centre[0].y, a.radius, a.ratio, a.startAngle + a.arcAngle,
                        a.tiltAngle);
        const auto same = [](double p, double q) {
            return std::memcmp(&p, &q, sizeof p) == 0;
        };
        EXPECT_TRUE(same(a.left, box.x1) && same(a.top, box.y1) && same(a.width, box.x2 - box.x1) &&
                    same(a.height, box.y2 - box.y1))
            << i;
        EXPECT_TRUE(same(a.startPoint.x, sx) && same(a.startPoint.y, sy) && same(a.endPoint.x, ex) &&
                    same(a.endPoint.y, ey))
            << i;
    }
}

// An arc's box takes no angles where it can do without: untilted ellipses
// know where they are widest and highest, and a pair of such places well
// outside the range is passed by. The box stays bit for bit the plain one
// (atan2, fmod, every point by EllipsePointRad), at the edges as well:
// ranges that start or end exactly where the ellipse is widest, a hair
// either side of it, no sweep, negative sweeps and sweeps of a turn and
// more, zero tilts of both signs, flat and mirrored ellipses, radii whose
// squares leave the range of doubles.
TEST(EnkoBounds, BoxIsBitForBitThePlainOne)
{
    const double quarter = std::atan2(1.0, 0.0);
    const double tilts[] = {0.0, -0.0, 1e-12, quarter, 0.3, -2.5, 2 * kPi};
    const double ratios[] = {1.0, 0.5, 2.0, 0.0, -1.0};
    const double radii[] = {3.0, 0.0, 1e-160, 1e160};
    const double sweeps[] = {0.0, -0.0, 1e-12, quarter, kPi, -kPi, 2 * kPi, -2 * kPi, 7.0, -7.0,
                             0.5, -0.5, 2 * kPi - 1e-12, kPi + 1e-15};
    const auto same = [](double p, double q) {
        return std::memcmp(&p, &q, sizeof p) == 0;
    };
    int cases = 0;
    const auto check = [&](double r, double ratio, double tilt, double start, double sweep,
                           bool whole, bool filled) {
        TEnko a;
        a.centre[0].x = 12.5;
        a.centre[0].y = -7.25;
        a.radius = r;
        a.ratio = ratio;
        a.tiltAngle = tilt;
        a.startAngle = start;
        a.arcAngle = sweep;
        a.fullCircle = whole;
        a.fillFlag = filled;
        a.UpdateBounds(nullptr);
        const double from = sweep >= 0 ? start : start + sweep;
        const double to = sweep >= 0 ? start + sweep : start;
        const kuvo_test::ArcBox box = kuvo_test::PlainEllipseArcBox(
            a.centre[0].x, a.centre[0].y, r, ratio, from, to, tilt, whole, filled);
        ++cases;
        EXPECT_TRUE(same(a.left, box.x1) && same(a.top, box.y1) && same(a.width, box.x2 - box.x1) &&
                    same(a.height, box.y2 - box.y1))
            << "r " << r << " ratio " << ratio << " tilt " << tilt << " start " << start
            << " sweep " << sweep << " whole " << whole;
    };
    for (const double tilt : tilts)
        for (const double ratio : ratios) {
            // Where x and y of this ellipse are extreme, as atan2 gives them.
            const double c = std::cos(tilt);
            const double s = std::sin(tilt);
            const double tx = std::atan2(-ratio * s, c);
            const double ty = std::atan2(ratio * c, s);
            const double starts[] = {0.0,
                                     -0.0,
                                     quarter,
                                     kPi,
                                     quarter + kPi,
                                     -quarter,
                                     tx,
                                     tx + kPi,
                                     ty,
                                     std::nextafter(tx, 10.0),
                                     std::nextafter(ty, -10.0),
                                     tx - 1e-10,
                                     1000 * 2 * kPi + 0.1,
                                     -40.0,
                                     1e300,
                                     // a turn or two off the widest places
                                     2 * kPi,
                                     -2 * kPi,
                                     4 * kPi,
                                     -4 * kPi,
                                     std::nextafter(-4 * kPi, 0.0)};
            for (const double r : radii)
                for (const double start : starts)
                    for (const double sweep : sweeps)
                        for (const bool whole : {false, true})
                            check(r, ratio, tilt, start, sweep, whole, r == 3.0 && sweep == 0.5);
            // Ranges that end exactly where the ellipse is widest or highest.
            for (const double end : {tx, tx + kPi, ty, ty + kPi, quarter, kPi})
                for (const double sweep : {0.5, 2.0, 4.0, -0.5, -4.0})
                    check(3.0, ratio, tilt, end - sweep, sweep, false, false);
        }
    std::mt19937 random(11);
    std::uniform_real_distribution<double> any(-10.0, 10.0);
    for (int i = 0; i < 20000; ++i)
        check(std::fabs(any(random)), i % 3 == 0 ? 1.0 : any(random) / 5,
              i % 4 == 0 ? 0.0 : any(random), any(random), any(random), i % 9 == 0, i % 7 == 0);
    EXPECT_GT(cases, 40000);
}

// A circle scaled by (1, 3) is an ellipse three times as high as the circle:
// its bounds, its box selection and its drawing take the whole of it.
TEST(EnkoBounds, AnEllipseScaledFromACircleIsBoundedWhole)
{
    TEnko a = MakeArc(10, 10, 2, 0, 2 * kPi);
    a.Transform(10, 10, 0, 0, 1, 3, 0, 0, nullptr);
    EXPECT_DOUBLE_EQ(a.radius, 2);
    EXPECT_DOUBLE_EQ(a.ratio, 3);
    EXPECT_NEAR(a.top, 4, 1e-9);
    EXPECT_NEAR(a.height, 12, 1e-9);
    EXPECT_NEAR(a.width, 4, 1e-9);

    TList sel;
    // A box around the circle's square alone does not hold the ellipse ...
    EXPECT_EQ(a.SelectInRect(&sel, 7, 7, 13, 13, false, nullptr), 0);
    EXPECT_EQ(a.selected, 0);
    // ... a box around the ellipse does.
    EXPECT_EQ(a.SelectInRect(&sel, 7, 3, 13, 17, false, nullptr), 1);
    EXPECT_EQ(a.selected, 1);
    EXPECT_EQ(a.centre[0].selected, 1);
}

// ------------------------------------------------------------ transforms

TEST(EnkoTransform, ANegativeSweepIsStoredPositive)
{
    TEnko a = MakeArc(0, 0, 5, kPi / 2, -kPi / 2);
    a.Transform(0, 0, 0, 0, 1, 1, 0, 0, nullptr);
    EXPECT_DOUBLE_EQ(a.startAngle, 0);
    EXPECT_DOUBLE_EQ(a.arcAngle, kPi / 2);
}

TEST(EnkoTransform, ScaleRotateAndMove)
{
    struct Case {
        const char* what;
        TEnko arc;
        double cx, cy, dx, dy, sx, sy, angle;
        double x, y, r, ratio, tilt, start, sweep;
    };
    const Case cases[] = {
        {"move", MakeArc(1, 2, 3, 0.5, 1), 0, 0, 4, 5, 1, 1, 0, 5, 7, 3, 1, 0, 0.5, 1},
        {"unequal scale", MakeArc(1, 0, 2, 0, 2 * kPi), 0, 0, 0, 0, 2, 0.5, 0, 2, 0, 4, 0.25, 0, 0, 2 * kPi},
        {"whole circle turned", MakeArc(2, 0, 1, 0, 2 * kPi), 0, 0, 0, 0, 1, 1, kPi / 2, 0, 2, 1, 1, 0, 0,
         2 * kPi},
        {"arc turned", MakeArc(2, 0, 1, 0.25, 1), 0, 0, 0, 0, 1, 1, kPi / 2, 0, 2, 1, 1, kPi / 2, 0.25, 1},
        {"ellipse turned", MakeArc(0, 0, 2, 0, 2 * kPi, 0.5), 0, 0, 1, 0, 1, 1, 0.5, 1, 0, 2, 0.5, 0.5, 0,
         2 * kPi},
    };
    for (Case c : cases) {
        c.arc.Transform(c.cx, c.cy, c.dx, c.dy, c.sx, c.sy, c.angle, 0, nullptr);
        EXPECT_NEAR(c.arc.GetX(), c.x, 1e-12) << c.what;
        EXPECT_NEAR(c.arc.GetY(), c.y, 1e-12) << c.what;
        EXPECT_NEAR(c.arc.GetRadius(), c.r, 1e-12) << c.what;
        EXPECT_NEAR(c.arc.GetRatio(), c.ratio, 1e-12) << c.what;
        EXPECT_NEAR(c.arc.GetTiltAngle(), c.tilt, 1e-12) << c.what;
        EXPECT_NEAR(c.arc.GetStartAngle(), c.start, 1e-12) << c.what;
        EXPECT_NEAR(c.arc.GetArcAngle(), c.sweep, 1e-12) << c.what;
    }
}

TEST(EnkoTransform, AMirroringScaleMovesTheCentreAndReversesTheArc)
{
    // The quarter from 0 to 90 degrees about (5, 0), scaled by (-1, 1) about
    // the origin: the centre goes to (-5, 0) and the arc now runs from 90 to
    // 180 degrees, counterclockwise still.
    TEnko a = MakeArc(5, 0, 2, 0, kPi / 2);
    a.Transform(0, 0, 0, 0, -1, 1, 0, 0, nullptr);
    EXPECT_NEAR(a.GetX(), -5, 1e-12);
    EXPECT_NEAR(a.GetY(), 0, 1e-12);
    EXPECT_NEAR(a.startPoint.x, -5, 1e-9);
    EXPECT_NEAR(a.startPoint.y, 2, 1e-9);
    EXPECT_NEAR(a.endPoint.x, -7, 1e-9);
    EXPECT_NEAR(a.endPoint.y, 0, 1e-9);
    EXPECT_NEAR(a.GetArcAngle(), kPi / 2, 1e-9);
}

TEST(EnkoTransform, MirrorAcrossALine)
{
    TEnko a = MakeArc(5, 1, 2, 0, kPi / 2);
    const TALine axis = MakeTALine(0, 0, 0, 1);
    a.Mirror(&axis, nullptr);
    EXPECT_NEAR(a.GetX(), -5, 1e-12);
    EXPECT_NEAR(a.GetY(), 1, 1e-12);
    EXPECT_GE(a.GetArcAngle(), 0);
    EXPECT_NEAR(a.GetArcAngle(), kPi / 2, 1e-9);
    // The arc covers the mirrored quarter: from (-5, 3) to (-7, 1).
    EXPECT_NEAR(a.left, -7, 1e-9);
    EXPECT_NEAR(a.top + a.height, 3, 1e-9);
    EXPECT_NEAR(a.left + a.width, -5, 1e-9);
}

TEST(EnkoTransform, DeformAndShearLeaveTheArc)
{
    TEnko a = MakeArc(1, 2, 3, 0, 1);
    const double q[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    const double d[8] = {5, 5, 15, 5, 15, 15, 5, 15};
    a.Deform(q, d);
    const double box[4] = {0, 0, 10, 10};
    a.Shear(1, box, 3, 3, nullptr);
    EXPECT_EQ(a.GetX(), 1);
    EXPECT_EQ(a.GetY(), 2);
}

// The end decorations stay with their points whichever way the stored range
// turns afterwards.
TEST(EnkoTransform, EndMarksStayWithTheirPoints)
{
    // A quarter of radius 10 about the origin from 90 to 0 degrees (a
    // negative sweep), its start mark at (0, 10), moved by 5: the range is
    // stored counterclockwise afterwards and the mark is at (5, 10).
    TEnko moved = MakeArc(0, 0, 10, kPi / 2, -kPi / 2);
    moved.startPoint.markKind = 3;
    moved.startPoint.markAngle = 20;
    moved.startPoint.markSize = 4;
    moved.Transform(0, 0, 5, 0, 1, 1, 0, 0, nullptr);
    ASSERT_GT(moved.GetArcAngle(), 0);
    EXPECT_EQ(moved.startPoint.markKind, 0);
    EXPECT_EQ(moved.endPoint.markKind, 3);
    EXPECT_EQ(moved.endPoint.markAngle, 20);
    EXPECT_EQ(moved.endPoint.markSize, 4);
    EXPECT_NEAR(moved.endPoint.x, 5, 1e-9);
    EXPECT_NEAR(moved.endPoint.y, 10, 1e-9);

    // A quarter from 0 to 90 degrees, its start mark at (10, 0), mirrored
    // about the y axis: the mark is at (-10, 0), by Mirror and by a scale of
    // (-1, 1) alike.
    const auto markedQuarter = [] {
        TEnko a = MakeArc(0, 0, 10, 0, kPi / 2);
        a.startPoint.markKind = 6;
        a.startPoint.markSize = 2;
        return a;
    };
    TEnko mirrored = markedQuarter();
    const TALine yAxis = MakeTALine(0, 0, 0, 1);
    mirrored.Mirror(&yAxis, nullptr);
    TEnko scaled = markedQuarter();
    scaled.Transform(0, 0, 0, 0, -1, 1, 0, 0, nullptr);
    for (const TEnko* a : {&mirrored, &scaled}) {
        EXPECT_EQ(a->startPoint.markKind, 0);
        EXPECT_EQ(a->endPoint.markKind, 6);
        EXPECT_EQ(a->endPoint.markSize, 2);
        EXPECT_NEAR(a->endPoint.x, -10, 1e-9);
        EXPECT_NEAR(a->endPoint.y, 0, 1e-9);
    }

    // Deform and Shear leave the arc and its marks alone.
    TEnko kept = markedQuarter();
    const double q[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    const double d[8] = {0, 0, -10, 0, -10, 10, 0, 10};
    kept.Deform(q, d);
    const double box[4] = {0, 0, 10, 10};
    kept.Shear(1, box, -3, 0, nullptr);
    EXPECT_EQ(kept.startPoint.markKind, 6);
    EXPECT_EQ(kept.endPoint.markKind, 0);
}

// ---------------------------------------------------- picking and snaps

TEST(EnkoPicking, HitTestFlagsTheCentre)
{
    TEnko a = MakeArc(0, 0, 10, 0, kPi / 2);
    EXPECT_EQ(a.HitTest(10.2, 0.5, 0.5, false, 0, false, nullptr), &a);
    EXPECT_EQ(a.centre[0].selected, 1);
    EXPECT_EQ(a.selected, 0);
    EXPECT_EQ(a.HitTest(-10, 0, 0.5, false, 0, false, nullptr), nullptr);  // outside the range
    EXPECT_EQ(a.centre[0].selected, 0);
}

// The pick skips arcs whose box lies beyond the tolerance; around every kind
// of arc, on a grid and along the edges of the box widened by the tolerance,
// it answers exactly as the kernel's test of the arc does.
TEST(EnkoPicking, HitTestAgreesWithTheKernelAroundTheArc)
{
    const TEnko arcs[] = {MakeArc(0, 0, 4, 0, 2 * kPi),      MakeArc(0, 0, 4, 0.3, 1.2),
                          MakeArc(0, 0, 4, 2, -2.5, 0.4, 0.7), MakeArc(0, 0, 3, 0, 2 * kPi, 2.0, 1.1),
                          MakeArc(0, 0, 4, 5, 3, 0.25, -0.4),  MakeArc(0, 0, 0, 0, kPi)};
    for (const TEnko& arc : arcs) {
        const double from = arc.arcAngle >= 0 ? arc.startAngle : arc.startAngle + arc.arcAngle;
        const TAArc kernel =
            MakeTAArcRad(0, 0, arc.radius, from, from + std::fabs(arc.arcAngle), arc.ratio, arc.tiltAngle);
        for (const double tol : {0.05, 0.5}) {
            std::vector<std::pair<double, double>> points;
            for (double y = -5.5; y <= 5.5; y += 0.5)
                for (double x = -5.5; x <= 5.5; x += 0.5)
                    points.emplace_back(x, y);
            const double x1 = arc.left - tol * 0.999;
            const double y1 = arc.top - tol * 0.999;
            const double x2 = arc.left + arc.width + tol * 0.999;
            const double y2 = arc.top + arc.height + tol * 0.999;
            for (int i = 0; i <= 20; ++i) {
                const double u = i / 20.0;
                points.emplace_back(x1 + u * (x2 - x1), y1);
                points.emplace_back(x1 + u * (x2 - x1), y2);
                points.emplace_back(x1, y1 + u * (y2 - y1));
                points.emplace_back(x2, y1 + u * (y2 - y1));
            }
            int hits = 0;
            for (const auto& [x, y] : points) {
                TEnko a = arc;
                const bool expected = HitTestArc(MakeTAPoint(x, y), kernel, tol);
                ASSERT_EQ(a.HitTest(x, y, tol, false, 0, false, nullptr) != nullptr, expected)
                    << x << " " << y << " r " << a.radius << " tol " << tol;
                hits += expected;
            }
            EXPECT_EQ(hits > 0, arc.radius > 0);
        }
    }
}

TEST(EnkoPicking, HitVertexTakesOnlyTheCentre)
{
    TEnko a = MakeArc(0, 0, 10, 0, kPi / 2);
    EXPECT_EQ(a.HitVertex(0.3, 0, 0.5, false, nullptr), &a);
    EXPECT_EQ(a.HitVertex(0.5, 0, 0.5, false, nullptr), nullptr);  // strictly nearer
    EXPECT_EQ(a.HitVertex(10, 0.1, 0.5, false, nullptr), nullptr);  // an end point
}

TEST(EnkoPicking, RectangleSelections)
{
    TEnko a = MakeArc(0, 0, 10, 0, kPi / 2);
    TZukei other;
    TList sel{&other};
    EXPECT_EQ(a.SelectCrossingRect(&sel, -20, -20, 20, 20, nullptr), 0);
    EXPECT_EQ(sel.size(), 1u);
    EXPECT_EQ(a.SelectInRect(&sel, -1, -1, 5, 5, false, nullptr), 1);  // the arc reaches x = 10
    EXPECT_EQ(a.SelectVerticesInRect(&sel, -1, -1, 11, 11, nullptr), 2);
    EXPECT_EQ(sel.back(), &a);
    EXPECT_EQ(a.centre[0].selected, 1);
    a.SelectAllVertices(false);
    EXPECT_EQ(a.centre[0].selected, 0);
    a.SelectAllVertices(true);
    EXPECT_EQ(a.centre[0].selected, 1);
}

TEST(EnkoPicking, SnapTargets)
{
    TEnko a = MakeArc(0, 0, 10, 0, kPi / 2);
    TPointList points;
    TArcList arcs;
    // Near the end point (10, 0): the end point and the arc.
    EXPECT_EQ(a.CollectSnapTargets(&points, nullptr, &arcs, nullptr, nullptr, 10.3, -0.3, 0.8, nullptr), &a);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x, 10, 1e-12);
    EXPECT_NEAR(points[0].y, 0, 1e-12);
    EXPECT_TRUE(points[0].name.empty());
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_DOUBLE_EQ(arcs[0].start, 0);
    EXPECT_DOUBLE_EQ(arcs[0].end, 90);
    EXPECT_DOUBLE_EQ(arcs[0].r, 10);
    EXPECT_EQ(arcs[0].startX, 0);  // a new record elsewhere
    // On the middle of the arc: only the arc.
    points.clear();
    arcs.clear();
    EXPECT_EQ(a.CollectSnapTargets(&points, nullptr, &arcs, nullptr, nullptr, 7.07, 7.07, 0.2, nullptr), &a);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(arcs.size(), 1u);
    // Away from both: nothing.
    arcs.clear();
    EXPECT_EQ(a.CollectSnapTargets(&points, nullptr, &arcs, nullptr, nullptr, 0, 0, 1, nullptr), nullptr);
    EXPECT_TRUE(points.empty() && arcs.empty());
    // An arc too small to be hit still offers its end points, and the query
    // returns no figure.
    TEnko dot = MakeArc(3, 3, 0, 0, kPi);
    EXPECT_EQ(dot.CollectSnapTargets(&points, nullptr, &arcs, nullptr, nullptr, 3.1, 3, 0.5, nullptr), nullptr);
    EXPECT_EQ(points.size(), 2u);
    EXPECT_TRUE(arcs.empty());
}

TEST(EnkoPicking, VerticesInARectangleAreSamplesOfTheArc)
{
    TEnko whole = MakeArc(0, 0, 10, 0, 2 * kPi);
    TVertexList out;
    whole.CollectVerticesInRect(&out, -11, -11, 11, 11, nullptr, false);
    EXPECT_EQ(out.size(), 41u);
    out.clear();
    whole.CollectVerticesInRect(&out, 0, 0, 11, 11, nullptr, false);  // the first quarter, ends included
    EXPECT_EQ(out.size(), 11u);
    TEnko none;
    none.UpdateBounds(nullptr);
    out.clear();
    none.CollectVerticesInRect(&out, -1, -1, 1, 1, nullptr, false);
    EXPECT_TRUE(out.empty());
}

TEST(EnkoMeasures, ArcLength)
{
    EXPECT_DOUBLE_EQ(MakeArc(0, 0, 2, 0, kPi).GetArcLength(), 2 * kPi);
    EXPECT_DOUBLE_EQ(MakeArc(0, 0, 2, 0, -kPi / 2).GetArcLength(), -kPi);
    // An ellipse of axes 2 and 0: four times 2.
    EXPECT_NEAR(MakeArc(0, 0, 2, 0, 2 * kPi, 0.0).GetArcLength(), 8, 0.01);
}

// ----------------------------------------------------------------- records

TEST(EnkoRecord, TheRecordLayout)
{
    TEnko a;
    TRecordWriter out;
    a.Write(&out, "\t");
    EXPECT_EQ(Lines(out), (std::vector<std::string>{
                              "\t/ellipse", "\t.x=0", "\t.y=0", "\t.r=0", "\t.sa=0", "\t.aa=0", "\t.ta=0",
                              "\t.hr=1", "\t.flg=0", "\t.oflg=1", "\t.fflg=0", "\t.id1=0", "\t.id2=0",
                              "\t.ia1=0", "\t.ia2=0", "\t.is1=0", "\t.is2=0", "\t.pw=0.15", "\t.ps=1",
                              "\t.pc=0", "\t.bc=16777215", "\t.bc2=16777215", "\t.gm=0", "\t.sp=0",
                              "\t.fc=0"}));
    TRecordWriter exported;
    a.WriteExport(&exported, "\t", nullptr, nullptr, &exported, nullptr);
    EXPECT_EQ(Lines(exported), Lines(out));
}

TEST(EnkoRecord, EveryKeyReadsBack)
{
    const std::pair<const char*, std::function<void(TEnko&)>> cases[] = {
        {"x", [](TEnko& a) { a.centre[0].x = 12.5; }},
        {"y", [](TEnko& a) { a.centre[0].y = -7.25; }},
        {"r", [](TEnko& a) { a.radius = 3.5; }},
        {"sa", [](TEnko& a) { a.startAngle = 0.5; }},
        {"aa", [](TEnko& a) { a.arcAngle = -1.25; }},
        {"ta", [](TEnko& a) { a.tiltAngle = 0.75; }},
        {"hr", [](TEnko& a) { a.ratio = 1e-5; }},
        {"flg", [](TEnko& a) { a.fullCircle = 1; }},
        {"oflg", [](TEnko& a) { a.outlineFlag = 0; }},
        {"fflg", [](TEnko& a) { a.fillFlag = 1; }},
        {"id1", [](TEnko& a) { a.startPoint.markKind = 3; }},
        {"id2", [](TEnko& a) { a.endPoint.markKind = 11; }},
        {"ia1", [](TEnko& a) { a.startPoint.markAngle = 30; }},
        {"ia2", [](TEnko& a) { a.endPoint.markAngle = 15.5; }},
        {"is1", [](TEnko& a) { a.startPoint.markSize = 2.5; }},
        {"is2", [](TEnko& a) { a.endPoint.markSize = 1.5; }},
        {"name", [](TEnko& a) { a.name = "rim"; }},
        {"pw", [](TEnko& a) { a.penWidth = 0.35; }},
        {"ps", [](TEnko& a) { a.lineType = 201; }},
        {"pc", [](TEnko& a) { a.penColor = -1; }},
        {"bc", [](TEnko& a) { a.brushColor = 0x123456; }},
        {"bc2", [](TEnko& a) { a.brushColor2 = 0; }},
        {"gm", [](TEnko& a) { a.gradationMode = 2; }},
        {"sp", [](TEnko& a) { a.labelMode = 4; }},
        {"fc", [](TEnko& a) { a.fontColor = 0xFF00FF; }},
    };
    for (const auto& [key, change] : cases) {
        TEnko a;
        change(a);
        TRecordWriter out;
        a.Write(&out, "");
        TEnko b;
        ReadBack(b, out);
        SCOPED_TRACE(key);
        ExpectSameArc(a, b);
    }
}

TEST(EnkoRecord, FallbacksAndKeyCase)
{
    struct Case {
        const char* key;
        const char* value;
        std::function<bool(const TEnko&)> check;
    };
    const Case cases[] = {
        {"aa", "x", [](const TEnko& a) { return a.arcAngle == 2 * kPi; }},
        {"r", "", [](const TEnko& a) { return a.radius == 0.1; }},
        {"hr", "?", [](const TEnko& a) { return a.ratio == 1.0; }},
        {"flg", "yes", [](const TEnko& a) { return a.fullCircle == 1; }},
        // Written unsigned, read signed: the closed flag stays non-zero.
        {"flg", "4294967295", [](const TEnko& a) { return a.fullCircle == 1; }},
        {"fflg", "2", [](const TEnko& a) { return a.fillFlag == 0; }},
        {"fflg", "x", [](const TEnko& a) { return a.fillFlag == 1; }},
        {"FFLG", "1", [](const TEnko& a) { return a.fillFlag == 1; }},
        {"Oflg", "0", [](const TEnko& a) { return a.outlineFlag == 0; }},
        {"X", "5", [](const TEnko& a) { return a.centre[0].x == 0; }},
        {"id1", "3.7", [](const TEnko& a) { return a.startPoint.markKind == 3; }},
        {"id2", "z", [](const TEnko& a) { return a.endPoint.markKind == 0; }},
        {"ia1", "1,000", [](const TEnko& a) { return a.startPoint.markAngle == 1000; }},
        {"is2", "2*3", [](const TEnko& a) { return a.endPoint.markSize == 6; }},
        {"is1", "(", [](const TEnko& a) { return a.startPoint.markSize == 0; }},
        {"pw", "abc", [](const TEnko& a) { return a.penWidth == 1.0; }},
    };
    for (const Case& c : cases) {
        TEnko a;
        a.ReadProperty(c.key, c.value);
        EXPECT_TRUE(c.check(a)) << c.key << "=" << c.value;
    }
    TEnko untouched;
    untouched.ReadProperty("unknown", "1");
    EXPECT_EQ(untouched.arcAngle, 0.0);  // a record without aa keeps 0
    EXPECT_EQ(untouched.fillFlag, 0);
}

TEST(EnkoRecord, ReadingLeavesTheBoundsToTheContainer)
{
    TEnko a;
    a.ReadProperty("r", "5");
    a.ReadProperty("aa", "6.28318530717959");
    EXPECT_EQ(a.width, 0.0);
    a.ReadImportProperty("x", "1", 7);
    EXPECT_EQ(a.GetX(), 1.0);
    a.UpdateBounds(nullptr);
    EXPECT_DOUBLE_EQ(a.width, 10.0);
}

// ------------------------------------------------------------ screen canvas

namespace {

// A 100 x 100 canvas at 2 pixels per mm showing the world from (0, 0) to
// (50, 50), white, with a white overlay of the same size.
class EnkoScreenTest : public testing::Test {
protected:
    EnkoScreenTest() : canvas(100, 100, &palette)
    {
        kuvo_test::ShowWhite(canvas, 2, &overlay);
    }

    // The colour of the pixel of a world point.
    static std::int64_t At(const DrawingSurface& s, double x, double y)
    {
        return s.Pixel(int(std::lround(2 * x)), 100 - int(std::lround(2 * y)));
    }
    // True when a pixel within d pixels of the world point has the colour.
    static bool Near(const DrawingSurface& s, double x, double y, std::int64_t colour, int d = 1)
    {
        const int px = int(std::lround(2 * x));
        const int py = 100 - int(std::lround(2 * y));
        for (int j = py - d; j <= py + d; ++j)
            for (int i = px - d; i <= px + d; ++i)
                if (i >= 0 && j >= 0 && i < s.Width() && j < s.Height() && s.Pixel(i, j) == colour)
                    return true;
        return false;
    }
    static int Count(const DrawingSurface& s, std::int64_t colour) { return CountPixels(s, ColorValue(colour)); }

    // A circle of radius 10 about (25, 25) in the pen and brush colours.
    static TEnko Circle(double start = 0, double sweep = 2 * kPi)
    {
        TEnko a = MakeArc(25, 25, 10, start, sweep);
        a.penColor = kPen;
        a.brushColor = kBrush;
        return a;
    }

    TDPalette palette;
    TDCanvas2d canvas;
    DrawingSurface overlay{100, 100};
};

}  // namespace

TEST_F(EnkoScreenTest, TheOutlineFollowsTheRange)
{
    TEnko a = Circle(0, kPi / 2);
    a.Draw(&canvas, nullptr, false);
    EXPECT_TRUE(Near(*canvas.Bitmap, 35, 25, kPen));
    EXPECT_TRUE(Near(*canvas.Bitmap, 25, 35, kPen));
    EXPECT_TRUE(Near(*canvas.Bitmap, 25 + 10 * std::sqrt(0.5), 25 + 10 * std::sqrt(0.5), kPen));
    EXPECT_FALSE(Near(*canvas.Bitmap, 15, 25, kPen, 2));
    EXPECT_FALSE(Near(*canvas.Bitmap, 25, 15, kPen, 2));
    EXPECT_EQ(Ink(overlay), 0);
}

TEST_F(EnkoScreenTest, AWholeCircleIsOutlinedAndFilled)
{
    TEnko a = Circle();
    a.fillFlag = 1;
    a.fullCircle = 1;
    a.Draw(&canvas, nullptr, false);
    EXPECT_EQ(At(*canvas.Bitmap, 25, 25), kBrush);
    EXPECT_EQ(At(*canvas.Bitmap, 20, 30), kBrush);
    for (double t = 0; t < 2 * kPi; t += kPi / 3)
        EXPECT_TRUE(Near(*canvas.Bitmap, 25 + 10 * std::cos(t), 25 + 10 * std::sin(t), kPen)) << t;
}

TEST_F(EnkoScreenTest, AClosedArcFillsTheWholeEllipseAndOutlinesItsRange)
{
    TEnko a = Circle(0, kPi / 2);
    a.fillFlag = 1;
    a.fullCircle = 1;
    a.Draw(&canvas, nullptr, false);
    EXPECT_EQ(At(*canvas.Bitmap, 20, 20), kBrush);  // the third quarter is filled
    EXPECT_FALSE(Near(*canvas.Bitmap, 15, 25, kPen, 2));
    EXPECT_TRUE(Near(*canvas.Bitmap, 35, 25, kPen));
}

TEST_F(EnkoScreenTest, AnOpenFilledArcIsASector)
{
    TEnko a = Circle(0, kPi / 2);
    a.fillFlag = 1;
    a.outlineFlag = 0;
    a.Draw(&canvas, nullptr, false);
    EXPECT_EQ(At(*canvas.Bitmap, 29, 29), kBrush);
    EXPECT_EQ(At(*canvas.Bitmap, 21, 21), clWhite);
    EXPECT_EQ(Count(*canvas.Bitmap, kPen), 0);
}

TEST_F(EnkoScreenTest, ALayerThatCannotBeEditedDrawsGrey)
{
    TEnko a = Circle();
    a.fillFlag = 1;
    a.fullCircle = 1;
    canvas.OverrideColor = clGray;
    a.Draw(&canvas, nullptr, false);
    EXPECT_EQ(At(*canvas.Bitmap, 25, 25), clGray);
    EXPECT_EQ(Count(*canvas.Bitmap, kPen), 0);
    EXPECT_EQ(Count(*canvas.Bitmap, kBrush), 0);
}

TEST_F(EnkoScreenTest, TrueWidthAndLineTypeNine)
{
    struct Case {
        const char* what;
        int lineType;
        bool trueWidth;
        bool fill;
        bool outline;     // the thin outline is there
        bool wide;        // pixels 3 off the outline are inked
        bool filled;
    };
    const Case cases[] = {
        {"thin", 1, false, false, true, false, false},
        {"true width", 1, true, false, true, true, false},
        {"type 9 thin is drawn", 9, false, false, true, false, false},
        {"type 9 true width is not", 9, true, false, false, false, false},
        {"type 9 true width with a fill draws nothing", 9, true, true, false, false, false},
        {"type 8 true width with a fill", 8, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        canvas.Bitmap->FillRect(0, 0, 100, 100, clWhite);
        TEnko a = Circle();
        a.lineType = std::uint8_t(c.lineType);
        a.penWidth = 4;  // 8 pixels
        a.fillFlag = c.fill;
        a.fullCircle = 1;
        a.Draw(&canvas, nullptr, c.trueWidth);
        EXPECT_EQ(Ink(*canvas.Bitmap) > 0, c.outline || c.filled) << c.what;
        EXPECT_EQ(At(*canvas.Bitmap, 25, 25) == kBrush, c.filled) << c.what;
        if (c.outline && c.lineType == 1) {
            EXPECT_EQ(Near(*canvas.Bitmap, 36.5, 25, kPen, 0), c.wide) << c.what;
        }
    }
}

TEST_F(EnkoScreenTest, DrawThinIgnoresThePenWidth)
{
    TEnko a = Circle();
    a.penWidth = 4;
    a.DrawThin(&canvas, nullptr);
    EXPECT_TRUE(Near(*canvas.Bitmap, 35, 25, kPen));
    EXPECT_FALSE(Near(*canvas.Bitmap, 36.5, 25, kPen, 0));
}

TEST_F(EnkoScreenTest, EndMarksTakeTheBrushColour)
{
    TEnko a = Circle(0, kPi / 2);
    a.startPoint.markKind = 6;  // filled circle
    a.startPoint.markSize = 3;
    a.Draw(&canvas, nullptr, false);
    EXPECT_TRUE(Near(*canvas.Bitmap, 35, 25, kBrush, 3));
    EXPECT_FALSE(Near(*canvas.Bitmap, 25, 35, kBrush, 3));
}

TEST_F(EnkoScreenTest, TheSelectedLookIsDrawnOnTheOverlayOnly)
{
    TEnko a = Circle(0, kPi / 2);
    a.selected = 1;
    canvas.PreviewMode = true;
    a.Draw(&canvas, nullptr, false);
    EXPECT_EQ(Ink(*canvas.Bitmap), 0);
    EXPECT_TRUE(Near(overlay, 25 + 10 * std::sqrt(0.5), 25 + 10 * std::sqrt(0.5), clGreen));
    EXPECT_FALSE(Near(overlay, 15, 25, clGreen, 2));
    EXPECT_TRUE(Near(overlay, 25, 25, clGreen));  // the circle mark at the centre
    const int plain = Count(overlay, clGreen);

    // With the centre flagged: a filled mark and handles at the ends.
    overlay.FillRect(0, 0, 100, 100, clWhite);
    a.centre[0].selected = 1;
    a.Draw(&canvas, nullptr, false);
    EXPECT_GT(Count(overlay, clGreen), plain);
    EXPECT_EQ(At(overlay, 25, 25), clGreen);
    EXPECT_EQ(At(overlay, 35, 25), clGreen);
    EXPECT_EQ(Ink(*canvas.Bitmap), 0);

    // A closed arc shows the whole ellipse; line types from 101 fill it.
    overlay.FillRect(0, 0, 100, 100, clWhite);
    a.fullCircle = 1;
    a.Draw(&canvas, nullptr, false);
    EXPECT_TRUE(Near(overlay, 15, 25, clGreen));
    a.lineType = 101;
    a.Draw(&canvas, nullptr, false);
    EXPECT_EQ(At(overlay, 20, 20), clGreen);

    // Without the preview flag a selected figure draws its normal look.
    overlay.FillRect(0, 0, 100, 100, clWhite);
    canvas.PreviewMode = false;
    a.lineType = 1;
    a.Draw(&canvas, nullptr, false);
    EXPECT_EQ(Ink(overlay), 0);
    EXPECT_GT(Count(*canvas.Bitmap, kPen), 0);
}

TEST_F(EnkoScreenTest, ArcsOutsideTheWindowAreSkippedButTallEllipsesAreNot)
{
    TEnko far = MakeArc(200, 200, 10, 0, 2 * kPi);
    far.Draw(&canvas, nullptr, false);
    EXPECT_EQ(Ink(*canvas.Bitmap), 0);
    // Centre below the window, radius 10, four times as high: only its top
    // (up to y = 20) is in view, which the radius alone does not reach.
    TEnko tall = MakeArc(25, -20, 10, 0, 2 * kPi, 4.0);
    tall.penColor = kPen;
    tall.Draw(&canvas, nullptr, false);
    EXPECT_TRUE(Near(*canvas.Bitmap, 25, 20, kPen));
}

TEST_F(EnkoScreenTest, DrawTransformedPreviewsWithoutChangingTheFigure)
{
    TEnko a = Circle(0, kPi / 2);
    a.DrawTransformed(&canvas, nullptr, 0, 0, 10, 0, 1, 1, 0, false);
    EXPECT_TRUE(Near(*canvas.Bitmap, 45, 25, kPen));
    EXPECT_FALSE(Near(*canvas.Bitmap, 35, 25, kPen, 2));
    EXPECT_EQ(a.GetX(), 25);

    // Selected: only the moved arc on the overlay.
    canvas.Bitmap->FillRect(0, 0, 100, 100, clWhite);
    a.selected = 1;
    a.DrawTransformed(&canvas, nullptr, 25, 25, 0, 0, 1, 1, kPi / 2, false);
    EXPECT_EQ(Ink(*canvas.Bitmap), 0);
    EXPECT_TRUE(Near(overlay, 15, 25, clGreen));   // the quarter turned to 90..180 degrees
    EXPECT_FALSE(Near(overlay, 35, 25, clGreen, 2));
}

// ----------------------------------------------------------- printer canvas

namespace {

// A printer canvas at 254 dpi (10 pixels per mm) on a 200 x 200 tile that
// shows the world from (0, 0) to (20, 20): world (x, y) is tile pixel
// (10 x, 200 - 10 y).
class EnkoPrinterTest : public testing::Test, protected figure_test::Printer {
protected:
    EnkoPrinterTest()
    {
    }
    bool Near(double x, double y, std::int64_t colour, int d = 2) const
    {
        const int px = int(std::lround(10 * x));
        const int py = 200 - int(std::lround(10 * y));
        for (int j = py - d; j <= py + d; ++j)
            for (int i = px - d; i <= px + d; ++i)
                if (i >= 0 && j >= 0 && i < 200 && j < 200 && tile.Pixel(i, j) == colour)
                    return true;
        return false;
    }
    static TEnko Circle(double start = 0, double sweep = 2 * kPi)
    {
        TEnko a = MakeArc(10, 10, 5, start, sweep);
        a.penColor = kPen;
        a.brushColor = kBrush;
        return a;
    }

};

}  // namespace

TEST_F(EnkoPrinterTest, OutlineFillAndRange)
{
    TEnko a = Circle(0, kPi / 2);
    a.fillFlag = 1;
    a.Print(canvas.get(), nullptr, 0);
    EXPECT_TRUE(Near(15, 10, kPen));
    EXPECT_TRUE(Near(10, 15, kPen));
    EXPECT_FALSE(Near(5, 10, kPen));
    EXPECT_TRUE(Near(12, 12, kBrush, 0));   // the sector
    EXPECT_FALSE(Near(8, 8, kBrush, 0));
}

TEST_F(EnkoPrinterTest, LineTypeNineIsNeverPrinted)
{
    TEnko a = Circle();
    a.fillFlag = 1;
    a.fullCircle = 1;
    a.lineType = 9;
    a.Print(canvas.get(), nullptr, 0);
    a.PrintPlaced(canvas.get(), nullptr, 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(Ink(), 0);
}

TEST_F(EnkoPrinterTest, FiguresOutsideTheTileAreSkipped)
{
    TEnko a = Circle();
    canvas->TileWorldX1 = 100;
    canvas->TileWorldY1 = 100;
    canvas->TileWorldX2 = 120;
    canvas->TileWorldY2 = 120;
    a.Print(canvas.get(), nullptr, 0);
    a.PrintPlaced(canvas.get(), nullptr, 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(Ink(), 0);
}

TEST_F(EnkoPrinterTest, ATallEllipseReachingIntoTheTileIsPrinted)
{
    TEnko tall = MakeArc(10, -20, 4, 0, 2 * kPi, 7.0);  // reaches y = 8
    tall.penColor = kPen;
    tall.Print(canvas.get(), nullptr, 0);
    EXPECT_TRUE(Near(10, 8, kPen));
}

TEST_F(EnkoPrinterTest, PlacedCopiesScaleAndTurnAboutTheOrigin)
{
    // A quarter about (2, 2) of radius 2, scaled by 2 and moved by (4, 5):
    // centre (8, 9), radius 4.
    TEnko a = MakeArc(2, 2, 2, 0, kPi / 2);
    a.penColor = kPen;
    a.PrintPlaced(canvas.get(), nullptr, 4, 5, 2, 2, 0, 0);
    EXPECT_TRUE(Near(12, 9, kPen));
    EXPECT_TRUE(Near(8, 13, kPen));
    EXPECT_FALSE(Near(4, 9, kPen));
    // Turned a quarter about the origin: the figure itself keeps its place.
    tile.FillRect(0, 0, 200, 200, clWhite);
    a.PrintPlaced(canvas.get(), nullptr, 10, 0, 1, 1, kPi / 2, 0);
    // Centre (8, 2); the quarter now runs from (8, 4) to (6, 2).
    EXPECT_TRUE(Near(8, 4, kPen));
    EXPECT_TRUE(Near(6, 2, kPen));
    EXPECT_FALSE(Near(10, 2, kPen));
    EXPECT_EQ(a.GetX(), 2);
    EXPECT_EQ(a.GetTiltAngle(), 0);
}

// ---------------------------------------------------------- metafile canvas

namespace {

class EnkoMetafileTest : public testing::Test, protected figure_test::Metafile {
protected:
    EnkoMetafileTest()
    {
        canvas->TileWorldX2 = 20;
        canvas->TileWorldY2 = 20;
    }
    // The page points of the lines drawn (10 page pixels per mm).
    std::vector<QPoint> LineEnds()
    {
        std::vector<QPoint> out;
        for (const EmfRecord* r : All(emf::kLineTo))
            out.insert(out.end(), r->points.begin(), r->points.end());
        return out;
    }
};

}  // namespace

TEST_F(EnkoMetafileTest, TheOutlineIsRecordedInThePenColour)
{
    TEnko a = MakeArc(10, 10, 5, 0, kPi / 2);
    a.penColor = kPen;
    a.penWidth = 0.5;
    a.DrawToMetafile(canvas.get(), nullptr, 0);
    const auto ends = LineEnds();
    ASSERT_FALSE(ends.empty());
    for (const QPoint& p : ends) {
        EXPECT_NEAR(std::hypot(p.x() - 100, p.y() - 100), 50, 1.0);
        EXPECT_GE(p.x(), 99);
        EXPECT_GE(p.y(), 99);
    }
    EXPECT_EQ(ends.back(), QPoint(100, 150));
    bool penSeen = false;
    for (const EmfRecord* r : All(emf::kCreatePen))
        penSeen = penSeen || (r->pen && r->pen->color == kPen && r->pen->width == 5);
    EXPECT_TRUE(penSeen);
}

TEST_F(EnkoMetafileTest, AFilledCircleIsAPolygonInTheBrushColour)
{
    TEnko a = MakeArc(10, 10, 5, 0, 2 * kPi);
    a.fullCircle = 1;
    a.fillFlag = 1;
    a.outlineFlag = 0;
    a.brushColor = kBrush;
    a.DrawToMetafile(canvas.get(), nullptr, 0);
    EXPECT_TRUE(LineEnds().empty());
    bool brushSeen = false;
    for (const EmfRecord* r : All(emf::kCreateBrushIndirect))
        brushSeen = brushSeen || (r->brush && r->brush->color == kBrush && r->brush->style == emf::kBrushSolid);
    EXPECT_TRUE(brushSeen);
    EXPECT_FALSE(All(emf::kPolygon).empty() && All(emf::kPolyPolygon).empty() && All(emf::kEllipse).empty());
}

TEST_F(EnkoMetafileTest, LineTypeNineAndFarFiguresRecordNoDrawing)
{
    TEnko nine = MakeArc(10, 10, 5, 0, 2 * kPi);
    nine.lineType = 9;
    nine.DrawToMetafile(canvas.get(), nullptr, 0);
    nine.DrawToMetafilePlaced(canvas.get(), nullptr, 0, 0, 1, 1, 0, 0);
    TEnko far = MakeArc(100, 100, 5, 0, 2 * kPi);
    far.DrawToMetafile(canvas.get(), nullptr, 0);
    far.DrawToMetafilePlaced(canvas.get(), nullptr, 50, 50, 1, 1, 0, 0);
    EXPECT_TRUE(LineEnds().empty());
    EXPECT_TRUE(All(emf::kPolygon).empty());
}

TEST_F(EnkoMetafileTest, PlacedCopyAndEndMarks)
{
    TEnko a = MakeArc(0, 0, 5, 0, kPi / 2);
    a.endPoint.markKind = 3;  // filled arrow
    a.endPoint.markAngle = 15;
    a.endPoint.markSize = 2;
    a.brushColor = kBrush;
    a.DrawToMetafilePlaced(canvas.get(), nullptr, 10, 10, 1, 1, 0, 0);
    const auto ends = LineEnds();
    ASSERT_FALSE(ends.empty());
    for (const QPoint& p : ends)
        EXPECT_NEAR(std::hypot(p.x() - 100, p.y() - 100), 50, 1.0);
    bool arrow = false;
    for (const EmfRecord* r : All(emf::kPolygon))
        for (const QPoint& p : r->points)
            arrow = arrow || std::hypot(p.x() - 100, p.y() - 150) < 1.5;
    EXPECT_TRUE(arrow);  // the arrow's tip at the end point (10, 15)
}

// ------------------------------------------- end marks through every transform

namespace {

// An arc about (10, 10) of radius 5 with a filled circle on one end, put
// through the arc transform about the origin; the mark must end up where the
// transform takes its point, and the other end stays bare.
struct MarkCase {
    const char* what;
    double startDeg, sweepDeg;
    bool onStart;  // the start point carries the mark, else the end point
    double sx, sy, angleDeg, dx, dy;
    double mx, my;  // the mark's point afterwards
    double ox, oy;  // the other end afterwards
};

const MarkCase kMarkCases[] = {
    {"moved, negative sweep", 90, -90, true, 1, 1, 0, 2, 0, 12, 15, 17, 10},
    {"end mark, negative sweep, unmoved", 90, -90, false, 1, 1, 0, 0, 0, 15, 10, 10, 15},
    {"mirrored in x", 0, 90, true, -1, 1, 0, 20, 0, 5, 10, 10, 15},
    {"mirrored in x, negative sweep", 90, -90, true, -1, 1, 0, 20, 0, 10, 15, 5, 10},
    {"mirrored in y, end mark", 0, 90, false, 1, -1, 0, 0, 20, 10, 5, 15, 10},
    {"both factors negative", 0, 90, true, -1, -1, 0, 20, 20, 5, 10, 10, 5},
    {"scaled, negative sweep", 90, -90, true, 0.5, 0.5, 0, 5, 5, 10, 12.5, 12.5, 10},
    {"turned, negative sweep", 90, -90, true, 1, 1, 90, 25, 0, 10, 10, 15, 15},
};

TEnko MarkedArc(const MarkCase& c)
{
    TEnko a = MakeArc(10, 10, 5, c.startDeg * kPi / 180, c.sweepDeg * kPi / 180);
    XY& end = c.onStart ? a.startPoint : a.endPoint;
    end.markKind = 6;
    end.markSize = 3;
    a.penColor = kPen;
    a.brushColor = kBrush;
    return a;
}

// True when a pixel within d of (px, py) has the colour.
bool NearPixel(const DrawingSurface& s, int px, int py, std::int64_t colour, int d)
{
    for (int j = py - d; j <= py + d; ++j)
        for (int i = px - d; i <= px + d; ++i)
            if (i >= 0 && j >= 0 && i < s.Width() && j < s.Height() && s.Pixel(i, j) == colour)
                return true;
    return false;
}

bool PrinterMarkAt(const figure_test::Printer& p, double x, double y)
{
    return NearPixel(p.tile, int(std::lround(10 * x)), 200 - int(std::lround(10 * y)), kBrush, 3);
}

bool ScreenMarkAt(const figure_test::Screen& s, double x, double y)
{
    return NearPixel(*s.canvas.Bitmap, s.Px(x), s.Py(y), kBrush, 1);
}

// The figure, transformed for good, holds the mark at the case's point and
// prints it there; the other end is bare.
void ExpectMarkWhereTheCaseSays(const TEnko& a, const MarkCase& c)
{
    const bool startMarked = a.startPoint.markKind == 6;
    ASSERT_NE(startMarked, a.endPoint.markKind == 6);
    const XY& mark = startMarked ? a.startPoint : a.endPoint;
    const XY& other = startMarked ? a.endPoint : a.startPoint;
    EXPECT_EQ(mark.markSize, 3);
    EXPECT_EQ(other.markKind, 0);
    EXPECT_NEAR(mark.x, c.mx, 1e-9);
    EXPECT_NEAR(mark.y, c.my, 1e-9);
    EXPECT_NEAR(other.x, c.ox, 1e-9);
    EXPECT_NEAR(other.y, c.oy, 1e-9);

    figure_test::Printer printer;
    TEnko copy = a;
    copy.Print(printer.canvas.get(), nullptr, 0);
    EXPECT_TRUE(PrinterMarkAt(printer, c.mx, c.my));
    EXPECT_FALSE(PrinterMarkAt(printer, c.ox, c.oy));
}

}  // namespace

TEST(EnkoEndMarks, TransformKeepsEachMarkWithItsPoint)
{
    for (const MarkCase& c : kMarkCases) {
        SCOPED_TRACE(c.what);
        TEnko a = MarkedArc(c);
        a.Transform(0, 0, c.dx, c.dy, c.sx, c.sy, c.angleDeg * kPi / 180, 0, nullptr);
        ExpectMarkWhereTheCaseSays(a, c);
    }
}

TEST(EnkoEndMarks, MirrorKeepsEachMarkWithItsPoint)
{
    // Across the line x = 10: (x, y) goes to (20 - x, y).
    const TALine axis = MakeTALine(10, 0, 10, 20);
    for (const MarkCase& c : kMarkCases) {
        if (c.sx != -1 || c.sy != 1 || c.angleDeg != 0 || c.dx != 20 || c.dy != 0)
            continue;
        SCOPED_TRACE(c.what);
        TEnko a = MarkedArc(c);
        a.Mirror(&axis, nullptr);
        ExpectMarkWhereTheCaseSays(a, c);
    }
}

TEST(EnkoEndMarks, PlacedCopiesDrawEachMarkAtItsPoint)
{
    for (const MarkCase& c : kMarkCases) {
        SCOPED_TRACE(c.what);
        const double angle = c.angleDeg * kPi / 180;
        TEnko a = MarkedArc(c);

        figure_test::Printer printer;
        a.PrintPlaced(printer.canvas.get(), nullptr, c.dx, c.dy, c.sx, c.sy, angle, 0);
        EXPECT_TRUE(PrinterMarkAt(printer, c.mx, c.my));
        EXPECT_FALSE(PrinterMarkAt(printer, c.ox, c.oy));

        figure_test::Screen screen;
        a.DrawTransformed(&screen.canvas, nullptr, 0, 0, c.dx, c.dy, c.sx, c.sy, angle, false);
        EXPECT_TRUE(ScreenMarkAt(screen, c.mx, c.my));
        EXPECT_FALSE(ScreenMarkAt(screen, c.ox, c.oy));

        // The figure as placed on the screen, and a copy moved there for good,
        // look the same.
        TEnko moved = a;
        moved.Transform(0, 0, c.dx, c.dy, c.sx, c.sy, angle, 0, nullptr);
        figure_test::Screen direct;
        moved.Draw(&direct.canvas, nullptr, false);
        for (int y = 0; y < figure_test::Screen::kH; ++y)
            for (int x = 0; x < figure_test::Screen::kW; ++x)
                if (direct.canvas.Bitmap->Pixel(x, y) == kBrush) {
                    ASSERT_TRUE(NearPixel(*screen.canvas.Bitmap, x, y, kBrush, 1)) << x << "," << y;
                }
    }
}

TEST(EnkoEndMarks, MetafilePlacedCopiesDrawEachMarkAtItsPoint)
{
    for (const MarkCase& c : kMarkCases) {
        SCOPED_TRACE(c.what);
        TEnko a = MarkedArc(c);
        figure_test::Metafile meta;
        meta.canvas->TileWorldX2 = 20;
        meta.canvas->TileWorldY2 = 20;
        a.DrawToMetafilePlaced(meta.canvas.get(), nullptr, c.dx, c.dy, c.sx, c.sy, c.angleDeg * kPi / 180, 0);
        // The filled circle is an ellipse record about the mark's point.
        bool atMark = false;
        bool atOther = false;
        for (const EmfRecord* r : meta.All(emf::kEllipse)) {
            ASSERT_TRUE(r->box.has_value());
            const double x = (r->box->left + r->box->right) / 20.0;
            const double y = (r->box->top + r->box->bottom) / 20.0;
            atMark = atMark || std::hypot(x - c.mx, y - c.my) < 0.3;
            atOther = atOther || std::hypot(x - c.ox, y - c.oy) < 0.3;
        }
        EXPECT_TRUE(atMark);
        EXPECT_FALSE(atOther);
    }
}

TEST(EnkoEndMarks, ANegativeSweepDrawsAsItsPositiveTwin)
{
    // The arc from 90 to 0 degrees with arrows, and the same arc stored
    // counterclockwise with its decorations at the same points: each arrow
    // turns with the tangent at its own point, so both print alike.
    TEnko negative = MakeArc(10, 10, 6, kPi / 2, -kPi / 2);
    negative.startPoint.markKind = 3;
    negative.startPoint.markSize = 3;
    negative.startPoint.markAngle = 20;
    negative.endPoint.markKind = 1;
    negative.endPoint.markSize = 2;
    negative.endPoint.markAngle = 30;
    TEnko positive = MakeArc(10, 10, 6, 0, kPi / 2);
    positive.startPoint = negative.endPoint;
    positive.endPoint = negative.startPoint;
    positive.UpdateBounds(nullptr);
    for (TEnko* a : {&negative, &positive}) {
        a->penColor = kPen;
        a->brushColor = kBrush;
    }
    figure_test::Printer first;
    figure_test::Printer second;
    negative.Print(first.canvas.get(), nullptr, 0);
    positive.Print(second.canvas.get(), nullptr, 0);
    ASSERT_GT(first.Ink(), 0);
    EXPECT_EQ(first.tile.Image(), second.tile.Image());
    figure_test::Screen screen;
    figure_test::Screen twin;
    negative.Draw(&screen.canvas, nullptr, false);
    positive.Draw(&twin.canvas, nullptr, false);
    EXPECT_EQ(screen.canvas.Bitmap->Image(), twin.canvas.Bitmap->Image());
}

// An arc about a pixel in radius draws on the screen what its preview with
// no change (which always draws the normal look) draws, whatever tools the
// canvas held: the arcs under a pixel without end marks, which the drawing
// leaves out, draw nothing either way, and the others all they draw.
TEST(EnkoSmallArcs, DrawWhatTheirPreviewDraws)
{
    TDPalette palette;
    const auto canvas = kuvo_test::WhiteCanvas(palette, 40, 40, 1.0);
    const auto picture = [&](const std::function<void()>& draw) {
        canvas->Bitmap->FillRect(0, 0, 40, 40, clWhite);
        // Tools another figure may have left.
        canvas->SetPenColor(kLiteralColorIndex, 0x00FF00);
        canvas->SetPenStyle(3);
        canvas->SetPenWidth(3.0);
        canvas->SetBrushColor(kLiteralColorIndex, 0x00FFFF);
        canvas->SetBrushStyle(4);
        canvas->SetPenMode(pmXor);
        draw();
        return canvas->Bitmap->Image().copy();
    };
    int blank = 0, drawn = 0;
    for (const double r : {0.3, 0.999, 1.0, 1.6, 4.0})
        for (const double sweep : {2 * kPi, 1.2, -1.2})
            for (const int look : {0, 1, 2, 3})  // outline, fill, both, neither
                for (const int marks : {0, 1, 2})  // none, at the start, at the end
                    for (const bool trueWidth : {false, true}) {
                        TEnko a = MakeArc(20, 20, r, 0.4, sweep, r < 1.0 ? 0.5 : 1.0, 0.0);
                        a.penColor = kPen;
                        a.brushColor = kBrush;
                        a.outlineFlag = std::uint8_t(look != 1 && look != 3);
                        a.fillFlag = std::uint8_t(look == 1 || look == 2);
                        a.fullCircle = std::uint8_t(sweep == 2 * kPi);
                        if (marks == 1)
                            a.startPoint.markKind = 1, a.startPoint.markSize = 3.0;
                        if (marks == 2)
                            a.endPoint.markKind = 2, a.endPoint.markSize = 3.0;
                        const QImage plain = picture(
                            [&] { a.DrawTransformed(canvas.get(), nullptr, 0, 0, 0, 0, 1, 1, 0, trueWidth); });
                        const QImage own = picture([&] { a.Draw(canvas.get(), nullptr, trueWidth); });
                        ASSERT_TRUE(own == plain) << "radius " << r << ", sweep " << sweep << ", look " << look
                                                  << ", marks " << marks << (trueWidth ? ", true widths" : "");
                        QImage white(plain.size(), plain.format());
                        white.fill(Qt::white);
                        ++(plain == white ? blank : drawn);
                    }
    // Both kinds were met.
    EXPECT_GT(blank, 10);
    EXPECT_GT(drawn, 100);
}
