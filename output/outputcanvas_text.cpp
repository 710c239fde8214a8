// Texts on the output canvases, character by character: every character is
// one piece with a font of its own (height and width in page pixels, turned
// by the text's angle), placed by the canvas itself, so that the pitch, the
// rotation, the raise and lower codes "^u" and "^d" and the spreading of a
// text over its length come out alike on paper and in a metafile.
//
// Texts are code page 932 bytes. A character is one byte, or two when the
// first is a lead byte; a lead byte at the very end of a text (a text cut in
// the middle of a character) is a character of its own that takes a
// full-width cell, as the text's width counts it, but has no glyph. Only the
// single piece handed to the target becomes a Qt string.

#include "output/outputcanvas.h"

#include "geometry/measures.h"
#include "geometry/textbox.h"
#include "platform/emf.h"
#include "platform/encoding.h"
#include "platform/mappedsurface.h"
#include "platform/numtext.h"
#include "render/palette.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;
// Text colours take the palette index modulo this (white beyond the palette).
constexpr int kTextColorIndexLimit = 230;
constexpr int kShiftJisCharSet = 128;
constexpr int kDefaultCharSet = 1;
// The raster mode "copy" by the pen mode numbers of SetPenMode.
constexpr int kPenModeCopy = 4;
// Page pixels and font sizes stay within 2^30, as the other primitives keep
// their coordinates, so that the targets' own arithmetic never overflows.
constexpr double kPixelLimit = double(1 << 30);

const AnsiString& DefaultFace()
{
    static const AnsiString face = Sjis(u8"ＭＳ ゴシック");
    return face;
}

// One character of a CP932 text at byte i (i < text.size()).
struct TextChar {
    std::size_t bytes = 1;    // never past the end of the text
    bool fullWidth = false;   // a lead byte: a full-width cell
    bool drawable = true;     // false for a lead byte without its trail byte
};

TextChar CharAt(std::string_view text, std::size_t i)
{
    TextChar c;
    if (IsLeadByte(static_cast<unsigned char>(text[i]))) {
        c.fullWidth = true;
        if (i + 1 < text.size())
            c.bytes = 2;
        else
            c.drawable = false;
    }
    return c;
}

// "・" (full width) or "･" (half width).
bool IsMiddleDot(std::string_view text, std::size_t i, const TextChar& c)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    if (c.bytes == 2)
        return byte(i) == 0x81 && byte(i + 1) == 0x45;
    return !c.fullWidth && byte(i) == 0xA5;
}

// A single-byte character equal to ch.
bool IsAscii(std::string_view text, std::size_t i, const TextChar& c, char ch)
{
    return !c.fullWidth && text[i] == ch;
}

// The text without any "^u" or "^d", taken character by character so that a
// trail byte equal to "^" is left alone.
AnsiString WithoutRaiseLowerCodes(std::string_view text)
{
    AnsiString out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const TextChar c = CharAt(text, i);
        if (IsAscii(text, i, c, '^') && i + 1 < text.size() && (text[i + 1] == 'u' || text[i + 1] == 'd')) {
            i += 2;
            continue;
        }
        out.append(text.substr(i, c.bytes));
        i += c.bytes;
    }
    return out;
}

// The gap between the cells of a spread text: the cells (a full width for
// full-width characters, half of it for the others) and equal gaps fill
// fitWidth exactly; 0 for a single character. Cells are counted in half
// widths, which is the text's byte count when it ends in a whole character.
double FitPitch(std::string_view text, double width, double fitWidth)
{
    std::size_t characters = 0;
    std::size_t halves = 0;
    std::size_t lastHalves = 0;
    for (std::size_t i = 0; i < text.size();) {
        const TextChar c = CharAt(text, i);
        lastHalves = c.fullWidth ? 2 : 1;
        halves += lastHalves;
        ++characters;
        i += c.bytes;
    }
    if (characters < 2)
        return 0.0;
    const double half = width / 2.0;
    const double last = half * double(lastHalves);
    return (fitWidth - last - half * double(halves - lastHalves)) / double(characters - 1);
}

// Whole page pixels of a length already in page millimetres (no drawing
// factor): v k rounded, halves away from zero; NaN gives 0, huge values are
// clamped.
int PagePixel(double v, double k)
{
    const double d = v * k;
    if (!(d == d))
        return 0;
    return int(std::round(std::clamp(d, -kPixelLimit, kPixelLimit)));
}

// floor(v k) as a font size in pixels, within the same limits.
int FontPixels(double v, double k)
{
    const double d = std::floor(v * k);
    if (!(d == d))
        return 0;
    return int(std::clamp(d, -kPixelLimit, kPixelLimit));
}

// Escapement and orientation in tenths of a degree: minus the rounded angle,
// within one turn (the remainder keeps the sign of its dividend). The minus
// makes the text turn counterclockwise in the world, whose y axis the
// target's mapping flips.
int EscapementOf(double angleDeg)
{
    const double e = std::round(angleDeg * 10.0);
    if (!std::isfinite(e))
        return 0;
    return -int(std::fmod(e, 3600.0));
}

QString PieceAsQString(const AnsiString& piece)
{
    if (piece.size() == 1 && static_cast<unsigned char>(piece[0]) < 0x80)
        return QString(QChar(piece[0]));
    return Cp932ToQString(piece);
}

// Only the glyphs are drawn, never their cells; the target's background mode
// is put back afterwards.
template <class Device>
void TransparentTextOut(Device& target, QPoint p, const QString& text)
{
    const BackgroundMode mode = target.GetBackgroundMode();
    target.SetBackgroundMode(BackgroundMode::Transparent);
    target.TextOut(p.x(), p.y(), text);
    target.SetBackgroundMode(mode);
}

// Markup states of the walk: after "^", and the character that "^u" raises
// or "^d" lowers.
enum MarkupState { kNormal = 0, kAfterCaret = 1, kRaise = 2, kLower = 3 };

}  // namespace

// ------------------------------------------------------------------ state

template <class Device>
void TOutputCanvas2d<Device>::SetTextMetrics(double width, double height, double pitch, double angleDeg)
{
    TextAttributes.CharWidth = width;
    TextAttributes.CharHeight = height;
    TextAttributes.Spacing = pitch;
    TextAttributes.Angle = angleDeg;
}

template <class Device>
void TOutputCanvas2d<Device>::SetTextColor(TColor color)
{
    TextAttributes.TextColor = color;
    TextAttributes.ColorSet = true;
}

template <class Device>
void TOutputCanvas2d<Device>::SetFont(bool bold, bool italic, bool underline, bool strikeOut, const AnsiString& face)
{
    TextAttributes.Weight = bold ? 700 : 0;
    TextAttributes.Italic = italic ? 1 : 0;
    TextAttributes.Underline = underline ? 1 : 0;
    TextAttributes.StrikeOut = strikeOut ? 1 : 0;
    TextAttributes.FaceName = face.empty() ? DefaultFace() : face;
}

// ------------------------------------------------------------ fit rule

template <class Device>
int TOutputCanvas2d<Device>::TrimmedLength(const AnsiString& text) const
{
    int all = 0;
    int kept = 0;  // characters up to the last one that is not a middle dot
    for (std::size_t i = 0; i < text.size();) {
        const TextChar c = CharAt(text, i);
        ++all;
        if (!IsMiddleDot(text, i, c))
            kept = all;
        i += c.bytes;
    }
    return kept;
}

template <class Device>
AnsiString TOutputCanvas2d<Device>::StripTrailingDots(const AnsiString& text, int& length) const
{
    int characters = 0;
    int kept = 0;
    std::size_t keptEnd = 0;
    for (std::size_t i = 0; i < text.size();) {
        const TextChar c = CharAt(text, i);
        ++characters;
        if (!IsMiddleDot(text, i, c)) {
            kept = characters;
            keptEnd = i + c.bytes;
        }
        i += c.bytes;
    }
    length = kept;
    return text.substr(0, keptEnd);
}

// -------------------------------------------------------------- drawing

template <class Device>
void TOutputCanvas2d<Device>::DrawText(const AnsiString& text, const TAQuad* box, double x, double y, double fitWidth)
{
    if (DrawingFactor != 1.0) {
        x *= DrawingFactor;
        y *= DrawingFactor;
    }
    SetPenMode(kPenModeCopy);
    DrawTextRun(text, box, x, y, fitWidth);
}

template <class Device>
void TOutputCanvas2d<Device>::DrawTextRun(const AnsiString& text, const TAQuad* box, double x, double y,
                                          double fitWidth)
{
    const TFontAttributes& t = TextAttributes;
    double width = t.CharWidth;
    double height = t.CharHeight;
    double pitch = t.Spacing;
    if (DrawingFactor != 1.0) {
        width *= DrawingFactor;
        height *= DrawingFactor;
        pitch *= DrawingFactor;
        // The span grows with the characters, or a spread text would keep
        // its unscaled length.
        fitWidth *= DrawingFactor;
    }
    if (text.empty() || Target == nullptr)
        return;

    // Fit rule: a text ending in middle dots (or of one character) is spread
    // over fitWidth without its dots, and the raise and lower codes do not
    // apply there.
    int characters = 0;
    for (std::size_t i = 0; i < text.size(); i += CharAt(text, i).bytes)
        ++characters;
    const int kept = TrimmedLength(text);
    AnsiString spread;
    std::string_view run = text;
    if (kept <= 1 || kept < characters) {
        if (kept > 1) {
            int length = 0;
            spread = WithoutRaiseLowerCodes(StripTrailingDots(text, length));
        } else {
            spread = WithoutRaiseLowerCodes(text);
        }
        run = spread;
        pitch = FitPitch(run, width, fitWidth);
    }

    const double a = t.Angle * kDegree;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    const double lineStep = YUp ? sinA : -sinA;
    int state = kNormal;
    double offset = 0.0;
    double line = y;
    AnsiString piece;
    for (std::size_t i = 0; i < run.size();) {
        const TextChar c = CharAt(run, i);
        if (state == kNormal && IsAscii(run, i, c, '^')) {
            state = kAfterCaret;
            ++i;
            continue;
        }
        if (state == kAfterCaret && (IsAscii(run, i, c, 'u') || IsAscii(run, i, c, 'd'))) {
            state = run[i] == 'u' ? kRaise : kLower;
            ++i;
            continue;
        }
        const bool small = state == kRaise || state == kLower;
        const double advance = small ? width / 2.0 : (c.fullWidth ? width : width / 2.0);
        double px = x + offset;
        double py = line;
        if (state == kLower) {
            // Half a line lower, across the baseline.
            py = line - height / 2.0;
            RotatePointDeg(px, py, x + offset, line, t.Angle);
        }
        if (c.drawable) {
            piece.assign(run.substr(i, c.bytes));
            DrawTextPiece(piece, t.FaceName, t.Angle, small ? height * 0.5 : height, advance, py, px);
        }
        offset += cosA * (advance + pitch);
        line += lineStep * (advance + pitch);
        state = kNormal;
        i += c.bytes;
    }

    if ((t.Underline == 0 && t.StrikeOut == 0) || box == nullptr)
        return;
    // The box's corners run bottom left, top left, top right, bottom right.
    SetPenColor(t.ColorIndex, 0);
    SetPenStyle(1);
    StyleLine.SetPhase(0.0);
    if (t.Underline != 0)
        DrawLine(box->x1, box->y1, box->x4, box->y4);
    if (t.StrikeOut != 0)
        DrawLine((box->x1 + box->x2) / 2.0, (box->y1 + box->y2) / 2.0, (box->x4 + box->x3) / 2.0,
                 (box->y4 + box->y3) / 2.0);
}

template <class Device>
void TOutputCanvas2d<Device>::DrawTextPiece(const AnsiString& character, const AnsiString& face, double angleDeg,
                                            double height, double width, double y, double x)
{
    if (Target == nullptr)
        return;
    Device& target = *Target;
    const double k = PixelsPerMm;
    target.SetTextAlign(TextAlignCenter | TextAlignTop);

    SurfaceFont font;
    font.height = FontPixels(height, k);
    if (!character.empty() && IsLeadByte(static_cast<unsigned char>(character[0]))) {
        // Half the cell as the average width, so that the glyph fills its cell.
        font.width = -FontPixels(width / 2.0, k);
        font.charSet = kShiftJisCharSet;
    } else {
        font.width = 0;
        font.charSet = kDefaultCharSet;
    }
    font.escapement = EscapementOf(angleDeg);
    font.weight = TextAttributes.Weight;
    font.italic = TextAttributes.Italic != 0;
    font.underline = false;  // drawn as lines by DrawTextRun
    font.strikeOut = false;
    font.faceName = face.empty() ? target.Font().faceName : Cp932ToQString(face);
    target.SetFont(font);

    // Grey mode leaves text colours alone.
    const TFontAttributes& t = TextAttributes;
    TColor color;
    if (t.ColorSet)
        color = t.TextColor;
    else if (t.ColorIndex < 0)
        color = BackgroundColor;
    else
        color = Palette != nullptr ? Palette->GetColor(t.ColorIndex % kTextColorIndexLimit) : clWhite;
    target.SetTextColor(ColorToRGB(color) & 0xFFFFFFu);

    target.SetBrushStyle(BrushStyle::Clear);
    SetCurrentPoint(x, y);
    // The reference point is the middle of the cell's top edge.
    const double a = angleDeg * kDegree;
    const double rx = x + std::cos(a) * width / 2.0;
    const double ry = y + std::sin(a) * width / 2.0;
    TransparentTextOut(target, QPoint(PagePixel(rx, k), PagePixel(ry, k)), PieceAsQString(character));
}

// ------------------------------------------------------------ text boxes

namespace {

// The four corners of the box (bottom left, top left, top right, bottom
// right), turned about (x, y).
void TextBoxCorners(int anchor, double angleRad, double height, double width, double x, double y, XY corners[4])
{
    TAQuad q;
    TextBoxQuadRad(anchor, q, x, y, width, height, angleRad);
    corners[0] = XY{.x = q.x1, .y = q.y1};
    corners[1] = XY{.x = q.x2, .y = q.y2};
    corners[2] = XY{.x = q.x3, .y = q.y3};
    corners[3] = XY{.x = q.x4, .y = q.y4};
}

}  // namespace

template <class Device>
void TOutputCanvas2d<Device>::DrawTextBoxFrame(int anchor, double angleRad, double height, double width, double x,
                                               double y)
{
    XY corners[4];
    TextBoxCorners(anchor, YUp ? angleRad : -angleRad, height, width, x, y, corners);
    DrawClosedCorners(corners, 4);
    StyleLine.SetPhase(0.0);
}

template <class Device>
void TOutputCanvas2d<Device>::FillTextBox(int anchor, double angleRad, double height, double width, double x,
                                          double y)
{
    XY corners[4];
    TextBoxCorners(anchor, YUp ? angleRad : -angleRad, height, width, x, y, corners);
    // The turned box filled solidly with the brush's colour, without an
    // outline: the pixels that a one-colour gradient clipped to the box would
    // cover, and in a metafile one polygon rather than a clip region and
    // bands.
    FillPathPoints(corners, 4);
}

#define KUVO_OUTPUT_CANVAS_TEXT(D)                                                                              \
    template void TOutputCanvas2d<D>::SetTextMetrics(double, double, double, double);                         \
    template void TOutputCanvas2d<D>::SetTextColor(TColor);                                                   \
    template void TOutputCanvas2d<D>::SetFont(bool, bool, bool, bool, const AnsiString&);                     \
    template void TOutputCanvas2d<D>::DrawText(const AnsiString&, const TAQuad*, double, double, double);     \
    template void TOutputCanvas2d<D>::DrawTextRun(const AnsiString&, const TAQuad*, double, double, double);  \
    template void TOutputCanvas2d<D>::DrawTextPiece(const AnsiString&, const AnsiString&, double, double,     \
                                                    double, double, double);                                  \
    template void TOutputCanvas2d<D>::DrawTextBoxFrame(int, double, double, double, double, double);          \
    template void TOutputCanvas2d<D>::FillTextBox(int, double, double, double, double, double);               \
    template int TOutputCanvas2d<D>::TrimmedLength(const AnsiString&) const;                                  \
    template AnsiString TOutputCanvas2d<D>::StripTrailingDots(const AnsiString&, int&) const;
KUVO_FOR_EACH_OUTPUT_TARGET(KUVO_OUTPUT_CANVAS_TEXT)
