#include "platform/encoding.h"
#include "platform/prompter.h"
#include "platform/scriptedprompter.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

TEST(ScriptedPrompter, RecordsTextsAndAnswersFromTheQueue)
{
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    prompter.AddAnswer(MessageResult::No);
    prompter.AddAnswer(MessageResult::Yes);

    ShowMessage(Sjis(u8"メモリが確保できませんでした。"));
    EXPECT_EQ(MessageBox(Sjis(u8"レイヤ数は 256 枚以内です。"), Sjis(u8"動作のポイント"), MessageKind::Information),
              MessageResult::Ok);  // OK boxes take no answer
    EXPECT_EQ(MessageDlg(Sjis(u8"図 を保存しますか？"), MessageKind::Information, MessageButtons::YesNoCancel),
              MessageResult::No);
    EXPECT_EQ(MessageBox("q", "c", MessageKind::Confirmation, MessageButtons::YesNo), MessageResult::Yes);
    EXPECT_TRUE(prompter.AllAnswersUsed());

    // questions beyond the script are cancelled, or answered No without Cancel
    EXPECT_EQ(MessageBox("a", "", MessageKind::Plain, MessageButtons::OkCancel), MessageResult::Cancel);
    EXPECT_EQ(MessageBox("b", "", MessageKind::Plain, MessageButtons::YesNo), MessageResult::No);
    EXPECT_EQ(prompter.Unanswered(), 2);

    EXPECT_EQ(prompter.Texts(), (std::vector<AnsiString>{
                                    Sjis(u8"メモリが確保できませんでした。"), Sjis(u8"レイヤ数は 256 枚以内です。"),
                                    Sjis(u8"図 を保存しますか？"), "q", "a", "b"}));
    EXPECT_EQ(prompter.Captions(), (std::vector<AnsiString>{"", Sjis(u8"動作のポイント"), Sjis(u8"情報"), "c", "", ""}));
    const auto& history = prompter.History();
    EXPECT_EQ(history[2].kind, MessageKind::Information);
    EXPECT_EQ(history[2].buttons, MessageButtons::YesNoCancel);
}

TEST(ScriptedPrompter, InputQueries)
{
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    prompter.AddInput(Sjis(u8"グループ"));
    prompter.AddInputCancel();

    AnsiString value = "preset";
    EXPECT_TRUE(InputQuery(Sjis(u8"名前の設定"), Sjis(u8"グループ名を入力してください。"), value));
    EXPECT_EQ(value, Sjis(u8"グループ"));
    value = "kept";
    EXPECT_FALSE(InputQuery("c", "p", value));
    EXPECT_EQ(value, "kept");
    EXPECT_EQ(InputBox("c", "p", "preset"), "preset");  // nothing scripted: cancelled
    EXPECT_EQ(prompter.Unanswered(), 1);

    ASSERT_EQ(prompter.History().size(), 3u);
    const ScriptedPrompter::Shown& first = prompter.History()[0];
    EXPECT_EQ(first.what, ScriptedPrompter::What::Input);
    EXPECT_EQ(first.caption, Sjis(u8"名前の設定"));
    EXPECT_EQ(first.text, Sjis(u8"グループ名を入力してください。"));
    EXPECT_EQ(first.value, "preset");
}

TEST(ScriptedPrompter, GuardsNestAndRestore)
{
    ScriptedPrompter outer;
    ScriptedPrompter inner;
    {
        ScopedPrompter a(outer);
        {
            ScopedPrompter b(inner);
            EXPECT_EQ(&CurrentPrompter(), &inner);
            ShowMessage("inner");
        }
        EXPECT_EQ(&CurrentPrompter(), &outer);
        ShowMessage("outer");
    }
    EXPECT_NE(&CurrentPrompter(), &outer);
    EXPECT_EQ(inner.Texts(), std::vector<AnsiString>{"inner"});
    EXPECT_EQ(outer.Texts(), std::vector<AnsiString>{"outer"});
}

namespace {

// Runs action on the modal dialog that the next prompt opens, and closes the
// dialog should the action leave it open, so that a failing test never hangs.
template <typename Action>
void WhenModalOpens(Action action, int attempts = 100)
{
    QTimer::singleShot(10, [action, attempts] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            if (attempts > 0)
                WhenModalOpens(action, attempts - 1);
            return;
        }
        action(modal);
        if (modal->isVisible())
            modal->close();
    });
}

}  // namespace

TEST(QtPrompter, ShowsConvertedTextsAndReturnsTheButton)
{
    QString title;
    QString text;
    WhenModalOpens([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::No)->click();
    });
    const MessageResult r = MessageBox(Sjis(u8"図面①<L>を保存しますか？"), Sjis(u8"動作のポイント"),
                                       MessageKind::Information, MessageButtons::YesNoCancel);
    EXPECT_EQ(r, MessageResult::No);
    EXPECT_EQ(title, QString::fromUtf8(u8"動作のポイント"));
    EXPECT_EQ(text, QString::fromUtf8(u8"図面①<L>を保存しますか？"));

    WhenModalOpens([](QWidget* w) { w->close(); });
    EXPECT_EQ(MessageBox("closed", "", MessageKind::Plain, MessageButtons::YesNo), MessageResult::No);
}

TEST(QtPrompter, InputDialogConvertsBothWays)
{
    QString label;
    WhenModalOpens([&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        label = dialog->labelText();
        EXPECT_EQ(dialog->textValue(), QString::fromUtf8(u8"髙"));
        dialog->setTextValue(QString::fromUtf8(u8"新しい名前"));
        dialog->accept();
    });
    AnsiString value = Sjis(u8"髙");
    EXPECT_TRUE(InputQuery(Sjis(u8"名前の設定"), Sjis(u8"入力してください"), value));
    EXPECT_EQ(value, Sjis(u8"新しい名前"));
    EXPECT_EQ(label, QString::fromUtf8(u8"入力してください"));

    WhenModalOpens([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(InputQuery("c", "p", value));
    EXPECT_EQ(value, Sjis(u8"新しい名前"));
}

// A figure read on another thread (a big document is read in pieces) may
// give a notice: no widget is made there; the notice waits for the GUI
// thread, and a question or an input takes the closed answer at once.
TEST(QtPrompter, AnotherThreadMakesNoWidget)
{
    MessageResult question = MessageResult::Yes;
    bool entered = true;
    std::thread reader([&] {
        ShowMessage(Sjis(u8"は点として登録されていません。"));
        question = MessageBox("q", "", MessageKind::Confirmation, MessageButtons::YesNoCancel);
        AnsiString value = "v";
        entered = InputQuery("c", "p", value);
    });
    reader.join();
    EXPECT_EQ(question, MessageResult::Cancel);
    EXPECT_FALSE(entered);

    QString shown;
    WhenModalOpens([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            shown = box->text();
        w->close();
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QString::fromUtf8(u8"は点として登録されていません。"));
}

// A box or an input dialog asked for while dialogs are open belongs to the
// topmost of them, even when the window last active is a dialog on it that
// has just closed (a refusal said after its dialog went): it is the modal
// widget and holds the keyboard, standing on the dialog that waits for it.
TEST(QtPrompter, BelongsToTheTopmostModalDialog)
{
    const struct {
        const char* road;
        std::function<void()> ask;
    } roads[] = {
        {"message", [] { ShowMessage("m"); }},
        {"question", [] { (void)MessageDlg("q", MessageKind::Confirmation, MessageButtons::YesNo); }},
        {"input",
         [] {
             AnsiString value = "v";
             (void)InputQuery("c", "p", value);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        QDialog under;
        under.setObjectName("under");
        QDialog closed(&under);
        closed.setObjectName("closed");
        QString owner;
        bool holdsTheKeyboard = false;
        QTimer::singleShot(0, &under, [&] {
            // The dialog on top is shown and closed first, then asked over.
            QTimer::singleShot(0, &closed, [&] { closed.accept(); });
            closed.exec();
            WhenModalOpens([&](QWidget* w) {
                owner = w->parentWidget() != nullptr ? w->parentWidget()->objectName() : QStringLiteral("none");
                // The window system activates a shown window in its own time.
                holdsTheKeyboard = QTest::qWaitFor([w] {
                    return QApplication::focusWidget() != nullptr && QApplication::focusWidget()->window() == w;
                });
            });
            road.ask();
            under.accept();
        });
        under.exec();
        EXPECT_EQ(owner.toStdString(), "under");
        EXPECT_TRUE(holdsTheKeyboard);
    }
}
