#pragma once
// What a document window needs from the main window that hosts it: the
// status bar's panels, the main window's actions (found by their names),
// the option bar's values and base point, the attribute pickers and the
// macro runner. The main window fills this interface; the document window
// calls it and never includes anything of the shell. Without a host (a
// window made on its own, as in tests) nothing is shown and every action
// counts as absent.

#include "platform/ansistring.h"

#include <string_view>

// The option bar's edit values that Enter applies to the selection:
// base point in world units, offsets in real units, scale factors and the
// angle in degrees.
struct TOptionValues {
    double baseX = 0.0;
    double baseY = 0.0;
    double dX = 0.0;
    double dY = 0.0;
    double sx = 1.0;
    double sy = 1.0;
    double angle = 0.0;
    // How drags of the selection are constrained: 0 free, 1 horizontal
    // only, 2 vertical only, 3 along the dominant axis.
    int moveDirection = 0;
    // The figure panel: the angle (degrees) and the X and Y scales with
    // which figures waiting for placement are put down.
    double zukeiAngle = 0.0;
    double zukeiScaleX = 1.0;
    double zukeiScaleY = 1.0;

    // What the tools' rubber bands read. Lengths in real units (divided by
    // the layer scale) unless said otherwise; angles in degrees; 0 for a
    // length means none.
    double boxAngle = 0.0;
    double polygonAngle = 0.0;      // also the band's base angle
    bool lineAngleSnap = false;     // 15-degree steps of lines
    double lineAngle = 0.0;         // base angle of lines and dimensions
    double lineLength = 0.0;        // fixed length of lines
    bool lineCenter = false;        // line mirrored about its start point
    bool sunpouAngleSnap = false;   // 15-degree steps of dimensions
    bool sunpouCenter = false;      // dimension mirrored about its start
    double lineWidth = 100.0;       // double line's width
    bool bandAngleSnap = false;     // 15-degree steps of bands
    double bandWidth = 75.0;
    double lineOffset = 0.0;
    double polygonOffset = 100.0;
    double centerLineLength = 0.0;  // world units, not scaled
    double tabWidth = 5.0;          // world units, not scaled
    int tabFoldStyle = 2;
    double roofDepth = 2000.0;
    // The circle panel: radius in real units, tilt, start and sweep in
    // degrees; while circleFull is set circles close the full turn.
    double arcRadius = 0.0;
    double circleTilt = 0.0;
    double circleStart = 0.0;
    double circleSweep = 360.0;
    bool circleFull = true;
    // The box of given size: width and height in real units, base position
    // 0..8.
    double boxWidth = 0.0;
    double boxHeight = 0.0;
    int boxPosition = 8;
    // The print panel's enlargement.
    double printZoom = 1.0;
};

// The drawing attributes that the pickers hold; a page takes them when its
// window becomes active or its document is replaced.
struct TPickerAttributes {
    int penColor = 0;
    int brushColor = 0;
    int fontColor = 0;
    int lineType = 0;
    int penWidthIndex = 1;  // into the main window's pen-width table
};

// The values of the paper dialog and of the grid dialog, filled by the
// window before the dialog shows and read back after OK.
struct TSheetSizeValues {
    double originX = 0.0;
    double originY = 0.0;
    double width = 0.0;
    double height = 0.0;
    double printableWidth = 0.0;
    double printableHeight = 0.0;
    double scale = 1.0;  // the n of 1/n
};

struct TGridValues {
    double originX = 0.0;
    double originY = 0.0;
    double width = 0.0;   // pitches in real units (world pitch times scale)
    double height = 0.0;
    int divisions = 5;
};

class TChildForm;
struct TClipboardLists;
struct TSelectSetting;
class TZukei;

class TChildHost {
public:
    virtual ~TChildHost() = default;

    // Status bar panel 0 (prompt), 1 (sheet) or 2 (layer scale).
    virtual void SetStatusText(int panel, const AnsiString& text) = 0;

    // The main window's actions by the names they carry ("EditUndoAction",
    // "ShowMoveLeftAction", ...). Unknown names: nothing, false.
    virtual void SetActionEnabled(std::string_view action, bool on) = 0;
    virtual bool ActionEnabled(std::string_view action) = 0;
    virtual void SetActionChecked(std::string_view action, bool on) = 0;
    virtual bool ActionChecked(std::string_view action) = 0;
    virtual void SetActionCaption(std::string_view action, const AnsiString& caption) = 0;
    virtual void SetActionHint(std::string_view action, const AnsiString& hint) = 0;
    // Runs the action's handler (the view moves, delete, properties, ...).
    virtual void ExecuteAction(std::string_view action) = 0;

    // Lines drawn with their real widths (the main window's view setting).
    virtual bool ShowRealLineWidth() = 0;

    // The option bar.
    virtual TOptionValues OptionValues() = 0;
    virtual void ResetBasePoint(bool keep) = 0;
    virtual void SetBasePoint(double x, double y) = 0;

    // The pickers' current attributes.
    virtual TPickerAttributes PickerAttributes() = 0;
    // The pen width (mm) at an index of the main window's table, 0..10.
    virtual double PenWidth(int index) = 0;

    // The page's drawing attributes were set anew (activation, a restored
    // snapshot): the pen-style button, the texture button and the colour
    // toolbar show them.
    virtual void ShowPageAttributes(TChildForm* form) = 0;
    // The user switched to this window from another document window: the
    // application title names it and the attribute template forgets its
    // picture.
    virtual void SwitchedToWindow(TChildForm* form) = 0;

    // The document window that was deactivated last (null: none); the
    // window records itself here when it loses the focus.
    virtual TChildForm* LastDeactivatedForm() = 0;
    virtual void SetLastDeactivatedForm(TChildForm* form) = 0;

    // Shows the paper dialog or the grid dialog modally with these values;
    // true (values changed) on OK.
    virtual bool EditSheetSize(TSheetSizeValues& values) = 0;
    virtual bool EditGrid(TGridValues& values) = 0;

    // A click picked a new figure alone: the option bar shows the text
    // panel with a text's width, height, spacing, angle and font, or the
    // edit panel for any other figure.
    virtual void ShowPickedFigure(TZukei* figure) { (void)figure; }

    // The main window's internal clipboard, which every document window
    // shares (null: none yet); the copy tool copies the selection into it
    // and pastes it again at each placement.
    virtual TClipboardLists* Clipboard() { return nullptr; }

    // The attribute filter of member selection (null: nothing passes).
    virtual const TSelectSetting* SelectFilter() { return nullptr; }

    // Runs a macro command file for the window (Shift+Esc).
    virtual void RunMacroFile(TChildForm* form, const AnsiString& file) = 0;
};
