// A drafter meets drawings whose block definitions nest deeply. A chain of
// 200 definitions, each holding a line and an insert of the next, opens,
// shows when zoomed, saves and reads back with its 200 definitions, and
// places as a figure file into another drawing, at once. A tree of
// definitions each inserting the next twice, 60 deep, is refused with its
// cause on opening, as a figure file and as a paste, and the open drawing
// stays as it was; a tree one level under the bound opens.
//
// Nor can the drafter make a drawing that would then be refused: on a
// drawing a little under the bound every road that adds inserts (placing a
// block, every paste and copy, a figure file placed or loaded) is refused
// with its cause, the drawing as it was; one at the bound, made so, saves
// and opens again. Grouping and exploding refuse what would nest deeper
// than a drawing is read.

#include "mainwindow_fixture.h"
#include "tests/shell/scripted_insert_dialogs.h"

#include "document/figurefile.h"
#include "document/pagedata.h"
#include "figures/block.h"
#include "figures/blockuses.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "figures/shaperecords.h"
#include "shell/insertcommands.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "tests/common/document_text.h"
#include "tests/common/nested_blocks.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace {

class BlockNestingUserTest : public FileDialogsUserTest {
protected:
    // A drawing of one layer holding an insert of definition 0 of a nested
    // library at (20, 20), saved under name, and the insert alone saved as
    // a figure file beside it (name with ".pdz").
    void SaveNested(const std::string& name, int levels, int branching)
    {
        TPageData doc;
        doc.Clear();
        TGLayar* layer = doc.CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
        doc.Page->writeLayer = 0;
        nested_blocks::AppendNested(*doc.Reference, levels, branching);
        layer->AddChild(nested_blocks::InsertOfNested(0, 20, 20));
        ASSERT_TRUE(doc.SaveToFile(Path(name + ".vp3")));
        ASSERT_TRUE(
            SaveFigureFile(Path(name + ".pdz"), layer->children, XY{0, 0}, doc.Reference.get(), doc.Images.get()));
    }
    // The active window's drawing saved as name (".vp3"), and a copy of the
    // file opened beside it (the file itself is the window's); the copy's
    // window, its drawing the same as the saved one.
    void SaveAndOpenAgain(const std::string& name, TChildForm*& again)
    {
        TChildForm* saved = main_->ActiveForm();
        const AnsiString path = Path(name + ".vp3"), copy = Path(name + "-again.vp3");
        SaveAs(path);
        ASSERT_TRUE(QFile::copy(QString::fromStdString(FileSystemPath(path)),
                                QString::fromStdString(FileSystemPath(copy))));
        again = Open(copy);
        ASSERT_NE(again, saved);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(DocumentTextWithoutTime(*again->PageData), DocumentTextWithoutTime(*saved->PageData));
    }
    // 挿入 > 図形 with the file chosen in the browser.
    void InsertFigureFile(const AnsiString& path)
    {
        browser_.AddChoice(path);
        PressButton(TActionId::InsertZukei2Action);
        QCoreApplication::processEvents();
    }
    static const TBlock* FirstInsert(const TChildForm& form)
    {
        const TGLayar* layer = form.PageData->CurrentLayer();
        return layer != nullptr && layer->GetCount() > 0 ? dynamic_cast<const TBlock*>(layer->GetChild(0)) : nullptr;
    }

    ScriptedFileBrowser browser_;
    ScopedFileBrowser installedBrowser_{browser_};
};

// Drawings a little under the bound, or at it, and the roads that add to
// them.
class DrawingBoundUserTest : public BlockNestingUserTest {
protected:
    // The library: 0 a leaf of 100 lines, 1 a part of 100 inserts of the
    // leaf (10,100 figures drawn: kPart), 2 a filler inserted nowhere,
    // whose inserts of the leaf and lines bring the drawing's expansion to
    // the bound less slack. The page: an insert of the part at (30, 30) at
    // a fifth of its size, and a line below it to mirror about. The filler
    // counts once, as the figure list draws it; nothing else draws it.
    static constexpr std::int64_t kPart = 10100;
    void SaveNearTheBound(const std::string& name, std::int64_t slack)
    {
        TPageData doc;
        doc.Clear();
        TGLayar* layer = doc.CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
        doc.Page->writeLayer = 0;
        const auto define = [&doc] {
            auto* d = new TGroup();
            d->no = doc.Reference->GetCount();
            doc.Reference->AddChild(d);
            return d;
        };
        TGroup* leaf = define();
        for (int i = 0; i < 100; ++i)
            leaf->AddChild(new TSen(i * 0.1, 0, i * 0.1, 10));
        TGroup* part = define();
        for (int i = 0; i < 100; ++i)
            part->AddChild(nested_blocks::NewInsert(0, (i % 10) * 10, (i / 10) * 10));
        TGroup* filler = define();
        layer->AddChild(nested_blocks::NewInsert(1, 30, 30, 0.2, 0.2));
        layer->AddChild(new TSen(10, 20, 100, 20));
        const auto measured = [&doc] {
            return MeasureBlockExpansion(doc.Page->children, doc.Reference->children, TDefinitionsCounted::Every)
                .figures;
        };
        const std::int64_t need = kMostExpandedFigures - slack - measured();
        for (std::int64_t i = 0; i < need / 101; ++i)
            filler->AddChild(nested_blocks::NewInsert(0, 0, 0));
        for (std::int64_t i = 0; i < need % 101; ++i)
            filler->AddChild(new TSen(0, 0, 1, 1));
        ASSERT_EQ(measured(), kMostExpandedFigures - slack);
        ASSERT_EQ(nested_blocks::Expansion(*layer->GetChild(0), doc.Reference->children), kPart);
        ASSERT_TRUE(doc.SaveToFile(Path(name + ".vp3")));
        ASSERT_TRUE(SaveFigureFile(Path(name + ".pdz"), TList{layer->GetChild(0)}, XY{0, 0}, doc.Reference.get(),
                                   doc.Images.get()));
    }
    // An insert of the part (the topmost where copies lie on it) alone
    // selected.
    void SelectThePart()
    {
        main_->Action(TActionId::ModeSelectShapesAction)->trigger();
        form_->PageData->DeselectAll();
        Click(31, 31);
        ASSERT_EQ(form_->PageData->Selection.size(), 1u);
        const auto* insert = dynamic_cast<const TBlock*>(form_->PageData->Selection[0]);
        ASSERT_NE(insert, nullptr);
        ASSERT_EQ(insert->no, 1);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    }
    void Trigger(TActionId id)
    {
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        QAction* action = main_->Action(id);
        ASSERT_TRUE(action->isEnabled()) << ActionName(id);
        action->trigger();
    }

    ScriptedBlockList blocks_;
    ScopedBlockList installedBlocks_{blocks_};
};

TEST_F(BlockNestingUserTest, AChainOfTwoHundredOpensShowsSavesReadsBackAndPlacesAsAFigureFile)
{
    ASSERT_NO_FATAL_FAILURE(SaveNested("chain", 200, 1));
    TChildForm* chain = Open(Path("chain.vp3"));
    ASSERT_NE(chain, form_);
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->PageData->Reference->GetCount(), 200);
    // Each level's line half a millimetre up and right of the last's: the
    // 200th, from (119.5, 119.5) to (129.5, 129.5), shows.
    const TBlock* insert = FirstInsert(*chain);
    ASSERT_NE(insert, nullptr);
    EXPECT_NEAR(insert->width, 109.5, 1e-9);
    EXPECT_NEAR(insert->height, 109.5, 1e-9);
    form_ = chain;
    PressButton(TActionId::ShowZoomInAction);
    PressButton(TActionId::ShowHomeAction);
    EXPECT_TRUE(InkBeside(124.5, 124.5, 124.5, 122));

    // Saved, and the file read back beside it (a copy of it: the file
    // itself is the window's).
    TChildForm* again = nullptr;
    ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain("chain-saved", again));
    EXPECT_EQ(again->PageData->Reference->GetCount(), 200);

    // Into a new drawing as a figure file, placed with a click.
    main_->Action(TActionId::FileNew1)->trigger();
    QCoreApplication::processEvents();
    form_ = main_->ActiveForm();
    ASSERT_NE(form_, again);
    InsertFigureFile(Path("chain.pdz"));
    ASSERT_EQ(ToolMode, 167);
    Click(50, 40);
    const TBlock* placed = FirstInsert(*form_);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(form_->PageData->Reference->GetCount(), 200);
    EXPECT_NEAR(placed->width, 109.5, 1e-9);
    EXPECT_TRUE(prompter_.Texts().empty());
}

TEST_F(BlockNestingUserTest, ATreeSixtyDeepIsRefusedOnEveryRoadAndTheDrawingStays)
{
    ASSERT_NO_FATAL_FAILURE(SaveNested("tree", 60, 2));
    // The drawing being worked on: a line drawn, its step to undo.
    PressButton(TActionId::DrawLineAction);
    Click(10, 10);
    Click(60, 30);
    ASSERT_EQ(FigureCount(), 1);
    const std::string before = DocumentTextWithoutTime(*form_->PageData);
    const int undos = form_->UndoCount();
    const int modified = form_->PageData->Page->modified;
    const std::size_t windows = main_->DocumentWindows().size();
    const auto unchanged = [&](const char* road) {
        QCoreApplication::processEvents();
        EXPECT_EQ(main_->DocumentWindows().size(), windows) << road;
        EXPECT_EQ(main_->ActiveForm(), form_) << road;
        EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), before) << road;
        EXPECT_EQ(form_->UndoCount(), undos) << road;
        EXPECT_EQ(form_->PageData->Page->modified, modified) << road;
    };
    const AnsiString cause = BlockExpansionCause();

    const AnsiString drawing = Path("tree.vp3");
    Open(drawing);
    ASSERT_EQ(prompter_.Texts().size(), 1u);
    EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"[ ") + drawing + Sjis(u8" ]\nを開けませんでした。\n") + cause);
    unchanged("opening");

    const AnsiString figures = Path("tree.pdz");
    InsertFigureFile(figures);
    ASSERT_EQ(prompter_.Texts().size(), 2u);
    EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"[ ") + figures + Sjis(u8" ]\nを読み込めませんでした。\n") + cause);
    EXPECT_NE(ToolMode, 167);
    unchanged("a figure file");

    // The tree's insert on the clipboard with its definitions, as a copy
    // in another drawing leaves it, pasted here.
    {
        TPageData tree;
        tree.Clear();
        nested_blocks::AppendNested(*tree.Reference, 60, 2);
        TClipboardLists& clip = *windows_->Clipboard();
        clip.ClearFigures();
        clip.Figures.push_back(nested_blocks::InsertOfNested(0, 20, 20));
        clip.TakeBlocks(tree.Reference.get());
    }
    LetTheRulesRun();
    main_->Action(TActionId::EditPaste1)->trigger();
    ASSERT_EQ(prompter_.Texts().size(), 3u);
    EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"貼り付けできませんでした。\n") + cause);
    unchanged("a paste");

    // One level less than the bound takes opens, and shows.
    const int most = nested_blocks::MostLevelsTaken(2);
    ASSERT_NO_FATAL_FAILURE(SaveNested("taken", most, 2));
    TChildForm* taken = Open(Path("taken.vp3"));
    ASSERT_NE(taken, form_);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->PageData->Reference->GetCount(), most);
    EXPECT_EQ(prompter_.Texts().size(), 3u);
}

// Each road that adds the part's insert once more to a drawing a little
// under the bound: refused with its cause, the drawing, its steps and its
// mark as they were.
TEST_F(DrawingBoundUserTest, EveryRoadThatWouldTakeTheDrawingBeyondTheBoundIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(SaveNearTheBound("near", 100));
    form_ = Open(Path("near.vp3"));
    ASSERT_NE(form_, nullptr);
    ASSERT_TRUE(prompter_.Texts().empty());
    const AnsiString figures = Path("near.pdz");
    const AnsiString cause = BlockExpansionCause();
    const auto notDone = [&](const char8_t* what) { return Sjis(what) + "\n" + cause; };
    struct Road {
        const char* name;
        // What the drafter does first (selects, copies, chooses); then the
        // step that is refused.
        std::function<void()> prepare, step;
        AnsiString said;
    };
    const Road roads[] = {
        {"a block placed from the figure list",
         [&] {
             blocks_.reply = 1;
             PressButton(TActionId::InsertBlockAction);
             ASSERT_EQ(ToolMode, 168);
         },
         [&] { Click(120, 120); }, notDone(u8"ブロック図形を配置できませんでした。")},
        {"a paste",
         [&] {
             SelectThePart();
             Trigger(TActionId::EditCopy1);
         },
         [&] { Trigger(TActionId::EditPaste1); }, notDone(u8"貼り付けできませんでした。")},
        {"a paste in place",
         [&] {
             SelectThePart();
             Trigger(TActionId::EditCopy1);
         },
         [&] { Trigger(TActionId::EditPaste2); }, notDone(u8"貼り付けできませんでした。")},
        {"the copy by base point",
         [&] {
             SelectThePart();
             Trigger(TActionId::EditFukusha);
             Click(30, 30);
         },
         [&] { Click(120, 60); }, notDone(u8"複写できませんでした。")},
        {"the strip's 複写", [&] { SelectThePart(); },
         [&] { QTest::mouseClick(main_->OptionFrame()->EditCopyActionButton, Qt::LeftButton); },
         notDone(u8"複写できませんでした。")},
        {"the mirror copy",
         [&] {
             SelectThePart();
             Trigger(TActionId::EditHantenFukushaAction);
         },
         [&] { Click(60, 20); }, notDone(u8"反転複写できませんでした。")},
        {"a figure file placed",
         [&] {
             InsertFigureFile(figures);
             ASSERT_EQ(ToolMode, 167);
         },
         [&] { Click(120, 120); }, notDone(u8"図形を配置できませんでした。")},
        {"a figure file inserted", [] {},
         [&] {
             browser_.AddChoice(figures);
             Trigger(TActionId::InsertZukeiAction);
         },
         FileNotDone(figures, Sjis(u8"を読み込めませんでした。")) + "\n" + cause},
        {"a figure file loaded", [] {},
         [&] {
             chooser_.AddChoice(figures);
             Trigger(TActionId::EditSelectLoadAction);
         },
         FileNotDone(figures, Sjis(u8"を読み込めませんでした。")) + "\n" + cause},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ASSERT_NO_FATAL_FAILURE(road.prepare());
        QCoreApplication::processEvents();
        const std::string before = DocumentTextWithoutTime(*form_->PageData);
        const int undos = form_->UndoCount();
        const int modified = form_->PageData->Page->modified;
        const std::size_t said = prompter_.Texts().size();
        ASSERT_NO_FATAL_FAILURE(road.step());
        QCoreApplication::processEvents();
        ASSERT_EQ(prompter_.Texts().size(), said + 1);
        EXPECT_EQ(prompter_.Texts().back(), road.said);
        EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), before);
        EXPECT_EQ(form_->UndoCount(), undos);
        EXPECT_EQ(form_->PageData->Page->modified, modified);
        main_->Action(TActionId::ModeSelectShapesAction)->trigger();
    }

    // From another drawing holding the same definitions: the paste brings
    // none of them, and is refused all the same.
    TChildForm* near = form_;
    const AnsiString other = Path("near-other.vp3");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(FileSystemPath(Path("near.vp3"))),
                            QString::fromStdString(FileSystemPath(other))));
    form_ = Open(other);
    ASSERT_NE(form_, near);
    ASSERT_NO_FATAL_FAILURE(SelectThePart());
    Trigger(TActionId::EditCopy1);
    main_->MdiArea()->setActiveSubWindow(main_->MdiArea()->subWindowList().front());
    for (QMdiSubWindow* w : main_->MdiArea()->subWindowList())
        if (w->widget() == near || w->isAncestorOf(near))
            main_->MdiArea()->setActiveSubWindow(w);
    form_ = main_->ActiveForm();
    ASSERT_EQ(form_, near);
    const std::string before = DocumentTextWithoutTime(*near->PageData);
    const int undos = near->UndoCount();
    ASSERT_NO_FATAL_FAILURE(Trigger(TActionId::EditPaste1));
    EXPECT_EQ(prompter_.Texts().back(), notDone(u8"貼り付けできませんでした。"));
    EXPECT_EQ(DocumentTextWithoutTime(*near->PageData), before);
    EXPECT_EQ(near->UndoCount(), undos);
}

// A drawing the part's insert brings to the bound exactly, by a paste:
// saved, it opens again. A second paste is refused; after the first is
// taken away (deleted, or undone) a paste is taken again.
TEST_F(DrawingBoundUserTest, ADrawingBroughtToTheBoundSavesAndOpensAgain)
{
    ASSERT_NO_FATAL_FAILURE(SaveNearTheBound("at", kPart));
    TChildForm* at = Open(Path("at.vp3"));
    ASSERT_NE(at, nullptr);
    form_ = at;
    ASSERT_NO_FATAL_FAILURE(SelectThePart());
    Trigger(TActionId::EditCopy1);
    ASSERT_NO_FATAL_FAILURE(Trigger(TActionId::EditPaste1));
    ASSERT_EQ(FigureCount(), 3);
    ASSERT_TRUE(prompter_.Texts().empty());
    EXPECT_EQ(form_->PageData->MeasureExpansion().figures, kMostExpandedFigures);

    TChildForm* again = nullptr;
    ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain("at-saved", again));
    EXPECT_TRUE(prompter_.Texts().empty());

    // A copy of the part pasted in the drawing opened again is refused.
    form_ = again;
    ASSERT_NO_FATAL_FAILURE(SelectThePart());
    ASSERT_NO_FATAL_FAILURE(Trigger(TActionId::EditCopy1));
    ASSERT_NO_FATAL_FAILURE(Trigger(TActionId::EditPaste1));
    ASSERT_EQ(prompter_.Texts().size(), 1u);
    EXPECT_EQ(FigureCount(), 3);
    // The part deleted, the paste is taken; undone, taken again.
    ASSERT_NO_FATAL_FAILURE(SelectThePart());
    ASSERT_NO_FATAL_FAILURE(Trigger(TActionId::EditDeleteAction));
    ASSERT_EQ(FigureCount(), 2);
    ASSERT_NO_FATAL_FAILURE(Trigger(TActionId::EditPaste1));
    EXPECT_EQ(FigureCount(), 3);
    EXPECT_EQ(prompter_.Texts().size(), 1u);
    form_->Undo();
    ASSERT_EQ(FigureCount(), 2);
    ASSERT_NO_FATAL_FAILURE(Trigger(TActionId::EditPaste1));
    EXPECT_EQ(FigureCount(), 3);
    EXPECT_EQ(prompter_.Texts().size(), 1u);
}

// Groups nest no deeper than a drawing is read: a line in groups whose
// deepest list lies one level above the reader's limit is grouped once more,
// saved and opened again; grouped again, it is refused with its cause, the
// drawing as it was. A drawing nested one deeper is not read at all.
TEST_F(BlockNestingUserTest, GroupingNestsNoDeeperThanADrawingIsRead)
{
    // The layer's figures lie at level 2; each group opens a list one
    // level below it.
    const auto save = [&](const std::string& name, int groups) {
        TPageData doc;
        doc.Clear();
        TGLayar* layer = doc.CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
        doc.Page->writeLayer = 0;
        TZukei* figure = new TSen(10, 10, 60, 40);
        for (int i = 0; i < groups; ++i) {
            auto* group = new TGroup();
            group->AddChild(figure);
            figure = group;
        }
        figure->UpdateBounds(doc.Reference.get());
        layer->AddChild(figure);
        return doc.SaveToFile(Path(name));
    };
    const int under = kMaxRecordDepth - kLayerFigureLevel - 1;
    ASSERT_TRUE(save("too-deep.vp3", under + 2));
    TChildForm* first = main_->ActiveForm();
    EXPECT_EQ(Open(Path("too-deep.vp3")), first);
    ASSERT_EQ(prompter_.Texts().size(), 1u);

    ASSERT_TRUE(save("under.vp3", under));
    form_ = Open(Path("under.vp3"));
    ASSERT_NE(form_, nullptr);
    // The outermost group selected, then grouped under the name the prompt
    // asks for: one text said, and one more when the grouping is refused.
    const auto select = [&] {
        main_->Action(TActionId::ModeSelectGroupAction)->trigger();
        form_->PageData->DeselectAll();
        Click(35, 25);
        ASSERT_EQ(form_->PageData->Selection, TList{form_->PageData->CurrentLayer()->GetChild(0)});
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    };
    const auto group = [&] {
        main_->Action(TActionId::EditGroupAction)->trigger();
        QCoreApplication::processEvents();
    };
    ASSERT_NO_FATAL_FAILURE(select());
    ASSERT_NO_FATAL_FAILURE(group());
    ASSERT_EQ(prompter_.Texts().size(), 2u);
    ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain("at", form_));
    ASSERT_EQ(prompter_.Texts().size(), 2u);

    ASSERT_NO_FATAL_FAILURE(select());
    const std::string before = DocumentTextWithoutTime(*form_->PageData);
    const int undos = form_->UndoCount();
    const int modified = form_->PageData->Page->modified;
    ASSERT_NO_FATAL_FAILURE(group());
    ASSERT_EQ(prompter_.Texts().size(), 4u);
    EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"グループ化できませんでした。\n") + GrowthCause(TGrowth::NestsTooDeep));
    EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), before);
    EXPECT_EQ(form_->UndoCount(), undos);
    EXPECT_EQ(form_->PageData->Page->modified, modified);
}

// A drafter opens a drawing whose block of a line holds, at (100, 100), an
// insert that draws nothing (of an empty block, or of a number no block
// has), and places the block at (100, 100). The insert's grey frame, and
// its green selection frame once the drafter clicks its line, go around
// the line: neither reaches the sheet's origin.
TEST_F(BlockNestingUserTest, AnInsertBesideOneThatDrawsNothingIsFramedAroundItsLine)
{
    for (const int nothing : {1, 7}) {
        SCOPED_TRACE(nothing);
        const std::string name = "beside" + std::to_string(nothing);
        {
            TPageData doc;
            doc.Clear();
            TGLayar* layer = doc.CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
            doc.Page->writeLayer = 0;
            auto* zero = new TGroup();
            zero->no = 0;
            zero->AddChild(new TSen(10, 20, 30, 25));
            zero->AddChild(nested_blocks::NewInsert(nothing, 100, 100));
            doc.Reference->AddChild(zero);
            auto* empty = new TGroup();
            empty->no = 1;
            doc.Reference->AddChild(empty);
            layer->AddChild(nested_blocks::NewInsert(0, 100, 100));
            ASSERT_TRUE(doc.SaveToFile(Path(name + ".vp3")));
        }
        form_ = Open(Path(name + ".vp3"));
        ASSERT_NE(form_, nullptr);
        const TBlock* insert = FirstInsert(*form_);
        ASSERT_NE(insert, nullptr);
        EXPECT_NEAR(insert->left, 110, 1e-9);
        EXPECT_NEAR(insert->top, 120, 1e-9);
        EXPECT_NEAR(insert->width, 20, 1e-9);
        EXPECT_NEAR(insert->height, 5, 1e-9);
        form_->Canvas2d->SetWindow(-20, -20, 160, 140);
        form_->RedrawView(true);
        // Pixels of a colour in the part of the view below and left of the
        // line, the sheet's origin in it, and around the line.
        const auto count = [this](QRgb colour, double x1, double y1, double x2, double y2) {
            QCoreApplication::processEvents();
            const QImage& picture = form_->ScreenPicture().Image();
            const QRect area = QRect(ToPixel(*form_, x1, y2), ToPixel(*form_, x2, y1)).normalized() & picture.rect();
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    n += (picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
            return n;
        };
        const QRgb grey = qRgb(0x80, 0x80, 0x80), green = qRgb(0, 0x80, 0);
        EXPECT_EQ(count(grey, -10, -10, 100, 110), 0);
        EXPECT_GT(count(grey, 105, 115, 135, 130), 0);
        Click(20 + 100, 22.5 + 100);
        ASSERT_EQ(form_->PageData->Selection.size(), 1u);
        EXPECT_EQ(count(green, -10, -10, 100, 110), 0);
        EXPECT_GT(count(green, 105, 115, 135, 130), 0);
    }
}

}  // namespace
