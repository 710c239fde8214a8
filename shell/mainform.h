#pragma once
#include "editor/actionids.h"
#include "editor/optionvalues.h"
#include "platform/ansistring.h"
#include "platform/deffolder.h"
#include "platform/filechooser.h"
#include "platform/seam.h"
#include "render/canvasrecords.h"
#include "shell/actiondesigns.h"
#include "shell/actionglyphs.h"

#include <QMainWindow>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class TChildForm;
class TPageData;
class TOptionFrame;
class TOptionFrameHostImpl;
struct TClipboardLists;
struct TSelectSetting;
enum class TMacroRunKind;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QProgressBar;
class QTimer;
class QToolBar;
class TDocumentHost;
class TAttributeBar;
class TFileHistory;
class TInstanceChannel;

// Told when the main window is asked for an action it does not have: by
// default a warning once per action; tests install a report that fails
// them, so that an action asked for and never made cannot pass unseen.
class TMissingActionReport {
public:
    virtual ~TMissingActionReport() = default;
    virtual void MissingAction(TActionId action) = 0;
};

TMissingActionReport& CurrentMissingActionReport();

using ScopedMissingActionReport = ScopedSeam<TMissingActionReport>;

// The attribute-selection dialog of member selection: shown modally on the
// main window's selection filter, for the window whose drawing is to be
// selected in (its pictures are those the texture choice shows). The
// program's own runs TAttrSelectDlg (dialogs/attrselectdlg.h) through
// RunDialog; tests may install one of their own.
class TAttrSelectDialog {
public:
    virtual ~TAttrSelectDialog() = default;
    // True when the user confirmed the filter (OK).
    virtual bool ShowModal(QWidget* parent, TChildForm& form, TSelectSetting& setting) = 0;
};

TAttrSelectDialog& CurrentAttrSelectDialog();
using ScopedAttrSelectDialog = ScopedSeam<TAttrSelectDialog>;

// What the line-symbol tool learns of the remembered symbol set: the
// chooser, and the set's reference-line count and placement code. The
// program's own runs the chooser (dialogs/senhenform, through RunDialog)
// and reads the set from its file (linesymbols/senset); tests install one
// of their own where they need no file.
class TLineSymbolSets {
public:
    virtual ~TLineSymbolSets() = default;
    // The chooser, modal, on the remembered folder, file and set number;
    // true on OK with the chosen ones written back.
    virtual bool Choose(QWidget* parent, AnsiString& folder, AnsiString& file, int& setNumber) = 0;
    struct Facts {
        int referenceLines = 0;
        int placementCode = 0;
    };
    virtual Facts ReadSet(const AnsiString& file, int setNumber) = 0;
};

TLineSymbolSets& CurrentLineSymbolSets();
using ScopedLineSymbolSets = ScopedSeam<TLineSymbolSets>;

// The picture that the image placement places: the picture insert chooses
// a picture file, adds it to the drawing's pictures and tells the entry,
// its name and its size. The insert commands of the Insert menu
// fill it; until then the program's own brings no picture, and the "画像"
// launcher, which has nothing to hand to the placement, starts no
// placement and says so in the prompt area: a placement without its
// picture would leave an invisible frame in the drawing.
class TPictureInsert {
public:
    struct Picture {
        int entry = -1;       // in the drawing's pictures
        AnsiString name;      // the entry's name, "plan.png"
        double width = 0.0;   // mm
        double height = 0.0;  // mm
    };
    virtual ~TPictureInsert() = default;
    // True with the picture written when one was brought into the drawing
    // of form; false when none was (cancelled, or nothing to bring it).
    virtual bool Bring(QWidget* parent, TChildForm& form, Picture& picture) = 0;
};

TPictureInsert& CurrentPictureInsert();
using ScopedPictureInsert = ScopedSeam<TPictureInsert>;

// The dimension settings dialog, modal over the main window: the program's
// own runs TSunpouForm (dialogs/sunpouform.h) through RunDialog; tests may
// install one that records.
class TSunpouDialog {
public:
    virtual ~TSunpouDialog() = default;
    virtual void ShowModal(QWidget* parent) = 0;
};

TSunpouDialog& CurrentSunpouDialog();
using ScopedSunpouDialog = ScopedSeam<TSunpouDialog>;

// The help page at that full path, shown by the desktop as a file (never
// run); when it is missing, the path and then that the help file was not
// found are shown, and nothing opens.
void ShowHelpPage(const AnsiString& path);

// The main window: the frame of the document windows (an MDI area), its menus,
// its movable toolbars, its status bar and the File commands. It reads its
// place, its pen-width table and its toolbar places from the ini file when it
// is made and writes them when it closes.
class TDPMainForm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kPenWidthCount = 11;
    static constexpr std::array<double, kPenWidthCount> kDefaultPenWidths = {
        0.08, 0.1, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.8, 0.9, 1.0};
    // The docks in the order of a toolbar's Tag: top, bottom, left, right.
    static constexpr int kDockCount = 4;

    // iniFileName empty: the settings ini file. The recent-file lists lie in
    // the ini file's folder.
    explicit TDPMainForm(const AnsiString& iniFileName = AnsiString(), QWidget* parent = nullptr);
    ~TDPMainForm() override;

    // Shows the window as the ini file left it: maximised unless it was
    // closed in the normal state; its place in the normal state wholly on
    // the screen it opens on.
    void ShowAsSaved();

    // The document windows' side; until one is installed the document
    // commands are disabled. Not owned.
    void SetDocumentHost(TDocumentHost* host);

    // The names of the first start, opened once when the event loop first
    // turns.
    void SetCommandLine(std::vector<AnsiString> args) { commandLine_ = std::move(args); }
    // Names that later starts hand over are opened here.
    void AttachInstanceChannel(TInstanceChannel& channel);

    // Opens a file, or starts a new document of that name, in a new document
    // window; refused with a message when a window holds a file of that name.
    // True when a window opened.
    bool OpenDocument(const AnsiString& name);
    bool CheckNotAlreadyOpen(const AnsiString& name);
    // Whether a document window other than except holds a drawing of
    // path's file name (compared without case or folder): two such windows
    // would each read or write the other's file.
    bool HoldsFileNamed(const AnsiString& path, const QMdiSubWindow* except = nullptr) const;
    // A name from a later start, with its prefix.
    void ReceiveHandOver(const AnsiString& name);
    // The first start's command line, once.
    void OnIdleOpenCommandLine();
    // Dropped files: those ending in ".jwc", ".jww" or ".vp3" are opened.
    void OpenDroppedFiles(const std::vector<AnsiString>& names);

    void FileNew1Execute();
    void FileOpen1Execute();
    void FileSave1Execute();
    void FileSaveAs1Execute();
    // What a native save of the window's drawing asks: one read from a file
    // or saved is proposed where it lies, under its name with ".vp3"; a new
    // one in the folder of the saves.
    FileChooser::Request NativeSaveRequest(const QMdiSubWindow& window) const;
    void FileClose1Execute();
    void FileExit1Execute();

    // The document windows, in the area's order.
    std::vector<QMdiSubWindow*> DocumentWindows() const;
    QMdiSubWindow* ActiveDocumentWindow() const;

    QMdiArea* MdiArea() const { return mdiArea_; }
    // The action of that identifier; null, after a report to
    // CurrentMissingActionReport, when the window has none.
    QAction* Action(TActionId id) const;
    // Whether the window has made that action.
    bool HasAction(TActionId id) const { return actions_[std::size_t(id)] != nullptr; }
    // The action's class (plain or one of the standard kinds).
    TActionClass ActionClass(TActionId id) const { return ActionClassOf(id); }
    // The tools' group and the circle references' group: at most one
    // button of each is pressed, none need be.
    QActionGroup* ToolGroup() const { return toolGroup_; }
    QActionGroup* CircleReferenceGroup() const { return circleReferenceGroup_; }
    // Presses (on) or pops up the action's button; pressed, a button of a
    // group pops the others of its group up.
    void Check(TActionId id, bool on);
    // Checks or unchecks every interrupt command's action (measuring, base
    // point, mirror, ...) that the window has.
    void UncheckInterruptActions(bool checked);
    // Checks or unchecks the reference toolbar's items.
    void UncheckReferenceButtons(bool checked);

    // The active document window; null when none is open.
    TChildForm* ActiveForm() const;
    // Gives the mouse back to the active document window (input flag set to
    // active, scroll bars enabled); nothing without one. The keyboard stays
    // where it is, so that a box being typed in keeps it.
    void RestoreCanvasInput(bool active);
    // The keyboard goes to the active document window's drawing, the main
    // window taking the activation back where no window in sight holds it;
    // nothing without a drawing.
    void GiveKeyboardToCanvas();
    // The main window made the active one again where a popup that went
    // left no window in sight active.
    void TakeActivationBack();
    // Redraws the active document window. What the command before it
    // changed of the drawing, that command marked: a redraw marks nothing.
    void RedrawActiveDocument(bool rerender);
    // The same for the window a command was started for.
    void RedrawDocument(TChildForm& form, bool rerender);

    // ---------------------------------- print, export, view and window
    // The print frame of the active document window at the print strip's
    // origin and zoom; nothing without one.
    void SetPrintFrame(double originX, double originY, double zoom);
    void SetPrintFrame(TChildForm& form, double originX, double originY, double zoom);
    // What the print-frame command does after entering its mode: the
    // printer turned as the page's paper lies, the print area shown, the
    // frame placed, lines drawn at their real widths, the view rendered.
    void ShowPrintFrame(TChildForm& form);
    void PrintActionExecute();
    // The page as a BMP picture or an enhanced metafile under a name the
    // user chooses (the filter chosen decides which).
    void PrintFileActionExecute();
    void FilePrinterSetupActionExecute();
    void ShowMoveActionExecute();
    void ShowPrintAreaActionExecute();
    void ShowPrintViewExecute();
    void ShowCuttingPreviewActionExecute();
    void ShowLineWidthActionExecute();
    void SetSunpouActionExecute();
    // The document windows side by side (vertical) or one above the other,
    // in the area less 5 pixels; all minimised; the next one activated.
    void TileDocumentWindows(bool sideBySide);
    void MinimizeAllDocumentWindows();
    void NextDocumentWindow();
    // The window menu's list of the open drawings, after its own items: one
    // entry each, named by the window's title, the active one checked;
    // choosing an entry brings its drawing to the front (restored to its
    // state before when minimised). Made anew whenever the menu opens, so
    // that it follows the drawings opened, closed and renamed meanwhile.
    void ListDocumentWindows();
    QMenu* WindowMenu() const { return windowMenu_; }
    QActionGroup* WindowList() const { return windowList_; }

    // The launchers. Each enters its tool's first step in the active
    // document window, shows the prompt, brings up the tool's strip and
    // presses its button (see shell/launchers.cpp); the action's trigger
    // runs the same.
    void ExecuteLauncher(TActionId id);
    void ModeSelectShapesActionExecute() { ExecuteLauncher(TActionId::ModeSelectShapesAction); }
    void ModeSelectGroupActionExecute() { ExecuteLauncher(TActionId::ModeSelectGroupAction); }
    void DrawArcSetupPosActionExecute() { ExecuteLauncher(TActionId::DrawArcSetupPosAction); }
    void DrawBoxSetupPosActionExecute() { ExecuteLauncher(TActionId::DrawBoxSetupPosAction); }
    // The circle and rectangle tools entered from the option bar, keeping
    // the values typed there.
    void StartCircleTool();
    void StartBoxTool();

    // The option bar, docked under the toolbars.
    TOptionFrame* OptionFrame() const { return optionFrame_; }
    // The internal clipboard that every document window shares.
    TClipboardLists& ClipboardLists() { return *clipboard_; }
    void ClearClipboard();
    // The attribute filter of member selection.
    TSelectSetting& SelectSetting() { return *selectSetting_; }

    // ------------------------------------------------------- edit commands
    // The clipboard's source flag of every open document set to on or off.
    void SetClipboardSourceFlags(bool on);
    // doc has just filled the clipboard (a cut, a copy, the copy tool): it
    // is the only document counted as its source, and the clipboard's
    // block definitions become clones of doc's, each marked as not yet
    // pasted.
    void ClipboardFilledBy(TPageData& doc);
    // The clipboard filled by the form's cut or copy, this document its only
    // source, with its block definitions.
    void FillClipboardFrom(TChildForm& form, void (TChildForm::*fill)());
    // Cut and copy of the active window's selection into the clipboard,
    // which only its document is then the source of; the document is
    // marked modified.
    void EditCut1Execute();
    void EditCopy1Execute();
    // The clipboard pasted into the active window, moved by the base
    // points or in place, under the wait cursor; a paste into another
    // document than the source empties the clipboard.
    void EditPaste1Execute();
    void EditPaste2Execute();
    // Groups the selection under the name the user types ("名前の設定");
    // a cancelled question groups it with an empty name.
    void EditGroupActionExecute();
    // F8: the selection narrowed to the figures that pass the attribute
    // filter the dialog sets, within the selection's box; nothing when the
    // dialog is cancelled.
    void ModeSelectInSelectActionExecute();
    // The option bar's copy button: the selection copied and pasted in
    // place through the clipboard, then the bar's transform applied to
    // the copy (the originals stay).
    void ApplyTransformToCopy();

    QMenu* FileMenu() const { return fileMenu_; }
    QMenu* MacroMenu() const { return macroMenu_; }
    const std::vector<QToolBar*>& Toolbars() const { return toolbars_; }
    QToolBar* Toolbar(const char* name) const;
    // Tag of the dock a toolbar lies in (0 top, 1 bottom, 2 left, 3 right).
    int ToolbarTag(const QToolBar& toolbar) const;
    QLabel* StatusPanel(int index) const { return statusPanels_[index]; }
    // The sheet and layer panels in the status bar's coordinates, for the
    // click tests on them.
    QRect SheetPanelRect() const;
    QRect LayerPanelRect() const;

    TFileHistory& FileHistory() const { return *fileHistory_; }
    TFileHistory& MacroHistory() const { return *macroHistory_; }
    TDefFolder& DefFolder() { return defFolder_; }

    // The settings read from the ini file.
    const std::array<double, kPenWidthCount>& PenWidths() const { return penWidths_; }
    std::array<double, kPenWidthCount>& PenWidths() { return penWidths_; }
    QRect SavedRect() const { return savedRect_; }
    int SavedWindowState() const { return savedWindowState_; }
    bool ToolWindowState() const { return toolWindowState_; }
    const AnsiString& HatchFile() const { return hatchFile_; }
    void SetHatchFile(const AnsiString& file) { hatchFile_ = file; }
    // The option bar's values, which the bar writes and the document
    // windows' tools read.
    TOptionValues& OptionValues() { return optionValues_; }
    const AnsiString& IniFileName() const { return iniFileName_; }
    // "kuvo_" at start; "kuvo - " and the caption of the last document opened.
    const AnsiString& ApplicationTitle() const { return applicationTitle_; }
    QWidget* LastDeactivatedForm() const { return lastDeactivatedForm_; }
    void SetLastDeactivatedForm(QWidget* form) { lastDeactivatedForm_ = form; }
    // The attribute toolbar with its pickers.
    TAttributeBar& AttributeBar() const { return *attributeBar_; }

    // --------------------------------------------------------------- macros
    // "実行(&R)": command files chosen from the macro folder ("ツール" beside
    // the program), several at once; each whose name ends in ".txt" enters
    // the recent list and runs on the active document window, the step
    // number reset first. Without a document window they only enter the list.
    void OpenMacroFileMenuClick();
    // Runs the file on the active document window; nothing without one.
    void RunMacroFile(const AnsiString& file);
    // The same with the step number reset: a recent entry's click.
    void RunMacroFromHistory(const AnsiString& file);
    // One run of the file on the window, which is marked modified after it.
    void RunMacroOn(TChildForm& form, const AnsiString& file, TMacroRunKind kind);
    // Starts an outside program for a macro running on form and waits for
    // it: status panel 0 names it, the window takes no input meanwhile (nor
    // closes: the run holds its drawing), and an exit code of 2 redraws
    // form's drawing, whichever is in front. A command line of 523 bytes or
    // more is refused with a message (0); -1 when it cannot start.
    int RunExternalProgram(TChildForm& form, const AnsiString& commandLine);

    // ------------------------------------------------------ action enabling
    // The enabling rules behind a time gate: they run on two consecutive
    // calls, then not again until 300 ms after the second (by the clock
    // seam); true when they ran. A timer calls it while the program is the
    // active one.
    bool ActionList1Update();
    // The program became the active one again: the timer resumes and the
    // first idle moment updates. Deactivated: no updates at all.
    void ApplicationEvents1Activate();
    void ApplicationEvents1Deactivate();
    bool ActionUpdatesAttached() const;
    std::uint32_t UpdateTick() const { return updateTick_; }
    bool UpdateToggle() const { return updateToggle_; }
    // Gives every action that has a button image its image, and its caption
    // as its tooltip.
    void ApplyActionGlyphs();

    // The insert, figure-file and layer commands on the active document
    // window (shell/insertcommands.cpp).
    void InsertZukeiActionExecute();
    void InsertVpFileActionExecute();
    void InsertJwcActionExecute();
    void EditSelectSaveActionExecute();
    void ExportJwcActionExecute();
    void EditSelectLoadActionExecute();
    void SetInsertDlgActionExecute();
    void LayerAddActionExecute();
    void LayerDeleteActionExecute();

    // ------------------------------ status bar, help, options, the listing
    // A release of any button at (x, y) of the status bar: strictly inside
    // the paper panel it opens the active drawing's paper dialog, inside
    // the layer panel its layer list; elsewhere, or without a drawing,
    // nothing.
    void StatusBarMouseUp(int x, int y);
    // The progress bar over the paper panel, beside the prompt, shown at
    // the start of a long read and hidden at its end.
    void ShowProgressBar(bool shown);
    QProgressBar* ProgressBar1() const { return progressBar_; }
    // F1: the help page "kuvo_help/index.htm" beside the program.
    void H1Click();
    // The about box, modal.
    void HelpAbout1Execute();
    // The toolbar dialog: the seven command toolbars shown as its boxes
    // say after OK.
    void ShowToolSetupActionExecute();
    // The menus and the shortcuts written as an HTML page where the user
    // chooses.
    void SaveMenuItemsActionExecute();
    // The palette dialog on the colour picker's palette.
    void SetPaletteActionExecute();
    QMenuBar* MainMenu1() const { return menuBar_; }

    AnsiString HelpFile;
    AnsiString AddLayerFolder;
    // The line ends every new line takes; none when the window is made.
    LineEndStyle StartLineEnd;
    LineEndStyle EndLineEnd;
    bool ShowRealLineWidth = true;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadWindowSettings();
    void BuildActions();
    void BuildMenus();
    void BuildToolbars();
    void BuildStatusBar();
    void RestoreToolbarPlaces();
    void WriteSettings();
    // Save As of that window's drawing: the name chosen, then saved.
    void SaveWindowAs(QMdiSubWindow& window);
    // Whether a command holds a document window across its dialog or wait
    // (editor/heldwindow.h): the program does not close meanwhile.
    bool DocumentWindowHeld() const;
    // The window standing in front of the others in the area; null when
    // there is none.
    QMdiSubWindow* WindowInFront() const;
    // A minimised document window comes back in the state it had before:
    // maximised when it was, else at its normal place and size.
    void KeepStateBeforeMinimising(QMdiSubWindow& window);
    void RestoreMinimised(QMdiSubWindow& window);
    void UpdateFileActions();
    void SetApplicationTitle(const AnsiString& caption);
    // The title names the active drawing, or the program alone when no
    // drawing is open.
    void UpdateApplicationTitle();
    void ShowProgramTitleAlone();
    // Whether Save may write target: yes unless it is another existing file
    // than the document's own and the user says no.
    bool MayReplace(const QMdiSubWindow& window, const AnsiString& target);
    QAction* AddAction(TActionId id, const char* caption);
    void BuildOptionBar();
    // The option bar's host made as high as the bar's current strip, the
    // drawings kept where they are on the screen meanwhile.
    void ResizeOptionBarHost(QToolBar& bar, QWidget& host, int height);
    // fromOptionBar: the circle or rectangle tool entered with the values
    // typed on the bar kept.
    void LaunchSet(TActionId id, bool fromOptionBar = false);
    void LaunchPushed(TActionId id);
    void LaunchPromptOnly(TActionId id);
    void LaunchShearMove();
    void LaunchLineSymbols();
    void LaunchPicturePlacement();
    // The placement of a figure file or Jw_cad figures chosen in the file
    // browser, and of a block chosen in the block list.
    void LaunchFigurePlacement();
    void LaunchBlockPlacement();
    // A file of the accepted extensions chosen in the file browser listing
    // the kinds from the remembered figure folder; false (after the
    // message "図形ファイルではありません" for another file) otherwise.
    bool BrowseFigureFile(const std::vector<AnsiString>& kinds, const std::vector<AnsiString>& accepted,
                          AnsiString& path);
    void ShowStripOf(TActionId id, unsigned flags);
    void ShowNoDocumentMessage();

    AnsiString iniFileName_;
    TDocumentHost* host_ = nullptr;
    QMdiArea* mdiArea_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* macroMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QActionGroup* windowList_ = nullptr;
    QAction* fileMenuSen_ = nullptr;
    QAction* macroMenuSen_ = nullptr;
    std::array<QAction*, kActionIdCount> actions_{};
    // The actions' images, painted aside while the window is built.
    std::unique_ptr<TActionGlyphPainting> glyphPainting_;
    QActionGroup* toolGroup_ = nullptr;
    QActionGroup* circleReferenceGroup_ = nullptr;
    TOptionFrame* optionFrame_ = nullptr;
    std::unique_ptr<TOptionFrameHostImpl> optionFrameHost_;
    std::unique_ptr<TClipboardLists> clipboard_;
    std::unique_ptr<TSelectSetting> selectSetting_;
    QMenu* editMenu_ = nullptr;
    TAttributeBar* attributeBar_ = nullptr;  // a child object
    std::vector<QToolBar*> toolbars_;
    std::array<QLabel*, 4> statusPanels_{};
    QProgressBar* progressBar_ = nullptr;
    // The prompt panel's width while the progress bar shows; -1 otherwise.
    int savedPanelWidth_ = -1;
    std::unique_ptr<TFileHistory> fileHistory_;
    std::unique_ptr<TFileHistory> macroHistory_;
    TDefFolder defFolder_;
    std::array<double, kPenWidthCount> penWidths_ = kDefaultPenWidths;
    QRect savedRect_;
    // The place and size of the window in the normal state, which the ini
    // keeps also for a maximised window.
    QRect normalRect_;
    int savedWindowState_ = 2;
    bool toolWindowState_ = false;
    AnsiString hatchFile_;
    TOptionValues optionValues_;
    AnsiString applicationTitle_;
    std::vector<AnsiString> commandLine_;
    bool commandLineOpened_ = false;
    QWidget* lastDeactivatedForm_ = nullptr;
    int moveCount_ = 0;
    QPoint lastPosition_;

    void StartActionUpdates();
    void RunEnablingRules();
    void SetEnabledIfMade(TActionId id, bool on);
    bool ClipboardHoldsFigures();
    QTimer* updateTimer_ = nullptr;
    std::uint32_t updateTick_ = 0;
    bool updateToggle_ = false;
};
