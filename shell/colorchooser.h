#pragma once
#include "platform/colortext.h"
#include <deque>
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
class ScopedColorChooser {
public:
    explicit ScopedColorChooser(ColorChooser& chooser);
    ~ScopedColorChooser();
    ScopedColorChooser(const ScopedColorChooser&) = delete;
    ScopedColorChooser& operator=(const ScopedColorChooser&) = delete;

private:
    ColorChooser* previous_;
};

// A chooser for tests: answers from a queue (an empty queue cancels) and
// records the initial colour of every call.
class ScriptedColorChooser : public ColorChooser {
public:
    void AddChoice(TColor color) { replies_.push_back(Reply{true, color}); }
    void AddCancel() { replies_.push_back(Reply{false, 0}); }
    const std::vector<TColor>& Calls() const { return calls_; }

    bool ChooseColor(QWidget* parent, TColor initial, TColor& chosen) override;

private:
    struct Reply {
        bool accept;
        TColor color;
    };
    std::deque<Reply> replies_;
    std::vector<TColor> calls_;
};
