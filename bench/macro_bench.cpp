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
// - SpiralWithPickup: add_rasen of 100,000 points (99,999 lines) with
//   pickup_start in windows of 100,000 and 1,000,000 figures, beside the
//   same lines added, drawn into the back buffer and selected in a plain
//   loop. The snapshot is apart: each turn takes it beforehand and the run
//   draws under it as a hatch pattern does. Goal: ratio at most 2.
// - SpiralPoints: the same run of 100,000 points beside one of 10,000
//   points of the same outer radius, in a window of 100,000 figures. Goal:
//   ratio at most 12 (no quadratic selection).
// - MacroModeClick: a left click in the macro mode whose macro of 9,999
//   bytes computes one line from the clicked point and adds it, in windows
//   of 100,000 and 1,000,000 figures, beside the same click in a window of
//   1,000. Its snapshot apart as above. Goal: ratio at most 2, under 16 ms.
#include "bench_main.h"
#include "bench_support.h"
#include "docwin_drawing.h"

#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/childhost.h"
#include "editor/toolmode.h"
#include "figures/zukei.h"
#include "geometry/polygons.h"
#include "figures/layers.h"
#include "macro/macro.h"
#include "macro/valuestore.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/numtext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    int RunExternalProgram(TChildForm&, const AnsiString&) override { return -1; }
};

// A window of the figures served by the host, its macro file the given one,
// kept for the whole run.
TChildForm& KeptWindow(int figures, TMacroHost* host, const AnsiString& file)
{
    EnsureApplicationOf<QApplication>();
    static std::map<std::pair<TMacroHost*, int>, std::unique_ptr<TChildForm>> forms;
    auto& form = forms[{host, figures}];
    if (!form) {
        TChildHost roles;
        roles.macros = host;
        form = std::make_unique<TChildForm>(roles);
        FillDocument(*form->PageData, figures);
        form->PaintBox()->setFixedSize(1920, 1080);
        form->RebuildScreenCanvas();
        form->RedrawView(true);
        form->MacroFile = file;
    }
    return *form;
}

TChildForm& WindowOf(int figures, const AnsiString& file)
{
    static Runner runner;
    return KeptWindow(figures, &runner, file);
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

TChildForm& DrawingOf(int figures) { return KeptWindow(figures, nullptr, AnsiString()); }

// The drawing as it was before the last turn (what the turn added goes with
// its snapshot), and a fresh snapshot for the next turn to draw under.
void FreshTurn(TChildForm& form, int figures)
{
    const std::uint8_t mode = ToolMode;
    // Undo restores in the selection modes; the macro mode has no Undo.
    ToolMode = tmSelectShapes;
    if (form.PageData->CurrentLayer()->GetCount() > figures)
        form.Undo();
    ToolMode = mode;
    form.PageData->DeselectAll();
    form.PushUndo("turn");
    // The snapshot's whole cost taken here: the layers' lists, which it
    // shares, made the document's own as the first change would make them.
    form.PageData->OwnContainers();
    // A list copied for the document holds no room for the figure the
    // change adds: growing it moves the whole list once more, which the
    // copy made at the snapshot's first change would have had to leave.
    std::vector<TZukei*>& children = form.PageData->CurrentLayer()->children;
    children.reserve(children.size() + 4096);
    // As before a user's click: the picture shown, the layers' indexes
    // worked out meanwhile.
    QCoreApplication::processEvents();
    while (!form.PageData->PrepareIndexes())
        QThread::msleep(1);
}

// The spiral's centre on the sheet and its rate for `points` points out to
// a radius of 250 mm.
constexpr double kSpiralX = kSheetWidth / 2, kSpiralY = kSheetHeight / 2;
double SpiralRate(int points) { return 250.0 / (double(points) * 10.0 * 3.141592653589793 / 180.0); }

std::string SpiralProgram(int points)
{
    return "pickup_start()\nadd_rasen(" + std::to_string(kSpiralX) + ", " + std::to_string(kSpiralY) + ", " +
           FloatToStr(SpiralRate(points)) + ", " + std::to_string(points * 10) + ")\n";
}

void RunPattern(TChildForm& form, const std::string& program)
{
    TMacro macro(&form, AnsiString());
    macro.SetRunKind(TMacroRunKind::Pattern);
    macro.RunText(program);
}

void BM_SpiralWithPickup(benchmark::State& state)
{
    const int figures = int(state.range(0));
    TChildForm& form = DrawingOf(figures);
    constexpr int kPoints = 100000;
    const std::string program = SpiralProgram(kPoints);
    MeasureBesideFloor(
        state, "run_ms", [&] { RunPattern(form, program); },
        [&] {
            std::vector<XY> points;
            AppendSpiralPoints(SpiralRate(kPoints), kPoints * 10.0, kSpiralX, kSpiralY, points);
            TPageData& doc = *form.PageData;
            for (std::size_t i = 1; i < points.size(); ++i) {
                TZukei* line = doc.AddLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y,
                                           doc.Page->GetPenColor(), doc.Page->GetLineType());
                if (line == nullptr)
                    continue;
                form.DrawToolFigure(line, false);
                doc.Selection.push_back(line);
                line->SetSelected(true);
                line->SelectAllVertices(true);
            }
        },
        [&] { FreshTurn(form, figures); });
    state.counters["lines"] = double(form.PageData->Selection.size());
}

void BM_SpiralPoints(benchmark::State& state)
{
    constexpr int kFigures = 100000;
    TChildForm& form = DrawingOf(kFigures);
    const std::string many = SpiralProgram(100000), few = SpiralProgram(10000);
    MeasureBesideFloor(
        state, "run_ms", [&] { RunPattern(form, many); }, [&] { RunPattern(form, few); },
        [&] { FreshTurn(form, kFigures); });
}

// Runs a macro mode's file on its pattern footing: the snapshot was taken
// before the click.
class PatternRunner : public TMacroHost {
public:
    void RunMacroFile(TChildForm* form, const AnsiString& file, TMacroRunKind) override
    {
        TMacro macro(form, AnsiString());
        macro.SetRunKind(TMacroRunKind::Pattern);
        macro.Run(file);
    }
    int RunExternalProgram(TChildForm&, const AnsiString&) override { return -1; }
};

// A macro of 9,999 bytes: comments, then one line computed from the first
// clicked point.
AnsiString ClickMacro()
{
    static QTemporaryDir dir;
    const AnsiString file = FromFileSystemPath(dir.path().toStdString()) + "/click.txt";
    const std::string body = "x = get_mouse(\"GX1\")\ny = get_mouse(\"GY1\")\n"
                             "a = sqrt(x * x + y * y) / 100\n"
                             "add_line(x, y, x + 10 * cos(a), y + 10 * sin(a))\n";
    const std::size_t room = std::size_t(TMacro::kSourceLimit) - body.size();
    std::string text;
    while (room - text.size() > 203)
        text += "# " + std::string(200, 'c') + "\n";
    const std::size_t left = room - text.size();
    text += left >= 3 ? "# " + std::string(left - 3, 'c') + "\n" : std::string(left, '\n');
    text += body;
    std::ofstream(FileSystemPath(file), std::ios::binary) << text;
    return file;
}

TChildForm& MacroModeWindowOf(int figures)
{
    static PatternRunner runner;
    static const AnsiString file = ClickMacro();
    return KeptWindow(figures, &runner, file);
}

void ClickAt(TChildForm& form, QPoint at)
{
    QWidget* box = form.PaintBox();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(box->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(box->mapToGlobal(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &release);
}

void BM_MacroModeClick(benchmark::State& state)
{
    const int figures = int(state.range(0));
    TChildForm& big = MacroModeWindowOf(figures);
    TChildForm& small = MacroModeWindowOf(1000);
    ToolMode = tmMacroMode;
    ToolSubStep = 1;
    const QPoint at(960, 540);
    MeasureBesideFloor(
        state, "click_ms", [&] { ClickAt(big, at); }, [&] { ClickAt(small, at); },
        [&] {
            FreshTurn(big, figures);
            FreshTurn(small, 1000);
        });
    state.counters["added"] = big.PageData->CurrentLayer()->GetCount() - figures;
    ToolMode = tmSelectShapes;
    ToolSubStep = 0;
}

}  // namespace

BENCHMARK(BM_LoopToTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreTenOperations)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftEscRun)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpiralWithPickup)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpiralPoints)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MacroModeClick)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN()
