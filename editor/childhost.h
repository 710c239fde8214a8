#pragma once
// What a document window needs from the main window that hosts it, split by
// role: the frame (status bar, which window is active), the actions, the
// option bar, the drawing attributes, the dialogs, the data every window
// shares, and the macro runner. The main window implements the roles; the
// document window calls the role it needs and never includes anything of
// the shell. A role left null (a window made on its own, as in tests) shows
// nothing and answers as an empty main window would.

#include "editor/actionids.h"
#include "editor/optionstrip.h"
#include "editor/optionvalues.h"
#include "platform/ansistring.h"
#include "render/canvasrecords.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QPoint;
class TChildForm;
class TDCanvas2d;
class TPageData;
struct TClipboardLists;
struct TSelectSetting;
class TZukei;

// The drawing attributes that the pickers hold; a page takes them when its
// window becomes active or its document is replaced.
struct TPickerAttributes {
    int penColor = 0;
    int brushColor = 0;
    int fontColor = 0;
    int lineType = 0;
    int penWidthIndex = 1;  // into the main window's pen-width table
    // The current pen width itself when it was taken from a drawing rather
    // than chosen from the table (the table need not hold it): it is taken
    // as it stands, and the index only shows the table's nearest.
    std::optional<double> penWidth;
};

// The values of a text strip: character width, height and spacing (mm),
// angle (degrees) and font name.
struct TTextStripValues {
    double width = 3.0;
    double height = 3.0;
    double spacing = 0.0;
    double angle = 0.0;
    AnsiString fontName;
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

// The layer list dialog works on the document's layers themselves (the
// opener takes a snapshot before and puts it back when the dialog is not
// closed with OK): the document, the screen canvas whose palette its
// thumbnails take, and the thumbnails' size in pixels (the opener gives
// 70 wide and 70 times the paper's height over its width high).
struct TLayerListValues {
    TPageData* document = nullptr;
    TDCanvas2d* screenCanvas = nullptr;
    double thumbWidth = 70.0;
    double thumbHeight = 70.0;
};

// The values of the layer property dialog: a layer's name, scale (the n of
// 1/n) and switches, and whether it is the write layer (whose switches are
// all on and cannot be changed). After OK the scale is the scale box
// evaluated (exactly the scale shown when the box was left as shown); a
// hidden layer comes back neither editable nor searchable.
struct TLayerPropertyValues {
    AnsiString name;
    double scale = 1.0;
    bool show = true;
    bool edit = true;
    bool search = true;
    bool writeLayer = false;
};

// The strip that stands first on the option bar, and whether it is shown:
// a measuring tool writes what it measured into that strip.
struct TTopStrip {
    TOptionStrip strip = TOptionStrip::Unchanged;  // Unchanged: no strip stands first
    bool shown = false;
};

// What a dimension hands to the dimension strip: the marks at the ends of
// its dimension line, its number format, the offsets of its extension
// lines and dimension line and the extension lines' angles, and the size,
// spacing and font of its text.
struct TDimensionStripValues {
    LineEndStyle startEnd, endEnd;
    AnsiString numberFormat;
    double offset1 = 0.0, offset2 = 0.0, offset3 = 0.0;
    double angle1 = 0.0, angle2 = 0.0;
    double width = 0.0, height = 0.0, spacing = 0.0;
    AnsiString font;
};

// What the attribute-taking tool, or a drawing opened with the attributes
// it was saved with, hands to the current attributes: each value given
// becomes current as if chosen by the user.
struct TTakenAttributes {
    std::optional<int> penColor, brushColor, fontColor;
    std::optional<int> lineType;
    // Kept as it is, whether the pen-width table holds it or not.
    std::optional<double> penWidth;
    // The line ends new lines take: the start's, then the end's.
    std::optional<std::pair<LineEndStyle, LineEndStyle>> lineEnds;
    // The page's current texture (-1: none).
    std::optional<int> texture;
};

// What the output dialog runs for a document window: the page printed
// (Printer), written as a BMP file (Bitmap) or as an enhanced metafile
// (Metafile) under fileName, and the texts its start button and its label
// show before the run.
enum class TOutputMode { Printer = 0, Bitmap = 1, Metafile = 2 };
struct TOutputDialogValues {
    TOutputMode mode = TOutputMode::Printer;
    AnsiString fileName;            // empty for printing
    TPageData* document = nullptr;  // the window's; not owned
    AnsiString startCaption;        // CP932
    AnsiString question;            // CP932
};

// The values of the block property dialog: an insert's name (its
// definition's number, ": " and the definition's name), its width and
// height as placed and its angle in degrees. The window fills them, and
// reads them back after OK: a value the user left as shown comes back
// exactly as it went in, and the window gives the inserts only the values
// that changed.
struct TBlockPropertyValues {
    AnsiString name;  // CP932
    double width = 100.0;
    double height = 100.0;
    double angle = 0.0;  // degrees
};

// The figure kinds the format dialog is set up for.
enum class TFormatKind { Face, Polygon, Path, Line, Arc };

// The values of the format dialog of a face, polygon, path, line or arc,
// filled by the window for the figure it opens on and read back after OK.
// A value without a value is not loaded: the dialog shows its box
// disabled (or not at all) and leaves it so; after OK every loaded value
// holds what the user confirmed, except a texture value (size, angle,
// offset) that the dialog's range check refused: that one comes back
// without a value, and the figures keep their own.
struct TFormatValues {
    TFormatKind kind = TFormatKind::Polygon;
    AnsiString caption;     // CP932; empty: the dialog's own, "ポリゴンの書式設定"
    bool allPages = true;   // false: only the pages "色と線" and "名前", and the
                            // page shown last neither restored nor stored
    // The texture page: the document whose pictures it lists (not owned),
    // the picture chosen (-1 none), whether the preview shows it.
    TPageData* document = nullptr;
    int imageIndex = -1;
    bool showsTexture = false;
    // Texture size in the units shown (millimetres times the write layer's
    // scale), angle in degrees and offsets.
    std::optional<double> textureWidth, textureHeight, textureAngle;
    std::optional<double> textureOffsetX, textureOffsetY;
    std::optional<double> penWidth;  // the print width, mm
    int fillColor = 0xFFFFFF;        // 0x00BBGGRR
    int penColor = 0;
    std::optional<int> gradationEndColor;
    std::optional<int> gradationKind;  // 0..4
    int lineStyle = 1;                 // 1..9
    std::optional<bool> fill, outline, pictureQuality;
    std::optional<double> transparency;  // percent, 0 opaque .. 100 clear
    AnsiString name;                      // CP932
    // The bounding box shown: left, top, width, height.
    double boxLeft = 0.0, boxTop = 0.0, boxWidth = 0.0, boxHeight = 0.0;
    std::optional<int> labelMode;  // a line's label: the list's item index
    std::optional<LineEndStyle> startEnd, endEnd;  // a line's end marks: kind, angle, size
    std::optional<double> repeatX, repeatY;        // a face's picture repeat counts
};

// The panels of the status bar that a document window writes.
enum class TStatusPanel { Prompt = 0, Sheet = 1, LayerScale = 2 };

// The main window's frame around its document windows.
class TFrameHost {
public:
    virtual ~TFrameHost() = default;
    virtual void SetStatusText(TStatusPanel panel, const AnsiString& text) = 0;
    // Whether the window is the one in front, whose paper and layer the
    // status bar names: a window behind another (a drawing handed over by
    // a later start came in front while its dialog was up) leaves them.
    virtual bool InFront(const TChildForm& form) = 0;
    // The progress bar of a long read or tidy: shown over the paper panel
    // beside the prompt, at its start; hidden again, the prompt panel as
    // wide as before, at its end.
    virtual void ShowProgressBar(bool shown) = 0;
    // The user switched to this window from another document window: the
    // application title names it and the attribute template forgets its
    // picture.
    virtual void SwitchedToWindow(TChildForm* form) = 0;
    // The document window that was deactivated last (null: none); the
    // window records itself here when it loses the focus.
    virtual TChildForm* LastDeactivatedForm() = 0;
    virtual void SetLastDeactivatedForm(TChildForm* form) = 0;
};

// The main window's actions, by their identifiers. Asking for one that the
// main window does not have is reported by the main window (tests fail on
// it) and then answers as a disabled, unchecked action that does nothing.
class TActionHost {
public:
    virtual ~TActionHost() = default;
    virtual void SetActionEnabled(TActionId action, bool on) = 0;
    virtual bool ActionEnabled(TActionId action) = 0;
    virtual void SetActionChecked(TActionId action, bool on) = 0;
    virtual bool ActionChecked(TActionId action) = 0;
    virtual void SetActionCaption(TActionId action, const AnsiString& caption) = 0;
    virtual void SetActionHint(TActionId action, const AnsiString& hint) = 0;
    // Runs the action's handler (the view moves, delete, properties, ...).
    virtual void ExecuteAction(TActionId action) = 0;
    // Pops up every interrupt command's button (measuring, base point,
    // mirror, ...): the interrupt that was running has ended.
    virtual void UncheckInterruptActions() = 0;
    // The context menu of the select modes, made of the main window's
    // actions, at a point of the window's paint box.
    virtual void PopupContextMenu(TChildForm& form, const QPoint& at) = 0;
};

// The tool option bar: its live values and what the window tells it.
class TOptionBarHost {
public:
    virtual ~TOptionBarHost() = default;
    // The bar's values as they stand now.
    virtual const TOptionValues& OptionValues() = 0;
    // Forgets the base point (keep: the bar keeps showing it).
    virtual void ResetBasePoint(bool keep) = 0;
    virtual void SetBasePoint(double x, double y) = 0;
    // A click picked a new figure alone: the bar shows the text panel with
    // a text's width, height, spacing, angle and font, or the edit panel for
    // any other figure.
    virtual void ShowPickedFigure(TZukei* figure) = 0;
    // Turns the polygon strip's texture switch on or off (the texture
    // appliers turn it on).
    virtual void SetTextureOn(bool on) = 0;
    // The text strip's values, or the text-edit strip's (edit).
    virtual TTextStripValues TextStripValues(bool edit) = 0;
    // A text's new width and height shown on the text strip; a value not
    // above 0 is not shown (the strip keeps its own).
    virtual void ShowTextSize(double width, double height) = 0;
    // The text tools' values on the text strips, through the strips' own
    // checks: the text strip's width, height, spacing and font, its angle
    // and line pitch, and the text-edit strip's width, height, spacing and
    // font.
    virtual void SetTextStripValues(double width, double height, double spacing, const AnsiString& font) = 0;
    virtual void SetTextAngleAndPitch(double angle, double pitch) = 0;
    virtual void SetTextEditStripValues(double width, double height, double spacing, const AnsiString& font) = 0;
    // A tool writes a value back into a strip (a measured length into the
    // line strip's length box): the bar shows it and its values take it as
    // if it had been typed, through the strip's check
    // (editor/optionchecks.h). A value the strip refuses, or a value the
    // strip does not have, changes nothing.
    virtual void SetStripValue(TOptionStrip strip, TStripValue value, double number) = 0;
    // The strip that stands first on the bar and whether it is shown.
    virtual TTopStrip TopStrip() = 0;
    // A dimension's settings on the dimension strip, each through the
    // strip's own setter (its end-mark button shows the marks).
    virtual void SetDimensionStrip(const TDimensionStripValues& values) = 0;
};

// The drawing attributes: the pickers, the pen-width table and how lines
// are shown.
class TAttributeHost {
public:
    virtual ~TAttributeHost() = default;
    virtual TPickerAttributes PickerAttributes() = 0;
    // The pen width (mm) at an index of the main window's table, 0..10.
    virtual double PenWidth(int index) = 0;
    // Lines drawn with their real widths (the main window's view setting).
    virtual bool ShowRealLineWidth() = 0;
    // The page's drawing attributes were set anew (activation, a restored
    // snapshot): the pen-style button, the texture button and the colour
    // toolbar show them.
    virtual void ShowPageAttributes(TChildForm* form) = 0;
    // The main window's current line ends (kind, angle and size of each),
    // which every new line takes.
    virtual LineEndStyle StartLineEnd() = 0;
    virtual LineEndStyle EndLineEnd() = 0;
    // Attributes taken from a figure of the window's drawing, or from the
    // drawing just opened, become the current ones: the pickers take the
    // colours, the line type and the pen width, the main window the line
    // ends, and the buttons show them. The window has set its page's own
    // attributes already; no other window's page takes them now (the window
    // opening a drawing need not be the active one yet).
    virtual void TakeAttributes(const TPageData& document, const TTakenAttributes& taken) = 0;
};

// The main window's dialogs that a document window opens.
class TDialogHost {
public:
    virtual ~TDialogHost() = default;
    // Shows the paper dialog or the grid dialog modally with these values;
    // true (values changed) on OK.
    virtual bool EditSheetSize(TSheetSizeValues& values) = 0;
    virtual bool EditGrid(TGridValues& values) = 0;
    // The layer list dialog over the document's layers, shown modally;
    // true on OK. Whatever the user did in it stays in the document either
    // way.
    virtual bool EditLayerList(TLayerListValues& values) = 0;
    // The property dialog of one layer, shown modally; true on OK.
    virtual bool EditLayerProperties(TLayerPropertyValues& values) = 0;
    // The text-input dialog (one for the whole run, holding the text strip):
    // with replaceWith its memo takes that text first, else it keeps what
    // it last held; shown modally. True on OK, lines then holding the
    // memo's lines in code page 932 (characters it lacks become "?").
    virtual bool InputText(const AnsiString* replaceWith, std::vector<AnsiString>& lines) = 0;
    // The output dialog, modal: it asks, runs the output with the print
    // strip's values when started, shows the run and closes after it.
    virtual void RunOutputDialog(const TOutputDialogValues& values) = 0;
    // The block property dialog of an insert, modal; true on OK.
    virtual bool EditBlockProperties(TBlockPropertyValues& values) = 0;
    // The format dialog of a face, polygon, path, line or arc of the
    // window's drawing, modal; true on OK. What the dialog does besides
    // (a picture added, the texture list) goes to that window, whichever
    // window comes to the front meanwhile.
    virtual bool EditFigureFormat(TChildForm& form, TFormatValues& values) = 0;
};

// What every document window shares through the main window.
class TSharedDataHost {
public:
    virtual ~TSharedDataHost() = default;
    // The internal clipboard (null: none yet); the copy tool copies the
    // selection into it and pastes it again at each placement.
    virtual TClipboardLists* Clipboard() = 0;
    // The copy tool has just filled the clipboard from doc: it becomes the
    // only document the clipboard counts as its source, and the clipboard
    // takes its block definitions, as after Copy.
    virtual void ClipboardFilledBy(TPageData& doc) { (void)doc; }
    // The attribute filter of member selection (null: nothing passes).
    virtual const TSelectSetting* SelectFilter() = 0;
    // The line-symbol file and set number the placements read, as the
    // line-symbol command remembered them (none: no file, set 0).
    struct TLineSymbolChoice {
        AnsiString file;
        int setNumber = 0;
    };
    virtual TLineSymbolChoice LineSymbolChoice() { return {}; }
};

// The macro runner.
// How a command file is run. A hatch pattern file is a pattern to its
// user, not a program: it may draw and select, but starts no program,
// opens nothing and writes or switches no file.
enum class TMacroRunKind { Full, Pattern };

class TMacroHost {
public:
    virtual ~TMacroHost() = default;
    // Runs a macro command file for the window (Shift+Esc, macro mode, a
    // hatch fill's pattern).
    virtual void RunMacroFile(TChildForm* form, const AnsiString& file, TMacroRunKind kind) = 0;
    // Starts an outside program for a macro running on form and waits for
    // it, the main window showing the command line and taking no input
    // meanwhile; the program's exit code (2 redraws form's drawing), -1
    // when it could not start, 0 for a command line too long.
    virtual int RunExternalProgram(TChildForm& form, const AnsiString& commandLine) = 0;
    // The hatch pattern file the fills run, the main window's (empty: none
    // chosen yet), and the file the user chose for it when a fill asked.
    virtual AnsiString HatchFile() { return {}; }
    virtual void SetHatchFile(const AnsiString& file) { (void)file; }
};

// The roles a document window is given; any of them may be null.
struct TChildHost {
    TFrameHost* frame = nullptr;
    TActionHost* actions = nullptr;
    TOptionBarHost* optionBar = nullptr;
    TAttributeHost* attributes = nullptr;
    TDialogHost* dialogs = nullptr;
    TSharedDataHost* shared = nullptr;
    TMacroHost* macros = nullptr;

    // Every role that one object plays.
    template <class Host>
    static TChildHost Of(Host& host)
    {
        TChildHost roles;
        if constexpr (std::is_base_of_v<TFrameHost, Host>)
            roles.frame = &host;
        if constexpr (std::is_base_of_v<TActionHost, Host>)
            roles.actions = &host;
        if constexpr (std::is_base_of_v<TOptionBarHost, Host>)
            roles.optionBar = &host;
        if constexpr (std::is_base_of_v<TAttributeHost, Host>)
            roles.attributes = &host;
        if constexpr (std::is_base_of_v<TDialogHost, Host>)
            roles.dialogs = &host;
        if constexpr (std::is_base_of_v<TSharedDataHost, Host>)
            roles.shared = &host;
        if constexpr (std::is_base_of_v<TMacroHost, Host>)
            roles.macros = &host;
        return roles;
    }
};
