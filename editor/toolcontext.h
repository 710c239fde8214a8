#pragma once
// TToolContext: what a tool may use of the document window. A tool family's
// file (editor/tools_<family>.cpp) includes this header and not the
// window's, so that the window can change without rebuilding the tools, and
// a family's own state (a record of its own, see TToolState) can change
// without rebuilding the window.
//
// The context holds the points and figures the tools share with the
// window's own machinery (the picks, the point list of the multi-point
// tools, the rubber band's pixel anchors, the input-in-progress mark), the
// slot of the current family's state record, and the window's services as
// abstract methods: the steps' common work (the step's point, its prompt,
// the figure put in), undo, redraw, the finders, the option values, the
// host roles and the option bar's write-back. TChildForm implements it;
// the tool table's handlers take it.

#include "editor/childhost.h"
#include "editor/optionvalues.h"
#include "editor/toolpicks.h"
#include "editor/tooltable.h"
#include "geometry/records.h"
#include "platform/ansistring.h"

#include <QPoint>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>
#include <optional>
#include <type_traits>

class TDCanvas2d;
class TGraph;
class TPageData;
class TPolygon;
class TSen;
class TZukei;
struct TGraphParts;

// A tool family's state between clicks: the points and values its steps
// keep (a start point, a sweep decided by the cursor, a reference segment).
// Each family derives its own record in its own file; the window keeps one
// record per family (TToolContext::State), so that an interrupt of another
// family (a measure, a base point) leaves the interrupted tool's points as
// they were, and forgets them all with the picks when the document goes
// (undo, replacement, closing). A record holds values only: a figure a step
// keeps is a pick of TToolPicks, which forgets it when the document frees
// it.
class TToolState {
public:
    virtual ~TToolState() = default;
};

class TToolContext {
public:
    TToolContext() = default;
    TToolContext(const TToolContext&) = delete;
    TToolContext& operator=(const TToolContext&) = delete;

    // --------------------------------------------------- the family's state
    // The family's record; a fresh one the first time the family asks
    // (and after the records were forgotten).
    template <class T>
    T& State()
    {
        static_assert(std::is_base_of_v<TToolState, T>);
        for (const std::unique_ptr<TToolState>& held : states_)
            if (T* record = dynamic_cast<T*>(held.get()))
                return *record;
        return static_cast<T&>(*states_.emplace_back(std::make_unique<T>()));
    }
    // The record, or null when this family has none.
    template <class T>
    const T* StateIfHeld() const
    {
        for (const std::unique_ptr<TToolState>& held : states_)
            if (const T* record = dynamic_cast<const T*>(held.get()))
                return record;
        return nullptr;
    }
    // Every family's record forgotten (with the picks, when the document
    // goes).
    void ForgetToolState() { states_.clear(); }

    // ------------------------------------------ what the window shares
    // The figures the tools hold between clicks, and their values.
    TToolPicks Picks;
    // The points of the tools that take many (polygons and polylines by
    // points, poly-Beziers, double lines, hatch outlines, hulls), filled
    // from the first, and how many are in use.
    XYZ InputBuffer[50]{};
    int InputBufferCount = 0;
    // A figure's input begun and not finished: the later steps go on only
    // while it stands.
    bool InputInProgress = false;
    // The rubber band's pixel anchors: the first points of the input and
    // the cursor.
    QPoint RubberA, RubberB, RubberCursor;
    // The picture the image placement places and a texture takes: its
    // name ("画像" and the file's) and its size in millimetres.
    double PendingImageWidth = 128.0, PendingImageHeight = 128.0;
    AnsiString PendingImageFile;

    // ---------------------------------------------------- the document
    virtual TPageData& Document() = 0;
    virtual const TPageData& Document() const = 0;
    // The scale of the write layer (1 without one): lengths typed in real
    // units are divided by it.
    virtual double WriteLayerScale() const = 0;

    // ------------------------------------------- host roles and the bar
    virtual const TChildHost& Host() const = 0;
    // The option bar's values (their defaults without an option bar).
    virtual const TOptionValues& OptionValues() const = 0;
    // The option bar's write-back: a tool puts a value it worked out (a
    // measured length) into a box of a strip, and the bar shows it as if
    // typed. Without an option bar role nothing is written.
    virtual void SetStripValue(TOptionStrip strip, TStripValue value, double number) = 0;
    // Sets the base point in the option bar and in the document; reads it.
    virtual void SetBasePointTo(double x, double y) = 0;
    virtual XY BasePoint() const = 0;
    // The window's own edit base point, which a click in a select mode
    // sets: a paste moves the clipboard's figures from the base point they
    // were cut or copied at to this one.
    virtual void SetEditBasePoint(const XY& point) = 0;

    // --------------------------------------------- prompts and the steps
    virtual void ShowPrompt(const AnsiString& text) = 0;
    virtual void ShowCursorHint(int x, int y, const AnsiString& text) = 0;
    virtual void SetToolMode(int mode, const AnsiString& prompt) = 0;
    // A tool's next step: the mode and the prompt of its row, shown.
    virtual void SetToolStep(int mode) = 0;
    // The same with a prompt the step computes (the polygon by edges counts
    // its edges in it), which no row can hold.
    virtual void SetToolStep(int mode, const AnsiString& prompt) = 0;
    // The point a step takes from a click (see TChildForm::TakeStepPoint);
    // a failed search issues the current step again with its row's prompt.
    virtual std::optional<XY> TakeStepPoint(const TToolPoint& point) = 0;
    virtual std::optional<XY> TakeBasePointStepPoint(const TToolPoint& point) = 0;
    virtual void BeginFigureInput(const TToolPoint& point) = 0;
    virtual QPoint ToolPixel(const TToolPoint& point) const = 0;
    // An interrupt is over: the interrupt buttons pop up and the tool it
    // interrupted takes over again, its prompt shown (redraw: the view
    // shown anew too).
    virtual void EndInterrupt(bool redraw) = 0;
    // A multi-point tool's step back by one point (see TChildForm).
    virtual void StepMultiPointBack(int firstMode, const char* firstPrompt, const AnsiString& laterPrompt) = 0;

    // ------------------------------------------------ figures put in
    virtual void AddToolFigure(TZukei* figure, const XY& basePoint, const AnsiString& undoCaption,
                               bool lineEnds = false) = 0;
    virtual bool PlaceToolFigure(TZukei* figure, bool lineEnds, bool trueWidth = true) = 0;
    virtual bool PlaceToolFigureAt(TZukei* figure, const XY& basePoint, bool lineEnds = false) = 0;
    virtual bool EnterToolFigure(TZukei* figure, bool trueWidth = true) = 0;
    virtual void DrawToolFigure(TZukei* figure, bool trueWidth = true) = 0;
    virtual bool ToolFigureIsFinite(TZukei* figure) = 0;
    virtual void ReportToolFailure() = 0;
    // A closed polygon through the points with the page's attributes and
    // the polygon strip's fill, outline and texture, not yet in the drawing.
    virtual std::unique_ptr<TPolygon> MakeToolPolygon(const XY* points, int count) = 0;
    virtual TPolygon* AddPolygonFromPoints(const XY* points, int count) = 0;
    virtual void ApplyLineAttributes(TSen* line, const LineEndStyle& start, const LineEndStyle& end) = 0;
    virtual void ApplyLineAttributes(TSen* line) = 0;

    // ------------------------------------------------------- placement
    // A placement click at a world point (its press pixel anchors the
    // preview): the figures waiting for placement put down there (their
    // pictures copied into the document when it does not hold them), or an
    // insert of the pending block (block); the preview begun again, the
    // interrupt buttons popped up, the step issued again, the view shown.
    virtual void PlaceWaitingFiguresAt(const XY& point, const QPoint& pixel, bool block) = 0;

    // ------------------------------------------------------ undo, redraw
    virtual void PushUndo(const AnsiString& caption) = 0;
    // The step of a change of the drawing's settings: a run of them with
    // no other step between is one step (TChildForm::PushSettingStep); a
    // change of figures is never one of them.
    virtual void PushSettingStep(const AnsiString& caption) = 0;
    virtual void EnableUndo(bool on) = 0;
    virtual void EnableRedo(bool on) = 0;
    virtual void ResetUndoIfAtStart() = 0;
    virtual void RedrawView(bool rerender) = 0;
    // A change names the figures it touches after its PushUndo, before it
    // changes them (a figure about to go, while it still stands) and after
    // (a figure put in, a figure changed), so that RedrawChanged draws anew
    // only the part of the picture their drawing reached before and reaches
    // now, and an Undo of the change only the same part.
    virtual void NoteChangedFigures(const TList& figures) = 0;
    // The same for a few parts of a graph, named while they are drawn (a
    // vertex or an edge about to go, or just put in): a graph's change
    // reaches no more than the parts it adds or takes away, however far
    // its other vertices and its frame lie.
    virtual void NoteChangedGraphParts(const TGraph& graph, const TGraphParts& parts) = 0;
    // After a change that named the figures it touched: only the part of
    // the picture they reach drawn anew, else as RedrawView(true).
    virtual void RedrawChanged() = 0;
    // The rubber band's pixel anchors found again after the view changed.
    virtual void ReprojectInputPoints() = 0;
    // Marks drawn with the screen canvas over the shown picture (the front
    // buffer), and shown: the next redraw takes them away.
    virtual void DrawOverPicture(const std::function<void(TDCanvas2d&)>& draw) = 0;
    // The base-point marker drawn over the shown picture; the layer tabs
    // shown anew (false when there are none to show).
    virtual void DrawBasePointMarker() = 0;
    virtual bool RefreshLayerTabs() = 0;
    // The shear tool's frame over the shown picture (the transform
    // family's record).
    virtual void DrawShearFrame() = 0;
    // The print area: the printer's printable area divided by zoom, its
    // corner at (x, y), shown on the screen canvas from now on (the
    // picture is left to the caller).
    virtual void PlacePrintFrame(double x, double y, double zoom) = 0;
    virtual void ShowPrintFrame() = 0;

    // -------------------------------------------------- the selection
    // The selection moved by an offset held to the option bar's move
    // direction, as a drag of it ends.
    virtual void FinishSelectionDrag(double dx, double dy) = 0;
    // The move and copy by base point: the selection (or the clipboard's
    // copy of it) moved by an offset about the base point with the move
    // angle and scales, each under its own snapshot. The copy is false,
    // nothing changed, when the drawing would not take it (it would not
    // open again: said).
    virtual void MoveSelectionBy(double dx, double dy) = 0;
    virtual bool CopySelectionBy(double dx, double dy) = 0;
    // The parametric stretch: the marked vertices of the selected figures
    // moved as MoveSelectionBy moves them, under its snapshot, the
    // selection then emptied and the figures named for RedrawChanged: what
    // MoveSelectionBy and DeselectAll give, each figure visited once.
    virtual void StretchSelectionBy(double dx, double dy) = 0;
    // The preview of the move by base point begun at the base point: the
    // selection drawn there, following the cursor from here on.
    virtual void BeginMoveByBase(const XY& base) = 0;
    // Selects by a normalised world box as the select mode `mode` does
    // (see TChildForm::SelectInBox); false when nothing was asked.
    virtual bool SelectInBox(int mode, double x1, double y1, double x2, double y2, Qt::KeyboardModifiers shift,
                             bool leftward) = 0;
    // The option bar's transform of the selected figures, or of their
    // selected vertices only.
    virtual void TransformSelectionByOptionBar(bool selectedVertices) = 0;
    // The main window's context menu at a paint-box point.
    virtual void PopupContextMenu(const QPoint& at) = 0;

    // --------------------------------------------------- pattern runs
    // The hatch pattern file the fills run: the main window's, asked for
    // with the open dialog of pattern files when none is chosen yet (the
    // choice kept as the main window's). Empty when none is chosen: the
    // dialog cancelled, or no macro runner to run one.
    virtual AnsiString HatchPatternFile() = 0;
    // Runs a pattern file on the document as a pattern (it may draw and
    // select, nothing else), after the caller's undo snapshot. False when
    // the document shown after the run is not the one it began on (the run
    // gave a snapshot back, as a cancelled input box does): the figures
    // the caller knew of may be gone, and every family's record is.
    virtual bool RunHatchPattern(const AnsiString& file) = 0;

    // ---------------------------------------------------------- finders
    // Picks reach 6 pixels around the cursor: that distance in world units.
    virtual double PickTolerance() const = 0;
    // A special point near a paint-box point; x, y written only when found.
    virtual bool SearchPoint(Qt::KeyboardModifiers shift, int sx, int sy, double& x, double& y,
                             double extraX = 0.0, double extraY = 0.0) = 0;
    // The figure of a wanted kind under a paint-box point, kept in its
    // slot of Picks.
    virtual bool FindEnkoAt(int sx, int sy) = 0;
    virtual bool FindSenAt(int sx, int sy) = 0;
    virtual bool FindSecondSenAt(int sx, int sy) = 0;
    virtual bool FindSunpouAt(int sx, int sy) = 0;
    virtual bool FindMojiAt(int sx, int sy) = 0;
    virtual bool FindSikakuAt(int sx, int sy) = 0;
    virtual bool FindPolygonAt(int sx, int sy) = 0;
    virtual bool FindSecondPolygonAt(int sx, int sy) = 0;
    virtual bool FindSelectedPathAt(int sx, int sy) = 0;
    virtual bool FindLineAt(int sx, int sy, bool layerFilter) = 0;
    // Click selection at a world point (see TChildForm::PickShape).
    virtual void PickShape(double x, double y, bool toggle, bool asUnit, bool markVertices) = 0;

    // ------------------------------------------------------------ macros
    // What started the window's next macro run (0 a click with the left
    // button, 2 a point searched with the right); the macro reads it.
    virtual void SetMacroKey(int key) = 0;
    // The window's macro file run again from its start, the key set first.
    virtual void RerunMacroFile(int key) = 0;

protected:
    // Never destroyed through the context: the window owns it.
    ~TToolContext() = default;

private:
    std::vector<std::unique_ptr<TToolState>> states_;
};

// --------------------------------------------- the two-click skeleton
// The first click of a tool that builds from two or more clicks: its point
// (free, searched or the A/B midpoint), the figure's input begun at it and
// the tool at nextMode with that row's prompt. Empty, and nothing changed
// but what TakeStepPoint shows, when the click ends there. A later point
// that begins the figure's input again (the three-point arc's second end)
// names the points it must stand apart from (RefuseOnOneSpot).
std::optional<XY> TakeFirstPoint(TToolContext& context, const TToolPoint& point, int nextMode,
                                 std::initializer_list<XY> apartFrom = {});

// Whether the last click builds only while the input begun at the first
// click stands (a document restored meanwhile ends it).
enum class TLastPoint : std::uint8_t { WhileInput, Always };

// The last click: its point, the tool back at firstMode with that row's
// prompt and the input ended. Empty when the click ends there, and for
// WhileInput when no input stands (the view is shown anew then). A point
// on one spot with any of apartFrom is refused (RefuseOnOneSpot), the tool
// left at its last step.
std::optional<XY> TakeLastPoint(TToolContext& context, const TToolPoint& point, int firstMode,
                                TLastPoint when = TLastPoint::WhileInput, std::initializer_list<XY> apartFrom = {});

// A circle's or an arc's defining points may not stand on one spot: a
// radius point on the centre, both ends of a diameter, or two of an arc's
// three points in one place give a circle of radius 0 or none at all (an
// arc's end on its centre gives it no direction). One spot is where the
// distance measures 0 (PointDistance: within a thousandth of a
// millimetre), as it does for the radius. Such a point is refused as a
// line's end on its start is: the step is issued again with its prompt and
// nothing else changes (true then).
bool RefuseOnOneSpot(TToolContext& context, const XY& p, std::initializer_list<XY> others);

// A line's end may not stand on its start: a line of length 0 shows
// nothing and no click picks it, so that only a box would take it away.
// Equal means the same world point exactly, as one special or grid point
// searched twice gives. Such an end is refused as a point that cannot be
// taken: the step is issued again with its prompt and nothing else
// changes (true then).
bool RefuseLineOfNoLength(TToolContext& context, const XY& start, const XY& end);

// The last click of a tool that builds a line from its start and this
// point: TakeLastPoint (while the input stands), with an end on the start
// refused as above and the tool left at its last step.
std::optional<XY> TakeLineEnd(TToolContext& context, const TToolPoint& point, int firstMode, const XY& start);
