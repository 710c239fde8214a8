#pragma once
#include "platform/colortext.h"
#include "platform/seam.h"
#include <vector>

class QWidget;

// Choosing a colour goes through the current ColorChooser: by default Qt's
// colour dialog, in tests a scripted one, so that nothing waits for a person.
class ColorChooser {
public:
    virtual ~ColorChooser() = default;
    // Shows a colour dialog preset with initial. True and chosen set (a plain
    // RGB value) when the user confirmed; false when the user cancelled.
    virtual bool ChooseColor(QWidget* parent, TColor initial, TColor& chosen) = 0;
};

ColorChooser& CurrentColorChooser();

// Installs a chooser for the guard's lifetime, then restores the one before.
using ScopedColorChooser = ScopedSeam<ColorChooser>;

// A chooser for tests: answers from a queue (an empty queue cancels) and
// records the initial colour of every call.
class ScriptedColorChooser : public ColorChooser {
public:
    void AddChoice(TColor color) { replies_.AddChoice(color); }
    void AddCancel() { replies_.AddCancel(); }
    const std::vector<TColor>& Calls() const { return calls_; }

    bool ChooseColor(QWidget* parent, TColor initial, TColor& chosen) override;

private:
    ScriptedReplies<TColor> replies_;
    std::vector<TColor> calls_;
};
