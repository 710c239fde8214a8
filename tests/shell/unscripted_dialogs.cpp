// Every new drawing shows the paper dialog, and most shell tests open new
// drawings: throughout the shell tests the program's own dialogs run
// through a scripted runner, which cancels any dialog that a test does not
// script (as a user closing it would) instead of waiting for one. A test
// that drives a dialog installs its own runner for its lifetime.

#include "platform/scripteddialogs.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class UnscriptedDialogsCancelled : public ::testing::Environment {
public:
    void SetUp() override { installed_.emplace(runner_); }
    void TearDown() override { installed_.reset(); }

private:
    ScriptedDialogRunner runner_;
    std::optional<ScopedDialogRunner> installed_;
};

[[maybe_unused]] ::testing::Environment* const kInstalled =
    ::testing::AddGlobalTestEnvironment(new UnscriptedDialogsCancelled);

}  // namespace
