/*
 * Checks TJwcIO against the JWC layout byte by byte, in both directions. JwcFixture builds files
 * from scratch, and the reading tests pass them to ReadBytes, which replaces the object's
 * contents, or AppendBytes, which adds to them and keeps the header. The writing tests look at
 * known offsets in the output, so a mistake made alike in reader and writer can't hide behind the
 * round trip. A failed read or write returns -1 and beeps once, and a failed read leaves records
 * and header untouched. The last tests read sample files and are skipped where the sample folder
 * is absent.
 */
#include "formats/jwcio.h"

#include "platform/beep.h"
#include "platform/encoding.h"
#include "platform/files.h"

#include "tests/common/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Little-endian pieces of a hand-made file.
void Put(std::string& s, const void* p, size_t n) { s.append(static_cast<const char*>(p), n); }
// Copies the value as it lies in memory, so these helpers give little-endian bytes on a
// little-endian machine and need a 4-byte float.
void PutF(std::string& s, float f) { Put(s, &f, 4); }
void PutU16(std::string& s, uint16_t v) { Put(s, &v, 2); }
void PutU32(std::string& s, uint32_t v) { Put(s, &v, 4); }
void PutBytes(std::string& s, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
}
// Gives exactly size bytes: longer text is cut, shorter text is filled with NULs. The fixed blocks
// of the header depend on this, since one byte too many would shift what follows.
std::string Padded(const std::string& text, size_t size)
{
    std::string out = text.substr(0, size);
    out.resize(size, '\0');
    return out;
}

// A JWC file made field by field, independent of the writer.
struct JwcFixture {
    bool floatScales = false;
    std::string firstText;  // empty: made from the records and the paper values
    int paperCode = 3;
    // File units across the paper's width. With paper code 3 that is 420 mm, so a coordinate of
    // 259 reads as 259 * 420 / 518 = 210 mm.
    int units = 518;
    std::string thirdText;  // empty: pointers made from the pool
    // Each kind has its own buffer because the file stores lines, arcs, texts, pool and points in
    // that order, whatever order a test adds them in.
    std::string lines, arcs, texts, pool, points;
    int nLines = 0, nArcs = 0, nTexts = 0, nPoints = 0;

    // A record of 22 bytes: four floats, then line type, colour and layer. The type comes before
    // the colour here, while AddLine takes the colour first.
    void Line(float x1, float y1, float x2, float y2, int lt, int color, int layer)
    {
        PutF(lines, x1), PutF(lines, y1), PutF(lines, x2), PutF(lines, y2);
        PutBytes(lines, {lt, color, layer, 0, 0, 0});
        ++nLines;
    }
    // A record of 32 bytes. flat is the axis ratio times 10000, so 5000 is 0.5, and the three
    // angles are degrees times 65536.
    void Arc(float cx, float cy, float r, uint16_t flat, uint32_t s, uint32_t e, uint32_t tilt,
             int layer)
    {
        PutF(arcs, cx), PutF(arcs, cy), PutF(arcs, r);
        PutU16(arcs, flat), PutU32(arcs, s), PutU32(arcs, e), PutU32(arcs, tilt);
        PutBytes(arcs, {1, 2, layer, 0, 0, 0});
        ++nArcs;
    }
    // A record of 24 bytes. The string itself goes to the pool; the record holds its offset in the
    // low 16 bits, so the pool's size has to be taken before the string is appended. The second
    // point is the end of the base line, from which the reader gets the angle.
    void Text(float x, float y, float ex, float ey, const std::string& str, int sizeClass,
              int flags)
    {
        PutF(texts, x), PutF(texts, y), PutF(texts, ex), PutF(texts, ey);
        PutU32(texts, 0x62B50000u | static_cast<uint32_t>(pool.size()));
        PutBytes(texts, {sizeClass, 0, flags, 0});
        pool += str;
        pool.push_back('\0');
        ++nTexts;
    }
    // A record of 12 bytes, with the layer before the colour, the reverse of a line record.
    void Point(float x, float y, int layer, int color)
    {
        PutF(points, x), PutF(points, y);
        PutBytes(points, {layer, color, 1, 0});
        ++nPoints;
    }
    // Text blocks start at 200, 400 and 600, each 200 bytes long. The 909 bytes after them bring
    // the size table to 1709, and its 88 bytes put the group scales at 1797. The scales take 32 or
    // 64 bytes, the flags and the zeros after them 560 more, and then the records begin.
    std::string Bytes() const
    {
        std::string s = Padded(floatScales ? "jw_cad(c)data.......a.f.m.............."
                                           : "jw_cad(c)data.......a...m..............",
                               40);
        s += std::string(160, '\1');
        const std::string first =
            firstText.empty()
                ? std::to_string(nLines) + "," + std::to_string(nArcs) + "," +
                      std::to_string(nTexts) + "," + std::to_string(nPoints) +
                      ",0,3,3,1,1,2.5,0," + std::to_string(paperCode) +
                      ",7,1,0,0,1.5,5,0,0,0,0,1,2,3,10,10,0,0,0," + std::to_string(units) + ",0,"
                : firstText;
        s += Padded(first, 200);
        s += std::string(200, '\0');
        char third[32];
        // The pool's end counts one NUL beyond the last string, the same byte that is added
        // between pool and points below. Leave either out and the points are read one byte off.
        std::snprintf(third, sizeof third, "62B5:0000,62B5:%04X,", unsigned(pool.size() + 1));
        s += Padded(thirdText.empty() ? third : thirdText, 200);
        s += std::string(909, '\0');
        // Columns are the size classes. The rows give the colour, then width, height and spacing
        // in tenths of a millimetre: class 5 is colour 3, 5.0 by 5.0 mm, with spacing 0.5.
        const int16_t sizes[4][11] = {{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5},
                                      {0, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100},
                                      {0, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100},
                                      {0, 0, 0, 0, 0, 5, 5, 10, 10, 10, 10}};
        Put(s, sizes, sizeof sizes);
        for (int g = 0; g < 16; ++g) {
            if (floatScales)
                PutF(s, float(g + 1));
            else
                PutU16(s, uint16_t(g + 1));
        }
        s += std::string(16 + 256 + 16 + 256, '\1');
        s += std::string(16, '\0');
        s += lines + arcs + texts + pool + std::string(1, '\0') + points;
        s += Padded("L0", 2048) + Padded("G0", 256);
        return s;
    }
};

class JwcTest : public ::testing::Test {
protected:
    AnsiString Path(const char* name) const { return QStringToCp932(dir_.path()) + "/" + name; }
    static std::string Read(const AnsiString& path)
    {
        std::string bytes;
        ReadWholeFile(path, bytes);
        return bytes;
    }
    // memcpy, because the records need not start on multiples of four and a cast pointer could be
    // misaligned.
    static float FloatAt(const std::string& s, size_t at)
    {
        float f;
        std::memcpy(&f, s.data() + at, 4);
        return f;
    }
    static uint32_t U32At(const std::string& s, size_t at)
    {
        uint32_t v;
        std::memcpy(&v, s.data() + at, 4);
        return v;
    }
    // Where the records begin in a written file of the default variant.
    static constexpr size_t kRecords = 1797 + 64 + 16 + 256 + 16 + 256 + 16;

    QTemporaryDir dir_;
    CountingBeeper beeper_;
    ScopedBeeper scoped_{beeper_};
};

// ---- reading -------------------------------------------------------------

TEST_F(JwcTest, ReadsRecordsInMillimetres)
{
    JwcFixture f;
    f.Line(0, 0, 518, 0, 2, 3, 17);
    // From 270 to 90 degrees passes through zero; the reader adds 360 to the end, giving 450, so
    // that the end stays above the start.
    f.Arc(518, 0, 259, 5000, 270u * 65536, 90u * 65536, 30u * 65536, 4);
    f.Text(0, 0, 10, 10, "AB", 5, 0x20);
    f.Point(259, 518, 255, 6);
    TJwcIO io;
    ASSERT_EQ(0, io.ReadBytes(f.Bytes()));
    EXPECT_EQ(0, beeper_.Count());
    EXPECT_EQ(TJwcIO::kJwc, io.Variant());
    ASSERT_EQ(1, io.GetLineCount());
    const TALine& l = io.GetLine(1);
    EXPECT_DOUBLE_EQ(0.0, l.x1);
    EXPECT_NEAR(420.0, l.x2, 1e-9);
    EXPECT_EQ(3, l.attrInt1);   // colour
    EXPECT_EQ(2, l.attrInt2);   // line type
    EXPECT_EQ(17, l.attrInt3);  // layer
    EXPECT_EQ(1, l.attrByte1);
    EXPECT_EQ(1, l.attrByte2);

    ASSERT_EQ(1, io.GetArcCount());
    const TAArc& a = io.GetArc(1);
    EXPECT_NEAR(420.0, a.cx, 1e-9);
    EXPECT_NEAR(210.0, a.r, 1e-9);
    EXPECT_DOUBLE_EQ(0.5, a.ratio);
    EXPECT_DOUBLE_EQ(270.0, a.start);
    EXPECT_DOUBLE_EQ(450.0, a.end);
    EXPECT_DOUBLE_EQ(30.0, a.rotation);

    ASSERT_EQ(1, io.GetTextCount());
    const TAText& t = io.GetText(1);
    EXPECT_EQ("AB", t.text);
    EXPECT_DOUBLE_EQ(5.0, t.charWidth);
    EXPECT_DOUBLE_EQ(5.0, t.charHeight);
    EXPECT_DOUBLE_EQ(0.5, t.spacing);
    EXPECT_EQ(3, t.colorNo);
    // The base line runs from (0, 0) to (10, 10), hence 45 degrees.
    EXPECT_EQ(45, t.angle);
    EXPECT_EQ(2, t.textKind);
    EXPECT_EQ(0x20, t.flags & 0x20);
    EXPECT_EQ(TJwcIO::DefaultFont(), t.fontName);

    ASSERT_EQ(1, io.GetPointCount());
    EXPECT_NEAR(210.0, io.GetPoint(1).x, 1e-9);
    EXPECT_NEAR(420.0, io.GetPoint(1).y, 1e-9);
    EXPECT_EQ(6, io.GetPoint(1).attrInt1);
    EXPECT_EQ(255, io.GetPoint(1).attrInt2);

    EXPECT_DOUBLE_EQ(2.5, io.Header().values[TJwcIO::kScale]);
    EXPECT_EQ('L', static_cast<char>(io.Header().layerNames[0]));
    EXPECT_DOUBLE_EQ(3.0, io.GroupScale(2));  // the int16 table of variant 1
}

TEST_F(JwcTest, FloatScalesMoveEveryLaterOffset)
{
    // The float table puts the records 32 bytes further on. A reader that took the 32-byte table
    // would begin the line inside the flag bytes.
    JwcFixture f;
    f.floatScales = true;
    f.Line(0, 0, 518, 518, 1, 1, 0);
    f.Point(1, 2, 0, 1);
    TJwcIO io;
    ASSERT_EQ(0, io.ReadBytes(f.Bytes()));
    EXPECT_EQ(TJwcIO::kJwcFloatScales, io.Variant());
    EXPECT_NEAR(420.0, io.GetLine(1).y2, 1e-9);
    EXPECT_FLOAT_EQ(16.0f, io.Header().groupScalesF[15]);
    EXPECT_DOUBLE_EQ(16.0, io.GroupScale(15));
    EXPECT_EQ(1, io.GetPointCount());
}

TEST_F(JwcTest, FlagsComeFromLayerAndGroupFlags)
{
    JwcFixture f;
    f.Line(0, 0, 1, 1, 1, 1, 0);
    std::string bytes = f.Bytes();
    // Group 0 of set 1 off: the line on layer 0 loses its set-1 flag.
    const size_t groupFlags1 = 1797 + 32;
    // A record's flag needs both its group and its layer switched on. Clearing the group byte in
    // one set is enough to clear attrByte2, while attrByte1, from the other set, stays 1.
    bytes[groupFlags1] = 0;
    TJwcIO io;
    ASSERT_EQ(0, io.ReadBytes(bytes));
    EXPECT_EQ(0, io.GetLine(1).attrByte2);
    EXPECT_EQ(1, io.GetLine(1).attrByte1);
}

TEST_F(JwcTest, FontInTextSplitsTheString)
{
    JwcFixture f;
    f.Text(0, 0, 10, 0, "AB|Font:Serif", 1, 0);
    TJwcIO io;
    ASSERT_EQ(0, io.ReadBytes(f.Bytes()));
    EXPECT_EQ("AB", io.GetText(1).text);
    EXPECT_EQ("Serif", io.GetText(1).fontName);

    TJwcIO plain;
    plain.SetFontInText(false);
    ASSERT_EQ(0, plain.ReadBytes(f.Bytes()));
    EXPECT_EQ("AB|Font:Serif", plain.GetText(1).text);
}

TEST_F(JwcTest, AppendKeepsTheHeaderAndTheRecords)
{
    JwcFixture f;
    f.paperCode = 0;  // the appending reader works with its own paper values
    f.Line(0, 0, 518, 0, 1, 1, 3);
    f.Text(0, 0, 1, 0, "X", 5, 0);
    std::string bytes = f.Bytes();
    // The file's size table makes class 5 texts 9.9 mm wide; not used here.
    int16_t wide = 99;
    // Row 1, class 5 in the table of 16-bit numbers: 1709 + 2 * (11 + 5). The width still reads as
    // 5.0 because appended texts take their sizes from the object's table.
    std::memcpy(&bytes[1709 + 2 * (11 + 5)], &wide, 2);
    TJwcIO io;
    io.AddPoint(1, 0, 1, 1, 5, 5);
    io.Header().layerFlags1[3] = 0;
    const TJwcHeader before = io.Header();
    ASSERT_EQ(0, io.AppendBytes(bytes));
    EXPECT_EQ(1, io.GetPointCount());
    ASSERT_EQ(1, io.GetLineCount());
    // 518 units become 1189 mm here, where the full read of a paper code 3 file gave 420.
    EXPECT_NEAR(1189.0, io.GetLine(1).x2, 1e-9);
    EXPECT_EQ(0, io.GetLine(1).attrByte2);  // the object's flags, not the file's
    EXPECT_DOUBLE_EQ(5.0, io.GetText(1).charWidth);
    EXPECT_TRUE(before == io.Header());
}

TEST_F(JwcTest, ReadReplacesAndFailedReadKeeps)
{
    JwcFixture f;
    f.Line(0, 0, 1, 1, 1, 1, 0);
    TJwcIO io;
    io.AddPoint(1, 0, 1, 1, 5, 5);
    ASSERT_EQ(0, io.ReadBytes(f.Bytes()));
    EXPECT_EQ(0, io.GetPointCount());
    EXPECT_EQ(1, io.GetLineCount());
}

// Each broken file: -1, one beep, the records and the header as they were.
TEST_F(JwcTest, BrokenFilesChangeNothing)
{
    JwcFixture good;
    good.Line(0, 0, 518, 0, 1, 1, 0);
    good.Text(0, 0, 1, 0, "AB", 1, 0);
    good.Point(1, 1, 0, 1);
    const std::string whole = good.Bytes();

    struct Case { const char* what; std::string bytes; };
    std::vector<Case> cases;
    cases.push_back({"empty", ""});
    cases.push_back({"wrong magic", "jw_cad(c)dxta" + whole.substr(13)});
    // The cuts fall in the signature, the first text block, the filler, the scale table, a text
    // record and just before the last byte of the point, so the reader runs short at a different
    // stage each time.
    for (size_t cut : {size_t(30), size_t(300), size_t(1000), size_t(1800), kRecords + 10,
                       whole.size() - 2304 - 1})
        cases.push_back({"truncated", whole.substr(0, cut)});
    {
        JwcFixture f = good;
        // 999999999 lines of 22 bytes would need about 22 GB, so the file's size alone is enough
        // to turn the count down.
        f.firstText = "999999999,0,0,0,0,3,3,1,1,1,0,3,7,1,0,0,1.5,5,0,0,0,0,1,2,3,10,10,0,0,0,518,0,";
        cases.push_back({"huge count", f.Bytes()});
        f.firstText = "-5,0,0,0,0,3,3,1,1,1,0,3,7,1,0,0,1.5,5,0,0,0,0,1,2,3,10,10,0,0,0,518,0,";
        cases.push_back({"negative count", f.Bytes()});
        // The counts match the records; just the number of units, the divisor for coordinates, is
        // 0.
        f.firstText = "1,0,1,1,0,3,3,1,1,1,0,3,7,1,0,0,1.5,5,0,0,0,0,1,2,3,10,10,0,0,0,0,0,";
        cases.push_back({"zero divisor", f.Bytes()});
    }
    {
        JwcFixture f = good;
        f.thirdText = "62B5:0010,62B5:0000,";
        cases.push_back({"negative pool", f.Bytes()});
        f.thirdText = "62B5:0000,FFFF:FFFF,";
        cases.push_back({"pool past the end", f.Bytes()});
        f.thirdText = "62B5:0000,62B5:00G1,";
        cases.push_back({"pointer not hexadecimal", f.Bytes()});
    }
    {
        std::string bytes = whole;
        const size_t ref = 1797 + 32 + 560 + 22 + 16;  // the text record's string offset
        // The pool is AB, its NUL and the closing NUL, 4 bytes in all, so offset 5 points past it.
        // The low byte of the offset comes first in the file.
        bytes[ref] = 0x05;
        cases.push_back({"string outside the pool", bytes});
    }
    {
        std::string jwk = Padded("jw_cad(c)sym", 40) + std::string(160, '\0') +
                          Padded("1000000,0,0,0,", 200);
        cases.push_back({"jwk huge count", jwk});
    }
    for (const Case& c : cases) {
        TJwcIO io;
        // The object starts with a point, so a read that cleared its records before accepting the
        // file would show up as a count of 0.
        io.AddPoint(7, 1, 1, 1, 3, 4);
        const TJwcHeader before = io.Header();
        const int beeps = beeper_.Count();
        EXPECT_EQ(-1, io.ReadBytes(c.bytes)) << c.what;
        EXPECT_EQ(-1, io.AppendBytes(c.bytes)) << c.what;
        EXPECT_EQ(beeps + 2, beeper_.Count()) << c.what;
        EXPECT_EQ(1, io.GetPointCount()) << c.what;
        EXPECT_EQ(0, io.GetLineCount()) << c.what;
        EXPECT_TRUE(before == io.Header()) << c.what;
    }
    // The whole reader also needs the names at the end.
    TJwcIO io;
    EXPECT_EQ(-1, io.ReadBytes(whole.substr(0, whole.size() - 1)));
    // Appending stops after the points and does not need the 2304 bytes of names, 2048 for layers
    // and 256 for groups.
    EXPECT_EQ(0, io.AppendBytes(whole.substr(0, whole.size() - 2304)));
}

TEST_F(JwcTest, MissingFileBeeps)
{
    TJwcIO io;
    EXPECT_EQ(-1, io.ReadFile(Path("none.jwc")));
    EXPECT_EQ(-1, io.AppendFile(Path("none.jwc")));
    EXPECT_EQ(2, beeper_.Count());
}

TEST(JwcSizes, NearestTextSize)
{
    TJwcIO io;
    struct Case { double height; int size; };
    // Ties go to the smaller size: with heights 2 and 2.5 for sizes 1 and 2, 2.25 gives 1. Heights
    // beyond the table take the nearest end, so 12 gives 10.
    for (const Case& c : {Case{12, 10}, Case{0.5, 1}, Case{5.2, 5}, Case{2.25, 1}, Case{3.5, 3}})
        EXPECT_EQ(c.size, io.NearestTextSize(c.height)) << c.height;
}

TEST(JwcSizes, LayerNamesKeepEightBytesOfWholeCharacters)
{
    // A name longer than its slot is cut where a character ends: a lead
    // byte without its trail byte would make the reader take the NUL after
    // it, or the next name's first byte, as part of a character.
    const struct {
        const char* why;
        AnsiString name;
        std::string slot;
    } cases[] = {
        {"cut after eight single bytes", "ABCDEFGHIJ", "ABCDEFGH"},
        {"short, padded with NULs", "XY", std::string("XY\0\0\0\0\0\0", 8)},
        {"the eighth byte a trail byte", Sjis(u8"通り芯レイヤ"), Sjis(u8"通り芯レ")},
        {"the eighth byte a lead byte", Sjis(u8"ｱ通り芯レイヤ"), Sjis(u8"ｱ通り芯") + std::string(1, '\0')},
        {"a lone lead byte at the end", std::string("AB\x82"), std::string("AB\0\0\0\0\0\0", 8)},
        {"single-byte kana all through", Sjis(u8"ｱｲｳｴｵｶｷｸｹ"), Sjis(u8"ｱｲｳｴｵｶｷｸ")},
    };
    TJwcIO io;
    // Slots are 8 bytes long, so layer 2 starts at byte 16 and layer 3 at byte 24.
    const auto& names = io.Header().layerNames;
    for (const auto& c : cases) {
        // Over a slot that held a longer name.
        io.SetLayerName(2, "ZZZZZZZZZZ");
        io.SetLayerName(2, c.name);
        EXPECT_EQ(c.slot, std::string(reinterpret_cast<const char*>(&names[16]), 8)) << c.why;
    }
    // Neither number has a slot of its own. The zeros still found in slot 3 also show that the
    // long names did not spill out of slot 2.
    io.SetLayerName(256, "ignored");
    io.SetLayerName(-1, "ignored");
    EXPECT_EQ(std::string(8, '\0'), std::string(reinterpret_cast<const char*>(&names[24]), 8));
}

// ---- writing -------------------------------------------------------------

TEST_F(JwcTest, SinglePointFile)
{
    TJwcIO io;
    io.AddPoint(2, 5, 1, 1, 0, 0);
    const AnsiString path = Path("one.jwc");
    ASSERT_EQ(0, io.WriteFile(path));
    const std::string s = Read(path);
    // With no texts the pool is still one byte long, the closing NUL.
    EXPECT_EQ(1, io.PoolEnd());
    EXPECT_EQ(0, s.compare(200, 8, "0,0,0,1,"));
    EXPECT_EQ(std::string("0,0,0,1,0,3,3,1,1,1,0,3,7,1,0,0,1.5,5,0,0,0,0,1,2,3,10,10,0,0,0,518,0,"),
              s.substr(200, s.find('\0', 200) - 200));
    EXPECT_EQ('\n', s[399]);
    EXPECT_EQ("0,0,2,15,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,10,100,200,300,400,0,0,1,",
              s.substr(400, s.find('\0', 400) - 400));
    EXPECT_EQ("62B5:0000,62B5:0001,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,36,-23.45,0,0,-1,200,0",
              s.substr(600, s.find('\0', 600) - 600));
    EXPECT_EQ('\n', s[799]);
    // Records: the empty pool's one NUL, the point, then the names.
    EXPECT_EQ(kRecords + 1 + 12 + 2048 + 256, s.size());
    EXPECT_EQ('f', s[22]);
    // Past the pool byte and the two floats stand layer 5 and colour 2.
    EXPECT_EQ(std::string({5, 2, 1, 0}), s.substr(kRecords + 1 + 8, 4));
}

TEST_F(JwcTest, StringPoolOffsets)
{
    TJwcIO io;
    io.AddText("AB", 2, false, TJwcIO::DefaultFont(), 1, 1, 0, nullptr, 1, 1, 0, 0, 2, 2, 0, 0);
    io.AddText("C", 2, false, TJwcIO::DefaultFont(), 1, 1, 0, nullptr, 1, 1, 0, 0, 2, 2, 0, 0);
    std::string s;
    ASSERT_TRUE(io.BuildFile(s));
    // AB takes offsets 0 to 2 with its NUL and C takes 3 and 4; the closing NUL makes 6.
    EXPECT_EQ(6, io.PoolEnd());
    EXPECT_EQ(0x62B50000u, U32At(s, kRecords + 16));
    EXPECT_EQ(0x62B50003u, U32At(s, kRecords + 24 + 16));
    EXPECT_EQ(std::string("AB\0C\0\0", 6), s.substr(kRecords + 48, 6));
    EXPECT_EQ(kRecords + 48 + 6 + 2048 + 256, s.size());
    EXPECT_EQ(0, s.compare(600, 20, "62B5:0000,62B5:0006,"));
}

TEST_F(JwcTest, LineAndArcRecords)
{
    TJwcIO io;
    io.AddLine(3, 2, 1, 1, 9, 0, 0, 420, 0);
    io.AddArc(1, 1, 1, 1, 0, 0, 0, 42, -90, 90, 0.5, -30);
    std::string s;
    ASSERT_TRUE(io.BuildFile(s));
    EXPECT_FLOAT_EQ(0.0f, FloatAt(s, kRecords));
    EXPECT_FLOAT_EQ(518.0f, FloatAt(s, kRecords + 8));
    EXPECT_FLOAT_EQ(0.0f, FloatAt(s, kRecords + 12));
    EXPECT_EQ(std::string({2, 3, 9, 0, 0, 0}), s.substr(kRecords + 16, 6));
    const size_t arc = kRecords + 22;
    EXPECT_FLOAT_EQ(51.8f, FloatAt(s, arc + 8));
    // Angles are brought into one positive turn before they are stored: -90 becomes 270 and -30
    // becomes 330.
    EXPECT_EQ(270u * 65536, U32At(s, arc + 14));
    EXPECT_EQ(90u * 65536, U32At(s, arc + 18));
    EXPECT_EQ(330u * 65536, U32At(s, arc + 22));
    // After the build the object's own arc holds 270 and 90 as well, so its end is below its
    // start. Code that relies on a rising pair has to read it before building.
    EXPECT_DOUBLE_EQ(270.0, io.GetArc(1).start);
    EXPECT_DOUBLE_EQ(90.0, io.GetArc(1).end);
}

TEST_F(JwcTest, VariantsWriteTheirScales)
{
    for (int variant : {TJwcIO::kJwc, TJwcIO::kJwcFloatScales}) {
        TJwcIO io;
        io.SetVariant(variant);
        io.AddPoint(1, 0, 1, 1, 0, 0);
        std::string s;
        ASSERT_TRUE(io.BuildFile(s));
        // Sixteen scales, as 2-byte integers in one variant and 4-byte floats in the other.
        const size_t scales = variant == TJwcIO::kJwc ? 32 : 64;
        EXPECT_EQ(1797 + scales + 560 + 1 + 12 + 2048 + 256, s.size());
        EXPECT_EQ(variant == TJwcIO::kJwc ? '.' : 'f', s[22]);
        EXPECT_EQ('\0', s[39]);
    }
}

TEST_F(JwcTest, WrittenFileReadsBack)
{
    for (int variant : {TJwcIO::kJwc, TJwcIO::kJwcFloatScales}) {
        TJwcIO out;
        out.SetVariant(variant);
        out.SetLayerName(1, "one");
        out.AddPoint(4, 7, 1, 1, 10.5, 20.25);
        out.AddLine(3, 2, 1, 1, 1, -5, 5, 100, 200);
        out.AddArc(5, 1, 1, 1, 2, 50, 60, 25, 30, 300, 0.5, 15);
        const AnsiString jp = Sjis(u8"日本語テキスト");
        // The size class decides the sizes and colour read back.
        out.AddText(jp, 2, true, Sjis(u8"ＭＳ 明朝"), 1, 1, 3, nullptr, 5, 3, 30, 0.5, 5, 5, 10, 10);
        out.AddText("plain", 2, false, TJwcIO::DefaultFont(), 1, 1, 0, nullptr, 1, 1, 0, 0, 2, 2, 0, 0);
        const AnsiString path = Path("round.jwc");
        ASSERT_EQ(0, out.WriteFile(path));

        TJwcIO in;
        ASSERT_EQ(0, in.ReadFile(path));
        EXPECT_EQ(variant, in.Variant());
        ASSERT_EQ(1, in.GetPointCount());
        // Floats in file units hold about seven digits, so positions come back within 1e-4 and not
        // exactly.
        EXPECT_NEAR(10.5, in.GetPoint(1).x, 1e-4);
        EXPECT_NEAR(20.25, in.GetPoint(1).y, 1e-4);
        EXPECT_EQ(4, in.GetPoint(1).attrInt1);
        EXPECT_EQ(7, in.GetPoint(1).attrInt2);
        ASSERT_EQ(1, in.GetLineCount());
        const TALine& l = in.GetLine(1);
        EXPECT_NEAR(-5, l.x1, 1e-4);
        EXPECT_NEAR(200, l.y2, 1e-4);
        EXPECT_EQ(3, l.attrInt1);
        EXPECT_EQ(2, l.attrInt2);
        EXPECT_EQ(1, l.attrInt3);
        ASSERT_EQ(1, in.GetArcCount());
        const TAArc& a = in.GetArc(1);
        EXPECT_NEAR(25, a.r, 1e-4);
        EXPECT_NEAR(30, a.start, 1e-4);
        EXPECT_NEAR(300, a.end, 1e-4);
        EXPECT_NEAR(15, a.rotation, 1e-4);
        EXPECT_NEAR(0.5, a.ratio, 1e-4);
        EXPECT_EQ(2, a.attrInt3);
        ASSERT_EQ(2, in.GetTextCount());
        const TAText& t = in.GetText(1);
        EXPECT_EQ(jp, t.text);
        EXPECT_EQ(Sjis(u8"ＭＳ 明朝"), t.fontName);
        EXPECT_EQ(0x20, t.flags);
        EXPECT_EQ(30, t.angle);
        EXPECT_NEAR(10, t.x1, 1e-4);
        EXPECT_NEAR(out.GetText(1).x4, t.x4, 1e-4);
        EXPECT_NEAR(out.GetText(1).y4, t.y4, 1e-4);
        EXPECT_DOUBLE_EQ(5.0, t.charHeight);
        EXPECT_EQ(3, t.layer);
        EXPECT_EQ("plain", in.GetText(2).text);
        EXPECT_EQ(TJwcIO::DefaultFont(), in.GetText(2).fontName);
        EXPECT_EQ('o', static_cast<char>(in.Header().layerNames[8]));
    }
}

TEST_F(JwcTest, WriterFailuresAreReported)
{
    TJwcIO empty;
    EXPECT_EQ(-1, empty.WriteFile(Path("empty.jwc")));
    EXPECT_FALSE(FileExists(Path("empty.jwc")));

    TJwcIO one;
    one.AddPoint(1, 0, 1, 1, 0, 0);
    EXPECT_EQ(-1, one.WriteFile(""));
    EXPECT_EQ(-1, one.WriteFile(Path("no/such/folder/x.jwc")));

    // 64 KiB of strings cannot be addressed with 16 bits.
    TJwcIO big;
    const std::string chunk(999, 'A');
    // 66 strings of 999 characters and a NUL make 66000 bytes, more than the 65536 that an offset
    // can reach.
    for (int i = 0; i < 66; ++i)
        big.AddText(chunk, 2, false, TJwcIO::DefaultFont(), 1, 1, 0, nullptr, 1, 1, 0, 0, 2, 2, 0, 0);
    EXPECT_EQ(-1, big.WriteFile(Path("big.jwc")));
    EXPECT_FALSE(FileExists(Path("big.jwc")));
    big.GetText(66).text = "A";  // now the pool ends at 65 x 1000 + 2 + 1
    EXPECT_EQ(0, big.WriteFile(Path("big.jwc")));
    // Four writes failed above, with one beep each; the successful one is silent.
    EXPECT_EQ(4, beeper_.Count());

    // No scratch file is left anywhere near.
    EXPECT_EQ(QStringList({"big.jwc"}), QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden));
    EXPECT_FALSE(std::filesystem::exists("temp$$$.tmp"));
}

TEST(JwcAdd, TextBoxAndAngle)
{
    TJwcIO io;
    // "A^uB" counts A and B; "^x" counts x only.
    ASSERT_EQ(0, io.AddText("A^uB^x", 2, false, "", 1, 1, 0, nullptr, 1, 1, 90, 1, 3, 4, 1, 1));
    const TAText& t = io.GetText(1);
    EXPECT_EQ(90, t.angle);
    // Half of the full width 4 is 2, and spacing 1 goes between characters: 3 * 3 - 1 = 8. At 90
    // degrees the text runs along y, and its height of 3 points towards negative x.
    const double len = 3 * (2 + 1) - 1;  // three half-width characters
    EXPECT_NEAR(1, t.x4, 1e-9);
    EXPECT_NEAR(1 + len, t.y4, 1e-9);
    EXPECT_NEAR(1 - 3, t.x2, 1e-9);
    // Nothing countable would be left, so the answer is 1 and no text is added; the next one is
    // number 2.
    EXPECT_EQ(1, io.AddText("^u", 2, false, "", 1, 1, 0, nullptr, 1, 1, 0, 1, 3, 4, 0, 0));
    EXPECT_EQ(1, io.AddText("", 2, false, "", 1, 1, 0, nullptr, 1, 1, 0, 1, 3, 4, 0, 0));
    ASSERT_EQ(0, io.AddText(Sjis(u8"日"), 2, false, "", 1, 1, 0, nullptr, 1, 1, -725.96, 1, 3, 4, 0, 0));
    // Whole turns are removed and the rest is rounded: -725.96 + 720 = -5.96, stored as -6. The
    // text's box still uses the unrounded angle.
    EXPECT_EQ(-6, io.GetText(2).angle);
    EXPECT_NEAR(4 * std::cos(-725.96 * M_PI / 180), io.GetText(2).x4, 1e-9);
    ASSERT_EQ(0, io.AddText("x", 2, false, "", 1, 1, 0, nullptr, 1, 1, 90.04, 1, 3, 4, 0, 0));
    EXPECT_EQ(90, io.GetText(3).angle);
}

TEST(JwcAdd, ArcEndAfterStart)
{
    TJwcIO io;
    ASSERT_EQ(0, io.AddArc(1, 1, 1, 1, 0, 0, 0, 10, 30, -700, 1, 0));
    // The end is moved by full turns to the first value above the start: -700 + 3 * 360 = 380,
    // since two turns give 20, which is below 30.
    EXPECT_DOUBLE_EQ(380.0, io.GetArc(1).end);
    EXPECT_NEAR(10 * std::cos(30 * M_PI / 180), io.GetArc(1).startX, 1e-9);
    EXPECT_EQ(1, io.AddArc(1, 1, 1, 1, 0, 0, 0, 10, NAN, 0, 1, 0));
    // At 1e300 adding 360 changes nothing, so a loop that adds turns until the end is larger would
    // not finish. The check below leaves room for end and start being equal.
    ASSERT_EQ(0, io.AddArc(1, 1, 1, 1, 0, 0, 0, 10, 1e300, 0, 1, 0));
    EXPECT_GT(io.GetArc(2).end, io.GetArc(2).start * (1 - 1e-12));
}

// ---- real JWK figure files -----------------------------------------------

TEST(JwkSamples, RealFilesRead)
{
    const std::string dir = kuvo_test::SamplePath("jwk");
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no sample files at " << dir;
    struct Case { const char* file; int lines, arcs, points, texts; };
    const Case cases[] = {{"B-KIT.JWK", 22, 6, 0, 0},
                          {"DESK.JWK", 13, 18, 0, 0},
                          {"TEL_P.JWK", 13, 20, 0, 0},
                          {"選択拡張子.jwk", 0, 0, 0, 5}};
    for (const Case& c : cases) {
        TJwcIO io;
        ASSERT_EQ(0, io.ReadFile(FromFileSystemPath(dir + "/" + c.file))) << c.file;
        // A full read leaves the variant at JWC with float scales although the file is a JWK; an
        // append reports kJwk.
        EXPECT_EQ(TJwcIO::kJwcFloatScales, io.Variant()) << c.file;
        EXPECT_EQ(c.lines, io.GetLineCount()) << c.file;
        EXPECT_EQ(c.arcs, io.GetArcCount()) << c.file;
        EXPECT_EQ(c.points, io.GetPointCount()) << c.file;
        EXPECT_EQ(c.texts, io.GetTextCount()) << c.file;
        for (int i = 1; i <= io.GetArcCount(); ++i) {
            EXPECT_GT(io.GetArc(i).r, 0) << c.file;
            EXPECT_GT(io.GetArc(i).end, io.GetArc(i).start) << c.file;
        }
        TJwcIO appended;
        ASSERT_EQ(0, appended.AppendFile(FromFileSystemPath(dir + "/" + c.file)));
        EXPECT_EQ(TJwcIO::kJwk, appended.Variant());
        // Points are left out on both sides; the table lists none for these samples.
        EXPECT_EQ(c.lines + c.arcs + c.texts,
                  appended.GetLineCount() + appended.GetArcCount() + appended.GetTextCount());
    }
    TJwcIO io;
    ASSERT_EQ(0, io.ReadFile(FromFileSystemPath(dir + "/選択拡張子.jwk")));
    const char8_t* expected[] = {u8"選択する", u8"拡張子を", u8"[.jws]", u8"にしてく", u8"ださい"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Sjis(expected[i]), io.GetText(i + 1).text) << i;
    EXPECT_EQ(2, io.GetText(1).colorNo);  // size class 3 of the object's table
    EXPECT_DOUBLE_EQ(3.0, io.GetText(1).charHeight);
    // B-KIT's first line runs in millimetres, scale 1.
    TJwcIO kit;
    ASSERT_EQ(0, kit.ReadFile(FromFileSystemPath(dir + "/B-KIT.JWK")));
    EXPECT_DOUBLE_EQ(1800.0, kit.GetLine(1).x1);
}

}  // namespace
