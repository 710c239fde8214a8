// The dimension tool and the dimension update tool, driven by clicks at the
// pixels of world points, with the strip's values and Undo.

#include "childform_fixture.h"

#include "editor/toolmode.h"
#include "figures/moji.h"
#include "figures/sunpou.h"
#include "geometry/textbox.h"

#include <QLabel>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>

using namespace childtest;

namespace {

constexpr const char8_t* kStart = u8"始点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kEnd = u8"終点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kUpdate = u8"属性を変更する寸法図形を指定してください。<L>指示";

class DimensionToolsTest : public MillimetreFormTest {
protected:
    void SetUp() override
    {
        MillimetreFormTest::SetUp();
        // One pixel a millimetre with (0, 0) at pixel (100, 200).
        ASSERT_EQ(ToPixel(*form, 0, 0), QPoint(100, 200));
    }

    void Hand(double x, double y)
    {
        form->HandToolPoint(TToolPoint{XY{x, y}, Qt::LeftButton, {}, std::nullopt});
    }
    TSunpou* DimensionAt(int index) const
    {
        TGLayar* layer = form->PageData->CurrentLayer();
        return index < layer->GetCount() ? dynamic_cast<TSunpou*>(layer->children[std::size_t(index)]) : nullptr;
    }
    AnsiString Hint() const
    {
        for (QLabel* label : form->findChildren<QLabel*>())
            if (!label->isHidden())
                return QStringToCp932(label->text());
        return AnsiString();
    }
};

void ExpectPoint(const XY& p, double x, double y, const std::string& what)
{
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
}

}  // namespace

TEST_F(DimensionToolsTest, ADimensionWithTheStripsDefaults)
{
    host.endEnd.Kind = 9;  // the main window's line ends are not the dimension's
    form->SetToolMode(tmDimensionStart, Sjis(kStart));
    Click(0, 0);
    EXPECT_EQ(ToolMode, tmDimensionEnd);
    EXPECT_EQ(Prompt(), Sjis(kEnd));
    Click(100, 0);
    EXPECT_EQ(ToolMode, tmDimensionStart);
    EXPECT_EQ(Prompt(), Sjis(kStart));
    ASSERT_EQ(FigureCount(*form), 1);
    TSunpou* d = DimensionAt(0);
    ASSERT_NE(d, nullptr);
    const XY* p = d->lineData.points;
    ExpectPoint(p[1], 0, 1, "extension 1 start");
    ExpectPoint(p[3], 0, 21, "extension 1 end");
    ExpectPoint(p[5], 100, 1, "extension 2 start");
    ExpectPoint(p[7], 100, 21, "extension 2 end");
    ExpectPoint(p[2], 0, 20, "dimension line start");
    ExpectPoint(p[6], 100, 20, "dimension line end");
    const TMoji* text = d->GetTextFigure();
    EXPECT_EQ(text->GetText(), "100.0");
    EXPECT_EQ(text->charWidth, 3);
    EXPECT_EQ(text->charHeight, 3);
    EXPECT_EQ(text->spacing, 0.3);
    EXPECT_EQ(text->cr, 3);
    EXPECT_EQ(text->fontName, Sjis(u8"ＭＳ ゴシック"));
    // The text box's bottom centre is the dimension line's middle.
    const double* c = text->GetCorners();
    EXPECT_NEAR((c[0] + c[6]) / 2, 50, 1e-9);
    EXPECT_NEAR((c[1] + c[7]) / 2, 20, 1e-9);
    EXPECT_EQ(d->GetLine()->ends[0].markKind, 3);
    EXPECT_EQ(d->GetLine()->ends[1].markKind, 4);
    EXPECT_EQ(d->selected, 1);
    EXPECT_EQ(form->UndoCount(), 1);
    // Drawn: the dimension line is on the picture.
    EXPECT_NE(form->ScreenPicture().Image().pixel(ToPixel(*form, 30, 20)), qRgb(255, 255, 255));
    form->Undo();
    EXPECT_EQ(FigureCount(*form), 0);
}

TEST_F(DimensionToolsTest, TheLengthReadsAtTheLayersScaleAndTheSnapAndCentreTurnAndMirror)
{
    const auto dir = [](double deg, double d) {
        const double r = deg * M_PI / 180;
        return XY{d * std::cos(r), d * std::sin(r)};
    };
    const struct {
        const char* what;
        double scale;
        bool snap, centre;
        AnsiString format;
        XY a, b;
        XY from, to;
        AnsiString text;
    } cases[] = {
        {"scale 100", 100, false, false, "#,##0.0", {0, 0}, {50, 0}, {0, 0}, {50, 0}, "5,000.0"},
        {"snap: 50 degrees give 45", 1, true, false, "0.00", {0, 0}, dir(50, 40), {0, 0}, dir(45, 40), "40.00"},
        {"centre", 1, false, true, "0", {10, 0}, {15, 0}, {5, 0}, {15, 0}, "10"},
        {"empty format", 1, false, false, "", {0, 0}, {12.5, 0}, {0, 0}, {12.5, 0}, "13"},
    };
    for (const auto& k : cases) {
        form->PageData->CurrentLayer()->scale = k.scale;
        host.options.sunpouAngleSnap = k.snap;
        host.options.sunpouCenter = k.centre;
        host.options.sunpouTextAttr = k.format;
        const int before = FigureCount(*form);
        form->SetToolMode(tmDimensionStart, "");
        Hand(k.a.x, k.a.y);
        Hand(k.b.x, k.b.y);
        ASSERT_EQ(FigureCount(*form), before + 1) << k.what;
        TSunpou* d = DimensionAt(before);
        ExpectPoint(d->GetLine()->ends[0], k.from.x, k.from.y, k.what);
        ExpectPoint(d->GetLine()->ends[1], k.to.x, k.to.y, k.what);
        EXPECT_EQ(d->sc, k.scale) << k.what;
        EXPECT_EQ(d->GetTextFigure()->GetText(), k.text) << k.what;
    }
}

TEST_F(DimensionToolsTest, UpdatingADimensionGivesItTheStripsSettings)
{
    form->SetToolMode(tmDimensionStart, "");
    Hand(0, 0);
    Hand(100, 0);
    form->RedrawView(true);
    form->SetToolMode(tmDimensionAttributes, Sjis(kUpdate));

    // Away from every dimension: the hint, nothing else.
    Click(50, -60);
    EXPECT_EQ(Hint(), Sjis(u8" 寸法線を検索できませんでした "));
    EXPECT_EQ(form->UndoCount(), 1);

    host.options.sunpouHeight = 5;
    host.options.sunpouWidth = 4;
    host.options.sunpouOffset2 = 30;
    host.options.sunpouOffset3 = 32;
    host.options.sunpouAngle2 = 60;
    host.options.sunpouTextAttr = "0.00";
    host.options.sunpouStartEnd.Kind = 6;
    form->PageData->CurrentLayer()->scale = 2;
    Click(50, 0, Qt::RightButton);  // only the left button updates
    EXPECT_EQ(form->UndoCount(), 1);
    Click(50, 0);
    TSunpou* d = DimensionAt(0);
    const TMoji* text = d->GetTextFigure();
    EXPECT_EQ(text->charHeight, 5);
    EXPECT_EQ(text->cr, 5);
    EXPECT_EQ(text->charWidth, 4);
    EXPECT_EQ(text->GetText(), "200.00");
    EXPECT_EQ(d->lineData.o2, 30);
    EXPECT_EQ(d->lineData.o3, 32);
    EXPECT_EQ(d->lineData.a2, 60);
    ExpectPoint(d->lineData.points[2], 0, 30, "dimension line");
    EXPECT_EQ(d->GetLine()->ends[0].markKind, 6);
    EXPECT_EQ(ToolMode, tmDimensionAttributes);
    EXPECT_EQ(Prompt(), Sjis(kUpdate));
    EXPECT_EQ(form->UndoCount(), 2);
    EXPECT_TRUE(form->PageData->Selection.empty());

    form->Undo();
    EXPECT_EQ(DimensionAt(0)->GetTextFigure()->charHeight, 3);
}

TEST_F(DimensionToolsTest, AClickInThePlacementStepChangesNothing)
{
    form->SetToolMode(tmDimensionPlace, "p");
    Click(10, 10);
    Click(20, 10);
    EXPECT_EQ(ToolMode, tmDimensionPlace);
    EXPECT_EQ(FigureCount(*form), 0);
    EXPECT_EQ(form->UndoCount(), 0);
}

namespace {

// Whether the selection's marks lie on a world point: within two pixels of
// it the shown picture has the selection's green or lime where the
// rendered picture has not.
bool MarkedNear(const TChildForm& form, double x, double y)
{
    const QImage& shown = form.ScreenPicture().Image();
    const QImage& rendered = form.Canvas2d->Bitmap->Image();
    const QPoint p = ToPixel(form, x, y);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (!shown.rect().contains(q) || shown.pixel(q) == rendered.pixel(q))
                continue;
            const QRgb colour = shown.pixel(q) & 0xFFFFFF;
            if (colour == 0x008000 || colour == 0x00FF00)
                return true;
        }
    return false;
}

// Whether the shown picture is the rendered one over a world box widened
// by a few pixels.
bool UnmarkedIn(const TChildForm& form, double x1, double y1, double x2, double y2)
{
    const QRect box = QRect(ToPixel(form, x1, y1), ToPixel(form, x2, y2)).normalized().adjusted(-4, -4, 4, 4);
    return form.ScreenPicture().Image().copy(box) == form.Canvas2d->Bitmap->Image().copy(box);
}

// A left drag over the paint box between two world points.
void DragBox(TChildForm& form, XY from, XY to)
{
    const QPoint a = ToPixel(form, from.x, from.y), b = ToPixel(form, to.x, to.y);
    QTest::mousePress(form.PaintBox(), Qt::LeftButton, {}, a);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(form.PaintBox(), a + (b - a) * step / 4);
    QTest::mouseRelease(form.PaintBox(), Qt::LeftButton, {}, b);
}

}  // namespace

// What the user sees of a selected dimension, its drawn lines and its text,
// is marked on the screen as the other figures are, whether a box or a
// click selected it; the rendered picture stays as it is.
TEST_F(DimensionToolsTest, ASelectedDimensionIsMarkedWhereItIsDrawn)
{
    form->SetToolMode(tmDimensionStart, Sjis(kStart));
    Click(0, 0);
    Click(100, 0);
    ASSERT_NE(DimensionAt(0), nullptr);
    form->SetToolMode(tmSelectShapes, "");
    form->PageData->DeselectAll();
    form->RedrawView(true);
    const QImage plain = form->Canvas2d->Bitmap->Image().copy();
    const TMoji* text = DimensionAt(0)->GetTextFigure();
    const double* c = text->GetCorners();
    // The dimension line, both extension lines and the text's box.
    const XY drawn[] = {{30, 20}, {0, 11}, {100, 11}, {(c[0] + c[2]) / 2, (c[1] + c[3]) / 2}};
    const auto expectMarks = [&](bool on, const char* what) {
        for (const XY& p : drawn)
            EXPECT_EQ(MarkedNear(*form, p.x, p.y), on) << what << " at " << p.x << ", " << p.y;
        if (!on) {
            EXPECT_TRUE(UnmarkedIn(*form, -5, -5, 105, 30)) << what;
        }
        EXPECT_EQ(form->Canvas2d->Bitmap->Image(), plain) << what;
    };
    expectMarks(false, "unselected");

    const struct {
        const char* what;
        std::function<void()> select;
    } ways[] = {
        {"by a box", [&] { DragBox(*form, XY{-10, -10}, XY{110, 40}); }},
        {"by a click on the measured line", [&] { Click(50, 0); }},
        {"by a click on the text", [&] { Click((c[0] + c[4]) / 2, (c[1] + c[5]) / 2); }},
    };
    for (const auto& way : ways) {
        way.select();
        ASSERT_EQ(form->PageData->Selection.size(), 1u) << way.what;
        EXPECT_NE(DimensionAt(0)->selected, 0) << way.what;
        expectMarks(true, way.what);
        // A click on nothing takes the selection away, and its marks.
        Click(200, -80);
        EXPECT_TRUE(form->PageData->Selection.empty()) << way.what;
        expectMarks(false, way.what);
    }
}

// A dimension whose format leaves no text (a length under a half with "#")
// is drawn, selected and marked like any other.
TEST_F(DimensionToolsTest, ADimensionWithoutTextIsDrawnAndMarked)
{
    host.options.sunpouTextAttr = "#";
    form->SetToolMode(tmDimensionStart, "");
    Hand(0, 0);
    Hand(0.25, 0);
    ASSERT_NE(DimensionAt(0), nullptr);
    EXPECT_EQ(DimensionAt(0)->GetTextFigure()->GetText(), "");
    form->RedrawView(true);
    EXPECT_TRUE(MarkedNear(*form, 0.125, 20));
    form->PageData->DeselectAll();
    form->RedrawView(true);
    EXPECT_TRUE(UnmarkedIn(*form, -5, -5, 5, 30));
}
