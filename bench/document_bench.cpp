// The native document file at the size of an ordinary drawing and beyond:
// a quarter each lines, arcs, texts and polygons on one layer of an A1
// sheet, at 10,000 and 100,000 figures (the memory a loaded document holds
// is measured apart, in document_memory_bench, whose counting of every
// allocation would slow the threads here).
// - LoadAndDraw: opening the file into a new document and drawing its page
//   once into a new 1920 x 1080 canvas (closing them again is not timed); beside it the floors of LoadOnly and
//   DrawOnly one after the other.
// - DrawOnly: the loaded document drawn again and again (the glyph images
//   of its texts kept from drawing to drawing), DrawOnlyCold the same with
//   none kept, DrawOnlyWithoutGlyphImages with every glyph left to
//   QPainter; beside them DrawFloor, bare QPainter putting down the same
//   lines, arc polylines, text pictures and polygons on one thread.
//   DrawTextsOnly and DrawTextsOnlyCold the same for its texts alone,
//   beside their floor DrawTextsFloor.
//   The drawings in this process report wall time with the processor time
//   of all the process's threads beside it (the bands are drawn on
//   several), so that a drawing is compared with its one-thread floor
//   thread for thread.
// - LoadOnly: opening the file alone; beside it the floor LoadFloor of
//   reading the file's bytes and finding its lines without a string per line.
// - Save: writing the document; beside it the floor of writing the same
//   bytes through the safe save.
// - LoadOnlyCold, LoadFloorCold, SaveCold, SaveFloorCold (the headline
//   figures of load and save): the same, each in a fresh process of this
//   program, which prepares untimed (the application; for a save the
//   document opened, for the floor the bytes read) and times the one step.
//   Load and save also at 1,000,000 figures. Its parts apart: WriteTextInPieces (the
//   record text as Save writes it, its long lists on several threads,
//   handed on in order to nothing), BuildText (the same text into one
//   buffer on one thread) and SaveBuiltText (the container written from a
//   text built before, which the floor bounds).
// - Pictures: a document of 5 and 20 pictures of 4000 x 3000 loaded and
//   saved; nothing draws them, so none is decoded: beside it the floor of
//   reading and writing the file's bytes.
// - WholeProcess: this program started again as a user starts one (a new
//   process with its Qt application) that opens the 100,000-figure file and
//   draws it once.
#include "bench_support.h"
#include "figure_documents.h"
#include "page_floor.h"

#include "document/containerfile.h"
#include "document/pagedata.h"
#include "geometry/measures.h"
#include "figures/enko.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/recordcursor.h"
#include "figures/sen.h"
#include "platform/bandworkers.h"
#include "platform/files.h"
#include "platform/jpegimage.h"
#include "platform/memorypolicy.h"
#include "platform/surface.h"
#include "platform/surface_font.h"
#include "render/canvas2d.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>


namespace {

using namespace figure_documents;

const AnsiString& PictureFile(int pictures)
{
    static std::map<int, AnsiString> files;
    auto it = files.find(pictures);
    if (it == files.end()) {
        TPageData doc;
        doc.CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
        doc.AddLine(0, 0, 100, 100, 1, 1);
        DrawingSurface picture(4000, 3000);
        for (int row = 0; row < 3000; row += 7)
            picture.FillRect(0, row, 4000, row + 3, ColorValue(0x3366CC + row));
        TJPEGImage jpeg;
        jpeg.Assign(picture);
        const std::string bytes = jpeg.SaveToMemory();
        for (int i = 0; i < pictures; ++i)
            doc.Images->AddEntryFromMemory("p" + std::to_string(i), ".jpg", bytes);
        const AnsiString path = PathFor("pictures" + std::to_string(pictures) + ".vp3");
        doc.SaveToFile(path);
        it = files.emplace(pictures, path).first;
    }
    return it->second;
}

void DrawOnce(TPageData& doc, TDCanvas2d& canvas)
{
    canvas.SetViewport(0, 0, 1920, 1080);
    canvas.SetWindow(0, 0, kSheetWidth, kSheetHeight);
    canvas.Clear();
    doc.DrawPage(&canvas, false);
}

void SetFileCounters(benchmark::State& state, const AnsiString& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
}

// The document of that many figures, opened from its file.
std::unique_ptr<TPageData> Opened(const benchmark::State& state)
{
    EnsureApplication();
    auto doc = std::make_unique<TPageData>();
    doc->LoadFromFile(FigureFile(int(state.range(0))));
    return doc;
}

void BM_LoadAndDraw(benchmark::State& state)
{
    EnsureApplication();
    const AnsiString& path = FigureFile(int(state.range(0)));
    for (auto _ : state) {
        auto doc = std::make_unique<TPageData>();
        if (!doc->LoadFromFile(path))
            state.SkipWithError("load failed");
        auto canvas = std::make_unique<TDCanvas2d>(1920, 1080, doc->Palette.get());
        DrawOnce(*doc, *canvas);
        benchmark::DoNotOptimize(canvas->Bitmap.get());
        // Closing the drawing is not part of opening it.
        state.PauseTiming();
        canvas.reset();
        doc.reset();
        state.ResumeTiming();
    }
    SetFileCounters(state, path);
}

// LoadAndDraw and DrawOnly with all the work on one thread (the file read,
// its figures read and bounded, the figures drawn), beside the same work
// shared out among several threads.
void BM_LoadAndDrawOneThread(benchmark::State& state)
{
    SetPartThreadLimit(1);
    BM_LoadAndDraw(state);
    SetPartThreadLimit(0);
}

// The two halves of LoadAndDraw apart.
void BM_LoadOnly(benchmark::State& state)
{
    EnsureApplication();
    const AnsiString& path = FigureFile(int(state.range(0)));
    for (auto _ : state) {
        auto doc = std::make_unique<TPageData>();
        if (!doc->LoadFromFile(path))
            state.SkipWithError("load failed");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

void BM_DrawOnly(benchmark::State& state)
{
    const auto doc = Opened(state);
    TDCanvas2d canvas(1920, 1080, doc->Palette.get());
    for (auto _ : state)
        DrawOnce(*doc, canvas);
}

void BM_DrawOnlyOneThread(benchmark::State& state)
{
    SetPartThreadLimit(1);
    BM_DrawOnly(state);
    SetPartThreadLimit(0);
}

// The document drawn again and again, each time without the glyph images
// kept before.
void DrawColdAgainAndAgain(benchmark::State& state, TPageData& doc)
{
    TDCanvas2d canvas(1920, 1080, doc.Palette.get());
    for (auto _ : state) {
        state.PauseTiming();
        ClearGlyphImages();
        state.ResumeTiming();
        DrawOnce(doc, canvas);
    }
}

// DrawOnly as on the first drawing of a thread: no glyph image kept (what
// a user who opens the file waits for).
void BM_DrawOnlyCold(benchmark::State& state)
{
    const auto doc = Opened(state);
    DrawColdAgainAndAgain(state, *doc);
    // Of one drawing: the glyphs drawn from images, the images made, and
    // those that had to be left to QPainter.
    const GlyphImageCacheStatus images = GlyphImageCacheStatusOfThread();
    state.counters["glyphs_from_images"] = double(images.found);
    state.counters["images_made"] = double(images.made);
    state.counters["images_refused"] = double(images.refused);
}

// DrawOnly with every glyph drawn by QPainter, as before the glyph images.
void BM_DrawOnlyWithoutGlyphImages(benchmark::State& state)
{
    const auto doc = Opened(state);
    TDCanvas2d canvas(1920, 1080, doc->Palette.get());
    SetGlyphImagesEnabled(false);
    for (auto _ : state)
        DrawOnce(*doc, canvas);
    SetGlyphImagesEnabled(true);
}

// The texts of DrawOnly's document alone, drawn again and again.
void BM_DrawTextsOnly(benchmark::State& state)
{
    EnsureApplication();
    const auto doc = BuildDocument(int(state.range(0)), true);
    TDCanvas2d canvas(1920, 1080, doc->Palette.get());
    for (auto _ : state)
        DrawOnce(*doc, canvas);
}

// The same, with no glyph image kept when each drawing starts.
void BM_DrawTextsOnlyCold(benchmark::State& state)
{
    EnsureApplication();
    const auto doc = BuildDocument(int(state.range(0)), true);
    DrawColdAgainAndAgain(state, *doc);
}

// The floor of the texts in DrawOnly: QPainter putting a pre-made picture
// of each text (one per word and angle, drawn beforehand) at the text's
// place on a 1920 x 1080 picture, for as many texts as the document holds.
void BM_DrawTextsFloor(benchmark::State& state)
{
    EnsureApplication();
    const int figures = int(state.range(0));
    const char* const words[] = {"A-1", "kuvo", "Door 900", "W 1200 x H 2000", "12.5"};
    constexpr double kPixelsPerMm = 1080.0 / kSheetHeight;
    QFont font(QStringLiteral("IPAGothic"));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setPixelSize(int(3 * kPixelsPerMm));
    std::map<std::pair<int, int>, QImage> made;
    auto picture = [&](int word, int angle) -> const QImage& {
        QImage& image = made[{word, angle}];
        if (image.isNull())
            image = TextPicture(font, QString::fromLatin1(words[word]), angle);
        return image;
    };
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> x(0.0, kSheetWidth);
    std::uniform_real_distribution<double> y(0.0, kSheetHeight);
    struct Placed {
        const QImage* image;
        QPoint at;
    };
    std::vector<Placed> texts;
    for (int i = 2; i < figures; i += 4)
        texts.push_back(Placed{&picture(i % 5, i % 360),
                               QPoint(int(x(random) * kPixelsPerMm), int(1080 - y(random) * kPixelsPerMm))});
    QImage target(1920, 1080, QImage::Format_BGR888);
    for (auto _ : state) {
        target.fill(Qt::white);
        QPainter painter(&target);
        for (const Placed& t : texts)
            painter.drawImage(t.at + t.image->offset(), *t.image);
        painter.end();
        benchmark::ClobberMemory();
    }
}

void BM_DrawFloor(benchmark::State& state)
{
    const auto doc = Opened(state);
    const PageFloor floor(*doc);
    QImage target(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        floor.Draw(target);
        benchmark::ClobberMemory();
    }
}

// The floor of LoadAndDraw: the floor of LoadOnly (ReadAndFindLines), then
// that of DrawOnly (whose preparation is not timed).
void BM_LoadAndDrawFloor(benchmark::State& state)
{
    const auto doc = Opened(state);
    const PageFloor floor(*doc);
    const AnsiString& path = FigureFile(int(state.range(0)));
    QImage target(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadAndFindLines(path));
        floor.Draw(target);
        benchmark::ClobberMemory();
    }
}

void BM_LoadFloor(benchmark::State& state)
{
    EnsureApplication();
    const AnsiString& path = FigureFile(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadAndFindLines(path));
    }
}

void BM_Save(benchmark::State& state)
{
    const auto doc = Opened(state);
    const AnsiString out = PathFor("saved.vp3");
    for (auto _ : state)
        if (!doc->SaveToFile(out))
            state.SkipWithError("save failed");
}

// The record text alone, the first half of Save.
void BM_BuildText(benchmark::State& state)
{
    const auto doc = Opened(state);
    for (auto _ : state) {
        TRecordWriter text;
        doc->BuildDocumentText(text);
        benchmark::DoNotOptimize(text.Size());
    }
}

// The text as Save writes it, handed to nothing.
void BM_WriteTextInPieces(benchmark::State& state)
{
    const auto doc = Opened(state);
    for (auto _ : state) {
        std::size_t bytes = 0;
        if (!doc->WriteDocumentText([&bytes](std::string_view run) {
                bytes += run.size();
                return true;
            }))
            state.SkipWithError("writing failed");
        benchmark::DoNotOptimize(bytes);
    }
}

// The second half of Save: the container written from a text built before
// the clock runs.
void BM_SaveBuiltText(benchmark::State& state)
{
    const auto doc = Opened(state);
    TRecordWriter text;
    doc->BuildDocumentText(text);
    const AnsiString out = PathFor("text.vp3");
    for (auto _ : state)
        if (!SaveContainerFile(*doc->Images, out, text.Bytes()))
            state.SkipWithError("save failed");
}

void BM_SaveFloor(benchmark::State& state)
{
    EnsureApplication();
    std::string bytes;
    ReadWholeFile(FigureFile(int(state.range(0))), bytes);
    const AnsiString out = PathFor("floor.vp3");
    for (auto _ : state)
        SafeSaveFile(out, bytes);
}

void BM_PicturesLoadSave(benchmark::State& state)
{
    EnsureApplication();
    const AnsiString& path = PictureFile(int(state.range(0)));
    const AnsiString out = PathFor("pictures-saved.vp3");
    for (auto _ : state) {
        TPageData doc;
        doc.LoadFromFile(path);
        doc.SaveToFile(out);
    }
    SetFileCounters(state, path);
}

void BM_PicturesFloor(benchmark::State& state)
{
    EnsureApplication();
    const AnsiString& path = PictureFile(int(state.range(0)));
    const AnsiString out = PathFor("pictures-floor.vp3");
    for (auto _ : state) {
        std::string bytes;
        ReadWholeFile(path, bytes);
        SafeSaveFile(out, bytes);
    }
}

std::string gSelf;

// The processes of the cold measures: "--cold <what> <file> <output>".
int ColdStep(const std::string& what, const char* file, const char* output)
{
    EnsureApplication();
    WaitForMemoryPolicy();
    const AnsiString path = FromFileSystemPath(file);
    const AnsiString out = FromFileSystemPath(output);
    if (what == "load") {
        auto doc = std::make_unique<TPageData>();
        std::_Exit(ReportSeconds([&] { return doc->LoadFromFile(path); }));
    }
    if (what == "load-floor")
        std::_Exit(ReportSeconds([&] { return ReadAndFindLines(path) > 0; }));
    if (what == "save") {
        auto doc = std::make_unique<TPageData>();
        if (!doc->LoadFromFile(path))
            return 1;
        std::_Exit(ReportSeconds([&] { return doc->SaveToFile(out); }));
    }
    if (what == "save-floor") {
        std::string bytes;
        if (!ReadWholeFile(path, bytes))
            return 1;
        std::_Exit(ReportSeconds([&] { return SafeSaveFile(out, bytes); }));
    }
    return 2;
}

void MeasureCold(benchmark::State& state, const char* what)
{
    const AnsiString& path = FigureFile(int(state.range(0)));
    MeasureColdRuns(state, gSelf, {"--cold", what, FileSystemPath(path), FileSystemPath(PathFor("cold.vp3"))});
}

void BM_LoadOnlyCold(benchmark::State& state) { MeasureCold(state, "load"); }
void BM_LoadFloorCold(benchmark::State& state) { MeasureCold(state, "load-floor"); }
void BM_SaveCold(benchmark::State& state) { MeasureCold(state, "save"); }
void BM_SaveFloorCold(benchmark::State& state) { MeasureCold(state, "save-floor"); }

// The open-and-draw road alone, for the process started by WholeProcess.
int OpenAndDraw(const char* path)
{
    EnsureApplication();
    TPageData doc;
    if (!doc.LoadFromFile(path))
        return 1;
    TDCanvas2d canvas(1920, 1080, doc.Palette.get());
    DrawOnce(doc, canvas);
    return 0;
}

// This program started again with the arguments; true when it ended well.
bool RunSelf(std::vector<std::string> args)
{
    return RunProcess(gSelf, std::move(args));
}

void BM_WholeProcess(benchmark::State& state)
{
    const AnsiString& path = FigureFile(int(state.range(0)));
    for (auto _ : state)
        if (!RunSelf({"--open-and-draw", FileSystemPath(path)}))
            state.SkipWithError("the process failed");
}

// An empty process of this program: the floor of WholeProcess.
void BM_WholeProcessFloor(benchmark::State& state)
{
    for (auto _ : state)
        if (!RunSelf({"--start-only"}))
            state.SkipWithError("the process failed");
}

}  // namespace

BENCHMARK(BM_LoadAndDraw)->Arg(10000)->Arg(100000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndDrawOneThread)->Arg(10000)->Arg(100000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOnly)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOnly)->Arg(10000)->Arg(100000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOnlyOneThread)->Arg(10000)->Arg(100000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOnlyCold)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOnlyWithoutGlyphImages)->Arg(10000)->Arg(100000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTextsOnly)->Arg(10000)->Arg(100000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTextsOnlyCold)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTextsFloor)->Arg(10000)->Arg(100000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFloor)->Arg(10000)->Arg(100000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndDrawFloor)->Arg(10000)->Arg(100000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTextInPieces)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBuiltText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PicturesLoadSave)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PicturesFloor)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOnlyCold)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFloorCold)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCold)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFloorCold)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeProcess)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WholeProcessFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // As the program's main does first, in every process of this program.
    ApplyMemoryPolicy(ProgramMemoryPolicy());
    if (argc >= 2 && std::strcmp(argv[1], "--start-only") == 0) {
        EnsureApplication();
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--open-and-draw") == 0)
        return OpenAndDraw(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "--cold") == 0)
        return ColdStep(argv[2], argv[3], argv[4]);
    gSelf = SelfProgram(argv[0]);
    // The warm measures start when the writing aside is done, so that the
    // first of them does not share the machine with it.
    WaitForMemoryPolicy();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
