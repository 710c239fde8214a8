/*
 * Paints a status bar label by hand: an icon drawn once in code and shared, then the label's text
 * beside it. Height hints and painting use the same two offsets, so moving one changes both.
 */
#include "shell/statuspanels.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

QImage DrawIcon()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Edges on half pixels let the 1.0 wide pen fill whole ones: around x = 3.5 it covers 3 to 4.
    const QRectF body(3.5, 1.5, 9.0, 13.0);
    QPainterPath outline;
    outline.addRoundedRect(body, 4.5, 4.5);
    p.fillPath(outline, QColor(236, 236, 236));
    // The left button, pressed.
    QPainterPath left;
    left.moveTo(8.0, 1.5);
    left.lineTo(8.0, 6.5);
    left.lineTo(3.5, 6.5);
    left.lineTo(3.5, 6.0);
    // Runs clockwise from (3.5, 6.0) to the top at (8.0, 1.5), along the body's rounded corner.
    left.arcTo(QRectF(3.5, 1.5, 9.0, 9.0), 180.0, -90.0);
    left.closeSubpath();
    p.fillPath(left.intersected(outline), QColor(40, 110, 220));
    p.setPen(QPen(QColor(60, 60, 60), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.drawLine(QPointF(3.5, 6.5), QPointF(12.5, 6.5));
    p.drawLine(QPointF(8.0, 1.5), QPointF(8.0, 6.5));
    return image;
}

}  // namespace

TPromptPanel::TPromptPanel(QWidget* parent) : QLabel(parent) {}

const QImage& TPromptPanel::Icon()
{
    static const QImage icon = DrawIcon();
    return icon;
}

QSize TPromptPanel::minimumSizeHint() const
{
    // The panel gives way to the others, however long its prompt.
    return QSize(0, TallEnough());
}

QSize TPromptPanel::sizeHint() const { return QSize(QLabel::sizeHint().width(), TallEnough()); }

// With a font 15 high the icon needs 2 * 2 + 16 = 20 and the text 5 + 15 + 2 = 22, so 22 wins.
int TPromptPanel::TallEnough() const
{
    // The icon with its margin, and the text below its top offset.
    return std::max(kIconAt.y() * 2 + Icon().height(), kTextAt.y() + fontMetrics().height() + 2);
}

// Leaves out QLabel's own painting, which would draw the text a second time.
void TPromptPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(kIconAt, Icon());
    painter.setPen(palette().color(QPalette::ButtonText));
    const QRect area = rect().adjusted(kTextAt.x(), kTextAt.y(), 0, 0);
    painter.setClipRect(rect());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
}
