/*
 * Runs the importers that fill a TPageData from tag text, JWC, JWK and JWW files, mostly with
 * files the tests write into a temporary folder. WriteDrawing supplies one JWC drawing with
 * awkward contents, and several tests look for its parts in the layers or groups it becomes. The
 * fixture replaces the beeper with a counting one, which separates two kinds of failure: a missing
 * file gives false in silence, an unreadable one gives false and one beep.
 */
#include "formats/imports.h"

#include "document/pagedata.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "formats/jwcio.h"
#include "formats/jwwdocument.h"
#include "platform/beep.h"
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/scriptedprompter.h"

#include "tests/common/test_support.h"

#include <QLocalServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>

namespace {

class ImportsTest : public ::testing::Test {
protected:
    AnsiString Path(const char* name) const { return QStringToCp932(dir_.path()) + "/" + name; }

    // A drawing with a line of colour 3 on layer 0, an arc from 30 to 390
    // degrees and one of radius 0 on layer 3, a vertical text on layer 3.
    AnsiString WriteDrawing()
    {
        TJwcIO io;
        io.AddLine(3, 2, 1, 1, 0, 10, 10, 50, 10);
        io.AddArc(1, 1, 1, 1, 3, 100, 100, 20, 30, 390, 1, 0);
        io.AddArc(1, 1, 1, 1, 3, 100, 100, 0, 0, 90, 1, 0);
        io.AddText("V", 2, true, TJwcIO::DefaultFont(), 1, 1, 3, nullptr, 5, 3, 0, 0.5, 5, 5, 20, 20);
        // Scales belong to groups of 16 layers: layer 17 is in group 1 and gets 50, layer 32 is in
        // group 2, whose 0 turns into 1.0 on loading.
        io.Header().groupScalesF[1] = 50;
        io.Header().groupScalesF[2] = 0;  // no usable scale
        const AnsiString path = Path("d.jwc");
        // EXPECT, since an ASSERT can't be used in a function that returns a value.
        EXPECT_EQ(0, io.WriteFile(path));
        return path;
    }

    // Members are built from top to bottom and destroyed in reverse, so the beeper and the
    // prompter must stand above the scoped objects that are given them.
    QTemporaryDir dir_;
    CountingBeeper beeper_;
    ScopedBeeper scopedBeeper_{beeper_};
    ScriptedPrompter prompter_;
    ScopedPrompter scopedPrompter_{prompter_};
};

TEST_F(ImportsTest, MissingFilesGiveFalse)
{
    TPageData doc;
    TList list;
    const AnsiString none = Path("none");
    EXPECT_FALSE(ImportTagText(doc, none));
    EXPECT_FALSE(ImportTagTextToLayer(doc, none, 0, {}, &list));
    EXPECT_FALSE(InsertJwcFile(doc, none, &list));
    EXPECT_FALSE(LoadJwcFile(doc, none));
    EXPECT_FALSE(LoadJwcPreview(doc, none));
    EXPECT_EQ(0, doc.Page->GetCount());
    EXPECT_EQ(0, beeper_.Count());
}

TEST_F(ImportsTest, FilesThatAreThereButCannotBeReadBeepAndGiveFalse)
{
    // A socket stands where the file is named: it is there, and no reader
    // opens it.
    QLocalServer socket;
    ASSERT_TRUE(socket.listen(QString::fromStdString(Path("socket"))));
    const AnsiString there = Path("socket");
    // Without this check, a socket placed elsewhere would give the silent missing-file answer, and
    // the beep counts would fail for the wrong reason.
    ASSERT_TRUE(FileExists(there));
    TPageData doc;
    TList list;
    const std::pair<const char*, std::function<bool()>> readers[] = {
        {"tag text", [&] { return ImportTagText(doc, there); }},
        {"tag text to a layer", [&] { return ImportTagTextToLayer(doc, there, 0, {}, &list); }},
        {"JWC insert", [&] { return InsertJwcFile(doc, there, &list); }},
        {"JWC", [&] { return LoadJwcFile(doc, there); }},
        {"JWC preview", [&] { return LoadJwcPreview(doc, there); }},
        {"JWW", [&] { return LoadJwwFile(doc, there); }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        const int before = beeper_.Count();
        EXPECT_FALSE(read());
        EXPECT_EQ(beeper_.Count(), before + 1);
    }
    EXPECT_EQ(0, doc.Page->GetCount());
}

TEST_F(ImportsTest, InsertMakesOneGroupPerJwLayer)
{
    const AnsiString path = WriteDrawing();
    TPageData doc;
    // The insert needs a current layer, as the last check of the test shows. The line put in first
    // stays child 0, so the groups follow as 1 and 2, for JW layers 0 and 3; empty layers make no
    // group.
    doc.CreateLayer(0, "a", true, true, true, true, true, 1.0);
    doc.AddLine(0, 0, 1, 1, 1, 1);
    TList list;
    ASSERT_TRUE(InsertJwcFile(doc, path, &list));
    EXPECT_TRUE(list.empty());
    TGLayar* layer = doc.CurrentLayer();
    ASSERT_EQ(3, layer->GetCount());
    auto* first = static_cast<TGroup*>(layer->GetChild(1));
    auto* second = static_cast<TGroup*>(layer->GetChild(2));
    EXPECT_EQ(ZukeiKind::Group, first->kind);
    EXPECT_EQ(path, first->name);
    EXPECT_EQ(path, second->name);
    EXPECT_FALSE(first->selected || second->selected);
    ASSERT_EQ(1, first->GetCount());
    EXPECT_EQ(ZukeiKind::Line, first->GetChild(0)->kind);
    EXPECT_DOUBLE_EQ(0.25, first->GetChild(0)->GetPenWidth());
    EXPECT_EQ(static_cast<int>(doc.Palette->GetColor(3)), first->GetChild(0)->GetPenColor());
    EXPECT_EQ(2, first->GetChild(0)->GetLineType());
    ASSERT_EQ(2, second->GetCount());  // the arc without radius makes nothing
    auto* arc = static_cast<TEnko*>(second->GetChild(0));
    // From 30 to 390 degrees is a sweep of 360, which becomes a full circle of 2 pi radians.
    EXPECT_EQ(1, arc->fullCircle);
    EXPECT_NEAR(2 * M_PI, arc->arcAngle, 1e-12);
    auto* text = static_cast<TMoji*>(second->GetChild(1));
    // Vertical text is marked by an @ before the font name; the preview loader leaves it off.
    EXPECT_EQ("@" + TJwcIO::DefaultFont(), text->fontName);
    EXPECT_DOUBLE_EQ(5.0, text->GetCharHeight());

    TPageData noLayer;
    EXPECT_FALSE(InsertJwcFile(noLayer, path, &list));
}

TEST_F(ImportsTest, PenWidthsFromTheSettings)
{
    const AnsiString path = WriteDrawing();
    {
        TMemIniFile ini(TDefFolder::GetIniFileName());
        ini.WriteFloat("mPenWidth", "3", 0.7);
        // TMemIniFile keeps changes in memory until UpdateFile, so the file must be written before
        // the widths are read.
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_DOUBLE_EQ(0.7, ReadJwcPenWidths()[3]);
    EXPECT_DOUBLE_EQ(1.0, ReadJwcPenWidths()[10]);
    TPageData doc;
    ASSERT_TRUE(LoadJwcFile(doc, path));
    EXPECT_DOUBLE_EQ(0.7, doc.Layers[0]->GetChild(0)->GetPenWidth());
    DeleteFile(TDefFolder::GetIniFileName());  // the other tests expect the defaults
}

TEST_F(ImportsTest, OpenAndPreview)
{
    const AnsiString path = WriteDrawing();
    TPageData doc;
    ASSERT_TRUE(LoadJwcFile(doc, path));
    // 16 groups of 16 layers are created whether or not they hold figures, and layer 17 is simply
    // named by its number.
    EXPECT_EQ(256, doc.Page->GetCount());
    EXPECT_EQ("17", doc.Layers[17]->layerName);
    EXPECT_DOUBLE_EQ(50.0, doc.Layers[17]->scale);
    EXPECT_DOUBLE_EQ(1.0, doc.Layers[32]->scale);
    EXPECT_DOUBLE_EQ(420.0, doc.Page->width);
    EXPECT_DOUBLE_EQ(297.0, doc.Page->wy2);
    EXPECT_EQ(1, doc.Layers[0]->GetCount());
    ASSERT_EQ(2, doc.Layers[3]->GetCount());
    EXPECT_EQ("@" + TJwcIO::DefaultFont(), static_cast<TMoji*>(doc.Layers[3]->GetChild(1))->fontName);
    // Coordinates pass through 32-bit floats in the file, so 50 comes back with a small error.
    EXPECT_NEAR(50.0, static_cast<TSen*>(doc.Layers[0]->GetChild(0))->GetX2(), 1e-4);

    TPageData preview;
    ASSERT_TRUE(LoadJwcPreview(preview, path));
    EXPECT_EQ(TJwcIO::DefaultFont(), static_cast<TMoji*>(preview.Layers[3]->GetChild(1))->fontName);

    TPageData broken;
    // The first 12 bytes of the signature and nothing after them: the load fails without leaving a
    // layer behind.
    std::string bytes = "jw_cad(c)dat";
    ASSERT_TRUE(SafeSaveFile(Path("bad.jwc"), bytes));
    EXPECT_FALSE(LoadJwcFile(broken, Path("bad.jwc")));
    EXPECT_EQ(0, broken.Page->GetCount());
}

TEST_F(ImportsTest, PreviewOfRealFigureFiles)
{
    const std::string dir = kuvo_test::SamplePath("jwk");
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no sample files at " << dir;
    TPageData doc;
    ASSERT_TRUE(LoadJwcPreview(doc, FromFileSystemPath(dir + "/DESK.JWK")));
    int figures = 0;
    for (TGLayar* layer : doc.Layers)
        figures += layer ? layer->GetCount() : 0;
    // 13 lines and 18 arcs, the counts the JWC reader's own test expects of the same sample.
    EXPECT_EQ(13 + 18, figures);
}

TEST_F(ImportsTest, TagTextSetsTheViewWindow)
{
    const AnsiString path = Path("plan.vpt");
    TStringList lines;
    lines.Add("<LINE>");
    lines.Add("-5,2,10,10,3,2");
    lines.Add("</LINE>");
    ASSERT_TRUE(lines.SaveToFile(path));
    TPageData doc;
    ASSERT_TRUE(ImportTagText(doc, path));
    EXPECT_EQ("plan", doc.Layers[0]->layerName);
    // The line from (-5, 2) to (10, 10) sets the window: index 0 is its smallest x and index 3 its
    // largest y.
    EXPECT_EQ(-5.0, doc.ViewWindow[0]);
    EXPECT_EQ(10.0, doc.ViewWindow[3]);

    const AnsiString empty = Path("empty.qul");
    TStringList nothing;
    nothing.Add("<LINE>");
    ASSERT_TRUE(nothing.SaveToFile(empty));
    TList list;
    ASSERT_TRUE(ImportTagTextToLayer(doc, empty, 0, {}, &list));
    // No figure was read, so there is no extent to take and the window falls back to 0 to 1
    // across, replacing the one set by plan.vpt.
    EXPECT_EQ(0.0, doc.ViewWindow[0]);
    EXPECT_EQ(1.0, doc.ViewWindow[2]);
    EXPECT_TRUE(list.empty());

    const AnsiString bad = Path("bad.qul");
    TStringList broken;
    broken.Add("<LINE>");
    broken.Add("x");
    ASSERT_TRUE(broken.SaveToFile(bad));
    EXPECT_TRUE(ImportTagText(doc, bad));  // the reader's failure beeps; still true
    EXPECT_EQ(1, beeper_.Count());
    EXPECT_EQ(1, doc.Page->GetCount());
}

}  // namespace
