#include "bench_main.h"
#include "platform/surface.h"
#include "render/tiledfill.h"

#include <QPoint>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

// An A4 page (210 x 297 mm) at 200 dpi.
constexpr int kPageWidth = 1654;
constexpr int kPageHeight = 2339;
constexpr int kPictureSize = 256;

// A 256 x 256 picture of colour gradients with white squares in it, so that
// the transparent fill has texels to leave out.
DrawingSurface MakePicture()
{
    DrawingSurface picture(kPictureSize, kPictureSize);
    for (int y = 0; y < kPictureSize; ++y)
        for (int x = 0; x < kPictureSize; ++x) {
            const bool white = (x / 32 + y / 32) % 4 == 0;
            picture.SetPixel(x, y, white ? clWhite : RgbToColor(x, y, (x + y) / 2));
        }
    return picture;
}

// An octagon inset by 40 pixels from the page's edges: nearly the whole page.
std::vector<QPoint> PagePolygon()
{
    const int m = 40, c = 200, w = kPageWidth, h = kPageHeight;
    return {{m + c, m}, {w - m - c, m}, {w - m, m + c}, {w - m, h - m - c},
            {w - m - c, h - m}, {m + c, h - m}, {m, h - m - c}, {m, m + c}};
}

enum class Fill { Opaque, Transparent, Blend };

void RunFill(benchmark::State& state, Fill fill)
{
    const DrawingSurface picture = MakePicture();
    const std::vector<QPoint> polygon = PagePolygon();
    const PixelRect page{0, 0, kPageWidth, kPageHeight};
    const PixelRect tile{0, 0, kPictureSize, kPictureSize};
    DrawingSurface dest(kPageWidth, kPageHeight);
    for (auto _ : state) {
        if (fill == Fill::Blend)
            FillPolygonTileImageBlend(dest, polygon, 5, -7, false, page, true, tile, &picture, 30.0f, page, 128);
        else
            FillPolygonTileImage(dest, polygon, 5, -7, false, page, fill == Fill::Transparent, tile, &picture, 30.0f,
                                 page);
        benchmark::DoNotOptimize(dest.ScanLine(kPageHeight / 2));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kPageWidth) * kPageHeight);
}

// A4 polygon filled with a 256 x 256 picture tiled at 30 degrees through the
// screen fill driver; items are the page's pixels.
void BM_TiledFillA4Rotated30(benchmark::State& state)
{
    RunFill(state, Fill::Opaque);
}
BENCHMARK(BM_TiledFillA4Rotated30)->Unit(benchmark::kMillisecond);

void BM_TiledFillA4Rotated30WhiteTransparent(benchmark::State& state)
{
    RunFill(state, Fill::Transparent);
}
BENCHMARK(BM_TiledFillA4Rotated30WhiteTransparent)->Unit(benchmark::kMillisecond);

void BM_TiledFillA4Rotated30Translucent(benchmark::State& state)
{
    RunFill(state, Fill::Blend);
}
BENCHMARK(BM_TiledFillA4Rotated30Translucent)->Unit(benchmark::kMillisecond);

}  // namespace

KUVO_BENCHMARK_MAIN()
