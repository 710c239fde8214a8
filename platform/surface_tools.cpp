#include "platform/surface_tools.h"

QColor ColorValueToQColor(ColorValue c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

ColorValue QColorToColorValue(const QColor& c)
{
    const QRgb rgb = c.rgb();
    return MakeColorValue(qRed(rgb), qGreen(rgb), qBlue(rgb));
}
