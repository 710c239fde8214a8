/*
 * Feeds byte strings to ReadJww and checks both the result code and what reaches the sink. Most
 * inputs are built in memory: a fixture writes the header, a Stream writes tagged objects behind
 * it, and File joins the two, so header and stream have to be set to the same version.
 * RecordingSink collects the callbacks, and the tests compare its vectors with what was written.
 * The sample tests at the end read real drawings from disk instead, overwrite their version field
 * first, and are skipped when the sample directory is absent.
 */
#include "formats/jwwreader.h"

#include "platform/encoding.h"
#include "platform/files.h"

#include "tests/common/test_support.h"
#include "tests/formats/jww_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace jww_test;

// Keeps what the reader hands over.
struct RecordingSink : JwwSink {
    // Overwritten by each Header call, whereas the vectors below only grow. The tests therefore
    // use a fresh sink for each successful read whose counts they check.
    JWWHead head;
    // In these vectors the bool is true for an object that belongs to a block definition and false
    // for one placed directly on the drawing.
    std::vector<std::pair<JwwLine, bool>> lines;
    std::vector<std::pair<JwwArc, bool>> arcs;
    std::vector<std::pair<JwwPoint, bool>> points;
    std::vector<std::pair<JwwText, bool>> texts;
    std::vector<std::pair<JwwSolid, bool>> solids;
    std::vector<std::pair<JwwBlockInsert, bool>> inserts;
    std::vector<JwwBlockDefinition> definitions;
    std::vector<std::string> order;  // kinds in the order received

    void Header(const JWWHead& h) override { head = h; }
    void Line(const JwwLine& l, bool b) override { lines.emplace_back(l, b), order.push_back("line"); }
    void Arc(const JwwArc& a, bool b) override { arcs.emplace_back(a, b), order.push_back("arc"); }
    void Point(const JwwPoint& p, bool b) override { points.emplace_back(p, b), order.push_back("point"); }
    void Text(JwwText&& t, bool b) override { texts.emplace_back(t, b), order.push_back("text"); }
    void Solid(const JwwSolid& s, bool b) override { solids.emplace_back(s, b), order.push_back("solid"); }
    void BlockInsert(const JwwBlockInsert& i, bool b) override
    {
        inserts.emplace_back(i, b), order.push_back("insert");
    }
    void BlockDefinition(const JwwBlockDefinition& d) override
    {
        definitions.push_back(d), order.push_back("definition");
    }
    // Lines of at least 0.01 mm, as the document keeps them.
    int KeptLines() const
    {
        // Compares squared lengths, so no root is needed: 0.01 * 0.01 = 0.0001. Each comparison
        // adds 1 or 0 to the count.
        int n = 0;
        for (const auto& [l, b] : lines)
            n += (l.x1 - l.x2) * (l.x1 - l.x2) + (l.y1 - l.y2) * (l.y1 - l.y2) >= 0.0001;
        return n;
    }
};

// The result of the read is not passed on, so callers check that the returned bytes are not empty
// before they parse them.
std::string ReadSample(const std::string& name)
{
    std::string bytes;
    ReadWholeFile(FromFileSystemPath(kuvo_test::SamplePath("jww/" + name)), bytes);
    return bytes;
}


TEST(JwwVersions, OnlyTheListedVersionsAreRead)
{
    // Probes the edges of the accepted values: 229 lies just below 230, 352 just above 351 and 421
    // just above 420. Newer numbers such as 600 and 700 are refused as well.
    for (uint32_t v : {229u, 352u, 421u, 600u, 700u, 0u}) {
        JwwFixture f;
        std::string bytes = f.Header() + std::string(2, '\0');
        // Only the version field changes and the rest of the header stays well formed, so the
        // refusal can only come from the number.
        PatchVersion(bytes, v);
        RecordingSink sink;
        EXPECT_EQ(JwwResult::WrongVersion, ReadJww(bytes, sink)) << v;
    }
    for (uint32_t v : {230u, 300u, 351u, 420u}) {
        RecordingSink sink;
        ASSERT_EQ(JwwResult::Ok, ReadJww(OneLineFile(v), sink)) << v;
        ASSERT_EQ(1u, sink.lines.size()) << v;
        EXPECT_EQ(1.0, sink.lines[0].first.x2) << v;
        EXPECT_EQ(v, sink.head.version);
        EXPECT_EQ(1.0, sink.head.textKinds[0].width) << v;
        EXPECT_EQ(0.5, sink.head.textSpacing) << v;
        // The pen colour and line type tables are filled for 420 alone. For the three older
        // versions they must stay empty, and the line after the header must still be read
        // correctly.
        EXPECT_EQ(v == 420 ? 257u : 0u, sink.head.penColors.size()) << v;
        EXPECT_EQ(v == 420 ? 33u : 0u, sink.head.lineTypes.size()) << v;
    }
    RecordingSink sink;
    // Input without the expected signature gives NotJww, which is distinct from WrongVersion and
    // Broken. The second call shows that three bytes, too few for a signature, get the same
    // answer.
    EXPECT_EQ(JwwResult::NotJww, ReadJww("JwwDatx.\xa4\x01\0\0", sink));
    EXPECT_EQ(JwwResult::NotJww, ReadJww("Jww", sink));
}

TEST(JwwHeader, FieldsAndLayerNames)
{
    JwwFixture f;
    f.layerNames[37] = Sjis(u8"壁");
    f.writeGroup = 5;
    Stream s;
    // A count of 0 followed by the end tag is a complete, empty drawing, so the read succeeds and
    // only the header matters here.
    s.Count(0).Tag(0);
    RecordingSink sink;
    ASSERT_EQ(JwwResult::Ok, ReadJww(File(f, s), sink));
    EXPECT_EQ("memo\r\nline 2", sink.head.memo);
    EXPECT_EQ(4u, sink.head.paperSize);
    EXPECT_EQ(5u, sink.head.writeGroup);
    // Names reach the sink in the file's own Shift-JIS bytes. Converting them to UTF-8 is left to
    // whoever receives them.
    EXPECT_EQ(Sjis(u8"壁"), sink.head.layerNames[37]);
    EXPECT_EQ("G15", sink.head.groupNames[15]);
    // Checks entries far into the tables, because a field read with the wrong size earlier in the
    // header would shift these values.
    EXPECT_EQ(16.0, sink.head.groups[15].scale);
    EXPECT_EQ(9.5, sink.head.parallelDistances[9]);
    EXPECT_EQ(4.0, sink.head.lastSizes[3]);
    EXPECT_EQ(0x123456u, sink.head.solidColor);
    EXPECT_EQ(10u, sink.head.textKinds[9].colorNo);
    EXPECT_EQ(2u, sink.head.textColorNo);
    EXPECT_EQ(1u, sink.head.textKind);
}

TEST(JwwLayers, EffectiveStateAndFlags)
{
    struct Case { uint32_t g, l; int state; };
    // Each row is group state, layer state, expected result. Groups 0 and 1 override the layer, so
    // {1, 0} gives 1. Group 2 lowers a layer state of 3 to 2 but passes 0, 1, 2 and 9 through.
    // Groups 3 and 7 leave the layer state as it is.
    const Case cases[] = {{3, 3, 3}, {3, 0, 0}, {3, 1, 1}, {3, 2, 2}, {2, 2, 2}, {2, 3, 2},
                          {2, 1, 1}, {2, 0, 0}, {1, 0, 1}, {1, 3, 1}, {1, 9, 1}, {0, 3, 0},
                          {0, 9, 0}, {7, 2, 2}, {2, 9, 9}, {3, 9, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(c.state, JwwEffectiveLayerState(c.g, c.l)) << c.g << "," << c.l;
    const JwwLayerFlags all;
    // The second argument holds the flags to fall back on. State 0 ignores it and clears all five
    // flags.
    const JwwLayerFlags none = JwwFlagsOfState(0, all);
    EXPECT_FALSE(none.show || none.search || none.edit || none.print || none.transparent);
    const JwwLayerFlags shown = JwwFlagsOfState(1, all);
    EXPECT_TRUE(shown.show && shown.transparent);
    EXPECT_FALSE(shown.search || shown.edit || shown.print);
    // Starts from cleared flags to show that state 3 sets every flag by itself, whatever was
    // passed in.
    const JwwLayerFlags full = JwwFlagsOfState(3, none);
    EXPECT_TRUE(full.show && full.search && full.edit && full.print && full.transparent);
    // 9 is not a known state, so the flags passed in come back: show stays on and search stays
    // off, just as in shown.
    const JwwLayerFlags other = JwwFlagsOfState(9, shown);
    EXPECT_TRUE(other.show && !other.search);
}

TEST(JwwStream, ClassTagsAndTheRunningIndex)
{
    JwwFixture f;
    Stream s;
    // Index 1 the class, 2 its first object; 3 the text class, 4 the text;
    // 0x8001 the line class again; 0x7FFF with the high bit is class 1 too;
    // a reference tag builds nothing.
    s.Count(5).NewClass("CDataSen").Line(0, 0, 5, 0);
    s.NewClass("CDataMoji").TextObject("abc");
    s.Tag(0x8001).Line(0, 0, 6, 0);
    // 0x7FFF announces a 32-bit tag. Its top bit marks a class and the remaining bits are the
    // index, so 0x80000001 means class 1, the same as the short tag 0x8001.
    s.Tag(0x7FFF).b.U32(0x80000001u);
    s.Line(0, 0, 7, 0);
    s.Tag(0x0002);
    // The same long form without the top bit refers to object 2. No object body follows, so the
    // next two bytes must be read as a new tag.
    s.Tag(0x7FFF).b.U32(0x00000002u);
    s.Tag(0x8003).TextObject("def", 0x20);
    s.Tag(0);
    s.Line(0, 0, 99, 0);  // after the end tag: never read
    RecordingSink sink;
    ASSERT_EQ(JwwResult::Ok, ReadJww(File(f, s), sink));
    ASSERT_EQ(3u, sink.lines.size());
    EXPECT_EQ(7.0, sink.lines[2].first.x2);
    ASSERT_EQ(2u, sink.texts.size());
    EXPECT_EQ("def", sink.texts[1].first.text);
    EXPECT_EQ("Font", sink.texts[1].first.font);
    EXPECT_EQ(0x20, sink.texts[1].first.h.flags);
    EXPECT_EQ(3u, sink.texts[1].first.kind);
}

TEST(JwwStream, ClassTableCutsLongNames)
{
    TPageDataList table;
    table.Add(1, std::string(300, 'C'));
    table.Add(3, "CDataSen");
    // The index is already taken. The first name stays, as the check on Find(3) shows.
    table.Add(3, "second");
    ASSERT_NE(nullptr, table.Find(1));
    EXPECT_EQ(255u, table.Find(1)->size());
    EXPECT_EQ("CDataSen", *table.Find(3));
    // An index that was not added gives a null pointer, which is why the lookup of index 1 is
    // asserted before it is dereferenced.
    EXPECT_EQ(nullptr, table.Find(2));
}

TEST(JwwStream, ObjectHeadersByVersion)
{
    for (uint32_t v : {300u, 420u}) {
        JwwFixture f;
        f.version = v;
        Stream s;
        // The stream needs the version too, since the layout of an object header depends on it. If
        // the two differed, the reader would lose its place in the first object.
        s.version = v;
        // The count says 1, yet two objects follow and both must arrive, so the count does not
        // limit the reading. There is no 0 tag either: running out of bytes between two objects is
        // a valid end.
        s.Count(1).NewClass("CDataSen").Head(2, 12, 5, 2, 0x20, 2);
        s.b.F64(0).F64(0).F64(1).F64(1);
        s.Tag(0x8001).Head(2, 12, 5, 2, 0, 0);
        s.b.F64(0).F64(0).F64(1).F64(1);
        RecordingSink sink;
        ASSERT_EQ(JwwResult::Ok, ReadJww(File(f, s), sink)) << v;
        ASSERT_EQ(2u, sink.lines.size());
        const JwwObjectHeader& h = sink.lines[0].first.h;
        EXPECT_EQ(2, h.lineType);
        EXPECT_EQ(12, h.penNo);
        EXPECT_EQ(5, h.layer);
        EXPECT_EQ(2, h.group);
        EXPECT_EQ(0x20, h.flags);
        // Version 300 gives the default of 0.15 although 2 was passed to Head. In version 420 the
        // width is taken from the file, and a stored 0, as in the second line, falls back to 0.15.
        EXPECT_EQ(v == 420 ? 2.0 : 0.15, h.penWidth);
        EXPECT_EQ(0.15, sink.lines[1].first.h.penWidth);
    }
}

TEST(JwwStream, SolidsReadTheirColourOnlyWithPen10)
{
    JwwFixture f;
    Stream s;
    s.Count(3).NewClass("CDataSolid").Head(1, 10, 0, 0);
    for (int i = 0; i < 8; ++i)
        s.b.F64(i);
    // Pen 10 is what makes a colour follow the eight coordinates. The next solid has pen 3 and no
    // colour, so reading one there would swallow its successor's tag.
    s.b.U32(0x00FF00);
    s.Tag(0x8001).Head(1, 3, 0, 0);
    for (int i = 0; i < 8; ++i)
        s.b.F64(i);
    // Line type 101 marks the solid as a circle. The eight values are still read in the same way,
    // so v[7] is 7.
    s.Tag(0x8001).Head(101, 3, 0, 0);
    for (int i = 0; i < 8; ++i)
        s.b.F64(i);
    s.Tag(0);
    RecordingSink sink;
    ASSERT_EQ(JwwResult::Ok, ReadJww(File(f, s), sink));
    ASSERT_EQ(3u, sink.solids.size());
    EXPECT_TRUE(sink.solids[0].first.hasColor);
    EXPECT_EQ(0x00FF00u, sink.solids[0].first.color);
    EXPECT_FALSE(sink.solids[1].first.hasColor);
    EXPECT_FALSE(sink.solids[1].first.circle);
    EXPECT_TRUE(sink.solids[2].first.circle);
    EXPECT_EQ(7.0, sink.solids[2].first.v[7]);
}

TEST(JwwStream, DimensionsByVersion)
{
    for (uint32_t v : {351u, 420u}) {
        JwwFixture f;
        f.version = v;
        Stream s;
        s.version = v;
        s.Count(1).NewClass("CDataSunpou").Head(1, 1, 0, 0);
        // The parts of a dimension follow its header without class tags of their own, so their
        // order and number must match what the reader expects for the version.
        s.Line(0, 0, 10, 0).TextObject("10");
        // Version 420 adds a 16-bit value, two more lines and four points. That makes 1 + 2 = 3
        // lines and 4 points, against 1 line and no points for 351.
        if (v == 420) {
            s.b.U16(0);
            s.Line(0, 0, 0, 1).Line(10, 0, 10, 1);
            for (int i = 0; i < 4; ++i)
                s.Point(i, 0);
        }
        s.Tag(0);
        RecordingSink sink;
        ASSERT_EQ(JwwResult::Ok, ReadJww(File(f, s), sink)) << v;
        EXPECT_EQ(v == 420 ? 3u : 1u, sink.lines.size());
        EXPECT_EQ(1u, sink.texts.size());
        EXPECT_EQ(v == 420 ? 4u : 0u, sink.points.size());
    }
}

// Definitions that reach their counts read, an empty one and one that ends
// the stream included.
TEST(JwwStream, CompleteBlockDefinitionsRead)
{
    JwwFixture f;
    Stream s;
    s.Count(1).NewClass("CDataList").Definition(1, 0);
    // The running index so far: CDataList is 1, the first definition 2, this one 3. CDataSen
    // therefore becomes class 4, which is why the next definition names its lines with 0x8004.
    s.Tag(0x8001).Definition(2, 1).NewClass("CDataSen").Line(0, 0, 1, 0);
    s.Tag(0x8001).Definition(3, 2).Tag(0x8004).Line(0, 0, 2, 0).Tag(0x8004).Line(0, 0, 3, 0);
    RecordingSink sink;
    ASSERT_EQ(JwwResult::Ok, ReadJww(File(f, s), sink));
    EXPECT_EQ(3u, sink.definitions.size());
    EXPECT_EQ(3u, sink.lines.size());
    // The first read ended with the last line of the third definition. The second adds the 0 tag,
    // and both endings must be accepted once the declared count is met.
    RecordingSink ended;
    s.Tag(0);
    ASSERT_EQ(JwwResult::Ok, ReadJww(File(f, s), ended));
}

TEST(JwwStream, BlockDefinitionsTakeTheirDeclaredObjects)
{
    JwwFixture f;
    Stream s;
    // A definition of three objects: line, dimension (one object), line;
    // then a line on the drawing and an insert of the definition.
    s.Count(1).NewClass("CDataList").Definition(4, 3);
    s.NewClass("CDataSen").Line(0, 0, 1, 0);
    s.NewClass("CDataSunpou").Head(1, 1, 0, 0);
    s.Line(0, 0, 2, 0).TextObject("2");
    s.b.U16(0);
    s.Line(0, 0, 0, 1).Line(2, 0, 2, 1);
    for (int i = 0; i < 4; ++i)
        s.Point(i, 0);
    // Third and last declared object. The dimension counts as one even though it delivers several
    // parts, so the block closes after this line and the next one belongs to the drawing.
    s.Tag(0x8003).Line(0, 0, 3, 0);
    s.Tag(0x8003).Line(0, 0, 4, 0);
    s.NewClass("CDataBlock").Insert(4);
    s.Tag(0);
    RecordingSink sink;
    ASSERT_EQ(JwwResult::Ok, ReadJww(File(f, s), sink));
    ASSERT_EQ(1u, sink.definitions.size());
    EXPECT_EQ(4u, sink.definitions[0].number);
    EXPECT_EQ("B4", sink.definitions[0].name);
    EXPECT_EQ(3u, sink.definitions[0].count);
    ASSERT_EQ(6u, sink.lines.size());
    // The block holds 1 line, 3 from the dimension and 1 more, so indices 0 to 4 carry true and
    // index 5 is the line on the drawing.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(sink.lines[static_cast<size_t>(i)].second) << i;
    EXPECT_FALSE(sink.lines[5].second);
    EXPECT_TRUE(sink.texts[0].second);
    ASSERT_EQ(1u, sink.inserts.size());
    EXPECT_FALSE(sink.inserts[0].second);
    EXPECT_EQ(4u, sink.inserts[0].first.blockNo);
}

// Each broken stream: Broken, and the reader stops without reading on.
TEST(JwwStream, BrokenFilesAreRefused)
{
    JwwFixture f;
    const std::string header = f.Header();
    struct Case { const char* what; std::string bytes; };
    std::vector<Case> cases;
    // At 12 bytes the signature and version are complete and nothing follows, so the result must
    // be Broken and not NotJww. The last cut drops a single byte of the header.
    for (size_t cut : {size_t(12), size_t(20), size_t(700), size_t(5000), header.size() - 1})
        cases.push_back({"header cut", header.substr(0, cut)});
    {
        Stream s;
        s.Count(1).NewClass("CDataSen").Line(0, 0, 1, 0);
        const std::string whole = header + s.b.s;
        cases.push_back({"object cut", whole.substr(0, whole.size() - 3)});
        // Keeps the 2 bytes of the count and 9 bytes of the class announcement, which is longer
        // than that because the name alone has 8 letters.
        cases.push_back({"class announcement cut", whole.substr(0, header.size() + 2 + 6 + 3)});
        // One byte is half a tag. The stream may end between objects, but not inside a tag.
        cases.push_back({"stray byte", header + s.b.s.substr(0, 2) + "\x01"});
    }
    {
        Stream s;
        s.Count(1).NewClass("CDataUnknown").Line(0, 0, 1, 0).Tag(0);
        cases.push_back({"unknown class", header + s.b.s});
    }
    {
        Stream s;
        s.Count(1).Tag(0x8005).Line(0, 0, 1, 0).Tag(0);
        cases.push_back({"class index never announced", header + s.b.s});
        Stream t;
        // With the top bit taken off, the class index is 0x7FFFFFFF. It has to fail as an unknown
        // index and must not be used to size a table.
        t.Count(1).Tag(0x7FFF).b.U32(0xFFFFFFFFu);
        cases.push_back({"huge class index", header + t.b.s});
    }
    {
        Stream s;
        s.Count(1).NewClass("CDataMoji").Head(1, 1, 0, 0);
        s.b.F64(0).F64(0).F64(10).F64(0).U32(3).F64(2).F64(2.5).F64(0.1).F64(0);
        // 0xFF followed by 0xFFFE introduces a string of 16-bit characters, here two of them. The
        // reader refuses this form even though the data is complete.
        s.b.U8(0xFF).U16(0xFFFE).U8(2).U16(0x41).U16(0x42);
        cases.push_back({"Unicode string", header + s.b.s});
        Stream t;
        t.Count(1).NewClass("CDataMoji").Head(1, 1, 0, 0);
        t.b.F64(0).F64(0).F64(10).F64(0).U32(3).F64(2).F64(2.5).F64(0.1).F64(0);
        // The length prefix widens in steps: 0xFF leads to a 16-bit value, and 0xFFFF there leads
        // to a 32-bit one. The length claims almost 4 GiB with no bytes behind it.
        t.b.U8(0xFF).U16(0xFFFF).U32(0xFFFFFFF0u);
        cases.push_back({"huge string length", header + t.b.s});
    }
    {
        // A block definition that stops short of its declared count: at the
        // end of the stream (a huge count costs nothing to refuse), at a 0
        // tag, at the next definition.
        Stream s;
        // A 16-bit count of 0xFFFF means that the real count follows in 32 bits, here 0xFFFFFFFF.
        s.Count(1).NewClass("CDataList").Definition(1, 0xFFFF).b.U32(0xFFFFFFFFu);
        s.NewClass("CDataSen").Line(0, 0, 1, 0);
        cases.push_back({"definition of 2^32 - 1 objects holding one", header + s.b.s});
        Stream t;
        t.Count(1).NewClass("CDataList").Definition(1, 2).NewClass("CDataSen").Line(0, 0, 1, 0).Tag(0);
        cases.push_back({"definition ended by a 0 tag", header + t.b.s});
        Stream u;
        u.Count(1).NewClass("CDataList").Definition(1, 2).NewClass("CDataSen").Line(0, 0, 1, 0);
        // The definition tag stands where the second declared object of block 1 should be.
        // Definitions do not nest, so block 1 is incomplete.
        u.Tag(0x8001).Definition(2, 1).Tag(0x8003).Line(0, 0, 2, 0).Tag(0);
        cases.push_back({"definition ended by the next one", header + u.b.s});
    }
    {
        Stream s;
        s.Count(1).NewClass("CDataList").Definition(1, 1).NewClass("CDataBlock").Insert(1).Tag(0);
        cases.push_back({"block inserting itself", header + s.b.s});
        Stream t;
        t.Count(1).NewClass("CDataList").Definition(1, 1).NewClass("CDataBlock").Insert(2);
        // Block 1 inserts block 2 before that one is defined, and block 2 inserts block 1. The
        // loop only shows once both definitions are known.
        t.Tag(0x8001).Definition(2, 1).Tag(0x8003).Insert(1).Tag(0);
        cases.push_back({"blocks inserting each other", header + t.b.s});
    }
    for (const Case& c : cases) {
        RecordingSink sink;
        EXPECT_EQ(JwwResult::Broken, ReadJww(c.bytes, sink)) << c.what;
    }
}

TEST(JwwSamples, BlockFilesAreRefusedCleanly)
{
    if (!std::filesystem::is_directory(kuvo_test::SamplePath("jww")))
        GTEST_SKIP() << "no sample files at " << kuvo_test::SamplePath("jww");
    for (const char* name : {"blocks-2blocks.jww", "blocks-3blocks.jww", "blocks-non_block.jww",
                             "blocks-out1_in2.jww"}) {
        std::string bytes = ReadSample(name);
        ASSERT_FALSE(bytes.empty()) << name;
        // Gives the files an accepted version number, so that Broken comes from their contents and
        // not from the version check.
        PatchVersion(bytes, 420);
        RecordingSink sink;
        EXPECT_EQ(JwwResult::Broken, ReadJww(bytes, sink)) << name;
    }
}

TEST(JwwSamples, CountsOfTheRealFiles)
{
    if (!std::filesystem::is_directory(kuvo_test::SamplePath("jww")))
        GTEST_SKIP() << "no sample files at " << kuvo_test::SamplePath("jww");
    // shortLines is the part of lines that falls below 0.01 mm. Test4.jww delivers 72 lines, 6 of
    // them short, so KeptLines must return 66.
    struct Case { const char* file; int lines, arcs, points, texts; int shortLines; };
    const Case cases[] = {
        {"Test1.jww", 1642, 4, 4, 36, 0},   {"Test2.jww", 38, 4, 6, 23, 0},
        {"Test3.jww", 104, 6, 33, 56, 0},   {"Test4.jww", 72, 1, 18, 21, 6},
        {"Test5.jww", 46, 0, 0, 43, 0},     {"Test6.jww", 1641, 67, 19, 235, 0},
        {"サンプル.jww", 592, 64, 19, 20, 0}, {"敷地図.jww", 9, 0, 0, 0, 0},
        {"日影図.jww", 1385, 6, 50, 299, 4}, {"木造平面例.jww", 751, 20, 0, 9, 0},
        {"Ａマンション立面例.jww", 612, 0, 0, 1, 0}, {"template.jww", 0, 0, 0, 6, 0},
        {"jww-1.jww", 8, 0, 0, 0, 0},       {"jww-2.jww", 9, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string bytes = ReadSample(c.file);
        ASSERT_FALSE(bytes.empty()) << c.file;
        RecordingSink unpatched;
        // Shows that each sample is refused under its own version number before the patched copy
        // is read.
        EXPECT_EQ(JwwResult::WrongVersion, ReadJww(bytes, unpatched)) << c.file;
        PatchVersion(bytes, 420);
        RecordingSink sink;
        ASSERT_EQ(JwwResult::Ok, ReadJww(bytes, sink)) << c.file;
        EXPECT_EQ(c.lines, static_cast<int>(sink.lines.size())) << c.file;
        EXPECT_EQ(c.lines - c.shortLines, sink.KeptLines()) << c.file;
        EXPECT_EQ(c.arcs, static_cast<int>(sink.arcs.size())) << c.file;
        EXPECT_EQ(c.points, static_cast<int>(sink.points.size())) << c.file;
        EXPECT_EQ(c.texts, static_cast<int>(sink.texts.size())) << c.file;
        EXPECT_EQ(0u, sink.solids.size()) << c.file;
        EXPECT_EQ(0u, sink.inserts.size()) << c.file;
        EXPECT_EQ(0u, sink.definitions.size()) << c.file;
        // Every text and layer name is good CP932 (no replacement character).
        auto good = [](const std::string& s) { return Cp932ToUtf8(s).find("\xEF\xBF\xBD") == std::string::npos; };
        for (const auto& [t, b] : sink.texts)
            EXPECT_TRUE(good(t.text)) << c.file << ": " << Cp932ToUtf8(t.text);
        for (const std::string& name : sink.head.layerNames)
            EXPECT_TRUE(good(name)) << c.file;
    }
    // A few known strings of the samples.
    std::string bytes = ReadSample("サンプル.jww");
    PatchVersion(bytes, 420);
    RecordingSink sample;
    ASSERT_EQ(JwwResult::Ok, ReadJww(bytes, sample));
    int japanese = 0;
    for (const auto& [t, b] : sample.texts)
        japanese += !t.text.empty() && IsLeadByte(static_cast<unsigned char>(t.text[0]));
    EXPECT_GT(japanese, 0);
}

}  // namespace
