#include "render/gradient.h"
#include "platform/colortext.h"

#include <algorithm>
#include <climits>

namespace {

int ToInt(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// Kinds 1 and 2: bands of n / 255 pixels (at least one) across the extent n,
// each filled with its step colour by fill(k, band).
template <class Fill>
void FillBands(DrawingSurface& canvas, std::int64_t n, ColorValue color1, ColorValue color2, Fill fill)
{
    const ColorValue oldBrush = canvas.Brush().color;
    const std::int64_t band = std::max<std::int64_t>(n / 255, 1);
    for (std::int64_t k = 0; k < n; k += band) {
        canvas.SetBrushColor(GradientStepColor(color1, color2, k, n));
        fill(k, band);
    }
    canvas.SetBrushColor(oldBrush);
}

// Kinds 3 and 4: one diagonal line per step k = 0 .. W + H - 1. Every pixel
// of line k has the same value of x + y or of x - y (the line's invariant),
// which equals base + sign * k; steps whose line cannot reach the visible
// part of the surface are skipped, so huge rectangles cost no more than the
// surface they are drawn on. The pixels drawn are the same either way.
struct DiagonalSteps {
    bool sum;           // the invariant is x + y (else x - y)
    std::int64_t base;  // invariant of step 0
    int sign;           // +1: the invariant grows with k; -1: it shrinks
};

template <class Line>
void DrawDiagonals(DrawingSurface& canvas, std::int64_t w, std::int64_t h, ColorValue color1, ColorValue color2,
                   const DiagonalSteps& steps, Line line)
{
    const std::int64_t n = w + h;
    if (n <= 0)
        return;
    const SurfacePen oldPen = canvas.Pen();
    canvas.SetPenStyle(PenStyle::Solid);

    const QRect box = canvas.ClipBox();
    if (!box.isEmpty()) {
        // Range of the invariant over the visible box, widened by the pen.
        const std::int64_t margin = 2 * std::int64_t(std::max(oldPen.width, 1)) + 2;
        const std::int64_t x0 = box.left(), x1 = box.right(), y0 = box.top(), y1 = box.bottom();
        const std::int64_t lo = (steps.sum ? x0 + y0 : x0 - y1) - margin;
        const std::int64_t hi = (steps.sum ? x1 + y1 : x1 - y0) + margin;
        std::int64_t kFirst = steps.sign > 0 ? lo - steps.base : steps.base - hi;
        std::int64_t kLast = steps.sign > 0 ? hi - steps.base : steps.base - lo;
        kFirst = std::max<std::int64_t>(kFirst, 0);
        kLast = std::min<std::int64_t>(kLast, n - 1);
        for (std::int64_t k = kFirst; k <= kLast; ++k) {
            canvas.SetPenColor(GradientStepColor(color1, color2, k, n));
            line(k);
        }
    }
    canvas.SetPen(oldPen);
}

struct Rect {
    std::int64_t left, top, right, bottom;
    bool up;  // y offsets are taken from bottom
    std::int64_t Y(std::int64_t t) const { return up ? bottom - t : top + t; }
    std::int64_t W() const { return right - left; }
    std::int64_t H() const { return bottom - top; }
};

void FillGradient(DrawingSurface& canvas, const Rect& r, ColorValue color1, ColorValue color2, std::uint8_t kind)
{
    const std::int64_t w = r.W(), h = r.H();
    switch (kind) {
    case 1:
        FillBands(canvas, h, color1, color2, [&](std::int64_t k, std::int64_t band) {
            if (r.up)
                canvas.FillRect(ToInt(r.left), ToInt(r.bottom - k - band), ToInt(r.right), ToInt(r.bottom - k));
            else
                canvas.FillRect(ToInt(r.left), ToInt(r.top + k), ToInt(r.right), ToInt(r.top + k + band));
        });
        break;
    case 2:
        FillBands(canvas, w, color1, color2, [&](std::int64_t k, std::int64_t band) {
            canvas.FillRect(ToInt(r.left + k), ToInt(r.top), ToInt(r.left + k + band), ToInt(r.bottom));
        });
        break;
    case 3: {
        // Down: x + y = left - 1 + top + k. Up: x - y = left - 1 - bottom + k.
        const DiagonalSteps steps = r.up ? DiagonalSteps{false, r.left - 1 - r.bottom, +1}
                                         : DiagonalSteps{true, r.left - 1 + r.top, +1};
        DrawDiagonals(canvas, w, h, color1, color2, steps, [&](std::int64_t k) {
            canvas.MoveTo(ToInt(r.left - 1 + std::min(k, w)), ToInt(r.Y(std::max<std::int64_t>(0, k - w))));
            canvas.LineTo(ToInt(r.left - 1 + std::max<std::int64_t>(0, k - h)), ToInt(r.Y(std::min(k, h))));
        });
        break;
    }
    case 4: {
        // Down: x - y = left - top + W - k. Up: x + y = left + bottom + W - k.
        const DiagonalSteps steps = r.up ? DiagonalSteps{true, r.left + r.bottom + w, -1}
                                         : DiagonalSteps{false, r.left - r.top + w, -1};
        DrawDiagonals(canvas, w, h, color1, color2, steps, [&](std::int64_t k) {
            canvas.MoveTo(ToInt(r.left + std::max<std::int64_t>(0, w - k)), ToInt(r.Y(std::max<std::int64_t>(0, k - w))));
            canvas.LineTo(ToInt(r.left + w - std::max<std::int64_t>(0, k - h)), ToInt(r.Y(std::min(k, h))));
        });
        break;
    }
    default:
        break;
    }
}

}  // namespace

ColorValue GradientStepColor(ColorValue color1, ColorValue color2, std::int64_t k, std::int64_t n)
{
    const ColorValue c1 = ColorToRGB(color1), c2 = ColorToRGB(color2);
    auto channel = [&](int shift) -> ColorValue {
        const std::int64_t a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
        const std::int64_t v = n == 0 ? a : a + (b - a) * k / n;
        return ColorValue(v & 0xFF) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

void FillGradientRect(DrawingSurface& canvas, int left, int top, int right, int bottom, ColorValue color1,
                      ColorValue color2, std::uint8_t kind)
{
    FillGradient(canvas, Rect{left, top, right, bottom, false}, color1, color2, kind);
}

void FillGradientRectUp(DrawingSurface& canvas, int left, int top, int right, int bottom, ColorValue color1,
                        ColorValue color2, std::uint8_t kind)
{
    FillGradient(canvas, Rect{left, top, right, bottom, true}, color1, color2, kind);
}
