// The document window: its settings, undo, the tool-mode machine, the view
// and the keys, driven headless.

#include "childform_fixture.h"

#include "editor/tools_line.h"
#include "editor/tools_select.h"

#include "editor/overlaymarks.h"
#include "editor/toolmode.h"
#include "platform/clock.h"
#include "platform/inifile.h"

#include <QImage>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>
#include <random>
#include <vector>

using namespace childtest;

namespace {

// Adds a line to the window's document as a tool does: snapshot first.
TSen* AddChange(TChildForm& form, double x)
{
    // The snapshot holds the document without the new line, so one Undo takes away exactly this
    // line. The line itself belongs to the document.
    form.PushUndo("line");
    return static_cast<TSen*>(form.PageData->AddLine(x, 0, x + 10, 5, 0, 1));
}

// Edges of the visible window in world units, where y grows upwards: t is larger than b, and the
// height is t - b.
struct Rect {
    double l, t, r, b;
};

Rect WindowOf(const TChildForm& form)
{
    const auto& w = form.Canvas2d->Window;
    return Rect{w.left, w.top, w.right, w.bottom};
}

}  // namespace

// ------------------------------------------------------------------ settings

TEST_F(ChildFormTest, SettingsWithoutKeysGiveTheDefaults)
{
    auto form = MakeForm();
    EXPECT_DOUBLE_EQ(form->PaperWidthMm, 297.0);
    EXPECT_DOUBLE_EQ(form->PaperHeightMm, 210.0);
    EXPECT_EQ(form->PaperNo, 9);
    EXPECT_FALSE(form->PaperPortrait);
    EXPECT_DOUBLE_EQ(form->PreviewZoom, 4.0);
    // The number of levels is one less than the number of snapshots kept, so 4 allows five undos.
    EXPECT_EQ(form->UndoLevels, 4);
    EXPECT_EQ(ToolMode, 2);
    EXPECT_EQ(form->InterruptDepth, 0);
}

TEST_F(ChildFormTest, PreviewZoomWrittenByOneWindowIsReadByTheNext)
{
    {
        // The inner block destroys the first window before the second is made, so the value can
        // reach the second only through the settings. 2.5 differs from the default of 4, so a
        // window that read nothing would fail.
        auto first = MakeForm();
        first->PreviewZoom = 2.5;
        first->SaveWindowSettings();
    }
    auto second = MakeForm();
    EXPECT_DOUBLE_EQ(second->PreviewZoom, 2.5);
}

TEST_F(ChildFormTest, SavedSettingsTakeThePrinterInLandscape)
{
    // Saving must leave alone what it does not own: the undo count of 7 is not the default, and
    // the [Other] section is unknown to the window. Both have to come back unchanged.
    WriteIni("[Undo]\r\nCount=7\r\n[Other]\r\nKey=kept\r\n");
    // The settings say how the printer's paper lies: here across.
    printer.SetOrientation(PrinterOrientation::Landscape);
    auto form = MakeForm();
    form->SaveWindowSettings();
    TMemIniFile ini(TDefFolder::GetIniFileName());
    EXPECT_NEAR(ini.ReadFloat("Print_Paper", "Width", 0), 297.0, 0.5);
    EXPECT_NEAR(ini.ReadFloat("Print_Paper", "Height", 0), 210.0, 0.5);
    EXPECT_EQ(ini.ReadInteger("Print_Paper", "No", 0), 9);
    // Read with true as the default, so only a stored false passes.
    EXPECT_FALSE(ini.ReadBool("Print_Paper", "Orient", true));
    EXPECT_EQ(ini.ReadInteger("Undo", "Count", 0), 7);
    EXPECT_EQ(ini.ReadInteger("Child", "WindowState", -1), 0);
    EXPECT_EQ(ini.ReadString("Other", "Key", ""), "kept");
}

TEST_F(ChildFormTest, NewDocumentHasTheLandscapePrinterSheet)
{
    auto form = MakeForm();
    const TGPage& page = *form->PageData->Page;
    EXPECT_NEAR(page.width, 297.0, 0.5);
    EXPECT_NEAR(page.height, 210.0, 0.5);
    // The previous view starts out as the sheet, so going back before any zoom has a sensible
    // target. Its third entry is the right edge.
    EXPECT_DOUBLE_EQ(form->PreviousView[2], page.width);
}

// ---------------------------------------------------------------------- undo

TEST_F(ChildFormTest, SixChangesThenSixUndosRestoreFiveTimes)
{
    WriteIni("[Undo]\r\nCount=4\r\n");
    auto form = MakeForm();
    ASSERT_EQ(form->UndoLevels, 4);
    // The six snapshots hold 0 to 5 figures. Only five are kept, so the one with the empty drawing
    // is dropped and the oldest left has one figure.
    for (int i = 0; i < 6; ++i)
        AddChange(*form, i * 20);
    EXPECT_EQ(form->UndoCount(), 5);
    EXPECT_EQ(form->UndoCursor, 5);
    EXPECT_TRUE(host.enabled[TActionId::EditUndoAction]);

    for (int undo = 1; undo <= 5; ++undo) {
        form->Undo();
        // Each Undo returns to one figure less: 5, 4, 3, 2 and then 1. The first line can no
        // longer be undone.
        EXPECT_EQ(FigureCount(*form), 6 - undo) << "undo " << undo;
    }
    EXPECT_EQ(form->UndoCount(), 0);
    EXPECT_FALSE(host.enabled[TActionId::EditUndoAction]);
    // With nothing left to undo the menu text goes back to its plain form.
    EXPECT_EQ(host.captions[TActionId::EditUndoAction], Sjis(u8"元に戻る(&U)"));

    form->Undo();  // nothing left
    EXPECT_EQ(FigureCount(*form), 1);
    EXPECT_FALSE(host.enabled[TActionId::EditUndoAction]);
}

TEST_F(ChildFormTest, UndoLevelsBoundTheList)
{
    struct Case {
        const char* ini;
        int changes;
        int kept;
    };
    // One more snapshot is kept than the count says, and a negative count works like 0: 0 and -3
    // keep one, 2 keeps three. Without a key the default would allow five, so two changes keep
    // both. The latest change can be undone in all cases.
    for (const Case& c : {Case{"[Undo]\r\nCount=0\r\n", 3, 1}, Case{"[Undo]\r\nCount=-3\r\n", 3, 1},
                          Case{"[Undo]\r\nCount=2\r\n", 5, 3}, Case{"", 2, 2}}) {
        WriteIni(c.ini);
        auto form = MakeForm();
        for (int i = 0; i < c.changes; ++i)
            AddChange(*form, i);
        EXPECT_EQ(form->UndoCount(), c.kept) << c.ini;
        form->Undo();
        EXPECT_EQ(FigureCount(*form), c.changes - 1) << c.ini;
    }
}

TEST_F(ChildFormTest, ChangeAfterUndosDropsTheStatesAboveTheCursor)
{
    auto form = MakeForm();
    for (int i = 0; i < 3; ++i)
        AddChange(*form, i);
    form->Undo();
    form->Undo();
    ASSERT_EQ(FigureCount(*form), 1);
    // The three snapshots hold 0, 1 and 2 figures. Two undos lead back to one figure and leave
    // only the empty state in the list; this change adds the state with one figure, which makes
    // two. A further undo must not bring back the figures dropped earlier.
    AddChange(*form, 50);
    EXPECT_EQ(form->UndoCount(), 2);
    EXPECT_EQ(form->UndoCursor, 2);
    form->Undo();
    EXPECT_EQ(FigureCount(*form), 1);
    form->Undo();
    EXPECT_EQ(FigureCount(*form), 0);
}

// Snapshots are made out of the ones dropped and of the documents Undo
// leaves: through random changes and Undos every figure's holds stay the
// count of the places that hold it, in the document and the undo list.
TEST_F(ChildFormTest, EveryFigureIsHeldOncePerPlaceThroughChangesAndUndos)
{
    // A short list makes the snapshots overflow often within the 40 steps, so dropping and reusing
    // them is tried as well as Undo.
    WriteIni("[Undo]\r\nCount=3\r\n");
    for (unsigned round = 1; round <= 40; ++round) {
        SCOPED_TRACE(round);
        // Seeded with the round's number, so a failure can be repeated from the trace alone.
        std::mt19937 random(round);
        auto form = MakeForm();
        for (int i = 0; i < 12; ++i)
            form->PageData->AddLine(i, 0, i + 10, 5, 0, 1);
        for (int step = 0; step < 40; ++step) {
            // Fetched again at each step because Undo puts another document in place, and a
            // reference kept from before would point into the old one.
            TGLayar& layer = *form->PageData->CurrentLayer();
            // An empty layer gives null, which also avoids a remainder by zero. The callers then
            // skip the change, but their snapshot has been taken all the same.
            const auto any = [&]() -> TZukei* {
                return layer.children.empty() ? nullptr : layer.children[random() % layer.children.size()];
            };
            // Two of the five outcomes are Undo, so the list keeps moving back and forth and does
            // not just fill up. An Undo with nothing left is part of the mix.
            switch (random() % 5) {
            case 0:
                AddChange(*form, double(random() % 50));
                break;
            case 1:
                form->PushUndo("colour");
                // A figure may be held by the document and by snapshots at once. The colour is set
                // on what Own returns, not on the shared figure, since a snapshot holding the same
                // figure would otherwise change too.
                if (TZukei* f = any())
                    form->PageData->Own(f)->SetPenColor(int(random() % 9));
                break;
            case 2:
                form->PushUndo("delete");
                if (TZukei* f = any())
                    layer.DeleteChild(f, nullptr);
                break;
            default:
                form->Undo();
                break;
            }
            // Counts in how many places a figure hangs: under the layers of the current page and
            // under those of every snapshot. Only the direct children of a layer are counted,
            // which is enough as this test adds plain lines.
            std::map<const TZukei*, std::uint32_t> places;
            const auto count = [&](const TPageData& doc) {
                for (const TZukei* child : doc.Page->children)
                    if (const auto* l = dynamic_cast<const TGroup*>(child))
                        for (const TZukei* f : l->children)
                            ++places[f];
            };
            count(*form->PageData);
            // The list may have empty slots, so each entry is tested before it is counted.
            for (const auto& held : form->UndoList)
                if (held != nullptr)
                    count(*held);
            // A count that is too high would keep a figure for ever, and one that is too low would
            // free it while a snapshot still uses it.
            for (const auto& [figure, n] : places)
                ASSERT_EQ(figure->Holders(), n) << "step " << step;
        }
    }
}

TEST_F(ChildFormTest, UndoKeepsTheViewGridAndFrames)
{
    auto form = MakeForm();
    // These settings belong to the canvas and not to the document. Undo makes a new canvas, so
    // they must be carried over by hand; the values here are picked to differ from a plain canvas.
    form->Canvas2d->ShowGrid = true;
    form->Canvas2d->ColorCodedLines = true;
    form->Canvas2d->PageFrameRect = TDCanvas2d::SheetRect{5, 6, 100, 200};
    // Changes the view before the snapshot, so that a window that fell back to the fitted sheet
    // after Undo would be noticed.
    form->MoveView(TChildForm::TViewMove::ZoomIn, 0);
    const Rect before = WindowOf(*form);
    AddChange(*form, 0);
    form->Undo();
    const Rect after = WindowOf(*form);
    EXPECT_NEAR(after.l, before.l, 1e-9);
    EXPECT_NEAR(after.t, before.t, 1e-9);
    EXPECT_NEAR(after.r, before.r, 1e-9);
    EXPECT_TRUE(form->Canvas2d->ShowGrid);
    EXPECT_TRUE(form->Canvas2d->ColorCodedLines);
    EXPECT_DOUBLE_EQ(form->Canvas2d->PageFrameRect.width, 200);
    EXPECT_TRUE(host.checked[TActionId::ShowCuttingPreviewAction]);
    // The new canvas draws from the restored document's pictures.
    EXPECT_EQ(form->Canvas2d->ImageStore, form->PageData->Images.get());
    // The canvas keeps pointers into the document. After Undo they must lead to the new document,
    // as the old one's pictures may be gone.
    EXPECT_EQ(form->Canvas2d->TextureList, &form->PageData->Thumbnails());
}

TEST_F(ChildFormTest, PickedFiguresDoNotOutliveTheDocument)
{
    auto form = MakeForm();
    TSen* line = AddChange(*form, 0);
    // The same line is picked in three roles, and each has to be cleared: Undo leads to a state in
    // which the line does not exist.
    form->Picks.Sen = line;
    form->Picks.Sen2 = line;
    form->Picks.LastAdded = line;
    form->Undo();
    EXPECT_EQ(form->Picks.Sen, nullptr);
    EXPECT_EQ(form->Picks.Sen2, nullptr);
    EXPECT_EQ(form->Picks.LastAdded, nullptr);

    TSen* again = static_cast<TSen*>(form->PageData->AddLine(0, 0, 1, 1, 0, 1));
    form->Picks.LastAdded = again;
    TPageData other;
    // Replacing the document by another one must clear the picks as Undo does, even with an empty
    // list of snapshots to go by.
    form->ReplaceDocument(other);
    EXPECT_EQ(form->Picks.LastAdded, nullptr);
}

TEST_F(ChildFormTest, UndoStepsAHalfFinishedToolBackAndKeepsTheDocument)
{
    auto form = MakeForm();
    AddChange(*form, 0);
    // 136 waits for the line's end point and 135 for its start. Undo first takes back the tool's
    // step, so the drawn line and its snapshot both stay.
    form->SetToolMode(136, "end point");
    form->Undo();
    EXPECT_EQ(ToolMode, 135);
    EXPECT_EQ(ToolPrompt, Sjis(u8"始点を指定してください。<L>任意点 <R>検索点"));
    EXPECT_EQ(FigureCount(*form), 1);
    EXPECT_EQ(form->UndoCount(), 1);
    // A drag state has no step back: nothing happens.
    form->SetToolMode(5, "drag");
    form->Undo();
    EXPECT_EQ(ToolMode, 5);
    EXPECT_EQ(FigureCount(*form), 1);
    EXPECT_EQ(form->UndoCount(), 1);
}

// ---------------------------------------------------------------- tool modes

TEST_F(ChildFormTest, TenNestedInterruptsWarnOnceAndResetTheDepth)
{
    // Catches the message that would otherwise wait for an answer. It is declared before the
    // window and so outlives it.
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    auto form = MakeForm();
    form->SetToolMode(135, "line");
    // The modes go 75, 76, 77 and round again. Nine pushes are stacked; the tenth finds no room,
    // warns, and starts again at depth 0.
    for (int i = 0; i < 10; ++i)
        form->PushToolMode(75 + (i % 3), "interrupt");
    EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{TooManyInterruptsText()});
    EXPECT_EQ(prompter.Texts()[0], Sjis(u8"割り込み処理が多すぎます。\n割り込み処理を初期化します。"));
    EXPECT_EQ(form->InterruptDepth, 0);
    // The tenth push overwrote entry 0 with the ninth interrupt.
    form->PopToolMode();
    // 8 % 3 is 2, so the tool resumed is 77, the mode that was on when the tenth push came. The
    // line tool from the start can no longer be reached.
    EXPECT_EQ(ToolMode, 75 + (8 % 3));
    EXPECT_EQ(form->InterruptDepth, 0);
}

TEST_F(ChildFormTest, InterruptsResumeTheirToolWithItsSubStepAndPrompt)
{
    auto form = MakeForm();
    form->SetToolMode(135, "line start");
    // A value other than 0, since pushing sets the sub-step to 0 and only a true restore brings 3
    // back.
    ToolSubStep = 3;
    form->PushToolMode(75, "interrupt");
    EXPECT_EQ(form->InterruptDepth, 1);
    EXPECT_EQ(ToolSubStep, 0);
    EXPECT_EQ(host.status[0], "interrupt");
    // An interrupt that has had no input yet is simply ended: mode, sub-step and prompt return
    // together, and the document is not touched.
    form->Undo();  // an interrupt waiting for its first input
    EXPECT_EQ(ToolMode, 135);
    EXPECT_EQ(ToolSubStep, 3);
    EXPECT_EQ(host.status[0], "line start");
    EXPECT_EQ(form->InterruptDepth, 0);
    form->PopToolMode();  // at depth 0 resumes entry 0 and stays there
    EXPECT_EQ(form->InterruptDepth, 0);
}

TEST_F(ChildFormTest, SetToolModeEndsInterruptsAndResetsTheBasePoint)
{
    auto form = MakeForm();
    form->PushToolMode(75, "a");
    // Set by hand, as if the button had been pressed, so the test can see SetToolMode release it.
    host.checked[TActionId::GetAPointAction] = true;
    form->SetToolMode(120, "polyline");
    EXPECT_EQ(form->InterruptDepth, 0);
    EXPECT_FALSE(host.checked[TActionId::GetAPointAction]);
    // PushToolMode adds nothing to this count: an interrupt must not disturb the base point of the
    // tool it returns to.
    EXPECT_EQ(host.basePointResets, 1);
}

TEST_F(ChildFormTest, UndoStepsMultiPointToolsBackOnePoint)
{
    struct Case {
        int mode;
        int points;
        int modeAfter;
        int pointsAfter;
        const char8_t* prompt;
    };
    // Taking back a point lowers the count by one. When the last one goes, the tool returns to the
    // mode that asks for the first: 121 to 120 and 97 to 96. For 97 the prompt names the next
    // edge, so two edges left ask for the third. The 186 tool with one point stays as it is,
    // prompt included.
    const Case cases[] = {
        {121, 3, 121, 2, u8"次点を指定してください。<L>任意点 <R>検索点 <Enter>又は始点を指定で終了"},
        {121, 1, 120, 0, u8"始点を指定してください。<L>任意点 <R>検索点"},
        {99, 2, 99, 1, u8"次点を指定してください。<L>任意点 <R>検索点 <Enter>又は始点を指定で終了"},
        {97, 1, 96, 0, u8"開始辺を指定してください。<L>辺指定"},
        {97, 3, 97, 2, u8"第 3 辺を指定してください。<L>辺指示  <Enter>又は開始辺を指定で終了"},
        {186, 1, 186, 1, u8"hatch"},
        {186, 3, 186, 2, u8"次点を指定してください。<L>任意点 <R>検索点"},
    };
    auto form = MakeForm();
    for (const Case& c : cases) {
        form->SetToolMode(c.mode, Sjis(u8"hatch"));
        // Set after SetToolMode, which starts the tool anew, so the case describes a tool stopped
        // halfway.
        form->InputBufferCount = c.points;
        // The points are (1, 10), (2, 20) and (3, 30), all different, so it can be told later
        // which one was used.
        for (int i = 0; i < 3; ++i)
            form->InputBuffer[i] = XYZ{double(i + 1), double(10 * (i + 1))};
        form->Undo();
        EXPECT_EQ(ToolMode, c.modeAfter) << c.mode << "/" << c.points;
        EXPECT_EQ(form->InputBufferCount, c.pointsAfter) << c.mode << "/" << c.points;
        EXPECT_EQ(ToolPrompt, Sjis(c.prompt)) << c.mode << "/" << c.points;
    }
    // The polyline's rubber band is anchored at the second point.
    form->SetToolMode(121, "");
    form->InputBufferCount = 3;
    form->Undo();
    // After three points lose one, the second is the last that counts. The rubber band has to
    // start from (2, 20) and no longer from the point taken back.
    EXPECT_DOUBLE_EQ(form->State<TLineToolState>().b.x, 2.0);
    EXPECT_DOUBLE_EQ(form->State<TLineToolState>().b.y, 20.0);
}

TEST_F(ChildFormTest, ActivationAfterAnotherWindowStepsTheToolBack)
{
    auto first = MakeForm();
    auto second = MakeForm();
    TSen* line = static_cast<TSen*>(first->PageData->AddLine(0, 0, 10, 10, 0, 1));
    line->SetSelected(true);
    first->PageData->Selection.push_back(line);

    // The tool mode is shared by all windows, which is why coming from another window has to be
    // told apart from coming back to the same one.
    first->SetToolMode(136, "end point");
    host.lastDeactivated = first.get();
    first->FormActivate();  // the same window again: nothing steps back
    EXPECT_EQ(ToolMode, 136);
    EXPECT_TRUE(host.switchedTo.empty());

    // A window that is not in front takes no input until it is activated again.
    first->FormDeactivate();
    EXPECT_FALSE(first->InputEnabled);
    host.lastDeactivated = second.get();
    first->FormActivate();
    // Coming from another window, the half-drawn line goes back from 136 to 135, the selection is
    // dropped, and the host is told once which window is now in front.
    EXPECT_TRUE(first->InputEnabled);
    EXPECT_EQ(ToolMode, 135);
    EXPECT_EQ(host.status[0], Sjis(u8"始点を指定してください。<L>任意点 <R>検索点"));
    EXPECT_TRUE(first->PageData->Selection.empty());
    EXPECT_EQ(host.switchedTo, std::vector<TChildForm*>{first.get()});
}

// Undo is on after a switch exactly when the window switched to has
// something to undo: a snapshot, or a step of its tool to take back. The
// window left behind had an edit to undo.
TEST_F(ChildFormTest, UndoAfterASwitchIsTheWindowsOwn)
{
    auto other = MakeForm();
    const struct {
        // Expected result in the last field. A mode that can step back counts as something to undo
        // even without a snapshot. In the last row the action stays on although nothing could be
        // undone, because activating the same window leaves it untouched.
        const char* name;
        int mode;
        bool snapshot;
        bool fromOther;
        bool undo;
    } cases[] = {
        {"nothing to undo", tmSelectShapes, false, true, false},
        {"a snapshot", tmSelectShapes, true, true, true},
        {"a tool step to take back", tmBezierEnd, false, true, true},
        {"an interrupt to end", tmRangeSelectStart, false, true, true},
        // The same window again (a picker closed): as the tool left it.
        {"the same window", tmSelectShapes, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = MakeForm();
        form->SetToolMode(c.mode, "");
        if (c.snapshot)
            form->PushUndo("x");
        // The state the window left behind would have caused. Without it, an activation that never
        // looked at the action could pass the first case.
        host.enabled[TActionId::EditUndoAction] = true;
        host.lastDeactivated = c.fromOther ? other.get() : form.get();
        // The window left behind is only compared with this one, so any other window will do for
        // it.
        form->FormActivate();
        EXPECT_EQ(host.ActionEnabled(TActionId::EditUndoAction), c.undo);
    }
}

// A new drawing starts with the attributes the pickers show; a window
// brought in front gives the pickers its page's, which it keeps, and so
// does a snapshot restored.
TEST_F(ChildFormTest, ANewPageTakesThePickersAttributesAndAnActivationGivesThemBack)
{
    // In order: pen, brush and font colour, line type, the index of the pen width, and no width of
    // its own. The values differ from each other, so a mix-up of two fields shows.
    host.pickers = TPickerAttributes{3, 4, 5, 2, 7, {}};
    auto form = MakeForm();
    const TGPage& page = *form->PageData->Page;
    EXPECT_EQ(page.penColor, 3);
    EXPECT_EQ(page.brushColor, 4);
    EXPECT_EQ(page.fontColor, 5);
    EXPECT_EQ(page.lineType, 2);
    EXPECT_DOUBLE_EQ(page.penWidth, host.PenWidth(7));
    // Both sides of the valid range are tried, one too large and one negative, since either would
    // read outside the table.
    for (int index : {11, -1}) {  // outside the table: the width of index 1
        host.pickers.penWidthIndex = index;
        EXPECT_DOUBLE_EQ(MakeForm()->PageData->Page->penWidth, host.PenWidth(1)) << index;
    }
    // The pickers showing another drawing's: the page keeps its own, which
    // a save writes, and the pickers take them.
    host.pickers = TPickerAttributes{8, 8, 8, 8, 8, 0.9};
    // The direction is from page to pickers. Were it the other way round, looking at a drawing
    // would already change it, and the next save would write the change.
    form->FormActivate();
    EXPECT_EQ(page.penColor, 3);
    EXPECT_EQ(page.brushColor, 4);
    EXPECT_EQ(page.fontColor, 5);
    EXPECT_EQ(page.lineType, 2);
    EXPECT_DOUBLE_EQ(page.penWidth, host.PenWidth(7));
    EXPECT_EQ(host.pickers.penColor, 3);
    EXPECT_EQ(host.pickers.brushColor, 4);
    EXPECT_EQ(host.pickers.fontColor, 5);
    EXPECT_EQ(host.pickers.lineType, 2);
    EXPECT_EQ(host.pickers.penWidth, host.PenWidth(7));
    // Five attributes changed, but the pickers are refreshed only once.
    EXPECT_EQ(host.attributeShows, 1);
    // A restored snapshot keeps its own, which are the drawing's: the
    // pickers take them.
    form->PushUndo("x");
    // Page and pickers both leave the saved value, so finding 3 again in each shows that Undo
    // restored the page and then passed the colour on.
    form->PageData->Page->penColor = 9;
    host.pickers.penColor = 9;
    form->Undo();
    EXPECT_EQ(form->PageData->Page->penColor, 3);
    EXPECT_EQ(host.pickers.penColor, 3);
}

// A drawing of one line in one layer, not saved yet.
static std::unique_ptr<TPageData> OneLineDrawing()
{
    auto drawing = std::make_unique<TPageData>();
    drawing->CreateLayer(0, "0", true, true, true, true, true, 1.0);
    drawing->AddLine(0, 0, 10, 10, 0, 1);
    return drawing;
}

// A drawing read shows the progress bar beside its prompt, and takes both
// away after, also when the file does not read.
TEST_F(ChildFormTest, ReadingShowsTheProgressBarBesideItsPrompt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The path is converted from the file system's form into the program's own strings, as all
    // file calls below take those.
    const AnsiString base = FromFileSystemPath(folder.path().toStdString()) + "/";
    ASSERT_TRUE(OneLineDrawing()->SaveToFile(base + "good.vp3"));
    // The file exists and can be opened but is no drawing, so the failure comes while reading it.
    ASSERT_TRUE(SafeSaveFile(base + "broken.vp3", "not a drawing"));
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    struct Case {
        const char* name;
        bool reads;
    };
    for (const Case& c : {Case{"good.vp3", true}, Case{"broken.vp3", false}}) {
        auto form = MakeForm();
        // Cleared after the window is made, so that only the calls made by opening the file are
        // compared.
        host.progressBar.clear();
        EXPECT_EQ(form->OpenDocumentFile(base + c.name), c.reads) << c.name;
        const AnsiString reading = base + c.name + Sjis(u8"を読み込み中");
        // Exactly two calls, on and off, with the same text. A failed read has to give the second
        // one as well, or the bar would stay on the screen.
        const std::vector<std::pair<bool, AnsiString>> wanted = {{true, reading}, {false, reading}};
        EXPECT_EQ(host.progressBar, wanted) << c.name;
        EXPECT_EQ(host.status[0], AnsiString()) << c.name;
    }
}

// A drawing of the program's own keeps the attributes its page was saved
// with, the pen width too when the table holds none like it, and hands
// them to the pickers; a picture has none and takes the pickers'.
TEST_F(ChildFormTest, ADrawingOpenedKeepsThePageAttributesItWasSavedWith)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const AnsiString base = FromFileSystemPath(folder.path().toStdString()) + "/";
    const std::unique_ptr<TPageData> drawing = OneLineDrawing();
    TPageData& saved = *drawing;
    TGPage& savedPage = *saved.Page;
    // These colours and the width 0.7 differ from what the pickers hold below, so it can be seen
    // which side won.
    savedPage.penColor = 0x123456;
    savedPage.brushColor = 0x654321;
    savedPage.fontColor = 0x00AA00;
    savedPage.lineType = 6;
    savedPage.penWidth = 0.7;
    ASSERT_TRUE(saved.SaveToFile(base + "own.vp3"));
    ASSERT_TRUE(saved.SaveAsText(base + "own.qu2"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(QString::fromStdString(FileSystemPath(base + "picture.png"))));

    // The pickers hold other values on purpose. A page that took them on opening would lose what
    // was saved in the file.
    host.pickers = TPickerAttributes{3, 4, 5, 2, 7, {}};
    for (const char* name : {"own.vp3", "own.qu2"}) {
        SCOPED_TRACE(name);
        auto form = MakeForm();
        // A new window may already have given attributes to the pickers; only what opening the
        // file gives is of interest.
        host.taken.clear();
        ASSERT_TRUE(form->OpenDocumentFile(base + name));
        const TGPage& page = *form->PageData->Page;
        EXPECT_EQ(page.penColor, 0x123456);
        EXPECT_EQ(page.brushColor, 0x654321);
        EXPECT_EQ(page.fontColor, 0x00AA00);
        EXPECT_EQ(page.lineType, 6);
        EXPECT_EQ(page.penWidth, 0.7);
        // Exactly one handover per opened file, checked before its entry is read.
        ASSERT_EQ(host.taken.size(), 1u);
        const TTakenAttributes& taken = host.taken[0];
        EXPECT_EQ(taken.penColor, 0x123456);
        EXPECT_EQ(taken.brushColor, 0x654321);
        EXPECT_EQ(taken.fontColor, 0x00AA00);
        EXPECT_EQ(taken.lineType, 6);
        EXPECT_EQ(taken.penWidth, 0.7);
    }
    // The pickers took the drawings' attributes: a picture takes what they
    // show when it opens.
    host.pickers = TPickerAttributes{3, 4, 5, 2, 7, {}};
    auto form = MakeForm();
    host.taken.clear();
    ASSERT_TRUE(form->OpenDocumentFile(base + "picture.png"));
    // An image file has no page attributes, so nothing may be handed to the pickers. The new page
    // takes theirs instead, with the width looked up from index 7.
    EXPECT_TRUE(host.taken.empty());
    EXPECT_EQ(form->PageData->Page->penColor, 3);
    EXPECT_EQ(form->PageData->Page->penWidth, host.PenWidth(7));
}

// A width the pickers took from a drawing is the one a page takes, as it
// stands, also after Undo; the index only shows the table's nearest.
TEST_F(ChildFormTest, AWidthTakenFromADrawingIsTakenAsItStands)
{
    host.pickers = TPickerAttributes{3, 4, 5, 2, 7, {}};
    // With a width given, index 7 no longer decides. Rounding to the table's entry would lose the
    // 0.7.
    host.pickers.penWidth = 0.7;
    auto form = MakeForm();
    form->FormActivate();
    EXPECT_EQ(form->PageData->Page->penWidth, 0.7);
    form->PushUndo("x");
    // Changed after the snapshot, so that Undo has something to restore; it must bring back 0.7
    // itself and not the table's nearest width.
    form->PageData->Page->penWidth = 0.2;
    form->Undo();
    EXPECT_EQ(form->PageData->Page->penWidth, 0.7);
}

TEST_F(ChildFormTest, MouseReleaseGoesToTheHandlerOfTheMode)
{
    auto form = MakeForm();
    int calls = 0;
    QPoint seen;
    XY world{};
    // Handlers are registered on the class and so hold for all windows. This one refers to
    // variables of the test, which is why the guard is declared after them and ends before they
    // do.
    ScopedToolRow lineTool(135);
    TChildForm::SetToolHandler(135, [&](TToolContext&, const TToolPoint& point) {
        ++calls;
        // The pixel is optional in a tool point; (-1, -1) would stand for a missing one and fail
        // the comparison below.
        seen = point.pixel.value_or(QPoint(-1, -1));
        world = point.world;
        EXPECT_EQ(point.button, Qt::LeftButton);
    });
    // A click in a select mode only selects, which no save writes; a click
    // in a tool counts as a change to the drawing.
    form->SetToolMode(2, "");
    // Checked before the tool click, because the flag stays at 1 once it is set.
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form->PageData->Page->modified, 0);
    form->SetToolMode(135, "");
    // Press and release lie one pixel apart, so it can be told which of the two reaches the
    // handler. There is a single call, made on release with the position of the press.
    QTest::mousePress(form->PaintBox(), Qt::LeftButton, {}, QPoint(30, 40));
    QTest::mouseRelease(form->PaintBox(), Qt::LeftButton, {}, QPoint(31, 41));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(form->PageData->Page->modified, 1);
    EXPECT_EQ(seen, QPoint(30, 40));
    // The tool works on the press point in world units.
    double x = 30, y = 40;
    // The same conversion as in the window, so the world point must match exactly.
    form->Canvas2d->ScreenToWorld(x, y);
    EXPECT_EQ(world.x, x);
    EXPECT_EQ(world.y, y);
    form->SetToolMode(2, "");  // no handler: nothing happens
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------------- view

TEST_F(ChildFormTest, ASheetFittedIntoASquareViewGivesASquareWindow)
{
    auto form = MakeForm(300, 300);
    form->PageData->Page->width = 420;
    form->PageData->Page->height = 297;
    form->FitViewToSheet();
    // The sheet's longer side is enlarged by 1.2: 420 times 1.2 is 504. The view is as high as it
    // is wide, so the height is 504 too, and the sheet's centre (210, 148.5) stays in the middle.
    const Rect w = WindowOf(*form);
    EXPECT_NEAR(w.r - w.l, 504.0, 1e-9);
    EXPECT_NEAR(w.t - w.b, 504.0, 1e-9);
    EXPECT_NEAR((w.l + w.r) / 2, 210.0, 1e-9);
    EXPECT_NEAR((w.t + w.b) / 2, 148.5, 1e-9);
}

// The whole sheet, enlarged 1.2 times about its centre, always shows: in a
// view wider than a landscape sheet and in one narrower than a portrait
// sheet as well. Where fitting by the longer side shows it whole already,
// that fit stands.
TEST_F(ChildFormTest, TheFittedSheetAlwaysShowsWhole)
{
    // Fitting a 297 x 210 sheet by its width into 800 x 300 would give 356.4 by 133.65, too low
    // for the sheet. Fitting by the height gives 210 x 1.2 = 252, and 252 x 800 / 300 = 672 for
    // the width. The 600 x 300 case lies near the limit and turns the same way.
    const struct {
        int viewWidth, viewHeight;
        double sheetWidth, sheetHeight;
        double windowWidth, windowHeight;  // as expected
    } cases[] = {
        {300, 300, 420, 297, 504.0, 504.0},          // by the width: whole
        {400, 300, 297, 420, 672.0, 504.0},          // by the height: whole
        {800, 300, 297, 210, 672.0, 252.0},          // wide view, landscape sheet: by the height
        {300, 800, 210, 297, 252.0, 672.0},          // narrow view, portrait sheet: by the width
        {600, 300, 420, 297, 712.8, 356.4},          // just wider than the sheet
        {300, 600, 297, 420, 356.4, 712.8},
    };
    for (const auto& c : cases) {
        auto form = MakeForm(c.viewWidth, c.viewHeight);
        form->PageData->Page->width = c.sheetWidth;
        form->PageData->Page->height = c.sheetHeight;
        form->FitViewToSheet();
        const Rect w = WindowOf(*form);
        const std::string what = std::to_string(c.viewWidth) + "x" + std::to_string(c.viewHeight) + " " +
                                 std::to_string(c.sheetWidth) + "x" + std::to_string(c.sheetHeight);
        EXPECT_NEAR(w.r - w.l, c.windowWidth, 1e-6) << what;
        EXPECT_NEAR(w.t - w.b, c.windowHeight, 1e-6) << what;
        EXPECT_NEAR((w.l + w.r) / 2, c.sheetWidth / 2, 1e-6) << what;
        EXPECT_NEAR((w.t + w.b) / 2, c.sheetHeight / 2, 1e-6) << what;
        // Enlarging 1.2 times about the centre leaves a margin of a tenth of the sheet on each
        // side, so the window must reach at least from -0.1 to 1.1 times the sheet. Where one
        // direction decides the fit, its margin is exactly that, hence the small tolerance.
        EXPECT_LE(w.l, -0.1 * c.sheetWidth + 1e-6) << what;
        EXPECT_LE(w.b, -0.1 * c.sheetHeight + 1e-6) << what;
        EXPECT_GE(w.r, 1.1 * c.sheetWidth - 1e-6) << what;
        EXPECT_GE(w.t, 1.1 * c.sheetHeight - 1e-6) << what;
    }
}

TEST_F(ChildFormTest, MoveViewPansAndZoomsByItsFactors)
{
    using M = TChildForm::TViewMove;
    struct Case {
        M move;
        double fraction;
        // Edges move by a share of the old width or height. World y grows upwards, so moving the
        // window down lowers both top and bottom. The zooms pull in or push out each edge by 0.1,
        // which makes 0.8 or 1.2 of the size, and they ignore the fraction given, as 9.0 and 0.0
        // show.
        double dl, dt, dr, db;  // in widths / heights of the old window
    };
    const Case cases[] = {
        {M::WindowLeft, 0.1, -0.1, 0, -0.1, 0},   {M::WindowRight, 0.25, 0.25, 0, 0.25, 0},
        {M::WindowDown, 0.1, 0, -0.1, 0, -0.1},  {M::WindowUp, 0.1, 0, 0.1, 0, 0.1},
        {M::ZoomIn, 9.0, 0.1, -0.1, -0.1, 0.1},  {M::ZoomOut, 0.0, -0.1, 0.1, 0.1, -0.1},
        {M::None, 0.5, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto form = MakeForm(400, 300);
        form->FitViewToSheet();
        const Rect a = WindowOf(*form);
        const double w = a.r - a.l, h = a.t - a.b;
        form->MoveView(c.move, c.fraction);
        const Rect b = WindowOf(*form);
        EXPECT_NEAR(b.l - a.l, c.dl * w, 1e-9) << int(c.move);
        EXPECT_NEAR(b.t - a.t, c.dt * h, 1e-9) << int(c.move);
        EXPECT_NEAR(b.r - a.r, c.dr * w, 1e-9) << int(c.move);
        EXPECT_NEAR(b.b - a.b, c.db * h, 1e-9) << int(c.move);
        // The view actions are enabled even after the move None, which leaves the window as it
        // was.
        EXPECT_TRUE(host.enabled[TActionId::ShowZoomInAction]);
        EXPECT_TRUE(host.enabled[TActionId::ShowHomeAction]);
    }
}

TEST_F(ChildFormTest, ViewChangesStayInsideTwoMetres)
{
    auto form = MakeForm(400, 400);
    // The window is 200 wide and square like the view, so its shape is kept. A step of 0.1 is 20
    // units: from -1990 that leads to -2010, past the limit of -2000.
    form->Canvas2d->SetWindow(-1990, -100, -1790, 100);
    const Rect before = WindowOf(*form);
    form->MoveView(TChildForm::TViewMove::WindowLeft, 0.1);  // left edge would reach -2010
    // A move that would cross the limit is refused as a whole; the window is not pushed up against
    // the edge.
    EXPECT_DOUBLE_EQ(WindowOf(*form).l, before.l);
    form->MoveView(TChildForm::TViewMove::WindowRight, 0.1);
    EXPECT_NEAR(WindowOf(*form).l, before.l + 20, 1e-9);
    // Centred on 1950 the window would reach 2050 on the right, so this too is refused.
    form->CenterViewOn(1950, 0);  // right edge beyond 2000
    EXPECT_NEAR(WindowOf(*form).l, before.l + 20, 1e-9);
    form->CenterViewOn(0, 0);
    EXPECT_NEAR(WindowOf(*form).l, -100, 1e-9);
    // The previous view is the last window really shown, with its left edge at -1970. Refused
    // moves leave no trace in it.
    EXPECT_NEAR(form->PreviousView[0], before.l + 20, 1e-9);
}

TEST_F(ChildFormTest, ScrollBarsPanAndReturnToTheMiddle)
{
    auto form = MakeForm(400, 300);
    form->FitViewToSheet();
    Rect a = WindowOf(*form);
    double w = a.r - a.l;
    // A click on the arrow moves by a tenth of the width. The bar then jumps back to 50, its
    // middle, so there is always room to go on in both directions.
    form->HorizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_NEAR(WindowOf(*form).l, a.l - 0.1 * w, 1e-9);
    EXPECT_EQ(form->HorizontalBar()->value(), 50);

    a = WindowOf(*form);
    QScrollBar* bar = form->HorizontalBar();
    // Holding the slider down imitates a drag with the mouse. Only the release pans: (80 - 50) /
    // 100 gives 0.3 of the width.
    bar->setSliderDown(true);
    bar->setSliderPosition(80);  // dragging the thumb moves nothing yet
    EXPECT_DOUBLE_EQ(WindowOf(*form).l, a.l);
    bar->setSliderDown(false);  // released at 80
    EXPECT_NEAR(WindowOf(*form).l, a.l + 0.3 * w, 1e-9);
    EXPECT_EQ(form->HorizontalBar()->value(), 50);

    a = WindowOf(*form);
    const double h = a.t - a.b;
    // A click beside the thumb moves by a quarter. Down on the bar is down in the drawing, so the
    // top edge gets smaller.
    form->VerticalBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_NEAR(WindowOf(*form).t, a.t - 0.25 * h, 1e-9);
    EXPECT_EQ(form->VerticalBar()->value(), 50);
    a = WindowOf(*form);
    // Tracking messages arrive while the thumb is still being dragged, so this one must leave the
    // window alone.
    form->ScrollBar1Scroll(scTrack, 10);
    EXPECT_DOUBLE_EQ(WindowOf(*form).t, a.t);
}

TEST_F(ChildFormTest, WheelZoomsAtMostOncePerHalfSecond)
{
    // The clock is moved by hand, so the half second is tested without waiting and gives the same
    // result on any machine.
    ManualClock clock;
    ScopedClock installed(clock);
    auto form = MakeForm(400, 300);
    form->FitViewToSheet();
    const double h0 = WindowOf(*form).t - WindowOf(*form).b;
    std::vector<double> heights;
    for (int ms : {0, 200, 400, 600, 800}) {
        clock.SetTickCount(std::uint32_t(ms));
        // One notch of an ordinary wheel is 120; negative means turned towards the user, which
        // zooms in here.
        QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form.get(), &down);
        heights.push_back(WindowOf(*form).t - WindowOf(*form).b);
    }
    // The step at 0 counts and those at 200 and 400 are too early. The one at 600 counts, giving
    // 0.8 x 0.8 = 0.64, and 800 is only 200 after it. The wait runs from the last step taken, not
    // from the last one tried.
    EXPECT_NEAR(heights[0], h0 * 0.8, 1e-9);
    EXPECT_NEAR(heights[2], h0 * 0.8, 1e-9);
    EXPECT_NEAR(heights[3], h0 * 0.64, 1e-9);
    EXPECT_NEAR(heights[4], h0 * 0.64, 1e-9);

    // Well past the half second, so the step counts. Zooming out is 1.2 and zooming in 0.8, so one
    // of each does not lead back to the same size.
    clock.SetTickCount(2000);
    form->MouseWheelStep(false);  // up zooms out
    EXPECT_NEAR(WindowOf(*form).t - WindowOf(*form).b, h0 * 0.64 * 1.2, 1e-9);
}

TEST_F(ChildFormTest, ResizeKeepsTheVisibleWindow)
{
    auto form = MakeForm(400, 300);
    form->FitViewToSheet();
    form->RedrawView(true);
    const Rect a = WindowOf(*form);
    // Only the width is halved. Left, top and bottom must stay; the right edge has to follow the
    // new shape of the view and is therefore not compared.
    form->PaintBox()->setFixedSize(200, 300);
    form->RebuildScreenCanvas();
    const Rect b = WindowOf(*form);
    EXPECT_NEAR(b.l, a.l, 1e-9);
    EXPECT_NEAR(b.t, a.t, 1e-9);
    EXPECT_NEAR(b.b, a.b, 1e-9);
    EXPECT_EQ(form->Canvas2d->Bitmap->Width(), 200);
}

// A window held from rendering (being opened, its size still changing)
// makes no picture of millions of pixels each time its size changes: its
// canvas and screen are made once, at the render, at the size then, and the
// picture is the one a window drawn at once at that size shows.
TEST_F(ChildFormTest, AWindowHeldFromRenderingMakesItsPicturesOnceAtTheSizeItIsDrawnAt)
{
    // Both windows get the same three lines from here, so their pictures can be compared pixel by
    // pixel.
    const auto drawn = [](TChildForm& form) {
        form.PageData->AddLine(10, 10, 280, 190, 0, 1);
        form.PageData->AddLine(10, 190, 280, 10, 3, 2);
        form.PageData->AddLine(150, 5, 150, 205, 5, 4);
    };
    auto plain = MakeForm(420, 300);
    drawn(*plain);
    plain->FitViewToSheet();
    plain->RedrawView(true);

    // Drawn once at a small size first. The screen then has a real picture of 200 x 150, which
    // must stay as it is while rendering is held.
    auto form = MakeForm(200, 150);
    form->RedrawView(true);
    drawn(*form);
    {
        // The block marks how long rendering is held; it ends with the guard's scope, before the
        // redraw below.
        TChildForm::DeferRendering held(*form);
        for (QSize size : {QSize(300, 200), QSize(420, 300)}) {
            form->PaintBox()->setFixedSize(size);
            form->RebuildScreenCanvas();
            EXPECT_TRUE(form->Canvas2d->PictureDue());
            EXPECT_EQ(form->Canvas2d->Bitmap->Size(), QSize(1, 1));
            EXPECT_EQ(form->ScreenPicture().Size(), QSize(200, 150));
            EXPECT_TRUE(form->NeedsRender);
        }
        // Still held, and already at the final size, so the window is right when the picture is at
        // last made.
        form->FitViewToSheet();
    }
    form->RedrawView(true);
    EXPECT_FALSE(form->Canvas2d->PictureDue());
    // Compared with the window that had the final size from the start: neither the sizes in
    // between nor the late making may show.
    EXPECT_EQ(form->Canvas2d->Bitmap->Image(), plain->Canvas2d->Bitmap->Image());
    EXPECT_EQ(form->ScreenPicture().Image(), plain->ScreenPicture().Image());
}

TEST_F(ChildFormTest, ReprojectedInputPointsAreRoundedPixels)
{
    auto form = MakeForm(400, 300);
    // World y points up and pixel y down. The point (1.04, 29) lies at 10.4 and (30 - 29) x 10 =
    // 10, so it becomes (10, 10); (2.05, 0) lies at 20.5 and 300 and becomes (21, 300). Cutting
    // off the fraction would give 20.
    form->Canvas2d->SetWindow(0, 0, 40, 30);  // 10 pixels per mm
    // The mode is set before its state is filled in, as setting it starts the tool anew.
    form->SetToolMode(tmRangeSelectEnd, "");
    form->State<TSelectToolState>().a = XY{1.04, 29.0};
    form->State<TSelectToolState>().b = XY{2.05, 0.0};
    form->ReprojectInputPoints();
    EXPECT_EQ(form->RubberA, QPoint(10, 10));
    EXPECT_EQ(form->RubberB, QPoint(21, 300));
    EXPECT_EQ(form->RubberCursor, form->RubberB);
}

// ---------------------------------------------------------------------- keys

TEST_F(ChildFormTest, EnterMovesTheSelectionInRealUnits)
{
    auto form = MakeForm(400, 300, 100.0);
    TSen* line = static_cast<TSen*>(form->PageData->AddLine(1, 2, 3, 4, 0, 1));
    line->SetSelected(true);
    form->PageData->Selection.push_back(line);
    // The offset is in real units and the drawing's scale is 100, so 10 becomes 10 / 100 = 0.1 on
    // paper and the ends go from 1 and 3 to 1.1 and 3.1.
    host.options.dX = 10;
    form->SetToolMode(2, "");
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_NEAR(line->ends[0].x, 1.1, 1e-12);
    EXPECT_NEAR(line->ends[1].x, 3.1, 1e-12);
    EXPECT_NEAR(line->ends[0].y, 2.0, 1e-12);
    // The key was sent as a full press and release, and the move is still made only once.
    EXPECT_EQ(form->UndoCount(), 1);
}

TEST_F(ChildFormTest, EnterWithTheIdentityTransformTakesNoSnapshot)
{
    auto form = MakeForm();
    TSen* line = static_cast<TSen*>(form->PageData->AddLine(1, 2, 3, 4, 0, 1));
    form->PageData->Selection.push_back(line);
    // No offset, turn or scale is set, so Enter would change nothing. A snapshot would then cost
    // the user an Undo without effect.
    for (int mode : {2, 24, 135}) {
        form->SetToolMode(mode, "");
        form->FormKeyUp(Qt::Key_Return, Qt::NoModifier);
    }
    EXPECT_EQ(form->UndoCount(), 0);
    EXPECT_DOUBLE_EQ(line->ends[0].x, 1.0);
}

TEST_F(ChildFormTest, EnterInAPointAreaModeMovesOnlySelectedVertices)
{
    auto form = MakeForm();
    TSen* line = static_cast<TSen*>(form->PageData->AddLine(0, 0, 10, 0, 0, 1));
    // Only the second end is flagged. Mode 24 moves flagged vertices alone, whereas in mode 2
    // above the whole line moves without any vertex flag.
    line->ends[1].selected = 1;
    form->PageData->Selection.push_back(line);
    host.options.dY = 5;
    form->SetToolMode(24, "");
    form->FinishInput();
    EXPECT_DOUBLE_EQ(line->ends[0].y, 0.0);
    EXPECT_DOUBLE_EQ(line->ends[1].y, 5.0);
}

TEST_F(ChildFormTest, EnterFinishesMultiPointTools)
{
    auto form = MakeForm();
    // The counters show that each finisher ran. For the curve the number of points is added up and
    // not the calls, so that 3 means a single call that still had all its points.
    int polygons = 0, hatches = 0, beziers = 0;
    ScopedFinisher polygon(99, [&](TToolContext&) { ++polygons; });
    ScopedFinisher hatch(186, [&](TToolContext&) { ++hatches; });
    ScopedFinisher bezier(127, [&](TToolContext& f) { beziers += f.InputBufferCount; });

    form->SetToolMode(99, "");
    form->FinishInput();
    // After finishing, the tool waits for the first point of the next figure: 99 goes to 98, 186
    // to 185 and 127 to 126.
    EXPECT_EQ(ToolMode, 98);
    form->SetToolMode(186, "");
    form->FinishInput();
    EXPECT_EQ(ToolMode, 185);
    form->SetToolMode(127, "");
    // A single point makes no curve, so Enter neither calls the finisher nor leaves the mode.
    form->InputBufferCount = 1;
    form->FinishInput();  // one point: nothing
    EXPECT_EQ(ToolMode, 127);
    form->InputBufferCount = 3;
    // Set by hand to show that finishing also ends the input, and not just the mode.
    form->InputInProgress = true;
    form->FinishInput();
    EXPECT_EQ(ToolMode, 126);
    EXPECT_FALSE(form->InputInProgress);
    EXPECT_EQ(polygons, 1);
    EXPECT_EQ(hatches, 1);
    EXPECT_EQ(beziers, 3);
}

TEST_F(ChildFormTest, EdgePolygonClosesOnlyWhenTheEdgesCross)
{
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    auto form = MakeForm();
    int polygons = 0;
    ScopedFinisher polygon(97, [&](TToolContext&) { ++polygons; });
    form->SetToolMode(97, "");
    form->InputBufferCount = 2;
    // The first edge runs along y = 0 from 0 to 10. The second is a copy lifted to y = 5, so the
    // two never meet and there is no corner to close with.
    form->Picks.Lines[0] = TALine{};
    form->Picks.Lines[0].x1 = 0, form->Picks.Lines[0].y1 = 0, form->Picks.Lines[0].x2 = 10, form->Picks.Lines[0].y2 = 0;
    form->Picks.Lines[1] = form->Picks.Lines[0];
    form->Picks.Lines[1].y1 = 5, form->Picks.Lines[1].y2 = 5;  // parallel
    form->FinishInput();
    EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{Sjis(u8"ポリゴンをクローズできませんでした。")});
    // The mode stays, so the edges picked so far are kept and another can still be chosen.
    EXPECT_EQ(ToolMode, 97);
    // Now upright at x = 5 from -5 to 5, crossing the first edge at (5, 0).
    form->Picks.Lines[1].x1 = 5, form->Picks.Lines[1].y1 = -5, form->Picks.Lines[1].x2 = 5, form->Picks.Lines[1].y2 = 5;
    form->FinishInput();
    EXPECT_EQ(polygons, 1);
    EXPECT_EQ(ToolMode, 96);
    // Closing works out the missing corner and puts it into the input points before the finisher
    // builds the polygon.
    EXPECT_NEAR(form->InputBuffer[1].x, 5.0, 1e-12);
}

TEST_F(ChildFormTest, KeysRunTheMainWindowsCommands)
{
    auto form = MakeForm();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<TActionId> run;
    };
    // A key runs its command only while the action is enabled, so the two used below are switched
    // on. Delete is left off to show the other side.
    host.enabled[TActionId::GetPropertyAction] = true;
    host.enabled[TActionId::GetHideLayerAction] = true;
    const Case cases[] = {
        {Qt::Key_Right, Qt::NoModifier, {TActionId::ShowMoveLeftAction}},
        {Qt::Key_Left, Qt::NoModifier, {TActionId::ShowMoveRightAction}},
        {Qt::Key_Down, Qt::NoModifier, {TActionId::ShowMoveUpAction}},
        {Qt::Key_Up, Qt::NoModifier, {TActionId::ShowMoveDownAction}},
        {Qt::Key_Right, Qt::ControlModifier, {}},
        {Qt::Key_Delete, Qt::NoModifier, {}},  // delete action disabled
        {Qt::Key_Tab, Qt::NoModifier, {TActionId::GetPropertyAction}},
        {Qt::Key_Backtab, Qt::ShiftModifier, {TActionId::GetHideLayerAction}},
    };
    // Takes the place of the marks drawn over the picture. It counts the base point markers and
    // passes the selection on to the window as usual.
    struct CountingMarks : TOverlayMarks {
        int markers = 0;
        void DrawSelectionMarks(TChildForm& f) override { f.DrawSelection(); }
        void DrawBasePointMarker(TChildForm&) override { ++markers; }
    } marks;
    ScopedOverlayMarks installed(marks);
    for (const Case& c : cases) {
        // Each case compares the whole list of commands run, so it has to start empty.
        host.executed.clear();
        form->FormKeyUp(c.key, c.mods);
        EXPECT_EQ(host.executed, c.run) << c.key;
    }
    // One marker for each key released, also for keys that ran no command.
    EXPECT_EQ(marks.markers, int(std::size(cases)));

    // With a macro waiting, Escape goes to the macro: the host gets the file and the key code 27.
    // The stored key is back at 0 afterwards, so the next key starts clean.
    form->MacroFile = "wait.mac";
    form->FormKeyUp(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(host.macros, std::vector<AnsiString>{"wait.mac#27"});
    EXPECT_EQ(form->MacroKey, 0);
}

// ------------------------------------------------------------------ captions

TEST_F(ChildFormTest, CaptionsAndLayerTabs)
{
    auto form = MakeForm(400, 300, 50.0);
    form->PageData->CreateLayer(1, Sjis(u8"寸法"), true, true, true, true, true, 1.0);
    // The new layer must be in the table before the tabs are built from it.
    form->PageData->RebuildLayerTable();
    const AnsiString paper = form->UpdatePaperCaption(420, 297, 50);
    // Lengths have two decimals and the scale one. The layer's own scale of 50 goes into another
    // field of the status bar, separate from the 1/50.0 of the paper.
    EXPECT_EQ(paper, Sjis(u8"用紙-420.00×297.00 S=1/50.0"));
    EXPECT_EQ(host.status[1], paper);
    EXPECT_EQ(host.status[2], Sjis(u8"ﾚｲﾔ 1/50"));
    EXPECT_EQ(form->UpdateGridCaption(10, 2.5), Sjis(u8"グリッド-10.0×2.5"));
    EXPECT_TRUE(form->RefreshLayerTabs());
    ASSERT_EQ(form->LayerTabs()->count(), 2);
    // Names are held as Shift_JIS bytes in the document and must be decoded for the tab.
    EXPECT_EQ(form->LayerTabs()->tabText(1), QString::fromUtf8(u8"寸法"));
    EXPECT_EQ(form->LayerTabs()->currentIndex(), 0);
}

// ------------------------------------------------------------ on the screen

TEST_F(ChildFormTest, ShownWindowDrawsItsLinesWhereTheMappingPutsThem)
{
    // Built without MakeForm, so the size comes from the real layout of a shown window and not
    // from a fixed paint box.
    auto form = std::make_unique<TChildForm>(host.Roles());
    form->PageData->CreateLayer(0, "0", true, true, true, true, true, 1.0);
    form->PageData->RebuildLayerTable();
    form->PageData->AddLine(20, 30, 250, 30, 0, 1);   // level
    form->PageData->AddLine(100, 20, 100, 180, 0, 1);  // upright
    form->PageData->AddText(150, 120, Sjis(u8"図面"), 12, 12, 0, 0, Sjis(u8"ＭＳ ゴシック"), 0);
    form->resize(520, 420);
    form->show();
    // The paint box has its final size and content only once the window is on the screen; grabbing
    // earlier could give an empty picture.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QApplication::processEvents();

    QWidget* sc = form->PaintBox();
    ASSERT_GT(sc->width(), 100);
    ASSERT_GT(sc->height(), 100);
    const QImage shot = sc->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // x and y are passed by value, as WorldToScreen writes the pixel position back into them.
    // Adding 0.5 and cutting down rounds to the nearest pixel.
    auto pixelOf = [&](double x, double y) {
        form->Canvas2d->WorldToScreen(x, y);
        return QPoint(int(std::floor(x + 0.5)), int(std::floor(y + 0.5)));
    };
    // On a screen with scaled pixels the grabbed image is larger than the widget, so widget
    // positions are multiplied by this before a pixel is read.
    const double ratio = shot.width() / double(sc->width());
    auto dark = [&](QPoint p) {
        const QColor c = shot.pixelColor(int(p.x() * ratio), int(p.y() * ratio));
        return c.lightness() < 128;
    };
    for (double x : {40.0, 120.0, 200.0})
        EXPECT_TRUE(dark(pixelOf(x, 30))) << "level line at x " << x;
    for (double y : {40.0, 100.0, 170.0})
        EXPECT_TRUE(dark(pixelOf(100, y))) << "upright line at y " << y;
    // The text's ink lies in its box, from its anchor up and to the right.
    const QPoint textLow = pixelOf(150, 120), textHigh = pixelOf(174, 132);
    int ink = 0;
    for (int y = textHigh.y(); y <= textLow.y(); ++y)
        for (int x = textLow.x(); x <= textHigh.x(); ++x)
            ink += dark(QPoint(x, y)) ? 1 : 0;
    // A low bound, because the number of dark pixels depends on the font found on the machine.
    EXPECT_GT(ink, 10);
    // Beside the lines the paper shows.
    EXPECT_FALSE(dark(pixelOf(150, 60)));
    EXPECT_FALSE(dark(pixelOf(60, 120)));
}

// ------------------------------------------------------------------ dialogs

TEST_F(ChildFormTest, PaperDialogRescalesTheDrawing)
{
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    auto form = MakeForm();
    TSen* line = static_cast<TSen*>(form->PageData->AddLine(10, 20, 30, -40, 0, 1));
    // Set so that the size the dialog is opened with can be recognised as the one of the page
    // frame.
    form->Canvas2d->PageFrameRect.width = 280;
    form->Canvas2d->PageFrameRect.height = 190;

    // Origin, sheet size, printable size and scale. The scale goes from 1 to 2, so the paper
    // coordinates halve: (10, 20) becomes (5, 10) and -40 becomes -20, while the real lengths stay
    // the same.
    TSheetSizeValues reply{0, 0, 420, 297, 400, 280, 2.0};
    host.sheetReply = reply;
    form->SheetSizeButtonClick();
    EXPECT_DOUBLE_EQ(host.sheetShown.printableWidth, 280);
    EXPECT_DOUBLE_EQ(host.sheetShown.scale, 1.0);
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_DOUBLE_EQ(line->ends[0].x, 5);
    EXPECT_DOUBLE_EQ(line->ends[0].y, 10);
    EXPECT_DOUBLE_EQ(line->ends[1].y, -20);
    // The whole drawing is rescaled, but that must not leave its vertices selected.
    EXPECT_FALSE(line->ends[0].selected);
    EXPECT_DOUBLE_EQ(form->PageData->Page->scale, 2.0);
    EXPECT_DOUBLE_EQ(form->PageData->CurrentLayer()->scale, 2.0);
    EXPECT_DOUBLE_EQ(form->Canvas2d->PaperRect.width, 420);
    EXPECT_DOUBLE_EQ(form->Canvas2d->PageFrameRect.height, 280);
    EXPECT_EQ(host.status[1], Sjis(u8"用紙-420.00×297.00 S=1/2.0"));
    // The pitch of 10 on paper now stands for 10 x 2 = 20 in real units, so the caption changes
    // although the grid does not.
    EXPECT_EQ(host.hints[TActionId::ShowGridAction], Sjis(u8"グリッド-20.0×20.0"));
}

TEST_F(ChildFormTest, PaperDialogMovesThePageWindowWithTheSheet)
{
    struct Case {
        const char* what;
        TSheetSizeValues reply;
        bool taken;  // else the paper stays the printer's
    };
    // A width of 0.5 is too small for a sheet. In the last case each number is finite, but origin
    // plus width, 1e308 + 1e308, overflows to infinity, so the edges have to be checked and not
    // just the fields.
    for (const Case& c : {Case{"moved and larger", {5, 10, 594, 420, 400, 280, 1.0}, true},
                          Case{"no width", {0, 0, 0.5, 297, 400, 280, 1.0}, false},
                          Case{"beyond every number", {1e308, 0, 1e308, 297, 400, 280, 1.0}, false}}) {
        SCOPED_TRACE(c.what);
        auto form = MakeForm();
        const TGPage& page = *form->PageData->Page;
        const std::vector<double> before{page.left, page.top, page.left + page.width, page.top + page.height};
        host.sheetReply = c.reply;
        form->SheetSizeButtonClick();
        const std::vector<double> sheet{page.left, page.top, page.left + page.width, page.top + page.height};
        const TSheetSizeValues& r = c.reply;
        // As edges, not sizes: the first reply gives 5, 10, 599 and 430. This shows that the
        // origin is added in.
        const std::vector<double> replied{r.originX, r.originY, r.originX + r.width, r.originY + r.height};
        EXPECT_EQ(sheet, c.taken ? replied : before);
        // The page's own window and the document's view repeat the sheet's edges. They have to
        // agree with it whether the reply was taken or refused.
        EXPECT_EQ((std::vector<double>{page.wx1, page.wy1, page.wx2, page.wy2}), sheet);
        const double* view = form->PageData->ViewWindow;
        EXPECT_EQ(std::vector<double>(view, view + 4), sheet);
    }
}

TEST_F(ChildFormTest, PaperDialogRefusesBadScales)
{
    struct Case {
        double scale;
        const char8_t* message;
    };
    // A scale that is zero, negative or not a number gets one message, and a positive one beyond
    // the limits in either direction gets the other. Comparing the whole list shows that only one
    // appears.
    for (const Case& c : {Case{0.0, u8"縮尺が不正です。縮尺を元の数値に戻します"},
                          Case{-1.0, u8"縮尺が不正です。縮尺を元の数値に戻します"},
                          Case{std::nan(""), u8"縮尺が不正です。縮尺を元の数値に戻します"},
                          Case{5000.0, u8"倍率が不正です。縮尺を元の数値に戻します"},
                          Case{0.0001, u8"倍率が不正です。縮尺を元の数値に戻します"}}) {
        ScriptedPrompter prompter;
        ScopedPrompter installed(prompter);
        auto form = MakeForm();
        TSen* line = static_cast<TSen*>(form->PageData->AddLine(10, 20, 30, 40, 0, 1));
        host.sheetReply = TSheetSizeValues{0, 0, 420, 297, 400, 280, c.scale};
        form->SheetSizeButtonClick();
        EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{Sjis(c.message)}) << c.scale;
        // A refused scale leaves both the page and the drawing untouched; rescaling by 0 or by a
        // NaN could not be taken back by a second try.
        EXPECT_DOUBLE_EQ(form->PageData->Page->scale, 1.0);
        EXPECT_DOUBLE_EQ(line->ends[1].x, 30);
    }
}

TEST_F(ChildFormTest, GridDialogTakesPitchesInRealUnits)
{
    const AnsiString small =
        Sjis(u8"グリッドサイズが小さすぎます。\n用紙の縮尺と関連付けてください。\n設定を取り消します");
    const AnsiString big =
        Sjis(u8"グリッドサイズが大きすぎます。\n用紙の縮尺と関連付けてください。\n設定を取り消します");
    struct Case {
        double scale;
        double width;
        AnsiString message;
        double pitch;  // world pitch afterwards
    };
    // The reply is divided by the scale: 5 / 10 = 0.5 is too small, 50 / 10 = 5 is taken. The
    // limits thus apply to the pitch on paper. A NaN counts as too small. When refused, the pitch
    // stays at 10.
    for (const Case& c : {Case{1, 0.5, small, 10}, Case{10, 5, small, 10}, Case{10, 50, "", 5},
                          Case{1, 200000, big, 10}, Case{1, std::nan(""), small, 10}}) {
        ScriptedPrompter prompter;
        ScopedPrompter installed(prompter);
        auto form = MakeForm();
        form->PageData->Page->scale = c.scale;
        host.gridReply = TGridValues{1, 2, c.width, c.width, 4};
        form->GridButtonClick();
        // The dialog opens with the pitch in real units, so 10 on paper shows as 100 at a scale of
        // 10.
        EXPECT_DOUBLE_EQ(host.gridShown.width, 10 * c.scale);
        if (c.message.empty())
            EXPECT_TRUE(prompter.Texts().empty());
        else
            EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{c.message}) << c.width;
        EXPECT_DOUBLE_EQ(form->PageData->Page->gridDx, c.pitch) << c.width;
        // The page stores the pitch and the canvas draws with it, so the two must not drift apart.
        EXPECT_DOUBLE_EQ(form->Canvas2d->GridPitch.x, c.pitch) << c.width;
    }
}

// ------------------------------------------------- what the select modes tell

// A pick shows the figure in the option bar, a right click in a select mode
// pops up the context menu where it was made, and the end of a two-click
// range pops the interrupt buttons up and presses the button of the mode it
// returns to.
TEST_F(FormWithLineTest, TheSelectModesTellTheMainWindow)
{
    const QPoint middle = ToPixel(*form, 125, 100);
    // The click gives the hand tool its point first; the pick is then called directly at the same
    // place, the middle of the line.
    form->HandToolPoint(ClickAt(*form, Qt::LeftButton, middle));
    form->PickShape(125, 100, false, false, false);
    EXPECT_EQ(host.pickedShown, std::vector<TZukei*>{line});

    form->HandToolPoint(ClickAt(*form, Qt::RightButton, QPoint(30, 40)));
    EXPECT_EQ(host.contextMenus, std::vector<QPoint>{QPoint(30, 40)});
    // The count stays at one: only the right button brings up the menu.
    form->HandToolPoint(ClickAt(*form, Qt::LeftButton, QPoint(30, 40)));
    EXPECT_EQ(host.contextMenus.size(), 1u);

    form->PageData->DeselectAll();
    // Mode 0 is pushed as an interrupt, so that there is a select mode to return to when the range
    // is finished.
    form->PushToolMode(0, "");
    // Opposite corners at (90, 110) and (160, 90), which take in the whole line from (100, 100) to
    // (150, 100).
    const QPoint a = ToPixel(*form, 90, 110), b = ToPixel(*form, 160, 90);
    form->HandToolPoint(ClickAt(*form, Qt::LeftButton, a));
    // The first click only sets a corner; the buttons must stay as they are until the second one
    // ends the range.
    EXPECT_EQ(host.interruptUnchecks, 0);
    form->HandToolPoint(ClickAt(*form, Qt::LeftButton, b));
    EXPECT_EQ(host.interruptUnchecks, 1);
    EXPECT_TRUE(host.checked[TActionId::ModeSelectShapesAction]);
    EXPECT_NE(line->selected, 0);
}
