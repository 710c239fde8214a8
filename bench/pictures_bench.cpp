/*
 * Times the decoding of one generated 4000 x 3000 picture from JPEG and PNG data held in memory,
 * so no disk access is measured. The encoded data are made on first use and kept for the rest of
 * the run; a measure must fetch them before its loop, or the encoding would be timed too. Passes
 * start with a new image object, whose making and freeing count in the time.
 */
#include "bench_main.h"
#include "platform/jpegimage.h"
#include "platform/pngimage.h"
#include "platform/surface.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A photograph-like picture: smooth gradients with a little noise, so that
// both coders work as hard as on real pictures.
QImage MakePicture()
{
    // BGR888 stores three bytes a pixel, blue first, so offsets 0, 1 and 2 below are blue, green
    // and red.
    QImage picture(kWidth, kHeight, QImage::Format_BGR888);
    std::uint32_t noiseState = 12345;
    for (int y = 0; y < kHeight; ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            // Unsigned arithmetic wraps at 32 bits by definition, so the sequence, and with it the
            // picture, is the same in every run.
            noiseState = noiseState * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, shifted to -8 to 7. One value serves the three
            // channels of a pixel, so the noise changes brightness more than hue.
            const int noise = int(noiseState >> 28) - 8;
            // Clamping matters at the edges: x = 0 with noise -8 would wrap to 248 as a byte, and
            // x = 3999 gives 254, which noise 7 lifts to 261.
            row[x * 3 + 0] = uchar(std::clamp((x * 255) / kWidth + noise, 0, 255));
            row[x * 3 + 1] = uchar(std::clamp((y * 255) / kHeight + noise, 0, 255));
            row[x * 3 + 2] = uchar(std::clamp(((x + y) * 127) / (kWidth + kHeight) + 64 + noise, 0, 255));
        }
    }
    return picture;
}

const std::string& JpegData()
{
    static const std::string data = [] {
        TJPEGImage jpeg;
        jpeg.Assign(MakePicture());
        return jpeg.SaveToMemory();
    }();
    return data;
}

const std::string& PngData()
{
    static const std::string data = [] {
        TPNGObject png;
        png.Assign(MakePicture());
        return png.SaveToMemory();
    }();
    return data;
}

void BM_DecodeJpeg4000x3000(benchmark::State& state)
{
    const std::string& data = JpegData();
    for (auto _ : state) {
        TJPEGImage jpeg;
        jpeg.LoadFromMemory(data);
        benchmark::DoNotOptimize(jpeg.Picture().constBits());
    }
    state.counters["file_MB"] = double(data.size()) / 1e6;
}
BENCHMARK(BM_DecodeJpeg4000x3000)->Unit(benchmark::kMillisecond);

// The file browser's previews decode at one eighth of the size.
void BM_DecodeJpeg4000x3000AtOneEighth(benchmark::State& state)
{
    const std::string& data = JpegData();
    for (auto _ : state) {
        TJPEGImage jpeg;
        // The scale is set before loading, since the load is what decodes.
        jpeg.SetScale(TJPEGScale::jsEighth);
        jpeg.LoadFromMemory(data);
        benchmark::DoNotOptimize(jpeg.Picture().constBits());
    }
}
BENCHMARK(BM_DecodeJpeg4000x3000AtOneEighth)->Unit(benchmark::kMillisecond);

void BM_DecodePng4000x3000(benchmark::State& state)
{
    const std::string& data = PngData();
    for (auto _ : state) {
        TPNGObject png;
        png.LoadFromMemory(data);
        benchmark::DoNotOptimize(png.Picture().constBits());
    }
    state.counters["file_MB"] = double(data.size()) / 1e6;
}
BENCHMARK(BM_DecodePng4000x3000)->Unit(benchmark::kMillisecond);

// Decoding ends in the program's 24-bit picture.
void BM_DecodeJpegIntoSurface(benchmark::State& state)
{
    const std::string& data = JpegData();
    // One surface serves all passes, so making it is not timed, and later passes assign to the
    // surface the previous one left.
    DrawingSurface surface(1, 1);
    for (auto _ : state) {
        TJPEGImage jpeg;
        jpeg.LoadFromMemory(data);
        jpeg.AssignTo(surface);
        benchmark::DoNotOptimize(surface.ScanLine(0));
    }
}
BENCHMARK(BM_DecodeJpegIntoSurface)->Unit(benchmark::kMillisecond);

}  // namespace

KUVO_BENCHMARK_MAIN()
