// Picking, snapping and selecting by a box on drawings of 10,000, 100,000
// and 1,000,000 figures: a third each lines, arcs and texts on one layer of
// an A1 sheet, shown whole in a 1920 x 1080 paint box. The "short" drawing
// leaves sixteen rooms of 40 x 40 mm empty (a click there misses); in the
// "spanning" drawing every tenth line runs across the sheet, edge to edge;
// the "inserts" drawing is the short one with every tenth figure a block
// insert (one of eight small definitions of lines and an arc, turned at
// random), and half its hits fall on inserts.
//
// Each measure beside its floor, the same work done on the figures that
// truly lie at the place, found beforehand (no search at all):
// - PickHit / PickMiss: the page's hit test at a figure / in an empty room;
//   floor: the hit tests of the figures whose box reaches the point.
// - Snap: a right click's special-point search (snap points, crossings,
//   the marks of the crossings with curves); floor: the snap targets of the
//   figures whose box reaches the cursor, their crossings sought and marked
//   the same way.
// - BoxSelect: selecting by a box that holds 10,000 figures (all of the
//   smallest drawing); floor: the box test of the figures whose box meets
//   it.
// - Plain: the walk over every figure, the road before the index.
// - IndexMemoryAfterRounds/<figures>/<share>: the index's memory after
//   rounds of moving a share of the figures and undoing, beside an index
//   built afresh (see there).
//
// - AfterEdit: a pick (at a figure) or a snap right after an edit of a few
//   figures (10 moved, 10 deleted, one line trimmed), the index kept
//   current through the edit; floor: the same look-up on an index built
//   afresh after the edit (the warm look-up); Dropped: the index dropped by
//   the edit and built again by the look-up, the road before.
//
// Medians of three. Cold (the headline): each measure in a process of its own, the drawing
// built and drawn once as the user sees it, the caches then flushed, one
// look-up timed at a place of its own. Warm: look-ups repeated in one
// process at 256 places in turn.
#include "bench_main.h"
#include "bench_support.h"

#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/snap.h"
#include "figures/block.h"
#include "figures/enko.h"
#include "figures/figureindex.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "figures/bandeddraw.h"
#include "geometry/intersections.h"
#include "geometry/snapcrossings.h"
#include "render/canvas2d.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kSheetWidth = 841.0, kSheetHeight = 594.0;
constexpr int kPaintWidth = 1920, kPaintHeight = 1080;
constexpr int kRoomSize = 40;

bool InRoom(double x1, double y1, double x2, double y2)
{
    for (int i = 0; i < 16; ++i) {
        const double rx = 60.0 + (i % 4) * 200.0, ry = 60.0 + (i / 4) * 140.0;
        if (x1 < rx + kRoomSize && x2 > rx && y1 < ry + kRoomSize && y2 > ry)
            return true;
    }
    return false;
}

XY RoomCentre(int i)
{
    return XY{60.0 + (i % 4) * 200.0 + kRoomSize / 2.0, 60.0 + (i / 4) * 140.0 + kRoomSize / 2.0};
}

// The kinds of drawing (the second argument of the measures).
enum Page { kShort = 0, kSpanning = 1, kInserts = 2 };

// Eight small definitions: a line from the origin, two more and an arc.
void FillLibrary(TPageData& doc, std::mt19937& random)
{
    std::uniform_real_distribution<double> size(2.0, 15.0);
    for (int k = 0; k < 8; ++k) {
        const double w = size(random), h = size(random);
        auto* def = new TGroup();
        def->AddChild(new TSen(0.0, 0.0, w, 0.0));
        def->AddChild(new TSen(w, 0.0, w, h));
        def->AddChild(new TSen(0.0, h, w, h));
        auto* arc = new TEnko();
        arc->centre[0].x = 0.0;
        arc->centre[0].y = h;
        arc->radius = h;
        arc->startAngle = -std::numbers::pi / 2;
        arc->arcAngle = std::numbers::pi / 2;
        arc->UpdateBounds(nullptr);
        def->AddChild(arc);
        def->UpdateBounds(nullptr);
        doc.Reference->AddChild(def);
    }
}

void FillDrawing(TPageData& doc, int figures, int page)
{
    const bool spanning = page == kSpanning;
    doc.CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
    doc.Page->writeLayer = 0;
    doc.RebuildLayerTable();
    doc.Page->width = kSheetWidth;
    doc.Page->height = kSheetHeight;
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> x(0.0, kSheetWidth), y(0.0, kSheetHeight);
    std::uniform_real_distribution<double> size(0.5, 30.0), turn(0.0, 2.0 * std::numbers::pi);
    const char* const words[] = {"A-1", "kuvo", "Door 900", "W 1200 x H 2000", "12.5"};
    if (page == kInserts)
        FillLibrary(doc, random);
    TGroup* defs = doc.Reference.get();
    for (int i = 0; i < figures;) {
        if (page == kInserts && i % 10 == 9) {
            auto* insert = new TBlock();
            insert->no = int(random() % 8);
            insert->dx = x(random);
            insert->dy = y(random);
            insert->rad = turn(random);
            insert->UpdateBounds(defs);
            if (InRoom(insert->left, insert->top, insert->left + insert->width, insert->top + insert->height)) {
                delete insert;
                continue;
            }
            doc.CurrentLayer()->AddChild(insert);
            ++i;
            continue;
        }
        switch (i % 3) {
        case 0: {
            if (spanning && (i / 3) % 10 == 0) {
                if ((i / 30) % 2 == 0)
                    doc.AddLine(0.0, y(random), kSheetWidth, y(random), i % 8, 1);
                else
                    doc.AddLine(x(random), 0.0, x(random), kSheetHeight, i % 8, 1);
                break;
            }
            const double x1 = x(random), y1 = y(random), x2 = x1 + size(random), y2 = y1 + size(random);
            if (!spanning && InRoom(x1, y1, x2, y2))
                continue;
            doc.AddLine(x1, y1, x2, y2, i % 8, 1);
            break;
        }
        case 1: {
            const double cx = x(random), cy = y(random), r = size(random);
            if (!spanning && InRoom(cx - r, cy - r, cx + r, cy + r))
                continue;
            doc.AddArc(cx, cy, r, turn(random), i % 2 ? 2.0 * std::numbers::pi : turn(random), i % 5 == 0 ? 0.5 : 1.0,
                       turn(random), i % 2, i % 8, 1);
            break;
        }
        default: {
            const double tx = x(random), ty = y(random);
            if (!spanning && InRoom(tx - 40, ty - 40, tx + 40, ty + 40))
                continue;
            doc.AddText(tx, ty, words[i % 5], 3, 3, 0.5, double(i % 360), "IPAGothic", 0);
            break;
        }
        }
        ++i;
    }
}

struct Drawing {
    std::unique_ptr<TChildForm> form;
    std::vector<XY> hits, misses;
    double pickTol = 0.0, snapTol = 0.0;
};

Drawing& DrawingOf(int figures, int page)
{
    EnsureApplicationOf<QApplication>();
    static std::map<std::pair<int, int>, Drawing> drawings;
    Drawing& d = drawings[{figures, page}];
    if (d.form)
        return d;
    d.form = std::make_unique<TChildForm>();
    FillDrawing(*d.form->PageData, figures, page);
    d.form->PaintBox()->setFixedSize(kPaintWidth, kPaintHeight);
    d.form->RebuildScreenCanvas();
    d.form->RedrawView(true);
    // The event loop turns once the picture is shown, as in the program,
    // where the layers' indexes are worked out after the first picture.
    QCoreApplication::processEvents();
    d.pickTol = d.form->PickTolerance();
    d.snapTol = 10.0 / std::fabs(d.form->Canvas2d->ScaleY);
    // Places: the middles of short lines (hits), the rooms' middles (misses).
    TGLayar* layer = d.form->PageData->CurrentLayer();
    std::mt19937 random(figures);
    std::uniform_int_distribution<std::size_t> any(0, layer->children.size() - 1);
    while (d.hits.size() < 256) {
        const TZukei* f = layer->children[any(random)];
        const auto* line = dynamic_cast<const TSen*>(f);
        const auto* insert = dynamic_cast<const TBlock*>(f);
        // On the inserts' drawing every other hit is an insertion point,
        // where each definition's first line starts.
        if (page == kInserts && d.hits.size() % 2 == 0) {
            if (insert != nullptr)
                d.hits.push_back(XY{insert->dx, insert->dy});
            continue;
        }
        if (line != nullptr && line->width < 100.0 && line->height < 100.0)
            d.hits.push_back(XY{(line->ends[0].x + line->ends[1].x) / 2.0, (line->ends[0].y + line->ends[1].y) / 2.0});
    }
    std::uniform_real_distribution<double> jitter(-8.0, 8.0);
    for (int i = 0; d.misses.size() < 256; ++i) {
        const XY c = RoomCentre(i % 16);
        d.misses.push_back(XY{c.x + jitter(random), c.y + jitter(random)});
    }
    return d;
}

TGPage& PageOf(Drawing& d) { return *d.form->PageData->Page; }
TGroup* DefsOf(Drawing& d) { return d.form->PageData->Reference.get(); }

// The children of the layer whose box reaches the area: what the floors
// work on, found without timing.
std::vector<TZukei*> TrulyNear(Drawing& d, double x1, double y1, double x2, double y2)
{
    std::vector<TZukei*> out;
    for (TZukei* f : d.form->PageData->CurrentLayer()->children) {
        double fx1 = f->left, fy1 = f->top, fx2 = f->left + f->width, fy2 = f->top + f->height;
        if (const auto* line = dynamic_cast<const TSen*>(f)) {
            // A line across the sheet reaches only where it passes.
            TALine segment = MakeTALine(line->ends[0].x, line->ends[0].y, line->ends[1].x, line->ends[1].y);
            const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, r = (x2 - x1) / 2;
            const double dx = segment.x2 - segment.x1, dy = segment.y2 - segment.y1;
            double t = ((cx - segment.x1) * dx + (cy - segment.y1) * dy) / (dx * dx + dy * dy);
            t = std::clamp(t, 0.0, 1.0);
            if (std::hypot(segment.x1 + t * dx - cx, segment.y1 + t * dy - cy) <= r * 1.5)
                out.push_back(f);
            continue;
        }
        if (fx1 <= x2 && fx2 >= x1 && fy1 <= y2 && fy2 >= y1)
            out.push_back(f);
    }
    return out;
}

// The box holding about 10,000 figures (all of a smaller drawing), at the
// sheet's middle.
void SelectionBox(int figures, double& x1, double& y1, double& x2, double& y2, int shift)
{
    const double share = std::min(1.0, 10000.0 / figures);
    const double w = kSheetWidth * std::sqrt(share), h = kSheetHeight * std::sqrt(share);
    const double off = share < 1.0 ? (shift % 7 - 3) * 10.0 : 0.0;
    x1 = (kSheetWidth - w) / 2 + off, y1 = (kSheetHeight - h) / 2 + off;
    x2 = x1 + w, y2 = y1 + h;
}

// ------------------------------------------------------------ the measures

// The paint box's pixels for the floor's crossing marks.
class FloorPixels : public TMarkCells {
public:
    explicit FloorPixels(const TDCanvas2d& canvas) : canvas_(canvas) {}
    void CellOf(double x, double y, int& i, int& j) const override
    {
        const QPoint p = canvas_.PixelOf(x, y);
        i = p.x(), j = p.y();
    }
    void BoxOf(int i, int j, double& x1, double& y1, double& x2, double& y2) const override
    {
        x1 = i - 0.5, y1 = j - 0.5, x2 = i + 0.5, y2 = j + 0.5;
        canvas_.ScreenToWorld(x1, y1);
        canvas_.ScreenToWorld(x2, y2);
    }

private:
    const TDCanvas2d& canvas_;
};

enum class What { PickHit, PickMiss, PickNearest, Snap, BoxSelect };

// The line finders' measure: the nearest line within reach.
double LineDistance(const TZukei& f, double x, double y, double)
{
    const auto* line = dynamic_cast<const TSen*>(&f);
    return line != nullptr ? line->PickDistance(x, y) : std::numeric_limits<double>::infinity();
}
enum class Road { Ours, Floor, Plain };

// One look-up of the kind at place `at` (an index into the drawing's
// places); the floor's figures are found by `prepare` beforehand.
struct Lookup {
    Drawing& d;
    What what;
    Road road;
    int at;
    std::vector<TZukei*> near;
    double x = 0, y = 0, x2 = 0, y2 = 0;
    int sx = 0, sy = 0;

    Lookup(Drawing& drawing, What w, Road r, int place) : d(drawing), what(w), road(r), at(place)
    {
        if (what == What::BoxSelect) {
            SelectionBox(int(d.form->PageData->CurrentLayer()->children.size()), x, y, x2, y2, at);
            if (road == Road::Floor)
                near = TrulyNear(d, x, y, x2, y2);
            return;
        }
        const XY p = what == What::PickMiss ? d.misses[std::size_t(at) % 256] : d.hits[std::size_t(at) % 256];
        x = p.x, y = p.y;
        if (what == What::Snap) {
            double px = x, py = y;
            d.form->Canvas2d->WorldToScreen(px, py);
            sx = int(px), sy = int(py);
            x = sx, y = sy;
            d.form->Canvas2d->ScreenToWorld(x, y);
        }
        const double tol = what == What::Snap ? d.snapTol : d.pickTol;
        if (road == Road::Floor)
            near = TrulyNear(d, x - tol, y - tol, x + tol, y + tol);
    }

    // The work timed; returns something to keep.
    std::size_t Run()
    {
        TGroup* defs = DefsOf(d);
        switch (what) {
        case What::PickHit:
        case What::PickMiss: {
            if (road != Road::Floor)
                return std::size_t(PageOf(d).HitTest(x, y, d.pickTol, false, 0, false, defs));
            for (auto it = near.rbegin(); it != near.rend(); ++it)
                if (TZukei* hit = (*it)->HitTest(x, y, d.pickTol, false, 0, false, defs))
                    return std::size_t(hit);
            return 0;
        }
        case What::PickNearest: {
            if (road != Road::Floor)
                return std::size_t(PageOf(d).NearestFigure(x, y, d.pickTol, LineDistance));
            TZukei* found = nullptr;
            double best = 0;
            for (auto it = near.rbegin(); it != near.rend(); ++it) {
                const double dist = LineDistance(**it, x, y, d.pickTol);
                if (dist <= d.pickTol && (found == nullptr || dist < best))
                    found = *it, best = dist;
            }
            return std::size_t(found);
        }
        case What::Snap: {
            double rx = 0, ry = 0;
            if (road != Road::Floor)
                return d.form->SearchPoint({}, sx, sy, rx, ry) ? 1 : 0;
            TPointList points;
            TLineList lines;
            TArcList arcs;
            TList fourth, paths;
            for (TZukei* f : near)
                f->CollectSnapTargets(&points, &lines, &arcs, &fourth, &paths, x, y, d.snapTol, defs);
            double cx = 0, cy = 0, dist = 0;
            const bool found = NearestSegmentCrossing(x, y, d.snapTol, lines, cx, cy, dist);
            const FloorPixels pixels(*d.form->Canvas2d);
            TCurveCrossings curves;
            CurveCrossingsNear(x, y, d.snapTol, lines, arcs, {}, 32.0, &pixels, curves);
            d.form->Canvas2d->SetOverlayPenRGB(0x505050);
            for (const TAPoint& p : curves.marks)
                d.form->Canvas2d->DrawOverlayCircleMark(4, p.x, p.y);
            double ax = 0, ay = 0;
            NearestArcCrossing(x, y, d.snapTol, found ? dist : d.snapTol, arcs, ax, ay, dist);
            for (TZukei* f : paths)
                delete f;
            return points.size() + curves.marks.size() + (found ? 1 : 0);
        }
        case What::BoxSelect: {
            TList sel;
            if (road != Road::Floor) {
                PageOf(d).SelectInRect(&sel, x, y, x2, y2, false, defs);
            } else {
                for (TZukei* f : near)
                    f->SelectInRect(&sel, x, y, x2, y2, false, defs);
            }
            const std::size_t n = sel.size();
            for (TZukei* f : sel)
                f->SetSelected(false);
            return n;
        }
        }
        return 0;
    }
};

// The plain road: every layer walked whole.
struct PlainRoad {
    std::size_t minimum = TFigureIndexSettings::minimum;
    explicit PlainRoad(bool on)
    {
        if (on)
            TFigureIndexSettings::minimum = ~std::size_t(0);
    }
    ~PlainRoad() { TFigureIndexSettings::minimum = minimum; }
};

// ------------------------------------------------------------------- warm

template <What what, Road road>
void BM_Warm(benchmark::State& state)
{
    Drawing& d = DrawingOf(int(state.range(0)), int(state.range(1)));
    PlainRoad plain(road == Road::Plain);
    std::vector<Lookup> lookups;
    for (int i = 0; i < 16; ++i)
        lookups.emplace_back(d, what, road, i * 16 + 3);
    std::size_t i = 0, kept = 0;
    for (auto _ : state)
        kept += lookups[i++ % lookups.size()].Run();
    benchmark::DoNotOptimize(kept);
}

// ------------------------------------------------------------------- cold

std::string gSelf;

// In the process of its own: the drawing built and drawn, the caches
// flushed, one look-up timed; its nanoseconds written to the result file.
int MeasureCold(What what, Road road, int figures, int page, int place, const char* result)
{
    Drawing& d = DrawingOf(figures, page);
    PlainRoad plain(road == Road::Plain);
    Lookup lookup(d, what, road, place);
    {
        // Whatever the set-up left in the caches goes.
        std::vector<char> sweep(256u << 20, 1);
        volatile char sum = 0;
        for (std::size_t k = 0; k < sweep.size(); k += 64)
            sum = char(sum + sweep[k]);
    }
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(lookup.Run());
    const auto end = std::chrono::steady_clock::now();
    std::ofstream(result) << std::chrono::duration<double, std::nano>(end - start).count() << "\n";
    return 0;
}

template <What what, Road road>
void BM_Cold(benchmark::State& state)
{
    const std::string result = "/tmp/kuvo_index_bench_" + std::to_string(getpid()) + ".txt";
    static int place = 0;  // each measure at a place of its own
    for (auto _ : state) {
        if (!RunProcess(gSelf, {"--cold", std::to_string(int(what)), std::to_string(int(road)),
                                std::to_string(state.range(0)), std::to_string(state.range(1)),
                                std::to_string(place++ * 37 + 5), result})) {
            state.SkipWithError("the process failed");
            return;
        }
        double ns = 0;
        std::ifstream(result) >> ns;
        state.SetIterationTime(ns / 1e9);
    }
    std::remove(result.c_str());
}

// ------------------------------------------------------------ band check

// The banded drawing's check of which figures a band draws, for all bands
// of the picture (two per drawing thread, 16 here). Walk (what the drawing
// does): each band reads every figure's entry of the reach. Index: each
// band asks the index for the figures whose boxes meet its rows, widened
// by the largest margin a figure's marks or glyphs add (found beforehand,
// the index's best case), and reads their entries.
template <bool index>
void BM_BandCheck(benchmark::State& state)
{
    Drawing& d = DrawingOf(int(state.range(0)), kShort);
    TGLayar* layer = d.form->PageData->CurrentLayer();
    TDCanvas2d& canvas = *d.form->Canvas2d;
    constexpr int kBands = 16;
    TBandReach reach(kPaintHeight, kBands);
    TBandReach::Reach* ranges = reach.Enter(*layer);
    double margin = 0;
    for (std::size_t i = 0; i < layer->children.size(); ++i) {
        ranges[i] = reach.Measure(*layer->children[i], canvas, false);
        const TZukei& f = *layer->children[i];
        ScreenBox box;
        if (FigureScreenBox(f, canvas, false, box)) {
            const double low = (f.top - canvas.Window.top) * canvas.ScaleY + canvas.Viewport.top;
            const double high = (f.top + f.height - canvas.Window.top) * canvas.ScaleY + canvas.Viewport.top;
            margin = std::max({margin, std::min(low, high) - box.top, box.bottom - std::max(low, high)});
        }
    }
    std::vector<std::uint32_t> near;
    std::size_t kept = 0;
    for (auto _ : state)
        for (int band = 0; band < kBands; ++band) {
            if (!index) {
                for (std::size_t i = 0; i < layer->children.size(); ++i)
                    kept += ranges[i].rows.first <= band && band <= ranges[i].rows.last;
                continue;
            }
            double x1 = 0, y1 = reach.TopRow(band) - margin, x2 = kPaintWidth, y2 = reach.EndRow(band) + margin;
            canvas.ScreenToWorld(x1, y1);
            canvas.ScreenToWorld(x2, y2);
            near.clear();
            layer->ChildrenNear(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), near, nullptr);
            for (std::uint32_t i : near)
                kept += ranges[i].rows.first <= band && band <= ranges[i].rows.last;
        }
    benchmark::DoNotOptimize(kept);
}

// ------------------------------------------------------ right after an edit

enum class EditKind { Move, Delete, Trim };
enum class After { Kept, Fresh, Dropped };

// Ten figures at random places selected, as a click and a box would.
void SelectSome(TPageData& doc, std::mt19937& random)
{
    doc.DeselectAll();
    TGLayar* layer = doc.CurrentLayer();
    std::uniform_int_distribution<std::size_t> any(0, layer->children.size() - 1);
    while (doc.Selection.size() < 10) {
        TZukei* f = layer->children[any(random)];
        if (f->selected == 0) {
            f->SetSelected(true);
            doc.Selection.push_back(f);
        }
    }
}

// The edit, through the paths the editor takes.
void EditSome(Drawing& d, EditKind kind, std::mt19937& random)
{
    TPageData& doc = *d.form->PageData;
    if (kind == EditKind::Move) {
        SelectSome(doc, random);
        d.form->OffsetSelection(3.0, -2.0);
        doc.DeselectAll();
    } else if (kind == EditKind::Delete) {
        SelectSome(doc, random);
        doc.DeleteSelection(&doc.Selection);
    } else {
        // A line shortened to its first half, as the trim tool leaves it.
        TGLayar* layer = doc.CurrentLayer();
        std::uniform_int_distribution<std::size_t> any(0, layer->children.size() - 1);
        TSen* line = nullptr;
        while (line == nullptr)
            line = dynamic_cast<TSen*>(layer->children[any(random)]);
        line->ends[1].x = (line->ends[0].x + line->ends[1].x) / 2.0;
        line->ends[1].y = (line->ends[0].y + line->ends[1].y) / 2.0;
        line->UpdateBounds(DefsOf(d));
        doc.FiguresEdited(TList{line});
    }
}

template <EditKind kind, What what, After after>
void BM_AfterEdit(benchmark::State& state)
{
    Drawing& d = DrawingOf(int(state.range(0)), kSpanning);
    std::mt19937 random(std::uint32_t(state.range(0)) + std::uint32_t(kind) * 7u);
    int place = 0;
    for (auto _ : state) {
        EditSome(d, kind, random);
        if (after == After::Fresh) {
            d.form->PageData->FiguresEdited();
            d.form->PageData->CurrentLayer()->PrepareIndex(DefsOf(d));
        } else if (after == After::Dropped) {
            d.form->PageData->FiguresEdited();
        }
        Lookup lookup(d, what, Road::Ours, place++ * 37 + 5);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(lookup.Run());
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// The memory the index holds per figure beside what the drawing's figures
// hold on the heap (the index's own floor is nothing).
void BM_IndexMemory(benchmark::State& state)
{
    EnsureApplicationOf<QApplication>();
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        TPageData doc;
        FillDrawing(doc, int(state.range(0)), int(state.range(1)));
        const std::size_t figures = mallinfo2().uordblks - before;
        const TFigureIndex index(doc.CurrentLayer()->children);
        const double n = double(doc.CurrentLayer()->children.size());
        state.counters["figure_bytes"] = double(figures) / n;
        state.counters["index_bytes"] = double(index.Bytes()) / n;
        state.counters["index_share"] = double(index.Bytes()) / double(figures);
    }
}

// Ten rounds of moving a share of the figures (others each round) and
// undoing the move (the figures moved back), each edit told to the layer and
// filed by the next look-up, as the window's moves and the event loop do:
// the memory of the layer's index beside that of an index built afresh over
// the same figures (index_ratio, the most of any round; goal: at most 1.2),
// and the look-ups that file the edits (filing_ms, their median) beside
// that fresh build (fresh_build_ms).
void BM_IndexMemoryAfterRounds(benchmark::State& state)
{
    EnsureApplicationOf<QApplication>();
    const int share = int(state.range(1));
    for (auto _ : state) {
        TPageData doc;
        FillDrawing(doc, int(state.range(0)), 0);
        TGLayar& layer = *doc.CurrentLayer();
        const TGroup* defs = doc.Reference.get();
        std::vector<std::uint32_t> near;
        layer.ChildrenNear(0.0, 0.0, 1.0, 1.0, near, defs);
        std::mt19937 random{std::uint32_t(share)};
        std::vector<double> filings, builds;
        double most = 0.0;
        for (int round = 0; round < 10; ++round) {
            TList moved;
            for (TZukei* f : layer.children)
                if (int(random() % 100) < share)
                    moved.push_back(f);
            for (const double d : {5.0, -5.0}) {
                for (TZukei* f : moved) {
                    f->SelectAllVertices(true);
                    f->Transform(0.0, 0.0, d, d, 1.0, 1.0, 0.0, 0, nullptr);
                    f->UpdateBounds(nullptr);
                    f->SelectAllVertices(false);
                }
                layer.ChildrenEdited(moved);
                filings.push_back(TimeWork([&] { layer.ChildrenNear(0.0, 0.0, 1.0, 1.0, near, defs); }).wall);
                std::unique_ptr<TFigureIndex> fresh;
                builds.push_back(TimeWork([&] { fresh = std::make_unique<TFigureIndex>(layer.children, defs); }).wall);
                most = std::max(most, double(layer.IndexBytes()) / double(fresh->Bytes()));
            }
        }
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        state.counters["index_ratio"] = most;
        state.counters["filing_ms"] = median(filings) * 1e3;
        state.counters["fresh_build_ms"] = median(builds) * 1e3;
    }
}

void Sizes(benchmark::internal::Benchmark* b, bool withSpanning)
{
    for (int spanning : withSpanning ? std::vector<int>{0, 1} : std::vector<int>{0})
        for (int n : {10000, 100000, 1000000})
            b->Args({n, spanning});
}

void Short(benchmark::internal::Benchmark* b) { Sizes(b, false); }
void BothDrawings(benchmark::internal::Benchmark* b) { Sizes(b, true); }
void InsertsDrawing(benchmark::internal::Benchmark* b)
{
    for (int n : {10000, 100000, 1000000})
        b->Args({n, kInserts});
}

}  // namespace

#define KUVO_INDEX_BENCH(what, apply)                                                                    \
    BENCHMARK(BM_Cold<What::what, Road::Ours>)->Apply(apply)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond); \
    BENCHMARK(BM_Cold<What::what, Road::Floor>)->Apply(apply)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond); \
    BENCHMARK(BM_Warm<What::what, Road::Ours>)->Apply(apply)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond); \
    BENCHMARK(BM_Warm<What::what, Road::Floor>)->Apply(apply)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond); \
    BENCHMARK(BM_Warm<What::what, Road::Plain>)->Apply(apply)->Unit(benchmark::kMillisecond)

BENCHMARK(BM_BandCheck<false>)->Apply(Short)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BandCheck<true>)->Apply(Short)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexMemory)->Apply(BothDrawings)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexMemoryAfterRounds)
    ->ArgsProduct({{100000, 1000000}, {100, 45, 20, 10, 5}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
KUVO_INDEX_BENCH(PickHit, BothDrawings);
KUVO_INDEX_BENCH(PickMiss, Short);
KUVO_INDEX_BENCH(PickNearest, Short);
KUVO_INDEX_BENCH(Snap, BothDrawings);
KUVO_INDEX_BENCH(BoxSelect, Short);
KUVO_INDEX_BENCH(PickHit, InsertsDrawing);
KUVO_INDEX_BENCH(PickMiss, InsertsDrawing);
KUVO_INDEX_BENCH(BoxSelect, InsertsDrawing);

// Last: the edits change the drawings the measures above use.
#define KUVO_EDIT_BENCH(kind, what)                                                                      \
    BENCHMARK(BM_AfterEdit<EditKind::kind, What::what, After::Kept>)->Apply(Short)->UseManualTime()->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond); \
    BENCHMARK(BM_AfterEdit<EditKind::kind, What::what, After::Fresh>)->Apply(Short)->UseManualTime()->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond); \
    BENCHMARK(BM_AfterEdit<EditKind::kind, What::what, After::Dropped>)->Apply(Short)->UseManualTime()->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)

KUVO_EDIT_BENCH(Move, PickHit);
KUVO_EDIT_BENCH(Move, Snap);
KUVO_EDIT_BENCH(Delete, PickHit);
KUVO_EDIT_BENCH(Delete, Snap);
KUVO_EDIT_BENCH(Trim, PickHit);
KUVO_EDIT_BENCH(Trim, Snap);

int main(int argc, char** argv)
{
    StartAsTheProgram();
    // A measuring process never runs the benchmarks itself.
    if (argc >= 2 && std::strcmp(argv[1], "--cold") == 0) {
        if (argc != 8)
            return 2;
        return MeasureCold(What(std::atoi(argv[2])), Road(std::atoi(argv[3])), std::atoi(argv[4]), std::atoi(argv[5]),
                           std::atoi(argv[6]), argv[7]);
    }
    gSelf = SelfProgram(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
