/*
 * Tests how TVpFileIO turns rows of tagged text into figures on a document's layers. Each test
 * builds a list of section lines, calls Read and then looks at what the document holds. A layer
 * argument of -1 asks for a new layer, while 0 or more picks an existing one. Read answers 0 when
 * the text is taken and -1 when it is refused, and a refusal has to leave the document as it was.
 * The fixture puts in a counting beeper and a scripted prompter, so signals to the user can be
 * checked as well.
 */
#include "formats/tagtext.h"

#include "document/pagedata.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/ten.h"
#include "platform/beep.h"
#include "platform/encoding.h"
#include "platform/scriptedprompter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TStringList Lines(std::initializer_list<const char*> lines)
{
    TStringList out;
    for (const char* l : lines)
        out.Add(l);
    return out;
}

// 200 palette colours: entry j is the colour value j * 3.
std::string Palette()
{
    std::string s;
    for (int j = 0; j < 200; ++j)
        s += (j ? "," : "") + std::to_string(j * 3);
    return s;
}

// GoogleTest builds a new fixture object for each test, so layers, beeps and prompts do not carry
// over from one to the next.
class TagTextTest : public ::testing::Test {
protected:
    TGLayar* Layer(int i) { return doc_.Layers[static_cast<size_t>(i)]; }

    TPageData doc_;
    CountingBeeper beeper_;
    // Members are built in this order and destroyed in reverse, so each scoped object must stay
    // below the beeper or prompter it is given.
    ScopedBeeper scoped_{beeper_};
    ScriptedPrompter prompter_;
    ScopedPrompter scopedPrompter_{prompter_};
};

TEST_F(TagTextTest, LineSectionMakesOneLine)
{
    const std::string palette = Palette();
    TStringList lines = Lines({"<PALETTE>", palette.c_str(), "</PALETTE>", "<LINE>",
                               "0,0,10,10,3,2", "</LINE>"});
    TVpFileIO io(&doc_, nullptr);
    // The name has to be set before Read, because Read is what makes the layer.
    io.SetLayerName("drawing");
    ASSERT_EQ(0, io.Read(lines, -1));
    ASSERT_EQ(1, doc_.Page->GetCount());
    EXPECT_EQ("drawing", Layer(0)->layerName);
    ASSERT_EQ(1, Layer(0)->GetCount());
    auto* line = static_cast<TSen*>(Layer(0)->GetChild(0));
    EXPECT_EQ(ZukeiKind::Line, line->kind);
    EXPECT_DOUBLE_EQ(10.0, line->GetX2());
    // The fifth field, 3, is an index into the palette, and entry 3 holds 3 * 3 = 9.
    EXPECT_EQ(9, line->GetPenColor());
    EXPECT_EQ(2, line->GetLineType());
    // The row stops before any width, so this is the default.
    EXPECT_DOUBLE_EQ(0.15, line->GetPenWidth());
    EXPECT_EQ((std::array<double, 4>{0, 0, 10, 10}), io.GetExtent());
}

TEST_F(TagTextTest, ArcsAndTheirAngles)
{
    TStringList lines = Lines({"<ARC>", "5,5,2", "0,0,1,1,300,60,0,1,1", "</ARC>"});
    TVpFileIO io(&doc_, nullptr);
    ASSERT_EQ(0, io.Read(lines, -1));
    // No layer name was set on the reader, so the new layer gets the default one.
    EXPECT_EQ(Sjis(u8"新規レイヤ"), Layer(0)->layerName);
    ASSERT_EQ(2, Layer(0)->GetCount());
    auto* circle = static_cast<TEnko*>(Layer(0)->GetChild(0));
    // A row of three fields gives centre and radius and makes a full circle.
    EXPECT_DOUBLE_EQ(2.0, circle->radius);
    EXPECT_EQ(1, circle->fullCircle);
    EXPECT_DOUBLE_EQ(0.0, circle->startAngle);
    EXPECT_NEAR(2 * M_PI, circle->arcAngle, 1e-12);
    auto* arc = static_cast<TEnko*>(Layer(0)->GetChild(1));
    EXPECT_NEAR(300 * M_PI / 180, arc->startAngle, 1e-12);
    // The arc runs from 300 to 60 degrees across zero, so its sweep is 60 - 300 + 360 = 120.
    EXPECT_NEAR(120 * M_PI / 180, arc->arcAngle, 1e-12);
    EXPECT_EQ(0, arc->fullCircle);
    // The circle at 5,5 with radius 2 reaches 7. The arc counts with its whole radius: its own
    // curve stays right of the centre, yet the extent goes to -1.
    EXPECT_EQ((std::array<double, 4>{-1, -1, 7, 7}), io.GetExtent());
}

TEST_F(TagTextTest, SectionsRules)
{
    // Short rows use defaults; a second section is not read; tags in any
    // case; a polygon row of fewer than 18 fields builds nothing; points,
    // texts, pictures and registration marks.
    TStringList lines = Lines({
        "<line>", "1,2", "</LINE>", "<LINE>", "9,9,9,8", "</LINE>",
        "<POINT>", "4,5", "</POINT>",
        "<TEXT>", "1,1,5,1,0,1,3,1,1,1,1,2,2,3,0.5,0,0,1,1,abc,Serif", "</TEXT>",
        "<IMAGE>", "0,0,10,20,0,0,1,1,pic.bmp", "0,0,1,1", "</IMAGE>",
        "<POLYGON>", "3,1,1,1,1,0,1,1,,,1,1,0,300,-1,0,0", "3,1,1,1,1,0,1,1,,t.png,2,3,45,300,-1,0,0,0,0,4,0,0,4,0", "</POLYGON>",
        "<TOMBO>", "0,0,0,5", "</TOMBO>",
        "<TOMBOARROW>", "3,5,1,5,1,0,1,1,,,1,1,0,0,-1,0,0,0,0,1,0,0,1,0", "</TOMBOARROW>",
    });
    TPageData& doc = doc_;
    doc.CreateLayer(0, "existing", true, true, true, true, true, 1.0);
    TList listed;
    TVpFileIO io(&doc, &listed);
    ASSERT_EQ(0, io.Read(lines, 0));
    TGLayar* layer = Layer(0);
    // One line, text, point, picture, polygon, mark line and mark arrow. The second LINE section,
    // the image row without a file name and the 17-field polygon row add nothing.
    ASSERT_EQ(7, layer->GetCount());
    // Sections are read in a fixed order, not in the order of the file.
    const int kinds[] = {ZukeiKind::Line, ZukeiKind::Text, ZukeiKind::Point, ZukeiKind::Basic,
                         ZukeiKind::Basic, ZukeiKind::Line, ZukeiKind::Basic};
    // ASSERT ends the test at a wrong kind, before the unchecked static_casts below could treat a
    // figure as another type.
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(kinds[i], layer->GetChild(i)->kind) << i;
    auto* line = static_cast<TSen*>(layer->GetChild(0));
    EXPECT_DOUBLE_EQ(1.0, line->GetX1());
    // The row "1,2" gives only the first point; the missing end coordinates become 0.
    EXPECT_DOUBLE_EQ(0.0, line->GetX2());
    auto* text = static_cast<TMoji*>(layer->GetChild(1));
    EXPECT_EQ("abc", text->text);
    EXPECT_EQ("Serif", text->fontName);
    EXPECT_EQ(3, text->GetLineType());
    auto* picture = static_cast<TPolygon*>(layer->GetChild(3));
    EXPECT_EQ("pic.bmp", picture->fileName);
    EXPECT_DOUBLE_EQ(9.5, picture->textureWidth);
    EXPECT_EQ(0, picture->GetLineType());
    auto* polygon = static_cast<TPolygon*>(layer->GetChild(4));
    EXPECT_EQ("t.png", polygon->fileName);
    EXPECT_DOUBLE_EQ(45.0, polygon->textureAngle);
    // The row's 300 is cut to its low eight bits: 300 - 256 = 44.
    EXPECT_EQ(44, polygon->alpha);
    auto* tombo = static_cast<TSen*>(layer->GetChild(5));
    // The mark's row has no width either, but its default is 0.5, not the 0.15 of a plain line.
    EXPECT_DOUBLE_EQ(0.5, tombo->GetPenWidth());
    EXPECT_EQ(0, layer->GetChild(6)->GetPenColor());
    EXPECT_EQ(6u, listed.size());  // the registration mark is not listed
    for (TZukei* f : listed)
        EXPECT_TRUE(f->selected);
    // The picture from 0,0 to 10,20 encloses all the other figures, so it alone sets the extent.
    EXPECT_EQ((std::array<double, 4>{0, 0, 10, 20}), io.GetExtent());
}

TEST_F(TagTextTest, HeaderSections)
{
    TStringList lines = Lines({"<TOMBOTYPE>", "x", "7", "</TOMBOTYPE>", "<CUTTINGPAPER>", "b5",
                               "</CUTTINGPAPER>", "<CUTTINGPOLTER>", "plotter", "</CUTTINGPOLTER>"});
    TVpFileIO io(&doc_, nullptr);
    ASSERT_EQ(0, io.Read(lines, -1));
    // The row "x" is not a number, yet it does not refuse the text here as it would in a LINE
    // section; the 7 after it counts.
    EXPECT_EQ(7, doc_.TomboType);
    EXPECT_EQ("b5", doc_.PaperName);
    EXPECT_EQ("plotter", doc_.CuttingPlotter);
}

// Each refused text: -1, and the document as it was.
TEST_F(TagTextTest, RefusedTextsChangeNothing)
{
    struct Case { const char* what; TStringList lines; int layer; };
    // Several cases fail late on purpose. "not a number" has a good row before the bad one, which
    // must not leave a line behind. The polygon rows have 19 fields, enough to pass the minimum of
    // 18, but 30 vertices would need 60 coordinates.
    const std::vector<Case> cases = {
        {"no lines", TStringList(), -1},
        {"not a number", Lines({"<LINE>", "0,0,1,1", "0,x,1,1", "</LINE>"}), -1},
        {"short palette", Lines({"<PALETTE>", "1,2,3", "</PALETTE>", "<LINE>", "0,0,1,1", "</LINE>"}), -1},
        {"polygon short of vertices", Lines({"<POLYGON>", "30,1,1,1,1,0,1,1,,,1,1,0,0,-1,0,0,0,0", "</POLYGON>"}), -1},
        {"huge vertex count", Lines({"<POLYGON>", "2000000000,1,1,1,1,0,1,1,,,1,1,0,0,-1,0,0,0,0", "</POLYGON>"}), -1},
        {"no such layer", Lines({"<LINE>", "0,0,1,1", "</LINE>"}), 5},
    };
    // With one empty layer present, a leftover new layer would show as a count of 2 and a leftover
    // figure as a child of this layer.
    doc_.CreateLayer(0, "mine", true, true, true, true, true, 1.0);
    for (const Case& c : cases) {
        TList listed;
        TVpFileIO io(&doc_, &listed);
        EXPECT_EQ(-1, io.Read(c.lines, c.layer)) << c.what;
        EXPECT_EQ(1, doc_.Page->GetCount()) << c.what;
        EXPECT_EQ(0, Layer(0)->GetCount()) << c.what;
        EXPECT_TRUE(listed.empty()) << c.what;
        EXPECT_EQ("a4", doc_.PaperName) << c.what;
    }
    EXPECT_EQ(1, beeper_.Count());  // the empty list
    // Index 0 is refused too when the document has no layers at all.
    TPageData empty;
    TVpFileIO io(&empty, nullptr);
    EXPECT_EQ(-1, io.Read(Lines({"<LINE>", "0,0,1,1", "</LINE>"}), 0));
}

TEST_F(TagTextTest, HugeNumbersStayNumbers)
{
    // A style code far beyond the integers and an alpha beyond them too.
    TStringList lines = Lines({"<TEXT>", "1,1,5,1,0,1,6e71,1,1,1,1,2,2,3,0.5,0,0,1,1,a,F", "</TEXT>",
                               "<POLYGON>", "1,1,1,1,1,0,1,1,,,1,1,0,1e300,-1,0,0,0,0,0", "</POLYGON>"});
    // Converting a double outside the range of int is undefined in C++, so 6e71 and 1e300 must be
    // bounded before they become integers. Both figures are still built.
    TVpFileIO io(&doc_, nullptr);
    ASSERT_EQ(0, io.Read(lines, -1));
    EXPECT_EQ(2, Layer(0)->GetCount());
}

TEST_F(TagTextTest, The257thLayerIsRefused)
{
    for (int i = 0; i < 256; ++i)
        doc_.CreateLayer(i, std::to_string(i), true, true, true, true, true, 1.0);
    TVpFileIO io(&doc_, nullptr);
    // Layer -1 needs a new layer, which would be number 257.
    EXPECT_EQ(-1, io.Read(Lines({"<LINE>", "0,0,1,1", "</LINE>"}), -1));
    EXPECT_EQ(256, doc_.Page->GetCount());
    // The refusal is told by the return value alone, with no message shown.
    EXPECT_TRUE(prompter_.Texts().empty());
}

}  // namespace
