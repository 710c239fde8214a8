#pragma once
// TRefLayerDlg: every layer of a drawing as a picture in a grid of 8
// columns, the write layer framed. A right click makes a layer the write
// layer (shown, searchable, editable); a left click edits its name, scale
// and switches (TLayerPropertyDlg), a new scale rescaling its figures about
// the origin; "すべて切り替え(&C)" switches every other layer through three
// states. It changes the document's layers directly: its opener takes a
// snapshot before and puts it back when the dialog is not closed with OK.
//
// The pictures are drawn when the dialog is filled and kept: only a layer
// whose figures change (a new scale) is drawn again, as its picture does
// not depend on the switches (every layer is drawn shown and editable).
// The dialog's place and size stay in the settings section [LayerDlg].

#include "dialogs/cellgrid.h"
#include "platform/ansistring.h"

#include <QDialog>
#include <QImage>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class TDCanvas2d;
class TGLayar;
class TPageData;

class TLayerPropertyDlg;

class TRefLayerDlg : public QDialog, private TCellGridOwner {
public:
    // Its size as designed: the least it opens at.
    static constexpr QSize kDesignSize{586, 185};
    static constexpr int kColumns = 8;
    static constexpr int kNameLine = 20;  // pixels above each picture

    // Thumbnails of trunc(thumbWidth) x trunc(thumbHeight) pixels (each
    // kept within 1..280, 70 when it is no number) in the palette of the
    // screen canvas (the document's when null), over the document's paper.
    TRefLayerDlg(QWidget* owner, double thumbHeight, double thumbWidth, TDCanvas2d* screenCanvas,
                 TPageData* document, const AnsiString& iniFileName);
    ~TRefLayerDlg() override;

    // Draws every layer's picture again and lays the grid out, the write
    // layer's cell selected.
    void RenderLayerThumbnails();
    // Edits the layer of the selected cell; nothing for a cell beyond the
    // layers.
    void EditLayerProperties();
    // The toggle cycle over every layer but the write layer.
    void Button1Click();
    // A mouse button released over the cell at column, row.
    void CellMouseUp(Qt::MouseButton button, int column, int row);

    int CellWidth() const { return cellWidth_; }
    int ThumbHeight() const { return thumbHeight_; }
    int LayerCount() const;
    int RowCount() const;
    int ToggleCounter() const { return toggleCounter_; }
    // The selected cell: x the column, y the row.
    QPoint SelectedCell() const { return selected_; }
    // The kept picture of a layer (null image beyond the layers).
    QImage Thumbnail(int layer) const;
    // How many layer pictures were drawn since the dialog was made.
    int PicturesDrawn() const { return picturesDrawn_; }
    // The grid and where a cell lies in it.
    QWidget* Grid() const;
    QRect CellRect(int column, int row) const;

    QLabel* Label1;
    QPushButton* Button1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // TCellGridOwner
    int GridRows() const override { return RowCount(); }
    void PaintGridCell(QPainter& painter, int column, int row, const QRect& rect) const override
    {
        PaintCell(painter, column, row, rect);
    }
    void GridCellReleased(Qt::MouseButton button, int column, int row) override { CellMouseUp(button, column, row); }

    TGLayar* LayerAt(int index) const;
    // Draws the layer's picture again; with a ratio, its figures are first
    // scaled by it about the origin, each drawn as it is scaled.
    void RenderLayer(int index, std::optional<double> ratio = std::nullopt);
    void PaintCell(QPainter& painter, int column, int row, const QRect& rect) const;
    void RestorePlace();
    void SavePlace() const;

    int cellWidth_;
    int thumbHeight_;
    TPageData* document_;
    std::unique_ptr<TDCanvas2d> canvas_;
    // Built at the first property edit and shown again for each next one.
    std::unique_ptr<TLayerPropertyDlg> propertyDlg_;
    double paper_[4] = {0.0, 0.0, 0.0, 0.0};  // x1, y1, x2, y2
    int toggleCounter_ = 0;
    std::vector<QImage> pictures_;
    QPoint selected_;
    int picturesDrawn_ = 0;
    AnsiString iniFileName_;
    TCellGrid* grid_;
    QScrollArea* scroll_;
};

// The layer-state icon: 0 shown and editable, 1 shown but locked, 2 hidden.
QPixmap LayerStateIcon(int state);

// The layer list dialog over the document, run modally (through
// platform/dialogrunner.h) with its pictures drawn first; true on OK.
bool RunLayerListDialog(QWidget* owner, double thumbHeight, double thumbWidth, TDCanvas2d* screenCanvas,
                        TPageData* document, const AnsiString& iniFileName);
