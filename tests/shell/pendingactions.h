#pragma once
// The actions the main window does not make yet, each with the issue that
// brings it. A test fails when the editor asks for an action that the main
// window neither has nor lists here, and when an action listed here has
// been made (then its line goes).

#include "editor/actionids.h"

#include <array>
#include <string_view>

namespace pending_actions {

inline constexpr std::string_view kAttributesIssue = "Drawing attributes: colour, line-type and line-width pickers…";

struct TPendingAction {
    TActionId id;
    std::string_view issue;
};

// None now: every action of the main window is made.
inline constexpr std::array<TPendingAction, 0> kPendingActions{};

// The pending entry of an action; null when it is not pending.
constexpr const TPendingAction* FindPending(TActionId id)
{
    for (const TPendingAction& pending : kPendingActions) {
        if (pending.id == id)
            return &pending;
    }
    return nullptr;
}

}  // namespace pending_actions
