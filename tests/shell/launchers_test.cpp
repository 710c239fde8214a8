// The tool launchers through the main window's actions: each enters its
// tool's first step in the active document window with its prompt, brings
// its strip of the option bar to the top, presses its button and keeps or
// clears the selection; the interrupts push their mode on the window's
// stack.

#include "dialogs/listedit.h"
#include "dialogs/optionframe.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/referencepicks.h"
#include "editor/tooltable.h"
#include "editor/toolmode.h"
#include "figures/selectsetting.h"
#include "figures/sen.h"
#include "platform/beep.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/deffolder.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"
#include <QScrollBar>
#include "shell/documentwindows.h"
#include "platform/filechooser.h"
#include "shell/mainform.h"
#include "tests/shell/scripted_picture_insert.h"
#include "tests/shell/scripted_insert_dialogs.h"
#include "document/figurefile.h"
#include "figures/group.h"

#include <QAction>
#include <QCoreApplication>
#include <QAbstractButton>
#include <QActionGroup>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using A = TActionId;

// The expected prompts are UTF-8 literals and the status panel's text is a QString, so they are
// decoded before the comparison. Texts that went to the prompter are compared through Sjis
// instead.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Prompts that several rows expect stand here once; a prompt that belongs to one action is written
// out in its row. They are compared whole, so a change of wording, width of a digit or spacing in
// the program fails the rows that use it.
constexpr const char* kShapes = "図形を指定してください。<LD>範囲指定 <L>図形指定 Shift+<L>追加指定・解除";
constexpr const char* kStart = "始点を指定してください。<L>任意点 <R>検索点";
constexpr const char* kPlace = "配置点を指定してください。<L>任意点 <R>検索点";
constexpr const char* kCentre = "中心点を指定してください。<L>任意点 <R>検索点";
constexpr const char* kLine1 = "線分１を指定してください。<L>線分指示";
// EditSetFromPosAction has nearly the same prompt without the ending about Shift, so its row
// spells the text out and must not be folded into this constant.
constexpr const char* kBase = "基点をマウスで指示してください。<L>任意点 <R>検索点 +<Shift>連続";
constexpr const char* kMirror = "基準線をマウスで指示してください。<L>線分";

// Builds a real main window with its document windows over scripted services, so that no launcher
// waits for a person. Tests trigger actions and then read the global ToolMode, the form's
// InterruptDepth, the prompt and the pressed buttons. The services are members and so are
// installed before SetUp creates the window.
class LauncherTest : public ::testing::Test {
protected:
    // A fatal assertion here ends SetUp and gtest skips the test body, but TearDown still runs;
    // resetting the two null pointers there is harmless.
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        // The figure placement needs a file that exists, so an empty drawing is saved under this
        // name and figureFiles_ answers with it.
        figureFiles_.file = FromFileSystemPath(temp_.path().toStdString()) + "/one.pdz";
        TList none;
        ASSERT_TRUE(SaveFigureFile(figureFiles_.file, none, XY{}, nullptr, nullptr));
        blocks_.reply = 0;
        // Runs on the drawing that the block list is given. It adds one group holding one line to
        // the Reference list, so that there is a definition to place. This edit is why the
        // InsertBlockAction row expects a modified drawing.
        blocks_.edit = [](TPageData& doc) {
            auto* definition = new TGroup();
            definition->AddChild(new TSen(0, 0, 1, 0));
            doc.Reference->AddChild(definition);
        };
        // The ini file lies in the test's own temporary folder, so settings written by one test
        // are not there for the next.
        main_ = std::make_unique<TDPMainForm>(FromFileSystemPath(temp_.path().toStdString()) + "/kuvo.ini");
        windows_ = std::make_unique<TDocumentWindows>(*main_);
    }
    void TearDown() override
    {
        // The document windows were constructed on a reference to the main window, so they go
        // first.
        windows_.reset();
        main_.reset();
    }
    // Makes a new drawing through the main window and returns its form. The check is an EXPECT
    // because gtest's fatal assertions need a function returning void; callers assert on the
    // result themselves before they use it.
    TChildForm* OpenDocument()
    {
        main_->FileNew1Execute();
        TChildForm* form = main_->ActiveForm();
        EXPECT_NE(form, nullptr);
        return form;
    }
    // A fresh start: the select mode, nothing pressed, one line selected.
    TSen* Reset(TChildForm& form)
    {
        // Also ends whatever the previous row pushed: the interrupt test expects a depth of
        // exactly 1 in each row though all its rows share one window.
        form.SetToolMode(tmSelectShapes, AnsiString());
        // setChecked does not emit triggered, so the buttons come up without a launcher being run
        // by that signal.
        for (QAction* action : main_->ToolGroup()->actions())
            action->setChecked(false);
        // The interrupt buttons are reset by their own call, apart from the tool group's loop
        // above.
        main_->UncheckInterruptActions(false);
        TPageData& doc = *form.PageData;
        // The page keeps the lines of earlier calls, as nothing here deletes them. Deselecting
        // first leaves the new line as the one selected figure.
        doc.DeselectAll();
        auto* line = static_cast<TSen*>(doc.AddLine(10, 10, 50, 30, 0, 1));
        // The selection is recorded twice, as a flag on the figure and as an entry in the page's
        // list; the two are set together here so that they agree.
        line->SetSelected(true);
        doc.Selection.push_back(line);
        // Cleared last, so that adding and selecting the line does not count when a test asks
        // whether the launcher changed the drawing.
        doc.Page->modified = 0;
        return line;
    }
    // Panel 0 of the status bar is where the tools' prompts appear.
    QString Prompt() const { return main_->StatusPanel(0)->text(); }
    std::vector<A> Checked() const
    {
        // Collects the pressed buttons in the order of AllActionIds, so expected lists have to be
        // in ascending id order too; tests that build theirs from a row sort it first.
        std::vector<A> checked;
        // HasAction is asked first, so that Action is not called for an id without one. Outside
        // the tool group, actions that check themselves are left out: they are plain on/off
        // options and say nothing about the tool.
        for (const TActionId id : AllActionIds())
            if (main_->HasAction(id) && main_->Action(id)->isChecked() &&
                (InToolGroup(id) || !ActionAutoChecks(id)))
                checked.push_back(id);
        return checked;
    }

    // Declared first and therefore destroyed last, so the folder outlives the windows and services
    // that work with files in it.
    QTemporaryDir temp_;
    // Here and below each service is declared before the scope object that installs it. Members
    // are destroyed in reverse order, so the installation ends while its service still exists.
    FixedPrinterService printer_;
    ScopedPrinterService installedPrinter_{printer_};
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    // The picture placement starts only with a picture to place.
    ScriptedPictureInsert pictures_{40, 30};
    ScopedPictureInsert installedPictures_{pictures_};
    // The figure placement starts with a figure file chosen in the browser,
    // the block placement with a block chosen in the list (the list's copy
    // of the drawing holds the definition).
    struct AnyFigureFile : ScriptedFileBrowser {
        // Filled in by SetUp once the temporary folder's path is known.
        AnsiString file;
        bool Browse(QWidget* parent, Request& request, AnsiString& chosen) override
        {
            // The choice is added at each call, just before the base class answers with it, so a
            // test can start the placement any number of times without preparing the browser.
            AddChoice(file);
            return ScriptedFileBrowser::Browse(parent, request, chosen);
        }
    } figureFiles_;
    ScopedFileBrowser installedFigureFiles_{figureFiles_};
    ScriptedBlockList blocks_;
    ScopedBlockList installedBlocks_{blocks_};
    // Kept as pointers, so that SetUp can create the windows after the files are written and
    // TearDown can destroy them in a chosen order.
    std::unique_ptr<TDPMainForm> main_;
    std::unique_ptr<TDocumentWindows> windows_;
};

// A launcher as the user sees it run.
struct SetRow {
    // The action that is triggered; its button need not be the one pressed afterwards, see
    // pressed.
    A action;
    // The expected ToolMode as a plain number, not as an enumerator, so that a changed enumerator
    // value fails the row instead of passing unnoticed.
    int mode;
    const char* prompt;
    const char* strip;  // object name of the strip on top; null: unchanged
    const char* title;  // the strip's title afterwards; null: not looked at
    std::optional<A> pressed = {};  // the button pressed afterwards (default: the action's own)
    bool keepsSelection = false;
    bool pressesNone = false;
    bool marksModified = false;  // what its dialog was answered changed the drawing
};

// Triggers the launchers one after another in a single window, each from the state Reset makes,
// and compares everything the user would see. Since the window is shared, a row also shows that
// its launcher copes with the strip the row before it left on top.
TEST_F(LauncherTest, EveryToolLauncherEntersItsFirstStep)
{
    // The trailing fields are positional. The EditTextAction row ends in {}, true: its own button
    // is pressed and the selection kept. The InsertBlockAction row ends in {}, false, true, true:
    // the selection is cleared, no button is pressed and the drawing is modified. A field inserted
    // in the middle of SetRow would shift these meanings.
    const SetRow rows[] = {
        {A::ModeSelectShapesAction, 2, kShapes, "EditPanel", "座標"},
        {A::ModeSelectGroupAction, 15,
         "図形をグループ単位で指定してください。<LD>範囲指定 <L>図形指定 Shift+<L>追加指定・解除", "EditPanel",
         nullptr},
        {A::ModeSelectPointAreaAction, 24, "範囲を指定してください。<LD>範囲指定 <L>図形指定 Shift+<L>追加指定・解除",
         "EditPanel", nullptr},
        {A::ModeSelectOneAction, 38, kShapes, "EditPanel", nullptr, {}, true},
        {A::ModeSelecttingOneAction, 38, kShapes, "EditPanel", nullptr, A::ModeSelectOneAction, true},
        {A::DrawLineAction, 135, kStart, "LinePanel1", "線分"},
        {A::DrawPolyLineAction, 120, kStart, "LinePanel1", "連線"},
        {A::DrawDoubleLineAction, 165, kStart, "LinePanel1", "２線"},
        {A::DrawBezierAction, 122, kStart, "LinePanel1", "曲線"},
        {A::DrawPolyBezierAction, 126, kStart, "LinePanel1", "曲線"},
        {A::DrawTePolyBezierAction, 128, "端点Ａを指定してください。<L>任意点 <R>検索点", "LinePanel1", "曲線"},
        {A::DrawCenterLineAction, 142, "基準点１を指定してください。<L>任意点 <R>検索点", "LinePanel3", nullptr},
        {A::EditVTrimAction, 49, kLine1, "TrimPanel", nullptr},
        {A::EditTrimAction, 51, kLine1, "LineEditPanel", "トリム"},
        {A::EditDrawOffsetAction, 56, kLine1, "LinePanel2", nullptr},
        {A::EditDelLineAction, 58, "線分を指定してください。<L>部分消去 <R>消去", "LineEditPanel", "線消去"},
        {A::EditArcTrimAction, 53, "円弧を指定してください。<L>選択", "LineEditPanel", nullptr},
        {A::DrawHatchAction, 185, kStart, "LineEditPanel", "ﾊﾟﾀｰﾝ", {}, false, true},
        {A::DrawCircleAction, 146, kCentre, "CirclePanel", nullptr},
        {A::DrawEllipseAction, 148, "開始点を指定してください。<L>任意点 <R>検索点", "CirclePanel", nullptr},
        {A::DrawArc3Action, 150, "開始端点を指定してください。<L>任意点 <R>検索点", "CirclePanel", nullptr},
        {A::DrawArcAction, 153, kCentre, "CirclePanel", nullptr},
        {A::DrawArcSetupPosAction, 156, "円位置を指定してください <L>任意点　<R>検索点", "CirclePanel", nullptr,
         A::DrawCircleAction},
        {A::DrawTenAction, 119, kPlace, "CirclePanel", nullptr},
        {A::DrawBoxAction, 139, kStart, "BoxPanel", nullptr},
        {A::DrawBoxSetupPosAction, 141, "図形位置を指定してください <L>任意点　<R>検索点", "BoxPanel", nullptr,
         A::DrawBoxAction},
        {A::DrawTextAction, 157, kPlace, "TextPanel", nullptr},
        {A::EditTextAction, 62, "編集文字を指定してください。<L>文字変更", "TextPanel", nullptr, {}, true},
        {A::DrawTenPolygonAction, 98, "点を指定してください。<L>任意点 <R>検索点", "PolygonPanel", nullptr},
        {A::DrawSenPolygonAction, 96, "開始辺を指定してください。<L>辺指定", "PolygonPanel", nullptr},
        {A::DrawEnPolygonAction, 109,
         "書込線種色の線分又は円弧で囲まれた内部を指定してください。<L>内部点指定", "PolygonPanel", nullptr},
        {A::DrawRectPolygonAction, 92, kStart, "PolygonPanel", nullptr},
        {A::DrawPlygonLineAction, 94, kStart, "PolygonLinePanel", nullptr},
        {A::DrawOffsetSenPolygonAction, 101, "線分を指定してください。<L>線分指定", "PolyOffsetPanel", nullptr, {},
         true},
        {A::DrawOffsetSenPolygon2Action, 103, "点１を指定してください。<L>任意点 <R>検索点", "PolyOffsetPanel",
         nullptr},
        {A::DrawOffsetPolygonAction, 100,
         "オフセットを作るポリゴンを指定してください。<L>後ろに作成 <R>前に作成", "PolyOffsetPanel", nullptr},
        {A::DrawCutPolygonAction, 106, "切断するポリゴンを指定してください。<L>ポリゴン指示", "PolygonPanel",
         nullptr},
        {A::DrawOrPolygonAction, 110, "ＯＲ合成するポリゴン１を指定してください。<L>ポリゴン指示", "PolygonPanel",
         nullptr},
        {A::DrawAndPolygonAction, 112, "ＡＮＤ合成するポリゴン１を指定してください。<L>ポリゴン指示",
         "PolygonPanel", nullptr},
        {A::EditOrPolygonAction, 110, "合成するポリゴン１を指定してください。<L>ポリゴン指示", "PolygonPanel",
         nullptr, A::DrawCutPolygonAction},
        {A::DrawConvexHullPolygonAction, 114, kStart, "PolygonPanel", nullptr},
        {A::DrawMovePolygonPointAction, 28, "ポリゴンを指定してください。<L>ポリゴン指示", nullptr, nullptr, {},
         true},
        {A::DrawFaceAction, 178, kStart, "PolygonPanel", "面属性"},
        {A::Draw4PFaceAction, 180, kStart, "PolygonPanel", "面属性"},
        {A::DrawFaceRotateAction, 184, "面を指定してください。<L>回転", "PolygonPanel", "面属性"},
        {A::DrawGraphAction, 176, "要素を指定してください。<L>任意点 <R>検索点", "GraphEditPanel", nullptr,
         A::DrawEdgeAction},
        {A::DrawVertAction, 173, "要素点を指定してください。<L>任意点 <R>検索点", "GraphEditPanel", nullptr},
        {A::DrawEdgeAction, 174, "要素点を指定してください。<L>要素点", "GraphEditPanel", nullptr},
        {A::DeleteVertexAction, 177, "消去する要素点を指定してください。<L>要素点", "GraphEditPanel", nullptr,
         A::DrawEdgeAction},
        {A::DrawParametricAction, 31, "図形の要素点を囲む範囲の始点を指定してください。<L>任意点 <R>検索点",
         "GraphEditPanel", "直線変形"},
        {A::DrawFreeHenkeiAction, 43, kStart, "GraphEditPanel", "四角変形"},
        {A::DrawSunpouAction, 130, kStart, "SunpouPanel", "寸法線分"},
        {A::SunpouHenkouAction, 187, "属性を変更する寸法図形を指定してください。<L>指示", "SunpouPanel",
         "寸法属性", A::DrawSunpouAction},
        {A::DrawNorisiroAction, 158, "辺を指定してください。<L>辺指定", nullptr, nullptr},
        {A::DrawNorisiro2Action, 160, "点１を指定してください。<L>任意点 <R>検索点", nullptr, nullptr},
        {A::DrawYanetomeAction, 163, "辺を指定してください。<L>辺指定", nullptr, nullptr},
        {A::SetMacroModeAction, 188, "マクロモード", "EditPanel", nullptr, {}, false, true},
        {A::InsertImageAction, 117, kPlace, "ZukeiPanel", nullptr},
        {A::InsertZukei2Action, 167, kPlace, "ZukeiPanel", nullptr},
        {A::InsertBlockAction, 168, kPlace, "ZukeiPanel", nullptr, {}, false, true, true},
        // The print frame renders the page again; its window the sheet's,
        // the drawing is as it was.
        {A::PrintFrameShowAction, 170, kShapes, "PrintPanel", nullptr, {}, false, true},
    };
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    for (const SetRow& row : rows) {
        // Names the action in each failure message, since all rows run through the same
        // assertions.
        SCOPED_TRACE(std::string(ActionName(row.action)));
        // Each call adds a new line, so the pointer has to be taken anew for each row; the earlier
        // lines are no longer selected.
        TSen* line = Reset(*form);
        // Something pending that every launcher pops up.
        main_->Action(A::GetAngleAction)->setChecked(true);
        // Taken after Reset and right before the trigger, for the rows without a strip:
        // DrawNorisiroAction, for one, must leave on top whatever the row before it brought up.
        const QFrame* stripBefore = main_->OptionFrame()->CurrentStrip();
        main_->Action(row.action)->trigger();
        EXPECT_EQ(ToolMode, row.mode);
        // These tools replace the current mode. A depth of 1 would mean that the launcher pushed
        // its mode as the interrupts do.
        EXPECT_EQ(form->InterruptDepth, 0);
        EXPECT_EQ(Prompt(), U(row.prompt));
        const QFrame* strip = main_->OptionFrame()->CurrentStrip();
        if (row.strip == nullptr) {
            EXPECT_EQ(strip, stripBefore);
        } else {
            EXPECT_EQ(strip->objectName(), QString::fromLatin1(row.strip));
        }
        if (row.title != nullptr) {
            // CurrentStrip returns a pointer to const while Title takes a mutable one; the cast
            // bridges that and nothing is written through it.
            EXPECT_EQ(main_->OptionFrame()->Title(const_cast<QFrame*>(strip))->text(), U(row.title));
        }
        if (row.pressesNone) {
            EXPECT_EQ(Checked(), std::vector<A>{});
        } else {
            // Without an entry in pressed the action's own button is expected, so DrawLineAction
            // expects itself. DrawArcSetupPosAction expects DrawCircleAction alone.
            // GetAngleAction, checked above, would show up here as an extra entry if it had not
            // been popped up.
            EXPECT_EQ(Checked(), std::vector<A>{row.pressed.value_or(row.action)});
        }
        // The line was selected by Reset, so for most rows this proves that the launcher cleared
        // the selection, and for the others that it left it alone.
        EXPECT_EQ(line->selected != 0, row.keepsSelection);
        // A tool chosen changes nothing of the drawing.
        EXPECT_EQ(form->PageData->Page->modified != 0, row.marksModified);
    }
}

// One interrupt and what it must leave behind. Strip and selection need no fields, as the strip is
// not looked at and the selection must survive in each row.
struct PushedRow {
    A action;
    int mode;
    const char* prompt;
    // False for the actions whose button must not show as pressed; the test then expects the
    // drawing tool's button alone.
    bool pressesItsButton = true;
};

// Runs each interrupt over a pressed drawing button. In contrast to the tool launchers, the mode
// goes on the form's stack, the button below stays pressed and the selected line stays selected,
// because several of these modes work on the selection.
TEST_F(LauncherTest, EveryInterruptPushesItsModeAndKeepsTheSelection)
{
    const PushedRow rows[] = {
        {A::EditSetFromPosAction, 8, "基点をマウスで指示してください。<L>任意点 <R>検索点", false},
        {A::EditSetToPosAction, 7, "配置点をマウスで指示してください。<L>任意点 <R>検索点", false},
        {A::EditFukusha, 10, kBase},
        {A::EditIdou, 12, kBase},
        {A::EditHantenFukushaAction, 13, kMirror},
        {A::EditHantenIdouAction, 14, kMirror},
        {A::EditSendanIdouAction, 40, "移動基準点をマウスで指示してください。<L>線分"},
        {A::GetELengthAction, 75, "長さを取得する線分をマウスで指示してください。<L>線分指示"},
        {A::GetEAngleAction, 76, "角度を取得する線分をマウスで指示してください。<L>線分指示"},
        {A::GetLengthAction, 77, "長さを取得する第１点をマウスで指示してください。<L>任意点 <R>検索点"},
        {A::GetAngleAction, 79, "角度を取得する原点をマウスで指示してください。<L>任意点 <R>検索点"},
        {A::GetPropertyAction, 84,
         "属性取得する図形を指示してください。<L>線色・線端 +<Ctrl>塗色 <R>塗色・文字色・テクスチャ +<Shift>レイヤ"},
        {A::GetHideLayerAction, 85, "非表示にするレイヤに含まれる図形をマウスで指示してください。<L><R>図形指示"},
        {A::EditDeleteClipAreaAction, 87, "消去範囲を指定してください。<L><R>矩形範囲始点指示"},
        {A::SetPrintAreaAction, 169, "印刷範囲（矩形）の基準点を指定してください。<L>任意点 <R>検索点", false},
        {A::EditSetBaseEdgeAction, 67, "角度をＸ軸を平行にする図形を指定してください。<L>図形指示", false},
    };
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    for (const PushedRow& row : rows) {
        SCOPED_TRACE(std::string(ActionName(row.action)));
        TSen* line = Reset(*form);
        // The placement point asks for a base point: without one the
        // action is disabled.
        if (row.action == A::EditSetToPosAction)
            form->SetBasePointTo(0, 0);
        // Presses the button without running its launcher: a triggered line tool would clear the
        // selection that the interrupt is expected to keep.
        main_->Action(A::DrawLineAction)->setChecked(true);
        main_->Action(row.action)->trigger();
        EXPECT_EQ(ToolMode, row.mode);
        // Exactly one level, though the row before pushed one as well: Reset has taken that one
        // away.
        EXPECT_EQ(form->InterruptDepth, 1);
        EXPECT_EQ(Prompt(), U(row.prompt));
        std::vector<A> pressed{A::DrawLineAction};
        if (row.pressesItsButton)
            pressed.push_back(row.action);
        // Checked lists by id, and whether an interrupt's id comes before or after DrawLineAction
        // differs from row to row, hence the sort in place of a fixed order.
        std::sort(pressed.begin(), pressed.end());
        EXPECT_EQ(Checked(), pressed);
        EXPECT_TRUE(line->selected != 0);
    }
}

// The base point belongs to the document window, while the action and the option values belong to
// the main window. The test follows it from one to the other: no point, point set, point forgotten
// with the next tool.
TEST_F(LauncherTest, ThePlacementPointFollowsTheWindowsBasePoint)
{
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    QAction* place = main_->Action(A::EditSetToPosAction);
    // Starting a tool leaves the window without a base point, which gives the test a known
    // beginning.
    main_->Action(A::DrawLineAction)->trigger();
    EXPECT_FALSE(place->isEnabled());
    // Called on the form alone; the action's enabling and the two option values below have to
    // follow without a further call.
    form->SetBasePointTo(10, 20);
    EXPECT_TRUE(place->isEnabled());
    EXPECT_EQ(main_->OptionValues().baseX, 10.0);
    EXPECT_EQ(main_->OptionValues().baseY, 20.0);
    // Another tool forgets the base point and the bar's transform boxes.
    main_->OptionFrame()->EditDxEdit->setText("5");
    main_->Action(A::DrawCircleAction)->trigger();
    EXPECT_FALSE(place->isEnabled());
    // The box held 5 just before the tool was started, so 0 shows that it was really cleared.
    EXPECT_EQ(main_->OptionFrame()->EditDxEdit->text(), QStringLiteral("0"));
}

// ModeSelectAction is a mixture: it pushes its mode like an interrupt, yet clears the selection
// and pops up the drawing button like a tool. That is why it has a test of its own and no row in
// either table.
TEST_F(LauncherTest, RangeSelectionPushesAndClearsTheSelection)
{
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    TSen* line = Reset(*form);
    main_->Action(A::DrawLineAction)->setChecked(true);
    main_->Action(A::ModeSelectAction)->trigger();
    EXPECT_EQ(ToolMode, 0);
    EXPECT_EQ(form->InterruptDepth, 1);
    EXPECT_EQ(Prompt(), U("範囲の始点を指定してください。<L>任意点 <R>検索点"));
    // The line tool's button, pressed above, must be up here, which differs from the other
    // interrupts.
    EXPECT_EQ(Checked(), std::vector<A>{A::ModeSelectAction});
    EXPECT_EQ(line->selected, 0);
    // Dropping the selection does not count as a change of the drawing.
    EXPECT_EQ(form->PageData->Page->modified, 0);
    EXPECT_EQ(main_->OptionFrame()->CurrentStrip(), main_->OptionFrame()->EditPanel);
}

// These actions wait for a reference point inside the running tool, so the tool goes on: mode 135
// stays and the stack is not touched, and just the prompt and the buttons change.
TEST_F(LauncherTest, ThePromptOnlyReferencesLeaveTheModeAndPressTheirButton)
{
    const struct {
        A action;
        const char* prompt;
    } rows[] = {
        {A::GetCircleSplitPointAction, "８分割点を取得する円をマウスで指示してください。<R>円分割近傍点指示"},
        {A::GetCircleCenterPointAction, "中心点を取得する図形をマウスで指示してください。<R>図形指示"},
        {A::GetAPointAction, "検索するＡ点をマウスで指示してください。<L>任意点 <R>検索点"},
        {A::GetBPointAction, "検索するＢ点をマウスで指示してください。<L>任意点 <R>検索点"},
    };
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    Reset(*form);
    // Triggered, not merely checked, because the mode that has to survive is compared below. There
    // is no Reset between the rows.
    main_->Action(A::DrawLineAction)->trigger();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(ActionName(row.action)));
        main_->Action(row.action)->trigger();
        EXPECT_EQ(ToolMode, 135);
        EXPECT_EQ(Prompt(), U(row.prompt));
        // Two buttons are expected in each row although the loop never pops any up, so the window
        // must release the previous reference button by itself, also when going from a circle
        // reference to the A point.
        std::vector<A> pressed{A::DrawLineAction, row.action};
        std::sort(pressed.begin(), pressed.end());
        EXPECT_EQ(Checked(), pressed);
    }
}

// No document is opened here. The launchers fall into two kinds: some return silently, the others
// show one message asking for a new sheet. Neither kind may alter the buttons.
TEST_F(LauncherTest, WithoutADocumentNothingHappensOrTheUserIsToldToMakeOne)
{
    const struct {
        A action;
        bool message;
    } rows[] = {
        {A::DrawLineAction, false},          {A::ModeSelectShapesAction, false},
        {A::EditFukusha, false},             {A::GetAPointAction, false},
        {A::EditSendanIdouAction, false},    {A::DrawSenPolygonAction, true},
        {A::DrawOffsetPolygonAction, true},  {A::DrawMovePolygonPointAction, true},
        {A::EditOrPolygonAction, true},      {A::EditSenhenAction, true},
    };
    // A button pressed beforehand makes it visible if a launcher that gives up still clears or
    // changes the group.
    main_->Action(A::DrawCircleAction)->setChecked(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(ActionName(row.action)));
        const std::size_t before = prompter_.Texts().size();
        main_->Action(row.action)->trigger();
        // The pressed button stays, and no other is pressed.
        EXPECT_EQ(Checked(), std::vector<A>{A::DrawCircleAction});
        if (row.message) {
            // Fatal, because back() below must not be called on an empty list. It also demands
            // exactly one message, not just some message.
            ASSERT_EQ(prompter_.Texts().size(), before + 1);
            // The prompter records the program's own AnsiString text, so the expected wording is
            // converted with Sjis and not with U.
            EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"用紙を新規作成してしてください。"));
            EXPECT_EQ(prompter_.Captions().back(), Sjis(u8"動作のポイント"));
        } else {
            EXPECT_EQ(prompter_.Texts().size(), before);
        }
    }
}

}  // namespace

namespace {

// The transforms do not nest in one another: while one of them is pending the others are ignored.
// A measuring pick may still interrupt it, and the stack then unwinds one level at a time, 75 to
// 13 to 135.
TEST_F(LauncherTest, DuringAMirrorCopyTheOtherTransformsDoNothingAndAMeasureNests)
{
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    Reset(*form);
    // Puts mode 135 at the bottom of the stack, so that the last PopToolMode has a known mode to
    // return to.
    main_->Action(A::DrawLineAction)->trigger();
    main_->Action(A::EditHantenFukushaAction)->trigger();
    ASSERT_EQ(ToolMode, 13);
    ASSERT_EQ(form->InterruptDepth, 1);
    const QString mirrorPrompt = Prompt();
    // The list ends with the mirror copy itself: choosing it a second time must not push it again.
    for (const A other : {A::EditFukusha, A::EditIdou, A::EditHantenIdouAction, A::EditSendanIdouAction,
                          A::EditHantenFukushaAction}) {
        SCOPED_TRACE(std::string(ActionName(other)));
        main_->Action(other)->trigger();
        EXPECT_EQ(ToolMode, 13);
        EXPECT_EQ(form->InterruptDepth, 1);
        EXPECT_EQ(Prompt(), mirrorPrompt);
        // Written in id order, as Checked reports it. Triggering a checkable QAction toggles it,
        // so this also demands that the window puts the buttons back: the refused one up and, when
        // the mirror copy is chosen again, its own down.
        EXPECT_EQ(Checked(), (std::vector<A>{A::EditHantenFukushaAction, A::DrawLineAction}));
    }
    // A measure interrupts the mirror tool; both unwind to where they were.
    main_->Action(A::GetELengthAction)->trigger();
    EXPECT_EQ(ToolMode, 75);
    // The measure sits on top of the mirror copy, which sits on the line tool. Each PopToolMode
    // below takes away one level.
    EXPECT_EQ(form->InterruptDepth, 2);
    form->PopToolMode();
    EXPECT_EQ(ToolMode, 13);
    // The prompt comes back along with the mode, so the user reads again what the interrupted tool
    // was waiting for.
    EXPECT_EQ(Prompt(), mirrorPrompt);
    form->PopToolMode();
    EXPECT_EQ(ToolMode, 135);
    EXPECT_EQ(form->InterruptDepth, 0);
}

// Two interrupts are nested, a move and an angle measure. Starting a drawing tool discards both at
// once instead of returning through them.
TEST_F(LauncherTest, ADrawingToolEmptiesTheStackAndPopsTheInterruptButtonUp)
{
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    Reset(*form);
    main_->Action(A::EditIdou)->trigger();
    main_->Action(A::GetAngleAction)->trigger();
    // Fatal, because without two levels the rest would prove nothing about emptying a stack.
    ASSERT_EQ(form->InterruptDepth, 2);
    main_->Action(A::DrawCircleAction)->trigger();
    EXPECT_EQ(ToolMode, 146);
    EXPECT_EQ(form->InterruptDepth, 0);
    EXPECT_EQ(Checked(), std::vector<A>{A::DrawCircleAction});
}

// The shear move is refused before anything is pushed. With a document open the missing selection
// is reported; without a document the same action stays silent, as an earlier test shows.
TEST_F(LauncherTest, ShearMoveWithoutASelectionSaysSoAndChangesNothing)
{
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    Reset(*form);
    main_->Action(A::DrawLineAction)->trigger();
    // Done after the line tool has started, right before the action under test, so that the page
    // has no selection whatever the launcher did with it.
    form->PageData->DeselectAll();
    const std::size_t before = prompter_.Texts().size();
    main_->Action(A::EditSendanIdouAction)->trigger();
    ASSERT_EQ(prompter_.Texts().size(), before + 1);
    EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"選択図形がありません"));
    // Mode, depth and buttons are all as the line tool left them; a refusal that came after the
    // push would show in one of the three.
    EXPECT_EQ(ToolMode, 135);
    EXPECT_EQ(form->InterruptDepth, 0);
    EXPECT_EQ(Checked(), std::vector<A>{A::DrawLineAction});
}

// Presses A, B and A again, so the exclusion is checked in both directions and a return to the
// first button is covered as well.
TEST_F(LauncherTest, TheTwoPointPickPressesOneOfItsButtonsAtATime)
{
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    main_->Action(A::GetAPointAction)->trigger();
    EXPECT_TRUE(main_->Action(A::GetAPointAction)->isChecked());
    main_->Action(A::GetBPointAction)->trigger();
    EXPECT_FALSE(main_->Action(A::GetAPointAction)->isChecked());
    EXPECT_TRUE(main_->Action(A::GetBPointAction)->isChecked());
    main_->Action(A::GetAPointAction)->trigger();
    EXPECT_TRUE(main_->Action(A::GetAPointAction)->isChecked());
    EXPECT_FALSE(main_->Action(A::GetBPointAction)->isChecked());
    // The circle references exclude each other.
    main_->Action(A::GetCircleSplitPointAction)->trigger();
    main_->Action(A::GetCircleCenterPointAction)->trigger();
    EXPECT_FALSE(main_->Action(A::GetCircleSplitPointAction)->isChecked());
    EXPECT_TRUE(main_->Action(A::GetCircleCenterPointAction)->isChecked());
}

// The attribute-selection dialog as the user answers it.
class ScriptedAttrSelectDialog : public TAttrSelectDialog {
public:
    // Answers as if the user had ticked the lines and accepted. The setting is changed in place
    // through the reference, which is how the test can find it in the main window afterwards.
    bool ShowModal(QWidget*, TChildForm&, TSelectSetting& setting) override
    {
        ++shown;
        setting.lines = true;
        return true;
    }
    // Lets the test demand that the dialog came up exactly once.
    int shown = 0;
};

// ModeSelecttingOneAction first asks for the filter and then enters the same mode 38, with the
// same button, as ModeSelectOneAction.
TEST_F(LauncherTest, AttributeSelectionAsksTheFilterFirstAndKeepsTheSelection)
{
    // Declared before the scope that installs it, so the installation ends first.
    ScriptedAttrSelectDialog dialog;
    ScopedAttrSelectDialog installed(dialog);
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    TSen* line = Reset(*form);
    main_->Action(A::ModeSelecttingOneAction)->trigger();
    EXPECT_EQ(dialog.shown, 1);
    // The scripted answer has arrived in the main window's own setting, not in a copy that is
    // dropped with the dialog.
    EXPECT_TRUE(main_->SelectSetting().lines);
    // The document windows filter by the main window's one setting.
    EXPECT_EQ(windows_->SelectFilter(), &main_->SelectSetting());
    EXPECT_EQ(ToolMode, 38);
    EXPECT_NE(line->selected, 0);
    EXPECT_EQ(Checked(), std::vector<A>{A::ModeSelectOneAction});
}

// The symbol sets as the line symbols will read them.
class ScriptedLineSymbolSets : public TLineSymbolSets {
public:
    // Returning false stands for a cancelled chooser and leaves the three outputs as they were.
    // Otherwise it names set 3 of a made-up file, which need not exist because ReadSet is scripted
    // too.
    bool Choose(QWidget*, AnsiString& folder, AnsiString& file, int& setNumber) override
    {
        if (!choose)
            return false;
        folder = "/sets";
        file = "/sets/a.dat";
        setNumber = 3;
        return true;
    }
    Facts ReadSet(const AnsiString& file, int setNumber) override
    {
        // Records file and set number as one string, such as /sets/a.dat#3, so one comparison
        // covers both.
        read.push_back(file + "#" + std::to_string(setNumber));
        // Returns whatever the test last put into facts, independent of the file asked for.
        return facts;
    }
    bool choose = true;
    Facts facts;
    std::vector<AnsiString> read;
};

// The set's facts decide the mode: one or two reference lines lead to 69 or 70. With none the
// placement code decides, 762 leading to 71 and 765 to 68. Three reference lines match no mode, so
// the user gets a message and the select mode.
TEST_F(LauncherTest, TheLineSymbolToolEntersTheModeOfItsSet)
{
    ScriptedLineSymbolSets sets;
    ScopedLineSymbolSets installed(sets);
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    const struct {
        int referenceLines;
        int placementCode;
        int mode;
        const char* prompt;
        A pressed;
    } rows[] = {
        {1, 0, 69, "指示線１を指定してください。<L>線分指示", A::EditSenhenAction},
        {2, 0, 70, "指示線１を指定してください。<L>線分指示", A::EditSenhenAction},
        {0, 762, 71, "配置点を指定してください。<L>任意点又は線分上 <R>検索点", A::EditSenhenAction},
        {0, 765, 68, "配置点を指定してください。<L>任意点又は線端 <R>検索点", A::EditSenhenAction},
        {3, 0, 2, kShapes, A::ModeSelectShapesAction},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        TSen* line = Reset(*form);
        // Fills the facts in the order reference lines, placement code. It must come before the
        // trigger, because the set is read while the tool starts.
        sets.facts = {row.referenceLines, row.placementCode};
        // Messages pile up over the rows, so each row counts from where it began.
        const std::size_t messages = prompter_.Texts().size();
        main_->Action(A::EditSenhenAction)->trigger();
        EXPECT_EQ(ToolMode, row.mode);
        EXPECT_EQ(Prompt(), U(row.prompt));
        // For the broken set this is the select button: the symbol tool's button must not stay
        // down when its tool has not started.
        EXPECT_EQ(Checked(), std::vector<A>{row.pressed});
        EXPECT_EQ(line->selected, 0);
        const bool broken = row.referenceLines == 3;
        // Choosing a tool changes nothing a save writes.
        EXPECT_EQ(form->PageData->Page->modified, 0);
        EXPECT_EQ(prompter_.Texts().size(), messages + (broken ? 1 : 0));
        if (broken) {
            EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"変形データファイルに情報が欠如しています。"));
        }
    }
    // The file and number the chooser returned are the ones that were read.
    EXPECT_EQ(sets.read.back(), AnsiString("/sets/a.dat#3"));
    // The chosen set number is kept in the main window's folder settings, where the next start
    // finds it.
    EXPECT_EQ(main_->DefFolder().SenHenIndex, 3);
    // Cancelled in the chooser, the remembered set is placed all the same.
    sets.choose = false;
    // The facts still hold the broken set of the last row, so they are replaced by one reference
    // line, which leads to mode 69.
    sets.facts = {1, 0};
    main_->Action(A::EditSenhenAction)->trigger();
    EXPECT_EQ(ToolMode, 69);
    EXPECT_EQ(sets.read.back(), AnsiString("/sets/a.dat#3"));
}

// A tool can be started in two ways. StartCircleTool and StartBoxTool, the bar's way, keep the
// size already in the bar; the menu actions begin with size 0. The placing actions keep the size,
// since it is the figure they place.
TEST_F(LauncherTest, TheCircleAndBoxToolsKeepTheBarsValuesOnlyWhenStartedFromTheBar)
{
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    TOptionFrame& bar = *main_->OptionFrame();
    // Set before the tool starts, because the point is whether starting it leaves the value alone.
    bar.SetArcRadius(5);
    main_->StartCircleTool();
    EXPECT_EQ(ToolMode, 146);
    EXPECT_EQ(main_->OptionValues().arcRadius, 5);
    main_->Action(A::DrawArcSetupPosAction)->trigger();
    EXPECT_EQ(main_->OptionValues().arcRadius, 5);
    EXPECT_EQ(Checked(), std::vector<A>{A::DrawCircleAction});
    // Same mode as StartCircleTool, but by way of the action: the radius goes from 5 to 0.
    main_->Action(A::DrawCircleAction)->trigger();
    EXPECT_EQ(main_->OptionValues().arcRadius, 0);

    // The same sequence for the box: 30 survives the bar's start and the placing action, and the
    // plain box action sets it to 0.
    bar.SetBoxWidth(30);
    main_->StartBoxTool();
    EXPECT_EQ(ToolMode, 139);
    EXPECT_EQ(main_->OptionValues().boxWidth, 30);
    main_->Action(A::DrawBoxSetupPosAction)->trigger();
    EXPECT_EQ(main_->OptionValues().boxWidth, 30);
    EXPECT_EQ(Checked(), std::vector<A>{A::DrawBoxAction});
    main_->Action(A::DrawBoxAction)->trigger();
    EXPECT_EQ(main_->OptionValues().boxWidth, 0);
}

// Input can be off in two places, the form's flag and its scroll bar. Both are switched off by
// hand and RestoreCanvasInput has to bring back both.
TEST_F(LauncherTest, GivingTheMouseBackTurnsTheActiveWindowsInputOn)
{
    main_->RestoreCanvasInput(true);  // no window: nothing
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    form->InputEnabled = false;
    form->VerticalBar()->setEnabled(false);
    main_->RestoreCanvasInput(true);
    EXPECT_TRUE(form->InputEnabled);
    EXPECT_TRUE(form->VerticalBar()->isEnabled());
    // A value typed into the bar gives it back too.
    form->InputEnabled = false;
    main_->OptionFrame()->SetArcRadius(7);
    EXPECT_TRUE(form->InputEnabled);
}

}  // namespace

namespace {

// Several launchers share a strip and show, hide, enable or disable its controls differently. The
// rows run in order without a reset, so a control left over from the row before is noticed;
// DrawLineAction comes a second time after DrawCenterLineAction to show that the angle controls
// are enabled again.
TEST_F(LauncherTest, TheLaunchersShowTheControlsOfTheirStrips)
{
    const struct {
        A action;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
        std::vector<const char*> enabled;
        std::vector<const char*> disabled;
    } rows[] = {
        {A::DrawLineAction, {"CenterCheckBox"}, {"Line_Width_Label", "LineWidthComboBox"},
         {"LineAngleComboBox", "AnCheckBox"}, {}},
        {A::DrawPolyLineAction, {}, {"CenterCheckBox", "Line_Width_Label", "LineWidthComboBox"}, {}, {}},
        {A::DrawDoubleLineAction, {"Line_Width_Label", "LineWidthComboBox"}, {"CenterCheckBox"}, {}, {}},
        {A::DrawBezierAction, {}, {"CenterCheckBox", "Line_Width_Label", "LineWidthComboBox"}, {}, {}},
        {A::DrawCenterLineAction, {}, {}, {}, {"LineAngleComboBox", "AnCheckBox"}},
        {A::DrawLineAction, {}, {}, {"LineAngleComboBox", "AnCheckBox"}, {}},
        {A::EditTrimAction, {}, {"Label_Hatch_Pattern", "Edit_Hatch_Pattern", "SpeedButton_Hatch_Pattern"}, {}, {}},
        {A::DrawHatchAction, {"Label_Hatch_Pattern", "Edit_Hatch_Pattern", "SpeedButton_Hatch_Pattern"}, {}, {}, {}},
        {A::DrawFaceAction, {}, {"TexAngleComboBox", "TexWidthComboBox", "TexHeightComboBox"}, {}, {}},
        {A::DrawRectPolygonAction, {"TexAngleComboBox", "TexWidthComboBox", "TexHeightComboBox"}, {}, {}, {}},
        {A::DrawParametricAction, {}, {}, {"Label_Direction", "EditDirButton2"}, {}},
        {A::DrawFreeHenkeiAction, {}, {}, {}, {"Label_Direction", "EditDirButton2"}},
        {A::InsertImageAction, {}, {}, {}, {"ZukeiColorCheckBox"}},
    };
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    TOptionFrame& bar = *main_->OptionFrame();
    // Finds a control by its object name. A misspelt or removed name is reported and returned as
    // null, and the loops below skip it instead of crashing, so the remaining controls are still
    // checked.
    auto control = [&bar](const char* name) {
        QWidget* widget = bar.findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(ActionName(row.action)));
        main_->Action(row.action)->trigger();
        for (const char* name : row.shown) {
            if (QWidget* w = control(name)) {
                // isHidden, not isVisible: the main window is never shown in this test, so
                // isVisible would be false for each control whatever the launcher did.
                EXPECT_FALSE(w->isHidden()) << name;
            }
        }
        for (const char* name : row.hidden) {
            if (QWidget* w = control(name)) {
                EXPECT_TRUE(w->isHidden()) << name;
            }
        }
        for (const char* name : row.enabled) {
            if (QWidget* w = control(name)) {
                // isEnabled also takes the parents into account, so a strip that is disabled as a
                // whole fails here too.
                EXPECT_TRUE(w->isEnabled()) << name;
            }
        }
        for (const char* name : row.disabled) {
            if (QWidget* w = control(name)) {
                EXPECT_FALSE(w->isEnabled()) << name;
            }
        }
    }
}

// Resetting covers two things together: strips that were disabled are enabled again, and the armed
// return button is disarmed. The rows tell which launchers do so, and whether a strip is brought
// up is a separate matter.
TEST_F(LauncherTest, TheDimensionLaunchersLeaveTheStripsAsTheyStandAndTheOthersResetThem)
{
    const struct {
        A action;
        bool resets;
    } rows[] = {
        {A::DrawSunpouAction, false},
        {A::SunpouHenkouAction, false},
        {A::DrawLineAction, true},
        {A::DrawCircleAction, true},
        {A::DrawMovePolygonPointAction, true},  // reset, none brought up
        {A::DrawNorisiroAction, false},         // the bar left alone
    };
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    TOptionFrame& bar = *main_->OptionFrame();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(ActionName(row.action)));
        // A strip disabled and the return button armed, as the polygon
        // attribute strip leaves them.
        bar.LinePanel2->setEnabled(false);
        // The two strips must be disabled anew for each row, since a resetting launcher in the row
        // before has enabled them.
        bar.SunpouPanel->setEnabled(false);
        bar.ToReturnButton->setText(QStringLiteral("<<"));
        bar.ToReturnButton->setEnabled(true);
        main_->Action(row.action)->trigger();
        // One flag answers all four checks: with resets true the strips are enabled and the button
        // is disabled with another text; with false everything stays as set above.
        EXPECT_EQ(bar.LinePanel2->isEnabled(), row.resets);
        EXPECT_EQ(bar.SunpouPanel->isEnabled(), row.resets);
        EXPECT_EQ(bar.ToReturnButton->isEnabled(), !row.resets);
        EXPECT_EQ(bar.ToReturnButton->text() == QStringLiteral("<<"), !row.resets);
    }
    // The last row does not reset, so both strips are still disabled when the loop ends.
    bar.LinePanel2->setEnabled(true);
    bar.SunpouPanel->setEnabled(true);
}

// The switches in the option values must follow each launcher: off for the box, on together with
// the fill for the polygon line, off again for the offset line.
TEST_F(LauncherTest, ThePolygonLaunchersSetThePolygonSwitches)
{
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    // A reference, so each check below reads the current values and not those of the beginning.
    const TOptionValues& values = main_->OptionValues();
    main_->Action(A::DrawBoxAction)->trigger();
    EXPECT_FALSE(values.drawAsPolygon);
    main_->Action(A::DrawPlygonLineAction)->trigger();
    EXPECT_TRUE(values.drawAsPolygon);
    EXPECT_TRUE(values.fillOn);
    // The polygon line must not leave a button to return to.
    EXPECT_EQ(main_->OptionFrame()->AttrReturnButton, nullptr);
    main_->Action(A::EditDrawOffsetAction)->trigger();
    EXPECT_FALSE(values.drawAsPolygon);
}

}  // namespace

// Picking a single figure chooses the strip by the figure's kind, and a text also fills the bar
// with its own attributes. Both the option values and the edit boxes are checked, because they are
// filled separately and could differ.
TEST_F(LauncherTest, AFigurePickedAloneBringsUpTheCoordinateStripAndATextItsValuesOnTheTextStrips)
{
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    TOptionFrame& bar = *main_->OptionFrame();
    TPageData& doc = *form->PageData;
    doc.AddLine(10, 10, 50, 30, 0, 1);
    // Width 4, height 6, spacing 0.25 and angle 30 are all different, so two values swapped on
    // their way to the bar would be noticed below.
    TZukei* text = doc.AddText(100, 100, "abc", 4, 6, 0.25, 30, "IPAGothic", 0);
    ASSERT_NE(text, nullptr);
    form->SetToolMode(tmSelectShapes, AnsiString());
    const struct {
        const char* what;
        // Where to click. For the line this is its middle, (10+50)/2 = 30 and (10+30)/2 = 20; for
        // the text it is the middle of its bounding box, worked out from the figure because its
        // size depends on the font.
        double x, y;
        bool coordinateStrip;
    } picks[] = {
        {"line", 30, 20, true},
        {"text", text->left + text->width / 2, text->top + text->height / 2, false},
    };
    for (const auto& p : picks) {
        // A strip that neither pick expects is brought up first, so a pick that changes nothing
        // cannot pass on the strip of the one before.
        bar.ShowStrip(bar.LinePanel1);
        doc.DeselectAll();
        form->PickShape(p.x, p.y, false, false, false);
        // Fatal, since the strip says nothing when the click hit no figure or more than one.
        ASSERT_EQ(doc.Selection.size(), 1u) << p.what;
        EXPECT_EQ(bar.CurrentStrip(), p.coordinateStrip ? bar.EditPanel : bar.TextEditPanel) << p.what;
    }
    // The text was the last figure picked, so its attributes are what the bar holds now.
    const TOptionValues& v = main_->OptionValues();
    EXPECT_EQ(v.textWidth, 4);
    EXPECT_EQ(v.textHeight, 6);
    EXPECT_EQ(v.textSpacing, 0.25);
    EXPECT_EQ(v.textAngle, 30);
    EXPECT_EQ(v.textFont, "IPAGothic");
    EXPECT_EQ(v.textEditHeight, 6);
    EXPECT_EQ(bar.TextHEdit->text().toStdString(), "6");
    EXPECT_EQ(bar.TextEditAngleComboBox->text().toStdString(), "30");
    EXPECT_EQ(bar.TextEditFontComboBox->currentText().toStdString(), "IPAGothic");
}

namespace {

// Does without the fixture because the ini file must name the button file before the main window
// is built, while the fixture builds the window in SetUp.
TEST(OptionBarInTheMainWindowTest, TheRememberedGraphButtonsStartTheGraphTools)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const AnsiString folder = FromFileSystemPath(temp.path().toStdString()) + "/";
    // Two sections make two buttons, the vertex first and the edge second. The order matters, as
    // the buttons are addressed by index below.
    ASSERT_TRUE(SafeSaveFile(folder + "buttons.txt", "[v1]\nType=Vertex\n[e1]\nType=Edge\nLeft=30\n"));
    {
        // The block ends the ini object's life after its update, before the main window opens the
        // same file.
        TMemIniFile ini(folder + "kuvo.ini");
        ini.WriteString(kDefaultPathSection, "GraphFile", folder + "buttons.txt");
        ASSERT_TRUE(ini.UpdateFile());
    }
    FixedPrinterService printer;
    ScopedPrinterService installedPrinter(printer);
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter(prompter);
    TDPMainForm main(folder + "kuvo.ini");
    TDocumentWindows windows(main);
    TOptionFrame& bar = *main.OptionFrame();
    // Fatal, because the clicks below index the buttons without a further check.
    ASSERT_EQ(bar.GraphButtons->ButtonCount(), 2);
    main.FileNew1Execute();
    ASSERT_NE(main.ActiveForm(), nullptr);
    // The second button first: index 1 is the edge and gives mode 174, index 0 the vertex and
    // gives 173. Each click must change the mode, so a button that does nothing is noticed.
    bar.GraphButtons->Button(1)->click();
    EXPECT_EQ(ToolMode, 174);
    EXPECT_TRUE(main.Action(A::DrawEdgeAction)->isChecked());
    bar.GraphButtons->Button(0)->click();
    EXPECT_EQ(ToolMode, 173);
    EXPECT_TRUE(prompter.Texts().empty());
}

// The bar in its 25-pixel host is as wide as the host, so the controls of a
// strip that run past the bar's first width are not cut off.
TEST_F(LauncherTest, TheBarSpansItsHostSoAWideStripIsNotCut)
{
    main_->resize(1280, 800);
    main_->show();
    // The layout is worked out when the window is shown and its events have run; before that the
    // widths are not the final ones.
    QCoreApplication::processEvents();
    QWidget* host = main_->findChild<QWidget*>(QStringLiteral("OptionFrameHost"));
    ASSERT_NE(host, nullptr);
    TOptionFrame* bar = main_->OptionFrame();
    ASSERT_NE(bar, nullptr);
    // Without this bound the equality below could be met by a host that is itself still narrow.
    EXPECT_GT(host->width(), 900);
    EXPECT_EQ(bar->width(), host->width());
    main_->resize(1000, 800);
    QCoreApplication::processEvents();
    // Checked again after the window became narrower, so the width must follow the host and not
    // just be set once.
    EXPECT_EQ(bar->width(), host->width());
    main_->hide();
}

}  // namespace

namespace {

// A launcher row of the tool table whose action's row launches nothing
// leaves its button dead; an action row naming a mode that its action does
// not enter starts the wrong tool.
TEST(ActionRowsTest, TheActionRowsAndTheToolTablesLaunchersNameEachOther)
{
    // This loop goes from the action rows to the tool table, the one further down goes back. Both
    // are needed: a missing entry on either side would pass the other loop.
    for (const TActionRow& row : ActionRows()) {
        SCOPED_TRACE(std::string(ActionName(row.id)));
        switch (row.launch.kind) {
        case TLaunchKind::None: break;
        case TLaunchKind::PromptOnly:
            EXPECT_NE(row.launch.prompt, nullptr);
            // A prompt-only action leaves the mode alone, so its row must not name one; -1 marks
            // that.
            EXPECT_EQ(row.launch.mode, -1);
            break;
        case TLaunchKind::Tool:
        case TLaunchKind::ShearMove:
        case TLaunchKind::LineSymbols:
        case TLaunchKind::PicturePlacement:
        case TLaunchKind::FigurePlacement:
        case TLaunchKind::BlockPlacement: {
            // Fatal, because the mode is used right away to look up the tool's row.
            ASSERT_GE(row.launch.mode, 0);
            const auto& launchers = ToolRow(row.launch.mode).launchers;
            // One match is enough: a mode may have several launchers, as 110 is entered by both
            // DrawOrPolygonAction and EditOrPolygonAction.
            EXPECT_TRUE(std::any_of(launchers.begin(), launchers.end(),
                                    [&row](const TToolLauncher& l) { return l.action == row.id; }));
            break;
        }
        }
    }
    for (const int mode : ToolTable().Modes())
        for (const TToolLauncher& launcher : ToolRow(mode).launchers) {
            SCOPED_TRACE(std::string(ActionName(launcher.action)) + " in mode " + std::to_string(mode));
            // Asks merely that the action launches something; that the modes agree is the matter
            // of the loop above.
            EXPECT_NE(ActionRow(launcher.action).launch.kind, TLaunchKind::None);
            EXPECT_NE(launcher.prompt, nullptr);
        }
}

// Every action a row puts in a menu stands there once, directly or in one
// of its submenus, with no separator at an end or beside another; the
// drawing menu's parts follow the drawing toolbars, a tool that presses
// another's button right after that one.
TEST(ActionRowsTest, EveryMenuItemStandsOnceAndTheDrawingMenuFollowsItsToolbars)
{
    using Kind = TMenuItem::Kind;
    // Goes through menus 0 to 11; an action row whose menu number lies outside this range is not
    // counted.
    for (int menu = 0; menu < 12; ++menu) {
        SCOPED_TRACE("menu " + std::to_string(menu));
        const std::vector<TMenuItem> items = MenuItems(menu);
        // Gathers the menu's actions with those of its submenus flattened in, so the count below
        // does not care at which level an action stands.
        std::vector<TActionId> listed;
        for (std::size_t i = 0; i < items.size(); ++i) {
            switch (items[i].kind) {
            case Kind::Action: listed.push_back(items[i].id); break;
            case Kind::Separator:
                // The bounds are tested before items[i + 1] is read. Of two separators in a row
                // the first one fails, and one at either end fails through the bounds.
                EXPECT_TRUE(i > 0 && i + 1 < items.size() && items[i + 1].kind != Kind::Separator) << "at " << i;
                break;
            case Kind::Submenu:
                EXPECT_FALSE(SubmenuActions(items[i].submenu).empty());
                EXPECT_STRNE(SubmenuCaption(items[i].submenu), "");
                for (const TActionId id : SubmenuActions(items[i].submenu))
                    listed.push_back(id);
                break;
            }
        }
        // Goes over all action rows for each menu, not just those listed: the own menu must hold
        // the action exactly once and the other menus not at all, so a doubled and a misplaced
        // entry both fail.
        for (const TActionRow& row : ActionRows())
            EXPECT_EQ(std::count(listed.begin(), listed.end(), row.id), row.menu == menu ? 1 : 0)
                << ActionName(row.id);
    }
    std::vector<TActionId> drawing;
    for (const TMenuItem& item : MenuItems(5))
        drawing.push_back(item.kind == Kind::Action ? item.id : A::FileExit1);  // a separator
    // True when second comes right behind the first occurrence of first. An id that is missing or
    // comes last gives false instead of a read past the end.
    const auto after = [&drawing](TActionId first, TActionId second) {
        const auto at = std::find(drawing.begin(), drawing.end(), first);
        return at != drawing.end() && at + 1 != drawing.end() && at[1] == second;
    };
    EXPECT_EQ(drawing.front(), A::DrawTextAction);
    EXPECT_TRUE(after(A::DrawCircleAction, A::DrawArcSetupPosAction));
    EXPECT_TRUE(after(A::DrawBoxAction, A::DrawBoxSetupPosAction));
    // The search stops at the first mark, so this says that the first separator of the menu is
    // followed by the polygon tools.
    EXPECT_TRUE(after(A::FileExit1, A::DrawTenPolygonAction));
    EXPECT_TRUE(after(A::DrawMovePolygonPointAction, A::FileExit1));
    EXPECT_EQ(drawing.back(), A::DeleteVertexAction);
}

}  // namespace

namespace {

// The button and the waiting pick must agree at each step. The pick is read from ReferencePicks(),
// where a click finds it, so a button that is pressed without its pick, or a pick left over after
// its button came up, is noticed.
TEST_F(LauncherTest, AReferencePickWaitsForTheNextClickAsLongAsItsButtonIsPressed)
{
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    main_->Action(A::DrawLineAction)->trigger();
    main_->Action(A::GetAPointAction)->trigger();
    EXPECT_EQ(ReferencePicks().midpoint, TMidpointPick::WaitsForA);
    main_->Action(A::GetBPointAction)->trigger();
    // One field holds both halves of the midpoint pick, so waiting for B ends the wait for A.
    EXPECT_EQ(ReferencePicks().midpoint, TMidpointPick::WaitsForB);
    main_->Action(A::GetCircleCenterPointAction)->trigger();
    EXPECT_EQ(ReferencePicks().circle, TCirclePick::Centre);
    // The centre pick is an interrupt that pops the B point's button up.
    EXPECT_EQ(ReferencePicks().midpoint, TMidpointPick::None);
    main_->Action(A::GetCircleSplitPointAction)->trigger();
    EXPECT_EQ(ReferencePicks().circle, TCirclePick::SplitPoint);
    EXPECT_FALSE(main_->Action(A::GetCircleCenterPointAction)->isChecked());
    // Another tool pops every reference button up, and no pick waits.
    main_->Action(A::GetAPointAction)->trigger();
    // The A point is taken up again just before, so a pick is really waiting when the circle tool
    // has to cancel it.
    main_->Action(A::DrawCircleAction)->trigger();
    EXPECT_EQ(ReferencePicks().midpoint, TMidpointPick::None);
    EXPECT_EQ(ReferencePicks().circle, TCirclePick::None);
    EXPECT_EQ(Checked(), std::vector<A>{A::DrawCircleAction});
}

}  // namespace

namespace {

// Qt's groups do not press one button at a time any more; the window does.
TEST_F(LauncherTest, AButtonOfAGroupIsPressedAloneWhoeverPressesIt)
{
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    main_->Action(A::DrawLineAction)->trigger();
    // A select mode taken up again by the document window.
    TActionHost& host = *windows_;
    // The line button was pressed by its launcher; checking the select button from the document
    // window's side must pop it up.
    host.SetActionChecked(A::ModeSelectShapesAction, true);
    EXPECT_EQ(Checked(), std::vector<A>{A::ModeSelectShapesAction});
    // A grouped button that launches nothing, pressed by the user.
    ASSERT_TRUE(main_->Action(A::EditTexAction)->isEnabled());
    main_->Action(A::EditTexAction)->trigger();
    EXPECT_EQ(Checked(), std::vector<A>{A::EditTexAction});
    // The circle references.
    main_->Action(A::GetCircleSplitPointAction)->trigger();
    // One button is pressed by the user and the other through the host, so the exclusion is
    // checked across both ways.
    host.SetActionChecked(A::GetCircleCenterPointAction, true);
    EXPECT_FALSE(main_->Action(A::GetCircleSplitPointAction)->isChecked());
    EXPECT_TRUE(main_->Action(A::GetCircleCenterPointAction)->isChecked());
}

}  // namespace
