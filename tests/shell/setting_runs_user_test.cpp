// The drawing's settings changed as a drafter changes them, over and over:
// the layer tabs clicked, dragged and turned under the wheel, the attribute
// pick with Shift on a figure of another layer, and the toolbar's pickers
// with nothing and with everything selected. Each is a change to save,
// and a run of them is one Undo step: however many switches, the edit
// before them stays within reach of Undo at its default depth, and one
// Ctrl+Z gives the settings back as they were before the run. After Undo
// the paper outline is the page's and the captions name the drawing in
// front.

#include "mainwindow_fixture.h"
#include "new_a3_drawing.h"
#include "picker_clicks.h"

#include "dialogs/griddlg.h"
#include "dialogs/sheetsizedlg.h"
#include "dialogs/typedlimitedit.h"
#include "editor/toolmode.h"
#include "editor/tooltable.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/printer.h"
#include "platform/scripteddialogs.h"
#include "shell/attributebar.h"
#include "tests/common/document_text.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class SettingRunsUserTest : public MainWindowTest {
protected:
    AnsiString Folder() const { return FromFileSystemPath(temp_.path().toStdString()) + "/"; }
    TAttributeBar& Bar() { return main_->AttributeBar(); }
    QTabBar* Tabs() const { return form_->LayerTabs(); }
    bool Modified() const { return form_->PageData->Page->modified != 0; }
    // A new drawing on an A3 sheet: a second layer "B" holding a red
    // dashed line along y = 40, and a line drawn with the line tool in the
    // first along y = 10, saved as the name given.
    void DrawALineAndSave(const std::string& name)
    {
        form_ = NewA3Drawing(*main_, dialogs_);
        ASSERT_NE(form_, nullptr);
        ASSERT_EQ(form_->UndoLevels, 4);
        TPageData& doc = *form_->PageData;
        ASSERT_NE(doc.CreateLayer(1, "B", true, true, true, true, true, 1.0), nullptr);
        doc.RebuildLayerTable();
        doc.Page->writeLayer = 1;
        ASSERT_NE(doc.AddLine(10, 40, 60, 40, 0x0000FF, 3), nullptr);
        doc.Page->writeLayer = 0;
        form_->RefreshLayerTabs();
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        form_->RedrawView(true);
        PressButton(TActionId::DrawLineAction);
        Click(10, 10);
        Click(60, 10);
        ASSERT_EQ(FirstLayerFigures(), 1);
        PressButton(TActionId::ModeSelectShapesAction);
        chooser_.AddChoice(Folder() + name.c_str());
        main_->Action(TActionId::FileSaveAs1)->trigger();
        ASSERT_FALSE(Modified());
        ASSERT_EQ(form_->UndoCount(), 1);
        ASSERT_NO_FATAL_FAILURE(BackFromADialog());
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    }
    // A new drawing on an A3 sheet: in the first layer two black lines,
    // along y = 10 and y = 20 from x = 10 to 60, and two black texts "ab"
    // 4 mm high at x = 80, y = 10 and 20; a second layer "B" holding a red
    // dashed line along y = 40; saved as the name given.
    void DrawLinesAndTextsAndSave(const std::string& name)
    {
        form_ = NewA3Drawing(*main_, dialogs_);
        ASSERT_NE(form_, nullptr);
        TPageData& doc = *form_->PageData;
        ASSERT_NE(doc.CreateLayer(1, "B", true, true, true, true, true, 1.0), nullptr);
        doc.RebuildLayerTable();
        doc.Page->writeLayer = 1;
        ASSERT_NE(doc.AddLine(10, 40, 60, 40, 0x0000FF, 3), nullptr);
        doc.Page->writeLayer = 0;
        for (const double y : {10.0, 20.0}) {
            ASSERT_NE(doc.AddLine(10, y, 60, y, 0, 1), nullptr);
            ASSERT_NE(doc.AddText(80, y, "ab", 4, 4, 0, 0, "IPAGothic", 0), nullptr);
        }
        form_->RefreshLayerTabs();
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        form_->RedrawView(true);
        chooser_.AddChoice(Folder() + name.c_str());
        main_->Action(TActionId::FileSaveAs1)->trigger();
        ASSERT_FALSE(Modified());
        ASSERT_NO_FATAL_FAILURE(BackFromADialog());
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    }
    // The main window active again once a dialog has gone, as the window
    // manager makes it (the test's display leaves none active).
    void BackFromADialog()
    {
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    }
    int FirstLayerFigures() const { return form_->PageData->Layers[0]->GetCount(); }
    // A key typed as the drafter types it: to whatever holds the keyboard,
    // or else to the window that is active.
    static void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* keyboard = QApplication::focusWidget();
        if (keyboard == nullptr)
            keyboard = QApplication::activeWindow();
        ASSERT_NE(keyboard, nullptr) << "no window takes the keyboard";
        QTest::keyClick(keyboard, key, modifiers);
        QCoreApplication::processEvents();
    }
    void CtrlZ()
    {
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_NO_FATAL_FAILURE(Type(Qt::Key_Z, Qt::ControlModifier));
    }
    void ClickTab(int i) { QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(i).center()); }
    void DragTab(int from, int onto)
    {
        const QPoint at = Tabs()->tabRect(from).center(), to = Tabs()->tabRect(onto).center();
        QTest::mousePress(Tabs(), Qt::LeftButton, {}, at);
        QTest::mouseMove(Tabs(), at + QPoint(6, 0));
        QTest::mouseMove(Tabs(), to);
        QTest::mouseRelease(Tabs(), Qt::LeftButton, {}, to);
    }
    // A notch of the wheel over the tab strip, delivered as the window
    // system's are: to the widget under the mouse, passed up to whichever
    // takes it.
    void TurnTheWheelOverTheTabs(int steps)
    {
        QTabBar* tabs = Tabs();
        const QPoint at = tabs->tabRect(0).center();
        QWheelEvent wheel(QPointF(at), QPointF(tabs->mapToGlobal(at)), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(tabs, &wheel);
    }
    // 属性取得 from the reference toolbar, then a click with Shift on the
    // line at height y.
    void ShiftPick(double y)
    {
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_NO_FATAL_FAILURE(PressButton(TActionId::GetPropertyAction));
        ASSERT_EQ(ToolMode, tmQueryAttributes);
        Click(30, y, Qt::LeftButton, {}, Qt::ShiftModifier);
    }
    void Pick(QToolButton* button, TAttributePopup& picker, int item)
    {
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_NO_FATAL_FAILURE(PickThrough(button, picker, item));
    }
    void SelectEverything()
    {
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_NO_FATAL_FAILURE(Choose("編集(&E)", TActionId::EditSelectAllAction));
        ASSERT_FALSE(form_->PageData->Selection.empty());
    }
    // The drawing of the window given brought in front through the Window
    // menu.
    void BringInFront(QMdiSubWindow* window)
    {
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_NO_FATAL_FAILURE(ChooseFromTheWindowList(window->windowTitle()));
        ASSERT_EQ(main_->ActiveDocumentWindow(), window);
        form_ = main_->ActiveForm();
    }
    // The item of the layer tabs' context menu, opened by a right click
    // on the write layer's tab.
    void ChooseFromTheTabMenu(const char* caption)
    {
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        bool chosen = false;
        QTimer::singleShot(0, [&chosen, caption] {
            QMenu* menu = nullptr;
            if (!QTest::qWaitFor([&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
                                 5000))
                return;
            for (QAction* item : menu->actions())
                if (item->text() == U(caption)) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                    chosen = true;
                    return;
                }
            menu->close();
        });
        const QPoint at = Tabs()->tabRect(Tabs()->currentIndex()).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, Tabs()->mapToGlobal(at));
        QApplication::sendEvent(Tabs(), &event);
        QCoreApplication::processEvents();
        ASSERT_TRUE(chosen) << caption;
    }
    struct Command {
        std::string name;
        std::function<void()> command;
    };
    // The print frame placed by the menus: shown (and a click on the
    // sheet, which the print tool takes for nothing), its origin taken
    // with the mouse, the printer's paper set up.
    std::vector<Command> PrintFrameCommands()
    {
        return {
            {"ファイル > 印刷", [this] { Choose("ファイル(&F)", TActionId::PrintFrameShowAction); }},
            {"ファイル > 印刷 and a click on the sheet",
             [this] {
                 Choose("ファイル(&F)", TActionId::PrintFrameShowAction);
                 Click(90, 70);
             }},
            {"ツール > 印刷原点をマウスで参照 and a click",
             [this] {
                 Choose("ツール(&T)", TActionId::SetPrintAreaAction);
                 Click(30, 30);
             }},
            {"ファイル > プリンタの設定, the paper turned",
             [this] {
                 printer_.AddSetupChoice(PrinterOrientation::Landscape);
                 Choose("ファイル(&F)", TActionId::FilePrinterSetupAction);
             }},
        };
    }
    struct Picker {
        const char* name;
        std::function<QToolButton*()> button;
        std::function<TAttributePopup&()> popup;
        int first;  // the item picked first, the next ones after it
        bool texts;  // given to texts rather than lines
    };
    std::vector<Picker> Pickers()
    {
        return {
            {"pen colour", [this] { return Bar().AttrPenColorSettingButton; },
             [this]() -> TAttributePopup& { return *Bar().PopupColorDlg(); }, 18, false},
            {"brush colour", [this] { return Bar().AttrBrushColorSettingButton; },
             [this]() -> TAttributePopup& { return *Bar().PopupColorDlg(); }, 21, false},
            {"font colour", [this] { return Bar().AttrFontColorSettingButton; },
             [this]() -> TAttributePopup& { return *Bar().PopupColorDlg(); }, 25, true},
            {"line type", [this] { return Bar().AttrPenStyleSettingButton; },
             [this]() -> TAttributePopup& { return *Bar().PopupLineStyleDlg(); }, 2, false},
            {"pen width", [this] { return Bar().AttrPenWidthSettingButton; },
             [this]() -> TAttributePopup& { return *Bar().PopupLineWidthDlg(); }, 3, false},
        };
    }
    // The pickers hold what the page of the drawing in front holds.
    void ExpectThePickersShowThePage()
    {
        const TGPage& page = *form_->PageData->Page;
        const TPickerAttributes pickers = Bar().PickerAttributes();
        EXPECT_EQ(pickers.penColor, page.penColor);
        EXPECT_EQ(pickers.brushColor, page.brushColor);
        EXPECT_EQ(pickers.fontColor, page.fontColor);
        EXPECT_EQ(pickers.lineType, page.lineType);
        EXPECT_EQ(Bar().CurrentPenWidth(), page.penWidth);
    }

    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
};

// Each change done five times in a row on a line just drawn and saved:
// the first Ctrl+Z gives back the drawing as saved, the pickers showing
// its attributes, and the second takes the line away. The wheel over the
// tabs changes nothing.
TEST_F(SettingRunsUserTest, ARunOfSettingChangesIsOneUndoStepBehindTheEditBeforeIt)
{
    struct Row {
        std::string name;
        std::function<void(int)> change;  // the change, for the nth time
        bool changes;
    };
    std::vector<Row> rows = {
        {"the tabs clicked", [this](int n) { ClickTab(n % 2 == 0 ? 1 : 0); }, true},
        {"the wheel turned over the tabs", [this](int n) { TurnTheWheelOverTheTabs(n % 2 == 0 ? -1 : 1); }, false},
        {"the first tab dragged onto the second", [this](int) { DragTab(0, 1); }, true},
        {"the attribute pick with Shift", [this](int n) { ShiftPick(n % 2 == 0 ? 40 : 10); }, true},
    };
    // With nothing selected; a pick on a selection changes figures, each
    // one a step of its own (EachPickOnASelectionIsAStepOfItsOwn).
    for (const Picker& p : Pickers())
        rows.push_back({std::string("the ") + p.name + " picked",
                        [this, p](int n) { ASSERT_NO_FATAL_FAILURE(Pick(p.button(), p.popup(), p.first + n)); },
                        true});
    int saved = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(DrawALineAndSave("drawing" + std::to_string(++saved) + ".vp3"));
        const std::string before = DocumentTextWithoutTime(*form_->PageData);
        for (int n = 0; n < 5; ++n)
            ASSERT_NO_FATAL_FAILURE(row.change(n));
        EXPECT_EQ(Modified(), row.changes);
        EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData) != before, row.changes);
        if (row.changes) {
            ASSERT_NO_FATAL_FAILURE(CtrlZ());
            EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), before);
            EXPECT_EQ(Tabs()->currentIndex(), form_->PageData->Page->writeLayer);
            ExpectThePickersShowThePage();
            EXPECT_EQ(FirstLayerFigures(), 1);
        }
        ASSERT_NO_FATAL_FAILURE(CtrlZ());
        EXPECT_EQ(FirstLayerFigures(), 0);
    }
}

// A picker's value given to a selection changes figures: each such pick is
// an edit of its own, never part of a run of setting changes, and one
// Ctrl+Z takes back exactly the last command. Each row is a series of
// commands, each of which changes the drawing; Ctrl+Z after them gives
// back, one by one, the drawing as each command before found it.
TEST_F(SettingRunsUserTest, EachPickOnASelectionIsAStepOfItsOwn)
{
    // Two black lines (y = 10 and 20) and two black texts (at x = 80, y = 10
    // and 20) in the first layer, a red dashed line (y = 40) in "B".
    const auto selectAt = [this](double x, double y) {
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_NO_FATAL_FAILURE(PressButton(TActionId::ModeSelectShapesAction));
        Click(x, y);
        ASSERT_EQ(form_->PageData->Selection.size(), 1u) << "at " << x << ", " << y;
    };
    // The nth figure (0 or 1) that picker gives its values to, selected,
    // then the picker's item.
    const auto pickOn = [this, selectAt](const Picker& p, int nth, int item) {
        return Command{std::string("the ") + (p.texts ? "text" : "line") + " at y = " + std::to_string(10 + 10 * nth) +
                           " selected, the " + p.name + " picked",
                       [this, selectAt, p, nth, item] {
                           ASSERT_NO_FATAL_FAILURE(p.texts ? selectAt(81, 10 + 10 * nth + 1) : selectAt(30, 10 + 10 * nth));
                           ASSERT_NO_FATAL_FAILURE(Pick(p.button(), p.popup(), item));
                       }};
    };
    const Picker pen = Pickers().front();
    ASSERT_STREQ(pen.name, "pen colour");
    const Command tabClicked{"the tab of \"B\" clicked", [this] { ClickTab(1); }};
    const Command penOnNothing{"a pen colour picked with nothing selected", [this, pen] {
                                   ASSERT_NO_FATAL_FAILURE(PressButton(TActionId::ModeSelectShapesAction));
                                   Click(100, 70);
                                   ASSERT_TRUE(form_->PageData->Selection.empty());
                                   ASSERT_NO_FATAL_FAILURE(Pick(pen.button(), pen.popup(), 27));
                               }};
    const Command shiftPicked{"the attribute pick with Shift on \"B\"'s line", [this] { ShiftPick(40); }};
    const Command penButtonOnTheSecondLine{"the second line selected, the pen colour button", [this, selectAt] {
                                               ASSERT_NO_FATAL_FAILURE(selectAt(30, 20));
                                               ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
                                               QTest::mouseClick(Bar().AttrPenColorButton, Qt::LeftButton);
                                           }};
    struct Row {
        std::string name;
        std::vector<Command> commands;
    };
    std::vector<Row> rows;
    for (const Picker& p : Pickers()) {
        rows.push_back({std::string("the ") + p.name + " picked on two figures, each selected in turn",
                        {pickOn(p, 0, p.first), pickOn(p, 1, p.first + 1)}});
        rows.push_back({std::string("the ") + p.name + " picked twice on everything",
                        {{"everything selected, a pick",
                          [this, p] {
                              ASSERT_NO_FATAL_FAILURE(SelectEverything());
                              ASSERT_NO_FATAL_FAILURE(Pick(p.button(), p.popup(), p.first));
                          }},
                         {"a second pick", [this, p] {
                              ASSERT_FALSE(form_->PageData->Selection.empty());
                              ASSERT_NO_FATAL_FAILURE(Pick(p.button(), p.popup(), p.first + 1));
                          }}}});
    }
    rows.push_back({"a tab clicked, then a recolour of a selection", {tabClicked, pickOn(pen, 0, 18)}});
    rows.push_back({"a recolour of a selection, then a tab clicked", {pickOn(pen, 0, 18), tabClicked}});
    rows.push_back({"a pick with nothing selected, then a recolour of a selection", {penOnNothing, pickOn(pen, 0, 18)}});
    rows.push_back({"a recolour of a selection, then a pick with nothing selected", {pickOn(pen, 0, 18), penOnNothing}});
    rows.push_back({"the attribute pick, then a recolour of a selection", {shiftPicked, pickOn(pen, 0, 18)}});
    rows.push_back({"a recolour, then the pen colour button on another line",
                    {pickOn(pen, 0, 18), penButtonOnTheSecondLine}});
    int saved = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(DrawLinesAndTextsAndSave("picks" + std::to_string(++saved) + ".vp3"));
        std::vector<std::string> before{DocumentTextWithoutTime(*form_->PageData)};
        for (const Command& command : row.commands) {
            SCOPED_TRACE(command.name);
            ASSERT_NO_FATAL_FAILURE(command.command());
            const std::string after = DocumentTextWithoutTime(*form_->PageData);
            ASSERT_NE(after, before.back()) << "the command changes the drawing";
            before.push_back(after);
        }
        EXPECT_TRUE(Modified());
        before.pop_back();
        while (!before.empty()) {
            SCOPED_TRACE("Ctrl+Z taking back " + row.commands[before.size() - 1].name);
            ASSERT_NO_FATAL_FAILURE(CtrlZ());
            EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), before.back());
            EXPECT_EQ(Tabs()->currentIndex(), form_->PageData->Page->writeLayer);
            ExpectThePickersShowThePage();
            before.pop_back();
        }
    }
}

// The paper dialog moves the sheet's origin to 10 / 5; Ctrl+Z puts it back
// at 0 / 0, and the paper outline drawn goes with it: the print origin
// taken with the mouse afterwards writes the page's origin into the page's
// window, as the drawing was saved.
TEST_F(SettingRunsUserTest, AfterUndoThePaperOutlineIsThePagesAndThePrintOriginTakesIt)
{
    ASSERT_NO_FATAL_FAILURE(DrawALineAndSave("paper.vp3"));
    const std::string before = DocumentTextWithoutTime(*form_->PageData);
    dialogs_.Add([](QDialog& d) {
        auto& sheet = dynamic_cast<TSheetSizeDlg&>(d);
        sheet.LabeledEdit3->setText(QStringLiteral("10"));
        sheet.LabeledEdit4->setText(QStringLiteral("5"));
        QTest::mouseClick(sheet.OKBtn, Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(Choose("ファイル(&F)", TActionId::FileNewPerperSizeAction));
    ASSERT_TRUE(dialogs_.AllStepsUsed());
    ASSERT_NO_FATAL_FAILURE(BackFromADialog());
    const TGPage& page = *form_->PageData->Page;
    ASSERT_EQ(page.left, 10);
    ASSERT_EQ(page.top, 5);
    EXPECT_EQ(form_->Canvas2d->PaperRect.x, 10);
    EXPECT_EQ(form_->Canvas2d->PaperRect.y, 5);
    ASSERT_NO_FATAL_FAILURE(CtrlZ());
    const TGPage& back = *form_->PageData->Page;
    ASSERT_EQ(back.left, 0);
    ASSERT_EQ(back.top, 0);
    const TDCanvas2d::SheetRect& outline = form_->Canvas2d->PaperRect;
    EXPECT_EQ(outline.x, back.left);
    EXPECT_EQ(outline.y, back.top);
    EXPECT_EQ(outline.width, back.width);
    EXPECT_EQ(outline.height, back.height);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    ASSERT_NO_FATAL_FAILURE(Choose("ツール(&T)", TActionId::SetPrintAreaAction));
    ASSERT_EQ(ToolMode, tmPrintOrigin);
    Click(30, 30);
    EXPECT_EQ(form_->PageData->Page->wx1, 0);
    EXPECT_EQ(form_->PageData->Page->wy1, 0);
    EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), before);
}

// Two drawings, one at 1/20 with a grid of 5 and one at 1/1 with a grid of
// 10: the paper panel and the grid's caption name the one in front, after
// a switch through the Window menu as after a grid change undone.
TEST_F(SettingRunsUserTest, ThePaperPanelAndTheGridCaptionNameTheDrawingInFront)
{
    const auto paperPanel = [this] { return Utf8(main_->StatusPanel(int(TStatusPanel::Sheet))->text()); };
    const auto gridCaption = [this] { return Utf8(main_->Action(TActionId::ShowGridAction)->statusTip()); };
    ASSERT_NO_FATAL_FAILURE(DrawALineAndSave("a.vp3"));
    TChildForm* a = form_;
    QMdiSubWindow* aWindow = main_->ActiveDocumentWindow();
    dialogs_.Add([](QDialog& d) {
        auto& sheet = dynamic_cast<TSheetSizeDlg&>(d);
        Retype(sheet.ComboBox1, "20");
        QTest::mouseClick(sheet.OKBtn, Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(Choose("ファイル(&F)", TActionId::FileNewPerperSizeAction));
    dialogs_.Add([](QDialog& d) {
        auto& grid = dynamic_cast<TGridDlg&>(d);
        Retype(grid.ComboBox1, "100");
        Retype(grid.ComboBox2, "100");
        QTest::mouseClick(grid.OKBtn, Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(Choose("ツール(&T)", TActionId::SetGridAction));
    ASSERT_TRUE(dialogs_.AllStepsUsed());
    ASSERT_NO_FATAL_FAILURE(BackFromADialog());
    const std::string aPaper = paperPanel(), aGrid = gridCaption();
    ASSERT_EQ(aPaper, "用紙-420.00×297.00 S=1/20.0");
    ASSERT_EQ(aGrid, "グリッド-100.0×100.0");
    ASSERT_NO_FATAL_FAILURE(DrawALineAndSave("b.vp3"));
    QMdiSubWindow* bWindow = main_->ActiveDocumentWindow();
    const std::string bPaper = paperPanel(), bGrid = gridCaption();
    ASSERT_EQ(bPaper, "用紙-420.00×297.00 S=1/1.0");
    ASSERT_EQ(bGrid, "グリッド-10.0×10.0");
    ASSERT_NO_FATAL_FAILURE(BringInFront(aWindow));
    ASSERT_EQ(form_, a);
    EXPECT_EQ(paperPanel(), aPaper);
    EXPECT_EQ(gridCaption(), aGrid);
    // The grid undone in a: a's grid as it was; then b in front shows b's.
    ASSERT_NO_FATAL_FAILURE(CtrlZ());
    EXPECT_EQ(gridCaption(), "グリッド-200.0×200.0");
    ASSERT_NO_FATAL_FAILURE(BringInFront(bWindow));
    EXPECT_EQ(paperPanel(), bPaper);
    EXPECT_EQ(gridCaption(), bGrid);
}

// Two drawings saved with the same attributes; a pen colour and a pen
// width picked in the second. The first brought in front saves as it was
// opened, unmarked, its steps as they were, and the pickers show its
// attributes; a pick there marks it and is one step. The second, brought
// back, shows and keeps what was picked in it.
TEST_F(SettingRunsUserTest, ADrawingBroughtInFrontKeepsItsAttributesUntilAPickInIt)
{
    ASSERT_NO_FATAL_FAILURE(DrawALineAndSave("a.vp3"));
    TChildForm* a = form_;
    QMdiSubWindow* aWindow = main_->ActiveDocumentWindow();
    const std::string aSaved = DocumentTextWithoutTime(*a->PageData);
    ASSERT_NO_FATAL_FAILURE(DrawALineAndSave("b.vp3"));
    TChildForm* b = form_;
    QMdiSubWindow* bWindow = main_->ActiveDocumentWindow();
    ASSERT_NO_FATAL_FAILURE(Pick(Bar().AttrPenColorSettingButton, *Bar().PopupColorDlg(), 18));
    ASSERT_NO_FATAL_FAILURE(Pick(Bar().AttrPenWidthSettingButton, *Bar().PopupLineWidthDlg(), 5));
    ASSERT_TRUE(Modified());
    const std::int32_t bPen = b->PageData->Page->penColor;
    const double bWidth = b->PageData->Page->penWidth;
    ASSERT_NE(bPen, a->PageData->Page->penColor);
    ASSERT_NE(bWidth, a->PageData->Page->penWidth);

    ASSERT_NO_FATAL_FAILURE(BringInFront(aWindow));
    ASSERT_EQ(form_, a);
    EXPECT_EQ(DocumentTextWithoutTime(*a->PageData), aSaved);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(a->UndoCount(), 1);
    ExpectThePickersShowThePage();
    // The line tool draws with what the pickers show.
    PressButton(TActionId::DrawLineAction);
    Click(10, 20);
    Click(60, 20);
    ASSERT_EQ(FirstLayerFigures(), 2);
    const TZukei& drawn = *a->PageData->Layers[0]->GetChild(1);
    EXPECT_EQ(drawn.penColor, a->PageData->Page->penColor);
    EXPECT_EQ(drawn.penWidth, a->PageData->Page->penWidth);
    ASSERT_NO_FATAL_FAILURE(CtrlZ());
    ASSERT_EQ(FirstLayerFigures(), 1);
    a->PageData->Page->modified = 0;
    PressButton(TActionId::ModeSelectShapesAction);

    ASSERT_NO_FATAL_FAILURE(Pick(Bar().AttrPenColorSettingButton, *Bar().PopupColorDlg(), 21));
    EXPECT_TRUE(Modified());
    EXPECT_NE(DocumentTextWithoutTime(*a->PageData), aSaved);
    ASSERT_NO_FATAL_FAILURE(CtrlZ());
    EXPECT_EQ(DocumentTextWithoutTime(*a->PageData), aSaved);
    ExpectThePickersShowThePage();
    EXPECT_EQ(FirstLayerFigures(), 1);

    ASSERT_NO_FATAL_FAILURE(BringInFront(bWindow));
    ASSERT_EQ(form_, b);
    EXPECT_EQ(b->PageData->Page->penColor, bPen);
    EXPECT_EQ(b->PageData->Page->penWidth, bWidth);
    ExpectThePickersShowThePage();
}

// Commands that find nothing to change, on a drawing just saved (its
// window the sheet's, as the program writes it): the saved bytes stay,
// the drawing is not marked and Undo is as it was, its step taking the
// line away.
TEST_F(SettingRunsUserTest, ACommandThatChangesNothingMarksNothingAndTakesNoStep)
{
    std::vector<Command> rows = {
        {"レイヤ非表示 on nothing",
         [this] {
             Choose("参照(&R)", TActionId::GetHideLayerAction);
             Click(90, 70);
         }},
        {"レイヤ非表示 on the write layer's line",
         [this] {
             Choose("参照(&R)", TActionId::GetHideLayerAction);
             Click(30, 10);
         }},
        {"属性取得 on nothing",
         [this] {
             PressButton(TActionId::GetPropertyAction);
             Click(90, 70);
         }},
        {"属性取得 with Shift on nothing", [this] { ShiftPick(70); }},
        {"レイヤ > 書き込みレイヤをトップへ, the write layer first",
         [this] { Choose("レイヤ(&L)", TActionId::LayerTopAction); }},
        {"レイヤ > 書き込みレイヤをひとつ前へ, the write layer first",
         [this] { Choose("レイヤ(&L)", TActionId::LayerAfterAction); }},
        {"the write layer's tab clicked", [this] { ClickTab(0); }},
        {"編集 > 文字を前面に移動, no text", [this] { Choose("編集(&E)", TActionId::EditOrderTopMojiAction); }},
        {"編集 > 文字・カット線を前面に移動, no text nor cut line",
         [this] { Choose("編集(&E)", TActionId::EditOrderTopCutLineAction); }},
        {"the tab menu's 削除, cancelled",
         [this] {
             prompter_.AddAnswer(MessageResult::Cancel);
             ChooseFromTheTabMenu("削除(&D)");
             BackFromADialog();
         }},
        {"the tab menu's 設定, OK with nothing changed",
         [this] {
             dialogs_.Add([](QDialog& d) {
                 auto* ok = d.findChild<QPushButton*>(QStringLiteral("OKBtn"));
                 ASSERT_NE(ok, nullptr);
                 QTest::mouseClick(ok, Qt::LeftButton);
             });
             ChooseFromTheTabMenu("設定(&S)");
             BackFromADialog();
         }},
    };
    for (const Command& command : PrintFrameCommands())
        rows.push_back(command);
    // Everything selected (the two lines, each alone in its layer and at
    // its top, neither a path, a polygon nor a text), then the command.
    const auto onAll = [this](const char* menu, TActionId id, std::function<void()> before = {}) {
        return [this, menu, id, before] {
            Choose("編集(&E)", TActionId::EditSelectAllAction);
            ASSERT_EQ(form_->PageData->Selection.size(), 2u);
            if (before)
                before();
            Choose(menu, id);
        };
    };
    const auto yes = [this] { prompter_.AddAnswer(MessageResult::Yes); };
    const auto cancel = [this] { prompter_.AddAnswer(MessageResult::Cancel); };
    // The line drawn picked, then the attribute bar's button, whose value
    // is the line's own; the line let go of.
    const auto onTheLine = [this](QToolButton* TAttributeBar::*button) {
        return [this, button] {
            Click(30, 10);
            ASSERT_EQ(form_->PageData->Selection.size(), 1u);
            QTest::mouseClick(Bar().*button, Qt::LeftButton);
        };
    };
    const std::vector<Command> more = {
        {"編集 > すべて選択", [this] { Choose("編集(&E)", TActionId::EditSelectAllAction); }},
        {"配置 > ダイレクト選択, a click on the line and one on nothing",
         [this] {
             Choose("配置(&P)", TActionId::ModeSelectShapesAction);
             Click(30, 10);
             Click(90, 70);
         }},
        {"配置 > グループ選択, a click on the line",
         [this] {
             Choose("配置(&P)", TActionId::ModeSelectGroupAction);
             Click(30, 10);
         }},
        {"配置 > 範囲選択, a box round the line",
         [this] {
             Choose("配置(&P)", TActionId::ModeSelectAction);
             Click(20, 0);
             Click(40, 20);
         }},
        {"編集 > コピー, everything selected", onAll("編集(&E)", TActionId::EditCopy1)},
        {"編集 > 最前面へ, everything selected", onAll("編集(&E)", TActionId::EditOrderTopAction)},
        {"編集 > 最後面へ, everything selected", onAll("編集(&E)", TActionId::EditOrderBottomAction)},
        {"編集 > パスを閉じる, no path", onAll("編集(&E)", TActionId::EditClosePathAction)},
        {"編集 > パスを開く, no path", onAll("編集(&E)", TActionId::EditOpenPathAction)},
        {"編集 > 連続パスの分解, no path", onAll("編集(&E)", TActionId::EditSplitPathAction)},
        {"編集 > パスの合成, no path", onAll("編集(&E)", TActionId::EditCompositionPathAction)},
        {"編集 > 重複線, nothing to tidy", onAll("編集(&E)", TActionId::EditArrangementOfRapLineAction, yes)},
        {"編集 > 同一線, nothing to tidy", onAll("編集(&E)", TActionId::EditSameOfLineAction, yes)},
        {"編集 > 重複線, cancelled", onAll("編集(&E)", TActionId::EditArrangementOfRapLineAction, cancel)},
        {"挿入 > テクスチャ貼付, no polygon", onAll("挿入(&I)", TActionId::InsertTex1Action)},
        {"挿入 > 登録テクスチャの選択, no polygon", onAll("挿入(&I)", TActionId::InsertTex2Action)},
        {"線種, the line's own", onTheLine(&TAttributeBar::AttrPenStyleButton)},
        {"ブラシ色, the line's own", onTheLine(&TAttributeBar::AttrBrushColorButton)},
        {"線端種, the line's own", onTheLine(&TAttributeBar::AttrPenEdgeButton)},
    };
    const std::ptrdiff_t firstStepCounted = std::ptrdiff_t(rows.size());
    rows.insert(rows.end(), more.begin(), more.end());
    int saved = 0;
    for (const Command& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(DrawALineAndSave("unchanged" + std::to_string(++saved) + ".vp3"));
        const std::string before = DocumentTextWithoutTime(*form_->PageData);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_NO_FATAL_FAILURE(row.command());
        EXPECT_TRUE(dialogs_.AllStepsUsed());
        // Back in the select mode, which changes nothing either.
        PressButton(TActionId::ModeSelectShapesAction);
        EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), before);
        EXPECT_FALSE(Modified());
        EXPECT_EQ(form_->UndoCount(), 1);
        // The step Undo holds is still the line's (the later rows leave a
        // selection or a picker behind them: their step count says it).
        if (&row - rows.data() < firstStepCounted) {
            ASSERT_NO_FATAL_FAILURE(CtrlZ());
            EXPECT_EQ(FirstLayerFigures(), 0);
        }
        dialogs_ = ScriptedDialogRunner();
        prompter_ = ScriptedPrompter();
    }
}

// A drawing whose file gives its print window other than its sheet (0, 0
// to 400, 280 on its 420 x 297): the print frame shown, the print origin
// taken or the printer's paper set up puts the sheet's window in, which a
// save writes: the drawing is marked, and one Undo, by Ctrl+Z or from the
// Edit menu, in the tool the command left standing, gives back the window
// it was opened with, also once the frame is switched off again; Save As
// writes that window.
TEST_F(SettingRunsUserTest, AWindowOtherThanTheSheetTakenByThePrintFrameIsOneUndoStep)
{
    std::vector<Command> rows = PrintFrameCommands();
    rows.push_back({"ファイル > 印刷, Escape, 表示 > 印刷範囲の表示 switched off", [this] {
                        Choose("ファイル(&F)", TActionId::PrintFrameShowAction);
                        ASSERT_NO_FATAL_FAILURE(Type(Qt::Key_Escape));
                        ASSERT_TRUE(main_->Action(TActionId::ShowPrintAreaAction)->isChecked());
                        Choose("表示(&V)", TActionId::ShowPrintAreaAction);
                        ASSERT_FALSE(form_->Canvas2d->ShowPageFrame);
                    }});
    const Command undos[] = {
        {"Ctrl+Z", [this] { ASSERT_NO_FATAL_FAILURE(CtrlZ()); }},
        {"編集 > 元に戻る",
         [this] {
             ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
             ASSERT_NO_FATAL_FAILURE(Choose("編集(&E)", TActionId::EditUndoAction));
         }},
    };
    int saved = 0;
    for (const Command& row : rows)
        for (const Command& undo : undos) {
            SCOPED_TRACE(row.name + ", " + undo.name);
            ++saved;
            ASSERT_NO_FATAL_FAILURE(DrawALineAndSave("window" + std::to_string(saved) + ".vp3"));
            TGPage& page = *form_->PageData->Page;
            page.wx1 = 0;
            page.wy1 = 0;
            page.wx2 = 400;
            page.wy2 = 280;
            prompter_.AddAnswer(MessageResult::Ok);
            ASSERT_NO_FATAL_FAILURE(Choose("ファイル(&F)", TActionId::FileSave1));
            ASSERT_TRUE(prompter_.AllAnswersUsed());
            ASSERT_FALSE(Modified());
            const std::string before = DocumentTextWithoutTime(*form_->PageData);
            ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
            ASSERT_NO_FATAL_FAILURE(row.command());
            const TGPage& now = *form_->PageData->Page;
            EXPECT_EQ(now.wx2, now.left + now.width);
            EXPECT_EQ(now.wy2, now.top + now.height);
            EXPECT_TRUE(Modified());
            ASSERT_NO_FATAL_FAILURE(undo.command());
            EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), before);
            EXPECT_EQ(FirstLayerFigures(), 1);
            const AnsiString copy = Folder() + ("copy" + std::to_string(saved) + ".vp3").c_str();
            chooser_.AddChoice(copy);
            ASSERT_NO_FATAL_FAILURE(Choose("ファイル(&F)", TActionId::FileSaveAs1));
            ASSERT_NO_FATAL_FAILURE(BackFromADialog());
            TPageData read;
            ASSERT_TRUE(read.LoadFromFile(copy));
            EXPECT_EQ(read.Page->wx1, 0);
            EXPECT_EQ(read.Page->wy1, 0);
            EXPECT_EQ(read.Page->wx2, 400);
            EXPECT_EQ(read.Page->wy2, 280);
            PressButton(TActionId::ModeSelectShapesAction);
            if (!main_->Action(TActionId::ShowPrintAreaAction)->isChecked())
                Choose("表示(&V)", TActionId::ShowPrintAreaAction);
        }
}

// The sample drawing, whose window is its sheet, a line drawn on it and
// saved: the print frame shown and a click on the sheet change nothing a
// save writes, so the drawing stays unmarked and Undo holds what it held;
// after Escape twice one Ctrl+Z takes the line back.
TEST_F(SettingRunsUserTest, ThePrintFrameAndAClickOnTheSheetLeaveTheSampleAsSaved)
{
    const AnsiString sample = Folder() + "sample.vp3";
    ASSERT_TRUE(QFile::copy(QStringLiteral(KUVO_SOURCE_DIR "/samples/sample.vp3"),
                            QString::fromStdString(FileSystemPath(sample))));
    ASSERT_TRUE(main_->OpenDocument(sample));
    form_ = main_->ActiveForm();
    ASSERT_NE(form_, nullptr);
    const std::string opened = DocumentTextWithoutTime(*form_->PageData);
    ASSERT_NO_FATAL_FAILURE(Choose("作図(&D)", TActionId::DrawLineAction));
    Click(260, 200);
    Click(400, 200);
    ASSERT_NE(DocumentTextWithoutTime(*form_->PageData), opened);
    prompter_.AddAnswer(MessageResult::Ok);
    ASSERT_NO_FATAL_FAILURE(Choose("ファイル(&F)", TActionId::FileSave1));
    ASSERT_FALSE(Modified());
    const std::string saved = DocumentTextWithoutTime(*form_->PageData);
    const int steps = form_->UndoCount();

    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    ASSERT_NO_FATAL_FAILURE(Choose("ファイル(&F)", TActionId::PrintFrameShowAction));
    ASSERT_EQ(ToolMode, tmPrintFrame);
    ASSERT_TRUE(form_->Canvas2d->ShowPageFrame);
    EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), saved);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(form_->UndoCount(), steps);
    Click(350, 210);
    EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), saved);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(form_->UndoCount(), steps);
    ASSERT_NO_FATAL_FAILURE(Type(Qt::Key_Escape));
    ASSERT_NO_FATAL_FAILURE(Type(Qt::Key_Escape));
    EXPECT_FALSE(Modified());
    ASSERT_NO_FATAL_FAILURE(CtrlZ());
    EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), opened);
}

// Each tool chosen from the menu draws its figure, and the next click
// starts another (the dimension tool's third click, as a drafter used to
// three gives it): Escape gives that input up, whichever tool and however
// many points it held, an interrupt taken meanwhile with it, and one Ctrl+Z
// then takes back the figure, the next the line drawn before.
TEST_F(SettingRunsUserTest, AfterEscapeOneCtrlZTakesBackTheFigureAToolDrewLast)
{
    struct Row {
        const char* name;
        TActionId tool;
        std::function<void()> figure;  // the clicks that draw one figure
        std::function<void()> more;    // the input given up
    };
    const auto clicks = [this](std::vector<XY> points) {
        return [this, points] {
            for (const XY& p : points)
                Click(p.x, p.y);
        };
    };
    const auto enter = [this] { ASSERT_NO_FATAL_FAILURE(Type(Qt::Key_Return)); };
    const Row rows[] = {
        {"作図 > ２点", TActionId::DrawLineAction, clicks({{10, 60}, {60, 60}}), clicks({{10, 70}})},
        {"作図 > 中心 (a circle)", TActionId::DrawCircleAction, clicks({{30, 50}, {40, 50}}), clicks({{70, 50}})},
        {"作図 > 四角形", TActionId::DrawBoxAction, clicks({{10, 50}, {60, 70}}), clicks({{70, 30}})},
        {"作図 > ２点間 (a dimension)", TActionId::DrawSunpouAction, clicks({{10, 60}, {60, 60}}), clicks({{10, 70}})},
        {"作図 > 連続点, ended by Enter, two points of the next", TActionId::DrawPolyLineAction,
         [&] {
             clicks({{10, 50}, {30, 60}, {50, 50}})();
             enter();
         },
         clicks({{10, 70}, {30, 75}})},
        {"作図 > ４点 (a curve), two points of the next", TActionId::DrawBezierAction,
         clicks({{10, 50}, {60, 50}, {20, 70}, {50, 70}}), clicks({{10, 30}, {60, 30}})},
        {"作図 > ２点, the next's start, then 参照 > ２点線長 and its first point", TActionId::DrawLineAction,
         clicks({{10, 60}, {60, 60}}),
         [&] {
             clicks({{10, 70}})();
             ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
             ASSERT_NO_FATAL_FAILURE(Choose("参照(&R)", TActionId::GetLengthAction));
             ASSERT_NE(ToolRow(ToolMode).undo, TToolUndo::RestoreDocument);
             clicks({{40, 80}})();
         }},
    };
    int saved = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(DrawALineAndSave("keys" + std::to_string(++saved) + ".vp3"));
        const std::string before = DocumentTextWithoutTime(*form_->PageData);
        ASSERT_NO_FATAL_FAILURE(Choose("作図(&D)", row.tool));
        ASSERT_NO_FATAL_FAILURE(row.figure());
        ASSERT_GT(FirstLayerFigures(), 1);
        const std::string drawn = DocumentTextWithoutTime(*form_->PageData);
        ASSERT_NO_FATAL_FAILURE(row.more());
        ASSERT_EQ(DocumentTextWithoutTime(*form_->PageData), drawn);
        ASSERT_NO_FATAL_FAILURE(Type(Qt::Key_Escape));
        EXPECT_EQ(ToolRow(ToolMode).undo, TToolUndo::RestoreDocument) << int(ToolMode);
        ASSERT_NO_FATAL_FAILURE(CtrlZ());
        EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), before);
        ASSERT_NO_FATAL_FAILURE(CtrlZ());
        EXPECT_EQ(FirstLayerFigures(), 0);
        PressButton(TActionId::ModeSelectShapesAction);
    }
}

// Ctrl+Z undoes the drawing's last step wherever the keyboard was left by
// what the drafter did last, but in a box being typed in: after a picker,
// after the select mode chosen from the menu and a click on the drawing's
// title bar.
TEST_F(SettingRunsUserTest, CtrlZUndoesTheLastStepAfterAPickerAndTheTitleBar)
{
    ASSERT_NO_FATAL_FAILURE(DrawALineAndSave("keys.vp3"));
    // A pen colour from the picker, nothing selected: the drawing's last
    // step, which Ctrl+Z takes back.
    PressButton(TActionId::ModeSelectShapesAction);
    const std::int32_t black = form_->PageData->Page->penColor;
    ASSERT_NO_FATAL_FAILURE(Pick(Bar().AttrPenColorSettingButton, *Bar().PopupColorDlg(), 18));
    ASSERT_NE(form_->PageData->Page->penColor, black);
    ASSERT_NO_FATAL_FAILURE(CtrlZ());
    EXPECT_EQ(form_->PageData->Page->penColor, black);
    EXPECT_EQ(FirstLayerFigures(), 1);
    // 配置 > ダイレクト選択, then a click on the drawing's title bar.
    ASSERT_NO_FATAL_FAILURE(Choose("配置(&P)", TActionId::ModeSelectShapesAction));
    ASSERT_EQ(ToolMode, tmSelectShapes);
    QMdiSubWindow* window = main_->ActiveDocumentWindow();
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(window->width() / 2, title / 2));
    ASSERT_NO_FATAL_FAILURE(CtrlZ());
    EXPECT_EQ(FirstLayerFigures(), 0);
}

}  // namespace
