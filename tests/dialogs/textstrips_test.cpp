// The text, text-edit and dimension strips: their checks, setters,
// captions and buttons, driven as a user does.

#include "optionbar_fixture.h"

#include "platform/seam.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

// Selecting everything first makes the first key replace the old text. The keys then arrive one at
// a time, so the box passes through every prefix: "-360" is "-", "-3" and "-36" before it is
// whole, and only the state after the last key is checked.
void Type(QLineEdit* box, const char* text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
}

void LeftClick(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// One bar serves all the rows, so their order counts. The pitch rows expect 1.5 * 3 because the
// refused "-2" has left the height at 3 by then; a row leaving another height before them would
// change what they expect.
TEST(TextStripsTest, SizeBoxesReplaceWhatTheyRefuseWhileTheBoxKeepsTheText)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    // The field pointers aim into b.values, so each row reads the live value after its own typing.
    // Zero separates two rules: a width of 0 is replaced by 3, while a spacing of 0 is stored as
    // it is and only a negative one becomes 0.5.
    const struct {
        QLineEdit* box;
        const char* typed;
        const double* field;
        double stored;
    } cases[] = {
        {f.TextWEdit, "0", &b.values.textWidth, 3},
        {f.TextWEdit, "4.5", &b.values.textWidth, 4.5},
        {f.TextHEdit, "-2", &b.values.textHeight, 3},
        {f.TextDEdit, "-1", &b.values.textSpacing, 0.5},
        {f.TextDEdit, "0", &b.values.textSpacing, 0},
        {f.TextEditDEdit, "0", &b.values.textEditSpacing, 0},
        {f.TextEditWEdit, "0", &b.values.textEditWidth, 3},
        {f.TextAngleComboBox, "400", &b.values.textAngle, 0},
        {f.TextAngleComboBox, "-360", &b.values.textAngle, -360},
        {f.TextREdit, "abc", &b.values.textPitch, 1.5 * 3},
        {f.TextREdit, "2+3", &b.values.textPitch, 1.5 * 3},  // a plain number only
        {f.TextREdit, "6", &b.values.textPitch, 6},
        {f.SunpouWEdit, "0", &b.values.sunpouWidth, 3},
        {f.SunpouDEdit, "-1", &b.values.sunpouSpacing, 0.5},
        {f.SunpouAngle1Edit, "45", &b.values.sunpouAngle1, 45},
    };
    // Each row checks two things that may differ: the stored value, which can be a replacement,
    // and the box, which must still show exactly what was typed. Typing "400" as an angle stores 0
    // and leaves "400" to be seen.
    for (const auto& c : cases) {
        Type(c.box, c.typed);
        EXPECT_EQ(*c.field, c.stored) << Utf8(c.box->objectName()) << " " << c.typed;
        EXPECT_EQ(Utf8(c.box->text()), c.typed) << Utf8(c.box->objectName());
    }
    // The count is read once after all the rows, so it shows that typing led to restores, not
    // which row did.
    EXPECT_GT(b.Restores(), 0);
}

// The setters do not follow the boxes in everything. SetTextWidth(0) leaves the 5 set before it,
// where a typed "0" stores 3; SetTextSpacing(-1) falls back to 0.5, but SetTextEditSpacing(-1)
// keeps the old value.
TEST(TextStripsTest, SettersCheckTheirValuesAndTheAngleShowsInBothBoxes)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    // 400 is out of range and becomes 0, while 360 further down is still accepted as it stands.
    // Both angle boxes are read each time because they show the one stored angle.
    f.SetTextAngle(400);
    EXPECT_EQ(b.values.textAngle, 0);
    EXPECT_EQ(Utf8(f.TextAngleComboBox->text()), "0");
    EXPECT_EQ(Utf8(f.TextEditAngleComboBox->text()), "0");
    f.SetTextAngle(360);
    EXPECT_EQ(b.values.textAngle, 360);
    EXPECT_EQ(Utf8(f.TextEditAngleComboBox->text()), "360");

    f.SetTextWidth(5);
    f.SetTextWidth(0);  // ignored
    EXPECT_EQ(b.values.textWidth, 5);
    EXPECT_EQ(Utf8(f.TextWEdit->text()), "5");
    f.SetTextSpacing(-1);
    EXPECT_EQ(b.values.textSpacing, 0.5);
    f.SetTextEditSpacing(0);
    EXPECT_EQ(b.values.textEditSpacing, 0);
    f.SetTextEditSpacing(-1);  // ignored
    EXPECT_EQ(b.values.textEditSpacing, 0);
    // Positions run from 0 to 8, so 9 changes nothing and the 2 the bar started with stays.
    f.SetTextPosition(9);  // ignored
    EXPECT_EQ(b.values.textPosition, 2);

    // The text-edit angle box edits the text angle; a refused one shows 0.
    Type(f.TextEditAngleComboBox, "45");
    EXPECT_EQ(b.values.textAngle, 45);
    EXPECT_EQ(Utf8(f.TextAngleComboBox->text()), "45");
    // A refused angle rewrites this box too: it ends as "0", whereas TextAngleComboBox keeps the
    // refused text that was typed into it.
    Type(f.TextEditAngleComboBox, "500");
    EXPECT_EQ(b.values.textAngle, 0);
    EXPECT_EQ(Utf8(f.TextAngleComboBox->text()), "0");
    EXPECT_EQ(Utf8(f.TextEditAngleComboBox->text()), "0");
}

// The reset has to work out the pitch before it puts the height back: 1.5 * 5 gives 7.5, while
// taking the new height of 3 would give 4.5. Clearing differs from resetting in that the font ends
// empty rather than at the default, and the boxes keep their old text.
TEST(TextStripsTest, ResetKeepsThePitchOfTheOldHeightAndClearingEmptiesTheFont)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    f.SetTextHeight(5);
    f.SetTextWidth(4);
    f.SetTextFont("IPAGothic");
    f.ResetTextPanel();
    EXPECT_EQ(b.values.textPitch, 7.5);
    EXPECT_EQ(Utf8(f.TextREdit->text()), "7.5");
    EXPECT_EQ(b.values.textHeight, 3);
    EXPECT_EQ(b.values.textWidth, 3);
    EXPECT_EQ(b.values.textFont, Sjis(u8"ＭＳ ゴシック"));
    EXPECT_EQ(Utf8(f.TextFontComboBox->currentText()), "ＭＳ ゴシック");

    f.SetTextHeight(6);
    f.ClearTextValues();
    EXPECT_EQ(b.values.textHeight, 3);
    EXPECT_EQ(Utf8(f.TextHEdit->text()), "6");  // the boxes are not touched
    EXPECT_EQ(b.values.textFont, "");
}

TEST(TextStripsTest, EachCaptionResetsItsOwnValue)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    // The height is set once and left out of setAll, since no caption in the table changes it. It
    // is what makes the pitch caption's result 1.5 * 4 = 6, distinct from the 9 that setAll
    // stores.
    f.SetTextHeight(4);
    const auto setAll = [&] {
        f.SetTextFont("IPAGothic");
        f.SetTextWidth(7);
        f.SetTextSpacing(2);
        f.SetTextPitch(9);
        f.SetSunpouFont("IPAGothic");
        f.SetSunpouWidth(7);
        f.SetSunpouHeight(8);
        f.SetSunpouSpacing(2);
        f.SetSunpouTextAttr("0.00");
    };
    // The checks are functions so that they read the values after the click. Each untouched check
    // looks at a neighbour that a caption wired to the wrong strip would reset, such as the text
    // width beside the dimension width.
    const struct {
        TCaptionLabel* label;
        std::function<bool()> reset;
        std::function<bool()> untouched;
    } cases[] = {
        {f.Label2, [&] { return b.values.textPitch == 6; }, [&] { return b.values.textSpacing == 2; }},
        {f.Label13, [&] { return b.values.sunpouFont == Sjis(u8"ＭＳ ゴシック"); },
         [&] { return b.values.textFont == "IPAGothic" && b.values.textPitch == 9; }},
        {f.Label14, [&] { return b.values.sunpouWidth == 3 && Utf8(f.SunpouWEdit->text()) == "3"; },
         [&] { return b.values.textWidth == 7; }},
        {f.Label16, [&] { return b.values.sunpouHeight == 3; }, [&] { return b.values.textHeight == 4; }},
        {f.Label19, [&] { return b.values.sunpouSpacing == 0.3; }, [&] { return b.values.textSpacing == 2; }},
        {f.Label24, [&] { return b.values.sunpouTextAttr == "#,##0.0" && Utf8(f.SunpouTextAttrComboBox->text()) == "#,##0.0"; },
         [&] { return b.values.textFont == "IPAGothic"; }},
        {f.Label_Font_W, [&] { return b.values.textWidth == 3; }, [&] { return b.values.sunpouWidth == 7; }},
    };
    // setAll runs before every click, so each caption starts from values that are not the defaults
    // and earlier rows cannot hide a missing reset. The restore count is taken after it, because
    // the rise must come from the click and not from the setters.
    for (const auto& c : cases) {
        setAll();
        const int restores = b.Restores();
        LeftClick(c.label);
        EXPECT_TRUE(c.reset()) << Utf8(c.label->objectName());
        EXPECT_TRUE(c.untouched()) << Utf8(c.label->objectName());
        EXPECT_GT(b.Restores(), restores) << Utf8(c.label->objectName());
    }
}

// A leading "@" on a font name is the Windows convention for the vertical form of the font. One
// click adds it and sets the angle to -90, the next takes both back, and the button's text names
// the direction the next click will give.
TEST(TextStripsTest, VerticalWritingTurnsTheFontAndTheAngleAndBack)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    LeftClick(f.SpeedButton6);
    EXPECT_EQ(Utf8(f.TextFontComboBox->currentText()), "@ＭＳ ゴシック");
    EXPECT_EQ(b.values.textFont, Sjis(u8"@ＭＳ ゴシック"));
    EXPECT_EQ(Utf8(f.TextAngleComboBox->text()), "-90");
    EXPECT_EQ(b.values.textAngle, -90);
    EXPECT_EQ(Utf8(f.SpeedButton6->text()), "横書");
    LeftClick(f.SpeedButton6);
    EXPECT_EQ(b.values.textFont, Sjis(u8"ＭＳ ゴシック"));
    EXPECT_EQ(b.values.textAngle, 0);
    EXPECT_EQ(Utf8(f.SpeedButton6->text()), "縦書");
}

TEST(TextStripsTest, PlusMinusAndNinetyDegreeSteps)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    f.SetTextWidth(1);
    f.SetTextHeight(2);
    // The step down takes one from each size but does not let the width reach zero: 1 stays 1
    // while the height goes from 2 to 1. The step up then adds one to both, giving 2 and 2.
    LeftClick(f.SpeedButton2);
    EXPECT_EQ(b.values.textWidth, 1);
    EXPECT_EQ(b.values.textHeight, 1);
    LeftClick(f.SpeedButton1);
    EXPECT_EQ(b.values.textWidth, 2);
    EXPECT_EQ(b.values.textHeight, 2);

    // The quarter turns add 90 to the stored angle: 180 becomes 270, and the next one reaches 360,
    // which is stored as 0. Only the buttons wrap in this way; SetTextAngle(360) keeps 360.
    f.SetTextAngle(180);
    LeftClick(f.TexeDir90Button);
    EXPECT_EQ(b.values.textAngle, 270);
    LeftClick(f.SpeedButton3);
    EXPECT_EQ(b.values.textAngle, 0);  // 360 is a full turn
    EXPECT_EQ(Utf8(f.TextAngleComboBox->text()), "0");
}

TEST(TextStripsTest, BaseButtonsGiveThePositionOfBothParts)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    // Each click changes one half of the position and keeps the other. From left and bottom (2),
    // top gives 0, right gives 6 with the top kept, and the vertical centre gives 5 with the right
    // kept.
    LeftClick(f.TextPosLeftButton);
    EXPECT_EQ(b.values.textPosition, 2);
    LeftClick(f.TextPosTopButton);
    EXPECT_EQ(b.values.textPosition, 0);
    LeftClick(f.TextPosRightButton);
    EXPECT_EQ(b.values.textPosition, 6);
    LeftClick(f.TextPosVCenterButton);
    EXPECT_EQ(b.values.textPosition, 5);
    EXPECT_TRUE(f.TextPosRightButton->isChecked());
    EXPECT_FALSE(f.TextPosLeftButton->isChecked());
    // The numbers go round the edge, not row by row: 0 to 2 down the left side, 3 and 4 along the
    // bottom, 5 and 6 up the right side, 7 at the top centre and 8 in the middle.
    const int expected[3][3] = {{0, 1, 2}, {7, 8, 3}, {6, 5, 4}};  // [h][v]
    for (int h = 0; h < 3; ++h)
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(TOptionFrame::TextPositionIndex(h, v), expected[h][v]) << h << "," << v;
}

TEST(TextStripsTest, DimensionOffsetsKeepTheOvershootAndTheSwitchesStore)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    // The third offset is stored as the second plus an overshoot, but its box takes the overshoot
    // alone. With an overshoot of 1, typing 25 gives 26; typing 4 in the third box gives 25 + 4 =
    // 29; setting the second to 10 gives 14.
    EXPECT_EQ(b.values.sunpouOffset3, 21);
    Type(f.SunpouOffset2Edit, "25");
    EXPECT_EQ(b.values.sunpouOffset2, 25);
    EXPECT_EQ(b.values.sunpouOffset3, 26);
    Type(f.SunpouOffset3Edit, "4");
    EXPECT_EQ(b.values.sunpouOffset3, 29);
    f.SetSunpouOffset2(10);
    EXPECT_EQ(b.values.sunpouOffset3, 14);
    EXPECT_EQ(Utf8(f.SunpouOffset2Edit->text()), "10");

    f.AnCheckBox2->click();
    f.CenterCheckBox2->click();
    EXPECT_TRUE(b.values.sunpouAngleSnap);
    EXPECT_TRUE(f.GetSunpouAngleSnap());
    EXPECT_TRUE(b.values.sunpouCenter);
    Type(f.SunpouTextAttrComboBox, "0.00");
    EXPECT_EQ(b.values.sunpouTextAttr, "0.00");

    LeftClick(f.SpeedButton7);
    EXPECT_EQ(b.calls.back(), "SunpouHenkouAction");
    LeftClick(f.TextEditButton);
    EXPECT_EQ(b.calls.back(), "AttrFontStyleAction");
}

// Values near the largest a double holds: what the strips work out of them
// (the third offset, the pitch a height gives) must not overflow.
TEST(TextStripsTest, OffsetsAndPitchWorkedOutOfHugeValuesStayFinite)
{
    using Step = std::function<void(TOptionFrame&)>;
    // The step looks its box up by object name when it runs, because the bar it works on does not
    // exist yet when the table is built. A failed ASSERT leaves only this step, not the whole
    // test.
    const auto typed = [](const char* box, const char* text) -> Step {
        return [box, text](TOptionFrame& f) {
            auto* edit = f.findChild<QLineEdit*>(box);
            ASSERT_NE(edit, nullptr) << box;
            Type(edit, text);
        };
    };
    // Wraps a setter and its value as a step, so that typed and programmatic changes can be mixed
    // in one table.
    const auto set = [](void (TOptionFrame::*setter)(double), double value) -> Step {
        return [setter, value](TOptionFrame& f) { (f.*setter)(value); };
    };
    const Step pitchCaption = [](TOptionFrame& f) { LeftClick(f.Label2); };
    const Step reset = [](TOptionFrame& f) { f.ResetTextPanel(); };
    // Just under the largest double, about 1.797e308, so both huge + huge and 1.5 * huge would be
    // infinite. The rows expect 1.7e308 itself, compared exactly.
    const double huge = 1.7e308;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        double TOptionValues::*field;
        double expected;
    };
    // The second row starts from -1.7e308 so that the overshoot of 1.7e308 is taken without
    // overflow, the sum being 0; it is the later change of the second offset that would overflow.
    // The last row checks that an ordinary height still gives 4 * 1.5 = 6.
    const Case cases[] = {
        {"an overshoot typed beyond a huge second offset",
         {typed("SunpouOffset2Edit", "1.7e308"), typed("SunpouOffset3Edit", "1.7e308")},
         &TOptionValues::sunpouOffset3, huge},
        {"a huge second offset typed with a huge overshoot kept",
         {typed("SunpouOffset2Edit", "-1.7e308"), typed("SunpouOffset3Edit", "1.7e308"),
          typed("SunpouOffset2Edit", "1.7e308")},
         &TOptionValues::sunpouOffset3, huge},
        {"the setters of both offsets",
         {set(&TOptionFrame::SetSunpouOffset2, huge), set(&TOptionFrame::SetSunpouOffset3, huge)},
         &TOptionValues::sunpouOffset3, huge},
        {"a pitch that is no number under a huge height",
         {typed("TextHEdit", "1.7e308"), typed("TextREdit", "abc")}, &TOptionValues::textPitch, huge},
        {"the pitch caption under a huge height", {set(&TOptionFrame::SetTextHeight, huge), pitchCaption},
         &TOptionValues::textPitch, huge},
        {"the strip reset under a huge height", {set(&TOptionFrame::SetTextHeight, huge), reset},
         &TOptionValues::textPitch, huge},
        {"an ordinary height keeps its pitch of one and a half", {typed("TextHEdit", "4"), pitchCaption},
         &TOptionValues::textPitch, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bar for every row, so that no huge value is carried into the next one. The member
        // pointer in the row then picks the field from this bar's own values.
        Bar b;
        for (const Step& step : c.steps)
            step(*b.frame);
        EXPECT_EQ(b.values.*c.field, c.expected);
    }
}

// The two styles are passed by reference and serve as both question and answer, so they are copied
// before anything is written to them. With ok false they are left alone and the call returns
// false, as a cancelled dialog would.
struct PickerReply : TLineEndPicker {
    bool ok = false;
    int asked = 0;
    LineEndStyle shownStart, shownEnd;
    bool Edit(QWidget*, const QPoint&, LineEndStyle& start, LineEndStyle& end) override
    {
        ++asked;
        shownStart = start;
        shownEnd = end;
        if (ok) {
            start.Kind = 5;
            end.Kind = 0;
        }
        return ok;
    }
};

TEST(TextStripsTest, EndPointButtonGoesThroughThePickerAndRepaintsItsGlyph)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    PickerReply picker;
    // The picker is declared before the seam that installs it and so outlives it, locals being
    // destroyed in reverse order.
    ScopedSeam<TLineEndPicker> installed(picker);
    // Taken before the first click, so that it shows the glyph for the marks 3 and 4. The second
    // picture must differ once the marks have become 5 and 0.
    const QImage before = f.TantenSpeedButton->icon().pixmap(f.TantenSpeedButton->iconSize()).toImage();
    LeftClick(f.TantenSpeedButton);  // cancelled
    EXPECT_EQ(picker.asked, 1);
    EXPECT_EQ(picker.shownStart.Kind, 3);
    EXPECT_EQ(picker.shownEnd.Kind, 4);
    EXPECT_EQ(b.values.sunpouStartEnd.Kind, 3);
    picker.ok = true;
    LeftClick(f.TantenSpeedButton);
    EXPECT_EQ(b.values.sunpouStartEnd.Kind, 5);
    EXPECT_EQ(b.values.sunpouEndEnd.Kind, 0);
    const QImage after = f.TantenSpeedButton->icon().pixmap(f.TantenSpeedButton->iconSize()).toImage();
    EXPECT_NE(before, after);
}

// Without a picker of the test's own the button opens the line-end dialog
// loaded with the strip's marks; a kind chosen there and OK reach the strip,
// Cancel leaves it.
TEST(TextStripsTest, EndPointButtonOpensTheLineEndDialog)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    // The answer is queued before the click because the click does not return while the modal
    // dialog is up; the timer fires inside the dialog's own event loop. It captures by value, as
    // this function has returned by then. The start mark is 3 on both runs because the first one
    // is cancelled.
    const auto answer = [](bool ok, int startKind) {
        QTimer::singleShot(0, [ok, startKind] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("PopupLineEdgeStyleDlg"));
            auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("PenEdgeComboBox1"));
            ASSERT_NE(kinds, nullptr);
            EXPECT_EQ(kinds->currentIndex(), 3);  // the strip's start mark
            kinds->setCurrentIndex(startKind);
            auto* button = dialog->findChild<QPushButton*>(ok ? QStringLiteral("OkButton") : QStringLiteral("CancelButton"));
            ASSERT_NE(button, nullptr);
            button->click();
        });
    };
    answer(false, 5);
    LeftClick(f.TantenSpeedButton);
    EXPECT_EQ(b.values.sunpouStartEnd.Kind, 3);
    answer(true, 5);
    LeftClick(f.TantenSpeedButton);
    EXPECT_EQ(b.values.sunpouStartEnd.Kind, 5);
    EXPECT_EQ(b.values.sunpouEndEnd.Kind, 4);
}

TEST(TextStripsTest, TheEndMarkGlyphShowsBothMarksAndTheLine)
{
    LineEndStyle none{}, arrow{0, 0, 3, 15, 2, 0};
    const QImage plain = TOptionFrame::PaintTantenGlyph(QSize(44, 17), none, none).toImage();
    const QImage marked = TOptionFrame::PaintTantenGlyph(QSize(44, 17), arrow, arrow).toImage();
    // Counts the pixels darker than mid-grey in the columns from x0 up to but not including x1,
    // over the full height. For the plain glyph, columns 9 to 34 must give 26, one for each
    // column, which means a line one pixel thick.
    const auto dark = [](const QImage& img, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = x0; x < x1; ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    // A bare line: one row of dark pixels between the marks' places.
    EXPECT_EQ(dark(plain, 9, 35), 35 - 9);
    // Each end is compared with the same columns of the plain glyph, so the line itself cancels
    // out and only the mark's own ink, more than four pixels of it, counts.
    EXPECT_GT(dark(marked, 0, 14), dark(plain, 0, 14) + 4);
    EXPECT_GT(dark(marked, 30, 44), dark(plain, 30, 44) + 4);
}

}  // namespace
