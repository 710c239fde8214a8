// Texts on the screen canvas: a full-HD view with 10,000 short texts, as a
// drawing full of labels, drawn through the canvas's text operations.
#include "platform/encoding.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include <QGuiApplication>
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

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
std::vector<Label> Labels(const std::vector<AnsiString>& words)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 700);
    std::uniform_real_distribution<double> y(10, 410);
    const double angles[] = {0, 0, 30, 90, -45};
    std::vector<Label> labels;
    labels.reserve(kTexts);
    for (int i = 0; i < kTexts; ++i)
        labels.push_back(Label{words[i % words.size()], x(random), y(random), angles[i % 5]});
    return labels;
}

// The whole sheet (420 mm high) in view, or a tenth of it zoomed in.
void DrawLabels(benchmark::State& state, const std::vector<AnsiString>& words, bool zoomedIn = false)
{
    EnsureApplication();
    TDPalette palette;
    TDCanvas2d canvas(kWidth, kHeight, &palette);
    if (zoomedIn)
        canvas.SetWindow(300, 200, 300, 242);
    else
        canvas.SetWindow(0, 0, 0, 420);
    const std::vector<Label> labels = Labels(words);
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
    state.SetItemsProcessed(state.iterations() * kTexts);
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

}  // namespace

BENCHMARK_MAIN();
