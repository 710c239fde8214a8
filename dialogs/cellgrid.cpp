/*
 * Draws a grid of equal cells and turns mouse releases into a column and row, while a
 * TCellGridOwner supplies row count and content. The count is asked for at each paint and release,
 * but the widget's size changes only in Relayout, which must therefore follow a change of the
 * rows.
 */
#include "dialogs/cellgrid.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

TCellGrid::TCellGrid(QWidget* parent, TCellGridOwner& owner, int columns, int cellWidth, int cellHeight, int line)
    : QWidget(parent), owner_(owner), columns_(columns), cellWidth_(cellWidth), cellHeight_(cellHeight), line_(line)
{
    setObjectName("DrawGrid1");
    // Tells Qt not to clear the ground first, so paintEvent has to cover the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect TCellGrid::CellRect(int column, int row) const
{
    // With cells 20 high and a line of 1, row 3 covers y = 63 to 82 and its line lies at 83.
    return QRect(column * PitchX(), row * PitchY(), cellWidth_, cellHeight_);
}

void TCellGrid::Relayout() { setFixedSize(columns_ * PitchX(), owner_.GridRows() * PitchY()); }

void TCellGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // This ground, left showing between the cells, forms the grid lines.
    painter.fillRect(event->rect(), palette().color(QPalette::Mid));
    // Only the rows the paint reaches.
    const int first = std::max(0, event->rect().top() / PitchY());
    // With no rows this is -1, and the loop does not run.
    const int last = std::min(owner_.GridRows() - 1, event->rect().bottom() / PitchY());
    for (int row = first; row <= last; ++row)
        for (int column = 0; column < columns_; ++column) {
            const QRect cell = CellRect(column, row);
            if (cell.intersects(event->rect()))
                owner_.PaintGridCell(painter, column, row, cell);
        }
}

void TCellGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A drag can end outside the widget, and division truncates towards zero: -5 / 21 would name
    // column 0.
    if (p.x() < 0 || p.y() < 0)
        return;
    // A release on a line counts for the cell before it.
    const int column = p.x() / PitchX();
    const int row = p.y() / PitchY();
    if (column >= columns_ || row >= owner_.GridRows())
        return;
    owner_.GridCellReleased(event->button(), column, row);
}

void LayOutGridDialog(QDialog& dialog, QWidget* gridArea, QWidget* bottom, QHBoxLayout* strip, QWidget* ok,
                      QWidget* cancel, const QMargins& closingMargins)
{
    auto* panel3 = new QWidget(bottom);
    panel3->setObjectName("Panel3");
    auto* closing = new QHBoxLayout(panel3);
    closing->setContentsMargins(closingMargins);
    closing->addWidget(ok);
    closing->addWidget(cancel);
    strip->addWidget(panel3);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(gridArea, 1);
    layout->addWidget(bottom);
}

QScrollArea* GridScrollArea(QWidget* dialog, TCellGrid* grid)
{
    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName("Panel1");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(grid);
    return scroll;
}
