// The format dialog's texture preview.
// - TextureStepping/<pictures>: "最初のテクスチャ" and then "次のテクスチャ"
//   through every picture of a drawing holding that many 4000 x 3000 JPEG
//   photographs, each step painting the 126 x 126 preview. Floor: decoding
//   each picture at the preview's size (the JPEG decoder's cheapest scale
//   that still covers the preview), nothing else. Goal: ratio at most 1.2.
//   full_decode_ms is the plain road for comparison: each picture decoded
//   whole, then shrunk to the preview.
// The OK's update of a large selection is the property command's, measured
// in properties_bench (FormatEdit).
#include "bench_main.h"
#include "bench_support.h"

#include "dialogs/refform.h"
#include "document/pagedata.h"
#include "platform/jpegimage.h"
#include "platform/surface.h"
#include "render/mixstream.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QToolButton>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 4000 x 3000 photograph-like picture: gradients with fine detail, a
// different one for each n.
std::string Photograph(int n)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 4000, 3000);
    g.setColorAt(0, QColor::fromHsv((n * 40) % 360, 200, 220));
    g.setColorAt(1, QColor::fromHsv((n * 40 + 180) % 360, 150, 90));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(QColor(20, 20, 20), 3));
    for (int i = 0; i < 400; ++i)
        p.drawLine((i * 37 + n * 11) % 4000, (i * 53) % 3000, (i * 71 + 500) % 4000, (i * 29 + n * 7) % 3000);
    p.end();
    TJPEGImage jpeg;
    jpeg.Assign(image);
    return jpeg.SaveToMemory();
}

TPageData& PhotographDrawing(int count)
{
    static std::unique_ptr<TPageData> doc;
    static int made = 0;
    if (doc == nullptr || made != count) {
        doc = std::make_unique<TPageData>();
        for (int i = 0; i < count; ++i)
            doc->Images->AddEntryFromMemory("photo" + std::to_string(i), ".jpg", Photograph(i));
        made = count;
    }
    return *doc;
}

TFormatValues PolygonValues(TPageData& doc)
{
    TFormatValues v;
    v.document = &doc;
    v.showsTexture = true;
    v.imageIndex = 0;
    v.textureWidth = 10;
    v.textureHeight = 10;
    v.textureAngle = 0;
    v.transparency = 0;
    return v;
}

void BM_TextureStepping(benchmark::State& state)
{
    EnsureApplicationOf<QApplication>();
    const int count = int(state.range(0));
    TPageData& doc = PhotographDrawing(count);
    TRefForm form(nullptr, PolygonValues(doc), nullptr, AnsiString());
    const auto step = [&] {
        form.SpeedButton1->click();
        for (int i = 1; i < count; ++i)
            form.SpeedButton3->click();
        if (form.TextureIndex() != count - 1 || form.Preview().isNull())
            state.SkipWithError("the steps did not reach the last picture");
    };
    const auto floor = [&] {
        for (int i = 0; i < count; ++i) {
            TJPEGImage jpeg;
            jpeg.SetScale(TJPEGScale::jsEighth);  // 500 x 375 covers 126 x 126
            jpeg.LoadFromMemory(doc.Images->EntryBytes(i));
            benchmark::DoNotOptimize(jpeg.Picture().constBits());
        }
    };
    MeasureBesideFloor(state, "stepping_ms", step, floor);
    // The plain road, once per run: each picture decoded whole, then shrunk.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        DrawingSurface whole(1, 1);
        doc.Images->LoadEntry(i, whole);
        benchmark::DoNotOptimize(
            whole.Image().scaled(126, 126, Qt::KeepAspectRatio, Qt::SmoothTransformation).constBits());
    }
    state.counters["full_decode_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

BENCHMARK(BM_TextureStepping)->Arg(8)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN();
