// The macro language.
// - LoopToTheLimit: a goto loop run until the statement limit of 320,000
//   ends it (no plain road does this work; goal: under 0.1 s).
// - StoreTenOperations: ten saves into a macro.val of 1,000 keys, each
//   reading the file, writing its key and saving the file whole, beside
//   ten plain rounds of the same (a TMemIniFile read, one key written,
//   UpdateFile); the disk's wait is on both sides. Goal: ratio at most 1.2.
// - ShiftEscRun: a program that only computes, started by Shift+Esc in a
//   window of 100,000 and 1,000,000 figures, beside the same run in a
//   window of 1,000 (floor_ms). Goal: ratio at most 2, under 16 ms.
#include "bench_main.h"
#include "bench_support.h"
#include "docwin_drawing.h"

#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/childhost.h"
#include "figures/layers.h"
#include "macro/macro.h"
#include "macro/valuestore.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/numtext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

void BM_LoopToTheLimit(benchmark::State& state)
{
    for (auto _ : state) {
        TMacro macro(nullptr, AnsiString());
        macro.RunText("label top\nx = x + 1\ngoto top\n");
        benchmark::DoNotOptimize(macro.Number("x"));
        if (macro.StepCount() <= TMacro::kStepLimit)
            state.SkipWithError("the loop ended before the limit");
    }
    state.counters["statements"] = TMacro::kStepLimit;
}

// A macro.val of 1,000 numbers and texts.
AnsiString StoreOf1000Keys(const QTemporaryDir& dir)
{
    const AnsiString folder = FromFileSystemPath(dir.path().toStdString());
    std::ofstream out(FileSystemPath(folder + "/macro.val"), std::ios::binary);
    out << "[VAL]\r\n";
    for (int i = 0; i < 500; ++i)
        out << "key" << i << "=" << i * 0.25 << "\r\n";
    out << "[TEXT]\r\n";
    for (int i = 0; i < 500; ++i)
        out << "name" << i << "=text of entry " << i << "\r\n";
    return folder;
}

void BM_StoreTenOperations(benchmark::State& state)
{
    QTemporaryDir dir;
    const AnsiString folder = StoreOf1000Keys(dir);
    const TValueStore store(folder);
    int turn = 0;
    MeasureBesideFloor(
        state, "store_ms",
        [&] {
            for (int i = 0; i < 10; ++i)
                store.SaveNumber("key" + IntToStr(i * 37 + turn % 7), 1.5 + i);
            ++turn;
        },
        [&] {
            for (int i = 0; i < 10; ++i) {
                TMemIniFile ini(store.FileName());
                ini.WriteString("VAL", "key" + IntToStr(i * 37 + turn % 7), FloatToStr(double(float(1.5 + i))));
                ini.UpdateFile();
            }
        });
}

// Runs the window's macro file as the main window does for Shift+Esc.
class Runner : public TMacroHost {
public:
    void RunMacroFile(TChildForm* form, const AnsiString& file, TMacroRunKind kind) override
    {
        {
            TMacro macro(form);
            macro.SetRunKind(kind);
            macro.Run(file);
        }
        form->PageData->Page->modified = 1;
    }
    int RunExternalProgram(const AnsiString&) override { return -1; }
};

TChildForm& WindowOf(int figures, const AnsiString& file)
{
    EnsureApplicationOf<QApplication>();
    static Runner runner;
    static std::map<int, std::unique_ptr<TChildForm>> forms;
    auto& form = forms[figures];
    if (!form) {
        TChildHost roles;
        roles.macros = &runner;
        form = std::make_unique<TChildForm>(roles);
        FillDocument(*form->PageData, figures);
        form->PaintBox()->setFixedSize(1920, 1080);
        form->RebuildScreenCanvas();
        form->RedrawView(true);
        form->MacroFile = file;
    }
    return *form;
}

void ShiftEsc(TChildForm& form)
{
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&form, &release);
}

void BM_ShiftEscRun(benchmark::State& state)
{
    static QTemporaryDir dir;
    const AnsiString file = FromFileSystemPath(dir.path().toStdString()) + "/compute.txt";
    std::ofstream(FileSystemPath(file), std::ios::binary)
        << "# a program that only computes\n"
           "s = 0\ni = 0\nlabel next\ni = i + 1\ns = s + sqrt(i) * sin(i / 10)\n"
           "if i < 200 then goto next\nt = str(round(s, 3))\nprint s\n";
    TChildForm& big = WindowOf(int(state.range(0)), file);
    TChildForm& small = WindowOf(1000, file);
    MeasureBesideFloor(state, "run_ms", [&] { ShiftEsc(big); }, [&] { ShiftEsc(small); });
}

}  // namespace

BENCHMARK(BM_LoopToTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreTenOperations)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftEscRun)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN()
