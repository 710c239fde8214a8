#include "geometry/snapcrossings.h"

#include "geometry/intersections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

// Square cells of the given pitch rounded as the screen rounds pixels; the
// y axis may point down.
class PixelCells : public TMarkCells {
public:
    PixelCells(double pitch, double ox, double oy, bool flip) : pitch_(pitch), ox_(ox), oy_(oy), flip_(flip) {}
    void CellOf(double x, double y, int& i, int& j) const override
    {
        i = int(std::floor((x - ox_) / pitch_ + 0.5));
        j = int(std::floor((flip_ ? oy_ - y : y - oy_) / pitch_ + 0.5));
    }
    void BoxOf(int i, int j, double& x1, double& y1, double& x2, double& y2) const override
    {
        x1 = ox_ + (i - 0.5) * pitch_, x2 = ox_ + (i + 0.5) * pitch_;
        y1 = flip_ ? oy_ - (j + 0.5) * pitch_ : oy_ + (j - 0.5) * pitch_;
        y2 = flip_ ? oy_ - (j - 0.5) * pitch_ : oy_ + (j + 0.5) * pitch_;
    }

private:
    double pitch_, ox_, oy_;
    bool flip_;
};

// Cells that are no boxes: the points are dealt round three cells.
class ScatteredCells : public TMarkCells {
public:
    void CellOf(double x, double y, int& i, int& j) const override
    {
        i = int(std::fmod(std::fabs(x * 1000.0 + y * 7000.0), 3.0));
        j = 0;
    }
    void BoxOf(int i, int j, double& x1, double& y1, double& x2, double& y2) const override
    {
        x1 = i, y1 = j, x2 = i + 1.0, y2 = j + 1.0;
    }
};

// What marking and offering every crossing LineCurveCrossingsNear lists
// comes to: the first of the nearest, and the last crossing in each cell in
// the order of the list.
TCurveCrossings Expected(double px, double py, double tol, const std::vector<TALine>& segments,
                         const std::vector<TAArc>& arcs, const std::vector<std::vector<TDPointInfo>>& paths,
                         const TMarkCells* cells)
{
    std::vector<TAPoint> all, curves;
    LineCurveCrossingsNear(px, py, tol, segments, arcs, paths, 32.0, all, curves);
    TCurveCrossings out;
    std::map<std::pair<int, int>, std::size_t> last;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const double d = std::hypot(curves[k].x - px, curves[k].y - py);
        if (!out.found || d < out.distance)
            out = TCurveCrossings{true, curves[k].x, curves[k].y, d, {}};
        if (cells != nullptr) {
            int i = 0, j = 0;
            cells->CellOf(curves[k].x, curves[k].y, i, j);
            last[{i, j}] = k;
        }
    }
    std::map<std::size_t, TAPoint> ordered;
    for (const auto& [cell, k] : last)
        ordered[k] = curves[k];
    for (const auto& [k, p] : ordered)
        out.marks.push_back(p);
    return out;
}

// Equal, or both not a number (what broken input may give).
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void ExpectSame(const TCurveCrossings& got, const TCurveCrossings& expected, int round)
{
    ASSERT_EQ(got.found, expected.found) << "round " << round;
    if (expected.found) {
        EXPECT_TRUE(Same(got.x, expected.x)) << "round " << round;
        EXPECT_TRUE(Same(got.y, expected.y)) << "round " << round;
        EXPECT_TRUE(Same(got.distance, expected.distance)) << "round " << round;
    }
    ASSERT_EQ(got.marks.size(), expected.marks.size()) << "round " << round;
    for (std::size_t k = 0; k < got.marks.size(); ++k) {
        EXPECT_TRUE(Same(got.marks[k].x, expected.marks[k].x)) << "round " << round << " mark " << k;
        EXPECT_TRUE(Same(got.marks[k].y, expected.marks[k].y)) << "round " << round << " mark " << k;
    }
}

TDPointInfo Node(double x, double y, uint8_t kind)
{
    TDPointInfo n;
    n.x = x;
    n.y = y;
    n.kind = kind;
    n.closeFlag = 0;
    return n;
}

struct Place {
    double px, py, tol;
    std::vector<TALine> segments;
    std::vector<TAArc> arcs;
    std::vector<std::vector<TDPointInfo>> paths;
};

// Lines and curves through a place from every side: long and short lines,
// lines too short to bound, a line of no length, lines through the point,
// tangents; circles and ellipses turned or not, flat ones, huge ones, ones
// through the point; now and then a path.
Place RandomPlace(std::mt19937& random, int round)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    Place p;
    p.px = 300 * unit(random), p.py = 300 * unit(random), p.tol = 0.5 + 4 * (unit(random) + 1);
    const int lines = 1 + round % 40, curves = 1 + (round * 7) % 35;
    for (int i = 0; i < lines; ++i) {
        const double a = 3.14159 * unit(random), off = p.tol * 1.2 * unit(random);
        const double cx = p.px - off * std::sin(a), cy = p.py + off * std::cos(a);
        double len = i % 5 == 0 ? 2000.0 : 0.5 + 20 * (unit(random) + 1);
        if (i % 17 == 8)
            len = 0.002;  // too short for the bounds
        if (i % 23 == 11)
            len = 0.0;
        TALine s = MakeTALine(cx - len * std::cos(a) * (unit(random) + 1.05), cy - len * std::sin(a),
                              cx + len * std::cos(a), cy + len * std::sin(a));
        if (i % 7 == 3)
            s.x1 = p.px, s.y1 = p.py;
        p.segments.push_back(s);
    }
    for (int i = 0; i < curves; ++i) {
        double r = 0.3 + 25 * (unit(random) + 1);
        if (i % 11 == 7)
            r = 5e4;
        const double a = 3.14159 * unit(random), off = r + p.tol * 1.3 * unit(random);
        const double cx = p.px + off * std::cos(a), cy = p.py + off * std::sin(a);
        const double ratio = i % 3 == 0 ? 0.2 + (unit(random) + 1) : i % 13 == 5 ? 0.0 : 1.0;
        p.arcs.push_back(MakeTAEllipse(cx, cy, r, ratio, i % 2 ? 90 * unit(random) : 0.0));
        if (i % 9 == 4 && !p.segments.empty()) {
            // A circle the first segment touches.
            const TALine& s = p.segments.front();
            const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, len = std::hypot(dx, dy);
            if (len > 0.1) {
                const double fx = p.px, fy = p.py;
                const double t = ((fx - s.x1) * dx + (fy - s.y1) * dy) / (len * len);
                const double qx = s.x1 + t * dx, qy = s.y1 + t * dy;
                p.arcs.push_back(MakeTAEllipse(qx - 3.0 * dy / len, qy + 3.0 * dx / len, 3.0, 1.0, 0.0));
            }
        }
    }
    if (round % 5 == 0) {
        const double x = p.px, y = p.py;
        p.paths.push_back({Node(x - 5, y - 3, 0), Node(x + 5, y + 2, 1), Node(x + 6, y - 4, 2),
                           Node(x - 2, y + 6, 2), Node(x - 6, y - 1, 2)});
    }
    return p;
}

TEST(CurveCrossingsNearTest, AsMarkingAndOfferingEveryCrossingListed)
{
    std::mt19937 random(26);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int round = 0; round < 400; ++round) {
        const Place p = RandomPlace(random, round);
        // Pixels from a tenth of the tolerance to twice it; the last rounds
        // have far too many cells to walk.
        const double pitch = round >= 380 ? p.tol / 500.0 : p.tol * (0.1 + 0.95 * (unit(random) + 1));
        const PixelCells cells(pitch, 1000 * unit(random), 1000 * unit(random), round % 2 == 0);
        TCurveCrossings got;
        CurveCrossingsNear(p.px, p.py, p.tol, p.segments, p.arcs, p.paths, 32.0, &cells, got);
        ExpectSame(got, Expected(p.px, p.py, p.tol, p.segments, p.arcs, p.paths, &cells), round);
        if (HasFailure())
            return;
    }
}

// Many lines and arcs through one place, as at a million figures: a
// crossing for nearly every pair and many in each cell.
TEST(CurveCrossingsNearTest, CrowdedPlace)
{
    std::mt19937 random(261);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    Place p;
    p.px = 420.5, p.py = 297.25, p.tol = 5.5;
    for (int i = 0; i < 300; ++i) {
        const double a = 3.14159 * unit(random), off = p.tol * unit(random), len = i % 4 == 0 ? 900.0 : 15.0;
        const double cx = p.px - off * std::sin(a), cy = p.py + off * std::cos(a);
        p.segments.push_back(MakeTALine(cx - len * std::cos(a), cy - len * std::sin(a), cx + len * std::cos(a),
                                        cy + len * std::sin(a)));
    }
    for (int i = 0; i < 250; ++i) {
        const double r = 1 + 29 * (unit(random) + 1) / 2, a = 3.14159 * unit(random), off = r + p.tol * unit(random);
        p.arcs.push_back(MakeTAEllipse(p.px + off * std::cos(a), p.py + off * std::sin(a), r, i % 5 == 0 ? 0.5 : 1.0,
                                       i % 5 == 0 ? 180 * unit(random) : 0.0));
    }
    const PixelCells cells(p.tol / 10.0, 0.0, 594.0, true);
    TCurveCrossings got;
    CurveCrossingsNear(p.px, p.py, p.tol, p.segments, p.arcs, p.paths, 32.0, &cells, got);
    const TCurveCrossings expected = Expected(p.px, p.py, p.tol, p.segments, p.arcs, p.paths, &cells);
    EXPECT_GT(expected.marks.size(), 250u);
    ExpectSame(got, expected, 0);
}

// Without cells no marks are sought; cells that are no boxes are not
// walked, and every pair is crossed for them.
TEST(CurveCrossingsNearTest, NoCellsOrCellsThatAreNoBoxes)
{
    std::mt19937 random(2026);
    const ScatteredCells scattered;
    for (int round = 0; round < 40; ++round) {
        const Place p = RandomPlace(random, round);
        TCurveCrossings got;
        CurveCrossingsNear(p.px, p.py, p.tol, p.segments, p.arcs, p.paths, 32.0, nullptr, got);
        ExpectSame(got, Expected(p.px, p.py, p.tol, p.segments, p.arcs, p.paths, nullptr), round);
        CurveCrossingsNear(p.px, p.py, p.tol, p.segments, p.arcs, p.paths, 32.0, &scattered, got);
        ExpectSame(got, Expected(p.px, p.py, p.tol, p.segments, p.arcs, p.paths, &scattered), round);
    }
}

// Broken input finds what the plain crossing finds and nothing breaks.
TEST(CurveCrossingsNearTest, BrokenInput)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    const PixelCells cells(0.5, 0.0, 0.0, true);
    const std::vector<TALine> segments = {MakeTALine(-10, 0, 10, 0), MakeTALine(nan, 0, 10, 1),
                                          MakeTALine(-inf, 1, inf, 1), MakeTALine(0, -10, 0, 10)};
    const std::vector<TAArc> arcs = {MakeTAEllipse(0, 3, 3, 1.0, 0.0), MakeTAEllipse(nan, 0, 2, 1.0, 0.0),
                                     MakeTAEllipse(0, 0, inf, 0.5, 30.0), MakeTAEllipse(0, 0, 2, nan, 0.0),
                                     MakeTAEllipse(1, 1, 2, 0.5, nan), MakeTAEllipse(0, -2, 2, 0.5, 45.0)};
    for (const auto& [px, py, tol] : {std::tuple{0.1, 0.2, 3.0}, std::tuple{nan, 0.0, 3.0}, std::tuple{0.0, 0.0, nan},
                                      std::tuple{0.0, 0.0, 0.0}, std::tuple{0.0, 0.0, inf}}) {
        for (const TMarkCells* c : {static_cast<const TMarkCells*>(nullptr), static_cast<const TMarkCells*>(&cells)}) {
            TCurveCrossings got;
            CurveCrossingsNear(px, py, tol, segments, arcs, {}, 32.0, c, got);
            ExpectSame(got, Expected(px, py, tol, segments, arcs, {}, c), 0);
        }
    }
}

}  // namespace
