#pragma once
// A dialog runner for tests: each dialog shown takes the next step of its
// script, a function that works in the shown dialog as a user does (types,
// clicks, presses OK). A step that leaves its dialog open has it cancelled
// and counted; a dialog shown with the script used up is cancelled at once,
// unshown, and counted as unscripted. Steps run in the order the dialogs
// are shown, so a step that opens a dialog from its own (a click that
// opens another) hands that one the next step.
//
//   ScriptedDialogRunner dialogs;
//   ScopedDialogRunner installed(dialogs);
//   dialogs.Add([](QDialog& d) { ...; QTest::mouseClick(okButton, Qt::LeftButton); });

#include "platform/dialogrunner.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

class ScriptedDialogRunner : public DialogRunner {
public:
    using Step = std::function<void(QDialog& dialog)>;

    void Add(Step step) { steps_.push_back(std::move(step)); }
    int Run(QDialog& dialog) override;

    // The titles of the dialogs shown, in order, the unscripted ones too.
    const std::vector<QString>& Titles() const { return titles_; }
    int Unscripted() const { return unscripted_; }
    int LeftOpen() const { return leftOpen_; }
    bool AllStepsUsed() const { return steps_.empty(); }

private:
    std::deque<Step> steps_;
    std::vector<QString> titles_;
    int unscripted_ = 0;
    int leftOpen_ = 0;
};
