// A drafter works the figure list of a drawing in the main window: opens it
// with "ブロック図形", adds a figure file, picks the new cell, chooses it and
// places an insert with a click; Undo takes it all back. Replacing and
// deleting definitions reach the drawing's inserts once the list's copy is
// taken. The list and the saved drawing tell how often each definition is
// used, however the window was drawn last.

#include "mainwindow_fixture.h"
#include "tests/shell/scripted_insert_dialogs.h"

#include "../common/figure_file_lines.h"
#include "dialogs/zukeidlg.h"
#include "document/containerfile.h"
#include "figures/block.h"
#include "figures/sen.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/scripteddialogs.h"
#include "render/mixstream.h"

#include <QPainter>
#include <QPushButton>

#include <vector>

namespace {

class FigureListUserTest : public MainWindowTest {
protected:
    ScriptedFileBrowser browser_;
    ScopedFileBrowser installedBrowser_{browser_};
    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};

    AnsiString Path(const char* name) const { return FromFileSystemPath((temp_.path() + "/" + name).toStdString()); }
    TPageData& Doc() const { return *form_->PageData; }
    // A figure file of the lines given.
    void WriteFigureFile(const char* name, const std::vector<std::array<double, 4>>& lines)
    {
        ASSERT_TRUE(kuvo_test::SaveLinesAsFigureFile(Path(name), lines));
    }
    // A definition of one line from the origin to (x, y).
    void Define(const char* name, double x, double y)
    {
        auto* definition = new TGroup();
        definition->refName = name;
        auto* line = new TSen(0, 0, x, y);
        line->UpdateBounds(nullptr);
        definition->AddChild(line);
        definition->UpdateBounds(nullptr);
        Doc().Reference->AddChild(definition);
    }
    TBlock* InsertOnPage(int no, double x, double y)
    {
        auto* b = new TBlock();
        b->SetBlockNo(no);
        b->dx = x;
        b->dy = y;
        Doc().CurrentLayer()->AddChild(b);
        b->UpdateBounds(Doc().Reference.get());
        Doc().CurrentLayer()->UpdateBounds(Doc().Reference.get());
        return b;
    }
    // The list, as the step works it, opened from the toolbar.
    void OpenTheList(ScriptedDialogRunner::Step step)
    {
        dialogs_.Add(std::move(step));
        PressButton(TActionId::InsertBlockAction);
        ASSERT_TRUE(dialogs_.AllStepsUsed());
        ASSERT_EQ(dialogs_.LeftOpen(), 0);
    }
    static void ClickCell(TZukeiDlg& list, int n)
    {
        QTest::mouseClick(list.Grid(), Qt::LeftButton, {},
                          list.CellRect(n % TZukeiDlg::kColumns, n / TZukeiDlg::kColumns).center());
    }
    // The figure picked by a click of the selection tool at a world point.
    TList PickedAt(double x, double y)
    {
        main_->Action(TActionId::ModeSelectShapesAction)->trigger();
        Doc().DeselectAll();
        Click(x, y);
        return Doc().Selection;
    }
};

TEST_F(FigureListUserTest, AFigureFileAddedInTheListIsPlacedWithAClickAndTwoUndosTakeItBack)
{
    Define("old", 10, 0);
    WriteFigureFile("cross.pdz", {{-5, 0, 5, 0}, {0, -5, 0, 5}});
    const int figuresBefore = FigureCount();
    browser_.AddChoice(Path("cross.pdz"));
    ASSERT_NO_FATAL_FAILURE(OpenTheList([this](QDialog& d) {
        auto& list = static_cast<TZukeiDlg&>(d);
        EXPECT_EQ(list.windowTitle(), U("図形リスト"));
        QTest::mouseClick(list.ZukeiAddButton, Qt::LeftButton);
        ClickCell(list, 1);
        EXPECT_EQ(list.NoLabel->text(), U("1"));
        QTest::mouseClick(list.OKBtn, Qt::LeftButton);
    }));
    ASSERT_EQ(browser_.requests.size(), 1u);
    ASSERT_EQ(Doc().Reference->GetCount(), 2);
    EXPECT_EQ(form_->LastBlockIndex, 1);
    EXPECT_EQ(ToolMode, 168);
    Click(100, 100);
    ASSERT_EQ(FigureCount(), figuresBefore + 1);
    auto* placed = dynamic_cast<TBlock*>(Doc().CurrentLayer()->GetChild(FigureCount() - 1));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetBlockNo(), 1);
    const double pixel = 1.0 / form_->Canvas2d->ScaleX;
    EXPECT_NEAR(placed->dx, 100, pixel);
    EXPECT_NEAR(placed->dy, 100, pixel);
    EXPECT_TRUE(InkBeside(103, 100, 130, 130));

    // The keys reach the main window once it is active again after the list.
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    for (int undo = 0; undo < 2; ++undo) {
        LetTheRulesRun();
        QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_EQ(FigureCount(), figuresBefore);
    ASSERT_EQ(Doc().Reference->GetCount(), 1);
    EXPECT_EQ(static_cast<TGroup*>(Doc().Reference->GetChild(0))->refName, "old");
}

TEST_F(FigureListUserTest, AReplacedDefinitionShowsAndIsPickedInTheDrawingsInserts)
{
    Define("a", 10, 0);
    Define("b", 10, 0);
    Define("c", 10, 0);
    TBlock* insert = InsertOnPage(2, 100, 100);
    form_->RedrawView(true);
    WriteFigureFile("tall.pdz", {{0, 0, 0, 40}});
    browser_.AddChoice(Path("tall.pdz"));
    ASSERT_NO_FATAL_FAILURE(OpenTheList([](QDialog& d) {
        auto& list = static_cast<TZukeiDlg&>(d);
        ClickCell(list, 2);
        QTest::mouseClick(list.ZukeiChangeButton, Qt::LeftButton);
        QTest::mouseClick(list.OKBtn, Qt::LeftButton);
    }));
    ASSERT_EQ(Doc().Reference->GetCount(), 3);
    main_->Action(TActionId::ModeSelectShapesAction)->trigger();
    QCoreApplication::processEvents();
    // The new line goes up from the insertion point, the old one went right.
    EXPECT_TRUE(InkBeside(100, 130, 130, 130));
    EXPECT_FALSE(InkBeside(108, 100, 130, 130));
    const TList picked = PickedAt(100, 130);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_NE(dynamic_cast<TBlock*>(picked[0]), nullptr);
    EXPECT_TRUE(PickedAt(108, 100).empty());
    (void)insert;
}

TEST_F(FigureListUserTest, ADeletedDefinitionsInsertsShowNothingAndTheLaterOnesKeepTheirFigures)
{
    Define("a", 10, 0);
    Define("b", 0, 10);
    Define("c", 10, 10);
    InsertOnPage(1, 100, 100);
    InsertOnPage(2, 150, 100);
    form_->RedrawView(true);
    ASSERT_NO_FATAL_FAILURE(OpenTheList([](QDialog& d) {
        auto& list = static_cast<TZukeiDlg&>(d);
        ClickCell(list, 1);
        QTest::mouseClick(list.ZukeiDeleteButton, Qt::LeftButton);
        QTest::mouseClick(list.OKBtn, Qt::LeftButton);
    }));
    ASSERT_EQ(Doc().Reference->GetCount(), 2);
    std::vector<int> numbers;
    for (TZukei* f : Doc().CurrentLayer()->children)
        if (auto* b = dynamic_cast<TBlock*>(f))
            numbers.push_back(b->GetBlockNo());
    EXPECT_EQ(numbers, (std::vector<int>{-1, 1}));
    main_->Action(TActionId::ModeSelectShapesAction)->trigger();
    QCoreApplication::processEvents();
    // The deleted definition's insert draws and picks nothing; the later
    // one still shows its own diagonal, not a definition after it.
    EXPECT_FALSE(InkBeside(100, 105, 130, 130));
    EXPECT_TRUE(InkBeside(155, 105, 130, 130));
    EXPECT_TRUE(PickedAt(100, 105).empty());
    EXPECT_EQ(PickedAt(155, 105).size(), 1u);
}

TEST_F(FigureListUserTest, ClosingTheListLeavesTheDrawingAndStartsTheSelectionTool)
{
    Define("a", 10, 0);
    WriteFigureFile("one.pdz", {{0, 0, 1, 1}});
    browser_.AddChoice(Path("one.pdz"));
    ASSERT_NO_FATAL_FAILURE(OpenTheList([](QDialog& d) {
        auto& list = static_cast<TZukeiDlg&>(d);
        QTest::mouseClick(list.ZukeiAddButton, Qt::LeftButton);
        QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
    }));
    EXPECT_EQ(Doc().Reference->GetCount(), 1);
    EXPECT_FALSE(main_->Action(TActionId::InsertBlockAction)->isChecked());
    EXPECT_TRUE(main_->Action(TActionId::ModeSelectShapesAction)->isChecked());
    EXPECT_EQ(form_->UndoCount(), 0);
}

// 選択(&O) over an empty list names no definition: nothing to place, the
// selection tool starts and the drawing keeps no step of it.
TEST_F(FigureListUserTest, ChoosingInAnEmptyListStartsTheSelectionTool)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheList([](QDialog& d) {
        auto& list = static_cast<TZukeiDlg&>(d);
        EXPECT_EQ(list.RowCount(), 1);
        QTest::mouseClick(list.OKBtn, Qt::LeftButton);
    }));
    EXPECT_EQ(Doc().Reference->GetCount(), 0);
    EXPECT_TRUE(main_->Action(TActionId::ModeSelectShapesAction)->isChecked());
    EXPECT_EQ(form_->UndoCount(), 0);
    EXPECT_TRUE(form_->PlacementList.empty());
}

// What the second line of a cell of the list says, as the grid shows it:
// whether it reads the text given (inside the frame of a picked cell).
bool CellSecondLineReads(TZukeiDlg& list, int n, const QString& text)
{
    const QRect cell = list.CellRect(n % TZukeiDlg::kColumns, n / TZukeiDlg::kColumns);
    QImage expected(cell.width(), TZukeiDlg::kTextLines, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter p(&expected);
        p.setFont(list.Grid()->font());
        p.setPen(Qt::black);
        p.drawText(QRect(1, 15, cell.width() - 1, 13), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    const QImage grid = list.Grid()->grab().toImage();
    for (int y = 15; y < TZukeiDlg::kTextLines; ++y)
        for (int x = 3; x < cell.width() - 3; ++x)
            if (grid.pixel(cell.left() + x, cell.top() + y) != expected.pixel(x, y))
                return false;
    return true;
}

// The use of each definition of a saved drawing, in order.
std::vector<int> SavedUses(const AnsiString& path)
{
    std::string bytes;
    TMixStream store;
    TStringList text;
    if (!ReadWholeFile(path, bytes) || !ParseContainerBytes(std::move(bytes), store, text))
        return {-1};
    std::vector<int> uses;
    bool library = false;
    for (int i = 0; i < text.Count(); ++i) {
        const AnsiString& line = text[i];
        if (line == "/reference")
            library = true;
        else if (library && line.starts_with("\t.use="))
            uses.push_back(std::stoi(line.substr(6)));
    }
    return uses;
}

// A door (a line and two knobs) placed twice from the list, the second far
// from the first; the list opened again and the drawing saved: both tell 2
// doors and 4 knobs, with no whole redraw after the placements (each
// draws only its part of the picture), and after the view was zoomed onto
// the first door, the other one out of view.
struct TCountedViewRow {
    const char* name;
    bool zoomOntoTheFirst;
};

class FigureListCountUserTest : public FigureListUserTest, public ::testing::WithParamInterface<TCountedViewRow> {};

TEST_P(FigureListCountUserTest, TheListAndTheSavedDrawingCountThePlacedInserts)
{
    Define("knob", 2, 0);
    auto* door = new TGroup();
    door->refName = "door";
    door->AddChild(new TSen(0, 0, 0, 20));
    for (const double y : {8.0, 12.0}) {
        auto* knob = new TBlock();
        knob->SetBlockNo(0);
        knob->dx = 1;
        knob->dy = y;
        door->AddChild(knob);
    }
    Doc().Reference->AddChild(door);
    door->UpdateBounds(Doc().Reference.get());
    form_->RedrawView(true);

    ASSERT_NO_FATAL_FAILURE(OpenTheList([](QDialog& d) {
        auto& list = static_cast<TZukeiDlg&>(d);
        ClickCell(list, 1);
        QTest::mouseClick(list.OKBtn, Qt::LeftButton);
    }));
    ASSERT_EQ(ToolMode, 168);
    const TDCanvas2d::RectD view = form_->Canvas2d->Window;
    const double cx = (view.left + view.right) / 2, cy = (view.top + view.bottom) / 2;
    Click(cx, cy);
    Click(cx + (view.right - view.left) * 0.35, cy);
    ASSERT_EQ(FigureCount(), 2);
    if (GetParam().zoomOntoTheFirst) {
        const auto* second = static_cast<TBlock*>(Doc().CurrentLayer()->GetChild(1));
        for (int i = 0; i < 8 && form_->Canvas2d->Window.right >= second->left; ++i)
            ASSERT_NO_FATAL_FAILURE(PressButton(TActionId::ShowZoomInAction));
        ASSERT_LT(form_->Canvas2d->Window.right, second->left);
        // The first door shows, its knobs too.
        ASSERT_TRUE(InkBeside(cx + 2, cy + 8, cx + 5, cy + 5));
    }

    ASSERT_NO_FATAL_FAILURE(OpenTheList([](QDialog& d) {
        auto& list = static_cast<TZukeiDlg&>(d);
        EXPECT_TRUE(CellSecondLineReads(list, 0, QStringLiteral("ref- 4")));
        EXPECT_TRUE(CellSecondLineReads(list, 1, QStringLiteral("ref- 2")));
        QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
    }));
    const AnsiString saved = Path("doors.vp3");
    chooser_.AddChoice(saved);
    main_->Action(TActionId::FileSaveAs1)->trigger();
    EXPECT_EQ(SavedUses(saved), (std::vector<int>{4, 2}));
}

INSTANTIATE_TEST_SUITE_P(Views, FigureListCountUserTest,
                         ::testing::Values(TCountedViewRow{"RightAfterThePlacements", false},
                                           TCountedViewRow{"ZoomedOntoTheFirstDoor", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
