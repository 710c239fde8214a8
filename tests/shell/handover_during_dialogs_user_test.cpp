// A later start hands a drawing B over while a dialog of drawing A is up,
// or while a macro run on A waits for its outside program: the running
// copy opens B and brings it to the front. What the dialog or the macro
// then applies goes to A, the drawing it was started for; B keeps its
// figures, its pictures, its undo list and its file, stays in front as the
// active drawing with the keyboard, and the title and the status bar name
// it.

#include "tests/shell/running_copy_fixture.h"

#include "../common/figure_file_lines.h"
#include "../common/pictures.h"
#include "dialogs/attrselectdlg.h"
#include "dialogs/griddlg.h"
#include "dialogs/layerlistdlg.h"
#include "dialogs/refform.h"
#include "dialogs/sheetsizedlg.h"
#include "dialogs/typedlimitedit.h"
#include "dialogs/texturelistdlg.h"
#include "dialogs/zukeidlg.h"
#include "figures/polygon.h"
#include "figures/selectsetting.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/processrunner.h"
#include "platform/scripteddialogs.h"
#include "render/mixstream.h"
#include "shell/actiondesigns.h"
#include "shell/attributebar.h"
#include "tests/dialogs/scripted_file_browser.h"
#include "tests/shell/later_copy.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kImagePlacementMode = 117;

// A file chooser whose dialog stands up, modal, while something happens
// meanwhile (a later start), and then answers as the scripted one does.
class ChooserWithSomethingMeanwhile : public ScriptedFileChooser {
public:
    std::function<void()> meanwhile;

protected:
    bool AskOpenFile(QWidget* parent, const Request& request, AnsiString& chosen) override
    {
        StandUp(parent);
        return ScriptedFileChooser::AskOpenFile(parent, request, chosen);
    }
    bool AskSaveFile(QWidget* parent, const Request& request, AnsiString& chosen) override
    {
        StandUp(parent);
        return ScriptedFileChooser::AskSaveFile(parent, request, chosen);
    }

private:
    void StandUp(QWidget* parent)
    {
        if (std::function<void()> happen = std::exchange(meanwhile, nullptr)) {
            QDialog up(parent);
            QTimer::singleShot(0, &up, [&] {
                happen();
                up.accept();
            });
            up.exec();
        }
    }
};

class HandOverDuringDialogsUserTest : public RunningCopyTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningCopyTest::SetUp());
        a_ = form_;
        a_->PageData->AddLine(0, 0, 50, 0, 0, 1);
        a_->PageData->Page->modified = 0;
        a_->RedrawView(true);
        bPath_ = folder_.filePath(QStringLiteral("b.vp3"));
        ASSERT_NO_FATAL_FAILURE(SaveB());
    }

    static AnsiString Name(const QString& path) { return FromFileSystemPath(path.toStdString()); }
    AnsiString FileIn(const char* name) const { return Name(folder_.filePath(QString::fromUtf8(name))); }
    // A picture file of the folder.
    AnsiString PictureFile(const char* name, QColor color) const
    {
        const AnsiString path = FileIn(name);
        EXPECT_TRUE(SafeSaveFile(path, kuvo_test::EncodedPicture(8, 8, color)));
        return path;
    }
    static void AddPictures(TPageData& doc, const std::vector<const char*>& names)
    {
        for (const char* name : names)
            doc.Images->AddEntryFromMemory(name, ".png", kuvo_test::EncodedPicture(8, 8, Qt::green));
        doc.RebuildThumbnails();
    }
    static std::vector<AnsiString> PictureNames(const TPageData& doc)
    {
        std::vector<AnsiString> names;
        for (int i = 0; i < doc.Images->Count(); ++i)
            names.push_back(doc.Images->GetEntryName(i));
        return names;
    }
    // B: three lines and a square filled with its first of two pictures,
    // on a sheet of its own size.
    void SaveB() const
    {
        TPageData doc;
        doc.CreateLayer(0, "B", true, true, true, true, true, 1.0);
        for (int i = 0; i < 3; ++i)
            doc.AddLine(0, 10 * i, 100, 10 * i, 0, 1);
        AddPictures(doc, {"b0", "b1"});
        TPolygon* square = NewSquare(0, 50, 20);
        square->imageIndex = 0;
        square->textureWidth = 20;
        square->textureHeight = 20;
        doc.CurrentLayer()->AddChild(square);
        doc.CurrentLayer()->TakeBoundsOfChildren();
        doc.Page->width = 1000;
        doc.Page->height = 700;
        ASSERT_TRUE(doc.SaveToFile(Name(bPath_)));
    }
    // B as it was written: its figures, its definitions and its pictures.
    static void ExpectB(const TPageData& doc)
    {
        ASSERT_NE(doc.CurrentLayer(), nullptr);
        EXPECT_EQ(doc.CurrentLayer()->GetCount(), 4);
        EXPECT_EQ(doc.Reference->GetCount(), 0);
        EXPECT_EQ(PictureNames(doc), (std::vector<AnsiString>{"b0", "b1"}));
        auto* square = dynamic_cast<const TPolygon*>(doc.CurrentLayer()->GetChild(3));
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->imageIndex, 0);
        EXPECT_EQ(doc.Page->width, 1000);
    }
    // A later start handing over the folder's file of that name (a new
    // drawing when there is none); b_ is then the drawing it opened.
    void LaterStartHandsOver(const char* name)
    {
        QProcess later;
        ASSERT_TRUE(RunLaterCopy(later, {folder_.filePath(QString::fromUtf8(name))}, folder_.path()))
            << later.readAll().toStdString();
        EXPECT_EQ(later.exitCode(), 0) << later.readAll().toStdString();
        for (QMdiSubWindow* window : main_->DocumentWindows()) {
            TChildForm* form = windows_->FormOf(*window);
            if (form->PageData->FileName == name)
                b_ = form;
        }
        ASSERT_NE(b_, nullptr);
    }
    // The later start that hands B over, made while a dialog of A is up.
    void HandOverB()
    {
        ASSERT_NO_FATAL_FAILURE(LaterStartHandsOver("b.vp3"));
        ASSERT_EQ(main_->ActiveForm(), b_.data());
        bSheet_ = main_->StatusPanel(int(TStatusPanel::Sheet))->text();
        bLayerScale_ = main_->StatusPanel(int(TStatusPanel::LayerScale))->text();
        bTexture_ = b_->PageData->Page->imageIndex;
    }
    // B after A's dialog: as handed over, in front and named; a click of
    // the tool in front puts nothing into it; saved, it writes its own
    // figures.
    void ExpectBAsHandedOver()
    {
        ASSERT_NE(b_, nullptr);
        EXPECT_EQ(main_->ActiveForm(), b_.data());
        EXPECT_EQ(main_->windowTitle(), U("kuvo - b.vp3"));
        EXPECT_EQ(main_->StatusPanel(int(TStatusPanel::Sheet))->text(), bSheet_);
        EXPECT_EQ(main_->StatusPanel(int(TStatusPanel::LayerScale))->text(), bLayerScale_);
        EXPECT_EQ(b_->PageData->Page->modified, 0);
        EXPECT_EQ(b_->UndoCount(), 0);
        EXPECT_EQ(b_->PageData->Page->imageIndex, bTexture_);
        ASSERT_NO_FATAL_FAILURE(ExpectB(*b_->PageData));
        QTest::mouseClick(b_->PaintBox(), Qt::LeftButton, {}, ToPixel(*b_, 300, 300));
        EXPECT_EQ(b_->PageData->CurrentLayer()->GetCount(), 4);
        prompter_.AddAnswer(MessageResult::Ok);  // 上書き保存してよいですか？
        main_->Action(TActionId::FileSave1)->trigger();
        EXPECT_TRUE(prompter_.AllAnswersUsed());
        TPageData saved;
        ASSERT_TRUE(saved.LoadFromFile(Name(bPath_)));
        ExpectB(saved);
    }
    // A's one line, which no dialog here touches.
    void ExpectAsFigures() const
    {
        ASSERT_NE(a_, nullptr);
        ASSERT_EQ(a_->PageData->CurrentLayer()->GetCount(), 1);
        EXPECT_NE(dynamic_cast<TSen*>(a_->PageData->CurrentLayer()->GetChild(0)), nullptr);
    }

    QString bPath_;
    QPointer<TChildForm> a_;
    QPointer<TChildForm> b_;
    QString bSheet_;
    QString bLayerScale_;
    int bTexture_ = 0;
    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
};

// 挿入 > ブロック図形 on A; B handed over; a figure file added, its cell
// picked, 選択: A takes the list's definitions and remembers the choice,
// under one undo step; B keeps its own content.
TEST_F(HandOverDuringDialogsUserTest, TheBlockListsChoiceGoesToItsOwnDrawing)
{
    ScriptedFileBrowser browser;
    ScopedFileBrowser installedBrowser(browser);
    ASSERT_TRUE(kuvo_test::SaveLinesAsFigureFile(FileIn("cross.pdz"), {{-5, 0, 5, 0}, {0, -5, 0, 5}}));
    browser.AddChoice(FileIn("cross.pdz"));
    dialogs_.Add([this](QDialog& d) {
        auto& list = dynamic_cast<TZukeiDlg&>(d);
        ASSERT_NO_FATAL_FAILURE(HandOverB());
        QTest::mouseClick(list.ZukeiAddButton, Qt::LeftButton);
        QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(0, 0).center());
        QTest::mouseClick(list.OKBtn, Qt::LeftButton);
    });
    PressButton(TActionId::InsertBlockAction);
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(dialogs_.LeftOpen(), 0);
    ASSERT_NE(a_, nullptr);
    EXPECT_EQ(a_->PageData->Reference->GetCount(), 1);
    if (a_->PageData->Reference->GetCount() == 1) {
        EXPECT_EQ(static_cast<TGroup*>(a_->PageData->Reference->GetChild(0))->GetCount(), 2);
    }
    EXPECT_EQ(a_->LastBlockIndex, 0);
    EXPECT_EQ(a_->UndoCount(), 1);
    ExpectAsFigures();
    EXPECT_EQ(ToolMode, ActionRow(TActionId::ModeSelectShapesAction).launch.mode);
    ExpectBAsHandedOver();
}

// The texture list's buttons, each worked on A's list after B was handed
// over, and what A's pictures are after them.
struct TTextureListRow {
    const char* button;
    std::vector<AnsiString> picturesOfA;
    int undoStepsOfA;
    int textureOfA;
};

class TextureListDuringHandOverUserTest : public HandOverDuringDialogsUserTest,
                                          public ::testing::WithParamInterface<TTextureListRow> {};

TEST_P(TextureListDuringHandOverUserTest, TheListWorksOnItsOwnDrawing)
{
    const TTextureListRow& row = GetParam();
    AddPictures(*a_->PageData, {"a0", "a1"});
    ScriptedFileChooser chooser;
    ScopedFileChooser installedChooser(chooser);
    chooser.AddChoice(PictureFile("c.png", Qt::red));
    dialogs_.Add([this, &row](QDialog& d) {
        auto& list = dynamic_cast<TTexDlg&>(d);
        ASSERT_NO_FATAL_FAILURE(HandOverB());
        QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(1, 0).center());
        const std::string button = row.button;
        if (button == "削除")
            QTest::mouseClick(list.ImageDeleteButton, Qt::LeftButton);
        else if (button == "追加")
            QTest::mouseClick(list.ImageAddButton, Qt::LeftButton);
        else if (button == "更新")
            QTest::mouseClick(list.ImageChangeButton, Qt::LeftButton);
        QTest::mouseClick(button == "選択" ? list.OKBtn : list.CancelBtn, Qt::LeftButton);
    });
    QTest::mouseClick(main_->AttributeBar().AttrTextureSettingButton, Qt::LeftButton);
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(dialogs_.LeftOpen(), 0);
    ASSERT_NE(a_, nullptr);
    EXPECT_EQ(PictureNames(*a_->PageData), row.picturesOfA);
    EXPECT_EQ(a_->UndoCount(), row.undoStepsOfA);
    EXPECT_EQ(a_->PageData->Page->imageIndex, row.textureOfA);
    ExpectAsFigures();
    // The texture glyph is B's.
    EXPECT_EQ(main_->AttributeBar().AttrTextureButton->toolTip(), U("なし"));
    ExpectBAsHandedOver();
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, TextureListDuringHandOverUserTest,
    ::testing::Values(TTextureListRow{"削除", {"a0"}, 1, -1}, TTextureListRow{"追加", {"a0", "a1", "c"}, 1, -1},
                      TTextureListRow{"更新", {"a0", "c"}, 1, -1}, TTextureListRow{"選択", {"a0", "a1"}, 0, 1}),
    [](const ::testing::TestParamInfo<TTextureListRow>& info) {
        const std::string button = info.param.button;
        return button == "削除" ? "Delete" : button == "追加" ? "Add" : button == "更新" ? "Replace" : "Choose";
    });

// 挿入 > 画像's file dialog open on A while B is handed over; a picture
// chosen: it joins A's pictures as A's current texture, and B, in front,
// neither places a picture of its own nor says it has none.
TEST_F(HandOverDuringDialogsUserTest, ThePictureChosenJoinsItsOwnDrawing)
{
    ChooserWithSomethingMeanwhile chooser;
    ScopedFileChooser installedChooser(chooser);
    chooser.AddChoice(PictureFile("room.png", Qt::blue));
    chooser.meanwhile = [this] { ASSERT_NO_FATAL_FAILURE(HandOverB()); };
    const QString promptOfB = Prompt();
    PressButton(TActionId::InsertImageAction);
    ASSERT_NE(b_, nullptr);
    ASSERT_NE(a_, nullptr);
    EXPECT_EQ(PictureNames(*a_->PageData), std::vector<AnsiString>{"room"});
    EXPECT_EQ(a_->PageData->Page->imageIndex, 0);
    ExpectAsFigures();
    EXPECT_NE(ToolMode, kImagePlacementMode);
    EXPECT_NE(Prompt(), U("配置する画像がありません。"));
    ExpectBAsHandedOver();
}

// A dialog that fits a drawing's view to its sheet, answered on A (or on
// a new drawing) while B was handed over: the drawing behind B, chosen in
// the Window list, shows its new sheet as a fit does.
struct TFitWhenSeenRow {
    const char* name;
    TActionId action;
    bool newDrawing;  // the action opens a drawing of its own
};

class FitWhenSeenUserTest : public HandOverDuringDialogsUserTest,
                            public ::testing::WithParamInterface<TFitWhenSeenRow> {
protected:
    // The drawing's entry chosen in the Window menu: it comes to the front.
    void ChooseInTheWindowList(QMdiSubWindow& window)
    {
        QMenu* menu = OpenMenu("ウィンドウ(&W)");
        ASSERT_NE(menu, nullptr);
        QAction* entry = nullptr;
        for (QAction* item : main_->WindowList()->actions())
            if (item->text() == window.windowTitle())
                entry = item;
        ASSERT_NE(entry, nullptr);
        ASSERT_NO_FATAL_FAILURE(ChooseItem(*menu, entry));
        ASSERT_EQ(main_->ActiveForm(), windows_->FormOf(window));
        QCoreApplication::processEvents();
    }
};

TEST_P(FitWhenSeenUserTest, TheDrawingBehindShowsItsSheetFittedWhenSeenAgain)
{
    const TFitWhenSeenRow& row = GetParam();
    // The view somewhere else than a fit would put it.
    a_->Canvas2d->SetWindow(-700, -100, 0, 300);
    a_->RedrawView(true);
    dialogs_.Add([this](QDialog& d) {
        ASSERT_NO_FATAL_FAILURE(HandOverB());
        const auto retype = [](QLineEdit* box, const char* text) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
        };
        if (auto* sheet = dynamic_cast<TSheetSizeDlg*>(&d)) {
            retype(sheet->LabeledEdit1, "594");
            retype(sheet->LabeledEdit2, "420");
            QTest::mouseClick(sheet->OKBtn, Qt::LeftButton);
        } else {
            auto& grid = dynamic_cast<TGridDlg&>(d);
            retype(grid.ComboBox1->lineEdit(), "20");
            QTest::mouseClick(grid.OKBtn, Qt::LeftButton);
        }
    });
    const std::vector<QMdiSubWindow*> before = main_->DocumentWindows();
    main_->Action(row.action)->trigger();
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(dialogs_.LeftOpen(), 0);
    ASSERT_NE(b_, nullptr);
    ASSERT_EQ(main_->ActiveForm(), b_.data());
    QPointer<QMdiSubWindow> answered;
    for (QMdiSubWindow* window : main_->DocumentWindows()) {
        const bool opened = std::ranges::find(before, window) == before.end();
        if (row.newDrawing ? opened && windows_->FormOf(*window) != b_.data() : windows_->FormOf(*window) == a_.data())
            answered = window;
    }
    ASSERT_NE(answered, nullptr);
    TChildForm* form = windows_->FormOf(*answered);
    if (row.action != TActionId::SetGridAction) {
        EXPECT_EQ(form->PageData->Page->width, 594);
    }

    ASSERT_NO_FATAL_FAILURE(ChooseInTheWindowList(*answered));
    // The whole sheet, centred, as large as the fit's margin of 1.2 lets it
    // be along the side that fills the view.
    const TGPage& page = *form->PageData->Page;
    const QPoint low = ToPixel(*form, page.left, page.top);
    const QPoint high = ToPixel(*form, page.left + page.width, page.top + page.height);
    const QSize box = form->PaintBox()->size();
    EXPECT_NEAR((low.x() + high.x()) / 2.0, box.width() / 2.0, 1.0);
    EXPECT_NEAR((low.y() + high.y()) / 2.0, box.height() / 2.0, 1.0);
    const double across = (high.x() - low.x()) / double(box.width());
    const double down = (low.y() - high.y()) / double(box.height());
    EXPECT_NEAR(std::max(across, down), 1 / 1.2, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FitWhenSeenUserTest,
                         ::testing::Values(TFitWhenSeenRow{"SheetOfA", TActionId::FileNewPerperSizeAction, false},
                                           TFitWhenSeenRow{"GridOfA", TActionId::SetGridAction, false},
                                           TFitWhenSeenRow{"SheetOfANewDrawing", TActionId::FileNew1, true}),
                         [](const ::testing::TestParamInfo<TFitWhenSeenRow>& info) { return info.param.name; });

// The layer list cancelled on A while B was handed over puts A's snapshot
// back, which sets the sheet again but keeps the view: A, seen again, shows
// the part of the drawing it showed before, not its sheet fitted.
TEST_F(FitWhenSeenUserTest, ALayerListCancelledBehindKeepsTheView)
{
    a_->Canvas2d->SetWindow(-700, -100, 0, 300);
    a_->RedrawView(true);
    const QPointF centre(-350, 100);
    dialogs_.Add([this](QDialog& d) {
        ASSERT_NO_FATAL_FAILURE(HandOverB());
        QTest::mouseClick(dynamic_cast<TRefLayerDlg&>(d).CancelBtn, Qt::LeftButton);
    });
    main_->Action(TActionId::LayerDlgAction)->trigger();
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    ASSERT_NE(b_, nullptr);
    ASSERT_EQ(main_->ActiveForm(), b_.data());
    ASSERT_NE(a_, nullptr);
    auto* windowOfA = qobject_cast<QMdiSubWindow*>(a_->parentWidget());
    ASSERT_NE(windowOfA, nullptr);
    ASSERT_NO_FATAL_FAILURE(ChooseInTheWindowList(*windowOfA));
    const QPoint shown = ToPixel(*a_, centre.x(), centre.y());
    const QSize box = a_->PaintBox()->size();
    EXPECT_NEAR(shown.x(), box.width() / 2.0, box.width() / 10.0);
    EXPECT_NEAR(shown.y(), box.height() / 2.0, box.height() / 10.0);
}

// ツール > グリッド設定 answered on A while B was handed over leaves A a fit
// owed for when it is seen. The drawings tiled side by side, B in front,
// the user turns the wheel over A, which zooms A and leaves it behind B.
// A brought in front (a click on its title bar, its entry in the Window
// list) shows the view the user gave it, its width and its place, not the
// sheet fitted again.
enum class TInFrontBy { TitleBar, WindowList };

struct TViewChangedBehindRow {
    const char* name;
    int wheelSteps;  // negative: towards the user, zooming in
    TInFrontBy inFrontBy;
};

class ViewChangedBehindUserTest : public HandOverDuringDialogsUserTest,
                                  public ::testing::WithParamInterface<TViewChangedBehindRow> {
protected:
    // The wheel turned over the middle of the drawing, as the window system
    // delivers it (to the widget under the mouse, passed up to whichever
    // takes it).
    static void TurnTheWheelOver(TChildForm& form, int steps)
    {
        QWidget* box = form.PaintBox();
        const QPoint at = box->rect().center();
        QWheelEvent wheel(QPointF(at), QPointF(box->mapToGlobal(at)), QPoint(), QPoint(0, 120 * steps),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent as the window system's events are: sendEvent would take the
        // mark off, and the wheel would not be passed up.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(box, &wheel);
    }
    void BringInFront(QMdiSubWindow& window, TInFrontBy by)
    {
        if (by == TInFrontBy::TitleBar) {
            const QPoint title(window.width() / 2,
                               window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) / 2);
            QTest::mouseClick(&window, Qt::LeftButton, {}, title);
        } else {
            QMenu* menu = OpenMenu("ウィンドウ(&W)");
            ASSERT_NE(menu, nullptr);
            const QList<QAction*> entries = main_->WindowList()->actions();
            const auto entry = std::find_if(entries.begin(), entries.end(),
                                            [&](QAction* e) { return e->text() == window.windowTitle(); });
            ASSERT_NE(entry, entries.end());
            ASSERT_NO_FATAL_FAILURE(ChooseItem(*menu, *entry));
        }
        QCoreApplication::processEvents();
    }
};

TEST_P(ViewChangedBehindUserTest, ADrawingBroughtInFrontKeepsTheViewTheUserGaveItBehind)
{
    const TViewChangedBehindRow& row = GetParam();
    dialogs_.Add([this](QDialog& d) {
        ASSERT_NO_FATAL_FAILURE(HandOverB());
        auto& grid = dynamic_cast<TGridDlg&>(d);
        grid.ComboBox1->lineEdit()->setFocus();
        grid.ComboBox1->lineEdit()->selectAll();
        QTest::keyClicks(grid.ComboBox1->lineEdit(), "20");
        QTest::mouseClick(grid.OKBtn, Qt::LeftButton);
    });
    QMenu* tools = OpenMenu("ツール(&T)");
    ASSERT_NE(tools, nullptr);
    ASSERT_NO_FATAL_FAILURE(ChooseItem(*tools, main_->Action(TActionId::SetGridAction)));
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(dialogs_.LeftOpen(), 0);
    ASSERT_NE(b_, nullptr);
    ASSERT_NE(a_, nullptr);
    ASSERT_EQ(main_->ActiveForm(), b_.data());

    QMenu* windows = OpenMenu("ウィンドウ(&W)");
    ASSERT_NE(windows, nullptr);
    ASSERT_NO_FATAL_FAILURE(ChooseItem(*windows, main_->Action(TActionId::WindowTileVertical1)));
    QCoreApplication::processEvents();
    ASSERT_EQ(main_->ActiveForm(), b_.data());
    auto* windowOfA = qobject_cast<QMdiSubWindow*>(a_->parentWidget());
    ASSERT_NE(windowOfA, nullptr);
    ASSERT_FALSE(windowOfA->isMaximized());
    const TDCanvas2d::RectD fitted = a_->Canvas2d->Window;

    TurnTheWheelOver(*a_, row.wheelSteps);
    QCoreApplication::processEvents();
    ASSERT_EQ(main_->ActiveForm(), b_.data());
    const TDCanvas2d::RectD given = a_->Canvas2d->Window;
    const double width = given.right - given.left;
    ASSERT_GT(std::fabs(width - (fitted.right - fitted.left)), 1.0) << "the wheel did not zoom A";

    ASSERT_NO_FATAL_FAILURE(BringInFront(*windowOfA, row.inFrontBy));
    ASSERT_EQ(main_->ActiveForm(), a_.data());
    const TDCanvas2d::RectD shown = a_->Canvas2d->Window;
    EXPECT_NEAR(shown.right - shown.left, width, width * 1e-9);
    EXPECT_NEAR(shown.left, given.left, width * 1e-9);
    EXPECT_NEAR(shown.top, given.top, width * 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ViewChangedBehindUserTest,
    ::testing::Values(TViewChangedBehindRow{"ZoomedInThenItsTitleBar", -1, TInFrontBy::TitleBar},
                      TViewChangedBehindRow{"ZoomedOutThenTheWindowList", 1, TInFrontBy::WindowList}),
    [](const ::testing::TestParamInfo<TViewChangedBehindRow>& info) { return info.param.name; });

// A square of A opened in its format dialog (図形編集); B handed over; the
// picture page's 追加 takes a file, and OK: the picture joins A's pictures
// and A's square shows it, seen once A is in front again; B keeps its own.
TEST_F(HandOverDuringDialogsUserTest, TheFormatDialogsPictureJoinsItsOwnDrawing)
{
    TPolygon* square = NewSquare(60, 60, 40);
    square->textureWidth = 40;
    square->textureHeight = 40;
    a_->PageData->CurrentLayer()->AddChild(square);
    a_->PageData->CurrentLayer()->TakeBoundsOfChildren();
    a_->RedrawView(true);
    PressButton(TActionId::ModeSelectShapesAction);
    Click(60, 80);
    ASSERT_EQ(a_->PageData->Selection.size(), 1u);
    ScriptedFileChooser chooser;
    ScopedFileChooser installedChooser(chooser);
    chooser.AddChoice(PictureFile("brick.png", Qt::red));
    dialogs_.Add([this](QDialog& d) {
        auto& format = dynamic_cast<TRefForm&>(d);
        ASSERT_NO_FATAL_FAILURE(HandOverB());
        QTest::mouseClick(format.SpeedButton5, Qt::LeftButton);
        QTest::mouseClick(format.OkButton, Qt::LeftButton);
    });
    LetTheRulesRun();
    main_->Action(TActionId::EditSelectTextAction)->trigger();
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(dialogs_.LeftOpen(), 0);
    ASSERT_NE(a_, nullptr);
    EXPECT_EQ(PictureNames(*a_->PageData), std::vector<AnsiString>{"brick"});
    const auto* shown = dynamic_cast<const TPolygon*>(a_->PageData->CurrentLayer()->GetChild(1));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->imageIndex, 0);
    EXPECT_EQ(a_->PageData->Page->modified, 1);
    ExpectBAsHandedOver();
    // A brought in front again shows the picture in its square.
    for (QMdiSubWindow* window : main_->DocumentWindows())
        if (windows_->FormOf(*window) == a_.data())
            main_->MdiArea()->setActiveSubWindow(window);
    ASSERT_EQ(main_->ActiveForm(), a_.data());
    QCoreApplication::processEvents();
    EXPECT_EQ(QColor(a_->ScreenPicture().Image().pixel(ToPixel(*a_, 80, 80))), QColor(Qt::red));
}

// A's two squares showing its pictures a0 and a1, and its line, selected;
// F8 (しぼりこみ) on them; B handed over; the texture button opens A's list,
// whose 追加 takes a file into A's pictures, and a1 is chosen: the sample
// shows A's a1, and OK keeps A's square showing a1 selected alone.
TEST_F(HandOverDuringDialogsUserTest, F8sTextureChoiceIsAmongItsOwnDrawingsPictures)
{
    TPageData& a = *a_->PageData;
    for (const auto& [name, color] : {std::pair{"a0", Qt::blue}, {"a1", Qt::red}, {"a2", Qt::blue}})
        a.Images->AddEntryFromMemory(name, ".png", kuvo_test::EncodedPicture(8, 8, color));
    a.RebuildThumbnails();
    TPolygon* squares[2] = {NewSquare(0, 60, 40), NewSquare(60, 60, 40)};
    for (int i = 0; i < 2; ++i) {
        squares[i]->imageIndex = i;
        a.CurrentLayer()->AddChild(squares[i]);
    }
    a.CurrentLayer()->TakeBoundsOfChildren();
    a_->RedrawView(true);
    LetTheRulesRun();
    main_->Action(TActionId::EditSelectAllAction)->trigger();
    ASSERT_EQ(a.Selection.size(), 3u);
    ScriptedFileChooser chooser;
    ScopedFileChooser installedChooser(chooser);
    chooser.AddChoice(PictureFile("c.png", Qt::yellow));
    QColor sample;
    int listed = 0;
    // A click on a check box's square, where the user clicks it.
    const auto tick = [](QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); };
    dialogs_.Add([&](QDialog& d) {
        auto& filter = dynamic_cast<TAttrSelectDlg&>(d);
        ASSERT_NO_FATAL_FAILURE(HandOverB());
        tick(filter.CheckBox_Polygon);
        tick(filter.CheckBox_Texture);
        QTest::mouseClick(filter.SpeedButton_Texture, Qt::LeftButton);
        const QImage& shown = filter.TextureSample();
        sample = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        QTest::mouseClick(filter.Button1, Qt::LeftButton);
    });
    dialogs_.Add([&](QDialog& d) {
        auto& list = dynamic_cast<TTexDlg&>(d);
        QTest::mouseClick(list.ImageAddButton, Qt::LeftButton);
        listed = list.ImageCount();
        QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(1, 0).center());
        QTest::mouseClick(list.OKBtn, Qt::LeftButton);
    });
    main_->Action(TActionId::ModeSelectInSelectAction)->trigger();
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(dialogs_.LeftOpen(), 0);
    EXPECT_EQ(listed, 4);
    EXPECT_EQ(sample, QColor(Qt::red));
    EXPECT_EQ(main_->SelectSetting().templ.imageIndex, 1);
    ASSERT_NE(a_, nullptr);
    EXPECT_EQ(PictureNames(*a_->PageData), (std::vector<AnsiString>{"a0", "a1", "a2", "c"}));
    EXPECT_EQ(a_->PageData->Selection, (TList{squares[1]}));
    EXPECT_EQ(a_->PageData->Page->modified, 1);
    ExpectBAsHandedOver();
}

// A new drawing's 用紙の設定 open while B is handed over; OK: the new
// drawing takes its paper, and the title and the status bar name B, in
// front.
TEST_F(HandOverDuringDialogsUserTest, TheNewDrawingsPaperDialogLeavesTheTitleAndStatusBarToTheDrawingInFront)
{
    dialogs_.Add([this](QDialog& d) {
        auto& paper = dynamic_cast<TSheetSizeDlg&>(d);
        ASSERT_NO_FATAL_FAILURE(HandOverB());
        QTest::mouseClick(paper.OKBtn, Qt::LeftButton);
    });
    main_->Action(TActionId::FileNew1)->trigger();
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(dialogs_.LeftOpen(), 0);
    ASSERT_EQ(main_->DocumentWindows().size(), 3u);
    EXPECT_TRUE(main_->HoldsFileNamed("NONAME2"));
    ExpectBAsHandedOver();
}

// Save As of A from its button, and Ctrl+S of A, never saved, which asks
// for its name, with B handed over while the file dialog is up: A is
// written under the name chosen, and the title names B, in front.
class SaveDuringHandOverUserTest : public HandOverDuringDialogsUserTest,
                                   public ::testing::WithParamInterface<const char*> {};

TEST_P(SaveDuringHandOverUserTest, TheTitleNamesTheDrawingInFront)
{
    const std::string road = GetParam();
    ChooserWithSomethingMeanwhile chooser;
    ScopedFileChooser installedChooser(chooser);
    chooser.AddChoice(FileIn("a.vp3"));
    chooser.meanwhile = [this] { ASSERT_NO_FATAL_FAILURE(HandOverB()); };
    if (road == "名前をつけて保存") {
        PressButton(TActionId::FileSaveAs1);
    } else {
        prompter_.AddAnswer(MessageResult::Ok);  // 上書き保存してよいですか？
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_S, Qt::ControlModifier);
    }
    EXPECT_TRUE(prompter_.AllAnswersUsed());
    ASSERT_NE(a_, nullptr);
    EXPECT_EQ(a_->windowTitle().toStdString(), "a.vp3");
    TPageData saved;
    ASSERT_TRUE(saved.LoadFromFile(FileIn("a.vp3")));
    EXPECT_EQ(saved.CurrentLayer()->GetCount(), 1);
    ExpectBAsHandedOver();
}

INSTANTIATE_TEST_SUITE_P(Roads, SaveDuringHandOverUserTest, ::testing::Values("名前をつけて保存", "Ctrl+S"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "Ctrl+S" ? "CtrlS" : "SaveAs";
                         });

// A macro run on A with ツール > 実行, which waits for its program and then
// draws a line.
class MacroWaitUserTest : public HandOverDuringDialogsUserTest {
protected:
    static constexpr const char* kWaitAndDraw = "a = process(\"sleep 8\")\nadd_line(0, 0, 100, 100)\n";

    void RunMacroFromTheToolsMenu(const char* program = kWaitAndDraw)
    {
        const AnsiString file = FileIn("wait.txt");
        ASSERT_TRUE(SafeSaveFile(file, program));
        chooser_.AddChoice(file);
        main_->Action(TActionId::OpenMacroFileAction)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(runner_.CommandLines(), std::vector<AnsiString>{"sleep 8"});
    }
    // A key typed as the user types it: to whatever holds the keyboard.
    static void Type(QKeyCombination key)
    {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key.key(), key.keyboardModifiers());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The drawing in front is the one worked in: active, its title bar lit,
    // named in the title, and it has the keyboard.
    void ExpectWorkedIn(const TChildForm& form, const std::string& caption)
    {
        EXPECT_EQ(main_->ActiveForm(), &form);
        EXPECT_EQ(main_->MdiArea()->activeSubWindow(), form.parentWidget());
        EXPECT_EQ(main_->MdiArea()->subWindowList(QMdiArea::StackingOrder).last(), form.parentWidget());
        EXPECT_EQ(main_->windowTitle().toStdString(), "kuvo - " + caption);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(form.isAncestorOf(QApplication::focusWidget()));
    }
    // The entry the window list checks, as the open menu shows it.
    std::string CheckedInTheWindowList()
    {
        QMenu* menu = OpenMenu("ウィンドウ(&W)");
        if (menu == nullptr)
            return "(no menu)";
        std::string checked;
        for (QAction* item : menu->actions())
            if (item->actionGroup() == main_->WindowList() && item->isChecked())
                checked += item->text().toStdString();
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

    ScriptedProcessRunner runner_;
    ScopedProcessRunner installedRunner_{runner_};
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
};

// During the wait a later start hands over B, or a new drawing. After it
// the drawing handed over is the one worked in: Ctrl+A and Delete empty
// it, Ctrl+S saves it, Ctrl+W closes it. A holds its own line and the
// macro's, and nothing else changed.
class HandedOverDuringAMacrosWaitTest : public MacroWaitUserTest,
                                        public ::testing::WithParamInterface<const char*> {};

TEST_P(HandedOverDuringAMacrosWaitTest, ItIsTheDrawingWorkedIn)
{
    const char* name = GetParam();
    runner_.AddMeanwhile([this, name] { ASSERT_NO_FATAL_FAILURE(LaterStartHandsOver(name)); });
    ASSERT_NO_FATAL_FAILURE(RunMacroFromTheToolsMenu());
    ASSERT_NE(b_, nullptr);
    ASSERT_NE(a_, nullptr);
    ASSERT_EQ(a_->PageData->CurrentLayer()->GetCount(), 2) << "A's line and the macro's";
    const int undoOfA = a_->UndoCount();

    ASSERT_NO_FATAL_FAILURE(ExpectWorkedIn(*b_, name));
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    Type(Qt::CTRL | Qt::Key_A);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    Type(QKeyCombination(Qt::Key_Delete));
    ASSERT_NE(b_, nullptr);
    EXPECT_EQ(b_->PageData->CurrentLayer()->GetCount(), 0);
    prompter_.AddAnswer(MessageResult::Ok);  // 上書き保存してよいですか？
    Type(Qt::CTRL | Qt::Key_S);
    EXPECT_TRUE(prompter_.AllAnswersUsed());
    TPageData saved;
    ASSERT_TRUE(saved.LoadFromFile(FileIn(name)));
    EXPECT_EQ(saved.CurrentLayer()->GetCount(), 0);
    EXPECT_EQ(CheckedInTheWindowList(), name);
    Type(Qt::CTRL | Qt::Key_W);
    EXPECT_EQ(b_, nullptr) << "closed, asking nothing: it was saved";
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{Sjis(u8"上書き保存してよいですか？")});

    ASSERT_NE(a_, nullptr);
    ASSERT_EQ(main_->DocumentWindows().size(), 1u);
    ASSERT_EQ(a_->PageData->CurrentLayer()->GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* line = dynamic_cast<TSen*>(a_->PageData->CurrentLayer()->GetChild(i));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(std::vector<double>({line->ends[0].x, line->ends[0].y, line->ends[1].x, line->ends[1].y}),
                  std::vector<double>({0, 0, i == 0 ? 50.0 : 100.0, i == 0 ? 0.0 : 100.0}));
    }
    EXPECT_EQ(a_->UndoCount(), undoOfA);
    EXPECT_EQ(a_->windowTitle().toStdString(), "NONAME1.vp3");
    EXPECT_FALSE(FileExists(FileIn("NONAME1.vp3")));
}

INSTANTIATE_TEST_SUITE_P(Drawings, HandedOverDuringAMacrosWaitTest, ::testing::Values("b.vp3", "new.vp3"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "b.vp3" ? "OfAFile" : "New";
                         });

// With nothing handed over the keyboard is back in A after the wait:
// Ctrl+W right after closes it, through its question.
TEST_F(MacroWaitUserTest, AfterTheWaitTheKeyboardIsBackInTheDrawing)
{
    ASSERT_NO_FATAL_FAILURE(RunMacroFromTheToolsMenu());
    ASSERT_NE(a_, nullptr);
    ASSERT_EQ(a_->PageData->CurrentLayer()->GetCount(), 2);
    ASSERT_NO_FATAL_FAILURE(ExpectWorkedIn(*a_, "NONAME1.vp3"));
    prompter_.AddAnswer(MessageResult::No);
    Type(Qt::CTRL | Qt::Key_W);
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{Sjis(u8"NONAME1.vp3 を保存しますか？")});
    EXPECT_EQ(a_, nullptr);
    EXPECT_TRUE(main_->DocumentWindows().empty());
}

// A macro that asks for the macro mode after its wait: the mode, which
// every window shares and which reruns the file of the drawing in front,
// starts only while the run's drawing is still in front; B handed over
// meanwhile keeps the tool it had.
class MacroModeAfterTheWaitTest : public MacroWaitUserTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MacroModeAfterTheWaitTest, StartsOnlyOnTheRunsOwnDrawing)
{
    const bool handedOver = GetParam();
    PressButton(TActionId::ModeSelectShapesAction);
    if (handedOver)
        runner_.AddMeanwhile([this] { ASSERT_NO_FATAL_FAILURE(LaterStartHandsOver("b.vp3")); });
    ASSERT_NO_FATAL_FAILURE(RunMacroFromTheToolsMenu("a = process(\"sleep 8\")\nset_mode(\"MACRO\")\n"));
    ASSERT_NE(a_, nullptr);
    EXPECT_EQ(a_->MacroFile, FileIn("wait.txt"));
    if (!handedOver) {
        EXPECT_EQ(ToolMode, tmMacroMode);
        return;
    }
    ASSERT_NE(b_, nullptr);
    ASSERT_EQ(main_->ActiveForm(), b_.data());
    EXPECT_NE(ToolMode, tmMacroMode);
    EXPECT_FALSE(main_->Action(TActionId::SetMacroModeAction)->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Waits, MacroModeAfterTheWaitTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "BHandedOver" : "NothingHandedOver";
                         });

}  // namespace
