/*
 * Checks which stretches of a line a dash-pattern drawer puts down, given a line type and a few
 * lengths. Most tests draw into a metafile recorder and read its records back as segments, so
 * positions compare exactly; the last one looks at pixels on a real surface. A recorded test sets
 * the lengths, picks a type, draws one or more pieces and only then collects the segments, since
 * collecting finishes the recording. The drawer's pen position and phase live between pieces, and
 * much of the testing is about how they carry over.
 */
#include "output/prnstyleline.h"
#include "platform/emf.h"
#include "platform/emfreader.h"
#include "platform/surface.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A drawn segment, as the target received it.
struct Segment {
    int x1, y1, x2, y2;
    bool operator==(const Segment&) const = default;
};

// GoogleTest prints a failed comparison through this operator. It is found by argument-dependent
// lookup, so it has to stay in the namespace of Segment.
std::ostream& operator<<(std::ostream& os, const Segment& s)
{
    return os << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

// The drawer over a metafile recorder, whose MOVETOEX and LINETO records
// show every call the walk made.
class RecordedDrawer {
public:
    RecordedDrawer() : recorder_(EmfDevice::AtResolution(1000, 1000, 254))
    {
        // The target points at this object's own recorder, so a copied RecordedDrawer would still
        // draw into the original's.
        drawer.Target = &recorder_;
    }

    // The lengths the canvases give for a pen of w pixels.
    void SetPenWidth(int w)
    {
        recorder_.SetPenWidth(w);
        drawer.SetLongLength(20.0 * w);
        drawer.SetShortLength(2.0 * w);
        drawer.SetMediumLength(12.0 * w);
        drawer.SetGapLength(3.0 * w);
        drawer.SetPhase(0.0);
    }

    // Sets the start explicitly but leaves the phase alone, so a second call continues the pattern
    // where the previous piece left it, even if the coordinates jump.
    void Piece(int x1, int y1, int x2, int y2)
    {
        drawer.PenX = x1;
        drawer.PenY = y1;
        drawer.LineTo(x2, y2);
    }

    // The segments of non-zero length drawn so far.
    std::vector<Segment> Segments()
    {
        const std::optional<EmfDocument> doc = ReadEmf(recorder_.Finish());
        EXPECT_TRUE(doc.has_value());
        std::vector<Segment> out;
        // EXPECT_TRUE does not stop the function, so this return keeps an unreadable metafile from
        // being dereferenced below.
        if (!doc)
            return out;
        QPoint at;
        for (const EmfRecord& r : doc->records) {
            if (r.type == emf::kMoveToEx && !r.points.empty()) {
                at = r.points[0];
            } else if (r.type == emf::kLineTo && !r.points.empty()) {
                const QPoint to = r.points[0];
                // Zero-length lines are dropped, so expectations list visible dashes only. The
                // position is still updated, because a LINETO starts where the previous record
                // ended.
                if (to != at)
                    out.push_back({at.x(), at.y(), to.x(), to.y()});
                at = to;
            }
        }
        return out;
    }

    TDPrnStyleLine<EmfRecorder> drawer;

private:
    EmfRecorder recorder_;
};

}  // namespace

// One horizontal line from (0, 0) to (length, 0). The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct DashCase {
    const char* name;
    int type;
    int penWidth;
    int length;
    std::vector<Segment> expected;
};

class PrnStyleLinePatterns : public testing::TestWithParam<DashCase> {};

TEST_P(PrnStyleLinePatterns, DrawsTheElementsOfThePattern)
{
    const DashCase& c = GetParam();
    RecordedDrawer d;
    d.SetPenWidth(c.penWidth);
    d.drawer.SetType(c.type);
    d.Piece(0, 0, c.length, 0);
    EXPECT_EQ(d.Segments(), c.expected);
    EXPECT_EQ(d.drawer.PenX, c.length);
}

// Each dash starts one period after the last, and the line's end cuts the final one. DottedWide
// has period 4 + 9 = 13, giving starts at 0, 13, 26 and 39, the last cut at 40. LongDoubleChain
// has period 40 + 3 + 1 + 3 + 1 + 3 = 51, so a length of 50 ends inside the closing gap.
INSTANTIATE_TEST_SUITE_P(
    Types, PrnStyleLinePatterns,
    testing::Values(
        // Dotted, 1-pixel pen: dash 2 - 1, gap 3.
        DashCase{"DottedThin", 2, 1, 18, {{0, 0, 1, 0}, {4, 0, 5, 0}, {8, 0, 9, 0}, {12, 0, 13, 0}, {16, 0, 17, 0}}},
        // Dotted, 3-pixel pen: dash 6 - 2, gap 9.
        DashCase{"DottedWide", 2, 3, 40, {{0, 0, 4, 0}, {13, 0, 17, 0}, {26, 0, 30, 0}, {39, 0, 40, 0}}},
        // Fine dots: 1 pixel, gap 1.5 x gap = 4.5 pen widths, whatever e is.
        DashCase{"FineDots", 9, 2, 25, {{0, 0, 1, 0}, {10, 0, 11, 0}, {20, 0, 21, 0}}},
        // Dashed: 12 - 1, gap 3; long dashes 24 - 1.
        DashCase{"Dashed", 3, 1, 30, {{0, 0, 11, 0}, {14, 0, 25, 0}, {28, 0, 30, 0}}},
        DashCase{"DashedType11", 11, 1, 30, {{0, 0, 11, 0}, {14, 0, 25, 0}, {28, 0, 30, 0}}},
        DashCase{"LongDashes", 4, 1, 30, {{0, 0, 23, 0}, {26, 0, 30, 0}}},
        // Chain: long 20, gap 3, short 1, gap 3.
        DashCase{"Chain", 5, 1, 60, {{0, 0, 20, 0}, {23, 0, 24, 0}, {27, 0, 47, 0}, {50, 0, 51, 0}, {54, 0, 60, 0}}},
        DashCase{"LongChain", 6, 1, 50, {{0, 0, 40, 0}, {43, 0, 44, 0}, {47, 0, 50, 0}}},
        // Double chain: long 20, gap, short, gap, short, gap.
        DashCase{"DoubleChain", 7, 1, 40, {{0, 0, 20, 0}, {23, 0, 24, 0}, {27, 0, 28, 0}, {31, 0, 40, 0}}},
        DashCase{"LongDoubleChain", 8, 1, 50, {{0, 0, 40, 0}, {43, 0, 44, 0}, {47, 0, 48, 0}}},
        DashCase{"Solid", 1, 1, 30, {{0, 0, 30, 0}}}, DashCase{"SolidType14", 14, 2, 30, {{0, 0, 30, 0}}}),
    [](const testing::TestParamInfo<DashCase>& info) { return std::string(info.param.name); });

TEST(PrnStyleLine, NoLineTypesDrawNothingAndKeepThePenPosition)
{
    for (int type : {0, -1}) {
        RecordedDrawer d;
        d.SetPenWidth(1);
        d.drawer.PenX = 5;
        d.drawer.PenY = 7;
        d.drawer.SetType(type);
        d.drawer.LineTo(50, 7);
        // Had the position advanced to 50, the solid line below would run from 50 to 20 instead of
        // from 5.
        EXPECT_EQ(d.drawer.PenX, 5);
        // The next line of another type starts from the old position.
        d.drawer.SetType(1);
        d.drawer.LineTo(20, 7);
        EXPECT_EQ(d.Segments(), (std::vector<Segment>{{5, 7, 20, 7}})) << type;
    }
}

TEST(PrnStyleLine, UnknownTypeDrawsSolidButStays)
{
    RecordedDrawer d;
    d.SetPenWidth(1);
    d.drawer.SetType(15);
    d.Piece(3, 4, 30, 4);
    // Unlike types 1 and 14, which also draw solid, this type leaves the pen at the start of the
    // piece.
    EXPECT_EQ(d.drawer.PenX, 3);
    EXPECT_EQ(d.drawer.PenY, 4);
    EXPECT_EQ(d.Segments(), (std::vector<Segment>{{3, 4, 30, 4}}));
}

TEST(PrnStyleLine, PhaseCarriesFromPieceToPiece)
{
    // Dashed (11 on, 3 off) in pieces of 2, 5 and 23 pixels draws the same
    // dashes as one piece of 30.
    RecordedDrawer whole;
    whole.SetPenWidth(1);
    whole.drawer.SetType(3);
    whole.Piece(0, 0, 30, 0);

    RecordedDrawer pieces;
    pieces.SetPenWidth(1);
    pieces.drawer.SetType(3);
    pieces.Piece(0, 0, 2, 0);
    // The phase is the distance already walked: the next piece begins 2 pixels into the 11-pixel
    // dash and has 9 of it left.
    EXPECT_EQ(pieces.drawer.Phase, 2.0);
    pieces.Piece(2, 0, 7, 0);
    pieces.Piece(7, 0, 30, 0);
    EXPECT_EQ(pieces.Segments(),
              (std::vector<Segment>{{0, 0, 2, 0}, {2, 0, 7, 0}, {7, 0, 11, 0}, {14, 0, 25, 0}, {28, 0, 30, 0}}));
    EXPECT_EQ(whole.Segments(), (std::vector<Segment>{{0, 0, 11, 0}, {14, 0, 25, 0}, {28, 0, 30, 0}}));
}

TEST(PrnStyleLine, DoubleChainContinuesInsideItsSecondShortDashAndLastGap)
{
    // Pen 2: long 40, gap 6, short 4 - 1 = 3; period 64, second short dash
    // from 55 to 58, last gap from 58 to 64.
    const std::vector<Segment> whole = {{0, 0, 40, 0}, {46, 0, 49, 0}, {55, 0, 58, 0}, {64, 0, 100, 0}};
    {
        RecordedDrawer d;
        d.SetPenWidth(2);
        d.drawer.SetType(7);
        // Stops 1 pixel into the second short dash, so the next piece must first draw its
        // remaining 2 pixels, 56 to 58.
        d.Piece(0, 0, 56, 0);
        d.Piece(56, 0, 100, 0);
        EXPECT_EQ(d.Segments(),
                  (std::vector<Segment>{{0, 0, 40, 0}, {46, 0, 49, 0}, {55, 0, 56, 0}, {56, 0, 58, 0}, {64, 0, 100, 0}}));
    }
    {
        RecordedDrawer d;
        d.SetPenWidth(2);
        d.drawer.SetType(7);
        // Stops 2 pixels into the last gap; the remaining 4 put the next long dash at 64.
        d.Piece(0, 0, 60, 0);
        d.Piece(60, 0, 100, 0);
        EXPECT_EQ(d.Segments(), whole);
        EXPECT_EQ(d.drawer.Period, 64.0);
    }
    {
        // Two whole periods and a bit: the phase is reduced by the full
        // period of six elements.
        RecordedDrawer d;
        d.SetPenWidth(2);
        d.drawer.SetType(7);
        // The phase of 178 is 50 into the third period, which began at 128. The next period
        // therefore starts at 192, where the last segment is expected.
        d.Piece(0, 0, 128 + 50, 0);
        d.Piece(178, 0, 200, 0);
        const std::vector<Segment> segments = d.Segments();
        ASSERT_FALSE(segments.empty());
        EXPECT_EQ(segments.back(), (Segment{192, 0, 200, 0}));
    }
}

TEST(PrnStyleLine, PieceEndingAtAPeriodsEndRestartsThePhase)
{
    RecordedDrawer d;
    d.SetPenWidth(1);
    d.drawer.SetType(2);  // period 4
    d.Piece(0, 0, 8, 0);
    EXPECT_EQ(d.drawer.Phase, 0.0);
    d.Piece(0, 0, 6, 0);
    // Only a piece ending exactly on a period resets the phase. Here 6 stays 6 although the period
    // is 4, so code reading Phase must not assume it is below the period.
    EXPECT_EQ(d.drawer.Phase, 6.0);
}

TEST(PrnStyleLine, DegeneratePatternsDrawSolidLines)
{
    RecordedDrawer d;
    d.drawer.DashTo(0, 0, 0.0, 0.0, 10, 0);
    // A single positive length, 7.0, beside two zeros is not enough to form a pattern, so the line
    // comes out solid.
    d.drawer.ChainTo(0, 5, 0.0, 0.0, 7.0, 10, 5);
    d.drawer.DoubleChainTo(0, 9, 0.0, 0.0, 7.0, 10, 9);
    EXPECT_EQ(d.Segments(), (std::vector<Segment>{{0, 0, 10, 0}, {0, 5, 10, 5}, {0, 9, 10, 9}}));
}

TEST(PrnStyleLine, DiagonalPiecesFollowTheirDirection)
{
    RecordedDrawer d;
    d.SetPenWidth(1);
    d.drawer.SetType(3);  // 11 on, 3 off
    // The piece runs toward negative y, so dash ends must take their sign from the direction: 11
    // on and 3 off give -11, -14, -25, -28.
    d.Piece(0, 0, 0, -30);
    EXPECT_EQ(d.Segments(), (std::vector<Segment>{{0, 0, 0, -11}, {0, -14, 0, -25}, {0, -28, 0, -30}}));
}

TEST(PrnStyleLine, PatternsBelowAPixelAndHugePhasesStayBounded)
{
    RecordedDrawer d;
    d.drawer.SetType(2);
    d.drawer.SetShortLength(1.0 + 1e-9);  // a dot of almost nothing
    d.drawer.SetGapLength(1e-9);
    // With a period of about 2e-9, stepping dash by dash over 2^30 pixels would take some 5e17
    // steps. One solid segment is expected instead.
    d.Piece(0, 0, 1 << 30, 0);
    d.drawer.SetShortLength(2.0);
    d.drawer.SetGapLength(3.0);
    // At 1e300 subtracting a period of 4 changes nothing in a double, so a loop of subtractions
    // would never end. Only completion matters here; the dots of this second line are not
    // compared.
    d.drawer.SetPhase(1e300);
    d.Piece(0, 5, 9, 5);
    const std::vector<Segment> segments = d.Segments();
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments.front(), (Segment{0, 0, 1 << 30, 0}));
}

TEST(PrnStyleLine, DottedThinPenLightsEveryFourthPixel)
{
    DrawingSurface surface(40, 3);
    TDPrnStyleLine<DrawingSurface> drawer;
    drawer.Target = &surface;
    surface.SetPen(SurfacePen{clBlack, 1, PenStyle::Dash, {}});
    drawer.SetShortLength(2.0);
    drawer.SetGapLength(3.0);
    drawer.SetType(2);
    drawer.PenX = 0;
    drawer.PenY = 1;
    drawer.LineTo(39, 1);
    // The pen started as Dash. It must end up Solid, or the surface's own dashing would break up
    // the drawer's dashes.
    EXPECT_EQ(surface.Pen().style, PenStyle::Solid);
    // A dot of 2 - 1 = 1 and a gap of 3 repeat every 4 pixels. The loop stops before x = 39, the
    // line's end point.
    for (int x = 0; x < 39; ++x)
        EXPECT_EQ(surface.Pixel(x, 1), x % 4 == 0 ? std::int64_t(clBlack) : std::int64_t(clWhite)) << x;
}
