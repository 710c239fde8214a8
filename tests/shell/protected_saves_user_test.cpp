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

AnsiString NotSaved(const AnsiString& path) { return Sjis(u8"[ ") + path + Sjis(u8" ]\nに保存できませんでした。"); }
AnsiString SelectionNotSaved(const AnsiString&) { return Sjis(u8"保存に失敗しました。\n[Hint]選択範囲が保存されます。"); }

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

// Every road that writes a file over another, onto a file protected from
// writing (mode 0444: as the test's user by the system's check, as root by
// the permission bits), onto a link to a pipe, and onto a writable file.
TEST_F(ProtectedSavesTest, EachRoadRefusesAFileItMustNotReplaceAndReplacesAWritableOne)
{
    struct Road {
        const char* name;
        TActionId command;
        const char* file;  // the file it writes, in the test's folder
        int filter;        // the kind of file chosen in the dialog
        std::vector<MessageResult> answers;  // to the questions before the save
        bool asksForTheName;
        AnsiString (*said)(const AnsiString&);  // the road's failure message
        bool savesTheDrawing;
        bool showsTheOutputDialog;
    };
    using R = MessageResult;
    const Road roads[] = {
        {"上書き保存", TActionId::FileSave1, "plan.vp3", 0, {R::Ok}, false, NotSaved, true, false},
        {"名前をつけて保存", TActionId::FileSaveAs1, "other.vp3", 0, {}, true, NotSaved, true, false},
        {"図形保存", TActionId::EditSelectSaveAction, "part.pdz", 0, {}, true, SelectionNotSaved, false, false},
        {"JWC", TActionId::ExportJwcAction, "part.jwc", 0, {}, true, SelectionNotSaved, false, false},
        {"BMP", TActionId::PrintFileAction, "page.bmp", 0, {}, true, NotSaved, false, true},
        {"EMF", TActionId::PrintFileAction, "page.emf", 1, {}, true, NotSaved, false, true},
        {"PDF", TActionId::PrintAction, "page.pdf", 0, {}, true, NotSaved, false, false},
        // Last: a save that goes through closes the drawing.
        {"閉じるときの保存", TActionId::FileClose1, "closing.vp3", 0, {R::Yes}, true, NotSaved, true, false},
    };
    enum class Kind { ReadOnly, LinkToAPipe, Writable };
    for (const Kind kind : {Kind::ReadOnly, Kind::LinkToAPipe, Kind::Writable}) {
        SCOPED_TRACE(kind == Kind::ReadOnly ? "read-only" : kind == Kind::LinkToAPipe ? "a link to a pipe" : "writable");
        // The drawing saved as plan.vp3, the other files there before.
        ASSERT_EQ(main_->DocumentWindows().size(), 1u);
        for (const Road& road : roads)
            if (road.savesTheDrawing)
                std::remove(Path(road.file).c_str());
        chooser_.AddChoice(Folder() + "plan.vp3");
        Trigger(TActionId::FileSaveAs1);
        ASSERT_FALSE(Modified());
        ASSERT_EQ(main_->windowTitle(), U("kuvo - plan.vp3"));
        for (const Road& road : roads) {
            const std::string path = Path(road.file);
            if (!road.savesTheDrawing || road.command != TActionId::FileSave1) {
                std::remove(path.c_str());
                ASSERT_TRUE(SafeSaveFile(Folder() + road.file, std::string("older ") + road.file));
            }
            if (kind == Kind::LinkToAPipe) {
                ASSERT_EQ(std::remove(path.c_str()), 0);
                ASSERT_EQ(mkfifo((path + ".fifo").c_str(), 0600), 0);
                ASSERT_EQ(symlink((std::string(road.file) + ".fifo").c_str(), path.c_str()), 0);
            } else {
                ASSERT_EQ(chmod(path.c_str(), kind == Kind::ReadOnly ? 0444 : 0644), 0);
            }
        }

        for (const Road& road : roads) {
            SCOPED_TRACE(road.name);
            const AnsiString target = Folder() + road.file;
            const std::string path = FileSystemPath(target);
            const std::string before = Bytes(target);
            ASSERT_NO_FATAL_FAILURE(DrawSomething());
            const QString title = main_->windowTitle();
            const std::size_t told = prompter_.Texts().size();
            const int jobs = printer_.JobCount();
            for (const MessageResult answer : road.answers)
                prompter_.AddAnswer(answer);
            if (road.asksForTheName)
                chooser_.AddChoice(target, road.filter);
            const int dialogs = RunStartingOutputDialogs([&] { Trigger(road.command); });
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(prompter_.AllAnswersUsed());
            EXPECT_EQ(dialogs, int(road.showsTheOutputDialog ||
                                   (kind == Kind::Writable && road.command == TActionId::PrintAction)));
            if (kind == Kind::Writable) {
                // Replaced as before, without a word.
                EXPECT_EQ(prompter_.Texts().size(), told + road.answers.size());
                if (road.command == TActionId::PrintAction) {
                    EXPECT_EQ(printer_.JobCount(), jobs + 1);
                    EXPECT_EQ(printer_.OutputFileName(), target);
                } else {
                    EXPECT_NE(Bytes(target), before);
                    EXPECT_FALSE(Bytes(target).empty());
                }
                if (road.command == TActionId::FileClose1)
                    EXPECT_TRUE(main_->DocumentWindows().empty());
                else
                    EXPECT_EQ(Modified(), !road.savesTheDrawing);
                continue;
            }
            // Refused with the road's message naming the file, once.
            EXPECT_EQ(prompter_.Texts().size(), told + road.answers.size() + 1);
            if (prompter_.Texts().size() > told + road.answers.size()) {
                EXPECT_EQ(prompter_.Texts().back(), road.said(target));
            }
            EXPECT_EQ(printer_.JobCount(), jobs);
            if (kind == Kind::ReadOnly) {
                EXPECT_EQ(Bytes(target), before);
                EXPECT_EQ(Mode(path), 0444u);
            } else {
                EXPECT_TRUE(IsLink(path));
                EXPECT_TRUE(IsPipe(path + ".fifo"));
            }
            // The drawing stays as it was, and still to be saved.
            ASSERT_EQ(main_->DocumentWindows().size(), 1u);
            EXPECT_TRUE(Modified());
            EXPECT_EQ(main_->windowTitle(), title);
        }
        if (!main_->DocumentWindows().empty())
            Form()->PageData->Page->modified = 0;
        for (const Road& road : roads) {
            std::remove(Path(road.file).c_str());
            std::remove((Path(road.file) + ".fifo").c_str());
        }
    }
}

// Save As onto a link whose target is missing writes the target and keeps
// the link, as a save through a live link does; so does the JWC export.
TEST_F(ProtectedSavesTest, ALinkWhoseTargetIsMissingIsWrittenThrough)
{
    ASSERT_EQ(mkdir(Path("drawings").c_str(), 0700), 0);
    ASSERT_EQ(symlink("drawings/nowhere.vp3", Path("dangling.vp3").c_str()), 0);
    ASSERT_EQ(symlink("drawings/nowhere.jwc", Path("dangling.jwc").c_str()), 0);
    LetTheRulesRun();
    chooser_.AddChoice(Folder() + "dangling.vp3");
    Trigger(TActionId::FileSaveAs1);
    EXPECT_TRUE(prompter_.Texts().empty());
    EXPECT_TRUE(IsLink(Path("dangling.vp3")));
    EXPECT_FALSE(Modified());
    EXPECT_EQ(main_->windowTitle(), U("kuvo - dangling.vp3"));
    chooser_.AddChoice(Folder() + "dangling.jwc");
    Trigger(TActionId::ExportJwcAction);
    EXPECT_TRUE(prompter_.Texts().empty());
    EXPECT_TRUE(IsLink(Path("dangling.jwc")));
    EXPECT_FALSE(Bytes(Folder() + "drawings/nowhere.jwc").empty());

    // The drawing written is the one opened through its own name.
    form_->PageData->Page->modified = 0;
    main_->Action(TActionId::FileClose1)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(main_->DocumentWindows().empty());
    ASSERT_TRUE(main_->OpenDocument(Folder() + "drawings/nowhere.vp3"));
    form_ = Form();
    EXPECT_EQ(FigureCount(), 1);
}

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
