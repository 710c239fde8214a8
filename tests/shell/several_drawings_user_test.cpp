// Saving and closing with several drawings open, as a drafter does: a quit
// given up on the way leaves every drawing open with its edits and its
// question still to ask.

#include "mainwindow_fixture.h"

#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Names = std::vector<AnsiString>;

class SeveralDrawingsTest : public MainWindowTest {
protected:
    AnsiString Folder() const { return FromFileSystemPath(temp_.path().toStdString()) + "/"; }
    static QString Native(const AnsiString& path) { return QFile::decodeName(FileSystemPath(path).c_str()); }
    static std::string Bytes(const AnsiString& path)
    {
        QFile file(Native(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(none)");
    }
    QMdiSubWindow* Window(const char* caption) const
    {
        for (QMdiSubWindow* window : main_->DocumentWindows())
            if (window->windowTitle() == U(caption))
                return window;
        return nullptr;
    }
    static TChildForm* FormIn(const QMdiSubWindow* window)
    {
        return window != nullptr ? TDocumentWindows::FormOf(*window) : nullptr;
    }
    void Activate(QMdiSubWindow* window) { main_->MdiArea()->setActiveSubWindow(window); }
    // A line drawn in the drawing since it was opened or saved.
    static void DrawLine(TChildForm& form, double y)
    {
        form.PageData->AddLine(0, y, 50, y + 20, 0, 0);
        form.PageData->Page->modified = 1;
    }
    static int Figures(const TChildForm& form) { return form.PageData->CurrentLayer()->GetCount(); }
    static AnsiString Question(const char* caption) { return AnsiString(caption) + Sjis(u8" を保存しますか？"); }
    // The questions and messages shown since the given count.
    Names ShownSince(std::size_t count) const
    {
        const Names texts = prompter_.Texts();
        return Names(texts.begin() + std::ptrdiff_t(count), texts.end());
    }
    void Trigger(TActionId action)
    {
        main_->Action(action)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
};

// How the second drawing's question stops the quit.
enum class Stop { CancelTheQuestion, CancelTheSaveDialog };
// What the drafter does after the quit was given up.
enum class Then { CloseEach, QuitAgain };

struct QuitCase {
    const char* name;
    Stop stop;
    Then then;
};
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class CancelledQuitTest : public SeveralDrawingsTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(CancelledQuitTest, EveryDrawingKeepsItsEditsAndAsksAgain)
{
    const QuitCase& c = GetParam();
    main_->FileNew1Execute();
    QMdiSubWindow* first = Window("NONAME1.vp3");
    QMdiSubWindow* second = Window("NONAME2.vp3");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    DrawLine(*FormIn(first), 0);
    DrawLine(*FormIn(second), 30);

    prompter_.AddAnswer(MessageResult::No);  // NONAME1: throw the edits away
    if (c.stop == Stop::CancelTheQuestion) {
        prompter_.AddAnswer(MessageResult::Cancel);
    } else {
        prompter_.AddAnswer(MessageResult::Yes);
        chooser_.AddCancel();
    }
    Trigger(TActionId::FileExit1);
    EXPECT_EQ(ShownSince(0), (Names{Question("NONAME1.vp3"), Question("NONAME2.vp3")}));
    ASSERT_EQ(main_->DocumentWindows(), (std::vector<QMdiSubWindow*>{first, second}));
    EXPECT_TRUE(main_->isVisible());
    for (QMdiSubWindow* window : {first, second}) {
        EXPECT_EQ(Figures(*FormIn(window)), 1) << Utf8(window->windowTitle());
        EXPECT_NE(FormIn(window)->PageData->Page->modified, 0) << Utf8(window->windowTitle());
    }

    const std::size_t asked = prompter_.Texts().size();
    if (c.then == Then::CloseEach) {
        for (const char* caption : {"NONAME1.vp3", "NONAME2.vp3"}) {
            SCOPED_TRACE(caption);
            Activate(Window(caption));
            prompter_.AddAnswer(MessageResult::Cancel);  // kept open
            const std::size_t before = prompter_.Texts().size();
            Trigger(TActionId::FileClose1);
            EXPECT_EQ(ShownSince(before), Names{Question(caption)});
            EXPECT_NE(Window(caption), nullptr);
        }
    } else {
        prompter_.AddAnswer(MessageResult::No);
        prompter_.AddAnswer(MessageResult::No);
        Trigger(TActionId::FileExit1);
        EXPECT_EQ(ShownSince(asked), (Names{Question("NONAME1.vp3"), Question("NONAME2.vp3")}));
        EXPECT_TRUE(main_->DocumentWindows().empty());
    }
    EXPECT_TRUE(prompter_.AllAnswersUsed());
    EXPECT_EQ(prompter_.Unanswered(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CancelledQuitTest,
    ::testing::Values(QuitCase{"CancelThenCloseEach", Stop::CancelTheQuestion, Then::CloseEach},
                      QuitCase{"CancelThenQuitAgain", Stop::CancelTheQuestion, Then::QuitAgain},
                      QuitCase{"CancelledDialogThenCloseEach", Stop::CancelTheSaveDialog, Then::CloseEach},
                      QuitCase{"CancelledDialogThenQuitAgain", Stop::CancelTheSaveDialog, Then::QuitAgain}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

}  // namespace
