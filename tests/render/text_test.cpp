#include "render/pathcapture.h"
#include "platform/encoding.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include <QFontInfo>
#include "tests/common/pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A white canvas of w x h pixels showing the world from (0, 0) at k pixels
// per mm: world (x, y) is pixel (k x, h - k y).
struct TextCanvas {
    TDPalette palette;
    TDCanvas2d canvas;

    TextCanvas(int w, int h, double k) : canvas(w, h, &palette)
    {
        canvas.SetWindow(0, 0, w / k, h / k);
        canvas.Clear();
        canvas.SetTextColor(clBlack);
    }
    DrawingSurface& bitmap() { return *canvas.Bitmap; }
};

// Bounding box of the pixels that are not white in the columns [x1, x2).
QRect InkBox(const DrawingSurface& s, int x1 = 0, int x2 = std::numeric_limits<int>::max())
{
    QRect box;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = std::max(0, x1); x < std::min(s.Width(), x2); ++x)
            if (s.Pixel(x, y) != clWhite)
                box |= QRect(x, y, 1, 1);
    return box;
}

int CountInk(const DrawingSurface& s)
{
    return surface_test::Ink(s);
}

using surface_test::SamePixels;

const TAQuad kNoCorners{};

}  // namespace

// ---------------------------------------------------------------- state

TEST(CanvasText, SettersStoreTheTextState)
{
    TextCanvas t(40, 40, 1);
    TDCanvas2d& c = t.canvas;
    EXPECT_EQ(c.TextAttributes.FaceName, Sjis(u8"ＭＳ ゴシック"));
    c.SetFont(true, true, false, false, Sjis(u8"ＭＳ 明朝"));
    EXPECT_EQ(c.TextAttributes.Weight, 700);
    EXPECT_EQ(c.TextAttributes.Italic, 1);
    EXPECT_EQ(c.TextAttributes.FaceName, Sjis(u8"ＭＳ 明朝"));
    c.SetFont(false, false, true, true, "");
    EXPECT_EQ(c.TextAttributes.Weight, 0);
    EXPECT_EQ(c.TextAttributes.Underline, 1);
    EXPECT_EQ(c.TextAttributes.StrikeOut, 1);
    EXPECT_EQ(c.TextAttributes.FaceName, Sjis(u8"ＭＳ ゴシック"));
    c.SetTextMetrics(2.5, 4, 0.5, 30);
    EXPECT_EQ(c.TextAttributes.CharWidth, 2.5);
    EXPECT_EQ(c.TextAttributes.CharHeight, 4);
    EXPECT_EQ(c.TextAttributes.Spacing, 0.5);
    EXPECT_EQ(c.TextAttributes.Angle, 30);
    c.SetTextColor(clRed);
    EXPECT_TRUE(c.TextAttributes.ColorSet);
    EXPECT_EQ(c.TextAttributes.TextColor, clRed);
}

// ---------------------------------------------------------------- pieces

TEST(CanvasText, EscapementIsTheAngleInTenthsWithinOneTurn)
{
    struct Case {
        double angle;
        int escapement;
    };
    const Case cases[] = {
        {0, 0},        {30, 300},       {360.04, 0},    {-30, -300},   {359.96, 0},
        {725, 50},     {-400, -400},    {12.34, 123},   {-0.04, 0},    {std::nan(""), 0},
        {1e300, 0},
    };
    TextCanvas t(40, 40, 10);
    for (const Case& k : cases) {
        t.canvas.DrawTextPiece("A", "", 1, 1, k.angle, 1, 2);
        EXPECT_EQ(t.bitmap().Font().escapement, k.escapement) << k.angle;
    }
}

TEST(CanvasText, PieceFontFollowsCellSizeZoomAndCharacterKind)
{
    TextCanvas t(200, 100, 10);
    TDCanvas2d& c = t.canvas;
    c.SetFont(true, true, true, true, "");
    c.DrawTextPiece("A", c.TextAttributes.FaceName, 3, 2, 0, 1, 5);
    SurfaceFont f = t.bitmap().Font();
    EXPECT_EQ(f.height, 30);  // -floor(-10 * 3)
    EXPECT_EQ(f.width, 0);
    EXPECT_EQ(f.charSet, 1);
    EXPECT_EQ(f.weight, 700);
    EXPECT_TRUE(f.italic);
    EXPECT_FALSE(f.underline);  // never underlined or struck out
    EXPECT_FALSE(f.strikeOut);
    EXPECT_EQ(f.faceName, QString::fromUtf8("ＭＳ ゴシック"));

    c.DrawTextPiece(Sjis(u8"字"), Sjis(u8"ＭＳ 明朝"), 2.55, 3.01, 0, 1, 5);
    f = t.bitmap().Font();
    EXPECT_EQ(f.height, 26);  // -floor(-25.5)
    EXPECT_EQ(f.width, 16);   // -floor(-10 * 3.01 / 2)
    EXPECT_EQ(f.charSet, 128);
    EXPECT_EQ(f.faceName, QString::fromUtf8("ＭＳ 明朝"));

    // An empty face keeps the face the picture has.
    c.DrawTextPiece("B", "", 3, 2, 0, 1, 5);
    EXPECT_EQ(t.bitmap().Font().faceName, QString::fromUtf8("ＭＳ 明朝"));
}

TEST(CanvasText, PieceIsCentredOnTheTopEdgeOfItsCell)
{
    TextCanvas t(200, 100, 10);
    TDCanvas2d& c = t.canvas;
    c.DrawTextPiece("W", "", 4, 2, 0, 3, 8);
    EXPECT_DOUBLE_EQ(c.CurrentPoint.x, 4.0);
    EXPECT_DOUBLE_EQ(c.CurrentPoint.y, 8.0);
    EXPECT_EQ(t.bitmap().TextAlign(), unsigned(TextAlignCenter | TextAlignTop));
    // Below the top edge (pixel row 20), around the centre column 40.
    const QRect ink = InkBox(t.bitmap());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.top(), 20);
    EXPECT_LT(ink.bottom(), 60);
    EXPECT_NEAR((ink.left() + ink.right()) / 2.0, 40, 2);

    c.DrawTextPiece("W", "", 4, 2, 90, 3, 8);
    EXPECT_NEAR(c.CurrentPoint.x, 3.0, 1e-12);
    EXPECT_NEAR(c.CurrentPoint.y, 9.0, 1e-12);
}

TEST(CanvasText, TextColourRules)
{
    TextCanvas t(40, 40, 10);
    TDCanvas2d& c = t.canvas;
    c.TextAttributes.ColorSet = false;
    c.DrawTextPiece("A", "", 1, 1, 0, 1, 2);
    EXPECT_EQ(t.bitmap().TextColor(), t.palette.GetColor(2));  // the default index
    c.TextAttributes.ColorIndex = 233;                           // modulo 230
    c.DrawTextPiece("A", "", 1, 1, 0, 1, 2);
    EXPECT_EQ(t.bitmap().TextColor(), t.palette.GetColor(3));
    c.TextAttributes.ColorIndex = -1;
    c.BackgroundColor = 0x123456;
    c.DrawTextPiece("A", "", 1, 1, 0, 1, 2);
    EXPECT_EQ(t.bitmap().TextColor(), 0x123456u);
    c.SetTextColor(clBlue);
    c.DrawTextPiece("A", "", 1, 1, 0, 1, 2);
    EXPECT_EQ(t.bitmap().TextColor(), clBlue);
    c.SetTextColor(clActiveCaption);  // system colours become plain ones
    c.DrawTextPiece("A", "", 1, 1, 0, 1, 2);
    EXPECT_EQ(t.bitmap().TextColor(), ColorToRGB(clActiveCaption));
}

TEST(CanvasText, OverrideColourWinsOverTheTextColour)
{
    TextCanvas t(120, 60, 10);
    TDCanvas2d& c = t.canvas;
    c.OverrideColor = 0x808080;
    c.SetTextColor(clRed);
    c.SetTextMetrics(4, 4, 0, 0);
    c.DrawTextRun("HM", kNoCorners, 1, 5, 0);
    int grey = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            const std::int64_t p = t.bitmap().Pixel(x, y);
            ASSERT_TRUE(p == clWhite || p == 0x808080) << x << "," << y;
            grey += p == 0x808080;
        }
    EXPECT_GT(grey, 20);
}

TEST(CanvasText, TextDrawsGlyphsOnlyAndLeavesTheBackgroundModeAlone)
{
    TextCanvas t(120, 60, 10);
    DrawingSurface& s = t.bitmap();
    s.FillRect(0, 0, 120, 60, clYellow);
    s.SetBackgroundMode(BackgroundMode::Opaque);
    t.canvas.SetTextMetrics(4, 4, 0, 0);
    t.canvas.DrawTextRun(Sjis(u8"字A"), kNoCorners, 1, 5, 0);
    t.canvas.DrawTextAt("B", 8, 5);
    int ink = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            const std::int64_t p = s.Pixel(x, y);
            ASSERT_TRUE(p == clYellow || p == clBlack) << x << "," << y;
            ink += p == clBlack;
        }
    EXPECT_GT(ink, 30);
    EXPECT_EQ(s.GetBackgroundMode(), BackgroundMode::Opaque);
    EXPECT_EQ(s.Brush().style, BrushStyle::Clear);
}

TEST(CanvasText, JapaneseTextDrawsRealGlyphsWithTheSubstitutedFace)
{
    TextCanvas real(200, 100, 10);
    real.canvas.SetTextMetrics(5, 5, 0, 0);
    real.canvas.DrawTextRun(Sjis(u8"日本語"), kNoCorners, 1, 8, 0);
    // The Windows face is drawn with an IPA font.
    const PreparedFont used(real.bitmap().Font());
    EXPECT_TRUE(QFontInfo(used.Font()).family().startsWith("IPA")) << QFontInfo(used.Font()).family().toStdString();
    EXPECT_EQ(used.Description().charSet, 128);

    // User-defined characters have no glyph in any font.
    TextCanvas none(200, 100, 10);
    none.canvas.SetTextMetrics(5, 5, 0, 0);
    none.canvas.DrawTextRun("\xF0\x40\xF0\x40\xF0\x40", kNoCorners, 1, 8, 0);
    EXPECT_FALSE(SamePixels(real.bitmap(), none.bitmap()));
    EXPECT_GT(CountInk(real.bitmap()), 200);

    // Three different characters in three cells of 5 mm.
    const QRect cells[3] = {InkBox(real.bitmap(), 10, 60), InkBox(real.bitmap(), 60, 110),
                            InkBox(real.bitmap(), 110, 160)};
    for (const QRect& cell : cells) {
        ASSERT_FALSE(cell.isEmpty());
        EXPECT_GE(cell.top(), 20);  // below the top edge at y = 8 mm
        EXPECT_LT(cell.bottom(), 70);
    }
    DrawingSurface first(50, 50), second(50, 50);
    first.CopyFrom(real.bitmap(), 10, 20, 50, 50, 0, 0, 50, 50);
    second.CopyFrom(real.bitmap(), 60, 20, 50, 50, 0, 0, 50, 50);
    EXPECT_FALSE(SamePixels(first, second));
    // Nothing past the third cell.
    EXPECT_TRUE(InkBox(real.bitmap(), 162).isEmpty());
}

// ---------------------------------------------------------------- runs

TEST(CanvasText, CellsAdvanceByWidthAndSpacingAlongTheAngle)
{
    struct Case {
        const char8_t* text;
        double angle;
        double x;  // the last piece's reference point
        double y;
    };
    // Width 2: single-byte cells 1 mm, full-width cells 2 mm; spacing 0.5.
    const Case cases[] = {
        {u8"ABC", 0, 1 + 2 * 1.5 + 0.5, 5},
        {u8"A字B", 0, 1 + 1.5 + 2.5 + 0.5, 5},
        {u8"字字", 0, 1 + 2.5 + 1, 5},
        {u8"AB", 90, 1, 5 + 1.5 + 0.5},
    };
    for (const Case& k : cases) {
        TextCanvas t(100, 100, 10);
        t.canvas.SetTextMetrics(2, 2, 0.5, k.angle);
        t.canvas.DrawTextRun(Sjis(k.text), kNoCorners, 1, 5, 0);
        EXPECT_NEAR(t.canvas.CurrentPoint.x, k.x, 1e-9) << reinterpret_cast<const char*>(k.text);
        EXPECT_NEAR(t.canvas.CurrentPoint.y, k.y, 1e-9) << reinterpret_cast<const char*>(k.text);
    }
}

TEST(CanvasText, TrailingMiddleDotsSpreadTheTextOverItsLength)
{
    // ABC and two full-width dots, length 30, width 3: p = (28.5 - 3) / 2.
    TextCanvas t(400, 100, 10);
    TDCanvas2d& c = t.canvas;
    c.SetTextMetrics(3, 3, 1, 0);
    c.DrawTextRun(Sjis(u8"ABC・・"), kNoCorners, 1, 8, 30);
    EXPECT_NEAR(c.CurrentPoint.x, 1 + 2 * (1.5 + 12.75) + 0.75, 1e-9);
    // A, B and C in their cells of 1.5 mm at 1, 15.25 and 29.5 mm; the dots
    // are not drawn.
    DrawingSurface& s = t.bitmap();
    EXPECT_FALSE(InkBox(s, 10, 25).isEmpty());
    EXPECT_TRUE(InkBox(s, 26, 151).isEmpty());
    EXPECT_FALSE(InkBox(s, 152, 168).isEmpty());
    EXPECT_TRUE(InkBox(s, 169, 294).isEmpty());
    EXPECT_FALSE(InkBox(s, 295, 310).isEmpty());
    EXPECT_TRUE(InkBox(s, 311).isEmpty());

    // Half-width dots spread too; a full-width last character fills a full
    // cell: room = 20 - 3, c = 1, p = (17 - 1.5) / 1.
    c.DrawTextRun(Sjis(u8"A字･"), kNoCorners, 1, 8, 20);
    EXPECT_NEAR(c.CurrentPoint.x, 1 + 1.5 + 15.5 + 1.5, 1e-9);
}

TEST(CanvasText, OneCharacterIsSpreadWithoutGap)
{
    TextCanvas a(100, 60, 10);
    a.canvas.SetTextMetrics(3, 3, 2, 0);
    a.canvas.DrawTextRun("A", kNoCorners, 1, 5, 50);
    EXPECT_NEAR(a.canvas.CurrentPoint.x, 1.75, 1e-12);
    // A dot alone, or one character and dots: the whole text is spread.
    a.canvas.DrawTextRun(Sjis(u8"A・"), kNoCorners, 1, 5, 10);  // p = (10 - 3 - 1.5) / 1
    EXPECT_NEAR(a.canvas.CurrentPoint.x, 1 + 1.5 + 5.5 + 1.5, 1e-12);
}

TEST(CanvasText, SpreadingRemovesCodesCharacterByCharacter)
{
    // The second byte of タ is "^": it must not pair with the following "u".
    TextCanvas t(300, 60, 10);
    TDCanvas2d& c = t.canvas;
    c.SetTextMetrics(3, 3, 0, 0);
    c.DrawTextRun(Sjis(u8"タu・"), kNoCorners, 1, 5, 10);
    // Cells タ (3 mm) and u (1.5 mm) spread over 10 mm: u's centre at 10.25.
    EXPECT_NEAR(c.CurrentPoint.x, 1 + 10 - 0.75, 1e-9);
    EXPECT_FALSE(InkBox(t.bitmap(), 10, 40).isEmpty());
    EXPECT_FALSE(InkBox(t.bitmap(), 95, 110).isEmpty());

    // Real codes are removed in spread texts: A^uB spread draws A and B at
    // full size.
    TextCanvas spread(300, 60, 10);
    spread.canvas.SetTextMetrics(3, 3, 0, 0);
    spread.canvas.DrawTextRun(Sjis(u8"A^uB・"), kNoCorners, 1, 5, 6);
    TextCanvas plain(300, 60, 10);
    plain.canvas.SetTextMetrics(3, 3, 0, 0);
    plain.canvas.DrawTextRun(Sjis(u8"AB・"), kNoCorners, 1, 5, 6);
    EXPECT_TRUE(SamePixels(spread.bitmap(), plain.bitmap()));
}

TEST(CanvasText, RaiseCodeDrawsTheNextCharacterHalfSizeInTheUpperHalf)
{
    // Height 6 mm = 60 px from the top edge at row 10; cells of 3 mm.
    TextCanvas t(300, 100, 10);
    TDCanvas2d& c = t.canvas;
    c.SetTextMetrics(6, 6, 0, 0);
    c.DrawTextRun("A^uBA", kNoCorners, 1, 9, 0);
    const QRect a = InkBox(t.bitmap(), 10, 40);
    const QRect b = InkBox(t.bitmap(), 40, 70);
    const QRect cc = InkBox(t.bitmap(), 70, 100);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    ASSERT_FALSE(cc.isEmpty());
    EXPECT_GE(b.top(), 10);
    EXPECT_LE(b.bottom(), 40);  // within the upper half
    EXPECT_GT(a.bottom(), 45);
    EXPECT_NEAR(b.height(), a.height() / 2.0, 3);
    EXPECT_EQ(cc.height(), a.height());
    // The code takes no cell: the last reference is at 1 + 1.5 + 3 + 1.5 + 1.5.
    EXPECT_NEAR(c.CurrentPoint.x, 8.5, 1e-9);
}

TEST(CanvasText, LowerCodeDropsTheNextCharacterAcrossTheBaseline)
{
    TextCanvas t(300, 100, 10);
    TDCanvas2d& c = t.canvas;
    c.SetTextMetrics(6, 6, 0, 0);
    c.DrawTextRun("H^dO", kNoCorners, 1, 9, 0);
    const QRect h = InkBox(t.bitmap(), 10, 40);
    const QRect o = InkBox(t.bitmap(), 40, 70);
    ASSERT_FALSE(o.isEmpty());
    EXPECT_GE(o.top(), 40);  // within the lower half
    EXPECT_LE(o.bottom(), 70);
    EXPECT_LT(h.top(), 40);

    // Turned by 90 degrees the drop is perpendicular to the baseline: the
    // O's cell starts at (1 + 3, 9 + 3) after the drop of 3 mm.
    c.SetTextMetrics(6, 6, 0, 90);
    c.DrawTextRun("H^dO", kNoCorners, 1, 1, 0);
    EXPECT_NEAR(c.CurrentPoint.x, 1 + 3, 1e-9);
    EXPECT_NEAR(c.CurrentPoint.y, 1 + 3 + 1.5, 1e-9);
}

TEST(CanvasText, LoneCaretIsDroppedAndTheNextCharacterDrawnNormally)
{
    TextCanvas caret(200, 60, 10);
    caret.canvas.SetTextMetrics(4, 4, 0, 0);
    caret.canvas.DrawTextRun("x^y", kNoCorners, 1, 5, 0);
    TextCanvas plain(200, 60, 10);
    plain.canvas.SetTextMetrics(4, 4, 0, 0);
    plain.canvas.DrawTextRun("xy", kNoCorners, 1, 5, 0);
    EXPECT_TRUE(SamePixels(caret.bitmap(), plain.bitmap()));
    EXPECT_DOUBLE_EQ(caret.canvas.CurrentPoint.x, plain.canvas.CurrentPoint.x);
}

TEST(CanvasText, TextEndingInALoneLeadByteStopsAtTheTextsEnd)
{
    // A text cut in the middle of a double-byte character: the lead byte
    // takes its cell but nothing after the text is read or drawn.
    TextCanvas cut(200, 60, 10);
    cut.canvas.SetTextMetrics(4, 4, 0, 0);
    const AnsiString text("AB\x82", 3);
    cut.canvas.DrawTextRun(text, kNoCorners, 1, 5, 0);
    TextCanvas plain(200, 60, 10);
    plain.canvas.SetTextMetrics(4, 4, 0, 0);
    plain.canvas.DrawTextRun("AB", kNoCorners, 1, 5, 0);
    EXPECT_TRUE(SamePixels(cut.bitmap(), plain.bitmap()));

    // Alone (a spread text of one character): nothing drawn.
    TextCanvas alone(200, 60, 10);
    alone.canvas.DrawTextRun(AnsiString("\x82", 1), kNoCorners, 1, 5, 10);
    alone.canvas.DrawTextRun(AnsiString("^", 1), kNoCorners, 1, 5, 10);
    alone.canvas.DrawTextRun("", kNoCorners, 1, 5, 10);
    EXPECT_EQ(CountInk(alone.bitmap()), 0);

    // After a middle dot the dot is no longer trailing: it is drawn.
    TextCanvas dot(200, 60, 10);
    dot.canvas.SetTextMetrics(4, 4, 0, 0);
    dot.canvas.DrawTextRun(Sjis(u8"・") + '\x81', kNoCorners, 1, 5, 0);
    TextCanvas dotOnly(200, 60, 10);
    dotOnly.canvas.SetTextMetrics(4, 4, 0, 0);
    dotOnly.canvas.DrawTextRun(Sjis(u8"・A"), kNoCorners, 1, 5, 0);
    EXPECT_GT(CountInk(dot.bitmap()), 0);
    EXPECT_EQ(InkBox(dot.bitmap()), InkBox(dotOnly.bitmap(), 0, 50));
}

TEST(CanvasText, DrawTextAtWritesLeftTopAtTheTruncatedPixel)
{
    TextCanvas t(200, 100, 10);
    t.canvas.DrawTextAt(Sjis(u8"Ab図"), 2.09, 8.0);  // pixel (20.9, 20)
    const QRect ink = InkBox(t.bitmap());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 20);
    EXPECT_LE(ink.left(), 23);
    EXPECT_GE(ink.top(), 20);
    EXPECT_LE(ink.top(), 26);
    EXPECT_EQ(t.bitmap().TextAlign(), unsigned(TextAlignLeft | TextAlignTop));
}

TEST(CanvasText, CharactersNearTheEdgesDrawAsOnALargerPicture)
{
    // The small view is the middle of the large one at the same zoom: the
    // small picture's pixel (x, y) is the large one's (x + 100, y + 100).
    TextCanvas small(100, 100, 10);
    TDPalette palette;
    TDCanvas2d large(300, 300, &palette);
    large.SetWindow(-10, -10, 20, 20);
    large.Clear();
    large.SetTextColor(clBlack);
    struct Case {
        const char8_t* text;
        double x, y, angle;
    };
    const Case cases[] = {
        {u8"WM字", -2.5, 5, 0},  {u8"字gy", 5, 12.5, 0},  {u8"AB字", 9, -0.5, 90},
        {u8"字字W", 3, 3, 200},  {u8"QQ", -9, -9, 45},    {u8"図", 10.5, 5, 0},
        {u8"遠い", 40, 5, 0},     {u8"far", 5, -30, 0},    {u8"far", -30, 5, 0},
    };
    for (const Case& k : cases) {
        for (TDCanvas2d* c : {&small.canvas, &large}) {
            c->SetTextMetrics(4, 4, 0.2, k.angle);
            c->DrawTextRun(Sjis(k.text), kNoCorners, k.x, k.y, 0);
        }
    }
    int ink = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(small.bitmap().Pixel(x, y), large.Bitmap->Pixel(x + 100, y + 100)) << x << "," << y;
            ink += small.bitmap().Pixel(x, y) != clWhite;
        }
    EXPECT_GT(ink, 100);
}

// ----------------------------------------------------------------- boxes

TEST(CanvasText, BoxFrameOutlinesTheAnchoredBox)
{
    // Anchor 8 (centre), 10 x 4 at (0, 0): the rectangle (-5, -2) .. (5, 2).
    TDPalette palette;
    TDCanvas2d c(200, 100, &palette);
    c.SetWindow(-10, -5, 10, 5);  // 10 px per mm; world (x, y) = pixel (10 x + 100, 50 - 10 y)
    c.Clear();
    c.SetPenStyle(1);
    c.SetPenColor(999, clRed);
    c.DrawTextBoxFrame(8, 0, 0, 10, 4, 0);
    const DrawingSurface& s = *c.Bitmap;
    for (int x = 52; x <= 148; x += 8) {
        EXPECT_EQ(s.Pixel(x, 30), clRed) << x;
        EXPECT_EQ(s.Pixel(x, 70), clRed) << x;
    }
    for (int y = 32; y <= 68; y += 6) {
        EXPECT_EQ(s.Pixel(50, y), clRed) << y;
        EXPECT_EQ(s.Pixel(150, y), clRed) << y;
    }
    const QRect ink = InkBox(s);
    EXPECT_EQ(ink, QRect(QPoint(50, 30), QPoint(150, 70)));
    EXPECT_EQ(s.Pixel(100, 50), clWhite);
    EXPECT_EQ(c.StyleLine.Phase, 0.0);
}

TEST(CanvasText, FillTextBoxFillsTheBoxOfEachAnchor)
{
    struct Case {
        int anchor;
        QRect box;  // pixels, for w = 6, h = 2 at (0, 0), angle 0
    };
    const Case cases[] = {
        {0, QRect(QPoint(100, 50), QPoint(160, 70))},  // top left
        {2, QRect(QPoint(100, 30), QPoint(160, 50))},  // bottom left
        {8, QRect(QPoint(70, 40), QPoint(130, 60))},   // centre
        {9, QRect(QPoint(100, 50), QPoint(160, 70))},  // unknown: top left
        {4, QRect(QPoint(40, 30), QPoint(100, 50))},   // bottom right
    };
    for (const Case& k : cases) {
        TDPalette palette;
        TDCanvas2d c(200, 100, &palette);
        c.SetWindow(-10, -5, 10, 5);
        c.Clear();
        c.SetPenStyle(1);
        c.SetPenColor(999, clBlue);
        c.SetBrushColor(999, clBlue);
        c.SetBrushStyle(1);
        c.FillTextBox(k.anchor, 0, 0, 6, 2, 0);
        EXPECT_EQ(InkBox(*c.Bitmap), k.box) << k.anchor;
    }
    // Turned by 90 degrees about the anchor point.
    TDPalette palette;
    TDCanvas2d c(200, 100, &palette);
    c.SetWindow(-10, -5, 10, 5);
    c.Clear();
    c.SetPenColor(999, clBlue);
    c.SetBrushColor(999, clBlue);
    c.SetBrushStyle(1);
    c.FillTextBox(2, 0, 0, 3, 1, 3.141592653589793 / 2);
    EXPECT_EQ(InkBox(*c.Bitmap), QRect(QPoint(90, 20), QPoint(100, 50)));
}

// ------------------------------------------------------- outline capture

namespace {

struct OutlineRun {
    TDPalette palette;
    TDCanvas2d canvas;
    DrawingSurface overlay;
    TPath path;

    OutlineRun() : canvas(400, 200, &palette), overlay(400, 200)
    {
        canvas.SetWindow(0, 0, 40, 20);  // 10 px per mm
        canvas.Clear();
        canvas.OverlayCanvas = &overlay;
    }
    // Text of height and width 10 mm from (1, 1), captured as a path.
    const TPath& Capture(const AnsiString& text, bool bold = false, bool underline = false,
                         const AnsiString& face = "")
    {
        canvas.SetFont(bold, false, underline, false, face);
        canvas.SetTextMetrics(10, 10, 0, 0);
        overlay.BeginPath();
        canvas.DrawOutlineTextRun(text, TAQuad{}, 1, 1, 0);
        overlay.EndPath();
        path.CaptureFrom(overlay);
        return path;
    }
};

QRect PointBox(const TPath& p, int x1, int x2)
{
    QRect box;
    for (int i = 0; i < p.GetCount(); ++i) {
        const TPathPoint q = p.GetPoint(i);
        if (q.x >= x1 && q.x < x2)
            box |= QRect(q.x, q.y, 1, 1);
    }
    return box;
}

std::vector<std::pair<int, int>> Points(const TPath& p)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < p.GetCount(); ++i)
        out.emplace_back(p.GetPoint(i).x, p.GetPoint(i).y);
    return out;
}

}  // namespace

TEST(CanvasTextOutline, OutlineRunCapturesClosedFiguresOnTheOverlay)
{
    OutlineRun run;
    const int before = CountInk(*run.canvas.Bitmap);
    const TPath& p = run.Capture(Sjis(u8"A字"));
    ASSERT_GT(p.GetCount(), 2);
    // Every figure begins with a move and ends closed.
    EXPECT_EQ(p.GetPoint(0).kind, 0);
    int figures = 0;
    for (int i = 0; i < p.GetCount(); ++i) {
        const bool last = i + 1 == p.GetCount() || p.GetPoint(i + 1).kind == 0;
        if (p.GetPoint(i).kind == 0)
            ++figures;
        if (last) {
            EXPECT_NE(p.GetPoint(i).close, 0) << i;
        }
    }
    EXPECT_GE(figures, 3);
    // Both characters stand on the line at y = 1 mm (pixel row 190), in
    // their cells of 5 and 10 mm.
    const QRect a = PointBox(p, 10, 60);
    const QRect ji = PointBox(p, 60, 160);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(ji.isEmpty());
    EXPECT_LE(a.bottom(), 190);
    EXPECT_LE(ji.bottom(), 190);
    EXPECT_GE(a.top(), 90);
    EXPECT_TRUE(PointBox(p, 161, 400).isEmpty());
    // The picture is not touched.
    EXPECT_EQ(CountInk(*run.canvas.Bitmap), before);
    EXPECT_EQ(run.overlay.TextAlign(), unsigned(TextAlignCenter | TextAlignBottom));
}

TEST(CanvasTextOutline, UnderlineDoesNotReachTheOutlineButBoldDoes)
{
    OutlineRun plain, underlined, bold;
    const auto normal = Points(plain.Capture("Hi", false, false, "DejaVu Sans"));
    EXPECT_EQ(Points(underlined.Capture("Hi", false, true, "DejaVu Sans")), normal);
    EXPECT_NE(Points(bold.Capture("Hi", true, false, "DejaVu Sans")), normal);
    EXPECT_EQ(bold.overlay.Font().weight, 700);
    EXPECT_FALSE(underlined.overlay.Font().underline);
}

TEST(CanvasTextOutline, RaisedCharacterIsHalfSizeAndHalfALineHigher)
{
    OutlineRun run;
    const TPath& p = run.Capture("H^uH");
    // H in [10, 60), the raised H in the next cell of 5 mm; the codes take
    // no cell and draw nothing.
    const QRect first = PointBox(p, 10, 60);
    const QRect raised = PointBox(p, 60, 110);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(raised.isEmpty());
    EXPECT_TRUE(PointBox(p, 111, 400).isEmpty());
    EXPECT_NEAR(raised.height(), first.height() / 2.0, 3);
    // Its baseline is half the text height (50 px) above the first one's,
    // less half the descent the half-size font keeps below it.
    const double firstBaseline = first.bottom();
    EXPECT_LE(raised.bottom(), 140);
    EXPECT_NEAR(raised.bottom(), firstBaseline - 50 + (190 - firstBaseline) / 2.0, 3);

    // A lowered character stays on the line.
    OutlineRun low;
    const TPath& q = low.Capture("H^dH");
    const QRect lowered = PointBox(q, 60, 110);
    EXPECT_NEAR(lowered.bottom(), firstBaseline + (190 - firstBaseline) / 2.0, 3);
    EXPECT_NEAR(lowered.height(), first.height() / 2.0, 3);
}

TEST(CanvasTextOutline, VerticalTextUsesTheVerticalFaceAlignedLeftTop)
{
    OutlineRun run;
    run.canvas.TextAttributes.Vertical = 1;
    const TPath& p = run.Capture(Sjis(u8"縦"));
    EXPECT_GT(p.GetCount(), 2);
    EXPECT_EQ(run.overlay.Font().faceName, QString::fromUtf8("@ＭＳ ゴシック"));
    EXPECT_EQ(run.overlay.TextAlign(), unsigned(TextAlignLeft | TextAlignTop));
}

TEST(CanvasTextOutline, NothingWithoutAnOverlay)
{
    TDPalette palette;
    TDCanvas2d c(100, 100, &palette);
    c.OverlayCanvas = nullptr;
    c.DrawOutlineTextRun("AB", TAQuad{}, 0, 0, 0);
    c.DrawOutlineTextPiece("A", "", 1, 1, 0, 0, 0);
    SUCCEED();
}

