#pragma once

// The measured sheet of the current printer: the printable area, the whole
// paper and the unprintable margins, in printer pixels and in millimetres,
// and the millimetre values once more multiplied by the printer's own
// enlargement. Horizontal values are converted with dpiX, vertical ones with
// dpiY. A plain record: callers declare one and have it filled.
struct PrinterPageInfo {
    int printableWidthPx = 0;
    int printableHeightPx = 0;
    double printableWidthMm = 0;
    double printableHeightMm = 0;
    int paperWidthPx = 0;
    int paperHeightPx = 0;
    double paperWidthMm = 0;
    double paperHeightMm = 0;
    int dpiX = 0;
    int dpiY = 0;
    int offsetXPx = 0;  // unprintable left margin
    int offsetYPx = 0;  // unprintable top margin
    int rightMarginPx = 0;
    int bottomMarginPx = 0;
    double offsetXMm = 0;
    double offsetYMm = 0;
    double rightMarginMm = 0;
    double bottomMarginMm = 0;
    int scalePercent = 100;
    double scaledPrintableWidthMm = 0;
    double scaledPrintableHeightMm = 0;
    double scaledPaperWidthMm = 0;
    double scaledPaperHeightMm = 0;
    double scaledOffsetXMm = 0;
    double scaledOffsetYMm = 0;
    double scaledRightMarginMm = 0;
    double scaledBottomMarginMm = 0;
};

// Fills every field from the current printer (platform/printer.h) and
// returns info. A printer without an enlargement of its own counts as 100 %.
PrinterPageInfo* GetPrinterPageInfo(PrinterPageInfo* info);
