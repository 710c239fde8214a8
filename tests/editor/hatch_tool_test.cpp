// The hatch tool: the outline clicked point by point at the pixels of
// world points, closed on its first point, by Enter or by the full list,
// and the fill that runs the pattern file (here a scripted run that adds
// and selects lines, as a pattern file does) and cuts its lines to the
// outline.

#include "childform_fixture.h"

#include "editor/toolmode.h"
#include "editor/tools_hatch.h"
#include "figures/enko.h"
#include "figures/sen.h"
#include "platform/filechooser.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace childtest;

namespace {

constexpr const char8_t* kStart = u8"始点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kNext = u8"次点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kNextOrEnd = u8"次点を指定してください。<L>任意点 <R>検索点 <Enter>又は始点を指定で終了";

struct Seg {
    double x1, y1, x2, y2;
};

// A line's ends as a text, rounded to 1e-6.
std::string Text(double x1, double y1, double x2, double y2)
{
    const auto r = [](double v) { return std::round(v * 1e6) / 1e6 + 0.0; };
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "(%g,%g)-(%g,%g)", r(x1), r(y1), r(x2), r(y2));
    return buffer;
}

class HatchToolTest : public MillimetreFormTest {
protected:
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter{prompter};
    ScriptedFileChooser chooser;
    ScopedFileChooser installedChooser{chooser};

    // What the pattern read of the outline while it ran (the box, then the
    // origin), once per run.
    std::vector<std::array<double, 6>> areasRead;

    void SetUp() override
    {
        MillimetreFormTest::SetUp();
        ASSERT_EQ(ToPixel(*form, 0, 0), QPoint(100, 200));
        host.hatchFile = "/patterns/lines.hat";
        StartHatching();
    }

    void StartHatching()
    {
        form->PageData->Page->SetPenColor(0x0000FF);
        form->PageData->Page->SetLineType(3);
        form->SetToolMode(tmHatchFirst, Sjis(kStart));
    }

    // A window as the fixture makes it, in place of the one there.
    void FreshWindow()
    {
        form.reset();
        form = MakeForm();
        form->Canvas2d->SetWindow(-100, -100, 300, 200);
        form->RedrawView(true);
        StartHatching();
    }

    // The pattern run: reads the outline's box and origin, adds the lines
    // with the page's attributes, selects and draws them as a pattern
    // file's commands do; then does more when asked.
    void Pattern(std::vector<Seg> lines, std::function<void(TChildForm&)> more = {})
    {
        host.macroRun = [this, lines, more](TChildForm& f, const AnsiString&, TMacroRunKind kind) {
            if (kind != TMacroRunKind::Pattern)
                return;
            const THatchToolState* state = f.StateIfHeld<THatchToolState>();
            if (state != nullptr)
                areasRead.push_back({state->box[0], state->box[1], state->box[2], state->box[3], state->origin.x,
                                     state->origin.y});
            else
                areasRead.push_back({});
            TPageData& doc = *f.PageData;
            for (const Seg& s : lines)
                if (TZukei* line =
                        doc.AddLine(s.x1, s.y1, s.x2, s.y2, doc.Page->GetPenColor(), doc.Page->GetLineType())) {
                    f.DrawToolFigure(line);
                    line->SetSelected(true);
                    doc.Selection.push_back(line);
                }
            if (more)
                more(f);
        };
    }

    void ClickNear(double x, double y, QPoint off, Qt::MouseButton button)
    {
        QTest::mouseClick(form->PaintBox(), button, {}, ToPixel(*form, x, y) + off);
    }
    void Enter() { form->FormKeyUp(Qt::Key_Return, Qt::NoModifier); }

    // The outline's points clicked, then closed by a right click near the
    // first.
    void Outline(const std::vector<std::pair<double, double>>& points)
    {
        for (const auto& [x, y] : points)
            Click(x, y);
        ClickNear(points.front().first, points.front().second, QPoint(2, -3), Qt::RightButton);
    }

    // The write layer's lines, as texts.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (const TZukei* f : form->PageData->CurrentLayer()->children)
            if (const auto* l = dynamic_cast<const TSen*>(f))
                out.push_back(Text(l->GetX1(), l->GetY1(), l->GetX2(), l->GetY2()));
        return out;
    }
    std::vector<std::string> Selected() const
    {
        std::vector<std::string> out;
        for (const TZukei* f : form->PageData->Selection)
            if (const auto* l = dynamic_cast<const TSen*>(f))
                out.push_back(Text(l->GetX1(), l->GetY1(), l->GetX2(), l->GetY2()));
        return out;
    }
    std::string PictureAgainstRender()
    {
        return PictureDifference(form->Canvas2d->Bitmap->Image(), FreshPicture(*form, false));
    }
};

TEST_F(HatchToolTest, ASquareClosedOnItsFirstPointIsFilledWithThePatternCutToIt)
{
    // A line of the drawing before the fill, which Undo must keep.
    TZukei* before = form->PageData->AddLine(50, 50, 60, 50, 0, 1);
    form->RedrawView(true);
    Pattern({{-5, 5, 15, 5}});

    Click(0, 0);
    EXPECT_EQ(ToolMode, tmHatchNext);
    EXPECT_EQ(Prompt(), Sjis(kNext));
    EXPECT_EQ(form->InputBufferCount, 2);
    Click(10, 0);
    EXPECT_EQ(Prompt(), Sjis(kNextOrEnd));
    Click(10, 10);
    Click(0, 10);
    EXPECT_TRUE(host.macros.empty());
    ClickNear(0, 0, QPoint(3, 2), Qt::RightButton);

    EXPECT_EQ(host.macros, std::vector<AnsiString>{"/patterns/lines.hat#0#pattern"});
    ASSERT_EQ(areasRead.size(), 1u);
    EXPECT_EQ(areasRead[0], (std::array<double, 6>{0, 0, 10, 10, 0, 0}));
    // The raw line is gone, its piece inside stands, selected, in the
    // page's pen colour and line type.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"(50,50)-(60,50)", "(10,5)-(0,5)"}));
    EXPECT_EQ(Selected(), std::vector<std::string>{"(10,5)-(0,5)"});
    TZukei* piece = form->PageData->Selection.front();
    EXPECT_TRUE(piece->selected);
    EXPECT_EQ(piece->GetPenColor(), 0x0000FF);
    EXPECT_EQ(piece->GetLineType(), 3);
    EXPECT_FALSE(before->selected);
    EXPECT_EQ(form->UndoCount(), 1);
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"ハッチ"));
    EXPECT_EQ(ToolMode, tmHatchFirst);
    EXPECT_EQ(Prompt(), Sjis(kStart));
    EXPECT_EQ(form->InputBufferCount, 0);
    // The raw line the pattern drew beyond the outline went from the
    // picture too.
    EXPECT_EQ(PictureAgainstRender(), "");

    form->Undo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"(50,50)-(60,50)"});
    EXPECT_TRUE(form->PageData->Selection.empty());
    EXPECT_EQ(PictureAgainstRender(), "");
}

struct FillCase {
    const char* what;
    std::vector<std::pair<double, double>> outline;
    std::vector<Seg> pattern;
    std::vector<std::string> pieces;
};

TEST_F(HatchToolTest, EachOutlineKeepsThePartsOfThePatternInsideIt)
{
    const std::vector<std::pair<double, double>> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<std::pair<double, double>> u{{0, 0}, {30, 0}, {30, 30}, {20, 30},
                                                   {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    const FillCase cases[] = {
        {"a U and a line across both arms", u, {{-5, 20, 35, 20}}, {"(30,20)-(20,20)", "(10,20)-(0,20)"}},
        {"a line wholly inside", square, {{2, 3, 7, 8}}, {"(2,3)-(7,8)"}},
        {"a line wholly outside", square, {{20, 0, 30, 10}}, {}},
        {"a line from inside out", square, {{5, 5, 15, 5}}, {"(10,5)-(5,5)"}},
        {"lines drawn edge to edge over the box", square, {{0, 2, 10, 2}, {0, 0, 10, 10}},
         {"(10,2)-(0,2)", "(10,10)-(0,0)"}},
        {"a pattern that draws nothing", square, {}, {}},
        {"a triangle", {{0, 0}, {20, 0}, {20, 10}}, {{0, 5, 20, 5}}, {"(20,5)-(10,5)"}},
    };
    for (const FillCase& c : cases) {
        FreshWindow();
        Pattern(c.pattern);
        Outline(c.outline);
        EXPECT_EQ(Lines(), c.pieces) << c.what;
        EXPECT_EQ(Selected(), c.pieces) << c.what;
        EXPECT_EQ(ToolMode, tmHatchFirst) << c.what;
        EXPECT_EQ(PictureAgainstRender(), "") << c.what;
    }
}

TEST_F(HatchToolTest, EnterAfterTwoPointsHatchesNothing)
{
    Pattern({{5, -5, 5, 5}, {-5, 0, 15, 0}});
    Click(0, 0);
    Click(10, 0);
    Enter();
    EXPECT_EQ(host.macros.size(), 1u);
    EXPECT_EQ(areasRead[0], (std::array<double, 6>{0, 0, 10, 0, 0, 0}));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(form->UndoCount(), 1);
    EXPECT_EQ(ToolMode, tmHatchFirst);
    EXPECT_EQ(Prompt(), Sjis(kStart));
    EXPECT_EQ(PictureAgainstRender(), "");
}

TEST_F(HatchToolTest, EnterClosesTheOutlineAsTheFirstPointDoes)
{
    Pattern({{-5, 5, 15, 5}});
    Click(0, 0);
    Click(10, 0);
    Click(10, 10);
    Click(0, 10);
    Enter();
    EXPECT_EQ(Lines(), std::vector<std::string>{"(10,5)-(0,5)"});
    EXPECT_EQ(ToolMode, tmHatchFirst);
}

TEST_F(HatchToolTest, TheFiftiethClickHatchesTheFirstFortyEightPoints)
{
    Pattern({{-5, 5, 100, 5}});
    // A comb of 48 points within x 0..47, then a 49th far away.
    Click(0, 0);
    for (int i = 1; i < 47; ++i)
        Click(i, i % 2 == 1 ? 10 : 8);
    Click(47, 0);
    Click(90, 40);
    EXPECT_EQ(form->InputBufferCount, 50);
    EXPECT_TRUE(host.macros.empty());
    Click(200, 100);  // not used
    ASSERT_EQ(areasRead.size(), 1u);
    EXPECT_EQ(areasRead[0], (std::array<double, 6>{0, 0, 47, 10, 0, 0}));
    EXPECT_EQ(Lines(), std::vector<std::string>{"(46.375,5)-(0.5,5)"});
    EXPECT_EQ(ToolMode, tmHatchFirst);
    EXPECT_EQ(form->InputBufferCount, 0);
}

TEST_F(HatchToolTest, ALeftClickExactlyOnTheFirstPointClosesToo)
{
    Pattern({{-5, 5, 15, 5}});
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}, {0.0, 0.0}})
        Click(x, y);
    EXPECT_EQ(Lines(), std::vector<std::string>{"(10,5)-(0,5)"});
}

TEST_F(HatchToolTest, WithoutAHatchFileTheFillAsksAndCancelChangesNothing)
{
    host.hatchFile = AnsiString();
    Pattern({{-5, 5, 15, 5}});
    form->PageData->AddLine(50, 50, 60, 50, 0, 1);
    form->RedrawView(true);
    chooser.AddCancel();
    Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ASSERT_EQ(chooser.Requests().size(), 1u);
    const FileChooser::Request& asked = chooser.Requests()[0];
    EXPECT_EQ(asked.folder, TDefFolder::GetProgramFolder() + "/" + Sjis(u8"ツール"));
    EXPECT_EQ(asked.defaultExt, ".hat");
    EXPECT_EQ(asked.filter, Sjis(u8"ハッチングファイル (*.hat)|*.hat"));
    EXPECT_TRUE(host.macros.empty());
    EXPECT_EQ(host.hatchFile, "");
    EXPECT_EQ(Lines(), std::vector<std::string>{"(50,50)-(60,50)"});
    EXPECT_EQ(form->UndoCount(), 0);
    EXPECT_EQ(ToolMode, tmHatchFirst);
    EXPECT_EQ(Prompt(), Sjis(kStart));
    EXPECT_EQ(PictureAgainstRender(), "");

    // Chosen at the next fill, and kept: the fill after it asks no more.
    chooser.AddChoice("/patterns/chosen.hat");
    Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(host.hatchFile, "/patterns/chosen.hat");
    EXPECT_EQ(host.macros, std::vector<AnsiString>{"/patterns/chosen.hat#0#pattern"});
    Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(chooser.Requests().size(), 2u);
    EXPECT_EQ(host.macros.size(), 2u);
}

TEST_F(HatchToolTest, OtherFiguresThePatternSelectsGoWithTheRawLines)
{
    Pattern({{-5, 5, 15, 5}}, [](TChildForm& f) {
        TPageData& doc = *f.PageData;
        TZukei* arc = doc.AddArc(5, 5, 2, 0, 6.28, 1, 0, 1, 0, 1);
        arc->SetSelected(true);
        doc.Selection.push_back(arc);
        // Drawn by the pattern, not selected: it stays.
        doc.AddLine(20, 20, 30, 20, 0, 1);
    });
    Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(Lines(), (std::vector<std::string>{"(20,20)-(30,20)", "(10,5)-(0,5)"}));
    EXPECT_EQ(form->PageData->CurrentLayer()->GetCount(), 2);
    EXPECT_EQ(Selected(), std::vector<std::string>{"(10,5)-(0,5)"});
}

// Coordinates a pattern's lines may carry that no piece can: they are not
// cut, and go with the rest of what the pattern selected.
TEST_F(HatchToolTest, RawLinesOfNoPlaceAreDropped)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Pattern({{-inf, 5, 15, 5}, {nan, 5, 15, 6}, {5, -5, 5, inf}, {-5, 5, 15, 5}});
    Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(Lines(), std::vector<std::string>{"(10,5)-(0,5)"});
}

TEST_F(HatchToolTest, ARunThatGivesTheSnapshotBackLeavesTheDrawingAsItWas)
{
    form->PageData->AddLine(50, 50, 60, 50, 0, 1);
    form->RedrawView(true);
    // As a cancelled input box in the pattern: its lines added and
    // selected, then the fill's snapshot taken back, which forgets the
    // tools' records.
    Pattern({{-5, 5, 15, 5}, {-5, 6, 15, 6}}, [](TChildForm& f) {
        const std::uint8_t mode = ToolMode;
        ToolMode = tmHatchFirst;
        f.Undo();
        ToolMode = mode;
    });
    Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(host.macros.size(), 1u);
    EXPECT_EQ(Lines(), std::vector<std::string>{"(50,50)-(60,50)"});
    EXPECT_TRUE(form->PageData->Selection.empty());
    EXPECT_EQ(ToolMode, tmHatchFirst);
    EXPECT_EQ(form->InputBufferCount, 0);
    EXPECT_EQ(PictureAgainstRender(), "");
    // The tool goes on as before.
    Pattern({{-5, 5, 15, 5}});
    Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(Lines(), (std::vector<std::string>{"(50,50)-(60,50)", "(10,5)-(0,5)"}));
}

TEST_F(HatchToolTest, AFailedSearchForALaterPointKeepsTheOutline)
{
    Pattern({});
    Click(0, 0);
    Click(30, 0);
    // Nothing to find at (30, 60), far from the outline's points.
    ClickNear(30, 60, QPoint(0, 0), Qt::RightButton);
    EXPECT_EQ(form->InputBufferCount, 3);
    EXPECT_EQ(ToolMode, tmHatchNext);
    EXPECT_TRUE(host.macros.empty());
    // A middle click takes no point either.
    ClickNear(30, 30, QPoint(0, 0), Qt::MiddleButton);
    EXPECT_EQ(form->InputBufferCount, 3);
}

TEST_F(HatchToolTest, ManyPatternLinesFillInOneStep)
{
    std::vector<Seg> pattern;
    for (int i = 0; i < 20000; ++i)
        pattern.push_back({-5, i * 0.0005 + 0.0002, 15, i * 0.0005 + 0.0002});
    Pattern(pattern);
    Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(form->PageData->CurrentLayer()->GetCount(), 20000);
    EXPECT_EQ(form->PageData->Selection.size(), 20000u);
    EXPECT_EQ(form->UndoCount(), 1);
    form->Undo();
    EXPECT_EQ(form->PageData->CurrentLayer()->GetCount(), 0);
}

}  // namespace
