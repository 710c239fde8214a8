// The Insert menu's commands (a picture, a figure file or Jw_cad figures,
// a block, a template or a JWC drawing brought into the active drawing),
// the selection saved as a figure file and a figure file merged, and the
// Layer menu's add and delete. Each chooses the file, checks it and hands
// over to the document window.

#include "shell/insertcommands.h"

#include "document/containerfile.h"
#include "dialogs/picturefile.h"
#include "dialogs/zukeidlg.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/heldwindow.h"
#include "figures/layers.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/picturekind.h"
#include "platform/prompter.h"
#include "platform/surface.h"
#include "render/bmpshape.h"
#include "render/canvas2d.h"
#include "render/mixstream.h"
#include "platform/filechooser.h"
#include "shell/infodlg.h"
#include "shell/mainform.h"

#include <QApplication>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace {

using A = TActionId;

constexpr const char8_t* kFigureFileFilter = u8"図形ファイル形式(*.pdz)|*.pdz";
// A selection written as a figure file or a JWC drawing failed.
constexpr const char8_t* kSelectionNotSaved = u8"保存に失敗しました。\n[Hint]選択範囲が保存されます。";
// A page holds at most 256 layers; the commands that add one stop at 255.
constexpr int kMostLayers = 255;

AnsiString PointCaption() { return Sjis(u8"動作のポイント"); }

void PointMessage(const char8_t* text) { MessageBox(Sjis(text), PointCaption(), MessageKind::Information); }

AnsiString LowerExt(const AnsiString& path)
{
    AnsiString ext = ExtractFileExt(path);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// The block list as the figure list dialog shows it, with the main
// window's figure-file folder and settings file when it is the owner.
class TFigureList : public TBlockList {
public:
    bool Choose(QWidget* parent, Request& request) override
    {
        if (request.document == nullptr)
            return false;
        auto* main = dynamic_cast<TDPMainForm*>(parent);
        return RunFigureListDialog(parent, *request.document, request.index, request.cellWidth, request.cellHeight,
                                   main != nullptr ? &main->DefFolder() : nullptr,
                                   main != nullptr ? main->IniFileName() : AnsiString(), request.edited);
    }
};

// The picture the image placement places: chosen in the picture chooser,
// read and measured before it joins the drawing's pictures, so that a file
// that is no picture never does.
class TChosenPictureInsert : public TPictureInsert {
public:
    bool Bring(QWidget* parent, TChildForm& form, Picture& picture) override
    {
        auto* main = dynamic_cast<TDPMainForm*>(parent);
        form.PageData->Page->imageIndex = -1;
        form.PendingImageFile = Sjis(u8"画像");
        // The picture joins the drawing it was chosen for, which the
        // chooser holds.
        const THeldWindow held(&form);
        AnsiString path;
        if (!ChoosePictureFile(parent, main != nullptr ? main->DefFolder().GazouFile : AnsiString(), path) || !held)
            return false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool read = Read(path, *held->PageData, picture);
        QApplication::restoreOverrideCursor();
        if (!read) {
            PointMessage(u8"ファイルが不正でした。");
            return false;
        }
        if (main != nullptr)
            main->DefFolder().GazouFile = ExtractFilePath(path);
        return true;
    }

private:
    static bool Read(const AnsiString& path, TPageData& doc, Picture& picture)
    {
        if (!IsRasterPictureKind(PictureKindOfFile(path)))
            return false;
        std::string bytes;
        if (!ReadWholeFile(path, bytes) || doc.Images == nullptr)
            return false;
        const AnsiString fileName = ExtractFileName(path);
        const AnsiString name = fileName.substr(0, fileName.size() - ExtractFileExt(fileName).size());
        TMixStream trial;
        if (trial.AddEntryFromMemory(name, ExtractFileExt(fileName), bytes) != 0)
            return false;
        MeasureImages(trial);
        int w = 0, h = 0;
        DrawingSurface decoded(1, 1);
        if (!GetImageSize(trial, 0, w, h) || w <= 0 || h <= 0 || !trial.LoadEntry(0, decoded))
            return false;
        const int entry = doc.Images->AddEntryFromMemory(name, ExtractFileExt(fileName), bytes);
        if (entry < 0)
            return false;
        doc.RebuildThumbnails();
        // A change of its pictures is a change of the drawing, placed or
        // not: closing it asks.
        doc.Page->modified = 1;
        float wmm = 0.0f, hmm = 0.0f;
        PicturePixelsToMm(w, h, wmm, hmm);
        picture = Picture{entry, fileName, wmm, hmm};
        return true;
    }
};

}  // namespace

TBlockList& CurrentBlockList()
{
    static TFigureList own;
    return CurrentSeam<TBlockList>(own);
}

TPictureInsert& CurrentPictureInsert()
{
    static TChosenPictureInsert own;
    return CurrentSeam<TPictureInsert>(own);
}

// ---------------------------------------------------------------- figures

bool TDPMainForm::BrowseFigureFile(const std::vector<AnsiString>& kinds, const std::vector<AnsiString>& accepted,
                                   AnsiString& path)
{
    return ::BrowseFigureFile(defFolder_, this, kinds, accepted, path);
}

void TDPMainForm::LaunchFigurePlacement()
{
    UncheckInterruptActions(false);
    const THeldWindow form(ActiveForm());
    if (!form) {
        ShowNoDocumentMessage();
        return;
    }
    AnsiString path;
    // The placing tool is every window's: it starts on the drawing the file
    // was chosen for, and only while that one is in front.
    if (!BrowseFigureFile({".jwk", ".pdz"}, {".pdz", ".jwk"}, path) || !form || form.get() != ActiveForm())
        return;
    form->PageData->DeselectAll();
    form->ClearPlacementList();
    const bool read =
        LowerExt(path) == ".jwk" ? form->LoadJwcForPlacement(path) : form->LoadZukeiFileForPlacement(path);
    // The loader has said why: no placing tool starts whose clicks would
    // place nothing, and the drawing is not marked modified by the select
    // tool that stands instead.
    if (!read) {
        const std::int32_t modified = form->PageData->Page->modified;
        ModeSelectShapesActionExecute();
        form->PageData->Page->modified = modified;
        return;
    }
    LaunchSet(A::InsertZukei2Action);
}

void TDPMainForm::LaunchBlockPlacement()
{
    // The list belongs to the drawing it was opened on, which it holds to
    // its end: another window may come to the front while it is up (a
    // drawing handed over by a later start).
    const THeldWindow form(ActiveForm());
    if (!form) {
        ModeSelectShapesActionExecute();
        return;
    }
    form->LastBlockIndex = std::max(form->LastBlockIndex, 0);
    form->PageData->DeselectAll();
    TBlockList::Request request;
    request.document = form->PageData.get();
    request.index = form->LastBlockIndex;
    const bool chosen = CurrentBlockList().Choose(this, request);
    if (!form)
        return;
    const bool placing = chosen && form->PrepareBlockPlacement(request.index, std::move(request.edited));
    // The tool is every window's: it starts only on the drawing it places
    // into. Behind another window the drawing keeps the list's changes and
    // its choice, and places nothing.
    if (form.get() != ActiveForm()) {
        form->ClearPlacementList();
        return;
    }
    if (placing) {
        LaunchSet(A::InsertBlockAction);
    } else {
        form->ClearPlacementList();
        ModeSelectShapesActionExecute();
    }
}

void TDPMainForm::InsertZukeiActionExecute()
{
    UncheckInterruptActions(false);
    const THeldWindow form(ActiveForm());
    if (!form) {
        ShowNoDocumentMessage();
        return;
    }
    AnsiString path;
    if (!BrowseFigureFile({".vpt", ".qul", ".pdz"}, {".pdz", ".vpt"}, path) || !form)
        return;
    TPageData& doc = *form->PageData;
    doc.DeselectAll();
    const bool read = LowerExt(path) == ".vpt" ? form->InsertZukeiFile(path) : form->LoadZukeiFile(path, true);
    if (!read || doc.Selection.empty()) {
        form->RedrawView(true);
        return;
    }
    const TDCanvas2d::RectD& view = form->Canvas2d->Window;
    form->OffsetSelection((view.left + view.right) / 2.0, (view.top + view.bottom) / 2.0);
    doc.GroupSelection(&doc.Selection, path, doc.Reference.get());
    form->RedrawView(true);
}

void TDPMainForm::EditSelectSaveActionExecute()
{
    const THeldWindow form(ActiveForm());
    if (!form || form->PageData->Selection.empty())
        return;
    const FileChooser::Request ask{defFolder_.ZukeiFile, AnsiString(), ".pdz", Sjis(kFigureFileFilter)};
    AnsiString path;
    if (!CurrentFileChooser().ChooseSaveFile(this, ask, path) || !form)
        return;
    if (!form->SaveSelectionToFile(path)) {
        ShowMessage(Sjis(kSelectionNotSaved));
        return;
    }
    defFolder_.ZukeiFile = ExtractFilePath(path);
}

void TDPMainForm::ExportJwcActionExecute()
{
    const THeldWindow form(ActiveForm());
    if (!form) {
        ShowNoDocumentMessage();
        return;
    }
    const FileChooser::Request ask{defFolder_.SaveFile, AnsiString(), ".jwc", Sjis(u8"JWCファイル(*.jwc)|*.jwc")};
    AnsiString path;
    if (CurrentFileChooser().ChooseSaveFile(this, ask, path) && form && !form->ExportJwc(path))
        ShowMessage(Sjis(kSelectionNotSaved));
    UncheckInterruptActions(false);
}

void TDPMainForm::EditSelectLoadActionExecute()
{
    const THeldWindow form(ActiveForm());
    if (!form)
        return;
    const FileChooser::Request ask{defFolder_.ZukeiFile, AnsiString(), ".pdz", Sjis(kFigureFileFilter)};
    AnsiString path;
    if (!CurrentFileChooser().ChooseOpenFile(this, ask, path))
        return;
    if (form && form->LoadZukeiFile(path))
        form->RedrawView(true);
}

void TDPMainForm::SetInsertDlgActionExecute()
{
    TInfoDlg dialog(this, defFolder_, iniFileName_);
    dialog.exec();
    RestoreCanvasInput(true);
}

// ----------------------------------------------------- templates and JWC

namespace {

// The import of a file as layers of the active drawing: a page of too many
// layers refused before any dialog.
AnsiString ChooseImport(TDPMainForm& main, TChildForm& form, const FileChooser::Request& ask)
{
    if (form.PageData->Page->GetCount() >= kMostLayers) {
        PointMessage(u8"レイヤ数は 256 枚以内です。");
        return AnsiString();
    }
    AnsiString path;
    if (!CurrentFileChooser().ChooseOpenFile(&main, ask, path))
        return AnsiString();
    return path;
}

void ShowImported(TChildForm& form)
{
    form.PageData->RebuildLayerTable();
    form.RefreshLayerTabs();
    form.RedrawView(true);
}

}  // namespace

void TDPMainForm::InsertVpFileActionExecute()
{
    UncheckInterruptActions(false);
    const THeldWindow form(ActiveForm());
    if (!form) {
        ShowNoDocumentMessage();
        return;
    }
    const AnsiString path =
        ChooseImport(*this, *form, {defFolder_.TomboFile, AnsiString(), ".qul", "Quell1.0 files (*.qul)|*.qul|"});
    if (path.empty() || !form)
        return;
    const AnsiString ext = LowerExt(path);
    if (ext != ".qul" && ext != ".vpt") {
        PointMessage(u8"読み込みがキャンセルされました。");
        return;
    }
    if (form->InsertVpFile(path))
        ShowImported(*form);
}

void TDPMainForm::InsertJwcActionExecute()
{
    UncheckInterruptActions(false);
    const THeldWindow form(ActiveForm());
    if (!form) {
        ShowNoDocumentMessage();
        return;
    }
    const AnsiString path =
        ChooseImport(*this, *form, {defFolder_.JwcFile, AnsiString(), ".jwc", Sjis(u8"JWCファイル (*.jwc)|*.jwc|")});
    if (path.empty() || !form)
        return;
    defFolder_.JwcFile = ExtractFilePath(path);
    if (LowerExt(path) != ".jwc") {
        PointMessage(u8"jwcファイルではないため、\n読み込みがキャンセルされました。");
        return;
    }
    if (form->InsertJwcFile(path))
        ShowImported(*form);
}

// ------------------------------------------------------------------ layers

void TDPMainForm::LayerAddActionExecute()
{
    TChildForm* form = ActiveForm();
    if (form == nullptr) {
        ShowNoDocumentMessage();
        return;
    }
    if (form->PageData->Page->GetCount() >= kMostLayers) {
        PointMessage(u8"レイヤ数は 256 枚以内です。");
        return;
    }
    form->AddLayer();
}

void TDPMainForm::LayerDeleteActionExecute()
{
    // The question belongs to the drawing it was asked for, held while it
    // is up.
    const THeldWindow form(ActiveForm());
    if (!form) {
        ShowNoDocumentMessage();
        return;
    }
    form->DeleteWriteLayer();
}
