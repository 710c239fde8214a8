// Figure files: written relative to a base point without touching the
// figures, each picture carried once, read back with the pictures' indexes
// shifted for the document that takes them; broken files refused whole.

#include "document/containerfile.h"
#include "document/figurefile.h"
#include "document/pagedata.h"
#include "figures/block.h"
#include "figures/dpath.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/ten.h"
#include "platform/threadcount.h"
#include "render/mixstream.h"

#include "../common/random_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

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

// The figures saved as a figure file on one thread and on four: the file
// holds the expected bytes each time.
void ExpectSavedOnOneThreadAndOnSeveral(const std::string& path, const TList& figures, XY base, TGroup* defs,
                                        TMixStream* pictures, const std::string& expected)
{
    for (const int threads : {1, 4}) {
        SetPartThreadLimit(threads);
        const bool saved = SaveFigureFile(path, figures, base, defs, pictures);
        SetPartThreadLimit(0);
        ASSERT_TRUE(saved);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(bytes == expected) << "base " << base.x << ", " << threads << " threads: " << bytes.size()
                                       << " bytes against " << expected.size();
    }
}

// The file saved (its records written apart in pieces where the figures
// carry no picture) holds the bytes the writer alone gives: random runs of
// lines, arcs, points and texts between figures that copy pictures, on one
// thread and on several, relative to the origin and to a base point.
TEST(FigureFileTest, SavedFilesHoldWhatTheWriterAloneWrites)
{
    TPageData doc;
    doc.CreateLayer(0, "0", true, true, true, true, true, 1.0);
    doc.Page->writeLayer = 0;
    for (const char* name : {"a", "b", "c"})
        doc.Images->AddEntryFromMemory(name, ".png", std::string("picture ") + name);
    std::mt19937 random(4711);
    std::uniform_real_distribution<double> at(-500.0, 500.0), size(0.5, 40.0);
    TGroup owner;  // the figures no factory of the document adds to its layer
    TList figures;
    for (int i = 0; i < 7000; ++i) {
        const double x = at(random), y = at(random);
        TZukei* f = nullptr;
        switch (random() % 40) {
        case 0:
            f = Square(x, int(random() % 4) - 1);
            owner.AddChild(f);
            break;
        case 1: {
            auto* group = new TGroup();
            group->AddChild(Square(x, int(random() % 3)));
            group->AddChild(new TSen(x, y, x + 1, y + 2));
            group->UpdateBounds(nullptr);
            owner.AddChild(f = group);
            break;
        }
        case 2: {
            auto* point = new TTen();
            point->point.x = x, point->point.y = y;
            point->UpdateBounds(nullptr);
            owner.AddChild(f = point);
            break;
        }
        default:
            if (i % 3 == 0)
                f = doc.AddLine(x, y, x + size(random), y - size(random), i % 8, 1);
            else if (i % 3 == 1)
                f = doc.AddArc(x, y, size(random), at(random), size(random), 1.0, at(random), 0, i % 8, 1);
            else
                f = doc.AddText(x, y, "text " + std::to_string(i), 2.5, 2.5, 0.5, at(random), "IPAGothic", i);
            break;
        }
        ASSERT_NE(f, nullptr);
        figures.push_back(f);
    }
    const auto plainText = [&](XY base, TMixStream& pictures) {
        TRecordWriter plain;
        WriteFigureFileText(figures, base, nullptr, doc.Images.get(), pictures, plain);
        return std::string(plain.Bytes());
    };
    TMixStream firstPictures, lastPictures;
    const std::string before = plainText(XY{}, firstPictures);
    const std::string path = (std::filesystem::temp_directory_path() / "kuvo_figurefile_pieces.pdz").string();
    for (const XY base : {XY{}, XY{100.25, -50.5}}) {
        TMixStream pictures;
        const std::string text = plainText(base, pictures);
        ASSERT_GT(pictures.Count(), 1);
        const std::string expected = BuildContainerBytes(pictures, text);
        ExpectSavedOnOneThreadAndOnSeveral(path, figures, base, nullptr, doc.Images.get(), expected);
    }
    std::filesystem::remove(path);
    // The figures themselves stay as they were.
    EXPECT_TRUE(plainText(XY{}, lastPictures) == before);
}

// Every kind of figure in runs saved in pieces: the file holds the bytes
// the writer alone gives, whichever kinds are written apart and whichever
// on the calling thread (those copying pictures, groups holding them or
// block inserts), on one thread and on several, relative to the origin and
// to a base point; the pictures are copied once each, in the order the
// figures name them.
TEST(FigureFileTest, EveryKindSavedInPiecesHoldsWhatTheWriterAloneWrites)
{
    TPageData doc;
    doc.CreateLayer(0, "0", true, true, true, true, true, 1.0);
    for (const char* name : {"a", "b", "c"})
        doc.Images->AddEntryFromMemory(name, ".png", std::string("picture ") + name);
    random_pages::Builder build(4712);
    std::mt19937 random(4712);
    const auto picture = [&random] { return int(random() % 4) - 1; };
    struct Row {
        const char* kind;
        std::function<TZukei*()> make;
    };
    std::vector<Row> rows;
    for (int k = 0; k < 14; ++k)
        rows.push_back({"builder kind", [&build, &doc, k] { return build.Figure(k, *doc.Reference); }});
    rows.push_back({"polygon with a picture", [&] {
                        auto* p = static_cast<TPolygon*>(build.Figure(6, *doc.Reference));
                        p->imageIndex = picture();
                        return p;
                    }});
    rows.push_back({"rectangle with a picture", [&] {
                        auto* r = static_cast<TSikaku*>(build.Figure(7, *doc.Reference));
                        r->imageIndex = picture();
                        return r;
                    }});
    rows.push_back({"path with a picture", [&] {
                        auto* p = static_cast<TDPath*>(build.Figure(10, *doc.Reference));
                        p->imageIndex = picture();
                        return p;
                    }});
    rows.push_back({"group holding a picture and an insert", [&] {
                        auto* group = new TGroup();
                        group->AddChild(Square(build.X(), picture()));
                        if (random() % 2 == 0)
                            group->AddChild(build.Figure(12, *doc.Reference));
                        group->AddChild(build.Figure(0, *doc.Reference));
                        group->UpdateBounds(doc.Reference.get());
                        return group;
                    }});
    TGroup owner;
    TList figures;
    std::vector<std::size_t> order(rows.size());
    for (int pass = 0; pass < 6; ++pass) {
        // Runs of each kind in turn, long and short, so that pieces meet
        // every kind at their edges.
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t row : order) {
            const int run = random() % 4 == 0 ? 1 + int(random() % 600) : 1 + int(random() % 4);
            for (int i = 0; i < run; ++i) {
                TZukei* f = rows[row].make();
                owner.AddChild(f);
                figures.push_back(f);
            }
        }
    }
    TGroup* defs = doc.Reference.get();
    const std::string path = (std::filesystem::temp_directory_path() / "kuvo_figurefile_kinds.pdz").string();
    for (const XY base : {XY{}, XY{-20.75, 310.5}}) {
        TMixStream pictures;
        TRecordWriter plain;
        WriteFigureFileText(figures, base, defs, doc.Images.get(), pictures, plain);
        ASSERT_GE(pictures.Count(), 3);
        const std::string expected = BuildContainerBytes(pictures, plain.Bytes());
        ExpectSavedOnOneThreadAndOnSeveral(path, figures, base, defs, doc.Images.get(), expected);
    }
    std::filesystem::remove(path);
}

}  // namespace

namespace {

TGroup* DefinitionOf(const char* name, std::initializer_list<TZukei*> figures)
{
    auto* def = new TGroup();
    def->refName = name;
    for (TZukei* f : figures)
        def->AddChild(f);
    def->UpdateBounds(nullptr);
    return def;
}

TBlock* InsertOf(int no)
{
    auto* insert = new TBlock();
    insert->no = no;
    return insert;
}

}  // namespace

// The inserts' definitions go with them, nested ones and their pictures
// too, in the entry after the pictures, numbered by their places there; a
// definition no insert uses stays behind. The reader takes the entry out
// of the pictures.
TEST(FigureFileTest, TheDefinitionsTheInsertsUseGoInAnEntryOfTheirOwn)
{
    TGReference library;
    library.AddChild(DefinitionOf("Unused", {new TSen(0, 0, 1, 0)}));
    library.AddChild(DefinitionOf("Inner", {new TSen(0, 0, 2, 2), Square(0, 1)}));
    library.AddChild(DefinitionOf("Outer", {new TSen(0, 0, 9, 0), InsertOf(1)}));
    TMixStream pictures;
    pictures.AddEntryFromMemory("a", ".png", "first picture");
    pictures.AddEntryFromMemory("b", ".png", "second picture");
    TGroup owner;
    TList figures;
    for (TZukei* f : {static_cast<TZukei*>(InsertOf(2)), static_cast<TZukei*>(InsertOf(1)),
                      static_cast<TZukei*>(new TSen(0, 0, 5, 5))}) {
        owner.AddChild(f);
        figures.push_back(f);
    }
    TMixStream out;
    TRecordWriter text;
    WriteFigureFileText(figures, XY{1, 1}, &library, &pictures, out, text);
    ASSERT_EQ(out.Count(), 2);  // the picture Inner shows, then the definitions
    EXPECT_EQ(out.GetEntryName(1), kFigureFileBlocksName);
    EXPECT_EQ(out.GetEntryExt(1), kFigureFileBlocksExt);
    // The figures in the library are untouched.
    EXPECT_EQ(static_cast<TBlock*>(figures[0])->no, 2);

    TFigureFileContent content;
    ASSERT_TRUE(ReadFigureFileBytes(BuildContainerBytes(out, text.Bytes()), 5, content));
    EXPECT_EQ(content.images->Count(), 1);
    ASSERT_NE(content.figures, nullptr);
    ASSERT_NE(content.blocks, nullptr);
    ASSERT_EQ(content.blocks->GetCount(), 2);
    const auto* inner = static_cast<TGroup*>(content.blocks->GetChild(0));
    const auto* outer = static_cast<TGroup*>(content.blocks->GetChild(1));
    EXPECT_EQ(inner->refName, "Inner");
    EXPECT_EQ(outer->refName, "Outer");
    EXPECT_EQ(inner->children[1]->imageIndex, 5);  // shifted as the figures' pictures are
    EXPECT_EQ(static_cast<TBlock*>(outer->children[1])->no, 0);
    EXPECT_EQ(static_cast<TBlock*>(content.figures->GetChild(0))->no, 1);
    EXPECT_EQ(static_cast<TBlock*>(content.figures->GetChild(1))->no, 0);

    // Without inserts, no entry: such files read as before.
    TMixStream plain;
    TRecordWriter plainText;
    WriteFigureFileText(TList{figures[2]}, XY{0, 0}, &library, &pictures, plain, plainText);
    EXPECT_EQ(plain.Count(), 0);
    TFigureFileContent without;
    ASSERT_TRUE(ReadFigureFileBytes(BuildContainerBytes(plain, plainText.Bytes()), 0, without));
    EXPECT_EQ(without.blocks, nullptr);
}
