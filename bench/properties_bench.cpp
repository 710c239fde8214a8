// The format edit of the selection and the JWC export of the selection,
// each beside its floor in the same run, on drawings of 100,000 and
// 1,000,000 figures in a 1920 x 1080 paint box. Times are wall-clock (the
// render draws in bands on several threads); each iteration runs the floor
// just before the measured step, so that both meet the same load.
// - FormatEdit/<figures>: every figure of the drawing (half polygons, half
//   closed paths) selected, the format dialog answered with new colours,
//   flags, a transparency and texture size and angle, the values written
//   back and carried over, the picture rendered again. The undo snapshot
//   and the copies made as the figures become the document's own are held
//   apart (snapshot_median_ms). Floor: a plain loop setting the same values
//   on the same figures plus one re-render (floor_median_ms). Goal:
//   times_floor at most 2.
// - JwcExport/<figures>/<snapshots>: 1,000 figures of the shared drawing
//   (lines, arcs, texts) selected, their records built as the export builds
//   them, numbered by the layers the figures lie in, with 0 or 5 undo
//   snapshots held. Floor: a plain loop building the same records with the
//   layer number known. Goal: times_floor at most 2. The whole export, the
//   file written, is file_median_ms.
#include "bench_main.h"
#include "docwin_drawing.h"
#include "tool_clicks.h"

#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/childhost.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "formats/jwcio.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace {

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The values the user confirms in the format dialog, and the same values
// as the floor sets them.
constexpr int kFill = 0x2040C0, kPen = 0x102030, kFill2 = 0x00FF00, kLineType = 3;
constexpr double kTransparency = 40.0, kTexWidth = 30.0, kTexAngle = 15.0;
constexpr int kAlpha = 153;

struct FormatAnswer : CancellingDialogs {
    bool EditFigureFormat(TChildForm&, TFormatValues& v) override
    {
        v.fillColor = kFill;
        v.penColor = kPen;
        v.lineStyle = kLineType;
        v.gradationEndColor = kFill2;
        v.fill = true;
        v.outline = true;
        v.pictureQuality = false;
        v.transparency = kTransparency;
        v.textureWidth = kTexWidth;
        v.textureAngle = kTexAngle;
        return true;
    }
};

// The window timing its undo snapshots (wall clock), the selection made
// the document's own with them.
class SnapshotTimedForm : public TChildForm {
public:
    using TChildForm::TChildForm;
    double snapshotSeconds = 0.0;
    void PushUndo(const AnsiString& caption) override
    {
        const double t0 = WallSeconds();
        TChildForm::PushUndo(caption);
        PageData->OwnSelection();
        snapshotSeconds += WallSeconds() - t0;
    }
};

// Half polygons (squares), half closed paths (triangles), scattered over
// the sheet, every one selected.
void FillAreas(TPageData& doc, int figures)
{
    doc.CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
    doc.Page->writeLayer = 0;
    doc.RebuildLayerTable();
    doc.Page->width = kSheetWidth;
    doc.Page->height = kSheetHeight;
    TGLayar& layer = *doc.Layers[0];
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> x(0.0, kSheetWidth);
    std::uniform_real_distribution<double> y(0.0, kSheetHeight);
    std::uniform_real_distribution<double> size(0.5, 10.0);
    for (int i = 0; i < figures; ++i) {
        const double x0 = x(random), y0 = y(random), s = size(random);
        TZukei* f = nullptr;
        if (i % 2 == 0) {
            auto* p = new TPolygon;
            for (const XY& v : {XY{x0, y0}, XY{x0 + s, y0}, XY{x0 + s, y0 + s}, XY{x0, y0 + s}})
                p->vertices.push_back(v);
            f = p;
        } else {
            auto* p = new TDPath;
            const TDPointInfo nodes[] = {{{x0, y0}, 0}, {{x0 + s, y0}, 1}, {{x0, y0 + s}, 1, 1}};
            p->AddNodes(nodes);
            f = p;
        }
        f->UpdateBounds(nullptr);
        layer.AddChild(f);
        f->SetSelected(true);
        doc.Selection.push_back(f);
    }
}

void SetFormatPlainly(TPageData& doc)
{
    const auto set = [](TZukei& f, TAreaFields& a) {
        f.brushColor = kFill;
        f.penColor = kPen;
        f.lineType = kLineType;
        f.brushColor2 = kFill2;
        f.gradationMode = 0;
        a.filled = 1;
        a.outlined = 1;
        a.fullPicture = 0;
        a.alpha = kAlpha;
        a.textureWidth = kTexWidth;
        a.textureAngle = kTexAngle;
    };
    for (TZukei* f : doc.Selection) {
        if (auto* p = dynamic_cast<TPolygon*>(f))
            set(*p, *p);
        else if (auto* path = dynamic_cast<TDPath*>(f))
            set(*path, *path);
    }
}

FormatAnswer& Answer()
{
    static FormatAnswer answer;
    return answer;
}

SnapshotTimedForm& AreaForm(int figures)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<SnapshotTimedForm>> forms;
    auto& kept = forms[figures];
    if (kept == nullptr) {
        kept = std::make_unique<SnapshotTimedForm>();
        SnapshotTimedForm& f = *kept;
        FillAreas(*f.PageData, figures);
        f.PaintBox()->setFixedSize(1920, 1080);
        f.RebuildScreenCanvas();
        TChildHost roles;
        roles.dialogs = &Answer();
        f.SetHost(roles);
        f.UndoLevels = 1;
        f.RedrawView(true);
    }
    return *kept;
}

void BM_FormatEdit(benchmark::State& state)
{
    SnapshotTimedForm& form = AreaForm(int(state.range(0)));
    std::vector<double> ours, floors, snapshots, ratios;
    for (auto _ : state) {
        const double f0 = WallSeconds();
        SetFormatPlainly(*form.PageData);
        form.RedrawView(true);
        const double floor = WallSeconds() - f0;
        form.snapshotSeconds = 0.0;
        const double t0 = WallSeconds();
        form.EditSelectedProperties();
        const double whole = WallSeconds() - t0;
        const double apart = whole - form.snapshotSeconds;
        form.ClearUndoList();
        ours.push_back(apart);
        floors.push_back(floor);
        snapshots.push_back(form.snapshotSeconds);
        ratios.push_back(apart / floor);
        state.SetIterationTime(apart);
    }
    state.counters["apart_median_ms"] = 1000.0 * Median(ours);
    state.counters["floor_median_ms"] = 1000.0 * Median(floors);
    state.counters["snapshot_median_ms"] = 1000.0 * Median(snapshots);
    state.counters["times_floor"] = Median(ratios);
}

// ---------------------------------------------------------------- export

TChildForm& SharedForm(int figures)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<TChildForm>> forms;
    auto& kept = forms[figures];
    if (kept == nullptr) {
        kept = MakeFullHdForm(figures);
        kept->UndoLevels = 5;
        kept->RedrawView(true);
        // The layer's index, built aside while the page was drawn, taken
        // once it is done (as the first look-up after it would): the
        // export is measured against the drawing as it stands.
        while (!kept->PageData->PrepareIndexes())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return *kept;
}

// 1,000 figures spread over the layer, selected.
void SelectSpread(TPageData& doc, int count)
{
    doc.DeselectAll();
    TGLayar& layer = *doc.Layers[0];
    const std::size_t step = std::max<std::size_t>(1, layer.children.size() / std::size_t(count));
    for (std::size_t i = 0; i < layer.children.size() && int(doc.Selection.size()) < count; i += step) {
        TZukei* f = layer.children[i];
        f->SetSelected(true);
        doc.Selection.push_back(f);
    }
}

// The records of the selection in a plain loop, the layer known.
void RecordsPlainly(const TList& selection, TJwcIO& io)
{
    static constexpr std::uint8_t kNone[4] = {0, 0, 0, 0};
    constexpr double deg = 180.0 / std::numbers::pi;
    for (const TZukei* f : selection) {
        if (const auto* t = dynamic_cast<const TMoji*>(f)) {
            io.AddText(t->GetText(), 2, false, t->GetFontName(), 1, 1, 0, kNone, io.NearestTextSize(t->GetCharWidth()),
                       1, t->GetAngle(), float(t->GetSpacing()), float(t->GetCharHeight()), float(t->GetCharWidth()),
                       float(t->GetX1()), float(t->GetY1()));
        } else if (const auto* l = dynamic_cast<const TSen*>(f)) {
            io.AddLine(1, l->lineType, 1, 1, 0, float(l->ends[0].x), float(l->ends[0].y), float(l->ends[1].x),
                       float(l->ends[1].y));
        } else if (const auto* a = dynamic_cast<const TEnko*>(f)) {
            const double start = a->startAngle * deg;
            io.AddArc(1, a->lineType, 1, 1, 0, float(a->centre[0].x), float(a->centre[0].y), float(a->radius), start,
                      start + a->arcAngle * deg, a->ratio, a->tiltAngle * deg);
        }
    }
}

void BM_JwcExport(benchmark::State& state)
{
    TChildForm& form = SharedForm(int(state.range(0)));
    TPageData& doc = *form.PageData;
    SelectSpread(doc, 1000);
    form.ClearUndoList();
    for (int i = 0; i < int(state.range(1)); ++i)
        form.PushUndo("held");
    const AnsiString path = (QDir::tempPath() + "/kuvo_properties_bench.jwc").toStdString();
    std::vector<double> ours, floors, ratios, files;
    for (auto _ : state) {
        double floor = 0.0, built = 0.0;
        {
            TJwcIO io;
            const double f0 = WallSeconds();
            RecordsPlainly(doc.Selection, io);
            floor = WallSeconds() - f0;
            benchmark::DoNotOptimize(io.GetLineCount());
        }
        {
            TJwcIO io;
            const double t0 = WallSeconds();
            form.AddSelectionToJwc(io);
            built = WallSeconds() - t0;
            benchmark::DoNotOptimize(io.GetLineCount());
        }
        const double w0 = WallSeconds();
        if (!form.ExportJwc(path))
            state.SkipWithError("the export failed");
        files.push_back(WallSeconds() - w0);
        ours.push_back(built);
        floors.push_back(floor);
        ratios.push_back(built / floor);
        state.SetIterationTime(built);
    }
    QFile::remove(QString::fromStdString(path));
    form.ClearUndoList();
    state.counters["ours_median_ms"] = 1000.0 * Median(ours);
    state.counters["floor_median_ms"] = 1000.0 * Median(floors);
    state.counters["times_floor"] = Median(ratios);
    state.counters["file_median_ms"] = 1000.0 * Median(files);
}

}  // namespace

BENCHMARK(BM_FormatEdit)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JwcExport)
    ->ArgsProduct({{100000, 1000000}, {0, 5}})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN();
