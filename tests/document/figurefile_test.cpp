// Figure files: written relative to a base point without touching the
// figures, each picture carried once, read back with the pictures' indexes
// shifted for the document that takes them; broken files refused whole.

#include "document/containerfile.h"
#include "document/figurefile.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "render/mixstream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TPolygon* Square(double x, int picture)
{
    auto* p = new TPolygon();
    p->AddVertex(x, 0);
    p->AddVertex(x, 10);
    p->AddVertex(x + 10, 10);
    p->AddVertex(x + 10, 0);
    p->imageIndex = picture;
    p->UpdateBounds(nullptr);
    return p;
}

struct Source {
    TGroup owner;
    TMixStream pictures;
    TList figures;
    Source()
    {
        pictures.AddEntryFromMemory("a", ".png", "first picture");
        pictures.AddEntryFromMemory("b", ".png", "second picture");
        for (TZukei* f : {static_cast<TZukei*>(new TSen(110, 60, 120, 60)), static_cast<TZukei*>(Square(100, 1)),
                          static_cast<TZukei*>(Square(130, 1))}) {
            owner.AddChild(f);
            figures.push_back(f);
        }
    }
    std::string Bytes(XY base)
    {
        TMixStream out;
        TRecordWriter text;
        WriteFigureFileText(figures, base, nullptr, &pictures, out, text);
        return BuildContainerBytes(out, text.Bytes());
    }
};

TEST(FigureFileTest, RoundTripRelativeToTheBasePointWithEachPictureOnce)
{
    Source source;
    TFigureFileContent content;
    ASSERT_TRUE(ReadFigureFileBytes(source.Bytes(XY{100, 50}), 5, content));
    // The figures written are untouched.
    EXPECT_EQ(static_cast<TSen*>(source.figures[0])->ends[0].x, 110);
    ASSERT_NE(content.figures, nullptr);
    ASSERT_EQ(content.figures->GetCount(), 3);
    auto* line = dynamic_cast<TSen*>(content.figures->GetChild(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->ends[0].x, 10);
    EXPECT_EQ(line->ends[0].y, 10);
    ASSERT_EQ(content.images->Count(), 1);
    EXPECT_EQ(content.images->EntryBytes(0), "second picture");
    for (int i : {1, 2}) {
        auto* square = dynamic_cast<TPolygon*>(content.figures->GetChild(i));
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->imageIndex, 5) << "the file's picture 0 after the document's five";
    }
    // The text kept when asked reads to the same figures for another base.
    TFigureFileContent kept;
    ASSERT_TRUE(ReadFigureFileBytes(source.Bytes(XY{}), 0, kept, true));
    std::unique_ptr<TGReference> again;
    ASSERT_TRUE(ParseFigureFileText(kept.text, 2, again));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(dynamic_cast<TPolygon*>(again->GetChild(2))->imageIndex, 2);
}

TEST(FigureFileTest, BrokenFilesAreRefusedWholeAndTextsWithoutReferenceGiveNoFigures)
{
    Source source;
    const std::string whole = source.Bytes(XY{});
    // Every cut of the file is refused whole.
    for (std::size_t cut = 0; cut < whole.size(); cut += 7) {
        TFigureFileContent content;
        EXPECT_FALSE(ReadFigureFileBytes(whole.substr(0, cut), 0, content)) << cut;
        EXPECT_EQ(content.figures, nullptr);
    }
    TMixStream none;
    TFigureFileContent content;
    ASSERT_TRUE(ReadFigureFileBytes(BuildContainerBytes(none, std::string_view(".shapes {\r\n/line\r\n}\r\n")), 0,
                                    content));
    EXPECT_EQ(content.figures, nullptr);
    // Lists nested beyond what the reader takes refuse the file.
    std::string deep = "/reference\r\n.shapes {\r\n";
    for (int i = 0; i < 300; ++i)
        deep += "/group\r\n.shapes {\r\n";
    EXPECT_FALSE(ReadFigureFileBytes(BuildContainerBytes(none, deep), 0, content));
}

}  // namespace
