// The text tool, the text-edit tool and the picture placement, driven by
// clicks at the pixels of world points, with the text dialog scripted.

#include "childform_fixture.h"

#include "editor/toolmode.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "render/mixstream.h"

#include <QTest>

#include <cmath>
#include <string>
#include <vector>

using namespace childtest;

namespace {

constexpr const char8_t* kPlace = u8"配置点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kEdit = u8"編集文字を指定してください。<L>文字変更";

// Clicks in these tests are given in world millimetres and turned into pixels through the view.
class TextToolsTest : public MillimetreFormTest {
protected:
    void SetUp() override
    {
        MillimetreFormTest::SetUp();
        // This pins the view the clicks depend on. If the origin no longer lay at pixel (100,
        // 200), each test would stop here instead of failing later on some odd coordinate.
        ASSERT_EQ(ToPixel(*form, 0, 0), QPoint(100, 200));
    }
};

}  // namespace

TEST_F(TextToolsTest, ThreeLinesWithAnEmptyMiddleGiveTwoGroupedTextsTwoPitchesApart)
{
    host.options.textWidth = 4;
    host.options.textHeight = 5;
    host.options.textSpacing = 0.25;
    host.options.textFont = "IPAGothic";
    // The text-edit strip starts with values that all differ from the text strip's, so a tool
    // reading the wrong strip shows up in the checks on the first text.
    host.options.textEditWidth = 7;
    host.options.textEditHeight = 7;
    host.options.textEditSpacing = 1;
    host.options.textEditFont = "Other";
    host.options.textPitch = 8;
    // Three lines, the middle one empty. It builds no text of its own but still uses up its line,
    // which the group's count and the second text's height check together.
    host.textReply = std::vector<AnsiString>{"abc", "", Sjis(u8"日本")};
    form->SetToolMode(tmDrawText, Sjis(kPlace));
    Click(10, 50);
    EXPECT_EQ(ToolMode, tmDrawText);
    EXPECT_EQ(Prompt(), Sjis(kPlace));
    ASSERT_EQ(FigureCount(*form), 1);
    auto* group = dynamic_cast<TGroup*>(Figure(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name, Sjis(u8"文字列"));
    ASSERT_EQ(group->GetCount(), 2);
    const auto* first = dynamic_cast<TMoji*>(group->children[0]);
    const auto* second = dynamic_cast<TMoji*>(group->children[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text, "abc");
    EXPECT_EQ(second->text, Sjis(u8"日本"));
    // Base position 2: the anchor is the bottom-left corner.
    EXPECT_NEAR(first->startPoint.x, 10, 1e-9);
    EXPECT_NEAR(first->startPoint.y, 50, 1e-9);
    EXPECT_NEAR(second->startPoint.x, 10, 1e-9);
    // "日本" is the third line, so it stands two pitches of 8 below the anchor: 50 - 2 * 8 = 34.
    // Counting the built texts instead of the lines would give 42.
    EXPECT_NEAR(second->startPoint.y, 50 - 16, 1e-9);
    // The text strip's values, not the text-edit strip's, which takes them
    // afterwards; a new text's cr is H.
    EXPECT_EQ(first->charWidth, 4);
    EXPECT_EQ(first->charHeight, 5);
    EXPECT_EQ(first->spacing, 0.25);
    // The line pitch is 8 here, so a cr of 5 shows that it was taken from the height and not from
    // the pitch.
    EXPECT_EQ(first->cr, 5);
    EXPECT_EQ(first->fontName, "IPAGothic");
    EXPECT_EQ(host.options.textEditHeight, 5);
    EXPECT_NEAR(host.options.baseX, 10, 1e-9);
    EXPECT_TRUE(host.options.baseXSet);

    // Both texts went in as one group and one step, so a single Undo empties the layer.
    form->Undo();
    EXPECT_EQ(FigureCount(*form), 0);
}

TEST_F(TextToolsTest, AnAngleAndABasePositionPlaceTheLinesAlongTheTurnedPitch)
{
    // At 90 degrees the step to the next line turns as well: (0, -10) becomes (10, 0), so the
    // second line's anchor lies to the right of the click, not below it.
    host.options.textAngle = 90;
    host.options.textPosition = 8;  // the centre
    host.options.textPitch = 10;
    host.options.textWidth = 2;
    host.options.textHeight = 4;
    host.options.textSpacing = 0;
    host.textReply = std::vector<AnsiString>{"ab", "cd"};
    form->SetToolMode(tmDrawText, "");
    Click(0, 0);
    auto* group = dynamic_cast<TGroup*>(Figure(0));
    ASSERT_NE(group, nullptr);
    const auto* second = dynamic_cast<TMoji*>(group->children[1]);
    // "cd" is 2 wide and 4 high; turned by 90 degrees about its centre at
    // (10, 0): the bottom-left corner lies at (12, -1).
    EXPECT_NEAR(second->startPoint.x, 12, 1e-9);
    EXPECT_NEAR(second->startPoint.y, -1, 1e-9);
    EXPECT_EQ(second->angle, 90);
}

TEST_F(TextToolsTest, CancelOrAnEmptyMemoBuildsNothing)
{
    form->SetToolMode(tmDrawText, "");
    Click(0, 0);  // no reply: Cancel
    // An empty reply is still a reply: the dialog ends with OK and the memo's own content counts.
    // That differs from the click before, where no reply was set.
    host.textReply = std::vector<AnsiString>{};
    host.memo.clear();
    Click(0, 0);  // OK on an empty memo
    EXPECT_EQ(FigureCount(*form), 0);
    EXPECT_EQ(form->UndoCount(), 0);
    // The dialog came up for both clicks, so nothing was built because of the answers and not
    // because a click was lost.
    EXPECT_EQ(host.memoShown.size(), 2u);
    EXPECT_EQ(ToolMode, tmDrawText);

    // A new text keeps what the memo held last.
    host.memo = {"kept"};
    // The same empty reply as before, but the memo now holds a line, so OK builds one text from
    // it.
    host.textReply = std::vector<AnsiString>{};
    Click(0, 0);
    EXPECT_EQ(host.memoShown.back(), std::vector<AnsiString>{"kept"});
    EXPECT_EQ(FigureCount(*form), 1);
}

TEST_F(TextToolsTest, EditingATextRewritesItAndAddsTheFurtherLinesUngrouped)
{
    TZukei* made = form->PageData->AddText(20, 30, "old", 3, 3, 0.5, 0, "IPAGothic", 0);
    auto* text = dynamic_cast<TMoji*>(made);
    ASSERT_NE(text, nullptr);
    // The values set by hand from here on differ from those given to AddText, so the later checks
    // can tell whether they came from the picked text.
    text->cr = 6;
    text->penColor = 7;
    text->charHeight = 4;
    // The fields were changed directly, so the bounds are worked out again and the document is
    // told of the edit before a click has to find the text.
    text->UpdateBounds(nullptr);
    form->PageData->FiguresEdited();
    form->RedrawView(true);
    host.textReply = std::vector<AnsiString>{"new", "two", "three"};
    form->SetToolMode(tmEditText, Sjis(kEdit));
    Click(21, 31, Qt::RightButton);  // a right click picks nothing
    EXPECT_TRUE(host.memoShown.empty());
    // The click lies 1 mm right of and above the text's start point, inside the drawn text.
    Click(21, 31);
    ASSERT_EQ(host.memoShown.size(), 1u);
    EXPECT_EQ(host.memoShown[0], std::vector<AnsiString>{"old"});
    ASSERT_EQ(FigureCount(*form), 3);
    // The same object is still at index 0: the first line is written into the picked text, and the
    // two others follow as figures of the layer, not as a group.
    EXPECT_EQ(Figure(0), made);
    EXPECT_EQ(text->text, "new");
    EXPECT_EQ(text->penColor, 7);
    EXPECT_EQ(text->charHeight, 4);  // the picked text's values came to the strip
    EXPECT_EQ(text->cr, 6);          // the pitch, which was its cr
    const auto* third = dynamic_cast<TMoji*>(Figure(2));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->text, "three");
    // The third line is two pitches below the picked text, and the pitch is its cr of 6: 30 - 2 *
    // 6 = 18.
    EXPECT_NEAR(third->startPoint.y, 30 - 12, 1e-9);
    EXPECT_EQ(third->cr, 6);
    EXPECT_EQ(form->PageData->Selection.size(), 3u);
    EXPECT_EQ(ToolMode, tmEditText);
    EXPECT_EQ(Prompt(), Sjis(kEdit));
    // Found where it now stands.
    form->Undo();
    // The rewriting and the two added lines are undone together, in one step.
    EXPECT_EQ(FigureCount(*form), 1);
}

TEST_F(TextToolsTest, APictureIsPlacedAtItsSizeWithItsTextureAndTurnsAboutTheClick)
{
    ASSERT_EQ(form->PageData->Images->AddEntryFromMemory("p", ".png", "not read here"), 0);
    form->PageData->Page->imageIndex = 0;
    form->PendingImageFile = Sjis(u8"画像") + "p.png";
    // The size is in millimetres, from 200 by 100 pixels at 96 to the inch: 200 * 25.4 / 96 =
    // 52.917 and 100 * 25.4 / 96 = 26.458.
    form->PendingImageWidth = 200 * 25.4 / 96;
    form->PendingImageHeight = 100 * 25.4 / 96;
    const struct {
        double angle;
        XY corner;  // where the far corner goes
    } cases[] = {{0, {52.917, 26.458}}, {90, {-26.458, 52.917}}};
    for (const auto& c : cases) {
        host.options.zukeiAngle = c.angle;
        // Figures pile up over the rounds, so the count before the click is the index of the new
        // one.
        const int before = FigureCount(*form);
        form->SetToolMode(tmPlaceImage, Sjis(kPlace));
        Click(0, 0);
        auto* p = dynamic_cast<TPolygon*>(Figure(before));
        ASSERT_NE(p, nullptr) << c.angle;
        ASSERT_EQ(p->VertexCount(), 4);
        EXPECT_NEAR(p->GetVertex(0).x, 0, 1e-9);
        EXPECT_NEAR(p->GetVertex(2).x, c.corner.x, 1e-3) << c.angle;
        EXPECT_NEAR(p->GetVertex(2).y, c.corner.y, 1e-3) << c.angle;
        EXPECT_EQ(p->imageIndex, 0);
        EXPECT_EQ(p->fileName, "p.png");
        EXPECT_NEAR(p->textureWidth, 52.917, 1e-3);
        EXPECT_NEAR(p->textureHeight, 26.458, 1e-3);
        EXPECT_EQ(p->textureAngle, c.angle);
        EXPECT_EQ(p->filled, 0);
        EXPECT_EQ(p->outlined, 0);
        EXPECT_EQ(p->opaquePicture, 1);
        EXPECT_EQ(p->fullPicture, 1);
        EXPECT_EQ(ToolMode, tmPlaceImage);
    }
    // A picture of zero size, or none: no texture.
    form->PendingImageWidth = 0;
    // The tool is still active from the last round. With a width of 0 the polygon is built all the
    // same, as the third figure, but without a picture index or texture size.
    Click(0, 0);
    EXPECT_EQ(dynamic_cast<TPolygon*>(Figure(2))->imageIndex, -1);
    EXPECT_EQ(dynamic_cast<TPolygon*>(Figure(2))->textureWidth, 0);
    // Three placements, each with an undo step of its own.
    EXPECT_EQ(form->UndoCount(), 3);
}
