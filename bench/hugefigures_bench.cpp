// Huge figures through the output canvases: a dashed circle whose top passes
// through the middle of an A4 page, of radius 10 mm (the floor: an ordinary
// circle), 1 m, 1 km and 1757641547 mm (as a damaged file may hold), and a
// dashed line from the middle of the page to y = 10, 10^4, 10^7 and
// 2147483648 mm; drawn through the printer canvas onto a 200 dpi page tile
// and through the metafile canvas into an enhanced metafile. The cost should
// follow what shows on the page, not the size of the figure.
#include "output/metacanvas2d.h"
#include "output/pagemetrics.h"
#include "output/prncanvas2d.h"
#include "render/palette.h"

#include "bench/bench_support.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int kDpi = 200;
constexpr double kPageWidthMm = 210.0;
constexpr double kPageHeightMm = 297.0;
constexpr double kTwoPi = 6.283185307179586;
const double kSizes[] = {10.0, 1e3, 1e6, 1757641547.0};
const double kLineEnds[] = {10.0, 1e4, 1e7, 2147483648.0};

PrinterPageInfo InfoAt(int dpi)
{
    PrinterPageInfo info;
    info.dpiX = dpi;
    info.dpiY = dpi;
    return info;
}

template <class Canvas>
void DrawFigure(Canvas& canvas, bool circle, double size)
{
    canvas.SetPenColor(999, 0x202020);
    canvas.SetPenWidth(0.25);
    canvas.SetPenStyle(3);
    if (circle)
        canvas.DrawArc(kPageWidthMm / 2, kPageHeightMm / 2 - size, size, 1.0, 0.0, kTwoPi, 0.0);
    else
        canvas.DrawLine(kPageWidthMm / 2, kPageHeightMm / 2, kPageWidthMm / 2 + 1, size);
}

void PrinterTile(benchmark::State& state, bool circle, const double* sizes)
{
    EnsureApplication();
    TDPalette palette;
    PrinterPageInfo info = InfoAt(kDpi);
    const double k = kDpi / 25.4;
    const int width = int(kPageWidthMm * k);
    const int height = int(kPageHeightMm * k);
    const int p = int(std::floor(kPageHeightMm * k + 0.5));
    DrawingSurface tile(width, height);
    MappedSurface device(tile);
    device.SetMapMode(MapMode::Isotropic);
    device.SetWindowExt(p, p);
    device.SetViewportExt(p, -p);
    device.SetViewportOrg(0, height);
    TDPrnCanvas2d canvas(int(kPageWidthMm), int(kPageHeightMm), &palette, &info);
    canvas.PixelsPerMm = k;
    canvas.Target = &device;
    canvas.TileBitmap = &tile;
    const double size = sizes[state.range(0)];
    for (auto _ : state) {
        DrawFigure(canvas, circle, size);
        benchmark::DoNotOptimize(tile.ScanLine(0));
    }
    state.counters["size_mm"] = size;
}

void Metafile(benchmark::State& state, bool circle, const double* sizes)
{
    EnsureApplication();
    TDPalette palette;
    PrinterPageInfo info = InfoAt(kDpi);
    const double k = kDpi / 25.4;
    const int width = int(std::floor(kPageWidthMm * k + 0.5));
    const int height = int(std::floor(kPageHeightMm * k + 0.5));
    const double size = sizes[state.range(0)];
    std::uint32_t records = 0;
    for (auto _ : state) {
        EmfRecorder recorder(EmfDevice::AtResolution(width, height, kDpi));
        recorder.SetMapMode(MapMode::Anisotropic);
        recorder.SetWindowExt(width, height);
        recorder.SetViewportExt(width, -height);
        recorder.SetViewportOrg(0, height);
        TDMetaCanvas2d canvas(int(kPageWidthMm * 100), int(kPageHeightMm * 100), &palette, &info);
        canvas.PixelsPerMm = k;
        canvas.Target = &recorder;
        DrawFigure(canvas, circle, size);
        benchmark::DoNotOptimize(recorder.Finish().size());
        records = recorder.RecordCount();
    }
    state.counters["size_mm"] = size;
    state.counters["records"] = double(records);
}

void BM_PrinterTileDashedCircle(benchmark::State& state)
{
    PrinterTile(state, true, kSizes);
}
BENCHMARK(BM_PrinterTileDashedCircle)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_MetafileDashedCircle(benchmark::State& state)
{
    Metafile(state, true, kSizes);
}
BENCHMARK(BM_MetafileDashedCircle)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_PrinterTileDashedLine(benchmark::State& state)
{
    PrinterTile(state, false, kLineEnds);
}
BENCHMARK(BM_PrinterTileDashedLine)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_MetafileDashedLine(benchmark::State& state)
{
    Metafile(state, false, kLineEnds);
}
BENCHMARK(BM_MetafileDashedLine)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
