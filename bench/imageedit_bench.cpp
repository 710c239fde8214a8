// The texture list and the image edit dialog.
// - FilterBesideFloor/<button>: one filter of the image edit dialog on a
//   4000 x 3000 picture, the result shown; floor: one pass reading every
//   pixel of the picture and writing it into a copy. Goals: at most 5x the
//   floor for the filters, 20x for the remaps (polar, spherical); the
//   ratio counter is the goal's figure, both run by turns in one run.
// - OutlineBesideFloor: the outline of a 2000 x 2000 noise picture (about
//   two million runs); floor: the same pass over that picture. Goal: 20x.
// - BrightnessStep: one step of the brightness slider on 2000 x 2000, the
//   result shown. Goal: under 33 ms.
// - ReplaceBesideFloor, EditOkBesideFloor: "更新" with a file and the image
//   edit's OK on drawings of 100,000 and 1,000,000 figures (a third each
//   lines, arcs, texts) and a square filled with the picture, the undo
//   snapshot apart (it copies the picture store whole); floor: the plain
//   road of the same work: the entry replaced from the file, the
//   thumbnails rebuilt, one re-rendering redraw. Goal: at most 2x.
// - OpenList, ClickCell: the list made and its grid painted, and a click on
//   a cell with the grid painted again. Goal: under 16 ms at 1,000,000 and
//   at most 11x from 100,000.
#include "bench_main.h"
#include "bench_support.h"
#include "docwin_drawing.h"

#include "dialogs/imageeditdlg.h"
#include "dialogs/texturelistdlg.h"
#include "document/containerfile.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "platform/dibutils.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/scripteddialogs.h"
#include "render/canvas2d.h"
#include "render/mixstream.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// A picture of smooth colours with some white, as a photograph is.
TBMPP Photo(int w, int h)
{
    TBMPP p(w, h);
    for (int y = 0; y < h; ++y) {
        uchar* row = p.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = uchar(x * 255 / w);
            row[3 * x + 1] = uchar(y * 255 / h);
            row[3 * x + 2] = uchar((x + y) % 300 < 255 ? (x + y) % 300 : 255);
        }
    }
    p.FillRect(w / 10, h / 10, w / 5, h / 5, clWhite);
    return p;
}

// Black and white noise: about one run starts at every other pixel.
TBMPP Noise(int w, int h)
{
    std::mt19937 random(7);
    TBMPP p(w, h);
    for (int y = 0; y < h; ++y) {
        uchar* row = p.ScanLine(y);
        for (int x = 0; x < w; ++x)
            if (random() % 2 == 0)
                std::memset(row + 3 * x, 0, 3);
    }
    return p;
}

// One pass reading every pixel of the picture and writing it into a copy.
void Pass(const TBMPP& from, TBMPP& copy)
{
    const std::size_t bytes = std::size_t(from.Width()) * 3;
    for (int y = 0; y < from.Height(); ++y) {
        const uchar* s = from.ScanLine(y);
        uchar* d = copy.ScanLine(y);
        for (std::size_t i = 0; i < bytes; ++i)
            d[i] = uchar(255 - s[i]);
    }
    benchmark::DoNotOptimize(copy.ScanLine(0));
}

using Handler = void (TImageEditDlg::*)();
struct Button {
    const char* name;
    Handler handler;
};
const Button kButtons[] = {
    {"flip", &TImageEditDlg::InvertButtonClick},   {"mirror", &TImageEditDlg::MirrorButtonClick},
    {"negate", &TImageEditDlg::Button6Click},      {"blur", &TImageEditDlg::Button13Click},
    {"grey", &TImageEditDlg::Button4Click},        {"binarize", &TImageEditDlg::Button1Click},
    {"red", &TImageEditDlg::Button7Click},         {"whiten", &TImageEditDlg::Button11Click},
    {"white_to_grey", &TImageEditDlg::Button12Click}, {"frame", &TImageEditDlg::Button14Click},
    {"outline", &TImageEditDlg::Button15Click},    {"polar", &TImageEditDlg::Button5Click},
    {"spherical", &TImageEditDlg::Button10Click},
};

void BM_FilterBesideFloor(benchmark::State& state)
{
    EnsureApplicationOf<QApplication>();
    static const TBMPP picture = Photo(4000, 3000);
    const Button& button = kButtons[state.range(0)];
    state.SetLabel(button.name);
    TImageEditDlg dialog(nullptr, picture);
    TBMPP copy(picture.Width(), picture.Height());
    MeasureBesideFloor(
        state, "filter_ms", [&] { (dialog.*button.handler)(); }, [&] { Pass(picture, copy); });
}

void BM_OutlineBesideFloor(benchmark::State& state)
{
    EnsureApplicationOf<QApplication>();
    static const TBMPP picture = Noise(2000, 2000);
    TImageEditDlg dialog(nullptr, picture);
    TBMPP copy(picture.Width(), picture.Height());
    MeasureBesideFloor(
        state, "outline_ms", [&] { dialog.Button15Click(); }, [&] { Pass(picture, copy); });
}

void BM_BrightnessStep(benchmark::State& state)
{
    EnsureApplicationOf<QApplication>();
    const TBMPP picture = Photo(2000, 2000);
    TImageEditDlg dialog(nullptr, picture);
    dialog.resize(863, 443);
    int step = 0;
    for (auto _ : state) {
        dialog.TrackBar1->setValue(40 + (++step % 2));
        // What the user sees: the result view painted.
        benchmark::DoNotOptimize(dialog.Image2->grab(QRect(0, 0, 300, 300)).cacheKey());
    }
}

// The main window's part, as far as the measures need it: the undo
// snapshot left out, the drawing redrawn whole.
class BenchHost : public TTextureListHost {
public:
    explicit BenchHost(TChildForm& form) : form_(form) {}
    TPageData* Document() override { return form_.PageData.get(); }
    void AddPicture() override {}
    void DeletePicture(int) override {}
    void PushUndo(const AnsiString&) override {}
    void ForgetClipboardOfDocument() override {}
    void RedrawDocument() override { form_.RedrawView(true); }
    AnsiString ReplacementFolder() const override { return AnsiString(); }

private:
    TChildForm& form_;
};

// Two picture files of 256 x 256, told apart by their colours.
struct PictureFiles {
    QTemporaryDir dir;
    AnsiString paths[2];
    PictureFiles()
    {
        for (int i = 0; i < 2; ++i) {
            paths[i] = FromFileSystemPath(dir.path().toStdString()) + "/p" + std::to_string(i) + ".bmp";
            DrawingSurface p(256, 256);
            p.FillRect(0, 0, 256, 256, ColorValue(i == 0 ? 0x3366CC : 0xCC6633));
            SaveBitmapToFile(p, paths[i]);
        }
    }
};

const PictureFiles& Files()
{
    static PictureFiles files;
    return files;
}

TChildForm& FormWith(int figures)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<TChildForm>> forms;
    auto& form = forms[figures];
    if (!form) {
        form = MakeFullHdForm<TChildForm>(figures);
        TPageData& doc = *form->PageData;
        std::string bytes;
        ReadEntryFile(Files().paths[0], bytes);
        doc.Images->AddEntryFromMemory("p0", ".bmp", bytes);
        doc.RebuildThumbnails();
        auto* square = new TPolygon();
        for (const auto& [x, y] : {std::pair{100.0, 100.0}, {100.0, 300.0}, {300.0, 300.0}, {300.0, 100.0}})
            square->AddVertex(x, y);
        square->imageIndex = 0;
        square->fullPicture = 1;
        square->UpdateBounds(nullptr);
        doc.CurrentLayer()->AddChild(square);
        doc.CurrentLayer()->TakeBoundsOfChildren();
        form->RedrawView(true);
    }
    return *form;
}

void BM_ReplaceBesideFloor(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    TPageData& doc = *form.PageData;
    BenchHost host(form);
    TTexDlg list(nullptr, form.Canvas2d.get(), &host, AnsiString());
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    int turn = 0;
    MeasureBesideFloor(
        state, "replace_ms",
        [&] {
            chooser.AddChoice(Files().paths[++turn % 2]);
            list.ImageChangeButtonClick();
        },
        [&] {
            ReplaceEntryFromFile(*doc.Images, 0, Files().paths[++turn % 2]);
            doc.RebuildThumbnails();
            form.RedrawView(true);
        });
}

void BM_EditOkBesideFloor(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    TPageData& doc = *form.PageData;
    BenchHost host(form);
    TTexDlg list(nullptr, form.Canvas2d.get(), &host, AnsiString());
    ScriptedDialogRunner runner;
    ScopedDialogRunner installed(runner);
    int turn = 0;
    MeasureBesideFloor(
        state, "edit_ok_ms",
        [&] {
            runner.Add([](QDialog& d) {
                auto& editor = static_cast<TImageEditDlg&>(d);
                editor.Button6Click();
                editor.OKBtn->click();
            });
            list.ImageEditButtonClick();
        },
        [&] {
            ReplaceEntryFromFile(*doc.Images, 0, Files().paths[++turn % 2]);
            doc.RebuildThumbnails();
            form.RedrawView(true);
        });
}

void BM_OpenList(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    BenchHost host(form);
    for (auto _ : state) {
        TTexDlg list(nullptr, form.Canvas2d.get(), &host, AnsiString());
        benchmark::DoNotOptimize(list.Grid()->grab().cacheKey());
    }
}

void BM_ClickCell(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    BenchHost host(form);
    TTexDlg list(nullptr, form.Canvas2d.get(), &host, AnsiString());
    int cell = 0;
    for (auto _ : state) {
        list.GridMouseUp(++cell % 2, 0);
        benchmark::DoNotOptimize(list.Grid()->grab().cacheKey());
    }
}

}  // namespace

BENCHMARK(BM_FilterBesideFloor)->DenseRange(0, 12)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OutlineBesideFloor)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BrightnessStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplaceBesideFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_EditOkBesideFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OpenList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClickCell)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

KUVO_BENCHMARK_MAIN();
