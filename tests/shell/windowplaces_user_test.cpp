// Where the windows that keep their places open under a window manager,
// which frames a window only some time after it shows, and with a frame of
// its own: a border and a title bar 20 high round a dialog or a normal
// main window, the title bar alone round the maximised main window.
// A place from the settings opens with the whole frame on the screen; a
// window closed where it stood opens there again, every time; the main
// window's saved place is brought onto the screen it opens on.

#include "mainwindow_fixture.h"

#include "../common/late_frames.h"
#include "dialogs/layerlistdlg.h"
#include "dialogs/refform.h"
#include "dialogs/senhenform.h"
#include "dialogs/textinputdlg.h"
#include "dialogs/texturelistdlg.h"
#include "dialogs/zukeidlg.h"
#include "figures/polygon.h"
#include "platform/deffolder.h"
#include "platform/inifile.h"
#include "platform/scripteddialogs.h"
#include "shell/attributebar.h"
#include "shell/toolsetupdlg.h"

#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const QMargins kMaximisedFrame(0, 19, 0, 0);
// (No thinner than the test platform's own frame, which it keeps on the
// screen whatever it is told.)
const QMargins kFrame(2, 20, 2, 6);

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

void WritePlace(const AnsiString& iniFileName, const char* section, const QRect& place)
{
    TMemIniFile ini(iniFileName);
    ini.WriteInteger(section, "Left", place.x());
    ini.WriteInteger(section, "Top", place.y());
    ini.WriteInteger(section, "Width", place.width());
    ini.WriteInteger(section, "Height", place.height());
    ASSERT_TRUE(ini.UpdateFile());
}

// The main window's place, kept when it was closed in the normal state.
void WriteNormalMainPlace(const AnsiString& iniFileName, const QRect& place)
{
    ASSERT_NO_FATAL_FAILURE(WritePlace(iniFileName, "mForm", place));
    TMemIniFile ini(iniFileName);
    ini.WriteInteger("mForm", "WindowState", 0);
    ASSERT_TRUE(ini.UpdateFile());
}

class WindowPlacesUserTest : public MainWindowTest {
public:
    // What the user does in a window once the window manager framed it.
    using InIt = std::function<void(QWidget&)>;
    // A window that keeps its place: opened by its road, framed, worked in
    // and closed by its title bar's close box.
    struct Keeper {
        const char* what;
        void (WindowPlacesUserTest::*open)(const InIt&);
    };

protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        frames_.Frame(*main_, kMaximisedFrame);
        // A polygon, for the format dialog.
        square_ = NewSquare(20, 20, 30);
        form_->PageData->CurrentLayer()->AddChild(square_);
        form_->PageData->CurrentLayer()->TakeBoundsOfChildren();
    }
    QRect Area() const { return main_->screen()->availableGeometry(); }

public:
    // A dialog the main window runs, opened by the road.
    void InDialog(const std::function<void()>& road, const InIt& inIt)
    {
        dialogs_.Add([this, inIt](QDialog& dialog) { FramedAndClosed(dialog, inIt); });
        road();
        EXPECT_TRUE(dialogs_.AllStepsUsed());
        EXPECT_EQ(dialogs_.LeftOpen(), 0);
    }
    void FramedAndClosed(QWidget& window, const InIt& inIt)
    {
        ASSERT_TRUE(window.isVisible());
        frames_.Frame(window, kFrame);
        inIt(window);
        window.close();
    }
    void OpenTextureList(const InIt& inIt)
    {
        InDialog([this] { QTest::mouseClick(main_->AttributeBar().AttrTextureSettingButton, Qt::LeftButton); },
                 inIt);
    }
    void OpenLayerList(const InIt& inIt)
    {
        InDialog([this] { main_->Action(TActionId::LayerDlgAction)->trigger(); }, inIt);
    }
    void OpenFigureList(const InIt& inIt)
    {
        InDialog([this] { PressButton(TActionId::InsertBlockAction); }, inIt);
    }
    void OpenLineSymbols(const InIt& inIt)
    {
        InDialog([this] { main_->Action(TActionId::EditSenhenAction)->trigger(); }, inIt);
    }
    void OpenToolbars(const InIt& inIt)
    {
        InDialog([this] { main_->Action(TActionId::ShowToolSetupAction)->trigger(); }, inIt);
    }
    void OpenFormat(const InIt& inIt)
    {
        // The polygon selected (a drawing tool lets the selection go).
        TPageData& doc = *form_->PageData;
        doc.Selection.clear();
        doc.Selection.push_back(square_);
        square_->SetSelected(true);
        InDialog([this] { form_->EditSelectedProperties(); }, inIt);
    }
    // The text dialog, which the text tool shows for the point clicked.
    void OpenText(const InIt& inIt)
    {
        PressButton(TActionId::DrawTextAction);
        bool shown = false;
        QTimer::singleShot(0, [this, inIt, &shown] {
            shown = true;
            FramedAndClosed(*windows_->TextInputDialog(), inIt);
        });
        Click(60, 60);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(windows_->TextInputDialog()->isVisible());
    }
    // The main window, started anew on the fixture's settings file, and
    // closed.
    void OpenMain(const InIt& inIt)
    {
        TDPMainForm main(main_->IniFileName());
        main.ShowAsSaved();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        FramedAndClosed(main, inIt);
        EXPECT_FALSE(main.isVisible());
    }

protected:
    TPolygon* square_ = nullptr;
    TLateFrames frames_;
    ScopedWindowFrames installedFrames_{frames_};
    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
};

// Opened from a place in the settings hard by the screen's lower right
// corner, at a size below the design's: the frame the window manager gave
// stands wholly on the screen, the dialog at its design size.
TEST_F(WindowPlacesUserTest, ASavedPlaceOpensWithTheWholeFrameOnTheScreen)
{
    const struct {
        Keeper keeper;
        AnsiString iniFileName;
        const char* section;
        QSize design;
    } cases[] = {
        {{"the texture list", &WindowPlacesUserTest::OpenTextureList}, main_->IniFileName(), "TexDlg",
         TTexDlg::kDesignSize},
        {{"the layer list", &WindowPlacesUserTest::OpenLayerList}, main_->IniFileName(), "LayerDlg",
         TRefLayerDlg::kDesignSize},
        {{"the figure list", &WindowPlacesUserTest::OpenFigureList}, main_->IniFileName(), "ZukeiDlg",
         TZukeiDlg::kDesignSize},
        {{"the line-symbol chooser", &WindowPlacesUserTest::OpenLineSymbols}, TDefFolder::GetIniFileName(),
         "senForm", QSize()},
    };
    const QRect area = Area();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keeper.what);
        const QRect saved(area.right() - 49, area.bottom() - 49, 10, 5);
        ASSERT_NO_FATAL_FAILURE(WritePlace(c.iniFileName, c.section, saved));
        QRect frame;
        QSize size;
        (this->*c.keeper.open)([&](QWidget& dialog) {
            frame = frames_.FrameOf(dialog);
            size = dialog.size();
        });
        EXPECT_TRUE(area.contains(frame)) << Text(frame) << " on " << Text(area);
        EXPECT_EQ(frame.size(), size.grownBy(kFrame));
        EXPECT_GE(size.width(), c.design.width());
        EXPECT_GE(size.height(), c.design.height());
    }
}

// Each window that keeps its place, dragged aside by its title bar and
// closed, opens again where it stood, and again there the next time.
TEST_F(WindowPlacesUserTest, AWindowClosedWhereItStoodOpensThereAgain)
{
    ASSERT_NO_FATAL_FAILURE(WriteNormalMainPlace(main_->IniFileName(), QRect(30, 40, 700, 500)));
    const Keeper keepers[] = {
        {"the texture list", &WindowPlacesUserTest::OpenTextureList},
        {"the layer list", &WindowPlacesUserTest::OpenLayerList},
        {"the figure list", &WindowPlacesUserTest::OpenFigureList},
        {"the line-symbol chooser", &WindowPlacesUserTest::OpenLineSymbols},
        {"the text dialog", &WindowPlacesUserTest::OpenText},
        {"the toolbar dialog", &WindowPlacesUserTest::OpenToolbars},
        {"the format dialog", &WindowPlacesUserTest::OpenFormat},
        {"the main window", &WindowPlacesUserTest::OpenMain},
    };
    const QRect area = Area();
    int n = 0;
    for (const Keeper& keeper : keepers) {
        SCOPED_TRACE(keeper.what);
        // Somewhere else for each, wholly on the screen.
        const QPoint there = area.topLeft() + QPoint(17 + 7 * n, 23 + 5 * n);
        ++n;
        QRect stood;
        (this->*keeper.open)([&](QWidget& window) {
            frames_.Drag(window, there);
            stood = frames_.FrameOf(window);
        });
        ASSERT_EQ(stood.topLeft(), there);
        for (int again = 1; again <= 3; ++again) {
            QRect opened;
            (this->*keeper.open)([&](QWidget& window) { opened = frames_.FrameOf(window); });
            EXPECT_EQ(opened, stood) << "opened again " << again << " times: " << Text(opened) << " for "
                                     << Text(stood);
        }
    }
}

// The main window in the normal state, its place saved on a larger screen
// or beside this one: its whole frame opens on this screen, at the saved
// size where that fits.
TEST_F(WindowPlacesUserTest, TheMainWindowsSavedPlaceIsBroughtOntoTheScreen)
{
    const QRect area = Area();
    const struct {
        const char* what;
        QRect saved;
    } cases[] = {
        {"a place that fits", QRect(area.left() + 30, area.top() + 40, 600, 400)},
        {"taller than the screen", QRect(area.left() + 30, area.top() + 40, 600, area.height() + 300)},
        {"larger every way", QRect(area.left() + 100, area.top() + 80, area.width() + 100, area.height() + 50)},
        {"past the lower right corner", QRect(area.right() - 100, area.bottom() - 60, 600, 400)},
        {"beside the screen", QRect(area.right() + 500, area.top() + 40, 600, 400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(WriteNormalMainPlace(main_->IniFileName(), c.saved));
        QRect frame;
        QSize size;
        OpenMain([&](QWidget& main) {
            frame = frames_.FrameOf(main);
            size = main.size();
        });
        EXPECT_TRUE(area.contains(frame)) << Text(frame) << " on " << Text(area);
        const QSize whole = c.saved.size().grownBy(kFrame);
        if (whole.width() <= area.width() && whole.height() <= area.height()) {
            EXPECT_EQ(size, c.saved.size());
        }
        if (area.contains(QRect(c.saved.topLeft(), whole))) {
            EXPECT_EQ(frame.topLeft(), c.saved.topLeft());
        }
    }
}

}  // namespace
