// The figure list driven as a user drives it: clicks on the grid's cells,
// its buttons pressed, the file browser and the prompter scripted; the
// copy's definitions read back.

#include "dialogs/zukeidlg.h"

#include "../common/test_support.h"
#include "dialogs/dialogplace.h"
#include "document/figurefile.h"
#include "document/pagedata.h"
#include "figures/block.h"
#include "figures/blockuses.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/ten.h"
#include "formats/jwcio.h"
#include "platform/beep.h"
#include "platform/colortext.h"
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/scripteddialogs.h"
#include "platform/scriptedprompter.h"
#include "render/mixstream.h"
#include "tests/dialogs/scripted_file_browser.h"
#include "tests/document/document_fixture.h"
#include "tests/common/saved_places.h"
#include "tests/common/nested_blocks.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

// Every test follows one path: fill doc_, build the dialog on it with Open, click cells and
// buttons, then read the dialog's own Document. doc_ is compared separately, because edits must
// stay in the copy until it is handed back through OK.
class FigureListTest : public ::testing::Test {
protected:
    // One layer is added so that doc_.Layers[0] exists for the tests that place inserts or set a
    // scale. The figure folder is the temporary one, which is also the folder the browser is
    // expected to be opened in.
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        doctest::AddLayers(doc_, {"0"});
        folders_.ZukeiFile = Folder();
    }
    AnsiString Folder() const { return FromFileSystemPath(temp_.path().toStdString()); }
    AnsiString Path(const char* name) const { return Folder() + "/" + Sjis(name); }
    // The dialog's settings file lives in the temporary folder, so a window place saved by one
    // test cannot reach another. Within one test it survives from one dialog to the next.
    AnsiString IniName() const { return Path("kuvo.ini"); }

    // A definition of the given lines (x1, y1, x2, y2), named, appended to
    // the library of doc.
    static TGroup* Define(TPageData& doc, const char* name, std::vector<std::array<double, 4>> lines)
    {
        auto* definition = new TGroup();
        // The number is taken before the definition is appended, so it equals the index the
        // definition gets: the first is 0, the next 1.
        definition->SetNo(doc.Reference->GetCount());
        definition->refName = name;
        for (const auto& l : lines) {
            auto* line = new TSen(l[0], l[1], l[2], l[3]);
            // Bounds are set from the inside out: each line first, then the definition once it
            // holds all its lines.
            line->UpdateBounds(nullptr);
            definition->AddChild(line);
        }
        definition->UpdateBounds(doc.Reference.get());
        doc.Reference->AddChild(definition);
        return definition;
    }
    // n definitions "d0".., definition i a line of length i + 1.
    void DefineMany(int n)
    {
        // Lengths start at 1, so no definition is a line of no length: d0 runs from 0 to 1, d8
        // from 0 to 9.
        for (int i = 0; i < n; ++i)
            Define(doc_, ("d" + std::to_string(i)).c_str(), {{0, 0, double(i + 1), 0}});
    }
    // An insert of definition no at dx, in the group given.
    static TBlock* Insert(TGroup& into, int no, double dx = 0.0)
    {
        // The number is not checked against any library, so a test can insert a definition that
        // does not exist. Bounds are not computed here either; a caller that needs them calls
        // UpdateBounds on the returned insert.
        auto* b = new TBlock();
        b->SetBlockNo(no);
        b->dx = dx;
        into.AddChild(b);
        return b;
    }
    // The assertion here ends only this function, not the test that called it. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a dialog that was never
    // shown.
    void Open(int index = 0)
    {
        // On a second call the new dialog is constructed first, and only then does the assignment
        // destroy the previous one. The last 72 is the thumbnail height that the tests add to the
        // text lines and the grid line to get a row's height.
        dialog_ = std::make_unique<TZukeiDlg>(nullptr, index, 72, 72, doc_, &folders_, IniName());
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }
    void ClickCell(int n)
    {
        // Cells are numbered along the rows: the remainder gives the column and the quotient the
        // row. Cell 8 is expected at column 0 of row 1, and cell 5 at column 5 of row 0. The click
        // goes to the cell's centre, away from its borders.
        const QRect cell = dialog_->CellRect(n % TZukeiDlg::kColumns, n / TZukeiDlg::kColumns);
        QTest::mouseClick(dialog_->Grid(), Qt::LeftButton, {}, cell.center());
    }
    static void Press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // This is the library of the dialog's copy. The drawing's own library is doc_.Reference, and
    // the two differ as soon as something is added, replaced or deleted.
    TGReference& Library() const { return *dialog_->Document->Reference; }
    // The definitions' names in the copy, in order.
    std::vector<AnsiString> Names() const
    {
        std::vector<AnsiString> names;
        // The cast is unchecked and relies on every child of the library being a TGroup, which
        // holds for definitions made by Define.
        for (TZukei* child : Library().children)
            names.push_back(static_cast<TGroup*>(child)->refName);
        return names;
    }
    std::string Shown() const { return Utf8(dialog_->NoLabel->text()); }
    // The grid as the user sees it.
    QImage GridPicture() const { return dialog_->Grid()->grab().toImage(); }

    // A figure file of lines; the pictures given go along, polygon k
    // showing picture k.
    void WriteFigureFile(const char* name, const std::vector<std::array<double, 4>>& lines, int pictures = 0)
    {
        // The same pointers go into owner and into the flat list that is saved. Lines come first
        // and polygons after them, so with one line and two pictures the polygons are figures 1
        // and 2.
        TGroup owner;
        TList figures;
        for (const auto& l : lines) {
            auto* line = new TSen(l[0], l[1], l[2], l[3]);
            line->UpdateBounds(nullptr);
            owner.AddChild(line);
            figures.push_back(line);
        }
        TMixStream store;
        for (int k = 0; k < pictures; ++k) {
            // The store starts empty, so entry k is picture k and the polygon's imageIndex of k
            // names it. The squares stand 10 apart: picture 1 spans x from 10 to 15.
            store.AddEntryFromMemory("pic" + std::to_string(k), ".bmp", std::string("picture ") + std::to_string(k));
            auto* square = new TPolygon();
            for (const XY& v : {XY{0, 0}, XY{5, 0}, XY{5, 5}, XY{0, 5}})
                square->AddVertex(v.x + 10 * k, v.y);
            square->imageIndex = k;
            square->UpdateBounds(nullptr);
            owner.AddChild(square);
            figures.push_back(square);
        }
        ASSERT_TRUE(SaveFigureFile(Path(name), figures, XY{}, nullptr, &store));
    }
    void WriteBytes(const char* name, const std::string& bytes) { ASSERT_TRUE(SafeSaveFile(Path(name), bytes)); }
    std::string Bytes(const char* name) const
    {
        std::string bytes;
        // A function that returns a value cannot use the ASSERT macros, so a failed read is
        // recorded as a failure and the test carries on with whatever bytes were read.
        EXPECT_TRUE(ReadWholeFile(Path(name), bytes));
        return bytes;
    }
    // The browser's choice, then 追加.
    void AddThrough(const char* name)
    {
        // The choice is queued before the press, because the browser is asked while the click is
        // being handled. The file need not exist: some tests choose a missing one on purpose.
        browser_.AddChoice(Path(name));
        Press(dialog_->ZukeiAddButton);
    }
    void ChangeThrough(const char* name)
    {
        browser_.AddChoice(Path(name));
        Press(dialog_->ZukeiChangeButton);
    }

    // The order of these members matters, since they are destroyed in reverse. The dialog goes
    // first, while the scripted browser, prompter and beeper are still installed; each scoped
    // installer then goes before the object it refers to. Moving dialog_ up would let it outlive
    // them.
    QTemporaryDir temp_;
    TPageData doc_;
    TDefFolder folders_;
    ScriptedFileBrowser browser_;
    ScopedFileBrowser installedBrowser_{browser_};
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    CountingBeeper beeper_;
    ScopedBeeper installedBeeper_{beeper_};
    std::unique_ptr<TZukeiDlg> dialog_;
};

TEST_F(FigureListTest, NineDefinitionsMakeTwoRowsAndACellShowsNumberNameAndUses)
{
    // Nine is one more than a row holds, so definition 8 opens the second row and the grid is two
    // rows high.
    DefineMany(9);
    // Definition 8 used three times: twice on the page, once in a group.
    Insert(*doc_.Layers[0], 8);
    Insert(*doc_.Layers[0], 8, 20);
    auto* group = new TGroup();
    Insert(*group, 8, 40);
    // The insert inside the group has to be counted along with the two lying directly on the
    // layer, which gives the 3 in the expected text.
    doc_.Layers[0]->AddChild(group);
    ASSERT_NO_FATAL_FAILURE(Open(0));
    EXPECT_EQ(dialog_->windowTitle(), QString::fromUtf8("図形リスト"));
    EXPECT_EQ(dialog_->RowCount(), 2);
    EXPECT_EQ(dialog_->Grid()->height(), 2 * (72 + TZukeiDlg::kTextLines + TZukeiDlg::kGridLine));
    ClickCell(8);
    EXPECT_EQ(dialog_->Selected, 8);
    EXPECT_EQ(Shown(), "8");
    EXPECT_TRUE(dialog_->ZukeiChangeButton->isEnabled());

    // The two text lines of the cell in row 1, column 0 as the grid's font
    // writes them.
    const QRect cell = dialog_->CellRect(0, 1);
    EXPECT_EQ(cell.topLeft(), QPoint(0, 72 + TZukeiDlg::kTextLines + TZukeiDlg::kGridLine));
    // The expected text is drawn here with the grid's own font instead of being compared with a
    // stored picture, so the test does not depend on the fonts of the machine. The format has no
    // alpha, which lets pixels be compared as plain values.
    QImage expected(cell.width(), TZukeiDlg::kTextLines, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter p(&expected);
        p.setFont(dialog_->Grid()->font());
        p.setPen(Qt::black);
        p.drawText(QRect(1, 1, cell.width() - 1, 13), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   QStringLiteral("8 d8"));
        p.drawText(QRect(1, 15, cell.width() - 1, 13), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   QStringLiteral("ref- 3"));
    }
    const QImage grid = GridPicture();
    // The frame of the picked cell covers its outer two pixels: compared
    // inside them.
    const QRect inner(3, 3, cell.width() - 6, TZukeiDlg::kTextLines - 3);
    // Positions in the expected picture are relative to the cell, so the cell's corner is added
    // only on the grid's side. No difference at all is allowed, because both texts come from the
    // same font at the same offsets.
    int differing = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (grid.pixel(cell.left() + x, cell.top() + y) != expected.pixel(x, y))
                ++differing;
    EXPECT_EQ(differing, 0);

    // The picked cell framed 2 pixels wide in the caption colour; the others not.
    const TColor caption = ColorToRGB(clActiveCaption);
    const QRgb frame = qRgb(ColorRed(caption), ColorGreen(caption), ColorBlue(caption));
    // Eight pixels are scanned inwards from the left edge at half the cell's height. Exactly two
    // may have the frame colour, so a frame that is too thick fails as well as one that is
    // missing.
    const int midY = cell.top() + cell.height() / 2;
    int across = 0;
    for (int x = cell.left(); x < cell.left() + 8; ++x)
        across += grid.pixel(x, midY) == frame ? 1 : 0;
    EXPECT_EQ(across, 2);
    EXPECT_EQ(grid.pixel(cell.left() + 1, midY), frame);
    // Column 1 of row 0 is definition 1, which is not picked; the same spot in it must not have
    // the frame colour.
    const QRect other = dialog_->CellRect(1, 0);
    EXPECT_NE(grid.pixel(other.left() + 1, other.top() + other.height() / 2), frame);
}

TEST_F(FigureListTest, AThumbnailShowsItsDefinitionWithTheOriginMarked)
{
    Define(doc_, "bar", {{0, 0, 100, 0}, {0, 0, 0, 100}});
    ASSERT_NO_FATAL_FAILURE(Open(0));
    ASSERT_EQ(dialog_->Thumbnails.Count(), 1);
    const QImage grid = GridPicture();
    const QRect cell = dialog_->CellRect(0, 0);
    // The count starts below the text lines and stays 3 pixels inside the cell, so neither the
    // text nor a two-pixel selection frame is taken for part of the drawing. Only a minimum is
    // asked for, not an exact picture.
    int ink = 0;
    for (int y = cell.top() + TZukeiDlg::kTextLines + 3; y < cell.bottom() - 3; ++y)
        for (int x = cell.left() + 3; x < cell.right() - 3; ++x)
            if (grid.pixel(x, y) != qRgb(255, 255, 255))
                ++ink;
    EXPECT_GT(ink, 20);
}

TEST_F(FigureListTest, AnEmptyLibraryShowsOneEmptyRowAndChoosesAnIndexThatNamesNothing)
{
    // The index 1 names nothing in an empty library. The dialog must still open, with one row and
    // no thumbnails.
    ASSERT_NO_FATAL_FAILURE(Open(1));
    EXPECT_EQ(dialog_->RowCount(), 1);
    EXPECT_EQ(dialog_->Thumbnails.Count(), 0);
    ScriptedDialogRunner runner;
    ScopedDialogRunner installed(runner);
    // The step is queued before the dialog is run, because the call below returns only after the
    // dialog has closed. OK is pressed at once, so the index comes back as it was given and no
    // edited copy is made.
    runner.Add([](QDialog& d) { QTest::mouseClick(static_cast<TZukeiDlg&>(d).OKBtn, Qt::LeftButton); });
    int index = 1;
    std::unique_ptr<TPageData> edited;
    EXPECT_TRUE(RunFigureListDialog(nullptr, doc_, index, 72, 72, &folders_, IniName(), edited));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(edited, nullptr);
}

TEST_F(FigureListTest, DeletingPicksAsTheListShortens)
{
    // The pick moves to the definition before the deleted one, but not below 0: deleting 2 of
    // three picks 1, deleting 1 picks 0, and deleting 0 stays at 0. After the only one is deleted
    // the pick is still 0 although nothing is there, so the delete button has to go by the list
    // and not by the pick.
    const struct {
        const char* what;
        int count;
        int deleted;
        int picked;
        std::vector<AnsiString> left;
        bool deleteOn;
    } cases[] = {
        {"the first of three", 3, 0, 0, {"d1", "d2"}, true},
        {"the last of three", 3, 2, 1, {"d0", "d1"}, true},
        {"the middle of three", 3, 1, 0, {"d0", "d2"}, true},
        {"the only one", 1, 0, 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one drawing, so its library is emptied first. The dialog left from the
        // case before works on its own copy and is replaced by Open.
        doc_.Reference->DeleteAllChildren();
        DefineMany(c.count);
        ASSERT_NO_FATAL_FAILURE(Open(0));
        ClickCell(c.deleted);
        Press(dialog_->ZukeiDeleteButton);
        EXPECT_EQ(dialog_->Selected, c.picked);
        EXPECT_EQ(Names(), c.left);
        EXPECT_EQ(dialog_->Thumbnails.Count(), int(c.left.size()));
        EXPECT_EQ(dialog_->ZukeiDeleteButton->isEnabled(), c.deleteOn);
        EXPECT_TRUE(dialog_->LibraryChanged());
        // The drawing itself keeps every definition until the copy is taken.
        EXPECT_EQ(doc_.Reference->GetCount(), c.count);
    }
}

TEST_F(FigureListTest, AClickBesideTheFiguresPicksNoneAndDisablesReplaceAndDelete)
{
    DefineMany(3);
    ASSERT_NO_FATAL_FAILURE(Open(0));
    // With three definitions, cell 5 lies in the existing row but beyond the last figure. Such a
    // click clears the pick to -1 instead of keeping the old one.
    ClickCell(5);
    EXPECT_EQ(dialog_->Selected, -1);
    EXPECT_EQ(Shown(), "-1");
    EXPECT_FALSE(dialog_->ZukeiChangeButton->isEnabled());
    EXPECT_FALSE(dialog_->ZukeiDeleteButton->isEnabled());
    // Nothing to replace or delete: the browser is not asked.
    Press(dialog_->ZukeiChangeButton);
    // The handlers are called directly as well, since a disabled button swallows the press. Each
    // must check for itself that something is picked: the browser stays unasked and all three
    // definitions remain.
    dialog_->ZukeiChangeButtonClick();
    dialog_->ZukeiDeleteButtonClick();
    EXPECT_TRUE(browser_.requests.empty());
    EXPECT_EQ(Library().GetCount(), 3);
    ClickCell(1);
    EXPECT_EQ(dialog_->Selected, 1);
    EXPECT_TRUE(dialog_->ZukeiDeleteButton->isEnabled());
}

// With none picked an addition still shows: its row, its thumbnail.
TEST_F(FigureListTest, AnAdditionWithNonePickedShowsItsCell)
{
    // Seven definitions fill cells 0 to 6, so cell 7 is the empty one clicked to pick none. The
    // first addition lands in cell 7 and the second in cell 8, which needs a new row.
    DefineMany(7);
    WriteFigureFile("one.pdz", {{0, 0, 10, 10}});
    ASSERT_NO_FATAL_FAILURE(Open(0));
    ClickCell(7);
    ASSERT_EQ(dialog_->Selected, -1);
    AddThrough("one.pdz");
    AddThrough("one.pdz");
    ASSERT_EQ(Library().GetCount(), 9);
    EXPECT_EQ(dialog_->Selected, -1);
    EXPECT_EQ(dialog_->RowCount(), 2);
    EXPECT_EQ(dialog_->Grid()->height(), 2 * (72 + TZukeiDlg::kTextLines + TZukeiDlg::kGridLine));
    EXPECT_EQ(dialog_->Thumbnails.Count(), 9);
    const QImage grid = GridPicture();
    // Column 0 of row 1 is the ninth definition. No cell is picked, so no frame can add to the
    // count, and the text lines are left out by starting below them.
    const QRect cell = dialog_->CellRect(0, 1);
    int ink = 0;
    for (int y = cell.top() + TZukeiDlg::kTextLines; y < cell.bottom(); ++y)
        for (int x = cell.left(); x < cell.right(); ++x)
            if (grid.pixel(x, y) != qRgb(255, 255, 255))
                ++ink;
    EXPECT_GT(ink, 10);
}

TEST_F(FigureListTest, DeletingRenumbersTheInsertsInsideDefinitionsAndOnThePage)
{
    // Six definitions make 5 a valid number. Deleting definition 2 gives the three possible
    // outcomes: 5 lies above it and becomes 4, 2 named the deleted one and becomes -1, and 1 lies
    // below it and stays.
    DefineMany(6);
    TGroup* holder = static_cast<TGroup*>(doc_.Reference->GetChild(0));
    Insert(*holder, 5);
    Insert(*holder, 2);
    Insert(*holder, 1);
    TGLayar* layer = doc_.Layers[0];
    Insert(*layer, 5, 100);
    Insert(*layer, 2, 200);
    Insert(*layer, 1, 300);
    ASSERT_NO_FATAL_FAILURE(Open(0));
    ClickCell(2);
    Press(dialog_->ZukeiDeleteButton);
    // Figures that are not inserts are passed over. Definition 0 also holds the line it was made
    // with, and only its three inserts may show up in the list of numbers.
    const auto numbers = [](const TGroup& g) {
        std::vector<int> n;
        for (TZukei* child : g.children)
            if (auto* b = dynamic_cast<TBlock*>(child))
                n.push_back(b->GetBlockNo());
        return n;
    };
    EXPECT_EQ(numbers(*static_cast<TGroup*>(Library().GetChild(0))), (std::vector<int>{4, -1, 1}));
    EXPECT_EQ(numbers(*dialog_->Document->Layers[0]), (std::vector<int>{4, -1, 1}));
    // The drawing's own inserts are untouched until the copy is taken.
    EXPECT_EQ(numbers(*layer), (std::vector<int>{5, 2, 1}));
}

TEST_F(FigureListTest, CloseDropsEveryChangeAndThePlaceComesBack)
{
    DefineMany(3);
    WriteFigureFile("one.pdz", {{0, 0, 10, 10}});
    ScriptedDialogRunner runner;
    ScopedDialogRunner installed(runner);
    // The copy goes from d0, d1, d2 to four entries, then loses the name d1 to the replacement,
    // then loses d0. It ends with three definitions again, the same count as the drawing, so the
    // count alone could not show whether changes leaked; the name d1 is checked afterwards for
    // that.
    runner.Add([this](QDialog& d) {
        auto& list = static_cast<TZukeiDlg&>(d);
        browser_.AddChoice(Path("one.pdz"));
        QTest::mouseClick(list.ZukeiAddButton, Qt::LeftButton);
        QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(1, 0).center());
        browser_.AddChoice(Path("one.pdz"));
        QTest::mouseClick(list.ZukeiChangeButton, Qt::LeftButton);
        QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(0, 0).center());
        QTest::mouseClick(list.ZukeiDeleteButton, Qt::LeftButton);
        EXPECT_EQ(list.Document->Reference->GetCount(), 3);
        // The window is moved and resized before it is closed, and its size must be stored even
        // though the edits are dropped.
        d.move(120, 90);
        d.resize(640, 300);
        QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
    });
    int index = 0;
    std::unique_ptr<TPageData> edited;
    EXPECT_FALSE(RunFigureListDialog(nullptr, doc_, index, 72, 72, &folders_, IniName(), edited));
    EXPECT_EQ(edited, nullptr);
    EXPECT_EQ(doc_.Reference->GetCount(), 3);
    EXPECT_EQ(static_cast<TGroup*>(doc_.Reference->GetChild(1))->refName, "d1");
    EXPECT_EQ(doc_.Images->Count(), 0);

    // The file is read only after the dialog has ended. The size is checked twice: as stored
    // values, and through a new dialog that opens with them.
    const TMemIniFile ini(IniName());
    EXPECT_EQ(ini.ReadInteger("ZukeiDlg", "Width", 0), 640);
    EXPECT_EQ(ini.ReadInteger("ZukeiDlg", "Height", 0), 300);
    ASSERT_NO_FATAL_FAILURE(Open(0));
    EXPECT_EQ(dialog_->size(), QSize(640, 300));
}

TEST_F(FigureListTest, PlacesFromAnywhereOpenTheListOnScreen)
{
    for (const TSavedPlace& place : SavedPlaces()) {
        // The place is written before the dialog is built, so that each round opens with the saved
        // place of that round and not with one left by the round before.
        WriteSavedPlace(IniName(), "ZukeiDlg", place.saved);
        ASSERT_NO_FATAL_FAILURE(Open(0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
        ExpectOpenedWhole(*dialog_, place, QSize(611, 227));
    }
}

TEST_F(FigureListTest, ChosenWithOKGivesTheEditedCopyOnlyWhenTheLibraryChanged)
{
    DefineMany(3);
    WriteFigureFile("one.pdz", {{0, 0, 10, 10}});
    // A pick alone returns the index and no copy, so the caller has nothing to take over. With an
    // addition, the new definition is number 3 behind the three existing ones, and the copy comes
    // back with four.
    const struct {
        const char* what;
        bool add;
        int click;
        int index;
        bool edited;
    } cases[] = {
        {"a pick alone", false, 2, 2, false},
        {"an addition picked", true, 3, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogRunner runner;
        ScopedDialogRunner installed(runner);
        runner.Add([&](QDialog& d) {
            auto& list = static_cast<TZukeiDlg&>(d);
            if (c.add) {
                browser_.AddChoice(Path("one.pdz"));
                QTest::mouseClick(list.ZukeiAddButton, Qt::LeftButton);
            }
            QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(c.click, 0).center());
            QTest::mouseClick(list.OKBtn, Qt::LeftButton);
        });
        // Both start afresh for each case. The drawing needs no reset, because even the case that
        // adds a definition changes only the copy.
        int index = 0;
        std::unique_ptr<TPageData> edited;
        ASSERT_TRUE(RunFigureListDialog(nullptr, doc_, index, 72, 72, &folders_, IniName(), edited));
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(edited != nullptr, c.edited);
        if (edited != nullptr)
            EXPECT_EQ(edited->Reference->GetCount(), 4);
    }
}

TEST_F(FigureListTest, AFigureFileAddsOneDefinitionOfItsFiguresAtTheEnd)
{
    DefineMany(2);
    WriteFigureFile("three.pdz", {{0, 0, 10, 0}, {0, 0, 0, 10}, {0, 0, 10, 10}});
    ASSERT_NO_FATAL_FAILURE(Open(0));
    AddThrough("three.pdz");
    // One press asks the browser once. It must offer both figure file kinds and start in the
    // configured figure folder.
    ASSERT_EQ(browser_.requests.size(), 1u);
    EXPECT_EQ(browser_.requests[0].caption, Sjis(u8"図形の選択"));
    EXPECT_EQ(browser_.requests[0].kinds, (std::vector<AnsiString>{".jwk", ".pdz"}));
    EXPECT_EQ(browser_.requests[0].folder, Folder());
    ASSERT_EQ(Library().GetCount(), 3);
    // The new definition comes last. It has no name, no number and no uses, since nothing inserts
    // it yet; the number -1 shows that it is not numbered by its index as those from Define are.
    auto* added = static_cast<TGroup*>(Library().GetChild(2));
    EXPECT_EQ(added->GetCount(), 3);
    EXPECT_EQ(added->refName, "");
    EXPECT_EQ(added->GetNo(), -1);
    EXPECT_EQ(added->GetUse(), 0);
    // Child 1 is the second line of the file, from (0, 0) to (0, 10), which shows that the file's
    // order is kept. The width of 10 is that of all three lines together.
    EXPECT_EQ(dynamic_cast<TSen*>(added->GetChild(1))->ends[1].y, 10);
    EXPECT_NEAR(added->width, 10, 1e-9);
    EXPECT_EQ(dialog_->Thumbnails.Count(), 3);
    EXPECT_TRUE(prompter_.Texts().empty());
}

TEST_F(FigureListTest, AReplacementKeepsLengthAndOrder)
{
    DefineMany(4);
    WriteFigureFile("two.pdz", {{0, 0, 50, 0}, {0, 0, 0, 50}});
    ASSERT_NO_FATAL_FAILURE(Open(0));
    ClickCell(2);
    ChangeThrough("two.pdz");
    // The replacement takes the place of d2 and has an empty name, as an added definition has. The
    // others keep their positions, so inserts that name them by number still fit.
    EXPECT_EQ(Names(), (std::vector<AnsiString>{"d0", "d1", "", "d3"}));
    EXPECT_EQ(static_cast<TGroup*>(Library().GetChild(2))->GetCount(), 2);
    EXPECT_EQ(dialog_->Selected, 2);
}

TEST_F(FigureListTest, APictureFileBringsItsPicturesAfterTheDocumentsOwn)
{
    // The drawing has five pictures of its own, so the file's numbers must be shifted by 5: its
    // picture 0 becomes 5 and its picture 1 becomes 6. Without the shift the new polygons would
    // show the drawing's pictures 0 and 1.
    for (int k = 0; k < 5; ++k)
        doc_.Images->AddEntryFromMemory("own" + std::to_string(k), ".bmp", std::string("own ") + std::to_string(k));
    WriteFigureFile("pictures.pdz", {{0, 0, 1, 1}}, 2);
    ASSERT_NO_FATAL_FAILURE(Open(0));
    AddThrough("pictures.pdz");
    ASSERT_EQ(Library().GetCount(), 1);
    auto* added = static_cast<TGroup*>(Library().GetChild(0));
    ASSERT_EQ(added->GetCount(), 3);
    // Child 0 is the line; the two polygons follow it in the order of their pictures.
    EXPECT_EQ(added->GetChild(1)->imageIndex, 5);
    EXPECT_EQ(added->GetChild(2)->imageIndex, 6);
    ASSERT_EQ(dialog_->Document->Images->Count(), 7);
    EXPECT_EQ(dialog_->Document->Images->GetEntryName(5), "pic0");
    EXPECT_EQ(dialog_->Document->Images->GetEntryName(6), "pic1");
    EXPECT_EQ(doc_.Images->Count(), 5);
}

// Figure files that give no figures say so and leave the copy as it was:
// no reference list, cut or hostile bytes, or no file at all.
TEST_F(FigureListTest, AFigureFileThatGivesNoFiguresSaysSoAndChangesNothing)
{
    DefineMany(2);
    // This intact file is the source of the damaged ones. It has figures and a picture.
    WriteFigureFile("good.pdz", {{0, 0, 10, 0}, {0, 0, 0, 10}}, 1);
    const std::string good = Bytes("good.pdz");
    TMixStream noPictures;
    WriteBytes("nolist.pdz", BuildContainerBytes(noPictures, std::string_view(".shapes {\n}\n")));
    // The head's entry count and text length claiming the most they could.
    for (const auto& [name, at] : {std::pair{"entries.pdz", 264}, std::pair{"text.pdz", 268}}) {
        // The four bytes are 2147483647 when read as a little-endian signed number. Only that
        // field is changed and the rest of the file stays intact, so the claimed size is far
        // beyond what the file holds.
        std::string huge = good;
        huge.replace(std::size_t(at), 4, "\xff\xff\xff\x7f");
        WriteBytes(name, huge);
    }
    std::vector<const char*> names{"nolist.pdz", "entries.pdz", "text.pdz", "missing.pdz"};
    std::vector<std::string> cutNames;
    // The cuts run from an empty file over a few bytes, a third and a half to a file that lacks
    // only its last byte.
    for (const std::size_t keep : {std::size_t(0), std::size_t(5), good.size() / 3, good.size() / 2, good.size() - 1}) {
        cutNames.push_back("cut" + std::to_string(keep) + ".pdz");
        WriteBytes(cutNames.back().c_str(), good.substr(0, keep));
    }
    // The pointers are collected only after cutNames is complete. Taking them while it grows would
    // leave them dangling, since a growing vector may move its strings.
    for (const std::string& n : cutNames)
        names.push_back(n.c_str());
    // Definition 1 is picked from the start, so that the replacement below has something to
    // replace and gets as far as reading the file.
    ASSERT_NO_FATAL_FAILURE(Open(1));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The messages pile up over the names, so each round counts from where it began: one for
        // the addition and one for the replacement.
        const std::size_t shown = prompter_.Texts().size();
        AddThrough(name);
        ChangeThrough(name);
        ASSERT_EQ(prompter_.Texts().size(), shown + 2);
        EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"参照リストはありませんでした。"));
        EXPECT_EQ(Names(), (std::vector<AnsiString>{"d0", "d1"}));
        EXPECT_EQ(dialog_->Document->Images->Count(), 0);
        EXPECT_FALSE(dialog_->LibraryChanged());
    }
}

TEST_F(FigureListTest, AFileOfAnotherKindIsRefused)
{
    DefineMany(1);
    WriteBytes("notes.txt", "text");
    ASSERT_NO_FATAL_FAILURE(Open(0));
    // The file's ending is neither of the two offered kinds. It gets a message of its own,
    // different from that for a figure file without figures, and the library stays at one
    // definition.
    AddThrough("notes.txt");
    ASSERT_EQ(prompter_.Texts().size(), 1u);
    EXPECT_EQ(prompter_.Texts()[0], Sjis(u8"図形ファイルではありません"));
    EXPECT_EQ(Library().GetCount(), 1);
}

// A figure file's inserts name definitions by number: numbers of other
// definitions here, or of the new definition itself, are taken without
// endless recursion, in the thumbnails and in the bounds alike.
TEST_F(FigureListTest, AFigureFileOfInsertsThatReachItselfIsAddedWithoutEndlessRecursion)
{
    DefineMany(2);
    // Definition 1 already inserts a definition 2 that is not there yet.
    Insert(*static_cast<TGroup*>(doc_.Reference->GetChild(1)), 2);
    TGroup owner;
    TList figures;
    // The new definition becomes number 2. Its insert of 2 names itself, that of 1 leads back to
    // it because definition 1 inserts 2, that of 0 is harmless, and 7 names nothing.
    for (const int no : {2, 1, 0, 7}) {
        TBlock* b = Insert(owner, no, 5.0 * no);
        b->UpdateBounds(nullptr);
        figures.push_back(b);
    }
    auto* line = new TSen(0, 0, 3, 3);
    line->UpdateBounds(nullptr);
    owner.AddChild(line);
    figures.push_back(line);
    // No library is saved with the figures, so the file carries bare numbers. They can be resolved
    // only against the definitions already in the list, which is what closes the circle.
    ASSERT_TRUE(SaveFigureFile(Path("inserts.pdz"), figures, XY{}, nullptr, nullptr));
    ASSERT_NO_FATAL_FAILURE(Open(0));
    AddThrough("inserts.pdz");
    ASSERT_EQ(Library().GetCount(), 3);
    // All four inserts and the line are kept, including the insert of itself and the one that
    // names nothing.
    EXPECT_EQ(static_cast<TGroup*>(Library().GetChild(2))->GetCount(), 5);
    EXPECT_EQ(dialog_->Thumbnails.Count(), 3);
    // The picture itself is not examined. Grabbing it makes the grid paint, and the check is that
    // the painting comes to an end.
    GridPicture();
}

// A figure file whose inserts nest: a tree 60 deep is refused before the
// list takes anything of it; one that expands to 8,000 figures is taken as
// a new definition, but refused in place of a definition the drawing
// places a thousand times (8,000,000 figures), its definitions and its
// picture taken back.
TEST_F(FigureListTest, FigureFilesThatWouldExpandTheDrawingTooFarAreRefusedAndTakenBack)
{
    DefineMany(2);
    // Definition 0 is placed a thousand times, so whatever replaces it counts a thousandfold
    // towards the size of the drawing.
    for (int k = 0; k < 1000; ++k)
        Insert(*doc_.Layers[0], 0, 0.01 * k);
    const auto writeTree = [this](const char* name, int levels) {
        TGReference library;
        nested_blocks::AppendNested(library, levels, 2);
        TGroup owner;
        // The saved figures are one insert at the top of the tree and a square with a picture. A
        // file that is taken and then refused thus has both definitions and a picture to give
        // back.
        TList figures{nested_blocks::InsertOfNested(0, 0, 0)};
        auto* square = new TPolygon();
        for (const XY& v : {XY{0, 0}, XY{5, 0}, XY{5, 5}, XY{0, 5}})
            square->AddVertex(v.x, v.y);
        square->imageIndex = 0;
        square->UpdateBounds(nullptr);
        figures.push_back(square);
        for (TZukei* f : figures)
            owner.AddChild(f);
        TMixStream store;
        store.AddEntryFromMemory("pic", ".bmp", "picture");
        // Unlike a file of bare inserts, this one carries its library, so its definitions are
        // added to the list's own.
        ASSERT_TRUE(SaveFigureFile(Path(name), figures, XY{}, &library, &store));
    };
    writeTree("deep.pdz", 60);
    writeTree("wide.pdz", 12);
    ASSERT_NO_FATAL_FAILURE(Open(0));
    // The expected message is built with the program's own function from the file's path, so the
    // test does not repeat its wording.
    const auto refused = [&](const char* name) {
        return BlockExpansionRefusal(Path(name), Sjis(u8"を読み込めませんでした。"));
    };
    // A refusal must leave no trace: names, pictures and thumbnails are as before, and the library
    // does not count as changed, so OK would return no copy.
    const auto unchanged = [&](const char* what) {
        EXPECT_EQ(Names(), (std::vector<AnsiString>{"d0", "d1"})) << what;
        EXPECT_EQ(dialog_->Document->Images->Count(), 0) << what;
        EXPECT_EQ(dialog_->Thumbnails.Count(), 2) << what;
        EXPECT_FALSE(dialog_->LibraryChanged()) << what;
    };
    AddThrough("deep.pdz");
    ASSERT_EQ(prompter_.Texts().size(), 1u);
    EXPECT_EQ(prompter_.Texts().back(), refused("deep.pdz"));
    unchanged("a tree 60 deep added");
    // The thousandfold definition is picked, so this replacement multiplies the tree. The same
    // file is added further down without trouble, because nothing places the new definition yet.
    ClickCell(0);
    ChangeThrough("wide.pdz");
    ASSERT_EQ(prompter_.Texts().size(), 2u);
    EXPECT_EQ(prompter_.Texts().back(), refused("wide.pdz"));
    unchanged("a definition placed a thousand times replaced");
    AddThrough("wide.pdz");
    EXPECT_EQ(prompter_.Texts().size(), 2u);
    // Two definitions were there, the file brings the twelve of its tree, and one more holds the
    // file's figures. The message count stays at 2, so the addition was not refused.
    EXPECT_EQ(Library().GetCount(), 2 + 12 + 1);
    EXPECT_EQ(dialog_->Document->Images->Count(), 1);
    EXPECT_TRUE(dialog_->LibraryChanged());
}

// Jw_cad figures through the list: each record kind as the list turns it
// into a figure of the new definition.
class JwkFigureListTest : public FigureListTest {
protected:
    // The counts are updated after the records are in and before the file is written. An assertion
    // that fails inside fill ends only that function; the failure is recorded but the file is
    // still written.
    void WriteJwk(const char* name, const std::function<void(TJwcIO&)>& fill)
    {
        TJwcIO io;
        fill(io);
        io.UpdateCounts();
        ASSERT_EQ(io.WriteFile(Path(name)), 0);
    }
    void SetWriteLayerScale(double scale) { doc_.Layers[0]->scale = scale; }
    // Additions go to the end of the library, so the last definition is the newest. The library
    // must not be empty, which is why callers check its count first.
    TGroup* AddedDefinition() const { return static_cast<TGroup*>(Library().GetChild(Library().GetCount() - 1)); }
};

TEST_F(JwkFigureListTest, ArcsAreFullCirclesWhenTheirEndsMeet)
{
    // From 30 to 390 degrees is a whole turn: the arc is marked full, sweeps 2π and still starts
    // at 30 degrees. From 0 to 90 it is an open arc of π/2.
    const struct {
        double start;
        double end;
        int full;
        double sweep;
    } cases[] = {
        {30, 390, 1, 2 * M_PI},
        {0, 90, 0, M_PI / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        doc_.Reference->DeleteAllChildren();
        WriteJwk("arc.jwk", [&](TJwcIO& io) { ASSERT_EQ(io.AddArc(1, 1, 0, 0, 0, 5, 6, 4, c.start, c.end, 1, 0), 0); });
        ASSERT_NO_FATAL_FAILURE(Open(0));
        AddThrough("arc.jwk");
        ASSERT_EQ(Library().GetCount(), 1);
        ASSERT_EQ(AddedDefinition()->GetCount(), 1);
        auto* arc = dynamic_cast<TEnko*>(AddedDefinition()->GetChild(0));
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->fullCircle, c.full);
        EXPECT_NEAR(arc->arcAngle, c.sweep, 1e-6);
        EXPECT_NEAR(arc->startAngle, std::fmod(c.start, 360.0) * M_PI / 180, 1e-6);
        // A definition's members are not picked.
        EXPECT_FALSE(arc->selected);
    }
}

TEST_F(JwkFigureListTest, ARadiusOfZeroIsSkippedAndALineOfNoLengthKept)
{
    // The arc has radius 0 and must be dropped. The line runs from (3, 3) to the same point and
    // must stay, so exactly one figure is left.
    WriteJwk("zero.jwk", [](TJwcIO& io) {
        ASSERT_EQ(io.AddArc(1, 1, 0, 0, 0, 5, 6, 0, 0, 90, 1, 0), 0);
        ASSERT_EQ(io.AddLine(1, 1, 0, 0, 0, 3, 3, 3, 3), 0);
    });
    ASSERT_NO_FATAL_FAILURE(Open(0));
    AddThrough("zero.jwk");
    ASSERT_EQ(Library().GetCount(), 1);
    ASSERT_EQ(AddedDefinition()->GetCount(), 1);
    EXPECT_NE(dynamic_cast<TSen*>(AddedDefinition()->GetChild(0)), nullptr);
}

TEST_F(JwkFigureListTest, TheWriteLayersScaleDividesCoordinatesButNotTextSizes)
{
    // At scale 50 the line's end at 1000 becomes 20 and the text's start at 500 becomes 10, half
    // the line's end in each case. Scales of zero, not-a-number and below zero count as 1 and
    // leave the coordinates alone.
    const struct {
        double scale;
        double end;
    } cases[] = {
        {1, 1000},
        {50, 20},
        {0, 1000},
        {std::numeric_limits<double>::quiet_NaN(), 1000},
        {-4, 1000},
    };
    const std::uint8_t spare[4] = {};
    // The text sizes of the first case are the measure for the others, so the case with scale 1
    // has to stay first in the table.
    double height = 0.0, width = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        doc_.Reference->DeleteAllChildren();
        // The scale is set before the dialog is opened, because the dialog works on its own copy
        // of the drawing.
        SetWriteLayerScale(c.scale);
        WriteJwk("scaled.jwk", [&](TJwcIO& io) {
            ASSERT_EQ(io.AddLine(1, 1, 0, 0, 0, 0, 0, 1000, 0), 0);
            ASSERT_EQ(io.AddText("abc", 0, false, "MS Gothic", 0, 0, 0, spare, 3, 1, 0, 1, 4, 4, 500, 0), 0);
        });
        ASSERT_NO_FATAL_FAILURE(Open(0));
        AddThrough("scaled.jwk");
        ASSERT_EQ(Library().GetCount(), 1);
        ASSERT_EQ(AddedDefinition()->GetCount(), 2);
        auto* line = dynamic_cast<TSen*>(AddedDefinition()->GetChild(0));
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(line->ends[0].x, 0, 1e-4);
        EXPECT_NEAR(line->ends[1].x, c.end, 1e-4);
        auto* text = dynamic_cast<TMoji*>(AddedDefinition()->GetChild(1));
        ASSERT_NE(text, nullptr);
        EXPECT_NEAR(text->startPoint.x, c.end / 2, 1e-4);
        // The sizes as the file has them, whatever the scale.
        if (c.scale == 1) {
            height = text->charHeight;
            width = text->charWidth;
            EXPECT_GT(height, 0);
        }
        // The sizes are compared exactly and not within a tolerance, since the scale must not
        // touch them at all.
        EXPECT_EQ(text->charHeight, height);
        EXPECT_EQ(text->charWidth, width);
    }
}

TEST_F(JwkFigureListTest, ColoursComeFromThePalette)
{
    // The point is added between the two lines, which shows the regrouping: the lines become
    // children 0 and 1 and the point child 2. Colour number 200 comes out as white, while 2 and 3
    // are looked up in the palette.
    WriteJwk("colours.jwk", [](TJwcIO& io) {
        ASSERT_EQ(io.AddLine(2, 1, 0, 0, 0, 0, 0, 1, 0), 0);
        ASSERT_EQ(io.AddPoint(3, 0, 0, 0, 1, 1), 0);
        ASSERT_EQ(io.AddLine(200, 1, 0, 0, 0, 0, 0, 1, 1), 0);
    });
    ASSERT_NO_FATAL_FAILURE(Open(0));
    AddThrough("colours.jwk");
    ASSERT_EQ(Library().GetCount(), 1);
    TGroup* added = AddedDefinition();
    ASSERT_EQ(added->GetCount(), 3);
    // Records in kind order: lines, then points.
    EXPECT_EQ(TColor(added->GetChild(0)->penColor), doc_.Palette->GetColor(2));
    EXPECT_EQ(TColor(added->GetChild(1)->penColor), clWhite);
    EXPECT_NE(dynamic_cast<TTen*>(added->GetChild(2)), nullptr);
    EXPECT_EQ(TColor(added->GetChild(2)->penColor), doc_.Palette->GetColor(3));
}

TEST_F(JwkFigureListTest, AMissingFileChangesNothingAndAWrongOneBeeps)
{
    DefineMany(1);
    // The 300 bytes make a file that exists but is not a Jw_cad figure file. It beeps for an
    // addition and for a replacement, while a file that is not there is passed over silently.
    // Neither brings up a message, unlike the other figure file kind.
    WriteBytes("wrong.jwk", std::string(300, 'x'));
    ASSERT_NO_FATAL_FAILURE(Open(0));
    AddThrough("missing.jwk");
    EXPECT_EQ(beeper_.Count(), 0);
    EXPECT_EQ(Library().GetCount(), 1);
    AddThrough("wrong.jwk");
    EXPECT_EQ(beeper_.Count(), 1);
    ChangeThrough("wrong.jwk");
    EXPECT_EQ(beeper_.Count(), 2);
    EXPECT_EQ(Names(), std::vector<AnsiString>{"d0"});
    EXPECT_TRUE(prompter_.Texts().empty());
    EXPECT_FALSE(dialog_->LibraryChanged());
}

TEST_F(JwkFigureListTest, CutJwkFilesBeepAndChangeNothing)
{
    const std::uint8_t spare[4] = {};
    // One record of each kind is written, so the cuts are made in a file with more than one kind
    // of content.
    WriteJwk("full.jwk", [&](TJwcIO& io) {
        ASSERT_EQ(io.AddLine(1, 1, 0, 0, 0, 0, 0, 10, 0), 0);
        ASSERT_EQ(io.AddArc(1, 1, 0, 0, 0, 5, 6, 4, 0, 90, 1, 0), 0);
        ASSERT_EQ(io.AddText("abc", 0, false, "MS Gothic", 0, 0, 0, spare, 0, 1, 0, 1, 3.5, 3, 5, 0), 0);
        ASSERT_EQ(io.AddPoint(1, 0, 0, 0, 1, 1), 0);
    });
    const std::string full = Bytes("full.jwk");
    DefineMany(1);
    ASSERT_NO_FATAL_FAILURE(Open(0));
    // The same file name is written anew for each length, and each shortened file must beep
    // exactly once. The dialog stays open throughout, so anything left over from one attempt would
    // show in the library count of the next.
    for (const std::size_t keep : {std::size_t(1), std::size_t(12), full.size() / 3, full.size() / 2}) {
        SCOPED_TRACE(keep);
        WriteBytes("cut.jwk", full.substr(0, keep));
        const int before = beeper_.Count();
        AddThrough("cut.jwk");
        EXPECT_EQ(beeper_.Count(), before + 1);
        EXPECT_EQ(Library().GetCount(), 1);
    }
}

// Figure files Jw_cad ships: each is added as one definition of its
// figures; a Jw_cad drawing named as a figure file is refused with a beep.
TEST_F(JwkFigureListTest, JwCadsOwnFigureFilesAreAddedAndItsDrawingsRefused)
{
    const std::filesystem::path jwk = kuvo_test::SamplePath("jwk");
    const std::filesystem::path jww = kuvo_test::SamplePath("jww");
    // The samples are optional. Without either folder the test is skipped, not failed.
    if (!std::filesystem::is_directory(jwk) || !std::filesystem::is_directory(jww))
        GTEST_SKIP() << "the sample files are not there: " << jwk.string();
    ASSERT_NO_FATAL_FAILURE(Open(0));
    // The count goes up with each file, since each must add exactly one definition. Files come in
    // no fixed order, so each result is looked up as the newest definition and not by a fixed
    // index.
    int added = 0;
    for (const auto& entry : std::filesystem::directory_iterator(jwk)) {
        SCOPED_TRACE(entry.path().string());
        browser_.AddChoice(FromFileSystemPath(entry.path().string()));
        Press(dialog_->ZukeiAddButton);
        ++added;
        ASSERT_EQ(Library().GetCount(), added);
        EXPECT_GT(AddedDefinition()->GetCount(), 0);
        for (TZukei* f : AddedDefinition()->children)
            EXPECT_FALSE(f->selected);
    }
    EXPECT_EQ(dialog_->Thumbnails.Count(), added);
    EXPECT_EQ(beeper_.Count(), 0);
    for (const char* name : {"blocks-2blocks.jww", "Test2.jww"}) {
        SCOPED_TRACE(name);
        const QString copy = temp_.path() + "/drawing.jwk";
        // QFile::copy does not overwrite, so the copy of the round before has to be removed first
        // or the second drawing could not be put in place.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(QString::fromStdString((jww / name).string()), copy));
        const int before = beeper_.Count();
        AddThrough("drawing.jwk");
        EXPECT_EQ(beeper_.Count(), before + 1);
        EXPECT_EQ(Library().GetCount(), added);
    }
}

TEST_F(FigureListTest, AFigureFolderThatIsGoneOpensTheBrowserInTheProgramsFolder)
{
    // The folder is configured but does not exist. No choice is queued for the browser, because
    // only the folder it is asked to open in matters here.
    folders_.ZukeiFile = Path("gone");
    ASSERT_NO_FATAL_FAILURE(Open(0));
    Press(dialog_->ZukeiAddButton);
    ASSERT_EQ(browser_.requests.size(), 1u);
    EXPECT_EQ(browser_.requests[0].folder, TDefFolder::GetProgramFolder());
}

}  // namespace
