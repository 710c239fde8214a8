// The layer list dialog on drawings of 100,000 and 1,000,000 figures (lines
// and arcs in turn) over 256 layers of an A1 sheet, thumbnails 70 x 50.
// - Open: the dialog made and every layer's picture drawn; floor: the plain
//   loop drawing every figure once into its layer's 70 x 50 picture. Goal:
//   at most 2x the floor.
// - Toggle, RightClick, PropertyOk (a property dialog closed with OK, no
//   new scale): each with the grid painted again. Goal: under 16 ms at
//   1,000,000 and at most 11x from 100,000.
// - Rescale: a new scale for a layer holding all the figures (its picture
//   drawn again; no undo snapshot: the opener takes it, measured apart);
//   floor: the same figures transformed directly in a plain loop, vertices
//   selected and deselected figure by figure. Goal: at most 2x the floor.
//   RescaleBesideFloor runs both by turns in one run, each there and back
//   (counter ratio).
#include "bench_main.h"
#include "bench_support.h"

#include "dialogs/layerlistdlg.h"
#include "dialogs/layerpropertydlg.h"
#include "document/pagedata.h"
#include "figures/layers.h"
#include "platform/scripteddialogs.h"
#include "render/canvas2d.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr double kWidth = 841.0, kHeight = 594.0;
constexpr double kThumbWidth = 70.0, kThumbHeight = 50.0;

// figures over `layers` layers, in turn a line and an arc.
std::unique_ptr<TPageData> Drawing(int figures, int layers)
{
    auto doc = std::make_unique<TPageData>();
    for (int i = 0; i < layers; ++i)
        doc->CreateLayer(i, "L" + std::to_string(i), true, true, true, true, true, 1.0);
    doc->Page->width = kWidth;
    doc->Page->height = kHeight;
    std::mt19937 random(20260101);
    std::uniform_real_distribution<double> x(0.0, kWidth), y(0.0, kHeight), size(0.5, 30.0), turn(0.0, 6.28);
    for (int i = 0; i < figures; ++i) {
        doc->Page->writeLayer = i % layers;
        const double x1 = x(random), y1 = y(random);
        if (i % 2 == 0)
            doc->AddLine(x1, y1, x1 + size(random), y1 + size(random), i % 8, 1);
        else
            doc->AddArc(x1, y1, size(random), turn(random), turn(random), 1.0, 0.0, 0, i % 8, 1);
    }
    doc->Page->writeLayer = 0;
    return doc;
}

TPageData& Shared(int figures, int layers)
{
    EnsureApplicationOf<QApplication>();
    static std::map<std::pair<int, int>, std::unique_ptr<TPageData>> made;
    auto& doc = made[{figures, layers}];
    if (!doc)
        doc = Drawing(figures, layers);
    return *doc;
}

std::unique_ptr<TRefLayerDlg> Opened(TPageData& doc)
{
    auto dialog = std::make_unique<TRefLayerDlg>(nullptr, kThumbHeight, kThumbWidth, nullptr, &doc, AnsiString());
    dialog->RenderLayerThumbnails();
    return dialog;
}

void BM_Open(benchmark::State& state)
{
    TPageData& doc = Shared(int(state.range(0)), 256);
    for (auto _ : state) {
        auto dialog = Opened(doc);
        benchmark::DoNotOptimize(dialog->Thumbnail(255).constBits());
    }
}

void BM_OpenFloor(benchmark::State& state)
{
    TPageData& doc = Shared(int(state.range(0)), 256);
    TDCanvas2d canvas(int(kThumbWidth), int(kThumbHeight), doc.Palette.get());
    canvas.SetViewport(0, 0, int(kThumbWidth), int(kThumbHeight));
    canvas.SetWindow(0, 0, kWidth, kHeight);
    canvas.OverlayCanvas = canvas.Bitmap.get();
    for (auto _ : state) {
        doc.ForEachLayer([&](TGLayar* layer, int) {
            canvas.Clear();
            for (TZukei* f : layer->children)
                f->Draw(&canvas, doc.Reference.get(), false);
        });
        benchmark::DoNotOptimize(canvas.Bitmap->Image().constBits());
    }
}

// The grid painted again, as after every change the user sees.
void Repaint(TRefLayerDlg& dialog) { benchmark::DoNotOptimize(dialog.Grid()->grab().cacheKey()); }

void BM_Toggle(benchmark::State& state)
{
    TPageData& doc = Shared(int(state.range(0)), 256);
    auto dialog = Opened(doc);
    for (auto _ : state) {
        dialog->Button1Click();
        Repaint(*dialog);
    }
}

void BM_RightClick(benchmark::State& state)
{
    TPageData& doc = Shared(int(state.range(0)), 256);
    auto dialog = Opened(doc);
    int cell = 0;
    for (auto _ : state) {
        cell = (cell + 37) % 256;
        dialog->CellMouseUp(Qt::RightButton, cell % 8, cell / 8);
        Repaint(*dialog);
    }
    doc.Page->writeLayer = 0;
}

void BM_PropertyOk(benchmark::State& state)
{
    TPageData& doc = Shared(int(state.range(0)), 256);
    auto dialog = Opened(doc);
    ScriptedDialogRunner runner;
    ScopedDialogRunner installed(runner);
    for (auto _ : state) {
        runner.Add([](QDialog& d) { static_cast<TLayerPropertyDlg&>(d).OKBtn->click(); });
        dialog->CellMouseUp(Qt::LeftButton, 3, 2);
        Repaint(*dialog);
    }
}

void BM_Rescale(benchmark::State& state)
{
    TPageData& doc = Shared(int(state.range(0)), 1);
    auto dialog = Opened(doc);
    ScriptedDialogRunner runner;
    ScopedDialogRunner installed(runner);
    for (auto _ : state) {
        // Read from the layer, not counted here: every run (and every
        // repetition) starts from the scale the last one left, and setting
        // the scale the layer has would move nothing.
        const bool twice = doc.Layers[0]->scale == 1.0;
        const QString scale = twice ? QStringLiteral("2") : QStringLiteral("1");
        runner.Add([scale](QDialog& d) {
            auto& p = static_cast<TLayerPropertyDlg&>(d);
            p.Edit_Scale->setEditText(scale);
            p.OKBtn->click();
        });
        dialog->CellMouseUp(Qt::LeftButton, 0, 0);
    }
}

void BM_RescaleFloor(benchmark::State& state)
{
    TPageData& doc = Shared(int(state.range(0)), 1);
    TGLayar& layer = *doc.Layers[0];
    bool twice = false;
    for (auto _ : state) {
        twice = !twice;
        const double r = twice ? 0.5 : 2.0;
        for (TZukei* f : layer.children) {
            f->SelectAllVertices(true);
            f->Transform(0.0, 0.0, 0.0, 0.0, r, r, 0.0, 0, doc.Reference.get());
            f->SelectAllVertices(false);
        }
    }
}

// The two above by turns in one run, so that both meet the same load: the
// ratio counter is the goal's figure. Each side moves a drawing of its own,
// the same figures, so that each meets them where its own run left them.
void BM_RescaleBesideFloor(benchmark::State& state)
{
    EnsureApplicationOf<QApplication>();
    // Drawings of their own: the two above leave the shared one moved.
    static std::map<int, std::pair<std::unique_ptr<TPageData>, std::unique_ptr<TPageData>>> made;
    auto& [rescaled, floorDoc] = made[int(state.range(0))];
    if (!rescaled) {
        rescaled = Drawing(int(state.range(0)), 1);
        floorDoc = Drawing(int(state.range(0)), 1);
    }
    TPageData& doc = *rescaled;
    auto dialog = Opened(doc);
    ScriptedDialogRunner runner;
    ScopedDialogRunner installed(runner);
    TGLayar& floorLayer = *floorDoc->Layers[0];
    // Each turn rescales there and back (the two cost apart: one leaves
    // most figures off the layer's picture), and the floor as far.
    MeasureBesideFloor(
        state, "rescale_ms",
        [&] {
            for (const QString scale : {QStringLiteral("2"), QStringLiteral("1")}) {
                runner.Add([scale](QDialog& d) {
                    auto& p = static_cast<TLayerPropertyDlg&>(d);
                    p.Edit_Scale->setEditText(scale);
                    p.OKBtn->click();
                });
                dialog->CellMouseUp(Qt::LeftButton, 0, 0);
            }
        },
        [&] {
            for (const double r : {0.5, 2.0})
                for (TZukei* f : floorLayer.children) {
                    f->SelectAllVertices(true);
                    f->Transform(0.0, 0.0, 0.0, 0.0, r, r, 0.0, 0, floorDoc->Reference.get());
                    f->SelectAllVertices(false);
                }
        });
}

}  // namespace

BENCHMARK(BM_Open)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Toggle)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RightClick)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PropertyOk)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rescale)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RescaleFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RescaleBesideFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();

KUVO_BENCHMARK_MAIN();
