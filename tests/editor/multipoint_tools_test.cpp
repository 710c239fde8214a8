// The tools that collect points before they build: polygons by points and
// by edges, polylines and double lines, driven by clicks at the pixels of
// world points, Enter and Undo.

#include "childform_fixture.h"

#include "editor/toolmode.h"
#include "editor/tools_polygon.h"
#include "figures/polygon.h"
#include "render/mixstream.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

using namespace childtest;

namespace {

// Prompts are written here as UTF-8 and go through Sjis before each comparison, because that is
// the form in which Prompt() and the prompter's texts come back.
constexpr const char8_t* kStart = u8"始点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kNext = u8"次点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kNextOrEnd = u8"次点を指定してください。<L>任意点 <R>検索点 <Enter>又は始点を指定で終了";
// The polygon's refusal text names 2 or fewer and 50 or more as impossible, which leaves 3 to 49
// points. The polyline and double line texts below start one lower, at 2 points, with the same
// upper limit.
constexpr const char8_t* kTooFewPolygon = u8"ポイント数が２以下５０以上のポリゴンは作成できません。";
constexpr const char8_t* kTooFewPolyline = u8"ポイント数が１以下５０以上の連線は作成できません。";
constexpr const char8_t* kTooFewDouble = u8"ポイント数が１以下５０以上の２線は作成できません。";
constexpr const char8_t* kFirstEdge = u8"開始辺を指定してください。<L>辺指示";

// Fixture for tools that gather points over several clicks. Refusals go to the scripted prompter,
// whose Texts() keeps growing during a test, so a test with several refusals looks at back() for
// the latest one.
class MultiPointToolsTest : public MillimetreFormTest {
protected:
    ScriptedPrompter prompter;
    // Must stay below prompter: members are built in declaration order and destroyed in reverse,
    // so the object this one refers to exists for its whole life.
    ScopedPrompter installedPrompter{prompter};

    void SetUp() override
    {
        // The base SetUp comes first because the form measured below is used right after it. A
        // failed ASSERT in SetUp keeps the test body from running, so no test clicks in a view
        // with another scale.
        MillimetreFormTest::SetUp();
        // One pixel a millimetre with (0, 0) at pixel (100, 200): every
        // whole millimetre lies on a pixel.
        ASSERT_EQ(ToPixel(*form, 0, 0), QPoint(100, 200));
        // The second point fixes scale and direction: 10 mm up is 10 pixels less in y, from 200 to
        // 190.
        ASSERT_EQ(ToPixel(*form, 10, 10), QPoint(110, 190));
    }

    // The offset is in pixels with y growing downwards, added after the conversion. In the
    // fixture's view QPoint(3, -2) therefore lands 3 mm right of and 2 mm above the world point,
    // which tells a snapped point from a raw one.
    void ClickNear(double x, double y, QPoint off, Qt::MouseButton button)
    {
        QTest::mouseClick(form->PaintBox(), button, {}, ToPixel(*form, x, y) + off);
    }
    // Calls the key handler directly instead of sending an event, so the result does not depend on
    // which widget has the focus.
    void Enter() { form->FormKeyUp(Qt::Key_Return, Qt::NoModifier); }

    // The cast gives null when the figure is of another type, so a wrong kind of figure shows up
    // as a null pointer in the ASSERT_NE checks. LineAt works the same way.
    TPolygon* PolygonAt(int index) const { return dynamic_cast<TPolygon*>(Figure(index)); }
    TSen* LineAt(int index) const { return dynamic_cast<TSen*>(Figure(index)); }
};

// Direction counts: ends[0] must be where the line was begun, so the right line drawn backwards
// fails. The ASSERT leaves only this helper; the calling test goes on.
void ExpectLine(const TSen* line, double x1, double y1, double x2, double y2, const std::string& what)
{
    ASSERT_NE(line, nullptr) << what;
    EXPECT_NEAR(line->ends[0].x, x1, 1e-9) << what;
    EXPECT_NEAR(line->ends[0].y, y1, 1e-9) << what;
    EXPECT_NEAR(line->ends[1].x, x2, 1e-9) << what;
    EXPECT_NEAR(line->ends[1].y, y2, 1e-9) << what;
}

void ExpectVertices(const TPolygon* polygon, const std::vector<XY>& expected)
{
    ASSERT_NE(polygon, nullptr);
    // The count is compared first and ends the helper on a mismatch, so the loop cannot index past
    // expected. Vertices are compared in entry order, and a rotated or reversed outline fails.
    ASSERT_EQ(polygon->VertexCount(), int(expected.size()));
    for (int i = 0; i < polygon->VertexCount(); ++i) {
        EXPECT_NEAR(polygon->GetVertex(i).x, expected[std::size_t(i)].x, 1e-9) << i;
        EXPECT_NEAR(polygon->GetVertex(i).y, expected[std::size_t(i)].y, 1e-9) << i;
    }
}

}  // namespace

// ------------------------------------------------------- polygon by points

TEST_F(MultiPointToolsTest, APolygonByPointsNeedsThreeVerticesBeforeTheStartCloses)
{
    form->SetToolMode(tmPointPolygonFirst, Sjis(u8"点を指定してください。<L>任意点 <R>検索点"));
    Click(0, 0);
    EXPECT_EQ(ToolMode, tmPointPolygonNext);
    EXPECT_EQ(Prompt(), Sjis(kNext));
    Click(40, 0);
    EXPECT_EQ(Prompt(), Sjis(kNextOrEnd));
    // This refusal throws the two points away and returns to the first mode, so the next Click(0,
    // 0) begins a new polygon. A polyline refused on Enter behaves differently and keeps its
    // point.
    Click(0, 0);  // the start again after two vertices
    EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{Sjis(kTooFewPolygon)});
    EXPECT_EQ(form->UndoCount(), 0);
    EXPECT_EQ(FigureCount(*form), 0);
    EXPECT_EQ(ToolMode, tmPointPolygonFirst);

    host.options.fillOn = false;
    host.options.outlineOn = true;
    Click(0, 0);
    Click(40, 0);
    Click(40, 30);
    Click(0, 0);
    ASSERT_EQ(FigureCount(*form), 1);
    TPolygon* triangle = PolygonAt(0);
    ExpectVertices(triangle, {{0, 0}, {40, 0}, {40, 30}});
    EXPECT_EQ(triangle->closed, 1);
    EXPECT_EQ(triangle->filled, 0);
    EXPECT_EQ(triangle->outlined, 1);
    EXPECT_EQ(triangle->alpha, 255);
    EXPECT_EQ(triangle->imageIndex, -1);
    EXPECT_TRUE(triangle->selected != 0);
    EXPECT_EQ(form->UndoCount(), 1);
    EXPECT_EQ(ToolMode, tmPointPolygonFirst);
    EXPECT_EQ(Prompt(), Sjis(kStart));
    // The base point moves to the middle of the triangle's extent: x runs 0 to 40 and y 0 to 30,
    // giving (20, 15). The mean of the vertices would be about (26.7, 10).
    EXPECT_NEAR(host.options.baseX, 20, 1e-9);
    EXPECT_NEAR(host.options.baseY, 15, 1e-9);
    // Its outline is on the picture.
    EXPECT_NE(form->ScreenPicture().Image().pixel(ToPixel(*form, 20, 0)), qRgb(255, 255, 255));

    form->Undo();
    EXPECT_EQ(FigureCount(*form), 0);
}

TEST_F(MultiPointToolsTest, TheFiftyFirstClickBuildsTheFirstFortyNinePoints)
{
    form->SetToolMode(tmPointPolygonFirst, "");
    // The zigzag puts the third point at (2, 0), only two pixels from the start. That left click
    // is still taken as a new point and does not close, or the buffer would not reach 50.
    for (int i = 0; i < 50; ++i)
        Click(i, (i % 2) * 20);
    EXPECT_EQ(form->InputBufferCount, 50);
    EXPECT_EQ(FigureCount(*form), 0);
    // The buffer is full at 50, so this click adds nothing and completes the polygon. Only indices
    // 0 to 48 are used; the fiftieth point and the position of this click are both dropped.
    Click(100, 100);
    ASSERT_EQ(FigureCount(*form), 1);
    EXPECT_EQ(PolygonAt(0)->VertexCount(), 49);
    EXPECT_NEAR(PolygonAt(0)->GetVertex(48).x, 48, 1e-9);
    EXPECT_EQ(ToolMode, tmPointPolygonFirst);
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(MultiPointToolsTest, ARightClickNearAnEnteredPointTakesItExactlyAndNearTheStartCloses)
{
    form->SetToolMode(tmPointPolygonFirst, "");
    // Handed over as a world point because a click cannot reach it: at one pixel a millimetre,
    // clicks give whole millimetres. The fractions show later that the closed polygon kept the
    // start as entered.
    form->HandToolPoint(TToolPoint{XY{0.25, 0.5}, Qt::LeftButton, {}, std::nullopt});
    Click(40, 0);
    Click(40, 30);
    ClickNear(40, 0, QPoint(3, -2), Qt::RightButton);  // the second vertex again, exactly
    ASSERT_EQ(form->InputBufferCount, 4);
    // Compared with EXPECT_EQ, not EXPECT_NEAR: the right click must copy the stored vertex. The
    // raw position of the click was about (43, 2).
    EXPECT_EQ(form->InputBuffer[3].x, 40);
    EXPECT_EQ(form->InputBuffer[3].y, 0);
    // The pixel lies at world (-4, -3), about 5.5 mm from the start at (0.25, 0.5), and still
    // finds it. The start is not stored a second time, so four vertices remain.
    ClickNear(0, 0, QPoint(-4, 3), Qt::RightButton);  // the start: it closes
    ASSERT_EQ(FigureCount(*form), 1);
    ExpectVertices(PolygonAt(0), {{0.25, 0.5}, {40, 0}, {40, 30}, {40, 0}});
}

// One picture in the window's document, the page's current texture, and
// pending as "red.png".
void AddRedPicture(TChildForm& form)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The length is passed along with the pointer because PNG data contains zero bytes, at which a
    // plain C string would end.
    ASSERT_EQ(form.PageData->Images->AddEntryFromMemory("red", ".png", std::string_view(bytes.data(), bytes.size())),
              0);
    // The polygon's fileName is later expected to be "red.png" alone, so the leading word here
    // must not reach the figure.
    form.PendingImageFile = Sjis(u8"画像") + "red.png";
    form.PageData->Page->imageIndex = 0;
}

TEST_F(MultiPointToolsTest, EnterBuildsThePolygonAndTheTextureNeedsAPictureOfTheDocument)
{
    AddRedPicture(*form);
    // The typed texture size is divided by the layer's scale: 10 / 2 = 5 wide and 6 / 2 = 3 high.
    // The angle of 30 is not scaled.
    form->PageData->CurrentLayer()->scale = 2;
    host.options.textureOn = true;
    host.options.texWidth = 10;
    host.options.texHeight = 6;
    host.options.texAngle = 30;
    const struct {
        int pictureIndex;
        bool textured;
    } cases[] = {{-1, false}, {1, false}, {0, true}};
    for (const auto& c : cases) {
        form->PageData->Page->imageIndex = c.pictureIndex;
        form->SetToolMode(tmPointPolygonFirst, "");
        Click(0, 0);
        Click(40, 0);
        Click(40, 30);
        Enter();
        // The polygons of earlier rounds stay in the document, so the one just built is the last
        // figure.
        TPolygon* p = PolygonAt(FigureCount(*form) - 1);
        ASSERT_NE(p, nullptr) << c.pictureIndex;
        EXPECT_EQ(ToolMode, tmPointPolygonFirst);
        EXPECT_EQ(p->imageIndex, c.textured ? 0 : -1) << c.pictureIndex;
        EXPECT_EQ(p->fileName, c.textured ? "red.png" : "") << c.pictureIndex;
        EXPECT_EQ(p->textureWidth, c.textured ? 5 : 0) << c.pictureIndex;
        EXPECT_EQ(p->textureHeight, c.textured ? 3 : 0) << c.pictureIndex;
        EXPECT_EQ(p->textureAngle, c.textured ? 30 : 0) << c.pictureIndex;
    }
    EXPECT_EQ(FigureCount(*form), 3);
}

TEST_F(MultiPointToolsTest, ATexturedPolygonOnALayerOfNoScaleTakesTheTextureSizeAsTyped)
{
    // A scale of 0 or less cannot divide the typed texture size: it stands
    // as typed rather than growing to infinity or turning over.
    AddRedPicture(*form);
    host.options.textureOn = true;
    host.options.texWidth = 10;
    host.options.texHeight = 6;
    // Makes the rectangle tool produce a TPolygon, so both tools can be checked through PolygonAt.
    host.options.drawAsPolygon = true;
    const struct {
        const char* tool;
        int mode;
        bool closedByEnter;
    } tools[] = {{"polygon by points", tmPointPolygonFirst, true}, {"rectangle as a polygon", tmBoxStart, false}};
    for (const auto& t : tools) {
        for (double scale : {0.0, -1.0}) {
            SCOPED_TRACE(std::string(t.tool) + ", scale " + std::to_string(scale));
            form->PageData->CurrentLayer()->scale = scale;
            const int before = FigureCount(*form);
            form->SetToolMode(t.mode, "");
            Click(0, 0);
            Click(40, 30);
            if (t.closedByEnter) {
                Click(0, 30);
                Enter();
            }
            ASSERT_EQ(FigureCount(*form), before + 1);
            const TPolygon* p = PolygonAt(before);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->imageIndex, 0);
            EXPECT_EQ(p->textureWidth, 10);
            EXPECT_EQ(p->textureHeight, 6);
        }
    }
}

// -------------------------------------------------------- polygon by edges

TEST_F(MultiPointToolsTest, APolygonByEdgesTakesTheCrossingsOfSuccessiveEdges)
{
    // e0 along y = 0, e1 along x = 50, e2 along y = 40, e3 along x = 0.
    form->PageData->AddLine(-10, 0, 60, 0, 0, 1);
    form->PageData->AddLine(50, -10, 50, 60, 0, 1);
    form->PageData->AddLine(-10, 40, 70, 40, 0, 1);
    form->PageData->AddLine(0, -20, 0, 60, 0, 1);
    form->RedrawView(true);
    form->SetToolMode(tmEdgePolygonFirst, "");
    Click(20, 0);
    EXPECT_EQ(ToolMode, tmEdgePolygonNext);
    // The start edge is not numbered: the prompt counts the edges after it, so the second edge
    // clicked is number 1.
    EXPECT_EQ(Prompt(), Sjis(u8"第 1 辺を指定してください。<L>辺指示"));
    Click(50, 20, Qt::RightButton);
    EXPECT_EQ(Prompt(), Sjis(u8"第 2 辺を指定してください。<L>辺指示  <Enter>又は開始辺を指定で終了"));
    Click(30, 40);
    Click(0, 30);
    // This is another spot on the first line, not the place clicked at the beginning: what closes
    // the polygon is choosing the same edge. Four edges give four vertices, the last being the
    // crossing of e3 and e0 at (0, 0).
    Click(40, 0);  // the start edge again
    // The four source lines are figures 0 to 3, so the polygon is the fifth, at index 4.
    ASSERT_EQ(FigureCount(*form), 5);
    ExpectVertices(PolygonAt(4), {{50, 0}, {50, 40}, {0, 40}, {0, 0}});
    EXPECT_EQ(ToolMode, tmEdgePolygonFirst);
    EXPECT_EQ(Prompt(), Sjis(kFirstEdge));
    EXPECT_TRUE(prompter.Texts().empty());

    // Enter closes with the crossing of the last edge and the first.
    Click(20, 0);
    Click(50, 20);
    Click(30, 40);
    Click(0, 30);
    Enter();
    ASSERT_EQ(FigureCount(*form), 6);
    ExpectVertices(PolygonAt(5), {{50, 0}, {50, 40}, {0, 40}, {0, 0}});
}

TEST_F(MultiPointToolsTest, EdgesThatDoNotCrossAreRefused)
{
    form->PageData->AddLine(-10, 0, 60, 0, 0, 1);
    form->PageData->AddLine(50, -10, 50, 60, 0, 1);
    form->PageData->AddLine(-10, 40, 70, 40, 0, 1);
    form->RedrawView(true);
    form->SetToolMode(tmEdgePolygonFirst, "");
    Click(20, 0);
    // Only this edge is refused. The first one stays in the buffer and the tool keeps its mode, so
    // the click at (50, 20) carries on from it.
    Click(30, 40);  // parallel to the first
    EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{Sjis(u8"交点が計算できませんでした。")});
    EXPECT_EQ(form->InputBufferCount, 1);
    EXPECT_EQ(ToolMode, tmEdgePolygonNext);

    Click(50, 20);
    Click(30, 40);
    // The edges are now y = 0, x = 50 and y = 40. Successive ones cross, but closing needs y = 40
    // to meet y = 0, which never happens. The tool stays in the next mode and builds nothing.
    Enter();  // the last edge runs along the first
    EXPECT_EQ(prompter.Texts().back(), Sjis(u8"ポリゴンをクローズできませんでした。"));
    EXPECT_EQ(ToolMode, tmEdgePolygonNext);
    EXPECT_EQ(FigureCount(*form), 3);

    // Starts the tool over, leaving behind the edges still held after the failed close.
    form->SetToolMode(tmEdgePolygonFirst, "");
    Click(20, 0);
    Click(50, 20);
    Click(10, 0);  // the start edge again after two edges
    EXPECT_EQ(prompter.Texts().back(), Sjis(kTooFewPolygon));
    EXPECT_EQ(FigureCount(*form), 3);
    // The source lines were put straight into the page data and every attempt was refused, so no
    // undo step exists.
    EXPECT_EQ(form->UndoCount(), 0);
}

// ---------------------------------------------------------------- polyline

TEST_F(MultiPointToolsTest, APolylineClosedOnItsStartGetsItsLastSegmentAndOneByEnterDoesNot)
{
    // The end mark belongs to the polyline as a whole: it is expected on ends[1] of the last
    // segment, here the one that returns to the start.
    host.endEnd.Kind = 3;
    form->SetToolMode(tmPolylineFirst, Sjis(kStart));
    Click(0, 0);
    Click(50, 0);
    Click(50, 30);
    // Closing on the start turns three points into three segments, and all of them form a single
    // undo step. Enter after three points, further down, gives two segments.
    ClickNear(0, 0, QPoint(2, 2), Qt::RightButton);
    ASSERT_EQ(FigureCount(*form), 3);
    ExpectLine(LineAt(0), 0, 0, 50, 0, "first");
    ExpectLine(LineAt(2), 50, 30, 0, 0, "back to the start");
    EXPECT_EQ(LineAt(2)->ends[1].markKind, 3);
    EXPECT_TRUE(LineAt(1)->selected != 0);
    EXPECT_EQ(ToolMode, tmPolylineFirst);
    EXPECT_EQ(Prompt(), Sjis(kStart));
    EXPECT_EQ(form->UndoCount(), 1);

    Click(0, 50);
    Click(30, 50);
    Click(30, 80);
    Enter();
    EXPECT_EQ(FigureCount(*form), 5);
    ExpectLine(LineAt(4), 30, 50, 30, 80, "last by Enter");
    // One Undo removes both segments of the second polyline, from five figures back to three.
    form->Undo();
    EXPECT_EQ(FigureCount(*form), 3);

    Click(0, 0);
    // A single point cannot make a segment. After the refusal the point stays in the buffer and
    // the tool goes on waiting for the next one.
    Enter();
    EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{Sjis(kTooFewPolyline)});
    EXPECT_EQ(ToolMode, tmPolylineNext);
    EXPECT_EQ(form->InputBufferCount, 1);
}

TEST_F(MultiPointToolsTest, APolylineFollowsTheLineStrip)
{
    host.options.lineAngleSnap = true;
    host.options.lineLength = 100;
    // The length of 100 is divided by the scale of 5, so each segment is 20 mm long however far
    // away the click is.
    form->PageData->CurrentLayer()->scale = 5;
    form->SetToolMode(tmPolylineFirst, "");
    Click(0, 0);
    Click(30, 2);   // 20 mm along 0 degrees
    // The direction is measured from the corrected point (20, 0), giving about 88.6 degrees, which
    // snaps to 90. Measured from the raw click at (30, 2) it would be about 103 degrees and give
    // another line.
    Click(21, 40);  // then 20 mm at 90 degrees from (20, 0)
    Enter();
    ASSERT_EQ(FigureCount(*form), 2);
    ExpectLine(LineAt(0), 0, 0, 20, 0, "first");
    ExpectLine(LineAt(1), 20, 0, 20, 20, "second");
}

// ------------------------------------------------------------- double line

TEST_F(MultiPointToolsTest, ADoubleLineRunsOnBothSidesMeetingAtMitres)
{
    host.options.lineWidth = 100;
    const struct {
        double scale;
        double h;
    } cases[] = {{1, 50}, {10, 5}};
    for (const auto& c : cases) {
        const std::string what = "scale " + std::to_string(c.scale);
        form->PageData->CurrentLayer()->scale = c.scale;
        const int before = FigureCount(*form);
        const int undos = form->UndoCount();
        form->SetToolMode(tmDoubleLineFirst, Sjis(kStart));
        Click(0, 0);
        Click(200, 0);
        Click(200, 100);
        Enter();
        ASSERT_EQ(FigureCount(*form), before + 4) << what;
        // Left is seen along the direction of travel, so for the first wall it is +y. The path
        // turns left at (200, 0), which shortens the left run to (200 - h, h) and lengthens the
        // right run to (200 + h, -h). The left lines are stored before the right ones.
        ExpectLine(LineAt(before + 0), 0, c.h, 200 - c.h, c.h, what + " left 1");
        ExpectLine(LineAt(before + 1), 200 - c.h, c.h, 200 - c.h, 100, what + " left 2");
        ExpectLine(LineAt(before + 2), 0, -c.h, 200 + c.h, -c.h, what + " right 1");
        ExpectLine(LineAt(before + 3), 200 + c.h, -c.h, 200 + c.h, 100, what + " right 2");
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Figure(before + i)->selected != 0) << what;
        // In the second round the four lines of the first are still in the document, so a count of
        // 4 shows that they lost their selection.
        EXPECT_EQ(form->PageData->Selection.size(), 4u) << what;
        EXPECT_EQ(ToolMode, tmDoubleLineFirst);
        EXPECT_EQ(Prompt(), Sjis(kStart));
        EXPECT_EQ(form->UndoCount(), undos + 1) << what;
    }
    form->Undo();
    EXPECT_EQ(FigureCount(*form), 4);
}

TEST_F(MultiPointToolsTest, ADoubleLineClosedOnItsStartIsMitredThereAndAnOpenOneEndsSquare)
{
    // Width 2: each run lies 1 from the clicked points. The runs' ends at
    // the first and the last point (the closed square's are below); an
    // acute start mitres far along the first wall (k = 4 + sqrt 17 for a
    // closing wall of slope 1/4).
    const double k = 4 + std::sqrt(17.0);
    const struct {
        const char* name;
        std::vector<XY> clicks;
        Qt::MouseButton closeBy;  // the start clicked again (NoButton: Enter)
        XY leftStart, leftEnd, rightStart, rightEnd;
    } cases[] = {
        {"closed triangle", {{50, 50}, {150, 50}, {50, 130}}, Qt::RightButton,
         {51, 51}, {51, 51}, {49, 49}, {49, 49}},
        {"closed at an acute start", {{50, 50}, {150, 50}, {150, 75}}, Qt::LeftButton,
         {50 + k, 51}, {50 + k, 51}, {50 - k, 49}, {50 - k, 49}},
        {"open", {{50, 50}, {150, 50}, {150, 130}, {50, 130}}, Qt::NoButton,
         {50, 51}, {50, 129}, {50, 49}, {50, 131}},
    };
    host.options.lineWidth = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case makes the figures count from 0, which the LineAt indices below
        // depend on. ToPixel reads the form's own view, so the clicks still hit their points after
        // SetWindow.
        form = MakeForm();
        form->Canvas2d->SetWindow(-100, -100, 300, 200);
        form->RedrawView(true);
        form->SetToolMode(tmDoubleLineFirst, Sjis(kStart));
        for (const XY& p : c.clicks)
            Click(p.x, p.y);
        if (c.closeBy == Qt::NoButton)
            Enter();
        else
            ClickNear(c.clicks[0].x, c.clicks[0].y, c.closeBy == Qt::RightButton ? QPoint(2, -3) : QPoint(),
                      c.closeBy);
        // A closed run has a wall for each clicked point, an open one has one fewer: the
        // triangle's three points and the open case's four both give 3 walls. The left run is then
        // figures 0 to 2 and the right run 3 to 5.
        const int walls = int(c.clicks.size()) - (c.closeBy == Qt::NoButton ? 1 : 0);
        ASSERT_EQ(FigureCount(*form), 2 * walls);
        // The left run first, then the right one.
        const TSen* leftFirst = LineAt(0);
        const TSen* leftLast = LineAt(walls - 1);
        const TSen* rightFirst = LineAt(walls);
        const TSen* rightLast = LineAt(2 * walls - 1);
        ASSERT_TRUE(leftFirst && leftLast && rightFirst && rightLast);
        EXPECT_NEAR(leftFirst->ends[0].x, c.leftStart.x, 1e-9);
        EXPECT_NEAR(leftFirst->ends[0].y, c.leftStart.y, 1e-9);
        EXPECT_NEAR(leftLast->ends[1].x, c.leftEnd.x, 1e-9);
        EXPECT_NEAR(leftLast->ends[1].y, c.leftEnd.y, 1e-9);
        EXPECT_NEAR(rightFirst->ends[0].x, c.rightStart.x, 1e-9);
        EXPECT_NEAR(rightFirst->ends[0].y, c.rightStart.y, 1e-9);
        EXPECT_NEAR(rightLast->ends[1].x, c.rightEnd.x, 1e-9);
        EXPECT_NEAR(rightLast->ends[1].y, c.rightEnd.y, 1e-9);
        EXPECT_EQ(ToolMode, tmDoubleLineFirst);
    }
}

TEST_F(MultiPointToolsTest, AClosedSquareWallIsMitredAtEveryCorner)
{
    // The start clicked again closes the run.
    host.options.lineWidth = 2;
    form->SetToolMode(tmDoubleLineFirst, Sjis(kStart));
    for (const XY& p : {XY{50, 50}, XY{150, 50}, XY{150, 130}, XY{50, 130}, XY{50, 50}})
        Click(p.x, p.y);
    ASSERT_EQ(FigureCount(*form), 8);
    // The square is walked anticlockwise, so the left run is the inner one, 1 mm inside for a
    // width of 2. The first corner is repeated at the end so that i + 1 also works for the closing
    // wall.
    const XY inner[] = {{51, 51}, {149, 51}, {149, 129}, {51, 129}, {51, 51}};
    const XY outer[] = {{49, 49}, {151, 49}, {151, 131}, {49, 131}, {49, 49}};
    for (int i = 0; i < 4; ++i) {
        ExpectLine(LineAt(i), inner[i].x, inner[i].y, inner[i + 1].x, inner[i + 1].y, "inner " + std::to_string(i));
        ExpectLine(LineAt(4 + i), outer[i].x, outer[i].y, outer[i + 1].x, outer[i + 1].y,
                   "outer " + std::to_string(i));
    }
}

TEST_F(MultiPointToolsTest, ADoubleLineFollowsTheSnapAndLengthAndNeedsTwoPoints)
{
    host.options.lineAngleSnap = true;
    host.options.lineLength = 500;
    host.options.lineWidth = 10;
    form->PageData->CurrentLayer()->scale = 10;
    form->SetToolMode(tmDoubleLineFirst, "");
    Click(0, 0);
    Click(30, 8);
    Click(40, 60);
    Click(-20, 50);
    ASSERT_EQ(form->InputBufferCount, 4);
    // Each step is measured from the stored point before it: 500 / 10 = 50 mm long, at a multiple
    // of 15 degrees.
    for (int i = 1; i < 4; ++i) {
        const XYZ& p = form->InputBuffer[i - 1];
        const XYZ& q = form->InputBuffer[i];
        EXPECT_NEAR(std::hypot(q.x - p.x, q.y - p.y), 50, 1e-9) << i;
        const double deg = std::atan2(q.y - p.y, q.x - p.x) * 180 / M_PI;
        // std::remainder gives the signed distance to the nearest multiple, so an angle a hair
        // below 15 yields almost 0. With fmod it would yield almost 15 and fail.
        EXPECT_NEAR(std::remainder(deg, 15.0), 0, 1e-9) << i;
    }
    Enter();
    // Four points make three walls with two lines each.
    EXPECT_EQ(FigureCount(*form), 6);

    Click(0, 0);
    Enter();
    EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{Sjis(kTooFewDouble)});
    EXPECT_EQ(ToolMode, tmDoubleLineNext);
    // The finished double line is the one step; the refused attempt adds none.
    EXPECT_EQ(form->UndoCount(), 1);
}

// Undo takes the last point back, and the preview runs again from the point
// before it to the cursor.
TEST_F(MultiPointToolsTest, AfterUndoThePolygonsPreviewRunsFromThePointBeforeTheLast)
{
    form->SetToolMode(tmPointPolygonFirst, "");
    Click(0, 0);
    Click(40, 0);
    Click(40, 30);
    // While points are being collected, Undo works on the input buffer: one point goes and the
    // tool stays in its mode.
    form->Undo();
    EXPECT_EQ(form->InputBufferCount, 2);
    EXPECT_EQ(ToolMode, tmPointPolygonNext);
    EXPECT_EQ(Prompt(), Sjis(kNextOrEnd));
    form->RedrawView(false);
    // Held by value and taken before the rubber band is drawn, so it keeps the picture without the
    // preview for the comparison.
    const QImage back = form->ScreenPicture().Image();
    form->DrawToolRubberBand(ToPixel(*form, 0, 30));
    const QImage& shown = form->ScreenPicture().Image();
    EXPECT_EQ(form->State<TPolygonToolState>().b.x, 40);
    EXPECT_EQ(form->State<TPolygonToolState>().b.y, 0);
    // The preview's last stretch runs from (40, 0) to the cursor, not from
    // the point taken back: pixels change along the one and not along the
    // other.
    auto changedAlong = [&](XY from, XY to) {
        int changed = 0;
        // Samples 19 places between the ends and leaves the ends out. The 3 by 3 block around each
        // allows for a line drawn a pixel aside. Blocks can overlap and count a pixel twice, so
        // only zero or not zero has meaning.
        for (int i = 1; i < 20; ++i) {
            const double t = i / 20.0;
            const QPoint p = ToPixel(*form, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (shown.pixel(p + QPoint(dx, dy)) != back.pixel(p + QPoint(dx, dy)))
                        ++changed;
        }
        return changed;
    };
    EXPECT_GT(changedAlong(XY{40, 0}, XY{0, 30}), 0);
    // The stretch stops at (10, 30), short of the cursor at (0, 30), because the real preview line
    // arrives there and would change pixels. At (10, 30) that line is still 6 pixels away.
    EXPECT_EQ(changedAlong(XY{40, 30}, XY{10, 30}), 0);
}
