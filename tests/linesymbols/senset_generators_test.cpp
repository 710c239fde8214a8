// The generators: the preview, the placements at a point, along two points,
// on a guide line and between two lines, with the figures they put into the
// document and the results they give.

#include "senset_fixture.h"

#include <cmath>
#include <numbers>

namespace {

using namespace symboltest;

constexpr double kPi = std::numbers::pi;

class SymbolGeneratorTest : public SymbolFileTest {
protected:
    TASenData Set(const std::string& lines, const char* end = "999") { return TASenData(&doc, WriteSet(lines, end), 1); }
    static TSymbolLine Line(double x1, double y1, double x2, double y2)
    {
        TSymbolLine l;
        l.ends.x1 = x1, l.ends.y1 = y1, l.ends.x2 = x2, l.ends.y2 = y2;
        l.penColor = 0x0000FF;
        l.lineType = 3;
        return l;
    }
};

TEST_F(SymbolGeneratorTest, AtAPointWithoutALineTheSymbolStandsUnturnedAtTheClick)
{
    TASenData set = Set("100,0,0,0,10,0\n100,0,0,0,0,5\n");
    EXPECT_EQ(set.PlaceAtPoint(nullptr, 5, 5, 1, 1), 2);
    const auto lines = All<TSen>();
    ASSERT_EQ(lines.size(), 2u);
    ExpectLine(lines[0], 5, 5, 15, 5);
    ExpectLine(lines[1], 5, 5, 5, 10);
}

TEST_F(SymbolGeneratorTest, AtALineTheSymbolStandsAtTheNearerEndTurnedAwayFromTheOther)
{
    const struct {
        double clickX, clickY;
        double x2, y2;
    } rows[] = {
        {19, 1, 30, 0},   // near the end: along the line
        {1, 1, -10, 0},   // near the start: turned back
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.clickX);
        TASenData set = Set("100,0,0,0,10,0\n");
        const TSymbolLine l = Line(0, 0, 20, 0);
        const int before = Count();
        set.PlaceAtPoint(&l, row.clickX, row.clickY, 1, 1);
        ASSERT_EQ(Count(), before + 1);
        const TSen* line = dynamic_cast<TSen*>(Layer().children.back());
        ExpectLine(line, row.clickX < 10 ? 0 : 20, 0, row.x2, row.y2, 1e-9);
    }
}

TEST_F(SymbolGeneratorTest, ASemicircleAtALineEndTurnedByNinetyDegreesSpansNinetyToTwoSeventy)
{
    TASenData set = Set("100,0,0,0,0,180,1,1,0,e,5\n");
    const TSymbolLine l = Line(0, 0, 0, 10);
    set.PlaceAtPoint(&l, 0, 9, 1, 1);
    const auto arcs = All<TEnko>();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->startAngle, kPi / 2, 1e-9);
    EXPECT_NEAR(arcs[0]->startAngle + arcs[0]->arcAngle, 3 * kPi / 2, 1e-9);
    EXPECT_NEAR(arcs[0]->centre[0].x, 0, 1e-9);
    EXPECT_NEAR(arcs[0]->centre[0].y, 10, 1e-9);
    EXPECT_EQ(arcs[0]->fullCircle, 0);
}

TEST_F(SymbolGeneratorTest, AnAskingTextIsAskedAtEveryPlacementAndCancelSkipsOnlyIt)
{
    doc.Page->SetFontColor(0x123456);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TASenData set = Set("20000,0,0,0,10,0,10000,0,0,x\n100,0,0,0,10,0\n");
        if (round == 0)
            prompter.AddInput(Sjis(u8"扉"));
        else
            prompter.AddInputCancel();
        const int before = Count();
        set.PlaceAtPoint(nullptr, 0, 0, 1, 1);
        EXPECT_EQ(prompter.Texts().back(), Sjis(u8"文字を入力してください"));
        EXPECT_EQ(Count(), before + (round == 0 ? 2 : 1));
    }
    const auto texts = All<TMoji>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, Sjis(u8"扉"));
    // Placed texts take the page's font colour.
    EXPECT_EQ(texts[0]->GetFontColor(), 0x123456);
}

TEST_F(SymbolGeneratorTest, TwoPointsStretchTheFrameByItsPlacementCode)
{
    TASenData set = Set("761,10,5\n050,050,1,1,4,2\n060,060,9,4,10,5\n");
    EXPECT_NE(set.PlaceAlongPoints(nullptr, 100, 100, 120, 107, 1, 1), 0);
    const auto lines = All<TSen>();
    ASSERT_EQ(lines.size(), 2u);
    // Doubled both ways (761 takes the width's factor for both).
    ExpectLine(lines[0], 102, 102, 108, 104);
    // Kept at their distance from the right and the top of the doubled frame.
    ExpectLine(lines[1], 119, 109, 120, 110);
}

TEST_F(SymbolGeneratorTest, TwoPointsWithoutExtentOrFrameSayTheDataIsBadAndPlaceNothing)
{
    const struct {
        const char* lines;
        double x2, y2;
    } rows[] = {
        {"760,10,5\n050,050,1,1,4,2\n", 0, 10},   // straight above
        {"760,10,5\n050,050,1,1,4,2\n", 10, 0},   // level
        {"760,0,5\n050,050,1,1,4,2\n", 10, 10},   // no width
        {"760,1/0,5\n050,050,1,1,4,2\n", 10, 10}, // a width of no number
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lines);
        TASenData set = Set(row.lines);
        const std::size_t told = prompter.Texts().size();
        EXPECT_EQ(set.PlaceAlongPoints(nullptr, 0, 0, row.x2, row.y2, 1, 1), 0);
        ASSERT_EQ(prompter.Texts().size(), told + 1);
        EXPECT_EQ(prompter.Texts().back(), Sjis(u8"線変形データに不正なデータがあります"));
        EXPECT_EQ(Count(), 0);
    }
}

TEST_F(SymbolGeneratorTest, OnAGuideLineAnEntryOfItsEndsDrawsOverIt)
{
    const TSymbolLine guide = Line(0, 0, 20, 0);
    TASenData over = Set("110,110,0,0,0,0\n");
    EXPECT_EQ(over.PlaceOnGuideLine(guide, 2, 1, 15, 3, 1, 1), 30);
    ExpectLine(All<TSen>().back(), 0, 0, 20, 0);
    // Picked near the end and placed near the start: the copy runs the
    // other way, and the figure handed in is never changed.
    TASenData back = Set("110,110,0,0,0,0\n100,101,0,0,5,0\n");
    EXPECT_EQ(back.PlaceOnGuideLine(guide, 18, 1, 4, 3, 1, 1), 30);
    const auto lines = All<TSen>();
    ASSERT_EQ(lines.size(), 3u);
    ExpectLine(lines[1], 20, 0, 0, 0);
    // 00 moves to the foot of the placement, 01 turns along the line first.
    ExpectLine(lines[2], 4, 0, -1, 0, 1e-9);
    // Without such entries the result is 0.
    TASenData plain = Set("100,100,0,0,0,5\n");
    EXPECT_EQ(plain.PlaceOnGuideLine(guide, 2, 1, 15, 3, 1, 1), 0);
    ExpectLine(All<TSen>().back(), 15, 0, 15, 5);
}

TEST_F(SymbolGeneratorTest, BetweenParallelLinesNothingIsPlaced)
{
    TASenData set = Set("110,120,0,0,0,0\n100,100,0,0,5,5\n");
    EXPECT_EQ(set.PlaceBetweenLines(Line(0, 0, 20, 0), Line(0, 5, 20, 5), 5, 1, 5, 6, 1, 1), 0);
    EXPECT_EQ(Count(), 0);
}

TEST_F(SymbolGeneratorTest, BetweenLinesAnArcOfCodeFourIsCentredWhereTheMovedLinesCross)
{
    TASenData set = Set("104,0,5,5,0,90,1,1,0,e,2\n100,100,0,0,1,0\n104,0,1,1,0,90,1,1,0,e,-2\n");
    const int result = set.PlaceBetweenLines(Line(0, 0, 20, 0), Line(0, 0, 0, 20), 10, 1, 1, 10, 1, 1);
    EXPECT_EQ(result, 0);
    const auto arcs = All<TEnko>();
    ASSERT_EQ(arcs.size(), 1u);  // a negative radius places no arc here
    EXPECT_NEAR(arcs[0]->centre[0].x, 5, 1e-9);
    EXPECT_NEAR(arcs[0]->centre[0].y, 5, 1e-9);
    EXPECT_NEAR(arcs[0]->radius, 2, 1e-9);
    // The entry of code 00 follows the new corner.
    ExpectLine(All<TSen>().at(0), 5, 5, 6, 5, 1e-9);
}

TEST_F(SymbolGeneratorTest, BetweenLinesTheEndsTakenGiveTheResultAndACancelledTextKeepsIt)
{
    // The ends of both lines taken: 10 and 20.
    TASenData ends = Set("110,120,0,0,0,0\n");
    EXPECT_EQ(ends.PlaceBetweenLines(Line(0, 0, 20, 0), Line(0, 0, 0, 20), 10, 1, 1, 10, 1, 1), 30);
    ExpectLine(All<TSen>().back(), 20, 0, 0, 20);
    // A cancelled text before any entry took an end: nothing earned, and
    // the entries after it are not placed.
    prompter.AddInputCancel();
    TASenData cancelled = Set("20000,0,0,0,1,0,10000,0,0,x\n110,120,0,0,0,0\n");
    const int before = Count();
    EXPECT_EQ(cancelled.PlaceBetweenLines(Line(0, 0, 20, 0), Line(0, 0, 0, 20), 10, 1, 1, 10, 1, 1), 0);
    EXPECT_EQ(Count(), before);
    // After one: what it earned.
    prompter.AddInputCancel();
    TASenData later = Set("110,100,0,0,1,1\n20000,0,0,0,1,0,10000,0,0,x\n");
    EXPECT_EQ(later.PlaceBetweenLines(Line(0, 0, 20, 0), Line(0, 0, 0, 20), 10, 1, 1, 10, 1, 1), 10);
}

TEST_F(SymbolGeneratorTest, EntriesOfNoFiniteNumberAddNothing)
{
    // Mapped by the click beyond the largest number: no figure of them.
    TASenData set = Set("100,0,1e308,0,1e308,1\n100,0,1e308,0,0,180,1,1,0,e,2\n"
                        "100,0,1e308,0,1e308,0,10000,0,0,t\n100,0,0,0,1,1\n");
    EXPECT_EQ(set.entries[0].x1, 1e308);
    set.PlaceAtPoint(nullptr, 1e308, 0, 1, 1);
    ASSERT_EQ(Count(), 1);
    ASSERT_NE(dynamic_cast<TSen*>(Layer().children[0]), nullptr);
    // Factors beyond it likewise.
    TASenData scaled = Set("100,0,1,1,2,2\n");
    scaled.PlaceAtPoint(nullptr, 0, 0, 1e308, 1e308);
    EXPECT_EQ(Count(), 1);
}

TEST_F(SymbolGeneratorTest, ThePreviewDrawsTheSetScaledAndItsCaptionWithItsLines)
{
    TASenData set = Set("2 Door\n110,120,0,0,10,0\n100,0,0,0,1,1,0,0,0,e,2\n", "994");
    EXPECT_EQ(set.DrawSample(1, 1), 1);
    const auto lines = All<TSen>();
    ASSERT_EQ(lines.size(), 1u);
    ExpectLine(lines[0], 0, 0, 5, 0);
    EXPECT_EQ(lines[0]->GetPenColor(), int(doc.Palette->GetColor(9)));
    const auto arcs = All<TEnko>();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->radius, 1, 1e-12);
    const auto texts = All<TMoji>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "Door -2");
    // An empty set draws nothing, its caption neither.
    TASenData empty = Set("0 Nothing\n");
    EXPECT_EQ(empty.DrawSample(1, 1), 0);
    EXPECT_EQ(All<TMoji>().size(), 1u);
}

}  // namespace
