/*
 * Paints the toolbar images with QPainter on a small transparent pixmap. DrawFileIcon picks one or
 * two of the drawing helpers for a kind; where there are two, the second paints over the first.
 * Each helper sets its own pen and brush, so none depends on what ran before it.
 */
#include "shell/fileicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The helpers' coordinates are fixed numbers for this size and do not scale with it.
constexpr int kSize = 24;

// A sheet with its top right corner folded.
void DrawSheet(QPainter& p)
{
    QPainterPath sheet;
    sheet.moveTo(5, 2);
    sheet.lineTo(14, 2);
    sheet.lineTo(19, 7);
    sheet.lineTo(19, 21);
    sheet.lineTo(5, 21);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    // The open line adds the two inner edges of the fold; the sheet's slanted edge closes the
    // triangle.
    p.drawPolyline(QPolygonF({QPointF(14, 2), QPointF(14, 7), QPointF(19, 7)}));
}

void DrawFolder(QPainter& p)
{
    p.setPen(QPen(QColor(120, 90, 20), 1));
    p.setBrush(QColor(240, 200, 90));
    p.drawPolygon(QPolygonF({QPointF(2, 6), QPointF(9, 6), QPointF(11, 8), QPointF(21, 8), QPointF(21, 20),
                             QPointF(2, 20)}));
    // The front is painted last, over the back, and keeps the same outline pen.
    p.setBrush(QColor(250, 220, 120));
    p.drawPolygon(QPolygonF({QPointF(4, 11), QPointF(23, 11), QPointF(21, 20), QPointF(2, 20)}));
}

void DrawDisk(QPainter& p)
{
    p.setPen(QPen(QColor(30, 50, 110), 1));
    p.setBrush(QColor(70, 110, 190));
    p.drawRect(QRectF(3, 3, 18, 18));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 3, 10, 7));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(6, 14, 12, 7));
}

void DrawPencil(QPainter& p)
{
    p.setPen(QPen(QColor(90, 40, 10), 1));
    p.setBrush(QColor(230, 120, 40));
    p.drawPolygon(QPolygonF({QPointF(14, 22), QPointF(23, 13), QPointF(21, 11), QPointF(12, 20)}));
}

void DrawCross(QPainter& p)
{
    // The round caps add half the pen's width, so strokes from 7 to 17 reach about 5.5 to 18.5.
    p.setPen(QPen(QColor(190, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7, 7), QPointF(17, 17));
    p.drawLine(QPointF(17, 7), QPointF(7, 17));
}

}  // namespace

QIcon DrawFileIcon(FileIcon kind)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case FileIcon::New:
        DrawSheet(p);
        break;
    case FileIcon::Open:
        DrawFolder(p);
        break;
    case FileIcon::Save:
        DrawDisk(p);
        break;
    case FileIcon::SaveAs:
        DrawDisk(p);
        DrawPencil(p);
        break;
    case FileIcon::Close:
        DrawSheet(p);
        DrawCross(p);
        break;
    }
    // Painting must end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}
