#pragma once
// The tool table: one row a tool mode, saying everything the document
// window needs to know of the step: how the main window enters it (its
// launchers, their first prompts and option strips), what follows the
// cursor, how Undo and a renewed activation step it back, what a click, the
// Enter key and the drags do in it. The window's mouse, key and undo code
// read the rows; what one mode does differently from another is said here
// and in the families' files, nowhere else.
//
// The rows come from the tool families' own files (editor/tools_<family>.cpp),
// each of which registers its modes in a Register...Tools function declared
// in editor/tools.h. A step whose click handler later work builds has no
// handler yet: its clicks do nothing until that work fills the row.

#include "editor/actionids.h"
#include "editor/optionstrip.h"
#include "editor/rubberband.h"
#include "editor/toolmode.h"
#include "geometry/records.h"
#include "platform/ansistring.h"

#include <QPoint>
#include <Qt>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class TChildForm;
class TToolContext;
struct TToolRow;

// One input point of a tool, in world units, with the button and the shift
// state that gave it. A point from the mouse also carries its paint-box
// pixel (the press point), which serves only for hints at the cursor, the
// pick tolerance and the search of special points; a typed value or a
// macro's point has none.
struct TToolPoint {
    XY world{};
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers shift;
    std::optional<QPoint> pixel;
};

// A tool's click handler: what a release that is no drag or gesture does.
using TToolClickHandler = std::function<void(TToolContext& form, const TToolPoint& point)>;
// What the window does for the step (Enter, a finisher, a step back).
using TToolAction = std::function<void(TToolContext& form)>;
// Enter in the step; the row is the step's own.
using TToolEnter = std::function<void(TToolContext& form, const TToolRow& row)>;
// Mouse hooks in paint-box pixels.
using TToolPress = std::function<bool(TChildForm& form, Qt::KeyboardModifiers shift, int x, int y)>;
using TToolPixelHook = std::function<void(TChildForm& form, Qt::KeyboardModifiers shift, int x, int y)>;
// Selection by a normalised world box, as a select mode does it.
using TToolBoxSelect = std::function<void(TToolContext& form, const TABox& box, Qt::KeyboardModifiers shift)>;

// A handler as the row keeps it.
template <class R, class... Args, class F>
std::function<R(TToolContext&, Args...)> OnToolContext(F handler)
{
    return std::function<R(TToolContext&, Args...)>(std::move(handler));
}

// What a step's preview reads of its family's state: the family puts its
// points (and what else the kind reads besides the cursor, the scale and the
// option values) into the input, and gives the scratch the preview writes
// (null: the window's own). Also where the rubber band's anchors are found
// again after the view changed.
using TToolBandPoints = TRubberBandScratch* (*)(TToolContext& context, TRubberBandInput& input);

// How the main window enters a mode.
enum class TToolEntry : std::uint8_t {
    LaterStep,  // only an earlier step of its tool leads to it
    Set,        // a launcher sets it (TChildForm::SetToolMode)
    Pushed,     // an interrupt command pushes it (TChildForm::PushToolMode)
    Window,     // the document window enters it itself (drags, placement)
};

// A launcher of a mode: the main window's action, the first prompt it
// shows (UTF-8), the strip it brings up and whether the strips are reset
// first (every strip enabled, the return button back to its start).
struct TToolLauncher {
    TActionId action{};
    const char* prompt = nullptr;
    TOptionStrip strip = TOptionStrip::Unchanged;
    bool resetsPanels = true;
};

// What Undo does while the tool waits in the mode.
enum class TToolUndo : std::uint8_t {
    Nothing,          // nothing at all
    EndInterrupt,     // the interrupt waiting for its first input ends
    RestoreDocument,  // the newest document snapshot comes back
    StepBack,         // the tool steps back (undoStep, or stepBack)
};

// A drag state of the select modes: entered by a press, followed by the
// moves, ended by the release.
struct TToolDrag {
    // The select mode a release that is no drag returns to.
    int returnMode = tmSelectShapes;
    // Pixels the release must be from the press for the drag to act.
    int threshold = 10;
    // A double click also needs both releases within 2 pixels (path nodes).
    bool doubleClickInPlace = false;
    // A lone click redraws the view (not after a point-area press).
    bool clickRedraws = true;
    // The preview for the cursor, and after the picture was shown anew.
    TToolPixelHook move;
    std::function<void(TChildForm& form)> restore;
    // The drag done: press and release in world units, the release in
    // pixels and the shift state of the release.
    std::function<void(TChildForm& form, const XY& press, const XY& release, QPoint releasePixel,
                       Qt::KeyboardModifiers shift)>
        finish;
};

// The facts of a select mode.
struct TToolSelect {
    const char* prompt = nullptr;        // shown after a click (UTF-8)
    bool promptAfterEveryRelease = false;
    TToolBoxSelect inBox;                // a range box selects so
};

struct TToolRow {
    int mode = -1;
    TToolEntry entry = TToolEntry::LaterStep;
    std::vector<TToolLauncher> launchers;
    // The step's prompt (UTF-8): what the window shows when a tool goes to
    // this step (SetToolStep) or issues it again. A launcher's first prompt
    // may differ from it.
    const char* prompt = nullptr;
    // The prompt of a step that asks for more than it did when the tool
    // first came to it (the polyline's "next point" before "or Enter"):
    // shown when the tool comes from another step, prompt afterwards.
    const char* enteredPrompt = nullptr;

    // The preview that follows the cursor; a step may keep a kind that the
    // moves do not draw (it shows only when the view is redrawn).
    TRubberKind rubber = TRubberKind::None;
    bool bandFollowsCursor = true;
    // Where the preview's points come from; none: the window's fields (the
    // families that keep their points there).
    TToolBandPoints bandPoints = nullptr;

    // Undo, and the window activated again after another one.
    TToolUndo undo = TToolUndo::Nothing;
    std::optional<TToolStepBack> undoStep;
    TToolAction stepBack;
    std::optional<TToolStepBack> activation;

    // The click handler; empty while later work builds it. noClick: the
    // tool has none at all, and clicks only reach the window's gestures.
    TToolClickHandler click;
    bool noClick = false;
    // The middle button's click reaches the handler too (the base-point
    // interrupts end on it); elsewhere it only refreshes the view.
    bool middleButton = false;
    // A click marks the drawing modified only where its handler changes
    // it (and marks it so): the queries, which mostly read. Elsewhere
    // every click a handler takes marks it; one that no handler takes
    // changes nothing and marks nothing.
    bool marksItself = false;
    // The base point is what a click sets in this step: its marker shows
    // over the picture.
    bool showsBasePoint = false;

    // Enter, and the figure builder that Enter finishes a multi-point input
    // with (empty while later work builds it).
    TToolEnter enter;
    TToolAction finisher;

    // The select modes' press (true: the press ends there), the cursor shape
    // over the paint box, their facts, and the drag states.
    TToolPress press;
    TToolPixelHook hover;
    std::optional<TToolSelect> select;
    std::optional<TToolDrag> drag;

    // Runs the finisher when there is one.
    void Finish(TToolContext& form) const
    {
        if (finisher)
            finisher(form);
    }

    // Registration, each returning the row.
    TToolRow& Set(TActionId action, const char8_t* prompt, TOptionStrip strip);
    TToolRow& Pushed(TActionId action, const char8_t* prompt, TOptionStrip strip = TOptionStrip::Unchanged);
    TToolRow& AlsoBy(TActionId action, const char8_t* prompt, TOptionStrip strip);
    // The launcher given last brings its strip up without resetting the
    // strips.
    TToolRow& KeepsPanels();
    // The step's prompt.
    TToolRow& Prompt(const char8_t* text);
    TToolRow& EnteredWith(const char8_t* text);
    TToolRow& ByWindow();
    TToolRow& Band(TRubberKind kind);
    // The same, the points read from the family's state by points.
    TToolRow& Band(TRubberKind kind, TToolBandPoints points);
    TToolRow& BandOnRedrawOnly(TRubberKind kind);
    TToolRow& BandOnRedrawOnly(TRubberKind kind, TToolBandPoints points);
    TToolRow& UndoRestores();
    TToolRow& UndoEndsInterrupt();
    TToolRow& UndoStepsTo(int mode, const char8_t* prompt, bool redraw, bool resetUndo);
    template <class F>
    TToolRow& UndoStepsBy(F stepBack)
    {
        return UndoStepsByAction(OnToolContext<void>(std::move(stepBack)));
    }
    TToolRow& ActivationStepsTo(int mode, const char8_t* prompt, bool clearSelection, bool resetUndo);
    // The usual step back, alike for Undo (with a redraw) and activation
    // (with the selection cleared).
    TToolRow& StepsBackTo(int mode, const char8_t* prompt, bool resetUndo);
    template <class F>
    TToolRow& Click(F handler)
    {
        return ClickBy(OnToolContext<void, const TToolPoint&>(std::move(handler)));
    }
    TToolRow& NoClick();
    TToolRow& TakesMiddleButton();
    TToolRow& MarksItself();
    TToolRow& ShowsBasePoint();
    template <class F>
    TToolRow& OnEnter(F handler)
    {
        return OnEnterBy(OnToolContext<void, const TToolRow&>(std::move(handler)));
    }
    template <class F>
    TToolRow& FinishedBy(F finisher)
    {
        return FinishedByAction(OnToolContext<void>(std::move(finisher)));
    }

private:
    TToolRow& UndoStepsByAction(TToolAction stepBack);
    TToolRow& ClickBy(TToolClickHandler handler);
    TToolRow& OnEnterBy(TToolEnter handler);
    TToolRow& FinishedByAction(TToolAction finisher);
};

class TToolTable {
public:
    // A new row for the mode (0 .. kToolModeCount - 1). A mode given twice
    // or out of range is noted among the problems and gets a row that is
    // not kept.
    TToolRow& Add(int mode);
    // The row of the mode; an empty row (no tool) for a mode without one.
    const TToolRow& Row(int mode) const;
    TToolRow* Find(int mode);
    bool Has(int mode) const;
    // The modes that have a row, in increasing order.
    std::vector<int> Modes() const;
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    std::array<std::optional<TToolRow>, kToolModeCount> rows_;
    std::vector<std::string> problems_;
    TToolRow spare_;
};

// The program's table, built from every tool family at first use. Tests
// may change rows (a handler of their own) and put them back.
TToolTable& ToolTable();
inline const TToolRow& ToolRow(int mode) { return ToolTable().Row(mode); }

// Draws the preview of the tool mode's step (see DrawRubberBand).
void DrawRubberBandPreview(int mode, TRubberOverlay& overlay, const TRubberBandInput& input,
                           TRubberBandScratch& scratch);
