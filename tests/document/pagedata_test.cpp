#include "document_fixture.h"

#include "figures/polygon.h"
#include "figures/shaperecords.h"
#include "platform/bandworkers.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "platform/recordwriter.h"
#include "platform/scriptedprompter.h"
#include "platform/surface_font.h"
#include "render/canvas2d.h"
#include "tests/common/file_size_limit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>
#include <random>

using namespace doctest;

namespace {

TStringList Text(std::initializer_list<const char*> lines)
{
    TStringList l;
    for (const char* s : lines)
        l.Add(s);
    return l;
}

std::string SavedBytes(TPageData& doc, const QTemporaryDir& dir, const char* name)
{
    const AnsiString path = PathIn(dir, name);
    EXPECT_TRUE(doc.SaveToFile(path));
    return WithoutDate(ReadBytes(path));
}

}  // namespace

TEST(PageData, NewDocumentHasNoLayer)
{
    TPageData doc;
    EXPECT_EQ(doc.Page->GetCount(), 0);
    EXPECT_EQ(doc.CurrentLayer(), nullptr);
    EXPECT_EQ(doc.FileName, "NewFileName");
    EXPECT_EQ(doc.ViewWindow[2], 420.0);
    EXPECT_EQ(doc.Thumbnails().Count(), 0);
    EXPECT_EQ(doc.AddLine(0, 0, 1, 1, 1, 1), nullptr);  // nowhere to add it
}

TEST(PageData, NewEmptyDocumentSaved)
{
    QTemporaryDir dir;
    TPageData doc;
    const AnsiString path = PathIn(dir, "empty.vp3");
    ASSERT_TRUE(doc.SaveToFile(path));
    const std::string b = ReadBytes(path);
    EXPECT_EQ(b.substr(0, 26), "VP3 FILE FORMAT VER3.0 BY ");
    EXPECT_LT(b.find('\0'), 256u);
    EXPECT_EQ(b.substr(256, 12), std::string("\3\0\0\0\1\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(b.substr(b.size() - 4), std::string(4, '\0'));  // no blob

    TMixStream store;
    TStringList text;
    ASSERT_TRUE(ParseContainerBytes(b, store, text));
    EXPECT_EQ(text[0], "# Update By VARNPLOT FILE VER 3.0");
    EXPECT_EQ(text[1].rfind("# Copyright (C) ", 0), 0u);
    EXPECT_EQ(text[1].substr(text[1].size() - 12), " by UserName");
    EXPECT_EQ(text[text.Count() - 1], "");
    EXPECT_EQ(text[text.Count() - 2], "");  // the LF line came back as two
}

TEST(PageData, CreateLayerAndItsLimits)
{
    TPageData doc;
    TGLayar* l = doc.CreateLayer(0, "a", true, false, true, false, true, 2.5);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(doc.Layers[0], l);
    EXPECT_EQ(doc.CurrentLayer(), l);
    EXPECT_EQ(l->scale, 2.5);
    EXPECT_EQ(l->search, 0);
    EXPECT_EQ(l->print, 0);

    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    EXPECT_EQ(doc.CreateLayer(256, "x", true, true, true, true, true, 1), nullptr);
    EXPECT_EQ(doc.CreateLayer(-1, "x", true, true, true, true, true, 1), nullptr);
    EXPECT_EQ(doc.Page->GetCount(), 1);
    ASSERT_EQ(prompter.Texts().size(), 2u);
    EXPECT_EQ(prompter.Texts()[0], Sjis(u8"読み込みファイル形式のレイヤ数は256枚です"));
}

TEST(PageData, RebuildLayerTableNormalisesFlags)
{
    TPageData doc;
    AddLayers(doc, {"hidden", "locked", "write"});
    doc.Layers[0]->show = 0;
    doc.Layers[1]->edit = 0;
    doc.Layers[1]->search = 0;
    doc.Layers[2]->show = 0;
    doc.Layers[2]->edit = 0;
    doc.Page->writeLayer = 2;
    EXPECT_EQ(doc.RebuildLayerTable(), 3);
    // Hidden: neither editable nor searchable; locked and shown: searchable;
    // write: all on.
    EXPECT_EQ(doc.Layers[0]->edit, 0);
    EXPECT_EQ(doc.Layers[0]->search, 0);
    EXPECT_EQ(doc.Layers[1]->search, 1);
    EXPECT_EQ(doc.Layers[2]->show + doc.Layers[2]->search + doc.Layers[2]->edit, 3);
    // Rebuilt again, as every later layer command and Undo rebuilds it: the
    // hidden layer stays as it is.
    doc.RebuildLayerTable();
    EXPECT_EQ(doc.Layers[0]->show + doc.Layers[0]->search + doc.Layers[0]->edit, 0);
}

TEST(PageData, SlotsOfChildrenThatAreNotLayersAreCleared)
{
    TPageData doc;
    AddLayers(doc, {"a", "b"});
    TGLayar* b = doc.Layers[1];
    // A group put straight onto the page where layer b was.
    doc.Page->children[1] = new TGroup();
    delete b;
    doc.RebuildLayerTable();
    EXPECT_EQ(doc.Layers[1], nullptr);
    doc.Page->DeleteAllChildren();
    doc.RebuildLayerTable();
    EXPECT_EQ(doc.Layers[0], nullptr);
}

TEST(PageData, MoveLayerWithinTheCountOnly)
{
    TPageData doc;
    AddLayers(doc, {"a", "b", "c"});
    TGLayar* a = doc.Layers[0];
    doc.MoveLayer(0, 2);
    doc.RebuildLayerTable();
    EXPECT_EQ(doc.Layers[2], a);
    doc.MoveLayer(0, 3);
    doc.MoveLayer(-1, 0);
    doc.RebuildLayerTable();
    EXPECT_EQ(doc.Layers[2], a);
}

TEST(PageData, ClearKeepsPicturesAndPage)
{
    TPageData doc;
    FillFullDocument(doc);
    doc.Page->gridDx = 5;
    doc.Clear();
    EXPECT_EQ(doc.Page->GetCount(), 0);
    EXPECT_EQ(doc.Reference->GetCount(), 0);
    EXPECT_EQ(doc.Layers[0], nullptr);
    EXPECT_EQ(doc.Images->Count(), 3);
    EXPECT_EQ(doc.Thumbnails().Count(), 3);
    EXPECT_EQ(doc.Page->gridDx, 5);
}

TEST(PageData, CopyIsIndependentAndHasNoSelection)
{
    auto doc = std::make_unique<TPageData>();
    FillFullDocument(*doc);
    TZukei* first = doc->Layers[0]->children[0];
    first->SetSelected(true);
    doc->Selection.push_back(first);
    TPageData copy(*doc);
    EXPECT_TRUE(copy.Selection.empty());
    ASSERT_NE(copy.Layers[1], nullptr);
    EXPECT_NE(copy.Layers[1], doc->Layers[1]);
    EXPECT_EQ(copy.Layers[1], copy.Page->GetChild(1));
    EXPECT_EQ(copy.Layers[0]->children[0]->selected, 1);
    QTemporaryDir dir;
    const std::string before = SavedBytes(*doc, dir, "a.vp3");
    doc.reset();
    EXPECT_EQ(SavedBytes(copy, dir, "b.vp3"), before);
}

TEST(PageData, ThumbnailsFollowTheEntriesAndAreMadeOnDemand)
{
    TPageData doc;
    doc.Images->AddEntryFromMemory("a", ".bmp", BmpBytes());
    doc.Images->AddEntryFromMemory("b", ".gif", "GIF89a");
    doc.Images->AddEntryFromMemory("c", ".png", PngBytes());
    EXPECT_EQ(doc.RebuildThumbnails(), 3);
    const TImageList& t = doc.Thumbnails();
    ASSERT_EQ(t.Count(), 3);  // the undecodable one keeps the indexes aligned
    EXPECT_EQ(t.Width(), 128);
    EXPECT_EQ(doc.Images->Entries[2].Width, 7);
}

TEST(PageData, AThumbnailListHandedOutStaysLiveWhenThePicturesChange)
{
    TPageData doc;
    doc.Images->AddEntryFromMemory("a", ".bmp", BmpBytes());
    doc.RebuildThumbnails();
    // A canvas keeps the list it was handed until its next render.
    const TImageList* held = &doc.Thumbnails();
    doc.Images->AddEntryFromMemory("c", ".png", PngBytes());
    doc.RebuildThumbnails();
    EXPECT_EQ(held->Count(), 1);
    EXPECT_EQ(&doc.Thumbnails(), held);
    EXPECT_EQ(held->Count(), 2);
}

TEST(PageData, FullDocumentSavesLoadsAndSavesToTheSameBytes)
{
    QTemporaryDir dir;
    TPageData doc;
    FillFullDocument(doc);
    const std::string first = SavedBytes(doc, dir, "full.vp3");

    TPageData loaded;
    ASSERT_TRUE(loaded.LoadFromFile(PathIn(dir, "full.vp3")));
    EXPECT_EQ(loaded.FileName, PathIn(dir, "full.vp3"));
    EXPECT_EQ(loaded.Page->GetCount(), 3);
    EXPECT_EQ(loaded.Layers[1]->layerName, Sjis(u8"本図"));
    EXPECT_EQ(loaded.Reference->GetCount(), 1);
    EXPECT_EQ(loaded.Images->Count(), 3);
    // The sheet is the file's, not the extent of the figures.
    EXPECT_EQ(loaded.Page->width, 594.0);
    EXPECT_EQ(loaded.Page->height, 420.0);
    EXPECT_EQ(SavedBytes(loaded, dir, "again.vp3"), first);
}

TEST(PageData, PlainTextRoundTrip)
{
    QTemporaryDir dir;
    TPageData doc;
    FillFullDocument(doc);
    const AnsiString path = PathIn(dir, "a.VP2");
    ASSERT_TRUE(doc.SaveAsText(path));
    TPageData loaded;
    ASSERT_TRUE(loaded.LoadFromTextFile(path));
    EXPECT_EQ(loaded.Page->GetCount(), 3);
    EXPECT_EQ(loaded.Reference->GetCount(), 1);
    TRecordWriter writtenA, writtenB;
    doc.BuildDocumentText(writtenA);
    loaded.BuildDocumentText(writtenB);
    TStringList a = writtenA.Lines(), b = writtenB.Lines();
    a.Delete(1);
    b.Delete(1);
    EXPECT_EQ(a.Text(), b.Text());
}

// The file holds the record text exactly as the document builds it, in the
// container and as plain text.
TEST(PageData, SavedFilesHoldTheRecordTextAsBuilt)
{
    QTemporaryDir dir;
    TPageData doc;
    FillFullDocument(doc);
    const AnsiString container = PathIn(dir, "a.vp3");
    const AnsiString plain = PathIn(dir, "a.VP2");
    ASSERT_TRUE(doc.SaveToFile(container));
    ASSERT_TRUE(doc.SaveAsText(plain));
    TRecordWriter built;
    doc.BuildDocumentText(built);
    // The second header line carries the time of the save: left out.
    const auto withoutTime = [](std::string_view text) {
        const std::size_t first = text.find("\r\n") + 2;
        const std::size_t second = text.find("\r\n", first) + 2;
        return std::string(text.substr(0, first)) + std::string(text.substr(second));
    };
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(container, bytes));
    ASSERT_GE(bytes.size(), 272u);
    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = length << 8 | static_cast<unsigned char>(bytes[268 + std::size_t(i)]);
    ASSERT_LE(272 + std::size_t(length), bytes.size());
    EXPECT_EQ(withoutTime(bytes.substr(272, length)), withoutTime(built.Bytes()));
    ASSERT_TRUE(ReadWholeFile(plain, bytes));
    EXPECT_EQ(withoutTime(bytes), withoutTime(built.Bytes()));
}

namespace {

// A document whose long lists are written in pieces on several threads:
// the full document, its first layer grown by every kind to three and a
// half pieces with a long group in the middle of it, the second holding a
// short group around a long one, the third exactly one piece long, an
// empty fourth, and a block library of two pieces.
void FillLongDocument(TPageData& doc)
{
    constexpr int kPiece = int(TGroup::kChildrenPerPiece);
    FillFullDocument(doc);
    const auto makers = FigureMakers();
    const auto make = [&makers](int i) { return makers[std::size_t(i) % makers.size()](i); };
    TGLayar* first = doc.Layers[0];
    for (int i = 0; i < 3 * kPiece + kPiece / 2; ++i)
        first->AddChild(make(i));
    auto* longGroup = new TGroup();
    for (int i = 0; i < kPiece + 1; ++i)
        longGroup->AddChild(make(i));
    first->InsertChild(kPiece + 7, longGroup);
    auto* inner = new TGroup();
    for (int i = 0; i < kPiece + 3; ++i)
        inner->AddChild(NewLine(i, 0, i, 1));
    auto* outer = new TGroup();
    outer->AddChild(inner);
    outer->AddChild(NewLine(0, 0, 5, 5));
    doc.Layers[1]->AddChild(outer);
    TGLayar* third = doc.Layers[2];
    while (third->GetCount() < kPiece)
        third->AddChild(make(third->GetCount()));
    doc.CreateLayer(doc.Page->GetCount(), Sjis(u8"空"), true, true, true, true, true, 1.0);
    for (int i = 1; i < 2 * kPiece; ++i) {
        auto* def = new TGroup();
        def->SetNo(i);
        def->SetRefName("part " + std::to_string(i));
        def->AddChild(NewLine(0, 0, i, 0));
        doc.Reference->AddChild(def);
    }
}

}  // namespace

// The saved files hold exactly the bytes of the text built in one buffer
// (and for the container, of its head, entries and blob around it), for a
// small document and a long one, written on one thread or on several.
TEST(PageData, SavedFilesHoldTheBytesOfTheTextBuiltInOneBuffer)
{
    QTemporaryDir dir;
    const AnsiString container = PathIn(dir, "a.vp3");
    const AnsiString plain = PathIn(dir, "a.VP2");
    for (const bool longDocument : {false, true}) {
        TPageData doc;
        if (longDocument)
            FillLongDocument(doc);
        else
            FillFullDocument(doc);
        for (const int threads : {1, 0}) {
            SetPartThreadLimit(threads);
            // The text carries the time of the save to the second: the saves
            // are compared with a text built in the same second.
            bool compared = false;
            for (int attempt = 0; attempt < 3 && !compared; ++attempt) {
                TRecordWriter before;
                doc.BuildDocumentText(before);
                ASSERT_TRUE(doc.SaveToFile(container));
                ASSERT_TRUE(doc.SaveAsText(plain));
                TRecordWriter after;
                doc.BuildDocumentText(after);
                if (before.Bytes() != after.Bytes())
                    continue;
                compared = true;
                EXPECT_EQ(ReadBytes(container), BuildContainerBytes(*doc.Images, before.Bytes()))
                    << longDocument << " on " << threads;
                EXPECT_EQ(ReadBytes(plain), before.Bytes()) << longDocument << " on " << threads;
            }
            EXPECT_TRUE(compared);
        }
        SetPartThreadLimit(0);
    }
}

// A save that fails halfway through a long document (the disk full while
// the pieces are written on the other threads) keeps the old file and the
// modified flag, and leaves no new file behind.
TEST(PageData, FailedSaveOfALongDocumentLeavesNothingBehind)
{
    QTemporaryDir dir;
    const AnsiString container = PathIn(dir, "kept.vp3");
    const AnsiString plain = PathIn(dir, "kept.VP2");
    WriteBytes(container, "old content");
    WriteBytes(plain, "old text");
    TPageData doc;
    FillLongDocument(doc);
    doc.Page->modified = 1;
    for (const rlim_t most : {rlim_t(100), rlim_t(300000)}) {
        bool saved = true, savedText = true;
        {
            const FileSizeLimit limit(most);
            saved = doc.SaveToFile(container);
            savedText = doc.SaveAsText(plain);
        }
        EXPECT_FALSE(saved) << most;
        EXPECT_FALSE(savedText) << most;
    }
    EXPECT_EQ(doc.Page->modified, 1);
    EXPECT_EQ(ReadBytes(container), "old content");
    EXPECT_EQ(ReadBytes(plain), "old text");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
}

TEST(PageData, PlainTextWithoutReferenceSaysSo)
{
    QTemporaryDir dir;
    const AnsiString path = PathIn(dir, "a.qu2");
    Text({"/page", ".shapes {", "/layar", ".name=x", "}"}).SaveToFile(path);
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    TPageData doc;
    ASSERT_TRUE(doc.LoadFromTextFile(path));
    ASSERT_EQ(prompter.Texts().size(), 1u);
    EXPECT_EQ(prompter.Texts()[0], Sjis(u8"参照リストはありませんでした。"));
    EXPECT_FALSE(doc.LoadFromTextFile(PathIn(dir, "missing.qu2")));
}

TEST(PageData, GroupNumberMinusOneIsWrittenUnsigned)
{
    TPageData doc;
    AddLayers(doc, {"a"});
    doc.Layers[0]->AddChild(new TGroup());
    TRecordWriter written;
    doc.BuildDocumentText(written);
    const TStringList text = written.Lines();
    EXPECT_GE(text.IndexOf("\t\t.no=4294967295"), 0);
    TPageData back;
    ASSERT_TRUE(back.ParseDocumentText(text));
    auto* g = dynamic_cast<TGroup*>(back.Layers[0]->children.at(0));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->no, -1);
}

TEST(PageData, ParserRules)
{
    TPageData doc;
    ASSERT_TRUE(doc.ParseDocumentText(Text({
        "# header is ignored",
        "ignored line",
        "/PAGE",
        "\t.shapes {",
        "\t\t/LaYaR",
        "\t\t.name = a=b",
        "\t\t.shapes {",
        "\t\t\t/TEXT",
        "\t\t\t.string=  the reference  ",
        "\t\t\t.SHAPES {",  // a list name in capitals opens nothing
        "  /line",          // blanks are not ignored: no record
        "\t\t\t/line",
        "\t\t\t.x1 = 7",
        "\t\t}",
        "\t}",
        "/reference",
    })));
    ASSERT_EQ(doc.Page->GetCount(), 1);
    EXPECT_EQ(doc.Layers[0]->layerName, "a=b");
    ASSERT_EQ(doc.Layers[0]->GetCount(), 2);
    auto* text = dynamic_cast<TMoji*>(doc.Layers[0]->children[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "  the reference  ");
    auto* line = dynamic_cast<TSen*>(doc.Layers[0]->children[1]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetX1(), 7.0);
}

TEST(PageData, FlagsAfterLoading)
{
    TPageData doc;
    ASSERT_TRUE(doc.ParseDocumentText(Text({
        "/page", ".write-glay=2", ".shapes {",
        "/layar", ".show=0", ".search=1", ".edit=1",
        "/layar", ".edit=0", ".search=1",
        "/layar", ".show=0", ".edit=0", ".search=0",
        "}", "/reference"})));
    // Hidden: not editable, not searchable; locked: not searchable.
    EXPECT_EQ(doc.Layers[0]->edit, 0);
    EXPECT_EQ(doc.Layers[0]->search, 0);
    EXPECT_EQ(doc.Layers[1]->search, 0);
    EXPECT_EQ(doc.Layers[2]->show + doc.Layers[2]->search + doc.Layers[2]->edit, 3);
    // After the next rebuild a locked layer is searchable again; a hidden
    // one stays as it was read.
    doc.RebuildLayerTable();
    EXPECT_EQ(doc.Layers[1]->search, 1);
    EXPECT_EQ(doc.Layers[0]->show + doc.Layers[0]->search + doc.Layers[0]->edit, 0);
}

TEST(PageData, WriteLayerKeptInsideTheLayers)
{
    struct Case {
        const char* writeLayer;
        int layers;
        int expectedWrite;
        int expectedCount;
    };
    const Case cases[] = {
        {"5", 2, 0, 2}, {"4294967295", 2, 0, 2}, {"1", 2, 1, 2}, {"0", 0, 0, 1}, {"3", 0, 0, 1},
    };
    for (const Case& c : cases) {
        TStringList text = Text({"/page"});
        text.Add(AnsiString(".write-glay=") + c.writeLayer);
        text.Add(".shapes {");
        for (int i = 0; i < c.layers; ++i)
            text.Add("/layar");
        text.Add("}");
        TPageData doc;
        ASSERT_TRUE(doc.ParseDocumentText(text)) << c.writeLayer;
        EXPECT_EQ(doc.Page->writeLayer, c.expectedWrite) << c.writeLayer;
        EXPECT_EQ(doc.Page->GetCount(), c.expectedCount) << c.writeLayer;
        ASSERT_NE(doc.CurrentLayer(), nullptr) << c.writeLayer;
        EXPECT_NE(doc.AddLine(0, 0, 5, 5, 1, 1), nullptr);
    }
    // A page whose only child is not a layer gets a layer after it.
    TPageData doc;
    ASSERT_TRUE(doc.ParseDocumentText(Text({"/page", ".shapes {", "/group", "}"})));
    EXPECT_EQ(doc.Page->GetCount(), 2);
    EXPECT_EQ(doc.Page->writeLayer, 1);
    EXPECT_EQ(doc.Layers[0], nullptr);
    EXPECT_EQ(doc.CurrentLayer()->layerName, FirstLayerName());

    // No slot left behind 300 other children: the new layer goes first.
    TStringList crowded = Text({"/page", ".shapes {"});
    for (int i = 0; i < 300; ++i)
        crowded.Add("/group");
    TPageData full;
    ASSERT_TRUE(full.ParseDocumentText(crowded));
    EXPECT_EQ(full.Page->GetCount(), 301);
    EXPECT_EQ(full.Page->writeLayer, 0);
    ASSERT_NE(full.CurrentLayer(), nullptr);
    EXPECT_EQ(full.CurrentLayer()->show, 1);
}

// Texture files named by polygons are bound through both trees, each file
// once; the Missing form binds only page figures still without a picture.
TEST(PageData, TextureFilesAreBoundThroughBothTreesOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"tex.png", "other.png"}) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(dir.filePath(name), "PNG"));
    }
    const auto textured = [](const char* file) {
        auto* p = new TPolygon();
        p->AddVertex(0, 0);
        p->AddVertex(5, 0);
        p->AddVertex(0, 5);
        p->fileName = file;
        return p;
    };
    TPageData doc;
    doc.Folder = QStringToCp932(dir.path());
    AddLayers(doc, {"a"});
    TPolygon* onPage = textured("./tex.png");
    doc.Layers[0]->AddChild(onPage);
    auto* group = new TGroup();
    TPolygon* inGroup = textured("./tex.png");
    group->AddChild(inGroup);
    doc.Layers[0]->AddChild(group);
    auto* def = new TGroup();
    TPolygon* inLibrary = textured("./other.png");
    def->AddChild(inLibrary);
    doc.Reference->AddChild(def);

    EXPECT_EQ(doc.LoadTextureImages(true), 0);
    EXPECT_EQ(doc.EmbedImages, 1);
    EXPECT_EQ(doc.Images->Count(), 2);
    EXPECT_EQ(onPage->imageIndex, 0);
    EXPECT_EQ(inGroup->imageIndex, 0);
    EXPECT_EQ(inLibrary->imageIndex, 1);

    TPolygon* lateOnPage = textured("./other.png");
    doc.Layers[0]->AddChild(lateOnPage);
    TPolygon* lateInLibrary = textured("./other.png");
    def->AddChild(lateInLibrary);
    EXPECT_EQ(doc.LoadMissingTextureImages(doc.Folder, true), 0);
    EXPECT_EQ(lateOnPage->imageIndex, 2);
    EXPECT_EQ(lateInLibrary->imageIndex, -1) << "the block library is not visited";
    EXPECT_EQ(onPage->imageIndex, 0) << "figures holding a picture keep it";
    EXPECT_EQ(doc.Images->Count(), 3);
}

TEST(PageData, RefusedTextsLeaveTheDocumentAsItWas)
{
    TStringList deep = Text({"/page", ".shapes {", "/layar"});
    for (int i = 0; i < kMaxRecordDepth + 5; ++i) {
        deep.Add(".shapes {");
        deep.Add("/group");
    }
    const TStringList cases[] = {
        TStringList(),
        Text({"/layar", ".name=no page"}),
        Text({"# only a header"}),
        deep,
    };
    for (const TStringList& text : cases) {
        TPageData doc;
        AddLayers(doc, {"mine"});
        doc.AddLine(0, 0, 1, 1, 1, 1);
        TGLayar* before = doc.Layers[0];
        EXPECT_FALSE(doc.ParseDocumentText(text)) << text.Count();
        EXPECT_EQ(doc.Layers[0], before);
        EXPECT_EQ(doc.Layers[0]->GetCount(), 1);
    }
}

TEST(PageData, DamagedFilesLeaveTheDocumentAsItWas)
{
    QTemporaryDir dir;
    TPageData source;
    FillFullDocument(source);
    const AnsiString good = PathIn(dir, "good.vp3");
    ASSERT_TRUE(source.SaveToFile(good));
    const std::string bytes = ReadBytes(good);

    TMixStream store;
    TStringList text;
    ASSERT_TRUE(ParseContainerBytes(bytes, store, text));
    TStringList noPage;
    noPage.Add("# nothing");
    const std::string files[] = {
        bytes.substr(0, bytes.size() / 2),
        bytes.substr(0, 100),
        BuildContainerBytes(store, noPage),
    };
    for (const std::string& f : files) {
        const AnsiString path = PathIn(dir, "bad.vp3");
        WriteBytes(path, f);
        TPageData doc;
        AddLayers(doc, {"mine"});
        doc.Images->AddEntryFromMemory("x", ".bmp", BmpBytes());
        EXPECT_FALSE(doc.LoadFromFile(path));
        EXPECT_EQ(doc.FileName, "NewFileName");
        EXPECT_EQ(doc.Layers[0]->layerName, "mine");
        EXPECT_EQ(doc.Images->Count(), 1);
    }
    TPageData doc;
    EXPECT_FALSE(doc.LoadFromFile(PathIn(dir, "missing.vp3")));
}

TEST(PageData, FailedSaveKeepsTheOldFileAndTheModifiedFlag)
{
    QTemporaryDir dir;
    const AnsiString path = PathIn(dir, "kept.vp3");
    WriteBytes(path, "old content");
    TPageData doc;
    FillFullDocument(doc);
    doc.Page->modified = 1;
    // A disk that takes no more than 100 bytes per file: the write fails
    // halfway, as on a full disk.
    bool saved = true;
    {
        const FileSizeLimit limit(100);
        saved = doc.SaveToFile(path);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(doc.Page->modified, 1);
    EXPECT_EQ(ReadBytes(path), "old content");
}

TEST(PageData, FailedSaveIntoAMissingFolderIsReported)
{
    QTemporaryDir dir;
    TPageData doc;
    doc.Page->modified = 1;
    EXPECT_FALSE(doc.SaveToFile(PathIn(dir, "no/folder/x.vp3")));
    EXPECT_EQ(doc.Page->modified, 1);
    ASSERT_TRUE(doc.SaveToFile(PathIn(dir, "x.vp3")));
    EXPECT_EQ(doc.Page->modified, 0);
}

TEST(PageData, DrawPageDrawsTheLayersInSlotOrder)
{
    TPageData doc;
    AddLayers(doc, {"a", "b"});
    doc.Layers[1]->scale = 3;
    doc.AddLine(0, 150, 420, 150, 0, 1);
    TDCanvas2d canvas(84, 60, doc.Palette.get());
    canvas.SetViewport(0, 0, 84, 60);
    canvas.SetWindow(0, 0, 420, 300);
    canvas.Clear();
    doc.DrawPage(&canvas, false);
    EXPECT_EQ(canvas.LayerScale, 3);
    int dark = 0;
    for (int x = 0; x < 84; ++x)
        for (int y = 25; y < 35; ++y)
            dark += canvas.Bitmap->Pixel(x, y) != 0xFFFFFF ? 1 : 0;
    EXPECT_GT(dark, 40);
}

TEST(PageData, DrawnTextsComeOutTheSameWithAndWithoutGlyphImages)
{
    // A page of short texts at every tenth of a degree, in two faces, of
    // several sizes and stretches, some with raised characters, over lines:
    // drawn with every glyph left to QPainter, and with the glyph images.
    TPageData doc;
    AddLayers(doc, {"a"});
    std::mt19937 random(77);
    std::uniform_real_distribution<double> x(0.0, 420), y(0.0, 300), size(0.5, 30.0), height(0.5, 9.0);
    const AnsiString words[] = {"A-1", "kuvo", "Door 900", "W 1200 x H 2000", Sjis(u8"図面寸法"), "x^u2+y"};
    for (int i = 0; i < 4000; ++i) {
        if (i % 4 == 0) {
            const double x1 = x(random), y1 = y(random);
            doc.AddLine(x1, y1, x1 + size(random), y1 + size(random), i % 8, 1);
            continue;
        }
        const double h = height(random);
        doc.AddText(x(random), y(random), words[i % 6], h * (0.5 + (i % 4) * 0.3), h, 0.5, double((i * 37) % 3600) / 10.0,
                    i % 2 ? "IPAGothic" : "IPAMincho", 0);
    }
    QImage pictures[2];
    for (int images = 0; images < 2; ++images) {
        SetGlyphImagesEnabled(images == 1);
        TDCanvas2d canvas(840, 600, doc.Palette.get());
        canvas.SetViewport(0, 0, 840, 600);
        canvas.SetWindow(0, 0, 420, 300);
        canvas.Clear();
        doc.DrawPage(&canvas, false);
        pictures[images] = canvas.Bitmap->Image().copy();
    }
    SetGlyphImagesEnabled(true);
    EXPECT_TRUE(pictures[0] == pictures[1]);
    EXPECT_GT(GlyphImageCacheStatusOfThread().found, 5000u);
}

// A big file's text is given back page by page as it is read; when its
// reading needs bytes again that are gone (the cuts of a big layer fell
// inside records), the file is read once more. Either way the document is
// the one the plain reading of the text gives, and a text that ends in
// the middle of a list reads as it does plainly too.
TEST(PageData, BigFilesLoadAsTheirTextReadsPlainly)
{
    const auto bigLayer = [](bool trickyRows, std::size_t bytes = 3u << 20) {
        std::string t = "/page\r\n.width=841\r\n.shapes {\r\n\t/layar\r\n\t.name=big\r\n\t.shapes {\r\n";
        for (int i = 0; t.size() < bytes; ++i) {
            const std::string n = std::to_string(i);
            switch (i % 3) {
            case 0:
                t += "\t\t/line\r\n\t\t.x1=" + n + "\r\n\t\t.y1=-" + n + ".5\r\n\t\t.x2=7\r\n\t\t.y2=3\r\n";
                break;
            case 1:
                t += "\t\t/ellipse\r\n\t\t.x=" + n + "\r\n\t\t.r=2\r\n\t\t.ta=0." + n + "\r\n";
                break;
            default:
                // Rows that look like records at the layer's indent.
                t += "\t\t/text\r\n\t\t.string=t" + n + "\r\n\t\t.strings {\r\n";
                for (int k = 0; k < 40; ++k)
                    t += trickyRows ? "\t\t/line\r\n" : "\t\t\trow\r\n";
                t += "\t\t}\r\n";
                break;
            }
        }
        return t + "\t}\r\n}\r\n/reference\r\n.shapes {\r\n}\r\n";
    };
    struct Case {
        const char* what;
        std::string text;
        bool readTwice;
    };
    const std::string plain = bigLayer(false);
    const Case cases[] = {
        {"plain", plain, false},
        {"rows like records", bigLayer(true), true},
        {"ends inside the layer", plain.substr(0, plain.size() * 2 / 3 + 7), false},
        // In large pages, given back a large page at a time.
        {"large pages", bigLayer(false, kLargePageTextBytes + (1u << 20)), false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        ASSERT_GE(c.text.size(), kReleasableTextBytes) << c.what;
        const AnsiString path = PathIn(dir, "big.vp3");
        WriteBytes(path, BuildContainerBytes(TMixStream(), c.text));
        TPageData plainDoc;
        ASSERT_TRUE(plainDoc.ParseDocumentText(std::string_view(c.text))) << c.what;

        TPageData doc;
        // Each reading of the text reports its first line.
        int readings = 0;
        const RecordProgress progress = [&readings](int index) { readings += index == 0 ? 1 : 0; };
        ASSERT_TRUE(doc.LoadFromFile(path, &progress)) << c.what;
        EXPECT_EQ(readings, c.readTwice ? 2 : 1) << c.what;
        TRecordWriter a, b;
        plainDoc.Page->Write(&a, "");
        doc.Page->Write(&b, "");
        EXPECT_TRUE(a.Bytes() == b.Bytes()) << c.what;
        ASSERT_EQ(doc.Page->GetCount(), plainDoc.Page->GetCount()) << c.what;
        for (int i = 0; i < doc.Page->GetCount(); ++i) {
            const TZukei* x = doc.Page->GetChild(i);
            const TZukei* y = plainDoc.Page->GetChild(i);
            EXPECT_TRUE(x->left == y->left && x->top == y->top && x->width == y->width && x->height == y->height)
                << c.what;
        }
    }
}
