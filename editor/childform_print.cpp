// The document window's entry to printing and page export: the output
// dialog runs through the host's dialog role for the window's document.

#include "editor/childform.h"
#include "editor/heldwindow.h"

#include "platform/encoding.h"

namespace {

TOutputDialogValues OutputValues(TOutputMode mode, const AnsiString& file, TPageData* document)
{
    TOutputDialogValues values;
    values.mode = mode;
    values.fileName = file;
    values.document = document;
    switch (mode) {
    case TOutputMode::Printer:
        values.startCaption = Sjis(u8"印刷開始");
        values.question = Sjis(u8"印刷を開始しますか。");
        break;
    case TOutputMode::Bitmap:
        values.startCaption = Sjis(u8"保存");
        values.question = Sjis(u8"保存データの転送を始めますか");
        break;
    case TOutputMode::Metafile:
        values.startCaption = Sjis(u8"メタファイルの保存");
        values.question = Sjis(u8"保存データの転送を始めますか");
        break;
    }
    return values;
}

}  // namespace

void TChildForm::RunPrintDialog(const AnsiString& file, int mode)
{
    if (host_.dialogs == nullptr)
        return;
    RedrawView(true);
    // The dialog prints this drawing: the window stays until it is done.
    const THeldWindow self(this);
    host_.dialogs->RunOutputDialog(
        OutputValues(mode == 1 ? TOutputMode::Bitmap : TOutputMode::Printer, file, PageData.get()));
    if (!self)
        return;
    // The picture rendered before the dialog shows again as it was.
    ShowScreen();
    ShowComposedFront();
}

void TChildForm::RunMetafileDialog(const AnsiString& file, int /*mode*/)
{
    if (host_.dialogs == nullptr)
        return;
    RedrawView(true);
    const THeldWindow self(this);
    host_.dialogs->RunOutputDialog(OutputValues(TOutputMode::Metafile, file, PageData.get()));
    if (!self)
        return;
    ShowScreen();
    ShowComposedFront();
}
