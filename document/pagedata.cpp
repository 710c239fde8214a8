#include "document/pagedata.h"

#include "document/containerfile.h"
#include "figures/bandeddraw.h"
#include "figures/block.h"
#include "figures/blockuses.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/solid.h"
#include "figures/sunpou.h"
#include "figures/ten.h"
#include "figures/shaperecords.h"
#include "platform/bandworkers.h"
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/recordpieces.h"
#include "platform/threadcount.h"
#include "render/canvas2d.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <exception>
#include <typeinfo>
#include <new>
#include <utility>

namespace {

AnsiString NowText()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    return QStringToCp932(locale.toString(now.date(), QLocale::ShortFormat) + " " +
                          locale.toString(now.time(), QLocale::LongFormat));
}

// The result of reading one record text into a fresh page and library.
struct ParsedText {
    std::unique_ptr<TGPage> page = std::make_unique<TGPage>();
    std::unique_ptr<TGReference> reference = std::make_unique<TGReference>();
    bool hasPage = false;
    bool hasReference = false;
    bool tooDeep = false;
    // How far its inserts expand, and whether beyond what a drawing may
    // hold.
    TBlockExpansion expansion;
    bool expandsTooFar = false;

    bool Usable() const { return hasPage && !tooDeep && !expandsTooFar; }
};

ParsedText ParseText(RecordCursor& lines)
{
    ParsedText out;
    out.hasPage = ParseShapeRecords(lines, nullptr, 0, out.page.get(), &out.tooDeep) == out.page.get();
    if (out.hasPage)
        out.hasReference = ParseShapeRecords(lines, nullptr, 1, out.reference.get(), &out.tooDeep) ==
                           out.reference.get();
    // Measured before any insert is placed: the reader bounded none.
    if (out.hasPage && !out.tooDeep) {
        out.expansion = MeasureBlockExpansion(out.page->children, out.reference->children, TDefinitionsCounted::Every);
        out.expandsTooFar = !BlockExpansionAllowed(out.expansion);
    }
    return out;
}

ParsedText ParseText(const TStringList& lines, const RecordProgress* progress)
{
    RecordCursor cursor(lines, 0, progress);
    return ParseText(cursor);
}

}  // namespace

AnsiString FirstLayerName()
{
    return Sjis(u8"レイヤ０");
}

// ------------------------------------------------------------------ clipboard

TClipboardLists::~TClipboardLists()
{
    ClearFigures();
    ClearBlocks();
}

void TClipboardLists::ClearFigures()
{
    for (TZukei* f : Figures)
        delete f;
    Figures.clear();
}

void TClipboardLists::ClearBlocks()
{
    for (TZukei* f : Blocks)
        delete f;
    Blocks.clear();
    Pictures.reset();
}

void TClipboardLists::TakePictures(const TMixStream* pictures)
{
    Pictures = pictures != nullptr ? pictures->Clone() : nullptr;
}

void TClipboardLists::TakeBlocks(const TGroup* blockDefs)
{
    ClearBlocks();
    if (blockDefs == nullptr)
        return;
    for (const TZukei* def : blockDefs->children) {
        TZukei* copy = def->Clone();
        if (auto* g = dynamic_cast<TGroup*>(copy))
            g->SetUse(kBlockNotYetPasted);
        Blocks.push_back(copy);
    }
}

// ------------------------------------------------------------------- life

TPageData::TPageData()
    : Palette(std::make_unique<TDPalette>()),
      Page(std::make_unique<TGPage>()),
      Reference(std::make_unique<TGReference>()),
      Images(std::make_unique<TMixStream>())
{
    ViewWindow[0] = Page->wx1;
    ViewWindow[1] = Page->wy1;
    ViewWindow[2] = Page->wx2;
    ViewWindow[3] = Page->wy2;
}

TPageData::TPageData(const TPageData& source) : TPageData(source, TChildCopy::Clone) {}

TPageData::TPageData(const TPageData& source, TChildCopy mode, TPageData* dropped)
    : Palette(source.Palette->Clone()),
      CuttingPlotter(source.CuttingPlotter),
      PaperName(source.PaperName),
      TomboType(source.TomboType),
      FileName(source.FileName),
      UserName(source.UserName),
      Folder(source.Folder),
      EmbedImages(source.EmbedImages),
      Page(std::make_unique<TGPage>(*source.Page, mode, dropped != nullptr ? dropped->Page.get() : nullptr)),
      Reference(mode == TChildCopy::Hold
                    ? std::make_unique<TGReference>(*source.Reference, TChildCopy::Hold)
                    : std::make_unique<TGReference>(source.Reference.get())),
      Images(source.Images->Clone()),
      ClipboardSource(source.ClipboardSource),
      knownExpansion_(source.knownExpansion_)
{
    std::copy(std::begin(source.ViewWindow), std::end(source.ViewWindow), ViewWindow);
    std::copy(std::begin(source.BasePoint), std::end(source.BasePoint), BasePoint);
    // The copy's slots point at its own layers, at the source's positions.
    const int n = std::min(Page->GetCount(), kLayerSlots);
    for (int i = 0; i < n; ++i)
        if (source.Layers[std::size_t(i)] != nullptr)
            Layers[std::size_t(i)] = dynamic_cast<TGLayar*>(Page->GetChild(i));
}

std::unique_ptr<TPageData> TPageData::SharingCopy() const
{
    std::unique_ptr<TPageData> copy(new TPageData(*this, TChildCopy::Hold));
    copy->JoinFamilyOf(*this);
    return copy;
}

std::unique_ptr<TPageData> TPageData::SharingCopy(std::unique_ptr<TPageData> dropped) const
{
    if (dropped == nullptr)
        return SharingCopy();
    std::unique_ptr<TPageData> copy(new TPageData(*this, TChildCopy::Hold, dropped.get()));
    copy->JoinFamilyOf(*this);
    dropped->Clear();
    return copy;
}

TPageData::~TPageData()
{
    LeaveFamily();
    DeselectAll();
}

// ------------------------------------------------------- selection, layers

TGLayar* TPageData::CurrentLayer() const
{
    const int w = Page->writeLayer;
    return w >= 0 && w < SlotCount() ? Layers[std::size_t(w)] : nullptr;
}

int TPageData::SlotCount() const
{
    return std::min(Page->GetCount(), kLayerSlots);
}

void TPageData::DeselectAll()
{
    // A large selection's figures lie far apart: each asked for ahead.
    TZukei::ForEachPrefetched(Selection, [](TZukei* f) { f->SetSelected(false); });
    Selection.clear();
}

namespace {

// Visits the children of mine that beside holds neither at the same place
// nor in a run of places both lists share (a run's places hold the same
// figures in both, wherever it stands in each: after a reorder most of a
// long list stands a place or more from where it stood, in the same runs).
template <class Visit>
void ForEachNotHeldBeside(const TGroup& mine, const TGroup& beside, Visit&& visit)
{
    const TList& list = mine.children;
    const TList& other = beside.children;
    const auto byPlace = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (i >= other.size() || list[i] != other[i])
                visit(list[i]);
    };
    std::size_t at = 0;
    if (const TRunTable* runs = mine.RunTable())
        for (const TRunSpan& span : *runs) {
            const auto& holders = span.run->holders;
            if (span.start < at || span.End() > list.size() ||
                std::find(holders.begin(), holders.end(), &beside) == holders.end())
                continue;
            byPlace(at, span.start);
            at = span.End();
        }
    byPlace(at, list.size());
}

// The marks of the layers' children cleared; beside a document's layers,
// only where the two lists do not hold the same figure at the same place
// or in the same run.
void ClearLayerMarks(TGPage& page, const TGPage* shown)
{
    const auto clear = [](TZukei* f) {
        if (f != nullptr && f->selected)
            f->SetSelected(false);
    };
    const int n = page.GetCount();
    for (int i = 0; i < n; ++i) {
        auto* layer = dynamic_cast<TGroup*>(page.GetChild(i));
        if (layer == nullptr)
            continue;
        const auto* beside =
            shown != nullptr && i < shown->GetCount() ? dynamic_cast<const TGroup*>(shown->GetChild(i)) : nullptr;
        if (beside == nullptr)
            TZukei::ForEachPrefetched(layer->children, clear);
        else
            ForEachNotHeldBeside(*layer, *beside, clear);
    }
}

}  // namespace

void TPageData::ClearSelectionMarks()
{
    DeselectAll();
    ClearLayerMarks(*Page, nullptr);
}

void TPageData::ClearSelectionMarksBeside(const TPageData& shown)
{
    DeselectAll();
    ClearLayerMarks(*Page, shown.Page.get());
}

void TPageData::Clear()
{
    if (FiguresFreed)
        FiguresFreed(nullptr);
    DeselectAll();
    Reference->DeleteAllChildren();
    Page->DeleteAllChildren();
    Layers.fill(nullptr);
    // Whoever fills it again (a reader) says what it holds, or it is
    // measured when first asked.
    knownExpansion_.reset();
}

void TPageData::FillLayerSlots(std::uint8_t lockedSearch)
{
    // Every slot is refilled: a slot kept for a child that is not a layer,
    // or beyond the count, could point at a layer freed by a delete or move.
    Layers.fill(nullptr);
    const int n = SlotCount();
    for (int i = 0; i < n; ++i) {
        auto* layer = dynamic_cast<TGLayar*>(Page->GetChild(i));
        if (layer == nullptr)
            continue;
        Layers[std::size_t(i)] = layer;
        SettleLayerFlags(*layer, i == Page->writeLayer, lockedSearch);
    }
}

void TPageData::SettleLayerFlags(TGLayar& layer, bool isWriteLayer, std::uint8_t lockedSearch)
{
    // What is not shown is never searched: a hidden layer's figures would
    // give points the user cannot see, and a layer saved hidden keeps the
    // switches it was saved with through every rebuild.
    if (!layer.show) {
        layer.edit = 0;
        layer.search = 0;
    } else if (!layer.edit) {
        layer.search = lockedSearch;
    }
    if (isWriteLayer)
        layer.show = layer.search = layer.edit = 1;
}

int TPageData::RebuildLayerTable()
{
    // A locked layer that is shown ends searchable.
    FillLayerSlots(1);
    return Page->GetCount();
}

void TPageData::MoveLayer(int a, int b)
{
    const int n = SlotCount();
    if (a < 0 || b < 0 || a >= n || b >= n)
        return;
    Page->MoveLayer(Layers[std::size_t(a)], Layers[std::size_t(b)]);
}

void TPageData::StampLayerNumbers()
{
    OwnWhere([](const TZukei&) { return true; });
    ForEachLayer([](TGLayar* layer, int i) {
        layer->SetJwwLayerOfAll(std::int16_t(i % 16), std::int16_t(i));
    });
}

TGLayar* TPageData::CreateLayer(int index, const AnsiString& name, bool show, bool search,
                                bool edit, bool print, bool transparent, double scale)
{
    if (index < 0 || index >= kLayerSlots) {
        ShowMessage(Sjis(u8"読み込みファイル形式のレイヤ数は256枚です"));
        return nullptr;
    }
    auto* layer = new TGLayar();
    layer->layerName = name;
    layer->scale = scale;
    layer->show = show;
    layer->search = search;
    layer->edit = edit;
    layer->print = print;
    layer->transparent = transparent;
    Layers[std::size_t(index)] = layer;
    Page->AddChild(layer);
    return layer;
}

// ------------------------------------------------------------------ drawing

namespace {

// Pages from this many figures up are drawn in bands when they may be.
constexpr long kBandedFigureCount = 20000;
// Bands per drawing thread. A figure is fetched and set up again in every
// band its rows reach, so every band edge costs CPU time across the whole
// page; twice the bands made the page dearer in CPU time and no quicker
// (bench/drawing_bench). The threads still take the bands one after
// another, so a band that a thread the system holds back has not begun is
// taken by the first thread done.
constexpr int kBandsPerThread = 1;
// Bands of at least this many rows and columns.
constexpr int kLeastBandRows = 64;

// How the picture is cut into bands: the rows into rowBands, each of these
// into columnBands of the columns. A figure is drawn again in every band it
// reaches, so the bands are cut where the edges between them are shortest
// within the rows and columns the figures span (the figures of a page lie
// every way, and an edge crosses about as many as it is long): the most
// bands there are threads for, each at least kLeastBandRows high and wide;
// a wide picture is cut into fewer bands of rows and some of columns rather
// than into thin bands of rows. False when fewer than two bands fit.
bool CutIntoBands(int rows, int columns, double rowSpan, double columnSpan, int most, int& rowBands,
                  int& columnBands)
{
    for (int bands = most; bands >= 2; --bands) {
        double shortest = -1.0;
        for (int r = 1; r <= bands; ++r) {
            if (bands % r != 0)
                continue;
            const int c = bands / r;
            if (rows / r < kLeastBandRows || columns / c < kLeastBandRows)
                continue;
            const double edges = (r - 1) * columnSpan + (c - 1) * rowSpan;
            if (shortest < 0 || edges < shortest) {
                shortest = edges;
                rowBands = r;
                columnBands = c;
            }
        }
        if (shortest >= 0)
            return true;
    }
    return false;
}

// Where the figures lie on the picture, from a sample of the children of
// the layers (not of their groups): the middles of their rows and of their
// columns, so many that sorting them costs nothing beside the drawing.
void SampleFigurePlaces(const std::vector<TGroup*>& layers, const TDCanvas2d& canvas, bool trueWidth,
                        std::vector<double>& rows, std::vector<double>& columns)
{
    constexpr std::size_t kSamples = 2048;
    std::size_t total = 0;
    for (const TGroup* layer : layers)
        total += layer->children.size();
    // An odd step, so that figures made in a repeating order of kinds (a
    // line, an arc, a text, ...) are all sampled.
    const std::size_t step = std::max<std::size_t>(1, total / kSamples) | 1;
    // Every step-th child counted across the layers, the first of each.
    std::size_t next = 0, before = 0;
    for (const TGroup* layer : layers) {
        const std::size_t n = layer->children.size();
        for (; next < before + n; next += step) {
            ScreenBox box;
            if (FigureScreenBox(*layer->children[next - before], canvas, trueWidth, box)) {
                rows.push_back((box.top + box.bottom) / 2.0);
                columns.push_back((box.left + box.right) / 2.0);
            }
        }
        before += n;
    }
}

// The pixels of length across which the places on it lie; all of it
// without any.
double SpanOf(const std::vector<double>& places, int length)
{
    double low = double(length), high = 0.0;
    for (double p : places)
        if (p >= 0.0 && p < double(length)) {
            low = std::min(low, p);
            high = std::max(high, p);
        }
    return low > high ? double(length) : std::max(1.0, high - low);
}

// What the walk over the figures works out besides whether and how many.
struct BandPlan {
    bool fills = true;  // polygons and solids may be drawn in bands
    // When not null: the bands each figure may reach.
    TBandReach* reach = nullptr;
    const TDCanvas2d* canvas = nullptr;
    bool trueWidth = false;
};

// Whether a figure's screen drawing is known to read the figure and write
// only the canvas, so that it may be drawn on several canvases at once:
// lines, arcs and texts, and with fills polygons without a picture and
// solids. Pictures are left out: every band would decode the same picture
// again.
bool DrawsOnlyOnCanvas(const TZukei& figure, BandFigureClass kind, bool fills)
{
    if (kind == BandFigureClass::Line || kind == BandFigureClass::Arc || kind == BandFigureClass::Text)
        return true;
    if (!fills)
        return false;
    return (kind == BandFigureClass::Polygon && static_cast<const TPolygon&>(figure).imageIndex < 0) ||
           kind == BandFigureClass::Solid;
}

// Children of one container, a piece of the walk that one thread takes.
struct PlanPiece {
    TGroup* group;
    std::size_t begin, end;
    TBandReach::Reach* ranges;  // the group's entries in the reach, or null
};

// The containers one thread met, apart from the other threads' lists.
struct alignas(64) FoundGroups {
    std::vector<TGroup*> groups;
};

// Walks the figures under the containers level by level, the children of
// each level in pieces on the part threads (the walk touches every figure
// once, which costs more in fetching it than in looking at it): whether
// every figure may be drawn in bands, in plain groups and layers, none of
// the containers selected (a selected one marks its children while
// drawing). Counts the figures into count and sets each container's child
// count, which its drawing would otherwise write; with a reach to fill,
// enters every container's children in it and lists them for the bands.
bool MayDrawInBands(std::vector<TGroup*> level, const BandPlan& plan, long& count)
{
    // Pieces large enough that taking one costs nothing beside it, listed
    // for the bands as they are walked.
    constexpr std::size_t kPiece = TBandReach::kListPiece;
    constexpr std::size_t kPiecesPerPart = 8;
    constexpr std::size_t kFetchAhead = 8;
    const int parts = PartThreadCount();
    std::vector<PlanPiece> pieces;
    std::vector<FoundGroups> found(static_cast<std::size_t>(parts));
    while (!level.empty()) {
        pieces.clear();
        for (TGroup* group : level) {
            if (group->selected != 0)
                return false;
            group->pendingCount = static_cast<std::int32_t>(group->children.size());
            TBandReach::Reach* ranges = plan.reach != nullptr ? plan.reach->Enter(*group) : nullptr;
            for (std::size_t at = 0; at < group->children.size(); at += kPiece)
                pieces.push_back(PlanPiece{group, at, std::min(at + kPiece, group->children.size()), ranges});
        }
        std::atomic<std::size_t> next{0};
        std::atomic<long> figures{0};
        std::atomic<bool> may{true};
        std::atomic<bool> failed{false};
        // A few pieces are walked on fewer threads: a walk waits for the
        // last of its threads, which a busy system may hold back far longer
        // than the walk itself takes.
        const int levelParts =
            int(std::min<std::size_t>(std::size_t(parts), (pieces.size() + kPiecesPerPart - 1) / kPiecesPerPart));
        RunParts(levelParts, [&](int part) {
            auto& groups = found[std::size_t(part)].groups;
            long own = 0;
            try {
                for (std::size_t p = next.fetch_add(1); p < pieces.size() && may.load(std::memory_order_relaxed);
                     p = next.fetch_add(1)) {
                    const PlanPiece& piece = pieces[p];
                    for (std::size_t i = piece.begin; i < piece.end; ++i) {
                        // Fetched ahead: the figures lie apart in memory.
                        if (i + kFetchAhead < piece.end)
                            __builtin_prefetch(piece.group->children[i + kFetchAhead]);
                        TZukei* child = piece.group->children[i];
                        const BandFigureClass kind = BandClassOf(*child);
                        if (DrawsOnlyOnCanvas(*child, kind, plan.fills)) {
                            ++own;
                            if (piece.ranges != nullptr)
                                piece.ranges[i] = plan.reach->Measure(*child, kind, *plan.canvas, plan.trueWidth);
                        } else if (kind == BandFigureClass::Group || kind == BandFigureClass::Layer) {
                            groups.push_back(static_cast<TGroup*>(child));
                        } else {
                            may.store(false, std::memory_order_relaxed);
                            break;
                        }
                    }
                    if (piece.ranges != nullptr && may.load(std::memory_order_relaxed))
                        plan.reach->ListPiece(*piece.group, piece.begin / kPiece);
                }
            } catch (...) {
                failed.store(true);
            }
            figures.fetch_add(own);
        });
        if (failed.load())
            throw std::bad_alloc();
        if (!may.load())
            return false;
        count += figures.load();
        level.clear();
        for (FoundGroups& f : found) {
            level.insert(level.end(), f.groups.begin(), f.groups.end());
            f.groups.clear();
        }
    }
    return true;
}

}  // namespace

void TPageData::DrawLayerFigures(TDCanvas2d* canvas, bool trueWidth)
{
    ForEachLayer([&](TGLayar* layer, int) {
        canvas->LayerScale = layer->scale;
        layer->Draw(canvas, Reference.get(), trueWidth);
    });
}

void TPageData::CountBlockUses() const
{
    if (Reference == nullptr || Reference->children.empty())
        return;
    std::vector<const TGroup*> layers;
    ForEachLayer([&layers](TGLayar* layer, int) { layers.push_back(layer); });
    const std::vector<std::int32_t> uses = CountDrawnInserts(layers, *Reference);
    for (std::size_t i = 0; i < uses.size(); ++i)
        if (auto* definition = dynamic_cast<TGroup*>(Reference->children[i]))
            definition->SetUse(uses[i]);
}

int TPageData::BandCount(TDCanvas2d* canvas)
{
    try {
        return PlanBands(canvas, false, nullptr);
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

int TPageData::PlanBands(TDCanvas2d* canvas, bool trueWidth, std::unique_ptr<TBandReach>* reach)
{
    const int threads = PartThreadCount();
    if (threads < 2 || canvas->PreviewMode || !canvas->Bitmap || canvas->Bitmap->IsPathOpen())
        return 1;
    const int rows = canvas->Bitmap->Height();
    const int columns = canvas->Bitmap->Width();
    std::vector<TGroup*> layers;
    bool may = true;
    ForEachLayer([&](TGLayar* layer, int) {
        may = may && typeid(*layer) == typeid(TGLayar);
        layers.push_back(layer);
    });
    // With colour-coded lines "no pen" leaves the surface's pen style as the
    // figure before set it, and the fills draw their outline with it: a
    // band that passed over that figure would draw another outline.
    const bool fills = !canvas->ColorCodedLines;
    // A page with fewer children on its layers than are drawn in bands is
    // counted first, figures in its groups and all, and planned only if
    // they reach that many: measuring every figure for bands it is then
    // not drawn in cost a twentieth of the drawing of 10,000 figures.
    if (reach != nullptr && may) {
        std::size_t children = 0;
        for (const TGroup* layer : layers)
            children += layer->children.size();
        if (children < std::size_t(kBandedFigureCount)) {
            BandPlan counting;
            counting.fills = fills;
            long count = 0;
            if (!MayDrawInBands(layers, counting, count) || count < kBandedFigureCount)
                return 1;
        }
    }
    // The bands are cut where the figures lie, so that each holds about as
    // many; only how many bands there are matters when there is no reach.
    std::vector<double> rowPlaces, columnPlaces;
    if (reach != nullptr && may)
        SampleFigurePlaces(layers, *canvas, trueWidth, rowPlaces, columnPlaces);
    int rowBands = 1, columnBands = 1;
    if (!CutIntoBands(rows, columns, SpanOf(rowPlaces, rows), SpanOf(columnPlaces, columns),
                      std::min(threads * kBandsPerThread, 256), rowBands, columnBands))
        return 1;
    const int bands = rowBands * columnBands;
    BandPlan plan;
    plan.fills = fills;
    if (reach != nullptr) {
        *reach = std::make_unique<TBandReach>(CutsBetween(std::move(rowPlaces), rows, rowBands, kLeastBandRows),
                                              CutsBetween(std::move(columnPlaces), columns, columnBands,
                                                          kLeastBandRows));
        plan.reach = reach->get();
    }
    plan.canvas = canvas;
    plan.trueWidth = trueWidth;
    long count = 0;
    if (!may || !MayDrawInBands(std::move(layers), plan, count) || count < kBandedFigureCount) {
        if (reach != nullptr)
            reach->reset();
        return 1;
    }
    return bands;
}

void TPageData::DrawLayers(TDCanvas2d* canvas, bool trueWidth)
{
    if (canvas == nullptr)
        return;
    Reference->ClearUseCounts();
    std::unique_ptr<TBandReach> reach;
    int bands = 1;
    try {
        bands = PlanBands(canvas, trueWidth, &reach);
    } catch (const std::bad_alloc&) {
        // Short of memory the page is drawn on this thread alone.
        bands = 1;
    }
    if (bands < 2 || reach == nullptr) {
        DrawLayerFigures(canvas, trueWidth);
        return;
    }
    // Every band draws its figures into its own part of the same picture,
    // which comes out as one canvas would draw it. Each thread draws with
    // its own twin, band after band, so that what a twin keeps (prepared
    // fonts, glyph images) stays with one thread. The canvas is left in the
    // state the last band left its twin in.
    const int rows = canvas->Bitmap->Height();
    const int parts = std::min(bands, PartThreadCount());
    std::vector<TDCanvas2d*> twins;
    for (int i = 0; i < parts; ++i)
        twins.push_back(canvas->BandTwin(i, 0, rows));
    for (const auto& twin : twins)
        if (twin == nullptr) {
            DrawLayerFigures(canvas, trueWidth);
            return;
        }
    // What a band throws is thrown here, as drawing on one thread would.
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(bands));
    std::atomic<int> next{0};
    int lastPart = 0;  // the part that drew the last band
    RunParts(parts, [&](int part) {
        TDCanvas2d* twin = twins[std::size_t(part)];
        for (int i = next.fetch_add(1); i < bands; i = next.fetch_add(1)) {
            try {
                twin->RestartBand(*canvas, reach->LeftColumn(i), reach->TopRow(i), reach->EndColumn(i),
                                  reach->EndRow(i));
                ForEachLayer([&](TGLayar* layer, int) {
                    twin->LayerScale = layer->scale;
                    reach->DrawBand(*layer, twin, i, Reference.get(), trueWidth);
                });
            } catch (...) {
                failures[std::size_t(i)] = std::current_exception();
            }
            if (i == bands - 1)
                lastPart = part;
        }
    });
    canvas->TakeStateOf(*twins[std::size_t(lastPart)]);
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

namespace {

// The layers' indexes read aside while the page is drawn: the drawing
// only reads the figures, as the reading does, except a selected figure's
// drawing, which may bound it again (a selection present, or a layer
// selected, leaves the layer's index to the plain road). The picture ends
// once the reading has.
class IndexesReadAside {
public:
    IndexesReadAside(const TPageData& doc)
    {
        if (PartThreadCount() < 2 || !doc.Selection.empty())
            return;
        doc.ForEachLayer([&](TGLayar* layer, int) {
            if (layer->show != 0 && layer->search != 0 && layer->selected == 0 &&
                layer->StartIndexAside(doc.Reference.get()))
                reading_.push_back(layer);
        });
    }
    ~IndexesReadAside()
    {
        for (TGLayar* layer : reading_)
            layer->IndexReadAside();
    }
    IndexesReadAside(const IndexesReadAside&) = delete;
    IndexesReadAside& operator=(const IndexesReadAside&) = delete;

private:
    std::vector<TGLayar*> reading_;
};

}  // namespace

void TPageData::DrawPage(TDCanvas2d* canvas, bool trueWidth)
{
    if (canvas == nullptr)
        return;
    const IndexesReadAside aside(*this);
    DrawLayers(canvas, trueWidth);
    canvas->DrawGrid();
    canvas->DrawPaperOutline();
    const auto& r = canvas->PageFrameRect;
    canvas->DrawPageFrame(r.x, r.y, r.x + r.width, r.y + r.height);
    canvas->DrawRulers();
}

bool TPageData::DrawnArea(const TList& figures, const TDCanvas2d& canvas, bool trueWidth, TPictureArea& area,
                          TGroup* blockDefs)
{
    const int w = canvas.Bitmap ? canvas.Bitmap->Width() : 0;
    const int h = canvas.Bitmap ? canvas.Bitmap->Height() : 0;
    for (const TZukei* f : figures) {
        if (!DrawnAreaOf(f, canvas, trueWidth, area, blockDefs))
            return false;
        // Once the whole picture is reached no figure can reach more: a
        // change of many figures over the sheet measures only the first.
        if (area.left <= 0 && area.top <= 0 && area.right >= w && area.bottom >= h && !area.Empty())
            return true;
    }
    return true;
}

bool TPageData::DrawnAreaOf(const TZukei* f, const TDCanvas2d& canvas, bool trueWidth, TPictureArea& area,
                            TGroup* blockDefs)
{
    // A plain group draws its members and nothing more: it reaches what
    // they reach.
    if (f != nullptr && BandClassOf(*f) == BandFigureClass::Group)
        return DrawnArea(static_cast<const TGroup*>(f)->children, canvas, trueWidth, area, blockDefs);
    ScreenBox box;
    if (f == nullptr || !FigureScreenBox(*f, canvas, trueWidth, box, blockDefs))
        return false;
    TakeScreenBox(box, canvas, area);
    return true;
}

void TPageData::TakeScreenBox(const ScreenBox& box, const TDCanvas2d& canvas, TPictureArea& area)
{
    const int w = canvas.Bitmap ? canvas.Bitmap->Width() : 0;
    const int h = canvas.Bitmap ? canvas.Bitmap->Height() : 0;
    // Off the picture altogether it reaches nothing.
    if (box.right < 0.0 || box.bottom < 0.0 || box.left >= double(w) || box.top >= double(h))
        return;
    TPictureArea one;
    one.left = int(std::max(0.0, std::floor(box.left)));
    one.top = int(std::max(0.0, std::floor(box.top)));
    one.right = int(std::min(double(w), std::ceil(box.right) + 1.0));
    one.bottom = int(std::min(double(h), std::ceil(box.bottom) + 1.0));
    area.Take(one);
}

namespace {

// The most figures of a reach not known that the drawing of an area draws
// whole (cut to it) wherever they lie, and the most children of a layer
// without an index that it walks.
constexpr std::size_t kAreaUnmeasured = 4096;
constexpr std::size_t kAreaWalked = 4096;

// Whether the canvas's picture may be drawn in part: one there, not
// previewing, without colour-coded lines or an open path.
bool MayDrawInPart(const TDCanvas2d* canvas)
{
    return canvas != nullptr && canvas->Bitmap && !canvas->PictureDue() && !canvas->PreviewMode &&
           !canvas->ColorCodedLines && !canvas->Bitmap->IsPathOpen();
}

// The area cut to the picture.
TPictureArea OnPicture(const TDCanvas2d& canvas, TPictureArea area)
{
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, canvas.Bitmap->Width());
    area.bottom = std::min(area.bottom, canvas.Bitmap->Height());
    return area;
}

// The world an area of the picture shows, a pixel wider on every side.
struct TAreaWorld {
    double x1, y1, x2, y2;
    TAreaWorld(const TDCanvas2d& canvas, const TPictureArea& area)
        : x1(area.left - 1.0), y1(area.bottom + 1.0), x2(area.right + 1.0), y2(area.top - 1.0)
    {
        canvas.ScreenToWorld(x1, y1);
        canvas.ScreenToWorld(x2, y2);
    }
};

// The children of a layer whose drawing may reach an area of the picture.
struct TListedNear {
    TGLayar* layer = nullptr;
    std::vector<std::uint32_t> positions;
    // Beside each position, the rows its drawing may reach (top, bottom),
    // or none known (the rows of the whole area).
    std::vector<std::pair<double, double>> rows;
    // Whether every one listed draws only on the canvas.
    bool onlyOnCanvas = true;
};

// Lists them, found through the layer's index, or by walking a layer of
// few children without one; false for a large layer without an index.
bool ListDrawnNear(TGLayar& layer, const TDCanvas2d& canvas, bool trueWidth, const TPictureArea& area,
                   const TAreaWorld& world, TGroup* blockDefs, TListedNear& listed)
{
    listed.layer = &layer;
    if (!layer.ChildrenDrawnNear(world.x1, world.y1, world.x2, world.y2, canvas.ScaleY, trueWidth, kAreaUnmeasured,
                                 listed.positions, blockDefs)) {
        if (layer.children.size() > kAreaWalked)
            return false;
        listed.positions.resize(layer.children.size());
        for (std::size_t i = 0; i < layer.children.size(); ++i)
            listed.positions[i] = std::uint32_t(i);
    }
    // Those whose reach is known and misses the area need not be drawn.
    // The candidates of a large layer lie far apart in memory, their
    // places in the list too: each is asked for a few ahead (its place
    // first, then the figure), so that the look waits for many at once
    // rather than for each.
    constexpr std::size_t kAhead = 8;
    const TList& children = layer.children;
    const std::size_t found = listed.positions.size();
    std::size_t kept = 0;
    listed.rows.reserve(found);
    for (std::size_t k = 0; k < found; ++k) {
        if (k + 2 * kAhead < found)
            __builtin_prefetch(&children[listed.positions[k + 2 * kAhead]]);
        if (k + kAhead < found) {
            const TZukei* ahead = children[listed.positions[k + kAhead]];
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->left);
        }
        const std::uint32_t i = listed.positions[k];
        const TZukei& child = *children[i];
        ScreenBox box;
        if (!FigureScreenBox(child, canvas, trueWidth, box, blockDefs)) {
            box.top = double(area.top);
            box.bottom = double(area.bottom);
        } else if (box.right < double(area.left) || box.left >= double(area.right) ||
                   box.bottom < double(area.top) || box.top >= double(area.bottom)) {
            continue;
        }
        listed.onlyOnCanvas = listed.onlyOnCanvas && DrawsOnlyOnCanvas(child, BandClassOf(child), true);
        listed.positions[kept++] = i;
        listed.rows.emplace_back(box.top, box.bottom);
    }
    listed.positions.resize(kept);
    return true;
}

// What the whole picture draws after the figures, cut to the twin's part
// of the picture, the columns left up to right and the rows top up to
// bottom.
void DrawSheetOver(TDCanvas2d& twin, int left, int top, int right, int bottom)
{
    twin.DrawGrid();
    twin.DrawPaperOutline();
    const auto& r = twin.PageFrameRect;
    twin.DrawPageFrame(r.x, r.y, r.x + r.width, r.y + r.height);
    // Drawn whole, then cut to the part: most parts lie clear of them.
    if (twin.RulersReach(left, top, right, bottom))
        twin.DrawRulers();
}

}  // namespace

bool TPageData::DrawPageArea(TDCanvas2d* canvas, bool trueWidth, const TPictureArea& wanted)
{
    if (!MayDrawInPart(canvas))
        return false;
    const TPictureArea area = OnPicture(*canvas, wanted);
    if (area.Empty())
        return true;
    const TAreaWorld world(*canvas, area);
    std::vector<TListedNear> lists;
    bool may = true;
    // Whether every figure drawn draws only on the canvas: the area may
    // then be drawn in bands on the part threads, as the whole picture.
    bool banded = PartThreadCount() >= 2;
    std::size_t drawn = 0;
    ForEachLayer([&](TGLayar* layer, int) {
        if (!may || layer->show == 0)
            return;
        if (typeid(*layer) != typeid(TGLayar) || layer->selected != 0) {
            may = false;
            return;
        }
        TListedNear listed;
        if (!ListDrawnNear(*layer, *canvas, trueWidth, area, world, Reference.get(), listed)) {
            may = false;
            return;
        }
        banded = banded && listed.onlyOnCanvas;
        drawn += listed.positions.size();
        lists.push_back(std::move(listed));
    });
    if (!may)
        return false;
    // Many figures (a big change on a dense drawing) are drawn in bands of
    // rows, each band the figures that reach it, as the whole picture is.
    const int rows = area.bottom - area.top;
    int bands = 1;
    if (banded && drawn >= TAreaBands::minimum)
        bands = std::clamp(std::min(int(drawn / TAreaBands::perBand) + 1, rows / TAreaBands::leastRows), 1,
                           PartThreadCount());
    std::vector<TDCanvas2d*> twins;
    for (int b = 0; b < bands; ++b) {
        const int top = area.top + rows * b / bands, bottom = area.top + rows * (b + 1) / bands;
        TDCanvas2d* twin = canvas->BandTwin(b, top, bottom);
        if (twin == nullptr)
            return false;
        twins.push_back(twin);
    }
    // The inserts drawn here are some of them only: the definitions' use
    // counts stay those of the whole drawing.
    std::vector<std::pair<TGroup*, int>> uses;
    for (TZukei* definition : Reference->children)
        if (auto* g = dynamic_cast<TGroup*>(definition))
            uses.emplace_back(g, g->GetUse());
    const auto drawBand = [&](int b) {
        const int top = area.top + rows * b / bands, bottom = area.top + rows * (b + 1) / bands;
        TDCanvas2d* twin = twins[std::size_t(b)];
        twin->RestartBand(*canvas, area.left, top, area.right, bottom);
        twin->Clear();
        for (const TListedNear& listed : lists) {
            twin->LayerScale = listed.layer->scale;
            if (!listed.layer->PrepareToDraw(twin))
                continue;
            for (std::size_t k = 0; k < listed.positions.size(); ++k) {
                if (bands > 1 && (listed.rows[k].second < double(top) || listed.rows[k].first >= double(bottom)))
                    continue;
                listed.layer->children[listed.positions[k]]->Draw(twin, Reference.get(), trueWidth);
            }
        }
        DrawSheetOver(*twin, area.left, top, area.right, bottom);
    };
    if (bands == 1) {
        drawBand(0);
    } else {
        // What a band throws is thrown here, as drawing on one thread would.
        std::vector<std::exception_ptr> failures(static_cast<std::size_t>(bands));
        RunParts(bands, [&](int b) {
            try {
                drawBand(b);
            } catch (...) {
                failures[std::size_t(b)] = std::current_exception();
            }
        });
        for (const std::exception_ptr& failure : failures)
            if (failure)
                std::rethrow_exception(failure);
    }
    for (const auto& [definition, use] : uses)
        definition->SetUse(use);
    return true;
}

namespace {

// Whether a new figure drawn alone over the picture draws nothing but its
// own pixels on the canvas: those that draw only on the canvas, a point, a
// dimension (its parts are made as it draws, from itself alone), and plain
// groups of such members. A block insert counts its definition's uses as
// it draws; a picture is left out with it.
bool DrawsAloneOnCanvas(const TZukei& figure)
{
    std::vector<const TZukei*> open{&figure};
    while (!open.empty()) {
        const TZukei& f = *open.back();
        open.pop_back();
        const BandFigureClass kind = BandClassOf(f);
        if (DrawsOnlyOnCanvas(f, kind, true) || typeid(f) == typeid(TTen) || typeid(f) == typeid(TSunpou))
            continue;
        if (typeid(f) != typeid(TGroup))
            return false;
        const TList& children = static_cast<const TGroup&>(f).children;
        open.insert(open.end(), children.begin(), children.end());
    }
    return true;
}

}  // namespace

bool TPageData::DrawFigureOnTop(TDCanvas2d* canvas, bool trueWidth, const TPictureArea& wanted, TZukei& figure)
{
    if (!MayDrawInPart(canvas) || !DrawsAloneOnCanvas(figure))
        return false;
    const TPictureArea area = OnPicture(*canvas, wanted);
    const TAreaWorld world(*canvas, area);
    // The figure's layer, then whether a later one draws over the area.
    TGLayar* own = nullptr;
    bool may = true;
    ForEachLayer([&](TGLayar* layer, int) {
        if (!may)
            return;
        if (own == nullptr) {
            if (!layer->children.empty() && layer->children.back() == &figure) {
                own = layer;
                may = layer->show != 0 && typeid(*layer) == typeid(TGLayar) && layer->selected == 0;
            }
            return;
        }
        if (layer->show == 0 || area.Empty())
            return;
        TListedNear listed;
        may = typeid(*layer) == typeid(TGLayar) && layer->selected == 0 &&
              ListDrawnNear(*layer, *canvas, trueWidth, area, world, Reference.get(), listed) &&
              listed.positions.empty();
    });
    if (!may || own == nullptr)
        return false;
    if (area.Empty())
        return true;
    TDCanvas2d* twin = canvas->BandTwin(0, area.top, area.bottom);
    if (twin == nullptr)
        return false;
    twin->RestartBand(*canvas, area.left, area.top, area.right, area.bottom);
    // The grid is drawn in not-xor, each pixel of it changed by the same
    // bits however often it is drawn: drawn once more it is taken off, so
    // that the figure lies under it as in the whole picture. The paper
    // outline, page frame and rulers are copied in solid colours, the
    // figure's pixels under them drawn over again.
    twin->DrawGrid();
    twin->LayerScale = own->scale;
    own->PrepareToDraw(twin);
    figure.Draw(twin, Reference.get(), trueWidth);
    DrawSheetOver(*twin, area.left, area.top, area.right, area.bottom);
    return true;
}

bool TPageData::PrepareIndexes()
{
    bool ready = true;
    ForEachLayer([&](TGLayar* layer, int) {
        if (layer->show == 0 || layer->search == 0)
            return;
        if (layer->IndexOnItsWay())
            ready = false;
        else
            layer->PrepareIndex(Reference.get());
    });
    return ready;
}

void TPageData::FiguresEdited()
{
    ForEachLayer([](TGLayar* layer, int) { layer->ChildrenChanged(); });
}

void TPageData::FiguresEdited(const TList& figures)
{
    // The same list just made the document's own: its places were found
    // then.
    TOwnedPlaces owned = std::move(owned_);
    owned_ = {};
    const bool known = !owned.listed.empty() && owned.listed == figures;
    ForEachLayer([&](TGLayar* layer, int) {
        if (!known || !TellOwnedPlaces(*layer, owned))
            layer->ChildrenEdited(figures);
    });
}

bool TPageData::TellOwnedPlaces(TGLayar& layer, const TOwnedPlaces& owned) const
{
    std::size_t k = 0;
    while (k < owned.layers.size() && owned.layers[k].first != &layer)
        ++k;
    // The layer stands where it stood, its list as it was.
    if (k == owned.layers.size() || k >= Page->children.size() || Page->children[k] != &layer ||
        layer.Revision() != owned.layers[k].second)
        return false;
    const auto from = std::lower_bound(owned.places.begin(), owned.places.end(), k,
                                       [](const TSlot& s, std::size_t layerAt) { return s.layer < layerAt; });
    const auto to = std::upper_bound(from, owned.places.end(), k,
                                     [](std::size_t layerAt, const TSlot& s) { return layerAt < s.layer; });
    // So many that the layer builds its index anew: where they stand is
    // not looked at.
    if (layer.EditsRebuildIndex(std::size_t(to - from))) {
        layer.ChildrenEdited(owned.listed);
        return true;
    }
    std::vector<std::uint32_t> positions;
    positions.reserve(std::size_t(to - from));
    for (auto at = from; at != to; ++at) {
        const std::size_t j = std::size_t(at - owned.places.begin());
        // Each figure still where it was found.
        if (at->position >= layer.children.size() || layer.children[at->position] != owned.found[j])
            return false;
        positions.push_back(std::uint32_t(at->position));
    }
    layer.ChildrenEditedAt(std::move(positions));
    return true;
}

// ----------------------------------------------------------------- pictures

int TPageData::RebuildThumbnails()
{
    MeasureImages(*Images);
    // The list stays where it is (a canvas may hold it until its next
    // render); it is filled anew when next asked for.
    thumbnailsValid_ = false;
    return Images->Count();
}

TImageList& TPageData::Thumbnails()
{
    if (thumbnails_ == nullptr || !thumbnailsValid_) {
        TImageList fresh(ThumbnailWidth, ThumbnailHeight);
        for (int i = 0; i < Images->Count(); ++i) {
            // A damaged picture gets a blank thumbnail (LoadEntry raises nothing).
            DrawingSurface picture(1, 1);
            if (!Images->LoadEntry(i, picture))
                picture = DrawingSurface(ThumbnailWidth, ThumbnailHeight);
            fresh.Add(picture);
        }
        // Filled in place: whoever was handed the list keeps a live one.
        if (thumbnails_ == nullptr)
            thumbnails_ = std::make_unique<TImageList>(std::move(fresh));
        else
            *thumbnails_ = std::move(fresh);
        thumbnailsValid_ = true;
    }
    return *thumbnails_;
}

int TPageData::LoadTextureImages(bool embed)
{
    EmbedImages = embed;
    // One list for both trees, so that a file named twice is bound once.
    TStringList names;
    Page->LoadTextureImages(Folder, Images.get(), &names, embed);
    Reference->LoadTextureImages(Folder, Images.get(), &names, embed);
    RebuildThumbnails();
    return 0;
}

int TPageData::LoadMissingTextureImages(const AnsiString& folder, bool embed)
{
    EmbedImages = embed;
    TStringList names;
    Page->LoadMissingTextureImages(Images->Count(), folder, Images.get(), &names, embed);
    RebuildThumbnails();
    return 0;
}

// -------------------------------------------------------------------- files

void TPageData::BuildDocumentText(TRecordWriter& out) const
{
    out.Clear();
    // Room for the figures of the layers and the library at a few hundred
    // bytes each (a line's record is about 300), so that a large drawing's
    // text is not copied as its buffer grows.
    constexpr std::size_t kBytesPerFigure = 400;
    std::size_t figures = Reference->children.size();
    for (const TZukei* child : Page->children)
        if (const auto* layer = dynamic_cast<const TGroup*>(child))
            figures += layer->children.size();
    out.Reserve(4096 + figures * kBytesPerFigure);
    AppendDocumentText(out);
}

void TPageData::AppendDocumentText(TRecordWriter& out) const
{
    // The uses written are those of the drawing saved, not of what its
    // window drew last.
    CountBlockUses();
    out.AddLine("# Update By VARNPLOT FILE VER 3.0");
    out.AddLine("# Copyright (C) " + NowText() + " by " + UserName);
    out.AddLine("# All rights reserved");
    out.AddLine("# (DO NOT EDIT: machine generated)");
    Page->Write(&out, AnsiString());
    out.AddLine("\n");
    Reference->Write(&out, AnsiString());
    out.AddLine("\n");
}

bool TPageData::WriteDocumentText(const TRecordBytesReceiver& put) const
{
    return WriteRecordTextInPieces([this](TRecordWriter& out) { AppendDocumentText(out); }, put);
}

bool TPageData::SaveToFile(const AnsiString& path)
{
    // The safe save replaces the old file only once the new one is
    // complete: a failure (a write, memory) keeps it and the modified flag.
    if (!SaveContainerFile(*Images, path, [this](const TRecordBytesReceiver& put) {
            return WriteDocumentText(put);
        }))
        return false;
    Page->modified = 0;
    return true;
}

bool TPageData::SaveAsText(const AnsiString& path) const
{
    SafeSaveStream file(path);
    return file.IsOpen() &&
           WriteDocumentText([&file](std::string_view bytes) { return file.Write(bytes); }) &&
           file.Commit();
}

void TPageData::EnsureWriteLayer()
{
    // A write layer outside the layers that exist (or on a child that is not
    // a layer) moves to the first layer; a page without any layer gets one.
    if (CurrentLayer() != nullptr)
        return;
    const int n = SlotCount();
    for (int i = 0; i < n; ++i) {
        if (Layers[std::size_t(i)] != nullptr) {
            Page->writeLayer = i;
            return;
        }
    }
    const int index = Page->GetCount();
    if (index < kLayerSlots) {
        CreateLayer(index, FirstLayerName(), true, true, true, true, true, 1.0);
        Page->writeLayer = index;
        return;
    }
    // No slot is left behind the other children: the layer goes first.
    auto* layer = new TGLayar();
    layer->layerName = FirstLayerName();
    Page->InsertChild(0, layer);
    Page->writeLayer = 0;
}

void TPageData::InstallParsed(std::unique_ptr<TGPage> page, std::unique_ptr<TGReference> reference,
                              const TBlockExpansion& expansion)
{
    if (FiguresFreed)
        FiguresFreed(nullptr);
    DeselectAll();
    Page = std::move(page);
    Reference = std::move(reference);
    knownExpansion_ = expansion;
    // Right after loading, a hidden or locked layer is not searchable.
    FillLayerSlots(0);
    EnsureWriteLayer();
    FillLayerSlots(0);
    // The reader bounds without the block library: when there are block
    // definitions, their inserts are bounded again with it.
    if (Reference->GetCount() > 0)
        Page->UpdateBounds(Reference.get());
}

bool TPageData::ParseDocumentText(const TStringList& lines, const RecordProgress* progress)
{
    ParsedText parsed = ParseText(lines, progress);
    ExpansionRefused = parsed.expandsTooFar;
    if (!parsed.Usable())
        return false;
    InstallParsed(std::move(parsed.page), std::move(parsed.reference), parsed.expansion);
    return true;
}

bool TPageData::ParseDocumentText(std::string_view text, const RecordProgress* progress)
{
    RecordCursor cursor(text, progress);
    ParsedText parsed = ParseText(cursor);
    ExpansionRefused = parsed.expandsTooFar;
    if (!parsed.Usable())
        return false;
    InstallParsed(std::move(parsed.page), std::move(parsed.reference), parsed.expansion);
    return true;
}

bool TPageData::LoadFromFile(const AnsiString& path, const RecordProgress* progress)
{
    // Read into fresh objects and take them over only when all is well, so
    // that a damaged file leaves the document as it was. The record text is
    // parsed where it lies in the file's bytes, and a big text's pages are
    // given back as they are read. A text whose reading needs bytes again
    // that were given back (some of its records stand oddly) is read once
    // more from the file, giving nothing back.
    for (const bool giveBack : {true, false}) {
        auto images = std::make_unique<TMixStream>();
        ParsedText parsed;
        bool lost = false;
        const bool loaded = LoadContainerFile(*images, path, [&](std::string_view text, ReleasableText* pages) {
            RecordCursor cursor(text, progress, giveBack ? pages : nullptr);
            parsed = ParseText(cursor);
            lost = giveBack && pages != nullptr && pages->Lost();
            ExpansionRefused = !lost && parsed.expandsTooFar;
            return !lost && parsed.Usable();
        });
        if (lost)
            continue;
        if (!loaded)
            return false;
        InstallParsed(std::move(parsed.page), std::move(parsed.reference), parsed.expansion);
        FileName = path;
        Images = std::move(images);
        RebuildThumbnails();
        return true;
    }
    return false;
}

bool TPageData::LoadFromTextFile(const AnsiString& path, const RecordProgress* progress)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    RecordCursor lines(bytes, progress);
    ParsedText parsed = ParseText(lines);
    ExpansionRefused = parsed.expandsTooFar;
    if (!parsed.Usable())
        return false;
    FileName = path;
    if (!parsed.hasReference)
        ShowMessage(Sjis(u8"参照リストはありませんでした。"));
    InstallParsed(std::move(parsed.page), std::move(parsed.reference), parsed.expansion);
    return true;
}

AnsiString TPageData::ClipboardImageFile()
{
    return TDefFolder::GetSettingsFolder() + "/~~b.$$$";
}
