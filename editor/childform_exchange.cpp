// Figures exchanged with files: the selection saved as a figure file, figure
// files merged into the drawing or loaded for placement, Jw_cad figures
// loaded for placement, the placement clicks of figures and blocks, and the
// imports of tag texts and JWC drawings into the open drawing.

#include "editor/childform.h"

#include "document/containerfile.h"
#include "document/figurefile.h"
#include "document/pagedata.h"
#include "editor/tools_figures.h"
#include "figures/block.h"
#include "figures/blockuses.h"
#include "figures/figurekinds.h"
#include "figures/layers.h"
#include "figures/pasterehome.h"
#include "formats/imports.h"
#include "platform/beep.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "render/canvas2d.h"
#include "render/mixstream.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace {

constexpr double kDegToRad = M_PI / 180.0;

AnsiString ReadingText(const AnsiString& path) { return path + Sjis(u8"を読み込み中"); }

void ShowNoReference() { ShowMessage(Sjis(u8"参照リストはありませんでした。")); }

// What is said of a figure file refused for its expansion.
AnsiString ReadingRefused() { return Sjis(u8"を読み込めませんでした。"); }

// Whether target holds source's entries from base on, byte for byte.
bool HoldsEntriesAt(const TMixStream& target, const TMixStream& source, int base)
{
    if (base < 0 || target.Count() - base < source.Count())
        return false;
    for (int k = 0; k < source.Count(); ++k) {
        if (target.GetEntryName(base + k) != source.GetEntryName(k) ||
            target.GetEntryExt(base + k) != source.GetEntryExt(k) ||
            target.EntryBytes(base + k) != source.EntryBytes(k))
            return false;
    }
    return true;
}

TList ListOf(const std::vector<std::unique_ptr<TZukei>>& figures)
{
    TList list;
    list.reserve(figures.size());
    for (const auto& f : figures)
        list.push_back(f.get());
    return list;
}

// Whether the drawing takes figures coming in at level (TPageData::
// AllowsGrowth, notDone said when not): their inserts name sourceDefs'
// definitions, which come in with them as a paste brings them, or, without
// sourceDefs, the drawing's own. First each definition they reach counts
// as brought, at no cost in the library's size; where that is too much,
// those the drawing holds already are told apart on copies.
bool IncomingTaken(TPageData& doc, const TList& figures, const TGroup* sourceDefs, int level,
                   const AnsiString& notDone, TBlockExpansion& after)
{
    if (sourceDefs == nullptr)
        return doc.AllowsGrowth(
            MeasureBlockExpansion(figures, doc.Reference->children, TDefinitionsCounted::None, level), notDone, after);
    return doc.AllowsGrowth(
        MeasureBlockExpansion(figures, sourceDefs->children, TDefinitionsCounted::Reached, level), notDone, after,
        [&] { return doc.BroughtExpansion(figures, &sourceDefs->children, nullptr, level); });
}

// Clones of the group's figures, marked selected with all their vertices.
void CloneForPlacement(const TGroup& figures, TList& list)
{
    list.reserve(list.size() + figures.children.size());
    for (const TZukei* f : figures.children) {
        TZukei* copy = f->Clone();
        copy->SelectAllVertices(true);
        copy->SetSelected(true);
        list.push_back(copy);
    }
}

}  // namespace

// ------------------------------------------------------------ figure files

bool TChildForm::SaveSelectionToFile(const AnsiString& path)
{
    return SaveFigureFile(path, PageData->SelectionToEdit(), XY{PageData->BasePoint[0], PageData->BasePoint[1]},
                          PageData->Reference.get(), PageData->Images.get());
}

bool TChildForm::LoadZukeiFile(const AnsiString& path, bool grouped)
{
    TPageData& doc = *PageData;
    TGLayar* layer = doc.CurrentLayer();
    if (layer == nullptr)
        return false;
    BeginProgress(ReadingText(path));
    const TOneBeep beep;
    TFigureFileContent content;
    const bool read = ReadFigureFile(path, doc.Images->Count(), content);
    EndProgress();
    if (content.expansionRefused) {
        ShowMessage(BlockExpansionRefusal(path, ReadingRefused()));
        return false;
    }
    if (!read) {
        beep.Failed();
        return false;
    }
    if (!content.figures) {
        ShowNoReference();
        return false;
    }
    TGroup* defs = doc.Reference.get();
    TGReference* fileDefs = content.blocks.get();
    // The copies are made and measured before the step is taken: a copy
    // that is not finite leaves the drawing as it was. Their inserts are
    // measured with the file's definitions, which they name until they
    // come in.
    std::vector<std::unique_ptr<TZukei>> copies;
    copies.reserve(content.figures->children.size());
    for (const TZukei* f : content.figures->children) {
        std::unique_ptr<TZukei> copy(f->Clone());
        if (fileDefs != nullptr)
            copy->UpdateBounds(fileDefs);
        if (!ToolFigureIsFinite(copy.get())) {
            ReportToolFailure();
            return false;
        }
        copies.push_back(std::move(copy));
    }
    // A figure without a box (an insert that draws nothing) adds nothing to
    // their common box; figures of nothing else are taken where they stand.
    const bool boxed = std::any_of(copies.begin(), copies.end(), [](const auto& c) { return c->HasBox(); });
    double left = std::numeric_limits<double>::infinity(), bottom = left;
    for (const std::unique_ptr<TZukei>& copy : copies) {
        if (boxed && !copy->HasBox())
            continue;
        left = std::min(left, copy->left);
        bottom = std::min(bottom, copy->top);
    }
    // The drawing, saved, must open again: its inserts with the file's and
    // the definitions they bring stay within the bound, and the figures'
    // records, in a layer or the group the caller makes of them, within
    // what the reader takes.
    TBlockExpansion after;
    if (!IncomingTaken(doc, ListOf(copies), fileDefs, kLayerFigureLevel + (grouped ? 1 : 0),
                       FileNotDone(path, ReadingRefused()), after))
        return false;
    PushUndo(Sjis(u8"図形読込"));
    // The file's definitions that the drawing lacks come in, as with a
    // paste; the pictures the file's indexes name follow the drawing's.
    std::optional<TRehoming> rehoming;
    if (fileDefs != nullptr)
        rehoming.emplace(defs, nullptr, &fileDefs->children, nullptr);
    // The figures go to the origin together, by the lower left corner of
    // their common box, keeping their places relative to each other.
    const double dx = copies.empty() ? 0.0 : -left, dy = copies.empty() ? 0.0 : -bottom;
    for (std::unique_ptr<TZukei>& made : copies) {
        TZukei* f = made.release();
        if (rehoming)
            rehoming->Rehome(*f);
        if (dx != 0.0 || dy != 0.0) {
            f->SelectAllVertices(true);
            f->Transform(0.0, 0.0, dx, dy, 1.0, 1.0, 0.0, 0, defs);
        }
        if (rehoming)
            f->UpdateBounds(defs);
        layer->AddChild(f);
        f->SetSelected(true);
        doc.Selection.push_back(f);
    }
    AppendEntries(*content.images, *doc.Images);
    doc.RebuildThumbnails();
    doc.KeepExpansion(after);
    doc.Page->modified = 1;
    return true;
}

bool TChildForm::LoadZukeiFileForPlacement(const AnsiString& path)
{
    TPageData& doc = *PageData;
    const int base = doc.Images->Count();
    BeginProgress(ReadingText(path));
    const TOneBeep beep;
    TFigureFileContent content;
    const bool read = ReadFigureFile(path, base, content, true);
    EndProgress();
    if (content.expansionRefused) {
        ShowMessage(BlockExpansionRefusal(path, ReadingRefused()));
        return false;
    }
    // A file that gives no figures is said as one without its reference
    // list: the placement that follows would place nothing.
    if (!read)
        beep.Failed();
    if (!read || !content.figures) {
        ShowNoReference();
        return false;
    }
    PlacementImages = std::move(content.images);
    PlacementImageBase = base;
    PlacementText = std::move(content.text);
    PlacementBlocks = std::move(content.blocks);
    PlacementBlocksText = std::move(content.blocksText);
    CloneForPlacement(*content.figures, PlacementList);
    BeginFigurePlacement(0, 0);
    return true;
}

bool TChildForm::LoadJwcForPlacement(const AnsiString& path)
{
    if (!FileExists(path))
        return false;
    PlacementImages = std::make_unique<TMixStream>();
    PlacementImageBase = 0;
    PlacementText.clear();
    PlacementBlocks.reset();
    PlacementBlocksText.clear();
    ClearPlacementList();
    BeginProgress(ReadingText(path));
    const TOneBeep beep;
    const bool read = ReadJwcForPlacement(*PageData, path, WriteLayerScale(), PlacementList);
    EndProgress();
    if (!read)
        beep.Failed();
    return read;
}

bool TChildForm::PlacementImagesMissing()
{
    if (!PlacementImages || PlacementImages->Count() == 0)
        return false;
    const TMixStream& pictures = *PageData->Images;
    if (HoldsEntriesAt(pictures, *PlacementImages, PlacementImageBase))
        return false;
    // The pictures go at the end of the document's; where that is not where
    // the waiting figures' indexes point, they are read again for it.
    const int base = pictures.Count();
    if (base != PlacementImageBase) {
        std::unique_ptr<TGReference> figures, blocks;
        if (PlacementText.empty() || !ParseFigureFileText(PlacementText, base, figures) || !figures)
            return false;
        if (!PlacementBlocksText.empty() && (!ParseFigureFileText(PlacementBlocksText, base, blocks) || !blocks))
            return false;
        ClearPlacementList();
        CloneForPlacement(*figures, PlacementList);
        PlacementBlocks = std::move(blocks);
        PlacementImageBase = base;
    }
    return true;
}

// --------------------------------------------------------------- placing

bool TChildForm::PasteZukeiAt(double x, double y)
{
    TGLayar* layer = PageData->CurrentLayer();
    if (PlacementList.empty() || layer == nullptr)
        return true;
    const bool picturesMissing = PlacementImagesMissing();
    const TOptionValues& o = OptionValues();
    if (!StripScalesUsable(o.zukeiScaleX, o.zukeiScaleY) || !StripAngleUsable(o.zukeiAngle))
        return true;
    const double a = o.zukeiAngle * kDegToRad;
    TGroup* defs = PageData->Reference.get();
    // The waiting figures' inserts name the file's definitions until they
    // are placed: they are measured with those, whatever this drawing holds
    // at the same numbers (nothing, or other definitions).
    TGroup* named = PlacementBlocks != nullptr ? PlacementBlocks.get() : defs;
    std::vector<std::unique_ptr<TZukei>> copies;
    copies.reserve(PlacementList.size());
    for (const TZukei* f : PlacementList) {
        std::unique_ptr<TZukei> copy(f->Clone());
        // Measured with the definitions its inserts name (an insert read
        // from a file was measured without them): a scale that makes a
        // figure too large to draw is refused as the block dialog and the
        // picture placement refuse such a size.
        copy->UpdateBounds(named);
        if (FigureValuesFinite(*copy) && !ScaledSizeUsable(*copy, o.zukeiScaleX, o.zukeiScaleY)) {
            ShowMessage(Sjis(u8"倍率が不正です"));
            return true;
        }
        copy->SelectAllVertices(true);
        copy->Transform(0.0, 0.0, x, y, o.zukeiScaleX, o.zukeiScaleY, a, 0, named);
        if (PlacementBlocks != nullptr)
            copy->UpdateBounds(named);
        if (!ToolFigureIsFinite(copy.get()) || !FigureValuesFinite(*copy)) {
            // Only the strip's scale can take a finite figure out of the
            // numbers; one that came so from its file cannot be placed.
            if (FigureValuesFinite(*f))
                ShowMessage(Sjis(u8"倍率が不正です"));
            else
                ReportToolFailure();
            return true;
        }
        copies.push_back(std::move(copy));
    }
    // The drawing, saved, must open again: its inserts with the copies' and
    // the definitions they bring stay within the bound.
    TBlockExpansion after;
    if (!IncomingTaken(*PageData, ListOf(copies), PlacementBlocks.get(), kLayerFigureLevel,
                       Sjis(u8"図形を配置できませんでした。"), after))
        return false;
    PushUndo(Sjis(u8"図形貼付"));
    // The file's pictures come in under the placement's own step: an Undo
    // of the placement takes them away with it.
    if (picturesMissing) {
        AppendEntries(*PlacementImages, *PageData->Images);
        PageData->RebuildThumbnails();
        // The figures are drawn below with the pictures: the canvas must
        // not keep the list that was just freed.
        BindDocumentToCanvas();
    }
    // The file's definitions the drawing lacks come in with the first
    // placement that needs them, as with a paste; later ones find them.
    std::optional<TRehoming> rehoming;
    if (PlacementBlocks != nullptr)
        rehoming.emplace(defs, nullptr, &PlacementBlocks->children, nullptr);
    PageData->DeselectAll();
    const TGPage& page = *PageData->Page;
    Canvas2d->PreviewMode = false;
    for (std::unique_ptr<TZukei>& made : copies) {
        TZukei* f = made.release();
        if (rehoming)
            rehoming->Rehome(*f);
        if (o.useWriteAttributes) {
            f->SetPenColor(page.penColor);
            f->SetLineType2(page.lineType);
            f->SetBrushColor(page.brushColor);
            f->SetFontColor(page.fontColor);
        }
        layer->AddChild(f);
        f->SetSelected(true);
        PageData->Selection.push_back(f);
        f->Draw(Canvas2d.get(), defs, false);
    }
    PageData->KeepExpansion(after);
    PageData->Page->modified = 1;
    return true;
}

void TChildForm::FollowChosenBlock()
{
    if (PendingBlockNo < 0 || PlacementList.empty())
        return;
    const auto* chosen = dynamic_cast<const TGroup*>(PlacementList.front());
    TGroup* defs = PageData->Reference.get();
    if (chosen == nullptr || defs == nullptr)
        return;
    const std::string content = DefinitionContent(*chosen);
    const auto holds = [&](int i) {
        const auto* definition = dynamic_cast<const TGroup*>(defs->GetChild(i));
        return definition != nullptr && definition->children.size() == chosen->children.size() &&
               DefinitionContent(*definition) == content;
    };
    if (PendingBlockNo < defs->GetCount() && holds(PendingBlockNo))
        return;
    for (int i = 0; i < defs->GetCount(); ++i) {
        if (holds(i)) {
            PendingBlockNo = LastBlockIndex = i;
            return;
        }
    }
    ClearPlacementList();
}

bool TChildForm::InsertBlockAt(double x, double y)
{
    TGroup* defs = PageData->Reference.get();
    TGLayar* layer = PageData->CurrentLayer();
    if (PlacementList.empty() || layer == nullptr || PendingBlockNo < 0 || defs == nullptr ||
        PendingBlockNo >= defs->GetCount())
        return true;
    const TOptionValues& o = OptionValues();
    if (!StripScalesUsable(o.zukeiScaleX, o.zukeiScaleY) || !StripAngleUsable(o.zukeiAngle))
        return true;
    auto block = std::make_unique<TBlock>();
    block->dx = x;
    block->dy = y;
    block->no = PendingBlockNo;
    // Measured at its own size first: the strip's scales must not make it
    // too large to draw, as the block dialog refuses such a size.
    block->UpdateBounds(defs);
    if (FigureValuesFinite(*block) && !ScaledSizeUsable(*block, o.zukeiScaleX, o.zukeiScaleY)) {
        ShowMessage(Sjis(u8"倍率が不正です"));
        return true;
    }
    block->sx = o.zukeiScaleX;
    block->sy = o.zukeiScaleY;
    block->rad = o.zukeiAngle * kDegToRad;
    block->SelectAllVertices(true);
    block->UpdateBounds(defs);
    block->CopyAttributes(PageData->Page.get());
    if (!ToolFigureIsFinite(block.get()) || !FigureValuesFinite(*block)) {
        if (FigureValuesFinite(*defs->GetChild(PendingBlockNo)))
            ShowMessage(Sjis(u8"倍率が不正です"));
        else
            ReportToolFailure();
        return true;
    }
    // The drawing, saved, must open again: its inserts' expansion stays
    // within the bound with this one's.
    TBlockExpansion after;
    const TBlockExpansion added =
        MeasureBlockExpansion(TList{block.get()}, defs->children, TDefinitionsCounted::None, kLayerFigureLevel);
    if (!PageData->AllowsGrowth(added, Sjis(u8"ブロック図形を配置できませんでした。"), after))
        return false;
    PushUndo(Sjis(u8"ブロック図形貼付"));
    PageData->DeselectAll();
    TBlock* placed = block.release();
    layer->AddChild(placed);
    PageData->Selection.push_back(placed);
    placed->SetSelected(true);
    placed->SelectAllVertices(true);
    PageData->KeepExpansion(after);
    NoteChangedFigures(TList{placed});
    RedrawChanged();
    PageData->Page->modified = 1;
    return true;
}

bool TChildForm::PrepareBlockPlacement(int index, std::unique_ptr<TPageData> edited)
{
    const TPageData& source = edited != nullptr ? *edited : *PageData;
    if (index < 0 || source.Reference == nullptr || index >= source.Reference->GetCount()) {
        ClearPlacementList();
        return false;
    }
    PushUndo(Sjis(u8"図形リスト参照"));
    const bool taken = edited != nullptr;
    if (taken) {
        edited->ClearSelectionMarks();
        InstallDocument(std::move(edited));
    }
    ClearPlacementList();
    // The definition waits, not a figure file's figures.
    PlacementBlocks.reset();
    PlacementBlocksText.clear();
    PageData->DeselectAll();
    if (taken) {
        RedrawView(true);
    } else {
        // Only the selection went: no figure changed, for an Undo neither.
        NoteChangedFigures(TList{});
        RedrawChanged();
    }
    PageData->Page->modified = 1;
    LastBlockIndex = index;
    PendingBlockNo = index;
    TZukei* definition = PageData->Reference->GetChild(index)->Clone();
    definition->SetSelected(true);
    PlacementList.push_back(definition);
    return true;
}

void TChildForm::PlaceWaitingFiguresAt(const XY& point, const QPoint& pixel, bool block)
{
    RubberA = RubberB = RubberCursor = pixel;
    bool taken = true;
    if (block) {
        taken = InsertBlockAt(point.x, point.y);
        BeginBlockPlacement(0, 0);
    } else {
        taken = PasteZukeiAt(point.x, point.y);
        BeginFigurePlacement(0, 0);
    }
    if (host_.actions != nullptr)
        host_.actions->UncheckInterruptActions();
    SetToolStep(block ? BlockPlacementMode() : FigurePlacementMode());
    RedrawView(false);
    // A placement the drawing could not take (it would not open again)
    // leaves it as it was, unmarked.
    if (taken)
        PageData->Page->modified = 1;
}

// ----------------------------------------------------------------- imports

bool TChildForm::InsertVpFile(const AnsiString& path)
{
    BeginProgress(ReadingText(path));
    const TOneBeep beep;
    // The layer brought in is the drawing's: a step of its own and a
    // change to save.
    PushUndo(Sjis(u8"テンプレート挿入"));
    const bool read = ImportTagText(*PageData, path);
    if (read) {
        PageData->LoadMissingTextureImages(ExtractFilePath(path), true);
        PageData->Page->modified = 1;
    } else {
        beep.Failed();
    }
    EndProgress();
    PageData->RebuildLayerTable();
    RefreshLayerTabs();
    RedrawView(true);
    return read;
}

bool TChildForm::InsertZukeiFile(const AnsiString& path)
{
    BeginProgress(ReadingText(path));
    const TOneBeep beep;
    // The figures brought in are the drawing's: a step of its own and a
    // change to save.
    PushUndo(Sjis(u8"図形読込"));
    const bool read = ImportTagTextToLayer(*PageData, path, PageData->Page->writeLayer, {}, &PageData->Selection);
    if (read) {
        PageData->LoadMissingTextureImages(ExtractFilePath(path), true);
        PageData->Page->modified = 1;
    } else {
        beep.Failed();
    }
    EndProgress();
    return read;
}

bool TChildForm::InsertJwcFile(const AnsiString& path)
{
    BeginProgress(ReadingText(path));
    const TOneBeep beep;
    PushUndo(Sjis(u8"JWC読込"));
    // The imported figures make their groups alone: what was selected
    // before stays where it is.
    PageData->DeselectAll();
    TList working;
    const bool read = ::InsertJwcFile(*PageData, path, &working);
    if (read)
        PageData->LoadMissingTextureImages(ExtractFilePath(path), true);
    else
        beep.Failed();
    EndProgress();
    if (read)
        PageData->Page->modified = 1;
    return read;
}
