/*
 * Checks a colour palette that reads its file from the settings folder on construction and falls
 * back to 49 built-in entries when there is none. Entry 0 is a fixed white that is neither saved
 * nor found by colour searches, so file line n becomes entry n. The tests share that one file on
 * disk: the fixture removes it before and after each test. A test therefore writes or saves the
 * file first and constructs the palette under test afterwards.
 */
#include "render/palette.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/stringlist.h"

#include <QDir>
#include "tests/common/screen_canvas.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Every test starts without a palette file in the settings folder.
class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    // Clearing again afterwards keeps a file or folder made by the last test from changing
    // palettes built by tests outside this fixture.
    void TearDown() override { Clear(); }
    static void Clear() { kuvo_test::RemovePaletteFile(); }
    // ASSERT_TRUE returns from this helper only. The calling test is marked as failed but runs on
    // with whatever file is there.
    static void WriteFile(const std::string& bytes) { ASSERT_TRUE(SafeSaveFile(PaletteFileName(), bytes)); }
    static std::string ReadFile()
    {
        std::string bytes;
        // EXPECT_TRUE is needed here, since the ASSERT macros do not compile in a function that
        // returns a value.
        EXPECT_TRUE(ReadWholeFile(PaletteFileName(), bytes));
        return bytes;
    }
};

TEST_F(PaletteTest, FileIsNamedAfterTheProgramInTheSettingsFolder)
{
    const AnsiString name = PaletteFileName();
    EXPECT_EQ(ExtractFileName(name), "kuvo.rgb");
    EXPECT_TRUE(DirectoryExists(ExtractFilePath(name)));
}

TEST_F(PaletteTest, BuiltInPaletteWithoutAFile)
{
    const TDPalette p;
    ASSERT_EQ(p.Count(), 49);
    EXPECT_EQ(p.GetColor(0), clWhite);
    EXPECT_EQ(p.GetName(0), "White");
    EXPECT_EQ(p.GetColor(9), clBlack);
    EXPECT_EQ(p.GetName(9), "Black");
    // White stands at both ends, at 0 and at 48. Valid indices are 0 to 48; beyond them the colour
    // is white and the name empty.
    EXPECT_EQ(p.GetColor(48), clWhite);
    EXPECT_EQ(p.GetName(48), "White");
    EXPECT_EQ(p.GetColor(49), clWhite);
    EXPECT_EQ(p.GetColor(-1), clWhite);
    EXPECT_EQ(p.GetName(49), "");
    EXPECT_EQ(p.GetName(-1), "");
    EXPECT_EQ(p.GetColor(1), RgbToColor(135, 206, 250));
    EXPECT_EQ(p.GetName(6), "Brown");
    EXPECT_EQ(p.GetName(10), "Brown");
    // Names are not unique: entries 6 and 10 are both Brown with different colours, so a name
    // cannot serve as a key.
    EXPECT_NE(p.GetColor(6), p.GetColor(10));
    EXPECT_EQ(p.GetName(14), "Dark blue");
    EXPECT_EQ(p.GetName(22), "blue");
    EXPECT_EQ(p.GetName(32), "Grey-40%");
    EXPECT_EQ(p.GetColor(47), RgbToColor(204, 153, 255));
    EXPECT_EQ(p.PenIndex, 9);
    EXPECT_EQ(p.BrushIndex, 48);
    EXPECT_EQ(p.FontIndex, 9);
}

TEST_F(PaletteTest, IndexOfColorSkipsEntryZeroAndResolvesSystemColours)
{
    TDPalette p;
    // The search leaves out entry 0, so white is found at 48.
    EXPECT_EQ(p.IndexOfColor(clWhite), 48);
    EXPECT_EQ(p.IndexOfColor(clBlack), 9);
    EXPECT_EQ(p.IndexOfColor(RgbToColor(1, 2, 3)), -1);
    EXPECT_EQ(p.IndexOfColor(clBtnFace), -1);
    // A system colour is resolved to its RGB value before the search, so storing the resolved
    // button face makes clBtnFace match at 49. clWindow resolves to white and matches 48.
    p.Add("Face", ColorToRGB(clBtnFace));
    EXPECT_EQ(p.IndexOfColor(clBtnFace), 49);
    EXPECT_EQ(p.IndexOfColor(clWindow), 48);
}

TEST_F(PaletteTest, SettersChangeOnlyEntriesAndIndicesInsideTheList)
{
    TDPalette p;
    p.SetColor(3, clRed);
    // With 49 entries, 49 and -1 both lie outside the list. Such a write is dropped and does not
    // grow the list.
    p.SetColor(49, clRed);
    p.SetColor(-1, clRed);
    EXPECT_EQ(p.GetColor(3), clRed);
    EXPECT_EQ(p.Count(), 49);

    p.SetPenIndex(25);
    p.SetBrushIndex(0);
    p.SetFontIndex(48);
    EXPECT_EQ(p.PenIndex, 25);
    EXPECT_EQ(p.BrushIndex, 0);
    EXPECT_EQ(p.FontIndex, 48);
    // A rejected index leaves the earlier choice in place; it is not clamped to the nearest entry.
    p.SetPenIndex(49);
    p.SetBrushIndex(-1);
    p.SetFontIndex(1000);
    EXPECT_EQ(p.PenIndex, 25);
    EXPECT_EQ(p.BrushIndex, 0);
    EXPECT_EQ(p.FontIndex, 48);
}

TEST_F(PaletteTest, CopiesAndClonesTakeEntriesAndIndices)
{
    TDPalette p;
    p.SetColor(2, clLime);
    p.Add("Extra", clNavy);
    // Index 49 is accepted only because Add has just raised the count to 50, so these two calls
    // cannot be swapped.
    p.SetPenIndex(49);
    p.SetBrushIndex(2);
    const TDPalette copy(p);
    const std::unique_ptr<TDPalette> clone = p.Clone();
    // The cast gives both pointers the same const type; without it the braced list has no single
    // element type to deduce.
    for (const TDPalette* c : {&copy, static_cast<const TDPalette*>(clone.get())}) {
        ASSERT_EQ(c->Count(), 50);
        EXPECT_EQ(c->GetColor(2), clLime);
        EXPECT_EQ(c->GetName(49), "Extra");
        EXPECT_EQ(c->PenIndex, 49);
        EXPECT_EQ(c->BrushIndex, 2);
        EXPECT_EQ(c->FontIndex, 9);
    }
    // Changing the source after copying shows that the copy has entries of its own.
    p.SetColor(2, clRed);
    EXPECT_EQ(copy.GetColor(2), clLime);
}

TEST_F(PaletteTest, SavingTheBuiltInPaletteWrites48Lines)
{
    ASSERT_TRUE(TDPalette().SaveToFile());
    const std::string bytes = ReadFile();
    TStringList lines;
    lines.SetText(bytes);
    ASSERT_EQ(lines.Count(), 48);
    // Line k holds entry k + 1. The hex digits run blue, green, red: $00FACE87 is red $87 = 135,
    // green $CE = 206, blue $FA = 250, the colour of entry 1.
    EXPECT_EQ(lines[0], "LightSkyBlue,$00FACE87");
    EXPECT_EQ(lines[8], "Black,clBlack");
    // A name with a blank is written in quotes, because loading drops blanks outside them.
    EXPECT_EQ(lines[13], "\"Dark blue\",clNavy");
    EXPECT_EQ(lines[24], "Red,clRed");
    EXPECT_EQ(lines[47], "White,clWhite");
    // CR LF after every line and nothing else.
    EXPECT_EQ(bytes.substr(0, 24), "LightSkyBlue,$00FACE87\r\n");
    // The 13 characters of the text plus CR LF make the 15 taken here.
    EXPECT_EQ(bytes.substr(bytes.size() - 15), "White,clWhite\r\n");
    size_t crlf = 0;
    // Comparing i + 1 with the size avoids size() - 1, which would wrap round for an empty file.
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        crlf += bytes[i] == '\r' && bytes[i + 1] == '\n';
    EXPECT_EQ(crlf, 48u);
}

TEST_F(PaletteTest, SavedPaletteLoadsBackEntryForEntry)
{
    TDPalette saved;
    saved.SetColor(5, RgbToColor(1, 2, 3));
    // The name combines Japanese text, a blank, quotes and a comma, so it survives only if quoting
    // and unquoting mirror each other.
    saved.Add(Sjis(u8"薄い\"赤\", 2"), RgbToColor(250, 128, 128));
    ASSERT_TRUE(saved.SaveToFile());

    const TDPalette loaded;
    ASSERT_EQ(loaded.Count(), saved.Count());
    for (int i = 0; i < saved.Count(); ++i) {
        EXPECT_EQ(loaded.GetName(i), saved.GetName(i)) << i;
        EXPECT_EQ(loaded.GetColor(i), saved.GetColor(i)) << i;
    }
}

TEST_F(PaletteTest, ShortFileLeavesTheDefaultBrushIndexOutsideTheList)
{
    std::string text;
    for (int i = 1; i <= 10; ++i)
        text += "C" + std::to_string(i) + "," + std::to_string(i) + "\r\n";
    WriteFile(text);
    const TDPalette p;
    ASSERT_EQ(p.Count(), 11);
    EXPECT_EQ(p.GetName(0), "White");
    EXPECT_EQ(p.GetColor(0), clWhite);
    EXPECT_EQ(p.GetName(10), "C10");
    EXPECT_EQ(p.GetColor(10), TColor(10));
    // The default indices are not adjusted to a short list. Brush 48 lies past the 11 entries
    // here, and GetColor answers white for it.
    EXPECT_EQ(p.BrushIndex, 48);
    EXPECT_EQ(p.GetColor(p.BrushIndex), clWhite);
    EXPECT_EQ(p.PenIndex, 9);
    EXPECT_EQ(p.GetColor(p.PenIndex), TColor(9));
}

TEST_F(PaletteTest, EmptyFileGivesOnlyWhite)
{
    // An empty file is not the same as a missing one: the built-in colours are not used and only
    // entry 0 remains.
    WriteFile("");
    const TDPalette p;
    ASSERT_EQ(p.Count(), 1);
    EXPECT_EQ(p.GetName(0), "White");
    for (int i = 1; i <= 48; ++i)
        EXPECT_EQ(p.GetColor(i), clWhite);
    EXPECT_EQ(p.IndexOfColor(clWhite), -1);
}

struct LineCase {
    const char* line;
    const char* name;  // nullptr: the line is skipped
    TColor color;
};

TEST_F(PaletteTest, FileLinesAreSplitAtCommasOutsideQuotes)
{
    // Numbers carry red in the low byte, so 255 is red and 16711680, or $FF0000, is blue. Lines
    // without a name or a valid colour are skipped, as are numbers below 0 or above $FFFFFF.
    const LineCase cases[] = {
        {"Black,clBlack", "Black", clBlack},
        {"\"Red, dark\",$00000080", "Red, dark", RgbToColor(128, 0, 0)},
        {"'a,b',255", "a,b", clRed},
        {"Olive Green,$00003333", "OliveGreen", RgbToColor(51, 51, 0)},  // blanks outside quotes go
        {"  Sky , clskyblue , extra, fields", "Sky", clSkyBlue},
        {"Dec,16711680", "Dec", clBlue},
        {"Face,clBtnFace", "Face", RgbToColor(240, 240, 240)},
        {"NoColour", nullptr, 0},
        {"", nullptr, 0},
        {",clRed", nullptr, 0},
        {"Bad,notacolour", nullptr, 0},
        {"Negative,-1", nullptr, 0},
        {"HighByte,$01000000", nullptr, 0},
        {"Huge,99999999999", nullptr, 0},
        {"\"Unclosed,clRed", nullptr, 0},
    };
    std::string text;
    for (const LineCase& c : cases)
        text += std::string(c.line) + "\r\n";
    WriteFile(text);

    const TDPalette p;
    // The index advances only for kept lines, so a skipped line leaves no gap. Seven lines are
    // kept, the index ends at 8, and that equals the count including entry 0.
    int index = 1;
    for (const LineCase& c : cases) {
        if (c.name == nullptr)
            continue;
        EXPECT_EQ(p.GetName(index), c.name) << c.line;
        EXPECT_EQ(p.GetColor(index), c.color) << c.line;
        ++index;
    }
    EXPECT_EQ(p.Count(), index);
}

TEST_F(PaletteTest, DeletingTheFileBringsBackTheBuiltInColours)
{
    WriteFile("Only,clRed\r\n");
    EXPECT_EQ(TDPalette().Count(), 2);
    EXPECT_TRUE(DeletePaletteFile());
    EXPECT_FALSE(FileExists(PaletteFileName()));
    EXPECT_EQ(TDPalette().Count(), 49);
    // With the file already gone, a second deletion reports false.
    EXPECT_FALSE(DeletePaletteFile());
}

TEST_F(PaletteTest, FailedSaveReportsFalse)
{
    // A folder in the file's place cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(FileSystemPath(PaletteFileName()))));
    const TDPalette p;
    // A folder under the file's name counts as no file, so the built-in colours are loaded.
    EXPECT_EQ(p.Count(), 49);
    EXPECT_FALSE(p.SaveToFile());
    EXPECT_TRUE(DirectoryExists(PaletteFileName()));
}

}  // namespace
