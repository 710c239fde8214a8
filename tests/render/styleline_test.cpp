#include "render/styleline.h"

#include "platform/surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Dash {
    int from;
    int to;
    bool operator==(const Dash&) const = default;
};

void PrintTo(const Dash& d, std::ostream* os) { *os << "[" << d.from << ", " << d.to << "]"; }

// The horizontal dashes a walk records on a surface with an open path (the
// x of each drawn piece's start and end); zero-length pieces draw nothing
// and are left out.
std::vector<Dash> RecordedDashes(DrawingSurface& s)
{
    std::vector<Dash> out;
    const auto points = s.PathPoints();
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].kind != PathPointKind::Line)
            continue;
        const int a = int(points[i - 1].point.x());
        const int b = int(points[i].point.x());
        if (a != b)
            out.push_back(Dash{a, b});
    }
    return out;
}

// Walks the style from (x0, 0) to (x1, 0) in an open path and returns the dashes.
std::vector<Dash> Walk(TDStyleLine& style, int penWidth, int x0, int x1)
{
    DrawingSurface s(8, 8);
    s.SetPenWidth(penWidth);
    s.BeginPath();
    style.PenPos.x = x0;
    style.PenPos.y = 0;
    style.LineTo(&s, x1, 0);
    s.EndPath();
    return RecordedDashes(s);
}

// The pixels of row y that differ from white.
std::vector<int> LitPixels(const DrawingSurface& s, int y)
{
    std::vector<int> lit;
    for (int x = 0; x < s.Width(); ++x)
        if (s.Pixel(x, y) != clWhite)
            lit.push_back(x);
    return lit;
}

TDStyleLine OnePixelStyle(int type)
{
    TDStyleLine style;
    style.Init();
    // The lengths the canvas sets for a 1-pixel pen.
    style.SetLongDash(20);
    style.SetShortDash(2);
    style.SetMediumDash(12);
    style.SetGap(3);
    style.SetType(type);
    return style;
}

TEST(StyleLineTest, InitGivesTheDefaults)
{
    TDStyleLine style;
    style.Type = 7;
    style.Phase = 4;
    style.Init();
    EXPECT_EQ(style.Type, 1);
    EXPECT_EQ(style.LongDash, 10);
    EXPECT_EQ(style.ShortDash, 2);
    EXPECT_EQ(style.MediumDash, 5);
    EXPECT_EQ(style.Gap, 2);
    EXPECT_EQ(style.Phase, 0);
}

TEST(StyleLineTest, ShortDashesOverTwelvePixels)
{
    DrawingSurface s(20, 3);
    TDStyleLine style = OnePixelStyle(2);
    style.PenPos.x = 0;
    style.PenPos.y = 1;
    style.LineTo(&s, 12, 1);
    // Dashes [0, 2), [5, 7), [10, 12): the line's last pixel is never drawn.
    EXPECT_EQ(LitPixels(s, 1), (std::vector<int>{0, 1, 5, 6, 10, 11}));
    // The gap after the third dash passes the end: the phase is phi + L.
    EXPECT_DOUBLE_EQ(style.Phase, 12);
}

TEST(StyleLineTest, ThePhaseCarriesOverBetweenSegments)
{
    DrawingSurface whole(20, 3);
    TDStyleLine one = OnePixelStyle(2);
    one.PenPos.x = 0;
    one.PenPos.y = 1;
    one.LineTo(&whole, 12, 1);

    DrawingSurface split(20, 3);
    TDStyleLine two = OnePixelStyle(2);
    two.PenPos.x = 0;
    two.PenPos.y = 1;
    two.LineTo(&split, 6, 1);
    two.PenPos.x = 6;
    two.LineTo(&split, 12, 1);

    EXPECT_EQ(LitPixels(split, 1), LitPixels(whole, 1));
    // The second segment ends in the gap after its last dash: phi + L.
    EXPECT_DOUBLE_EQ(two.Phase, 1 + 6);
}

TEST(StyleLineTest, ACarriedPhaseStartsInsideTheCycle)
{
    TDStyleLine style = OnePixelStyle(2);
    // 12 reduces to 2: the first 3 pixels are the rest of a gap.
    style.SetPhase(12);
    EXPECT_EQ(Walk(style, 1, 0, 12), (std::vector<Dash>{{3, 5}, {8, 10}}));
}

struct PatternCase {
    const char* name;
    int type;
    int length;
    std::vector<Dash> dashes;
};

class StyleLinePatternTest : public testing::TestWithParam<PatternCase> {};

TEST_P(StyleLinePatternTest, DashesOfAOnePixelPen)
{
    const PatternCase& c = GetParam();
    TDStyleLine style = OnePixelStyle(c.type);
    EXPECT_EQ(Walk(style, 1, 0, c.length), c.dashes);
}

INSTANTIATE_TEST_SUITE_P(
    Types, StyleLinePatternTest,
    testing::Values(PatternCase{"Solid", 1, 30, {{0, 30}}}, PatternCase{"SolidTen", 10, 30, {{0, 30}}},
                    PatternCase{"SolidFourteen", 14, 30, {{0, 30}}},
                    PatternCase{"Short", 2, 12, {{0, 2}, {5, 7}, {10, 12}}},
                    PatternCase{"Medium", 3, 40, {{0, 12}, {15, 27}, {30, 40}}},
                    PatternCase{"MediumEleven", 11, 40, {{0, 12}, {15, 27}, {30, 40}}},
                    PatternCase{"Long", 4, 60, {{0, 24}, {27, 51}, {54, 60}}},
                    PatternCase{"Chain", 5, 60, {{0, 20}, {23, 25}, {28, 48}, {51, 53}, {56, 60}}},
                    PatternCase{"ChainTwelve", 12, 30, {{0, 20}, {23, 25}, {28, 30}}},
                    PatternCase{"LongChain", 6, 50, {{0, 40}, {43, 45}, {48, 50}}},
                    PatternCase{"DoubleChain", 7, 40, {{0, 20}, {23, 25}, {28, 30}, {33, 40}}},
                    PatternCase{"LongDoubleChain", 8, 60, {{0, 40}, {43, 45}, {48, 50}, {53, 60}}},
                    // Dots of 1 pixel every 5.5 pixels, positions truncated.
                    PatternCase{"Dots", 9, 20, {{0, 1}, {5, 6}, {11, 12}, {16, 17}}},
                    PatternCase{"UnknownIsSolid", 15, 30, {{0, 30}}},
                    PatternCase{"NegativeUnknownIsSolid", -4, 30, {{0, 30}}},
                    PatternCase{"None", 0, 30, {}}, PatternCase{"NoneMinusOne", -1, 30, {}}),
    [](const testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

TEST(StyleLineTest, SolidTypesAdvanceThePositionUnknownTypesDoNot)
{
    DrawingSurface s(40, 3);
    TDStyleLine solid = OnePixelStyle(1);
    solid.LineTo(&s, 30, 1);
    EXPECT_EQ(solid.PenPos.x, 30);
    EXPECT_EQ(solid.PenPos.y, 1);

    TDStyleLine unknown = OnePixelStyle(15);
    unknown.LineTo(&s, 30, 1);
    EXPECT_EQ(unknown.PenPos.x, 0);
    EXPECT_EQ(unknown.PenPos.y, 0);
}

TEST(StyleLineTest, TheDashingSetsTheSurfacePenSolid)
{
    DrawingSurface s(20, 3);
    s.SetPenStyle(PenStyle::Clear);
    TDStyleLine style = OnePixelStyle(2);
    style.PenPos.y = 1;
    style.LineTo(&s, 12, 1);
    EXPECT_EQ(s.Pen().style, PenStyle::Solid);
    EXPECT_FALSE(LitPixels(s, 1).empty());
}

TEST(StyleLineTest, TypesZeroAndMinusOneDrawNothingAndChangeNothing)
{
    for (int type : {0, -1}) {
        DrawingSurface s(20, 3);
        TDStyleLine style = OnePixelStyle(type);
        style.SetPhase(3);
        style.PenPos.y = 1;
        style.LineTo(&s, 12, 1);
        EXPECT_TRUE(LitPixels(s, 1).empty()) << type;
        EXPECT_EQ(style.Phase, 3) << type;
        EXPECT_EQ(style.PenPos.x, 0) << type;
    }
}

TEST(StyleLineTest, ASegmentOfLengthZeroKeepsTheReducedPhase)
{
    DrawingSurface s(20, 3);
    TDStyleLine style = OnePixelStyle(2);
    style.SetPhase(13);
    style.PenPos.x = 4;
    style.PenPos.y = 1;
    style.LineTo(&s, 4, 1);
    EXPECT_TRUE(LitPixels(s, 1).empty());
    EXPECT_DOUBLE_EQ(style.Phase, 3);
}

TEST(StyleLineTest, TheShortDashIsShortenedByTheWiderPen)
{
    // A 3-pixel pen with w = 3 and type 3: dashes of 36 - 2 = 34, gaps of 9.
    TDStyleLine style = OnePixelStyle(3);
    style.SetMediumDash(36);
    style.SetGap(9);
    EXPECT_EQ(Walk(style, 3, 0, 100), (std::vector<Dash>{{0, 34}, {43, 77}, {86, 100}}));
}

TEST(StyleLineTest, WalkersFallBackToSolid)
{
    DrawingSurface s(40, 3);
    TDStyleLine style = OnePixelStyle(5);
    s.BeginPath();
    style.ChainTo(&s, 0, 0, 30, 0, 7, 0, 0);
    style.DoubleChainTo(&s, 0, 0, 30, 0, 7, 0, 0);
    style.DashTo(&s, 0, 0, 30, 0, 0, 0);
    s.EndPath();
    EXPECT_EQ(RecordedDashes(s), (std::vector<Dash>{{0, 30}, {0, 30}, {0, 30}}));
    EXPECT_EQ(style.Phase, 0);
}

TEST(StyleLineTest, DiagonalSegmentsMeasureAlongTheLine)
{
    DrawingSurface s(8, 8);
    TDStyleLine style = OnePixelStyle(2);
    s.BeginPath();
    style.PenPos.x = 0;
    style.PenPos.y = 0;
    style.LineTo(&s, 30, 40);  // 50 pixels long
    s.EndPath();
    const auto points = s.PathPoints();
    ASSERT_GE(points.size(), 2u);
    // The first dash ends 2 pixels along: (1.2, 1.6) truncated.
    EXPECT_EQ(points[1].point, QPointF(1, 1));
    // Ten whole cycles end exactly on the end point.
    EXPECT_DOUBLE_EQ(style.Phase, 0);
}

// Lengths that no figure sets but a file's values could produce: the walk
// still ends at once and draws something sensible.
TEST(StyleLineTest, LengthsFromNowhereStillEnd)
{
    struct Case {
        const char* name;
        double shortDash, gap, phase;
        std::vector<Dash> dashes;
    };
    const Case cases[] = {
        // Sub-pixel cycles cannot show as dashes: solid.
        {"tiny", 1e-300, 1e-300, 0, {{0, 1000}}},
        // Negative lengths count as nothing: the gaps alone make no cycle.
        {"negative", -5, -3, 0, {{0, 1000}}},
        // A phase far beyond the cycle is reduced at once.
        {"huge phase", 2, 3, 1e300, {}},
        {"nan phase", 2, 3, std::nan(""), {}},
        {"infinite gap", 2, INFINITY, 0, {{0, 1000}}},
    };
    for (const Case& c : cases) {
        TDStyleLine style = OnePixelStyle(2);
        style.SetShortDash(c.shortDash);
        style.SetGap(c.gap);
        style.SetPhase(c.phase);
        const auto dashes = Walk(style, 1, 0, 1000);
        if (!c.dashes.empty()) {
            EXPECT_EQ(dashes, c.dashes) << c.name;
        }
        EXPECT_TRUE(std::isfinite(style.Phase)) << c.name;
    }
}

TEST(StyleLineTest, NoTargetDrawsNothing)
{
    TDStyleLine style = OnePixelStyle(2);
    style.LineTo(nullptr, 10, 10);
    EXPECT_EQ(style.Phase, 0);
}

}  // namespace
