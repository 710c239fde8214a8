#pragma once
// The design of the main window's actions: caption, class, shortcut, the
// radio group a tool's action belongs to, and the sets of actions the
// launchers and the enabling walk. One table, read by the main window when
// it makes its actions and by the tests that check them.

#include "editor/actionids.h"

#include <QKeySequence>

#include <cstdint>
#include <span>
#include <string_view>

// The class an action is of. Most are plain actions; the clipboard, window
// and font actions are of the standard kinds, which the enabling by name
// prefix leaves alone.
enum class TActionClass : std::uint8_t {
    Plain,
    EditCut,
    EditCopy,
    EditPaste,
    WindowClose,
    WindowCascade,
    WindowTileHorizontal,
    WindowTileVertical,
    WindowMinimizeAll,
    WindowArrange,
    FontEdit,
};

TActionClass ActionClassOf(TActionId id);
// The caption (UTF-8; empty for the few actions that have none).
const char* ActionCaption(TActionId id);
QKeySequence ActionShortcut(TActionId id);

// The tools' radio group: checking one of its actions unchecks the others,
// and none need be checked.
bool InToolGroup(TActionId id);
// The two circle references, which exclude each other.
bool InCircleReferenceGroup(TActionId id);
// Executing the action toggles its own check.
bool ActionAutoChecks(TActionId id);
bool ActionStartsChecked(TActionId id);
bool ActionHidden(TActionId id);
// Whether the action is ever shown pressed.
bool ActionCheckable(TActionId id);

// The interrupt commands: checked while they run, unchecked together.
std::span<const TActionId> InterruptActions();
// The transforms, of which only one may run at a time.
std::span<const TActionId> TransformInterrupts();
// The actions of the reference toolbar's items.
std::span<const TActionId> ReferenceButtonActions();

// The menu of the menu bar an action is listed in (its index among the
// menus: 0 file, 1 edit, 2 view, 3 selection and placement, 4 transform,
// 5 drawing, 6 insert, 7 reference, 8 tools, 9 layer, 10 window, 11
// help); -1 for the actions reached only by a button, a key or the
// document window.
int MenuIndexOf(TActionId id);
// The actions on a toolbar, in order (none for a toolbar of no actions).
std::span<const TActionId> ToolbarActions(std::string_view toolbar);
