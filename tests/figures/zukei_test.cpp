/*
 * Pins down how a bare TZukei behaves when it is created, copied, set, operated on and passed
 * through text records. Dress fills a figure with values unlike the defaults, so a field that a
 * copy forgets shows up as a default and does not match by chance. Bounds, frame and kind follow
 * other rules than the drawing attributes, which is why ExpectSameAttributes leaves them to the
 * tests. The record tests check the written lines, then feed keys back through ReadProperty; a
 * table of keys and values runs through both the plain and the import reader.
 */
#include "figures/zukei.h"

#include "platform/encoding.h"
#include "platform/stringlist.h"

#include "tests/common/figure_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kuvo_test::Lines;

// A figure whose every attribute differs from the defaults.
void Dress(TZukei& z)
{
    // The kind is left alone, so a dressed figure is still Basic. One frame value is marked,
    // enough to tell whether a frame was carried over.
    z.name = "door";
    z.left = 1.5;
    z.top = -2.0;
    z.width = 3.0;
    z.height = 4.0;
    z.frame[2].x = 7.0;
    z.lineType = 5;
    z.jwwPenNo = 3;
    z.jwwLayerNo = 4;
    z.jwwLayerGroupNo = 2;
    z.jwwFlags = 0x41;
    z.penWidth = 0.35;
    z.extraFlag = 0;
    z.penColor = 0x0000FF;
    z.brushColor = 0x00FF00;
    z.brushColor2 = 0xFF0000;
    z.fontColor = 0x123456;
    z.imageIndex = 6;
    z.selected = 1;
    z.show = 0;
    z.search = 0;
    z.edit = 0;
    z.print = 0;
    z.gradationMode = 2;
    z.labelMode = 3;
}

void ExpectSameAttributes(const TZukei& a, const TZukei& b)
{
    // Doubles are compared exactly, which holds because a copy takes the value unchanged. A new
    // attribute has to be added both here and in Dress, or the copy tests pass without looking at
    // it.
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.lineType, b.lineType);
    EXPECT_EQ(a.jwwPenNo, b.jwwPenNo);
    EXPECT_EQ(a.jwwLayerNo, b.jwwLayerNo);
    EXPECT_EQ(a.jwwLayerGroupNo, b.jwwLayerGroupNo);
    EXPECT_EQ(a.jwwFlags, b.jwwFlags);
    EXPECT_EQ(a.penWidth, b.penWidth);
    EXPECT_EQ(a.extraFlag, b.extraFlag);
    EXPECT_EQ(a.penColor, b.penColor);
    EXPECT_EQ(a.brushColor, b.brushColor);
    EXPECT_EQ(a.brushColor2, b.brushColor2);
    EXPECT_EQ(a.fontColor, b.fontColor);
    EXPECT_EQ(a.imageIndex, b.imageIndex);
    EXPECT_EQ(a.selected, b.selected);
    EXPECT_EQ(a.show, b.show);
    EXPECT_EQ(a.search, b.search);
    EXPECT_EQ(a.edit, b.edit);
    EXPECT_EQ(a.print, b.print);
    EXPECT_EQ(a.gradationMode, b.gradationMode);
    EXPECT_EQ(a.labelMode, b.labelMode);
}

void ExpectZeroFrame(const TZukei& z)
{
    for (const XY& p : z.frame) {
        EXPECT_EQ(p.x, 0.0);
        EXPECT_EQ(p.y, 0.0);
        EXPECT_EQ(p.selected, 0);
    }
}

TEST(ZukeiTest, DefaultsAreThoseOfANewFigure)
{
    // Two starting values are easy to get wrong: imageIndex is -1, not 0, and extraFlag is 1. The
    // table of read cases further down relies on the same defaults.
    const TZukei z;
    EXPECT_EQ(z.GetKind(), ZukeiKind::Basic);
    EXPECT_TRUE(z.name.empty());
    EXPECT_EQ(z.left, 0.0);
    EXPECT_EQ(z.top, 0.0);
    EXPECT_EQ(z.width, 0.0);
    EXPECT_EQ(z.height, 0.0);
    ExpectZeroFrame(z);
    EXPECT_EQ(z.GetLineType(), 1);
    EXPECT_EQ(z.GetJwwPenNo(), 1);
    EXPECT_EQ(z.GetJwwLayerNo(), 0);
    EXPECT_EQ(z.GetJwwLayerGroupNo(), 0);
    EXPECT_EQ(z.GetJwwFlags(), 0);
    EXPECT_EQ(z.GetPenWidth(), 0.15);
    EXPECT_EQ(z.GetExtraFlag(), 1);
    EXPECT_EQ(z.GetPenColor(), 0);
    EXPECT_EQ(z.GetBrushColor(), 0xFFFFFF);
    EXPECT_EQ(z.GetBrushColor2(), 0xFFFFFF);
    EXPECT_EQ(z.GetFontColor(), 0);
    EXPECT_EQ(z.imageIndex, -1);
    EXPECT_EQ(z.selected, 0);
    EXPECT_EQ(z.show, 1);
    EXPECT_EQ(z.search, 1);
    EXPECT_EQ(z.edit, 1);
    EXPECT_EQ(z.print, 1);
    EXPECT_EQ(z.gradationMode, 0);
    EXPECT_EQ(z.labelMode, 0);
}

TEST(ZukeiTest, CopyConstructorCopiesAttributesAndBoundsButNotFrameOrKind)
{
    TZukei source;
    Dress(source);
    // Set to something other than Basic; otherwise the Basic found in the copy would not show that
    // the kind is left behind.
    source.SetKind(ZukeiKind::Line);

    const TZukei copy(source);
    ExpectSameAttributes(copy, source);
    EXPECT_EQ(copy.left, 1.5);
    EXPECT_EQ(copy.top, -2.0);
    EXPECT_EQ(copy.width, 3.0);
    EXPECT_EQ(copy.height, 4.0);
    EXPECT_EQ(copy.GetKind(), ZukeiKind::Basic);
    // The source has 7.0 in frame[2].x, so a zero frame means the points were not carried over.
    // Tests that keep a copy as a snapshot must therefore check the frame on their own.
    ExpectZeroFrame(copy);
}

TEST(ZukeiTest, CloneOfBareFigureIsBareFigureWithSameAttributes)
{
    TZukei source;
    Dress(source);
    // Clone hands back a new object that the caller owns, hence the unique_ptr. The null check is
    // an ASSERT because the lines after it dereference the pointer.
    const std::unique_ptr<TZukei> clone(source.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone.get(), &source);
    EXPECT_EQ(clone->GetKind(), ZukeiKind::Basic);
    ExpectSameAttributes(*clone, source);
    EXPECT_EQ(clone->width, 3.0);
    ExpectZeroFrame(*clone);
}

TEST(ZukeiTest, CopyAttributesFromNullChangesNothing)
{
    TZukei z;
    Dress(z);
    // The snapshot comes from the copy constructor, which drops the frame, so the frame is
    // compared with the literal 7.0 from Dress.
    TZukei before(z);
    z.CopyAttributes(nullptr);
    ExpectSameAttributes(z, before);
    EXPECT_EQ(z.frame[2].x, 7.0);
}

TEST(ZukeiTest, CopyAttributesTakesFlagsAndSelectionButKeepsKindBoundsFrame)
{
    TZukei source;
    Dress(source);
    TZukei target;
    // The target's own kind, bounds and frame value all differ from the source's, so an assignment
    // that should not happen is visible.
    target.SetKind(ZukeiKind::Text);
    target.left = 10.0;
    target.top = 20.0;
    target.width = 30.0;
    target.height = 40.0;
    target.frame[0].y = 9.0;

    target.CopyAttributes(&source);
    ExpectSameAttributes(target, source);
    EXPECT_EQ(target.GetKind(), ZukeiKind::Text);
    EXPECT_EQ(target.left, 10.0);
    EXPECT_EQ(target.top, 20.0);
    EXPECT_EQ(target.width, 30.0);
    EXPECT_EQ(target.height, 40.0);
    EXPECT_EQ(target.frame[0].y, 9.0);
    EXPECT_EQ(target.frame[2].x, 0.0);
}

TEST(ZukeiTest, SettersStoreWhatGettersReturn)
{
    TZukei a;
    TZukei b;
    a.SetLineType(7);
    b.SetLineType2(7);
    EXPECT_EQ(a.GetLineType(), 7);
    EXPECT_EQ(b.GetLineType(), 7);

    a.SetKind(ZukeiKind::Rectangle);
    // Negative values come back as given: these setters neither clamp nor wrap. Cutting a value to
    // a byte happens when a record is read, not here.
    a.SetJwwPenNo(-3);
    a.SetJwwLayerNo(15);
    a.SetJwwLayerGroupNo(14);
    a.SetJwwFlags(-1);
    a.SetPenWidth(0.5);
    a.SetExtraFlag(0);
    a.SetPenColor(-1);
    a.SetBrushColor(0x102030);
    a.SetBrushColor2(0x405060);
    a.SetFontColor(0x708090);
    a.SetName("wall");
    a.SetSelected(true);
    EXPECT_EQ(a.GetKind(), 10);
    EXPECT_EQ(a.GetJwwPenNo(), -3);
    EXPECT_EQ(a.GetJwwLayerNo(), 15);
    EXPECT_EQ(a.GetJwwLayerGroupNo(), 14);
    EXPECT_EQ(a.GetJwwFlags(), -1);
    EXPECT_EQ(a.GetPenWidth(), 0.5);
    EXPECT_EQ(a.GetExtraFlag(), 0);
    EXPECT_EQ(a.GetPenColor(), -1);
    EXPECT_EQ(a.GetBrushColor(), 0x102030);
    EXPECT_EQ(a.GetBrushColor2(), 0x405060);
    EXPECT_EQ(a.GetFontColor(), 0x708090);
    EXPECT_EQ(a.name, "wall");
    EXPECT_EQ(a.selected, 1);
    a.SetSelected(false);
    EXPECT_EQ(a.selected, 0);
}

TEST(ZukeiTest, BaseOperationsDoNothingAndReportTheListCount)
{
    TZukei z;
    Dress(z);
    TZukei before(z);
    TZukei other;
    // The list holds one figure twice, so 2 is the list's length, and 3 would mean that z had been
    // added.
    TList sel{&other, &other};
    const TALine cut{};

    // The rectangle covers far more than the dressed bounds, so z stays out of the list because
    // the base does not select, not because it lies outside. Crossing by a line answers 0 instead
    // of the list's length, and a null list counts as 0.
    EXPECT_EQ(z.SelectVerticesInRect(&sel, -1e9, -1e9, 1e9, 1e9, nullptr), 2);
    EXPECT_EQ(z.SelectCrossingRect(&sel, -1e9, -1e9, 1e9, 1e9, nullptr), 2);
    EXPECT_EQ(z.SelectInRect(&sel, -1e9, -1e9, 1e9, 1e9, true, nullptr), 2);
    EXPECT_EQ(z.SelectCrossedByLine(&sel, &cut, nullptr), 0);
    EXPECT_EQ(sel.size(), 2u);
    EXPECT_EQ(z.SelectInRect(nullptr, 0, 0, 1, 1, false, nullptr), 0);

    // With width and height added to left and top, the bounds run from 1.5 to 4.5 and from -2 to
    // 2. The point (2, 0) lies inside, so a null answer is not a miss.
    EXPECT_EQ(z.HitTest(2.0, 0.0, 100.0, false, 0, false, nullptr), nullptr);
    EXPECT_EQ(z.HitVertex(2.0, 0.0, 100.0, false, nullptr), nullptr);

    TPointList points;
    TLineList lines;
    TArcList arcs;
    TList fourth;
    TList paths;
    EXPECT_EQ(z.CollectSnapTargets(&points, &lines, &arcs, &fourth, &paths, 2.0, 0.0, 100.0,
                                   nullptr),
              nullptr);
    EXPECT_TRUE(points.empty() && lines.empty() && arcs.empty() && fourth.empty() &&
                paths.empty());

    TVertexList vertices;
    z.CollectVerticesInRect(&vertices, -1e9, -1e9, 1e9, 1e9, nullptr, true);
    EXPECT_TRUE(vertices.empty());

    const double src[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const double dst[8] = {0, 0, 2, 0, 2, 2, 0, 2};
    const double box[4] = {0, 0, 1, 1};
    // Many of the pointers passed from here on are null, so the base versions have to return
    // without using them.
    z.UpdateBounds(nullptr);
    z.Transform(0, 0, 5, 5, 2, 2, 1.0, 0, nullptr);
    z.Deform(src, dst);
    z.Shear(0, box, 1, 1, nullptr);
    z.Mirror(&cut, nullptr);
    z.SelectAllVertices(false);
    z.PasteImages(nullptr, nullptr, nullptr);
    z.PasteBlocks(nullptr, &sel);
    z.Draw(nullptr, nullptr, true);
    z.DrawThin(nullptr, nullptr);
    z.Print(nullptr, nullptr, 0);
    z.DrawToMetafile(nullptr, nullptr, 0);
    ExpectSameAttributes(z, before);
    EXPECT_EQ(z.left, before.left);
    EXPECT_EQ(z.width, before.width);
    EXPECT_EQ(z.frame[2].x, 7.0);
}

// ------------------------------------------------------------- records

TEST(ZukeiRecordTest, WriteCommonWritesCommonKeysInOrder)
{
    // The values are picked for their text form: 0.00001 is written with an exponent as 1E-5, -1
    // keeps its sign, and colours become decimal, so 0x00FF00 is 65280. The second argument of
    // WriteCommon goes in front of each line, before the dot.
    TZukei z;
    z.name = "a b";
    z.penWidth = 0.00001;
    z.lineType = 255;
    z.penColor = -1;
    z.brushColor = 0xFFFFFF;
    z.brushColor2 = 0x00FF00;
    z.gradationMode = 1;
    z.labelMode = 4;
    z.fontColor = 0x0000FF;
    TRecordWriter out;
    z.WriteCommon(&out, "\t\t");
    EXPECT_EQ(Lines(out), (std::vector<std::string>{
                              "\t\t.name=a b",
                              "\t\t.pw=1E-5",
                              "\t\t.ps=255",
                              "\t\t.pc=-1",
                              "\t\t.bc=16777215",
                              "\t\t.bc2=65280",
                              "\t\t.gm=1",
                              "\t\t.sp=4",
                              "\t\t.fc=255",
                          }));
}

TEST(ZukeiRecordTest, WriteLeavesOutEmptyNameAndNothingElse)
{
    // Default values are written out too, so the zeros and the 0.15 appear and a reader need not
    // know them. The tag line comes ahead of the common keys.
    const TZukei z;
    TRecordWriter out;
    z.Write(&out, "\t");
    EXPECT_EQ(Lines(out), (std::vector<std::string>{
                              "\t/basic",
                              "\t.pw=0.15",
                              "\t.ps=1",
                              "\t.pc=0",
                              "\t.bc=16777215",
                              "\t.bc2=16777215",
                              "\t.gm=0",
                              "\t.sp=0",
                              "\t.fc=0",
                          }));
}

TEST(ZukeiRecordTest, WriteExportOfBaseWritesNothing)
{
    TZukei z;
    Dress(z);
    TRecordWriter out;
    TStringList map;
    // The same writer is passed as first and as fifth argument, so output sent to either would
    // leave it non-empty.
    z.WriteExport(&out, "", nullptr, nullptr, &out, &map);
    EXPECT_TRUE(out.Empty());
    EXPECT_EQ(map.Count(), 0);
}

TEST(ZukeiRecordTest, WrittenCommonKeysReadBackToEqualAttributes)
{
    TZukei source;
    Dress(source);
    source.penColor = -1;
    source.penWidth = 0.123456789012345;  // 15 digits: the most a record keeps
    TRecordWriter written;
    source.Write(&written, "");
    const TStringList out = written.Lines();

    TZukei read;
    for (int i = 1; i < out.Count(); ++i) {  // skip the tag line
        const std::string line = out[i];
        // Splits at the first equals sign, so a value may contain more of them. For .pw=0.5 the
        // sign is at 3: the key is the two characters from 1, and the value starts at 4.
        const auto eq = line.find('=');
        ASSERT_EQ(line[0], '.');
        read.ReadProperty(line.substr(1, eq - 1), line.substr(eq + 1));
    }
    EXPECT_EQ(read.name, source.name);
    EXPECT_EQ(read.penWidth, source.penWidth);
    EXPECT_EQ(read.lineType, source.lineType);
    EXPECT_EQ(read.penColor, -1);
    EXPECT_EQ(read.brushColor, source.brushColor);
    EXPECT_EQ(read.brushColor2, source.brushColor2);
    EXPECT_EQ(read.gradationMode, source.gradationMode);
    EXPECT_EQ(read.labelMode, source.labelMode);
    EXPECT_EQ(read.fontColor, source.fontColor);
    // Not in the common keys: constructor values.
    EXPECT_EQ(read.imageIndex, -1);
    // The source has show 0, selected 1 and pen number 3, so finding the defaults here shows that
    // these fields do not travel through the record.
    EXPECT_EQ(read.show, 1);
    EXPECT_EQ(read.selected, 0);
    EXPECT_EQ(read.jwwPenNo, 1);
    EXPECT_EQ(read.extraFlag, 1);
}

struct ReadCase {
    const char* key;
    const char* value;
    double penWidth;
    int lineType;
    int penColor;
    int brushColor;
    int brushColor2;
    int gradationMode;
    int labelMode;
    int fontColor;
};

// Defaults: pw 0.15, ps 1, pc 0, bc 0xFFFFFF, bc2 0xFFFFFF, gm 0, sp 0, fc 0.
constexpr int W = 0xFFFFFF;
// An unreadable value does not leave the default in place but sets a fallback: 1.0 for pw, 1 for
// ps and 0 for the others, so an empty bc turns 0xFFFFFF into 0. Overflow (1e999) and a decimal
// comma count as unreadable. Values of ps, gm and sp are cut to a byte: 300 becomes 300 - 256 =
// 44, -1 becomes 255, 257 becomes 1 and 256 becomes 0.
const ReadCase kReadCases[] = {
    {"pw", "0.5", 0.5, 1, 0, W, W, 0, 0, 0},
    {"pw", "abc", 1.0, 1, 0, W, W, 0, 0, 0},
    {"pw", "", 1.0, 1, 0, W, W, 0, 0, 0},
    {"pw", "1E-5", 0.00001, 1, 0, W, W, 0, 0, 0},
    {"pw", "1e999", 1.0, 1, 0, W, W, 0, 0, 0},
    {"pw", "1,5", 1.0, 1, 0, W, W, 0, 0, 0},
    {"ps", "300", 0.15, 44, 0, W, W, 0, 0, 0},
    {"ps", "", 0.15, 1, 0, W, W, 0, 0, 0},
    {"ps", "x", 0.15, 1, 0, W, W, 0, 0, 0},
    {"ps", "-1", 0.15, 255, 0, W, W, 0, 0, 0},
    {"ps", "2.5", 0.15, 1, 0, W, W, 0, 0, 0},
    {"pc", "-1", 0.15, 1, -1, W, W, 0, 0, 0},
    {"pc", "255", 0.15, 1, 255, W, W, 0, 0, 0},
    {"pc", "red", 0.15, 1, 0, W, W, 0, 0, 0},
    {"bc", "", 0.15, 1, 0, 0, W, 0, 0, 0},
    {"bc", "65280", 0.15, 1, 0, 65280, W, 0, 0, 0},
    {"bc2", "x", 0.15, 1, 0, W, 0, 0, 0, 0},
    {"bc2", "12", 0.15, 1, 0, W, 12, 0, 0, 0},
    {"gm", "257", 0.15, 1, 0, W, W, 1, 0, 0},
    {"gm", "?", 0.15, 1, 0, W, W, 0, 0, 0},
    {"sp", "4", 0.15, 1, 0, W, W, 0, 4, 0},
    {"sp", "256", 0.15, 1, 0, W, W, 0, 0, 0},
    {"fc", "33023", 0.15, 1, 0, W, W, 0, 0, 33023},
    {"fc", "z", 0.15, 1, 0, W, W, 0, 0, 0},
    // Keys are exact: another case, a blank or an unknown key is ignored.
    {"PW", "3", 0.15, 1, 0, W, W, 0, 0, 0},
    {"Ps", "3", 0.15, 1, 0, W, W, 0, 0, 0},
    {"pw ", "3", 0.15, 1, 0, W, W, 0, 0, 0},
    {"ii", "3", 0.15, 1, 0, W, W, 0, 0, 0},
    {"x1", "3", 0.15, 1, 0, W, W, 0, 0, 0},
    {"", "3", 0.15, 1, 0, W, W, 0, 0, 0},
};

class ZukeiReadPropertyTest : public ::testing::TestWithParam<ReadCase> {};

void ExpectCase(const TZukei& z, const ReadCase& c)
{
    EXPECT_EQ(z.penWidth, c.penWidth);
    EXPECT_EQ(z.lineType, c.lineType);
    EXPECT_EQ(z.penColor, c.penColor);
    EXPECT_EQ(z.brushColor, c.brushColor);
    EXPECT_EQ(z.brushColor2, c.brushColor2);
    EXPECT_EQ(z.gradationMode, c.gradationMode);
    EXPECT_EQ(z.labelMode, c.labelMode);
    EXPECT_EQ(z.fontColor, c.fontColor);
    EXPECT_TRUE(z.name.empty());
    EXPECT_EQ(z.imageIndex, -1);
}

TEST_P(ZukeiReadPropertyTest, StoresCommonKeyWithFallback)
{
    const ReadCase& c = GetParam();
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    TZukei z;
    z.ReadProperty(c.key, c.value);
    ExpectCase(z, c);
}

TEST_P(ZukeiReadPropertyTest, ImportReadsKeysAlikeAndIgnoresImageBase)
{
    const ReadCase& c = GetParam();
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    TZukei z;
    // Given a base of 10, the row ii=3 still has to leave imageIndex at -1, neither 3 nor 13.
    z.ReadImportProperty(c.key, c.value, 10);
    ExpectCase(z, c);
}

INSTANTIATE_TEST_SUITE_P(Keys, ZukeiReadPropertyTest, ::testing::ValuesIn(kReadCases));

TEST(ZukeiRecordTest, NameIsTakenAsItStandsAndLastValueWins)
{
    TZukei z;
    // The value holds double-byte characters and a blank and comes back byte for byte. Unlike the
    // numeric keys, an empty name is a valid value: it clears the one before.
    z.ReadProperty("name", Sjis(u8"扉 A"));
    EXPECT_EQ(z.name, Sjis(u8"扉 A"));
    z.ReadProperty("name", "");
    EXPECT_TRUE(z.name.empty());
    z.ReadProperty("pw", "0.3");
    z.ReadProperty("pw", "0.7");
    EXPECT_EQ(z.penWidth, 0.7);
}

}  // namespace
