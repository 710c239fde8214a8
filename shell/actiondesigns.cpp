/*
 * Describes each user action of the program in one constant table and answers questions about it
 * for code that builds menus, toolbars and shortcuts. A row holds the caption, menu and toolbar
 * places, shortcut, enabling condition and traits, and may also carry either a launch, which names
 * a tool mode to start, or a command, a function that is handed the main form. The identifier is
 * the index into the table, and compile-time checks stop the build when rows and identifiers drift
 * apart. Lists by trait, toolbar and submenu are gathered from the table on first use and kept,
 * while a menu's list is put together anew on each call. A new action therefore needs its
 * identifier and its row at the same position, and the lists follow from the row.
 */
#include "shell/actiondesigns.h"

#include "dialogs/listedit.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/heldwindow.h"
#include "editor/toolmode.h"
#include "shell/mainform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <string_view>
#include <vector>

namespace {

using A = TActionId;

// The option bar's controls that launchers show, hide, enable or disable.
constexpr TStripControl kLineAngle = &StripControl<&TOptionFrame::LineAngleComboBox>;
// The rows that enable or disable this box do the same to kLineAngle: the line and curve tools
// enable both and DrawCenterLineAction disables both. A new row that names one of them should name
// the other too, or the angle box and its check box get out of step.
constexpr TStripControl kAngleSnap = &StripControl<&TOptionFrame::AnCheckBox>;
// DrawLineAction shows this box and hides the width pair below. DrawDoubleLineAction does the
// reverse, so switching between the two tools swaps the controls. The curve and polyline tools
// hide both sets.
constexpr TStripControl kCentre = &StripControl<&TOptionFrame::CenterCheckBox>;
// The label and the box are separate controls, so a row has to list both. A row that hid only the
// box would leave its label standing alone on the bar.
constexpr TStripControl kWidthLabel = &StripControl<&TOptionFrame::Line_Width_Label>;
constexpr TStripControl kWidthBox = &StripControl<&TOptionFrame::LineWidthComboBox>;
// The three hatch controls go together. DrawHatchAction shows them, and the two trims and the line
// deletion that list them hide them again.
constexpr TStripControl kHatchLabel = &StripControl<&TOptionFrame::Label_Hatch_Pattern>;
constexpr TStripControl kHatchEdit = &StripControl<&TOptionFrame::Edit_Hatch_Pattern>;
constexpr TStripControl kHatchButton = &StripControl<&TOptionFrame::SpeedButton_Hatch_Pattern>;
// DrawParametricAction enables the direction caption and its button and DrawFreeHenkeiAction
// disables them. They are greyed and not hidden, so they keep their place on the bar.
constexpr TStripControl kDirectionCaption = &StripControl<&TOptionFrame::Label_Direction>;
constexpr TStripControl kGraphDirection = &StripControl<&TOptionFrame::EditDirButton2>;
// InsertBlockAction and InsertImageAction disable this box and InsertZukei2Action enables it, so
// that among the placing tools only the one for figures leaves the choice open.
constexpr TStripControl kWriteAttributes = &StripControl<&TOptionFrame::ZukeiColorCheckBox>;

// The commands the rows name. Those on a document act on the active
// document window and do nothing without one.
template <auto Method, auto... args>
void OnDocument(TDPMainForm& main)
{
    // The window is looked up at the moment the command runs, so the command acts on whichever
    // document is in front then. A result of the method is dropped. Nothing here marks the
    // document modified or pops up the interrupts: a method that changes the document and leaves
    // that to its caller belongs in Forwarded instead.
    if (TChildForm* form = main.ActiveForm())
        (form->*Method)(args...);
}

// The main form's methods are wrapped in plain functions so that each has the one shape a row's
// command takes, a function of the main form. These wrappers do not look for an active document
// themselves; the rows that need one say so in their enabling condition.
void NewDocument(TDPMainForm& main) { main.FileNew1Execute(); }
void OpenDocument(TDPMainForm& main) { main.FileOpen1Execute(); }
void SaveDocument(TDPMainForm& main) { main.FileSave1Execute(); }
void SaveDocumentAs(TDPMainForm& main) { main.FileSaveAs1Execute(); }
// Two rows run this, FileClose1 and WindowClose1, so a change here affects closing from both
// menus.
void CloseDocument(TDPMainForm& main) { main.FileClose1Execute(); }
void Exit(TDPMainForm& main) { main.FileExit1Execute(); }
// Instantiating the template gives an ordinary function whose address is a constant. That is what
// allows these commands to stand in the constexpr table beside the handwritten functions; a lambda
// with captures could not.
constexpr TActionCommand FitView = OnDocument<&TChildForm::FitViewAndRedraw>;
using TMove = TChildForm::TViewMove;
// The direction and the amount are template arguments, so each pair makes a function of its own
// and nothing has to be passed when the command runs. A floating-point template argument such as
// 0.25 needs C++20.
constexpr TActionCommand ZoomIn = OnDocument<&TChildForm::MoveView, TMove::ZoomIn, 0.25>;
constexpr TActionCommand ZoomOut = OnDocument<&TChildForm::MoveView, TMove::ZoomOut, 0.25>;
// The view moves the other way from the window over it.
constexpr TActionCommand MoveRight = OnDocument<&TChildForm::MoveView, TMove::WindowLeft, 0.25>;
// Each of the four moves names the opposite side: the left command asks for WindowRight, and
// ShowMoveUpAction ends in a request for WindowDown. Making the names agree would turn the
// directions round for the user.
constexpr TActionCommand MoveLeft = OnDocument<&TChildForm::MoveView, TMove::WindowRight, 0.25>;
constexpr TActionCommand MoveUp = OnDocument<&TChildForm::MoveView, TMove::WindowDown, 0.25>;
constexpr TActionCommand MoveDown = OnDocument<&TChildForm::MoveView, TMove::WindowUp, 0.25>;
// ShowGridAction also carries kAutoChecks, so the pressed look of its button is not handled here;
// this command only passes the switch on to the document window.
constexpr TActionCommand ToggleGrid = OnDocument<&TChildForm::ToggleGrid>;
constexpr TActionCommand SetGrid = OnDocument<&TChildForm::GridButtonClick>;
constexpr TActionCommand SetPaperSize = OnDocument<&TChildForm::SheetSizeButtonClick>;
// The insert, figure-file and layer commands.
void InsertZukei(TDPMainForm& main) { main.InsertZukeiActionExecute(); }
void InsertVpFile(TDPMainForm& main) { main.InsertVpFileActionExecute(); }
void InsertJwc(TDPMainForm& main) { main.InsertJwcActionExecute(); }
void SaveSelection(TDPMainForm& main) { main.EditSelectSaveActionExecute(); }
void ExportJwc(TDPMainForm& main) { main.ExportJwcActionExecute(); }
void LoadSelection(TDPMainForm& main) { main.EditSelectLoadActionExecute(); }
void InsertDialogSettings(TDPMainForm& main) { main.SetInsertDlgActionExecute(); }
void AddLayer(TDPMainForm& main) { main.LayerAddActionExecute(); }
void DeleteLayer(TDPMainForm& main) { main.LayerDeleteActionExecute(); }
// Layer editing goes straight to the document window while adding and deleting a layer go through
// the main form. Without an active document this one ends quietly in OnDocument.
constexpr TActionCommand EditLayers = OnDocument<&TChildForm::EditLayers>;
using TLayerMove = TChildForm::TLayerMove;
// LayerBeforeAction runs this one and LayerAfterAction runs LayerForward. The four layer commands
// share one method and differ only in the move, so a change to MoveWriteLayer reaches the four of
// them.
constexpr TActionCommand LayerBack = OnDocument<&TChildForm::MoveWriteLayer, TLayerMove::Back>;
constexpr TActionCommand LayerForward = OnDocument<&TChildForm::MoveWriteLayer, TLayerMove::Forward>;
constexpr TActionCommand LayerTop = OnDocument<&TChildForm::MoveWriteLayer, TLayerMove::Top>;
constexpr TActionCommand LayerBottom = OnDocument<&TChildForm::MoveWriteLayer, TLayerMove::Bottom>;
void Print(TDPMainForm& main) { main.PrintActionExecute(); }
void PrintToFile(TDPMainForm& main) { main.PrintFileActionExecute(); }
void SetUpPrinter(TDPMainForm& main) { main.FilePrinterSetupActionExecute(); }
void CentreOnBasePoint(TDPMainForm& main) { main.ShowMoveActionExecute(); }
void ShowPrintArea(TDPMainForm& main) { main.ShowPrintAreaActionExecute(); }
void ShowPrintView(TDPMainForm& main) { main.ShowPrintViewExecute(); }
void ShowCuttingData(TDPMainForm& main) { main.ShowCuttingPreviewActionExecute(); }
void ToggleRealLineWidths(TDPMainForm& main) { main.ShowLineWidthActionExecute(); }
void EditDimensionSettings(TDPMainForm& main) { main.SetSunpouActionExecute(); }
void RunMacroFiles(TDPMainForm& main) { main.OpenMacroFileMenuClick(); }
// The argument true puts the windows next to each other and false stacks them. The action names
// are easily read the other way round: WindowTileVertical1 runs this function and
// WindowTileHorizontal1 runs the one below.
void TileSideBySide(TDPMainForm& main) { main.TileDocumentWindows(true); }
void TileOneAboveAnother(TDPMainForm& main) { main.TileDocumentWindows(false); }
void MinimizeAll(TDPMainForm& main) { main.MinimizeAllDocumentWindows(); }
void NextWindow(TDPMainForm& main) { main.NextDocumentWindow(); }
void ShowHelp(TDPMainForm& main) { main.H1Click(); }
void ShowAboutBox(TDPMainForm& main) { main.HelpAbout1Execute(); }
void SetUpToolbars(TDPMainForm& main) { main.ShowToolSetupActionExecute(); }
// The row that runs this has a shortcut and no menu place, so the key combination is the way to it
// that the table offers.
void ListMenuItems(TDPMainForm& main) { main.SaveMenuItemsActionExecute(); }
void EditPalette(TDPMainForm& main) { main.SetPaletteActionExecute(); }
// The property editors: what was pending ends first; the window marks the
// document modified itself, and not on a Cancel.
void EditProperties(TDPMainForm& main)
{
    // EditSelectAction and EditSelectTextAction both run this, the second from the context menu
    // and by a key as well. The window is looked up once and the same one is used after the
    // interrupts are ended.
    TChildForm* form = main.ActiveForm();
    // Without an active document nothing is touched, not even the interrupts. EditSelectAction has
    // another enabling condition than most document commands, so the test is made here too and not
    // left to the button's state.
    if (form == nullptr)
        return;
    // This has to come before the editor opens: a tool still waiting for a click would otherwise
    // be pending while the properties it works on are changed. It also means the interrupts are
    // ended even if the user then cancels.
    main.UncheckInterruptActions(false);
    form->EditSelectedProperties();
}

// The forwarding commands: the active document window's command, then
// the document marked modified where the command took an Undo step (every
// change a save writes takes one; a command that found nothing to change
// took none) or, for Undo, always; the interrupts popped up after it or,
// for the commands that end what was pending first, before it.
enum TForward : unsigned {
    // Zero is a name for the absence of kUnchecksFirst and not a bit of its own, so it can't be
    // tested with an and. It is there to make the constants below readable: kUnchecksAfter |
    // kAlwaysMarks is simply 2.
    kUnchecksAfter = 0,
    // With this bit set the interrupts are popped up before the methods run and not again
    // afterwards; without it they are popped up once at the end.
    kUnchecksFirst = 1u << 0,
    // This bit bypasses the comparison of Undo step counts. Undo is the one command that uses it,
    // because going back is itself a change to the document whatever the count of steps says
    // afterwards.
    kAlwaysMarks = 1u << 1,
};

// Takes a pack of methods so that one command could run several in a row as one unit, with one
// comparison of step counts and one popping up of the interrupts around them. The commands below
// each pass a single method.
template <auto... Methods>
void Forward(TDPMainForm& main, unsigned how)
{
    // A method may ask or tell something first: the window it was started
    // for is held meanwhile.
    const THeldWindow form(main.ActiveForm());
    // The held window tests false when there was no active document to begin with. The function
    // then leaves without touching the interrupts, just as EditProperties does.
    if (!form)
        return;
    // Popping up first is for commands that must not run while another tool is half done. It comes
    // before the step count is read, so a step taken while a pending tool is ended is not counted
    // as this command's own.
    if (how & kUnchecksFirst)
        main.UncheckInterruptActions(false);
    // The count is read before the methods run and compared afterwards. For example, a deletion
    // that starts at 7 steps and finds something to delete ends at 8, and the document is marked;
    // with nothing selected it stays at 7 and the document keeps its state. A method that changes
    // the document without taking a step would go unmarked here. The fold below runs the methods
    // from left to right and asks before each whether the window is still there, so one that
    // closes it stops the rest.
    const std::uint64_t steps = form->UndoStepsTaken();
    ((form ? (void)(form.get()->*Methods)() : void()), ...);
    // A method may show a dialog, and the window can be gone when it returns. Everything after
    // this point reads the window or its page, so the test has to stand before the step count is
    // read again. Leaving here also skips the popping up of the interrupts.
    if (!form)
        return;
    // The mark is only ever set here and not cleared, so a command that changed nothing leaves an
    // earlier mark in place. With flags of 2 the first half is true and the counts don't matter;
    // with 0 or 1 the counts decide.
    if ((how & kAlwaysMarks) || form->UndoStepsTaken() != steps)
        form->PageData->Page->modified = 1;
    // Tests the same bit as above the other way round, so a run that gets this far pops up the
    // interrupts once and not twice. It comes after the methods so that they still see the
    // interrupt the user had pressed.
    if (!(how & kUnchecksFirst))
        main.UncheckInterruptActions(false);
}

// Turns the flags into a template argument so that the result is a function of the main form
// alone, as a row's command has to be. The flags come first because the pack of methods takes up
// the arguments that follow.
template <unsigned how, auto... Methods>
void Forwarded(TDPMainForm& main)
{
    // The methods are passed on as template arguments and the flags as an ordinary one, so Forward
    // is instantiated by method and not once more for each combination of flags.
    Forward<Methods...>(main, how);
}

// The clipboard commands, grouping and filtering call the main form directly and do not pass
// through Forward. Its step comparison and popping up of the interrupts therefore don't apply to
// them; whatever they need of that kind has to happen in the main form's methods.
void Cut(TDPMainForm& main) { main.EditCut1Execute(); }
void Copy(TDPMainForm& main) { main.EditCopy1Execute(); }
void Paste(TDPMainForm& main) { main.EditPaste1Execute(); }
void PasteInPlace(TDPMainForm& main) { main.EditPaste2Execute(); }
void Group(TDPMainForm& main) { main.EditGroupActionExecute(); }
void FilterSelection(TDPMainForm& main) { main.ModeSelectInSelectActionExecute(); }
// Every command that changes the document marks it modified, so that
// closing it asks to save the change.
constexpr TActionCommand UndoStep = Forwarded<kUnchecksAfter | kAlwaysMarks, &TChildForm::Undo>;
// This and the commands below differ only in the method they name. A new command that changes the
// document can be added the same way, provided its method takes an Undo step when it changes
// something and takes none when it doesn't.
constexpr TActionCommand Delete = Forwarded<kUnchecksAfter, &TChildForm::DeleteSelection>;
constexpr TActionCommand Ungroup = Forwarded<kUnchecksAfter, &TChildForm::UngroupSelection>;
constexpr TActionCommand ReleaseBlocks = Forwarded<kUnchecksAfter, &TChildForm::ExplodeSelectedBlocks>;
constexpr TActionCommand OrderTop = Forwarded<kUnchecksAfter, &TChildForm::OrderSelectionTop>;
constexpr TActionCommand OrderBottom = Forwarded<kUnchecksAfter, &TChildForm::OrderSelectionBottom>;
constexpr TActionCommand TextsToTop = Forwarded<kUnchecksAfter, &TChildForm::BringTextsToTop>;
constexpr TActionCommand CutLinesAndTextsToTop = Forwarded<kUnchecksAfter, &TChildForm::BringCutLinesAndTextsToTop>;
constexpr TActionCommand SplitTexts = Forwarded<kUnchecksAfter, &TChildForm::SplitSelectedTexts>;
// Enlarging and shrinking texts are the two commands that end a pending tool first. The others act
// while it is still pressed and pop it up afterwards.
constexpr TActionCommand EnlargeTexts = Forwarded<kUnchecksFirst, &TChildForm::EnlargeTexts>;
constexpr TActionCommand ShrinkTexts = Forwarded<kUnchecksFirst, &TChildForm::ShrinkTexts>;
constexpr TActionCommand TextsToPaths = Forwarded<kUnchecksAfter, &TChildForm::ConvertSelectionToPaths>;
constexpr TActionCommand PolygonsToFaces = Forwarded<kUnchecksAfter, &TChildForm::ConvertPolygonsToFaces>;
constexpr TActionCommand ArcsToPolygons = Forwarded<kUnchecksAfter, &TChildForm::ConvertArcsToPolygons>;
constexpr TActionCommand ClosePaths = Forwarded<kUnchecksAfter, &TChildForm::ClosePaths>;
constexpr TActionCommand OpenPaths = Forwarded<kUnchecksAfter, &TChildForm::OpenPaths>;
constexpr TActionCommand SplitPaths = Forwarded<kUnchecksAfter, &TChildForm::SplitPaths>;
constexpr TActionCommand ComposePaths = Forwarded<kUnchecksAfter, &TChildForm::ComposePaths>;
constexpr TActionCommand TidyOverlapping = Forwarded<kUnchecksAfter, &TChildForm::TidyOverlappingLines>;
constexpr TActionCommand TidyIdentical = Forwarded<kUnchecksAfter, &TChildForm::TidySameLines>;
// Selecting goes through the same path to get the interrupts popped up. Marking is left to the
// step count, so a selection that takes no Undo step does not make the program ask about saving on
// closing.
constexpr TActionCommand SelectAll = Forwarded<kUnchecksAfter, &TChildForm::SelectAll>;
// Sending to the plotter also goes through the held window, which matters if the user closes the
// drawing while it is busy or asking something. The document is marked only if a step was taken on
// the way.
constexpr TActionCommand CuttingPlotter = Forwarded<kUnchecksAfter, &TChildForm::SendToCuttingPlotter>;

// Every action, in the order of the identifiers. The tools' group holds
// the drawing actions but three, the select modes and the line editors;
// the interrupts are pressed while they run. The launchers outside the
// tools' group show no button pressed, as nothing would pop it up again.
constexpr TActionRow kRows[] = {
    {.id = A::FileClose1, .caption = "閉じる(&C)", .kind = TActionClass::WindowClose, .menu = 0,
     .enabling = TEnabling::WithDocument, .command = CloseDocument},
    {.id = A::FileCuttingPlotterAction, .caption = "カッティングプロッタ出力", .menu = 0, .enabling = TEnabling::WithDocument,
     .command = CuttingPlotter},
    {.id = A::FileExit1, .caption = "終了(&X)", .menu = 0, .command = Exit},
    {.id = A::FileNew1, .caption = "新規作成(&N)", .menu = 0, .shortcut = (Qt::CTRL | Qt::Key_N).toCombined(),
     .enabling = TEnabling::HostReady, .command = NewDocument},
    {.id = A::FileNewPerperSizeAction, .caption = "用紙サイズの設定", .menu = 0, .enabling = TEnabling::WithDocument,
     .command = SetPaperSize},
    {.id = A::FileOpen1, .caption = "開く(&O)...", .menu = 0, .shortcut = (Qt::CTRL | Qt::Key_O).toCombined(),
     .enabling = TEnabling::HostReady, .command = OpenDocument},
    {.id = A::FilePrinterSetupAction, .caption = "プリンタの設定", .menu = 0, .enabling = TEnabling::WithDocument,
     .command = SetUpPrinter},
    {.id = A::FileReadGraphDefineAction, .caption = "グラフ定義の読み込み"},
    {.id = A::FileSave1, .caption = "上書き保存(&S)", .menu = 0, .shortcut = (Qt::CTRL | Qt::Key_S).toCombined(),
     .enabling = TEnabling::WithDocument, .command = SaveDocument},
    {.id = A::FileSaveAs1, .caption = "名前をつけて保存(&A)...", .menu = 0, .enabling = TEnabling::WithDocument,
     .command = SaveDocumentAs},
    {.id = A::EditArcToPolygonAction, .caption = "円弧をポリゴンに変換", .menu = 1, .enabling = TEnabling::WithDocument, .command = ArcsToPolygons},
    {.id = A::EditArcTrimAction, .caption = "トリム(&5)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 4,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmArcTrimPick, .flags = kUnchecksReferences,
                .hidden = {kHatchLabel, kHatchEdit, kHatchButton}},
     .toolbar = {TToolbar::Line, 23}},
    {.id = A::EditArrangementOfRapLineAction, .caption = "重複線(&R)", .menu = 1, .enabling = TEnabling::WithSelection, .command = TidyOverlapping},
    {.id = A::EditClosePathAction, .caption = "パスを閉じる(&X)", .menu = 1, .enabling = TEnabling::WithDocument, .command = ClosePaths},
    {.id = A::EditCompositionPathAction, .caption = "パスの合成(&C)", .menu = 1, .enabling = TEnabling::WithDocument, .command = ComposePaths},
    {.id = A::EditCopy1, .caption = "コピー(&C)", .kind = TActionClass::EditCopy, .traits = kInContextMenu, .menu = 1,
     .shortcut = (Qt::CTRL | Qt::Key_C).toCombined(), .enabling = TEnabling::WithSelection,
     .toolbar = {TToolbar::Edit, 2}, .command = Copy},
    {.id = A::EditCut1, .caption = "切り取り(&T)", .kind = TActionClass::EditCut, .traits = kInContextMenu, .menu = 1,
     .shortcut = (Qt::CTRL | Qt::Key_X).toCombined(), .enabling = TEnabling::WithSelection,
     .toolbar = {TToolbar::Edit, 1}, .command = Cut},
    {.id = A::EditDelLineAction, .caption = "線消去(&8)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 4,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmLineDeletePick, .title = "線消去",
                .hidden = {kHatchLabel, kHatchEdit, kHatchButton}},
     .toolbar = {TToolbar::Line, 22}},
    {.id = A::EditDeleteAction, .caption = "削除(&D)", .traits = kInContextMenu, .menu = 1, .enabling = TEnabling::WithSelection,
     .toolbar = {TToolbar::Edit, 4}, .command = Delete},
    {.id = A::EditDeleteClipAreaAction, .caption = "範囲内消去", .traits = kPressable | kInterrupt, .menu = 1,
     .shortcut = (Qt::CTRL | Qt::Key_D).toCombined(), .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmDeleteInAreaStart}},
    {.id = A::EditDrawOffsetAction, .caption = "複線(&7)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 4, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmOffsetPick, .flags = kDrawsAsLines},
     .toolbar = {TToolbar::Line, 21}},
    {.id = A::EditFukusha, .caption = "基準点複写(&F)", .traits = kInContextMenu | kPressable | kInterrupt | kTransform, .menu = 4,
     .enabling = TEnabling::WithSelectionUnlessPointArea,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmCopyByBaseFrom}, .toolbar = {TToolbar::Edit, 8}},
    {.id = A::EditGroupAction, .caption = "グループ化(&G)", .menu = 1, .enabling = TEnabling::WithSelection,
     .toolbar = {TToolbar::Edit, 5}, .command = Group},
    {.id = A::EditHantenFukushaAction, .caption = "反転複写(&H)", .traits = kInContextMenu | kPressable | kInterrupt | kTransform,
     .menu = 4, .enabling = TEnabling::WithSelectionUnlessPointArea,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmMirrorCopy}, .toolbar = {TToolbar::Edit, 10}},
    {.id = A::EditHantenIdouAction, .caption = "反転移動(&I)", .traits = kInContextMenu | kPressable | kInterrupt | kTransform, .menu = 4,
     .enabling = TEnabling::WithSelectionUnlessPointArea, .launch = {.kind = TLaunchKind::Tool, .mode = tmMirrorMove},
     .toolbar = {TToolbar::Edit, 9}},
    {.id = A::EditIdou, .caption = "基準点移動(&M)", .traits = kInContextMenu | kPressable | kInterrupt | kTransform, .menu = 4,
     .enabling = TEnabling::WithSelection, .launch = {.kind = TLaunchKind::Tool, .mode = tmMoveByBaseFrom},
     .toolbar = {TToolbar::Edit, 7}},
    {.id = A::EditOpenPathAction, .caption = "パスを開く(&Z)", .menu = 1, .enabling = TEnabling::WithDocument, .command = OpenPaths},
    {.id = A::EditOrPolygonAction, .caption = "合成(&O)", .traits = kInContextMenu | kHidden, .menu = 1,
     .enabling = TEnabling::WithSelection,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmOrPolygonFirst,
                .flags = kNoDocumentMessage | kSelectionClearedLast | kUnchecksReferences,
                .checks = A::DrawCutPolygonAction}},
    {.id = A::EditOrderBottomAction, .caption = "最後面へ", .menu = 1, .enabling = TEnabling::WithSelection,
     .command = OrderBottom},
    {.id = A::EditOrderTopAction, .caption = "最前面へ(&T)", .menu = 1, .enabling = TEnabling::WithSelection,
     .command = OrderTop},
    {.id = A::EditOrderTopCutLineAction, .caption = "文字・カット線を前面に移動(&C)", .menu = 1,
     .enabling = TEnabling::WithDocument, .command = CutLinesAndTextsToTop},
    {.id = A::EditOrderTopMojiAction, .caption = "文字を前面に移動(&M)", .menu = 1, .enabling = TEnabling::WithDocument,
     .command = TextsToTop},
    {.id = A::EditPaste1, .caption = "貼り付け(&P)", .kind = TActionClass::EditPaste, .traits = kInContextMenu, .menu = 1,
     .shortcut = (Qt::CTRL | Qt::Key_V).toCombined(), .enabling = TEnabling::WithClipboard,
     .toolbar = {TToolbar::Edit, 3}, .command = Paste},
    {.id = A::EditPaste2, .caption = "元の位置に貼り付け(&Q)", .kind = TActionClass::EditPaste, .traits = kInContextMenu, .menu = 1,
     .enabling = TEnabling::WithClipboard, .command = PasteInPlace},
    {.id = A::EditPoygonToFaceAction, .caption = "ポリゴンを面に変換", .menu = 1, .enabling = TEnabling::WithDocument, .command = PolygonsToFaces},
    // Its button would press itself and do nothing more: it stays disabled.
    {.id = A::EditPropertyAction, .caption = "プロパティ", .group = TButtonGroup::Tools,
     .traits = kPressable | kStartsDisabled, .menu = 1},
    {.id = A::EditReBlockAction, .caption = "ブロック解除", .menu = 1, .enabling = TEnabling::WithBlockSelected,
     .command = ReleaseBlocks},
    {.id = A::EditReGroupAction, .caption = "グループ解除(&H)", .menu = 1, .enabling = TEnabling::WithGroupSelected,
     .toolbar = {TToolbar::Edit, 6}, .command = Ungroup},
    {.id = A::EditRedoAction, .caption = "やり直し(&R)", .traits = kHidden, .menu = 1,
     .shortcut = (Qt::CTRL | Qt::SHIFT | Qt::Key_Z).toCombined(), .enabling = TEnabling::OffWithoutDocument},
    {.id = A::EditSameOfLineAction, .caption = "同一線(&P)", .menu = 1, .enabling = TEnabling::WithSelection, .command = TidyIdentical},
    // Nothing is written under the name it would ask for: it stays disabled
    // and stands in no menu (the page's metafile is written by ﾌｧｲﾙ出力).
    {.id = A::EditSaveMetaFile, .caption = "メタファイルで保存", .traits = kStartsDisabled},
    {.id = A::EditSelectAction, .caption = "図形編集(&E)", .menu = 1, .enabling = TEnabling::OffWithoutDocument,
     .command = EditProperties},
    {.id = A::EditSelectAllAction, .caption = "すべて選択(&A)", .menu = 1, .shortcut = (Qt::CTRL | Qt::Key_A).toCombined(),
     .enabling = TEnabling::WithDocument, .command = SelectAll},
    {.id = A::EditSelectLoadAction, .caption = "図形読込(&L)", .enabling = TEnabling::WithDocument,
     .command = LoadSelection},
    {.id = A::EditSelectSaveAction, .caption = "図形保存(&S)", .menu = 0, .submenu = {TSubmenu::Export, 1},
     .shortcut = QKeyCombination(Qt::Key_F5).toCombined(), .enabling = TEnabling::WithSelection,
     .command = SaveSelection},
    {.id = A::EditSelectTextAction, .caption = "編集(&E)", .traits = kInContextMenu, .menu = 1,
     .shortcut = QKeyCombination(Qt::Key_F2).toCombined(), .enabling = TEnabling::WithSelection,
     .command = EditProperties},
    {.id = A::EditSendanIdouAction, .caption = "せん断移動(&S)", .traits = kHidden | kPressable | kInterrupt | kTransform,
     .menu = 4, .enabling = TEnabling::WithSelection,
     .launch = {.kind = TLaunchKind::ShearMove, .mode = tmShearBase}},
    {.id = A::EditSenhenAction, .caption = "線変形(&8)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 4,
     .shortcut = (Qt::CTRL | Qt::Key_Q).toCombined(), .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::LineSymbols, .mode = tmLineSymbolAtPoint}},
    {.id = A::EditSetBaseEdgeAction, .caption = "基準辺指定(&E)", .traits = kHidden, .menu = 4,
     .enabling = TEnabling::OffWithoutDocument, .launch = {.kind = TLaunchKind::Tool, .mode = tmSetBaseEdge}},
    {.id = A::EditSetFromPosAction, .caption = "基点", .menu = 4, .enabling = TEnabling::WithSelection,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmSetBasePoint}},
    {.id = A::EditSetToPosAction, .caption = "配置点指定", .menu = 4, .enabling = TEnabling::OffWithoutDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmSetPlacementPoint}},
    {.id = A::EditSplitPathAction, .caption = "連続パスの分解(&S)", .menu = 1, .enabling = TEnabling::WithDocument, .command = SplitPaths},
    {.id = A::EditTexAction, .caption = "テクスチャ", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 1,
     .enabling = TEnabling::WithSelection},
    {.id = A::EditTextAction, .caption = "編集(&E)", .group = TButtonGroup::Tools, .traits = kHidden | kPressable,
     .menu = 1, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmEditText,
                .flags = kKeepsSelection | kNoRedraw | kUnchecksReferences}},
    {.id = A::EditTextDownAction, .caption = "文字サイズダウン", .menu = 1, .enabling = TEnabling::WithSelection,
     .command = ShrinkTexts},
    {.id = A::EditTextToStringsAction, .caption = "文字列の分解", .menu = 1, .enabling = TEnabling::WithDocument,
     .command = SplitTexts},
    {.id = A::EditTextUpAction, .caption = "文字サイズアップ", .menu = 1, .enabling = TEnabling::WithSelection,
     .command = EnlargeTexts},
    {.id = A::EditTrimAction, .caption = "トリム(&6)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 4,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmTrimFirst, .title = "トリム",
                .hidden = {kHatchLabel, kHatchEdit, kHatchButton}},
     .toolbar = {TToolbar::Line, 20}},
    {.id = A::EditUndoAction, .caption = "元に戻る(&U)", .menu = 1, .shortcut = (Qt::CTRL | Qt::Key_Z).toCombined(),
     .enabling = TEnabling::OffWithoutDocument, .toolbar = {TToolbar::Edit, 0}, .command = UndoStep},
    {.id = A::EditVTrimAction, .caption = "Vトリム(&5)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 4,
     .enabling = TEnabling::WithDocument, .launch = {.kind = TLaunchKind::Tool, .mode = tmVTrimFirst},
     .toolbar = {TToolbar::Line, 19}},
    {.id = A::EditZukeiToPathAction, .caption = "文字をパスに変換", .menu = 1, .enabling = TEnabling::WithSelection, .command = TextsToPaths},
    {.id = A::ShowCuttingPreviewAction, .caption = "カッティングデータの強調表示", .traits = kAutoChecks | kPressable, .menu = 2,
     .enabling = TEnabling::WithDocument, .command = ShowCuttingData},
    {.id = A::ShowGridAction, .caption = "グリッド(&G)", .traits = kAutoChecks | kPressable, .menu = 2,
     .shortcut = QKeyCombination(Qt::Key_Insert).toCombined(), .enabling = TEnabling::WithDocument,
     .toolbar = {TToolbar::Show, 4}, .command = ToggleGrid},
    {.id = A::ShowHomeAction, .caption = "全体表示(&H)", .menu = 2,
     .shortcut = QKeyCombination(Qt::Key_Home).toCombined(), .enabling = TEnabling::WithDocument,
     .toolbar = {TToolbar::Show, 0}, .command = FitView},
    {.id = A::ShowLineWidthAction, .caption = "線幅の実寸表示", .traits = kAutoChecks | kStartsChecked | kPressable,
     .menu = 2, .shortcut = QKeyCombination(Qt::Key_F6).toCombined(), .toolbar = {TToolbar::Show, 5},
     .command = ToggleRealLineWidths},
    {.id = A::ShowMoveAction, .caption = "画面移動(&S)", .traits = kInContextMenu, .menu = 2, .enabling = TEnabling::WithDocument,
     .toolbar = {TToolbar::Show, 3}, .command = CentreOnBasePoint},
    {.id = A::ShowMoveDownAction, .caption = "画面を下へ移動(&D)", .menu = 2, .enabling = TEnabling::WithDocument,
     .command = MoveDown},
    {.id = A::ShowMoveLeftAction, .caption = "画面を左へ移動(&L)", .menu = 2, .enabling = TEnabling::WithDocument,
     .command = MoveLeft},
    {.id = A::ShowMoveRightAction, .caption = "画面を右へ移動(&R)", .menu = 2, .enabling = TEnabling::WithDocument,
     .command = MoveRight},
    {.id = A::ShowMoveUpAction, .caption = "画面を上へ移動(&U)", .menu = 2, .enabling = TEnabling::WithDocument,
     .command = MoveUp},
    {.id = A::ShowPrintAreaAction, .caption = "印刷範囲の表示(&A)", .traits = kAutoChecks | kPressable, .menu = 2,
     .enabling = TEnabling::WithDocument, .toolbar = {TToolbar::Show, 6}, .command = ShowPrintArea},
    {.id = A::ShowPrintView, .caption = "印刷範囲の表示", .traits = kAutoChecks | kPressable, .menu = 2,
     .enabling = TEnabling::WithDocument, .command = ShowPrintView},
    {.id = A::ShowSpeedOnlyModeAction, .caption = "高速表示", .traits = kAutoChecks | kStartsChecked | kPressable,
     .menu = 2, .enabling = TEnabling::WithDocument},
    {.id = A::ShowToolSetupAction, .caption = "ツールウインドの表示設定(&W)", .menu = 0,
     .submenu = {TSubmenu::Options, 1}, .enabling = TEnabling::WithDocument,
     .command = SetUpToolbars},
    {.id = A::ShowZoomInAction, .caption = "拡大(&I)", .menu = 2,
     .shortcut = QKeyCombination(Qt::Key_PageUp).toCombined(), .enabling = TEnabling::WithDocument,
     .toolbar = {TToolbar::Show, 1}, .command = ZoomIn},
    {.id = A::ShowZoomOutAction, .caption = "縮小(&O)", .menu = 2,
     .shortcut = QKeyCombination(Qt::Key_PageDown).toCombined(), .enabling = TEnabling::WithDocument,
     .toolbar = {TToolbar::Show, 2}, .command = ZoomOut},
    {.id = A::Draw4PFaceAction, .caption = "四角形(&2)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument, .launch = {.kind = TLaunchKind::Tool, .mode = tmQuadFaceFirst},
     .toolbar = {TToolbar::Polygon, 13}},
    {.id = A::DrawAndPolygonAction, .caption = "AND合成(&A)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmAndPolygonFirst, .flags = kSelectionClearedLast},
     .toolbar = {TToolbar::Polygon, 10}},
    {.id = A::DrawArc3Action, .caption = "３点弧(&3)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmArc3First, .flags = kResetsCircle},
     .toolbar = {TToolbar::Line, 12}},
    {.id = A::DrawArcAction, .caption = "中心弧(&4)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmArcCentre, .flags = kResetsCircle},
     .toolbar = {TToolbar::Line, 13}},
    {.id = A::DrawArcSetupPosAction, .caption = "中心(&C)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmCircleAtPosition, .checks = A::DrawCircleAction}},
    {.id = A::DrawBezierAction, .caption = "４点(&1)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmBezierStart, .title = "曲線",
                .hidden = {kCentre, kWidthLabel, kWidthBox}, .enabled = {kLineAngle, kAngleSnap}},
     .toolbar = {TToolbar::Line, 16}},
    {.id = A::DrawBoxAction, .caption = "四角形(&4)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmBoxStart,
                .flags = kResetsBox | kDrawsAsLines | kDropsAttributeReturn},
     .toolbar = {TToolbar::Line, 15}},
    {.id = A::DrawBoxSetupPosAction, .caption = "多角形(&R)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmBoxAtPosition, .checks = A::DrawBoxAction}},
    {.id = A::DrawCenterLineAction, .caption = "中心線(&3)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmCentreLineBase1, .flags = kSelectionClearedLast,
                .disabled = {kLineAngle, kAngleSnap}},
     .toolbar = {TToolbar::Line, 9}},
    {.id = A::DrawCircleAction, .caption = "中心(&1)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmCircleCentre, .flags = kResetsCircle},
     .toolbar = {TToolbar::Line, 10}},
    {.id = A::DrawConvexHullPolygonAction, .caption = "頂点包含(&B)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument, .launch = {.kind = TLaunchKind::Tool, .mode = tmConvexHullStart},
     .toolbar = {TToolbar::Polygon, 11}},
    {.id = A::DrawCutPolygonAction, .caption = "切断(&8)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmCutPolygonPick, .flags = kSelectionClearedLast},
     .toolbar = {TToolbar::Polygon, 8}},
    {.id = A::DrawDoubleLineAction, .caption = "２線", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmDoubleLineFirst, .title = "２線",
                .shown = {kWidthLabel, kWidthBox}, .hidden = {kCentre}, .enabled = {kLineAngle, kAngleSnap}},
     .toolbar = {TToolbar::Line, 8}},
    {.id = A::DrawEdgeAction, .caption = "辺", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmGraphEdgeStart, .flags = kUnchecksReferences}},
    {.id = A::DrawEllipseAction, .caption = "２点(&2)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmCircleOnTwoPointsFirst, .flags = kResetsCircle},
     .toolbar = {TToolbar::Line, 11}},
    {.id = A::DrawEnPolygonAction, .caption = "閉じた辺（又は円）内指定(&3)", .group = TButtonGroup::Tools,
     .traits = kAutoChecks | kPressable, .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmEnclosedAreaPolygon}, .toolbar = {TToolbar::Polygon, 2}},
    {.id = A::DrawFaceAction, .caption = "矩形(&1)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument, .launch = {.kind = TLaunchKind::Tool, .mode = tmFaceStart},
     .toolbar = {TToolbar::Polygon, 12}},
    {.id = A::DrawFaceRotateAction, .caption = "座標回転", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument, .launch = {.kind = TLaunchKind::Tool, .mode = tmFaceRotate},
     .toolbar = {TToolbar::Polygon, 14}},
    {.id = A::DrawFreeHenkeiAction, .caption = "四角形", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 4,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmFreeDeformStart, .flags = kUnchecksReferences, .title = "四角変形",
                .disabled = {kDirectionCaption, kGraphDirection}}},
    {.id = A::DrawGraphAction, .caption = "グラフ（点と辺）", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmGraphInsert, .flags = kUnchecksReferences,
                .checks = A::DrawEdgeAction}},
    {.id = A::DrawHatchAction, .caption = "ﾊﾟﾀｰﾝ", .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmHatchFirst, .flags = kShowsHatchFile, .title = "ﾊﾟﾀｰﾝ",
                .shown = {kHatchLabel, kHatchEdit, kHatchButton}}},
    {.id = A::DrawLineAction, .caption = "２点(&1)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmLineStart, .title = "線分", .shown = {kCentre},
                .hidden = {kWidthLabel, kWidthBox}, .enabled = {kLineAngle, kAngleSnap}},
     .toolbar = {TToolbar::Line, 6}},
    {.id = A::DrawMovePolygonPointAction, .caption = "要素点移動", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmVertexMovePolygon,
                .flags = kNoDocumentMessage | kKeepsSelection},
     .toolbar = {TToolbar::Polygon, 18}},
    {.id = A::DrawNorisiro2Action, .caption = "のりしろ（２点）(&T)", .group = TButtonGroup::Tools,
     .traits = kPressable, .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmGlueTabPoint1}, .toolbar = {TToolbar::Polygon, 16}},
    {.id = A::DrawNorisiroAction, .caption = "のりしろ（辺）(&N)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument, .launch = {.kind = TLaunchKind::Tool, .mode = tmGlueTabEdge},
     .toolbar = {TToolbar::Polygon, 15}},
    {.id = A::DrawOffsetPolygonAction, .caption = "オフセット(&O)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmOffsetPolygon, .flags = kNoDocumentMessage | kStripOnly},
     .toolbar = {TToolbar::Polygon, 7}},
    {.id = A::DrawOffsetSenPolygon2Action, .caption = "２点ｵﾌｾｯﾄ(&7)", .group = TButtonGroup::Tools,
     .traits = kPressable, .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmTwoPointBandFirst, .flags = kPolygonLineWidthZero | kFillOn},
     .toolbar = {TToolbar::Polygon, 6}},
    {.id = A::DrawOffsetSenPolygonAction, .caption = "ｵﾌｾｯﾄ(&6)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmOffsetBandPick,
                .flags = kKeepsSelection | kPolygonLineWidthZero | kFillOn},
     .toolbar = {TToolbar::Polygon, 5}},
    {.id = A::DrawOrPolygonAction, .caption = "OR合成(&9)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmOrPolygonFirst, .flags = kSelectionClearedLast},
     .toolbar = {TToolbar::Polygon, 9}},
    {.id = A::DrawPGPolygonAction, .caption = "", .enabling = TEnabling::WithDocument},
    {.id = A::DrawParametricAction, .caption = "直線", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 4,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmParametricRangeStart,
                .flags = kUnchecksReferences, .title = "直線変形",
                .enabled = {kDirectionCaption, kGraphDirection}}},
    {.id = A::DrawPlygonLineAction, .caption = "２点間(&5)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmBandPolygonStart, .flags = kFillOn},
     .toolbar = {TToolbar::Polygon, 4}},
    {.id = A::DrawPolyBezierAction, .caption = "連続(&2)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmPolyBezierFirst, .title = "曲線",
                .hidden = {kCentre, kWidthLabel, kWidthBox}, .enabled = {kLineAngle, kAngleSnap}},
     .toolbar = {TToolbar::Line, 17}},
    {.id = A::DrawPolyLineAction, .caption = "連続点(&2)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmPolylineFirst, .title = "連線",
                .hidden = {kCentre, kWidthLabel, kWidthBox}, .enabled = {kLineAngle, kAngleSnap}},
     .toolbar = {TToolbar::Line, 7}},
    {.id = A::DrawPolyLineArcAction, .caption = "", .enabling = TEnabling::WithDocument},
    {.id = A::DrawRectPolygonAction, .caption = "矩形(&4)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmRectPolygonStart}, .toolbar = {TToolbar::Polygon, 3}},
    {.id = A::DrawSenPolygonAction, .caption = "辺指定(&2)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmEdgePolygonFirst, .flags = kNoDocumentMessage | kFillOn},
     .toolbar = {TToolbar::Polygon, 1}},
    {.id = A::DrawSunpouAction, .caption = "２点間", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmDimensionStart, .title = "寸法線分"},
     .toolbar = {TToolbar::Line, 24}},
    {.id = A::DrawTePolyBezierAction, .caption = "手書き線", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmFreehandCurve, .flags = kUnchecksReferences, .title = "曲線",
                .hidden = {kCentre, kWidthLabel, kWidthBox}, .enabled = {kLineAngle, kAngleSnap}},
     .toolbar = {TToolbar::Line, 18}},
    {.id = A::DrawTenAction, .caption = "点(&P)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmDrawPoint, .flags = kResetsCircle},
     .toolbar = {TToolbar::Line, 14}},
    {.id = A::DrawTenPolygonAction, .caption = "頂点指定(&1)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmPointPolygonFirst}, .toolbar = {TToolbar::Polygon, 0}},
    {.id = A::DrawTextAction, .caption = "書込(&1)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmDrawText, .flags = kCoordinateStrip},
     .toolbar = {TToolbar::Line, 5}},
    {.id = A::DrawVertAction, .caption = "要素", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmGraphVertex, .flags = kUnchecksReferences}},
    {.id = A::DrawYanetomeAction, .caption = "屋根留め(&Y)", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 5, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmRoofJointEdge, .flags = kSelectionClearedLast},
     .toolbar = {TToolbar::Polygon, 17}},
    {.id = A::ModeSelectAction, .caption = "範囲選択", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 3,
     .shortcut = QKeyCombination(Qt::Key_Space).toCombined(), .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmRangeSelectStart,
                .flags = kDeselectsWhenPushed | kCoordinateStrip},
     .toolbar = {TToolbar::Line, 4}},
    {.id = A::ModeSelectGroupAction, .caption = "グループ選択", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 3, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmSelectGroups},
     .toolbar = {TToolbar::Line, 1}},
    {.id = A::ModeSelectInSelectAction, .caption = "図形・属性の選択（しぼりこみ）", .menu = 3,
     .shortcut = QKeyCombination(Qt::Key_F8).toCombined(), .enabling = TEnabling::WithDocument, .command = FilterSelection},
    {.id = A::ModeSelectOneAction, .caption = "メンバー選択", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 3,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmSelectMembers, .flags = kKeepsSelection},
     .toolbar = {TToolbar::Line, 2}},
    {.id = A::ModeSelectPointAreaAction, .caption = "ﾊﾟﾗﾒﾄﾘｯｸ選択", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 3, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmSelectPointArea},
     .toolbar = {TToolbar::Line, 3}},
    {.id = A::ModeSelectShapesAction, .caption = "ダイレクト選択", .group = TButtonGroup::Tools, .traits = kPressable,
     .menu = 3, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmSelectShapes},
     .toolbar = {TToolbar::Line, 0}},
    {.id = A::ModeSelecttingOneAction, .caption = "図形・属性の選択", .menu = 3, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmSelectMembers,
                .flags = kKeepsSelection | kUnchecksReferences | kAsksAttributeFilter,
                .checks = A::ModeSelectOneAction}},
    {.id = A::InsertAddTextureAction, .caption = "追加(&A)", .menu = 6, .enabling = TEnabling::WithDocument},
    {.id = A::InsertBlockAction, .caption = "ブロック図形", .menu = 6, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::BlockPlacement, .mode = tmPlaceBlock,
                .flags = kUnchecksReferences, .disabled = {kWriteAttributes}},
     .toolbar = {TToolbar::Insert, 2}},
    {.id = A::InsertChengeRefZukeiAction, .caption = "", .group = TButtonGroup::Tools, .traits = kPressable,
     .enabling = TEnabling::WithDocument},
    {.id = A::InsertDelTextureAction, .caption = "削除(&D)", .menu = 6, .enabling = TEnabling::WithDocument},
    {.id = A::InsertImageAction, .caption = "画像(&I)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 6,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::PicturePlacement, .mode = tmPlaceImage, .disabled = {kWriteAttributes}},
     .toolbar = {TToolbar::Insert, 0}},
    {.id = A::InsertJwcAction, .caption = "JWCﾌｧｲﾙ(&J)", .enabling = TEnabling::WithDocument,
     .command = InsertJwc},
    {.id = A::InsertRefZukeiAction, .caption = "", .group = TButtonGroup::Tools, .traits = kPressable,
     .enabling = TEnabling::WithDocument},
    {.id = A::InsertTex1Action, .caption = "テクスチャ貼付(&T)", .menu = 6, .enabling = TEnabling::WithDocument},
    {.id = A::InsertTex2Action, .caption = "登録テクスチャの選択(&F)", .menu = 6, .enabling = TEnabling::WithDocument},
    {.id = A::InsertVpFileAction, .caption = "ﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙの挿入", .enabling = TEnabling::WithDocument,
     .command = InsertVpFile},
    {.id = A::InsertZukei2Action, .caption = "図形(&S)", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 6,
     .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::FigurePlacement, .mode = tmPlaceFigures,
                .flags = kUnchecksReferences, .enabled = {kWriteAttributes}},
     .toolbar = {TToolbar::Insert, 1}},
    {.id = A::InsertZukeiAction, .caption = "図形(&S)", .enabling = TEnabling::WithDocument,
     .command = InsertZukei},
    {.id = A::GetALineAction, .caption = "", .traits = kPressable | kInterrupt, .enabling = TEnabling::WithDocument},
    {.id = A::GetAPointAction, .caption = "２点中間点取得(&A)", .traits = kPressable | kInterrupt | kReferenceButton,
     .menu = 7, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::PromptOnly, .prompt = "検索するＡ点をマウスで指示してください。<L>任意点 <R>検索点"},
     .toolbar = {TToolbar::Reference, 0}},
    {.id = A::GetAngleAction, .caption = "３点角度(&1)", .traits = kPressable | kInterrupt | kReferenceButton, .menu = 7,
     .enabling = TEnabling::WithDocument, .launch = {.kind = TLaunchKind::Tool, .mode = tmQueryAngleOrigin},
     .toolbar = {TToolbar::Reference, 3}},
    {.id = A::GetBLineAction, .caption = "", .traits = kPressable | kInterrupt, .enabling = TEnabling::WithDocument},
    {.id = A::GetBPointAction, .caption = "", .traits = kPressable | kInterrupt, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::PromptOnly, .prompt = "検索するＢ点をマウスで指示してください。<L>任意点 <R>検索点"}},
    {.id = A::GetCPointAction, .caption = "", .enabling = TEnabling::WithDocument},
    {.id = A::GetCircleCenterPointAction, .caption = "中心点(&B)", .group = TButtonGroup::CircleReferences,
     .traits = kPressable | kInterrupt | kReferenceButton, .menu = 7, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::PromptOnly, .prompt = "中心点を取得する図形をマウスで指示してください。<R>図形指示"},
     .toolbar = {TToolbar::Reference, 1}},
    {.id = A::GetCircleSplitPointAction, .caption = "円分割点(&C)", .group = TButtonGroup::CircleReferences,
     .traits = kPressable | kInterrupt | kReferenceButton, .menu = 7, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::PromptOnly, .prompt = "８分割点を取得する円をマウスで指示してください。<R>円分割近傍点指示"},
     .toolbar = {TToolbar::Reference, 2}},
    {.id = A::GetEAngleAction, .caption = "線角度(&2)", .traits = kPressable | kInterrupt | kReferenceButton, .menu = 7,
     .enabling = TEnabling::WithDocument, .launch = {.kind = TLaunchKind::Tool, .mode = tmQueryLineAngle},
     .toolbar = {TToolbar::Reference, 4}},
    {.id = A::GetELengthAction, .caption = "線長(&4)", .traits = kPressable | kInterrupt | kReferenceButton, .menu = 7,
     .enabling = TEnabling::WithDocument, .launch = {.kind = TLaunchKind::Tool, .mode = tmQueryLineLength},
     .toolbar = {TToolbar::Reference, 5}},
    {.id = A::GetHideLayerAction, .caption = "レイヤ非表示", .traits = kPressable | kInterrupt, .menu = 7,
     .enabling = TEnabling::WithDocument, .launch = {.kind = TLaunchKind::Tool, .mode = tmHideLayerOfFigure}},
    {.id = A::GetLengthAction, .caption = "２点線長(&3)", .traits = kPressable | kInterrupt | kReferenceButton, .menu = 7,
     .enabling = TEnabling::WithDocument, .launch = {.kind = TLaunchKind::Tool, .mode = tmQueryLengthFirst},
     .toolbar = {TToolbar::Reference, 6}},
    {.id = A::GetPropertyAction, .caption = "属性取得(&Z)", .traits = kPressable | kInterrupt | kReferenceButton,
     .menu = 7, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmQueryAttributes, .flags = kKeepsInterrupts},
     .toolbar = {TToolbar::Reference, 7}},
    {.id = A::LayerAddAction, .caption = "追加(&A)", .menu = 9, .enabling = TEnabling::WithDocument,
     .command = AddLayer},
    {.id = A::LayerAfterAction, .caption = "書き込みレイヤをひとつ前へ", .menu = 9, .enabling = TEnabling::WithDocument,
     .command = LayerForward},
    {.id = A::LayerBeforeAction, .caption = "書き込みレイヤをひとつ後ろへ", .menu = 9, .enabling = TEnabling::WithDocument,
     .command = LayerBack},
    {.id = A::LayerBottomAction, .caption = "書き込みレイヤを最後へ", .menu = 9, .enabling = TEnabling::WithDocument,
     .command = LayerBottom},
    {.id = A::LayerDeleteAction, .caption = "削除(&D)", .menu = 9, .enabling = TEnabling::WithDocument,
     .command = DeleteLayer},
    {.id = A::LayerDlgAction, .caption = "設定(&S)", .menu = 9, .enabling = TEnabling::WithDocument,
     .command = EditLayers},
    {.id = A::LayerTopAction, .caption = "書き込みレイヤをトップへ", .menu = 9, .enabling = TEnabling::WithDocument,
     .command = LayerTop},
    {.id = A::SetGridAction, .caption = "グリッド設定", .traits = kAutoChecks | kPressable, .menu = 8,
     .enabling = TEnabling::WithDocument, .command = SetGrid},
    {.id = A::SetInsertDlgAction, .caption = "挿入ダイアログの設定(&D)", .command = InsertDialogSettings},
    {.id = A::SetMacroModeAction, .caption = "マクロモード", .menu = 8,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmMacroMode, .flags = kUnchecksReferences}},
    {.id = A::SetPaletteAction, .caption = "パレット(&P)", .menu = 0, .submenu = {TSubmenu::Options, 0},
     .command = EditPalette},
    {.id = A::SetPrintAreaAction, .caption = "印刷原点をマウスで参照(&O)", .menu = 8,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmPrintOrigin}},
    {.id = A::SetSunpouAction, .caption = "寸法設定", .menu = 8, .shortcut = QKeyCombination(Qt::Key_F7).toCombined(),
     .command = EditDimensionSettings},
    {.id = A::PrintAction, .caption = "印刷出力(&P)", .menu = 0, .enabling = TEnabling::WithDocument, .command = Print},
    {.id = A::PrintFileAction, .caption = "ﾌｧｲﾙ出力(&F)", .menu = 0, .enabling = TEnabling::WithDocument,
     .command = PrintToFile},
    {.id = A::PrintFrameShowAction, .caption = "印刷(&P)", .menu = 0, .enabling = TEnabling::WithDocument,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmPrintFrame, .flags = kShowsPrintFrame}},
    // The window menu arranges the windows side by side, one above another
    // and as icons; these two have no command and stand in no menu.
    {.id = A::WindowArrange1, .caption = "アイコンの整列(&A)", .kind = TActionClass::WindowArrange},
    {.id = A::WindowCascade1, .caption = "重ねて表示(&C)", .kind = TActionClass::WindowCascade},
    // The drawing in front closed from the window menu, as from the File menu.
    {.id = A::WindowClose1, .caption = "閉じる(&L)", .menu = 10, .enabling = TEnabling::WithDocument,
     .command = CloseDocument},
    {.id = A::WindowMinimizeAll1, .caption = "すべてを最小化(&M)", .kind = TActionClass::WindowMinimizeAll, .menu = 10,
     .command = MinimizeAll},
    {.id = A::WindowTileHorizontal1, .caption = "上下に並べて表示(&H)", .kind = TActionClass::WindowTileHorizontal,
     .menu = 10, .command = TileOneAboveAnother},
    {.id = A::WindowTileVertical1, .caption = "垂直に並べて表示(&V)", .kind = TActionClass::WindowTileVertical, .menu = 10,
     .command = TileSideBySide},
    // No command and no menu place: the text strip chooses the font.
    {.id = A::FontEdit1, .caption = "フォント(&F)...", .kind = TActionClass::FontEdit},
    {.id = A::Font_Action, .caption = ""},
    {.id = A::HelpAbout1, .caption = "バージョン情報(&A)...", .menu = 11, .command = ShowAboutBox},
    {.id = A::HelpAction, .caption = "ヘルプ(&H)", .menu = 11, .shortcut = QKeyCombination(Qt::Key_F1).toCombined(),
     .command = ShowHelp},
    {.id = A::DeleteVertexAction, .caption = "要素消去", .group = TButtonGroup::Tools, .traits = kPressable, .menu = 5,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmGraphDeleteVertex, .flags = kUnchecksReferences,
                .checks = A::DrawEdgeAction}},
    {.id = A::DogToolBarAction, .caption = "ツールバーのドッキング", .traits = kAutoChecks | kPressable | kStartsDisabled},
    {.id = A::ExportJwcAction, .caption = "JW_CADファイル(&J)", .menu = 0, .submenu = {TSubmenu::Export, 0},
     .shortcut = (Qt::CTRL | Qt::Key_J).toCombined(), .enabling = TEnabling::WithSelection, .command = ExportJwc},
    {.id = A::NaxtWindowAction, .caption = "次のウインドウへ", .menu = 10, .command = NextWindow},
    {.id = A::OpenMacroFileAction, .caption = "実行(&R)", .menu = 8, .enabling = TEnabling::HostReady,
     .command = RunMacroFiles},
    {.id = A::SaveMenuItemsAction, .caption = "メニュー項目をファイルに出力",
     .shortcut = (Qt::CTRL | Qt::SHIFT | Qt::Key_F12).toCombined(), .command = ListMenuItems},
    {.id = A::SelectGraphBtnAction, .caption = ""},
    {.id = A::SunpouHenkouAction, .caption = "寸法属性", .menu = 8,
     .launch = {.kind = TLaunchKind::Tool, .mode = tmDimensionAttributes, .flags = kUnchecksReferences,
                .checks = A::DrawSunpouAction, .title = "寸法属性"}},
    {.id = A::AttrBrushColorAction, .caption = "ブラシ色", .enabling = TEnabling::WithDocument},
    {.id = A::AttrBrushNonAction, .caption = "塗り・アウトラインを解除する", .enabling = TEnabling::WithSelection},
    {.id = A::AttrBrushOnAction, .caption = "塗りを有効にする", .enabling = TEnabling::WithSelection},
    {.id = A::AttrFontColorAction, .caption = "フォント色", .enabling = TEnabling::WithDocument},
    {.id = A::AttrFontStyleAction, .caption = "", .enabling = TEnabling::WithDocument},
    {.id = A::AttrOutlineOnAction, .caption = "アウトラインを有効にする", .enabling = TEnabling::WithSelection},
    {.id = A::AttrPenColorAction, .caption = "ペン色", .enabling = TEnabling::WithDocument},
    {.id = A::AttrPenEdgeStyleAction, .caption = "線端種", .enabling = TEnabling::WithDocument},
    {.id = A::AttrPenStyleAction, .caption = "線種", .enabling = TEnabling::WithDocument},
    {.id = A::AttrPenWidthAction, .caption = "線幅", .enabling = TEnabling::WithDocument},
    {.id = A::AttrSetBrushColorAction, .caption = "ブラシ色の選択", .enabling = TEnabling::WithDocument},
    {.id = A::AttrSetFontColorAction, .caption = "フォント色の選択", .enabling = TEnabling::WithDocument},
    {.id = A::AttrSetPenColorAction, .caption = "ペン色の選択", .enabling = TEnabling::WithDocument},
    {.id = A::AttrSetPenEdgeStyleAction, .caption = "線端種の選択", .enabling = TEnabling::WithDocument},
    {.id = A::AttrSetPenStyleAction, .caption = "ペン種の選択", .enabling = TEnabling::WithDocument},
};
// One row for each identifier, no more and no fewer. Adding an identifier without its row, or a
// row without its identifier, ends the build here and not in a lookup that reads past the end. The
// size must be right before the order check below, which runs its loop up to kActionIdCount.
static_assert(std::size(kRows) == std::size_t(kActionIdCount));

// Proves that the row at index i describes the identifier with value i. The lookups below rely on
// it to index the table instead of searching it. A right number of rows is not enough: two swapped
// rows would give each action the other's caption and command.
constexpr bool RowsInOrder()
{
    // Runs in the compiler. If the first two rows changed places, i = 0 would meet
    // FileCuttingPlotterAction where FileClose1 is due and the function would return false at
    // once.
    for (int i = 0; i < kActionIdCount; ++i)
        if (int(kRows[i].id) != i)
            return false;
    // Reaching the end also rules out duplicates, as each index has matched a different value.
    return true;
}
// A failure here means a row was put in the wrong place. Move the row to the position its
// identifier has in the enumeration; nothing else needs renumbering.
static_assert(RowsInOrder());

// Collects the identifiers of the rows that carry a trait, in table order and so in the order of
// the identifiers. The public lists of interrupts, context menu items, transforms and reference
// buttons come from here, so a row joins one of them by its traits alone.
std::vector<TActionId> ActionsWith(TActionTrait trait)
{
    std::vector<TActionId> ids;
    // The test is for a shared bit, so a row with several traits lands in several lists. EditIdou,
    // for example, has kInContextMenu, kInterrupt and kTransform and is found by each of those
    // three searches.
    for (const TActionRow& row : kRows)
        if (row.traits & trait)
            ids.push_back(row.id);
    return ids;
}

}  // namespace

// The span looks straight into the constant table, so it stays valid for the whole run and its
// index can be used as an identifier.
std::span<const TActionRow> ActionRows() { return kRows; }

// Plain indexing, which works because of the order check above. The identifier must be one from
// the enumeration below kActionIdCount; there is no test for it here, and the lookups built on
// this function inherit the condition.
const TActionRow& ActionRow(TActionId id) { return kRows[std::size_t(id)]; }

TActionClass ActionClassOf(TActionId id) { return ActionRow(id).kind; }

// Unlike the other lookups this one accepts an identifier outside the table and answers with an
// empty text. The text is a constant of the table, so the caller does not own it and may keep the
// pointer. An ampersand in it marks the access key and is part of what is returned.
const char* ActionCaption(TActionId id)
{
    // The conversion to an unsigned type lets one comparison cover both ends: a negative value
    // turns into a very large one and fails the test below just as one past the end does.
    const std::size_t i = std::size_t(id);
    // Some rows have an empty caption of their own, such as Font_Action, so an empty result does
    // not prove that the identifier was out of range.
    return i < std::size(kRows) ? kRows[i].caption : "";
}

// The rows store a shortcut as one integer because that can be a compile-time constant; the key
// sequence is made from it on request.
QKeySequence ActionShortcut(TActionId id)
{
    // Key and modifiers share the integer. Ctrl+N is 0x04000000 for the modifier and 0x4E for the
    // key, so the row holds 0x0400004E, and a bare key such as Space is just its own code.
    const int key = ActionRow(id).shortcut;
    // Zero stands for a row without a shortcut. It gets the empty key sequence, as building one
    // from a zero combination would hand the caller a sequence holding an unusable key.
    return key != 0 ? QKeySequence(QKeyCombination::fromCombined(key)) : QKeySequence();
}

// The tools' group is a matter of the group field and not of the traits. An interrupt has no place
// in it: pressing an interrupt must leave the tool underneath pressed, and so no interrupt's row
// names this group.
bool InToolGroup(TActionId id) { return ActionRow(id).group == TButtonGroup::Tools; }
// Two rows belong here, the circle centre and the circle division points. They are interrupts as
// well, so they appear in InterruptActions too.
bool InCircleReferenceGroup(TActionId id) { return ActionRow(id).group == TButtonGroup::CircleReferences; }
// Each row with this trait has kPressable too, since an action that changes its own checked state
// must be able to show it. Keep the pair together in a new row.
bool ActionAutoChecks(TActionId id) { return ActionHas(id, kAutoChecks); }
// The rows for real line widths and for fast display start checked. The answer concerns the start
// only; it does not follow what the user has switched since.
bool ActionStartsChecked(TActionId id) { return ActionHas(id, kStartsChecked); }
// Hidden does not mean absent from the lists. EditOrPolygonAction is hidden and still comes back
// from ContextMenuActions, and MenuItems lists hidden rows too, so whoever builds the menus has to
// ask this question separately.
bool ActionHidden(TActionId id) { return ActionHas(id, kHidden); }
// This covers rows that begin disabled whatever the state of the program. It is separate from the
// enabling condition, which depends on things such as an open document or a selection.
bool ActionStartsDisabled(TActionId id) { return ActionHas(id, kStartsDisabled); }
// Being checkable is the trait kPressable in the table. An action outside any group can have it
// too, as the interrupts and the display switches do.
bool ActionCheckable(TActionId id) { return ActionHas(id, kPressable); }

// Returns the actions that run on top of the chosen tool. The table gives kPressable to each of
// them, since their button shows that they are running.
std::span<const TActionId> InterruptActions()
{
    // Built on the first call and left unchanged afterwards, so the span returned stays valid
    // until the program ends. The language makes the first initialization happen once even if two
    // threads arrive together. The three functions below work the same way.
    static const std::vector<TActionId> ids = ActionsWith(kInterrupt);
    return ids;
}

// The order is that of the identifiers and not one chosen for the context menu, so copying stands
// before cutting. Changing it means ordering the result elsewhere, since moving rows would break
// the order check.
std::span<const TActionId> ContextMenuActions()
{
    static const std::vector<TActionId> ids = ActionsWith(kInContextMenu);
    return ids;
}

// A subset of the interrupts: the moves and copies by a base point, the mirrored ones and the
// shear. Each of their rows carries kInterrupt beside kTransform, so code that handles both lists
// meets these actions twice.
std::span<const TActionId> TransformInterrupts()
{
    static const std::vector<TActionId> ids = ActionsWith(kTransform);
    return ids;
}

// Holds the same eight actions as the reference toolbar but in identifier order. Here the
// three-point angle comes second, while on the toolbar it has place 3, behind the two circle
// buttons. Use ToolbarActions where the position of a button counts.
std::span<const TActionId> ReferenceButtonActions()
{
    static const std::vector<TActionId> ids = ActionsWith(kReferenceButton);
    return ids;
}

// For an item of a submenu this is the menu the submenu hangs in, not a sign that the item stands
// there directly; MenuItems leaves such a row out of the menu's own items.
int MenuIndexOf(TActionId id) { return ActionRow(id).menu; }

namespace {

// The actions the rows place in each of Count lists (a toolbar's buttons,
// a submenu's items), in the order of their places; list 0 is none.
template <class List>
std::array<std::vector<TActionId>, std::size_t(List::Count)>
PlacedActions(std::pair<List, int> (*placeOf)(const TActionRow&))
{
    // One list for each value of the enumeration, including the zero value that means no place.
    // That list stays empty, so asking for it is harmless and gives no items.
    std::array<std::vector<TActionId>, std::size_t(List::Count)> lists;
    // One pass fills the lists for every value at once. Rows come in identifier order and not in
    // the order of their places, which is why the lists below have to grow out of order.
    for (const TActionRow& row : kRows) {
        const auto [list, place] = placeOf(row);
        // A value-initialized enumeration is zero, the value for a row without a place. Its place
        // number means nothing then and must not be used to grow a list.
        if (list == List{})
            continue;
        std::vector<TActionId>& items = lists[std::size_t(list)];
        // Grows the list just far enough. On the edit toolbar copying comes first in the table
        // with place 2, so the list becomes 3 long; cutting then fills place 1 without growth,
        // deletion at place 4 makes it 5 long, and Undo at place 0 fills the front last.
        if (items.size() <= std::size_t(place))
            items.resize(std::size_t(place) + 1);
        // Places have to run from 0 without gaps or repeats. A gap would keep the zero identifier,
        // which is FileClose1, and a closing button would turn up in it; of two rows with the same
        // place the later one would win. Nothing checks this at compile time, so renumber the
        // neighbours when inserting a button.
        items[std::size_t(place)] = row.id;
    }
    return lists;
}

// Gives the buttons of one toolbar from left to right as the rows number them. Both the toolbars
// themselves and the drawing menu take their order from here, so a changed place moves the button
// and the menu item together.
std::span<const TActionId> BarActions(TToolbar bar)
{
    // The lists for every toolbar are made at the first call, whichever one is asked for. The
    // lambda has no captures and so converts to the function pointer PlacedActions takes; the
    // enumeration is named explicitly because it can't be deduced from a lambda.
    static const auto bars = PlacedActions<TToolbar>(
        [](const TActionRow& row) { return std::pair(row.toolbar.bar, row.toolbar.place); });
    // Bars has one list per value below Count, so the value itself is the index. The list is
    // static, which is why a span of it can be handed out.
    return bars[std::size_t(bar)];
}

// Each submenu's menu and caption, by TSubmenu.
struct TSubmenuDesign {
    // The value -1 belongs to the entry for no submenu and matches no menu that is numbered from
    // 0.
    int menu = -1;
    // Empty for that same entry, so SubmenuCaption has a text to return for None without a special
    // case.
    const char* caption = "";
};
constexpr TSubmenuDesign kSubmenus[] = {
    {},
    {.menu = 0, .caption = "エクスポート(&X)"},
    {.menu = 0, .caption = "オプション(&T)"},
};
// Only the number of entries is compared. Their order must follow the enumeration by hand, because
// an entry's position is what ties it to its submenu: exchanging the two captions would still
// compile.
static_assert(std::size(kSubmenus) == std::size_t(TSubmenu::Count));

// An item of a submenu stands in the submenu's menu.
constexpr bool SubmenuItemsInTheirMenus()
{
    // A row in a submenu repeats the menu number, and this compares the two statements.
    // ExportJwcAction says menu 0 and its submenu's entry says menu 0, so it passes; moving the
    // export submenu to menu 1 in kSubmenus alone would fail on that row until its menu was
    // changed too.
    for (const TActionRow& row : kRows)
        if (row.submenu.submenu != TSubmenu::None && row.menu != kSubmenus[std::size_t(row.submenu.submenu)].menu)
            return false;
    // Rows outside any submenu are not looked at, so their menu number is free.
    return true;
}
// The agreement matters because MenuIndexOf reads the row while MenuItems places the submenu by
// kSubmenus. If the two differed, an item would be reported in one menu and shown in another.
static_assert(SubmenuItemsInTheirMenus());

// The menu whose items stand in the drawing toolbars' parts, and those
// toolbars in their order.
constexpr int kDrawingMenu = 5;
// The order here is the order of the parts in the menu: the line tools stand above the separator
// and the polygon tools below it. A toolbar left out would not lose its items, which would then
// follow in the last part in table order.
constexpr TToolbar kDrawingBars[] = {TToolbar::Line, TToolbar::Polygon};

}  // namespace

// Builds a menu's items from top to bottom: for the drawing menu first the toolbars' parts, then
// the remaining rows in table order, then the submenus. The list is returned by value and belongs
// to the caller. A menu number that no row or submenu uses gives an empty list, and hidden actions
// are listed like the others.
std::vector<TMenuItem> MenuItems(int menu)
{
    std::vector<TMenuItem> items;
    // Remembers which actions are in the list already, indexed by identifier, so that the last
    // pass over the table doesn't repeat what the toolbars' parts have placed.
    std::vector<bool> placed(std::size(kRows), false);
    // Items of a submenu carry the menu's number too and have to be kept out here, or they would
    // stand both in the menu and in its submenu.
    const auto inMenu = [menu](const TActionRow& row) {
        return row.menu == menu && row.submenu.submenu == TSubmenu::None;
    };
    // Adding and marking are done together; an action added past this helper would come a second
    // time in the last pass.
    const auto put = [&](TActionId id) {
        items.push_back({.kind = TMenuItem::Kind::Action, .id = id});
        placed[std::size_t(id)] = true;
    };
    // Adds a separator only after a real item. A part that contributed nothing therefore leaves
    // neither a line at the top of the menu nor two lines in a row.
    const auto endPart = [&items] {
        if (!items.empty() && items.back().kind != TMenuItem::Kind::Separator)
            items.push_back({.kind = TMenuItem::Kind::Separator});
    };
    // Other menus skip this and come out purely in table order with no separators. Here the
    // toolbars' order is used so that the menu reads like the buttons.
    if (menu == kDrawingMenu) {
        for (const TToolbar bar : kDrawingBars) {
            for (const TActionId id : BarActions(bar)) {
                // A toolbar may hold tools of other menus. The first five buttons of the line
                // toolbar are select modes from menu 3, so this part of the menu begins with
                // DrawTextAction at place 5; the trims from menu 4 are passed over in the same
                // way.
                if (!inMenu(ActionRow(id)))
                    continue;
                // The button's own action goes first, so that the variants found next stand
                // directly under it.
                put(id);
                // Looks for actions without a button that press this one instead. Under
                // DrawCircleAction comes DrawArcSetupPosAction, and under DrawBoxAction comes
                // DrawBoxSetupPosAction. The menu is tested as well: SunpouHenkouAction presses
                // DrawSunpouAction but belongs to menu 8 and stays out. The whole table is
                // searched for each button, which is affordable for a list of this size.
                for (const TActionRow& row : kRows)
                    if (inMenu(row) && row.toolbar.bar == TToolbar::None && row.launch.checks == id &&
                        !placed[std::size_t(row.id)])
                        put(row.id);
            }
            // Closes the toolbar's part, also after the last toolbar, so that the remaining
            // actions are set apart from the buttons' items.
            endPart();
        }
    }
    // Picks up what has no button. In the drawing menu these are DrawEdgeAction, DrawGraphAction,
    // DrawHatchAction, DrawVertAction and DeleteVertexAction, in that order. In another menu
    // nothing is marked yet and this pass supplies the whole list of actions.
    for (const TActionRow& row : kRows)
        if (inMenu(row) && !placed[std::size_t(row.id)])
            put(row.id);
    // If the pass above found nothing more, the separator written after the last toolbar would end
    // the menu. It is removed before the submenus are added, as afterwards it would no longer be
    // the last item.
    if (!items.empty() && items.back().kind == TMenuItem::Kind::Separator)
        items.pop_back();
    // Starts at 1 because entry 0 stands for no submenu. Menu 0 gets the export submenu and then
    // the options, both after its last action and with no separator between. Only the submenu's
    // value is stored; its caption and items come from SubmenuCaption and SubmenuActions.
    for (std::size_t i = 1; i < std::size(kSubmenus); ++i)
        if (kSubmenus[i].menu == menu)
            items.push_back({.kind = TMenuItem::Kind::Submenu, .submenu = TSubmenu(i)});
    return items;
}

// The value must lie below TSubmenu::Count, as it is used as the index without a test. The text
// belongs to the constant table.
const char* SubmenuCaption(TSubmenu submenu) { return kSubmenus[std::size_t(submenu)].caption; }

// Lists a submenu's items by their place and not by identifier: the palette has place 0 in the
// options and so stands above the toolbar setup, whose row comes earlier in the table. Numbering
// follows the same rule as for toolbars, from 0 without gaps.
std::span<const TActionId> SubmenuActions(TSubmenu submenu)
{
    // Uses the same gathering as the toolbars with the submenu field in place of the toolbar
    // field. Made once for all submenus and kept, so the span stays valid.
    static const auto submenus = PlacedActions<TSubmenu>(
        [](const TActionRow& row) { return std::pair(row.submenu.submenu, row.submenu.place); });
    return submenus[std::size_t(submenu)];
}

// Translates a toolbar's name into its value and returns its buttons in order. This is for callers
// that know the bar only by its name; the name is only compared and not kept.
std::span<const TActionId> ToolbarActions(std::string_view toolbar)
{
    // The comparison is exact and minds upper and lower case, so "Toolbar_Get" with its small b
    // differs from the other five on purpose of the lookup. A renamed toolbar needs its new name
    // here, or it will be taken for an unknown one.
    constexpr std::pair<std::string_view, TToolbar> kNames[] = {
        {"ToolBar_Edit", TToolbar::Edit}, {"Toolbar_Get", TToolbar::Reference}, {"ToolBar_Insert", TToolbar::Insert},
        {"ToolBar_Show", TToolbar::Show}, {"ToolBar_Sen", TToolbar::Line},      {"ToolBar_Polygon", TToolbar::Polygon},
    };
    for (const auto& [name, bar] : kNames)
        if (name == toolbar)
            return BarActions(bar);
    // An unknown name gives an empty span, the same as a toolbar without buttons, so the caller
    // can loop over the result without a test but can't tell a misspelt name from an empty bar.
    return {};
}
