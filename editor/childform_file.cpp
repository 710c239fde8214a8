// Reading a file into the window: the loader is chosen by the file's
// extension; each reads into a document of its own, which replaces the
// window's only when the read succeeded, so a broken file never leaves a
// half-read drawing behind.

#include "editor/childform.h"

#include "document/containerfile.h"
#include "document/pagedata.h"
#include "figures/blockuses.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "formats/imports.h"
#include "formats/jwwdocument.h"
#include "platform/beep.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/picturekind.h"
#include "platform/prompter.h"
#include "render/bmpshape.h"

#include <QApplication>
#include <QCursor>

#include <array>
#include <exception>
#include <string_view>

namespace {

// The hourglass while a file is read; the default cursor on every way out.
class BusyCursor {
public:
    // Qt keeps override cursors on a stack, so the push here must be matched by exactly one pop in
    // the destructor; copying is deleted because a copy's destructor would pop a second time.
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The candidates carry their leading dot because ExtractFileExt returns it, and SameText ignores
// case, so ".JWW" in the list also matches a file ending in ".jww".
bool ExtIsOneOf(const AnsiString& ext, std::initializer_list<std::string_view> list)
{
    for (std::string_view candidate : list) {
        if (SameText(ext, candidate))
            return true;
    }
    return false;
}

// USER is asked first and USERNAME only when it is empty. With neither set the result is empty,
// which LoadWith takes as a reason to leave the document's user name alone.
AnsiString CurrentUserName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return QStringToCp932(name);
}

}  // namespace

// Each branch hands over to a loader that ends in LoadWith and returns its result. Only the
// container formats use the read-ahead source; for other extensions it is ignored.
bool TChildForm::OpenDocumentFile(const AnsiString& path, const ReadAheadSource& readAhead)
{
    BusyCursor busy;
    const AnsiString ext = ExtractFileExt(path);
    if (ExtIsOneOf(ext, {".VP2", ".qu2", ".ap2"}))
        return OpenTextDocument(path);
    if (ExtIsOneOf(ext, {".JWW"}))
        return OpenJwwDocument(path);
    if (ExtIsOneOf(ext, {".JWC"}))
        return OpenJwcDocument(path);
    if (ExtIsOneOf(ext, {".QUL", ".VPT"}))
        return OpenTagTextDocument(path);
    if (ExtIsOneOf(ext, {".vp3", ".pd2"}))
        return OpenContainerDocument(path, readAhead);
    // Pictures are recognised by kind rather than by a list here; an extension that fails this
    // test too is reported as a file that could not be opened.
    if (IsRasterPictureKind(PictureKindOfExt(ext)))
        return OpenImageDocument(path);
    ReportOpenFailure(path);
    return false;
}

// The caller passes false for beep when a sound has already been made for the same failure, so the
// user hears one and not two.
void TChildForm::ReportOpenFailure(const AnsiString& path, bool beep)
{
    if (beep)
        Beep();
    ShowMessage(Sjis(u8"[ ") + path + Sjis(u8" ]\nを開けませんでした。"));
}

void TChildForm::SendToCuttingPlotter()
{
}

void TChildForm::BeginProgress(const AnsiString& text)
{
    if (host_.frame == nullptr)
        return;
    host_.frame->SetStatusText(TStatusPanel::Prompt, text);
    host_.frame->ShowProgressBar(true);
}

void TChildForm::EndProgress()
{
    if (host_.frame == nullptr)
        return;
    host_.frame->ShowProgressBar(false);
    host_.frame->SetStatusText(TStatusPanel::Prompt, AnsiString());
}

// Common path of all the loaders: obtain a document, read ahead or through read, stamp its names,
// let afterRead finish it, then install it. Until the undo list is cleared the window's own
// document is untouched, so a failed read can simply return false. readerTold is a pointer because
// its value is settled only while read runs.
bool TChildForm::LoadWith(const AnsiString& path, const AnsiString& storedName, TOpenedAttributes attributes,
                          const std::function<bool(TPageData&)>& read,
                          const std::function<void(TPageData&)>& afterRead,
                          const ReadAheadSource& readAhead, const bool* readerTold)
{
    BeginProgress(path + Sjis(u8"を読み込み中"));
    // The wait for a read ahead stands where the read would: under the
    // hourglass and the reading display.
    std::unique_ptr<TPageData> document = readAhead ? readAhead() : nullptr;
    // A document from the read-ahead source counts as read successfully and read is never called
    // for it; a null one, or no source at all, falls back to reading here.
    if (document == nullptr) {
        document = std::make_unique<TPageData>();
        document->Clear();
        bool read_ok = false;
        // Compared again after a failure: an unchanged count means the reader made no sound, so
        // the report makes it.
        const unsigned beepsBefore = BeepsAsked();
        try {
            read_ok = read(*document);
        } catch (const std::exception&) {
            // A picture or file that does not decode counts as a broken file.
            read_ok = false;
        }
        if (!read_ok) {
            EndProgress();
            // At most one message is shown: a refused block expansion has its own text, and a
            // reader that has already told the user suppresses the general one.
            if (document->ExpansionRefused)
                ShowMessage(BlockExpansionRefusal(path, Sjis(u8"を開けませんでした。")));
            else if (readerTold == nullptr || !*readerTold)
                ReportOpenFailure(path, BeepsAsked() == beepsBefore);
            return false;
        }
    }
    // The folder comes from the file read, the name from storedName: opening "plan.jww" gives the
    // document the name "plan.vp3" in the same folder.
    document->Folder = ExtractFilePath(path);
    document->FileName = ExtractFileName(storedName);
    const AnsiString user = CurrentUserName();
    if (!user.empty())
        document->UserName = user;
    if (afterRead)
        afterRead(*document);
    // Past the last failure return, so a broken file does not cost the user the undo steps of the
    // drawing still open.
    ClearUndoList();
    // Ownership passes to the window here and document is null afterwards, which is why afterRead
    // has to run before this.
    InstallDocument(std::move(document), nullptr, nullptr, TSavedName::Brought);
    // A drawing saved by the program comes back with the attributes it was
    // left with, so that opening and saving it again changes nothing.
    if (attributes == TOpenedAttributes::Saved)
        GivePageAttributes();
    else
        TakePickerAttributes();
    if (host_.attributes != nullptr)
        host_.attributes->ShowPageAttributes(this);
    LoadWindowSettings();
    FitViewAndRedraw();
    EndProgress();
    return true;
}

bool TChildForm::OpenTextDocument(const AnsiString& path)
{
    return LoadWith(path, path, TOpenedAttributes::Saved, [&](TPageData& doc) { return doc.LoadFromTextFile(path); },
                    [](TPageData& doc) { doc.LoadTextureImages(true); });
}

bool TChildForm::OpenContainerDocument(const AnsiString& path, const ReadAheadSource& readAhead)
{
    return LoadWith(path, path, TOpenedAttributes::Saved, [&](TPageData& doc) { return doc.LoadFromFile(path); }, {},
                    readAhead);
}

bool TChildForm::OpenJwwDocument(const AnsiString& path)
{
    // LoadJwwFile may set this during the read; LoadWith looks at it only after the read has
    // failed.
    bool versionTold = false;
    return LoadWith(path, ChangeFileExt(path, ".vp3"), TOpenedAttributes::Pickers,
                    [&](TPageData& doc) {
                        return LoadJwwFile(doc, path, nullptr, {}, &versionTold, JwwLayers::Filled);
                    },
                    {}, {}, &versionTold);
}

bool TChildForm::OpenJwcDocument(const AnsiString& path)
{
    return LoadWith(path, ChangeFileExt(path, ".vp3"), TOpenedAttributes::Pickers,
                    [&](TPageData& doc) { return LoadJwcFile(doc, path); },
                    [](TPageData& doc) { DropEmptyLayers(doc); });
}

bool TChildForm::OpenTagTextDocument(const AnsiString& path)
{
    return LoadWith(path, path, TOpenedAttributes::Pickers, [&](TPageData& doc) { return ImportTagText(doc, path); },
                    [](TPageData& doc) { doc.LoadTextureImages(true); });
}

bool TChildForm::OpenImageDocument(const AnsiString& path)
{
    return LoadWith(path, path, TOpenedAttributes::Pickers,
                    [&](TPageData& doc) { return CreateImageDocument(doc, path); }, {});
}

// Builds a drawing holding one rectangle of the picture's size in millimetres, which carries the
// picture and is left selected.
bool TChildForm::CreateImageDocument(TPageData& doc, const AnsiString& path)
{
    TGPage* page = doc.Page.get();
    page->imageIndex = -1;
    PendingImageFile = Sjis(u8"画像");
    // The picture is measured once, from its header, as it is added: one
    // that cannot be added or measured is a broken file, and no drawing.
    const int entry = TPolygon::AddImageFile(doc.Images.get(), path);
    int pixelsWide = 0, pixelsHigh = 0;
    // The negative entry is tested first, so GetImageSize is never asked about an index that was
    // not added.
    if (entry < 0 || !GetImageSize(*doc.Images, entry, pixelsWide, pixelsHigh))
        return false;
    float w = 0.0f, h = 0.0f;
    PicturePixelsToMm(pixelsWide, pixelsHigh, w, h);
    page->imageIndex = entry;
    PendingImageFile += ExtractFileName(path);
    PendingImageWidth = w;
    PendingImageHeight = h;

    const AnsiString name = ExtractFileName(ChangeFileExt(path, ""));
    TGLayar* layer = doc.CreateLayer(0, name, true, true, true, true, true, 1.0);
    if (layer == nullptr)
        return false;
    page->writeLayer = 0;
    // Created only after the last failure return, so no early exit can leak it; AddChild below
    // hands it to the layer.
    auto* polygon = new TPolygon();
    // The corners run round the edge, (0,0), (0,h), (w,h), (w,0), and the closed flag joins the
    // last to the first.
    polygon->AddVertex(0.0, 0.0);
    polygon->AddVertex(0.0, h);
    polygon->AddVertex(w, h);
    polygon->AddVertex(w, 0.0);
    // The page's attributes are copied first, so that the picture's own settings below have the
    // last word.
    polygon->CopyAttributes(page);
    polygon->alpha = 255;
    polygon->imageIndex = entry;
    // Cuts the prefix off by its length in the converted encoding, leaving just the file name,
    // such as "photo.bmp".
    polygon->fileName = PendingImageFile.substr(Sjis(u8"画像").size());
    polygon->textureWidth = w;
    polygon->textureHeight = h;
    polygon->textureAngle = 0.0;
    polygon->SelectAllVertices(true);
    polygon->Transform(0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0, doc.Reference.get());
    polygon->closed = 1;
    polygon->filled = 0;
    polygon->outlined = 0;
    polygon->opaquePicture = 1;
    polygon->fullPicture = 1;
    layer->AddChild(polygon);
    // The figure's own flag and the document's selection list are set together so that they agree.
    polygon->SetSelected(true);
    doc.Selection.push_back(polygon);
    // The base point is the middle of the figure's box: with left 0 and width 200 its first
    // coordinate is 100.
    doc.BasePoint[0] = polygon->left + polygon->width / 2.0;
    doc.BasePoint[1] = polygon->top + polygon->height / 2.0;
    return true;
}
