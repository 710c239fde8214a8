// Every button whose caption changes after it is built shows its whole
// caption in each of its captions, where the drafter meets it: the output
// dialog in its three modes, the attribute selection's all button and the
// option bar's buttons that the strips retitle.

#include "mainwindow_fixture.h"

#include "dialogs/attrselectdlg.h"
#include "dialogs/nowprintdlg.h"
#include "platform/filechooser.h"
#include "platform/scripteddialogs.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <functional>
#include <string>

namespace {

using A = TActionId;

// How much room a button's caption asks for. In a dialog a button stands at
// least at its size hint. The option bar's strips hold compact buttons, by
// design narrower than the style's least width for any captioned button:
// there the caption's text must fit within the button's frame.
enum class Room { SizeHint, Text };

// The shown buttons of the window that lack room for their captions, each
// as "name 'caption' width < needed"; empty when every caption shows whole.
std::string Clipped(QWidget& window, Room room)
{
    std::string clipped;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        int needed = button->sizeHint().width();
        int has = button->width();
        if (room == Room::Text) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            has = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
            needed = button->fontMetrics().horizontalAdvance(button->text());
        }
        if (has < needed)
            clipped += button->objectName().toStdString() + " '" + button->text().toStdString() + "' " + std::to_string(has) +
                       " < " + std::to_string(needed) + "; ";
    }
    return clipped;
}

class ButtonCaptionsUserTest : public MainWindowTest {
protected:
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
};

// The output dialog as printing, BMP output (the file chooser's first
// filter) and metafile output (its second) open it, each button looked at
// while the dialog shows.
TEST_F(ButtonCaptionsUserTest, TheOutputDialogsButtonsShowTheirCaptionsInEveryMode)
{
    const AnsiString folder = FromFileSystemPath(temp_.path().toStdString()) + "/";
    const struct {
        const char* mode;
        A action;
        int filter;  // chosen in the file chooser; -1: no file asked for
        const char* start;
    } modes[] = {{"printer", A::PrintAction, -1, "印刷開始"},
                 {"BMP", A::PrintFileAction, 0, "保存"},
                 {"metafile", A::PrintFileAction, 1, "メタファイルの保存"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        if (m.filter >= 0)
            chooser_.AddChoice(folder + "plan.bmp", m.filter);
        bool came = false;
        QTimer::singleShot(0, [&] {
            TNowPrintDlg* dialog = nullptr;
            (void)QTest::qWaitFor(
                [&] { return (dialog = dynamic_cast<TNowPrintDlg*>(QApplication::activeModalWidget())) != nullptr; },
                5000);
            if (dialog == nullptr)
                return;
            came = true;
            EXPECT_EQ(Utf8(dialog->Button1->text()), m.start);
            EXPECT_EQ(Clipped(*dialog, Room::SizeHint), "");
            // The row keeps its order and stays within the dialog.
            EXPECT_LT(dialog->ResolutionButton->geometry().right(), dialog->Button1->x());
            EXPECT_LT(dialog->Button1->geometry().right(), dialog->CancelBtn->x());
            EXPECT_TRUE(dialog->rect().contains(dialog->CancelBtn->geometry()));
            QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
        });
        main_->Action(m.action)->trigger();
        EXPECT_TRUE(came);
    }
}

// The other buttons retitled after they are built: the attribute
// selection's all button (全てオン, 全てオフ), the polygon strip's return
// button (named after the strip it returns to) and the text strip's
// writing-direction button (縦書, 横書), each in every caption.
TEST_F(ButtonCaptionsUserTest, RetitledButtonsShowTheirCaptionsInEveryCaption)
{
    int looked = 0;
    dialogs_.Add([&](QDialog& d) {
        auto& dialog = dynamic_cast<TAttrSelectDlg&>(d);
        for (int click = 0; click < 2; ++click) {
            SCOPED_TRACE(Utf8(dialog.SpeedButton1->text()));
            EXPECT_EQ(Clipped(dialog, Room::SizeHint), "");
            ++looked;
            QTest::mouseClick(dialog.SpeedButton1, Qt::LeftButton);
        }
        dialog.reject();
    });
    main_->Action(A::ModeSelecttingOneAction)->trigger();
    EXPECT_TRUE(dialogs_.AllStepsUsed());

    TOptionFrame& bar = *main_->OptionFrame();
    const struct {
        QFrame* strip;
        QPushButton* button;  // which retitles the polygon strip's return button
    } returns[] = {{bar.BoxPanel, bar.ToPolygonAttrButton},
                   {bar.LinePanel2, bar.ToPolygonAttr2Button},
                   {bar.PolygonLinePanel, bar.ToPolygonAttr3Button},
                   {bar.PolyOffsetPanel, bar.ToPolygonAttr4Button}};
    for (const auto& r : returns) {
        bar.ShowStrip(r.strip);
        QTest::mouseClick(r.button, Qt::LeftButton);
        ASSERT_TRUE(bar.ToReturnButton->isVisible());
        SCOPED_TRACE(Utf8(bar.ToReturnButton->text()));
        EXPECT_EQ(Clipped(*bar.PolygonPanel, Room::Text), "");
        ++looked;
    }
    bar.ShowStrip(bar.TextPanel);
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(bar.SpeedButton6->isVisible());
        SCOPED_TRACE(Utf8(bar.SpeedButton6->text()));
        EXPECT_EQ(Clipped(*bar.TextPanel, Room::Text), "");
        ++looked;
        QTest::mouseClick(bar.SpeedButton6, Qt::LeftButton);
    }
    EXPECT_EQ(looked, 2 + 4 + 2);
}

}  // namespace
