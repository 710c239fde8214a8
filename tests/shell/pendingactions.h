#pragma once
// The actions the main window does not make yet, each with the issue that
// brings it. A test fails when the editor asks for an action that the main
// window neither has nor lists here, and when an action listed here has
// been made (then its line goes).

#include "editor/actionids.h"

#include <string_view>

namespace pending_actions {

inline constexpr std::string_view kAttributesIssue = "Drawing attributes: colour, line-type and line-width pickers…";

struct TPendingAction {
    TActionId id;
    std::string_view issue;
};

inline constexpr TPendingAction kPendingActions[] = {
    // The attribute toolbar.
    {TActionId::AttrBrushColorAction, kAttributesIssue}, {TActionId::AttrBrushNonAction, kAttributesIssue},
    {TActionId::AttrBrushOnAction, kAttributesIssue}, {TActionId::AttrFontColorAction, kAttributesIssue},
    {TActionId::AttrFontStyleAction, kAttributesIssue}, {TActionId::AttrOutlineOnAction, kAttributesIssue},
    {TActionId::AttrPenColorAction, kAttributesIssue}, {TActionId::AttrPenEdgeStyleAction, kAttributesIssue},
    {TActionId::AttrPenStyleAction, kAttributesIssue}, {TActionId::AttrPenWidthAction, kAttributesIssue},
    {TActionId::AttrSetBrushColorAction, kAttributesIssue},
    {TActionId::AttrSetFontColorAction, kAttributesIssue}, {TActionId::AttrSetPenColorAction, kAttributesIssue},
    {TActionId::AttrSetPenEdgeStyleAction, kAttributesIssue},
    {TActionId::AttrSetPenStyleAction, kAttributesIssue},
};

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
