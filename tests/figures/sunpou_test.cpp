#include "figures/sunpou.h"

#include "figures/group.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "output/metacanvas2d.h"
#include "output/pagemetrics.h"
#include "output/prncanvas2d.h"
#include "platform/emfreader.h"
#include "platform/encoding.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include "tests/common/figure_canvases.h"
#include "tests/common/screen_canvas.h"
#include "tests/figures/tree_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using kuvo_test::ExpectSameAttributes;
using kuvo_test::ExpectSameBounds;
using kuvo_test::ImportBack;
using kuvo_test::Lines;
using kuvo_test::ReadBack;
using surface_test::Ink;

constexpr double kPi = 3.141592653589793;
constexpr double kEps = 1e-9;
constexpr TColor kPen = 0x0000FF;   // red
constexpr TColor kFont = 0xFF0000;  // blue

// A dimension between two points with the default offsets, its text and
// construction points computed.
std::unique_ptr<TSunpou> MakeDimension(double x1, double y1, double x2, double y2)
{
    auto d = std::make_unique<TSunpou>();
    TSen* line = d->GetLine();
    line->ends[0].x = x1;
    line->ends[0].y = y1;
    line->ends[1].x = x2;
    line->ends[1].y = y2;
    d->UpdateBounds(nullptr);
    return d;
}

// The dimension of the printer and metafile tests: (2, 2)-(18, 2) with
// offsets 1, 8 and 9, in the pen and font colours.
std::unique_ptr<TSunpou> PageDimension()
{
    auto d = MakeDimension(2, 2, 18, 2);
    d->lineData.o2 = 8;
    d->lineData.o3 = 9;
    d->UpdateBounds(nullptr);
    d->penColor = kPen;
    d->fontColor = kFont;
    return d;
}

struct Segment {
    double x1, y1, x2, y2;
};

// The three lines a dimension draws, from its construction points.
Segment Extension1(const TSunpou& d)
{
    const XY* p = d.lineData.points;
    return {p[1].x, p[1].y, p[3].x, p[3].y};
}
Segment Extension2(const TSunpou& d)
{
    const XY* p = d.lineData.points;
    return {p[5].x, p[5].y, p[7].x, p[7].y};
}
Segment DimensionLine(const TSunpou& d)
{
    const XY* p = d.lineData.points;
    return {p[2].x, p[2].y, p[6].x, p[6].y};
}

void ExpectSegment(const Segment& s, const Segment& expected)
{
    EXPECT_NEAR(s.x1, expected.x1, kEps);
    EXPECT_NEAR(s.y1, expected.y1, kEps);
    EXPECT_NEAR(s.x2, expected.x2, kEps);
    EXPECT_NEAR(s.y2, expected.y2, kEps);
}

void ExpectSameDimension(const TSunpou& a, const TSunpou& b)
{
    EXPECT_EQ(a.GetKind(), b.GetKind());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(a.GetLine()->ends[i], b.GetLine()->ends[i]) << i;
    const TMoji& s = *a.GetTextFigure();
    const TMoji& t = *b.GetTextFigure();
    EXPECT_EQ(s.startPoint, t.startPoint);
    EXPECT_EQ(s.endPoint, t.endPoint);
    EXPECT_EQ(s.styleCode, t.styleCode);
    EXPECT_EQ(s.charWidth, t.charWidth);
    EXPECT_EQ(s.charHeight, t.charHeight);
    EXPECT_EQ(s.spacing, t.spacing);
    EXPECT_EQ(s.angle, t.angle);
    EXPECT_EQ(s.fontName, t.fontName);
    EXPECT_EQ(s.cr, t.cr);
    EXPECT_EQ(s.text, t.text);
    EXPECT_EQ(s.fillFlag, t.fillFlag);
    EXPECT_EQ(s.frameFlag, t.frameFlag);
    EXPECT_EQ(a.numberFormat, b.numberFormat);
    EXPECT_EQ(a.sc, b.sc);
    EXPECT_EQ(a.lineData.o1, b.lineData.o1);
    EXPECT_EQ(a.lineData.o2, b.lineData.o2);
    EXPECT_EQ(a.lineData.o3, b.lineData.o3);
    EXPECT_EQ(a.lineData.a1, b.lineData.a1);
    EXPECT_EQ(a.lineData.a2, b.lineData.a2);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(a.lineData.points[i], b.lineData.points[i]) << i;
    ExpectSameAttributes(a, b);
    ExpectSameBounds(a, b);
}

}  // namespace

// ---------------------------------------------------------------- basics

TEST(SunpouBasics, DefaultsAndKind)
{
    TSunpou d;
    EXPECT_EQ(d.GetKind(), 5);
    EXPECT_EQ(d.numberFormat, "#,##0.0");
    EXPECT_EQ(d.sc, 1.0);
    EXPECT_EQ(d.lineData.o1, 1.0);
    EXPECT_EQ(d.lineData.o2, 20.0);
    EXPECT_EQ(d.lineData.o3, 21.0);
    EXPECT_EQ(d.lineData.a1, 90.0);
    EXPECT_EQ(d.lineData.a2, 90.0);
    ASSERT_NE(d.GetLine(), nullptr);
    ASSERT_NE(d.GetTextFigure(), nullptr);
    EXPECT_EQ(d.GetLine()->GetKind(), 1);
    EXPECT_EQ(d.GetTextFigure()->GetKind(), 4);
    // Equal measured points: no direction, the text 0.0.
    EXPECT_EQ(d.GetTextFigure()->GetText(), "0.0");
    ExpectSegment(DimensionLine(d), {0, 20, 0, 20});
}

TEST(SunpouBasics, LineDataDefaultsAndConstruction)
{
    SunpouLineData plain;
    EXPECT_NEAR(plain.points[3].y, 21.0, kEps);  // zero direction: the extension goes up
    XY p0;
    p0.x = 1;
    p0.y = 2;
    p0.markKind = 7;
    XY p4;
    p4.x = 1;
    p4.y = 12;
    // Measured upwards: the left side is -x; the second angle leans the far
    // extension line back by 45 degrees.
    SunpouLineData data(p0, p4, 2, 5, 6, 90, 135);
    EXPECT_EQ(data.points[0].markKind, 7);  // copied whole
    EXPECT_NEAR(data.points[1].x, -1, kEps);
    EXPECT_NEAR(data.points[1].y, 2, kEps);
    EXPECT_NEAR(data.points[2].x, -4, kEps);
    EXPECT_NEAR(data.points[3].x, -5, kEps);
    EXPECT_NEAR(data.points[6].x, 1 - 5 * std::sqrt(0.5), kEps);
    EXPECT_NEAR(data.points[6].y, 12 - 5 * std::sqrt(0.5), kEps);
    // SetPoint1 and SetPoint2 only copy; Recompute follows the new points.
    XY moved;
    moved.x = 11;
    moved.y = 2;
    data.SetPoint1(moved);
    EXPECT_NEAR(data.points[1].x, -1, kEps);
    data.Recompute();
    // Direction 135 degrees: the first extension line leans to 225 degrees.
    EXPECT_NEAR(data.points[1].x, 11 - std::sqrt(2.0), kEps);
    EXPECT_NEAR(data.points[1].y, 2 - std::sqrt(2.0), kEps);
}

TEST(SunpouBasics, ConstructionPointsAndText)
{
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        Segment extension1, extension2, dimension;
        const char* text;
        double textAngle;
        double midX, midY;  // bottom centre of the text box
    };
    const Case cases[] = {
        {"along +x", 0, 0, 10, 0, {0, 1, 0, 21}, {10, 1, 10, 21}, {0, 20, 10, 20}, "10.0", 0, 5, 20},
        {"along -x", 10, 0, 0, 0, {10, -1, 10, -21}, {0, -1, 0, -21}, {10, -20, 0, -20}, "10.0", 180,
         5, -20},
        {"along +y", 0, 0, 0, 5, {-1, 0, -21, 0}, {-1, 5, -21, 5}, {-20, 0, -20, 5}, "5.0", 90, -20,
         2.5},
        {"equal points", 3, 4, 3, 4, {3, 5, 3, 25}, {3, 5, 3, 25}, {3, 24, 3, 24}, "0.0", 0, 3, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = MakeDimension(c.x1, c.y1, c.x2, c.y2);
        ExpectSegment(Extension1(*d), c.extension1);
        ExpectSegment(Extension2(*d), c.extension2);
        ExpectSegment(DimensionLine(*d), c.dimension);
        const TMoji& t = *d->GetTextFigure();
        EXPECT_EQ(t.GetText(), c.text);
        EXPECT_NEAR(t.GetAngle(), c.textAngle, kEps);
        // The box's bottom-left and bottom-right corners straddle the middle.
        const double* k = t.GetCorners();
        EXPECT_NEAR((k[0] + k[6]) / 2, c.midX, kEps);
        EXPECT_NEAR((k[1] + k[7]) / 2, c.midY, kEps);
        EXPECT_NEAR(t.GetTextLength(), std::hypot(k[6] - k[0], k[7] - k[1]), kEps);
    }
}

TEST(SunpouBasics, NumberFormats)
{
    struct Case {
        const char* format;
        double sc;
        const char* text;
    };
    const Case cases[] = {
        {"#,##0.0", 2, "2,469.1"},
        {"", 2, "2,469"},
        {"#,##0", 2, "2,469"},
        {"0.000", 1, "1234.560"},
        {"#,##0.0", 0.001, "1.2"},
        {"#,##0.0", 0, "0.0"},
        {"#,##0.0", -1, "-1,234.6"},
    };
    for (const Case& c : cases) {
        auto d = MakeDimension(0, 0, 1234.56, 0);
        d->sc = c.sc;
        d->SetFixedText(c.format);
        EXPECT_EQ(d->numberFormat, c.format);
        EXPECT_EQ(d->GetTextFigure()->GetText(), c.text) << c.format << " x " << c.sc;
        // The bounds update keeps the format and follows the length.
        d->UpdateBounds(nullptr);
        EXPECT_EQ(d->GetTextFigure()->GetText(), c.text) << c.format << " x " << c.sc;
    }
    // A format with other characters copies them.
    auto d = MakeDimension(0, 0, 25, 0);
    d->SetNumberFormat(Sjis(u8"φ##0"));
    EXPECT_EQ(d->GetTextFigure()->GetText(), Sjis(u8"φ25"));
}

TEST(SunpouBasics, CopyAndCloneOwnTheirParts)
{
    auto d = MakeDimension(0, 0, 30, 0);
    d->GetLine()->ends[0].markKind = 3;
    d->GetTextFigure()->SetCharHeight(5);
    d->sc = 2;
    d->lineData.o2 = 12;
    d->SetFixedText("0.00");
    d->penColor = kPen;
    d->UpdateBounds(nullptr);

    std::unique_ptr<TZukei> copy(d->Clone());
    auto* c = dynamic_cast<TSunpou*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->GetLine(), d->GetLine());
    EXPECT_NE(c->GetTextFigure(), d->GetTextFigure());
    ExpectSameDimension(*d, *c);
    EXPECT_EQ(c->GetTextFigure()->GetText(), "60.00");

    // Changing the copy leaves the source.
    c->GetLine()->ends[1].x = 40;
    c->UpdateBounds(nullptr);
    EXPECT_EQ(c->GetTextFigure()->GetText(), "80.00");
    EXPECT_EQ(d->GetTextFigure()->GetText(), "60.00");
    EXPECT_EQ(d->GetLine()->ends[1].x, 30);
}

TEST(SunpouBasics, SettersReplaceTheParts)
{
    TSunpou d;
    auto* line = new TSen(0, 0, 0, 7);
    TSen* old = d.GetLine();
    d.SetLine(line);
    delete old;  // the setter leaves the previous part to the caller
    EXPECT_EQ(d.GetLine(), line);
    auto* text = new TMoji();
    TMoji* oldText = d.GetTextFigure();
    d.SetTextFigure(text);
    delete oldText;
    d.UpdateBounds(nullptr);
    EXPECT_EQ(text->GetText(), "7.0");
    // A null part is refused, so the dimension is never without one.
    d.SetLine(nullptr);
    d.SetTextFigure(nullptr);
    EXPECT_EQ(d.GetLine(), line);
    EXPECT_EQ(d.GetTextFigure(), text);
}

// ---------------------------------------------------------------- bounds

TEST(SunpouBounds, CoverTheDrawnLinesAndTheText)
{
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"far from the origin", 100, 100, 140, 100},
        {"measured leftwards", 140, 100, 100, 100},
        {"slanted", 200, 50, 230, 90},
        {"negative quarter", -50, -40, -20, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = MakeDimension(c.x1, c.y1, c.x2, c.y2);
        double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
        auto take = [&](double x, double y) {
            x1 = std::min(x1, x);
            y1 = std::min(y1, y);
            x2 = std::max(x2, x);
            y2 = std::max(y2, y);
        };
        for (int i : {1, 2, 3, 5, 6, 7})
            take(d->lineData.points[i].x, d->lineData.points[i].y);
        const double* k = d->GetTextFigure()->GetCorners();
        for (int i = 0; i < 4; ++i)
            take(k[2 * i], k[2 * i + 1]);
        EXPECT_NEAR(d->left, x1, kEps);
        EXPECT_NEAR(d->top, y1, kEps);
        EXPECT_NEAR(d->left + d->width, x2, kEps);
        EXPECT_NEAR(d->top + d->height, y2, kEps);
        // A box that takes in the origin would stretch any container.
        EXPECT_FALSE(d->left <= 0 && d->left + d->width >= 0 && d->top <= 0 &&
                     d->top + d->height >= 0);
    }
}

TEST(SunpouBounds, FollowEveryEditAndACopy)
{
    auto d = MakeDimension(100, 100, 140, 100);
    // Extension lines from y = 101 to 121; the text stands on y = 120, 3 high.
    EXPECT_NEAR(d->left, 100, kEps);
    EXPECT_NEAR(d->top, 101, kEps);
    EXPECT_NEAR(d->width, 40, kEps);
    EXPECT_NEAR(d->height, 22, kEps);
    d->SelectAllVertices(true);
    d->Transform(0, 0, 10, -50, 1, 1, 0, 0, nullptr);
    EXPECT_NEAR(d->left, 110, kEps);
    EXPECT_NEAR(d->top, 51, kEps);
    TSunpou copy(*d);
    EXPECT_EQ(copy.left, d->left);
    EXPECT_EQ(copy.height, d->height);
}

// ----------------------------------------------------- selecting, picking

TEST(SunpouPicking, RectangleSelectionsTakeTheMeasuredPoints)
{
    auto d = MakeDimension(0, 0, 10, 0);
    TList sel{nullptr};  // an entry already there: results are counts
    // Only the second measured point lies in the box.
    EXPECT_EQ(d->SelectVerticesInRect(&sel, 9, -1, 11, 1, nullptr), 2);
    EXPECT_EQ(sel.back(), d.get());
    EXPECT_EQ(d->selected, 1);
    EXPECT_EQ(d->GetLine()->ends[0].selected, 0);
    EXPECT_EQ(d->GetLine()->ends[1].selected, 1);
    // Moving then stretches the measured line and the text follows.
    d->Transform(0, 0, 5, 0, 1, 1, 0, 0, nullptr);
    EXPECT_EQ(d->GetTextFigure()->GetText(), "15.0");

    // A box around the drawn lines but not the measured points takes nothing.
    TList none;
    d->selected = 0;
    EXPECT_EQ(d->SelectVerticesInRect(&none, -1, 10, 16, 30, nullptr), 0);
    EXPECT_EQ(d->selected, 0);
    EXPECT_EQ(d->GetLine()->ends[1].selected, 0);

    // Window selection: both points inside, else nothing and the flags cleared.
    d->GetLine()->ends[1].selected = 1;
    EXPECT_EQ(d->SelectInRect(&none, -1, -1, 10, 1, false, nullptr), 0);
    EXPECT_EQ(d->GetLine()->ends[1].selected, 0);
    EXPECT_EQ(d->SelectInRect(&none, -1, -1, 16, 1, false, nullptr), 1);
    EXPECT_EQ(d->GetLine()->ends[0].selected, 1);
    EXPECT_EQ(d->GetLine()->ends[1].selected, 1);
    EXPECT_EQ(d->selected, 1);

    // A crossing rectangle never takes a dimension.
    TList crossing;
    EXPECT_EQ(d->SelectCrossingRect(&crossing, -100, -100, 100, 100, nullptr), 0);
    EXPECT_TRUE(crossing.empty());
    // No list: nothing to append to, no fault.
    EXPECT_EQ(d->SelectInRect(nullptr, -1, -1, 16, 1, false, nullptr), 0);
}

TEST(SunpouPicking, HitOnTheMeasuredLineOrTheTextOnly)
{
    auto d = MakeDimension(0, 0, 100, 0);  // text "100.0": x 44.25 .. 55.75, y 20 .. 23
    struct Case {
        const char* what;
        double x, y;
        bool hit;
    };
    const Case cases[] = {
        {"measured line", 30, 0.3, true},
        {"measured point", -0.4, 0, true},
        {"inside the text", 50, 21.5, true},
        {"drawn dimension line", 20, 20, false},
        {"drawn extension line", 0, 10, false},
        {"empty space", 50, 10, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d->HitTest(c.x, c.y, 0.5, false, 0, false, nullptr) == d.get(), c.hit) << c.what;
        TPointList points;
        TLineList lines;
        TArcList arcs;
        TList fourth, paths;
        EXPECT_EQ(d->CollectSnapTargets(&points, &lines, &arcs, &fourth, &paths, c.x, c.y, 0.5,
                                        nullptr) == d.get(),
                  c.hit && std::string(c.what) != "inside the text")
            << c.what;
    }
    // A hit on the text flags its vertices; a hit on the line the line's.
    d->SelectAllVertices(false);
    d->HitTest(50, 21.5, 0.5, false, 0, false, nullptr);
    EXPECT_EQ(d->GetTextFigure()->startPoint.selected, 1);
    EXPECT_EQ(d->GetLine()->ends[0].selected, 0);
    d->HitTest(30, 0.3, 0.5, false, 0, false, nullptr);
    EXPECT_EQ(d->GetLine()->ends[0].selected, 1);

    // Snap targets: the measured point and the text's corner.
    TPointList points;
    TLineList lines;
    TArcList arcs;
    TList fourth, paths;
    EXPECT_EQ(d->CollectSnapTargets(&points, &lines, &arcs, &fourth, &paths, 0.2, 0, 0.5, nullptr),
              d.get());
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 0);
    const double* k = d->GetTextFigure()->GetCorners();
    EXPECT_EQ(d->CollectSnapTargets(&points, &lines, &arcs, &fourth, &paths, k[0], k[1], 0.5,
                                    nullptr),
              d.get());
    EXPECT_EQ(points.size(), 2u);

    // Vertices: the measured points and the text's corners.
    EXPECT_EQ(d->HitVertex(100.2, 0, 0.5, false, nullptr), d.get());
    EXPECT_EQ(d->HitVertex(k[4], k[5], 0.5, false, nullptr), d.get());
    EXPECT_EQ(d->HitVertex(50, 0, 0.5, false, nullptr), nullptr);
}

// ----------------------------------------------------------------- editing

TEST(SunpouTransform, OffsetsFollowTheHorizontalScale)
{
    struct Case {
        double sx, sy, angle;
        double o1, o2, o3;
    };
    const Case cases[] = {
        {2, 2, 0, 2, 40, 42},
        {1, 2, 0, 1, 20, 21},
        {0.5, 1, kPi / 2, 0.5, 10, 10.5},
        {1, 1, kPi, 1, 20, 21},
    };
    for (const Case& c : cases) {
        auto d = MakeDimension(0, 0, 10, 0);
        d->SelectAllVertices(true);
        d->Transform(0, 0, 0, 0, c.sx, c.sy, c.angle, 0, nullptr);
        SCOPED_TRACE(c.sx);
        EXPECT_EQ(d->lineData.o1, c.o1);
        EXPECT_EQ(d->lineData.o2, c.o2);
        EXPECT_EQ(d->lineData.o3, c.o3);
        EXPECT_EQ(d->lineData.a1, 90);
    }
    // A half turn: the dimension line sits on the left of the new direction.
    auto d = MakeDimension(0, 0, 10, 0);
    d->SelectAllVertices(true);
    d->Transform(5, 0, 0, 0, 1, 1, kPi, 0, nullptr);
    ExpectSegment(DimensionLine(*d), {10, -20, 0, -20});
    EXPECT_NEAR(d->GetTextFigure()->GetAngle(), 180, 1e-6);
}

// A wall of 5,978.9 dimensioned at 1/100 (a measured line 59.789 long,
// the factor 100), scaled as a new scale of the drawing scales it (old /
// new): it states the same length at every new scale, alone and inside a
// group, while a plain scale of the same figure states the longer length.
TEST(SunpouTransform, ANewScaleOfTheDrawingKeepsTheLengthStated)
{
    struct Case {
        const char* name;
        double ratio;  // old scale / new
        const char* plainText;  // after a plain scale by the ratio
    };
    const Case cases[] = {
        {"1/100 to 1/50", 2, "11,957.8"},     {"1/100 to 1/250", 0.4, "2,391.6"},
        {"1/100 to 1/30", 10.0 / 3, "19,929.7"}, {"1/100 to 1/0.1", 1000, "5,978,900.0"},
        {"1/100 to 1/100000", 0.001, "6.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool grouped : {false, true}) {
            SCOPED_TRACE(grouped ? "in a group" : "alone");
            auto wall = [] {
                auto d = MakeDimension(0, 0, 59.789, 0);
                d->sc = 100;
                d->UpdateBounds(nullptr);
                return d;
            };
            std::unique_ptr<TSunpou> kept = wall(), plain = wall();
            ASSERT_EQ(kept->GetTextFigure()->GetText(), "5,978.9");
            TGroup group;
            TSunpou* dimension = kept.get();
            if (grouped) {
                group.AddChild(kept.release());
                group.SelectAllVertices(true);
                group.Transform(0, 0, 0, 0, c.ratio, c.ratio, 0, kScaleChangeTransform, nullptr);
            } else {
                kept->SelectAllVertices(true);
                kept->Transform(0, 0, 0, 0, c.ratio, c.ratio, 0, kScaleChangeTransform, nullptr);
            }
            EXPECT_EQ(dimension->GetTextFigure()->GetText(), "5,978.9");
            EXPECT_DOUBLE_EQ(dimension->sc, 100 / c.ratio);
            EXPECT_DOUBLE_EQ(dimension->GetLine()->GetLength(), 59.789 * c.ratio);
            EXPECT_DOUBLE_EQ(dimension->lineData.o2, 20 * c.ratio);
            plain->SelectAllVertices(true);
            plain->Transform(0, 0, 0, 0, c.ratio, c.ratio, 0, 0, nullptr);
            EXPECT_EQ(plain->GetTextFigure()->GetText(), c.plainText);
            EXPECT_EQ(plain->sc, 100);
        }
    }
}

// The block library of a drawing whose inserts all grow twice as large
// under a new scale: the dimensions of a definition, in it and in its
// groups, state what they stated through every insert, which places the
// definition anew; a definition without one is left as it was, and so is
// the one an insert inside a definition draws, which the library's walk
// reaches on its own.
TEST(SunpouTransform, TheDefinitionsDimensionsFollowANewScaleOfTheDrawing)
{
    using tree_test::Holding;
    using tree_test::Insert;
    using tree_test::NewLine;
    const auto dimension = [](double length) {
        auto d = MakeDimension(0, 0, length, 0);
        d->sc = 100;
        d->UpdateBounds(nullptr);
        return d.release();
    };
    TGReference library;
    TGroup* plain = Holding({NewLine(0, 0, 10, 0)});
    plain->no = 0;
    TGroup* inner = Holding({dimension(30)});
    TGroup* measured = Holding({dimension(59.789), inner, Insert(0, 0, 40)});
    measured->no = 1;
    library.AddChild(plain);
    library.AddChild(measured);
    std::unique_ptr<TBlock> insert(Insert(1, 100, 50));
    insert->UpdateBounds(&library);
    const auto placedTexts = [&] {
        std::vector<std::string> texts;
        const auto collect = [&](auto& self, const TGroup& g) -> void {
            for (const TZukei* f : g.children) {
                if (const auto* d = dynamic_cast<const TSunpou*>(f))
                    texts.push_back(d->GetTextFigure()->GetText().c_str());
                else if (const auto* group = dynamic_cast<const TGroup*>(f))
                    self(self, *group);
            }
        };
        EXPECT_TRUE(insert->VisitPlacedCopy(&library, [&](const TGroup& copy) { collect(collect, copy); }));
        return texts;
    };
    const std::vector<std::string> before = placedTexts();
    ASSERT_EQ(before, (std::vector<std::string>{"5,978.9", "3,000.0"}));
    const auto plainRevision = plain->Revision(), measuredRevision = measured->Revision();
    const auto innerRevision = inner->Revision();

    EXPECT_TRUE(FollowScaleChangeBelow(library, 2));
    insert->SelectAllVertices(true);
    insert->Transform(0, 0, 0, 0, 2, 2, 0, kScaleChangeTransform, &library);
    insert->UpdateBounds(&library);
    EXPECT_EQ(placedTexts(), before);
    const auto* first = dynamic_cast<const TSunpou*>(measured->GetChild(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sc, 50);
    EXPECT_EQ(first->GetTextFigure()->GetText(), "2,989.5");
    EXPECT_EQ(plain->Revision(), plainRevision);
    EXPECT_NE(measured->Revision(), measuredRevision);
    EXPECT_NE(inner->Revision(), innerRevision);
    // The definition's box covers its dimension's text as it now reads.
    EXPECT_LE(measured->left, first->left);
    EXPECT_GE(measured->left + measured->width, first->left + first->width);

    TGroup withoutDimensions;
    withoutDimensions.AddChild(NewLine(0, 0, 1, 1));
    EXPECT_FALSE(FollowScaleChangeBelow(withoutDimensions, 2));
}

TEST(SunpouTransform, MirrorDeformAndShear)
{
    auto d = MakeDimension(0, 0, 10, 0);
    d->SelectAllVertices(true);
    const TALine axis = MakeTALine(5, -1, 5, 1);
    d->Mirror(&axis, nullptr);
    EXPECT_NEAR(d->GetLine()->ends[0].x, 10, kEps);
    EXPECT_NEAR(d->GetLine()->ends[1].x, 0, kEps);
    EXPECT_EQ(d->lineData.a1, 90);
    ExpectSegment(DimensionLine(*d), {10, -20, 0, -20});

    // Deform: the unit square doubled; the offsets stay.
    auto e = MakeDimension(0, 0, 1, 0);
    e->SelectAllVertices(true);
    const double src[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    const double dst[8] = {0, 0, 0, 2, 2, 2, 2, 0};
    e->Deform(src, dst);
    EXPECT_NEAR(e->GetLine()->ends[1].x, 2, kEps);
    EXPECT_EQ(e->GetTextFigure()->GetText(), "2.0");
    EXPECT_EQ(e->lineData.o2, 20);

    // Shear leaves everything, bounds included.
    auto f = MakeDimension(0, 0, 10, 0);
    f->SelectAllVertices(true);
    const double before = f->left;
    const double box[4] = {0, 0, 10, 10};
    f->Shear(0, box, 5, 5, nullptr);
    EXPECT_EQ(f->GetLine()->ends[1].y, 0);
    EXPECT_EQ(f->left, before);
}

// ------------------------------------------------------------------ record

TEST(SunpouRecord, TheRecordLayout)
{
    auto d = MakeDimension(0, 0, 10, 0);
    TRecordWriter out;
    d->Write(&out, "\t");
    const std::vector<std::string> lines = Lines(out);
    const std::vector<std::string> keys = {
        "lx1", "ly1", "lx2", "ly2",  "lid1", "lid2", "lia1", "lia2",  "lis1",  "lis2", "tx1",
        "ty1", "tx2", "ty2", "tno",  "twd",  "tht",  "tds",  "taa",   "tfont", "tcr",  "tstring",
        "toflg", "tfflg", "tattt", "o1", "o2", "o3", "a1", "a2", "sc", "pw", "ps", "pc", "bc",
        "bc2", "gm", "sp", "fc"};
    ASSERT_EQ(lines.size(), keys.size() + 1);
    EXPECT_EQ(lines[0], "\t/measure");
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(lines[i + 1].substr(0, keys[i].size() + 3), "\t." + keys[i] + "=") << keys[i];
    const std::vector<std::string> exact = {
        "\t.lx2=10",      "\t.tx2=0",        "\t.tno=0",      "\t.twd=3",
        "\t.tds=1",       "\t.taa=0",        "\t.tcr=5",      "\t.tstring=10.0",
        "\t.toflg=0",     "\t.tattt=#,##0.0", "\t.o2=20",     "\t.a2=90",
        "\t.sc=1",        "\t.bc=16777215"};
    for (const std::string& line : exact)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\t.tfont=" + Sjis(u8"ＭＳ ゴシック")),
              lines.end());
    // The figure file holds the same record.
    TRecordWriter exported;
    d->WriteExport(&exported, "\t", nullptr, nullptr, &exported, nullptr);
    EXPECT_EQ(Lines(exported), lines);
    // The style code is written unsigned.
    d->GetTextFigure()->SetStyleCode(-1);
    TRecordWriter negative;
    d->Write(&negative, "");
    EXPECT_EQ(Lines(negative)[15], ".tno=4294967295");
    // No list: nothing written, no fault.
    d->Write(nullptr, "");
}

TEST(SunpouRecord, WrittenAndReadBackIsEqual)
{
    const std::pair<const char*, std::function<void(TSunpou&)>> cases[] = {
        {"defaults", [](TSunpou&) {}},
        {"line",
         [](TSunpou& d) {
             XY* e = d.GetLine()->ends;
             e[0].x = 1.25;
             e[0].y = -3.5;
             e[1].x = 40.125;
             e[1].y = 7;
             e[0].markKind = 3;
             e[1].markKind = 11;
             e[0].markAngle = 15;
             e[1].markAngle = 30.5;
             e[0].markSize = 2.5;
             e[1].markSize = 1e-5;
         }},
        {"text",
         [](TSunpou& d) {
             TMoji& t = *d.GetTextFigure();
             t.SetX2(3.5);
             t.SetY2(-2);
             t.SetStyleCode(10001);
             t.SetCharWidth(2.5);
             t.SetCharHeight(4);
             t.SetSpacing(0.75);
             t.SetFontName(Sjis(u8"ＭＳ 明朝"));
             t.SetCr(7);
             t.fillFlag = 1;
             t.frameFlag = 1;
         }},
        {"negative style code", [](TSunpou& d) { d.GetTextFigure()->SetStyleCode(-5); }},
        {"format and factor",
         [](TSunpou& d) {
             d.numberFormat = "0.00";
             d.sc = 0.5;
         }},
        {"empty format", [](TSunpou& d) { d.numberFormat = ""; }},
        {"construction",
         [](TSunpou& d) {
             d.lineData.o1 = 2;
             d.lineData.o2 = 15;
             d.lineData.o3 = 17;
             d.lineData.a1 = 80;
             d.lineData.a2 = 100;
         }},
        {"attributes",
         [](TSunpou& d) {
             d.name = Sjis(u8"寸法 1");
             d.penWidth = 0.35;
             d.lineType = 2;
             d.penColor = -1;
             d.brushColor = 0xFFEE00;
             d.brushColor2 = 123;
             d.gradationMode = 1;
             d.labelMode = 2;
             d.fontColor = kFont;
         }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        TSunpou a;
        a.GetLine()->ends[1].x = 12;
        change(a);
        a.UpdateBounds(nullptr);
        TRecordWriter out;
        a.Write(&out, "\t\t");
        TSunpou b;
        ReadBack(b, out);
        ExpectSameDimension(a, b);
        TRecordWriter again;
        b.Write(&again, "\t\t");
        EXPECT_EQ(Lines(again), Lines(out));
        // The figure-file reader takes the same keys.
        TSunpou c;
        ImportBack(c, out, 7);
        ExpectSameDimension(a, c);
    }
}

TEST(SunpouRecord, AStaleTextReadsAsTheFormattedLength)
{
    TSunpou d;
    const char* record[][2] = {{"lx1", "0"},      {"ly1", "0"},      {"lx2", "1234.56"},
                               {"ly2", "0"},      {"tstring", "999"}, {"tattt", "#,##0.0"},
                               {"sc", "2"}};
    for (const auto& [key, value] : record)
        d.ReadProperty(key, value);
    EXPECT_EQ(d.GetTextFigure()->GetText(), "2,469.1");
    // A stale text read last is replaced at once too.
    d.ReadProperty("tstring", "12");
    EXPECT_EQ(d.GetTextFigure()->GetText(), "2,469.1");
}

TEST(SunpouRecord, FallbacksAndKeyCase)
{
    struct Case {
        const char* key;
        const char* value;
        std::function<bool(const TSunpou&)> check;
    };
    auto text = [](const TSunpou& d) -> const TMoji& { return *d.GetTextFigure(); };
    const Case cases[] = {
        {"tattt", "", [](const TSunpou& d) { return d.numberFormat.empty() && d.GetTextFigure()->GetText() == "0"; }},
        {"TATTT", "0.00", [](const TSunpou& d) { return d.numberFormat == "0.00" && d.GetTextFigure()->GetText() == "0.00"; }},
        {"SC", "2", [](const TSunpou& d) { return d.sc == 1.0; }},
        {"sc", "x", [](const TSunpou& d) { return d.sc == 1.0; }},
        {"tno", "12.9", [=](const TSunpou& d) { return text(d).GetStyleCode() == 12; }},
        {"tno", "?", [=](const TSunpou& d) { return text(d).GetStyleCode() == 3; }},
        {"tno", "4294967291", [=](const TSunpou& d) { return text(d).GetStyleCode() == -5; }},
        {"tno", "2147483648", [=](const TSunpou& d) { return text(d).GetStyleCode() == -2147483647 - 1; }},
        {"tno", "5E9", [=](const TSunpou& d) { return text(d).GetStyleCode() == 2147483647; }},
        {"tx2", "abc", [=](const TSunpou& d) { return text(d).GetX2() == 3.0; }},
        {"ty2", "abc", [=](const TSunpou& d) { return text(d).GetY2() == 0.0; }},
        {"twd", "-", [=](const TSunpou& d) { return text(d).GetCharWidth() == 3.0; }},
        {"tht", "", [=](const TSunpou& d) { return text(d).GetCharHeight() == 3.0; }},
        {"tds", "q", [=](const TSunpou& d) { return text(d).GetSpacing() == 0.5; }},
        {"tcr", "q", [=](const TSunpou& d) { return text(d).GetCr() == 5.0; }},
        {"TFFLG", "1", [=](const TSunpou& d) { return text(d).fillFlag == 1; }},
        {"tOflg", "1", [=](const TSunpou& d) { return text(d).frameFlag == 1; }},
        {"tfflg", "2", [=](const TSunpou& d) { return text(d).fillFlag == 0; }},
        {"TFONT", "x", [=](const TSunpou& d) { return text(d).GetFontName() == Sjis(u8"ＭＳ ゴシック"); }},
        {"lx2", "10+5", [](const TSunpou& d) { return d.GetLine()->ends[1].x == 15 && d.GetTextFigure()->GetText() == "15.0"; }},
        {"lx2", "1,200", [](const TSunpou& d) { return d.GetLine()->ends[1].x == 1200; }},
        {"lx2", "abc", [](const TSunpou& d) { return d.GetLine()->ends[1].x == 0; }},
        {"LX2", "5", [](const TSunpou& d) { return d.GetLine()->ends[1].x == 0; }},
        {"lid1", "2.9", [](const TSunpou& d) { return d.GetLine()->ends[0].markKind == 2; }},
        {"lid2", "z", [](const TSunpou& d) { return d.GetLine()->ends[1].markKind == 0; }},
        {"lis2", "2*3", [](const TSunpou& d) { return d.GetLine()->ends[1].markSize == 6; }},
        {"o1", "x", [](const TSunpou& d) { return d.lineData.o1 == 1.0; }},
        {"o2", "x", [](const TSunpou& d) { return d.lineData.o2 == 20.0; }},
        {"o3", "x", [](const TSunpou& d) { return d.lineData.o3 == 21.0; }},
        {"a1", "x", [](const TSunpou& d) { return d.lineData.a1 == 90.0; }},
        {"a2", "x", [](const TSunpou& d) { return d.lineData.a2 == 90.0; }},
        {"pw", "abc", [](const TSunpou& d) { return d.penWidth == 1.0; }},
        {"name", "dim", [](const TSunpou& d) { return d.name == "dim"; }},
    };
    for (const Case& c : cases) {
        TSunpou d;
        d.ReadProperty(c.key, c.value);
        EXPECT_TRUE(c.check(d)) << c.key << "=" << c.value;
    }
    // A record without o1 to a2 keeps the defaults.
    TSunpou d;
    d.ReadProperty("lx2", "10");
    EXPECT_EQ(d.lineData.o1, 1.0);
    EXPECT_EQ(d.lineData.o2, 20.0);
    EXPECT_EQ(d.lineData.o3, 21.0);
    EXPECT_EQ(d.lineData.a1, 90.0);
    EXPECT_EQ(d.lineData.a2, 90.0);
    // Every key line updates the bounds.
    EXPECT_NEAR(d.left + d.width, 10, kEps);
}

TEST(SunpouRecord, HugeValuesStayDefined)
{
    TSunpou d;
    for (const auto& [key, value] : {std::pair{"lx2", "1E300"}, std::pair{"sc", "1E300"},
                                     std::pair{"tno", "1E30"}, std::pair{"lid1", "-1E30"},
                                     std::pair{"o2", "1E308"}, std::pair{"a1", "1E308"}})
        d.ReadProperty(key, value);
    EXPECT_FALSE(d.GetTextFigure()->GetText().empty());
    EXPECT_EQ(d.GetTextFigure()->GetStyleCode(), 2147483647);
    EXPECT_EQ(d.GetLine()->ends[0].markKind, -2147483647 - 1);
}

// ------------------------------------------------------------ screen canvas

namespace {

// A 200 x 120 canvas at 2 pixels per mm showing the world from (0, 0) to
// (100, 60), white, with a white overlay of the same size. The dimension
// measures (20, 10)-(80, 10): extension lines at x = 20 and x = 80 from
// y = 11 to 31, the dimension line at y = 30, the text 60.0 on it from
// x = 45.5 to 54.5, 3 mm high.
class SunpouScreenTest : public testing::Test {
protected:
    SunpouScreenTest() : canvas(200, 120, &palette)
    {
        kuvo_test::ShowWhite(canvas, 2, &overlay);
        dimension = MakeDimension(20, 10, 80, 10);
        dimension->penColor = kPen;
        dimension->fontColor = kFont;
    }

    static bool Near(const DrawingSurface& s, double x, double y, std::int64_t colour, int d = 1)
    {
        const int px = int(std::lround(2 * x));
        const int py = 120 - int(std::lround(2 * y));
        for (int j = py - d; j <= py + d; ++j)
            for (int i = px - d; i <= px + d; ++i)
                if (i >= 0 && j >= 0 && i < s.Width() && j < s.Height() && s.Pixel(i, j) == colour)
                    return true;
        return false;
    }
    // Pixels of the colour inside the world box.
    static int CountIn(const DrawingSurface& s, std::int64_t colour, double x1, double y1, double x2,
                       double y2)
    {
        int n = 0;
        for (int py = 120 - int(2 * y2); py <= 120 - int(2 * y1); ++py)
            for (int px = int(2 * x1); px <= int(2 * x2); ++px)
                n += px >= 0 && py >= 0 && px < s.Width() && py < s.Height() && s.Pixel(px, py) == colour;
        return n;
    }

    // The normal look drawn at dx mm to the right of the figure.
    void ExpectNormalLook(double dx, const char* what)
    {
        SCOPED_TRACE(what);
        const DrawingSurface& s = *canvas.Bitmap;
        EXPECT_TRUE(Near(s, 20 + dx, 20, kPen));   // extension line 1
        EXPECT_TRUE(Near(s, 80 + dx, 20, kPen));   // extension line 2
        EXPECT_TRUE(Near(s, 30 + dx, 30, kPen));   // dimension line
        EXPECT_TRUE(Near(s, 70 + dx, 30, kPen));
        EXPECT_FALSE(Near(s, 50 + dx, 10, kPen, 2));  // the measured line is never drawn
        EXPECT_FALSE(Near(s, 20 + dx, 9, kPen, 1));   // extension lines start 1 mm off
        EXPECT_FALSE(Near(s, 20 + dx, 33, kPen, 2));  // and end 21 mm off
        EXPECT_GT(CountIn(s, kFont, 45.5 + dx, 30.2, 54.5 + dx, 33.5), 5);  // the text
        EXPECT_EQ(CountIn(s, kFont, 0, 0, 44 + dx, 60), 0);
    }

    TDPalette palette;
    TDCanvas2d canvas;
    DrawingSurface overlay{200, 120};
    std::unique_ptr<TSunpou> dimension;
};

}  // namespace

TEST_F(SunpouScreenTest, TheNormalLook)
{
    dimension->Draw(&canvas, nullptr, false);
    ExpectNormalLook(0, "Draw");
    EXPECT_EQ(Ink(overlay), 0);
    // The text keeps the attributes it was drawn with.
    EXPECT_EQ(dimension->GetTextFigure()->fontColor, kFont);
}

TEST_F(SunpouScreenTest, EndMarksOfTheMeasuredLineAreDrawnOnTheDimensionLine)
{
    dimension->brushColor = 0x00FF00;
    for (XY& e : dimension->GetLine()->ends) {
        e.markKind = 8;  // filled square
        e.markSize = 3;
    }
    dimension->Draw(&canvas, nullptr, false);
    EXPECT_TRUE(Near(*canvas.Bitmap, 20, 30, 0x00FF00, 2));
    EXPECT_TRUE(Near(*canvas.Bitmap, 80, 30, 0x00FF00, 2));
    EXPECT_FALSE(Near(*canvas.Bitmap, 20, 10, 0x00FF00, 3));  // not at the measured points
}

TEST_F(SunpouScreenTest, TrueWidthLineTypeNineAndDrawThin)
{
    dimension->lineType = 9;
    dimension->Draw(&canvas, nullptr, true);  // lines of type 9 are hidden at true width
    EXPECT_FALSE(Near(*canvas.Bitmap, 20, 20, kPen, 2));
    EXPECT_GT(CountIn(*canvas.Bitmap, kFont, 45.5, 30.2, 54.5, 33.5), 5);

    canvas.Bitmap->FillRect(0, 0, 200, 120, clWhite);
    dimension->DrawThin(&canvas, nullptr);  // thin drawing shows them
    EXPECT_TRUE(Near(*canvas.Bitmap, 20, 20, kPen, 2));

    // A wide pen at true width, one pixel when thin.
    dimension->lineType = 1;
    dimension->penWidth = 2;
    canvas.Bitmap->FillRect(0, 0, 200, 120, clWhite);
    dimension->Draw(&canvas, nullptr, true);
    EXPECT_GE(CountIn(*canvas.Bitmap, kPen, 18, 20, 22, 20), 3);
    canvas.Bitmap->FillRect(0, 0, 200, 120, clWhite);
    dimension->DrawThin(&canvas, nullptr);
    EXPECT_EQ(CountIn(*canvas.Bitmap, kPen, 18, 20, 22, 20), 1);
}

// Selected, on the selection's marks (preview mode): what is drawn of the
// dimension in the selected look of its parts, and the handles of the
// measured points; nothing on the picture.
TEST_F(SunpouScreenTest, SelectedInPreviewModeItsPartsAreMarkedAndItsPointsHaveHandles)
{
    dimension->selected = 1;
    canvas.PreviewMode = true;
    dimension->Draw(&canvas, nullptr, false);
    EXPECT_EQ(Ink(*canvas.Bitmap), 0);
    // Unflagged points: fuchsia squares with a red border, joined in red.
    EXPECT_TRUE(Near(overlay, 20, 10, clFuchsia, 0));
    EXPECT_TRUE(Near(overlay, 80, 10, clFuchsia, 0));
    EXPECT_TRUE(Near(overlay, 50, 10, clRed, 0));
    EXPECT_EQ(CountIn(overlay, clRed, 0, 15, 100, 60), 0);
    // The extension lines, the dimension line and the text's box in green.
    EXPECT_TRUE(Near(overlay, 20, 20, clGreen, 0));
    EXPECT_TRUE(Near(overlay, 80, 20, clGreen, 0));
    EXPECT_TRUE(Near(overlay, 35, 30, clGreen, 0));
    EXPECT_GT(CountIn(overlay, clGreen, 45, 30.5, 55, 34), 5);
    EXPECT_EQ(CountIn(overlay, kFont, 0, 0, 100, 60), 0);  // the box, not the text

    // Flagged: a lime first and a green second handle.
    overlay.FillRect(0, 0, 200, 120, clWhite);
    dimension->SelectAllVertices(true);
    dimension->Draw(&canvas, nullptr, false);
    EXPECT_TRUE(Near(overlay, 20, 10, clLime, 0));
    EXPECT_TRUE(Near(overlay, 80, 10, clGreen, 0));
    EXPECT_EQ(Ink(*canvas.Bitmap), 0);

    // Without the preview flag a selected dimension looks as usual.
    overlay.FillRect(0, 0, 200, 120, clWhite);
    canvas.PreviewMode = false;
    dimension->Draw(&canvas, nullptr, false);
    ExpectNormalLook(0, "selected, no preview");
}

TEST_F(SunpouScreenTest, HugeAndUnreadableValuesDrawWithoutFault)
{
    TSunpou d;
    for (const auto& [key, value] : {std::pair{"lx2", "1E308*10"}, std::pair{"ly2", "-1E308"},
                                     std::pair{"o2", "1E308"}, std::pair{"tht", "1E300"},
                                     std::pair{"sc", "1E300"}})
        d.ReadProperty(key, value);
    d.Draw(&canvas, nullptr, true);
    d.DrawTransformed(&canvas, nullptr, 0, 0, 1E300, 0, 1E300, 1, 1, false);
    d.selected = 1;
    canvas.PreviewMode = true;
    d.Draw(&canvas, nullptr, false);
    SUCCEED();
}

TEST_F(SunpouScreenTest, DrawTransformedPreviewsWithoutChangingTheFigure)
{
    dimension->DrawTransformed(&canvas, nullptr, 0, 0, 10, 0, 1, 1, 0, false);
    const DrawingSurface& s = *canvas.Bitmap;
    EXPECT_TRUE(Near(s, 30, 20, kPen));
    EXPECT_TRUE(Near(s, 90, 20, kPen));
    EXPECT_TRUE(Near(s, 40, 30, kPen));
    EXPECT_FALSE(Near(s, 20, 20, kPen, 2));
    EXPECT_EQ(dimension->GetLine()->ends[0].x, 20);
    EXPECT_GT(Ink(overlay), 0);  // the moved text box

    // Selected in preview mode: the handles of the moved flagged point only.
    canvas.Bitmap->FillRect(0, 0, 200, 120, clWhite);
    overlay.FillRect(0, 0, 200, 120, clWhite);
    dimension->selected = 1;
    dimension->GetLine()->ends[1].selected = 1;
    canvas.PreviewMode = true;
    dimension->DrawTransformed(&canvas, nullptr, 0, 0, 10, 5, 1, 1, 0, false);
    EXPECT_EQ(Ink(*canvas.Bitmap), 0);
    EXPECT_TRUE(Near(overlay, 20, 10, clFuchsia, 0));
    EXPECT_TRUE(Near(overlay, 90, 15, clGreen, 0));
    EXPECT_FALSE(Near(overlay, 80, 10, clGreen, 2));
}

// ----------------------------------------------------------- printer canvas

namespace {

// A printer canvas at 254 dpi (10 pixels per mm) on a 200 x 200 tile that
// shows the world from (0, 0) to (20, 20). The dimension measures
// (2, 2)-(18, 2) with offsets 1, 8 and 9: extension lines at x = 2 and 18
// from y = 3 to 11, the dimension line at y = 10, the text 16.0 on it from
// x = 5.5 to 14.5.
class SunpouPrinterTest : public testing::Test, protected figure_test::Printer {
protected:
    SunpouPrinterTest()
    {
        dimension = PageDimension();
    }
    bool Near(double x, double y, std::int64_t colour, int d = 2) const
    {
        const int px = int(std::lround(10 * x));
        const int py = 200 - int(std::lround(10 * y));
        for (int j = py - d; j <= py + d; ++j)
            for (int i = px - d; i <= px + d; ++i)
                if (i >= 0 && j >= 0 && i < 200 && j < 200 && tile.Pixel(i, j) == colour)
                    return true;
        return false;
    }
    int CountIn(std::int64_t colour, double x1, double y1, double x2, double y2) const
    {
        int n = 0;
        for (int py = 200 - int(10 * y2); py <= 200 - int(10 * y1); ++py)
            for (int px = int(10 * x1); px <= int(10 * x2); ++px)
                n += px >= 0 && py >= 0 && px < 200 && py < 200 && tile.Pixel(px, py) == colour;
        return n;
    }
    void ExpectLook(double dx, double dy, const char* what)
    {
        SCOPED_TRACE(what);
        EXPECT_TRUE(Near(2 + dx, 6 + dy, kPen));
        EXPECT_TRUE(Near(18 + dx, 6 + dy, kPen));
        EXPECT_TRUE(Near(4 + dx, 10 + dy, kPen));
        EXPECT_FALSE(Near(10 + dx, 2 + dy, kPen, 4));
        EXPECT_GT(CountIn(kFont, 5.5 + dx, 10.2 + dy, 14.5 + dx, 13 + dy), 20);
    }

    std::unique_ptr<TSunpou> dimension;
};

}  // namespace

TEST_F(SunpouPrinterTest, PrintDrawsTheLinesAndTheText)
{
    dimension->Print(canvas.get(), nullptr, 0);
    ExpectLook(0, 0, "Print");
}

TEST_F(SunpouPrinterTest, PlacedPrintingMovesEveryPart)
{
    dimension->PrintPlaced(canvas.get(), nullptr, 1, 2, 1, 1, 0, 0);
    ExpectLook(1, 2, "PrintPlaced");
    EXPECT_FALSE(Near(2, 6, kPen, 3));
    EXPECT_EQ(dimension->GetLine()->ends[0].x, 2);
}

TEST_F(SunpouPrinterTest, LineTypeNinePrintsOnlyTheText)
{
    dimension->lineType = 9;
    dimension->Print(canvas.get(), nullptr, 0);
    EXPECT_FALSE(Near(2, 6, kPen, 3));
    EXPECT_FALSE(Near(4, 10, kPen, 3));
    EXPECT_GT(CountIn(kFont, 5.5, 10.2, 14.5, 13), 20);
}

// ---------------------------------------------------------- metafile canvas

namespace {

// A metafile canvas at 254 dpi recording a 200 x 200 pixel page (y up): the
// records hold world millimetres times 10. The dimension is that of the
// printer test.
class SunpouMetafileTest : public testing::Test, protected figure_test::Metafile {
protected:
    SunpouMetafileTest()
    {
        dimension = PageDimension();
    }

    // The texts of the text records joined.
    QString Text()
    {
        QString text;
        for (const EmfRecord& r : Doc().records)
            if (r.type == emf::kExtTextOutW && r.text)
                text += r.text->text;
        return text;
    }
    int PensOf(std::uint32_t colour)
    {
        int n = 0;
        for (const EmfRecord& r : Doc().records)
            n += r.type == emf::kCreatePen && r.pen && r.pen->color == colour;
        return n;
    }

    std::unique_ptr<TSunpou> dimension;
};

constexpr std::uint32_t M = emf::kMoveToEx;
constexpr std::uint32_t L = emf::kLineTo;

}  // namespace

TEST_F(SunpouMetafileTest, TheThreeLinesThenTheText)
{
    dimension->DrawToMetafile(canvas.get(), nullptr, 0);
    EXPECT_EQ(Path(), (std::vector<std::pair<std::uint32_t, QPoint>>{
                          {M, {20, 30}}, {L, {20, 110}},     // extension line 1
                          {M, {180, 30}}, {L, {180, 110}},   // extension line 2
                          {M, {20, 100}}, {L, {180, 100}}}));  // dimension line
    EXPECT_EQ(Text(), "16.0");
    EXPECT_GT(PensOf(kPen), 0);
}

TEST_F(SunpouMetafileTest, PlacedDrawingMovesEveryPart)
{
    dimension->DrawToMetafilePlaced(canvas.get(), nullptr, 1, 2, 1, 1, 0, 0);
    EXPECT_EQ(Path(), (std::vector<std::pair<std::uint32_t, QPoint>>{
                          {M, {30, 50}}, {L, {30, 130}},
                          {M, {190, 50}}, {L, {190, 130}},
                          {M, {30, 120}}, {L, {190, 120}}}));
    EXPECT_EQ(Text(), "16.0");
}

TEST_F(SunpouMetafileTest, LineTypeNineWritesOnlyTheText)
{
    dimension->lineType = 9;
    dimension->DrawToMetafile(canvas.get(), nullptr, 0);
    EXPECT_TRUE(Path().empty());
    EXPECT_EQ(Text(), "16.0");
}
