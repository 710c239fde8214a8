#pragma once
// TTexDlg "テクスチャリスト": the pictures embedded in a drawing as named
// thumbnails in a grid of 8 columns. The user picks one (the answer on
// "選択(&O)"), adds one from a file, replaces one by a file, deletes one,
// or edits one in the image edit dialog (dialogs/imageeditdlg.h); a
// replaced or edited picture goes back into the drawing under one undo
// step and shows at once. Adding, deleting, the undo snapshot, the
// clipboard and the redraw are the main window's, reached through
// TTextureListHost, and so is the drawing itself, asked for whenever the
// list reads it: the list keeps no pointer of its own to a drawing whose
// window may go while it is up. The dialog's place and size stay in the
// settings section [TexDlg].

#include "dialogs/cellgrid.h"
#include "platform/ansistring.h"

#include <QDialog>
#include <QSize>

#include <string>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class TDCanvas2d;
class TPageData;

// What the texture list asks of the main window, all on the document
// window whose document the list shows, whichever window is in front.
class TTextureListHost {
public:
    virtual ~TTextureListHost() = default;
    // The drawing whose pictures the list shows (null: none, or its window
    // has gone; every action is then refused).
    virtual TPageData* Document() = 0;
    // The main window's picture add: asks for a picture file and adds it to
    // the document's pictures.
    virtual void AddPicture() = 0;
    // The main window's picture delete: picture n goes (with its own undo
    // snapshot), the figures renumbered.
    virtual void DeletePicture(int n) = 0;
    // An undo snapshot under the caption.
    virtual void PushUndo(const AnsiString& caption) = 0;
    // A picture changed under its number: the internal clipboard is
    // emptied when this drawing filled it (its figures may hold the old
    // picture).
    virtual void ForgetClipboardOfDocument() = 0;
    // The document drawn anew whole, its current texture's glyph too.
    virtual void RedrawDocument() = 0;
    // The folder the file replacing a picture is chosen in.
    virtual AnsiString ReplacementFolder() const = 0;
};

class TTexDlg : public QDialog, private TCellGridOwner {
public:
    // Its size as designed: the least it opens at.
    static constexpr QSize kDesignSize{561, 213};
    static constexpr int kColumns = 8;
    static constexpr int kNameLine = 20;  // pixels above each thumbnail
    static constexpr int kGridLine = 2;

    // The dialog over the pictures of the host's document (no host or no
    // document: every action refused); the screen canvas, when given, is
    // the document window's, handed the pictures after a replacement, and
    // must outlive the dialog.
    TTexDlg(QWidget* owner, TDCanvas2d* screenCanvas, TTextureListHost* host, const AnsiString& iniFileName);
    ~TTexDlg() override;

    // The chosen picture, -1 for none; kept inside the pictures.
    int SelectedIndex() const { return selectedIndex_; }
    int ImageCount() const;
    int RowCount() const { return ImageCount() / kColumns + 1; }
    int CellWidth() const { return cellWidth_; }
    int CellHeight() const { return cellHeight_; }
    // The grid and where a cell lies in it.
    QWidget* Grid() const;
    QRect CellRect(int column, int row) const;

    // The handlers, as the buttons and the grid run them.
    void GridMouseUp(int column, int row);
    void ImageAddButtonClick();
    void ImageDeleteButtonClick();
    void ImageChangeButtonClick();
    void ImageEditButtonClick();

    QLabel* Label1;
    QPushButton* ImageAddButton;
    QPushButton* ImageChangeButton;
    QPushButton* ImageDeleteButton;
    QPushButton* ImageEditButton;
    QWidget* Panel2;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void done(int result) override;

private:
    // TCellGridOwner
    int GridRows() const override { return RowCount(); }
    void PaintGridCell(QPainter& painter, int column, int row, const QRect& rect) const override;
    void GridCellReleased(Qt::MouseButton, int column, int row) override { GridMouseUp(column, row); }
    // The host's document, as it is now (null: none).
    TPageData* Document() const;
    // The index set (kept inside the pictures) and the three buttons that
    // work on it enabled with it.
    void Select(int index);
    // The grid laid out for the pictures there are now and painted.
    void Refresh();
    // After a picture changed under its number: the thumbnails, the
    // canvas, the clipboard and the document's drawing.
    void PictureReplaced(TPageData& document);
    // Picture n replaced by the file's bytes (its name and extension the
    // entry's) under one undo step with the caption, and shown; false, and
    // no step taken, when the store cannot take them.
    bool ReplacePicture(int n, const AnsiString& path, std::string bytes, const AnsiString& caption);

    TDCanvas2d* screenCanvas_;
    TTextureListHost* host_;
    AnsiString iniFileName_;
    int cellWidth_;
    int cellHeight_;
    int selectedIndex_ = -1;
    QPoint focused_;
    TCellGrid* grid_;
    QScrollArea* scroll_;
};

// The texture list over the host's document, run modally (through
// platform/dialogrunner.h): the chosen picture on "選択(&O)", else -1.
int RunTextureListDialog(QWidget* owner, TDCanvas2d* screenCanvas, TTextureListHost* host,
                         const AnsiString& iniFileName);
