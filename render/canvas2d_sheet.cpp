// The view's decorations: grid, paper outline, page frame and rulers.

#include "render/canvas2d.h"

#include "platform/numtext.h"
#include "platform/surface.h"
#include "render/palette.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kRulerThickness = 15;
constexpr int kHalfTickFrom = 7;
constexpr int kMinorTickFrom = 12;

ColorValue Plain(TColor c) { return ColorValue(ColorToRGB(c) & 0xFFFFFF); }

// The ruler's number: whole millimetres; beyond six digits in the
// exponent form with six significant digits.
QString RulerLabel(double v)
{
    if (std::fabs(v) < 999999.5)
        return QString::fromLatin1(FormatC("%.0f", v).c_str());
    return QString::fromLatin1(FormatC("%.5E", v).c_str());
}

SurfaceFont RulerFont(int escapement)
{
    SurfaceFont f;
    f.height = -10;
    f.width = -5;
    f.weight = 0;
    f.charSet = 1;
    f.escapement = escapement;
    f.faceName = QString::fromUtf8(u8"ＭＳ ゴシック");
    return f;
}

// A strip of the rulers: framed in the pen colour, filled with the paper.
std::unique_ptr<DrawingSurface> RulerStrip(int width, int height, ColorValue pen, ColorValue paper)
{
    auto strip = std::make_unique<DrawingSurface>(std::max(1, width), std::max(1, height));
    SurfacePen p;
    p.color = pen;
    strip->SetPen(p);
    strip->SetBrush(SurfaceBrush{paper, BrushStyle::Solid});
    strip->Rectangle(0, 0, std::max(1, width), std::max(1, height));
    return strip;
}

// The positions start, start + step, ... below end, at most limit of them
// (a far-off window may leave steps too small to advance the position).
template <typename F>
void Ticks(double start, double step, double end, long long limit, F&& f)
{
    if (!(step > 0.0))
        return;
    for (long long k = 0; k < limit; ++k) {
        const double v = start + double(k) * step;
        if (!(v < end))
            break;
        f(v);
    }
}

}  // namespace

double ScreenPixelsPerInch()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double dpi = screen->logicalDotsPerInchY();
        if (dpi > 0.0)
            return dpi;
    }
    return 96.0;
}

// One family of grid lines (vertical or horizontal): lines at origin + i * step
// below hi (the forward pass) and at origin - i * step from lo on (the backward
// pass), i = 0, 1, ...; every every-th line is a major one. Only the lines that
// can reach the view are visited, found by computation rather than by walking
// from the origin, which may lie anywhere. Returns the colour of the last line
// of the pass named by lastOfForward (the pen the extra origin line inherits).
namespace {

struct GridFamily {
    double origin;
    double step;
    double pitch;  // step * every: shifting the origin by it keeps the classes
    int every;
    double lo;
    double hi;
    long long limit;  // at most this many lines a pass
};

template <typename F>
void ForwardPass(const GridFamily& g, F&& draw)
{
    if (!(g.origin < g.hi))
        return;
    double o = g.origin;
    if (o < g.lo) {
        // The same lines and classes from an origin a whole number of major
        // pitches further, just at or below lo.
        o = g.lo - std::fmod(g.lo - g.origin, g.pitch);
    }
    long long i = o < g.lo ? (long long)std::ceil((g.lo - o) / g.step) : 0;
    for (long long n = 0; n < g.limit; ++n, ++i) {
        const double x = o + double(i) * g.step;
        if (!(x < g.hi))
            break;
        draw(x, i % g.every == 0);
    }
}

template <typename F>
void BackwardPass(const GridFamily& g, F&& draw)
{
    if (!(g.origin >= g.lo))
        return;
    double o = g.origin;
    if (o > g.hi)
        o = g.hi + std::fmod(g.origin - g.hi, g.pitch);
    long long i = o > g.hi ? (long long)std::ceil((o - g.hi) / g.step) : 0;
    for (long long n = 0; n < g.limit; ++n, ++i) {
        const double x = o - double(i) * g.step;
        if (!(x >= g.lo))
            break;
        draw(x, i % g.every == 0);
    }
}

}  // namespace

void TDCanvas2d::DrawGrid()
{
    if (!Bitmap)
        return;
    const ColorValue savedPen = Bitmap->Pen().color;
    if (!ShowGrid)
        return;
    const double pitch = std::min(GridPitch.x, GridPitch.y);
    const bool wideEnough = std::fabs(ScaleY * pitch * 25.4 / ScreenPixelsPerInch()) >= 8.0;
    if (wideEnough) {
        if (!(GridPitch.x >= 0.001) || !(GridPitch.y >= 0.001))
            return;
        SetPenMode(pmNotXor);
        SetPenStyle(1);
        if (GridMajorEvery < 1)
            GridMajorEvery = 5;
        const int every = GridMajorEvery;
        const double sx = GridPitch.x / every;
        const double sy = GridPitch.y / every;
        const ColorValue major = Plain(GridMajorColor);
        const ColorValue minor = Plain(GridMinorColor);
        // Lines closer than a pixel would be more lines than the view has
        // pixels: such a grid is not drawn.
        const bool drawable = std::isfinite(sx) && std::isfinite(sy) && std::isfinite(GridOrigin.x) &&
                              std::isfinite(GridOrigin.y) && sx * std::fabs(ScaleX) >= 1.0 &&
                              sy * std::fabs(ScaleY) >= 1.0;
        if (drawable) {
            const long long across = std::max(1, DeviceSize.width) + 4LL;
            const long long down = std::max(1, DeviceSize.height) + 4LL;
            ColorValue pen = Bitmap->Pen().color;
            auto vertical = [&](double x, bool isMajor) {
                pen = isMajor ? major : minor;
                Bitmap->SetPenColor(pen);
                DrawLine(x, Window.bottom, x, Window.top);
            };
            auto horizontal = [&](double y, bool isMajor) {
                pen = isMajor ? major : minor;
                Bitmap->SetPenColor(pen);
                DrawLine(Window.left, y, Window.right, y);
            };
            const GridFamily columns{GridOrigin.x, sx, GridPitch.x, every, Window.left, Window.right, across};
            const GridFamily rows{GridOrigin.y, sy, GridPitch.y, every, Window.bottom, Window.top, down};
            // Both passes start at the origin and the origin line is drawn once
            // more: in not-xor drawing it shows once, in the colour of that
            // extra line, the pen the pass before it left.
            ForwardPass(columns, vertical);
            Bitmap->SetPenColor(pen);
            DrawLine(GridOrigin.x, Window.bottom, GridOrigin.x, Window.top);
            BackwardPass(columns, vertical);
            ForwardPass(rows, horizontal);
            BackwardPass(rows, horizontal);
            Bitmap->SetPenColor(pen);
            DrawLine(Window.left, GridOrigin.y, Window.right, GridOrigin.y);
        }
    }
    Bitmap->SetPenColor(savedPen);
    SetPenMode(pmCopy);
    SetPenStyle(1);
}

void TDCanvas2d::DrawPaperOutline()
{
    if (!Bitmap)
        return;
    SetPenMode(pmCopy);
    const ColorValue savedPen = Bitmap->Pen().color;
    if (!ShowPaper)
        return;
    const double x = PaperRect.x, y = PaperRect.y;
    const double x2 = x + PaperRect.width, y2 = y + PaperRect.height;
    const double edges[4][4] = {{x, y, x2, y}, {x, y2, x2, y2}, {x, y, x, y2}, {x2, y, x2, y2}};
    for (const auto& e : edges) {
        Bitmap->SetPenStyle(PenStyle::Solid);
        Bitmap->SetPenColor(Plain(PaperColor));
        SetPenStyle(1);
        SetPenWidth(2);
        DrawLine(e[0], e[1], e[2], e[3]);
    }
    Bitmap->SetPenColor(savedPen);
}

void TDCanvas2d::DrawPageFrame(double x1, double y1, double x2, double y2)
{
    if (!Bitmap || !ShowPageFrame)
        return;
    SetPenMode(pmCopy);
    Bitmap->SetPenColor(Plain(PageFrameColor));
    SetPenStyle(9);
    SetPenWidth(1);
    DrawLine(x1, y1, x1, y2);
    DrawLine(x1, y2, x2, y2);
    DrawLine(x2, y2, x2, y1);
    DrawLine(x2, y1, x1, y1);
    SetPenStyle(1);
    DrawCrossMark(4, x1, y1);
    DrawCrossMark(4, x1, y2);
    DrawCrossMark(4, x2, y2);
    DrawCrossMark(4, x2, y1);
    SetPenMode(pmCopy);
    Bitmap->SetPenStyle(PenStyle::Solid);
    SetPenStyle(1);
    SetPenWidth(1);
}

void TDCanvas2d::DrawCrossMark(int size, double x, double y)
{
    if (!Bitmap)
        return;
    const QPoint p = PixelOf(x, y);
    const long long h = size / 2;
    const auto clampInt = [](long long v) { return int(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); };
    Bitmap->MoveTo(clampInt(p.x() - h), p.y());
    Bitmap->LineTo(clampInt(p.x() + h), p.y());
    Bitmap->MoveTo(p.x(), clampInt(p.y() - h));
    Bitmap->LineTo(p.x(), clampInt(p.y() + h));
}

bool TDCanvas2d::RulersReach(int left, int top, int right, int bottom) const
{
    return ShowPaper && right > 0 && bottom > 0 && (left < kRulerThickness || top < kRulerThickness);
}

void TDCanvas2d::DrawRulers()
{
    if (!Bitmap || !ShowPaper)
        return;
    const double height = std::fabs(Window.bottom - Window.top);
    if (!(height > 0.0))
        return;
    const double m = std::pow(10.0, std::trunc(std::log10(height)));
    int major = 10;
    int minor = 1;
    if (m >= 10.0) {
        major = TruncToInt(m);
        minor = major / 10;
    }
    const int half = TruncToInt(std::fabs(major * ScaleY) * 0.5);
    const double x0 = major * std::floor(Window.left / major + 0.5);
    const double y0 = major * std::floor(Window.bottom / major + 0.5);

    const int width = std::max(1, DeviceSize.width);
    const int tall = std::max(1, DeviceSize.height);
    const ColorValue pen = Plain(ResolveColor(9, 0));
    const ColorValue paper = Plain(ResolveColor(0, 0));
    auto across = RulerStrip(width, kRulerThickness, pen, paper);
    auto down = RulerStrip(kRulerThickness, tall, pen, paper);
    auto corner = RulerStrip(kRulerThickness, kRulerThickness, pen, paper);
    // No more ticks than a few per pixel of the strip, whatever the window.
    const long long acrossLimit = 4LL * width + 100;
    const long long downLimit = 4LL * tall + 100;

    const int top = PixelOf(Window.left, Window.top).y();
    across->SetTextColor(clBlack);
    across->SetBackgroundMode(BackgroundMode::Transparent);
    across->SetBrushStyle(BrushStyle::Clear);
    across->SetFont(RulerFont(0));
    Ticks(x0, major, Window.right, acrossLimit, [&](double x) {
        const int X = PixelOf(x, Window.top).x();
        across->MoveTo(X, kRulerThickness);
        across->LineTo(X, 0);
        const QString label = RulerLabel(x);
        if (half > across->TextExtent(label).width())
            across->TextOut(X + 1, top + 1, label);
    });
    Ticks(x0 + major / 2, major, Window.right, acrossLimit, [&](double x) {
        const int X = PixelOf(x, Window.top).x();
        across->MoveTo(X, kHalfTickFrom);
        across->LineTo(X, kRulerThickness);
    });
    Ticks(x0, minor, Window.right, acrossLimit, [&](double x) {
        const int X = PixelOf(x, Window.top).x();
        across->MoveTo(X, kMinorTickFrom);
        across->LineTo(X, kRulerThickness);
    });

    down->SetTextColor(clBlack);
    down->SetBackgroundMode(BackgroundMode::Transparent);
    down->SetBrushStyle(BrushStyle::Clear);
    down->SetFont(RulerFont(900));
    Ticks(y0, major, Window.top, downLimit, [&](double y) {
        const int Y = PixelOf(Window.left, y).y();
        down->MoveTo(0, Y);
        down->LineTo(kRulerThickness, Y);
        const QString label = RulerLabel(y);
        if (half > down->TextExtent(label).width())
            down->TextOut(1, Y + 1, label);
    });
    Ticks(y0 + major / 2, major, Window.top, downLimit, [&](double y) {
        const int Y = PixelOf(Window.left, y).y();
        down->MoveTo(kHalfTickFrom, Y);
        down->LineTo(kRulerThickness, Y);
    });
    Ticks(y0, minor, Window.top, downLimit, [&](double y) {
        const int Y = PixelOf(Window.left, y).y();
        down->MoveTo(kMinorTickFrom, Y);
        down->LineTo(kRulerThickness, Y);
    });

    // The corner's L-shaped mark.
    static constexpr int kMark[7][2] = {{3, 3}, {3, 11}, {11, 11}, {11, 10}, {4, 10}, {4, 3}, {3, 3}};
    corner->MoveTo(kMark[0][0], kMark[0][1]);
    for (int i = 1; i < 7; ++i)
        corner->LineTo(kMark[i][0], kMark[i][1]);

    Bitmap->CopyFrom(*across, 0, 0, across->Width(), across->Height(), 0, 0, across->Width(), across->Height());
    Bitmap->CopyFrom(*down, 0, 0, down->Width(), down->Height(), 0, 0, down->Width(), down->Height());
    Bitmap->CopyFrom(*corner, 0, 0, corner->Width(), corner->Height(), 0, 0, corner->Width(), corner->Height());
}
