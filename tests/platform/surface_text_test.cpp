#include "platform/fontmap.h"
#include "platform/surface.h"
#include "tests/platform/surface_test_support.h"
#include <QFontInfo>
#include <gtest/gtest.h>

using namespace surface_test;

namespace {

const QString kGothic = QString::fromUtf8("ＭＳ ゴシック");

SurfaceFont Font(int height, const QString& face = kGothic, int escapement = 0, int width = 0)
{
    SurfaceFont f;
    f.height = height;
    f.width = width;
    f.escapement = escapement;
    f.charSet = 128;
    f.faceName = face;
    return f;
}

// Draws text in black on white, transparent background.
DrawingSurface Drawn(int w, int h, const SurfaceFont& font, const QString& text, QPoint at, unsigned align)
{
    DrawingSurface s(w, h);
    s.SetFont(font);
    s.SetBackgroundMode(BackgroundMode::Transparent);
    s.SetTextAlign(align);
    s.TextOut(at.x(), at.y(), text);
    return s;
}

}  // namespace

TEST(FontMap, WindowsFacesMapToIpaFonts)
{
    InstallFontSubstitutions();
    InstallFontSubstitutions();  // a second call changes nothing
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"},   {"ＭＳ 明朝", "IPAMincho"},   {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},   {"MS UI Gothic", "IPAPGothic"}, {"@ＭＳ 明朝", "IPAMincho"},
        {"MS Gothic", "IPAGothic"},
    };
    for (const Case& c : cases) {
        const QString face = QString::fromUtf8(c.face);
        EXPECT_EQ(MappedFontFamily(face), QString::fromLatin1(c.family)) << c.face;
        const PreparedFont prepared(Font(-20, face));
        EXPECT_EQ(QFontInfo(prepared.Font()).family(), QString::fromLatin1(c.family)) << c.face;
    }
    EXPECT_EQ(MappedFontFamily("Arial"), "Arial");
    EXPECT_TRUE(IsVerticalFace(QString::fromUtf8("@ＭＳ 明朝")));
    EXPECT_EQ(FaceWithoutVerticalMark(QString::fromUtf8("@ＭＳ 明朝")), QString::fromUtf8("ＭＳ 明朝"));
}

TEST(SurfaceText, JapaneseTextDrawsRealGlyphsNotMissingGlyphBoxes)
{
    const QString japanese = QString::fromUtf8("日本語");
    const QString missing = QString(3, QChar(0xE000));  // private use: no glyph anywhere
    const DrawingSurface real = Drawn(80, 32, Font(-24), japanese, {2, 2}, TextAlignLeft | TextAlignTop);
    const DrawingSurface tofu = Drawn(80, 32, Font(-24), missing, {2, 2}, TextAlignLeft | TextAlignTop);
    const int realInk = 80 * 32 - CountPixels(real, kWhite);
    EXPECT_GT(realInk, 100);
    EXPECT_FALSE(SamePixels(real, tofu));
    // Three different characters: their cells differ from each other.
    DrawingSurface first(24, 24), second(24, 24);
    first.CopyFrom(real, 2, 2, 24, 24, 0, 0, 24, 24);
    second.CopyFrom(real, 26, 2, 24, 24, 0, 0, 24, 24);
    EXPECT_FALSE(SamePixels(first, second));
    // Without antialiasing every ink pixel has the text colour.
    EXPECT_EQ(CountPixels(real, kBlack), realInk);
}

TEST(SurfaceText, NegativeHeightIsTheCharacterHeightPositiveTheCell)
{
    DrawingSurface s(8, 8);
    s.SetFont(Font(-40));
    const QSize em = s.TextExtent(QString::fromUtf8("日"));
    EXPECT_EQ(em.width(), 40);  // a full-width character is one em wide
    EXPECT_GT(em.height(), 40);  // the cell is taller than the em
    s.SetFont(Font(40));
    EXPECT_EQ(s.TextExtent(QString::fromUtf8("日")).height(), 40);
    EXPECT_LT(s.TextExtent(QString::fromUtf8("日")).width(), 40);
    s.SetFont(Font(-40));
    EXPECT_EQ(s.TextExtent("AB").width(), 2 * s.TextExtent("A").width());
}

TEST(SurfaceText, WidthStretchesTheCharacters)
{
    DrawingSurface s(8, 8);
    s.SetFont(Font(-20, kGothic, 0, 10));  // the face's own average width is half the em
    EXPECT_EQ(s.TextExtent(QString::fromUtf8("日")).width(), 20);
    s.SetFont(Font(-20, kGothic, 0, 20));
    EXPECT_EQ(s.TextExtent(QString::fromUtf8("日")).width(), 40);
    s.SetFont(Font(-20, kGothic, 0, -5));
    EXPECT_EQ(s.TextExtent(QString::fromUtf8("日")).width(), 10);
    const DrawingSurface plain = Drawn(80, 30, Font(-20), QString::fromUtf8("日"), {2, 2}, TextAlignLeft | TextAlignTop);
    const DrawingSurface wide = Drawn(80, 30, Font(-20, kGothic, 0, 20), QString::fromUtf8("日"), {2, 2},
                                      TextAlignLeft | TextAlignTop);
    EXPECT_NEAR(InkBox(wide, kWhite).width(), 2 * InkBox(plain, kWhite).width(), 2);
    EXPECT_EQ(InkBox(wide, kWhite).height(), InkBox(plain, kWhite).height());
}

TEST(SurfaceText, AlignmentPlacesTheReferencePoint)
{
    const QString text = QString::fromUtf8("日本");
    struct Case {
        unsigned align;
        std::function<bool(const QRect&)> holds;
        const char* name;
    };
    const QPoint at(60, 30);
    const Case cases[] = {
        {TextAlignLeft | TextAlignTop, [&](const QRect& r) { return r.left() >= at.x() && r.top() >= at.y(); }, "left top"},
        {TextAlignRight | TextAlignBottom,
         [&](const QRect& r) { return r.right() < at.x() && r.bottom() < at.y(); }, "right bottom"},
        {TextAlignCenter | TextAlignBaseline,
         [&](const QRect& r) { return r.left() < at.x() && r.right() > at.x() && r.top() < at.y(); }, "centre baseline"},
    };
    for (const Case& c : cases) {
        const DrawingSurface s = Drawn(120, 60, Font(-16), text, at, c.align);
        const QRect ink = InkBox(s, kWhite);
        EXPECT_FALSE(ink.isEmpty()) << c.name;
        EXPECT_TRUE(c.holds(ink)) << c.name << ": " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                  << ink.height();
    }
}

TEST(SurfaceText, EscapementTurnsTheTextCounterclockwise)
{
    const QString text = QString::fromUtf8("日本語日本語");
    const QPoint at(60, 60);
    const DrawingSurface flat = Drawn(120, 120, Font(-12), text, at, TextAlignLeft | TextAlignBaseline);
    const DrawingSurface up = Drawn(120, 120, Font(-12, kGothic, 900), text, at, TextAlignLeft | TextAlignBaseline);
    const DrawingSurface down = Drawn(120, 120, Font(-12, kGothic, -900), text, at, TextAlignLeft | TextAlignBaseline);
    const QRect f = InkBox(flat, kWhite), u = InkBox(up, kWhite), d = InkBox(down, kWhite);
    EXPECT_GT(f.width(), 3 * f.height());
    EXPECT_GT(u.height(), 3 * u.width());
    EXPECT_LT(u.bottom(), at.y() + 1);  // runs upward from the reference point
    EXPECT_LT(u.right(), at.x() + 1);   // with the glyphs on the left of the baseline
    EXPECT_GT(d.top(), at.y() - 1);     // -90 degrees runs downward
}

TEST(SurfaceText, VerticalFaceTurnsFullWidthCharactersOnly)
{
    // "一" is a horizontal stroke; in a vertical face it lies upright in a
    // text turned by -90 degrees, that is, it is turned back to horizontal.
    const QString stroke = QString::fromUtf8("一");
    const QString vertical = QString::fromUtf8("@ＭＳ ゴシック");
    const QPoint at(40, 40);
    const unsigned align = TextAlignLeft | TextAlignTop;
    const QRect plainFlat = InkBox(Drawn(80, 80, Font(-32), stroke, at, align), kWhite);
    const QRect verticalFlat = InkBox(Drawn(80, 80, Font(-32, vertical), stroke, at, align), kWhite);
    const QRect verticalDown = InkBox(Drawn(80, 80, Font(-32, vertical, -900), stroke, at, align), kWhite);
    EXPECT_GT(plainFlat.width(), 3 * plainFlat.height());
    EXPECT_GT(verticalFlat.height(), 3 * verticalFlat.width());  // turned in its cell
    EXPECT_GT(verticalDown.width(), 3 * verticalDown.height());  // upright in vertical writing
    // Half-width characters are not turned.
    const DrawingSurface a1 = Drawn(80, 80, Font(-32), "l", at, align);
    const DrawingSurface a2 = Drawn(80, 80, Font(-32, vertical), "l", at, align);
    EXPECT_TRUE(SamePixels(a1, a2));
    // The advance is the same in both faces.
    DrawingSurface s(8, 8);
    s.SetFont(Font(-32, vertical));
    EXPECT_EQ(s.TextExtent(QString::fromUtf8("日本l")).width(), 32 + 32 + s.TextExtent("l").width());
}

TEST(SurfaceText, OpaqueBackgroundFillsTheCell)
{
    DrawingSurface s(60, 40);
    s.SetFont(Font(-20));
    s.SetBackgroundMode(BackgroundMode::Opaque);
    s.SetBackgroundColor(0x00FF00);
    s.SetTextColor(0x0000FF);
    s.TextOut(5, 5, QString::fromUtf8("日"));
    const QSize extent = s.TextExtent(QString::fromUtf8("日"));
    EXPECT_EQ(InkBox(s, kWhite), QRect(QPoint(5, 5), extent));
    EXPECT_GT(CountPixels(s, 0x0000FF), 20);
    EXPECT_EQ(CountPixels(s, 0x0000FF) + CountPixels(s, 0x00FF00), extent.width() * extent.height());
}

TEST(SurfaceText, TextIgnoresTheRasterModeAndEmptyText)
{
    DrawingSurface s(40, 30);
    s.SetFont(Font(-20));
    s.SetBackgroundMode(BackgroundMode::Transparent);
    s.SetRasterMode(RasterMode::Xor);
    s.SetTextColor(0x0000FF);
    s.TextOut(2, 2, QString());
    EXPECT_EQ(CountPixels(s, kWhite), 40 * 30);
    s.TextOut(2, 2, QString::fromUtf8("日"));
    s.TextOut(2, 2, QString::fromUtf8("日"));
    EXPECT_GT(CountPixels(s, 0x0000FF), 20);
}

TEST(SurfaceText, UnknownFaceStillDrawsJapanese)
{
    const DrawingSurface s = Drawn(40, 30, Font(-20, "No Such Face"), QString::fromUtf8("日"), {2, 2},
                                   TextAlignLeft | TextAlignTop);
    EXPECT_GT(40 * 30 - CountPixels(s, kWhite), 20);
}

TEST(SurfaceText, ExtremeFontValuesAreClamped)
{
    DrawingSurface s(20, 20);
    s.SetFont(Font(INT_MIN, kGothic, INT_MAX, INT_MIN));
    EXPECT_GT(s.TextExtent("A").width(), 0);
    s.SetFont(Font(0));
    EXPECT_EQ(s.TextExtent("A").height(), 16);
}
