/*
 * Loads button lists from settings files written to a temporary folder and checks the buttons,
 * presets and host calls that come out. Each test builds a Strip, which owns the panel and the
 * list and is itself the list's host. A section of a file becomes a button on the panel together
 * with a TVertex preset, and a click comes back through the host's overrides, which log into calls
 * or store the preset. A successful load also reaches the host, so tests clear calls before the
 * click they check.
 */
#include "dialogs/graphbuttons.h"

#include "figures/graph.h"
#include "platform/dibutils.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/surface.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A panel with its list, a host that records what the buttons do, and a
// folder for settings files.
struct Strip : TGraphBtnHost {
    QTemporaryDir dir;
    QWidget panel;
    std::vector<std::string> calls;
    std::shared_ptr<const TVertex> current;
    // Starts true so that a load which switches it off can be told from one that fails before
    // reaching the host.
    bool edgeFlag = true;
    std::unique_ptr<TGraphBtnList> list;

    // Built in the body, once the panel and the host's own fields exist, because the list is
    // handed both.
    Strip() { list = std::make_unique<TGraphBtnList>(&panel, *this); }
    // Drops the list while the panel and the fields behind the overrides are still alive.
    ~Strip() override { list.reset(); }
    void restoreCanvasInput() override { calls.push_back("restore"); }
    void setCurrentPreset(std::shared_ptr<const TVertex> p) override { current = std::move(p); }
    void setEdgeToolFlag(bool on) override
    {
        edgeFlag = on;
        calls.push_back(on ? "edge flag" : "edge flag off");
    }
    void drawVertex() override { calls.push_back("vertex"); }
    void drawEdge() override { calls.push_back("edge"); }
    void deleteVertex() override { calls.push_back("delete"); }
    // Ends in a slash so that a bare file name can be appended.
    AnsiString Folder() const { return FromFileSystemPath(dir.path().toStdString()) + "/"; }
    // Converts the text to code page 932 before saving, so Japanese section names reach the loader
    // in that encoding. A failed save is reported but does not stop the test, as ASSERT cannot be
    // used in a function that returns a value.
    AnsiString Write(const std::string& name, const std::string& utf8)
    {
        const AnsiString path = Folder() + name;
        EXPECT_TRUE(SafeSaveFile(path, Utf8ToCp932(utf8)));
        return path;
    }
    // Button i must exist; the pointer is used without a check.
    std::string Hint(int i) const { return list->Button(i)->toolTip().toStdString(); }
};

TEST(GraphButtonsTest, MissingFileChangesNothing)
{
    Strip s;
    EXPECT_FALSE(s.list->LoadFromIni(s.Folder() + "none.txt"));
    EXPECT_TRUE(s.edgeFlag);
    EXPECT_EQ(s.list->ButtonCount(), 0);
}

TEST(GraphButtonsTest, FileThatCannotBeReadFailsAndKeepsTheButtons)
{
    Strip s;
    ASSERT_TRUE(s.list->LoadFromIni(s.Write("good.txt", "[v]\nType=Vertex\n")));
    const AnsiString pipe = s.Folder() + "pipe.txt";
    // The pipe exists under its name but is no regular file. A blocking open for reading would
    // wait for a writer that never comes, so the load has to fail without hanging.
    ASSERT_EQ(mkfifo(FileSystemPath(pipe).c_str(), 0600), 0);
    EXPECT_FALSE(s.list->LoadFromIni(pipe));
    ASSERT_EQ(s.list->ButtonCount(), 1);
    // Forgets what the good load logged, leaving just the click below.
    s.calls.clear();
    s.list->Button(0)->click();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"restore", "vertex"}));
}

TEST(GraphButtonsTest, AtMostTwentyButtonsNamedAfterTheirTool)
{
    Strip s;
    std::string text;
    const char* types[] = {"Vertex", "Edge", "Delete", "Other"};
    // The types repeat every four sections: b0 is a Vertex, b1 an Edge, b2 a Delete, and b3 has
    // the unknown type Other, which gets the prefix z. The 25 sections exceed the limit of 20 by
    // five.
    for (int i = 0; i < 25; ++i)
        text += "[b" + std::to_string(i) + "]\nType=" + types[i % 4] + "\n";
    ASSERT_TRUE(s.list->LoadFromIni(s.Write("many.txt", text)));
    ASSERT_EQ(s.list->ButtonCount(), 20);
    EXPECT_EQ(s.list->Button(0)->objectName(), "vBtn0");
    EXPECT_EQ(s.list->Button(1)->objectName(), "eBtn1");
    EXPECT_EQ(s.list->Button(2)->objectName(), "dBtn2");
    EXPECT_EQ(s.list->Button(3)->objectName(), "zBtn3");
    // No button was clicked, so it was the load that cleared the flag.
    EXPECT_FALSE(s.edgeFlag);
}

TEST(GraphButtonsTest, SectionWithoutKeys)
{
    Strip s;
    ASSERT_TRUE(s.list->LoadFromIni(s.Write("one.txt", "[点]\n")));
    QAbstractButton* b = s.list->Button(0);
    ASSERT_NE(b, nullptr);
    // Without Left the button sits at x = 60, the offset that is also added to a Left given in the
    // file.
    EXPECT_EQ(b->geometry(), QRect(60, 0, 16, 16));
    EXPECT_EQ(b->text(), QString::fromUtf8(u8"点"));
    EXPECT_EQ(b->objectName(), "zBtn0");
    EXPECT_EQ(s.Hint(0), "<zBtn0>");
    EXPECT_EQ(b->parent(), &s.panel);
    // The preset keeps the name in the code page's bytes, while the caption above is Unicode.
    EXPECT_EQ(s.list->Preset(0)->GetName(), Sjis(u8"点"));
}

TEST(GraphButtonsTest, PresetsAndHintsFromLabelsAndWeights)
{
    Strip s;
    ASSERT_TRUE(s.list->LoadFromIni(s.Write("p.txt",
                                            "[city]\nType=Vertex\nLeft=10\nTop=2\nWidth=30\nHeight=20\nHint=town\n"
                                            "Label=colour,red,size,large\nWeight=pop,1.5\n")));
    const auto preset = s.list->Preset(0);
    EXPECT_EQ(preset->GetLabels().at("colour"), "red");
    EXPECT_EQ(preset->GetLabels().at("size"), "large");
    EXPECT_EQ(preset->GetWeights().at("pop"), 1.5);
    // Left=10 plus the offset of 60 gives x = 70; Top is taken as it is.
    EXPECT_EQ(s.list->Button(0)->geometry(), QRect(70, 2, 30, 20));
    // The first break is \n\r and the later ones are \r\n. Labels come before weights, with each
    // name and each value on a line of its own.
    EXPECT_EQ(s.Hint(0), "<town>\n\rcolour\r\nred\r\nsize\r\nlarge\r\npop\r\n1.5\r\n");
}

TEST(GraphButtonsTest, BrokenListsDoNotEndTheLoad)
{
    Strip s;
    ASSERT_TRUE(s.list->LoadFromIni(s.Write("first.txt", "[old]\nType=Vertex\n")));
    s.list->Button(0)->click();
    const std::shared_ptr<const TVertex> held = s.current;
    ASSERT_NE(held, nullptr);
    // The lists are read in pairs. "heavy" is no number, so w weighs 0; z and lone have no partner
    // and are dropped; section b must still be loaded.
    ASSERT_TRUE(s.list->LoadFromIni(s.Write("broken.txt",
                                            "[a]\nType=Edge\nWeight=w,heavy,z\nLabel=k,v,lone\n"
                                            "[b]\nType=Delete\n")));
    ASSERT_EQ(s.list->ButtonCount(), 2);
    const auto a = s.list->Preset(0);
    EXPECT_EQ(a->GetWeights().at("w"), 0.0);
    EXPECT_EQ(a->GetWeights().size(), 1u);
    EXPECT_EQ(a->GetLabels().size(), 1u);
    // The preset the option bar held before the load is still there.
    EXPECT_EQ(s.current->GetName(), "old");
    // An index past the last button gives null.
    EXPECT_EQ(s.list->Preset(2), nullptr);
}

TEST(GraphButtonsTest, ClicksMakeThePresetCurrentAndStartTheirTool)
{
    Strip s;
    ASSERT_TRUE(s.list->LoadFromIni(
        s.Write("tools.txt", "[v]\nType=Vertex\n[e]\nType=Edge\nLeft=20\n[d]\nType=Delete\nLeft=40\n[z]\nLeft=60\n")));
    s.calls.clear();
    s.edgeFlag = false;
    s.list->Button(0)->click();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"restore", "vertex"}));
    EXPECT_FALSE(s.edgeFlag);
    // Compares pointers: the host receives the very preset the list holds.
    EXPECT_EQ(s.current, s.list->Preset(0));
    s.calls.clear();
    s.list->Button(1)->click();
    // The flag has to be raised before the edge tool starts.
    EXPECT_EQ(s.calls, (std::vector<std::string>{"restore", "edge flag", "edge"}));
    s.calls.clear();
    s.list->Button(2)->click();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"restore", "delete"}));
    s.calls.clear();
    s.list->Button(3)->click();
    // A button without a Type starts no tool, yet its preset still becomes current.
    EXPECT_EQ(s.calls, (std::vector<std::string>{"restore"}));
    EXPECT_EQ(s.current, s.list->Preset(3));
    // One button stays down at a time.
    EXPECT_TRUE(s.list->Button(3)->isChecked());
    EXPECT_FALSE(s.list->Button(0)->isChecked());
    // A click from a button not on the list only gives the mouse back.
    s.calls.clear();
    s.list->ButtonClick(nullptr);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"restore"}));
}

TEST(GraphButtonsTest, SecondFileReplacesTheButtons)
{
    Strip s;
    ASSERT_TRUE(s.list->LoadFromIni(s.Write("a.txt", "[a1]\n[a2]\n[a3]\n")));
    ASSERT_TRUE(s.list->LoadFromIni(s.Write("b.txt", "[b1]\nType=Vertex\n")));
    EXPECT_EQ(s.list->ButtonCount(), 1);
    // Counts the panel's real children, so the three old buttons must be gone by the time the load
    // returns, not just off the list.
    EXPECT_EQ(s.panel.findChildren<QAbstractButton*>().size(), 1);
    s.list->Button(0)->click();
    EXPECT_EQ(s.current->GetName(), "b1");
    // A file without sections keeps the buttons.
    ASSERT_TRUE(s.list->LoadFromIni(s.Write("empty.txt", "; nothing\n")));
    EXPECT_EQ(s.list->ButtonCount(), 1);
}

TEST(GraphButtonsTest, GlyphReplacesTheCaption)
{
    Strip s;
    DrawingSurface glyph(8, 8);
    glyph.FillRect(0, 0, 8, 8, 0x0000FF);
    SaveBitmapToFile(glyph, s.Folder() + "dot.bmp");
    // Bitmap names a file beside the settings file, without its .bmp ending. A missing bitmap does
    // not fail the load; that button keeps its caption.
    ASSERT_TRUE(s.list->LoadFromIni(s.Write("g.txt", "[with]\nBitmap=dot\n[without]\nBitmap=missing\n")));
    EXPECT_TRUE(s.list->Button(0)->text().isEmpty());
    EXPECT_FALSE(s.list->Button(0)->icon().isNull());
    EXPECT_EQ(s.list->Button(1)->text(), "without");
}

}  // namespace
