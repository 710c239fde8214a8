#include "formats/jwwdocument.h"

#include "document/pagedata.h"
#include "figures/block.h"
#include "figures/enko.h"
#include "figures/figureblocks.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "figures/ten.h"
#include "platform/beep.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/memorypolicy.h"
#include "platform/recordwriter.h"
#include "platform/scriptedprompter.h"

#include "tests/common/arc_box_reference.h"
#include "tests/common/document_text.h"
#include "tests/common/test_support.h"
#include "tests/formats/jww_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace jww_test;

const char* kVersionMessage = "バージョンが違い読み込めません";

// Figures of every layer by kind; definitions counted apart.
std::map<int, int> KindCounts(const TPageData& doc)
{
    std::map<int, int> n;
    for (TGLayar* layer : doc.Layers)
        if (layer)
            for (int i = 0; i < layer->GetCount(); ++i)
                ++n[layer->GetChild(i)->kind];
    return n;
}

class JwwDocumentTest : public ::testing::Test {
protected:
    CountingBeeper beeper_;
    ScopedBeeper scopedBeeper_{beeper_};
    ScriptedPrompter prompter_;
    ScopedPrompter scopedPrompter_{prompter_};
};

TEST_F(JwwDocumentTest, WrongVersionsShowTheMessageAndChangeNothing)
{
    for (uint32_t v : {229u, 352u, 421u}) {
        std::string bytes = OneLineFile(420);
        PatchVersion(bytes, v);
        TPageData doc;
        EXPECT_FALSE(LoadJwwBytes(doc, bytes)) << v;
        EXPECT_EQ(0, doc.Page->GetCount()) << v;
    }
    ASSERT_EQ(3u, prompter_.Texts().size());
    EXPECT_EQ(Sjis(kVersionMessage), prompter_.Texts()[0]);
    for (uint32_t v : {230u, 300u, 351u, 420u}) {
        TPageData doc;
        EXPECT_TRUE(LoadJwwBytes(doc, OneLineFile(v))) << v;
        EXPECT_EQ(256, doc.Page->GetCount()) << v;
        EXPECT_EQ(1, KindCounts(doc)[ZukeiKind::Line]) << v;
    }
}

TEST_F(JwwDocumentTest, RealFileOfAnotherVersionLeavesAnEmptyUsableDocument)
{
    const std::string path = kuvo_test::SamplePath("jww/Test2.jww");
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no sample files at " << path;
    TPageData doc;
    EXPECT_FALSE(LoadJwwFile(doc, FromFileSystemPath(path)));
    ASSERT_EQ(1u, prompter_.Texts().size());
    EXPECT_EQ(Sjis(kVersionMessage), prompter_.Texts()[0]);
    EXPECT_EQ(0, doc.Page->GetCount());
    ASSERT_NE(nullptr, doc.CreateLayer(0, "A", true, true, true, true, true, 1.0));
    EXPECT_NE(nullptr, doc.AddLine(0, 0, 10, 10, 1, 1));
}

TEST_F(JwwDocumentTest, MissingFileSaysNothing)
{
    TPageData doc;
    EXPECT_FALSE(LoadJwwFile(doc, "/no/such/file.jww"));
    EXPECT_EQ(0, beeper_.Count());
    EXPECT_TRUE(prompter_.Texts().empty());
}

TEST_F(JwwDocumentTest, LayersFromTheHeader)
{
    JwwFixture f;
    f.layerNames[3] = Sjis(u8"基準線");
    f.groupState[1] = 0;  // hidden group: its layers' states do not count
    for (int l = 0; l < 16; ++l)
        f.layerState[16 + l] = 2;
    f.groupState[3] = 3;
    f.layerState[3 * 16 + 7] = 3;
    f.groupState[4] = 1;
    f.layerState[4 * 16 + 0] = 2;
    f.groupState[5] = 2;
    f.layerState[5 * 16 + 0] = 9;  // not a state: the flags of the layer before
    f.writeGroup = 0;
    f.groupScale[6] = 0;  // no usable scale: 1
    f.groupScale[7] = -2;
    Stream s;
    s.Count(0).Tag(0);
    TPageData doc;
    ASSERT_TRUE(LoadJwwBytes(doc, File(f, s)));
    ASSERT_EQ(256, doc.Page->GetCount());
    EXPECT_EQ(Sjis(u8"レイヤ-37"), doc.Layers[37]->layerName);
    EXPECT_EQ(Sjis(u8"基準線"), doc.Layers[3]->layerName);
    EXPECT_EQ(Sjis(u8"基準線"), doc.Page->layerNames[3]);
    EXPECT_EQ("G2", doc.Page->groupNames[2]);
    for (int l = 0; l < 16; ++l) {
        const TGLayar* layer = doc.Layers[16 + l];
        EXPECT_EQ(0, layer->show + layer->search + layer->edit + layer->print + layer->transparent) << l;
    }
    const TGLayar* shown = doc.Layers[64];
    EXPECT_EQ(1, shown->show);
    EXPECT_EQ(1, shown->transparent);
    EXPECT_EQ(0, shown->search + shown->edit + shown->print);
    EXPECT_EQ(3 * 16 + 7, doc.Page->writeLayer);
    EXPECT_DOUBLE_EQ(4.0, doc.Layers[3 * 16]->scale);
    EXPECT_DOUBLE_EQ(1.0, doc.Layers[6 * 16]->scale);
    EXPECT_DOUBLE_EQ(1.0, doc.Layers[7 * 16 + 15]->scale);
    EXPECT_EQ(1, doc.Layers[80]->show);  // all five set at a group's first layer
    EXPECT_EQ(1, doc.Layers[80]->search);
    // A4 sheet and its window; the page scale of write group 0.
    EXPECT_DOUBLE_EQ(297.0, doc.Page->width);
    EXPECT_DOUBLE_EQ(210.0, doc.Page->height);
    EXPECT_DOUBLE_EQ(297.0, doc.Page->wx2);
    EXPECT_DOUBLE_EQ(1.0, doc.Page->scale);
    EXPECT_DOUBLE_EQ(10.5, doc.Page->fonts[10].CharHeight);
    EXPECT_EQ(10, doc.Page->fonts[10].ColorIndex);
    EXPECT_DOUBLE_EQ(4.0, doc.Page->jww.cr);
    EXPECT_DOUBLE_EQ(9.5, doc.Page->jww.fs[9]);
}

TEST_F(JwwDocumentTest, FiguresPlacedOnTheSheetAndInBlocks)
{
    JwwFixture f;
    Stream s;
    s.Count(1).NewClass("CDataSen").Line(0, 0, 0.005, 0).Tag(0x8001).Line(0, 0, 0.01, 0, 5, 12);
    s.NewClass("CDataTen").Point(0, 0);
    s.NewClass("CDataList").Definition(2, 1);
    s.Tag(0x8004).Point(0, 0);
    s.NewClass("CDataBlock").Insert(2);
    s.NewClass("CDataMoji").TextObject(Sjis(u8"縦"), 0x20);
    s.Tag(0);
    TPageData doc;
    ASSERT_TRUE(LoadJwwBytes(doc, File(f, s)));
    auto counts = KindCounts(doc);
    EXPECT_EQ(1, counts[ZukeiKind::Line]);
    EXPECT_EQ(1, counts[ZukeiKind::Point]);
    EXPECT_EQ(1, counts[ZukeiKind::Block]);
    EXPECT_EQ(1, counts[ZukeiKind::Text]);
    ASSERT_EQ(1, doc.Layers[5]->GetCount());
    auto* line = static_cast<TSen*>(doc.Layers[5]->GetChild(0));
    EXPECT_DOUBLE_EQ(148.5, line->GetX1());
    EXPECT_EQ(static_cast<int>(doc.Palette->GetColor(2)), line->GetPenColor());
    auto* point = static_cast<TTen*>(doc.Layers[0]->GetChild(0));
    EXPECT_DOUBLE_EQ(148.5, point->GetX());
    EXPECT_DOUBLE_EQ(105.0, point->GetY());
    ASSERT_EQ(1, doc.Reference->GetCount());
    auto* def = static_cast<TGroup*>(doc.Reference->GetChild(0));
    EXPECT_EQ(Sjis("B2"), def->GetRefName());
    ASSERT_EQ(1, def->GetCount());
    auto* inside = static_cast<TTen*>(def->GetChild(0));
    EXPECT_DOUBLE_EQ(0.0, inside->GetX());
    EXPECT_DOUBLE_EQ(0.0, inside->GetY());
    auto* text = static_cast<TMoji*>(doc.Layers[0]->GetChild(2));
    EXPECT_EQ("@Font", text->fontName);
    EXPECT_EQ(Sjis(u8"縦"), text->text);
}

// Figures come in runs of one layer; each layer holds its own in the order
// of the file, however the runs alternate.
TEST_F(JwwDocumentTest, EachLayerHoldsItsFiguresInTheOrderOfTheFile)
{
    const int layers[] = {3, 3, 7, 3, 0, 7, 7, 3, 3, 0};
    JwwFixture f;
    Stream s;
    s.Count(1).NewClass("CDataSen");
    for (int i = 0; i < int(std::size(layers)); ++i) {
        if (i > 0)
            s.Tag(0x8001);
        s.Line(i, 0, i, 5, layers[i]);
    }
    s.Tag(0);
    for (JwwLayers which : {JwwLayers::All, JwwLayers::Filled}) {
        TPageData doc;
        ASSERT_TRUE(LoadJwwBytes(doc, File(f, s), nullptr, {}, nullptr, which));
        // Only the filled layers kept, in their order.
        const std::map<int, size_t> place = which == JwwLayers::All
                                                ? std::map<int, size_t>{{0, 0}, {3, 3}, {7, 7}}
                                                : std::map<int, size_t>{{0, 0}, {3, 1}, {7, 2}};
        std::map<int, std::vector<double>> read;
        for (const auto& [layer, at] : place) {
            ASSERT_NE(nullptr, doc.Layers[at]);
            for (int i = 0; i < doc.Layers[at]->GetCount(); ++i)
                read[layer].push_back(static_cast<TSen*>(doc.Layers[at]->GetChild(i))->GetX1() - 148.5);
        }
        std::map<int, std::vector<double>> expected;
        for (int i = 0; i < int(std::size(layers)); ++i)
            expected[layers[i]].push_back(i);
        EXPECT_EQ(expected, read);
        EXPECT_EQ(5, doc.Layers[place.at(3)]->GetPendingCount());
    }
}

TEST_F(JwwDocumentTest, ProgressFollowsTheObjects)
{
    const std::string bytes = OneLineFile(420);
    std::vector<size_t> positions;
    TPageData doc;
    ASSERT_TRUE(LoadJwwBytes(doc, bytes, nullptr, [&](size_t at, size_t size) {
        EXPECT_EQ(bytes.size(), size);
        positions.push_back(at);
    }));
    // The start, the one object (class announcement, 15 bytes of object
    // header, four doubles), the end tag.
    ASSERT_EQ(3u, positions.size());
    EXPECT_EQ(0u, positions[0]);
    EXPECT_EQ(bytes.size() - 2, positions[2]);
    EXPECT_EQ(positions[2] - (6 + 8 + 15 + 32), positions[1]);
}

TEST_F(JwwDocumentTest, BrokenFileLeavesTheDocument)
{
    JwwFixture f;
    Stream s;
    s.Count(1).NewClass("CDataSen").Line(0, 0, 1, 0).NewClass("CDataList").Definition(1, 1);
    s.NewClass("CDataBlock").Insert(1).Tag(0);
    TPageData doc;
    doc.CreateLayer(0, "mine", true, true, true, true, true, 1.0);
    doc.AddLine(0, 0, 5, 5, 1, 1);
    const std::string bytes = File(f, s);
    for (const std::string& broken : {bytes, bytes.substr(0, bytes.size() - 20)}) {
        EXPECT_FALSE(LoadJwwBytes(doc, broken));
        ASSERT_EQ(1, doc.Page->GetCount());
        EXPECT_EQ("mine", doc.Layers[0]->layerName);
        EXPECT_EQ(1, doc.Layers[0]->GetCount());
        EXPECT_EQ(0, doc.Reference->GetCount());
    }
    EXPECT_EQ(2, beeper_.Count());
}

TEST_F(JwwDocumentTest, SampleFilesLoad)
{
    if (!std::filesystem::is_directory(kuvo_test::SamplePath("jww")))
        GTEST_SKIP() << "no sample files at " << kuvo_test::SamplePath("jww");
    // The README's counts, less the lines shorter than 0.01 mm (Test4 6, 日影図 4).
    struct Case { const char* file; int lines, arcs, points, texts; };
    const Case cases[] = {
        {"Test1.jww", 1642, 4, 4, 36},   {"Test2.jww", 38, 4, 6, 23},
        {"Test3.jww", 104, 6, 33, 56},   {"Test4.jww", 66, 1, 18, 21},
        {"Test5.jww", 46, 0, 0, 43},     {"Test6.jww", 1641, 67, 19, 235},
        {"サンプル.jww", 592, 64, 19, 20}, {"敷地図.jww", 9, 0, 0, 0},
        {"日影図.jww", 1381, 6, 50, 299}, {"木造平面例.jww", 751, 20, 0, 9},
        {"Ａマンション立面例.jww", 612, 0, 0, 1}, {"template.jww", 0, 0, 0, 6},
        {"jww-1.jww", 8, 0, 0, 0},       {"jww-2.jww", 9, 1, 0, 0},
    };
    for (const Case& c : cases) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(FromFileSystemPath(kuvo_test::SamplePath(std::string("jww/") + c.file)), bytes));
        PatchVersion(bytes, 420);
        TPageData doc;
        JWWHead head;
        ASSERT_TRUE(LoadJwwBytes(doc, bytes, &head)) << c.file;
        auto n = KindCounts(doc);
        EXPECT_EQ(c.lines, n[ZukeiKind::Line]) << c.file;
        EXPECT_EQ(c.arcs, n[ZukeiKind::Arc]) << c.file;
        EXPECT_EQ(c.points, n[ZukeiKind::Point]) << c.file;
        EXPECT_EQ(c.texts, n[ZukeiKind::Text]) << c.file;
        EXPECT_EQ(0, n[ZukeiKind::Block]) << c.file;
        EXPECT_EQ(0, doc.Reference->GetCount()) << c.file;
        EXPECT_EQ(256, doc.Page->GetCount()) << c.file;
        EXPECT_EQ(420u, head.version);
    }
    // Japanese layer names come out as the right characters.
    std::string bytes;
    ReadWholeFile(FromFileSystemPath(kuvo_test::SamplePath("jww/サンプル.jww")), bytes);
    PatchVersion(bytes, 420);
    TPageData doc;
    ASSERT_TRUE(LoadJwwBytes(doc, bytes));
    int named = 0;
    for (TGLayar* layer : doc.Layers)
        named += layer && Cp932ToUtf8(layer->layerName).find("\xEF\xBF\xBD") == std::string::npos &&
                 layer->layerName.find(Sjis(u8"レイヤ-")) != 0;
    EXPECT_GT(named, 0);
}

// Every arc of every sample is bounded exactly as the plain way (atan2,
// fmod, every point by EllipsePointRad) bounds it.
TEST_F(JwwDocumentTest, SampleArcsAreBoundedAsThePlainWayBoundsThem)
{
    if (!std::filesystem::is_directory(kuvo_test::SamplePath("jww")))
        GTEST_SKIP() << "no sample files at " << kuvo_test::SamplePath("jww");
    int arcs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kuvo_test::SamplePath("jww"))) {
        std::string bytes;
        if (entry.path().extension() != ".jww" || !ReadWholeFile(FromFileSystemPath(entry.path().string()), bytes) ||
            bytes.size() < 12)
            continue;
        PatchVersion(bytes, 420);
        TPageData doc;
        if (!LoadJwwBytes(doc, bytes))
            continue;  // a drawing the reader refuses
        for (TGLayar* layer : doc.Layers)
            for (int i = 0; layer && i < layer->GetCount(); ++i) {
                if (layer->GetChild(i)->kind != ZukeiKind::Arc)
                    continue;
                const auto* a = static_cast<const TEnko*>(layer->GetChild(i));
                const bool forward = a->arcAngle >= 0;
                const double end = a->startAngle + a->arcAngle;
                const kuvo_test::ArcBox box = kuvo_test::PlainEllipseArcBox(
                    a->centre[0].x, a->centre[0].y, a->radius, a->ratio, forward ? a->startAngle : end,
                    forward ? end : a->startAngle, a->tiltAngle, a->fullCircle != 0, a->fillFlag != 0);
                ++arcs;
                EXPECT_EQ(a->left, box.x1) << entry.path() << " " << i;
                EXPECT_EQ(a->top, box.y1) << entry.path() << " " << i;
                EXPECT_EQ(a->width, box.x2 - box.x1) << entry.path() << " " << i;
                EXPECT_EQ(a->height, box.y2 - box.y1) << entry.path() << " " << i;
            }
    }
    EXPECT_GT(arcs, 150);
}

// The document's own text of a sample read into a new document.
std::string SampleText(const char* file)
{
    std::string bytes;
    if (!ReadWholeFile(FromFileSystemPath(kuvo_test::SamplePath(std::string("jww/") + file)), bytes))
        return {};
    PatchVersion(bytes, 420);
    TPageData doc;
    if (!LoadJwwBytes(doc, bytes, nullptr, {}, nullptr, JwwLayers::Filled))
        return {};
    return DocumentTextWithoutTime(doc);
}

// Where two long texts first differ, rather than a diff of them whole.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    const auto at = std::size_t(std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first - a.begin());
    return "first difference at byte " + std::to_string(at) + ": \"" + a.substr(at, 80) + "\" against \"" +
           b.substr(at, 80) + "\"";
}

TEST_F(JwwDocumentTest, SamplesReadAlikeUnderTheProgramsMemoryPolicy)
{
    if (!std::filesystem::is_directory(kuvo_test::SamplePath("jww")))
        GTEST_SKIP() << "no sample files at " << kuvo_test::SamplePath("jww");
    const char* const files[] = {"Test1.jww", "Test6.jww", "日影図.jww", "template.jww"};
    std::map<std::string, std::string> plain;
    ApplyMemoryPolicy(PlainMemoryPolicy());
    for (const char* file : files)
        plain[file] = SampleText(file);
    ApplyMemoryPolicy(ProgramMemoryPolicy());
    for (int round = 0; round < 2; ++round)  // the second into the heap the first left
        for (const char* file : files) {
            ASSERT_FALSE(plain[file].empty()) << file;
            const std::string now = SampleText(file);
            EXPECT_TRUE(plain[file] == now) << file << ", " << FirstDifference(plain[file], now);
        }
    ApplyMemoryPolicy(PlainMemoryPolicy());
}

// The figures of a drawing read are made in blocks. A copy of the document
// (as an undo snapshot) lives on when the document read is closed, and
// closing it gives every block back, figures deleted one by one before included.
TEST_F(JwwDocumentTest, FiguresMadeInBlocksOutliveNothingAndAreCopiedWhole)
{
    if (!std::filesystem::is_directory(kuvo_test::SamplePath("jww")))
        GTEST_SKIP() << "no sample files at " << kuvo_test::SamplePath("jww");
    const std::size_t before = TFigureBlocks::LiveBlocks();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(FromFileSystemPath(kuvo_test::SamplePath("jww/Test6.jww")), bytes));
    PatchVersion(bytes, 420);
    auto doc = std::make_unique<TPageData>();
    ASSERT_TRUE(LoadJwwBytes(*doc, bytes, nullptr, {}, nullptr, JwwLayers::Filled));
    EXPECT_GT(TFigureBlocks::LiveBlocks(), before + 1);
    const std::string read = DocumentTextWithoutTime(*doc);
    auto snapshot = std::make_unique<TPageData>(*doc);
    doc.reset();
    EXPECT_EQ(TFigureBlocks::LiveBlocks(), before);
    EXPECT_EQ(DocumentTextWithoutTime(*snapshot), read);

    doc = std::make_unique<TPageData>();
    ASSERT_TRUE(LoadJwwBytes(*doc, bytes, nullptr, {}, nullptr, JwwLayers::Filled));
    auto* layer = static_cast<TGroup*>(doc->Page->GetChild(0));
    const int count = layer->GetCount();
    for (int i = 0; i < 10 && layer->GetCount() > 0; ++i)
        layer->DeleteChild(layer->GetChild(layer->GetCount() / 2), doc->Reference.get());
    EXPECT_EQ(layer->GetCount(), std::max(count - 10, 0));
    EXPECT_GT(TFigureBlocks::LiveBlocks(), before);
    doc.reset();
    EXPECT_EQ(TFigureBlocks::LiveBlocks(), before);
}

// A figure of every kind the reader makes, under one object header: the
// header's attributes and the pen's colour on each, every other attribute
// the base kind's default (as a new figure has them), and the box as the
// figure's own bounding gives it.
TEST_F(JwwDocumentTest, FiguresTakeTheHeaderAndKeepEveryOtherDefault)
{
    JwwFixture f;
    Stream s;
    auto head = [&s] { s.Head(3, 4, 2, 1, 0x5, 7); };
    s.Count(1).NewClass("CDataSen");
    head();
    s.b.F64(1).F64(2).F64(30).F64(-4);
    s.NewClass("CDataEnko");
    head();
    s.b.F64(5).F64(6).F64(7).F64(0.5).F64(1.0).F64(0.25).F64(0.5).U32(0);
    s.NewClass("CDataTen");
    head();
    s.b.F64(8).F64(9).U32(0);
    s.NewClass("CDataMoji");
    head();
    s.b.F64(0).F64(0).F64(10).F64(0).U32(3).F64(2).F64(2.5).F64(0.1).F64(30);
    s.b.Text("Font").Text("abc");
    s.NewClass("CDataBlock");
    head();
    s.b.F64(1).F64(2).F64(1).F64(1).F64(0).U32(9);
    s.Tag(0);
    TPageData doc;
    ASSERT_TRUE(LoadJwwBytes(doc, File(f, s)));
    TGLayar* layer = doc.Layers[1 * 16 + 2];
    ASSERT_NE(nullptr, layer);
    ASSERT_EQ(5, layer->GetCount());
    const TZukei plain;
    for (int i = 0; i < layer->GetCount(); ++i) {
        TZukei* z = layer->GetChild(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(3, z->lineType);
        EXPECT_EQ(4, z->jwwPenNo);
        EXPECT_DOUBLE_EQ(7.0, z->penWidth);
        EXPECT_EQ(2, z->jwwLayerNo);
        EXPECT_EQ(1, z->jwwLayerGroupNo);
        EXPECT_EQ(0x5, z->jwwFlags);
        EXPECT_EQ(static_cast<int>(doc.Palette->GetColor(4)), z->penColor);
        EXPECT_TRUE(z->name.empty());
        EXPECT_EQ(plain.brushColor, z->brushColor);
        EXPECT_EQ(plain.brushColor2, z->brushColor2);
        EXPECT_EQ(plain.fontColor, z->fontColor);
        EXPECT_EQ(plain.imageIndex, z->imageIndex);
        EXPECT_EQ(plain.extraFlag, z->extraFlag);
        EXPECT_EQ(plain.selected, z->selected);
        EXPECT_EQ(plain.show, z->show);
        EXPECT_EQ(plain.search, z->search);
        EXPECT_EQ(plain.edit, z->edit);
        EXPECT_EQ(plain.print, z->print);
        EXPECT_EQ(plain.gradationMode, z->gradationMode);
        EXPECT_EQ(plain.labelMode, z->labelMode);
        if (z->kind == ZukeiKind::Block)
            continue;  // bounded by its definition, which the file lacks
        std::unique_ptr<TZukei> again(z->Clone());
        again->UpdateBounds(doc.Reference.get());
        EXPECT_DOUBLE_EQ(again->left, z->left);
        EXPECT_DOUBLE_EQ(again->top, z->top);
        EXPECT_DOUBLE_EQ(again->width, z->width);
        EXPECT_DOUBLE_EQ(again->height, z->height);
    }
}

// Every layer's box as bounding it from its children gives: the samples
// read both ways, and a drawing whose layer holds a block insert placed
// before its definition.
TEST_F(JwwDocumentTest, LayerBoxesAreThoseOfTheirChildren)
{
    std::vector<std::string> drawings;
    for (const char* file : {"Test1.jww", "Test6.jww", "サンプル.jww", "日影図.jww", "template.jww"}) {
        std::string bytes;
        if (ReadWholeFile(FromFileSystemPath(kuvo_test::SamplePath(std::string("jww/") + file)), bytes)) {
            PatchVersion(bytes, 420);
            drawings.push_back(bytes);
        }
    }
    // A line, an insert and a definition (numbered 2, the library's first)
    // holding a point: the insert names the definition's place (0), or
    // its number, which names no place of the library.
    JwwFixture f;
    for (const std::uint32_t named : {0u, 2u}) {
        Stream s;
        s.Count(1).NewClass("CDataSen").Line(0, 0, 5, 5);
        s.NewClass("CDataBlock").Insert(named);
        s.NewClass("CDataList").Definition(2, 1);
        s.NewClass("CDataTen").Point(40, 50);
        s.Tag(0);
        drawings.push_back(File(f, s));
    }
    for (const std::string& bytes : drawings)
        for (JwwLayers which : {JwwLayers::All, JwwLayers::Filled}) {
            TPageData doc;
            ASSERT_TRUE(LoadJwwBytes(doc, bytes, nullptr, {}, nullptr, which));
            for (int i = 0; i < doc.Page->GetCount(); ++i) {
                auto* layer = static_cast<TGLayar*>(doc.Page->GetChild(i));
                const double box[4] = {layer->left, layer->top, layer->width, layer->height};
                layer->TakeBoundsOfChildren();
                EXPECT_EQ(box[0], layer->left) << i;
                EXPECT_EQ(box[1], layer->top) << i;
                EXPECT_EQ(box[2], layer->width) << i;
                EXPECT_EQ(box[3], layer->height) << i;
            }
        }
    // The insert's box is that of its definition's point, placed.
    TPageData doc;
    ASSERT_TRUE(LoadJwwBytes(doc, drawings[drawings.size() - 2]));
    EXPECT_GT(doc.Layers[0]->width, 30.0);
    // An insert that draws nothing adds nothing: the layer's box is the
    // line's.
    TPageData nothing;
    ASSERT_TRUE(LoadJwwBytes(nothing, drawings.back()));
    EXPECT_DOUBLE_EQ(nothing.Layers[0]->width, 5.0);
    EXPECT_DOUBLE_EQ(nothing.Layers[0]->height, 5.0);
}

}  // namespace

namespace {

// A drawing whose definitions nest `levels` deep, definition i holding a
// line and `branching` inserts of definition i + 1 (the last its line
// alone), and whose sheet holds one insert of definition 0.
std::string NestedBlocksFile(int levels, int branching)
{
    JwwFixture f;
    Stream s;
    s.Count(1);
    // The object tags: each class once by name, then by its index, which
    // counts the classes and the objects read before.
    std::map<std::string, uint16_t> classes;
    uint16_t index = 1;
    const auto object = [&](const std::string& cls) -> Stream& {
        if (const auto found = classes.find(cls); found != classes.end())
            s.Tag(static_cast<uint16_t>(0x8000 | found->second));
        else {
            classes[cls] = index++;
            s.NewClass(cls);
        }
        ++index;
        return s;
    };
    for (int i = 0; i < levels; ++i) {
        const bool last = i + 1 == levels;
        object("CDataList").Definition(static_cast<uint32_t>(i), last ? 1u : static_cast<uint32_t>(1 + branching));
        object("CDataSen").Line(0, 0, 10, 0);
        if (!last)
            for (int k = 0; k < branching; ++k)
                object("CDataBlock").Insert(static_cast<uint32_t>(i + 1));
    }
    object("CDataBlock").Insert(0);
    s.Tag(0);
    return File(f, s);
}

TEST_F(JwwDocumentTest, BlocksNestingBeyondTheBoundAreRefusedBeforeAnyIsPlaced)
{
    // A tree 60 deep, a few kilobytes that expand to 2^60 lines: refused
    // at once, the document as it was, nothing said by the reader (the
    // window says the cause).
    TPageData refused;
    EXPECT_FALSE(LoadJwwBytes(refused, NestedBlocksFile(60, 2)));
    EXPECT_TRUE(refused.ExpansionRefused);
    EXPECT_EQ(refused.Page->GetCount(), 0);
    EXPECT_EQ(refused.Reference->GetCount(), 0);
    EXPECT_TRUE(prompter_.Texts().empty());
    EXPECT_EQ(beeper_.Count(), 0);

    // A chain of 200 reads with its definitions, the insert bounded
    // through all of them.
    TPageData chain;
    ASSERT_TRUE(LoadJwwBytes(chain, NestedBlocksFile(200, 1)));
    EXPECT_FALSE(chain.ExpansionRefused);
    EXPECT_EQ(chain.Reference->GetCount(), 200);
    const auto* insert = dynamic_cast<const TBlock*>(chain.Layers[0]->GetChild(0));
    ASSERT_NE(insert, nullptr);
    EXPECT_NEAR(insert->width, 10 + 199 * 1.0, 1e-9);
}

}  // namespace
