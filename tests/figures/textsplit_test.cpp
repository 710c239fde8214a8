/*
 * Checks how ExplodeTextToCharacters breaks one text figure into a figure per character. SplitText
 * builds a source of known size, splits it and takes ownership of the pieces, and Expect compares
 * their text, start and height with a table. The cases cover plain advance, the ^u and ^d markers,
 * two-byte characters, and trailing dots, which spread the characters before them over the whole
 * length.
 */
#include "figures/textsplit.h"

#include "figures/moji.h"
#include "platform/encoding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One expected character; x and y are its start point as given by GetX1 and GetY1. The text is
// UTF-8 while the figures hold CP932, so Expect converts before comparing.
struct Piece {
    std::string text;  // UTF-8
    double x, y, height;
};

using Pieces = std::vector<std::unique_ptr<TMoji>>;

// The CP932 text at (0, 0) with width 3, height 4, spacing 1, split; length
// gets the source's text length.
Pieces SplitText(const AnsiString& text, double angle = 0.0, double* length = nullptr)
{
    TMoji source;
    source.SetText(text);
    source.SetCharWidth(3);
    source.SetCharHeight(4);
    source.SetSpacing(1);
    source.SetAngle(angle);
    source.SetFontName(Sjis(u8"ＭＳ 明朝"));
    source.penColor = 0x123456;
    source.name = "t";
    source.UpdateBounds(nullptr);
    if (length != nullptr)
        *length = source.GetTextLength();
    TList out;
    ExplodeTextToCharacters(&source, &out);
    Pieces pieces;
    // The list holds plain pointers, so each piece is moved into a unique_ptr here. A piece of
    // another type would turn into null and fail the check below.
    for (TZukei* z : out) {
        pieces.emplace_back(dynamic_cast<TMoji*>(z));
        EXPECT_NE(pieces.back(), nullptr);
    }
    // Splitting reads the source and must not alter its text.
    EXPECT_EQ(source.GetText(), text);
    return pieces;
}

Pieces Split(const char* utf8, double angle = 0.0)
{
    return SplitText(Sjis(utf8), angle);
}

void Expect(const Pieces& got, const std::vector<Piece>& want, const char* what)
{
    // The sizes must agree before the loop indexes both lists. A mismatch leaves only this helper,
    // and the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(Cp932ToUtf8(got[i]->GetText()), want[i].text) << what << " " << i;
        EXPECT_NEAR(got[i]->GetX1(), want[i].x, 1e-9) << what << " " << i;
        EXPECT_NEAR(got[i]->GetY1(), want[i].y, 1e-9) << what << " " << i;
        EXPECT_NEAR(got[i]->GetCharHeight(), want[i].height, 1e-9) << what << " " << i;
    }
}

TEST(TextSplitTest, CharactersAlongTheBaseline)
{
    // A half-width character advances by half the width plus the spacing, 3 / 2 + 1 = 2.5, a
    // full-width one by 3 + 1 = 4. Raised and lowered characters have half the height, 2, but
    // still advance by 2.5, so the O of H2O starts at 5. A raised one also stands 2 higher.
    Expect(Split(""), {}, "empty");
    Expect(Split("AB"), {{"A", 0, 0, 4}, {"B", 2.5, 0, 4}}, "half-width");
    Expect(Split("日本", 90), {{"日", 0, 0, 4}, {"本", 0, 4, 4}}, "full-width turned");
    Expect(Split("X^u2"), {{"X", 0, 0, 4}, {"2", 2.5, 2, 2}}, "raised");
    Expect(Split("H^d2O"), {{"H", 0, 0, 4}, {"2", 2.5, 0, 2}, {"O", 5, 0, 4}}, "lowered");
    Expect(Split("a^bc"), {{"a", 0, 0, 4}, {"b", 2.5, 0, 4}, {"c", 5, 0, 4}}, "a lone caret is dropped");
    Expect(Split("^u日x"), {{"日", 0, 0, 4}, {"x", 4, 0, 4}}, "a marker before a wide character");
    Expect(Split("A"), {{"A", 0, 0, 4}}, "one character");
}

TEST(TextSplitTest, RaiseStandsAtRightAnglesToTheBaseline)
{
    const auto pieces = Split("X^u2", 90);
    ASSERT_EQ(pieces.size(), 2u);
    // Unturned, the 2 starts at (2.5, 2). The quarter turn makes that (-2, 2.5): the advance runs
    // up the page and the raise points left.
    EXPECT_NEAR(pieces[1]->GetX1(), -2, 1e-9);
    EXPECT_NEAR(pieces[1]->GetY1(), 2.5, 1e-9);
}

TEST(TextSplitTest, DoubleByteCharactersWithACaretByteStayWhole)
{
    // "／" is 0x81 0x5E: its second byte is the caret, which must not start
    // a marker with the "u" after it.
    const AnsiString wide = Sjis(u8"／");
    ASSERT_EQ(wide, AnsiString("\x81\x5E", 2));
    const Pieces pieces = SplitText(wide + "uA");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0]->GetText(), wide);
    EXPECT_EQ(pieces[1]->GetText(), "u");
    // Full height shows that no marker was seen; a raised character would have height 2.
    EXPECT_EQ(pieces[1]->GetCharHeight(), 4.0);
}

TEST(TextSplitTest, TrailingDotsSpreadTheCharacters)
{
    double length = 0.0;
    const Pieces pieces = SplitText(Sjis(u8"ABC・・・"), 0.0, &length);
    ASSERT_EQ(pieces.size(), 3u);
    const double x0 = pieces[0]->GetX1(), x1 = pieces[1]->GetX1(), x2 = pieces[2]->GetX1();
    EXPECT_NEAR(x0, 0, 1e-9);
    EXPECT_NEAR(x1 - x0, x2 - x1, 1e-9);
    // C is half-width, so its right edge lies 3 / 2 = 1.5 past its start.
    EXPECT_NEAR(x2 + 1.5, length, 1e-9);  // C ends where the text ends
}

TEST(TextSplitTest, MarkersGoWhenTheTextIsSpread)
{
    // The dots are cut off and the marker is removed whole: A alone, at full size.
    Expect(Split("^uA・･"), {{"A", 0, 0, 4}}, "marker and dots");
}

TEST(TextSplitTest, ShortHeadSpreadsTheWholeText)
{
    // A head of one character: the dots are characters too.
    double length = 0.0;
    // Only one character stands before the dots, too few for them to be cut off, so three pieces
    // result and the last dot ends at the text's end.
    const Pieces pieces = SplitText(Sjis(u8"A・･"), 0.0, &length);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0]->GetText(), "A");
    EXPECT_EQ(pieces[2]->GetText(), Sjis(u8"･"));
    EXPECT_NEAR(pieces[2]->GetX1() + 1.5, length, 1e-9);
}

TEST(TextSplitTest, PiecesTakeTheSourcesAttributes)
{
    const auto pieces = Split("AB");
    ASSERT_EQ(pieces.size(), 2u);
    // Pen colour, name, font and spacing are the values SplitText gave the source.
    EXPECT_EQ(pieces[1]->penColor, 0x123456);
    EXPECT_EQ(pieces[1]->name, "t");
    EXPECT_EQ(pieces[1]->GetFontName(), Sjis(u8"ＭＳ 明朝"));
    EXPECT_EQ(pieces[1]->GetSpacing(), 1.0);
    EXPECT_EQ(pieces[1]->GetStyleCode(), 0);
}

TEST(TextSplitTest, TrailingDotHelpers)
{
    EXPECT_EQ(LengthBeforeTrailingDots(""), 0);
    // The result counts characters, not bytes: the two kanji take four bytes in CP932. Dots of
    // both widths are counted as trailing.
    EXPECT_EQ(LengthBeforeTrailingDots(Sjis(u8"日本・･・")), 2);
    EXPECT_EQ(LengthBeforeTrailingDots("abc"), 3);
    // Starts at a value that neither call should return, so a k left unwritten is noticed.
    int k = -1;
    AnsiString t;
    StripTrailingDots(Sjis(u8"日本・"), k, t);
    EXPECT_EQ(k, 2);
    EXPECT_EQ(t, Sjis(u8"日本"));
    // With a single character before the dots, k is 0 and the text comes back whole, dots
    // included.
    StripTrailingDots(Sjis(u8"日・"), k, t);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(t, Sjis(u8"日・"));
}

}  // namespace
