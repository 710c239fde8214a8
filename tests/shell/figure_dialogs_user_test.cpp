// The figure attribute dialogs as a drafter uses them in the main window:
// the format dialog opened by a double click on a selection, the attribute
// selection before a range selection and the text attribute question; the
// dialogs run through the scripted dialog runner, which works in them as a
// user does.

#include "mainwindow_fixture.h"

#include "dialogs/attributepickers.h"
#include "dialogs/attrselectdlg.h"
#include "dialogs/refform.h"
#include "dialogs/sunpouform.h"
#include "figures/enko.h"
#include "figures/moji.h"
#include "figures/selectsetting.h"
#include "platform/colorchooser.h"
#include "platform/inifile.h"
#include "platform/scripteddialogs.h"
#include "render/mixstream.h"
#include "shell/attributebar.h"

#include "../common/pictures.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

#include <numbers>

namespace {

using A = TActionId;

// A click on a check box's square, where the user clicks it.
void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

class FigureDialogsUserTest : public MainWindowTest {
protected:
    bool ButtonsLightByThemselves() const override { return false; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        clock_.SetDoubleClickTime(500);
        clock_.SetTickCount(100000);
    }
    void Add(TZukei* figure)
    {
        form_->PageData->CurrentLayer()->AddChild(figure);
        form_->PageData->CurrentLayer()->TakeBoundsOfChildren();
    }
    TSen* NewLine(double x1, double y1, double x2, double y2, int colour)
    {
        auto* line = new TSen(x1, y1, x2, y2);
        line->penColor = colour;
        line->UpdateBounds(nullptr);
        return line;
    }
    TEnko* NewArc(double cx, double cy, double r, int colour)
    {
        auto* arc = new TEnko;
        arc->SetX(cx);
        arc->SetY(cy);
        arc->SetRadius(r);
        arc->SetStartAngle(0);
        arc->SetArcAngle(std::numbers::pi);
        arc->penColor = colour;
        arc->UpdateBounds(nullptr);
        return arc;
    }

    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
};

// A line and a textured polygon selected, the polygon last; a double click
// on it opens its format; a new line colour and texture width and OK: both
// take the colour, the polygon alone the width, and one Undo takes it all
// back.
TEST_F(FigureDialogsUserTest, ADoubleClickEditsTheSelectionInOneUndoableStep)
{
    TPageData& doc = *form_->PageData;
    doc.Images->AddEntryFromMemory("brick", ".png", kuvo_test::EncodedPicture(16, 16, Qt::darkRed));
    doc.RebuildThumbnails();
    TSen* line = NewLine(10, 80, 60, 80, 0);
    TPolygon* square = NewSquare(20, 20, 30);
    square->imageIndex = 0;
    square->textureWidth = 10;
    square->textureHeight = 10;
    Add(line);
    Add(square);
    form_->RedrawView(true);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    ASSERT_NO_FATAL_FAILURE(PressButton(A::ModeSelectShapesAction));

    Click(30, 80);  // the line
    clock_.Advance(2000);
    Click(20, 35, Qt::LeftButton, {}, Qt::ShiftModifier);  // the polygon joins, last
    ASSERT_EQ(doc.Selection.size(), 2u);
    ASSERT_EQ(doc.Selection.back(), static_cast<TZukei*>(square));
    clock_.Advance(2000);

    ScriptedColorChooser colours;
    ScopedColorChooser installedColours(colours);
    colours.AddChoice(clRed);
    QString title;
    dialogs_.Add([&](QDialog& d) {
        auto& f = dynamic_cast<TRefForm&>(d);
        title = f.windowTitle();
        QTest::mouseClick(f.Button2, Qt::LeftButton);
        f.TexWidthEdit->setFocus();
        f.TexWidthEdit->selectAll();
        QTest::keyClicks(f.TexWidthEdit, "25");
        QTest::mouseClick(f.OkButton, Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    const int undos = form_->UndoCount();
    // The double click, Shift still held so that the selection stays.
    Click(20, 35, Qt::LeftButton, {}, Qt::ShiftModifier);
    clock_.Advance(100);
    Click(20, 35, Qt::LeftButton, {}, Qt::ShiftModifier);
    ASSERT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(title, U("ポリゴンの書式設定"));
    // The document may be another object after the step: read it anew.
    auto* squareNow = dynamic_cast<TPolygon*>(form_->PageData->CurrentLayer()->GetChild(1));
    auto* lineNow = dynamic_cast<TSen*>(form_->PageData->CurrentLayer()->GetChild(0));
    ASSERT_NE(squareNow, nullptr);
    ASSERT_NE(lineNow, nullptr);
    EXPECT_EQ(squareNow->penColor, int(clRed));
    EXPECT_EQ(lineNow->penColor, int(clRed));
    EXPECT_DOUBLE_EQ(squareNow->textureWidth, 25);
    EXPECT_DOUBLE_EQ(squareNow->textureHeight, 10);
    EXPECT_EQ(squareNow->imageIndex, 0);
    EXPECT_EQ(form_->UndoCount(), undos + 1);
    EXPECT_EQ(form_->LastUndoCaption, Sjis(u8"属性変更"));

    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    main_->Action(A::EditUndoAction)->trigger();
    squareNow = dynamic_cast<TPolygon*>(form_->PageData->CurrentLayer()->GetChild(1));
    lineNow = dynamic_cast<TSen*>(form_->PageData->CurrentLayer()->GetChild(0));
    EXPECT_EQ(squareNow->penColor, 0);
    EXPECT_EQ(lineNow->penColor, 0);
    EXPECT_DOUBLE_EQ(squareNow->textureWidth, 10);
}

// OK on five valid texture values left as they were changes nothing and
// takes no step; "テクスチャを解除する" leaves the figure without its picture,
// and a value refused keeps the figure's own.
TEST_F(FigureDialogsUserTest, OkOnUnchangedValuesTakesNoStepAndNoTextureClearsThePicture)
{
    TPageData& doc = *form_->PageData;
    doc.Images->AddEntryFromMemory("brick", ".png", kuvo_test::EncodedPicture(16, 16, Qt::darkRed));
    doc.RebuildThumbnails();
    TPolygon* square = NewSquare(20, 20, 30);
    square->imageIndex = 0;
    square->textureWidth = 10;
    square->textureAngle = 5;
    Add(square);
    doc.Selection.push_back(square);
    square->SetSelected(true);
    dialogs_.Add([](QDialog& d) { QTest::mouseClick(dynamic_cast<TRefForm&>(d).OkButton, Qt::LeftButton); });
    const int undos = form_->UndoCount();
    form_->PageData->Page->modified = 0;
    form_->EditSelectedProperties();
    EXPECT_EQ(form_->UndoCount(), undos);
    EXPECT_EQ(form_->PageData->Page->modified, 0);
    TPageData& after = *form_->PageData;
    auto* now = dynamic_cast<TPolygon*>(after.CurrentLayer()->GetChild(0));
    EXPECT_DOUBLE_EQ(now->textureWidth, 10);
    EXPECT_EQ(now->imageIndex, 0);

    after.DeselectAll();
    after.Selection.push_back(now);
    now->SetSelected(true);
    dialogs_.Add([](QDialog& d) {
        auto& f = dynamic_cast<TRefForm&>(d);
        QTest::mouseClick(f.SpeedButton6, Qt::LeftButton);
        f.TexAngleEdit->setText("400");  // refused: the figure keeps 5
        QTest::mouseClick(f.OkButton, Qt::LeftButton);
    });
    form_->EditSelectedProperties();
    now = dynamic_cast<TPolygon*>(form_->PageData->CurrentLayer()->GetChild(0));
    EXPECT_EQ(now->imageIndex, -1);
    EXPECT_DOUBLE_EQ(now->textureAngle, 5);
    ASSERT_EQ(prompter_.Texts().size(), 1u);
    EXPECT_EQ(prompter_.Texts()[0], Sjis(u8"テクスチャ角度が不正です。（-360以上360以下）"));
}

// "図形・属性の選択" with only "円弧" and "線色" (red): a box over red and
// black lines and arcs then takes the red arcs only.
TEST_F(FigureDialogsUserTest, TheAttributeSelectionTakesOnlyTheKindsAndColoursTicked)
{
    Add(NewLine(10, 10, 60, 10, int(clRed)));
    Add(NewLine(10, 20, 60, 20, int(clBlack)));
    TEnko* redArc = NewArc(30, 40, 8, int(clRed));
    Add(redArc);
    Add(NewArc(60, 40, 8, int(clBlack)));
    form_->RedrawView(true);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());

    int redIndex = -1;
    dialogs_.Add([&](QDialog& d) {
        auto& dialog = dynamic_cast<TAttrSelectDlg&>(d);
        Tick(dialog.CheckBox_Arc);
        Tick(dialog.CheckBox_PenColor);
        QTest::mouseClick(dialog.SpeedButton_LineColor, Qt::LeftButton);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialogs_.Add([&](QDialog& d) {
        // The colour picker: the user clicks the red swatch.
        auto& picker = dynamic_cast<TPopupColorDlg&>(d);
        for (int k = 0; k < picker.SwatchCount(); ++k)
            if (picker.Palette().GetColor(k + 1) == clRed)
                redIndex = k;
        ASSERT_GE(redIndex, 0);
        QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.Items()[std::size_t(redIndex)].center());
    });
    main_->Action(A::ModeSelecttingOneAction)->trigger();
    ASSERT_TRUE(dialogs_.AllStepsUsed());
    const TSelectSetting& s = main_->SelectSetting();
    EXPECT_TRUE(s.arcs);
    EXPECT_FALSE(s.lines);
    EXPECT_TRUE(s.penColor);
    EXPECT_EQ(s.templ.penColor, int(clRed));

    // A box from below left to above right over all four.
    QTest::mousePress(form_->PaintBox(), Qt::LeftButton, {}, ToPixel(*form_, 0, 0));
    QTest::mouseMove(form_->PaintBox(), ToPixel(*form_, 40, 30));
    QTest::mouseMove(form_->PaintBox(), ToPixel(*form_, 80, 60));
    QTest::mouseRelease(form_->PaintBox(), Qt::LeftButton, {}, ToPixel(*form_, 80, 60));
    ASSERT_EQ(form_->PageData->Selection.size(), 1u);
    EXPECT_EQ(form_->PageData->Selection[0], static_cast<TZukei*>(redArc));
}

// The text attribute question hands over its four boxes in their order.
TEST_F(FigureDialogsUserTest, TheFontQuestionHandsOverItsFourBoxesInOrder)
{
    struct Case {
        int ticked;  // 1..4
        bool font, width, height, spacing;
    };
    for (const Case c : {Case{1, true, false, false, false}, Case{2, false, true, false, false},
                         Case{3, false, false, true, false}, Case{4, false, false, false, true}}) {
        dialogs_.Add([&](QDialog& d) {
            auto& dialog = dynamic_cast<TOKPropertyDlg&>(d);
            EXPECT_EQ(dialog.windowTitle(), U("変更する属性の選択"));
            const std::array<QCheckBox*, 4> boxes = {dialog.CheckBox1, dialog.CheckBox2, dialog.CheckBox3,
                                                     dialog.CheckBox4};
            EXPECT_EQ(boxes[0]->text(), U("フォント名"));
            EXPECT_EQ(boxes[3]->text(), U("文字間隔"));
            Tick(boxes[std::size_t(c.ticked - 1)]);
            QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        });
        TTextAttributeQuestion::Answers answers;
        ASSERT_TRUE(CurrentTextAttributeQuestion().Ask(main_.get(), answers));
        EXPECT_EQ(answers.font, c.font);
        EXPECT_EQ(answers.width, c.width);
        EXPECT_EQ(answers.height, c.height);
        EXPECT_EQ(answers.spacing, c.spacing);
    }
    // Cancelled: nothing to apply.
    dialogs_.Add([](QDialog& d) { QTest::mouseClick(dynamic_cast<TOKPropertyDlg&>(d).CancelBtn, Qt::LeftButton); });
    TTextAttributeQuestion::Answers answers;
    EXPECT_FALSE(CurrentTextAttributeQuestion().Ask(main_.get(), answers));
}

// F7 shows the dimension settings; its histories are in the settings file
// after it closed.
TEST_F(FigureDialogsUserTest, F7ShowsTheDimensionSettingsAndKeepsTheirHistories)
{
    QString title;
    dialogs_.Add([&](QDialog& d) {
        auto& form = dynamic_cast<TSunpouForm&>(d);
        title = form.windowTitle();
        QTest::mouseClick(form.Button2, Qt::LeftButton);
    });
    QTest::keyClick(main_.get(), Qt::Key_F7);
    ASSERT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(title, U("寸法書込時設定"));
    TMemIniFile ini(main_->IniFileName());
    EXPECT_EQ(ini.ReadString("SunpouList", "listFontD", ""), "0,0.2,0.5,1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0");
}

}  // namespace
