// A later start hands a drawing over while the main window waits on a
// drawing A of its own: a macro run on A waiting for its outside program,
// a save of A asking for its name. The drawing handed over, standing in
// front, is then the one the user works in: active, named in the title,
// checked in the window list, holding the keyboard, the one every command
// acts on; A keeps what its own command gave it and nothing else.

#include "tests/shell/running_copy_fixture.h"

#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/processrunner.h"
#include "tests/shell/later_copy.h"

#include <QActionGroup>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

AnsiString S(const char* utf8) { return Sjis(utf8); }

// A file chooser whose answer comes after what happened while it was up.
class MeanwhileChooser : public ScriptedFileChooser {
public:
    std::function<void()> meanwhile;

protected:
    bool AskSaveFile(QWidget* parent, const Request& request, AnsiString& chosen) override
    {
        if (const std::function<void()> step = std::exchange(meanwhile, {}))
            step();
        return ScriptedFileChooser::AskSaveFile(parent, request, chosen);
    }
};

class FrontDrawingUserTest : public RunningCopyTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningCopyTest::SetUp());
        a_ = form_;
        a_->PageData->AddLine(0, 0, 50, 0, 0, 1);
        a_->PageData->Page->modified = 0;
        a_->RedrawView(true);
        // B: three lines, saved.
        TPageData b;
        b.CreateLayer(0, "B", true, true, true, true, true, 1.0);
        for (int i = 0; i < 3; ++i)
            b.AddLine(0, 10 * i, 100, 10 * i, 0, 1);
        ASSERT_TRUE(b.SaveToFile(FileIn("b.vp3")));
    }

    AnsiString FileIn(const char* name) const
    {
        return FromFileSystemPath(folder_.filePath(QString::fromUtf8(name)).toStdString());
    }
    static int Figures(const TChildForm& form) { return form.PageData->CurrentLayer()->GetCount(); }
    // The figures of the drawing saved in the folder's file; -1 when it
    // does not read.
    int FiguresSavedIn(const char* name) const
    {
        TPageData saved;
        return saved.LoadFromFile(FileIn(name)) ? saved.CurrentLayer()->GetCount() : -1;
    }
    // A later start handing the folder's file of that name over (a new
    // drawing when there is none); other_ is then the drawing it opened.
    void LaterStartHandsOver(const char* name)
    {
        QProcess later;
        ASSERT_TRUE(RunLaterCopy(later, {folder_.filePath(QString::fromUtf8(name))}, folder_.path()))
            << later.readAll().toStdString();
        EXPECT_EQ(later.exitCode(), 0) << later.readAll().toStdString();
        for (QMdiSubWindow* window : main_->DocumentWindows())
            if (TChildForm* form = TDocumentWindows::FormOf(*window); form->PageData->FileName == name)
                other_ = form;
        ASSERT_NE(other_, nullptr);
    }
    // A command file of the folder (the program in UTF-8, written in CP932),
    // run on the drawing in front with ツール > 実行.
    void RunMacroFromTheToolsMenu(const std::string& program)
    {
        const AnsiString file = FileIn("wait.txt");
        std::ofstream(FileSystemPath(file), std::ios::binary) << Sjis(program);
        chooser_.AddChoice(file);
        main_->Action(TActionId::OpenMacroFileAction)->trigger();
        QCoreApplication::processEvents();
    }
    // A key typed as the user types it: to whatever holds the keyboard.
    void Type(QKeyCombination key)
    {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key.key(), key.keyboardModifiers());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The entry the window list checks, as the open menu shows it.
    QString CheckedInTheWindowList()
    {
        QMenu* menu = OpenMenu("ウィンドウ(&W)");
        if (menu == nullptr)
            return U("(no menu)");
        QString checked;
        for (QAction* item : menu->actions())
            if (item->actionGroup() == main_->WindowList() && item->isChecked())
                checked += item->text();
        // Escape leaves the menu and the menu bar, and the window system
        // gives the window its activation back, which the offscreen
        // platform leaves with the menu.
        QTest::keyClick(menu, Qt::Key_Escape);
        if (auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget()))
            QTest::keyClick(bar, Qt::Key_Escape);
        main_->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == main_.get(); }, 5000));
        return checked;
    }
    // The drawing in front is the one the user works in, and it has the
    // keyboard.
    void ExpectInFront(const TChildForm& form, const QString& caption)
    {
        EXPECT_EQ(main_->ActiveForm(), &form);
        EXPECT_EQ(main_->MdiArea()->activeSubWindow(), form.parentWidget()) << "its title bar lit";
        EXPECT_EQ(main_->MdiArea()->subWindowList(QMdiArea::StackingOrder).last(), form.parentWidget());
        EXPECT_EQ(Utf8(main_->windowTitle()), "kuvo - " + Utf8(caption));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(form.isAncestorOf(QApplication::focusWidget()));
    }

    QPointer<TChildForm> a_;
    QPointer<TChildForm> other_;
    ScriptedProcessRunner runner_;
    ScopedProcessRunner installedRunner_{runner_};
    MeanwhileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
};

// ツール > 実行 on A: the macro waits for its program, during which a later
// start hands over another drawing (of a file, or a new one), then draws
// its line. After the wait the drawing handed over is the one in front,
// with the keyboard: Ctrl+A and Delete empty it, Ctrl+S saves it, Ctrl+W
// closes it. A holds its own line and the macro's, and nothing else
// changed.
class HandedOverDuringAMacrosWaitTest : public FrontDrawingUserTest,
                                        public ::testing::WithParamInterface<const char*> {};

TEST_P(HandedOverDuringAMacrosWaitTest, ItIsTheDrawingWorkedIn)
{
    const char* name = GetParam();
    runner_.AddMeanwhile([this, name] { ASSERT_NO_FATAL_FAILURE(LaterStartHandsOver(name)); });
    ASSERT_NO_FATAL_FAILURE(RunMacroFromTheToolsMenu("a = process(\"sleep 8\")\nadd_line(0, 0, 100, 100)\n"));
    EXPECT_EQ(runner_.CommandLines(), std::vector<AnsiString>{"sleep 8"});
    ASSERT_NE(other_, nullptr);
    ASSERT_NE(a_, nullptr);
    ASSERT_EQ(Figures(*a_), 2) << "A's line and the macro's";
    const int undoOfA = a_->UndoCount();

    ASSERT_NO_FATAL_FAILURE(ExpectInFront(*other_, QString::fromUtf8(name)));
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    Type(Qt::CTRL | Qt::Key_A);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    Type(QKeyCombination(Qt::Key_Delete));
    ASSERT_NE(other_, nullptr);
    EXPECT_EQ(Figures(*other_), 0);
    prompter_.AddAnswer(MessageResult::Ok);  // 上書き保存してよいですか？
    Type(Qt::CTRL | Qt::Key_S);
    EXPECT_TRUE(prompter_.AllAnswersUsed());
    EXPECT_EQ(FiguresSavedIn(name), 0);
    EXPECT_EQ(Utf8(CheckedInTheWindowList()), name);
    Type(Qt::CTRL | Qt::Key_W);
    EXPECT_EQ(other_, nullptr) << "closed, asking nothing: it was saved";
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{S("上書き保存してよいですか？")});

    ASSERT_NE(a_, nullptr);
    ASSERT_EQ(main_->DocumentWindows().size(), 1u);
    ASSERT_EQ(Figures(*a_), 2);
    for (int i = 0; i < 2; ++i) {
        auto* line = dynamic_cast<TSen*>(a_->PageData->CurrentLayer()->GetChild(i));
        ASSERT_NE(line, nullptr);
        const double x2 = i == 0 ? 50 : 100;
        const double y2 = i == 0 ? 0 : 100;
        EXPECT_EQ(std::vector<double>({line->ends[0].x, line->ends[0].y, line->ends[1].x, line->ends[1].y}),
                  std::vector<double>({0, 0, x2, y2}));
    }
    EXPECT_EQ(a_->UndoCount(), undoOfA);
    EXPECT_EQ(Utf8(a_->windowTitle()), "NONAME1.vp3");
    EXPECT_FALSE(FileExists(FileIn("NONAME1.vp3")));
}

INSTANTIATE_TEST_SUITE_P(Drawings, HandedOverDuringAMacrosWaitTest, ::testing::Values("b.vp3", "new.vp3"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "b.vp3" ? "OfAFile" : "New";
                         });

// A macro's wait with nothing handed over leaves the keyboard where it
// was: Ctrl+W right after closes the drawing, through its question.
TEST_F(FrontDrawingUserTest, AfterAMacrosWaitTheKeyboardIsBackInTheDrawing)
{
    ASSERT_NO_FATAL_FAILURE(RunMacroFromTheToolsMenu("a = process(\"sleep 8\")\nadd_line(0, 0, 100, 100)\n"));
    ASSERT_NE(a_, nullptr);
    ASSERT_EQ(Figures(*a_), 2);
    ASSERT_NO_FATAL_FAILURE(ExpectInFront(*a_, U("NONAME1.vp3")));
    prompter_.AddAnswer(MessageResult::No);
    Type(Qt::CTRL | Qt::Key_W);
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{S("NONAME1.vp3 を保存しますか？")});
    EXPECT_EQ(a_, nullptr);
    EXPECT_TRUE(main_->DocumentWindows().empty());
}

// A save of A whose file dialog is up while a later start hands B over:
// Save As from its button, and Ctrl+S, which asks for the name of a
// drawing never saved. A is written under the name chosen; B, in front,
// stays the active drawing and the title names it.
TEST_F(FrontDrawingUserTest, AfterASaveTheTitleNamesTheDrawingInFront)
{
    const struct {
        const char* road;
        std::function<void()> save;
    } roads[] = {
        {"名前をつけて保存", [this] { PressButton(TActionId::FileSaveAs1); }},
        {"Ctrl+S",
         [this] {
             prompter_.AddAnswer(MessageResult::Ok);  // 上書き保存してよいですか？
             Type(Qt::CTRL | Qt::Key_S);
         }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        ASSERT_NO_FATAL_FAILURE(TearDown());
        ASSERT_NO_FATAL_FAILURE(SetUp());
        chooser_.AddChoice(FileIn("a.vp3"));
        chooser_.meanwhile = [this] { ASSERT_NO_FATAL_FAILURE(LaterStartHandsOver("b.vp3")); };
        r.save();
        EXPECT_TRUE(prompter_.AllAnswersUsed());
        ASSERT_NE(a_, nullptr);
        ASSERT_NE(other_, nullptr);
        EXPECT_EQ(Utf8(a_->windowTitle()), "a.vp3");
        EXPECT_EQ(FiguresSavedIn("a.vp3"), 1);
        EXPECT_EQ(FiguresSavedIn("b.vp3"), 3);
        EXPECT_EQ(main_->ActiveForm(), other_.data());
        EXPECT_EQ(Utf8(main_->windowTitle()), "kuvo - b.vp3");
        DeleteFile(FileIn("a.vp3"));
    }
}

}  // namespace
