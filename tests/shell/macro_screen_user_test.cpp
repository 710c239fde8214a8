// What a command file adds or lets go of shows on the screen as soon as
// its run ends, on every road that runs one: the Tools menu's 実行,
// its list of recent files, Shift+Esc, a click of the macro mode and a
// hatch fill's pattern. The window shows then what a whole redraw of the
// drawing shows, with no other event drawing it again.

#include "mainwindow_fixture.h"

#include "editor/toolmode.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "shell/filehistory.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <fstream>
#include <functional>
#include <string>

namespace {

// Figures of every kind a command file adds, the drafter's selection let
// go first and the last line added selected.
constexpr const char* kFigures = "pickup_off()\n"
                                 "add_line(0, 0, 300, 200)\n"
                                 "add_line(0, 200, 300, 0)\n"
                                 "add_circle(150, 100, 40)\n"
                                 "add_text(20, 20, \"MACROTEXT\", 5, 5, 0.5, 0, \"MS Gothic\", 0)\n"
                                 "add_arc(150, 100, 60, 0, 90, 1, 0)\n"
                                 "add_text_pos(200, 150, \"POSITIONED\", 1, 0, 0)\n"
                                 "add_rasen(230, 60, 2, 720)\n"
                                 "pickup_start()\n"
                                 "add_line(20, 180, 120, 180)\n"
                                 "pickup_end()\n";

// A hatch pattern: diagonals 3 apart over the outline's box, a circle and
// a line beside it that stay as the pattern drew them.
constexpr const char* kPattern = "x1 = get_area(\"X1\")\ny1 = get_area(\"Y1\")\n"
                                 "x2 = get_area(\"X2\")\ny2 = get_area(\"Y2\")\n"
                                 "add_circle(x2 + 20, y2, 15)\n"
                                 "add_line(x1, y2 + 30, x2, y2 + 30)\n"
                                 "h = y2 - y1\nc = x1 - h\n"
                                 "label more\n"
                                 "add_select_line(c, y1, c + h, y2)\n"
                                 "c = c + 3\n"
                                 "if c < x2 then goto more\n";

class MacroScreenUserTest : public MainWindowTest {
protected:
    AnsiString WriteFile(const char* name, const std::string& program) const
    {
        const AnsiString path = FromFileSystemPath(temp_.path().toStdString()) + "/" + name;
        std::ofstream(FileSystemPath(path), std::ios::binary) << Sjis(program);
        return path;
    }
    // What the screen shows of the drawing's paint box: the main window's
    // picture as the window system holds it, after the paints asked for so
    // far (and no other).
    QImage OnScreen() const
    {
        QCoreApplication::processEvents();
        QWidget* box = form_->PaintBox();
        QWidget* window = box->window();
        const QRect at(box->mapTo(window, QPoint()), box->size());
        const QPixmap whole = window->screen()->grabWindow(window->winId());
        return whole.copy(at).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A drawing of its own for each road, with a line of the drafter's.
    void NewDrawing()
    {
        main_->FileNew1Execute();
        form_ = main_->ActiveForm();
        ASSERT_NE(form_, nullptr);
        QCoreApplication::processEvents();
        drafters_ = form_->PageData->AddLine(40, 120, 260, 130, 1, 1);
        ASSERT_NE(drafters_, nullptr);
    }
    // The drafter's line selected, and the drawing shown whole.
    void SelectTheDraftersLine()
    {
        drafters_->SetSelected(true);
        drafters_->SelectAllVertices(true);
        form_->PageData->Selection.push_back(drafters_);
        form_->RedrawView(true);
    }
    QAction* RecentEntry(const char* name) const
    {
        for (QAction* item : main_->MacroMenu()->actions())
            if (item->text().contains(U(name)))
                return item;
        return nullptr;
    }

    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
    TZukei* drafters_ = nullptr;
};

TEST_F(MacroScreenUserTest, TheScreenShowsWhatTheRunChangedAsAWholeRedrawShowsIt)
{
    const struct {
        const char* name;
        const char* program;
        bool adds;
    } programs[] = {
        {"figures", kFigures, true},
        {"selection", "pickup_off()\n", false},
    };
    const AnsiString pattern = WriteFile("pattern.hat", kPattern);
    for (const auto& program : programs) {
        const std::string name = program.name;
        const AnsiString run = WriteFile((name + ".txt").c_str(), program.program);
        const AnsiString recent = WriteFile((name + "-recent.txt").c_str(), program.program);
        const AnsiString clicked = WriteFile((name + "-clicked.txt").c_str(),
                                             std::string("if get_mode(\"MACRO\") = 0 then goto start\n") +
                                                 program.program +
                                                 "end\n"
                                                 "label start\n"
                                                 "set_mode(\"MACRO\")\n"
                                                 "set_level(1)\n");
        const struct {
            const char* road;
            std::function<void()> prepare;  // before the drafter's line is selected
            std::function<void()> run;
            bool ownProgram;  // runs a program of its own, whatever the row's
        } roads[] = {
            {"ツール > 実行", [] {},
             [&] {
                 chooser_.AddChoices({run});
                 QMenu* tools = OpenMenu("ツール(&T)");
                 ASSERT_NE(tools, nullptr);
                 ChooseItem(*tools, main_->Action(TActionId::OpenMacroFileAction));
             },
             false},
            {"the recent list under ツール",
             [&] {
                 main_->MacroHistory().Add(recent);
                 main_->MacroHistory().Add(AnsiString());
             },
             [&] {
                 QMenu* tools = OpenMenu("ツール(&T)");
                 ASSERT_NE(tools, nullptr);
                 QAction* entry = RecentEntry((name + "-recent").c_str());
                 ASSERT_NE(entry, nullptr);
                 ChooseItem(*tools, entry);
             },
             false},
            {"Shift+Esc", [&] { form_->MacroFile = run; },
             [&] { QTest::keyClick(form_->PaintBox(), Qt::Key_Escape, Qt::ShiftModifier); }, false},
            {"a click of the macro mode",
             [&] {
                 main_->RunMacroFile(clicked);
                 ASSERT_EQ(ToolMode, tmMacroMode);
             },
             [&] { Click(280, 20); }, false},
            {"a hatch fill's pattern",
             [&] {
                 main_->SetHatchFile(AnsiString());
                 main_->Action(TActionId::DrawHatchAction)->trigger();
                 ASSERT_EQ(ToolMode, tmHatchFirst);
                 Click(60, 40);
                 Click(100, 40);
                 Click(100, 80);
                 Click(60, 80);
             },
             [&] {
                 chooser_.AddChoice(pattern);
                 Click(60, 40, Qt::RightButton, QPoint(2, -2));
             },
             true},
        };
        for (const bool toScale : {true, false}) {
            for (const auto& road : roads) {
                if (road.ownProgram && !program.adds)
                    continue;
                SCOPED_TRACE(std::string(road.road) + ", " + name +
                             (toScale ? ", line widths to scale" : ", line widths not to scale"));
                main_->Action(TActionId::ModeSelectShapesAction)->trigger();
                ASSERT_NO_FATAL_FAILURE(NewDrawing());
                ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
                QAction* lineWidths = main_->Action(TActionId::ShowLineWidthAction);
                if (lineWidths->isChecked() != toScale)
                    QTest::keyClick(main_.get(), Qt::Key_F6);
                ASSERT_EQ(main_->ShowRealLineWidth, toScale);
                ASSERT_NO_FATAL_FAILURE(road.prepare());
                const int figuresBefore = FigureCount();
                SelectTheDraftersLine();
                const QImage before = OnScreen();
                ASSERT_NO_FATAL_FAILURE(road.run());
                if (program.adds || road.ownProgram) {
                    ASSERT_GT(FigureCount(), figuresBefore) << "the run added nothing";
                } else {
                    ASSERT_EQ(FigureCount(), figuresBefore);
                    ASSERT_TRUE(form_->PageData->Selection.empty());
                }
                const QImage shown = OnScreen();
                form_->RedrawView(true);
                const QImage whole = OnScreen();
                ASSERT_NE(PictureDifference(before, whole), "") << "the run's work shows in no whole redraw";
                EXPECT_EQ(PictureDifference(shown, whole), "");
            }
        }
    }
}

}  // namespace
