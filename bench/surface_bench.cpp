// Redraw speed of the drawing surface on its two pixel layouts at a full-HD
// view: 24-bit B, G, R rows (what the raster code addresses) and 32-bit pixels.
#include "bench_main.h"
#include "platform/surface.h"
#include <QGuiApplication>
#include <QPainter>
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

// Each benchmark times one kind of drawing by repeating the same work on a surface, or on a plain
// QImage for comparison. The benchmark's argument picks the pixel layout, 0 or 1, and LayoutOf and
// LayoutLabel turn it into the surface's layout and the label in the report. The line, figure and
// text benchmarks all take their positions from the one list that ShortSegments keeps, so their
// results rest on the same coordinates. Surfaces, pens and lists are set up before the timed loop
// and stay out of the measured time.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Short segments spread over the view, as a drawing of many small figures.
const std::vector<std::pair<QPoint, QPoint>>& ShortSegments(int count)
{
    // The list is shared by all callers and handed out by reference. A call with another count
    // refills it in place, which would change the segments under anyone still holding the
    // reference; every caller here asks for 100000, so it is filled once.
    static std::vector<std::pair<QPoint, QPoint>> segments;
    if (int(segments.size()) != count) {
        // The fixed seed gives every run of the program the same segments, so that runs and
        // layouts can be compared.
        std::mt19937 random(12345);
        // Starting points lie inside the view, but the offset of up to 20 pixels either way is not
        // clamped: a start at x = 1919 may end at 1939, and one at 0 may end at -20. Clipping is
        // therefore part of the work. Both offsets can be 0, which gives a segment without length.
        std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), d(-20, 20);
        segments.clear();
        for (int i = 0; i < count; ++i) {
            const QPoint a(x(random), y(random));
            segments.emplace_back(a, a + QPoint(d(random), d(random)));
        }
    }
    return segments;
}

PixelLayout LayoutOf(const benchmark::State& state)
{
    // Every argument other than 0 means the 32-bit layout. LayoutLabel makes the same test, and
    // the two must agree or a result is reported under the wrong layout.
    return state.range(0) == 0 ? PixelLayout::Bgr24 : PixelLayout::Rgb32;
}

void LayoutLabel(benchmark::State& state)
{
    state.SetLabel(state.range(0) == 0 ? "BGR888" : "RGB32");
}

void BM_ThinLines(benchmark::State& state)
{
    DrawingSurface surface(kWidth, kHeight, LayoutOf(state));
    const auto& segments = ShortSegments(100000);
    for (auto _ : state) {
        for (const auto& [a, b] : segments) {
            surface.MoveTo(a.x(), a.y());
            surface.LineTo(b.x(), b.y());
        }
        // Makes the compiler treat the pixels as read by someone else, so that drawing whose
        // result is never looked at cannot be dropped from the loop.
        benchmark::ClobberMemory();
    }
    // Lets the report give lines per second: each iteration draws the whole list, so 10 iterations
    // count as 1,000,000 lines.
    state.SetItemsProcessed(state.iterations() * std::int64_t(segments.size()));
    LayoutLabel(state);
}
BENCHMARK(BM_ThinLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ThinLinesXor(benchmark::State& state)
{
    DrawingSurface surface(kWidth, kHeight, LayoutOf(state));
    // Apart from this mode the work is that of BM_ThinLines, same segments in the same order, so
    // the two results can be set against each other.
    surface.SetRasterMode(RasterMode::Xor);
    const auto& segments = ShortSegments(100000);
    for (auto _ : state) {
        for (const auto& [a, b] : segments) {
            surface.MoveTo(a.x(), a.y());
            surface.LineTo(b.x(), b.y());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(segments.size()));
    LayoutLabel(state);
}
BENCHMARK(BM_ThinLinesXor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WideLines(benchmark::State& state)
{
    DrawingSurface surface(kWidth, kHeight, LayoutOf(state));
    surface.SetPenWidth(3);
    const auto& segments = ShortSegments(100000);
    for (auto _ : state) {
        for (const auto& [a, b] : segments) {
            surface.MoveTo(a.x(), a.y());
            surface.LineTo(b.x(), b.y());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(segments.size()));
    LayoutLabel(state);
}
BENCHMARK(BM_WideLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A printed drawing's lines: a 0.35 mm pen at 600 dpi is 8 pixels wide.
void BM_WidePrinterPenLines(benchmark::State& state)
{
    DrawingSurface surface(kWidth, kHeight, LayoutOf(state));
    // The segments are at most about 28 pixels long (20 on each axis), so at this width the ends
    // make up a large part of what each line covers.
    surface.SetPenWidth(8);
    const auto& segments = ShortSegments(100000);
    for (auto _ : state) {
        for (const auto& [a, b] : segments) {
            surface.MoveTo(a.x(), a.y());
            surface.LineTo(b.x(), b.y());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(segments.size()));
    LayoutLabel(state);
}
BENCHMARK(BM_WidePrinterPenLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Frames and grids: horizontal and vertical lines with the 8-pixel pen.
void BM_WideAxisLines(benchmark::State& state)
{
    DrawingSurface surface(kWidth, kHeight, LayoutOf(state));
    surface.SetPenWidth(8);
    const auto& segments = ShortSegments(100000);
    for (auto _ : state) {
        // Starts afresh in each iteration, so that a given segment is drawn in the same direction
        // every time.
        bool horizontal = true;
        for (const auto& [a, b] : segments) {
            surface.MoveTo(a.x(), a.y());
            // Keeps one coordinate of the start. From (100, 200) to (115, 190), a horizontal turn
            // ends at (115, 200) and a vertical one at (100, 190).
            surface.LineTo(horizontal ? b.x() : a.x(), horizontal ? a.y() : b.y());
            horizontal = !horizontal;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(segments.size()));
    LayoutLabel(state);
}
BENCHMARK(BM_WideAxisLines)->Arg(0)->Unit(benchmark::kMillisecond);

// Outlines whose segments join: rectangles and ellipses with a 5-pixel pen.
void BM_WideOutlines(benchmark::State& state)
{
    DrawingSurface surface(kWidth, kHeight, LayoutOf(state));
    surface.SetPenWidth(5);
    surface.SetBrushStyle(BrushStyle::Clear);
    // Only the first 10,000 segments are used, but the full count is asked for so that the shared
    // list is not rebuilt at another size.
    const auto& segments = ShortSegments(100000);
    constexpr int kFigures = 10000;
    for (auto _ : state) {
        for (int i = 0; i < kFigures; ++i) {
            const auto& [a, b] = segments[std::size_t(i)];
            // Half the figures are rectangles and half ellipses. The segment's ends serve as
            // opposite corners, and as offsets may be negative, the second corner can lie left of
            // or above the first.
            if (i % 2 == 0)
                surface.Rectangle(a.x(), a.y(), b.x(), b.y());
            else
                surface.Ellipse(a.x(), a.y(), b.x(), b.y());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
    LayoutLabel(state);
}
BENCHMARK(BM_WideOutlines)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_FilledTriangles(benchmark::State& state)
{
    DrawingSurface surface(kWidth, kHeight, LayoutOf(state));
    surface.SetBrushColor(0x40A0FF);
    const auto& segments = ShortSegments(100000);
    for (auto _ : state) {
        for (const auto& [a, b] : segments) {
            // The third corner is the one that would make a right angle, moved by 3 pixels both
            // ways: (100, 200) and (110, 190) give (103, 193). The shift keeps the sides from
            // running exactly along the axes, and keeps the corners apart when the segment has no
            // length.
            const QPoint triangle[] = {a, b, QPoint(a.x(), b.y()) + QPoint(3, 3)};
            surface.Polygon(triangle);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(segments.size()));
    LayoutLabel(state);
}
BENCHMARK(BM_FilledTriangles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TextCharacters(benchmark::State& state)
{
    // Qt needs an application object before fonts are used, so this comes ahead of all text work.
    EnsureApplication();
    DrawingSurface surface(kWidth, kHeight, LayoutOf(state));
    surface.SetBackgroundMode(BackgroundMode::Transparent);
    SurfaceFont font;
    font.height = -14;
    font.faceName = QString::fromUtf8("ＭＳ ゴシック");
    // Set once, outside the loop: what is timed is the same character in an unchanged font, the
    // counterpart to BM_TextCharactersMixedFonts.
    surface.SetFont(font);
    const QString character = QString::fromUtf8("図");
    const auto& segments = ShortSegments(100000);
    constexpr int kCharacters = 10000;
    for (auto _ : state) {
        for (int i = 0; i < kCharacters; ++i)
            surface.TextOut(segments[std::size_t(i)].first.x(), segments[std::size_t(i)].first.y(), character);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
    LayoutLabel(state);
}
BENCHMARK(BM_TextCharacters)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Characters as the canvas hands them over: every character with a font of
// its own kind (full-width characters stretched to their cell, ASCII ones
// not) at its text's angle, so that the font changes with nearly every call.
void BM_TextCharactersMixedFonts(benchmark::State& state)
{
    EnsureApplication();
    DrawingSurface surface(kWidth, kHeight, LayoutOf(state));
    surface.SetBackgroundMode(BackgroundMode::Transparent);
    surface.SetTextAlign(TextAlignCenter | TextAlignTop);
    const QString characters[] = {QString::fromUtf8("図"), "A", QString::fromUtf8("面"), "-", "1", QString::fromUtf8("寸")};
    const int escapements[] = {0, 0, 300, 900, -450};
    const auto& segments = ShortSegments(100000);
    constexpr int kCharacters = 10000;
    for (auto _ : state) {
        for (int i = 0; i < kCharacters; ++i) {
            const QString& character = characters[i % 6];
            SurfaceFont font;
            font.height = -14;
            // ASCII characters get width 0 and the others 7, half the height of 14.
            font.width = character.at(0).unicode() < 0x80 ? 0 : 7;
            // The angle changes after each run of six characters, and the whole pattern repeats
            // after 30. For i = 20 the character is number 2 and the angle number 3, which is 900.
            font.escapement = escapements[(i / 6) % 5];
            // Built anew for each character, so the conversion of the name is part of the measured
            // time.
            font.faceName = QString::fromUtf8("ＭＳ ゴシック");
            surface.SetFont(font);
            surface.TextOut(segments[std::size_t(i)].first.x(), segments[std::size_t(i)].first.y(), character);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
    LayoutLabel(state);
}
BENCHMARK(BM_TextCharactersMixedFonts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// For comparison: the same lines through QPainter itself, which draws the
// last pixel and follows its own rules.
void BM_QPainterThinLines(benchmark::State& state)
{
    QImage image(kWidth, kHeight, state.range(0) == 0 ? QImage::Format_BGR888 : QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    const auto& segments = ShortSegments(100000);
    for (auto _ : state) {
        QPainter painter(&image);
        // Width 0 is Qt's cosmetic pen, one pixel wide whatever the transformation.
        painter.setPen(QPen(Qt::black, 0));
        for (const auto& [a, b] : segments)
            painter.drawLine(a, b);
        // Finishes the painting inside the timed part. Opening and closing the painter is counted
        // too, once per 100,000 lines.
        painter.end();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(segments.size()));
    LayoutLabel(state);
}
BENCHMARK(BM_QPainterThinLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Showing the view: the whole picture drawn onto a window's 32-bit backing
// store, which a 24-bit picture has to be converted for.
void BM_ShowView(benchmark::State& state)
{
    DrawingSurface surface(kWidth, kHeight, LayoutOf(state));
    QImage window(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.drawImage(0, 0, surface.Image());
        painter.end();
        benchmark::ClobberMemory();
    }
    // No item count is set here: one iteration is one whole view of 2,073,600 pixels, so the time
    // per iteration is the figure to read.
    LayoutLabel(state);
}
BENCHMARK(BM_ShowView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ClearView(benchmark::State& state)
{
    DrawingSurface surface(kWidth, kHeight, LayoutOf(state));
    surface.SetPenStyle(PenStyle::Clear);
    for (auto _ : state) {
        // The far corner is one pixel beyond the view's size on both axes, so the last column
        // (1919) and row (1079) stay inside even if a fill leaves out its right and bottom edges.
        surface.Rectangle(0, 0, kWidth + 1, kHeight + 1);
        benchmark::ClobberMemory();
    }
    LayoutLabel(state);
}
BENCHMARK(BM_ClearView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

KUVO_BENCHMARK_MAIN()
