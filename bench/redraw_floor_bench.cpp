// A redraw of a large drawing beside its floor, in pairs over the same data:
// the screen canvas drawing lines of types 1 to 9, short texts and arcs, and
// bare QPainter drawing the same on a picture of the same layout (aliased,
// the segments grouped by pen; the same strings with the same fonts and
// turns; the same arcs as polylines of the same step count). The argument is
// the number of figures of the drawing: all of them lines, or a third of
// them texts or arcs. The ratio of each pair, not its time, is the figure.
#include "platform/encoding.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QString>
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// The canvas's default window: 420 mm high, about 747 mm wide at 16:9.
constexpr double kWindowHeight = 420.0;
// One scale serves both axes: 1080 / 420 is about 2.571 pixels per mm, so the 1920-pixel width
// covers about 746.7 mm.
constexpr double kPixelsPerMm = kHeight / kWindowHeight;

// Gives both halves of a pair the same arguments: 10,000, 100,000 and 1,000,000. The linear fit
// needs each benchmark to call SetComplexityN.
void Sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

// Drawing coordinates run upward from the lower edge and image rows downward, so y is flipped
// before scaling. Both are rounded to whole pixels with floor(v + 0.5), which keeps one rounding
// direction for points left of or above the picture too. For example (100, 400) gives x = 257.14,
// so 257, and y = 20 mm from the top = 51.43, so 51.
QPointF PixelOfMm(double x, double y)
{
    return QPointF(std::floor(x * kPixelsPerMm + 0.5), std::floor((kWindowHeight - y) * kPixelsPerMm + 0.5));
}

// ------------------------------------------------------------------ lines

struct Segment {
    // Ends in mm, y upward; type runs from 1 to 9 and also serves as an index in the QPainter
    // floor.
    double x1, y1, x2, y2;
    int type;
};

// Segments of up to 10 mm inside the window, a few crossing its edges.
std::vector<Segment> MakeSegments(int count)
{
    // The fixed seed gives the canvas and its floor the same segments for the same count. Adding,
    // removing or reordering a draw below changes every later segment, for both alike.
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> x(-10, 757), y(-10, 430), d(-10, 10);
    std::uniform_int_distribution<int> type(1, 9);
    std::vector<Segment> segments;
    segments.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const double ax = x(random), ay = y(random);
        segments.push_back(Segment{ax, ay, ax + d(random), ay + d(random), type(random)});
    }
    return segments;
}

void BM_LinesCanvas(benchmark::State& state)
{
    EnsureApplication();
    TDPalette palette;
    TDCanvas2d canvas(kWidth, kHeight, &palette);
    const std::vector<Segment> segments = MakeSegments(int(state.range(0)));
    for (auto _ : state) {
        // Clearing is inside the timed loop, as the fill is in the floor.
        canvas.Clear();
        for (const Segment& s : segments) {
            // The pen is set again for every segment, in the order of the drawing, where types are
            // mixed. The floor sets it nine times per picture, so this cost is part of the
            // measured ratio.
            canvas.SetPenColor(9, 0);
            canvas.SetPenStyle(s.type);
            canvas.SetPenWidth(1.0);
            canvas.MoveTo(s.x1, s.y1);
            canvas.LineTo(s.x2, s.y2);
        }
        benchmark::DoNotOptimize(canvas.Bitmap.get());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LinesCanvas)->Apply(Sizes);

// The canvas's patterns at a 1-pixel pen, in pixels: dash and gap lengths.
QPen PenOfType(int type)
{
    // Width 0 makes a cosmetic pen, one pixel wide whatever the transform, so the pattern lengths
    // below count in pixels. Type 1 has no case and stays solid. Type 5, for example, draws 20,
    // skips 3, draws 2, skips 3, and repeats after 28 pixels.
    QPen pen(Qt::black, 0);
    switch (type) {
    case 2: pen.setDashPattern({2, 3}); break;
    case 3: pen.setDashPattern({12, 3}); break;
    case 4: pen.setDashPattern({24, 3}); break;
    case 5: pen.setDashPattern({20, 3, 2, 3}); break;
    case 6: pen.setDashPattern({40, 3, 2, 3}); break;
    case 7: pen.setDashPattern({20, 3, 2, 3, 2, 3}); break;
    case 8: pen.setDashPattern({40, 3, 2, 3, 2, 3}); break;
    case 9: pen.setDashPattern({1, 4.5}); break;
    default: break;
    }
    return pen;
}

void BM_LinesQPainterFloor(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_BGR888);
    const std::vector<Segment> segments = MakeSegments(int(state.range(0)));
    // Ten lists let the type index directly; list 0 stays empty. Converting and grouping happen
    // before the clock runs, so only drawing is timed.
    std::vector<QLineF> byType[10];
    for (const Segment& s : segments)
        byType[s.type].emplace_back(PixelOfMm(s.x1, s.y1), PixelOfMm(s.x2, s.y2));
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int type = 1; type <= 9; ++type) {
            painter.setPen(PenOfType(type));
            painter.drawLines(byType[type].data(), int(byType[type].size()));
        }
        // The painter is finished inside the iteration, so its closing work is timed and the next
        // fill meets an image no longer being painted on.
        painter.end();
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LinesQPainterFloor)->Apply(Sizes);

// ------------------------------------------------------------------ texts

struct Label {
    AnsiString text;
    double x = 0;
    double y = 0;
    double angle = 0;
};

constexpr double kTextHeightMm = 3.0;

std::vector<Label> MakeLabels(int count)
{
    // The texts are held as code page 932 bytes, as the canvas takes them; the floor decodes them
    // to QString beforehand.
    const AnsiString words[] = {Sjis(u8"図面A-12"), Sjis(u8"B3寸法線L"), "A-1234", Sjis(u8"部品No.5"),
                                "No.5.6",         Sjis(u8"窓扉床天井")};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 730), y(10, 410);
    const double angles[] = {0, 0, 30, 90, -45};
    std::vector<Label> labels;
    labels.reserve(std::size_t(count));
    // Six words and five angles pair up anew until label 30, where the pairs repeat. Label 7, for
    // example, takes words[1] at 30 degrees.
    for (int i = 0; i < count; ++i)
        labels.push_back(Label{words[i % 6], x(random), y(random), angles[i % 5]});
    return labels;
}

void BM_TextsCanvas(benchmark::State& state)
{
    EnsureApplication();
    TDPalette palette;
    TDCanvas2d canvas(kWidth, kHeight, &palette);
    // Only a third of the argument is drawn: 10,000 figures give 3,333 labels. The fit below still
    // uses the full argument, so its coefficient is per figure of the drawing, not per text.
    const std::vector<Label> labels = MakeLabels(int(state.range(0) / 3));
    const TAQuad corners{};
    for (auto _ : state) {
        canvas.Clear();
        for (const Label& l : labels) {
            canvas.SetTextColor(clBlack);
            canvas.SetFont(false, false, false, false, "");
            canvas.SetTextMetrics(kTextHeightMm, kTextHeightMm, 0.5, l.angle);
            canvas.DrawTextRun(l.text, corners, l.x, l.y, 0);
        }
        benchmark::DoNotOptimize(canvas.Bitmap->ScanLine(0));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextsCanvas)->Apply(Sizes);

void BM_TextsQPainterFloor(benchmark::State& state)
{
    // Needed before the QFont below, since Qt's fonts require an application object; the line and
    // arc floors use none.
    EnsureApplication();
    QImage image(kWidth, kHeight, QImage::Format_BGR888);
    QFont font(Cp932ToQString(Sjis(u8"ＭＳ ゴシック")));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setKerning(false);
    // Pixel sizes are whole numbers: 3 mm is 7.71 pixels, cut to 7.
    font.setPixelSize(int(std::floor(kTextHeightMm * kPixelsPerMm)));
    struct Placed {
        QString text;
        QPointF at;
        double angle;
    };
    std::vector<Placed> placed;
    for (const Label& l : MakeLabels(int(state.range(0) / 3)))
        placed.push_back(Placed{Cp932ToQString(l.text), PixelOfMm(l.x, l.y), l.angle});
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const Placed& p : placed) {
            painter.setPen(Qt::black);
            painter.setFont(font);
            // A fresh transform replaces the last label's instead of adding to it. Translating
            // first makes the text turn about its own point, drawn at the origin. The angle is
            // negated because Qt's positive rotation is clockwise on a y-down picture.
            QTransform t;
            t.translate(p.at.x(), p.at.y());
            t.rotate(-p.angle);
            painter.setTransform(t);
            painter.drawText(QPointF(0, 0), p.text);
        }
        painter.end();
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextsQPainterFloor)->Apply(Sizes);

// ------------------------------------------------------------------- arcs

struct Arc {
    // Centre and radius in mm, angles in radians; ratio scales the height before the tilt turns
    // the figure.
    double cx, cy, r, ratio, start, end, tilt;
};

// Circles, arcs and turned half-height ellipses of 0.5 to 30 mm radius.
std::vector<Arc> MakeArcs(int count)
{
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> x(0, 747), y(0, 420), size(0.5, 30.0),
        turn(0.0, 2.0 * std::numbers::pi);
    std::vector<Arc> arcs;
    arcs.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Arc a{x(random), y(random), size(random), 1.0, turn(random), 0.0, 0.0};
        // Odd arcs are full turns. Even ones end at a random angle that may lie below the start,
        // which ArcPolylines reads as passing through zero.
        a.end = i % 2 ? a.start + 2.0 * std::numbers::pi : turn(random);
        if (i % 5 == 0) {
            a.ratio = 0.5;
            a.tilt = turn(random);
        }
        arcs.push_back(a);
    }
    return arcs;
}

void BM_ArcsCanvas(benchmark::State& state)
{
    EnsureApplication();
    TDPalette palette;
    TDCanvas2d canvas(kWidth, kHeight, &palette);
    const std::vector<Arc> arcs = MakeArcs(int(state.range(0) / 3));
    for (auto _ : state) {
        canvas.Clear();
        for (const Arc& a : arcs) {
            canvas.SetPenColor(9, 0);
            canvas.SetPenStyle(1);
            canvas.DrawArc(a.cx, a.cy, a.r, a.ratio, a.start, a.end, a.tilt);
        }
        benchmark::DoNotOptimize(canvas.Bitmap.get());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ArcsCanvas)->Apply(Sizes);

// The canvas's angular step at a radius in pixels.
double ArcStep(double rho)
{
    // The radii made here, 0.5 to 30 mm, are about 1.3 to 77 pixels, so only the first two steps
    // come into use.
    if (rho < 10)
        return std::numbers::pi / 5;
    if (rho < 100)
        return std::numbers::pi / 20;
    if (rho < 500)
        return std::numbers::pi / 36;
    return std::numbers::pi / 144;
}

// The arcs' points in pixels, made before the clock runs: the floor is the
// drawing alone.
std::vector<QPolygonF> ArcPolylines(const std::vector<Arc>& arcs)
{
    std::vector<QPolygonF> lines;
    lines.reserve(arcs.size());
    for (const Arc& a : arcs) {
        // An end below the start is moved on one turn: 6.0 to 1.0 becomes 6.0 to about 7.28.
        double end = a.end;
        if (a.start > end)
            end += 2.0 * std::numbers::pi;
        const double step = ArcStep(a.r * kPixelsPerMm);
        // The small subtraction keeps rounding noise from adding a step: a full circle of 20 mm,
        // 51.4 pixels, takes 40 steps of pi / 20, not 41. At least one step remains when start and
        // end coincide.
        const int steps = std::max(1, int(std::ceil((end - a.start) / step - 1e-6)));
        QPolygonF line;
        for (int i = 0; i <= steps; ++i) {
            // The last point uses the end angle itself, so a shortened last step or summed
            // rounding cannot leave a gap.
            const double t = i == steps ? end : a.start + i * step;
            const double ex = a.r * std::cos(t), ey = a.ratio * a.r * std::sin(t);
            line << PixelOfMm(a.cx + ex * std::cos(a.tilt) - ey * std::sin(a.tilt),
                              a.cy + ey * std::cos(a.tilt) + ex * std::sin(a.tilt));
        }
        lines.push_back(line);
    }
    return lines;
}

void BM_ArcsQPainterFloor(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_BGR888);
    const std::vector<QPolygonF> lines = ArcPolylines(MakeArcs(int(state.range(0) / 3)));
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const QPolygonF& line : lines) {
            // Set for each arc, as the canvas loop does, so unlike the lines nothing is grouped
            // here.
            painter.setPen(QPen(Qt::black, 0));
            painter.drawPolyline(line);
        }
        painter.end();
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ArcsQPainterFloor)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
