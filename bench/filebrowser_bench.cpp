// The file browser on a folder of figure files holding 100,000 and then
// 1,000,000 figures (lines) in all, in 50 files, with 300 JWK files and 300
// JPEGs of 4000 x 3000 beside them.
// - List: the folder listed with every thumbnail made, events processed
//   after every file; floor: the same files read and drawn through the
//   readers alone in a plain loop (each figure file read into a fresh
//   document and drawn into a 100 x 100 canvas, each JWK read and drawn the
//   same way, each JPEG decoded at one eighth and scaled), events processed
//   after every file. Goal: at most 2x the floor.
// - Click (a click on a thumbnail) and Sort (the rows sorted by size, then
//   by name): under 16 ms with the folder of 1,000,000 figures listed and
//   at most 11x from the folder of 100,000; no file is read again.
#include "bench_main.h"
#include "bench_support.h"

#include "dialogs/filethumbnails.h"
#include "dialogs/viewform.h"
#include "document/figurefile.h"
#include "document/pagedata.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "formats/imports.h"
#include "formats/jwcio.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/jpegimage.h"
#include "render/canvas2d.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QMouseEvent>

#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kFigureFiles = 50;
constexpr int kJwkFiles = 300;
constexpr int kJpegFiles = 300;

struct Folder {
    std::unique_ptr<QTemporaryDir> dir;
    AnsiString path;
    std::vector<std::pair<AnsiString, TBrowsedKind>> files;
};

Folder MakeFolder(int figures)
{
    Folder folder;
    folder.dir = std::make_unique<QTemporaryDir>();
    folder.path = FromFileSystemPath(folder.dir->path().toStdString()) + "/";
    std::mt19937 random(65);
    std::uniform_real_distribution<double> at(0.0, 400.0), size(0.5, 30.0);
    for (int f = 0; f < kFigureFiles; ++f) {
        std::vector<std::unique_ptr<TSen>> lines;
        TList list;
        const int count = figures / kFigureFiles;
        for (int i = 0; i < count; ++i) {
            const double x = at(random), y = at(random);
            lines.push_back(std::make_unique<TSen>(x, y, x + size(random), y + size(random)));
            lines.back()->UpdateBounds(nullptr);
            list.push_back(lines.back().get());
        }
        const AnsiString path = folder.path + "f" + std::to_string(f) + ".pdz";
        SaveFigureFile(path, list, XY{}, nullptr, nullptr);
        folder.files.emplace_back(path, TBrowsedKind::Pdz);
    }
    for (int j = 0; j < kJwkFiles; ++j) {
        TJwcIO io;
        for (int i = 0; i < 20; ++i) {
            const double x = at(random), y = at(random);
            io.AddLine(1, 1, 0, 0, 0, x, y, x + size(random), y + size(random));
        }
        io.UpdateCounts();
        const AnsiString path = folder.path + "j" + std::to_string(j) + ".jwk";
        io.WriteFile(path);
        folder.files.emplace_back(path, TBrowsedKind::Jwk);
    }
    QImage photo(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            row[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    TJPEGImage jpeg;
    jpeg.Assign(photo);
    const std::string bytes = jpeg.SaveToMemory();
    for (int p = 0; p < kJpegFiles; ++p) {
        const AnsiString path = folder.path + "p" + std::to_string(p) + ".jpg";
        SafeSaveFile(path, bytes);
        folder.files.emplace_back(path, TBrowsedKind::Jpg);
    }
    return folder;
}

const Folder& SharedFolder(int figures)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, Folder> made;
    auto found = made.find(figures);
    if (found == made.end())
        found = made.emplace(figures, MakeFolder(figures)).first;
    return found->second;
}

// The floor's drawing of a document into a thumbnail canvas.
QImage DrawnPlainly(TPageData& doc, double x1, double y1, double x2, double y2)
{
    TDCanvas2d canvas(kThumbSize, kThumbSize, doc.Palette.get());
    canvas.TextureList = &doc.Thumbnails();
    canvas.ImageStore = doc.Images.get();
    canvas.OverlayCanvas = canvas.Bitmap.get();
    canvas.ShowPaper = false;
    canvas.Clear();
    canvas.SetViewport(0, 0, kThumbSize, kThumbSize);
    canvas.SetWindow(x1, y1, x2, y2);
    doc.DrawPage(&canvas, false);
    return canvas.Bitmap->Image().copy();
}

QImage FloorThumbnail(const AnsiString& path, TBrowsedKind kind)
{
    switch (kind) {
    case TBrowsedKind::Pdz: {
        TPageData doc;
        doc.Clear();
        TGLayar* layer = doc.CreateLayer(0, "0", true, true, true, true, true, 1.0);
        TFigureFileContent content;
        if (!ReadFigureFile(path, 0, content) || !content.figures)
            return QImage();
        for (const TZukei* f : content.figures->children)
            layer->AddChild(f->Clone());
        layer->UpdateBounds(nullptr);
        return DrawnPlainly(doc, layer->left, layer->top, layer->left + layer->width,
                            layer->top + layer->width);
    }
    case TBrowsedKind::Jwk: {
        TPageData doc;
        if (!LoadJwcPreview(doc, path))
            return QImage();
        TGLayar* layer = doc.Layers[0];
        return DrawnPlainly(doc, layer->left, layer->top, layer->left + layer->width,
                            layer->top + layer->width);
    }
    case TBrowsedKind::Jpg: {
        TJPEGImage jpeg;
        jpeg.SetScale(TJPEGScale::jsEighth);
        jpeg.LoadFromFile(path);
        return jpeg.Picture().scaled(kThumbSize, kThumbSize * jpeg.Height() / std::max(1, jpeg.Width()));
    }
    default: return QImage();
    }
}

std::unique_ptr<TViewForm> Listed(const Folder& folder)
{
    auto form = std::make_unique<TViewForm>(nullptr, QRect(0, 0, 1000, 700));
    form->SetFolder(folder.path);
    for (const char* kind : {".pdz", ".jwk", ".jpg"})
        form->ShowKind(kind);
    form->show();
    while (form->Listing())
        QCoreApplication::processEvents();
    return form;
}

void List(benchmark::State& state)
{
    const Folder& folder = SharedFolder(int(state.range(0)));
    std::unique_ptr<TViewForm> form;
    std::size_t rows = 0;
    MeasureBesideFloor(
        state, "list_ms",
        [&] {
            form = Listed(folder);
            rows = std::size_t(form->RowCount());
        },
        [&] {
            for (const auto& [path, kind] : folder.files) {
                benchmark::DoNotOptimize(FloorThumbnail(path, kind));
                QCoreApplication::processEvents();
            }
        },
        [&] { form.reset(); });
    state.counters["rows"] = double(rows);
}

// One command on the listed folder, timed alone.
template <class Command>
void OnListed(benchmark::State& state, Command&& command)
{
    const Folder& folder = SharedFolder(int(state.range(0)));
    auto form = Listed(folder);
    int turn = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        command(*form, turn++);
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    state.counters["rows"] = form->RowCount();
}

void Click(benchmark::State& state)
{
    OnListed(state, [](TViewForm& form, int turn) {
        QWidget* viewport = form.ShownViewport();
        const QPointF at = form.RowRect(turn % 2).center();
        const QPointF global = viewport->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(viewport, &release);
    });
}

void Sort(benchmark::State& state)
{
    OnListed(state, [](TViewForm& form, int turn) { form.CmSort(turn % 2 == 0 ? 2 : 0); });
}

BENCHMARK(List)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(Click)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(Sort)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

KUVO_BENCHMARK_MAIN()
