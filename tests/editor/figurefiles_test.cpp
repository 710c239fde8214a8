// Figures exchanged with files in a document window: the selection saved as
// a figure file and placed by clicks (turned and scaled by the figure
// strip, pictures copied once and again after an Undo took them), figure
// files merged, Jw_cad figures for placement at the layer's scale, blocks
// placed, and templates and JWC drawings imported.

#include "childform_fixture.h"

#include "document/containerfile.h"
#include "document/figurefile.h"
#include "editor/toolmode.h"
#include "figures/block.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "formats/jwcio.h"
#include "platform/beep.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <fstream>

using namespace childtest;

namespace {

// The line is allocated with new and its box worked out at once, with no library passed, so it can
// go straight into a layer, a group or a placement list.
TSen* Line(double x1, double y1, double x2, double y2)
{
    auto* l = new TSen(x1, y1, x2, y2);
    l->UpdateBounds(nullptr);
    return l;
}

// Encodes a 4 by 3 image of one colour in memory. The tests call it again with the same colour to
// check a stored entry byte for byte, so size and format must stay the same for all calls.
std::string PngBytes(QColor colour)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Members are constructed in the order they are declared and destroyed in reverse. The prompter
// and the beeper therefore have to stand before the scoped objects that are given references to
// them.
class FigureFilesTest : public MillimetreFormTest {
protected:
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter{prompter};
    CountingBeeper beeper;
    ScopedBeeper installedBeeper{beeper};

    // The name is simply joined on after a slash, so it may lead into a subfolder, as
    // "parts/tex.png" does, and an empty name gives the folder itself with a trailing slash.
    AnsiString Path(const char* name) const { return FromFileSystemPath((dir.path() + "/" + name).toStdString()); }
    // Looked up at each call instead of being kept, so it stays right after an Undo and in a test
    // that puts a new form in place of the first.
    TGLayar& Layer() { return *form->PageData->CurrentLayer(); }
    void Select(std::initializer_list<TZukei*> figures)
    {
        form->PageData->DeselectAll();
        for (TZukei* f : figures) {
            // A selection is held twice, as a flag on the figure and as an entry in the page's
            // list; both are set here so that they agree.
            f->SetSelected(true);
            form->PageData->Selection.push_back(f);
        }
    }
    // The figure file of the given figures, put into the layer, selected
    // and saved with base point base; they are removed again afterwards.
    AnsiString SaveFile(const char* name, std::initializer_list<TZukei*> figures, XY base)
    {
        for (TZukei* f : figures)
            Layer().AddChild(f);
        Select(figures);
        // The base point has to be set before the save, because placed coordinates are counted
        // from it: x 120 saved with base 100 lands at 20 for a click at 0.
        form->PageData->BasePoint[0] = base.x;
        form->PageData->BasePoint[1] = base.y;
        const AnsiString path = Path(name);
        // EXPECT rather than ASSERT, since a fatal assertion can stand only in a function
        // returning void and this one returns the path.
        EXPECT_TRUE(form->SaveSelectionToFile(path));
        form->PageData->DeselectAll();
        return path;
    }
    void StartPlacing(const AnsiString& path)
    {
        form->ClearPlacementList();
        // The loader itself has to switch to the placing tool, which the next line checks. A
        // failed ASSERT leaves just this helper, and the calling test runs on.
        ASSERT_TRUE(form->LoadZukeiFileForPlacement(path));
        ASSERT_EQ(ToolMode, tmPlaceFigures);
    }
    TSen* LineAt(int index)
    {
        // Gives null past the end and for a figure that is not a line. The index must not be
        // negative, and callers that use the result unchecked first assert the layer's count.
        return index < Layer().GetCount() ? dynamic_cast<TSen*>(Layer().children[std::size_t(index)]) : nullptr;
    }
};

TEST_F(FigureFilesTest, APlacedFigureFileLandsRelativeToTheBasePointItWasSavedWith)
{
    const AnsiString path = SaveFile("a.pdz", {Line(120, 60, 130, 60), Line(120, 60, 120, 70)}, XY{100, 50});
    // The document itself is untouched by the save.
    EXPECT_EQ(LineAt(0)->ends[0].x, 120);
    EXPECT_EQ(LineAt(0)->ends[0].y, 60);
    StartPlacing(path);
    Click(0, 0);
    // The two saved lines are still in the layer at 0 and 1, so the placed copies are children 2
    // and 3.
    ASSERT_EQ(Layer().GetCount(), 4);
    // Saved start less base point, with the click at the origin: 120 - 100 = 20 and 60 - 50 = 10.
    EXPECT_NEAR(LineAt(2)->ends[0].x, 20, 1e-9);
    EXPECT_NEAR(LineAt(2)->ends[0].y, 10, 1e-9);
    EXPECT_NEAR(LineAt(2)->ends[1].x, 30, 1e-9);
    EXPECT_NEAR(LineAt(3)->ends[1].y, 20, 1e-9);
    EXPECT_EQ(form->PageData->Selection.size(), 2u);
    EXPECT_EQ(ToolMode, tmPlaceFigures);
    EXPECT_EQ(Prompt(), Sjis(u8"配置点を指定してください。<L>任意点 <R>検索点"));
}

TEST_F(FigureFilesTest, APlacementIsScaledFirstThenTurnedThenMoved)
{
    const AnsiString path = SaveFile("b.pdz", {Line(1, 0, 2, 0), Line(0, 1, 0, 2)}, XY{0, 0});
    // The strip's values are set before the click, with unequal scales so that the order of the
    // steps shows in the result.
    host.options.zukeiAngle = 90;
    host.options.zukeiScaleX = 2;
    host.options.zukeiScaleY = 1;
    StartPlacing(path);
    Click(10, 10);
    ASSERT_EQ(Layer().GetCount(), 4);
    const struct {
        // The line (1,0)-(2,0) is scaled in x to (2,0)-(4,0), turned to (0,2)-(0,4) and moved to
        // (10,12)-(10,14). Turned first, it would lie along y, the x scale would not touch it, and
        // it would end at (10,11)-(10,12).
        int index;
        XY a, b;
    } expected[] = {{2, {10, 12}, {10, 14}}, {3, {9, 10}, {8, 10}}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.index);
        TSen* l = LineAt(e.index);
        ASSERT_NE(l, nullptr);
        EXPECT_NEAR(l->ends[0].x, e.a.x, 1e-9);
        EXPECT_NEAR(l->ends[0].y, e.a.y, 1e-9);
        EXPECT_NEAR(l->ends[1].x, e.b.x, 1e-9);
        EXPECT_NEAR(l->ends[1].y, e.b.y, 1e-9);
    }
}

TEST_F(FigureFilesTest, TwoPlacementsAndEveryUndoPastThemKeepThePicturesOnce)
{
    TMixStream& pictures = *form->PageData->Images;
    ASSERT_EQ(pictures.AddEntryFromMemory("red", ".png", PngBytes(Qt::red)), 0);
    ASSERT_EQ(pictures.AddEntryFromMemory("blue", ".png", PngBytes(Qt::blue)), 1);
    auto* picture = new TPolygon();
    for (XY p : {XY{0, 0}, XY{0, 10}, XY{10, 10}, XY{10, 0}})
        picture->AddVertex(p.x, p.y);
    // The figure uses the second of two pictures, so an index carried over unchanged (1) can be
    // told from the index of the copy (2).
    picture->imageIndex = 1;
    picture->UpdateBounds(nullptr);
    const AnsiString path = SaveFile("c.pdz", {picture}, XY{0, 0});
    StartPlacing(path);
    auto placedPicture = [&](int index) {
        auto* p = dynamic_cast<TPolygon*>(Layer().children[std::size_t(index)]);
        // A child that is not a polygon gives -99, which matches no index expected below, so the
        // check fails without a null being followed.
        return p != nullptr ? p->imageIndex : -99;
    };
    Click(20, 20);
    Click(40, 20);
    ASSERT_EQ(Layer().GetCount(), 3);
    // Two pictures of the drawing plus one copy from the file. The second placement shares the
    // copy made by the first, so both figures point at 2.
    EXPECT_EQ(pictures.Count(), 3);
    EXPECT_EQ(placedPicture(1), 2);
    EXPECT_EQ(placedPicture(2), 2);
    EXPECT_EQ(form->PageData->Images->EntryBytes(2), PngBytes(Qt::blue));

    // Undo past both placements takes the copied picture away; the next
    // placement brings it back where its figures point.
    form->Undo();
    form->Undo();
    // The picture store is fetched from the page again after the Undo; the reference taken at the
    // start of the test is not used past this point.
    TMixStream& after = *form->PageData->Images;
    ASSERT_EQ(after.Count(), 2);
    // The file is not loaded again: the click places from the list still waiting since
    // StartPlacing, whose picture has to be put back into the store.
    Click(60, 20);
    ASSERT_EQ(Layer().GetCount(), 2);
    EXPECT_EQ(form->PageData->Images->Count(), 3);
    EXPECT_EQ(placedPicture(1), 2);
    EXPECT_EQ(form->PageData->Images->EntryBytes(2), PngBytes(Qt::blue));

    // The drawing took another picture meanwhile: the file's goes after it.
    form->Undo();
    // With the copy undone, index 2 is free and green takes it. A placement that reused the
    // remembered 2 would show green, so the blue copy has to go to 3.
    ASSERT_EQ(form->PageData->Images->AddEntryFromMemory("green", ".png", PngBytes(Qt::green)), 2);
    Click(80, 20);
    ASSERT_EQ(Layer().GetCount(), 2);
    ASSERT_EQ(form->PageData->Images->Count(), 4);
    EXPECT_EQ(placedPicture(1), 3);
    EXPECT_EQ(form->PageData->Images->EntryBytes(3), PngBytes(Qt::blue));
    EXPECT_EQ(form->PageData->Images->EntryBytes(2), PngBytes(Qt::green));
}

TEST_F(FigureFilesTest, FilesThatHoldNoFiguresGiveTheirMessageOrABeepAndNothingToPlace)
{
    const AnsiString noReference = Path("noref.pdz");
    // A readable container without pictures, whose text has an empty shapes block and no reference
    // list, as against the next file, which is no container at all.
    TMixStream empty;
    TStringList text;
    text.Add(".shapes {");
    text.Add("}");
    ASSERT_TRUE(SaveContainerFile(empty, noReference, text));
    const AnsiString broken = Path("broken.pdz");
    ASSERT_TRUE(SafeSaveFile(broken, std::string("VP3 FILE FORMAT, cut short")));
    const AnsiString missing = Path("missing.pdz");
    Layer().AddChild(Line(0, 0, 5, 0));
    const AnsiString noList = Sjis(u8"参照リストはありませんでした。");
    // Placing says why nothing is placed; the merge beeps for a file it
    // cannot read.
    struct Case {
        const char* what;
        AnsiString path;
        // An unreadable file gives a message for the placing alone, so its list holds one text,
        // while the container without a list gives the same text twice.
        std::vector<AnsiString> messages;  // placed, then merged
        int beeps;
    } cases[] = {
        {"no /reference", noReference, {noList, noList}, 0},
        {"not a container", broken, {noList}, 1},
        {"missing", missing, {noList}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh prompter for each case, so that the texts compared below are those of this
        // case's two loads.
        ScriptedPrompter messages;
        ScopedPrompter installed(messages);
        const int beeps = beeper.Count();
        const int steps = form->UndoCount();
        form->ClearPlacementList();
        EXPECT_FALSE(form->LoadZukeiFileForPlacement(c.path));
        EXPECT_TRUE(form->PlacementList.empty());
        EXPECT_FALSE(form->LoadZukeiFile(c.path));
        EXPECT_EQ(Layer().GetCount(), 1);
        EXPECT_EQ(form->PageData->Images->Count(), 0);
        // A refused file must not leave an undo step behind, or the user's next Undo would seem to
        // do nothing.
        EXPECT_EQ(form->UndoCount(), steps);
        EXPECT_EQ(messages.Texts(), c.messages);
        // Counted over both loads together: none for the container that can be read, two for each
        // of the other files.
        EXPECT_EQ(beeper.Count() - beeps, 2 * c.beeps);
    }
}

TEST_F(FigureFilesTest, AMergedFigureFileKeepsItsFiguresRelativePlacesAndMovesNothingElse)
{
    const AnsiString path = SaveFile("d.pdz", {Line(50, 40, 60, 40), Line(55, 45, 55, 70)}, XY{0, 0});
    ASSERT_EQ(Layer().GetCount(), 2);
    ASSERT_TRUE(form->LoadZukeiFile(path));
    ASSERT_EQ(Layer().GetCount(), 4);
    EXPECT_EQ(LineAt(0)->ends[0].x, 50);
    EXPECT_EQ(LineAt(1)->ends[1].y, 70);
    // The pair's common box starts at the origin; the second stays 5 to
    // the right of and 5 above the first's start.
    EXPECT_NEAR(LineAt(2)->ends[0].x, 0, 1e-9);
    EXPECT_NEAR(LineAt(2)->ends[0].y, 0, 1e-9);
    EXPECT_NEAR(LineAt(3)->ends[0].x, 5, 1e-9);
    EXPECT_NEAR(LineAt(3)->ends[0].y, 5, 1e-9);
    // The merged figures alone are selected, in file order, and the single Undo below takes both
    // away.
    EXPECT_EQ(form->PageData->Selection, (TList{LineAt(2), LineAt(3)}));
    form->Undo();
    EXPECT_EQ(Layer().GetCount(), 2);
}

// An insert that draws nothing (of an empty definition) comes in with the
// figures and moves with them, adding nothing to the common box they go to
// the origin by.
TEST_F(FigureFilesTest, AMergedInsertThatDrawsNothingAddsNothingToTheBoxTheFiguresMoveBy)
{
    TGReference& library = *form->PageData->Reference;
    auto* empty = new TGroup();
    // The number is taken before the group is added, so it equals the index the group gets in the
    // library and the insert below finds it.
    empty->no = library.GetCount();
    library.AddChild(empty);
    auto* nothing = new TBlock();
    nothing->no = empty->no;
    nothing->dx = 10;
    nothing->dy = 10;
    nothing->UpdateBounds(&library);
    const AnsiString path = SaveFile("e.pdz", {Line(50, 40, 60, 40), nothing}, XY{0, 0});
    ASSERT_TRUE(form->LoadZukeiFile(path));
    ASSERT_EQ(Layer().GetCount(), 4);
    EXPECT_NEAR(LineAt(2)->ends[0].x, 0, 1e-9);
    EXPECT_NEAR(LineAt(2)->ends[0].y, 0, 1e-9);
    auto* moved = dynamic_cast<TBlock*>(Layer().children[3]);
    ASSERT_NE(moved, nullptr);
    // The insert moves by the line's (-50,-40): 10 - 50 = -40 and 10 - 40 = -30. Had its own point
    // (10,10) counted in the box, the line would have started at (40,30) instead of the origin.
    EXPECT_NEAR(moved->dx, -40, 1e-9);
    EXPECT_NEAR(moved->dy, -30, 1e-9);
    EXPECT_FALSE(moved->HasBox());
}

// A JWC drawing made by the writer, its records on the given Jw_cad layers.
AnsiString WriteJwc(const AnsiString& path, std::initializer_list<int> layers)
{
    TJwcIO io;
    io.SetDefaults();
    const std::uint8_t spare[4] = {0, 0, 0, 0};
    for (int layer : layers) {
        // Each layer given gets a line, a text and an arc of radius zero; readers keep the first
        // two, so the tests expect two figures per layer.
        io.AddLine(1, 1, 0, 0, layer, 1000, 0, 2000, 0);
        io.AddText("A", 0, false, TJwcIO::DefaultFont(), 0, 0, layer, spare, io.NearestTextSize(5), 1, 0, 0, 5, 5,
                   500, 500);
        io.AddArc(1, 1, 0, 0, layer, 0, 0, 0, 0, 90, 1, 0);
    }
    // The counts are brought up to date after the last record is added and before the file is
    // written.
    io.UpdateCounts();
    EXPECT_EQ(io.WriteFile(path), 0);
    return path;
}

TEST_F(FigureFilesTest, JwcFiguresForPlacementComeAtTheWriteLayersScale)
{
    // A form at scale 100, so the line's 1000 and 2000 come in as 10 and 20 and the text's 500 as
    // 5, while the text height of 5 is not divided.
    form = MakeForm(400, 300, 100.0);
    const AnsiString path = WriteJwc(Path("a.jwc"), {0});
    form->PlacementList.push_back(Line(0, 0, 1, 1));
    ASSERT_TRUE(form->LoadJwcForPlacement(path));
    // The arc without radius adds nothing; what waited before is gone.
    ASSERT_EQ(form->PlacementList.size(), 2u);
    auto* line = dynamic_cast<TSen*>(form->PlacementList[0]);
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->ends[0].x, 10, 1e-5);
    EXPECT_NEAR(line->ends[1].x, 20, 1e-5);
    EXPECT_NEAR(line->ends[1].y, 0, 1e-5);
    auto* text = dynamic_cast<TMoji*>(form->PlacementList[1]);
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(text->startPoint.x, 5, 1e-5);
    EXPECT_NEAR(text->startPoint.y, 5, 1e-5);
    EXPECT_NEAR(text->charHeight, 5, 1e-5);

    // A file the reader refuses leaves nothing to place, with one beep.
    const AnsiString broken = Path("broken.jwk");
    ASSERT_TRUE(SafeSaveFile(broken, std::string("jw_cad(c)sym but nothing after")));
    const int beeps = beeper.Count();
    EXPECT_FALSE(form->LoadJwcForPlacement(broken));
    EXPECT_TRUE(form->PlacementList.empty());
    EXPECT_EQ(beeper.Count(), beeps + 1);
}

TEST_F(FigureFilesTest, TheSampleJwkFiguresArePlacedWhole)
{
    const char* samples = std::getenv("KUVO_SAMPLES_DIR");
    // The environment variable goes before the folder built in at compile time; without such a
    // folder the test is skipped, not failed.
    const std::string folder = std::string(samples != nullptr ? samples : KUVO_SAMPLES_DIR) + "/jwk";
    if (!QDir(QString::fromStdString(folder)).exists())
        GTEST_SKIP() << "no samples folder at " << folder;
    for (const char* name : {"B-KIT.JWK", "DESK.JWK", "TEL_P.JWK"}) {
        SCOPED_TRACE(name);
        const AnsiString path = FromFileSystemPath(folder + "/" + name);
        ASSERT_TRUE(form->LoadJwcForPlacement(path));
        // The number is read before the click, which must add one figure to the layer for each one
        // waiting.
        const std::size_t waiting = form->PlacementList.size();
        EXPECT_GT(waiting, 0u);
        form->SetToolMode(tmPlaceFigures, "");
        const int before = Layer().GetCount();
        Click(50, 50);
        EXPECT_EQ(Layer().GetCount(), before + int(waiting));
    }
}

TEST_F(FigureFilesTest, ABlockIsPlacedOnlyForADefinitionOfTheLibrary)
{
    auto* definition = new TGroup();
    definition->AddChild(Line(0, 0, 10, 0));
    definition->UpdateBounds(nullptr);
    form->PageData->Reference->AddChild(definition);
    // No block chosen, or one the library does not hold: nothing placed,
    // the drawing marked modified by the click all the same.
    for (int number : {-1, 1, 7}) {
        SCOPED_TRACE(number);
        form->ClearPlacementList();
        // A figure is left waiting on purpose, so that the refusal has to come from the block
        // number and not from an empty list.
        form->PlacementList.push_back(definition->Clone());
        form->PendingBlockNo = number;
        form->SetToolMode(tmPlaceBlock, "");
        form->PageData->Page->modified = 0;
        Click(20, 20);
        EXPECT_EQ(Layer().GetCount(), 0);
        EXPECT_EQ(form->PageData->Page->modified, 1);
    }
    ASSERT_TRUE(form->PrepareBlockPlacement(0, nullptr));
    EXPECT_FALSE(form->PrepareBlockPlacement(1, nullptr));
    EXPECT_TRUE(form->PlacementList.empty());
    // Prepared a second time because the refused number 1 has emptied the placement list.
    ASSERT_TRUE(form->PrepareBlockPlacement(0, nullptr));
    form->SetToolMode(tmPlaceBlock, "");
    host.options.zukeiAngle = 90;
    Click(20, 20);
    Click(40, 20);
    ASSERT_EQ(Layer().GetCount(), 2);
    auto* block = dynamic_cast<TBlock*>(Layer().children[1]);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->no, 0);
    EXPECT_NEAR(block->dx, 40, 1e-9);
    EXPECT_NEAR(block->rad, M_PI / 2, 1e-12);
    EXPECT_EQ(ToolMode, tmPlaceBlock);
    form->Undo();
    EXPECT_EQ(Layer().GetCount(), 1);
}

TEST_F(FigureFilesTest, ATemplateImportedTwiceAddsTwoLayersNamedAfterIt)
{
    TStringList lines;
    lines.Add("<LINE>");
    lines.Add("-5,2,10,10,3,2");
    lines.Add("</LINE>");
    const AnsiString path = Path("plan.qul");
    ASSERT_TRUE(lines.SaveToFile(path));
    ASSERT_TRUE(form->InsertVpFile(path));
    ASSERT_TRUE(form->InsertVpFile(path));
    std::vector<AnsiString> names;
    form->PageData->ForEachLayer([&](TGLayar* l, int) { names.push_back(l->layerName); });
    // The new layers come after the existing "0", and the second import neither reuses the first
    // one's layer nor changes the name.
    EXPECT_EQ(names, (std::vector<AnsiString>{"0", "plan", "plan"}));
    EXPECT_EQ(form->LayerTabs()->count(), 3);
}

// A picture named "./..." by an imported figure is the one beside the
// imported file, not the one of the same name beside the drawing.
TEST_F(FigureFilesTest, AnImportedFiguresDotSlashPictureIsTheOneBesideTheImportedFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("parts"));
    // Two colours under one file name, so the bytes stored tell which of the two files was read.
    const std::string besideDrawing = PngBytes(Qt::red), besideImport = PngBytes(Qt::blue);
    ASSERT_NE(besideDrawing, besideImport);
    // The stream is a temporary, closed at the end of the statement, so the picture is fully on
    // disk before the import reads it.
    std::ofstream(FileSystemPath(Path("tex.png")), std::ios::binary) << besideDrawing;
    std::ofstream(FileSystemPath(Path("parts/tex.png")), std::ios::binary) << besideImport;
    form->PageData->Folder = Path("");
    TStringList lines;
    lines.Add("<IMAGE>");
    lines.Add("0,0,10,20,0,0,1,1,./tex.png");
    lines.Add("</IMAGE>");
    const AnsiString path = Path("parts/plan.qul");
    ASSERT_TRUE(lines.SaveToFile(path));
    ASSERT_TRUE(form->InsertVpFile(path));
    ASSERT_EQ(form->PageData->Images->Count(), 1);
    EXPECT_EQ(std::string(form->PageData->Images->EntryBytes(0)), besideImport);
    // The import puts its figures on a layer of its own, number 1, after the drawing's first
    // layer.
    auto* picture = dynamic_cast<TPolygon*>(form->PageData->Layers[1]->children.at(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->imageIndex, 0);
}

TEST_F(FigureFilesTest, AJwcDrawingComesInAsOneGroupPerJwcLayerAndUndoTakesItAway)
{
    const AnsiString path = WriteJwc(Path("b.jwc"), {0, 3});
    TSen* before = Line(0, 0, 5, 5);
    Layer().AddChild(before);
    // A figure is selected beforehand so that the empty selection checked after the import means
    // something.
    Select({before});
    ASSERT_TRUE(form->InsertJwcFile(path));
    ASSERT_EQ(Layer().GetCount(), 3);
    EXPECT_EQ(Layer().children[0], before);
    for (int i : {1, 2}) {
        auto* group = dynamic_cast<TGroup*>(Layer().children[std::size_t(i)]);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(AnsiString(group->name), path);
        // Line and text; the arc of radius zero is dropped here as it is for placement.
        EXPECT_EQ(group->GetCount(), 2);
    }
    EXPECT_TRUE(form->PageData->Selection.empty());
    form->Undo();
    EXPECT_EQ(Layer().GetCount(), 1);
}

}  // namespace
