/*
 * Keeps one file-wide pointer to the chooser that CurrentColorChooser hands out; it starts at the
 * Qt dialog, and ScopedColorChooser swaps it. Each guard remembers only the chooser it replaced,
 * so nested guards must end in reverse order of creation.
 */
#include "shell/colorchooser.h"

#include <QColorDialog>

namespace {

class QtColorChooser : public ColorChooser {
public:
    bool ChooseColor(QWidget* parent, TColor initial, TColor& chosen) override
    {
        const TColor plain = ColorToRGB(initial);
        const QColor start(ColorRed(plain), ColorGreen(plain), ColorBlue(plain));
        const QColor color = QColorDialog::getColor(start, parent);
        // A cancelled dialog gives an invalid colour; chosen is then left untouched.
        if (!color.isValid())
            return false;
        chosen = RgbToColor(color.red(), color.green(), color.blue());
        return true;
    }
};

QtColorChooser qtChooser;
ColorChooser* current = &qtChooser;

}  // namespace

ColorChooser& CurrentColorChooser()
{
    return *current;
}

ScopedColorChooser::ScopedColorChooser(ColorChooser& chooser) : previous_(current)
{
    current = &chooser;
}

ScopedColorChooser::~ScopedColorChooser()
{
    current = previous_;
}

bool ScriptedColorChooser::ChooseColor(QWidget* /*parent*/, TColor initial, TColor& chosen)
{
    calls_.push_back(initial);
    if (replies_.empty())
        return false;
    // Copied before the pop, which destroys the front element.
    const Reply reply = replies_.front();
    replies_.pop_front();
    if (reply.accept)
        chosen = reply.color;
    return reply.accept;
}
