// Texts on the screen canvas, character by character: every character gets a
// font of its own, sized from the text's character height and width at the
// current zoom and turned by the text's angle, and sits in a cell of the
// character width (full-width characters) or half of it (single-byte ones).
// "^u" and "^d" draw the next character at half size in the upper or the
// lower half of the line; a text ending in middle dots is spread over its
// length. The same layout feeds the text-to-outline conversion.
//
// Texts are code page 932 bytes; they become Qt strings only for the single
// piece handed to the surface.

#include "render/canvas2d.h"

#include "geometry/measures.h"
#include "geometry/textbox.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "platform/surface.h"
#include "render/palette.h"

#include <QPoint>
#include <QString>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;
constexpr int kTextColorIndexLimit = 230;
constexpr int kShiftJisCharSet = 128;
constexpr int kDefaultCharSet = 1;

const AnsiString& DefaultFace()
{
    static const AnsiString face = Sjis(u8"ＭＳ ゴシック");
    return face;
}

// One character of a CP932 text. A lead byte with nothing after it (a text
// cut in the middle of a character) is a character of its own: it takes a
// full-width cell, as the text's width counts it, but has no glyph.
struct TextChar {
    std::size_t length = 1;
    bool doubleByte = false;
    bool drawable = true;
};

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

bool IsMiddleDot(std::string_view text, std::size_t i, const TextChar& c)
{
    if (c.length == 2)
        return static_cast<unsigned char>(text[i]) == 0x81 && static_cast<unsigned char>(text[i + 1]) == 0x45;  // "・"
    return !c.doubleByte && static_cast<unsigned char>(text[i]) == 0xA5;  // "･"
}

// The text to draw and the gap between cells. A text that ends in middle
// dots (or has a single character) is spread: the dots are dropped, the
// raise and lower codes removed, and the gap chosen so that the cells fill
// the text's length exactly.
struct RunLayout {
    std::string_view text;
    double pitch = 0.0;
};

RunLayout PrepareRun(std::string_view text, double width, double spacing, double length, AnsiString& buffer)
{
    RunLayout run{text, spacing};
    std::size_t all = 0;
    std::size_t kept = 0;  // characters up to the last one that is not a middle dot
    std::size_t keptEnd = 0;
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
    if (kept > 1)
        draw = text.substr(0, keptEnd);
    else
        kept = 0;
    if (kept == all)
        return run;

    // Removed character by character: a trail byte may be a "^".
    buffer.clear();
    for (std::size_t i = 0; i < draw.size();) {
        const TextChar c = CharAt(draw, i);
        if (!c.doubleByte && draw[i] == '^' && i + 1 < draw.size() && (draw[i + 1] == 'u' || draw[i + 1] == 'd')) {
            i += 2;
            continue;
        }
        buffer.append(draw.substr(i, c.length));
        i += c.length;
    }
    run.text = buffer;

    // Cells in half widths: 2 for a full-width character, 1 for the others.
    std::size_t characters = 0;
    std::size_t halvesBeforeLast = 0;
    std::size_t lastHalves = 0;
    for (std::size_t i = 0; i < buffer.size();) {
        const TextChar c = CharAt(buffer, i);
        halvesBeforeLast += lastHalves;
        lastHalves = c.doubleByte ? 2 : 1;
        ++characters;
        i += c.length;
    }
    const double half = width / 2.0;
    const double room = length - half * double(lastHalves);
    run.pitch = characters > 1 ? (room - half * double(halvesBeforeLast)) / double(characters - 1) : 0.0;
    return run;
}

// Markup states of the walk: after "^", and the character that "^u" raises
// or "^d" lowers.
enum MarkupState { kNormal = 0, kAfterCaret = 1, kRaise = 2, kLower = 3 };

// Walks the text cell by cell and hands every character to draw(piece,
// state, cell width, x, y): (x, y) is where its cell starts on the line.
// The line runs at the angle of cosine cosA and sine sinA, which the callers
// need as well and work out once.
template <class DrawPiece>
void WalkText(std::string_view text, double width, double pitch, double cosA, double sinA, double x0, double y0,
              DrawPiece&& draw)
{
    int state = kNormal;
    double s = 0.0;
    double y = y0;
    for (std::size_t i = 0; i < text.size();) {
        const TextChar c = CharAt(text, i);
        if (!c.doubleByte) {
            const char b = text[i];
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
        if (c.doubleByte && half)
            cell /= 2.0;
        if (c.drawable)
            draw(text.substr(i, c.length), state, cell, x0 + s, y);
        s += (cell + pitch) * cosA;
        y += (cell + pitch) * sinA;
        state = kNormal;
        i += c.length;
    }
}

// Escapement in tenths of a degree: the angle rounded, within one turn
// (the sign kept).
int EscapementOf(double angleDeg)
{
    const double e = std::floor(angleDeg * 10.0 + 0.5);
    if (!std::isfinite(e))
        return 0;
    return TruncToInt(std::fmod(e, 3600.0));
}

// -floor(scaleY * v): a positive pixel size for a world length (scaleY is
// negative on a world window).
int PixelSizeOf(double scaleY, double v)
{
    return TruncToInt(-std::floor(scaleY * v));
}

// The Qt name of a face, converted once per distinct face.
const QString& FaceAsQString(const AnsiString& face)
{
    thread_local AnsiString lastFace;
    thread_local QString lastName;
    thread_local bool converted = false;
    if (!converted || face != lastFace) {
        lastFace = face;
        lastName = Cp932ToQString(face);
        converted = true;
    }
    return lastName;
}

QString PieceAsQString(const AnsiString& piece)
{
    if (piece.size() == 1 && static_cast<unsigned char>(piece[0]) < 0x80)
        return QString(QChar(piece[0]));
    return Cp932ToQString(piece);
}

// The Qt string of one character of a run, converted once per thread: a
// view draws the same few hundred characters over and over (and the code
// page holds no more than some eleven thousand).
const QString& CharAsQString(std::string_view piece)
{
    thread_local std::array<QString, 256> singles;
    thread_local std::array<bool, 256> singleMade{};
    thread_local std::unordered_map<std::uint16_t, QString> doubles;
    const auto lead = static_cast<unsigned char>(piece[0]);
    if (piece.size() == 1) {
        if (!singleMade[lead]) {
            singles[lead] = PieceAsQString(AnsiString(piece));
            singleMade[lead] = true;
        }
        return singles[lead];
    }
    const std::uint16_t code = std::uint16_t(lead << 8 | static_cast<unsigned char>(piece[1]));
    auto found = doubles.find(code);
    if (found == doubles.end())
        found = doubles.emplace(code, Cp932ToQString(piece)).first;
    return found->second;
}

ColorValue SurfaceColor(TColor c)
{
    return ColorToRGB(c) & 0xFFFFFFu;
}

// Texts are drawn under a clear brush: the glyphs only, never their cells.
// The surface's background mode is put back afterwards, so that what the
// other drawing operations do with it does not depend on whether a text was
// drawn before them.
void TransparentTextOut(DrawingSurface& s, int x, int y, const QString& text)
{
    const BackgroundMode mode = s.GetBackgroundMode();
    s.SetBackgroundMode(BackgroundMode::Transparent);
    s.TextOut(x, y, text);
    s.SetBackgroundMode(mode);
}

// The colour of a piece: the override colour, else the text colour when one
// was set, else the attributes' colour index.
TColor PieceTextColor(const TDCanvas2d& c)
{
    const TFontAttributes& t = c.TextAttributes;
    if (c.OverrideColor != kNoOverrideColor)
        return c.OverrideColor;
    if (t.ColorSet)
        return t.TextColor;
    if (t.ColorIndex < 0)
        return c.BackgroundColor;
    return c.Palette != nullptr ? c.Palette->GetColor(t.ColorIndex % kTextColorIndexLimit) : clBlack;
}

// The font of one piece: its cell height, for a full-width character half
// the cell width as the average width (so that the glyph fills the cell),
// the escapement, the weight and slant of the text; never underlined or
// struck out.
// Made over an existing font, whose face is only copied when it differs: a
// run of texts then changes a few numbers and leaves the face string (and
// its reference count) alone.
void SetPieceFont(SurfaceFont& font, const TDCanvas2d& c, bool wide, const QString& face, double height,
                  double width, double angleDeg)
{
    font.height = PixelSizeOf(c.ScaleY, height);
    if (wide) {
        font.width = PixelSizeOf(c.ScaleY, width * 0.5);
        font.charSet = kShiftJisCharSet;
    } else {
        font.width = 0;
        font.charSet = kDefaultCharSet;
    }
    font.escapement = EscapementOf(angleDeg);
    font.weight = c.TextAttributes.Weight;
    font.italic = c.TextAttributes.Italic != 0;
    font.underline = false;
    font.strikeOut = false;
    if (font.faceName != face)
        font.faceName = face;
}

SurfaceFont PieceFont(const TDCanvas2d& c, const AnsiString& piece, const QString& face, double height,
                      double width, double angleDeg)
{
    SurfaceFont font;
    SetPieceFont(font, c, !piece.empty() && IsLeadByte(static_cast<unsigned char>(piece[0])), face, height, width,
                 angleDeg);
    return font;
}

// The fonts of DrawTextRun, kept from one text to the next.
struct RunFonts {
    SurfaceFont fonts[2][2];
};

}  // namespace

// ------------------------------------------------------------------ state

void TDCanvas2d::SetTextMetrics(double width, double height, double spacing, double angleDeg)
{
    TextAttributes.CharWidth = width;
    TextAttributes.CharHeight = height;
    TextAttributes.Spacing = spacing;
    TextAttributes.Angle = angleDeg;
}

void TDCanvas2d::SetTextColor(TColor color)
{
    TextAttributes.TextColor = color;
    TextAttributes.ColorSet = true;
}

void TDCanvas2d::SetFont(bool bold, bool italic, bool underline, bool strikeOut, const AnsiString& face)
{
    TextAttributes.Weight = bold ? 700 : 0;
    TextAttributes.Italic = italic ? 1 : 0;
    TextAttributes.Underline = underline ? 1 : 0;
    TextAttributes.StrikeOut = strikeOut ? 1 : 0;
    TextAttributes.FaceName = face.empty() ? DefaultFace() : face;
}

// ---------------------------------------------------------------- drawing

void TDCanvas2d::DrawTextRun(const AnsiString& text, const TAQuad& /*corners*/, double x0, double y0,
                             double length)
{
    if (text.empty() || !Bitmap)
        return;
    DrawingSurface& s = *Bitmap;
    const TFontAttributes& t = TextAttributes;
    const RunLayout run = PrepareRun(text, t.CharWidth, t.Spacing, length, runBuffer_);
    // What DrawTextPiece would work out for every character is the same for
    // the whole run: the face, the colour, the turn, and one font for each
    // of single-byte and full-width characters at full and at half size.
    const double a = t.Angle * kDegree;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    bool begun = false;
    QString surfaceFace;
    const QString* face = nullptr;
    BackgroundMode mode = BackgroundMode::Transparent;
    thread_local RunFonts runFonts;
    SurfaceFont (&fonts)[2][2] = runFonts.fonts;
    bool made[2][2] = {};
    int current = -1;
    WalkText(run.text, t.CharWidth, run.pitch, cosA, sinA, x0, y0,
             [&](std::string_view piece, int state, double cell, double x, double y) {
                 const bool half = state == kRaise || state == kLower;
                 double px = x;
                 double py = y;
                 if (state == kLower) {
                     // Half a line lower, across the baseline.
                     py = y - t.CharHeight / 2.0;
                     RotatePointDeg(px, py, x, y, t.Angle);
                 }
                 if (!begun) {
                     if (t.FaceName.empty()) {
                         surfaceFace = s.Font().faceName;
                         face = &surfaceFace;
                     } else {
                         face = &FaceAsQString(t.FaceName);
                     }
                     s.SetTextAlign(TextAlignCenter | TextAlignTop);
                     s.SetTextColor(SurfaceColor(PieceTextColor(*this)));
                     s.SetBrushStyle(BrushStyle::Clear);
                     mode = s.GetBackgroundMode();
                     s.SetBackgroundMode(BackgroundMode::Transparent);
                     s.GatherTexts(true);
                     begun = true;
                 }
                 const int wide = IsLeadByte(static_cast<unsigned char>(piece[0])) ? 1 : 0;
                 if (!made[wide][half]) {
                     SetPieceFont(fonts[wide][half], *this, wide != 0, *face,
                                  half ? t.CharHeight * 0.5 : t.CharHeight, cell, t.Angle);
                     made[wide][half] = true;
                 }
                 if (current != wide * 2 + half) {
                     s.SetFont(fonts[wide][half]);
                     current = wide * 2 + half;
                 }
                 // The reference point is the middle of the cell's top edge.
                 const double rx = px + cosA * cell / 2.0;
                 const double ry = py + sinA * cell / 2.0;
                 CurrentPoint = {rx, ry};
                 const QPoint p = PixelOf(rx, ry);
                 if (!GlyphMayReach(s, p, cell))
                     return;
                 s.TextOut(p.x(), p.y(), CharAsQString(piece));
             });
    if (begun) {
        s.GatherTexts(false);
        s.SetBackgroundMode(mode);
    }
}

void TDCanvas2d::DrawTextPiece(const AnsiString& piece, const AnsiString& face, double height, double width,
                               double angleDeg, double x, double y)
{
    if (!Bitmap)
        return;
    DrawingSurface& s = *Bitmap;
    s.SetTextAlign(TextAlignCenter | TextAlignTop);
    s.SetFont(PieceFont(*this, piece, face.empty() ? s.Font().faceName : FaceAsQString(face), height, width, angleDeg));
    s.SetTextColor(SurfaceColor(PieceTextColor(*this)));
    s.SetBrushStyle(BrushStyle::Clear);
    // The reference point is the middle of the cell's top edge.
    const double a = angleDeg * kDegree;
    const double rx = x + std::cos(a) * width / 2.0;
    const double ry = y + std::sin(a) * width / 2.0;
    CurrentPoint = {rx, ry};
    const QPoint p = PixelOf(rx, ry);
    if (!GlyphMayReach(s, p, width))
        return;
    TransparentTextOut(s, p.x(), p.y(), PieceAsQString(piece));
}

// A zoomed-in view of a large drawing has most of its texts far outside the
// picture: a character whose glyph cannot reach the picture (it lies within
// a cell height and a cell width of the reference point, at any angle; the
// reach is taken twice over) is not handed to the surface.
bool TDCanvas2d::GlyphMayReach(const DrawingSurface& s, QPoint p, double cellWidth) const
{
    const SurfaceFont& font = s.Font();
    const double cellHeight = font.height == 0 ? 16.0 : std::abs(double(font.height));
    const double reach = 2.0 * (cellHeight + std::abs(cellWidth * ScaleX)) + 8.0;
    // Against the box drawing can reach, so that a canvas drawing one band
    // of rows skips the texts of the others.
    const QRect box = s.ClipBox();
    return !(p.x() + reach < box.left() || p.y() + reach < box.top() || p.x() - reach > box.right() + 1 ||
             p.y() - reach > box.bottom() + 1);
}

void TDCanvas2d::DrawTextBoxFrame(int anchor, double x, double y, double w, double h, double angleRad)
{
    TAQuad q;
    TextBoxQuadRad(anchor, q, x, y, w, h, angleRad);
    const XY corners[4] = {{q.x1, q.y1}, {q.x2, q.y2}, {q.x3, q.y3}, {q.x4, q.y4}};
    DrawClosedVertexPolyline(corners, 4);
    StyleLine.SetPhase(0.0);
}

void TDCanvas2d::FillTextBox(int anchor, double x, double y, double w, double h, double angleRad)
{
    if (!Bitmap)
        return;
    TAQuad q;
    TextBoxQuadRad(anchor, q, x, y, w, h, angleRad);
    const QPoint corners[4] = {PixelOf(q.x1, q.y1), PixelOf(q.x2, q.y2), PixelOf(q.x3, q.y3), PixelOf(q.x4, q.y4)};
    Bitmap->Polygon(corners);
    StyleLine.SetPhase(0.0);
}

void TDCanvas2d::DrawTextAt(const AnsiString& text, double x, double y)
{
    if (!Bitmap)
        return;
    WorldToScreen(x, y);
    DrawingSurface& s = *Bitmap;
    s.SetBrushStyle(BrushStyle::Clear);
    s.SetTextAlign(TextAlignLeft | TextAlignTop);
    TransparentTextOut(s, TruncToInt(x), TruncToInt(y), Cp932ToQString(text));
}

namespace {

// The label font: 12 pixels to the em, the rulers' face.
constexpr int kLabelEm = 12;

SurfaceFont LabelFont()
{
    SurfaceFont f;
    f.height = -kLabelEm;
    f.charSet = 1;
    f.faceName = QString::fromUtf8(u8"ＭＳ ゴシック");
    return f;
}

}  // namespace

void TDCanvas2d::DrawLabelAt(const AnsiString& text, double x, double y)
{
    if (!Bitmap)
        return;
    DrawingSurface& s = *Bitmap;
    const SurfaceFont kept = s.Font();
    const ColorValue colour = s.TextColor();
    s.SetFont(LabelFont());
    s.SetTextColor(clBlack);
    DrawTextAt(text, x, y);
    s.SetFont(kept);
    s.SetTextColor(colour);
}

void TDCanvas2d::LabelReach(const AnsiString& text, double x, double y, double& left, double& top, double& right,
                            double& bottom) const
{
    WorldToScreen(x, y);
    // A glyph overhangs its cell by less than a quarter of the em; a cell
    // stands less than twice the em high.
    const double X = double(TruncToInt(x)), Y = double(TruncToInt(y));
    left = X - kLabelEm;
    top = Y - kLabelEm;
    right = X + double(text.size() + 1) * kLabelEm;
    bottom = Y + 3.0 * kLabelEm;
}

// ------------------------------------------------------- outline capture

void TDCanvas2d::DrawOutlineTextRun(const AnsiString& text, const TAQuad& /*corners*/, double x0, double y0,
                                    double length)
{
    if (text.empty() || OverlayCanvas == nullptr)
        return;
    const TFontAttributes& t = TextAttributes;
    const RunLayout run = PrepareRun(text, t.CharWidth, t.Spacing, length, runBuffer_);
    // Pieces stand on their bottom edge here: a raised character moves up
    // by half a line, a lowered one stays on the line.
    const double a = t.Angle * kDegree;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    const double upX = -sinA * t.CharHeight / 2.0;
    const double upY = cosA * t.CharHeight / 2.0;
    WalkText(run.text, t.CharWidth, run.pitch, cosA, sinA, x0, y0,
             [&](std::string_view piece, int state, double cell, double x, double y) {
                 const bool half = state == kRaise || state == kLower;
                 if (state == kRaise) {
                     x += upX;
                     y += upY;
                 }
                 pieceBuffer_.assign(piece);
                 DrawOutlineTextPiece(pieceBuffer_, t.FaceName, half ? t.CharHeight * 0.5 : t.CharHeight, cell,
                                      t.Angle, x, y);
             });
}

void TDCanvas2d::DrawOutlineTextPiece(const AnsiString& piece, const AnsiString& face, double height, double width,
                                      double angleDeg, double x, double y)
{
    if (OverlayCanvas == nullptr)
        return;
    DrawingSurface& s = *OverlayCanvas;
    const bool vertical = TextAttributes.Vertical != 0;
    QString faceName = face.empty() ? s.Font().faceName : FaceAsQString(face);
    if (vertical && !faceName.startsWith(QLatin1Char('@')))
        faceName.prepend(QLatin1Char('@'));
    s.SetTextAlign(vertical ? (TextAlignLeft | TextAlignTop) : (TextAlignCenter | TextAlignBottom));
    s.SetFont(PieceFont(*this, piece, faceName, height, width, angleDeg));
    s.SetTextColor(SurfaceColor(PieceTextColor(*this)));
    s.SetBrushStyle(BrushStyle::Clear);
    double rx = x;
    double ry = y;
    if (!vertical) {
        // The middle of the cell's bottom edge.
        const double a = angleDeg * kDegree;
        rx += std::cos(a) * width / 2.0;
        ry += std::sin(a) * width / 2.0;
    }
    const QPoint p = PixelOf(rx, ry);
    TransparentTextOut(s, p.x(), p.y(), PieceAsQString(piece));
}
