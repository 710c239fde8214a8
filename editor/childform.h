#pragma once
// TChildForm: the window of one open drawing. It owns the document, the
// screen canvas that renders it into a back buffer, the undo snapshots and
// the state of the input machine, and shows the drawing on its paint box
// `SC` with the scroll bars and the layer tabs around it. It reaches the
// main window that hosts it only through the roles of TChildHost
// (editor/childhost.h).
//
// What each tool mode does with the mouse, the keys and Undo is said by its
// row of the tool table (editor/tooltable.h): a release on the paint box
// that is no drag or gesture becomes a world point, which HandToolPoint
// hands to the click handler of the current mode; modes without a handler
// ignore it.

#include "editor/childhost.h"
#include "editor/layertabs.h"
#include "editor/toolcontext.h"
#include "editor/toolpicks.h"
#include "editor/tooltable.h"
#include "geometry/records.h"
#include "figures/bandeddraw.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/zukei.h"
#include "platform/ansistring.h"
#include "platform/surface.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QScrollBar;
class TLbShowHide;
class QTabBar;
class QToolButton;
class TDCanvas2d;
class TMixStream;
class TPageData;
struct TPastePlan;
struct TClipboardLists;
class TSen;
class TGPage;
class TJwcIO;
class TMoji;
class TChildForm;

// The paint box: shows the window's screen picture and hands mouse input to
// the window. It tells when the mouse enters and leaves it and when it
// loses the focus.
class TPaintBoxSC : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBoxSC(TChildForm* form);

signals:
    void MouseEntered();
    void MouseLeft();
    void KillFocus();

protected:
    // Every event of the drawing area starts from a clean vector state:
    // whatever ran since the last one (a library's wide-register code) may
    // have left it dirty, which slows the snap searches and hit tests the
    // event leads to several times (see platform/vectorstate.h).
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TChildForm* form_;
};

// Scroll bar events as the bars report them.
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

class TChildForm : public QWidget, public TToolContext {
public:
    // The window with a new empty document whose sheet is the printer's
    // paper; any role of host may be null.
    explicit TChildForm(const TChildHost& host = {}, QWidget* parent = nullptr);
    ~TChildForm() override;
    TChildForm(const TChildForm&) = delete;
    TChildForm& operator=(const TChildForm&) = delete;

    const TChildHost& Host() const override { return host_; }
    void SetHost(const TChildHost& host) { host_ = host; }
    // The option bar's values (their defaults without an option bar).
    const TOptionValues& OptionValues() const override;
    void SetStripValue(TOptionStrip strip, TStripValue value, double number) override;
    TPageData& Document() override { return *PageData; }
    const TPageData& Document() const override { return *PageData; }

    // ------------------------------------------- the window and its settings
    void LoadWindowSettings();
    int CurrentPaperNo();
    void SaveWindowSettings();
    void RebuildScreenCanvas();
    // While kept (the main window changing the layout around the drawing
    // area: the option bar's host taking its second row or giving it
    // back), a resize of the paint box keeps the view's scale and the
    // drawing's place on screen, the paint box's edges moving over it,
    // rather than the world window.
    void KeepViewOnScreen(bool keep);
    // The view kept on screen (till KeepViewOnScreen(false)) as though the
    // paint box had stood all along where the last keeping left it, which
    // it has left since by movedSince out of sight (the drawing minimised or
    // maximised while the drawing area's edge moved back): true, and the
    // next resize gives back the view that keeping began from, when the
    // view is still the one that keeping left; false otherwise.
    bool ResumeViewOnScreen(QPoint movedSince);
    void FormActivate();
    void FormDeactivate();
    // The paper's caption on the sheet button and, for the window in
    // front, in the status bar with the write layer's scale.
    AnsiString UpdatePaperCaption(double width, double height, double scale);
    AnsiString UpdateGridCaption(double pitchX, double pitchY);
    bool RefreshLayerTabs() override;
    // Whether the status bar's paper and layer panels are this window's to
    // write: it stands in front.
    bool NamedInStatusBar() const;
    void ShowPrompt(const AnsiString& text) override;
    void ShowCursorHint(int x, int y, const AnsiString& text) override;
    // The label the cursor hints show in.
    TLbShowHide* CursorHintLabel() const { return HintLabel; }

    // ---------------------------------- tool modes and the interrupt stack
    void SetToolMode(int mode, const AnsiString& prompt) override;
    void PushToolMode(int mode, const AnsiString& prompt);
    void PopToolMode();
    // A tool's next step: the mode and its prompt (the row's, or the
    // caller's), shown.
    void SetToolStep(int mode) override;
    void SetToolStep(int mode, const AnsiString& prompt) override;
    // The interrupt ended: the interrupt actions unchecked, the interrupted
    // tool taken up again (PopToolMode) and, with redraw, the view shown.
    void EndInterrupt(bool redraw) override;
    void ShowStepText(const AnsiString&) {}
    void ReissueToolPrompt();
    // Undo's first stage; true when the document snapshot is to be
    // restored.
    bool StepToolBack();
    // Escape: the input the tool holds given up, the tool waiting where
    // Undo takes back the drawing's last step.
    void GiveUpToolInput();
    // A multi-point tool's step back by one point: to its first step with
    // the first prompt when at most one point was entered, otherwise the
    // same step with the later prompt (anchorRubber: the rubber band
    // starts again from the point before the last).
    void StepMultiPointBack(int firstMode, const char* firstPrompt, const AnsiString& laterPrompt) override;
    // The one entry of the tools' points: hands the point to the click
    // handler of the current mode. Mouse clicks, typed values and macros
    // all come through here.
    void HandToolPoint(const TToolPoint& point);
    // The click handler of a mode in the tool table (tests put their own).
    template <class F>
    static void SetToolHandler(int mode, F handler)
    {
        SetToolClick(mode, OnToolContext<void, const TToolPoint&>(std::move(handler)));
    }
    static void SetToolClick(int mode, TToolClickHandler handler);

    // ------------------------------------------- what every tool step shares
    // The A/B midpoint (ReferencePicks().midpoint): waiting for A, the
    // point is kept as MidpointA and the B point is asked for (1: the click
    // is consumed); waiting for B, the point becomes the midpoint of A and
    // itself and the pick ends (0); otherwise 0 and the point as it was.
    // The A and B buttons show the pick.
    int ApplyTwoPointMidpoint(double& x, double& y);
    // The point a step takes from a click: the free point of a left click,
    // the special point a right click searches near its pixel, then the
    // A/B midpoint. Empty when the click ends there: another button, the
    // midpoint's A point, or a search that found nothing, after which the
    // hint " 点を検索できませんでした " shows at the cursor and the step
    // (mode and UTF-8 prompt) is issued again.
    // The same for the current step, issued again with its row's prompt.
    std::optional<XY> TakeStepPoint(const TToolPoint& point) override;
    // The same for the base-point tools, whose failed search only shows
    // the hint; the middle button is theirs to handle.
    std::optional<XY> TakeBasePointStepPoint(const TToolPoint& point) override;
    // The first point of a figure of several clicks: the rubber band's
    // anchors go to the press pixel, the selection is cleared, the input is
    // marked in progress and Undo steps the tool back.
    void BeginFigureInput(const TToolPoint& point) override;
    // The scale of the write layer (1 without one): lengths typed in real
    // units are divided by it.
    double WriteLayerScale() const override;
    // The last step of a tool that builds a figure: the figure takes the
    // page's attributes (a line also the main window's line ends when
    // lineEnds is set), is drawn once into the back buffer, the base point
    // goes to basePoint, an undo snapshot is taken, the figure joins the
    // write layer and the selection with all its vertices, and the view is
    // refreshed from the back buffer. The window owns the figure from the
    // call on; without a write layer, or when its coordinates or box are
    // not finite (the failure reported), it is destroyed and nothing
    // changes.
    void AddToolFigure(TZukei* figure, const XY& basePoint, const AnsiString& undoCaption,
                       bool lineEnds = false) override;
    // A figure of a tool that builds several at once: it takes the page's
    // attributes (a line also the line ends when lineEnds is set), is drawn
    // once into the back buffer and joins the write layer and the selection
    // with all its vertices. No undo snapshot, no base point, no refresh:
    // the caller takes the snapshot before the first and refreshes after
    // the last. The window owns the figure from the call on; false (and the
    // figure destroyed) without a write layer.
    bool PlaceToolFigure(TZukei* figure, bool lineEnds, bool trueWidth = true) override;

    // ----------------------------------------------- the polygon builder
    // The polygon builder of the rectangle, offset and enclosed-area tools:
    // one closed TPolygon through the points in order, with the page's
    // attributes and the polygon strip's fill, outline and texture (the
    // texture only while it is on and the page's current picture is one of
    // the document's; its file is the window's pending picture), drawn,
    // added to the write layer and the selection, the base point at the
    // centre of its box, the point list emptied and the view refreshed. It
    // takes no undo snapshot: its callers take one first. Null, and nothing
    // changed, without a write layer or without points.
    TPolygon* AddPolygonFromPoints(const XY* points, int count) override;
    // The polygon that builder puts in, made and not put in (the rounded
    // rectangles' builders put it in themselves).
    std::unique_ptr<TPolygon> MakeToolPolygon(const XY* points, int count) override;

    // The same for a figure whose attributes the caller has set (a line
    // also takes the line ends when lineEnds is set): the base point goes to
    // basePoint; no snapshot, the view is left to the caller.
    bool PlaceToolFigureAt(TZukei* figure, const XY& basePoint, bool lineEnds = false) override;
    // A new figure's bounds computed and the figure drawn once into the
    // back buffer, not selected (real line widths where the setting asks
    // for them and trueWidth allows).
    void DrawToolFigure(TZukei* figure, bool trueWidth = true) override;
    // A figure whose attributes are set, joined to the write layer and the
    // selection with all its vertices, named as the change (NoteChangedFigures)
    // and drawn anew where it lies (as DrawToolFigure draws it where the
    // part cannot be drawn). The window owns it from the call on; false, the figure
    // destroyed, without a write layer or when its coordinates or box are
    // not finite (the failure reported).
    bool EnterToolFigure(TZukei* figure, bool trueWidth = true) override;
    // The figure (owned from here on) into the write layer and the
    // selection, named as the change and drawn.
    void JoinNamedAndDrawn(TZukei* figure, bool trueWidth);
    // Whether a new figure may join the drawing: its bounds computed, its
    // coordinates and its box are all finite. The builders above refuse a
    // figure that is not, destroy it and report the failure.
    bool ToolFigureIsFinite(TZukei* figure) override;
    // What a tool without a failure message of its own says when its
    // figure cannot be computed: "計算に失敗しました" in the prompt area.
    void ReportToolFailure() override;
    // The paint-box pixel of a tool point (its press pixel, or its world
    // point mapped for a typed one).
    QPoint ToolPixel(const TToolPoint& point) const override;
    // The line ends a new line takes: kind, angle and size of each end.
    void ApplyLineAttributes(TSen* line, const LineEndStyle& start, const LineEndStyle& end) override;
    // The main window's current line ends (none without a host).
    void ApplyLineAttributes(TSen* line) override;

    // ------------------------------------------ attributes on the selection
    // Each does nothing at all with an empty selection. The page's pen,
    // brush and font colour, line type and pen width to every selected
    // figure (a group keeps its members' own): one snapshot "変更", the view
    // rendered again.
    void ApplyPenColor();
    void ApplyBrushColor();
    void ApplyFontColor();
    void ApplyPenStyle();
    void ApplyPenWidth();
    // A current attribute of the page (which new figures take and a save
    // writes) chosen on the attribute toolbar, by a picker or by a main
    // button giving the picker's value: the page takes it, and every
    // selected figure with it. With nothing selected it is a change of the
    // drawing's settings (PushSettingStep), a run of picks one step; with a
    // selection it changes figures, an edit of its own (PushUndo) that ends
    // any run, so that one Undo puts the figures and the attribute back
    // together and no more. The drawing is marked
    // modified; nothing at all happens where nothing is selected and the
    // page holds the value already. A colour is its colour value, a line
    // type its number, a width its millimetres.
    enum class TCurrentAttribute { PenColor, BrushColor, FontColor, LineType, PenWidth };
    void ChooseCurrentAttribute(TCurrentAttribute which, double value);
    // The main window's line ends to the selected lines, dimensions' lines
    // and arcs: snapshot "線端"; rendered again unless a tool's input is
    // under way (its rubber band stays).
    void ApplyLineEnds();
    // The fill flag of texts, polygons, paths and arcs; the outline flag of
    // texts, polygons and paths. No snapshot, no redraw: the callers'.
    void SetSelectionFill(bool on);
    void SetSelectionOutline(bool on);
    // The text strip's width, height, spacing, angle and font to the
    // selected texts (snapshot "文字属性"); each text is drawn at once and the
    // view rendered again unless a tool's input is under way.
    // continuesTyping: a further key of a font name being typed, which
    // changes the texts within the step the name's first key took while
    // no other step came after it: a name typed is one step to undo, and
    // a long one does not push the texts' own font out of the undo list.
    // False, nothing changed and no step taken, with nothing selected.
    bool ApplyTextAttributes(bool continuesTyping = false);
    // Width and height of the selected texts one larger or smaller (no lower
    // limit; snapshot "文字サイズ"), the text strip showing the new size.
    void EnlargeTexts();
    void ShrinkTexts();
    // The chosen parts of the text-edit strip (font name, width, height,
    // spacing) to the selected texts (snapshot "フォント名").
    void ApplyFontSettings(bool font, bool width, bool height, bool spacing);
    // Texture size (typed units, divided by the write layer's scale), angle
    // and, with setOffsets, offsets of the selected polygons and paths. No
    // snapshot.
    void ApplyTextureParams(double tw, double th, double ta, bool setOffsets, double ox, double oy);
    // The page's current texture to the selected polygons, rectangles and
    // paths with the pending picture's size (1) or fitted to each figure
    // (2), the strip's texture switch turned on: snapshot "テクスチャ". An
    // index that names no picture is applied to nothing; none (-1) takes a
    // path's texture away.
    void ApplyTexture1();
    void ApplyTexture2();
    // Removes picture n of the document (snapshot "イメージ消去"): the
    // figures of the page and of the block library that showed it show none,
    // higher numbers move down by one, the page's current texture likewise,
    // the thumbnails are rebuilt, and the document is modified. False,
    // nothing changed, when n names no picture.
    bool DeleteTextureImage(int n);

    // ------------------------------------------- edit commands on the selection
    // The internal clipboard (the main window's, shared by every window):
    // cut and copy take the option bar's base point as the window's edit
    // base point and keep it with the clipboard. Cut pushes "切り取り" and
    // takes the selected figures wherever they lie, only whole top-level
    // figures in the groups mode; copy pushes nothing. Both replace the
    // clipboard, with an empty selection by nothing. Nothing at all without
    // a clipboard.
    void CutSelection();
    void CopySelection();
    // Clones of the clipboard's figures join the write layer as the new
    // selection ("貼り付け"), moved by this window's edit base point minus
    // the clipboard's; the caller redraws. In place: not moved
    // ("元の位置へ貼付"), redrawn. The figures show the definitions and
    // pictures they showed when copied, nested to any depth: those this
    // drawing lacks come in once each. A paste whose pictures cannot be
    // read as the copy wrote them says the file error and changes nothing:
    // false.
    bool PasteClipboard();
    bool PasteClipboardInPlace();
    // "削除": in the shapes mode the selected figures wherever they lie,
    // elsewhere the selected top-level figures.
    void DeleteSelection();
    // The same delete under the snapshot the caller took (a macro run's),
    // the area drawn anew.
    void DeleteSelectionUnderSnapshot();
    // Each does nothing with an empty selection; each shows its hint at
    // (20, 20) after its step.
    void GroupSelection(const AnsiString& name);
    void UngroupSelection();
    void ExplodeSelectedBlocks();
    // The drawing order of the whole drawing: cut lines, texts, or cut
    // lines and then texts, to the end of their containers' lists, each
    // command one step, none where nothing moves.
    void BringCutLinesToTop();
    void BringTextsToTop();
    void BringCutLinesAndTextsToTop();
    // Every selected text becomes one text per character at the end of the
    // write layer; nothing stays selected. With nothing selected only the
    // hint "選択されていません".
    void SplitSelectedTexts();
    // The selected figures to the end (top) or the start (bottom) of their
    // containers' lists: in the shapes mode within their groups, elsewhere
    // groups as a whole. Nothing with an empty selection.
    void OrderSelectionTop();
    void OrderSelectionBottom();
    // Keeps of the selection only the figures that pass the filter and lie
    // in the selection's box grown by 0.01 mm on every side.
    void FilterSelection(const TSelectSetting* filter);

    // ------------------------------------- conversions, paths, tidying
    // Nothing with an empty selection. Texts to paths ("文字属性"): a path
    // of each selected text's outline at the end of the text's container,
    // the texts staying selected. Polygons of four corners to faces
    // ("文字属性") and arcs and circles to polygons ("円弧からポリゴン", a
    // point every pi / 20, a sector through the centre unless a full
    // circle), each in its figure's place; every selected figure met
    // leaves the selection. A tool's input under way keeps its picture.
    void ConvertSelectionToPaths();
    void ConvertPolygonsToFaces();
    void ConvertArcsToPolygons();
    // The selected paths, from the last selected. Close ("ベジェクローズ"):
    // a line node back to the first node, closing flags set; the paths
    // already closed are counted in "%d 個のパスを閉じませんでした". Open
    // ("ベジェオープン"): the last node's and the path's closing flags
    // cleared, the last node deleted when it is a line back onto its
    // sub-path's first node; the paths not closed are counted in
    // "%d 個のパスを開きませんでした。".
    void ClosePaths();
    void OpenPaths();
    // Split (one step "パス分割"): each selected path becomes one path
    // per closed sub-path, and one of the nodes after the last closing
    // node, in the write layer; the sources are deleted. Compose (one step
    // "パス合成"): the selected paths, closed first, become one closed path
    // in the write layer, sub-paths in reverse selection order; fewer than
    // two figures selected: "２つ以上の図形を選択してください". Figures other
    // than paths leave the selection; the new paths are not selected; the
    // hint "再描画しました".
    void SplitPaths();
    void ComposePaths();
    // The selected lines of the page's line type and pen colour, wherever
    // they lie, after the question answered Yes ("重複線整理",
    // "同一線整理", the snapshot taken before asking): lines lying on one
    // another merged into one, or reversed twins, the others deleted;
    // "N個整理しました", or the hint "再描画しました" when none went. Fewer
    // than two figures selected: "２つ以上の図形を選択してください".
    void TidyOverlappingLines();
    void TidySameLines();
    // Every figure of the containers open for selection (shown, editable,
    // searchable) selected, in drawing order, those beyond the sheet too.
    void SelectAll();
    // The cutting plotter's output: what such a plotter should be sent
    // is not settled, so the command has no body yet.
    void SendToCuttingPlotter();

    // ------------------------------------ property editing and JWC export
    // The editor of the most recently selected figure of a kind that has
    // one: the input box "文字編集" for a text, the block property dialog
    // for a block insert, the format dialog for a face, polygon, path, line
    // or arc (TDialogHost). Cancel changes nothing and marks nothing. OK
    // takes one snapshot "属性変更" first, writes the values back into that
    // figure and carries them over to the other selected figures (each
    // keeps what the first editor did not set), names them as the change
    // and marks the document modified. Only points or dimensions selected:
    // the drawing rendered again and marked modified.
    void EditSelectedProperties();
    // The selected figures as a Jw_cad JWC drawing: lines, arcs, texts and
    // points, each record with colour number 1 and the number of the
    // figure's layer; no figure changes. True only when the file was
    // written whole; on false no file was made or replaced (nothing
    // selected that the format holds, or the file could not be written).
    bool ExportJwc(const AnsiString& path);
    // The records of that export put into io (the layers' names and the
    // selection's records); what ExportJwc writes.
    void AddSelectionToJwc(TJwcIO& io);

    // ----------------------------------------------------- undo snapshots
    void PushUndo(const AnsiString& caption) override;
    // The step of a change of the drawing's settings: the write layer, the
    // layers' order and the switches set from their tabs, the current
    // attributes. The first change of a run of them takes a step as
    // PushUndo does; a later one, while no other step was taken and no
    // Undo came since, nor a save, changes the drawing within that step, so
    // that one Undo puts the whole run back and no amount of switching
    // pushes an edit out of the list. Called only by a change that changes
    // something, which then marks the drawing modified itself, and only by
    // one that changes no figure: a change of figures is an edit, its own
    // step through PushUndo, which ends the run.
    void PushSettingStep(const AnsiString& caption) override;
    // A command made of several edits (the strip's 複写: a paste, then the
    // transform of what was pasted) is one step to the user: while joined,
    // a PushUndo over the newest step shown takes no snapshot of its own
    // and its change goes on in that step.
    void JoinStepsToNewest(bool on) { joinSteps_ = on; }
    std::uint64_t UndoStepsTaken() const { return undoStepsTaken_; }
    void Undo();
    bool RestoreSnapshot();
    void ReplaceDocument(const TPageData& document);
    void ClearUndoList();
    void DropOldestSnapshot();
    void DropNewestSnapshot();
    void ResetUndoIfAtStart() override;
    void EnableUndo(bool on) override;
    void EnableRedo(bool on) override;
    int UndoCount() const { return int(UndoList.size()); }

    // ---------------------------------------------------------- files
    // Reads the file into this window's document by its extension (any
    // letter case); false, and the window's document as it was, when the
    // file is of no kind read here, not a regular file, unreadable or broken
    // (ReportOpenFailure, unless the reader told the user itself), or holds
    // block inserts that expand beyond what a drawing may hold
    // (BlockExpansionRefusal said, no beep, before any insert was placed). Whether
    // the file is there is the caller's to ask, once: a file gone meanwhile
    // fails as a broken one does. readAhead,
    // for the native container only: asked where the file would be read, it
    // gives the document already read from path (see the shell's read
    // ahead), which is taken instead; when it gives null the file is read.
    using ReadAheadSource = std::function<std::unique_ptr<TPageData>()>;
    bool OpenDocumentFile(const AnsiString& path, const ReadAheadSource& readAhead = {});
    bool OpenTextDocument(const AnsiString& path);
    bool OpenImageDocument(const AnsiString& path);
    bool OpenContainerDocument(const AnsiString& path, const ReadAheadSource& readAhead = {});
    bool OpenJwwDocument(const AnsiString& path);
    bool OpenJwcDocument(const AnsiString& path);
    bool OpenTagTextDocument(const AnsiString& path);
    // A document of one layer named after the picture, holding one polygon
    // of the picture's size (its pixels at the screen's resolution, in mm)
    // that carries it; false when the picture cannot be added or measured.
    bool CreateImageDocument(TPageData& doc, const AnsiString& path);
    // Deletes the layers without figures, keeping at least one; the write
    // layer stays on its layer, or goes to the nearest kept one.
    static void DropEmptyLayers(TPageData& doc);
    // A file that exists and was not opened: the warning beep and one
    // message naming it, "[ path ]\nを開けませんでした。". beep false: the
    // reader sounded it already for this failure.
    static void ReportOpenFailure(const AnsiString& path, bool beep = true);
    // The paste under its step's caption, moved to this window's edit base
    // point or in place; notDone is said (with the cause) when the drawing
    // would not take the figures.
    bool PasteClipboardAs(const AnsiString& caption, bool toBasePoint, const AnsiString& notDone);
    // The same saying "貼り付けできませんでした。".
    bool PasteClipboardAs(const AnsiString& caption, bool toBasePoint);
    // The paste's plan (TPageData::PreparePaste) with what the clipboard
    // holds and the pictures kept at the copy; false, and said why (the
    // picture file's failure, or notDone and the cause where the drawing
    // would not take the figures), when it cannot be pasted.
    bool PlanPaste(TClipboardLists& clip, const TMixStream* kept, const AnsiString& notDone, TPastePlan& plan);
    // The status bar's reading display.
    void BeginProgress(const AnsiString& text);
    void EndProgress();

    // ----------------------------------------------------------- the view
    void RedrawView(bool rerender) override;
    // The partial road of a redraw. A change that knows the figures it
    // touches names them after its PushUndo, before and after it changes
    // them; RedrawChanged then draws anew only the part of the picture
    // their drawing reached before and reaches now (TPageData::
    // DrawPageArea), and an Undo of that change only the same part. A
    // change that names a figure whose reach is not known, a change not
    // named, a view changed meanwhile, or a page the area drawing declines
    // take the whole render.
    void NoteChangedFigures(const TList& figures) override;
    void NoteChangedGraphParts(const TGraph& graph, const TGraphParts& parts) override;
    // The same for figures whose area the caller measured (DrawnAreaOf
    // each, before and after the change, at the view's line widths):
    // measured false when one's reach was not known.
    void NoteChangedArea(bool measured, const TPictureArea& area);
    void RedrawChanged() override;
    // The part of the back buffer drawn anew as the whole render draws it
    // there (TPageData::DrawPageArea); false, nothing drawn, where the
    // picture is not current or the page declines. DrawFigureAnew draws so
    // the part a figure's drawing reaches, or only the figure over the
    // picture where it is the topmost there (TPageData::DrawFigureOnTop).
    bool DrawAreaAnew(const TPictureAreas& areas, bool trueWidth);
    bool DrawFigureAnew(const TZukei& figure);
    // Whether the back buffer holds a current picture that may be drawn on
    // in part, its pens then set as a render sets them.
    bool ReadyToDrawInPart();
    // After a render: the layers' indexes are worked out once the picture
    // has reached the screen (from the event loop), while the user looks at
    // it, rather than before the first click after a change. True while one
    // is asked for and not yet done.
    void PrepareIndexesAfterPicture();
    // Before a render: the pictures left waiting while rendering was held
    // (the canvas's, the screen's size) are made.
    void MakeDuePictures();
    void ResizeScreen();
    bool IndexesPending() const { return indexesPending_; }
    void ToggleGrid();
    // How MoveView changes the view window: shifted by a fraction of its
    // width or height, or zoomed about its centre.
    enum class TViewMove { None, WindowLeft, WindowRight, WindowDown, WindowUp, ZoomIn, ZoomOut };
    void MoveView(TViewMove move, double fraction);
    void FitViewToSheet();
    // The document's sheet and grid given to the canvas, the view left as
    // it is (FitViewToSheet does this first).
    void ShowSheetOnCanvas();
    void FitViewAndRedraw();
    // Fits the view now and renders the drawing at the paint box's first
    // paint, at the size it is shown in then: for a window whose size the
    // display may still change before its first picture (a window manager
    // maximising the main window), so that the drawing is rendered once.
    void FitViewAndRenderAtFirstPaint();
    void CenterViewOn(double x, double y);
    void ReprojectInputPoints() override;
    // Scroll bar events; the bars are put back to their middle afterwards.
    void ScrollBar1Scroll(TScrollCode code, int position);
    void ScrollBar2Scroll(TScrollCode code, int position);
    void SCPaint();
    // A wheel step: down zooms in, up zooms out; at most one per 500 ms.
    void MouseWheelStep(bool down);
    void TakePrinterPaperSize();
    // The output dialog for the page (through the host): mode 0 prints,
    // mode 1 writes the BMP file file; RunMetafileDialog writes the
    // enhanced metafile file (mode 2). The view is brought up to date
    // first; afterwards the drawing area shows the last picture again
    // without a new render.
    void RunPrintDialog(const AnsiString& file, int mode);
    void RunMetafileDialog(const AnsiString& file, int mode);
    // The paper and grid dialogs, through the host. A change of what the
    // drawing's file holds (the sheet, the scales and with them every
    // figure; the grid's origin and pitches) is one undo step and marks
    // the drawing modified; a value refused, or the same values, change
    // nothing.
    void SheetSizeButtonClick();
    void GridButtonClick();
    // The paper dialog of a drawing just made: the paper chosen is where
    // the drawing starts, not a step to undo.
    void ChooseNewDrawingsPaper();
    // The main window's home and zoom actions, then a redraw.
    void HomeButtonClick();
    void ZoomInButtonClick();
    void ZoomOutButtonClick();

    // ------------------------------------------------------ keys and Enter
    void FormKeyUp(int key, Qt::KeyboardModifiers shift);
    // Enter: what the current mode's row says (the option bar's transform
    // of the selection, the end of a multi-point input).
    void FinishInput();
    void TransformSelection(double bx, double by, double dx, double dy, double sx, double sy,
                            double angle);
    void TransformSelectedVertices(double bx, double by, double dx, double dy, double sx,
                                   double sy, double angle);
    // The option bar's offsets (real units), scales and angle applied to the
    // selection about its base point as one undoable step; nothing when they
    // change nothing. selectedVertices: only the selected vertices move.
    void TransformSelectionByOptionBar(bool selectedVertices) override;
    // Whether a strip's X and Y scales can transform figures: each a finite
    // number other than 0 (a negative one mirrors). A box whose text reads
    // as no number holds 0, so it fails here too. Otherwise the user is
    // told "倍率が不正です" and nothing is to change.
    bool StripScalesUsable(double sx, double sy) const;
    // Whether a strip's angle (degrees) can turn figures: a finite number
    // below 1e15 either way (beyond it no digit of a turn is left).
    // Otherwise the user is told "角度が不正です" and nothing is to change.
    bool StripAngleUsable(double degrees) const;
    // Whether the figures, transformed so, would stay figures the program
    // can draw and keep (a figure already not finite is not asked for
    // more): no scale makes a figure's box reach the largest typed size
    // (ScaledSizeUsable; one already that large may still be made smaller,
    // moved or turned), and every value stays finite (FigureValuesFinite),
    // tried on copies, each transformed whole. A transform of the selected
    // vertices alone puts each where the whole one does, so it is tried so
    // too. A move alone that surely stays within the numbers is not tried
    // (MoveSurelyFinite). Otherwise the user is told "倍率が不正です" when
    // the scales or the turn are to blame, "移動量が不正です" when the
    // distance is, and nothing is to change.
    bool TransformResultUsable(const TList& figures, double bx, double by, double dx, double dy, double sx,
                               double sy, double angle) const;
    // The same three for the edit strip's scales, angle and distances,
    // which every transform of the selection by the strip applies: usable,
    // and the selection transformed whole by the strip about the base
    // point a result the program can keep (TransformResultUsable).
    bool EditScalesUsable() const;
    // Draw the selection marks and the base-point marker over the shown
    // picture (through CurrentOverlayMarks, editor/overlaymarks.h).
    void DrawSelectionMarks();
    void DrawBasePointMarker() override;

    // Mouse on the paint box: drags of the selection in the select modes,
    // the range box (left drag), the zoom gestures (right drag), double
    // clicks, and the click handed to the handler of the tool mode.
    void SCMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void SCMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void SCMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void RedrawRubberBand();
    // The rubber band of the tool mode's row for the cursor, drawn over the
    // front buffer in RubberPenMode (copy on a move, not-xor on a redraw).
    void DrawToolRubberBand(const QPoint& cursor);
    int RubberPenMode = 4;
    // The shear tool's frame over the shown picture: the box of the
    // selection with its eight handles, the base handle filled blue and the
    // placement handle framed blue (the transform family's record). The
    // shear tool's rubber band is this frame.
    void DrawShearFrame() override;
    // The page frame of the screen canvas: the printer's printable area
    // divided by zoom (a zoom or corner that is not a finite number, or a
    // zoom not above 0, changes nothing) with its corner at (x, y); the
    // page's window (wx1 .. wy2) becomes the paper's. The frame is a view
    // setting; the page's window is the file's, and where it changes that
    // is a setting change ("印刷範囲", see PushSettingStep) and the drawing
    // is marked modified. The picture is left to the caller.
    void PlacePrintFrame(double x, double y, double zoom) override;
    void DrawOverPicture(const std::function<void(TDCanvas2d&)>& draw) override;
    // The page frame shown on the screen canvas.
    void ShowPrintFrame() override;

    // The hatch fills' pattern file and its run (see TToolContext).
    AnsiString HatchPatternFile() override;
    bool RunHatchPattern(const AnsiString& file) override;

    // ------------------------------------------- picking and selection
    // Picks reach 6 pixels around the cursor: that distance in world units.
    double PickTolerance() const override;
    // Click selection at a world point; toggle adds or removes the figure.
    void PickShape(double x, double y, bool toggle, bool asUnit, bool markVertices) override;
    // The figure of a wanted kind under a paint-box point, kept in its
    // slot of Picks (null when none).
    bool FindEnkoAt(int sx, int sy) override;
    bool FindSenAt(int sx, int sy) override;
    bool FindSecondSenAt(int sx, int sy) override;
    bool FindSunpouAt(int sx, int sy) override;
    bool FindMojiAt(int sx, int sy) override;
    bool FindSikakuAt(int sx, int sy) override;
    bool FindPolygonAt(int sx, int sy) override;
    bool FindSecondPolygonAt(int sx, int sy) override;
    bool FindSelectedPathAt(int sx, int sy) override;
    bool FindLineAt(int sx, int sy, bool layerFilter) override;
    // The selection drawn in its selected look over the shown picture.
    void DrawSelection();
    int CountSelectedGroups() const;
    bool HasSelectedGroup() const;
    bool HasSelectedBlock() const;
    // Sets the base point in the option bar and in the document.
    void SetBasePointTo(double x, double y) override;
    // The option bar's base point; a window without a bar keeps it in the
    // document alone.
    XY BasePoint() const override;
    void SetEditBasePoint(const XY& point) override { EditBasePoint = point; }
    // The clicks of the select modes and of the two-click range command.
    // The main window's context menu at a paint-box point.
    void PopupContextMenu(const QPoint& at) override;
    // Selects by a normalised world box as the select mode `mode` does
    // (other modes: by the box's direction). leftward: the box was drawn
    // from right to left. False when nothing was asked of the page
    // ("コマンド選択").
    bool SelectInBox(int mode, double x1, double y1, double x2, double y2,
                     Qt::KeyboardModifiers shift, bool leftward) override;

    // ------------------------------------------------ selection drags
    // A press that picks (single figures, whole groups, the vertices
    // marked) and, when something stays selected, begins the drag in
    // dragMode; its preview (vertices: the pen mode kept, inserts drawn
    // without their definitions).
    void BeginSelectDrag(int sx, int sy, Qt::KeyboardModifiers shift, bool asUnit, bool markVertices, int dragMode);
    void DragSelectionTo(int sx, int sy, bool vertices = false);
    // A press on a node of a selected path starts its drag; false when the
    // press lies on none.
    bool BeginPathNodeDragAt(int sx, int sy, int nodeMode);
    // The drags' previews put back over a picture shown anew.
    void RestoreSelectionDrag();
    void RestoreNodeDrag();
    void RestoreResizeFrames();
    void FinishSelectionDrag(double dx, double dy) override;
    void FinishSelectOneDrag(double dx, double dy);
    void FinishGroupDrag(double dx, double dy);
    void FinishPointAreaDrag(double dx, double dy);
    // The option bar's move direction applied to an offset.
    void ConstrainOffset(double& dx, double& dy) const;
    bool GetSelectionBounds(double& x1, double& y1, double& x2, double& y2) const;

    // ------------------------------------- placement and move by base point
    // The previews at a world point, drawn over the shown picture: the
    // placement list put at (x, y) with the option bar's figure angle and
    // scales, and the selection moved from the base point to (x, y) with the
    // move/copy angle and scales. DragLast is left to the callers.
    void DrawPlacementPreview(double x, double y);
    void DrawMoveByBasePreview(double x, double y);
    // The rubber bands of the placement tools and of the tools that wait
    // for the point the selection goes to: the preview for a paint-box
    // point over a fresh copy of the picture; DragLast becomes the point.
    void DragPlacement(int sx, int sy);
    void DragMoveByBase(int sx, int sy);
    // DragStart and DragLast at the base point, the preview drawn there.
    void BeginMoveByBase(const XY& base) override;
    // Start placing the placement list at a paint-box point: figures or a
    // block; nothing while the list is empty.
    void BeginFigurePlacement(int sx, int sy);
    void BeginBlockPlacement(int sx, int sy);
    // Destroys the figures waiting for placement and empties the list.
    void ClearPlacementList();
    // Numeric move and copy of the selection about the base point with the
    // move/copy angle and scales (the move and copy tools), and the plain
    // shift of the selection (no undo step, no redraw, no constraint).
    void MoveSelectionBy(double dx, double dy) override;
    bool CopySelectionBy(double dx, double dy) override;
    void StretchSelectionBy(double dx, double dy) override;
    void OffsetSelection(double dx, double dy);
    // The edit strip's scales and angle usable for a move or copy by base
    // point of the figures by (dx, dy), and their result finite
    // (TransformResultUsable); otherwise the user is told why.
    bool MoveByBaseUsable(const TList& figures, double dx, double dy) const;

    // --------------------------------------------- figure files, placing
    // The selection as a figure file (document/figurefile.h) relative to
    // the document's base point, written through the safe save; false, the
    // old file kept, when it could not be written. The document is not
    // touched.
    bool SaveSelectionToFile(const AnsiString& path);
    // The figures of a figure file added to the write layer under one undo
    // step "図形読込", selected, moved together so that the lower left
    // corner of their common box lies at the origin; the file's pictures
    // appended to the document's. Nothing changes for a file that cannot
    // be read (a beep) or holds no "/reference" record (the message
    // "参照リストはありませんでした。"), or that the drawing would not take
    // (it would not open again: "[ path ]\nを読み込めませんでした。" and the
    // cause); false then. grouped: the caller makes one group of the
    // figures under the same step, which the drawing must take too.
    bool LoadZukeiFile(const AnsiString& path, bool grouped = false);
    // A figure file's figures into the placement list (the caller empties
    // it first) and the placement begun (mode 167); its pictures wait in
    // PlacementImages for the first placement. False, nothing to place,
    // when the file holds no "/reference" record or cannot be read (a beep
    // for the latter): both say "参照リストはありませんでした。".
    bool LoadZukeiFileForPlacement(const AnsiString& path);
    // A Jw_cad JWC or JWK file's figures into the emptied placement list,
    // at the write layer's scale (formats/imports.h). False, nothing to
    // place, when the file is missing or refused (a beep for the latter).
    bool LoadJwcForPlacement(const AnsiString& path);
    // One placement of the placement list at a world point, turned and
    // scaled by the figure strip (scaled first, then turned, then moved),
    // under the undo step "図形貼付"; the copies become the selection and
    // take the page's attributes when the strip's write attributes are on;
    // the pictures of the figure file come in under the same step when the
    // document does not hold them. Nothing when the list is empty or a copy
    // would not be finite. False, nothing changed, when the drawing would
    // not take the copies (it would not open again; "図形を配置できません
    // でした。" and the cause said).
    bool PasteZukeiAt(double x, double y);
    // One insert of the pending block at a world point with the strip's
    // angle and scales, undo step "ブロック図形貼付". Nothing unless the
    // placement list holds a figure and PendingBlockNo names a definition
    // of the library. False, nothing changed, when the drawing would not
    // take the insert ("ブロック図形を配置できませんでした。" and the cause).
    bool InsertBlockAt(double x, double y);
    // The block placement waiting for its click keeps the definition that
    // was chosen (the one its preview shows): when a document is installed
    // under it (an Undo, the figure list's library) its number follows that
    // definition, and the placement ends when the library no longer holds
    // it.
    void FollowChosenBlock();
    // The chosen block definition made the one to place: its clone alone
    // in the placement list, PendingBlockNo and LastBlockIndex set. The
    // undo step "図形リスト参照" is taken and, when the block list edited
    // the document, the window takes its edited copy over (no copy made
    // of it). False, the list emptied, for an index that names no
    // definition.
    bool PrepareBlockPlacement(int index, std::unique_ptr<TPageData> edited = nullptr);
    // Whether the pictures of the figure file being placed are to be copied
    // into the document, which does not hold them where the waiting
    // figures point (the first placement, or an Undo took them away); the
    // placement list is read again from the file's text when they can no
    // longer go where its indexes point. PasteZukeiAt copies them.
    bool PlacementImagesMissing();

    // ------------------------------------------ imports into the document
    // A tag text as a new layer named after the file (undo step
    // "テンプレート挿入"), a tag text into the write layer (undo step
    // "図形読込", the new figures selected, for the caller to move), a JWC
    // drawing into the write layer as one group per Jw_cad layer (undo step
    // "JWC読込", nothing selected afterwards); the drawing marked modified
    // when read. Texture files named relative to the imported file are
    // bound from its folder. False, with a beep, when the file could not be
    // read.
    bool InsertVpFile(const AnsiString& path);
    bool InsertZukeiFile(const AnsiString& path);
    bool InsertJwcFile(const AnsiString& path);

    // ------------------------------------------------------------ layers
    // The tab of index was chosen: its layer becomes the write layer,
    // shown, searchable and editable, the status bar shows its scale and
    // the view is rendered again. Where that changes the write layer or the
    // layer's switches, a setting change ("レイヤ切替", see
    // PushSettingStep) and the drawing marked modified.
    void TabControl1Change(int index);
    // A dragged tab dropped at a point of the tab strip: the selected tab's
    // layer moves to the place of the tab under the point and stays the
    // write layer, a setting change ("レイヤ移動") in the run the press on
    // the tab began, the drawing marked modified. Nothing on itself or
    // where no tab lies.
    void TabControl1DragDrop(const QPoint& at);
    // A new layer after the last, "レイヤ" and its number, at the page's
    // scale, made the write layer, under the undo step "レイヤ追加", the
    // drawing marked modified.
    void AddLayer();
    // The write layer deleted with its figures after the user's OK, under
    // the undo step "レイヤ削除"; a page keeps at least one layer.
    void DeleteWriteLayer();
    // The write layer moved one place back or forward, to the top or to the
    // bottom of the page's layers, a setting change ("レイヤ移動"); the
    // view is rendered again and the drawing marked modified. Nothing at
    // all where it cannot move.
    enum class TLayerMove { Back, Forward, Top, Bottom };
    void MoveWriteLayer(TLayerMove move);
    // The layer list (TDialogHost::EditLayerList) on the document; Cancel,
    // or OK with nothing changed, brings the document back as it was when
    // the dialog opened, the undo step "レイヤ編集" taken for it dropped
    // again and the drawing's mark as it was.
    void EditLayers();
    // The placement click of the placement tools (see TToolContext).
    void PlaceWaitingFiguresAt(const XY& point, const QPoint& pixel, bool block) override;

    // ------------------------------------------------ path-node drag
    void BeginNodeDrag(int sx, int sy, int nodeMode);
    void DragNode(int sx, int sy, int index, Qt::KeyboardModifiers shift);
    void FinishNodeDrag(double px, double py, double rx, double ry, int index,
                        Qt::KeyboardModifiers shift);
    void DrawNodeDragPreview(double x, double y, int index);
    // Shift: the point held on the line the picked node may move along.
    void ConstrainNodePoint(double& x, double& y, int index) const;

    // ------------------------------------------- resizing by handles
    // The handle of a selected figure's box under a world point: its code
    // 3 * row + column (rows upwards, columns rightwards; -1 none) and the
    // figure (null none).
    int HitResizeHandle(double x, double y, TZukei*& figure) const;
    void UpdateResizeCursor(int sx, int sy);
    void BeginResize(int sx, int sy, int handle, TZukei* figure, Qt::KeyboardModifiers shift, int resizeMode);
    void DragResize(int sx, int sy, Qt::KeyboardModifiers shift);
    void FinishResize(int sx, int sy, Qt::KeyboardModifiers shift);
    XY ResizeAnchorPoint(int handle, const TZukei& figure) const;
    TALine ResizeHandleLine(int handle, const TZukei& figure) const;
    // The box (x1, y1, x2, y2) figure takes when the grabbed handle of
    // reference goes to (x, y).
    TABox ResizedBox(double x, double y, const TZukei& reference, const TZukei& figure) const;
    int ResizeHandle = -1;

    // --------------------------------------------------------- snapping
    // A special point near a paint-box point (grid node, snap point,
    // sheet corner, crossing); x, y are written only when one is found.
    bool SearchPoint(Qt::KeyboardModifiers shift, int sx, int sy, double& x, double& y,
                     double extraX = 0.0, double extraY = 0.0) override;
    // The nearest of the eight points at 45-degree steps of the arc or
    // circle under a paint-box point; x, y are written only when one is
    // found.
    bool FindCircleSplitPoint(int sx, int sy, double& x, double& y);
    void SCPanelResize();

    // The picture shown on SC (back buffer copy plus marks).
    const DrawingSurface& ScreenPicture() const { return *screen_; }
    // The copy of the back buffer to the screen picture takes only the rows
    // either was drawn on since the last copy (the surfaces count them);
    // false: the whole picture every time, as the plain road.
    bool CopyDrawnRowsOnly = true;
    QWidget* PaintBox() const { return SC; }
    QScrollBar* VerticalBar() const { return ScrollBar1; }
    QScrollBar* HorizontalBar() const { return ScrollBar2; }
    QTabBar* LayerTabs() const { return TabControl1; }
    QToolButton* SheetButton() const { return SheetSizeButton; }
    QToolButton* LayerDialogButton() const { return SpeedButton7; }
    QToolButton* LayerAddButton() const { return SpeedButton5; }
    QToolButton* LayerDeleteButton() const { return SpeedButton6; }

    // Forgets every figure the tools hold (Picks): they belong to the
    // document and must not outlive it.
    void ClearPickedFigures();
    // The document is about to free these figures (null: any of its
    // figures): the picks among them are forgotten. The document tells the
    // window through its FiguresFreed.
    void ForgetFigures(const TFreedFigures* freed);

    // ------------------------------------------------------------ fields
    int UndoLevels = 4;
    // The caption of the last snapshot taken; shown nowhere.
    AnsiString LastUndoCaption;
    // The window's own edit base point (world mm): set by a click in a
    // select mode and by cut and copy; a paste moves from the clipboard's
    // base point to it.
    XY EditBasePoint{};
    double PreviewZoom = 4.0;
    std::uint32_t ReleaseTick = 0;
    bool LeftDown = false, RightDown = false;
    bool GestureBoxShown = false;
    bool NeedsRender = true;
    // While one stands, whole renders of the drawing are only noted in
    // NeedsRender and left to the next redraw or paint after it: opening a
    // window sizes, shows and fits it several times before its first
    // picture, and a big drawing would be drawn each time.
    class DeferRendering {
    public:
        explicit DeferRendering(TChildForm& form) : form_(form) { ++form_.renderingDeferred_; }
        ~DeferRendering() { --form_.renderingDeferred_; }
        DeferRendering(const DeferRendering&) = delete;
        DeferRendering& operator=(const DeferRendering&) = delete;

    private:
        TChildForm& form_;
    };
    QPoint GestureOrigin, GestureCorner;
    // The A point of the two-point midpoint, kept until its B point comes.
    XY MidpointA{};
    QPoint PressPoint;
    double ViewRect[4]{};
    double PreviousView[4]{};
    double GestureLength = 0.0;
    double PaperWidthMm = 297.0, PaperHeightMm = 210.0;
    int PaperNo = 9;
    bool PaperPortrait = false;
    QPoint ReleasePoint;
    int InterruptDepth = 0;
    std::uint32_t LastWheelTick = 0;
    bool WheelBusy = false;
    std::unique_ptr<TDCanvas2d> Canvas2d;
    int UndoCursor = 0;
    std::vector<std::unique_ptr<TPageData>> UndoList;
    std::unique_ptr<TPageData> PageData;
    bool InputEnabled = true;
    TList PlacementList;  // owned
    // The pictures of the figure file being placed, the document's picture
    // count its figures' indexes were read for, and its record text.
    std::unique_ptr<TMixStream> PlacementImages;
    int PlacementImageBase = 0;
    std::string PlacementText;
    // The definitions its inserts name (null: none) and their record text,
    // read for the same picture count.
    std::unique_ptr<TGReference> PlacementBlocks;
    std::string PlacementBlocksText;
    // The block definition being placed (-1: none) and the one chosen last
    // in the block list.
    int PendingBlockNo = -1;
    int LastBlockIndex = 0;
    std::unique_ptr<TMixStream> ContainerStream;
    double DragStart[2]{}, DragLast[2]{};
    bool FirstClickPending = false;  // the form's Tag
    std::int16_t MacroKey = 0;
    AnsiString MacroFile;
    // The macro runs' side of the window: the key and the rerun of the
    // macro mode's clicks, and the snapshot a run changes the drawing
    // under. A run begins with BeginMacroRun; an input box cancelled in it
    // puts the run's snapshot back as it was taken (RestoreMacroSnapshot,
    // as Undo puts one back, whatever tool waits), which the run's caller
    // asks after it (MacroRunRestoredSnapshot).
    void SetMacroKey(int key) override;
    void RerunMacroFile(int key) override;
    // Whether the last run put back the snapshot it changed the drawing
    // under: the document is then another one, and no figure held from
    // before the run stands any more.
    bool MacroRunRestoredSnapshot() const { return documentGeneration_ != runGeneration_; }
    void BeginMacroRun() { runGeneration_ = documentGeneration_; }
    // The newest snapshot (null: none).
    const TPageData* NewestSnapshot() const;
    bool RestoreMacroSnapshot(const TPageData* snapshot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keys act as they come up (FormKeyUp), each only when the drawing saw
    // it go down: the Enter that confirmed a dialog, coming up over the
    // drawing once the dialog is gone, does nothing, nor does the Tab of a
    // Ctrl+Tab that brought this drawing in front, let go after the Ctrl.
    // A key going down is noted before the Tab's moves of the keyboard
    // may take it (here and in the drawing area).
    bool event(QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // A key that went down here and comes up elsewhere is forgotten when
    // the keyboard leaves the window.
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class TPaintBoxSC;
    // The keys acting as they come up that went down in the drawing and
    // have not come up since (Shift+Tab's as Tab's: the same key).
    std::vector<int> keysDown_;
    void NoteKeyDown(const QEvent& event);
    // Forgets them when the keyboard has left the window.
    void ForgetKeysDownIfAway();
    std::uint64_t runGeneration_ = 0;  // the document the last macro run began on
    // The selection to the top or bottom of the drawing order (within their
    // groups in the shapes mode), one undo step.
    void OrderSelection(bool toTop);
    // The conversions' common frame: make gives a selected figure's new
    // figure or null; behind: appended after it, else in its place.
    void ConvertSelected(const AnsiString& caption, bool behind, const std::function<TZukei*(TZukei&)>& make);
    void TidyLines(bool overlapping);
    // The appliers of one page value: snapshot "変更", apply to each
    // selected figure, render again; nothing with an empty selection.
    void ApplyPageValue(void (*apply)(TZukei& figure, const TGPage& page));
    // The page's value given to each selected figure and drawn, within the
    // step the caller took.
    void GivePageValueToSelection(void (*apply)(TZukei& figure, const TGPage& page));
    // Turns the polygon strip's texture switch on; whether it reads on then.
    bool TextureSwitchOn();
    // The text appliers' frame: snapshot, the change to each selected text,
    // the text drawn, the view rendered unless a tool's input is under way.
    // joinStep: within the step textTypingStep_ names, when it is still the
    // newest one taken and shown.
    // False with nothing selected: no step taken.
    bool ChangeTexts(const AnsiString& caption, const std::function<void(TMoji&)>& change, bool joinStep = false);
    // PushUndo's count, and the count at the step a font name being typed
    // took (0: none to go on in).
    std::uint64_t undoStepsTaken_ = 0;
    std::uint64_t textTypingStep_ = 0;
    bool joinSteps_ = false;
    // The newest step is a run of setting changes still open to more.
    bool settingRun_ = false;
    // A new canvas of the paint box's size for the current document, with
    // the grid, colour-coding, paper and page frame of the old one.
    void ReplaceCanvas(bool keepColorCoding);
    // Clears the snapshots, disables Undo and resets its caption.
    void EmptyUndoList();
    // The paper dialog's command, as an undo step of its own or not.
    void EditPaper(bool asStep);
    // The sheet button's and the status bar's paper caption and the grid's
    // caption, for the page as it stands.
    void ShowPageCaptions();
    void BindDocumentToCanvas();
    void UncheckPointSearch();
    // The cursor over the paint box as the current mode's row wants it.
    void UpdateToolCursor(int x, int y);
    void OnBarAction(QScrollBar* bar, int action);
    void ScrollBy(bool vertical, TScrollCode code, int position);
    // The document installed and drawn. With changed, where it differs from
    // the one shown (in the picture as it stands), only that part is drawn
    // anew when the view is as it was.
    struct TChangeNote;
    // With left, the document shown goes there as it is (its selection let
    // go, no longer listened to) rather than being freed: a snapshot taken
    // later is made out of it (TPageData::SharingCopy).
    // The file name and folder the drawing is saved under are the window's,
    // not the drawing's history: a document put in the shown one's place
    // (an Undo, a replacement) takes them over, but for one read from a
    // file, which brings its own.
    enum class TSavedName { Kept, Brought };
    void InstallDocument(std::unique_ptr<TPageData> document, const TChangeNote* changed = nullptr,
                         std::unique_ptr<TPageData>* left = nullptr, TSavedName name = TSavedName::Kept);
    // Moves with every document installed (undo, replacement, clearing):
    // a pattern run tells by it whether it gave its snapshot back.
    std::uint64_t documentGeneration_ = 0;
    // The oldest and the newest snapshot out of the list (its text audited),
    // for the caller to free or to make the next snapshot out of.
    std::unique_ptr<TPageData> TakeOldestSnapshot();
    std::unique_ptr<TPageData> TakeNewestSnapshot();
    // A document that went without a snapshot's place to go to (the one a
    // Cancel of the layer list left): the next snapshot is made out of it,
    // so that the figures both hold at the same place are not touched
    // (freeing it would let go of every figure, copying would copy them).
    std::unique_ptr<TPageData> spareDocument_;
    // The snapshot taken over as Undo takes it (no copy), out of the list
    // and without the step; false when it is no longer in the list.
    bool TakeBackSnapshot(const TPageData* snapshot);
    // PushUndo keeping as many more of the oldest steps as beyond says: the
    // snapshot of a change that may yet be taken back whole (a dialog's
    // Cancel), which costs the list no step until MakeUndoRoom confirms it.
    void PushUndoBeyond(const AnsiString& caption, int beyond);
    // Drops the oldest steps past what the levels keep.
    void MakeUndoRoom();
    // What a named change reached in the picture, and the view it was
    // reached in.
    struct TViewStamp {
        double window[4] = {}, scale[2] = {};
        int size[2] = {};
        bool trueWidth = false;
        bool operator==(const TViewStamp&) const = default;
    };
    struct TChangeNote {
        bool known = false;
        TPictureAreas areas;
        TViewStamp view;
    };
    TViewStamp ViewStampNow(bool trueWidth) const;
    bool TrueWidthShown() const;
    // The change named since the last PushUndo, and for every snapshot
    // the change that followed it (what an Undo to it draws anew).
    TChangeNote change_;
    // The change named so far grown by what measure adds to its areas
    // (false when a reach is not known), as NoteChangedFigures and
    // NoteChangedArea do.
    template <class Measure>
    void NoteChange(Measure&& measure);
    bool changeOpen_ = false;
    std::vector<TChangeNote> undoChanges_;
    // A render not through the partial road: the next Undo draws whole.
    void ForgetChange();
    // Where a drawing opened takes its current drawing attributes from: a
    // file of the program's own keeps those it was saved with, and the
    // pickers take them; a foreign drawing or a picture has none of its own
    // and takes the pickers'.
    enum class TOpenedAttributes : std::uint8_t { Pickers, Saved };
    // Reads into a new document with read; on success the window takes it
    // (named after storedName, in path's folder) after afterRead ran on it.
    // A document that readAhead gives was read already and is taken instead.
    // A failed read is reported unless readerTold is set by then (the
    // reader said why itself).
    bool LoadWith(const AnsiString& path, const AnsiString& storedName, TOpenedAttributes attributes,
                  const std::function<bool(TPageData&)>& read,
                  const std::function<void(TPageData&)>& afterRead,
                  const ReadAheadSource& readAhead = {}, const bool* readerTold = nullptr);
    // The pickers' attributes become the page's (a new drawing, a foreign
    // one or a picture opened, which have none of their own).
    void TakePickerAttributes();
    // The page's own attributes become the pickers' (a drawing of the
    // program's opened, a window brought in front).
    void GivePageAttributes();
    // After a document was put back (an Undo, a macro's snapshot): the
    // pickers take its page's attributes and the toolbar shows them.
    void ShowRestoredAttributes();
    // Whether Undo has anything to do in this window now: a snapshot to
    // restore, or a step of its tool to take back.
    bool HasUndoStep() const;
    // The document's paper: the page's sheet, the page's window over it and
    // the document's view window, which the program reads as one paper (the
    // caption, the frame and rulers, the sheet's corners the point search
    // finds, the saved file) and which never disagree.
    void SetPaper(double x, double y, double width, double height);
    // The document tells the window before it frees figures.
    void ListenToDocument();
    // Runs draw with the canvas drawing every primitive, its own as well as
    // the overlay's, on the front buffer over a fresh copy of the picture,
    // so that a preview never reaches the back buffer; then shows it.
    void DrawOnFreshPicture(const std::function<void()>& draw);
    // Runs draw with the canvas drawing on the front buffer as it stands.
    void DrawOnFront(const std::function<void()>& draw);
    void ShowScreen();  // the screen picture to SC
    // The preview the cursor drew that a click or Enter left on the screen
    // (its step refused it, or waits for another point) taken off: the
    // picture and its marks shown, as a built or cancelled step leaves
    // them, until the cursor's next move draws the preview again.
    void TakeOffStalePreview();
    // The front buffer as the window just composed it goes to the screen:
    // the paint that follows shows it as it is.
    void ShowComposedFront();
    // The XOR box of a gesture on the shown picture (drawing it twice
    // erases it).
    void XorGestureBox(bool zoom);
    void XorFrame(QPoint a, QPoint b, TColor color, int width, bool dotted);
    void DrawResizeFrames(double x, double y);
    // The pointer held on the line of the grabbed handle (Shift).
    void ProjectResizePoint(double& x, double& y) const;
    void FinishGesture(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, int d);
    bool EndDragOrCountClick(Qt::KeyboardModifiers shift, int x, int y, int d);
    // Puts the gesture box or the drag preview back over a picture shown
    // anew.
    void RestoreOverlay();
    bool gestureZoomBox_ = false;  // the shown box is the zoom box
    void StoreViewRect();
    // The world window's width over its height (1 for a flat window).
    double WindowAspect() const;
    // The window becomes the box, grown by margin and widened or heightened
    // to keep the aspect.
    void FrameBox(double x1, double y1, double x2, double y2, double aspect, double margin);  // the canvas's world window, kept for a rebuild
    // The world window set as the view the user or a command chose (a pan,
    // a zoom, a scroll, a zoom box, the view before): it stands, so a fit
    // owed for when the window is seen is given up. A resize keeping the
    // view and a snapshot put back set the canvas's window themselves and
    // keep the owed fit.
    void SetViewWindow(double left, double top, double right, double bottom);
    int PaintWidth() const;
    int PaintHeight() const;
    void SetViewActionsEnabled(bool on);

    TChildHost host_;
    QWidget* SCPanel = nullptr;
    TPaintBoxSC* SC = nullptr;
    QScrollBar* ScrollBar1 = nullptr;  // vertical
    QScrollBar* ScrollBar2 = nullptr;  // horizontal
    TLayerTabBar* TabControl1 = nullptr;
    QToolButton* SheetSizeButton = nullptr;
    // The layer buttons: the dialog, add and delete.
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    TLbShowHide* HintLabel = nullptr;
    std::unique_ptr<DrawingSurface> screen_;  // what SC shows
    bool shown_ = false;
    bool wheelStepTaken_ = false;  // LastWheelTick holds an accepted step
    bool painting_ = false;
    // The front buffer was composed since the last paint: a paint shows
    // it rather than copying the picture over it again, which would wipe
    // the previews drawn on it.
    bool frontComposed_ = false;
    // A rubber band stands on the front buffer: drawn after the last copy
    // of the picture to it (ShowScreen), which takes it off.
    bool previewOnFront_ = false;
    // The rows of the screen picture copied since the last composition
    // (ShowScreen): the paint box paints only these and those drawn on it.
    DrawingSurface::RowSpan composedRows_;
    // A figure was drawn over the picture where its part could not be drawn
    // anew: the next refresh draws the whole picture.
    bool wholeRenderOwed_ = false;
    int renderingDeferred_ = 0;  // DeferRendering guards standing
    bool renderAtFirstPaint_ = false;  // holds one deferral until SCPaint
    bool indexesPending_ = false;      // PrepareIndexesAfterPicture asked
    bool screenDue_ = false;           // screen_ to be sized at the next render
    // A view on screen: the paint box's top left in its top-level window
    // and its size, the world window it showed and the pixels per
    // millimetre.
    struct TViewOnScreen {
        QPoint origin;
        QSize size;
        double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0, pixelsPerMm = 0.0;
        bool operator==(const TViewOnScreen&) const = default;
    };
    // The view kept on screen (KeepViewOnScreen), as it stood when the
    // keeping began: the view follows the paint box's moves from there.
    std::optional<TViewOnScreen> viewOnScreen_;
    // The view a keeping left (a resize while kept), for the next keeping
    // to go on from where that one began if nothing changed it meanwhile:
    // the paint box brought back to where it began shows that very view,
    // not one a rounding off it.
    std::optional<TViewOnScreen> viewKeptFrom_, viewKeptTo_;
    TViewOnScreen ViewOnScreen() const;
    // The view was fitted to the sheet while the window was not seen: it is
    // fitted again at the size it is seen at.
    bool fitWhenSeen_ = false;
};
