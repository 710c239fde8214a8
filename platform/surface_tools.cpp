/*
 * Converts channel by channel between colour values and QColor; alpha is not carried over.
 */
#include "platform/surface_tools.h"

QColor ColorValueToQColor(ColorValue c)
{
    return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c));
}

ColorValue QColorToColorValue(const QColor& c)
{
    const QRgb rgb = c.rgb();
    return RgbToColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}
