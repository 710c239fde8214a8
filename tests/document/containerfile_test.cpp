/*
 * Builds container files from a picture store and record text, reads them back, and checks both
 * the exact bytes and what reading restores. The layout they pin is a 256-byte signature, two
 * version numbers, an entry count and a text length, then the text, the entries, the blob length
 * and the blob. Most tests go through BuildContainerBytes and ParseContainerBytes in memory, and
 * several repeat the check through SaveContainerFile and LoadContainerFile in a temporary folder.
 * The last two work on the store itself: its entries' offsets must keep matching the joined blob,
 * and picture sizes come from the encoded bytes.
 */
#include "document_fixture.h"

#include "platform/prompter.h"
#include "platform/scriptedprompter.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace doctest;

namespace {

// Reads four bytes with the lowest first, starting from the highest one so that each shift makes
// room for the next: 03 00 00 00 gives 3. The cast to unsigned char keeps a byte of 0x80 or more
// from being sign-extended over the bytes already gathered. The caller must leave four bytes from
// the offset on.
std::int32_t IntAt(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + std::size_t(i)]);
    return std::int32_t(v);
}

// Overwrites four bytes in place, lowest first, so the length and every other field stay as they
// were. Going through unsigned makes negative values well defined: -1 becomes four FF bytes.
void PutIntAt(std::string& b, std::size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = char((std::uint32_t(value) >> (8 * i)) & 0xFF);
}

TStringList Lines(std::initializer_list<const char*> lines)
{
    TStringList l;
    for (const char* s : lines)
        l.Add(s);
    return l;
}

}  // namespace

TEST(ContainerFile, EmptyDocumentLayout)
{
    TMixStream store;
    const std::string b = BuildContainerBytes(store, TStringList());
    // With no text and no entries only the fixed part is left: 256 for the signature, five
    // integers of 4 bytes, 276 in all.
    ASSERT_EQ(b.size(), 276u);
    EXPECT_EQ(b.substr(0, 26), "VP3 FILE FORMAT VER3.0 BY ");
    EXPECT_NE(b.find('\0'), std::string::npos);
    // The signature text must end within its 256 bytes, since the version number starts right
    // behind them.
    EXPECT_LT(b.find('\0'), 256u);
    EXPECT_EQ(IntAt(b, 256), 3);
    EXPECT_EQ(IntAt(b, 260), 1);
    EXPECT_EQ(IntAt(b, 264), 0);  // no entries
    EXPECT_EQ(IntAt(b, 268), 0);  // no text
    EXPECT_EQ(IntAt(b, 272), 0);  // no blob

    TMixStream back;
    // Starts with a line in it, so that the count of 0 below shows that parsing replaces the old
    // text and doesn't add to it.
    TStringList text = Lines({"old"});
    ASSERT_TRUE(ParseContainerBytes(b, back, text));
    EXPECT_EQ(back.Count(), 0);
    EXPECT_TRUE(back.JoinedBlob().empty());
    EXPECT_EQ(text.Count(), 0);
}

TEST(ContainerFile, TextLinesAndTheLoneLineFeed)
{
    TMixStream store;
    const std::string b = BuildContainerBytes(store, Lines({"a", "\n", "", "b"}));
    EXPECT_EQ(IntAt(b, 268), 3 + 3 + 2 + 3);
    TMixStream back;
    TStringList text;
    ASSERT_TRUE(ParseContainerBytes(b, back, text));
    // Four lines come back as five. The bytes between "a" and "b" are LF, CR LF, CR LF, and each
    // line end closes an empty line, so text holding a lone LF does not keep its line count.
    ASSERT_EQ(text.Count(), 5);
    EXPECT_EQ(text[0], "a");
    EXPECT_EQ(text[1], "");  // the lone LF reads back as two empty lines
    EXPECT_EQ(text[2], "");
    EXPECT_EQ(text[3], "");
    EXPECT_EQ(text[4], "b");
}

TEST(ContainerFile, EntriesRoundTripAndKeepTheFilesSignature)
{
    TMixStream store;
    store.AddEntryFromMemory(Sjis(u8"写真"), ".bmp", BmpBytes());
    store.AddEntryFromMemory("b", ".PNG", PngBytes());
    store.Entries[1].Note = "note";
    store.Entries[1].Reserved = 7;
    // Clearing first matters, because the copy below brings five letters without a terminator and
    // would otherwise leave the rest of the default signature behind them.
    store.Signature.fill(0);
    std::memcpy(store.Signature.data(), "OTHER", 5);
    store.Version = 9;
    store.SubVersion = 8;
    const std::string b = BuildContainerBytes(store, Lines({"x"}));

    TMixStream back;
    TStringList text;
    ASSERT_TRUE(ParseContainerBytes(b, back, text));
    EXPECT_EQ(back.DeclaredCount, 2);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Entries[0].Name, Sjis(u8"写真"));
    EXPECT_EQ(back.Entries[1].Ext, ".PNG");
    EXPECT_EQ(back.Entries[1].Note, "note");
    EXPECT_EQ(back.Entries[1].Reserved, 7);
    EXPECT_EQ(back.JoinedBlob(), store.JoinedBlob());
    // Building again from what was read compares every byte at once, so a field lost in reading
    // shows here even if no line above names it.
    EXPECT_EQ(BuildContainerBytes(back, text), b);  // signature and versions kept
}

TEST(ContainerFile, DamagedFilesAreRefusedAndChangeNothing)
{
    TMixStream store;
    store.AddEntryFromMemory("a", ".bmp", BmpBytes());
    store.AddEntryFromMemory("b", ".png", PngBytes());
    const std::string good = BuildContainerBytes(store, Lines({"/page", "\n"}));
    // The text starts at 272 and its length stands at 268. Here "/page" takes 7 bytes and the lone
    // LF 3, so the text ends, and the first entry begins, at 282.
    const std::size_t textEnd = 272 + std::size_t(IntAt(good, 268));
    const std::size_t firstEntry = textEnd;
    // The blob comes last with its length in the 4 bytes before it, so this place is found from
    // the end of the file, whatever the entries take up.
    const std::size_t blobLengthAt = good.size() - store.BlobSize() - 4;
    QTemporaryDir dir;

    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // Each case spoils one integer in a copy of the good file. Inside the first entry the places
    // count from its start: 4 bytes of name length and the one-letter name, then 12 more bytes to
    // the size at 17, with the offset at 21. They hold only for a one-letter name and a
    // four-character extension.
    const Case cases[] = {
        {"entry count negative", [](std::string& b) { PutIntAt(b, 264, -1); }},
        {"entry count beyond the file", [](std::string& b) { PutIntAt(b, 264, 0x7FFFFFFF); }},
        {"text length negative", [](std::string& b) { PutIntAt(b, 268, -5); }},
        {"text length beyond the file", [](std::string& b) { PutIntAt(b, 268, 1 << 30); }},
        {"name length beyond the file", [&](std::string& b) { PutIntAt(b, firstEntry, 1 << 30); }},
        {"name length negative", [&](std::string& b) { PutIntAt(b, firstEntry, -1); }},
        {"entry offset negative", [&](std::string& b) { PutIntAt(b, firstEntry + 4 + 1 + 4 + 4 + 4 + 4, -1); }},
        {"entry size beyond the blob", [&](std::string& b) { PutIntAt(b, firstEntry + 4 + 1 + 4 + 4 + 4, 1 << 20); }},
        {"blob length beyond the file", [&](std::string& b) { PutIntAt(b, blobLengthAt, 1 << 30); }},
        {"blob length negative", [&](std::string& b) { PutIntAt(b, blobLengthAt, -1); }},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        c.damage(bad);
        TMixStream target;
        // The target and the text hold something beforehand, so that a reader which stored part of
        // a file before finding the damage would be caught by the checks below.
        target.AddEntryFromMemory("keep", ".bmp", "xyz");
        TStringList text = Lines({"kept"});
        EXPECT_FALSE(ParseContainerBytes(bad, target, text)) << c.what;
        EXPECT_EQ(target.Count(), 1) << c.what;
        EXPECT_EQ(target.JoinedBlob(), "xyz") << c.what;
        EXPECT_EQ(text.Count(), 1) << c.what;
        // The file reader takes the header and text apart from the rest.
        const AnsiString path = PathIn(dir, "bad.vp3");
        ASSERT_TRUE(SafeSaveFile(path, bad));
        EXPECT_FALSE(LoadContainerFile(target, path, text)) << c.what;
        EXPECT_EQ(target.Count(), 1) << c.what;
        EXPECT_EQ(target.JoinedBlob(), "xyz") << c.what;
        EXPECT_EQ(text.Count(), 1) << c.what;
    }
    // Every truncation of the file is refused, as bytes and as a file.
    for (std::size_t n = 0; n < good.size(); ++n) {
        TMixStream target;
        TStringList text;
        // The loop runs from the empty file to one byte short of the whole, so a cut inside the
        // blob must be noticed as well as one inside a header field.
        EXPECT_FALSE(ParseContainerBytes(good.substr(0, n), target, text)) << n;
        const AnsiString path = PathIn(dir, "short.vp3");
        ASSERT_TRUE(SafeSaveFile(path, good.substr(0, n)));
        EXPECT_FALSE(LoadContainerFile(target, path, text)) << n;
    }
}

// A file big enough to be read in parts on several threads reads as its
// bytes do.
TEST(ContainerFile, ABigFileLoadsAsItsBytesParse)
{
    QTemporaryDir dir;
    const AnsiString path = PathIn(dir, "big.vp3");
    TMixStream store;
    store.AddEntryFromMemory("a", ".bmp", BmpBytes());
    store.AddEntryFromMemory("b", ".bin", std::string(9u << 20, '\x5A'));
    std::string text;
    // The running number makes the lines differ, so a part of the text put in the wrong place
    // would show in the comparison. The text ends up just over 11 MiB, beside a blob of just over
    // 9 MiB.
    for (int i = 0; text.size() < (11u << 20); ++i)
        text += "/line " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(SaveContainerFile(store, path, text));
    std::string fromFile, fromBytes;
    TMixStream viaFile, viaBytes;
    // This form hands the text over as a view; the callback copies it into a string that outlives
    // the call, and returns true.
    ASSERT_TRUE(LoadContainerFile(viaFile, path, [&](std::string_view t) {
        fromFile = t;
        return true;
    }));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    ASSERT_TRUE(ParseContainerBytes(std::move(bytes), viaBytes, [&](std::string_view t) {
        fromBytes = t;
        return true;
    }));
    EXPECT_EQ(fromFile, text);
    EXPECT_EQ(fromBytes, text);
    EXPECT_EQ(viaFile.JoinedBlob(), store.JoinedBlob());
    EXPECT_EQ(viaBytes.JoinedBlob(), store.JoinedBlob());
    ASSERT_EQ(viaFile.Count(), 2);
    EXPECT_EQ(viaFile.Entries[1].Size, 9 << 20);
}

TEST(ContainerFile, SaveAndLoadFiles)
{
    QTemporaryDir dir;
    const AnsiString path = PathIn(dir, "a.vp3");
    TMixStream store;
    store.AddEntryFromMemory("a", ".jpg", JpegBytes());
    ASSERT_TRUE(SaveContainerFile(store, path, Lines({"one"})));
    TMixStream back;
    TStringList text;
    ASSERT_TRUE(LoadContainerFile(back, path, text));
    EXPECT_EQ(back.JoinedBlob(), store.JoinedBlob());
    EXPECT_FALSE(LoadContainerFile(back, PathIn(dir, "missing.vp3"), text));
    // A folder that does not exist: the save fails.
    EXPECT_FALSE(SaveContainerFile(store, PathIn(dir, "no/such/folder/a.vp3"), text));
}

// The record text as the writer holds it goes into the file as it lies:
// the same bytes as the lines joined.
TEST(ContainerFile, TheTextAsBytesMakesTheSameFileAsItsLines)
{
    QTemporaryDir dir;
    TMixStream store;
    store.AddEntryFromMemory("a", ".png", PngBytes());
    store.AddEntryFromMemory("b", ".bmp", BmpBytes());
    const TStringList lines = Lines({"# header", "/page", "\t.x=1", "", "\n", "}"});
    TRecordWriter text;
    text.AddLines(lines);
    EXPECT_EQ(BuildContainerBytes(store, text.Bytes()), BuildContainerBytes(store, lines));

    const AnsiString fromBytes = PathIn(dir, "bytes.vp3");
    const AnsiString fromLines = PathIn(dir, "lines.vp3");
    ASSERT_TRUE(SaveContainerFile(store, fromBytes, text.Bytes()));
    ASSERT_TRUE(SaveContainerFile(store, fromLines, lines));
    std::string a, b;
    ASSERT_TRUE(ReadWholeFile(fromBytes, a));
    ASSERT_TRUE(ReadWholeFile(fromLines, b));
    EXPECT_EQ(a, b);
    // The file on disk must also equal the bytes built in memory, so the two ways of writing can't
    // drift apart together.
    EXPECT_EQ(a, BuildContainerBytes(store, lines));
    EXPECT_FALSE(SaveContainerFile(store, PathIn(dir, "no/such/folder/a.vp3"), text.Bytes()));
}

TEST(ContainerFile, DeleteAndReplaceRebuildTheBlobInOrder)
{
    QTemporaryDir dir;
    TMixStream store;
    store.AddEntryFromMemory("a", ".bmp", "AAAA");
    store.AddEntryFromMemory("b", ".jpg", "BB");
    store.AddEntryFromMemory("c", ".png", "CCC");
    // Removing "AAAA" moves the others down by 4 bytes: "b" goes from offset 4 to 0 and "c" from 6
    // to 2.
    DeleteEntry(store, 0);
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.Entries[0].Offset, 0);
    EXPECT_EQ(store.Entries[1].Offset, 2);
    EXPECT_EQ(store.JoinedBlob(), "BBCCC");
    // An index outside the entries, past the end or negative, leaves the store as it is.
    DeleteEntry(store, 5);
    DeleteEntry(store, -1);
    EXPECT_EQ(store.Count(), 2);

    const AnsiString file = PathIn(dir, "new.PNG");
    WriteBytes(file, "NEWBYTES");
    // Stands for a size measured from the old picture. The replacement must set it back to 0, as
    // it no longer fits the new bytes.
    store.Entries[0].Width = 9;
    ASSERT_TRUE(ReplaceEntryFromFile(store, 0, file));
    EXPECT_EQ(store.Entries[0].Name, "new");
    EXPECT_EQ(store.Entries[0].Ext, ".PNG");
    EXPECT_EQ(store.Entries[0].Width, 0);
    EXPECT_EQ(store.JoinedBlob(), "NEWBYTESCCC");
    // The new bytes are 8 long where "BB" was 2, so the entry behind them moves from offset 2 to
    // 8.
    EXPECT_EQ(store.Entries[1].Offset, 8);
    EXPECT_FALSE(ReplaceEntryFromFile(store, 2, file));

    // A file that can't be found is reported to the user, so a scripted prompter takes the message
    // here and keeps its text. It is declared before the object that installs it and so outlives
    // it.
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    EXPECT_FALSE(ReplaceEntryFromFile(store, 0, PathIn(dir, "gone.bmp")));
    ASSERT_EQ(prompter.Texts().size(), 1u);
    EXPECT_NE(prompter.Texts()[0].find(Sjis(u8"が見つかりません。")), std::string::npos);
    EXPECT_EQ(store.JoinedBlob(), "NEWBYTESCCC");
}

TEST(ContainerFile, PicturesMeasuredFromTheirHeadersInAnyCase)
{
    TMixStream store;
    store.AddEntryFromMemory("a", ".BMP", BmpBytes(5, 3));
    store.AddEntryFromMemory("b", ".Jpg", JpegBytes(6, 4));
    store.AddEntryFromMemory("c", ".png", PngBytes(7, 2));
    store.AddEntryFromMemory("d", ".gif", "GIF89a");
    store.AddEntryFromMemory("e", ".png", "\x89PNG broken");
    // A width set beforehand tells a broken picture left alone from one reset to 0: the expected
    // size is 11 by 0.
    store.Entries[4].Width = 11;
    MeasureImages(store);
    const int expected[][2] = {{5, 3}, {6, 4}, {7, 2}, {0, 0}, {11, 0}};
    for (int i = 0; i < 5; ++i) {
        // Starting from -1 shows that the size is really written, even where it is 0 by 0.
        int w = -1, h = -1;
        ASSERT_TRUE(GetImageSize(store, i, w, h));
        EXPECT_EQ(w, expected[i][0]) << i;
        EXPECT_EQ(h, expected[i][1]) << i;
    }
    int w = 0, h = 0;
    EXPECT_FALSE(GetImageSize(store, 5, w, h));
    // The surface starts at 1 by 1, so a width of 6 afterwards can only come from the decoded
    // JPEG, whose extension is in mixed case.
    DrawingSurface picture(1, 1);
    EXPECT_TRUE(store.LoadEntry(1, picture));
    EXPECT_EQ(picture.Width(), 6);
    EXPECT_FALSE(store.LoadEntry(3, picture));
    EXPECT_FALSE(store.LoadEntry(-1, picture));
}
