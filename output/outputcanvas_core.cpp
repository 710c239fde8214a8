// The output canvases' state: construction, the colour rules, pen, brush
// and dash settings, and the viewport and window checks.

#include "output/outputcanvas.h"

#include "output/pagemetrics.h"
#include "platform/emf.h"
#include "platform/encoding.h"
#include "platform/mappedsurface.h"
#include "platform/numtext.h"
#include "platform/prompter.h"
#include "render/bmpshape.h"
#include "render/palette.h"

#include <cmath>

namespace {

// Page pixels are kept within 2^30 so that the targets' own arithmetic
// (mapping, pen widths, bounds) never leaves the int range.
constexpr double kPixelLimit = double(1 << 30);
// The widest pen drawn, in page pixels (more than a metre at 600 dpi).
constexpr int kMaxPenWidth = 32767;

}  // namespace

FillOpacity ClassifyFillOpacity(int opacity)
{
    if (opacity == 0)
        return FillOpacity::Invisible;
    // Translucent therefore guarantees a value of 1 to 254, so the picture fills can narrow it to
    // a byte without change. A value such as 300 ends up opaque instead of wrapping to 44.
    if (opacity > 0 && opacity < 255)
        return FillOpacity::Translucent;
    return FillOpacity::Opaque;
}

template <class Device>
TOutputCanvas2d<Device>::TOutputCanvas2d(int width, int height, TDPalette* palette, PrinterPageInfo* info)
    : PageInfo(info), Palette(palette)
{
    // Without metrics, or with a dpi of 0, k keeps its default of 600 / 25.4. At 300 dpi it
    // becomes about 11.81 pixels per mm.
    if (info != nullptr && info->dpiX > 0)
        PixelsPerMm = info->dpiX / 25.4;
    // The viewport must come first: SetWindow reads its width and height and returns at once while
    // the height is below 1.
    SetViewport(0, 0, width, height);
    SetWindow(0, 0, width, height);
    BackgroundColor = palette != nullptr ? palette->GetColor(0) : clWhite;
}

template <class Device>
TOutputCanvas2d<Device>::~TOutputCanvas2d() = default;

// ---- world to device ----

template <class Device>
int TOutputCanvas2d<Device>::ToDevice(double v) const
{
    if (DrawingFactor != 1.0)
        v *= DrawingFactor;
    const double d = v * PixelsPerMm;
    // Only NaN differs from itself. It has to be caught here, since both limit checks below are
    // false for it and converting NaN to int is undefined.
    if (!(d == d))
        return 0;
    if (d >= kPixelLimit)
        return int(kPixelLimit);
    if (d <= -kPixelLimit)
        return -int(kPixelLimit);
    // With k = 600 / 25.4, 10 mm gives 236.22 and so pixel 236. A product of -2.5 gives -3, the
    // mirror of 2.5, which gives 3.
    return int(std::round(d));  // halves away from zero
}

template <class Device>
QPoint TOutputCanvas2d<Device>::DevicePoint(double x, double y) const
{
    return QPoint(ToDevice(x), ToDevice(y));
}

// ---- colours ----

template <class Device>
TColor TOutputCanvas2d<Device>::PaletteColor(int index, TColor rgb) const
{
    return ResolvePaletteColor(Palette, index, rgb, BackgroundColor);
}

template <class Device>
TColor TOutputCanvas2d<Device>::Grey(TColor color)
{
    return ColorToGrey(color);
}

template <class Device>
TColor TOutputCanvas2d<Device>::PenColorOf(int index, TColor rgb) const
{
    // Black-line mode counts only within grey mode. There the index is not looked at: the grey
    // comes from rgb, even for a palette colour.
    if (!GreyMode)
        return ColorToRGB(PaletteColor(index, rgb));
    if (BlackLineMode)
        return clBlack;
    return Grey(rgb);
}

template <class Device>
TColor TOutputCanvas2d<Device>::BrushColorOf(int index, TColor rgb) const
{
    // Black-line mode is not consulted here, so in grey mode fills keep their shades while lines
    // turn black.
    if (!GreyMode)
        return ColorToRGB(PaletteColor(index, rgb));
    return Grey(rgb);
}

template <class Device>
void TOutputCanvas2d<Device>::SetPenColor(int index, TColor rgb)
{
    // Without a target the colour is dropped, not remembered, so it has to be set again once a
    // target is in place. The other colour setters behave the same way.
    if (Target != nullptr)
        Target->SetPenColor(PenColorOf(index, rgb));
}

template <class Device>
void TOutputCanvas2d<Device>::SetBrushColor(int index, TColor rgb)
{
    if (Target != nullptr)
        Target->SetBrushColor(BrushColorOf(index, rgb));
}

template <class Device>
void TOutputCanvas2d<Device>::SetPenRGB(TColor color)
{
    if (Target != nullptr)
        Target->SetPenColor(ColorToRGB(color));
}

template <class Device>
void TOutputCanvas2d<Device>::SetBrushRGB(TColor color)
{
    if (Target != nullptr)
        Target->SetBrushColor(ColorToRGB(color));
}

// ---- pen and brush ----

template <class Device>
void TOutputCanvas2d<Device>::SetPenMode(int mode)
{
    if (Target == nullptr)
        return;
    // The numbers of TPenMode: 14 xor, 15 not-xor; the rest draw as copy.
    Target->SetRasterMode(mode == 14 ? RasterMode::Xor : mode == 15 ? RasterMode::NotXor : RasterMode::Copy);
}

template <class Device>
void TOutputCanvas2d<Device>::SetPenStyle(int lineType)
{
    if (Target != nullptr)
        Target->SetPenStyle(lineType < 0 ? PenStyle::Clear : PenStyle::Solid);
    // The type reaches StyleLine even without a target, and negative types are passed on too.
    StyleLine.SetType(lineType);
}

template <class Device>
void TOutputCanvas2d<Device>::SetPenWidth(double widthMm)
{
    // At 600 dpi and drawing factor 1, 0.5 mm gives 11.81 and so a pen of 11 pixels. StyleLine
    // then receives a long length of 220, a short one of 22 and a medium one of 132.
    const double pixels = widthMm * PixelsPerMm * DrawingFactor;
    int w = 1;
    if (pixels >= kMaxPenWidth)
        w = kMaxPenWidth;
    else if (pixels >= 1.0)
        w = int(pixels);  // truncated; below 1 (and NaN) a 1-pixel pen
    if (Target != nullptr)
        Target->SetPenWidth(w);
    StyleLine.SetLongLength(20.0 * w);
    StyleLine.SetShortLength(2.0 * w);
    StyleLine.SetMediumLength(12.0 * w);
    // The gap is derived from the stored short length, so this must follow SetShortLength.
    StyleLine.SetGapLength(1.5 * StyleLine.ShortLength);
    StyleLine.SetPhase(0.0);
}

template <class Device>
void TOutputCanvas2d<Device>::SetBrushStyle(int index)
{
    if (Target == nullptr)
        return;
    static constexpr BrushStyle kStyles[8] = {
        BrushStyle::Clear,           BrushStyle::Solid, BrushStyle::BackwardDiagonal, BrushStyle::ForwardDiagonal,
        BrushStyle::Cross,           BrushStyle::DiagonalCross, BrushStyle::Horizontal, BrushStyle::Vertical,
    };
    // The sign is tested first because % keeps it in C++, and a negative index would read before
    // the table. Index 10 wraps to 2, backward diagonal.
    Target->SetBrushStyle(index < 0 ? BrushStyle::Clear : kStyles[index % 8]);
}

template <class Device>
void TOutputCanvas2d<Device>::SetCurrentPoint(double x, double y)
{
    // Kept in world millimetres, not in pixels.
    StyleLine.PenX = x;
    StyleLine.PenY = y;
}

// ---- viewport and window ----

template <class Device>
void TOutputCanvas2d<Device>::SetViewport(int left, int top, int width, int height)
{
    ViewportLeft = left;
    ViewportTop = top;
    ViewportWidth = width;
    ViewportHeight = height;
    ViewX1 = left;
    ViewX2 = double(left) + width;
    ViewY1 = top;
    ViewY2 = double(top) + height;
    // The window is reset to match the viewport, so an earlier SetWindow is lost and has to be
    // repeated after this call.
    WindowX1 = ViewX1;
    WindowX2 = ViewX2;
    WindowY1 = ViewY1;
    WindowY2 = ViewY2;
    ScaleX = 1.0;
    ScaleY = 1.0;
    if (height >= 1e-6) {
        ScaleY = -(ViewY2 - ViewY1) / (WindowY2 - WindowY1);
        ScaleX = (ViewY2 - ViewY1) / (WindowY2 - WindowY1);
    }
}

template <class Device>
void TOutputCanvas2d<Device>::ApplyViewportScales()
{
    const double h = WindowY2 - WindowY1;  // top - bottom
    const double viewHeight = ViewportHeight;
    // The negated comparison also catches a NaN height, which a plain "less than" test would let
    // through to the divisions.
    if (!(std::fabs(h) >= 1e-6) || !std::isfinite(h)) {
        ScaleX = 1.0;
        ScaleY = 1.0;
        return;
    }
    ScaleY = viewHeight / h;
    ScaleX = -viewHeight / h;
}

// Sets the window and accepts it only if the resulting scale is in range; otherwise the previous
// window returns. The result lives in the Window and Scale fields alone: ToDevice reads neither,
// so page pixels do not move.
template <class Device>
void TOutputCanvas2d<Device>::SetWindow(double x1, double y1, double x2, double y2)
{
    if (ViewportHeight < 1)
        return;
    const double oldX1 = WindowX1, oldY1 = WindowY1, oldX2 = WindowX2, oldY2 = WindowY2;
    const auto restore = [&] {
        WindowX1 = oldX1;
        WindowY1 = oldY1;
        WindowX2 = oldX2;
        WindowY2 = oldY2;
        // The scales are not saved but worked out again from the restored window.
        ApplyViewportScales();
    };

    // The window's top is its larger y (WindowY2), its bottom the smaller
    // (WindowY1); the height comes from the arguments, the width follows the
    // viewport's aspect.
    WindowX1 = std::min(x1, x2);
    WindowY2 = std::max(y1, y2);
    WindowY1 = std::min(y1, y2);
    // In a viewport of 800 x 600, a window 300 high becomes 400 wide, whatever the distance
    // between x1 and x2.
    WindowX2 = WindowX1 + std::fabs(y2 - y1) * (double(ViewportWidth) / ViewportHeight);
    // This also catches finite y values whose difference overflows, because that makes WindowX2
    // infinite or NaN.
    if (!std::isfinite(WindowX1) || !std::isfinite(WindowX2) || !std::isfinite(WindowY1) ||
        !std::isfinite(WindowY2)) {
        restore();
        return;
    }
    // A window of almost no height is kept, with neutral scales and no message.
    if (std::fabs(WindowY1 - WindowY2) < 1e-6) {
        ScaleX = 1.0;
        ScaleY = 1.0;
        return;
    }
    ApplyViewportScales();
    // ApplyViewportScales leaves ScaleX negative for an upright window, so the check needs its
    // size. In a viewport 600 high, a window 300 high gives 2 and is accepted; one 1 high gives
    // 600 and is refused.
    const double scale = std::fabs(ScaleX);
    if (!std::isfinite(scale)) {
        restore();
        return;
    }
    if (scale >= 0.001 && scale < 500.0)
        return;
    const AnsiString text = Sjis(u8"表示倍率 ") + FloatToStr(scale) + Sjis(u8" が、") +
                            Sjis(u8"最大(500) 最小値(0.001)を越えています。");
    MessageBox(text, Sjis(u8"表示倍率"), MessageKind::Plain, MessageButtons::Ok);
    restore();
}

// An explicit class instantiation covers only the members defined up to this point, so it has to
// stay below all the definitions above.
#define KUVO_OUTPUT_CANVAS_CORE(Device) template class TOutputCanvas2d<Device>;
KUVO_FOR_EACH_OUTPUT_TARGET(KUVO_OUTPUT_CANVAS_CORE)
