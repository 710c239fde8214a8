/*
 * Builds JWW files in memory as byte strings, so the reader can be tested without samples on disk.
 * A fixture turns its fields into a header laid out for its version, a stream gathers tagged
 * objects behind it, and both append through the same little byte writer. The calls return their
 * object, so a file is written as a chain, in exactly the order the reader will meet the fields.
 * Header and stream each carry a version, and the two must agree.
 */
#pragma once
// Hand-made JWW files for the reader tests: a header of any version and the
// pieces of an object stream.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace jww_test {

// Overwrites the four bytes after the 8-byte "JwwData." mark, so `bytes` must hold at least 12.
// Only the number changes: the rest keeps the layout it was written in.
inline void PatchVersion(std::string& bytes, uint32_t version)
{
    std::memcpy(&bytes[8], &version, 4);
}

// ---- hand-made files ----------------------------------------------------

struct Bytes {
    std::string s;
    Bytes& U8(int v) { s.push_back(static_cast<char>(v)); return *this; }
    Bytes& U16(uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); return *this; }
    Bytes& U32(uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); return *this; }
    Bytes& F64(double v) { s.append(reinterpret_cast<const char*>(&v), 8); return *this; }
    Bytes& Zeros(size_t n) { s.append(n, '\0'); return *this; }
    Bytes& Text(const std::string& t)
    {
        // The length goes first: one byte up to 254, otherwise 0xFF and a 16-bit count. A text of
        // 300 bytes thus takes 303.
        if (t.size() < 0xFF)
            U8(static_cast<int>(t.size()));
        else
            U8(0xFF).U16(static_cast<uint16_t>(t.size()));
        s += t;
        return *this;
    }
};

// A JWW header of the version; group and layer states and names as given.
struct JwwFixture {
    uint32_t version = 420;
    uint32_t paper = 4;  // A4
    uint32_t writeGroup = 0;
    uint32_t groupState[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    uint32_t layerState[256] = {};
    // All different, so a test can tell whose scale was read: group 3 gives 4.
    double groupScale[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Keyed by group * 16 + layer, 0 to 255; a layer without an entry gets an empty name.
    std::map<int, std::string> layerNames;

    std::string Header() const
    {
        Bytes b;
        b.s = "JwwData.";
        b.U32(version).Text("memo\r\nline 2").U32(paper).U32(writeGroup);
        for (int g = 0; g < 16; ++g) {
            b.U32(groupState[g]).U32(0).F64(groupScale[g]).U32(0);
            for (int l = 0; l < 16; ++l)
                b.U32(layerState[g * 16 + l]).U32(0);
        }
        b.Zeros(84 + 24 + 8 + 40);
        for (int i = 0; i < 256; ++i)
            b.Text(layerNames.count(i) ? layerNames.at(i) : "");
        for (int i = 0; i < 16; ++i)
            b.Text("G" + std::to_string(i));
        b.Zeros(28);
        if (version >= 300)
            b.Zeros(16);
        // Block sizes depend on the version, and one wrong size shifts every field after it.
        b.Zeros(4 + 48 + (version == 230 ? 96 : 112));
        if (version >= 300)
            b.Zeros(168);
        for (int i = 0; i < 10; ++i)
            b.F64(i + 0.5);
        b.Zeros(8 + 80 + 160 + 128 + 100 + 64 + 64 + 40);
        b.F64(1).F64(2).F64(3).F64(4).U32(1).U32(0x123456);
        if (version == 420) {
            b.Zeros(2056);
            for (int i = 0; i < 257; ++i)
                b.Text("pen").U32(i).U32(0).F64(0.1);
            b.Zeros(528);
            for (int i = 0; i < 33; ++i) {
                b.Text("type").U32(i);
                for (int k = 0; k < 10; ++k)
                    b.F64(k);
            }
        }
        // Each value follows from k, so a misplaced entry shows: the tenth is 10, 10.5, 1.0 and
        // 10.
        for (int k = 1; k <= 10; ++k)
            b.F64(k).F64(k + 0.5).F64(0.1 * k).U32(static_cast<uint32_t>(k));
        b.F64(3).F64(4).F64(0.5).U32(2).U32(1);
        b.Zeros(16 + 4 + 48);
        return b.s;
    }
};

// Object stream pieces.
struct Stream {
    // Set before the first object is added, since Head reads it at each call.
    uint32_t version = 420;
    Bytes b;
    Stream& Count(uint16_t n) { b.U16(n); return *this; }
    Stream& NewClass(const std::string& name)
    {
        // The name's length is 16 bits here, so Text, with its one-byte length, would not do.
        b.U16(0xFFFF).U16(1).U16(static_cast<uint16_t>(name.size()));
        b.s += name;
        return *this;
    }
    // 0 ends the list; 0x8000 | index repeats a class. The index counts classes and objects
    // together from 1: after one class and two lines, the next class is 4, hence 0x8004.
    Stream& Tag(uint16_t tag) { b.U16(tag); return *this; }
    Stream& Head(int lineType, int pen, int layer, int group, int flags = 0, int width = 0)
    {
        b.U32(0).U8(lineType).U16(static_cast<uint16_t>(pen));
        // The width exists from 351 on, making the object header 15 bytes instead of 13.
        if (version >= 351)
            b.U16(static_cast<uint16_t>(width));
        b.U16(static_cast<uint16_t>(layer)).U16(static_cast<uint16_t>(group)).U16(static_cast<uint16_t>(flags));
        return *this;
    }
    Stream& Line(double x1, double y1, double x2, double y2, int layer = 0, int pen = 1)
    {
        Head(1, pen, layer, 0);
        b.F64(x1).F64(y1).F64(x2).F64(y2);
        return *this;
    }
    Stream& Point(double x, double y)
    {
        Head(1, 1, 0, 0);
        b.F64(x).F64(y).U32(7);
        return *this;
    }
    Stream& TextObject(const std::string& str, int flags = 0)
    {
        Head(1, 1, 0, 0, flags);
        b.F64(0).F64(0).F64(10).F64(0).U32(3).F64(2).F64(2.5).F64(0.1).F64(0);
        b.Text("Font").Text(str);
        return *this;
    }
    // Writes the definition alone; the `count` figures it holds must follow, each with its own
    // tag.
    Stream& Definition(uint32_t number, uint32_t count)
    {
        Head(1, 1, 0, 0);
        b.U32(number).U32(1).U32(99).Text("B" + std::to_string(number)).U16(static_cast<uint16_t>(count));
        return *this;
    }
    Stream& Insert(uint32_t number)
    {
        Head(1, 1, 0, 0);
        b.F64(1).F64(2).F64(1).F64(1).F64(0).U32(number);
        return *this;
    }
};

inline std::string File(const JwwFixture& f, const Stream& s)
{
    return f.Header() + s.b.s;
}

// A file of the version holding one line from (0, 0) to (1, 0).
inline std::string OneLineFile(uint32_t version)
{
    JwwFixture f;
    f.version = version;
    Stream s;
    // Left at 420 under an older header, the line would carry two bytes too many.
    s.version = version;
    s.Count(1).NewClass("CDataSen").Line(0, 0, 1, 0).Tag(0);
    return File(f, s);
}

}  // namespace jww_test
