#include "dialogs/cellgrid.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

TCellGrid::TCellGrid(QWidget* parent, TCellGridOwner& owner, int columns, int cellWidth, int cellHeight, int line)
    : QWidget(parent), owner_(owner), columns_(columns), cellWidth_(cellWidth), cellHeight_(cellHeight), line_(line)
{
    setObjectName("DrawGrid1");
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect TCellGrid::CellRect(int column, int row) const
{
    return QRect(column * PitchX(), row * PitchY(), cellWidth_, cellHeight_);
}

void TCellGrid::Relayout() { setFixedSize(columns_ * PitchX(), owner_.GridRows() * PitchY()); }

void TCellGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Mid));
    // Only the rows the paint reaches.
    const int first = std::max(0, event->rect().top() / PitchY());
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
    if (p.x() < 0 || p.y() < 0)
        return;
    const int column = p.x() / PitchX();
    const int row = p.y() / PitchY();
    if (column >= columns_ || row >= owner_.GridRows())
        return;
    owner_.GridCellReleased(event->button(), column, row);
}
