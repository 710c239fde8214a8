// Texts on the screen canvas: a full-HD view with 10,000 short texts, as a
// drawing full of labels, drawn through the canvas's text operations.
#include "platform/encoding.h"
#include "platform/surface.h"
#include "platform/surface_font.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTexts = 10000;

struct Label {
    AnsiString text;
    double x = 0;
    double y = 0;
    double angle = 0;
};

// Six characters each, in world mm on a 1920 x 1080 view of 420 mm height.
std::vector<Label> Labels(const std::vector<AnsiString>& words, int count = kTexts)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 700);
    std::uniform_real_distribution<double> y(10, 410);
    const double angles[] = {0, 0, 30, 90, -45};
    std::vector<Label> labels;
    labels.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        labels.push_back(Label{words[i % words.size()], x(random), y(random), angles[i % 5]});
    return labels;
}

// The whole sheet (420 mm high) in view, or a tenth of it zoomed in.
void DrawLabels(benchmark::State& state, const std::vector<AnsiString>& words, bool zoomedIn = false,
                int count = kTexts)
{
    EnsureApplication();
    TDPalette palette;
    TDCanvas2d canvas(kWidth, kHeight, &palette);
    if (zoomedIn)
        canvas.SetWindow(300, 200, 300, 242);
    else
        canvas.SetWindow(0, 0, 0, 420);
    const std::vector<Label> labels = Labels(words, count);
    const TAQuad corners{};
    for (auto _ : state) {
        canvas.Clear();
        for (const Label& l : labels) {
            canvas.SetTextColor(clBlack);
            canvas.SetFont(false, false, false, false, "");
            canvas.SetTextMetrics(3, 3, 0.5, l.angle);
            canvas.DrawTextRun(l.text, corners, l.x, l.y, 0);
        }
        benchmark::DoNotOptimize(canvas.Bitmap->ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_TextRuns_Mixed(benchmark::State& state)
{
    DrawLabels(state, {Sjis(u8"図面A-12"), Sjis(u8"B3寸法線L"), Sjis(u8"部品No.5"), Sjis(u8"x^u2+y壁柱")});
}
BENCHMARK(BM_TextRuns_Mixed)->Unit(benchmark::kMillisecond);

void BM_TextRuns_Ascii(benchmark::State& state)
{
    DrawLabels(state, {"A-1234", "B3-XYZ", "No.5.6", "x^u2+yzw"});
}
BENCHMARK(BM_TextRuns_Ascii)->Unit(benchmark::kMillisecond);

void BM_TextRuns_Japanese(benchmark::State& state)
{
    DrawLabels(state, {Sjis(u8"図面寸法線部"), Sjis(u8"品番号壁柱梁"), Sjis(u8"窓扉床天井階")});
}
BENCHMARK(BM_TextRuns_Japanese)->Unit(benchmark::kMillisecond);

void BM_TextRuns_MixedZoomedIn(benchmark::State& state)
{
    DrawLabels(state, {Sjis(u8"図面A-12"), Sjis(u8"B3寸法線L"), Sjis(u8"部品No.5"), Sjis(u8"x^u2+y壁柱")}, true);
}
BENCHMARK(BM_TextRuns_MixedZoomedIn)->Unit(benchmark::kMillisecond);

// The redraw of a drawing of that many figures of which a third are short
// texts (Japanese and ASCII, several angles), beside its floor: QPainter
// drawing the same strings with the same font and turns on a picture of the
// same layout.
const std::vector<AnsiString>& MixedWords()
{
    static const std::vector<AnsiString> words = {Sjis(u8"図面A-12"), Sjis(u8"B3寸法線L"), "A-1234",
                                                  Sjis(u8"部品No.5"), "No.5.6", Sjis(u8"窓扉床天井")};
    return words;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void BM_TextsCanvas(benchmark::State& state)
{
    DrawLabels(state, MixedWords(), false, int(state.range(0) / 3));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextsCanvas)->Apply(Sizes);

// The same with every glyph drawn by QPainter, as before the glyph images.
void BM_TextsCanvasWithoutGlyphImages(benchmark::State& state)
{
    SetGlyphImagesEnabled(false);
    DrawLabels(state, MixedWords(), false, int(state.range(0) / 3));
    SetGlyphImagesEnabled(true);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextsCanvasWithoutGlyphImages)->Apply(Sizes);

void BM_TextsQPainterFloor(benchmark::State& state)
{
    EnsureApplication();
    QImage image(kWidth, kHeight, QImage::Format_BGR888);
    // The canvas's 3 mm characters on its view of 420 mm height.
    constexpr double kPixelsPerMm = kHeight / 420.0;
    QFont font(Cp932ToQString(Sjis(u8"ＭＳ ゴシック")));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setKerning(false);
    font.setPixelSize(int(std::floor(3.0 * kPixelsPerMm)));
    struct Placed {
        QString text;
        QPointF at;
        double angle;
    };
    std::vector<Placed> placed;
    for (const Label& l : Labels(MixedWords(), int(state.range(0) / 3)))
        placed.push_back(Placed{Cp932ToQString(l.text),
                                QPointF(std::floor(l.x * kPixelsPerMm + 0.5), std::floor((420.0 - l.y) * kPixelsPerMm + 0.5)),
                                l.angle});
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const Placed& p : placed) {
            painter.setPen(Qt::black);
            painter.setFont(font);
            QTransform t;
            t.translate(p.at.x(), p.at.y());
            t.rotate(-p.angle);
            painter.setTransform(t);
            painter.drawText(QPointF(0, 0), p.text);
        }
        painter.end();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(placed.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextsQPainterFloor)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
