#pragma once
// The grid of the list dialogs (the layer list, the texture list): cells of
// one size in a fixed number of columns, with grid lines between them,
// painted and clicked through the dialog that owns it.

#include <QMargins>
#include <QWidget>

class QDialog;
class QHBoxLayout;
class QScrollArea;

class TCellGridOwner {
public:
    virtual ~TCellGridOwner() = default;
    virtual int GridRows() const = 0;
    virtual void PaintGridCell(QPainter& painter, int column, int row, const QRect& rect) const = 0;
    // A mouse button released over a cell.
    virtual void GridCellReleased(Qt::MouseButton button, int column, int row) = 0;
};

class TCellGrid : public QWidget {
public:
    // Cells of cellWidth x cellHeight, grid lines of line pixels.
    TCellGrid(QWidget* parent, TCellGridOwner& owner, int columns, int cellWidth, int cellHeight, int line);

    int PitchX() const { return cellWidth_ + line_; }
    int PitchY() const { return cellHeight_ + line_; }
    QRect CellRect(int column, int row) const;
    // Takes the size of the owner's rows.
    void Relayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TCellGridOwner& owner_;
    int columns_;
    int cellWidth_;
    int cellHeight_;
    int line_;
};

// The list dialogs' frame: the grid's scroll area above the bottom strip,
// which ends in a panel of the two closing buttons (its margins given).
void LayOutGridDialog(QDialog& dialog, QWidget* gridArea, QWidget* bottom, QHBoxLayout* strip, QWidget* ok,
                      QWidget* cancel, const QMargins& closingMargins);
// The grid in a frameless scroll area of the dialog ("Panel1").
QScrollArea* GridScrollArea(QWidget* dialog, TCellGrid* grid);
