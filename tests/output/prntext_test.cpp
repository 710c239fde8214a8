// Texts on the output canvases: the layout of the pieces (read back from the
// metafile canvas's records, where positions and fonts are exact), the
// glyphs on a printer tile, the fit rule, the raise and lower codes, colours,
// underline and strike-out, and the text boxes.

#include "geometry/textbox.h"
#include "output/metacanvas2d.h"
#include "output/pagemetrics.h"
#include "output/prncanvas2d.h"
#include "platform/emf.h"
#include "platform/emfreader.h"
#include "platform/encoding.h"
#include "platform/fontmap.h"
#include "platform/mappedsurface.h"
#include "platform/surface.h"
#include "render/palette.h"

#include "tests/common/emf_readback.h"

#include <QFontInfo>
#include <QLineF>
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// 254 dpi: 10 page pixels per millimetre.
constexpr int kDpi = 254;
constexpr double kK = 10.0;

int Px(double mm)
{
    return int(std::round(mm * kK));
}

PrinterPageInfo PageInfo()
{
    PrinterPageInfo info;
    info.dpiX = kDpi;
    info.dpiY = kDpi;
    return info;
}

// ------------------------------------------------------------ metafile

// One character as the metafile holds it: its text, reference point, font
// and colour.
struct Piece {
    QString text;
    QPoint at;
    EmfFont font;
    std::uint32_t color = 0;
};

struct Segment {
    QPoint from, to;
};

struct MetaRig : kuvo_test::EmfReadBack {
    TDPalette palette;
    PrinterPageInfo info = PageInfo();
    EmfRecorder recorder{EmfDevice::AtResolution(1000, 1000, kDpi)};
    TDMetaCanvas2d canvas{1000, 1000, &palette, &info};

    MetaRig() : EmfReadBack(recorder)
    {
        canvas.Target = &recorder;
        canvas.PixelsPerMm = kK;
        canvas.SetTextColor(clBlack);
        canvas.SetFont(false, false, false, false, "");
        canvas.SetTextMetrics(4.0, 4.0, 1.0, 0.0);
    }

    const EmfDocument& Read() { return Doc(); }

    std::vector<Piece> Pieces()
    {
        std::vector<Piece> pieces;
        std::map<std::int64_t, EmfFont> fonts;
        EmfFont font;
        std::uint32_t color = 0;
        for (const EmfRecord& r : Read().records) {
            if (r.type == emf::kExtCreateFontIndirectW && r.font && !r.values.empty())
                fonts[r.values[0]] = *r.font;
            else if (r.type == emf::kSelectObject && !r.values.empty() && fonts.count(r.values[0]))
                font = fonts[r.values[0]];
            else if (r.type == emf::kSetTextColor && !r.values.empty())
                color = std::uint32_t(r.values[0]);
            else if (r.type == emf::kExtTextOutW && r.text)
                pieces.push_back(Piece{r.text->text, r.text->reference, font, color});
        }
        return pieces;
    }

    std::vector<Segment> Segments()
    {
        std::vector<Segment> segments;
        QPoint position;
        for (const EmfRecord& r : Read().records) {
            if (r.type == emf::kMoveToEx && !r.points.empty())
                position = r.points[0];
            else if (r.type == emf::kLineTo && !r.points.empty()) {
                segments.push_back(Segment{position, r.points[0]});
                position = r.points[0];
            }
        }
        return segments;
    }

    // The colour of the last pen created.
    std::uint32_t LastPenColor()
    {
        std::uint32_t color = 0xFFFFFFFF;
        for (const EmfRecord& r : Read().records)
            if (r.type == emf::kCreatePen && r.pen)
                color = r.pen->color;
        return color;
    }
};

QString Q(const char8_t* utf8)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(utf8));
}

// The box of every segment's end points, inclusive.
QRect BoundsOf(const std::vector<Segment>& segments)
{
    int minX = std::numeric_limits<int>::max(), minY = minX;
    int maxX = std::numeric_limits<int>::min(), maxY = maxX;
    for (const Segment& s : segments)
        for (QPoint p : {s.from, s.to}) {
            minX = std::min(minX, p.x());
            minY = std::min(minY, p.y());
            maxX = std::max(maxX, p.x());
            maxY = std::max(maxY, p.y());
        }
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

// ------------------------------------------------------------- printer

// A printer tile mapped as the page output maps it: page pixel (X, Y) lands
// on the tile pixel (X, height - Y), y growing upward in the world.
struct PrinterRig {
    static constexpr int kSize = 400;
    TDPalette palette;
    PrinterPageInfo info = PageInfo();
    DrawingSurface tile{kSize, kSize};
    MappedSurface device{tile};
    TDPrnCanvas2d canvas{kSize, kSize, &palette, &info};

    PrinterRig()
    {
        device.SetMapMode(MapMode::Isotropic);
        device.SetWindowExt(kSize, kSize);
        device.SetViewportExt(kSize, -kSize);
        device.SetWindowOrg(0, 0);
        device.SetViewportOrg(0, kSize);
        canvas.Target = &device;
        canvas.TileBitmap = &tile;
        canvas.PixelsPerMm = kK;
        canvas.SetTextColor(clBlack);
        canvas.SetFont(false, false, false, false, "");
        canvas.SetTextMetrics(4.0, 4.0, 1.0, 0.0);
    }

    // The tile pixels that are not white.
    std::vector<QPoint> Ink() const
    {
        std::vector<QPoint> ink;
        for (int y = 0; y < tile.Height(); ++y)
            for (int x = 0; x < tile.Width(); ++x)
                if (tile.Pixel(x, y) != std::int64_t(clWhite))
                    ink.emplace_back(x, y);
        return ink;
    }

    // A world point on the tile.
    static QPointF OnTile(double xMm, double yMm) { return QPointF(xMm * kK, kSize - yMm * kK); }
};

double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

// Inside the polygon or within margin pixels of its outline.
bool NearPolygon(const QPolygonF& polygon, QPointF p, double margin)
{
    if (polygon.containsPoint(p, Qt::OddEvenFill))
        return true;
    for (int i = 0; i < polygon.size(); ++i)
        if (DistanceToSegment(p, polygon[i], polygon[(i + 1) % polygon.size()]) <= margin)
            return true;
    return false;
}

// ================================================================ tests

TEST(PrnTextFitRule, TrimmedLengthAndStrippedText)
{
    struct Case {
        const char* name;
        AnsiString text;
        int trimmed;
        AnsiString stripped;
    };
    const Case cases[] = {
        {"plain", "ABC", 3, "ABC"},
        {"one full-width dot", Sjis(u8"AB・"), 2, "AB"},
        {"two dots of both widths", Sjis(u8"AB・") + "\xA5", 2, "AB"},
        {"dots only", Sjis(u8"・・"), 0, ""},
        {"dot inside", Sjis(u8"A・B"), 3, Sjis(u8"A・B")},
        {"empty", "", 0, ""},
        // A full-width character whose trail byte is the half-width dot's
        // byte is no dot.
        {"trail byte 0xA5", "A\x83\xA5", 2, "A\x83\xA5"},
        // A lead byte at the end is a character of its own.
        {"lone lead byte", "A\x82", 2, "A\x82"},
        {"lone lead byte after dots", Sjis(u8"A・") + "\x82", 3, Sjis(u8"A・") + "\x82"},
    };
    MetaRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rig.canvas.TrimmedLength(c.text), c.trimmed);
        int length = -1;
        EXPECT_EQ(rig.canvas.StripTrailingDots(c.text, length), c.stripped);
        EXPECT_EQ(length, c.trimmed);
    }
}

// "AB・" fitted into 20 mm at a width of 4 mm: the dot is dropped and A and B
// (2 mm cells) get the pitch (20 - 2 - 2) / 1 = 16 mm.
TEST(PrnTextFitRule, TrailingDotIsDroppedAndTheRestSpread)
{
    MetaRig rig;
    rig.canvas.DrawText(Sjis(u8"AB・"), nullptr, 10.0, 50.0, 20.0);
    const std::vector<Piece> pieces = rig.Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].text, "A");
    EXPECT_EQ(pieces[0].at, QPoint(Px(11.0), Px(50.0)));  // the cell's top centre
    EXPECT_EQ(pieces[1].text, "B");
    EXPECT_EQ(pieces[1].at, QPoint(Px(10.0 + 2.0 + 16.0 + 1.0), Px(50.0)));
}

TEST(PrnTextFitRule, SpreadTextOnAPrinterTile)
{
    PrinterRig rig;
    rig.canvas.DrawText(Sjis(u8"AB・"), nullptr, 2.0, 30.0, 20.0);
    const std::vector<QPoint> ink = rig.Ink();
    ASSERT_FALSE(ink.empty());
    bool a = false;
    bool b = false;
    for (const QPoint& p : ink) {
        // A's cell is 20..40, B's 200..220 (page pixels); a dot laid out
        // after them would reach 380..400.
        const bool inA = p.x() >= 10 && p.x() < 50;
        const bool inB = p.x() >= 190 && p.x() < 230;
        EXPECT_TRUE(inA || inB) << p.x() << "," << p.y();
        a = a || inA;
        b = b || inB;
        // The cells hang below their top edge at 30 mm.
        EXPECT_GE(p.y(), PrinterRig::kSize - Px(30.0));
        EXPECT_LT(p.y(), PrinterRig::kSize - Px(26.0));
    }
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
}

TEST(PrnTextFitRule, FitModeCases)
{
    struct Case {
        const char* name;
        AnsiString text;
        double fit;
        std::vector<QString> texts;
        std::vector<double> centresMm;  // reference x of each piece, from x = 0
    };
    // Width 4: full-width cells 4 mm, half-width 2 mm.
    const Case cases[] = {
        // One character: fit mode with pitch 0.
        {"single character", "A", 30.0, {"A"}, {1.0}},
        // Only dots (n' = 0): the whole text is spread, dots included.
        {"dots only", Sjis(u8"・・"), 20.0, {Q(u8"・"), Q(u8"・")}, {2.0, 18.0}},
        // n' = 1: the whole text, its dot included: pitch (20 - 4 - 2) / 1.
        {"one character and a dot", Sjis(u8"A・"), 20.0, {"A", Q(u8"・")}, {1.0, 18.0}},
        // A full-width last character counts a full cell: (30 - 4 - 2) / 1.
        {"full-width last", Sjis(u8"Aあ・"), 30.0, {"A", Q(u8"あ")}, {1.0, 28.0}},
        // The codes are removed without effect: (20 - 2 - 2) / 1.
        {"raise code removed", Sjis(u8"x^u2・"), 20.0, {"x", "2"}, {1.0, 19.0}},
        {"lower code removed", Sjis(u8"x^d2・"), 20.0, {"x", "2"}, {1.0, 19.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetaRig rig;
        rig.canvas.DrawText(c.text, nullptr, 0.0, 50.0, c.fit);
        const std::vector<Piece> pieces = rig.Pieces();
        ASSERT_EQ(pieces.size(), c.texts.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].text, c.texts[i]);
            EXPECT_EQ(pieces[i].at, QPoint(Px(c.centresMm[i]), Px(50.0)));
            EXPECT_EQ(pieces[i].font.height, 40);  // full size: the codes did not apply
        }
    }
}

// "x^u2": 2 at half size at the top of the line; "x^d2": lowered by half the
// height.
TEST(PrnTextCodes, RaiseAndLower)
{
    struct Case {
        const char* name;
        AnsiString text;
        double dropMm;
    };
    const Case cases[] = {{"raise", "x^u2", 0.0}, {"lower", "x^d2", 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetaRig rig;
        rig.canvas.DrawText(c.text, nullptr, 10.0, 50.0, 0.0);
        const std::vector<Piece> pieces = rig.Pieces();
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[0].text, "x");
        EXPECT_EQ(pieces[0].font.height, 40);
        EXPECT_EQ(pieces[0].at, QPoint(Px(11.0), Px(50.0)));
        EXPECT_EQ(pieces[1].text, "2");
        EXPECT_EQ(pieces[1].font.height, 20);
        // After x's 2 mm and the 1 mm pitch, a 2 mm cell: its centre 1 mm in.
        EXPECT_EQ(pieces[1].at, QPoint(Px(10.0 + 3.0 + 1.0), Px(50.0 - c.dropMm)));
    }
}

TEST(PrnTextCodes, LoweredCharacterTurnsWithTheLine)
{
    MetaRig rig;
    rig.canvas.SetTextMetrics(4.0, 4.0, 0.0, 90.0);
    rig.canvas.DrawText("^dA", nullptr, 50.0, 50.0, 0.0);
    const std::vector<Piece> pieces = rig.Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    // Lowered across the upward baseline: 2 mm toward +x; the cell's centre
    // 1 mm up the line.
    EXPECT_EQ(pieces[0].at, QPoint(Px(52.0), Px(51.0)));
    EXPECT_EQ(pieces[0].font.height, 20);
}

TEST(PrnTextCodes, CaretsAndTrailBytes)
{
    struct Case {
        const char* name;
        AnsiString text;
        std::vector<QString> texts;
        std::vector<int> heights;
    };
    const Case cases[] = {
        // The caret is lost and takes no room.
        {"caret before a letter", "^a", {"a"}, {40}},
        {"caret at the end", "A^", {"A"}, {40}},
        // A caret after a caret is drawn; the u after it is a plain letter.
        {"two carets", "^^u", {"^", "u"}, {40, 40}},
        // A trail byte equal to "^" is part of its character.
        {"trail byte caret", "\x81\x5Eu", {Q(u8"／"), "u"}, {40, 40}},
        {"raised full-width", Sjis(u8"^uあ"), {Q(u8"あ")}, {20}},
        {"lone lead byte", "A\x82", {"A"}, {40}},
        {"only a lone lead byte", "\x82", {}, {}},
        // Not a trailing dot: the lone lead byte ends the text.
        {"lone lead byte after a dot", Sjis(u8"A・") + "\x82", {"A", Q(u8"・")}, {40, 40}},
        {"empty", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetaRig rig;
        rig.canvas.DrawText(c.text, nullptr, 10.0, 50.0, 0.0);
        const std::vector<Piece> pieces = rig.Pieces();
        ASSERT_EQ(pieces.size(), c.texts.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].text, c.texts[i]);
            EXPECT_EQ(pieces[i].font.height, c.heights[i]);
        }
    }
}

// A full-width character advances by the width, a half-width one by half of
// it, each plus the pitch; a raised character by half the width.
TEST(PrnTextLayout, AdvancesAndPitch)
{
    MetaRig rig;
    rig.canvas.DrawText(Sjis(u8"あAい^uうB"), nullptr, 0.0, 50.0, 0.0);
    const std::vector<Piece> pieces = rig.Pieces();
    ASSERT_EQ(pieces.size(), 5u);
    // Cell starts: 0; 4 + 1 = 5; 5 + 2 + 1 = 8; 8 + 4 + 1 = 13; 13 + 2 + 1 = 16.
    const double centres[] = {2.0, 6.0, 10.0, 14.0, 17.0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pieces[i].at, QPoint(Px(centres[i]), Px(50.0))) << i;
    // Full-width pieces: Shift-JIS, half the cell as the average width (the
    // canvas's -floor(w / 2 k), whose magnitude the record keeps).
    EXPECT_EQ(pieces[0].font.charSet, 128);
    EXPECT_EQ(pieces[0].font.width, 20);
    EXPECT_EQ(pieces[1].font.charSet, 1);
    EXPECT_EQ(pieces[1].font.width, 0);
    EXPECT_EQ(pieces[3].font.width, 10);  // the raised one: a 2 mm cell
    EXPECT_EQ(pieces[3].font.height, 20);
}

TEST(PrnTextLayout, NinetyDegreesAdvancesUpward)
{
    MetaRig rig;
    rig.canvas.SetTextMetrics(4.0, 4.0, 1.0, 90.0);
    rig.canvas.DrawText("AB", nullptr, 50.0, 20.0, 0.0);
    const std::vector<Piece> pieces = rig.Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].at, QPoint(Px(50.0), Px(21.0)));
    EXPECT_EQ(pieces[1].at, QPoint(Px(50.0), Px(24.0)));
    for (const Piece& p : pieces) {
        EXPECT_EQ(p.font.escapement, -900);
        EXPECT_EQ(p.font.orientation, -900);
    }
}

TEST(PrnTextLayout, LinesRunDownwardWithoutTheYUpFlag)
{
    MetaRig rig;
    rig.canvas.YUp = false;
    rig.canvas.SetTextMetrics(4.0, 4.0, 1.0, 90.0);
    rig.canvas.DrawText("AB", nullptr, 50.0, 50.0, 0.0);
    const std::vector<Piece> pieces = rig.Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    // The line position steps down by 3 mm; each piece's own reference point
    // still sits half a cell along the angle.
    EXPECT_EQ(pieces[0].at, QPoint(Px(50.0), Px(51.0)));
    EXPECT_EQ(pieces[1].at, QPoint(Px(50.0), Px(48.0)));
}

TEST(PrnTextLayout, EscapementIsTheNegatedAngleWithinATurn)
{
    struct Case {
        double angle;
        int escapement;
    };
    const Case cases[] = {{0.0, 0},      {30.0, -300},    {-30.0, 300},   {90.0, -900}, {360.04, 0},
                          {400.0, -400}, {-400.0, 400},   {12.34, -123},  {std::numeric_limits<double>::infinity(), 0},
                          {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        MetaRig rig;
        rig.canvas.SetTextMetrics(4.0, 4.0, 1.0, c.angle);
        rig.canvas.DrawTextPiece("A", "", c.angle, 4.0, 2.0, 50.0, 50.0);
        const std::vector<Piece> pieces = rig.Pieces();
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].font.escapement, c.escapement);
    }
}

// Sizes and positions from a drawing file: nothing undefined, nothing huge.
TEST(PrnTextLayout, ExtremeValuesStayDefined)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {nan, 1e300, -1e300, std::numeric_limits<double>::infinity()};
    for (double v : values) {
        SCOPED_TRACE(v);
        MetaRig rig;
        rig.canvas.SetTextMetrics(v, v, v, v);
        rig.canvas.DrawText(Sjis(u8"Aあ^uB・"), nullptr, v, v, v);
        rig.canvas.DrawText(Sjis(u8"AB"), nullptr, v, v, v);
        PrinterRig printer;
        printer.canvas.SetTextMetrics(v, v, v, v);
        printer.canvas.DrawText(Sjis(u8"Aあ"), nullptr, v, v, v);
    }
}

TEST(PrnTextLayout, DrawingFactorScalesPositionsSizesAndTheSpan)
{
    MetaRig rig;
    rig.canvas.DrawingFactor = 2.0;
    rig.canvas.DrawText(Sjis(u8"AB・"), nullptr, 2.0, 10.0, 20.0);
    const std::vector<Piece> pieces = rig.Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    // x 4 mm, width 8, span 40: pitch (40 - 4 - 4) / 1 = 32.
    EXPECT_EQ(pieces[0].at, QPoint(Px(6.0), Px(20.0)));
    EXPECT_EQ(pieces[1].at, QPoint(Px(4.0 + 4.0 + 32.0 + 2.0), Px(20.0)));
    EXPECT_EQ(pieces[0].font.height, 80);
}

// The face reaches the metafile as the drawing names it.
TEST(PrnTextFonts, FaceWeightAndItalic)
{
    MetaRig rig;
    rig.canvas.SetFont(true, true, false, false, Sjis(u8"ＭＳ 明朝"));
    rig.canvas.DrawText("A", nullptr, 10.0, 50.0, 0.0);
    rig.canvas.SetFont(false, false, false, false, "");
    rig.canvas.DrawText("B", nullptr, 10.0, 50.0, 0.0);
    const std::vector<Piece> pieces = rig.Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].font.faceName, Q(u8"ＭＳ 明朝"));
    EXPECT_EQ(pieces[0].font.weight, 700);
    EXPECT_EQ(pieces[0].font.italic, 1);
    EXPECT_EQ(pieces[1].font.faceName, Q(u8"ＭＳ ゴシック"));
    EXPECT_EQ(pieces[1].font.weight, 0);
    EXPECT_EQ(pieces[1].font.italic, 0);
    EXPECT_EQ(pieces[1].font.underline, 0);
    EXPECT_EQ(pieces[1].font.clipPrecision, 16);
}

TEST(PrnTextFonts, EmptyPieceFaceKeepsTheTargetsFace)
{
    MetaRig rig;
    rig.canvas.DrawTextPiece("A", Sjis(u8"ＭＳ 明朝"), 0.0, 4.0, 2.0, 50.0, 10.0);
    rig.canvas.DrawTextPiece("B", "", 0.0, 4.0, 2.0, 50.0, 10.0);
    const std::vector<Piece> pieces = rig.Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].font.faceName, Q(u8"ＭＳ 明朝"));
}

TEST(PrnTextColours, TextColourRules)
{
    TDPalette palette;
    struct Case {
        const char* name;
        bool literal;
        int colorIndex;
        bool grey;
        TColor expected;
    };
    const Case cases[] = {
        {"palette colour 2 by default", false, 2, false, palette.GetColor(2)},
        {"literal colour", true, 2, false, clRed},
        {"literal colour in grey mode", true, 2, true, clRed},
        {"palette colour in grey mode", false, 2, true, palette.GetColor(2)},
        {"negative index: background", false, -1, false, palette.GetColor(0)},
        {"index modulo 230", false, 231, false, palette.GetColor(1)},
        {"index beyond the palette: white", false, 229, false, clWhite},
    };
    ASSERT_LT(palette.Count(), 230);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetaRig rig;
        rig.canvas.TextAttributes = TFontAttributes();
        if (c.literal)
            rig.canvas.SetTextColor(clRed);
        rig.canvas.TextAttributes.ColorIndex = c.colorIndex;
        rig.canvas.GreyMode = c.grey;
        rig.canvas.DrawText("A", nullptr, 10.0, 50.0, 0.0);
        const std::vector<Piece> pieces = rig.Pieces();
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].color, ColorToRGB(c.expected) & 0xFFFFFF);
    }
}

// The lines are drawn along the caller's box, whose corners run bottom
// left, top left, top right, bottom right: the underline on the bottom edge,
// the strike-out through the middle, in the colour index's pen.
TEST(PrnTextLines, UnderlineAndStrikeOutFollowTheBox)
{
    TAQuad box;
    TextBoxQuadDeg(2, box, 10.0, 10.0, 20.0, 4.0, 0.0, 0.0, 0.0);
    struct Case {
        const char* name;
        bool underline;
        bool strikeOut;
        std::vector<int> rowsMm;
    };
    const Case cases[] = {{"underline", true, false, {10}},
                          {"strike-out", false, true, {12}},
                          {"both", true, true, {10, 12}},
                          {"neither", false, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetaRig rig;
        rig.canvas.SetFont(false, false, c.underline, c.strikeOut, "");
        rig.canvas.SetPenWidth(0.0);
        rig.canvas.SetTextMetrics(4.0, 4.0, 0.0, 0.0);
        rig.canvas.DrawText(Sjis(u8"下線"), &box, 10.0, 14.0, 20.0);
        std::vector<int> rows;
        for (const Segment& s : rig.Segments()) {
            EXPECT_EQ(s.from.y(), s.to.y());
            EXPECT_EQ(std::min(s.from.x(), s.to.x()), Px(10.0));
            EXPECT_EQ(std::max(s.from.x(), s.to.x()), Px(30.0));
            rows.push_back(s.from.y());
        }
        std::vector<int> expected;
        for (int mm : c.rowsMm)
            expected.push_back(Px(mm));
        EXPECT_EQ(rows, expected);
        if (!expected.empty()) {
            EXPECT_EQ(rig.LastPenColor(), ColorToRGB(rig.palette.GetColor(2)) & 0xFFFFFF);
        }
        // The glyphs never carry the font's own lines.
        for (const Piece& p : rig.Pieces()) {
            EXPECT_EQ(p.font.underline, 0);
            EXPECT_EQ(p.font.strikeOut, 0);
        }
    }
}

TEST(PrnTextLines, NoBoxNoLines)
{
    MetaRig rig;
    rig.canvas.SetFont(false, false, true, true, "");
    rig.canvas.DrawText("AB", nullptr, 10.0, 14.0, 0.0);
    EXPECT_TRUE(rig.Segments().empty());
    EXPECT_EQ(rig.Pieces().size(), 2u);
}

TEST(PrnTextBoxes, FrameByAnchor)
{
    struct Case {
        const char* name;
        int anchor;
        double angle;
        bool yUp;
        QRect expected;  // page pixels, inclusive
    };
    const Case cases[] = {
        // Width 10, height 4 about (20, 20) mm.
        {"centre", 8, 0.0, true, QRect(QPoint(150, 180), QPoint(250, 220))},
        {"top left", 0, 0.0, true, QRect(QPoint(200, 160), QPoint(300, 200))},
        {"codes above 8 count as 0", 9, 0.0, true, QRect(QPoint(200, 160), QPoint(300, 200))},
        {"bottom right", 4, 0.0, true, QRect(QPoint(100, 200), QPoint(200, 240))},
        // A quarter turn: counterclockwise with y up, clockwise without.
        {"bottom left turned", 2, 1.5707963267948966, true, QRect(QPoint(160, 200), QPoint(200, 300))},
        {"bottom left turned, y down", 2, 1.5707963267948966, false, QRect(QPoint(200, 100), QPoint(240, 200))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetaRig rig;
        rig.canvas.YUp = c.yUp;
        rig.canvas.SetPenWidth(0.0);
        rig.canvas.SetPenColor(999, clBlack);
        rig.canvas.SetPenStyle(1);
        rig.canvas.DrawTextBoxFrame(c.anchor, c.angle, 4.0, 10.0, 20.0, 20.0);
        const std::vector<Segment> segments = rig.Segments();
        ASSERT_FALSE(segments.empty());
        EXPECT_EQ(BoundsOf(segments), c.expected);
    }
}

TEST(PrnTextBoxes, FillCoversTheTurnedBoxOnly)
{
    PrinterRig rig;
    rig.canvas.SetBrushStyle(1);
    rig.canvas.SetBrushColor(999, clBlue);
    rig.canvas.SetPenStyle(-1);
    const double angle = 30.0 * 3.141592653589793 / 180.0;
    rig.canvas.FillTextBox(8, angle, 4.0, 10.0, 20.0, 20.0);
    TAQuad q;
    TextBoxQuadRad(8, q, 20.0, 20.0, 10.0, 4.0, angle);
    const QPolygonF box{PrinterRig::OnTile(q.x1, q.y1), PrinterRig::OnTile(q.x2, q.y2),
                        PrinterRig::OnTile(q.x3, q.y3), PrinterRig::OnTile(q.x4, q.y4)};
    int filled = 0;
    for (const QPoint& p : rig.Ink()) {
        EXPECT_EQ(rig.tile.Pixel(p.x(), p.y()), std::int64_t(clBlue));
        ASSERT_TRUE(NearPolygon(box, QPointF(p), 1.0)) << p.x() << "," << p.y();
        ++filled;
    }
    // 10 x 4 mm at 10 pixels per millimetre.
    EXPECT_NEAR(filled, 4000, 150);
    EXPECT_EQ(rig.tile.Pixel(200, 200), std::int64_t(clBlue));  // the centre
}

// "日本語" at 30 degrees: glyphs on a printer tile in the substituted IPA
// face, inside the turned box of the text.
TEST(PrnTextJapanese, RotatedCharactersOnAPrinterTile)
{
    PrinterRig rig;
    rig.canvas.SetTextMetrics(4.0, 4.0, 0.0, 30.0);
    rig.canvas.DrawText(Sjis(u8"日本語"), nullptr, 5.0, 25.0, 0.0);

    const QString family = QFontInfo(PreparedFont(rig.tile.Font()).Font()).family();
    EXPECT_TRUE(family.startsWith("IPA")) << family.toStdString();
    // On the tile (y down) the mapping turns the escapement back.
    EXPECT_EQ(rig.tile.Font().escapement, 300);

    TAQuad q;
    TextBoxQuadDeg(0, q, 5.0, 25.0, 12.0, 4.0, 30.0, 0.0, 0.0);
    const QPolygonF box{PrinterRig::OnTile(q.x1, q.y1), PrinterRig::OnTile(q.x2, q.y2),
                        PrinterRig::OnTile(q.x3, q.y3), PrinterRig::OnTile(q.x4, q.y4)};
    const std::vector<QPoint> ink = rig.Ink();
    EXPECT_GT(ink.size(), 200u);
    for (const QPoint& p : ink)
        ASSERT_TRUE(NearPolygon(box, QPointF(p), 3.0)) << p.x() << "," << p.y();
    // The line rises to the right: the right third of the ink lies higher
    // on the tile than the left third.
    const auto [minX, maxX] = std::minmax_element(ink.begin(), ink.end(),
                                                  [](QPoint a, QPoint b) { return a.x() < b.x(); });
    const int third = (maxX->x() - minX->x()) / 3;
    double leftY = 0, rightY = 0;
    int left = 0, right = 0;
    for (const QPoint& p : ink) {
        if (p.x() < minX->x() + third) {
            leftY += p.y();
            ++left;
        } else if (p.x() > maxX->x() - third) {
            rightY += p.y();
            ++right;
        }
    }
    ASSERT_GT(left, 0);
    ASSERT_GT(right, 0);
    EXPECT_LT(rightY / right, leftY / left - 20.0);
}

TEST(PrnTextJapanese, RotatedCharactersInAMetafile)
{
    MetaRig rig;
    rig.canvas.SetTextMetrics(4.0, 4.0, 0.0, 30.0);
    rig.canvas.DrawText(Sjis(u8"日本語"), nullptr, 5.0, 25.0, 0.0);
    const std::vector<Piece> pieces = rig.Pieces();
    const QString texts[] = {Q(u8"日"), Q(u8"本"), Q(u8"語")};
    ASSERT_EQ(pieces.size(), 3u);
    const double a = 30.0 * 3.141592653589793 / 180.0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i].text, texts[i]);
        const double along = 4.0 * i + 2.0;
        EXPECT_EQ(pieces[i].at, QPoint(Px(5.0 + std::cos(a) * along), Px(25.0 + std::sin(a) * along)));
        EXPECT_EQ(pieces[i].font.escapement, -300);
        EXPECT_EQ(pieces[i].font.orientation, -300);
        EXPECT_EQ(pieces[i].font.faceName, Q(u8"ＭＳ ゴシック"));
        EXPECT_EQ(pieces[i].font.charSet, 128);
        EXPECT_EQ(pieces[i].font.height, 40);
        EXPECT_EQ(pieces[i].font.width, 20);  // the magnitude of the canvas's -20
    }
}

TEST(PrnTextTarget, NothingWithoutATarget)
{
    TDPalette palette;
    PrinterPageInfo info = PageInfo();
    TDPrnCanvas2d canvas(100, 100, &palette, &info);
    canvas.SetFont(false, false, true, true, "");
    TAQuad box;
    canvas.DrawText(Sjis(u8"日本"), &box, 1.0, 1.0, 10.0);
    canvas.DrawTextPiece("A", "", 0.0, 4.0, 2.0, 1.0, 1.0);
    canvas.DrawTextBoxFrame(0, 0.0, 4.0, 10.0, 1.0, 1.0);
    canvas.FillTextBox(0, 0.0, 4.0, 10.0, 1.0, 1.0);
}

// Texts draw only their glyphs and leave the target's background mode and
// raster mode as a text figure needs them.
TEST(PrnTextTarget, GlyphsOnlyAndCopyMode)
{
    PrinterRig rig;
    rig.device.SetBackgroundMode(BackgroundMode::Opaque);
    rig.device.SetBackgroundColor(clRed);
    rig.canvas.SetPenMode(14);
    rig.canvas.DrawText("A", nullptr, 5.0, 25.0, 0.0);
    EXPECT_EQ(rig.device.GetBackgroundMode(), BackgroundMode::Opaque);
    EXPECT_EQ(rig.device.GetRasterMode(), RasterMode::Copy);
    EXPECT_EQ(rig.device.Brush().style, BrushStyle::Clear);
    for (const QPoint& p : rig.Ink())
        EXPECT_EQ(rig.tile.Pixel(p.x(), p.y()), std::int64_t(clBlack));
}

}  // namespace
