// Property editing and the JWC export as a drafter uses them in the main
// window: a double click on a picked polygon opens its format dialog, and
// Ctrl+J writes the selection as a JWC drawing.

#include "mainwindow_fixture.h"

#include "dialogs/blockpropertydlg.h"
#include "figures/block.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "formats/jwcio.h"
#include "platform/filechooser.h"
#include "platform/scripteddialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <vector>

namespace {

using A = TActionId;

// The format dialog played as the user plays it: what it was shown, and
// what the user does before OK (none: Cancel).
class ScriptedFormatDialog : public TFormatDialog {
public:
    std::vector<TFormatValues> shown;
    std::function<void(TFormatValues&)> reply;
    bool Run(QWidget*, TFormatValues& values) override
    {
        shown.push_back(values);
        if (!reply)
            return false;
        reply(values);
        return true;
    }
};

class PropertyEditingUserTest : public MainWindowTest {
protected:
    bool ButtonsLightByThemselves() const override { return false; }

    ScriptedFormatDialog format_;
    ScopedFormatDialog installedFormat_{format_};
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
    TPolygon* square_ = nullptr;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        clock_.SetDoubleClickTime(500);
        clock_.SetTickCount(100000);
        square_ = NewSquare(20, 20, 30);
        square_->penColor = 0x00FF00;
        form_->PageData->CurrentLayer()->AddChild(square_);
        form_->PageData->CurrentLayer()->TakeBoundsOfChildren();
        form_->RedrawView(true);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_NO_FATAL_FAILURE(PressButton(A::ModeSelectShapesAction));
    }
    TPolygon* SquareNow() const
    {
        return dynamic_cast<TPolygon*>(form_->PageData->CurrentLayer()->GetChild(0));
    }
};

TEST_F(PropertyEditingUserTest, ADoubleClickOnAPolygonOpensItsFormatAndOneUndoRestoresIt)
{
    format_.reply = [](TFormatValues& v) {
        v.penColor = 0x0000FF;
        v.transparency = 40;
    };
    Click(20, 35);  // the square's left side: picked
    ASSERT_EQ(form_->PageData->Selection.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    form_->PageData->Page->modified = 0;
    clock_.Advance(100);
    Click(20, 35);  // within the double-click time: its editor
    ASSERT_EQ(format_.shown.size(), 1u);
    EXPECT_EQ(format_.shown[0].kind, TFormatKind::Polygon);
    EXPECT_EQ(format_.shown[0].penColor, 0x00FF00);
    EXPECT_EQ(SquareNow()->penColor, 0x0000FF);
    EXPECT_EQ(SquareNow()->alpha, 153);
    EXPECT_EQ(form_->PageData->Page->modified, 1);

    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    main_->Action(A::EditUndoAction)->trigger();
    EXPECT_EQ(SquareNow()->penColor, 0x00FF00);
    EXPECT_EQ(SquareNow()->alpha, 255);
}

TEST_F(PropertyEditingUserTest, ACancelledFormatLeavesTheDrawingUnmodified)
{
    Click(20, 35);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    // Saved as it stands.
    form_->PageData->Page->modified = 0;
    main_->Action(A::EditSelectAction)->trigger();
    ASSERT_EQ(format_.shown.size(), 1u);
    EXPECT_EQ(SquareNow()->penColor, 0x00FF00);
    EXPECT_EQ(form_->PageData->Page->modified, 0);
}

TEST_F(PropertyEditingUserTest, CtrlJWritesTheSelectionAndSaysWhenItCannot)
{
    Click(20, 35);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    ASSERT_TRUE(main_->Action(A::ExportJwcAction)->isEnabled());
    const AnsiString path = FromFileSystemPath(temp_.filePath("plan.jwc").toStdString());
    chooser_.AddChoice(path);
    QTest::keySequence(main_.get(), QKeySequence(Qt::CTRL | Qt::Key_J));
    ASSERT_EQ(chooser_.Requests().size(), 1u);
    EXPECT_EQ(chooser_.Requests()[0].defaultExt, ".jwc");
    EXPECT_EQ(chooser_.Requests()[0].filter, Sjis(u8"JWCファイル(*.jwc)|*.jwc"));
    EXPECT_EQ(chooser_.Requests()[0].fileName, "");
    TJwcIO io;
    ASSERT_EQ(io.ReadFile(path), 0);
    EXPECT_EQ(io.GetLineCount(), 4);
    EXPECT_TRUE(prompter_.History().empty());

    // A folder that is not there: nothing written, the failure said.
    const AnsiString nowhere = FromFileSystemPath(temp_.filePath("none/plan.jwc").toStdString());
    chooser_.AddChoice(nowhere);
    main_->Action(A::ExportJwcAction)->trigger();
    EXPECT_FALSE(QFile::exists(temp_.filePath("none/plan.jwc")));
    ASSERT_EQ(prompter_.Texts().size(), 1u);
    EXPECT_EQ(prompter_.Texts()[0], Sjis(u8"保存に失敗しました。\n[Hint]選択範囲が保存されます。"));
}

// F2 on a block insert opens its property dialog; the width typed there
// is the insert's.
TEST_F(PropertyEditingUserTest, F2OnABlockInsertShowsItsSizeAndTakesTheTypedWidth)
{
    TPageData& doc = *form_->PageData;
    auto* definition = new TGroup();
    definition->SetNo(0);
    definition->refName = "door";
    definition->AddChild(NewSquare(0, 0, 12.75));
    definition->UpdateBounds(nullptr);
    doc.Reference->AddChild(definition);
    auto* insert = new TBlock();
    insert->SetBlockNo(0);
    insert->SetDx(100);
    insert->SetDy(20);
    insert->UpdateBounds(doc.Reference.get());
    doc.CurrentLayer()->AddChild(insert);
    doc.CurrentLayer()->TakeBoundsOfChildren();
    doc.DeselectAll();
    insert->SetSelected(true);
    doc.Selection.push_back(insert);
    ScriptedDialogRunner dialogs;
    ScopedDialogRunner installed(dialogs);
    QString shownWidth, shownName;
    dialogs.Add([&](QDialog& d) {
        auto& dialog = dynamic_cast<TBlockPropertyDlg&>(d);
        shownWidth = dialog.LabeledEditWidth->text();
        shownName = dialog.LabeledEditName->text();
        dialog.LabeledEditWidth->setText("20");
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    QTest::keyClick(main_.get(), Qt::Key_F2);
    EXPECT_EQ(shownName, U("0: door"));
    EXPECT_EQ(shownWidth, "12.75");
    double w = 0, h = 0;
    insert->GetSize(&w, &h, doc.Reference.get());
    EXPECT_DOUBLE_EQ(w, 20);
    EXPECT_DOUBLE_EQ(h, 12.75);
    EXPECT_EQ(doc.Page->modified, 1);
}

}  // namespace
