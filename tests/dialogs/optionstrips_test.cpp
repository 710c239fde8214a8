/*
 * Drives a TOptionFrame by simulated typing, clicks and setter calls, and checks that boxes, check
 * boxes, stored values and started tools agree. A Bar holds the frame and records what comes out
 * of it: values has the current options, calls the actions in order, enabled the action states and
 * prompter the messages. Tests take a new Bar for a fresh start, and clear calls or replace
 * prompter where only later effects count. Typing usually takes effect with each change of text,
 * whereas the print zoom waits for Enter or a pick from the list.
 */
#include "optionbar_fixture.h"

#include "platform/numtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

// Types into a box as a user does: the whole text selected, then the keys.
void Type(QLineEdit* box, const char* text)
{
    // With everything selected the first key replaces the old text. Each key is then a change of
    // its own, so a box that reacts to changes sees "3" before it sees "30".
    box->selectAll();
    QTest::keyClicks(box, text);
}

void Enter(QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }

// Turns the CP932 messages into UTF-8, in the order they were shown, so that they compare directly
// with the literals in this source.
std::vector<std::string> Texts(const ScriptedPrompter& prompter)
{
    std::vector<std::string> texts;
    for (const AnsiString& t : prompter.Texts())
        texts.push_back(Cp932ToUtf8(t));
    return texts;
}

// An action with no recorded state counts as disabled, so a false answer means either switched off
// or never switched on.
bool Enabled(const Bar& b, const char* action)
{
    const auto it = b.enabled.find(action);
    return it != b.enabled.end() && it->second;
}

// ---- The base point and the coordinate strip ----

TEST(OptionStripsTest, PlacementActionNeedsBothCoordinatesAndAToolChangeForgetsThem)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    Type(f.EditAngleBox, "30");
    Type(f.EditDxEdit, "5");
    Type(f.EditScaleYBox, "2");
    f.SetBasePointX(10);
    EXPECT_FALSE(Enabled(b, "EditSetToPosAction"));
    f.SetBasePointY(20);
    EXPECT_TRUE(Enabled(b, "EditSetToPosAction"));
    EXPECT_TRUE(b.values.baseXSet);
    EXPECT_TRUE(b.values.baseYSet);
    EXPECT_EQ(b.values.baseX, 10);
    EXPECT_EQ(b.values.baseY, 20);

    f.ResetBasePoint(false);  // what a tool-mode change does
    EXPECT_FALSE(Enabled(b, "EditSetToPosAction"));
    EXPECT_FALSE(f.BasePointXSet());
    EXPECT_FALSE(f.BasePointYSet());
    const struct {
        TListEdit_F* box;
        const char* text;
        double value;
    } boxes[] = {{f.EditAngleBox, "0", b.values.angle}, {f.EditScaleXBox, "1.0", b.values.sx},
                 {f.EditScaleYBox, "1.0", b.values.sy}, {f.EditDxEdit, "0", b.values.dX},
                 {f.EditDyEdit, "0", b.values.dY}};
    for (const auto& c : boxes)
        EXPECT_EQ(Utf8(c.box->text()), c.text) << Utf8(c.box->objectName());
    EXPECT_EQ(b.values.angle, 0);
    EXPECT_EQ(b.values.sy, 1.0);
    EXPECT_EQ(b.values.dX, 0);
    // Zero is also a legal coordinate, so the set flags checked above, and not these values, tell
    // whether a base point exists.
    EXPECT_EQ(b.values.baseX, 0);
    EXPECT_EQ(b.values.baseY, 0);
}

TEST(OptionStripsTest, KeepingTheBasePointNeedsBothCoordinates)
{
    struct Case {
        bool setY;
        bool kept;
    };
    // With both coordinates set, the point 3, 4 survives the reset. With X alone the 3 is dropped
    // as well and baseX returns to 0, so half a base point never outlives a reset.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        Bar b;
        b.frame->SetBasePointX(3);
        if (c.setY)
            b.frame->SetBasePointY(4);
        b.frame->ResetBasePoint(true);
        EXPECT_EQ(b.frame->BasePointXSet(), c.kept);
        EXPECT_EQ(b.values.baseX, c.kept ? 3 : 0);
        EXPECT_EQ(Enabled(b, "EditSetToPosAction"), c.kept);
    }
}

TEST(OptionStripsTest, EnterInATransformBoxNeedsTheBasePoint)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    for (TListEdit_F* box : {f.EditAngleBox, f.EditScaleXBox, f.EditScaleYBox, f.EditDxEdit, f.EditDyEdit}) {
        SCOPED_TRACE(Utf8(box->objectName()));
        // A fresh prompter for each box keeps the expected list at one message; otherwise the
        // second box would find two.
        b.prompter = ScriptedPrompter();
        bool passed = false;
        const auto c = QObject::connect(box, &QLineEdit::returnPressed, [&] { passed = true; });
        Enter(box);
        EXPECT_EQ(Texts(b.prompter), std::vector<std::string>{"基点が設定されていません。指定してください"});
        EXPECT_EQ(b.prompter.History().at(0).kind, MessageKind::Information);
        EXPECT_TRUE(passed);
        // The lambda refers to this round's passed, so the connection has to end before that
        // variable goes out of scope.
        QObject::disconnect(c);
    }
    // A refused Enter records nothing at all, not even a "restore".
    EXPECT_TRUE(b.calls.empty());

    // The origin is a valid base point: zeros count once they have been set.
    f.SetBasePointX(0);
    f.SetBasePointY(0);
    b.prompter = ScriptedPrompter();
    bool passed = false;
    QObject::connect(f.EditDyEdit, &QLineEdit::returnPressed, [&] { passed = true; });
    Enter(f.EditDyEdit);
    // An Enter that runs the transform is used up before returnPressed goes out, while the refused
    // ones above still let the signal through.
    EXPECT_FALSE(passed);
    EXPECT_TRUE(b.prompter.History().empty());
    EXPECT_EQ(b.calls, std::vector<std::string>{"transform"});
}

TEST(OptionStripsTest, CoordinateCaptionsAndButtons)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    Type(f.EditAngleBox, "45");
    Type(f.EditScaleXBox, "2");
    Type(f.EditScaleYBox, "3");
    Type(f.EditDxEdit, "7");
    Type(f.EditDyEdit, "8");
    QTest::mouseClick(f.Label_Rotate, Qt::LeftButton);
    // A caption click writes the rest value with three decimals, "0.000" or "1.000", where the
    // reset on a tool change writes "0" and "1.0".
    EXPECT_EQ(Utf8(f.EditAngleBox->text()), "0.000");
    EXPECT_EQ(b.values.angle, 0);
    QTest::mouseClick(f.Label_Scale, Qt::LeftButton);
    EXPECT_EQ(b.values.sx, 1.0);
    EXPECT_EQ(b.values.sy, 1.0);
    EXPECT_EQ(Utf8(f.EditScaleYBox->text()), "1.000");
    // Label_MoveY clears dY alone; dX keeps its 7 until Label_Move is clicked.
    QTest::mouseClick(f.Label_MoveY, Qt::LeftButton);
    EXPECT_EQ(b.values.dX, 7);
    EXPECT_EQ(b.values.dY, 0);
    QTest::mouseClick(f.Label_Move, Qt::LeftButton);
    EXPECT_EQ(b.values.dX, 0);

    // Drops whatever the typing and the caption clicks recorded, so the list below belongs to the
    // four buttons only.
    b.calls.clear();
    QTest::mouseClick(f.EditActionButton, Qt::LeftButton);
    QTest::mouseClick(f.EditCopyActionButton, Qt::LeftButton);
    QTest::mouseClick(f.SpeedButton8, Qt::LeftButton);
    QTest::mouseClick(f.FromPosButton, Qt::LeftButton);
    // A "restore" comes before each of the two transforms, while the last two buttons record just
    // their action.
    EXPECT_EQ(b.calls, (std::vector<std::string>{"restore", "transform", "restore", "transform copy",
                                                 "ModeSelectAction", "EditSetFromPosAction"}));
}

TEST(OptionStripsTest, DirectionModeCyclesAndItsCaptionFrees)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    std::vector<int> modes;
    std::vector<qint64> glyphs;
    for (int i = 0; i < 5; ++i) {
        // Even rounds click the first button and odd rounds the second. The run 0, 1, 2, 3, 0, 1
        // therefore shows that both step the same stored mode and that it wraps after 3.
        QTest::mouseClick(i % 2 ? f.EditDirButton2 : f.EditDirButton, Qt::LeftButton);
        modes.push_back(b.values.moveDirection);
        glyphs.push_back(f.EditDirButton->icon().pixmap(16, 16).toImage().cacheKey());
        // Both buttons have to show the same picture after each step, whichever of them was
        // clicked.
        EXPECT_EQ(f.EditDirButton->icon().pixmap(16, 16).toImage(), f.EditDirButton2->icon().pixmap(16, 16).toImage());
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 0, 1}));
    // Four different pictures for the four modes.
    std::vector<QImage> pictures;
    for (int m = 0; m < 4; ++m) {
        f.SetDirectionMode(m);
        pictures.push_back(f.EditDirButton->icon().pixmap(16, 16).toImage());
    }
    // Starting j behind i compares each pair once, six comparisons for four pictures.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(pictures[i], pictures[j]) << i << " " << j;
    f.SetDirectionMode(2);
    QTest::mouseClick(f.Label_Direction2, Qt::LeftButton);
    EXPECT_EQ(b.values.moveDirection, 0);
    f.SetDirectionMode(3);
    QTest::mouseClick(f.Label_Direction, Qt::LeftButton);
    EXPECT_EQ(b.values.moveDirection, 0);
    // The direction clicks and setter calls of this whole test leave the restore count at zero.
    EXPECT_EQ(b.Restores(), 0);
}

TEST(OptionStripsTest, LeavingTheRotationBoxOffersItInTheList)
{
    // The list is fixed at three entries here, so the counts below do not depend on the built-in
    // rotation list.
    Bar b("[OptionList]\nlistEditRotate=0,30,45\n");
    TOptionFrame& f = *b.frame;
    struct Case {
        const char* typed;
        int count;
        const char* first;
    };
    // One Bar serves all three cases, so the list carries over. "30" is already in it and leaves 3
    // entries, "37.5" is new and goes to the front as the fourth, and the second "30" changes
    // nothing, so "37.5" stays first.
    for (const Case c : {Case{"30", 3, "0"}, Case{"37.5", 4, "37.5"}, Case{"30", 4, "37.5"}}) {
        Type(f.EditAngleBox, c.typed);
        // The event is sent straight to the box, so the test does not depend on an active window
        // or on the box really having the focus.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(f.EditAngleBox, &out);
        EXPECT_EQ(f.Lists.listEditRotate.Count(), c.count) << c.typed;
        EXPECT_EQ(f.Lists.listEditRotate[0], c.first);
    }
}

// ---- The figure-placement strip ----

TEST(OptionStripsTest, PlacementRotationOutsideAFullTurnIsRefused)
{
    struct Case {
        const char* typed;
        double stored;
        const char* message;
    };
    const Case cases[] = {
        {"360", 0, "回転角度 360は、-360 < A < 360 で指定してください"},
        {"-360", 0, "回転角度 -360は、-360 < A < 360 で指定してください"},
        {"359.9", 359.9, nullptr},
        {"-12.5", -12.5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Bar b;
        // The range is checked key by key: "3" and "36" pass, and only the last key makes 360.
        // That is why exactly one message is expected, with value and text both back at 0. The
        // limits themselves are excluded, so 359.9 is still taken.
        Type(b.frame->ZukeiAngleBox, c.typed);
        EXPECT_EQ(b.values.zukeiAngle, c.stored);
        if (c.message) {
            EXPECT_EQ(Texts(b.prompter), std::vector<std::string>{c.message});
            EXPECT_EQ(Utf8(b.frame->ZukeiAngleBox->text()), "0");
        } else {
            EXPECT_TRUE(b.prompter.History().empty());
        }
    }
}

TEST(OptionStripsTest, NinetyDegreeStepsStayWithinAFullTurn)
{
    struct Case {
        const char* from;
        double to;
    };
    // 300 plus 90 is 390, past a full turn, and gives 0 rather than 30. Text that is no number
    // counts as 0 and steps to 90.
    for (const Case c : {Case{"300", 0}, Case{"-90", 0}, Case{"0", 90}, Case{"abc", 90}, Case{"180", 270}}) {
        SCOPED_TRACE(c.from);
        Bar b;
        b.frame->ZukeiAngleBox->setText(c.from);
        QTest::mouseClick(b.frame->AddAngle90Button, Qt::LeftButton);
        EXPECT_EQ(b.values.zukeiAngle, c.to);
        // The button falls back to 0 silently, where typing an angle of a full turn brings a
        // message.
        EXPECT_TRUE(b.prompter.History().empty());
    }
}

TEST(OptionStripsTest, FirstPlacementScaleScalesBothWays)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    Type(f.ZukeiScaleXBox, "2");
    EXPECT_EQ(b.values.zukeiScaleX, 2);
    EXPECT_EQ(b.values.zukeiScaleY, 2);
    EXPECT_EQ(Utf8(f.ZukeiScaleYBox->text()), "2");
    // Y follows X for the first scale only: the 2 went into both, but this 3 changes X and leaves
    // Y at 2.
    Type(f.ZukeiScaleXBox, "3");
    EXPECT_EQ(b.values.zukeiScaleY, 2);
    Type(f.ZukeiAngleBox, "15");
    EXPECT_EQ(b.values.zukeiAngle, 15);
    QTest::mouseClick(f.ZukeiColorCheckBox, Qt::LeftButton);
    EXPECT_TRUE(b.values.useWriteAttributes);
    QTest::mouseClick(f.Label_Zukei_Scale, Qt::LeftButton);
    EXPECT_EQ(b.values.zukeiScaleX, 1.0);
    EXPECT_EQ(b.values.zukeiScaleY, 1.0);
    QTest::mouseClick(f.Label_Zukei_Rotate, Qt::LeftButton);
    EXPECT_EQ(b.values.zukeiAngle, 0);
    EXPECT_EQ(Utf8(f.ZukeiAngleBox->text()), "0.000");
}

// ---- The graph strip ----

TEST(OptionStripsTest, GraphButtonFiles)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    // What remains after cutting eight characters must end in a slash, because the file names
    // below are appended directly.
    const AnsiString folder = b.IniPath().substr(0, b.IniPath().size() - 8);
    f.LoadGraphButtons(folder + "none.txt");
    // A file that does not exist is passed over without a message.
    EXPECT_TRUE(b.prompter.History().empty());

    const AnsiString good = folder + "good.txt";
    ASSERT_TRUE(SafeSaveFile(good, "[v1]\nType=Vertex\n[e1]\nType=Edge\nLeft=30\n"));
    f.LoadGraphButtons(good);
    ASSERT_EQ(f.GraphButtons->ButtonCount(), 2);
    EXPECT_TRUE(b.prompter.History().empty());

    const AnsiString pipe = folder + "pipe.txt";
    // A named pipe exists but is no regular file, which makes the load fail reliably. The message
    // appears, and the two buttons from the good file stay as they were.
    ASSERT_EQ(mkfifo(FileSystemPath(pipe).c_str(), 0600), 0);
    f.LoadGraphButtons(pipe);
    EXPECT_EQ(Texts(b.prompter), std::vector<std::string>{"グラフの読み込みに失敗しました"});
    ASSERT_EQ(f.GraphButtons->ButtonCount(), 2);

    // The bar still works: a button makes its preset current and starts its tool.
    b.calls.clear();
    // Button 1 comes from the section with Type=Edge and starts the edge tool; button 0, from
    // Type=Vertex, starts the vertex tool.
    QTest::mouseClick(f.GraphButtons->Button(1), Qt::LeftButton);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"restore", "DrawEdgeAction"}));
    EXPECT_EQ(b.values.currentGraphElement, f.GraphButtons->Preset(1));
    EXPECT_TRUE(b.values.graphEdgeElementChosen);
    QTest::mouseClick(f.GraphButtons->Button(0), Qt::LeftButton);
    EXPECT_EQ(b.calls.back(), "DrawVertAction");

    // The strip's title chooses a file; a cancelled choice loads nothing.
    QTest::mouseClick(f.Title(f.GraphEditPanel), Qt::LeftButton);
    ASSERT_EQ(b.chooserAsked.size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(b.chooserAsked[0][1]), "ボタン設定ファイル(*.txt)|*.txt");
    // b.chosen has not been given a value yet, which stands for the cancelled choice, so both
    // buttons remain.
    EXPECT_EQ(f.GraphButtons->ButtonCount(), 2);
    ASSERT_TRUE(SafeSaveFile(folder + "one.txt", "[only]\n"));
    b.chosen = folder + "one.txt";
    QTest::mouseClick(f.Title(f.GraphEditPanel), Qt::LeftButton);
    // A load replaces the earlier buttons instead of adding to them, so two become one. A section
    // without any keys is enough for a button.
    EXPECT_EQ(f.GraphButtons->ButtonCount(), 1);
}

// ---- The line strips and the circle strip ----

TEST(OptionStripsTest, SettersCutToAThousandthWithoutLosingExactDecimals)
{
    struct Case {
        double given;
        double stored;
        const char* shown;
    };
    // The cut goes downward, so 12.3459 gives 12.345 but -1.2345 gives -1.235. In binary, 2.01
    // times 1000 lands just under 2010, and a bare floor would turn it into 2.009, so such
    // near-whole products have to count as whole. NaN and infinity become 0, while 1e300 stays as
    // given and its text is not compared.
    const Case cases[] = {
        {2.01, 2.01, "2.01"},       {1.001, 1.001, "1.001"},   {12.3459, 12.345, "12.345"},
        {-1.2345, -1.235, "-1.235"}, {0.3, 0.3, "0.3"},        {7, 7, "7"},
        {1e300, 1e300, nullptr},    {NAN, 0, "0"},             {INFINITY, 0, "0"},
    };
    using Setter = void (TOptionFrame::*)(double);
    // Pointers to members tie a setter to the box and the stored value it must change, so one
    // table of cases runs over all the targets with whatever frame is current.
    struct Target {
        Setter set;
        TListEdit_F* TOptionFrame::*box;
        double TOptionValues::*field;
    };
    const Target targets[] = {
        {&TOptionFrame::SetLineLength, &TOptionFrame::LineLengthComboBox, &TOptionValues::lineLength},
        {&TOptionFrame::SetLineAngle, &TOptionFrame::LineAngleComboBox, &TOptionValues::lineAngle},
        {&TOptionFrame::SetLineOffset, &TOptionFrame::LineOffsetComboBox, &TOptionValues::lineOffset},
        {&TOptionFrame::SetArcRadius, &TOptionFrame::ArcRComboBox, &TOptionValues::arcRadius},
    };
    for (const Target& t : targets) {
        Bar b;
        TOptionFrame& f = *b.frame;
        for (const Case& c : cases) {
            SCOPED_TRACE(Utf8((f.*t.box)->objectName()) + " " + std::to_string(c.given));
            (f.*t.set)(c.given);
            const double stored = b.values.*t.field;
            // A radius has no negative values: -1.2345 is stored as 0 here, while the line setters
            // keep -1.235. The box text is not compared in these cases.
            if (t.field == &TOptionValues::arcRadius && c.stored <= 0) {
                EXPECT_EQ(stored, 0);
                continue;
            }
            EXPECT_EQ(stored, c.stored);
            if (c.shown) {
                EXPECT_EQ(Utf8((f.*t.box)->text()), c.shown);
            }
        }
    }
}

TEST(OptionStripsTest, AValueWiderThanItsBoxShowsItsFirstDigits)
{
    // A measured 101.816 must not read as "0.816": the box shows the start
    // of what was written into it, when it is wider than the box, as boxes
    // show five-digit values whole.
    using Setter = void (TOptionFrame::*)(double);
    struct Target {
        Setter set;
        TListEdit_F* TOptionFrame::*box;
    };
    const Target targets[] = {
        {&TOptionFrame::SetLineLength, &TOptionFrame::LineLengthComboBox},
        {&TOptionFrame::SetLineOffset, &TOptionFrame::LineOffsetComboBox},
        {&TOptionFrame::SetArcRadius, &TOptionFrame::ArcRComboBox},
        {&TOptionFrame::SetEditDx, &TOptionFrame::EditDxEdit},
    };
    Bar b;
    TOptionFrame& f = *b.frame;
    for (const Target& t : targets) {
        TListEdit_F* box = f.*t.box;
        SCOPED_TRACE(Utf8(box->objectName()));
        (f.*t.set)(123456789101.816);
        // Makes sure of the premise: if the text fitted into the box, the check below would pass
        // without showing anything.
        ASSERT_GT(box->fontMetrics().horizontalAdvance(box->text()), box->width());
        box->grab();  // lays the text out as the screen shows it
        // The point lies just inside the left edge. It belongs to position 0 only while the text
        // is not scrolled; a box showing the end of its text would give a later position.
        EXPECT_EQ(box->cursorPositionAt(QPoint(6, box->height() / 2)), 0);
    }
}

TEST(OptionStripsTest, LengthsOfNoneShowSetteiNashi)
{
    using Setter = void (TOptionFrame::*)(double);
    struct Target {
        Setter set;
        TListEdit_F* TOptionFrame::*box;
        double TOptionValues::*field;
    };
    const Target targets[] = {
        {&TOptionFrame::SetTrimLength, &TOptionFrame::LineTrimComboBox, &TOptionValues::trimLength},
        {&TOptionFrame::SetCenterLineLength, &TOptionFrame::LineCenterLineComboBox, &TOptionValues::centerLineLength},
        {&TOptionFrame::SetLineOffsetOrNone, &TOptionFrame::LineOffsetComboBox, &TOptionValues::lineOffset},
    };
    for (const Target& t : targets) {
        Bar b;
        TOptionFrame& f = *b.frame;
        TListEdit_F* box = f.*t.box;
        SCOPED_TRACE(Utf8(box->objectName()));
        (f.*t.set)(12.5);
        EXPECT_EQ(Utf8(box->text()), "12.5");
        EXPECT_EQ(b.values.*t.field, 12.5);
        (f.*t.set)(-5);
        // A negative length means none: the stored value is 0 and the box shows words in place of
        // a number.
        EXPECT_EQ(Utf8(box->text()), "設定なし");
        EXPECT_EQ(b.values.*t.field, 0);
        const int before = b.Restores();
        // Changing the text already stores 7, so the setter call that follows meets a value that
        // is held.
        box->setText("7");
        (f.*t.set)(7);  // the value held: nothing
        EXPECT_EQ(Utf8(box->text()), "7");
        (f.*t.set)(INFINITY);
        EXPECT_EQ(b.values.*t.field, 0);
        EXPECT_EQ(Utf8(box->text()), "設定なし");
        (f.*t.set)(0);  // the value held: nothing
        // The two restores come from the text "7" and from INFINITY, which takes the value from 7
        // to 0. The setter calls with 7 and with 0 find their value in place and add none.
        EXPECT_EQ(b.Restores(), before + 2);
    }
}

TEST(OptionStripsTest, LineCaptionsResetTheirOwnValues)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    f.ShowStrip(f.LinePanel1);
    Type(f.LineAngleComboBox, "30");
    Type(f.LineLengthComboBox, "250");
    Type(f.LineWidthComboBox, "40");
    QTest::mouseClick(f.Line_Width_Label, Qt::LeftButton);
    // The line width rests at 100, unlike length and angle, which go back to 0.
    EXPECT_EQ(b.values.lineWidth, 100);
    EXPECT_EQ(b.values.lineLength, 250);
    // The right button does nothing on this caption, whereas on the rectangle captions it puts in
    // a preset size.
    QTest::mouseClick(f.Label_Line_Length, Qt::RightButton);
    EXPECT_EQ(b.values.lineLength, 250);
    QTest::mouseClick(f.Label_Line_Length, Qt::LeftButton);
    EXPECT_EQ(b.values.lineLength, 0);
    QTest::mouseClick(f.Label_Line_Angle, Qt::LeftButton);
    EXPECT_EQ(b.values.lineAngle, 0);

    Type(f.LineTrimComboBox, "6");
    const std::string before = Utf8(f.Edit_Hatch_Pattern->text());
    // This caption resets nothing: the trim length typed just before and the pattern name shown
    // both have to survive the click.
    QTest::mouseClick(f.Label_Hatch_Pattern, Qt::LeftButton);
    EXPECT_EQ(b.values.trimLength, 6);
    EXPECT_EQ(Utf8(f.Edit_Hatch_Pattern->text()), before);
    QTest::mouseClick(f.Label_TrimLength, Qt::LeftButton);
    EXPECT_EQ(b.values.trimLength, 0);
    EXPECT_EQ(Utf8(f.LineTrimComboBox->text()), "設定なし");

    QTest::mouseClick(f.AnCheckBox, Qt::LeftButton);
    QTest::mouseClick(f.CenterCheckBox, Qt::LeftButton);
    EXPECT_TRUE(b.values.lineAngleSnap);
    EXPECT_TRUE(b.values.lineCenter);
    const int restores = b.Restores();
    QTest::mouseClick(f.LineTrimRMentoriCheckBox, Qt::LeftButton);
    EXPECT_TRUE(b.values.trimRChamfer);
    // Ticking this box stores its flag without a restore, so the count taken before the click
    // still holds.
    EXPECT_EQ(b.Restores(), restores);
}

TEST(OptionStripsTest, RadiusSwitchesTheCircleTool)
{
    struct Case {
        const char* typed;
        double radius;
        const char* call;
    };
    for (const Case c : {Case{"5", 5, "DrawArcSetupPosAction"}, Case{"0", 0, "circle tool"},
                         Case{"-1", 0, "circle tool"}, Case{"1/0", 0, "circle tool"}}) {
        SCOPED_TRACE(c.typed);
        Bar b;
        // Starting from 9 makes each case a real change, "0" included, so that a tool start can be
        // expected.
        Type(b.frame->ArcRComboBox, "9");
        b.calls.clear();
        Type(b.frame->ArcRComboBox, c.typed);
        EXPECT_EQ(b.values.arcRadius, c.radius);
        // Only the last call matters, as typing passes through other values: "1/0" starts with a
        // radius of 1. A radius above zero selects DrawArcSetupPosAction, and the division by zero
        // ends at 0 with the circle tool.
        EXPECT_EQ(b.calls.back(), c.call);
    }
    Bar b;
    Type(b.frame->ArcRComboBox, "5");
    b.calls.clear();
    b.values.circleSweep = 90;
    b.frame->ResetCircleOptions();
    EXPECT_EQ(b.values.arcRadius, 0);
    EXPECT_EQ(b.values.circleSweep, 360);
    EXPECT_EQ(Utf8(b.frame->ArcRComboBox->text()), "0");
    // The reset brings radius and text to 0 without starting a tool, which typing a "0" would do.
    EXPECT_TRUE(b.calls.empty());
}

TEST(OptionStripsTest, BothPolygonBoxesGoTogether)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    f.ShowStrip(f.LinePanel2);
    QTest::mouseClick(f.IsSolidCheckBox2, Qt::LeftButton);
    // Two check boxes stand for one stored flag, so a click on either has to show in the other as
    // well.
    EXPECT_TRUE(f.IsSolidCheckBox1->isChecked());
    EXPECT_TRUE(b.values.drawAsPolygon);
    f.SetDrawAsPolygon(false);
    EXPECT_FALSE(f.IsSolidCheckBox1->isChecked());
    EXPECT_FALSE(f.IsSolidCheckBox2->isChecked());
    EXPECT_FALSE(b.values.drawAsPolygon);
}

TEST(OptionStripsTest, HatchPatternFile)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    QTest::mouseClick(f.SpeedButton_Hatch_Pattern, Qt::LeftButton);
    // No file is chosen yet, so the box says so and no path is handed on.
    EXPECT_EQ(Utf8(f.Edit_Hatch_Pattern->text()), "選択されていません");
    EXPECT_TRUE(b.hatchFile.empty());
    b.chosen = Sjis("/x/ツール/煉瓦.hat");
    QTest::mouseClick(f.SpeedButton_Hatch_Pattern, Qt::LeftButton);
    // The box shows the bare name without folder and extension, while hatchFile receives the whole
    // path as it was chosen.
    EXPECT_EQ(Utf8(f.Edit_Hatch_Pattern->text()), "煉瓦");
    EXPECT_EQ(b.hatchFile, b.chosen);
    ASSERT_EQ(b.chooserAsked.size(), 2u);
    EXPECT_EQ(Cp932ToUtf8(b.chooserAsked[0][1]), "ハッチングファイル (*.hat)|*.hat");
    EXPECT_EQ(b.chooserAsked[0][2], ".hat");
}

// ---- The polygon strips ----

TEST(OptionStripsTest, TextureCountsOnlyWhileTicked)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    f.ShowStrip(f.PolygonPanel);
    Type(f.TexWidthComboBox, "50");
    Type(f.TexHeightComboBox, "-3");
    Type(f.TexAngleComboBox, "30");
    EXPECT_EQ(f.GetTexWidth(), 0);
    EXPECT_EQ(f.GetTexAngle(), 0);
    // The typed numbers are kept while the tick is off, so this one click brings out 50 and 30
    // without typing them again. The height of -3 still reads as 0.
    QTest::mouseClick(f.TexCheckBox, Qt::LeftButton);
    EXPECT_EQ(f.GetTexWidth(), 50);
    EXPECT_EQ(b.values.TexWidth(), 50);
    EXPECT_EQ(f.GetTexHeight(), 0);
    EXPECT_EQ(f.GetTexAngle(), 30);

    QTest::mouseClick(f.OutLineCheckBox, Qt::LeftButton);
    EXPECT_FALSE(b.values.outlineOn);
    // Switching the texture off and on must not touch the outline tick, which was cleared just
    // before.
    f.SetTextureOn(false);
    f.SetTextureOn(true);
    EXPECT_TRUE(f.TexCheckBox->isChecked());
    EXPECT_FALSE(f.OutLineCheckBox->isChecked());
    f.SetFillOn(false);
    EXPECT_FALSE(f.FillCheckBox->isChecked());
    EXPECT_FALSE(b.values.fillOn);

    // The two setters answer bad input differently: a negative width is ignored and the 50 stays,
    // while an angle beyond a full turn becomes 0.
    f.SetTexWidth(-1);
    EXPECT_EQ(b.values.texWidth, 50);
    f.SetTexAngle(400);
    EXPECT_EQ(b.values.texAngle, 0);
    EXPECT_EQ(Utf8(f.TexAngleComboBox->text()), "0");
}

TEST(OptionStripsTest, PolygonPanelReadsPlainNumbers)
{
    struct Case {
        const char* offset;
        const char* band;
        double offsetValue;
        double bandValue;
    };
    // These two boxes take plain numbers and no sums, so "1+1" and "2*3" give the defaults of 100
    // and 75. So do an empty text, "abc", "nan" and 1e999, which is too large for a double.
    for (const Case c : {Case{"abc", "", 100, 75}, Case{"1+1", "2*3", 100, 75}, Case{"40", "12.5", 40, 12.5},
                         Case{"1e999", "nan", 100, 75}}) {
        SCOPED_TRACE(c.offset);
        Bar b;
        TOptionFrame& f = *b.frame;
        f.TexOffsetEdit->setText(c.offset);
        f.TexLineEdit->setText(c.band);
        // One panel serves both kinds. The face form hides the texture boxes and changes the
        // title, and the polygon form afterwards has to undo both.
        f.PrepareFacePanel();
        // isVisibleTo answers relative to the panel, so it works even if the window itself is not
        // on screen.
        EXPECT_FALSE(f.TexWidthComboBox->isVisibleTo(f.PolygonPanel));
        EXPECT_EQ(Utf8(f.Title(f.PolygonPanel)->text()), "面属性");
        f.PreparePolygonPanel();
        EXPECT_TRUE(f.TexWidthComboBox->isVisibleTo(f.PolygonPanel));
        EXPECT_EQ(Utf8(f.Title(f.PolygonPanel)->text()), "ポリ属性");
        EXPECT_EQ(b.values.polygonOffset, c.offsetValue);
        EXPECT_EQ(b.values.bandWidth, c.bandValue);
    }
}

TEST(OptionStripsTest, PolygonLineAngleShowsFiveDecimalsWithoutLosingAMeasuredAngle)
{
    struct Case {
        double given;
        const char* shown;
    };
    // The detour through sine, cosine and atan2 can leave an angle a hair off 30, as measuring
    // does. Cut without any tolerance, an angle just below 30 would be shown as 29.99999.
    const double measured30 = std::atan2(std::sin(M_PI / 6), std::cos(M_PI / 6)) * 180 / M_PI;
    // The cut at five decimals goes downward too: 12.3456789 shows 12.34567 and -1.234567 shows
    // -1.23457.
    for (const Case c : {Case{measured30, "30"}, Case{12.3456789, "12.34567"}, Case{-1.234567, "-1.23457"}}) {
        Bar b;
        b.frame->SetPolygonLineAngle(c.given);
        EXPECT_EQ(Utf8(b.frame->PolygonAngleComboBox->text()), c.shown) << c.given;
        EXPECT_TRUE(std::isfinite(b.values.polygonAngle));
    }
}

// ---- The rectangle strip ----

TEST(OptionStripsTest, RectangleSizeStartsTheToolOfItsKind)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    f.ShowStrip(f.BoxPanel);
    QTest::mouseClick(f.Label_Box_Width, Qt::RightButton);
    EXPECT_EQ(b.values.boxWidth, 100);
    EXPECT_EQ(Utf8(f.BoxWidthComboBox->text()), "100");
    EXPECT_EQ(b.calls.back(), "restore");  // no height yet: nothing starts

    QTest::mouseClick(f.Label_Box_Height, Qt::RightButton);
    EXPECT_EQ(b.values.boxHeight, 100);
    // The height completes the size and starts the tool. The search only asks that the action was
    // recorded, since other calls may stand around it.
    EXPECT_NE(std::find(b.calls.begin(), b.calls.end(), "DrawBoxSetupPosAction"), b.calls.end());

    b.calls.clear();
    Type(f.BoxWidthComboBox, "0");
    EXPECT_EQ(b.values.boxWidth, 0);
    // A width of 0 leaves no fixed size, so the strip goes back to the ordinary box tool.
    EXPECT_EQ(b.calls, (std::vector<std::string>{"restore", "box tool"}));
    b.calls.clear();
    Type(f.BoxWidthComboBox, "-4");
    EXPECT_EQ(b.values.boxWidth, 0);
    EXPECT_EQ(b.calls.back(), "box tool");

    QTest::mouseClick(f.Label9, Qt::RightButton);
    EXPECT_EQ(b.values.boxEdgeR, 5);
    QTest::mouseClick(f.Label9, Qt::LeftButton);
    EXPECT_EQ(b.values.boxEdgeR, 0);
}

TEST(OptionStripsTest, CornerCountIsAWholeNumberAboveTwo)
{
    struct Case {
        const char* typed;
        int count;
    };
    // The fraction is dropped before the limit is applied: 2.9 counts as 2, is too few and gives
    // 4, while 5.9 gives 5. 1e308 fits no int and also ends as 4.
    for (const Case c : {Case{"2.9", 4}, Case{"5.9", 5}, Case{"3", 3}, Case{"-7", 4}, Case{"1e308", 4}}) {
        Bar b;
        b.frame->BoxPointCountComboBox->setText(c.typed);
        EXPECT_EQ(b.values.boxPointCount, c.count) << c.typed;
    }
}

TEST(OptionStripsTest, BaseCaptionPutsTheBasePositionBackToTheMiddle)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    f.ShowStrip(f.BoxPanel);
    // Opening the list from the box's own button ties ComboBox1, which the print zoom box uses as
    // well, to this box. Qt does not emit activated for setCurrentIndex, so the pick has to be
    // signalled by hand.
    QTest::mouseClick(f.BoxPositionComboBox->Button(), Qt::LeftButton);
    f.ComboBox1->setCurrentIndex(0);
    emit f.ComboBox1->activated(0);
    EXPECT_EQ(b.values.boxPosition, 0);
    EXPECT_EQ(Utf8(f.BoxPositionComboBox->text()), Cp932ToUtf8(f.Lists.BoxPositionList[0]));
    const int restores = b.Restores();
    QTest::mouseClick(f.Label7, Qt::LeftButton);
    // The middle is index 8 and not 0, so a reset of this value cannot simply write zero.
    EXPECT_EQ(b.values.boxPosition, 8);
    EXPECT_EQ(Utf8(f.BoxPositionComboBox->text()), "中・中");
    EXPECT_EQ(b.Restores(), restores + 1);
}

TEST(OptionStripsTest, ResettingTheRectangleStartsNoTool)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    Type(f.BoxWidthComboBox, "30");
    Type(f.BoxAngleComboBox, "15");
    // Count, group and position are moved off their rest values like width and angle above, so the
    // checks below would notice one that the reset left out.
    f.SetBoxPointCount(6);
    f.SetBoxGroup(false);
    f.SetBoxPosition(2);
    b.calls.clear();
    f.ResetBoxOptions();
    // Typing a width of 0 would start the box tool; the reset reaches the same width without any
    // call.
    EXPECT_TRUE(b.calls.empty());
    EXPECT_EQ(b.values.boxWidth, 0);
    EXPECT_EQ(b.values.boxAngle, 0);
    EXPECT_EQ(b.values.boxPointCount, 4);
    EXPECT_TRUE(b.values.boxGroup);
    EXPECT_TRUE(f.BoxGroupCheckBox->isChecked());
    EXPECT_EQ(b.values.boxPosition, 8);
    EXPECT_EQ(Utf8(f.BoxWidthComboBox->text()), "0");
    f.SetBoxAngle(-400);
    EXPECT_EQ(b.values.boxAngle, 0);
    f.SetBoxWidth(-2);
    EXPECT_EQ(b.values.boxWidth, 0);
    // 9 is no valid position, and the middle stays.
    f.SetBoxPosition(9);
    EXPECT_EQ(b.values.boxPosition, 8);
}

// ---- The print strip ----

TEST(OptionStripsTest, PrintZoomOutsideItsHintGivesOne)
{
    struct Case {
        const char* zoom;
        double taken;
        const char* shown;
    };
    // Both ends of the range 0.1 to 2 are accepted, while 2.5 and 0.05 turn into 1. The setter
    // shows an accepted zoom with three decimals and a refused one as a bare "1".
    const Case cases[] = {{"2", 2, "2.000"}, {"2.5", 1, "1"}, {"0", 1, "1"},   {"-1", 1, "1"},
                          {"0.05", 1, "1"},  {"0.1", 0.1, "0.100"}, {"1/0", 1, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        {   // by the setter
            Bar b;
            b.frame->Memo_Print_Ox->setText("5");
            // StrToFloatDef evaluates no expressions, so "1/0" comes out as the default 0, which
            // lies outside the range and gives 1 like the others.
            b.frame->SetPrintZoom(StrToFloatDef(c.zoom, 0));
            EXPECT_EQ(b.values.printZoom, c.taken);
            EXPECT_EQ(Utf8(b.frame->Memo_Print_Zoom->text()), c.shown);
            // printFrame holds origin X, origin Y and zoom. The 5 arrives from the box text
            // although only the zoom was set, and unlike Enter the setter asks for no redraw.
            EXPECT_EQ(b.printFrame, (std::vector<double>{5, 0, c.taken}));
            EXPECT_FALSE(b.printRedraw);
        }
        {   // by Enter
            Bar b;
            b.frame->ShowStrip(b.frame->PrintPanel);
            Type(b.frame->Memo_Print_Zoom, c.zoom);
            EXPECT_EQ(b.values.printZoom, 1.0);  // typing alone takes nothing
            Type(b.frame->Memo_Print_Oy, "1+2");
            // Enter in the zoom box takes the origin boxes along, and those accept sums: "1+2" is
            // stored as 3.
            Enter(b.frame->Memo_Print_Zoom);
            EXPECT_EQ(b.values.printZoom, c.taken);
            EXPECT_EQ(b.values.printOriginY, 3);
            EXPECT_EQ(b.printFrame, (std::vector<double>{0, 3, c.taken}));
            EXPECT_TRUE(b.printRedraw);
            if (c.taken == 1) {
                EXPECT_EQ(Utf8(b.frame->Memo_Print_Zoom->text()), "1");
            }
        }
        {   // by a pick from the list
            Bar b;
            TOptionFrame& f = *b.frame;
            f.ShowStrip(f.PrintPanel);
            QTest::mouseClick(f.Memo_Print_Zoom->Button(), Qt::LeftButton);
            // The offered entries give way to the one under test, because a zoom such as 2.5 need
            // not be in the list.
            f.ComboBox1->clear();
            f.ComboBox1->addItem(c.zoom);
            f.ComboBox1->setCurrentIndex(0);
            emit f.ComboBox1->activated(0);
            EXPECT_EQ(b.values.printZoom, c.taken);
            EXPECT_EQ(b.printFrame.at(2), c.taken);
        }
    }
    Bar b;
    b.frame->SetPrintZoom(0.5);
    QTest::mouseClick(b.frame->Label_Print_Scale, Qt::LeftButton);
    EXPECT_EQ(b.values.printZoom, 1.0);
}

TEST(OptionStripsTest, PrintOriginAndColourSwitches)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    f.SetPrintOriginX(12.5);
    EXPECT_EQ(Utf8(f.Memo_Print_Ox->text()), "12.500");
    EXPECT_EQ(b.values.printOriginX, 12.5);
    // This text does not match the stored 12.5, so it shows whether the setter wrote: any write
    // would bring "12.500" back.
    f.Memo_Print_Ox->setText("anything");
    f.SetPrintOriginX(12.5);  // the value held writes nothing
    EXPECT_EQ(Utf8(f.Memo_Print_Ox->text()), "anything");
    f.SetPrintOriginY(-3);
    QTest::mouseClick(f.Label4, Qt::LeftButton);
    EXPECT_EQ(b.values.printOriginX, 0);
    EXPECT_EQ(b.values.printOriginY, 0);
    EXPECT_EQ(Utf8(f.Memo_Print_Oy->text()), "0.000");

    f.ShowStrip(f.PrintPanel);
    EXPECT_TRUE(f.CheckBox_Print_Color->isChecked());
    // Black lines are a choice for printing without colour only, so this box is disabled as long
    // as colour is ticked.
    EXPECT_FALSE(f.CheckBox_Print_BlackLine->isEnabled());
    QTest::mouseClick(f.CheckBox_Print_Color, Qt::LeftButton);
    EXPECT_TRUE(f.CheckBox_Print_BlackLine->isEnabled());
    EXPECT_FALSE(f.CheckBox_Print_BlackLine->isChecked());
    QTest::mouseClick(f.CheckBox_Print_BlackLine, Qt::LeftButton);
    QTest::mouseClick(f.CheckBox_Print_Color, Qt::LeftButton);
    // Ticking colour again also clears the black-line tick that was just made, so no hidden choice
    // remains behind the disabled box.
    EXPECT_FALSE(f.CheckBox_Print_BlackLine->isChecked());
    EXPECT_FALSE(f.CheckBox_Print_BlackLine->isEnabled());

    b.calls.clear();
    for (QPushButton* button : {f.PrintButton, f.PrintFileButton, f.PrinterSetupButton, f.SpeedButton_Print_OxOy})
        QTest::mouseClick(button, Qt::LeftButton);
    // Each of the four print buttons records a "restore" ahead of its own action.
    EXPECT_EQ(b.calls, (std::vector<std::string>{"restore", "PrintAction", "restore", "PrintFileAction", "restore",
                                                 "FilePrinterSetupAction", "restore", "SetPrintAreaAction"}));
}

// ---- Bad input ----

TEST(OptionStripsTest, NoTypedTextStoresInfinityOrNaN)
{
    Bar b;
    TOptionFrame& f = *b.frame;
    // Five thousand nines exceed the largest double, so reading them as a number overflows.
    const std::string longText(5000, '9');
    const std::string longSum = [] {
        std::string s;
        // Adds two characters a round up to 5000, which with the closing "1" makes a sum of 2501
        // ones and tries the evaluator with a very long expression.
        while (s.size() < 5000)
            s += "1+";
        return s + "1";
    }();
    const char* texts[] = {"", "1/0", "1e308", "1e308*10", "-1e308*1e308", "(((((", "abc", longText.c_str(),
                           longSum.c_str()};
    for (TListEdit_F* box : f.Boxes()) {
        if (box->objectName() == "SunpouTextAttrComboBox")
            continue;
        for (const char* text : texts) {
            // Each text goes in as one change, so the box meets the whole input at once and not
            // its beginnings.
            box->setText(text);
            EXPECT_TRUE(std::isfinite(f.BoxValue(box)))
                << Utf8(box->objectName()) << " " << std::string(text).substr(0, 20);
        }
    }
    // v is a reference, so it also shows what the setter calls at the end of the test store.
    const TOptionValues& v = b.values;
    for (double x : {v.angle, v.sx, v.sy, v.dX, v.dY, v.zukeiAngle, v.zukeiScaleX, v.zukeiScaleY, v.lineAngle,
                     v.lineLength, v.lineWidth, v.lineOffset, v.centerLineLength, v.trimLength, v.arcRadius,
                     v.texAngle, v.texWidth, v.texHeight, v.polygonAngle, v.bandWidth, v.polygonOffset, v.boxAngle,
                     v.boxWidth, v.boxHeight, v.boxEdgeR, v.printZoom})
        EXPECT_TRUE(std::isfinite(x));
    // A huge length is still finite and is kept as given; only infinity and NaN have to be turned
    // away.
    f.SetLineLength(1e300);
    EXPECT_EQ(v.lineLength, 1e300);
    f.SetBasePointX(NAN);
    EXPECT_EQ(v.baseX, 0);
}

}  // namespace
