// Saving and closing with several drawings open, as a drafter does: a quit
// given up on the way leaves every drawing open with its edits and its
// question still to ask, and no drawing is saved under a file that another
// window holds.

#include "mainwindow_fixture.h"

#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "tests/formats/jww_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QActionGroup>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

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
    // A drawing of one line in one layer, saved in the test's folder.
    void SaveDrawingOfALine(const char* name) const
    {
        TPageData doc;
        doc.CreateLayer(0, "A", true, true, true, true, true, 1.0);
        doc.Page->writeLayer = 0;
        doc.RebuildLayerTable();
        doc.AddLine(0, 0, 100, 50, 0, 0);
        ASSERT_TRUE(doc.SaveToFile(Folder() + name));
    }
    // A text at (60, 40), where SecondRowComesAndGoes clicks, in a view of
    // two pixels a millimetre.
    static void WriteTextToClick(TChildForm& form)
    {
        const int w = form.PaintBox()->width(), h = form.PaintBox()->height();
        form.Canvas2d->SetWindow(-20, -20, -20 + w / 2.0, -20 + h / 2.0);
        form.PageData->AddText(60, 40, "abc", 3, 3, 0.5, 0, "IPAGothic", 0);
        form.RedrawView(true);
        QCoreApplication::processEvents();
    }
    // The drawing chosen in the Window menu's list of drawings: it comes in
    // front.
    void ChooseInTheWindowList(QMdiSubWindow& window)
    {
        QMenu* menu = OpenMenu("ウィンドウ(&W)");
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> entries = main_->WindowList()->actions();
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&window](QAction* e) { return e->text() == window.windowTitle(); });
        ASSERT_NE(entry, entries.end());
        ASSERT_NO_FATAL_FAILURE(ChooseItem(*menu, *entry));
        QCoreApplication::processEvents();
        ASSERT_EQ(main_->ActiveDocumentWindow(), &window);
    }
    static std::string Text(const QRect& r)
    {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    }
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

// The road by which the a window's drawing is saved under a chosen name.
enum class Road { SaveAs, CloseQuestion };

struct SaveCase {
    const char* name;
    Road road;
    const char* chosen;  // in the drawings' folder
    bool refused;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

// a.vp3 and b.vp3 open in two windows, the a window edited and saving.
class SaveOntoAnOpenFileTest : public SeveralDrawingsTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SeveralDrawingsTest::SetUp());
        ASSERT_TRUE(QDir().mkpath(Native(Folder() + "sub")));
        ASSERT_TRUE(QDir().mkpath(Native(Folder() + "other")));
        for (const char* name : {"a.vp3", "b.vp3"}) {
            ASSERT_NO_FATAL_FAILURE(SaveDrawingOfALine(name));
            chooser_.AddChoice(Folder() + name);
            Trigger(TActionId::FileOpen1);
        }
        ASSERT_TRUE(QFile::link(Native(Folder() + "b.vp3"), Native(Folder() + "link.vp3")));
        a_ = Window("a.vp3");
        b_ = Window("b.vp3");
        ASSERT_NE(a_, nullptr);
        ASSERT_NE(b_, nullptr);
        Activate(a_);
        DrawLine(*FormIn(a_), 30);
    }

    QMdiSubWindow* a_ = nullptr;
    QMdiSubWindow* b_ = nullptr;
};

TEST_P(SaveOntoAnOpenFileTest, IsRefusedAndWritesNothing)
{
    const SaveCase& c = GetParam();
    const AnsiString chosen = Folder() + c.chosen;
    const bool existed = QFileInfo::exists(Native(chosen));
    const std::string before[] = {Bytes(Folder() + "a.vp3"), Bytes(Folder() + "b.vp3"), Bytes(chosen)};
    const std::size_t shown = prompter_.Texts().size();

    const std::size_t dialogs = chooser_.Requests().size();
    chooser_.AddChoice(chosen);
    if (c.road == Road::SaveAs) {
        Trigger(TActionId::FileSaveAs1);
    } else {
        prompter_.AddAnswer(MessageResult::Yes);  // save the changes
        Trigger(TActionId::FileClose1);
    }
    EXPECT_EQ(chooser_.Requests().size(), dialogs + 1);

    Names expected;
    if (c.road == Road::CloseQuestion)
        expected.push_back(Question("a.vp3"));
    if (!c.refused) {
        EXPECT_EQ(ShownSince(shown), expected);
        EXPECT_EQ(FormIn(a_)->PageData->Page->modified, 0);
        EXPECT_NE(Bytes(chosen), before[2]);
        return;
    }
    expected.push_back(Sjis(u8"すでに開いているファイル\n[ ") + chosen +
                       Sjis(u8" ]\nが存在します。同名ファイルに保存することはできません。"));
    EXPECT_EQ(ShownSince(shown), expected);
    // Nothing written, neither window renamed, the edits still to save.
    EXPECT_EQ(Bytes(Folder() + "a.vp3"), before[0]);
    EXPECT_EQ(Bytes(Folder() + "b.vp3"), before[1]);
    EXPECT_EQ(Bytes(chosen), before[2]);
    EXPECT_EQ(QFileInfo::exists(Native(chosen)), existed);
    ASSERT_EQ(main_->DocumentWindows().size(), 3u);
    EXPECT_EQ(Window("a.vp3"), a_);
    EXPECT_EQ(Window("b.vp3"), b_);
    EXPECT_EQ(FormIn(a_)->PageData->FileName, AnsiString("a.vp3"));
    EXPECT_EQ(FormIn(b_)->PageData->FileName, AnsiString("b.vp3"));
    EXPECT_EQ(Figures(*FormIn(a_)), 2);
    EXPECT_NE(FormIn(a_)->PageData->Page->modified, 0);
    EXPECT_EQ(main_->windowTitle(), U("kuvo - a.vp3"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveOntoAnOpenFileTest,
    ::testing::Values(SaveCase{"SaveAsTheOtherFile", Road::SaveAs, "b.vp3", true},
                      SaveCase{"SaveAsTheOtherFileByAWinding", Road::SaveAs, "sub/../b.vp3", true},
                      SaveCase{"SaveAsTheOtherNameInOtherLetters", Road::SaveAs, "B.VP3", true},
                      SaveCase{"SaveAsTheOtherNameElsewhere", Road::SaveAs, "other/b.vp3", true},
                      SaveCase{"SaveAsALinkToTheOtherFile", Road::SaveAs, "link.vp3", true},
                      SaveCase{"SaveAsItsOwnFile", Road::SaveAs, "a.vp3", false},
                      SaveCase{"CloseQuestionOntoTheOtherFile", Road::CloseQuestion, "b.vp3", true},
                      SaveCase{"CloseQuestionOntoALinkToTheOtherFile", Road::CloseQuestion, "link.vp3", true}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// A Jw_cad drawing b.jww opens as b.vp3 beside the open b.vp3; its Save
// would write over the other window's file.
TEST_F(SeveralDrawingsTest, ASaveOntoAFileThatAnotherWindowHoldsIsRefused)
{
    const AnsiString native = Folder() + "b.vp3";
    TPageData doc;
    doc.CreateLayer(0, "A", true, true, true, true, true, 1.0);
    doc.Page->writeLayer = 0;
    doc.RebuildLayerTable();
    ASSERT_TRUE(doc.SaveToFile(native));
    const AnsiString jww = Folder() + "b.jww";
    {
        QFile file(Native(jww));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = jww_test::OneLineFile(420);
        file.write(bytes.data(), qint64(bytes.size()));
    }
    for (const AnsiString& path : {native, jww}) {
        chooser_.AddChoice(path);
        Trigger(TActionId::FileOpen1);
    }
    ASSERT_EQ(main_->DocumentWindows().size(), 3u);
    QMdiSubWindow* fromJww = main_->DocumentWindows().back();
    ASSERT_EQ(windows_->DocumentSourcePath(*fromJww), jww);
    Activate(fromJww);
    const std::string before = Bytes(native);
    const std::size_t shown = prompter_.Texts().size();

    prompter_.AddAnswer(MessageResult::Ok);   // save over?
    prompter_.AddAnswer(MessageResult::Yes);  // replace the existing b.vp3?
    Trigger(TActionId::FileSave1);
    const Names texts = ShownSince(shown);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2], Sjis(u8"すでに開いているファイル\n[ ") + native +
                            Sjis(u8" ]\nが存在します。同名ファイルに保存することはできません。"));
    EXPECT_EQ(Bytes(native), before);
    EXPECT_EQ(main_->DocumentWindows().size(), 3u);
}

// With three drawings open, the window menu holds 閉じる and lists the
// drawings by their titles, the one in front checked. Choosing the second
// brings it to the front; 閉じる closes it through its question; a Save As
// of the one then in front renames its entry.
TEST_F(SeveralDrawingsTest, TheWindowMenuListsTheDrawingsAndClosesTheOneInFront)
{
    main_->FileNew1Execute();
    main_->FileNew1Execute();
    const std::vector<QMdiSubWindow*> windows = main_->DocumentWindows();
    ASSERT_EQ(windows.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    // The entries of the list as the open menu shows them: caption and
    // whether it is checked.
    const auto listed = [this](QMenu& menu) {
        std::vector<std::pair<QString, bool>> entries;
        for (QAction* item : menu.actions())
            if (item->actionGroup() == main_->WindowList() && item->isVisible())
                entries.emplace_back(item->text(), item->isChecked());
        return entries;
    };
    using Entries = std::vector<std::pair<QString, bool>>;
    const QString title[] = {windows[0]->windowTitle(), windows[1]->windowTitle(), windows[2]->windowTitle()};

    QMenu* menu = OpenMenu("ウィンドウ(&W)");
    ASSERT_NE(menu, nullptr);
    QAction* close = main_->Action(TActionId::WindowClose1);
    EXPECT_TRUE(menu->actions().contains(close));
    EXPECT_EQ(close->text(), U("閉じる(&L)"));
    EXPECT_TRUE(close->isEnabled());
    EXPECT_EQ(listed(*menu), (Entries{{title[0], false}, {title[1], false}, {title[2], true}}));
    ASSERT_NO_FATAL_FAILURE(ChooseItem(*menu, main_->WindowList()->actions()[1]));
    EXPECT_EQ(main_->ActiveDocumentWindow(), windows[1]);
    form_ = FormIn(windows[1]);
    EXPECT_EQ(main_->ActiveForm(), form_);

    // 閉じる asks the drawing in front whether to save it: Cancel keeps it,
    // No closes it unsaved.
    DrawLine(*form_, 10);
    const std::size_t shown = prompter_.Texts().size();
    for (const MessageResult answer : {MessageResult::Cancel, MessageResult::No}) {
        menu = OpenMenu("ウィンドウ(&W)");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(listed(*menu), (Entries{{title[0], false}, {title[1], true}, {title[2], false}}));
        prompter_.AddAnswer(answer);
        ASSERT_NO_FATAL_FAILURE(ChooseItem(*menu, close));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(ShownSince(shown), (Names{Question(title[1].toUtf8().constData()), Question(title[1].toUtf8().constData())}));
    EXPECT_TRUE(prompter_.AllAnswersUsed());
    const std::vector<QMdiSubWindow*> left = main_->DocumentWindows();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], windows[0]);
    EXPECT_EQ(left[1], windows[2]);

    // A Save As of the drawing in front: its entry shows the new name.
    QMdiSubWindow* front = main_->ActiveDocumentWindow();
    ASSERT_NE(front, nullptr);
    chooser_.AddChoice(Folder() + "renamed.vp3");
    Trigger(TActionId::FileSaveAs1);
    ASSERT_EQ(front->windowTitle(), U("renamed.vp3"));
    menu = OpenMenu("ウィンドウ(&W)");
    ASSERT_NE(menu, nullptr);
    Entries expected;
    for (QMdiSubWindow* window : left)
        expected.emplace_back(window->windowTitle(), window == front);
    EXPECT_EQ(listed(*menu), expected);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), std::pair(U("renamed.vp3"), true)), 1);
    menu->close();
}

// A button of the drawing's own title bar (minimise, restore), where the
// title bar places it.
QPoint TitleBarButton(QMdiSubWindow& window, QStyle::SubControl button)
{
    QStyleOptionTitleBar bar;
    bar.initFrom(&window);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = window.windowFlags();
    bar.titleBarState = int(window.windowState());
    bar.text = window.windowTitle();
    const int border = window.isMaximized() ? 0 : 4;
    bar.rect = QRect(border, border, window.width() - 2 * border,
                     window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &window) - border);
    return window.style()->subControlRect(QStyle::CC_TitleBar, &bar, button, &window).center();
}

QPoint MinimiseButton(QMdiSubWindow& window) { return TitleBarButton(window, QStyle::SC_TitleBarMinButton); }

// The drawing in front, maximised, restored with its own button.
void RestoreFrontDrawing(TDPMainForm& main)
{
    QMdiSubWindow* front = main.ActiveDocumentWindow();
    ASSERT_NE(front, nullptr);
    ASSERT_TRUE(front->isMaximized());
    const QPoint restore = TitleBarButton(*front, QStyle::SC_TitleBarNormalButton);
    QTest::mouseMove(front, restore);
    QTest::mouseClick(front, Qt::LeftButton, {}, restore);
    QCoreApplication::processEvents();
    ASSERT_FALSE(front->isMaximized());
}

// The drawing in front, standing normal, maximised with its own button.
void MaximiseFrontDrawing(TDPMainForm& main)
{
    QMdiSubWindow* front = main.ActiveDocumentWindow();
    ASSERT_NE(front, nullptr);
    ASSERT_FALSE(front->isMaximized());
    const QPoint maximise = TitleBarButton(*front, QStyle::SC_TitleBarMaxButton);
    QTest::mouseMove(front, maximise);
    QTest::mouseClick(front, Qt::LeftButton, {}, maximise);
    QCoreApplication::processEvents();
    ASSERT_TRUE(front->isMaximized());
}

// A drawing's state, maximised or normal, and its place and size.
std::string StateAndPlace(const QMdiSubWindow& window)
{
    const QRect r = window.geometry();
    return std::string(window.isMinimized() ? "minimised" : window.isMaximized() ? "maximised" : "normal") + " " +
           std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
           std::to_string(r.y());
}

// Three drawings, maximised as they open or standing side by side. The one
// in front is minimised with its own button and then chosen in the window
// list: it comes back in front as it stood before, maximised or at its
// place and size, and the other drawings keep their state and size.
TEST_F(SeveralDrawingsTest, ADrawingMinimisedAndChosenInTheWindowListComesBackAsItWas)
{
    const struct {
        const char* arrangement;
        std::function<void()> arrange;
    } arrangements[] = {
        {"maximised", [] {}},
        {"side by side", [this] { Trigger(TActionId::WindowTileVertical1); }},
    };
    for (const auto& a : arrangements) {
        SCOPED_TRACE(a.arrangement);
        ASSERT_NO_FATAL_FAILURE(TearDown());
        ASSERT_NO_FATAL_FAILURE(SetUp());
        main_->FileNew1Execute();
        main_->FileNew1Execute();
        a.arrange();
        QMdiSubWindow* front = main_->ActiveDocumentWindow();
        ASSERT_NE(front, nullptr);
        const std::string before = StateAndPlace(*front);
        // The title bar presses the button the mouse is over.
        QTest::mouseMove(front, MinimiseButton(*front));
        QTest::mouseClick(front, Qt::LeftButton, {}, MinimiseButton(*front));
        ASSERT_TRUE(front->isMinimized());
        const auto others = [this, front] {
            std::vector<std::string> placed;
            for (QMdiSubWindow* window : main_->DocumentWindows())
                if (window != front)
                    placed.push_back(StateAndPlace(*window));
            return placed;
        };
        const std::vector<std::string> othersBefore = others();

        ASSERT_NO_FATAL_FAILURE(ChooseInTheWindowList(*front));
        EXPECT_EQ(StateAndPlace(*front), before);
        EXPECT_EQ(others(), othersBefore);
    }
}

// Three drawings opened maximised: the one in front, restored with its
// own button, stands at the place a desktop gives a new document window
// (three quarters of the area, cascaded from the others), as do the ones
// behind it, not at the few pixels their contents ask for.
TEST_F(SeveralDrawingsTest, ADrawingRestoredStandsAtTheDefaultPlace)
{
    main_->FileNew1Execute();
    main_->FileNew1Execute();
    ASSERT_NO_FATAL_FAILURE(RestoreFrontDrawing(*main_));
    const QSize room = main_->MdiArea()->viewport()->size();
    std::vector<QPoint> places;
    for (QMdiSubWindow* window : main_->DocumentWindows()) {
        SCOPED_TRACE(Utf8(window->windowTitle()));
        EXPECT_FALSE(window->isMaximized());
        const QRect r = window->geometry();
        EXPECT_GE(r.width(), room.width() / 2);
        EXPECT_GE(r.height(), room.height() / 2);
        EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x"
                                                           << r.height();
        EXPECT_EQ(std::count(places.begin(), places.end(), r.topLeft()), 0) << "two drawings at one place";
        places.push_back(r.topLeft());
    }
}

// The program started with two drawings on its command line: they open
// while the main window still has its first size (800 x 600), which the
// window manager then makes 1600 x 1000. The drawing in front, restored
// with its own button, and the one behind it stand at three quarters of
// the area as it is then, the second a title bar down and right of the
// first, as the drawings opened later do; so too when the text-edit
// strip's second row is up as the drawing is restored (a text of it
// clicked), and they keep their widths and stay in the area as the row
// goes.
struct CommandLineRestore {
    const char* name;
    bool secondRowUp;
};

void PrintTo(const CommandLineRestore& c, std::ostream* os) { *os << c.name; }

class DrawingsOfTheCommandLineRestored : public SeveralDrawingsTest,
                                         public ::testing::WithParamInterface<CommandLineRestore> {};

TEST_P(DrawingsOfTheCommandLineRestored, StandAtThreeQuartersOfTheAreaAsItIsThen)
{
    const CommandLineRestore& c = GetParam();
    std::vector<AnsiString> names;
    for (const char* name : {"a.vp3", "b.vp3"}) {
        ASSERT_NO_FATAL_FAILURE(SaveDrawingOfALine(name));
        names.push_back(Folder() + name);
    }
    windows_.reset();
    main_.reset();
    main_ = std::make_unique<TDPMainForm>(FromFileSystemPath(temp_.path().toStdString()) + "/kuvo.ini");
    windows_ = std::make_unique<TDocumentWindows>(*main_);
    main_->resize(800, 600);
    main_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    main_->SetCommandLine(names);
    main_->OnIdleOpenCommandLine();
    ASSERT_EQ(main_->DocumentWindows().size(), 2u);
    QWidget* area = main_->MdiArea()->viewport();
    const QSize small = area->size();
    main_->resize(1600, 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->width() > small.width() + 700; }, 2000));
    QCoreApplication::processEvents();

    auto* host = main_->findChild<QWidget*>(QStringLiteral("OptionFrameHost"));
    ASSERT_NE(host, nullptr);
    const std::vector<BarStep> row = SecondRowComesAndGoes();
    if (c.secondRowUp) {
        form_ = main_->ActiveForm();
        ASSERT_NE(form_, nullptr);
        ASSERT_NO_FATAL_FAILURE(WriteTextToClick(*form_));
        ASSERT_NO_FATAL_FAILURE(TakeBarStep(row[0], *host));
    }
    ASSERT_NO_FATAL_FAILURE(RestoreFrontDrawing(*main_));
    const QSize room = area->size();
    std::vector<QRect> places;
    for (QMdiSubWindow* window : main_->DocumentWindows()) {
        SCOPED_TRACE(Utf8(window->windowTitle()));
        const QRect r = window->geometry();
        EXPECT_FALSE(window->isMaximized());
        EXPECT_NEAR(r.width(), room.width() * 3 / 4, 1);
        EXPECT_NEAR(r.height(), room.height() * 3 / 4, 1);
        EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(r)) << Text(r);
        places.push_back(r);
    }
    ASSERT_EQ(places.size(), 2u);
    const QPoint step = places[1].topLeft() - places[0].topLeft();
    EXPECT_GT(step.x(), 0);
    EXPECT_EQ(step.x(), step.y());
    if (c.secondRowUp) {
        SCOPED_TRACE("the row gone");
        ASSERT_NO_FATAL_FAILURE(TakeBarStep(row[1], *host));
        for (QMdiSubWindow* window : main_->DocumentWindows()) {
            SCOPED_TRACE(Utf8(window->windowTitle()));
            const QRect r = window->geometry();
            EXPECT_NEAR(r.width(), room.width() * 3 / 4, 1);
            EXPECT_TRUE(QRect(QPoint(0, 0), area->size()).contains(r)) << Text(r);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingsOfTheCommandLineRestored,
                         ::testing::Values(CommandLineRestore{"TheBarInOneRow", false},
                                           CommandLineRestore{"TheSecondRowUp", true}),
                         [](const ::testing::TestParamInfo<CommandLineRestore>& info) { return info.param.name; });

// Two drawings maximised, the usual way of working. The text-edit strip's
// second row comes with a click on a text in the one in front, the other is
// brought in front from the Window list, the row goes with the line tool
// there and the first comes back in front from the list, eight times over.
// The drawing standing normal behind the maximised one shows nothing of
// itself meanwhile: restored, both stand where they stood before, wholly in
// the area.
TEST_F(SeveralDrawingsTest, TheBarsSecondRowLeavesTheNormalPlacesOfMaximisedDrawingsAsTheyWere)
{
    main_->FileNew1Execute();
    ASSERT_NO_FATAL_FAILURE(RestoreFrontDrawing(*main_));
    std::map<QMdiSubWindow*, QRect> placed;
    for (QMdiSubWindow* window : main_->DocumentWindows())
        placed[window] = window->geometry();
    ASSERT_EQ(placed.size(), 2u);
    QMdiSubWindow* const first = main_->ActiveDocumentWindow();
    ASSERT_NE(first, nullptr);
    QMdiSubWindow* const second = placed.begin()->first == first ? placed.rbegin()->first : placed.begin()->first;
    ASSERT_NO_FATAL_FAILURE(MaximiseFrontDrawing(*main_));
    for (QMdiSubWindow* window : {first, second})
        ASSERT_NO_FATAL_FAILURE(WriteTextToClick(*FormIn(window)));

    auto* host = main_->findChild<QWidget*>(QStringLiteral("OptionFrameHost"));
    ASSERT_NE(host, nullptr);
    const std::vector<BarStep> row = SecondRowComesAndGoes();
    for (int round = 1; round <= 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        form_ = FormIn(first);
        ASSERT_NO_FATAL_FAILURE(TakeBarStep(row[0], *host));
        ASSERT_NO_FATAL_FAILURE(ChooseInTheWindowList(*second));
        ASSERT_TRUE(second->isMaximized());
        form_ = FormIn(second);
        ASSERT_NO_FATAL_FAILURE(TakeBarStep(row[1], *host));
        ASSERT_NO_FATAL_FAILURE(ChooseInTheWindowList(*first));
        ASSERT_TRUE(first->isMaximized());
    }
    ASSERT_NO_FATAL_FAILURE(RestoreFrontDrawing(*main_));
    const QRect room(QPoint(0, 0), main_->MdiArea()->viewport()->size());
    for (QMdiSubWindow* window : {first, second}) {
        SCOPED_TRACE(Utf8(window->windowTitle()));
        const QRect r = window->geometry();
        EXPECT_FALSE(window->isMaximized());
        EXPECT_EQ(r, placed[window]) << Text(r) << " for " << Text(placed[window]);
        EXPECT_TRUE(room.contains(r)) << Text(r) << " in " << Text(room);
    }
}

// Two drawings tiled side by side. The text-edit strip's second row comes
// with a click on a text in the one in front, which gives up to the row the
// rows it covers; the drawing is minimised or maximised with its own
// button while the row is up, the row goes with the line tool, and the
// drawing is restored (minimised, from the Window list; maximised, with its
// button): it stands where the layout put it, its bottom edge at the
// area's as before, and its sheet shows where it showed.
struct LaidOutWhileTheRowIsUp {
    const char* name;
    QStyle::SubControl button;
};

void PrintTo(const LaidOutWhileTheRowIsUp& c, std::ostream* os) { *os << c.name; }

class ATiledDrawingLaidOutWhileTheRowIsUp : public SeveralDrawingsTest,
                                            public ::testing::WithParamInterface<LaidOutWhileTheRowIsUp> {};

TEST_P(ATiledDrawingLaidOutWhileTheRowIsUp, ComesBackWhereItStoodBeforeTheRowCame)
{
    const LaidOutWhileTheRowIsUp& c = GetParam();
    main_->FileNew1Execute();
    Trigger(TActionId::WindowTileVertical1);
    QCoreApplication::processEvents();
    QMdiSubWindow* const front = main_->ActiveDocumentWindow();
    ASSERT_NE(front, nullptr);
    ASSERT_FALSE(front->isMaximized());
    const QRect tiled = front->geometry();
    form_ = FormIn(front);
    ASSERT_NO_FATAL_FAILURE(WriteTextToClick(*form_));
    // The sheet's corners on the screen.
    const auto sheetOnScreen = [this] {
        const TGPage& page = *form_->PageData->Page;
        std::vector<QPointF> corners;
        for (auto [x, y] : {std::pair{page.left, page.top}, {page.left + page.width, page.top + page.height}}) {
            form_->Canvas2d->WorldToScreen(x, y);
            corners.push_back(form_->PaintBox()->mapToGlobal(QPointF(x, y)));
        }
        return corners;
    };
    const std::vector<QPointF> sheet = sheetOnScreen();
    auto* host = main_->findChild<QWidget*>(QStringLiteral("OptionFrameHost"));
    ASSERT_NE(host, nullptr);
    const std::vector<BarStep> row = SecondRowComesAndGoes();
    ASSERT_NO_FATAL_FAILURE(TakeBarStep(row[0], *host));
    ASSERT_NE(front->geometry(), tiled);

    const QPoint button = TitleBarButton(*front, c.button);
    QTest::mouseMove(front, button);
    QTest::mouseClick(front, Qt::LeftButton, {}, button);
    QCoreApplication::processEvents();
    ASSERT_TRUE(front->isMinimized() || front->isMaximized());
    ASSERT_EQ(host->height(), row[0].hostHeight);
    ASSERT_NO_FATAL_FAILURE(TakeBarStep(row[1], *host));
    if (front->isMinimized()) {
        ASSERT_NO_FATAL_FAILURE(ChooseInTheWindowList(*front));
    } else {
        ASSERT_NO_FATAL_FAILURE(RestoreFrontDrawing(*main_));
    }
    ASSERT_FALSE(front->isMinimized() || front->isMaximized());
    EXPECT_EQ(front->geometry(), tiled) << Text(front->geometry()) << " for " << Text(tiled);
    // Within half a pixel: the maximised drawing's view follows the
    // area's edge while it stands maximised.
    const std::vector<QPointF> shown = sheetOnScreen();
    for (std::size_t c = 0; c < sheet.size(); ++c) {
        EXPECT_NEAR(shown[c].x(), sheet[c].x(), 0.5) << "corner " << c;
        EXPECT_NEAR(shown[c].y(), sheet[c].y(), 0.5) << "corner " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, ATiledDrawingLaidOutWhileTheRowIsUp,
    ::testing::Values(LaidOutWhileTheRowIsUp{"Minimised", QStyle::SC_TitleBarMinButton},
                      LaidOutWhileTheRowIsUp{"Maximised", QStyle::SC_TitleBarMaxButton}),
    [](const ::testing::TestParamInfo<LaidOutWhileTheRowIsUp>& info) { return std::string(info.param.name); });

}  // namespace
