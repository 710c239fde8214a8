#pragma once
// TZukeiDlg "図形リスト": the block definitions of a drawing as numbered
// thumbnails in a grid of 8 columns, each under two lines (its number and
// name, its use count: how many inserts of it the drawing holds, hidden
// layers too, counted when the list is built). The user picks one to place
// as block inserts, adds one from a figure file (".pdz" with its pictures,
// or a Jw_cad ".jwk"), replaces the picked one by a figure file, or deletes
// it. Everything works on the dialog's own copy of the document, which the
// opener takes over only when the user confirms with a definition picked;
// 閉じる(&C) drops it all. The figure files come through the file browser seam
// (dialogs/filebrowser.h); place and size stay in the settings section
// [ZukeiDlg].

#include "dialogs/cellgrid.h"
#include "platform/ansistring.h"
#include "platform/imagelist.h"

#include <QDialog>
#include <QSize>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class TDCanvas2d;
class TGroup;
class TPageData;
struct TDefFolder;

class TZukeiDlg : public QDialog, private TCellGridOwner {
public:
    // Its size as designed: the least it opens at.
    static constexpr QSize kDesignSize{611, 227};
    static constexpr int kColumns = 8;
    // Pixels of the two text lines above each thumbnail.
    static constexpr int kTextLines = 28;
    static constexpr int kGridLine = 1;
    static constexpr int kChosen = 1;
    static constexpr int kClosed = 2;

    // The dialog over a copy of document, index picked; cells of the
    // thumbnail size given. The figure files' folder is folders' (none:
    // the program's folder, remembered nowhere).
    TZukeiDlg(QWidget* owner, int index, int cellHeight, int cellWidth, const TPageData& document,
              TDefFolder* folders, const AnsiString& iniFileName);
    ~TZukeiDlg() override;

    // The copy every change goes to.
    std::unique_ptr<TPageData> Document;
    // The definition picked, -1 for none.
    int Selected = 0;
    int CellWidth = 72;
    int CellHeight = 72;
    // One picture per definition, made by BuildFigureList.
    TImageList Thumbnails;
    std::unique_ptr<TDCanvas2d> ThumbCanvas;

    // Whether the copy's definitions were added to, replaced or deleted.
    bool LibraryChanged() const { return libraryChanged_; }
    int FigureCount() const;
    int RowCount() const { return FigureCount() == 0 ? 1 : (FigureCount() - 1) / kColumns + 1; }
    QWidget* Grid() const;
    QRect CellRect(int column, int row) const;

    // The thumbnails made again, the grid sized to the definitions there
    // are and its picked cell set.
    void BuildFigureList();
    // A definition picked, or none (-1) for an index outside the list.
    void SelectFigure(int index);

    // The handlers, as the grid and the buttons run them.
    void DrawGrid1MouseUp(int column, int row);
    void ZukeiAddButtonClick();
    void ZukeiChangeButtonClick();
    void ZukeiDeleteButtonClick();

    // The figures of a figure file as a new definition at the end of the
    // list, or in place of definition index. False, the copy unchanged,
    // when the file gives none or the drawing would expand too far with it.
    bool AddNativeFigureFile(const AnsiString& path);
    bool ReplaceFromNativeFigureFile(const AnsiString& path, int index);
    bool AddJwkFigureFile(const AnsiString& path);
    bool ReplaceFromJwkFigureFile(const AnsiString& path, int index);

    QLabel* Label1;
    QPushButton* ZukeiAddButton;
    QPushButton* ZukeiChangeButton;
    QPushButton* ZukeiDeleteButton;
    QLabel* NoLabel;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void done(int result) override;

private:
    // TCellGridOwner
    int GridRows() const override { return RowCount(); }
    void PaintGridCell(QPainter& painter, int column, int row, const QRect& rect) const override;
    void GridCellReleased(Qt::MouseButton, int column, int row) override { DrawGrid1MouseUp(column, row); }

    // A figure file chosen in the browser (".pdz" or ".jwk"); false when none.
    bool ChooseFigureFile(AnsiString& path);
    // A definition read from a file, or null (its message or beep given).
    std::unique_ptr<TGroup> ReadNative(const AnsiString& path);
    std::unique_ptr<TGroup> ReadJwk(const AnsiString& path);
    // The definition read from path (null: none, nothing changes) at the
    // end of the list (index -1) or in place of definition index, the old
    // one freed. Refused, with its message and what the read brought in
    // taken away again, when the drawing's inserts would then expand beyond
    // what a drawing may hold.
    bool Take(const AnsiString& path, const std::function<std::unique_ptr<TGroup>()>& read, int index);

    TDefFolder* folders_;
    AnsiString iniFileName_;
    bool libraryChanged_ = false;
    TCellGrid* grid_;
    QScrollArea* scroll_;
};

// The figure list over document, run modally (platform/dialogrunner.h):
// true on 選択(&O), with the definition picked in index and, only when the
// definitions changed, the edited copy in edited.
bool RunFigureListDialog(QWidget* owner, const TPageData& document, int& index, int cellWidth, int cellHeight,
                         TDefFolder* folders, const AnsiString& iniFileName, std::unique_ptr<TPageData>& edited);
