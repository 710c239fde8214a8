// The layer tabs of a document window as the user works them (painted by
// the layers' states, clicked, dragged) and the window's layer commands:
// add, delete with undo, the moves of the write layer, the layer dialog's
// Cancel (its snapshot put back as it is), and the empty layers dropped
// after a read.

#include "../common/undo_bytes.h"
#include "childform_fixture.h"

#include "editor/layertabs.h"
#include "editor/toolmode.h"
#include "figures/wholetransform.h"
#include "platform/numtext.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <functional>
#include <string>

using namespace childtest;

namespace {

// Holds the colour without alpha. QImage::pixel returns alpha in the top byte, so a pixel has to
// be masked with 0xFFFFFF before it is compared with this.
constexpr QRgb kButtonFace = 0xF0F0F0;

// Each test calls Make before it touches the window. Members are destroyed in reverse order: the
// installed prompter goes first, then the prompter it refers to, then the form, so
// installedPrompter has to stay declared after prompter.
class LayerTabsTest : public ChildFormTest {
protected:
    std::unique_ptr<TChildForm> form;
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter{prompter};

    // A shown window whose page holds `layers` layers named "0", "1", ...
    // at scale 100; layers listed in filled hold one line each.
    void Make(int layers, std::initializer_list<int> filled = {})
    {
        // The new window is built before the assignment destroys the former one, so a second Make
        // in one test ends every layer, figure and tab pointer taken from the first.
        form = std::make_unique<TChildForm>(host.Roles());
        TPageData& doc = *form->PageData;
        // Each layer is named by its starting index, so a list of names read back later shows
        // directly where each layer went.
        for (int i = 0; i < layers; ++i)
            doc.CreateLayer(i, IntToStr(i), true, true, true, true, true, 100.0);
        doc.Page->writeLayer = 0;
        // The loop below and the tests reach layers through doc.Layers, so the table is brought in
        // line with the page first.
        doc.RebuildLayerTable();
        // The line in layer i runs from (0, i) to (10, i). The index is not checked, so filled may
        // only list numbers below layers.
        for (int i : filled)
            doc.Layers[std::size_t(i)]->AddChild(new TSen(0, i, 10, i));
        form->PaintBox()->setFixedSize(400, 300);
        form->resize(600, 360);
        form->show();
        // A failed ASSERT leaves only this helper, not the test that called it; callers therefore
        // wrap Make in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->RebuildScreenCanvas();
        form->RefreshLayerTabs();
        // Lets pending layout and paint events run before a test asks the strip for its tab
        // rectangles.
        QApplication::processEvents();
    }
    // The reference belongs to the current form and must not be kept across another Make or a
    // reset.
    QTabBar& Tabs() { return *form->LayerTabs(); }
    std::vector<AnsiString> LayerNames() const
    {
        std::vector<AnsiString> names;
        form->PageData->ForEachLayer([&](TGLayar* l, int) { names.push_back(l->layerName); });
        return names;
    }
    // buttons is the state once the event has happened: left while pressing and moving, none on
    // release. The position is in the strip's own coordinates and the global one is derived from
    // it.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), Tabs().mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        // sendEvent delivers at once, so the strip has handled the event when Send returns.
        QApplication::sendEvent(&Tabs(), &event);
    }
    // A left drag on the strip from one point to another, through a point
    // past the drag distance.
    void Drag(QPoint from, QPoint to)
    {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Six pixels, against the four that must move nothing in the press test below. When from
        // and to are the same point this step still makes it a drag, which goes out and comes
        // back.
        Send(QEvent::MouseMove, from + QPoint(6, 0), Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
};

// Asks LayerTabLook directly, with no window. The rows show the precedence: the selected write
// layer is black with white text, then a hidden layer is button face with white text, and only for
// the others does content choose the brush (white or face) and the edit flag the font (black or
// silver).
TEST(LayerTabLookTest, ColoursByContentSelectionAndFlags)
{
    const QColor face(240, 240, 240), gray(109, 109, 109), silver(192, 192, 192);
    struct Case {
        const char* what;
        // selected and write go together in every row. The two hidden rows differ in both content
        // and edit flag and still expect the same colours, so hidden outranks both.
        bool filled, selected, write, shown, editable;
        QColor brush, font;
    } cases[] = {
        {"filled write layer", true, true, true, true, true, Qt::black, Qt::white},
        {"empty write layer", false, true, true, true, true, Qt::black, Qt::white},
        {"filled, editable", true, false, false, true, true, Qt::white, Qt::black},
        {"empty, editable", false, false, false, true, true, face, Qt::black},
        {"filled, locked", true, false, false, true, false, Qt::white, silver},
        {"empty, locked", false, false, false, true, false, face, silver},
        {"hidden and filled", true, false, false, false, false, face, Qt::white},
        {"hidden and empty", false, false, false, false, true, face, Qt::white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new layer for each row, so neither a child nor a flag carries over from the row
        // before.
        TGLayar layer;
        if (c.filled)
            layer.AddChild(new TSen(0, 0, 1, 0));
        layer.show = c.shown;
        layer.edit = c.editable;
        const TLayerTabLook look = LayerTabLook(layer, c.selected, c.write);
        EXPECT_EQ(look.brush, c.brush);
        EXPECT_EQ(look.font, c.font);
    }
    (void)gray;
}

TEST_F(LayerTabsTest, AHiddenLayersTabIsButtonFaceWithWhiteTextWhateverItHolds)
{
    // Layer 0 is the write layer, so tabs 1 (filled) and 2 (empty) are judged by their hidden
    // state and not by the write layer's black.
    ASSERT_NO_FATAL_FAILURE(Make(3, {1}));
    form->PageData->Layers[1]->show = 0;
    form->PageData->Layers[2]->show = 0;
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        // The show flags were changed without a RefreshLayerTabs; grab paints the strip, which has
        // to take the layers' state as it is at that moment.
        const QImage picture = Tabs().grab().toImage();
        const QRect r = Tabs().tabRect(i);
        // One pixel in from the corner, away from the caption, where the tab's own background
        // shows.
        EXPECT_EQ(picture.pixel(r.topLeft() + QPoint(1, 1)) & 0xFFFFFF, kButtonFace);
        // Counts caption pixels. The limit of 248 lies above the face's 240, so the background is
        // not counted, while smoothed text need not reach a full 255.
        int white = 0;
        // QRect's bottom() and right() are the last row and column inside it, hence the <= in both
        // loops.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                white += qRed(picture.pixel(x, y)) > 248 && qGreen(picture.pixel(x, y)) > 248 &&
                                 qBlue(picture.pixel(x, y)) > 248
                             ? 1
                             : 0;
        EXPECT_GT(white, 0) << "the caption";
    }
}

TEST_F(LayerTabsTest, AClickMakesThatLayerTheWriteLayerShownSearchableAndEditable)
{
    ASSERT_NO_FATAL_FAILURE(Make(3, {2}));
    TGLayar* third = form->PageData->Layers[2];
    // All three flags start cleared, so each 1 expected below can only come from the click.
    third->show = third->search = third->edit = 0;
    QTest::mouseClick(&Tabs(), Qt::LeftButton, {}, Tabs().tabRect(2).center());
    EXPECT_EQ(form->PageData->Page->writeLayer, 2);
    // Compared by pointer: the current layer is the very object that was there before the click,
    // not just one with the same index.
    EXPECT_EQ(form->PageData->CurrentLayer(), third);
    EXPECT_EQ(third->show, 1);
    EXPECT_EQ(third->search, 1);
    EXPECT_EQ(third->edit, 1);
    // The 100 is the scale Make gives each layer.
    EXPECT_EQ(host.status[int(TStatusPanel::LayerScale)], Sjis(u8"ﾚｲﾔ 1/100"));
}

TEST_F(LayerTabsTest, DraggingATabMovesItsLayer)
{
    // Each row drags one tab in a fresh window of five layers. The dragged layer takes the index
    // of the tab it is dropped on and the others close up: "0" onto place 3 leaves 1, 2, 3, 4 and
    // then goes in before "4", giving 1, 2, 3, 0, 4.
    struct Case {
        const char* what;
        int from;
        bool pastTheLast;  // dropped beside the last tab, where none lies
        int onto;
        std::vector<AnsiString> names;
        // The write layer follows the dragged one to its new place. In the row that drops past the
        // last tab it is 1, though Make set 0: the press alone has chosen the tab, and the drop
        // moved nothing.
        int writeLayer;
    } cases[] = {
        {"layer 0 onto layer 3", 0, false, 3, {"1", "2", "3", "0", "4"}, 3},
        {"layer 4 onto layer 1", 4, false, 1, {"0", "4", "1", "2", "3"}, 1},
        {"onto itself", 2, false, 2, {"0", "1", "2", "3", "4"}, 2},
        {"past the last tab", 1, true, -1, {"0", "1", "2", "3", "4"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Make(5, {0, 1, 2, 3, 4}));
        // Past the last tab means 20 pixels right of its corner and half its height down, level
        // with the tabs but on none of them.
        const QPoint to = c.pastTheLast ? Tabs().tabRect(4).topRight() + QPoint(20, Tabs().tabRect(4).height() / 2)
                                        : Tabs().tabRect(c.onto).center();
        // Checks the target itself before dragging; tabAt gives -1 where no tab lies. Without
        // this, a change in tab widths could let a row test something else unnoticed.
        ASSERT_EQ(Tabs().tabAt(to), c.pastTheLast ? -1 : c.onto);
        Drag(Tabs().tabRect(c.from).center(), to);
        EXPECT_EQ(LayerNames(), c.names);
        EXPECT_EQ(form->PageData->Page->writeLayer, c.writeLayer);
        // The captions have to follow the layers' new order, not only the document.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(QStringToCp932(Tabs().tabText(i)), c.names[std::size_t(i)]);
    }
}

// The counterpart of Drag: the same press, move and release, but with the pointer kept under the
// distance that starts a drag.
TEST_F(LayerTabsTest, APressThatMovesLessThanFivePixelsMovesNoLayer)
{
    ASSERT_NO_FATAL_FAILURE(Make(3, {0, 1, 2}));
    const QPoint at = Tabs().tabRect(0).center();
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(QEvent::MouseMove, at + QPoint(4, 0), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at + QPoint(4, 0), Qt::NoButton);
    EXPECT_EQ(LayerNames(), (std::vector<AnsiString>{"0", "1", "2"}));
}

TEST_F(LayerTabsTest, AddNamesTheLayerByItsNumberAndMakesItTheWriteLayer)
{
    ASSERT_NO_FATAL_FAILURE(Make(2));
    // The layers from Make have scale 100, so the 50 expected below shows that a new layer takes
    // the page's scale and not that of a neighbour.
    form->PageData->Page->scale = 50;
    form->AddLayer();
    // The number in the new name is its index, 2 after layers 0 and 1.
    EXPECT_EQ(LayerNames(), (std::vector<AnsiString>{"0", "1", Sjis(u8"レイヤ2")}));
    EXPECT_EQ(form->PageData->Page->writeLayer, 2);
    EXPECT_EQ(form->PageData->CurrentLayer()->scale, 50);
    EXPECT_EQ(Tabs().count(), 3);
    EXPECT_EQ(Tabs().currentIndex(), 2);
}

TEST_F(LayerTabsTest, DeletingTheWriteLayerAsksAndCanBeUndone)
{
    // With a single layer the command gives its message and deletes nothing; no answer is queued
    // because no question is expected.
    ASSERT_NO_FATAL_FAILURE(Make(1, {0}));
    form->DeleteWriteLayer();
    EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{Sjis(u8"レイヤは最低１枚必要です。")});
    EXPECT_EQ(form->PageData->Page->GetCount(), 1);

    ASSERT_NO_FATAL_FAILURE(Make(3, {0, 1, 2}));
    // A second prompter over the fixture's own starts with empty lists, so the two questions below
    // can be compared exactly without the message from the first part.
    ScriptedPrompter answers;
    ScopedPrompter installed(answers);
    form->PageData->Page->writeLayer = 1;
    form->PageData->RebuildLayerTable();
    // A tool holds the line of the layer: it must forget it.
    form->Picks.Sen = static_cast<TSen*>(form->PageData->Layers[1]->GetChild(0));
    // Each answer is queued just before the call that asks for it: Cancel must leave all three
    // layers, Ok must delete.
    answers.AddAnswer(MessageResult::Cancel);
    form->DeleteWriteLayer();
    EXPECT_EQ(LayerNames(), (std::vector<AnsiString>{"0", "1", "2"}));
    answers.AddAnswer(MessageResult::Ok);
    form->DeleteWriteLayer();
    // Two equal entries, one for the cancelled question and one for the confirmed one.
    EXPECT_EQ(answers.Texts(), (std::vector<AnsiString>(2, Sjis(u8"選択レイヤを削除してもよいですか？"))));
    EXPECT_EQ(answers.Captions(), (std::vector<AnsiString>(2, Sjis(u8"動作のポイント"))));
    EXPECT_EQ(LayerNames(), (std::vector<AnsiString>{"0", "2"}));
    // Write layer 1 is gone, and the layer before it takes over.
    EXPECT_EQ(form->PageData->Page->writeLayer, 0);
    // The picked line went with its layer; a tool that kept the pointer would go on using a figure
    // no longer in the drawing.
    EXPECT_EQ(form->Picks.Sen, nullptr);
    EXPECT_EQ(Tabs().count(), 2);
    form->Undo();
    EXPECT_EQ(LayerNames(), (std::vector<AnsiString>{"0", "1", "2"}));
    // The undone layer comes back with its line, not as an empty layer of the same name.
    EXPECT_EQ(form->PageData->Layers[1]->GetCount(), 1);
    EXPECT_EQ(Tabs().count(), 3);
}

// Switches of the write layer, from its tabs and the Layer menu's moves,
// are one step while nothing else comes between: an edit ends the run, and
// so does an Undo, each run then taken back whole by one Undo.
TEST_F(LayerTabsTest, ARunOfLayerSwitchesIsOneStepThatAnEditOrAnUndoEnds)
{
    ASSERT_NO_FATAL_FAILURE(Make(3, {0, 1, 2}));
    // Goes through form->PageData->Page at each call, so no page pointer is held across the Undos.
    const auto write = [this] { return form->PageData->Page->writeLayer; };
    form->TabControl1Change(1);
    form->TabControl1Change(2);
    form->MoveWriteLayer(TChildForm::TLayerMove::Top);
    form->TabControl1Change(1);
    // Three tab switches and one move count as one step. The write layer went 1, 2, then 0 as
    // layer "2" moved to the top, then 1.
    EXPECT_EQ(form->UndoCount(), 1);
    EXPECT_EQ(LayerNames(), (std::vector<AnsiString>{"2", "0", "1"}));
    form->PushUndo("edit");
    form->TabControl1Change(2);
    form->TabControl1Change(0);
    // The steps are the first run, the edit, and the run begun after the edit.
    EXPECT_EQ(form->UndoCount(), 3);
    // Takes back both switches since the edit, to the write layer 1 that the first run ended on;
    // two steps remain.
    form->Undo();
    EXPECT_EQ(write(), 1);
    // After an Undo a switch begins a run of its own.
    form->TabControl1Change(0);
    form->TabControl1Change(2);
    // Two steps left by the Undo plus one for the new run. Had the switches joined the step
    // before, this would be 2 and the next Undo would take back too much.
    EXPECT_EQ(form->UndoCount(), 3);
    form->Undo();
    EXPECT_EQ(write(), 1);
    // The first of these removes the edit's step, the second the whole first run with its move to
    // the top.
    form->Undo();
    form->Undo();
    EXPECT_EQ(write(), 0);
    EXPECT_EQ(LayerNames(), (std::vector<AnsiString>{"0", "1", "2"}));
    EXPECT_EQ(Tabs().currentIndex(), 0);
}

TEST_F(LayerTabsTest, MovingTheWriteLayer)
{
    // Back goes towards higher indexes and Forward towards 0; Top is index 0 and Bottom the last.
    // Each direction also has a row that starts at its limit, where nothing may change.
    struct Case {
        const char* what;
        int write;
        TChildForm::TLayerMove move;
        std::vector<AnsiString> names;
        // The write layer follows the layer being moved, so this is its new index: layer "1" sent
        // back from 1 ends at 2.
        int writeAfter;
        bool moves;
    } cases[] = {
        {"back", 1, TChildForm::TLayerMove::Back, {"0", "2", "1", "3"}, 2, true},
        {"back from the last place", 3, TChildForm::TLayerMove::Back, {"0", "1", "2", "3"}, 3, false},
        {"forward", 2, TChildForm::TLayerMove::Forward, {"0", "2", "1", "3"}, 1, true},
        {"forward from the first place", 0, TChildForm::TLayerMove::Forward, {"0", "1", "2", "3"}, 0, false},
        {"to the top", 2, TChildForm::TLayerMove::Top, {"2", "0", "1", "3"}, 0, true},
        {"to the top from the top", 0, TChildForm::TLayerMove::Top, {"0", "1", "2", "3"}, 0, false},
        {"to the bottom", 1, TChildForm::TLayerMove::Bottom, {"0", "2", "3", "1"}, 3, true},
        {"to the bottom from the bottom", 3, TChildForm::TLayerMove::Bottom, {"0", "1", "2", "3"}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Make(4, {0, 1, 2, 3}));
        form->PageData->Page->writeLayer = c.write;
        form->PageData->RebuildLayerTable();
        // Cleared so that a mark found afterwards can only come from the move.
        form->PageData->Page->modified = 0;
        form->NeedsRender = false;
        // The count is compared with this start, since only the difference made by the move
        // matters.
        const int steps = form->UndoCount();
        form->MoveWriteLayer(c.move);
        EXPECT_EQ(LayerNames(), c.names);
        EXPECT_EQ(form->PageData->Page->writeLayer, c.writeAfter);
        EXPECT_EQ(Tabs().currentIndex(), c.writeAfter);
        // A move with nothing to move changes nothing: no mark, no step.
        EXPECT_EQ(form->PageData->Page->modified, c.moves ? 1 : 0);
        EXPECT_EQ(form->UndoCount(), steps + (c.moves ? 1 : 0));
    }
}

TEST_F(LayerTabsTest, TheLayerDialogsCancelRestoresTheDrawingAsItWasWhenItOpened)
{
    ASSERT_NO_FATAL_FAILURE(Make(3, {0, 2}));
    // A line tool with its first point taken, which Undo would step back.
    form->SetToolMode(tmLineStart, "");
    form->HandToolPoint(TToolPoint{XY{5, 5}, Qt::LeftButton, Qt::NoModifier, std::nullopt});
    ASSERT_TRUE(form->InputInProgress);
    const int undoSteps = form->UndoCount();
    // Stands in for the user's work in the dialog. It is given the document the dialog edits;
    // returning false acts as Cancel and true as OK.
    host.layerListWork = [](TPageData& doc) {
        doc.Layers[0]->layerName = "renamed";
        // Layer 2 is one of the filled ones, so Cancel has to bring back its line as well as its
        // name.
        doc.DeleteLayer(2);
        return false;
    };
    form->EditLayers();
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(host.layerListShown.size(), 1u);
    EXPECT_NE(host.layerListShown[0].document, nullptr);
    EXPECT_EQ(host.layerListShown[0].thumbWidth, 70.0);
    EXPECT_EQ(LayerNames(), (std::vector<AnsiString>{"0", "1", "2"}));
    EXPECT_EQ(form->PageData->Layers[2]->GetCount(), 1);
    // Cancel neither leaves a step of its own nor uses up one that was there. A plain Undo here
    // would step back the line tool's first point instead.
    EXPECT_EQ(form->UndoCount(), undoSteps);
    EXPECT_EQ(Tabs().count(), 3);

    // OK keeps what the dialog did.
    host.layerListWork = [](TPageData& doc) {
        doc.Layers[0]->layerName = "renamed";
        return true;
    };
    form->EditLayers();
    // After OK the window still holds the very document the dialog worked on.
    EXPECT_EQ(host.layerListShown.back().document, form->PageData.get());
    EXPECT_EQ(LayerNames(), (std::vector<AnsiString>{"renamed", "1", "2"}));
    EXPECT_EQ(QStringToCp932(Tabs().tabText(0)), "renamed");
}

// The layer list's Cancel puts back the snapshot taken when it opened, as
// Undo puts one back, not a copy of it: whatever the dialog did (nothing,
// switches and names, a layer rescaled or deleted), the drawing's bytes are
// those it had, the figures the dialog did not change are the very ones it
// held (pointers into them stay good), and an edit made afterwards and
// undone gives the same bytes back.
TEST_F(LayerTabsTest, TheLayerDialogsCancelPutsBackItsSnapshotNotACopy)
{
    // Each row is one kind of change made in the dialog and then cancelled; the checks after it
    // are the same for all.
    struct Case {
        const char* what;
        std::function<void(TPageData&)> work;
        bool figuresKept;  // the dialog left every figure as it was
    } cases[] = {
        {"nothing", [](TPageData&) {}, true},
        {"switches and a name",
         [](TPageData& doc) {
             doc.Layers[1]->show = 0;
             doc.Layers[2]->layerName = "renamed";
         },
         true},
        {"a layer rescaled",
         [](TPageData& doc) {
             // The snapshot shares figures with the drawing, as the pointer check below shows, so
             // the list goes through Own before its figures are changed; a change reaching the
             // snapshot would spoil the bytes put back.
             doc.Own(doc.Layers[0]->children);
             // The factor 2.0 below is the old scale over the new, 100 / 50.
             doc.Layers[0]->scale = 50.0;
             TransformWhole(*doc.Layers[0], 0.0, 0.0, 0.0, 0.0, 2.0, 2.0, 0.0, 0, doc.Reference.get());
         },
         false},
        {"a layer deleted", [](TPageData& doc) { doc.DeleteLayer(2); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Make(3));
        // 40 lines in each of the three layers; line k of layer i runs from (k, i) to (k + 5, i +
        // 3), so no two are alike and a mixed-up order would change the bytes.
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 40; ++k)
                form->PageData->Layers[std::size_t(i)]->AddChild(new TSen(k, i, k + 5, i + 3));
        form->RedrawView(true);
        const std::string before = undo_bytes::Bytes(*form->PageData);
        // A list of pointers. Layer 1 is used because none of the rows changes its figures.
        const TList kept = form->PageData->Layers[1]->children;
        const int undoSteps = form->UndoCount();
        host.layerListWork = [&c](TPageData& doc) {
            c.work(doc);
            return false;
        };
        form->EditLayers();
        EXPECT_EQ(undo_bytes::Bytes(*form->PageData), before);
        EXPECT_EQ(form->UndoCount(), undoSteps);
        EXPECT_EQ(form->PageData->Layers[1]->children, kept) << "the figures themselves, not copies";
        EXPECT_EQ(Tabs().count(), 3);
        // An edit afterwards, and its Undo.
        form->PushUndo("edit");
        form->PageData->AddLine(1, 2, 3, 4, 1, 1);
        form->Undo();
        EXPECT_EQ(undo_bytes::Bytes(*form->PageData), before);
        // Once the edit is undone no snapshot may still hold an unchanged figure; one left behind
        // would raise the count above 1. The rescaled row is left out because its figures in layer
        // 0 were changed.
        if (c.figuresKept) {
            EXPECT_EQ(form->PageData->Layers[0]->children.front()->Holders(), 1) << "held by the drawing alone";
        }
        // Destroys this window before the next Make, which would otherwise build its window while
        // this one still stands.
        form.reset();
    }
}

// The write layer stays on its layer when empty layers are dropped, or goes
// to the nearest one kept.
TEST(DropEmptyLayersTest, TheWriteLayerStaysOnItsLayerOrTheNearestKept)
{
    // Layers are named by their first index, so writeName tells which layer was reached and
    // writeAfter where it now stands. With layers 0, 4 and 5 filled and write layer 3, layer 4 is
    // one away and layer 0 three away, so "4" is chosen, now at index 1. A tie goes to the earlier
    // layer, and with nothing filled the first layer is kept.
    struct Case {
        const char* what;
        std::vector<bool> filled;
        int write;
        int count;
        int writeAfter;
        const char* writeName;
    } cases[] = {
        {"filled write layer after dropped ones", {false, true, false, true}, 3, 2, 1, "3"},
        {"filled write layer first", {true, false, true}, 0, 2, 0, "0"},
        {"empty write layer, nearer the next", {true, false, false, false, true, true}, 3, 3, 1, "4"},
        {"empty write layer, nearer the one before", {true, false, false, true}, 1, 2, 0, "0"},
        {"empty write layer between two as near", {true, false, true}, 1, 2, 0, "0"},
        {"nothing filled", {false, false, false}, 2, 1, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // DropEmptyLayers needs only a document, so no window is made.
        TPageData doc;
        for (std::size_t i = 0; i < c.filled.size(); ++i) {
            TGLayar* layer = doc.CreateLayer(int(i), IntToStr(int(i)), true, true, true, true, true, 1.0);
            if (c.filled[i])
                layer->AddChild(new TSen(0, 0, 1, 0));
        }
        doc.Page->writeLayer = c.write;
        TChildForm::DropEmptyLayers(doc);
        EXPECT_EQ(doc.Page->GetCount(), c.count);
        EXPECT_EQ(doc.Page->writeLayer, c.writeAfter);
        // The layer is dereferenced in the next check, so a null one must end the test here.
        ASSERT_NE(doc.CurrentLayer(), nullptr);
        EXPECT_EQ(doc.CurrentLayer()->layerName, c.writeName);
    }
}

}  // namespace
