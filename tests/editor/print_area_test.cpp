// The print area's corner set by a click over the running tool, and the
// frame placed from the printer's printable area and the print zoom.

#include "drawtools_fixture.h"

#include "platform/printer.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace childtest;

namespace {

// A printer whose printable area is 200 x 287 mm (254 dots an inch: ten
// dots a millimetre).
PrinterMetrics Printable200By287()
{
    PrinterMetrics m;
    m.dpiX = m.dpiY = 254;
    m.paperWidth = 2100;
    m.paperHeight = 2970;
    m.offsetX = 50;
    m.offsetY = 40;
    m.printableWidth = 2000;
    m.printableHeight = 2870;
    return m;
}

class PrintAreaTest : public DrawToolsTest {
protected:
    void SetUp() override
    {
        DrawToolsTest::SetUp();
        printer.SetMetrics(Printable200By287());
    }
    void Interrupt(int mode) { form->PushToolMode(mode, Sjis(ToolRow(mode).launchers.at(0).prompt)); }
};

TEST_F(PrintAreaTest, AClickPutsTheFramesCornerThereAndTheInterruptedToolGoesOn)
{
    host.options.printZoom = 0.5;
    Enter(tmLineStart);
    Click(0, 0);
    Interrupt(tmPrintOrigin);
    Click(10, 20);
    const TDCanvas2d::SheetRect& frame = form->Canvas2d->PageFrameRect;
    EXPECT_NEAR(frame.x, 10, 1e-9);
    EXPECT_NEAR(frame.y, 20, 1e-9);
    EXPECT_NEAR(frame.width, 400, 1e-9);
    EXPECT_NEAR(frame.height, 574, 1e-9);
    EXPECT_TRUE(form->Canvas2d->ShowPageFrame);
    EXPECT_TRUE(host.ActionChecked(TActionId::ShowPrintAreaAction));
    EXPECT_NEAR(host.options.printOriginX, 10, 1e-9);
    EXPECT_NEAR(host.options.printOriginY, 20, 1e-9);
    EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{Sjis(u8"印刷範囲を更新しました")});
    EXPECT_EQ(form->UndoCount(), 0);
    // The line tool waits for its second point, its first kept.
    EXPECT_EQ(ToolMode, tmLineEnd);
    EXPECT_EQ(Prompt(), Sjis(ToolRow(tmLineEnd).prompt));
    Click(30, 0);
    ASSERT_EQ(Layer().GetCount(), 1);
    const TSen* line = FigureAt<TSen>(0);
    EXPECT_NEAR(line->ends[0].x, 0, 1e-9);
    EXPECT_NEAR(line->ends[1].x, 30, 1e-9);
}

TEST_F(PrintAreaTest, ARightClickThatFindsNoPointLeavesTheFrameAndAsksAgain)
{
    const TDCanvas2d::SheetRect before = form->Canvas2d->PageFrameRect;
    Enter(tmSelectShapes);
    Interrupt(tmPrintOrigin);
    Click(41.25, 41.25, Qt::RightButton);
    EXPECT_EQ(Hint(), Sjis(u8" 点を検索できませんでした "));
    EXPECT_EQ(ToolMode, tmPrintOrigin);
    EXPECT_EQ(form->Canvas2d->PageFrameRect.x, before.x);
    EXPECT_TRUE(prompter.Texts().empty());
}

// A zoom or a corner that is no finite number, or a zoom not above 0,
// leaves the frame and the sheet as they were.
TEST_F(PrintAreaTest, AFrameOfNoSizeOrAtNoPlaceIsNotPlaced)
{
    form->PlacePrintFrame(1, 2, 1.0);
    const TDCanvas2d::SheetRect placed = form->Canvas2d->PageFrameRect;
    ASSERT_NEAR(placed.width, 200, 1e-9);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        double x, y, zoom;
    } cases[] = {{5, 5, 0}, {5, 5, -1}, {5, 5, nan}, {5, 5, inf}, {nan, 5, 1}, {5, inf, 1}, {5, 5, 1e-320}};
    for (const auto& c : cases) {
        form->PlacePrintFrame(c.x, c.y, c.zoom);
        EXPECT_EQ(form->Canvas2d->PageFrameRect.x, placed.x);
        EXPECT_EQ(form->Canvas2d->PageFrameRect.width, placed.width);
    }
}

}  // namespace
