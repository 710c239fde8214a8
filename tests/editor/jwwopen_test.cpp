// The layers a Jw_cad drawing opens with. The document window reads only
// the layers that receive figures; that must leave the document as reading
// all 256 and dropping the empty ones did: every sample drawing keeps the
// layers it opened with before (their order, names, flags, scales, figure
// counts and the write layer, written down once in
// data/jww_sample_layers.txt), and hand-made drawings with hidden, locked
// and write layers in every place end alike both ways.

#include "editor/childform.h"

#include "document/pagedata.h"
#include "figures/layers.h"
#include "formats/jwwdocument.h"
#include "platform/encoding.h"
#include "platform/files.h"

#include "tests/common/test_support.h"
#include "tests/formats/jww_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kSamples[] = {
    "Test1.jww", "Test2.jww", "Test3.jww", "Test4.jww", "Test5.jww", "Test6.jww",
    "blocks-2blocks.jww", "blocks-3blocks.jww", "blocks-non_block.jww", "blocks-out1_in2.jww",
    "jww-1.jww", "jww-2.jww", "template.jww", "サンプル.jww", "敷地図.jww", "日影図.jww",
    "木造平面例.jww", "Ａマンション立面例.jww",
};

// The sample's bytes with the version the reader takes (the layout of
// their headers is that of 420).
std::string SampleBytes(const char* name)
{
    std::string bytes;
    ReadWholeFile(FromFileSystemPath(kuvo_test::SamplePath(std::string("jww/") + name)), bytes);
    if (bytes.size() >= 12) {
        const uint32_t version = 420;
        std::memcpy(&bytes[8], &version, 4);
    }
    return bytes;
}

// One line for the drawing, one per layer of its page.
std::string Describe(const char* name, const TPageData& doc)
{
    std::ostringstream out;
    out << name << " write=" << doc.Page->writeLayer << " layers=" << doc.Page->GetCount()
        << " blocks=" << doc.Reference->GetCount() << "\n";
    for (int i = 0; i < doc.Page->GetCount(); ++i) {
        const auto* layer = dynamic_cast<const TGLayar*>(doc.Page->GetChild(i));
        if (layer == nullptr) {
            out << "  " << i << " not a layer\n";
            continue;
        }
        out << "  " << i << " [" << Cp932ToUtf8(layer->layerName) << "] figures=" << layer->GetCount()
            << " show=" << int(layer->show) << " search=" << int(layer->search)
            << " edit=" << int(layer->edit) << " print=" << int(layer->print)
            << " transparent=" << int(layer->transparent) << " scale=" << layer->scale
            << " slot=" << (doc.Layers[std::size_t(i)] == layer) << "\n";
    }
    return out.str();
}

// The whole file as a text.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(JwwOpenTest, EverySampleOpensWithTheLayersItHadBefore)
{
    if (!std::filesystem::is_directory(kuvo_test::SamplePath("jww")))
        GTEST_SKIP() << "no sample files at " << kuvo_test::SamplePath("jww");
    std::string filled, dropped;
    for (const char* name : kSamples) {
        const std::string bytes = SampleBytes(name);
        TPageData doc;
        if (!LoadJwwBytes(doc, bytes, nullptr, {}, nullptr, JwwLayers::Filled)) {
            filled += std::string(name) + " refused\n";
            dropped += std::string(name) + " refused\n";
            continue;
        }
        filled += Describe(name, doc);
        TPageData all;
        ASSERT_TRUE(LoadJwwBytes(all, bytes)) << name;
        TChildForm::DropEmptyLayers(all);
        dropped += Describe(name, all);
    }
    const std::string before = FileText(kuvo_test::DataPath("jww_sample_layers.txt"));
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before, filled);
    EXPECT_EQ(before, dropped);
}

// A line of length 1 on the layer of that index.
void LineOn(jww_test::Stream& s, int index)
{
    s.Head(1, 1, index % 16, index / 16);
    s.b.F64(0).F64(0).F64(1).F64(0);
}

TEST(JwwOpenTest, HandMadeDrawingsEndAsWithAllLayersAndTheEmptyOnesDropped)
{
    using jww_test::JwwFixture;
    struct Case {
        const char* what;
        std::vector<int> filled;  // layers that receive a line
        void (*header)(JwwFixture&);
    };
    const Case cases[] = {
        {"no figure at all", {}, [](JwwFixture&) {}},
        {"one figure on the first layer", {0}, [](JwwFixture&) {}},
        {"one figure on a high layer", {200}, [](JwwFixture&) {}},
        {"write layer empty, among hidden and locked layers", {5, 17, 40, 66},
         [](JwwFixture& f) {
             f.groupState[1] = 0;
             f.groupState[2] = 1;
             f.layerState[4 * 16 + 2] = 0;
             f.layerState[4 * 16 + 3] = 1;
             f.groupState[3] = 3;
             f.layerState[3 * 16 + 7] = 3;
             f.layerNames[40] = "named";
         }},
        {"write layer filled and hidden groups around it", {3, 33, 50, 51, 255},
         [](JwwFixture& f) {
             f.groupState[0] = 1;
             f.groupState[2] = 0;
             f.groupState[3] = 3;
             f.layerState[3 * 16 + 2] = 3;
             f.groupScale[3] = 0;
         }},
        {"write group naming a hidden filled layer", {1, 2, 9},
         [](JwwFixture& f) {
             f.writeGroup = 2;
             f.layerState[2] = 0;
         }},
        {"first empty layer high up, hidden and locked layers below it", {0, 1, 2, 3, 7},
         [](JwwFixture& f) {
             f.layerState[3] = 0;
             f.layerState[7] = 1;
         }},
        {"every layer filled, write group beyond the groups", {},
         [](JwwFixture& f) { f.writeGroup = 1000; }},
        {"every layer filled, write layer hidden", {},
         [](JwwFixture& f) {
             f.groupState[9] = 3;
             f.layerState[9 * 16 + 4] = 3;
             f.groupState[8] = 0;
         }},
    };
    for (const Case& c : cases) {
        JwwFixture f;
        for (uint32_t& state : f.layerState)
            state = 2;
        c.header(f);
        jww_test::Stream s;
        std::vector<int> filled = c.filled;
        if (std::string(c.what).find("every layer") == 0)
            for (int i = 0; i < 256; ++i)
                filled.push_back(i);
        s.Count(static_cast<uint16_t>(filled.size()));
        if (!filled.empty()) {
            s.NewClass("CDataSen");
            LineOn(s, filled[0]);
            for (std::size_t i = 1; i < filled.size(); ++i) {
                s.Tag(0x8001);
                LineOn(s, filled[i]);
            }
        }
        s.Tag(0);
        const std::string bytes = jww_test::File(f, s);
        TPageData all, only;
        ASSERT_TRUE(LoadJwwBytes(all, bytes)) << c.what;
        TChildForm::DropEmptyLayers(all);
        ASSERT_TRUE(LoadJwwBytes(only, bytes, nullptr, {}, nullptr, JwwLayers::Filled)) << c.what;
        EXPECT_EQ(Describe(c.what, all), Describe(c.what, only));
        EXPECT_EQ(all.Page->writeLayer, only.Page->writeLayer) << c.what;
    }
}

}  // namespace
