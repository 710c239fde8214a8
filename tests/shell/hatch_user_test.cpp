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
#include "macro/valuestore.h"
#include "platform/deffolder.h"
#include "platform/desktopopener.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/processrunner.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// A pattern of 45 degree lines a millimetre apart over the box the fill
// names, as pattern files are written.
constexpr const char* kDiagonals = "x1 = get_area(\"X1\")\r\ny1 = get_area(\"Y1\")\r\n"
                                   "x2 = get_area(\"X2\")\r\ny2 = get_area(\"Y2\")\r\n"
                                   "h = y2 - y1\r\nc = x1 - h\r\n"
                                   "label more\r\n"
                                   "add_select_line(c, y1, c + h, y2)\r\n"
                                   "c = c + 1.41421356\r\n"
                                   "if c < x2 then goto more\r\n";

class HatchUserTest : public MainWindowTest {
protected:
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
    ScriptedDesktopOpener opener_;
    ScopedDesktopOpener installedOpener_{opener_};
    ScriptedProcessRunner runner_;
    ScopedProcessRunner installedRunner_{runner_};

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
    AnsiString PatternFile(const char* name, const std::string& text) const
    {
        const AnsiString path = FromFileSystemPath(temp_.path().toStdString()) + "/" + name;
        std::ofstream(FileSystemPath(path), std::ios::binary) << text;
        return path;
    }
    // What the last run wrote to the macro log.
    static std::string MacroLog()
    {
        std::string log;
        ReadWholeFile(TDefFolder::GetSettingsFolder() + "/macroerr.txt", log);
        return Cp932ToUtf8(log);
    }
    // The lines the fill added after the first `before` figures: each lies
    // in the 10 mm square and runs at 45 degrees.
    void ExpectDiagonalsInTheSquare(int before) const
    {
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

// The 45 degree pattern hatches a drawn square: every piece lies inside it
// and the lines fill it.
TEST_F(HatchUserTest, AFortyFiveDegreePatternOverTheAreaHatchesTheSquare)
{
    main_->SetHatchFile(PatternFile("diagonal.hat", kDiagonals));
    StartHatching();
    const int before = FigureCount();
    Square();
    ExpectDiagonalsInTheSquare(before);
    Undo();
    EXPECT_EQ(FigureCount(), before);
}

// A hatch file is a command file: one that keeps a value in the value store
// before it draws hatches as well, and the store holds the value.
TEST_F(HatchUserTest, APatternThatKeepsAValueHatchesAndTheStoreHoldsIt)
{
    const TValueStore store(TDefFolder::GetSettingsFolder());
    ASSERT_EQ(store.SaveNumber("hatch_pitch", 1), TStoreRefusal::None);
    main_->SetHatchFile(PatternFile("kept.hat", std::string("save_to_val(\"hatch_pitch\", 7.25)\r\n"
                                                            "save_to_text(\"hatch_name\", \"diagonal\")\r\n") +
                                                    kDiagonals));
    StartHatching();
    const int before = FigureCount();
    Square();
    EXPECT_EQ(MacroLog(), "");
    ExpectDiagonalsInTheSquare(before);
    EXPECT_EQ(store.LoadNumber("hatch_pitch", 0), 7.25);
    EXPECT_EQ(store.LoadText("hatch_name", ""), "diagonal");
    EXPECT_EQ(form_->LastUndoCaption, Sjis(u8"ハッチ"));
    EXPECT_EQ(ToolMode, tmHatchFirst);
    Undo();
    EXPECT_EQ(FigureCount(), before);
}

// A pattern may ask for a file as any command file: chosen or cancelled
// (the cancel told), the run goes on and hatches. An input box cancelled
// gives the fill's snapshot back: the drawing as it was, no undo step.
TEST_F(HatchUserTest, APatternAsksForFilesAndACancelledInputLeavesTheDrawing)
{
    main_->SetHatchFile(PatternFile("asks.hat", Sjis(u8"f = openbox(\"線の指定\", \"/tmp\", \"*.txt\")\r\n") +
                                                    kDiagonals));
    StartHatching();
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "chosen" : "cancelled");
        if (chosen)
            chooser_.AddChoice("/tmp/pitch.txt");
        else
            chooser_.AddCancel();
        const std::size_t asked = chooser_.Requests().size();
        const std::size_t told = prompter_.History().size();
        const int before = FigureCount();
        Square();
        ASSERT_EQ(chooser_.Requests().size(), asked + 1);
        EXPECT_EQ(chooser_.Requests().back().title, Sjis(u8"線の指定"));
        EXPECT_EQ(chooser_.Requests().back().folder, "/tmp");
        ASSERT_EQ(prompter_.History().size(), told + (chosen ? 0 : 1));
        if (!chosen) {
            EXPECT_EQ(prompter_.History().back().text, Sjis(u8"ファイル名の選択はキャンセルされました。"));
        }
        EXPECT_EQ(MacroLog(), "");
        ExpectDiagonalsInTheSquare(before);
    }
    const int undos = form_->UndoCount();
    const int figures = FigureCount();
    main_->SetHatchFile(PatternFile("input.hat", std::string(kDiagonals) + "v = inputbox(\"a\", \"b\", \"c\")\r\n"));
    prompter_.AddInputCancel();
    Square();
    EXPECT_EQ(FigureCount(), figures);
    EXPECT_EQ(form_->UndoCount(), undos);
    EXPECT_TRUE(form_->PageData->Selection.empty());
    EXPECT_EQ(ToolMode, tmHatchFirst);
    EXPECT_EQ(Prompt(), U("始点を指定してください。<L>任意点 <R>検索点"));
}

// A pattern that asks for the macro mode registers itself and leaves the
// window in that mode once its lines are cut, as any command file would.
TEST_F(HatchUserTest, APatternThatAsksForTheMacroModeHatchesAndLeavesTheWindowInIt)
{
    const AnsiString file = PatternFile("mode.hat", std::string("set_mode(\"MACRO\")\r\nset_macro()\r\n") + kDiagonals);
    main_->SetHatchFile(file);
    StartHatching();
    const int before = FigureCount();
    Square();
    EXPECT_EQ(MacroLog(), "");
    ExpectDiagonalsInTheSquare(before);
    EXPECT_EQ(form_->MacroFile, file);
    EXPECT_EQ(ToolMode, tmMacroMode);
    EXPECT_EQ(Prompt(), U("マクロモード"));
    // The next click runs the file as the macro mode runs its file: its
    // lines are drawn whole, nothing cut.
    const int hatched = FigureCount();
    Click(50, 30);
    EXPECT_GT(FigureCount(), hatched + 10);
    EXPECT_EQ(form_->LastUndoCaption, Sjis(u8"マクロ"));
    EXPECT_EQ(ToolMode, tmMacroMode);
}

// A pattern starts no program and opens no path: the call ends the run
// with the argument error in the log, and the lines selected before it are
// cut as after any error.
TEST_F(HatchUserTest, APatternThatStartsAProgramEndsThereAndHatchesWhatItDrewBefore)
{
    for (const char* call : {"a = process(\"touch /tmp/kuvo_pattern\")", "execute(\"/tmp\")"}) {
        SCOPED_TRACE(call);
        main_->SetHatchFile(PatternFile("starts.hat", std::string("add_select_line(-5, 5, 15, 5)\r\n") + call +
                                                          "\r\nadd_select_line(-5, 6, 15, 6)\r\n"));
        StartHatching();
        const int before = FigureCount();
        Square();
        EXPECT_NE(MacroLog().find("引数が不正です"), std::string::npos) << MacroLog();
        EXPECT_TRUE(runner_.CommandLines().empty());
        EXPECT_TRUE(opener_.Paths().empty());
        ASSERT_EQ(FigureCount(), before + 1);
        const auto* piece = dynamic_cast<const TSen*>(form_->PageData->CurrentLayer()->GetChild(before));
        ASSERT_NE(piece, nullptr);
        EXPECT_DOUBLE_EQ(piece->GetY1(), 5.0);
    }
}

}  // namespace
