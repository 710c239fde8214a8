// A drafter hatching in the main window: the pattern command of the draw
// menu, an outline clicked at world points and closed by a right click
// on its first point, the hatch file asked for at the first fill, and
// Ctrl+Z.

#include "mainwindow_fixture.h"

#include "dialogs/optionframe.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/toolmode.h"
#include "editor/tools_hatch.h"
#include "figures/layers.h"
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace {

class HatchUserTest : public MainWindowTest {
protected:
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // About four pixels a millimetre around the origin.
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        form_->PageData->AddLine(50, 50, 60, 50, 0, 1);
        form_->RedrawView(true);
        main_->SetHatchFile(AnsiString());
    }
    // The pattern command, which stands in the draw menu only.
    void StartHatching()
    {
        main_->Action(TActionId::DrawHatchAction)->trigger();
        ASSERT_EQ(ToolMode, tmHatchFirst);
    }
    void Undo() { QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier); }
    void Square()
    {
        Click(0, 0);
        Click(10, 0);
        Click(10, 10);
        Click(0, 10);
        Click(0, 0, Qt::RightButton, QPoint(2, -2));
    }
    QString StripName() const { return main_->OptionFrame()->Edit_Hatch_Pattern->text(); }
    // A pattern file in the test's folder.
    AnsiString PatternFile(const char* name, const char* text) const
    {
        const AnsiString path = FromFileSystemPath(temp_.path().toStdString()) + "/" + name;
        std::ofstream(FileSystemPath(path), std::ios::binary) << text;
        return path;
    }
};

TEST_F(HatchUserTest, TheFirstFillAsksForTheHatchFileAndCancelChangesNothing)
{
    StartHatching();
    const QString named = StripName();
    chooser_.AddCancel();
    Square();
    ASSERT_EQ(chooser_.Requests().size(), 1u);
    EXPECT_EQ(chooser_.Requests()[0].folder, TDefFolder::GetProgramFolder() + "/" + Sjis(u8"ツール"));
    EXPECT_EQ(chooser_.Requests()[0].filter, Sjis(u8"ハッチングファイル (*.hat)|*.hat"));
    EXPECT_EQ(main_->HatchFile(), "");
    EXPECT_EQ(StripName(), named);
    EXPECT_EQ(FigureCount(), 1);
    EXPECT_EQ(form_->UndoCount(), 0);
    EXPECT_EQ(ToolMode, tmHatchFirst);
    EXPECT_EQ(Prompt(), U("始点を指定してください。<L>任意点 <R>検索点"));
}

TEST_F(HatchUserTest, AChosenPatternFileIsKeptAndItsFillIsOneUndoStep)
{
    // A pattern that draws nothing: the fill adds nothing, under its
    // snapshot.
    const AnsiString file = PatternFile("empty.hat", "# nothing\r\n");
    StartHatching();
    chooser_.AddChoice(file);
    Square();
    EXPECT_EQ(main_->HatchFile(), file);
    EXPECT_EQ(StripName(), "empty");
    const THatchToolState* state = form_->StateIfHeld<THatchToolState>();
    ASSERT_NE(state, nullptr);
    // The points where the clicks' pixels lie, within a pixel.
    const double wanted[4] = {0, 0, 10, 10};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(state->box[i], wanted[i], 0.2) << i;
    EXPECT_EQ(state->origin.x, state->box[0]);
    EXPECT_EQ(state->origin.y, state->box[1]);
    EXPECT_EQ(FigureCount(), 1);
    EXPECT_EQ(form_->UndoCount(), 1);
    EXPECT_EQ(form_->LastUndoCaption, Sjis(u8"ハッチ"));
    EXPECT_EQ(ToolMode, tmHatchFirst);

    // The next fill asks no more.
    Square();
    EXPECT_EQ(chooser_.Requests().size(), 1u);
    EXPECT_EQ(form_->UndoCount(), 2);
    Undo();
    Undo();
    EXPECT_EQ(FigureCount(), 1);
}

}  // namespace
