// The line-symbol placements driven by clicks on the paint box: the seven
// steps' prompts, previews and Undo, each placement one undo step, the
// reference lines deleted when the symbol takes their place, and picks that
// leave the drawing before the last step.

#include "drawtools_fixture.h"

#include "editor/tools.h"
#include "editor/tools_linesymbol.h"
#include "figures/moji.h"

#include <QTemporaryDir>

#include <fstream>

namespace {

using namespace childtest;

// Kept as UTF-8 and used in two ways: cast to char to compare with the tool rows, and passed
// through Sjis to compare with what the window shows.
constexpr const char8_t* kAtPoint = u8"配置点を指定してください。<L>任意点又は線端 <R>検索点";
constexpr const char8_t* kAlongFirst = u8"配置点を指定してください。<L>任意点又は線分上 <R>検索点";
constexpr const char8_t* kPlace = u8"配置点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kGuide = u8"指示線１を指定してください。<L>線分指示";
constexpr const char8_t* kFirstLine = u8"線分１を指定してください。<L>線分指示";
constexpr const char8_t* kSecondLine = u8"指示線２を指定してください。<L>線分指示";

class LineSymbolToolsTest : public DrawToolsTest {
protected:
    // The folder and the set file in it are removed when the fixture is destroyed.
    QTemporaryDir folder;

    // The set these lines make, chosen for the placements.
    void UseSet(const std::string& lines)
    {
        const std::string path = folder.path().toStdString() + "/s.dat";
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before any tool reads it. lines must end with a newline, as the 999 follows
        // it directly.
        std::ofstream(path, std::ios::binary) << "990\n" << lines << "999\n";
        host.lineSymbols = {path, 1};
    }
    // Puts the line straight into the layer without an undo step; an Undo to an earlier snapshot
    // therefore removes it too.
    TSen* AddLine(double x1, double y1, double x2, double y2)
    {
        auto* line = new TSen(x1, y1, x2, y2);
        Layer().AddChild(line);
        form->RedrawView(true);
        return line;
    }
    std::vector<TSen*> Lines() const
    {
        // Lines in layer order, with other figures skipped. The tests fetch the list again after
        // each Undo and do not rely on the earlier pointers.
        std::vector<TSen*> out;
        for (TZukei* f : Layer().children)
            if (auto* l = dynamic_cast<TSen*>(f))
                out.push_back(l);
        return out;
    }
};

TEST_F(LineSymbolToolsTest, TheSevenStepsHaveTheirPromptsPreviewsAndUndo)
{
    const struct {
        int mode;
        const char8_t* launcher;  // null: entered by no launcher
        const char8_t* prompt;
        TRubberKind band;
        TToolUndo undo;
        // -1 marks a first step, for which undo is compared. For a later step it is the mode that
        // Undo returns to, and undo is not compared.
        int stepsBackTo;
    } rows[] = {
        {tmLineSymbolAtPoint, kAtPoint, kAtPoint, TRubberKind::None, TToolUndo::RestoreDocument, -1},
        {tmLineSymbolOnLine, kGuide, kGuide, TRubberKind::None, TToolUndo::RestoreDocument, -1},
        {tmLineSymbolBetweenLines, kGuide, kFirstLine, TRubberKind::None, TToolUndo::RestoreDocument, -1},
        {tmLineSymbolAlongPoints, kAlongFirst, kAlongFirst, TRubberKind::None, TToolUndo::RestoreDocument, -1},
        {tmLineSymbolOnLineSide, nullptr, kPlace, TRubberKind::Blank, TToolUndo::Nothing, tmLineSymbolOnLine},
        {tmLineSymbolSecondLine, nullptr, kSecondLine, TRubberKind::Blank, TToolUndo::Nothing,
         tmLineSymbolBetweenLines},
        {tmLineSymbolSecondPoint, nullptr, kPlace, TRubberKind::Blank, TToolUndo::Nothing, tmLineSymbolAlongPoints},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        const TToolRow& r = ToolRow(row.mode);
        if (row.launcher) {
            // An ASSERT, as launchers[0] is read next.
            ASSERT_EQ(r.launchers.size(), 1u);
            EXPECT_EQ(r.launchers[0].action, TActionId::EditSenhenAction);
            EXPECT_STREQ(r.launchers[0].prompt, reinterpret_cast<const char*>(row.launcher));
        } else {
            EXPECT_TRUE(r.launchers.empty());
        }
        EXPECT_STREQ(r.prompt, reinterpret_cast<const char*>(row.prompt));
        EXPECT_EQ(r.rubber, row.band);
        EXPECT_TRUE(bool(r.click));
        if (row.stepsBackTo >= 0) {
            ASSERT_TRUE(r.undoStep.has_value());
            EXPECT_EQ(r.undoStep->set, row.stepsBackTo);
        } else {
            EXPECT_EQ(r.undo, row.undo);
        }
    }
    // Undo in a later step goes back to the first one with its prompt.
    UseSet("100,0,0,0,5,0\n");
    AddLine(0, 0, 20, 0);
    Enter(tmLineSymbolOnLine);
    Click(10, 0);
    EXPECT_EQ(ToolMode, tmLineSymbolOnLineSide);
    EXPECT_EQ(Prompt(), Sjis(kPlace));
    form->Undo();
    EXPECT_EQ(ToolMode, tmLineSymbolOnLine);
    EXPECT_EQ(Prompt(), Sjis(kGuide));
}

TEST_F(LineSymbolToolsTest, AtAPointOnEmptyPaperTheSymbolStandsAtTheClickAndUndoTakesItBack)
{
    // Both set lines start at (0, 0), so both start at the click: (5, 0) becomes (15, 10) and (0,
    // 5) becomes (10, 15).
    UseSet("100,0,0,0,5,0\n100,0,0,0,0,5\n");
    Enter(tmLineSymbolAtPoint);
    Click(10, 10);
    EXPECT_EQ(Hint(), Sjis(u8" 任意点に配置しました "));
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ExpectSegment(lines[0], 10, 10, 15, 10, "first");
    ExpectSegment(lines[1], 10, 10, 10, 15, "second");
    EXPECT_EQ(ToolMode, tmLineSymbolAtPoint);
    EXPECT_EQ(Prompt(), Sjis(kAtPoint));
    // Shown at once, as a render of the whole picture shows it.
    EXPECT_EQ(PictureDifference(form->Canvas2d->Bitmap->Image(), FreshPicture(*form, false)), "");
    // A second placement, then each Undo takes one back.
    AddLine(0, 0, 20, 0);
    // Half a unit short of the line's end at (20, 0). The symbol goes to the end itself and not to
    // the click.
    Click(19.5, 0);
    lines = Lines();
    // Two lines of the first placement, the added line, and two of the second; index 3 is thus the
    // first line of the new symbol.
    ASSERT_EQ(lines.size(), 5u);
    ExpectSegment(lines[3], 20, 0, 25, 0, "turned along");
    form->Undo();
    EXPECT_EQ(Lines().size(), 3u);
    // The first placement's snapshot was taken on empty paper.
    form->Undo();
    EXPECT_EQ(Lines().size(), 0u);
}

TEST_F(LineSymbolToolsTest, AlongTwoPointsTheSecondClickPlacesItStretched)
{
    UseSet("760,10,5\n050,050,0,0,10,5\n");
    Enter(tmLineSymbolAlongPoints);
    Click(0, 0);
    EXPECT_EQ(Hint(), Sjis(u8" 任意点を指示しました "));
    EXPECT_EQ(ToolMode, tmLineSymbolSecondPoint);
    EXPECT_EQ(Prompt(), Sjis(kPlace));
    // The set's line ends at (10, 5) and the second point is (20, 10), so the symbol is doubled in
    // both directions.
    Click(20, 10);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    ExpectSegment(lines[0], 0, 0, 20, 10, "stretched");
    EXPECT_EQ(ToolMode, tmLineSymbolAlongPoints);
    // Straight above: the message, nothing placed.
    Click(0, 0);
    // Both points have x = 0, which leaves no width to stretch the symbol over.
    Click(0, 10);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), Sjis(u8"線変形データに不正なデータがあります"));
    EXPECT_EQ(Lines().size(), 1u);
    form->Undo();  // the failed placement's own step
    form->Undo();
    EXPECT_TRUE(Lines().empty());
}

TEST_F(LineSymbolToolsTest, OnAGuideLineThatTheSymbolTakesTheLineGoesAndOneUndoBringsItBack)
{
    UseSet("110,110,0,0,0,0\n100,100,0,0,0,3\n");
    TSen* guide = AddLine(0, 0, 20, 0);
    // Marks one end only, so that an Undo which brought the line back with its ends swapped would
    // show.
    guide->ends[1].markKind = 2;
    Enter(tmLineSymbolOnLine);
    Click(5, 5);  // no line near
    EXPECT_EQ(Hint(), Sjis(u8" 線を検索できませんでした "));
    EXPECT_EQ(ToolMode, tmLineSymbolOnLine);
    // Picked near the end (20, 0). The line laid over the guide therefore starts there and runs to
    // (0, 0), against the way the guide was drawn.
    Click(19, 0);
    EXPECT_EQ(ToolMode, tmLineSymbolOnLineSide);
    // The foot of (4, 2) on the guide is (4, 0); the symbol's second line rises 3 from there, on
    // the side of the click.
    Click(4, 2);
    EXPECT_EQ(ToolMode, tmLineSymbolOnLine);
    EXPECT_EQ(Prompt(), Sjis(kGuide));
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);  // the guide line went
    // Compares pointers only. The guide figure may be gone by now, so it must not be dereferenced.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), guide), 0);
    ExpectSegment(lines[0], 20, 0, 0, 0, "over the guide line");
    ExpectSegment(lines[1], 4, 0, 4, 3, "at the foot");
    form->Undo();
    lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(PictureDifference(form->Canvas2d->Bitmap->Image(), FreshPicture(*form, false)), "");
    // Back as it was: its ends and their marks in their places.
    ExpectSegment(lines[0], 0, 0, 20, 0, "guide line back");
    EXPECT_EQ(lines[0]->ends[1].markKind, 2);
    EXPECT_EQ(lines[0]->ends[0].markKind, 0);
}

TEST_F(LineSymbolToolsTest, OnAGuideLineASymbolThatDoesNotTakeItLeavesIt)
{
    // Without the line laid over the guide that the set above has, nothing takes the guide's
    // place, so it stays as the same figure and the symbol is added after it.
    UseSet("100,100,0,0,0,3\n");
    TSen* guide = AddLine(0, 0, 20, 0);
    Enter(tmLineSymbolOnLine);
    Click(10, 0);
    Click(4, 2);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], guide);
    ExpectSegment(guide, 0, 0, 20, 0, "guide");
}

TEST_F(LineSymbolToolsTest, BetweenLinesBothGoWhenTakenAndTheFiguresKeepTheirOwnEndOrder)
{
    UseSet("110,120,0,0,0,0\n");
    // Its direction is the opposite of the other tests' lines, to show that picking leaves the
    // figure's own ends alone.
    TSen* one = AddLine(20, 0, 0, 0);  // drawn from right to left
    TSen* two = AddLine(0, 0, 0, 20);
    Enter(tmLineSymbolBetweenLines);
    Click(10, 0);
    EXPECT_EQ(ToolMode, tmLineSymbolSecondLine);
    EXPECT_EQ(Prompt(), Sjis(kSecondLine));
    // The figure is not turned: its ends stay as drawn.
    ExpectSegment(one, 20, 0, 0, 0, "first line as drawn");
    // A miss in the second step keeps the first line picked; it does not start the tool over.
    Click(30, 30);  // misses
    EXPECT_EQ(ToolMode, tmLineSymbolSecondLine);
    Click(0, 10);
    EXPECT_EQ(ToolMode, tmLineSymbolBetweenLines);
    EXPECT_EQ(Prompt(), Sjis(kFirstLine));
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // One line from the far end of the first line to the far end of the second, in place of both.
    ExpectSegment(lines[0], 20, 0, 0, 20, "across the corner");
    form->Undo();
    lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ExpectSegment(lines[0], 20, 0, 0, 0, "first back");
    ExpectSegment(lines[1], 0, 0, 0, 20, "second back");
    (void)two;
}

TEST_F(LineSymbolToolsTest, APickedLineThatLeavesTheDrawingSendsTheToolBackToItsFirstStep)
{
    UseSet("110,120,0,0,0,0\n");
    AddLine(0, 0, 20, 0);
    AddLine(0, 0, 0, 20);
    Enter(tmLineSymbolBetweenLines);
    Click(10, 0);
    ASSERT_EQ(ToolMode, tmLineSymbolSecondLine);
    // The first line deleted by another command meanwhile.
    TPageData& doc = *form->PageData;
    // Does what a command does while the tool waits: a snapshot first, then the deletion.
    form->PushUndo("x");
    doc.Selection.push_back(Layer().children[0]);
    doc.DeleteSelectionInTree(&doc.Selection);
    // A good pick of the second line, but the first no longer exists. Nothing may be placed, and
    // the one line left must stay.
    Click(0, 10);
    EXPECT_EQ(ToolMode, tmLineSymbolBetweenLines);
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(LineSymbolToolsTest, BetweenLinesACancelledTextBeforeAnyEndTakenLeavesBothLines)
{
    // The second record is the one that takes both lines in the tests above. Here the cancelled
    // text comes before it, so neither line may be deleted.
    UseSet("20000,0,0,0,1,0,10000,0,0,x\n110,120,0,0,0,0\n");
    AddLine(0, 0, 20, 0);
    AddLine(0, 0, 0, 20);
    // Queued before the clicks, because the input is asked for while the second click is being
    // handled.
    prompter.AddInputCancel();
    Enter(tmLineSymbolBetweenLines);
    Click(10, 0);
    Click(0, 10);
    EXPECT_EQ(Lines().size(), 2u);
}

}  // namespace
