// The menus as the user opens them: no item stands there that does nothing
// when chosen. The window arrangements and the font command that have no
// command, and the metafile save that writes nothing, stand in no menu;
// the metafile save and the property button stay disabled whatever is
// open or selected, so choosing them does nothing.

#include "tests/shell/mainwindow_fixture.h"
#include "platform/encoding.h"
#include "tests/shell/later_copy.h"
#include "tests/shell/running_copy_fixture.h"

#include <QActionGroup>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using A = TActionId;

class MenusTest : public MainWindowTest {
protected:
    static void CloseMenus()
    {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QCoreApplication::processEvents();
    }
    // Every item of every menu of the menu bar and of their submenus, each
    // menu opened by a click on its title (a submenu on its item), with the
    // caption of the menu it stands in.
    struct Shown {
        std::string menu;
        QAction* item;
    };
    void WalkTheMenus(std::vector<Shown>& shown)
    {
        auto* bar = main_->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        int menus = 0;
        for (QAction* title : bar->actions()) {
            if (title->menu() == nullptr)
                continue;
            ++menus;
            const std::string caption = Utf8(title->text());
            CloseMenus();
            QMenu* menu = OpenMenu(caption.c_str());
            ASSERT_NE(menu, nullptr) << caption;
            std::vector<std::pair<std::string, QAction*>> submenus;
            for (QAction* item : menu->actions()) {
                if (item->isSeparator())
                    continue;
                if (item->menu() != nullptr)
                    submenus.emplace_back(caption + " > " + Utf8(item->text()), item);
                else
                    shown.push_back({caption, item});
            }
            for (const auto& [path, item] : submenus) {
                QMenu* submenu = OpenSubmenu(*menu, Utf8(item->text()).c_str());
                ASSERT_NE(submenu, nullptr) << path;
                for (QAction* subitem : submenu->actions())
                    if (!subitem->isSeparator())
                        shown.push_back({path, subitem});
            }
        }
        CloseMenus();
        EXPECT_EQ(menus, 12);
    }
    // The program as started with a drawing named on its command line: the
    // drawing is open before the enabling rules first run.
    void StartWithDrawing(const AnsiString& path)
    {
        windows_.reset();
        main_.reset();
        main_ = std::make_unique<TDPMainForm>(FromFileSystemPath(temp_.path().toStdString()) + "/kuvo.ini");
        windows_ = std::make_unique<TDocumentWindows>(*main_);
        main_->SetCommandLine({path});
        main_->OnIdleOpenCommandLine();
        form_ = main_->ActiveForm();
        ASSERT_NE(form_, nullptr);
        main_->resize(1100, 800);
        main_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
        main_->activateWindow();
    }
    // Whether an item of the edit menu, opened by the user, is enabled; a
    // click on it leaves its button up.
    void ExpectDisabledInTheEditMenu(TActionId id, const char* situation)
    {
        QAction* action = main_->Action(id);
        EXPECT_FALSE(action->isEnabled()) << ActionName(id) << ": " << situation;
        QMenu* edit = OpenMenu("編集(&E)");
        ASSERT_NE(edit, nullptr);
        if (edit->actions().contains(action)) {
            ChooseItem(*edit, action);
            EXPECT_FALSE(action->isChecked()) << ActionName(id) << ": " << situation;
        }
        CloseMenus();
    }
};

// Walked menu by menu, none of the four items stands anywhere; the window
// menu keeps its arrangements and the edit menu the property item.
TEST_F(MenusTest, NoMenuHoldsTheItemsThatDoNothing)
{
    std::vector<Shown> shown;
    ASSERT_NO_FATAL_FAILURE(WalkTheMenus(shown));
    struct Gone {
        TActionId id;
        const char* caption;
    };
    const Gone gone[] = {
        {A::WindowCascade1, "重ねて表示(&C)"},
        {A::WindowArrange1, "アイコンの整列(&A)"},
        {A::FontEdit1, "フォント(&F)..."},
        {A::EditSaveMetaFile, "メタファイルで保存"},
    };
    for (const Shown& item : shown)
        for (const Gone& g : gone)
            EXPECT_FALSE(item.item == main_->Action(g.id) || item.item->text() == U(g.caption))
                << g.caption << " in " << item.menu;
    const auto expectIn = [&](const char* menu, TActionId id) {
        const bool held = std::any_of(shown.begin(), shown.end(), [&](const Shown& item) {
            return item.menu == menu && item.item == main_->Action(id);
        });
        EXPECT_TRUE(held) << ActionName(id) << " not in " << menu;
    };
    for (const TActionId id : {A::WindowTileVertical1, A::WindowTileHorizontal1, A::WindowMinimizeAll1,
                               A::NaxtWindowAction})
        expectIn("ウィンドウ(&W)", id);
    expectIn("編集(&E)", A::EditPropertyAction);
    // The actions stay, for the listing and whoever names them.
    for (const Gone& g : gone)
        EXPECT_TRUE(main_->HasAction(g.id)) << ActionName(g.id);
}

// Started with a drawing, then with a line selected, then with no drawing
// and with a new one: the metafile save and the property button stay
// disabled at every idle moment, and choosing the property item presses
// nothing.
TEST_F(MenusTest, TheMetafileSaveAndThePropertyButtonStayDisabled)
{
    const AnsiString path = FromFileSystemPath(temp_.path().toStdString()) + "/plan.vp3";
    form_->PageData->AddLine(0, 0, 100, 50, 0, 1);
    ASSERT_TRUE(form_->PageData->SaveToFile(path));
    ASSERT_NO_FATAL_FAILURE(StartWithDrawing(path));
    const auto expectBothDisabled = [this](const char* situation) {
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        EXPECT_FALSE(main_->Action(A::EditSaveMetaFile)->isEnabled()) << situation;
        ExpectDisabledInTheEditMenu(A::EditPropertyAction, situation);
    };
    expectBothDisabled("a drawing from the command line");
    ASSERT_EQ(FigureCount(), 1);
    form_->PageData->Selection = {LineAt(0)};
    expectBothDisabled("a line selected");
    form_->PageData->Selection.clear();
    form_->PageData->Page->modified = 0;
    main_->FileClose1Execute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main_->ActiveForm(), nullptr);
    expectBothDisabled("no drawing");
    main_->FileNew1Execute();
    form_ = main_->ActiveForm();
    ASSERT_NE(form_, nullptr);
    expectBothDisabled("a new drawing");
    form_->PageData->Selection = {form_->PageData->AddLine(10, 10, 60, 40, 0, 1)};
    expectBothDisabled("a line drawn and selected");
}


// A menu closed with Escape, opened by its letter (Alt and it) or by a
// click on its title, leaves the keyboard in the drawing in front: Ctrl+W
// right after closes that drawing, through its question when it was
// changed, and the other stays open and in front.
struct MenuLeftAlone {
    const char* what;
    const char* caption;
    Qt::Key letter;
    bool byClick;
    bool changed;
};

void PrintTo(const MenuLeftAlone& c, std::ostream* os) { *os << c.what; }

class AMenuLeftWithEscape : public MenusTest, public ::testing::WithParamInterface<MenuLeftAlone> {
protected:
    static void Type(QKeyCombination key)
    {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key.key(), key.keyboardModifiers());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

TEST_P(AMenuLeftWithEscape, LeavesTheKeyboardWhereItWas)
{
    const MenuLeftAlone& c = GetParam();
    main_->FileNew1Execute();
    QPointer<TChildForm> front = main_->ActiveForm();
    ASSERT_NE(front, nullptr);
    ASSERT_NE(front.data(), form_);
    QCoreApplication::processEvents();
    if (c.changed) {
        front->PageData->AddLine(0, 0, 10, 10, 0, 1);
        front->PageData->Page->modified = 1;
        prompter_.AddAnswer(MessageResult::No);
    }
    ASSERT_TRUE(Focus() != nullptr && (Focus() == front.data() || front->isAncestorOf(Focus())));
    auto* bar = main_->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* menu = nullptr;
    if (c.byClick) {
        menu = OpenMenu(c.caption);
    } else {
        Type(Qt::ALT | c.letter);
        for (QAction* title : bar->actions())
            if (title->text() == U(c.caption) && QTest::qWaitFor([&] { return title->menu()->isVisible(); }, 5000))
                menu = title->menu();
    }
    ASSERT_NE(menu, nullptr);
    Type(QKeyCombination(Qt::Key_Escape));
    ASSERT_FALSE(menu->isVisible());
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    // The offscreen platform may leave no window active once a popup that
    // a click opened is gone, where a desktop keeps the main window active:
    // it comes back with the keyboard where the window had it.
    if (!main_->isActiveWindow()) {
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    }
    Type(Qt::CTRL | Qt::Key_W);
    EXPECT_EQ(front, nullptr);
    ASSERT_EQ(main_->DocumentWindows().size(), 1u);
    EXPECT_EQ(main_->ActiveForm(), form_);
    const std::vector<AnsiString> asked =
        c.changed ? std::vector<AnsiString>{Sjis(u8"NONAME2.vp3 を保存しますか？")} : std::vector<AnsiString>{};
    EXPECT_EQ(prompter_.Texts(), asked);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, AMenuLeftWithEscape,
    ::testing::Values(MenuLeftAlone{"WindowByLetter", "ウィンドウ(&W)", Qt::Key_W, false, false},
                      MenuLeftAlone{"WindowByClick", "ウィンドウ(&W)", Qt::Key_W, true, false},
                      MenuLeftAlone{"WindowByLetterChanged", "ウィンドウ(&W)", Qt::Key_W, false, true},
                      MenuLeftAlone{"WindowByClickChanged", "ウィンドウ(&W)", Qt::Key_W, true, true},
                      MenuLeftAlone{"FileByLetter", "ファイル(&F)", Qt::Key_F, false, false},
                      MenuLeftAlone{"FileByClick", "ファイル(&F)", Qt::Key_F, true, true}),
    [](const ::testing::TestParamInfo<MenuLeftAlone>& info) { return std::string(info.param.what); });

// Two drawings, a and b, b in front. A menu closed with Escape never
// changes which drawing is in front: not when an earlier menu left the
// keyboard in b and a was brought in front since (from the Window list, or
// tiled, by its title bar), and the next menu opens with the keyboard on
// the bar (Alt pressed and let go alone, then Down), nor when a later start
// hands c over while the Window menu is up (opened by its letter or a
// click), c coming in front. Ctrl+W right after closes the drawing in
// front, and the others stay open.
class AMenuClosedWithEscape : public RunningCopyTest {
public:
    // Alt pressed and let go alone, which gives the keyboard to the bar's
    // titles, then Down, which opens the first menu.
    void AltAloneThenDown()
    {
        Type(QKeyCombination(Qt::Key_Alt));
        Type(QKeyCombination(Qt::Key_Down));
    }
    static void Type(QKeyCombination key)
    {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key.key(), key.keyboardModifiers());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The menu up, or null when none is.
    static QMenu* MenuUp()
    {
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000))
            return nullptr;
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    void WindowMenuByLetter() { Type(Qt::ALT | Qt::Key_W); }
    void WindowMenuByClick() { OpenMenu("ウィンドウ(&W)"); }
    // The Window menu opened by its letter and closed with Escape, with the
    // keyboard in the drawing in front.
    void AnEarlierMenu()
    {
        WindowMenuByLetter();
        ASSERT_NE(MenuUp(), nullptr);
        Type(QKeyCombination(Qt::Key_Escape));
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    void BringAInFrontFromTheWindowList()
    {
        ASSERT_NO_FATAL_FAILURE(AnEarlierMenu());
        ASSERT_NO_FATAL_FAILURE(ChooseFromTheWindowList(a_->windowTitle()));
        ActivateMainWindow();
    }
    void TileAndBringAInFrontByItsTitleBar()
    {
        main_->TileDocumentWindows(true);
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(AnEarlierMenu());
        QMdiSubWindow* window = WindowOf(a_);
        ASSERT_FALSE(window->isMaximized());
        const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(window->width() / 3, title / 2));
        QCoreApplication::processEvents();
    }
    void HandOverC()
    {
        QProcess later;
        ASSERT_TRUE(RunLaterCopy(later, {folder_.filePath(QStringLiteral("c.vp3"))}, folder_.path()))
            << later.readAll().toStdString();
        EXPECT_EQ(later.exitCode(), 0) << later.readAll().toStdString();
        for (QMdiSubWindow* window : main_->DocumentWindows())
            if (window->windowTitle() == QStringLiteral("c.vp3"))
                c_ = windows_->FormOf(*window);
        ASSERT_NE(c_, nullptr);
        ASSERT_EQ(main_->ActiveForm(), c_.data());
    }

protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningCopyTest::SetUp());
        a_ = form_;
        main_->FileNew1Execute();
        b_ = main_->ActiveForm();
        ASSERT_NE(b_, nullptr);
        ASSERT_NE(b_.data(), a_.data());
        QCoreApplication::processEvents();
        TPageData c;
        c.CreateLayer(0, "C", true, true, true, true, true, 1.0);
        c.AddLine(0, 0, 100, 50, 0, 1);
        ASSERT_TRUE(c.SaveToFile(FromFileSystemPath(folder_.filePath(QStringLiteral("c.vp3")).toStdString())));
    }
    QMdiSubWindow* WindowOf(const TChildForm* form) const
    {
        for (QMdiSubWindow* window : main_->DocumentWindows())
            if (windows_->FormOf(*window) == form)
                return window;
        return nullptr;
    }
    // The offscreen platform may leave no window active once a popup that
    // a click opened is gone, where a desktop keeps the main window active:
    // it comes back with the keyboard where the window had it.
    void ActivateMainWindow()
    {
        if (!main_->isActiveWindow()) {
            main_->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        }
    }

    QPointer<TChildForm> a_, b_, c_;
};

struct MenuClosedWithEscape {
    const char* what;
    void (AMenuClosedWithEscape::*before)();
    void (AMenuClosedWithEscape::*open)();
    void (AMenuClosedWithEscape::*meanwhile)();
    char front;  // the drawing in front after it: 'a', 'b' or 'c'
};

void PrintTo(const MenuClosedWithEscape& c, std::ostream* os) { *os << c.what; }

class AMenuClosedWithEscapeOn : public AMenuClosedWithEscape,
                                public ::testing::WithParamInterface<MenuClosedWithEscape> {};

TEST_P(AMenuClosedWithEscapeOn, LeavesTheDrawingInFrontAndTheKeyboardInIt)
{
    const MenuClosedWithEscape& c = GetParam();
    if (c.before != nullptr) {
        ASSERT_NO_FATAL_FAILURE((this->*c.before)());
    }
    const std::map<char, QPointer<TChildForm>*> drawings = {{'a', &a_}, {'b', &b_}, {'c', &c_}};
    const TChildForm* inFront = main_->ActiveForm();
    ASSERT_NO_FATAL_FAILURE((this->*c.open)());
    QMenu* menu = MenuUp();
    ASSERT_NE(menu, nullptr);
    if (c.meanwhile != nullptr) {
        ASSERT_NO_FATAL_FAILURE((this->*c.meanwhile)());
        ASSERT_EQ(QApplication::activePopupWidget(), menu);
        inFront = main_->ActiveForm();
    }
    const QPointer<TChildForm> front = *drawings.at(c.front);
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(inFront, front.data());
    Type(QKeyCombination(Qt::Key_Escape));
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(ActivateMainWindow());
    EXPECT_EQ(main_->ActiveForm(), front.data());
    const std::size_t open = main_->DocumentWindows().size();
    Type(Qt::CTRL | Qt::Key_W);
    EXPECT_EQ(front, nullptr) << "Ctrl+W closed another drawing";
    EXPECT_EQ(main_->DocumentWindows().size(), open - 1);
    for (const auto& [name, drawing] : drawings) {
        if (name != c.front && (name != 'c' || c.meanwhile != nullptr)) {
            EXPECT_NE(*drawing, nullptr) << name << " closed";
        }
    }
}

using E = AMenuClosedWithEscape;
INSTANTIATE_TEST_SUITE_P(
    Menus, AMenuClosedWithEscapeOn,
    ::testing::Values(
        MenuClosedWithEscape{"AltAloneAfterTheWindowList", &E::BringAInFrontFromTheWindowList, &E::AltAloneThenDown,
                             nullptr, 'a'},
        MenuClosedWithEscape{"AltAloneTiledAfterATitleBar", &E::TileAndBringAInFrontByItsTitleBar,
                             &E::AltAloneThenDown, nullptr, 'a'},
        MenuClosedWithEscape{"WindowMenuByLetterAsCIsHandedOver", nullptr, &E::WindowMenuByLetter, &E::HandOverC,
                             'c'},
        MenuClosedWithEscape{"WindowMenuByClickAsCIsHandedOver", nullptr, &E::WindowMenuByClick, &E::HandOverC,
                             'c'}),
    [](const ::testing::TestParamInfo<MenuClosedWithEscape>& info) { return std::string(info.param.what); });

}  // namespace
