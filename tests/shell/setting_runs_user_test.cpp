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
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/scripteddialogs.h"
#include "shell/attributebar.h"
#include "tests/common/document_text.h"

#include <QActionGroup>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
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
    struct Picker {
        const char* name;
        std::function<QToolButton*()> button;
        std::function<TAttributePopup&()> popup;
        int first;  // the item picked first, the next ones after it
    };
    const Picker pickers[] = {
        {"pen colour", [this] { return Bar().AttrPenColorSettingButton; },
         [this]() -> TAttributePopup& { return *Bar().PopupColorDlg(); }, 18},
        {"brush colour", [this] { return Bar().AttrBrushColorSettingButton; },
         [this]() -> TAttributePopup& { return *Bar().PopupColorDlg(); }, 21},
        {"font colour", [this] { return Bar().AttrFontColorSettingButton; },
         [this]() -> TAttributePopup& { return *Bar().PopupColorDlg(); }, 25},
        {"line type", [this] { return Bar().AttrPenStyleSettingButton; },
         [this]() -> TAttributePopup& { return *Bar().PopupLineStyleDlg(); }, 2},
        {"pen width", [this] { return Bar().AttrPenWidthSettingButton; },
         [this]() -> TAttributePopup& { return *Bar().PopupLineWidthDlg(); }, 3},
    };
    for (const bool selected : {false, true})
        for (const Picker& p : pickers)
            rows.push_back({std::string("the ") + p.name + " picked" + (selected ? " on everything" : ""),
                            [this, p, selected](int n) {
                                if (selected && n == 0) {
                                    ASSERT_NO_FATAL_FAILURE(SelectEverything());
                                }
                                ASSERT_NO_FATAL_FAILURE(Pick(p.button(), p.popup(), p.first + n));
                            },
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
    const auto bringInFront = [this](QMdiSubWindow* window) {
        QMenu* menu = OpenMenu("ウィンドウ(&W)");
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> entries = main_->WindowList()->actions();
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [window](QAction* e) { return e->text() == window->windowTitle(); });
        ASSERT_NE(entry, entries.end());
        ASSERT_NO_FATAL_FAILURE(ChooseItem(*menu, *entry));
        QCoreApplication::processEvents();
        ASSERT_EQ(main_->ActiveDocumentWindow(), window);
        form_ = main_->ActiveForm();
    };
    ASSERT_NO_FATAL_FAILURE(bringInFront(aWindow));
    ASSERT_EQ(form_, a);
    EXPECT_EQ(paperPanel(), aPaper);
    EXPECT_EQ(gridCaption(), aGrid);
    // The grid undone in a: a's grid as it was; then b in front shows b's.
    ASSERT_NO_FATAL_FAILURE(CtrlZ());
    EXPECT_EQ(gridCaption(), "グリッド-200.0×200.0");
    ASSERT_NO_FATAL_FAILURE(bringInFront(bWindow));
    EXPECT_EQ(paperPanel(), bPaper);
    EXPECT_EQ(gridCaption(), bGrid);
}

// Ctrl+Z undoes the drawing's last step wherever the keyboard was left by
// what the drafter did last, but in a box being typed in: after the
// dimension tool and Escape, after a picker, after a click on the
// drawing's title bar.
TEST_F(SettingRunsUserTest, CtrlZUndoesTheLastStepAfterAToolsEscapeAPickerAndTheTitleBar)
{
    ASSERT_NO_FATAL_FAILURE(DrawALineAndSave("keys.vp3"));
    // The dimension tool (２点間): a dimension, then the first point of the
    // next; Escape.
    ASSERT_NO_FATAL_FAILURE(PressButton(TActionId::DrawSunpouAction));
    Click(10, 60);
    Click(60, 60);
    ASSERT_EQ(FirstLayerFigures(), 2);
    Click(10, 70);
    ASSERT_NO_FATAL_FAILURE(Type(Qt::Key_Escape));
    // The first takes back the point waiting for its end, the next the
    // dimension.
    ASSERT_NO_FATAL_FAILURE(CtrlZ());
    EXPECT_EQ(FirstLayerFigures(), 2);
    ASSERT_NO_FATAL_FAILURE(CtrlZ());
    EXPECT_EQ(FirstLayerFigures(), 1);
    // A pen colour from the picker, nothing selected: the drawing's last
    // step, which Ctrl+Z takes back.
    PressButton(TActionId::ModeSelectShapesAction);
    const std::int32_t black = form_->PageData->Page->penColor;
    ASSERT_NO_FATAL_FAILURE(Pick(Bar().AttrPenColorSettingButton, *Bar().PopupColorDlg(), 18));
    ASSERT_NE(form_->PageData->Page->penColor, black);
    ASSERT_NO_FATAL_FAILURE(CtrlZ());
    EXPECT_EQ(form_->PageData->Page->penColor, black);
    EXPECT_EQ(FirstLayerFigures(), 1);
    // A click on the drawing's title bar, in the select mode.
    QMdiSubWindow* window = main_->ActiveDocumentWindow();
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(window->width() / 2, title / 2));
    ASSERT_NO_FATAL_FAILURE(CtrlZ());
    EXPECT_EQ(FirstLayerFigures(), 0);
}

}  // namespace
