/*
 * Asks for a colour through the current chooser, either Qt's dialog or a queue of scripted
 * replies.
 */
#include "platform/colorchooser.h"

#include <QColorDialog>

namespace {

class QtColorChooser : public ColorChooser {
public:
    bool ChooseColor(QWidget* parent, TColor initial, TColor& chosen) override
    {
        // A system colour holds a marker, not red, green and blue, so clWindow must first become
        // 255, 255, 255.
        const TColor plain = ColorToRGB(initial);
        const QColor start(ColorRed(plain), ColorGreen(plain), ColorBlue(plain));
        const QColor color = QColorDialog::getColor(start, parent);
        // Qt returns an invalid colour on cancel; chosen then keeps its value.
        if (!color.isValid())
            return false;
        chosen = RgbToColor(color.red(), color.green(), color.blue());
        return true;
    }
};

}  // namespace

ColorChooser& CurrentColorChooser()
{
    static QtColorChooser qt;
    return CurrentSeam<ColorChooser>(qt);
}

bool ScriptedColorChooser::ChooseColor(QWidget* /*parent*/, TColor initial, TColor& chosen)
{
    calls_.push_back(initial);
    return replies_.Take(chosen);
}
