// The tool launchers through the main window's actions: each enters its
// tool's first step in the active document window with its prompt, brings
// its strip of the option bar to the top, presses its button and keeps or
// clears the selection; the interrupts push their mode on the window's
// stack.

#include "dialogs/optionframe.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/toolmode.h"
#include "figures/selectsetting.h"
#include "figures/sen.h"
#include "platform/beep.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"
#include "shell/documentwindows.h"
#include "shell/filechooser.h"
#include "shell/mainform.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using A = TActionId;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr const char* kShapes = "図形を指定してください。<LD>範囲指定 <L>図形指定 Shift+<L>追加指定・解除";
constexpr const char* kStart = "始点を指定してください。<L>任意点 <R>検索点";
constexpr const char* kPlace = "配置点を指定してください。<L>任意点 <R>検索点";
constexpr const char* kCentre = "中心点を指定してください。<L>任意点 <R>検索点";
constexpr const char* kLine1 = "線分１を指定してください。<L>線分指示";
constexpr const char* kBase = "基点をマウスで指示してください。<L>任意点 <R>検索点 +<Shift>連続";
constexpr const char* kMirror = "基準線をマウスで指示してください。<L>線分";

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        main_ = std::make_unique<TDPMainForm>(FromFileSystemPath(temp_.path().toStdString()) + "/kuvo.ini");
        windows_ = std::make_unique<TDocumentWindows>(*main_);
    }
    void TearDown() override
    {
        windows_.reset();
        main_.reset();
    }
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
        form.SetToolMode(tmSelectShapes, AnsiString());
        for (QAction* action : main_->ToolGroup()->actions())
            action->setChecked(false);
        main_->UncheckInterruptActions(false);
        TPageData& doc = *form.PageData;
        doc.DeselectAll();
        auto* line = static_cast<TSen*>(doc.AddLine(10, 10, 50, 30, 0, 1));
        line->SetSelected(true);
        doc.Selection.push_back(line);
        doc.Page->modified = 0;
        return line;
    }
    QString Prompt() const { return main_->StatusPanel(0)->text(); }
    std::vector<A> Checked() const
    {
        std::vector<A> checked;
        for (const TActionId id : AllActionIds())
            if (main_->HasAction(id) && main_->Action(id)->isChecked() &&
                (InToolGroup(id) || !ActionAutoChecks(id)))
                checked.push_back(id);
        return checked;
    }

    QTemporaryDir temp_;
    FixedPrinterService printer_;
    ScopedPrinterService installedPrinter_{printer_};
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    std::unique_ptr<TDPMainForm> main_;
    std::unique_ptr<TDocumentWindows> windows_;
};

// A launcher as the user sees it run.
struct SetRow {
    A action;
    int mode;
    const char* prompt;
    const char* strip;  // object name of the strip on top; null: unchanged
    const char* title;  // the strip's title afterwards; null: not looked at
    std::optional<A> pressed;  // the button pressed afterwards (default: the action's own)
    bool keepsSelection = false;
    bool marksModified = false;
    bool pressesNone = false;
};

TEST_F(LauncherTest, EveryToolLauncherEntersItsFirstStep)
{
    const SetRow rows[] = {
        {A::ModeSelectShapesAction, 2, kShapes, "EditPanel", "座標", {}, false, true},
        {A::ModeSelectGroupAction, 15,
         "図形をグループ単位で指定してください。<LD>範囲指定 <L>図形指定 Shift+<L>追加指定・解除", "EditPanel",
         nullptr, {}, false, true},
        {A::ModeSelectPointAreaAction, 24, "範囲を指定してください。<LD>範囲指定 <L>図形指定 Shift+<L>追加指定・解除",
         "EditPanel", nullptr, {}, false, true},
        {A::ModeSelectOneAction, 38, kShapes, "EditPanel", nullptr, {}, true, true},
        {A::ModeSelecttingOneAction, 38, kShapes, "EditPanel", nullptr, A::ModeSelectOneAction, true, true},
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
        {A::DrawHatchAction, 185, kStart, "LineEditPanel", "ﾊﾟﾀｰﾝ", {}, false, false, true},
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
         "GraphEditPanel", "直線変形", {}, false, true},
        {A::DrawFreeHenkeiAction, 43, kStart, "GraphEditPanel", "四角変形"},
        {A::DrawSunpouAction, 130, kStart, "SunpouPanel", "寸法線分"},
        {A::SunpouHenkouAction, 187, "属性を変更する寸法図形を指定してください。<L>指示", "SunpouPanel",
         "寸法属性", A::DrawSunpouAction},
        {A::DrawNorisiroAction, 158, "辺を指定してください。<L>辺指定", nullptr, nullptr},
        {A::DrawNorisiro2Action, 160, "点１を指定してください。<L>任意点 <R>検索点", nullptr, nullptr},
        {A::DrawYanetomeAction, 163, "辺を指定してください。<L>辺指定", nullptr, nullptr},
        {A::SetMacroModeAction, 188, "マクロモード", "EditPanel", nullptr, {}, false, false, true},
        {A::InsertImageAction, 117, kPlace, "ZukeiPanel", nullptr},
        {A::InsertZukei2Action, 167, kPlace, "ZukeiPanel", nullptr},
        {A::InsertBlockAction, 168, kPlace, "ZukeiPanel", nullptr, {}, false, false, true},
        {A::PrintFrameShowAction, 170, kShapes, "PrintPanel", nullptr, {}, false, false, true},
    };
    TChildForm* form = OpenDocument();
    ASSERT_NE(form, nullptr);
    for (const SetRow& row : rows) {
        SCOPED_TRACE(std::string(ActionName(row.action)));
        TSen* line = Reset(*form);
        // Something pending that every launcher pops up.
        main_->Action(A::GetAngleAction)->setChecked(true);
        const QFrame* stripBefore = main_->OptionFrame()->CurrentStrip();
        main_->Action(row.action)->trigger();
        EXPECT_EQ(ToolMode, row.mode);
        EXPECT_EQ(form->InterruptDepth, 0);
        EXPECT_EQ(Prompt(), U(row.prompt));
        const QFrame* strip = main_->OptionFrame()->CurrentStrip();
        if (row.strip == nullptr)
            EXPECT_EQ(strip, stripBefore);
        else
            EXPECT_EQ(strip->objectName(), QString::fromLatin1(row.strip));
        if (row.title != nullptr)
            EXPECT_EQ(main_->OptionFrame()->Title(const_cast<QFrame*>(strip))->text(), U(row.title));
        if (row.pressesNone)
            EXPECT_EQ(Checked(), std::vector<A>{});
        else
            EXPECT_EQ(Checked(), std::vector<A>{row.pressed.value_or(row.action)});
        EXPECT_EQ(line->selected != 0, row.keepsSelection);
        EXPECT_EQ(form->PageData->Page->modified != 0, row.marksModified);
    }
}

struct PushedRow {
    A action;
    int mode;
    const char* prompt;
    bool pressesItsButton = true;
};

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
        main_->Action(A::DrawLineAction)->setChecked(true);
        main_->Action(row.action)->trigger();
        EXPECT_EQ(ToolMode, row.mode);
        EXPECT_EQ(form->InterruptDepth, 1);
        EXPECT_EQ(Prompt(), U(row.prompt));
        std::vector<A> pressed{A::DrawLineAction};
        if (row.pressesItsButton)
            pressed.push_back(row.action);
        std::sort(pressed.begin(), pressed.end());
        EXPECT_EQ(Checked(), pressed);
        EXPECT_TRUE(line->selected != 0);
    }
}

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
    EXPECT_EQ(Checked(), std::vector<A>{A::ModeSelectAction});
    EXPECT_EQ(line->selected, 0);
    EXPECT_EQ(form->PageData->Page->modified, 1);
    EXPECT_EQ(main_->OptionFrame()->CurrentStrip(), main_->OptionFrame()->EditPanel);
}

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
    main_->Action(A::DrawLineAction)->trigger();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(ActionName(row.action)));
        main_->Action(row.action)->trigger();
        EXPECT_EQ(ToolMode, 135);
        EXPECT_EQ(Prompt(), U(row.prompt));
        std::vector<A> pressed{A::DrawLineAction, row.action};
        std::sort(pressed.begin(), pressed.end());
        EXPECT_EQ(Checked(), pressed);
    }
}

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
    main_->Action(A::DrawCircleAction)->setChecked(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(ActionName(row.action)));
        const std::size_t before = prompter_.Texts().size();
        main_->Action(row.action)->trigger();
        // The pressed button stays, and no other is pressed.
        EXPECT_EQ(Checked(), std::vector<A>{A::DrawCircleAction});
        if (row.message) {
            ASSERT_EQ(prompter_.Texts().size(), before + 1);
            EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"用紙を新規作成してしてください。"));
            EXPECT_EQ(prompter_.Captions().back(), Sjis(u8"動作のポイント"));
        } else {
            EXPECT_EQ(prompter_.Texts().size(), before);
        }
    }
}

}  // namespace
