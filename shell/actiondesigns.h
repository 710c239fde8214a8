#pragma once
// The design of the main window's actions: one row per action, with its
// caption, class, button group, traits, menu, shortcut, enabling rule and
// what its trigger launches. Read by the main window when it makes its
// actions, by the enabling rules, by the launchers and by the tests that
// check them. The button images are painted by shell/actionglyphs.cpp,
// keyed by the same identifiers.

#include "dialogs/optionframe.h"
#include "editor/actionids.h"

#include <QKeySequence>

#include <initializer_list>
#include <optional>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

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

class TDPMainForm;

// What an action's trigger runs in the main window when it is a command of
// its own rather than a launcher.
using TActionCommand = void (*)(TDPMainForm&);

// The group an action's button belongs to: at most one button of a group
// shows pressed, none need be.
enum class TButtonGroup : std::uint8_t {
    None,
    Tools,             // the tools' buttons
    CircleReferences,  // the circle's split point and the centre pick
};

// What an action is besides its caption, as bits of TActionRow::traits.
enum TActionTrait : unsigned {
    kAutoChecks = 1u << 0,       // executing it toggles its own check
    kStartsChecked = 1u << 1,
    kHidden = 1u << 2,
    kPressable = 1u << 3,        // ever shown pressed
    kInterrupt = 1u << 4,        // checked while it runs, unchecked with the others
    kTransform = 1u << 5,        // one of the transforms, of which one runs at a time
    kReferenceButton = 1u << 6,  // an item of the reference toolbar
    kInContextMenu = 1u << 7,    // an item of the document window's pop-up menu
    kStartsDisabled = 1u << 8,   // disabled from the start; no enabling rule names it
};

// What the enabling rules (shell/mainform_enabling.cpp) make of an action
// on every run.
enum class TEnabling : std::uint8_t {
    Kept,                          // they leave it alone
    HostReady,                     // on once the document windows' side is there
    WithDocument,                  // on with a document window open, off without
    OffWithoutDocument,            // off without a document; with one the window's own
    WithSelection,                 // on while the active document has a selection
    WithSelectionUnlessPointArea,  // the same, but off while the point-area selection is pressed
    WithGroupSelected,             // on with a group selected, off with nothing selected, else kept
    WithBlockSelected,             // on with a block insert selected, off with nothing selected, else kept
    WithClipboard,                 // on with a document and figures on the internal clipboard
};

// How an action's trigger starts something in the active document window.
enum class TLaunchKind : std::uint8_t {
    None,              // a command of its own, or nothing yet
    Tool,              // enters `mode` as that mode's launcher row in the tool table says
    PromptOnly,        // shows `prompt`; the next click is the reference pick
    ShearMove,         // `mode`, pushed after the shear frame is drawn around the selection
    LineSymbols,       // one of the line-symbol modes, by the symbol set chosen
    PicturePlacement,  // `mode` with the picture brought first
    FigurePlacement,   // `mode` with a figure file chosen and read first
    BlockPlacement,    // `mode` with a block definition chosen first
};

// What a launcher does besides the common steps, as bits of
// TLaunchRow::flags.
enum TLaunchFlag : unsigned {
    kKeepsSelection = 1u << 0,
    kUnchecksReferences = 1u << 2,
    kNoRedraw = 1u << 3,
    kNoDocumentMessage = 1u << 4,
    // The selection is cleared after the strip work, with no redraw after
    // it: the marks of the old selection stay until the next redraw.
    kSelectionClearedLast = 1u << 5,
    kResetsCircle = 1u << 6,
    kResetsBox = 1u << 7,
    kDrawsAsLines = 1u << 8,  // the strip's polygon switch off
    kFillOn = 1u << 9,
    kPolygonLineWidthZero = 1u << 10,
    kStripOnly = 1u << 11,  // the polygon strips without their preparation
    kAsksAttributeFilter = 1u << 12,   // member selection's attribute filter asked first
    kCoordinateStrip = 1u << 13,       // the coordinate strip shown (under the tool's own)
    kShowsHatchFile = 1u << 14,        // the hatch strip names the hatch file
    kDropsAttributeReturn = 1u << 15,  // the strips forget the button to return to
    kKeepsInterrupts = 1u << 16,       // a pushed mode that nests in the running interrupts
    kDeselectsWhenPushed = 1u << 17,   // a pushed mode that clears the selection and redraws
    kShowsPrintFrame = 1u << 18,       // the print frame shown (TDPMainForm::ShowPrintFrame)
};

// What an action launches. The mode's first prompt, its option strip and
// whether it is set or pushed stand in the tool table's launcher rows.
struct TLaunchRow {
    TLaunchKind kind = TLaunchKind::None;
    int mode = -1;
    unsigned flags = 0;
    std::optional<TActionId> checks = {};  // pressed instead of the action
    const char* title = nullptr;           // the strip's new title (UTF-8)
    // Controls of the option bar shown, hidden, enabled and disabled after
    // the strip comes up.
    std::initializer_list<TStripControl> shown = {};
    std::initializer_list<TStripControl> hidden = {};
    std::initializer_list<TStripControl> enabled = {};
    std::initializer_list<TStripControl> disabled = {};
    const char* prompt = nullptr;  // a reference pick's prompt (UTF-8)
};

// The toolbars whose buttons the rows place (the File toolbar's are its
// own).
enum class TToolbar : std::uint8_t { None, Edit, Reference, Insert, Show, Line, Polygon, Count };

// A button's place: its toolbar and its place there, from 0.
struct TToolbarPlace {
    TToolbar bar = TToolbar::None;
    int place = 0;
};

// The submenus the rows put items in, each standing in a menu of the menu
// bar after that menu's own items.
enum class TSubmenu : std::uint8_t { None, Export, Options, Count };

// An item's place in its submenu, from 0.
struct TSubmenuPlace {
    TSubmenu submenu = TSubmenu::None;
    int place = 0;
};

struct TActionRow {
    TActionId id{};
    const char* caption = "";  // UTF-8; empty for the few actions that have none
    TActionClass kind = TActionClass::Plain;
    TButtonGroup group = TButtonGroup::None;
    unsigned traits = 0;  // TActionTrait bits
    // The menu of the menu bar the action is listed in (its index among the
    // menus: 0 file, 1 edit, 2 view, 3 selection and placement, 4
    // transform, 5 drawing, 6 insert, 7 reference, 8 tools, 9 layer, 10
    // window, 11 help); -1 for the actions reached only by a button, a key
    // or the document window.
    int menu = -1;
    TSubmenuPlace submenu = {};  // within `menu`, a submenu of it and the place there
    int shortcut = 0;  // a QKeyCombination's combined value; 0: none
    TEnabling enabling = TEnabling::Kept;
    TLaunchRow launch = {};
    TToolbarPlace toolbar = {};
    TActionCommand command = nullptr;
};

// The row of every action, in the order of the identifiers.
std::span<const TActionRow> ActionRows();
const TActionRow& ActionRow(TActionId id);
inline bool ActionHas(TActionId id, TActionTrait trait) { return (ActionRow(id).traits & trait) != 0; }

TActionClass ActionClassOf(TActionId id);
const char* ActionCaption(TActionId id);
QKeySequence ActionShortcut(TActionId id);

bool InToolGroup(TActionId id);
bool InCircleReferenceGroup(TActionId id);
bool ActionAutoChecks(TActionId id);
bool ActionStartsChecked(TActionId id);
bool ActionHidden(TActionId id);
bool ActionStartsDisabled(TActionId id);
bool ActionCheckable(TActionId id);

// The interrupt commands: checked while they run, unchecked together.
std::span<const TActionId> InterruptActions();
// The items of the document window's pop-up menu, in the order of the
// identifiers.
std::span<const TActionId> ContextMenuActions();
// The transforms, of which only one may run at a time.
std::span<const TActionId> TransformInterrupts();
// The actions of the reference toolbar's items.
std::span<const TActionId> ReferenceButtonActions();

int MenuIndexOf(TActionId id);

// One item of a menu of the menu bar.
struct TMenuItem {
    enum class Kind : std::uint8_t { Action, Separator, Submenu };
    Kind kind = Kind::Action;
    TActionId id{};                      // of an action
    TSubmenu submenu = TSubmenu::None;   // of a submenu
};
// The items of a menu of the menu bar (its index as in TActionRow::menu),
// in order: its actions in the order of the identifiers, then its
// submenus. The drawing menu stands in parts, one per drawing toolbar, in
// the order of the buttons there (an item without a button of its own that
// presses another's follows that one), then its items with no button; a
// separator between the parts.
std::vector<TMenuItem> MenuItems(int menu);
// A submenu's caption (UTF-8) and its items, in order.
const char* SubmenuCaption(TSubmenu submenu);
std::span<const TActionId> SubmenuActions(TSubmenu submenu);
// The actions on a toolbar, in order (none for a toolbar of no actions).
std::span<const TActionId> ToolbarActions(std::string_view toolbar);
