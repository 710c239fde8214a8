// A drafter meets drawings whose block definitions nest deeply. A chain of
// 200 definitions, each holding a line and an insert of the next, opens,
// shows when zoomed, saves and reads back with its 200 definitions, and
// places as a figure file into another drawing, at once. A tree of
// definitions each inserting the next twice, 60 deep, is refused with its
// cause on opening, as a figure file and as a paste, and the open drawing
// stays as it was; a tree one level under the bound opens.

#include "mainwindow_fixture.h"
#include "tests/shell/scripted_insert_dialogs.h"

#include "document/figurefile.h"
#include "document/pagedata.h"
#include "figures/block.h"
#include "figures/blockuses.h"
#include "figures/layers.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "tests/common/document_text.h"
#include "tests/common/nested_blocks.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class BlockNestingUserTest : public MainWindowTest {
protected:
    AnsiString Path(const std::string& name) const
    {
        return FromFileSystemPath(temp_.path().toStdString()) + "/" + name;
    }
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
    // The user's way to the files: the open and save dialogs answered.
    TChildForm* Open(const AnsiString& path)
    {
        chooser_.AddChoice(path);
        main_->Action(TActionId::FileOpen1)->trigger();
        QCoreApplication::processEvents();
        return main_->ActiveForm();
    }
    void SaveAs(const AnsiString& path)
    {
        chooser_.AddChoice(path);
        main_->Action(TActionId::FileSaveAs1)->trigger();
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

    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
    ScriptedFileBrowser browser_;
    ScopedFileBrowser installedBrowser_{browser_};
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
    const AnsiString saved = Path("chain-saved.vp3"), copy = Path("chain-copy.vp3");
    SaveAs(saved);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(FileSystemPath(saved)), QString::fromStdString(FileSystemPath(copy))));
    TChildForm* again = Open(copy);
    ASSERT_NE(again, chain);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->PageData->Reference->GetCount(), 200);
    EXPECT_EQ(DocumentTextWithoutTime(*again->PageData), DocumentTextWithoutTime(*chain->PageData));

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

}  // namespace
