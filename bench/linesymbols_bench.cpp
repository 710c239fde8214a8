// Line symbols: the chooser's previews and the placing clicks.
// - ChooserPaint: the 16 previews of a file of 100 sets of 60 entries
//   painted (the file read, each set read, drawn into its document and that
//   drawn on its cell's canvas). Floor: the file read once and the 16 sets'
//   entry lines split, and each set's 60 lines drawn straight onto one cell
//   canvas. Goal: under 50 ms.
// - Click/<mode>/<figures>: the placing click of a set of 60 entries in
//   each mode (at a point on a line's end, the second of two points, on a
//   guide line taking it, between two lines taking both) on the shared
//   benchmark drawing of 0, 100,000 and 1,000,000 figures, the undo
//   snapshot and the redraw held apart (PartsTimedForm: rendering held, the
//   snapshot timed as it is taken and taken off); figures 0 is the floor.
//   Goal: under 16 ms at 1,000,000 and at most 11 times the time at 100,000.
// - Whole/<mode>/<figures>: the same click whole, with its snapshot and its
//   partial redraw (wall time). Goal: under 33 ms at 1,000,000 and 16 ms at
//   100,000.
// - Pick/<figures>: the guide-line step's first click, which picks the
//   reference line (no snapshot). Goal: under 16 ms at 1,000,000 and at
//   most 11 times the time at 100,000; figures 0 is the floor.
#include "bench_main.h"
#include "bench_optionbar.h"
#include "tool_clicks.h"

#include "dialogs/senhenform.h"
#include "linesymbols/senset.h"
#include "editor/tools_linesymbol.h"
#include "figures/sen.h"
#include "platform/stringlist.h"
#include "render/canvas2d.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <fstream>
#include <string>

namespace {

// The set file: 100 sets of 60 entries; sets 1 to 4 are one of each mode.
std::string SymbolFile()
{
    static const std::string path = [] {
        const std::string p = QDir::tempPath().toStdString() + "/kuvo_linesymbols_bench.dat";
        std::ofstream out(p, std::ios::binary);
        out << "# bench\n990\n";
        for (int set = 1; set <= 100; ++set) {
            switch (set % 4) {
            case 1: out << "0 Point\n"; break;
            case 2: out << "0 Two\n761,10,5\n"; break;
            case 3: out << "1 Guide\n110,110,0,0,0,0\n"; break;
            default: out << "2 Corner\n110,120,0,0,0,0\n"; break;
            }
            const int first = set % 4 == 1 || set % 4 == 2 ? 0 : 1;
            for (int i = first; i < 60; ++i) {
                const double a = 0.1 * i;
                if (i % 15 == 7)
                    out << "100,100," << a << ",1,5,5,1,1,0,e,2\n";
                else if (set % 4 == 2)
                    out << "050,060," << a << ",0,10," << a << "\n";
                else if (set % 4 == 0)
                    out << "101,102," << a << ",1,5," << a << "\n";
                else
                    out << "100,101," << a << ",0,5," << a << "\n";
            }
            out << "999\n";
        }
        return p;
    }();
    return path;
}

struct BenchHost : TBenchOptionBar, TSharedDataHost {
    TClipboardLists* Clipboard() override { return nullptr; }
    const TSelectSetting* SelectFilter() override { return nullptr; }
    TLineSymbolChoice choice;
    TLineSymbolChoice LineSymbolChoice() override { return choice; }
};

BenchHost& Host()
{
    static BenchHost host;
    return host;
}

void UseHost(TChildForm& form)
{
    TChildHost roles;
    roles.optionBar = &Host();
    roles.shared = &Host();
    form.SetHost(roles);
    form.UndoLevels = 1;
}

void Hand(TChildForm& form, XY p)
{
    form.HandToolPoint(TToolPoint{p, Qt::LeftButton, {}, std::nullopt});
}

// ------------------------------------------------------------- chooser

void ChooserPaint(benchmark::State& state)
{
    EnsureApplicationOf<QApplication>();
    TSenHenForm form(nullptr);
    form.SetFileName(SymbolFile());
    for (auto _ : state) {
        const double c0 = ThreadSeconds();
        form.PaintPreviews();
        state.SetIterationTime(ThreadSeconds() - c0);
    }
}

void ChooserPaintFloor(benchmark::State& state)
{
    EnsureApplicationOf<QApplication>();
    TPageData doc;
    TDCanvas2d canvas(112, 112, doc.Palette.get());
    canvas.SetViewport(0, 0, 112, 112);
    canvas.SetWindow(-14.0, -14.0, 14.0, 14.0);
    for (auto _ : state) {
        const double c0 = ThreadSeconds();
        TStringList lines;
        lines.LoadFromFile(SymbolFile());
        int set = 0;
        for (int i = 0; i < lines.Count() && set <= 16; ++i) {
            const std::vector<AnsiString> f = SplitSymbolFields(lines[i]);
            if (f.empty())
                continue;
            const int code = SymbolCode(f[0]);
            if (code >= 990) {
                ++set;
                canvas.Clear();
                continue;
            }
            if (f.size() >= 6)
                canvas.DrawLine(std::atof(f[2].c_str()), std::atof(f[3].c_str()), std::atof(f[4].c_str()),
                                std::atof(f[5].c_str()));
        }
        state.SetIterationTime(ThreadSeconds() - c0);
    }
}

// -------------------------------------------------------------- clicks

enum class Mode { AtPoint, AlongPoints, OnGuide, BetweenLines };

// Beside the shared drawing's sheet, where no other figure lies: the lines
// the placements pick, from (1000, 300) to (1040, 300) and to (1000, 340).
PartsTimedForm& ClickForm(int figures)
{
    PartsTimedForm& form = KeptFullHdForm<PartsTimedForm>(figures, [](PartsTimedForm& f) {
        UseHost(f);
        f.PageData->AddLine(1000.0, 300.0, 1040.0, 300.0, 0, 1);
        f.PageData->AddLine(1000.0, 300.0, 1000.0, 340.0, 0, 1);
        f.RedrawView(true);
    });
    form.PageData->DeselectAll();
    return form;
}

int SetOf(Mode mode)
{
    switch (mode) {
    case Mode::AtPoint: return 1;
    case Mode::AlongPoints: return 2;
    case Mode::OnGuide: return 3;
    default: return 4;
    }
}

// The click's first steps (untimed) and its placing click.
void Before(TChildForm& form, Mode mode)
{
    Host().choice = {SymbolFile(), SetOf(mode)};
    switch (mode) {
    case Mode::AtPoint: form.SetToolMode(tmLineSymbolAtPoint, ""); break;
    case Mode::AlongPoints:
        form.SetToolMode(tmLineSymbolAlongPoints, "");
        Hand(form, XY{1100.0, 300.0});
        break;
    case Mode::OnGuide:
        form.SetToolMode(tmLineSymbolOnLine, "");
        Hand(form, XY{1030.0, 300.0});
        break;
    case Mode::BetweenLines:
        form.SetToolMode(tmLineSymbolBetweenLines, "");
        Hand(form, XY{1030.0, 300.0});
        break;
    }
}

void Place(TChildForm& form, Mode mode)
{
    switch (mode) {
    case Mode::AtPoint: Hand(form, XY{1039.9, 300.0}); break;
    case Mode::AlongPoints: Hand(form, XY{1120.0, 310.0}); break;
    case Mode::OnGuide: Hand(form, XY{1010.0, 305.0}); break;
    case Mode::BetweenLines: Hand(form, XY{1000.0, 330.0}); break;
    }
}

void Click(benchmark::State& state, Mode mode, int figures)
{
    PartsTimedForm& form = ClickForm(figures);
    const TChildForm::DeferRendering held(form);
    TGLayar& layer = *form.PageData->CurrentLayer();
    const int count = layer.GetCount();
    const auto timed = [&](int) {
        Place(form, mode);
        if (layer.GetCount() <= count - 2)
            state.SkipWithError("nothing placed");
    };
    // The drawing as it was before the click.
    const auto takeBack = [&] {
        form.Undo();
        form.ClearUndoList();
        form.PageData->PrepareIndexes();
    };
    TimeClicksSnapshotApart(state, form, [&](int) { Before(form, mode); }, timed, takeBack);
}

void Whole(benchmark::State& state, Mode mode, int figures)
{
    PartsTimedForm& form = ClickForm(figures);
    form.RedrawView(true);
    TimeClicks(
        state, false, [&](int) { Before(form, mode); }, [&](int) { Place(form, mode); },
        [&] {
            form.Undo();
            form.ClearUndoList();
            form.PageData->PrepareIndexes();
            form.RedrawView(true);
        });
}

void Pick(benchmark::State& state, int figures)
{
    TChildForm& form = ClickForm(figures);
    for (auto _ : state) {
        form.SetToolMode(tmLineSymbolOnLine, "");
        const double c0 = ThreadSeconds();
        Hand(form, XY{1030.0, 300.0});
        const double c1 = ThreadSeconds();
        if (ToolMode != tmLineSymbolOnLineSide)
            state.SkipWithError("no line picked");
        state.SetIterationTime(c1 - c0);
    }
    ToolMode = tmSelectShapes;
}

void RegisterAll()
{
    benchmark::RegisterBenchmark("ChooserPaint", ChooserPaint)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("ChooserPaintFloor", ChooserPaintFloor)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    const struct {
        const char* name;
        Mode mode;
    } modes[] = {
        {"AtPoint", Mode::AtPoint},
        {"AlongPoints", Mode::AlongPoints},
        {"OnGuide", Mode::OnGuide},
        {"BetweenLines", Mode::BetweenLines},
    };
    for (const auto& m : modes)
        for (const int figures : {0, 100000, 1000000}) {
            const Mode mode = m.mode;
            benchmark::RegisterBenchmark((std::string("Click/") + m.name + "/" + std::to_string(figures)).c_str(),
                                         [mode, figures](benchmark::State& s) { Click(s, mode, figures); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(10);
        }
    for (const auto& m : modes)
        for (const int figures : {0, 100000, 1000000}) {
            const Mode mode = m.mode;
            benchmark::RegisterBenchmark((std::string("Whole/") + m.name + "/" + std::to_string(figures)).c_str(),
                                         [mode, figures](benchmark::State& s) { Whole(s, mode, figures); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(10);
        }
    for (const int figures : {0, 100000, 1000000})
        benchmark::RegisterBenchmark(("Pick/" + std::to_string(figures)).c_str(),
                                     [figures](benchmark::State& s) { Pick(s, figures); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
}

}  // namespace

int main(int argc, char** argv) { return RunRegisteredBenchmarks(argc, argv, RegisterAll); }
