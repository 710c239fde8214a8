#include "output/pagemetrics.h"

#include "platform/printer.h"

#include <cstdint>

namespace {

// Pixels to millimetres: divided before multiplied, in extended precision,
// so that a whole sheet comes out as the driver's pixels say, not rounded
// on the way. A resolution below 1 (a broken driver) gives 0 instead of an
// infinite size.
double PixelsToMm(int px, int dpi)
{
    if (dpi < 1)
        return 0;
    return double((long double)px / (long double)dpi * 25.4L);
}

double Scaled(int percent, double mm)
{
    return double((long double)percent * (long double)mm / 100.0L);
}

// Margins of a driver that reports nonsense must not overflow.
int Difference(int whole, int a, int b)
{
    const std::int64_t d = std::int64_t(whole) - a - b;
    if (d > INT32_MAX)
        return INT32_MAX;
    if (d < INT32_MIN)
        return INT32_MIN;
    return int(d);
}

}  // namespace

PrinterPageInfo* GetPrinterPageInfo(PrinterPageInfo* info)
{
    if (info == nullptr)
        return info;
    const PrinterMetrics m = CurrentPrinter().Metrics();
    PrinterPageInfo& p = *info;

    p.dpiX = m.dpiX;
    p.dpiY = m.dpiY;
    p.printableWidthPx = m.printableWidth;
    p.printableHeightPx = m.printableHeight;
    p.printableWidthMm = PixelsToMm(p.printableWidthPx, p.dpiX);
    p.printableHeightMm = PixelsToMm(p.printableHeightPx, p.dpiY);

    p.paperWidthPx = m.paperWidth;
    p.paperHeightPx = m.paperHeight;
    p.paperWidthMm = PixelsToMm(p.paperWidthPx, p.dpiX);
    p.paperHeightMm = PixelsToMm(p.paperHeightPx, p.dpiY);

    p.offsetXPx = m.offsetX;
    p.offsetYPx = m.offsetY;
    p.rightMarginPx = Difference(p.paperWidthPx, p.printableWidthPx, p.offsetXPx);
    p.bottomMarginPx = Difference(p.paperHeightPx, p.printableHeightPx, p.offsetYPx);
    p.offsetXMm = PixelsToMm(p.offsetXPx, p.dpiX);
    p.offsetYMm = PixelsToMm(p.offsetYPx, p.dpiY);
    p.rightMarginMm = PixelsToMm(p.rightMarginPx, p.dpiX);
    p.bottomMarginMm = PixelsToMm(p.bottomMarginPx, p.dpiY);

    p.scalePercent = m.scalePercent.value_or(100);
    p.scaledPrintableWidthMm = Scaled(p.scalePercent, p.printableWidthMm);
    p.scaledPrintableHeightMm = Scaled(p.scalePercent, p.printableHeightMm);
    p.scaledPaperWidthMm = Scaled(p.scalePercent, p.paperWidthMm);
    p.scaledPaperHeightMm = Scaled(p.scalePercent, p.paperHeightMm);
    p.scaledOffsetXMm = Scaled(p.scalePercent, p.offsetXMm);
    p.scaledOffsetYMm = Scaled(p.scalePercent, p.offsetYMm);
    p.scaledRightMarginMm = Scaled(p.scalePercent, p.rightMarginMm);
    p.scaledBottomMarginMm = Scaled(p.scalePercent, p.bottomMarginMm);
    return info;
}
