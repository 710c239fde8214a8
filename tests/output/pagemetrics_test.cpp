/*
 * Checks how GetPrinterPageInfo turns the metrics a printer reports into pixel, millimetre and
 * scaled millimetre fields. Sheet builds the metrics, Measure installs a fixed printer that
 * reports them and returns the filled record, and Mm computes the expected lengths. The right and
 * bottom margins are not among the inputs: they come out as paper minus printable area minus
 * offset. Unscaled lengths are compared with EXPECT_EQ, so even a different order of
 * floating-point operations can fail a test.
 */
#include "output/pagemetrics.h"
#include "platform/printer.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The printer is declared before the scope object that refers to it, so it is destroyed after it.
// The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
PrinterPageInfo Measure(const PrinterMetrics& metrics)
{
    FixedPrinterService printer(metrics);
    ScopedPrinterService installed(printer);
    PrinterPageInfo info;
    EXPECT_EQ(GetPrinterPageInfo(&info), &info);
    return info;
}

// The conversion the record promises: divided first, then multiplied, in
// extended precision, stored as a double.
double Mm(int px, int dpi)
{
    // Multiplying first could round differently in the last bit. A dpi of 0 would not give 0 here,
    // so the test of broken values compares with a literal 0.0 instead.
    return double((long double)px / (long double)dpi * 25.4L);
}

// Nothing checks that the sizes fit together, which lets a test pass impossible ones. A scale of
// nullopt stands for a driver that reports none.
PrinterMetrics Sheet(int dpiX, int dpiY, int paperW, int paperH, int printW, int printH, int offX, int offY,
                     std::optional<int> scale)
{
    PrinterMetrics m;
    m.dpiX = dpiX;
    m.dpiY = dpiY;
    m.paperWidth = paperW;
    m.paperHeight = paperH;
    m.printableWidth = printW;
    m.printableHeight = printH;
    m.offsetX = offX;
    m.offsetY = offY;
    m.scalePercent = scale;
    return m;
}

}  // namespace

TEST(PrinterPageInfo, FieldsFromTheFixedA4Printer)
{
    const PrinterPageInfo p = Measure(FixedPrinterService::A4At600Dpi());
    EXPECT_EQ(p.dpiX, 600);
    EXPECT_EQ(p.dpiY, 600);
    EXPECT_EQ(p.printableWidthPx, 4770);
    EXPECT_EQ(p.printableHeightPx, 6746);
    EXPECT_EQ(p.paperWidthPx, 4960);
    EXPECT_EQ(p.paperHeightPx, 7016);
    EXPECT_EQ(p.offsetXPx, 100);
    EXPECT_EQ(p.offsetYPx, 120);
    // 4960 - 4770 - 100 = 90, and below it 7016 - 6746 - 120 = 150.
    EXPECT_EQ(p.rightMarginPx, 90);
    EXPECT_EQ(p.bottomMarginPx, 150);
    EXPECT_EQ(p.printableWidthMm, Mm(4770, 600));
    EXPECT_EQ(p.printableHeightMm, Mm(6746, 600));
    EXPECT_EQ(p.offsetXMm, Mm(100, 600));
    EXPECT_EQ(p.offsetYMm, Mm(120, 600));
    EXPECT_EQ(p.rightMarginMm, Mm(90, 600));
    EXPECT_EQ(p.bottomMarginMm, Mm(150, 600));
    EXPECT_EQ(p.scalePercent, 100);
}

TEST(PrinterPageInfo, SheetInMillimetresIsNotRounded)
{
    const PrinterPageInfo p = Measure(Sheet(600, 600, 4960, 7016, 4960, 7016, 0, 0, std::nullopt));
    EXPECT_EQ(p.paperWidthMm, Mm(4960, 600));
    EXPECT_EQ(p.paperHeightMm, Mm(7016, 600));
    // 4960 / 600 * 25.4 = 209.97333..., written out so that the check does not rest on Mm alone.
    EXPECT_NEAR(p.paperWidthMm, 209.973333333333, 1e-9);
    EXPECT_NEAR(p.paperHeightMm, 297.010666666667, 1e-9);
    EXPECT_NE(p.paperWidthMm, 209.97);
    EXPECT_NE(p.paperWidthMm, 210.0);
}

// Unequal resolutions expose a swapped axis: 3508 px are 297.01 mm at 300 dpi but only half that
// at 600.
TEST(PrinterPageInfo, WidthsUseDpiXAndHeightsDpiY)
{
    // 600 x 300 dpi, with distinct margins on every side.
    const PrinterPageInfo p = Measure(Sheet(600, 300, 4960, 3508, 4800, 3400, 70, 40, std::nullopt));
    EXPECT_EQ(p.rightMarginPx, 4960 - 4800 - 70);
    EXPECT_EQ(p.bottomMarginPx, 3508 - 3400 - 40);
    const struct {
        const char* field;
        double value, expected;
    } cases[] = {
        {"printableWidthMm", p.printableWidthMm, Mm(4800, 600)},
        {"printableHeightMm", p.printableHeightMm, Mm(3400, 300)},
        {"paperWidthMm", p.paperWidthMm, Mm(4960, 600)},
        {"paperHeightMm", p.paperHeightMm, Mm(3508, 300)},
        {"offsetXMm", p.offsetXMm, Mm(70, 600)},
        {"offsetYMm", p.offsetYMm, Mm(40, 300)},
        {"rightMarginMm", p.rightMarginMm, Mm(90, 600)},
        {"bottomMarginMm", p.bottomMarginMm, Mm(68, 300)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.field;
    EXPECT_NEAR(p.paperHeightMm, 297.01, 0.01);
}

TEST(PrinterPageInfo, ScaleOfTheDriverScalesOnlyTheScaledFields)
{
    struct Case {
        std::optional<int> reported;
        int percent;
    };
    // A missing scale must count as 100 percent.
    const Case cases[] = {{std::nullopt, 100}, {100, 100}, {50, 50}, {200, 200}};
    const PrinterMetrics base = Sheet(600, 300, 4960, 3508, 4800, 3400, 70, 40, std::nullopt);
    const PrinterPageInfo plain = Measure(base);
    for (const Case& c : cases) {
        PrinterMetrics m = base;
        m.scalePercent = c.reported;
        const PrinterPageInfo p = Measure(m);
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(p.scalePercent, c.percent);
        // Fields 1 to 18 are the same whatever the scale.
        EXPECT_EQ(p.printableWidthPx, plain.printableWidthPx);
        EXPECT_EQ(p.paperHeightPx, plain.paperHeightPx);
        EXPECT_EQ(p.offsetYPx, plain.offsetYPx);
        EXPECT_EQ(p.bottomMarginPx, plain.bottomMarginPx);
        EXPECT_EQ(p.printableWidthMm, plain.printableWidthMm);
        EXPECT_EQ(p.paperHeightMm, plain.paperHeightMm);
        EXPECT_EQ(p.rightMarginMm, plain.rightMarginMm);
        // Fields 20 to 27 are the unscaled ones times the percentage.
        const double f = c.percent / 100.0;
        // Compared within a few units in the last place, since the percentage may be applied in
        // another order of operations.
        EXPECT_DOUBLE_EQ(p.scaledPrintableWidthMm, plain.printableWidthMm * f);
        EXPECT_DOUBLE_EQ(p.scaledPrintableHeightMm, plain.printableHeightMm * f);
        EXPECT_DOUBLE_EQ(p.scaledPaperWidthMm, plain.paperWidthMm * f);
        EXPECT_DOUBLE_EQ(p.scaledPaperHeightMm, plain.paperHeightMm * f);
        EXPECT_DOUBLE_EQ(p.scaledOffsetXMm, plain.offsetXMm * f);
        EXPECT_DOUBLE_EQ(p.scaledOffsetYMm, plain.offsetYMm * f);
        EXPECT_DOUBLE_EQ(p.scaledRightMarginMm, plain.rightMarginMm * f);
        EXPECT_DOUBLE_EQ(p.scaledBottomMarginMm, plain.bottomMarginMm * f);
        if (c.percent == 100) {  // exactly equal, not merely close
            EXPECT_EQ(p.scaledPaperWidthMm, p.paperWidthMm);
            EXPECT_EQ(p.scaledBottomMarginMm, p.bottomMarginMm);
        }
        // Halving a double of this size is exact, so strict equality holds.
        if (c.percent == 50) {
            EXPECT_EQ(p.scaledPaperWidthMm, p.paperWidthMm / 2);
        }
    }
}

TEST(PrinterPageInfo, BrokenDriverValuesStayFinite)
{
    // A resolution of 0 gives 0 mm instead of infinities; margins that do
    // not fit in an int are clamped.
    const PrinterPageInfo p = Measure(Sheet(0, -5, 4960, 7016, 4960, 7016, INT32_MIN, 0, std::nullopt));
    EXPECT_EQ(p.paperWidthMm, 0.0);
    EXPECT_EQ(p.paperHeightMm, 0.0);
    // 4960 - 4960 - INT32_MIN is 2147483648, one more than an int can hold.
    EXPECT_EQ(p.rightMarginPx, INT32_MAX);
    EXPECT_TRUE(std::isfinite(p.scaledRightMarginMm));
    EXPECT_EQ(GetPrinterPageInfo(nullptr), nullptr);
}
