#include "dialogs/texturelistdlg.h"

#include "dialogs/dialogplace.h"
#include "dialogs/imageeditdlg.h"
#include "dialogs/picturefile.h"
#include "document/containerfile.h"
#include "document/pagedata.h"
#include "platform/dialogrunner.h"
#include "platform/dibutils.h"
#include "platform/encoding.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/imagelist.h"
#include "platform/jpegimage.h"
#include "platform/picturekind.h"
#include "platform/pngimage.h"
#include "platform/prompter.h"
#include "render/canvas2d.h"
#include "render/mixstream.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include <algorithm>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The caption of the list's notices.
AnsiString Point() { return Sjis(u8"動作のポイント"); }

// Writes the picture as the extension asks (".bmp" uncompressed whatever
// the extension when told so); false when the extension names no kind the
// store keeps or the file could not be written.
bool WriteEdited(const DrawingSurface& picture, const AnsiString& path, const AnsiString& ext)
{
    try {
        switch (PictureKindOfExt(ext)) {
        case PictureKind::Bmp:
            SaveBitmapToFile(picture, path);
            return true;
        case PictureKind::Jpeg: {
            TJPEGImage jpeg;
            jpeg.Assign(picture);
            jpeg.SaveToFile(path);
            return true;
        }
        case PictureKind::Png: {
            TPNGObject png;
            png.Assign(picture);
            png.SaveToFile(path);
            return true;
        }
        case PictureKind::Metafile:
        case PictureKind::None:
            return false;
        }
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

TTexDlg::TTexDlg(QWidget* owner, TDCanvas2d* screenCanvas, TTextureListHost* host, const AnsiString& iniFileName)
    : QDialog(owner, Qt::Tool), screenCanvas_(screenCanvas), host_(host), iniFileName_(iniFileName)
{
    setObjectName("TexDlg");
    setWindowTitle(Q("テクスチャリスト"));
    const TPageData* document = Document();
    const int thumbWidth = document != nullptr ? document->ThumbnailWidth : 128;
    const int thumbHeight = document != nullptr ? document->ThumbnailHeight : 128;
    // The thumbnails shown at half their size (a document's are 128 x 128).
    cellWidth_ = std::clamp(thumbWidth / 2, 1, 256);
    cellHeight_ = std::clamp(thumbHeight / 2, 1, 256);

    grid_ = new TCellGrid(this, *this, kColumns, cellWidth_, cellHeight_ + kNameLine, kGridLine);
    scroll_ = GridScrollArea(this, grid_);
    Label1 = new QLabel(Q(" <L>選択"), this);
    Label1->setObjectName("Label1");
    auto button = [this](const char* name, const char* text, void (TTexDlg::*handler)()) {
        auto* b = new QPushButton(Q(text), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    ImageAddButton = button("ImageAddButton", "追加(&A)", &TTexDlg::ImageAddButtonClick);
    ImageChangeButton = button("ImageChangeButton", "更新(&&T)", &TTexDlg::ImageChangeButtonClick);
    ImageDeleteButton = button("ImageDeleteButton", "削除(&D)", &TTexDlg::ImageDeleteButtonClick);
    ImageEditButton = button("ImageEditButton", "編集(&E)", &TTexDlg::ImageEditButtonClick);
    OKBtn = new QPushButton(Q("選択(&O)"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(Q("閉じる(&C)"), this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    Panel2->setFixedHeight(43);
    auto* strip = new QHBoxLayout(Panel2);
    strip->addWidget(Label1);
    strip->addWidget(ImageAddButton);
    strip->addWidget(ImageChangeButton);
    strip->addWidget(ImageDeleteButton);
    strip->addWidget(ImageEditButton);
    strip->addStretch();
    LayOutGridDialog(*this, scroll_, Panel2, strip, OKBtn, CancelBtn, QMargins());
    resize(kDesignSize);
    // The index and the buttons are set once, as the list opens: its own
    // file and edit dialogs give the focus back to it, which must not
    // undo the user's pick.
    Select(ImageCount() > 0 ? 0 : -1);
    grid_->Relayout();
    RestoreDialogPlace(*this, iniFileName_, "TexDlg", kDesignSize);
}

TTexDlg::~TTexDlg() = default;

TPageData* TTexDlg::Document() const { return host_ != nullptr ? host_->Document() : nullptr; }

int TTexDlg::ImageCount() const
{
    const TPageData* document = Document();
    return document != nullptr && document->Images != nullptr ? document->Images->Count() : 0;
}

QWidget* TTexDlg::Grid() const { return grid_; }

QRect TTexDlg::CellRect(int column, int row) const
{
    return grid_->CellRect(column, row);
}

void TTexDlg::PaintGridCell(QPainter& painter, int column, int row, const QRect& rect) const
{
    painter.fillRect(rect, palette().color(QPalette::Button));
    const int n = kColumns * row + column;
    if (n >= 0 && n < ImageCount()) {
        TPageData& document = *Document();
        // The thumbnail below the name line, shrunk to fit with its aspect
        // kept, never enlarged, centred.
        const QRect area = rect.adjusted(0, kNameLine, 0, 0);
        if (const DrawingSurface* thumbnail = document.Thumbnails().Image(n)) {
            const QImage& picture = thumbnail->Image();
            QSize size = picture.size();
            if (size.width() > area.width() || size.height() > area.height())
                size.scale(area.size(), Qt::KeepAspectRatio);
            const QRect target(area.left() + (area.width() - size.width()) / 2,
                               area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
            painter.drawImage(target, picture);
        }
        painter.setPen(Qt::black);
        painter.drawText(rect.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         Cp932ToQString(document.Images->GetEntryName(n)));
    }
    // The focused cell framed in the caption colour.
    if (focused_ == QPoint(column, row)) {
        painter.setPen(palette().color(QPalette::Highlight));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void TTexDlg::Select(int index)
{
    const int count = ImageCount();
    selectedIndex_ = count == 0 ? -1 : std::clamp(index, -1, count - 1);
    const bool on = selectedIndex_ >= 0;
    ImageChangeButton->setEnabled(on);
    ImageDeleteButton->setEnabled(on);
    ImageEditButton->setEnabled(on);
}

void TTexDlg::Refresh()
{
    grid_->Relayout();
    grid_->update();
}

void TTexDlg::GridMouseUp(int column, int row)
{
    focused_ = QPoint(column, row);
    const int n = kColumns * row + column;
    Select(n < ImageCount() ? n : -1);
    grid_->update();
}

void TTexDlg::ImageAddButtonClick()
{
    if (host_ != nullptr)
        host_->AddPicture();
    Refresh();
}

void TTexDlg::ImageDeleteButtonClick()
{
    if (selectedIndex_ < 0 || host_ == nullptr)
        return;
    host_->DeletePicture(selectedIndex_);
    host_->RedrawDocument();
    // The index stays where it was, within the pictures that are left.
    Select(selectedIndex_);
    Refresh();
}

void TTexDlg::PictureReplaced(TPageData& document)
{
    if (screenCanvas_ != nullptr)
        screenCanvas_->ImageStore = document.Images.get();
    document.RebuildThumbnails();
    Refresh();
    if (host_ != nullptr) {
        host_->ForgetClipboardOfDocument();
        host_->RedrawDocument();
    }
}

void TTexDlg::ImageChangeButtonClick()
{
    if (Document() == nullptr) {
        MessageBox(Sjis(u8"用紙を新規作成してしてください。"), Point(), MessageKind::Information);
        return;
    }
    if (ImageCount() == 0 || selectedIndex_ < 0)
        return;
    AnsiString path;
    if (!ChoosePictureFile(this, host_ != nullptr ? host_->ReplacementFolder() : AnsiString(), path))
        return;
    // A file of a kind the store does not keep, or that is no picture
    // (which would leave the drawing a white square where the picture was),
    // or one the store cannot take, is refused with the message: the
    // picture kept.
    std::string bytes;
    if (!ReadPictureFile(path, bytes))
        return;
    if (!ReplacePicture(selectedIndex_, path, std::move(bytes), Sjis(u8"イメージ更新")))
        RefusePictureFile(path);
}

bool TTexDlg::ReplacePicture(int n, const AnsiString& path, std::string bytes, const AnsiString& caption)
{
    // The drawing as it is once the file was chosen or the picture edited:
    // with its window gone there is nothing to replace, and nothing to say.
    TPageData* document = Document();
    if (document == nullptr || document->Images == nullptr || n >= document->Images->Count())
        return true;
    // Tried on a copy first (which shares the pictures' bytes): the undo
    // step is taken only once the store has taken the file, so that a
    // refusal leaves no step that changes nothing.
    TMixStream replaced(*document->Images);
    if (!ReplaceEntryFromFileBytes(replaced, n, path, std::move(bytes)))
        return false;
    host_->PushUndo(caption);
    document->Images->Swap(replaced);
    // A change of its pictures is a change of the drawing: closing it asks.
    document->Page->modified = 1;
    PictureReplaced(*document);
    return true;
}

void TTexDlg::ImageEditButtonClick()
{
    if (selectedIndex_ < 0 || ImageCount() == 0)
        return;
    const int n = selectedIndex_;
    const TMixStream& images = *Document()->Images;
    const AnsiString ext = images.GetEntryExt(n);
    DrawingSurface picture(1, 1);
    if (!images.LoadEntry(n, picture)) {
        // Its OK would put a blank picture in its place.
        MessageBox(Sjis(u8"この画像は読み込めないため編集できません。"), Point(), MessageKind::Information);
        return;
    }
    TImageEditDlg editor(this, picture);
    if (RunDialog(editor) != QDialog::Accepted)
        return;
    Panel2->setEnabled(false);
    Panel2->repaint();
    // The picture goes through a file of a folder of our own, so that no
    // file another user placed under the same name is taken for it.
    QTemporaryDir folder;
    bool written = false;
    AnsiString path;
    if (folder.isValid()) {
        const AnsiString kind = editor.StoreUncompressed() ? AnsiString(".bmp") : ext;
        path = FromFileSystemPath(folder.path().toStdString()) + "/kuvo_draw_image_tmp" + kind;
        written = WriteEdited(editor.Result(), path, kind);
    }
    if (written) {
        std::string bytes;
        if (ReadEntryFile(path, bytes))
            ReplacePicture(n, path, std::move(bytes), Sjis(u8"イメージ編集"));
    }
    Panel2->setEnabled(true);
}

void TTexDlg::done(int result)
{
    SaveDialogPlace(*this, iniFileName_, "TexDlg");
    QDialog::done(result);
}

int RunTextureListDialog(QWidget* owner, TDCanvas2d* screenCanvas, TTextureListHost* host,
                         const AnsiString& iniFileName)
{
    TTexDlg dialog(owner, screenCanvas, host, iniFileName);
    if (RunDialog(dialog) != QDialog::Accepted)
        return -1;
    return dialog.SelectedIndex();
}
