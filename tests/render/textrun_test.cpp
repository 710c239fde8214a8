// A run of text is drawn with what stays the same for the whole run worked
// out once (the face, the colour, the turn, a font per kind of character).
// It must draw what drawing it character by character did: that drawing is
// kept here, over the canvas's and the surface's public operations, and both
// draw the same random texts.
#include "geometry/measures.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string_view>
#include <vector>

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;

struct TextChar {
    std::size_t length = 1;
    bool doubleByte = false;
    bool drawable = true;
};

// Splits off the character at byte i, which must lie inside the text. A lead byte with nothing
// after it counts as double-byte but has length 1 and is not drawable, so a loop that adds length
// still stops exactly at the end.
TextChar CharAt(std::string_view text, std::size_t i)
{
    TextChar c;
    if (IsLeadByte(static_cast<unsigned char>(text[i]))) {
        c.doubleByte = true;
        if (i + 1 < text.size())
            c.length = 2;
        else
            c.drawable = false;
    }
    return c;
}

// Accepts the two-byte and the one-byte form of the dot. A cut-off lead byte is never a dot, so
// text[i + 1] is read only where CharAt has found a second byte.
bool IsMiddleDot(std::string_view text, std::size_t i, const TextChar& c)
{
    if (c.length == 2)
        return static_cast<unsigned char>(text[i]) == 0x81 && static_cast<unsigned char>(text[i + 1]) == 0x45;
    return !c.doubleByte && static_cast<unsigned char>(text[i]) == 0xA5;
}

struct RunLayout {
    std::string_view text;
    double pitch = 0.0;
};

// Trailing middle dots ask for the text to be fitted into length: they are dropped and the pitch
// is chosen so that the last cell ends at length. Text without them comes back as it is, with the
// given spacing. The result views either text or buffer, so both must outlive it, and buffer must
// not change meanwhile.
RunLayout PrepareRun(std::string_view text, double width, double spacing, double length, AnsiString& buffer)
{
    RunLayout run{text, spacing};
    std::size_t all = 0, kept = 0, keptEnd = 0;
    for (std::size_t i = 0; i < text.size();) {
        const TextChar c = CharAt(text, i);
        ++all;
        if (!IsMiddleDot(text, i, c)) {
            kept = all;
            keptEnd = i + c.length;
        }
        i += c.length;
    }
    std::string_view draw = text;
    // With at most one character before the dots there is nothing to spread, so the dots stay and
    // are spread themselves: "A" and two dots is laid out as three characters. Setting kept to 0
    // also sends a single character through the fitting, where its pitch becomes 0.
    if (kept > 1)
        draw = text.substr(0, keptEnd);
    else
        kept = 0;
    if (kept == all)
        return run;
    buffer.clear();
    for (std::size_t i = 0; i < draw.size();) {
        const TextChar c = CharAt(draw, i);
        // Fitted text loses its raise and lower marks before the characters are counted, since a
        // mark takes up no cell.
        if (!c.doubleByte && draw[i] == '^' && i + 1 < draw.size() && (draw[i + 1] == 'u' || draw[i + 1] == 'd')) {
            i += 2;
            continue;
        }
        buffer.append(draw.substr(i, c.length));
        i += c.length;
    }
    run.text = buffer;
    std::size_t characters = 0, halvesBeforeLast = 0, lastHalves = 0;
    for (std::size_t i = 0; i < buffer.size();) {
        const TextChar c = CharAt(buffer, i);
        // The previous character's width is added only when another one follows, so the last cell
        // stays out of the sum.
        halvesBeforeLast += lastHalves;
        lastHalves = c.doubleByte ? 2 : 1;
        ++characters;
        i += c.length;
    }
    const double half = width / 2.0;
    const double room = length - half * double(lastHalves);
    // Example: "AB" and a dot, width 4, length 20. Both cells are 2 wide, room is 18 and the pitch
    // (18 - 2) / 1 = 16, so B runs from 18 to 20. A length too short for the cells gives a
    // negative pitch, and the characters overlap.
    run.pitch = characters > 1 ? (room - half * double(halvesBeforeLast)) / double(characters - 1) : 0.0;
    return run;
}

enum MarkupState { kNormal = 0, kAfterCaret = 1, kRaise = 2, kLower = 3 };

// Steps through the text and hands draw each drawable character with its markup state, its cell
// width and the start of its cell. The position moves by cell plus pitch along the angle, so
// spacing follows the turn of the run.
template <class DrawPiece>
void WalkText(std::string_view text, double width, double pitch, double angleDeg, double x0, double y0,
              DrawPiece&& draw)
{
    const double a = angleDeg * kDegree;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    int state = kNormal;
    double s = 0.0;
    double y = y0;
    for (std::size_t i = 0; i < text.size();) {
        const TextChar c = CharAt(text, i);
        if (!c.doubleByte) {
            const char b = text[i];
            // A caret is held back and takes no cell. If no u or d follows, it vanishes and the
            // next character is drawn normally; a second caret is that next character, so "^^"
            // shows one caret.
            if (b == '^' && state == kNormal) {
                state = kAfterCaret;
                ++i;
                continue;
            }
            if (state == kAfterCaret && (b == 'u' || b == 'd')) {
                state = b == 'u' ? kRaise : kLower;
                ++i;
                continue;
            }
        }
        const bool half = state == kRaise || state == kLower;
        double cell = c.doubleByte ? width : width / 2.0;
        // Only double-byte cells shrink when raised or lowered; a single-byte character keeps its
        // advance of width / 2 although it is drawn at half height.
        if (c.doubleByte && half)
            cell /= 2.0;
        // A cut-off lead byte draws nothing but still moves the position on by a double-byte cell.
        if (c.drawable)
            draw(text.substr(i, c.length), state, cell, x0 + s, y);
        s += (cell + pitch) * cosA;
        y += (cell + pitch) * sinA;
        // A mark holds for one character only.
        state = kNormal;
        i += c.length;
    }
}

// Rounds the product down before negating it, so the sign of the scale matters: 2.5 * 3 gives -7,
// while -2.5 * 3 gives 8.
int PixelSizeOf(double scaleY, double v) { return TruncToInt(-std::floor(scaleY * v)); }

int EscapementOf(double angleDeg)
{
    const double e = std::floor(angleDeg * 10.0 + 0.5);
    if (!std::isfinite(e))
        return 0;
    // Tenths of a degree within one turn, keeping the sign: 1234.5 degrees gives 12345 and then
    // 1545, -90 gives -900.
    return TruncToInt(std::fmod(e, 3600.0));
}

int RoundPixel(double v)
{
    if (std::isnan(v))
        return 0;
    // Halves round up. The clamp keeps the value within int, where the conversion is defined.
    return int(std::clamp(std::floor(v + 0.5), -1073741824.0, 1073741824.0));
}

// The first rule that applies wins: the override, an explicit colour, the background for a
// negative index, then the palette, with the index wrapped at 230.
TColor PieceTextColor(const TDCanvas2d& c)
{
    const TFontAttributes& t = c.TextAttributes;
    if (c.OverrideColor != kNoOverrideColor)
        return c.OverrideColor;
    if (t.ColorSet)
        return t.TextColor;
    if (t.ColorIndex < 0)
        return c.BackgroundColor;
    return c.Palette != nullptr ? c.Palette->GetColor(t.ColorIndex % 230) : clBlack;
}

// One character as the canvas drew it: its own font, colour and reference
// point, handed to the surface alone.
void DrawPieceAlone(TDCanvas2d& c, const AnsiString& piece, const AnsiString& face, double height, double width,
                    double angleDeg, double x, double y)
{
    DrawingSurface& s = *c.Bitmap;
    s.SetTextAlign(TextAlignCenter | TextAlignTop);
    SurfaceFont font;
    font.height = PixelSizeOf(c.ScaleY, height);
    if (IsLeadByte(static_cast<unsigned char>(piece[0]))) {
        font.width = PixelSizeOf(c.ScaleY, width * 0.5);
        font.charSet = 128;
    } else {
        font.width = 0;
        font.charSet = 1;
    }
    font.escapement = EscapementOf(angleDeg);
    font.weight = c.TextAttributes.Weight;
    font.italic = c.TextAttributes.Italic != 0;
    // An empty face keeps whatever face the surface holds at that moment, so the result depends on
    // what was drawn before.
    font.faceName = face.empty() ? s.Font().faceName : Cp932ToQString(face);
    s.SetFont(font);
    s.SetTextColor(ColorToRGB(PieceTextColor(c)) & 0xFFFFFFu);
    s.SetBrushStyle(BrushStyle::Clear);
    const double a = angleDeg * kDegree;
    // The surface centres text on its reference point, so the point lies half a cell along the run
    // from the cell's start.
    const double rx = x + std::cos(a) * width / 2.0;
    const double ry = y + std::sin(a) * width / 2.0;
    // The current point, font and colour are set before the test for visibility below, so a
    // character outside the picture changes them too. The test compares that state after each
    // text.
    c.CurrentPoint = {rx, ry};
    double px = rx, py = ry;
    c.WorldToScreen(px, py);
    const QPoint p(RoundPixel(px), RoundPixel(py));
    const double cellHeight = font.height == 0 ? 16.0 : std::abs(double(font.height));
    // A generous bound around the reference point: for a font height of -10 and a cell 5 pixels
    // wide it is 2 * 15 + 8 = 38 pixels each way.
    const double reach = 2.0 * (cellHeight + std::abs(width * c.ScaleX)) + 8.0;
    if (p.x() + reach < 0 || p.y() + reach < 0 || p.x() - reach > s.Width() || p.y() - reach > s.Height())
        return;
    const BackgroundMode mode = s.GetBackgroundMode();
    s.SetBackgroundMode(BackgroundMode::Transparent);
    s.TextOut(p.x(), p.y(), Cp932ToQString(piece));
    s.SetBackgroundMode(mode);
}

void DrawRunByCharacters(TDCanvas2d& c, const AnsiString& text, double x0, double y0, double length)
{
    if (text.empty())
        return;
    const TFontAttributes& t = c.TextAttributes;
    AnsiString buffer;
    const RunLayout run = PrepareRun(text, t.CharWidth, t.Spacing, length, buffer);
    WalkText(run.text, t.CharWidth, run.pitch, t.Angle, x0, y0,
             [&](std::string_view piece, int state, double cell, double x, double y) {
                 const bool half = state == kRaise || state == kLower;
                 double px = x, py = y;
                 // A lowered character starts half a character height further along y, turned with
                 // the run about the cell's start. A raised one keeps the start and differs only
                 // in its halved height.
                 if (state == kLower) {
                     py = y - t.CharHeight / 2.0;
                     RotatePointDeg(px, py, x, y, t.Angle);
                 }
                 DrawPieceAlone(c, AnsiString(piece), t.FaceName, half ? t.CharHeight * 0.5 : t.CharHeight, cell,
                                t.Angle, px, py);
             });
}

struct Setting {
    AnsiString text;
    AnsiString face;
    double x, y, width, height, spacing, angle, length;
    bool bold, italic, colorSet;
    int colorIndex;
};

std::vector<Setting> RandomSettings()
{
    const std::vector<AnsiString> pieces = {
        "A", "g", "1", "-", ".", " ", "^u", "^d", "W", Sjis(u8"図"), Sjis(u8"面"), Sjis(u8"寸"), Sjis(u8"ｱ"),
        Sjis(u8"・"), Sjis(u8"･"), Sjis(u8"（"), "x", "^"};
    const std::vector<AnsiString> faces = {"", Sjis(u8"ＭＳ ゴシック"), Sjis(u8"ＭＳ 明朝"), Sjis(u8"ＭＳ Ｐゴシック"),
                                           Sjis(u8"@ＭＳ ゴシック")};
    // The fixed seed repeats the same texts on each run. Each value is drawn in sequence, so
    // adding a piece or another draw changes the settings that follow.
    std::mt19937 random(909);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Setting> settings;
    for (int i = 0; i < 600; ++i) {
        Setting s;
        const int n = 1 + int(unit(random) * 9);
        for (int k = 0; k < n; ++k)
            s.text += pieces[std::size_t(unit(random) * double(pieces.size()))];
        if (i % 11 == 0)
            s.text += Sjis(u8"・・");
        if (i % 13 == 0)
            s.text += '\x88';  // a lead byte cut off
        s.face = faces[std::size_t(i) % faces.size()];
        s.x = unit(random) * 70 - 10;
        s.y = unit(random) * 50 - 5;
        s.width = 0.5 + unit(random) * 8;
        s.height = 0.5 + unit(random) * 8;
        s.spacing = unit(random) * 2 - 0.5;
        const double angles[] = {0, 0, 90, 180, -90, 30, -45, 360, 1234.5};
        // Every third setting gets a random angle from -360 to 360 degrees; the others index the
        // table, such as i = 8, which gives 1234.5.
        s.angle = i % 3 ? angles[std::size_t(i) % 9] : unit(random) * 720 - 360;
        s.length = i % 4 == 0 ? unit(random) * 60 : 0.0;
        s.bold = i % 5 == 0;
        s.italic = i % 7 == 0;
        s.colorSet = i % 2 == 0;
        // Runs from -1 to 7, so the background colour used for negative indexes is covered too.
        s.colorIndex = i % 9 - 1;
        settings.push_back(s);
    }
    return settings;
}

// The canvases are reused for all settings, so ColorSet has to be cleared here or the colour of an
// earlier text would win over the index.
void Prepare(TDCanvas2d& c, const Setting& s)
{
    c.SetFont(s.bold, s.italic, false, false, s.face);
    c.SetTextMetrics(s.width, s.height, s.spacing, s.angle);
    c.TextAttributes.ColorIndex = s.colorIndex;
    if (s.colorSet)
        c.SetTextColor(0x2040C0);
    else
        c.TextAttributes.ColorSet = false;
}

TEST(TextRunTest, RunsDrawWhatDrawingCharacterByCharacterDrew)
{
    TDPalette palette;
    TDCanvas2d run(120, 90, &palette);
    TDCanvas2d alone(120, 90, &palette);
    int n = 0;
    int inked = 0;
    for (const Setting& s : RandomSettings()) {
        // Mostly glyphs of 5 to 20 pixels; every sixth view is zoomed in
        // so far that glyphs are filled as outlines.
        const double viewHeight = n % 6 == 5 ? 9.0 : 40.0 + (n % 5) * 7.0;
        // Positions shrink with the view while character sizes do not: 25 becomes 4.5 in a view 9
        // high, still its middle, with much larger glyphs.
        const double x = s.x * viewHeight / 50.0;
        const double y = s.y * viewHeight / 50.0;
        for (TDCanvas2d* c : {&run, &alone}) {
            c->SetWindow(0, 0, 1, viewHeight);
            c->Clear();
            c->Bitmap->SetBackgroundMode(n % 2 ? BackgroundMode::Opaque : BackgroundMode::Transparent);
            Prepare(*c, s);
        }
        run.DrawTextRun(s.text, TAQuad{}, x, y, s.length);
        DrawRunByCharacters(alone, s.text, x, y, s.length);
        const DrawingSurface& a = *run.Bitmap;
        const DrawingSurface& b = *alone.Bitmap;
        bool ink = false;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) {
                ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << "text " << n << " at " << x << "," << y;
                ink = ink || a.Pixel(x, y) != clWhite;
            }
        inked += ink;
        // Compared exactly, so even the order of the floating-point additions along the run has to
        // agree.
        EXPECT_EQ(run.CurrentPoint.x, alone.CurrentPoint.x) << n;
        EXPECT_EQ(run.CurrentPoint.y, alone.CurrentPoint.y) << n;
        EXPECT_TRUE(a.Font() == b.Font()) << n;
        EXPECT_EQ(a.TextColor(), b.TextColor()) << n;
        EXPECT_EQ(a.TextAlign(), b.TextAlign()) << n;
        EXPECT_EQ(a.GetBackgroundMode(), b.GetBackgroundMode()) << n;
        ++n;
    }
    EXPECT_GT(inked, n / 2);  // the comparison saw texts, not empty pictures
}

}  // namespace
