/*
 * Paints a rectangle in one settable colour, with a frame that turns grey when the widget is
 * disabled.
 */
#include "dialogs/colorswatch.h"

#include <QPainter>

TColorSwatch::TColorSwatch(QWidget* parent) : QWidget(parent) { setMinimumSize(36, 18); }

void TColorSwatch::SetColor(TColor color)
{
    color_ = color;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TColor c = ColorToRGB(color_);
    p.fillRect(rect(), QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)));
    p.setPen(isEnabled() ? Qt::black : Qt::gray);
    // The outline reaches one pixel beyond the given size, hence the reduction.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
