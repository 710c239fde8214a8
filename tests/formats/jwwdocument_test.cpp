#include "formats/jwwdocument.h"

#include "document/pagedata.h"
#include "figures/block.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "figures/ten.h"
#include "platform/beep.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/scriptedprompter.h"

#include "tests/common/test_support.h"
#include "tests/formats/jww_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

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

}  // namespace
