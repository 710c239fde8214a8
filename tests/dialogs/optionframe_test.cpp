/*
 * Drives the option bar through real widget events and its public methods, then reads the boxes,
 * the bound values and the calls noted by the Bar fixture. A change of text in a box is evaluated,
 * stored and answered with restoreCanvasInput, counted by Restores(); Enter or the closing of a
 * list hands the keyboard to the drawing, counted by keyboardGiven. Strips are brought up with
 * ShowStrip, which the navigation buttons depend on, since they act only from their own strip.
 * Most tests build a fresh Bar, because the counters and the current strip carry over from step to
 * step.
 */
#include "dialogs/optionframe.h"
#include "optionbar_fixture.h"

#include "dialogs/listedit.h"
#include "editor/optionchecks.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/scriptedprompter.h"
#include "tests/common/shown_text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

TEST(OptionFrameTest, StripsComeUpAsDesigned)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    struct Row {
        QFrame* strip;
        const char* title;
        int height;
    };
    const Row rows[] = {
        {f.EditPanel, "座標", 25},       {f.ZukeiPanel, "図形", 25},     {f.GraphEditPanel, "グラフ", 25},
        {f.LinePanel1, "線分", 25},      {f.LinePanel2, "ｵﾌｾｯﾄ", 25},    {f.LinePanel3, "中心線", 25},
        {f.TrimPanel, "Ｖトリム", 25},   {f.LineEditPanel, "線編集", 25}, {f.CirclePanel, "円弧", 25},
        {f.TextPanel, "文字", 50},       {f.TextEditPanel, "文字", 50},  {f.SunpouPanel, "寸法", 25},
        {f.PolygonPanel, "ポリ属性", 25}, {f.PolygonLinePanel, "ポリ線", 25}, {f.PolyOffsetPanel, "ポリゴン", 25},
        {f.BoxPanel, "矩形", 25},        {f.PrintPanel, "印刷", 25},
    };
    // A strip added to the bar needs a row in the table above, or this count stops the test.
    ASSERT_EQ(f.Strips().size(), std::size(rows));
    for (const Row& r : rows) {
        SCOPED_TRACE(Utf8(r.strip->objectName()));
        EXPECT_EQ(Utf8(f.Title(r.strip)->text()), r.title);
        EXPECT_EQ(f.Title(r.strip)->width(), 51);
        EXPECT_EQ(f.Title(r.strip)->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_EQ(r.strip->height(), r.height);
        // Being current and being visible are separate: at the start the coordinate strip is the
        // current one, yet only the text strip is marked visible.
        EXPECT_EQ(r.strip->isVisible(), r.strip == f.TextPanel);
    }
    EXPECT_EQ(f.CurrentStrip(), f.EditPanel);
    // The bar works on the caller's values themselves, not on a copy, so a value stored through a
    // box is seen by whoever owns them.
    EXPECT_EQ(&f.Values(), &b.values);
    EXPECT_EQ(f.Values().tabWidth, 5.0);
    EXPECT_EQ(f.Values().tabFoldStyle, 2);
    EXPECT_EQ(f.Values().roofDepth, 2000.0);
    ASSERT_NE(f.GraphButtons, nullptr);
    EXPECT_EQ(f.GraphButtons->ButtonCount(), 0);
    EXPECT_FALSE(f.ComboBox1->isVisible());
    EXPECT_EQ(f.ComboBox1->maxVisibleItems(), 15);
    EXPECT_EQ(Utf8(f.ToReturnButton->text()), ">>");
    EXPECT_FALSE(f.ToReturnButton->isEnabled());
}

// A length of five digits with its sign and decimals is seen whole in every
// box of every strip, and the boxes stand in the strips' order, none over
// the control before it.
TEST(OptionFrameTest, EveryBoxShowsAFiveDigitNumberWholeInItsStripsOrder)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    int boxes = 0;
    for (QFrame* strip : f.Strips()) {
        SCOPED_TRACE(Utf8(strip->objectName()));
        f.ShowStrip(strip);
        for (QLineEdit* box : strip->findChildren<QLineEdit*>()) {
            // Visibility is asked relative to the strip, so a box counts even if some window
            // further up is not shown.
            if (!box->isVisibleTo(strip))
                continue;
            // A font box's edit is its combo box's.
            const QObject* named = box->objectName().isEmpty() ? box->parent() : box;
            SCOPED_TRACE(Utf8(named->objectName()));
            {
                // Without the blocker the text would be evaluated and stored as a value; here only
                // its width matters.
                const QSignalBlocker quiet(box);
                box->setText(QStringLiteral("-12345.67"));
            }
            EXPECT_TRUE(ShowsWholeText(*box));
            ++boxes;
        }
        // Left to right as built, row by row.
        std::map<int, int> rowEnds;
        // children() lists widgets in the order they were created, so each control must begin at
        // or after the end of the one before it.
        for (QObject* child : strip->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            if (control == nullptr || !control->isVisibleTo(strip))
                continue;
            // The row is the whole number of strip heights above the control: y = 3 gives row 0, y
            // = 28 gives row 1. A row met for the first time starts with an end of 0.
            int& end = rowEnds[control->y() / TOptionFrame::kStripHeight];
            EXPECT_GE(control->x(), end) << Utf8(control->objectName());
            end = control->x() + control->width();
        }
    }
    // Keeps the test from passing on strips whose boxes were not found or were all skipped.
    EXPECT_GE(boxes, 48);
}

TEST(OptionFrameTest, BringingUpAStripPutsItFirstAndHidesNone)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    f.ShowStrip(f.LinePanel1);
    f.ShowStrip(f.CirclePanel);
    // Qt puts layout changes off until the event loop runs; activating the layout here makes the
    // positions below current.
    f.layout()->activate();
    EXPECT_TRUE(f.LinePanel1->isVisible());
    EXPECT_TRUE(f.CirclePanel->isVisible());
    EXPECT_TRUE(f.IsCurrent(f.CirclePanel));
    EXPECT_EQ(f.CirclePanel->y(), 0);
    EXPECT_GE(f.LinePanel1->y(), TOptionFrame::kStripHeight);
    EXPECT_TRUE(b.calls.empty());
}

TEST(OptionFrameTest, ResetPanelsEnablesStripsAndResetsReturnButton)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    f.ShowStrip(f.BoxPanel);
    f.LinePanel1->setEnabled(false);
    // Clicked from the rectangle strip, this brings up the attribute strip and arms the return
    // button with the caption of the strip it came from.
    QTest::mouseClick(f.ToPolygonAttrButton, Qt::LeftButton);
    ASSERT_TRUE(f.IsCurrent(f.PolygonPanel));
    EXPECT_EQ(Utf8(f.ToReturnButton->text()), ">> 矩形");
    f.ResetPanels();
    EXPECT_TRUE(f.LinePanel1->isEnabled());
    // After a reset the caption is padded with spaces, unlike the bare ">>" the bar starts with.
    EXPECT_EQ(Utf8(f.ToReturnButton->text()), ">>     ");
    EXPECT_FALSE(f.ToReturnButton->isEnabled());
    // A tool bringing the attribute strip up again does not revive it.
    f.ShowStrip(f.PolygonPanel);
    EXPECT_FALSE(f.ToReturnButton->isEnabled());
}

TEST(OptionFrameTest, TypedTextIsEvaluatedStoredAndGivesTheMouseBack)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"1+2", 3}, {"4.5", 4.5}, {"abc", 0}, {"", 0}, {"10*3", 30}};
    Bar b;
    TListEdit_F* box = b.Box("LineLengthComboBox");
    box->setText("9");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        // Counted after the deletion, so only the keys typed next are measured. Each key may give
        // the mouse back, hence at least one for a text and none demanded for the empty one.
        const int before = b.Restores();
        QTest::keyClicks(box, c.text);
        // Text that is no number and an empty box both read as 0, so neither leaves the former 9
        // or an earlier result behind.
        EXPECT_EQ(b.frame->BoxValue(box), c.value);
        EXPECT_GE(b.Restores(), before + (c.text[0] ? 1 : 0));
    }
}

TEST(OptionFrameTest, EveryNumericBoxEvaluatesStoresAndNotifies)
{
    Bar b;
    // A lower bound, so that a loop over few or no boxes cannot pass for a full one.
    ASSERT_GE(b.frame->Boxes().size(), 35u);
    for (TListEdit_F* box : b.frame->Boxes()) {
        // The format is text; the line pitch is read as a plain number.
        if (box->objectName() == "SunpouTextAttrComboBox" || box->objectName() == "TextREdit")
            continue;
        SCOPED_TRACE(Utf8(box->objectName()));
        const int before = b.Restores();
        // One setText is one change, so exactly one restore is expected, where typing the same
        // text key by key may bring several.
        box->setText("2+3");
        EXPECT_EQ(b.frame->BoxValue(box), 5);
        EXPECT_EQ(b.Restores(), before + 1);
    }
}

TEST(OptionFrameTest, BoundBoxPassesItsCheckIntoItsField)
{
    Bar b;
    double radius = -1;
    TListEdit_F* box = b.Box("ArcRComboBox");
    // The check gets the evaluated number, and what it returns is stored: "2*5" arrives as 10 and
    // passes, "0-3" arrives as -3 and is stored as 0.
    b.frame->BindNumberBox(box, &radius, [](double v) { return v > 0 ? v : 0; });
    box->setText("2*5");
    EXPECT_EQ(radius, 10);
    box->setText("0-3");
    EXPECT_EQ(radius, 0);
    EXPECT_EQ(b.Restores(), 2);

    AnsiString format;
    TListEdit_F* text = b.Box("SunpouTextAttrComboBox");
    // A text box stores its text as it stands; the format must not go through the evaluation that
    // number boxes use.
    b.frame->BindTextBox(text, &format);
    text->setText("#,##0.00");
    EXPECT_EQ(format, "#,##0.00");
}

TEST(OptionFrameTest, NonLatinTextArrivesThroughTheInputMethod)
{
    Bar b;
    TListEdit_F* box = b.Box("TexWidthComboBox");
    box->selectAll();
    // An input method delivers the whole string in one event instead of key presses, so there is
    // one change and one restore. The full-width digits stay in the box as they were entered.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("１００"));
    QApplication::sendEvent(box, &commit);
    EXPECT_EQ(Utf8(box->text()), "１００");
    EXPECT_EQ(b.Restores(), 1);
}

TEST(OptionFrameTest, SettersWriteShortestOrThreeDecimals)
{
    Bar b;
    TListEdit_F* box = b.Box("TextHEdit");
    b.frame->SetBoxValue(box, 4.5);
    EXPECT_EQ(Utf8(box->text()), "4.5");
    b.frame->SetBoxValue(box, 3);
    EXPECT_EQ(Utf8(box->text()), "3");
    // The flag changes only how the number is written: the box shows "2.000" and its value still
    // reads 2.
    b.frame->SetBoxValue(box, 2, true);
    EXPECT_EQ(Utf8(box->text()), "2.000");
    EXPECT_EQ(b.frame->BoxValue(box), 2);
    const int before = b.Restores();
    b.frame->SetBoxValue(box, 2, true);  // the same text runs nothing
    EXPECT_EQ(b.Restores(), before);
}

TEST(OptionFrameTest, DropDownOffersTheBoxListAndPickStores)
{
    Bar b("[OptionList]\nlistEditRotate=12.5,0,15\n");
    TOptionFrame& f = *b.frame;
    TListEdit_F* box = b.Box("BoxAngleComboBox");
    QTest::mouseClick(box->Button(), Qt::LeftButton);
    EXPECT_EQ(b.calls.front(), "restore");
    ASSERT_EQ(f.ComboBox1->count(), 3);
    EXPECT_EQ(Utf8(f.ComboBox1->itemText(0)), "12.5");
    EXPECT_TRUE(f.ComboBox1->isEditable());
    f.ComboBox1->setCurrentIndex(0);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it to stand for the pick.
    emit f.ComboBox1->activated(0);
    EXPECT_EQ(Utf8(box->text()), "12.5");
    EXPECT_EQ(f.BoxValue(box), 12.5);

    TListEdit_F* position = b.Box("BoxPositionComboBox");
    QTest::mouseClick(position->Button(), Qt::LeftButton);
    // The shared combo box is set up anew for each box: number lists allow typing, while the nine
    // positions are a closed choice.
    EXPECT_FALSE(f.ComboBox1->isEditable());
    EXPECT_EQ(f.ComboBox1->count(), 9);
    EXPECT_EQ(Utf8(f.ComboBox1->itemText(8)), "中・中");
    f.ComboBox1->hidePopup();
}

TEST(OptionFrameTest, ListsAreSavedWhenTheBarGoes)
{
    Bar b;
    b.frame->Lists.listEditRotate.Add("22.5");
    // Destroying the frame is what writes the lists, so the file is read only after this. The
    // fixture's destructor then finds the pointer already empty.
    b.frame.reset();
    const AnsiString saved = TMemIniFile(b.IniPath()).ReadString("OptionList", "listEditRotate", "");
    // The new entry must be the last one, after a comma, so adding keeps the entries that were in
    // the list before.
    EXPECT_EQ(saved.substr(saved.size() - 5), ",22.5");
}

TEST(OptionFrameTest, EnterAppliesTheCurrentStripsValues)
{
    struct Case {
        const char* strip;
        const char* box;
        const char* call;
    };
    const Case cases[] = {
        {"EditPanel", "LineLengthComboBox", "transform"},
        {"PrintPanel", "Memo_Print_Zoom", "print frame|restore"},
        {"LinePanel1", "LineLengthComboBox", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strip);
        Bar b;
        QFrame* strip = b.frame->findChild<QFrame*>(c.strip);
        // The coordinate strip is current from the start, so this case also shows that Enter works
        // before any strip has been brought up.
        if (strip != b.frame->EditPanel)
            b.frame->ShowStrip(strip);
        TListEdit_F* box = b.Box(c.box);
        bool returned = false;
        QObject::connect(box, &QLineEdit::returnPressed, [&] { returned = true; });
        QTest::keyClick(box, Qt::Key_Return);
        // The bar takes Enter for itself in these boxes, so the edit's own returnPressed must not
        // fire, not even on the line strip, where no host call follows.
        EXPECT_FALSE(returned);
        std::vector<std::string> expected;
        // The expected calls are split at '|' and compared in order; skipping empty parts turns ""
        // into an empty list, meaning that Enter asks nothing of the host.
        for (const QString& call : QString(c.call).split('|', Qt::SkipEmptyParts))
            expected.push_back(call.toStdString());
        EXPECT_EQ(b.calls, expected);
    }
}

// The counterpart of the test above: here the bar lets Enter through, so returnPressed fires and
// the host is asked for nothing.
TEST(OptionFrameTest, CoordinateBoxesKeepTheirOwnEnter)
{
    Bar b;
    bool returned = false;
    TListEdit_F* box = b.Box("EditDxEdit");
    QObject::connect(box, &QLineEdit::returnPressed, [&] { returned = true; });
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(returned);
    EXPECT_TRUE(b.calls.empty());
}

TEST(OptionFrameTest, TypingKeepsTheKeyboardWhileEnterOrClosingTheListGivesItToTheDrawing)
{
    struct Case {
        const char* strip;
        const char* box;  // a plain edit when not an option box
    };
    const Case cases[] = {
        {"CirclePanel", "ArcRComboBox"},      {"LinePanel1", "LineLengthComboBox"},
        {"EditPanel", "EditScaleXBox"},       {"SunpouPanel", "SunpouOffset1Edit"},
        {"PrintPanel", "Memo_Print_Ox"},      {"SunpouPanel", "SunpouFontComboBox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Bar b;
        b.frame->ShowStrip(b.frame->findChild<QFrame*>(c.strip));
        QLineEdit* box = b.frame->findChild<QLineEdit*>(c.box);
        // The edit inside a font box has no name of its own, so it is reached through the combo
        // box that carries the name.
        if (box == nullptr)
            if (auto* combo = b.frame->findChild<QComboBox*>(c.box))
                box = combo->lineEdit();
        ASSERT_NE(box, nullptr);
        box->selectAll();
        QTest::keyClicks(box, "30.5");
        EXPECT_GE(b.Restores(), 1);
        // Typing gives the mouse back to the drawing but must not give it the keyboard, or the
        // next digit would not reach the box.
        EXPECT_EQ(b.keyboardGiven, 0);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(b.keyboardGiven, 1);
    }

    // The list closed, with a pick or without.
    Bar b;
    TOptionFrame& f = *b.frame;
    TListEdit_F* box = b.Box("ArcRComboBox");
    QTest::mouseClick(box->Button(), Qt::LeftButton);
    EXPECT_EQ(b.keyboardGiven, 0);
    f.ComboBox1->hidePopup();
    EXPECT_EQ(b.keyboardGiven, 1);
    QTest::mouseClick(box->Button(), Qt::LeftButton);
    f.ComboBox1->setCurrentIndex(1);
    // The list closes before the pick is reported, the order emulated here. The two together must
    // hand over the keyboard once, so the count goes from 1 to 2, not 3.
    f.ComboBox1->hidePopup();
    emit f.ComboBox1->activated(1);
    EXPECT_EQ(b.keyboardGiven, 2);
    EXPECT_EQ(box->text(), f.ComboBox1->itemText(1));
}

TEST(OptionFrameTest, NavigationButtonsWorkOnlyFromTheirStrip)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    f.ShowStrip(f.LinePanel1);
    // Each of these acts only when its own strip is current, so from the line strip all three must
    // do nothing.
    f.ToMojiButtonClick();
    f.ToEditButtonClick();
    f.ToReturnButtonClick();
    EXPECT_TRUE(f.IsCurrent(f.LinePanel1));

    f.ShowStrip(f.EditPanel);
    f.ToMojiButtonClick();
    EXPECT_TRUE(f.IsCurrent(f.TextEditPanel));
    f.ToEditButtonClick();
    EXPECT_TRUE(f.IsCurrent(f.EditPanel));
    EXPECT_TRUE(b.calls.empty());
}

// The host shows every row of the current strip, and is told whenever
// that changes: two for the text-edit strip, one for the others and for a
// strip housed in another window.
TEST(OptionFrameTest, TheHostShowsEveryRowOfTheCurrentStrip)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    std::vector<int> told;
    QObject::connect(&f, &TOptionFrame::ShownHeightChanged, [&told](int height) { told.push_back(height); });
    const int one = TOptionFrame::kStripHeight;
    const struct {
        const char* what;
        std::function<void()> step;
        int shown;
    } steps[] = {
        {"the line strip", [&] { f.ShowStrip(f.LinePanel1); }, one},
        {"the coordinate strip", [&] { f.ShowStrip(f.EditPanel); }, one},
        {">> 文字", [&] { f.ToMojiButtonClick(); }, 2 * one},
        {">> 座標", [&] { f.ToEditButtonClick(); }, one},
        {"a text picked", [&] { f.MoveStripToTop(f.TextEditPanel); }, 2 * one},
        {"the circle strip", [&] { f.ShowStrip(f.CirclePanel); }, one},
    };
    std::vector<int> expected;
    // From the first step on the heights run 25, 25, 50, 25, 50, 25, so the signal is due for the
    // last four alone. It must not repeat a height that is already shown.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = f.ShownHeight();
        s.step();
        EXPECT_EQ(f.ShownHeight(), s.shown);
        if (s.shown != before)
            expected.push_back(s.shown);
        EXPECT_EQ(told, expected);
    }
    auto dialog = std::make_unique<QWidget>();
    f.TextPanel->setParent(dialog.get());
    // The text strip is 50 pixels high, but in another window it takes no room in the host, which
    // falls back to one row.
    f.ShowStrip(f.TextPanel);
    EXPECT_EQ(f.ShownHeight(), one);
    EXPECT_EQ(told, expected);
    // The dialog deletes the strip it houses, and the bar then has to be destroyed without
    // touching that strip again.
    dialog.reset();
    b.frame.reset();
}

TEST(OptionFrameTest, AttributeStripReturnsToTheStripItCameFrom)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    struct Case {
        QFrame* strip;
        QPushButton* button;
        const char* caption;
    };
    const Case cases[] = {
        {f.BoxPanel, f.ToPolygonAttrButton, ">> 矩形"},
        {f.LinePanel2, f.ToPolygonAttr2Button, ">> ｵﾌｾｯﾄ"},
        {f.PolygonLinePanel, f.ToPolygonAttr3Button, ">> ポリ線"},
        {f.PolyOffsetPanel, f.ToPolygonAttr4Button, ">> ポリゴン"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        f.ShowStrip(c.strip);
        // The button passed in tells the bar which strip is meant, so the call acts only if that
        // button's strip is current. The button is kept for the way back.
        f.ToPolygonAttrButtonClick(c.button);
        EXPECT_TRUE(f.IsCurrent(f.PolygonPanel));
        EXPECT_EQ(Utf8(f.ToReturnButton->text()), c.caption);
        EXPECT_TRUE(f.ToReturnButton->isEnabled());
        EXPECT_EQ(f.AttrReturnButton, c.button);
        QTest::mouseClick(f.ToReturnButton, Qt::LeftButton);
        EXPECT_TRUE(f.IsCurrent(c.strip));
    }
    // From another strip the button is remembered but nothing is brought up.
    f.ShowStrip(f.LinePanel1);
    f.ToPolygonAttrButtonClick(f.ToPolygonAttrButton);
    EXPECT_TRUE(f.IsCurrent(f.LinePanel1));
    EXPECT_TRUE(f.ToReturnButton->isEnabled());
    EXPECT_TRUE(b.calls.empty());
}

TEST(OptionFrameTest, CaptionLabelResetsNotifiesAndLightsUp)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    f.ShowStrip(f.LinePanel1);
    TListEdit_F* box = b.Box("LineAngleComboBox");
    box->setText("30");
    // Setting the text to 30 has already given the mouse back once; clearing lets the restores
    // below count the label clicks alone.
    b.calls.clear();
    // The callback is given the mouse button and decides what to do; giving the mouse back is the
    // label's own work and happens for either button.
    TCaptionLabel* label = f.AddCaptionLabel(f.LinePanel1, QString::fromUtf8("角度 [度]"), "<L> 0°",
                                             [&](Qt::MouseButton button) {
                                                 if (button == Qt::LeftButton)
                                                     f.SetBoxValue(box, 0);
                                             });
    // A child added to a parent that is already on screen stays hidden until it is shown, and the
    // clicks below need a visible label.
    label->show();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(label, &enter);
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), label->palette().color(QPalette::Highlight));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_FALSE(label->font().underline());

    QTest::mouseClick(label, Qt::RightButton);
    EXPECT_EQ(Utf8(box->text()), "30");
    // The right button changes nothing in the box but still gives the mouse back. The left one
    // also changes the text to 0, which can add a restore of its own, hence the looser check
    // further down.
    EXPECT_EQ(b.Restores(), 1);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(Utf8(box->text()), "0");
    EXPECT_EQ(f.BoxValue(box), 0);
    EXPECT_GE(b.Restores(), 2);
}

}  // namespace

namespace {

// Digits typed key by key while a box's list is down (the list's edit
// stands over the box), the program let run between the keys, and Enter:
// the box takes the number typed, not an entry starting with it (20 typed
// is not 200); an entry marked with the arrow keys is still the one Enter
// picks.
TEST(OptionFrameTest, WhatIsTypedWhileTheListIsDownIsTheBoxsValue)
{
    // In "2\b7" the Backspace removes the 2, leaving 7. In "2vv" the arrows mark an entry after
    // the typing, so the entry's 10 wins over the typed 2.
    const struct {
        const char* strip;
        const char* box;
        const char* keys;  // 'v': the down arrow
        double value;
    } cases[] = {
        {"LinePanel1", "LineLengthComboBox", "20", 20},   {"LinePanel1", "LineLengthComboBox", "1", 1},
        {"CirclePanel", "ArcRComboBox", "5", 5},          {"BoxPanel", "BoxWidthComboBox", "1000", 1000},
        {"TextPanel", "TextWEdit", "2\b7", 7},           {"LinePanel1", "LineLengthComboBox", "2vv", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.keys);
        Bar b;
        TOptionFrame& f = *b.frame;
        f.ShowStrip(f.findChild<QFrame*>(c.strip));
        TListEdit_F* box = b.Box(c.box);
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->Button(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&f] { return f.ComboBox1->view()->isVisible(); }, 5000));
        for (const char ch : std::string(c.keys)) {
            // Asked again for every key, because the focus may move between the list and the edit
            // over the box while events are processed.
            QWidget* keys = QApplication::focusWidget();
            ASSERT_NE(keys, nullptr);
            if (ch == 'v')
                QTest::keyClick(keys, Qt::Key_Down);
            else if (ch == '\b')
                QTest::keyClick(keys, Qt::Key_Backspace);
            else
                QTest::keyClick(keys, ch);
            // Lets pending events and short timers run between keys, as they do for a person
            // typing; sending the keys back to back could hide a late change of focus or text.
            QTest::qWait(20);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&f] { return !f.ComboBox1->view()->isVisible(); }, 5000));
        EXPECT_EQ(f.BoxValue(box), c.value);
        EXPECT_EQ(b.keyboardGiven, 1);
    }
}

TEST(OptionFrameTest, TextStripHousedInAnotherWindow)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    auto dialog = std::make_unique<QWidget>();
    f.TextPanel->setParent(dialog.get());
    f.TextPanel->move(0, 0);
    // A strip that lives in another window becomes current where it is; ShowStrip must not pull it
    // back into the bar.
    f.ShowStrip(f.TextPanel);
    EXPECT_EQ(f.TextPanel->parentWidget(), dialog.get());
    EXPECT_TRUE(f.IsCurrent(f.TextPanel));

    TListEdit_F* box = b.Box("TextWEdit");
    QTest::mouseClick(box->Button(), Qt::LeftButton);
    EXPECT_EQ(f.ComboBox1->count(), 11);
    f.ComboBox1->hidePopup();
    // The dialog goes first, taking the strip and the list it borrowed.
    dialog.reset();
    // The lookup has to notice that the box was deleted with the dialog and return null, not a
    // pointer to a widget that is gone.
    EXPECT_EQ(f.Box("TextWEdit"), nullptr);
    // Destroyed last on purpose: the bar must cope with its text strip and its shared list having
    // been deleted before it.
    b.frame.reset();
}

// Every value a strip has is shown in a box of the bar and can be written
// there, and no other: the bar and the checks name the same values.
TEST(OptionFrameTest, EveryStripValueHasItsBox)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    int boxes = 0;
    // Both loops count through the enumerators by number, so they need them without gaps, and a
    // strip added after Print or a value added after MoveY is covered only if the bounds are
    // moved.
    for (int strip = int(TOptionStrip::Unchanged); strip <= int(TOptionStrip::Print); ++strip) {
        for (int value = int(TStripValue::Angle); value <= int(TStripValue::MoveY); ++value) {
            const auto s = TOptionStrip(strip);
            const auto v = TStripValue(value);
            SCOPED_TRACE(std::to_string(strip) + "/" + std::to_string(value));
            QLineEdit* box = f.StripBox(s, v);
            // Checked both ways: a value the checks know must have a box, and a box must not exist
            // for a value they do not know.
            EXPECT_EQ(box != nullptr, StripHasValue(s, v));
            if (box == nullptr) {
                // Writing a value the strip does not have must be reported as false, not dropped
                // silently.
                EXPECT_FALSE(f.SetStripValue(s, v, 1.0));
                continue;
            }
            ++boxes;
            // The strip's own check says what the value becomes.
            const double taken = StripValueTaken(f.Values(), s, v, 1.0).value_or(-1.0);
            EXPECT_TRUE(f.SetStripValue(s, v, 1.0));
            EXPECT_DOUBLE_EQ(box->text().toDouble(), taken) << box->objectName().toStdString();
        }
    }
    // The exact total catches a value lost from the bar and from the checks at once, which the
    // comparison in the loop would let pass.
    EXPECT_EQ(boxes, 36);
}

}  // namespace
