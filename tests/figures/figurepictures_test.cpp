#include "figures/figurepictures.h"

#include "figures/dpath.h"
#include "figures/sikaku.h"
#include "render/mixstream.h"

#include "tests/common/figure_canvases.h"
#include "tests/figures/picture_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace figure_test;

// The key lines of a record (the nested lists left out), read back into
// figure as a figure file is read: pictures after imageBase others.
void ImportKeys(TZukei& figure, const TStringList& record, int imageBase)
{
    int depth = 0;
    for (int i = 0; i < record.Count(); ++i) {
        const std::string line = Trim(record[i]);
        if (line.size() > 1 && line.back() == '{')
            ++depth;
        else if (!line.empty() && line[0] == '}')
            --depth;
        else if (depth == 0 && !line.empty() && line[0] == '.') {
            const std::size_t eq = line.find('=');
            figure.ReadImportProperty(Trim(line.substr(1, eq - 1)), Trim(line.substr(eq + 1)), imageBase);
        }
    }
}

std::string Bytes(const TMixStream& store, int n)
{
    std::string bytes;
    EXPECT_TRUE(store.ExtractEntry(n, bytes)) << n;
    return bytes;
}

// A figure written into a figure file and read back into another document
// finds its own picture there, whichever picture-carrying figure it is.
TEST(FigurePicturesTest, FigureFileRoundTripKeepsThePicture)
{
    const std::function<std::unique_ptr<TZukei>()> makers[] = {
        [] { return std::make_unique<TDPath>(); },
        [] { return std::make_unique<TSikaku>(); },
    };
    for (const auto& make : makers) {
        TMixStream document;
        FillStore(document, 3);
        document.AddEntryFromMemory("other", ".png", QuadrantPng(8));
        std::unique_ptr<TZukei> figure = make();
        figure->imageIndex = 3;
        TMixStream file;
        TStringList map;
        TRecordWriter record;
        figure->WriteExport(&record, "", &document, &file, nullptr, &map);
        ASSERT_EQ(file.Count(), 1);
        EXPECT_EQ(file.GetEntryName(0), "other");

        // The receiving document held two pictures; the file's come after them.
        TMixStream receiver;
        FillStore(receiver, 2);
        receiver.AddEntryFromMemory(file.GetEntryName(0), file.GetEntryExt(0), Bytes(file, 0));
        std::unique_ptr<TZukei> back = make();
        ImportKeys(*back, record.Lines(), 2);
        EXPECT_EQ(back->imageIndex, 2);
        EXPECT_EQ(Bytes(receiver, back->imageIndex), Bytes(document, 3));
    }
}

TEST(FigurePicturesTest, IndexHelpers)
{
    TMixStream source, target;
    FillStore(source, 2);
    source.Entries[1].Note = "note";
    TStringList map;
    EXPECT_EQ(ExportPictureIndex(-1, &source, &target, &map), -1);
    EXPECT_EQ(ExportPictureIndex(5, &source, &target, &map), -1);
    EXPECT_EQ(ExportPictureIndex(1, &source, &target, &map), 0);
    EXPECT_EQ(target.GetEntryReservedText(0), "note");
    map.SetValues("0", "x");
    EXPECT_EQ(ExportPictureIndex(0, &source, &target, &map), -1);  // a broken map value
    EXPECT_EQ(PastePictureIndex(-1, &source, &target), -1);
    EXPECT_EQ(PastePictureIndex(0, &source, nullptr), -1);
    int base = 4;
    EXPECT_EQ(ReadPictureIndex("1", &base), 5);
    EXPECT_EQ(ReadPictureIndex("x", &base), -1);
    EXPECT_EQ(ReadPictureIndex("1", nullptr), 1);
    EXPECT_EQ(ReadPictureIndex("x", nullptr), -1);
    // An entry whose bytes lie outside the store's blob cannot be copied.
    source.Entries[0].Offset = 1 << 30;
    EXPECT_EQ(PastePictureIndex(0, &source, &target), -1);
}

}  // namespace
