// Scales typed into the strips as a drafter types them: a text that reads
// as no number, or as 0, changes no figure by any road that applies the
// strip's scales; one message says why, and the drawing and its undo steps
// stay as they were. A usable scale (a negative one mirrors) still applies.

#include "mainwindow_fixture.h"
#include "tests/shell/scripted_insert_dialogs.h"

#include "dialogs/zukeidlg.h"
#include "figures/group.h"
#include "platform/encoding.h"
#include "platform/scripteddialogs.h"
#include "tests/common/figure_file_lines.h"
#include "tests/common/undo_bytes.h"

#include <QPushButton>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char8_t* const kBadScale = u8"倍率が不正です";

// The texts a scale box refuses, and those it takes.
const char* const kRefused[] = {"NaN", "abc", "", "0", "inf", "1e999"};
const char* const kTaken[] = {"2", "-1"};

class UnusableScalesUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // About four pixels a millimetre around the origin.
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        form_->RedrawView(true);
    }
    std::string Bytes() const { return undo_bytes::Bytes(*form_->PageData); }
    // The messages shown since the count given.
    std::vector<AnsiString> SaidSince(std::size_t shown) const
    {
        std::vector<AnsiString> texts = prompter_.Texts();
        texts.erase(texts.begin(), texts.begin() + std::ptrdiff_t(shown));
        return texts;
    }
    // The text typed into the box; an empty one by deleting what it held.
    void Type(TOptionStrip strip, TStripValue value, const char* text)
    {
        ASSERT_NO_FATAL_FAILURE(TypeInto(strip, value, U(text)));
        if (*text == '\0')
            QTest::keyClick(Focus(), Qt::Key_Backspace);
    }
    // Undo once for each step taken since the steps to undo were as given.
    void UndoTo(int steps)
    {
        for (int taken = form_->UndoCursor - steps; taken > 0; --taken) {
            ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
            ASSERT_TRUE(main_->Action(TActionId::EditUndoAction)->isEnabled());
            main_->Action(TActionId::EditUndoAction)->trigger();
        }
    }
};

// The line (30,10)-(40,30) selected; each road of the edit strip's scales
// applied with a text in the X or the Y box (the other at 1): the strip's
// 移動 and 複写, and the move and the copy by base point from the line's
// lower end to (70,10).
TEST_F(UnusableScalesUserTest, TheEditStripRefusesAScaleThatIsNoNumberOrZeroOnEveryRoad)
{
    form_->PageData->AddLine(30, 10, 40, 30, 0, 1);
    form_->RedrawView(true);
    struct Road {
        const char* name;
        TActionId tool;  // the mode the scales are typed in
        std::function<void()> apply;
    };
    TOptionFrame* bar = main_->OptionFrame();
    const auto byBasePoint = [this] {
        Click(30, 10, Qt::RightButton, QPoint(2, 2));
        Click(70, 10);
    };
    const Road roads[] = {
        {"the strip's 移動", TActionId::ModeSelectShapesAction,
         [bar] { QTest::mouseClick(bar->EditActionButton, Qt::LeftButton); }},
        {"the strip's 複写", TActionId::ModeSelectShapesAction,
         [bar] { QTest::mouseClick(bar->EditCopyActionButton, Qt::LeftButton); }},
        {"the move by base point", TActionId::EditIdou, byBasePoint},
        {"the copy by base point", TActionId::EditFukusha, byBasePoint},
    };
    const std::string drawn = Bytes();
    for (const Road& road : roads) {
        for (const TStripValue box : {TStripValue::ScaleX, TStripValue::ScaleY}) {
            const TStripValue other = box == TStripValue::ScaleX ? TStripValue::ScaleY : TStripValue::ScaleX;
            std::vector<const char*> texts(std::begin(kRefused), std::end(kRefused));
            texts.insert(texts.end(), std::begin(kTaken), std::end(kTaken));
            for (const char* text : texts) {
                const bool refused = std::find(std::begin(kTaken), std::end(kTaken), text) == std::end(kTaken);
                SCOPED_TRACE(std::string(road.name) + (box == TStripValue::ScaleX ? " X \"" : " Y \"") + text +
                             "\"");
                main_->Action(TActionId::ModeSelectShapesAction)->trigger();
                form_->PageData->DeselectAll();
                Click(35, 20);
                ASSERT_EQ(form_->PageData->Selection.size(), 1u);
                ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
                if (road.tool != TActionId::ModeSelectShapesAction) {
                    ASSERT_TRUE(main_->Action(road.tool)->isEnabled());
                    main_->Action(road.tool)->trigger();
                }
                ASSERT_EQ(bar->CurrentStrip(), bar->EditPanel);
                ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Edit, other, "1"));
                ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Edit, box, text));
                const int steps = form_->UndoCursor;
                const std::size_t shown = prompter_.Texts().size();
                road.apply();
                if (refused) {
                    EXPECT_EQ(SaidSince(shown), std::vector<AnsiString>{Sjis(kBadScale)});
                    EXPECT_EQ(Bytes(), drawn);
                    EXPECT_EQ(form_->UndoCursor, steps);
                } else {
                    EXPECT_TRUE(SaidSince(shown).empty());
                    EXPECT_NE(Bytes(), drawn);
                    EXPECT_GT(form_->UndoCursor, steps);
                    ASSERT_NO_FATAL_FAILURE(UndoTo(steps));
                    ASSERT_EQ(Bytes(), drawn);
                }
            }
        }
    }
}

// A figure file of one line placed with 挿入 > 図形, and an insert of a
// definition of one line placed from the figure list (ブロック図形): each
// click places at the figure strip's scales, refused as the edit strip's
// are.
TEST_F(UnusableScalesUserTest, ThePlacementsRefuseAFigureScaleThatIsNoNumberOrZero)
{
    form_->PageData->AddLine(0, 0, 5, 5, 0, 1);
    auto* definition = new TGroup();
    definition->refName = "bar";
    auto* line = new TSen(0, 0, 10, 5);
    line->UpdateBounds(nullptr);
    definition->AddChild(line);
    definition->UpdateBounds(nullptr);
    form_->PageData->Reference->AddChild(definition);
    form_->RedrawView(true);
    ScriptedFileBrowser browser;
    ScopedFileBrowser installedBrowser(browser);
    ScriptedDialogRunner dialogs;
    ScopedDialogRunner installedDialogs(dialogs);
    const AnsiString file = FromFileSystemPath(temp_.path().toStdString()) + "/part.pdz";
    ASSERT_TRUE(kuvo_test::SaveLinesAsFigureFile(file, {{0, 0, 10, 5}}));
    const struct {
        const char* name;
        int mode;
        std::function<void()> start;
    } roads[] = {
        {"挿入 > 図形", 167,
         [&] {
             browser.AddChoice(file);
             main_->Action(TActionId::InsertZukei2Action)->trigger();
         }},
        {"ブロック図形", 168,
         [&] {
             dialogs.Add([](QDialog& d) {
                 auto& list = static_cast<TZukeiDlg&>(d);
                 QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(0, 0).center());
                 QTest::mouseClick(list.OKBtn, Qt::LeftButton);
             });
             PressButton(TActionId::InsertBlockAction);
             EXPECT_TRUE(dialogs.AllStepsUsed());
             // The keys reach the main window once it is active again.
             main_->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
         }},
    };
    for (const auto& road : roads) {
        road.start();
        ASSERT_EQ(ToolMode, road.mode) << road.name;
        ASSERT_EQ(main_->OptionFrame()->CurrentStrip(), main_->OptionFrame()->ZukeiPanel);
        const std::string drawn = Bytes();
        const int figures = FigureCount();
        for (const TStripValue box : {TStripValue::ScaleX, TStripValue::ScaleY}) {
            std::vector<const char*> texts(std::begin(kRefused), std::end(kRefused));
            texts.insert(texts.end(), std::begin(kTaken), std::end(kTaken));
            for (const char* text : texts) {
                const bool refused = std::find(std::begin(kTaken), std::end(kTaken), text) == std::end(kTaken);
                SCOPED_TRACE(std::string(road.name) + (box == TStripValue::ScaleX ? " X \"" : " Y \"") + text +
                             "\"");
                // X first: while Y is 1, what X reads (key by key) goes
                // to Y too.
                const bool inX = box == TStripValue::ScaleX;
                ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Figure, TStripValue::ScaleX, inX ? text : "1"));
                ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Figure, TStripValue::ScaleY, inX ? "1" : text));
                const int steps = form_->UndoCursor;
                const std::size_t shown = prompter_.Texts().size();
                Click(60, 40);
                EXPECT_EQ(ToolMode, road.mode);
                if (refused) {
                    EXPECT_EQ(SaidSince(shown), std::vector<AnsiString>{Sjis(kBadScale)});
                    EXPECT_EQ(Bytes(), drawn);
                    EXPECT_EQ(FigureCount(), figures);
                    EXPECT_EQ(form_->UndoCursor, steps);
                } else {
                    EXPECT_EQ(SaidSince(shown), std::vector<AnsiString>{});
                    ASSERT_EQ(FigureCount(), figures + 1);
                    EXPECT_EQ(form_->UndoCursor, steps + 1);
                    ASSERT_NO_FATAL_FAILURE(UndoTo(steps));
                    ASSERT_EQ(Bytes(), drawn);
                }
            }
        }
    }
}

}  // namespace
