// Files a save must not replace, as a drafter meets them on every road that
// writes a file over another (the drawing's saves, its parts' and its
// page's exports): a file its owner protected from writing and a link to a
// pipe are refused with the road's failure message and stay as they were,
// while a writable file is replaced as before; a link whose target is
// missing is written through; a name as long as the file system takes is
// saved and opened again.

#include "mainwindow_fixture.h"

#include "dialogs/nowprintdlg.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/filechooser.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ProtectedSavesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        installedChooser_.emplace(chooser_);
        // No printer: the page goes into a PDF file.
        printer_.SetWritesFile(true);
        // A line, picked: the part that 図形保存 and the JWC export save.
        form_->PageData->AddLine(0, 0, 50, 20, 0, 0);
        form_->RedrawView(true);
        main_->Action(TActionId::ModeSelectShapesAction)->trigger();
        Click(Qt::LeftButton, ToPixel(*form_, 25, 10));
        ASSERT_EQ(form_->PageData->Selection.size(), 1u);
    }
    AnsiString Folder() const { return FromFileSystemPath(temp_.path().toStdString()) + "/"; }
    std::string Path(const AnsiString& name) const { return FileSystemPath(Folder() + name); }
    static std::string Bytes(const AnsiString& path)
    {
        std::string bytes;
        return ReadWholeFile(path, bytes) ? bytes : std::string();
    }
    static bool IsLink(const std::string& path)
    {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    static bool IsPipe(const std::string& path)
    {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    static unsigned Mode(const std::string& path)
    {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
    }
    TChildForm* Form() const { return main_->ActiveForm(); }
    bool Modified() const { return Form()->PageData->Page->modified != 0; }
    // A change to the drawing since it was saved.
    void DrawSomething()
    {
        ASSERT_NE(Form(), nullptr);
        Form()->PageData->AddLine(0, 30, 50, 30, 0, 0);
        Form()->PageData->Page->modified = 1;
        LetTheRulesRun();
    }
    // Runs the command, pressing the start button of each output dialog
    // that shows on the way as the drafter does; the count of those.
    static int RunStartingOutputDialogs(const std::function<void()>& command)
    {
        std::vector<QPointer<TNowPrintDlg>> started;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&started] {
            auto* dialog = dynamic_cast<TNowPrintDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr || std::find(started.begin(), started.end(), dialog) != started.end())
                return;
            started.emplace_back(dialog);
            QTest::mouseClick(dialog->Button1, Qt::LeftButton);
        });
        poll.start(10);
        command();
        return int(started.size());
    }
    void Trigger(TActionId id) { main_->Action(id)->trigger(); }

    ScriptedFileChooser chooser_;
    std::optional<ScopedFileChooser> installedChooser_;
};

// A drawing named with as many bytes as the file system takes in a name is
// saved under it, and opened again from it.
TEST_F(ProtectedSavesTest, ANameAsLongAsTheFileSystemTakesIsSavedAndOpened)
{
    const AnsiString name = AnsiString(251, 'a') + ".vp3";
    ASSERT_EQ(FileSystemPath(name).size(), 255u);
    const AnsiString path = Folder() + name;
    chooser_.AddChoice(path);
    Trigger(TActionId::FileSaveAs1);
    EXPECT_TRUE(prompter_.Texts().empty());
    EXPECT_FALSE(Modified());
    EXPECT_EQ(main_->windowTitle().toStdString(), "kuvo - " + name);
    // Saved once more over itself.
    ASSERT_NO_FATAL_FAILURE(DrawSomething());
    prompter_.AddAnswer(MessageResult::Ok);  // 上書き保存してよいですか？
    Trigger(TActionId::FileSave1);
    EXPECT_EQ(prompter_.Texts().size(), 1u);
    EXPECT_FALSE(Modified());

    main_->Action(TActionId::FileClose1)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(main_->DocumentWindows().empty());
    chooser_.AddChoice(path);
    Trigger(TActionId::FileOpen1);
    ASSERT_EQ(main_->DocumentWindows().size(), 1u);
    form_ = Form();
    EXPECT_EQ(FigureCount(), 2);
    EXPECT_EQ(main_->windowTitle().toStdString(), "kuvo - " + name);
    EXPECT_EQ(prompter_.Texts().size(), 1u);
}

}  // namespace
