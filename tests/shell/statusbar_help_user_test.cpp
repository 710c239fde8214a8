// The status bar's prompt and panels, the Help menu, the toolbar dialog,
// the palette command and the listing of the menus, as a user meets them
// in the main window with a drawing open.

#include "tests/shell/mainwindow_fixture.h"

#include "dialogs/attributepickers.h"
#include "dialogs/layerlistdlg.h"
#include "dialogs/sheetsizedlg.h"
#include "platform/desktopopener.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/inifile.h"
#include "platform/scripteddialogs.h"
#include "shell/aboutbox.h"
#include "shell/attributebar.h"
#include "shell/colorsetdlg.h"
#include "shell/statuspanels.h"
#include "shell/toolsetupdlg.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

AnsiString S(const char8_t* utf8) { return Sjis(utf8); }

// Reads the bytes as they are, without text conversion, so the line ends stay for Lines() to split
// at. A file that cannot be opened gives the same empty string as an empty one.
AnsiString ReadAll(const AnsiString& path)
{
    QFile file(QString::fromUtf8(FileSystemPath(path)));
    if (!file.open(QIODevice::ReadOnly))
        return AnsiString();
    const QByteArray bytes = file.readAll();
    return AnsiString(bytes.constData(), std::size_t(bytes.size()));
}

// Splits at CR LF and keeps blank lines between others: "a\r\n\r\nb" gives "a", "" and "b". A line
// end at the very end of the text adds no empty last line.
std::vector<AnsiString> Lines(const AnsiString& text)
{
    std::vector<AnsiString> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == AnsiString::npos)
            end = text.size();
        // Where no line end follows, end is the size of the text, and start then moves two past
        // it, which ends the loop.
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Dialogs, opened pages and file choosers are answered by scripts for the whole life of a test, so
// a modal dialog does not wait for a user. Answers must be queued before the command that asks for
// them, because the command returns only after the dialog has closed.
class ShellPiecesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // Queued layout and paint work runs first, since the tests measure panels and aim clicks
        // at their rectangles.
        QCoreApplication::processEvents();
    }
    QStatusBar* Bar() const { return main_->statusBar(); }
    // A click of the button at a point of the status bar, as the user
    // releases it there.
    void ClickBar(QPoint at, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(Bar(), button, {}, at); }
    AnsiString IniFile() const { return main_->IniFileName(); }
    static QPoint Middle(const QRect& r) { return QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2); }

    // Each scripted object is declared ahead of the scope that installs it. Members are destroyed
    // in reverse order, so the scope goes first and does not outlast the object it refers to.
    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
    ScriptedDesktopOpener opener_;
    ScopedDesktopOpener installedOpener_{opener_};
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
};

// ------------------------------------------------------------- status bar

TEST_F(ShellPiecesTest, ThePromptShowsItsIconAndItsTextBesideIt)
{
    QLabel* panel = main_->StatusPanel(0);
    ASSERT_NE(dynamic_cast<TPromptPanel*>(panel), nullptr);
    // The panel is pictured without text first. Comparing the later picture with this one tells
    // the pixels of the text from those of the panel itself.
    panel->setText(QString());
    QCoreApplication::processEvents();
    const QImage empty = panel->grab().toImage();
    panel->setText(U("<L>任意点 <R>検索点"));
    QCoreApplication::processEvents();
    const QImage shown = panel->grab().toImage();
    ASSERT_EQ(shown.size(), empty.size());
    // The 16 pixel icon starts at row 2, so a panel under 18 pixels high would cut it off and the
    // reads below would leave the picture.
    ASSERT_GE(shown.height(), 2 + 16);
    // The icon at (2, 2) over the panel's background.
    const QImage& icon = TPromptPanel::Icon();
    // The corner pixel lies outside the icon and the text, which makes it a sample of the plain
    // background.
    const QRgb background = empty.pixel(0, 0);
    int iconInk = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (qAlpha(icon.pixel(x, y)) == 255) {
                // Only fully opaque icon pixels are compared. A translucent one would be mixed
                // with the background and match neither.
                EXPECT_EQ(shown.pixel(2 + x, 2 + y), icon.pixel(x, y)) << x << "," << y;
                ++iconInk;
            }
    // Without a least count, an icon that is wholly transparent would pass the loop above with
    // nothing compared.
    EXPECT_GT(iconInk, 60);
    // Nothing but the icon left of x = 23; the text from there on.
    int textInk = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            // The icon covers columns and rows 2 to 17. Columns 18 to 22 are the gap before the
            // text and must show the background alone.
            const bool inIcon = x >= 2 && x < 18 && y >= 2 && y < 18;
            if (!inIcon && x < 23) {
                EXPECT_EQ(shown.pixel(x, y), background) << x << "," << y;
            }
            if (x >= 23 && shown.pixel(x, y) != empty.pixel(x, y))
                ++textInk;
            // The five top rows right of the icon must stay plain, so a text set too high in the
            // panel fails here.
            if (y < 5 && x >= 23) {
                EXPECT_EQ(shown.pixel(x, y), background) << "above the text: " << x << "," << y;
            }
        }
    EXPECT_GT(textInk, 40);
    // Its neighbours keep their widths, it takes the rest.
    EXPECT_EQ(main_->StatusPanel(1)->width(), 200);
    EXPECT_EQ(main_->StatusPanel(2)->width(), 100);
    EXPECT_EQ(main_->StatusPanel(3)->width(), 22);
    EXPECT_GT(panel->width(), 500);
}

TEST_F(ShellPiecesTest, AReleaseInsideThePaperOrLayerPanelOpensItsDialog)
{
    const QRect sheet = main_->SheetPanelRect();
    const QRect layer = main_->LayerPanelRect();
    ASSERT_GT(sheet.width(), 0);
    // The layer panel begins no further left than where the paper panel ends, so no click point
    // below can belong to both.
    ASSERT_GE(layer.left(), sheet.left() + sheet.width());
    const QString paper = U("用紙の設定");
    // The blank at the end is part of the dialog's title, and the titles are compared whole.
    const QString layers = U("レイヤ一覧 ");
    struct Case {
        const char* where;
        QPoint at;
        Qt::MouseButton button;
        std::vector<QString> shown;
    };
    const int middle = sheet.height() / 2;
    // The edges count as outside: a release on the first column or row of a panel opens nothing,
    // nor does one at left + width or at the full height. Any of the three mouse buttons tried
    // inside opens the dialog.
    const std::vector<Case> cases = {
        {"the paper panel", Middle(sheet), Qt::LeftButton, {paper}},
        {"the paper panel, right button", Middle(sheet), Qt::RightButton, {paper}},
        {"the layer panel", Middle(layer), Qt::LeftButton, {layers}},
        {"the layer panel, middle button", Middle(layer), Qt::MiddleButton, {layers}},
        {"the paper panel's left edge", QPoint(sheet.left(), middle), Qt::LeftButton, {}},
        {"the paper panel's right edge", QPoint(sheet.left() + sheet.width(), middle), Qt::LeftButton, {}},
        {"the layer panel's left edge", QPoint(layer.left(), middle), Qt::LeftButton, {}},
        {"the layer panel's right edge", QPoint(layer.left() + layer.width(), middle), Qt::LeftButton, {}},
        {"the top edge", QPoint(Middle(layer).x(), 0), Qt::LeftButton, {}},
        {"the bottom edge", QPoint(Middle(sheet).x(), sheet.height()), Qt::LeftButton, {}},
        {"the prompt panel", QPoint(100, middle), Qt::LeftButton, {}},
        {"the last panel", Middle(QRect(main_->StatusPanel(3)->geometry())), Qt::LeftButton, {}},
    };
    for (const Case& c : cases) {
        // A runner of its own for each case keeps its titles apart from those of the cases before.
        ScriptedDialogRunner runner;
        ScopedDialogRunner installed(runner);
        ClickBar(c.at, c.button);
        EXPECT_EQ(runner.Titles(), c.shown) << c.where;
    }
    // Without a drawing nothing opens (the drawing closed unsaved).
    prompter_.AddAnswer(MessageResult::No);
    main_->FileClose1Execute();
    // Qt does not deliver deferred deletions through a plain processEvents() call here, so they
    // are sent explicitly. The closed drawing window is then really gone before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_EQ(main_->ActiveForm(), nullptr);
    // The same points are clicked again, with the rectangles measured while the drawing was open,
    // and now even the middles of the panels must open nothing.
    for (const Case& c : cases) {
        ScriptedDialogRunner runner;
        ScopedDialogRunner installed(runner);
        ClickBar(c.at, c.button);
        EXPECT_TRUE(runner.Titles().empty()) << c.where;
    }
}

// The paper and layer dialogs opened from the status bar and cancelled
// (by the button or by closing them) change nothing: not the drawing, not
// its modified mark (closing it asks nothing), not what Undo steps back
// through, even with as many steps as the drawing keeps.
TEST_F(ShellPiecesTest, CancelInTheDialogsOfTheStatusBarChangesNothing)
{
    TPageData& doc = *form_->PageData;
    for (int i = 1; i <= 6; ++i) {
        // Six steps are pushed but only five are kept, so the history is full when the dialogs
        // open.
        form_->PushUndo(S(u8"線"));
        doc.AddLine(0, i, 10, i, 0, 1);
    }
    doc.Page->modified = 0;  // as just saved
    const int steps = form_->UndoCursor;
    ASSERT_EQ(steps, 5);  // as many as the drawing keeps
    const AnsiString caption = form_->LastUndoCaption;
    struct Case {
        const char* what;
        QRect panel;
        bool byButton;
    };
    const Case cases[] = {
        {"the paper dialog, its cancel button", main_->SheetPanelRect(), true},
        {"the paper dialog, closed", main_->SheetPanelRect(), false},
        {"the layer list, its cancel button", main_->LayerPanelRect(), true},
        {"the layer list, closed", main_->LayerPanelRect(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The checks in the script run only if a dialog appears. The flag makes a click that opens
        // nothing a failure.
        bool shown = false;
        dialogs_.Add([&](QDialog& d) {
            shown = true;
            if (auto* layers = dynamic_cast<TRefLayerDlg*>(&d)) {
                // A layer hidden before the cancel: it comes back.
                layers->show();
                // The click changes a layer's state within the open dialog, so the cancel has a
                // real change to take back.
                QTest::mouseClick(layers->Button1, Qt::LeftButton);
            }
            if (!c.byButton) {
                d.reject();
                return;
            }
            auto* cancel = d.findChild<QPushButton*>(QStringLiteral("CancelBtn"));
            // A failed ASSERT leaves only this script, not the test around it.
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        ClickBar(Middle(c.panel));
        EXPECT_TRUE(shown);
        EXPECT_EQ(form_->PageData->Page->modified, 0);
        EXPECT_EQ(form_->PageData->CurrentLayer()->GetCount(), 6);
        EXPECT_EQ(form_->UndoCursor, steps);
        // With the history full, one more push would still leave the cursor at 5. The caption of
        // the last step would change, so it is compared as well.
        EXPECT_EQ(form_->LastUndoCaption, caption);
        EXPECT_TRUE(main_->Action(TActionId::EditUndoAction)->isEnabled());
    }
    // The drawing stands as saved: closing it asks nothing.
    main_->FileClose1Execute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(main_->ActiveForm(), nullptr);
    // The prompter was given no answer and must not have been asked: a question about saving would
    // leave its text here.
    EXPECT_TRUE(prompter_.Texts().empty());
}

// Records where the progress bar stood each time it showed, and its hides.
class ProgressWatch : public QObject {
public:
    std::vector<QRect> shown;
    int hidden = 0;
    std::vector<int> promptWidths;
    QLabel* prompt = nullptr;

protected:
    // The bar is already hidden again when the opening returns, so its place and the prompt's
    // width are noted at the moment of the Show event. The prompt must be set before the filter is
    // installed, as it is read here.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* bar = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show) {
            shown.push_back(bar->geometry());
            promptWidths.push_back(prompt->width());
        } else if (event->type() == QEvent::Hide) {
            ++hidden;
        }
        // False lets the event go on to the bar, so that watching does not change what it does.
        return false;
    }
};

TEST_F(ShellPiecesTest, WhileADrawingIsReadTheProgressBarStandsBesideThePrompt)
{
    const AnsiString path = FromFileSystemPath(temp_.path().toStdString()) + "/plan.vp3";
    {
        // The drawing is written through a document of its own, which is gone at the end of the
        // block. The window then reads the file alone.
        TPageData saved;
        saved.CreateLayer(0, "0", true, true, true, true, true, 1.0);
        saved.AddLine(0, 0, 10, 10, 0, 1);
        ASSERT_TRUE(saved.SaveToFile(path));
    }
    QProgressBar* bar = main_->ProgressBar1();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->parentWidget(), Bar());
    ProgressWatch watch;
    watch.prompt = main_->StatusPanel(0);
    bar->installEventFilter(&watch);
    const int promptWidth = main_->StatusPanel(0)->width();
    const int sheetWidth = main_->StatusPanel(1)->width();
    // The first panel reaches up to the second.
    const int firstPanelReach = main_->StatusPanel(1)->x();
    ASSERT_GE(firstPanelReach, promptWidth);
    ASSERT_TRUE(main_->OpenDocument(path));
    QCoreApplication::processEvents();
    ASSERT_EQ(watch.shown.size(), 1u);
    // The bar lies over the second panel, 2 pixels in from its start and ending with it. If that
    // panel starts at 700 and is 200 wide, the bar covers columns 702 to 899.
    EXPECT_EQ(watch.shown[0], QRect(firstPanelReach + 2, 2, sheetWidth - 2, 18));
    EXPECT_EQ(watch.promptWidths[0], promptWidth);
    EXPECT_EQ(watch.hidden, 1);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(main_->StatusPanel(0)->width(), promptWidth);
    EXPECT_EQ(Prompt(), QString());
    // The bar outlives this test's local filter, so the filter is taken off before it goes out of
    // scope.
    bar->removeEventFilter(&watch);
}

// ------------------------------------------------------------------- help

TEST_F(ShellPiecesTest, HelpWithoutItsPageSaysSoAndOpensNothing)
{
    main_->Action(TActionId::HelpAction)->trigger();
    const AnsiString page = TDefFolder::GetProgramFolder() + "/kuvo_help/index.htm";
    // The test depends on there being no help page beside the program under test. If there were
    // one, the message checked next would not be due.
    ASSERT_FALSE(FileExists(page));
    EXPECT_EQ(prompter_.Texts(), (std::vector<AnsiString>{page, S(u8"ヘルプファイルが見つかりませんでした。")}));
    EXPECT_TRUE(opener_.Urls().empty());
    EXPECT_EQ(main_->HelpFile, "kuvo_help/index.htm");
}

TEST_F(ShellPiecesTest, AHelpPageIsOpenedAsAFileByItsUrl)
{
    const AnsiString folder = FromFileSystemPath(temp_.path().toStdString());
    struct Case {
        const char* page;
        bool present;
    };
    // A folder under the page's name must count as missing just like no entry at all. The last
    // name mixes Japanese letters, blanks, a semicolon and quotes, which a URL cannot all carry as
    // they are.
    for (const Case& c : {Case{"index.htm", true}, Case{"missing.htm", false}, Case{"a folder", false},
                          Case{"名前 with blanks; and a \"quote\".htm", true}}) {
        const AnsiString path = folder + "/" + Sjis(std::string_view(c.page));
        if (c.present) {
            ASSERT_TRUE(SafeSaveFile(path, "<html></html>"));
        } else if (std::string_view(c.page) == "a folder") {
            ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(FileSystemPath(path))));
        }
        // Opener and prompter are new for each page, so the counts below speak of one call alone.
        ScriptedDesktopOpener opener;
        ScopedDesktopOpener installed(opener);
        ScriptedPrompter prompter;
        ScopedPrompter quiet(prompter);
        ShowHelpPage(path);
        if (c.present) {
            ASSERT_EQ(opener.Urls().size(), 1u) << c.page;
            EXPECT_TRUE(opener.Urls()[0].isLocalFile()) << c.page;
            // Turning the URL back into a path must give the very name of the file, so its special
            // characters have to be escaped on the way in and restored on the way out.
            EXPECT_EQ(opener.Urls()[0].toLocalFile().toStdString(), FileSystemPath(path)) << c.page;
            EXPECT_TRUE(prompter.Texts().empty()) << c.page;
        } else {
            EXPECT_TRUE(opener.Urls().empty()) << c.page;
            EXPECT_EQ(prompter.Texts(), (std::vector<AnsiString>{path, S(u8"ヘルプファイルが見つかりませんでした。")}))
                << c.page;
        }
    }
}

TEST_F(ShellPiecesTest, TheAboutBoxAnimatesFromItsFirstPicture)
{
    bool ran = false;
    // This script stands for the user while the box is open. The click on OK at its end lets the
    // modal command return.
    dialogs_.Add([&ran](QDialog& shown) {
        auto* box = dynamic_cast<TAboutBox*>(&shown);
        ASSERT_NE(box, nullptr);
        ran = true;
        EXPECT_EQ(box->windowTitle(), U("バージョン情報"));
        EXPECT_TRUE(box->windowFlags() & Qt::Tool);
        EXPECT_NEAR(box->windowOpacity(), 200.0 / 255.0, 0.01);
        EXPECT_EQ(box->ProductName()->text(), U("Kuvo Draw "));
        EXPECT_FALSE(box->Version()->text().isEmpty());
        EXPECT_TRUE(box->OkButton()->isDefault());
        EXPECT_EQ(box->PaintBox1()->size(), QSize(32, 32));
        EXPECT_EQ(box->Timer1()->interval(), 500);
        EXPECT_TRUE(box->Timer1()->isActive());
        const std::vector<QImage>& frames = TAboutBox::Frames();
        // Steps the timer's handler by hand instead of waiting 500 ms for each picture, then
        // compares both the kept frame and what the paint box draws. All pictures are brought to
        // one pixel format, as QImage also tells images apart by their format.
        const auto expectFrame = [box, &frames](int k, int tick) {
            box->Timer1Timer();
            EXPECT_EQ(box->ShownFrame().format(), QImage::Format_RGB888) << tick;
            EXPECT_EQ(box->ShownFrame(), frames[std::size_t(k)].convertToFormat(QImage::Format_RGB888))
                << "tick " << tick << " frame " << k;
            EXPECT_EQ(box->PaintBox1()->grab().toImage().convertToFormat(QImage::Format_RGB888),
                      frames[std::size_t(k)].convertToFormat(QImage::Format_RGB888))
                << "tick " << tick;
        };
        box->FormActivate();
        // Ten ticks over eight pictures: ticks 8 and 9 must show pictures 0 and 1 again, which
        // proves the wrap at the end.
        for (int tick = 0; tick < 10; ++tick)
            expectFrame(tick % 8, tick);
        // Activated again, it starts from the first picture.
        box->FormActivate();
        expectFrame(0, 100);
        expectFrame(1, 101);
        QTest::mouseClick(box->OkButton(), Qt::LeftButton);
    });
    main_->Action(TActionId::HelpAbout1)->trigger();
    EXPECT_TRUE(ran);
    EXPECT_EQ(dialogs_.LeftOpen(), 0);
    // Eight pictures of 32 x 32, each its own.
    const std::vector<QImage>& frames = TAboutBox::Frames();
    ASSERT_EQ(frames.size(), 8u);
    // Each picture is compared with those before it, 28 pairs in all, so no picture can stand in
    // the row twice.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].size(), QSize(32, 32));
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(frames[i], frames[j]) << i << " " << j;
    }
}

// ---------------------------------------------------------- toolbar dialog

// The toolbar dialog opens the first time with its frame's right edge on the
// main window's frame's right edge, 219 pixels below its top, and keeps
// that place; the about box's frame stands in the middle of the screen.
TEST_F(ShellPiecesTest, TheToolbarDialogAndTheAboutBoxArePlacedByTheirFrames)
{
    const QRect area = main_->screen()->availableGeometry();
    // The window must be in its normal state for the geometry set next to take effect, and its
    // frame is measured only once it is exposed.
    main_->showNormal();
    main_->setGeometry(area.left() + 40, area.top() + 60, area.width() / 2, area.height() / 2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    QCoreApplication::processEvents();
    {
        // The main window's place as it keeps it: its frame's corner, its
        // client's width.
        TMemIniFile ini(IniFile());
        ini.WriteInteger("mForm", "Left", main_->x());
        ini.WriteInteger("mForm", "Top", main_->y());
        ini.WriteInteger("mForm", "Width", main_->width());
        ASSERT_TRUE(ini.UpdateFile());
    }
    const QRect mainFrame = main_->frameGeometry();
    QRect toolbar, about;
    // The dialog's frame can be measured only while it is open, so the script notes it and then
    // closes it by Cancel.
    dialogs_.Add([&](QDialog& shown) {
        ASSERT_NE(dynamic_cast<TToolSetupDlg*>(&shown), nullptr);
        toolbar = shown.frameGeometry();
        QTest::mouseClick(static_cast<TToolSetupDlg&>(shown).CancelButton(), Qt::LeftButton);
    });
    main_->Action(TActionId::ShowToolSetupAction)->trigger();
    EXPECT_EQ(toolbar.right(), mainFrame.right());
    EXPECT_EQ(toolbar.top(), mainFrame.top() + 219);
    {
        // The place is stored even though the dialog was cancelled, and as the corner of its
        // frame.
        const TMemIniFile ini(IniFile());
        EXPECT_EQ(ini.ReadInteger("twForm", "Left", -1), toolbar.left());
        EXPECT_EQ(ini.ReadInteger("twForm", "Top", -1), toolbar.top());
    }
    dialogs_.Add([&](QDialog& shown) {
        ASSERT_NE(dynamic_cast<TAboutBox*>(&shown), nullptr);
        about = shown.frameGeometry();
        QTest::mouseClick(static_cast<TAboutBox&>(shown).OkButton(), Qt::LeftButton);
    });
    main_->Action(TActionId::HelpAbout1)->trigger();
    ASSERT_FALSE(about.isEmpty());
    // As far on the left as on the right, above as below (a pixel apart
    // where the difference is odd).
    EXPECT_LE(std::abs((about.left() - area.left()) - (area.right() - about.right())), 1);
    EXPECT_LE(std::abs((about.top() - area.top()) - (area.bottom() - about.bottom())), 1);
}

TEST_F(ShellPiecesTest, TheToolbarDialogShowsAndHidesTheSevenToolbarsAfterOk)
{
    // The names, the check boxes, the captions and the wanted states below all run in this order
    // and are matched by index. The fifth toolbar, Toolbar_Arri, belongs to CheckBox_Color.
    const char* const names[] = {"ToolBar_File", "ToolBar_Edit", "ToolBar_Show",   "ToolBar_Insert",
                                 "Toolbar_Arri", "ToolBar_Sen",  "ToolBar_Polygon"};
    // Two of the seven and the separate Toolbar_Get start hidden, so the boxes at index 1 and 5
    // must open unticked.
    main_->Toolbar("ToolBar_Edit")->hide();
    main_->Toolbar("ToolBar_Sen")->hide();
    main_->Toolbar("Toolbar_Get")->hide();
    QPoint shownAt;
    const auto boxesOf = [](TToolSetupDlg& d) {
        return std::vector<QCheckBox*>{d.CheckBox_File,  d.CheckBox_Edit, d.CheckBox_Show,   d.CheckBox_Insert,
                                       d.CheckBox_Color, d.CheckBox_Sen,  d.CheckBox_Polygon};
    };
    dialogs_.Add([&](QDialog& shown) {
        auto* d = dynamic_cast<TToolSetupDlg*>(&shown);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), U("ツールウインドウの表示"));
        EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
        const std::vector<QCheckBox*> boxes = boxesOf(*d);
        const char* const captions[] = {"ファイル", "編集", "表示", "挿入", "色と線種", "文字、線、円弧、ベジェ", "面、ポリゴン"};
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i]->text(), U(captions[i]));
            EXPECT_EQ(boxes[i]->isChecked(), i != 1 && i != 5) << names[i];
        }
        // The click goes 4 pixels in from the left, onto the tick itself. The middle of a wide
        // check box can lie beyond its caption, where a click has no effect.
        QTest::mouseClick(d->CheckBox_Edit, Qt::LeftButton, {}, QPoint(4, d->CheckBox_Edit->height() / 2));
        QTest::mouseClick(d->CheckBox_File, Qt::LeftButton, {}, QPoint(4, d->CheckBox_File->height() / 2));
        QTest::mouseClick(d->CheckBox_Polygon, Qt::LeftButton, {}, QPoint(4, d->CheckBox_Polygon->height() / 2));
        shownAt = d->pos();
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    main_->Action(TActionId::ShowToolSetupAction)->trigger();
    EXPECT_EQ(dialogs_.LeftOpen(), 0);
    // Edit was hidden and gets ticked, so it appears. File and Polygon were shown and get
    // unticked, so they go. Sen was hidden and is not touched, so it stays hidden.
    const bool wanted[] = {false, true, true, true, true, false, false};
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(!main_->Toolbar(names[i])->isHidden(), wanted[i]) << names[i];
    // The reference toolbar is none of them.
    EXPECT_TRUE(main_->Toolbar("Toolbar_Get")->isHidden());
    // Its place is kept for the next time.
    const TMemIniFile ini(IniFile());
    EXPECT_EQ(ini.ReadInteger("twForm", "Left", -1), shownAt.x());
    EXPECT_EQ(ini.ReadInteger("twForm", "Top", -1), shownAt.y());

    // Cancel changes nothing, and keeps the place too.
    dialogs_.Add([&](QDialog& shown) {
        auto* d = dynamic_cast<TToolSetupDlg*>(&shown);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->pos(), shownAt);
        // Every box is ticked before the cancel, so if the dialog applied its boxes anyway, the
        // hidden toolbars would appear.
        for (QCheckBox* box : boxesOf(*d))
            box->setChecked(true);
        // The dialog is moved before it is cancelled, so the stored place must differ from the
        // earlier one by exactly 5 and 7.
        d->move(shownAt + QPoint(5, 7));
        QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
    });
    main_->Action(TActionId::ShowToolSetupAction)->trigger();
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(!main_->Toolbar(names[i])->isHidden(), wanted[i]) << names[i];
    const TMemIniFile after(IniFile());
    EXPECT_EQ(after.ReadInteger("twForm", "Left", -1), shownAt.x() + 5);
    EXPECT_EQ(after.ReadInteger("twForm", "Top", -1), shownAt.y() + 7);
}

// ----------------------------------------------------------------- palette

TEST_F(ShellPiecesTest, ThePaletteCommandOpensThePaletteDialog)
{
    bool ran = false;
    dialogs_.Add([&](QDialog& shown) {
        auto* d = dynamic_cast<TColorSetDlg*>(&shown);
        ASSERT_NE(d, nullptr);
        ran = true;
        // The colour picker's palette.
        const TDPalette& picker = main_->AttributeBar().PopupColorDlg()->Palette();
        // One palette entry, at index 5, is compared as a sample of the dialog having taken over
        // the picker's colours.
        EXPECT_EQ(d->Palette().GetColor(5), picker.GetColor(5));
        QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
    });
    main_->Action(TActionId::SetPaletteAction)->trigger();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(prompter_.Texts().empty());
}

// -------------------------------------------------- the File menu's submenus

// The export and the options stand one level down in the File menu, after
// its own commands and before the recent files: エクスポート holds the JWC
// export and the figure save with their keys, オプション the palette and
// the toolbar dialog. No other menu holds them, each runs from its item,
// and the listing shows them under their submenus.
TEST_F(ShellPiecesTest, TheFileMenuHoldsTheExportAndTheOptionsOneLevelDown)
{
    using A = TActionId;
    struct Submenu {
        const char* caption;
        std::vector<TActionId> items;
        std::vector<QKeySequence> keys;
    };
    // An empty key sequence stands for an item that must have no shortcut.
    const Submenu submenus[] = {
        {"エクスポート(&X)", {A::ExportJwcAction, A::EditSelectSaveAction},
         {QKeySequence(Qt::CTRL | Qt::Key_J), QKeySequence(Qt::Key_F5)}},
        {"オプション(&T)", {A::SetPaletteAction, A::ShowToolSetupAction}, {QKeySequence(), QKeySequence()}},
    };
    // Menus opened from one another are a stack of popups. Each close uncovers the next, so the
    // loop runs until none is left.
    const auto closeMenus = [] {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    };
    QMenu* file = OpenMenu("ファイル(&F)");
    ASSERT_NE(file, nullptr);
    const QList<QAction*> items = file->actions();
    std::vector<QString> captions;
    // The index of the last submenu is kept to compare it with the place of the recent files. With
    // no submenu it stays -1, but then the captions already fail.
    qsizetype lastSubmenu = -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->menu() != nullptr) {
            captions.push_back(items[i]->text());
            lastSubmenu = i;
        }
    EXPECT_EQ(captions, (std::vector<QString>{U("エクスポート(&X)"), U("オプション(&T)")}));
    // indexOf() gives -1 for an action that is not in the menu, so this is ruled out before the
    // order is compared.
    const qsizetype recentFiles = items.indexOf(file->findChild<QAction*>(QStringLiteral("FIleMenuSen")));
    ASSERT_GE(recentFiles, 0);
    EXPECT_LT(lastSubmenu, recentFiles);
    for (const Submenu& submenu : submenus) {
        SCOPED_TRACE(submenu.caption);
        QMenu* opened = OpenSubmenu(*file, submenu.caption);
        ASSERT_NE(opened, nullptr);
        std::vector<QAction*> wanted;
        for (const TActionId id : submenu.items)
            wanted.push_back(main_->Action(id));
        const QList<QAction*> shown = opened->actions();
        // The actions are compared as pointers and in order. A missing, added or moved item fails,
        // and so does a copy of the right one under the same caption.
        EXPECT_EQ(std::vector<QAction*>(shown.begin(), shown.end()), wanted);
        for (std::size_t i = 0; i < wanted.size() && i < submenu.keys.size(); ++i)
            EXPECT_EQ(wanted[i]->shortcut(), submenu.keys[i]) << Utf8(wanted[i]->text());
    }
    closeMenus();
    // No other menu holds them.
    std::vector<const QMenu*> menus;
    for (QAction* title : main_->findChild<QMenuBar*>()->actions())
        if (title->menu() != nullptr)
            menus.push_back(title->menu());
    // The list grows while it is walked, as each submenu is added at the end, so menus at any
    // depth are reached. It is walked by index because push_back can move the elements.
    for (std::size_t i = 0; i < menus.size(); ++i)
        for (const QAction* item : menus[i]->actions())
            if (item->menu() != nullptr)
                menus.push_back(item->menu());
    for (const Submenu& submenu : submenus)
        for (const TActionId id : submenu.items) {
            const auto holders = std::count_if(menus.begin(), menus.end(), [&](const QMenu* menu) {
                return menu->actions().contains(main_->Action(id));
            });
            // Exactly one menu may hold the action: 0 would mean it was lost, 2 that it also
            // stands elsewhere.
            EXPECT_EQ(holders, 1) << ActionName(id);
        }

    // Each runs from its item: the palette and the toolbar dialog open...
    const auto choose = [&](const char* caption, TActionId id) {
        QMenu* menu = OpenMenu("ファイル(&F)");
        ASSERT_NE(menu, nullptr);
        QMenu* submenu = OpenSubmenu(*menu, caption);
        ASSERT_NE(submenu, nullptr);
        ASSERT_TRUE(main_->Action(id)->isEnabled()) << ActionName(id);
        ChooseItem(*submenu, main_->Action(id));
        closeMenus();
    };
    std::vector<std::string> shown;
    dialogs_.Add([&](QDialog& d) {
        // The kind of dialog is noted in order of opening, so the comparison below also catches
        // the two commands being swapped.
        shown.push_back(dynamic_cast<TColorSetDlg*>(&d) != nullptr ? "palette" : "other");
        d.reject();
    });
    choose("オプション(&T)", A::SetPaletteAction);
    dialogs_.Add([&](QDialog& d) {
        shown.push_back(dynamic_cast<TToolSetupDlg*>(&d) != nullptr ? "toolbars" : "other");
        d.reject();
    });
    choose("オプション(&T)", A::ShowToolSetupAction);
    EXPECT_EQ(shown, (std::vector<std::string>{"palette", "toolbars"}));
    EXPECT_EQ(dialogs_.LeftOpen(), 0);
    // ... and, with a line selected, the export and the figure save ask
    // where to write.
    form_->PageData->Selection = {form_->PageData->AddLine(10, 10, 50, 30, 0, 1)};
    // This comes after the selection is set and before the choices, because choose() asserts that
    // the export and the figure save are enabled.
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    // One cancel is queued for each command. The requests are still recorded, and their default
    // endings tell which of the two commands asked.
    chooser_.AddCancel();
    choose("エクスポート(&X)", A::ExportJwcAction);
    chooser_.AddCancel();
    choose("エクスポート(&X)", A::EditSelectSaveAction);
    ASSERT_EQ(chooser_.Requests().size(), 2u);
    EXPECT_EQ(chooser_.Requests()[0].defaultExt, ".jwc");
    EXPECT_EQ(chooser_.Requests()[1].defaultExt, ".pdz");

    // The listing: each submenu with its items one blank further in.
    const AnsiString target = FromFileSystemPath(temp_.path().toStdString()) + "/menus.html";
    chooser_.AddChoice(target);
    main_->activateWindow();
    // A shortcut is acted on only in the active window, so the test waits for that before it sends
    // the key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    QTest::keyClick(main_.get(), Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    const std::vector<AnsiString> lines = Lines(ReadAll(target));
    // An entry is its caption, its key in brackets if it has one, and a line with a bare break.
    // The blanks at the start of a line give the depth: one for a submenu, two for its items.
    const std::vector<AnsiString> wanted = {
        S(u8" <b><FONT COLOR=#00B000>エクスポート</FONT></b><br>"),
        "<br>",
        S(u8"  <b><FONT COLOR=#00B000>JW_CADファイル</FONT></b><br>"),
        "  [ Ctrl+J ]<br>",
        "<br>",
        S(u8"  <b><FONT COLOR=#00B000>図形保存</FONT></b><br>"),
        "  [ F5 ]<br>",
        "<br>",
        S(u8" <b><FONT COLOR=#00B000>オプション</FONT></b><br>"),
        "<br>",
        S(u8"  <b><FONT COLOR=#00B000>パレット</FONT></b><br>"),
        "<br>",
        S(u8"  <b><FONT COLOR=#00B000>ツールウインドの表示設定</FONT></b><br>"),
        "<br>",
    };
    // The lines must be found as one unbroken run, so an extra entry between them fails as much as
    // a missing one.
    const auto at = std::search(lines.begin(), lines.end(), wanted.begin(), wanted.end());
    EXPECT_NE(at, lines.end());
}

// ----------------------------------------------------------------- listing

TEST_F(ShellPiecesTest, TheListingIsWrittenWhereTheUserSays)
{
    const AnsiString target = FromFileSystemPath(temp_.path().toStdString()) + "/menus.html";
    chooser_.AddChoice(target);
    main_->Action(TActionId::SaveMenuItemsAction)->trigger();
    ASSERT_EQ(chooser_.Requests().size(), 1u);
    const FileChooser::Request& request = chooser_.Requests()[0];
    // The name and folder offered are checked on the request itself. The script then answers with
    // another path, and the listing must be found there.
    EXPECT_EQ(request.fileName, "kuvo.html");
    EXPECT_EQ(request.folder, FromFileSystemPath(QDir::currentPath().toStdString()));
    const std::vector<AnsiString> lines = Lines(ReadAll(target));
    // The lines are read by fixed index next. A file that was not written gives no lines and stops
    // the test here.
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], S(u8"<b>■コマンドメニュー</b><br>"));
    EXPECT_EQ(lines[1], "<br>");
    EXPECT_EQ(lines[2], S(u8"<b><FONT COLOR=#00B000>ファイル</FONT></b><br>"));
    EXPECT_EQ(lines[3], "<br>");
    EXPECT_EQ(lines[4], S(u8" <b><FONT COLOR=#00B000>新規作成</FONT></b><br>"));
    const auto at = [&lines](const AnsiString& line) { return std::find(lines.begin(), lines.end(), line); };
    const auto heading = at(S(u8"<b>■ショートカットキー</b><br>"));
    ASSERT_NE(heading, lines.end());
    EXPECT_EQ(*(heading - 1), "<br>");
    EXPECT_EQ(*(heading + 1), "<br>");
    // The shortcuts run from two lines after their heading to the end of the file, past the
    // heading and its blank line.
    const std::vector<AnsiString> shortcuts(heading + 2, lines.end());
    // CompareText serves as "comes before", so neighbours that compare as equal are in order too.
    EXPECT_TRUE(std::is_sorted(shortcuts.begin(), shortcuts.end(), [](const AnsiString& a, const AnsiString& b) {
        return CompareText(a, b) < 0;
    }));
    EXPECT_NE(std::find(shortcuts.begin(), shortcuts.end(), S(u8"Ctrl+Shift+F12\u3000メニュー項目をファイルに出力<br>")),
              shortcuts.end());
    // In the list of shortcuts the caption keeps its access key mark, "(&H)", while the same
    // command appears without it in the menu part above.
    EXPECT_NE(std::find(shortcuts.begin(), shortcuts.end(), S(u8"F1\u3000ヘルプ(&H)<br>")), shortcuts.end());
    // The help item in its menu, with its shortcut; the about item has none.
    const auto help = at(S(u8" <b><FONT COLOR=#00B000>ヘルプ</FONT></b><br>"));
    ASSERT_NE(help, lines.end());
    EXPECT_EQ(*(help + 1), S(u8" [ F1 ]<br>"));
    const auto about = at(S(u8" <b><FONT COLOR=#00B000>バージョン情報</FONT></b><br>"));
    ASSERT_NE(about, lines.end());
    // A command without a shortcut has the break right after its caption, where the help item has
    // its key.
    EXPECT_EQ(*(about + 1), "<br>");
    // Such a command may not turn up in the second part at all.
    for (const AnsiString& line : shortcuts)
        EXPECT_EQ(line.find(S(u8"バージョン情報")), AnsiString::npos) << line;
}

TEST_F(ShellPiecesTest, AListingNotWrittenSaysSoAndACancelWritesNothing)
{
    const AnsiString folder = FromFileSystemPath(temp_.path().toStdString());
    chooser_.AddCancel();
    main_->Action(TActionId::SaveMenuItemsAction)->trigger();
    EXPECT_TRUE(prompter_.Texts().empty());
    // The folder is new for the test, so any listing found in it would have been written in spite
    // of the cancel.
    EXPECT_TRUE(QDir(temp_.path()).entryList({QStringLiteral("*.html")}, QDir::Files).isEmpty());
    // The folder in this path is not there, so the listing cannot be written, and the message must
    // name the path that failed.
    const AnsiString nowhere = folder + "/no such folder/menus.html";
    chooser_.AddChoice(nowhere);
    main_->Action(TActionId::SaveMenuItemsAction)->trigger();
    ASSERT_EQ(prompter_.Texts().size(), 1u);
    EXPECT_NE(prompter_.Texts()[0].find(nowhere), AnsiString::npos);
}

// ------------------------------------------------------ as the user works

TEST_F(ShellPiecesTest, AUserClicksTheLayerPanelPressesF1AndListsTheMenus)
{
    // The layer panel: the layer list opens.
    bool listed = false;
    dialogs_.Add([&listed](QDialog& shown) {
        listed = dynamic_cast<TRefLayerDlg*>(&shown) != nullptr;
        shown.reject();
    });
    ClickBar(Middle(main_->LayerPanelRect()));
    EXPECT_TRUE(listed);
    // F1: the page is not beside the program.
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    QTest::keyClick(main_.get(), Qt::Key_F1);
    // The first text is the path of the page and the second the message, as when the command is
    // run from its action.
    ASSERT_EQ(prompter_.Texts().size(), 2u);
    EXPECT_EQ(prompter_.Texts()[1], S(u8"ヘルプファイルが見つかりませんでした。"));
    EXPECT_TRUE(opener_.Urls().empty());
    // Ctrl+Shift+F12: the chooser asks where the listing goes.
    chooser_.AddCancel();
    QTest::keyClick(main_.get(), Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(chooser_.Requests().size(), 1u);
    EXPECT_EQ(chooser_.Requests()[0].fileName, "kuvo.html");
    // The colour picker shown leaves the main window the active one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    main_->Action(TActionId::AttrSetPenColorAction)->trigger();
    TPopupColorDlg* picker = main_->AttributeBar().PopupColorDlg();
    ASSERT_TRUE(picker->isVisible());
    QCoreApplication::processEvents();
    // The picker may be visible but must not take the focus of the window, so that shortcuts typed
    // next still reach the main window.
    EXPECT_TRUE(main_->isActiveWindow());
    EXPECT_EQ(QApplication::activeWindow(), main_.get());
    // The picker is a window of its own and is put away again, so that it does not stay up when
    // the test ends.
    picker->hide();
}

}  // namespace
