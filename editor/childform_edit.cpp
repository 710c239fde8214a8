// The edit commands of a document window on its selection: the internal
// clipboard (cut, copy, paste), delete, group, ungroup, block release, the
// drawing order, texts split into characters and the attribute filter of
// the selection. The document's services do the work; the window adds the
// undo step, the choice by the select mode, the base-point offset of a
// paste, the redraw and the hints.

#include "editor/childform.h"

#include "document/pagedata.h"
#include "document/selectionconvert.h"
#include "editor/toolmode.h"
#include "figures/blockuses.h"
#include "figures/frontmoves.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sikaku.h"
#include "platform/encoding.h"
#include "platform/prompter.h"

#include <memory>

namespace {

// Figures made only to be copied from: they go when the command ends,
// whatever happens on its way.
struct TOwnedList {
    TList figures;
    TOwnedList() = default;
    TOwnedList(const TOwnedList&) = delete;
    TOwnedList& operator=(const TOwnedList&) = delete;
    ~TOwnedList()
    {
        for (TZukei* f : figures)
            delete f;
    }
};

// The order commands keep the layers' indexes of where their figures lie
// (only the runs of their numbers change); a list whose order changed too
// much for that loses its index, which the part's drawing would build again
// first: past some 250,000 figures in a layer that costs more than the
// whole drawing (the benchmark drawing at 1,000,000 figures: 810 ms in
// part, 260 ms whole), which leaves the index for later.
constexpr std::size_t kReorderedInPart = 250000;

bool AnyLargeLayerUnindexed(TPageData& doc)
{
    bool large = false;
    doc.ForEachLayer([&large](TGLayar* layer, int) {
        large = large || (layer->children.size() > kReorderedInPart && layer->IndexBytes() == 0 && !layer->IndexOnItsWay());
    });
    return large;
}

// After a change of the drawing order: as RedrawChanged, but whole where a
// large layer lost its index.
void RedrawReordered(TChildForm& form)
{
    if (AnyLargeLayerUnindexed(*form.PageData))
        form.RedrawView(true);
    else
        form.RedrawChanged();
}

}  // namespace

// ---------------------------------------------------------------- clipboard

void TChildForm::CutSelection()
{
    TClipboardLists* clip = host_.shared != nullptr ? host_.shared->Clipboard() : nullptr;
    if (clip == nullptr)
        return;
    EditBasePoint = BasePoint();
    PushUndo(Sjis(u8"切り取り"));
    TPageData& doc = *PageData;
    NoteChangedFigures(doc.Selection);
    // The groups mode selects whole top-level figures only; every other
    // mode may have selected figures inside groups.
    if (ToolMode == tmSelectGroups)
        doc.CutSelection(&doc.Selection, &clip->Figures, doc.Reference.get(), &clip->Blocks);
    else
        doc.CutSelectionInTree(&doc.Selection, &clip->Figures, doc.Reference.get(), &clip->Blocks);
    clip->BasePoint[0] = EditBasePoint.x;
    clip->BasePoint[1] = EditBasePoint.y;
    RedrawChanged();
}

void TChildForm::CopySelection()
{
    TClipboardLists* clip = host_.shared != nullptr ? host_.shared->Clipboard() : nullptr;
    if (clip == nullptr)
        return;
    EditBasePoint = BasePoint();
    TPageData& doc = *PageData;
    doc.CopySelection(&doc.Selection, &clip->Figures, doc.Reference.get(), &clip->Blocks);
    clip->BasePoint[0] = EditBasePoint.x;
    clip->BasePoint[1] = EditBasePoint.y;
}

bool TChildForm::PasteClipboard() { return PasteClipboardAs(Sjis(u8"貼り付け"), true); }

bool TChildForm::PasteClipboardInPlace() { return PasteClipboardAs(Sjis(u8"元の位置へ貼付"), false); }

bool TChildForm::PlanPaste(TClipboardLists& clip, const TMixStream* kept, const AnsiString& notDone,
                           TPastePlan& plan)
{
    if (PageData->PreparePaste(&clip.Figures, &clip.Blocks, kept, plan))
        return true;
    if (plan.refused != TGrowth::Taken)
        ShowMessage(notDone + "\n" + GrowthCause(plan.refused));
    else
        ReportOpenFailure(TPageData::ClipboardImageFile(), false);
    return false;
}

bool TChildForm::PasteClipboardAs(const AnsiString& caption, bool toBasePoint)
{
    return PasteClipboardAs(caption, toBasePoint, Sjis(u8"貼り付けできませんでした。"));
}

bool TChildForm::PasteClipboardAs(const AnsiString& caption, bool toBasePoint, const AnsiString& notDone)
{
    TClipboardLists* clip = host_.shared != nullptr ? host_.shared->Clipboard() : nullptr;
    if (clip == nullptr)
        return false;
    TPageData& doc = *PageData;
    // Everything the paste reads is read before its step: a paste that
    // cannot give what was copied, or that the drawing would not take (it
    // would not open again), changes nothing.
    TPastePlan plan;
    if (!PlanPaste(*clip, clip->Pictures.get(), notDone, plan))
        return false;
    PushUndo(caption);
    doc.PasteClipboard(&clip->Figures, &doc.Selection, doc.Reference.get(), plan);
    if (toBasePoint) {
        const double dx = EditBasePoint.x - clip->BasePoint[0];
        const double dy = EditBasePoint.y - clip->BasePoint[1];
        for (TZukei* f : doc.Selection) {
            f->SelectAllVertices(true);
            f->Transform(0.0, 0.0, dx, dy, 1.0, 1.0, 0.0, 0, doc.Reference.get());
        }
        if (!doc.Selection.empty())
            doc.FiguresEdited(doc.Selection);
    }
    NoteChangedFigures(doc.Selection);
    RedrawChanged();
    return true;
}

// ------------------------------------------------------ delete and groups

void TChildForm::DeleteSelection()
{
    PushUndo(Sjis(u8"削除"));
    DeleteSelectionUnderSnapshot();
}

void TChildForm::DeleteSelectionUnderSnapshot()
{
    TPageData& doc = *PageData;
    // Named while they stand: the area they leave is drawn anew.
    NoteChangedFigures(doc.Selection);
    // Only the shapes mode selects figures inside groups to be deleted
    // alone; elsewhere whole top-level figures go.
    if (ToolMode == tmSelectShapes)
        doc.DeleteSelectionInTree(&doc.Selection);
    else
        doc.DeleteSelection(&doc.Selection);
    RedrawChanged();
}

void TChildForm::GroupSelection(const AnsiString& name)
{
    TPageData& doc = *PageData;
    if (doc.Selection.empty())
        return;
    // A member beside its own group goes into the new group with that
    // group, not a second time.
    const TList grouped = doc.SelectionToEdit();
    // The drawing, saved, must open again: the figures one level deeper,
    // in the group, their inserts' drawings a level deeper too (what they
    // draw stays).
    TBlockExpansion added = MeasureBlockExpansion(grouped, doc.Reference->children, TDefinitionsCounted::None,
                                                  kLayerFigureLevel + 1);
    added.figures = 0;
    added.lists = std::max<std::int64_t>(added.lists, kLayerFigureLevel + 1);
    TBlockExpansion after;
    if (!doc.AllowsGrowth(added, Sjis(u8"グループ化できませんでした。"), after))
        return;
    PushUndo(Sjis(u8"グループ化"));
    NoteChangedFigures(doc.Selection);
    doc.Selection = grouped;
    doc.GroupSelection(&doc.Selection, name, doc.Reference.get());
    doc.KeepExpansion(after);
    doc.Page->modified = 1;
    NoteChangedFigures(doc.Selection);
    RedrawChanged();
    ShowCursorHint(20, 20, Sjis(u8"セレクト図形をグループ化しました"));
}

void TChildForm::UngroupSelection()
{
    TPageData& doc = *PageData;
    if (doc.Selection.empty())
        return;
    PushUndo(Sjis(u8"グループ解除"));
    // The members come out where the groups drew them.
    NoteChangedFigures(doc.Selection);
    doc.Ungroup(&doc.Selection, doc.Reference.get());
    RedrawChanged();
    ShowCursorHint(20, 20, Sjis(u8"グループを解除しました"));
}

void TChildForm::ExplodeSelectedBlocks()
{
    TPageData& doc = *PageData;
    if (doc.Selection.empty())
        return;
    // The drawing, saved, must open again: the definitions' figures lie a
    // level below the inserts they replace.
    TBlockExpansion after;
    if (!doc.AllowsGrowth(doc.ExplosionExpansion(doc.Selection), Sjis(u8"ブロック解除できませんでした。"), after))
        return;
    PushUndo(Sjis(u8"ブロック解除"));
    NoteChangedFigures(doc.Selection);
    doc.ExplodeBlocks(&doc.Selection, doc.Reference.get());
    doc.KeepExpansion(after);
    NoteChangedFigures(doc.Selection);
    RedrawChanged();
    ShowCursorHint(20, 20, Sjis(u8"ブロックを解除し、基本図形に変換・追加しました"));
}

// ---------------------------------------------------------- drawing order

namespace {

void BringToTop(TChildForm& form, const AnsiString& caption, TFrontMoves (*movesOf)(TGroup&))
{
    // Worked out before the step, reading the lists only: a drawing in
    // that order already moves nothing and takes no step.
    const TFrontMoves moves = movesOf(*form.PageData->Page);
    if (moves.empty())
        return;
    form.PushUndo(caption);
    // What moves is drawn anew where it lies.
    TList moved;
    form.PageData->ReorderLists(moves, &moved);
    form.NoteChangedFigures(moved);
    RedrawReordered(form);
}

}  // namespace

void TChildForm::BringCutLinesToTop() { BringToTop(*this, Sjis(u8"カット線移動"), CutLinesToFrontMoves); }

void TChildForm::BringTextsToTop() { BringToTop(*this, Sjis(u8"文字移動"), TextsToFrontMoves); }

void TChildForm::BringCutLinesAndTextsToTop()
{
    // One command: the texts' moves join the cut lines' step, so that one
    // Undo gives back the order as it was before both.
    const std::uint64_t steps = undoStepsTaken_;
    BringCutLinesToTop();
    JoinStepsToNewest(undoStepsTaken_ != steps);
    BringTextsToTop();
    JoinStepsToNewest(false);
}

void TChildForm::OrderSelectionTop() { OrderSelection(true); }

void TChildForm::OrderSelectionBottom() { OrderSelection(false); }

void TChildForm::OrderSelection(bool toTop)
{
    TPageData& doc = *PageData;
    // Figures in order already: nothing moves, no step.
    if (!doc.OrderSelectionMoves(&doc.Selection, ToolMode != tmSelectShapes, toTop))
        return;
    PushUndo(Sjis(u8"ｵｰﾀﾞｰﾄｯﾌﾟ"));
    // Only the figures listed move in their lists: they lie where they lay.
    NoteChangedFigures(doc.Selection);
    // Figures inside groups move within their groups' lists.
    if (ToolMode == tmSelectShapes)
        doc.OwnContainersOf(doc.Selection);
    doc.OrderSelection(&doc.Selection, ToolMode != tmSelectShapes, toTop);
    RedrawReordered(*this);
}

// ------------------------------------------------------------ text split

void TChildForm::SplitSelectedTexts()
{
    TPageData& doc = *PageData;
    if (doc.Selection.empty()) {
        ShowCursorHint(0, 0, Sjis(u8"選択されていません"));
        return;
    }
    PushUndo(Sjis(u8"文字分解"));
    NoteChangedFigures(doc.Selection);
    TOwnedList characters;
    // The selection keeps only its texts; their characters come as new
    // figures that no container holds.
    SplitListedTexts(doc, doc.Selection, characters.figures);
    NoteChangedFigures(characters.figures);
    // Without a write layer the characters have nowhere to go, and the
    // texts stay rather than vanish.
    TGLayar* layer = doc.CurrentLayer();
    if (!characters.figures.empty() && layer != nullptr) {
        doc.DeleteSelectionInTree(&doc.Selection);
        doc.DeselectAll();
        // The characters join the end of the write layer, bounded and
        // unselected, nothing selected.
        TGroup* defs = doc.Reference.get();
        for (TZukei* c : characters.figures) {
            c->UpdateBounds(defs);
            c->SetSelected(false);
            layer->AddChild(c);
        }
        characters.figures.clear();
    }
    RedrawChanged();
}

// ------------------------------------------------------ attribute filter

void TChildForm::FilterSelection(const TSelectSetting* filter)
{
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    GetSelectionBounds(x1, y1, x2, y2);
    // A figure lying on the selection's box passes the box test.
    constexpr double kGrowth = 0.01;
    TPageData& doc = *PageData;
    doc.Page->FilterSelectionInRect(&doc.Selection, x1 - kGrowth, y1 - kGrowth, x2 + kGrowth, y2 + kGrowth,
                                    filter, 2, doc.Reference.get());
    RedrawView(false);
}
