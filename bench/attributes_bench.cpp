// The attribute toolbar on big drawings.
// - ApplyPenColor: the page's pen colour given to every figure of a drawing
//   of 10,000, 100,000 and 1,000,000 figures, all selected (the snapshot,
//   the change, the redraw), the snapshots piling up at the window's undo
//   depth as a user's do; beside it the floor of one plain copy of the
//   document (its copy constructor) plus one whole render of the same
//   window. Goal: at most 1.5 times the floor.
// - TextureGlyph: the texture button's glyph of a 4000 x 3000 picture shown
//   again after undo (the same bytes in a copied document); beside it the
//   floor of decoding and fitting the picture each time. Goal: under one
//   frame (16 ms).
#include "bench_main.h"
#include "bench_support.h"
#include "docwin_drawing.h"

#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/layers.h"
#include "render/mixstream.h"
#include "shell/attributebar.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <map>
#include <memory>
#include <random>

namespace {

// One window per size, every figure selected, kept for the whole run.
TChildForm& SelectedFormWith(int figures)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<TChildForm>> forms;
    auto& form = forms[figures];
    if (!form) {
        form = MakeFullHdForm(figures);
        TGLayar* layer = form->PageData->CurrentLayer();
        for (int i = 0; i < layer->GetCount(); ++i) {
            layer->GetChild(i)->SetSelected(true);
            form->PageData->Selection.push_back(layer->GetChild(i));
        }
        form->RedrawView(true);
        // One snapshot taken and dropped first, so that neither side pays
        // for the memory the first snapshot takes from the system.
        form->PushUndo("warm");
        form->UndoCursor = 0;
        form->ClearUndoList();
    }
    return *form;
}

void BM_ApplyPenColor(benchmark::State& state)
{
    TChildForm& form = SelectedFormWith(int(state.range(0)));
    int colour = 0;
    for (auto _ : state) {
        form.PageData->Page->penColor = (colour++ % 2) ? 0x0000FF : 0x00FF00;
        form.ApplyPenColor();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ApplyPenColorFloor(benchmark::State& state)
{
    TChildForm& form = SelectedFormWith(int(state.range(0)));
    for (auto _ : state) {
        auto copy = std::make_unique<TPageData>(*form.PageData);
        form.RedrawView(true);
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A document holding one 4000 x 3000 picture of noise (so that it does not
// compress to nothing), and a copy of it as undo makes one.
struct PictureDocuments {
    TPageData shown;
    std::unique_ptr<TPageData> restored;

    PictureDocuments()
    {
        EnsureApplicationOf<QApplication>();
        QImage picture(4000, 3000, QImage::Format_RGB32);
        std::mt19937 random(7);
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                row[x] = 0xFF000000u | (random() & 0x3F3F3Fu) | 0x804020u;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        shown.Images->AddEntryFromMemory("big", ".png", std::string_view(bytes.constData(), std::size_t(bytes.size())));
        restored = std::make_unique<TPageData>(shown);
    }
};

PictureDocuments& Pictures()
{
    static PictureDocuments documents;
    return documents;
}

void BM_TextureGlyph(benchmark::State& state)
{
    PictureDocuments& d = Pictures();
    TTextureGlyphs glyphs;
    glyphs.Glyph(d.shown, 0, TAttributeBar::kImageSize, TAttributeBar::kImageSize);  // once shown
    for (auto _ : state) {
        // Activation shows the same document, undo a copy of it.
        benchmark::DoNotOptimize(glyphs.Glyph(d.shown, 0, TAttributeBar::kImageSize, TAttributeBar::kImageSize));
        benchmark::DoNotOptimize(glyphs.Glyph(*d.restored, 0, TAttributeBar::kImageSize, TAttributeBar::kImageSize));
    }
    if (glyphs.Decodes() != 1)
        state.SkipWithError("the picture was decoded again");
    state.counters["picture_mb"] = double(d.shown.Images->GetEntrySize(0)) / 1e6;
}

void BM_TextureGlyphFloor(benchmark::State& state)
{
    PictureDocuments& d = Pictures();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FittedTextureGlyph(d.shown, 0, TAttributeBar::kImageSize, TAttributeBar::kImageSize));
        benchmark::DoNotOptimize(
            FittedTextureGlyph(*d.restored, 0, TAttributeBar::kImageSize, TAttributeBar::kImageSize));
    }
}

}  // namespace

BENCHMARK(BM_ApplyPenColor)->Arg(10000)->Arg(100000)->Arg(1000000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyPenColorFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureGlyph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureGlyphFloor)->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN()
