// A drafter at work with the tools that take several points, texts,
// pictures and dimensions: each chosen by its button, its strip's values
// typed, the clicks made on the drawing, Enter pressed, Japanese typed
// into the text dialog through the input method, the result seen on the
// picture and taken back with Ctrl+Z.

#include "mainwindow_fixture.h"

#include "../common/pictures.h"

#include "dialogs/listedit.h"
#include "dialogs/optionframe.h"
#include "dialogs/textinputdlg.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sunpou.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"
#include "render/canvas2d.h"
#include "render/mixstream.h"
#include "shell/documentwindows.h"
#include "platform/filechooser.h"
#include "shell/actiondesigns.h"
#include "shell/mainform.h"
#include "tests/shell/scripted_picture_insert.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Drives the main window with simulated mouse, keyboard and input-method events, then reads the
// outcome from the current layer, the prompt, ToolMode and the rendered picture. The fixture fixes
// the view scale, so that millimetre positions turn into pixels for the clicks and for the search
// for ink. Dialog tools need their answer queued before the click that opens the dialog. Choosers
// and picture inserts are scripted by objects installed for the length of a test. Figure pointers
// hold until an undo, after which the tests fetch the figures from the layer again.
class DrawingToolsUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before form_ is used.
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // Whole millimetres on whole pixels: two pixels a millimetre.
        const int w = form_->PaintBox()->width(), h = form_->PaintBox()->height();
        // The window's size follows from the paint box: a box 800 pixels wide shows x from -20 to
        // 380. Free clicks at whole millimetres then give exact coordinates, on which the
        // tolerances of 1e-9 and the expected text "80.0" below rest.
        form_->Canvas2d->SetWindow(-20, -20, -20 + w / 2.0, -20 + h / 2.0);
        form_->RedrawView(true);
    }
    TGLayar* Layer() const { return form_->PageData->CurrentLayer(); }
    TZukei* FigureAt(int i) const { return Layer()->GetChild(i); }
    void Enter() { QTest::keyClick(form_->PaintBox(), Qt::Key_Return); }
    // The key goes to the main window, which handles the undo shortcut, while Enter goes to the
    // paint box, where the running tool takes it.
    void Undo() { QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier); }
    // Looks at the 3 by 3 pixels around the point and takes any colour but pure white as ink, so a
    // line up to half a millimetre off is still found. The point must lie at least one pixel
    // inside the picture.
    bool InkAt(double x, double y) const
    {
        // Lets pending events run first, so that a repaint still waiting in the queue is in the
        // picture that is read.
        QCoreApplication::processEvents();
        const QImage& picture = form_->ScreenPicture().Image();
        const QPoint at = ToPixel(*form_, x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (picture.pixel(at + QPoint(dx, dy)) != qRgb(255, 255, 255))
                    return true;
        return false;
    }
    // What the user does in the text dialog once it shows.
    void WhenTheTextDialogShows(std::function<void(TTextInputDlg&)> act)
    {
        // A timer of zero fires once the event loop runs again, which happens while the dialog is
        // open. It must therefore be set before the click that opens the dialog, and act has to
        // close the dialog so that the click can return. The closure holds its own copy of act,
        // since the parameter is gone by then.
        QTimer::singleShot(0, [this, act] {
            TTextInputDlg* dialog = windows_->TextInputDialog();
            // A failure here leaves only the lambda: act is skipped and the test itself goes on.
            ASSERT_TRUE(dialog->isVisible());
            act(*dialog);
        });
    }

};

TEST_F(DrawingToolsUserTest, APolygonByItsVerticesThenUndone)
{
    PressButton(TActionId::DrawTenPolygonAction);
    EXPECT_EQ(ToolMode, 98);
    EXPECT_EQ(main_->OptionFrame()->CurrentStrip(), main_->OptionFrame()->PolygonPanel);
    // The click toggles the box and does not set it, so this counts on the box being ticked at the
    // start; filled being 0 below confirms it.
    main_->OptionFrame()->FillCheckBox->click();  // outline only
    // (40, 10) is the middle of the first side, from (10, 10) to (70, 10). Finding paper here
    // first proves that later ink comes from the polygon.
    EXPECT_FALSE(InkAt(40, 10));
    Click(10, 10);
    Click(70, 10);
    Click(70, 50);
    EXPECT_EQ(Prompt(), U("次点を指定してください。<L>任意点 <R>検索点 <Enter>又は始点を指定で終了"));
    // Enter ends the polygon with the three points taken so far; the tool stays chosen and asks
    // for a new first point.
    Enter();
    ASSERT_EQ(FigureCount(), 1);
    auto* polygon = dynamic_cast<TPolygon*>(FigureAt(0));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->VertexCount(), 3);
    EXPECT_EQ(polygon->filled, 0);
    EXPECT_EQ(ToolMode, 98);
    EXPECT_EQ(Prompt(), U("始点を指定してください。<L>任意点 <R>検索点"));
    EXPECT_TRUE(InkAt(40, 10));
    Undo();
    EXPECT_EQ(FigureCount(), 0);
    EXPECT_FALSE(InkAt(40, 10));
}

TEST_F(DrawingToolsUserTest, ADoubleLineAtTheStripsWidth)
{
    PressButton(TActionId::DrawDoubleLineAction);
    EXPECT_EQ(ToolMode, 165);
    TypeInto(main_->OptionFrame()->LineWidthComboBox, "20");
    Click(0, 0);
    Click(100, 0);
    Click(100, 80);
    Enter();
    // The clicked path has two segments and each gives a line on both sides, hence four figures.
    ASSERT_EQ(FigureCount(), 4);
    auto* first = dynamic_cast<TSen*>(FigureAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->ends[0].y, 10, 1e-9);
    EXPECT_NEAR(first->ends[1].x, 90, 1e-9);
    EXPECT_TRUE(InkAt(50, 10));
    EXPECT_TRUE(InkAt(50, -10));
    EXPECT_EQ(form_->PageData->Selection.size(), 4u);
    // One undo takes back all four lines, so they were built as a single step.
    Undo();
    EXPECT_EQ(FigureCount(), 0);
}

TEST_F(DrawingToolsUserTest, ADimensionWithTheStripsHeightThenUpdated)
{
    PressButton(TActionId::DrawSunpouAction);
    EXPECT_EQ(ToolMode, 130);
    TOptionFrame& bar = *main_->OptionFrame();
    EXPECT_EQ(bar.CurrentStrip(), bar.SunpouPanel);
    TypeInto(bar.SunpouHEdit, "4");
    Click(0, 0);
    Click(80, 0);
    ASSERT_EQ(FigureCount(), 1);
    auto* dimension = dynamic_cast<TSunpou*>(FigureAt(0));
    ASSERT_NE(dimension, nullptr);
    // The text is the distance between the two clicked points, 80 - 0, with one decimal.
    EXPECT_EQ(dimension->GetTextFigure()->GetText(), "80.0");
    EXPECT_EQ(dimension->GetTextFigure()->charHeight, 4);
    EXPECT_TRUE(InkAt(40, 20));

    // "属性変更", the height typed anew, the dimension clicked.
    QTest::mouseClick(bar.SpeedButton7, Qt::LeftButton);
    EXPECT_EQ(ToolMode, 187);
    TypeInto(bar.SunpouHEdit, "6");
    Click(40, 0);
    EXPECT_EQ(dimension->GetTextFigure()->charHeight, 6);
    // Takes back only the change of height, not the dimension. The figure is then fetched anew,
    // because undo puts a copy of the document in place and the pointer from before no longer
    // belongs to it.
    Undo();
    ASSERT_EQ(FigureCount(), 1);
    EXPECT_EQ(dynamic_cast<TSunpou*>(FigureAt(0))->GetTextFigure()->charHeight, 4);
}

TEST_F(DrawingToolsUserTest, JapaneseTypedIntoTheTextDialogBecomesTwoGroupedTexts)
{
    PressButton(TActionId::DrawTextAction);
    EXPECT_EQ(ToolMode, 157);
    WhenTheTextDialogShows([](TTextInputDlg& dialog) {
        // The strip sits in the dialog: the height typed there.
        auto* height = dialog.Panel1->findChild<QLineEdit*>("TextHEdit");
        ASSERT_NE(height, nullptr);
        // Selecting the old value first makes the typed 5 replace it instead of being added to its
        // digits.
        height->selectAll();
        QTest::keyClicks(height, "5");
        dialog.Memo1->setFocus();
        // A commit string is what an input method delivers when the user accepts a conversion; key
        // clicks could not produce these characters.
        QInputMethodEvent first;
        first.setCommitString(U("図面"));
        QApplication::sendEvent(dialog.Memo1, &first);
        // Ctrl+Return starts a new line in the dialog, while Return alone accepts it. The two
        // lines become two texts in one group.
        QTest::keyClick(dialog.Memo1, Qt::Key_Return, Qt::ControlModifier);
        QInputMethodEvent second;
        second.setCommitString(U("寸法"));
        QApplication::sendEvent(dialog.Memo1, &second);
        QTest::keyClick(dialog.Memo1, Qt::Key_Return);
    });
    Click(10, 50);
    ASSERT_EQ(FigureCount(), 1);
    auto* group = dynamic_cast<TGroup*>(FigureAt(0));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetCount(), 2);
    auto* second = dynamic_cast<TMoji*>(group->GetChild(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text, Sjis(u8"寸法"));
    EXPECT_EQ(second->charHeight, 5);
    EXPECT_EQ(Prompt(), U("配置点を指定してください。<L>任意点 <R>検索点"));
    // The text-edit strip took the text strip's height.
    EXPECT_EQ(main_->OptionValues().textEditHeight, 5);
    EXPECT_TRUE(InkAt(12, 52));

    // The edit tool: the first text picked, its line rewritten.
    main_->Action(TActionId::EditTextAction)->trigger();
    EXPECT_EQ(ToolMode, 62);
    WhenTheTextDialogShows([](TTextInputDlg& dialog) {
        EXPECT_EQ(dialog.Memo1->toPlainText(), U("図面"));
        dialog.Memo1->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(U("平面図"));
        QApplication::sendEvent(dialog.Memo1, &commit);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    auto* first = dynamic_cast<TMoji*>(group->GetChild(0));
    // Aims at the middle of the text's own bounds, as its extent depends on the font. The edit
    // changes this same object, so the pointer can still be read after the click.
    Click(first->left + first->width / 2, first->top + first->height / 2);
    EXPECT_EQ(first->text, Sjis(u8"平面図"));
    Undo();
    // Undo has replaced the document, so both the group and its first text are looked up again
    // from the layer.
    auto* again = dynamic_cast<TMoji*>(dynamic_cast<TGroup*>(FigureAt(0))->GetChild(0));
    EXPECT_EQ(again->text, Sjis(u8"図面"));

    // Cancel builds nothing.
    main_->Action(TActionId::DrawTextAction)->trigger();
    WhenTheTextDialogShows([](TTextInputDlg& dialog) { QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton); });
    Click(80, 80);
    EXPECT_EQ(FigureCount(), 1);
}

// Each new text starts in an empty dialog: what is typed is the text,
// whatever was typed for the text before it, or for one edited or
// cancelled.
TEST_F(DrawingToolsUserTest, EveryNewTextStartsEmpty)
{
    // Builds the dialog's answer for a given text and checks that the box is empty before typing.
    // Only the pointer is captured, so the text must outlive the dialog; the callers pass
    // literals.
    const auto typeAndPressOk = [](const char* text) {
        return [text](TTextInputDlg& dialog) {
            EXPECT_TRUE(dialog.Memo1->toPlainText().isEmpty()) << dialog.Memo1->toPlainText().toStdString();
            QTest::keyClicks(dialog.Memo1, QString::fromLatin1(text));
            QTest::keyClick(dialog.Memo1, Qt::Key_Return);
        };
    };
    const auto textAt = [this](int i) {
        // A missing figure or one of another type gives "(no text)", so that the comparison fails
        // with a readable value instead of reading through a null pointer.
        auto* text = i < FigureCount() ? dynamic_cast<TMoji*>(FigureAt(i)) : nullptr;
        return text != nullptr ? text->text : AnsiString("(no text)");
    };
    PressButton(TActionId::DrawTextAction);
    WhenTheTextDialogShows(typeAndPressOk("A-1"));
    Click(10, 50);
    // The tool stays active after a text is placed, so the second one needs no new press of the
    // button.
    WhenTheTextDialogShows(typeAndPressOk("B-2"));
    Click(10, 30);
    ASSERT_EQ(FigureCount(), 2);
    EXPECT_EQ(textAt(1), "B-2");

    // A text edited, then a new one.
    main_->Action(TActionId::EditTextAction)->trigger();
    WhenTheTextDialogShows([](TTextInputDlg& dialog) {
        EXPECT_EQ(dialog.Memo1->toPlainText(), U("B-2"));
        dialog.Memo1->selectAll();
        QTest::keyClicks(dialog.Memo1, "C-3");
        QTest::keyClick(dialog.Memo1, Qt::Key_Return);
    });
    const TZukei* second = FigureAt(1);
    Click(second->left + second->width / 2, second->top + second->height / 2);
    EXPECT_EQ(textAt(1), "C-3");
    main_->Action(TActionId::DrawTextAction)->trigger();
    WhenTheTextDialogShows([](TTextInputDlg& dialog) {
        // This text is thrown away with Cancel; the next dialog must neither show it nor add a
        // figure for it, which is why the last text has index 2.
        QTest::keyClicks(dialog.Memo1, "kept?");
        QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    });
    Click(60, 50);
    WhenTheTextDialogShows(typeAndPressOk("D-4"));
    Click(60, 30);
    ASSERT_EQ(FigureCount(), 3);
    EXPECT_EQ(textAt(2), "D-4");
}

// 作図 > 書込 on a new drawing: the sizes, spacing, angle and font typed into
// the text row of the bar, Enter after each, then a click: the dialog's
// strip shows them and the text is made with them. The row is back on the
// bar after the text, still holding them, and a second text is made with
// them too.
TEST_F(DrawingToolsUserTest, WhatIsTypedOnTheTextStripMakesTheNextTexts)
{
    ASSERT_NO_FATAL_FAILURE(Choose("作図(&D)", TActionId::DrawTextAction));
    TOptionFrame& bar = *main_->OptionFrame();
    ASSERT_EQ(bar.CurrentStrip(), bar.TextPanel);
    // Establishes that the row starts on the bar, since the dialog borrows it and the loop below
    // checks that it is given back.
    ASSERT_EQ(bar.TextPanel->parentWidget(), &bar);
    const struct {
        TStripValue value;
        const char* typed;
    } typed[] = {{TStripValue::Width, "4"},
                 {TStripValue::Height, "4"},
                 {TStripValue::Spacing, "1"},
                 {TStripValue::Angle, "30"}};
    for (const auto& t : typed) {
        ASSERT_NO_FATAL_FAILURE(TypeInto(TOptionStrip::Text, t.value, QString::fromLatin1(t.typed)));
        QTest::keyClick(Focus(), Qt::Key_Return);
    }
    ASSERT_NO_FATAL_FAILURE(TypeInto(bar.TextFontComboBox->lineEdit(), QStringLiteral("IPAGothic")));
    QTest::keyClick(Focus(), Qt::Key_Return);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n == 0 ? "the first text" : "the second text");
        QStringList shown;
        // The list is captured by reference and filled while Click runs, so it must be declared
        // outside the lambda. It starts empty in each round.
        WhenTheTextDialogShows([&shown](TTextInputDlg& dialog) {
            // The order of the names is the order of the expected values. A box that is not found
            // adds nothing, which leaves the list too short and fails the comparison.
            for (const char* box : {"TextWEdit", "TextHEdit", "TextDEdit", "TextAngleComboBox"})
                if (auto* edit = dialog.Panel1->findChild<QLineEdit*>(box))
                    shown << edit->text();
            QTest::keyClicks(dialog.Memo1, "ab");
            QTest::keyClick(dialog.Memo1, Qt::Key_Return);
        });
        // The first text goes to y = 50, the second to y = 30, so they do not cover each other.
        Click(10, 50 - 20 * n);
        EXPECT_EQ(shown, QStringList({"4", "4", "1", "30"}));
        ASSERT_EQ(FigureCount(), n + 1);
        const auto* text = dynamic_cast<TMoji*>(FigureAt(n));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->charWidth, 4);
        EXPECT_EQ(text->charHeight, 4);
        EXPECT_EQ(text->spacing, 1);
        EXPECT_EQ(text->angle, 30);
        EXPECT_EQ(text->fontName, "IPAGothic");
        // The row is back on the bar, first, with what was typed.
        EXPECT_EQ(bar.TextPanel->parentWidget(), &bar);
        EXPECT_EQ(bar.TopStrip(), bar.TextPanel);
        EXPECT_TRUE(bar.TextPanel->isVisible());
        EXPECT_EQ(bar.TextWEdit->text(), "4");
    }
}

TEST_F(DrawingToolsUserTest, APicturePlacedTurnedByTheFigureStrip)
{
    // A picture of 200 x 100 pixels brought into the drawing.
    ScriptedPictureInsert insert(200 * 25.4 / 96, 100 * 25.4 / 96);
    // Puts the scripted insert in the place of the real one while this object lives. It is
    // declared after the insert it refers to and so is destroyed before it.
    ScopedPictureInsert installed(insert);
    main_->Action(TActionId::InsertImageAction)->trigger();
    EXPECT_EQ(insert.calls, 1);
    EXPECT_EQ(ToolMode, 117);
    EXPECT_EQ(form_->PageData->Page->imageIndex, 0);
    TypeInto(main_->OptionFrame()->ZukeiAngleBox, "90");
    Click(60, 0);
    ASSERT_EQ(FigureCount(), 1);
    auto* picture = dynamic_cast<TPolygon*>(FigureAt(0));
    ASSERT_NE(picture, nullptr);
    // At 96 pixels an inch the picture measures 52.917 by 26.458 mm. A quarter turn takes its far
    // corner (52.917, 26.458) to (-26.458, 52.917), and the click at (60, 0) moves that to
    // (33.542, 52.917).
    EXPECT_NEAR(picture->GetVertex(2).x, 60 - 26.458, 1e-3);
    EXPECT_NEAR(picture->GetVertex(2).y, 52.917, 1e-3);
    EXPECT_EQ(picture->imageIndex, 0);
    Undo();
    EXPECT_EQ(FigureCount(), 0);
}

TEST_F(DrawingToolsUserTest, APictureThatTheLauncherCannotHandOverPlacesNothing)
{
    // The file chosen is no picture, whatever its name says.
    const QString png = temp_.path() + QStringLiteral("/room.png");
    ASSERT_TRUE(SafeSaveFile(FromFileSystemPath(png.toStdString()), std::string("no picture at all")));
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    const struct {
        const char* road;
        std::function<void()> start;
    } roads[] = {
        {"the menu", [this] { main_->Action(TActionId::InsertImageAction)->trigger(); }},
        {"the button", [this] { PressButton(TActionId::InsertImageAction); }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        // One choice is queued for each start. None is left after the loop, so the last trigger
        // meets a chooser that is cancelled.
        chooser.AddChoice(FromFileSystemPath(png.toStdString()));
        // The count is taken before the start, so that exactly one new message is required in each
        // round.
        const std::size_t shown = prompter_.History().size();
        r.start();
        ASSERT_EQ(prompter_.History().size(), shown + 1);
        EXPECT_EQ(prompter_.History().back().text, Sjis(u8"ファイルが不正でした。"));
        EXPECT_EQ(form_->PageData->Images->Count(), 0);
        EXPECT_NE(ToolMode, 117);
        EXPECT_EQ(Prompt(), U("配置する画像がありません。"));
        EXPECT_FALSE(main_->Action(TActionId::InsertImageAction)->isChecked());
        // The clicks show that no placement was left running: with no picture loaded they must
        // build nothing.
        Click(60, 0);
        Click(10, 10);
        EXPECT_EQ(FigureCount(), 0);
    }
    // A cancelled chooser returns to selecting shapes with nothing to place.
    main_->Action(TActionId::InsertImageAction)->trigger();
    // The expected mode is read from the action's own row, so the check follows the table if the
    // number changes.
    EXPECT_EQ(ToolMode, ActionRow(TActionId::ModeSelectShapesAction).launch.mode);
    Click(60, 0);
    EXPECT_EQ(FigureCount(), 0);
}

// The picture command's chooser offers "*.jpeg" beside "*.jpg": a JPEG under
// either name, in any letter case, is brought in and placed.
TEST_F(DrawingToolsUserTest, AJpegPictureIsPlacedUnderEitherExtension)
{
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    int placed = 0;
    for (const char* name : {"/photo.jpeg", "/PHOTO2.JPEG", "/photo3.jpg"}) {
        SCOPED_TRACE(name);
        const AnsiString path = FromFileSystemPath(temp_.path().toStdString()) + name;
        ASSERT_TRUE(SafeSaveFile(path, kuvo_test::EncodedPicture(96, 48, Qt::red, "JPG")));
        chooser.AddChoice(path);
        const std::size_t shown = prompter_.History().size();
        main_->Action(TActionId::InsertImageAction)->trigger();
        // An unchanged count means that no message came up, so the file was accepted.
        EXPECT_EQ(prompter_.History().size(), shown);
        ASSERT_EQ(ToolMode, 117);
        EXPECT_EQ(form_->PageData->Images->Count(), placed + 1);
        Click(20.0 + 30 * placed, 0);
        // Counted up after the click, so from here placed - 1 is the index of the new figure and
        // of its picture. In the first round the click is at x = 20 and both indexes are 0.
        ++placed;
        ASSERT_EQ(FigureCount(), placed);
        auto* picture = dynamic_cast<TPolygon*>(FigureAt(placed - 1));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->imageIndex, placed - 1);
        // The surface starts at one pixel, so a width of 96 afterwards can only come from decoding
        // the stored picture.
        DrawingSurface decoded(1, 1);
        EXPECT_TRUE(form_->PageData->Images->LoadEntry(placed - 1, decoded));
        EXPECT_EQ(decoded.Width(), 96);
    }
}

// The text dialog as the user sees it, for a look (KUVO_SHOT names the PNG).
TEST_F(DrawingToolsUserTest, PictureOfTheTextDialog)
{
    const char* shot = std::getenv("KUVO_SHOT");
    if (shot == nullptr)
        GTEST_SKIP() << "KUVO_SHOT not set";
    main_->Action(TActionId::DrawTextAction)->trigger();
    WhenTheTextDialogShows([shot](TTextInputDlg& dialog) {
        QInputMethodEvent commit;
        commit.setCommitString(U("平面図 縮尺 1:100"));
        QApplication::sendEvent(dialog.Memo1, &commit);
        QTest::keyClick(dialog.Memo1, Qt::Key_Return, Qt::ControlModifier);
        QInputMethodEvent second;
        second.setCommitString(U("二階"));
        QApplication::sendEvent(dialog.Memo1, &second);
        // Keeps the event loop running for 200 ms so that the dialog is laid out and painted
        // before it is grabbed.
        QTest::qWait(200);
        // The format of the saved image follows from the suffix of the given name.
        EXPECT_TRUE(dialog.grab().save(QString::fromLocal8Bit(shot)));
        QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    });
    // Opens the dialog and returns once the queued answer has saved the image and pressed Cancel.
    Click(10, 10);
}

}  // namespace
