// The macro mode's clicks: which point each stores by the step number, the
// key it sets, and when the window's macro file is run again.

#include "tests/editor/childform_fixture.h"

#include "editor/toolmode.h"
#include "editor/tools_macro.h"

using namespace childtest;

namespace {

// Drives the macro mode with clicks and with points handed straight to the form, and checks the
// tool state's four points, the macro key and the runs the host records. Setup draws a line to
// search for, enters the mode, then seeds the points and the key, so a test can tell what a click
// changed from what it left alone. The step number is set by each test before its click, since it
// selects the slot that is written.
class MacroModeTest : public MillimetreFormTest {
protected:
    void SetUp() override
    {
        MillimetreFormTest::SetUp();
        // A line whose end (50, 50) a right click finds.
        form->PageData->AddLine(20, 50, 50, 50, 0, 1);
        form->RedrawView(true);
        form->MacroFile = "clicks.txt";
        form->SetToolMode(tmMacroMode, Sjis(u8"マクロモード"));
        // Seeded after the mode is set, so the mode change can't overwrite the values: (1, 11),
        // (2, 12), (3, 13), (4, 14), each different, so a write to the wrong slot shows.
        TMacroToolState& state = form->State<TMacroToolState>();
        for (int i = 0; i < 4; ++i)
            state.points[i] = XY{1.0 + i, 11.0 + i};
        form->MacroKey = 2;
    }
    void TearDown() override
    {
        ToolSubStep = 0;
        MillimetreFormTest::TearDown();
    }
    const XY* Points() const
    {
        // Null when the form holds no macro state, so callers check before indexing.
        const TMacroToolState* state = form->StateIfHeld<TMacroToolState>();
        return state != nullptr ? state->points : nullptr;
    }
};

TEST_F(MacroModeTest, EachClickStoresItsPointByTheStepAndRunsTheFile)
{
    struct Expected {
        double x, y;
    };
    // Steps 1 to 4 write slot step - 1: step 3 puts (70, 60) in points[2]. Step 0 zeroes the first
    // two slots and doesn't store the click. The key goes from the seeded 2 to 0 even where
    // nothing runs.
    const struct {
        const char* what;
        int step;
        Qt::MouseButton button;
        double x, y;  // clicked, 3 mm beside the line end for a right click
        bool runs;
        int key;
        Expected points[4];
    } cases[] = {
        {"step 0 left", 0, Qt::LeftButton, 70, 70, true, 0, {{0, 0}, {0, 0}, {3, 13}, {4, 14}}},
        {"step 0 right on a point", 0, Qt::RightButton, 52, 51, true, 2, {{0, 0}, {0, 0}, {3, 13}, {4, 14}}},
        {"step 1 left", 1, Qt::LeftButton, 70, 60, true, 0, {{70, 60}, {2, 12}, {3, 13}, {4, 14}}},
        {"step 2 right near a line end", 2, Qt::RightButton, 52, 51, true, 2, {{1, 11}, {50, 50}, {3, 13}, {4, 14}}},
        {"step 3 left", 3, Qt::LeftButton, 70, 60, true, 0, {{1, 11}, {2, 12}, {70, 60}, {4, 14}}},
        {"step 4 left", 4, Qt::LeftButton, 70, 60, true, 0, {{1, 11}, {2, 12}, {3, 13}, {70, 60}}},
        {"step 5 left", 5, Qt::LeftButton, 70, 60, false, 0, {{1, 11}, {2, 12}, {3, 13}, {4, 14}}},
        {"middle", 1, Qt::MiddleButton, 70, 60, false, 0, {{1, 11}, {2, 12}, {3, 13}, {4, 14}}},
        {"right on nothing", 1, Qt::RightButton, 150, 150, false, 0, {{1, 11}, {2, 12}, {3, 13}, {4, 14}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh form and seeds; the framework's own SetUp and TearDown
        // still run around the loop.
        SetUp();
        host.macros.clear();
        ToolSubStep = c.step;
        Click(c.x, c.y, c.button);
        EXPECT_EQ(host.macros, c.runs ? std::vector<AnsiString>{"clicks.txt#" + std::to_string(c.key)}
                                      : std::vector<AnsiString>{});
        EXPECT_EQ(form->MacroKey, c.key);
        const XY* points = Points();
        ASSERT_NE(points, nullptr);
        for (int i = 0; i < 4; ++i) {
            // Clicks pass through whole pixels, hence the 1 mm tolerance. It still tells the found
            // x of 50 from the clicked 52.
            EXPECT_NEAR(points[i].x, c.points[i].x, 1.0) << i;
            EXPECT_NEAR(points[i].y, c.points[i].y, 1.0) << i;
        }
        // The handler leaves the mode and the step to the macro.
        EXPECT_EQ(ToolMode, tmMacroMode);
        EXPECT_EQ(ToolSubStep, c.step);
        TearDown();
    }
}

TEST_F(MacroModeTest, AFoundPointIsTakenExactly)
{
    ToolSubStep = 2;
    Click(52, 51, Qt::RightButton);
    ASSERT_NE(Points(), nullptr);
    EXPECT_EQ(Points()[1].x, 50);
    EXPECT_EQ(Points()[1].y, 50);
}

TEST_F(MacroModeTest, APointWithoutAPixelHasNothingToSearchFrom)
{
    ToolSubStep = 1;
    // Right on the line's end, yet no macro runs: the search needs a pixel. The left click needs
    // none and stores (7, 8) unrounded.
    form->HandToolPoint(TToolPoint{XY{50, 50}, Qt::RightButton, {}, std::nullopt});
    EXPECT_TRUE(host.macros.empty());
    form->HandToolPoint(TToolPoint{XY{7, 8}, Qt::LeftButton, {}, std::nullopt});
    EXPECT_EQ(host.macros, std::vector<AnsiString>{"clicks.txt#0"});
    EXPECT_EQ(Points()[0].x, 7);
    EXPECT_EQ(Points()[0].y, 8);
}

TEST_F(MacroModeTest, UndoInTheModeDoesNothing)
{
    form->PushUndo("line");
    form->PageData->AddLine(0, 0, 10, 0, 0, 1);
    // Counted after the line is added, so an undo that took effect would lower it.
    const int figures = FigureCount(*form);
    form->Undo();
    EXPECT_EQ(FigureCount(*form), figures);
    EXPECT_EQ(ToolMode, tmMacroMode);
}

}  // namespace
