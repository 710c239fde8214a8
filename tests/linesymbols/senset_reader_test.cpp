// Line-symbol set files read back: sets found by their end lines, captions,
// reference-line counts, base sizes, field defaults, the entry limit, and
// files that are broken in every way a file from anywhere may be.

#include "senset_fixture.h"

#include "platform/stringlist.h"

#include <cmath>

namespace {

using namespace symboltest;

class SymbolReaderTest : public SymbolFileTest {};

TEST_F(SymbolReaderTest, ACommentedFileGivesItsFirstSetAndNoSecond)
{
    const AnsiString file = Write("# comment\n990\n0 Title\n110,0,0,0,10,0\n995\n");
    const TASenData one(&doc, file, 1);
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.entries[0].kind, 1);
    EXPECT_EQ(one.caption, "Title");
    EXPECT_EQ(one.refLineCount, 0);
    EXPECT_NEAR(one.scale, 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(one.entries[0].x2, 10.0);
    const TASenData two(&doc, file, 2);
    EXPECT_EQ(two.count, 0);
    EXPECT_EQ(two.refLineCount, 0);
    EXPECT_EQ(two.placeType, 0);
}

TEST_F(SymbolReaderTest, CaptionsGiveOrCountTheReferenceLines)
{
    // A caption digit of 0, 1 or 2 is itself the number of reference lines, whatever entries
    // follow, while 5 has the reader count them. In the second row 110 counts by its code and
    // 100,120 by its second code, but 100,0 does not, so three entries give 2.
    const struct {
        const char* lines;
        int count;
        int entries;
    } rows[] = {
        {"2 Door\n110,0,0,0,1,1\n120,0,0,0,1,1\n", 2, 2},
        // Counted: code or code2 ending in 10 or 20.
        {"5 Door\n110,0,0,0,1,1\n100,120,0,0,1,1\n100,0,0,0,1,1\n", 2, 3},
        {"5 Door\n100,0,0,0,1,1\n", 0, 1},
        // A single 3 is an entry, never a caption.
        {"1 Door\n3,0,0,0,1,1\n", 1, 1},
        // A one-character field that is no digit: a caption of no lines.
        {"x Door\n110,0,0,0,1,1\n", 0, 1},
        // Ignored lines.
        {"500,1\n700\n800,0\n1 D\n", 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lines);
        const TASenData set(&doc, WriteSet(row.lines), 1);
        EXPECT_EQ(set.refLineCount, row.count);
        EXPECT_EQ(set.count, row.entries);
    }
}

TEST_F(SymbolReaderTest, BaseSizeLinesSetTheFrameAndAddNoEntry)
{
    // A size field may be an expression, so 200/2 is read as 100. A size of zero is kept as it
    // stands, together with its type.
    const struct {
        const char* line;
        int type;
        double width, height;
    } rows[] = {
        {"761,100,50\n", 761, 100, 50},
        {"760,200/2,25\n", 760, 100, 25},
        {"764,0,0\n", 764, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const TASenData set(&doc, WriteSet(row.line), 1);
        EXPECT_EQ(set.placeType, row.type);
        EXPECT_DOUBLE_EQ(set.baseWidth, row.width);
        EXPECT_DOUBLE_EQ(set.baseHeight, row.height);
        EXPECT_EQ(set.count, 0);
    }
}

TEST_F(SymbolReaderTest, AnEmptyFieldTakesTheCurrentValueAndAMissingOneZero)
{
    // The current line type and layer are moved off zero so that an empty field, which takes the
    // current value, can be told from a missing one, which becomes 0. The colour is 0 either way.
    doc.Page->SetLineType(4);
    ASSERT_NE(doc.CreateLayer(1, "L1", true, true, true, true, false, 1.0), nullptr);
    doc.Page->writeLayer = 1;
    doc.RebuildLayerTable();
    // The first line ends in three empty fields, the second stops before them. In the third, the x
    // where the line type belongs is no number and is treated like an empty field, giving 4.
    const TASenData set(&doc, WriteSet("101,,0,0,5,5,,,\n101,,0,0,5,5\n101,,0,0,5,5,7,x,2,,3,4\n"), 1);
    ASSERT_EQ(set.count, 3);
    EXPECT_EQ(set.entries[0].color, 0);
    EXPECT_EQ(set.entries[0].lineType, 4);
    EXPECT_EQ(set.entries[0].textStyle, 4);
    EXPECT_EQ(set.entries[0].layer, 1);
    EXPECT_EQ(set.entries[1].color, 0);
    EXPECT_EQ(set.entries[1].lineType, 0);
    EXPECT_EQ(set.entries[1].layer, 0);
    EXPECT_EQ(set.entries[2].color, 7);
    EXPECT_EQ(set.entries[2].lineType, 4);
    EXPECT_EQ(set.entries[2].layer, 2);
    EXPECT_DOUBLE_EQ(set.entries[2].r1, 3.0);
    EXPECT_DOUBLE_EQ(set.entries[2].r2, 4.0);
}

TEST_F(SymbolReaderTest, EntryKindsComeFromTextRadiusAndColour)
{
    // The seventh field is the colour, the tenth the text and the eleventh a radius. Text with
    // radius 3 makes kind 2, the same text with radius 0 kind 1, text with colour 10000 kind 3,
    // and colour 30000 without text kind 4.
    const TASenData set(&doc,
                        WriteSet("100,0,1,1,0,180,1,1,0,E,3\n100,0,1,1,2,2,1,1,0,E,0\n"
                                 "100,0,1,1,2,2,10000,1,0,E,0\n100,0,0,0,2,2,30000\n"
                                 "100,0,0,0,1,1,10000,1,0,\"a, b\"\n"),
                        1);
    ASSERT_EQ(set.count, 5);
    EXPECT_EQ(set.entries[0].kind, 2);
    EXPECT_EQ(set.entries[1].kind, 1);
    EXPECT_EQ(set.entries[2].kind, 3);
    EXPECT_EQ(set.entries[3].kind, 4);
    EXPECT_EQ(set.entries[4].text, "a, b");
}

TEST_F(SymbolReaderTest, SeventyEntriesKeepSixtyAndTheScaleOfOne)
{
    std::string lines;
    for (int i = 0; i < 70; ++i)
        lines += "100,0,0,0," + std::to_string(i + 1) + ",0\n";
    const TASenData set(&doc, WriteSet(lines, "990"), 1);
    EXPECT_EQ(set.count, 60);
    EXPECT_DOUBLE_EQ(set.scale, 1.0);
    // The first sixty lines are the ones kept: line i carries i + 1 as its x2, so entry 59 must
    // hold 60 and not a value from a later line.
    EXPECT_DOUBLE_EQ(set.entries[59].x2, 60.0);
    // Lines of code 03 after the sixtieth add nothing either.
    std::string own;
    for (int i = 0; i < 62; ++i)
        own += "103,0,0,0,1,0\n";
    const TASenData owned(&doc, WriteSet(own, "991"), 1);
    EXPECT_EQ(owned.count, 60);
    EXPECT_NEAR(owned.scale, 0.2, 1e-12);
}

TEST_F(SymbolReaderTest, SetsAreCountedByTheirEndLinesOnly)
{
    // The commented 990 does not count, so the plain 990 closes whatever precedes set 1. A ends at
    // 999 and B at 998, which gives 0.9. C has no end line and is still read, with the scale left
    // at 1.0.
    const AnsiString file = Write("100\n# 990\n990\n0 A\n999\n\n0 B\n100,0,0,0,1,1\n998\n0 C\n");
    EXPECT_EQ(TASenData(&doc, file, 1).caption, "A");
    const TASenData b(&doc, file, 2);
    EXPECT_EQ(b.caption, "B");
    EXPECT_NEAR(b.scale, 0.9, 1e-12);
    const TASenData c(&doc, file, 3);
    EXPECT_EQ(c.caption, "C");
    EXPECT_DOUBLE_EQ(c.scale, 1.0);
    // Set numbers start at 1. Zero, negative and far too large numbers must give an empty set
    // without an overflow while the end lines are counted.
    for (int set : {0, -1, 4, 1 << 30, -(1 << 30)}) {
        SCOPED_TRACE(set);
        const TASenData none(&doc, file, set);
        EXPECT_EQ(none.count, 0);
        EXPECT_TRUE(none.caption.empty());
    }
}

TEST_F(SymbolReaderTest, BrokenFilesGiveEmptySetsAndNeverCrash)
{
    std::string zeros(5000, '\0');
    std::string longLine = "990\n0 " + std::string(300000, 'x') + "\n" + std::string(200000, ',') + "\n999\n";
    // This mixes an unclosed quote, bytes outside ASCII, a division by zero, unclosed brackets,
    // and a literal and a product that both exceed the range of a double.
    std::string quotes = "990\n\"\"\"\n100,\"unclosed\n\x81\n\xff\xfe,1e999,1/0,(((((,9e307*9e307\n999\n";
    const struct {
        const char* what;
        // The bytes are held as std::string because the row of zeros would end at its first
        // character if it were a C string.
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"zeros", zeros},
        {"long lines", longLine},
        {"quotes and bytes", quotes},
        {"end lines only", "990\n991\n992\n"},
        {"signs", "990\n-110,-120,-,+,.,e\n-1 X\n999\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const AnsiString file = Write(row.bytes);
        // What such a file yields is left open. Just the bounds are fixed: at most 60 entries, at
        // most 256 caption characters and a finite scale, for set 0 as well as for sets the file
        // may not have.
        for (int set = 0; set < 4; ++set) {
            const TASenData s(&doc, file, set);
            EXPECT_LE(s.count, 60);
            EXPECT_LE(s.caption.size(), 256u);
            EXPECT_TRUE(std::isfinite(s.scale));
        }
    }
    // Missing files and folders.
    EXPECT_EQ(TASenData(&doc, folder.path().toStdString() + "/none.dat", 1).count, 0);
    EXPECT_EQ(TASenData(&doc, folder.path().toStdString(), 1).count, 0);
    EXPECT_EQ(TASenData(&doc, AnsiString(), 1).count, 0);
    // Without a document there are no current values for the empty fields to take, yet the entry
    // must still be read.
    EXPECT_EQ(TASenData(nullptr, Write("990\n100,,0,0,1,1,,,\n"), 1).count, 1);
}

TEST_F(SymbolReaderTest, ALongCaptionIsCutAtTwoHundredFiftySixCharacters)
{
    // Of 400 letters 255 come back, within the 256 that the broken-file test allows.
    const TASenData set(&doc, WriteSet("0 " + std::string(400, 'a') + "\n"), 1);
    EXPECT_EQ(set.caption, std::string(255, 'a'));
}

TEST(SymbolFieldsTest, FieldsSplitAsACommaText)
{
    // Blanks separate fields just as commas do, and blanks around a field are dropped. Quotes keep
    // both inside a field, and a doubled quote stands for one. Trailing commas each add an empty
    // field, so the first row has nine, but an empty line has none at all.
    const struct {
        const char* line;
        std::vector<AnsiString> fields;
    } rows[] = {
        {"101,,0,0,5,5,,,", {"101", "", "0", "0", "5", "5", "", "", ""}},
        {"0 Title", {"0", "Title"}},
        {"  110 , 0 ,\"a b,c\",x", {"110", "0", "a b,c", "x"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(SplitSymbolFields(row.line), row.fields);
    }
    EXPECT_EQ(SymbolCode("110"), 110);
    // A code is read from the first three characters unless a length is passed, so the 5 of 1105
    // is ignored while 20000 needs the length 5.
    EXPECT_EQ(SymbolCode("1105"), 110);
    EXPECT_EQ(SymbolCode("20000", 5), 20000);
    EXPECT_EQ(SymbolCode("abc"), 0);
    EXPECT_EQ(SymbolCode(""), 0);
}

}  // namespace
