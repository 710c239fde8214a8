/*
 * Exercises the picture store: entries are added from memory, streams and files, then looked up,
 * decoded, extracted and cloned. An entry's Offset and Size mark its run of bytes in the joined
 * blob, and some tests overwrite them to imitate a damaged file. Failures take different forms:
 * the accessors return -1 or an empty text, the format loaders return false for a bad index but
 * raise for damaged bytes, and LoadEntry answers false to both. Small generated pictures with
 * known colours allow the decoded size and pixels to be checked.
 */
#include "render/mixstream.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/jpegimage.h"
#include "platform/pngimage.h"
#include "platform/scriptedprompter.h"
#include "platform/surface.h"
#include "platform/dibutils.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// A 6 x 4 picture: red left half, blue right half.
DrawingSurface TwoColourPicture()
{
    DrawingSurface s(6, 4);
    // The right and bottom edges are exclusive: red fills columns 0 to 2 and blue columns 3 to 5,
    // without overlap.
    s.FillRect(0, 0, 3, 4, RgbToColor(255, 0, 0));
    s.FillRect(3, 0, 6, 4, RgbToColor(0, 0, 255));
    return s;
}

std::string BmpBytes() { return SaveBitmapToMemory(TwoColourPicture()); }

std::string PngBytes()
{
    TPNGObject png;
    png.Assign(TwoColourPicture());
    return png.SaveToMemory();
}

std::string JpegBytes()
{
    // One 8 x 8 block of one colour survives the compression almost exactly.
    DrawingSurface s(8, 8);
    s.FillRect(0, 0, 8, 8, RgbToColor(200, 40, 40));
    TJPEGImage jpeg;
    // The highest quality keeps the loss small enough for the tolerance of 4 per channel that the
    // decoding test allows.
    jpeg.SetCompressionQuality(100);
    jpeg.Assign(s);
    return jpeg.SaveToMemory();
}

bool Near(ColorValue a, ColorValue b, int tolerance)
{
    return std::abs(ColorRed(a) - ColorRed(b)) <= tolerance && std::abs(ColorGreen(a) - ColorGreen(b)) <= tolerance &&
           std::abs(ColorBlue(a) - ColorBlue(b)) <= tolerance;
}

using Loader = bool (TMixStream::*)(int, DrawingSurface&) const;

TEST(MixStream, NewStoreHasSignatureVersionsAndNoEntries)
{
    TMixStream store;
    EXPECT_EQ(store.Count(), 0);
    EXPECT_TRUE(store.JoinedBlob().empty());
    EXPECT_EQ(store.Version, 3);
    EXPECT_EQ(store.SubVersion, 1);
    EXPECT_EQ(store.DeclaredCount, 0);
    const std::string text = "VP3 FILE FORMAT VER3.0 BY " + ProgramStem();
    // The signature is a fixed-size array, so only the length of the text is compared here, and
    // the loop below requires zeros in the rest.
    EXPECT_EQ(std::string(store.Signature.data(), text.size()), text);
    for (std::size_t i = text.size(); i < store.Signature.size(); ++i)
        ASSERT_EQ(store.Signature[i], '\0') << i;
}

TEST(MixStream, EntriesLieInTheBlobInOrder)
{
    TMixStream store;
    EXPECT_EQ(store.AddEntryFromMemory("a", ".bmp", "12345"), 0);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stream.write("abc");  // the position is now at the end: the whole content is still taken
    // The extension keeps its capitals, and the last argument leaves no trace in the entry: Note
    // is checked to be empty below.
    EXPECT_EQ(store.AddEntryFromStream("b", ".PNG", stream, "ignored"), 1);
    EXPECT_EQ(store.AddEntryFromMemory("empty", ".jpg", ""), 2);
    EXPECT_EQ(store.Count(), 3);
    EXPECT_EQ(store.JoinedBlob(), "12345abc");
    EXPECT_EQ(store.GetEntryName(1), "b");
    EXPECT_EQ(store.GetEntryExt(1), ".PNG");
    EXPECT_EQ(store.GetEntrySize(1), 3);
    EXPECT_EQ(store.GetEntryOffset(1), 5);
    EXPECT_EQ(store.GetEntrySize(2), 0);
    // An entry without bytes still gets an offset, the end of the run before it: 5 + 3 = 8.
    EXPECT_EQ(store.GetEntryOffset(2), 8);
    const TMixStreamHeader& e = store.Entries[1];
    EXPECT_EQ(e.Note, "");
    EXPECT_EQ(e.Width, 0);
    EXPECT_EQ(e.Height, 0);
    EXPECT_EQ(e.Reserved, 0);
}

TEST(MixStream, AccessorsOutOfRange)
{
    TMixStream store;
    store.AddEntryFromMemory("a", ".bmp", "x");
    // 1 equals Count() here, the first index past the end. Size and offset answer -1 because 0 is
    // a real value for both: an empty entry has size 0, and the first entry has offset 0.
    for (int n : {-1, 1, 1000}) {
        EXPECT_EQ(store.GetEntryName(n), "") << n;
        EXPECT_EQ(store.GetEntryExt(n), "") << n;
        EXPECT_EQ(store.GetEntrySize(n), -1) << n;
        EXPECT_EQ(store.GetEntryOffset(n), -1) << n;
    }
}

TEST(MixStream, AddFileTakesNameExtensionAndBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const AnsiString folder = FromFileSystemPath(dir.path().toStdString()) + "/";
    // With two dots in the name only the part after the last one is the extension; ".v1" stays in
    // the entry name.
    const AnsiString path = folder + Sjis(u8"写真.v1.PNG");
    // The content is no picture, yet AddFile accepts it: bytes are stored as they are, and damage
    // shows only on decoding.
    ASSERT_TRUE(SafeSaveFile(path, "pixels"));

    TMixStream store;
    store.AddEntryFromMemory("first", ".bmp", "123");
    EXPECT_EQ(store.AddFile(path), 1);
    EXPECT_EQ(store.GetEntryName(1), Sjis(u8"写真.v1"));
    EXPECT_EQ(store.GetEntryExt(1), ".PNG");
    EXPECT_EQ(store.GetEntrySize(1), 6);
    EXPECT_EQ(store.GetEntryOffset(1), 3);
    EXPECT_EQ(store.JoinedBlob(), "123pixels");
}

TEST(MixStream, AddFileOfAMissingFileSaysSoAndChangesNothing)
{
    // Declared before the object that installs it, so it is destroyed later and stays valid for as
    // long as it is installed.
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    TMixStream store;
    store.AddEntryFromMemory("first", ".bmp", "123");
    const AnsiString path = "/no/such/folder/" + Sjis(u8"絵.png");
    EXPECT_EQ(store.AddFile(path), -1);
    EXPECT_EQ(store.Count(), 1);
    EXPECT_EQ(store.JoinedBlob(), "123");
    // An ASSERT, because the next line indexes the list and must not run when no message was
    // given.
    ASSERT_EQ(prompter.Texts().size(), 1u);
    EXPECT_EQ(prompter.Texts()[0], path + Sjis(u8"が見つかりません。"));
}

TEST(MixStream, PicturesDecodeByTheirLoader)
{
    struct Case {
        const char* name;
        std::function<std::string()> bytes;
        Loader load;
        int width, height;
        int x, y;
        ColorValue colour;
        int tolerance;
    };
    const Case cases[] = {
        {"bmp", BmpBytes, &TMixStream::LoadBmpEntry, 6, 4, 4, 1, RgbToColor(0, 0, 255), 0},
        {"png", PngBytes, &TMixStream::LoadPngEntry, 6, 4, 1, 2, RgbToColor(255, 0, 0), 0},
        {"jpeg", JpegBytes, &TMixStream::LoadJpegEntry, 8, 8, 3, 3, RgbToColor(200, 40, 40), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMixStream store;
        // A preceding entry makes sure the entry's own run is read.
        store.AddEntryFromMemory("junk", ".txt", "not a picture");
        // ".x" names no picture format: a loader called directly goes by the bytes and not by the
        // extension.
        const int n = store.AddEntryFromMemory(c.name, ".x", c.bytes());
        DrawingSurface picture(1, 1);
        EXPECT_TRUE((store.*c.load)(n, picture));
        EXPECT_EQ(picture.Width(), c.width);
        EXPECT_EQ(picture.Height(), c.height);
        // For the two-colour picture, (4, 1) lies in the blue half and (1, 2) in the red half.
        // Bitmap and PNG lose nothing and must match exactly; only JPEG gets a tolerance.
        EXPECT_TRUE(Near(ColorValue(picture.Pixel(c.x, c.y)), c.colour, c.tolerance)) << std::hex << picture.Pixel(c.x, c.y);

        // Out of range: false, picture untouched.
        DrawingSurface untouched(2, 3);
        EXPECT_FALSE((store.*c.load)(-1, untouched));
        EXPECT_FALSE((store.*c.load)(store.Count(), untouched));
        EXPECT_EQ(untouched.Width(), 2);
        EXPECT_EQ(untouched.Height(), 3);
    }
}

TEST(MixStream, DamagedEntriesRaiseThePictureErrorAndLeaveThePicture)
{
    struct Case {
        const char* name;
        std::function<std::string()> bytes;
        Loader load;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        // Errors are caught as the base class, and dynamic_cast finds out which kind was raised.
        bool (*rightError)(const Exception&);
    };
    const Case cases[] = {
        {"bmp", BmpBytes, &TMixStream::LoadBmpEntry,
         [](const Exception& e) { return dynamic_cast<const EDIBUtilsError*>(&e) != nullptr; }},
        {"png", PngBytes, &TMixStream::LoadPngEntry,
         [](const Exception& e) { return dynamic_cast<const EPNGError*>(&e) != nullptr; }},
        {"jpeg", JpegBytes, &TMixStream::LoadJpegEntry,
         [](const Exception& e) { return dynamic_cast<const EJPEG*>(&e) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string good = c.bytes();
        std::string flipped = good;
        // XOR with a non-zero value is sure to change each byte it touches, whatever the format
        // had there.
        for (std::size_t i = 0; i < flipped.size() && i < 40; ++i)
            flipped[i] = char(flipped[i] ^ 0x5A);
        const std::string damaged[] = {
            "",                              // no bytes at all
            "this is no picture",            // foreign bytes
            good.substr(0, good.size() / 2),  // cut in the middle
            flipped,                          // headers destroyed
        };
        for (const std::string& bytes : damaged) {
            TMixStream store;
            const int n = store.AddEntryFromMemory("bad", ".x", bytes);
            DrawingSurface picture(2, 3);
            picture.FillRect(0, 0, 2, 3, 0x123456);
            // Only an exception passes. A loader that returns at all, even with false, reaches
            // ADD_FAILURE, and an error not derived from Exception escapes the catch and fails the
            // test.
            try {
                (store.*c.load)(n, picture);
                ADD_FAILURE() << "no error for " << bytes.size() << " bytes";
            } catch (const Exception& e) {
                EXPECT_TRUE(c.rightError(e)) << e.what();
            }
            EXPECT_EQ(picture.Width(), 2);
            EXPECT_EQ(picture.Height(), 3);
            // The old size and colour must survive, so a loader may replace the caller's picture
            // only once decoding has succeeded.
            EXPECT_EQ(picture.Pixel(1, 1), 0x123456);
        }
    }
}

TEST(MixStream, EntryRunOutsideTheBlobIsADamagedPicture)
{
    // Entries that a damaged file could describe: the decoders never read
    // outside the blob.
    const std::pair<std::int32_t, std::int32_t> runs[] = {
        {0, 1 << 30},  // far longer than the blob
        {-4, 10},      // negative offset
        {2, -1},       // negative size
        {2147483000, 2000},  // offset + size past the 32-bit range
    };
    for (const auto& [offset, size] : runs) {
        TMixStream store;
        store.AddEntryFromMemory("a", ".bmp", BmpBytes());
        // 2147483000 + 2000 = 2147485000 is past 2147483647, so a 32-bit sum would wrap to a
        // negative number and seem to fit in the blob. Likewise -4 + 10 = 6 looks like a valid
        // end, so the offset and the size each need a check of their own.
        store.Entries[0].Offset = offset;
        store.Entries[0].Size = size;
        DrawingSurface picture(2, 3);
        // The stored bytes are a good bitmap, so here only the run can cause the error; the other
        // two loaders would refuse bitmap bytes anyway.
        EXPECT_THROW(store.LoadBmpEntry(0, picture), EDIBUtilsError);
        EXPECT_THROW(store.LoadPngEntry(0, picture), EPNGError);
        EXPECT_THROW(store.LoadJpegEntry(0, picture), EJPEG);
        EXPECT_EQ(picture.Width(), 2);
    }
}

TEST(MixStream, LoadEntryDecodesByExtensionAndNeverRaises)
{
    struct Case {
        const char* ext;
        std::function<std::string()> bytes;
        bool decoded;
        int width;
    };
    // The extension alone picks the decoder: good PNG bytes under ".gif" are refused, and good
    // bitmap bytes under ".png" count as damaged.
    const Case cases[] = {
        {".bmp", BmpBytes, true, 6},
        {".PNG", PngBytes, true, 6},  // the extension without regard to case
        {".Jpg", JpegBytes, true, 8},
        {".jpeg", JpegBytes, true, 8},  // the longer name of the same kind
        {".JPEG", JpegBytes, true, 8},
        {".gif", PngBytes, false, 2},
        {"", BmpBytes, false, 2},
        {".png", BmpBytes, false, 2},  // bytes of another kind: damaged
        {".bmp", [] { return std::string("this is no picture"); }, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ext) + (c.decoded ? " decoded" : " refused"));
        TMixStream store;
        const int n = store.AddEntryFromMemory("p", c.ext, c.bytes());
        DrawingSurface picture(2, 3);
        // Damage that raises when a format loader is called directly comes back here as false,
        // with the picture still 2 x 3.
        EXPECT_EQ(store.LoadEntry(n, picture), c.decoded);
        EXPECT_EQ(picture.Width(), c.width);
    }

    // Out of range and a run outside the blob: false, no error.
    TMixStream store;
    store.AddEntryFromMemory("a", ".bmp", BmpBytes());
    DrawingSurface picture(2, 3);
    EXPECT_FALSE(store.LoadEntry(-1, picture));
    EXPECT_FALSE(store.LoadEntry(1, picture));
    store.Entries[0].Size = 1 << 30;
    EXPECT_FALSE(store.LoadEntry(0, picture));
    EXPECT_EQ(picture.Width(), 2);
}

TEST(MixStream, CloneIsADeepCopy)
{
    TMixStream store;
    store.AddEntryFromMemory("a", ".png", PngBytes());
    // These values differ from those of a new store or entry, so a field that Clone() forgot to
    // copy would show.
    store.Entries[0].Note = "note";
    store.Entries[0].Width = 6;
    store.Version = 7;
    store.SubVersion = 9;
    store.DeclaredCount = 1;
    store.Signature[0] = 'X';

    const std::unique_ptr<TMixStream> copy = store.Clone();
    // A clone may share picture bytes with its source, so the original is changed afterwards:
    // neither the new entry nor the new name may reach the copy.
    store.AddEntryFromMemory("b", ".bmp", "zz");
    store.Entries[0].Name = "changed";
    EXPECT_EQ(copy->Count(), 1);
    EXPECT_EQ(copy->GetEntryName(0), "a");
    EXPECT_EQ(copy->Entries[0].Note, "note");
    EXPECT_EQ(copy->Entries[0].Width, 6);
    EXPECT_EQ(copy->Version, 7);
    EXPECT_EQ(copy->SubVersion, 9);
    EXPECT_EQ(copy->DeclaredCount, 1);
    EXPECT_EQ(copy->Signature[0], 'X');
    EXPECT_EQ(copy->JoinedBlob(), PngBytes());
    DrawingSurface picture(1, 1);
    EXPECT_TRUE(copy->LoadPngEntry(0, picture));
    EXPECT_EQ(picture.Width(), 6);
}

}  // namespace

namespace {

TEST(MixStream, ExtractEntryCopiesTheBytesAndRewinds)
{
    TMixStream store;
    store.AddEntryFromMemory("a", ".bmp", "first");
    store.AddEntryFromMemory("b", ".png", PngBytes());
    store.AddEntryFromMemory("empty", ".png", "");
    store.Entries[1].Note = "note";

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(store.ExtractEntry(1, buffer));
    // Back at the start, the buffer can be read at once without a seek by the caller.
    EXPECT_EQ(buffer.pos(), 0);
    EXPECT_EQ(buffer.data().toStdString(), PngBytes());
    // The text comes from the entry's Note, not from its numeric Reserved field.
    EXPECT_EQ(store.GetEntryReservedText(1), "note");
    EXPECT_EQ(store.GetEntryReservedText(0), "");

    // The extracted stream is what AddEntryFromStream takes back.
    const int copied = store.AddEntryFromStream(store.GetEntryName(1), store.GetEntryExt(1), buffer);
    // Three entries were there before, so the new one has index 3; its Offset and Size cut its
    // bytes out of the joined blob.
    ASSERT_EQ(copied, 3);
    EXPECT_EQ(store.JoinedBlob().substr(std::size_t(store.Entries[3].Offset), std::size_t(store.Entries[3].Size)),
              PngBytes());

    QBuffer empty;
    empty.open(QIODevice::ReadWrite);
    // An empty entry is a success with nothing written; false is kept for an entry that is missing
    // or damaged, or a stream that takes no bytes.
    EXPECT_TRUE(store.ExtractEntry(2, empty));
    EXPECT_EQ(empty.size(), 0);
}

TEST(MixStream, ExtractEntryRefusesWhatIsNotThere)
{
    TMixStream store;
    store.AddEntryFromMemory("a", ".bmp", "bytes");
    for (int n : {-1, 1, 1000}) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        EXPECT_FALSE(store.ExtractEntry(n, buffer)) << n;
        EXPECT_EQ(buffer.size(), 0) << n;
        EXPECT_EQ(store.GetEntryReservedText(n), "") << n;
    }
    // A run outside the blob is a damaged entry, not an empty picture.
    store.Entries[0].Size = 1 << 20;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The entry claims 1048576 bytes where five exist. It is refused before anything is written,
    // so the buffer stays empty instead of holding a part.
    EXPECT_FALSE(store.ExtractEntry(0, buffer));
    EXPECT_EQ(buffer.size(), 0);
    // A stream that cannot be written takes nothing.
    store.Entries[0].Size = 5;
    // With Size back at 5 the entry is valid again, so only the read-only buffer can cause the
    // refusal.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(store.ExtractEntry(0, readOnly));
}

}  // namespace
