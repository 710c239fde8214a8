#include "platform/fontmap.h"
#include "platform/surface.h"
#include "tests/common/pixels.h"
#include <QFontInfo>
#include <QPainter>
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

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

// One text drawn on a picture of kCaseSize pixels, for the comparisons of
// warm and cold drawing: sizes below and above the glyph cache's limit
// (64 pixels), every kind of turn (plain quarter turns draw differently
// from others), stretched and vertical faces, fallback glyphs, texts of
// several characters, references outside the picture, clip regions.
constexpr int kCaseSize = 200;

struct TextCase {
    SurfaceFont font;
    QString text;
    QPoint at;
    unsigned align = TextAlignLeft | TextAlignTop;
    ColorValue color = clBlack;
    int clip = 0;  // none, or one of two regions
    bool opaque = false;
};

QRegion CaseClip(int clip)
{
    if (clip == 1)
        return QRegion(20, 10, 120, 90) + QRegion(60, 120, 130, 70);
    return QRegion(0, 30, 150, 150);
}

std::vector<TextCase> TextCases(int count)
{
    const int heights[] = {-7, -12, 13, -16, -24, 30, -40, -63, -66, -90, -130};
    const int escapements[] = {0, 900, -900, 1800, 2700, 300, -450, 1234, 3599, 0};
    const int widths[] = {0, 0, 5, 11, 30, 0, 8};
    const char* faces[] = {"ＭＳ ゴシック", "ＭＳ 明朝", "@ＭＳ ゴシック", "@ＭＳ Ｐ明朝", "DejaVu Sans", "No Such Face"};
    const char* texts[] = {"A", "g", "日", "本", "ｱ", "、", "ー", "①", "é", "한", "😀", "日A", "Ag", "日本", " ", "(", "\t", "×"};
    const unsigned aligns[] = {TextAlignLeft | TextAlignTop, TextAlignCenter | TextAlignTop,
                               TextAlignRight | TextAlignBaseline, TextAlignCenter | TextAlignBottom};
    std::vector<TextCase> cases;
    for (int i = 0; i < count; ++i) {
        TextCase c;
        c.font.height = heights[i % std::size(heights)];
        c.font.escapement = escapements[(i / 3) % std::size(escapements)];
        c.font.width = widths[(i / 2) % std::size(widths)];
        c.font.weight = i % 4 == 1 ? 700 : 0;
        c.font.italic = i % 7 == 3;
        c.font.underline = i % 11 == 5;
        c.font.strikeOut = i % 13 == 6;
        c.font.faceName = QString::fromUtf8(faces[(i / 5) % std::size(faces)]);
        c.text = QString::fromUtf8(texts[(i * 7) % std::size(texts)]);
        c.at = QPoint((i * 37) % 260 - 50, (i * 53) % 260 - 50);
        c.align = aligns[(i / 4) % std::size(aligns)];
        c.color = RgbToColor(i * 29, i * 71, i * 13) & 0x7F7F7F;
        c.clip = i % 5 == 2 ? 1 : i % 9 == 4 ? 2 : 0;
        cases.push_back(c);
    }
    return cases;
}

void DrawCase(DrawingSurface& s, const TextCase& c)
{
    s.SetFont(c.font);
    s.SetTextAlign(c.align);
    s.SetTextColor(c.color);
    s.SetBackgroundMode(c.opaque ? BackgroundMode::Opaque : BackgroundMode::Transparent);
    s.SetBackgroundColor(0x33CC99);
    if (c.clip != 0)
        s.SetClipRegion(CaseClip(c.clip));
    else
        s.ClearClip();
    s.TextOut(c.at.x(), c.at.y(), c.text);
}

// The text as QPainter::drawText draws it with the prepared font's layout
// and placement: a painter of its own, the text shaped on the spot.
QImage DrawnByDrawText(const TextCase& c)
{
    QImage image(kCaseSize, kCaseSize, QImage::Format_BGR888);
    image.fill(Qt::white);
    const PreparedFont font(c.font);
    const QTransform placement = font.Placement(c.at, c.align, font.Advance(c.text));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (c.clip != 0)
        painter.setClipRegion(CaseClip(c.clip));
    painter.setPen(ColorValueToQColor(c.color));
    painter.setFont(font.Font());
    for (const PreparedFont::Piece& piece : font.Layout(c.text)) {
        painter.setTransform(font.PieceTransform(piece) * placement);
        painter.drawText(QPointF(piece.x, 0), piece.text);
    }
    return image;
}

std::string Describe(const TextCase& c)
{
    return QString("text '%1' face '%2' height %3 width %4 escapement %5 weight %6 italic %7 at %8,%9 align %10")
        .arg(c.text, c.font.faceName)
        .arg(c.font.height)
        .arg(c.font.width)
        .arg(c.font.escapement)
        .arg(c.font.weight)
        .arg(c.font.italic)
        .arg(c.at.x())
        .arg(c.at.y())
        .arg(c.align)
        .toStdString();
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
    const int realInk = 80 * 32 - CountPixels(real, clWhite);
    EXPECT_GT(realInk, 100);
    EXPECT_FALSE(SamePixels(real, tofu));
    // Three different characters: their cells differ from each other.
    DrawingSurface first(24, 24), second(24, 24);
    first.CopyFrom(real, 2, 2, 24, 24, 0, 0, 24, 24);
    second.CopyFrom(real, 26, 2, 24, 24, 0, 0, 24, 24);
    EXPECT_FALSE(SamePixels(first, second));
    // Without antialiasing every ink pixel has the text colour.
    EXPECT_EQ(CountPixels(real, clBlack), realInk);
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
    EXPECT_NEAR(InkBox(wide, clWhite).width(), 2 * InkBox(plain, clWhite).width(), 2);
    EXPECT_EQ(InkBox(wide, clWhite).height(), InkBox(plain, clWhite).height());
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
        const QRect ink = InkBox(s, clWhite);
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
    const QRect f = InkBox(flat, clWhite), u = InkBox(up, clWhite), d = InkBox(down, clWhite);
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
    const QRect plainFlat = InkBox(Drawn(80, 80, Font(-32), stroke, at, align), clWhite);
    const QRect verticalFlat = InkBox(Drawn(80, 80, Font(-32, vertical), stroke, at, align), clWhite);
    const QRect verticalDown = InkBox(Drawn(80, 80, Font(-32, vertical, -900), stroke, at, align), clWhite);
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
    EXPECT_EQ(InkBox(s, clWhite), QRect(QPoint(5, 5), extent));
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
    EXPECT_EQ(CountPixels(s, clWhite), 40 * 30);
    s.TextOut(2, 2, QString::fromUtf8("日"));
    s.TextOut(2, 2, QString::fromUtf8("日"));
    EXPECT_GT(CountPixels(s, 0x0000FF), 20);
}

TEST(SurfaceText, UnknownFaceStillDrawsJapanese)
{
    const DrawingSurface s = Drawn(40, 30, Font(-20, "No Such Face"), QString::fromUtf8("日"), {2, 2},
                                   TextAlignLeft | TextAlignTop);
    EXPECT_GT(40 * 30 - CountPixels(s, clWhite), 20);
}

TEST(SurfaceText, ExtremeFontValuesAreClamped)
{
    DrawingSurface s(20, 20);
    s.SetFont(Font(INT_MIN, kGothic, INT_MAX, INT_MIN));
    EXPECT_GT(s.TextExtent("A").width(), 0);
    s.SetFont(Font(0));
    EXPECT_EQ(s.TextExtent("A").height(), 16);
}

TEST(SurfaceTextExactness, TextsComeOutAsQPainterDrawTextDrawsThem)
{
    // Single characters are drawn from kept glyph runs, everything else
    // through drawText itself: either way every pixel is drawText's.
    int glyphTexts = 0;
    for (const TextCase& c : TextCases(600)) {
        DrawingSurface s(kCaseSize, kCaseSize);
        DrawCase(s, c);
        EXPECT_TRUE(s.Image() == DrawnByDrawText(c)) << Describe(c);
        glyphTexts += c.text.size() == 1;
    }
    EXPECT_GT(glyphTexts, 300);
}

TEST(SurfaceTextExactness, WarmCachesDrawTheSamePixelsAsCold)
{
    // One surface draws every text in turn, so that its fonts, texts and
    // painter are kept from case to case (more fonts than it keeps, fonts
    // switching back and forth, clip regions coming and going); each text
    // is also drawn alone on a new surface.
    std::vector<TextCase> cases = TextCases(300);
    for (std::size_t i = 0; i < cases.size(); i += 6)
        cases[i].opaque = true;
    std::vector<QImage> cold;
    for (const TextCase& c : cases) {
        // Fonts are kept per thread, for every surface.
        ThreadPreparedFonts().Clear();
        DrawingSurface s(kCaseSize, kCaseSize);
        DrawCase(s, c);
        cold.push_back(s.Image());
    }
    DrawingSurface warm(kCaseSize, kCaseSize);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const std::size_t i = round == 0 ? k : cases.size() - 1 - k;
            warm.ClearClip();
            warm.FillRect(0, 0, kCaseSize, kCaseSize, clWhite);
            DrawCase(warm, cases[i]);
            EXPECT_TRUE(warm.Image() == cold[i]) << "round " << round << ": " << Describe(cases[i]);
        }
    }
    // A text drawn twice in a row, and again after another font.
    DrawingSurface twice(kCaseSize, kCaseSize), again(kCaseSize, kCaseSize);
    DrawCase(twice, cases[2]);
    DrawCase(twice, cases[2]);
    DrawCase(again, cases[2]);
    DrawCase(again, cases[3]);
    again.ClearClip();
    again.FillRect(0, 0, kCaseSize, kCaseSize, clWhite);
    DrawCase(again, cases[2]);
    DrawCase(again, cases[2]);
    EXPECT_TRUE(twice.Image() == again.Image());
}

TEST(SurfaceTextExactness, ManyDifferentCharactersInOneFont)
{
    // More characters than a font keeps, each compared with a cold drawing.
    DrawingSurface warm(40, 40);
    warm.SetFont(Font(-24));
    warm.SetBackgroundMode(BackgroundMode::Transparent);
    for (char16_t c = 0x4E00; c < 0x4E00 + 300; ++c) {
        const QString text(QChar{c});
        warm.FillRect(0, 0, 40, 40, clWhite);
        warm.TextOut(4, 4, text);
        DrawingSurface cold = Drawn(40, 40, Font(-24), text, {4, 4}, TextAlignLeft | TextAlignTop);
        ASSERT_TRUE(warm.Image() == cold.Image()) << int(c);
        ASSERT_EQ(warm.TextExtent(text), cold.TextExtent(text)) << int(c);
    }
}

TEST(SurfaceTextExactness, PictureMayBeSharedReplacedOrMovedBetweenTexts)
{
    const QString ji = QString::fromUtf8("日");
    auto text = [&](DrawingSurface& s, int x) {
        s.SetFont(Font(-20));
        s.SetBackgroundMode(BackgroundMode::Transparent);
        s.TextOut(x, 4, ji);
    };
    auto line = [](DrawingSurface& s) {
        s.MoveTo(0, 30);
        s.LineTo(110, 30);
    };
    DrawingSurface expected(120, 40);
    text(expected, 2);
    const QImage afterFirst = expected.Image().copy();
    line(expected);
    text(expected, 30);
    text(expected, 60);
    text(expected, 90);

    DrawingSurface s(120, 40);
    text(s, 2);
    {
        // A copy shares the pixels: drawing afterwards leaves it as it was.
        const QImage shared = s.Image();
        line(s);
        text(s, 30);
        EXPECT_TRUE(shared == afterFirst);
    }
    {
        const QImage shared = s.Image();
        text(s, 60);
        EXPECT_FALSE(shared == s.Image());
    }
    DrawingSurface moved(std::move(s));
    DrawingSurface target(10, 10);
    text(target, 0);
    target = std::move(moved);
    text(target, 90);
    EXPECT_TRUE(target.Image() == expected.Image());

    // A new picture of the same or another size.
    for (const QSize size : {QSize(120, 40), QSize(50, 30), QSize(120, 40)}) {
        ASSERT_TRUE(target.Resize(size.width(), size.height()));
        text(target, 2);
        EXPECT_TRUE(target.Image() ==
                    Drawn(size.width(), size.height(), Font(-20), ji, {2, 4}, TextAlignLeft | TextAlignTop).Image());
    }
    // A surface whose picture was replaced after its last text goes away
    // without touching the old pixels (the sanitizer build watches).
    ASSERT_TRUE(target.Resize(300, 200));
}

TEST(SurfaceText, BoldReachesTheOutlinesOfFacesWithoutABoldStyle)
{
    // The IPA faces have no bold style: their bold is made up from the
    // regular glyphs, in the outlines as in the drawing.
    auto outlineInk = [](int weight) {
        SurfaceFont f = Font(-40);
        f.weight = weight;
        const QPainterPath path = PreparedFont(f).Outline(QString::fromUtf8("日本"), {4, 4}, TextAlignLeft | TextAlignTop);
        QImage image(100, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.fillPath(path, Qt::black);
        painter.end();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) != qRgb(255, 255, 255);
        return ink;
    };
    auto drawnInk = [](int weight) {
        SurfaceFont f = Font(-40);
        f.weight = weight;
        return 100 * 60 - CountPixels(Drawn(100, 60, f, QString::fromUtf8("日本"), {4, 4}, TextAlignLeft | TextAlignTop), clWhite);
    };
    EXPECT_GT(drawnInk(700), drawnInk(0) * 13 / 10);
    EXPECT_GT(outlineInk(700), outlineInk(0) * 13 / 10);
}

// The placement takes the turn's sine and cosine once per font; it must be
// the very matrix that translating, turning, stretching and translating
// again built, since glyph positions are rounded from it.
TEST(SurfaceTextExactness, PlacementIsTheMatrixOfTheStepByStepTransform)
{
    const int escapements[] = {0, 900, 1800, 2700, -900, -2700, 450, 300, -450, 1, 3599, -1234};
    const int widths[] = {0, 3, 7, 20};
    const unsigned aligns[] = {TextAlignLeft | TextAlignTop, TextAlignCenter | TextAlignTop,
                               TextAlignRight | TextAlignBottom, TextAlignCenter | TextAlignBaseline};
    const QPoint references[] = {{0, 0}, {0, 17}, {-5, 0}, {123, -456}, {40000, 3}};
    for (int escapement : escapements) {
        for (int width : widths) {
            SurfaceFont description;
            description.height = -13;
            description.width = width;
            description.escapement = escapement;
            const PreparedFont font(description);
            for (unsigned align : aligns) {
                for (QPoint reference : references) {
                    const double advance = 37.25;
                    double dx = 0;
                    if ((align & kTextAlignHorizontalMask) == TextAlignRight)
                        dx = -advance / font.Stretch();
                    else if ((align & kTextAlignHorizontalMask) == TextAlignCenter)
                        dx = -advance / font.Stretch() / 2;
                    double dy = font.Ascent();
                    if ((align & kTextAlignVerticalMask) == TextAlignBottom)
                        dy = -font.Descent();
                    else if ((align & kTextAlignVerticalMask) == TextAlignBaseline)
                        dy = 0;
                    QTransform expected;
                    expected.translate(reference.x(), reference.y());
                    expected.rotate(-escapement / 10.0);
                    expected.scale(font.Stretch(), 1);
                    expected.translate(dx, dy);
                    const QTransform placed = font.Placement(reference, align, advance);
                    EXPECT_EQ(placed.type(), expected.type()) << escapement;
                    const double got[] = {placed.m11(), placed.m12(), placed.m21(), placed.m22(), placed.dx(), placed.dy()};
                    const double want[] = {expected.m11(), expected.m12(), expected.m21(),
                                           expected.m22(), expected.dx(),  expected.dy()};
                    for (int k = 0; k < 6; ++k)
                        EXPECT_EQ(std::memcmp(&got[k], &want[k], sizeof(double)), 0)
                            << escapement << " " << width << " " << k << ": " << got[k] << " " << want[k];
                }
            }
        }
    }
}

TEST(SurfaceTextExactness, GatheredGlyphsComeOutAsGlyphsDrawnOneByOne)
{
    // Many texts over one another on one picture, fonts, turns, colours,
    // clips and opaque cells changing between them: drawn while gathering,
    // and one by one.
    std::vector<TextCase> cases = TextCases(400);
    for (std::size_t i = 0; i < cases.size(); i += 9)
        cases[i].opaque = true;
    DrawingSurface gathered(kCaseSize, kCaseSize);
    DrawingSurface alone(kCaseSize, kCaseSize);
    for (DrawingSurface* s : {&gathered, &alone})
        s->FillRect(0, 0, kCaseSize, kCaseSize, clWhite);
    for (std::size_t start = 0; start < cases.size(); start += 50) {
        gathered.GatherTexts(true);
        for (std::size_t i = start; i < std::min(cases.size(), start + 50); ++i) {
            DrawCase(gathered, cases[i]);
            DrawCase(alone, cases[i]);
        }
        gathered.GatherTexts(false);
        EXPECT_TRUE(surface_test::SamePixels(gathered, alone)) << "texts up to " << start + 50;
    }
    EXPECT_GT(surface_test::CountPixels(gathered, clWhite), 0);
    EXPECT_LT(surface_test::CountPixels(gathered, clWhite), kCaseSize * kCaseSize);
}

// The fonts of a surface: one prepared font per description, kept while it
// is among the most recently used, whatever number of angles a drawing uses.
TEST(PreparedFontCacheTest, KeepsTheRecentlyUsedAndDropsTheLeastRecentlyUsed)
{
    auto turned = [](int tenths) { return Font(-12, kGothic, tenths); };
    PreparedFontCache cache(2);
    const PreparedFont* a = &cache.Get(turned(0));
    cache.Get(turned(450));
    EXPECT_EQ(&cache.Get(turned(0)), a);  // a is now the most recent
    cache.Get(turned(900));  // full: b, the least recent, goes
    EXPECT_EQ(&cache.Get(turned(0)), a);
    EXPECT_EQ(cache.Get(turned(450)).Description(), turned(450));

    // Many angles in turn, as a drawing's texts give them.
    PreparedFontCache large;
    std::vector<const PreparedFont*> first;
    for (int angle = 0; angle < 3600; angle += 10)
        first.push_back(&large.Get(turned(angle)));
    for (int angle = 0, i = 0; angle < 3600; angle += 10, ++i) {
        EXPECT_EQ(&large.Get(turned(angle)), first[std::size_t(i)]);
        EXPECT_EQ(first[std::size_t(i)]->Description().escapement, angle);
    }
}

// Fonts that differ only in their turn lay a text out once between them,
// and come out as the font prepared on its own.
TEST(PreparedFontCacheTest, TurnsOfOneFontShareTheirLayouts)
{
    auto turned = [](int tenths) { return Font(-12, kGothic, tenths); };
    const QString text = QString::fromUtf8(u8"図");
    PreparedFontCache cache;
    const PreparedFont& upright = cache.Get(turned(0));
    EXPECT_EQ(upright.CommonShape(text), nullptr);  // not laid out yet
    const double advance = upright.Shaped(text).advance;
    const PreparedFont& tilted = cache.Get(turned(300));
    ASSERT_NE(tilted.CommonShape(text), nullptr);
    EXPECT_EQ(tilted.CommonShape(text), upright.CommonShape(text));
    EXPECT_EQ(tilted.Shaped(text).advance, advance);

    const PreparedFont alone(turned(300));
    EXPECT_EQ(tilted.Ascent(), alone.Ascent());
    EXPECT_EQ(tilted.Descent(), alone.Descent());
    EXPECT_EQ(tilted.Stretch(), alone.Stretch());
    EXPECT_EQ(tilted.Placement({5, 7}, TextAlignLeft | TextAlignTop, advance),
              alone.Placement({5, 7}, TextAlignLeft | TextAlignTop, advance));
    // Another size is another font.
    EXPECT_EQ(cache.Get(Font(-20, kGothic, 300)).CommonShape(text), nullptr);
}
