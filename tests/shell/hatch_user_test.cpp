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
#include "figures/sen.h"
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

// Before a file is chosen the strip says so, and what it says is no file:
// the fill still asks for one, and a file chosen then is named there.
TEST_F(HatchUserTest, BeforeAFileIsChosenTheStripSaysSoAndTheFillStillAsks)
{
    StartHatching();
    EXPECT_EQ(StripName(), U("選択されていません"));
    chooser_.AddCancel();
    Square();
    EXPECT_EQ(chooser_.Requests().size(), 1u);
    EXPECT_EQ(main_->HatchFile(), "");
    EXPECT_EQ(StripName(), U("選択されていません"));
    EXPECT_EQ(form_->UndoCount(), 0);

    const AnsiString file = PatternFile("lines.hat", "# nothing\r\n");
    chooser_.AddChoice(file);
    Square();
    EXPECT_EQ(chooser_.Requests().size(), 2u);
    EXPECT_EQ(main_->HatchFile(), file);
    EXPECT_EQ(StripName(), "lines");
    // Started again, the strip names the file the fills run.
    StartHatching();
    EXPECT_EQ(StripName(), "lines");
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

// Real pattern files, run as a hatch pattern through the main window: the
// lines a file selects are cut to the outline and the raw lines go.
TEST_F(HatchUserTest, APatternFilesSelectedLinesAreCutToTheOutline)
{
    struct Case {
        const char* name;
        const char* pattern;
        std::vector<std::pair<double, double>> outline;  // closed on its first point
        int pieces;
    };
    const Case cases[] = {
        {"line across the square", "add_select_line(-5, 5, 15, 5)\r\n", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1},
        {"line across both arms of a U", "add_select_line(-5, 8, 35, 8)\r\n",
         {{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 5}, {10, 5}, {10, 10}, {0, 10}},
         2},
        {"line outside", "add_select_line(-5, 40, 35, 40)\r\n", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main_->SetHatchFile(PatternFile("case.hat", c.pattern));
        form_->PageData->Page->SetPenColor(0x0000FF);
        StartHatching();
        const int before = FigureCount();
        for (const auto& [x, y] : c.outline)
            Click(x, y);
        Click(c.outline[0].first, c.outline[0].second, Qt::RightButton, QPoint(2, -2));
        ASSERT_EQ(FigureCount(), before + c.pieces);
        TGLayar* layer = form_->PageData->CurrentLayer();
        for (int i = before; i < FigureCount(); ++i) {
            const auto* piece = dynamic_cast<const TSen*>(layer->children[std::size_t(i)]);
            ASSERT_NE(piece, nullptr);
            EXPECT_TRUE(piece->selected);
            EXPECT_EQ(piece->GetPenColor(), 0x0000FF);
        }
        if (c.pieces == 1) {
            const auto* piece = dynamic_cast<const TSen*>(layer->children[std::size_t(before)]);
            // The outline's corners lie where the clicks' pixels do, within
            // a pixel of a quarter millimetre.
            EXPECT_NEAR(std::min(piece->GetX1(), piece->GetX2()), 0.0, 0.3);
            EXPECT_NEAR(std::max(piece->GetX1(), piece->GetX2()), 10.0, 0.3);
            EXPECT_DOUBLE_EQ(piece->GetY1(), 5.0);
        }
        EXPECT_EQ(form_->LastUndoCaption, Sjis(u8"ハッチ"));
        Undo();
        EXPECT_EQ(FigureCount(), before);
    }
}

// A pattern of 45 degree lines a millimetre apart over the box the fill
// names, as pattern files are written, hatches a drawn square: every piece
// lies inside it and the lines fill it.
TEST_F(HatchUserTest, AFortyFiveDegreePatternOverTheAreaHatchesTheSquare)
{
    main_->SetHatchFile(PatternFile("diagonal.hat",
                                    "x1 = get_area(\"X1\")\r\ny1 = get_area(\"Y1\")\r\n"
                                    "x2 = get_area(\"X2\")\r\ny2 = get_area(\"Y2\")\r\n"
                                    "h = y2 - y1\r\nc = x1 - h\r\n"
                                    "label more\r\n"
                                    "add_select_line(c, y1, c + h, y2)\r\n"
                                    "c = c + 1.41421356\r\n"
                                    "if c < x2 then goto more\r\n"));
    StartHatching();
    const int before = FigureCount();
    Square();
    const int pieces = FigureCount() - before;
    // About 14 lines of a 10 mm square's diagonal band cross it.
    EXPECT_GE(pieces, 12);
    EXPECT_LE(pieces, 16);
    TGLayar* layer = form_->PageData->CurrentLayer();
    for (int i = before; i < FigureCount(); ++i) {
        const auto* piece = dynamic_cast<const TSen*>(layer->children[std::size_t(i)]);
        ASSERT_NE(piece, nullptr);
        for (double v : {piece->GetX1(), piece->GetY1(), piece->GetX2(), piece->GetY2()}) {
            EXPECT_GE(v, -0.3);
            EXPECT_LE(v, 10.3);
        }
        EXPECT_NEAR(piece->GetX2() - piece->GetX1(), piece->GetY2() - piece->GetY1(), 1e-9);
    }
    Undo();
    EXPECT_EQ(FigureCount(), before);
}

}  // namespace
