// Points, circles and arcs as the user clicks them: the figures, their base
// points, the prompts of the steps, what is refused, and Undo.

#include "drawtools_fixture.h"

using namespace childtest;

namespace {

// Plays clicks and cursor moves on the point, circle and arc tools and checks the figure made, its
// base point, and the tool's next step and prompt. The tests also cover input that makes no
// figure: some of it leaves the tool waiting on the same step, some sends it back to the first
// one. Undo counts show which clicks took a snapshot. Arcs are compared as a start angle and a
// counterclockwise sweep in radians, whichever way they were drawn.
constexpr double kPi = std::numbers::pi;

constexpr const char8_t* kPromptCentre = u8"中心点を指定してください。<L>任意点 <R>検索点";
// Shared by two tools: the first step of the three-point arc and the second step of the arc by
// centre.
constexpr const char8_t* kPromptFromEnd = u8"開始端点を指定してください。<L>任意点 <R>検索点";

class CircleToolsTest : public DrawToolsTest {};

TEST_F(CircleToolsTest, ThePointToolAddsOneSelectedPointAClickAndTheBasePointFollows)
{
    Enter(tmDrawPoint);
    // The tool is entered once and stays on, so a second click gives a second point without a new
    // start.
    Click(5, 5);
    Click(10, 2);
    ASSERT_EQ(Layer().GetCount(), 2);
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(FigureAt<TTen>(i), nullptr);
    EXPECT_EQ(FigureAt<TTen>(1)->GetX(), 10);
    EXPECT_EQ(FigureAt<TTen>(1)->GetY(), 2);
    // Only the last one stays selected.
    ASSERT_EQ(form->PageData->Selection.size(), 1u);
    EXPECT_EQ(form->PageData->Selection[0], FigureAt<TTen>(1));
    EXPECT_EQ(BasePoint().x, 10);
    EXPECT_EQ(BasePoint().y, 2);
    EXPECT_EQ(ToolMode, tmDrawPoint);
    EXPECT_EQ(Prompt(), Sjis(u8"配置点を指定してください <L>任意点　<R>検索点"));
    form->Undo();
    // Each click was a step of its own, so one Undo takes back the second point and leaves the
    // first.
    EXPECT_EQ(Layer().GetCount(), 1);
}

TEST_F(CircleToolsTest, TheCircleOfGivenRadiusDividesByTheLayerScaleAndRefusesNoRadius)
{
    // The given radius is a real length: 10 at scale 100 is drawn as 0.1. In the last case 1e-300
    // / 1e300 is below the smallest double and becomes 0, so a radius that was positive before the
    // division is refused as well.
    const struct {
        double radius;
        double layerScale;
        double expected;  // 0: nothing built
    } cases[] = {
        {10, 100, 0.1},
        {10, 1, 10},
        {0, 1, 0},
        {-5, 1, 0},
        {1e-300, 1e300, 0},  // nothing left after the division
    };
    for (const auto& c : cases) {
        MakeWindow(c.layerScale);
        host.options.arcRadius = c.radius;
        Enter(tmCircleAtPosition);
        Click(5, 5);
        // The click counts as one undo step in every case, also where no circle comes of it.
        EXPECT_EQ(form->UndoCount(), 1) << c.radius;
        EXPECT_EQ(ToolMode, tmCircleAtPosition);
        if (c.expected == 0) {
            EXPECT_EQ(Layer().GetCount(), 0) << c.radius;
            continue;
        }
        ASSERT_EQ(Layer().GetCount(), 1);
        ExpectArc(FigureAt<TEnko>(0), 5, 5, c.expected, 0, 2 * kPi, "at a point");
        EXPECT_EQ(FigureAt<TEnko>(0)->fullCircle, 1);
        EXPECT_EQ(BasePoint().x, 5);
        form->Undo();
        EXPECT_EQ(Layer().GetCount(), 0);
    }
}

TEST_F(CircleToolsTest, CirclesByCentreAndPointAndByTwoEndsOfADiameter)
{
    MakeWindow(100);  // neither radius is divided by the scale
    Enter(tmCircleCentre);
    Click(0, 0);
    EXPECT_EQ(ToolMode, tmCircleRadius);
    EXPECT_EQ(Prompt(), Sjis(u8"円周点を指定してください。<L>任意点 <R>検索点"));
    Click(3, 4);
    // The radius is the distance from (0, 0) to (3, 4), which is 5, even though the layer scale is
    // 100.
    ExpectArc(FigureAt<TEnko>(0), 0, 0, 5, 0, 2 * kPi, "centre and point");
    EXPECT_EQ(FigureAt<TEnko>(0)->fullCircle, 1);
    EXPECT_EQ(BasePoint().x, 0);
    EXPECT_EQ(BasePoint().y, 0);
    EXPECT_EQ(ToolMode, tmCircleCentre);
    EXPECT_EQ(Prompt(), Sjis(kPromptCentre));

    Enter(tmCircleOnTwoPointsFirst);
    Click(0, 0);
    EXPECT_EQ(Prompt(), Sjis(u8"終了点を指定してください。<L>任意点 <R>検索点"));
    Click(10, 0);
    // The ends (0, 0) and (10, 0) put the centre halfway, at (5, 0), with radius 5. The base point
    // stays on the first end instead of moving to that centre.
    ExpectArc(FigureAt<TEnko>(1), 5, 0, 5, 0, 2 * kPi, "two points");
    EXPECT_EQ(BasePoint().x, 0);
    EXPECT_EQ(BasePoint().y, 0);
    EXPECT_EQ(Prompt(), Sjis(u8"開始点を指定してください。<L>任意点 <R>検索点"));

    form->Undo();
    EXPECT_EQ(Layer().GetCount(), 1);
    form->Undo();
    EXPECT_EQ(Layer().GetCount(), 0);
}

TEST_F(CircleToolsTest, TheThreePointArcRunsCounterclockwiseThroughTheThirdPoint)
{
    // A is (0, 0) and B is (10, 0), so both arcs lie on the circle round (5, 0). Through (5, -5)
    // the arc starts at A, angle pi, and runs counterclockwise to B; through (5, 5) it has to
    // start at B, angle 0, and run to A.
    const struct {
        XY c;
        bool built;
        double start, sweep;
        bool refused = false;  // a point that cannot be taken
    } cases[] = {
        {{5, -5}, true, kPi, kPi},    // right of A->B: the lower half
        {{5, 5}, true, 0, kPi},       // left: the upper half
        {{7, 0}, false, 0, 0},        // on the line A-B
        {{10, 0}, false, 0, 0, true}, // on B
    };
    for (const auto& c : cases) {
        // The cases share one window and earlier arcs stay in it, so counts are compared with
        // those taken here.
        const int before = Layer().GetCount();
        const int undos = form->UndoCount();
        Enter(tmArc3First);
        Click(0, 0);
        EXPECT_EQ(Prompt(), Sjis(u8"終了端点を指定してください。<L>任意点 <R>検索点"));
        Click(10, 0);
        EXPECT_EQ(ToolMode, tmArc3Through);
        EXPECT_EQ(Prompt(), Sjis(u8"中間通過点を指定してください。<L>任意点 <R>検索点"));
        Click(c.c.x, c.c.y);
        if (c.refused) {
            // The step waits for another point, without a snapshot.
            EXPECT_EQ(ToolMode, tmArc3Through);
            EXPECT_EQ(Prompt(), Sjis(u8"中間通過点を指定してください。<L>任意点 <R>検索点"));
            EXPECT_EQ(form->UndoCount(), undos);
            EXPECT_EQ(Layer().GetCount(), before);
            continue;
        }
        EXPECT_EQ(ToolMode, tmArc3First);
        if (!c.built) {
            // Points in line: said in the prompt area, with no figure and
            // no snapshot.
            EXPECT_EQ(Prompt(), Sjis(u8"計算に失敗しました")) << c.c.x;
            EXPECT_EQ(form->UndoCount(), undos) << c.c.x;
            EXPECT_EQ(Layer().GetCount(), before) << c.c.x;
            continue;
        }
        EXPECT_EQ(Prompt(), Sjis(kPromptFromEnd));
        EXPECT_EQ(form->UndoCount(), undos + 1);
        ASSERT_EQ(Layer().GetCount(), before + 1);
        ExpectArc(FigureAt<TEnko>(before), 5, 0, 5, c.start, c.sweep, "three points");
        EXPECT_EQ(FigureAt<TEnko>(before)->fullCircle, 0);
        EXPECT_EQ(BasePoint().x, 0);
    }
}

TEST_F(CircleToolsTest, TheCentreArcSweepsTheWayTheCursorWent)
{
    // The stored sweep is counterclockwise in both cases. For the clockwise way the clicked end
    // becomes the start: from pi / 2 a sweep of 3 * pi / 2 ends at the full turn, back on the
    // clicked start (10, 0).
    const struct {
        const char* what;
        std::vector<XY> path;  // the cursor's way to the end point
        double start, sweep;
    } cases[] = {
        {"counterclockwise", {{10, 1}, {9, 3}, {7, 6}, {4, 8}, {1, 9}, {0, 5}}, 0, kPi / 2},
        {"clockwise", {{10, -1}, {9, -3}, {7, -6}, {0, -9}, {-7, -6}, {-9, 0}, {-6, 6}, {0, 5}}, kPi / 2,
         3 * kPi / 2},
    };
    for (const auto& c : cases) {
        const int before = Layer().GetCount();
        Enter(tmArcCentre);
        Click(0, 0);
        EXPECT_EQ(Prompt(), Sjis(kPromptFromEnd));
        // A start on the centre is ignored.
        Click(0, 0);
        EXPECT_EQ(ToolMode, tmArcStart);
        Click(10, 0);
        EXPECT_EQ(ToolMode, tmArcEnd);
        for (const XY& p : c.path)
            MoveTo(p.x, p.y);
        // An end on the start point is ignored too.
        Click(10, 0);
        EXPECT_EQ(ToolMode, tmArcEnd) << c.what;
        // The end click gives a direction only: it lies 5 from the centre, but the arc keeps the
        // radius 10 set by its start.
        Click(0, 5);
        ASSERT_EQ(Layer().GetCount(), before + 1) << c.what;
        ExpectArc(FigureAt<TEnko>(before), 0, 0, 10, c.start, c.sweep, c.what);
        EXPECT_EQ(ToolMode, tmArcCentre);
        EXPECT_EQ(Prompt(), Sjis(kPromptCentre));
        form->Undo();
        EXPECT_EQ(Layer().GetCount(), before) << c.what;
    }
}

TEST_F(CircleToolsTest, ARightClickFarFromEverythingIssuesTheStepAgain)
{
    Enter(tmCircleCentre);
    Click(0, 0);
    // The layer holds no figure yet, so the search for a point finds nothing; the centre already
    // given is kept and the tool still asks for the radius.
    Click(40, 40, Qt::RightButton);
    EXPECT_EQ(ToolMode, tmCircleRadius);
    EXPECT_EQ(Hint(), Sjis(u8" 点を検索できませんでした "));
    EXPECT_EQ(Layer().GetCount(), 0);
}

}  // namespace
