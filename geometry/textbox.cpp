#include "geometry/textbox.h"

#include "geometry/measures.h"
#include "geometry/turns.h"

#include <cmath>

double TextWidth(const AnsiString& text, double charWidth, double /*charHeight*/, double pitch,
                 double /*angle*/)
{
    double total = 0.0;
    int characters = 0;
    const size_t n = text.size();
    // Up to the first caret (nearly every text has none) the sum needs none
    // of the escapes' states; from a caret on they are kept. Both add the
    // same widths in the same order.
    const double full = charWidth + pitch;
    const double half = charWidth / 2.0 + pitch;
    size_t i = 0;
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '^')
            break;
        if (IsLeadByte(c)) {
            if (i + 1 < n)
                ++i;
            total += full;
        } else {
            total += half;
        }
        ++characters;
    }
    bool escape = false;    // a "^" is waiting for its letter
    bool halfNext = false;  // "^u" or "^d" came right before
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c)) {
            // A full-width character takes two bytes; a lead byte at the
            // very end still counts as one character but nothing past the
            // text is read.
            if (i + 1 < n)
                ++i;
            total += (halfNext ? charWidth / 2.0 : charWidth) + pitch;
            ++characters;
            escape = false;
            halfNext = false;
        } else if (c == '^' && !escape) {
            escape = true;
            halfNext = false;
        } else if ((c == 'u' || c == 'd') && escape) {
            escape = false;
            halfNext = true;
        } else {
            total += charWidth / 2.0 + pitch;
            ++characters;
            escape = false;
            halfNext = false;
        }
    }
    // Nothing that takes width: 0 whatever the pitch (a negative pitch would
    // otherwise give an empty text a width).
    if (characters == 0)
        return 0.0;
    total -= pitch;
    return total < 1e-6 ? 0.0 : total;
}

namespace {

// Inlined: a caller that names its anchor gets its own road, without the
// choice among the nine.
[[gnu::always_inline]] inline void BoxQuad(int anchor, TAQuad& quad, double x, double y, double w,
                                           double h, double angleRad, double dx, double dy)
{
    double left;
    double right;
    double bottom;
    double top;
    switch (anchor) {
    case 1: left = x; right = x + w; bottom = y - h / 2; top = y + h / 2; break;
    case 2: left = x; right = x + w; bottom = y; top = y + h; break;
    case 3: left = x - w / 2; right = x + w / 2; bottom = y; top = y + h; break;
    case 4: left = x - w; right = x; bottom = y; top = y + h; break;
    case 5: left = x - w; right = x; bottom = y - h / 2; top = y + h / 2; break;
    case 6: left = x - w; right = x; bottom = y - h; top = y; break;
    case 7: left = x - w / 2; right = x + w / 2; bottom = y - h; top = y; break;
    case 8: left = x - w / 2; right = x + w / 2; bottom = y - h / 2; top = y + h / 2; break;
    default: left = x; right = x + w; bottom = y - h; top = y; break;  // top-left
    }
    left += dx;
    right += dx;
    bottom += dy;
    top += dy;
    quad.x1 = left;
    quad.y1 = bottom;
    quad.x2 = left;
    quad.y2 = top;
    quad.x3 = right;
    quad.y3 = top;
    quad.x4 = right;
    quad.y4 = bottom;
    // RotatePointRad's turn, its cosine and sine taken once. Most texts
    // are not turned or turned by a quarter or a half, and their box is
    // made often (every text read from a drawing): those angles' cosine
    // and sine are known without the call.
    const Turn turn = TurnOf(angleRad);
    TurnPoint(quad.x1, quad.y1, x, y, turn.c, turn.s);
    TurnPoint(quad.x2, quad.y2, x, y, turn.c, turn.s);
    TurnPoint(quad.x3, quad.y3, x, y, turn.c, turn.s);
    TurnPoint(quad.x4, quad.y4, x, y, turn.c, turn.s);
}

// The angle in degrees, in radians as every text's box takes it.
double RadiansOf(double degrees)
{
    return degrees * 3.141592653589793 / 180.0;
}

}  // namespace

void TextBoxQuadDeg(int anchor, TAQuad& quad, double x, double y, double width, double height,
                    double angle, double dx, double dy)
{
    BoxQuad(anchor, quad, x, y, width, height, RadiansOf(angle), dx, dy);
}

void TextBoxQuadRad(int anchor, TAQuad& quad, double x, double y, double width, double height,
                    double angle)
{
    BoxQuad(anchor, quad, x, y, width, height, angle, 0.0, 0.0);
}

void MakeTextQuad(const AnsiString& /*text*/, TAQuad& quad, double x, double y, double width,
                  double height, double /*pitch*/, double angle)
{
    // TextBoxQuadDeg's work for the lower left anchor: every text's box
    // comes here.
    BoxQuad(2, quad, x, y, width, height, RadiansOf(angle), 0.0, 0.0);
}

void QuadAnchorPoint(const TAQuad& quad, int code, double& x, double& y)
{
    switch (code) {
    case 1: x = (quad.x1 + quad.x4) / 2; y = (quad.y1 + quad.y4) / 2; break;
    case 2: x = quad.x4; y = quad.y4; break;
    case 3: x = (quad.x1 + quad.x2) / 2; y = (quad.y1 + quad.y2) / 2; break;
    case 4: x = (quad.x1 + quad.x3) / 2; y = (quad.y1 + quad.y3) / 2; break;
    case 5: x = (quad.x4 + quad.x3) / 2; y = (quad.y4 + quad.y3) / 2; break;
    case 6: x = quad.x2; y = quad.y2; break;
    case 7: x = (quad.x2 + quad.x3) / 2; y = (quad.y2 + quad.y3) / 2; break;
    case 8: x = quad.x3; y = quad.y3; break;
    default: x = quad.x1; y = quad.y1; break;
    }
}
