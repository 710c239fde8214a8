#include "geometry/textbox.h"

#include "geometry/measures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// Code page 932 bytes of a few full-width characters.
const AnsiString kA = "\x82\xa0";   // あ
const AnsiString kKan = "\x8a\xbf"; // 漢
const AnsiString kTa = "\x83\x5e";  // タ: its trail byte is "^"

TEST(TextWidth, CountsCharactersEscapesAndPitch)
{
    struct Case { AnsiString text; double width, pitch, result; };
    const Case cases[] = {
        {"ABC", 4, 1, 8},              // 3 x (2 + 1) - 1
        {kA + kKan, 4, 0, 8},
        {"", 4, 1, 0},
        {"^u" + kA, 4, 0, 2},          // raised full-width counts half
        {"^d" + kA, 4, 0, 2},
        {"^x", 4, 0, 2},               // only the x counts
        {"^^", 4, 0, 2},               // the second caret is ordinary
        {"^u" + kA + kA, 4, 0, 6},     // only the next character is halved
        {"^ua" + kA, 4, 0, 6},         // a letter in between ends the escape
        {"^u^" + kA, 4, 0, 4},         // a new caret ends it too
        {"u" + kA, 4, 0, 6},           // a "u" without caret is a letter
        {"^uA", 4, 1, 2},              // half-width after "^u" stays half
        {kTa + "u" + kA, 4, 0, 10},    // a trail byte "^" starts no escape
        {"A" + kA, 4, 0.5, 6.5},
        {"A", 0.000001, 0, 0},         // below 1e-6
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TextWidth(c.text, c.width, 99, c.pitch, 45), c.result)
            << "text of " << c.text.size() << " bytes, pitch " << c.pitch;
}

// Widths that no binary fraction holds: each character's share is added in
// the order of the characters, to the bit, with or without escapes.
TEST(TextWidth, AddsTheCharactersInTheirOrder)
{
    const double width = 0.7;
    const double pitch = 0.1;
    const double full = width + pitch;
    const double half = width / 2.0 + pitch;
    struct Case { AnsiString text; std::vector<double> shares; };
    const Case cases[] = {
        {"A", {half}},
        {"AB" + kKan + "c", {half, half, full, half}},
        {kA + kKan + kA + "xyz" + kKan, {full, full, full, half, half, half, full}},
        {"ab" + AnsiString(1, '\x82'), {half, half, full}},  // a lead byte at the end
        {"a^x" + kKan, {half, half, full}},                   // an escape of no effect
        {kTa + "b", {full, half}},                            // a trail byte "^"
    };
    for (const Case& c : cases) {
        double expected = 0.0;
        for (const double share : c.shares)
            expected += share;
        expected -= pitch;
        const double got = TextWidth(c.text, width, 99, pitch, 0);
        EXPECT_EQ(0, std::memcmp(&got, &expected, sizeof got))
            << "text of " << c.text.size() << " bytes: " << got << " against " << expected;
    }
}

TEST(TextWidth, NegativePitchGivesAnEmptyTextNoWidth)
{
    EXPECT_EQ(TextWidth("", 4, 4, -1, 0), 0.0);
    EXPECT_EQ(TextWidth("^u", 4, 4, -1, 0), 0.0);
    EXPECT_DOUBLE_EQ(TextWidth("AB", 4, 4, -1, 0), 3.0);
}

TEST(TextWidth, LoneLeadByteAtTheEnd)
{
    // The trailing lead byte counts as one character; nothing past the text
    // is read (the sanitizer build checks the last part).
    const AnsiString text = "A\x82";
    EXPECT_DOUBLE_EQ(TextWidth(text, 4, 4, 0, 0), 6.0);
    EXPECT_DOUBLE_EQ(TextWidth(AnsiString(1, '\x8a'), 4, 4, 0, 0), 4.0);
    EXPECT_DOUBLE_EQ(TextWidth("^u\x8a", 4, 4, 0, 0), 2.0);
}

struct QuadCase {
    int anchor;
    double w, h;
    double x1, y1, x2, y2, x3, y3, x4, y4;
};

void ExpectQuad(const TAQuad& q, const QuadCase& c)
{
    EXPECT_NEAR(q.x1, c.x1, 1e-9);
    EXPECT_NEAR(q.y1, c.y1, 1e-9);
    EXPECT_NEAR(q.x2, c.x2, 1e-9);
    EXPECT_NEAR(q.y2, c.y2, 1e-9);
    EXPECT_NEAR(q.x3, c.x3, 1e-9);
    EXPECT_NEAR(q.y3, c.y3, 1e-9);
    EXPECT_NEAR(q.x4, c.x4, 1e-9);
    EXPECT_NEAR(q.y4, c.y4, 1e-9);
}

TEST(TextBoxes, AnchorCodes)
{
    // A 10 x 4 box at (0, 0), unrotated: corners bottom-left, top-left,
    // top-right, bottom-right.
    const QuadCase cases[] = {
        {0, 10, 4, 0, -4, 0, 0, 10, 0, 10, -4},
        {1, 10, 4, 0, -2, 0, 2, 10, 2, 10, -2},
        {2, 10, 4, 0, 0, 0, 4, 10, 4, 10, 0},
        {3, 10, 4, -5, 0, -5, 4, 5, 4, 5, 0},
        {4, 10, 4, -10, 0, -10, 4, 0, 4, 0, 0},
        {5, 10, 4, -10, -2, -10, 2, 0, 2, 0, -2},
        {6, 10, 4, -10, -4, -10, 0, 0, 0, 0, -4},
        {7, 10, 4, -5, -4, -5, 0, 5, 0, 5, -4},
        {8, 10, 4, -5, -2, -5, 2, 5, 2, 5, -2},
        {9, 10, 4, 0, -4, 0, 0, 10, 0, 10, -4},   // outside 1..8: top-left
        {-1, 10, 4, 0, -4, 0, 0, 10, 0, 10, -4},
    };
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.anchor);
        TAQuad q;
        TextBoxQuadDeg(c.anchor, q, 0, 0, c.w, c.h, 0, 0, 0);
        ExpectQuad(q, c);
        TextBoxQuadRad(c.anchor, q, 0, 0, c.w, c.h, 0);
        ExpectQuad(q, c);
    }
}

TEST(TextBoxes, RotationAndShift)
{
    TAQuad q;
    TextBoxQuadRad(2, q, 0, 0, 10, 5, 0);
    ExpectQuad(q, {2, 0, 0, 0, 0, 0, 5, 10, 5, 10, 0});
    TextBoxQuadRad(2, q, 0, 0, 10, 5, kPi / 2);
    ExpectQuad(q, {2, 0, 0, 0, 0, -5, 0, -5, 10, 0, 10});
    TextBoxQuadDeg(2, q, 0, 0, 10, 5, 90, 0, 0);
    ExpectQuad(q, {2, 0, 0, 0, 0, -5, 0, -5, 10, 0, 10});
    TextBoxQuadDeg(8, q, 0, 0, 10, 4, 0, 1, 1);
    ExpectQuad(q, {8, 0, 0, -4, -1, -4, 3, 6, 3, 6, -1});
    // The shift is in the box's own axes: rotated with it, about the anchor.
    TextBoxQuadDeg(2, q, 1, 1, 10, 4, 90, 2, 0);
    ExpectQuad(q, {2, 0, 0, 1, 3, -3, 3, -3, 13, 1, 13});
}

// The box is turned as RotatePointRad turns each corner of the box left
// unturned, to the bit: the unturned (0 and -0) and the quarter and half
// turns without the cosine and sine.
TEST(TextBoxes, TurnedCornersAreThoseRotatePointRadGives)
{
    const auto rad = [](double degrees) { return degrees * kPi / 180.0; };
    const double angles[] = {0.0,       -0.0,      1e-300,     0.5,        kPi / 2,
                             -kPi / 4,  kPi,       3.0e5,      rad(90),    rad(-90),
                             rad(180),  rad(-180), rad(270),   -kPi,       2 * kPi,
                             std::nextafter(rad(90), 0.0)};
    for (const double angle : angles)
        for (int anchor = 0; anchor <= 8; ++anchor) {
            TAQuad flat;
            TextBoxQuadRad(anchor, flat, 12.3, -4.5, 10.1, 3.3, 0.0);
            double expected[8] = {flat.x1, flat.y1, flat.x2, flat.y2,
                                  flat.x3, flat.y3, flat.x4, flat.y4};
            for (int i = 0; i < 8; i += 2)
                RotatePointRad(expected[i], expected[i + 1], 12.3, -4.5, angle);
            TAQuad q;
            TextBoxQuadRad(anchor, q, 12.3, -4.5, 10.1, 3.3, angle);
            const double got[8] = {q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4};
            EXPECT_EQ(0, std::memcmp(got, expected, sizeof expected))
                << "angle " << angle << ", anchor " << anchor;
        }
}

TEST(TextBoxes, MakeTextQuadIgnoresTextAndPitch)
{
    TAQuad a;
    TAQuad b;
    MakeTextQuad("short", a, 3, 4, 20, 5, 1, 30);
    MakeTextQuad(kKan + "a much longer text", b, 3, 4, 20, 5, 7, 30);
    EXPECT_EQ(a.x1, b.x1);
    EXPECT_EQ(a.y3, b.y3);
    TAQuad c;
    TextBoxQuadDeg(2, c, 3, 4, 20, 5, 30, 0, 0);
    EXPECT_EQ(a.x3, c.x3);
    EXPECT_EQ(a.y4, c.y4);
}

TEST(TextBoxes, QuadAnchorPoint)
{
    const TAQuad q = MakeTAQuad(0, 0, 0, 5, 10, 5, 10, 0);
    struct Case { int code; double x, y; };
    const Case cases[] = {
        {0, 0, 0},  {1, 5, 0},     {2, 10, 0}, {3, 0, 2.5}, {4, 5, 2.5},
        {5, 10, 2.5}, {6, 0, 5},   {7, 5, 5},  {8, 10, 5},  {9, 0, 0}, {-3, 0, 0},
    };
    for (const Case& c : cases) {
        double x = -1;
        double y = -1;
        QuadAnchorPoint(q, c.code, x, y);
        EXPECT_DOUBLE_EQ(x, c.x) << c.code;
        EXPECT_DOUBLE_EQ(y, c.y) << c.code;
    }
}

}  // namespace
