// Undo of a document window: snapshots of the document taken before every
// change, restored newest first. A snapshot holds the same figures as the
// document (TPageData::SharingCopy): what a change touches the document
// copies before it changes it, so the snapshot keeps it as it was. Undo
// takes the snapshot over as it is. There is no redo.

#include "editor/childform.h"

#include "document/pagedata.h"
#include "editor/toolmode.h"
#include "figures/layers.h"
#include "platform/encoding.h"
#include "render/canvas2d.h"

#include <QTabBar>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

// Under the sharing audit every snapshot's text is kept as it was taken and
// compared when the snapshot is taken over or dropped: a change that wrote
// into a figure it shares, by a member or a field, shows there.
std::unordered_map<const TPageData*, std::string>& AuditedTexts()
{
    static std::unordered_map<const TPageData*, std::string> texts;
    return texts;
}

// The text without its header (which tells the time of writing) and the
// definitions' use counts, which every drawing counts
// anew (no content: a snapshot's count follows the drawing of the document
// that shares its definitions).
std::string TextOf(const TPageData& document)
{
    TRecordWriter out;
    document.BuildDocumentText(out);
    const std::string_view text = out.Bytes();
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        const std::string_view line = text.substr(at, end - at);
        if (line.find(".use=") == std::string_view::npos && line.front() != '#')
            kept += line;
        at = end;
    }
    return kept;
}

void AuditTaken(const TPageData& snapshot)
{
    if (TFigureSharing::audit)
        AuditedTexts()[&snapshot] = TextOf(snapshot);
}

void AuditLeft(const TPageData* snapshot)
{
    if (snapshot == nullptr)
        return;
    const auto it = AuditedTexts().find(snapshot);
    if (it == AuditedTexts().end())
        return;
    if (TextOf(*snapshot) != it->second)
        ++TFigureSharing::violations;
    AuditedTexts().erase(it);
}

AnsiString UndoCaption() { return Sjis(u8"元に戻る(&U)"); }

// A copy of a document carries its figures' selected marks but not its
// selection list; the copy a window takes over starts with nothing selected.
// A document read from a file has no marks, so its road needs no walk.
std::unique_ptr<TPageData> SelectionFreeCopy(const TPageData& source)
{
    auto copy = std::make_unique<TPageData>(source);
    copy->ClearSelectionMarks();
    return copy;
}

// Under the sharing audit a snapshot taken over must carry no mark after
// its marks were cleared beside the document it replaces.
void AuditMarksCleared(const TPageData& document)
{
    if (!TFigureSharing::audit)
        return;
    for (const TZukei* child : document.Page->children)
        if (const auto* layer = dynamic_cast<const TGroup*>(child))
            for (const TZukei* f : layer->children)
                if (f->selected)
                    ++TFigureSharing::violations;
}

}  // namespace

void TChildForm::EnableUndo(bool on)
{
    if (host_.actions != nullptr)
        host_.actions->SetActionEnabled(TActionId::EditUndoAction, on);
}

void TChildForm::EnableRedo(bool on)
{
    if (host_.actions != nullptr)
        host_.actions->SetActionEnabled(TActionId::EditRedoAction, on);
}

void TChildForm::ClearUndoList()
{
    if (spareDocument_ != nullptr) {
        spareDocument_->Clear();
        spareDocument_.reset();
    }
    for (auto& snapshot : UndoList)
        if (snapshot != nullptr) {
            AuditLeft(snapshot.get());
            snapshot->Clear();
        }
    UndoList.clear();
    undoChanges_.clear();
    settingRun_ = false;
}

std::unique_ptr<TPageData> TChildForm::TakeOldestSnapshot()
{
    if (UndoList.empty())
        return nullptr;
    std::unique_ptr<TPageData> taken = std::move(UndoList.front());
    AuditLeft(taken.get());
    UndoList.erase(UndoList.begin());
    if (!undoChanges_.empty())
        undoChanges_.erase(undoChanges_.begin());
    return taken;
}

std::unique_ptr<TPageData> TChildForm::TakeNewestSnapshot()
{
    if (UndoList.empty())
        return nullptr;
    std::unique_ptr<TPageData> taken = std::move(UndoList.back());
    AuditLeft(taken.get());
    UndoList.pop_back();
    if (undoChanges_.size() > UndoList.size())
        undoChanges_.resize(UndoList.size());
    return taken;
}

void TChildForm::DropOldestSnapshot()
{
    if (std::unique_ptr<TPageData> dropped = TakeOldestSnapshot())
        dropped->Clear();
}

void TChildForm::DropNewestSnapshot()
{
    if (std::unique_ptr<TPageData> dropped = TakeNewestSnapshot())
        dropped->Clear();
}

void TChildForm::EmptyUndoList()
{
    ClearUndoList();
    EnableUndo(false);
    if (host_.actions != nullptr)
        host_.actions->SetActionCaption(TActionId::EditUndoAction, UndoCaption());
}

void TChildForm::ResetUndoIfAtStart()
{
    if (UndoCursor == 0)
        EmptyUndoList();
}

void TChildForm::PushUndo(const AnsiString& caption)
{
    // Any other change ends a run of setting changes: the next one takes a
    // step of its own, so that Undo takes back the edit and not the run.
    settingRun_ = false;
    if (joinSteps_ && UndoCursor > 0 && UndoCursor == int(UndoList.size()))
        return;
    PushUndoBeyond(caption, 0);
}

void TChildForm::PushUndoBeyond(const AnsiString& caption, int beyond)
{
    settingRun_ = false;
    LastUndoCaption = caption;
    ++undoStepsTaken_;
    // Levels of 0 or less keep one snapshot.
    const int levels = std::max(UndoLevels, 0) + beyond;
    // The new snapshot is made out of the last document to go (the one
    // nearest the shown document: an Undo's left one, else the newest of
    // the oldest), so that the figures both hold at the same place are not
    // touched; any other goes whole.
    std::unique_ptr<TPageData> dropped;
    const auto drop = [&dropped](std::unique_ptr<TPageData> going) {
        if (going == nullptr)
            return;
        if (dropped != nullptr)
            dropped->Clear();
        dropped = std::move(going);
    };
    if (UndoCursor >= levels)
        for (int i = UndoCursor - levels; i > 0; --i)
            drop(TakeOldestSnapshot());
    UndoCursor = std::min(UndoCursor, int(UndoList.size()));
    while (int(UndoList.size()) > UndoCursor)
        drop(TakeNewestSnapshot());
    // A document left without a step is the nearest of all.
    drop(std::move(spareDocument_));
    UndoList.shrink_to_fit();
    UndoList.push_back(PageData->SharingCopy(std::move(dropped)));
    AuditTaken(*UndoList.back());
    UndoCursor = int(UndoList.size());
    // Until the change names what it touches, an Undo of it draws whole.
    undoChanges_.resize(UndoList.size() - 1);
    undoChanges_.push_back(TChangeNote{});
    change_ = TChangeNote{};
    changeOpen_ = true;
    EnableUndo(true);
}

void TChildForm::PushSettingStep(const AnsiString& caption)
{
    // The run's step is the newest one and shown: the snapshot taken
    // before the run's first change holds the settings as they were. Every
    // change of the run marks the drawing: unmarked since, it was saved,
    // and Undo is to come back to the drawing as saved.
    if (settingRun_ && PageData->Page->modified != 0 && UndoCursor > 0 && UndoCursor == int(UndoList.size()))
        return;
    PushUndo(caption);
    settingRun_ = true;
}

void TChildForm::MakeUndoRoom()
{
    const int kept = std::max(UndoLevels, 0) + 1;
    while (UndoCursor > kept && !UndoList.empty()) {
        DropOldestSnapshot();
        --UndoCursor;
    }
}

void TChildForm::Undo()
{
    settingRun_ = false;
    if (StepToolBack()) {
        PageData->DeselectAll();
        if (!RestoreSnapshot()) {
            UndoCursor = 0;
            EmptyUndoList();
            EnableRedo(false);
        } else {
            --UndoCursor;
            RedrawView(false);
            // Nothing remains to go forward to: the list is emptied.
            if (UndoCursor <= 0)
                EmptyUndoList();
        }
    }
    if (host_.actions != nullptr)
        host_.actions->SetActionChecked(TActionId::ShowCuttingPreviewAction, Canvas2d->ColorCodedLines);
}

void TChildForm::InstallDocument(std::unique_ptr<TPageData> document, const TChangeNote* changed,
                                 std::unique_ptr<TPageData>* left, TSavedName name)
{
    if (name == TSavedName::Kept && PageData != nullptr) {
        document->FileName = PageData->FileName;
        document->Folder = PageData->Folder;
    }
    ++documentGeneration_;
    // A font name typed on goes into a step of its own on this document.
    textTypingStep_ = 0;
    // The figures the tools hold belong to the document about to go.
    ClearPickedFigures();
    const TDCanvas2d::RectD view = Canvas2d->Window;
    // Drawn in part or whole, the picture is the one a whole redraw of the
    // view gives, in its line widths: a part drawn in other widths than
    // the rest would leave a picture that is neither.
    const bool trueWidth = TrueWidthShown();
    // The picture kept, and only the changed part drawn anew, when it
    // shows the view the change was named in, in the same line widths.
    const bool inPart = changed != nullptr && changed->known && renderingDeferred_ == 0 && !NeedsRender &&
                        !Canvas2d->PictureDue() && changed->view == ViewStampNow(trueWidth);
    if (left != nullptr) {
        // Its figures leave the window as a freed document's would.
        if (PageData->FiguresFreed)
            PageData->FiguresFreed(nullptr);
        PageData->FiguresFreed = nullptr;
        PageData->DeselectAll();
        *left = std::move(PageData);
    } else {
        PageData->Clear();
    }
    PageData = std::move(document);
    ListenToDocument();
    FollowChosenBlock();
    change_ = TChangeNote{};
    changeOpen_ = false;
    settingRun_ = false;

    PageData->RebuildLayerTable();
    PageData->RebuildThumbnails();
    if (inPart) {
        Canvas2d->Palette = PageData->Palette.get();
        ShowSheetOnCanvas();
        BindDocumentToCanvas();
        Canvas2d->SetPenMode(pmCopy);
        const auto& parts = changed->areas.Parts();
        if (std::all_of(parts.begin(), parts.end(), [&](const TPictureArea& area) {
                return PageData->DrawPageArea(Canvas2d.get(), trueWidth, area);
            })) {
            if (host_.optionBar != nullptr)
                host_.optionBar->SetBasePoint(PageData->BasePoint[0], PageData->BasePoint[1]);
            ShowPageCaptions();
            RefreshLayerTabs();
            PrepareIndexesAfterPicture();
            NeedsRender = false;
            ReprojectInputPoints();
            return;
        }
    }
    ReplaceCanvas(true);
    if (host_.optionBar != nullptr)
        host_.optionBar->SetBasePoint(PageData->BasePoint[0], PageData->BasePoint[1]);
    // The captions name the sheet, the scale and the grid of the document
    // now shown (an Undo of a paper change puts the old ones back).
    ShowPageCaptions();
    RefreshLayerTabs();
    Canvas2d->SetViewport(0, 0, PaintWidth(), PaintHeight());
    // The sheet and grid of the document put back; the view stays as it
    // was, and so does whether a fit is owed for when the window is seen.
    ShowSheetOnCanvas();
    Canvas2d->SetWindow(view.left, view.top, view.right, view.bottom);
    if (renderingDeferred_ == 0)
        MakeDuePictures();
    Canvas2d->Clear();
    BindDocumentToCanvas();
    if (renderingDeferred_ > 0) {
        NeedsRender = true;
    } else {
        PageData->DrawPage(Canvas2d.get(), trueWidth);
        PrepareIndexesAfterPicture();
        NeedsRender = false;
    }
    ReprojectInputPoints();
}

bool TChildForm::RestoreSnapshot()
{
    if (UndoList.empty()) {
        EnableUndo(false);
        EnableRedo(false);
        return false;
    }
    if (UndoCursor < 1 || UndoCursor > int(UndoList.size())) {
        EnableUndo(false);
        return false;
    }
    std::unique_ptr<TPageData>& snapshot = UndoList[std::size_t(UndoCursor - 1)];
    if (snapshot == nullptr) {
        EnableUndo(false);
        return false;
    }
    AuditLeft(snapshot.get());
    EnableUndo(false);
    EnableRedo(false);
    const std::size_t at = std::size_t(UndoCursor - 1);
    const TChangeNote changed = at < undoChanges_.size() ? undoChanges_[at] : TChangeNote{};
    // Taken over as it is: nothing goes forward to it again. The document
    // shown takes its entry, to be dropped at the next snapshot, which is
    // made out of it.
    std::unique_ptr<TPageData> restored = std::move(snapshot);
    // The marks it carries go (they are no content: a mark on a figure it
    // shares changes nothing it keeps); those of the figures it shares
    // with the document shown went with that one's selection.
    PageData->DeselectAll();
    restored->ClearSelectionMarksBeside(*PageData);
    AuditMarksCleared(*restored);
    // Whether this document filled the clipboard is the clipboard's state,
    // not the drawing's: a snapshot taken before another document's copy
    // would take that document's figures for this one's.
    restored->ClipboardSource = PageData->ClipboardSource;
    std::unique_ptr<TPageData> left;
    InstallDocument(std::move(restored), &changed, &left);
    if (at < UndoList.size() && UndoList[at] == nullptr)
        UndoList[at] = std::move(left);
    else if (left != nullptr)
        left->Clear();
    ShowRestoredAttributes();
    EnableUndo(true);
    EnableRedo(false);
    return true;
}

bool TChildForm::TakeBackSnapshot(const TPageData* snapshot)
{
    const auto at = std::find_if(UndoList.begin(), UndoList.end(),
                                 [snapshot](const auto& held) { return held.get() == snapshot; });
    if (at == UndoList.end() || *at == nullptr)
        return false;
    AuditLeft(at->get());
    std::unique_ptr<TPageData> restored = std::move(*at);
    const auto index = std::size_t(at - UndoList.begin());
    UndoList.erase(at);
    if (index < undoChanges_.size())
        undoChanges_.erase(undoChanges_.begin() + std::ptrdiff_t(index));
    UndoCursor = std::min(UndoCursor, int(UndoList.size()));
    if (UndoList.empty())
        EnableUndo(false);
    // As Undo takes a snapshot over: its marks go where the document shown
    // does not hold the same figure at the same place.
    PageData->DeselectAll();
    restored->ClearSelectionMarksBeside(*PageData);
    AuditMarksCleared(*restored);
    restored->ClipboardSource = PageData->ClipboardSource;
    std::unique_ptr<TPageData> left;
    InstallDocument(std::move(restored), nullptr, &left);
    if (spareDocument_ != nullptr)
        spareDocument_->Clear();
    spareDocument_ = std::move(left);
    return true;
}

void TChildForm::ReplaceDocument(const TPageData& document)
{
    InstallDocument(SelectionFreeCopy(document));
}

const TPageData* TChildForm::NewestSnapshot() const
{
    return UndoList.empty() ? nullptr : UndoList.back().get();
}

bool TChildForm::RestoreMacroSnapshot(const TPageData* snapshot)
{
    if (snapshot == nullptr || !TakeBackSnapshot(snapshot))
        return false;
    ShowRestoredAttributes();
    RedrawView(false);
    return true;
}
