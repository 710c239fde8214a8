// The previews of the move, copy and placement tools on the front buffer,
// the start of a placement, the numeric move, copy and shift of the
// selection, and the picked figures the window forgets when the document
// frees them.

#include "childform_fixture.h"

#include "editor/toolmode.h"
#include "figures/block.h"
#include "figures/group.h"
#include "figures/polygon.h"
#include "platform/recordwriter.h"

#include <cmath>
#include <functional>

using namespace childtest;

namespace {

// The point goes through the canvas's own ScreenToWorld, which overwrites both arguments in place.
// A QPoint holds whole pixels, so the result is the world point of that pixel and can differ
// slightly from the round numbers a test passed to ToPixel. The window converts the same pixel the
// same way, which is why the tests can compare DragLast with EXPECT_EQ on doubles.
XY ToWorld(const TChildForm& form, QPoint p)
{
    XY w{};
    w.x = p.x();
    w.y = p.y();
    form.Canvas2d->ScreenToWorld(w.x, w.y);
    return w;
}

// The figure comes back as a bare pointer, and no test deletes it: it goes to a placement list or
// into a group. The bounds are worked out here, since setting the ends one by one does not come
// with a call that does it. A plain line needs no block definitions, hence the null argument.
TSen* NewLine(double x1, double y1, double x2, double y2)
{
    auto* l = new TSen();
    l->SetX1(x1);
    l->SetY1(y1);
    l->SetX2(x2);
    l->SetY2(y2);
    l->UpdateBounds(nullptr);
    return l;
}

// Written without an alpha byte, so pixels must be masked before they are compared with it.
constexpr QRgb kGreen = 0x008000;

// The colour within one pixel of the point (lines are rounded to pixels).
bool ColourNear(const QImage& image, QPoint p, QRgb colour)
{
    // Tries the nine pixels around the point. Corners outside the image are skipped, so a point on
    // the border can be asked for too.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            // The mask drops the alpha byte: an opaque green pixel reads 0xFF008000 and becomes
            // 0x008000.
            if (image.rect().contains(q) && (image.pixel(q) & 0xFFFFFF) == colour)
                return true;
        }
    return false;
}

class PlaceTest : public FormWithLineTest {
protected:
    // Selection has three parts that are set separately: the figure's flag, the flags of its
    // vertices and the document's Selection list. A test that wants just some of them sets them
    // itself.
    void SelectLine()
    {
        line->SetSelected(true);
        line->SelectAllVertices(true);
        form->PageData->Selection.push_back(line);
    }

    // The world midpoint of the previewed line shows green on the front
    // buffer, the midpoint of the line where it lies does not, and the
    // rendered picture is untouched.
    void ExpectPreviewLine(const QImage& back, double x1, double y1, double x2, double y2,
                           const char* what)
    {
        // This is the front buffer, where previews are drawn; Canvas2d->Bitmap, compared at the
        // end, is the rendered picture beneath it.
        const QImage& shown = form->ScreenPicture().Image();
        EXPECT_TRUE(ColourNear(shown, ToPixel(*form, (x1 + x2) / 2, (y1 + y2) / 2), kGreen)) << what;
        // The previous preview is gone: only a preview along y = 100 shows
        // green over the line's own middle.
        if (y1 != 100.0 || y2 != 100.0) {
            // (125, 100) is the middle of the fixture's line. The check is skipped for a preview
            // at y = 100 because that one may cover the spot: in the horizontal case it runs from
            // about 120 to 170, straight over 125.
            EXPECT_FALSE(ColourNear(shown, ToPixel(*form, 125, 100), kGreen)) << what;
        }
        EXPECT_EQ(form->Canvas2d->Bitmap->Image(), back) << what;
    }
};

}  // namespace

// -------------------------------------------------------- move by base point

TEST_F(PlaceTest, TheSelectionFollowsTheCursorFromTheBasePoint)
{
    SelectLine();
    // Taken once before any mouse move, so a preview that leaked into the picture in one case
    // would also show in the cases after it.
    const QImage back = form->Canvas2d->Bitmap->Image();
    const QPoint cursor = ToPixel(*form, 120, 140);
    const XY c = ToWorld(*form, cursor);
    // The line runs from the base point (100, 100) to (150, 100).
    const struct {
        const char* what;
        // 0 leaves the move free, 1 keeps only its horizontal part, 2 only its vertical part, and
        // 3 keeps the larger of the two. The cursor is about 20 right of the base point and 40
        // above it, so 3 gives the same result as 2.
        int direction;
        double sx, sy, angle;
        // Expected ends follow from the line's offsets to the base point, (0, 0) and (50, 0). A
        // quarter turn makes the second offset (0, 50), so that end lands at (c.x, c.y + 50);
        // doubling the width makes it (100, 0).
        double x1, y1, x2, y2;  // where the preview puts it
    } cases[] = {
        {"free", 0, 1, 1, 0, c.x, c.y, c.x + 50, c.y},
        {"horizontal only", 1, 1, 1, 0, c.x, 100, c.x + 50, 100},
        {"vertical only", 2, 1, 1, 0, 100, c.y, 150, c.y},
        {"dominant axis (vertical)", 3, 1, 1, 0, 100, c.y, 150, c.y},
        {"turned a quarter about the base point", 0, 1, 1, 90, c.x, c.y, c.x, c.y + 50},
        {"twice as wide", 0, 2, 1, 0, c.x, c.y, c.x + 100, c.y},
    };
    for (const auto& k : cases) {
        host.options.baseX = 100;
        host.options.baseY = 100;
        host.options.moveDirection = k.direction;
        host.options.sx = k.sx;
        host.options.sy = k.sy;
        host.options.angle = k.angle;
        // These three modes share one preview, so the same expectation holds for each of them. The
        // next round starts with the last preview still on the front buffer, which is what the
        // check on the line's own middle is there to catch.
        for (int mode : {9, 11, 34}) {
            form->SetToolMode(mode, "");
            form->SCMouseMove({}, cursor.x(), cursor.y());
            ExpectPreviewLine(back, k.x1, k.y1, k.x2, k.y2, k.what);
            // DragLast keeps the cursor itself, not the point after the direction is applied: in
            // the horizontal case it still holds c.y although the preview lies at y = 100.
            EXPECT_EQ(form->DragLast[0], c.x) << k.what;
            EXPECT_EQ(form->DragLast[1], c.y) << k.what;
        }
    }
    // The figure itself stays where it was.
    EXPECT_EQ(line->ends[0].x, 100.0);
    EXPECT_EQ(line->ends[1].y, 100.0);
}

TEST_F(PlaceTest, AWindowWithoutABarMovesFromTheDocumentsBasePoint)
{
    // This window is built without a host, so there are no move options to read. The fixture's
    // setup is done by hand: the canvas is made after the paint box has its size, and layer 0 must
    // exist and be the write layer before a line is added.
    TChildForm bare;
    bare.PaintBox()->setFixedSize(400, 300);
    bare.RebuildScreenCanvas();
    bare.PageData->CreateLayer(0, "0", true, true, true, true, true, 1.0);
    bare.PageData->Page->writeLayer = 0;
    bare.PageData->RebuildLayerTable();
    auto* l = static_cast<TSen*>(bare.PageData->AddLine(100, 100, 150, 100, 0, 1));
    ASSERT_NE(l, nullptr);
    l->SetSelected(true);
    l->SelectAllVertices(true);
    bare.PageData->Selection.push_back(l);
    // The base point is the line's second end, unlike in the test above where it is the first. A
    // window that took the first end or the origin instead would draw the preview elsewhere.
    bare.PageData->BasePoint[0] = 150;
    bare.PageData->BasePoint[1] = 100;
    bare.RedrawView(true);
    const QPoint cursor = ToPixel(bare, 150, 150);
    const XY c = ToWorld(bare, cursor);
    // Called directly, so the test does not depend on the current tool mode. With the second end
    // on the cursor the line runs from c.x - 50 to c.x, which puts its middle at c.x - 25.
    bare.DragMoveByBase(cursor.x(), cursor.y());
    // The line's second end is the base point: it lands on the cursor.
    EXPECT_TRUE(ColourNear(bare.ScreenPicture().Image(), ToPixel(bare, c.x - 25, c.y), kGreen));
}

// ---------------------------------------------------------------- placement

TEST_F(PlaceTest, FiguresWaitingForPlacementFollowTheCursorTurnedAndScaled)
{
    // The waiting line starts at the origin, and it is the origin that lands on the cursor. Its
    // far end at (40, 0) therefore shows the turn and the scale directly.
    form->PlacementList.push_back(NewLine(0, 0, 40, 0));
    const QImage back = form->Canvas2d->Bitmap->Image();
    const QPoint cursor = ToPixel(*form, 60, 40);
    const XY c = ToWorld(*form, cursor);
    const struct {
        const char* what;
        // The scale applies to the drawn offsets: 40 times 0.5 gives 20. The vertical factor 3 in
        // that last case changes nothing, since the line has no height.
        double angle, sx, sy;
        double x1, y1, x2, y2;
    } cases[] = {
        {"as drawn", 0, 1, 1, c.x, c.y, c.x + 40, c.y},
        {"a quarter turn", 90, 1, 1, c.x, c.y, c.x, c.y + 40},
        {"twice as wide", 0, 2, 1, c.x, c.y, c.x + 80, c.y},
        {"half as wide", 0, 0.5, 3, c.x, c.y, c.x + 20, c.y},
    };
    for (const auto& k : cases) {
        host.options.zukeiAngle = k.angle;
        host.options.zukeiScaleX = k.sx;
        host.options.zukeiScaleY = k.sy;
        for (int mode : {117, 167, 168}) {
            form->SetToolMode(mode, "");
            form->SCMouseMove({}, cursor.x(), cursor.y());
            ExpectPreviewLine(back, k.x1, k.y1, k.x2, k.y2, k.what);
            EXPECT_EQ(form->DragLast[0], c.x) << k.what;
            EXPECT_EQ(form->DragLast[1], c.y) << k.what;
        }
    }
    // The waiting figure is marked for the preview and not moved.
    TSen* waiting = static_cast<TSen*>(form->PlacementList[0]);
    EXPECT_EQ(waiting->selected, 1);
    EXPECT_EQ(waiting->ends[1].selected, 1);
    // The far end is still at 40 after previews that reached 80 and 20, so turning and scaling
    // work on something other than the waiting figure.
    EXPECT_EQ(waiting->ends[1].x, 40.0);
}

TEST_F(PlaceTest, APlacedBlockDrawsOnTheFrontBufferNotIntoThePicture)
{
    auto* def = new TGroup();
    // The insert refers to its definition by this number, so both sides use 0. The definition goes
    // into the Reference group first, and that group is handed to UpdateBounds because the insert
    // has no lines of its own.
    def->SetNo(0);
    def->AddChild(NewLine(0, 0, 40, 0));
    form->PageData->Reference->AddChild(def);
    auto* insert = new TBlock();
    insert->SetBlockNo(0);
    insert->UpdateBounds(form->PageData->Reference.get());
    form->PlacementList.push_back(insert);
    const QImage back = form->Canvas2d->Bitmap->Image();
    const QPoint cursor = ToPixel(*form, 60, 40);
    form->SetToolMode(168, "");
    // Several moves in a row, because a block that was drawn into the picture would leave a trace
    // at each stop. The last one lies 2 times 10 = 20 pixels right of the start.
    for (int move = 0; move < 3; ++move)
        form->SCMouseMove({}, cursor.x() + 10 * move, cursor.y());
    EXPECT_EQ(form->Canvas2d->Bitmap->Image(), back);
    const XY c = ToWorld(*form, cursor + QPoint(20, 0));
    // The middle of the block's 40 long line. The test asks only that this pixel differs from the
    // picture, not that it has a certain colour.
    const QPoint mid = ToPixel(*form, c.x + 20, c.y);
    EXPECT_NE(form->ScreenPicture().Image().pixel(mid), back.pixel(mid));
}

TEST_F(PlaceTest, PlacementStartsOnlyWithFiguresWaiting)
{
    const QPoint at = ToPixel(*form, 60, 40);
    const XY p = ToWorld(*form, at);
    // The placement list is still empty here, so the call must leave the tool mode at 2.
    form->BeginFigurePlacement(at.x(), at.y());
    EXPECT_EQ(ToolMode, 2);  // nothing waits

    const struct {
        // A pointer to member lets both starting calls run through the same checks; they differ
        // only in the mode they enter.
        void (TChildForm::*begin)(int, int);
        int mode;
    } cases[] = {{&TChildForm::BeginFigurePlacement, 167}, {&TChildForm::BeginBlockPlacement, 168}};
    for (const auto& k : cases) {
        // Both rounds use the same window, so the list is emptied and the mode put back to 2.
        // Otherwise the second round would start with two figures waiting.
        form->ClearPlacementList();
        form->PlacementList.push_back(NewLine(0, 0, 40, 0));
        form->SetToolMode(2, "");
        const QImage back = form->Canvas2d->Bitmap->Image();
        (form.get()->*k.begin)(at.x(), at.y());
        EXPECT_EQ(ToolMode, k.mode);
        // Start and last position are both the click, so the next mouse move starts from a defined
        // point.
        EXPECT_EQ(form->DragStart[0], p.x);
        EXPECT_EQ(form->DragStart[1], p.y);
        EXPECT_EQ(form->DragLast[0], p.x);
        // The preview is there without any mouse move. The line is 40 long, so its middle lies 20
        // to the right of the click.
        EXPECT_TRUE(ColourNear(form->ScreenPicture().Image(), ToPixel(*form, p.x + 20, p.y), kGreen));
        EXPECT_EQ(form->Canvas2d->Bitmap->Image(), back);
    }
    form->ClearPlacementList();
    EXPECT_TRUE(form->PlacementList.empty());
}

// ------------------------------------------------ numeric move, copy, shift

TEST_F(PlaceTest, NumericMoveTurnsAboutTheBasePointAndCarriesIt)
{
    SelectLine();
    host.options.baseX = 100;
    host.options.baseY = 100;
    host.options.angle = 90;
    const int undos = form->UndoCount();
    form->MoveSelectionBy(10, 5);
    EXPECT_EQ(form->UndoCount(), undos + 1);
    // The turn comes before the offset. The first end is the base point and only moves, from (100,
    // 100) to (110, 105); the second goes from (150, 100) to (100, 150) by the turn and then to
    // (110, 155).
    EXPECT_NEAR(line->ends[0].x, 110, 1e-9);
    EXPECT_NEAR(line->ends[0].y, 105, 1e-9);
    EXPECT_NEAR(line->ends[1].x, 110, 1e-9);
    EXPECT_NEAR(line->ends[1].y, 155, 1e-9);
    // The base point moves by the same (10, 5), in the options and in the document, so a further
    // move turns about the figure's new place.
    EXPECT_EQ(host.options.baseX, 110);
    EXPECT_EQ(host.options.baseY, 105);
    EXPECT_EQ(form->PageData->BasePoint[0], 110);

    // With the move direction set the offset is held to its axis; an
    // empty selection takes no snapshot.
    host.options.angle = 0;
    // Direction 2 drops the horizontal 7 and keeps the vertical 3, so the first end goes from
    // (110, 105) to (110, 108).
    host.options.moveDirection = 2;
    form->MoveSelectionBy(7, 3);
    EXPECT_NEAR(line->ends[0].x, 110, 1e-9);
    EXPECT_NEAR(line->ends[0].y, 108, 1e-9);
    form->PageData->DeselectAll();
    // Cleared so that the last check shows what this call does: with nothing selected the page is
    // still marked as modified, although no snapshot is taken.
    form->PageData->Page->modified = 0;
    const int before = form->UndoCount();
    form->MoveSelectionBy(1, 1);
    EXPECT_EQ(form->UndoCount(), before);
    EXPECT_EQ(form->PageData->Page->modified, 1);
}

namespace {

// Adds a clipboard to the recording host, since CopySelectionBy takes the figures it places from
// there.
class ClipboardHost : public RecordingHost {
public:
    TClipboardLists clip;
    TClipboardLists* Clipboard() override { return &clip; }
};

}  // namespace

// Each copy moves the base point along: 100 becomes 120 after the first and 140 after the second.
// That is how two equal calls give copies at 120 and 140 and not two on the same spot.
TEST_F(PlaceTest, ARepeatedCopyGoesOnFromThePreviousCopy)
{
    ClipboardHost clipHost;
    form->SetHost(clipHost.Roles());
    SelectLine();
    // The clipboard must be filled before the first numeric copy, with the figures and with the
    // blocks they use.
    form->PageData->CopySelection(&form->PageData->Selection, &clipHost.clip.Figures,
                                  form->PageData->Reference.get(), &clipHost.clip.Blocks);
    clipHost.options.baseX = 100;
    clipHost.options.baseY = 100;
    form->CopySelectionBy(0, 20);
    form->CopySelectionBy(0, 20);
    TGLayar* layer = form->PageData->CurrentLayer();
    // An assertion, because the lines below index the three children.
    ASSERT_EQ(layer->GetCount(), 3);
    EXPECT_EQ(static_cast<TSen*>(layer->children[0])->ends[0].y, 100);  // the original stays
    EXPECT_NEAR(static_cast<TSen*>(layer->children[1])->ends[0].y, 120, 1e-9);
    EXPECT_NEAR(static_cast<TSen*>(layer->children[2])->ends[1].y, 140, 1e-9);
    // The last copy is the selection; the base point went along.
    ASSERT_EQ(form->PageData->Selection.size(), 1u);
    EXPECT_EQ(form->PageData->Selection[0], layer->children[2]);
    EXPECT_EQ(clipHost.options.baseY, 140);
    // The window belongs to the fixture and outlives clipHost, which ends with this test. Giving
    // it the fixture's host back keeps it from using a host that is gone.
    form->SetHost(host.Roles());
}

TEST_F(PlaceTest, CopyWithoutAClipboardChangesNothing)
{
    SelectLine();
    const int undos = form->UndoCount();
    // The fixture's host offers no clipboard here, so there is nothing to place. The call must
    // return before it takes a snapshot.
    form->CopySelectionBy(0, 20);
    EXPECT_EQ(FigureCount(*form), 1);
    EXPECT_EQ(form->UndoCount(), undos);
}

TEST_F(PlaceTest, OffsetShiftsEveryVertexOfTheSelectionWithoutAnUndoStep)
{
    line->SetSelected(true);  // no vertex flagged
    form->PageData->Selection.push_back(line);
    host.options.moveDirection = 1;  // not applied here
    const int undos = form->UndoCount();
    // The whole figure moves although no vertex is flagged, giving 100 + 3 and 100 + 4. Direction
    // 1 would have dropped the 4, so the second check shows that the setting is ignored.
    form->OffsetSelection(3, 4);
    EXPECT_EQ(line->ends[0].x, 103);
    EXPECT_EQ(line->ends[1].y, 104);
    EXPECT_EQ(form->UndoCount(), undos);
}

// ----------------------------------------------- freed figures and picks

namespace {

// Plain pointers into the document, which owns the figures. After a service has run, some of them
// point to freed figures and may only be compared, not followed.
struct Figures {
    TGroup* group;       // holds the picked polygon
    TPolygon* polygon;
    TBlock* insert;
    TSen* other;         // never freed by the selective services
};

// The document must already have a current layer, as the group, the insert and the line all go
// into it. The polygon sits inside the group, so a service that frees the group takes it along
// although it was not selected itself.
Figures Populate(TPageData& doc)
{
    auto* def = new TGroup();
    def->SetNo(0);
    def->AddChild(NewLine(0, 0, 3, 0));
    doc.Reference->AddChild(def);
    Figures f{};
    f.group = new TGroup();
    f.polygon = new TPolygon();
    f.polygon->AddVertex(0, 0);
    f.polygon->AddVertex(10, 0);
    f.polygon->AddVertex(5, 8);
    f.group->AddChild(f.polygon);
    doc.CurrentLayer()->AddChild(f.group);
    f.insert = new TBlock();
    f.insert->SetBlockNo(0);
    doc.CurrentLayer()->AddChild(f.insert);
    f.other = static_cast<TSen*>(doc.AddLine(0, 50, 10, 50, 0, 1));
    return f;
}

// Flags the figure and lists it, but leaves its vertices alone: these services work on whole
// figures.
void Select(TPageData& doc, TZukei* f)
{
    f->SetSelected(true);
    doc.Selection.push_back(f);
}

}  // namespace

TEST_F(PlaceTest, PicksAmongFreedFiguresAreForgottenWhicheverServiceFreesThem)
{
    TClipboardLists clip;
    const struct {
        // In the rows below the first flag chooses what is selected, the insert or the group, and
        // the second tells whether the unrelated line goes as well.
        const char* what;
        bool viaInsert;   // the service frees the block insert, not the group
        bool freesAll;    // every figure goes
        std::function<void(TPageData&)> run;
    } cases[] = {
        {"delete", false, false, [](TPageData& d) { d.DeleteSelection(&d.Selection); }},
        {"delete in tree", false, false, [](TPageData& d) { d.DeleteSelectionInTree(&d.Selection); }},
        {"cut", false, false,
         [&](TPageData& d) { d.CutSelection(&d.Selection, &clip.Figures, d.Reference.get(), &clip.Blocks); }},
        {"cut in tree", false, false,
         [&](TPageData& d) {
             d.CutSelectionInTree(&d.Selection, &clip.Figures, d.Reference.get(), &clip.Blocks);
         }},
        {"group", false, false, [](TPageData& d) { d.GroupSelection(&d.Selection, "g", d.Reference.get()); }},
        {"ungroup", false, false, [](TPageData& d) { d.Ungroup(&d.Selection, d.Reference.get()); }},
        {"explode", true, false, [](TPageData& d) { d.ExplodeBlocks(&d.Selection, d.Reference.get()); }},
        {"clear", false, true, [](TPageData& d) { d.Clear(); }},
        {"read anew", false, true,
         [](TPageData& d) {
             // The document is written to text and read back into itself. The content is the same,
             // but the figures are new ones, so old picks must go. A failed assertion leaves only
             // this lambda; the checks of the case still run.
             TRecordWriter text;
             d.BuildDocumentText(text);
             ASSERT_TRUE(d.ParseDocumentText(text.Bytes()));
         }},
    };
    // Every service changes the document, so each case starts from a fresh one with the same layer
    // setup.
    for (const auto& k : cases) {
        TPageData fresh;
        fresh.CreateLayer(0, "0", true, true, true, true, true, 1.0);
        fresh.Page->writeLayer = 0;
        fresh.RebuildLayerTable();
        form->ReplaceDocument(fresh);
        Figures f = Populate(*form->PageData);
        // The cast gives both branches the common base type, which the conditional operator needs.
        Select(*form->PageData, k.viaInsert ? static_cast<TZukei*>(f.insert) : f.group);
        // The picks are spread on purpose: the polygon is inside the selected group, the insert
        // stands alone, and the other line is selected in no case. Each service must drop just
        // those picks whose figures it frees.
        form->Picks.Polygon = f.polygon;
        form->Picks.VertexIndex = 1;
        form->Picks.LastAdded = f.insert;
        form->Picks.Sen = f.other;
        k.run(*form->PageData);
        if (k.viaInsert) {
            EXPECT_EQ(form->Picks.LastAdded, nullptr) << k.what;
            // Exploding the insert leaves the group alone, so the polygon and its vertex index
            // must survive. Dropping all picks at any change would fail here.
            EXPECT_EQ(form->Picks.Polygon, f.polygon) << k.what;  // still in the document
            EXPECT_EQ(form->Picks.VertexIndex, 1) << k.what;
        } else {
            EXPECT_EQ(form->Picks.Polygon, nullptr) << k.what;
            EXPECT_EQ(form->Picks.VertexIndex, -1) << k.what;
        }
        EXPECT_EQ(form->Picks.Sen, k.freesAll ? nullptr : f.other) << k.what;
        // Removes what this case left behind before the next one replaces the document.
        form->ClearPickedFigures();
        form->PageData->DeselectAll();
    }
}

TEST_F(PlaceTest, ThePolygonPreviewStopsOnceItsPolygonIsDeleted)
{
    Figures f = Populate(*form->PageData);
    form->RedrawView(true);
    Select(*form->PageData, f.group);
    form->SetToolMode(30, "");
    // Set after SetToolMode, as a user would pick the polygon once the tool is on. The snapshot
    // comes before the deletion, so that Undo has a state with the polygon to return to.
    form->Picks.Polygon = f.polygon;
    form->Picks.VertexIndex = 2;
    form->PushUndo("x");
    form->PageData->DeleteSelection(&form->PageData->Selection);
    form->RedrawView(true);
    form->SCMouseMove({}, 50, 50);
    // With no preview drawn, the front buffer is the same as the rendered picture, pixel for
    // pixel.
    EXPECT_EQ(form->ScreenPicture().Image(), form->Canvas2d->Bitmap->Image());
    // Undo brings the polygon back in a new document; the window holds none.
    form->Undo();
    EXPECT_EQ(form->Picks.Polygon, nullptr);
}

TEST_F(PlaceTest, SnapshotsDoNotTellTheWindow)
{
    Figures f = Populate(*form->PageData);
    // The picked line is in the snapshot as well as in the document. Only a figure leaving the
    // window's own document may clear a pick.
    form->Picks.Sen = f.other;
    form->PushUndo("x");
    // Snapshots are dropped and cleared as the undo list moves on; the
    // window's picks in its own document stay.
    form->ClearUndoList();
    EXPECT_EQ(form->Picks.Sen, f.other);
}
