// A drafter at work in the main window with the polygon tools: the
// drawing menu's polygon part and the polygon toolbar's buttons, the
// strips' boxes typed into, the clicks, the polygons and the prompt, the
// picture, then Ctrl+Z.

#include "mainwindow_fixture.h"

#include "dialogs/optionframe.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/toolmode.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "platform/encoding.h"
#include "tests/common/undo_bytes.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

class PolygonToolsUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // About four pixels a millimetre around the origin.
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        // New polygons are filled green.
        form_->PageData->Page->brushColor = 0x00FF00;
        form_->RedrawView(true);
    }
    void Undo() { QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier); }
    TPolygon* PolygonAt(int i) const
    {
        return dynamic_cast<TPolygon*>(form_->PageData->CurrentLayer()->GetChild(i));
    }
    TPolygon* AddSquare(double x1, double y1, double x2, double y2)
    {
        auto* p = new TPolygon();
        for (const XY& v : {XY{x1, y1}, XY{x2, y1}, XY{x2, y2}, XY{x1, y2}})
            p->AddVertex(v.x, v.y);
        p->brushColor = 0x0000FF;
        p->closed = p->filled = p->outlined = 1;
        p->UpdateBounds(nullptr);
        form_->PageData->CurrentLayer()->AddChild(p);
        form_->RedrawView(true);
        return p;
    }
    // The polygon's box, within a tenth of a millimetre.
    static void ExpectBox(const TPolygon* p, double x1, double y1, double x2, double y2)
    {
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->left, x1, 0.1);
        EXPECT_NEAR(p->top, y1, 0.1);
        EXPECT_NEAR(p->left + p->width, x2, 0.1);
        EXPECT_NEAR(p->top + p->height, y2, 0.1);
    }
};

TEST_F(PolygonToolsUserTest, BandsAlongALineAndAlongTwoPoints)
{
    form_->PageData->AddLine(0, 0, 40, 0, 2, 1);
    form_->RedrawView(true);
    PressButton(TActionId::DrawOffsetSenPolygonAction);
    EXPECT_EQ(ToolMode, tmOffsetBandPick);
    EXPECT_EQ(Prompt(), U("線分を指定してください。<L>線分指定"));
    TypeInto(TOptionStrip::PolyOffset, TStripValue::Offset, "20");
    Click(20, 0);
    EXPECT_EQ(Prompt(), U("向きと配置点を指定してください。<L>方向と任意点 <R>方向と検索点"));
    Click(20, 5);
    ASSERT_EQ(FigureCount(), 2);
    ExpectBox(PolygonAt(1), 0, 0, 40, 20);
    EXPECT_TRUE(InkBeside(20, 10, 20, 40));
    EXPECT_EQ(Prompt(), U("線分を指定してください。<L>線分指定"));
    Undo();
    EXPECT_EQ(FigureCount(), 1);
    EXPECT_FALSE(InkBeside(20, 10, 20, 40));

    PressButton(TActionId::DrawOffsetSenPolygon2Action);
    Click(50, 0);
    Click(90, 0);
    EXPECT_EQ(Prompt(), U("向きを指定してください。<L>方向指定"));
    Click(70, -3);
    ASSERT_EQ(FigureCount(), 2);
    ExpectBox(PolygonAt(1), 50, -20, 90, 0);
    Undo();
    EXPECT_EQ(FigureCount(), 1);
}

TEST_F(PolygonToolsUserTest, RectanglePolygonsAndPolygonLines)
{
    PressButton(TActionId::DrawRectPolygonAction);
    EXPECT_EQ(ToolMode, tmRectPolygonStart);
    Click(0, 0);
    EXPECT_EQ(Prompt(), U("終点を指定してください。<L>任意点 <R>検索点"));
    Click(30, 20);
    ASSERT_EQ(FigureCount(), 1);
    ExpectBox(PolygonAt(0), 0, 0, 30, 20);
    EXPECT_TRUE(InkBeside(15, 10, 15, 50));
    EXPECT_EQ(Prompt(), U("始点を指定してください。<L>任意点 <R>検索点"));

    PressButton(TActionId::DrawPlygonLineAction);
    EXPECT_EQ(ToolMode, tmBandPolygonStart);
    TypeInto(TOptionStrip::PolygonLine, TStripValue::Width, "10");
    Click(40, 40);
    Click(90, 40);
    ASSERT_EQ(FigureCount(), 2);
    ExpectBox(PolygonAt(1), 40, 35, 90, 45);
    EXPECT_EQ(PolygonAt(1)->VertexCount(), 6);
    Undo();
    EXPECT_EQ(FigureCount(), 1);
    EXPECT_FALSE(InkBeside(60, 40, 15, 50));
}

TEST_F(PolygonToolsUserTest, AMouldingBehindAPolygon)
{
    TPolygon* p = AddSquare(20, 20, 50, 40);
    PressButton(TActionId::DrawOffsetPolygonAction);
    EXPECT_EQ(ToolMode, tmOffsetPolygon);
    EXPECT_EQ(Prompt(), U("オフセットを作るポリゴンを指定してください。<L>後ろに作成 <R>前に作成"));
    TypeInto(TOptionStrip::PolyOffset, TStripValue::Offset, "10");
    Click(35, 30);
    ASSERT_EQ(FigureCount(), 2);
    ExpectBox(PolygonAt(0), 10, 10, 60, 50);
    EXPECT_EQ(PolygonAt(1), p);
    EXPECT_TRUE(InkBeside(15, 15, 90, 70));
    Undo();
    EXPECT_EQ(FigureCount(), 1);
    EXPECT_FALSE(InkBeside(15, 15, 90, 70));
}

// The moulding, the glue tabs and the roof joint are found where their
// families are: in the drawing menu's polygon part, each beside its kin
// with an accelerator of its own there, and on the polygon toolbar. Each
// starts its tool at its first step, from the menu and from the button.
TEST_F(PolygonToolsUserTest, TheMouldingTheGlueTabsAndTheRoofJointAreInTheMenuAndOnTheBar)
{
    using A = TActionId;
    struct Case {
        TActionId action;
        TActionId after;  // the item and the button before it
        int mode;
        const char* prompt;
    };
    const Case cases[] = {
        {A::DrawOffsetPolygonAction, A::DrawOffsetSenPolygon2Action, tmOffsetPolygon,
         "オフセットを作るポリゴンを指定してください。<L>後ろに作成 <R>前に作成"},
        {A::DrawNorisiroAction, A::DrawFaceRotateAction, tmGlueTabEdge, "辺を指定してください。<L>辺指定"},
        {A::DrawNorisiro2Action, A::DrawNorisiroAction, tmGlueTabPoint1,
         "点１を指定してください。<L>任意点 <R>検索点"},
        {A::DrawYanetomeAction, A::DrawNorisiro2Action, tmRoofJointEdge, "辺を指定してください。<L>辺指定"},
    };
    // The accelerator of a caption: the character after its "&".
    const auto accelerator = [](const QString& caption) {
        const qsizetype at = caption.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < caption.size() ? caption[at + 1].toUpper() : QChar();
    };
    QToolBar* bar = main_->Toolbar("ToolBar_Polygon");
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ActionName(c.action)));
        QAction* action = main_->Action(c.action);
        PressButton(A::ModeSelectShapesAction);
        QMenu* drawing = OpenMenu("作図(&D)");
        ASSERT_NE(drawing, nullptr);
        const QList<QAction*> items = drawing->actions();
        const qsizetype at = items.indexOf(action);
        ASSERT_GT(at, 0) << "not in the drawing menu";
        EXPECT_EQ(items[at - 1], main_->Action(c.after));
        EXPECT_TRUE(action->isEnabled());
        const QChar key = accelerator(action->text());
        ASSERT_FALSE(key.isNull()) << Utf8(action->text());
        EXPECT_EQ(std::count_if(items.begin(), items.end(),
                                [&](const QAction* item) { return accelerator(item->text()) == key; }),
                  1)
            << Utf8(action->text());
        ChooseItem(*drawing, action);
        EXPECT_FALSE(drawing->isVisible());
        EXPECT_EQ(ToolMode, c.mode);
        EXPECT_EQ(Prompt(), U(c.prompt));
        EXPECT_TRUE(action->isChecked());

        const QList<QAction*> buttons = bar->actions();
        const qsizetype place = buttons.indexOf(action);
        ASSERT_GT(place, 0) << "not on the polygon toolbar";
        EXPECT_EQ(buttons[place - 1], main_->Action(c.after));
        PressButton(A::ModeSelectShapesAction);
        ASSERT_FALSE(action->isChecked());
        QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
        EXPECT_EQ(ToolMode, c.mode);
        EXPECT_EQ(Prompt(), U(c.prompt));
        EXPECT_TRUE(action->isChecked());
    }
}

TEST_F(PolygonToolsUserTest, ACutThenOrAndAnd)
{
    AddSquare(0, 0, 20, 20);
    PressButton(TActionId::DrawCutPolygonAction);
    EXPECT_EQ(Prompt(), U("切断するポリゴンを指定してください。<L>ポリゴン指示"));
    Click(10, 10);
    Click(10, -5);
    Click(10, 25);
    ASSERT_EQ(FigureCount(), 1);
    auto* group = dynamic_cast<TGroup*>(form_->PageData->CurrentLayer()->GetChild(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetCount(), 2);
    Undo();
    ASSERT_EQ(FigureCount(), 1);
    ASSERT_NE(PolygonAt(0), nullptr);

    AddSquare(10, 10, 30, 30);
    PressButton(TActionId::DrawAndPolygonAction);
    Click(5, 5);
    EXPECT_EQ(Prompt(), U("AND合成するポリゴン２を指定してください。<L>ポリゴン指示"));
    Click(25, 25);
    ASSERT_EQ(FigureCount(), 1);
    ExpectBox(PolygonAt(0), 10, 10, 20, 20);
    EXPECT_FALSE(InkBeside(5, 5, 90, 70));
    Undo();
    ASSERT_EQ(FigureCount(), 2);

    PressButton(TActionId::DrawOrPolygonAction);
    Click(5, 5);
    EXPECT_EQ(Prompt(), U("OR合成するポリゴン２を指定してください。<L>ポリゴン指示"));
    Click(25, 25);
    ASSERT_EQ(FigureCount(), 1);
    ExpectBox(PolygonAt(0), 0, 0, 30, 30);
    EXPECT_TRUE(InkBeside(5, 5, 90, 70));
    EXPECT_TRUE(InkBeside(25, 25, 90, 70));
    Undo();
    EXPECT_EQ(FigureCount(), 2);
}

TEST_F(PolygonToolsUserTest, APolygonInsideFourLines)
{
    TPageData& doc = *form_->PageData;
    const int colour = doc.Page->penColor;
    const int type = doc.Page->lineType;
    doc.AddLine(0, 0, 30, 0, colour, std::uint8_t(type));
    doc.AddLine(30, 0, 30, 20, colour, std::uint8_t(type));
    doc.AddLine(30, 20, 0, 20, colour, std::uint8_t(type));
    doc.AddLine(0, 20, 0, 0, colour, std::uint8_t(type));
    form_->RedrawView(true);
    PressButton(TActionId::DrawEnPolygonAction);
    EXPECT_EQ(Prompt(), U("書込線種色の線分又は円弧で囲まれた内部を指定してください。<L>内部点指定"));
    EXPECT_FALSE(InkBeside(15, 10, 90, 70));
    Click(15, 10);
    ASSERT_EQ(FigureCount(), 5);
    ExpectBox(PolygonAt(4), 0, 0, 30, 20);
    EXPECT_TRUE(InkBeside(15, 10, 90, 70));
    EXPECT_EQ(Prompt(), U("書込線種色の線分又は円弧で囲まれた内部を指定してください。<L>内部点指定"));
    Undo();
    EXPECT_EQ(FigureCount(), 4);
    EXPECT_FALSE(InkBeside(15, 10, 90, 70));
}

// A size typed on the polygon strips that would carry the polygon past a
// thousand kilometres (or out of the numbers) is refused with a message:
// no figure, no undo step. Whatever the strips make of the other texts,
// nothing is built that is not finite or reaches that far.
TEST_F(PolygonToolsUserTest, SizesTypedTooLargeBuildNoPolygonAndSaySo)
{
    const char8_t* const kWidth = u8"幅が大きすぎてポリゴンを作成できません";
    const char8_t* const kOffset = u8"オフセットが大きすぎてポリゴンを作成できません";
    const char8_t* const kInside = u8"オフセットが大きすぎて指定ポリゴンの内部に作成できません";
    const char8_t* const kNoWidth = u8"幅が正の数でないためポリゴンを作成できません";
    const char8_t* const kNoOffset = u8"オフセットが不正です";
    TPageData& doc = *form_->PageData;
    doc.AddLine(0, 0, 40, 0, 2, 1);
    AddSquare(20, 20, 50, 40);
    const int standing = FigureCount();
    struct Tool {
        const char* what;
        std::function<void()> start;
        TOptionStrip strip;
        TStripValue value;
        std::vector<XY> clicks;
    };
    const Tool tools[] = {
        {"polygon line", [this] { PressButton(TActionId::DrawPlygonLineAction); }, TOptionStrip::PolygonLine,
         TStripValue::Width, {{60, 0}, {90, 0}}},
        {"band along a line", [this] { PressButton(TActionId::DrawOffsetSenPolygonAction); },
         TOptionStrip::PolyOffset, TStripValue::Offset, {{20, 0}, {20, 5}}},
        {"band along two points", [this] { PressButton(TActionId::DrawOffsetSenPolygon2Action); },
         TOptionStrip::PolyOffset, TStripValue::Offset, {{60, -10}, {90, -10}, {70, -13}}},
        {"moulding", [this] { main_->Action(TActionId::DrawOffsetPolygonAction)->trigger(); },
         TOptionStrip::PolyOffset, TStripValue::Offset, {{35, 30}}},
    };
    // The message each tool gives for each text (null: none).
    const struct {
        const char* text;
        const char8_t* refusals[4];
    } sizes[] = {
        {"1e300", {kWidth, kOffset, kOffset, kOffset}},
        {"1e20", {kWidth, kOffset, kOffset, kOffset}},
        // The bands take a width not above 0 from the click; the polygon
        // line has no width then.
        {"-1e300", {kNoWidth, nullptr, nullptr, kInside}},
        // The moulding would lay an exact copy of the polygon behind it.
        {"NaN", {kNoWidth, nullptr, nullptr, kNoOffset}},
        {"0", {kNoWidth, nullptr, nullptr, kNoOffset}},
    };
    for (std::size_t t = 0; t < std::size(tools); ++t) {
        const Tool& tool = tools[t];
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(tool.what) + " " + size.text);
            ASSERT_NO_FATAL_FAILURE(tool.start());
            ASSERT_NO_FATAL_FAILURE(TypeInto(tool.strip, tool.value, U(size.text)));
            const int undos = form_->UndoCount();
            const std::size_t shown = prompter_.Texts().size();
            for (const XY& p : tool.clicks)
                Click(p.x, p.y);
            std::vector<AnsiString> texts = prompter_.Texts();
            texts.erase(texts.begin(), texts.begin() + std::ptrdiff_t(shown));
            if (const char8_t* refusal = size.refusals[t]) {
                EXPECT_EQ(texts, std::vector<AnsiString>{Sjis(refusal)});
                EXPECT_EQ(FigureCount(), standing);
                EXPECT_EQ(form_->UndoCount(), undos);
            } else {
                EXPECT_TRUE(texts.empty());
            }
            for (TZukei* f : form_->PageData->CurrentLayer()->children) {
                const auto* p = dynamic_cast<const TPolygon*>(f);
                if (p == nullptr)
                    continue;
                for (const XY& v : p->vertices) {
                    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
                    EXPECT_LE(std::fabs(v.x), 1e9);
                    EXPECT_LE(std::fabs(v.y), 1e9);
                }
            }
            // Whatever was built goes again.
            while (FigureCount() > standing)
                Undo();
            ASSERT_EQ(FigureCount(), standing);
        }
    }
}

// A size that would build a polygon of no area (a polygon line whose width
// reads as no positive number: a text that is no number or no finite one,
// 0, below 0; a moulding shrunk to no width) is refused with a message: no
// figure, no undo step, the tool back at its first step. So is a moulding
// whose offset reads as no number or as 0, which would lay an exact copy
// of the polygon behind it. A width that reads as a number builds again.
TEST_F(PolygonToolsUserTest, SizesThatBuildNoAreaBuildNoPolygonAndSaySo)
{
    const char8_t* const kNoWidth = u8"幅が正の数でないためポリゴンを作成できません";
    const char8_t* const kInside = u8"オフセットが大きすぎて指定ポリゴンの内部に作成できません";
    const char8_t* const kNoOffset = u8"オフセットが不正です";
    AddSquare(60, 0, 90, 40);
    const int standing = FigureCount();
    struct Case {
        const char* what;
        TActionId tool;
        TOptionStrip strip;
        TStripValue value;
        const char* text;
        std::vector<XY> clicks;
        Qt::MouseButton button;
        int firstStep;
        const char8_t* refusal;  // null: built
    };
    const auto line = [](const char* text, const char8_t* refusal) {
        return Case{"polygon line", TActionId::DrawPlygonLineAction, TOptionStrip::PolygonLine, TStripValue::Width,
                    text, {{0, 20}, {40, 20}}, Qt::LeftButton, tmBandPolygonStart, refusal};
    };
    const auto moulding = [](const char* text, XY at, Qt::MouseButton button, const char8_t* refusal) {
        return Case{"moulding", TActionId::DrawOffsetPolygonAction, TOptionStrip::PolyOffset, TStripValue::Offset,
                    text, {at}, button, tmOffsetPolygon, refusal};
    };
    const Case cases[] = {
        line("NaN", kNoWidth), line("abc", kNoWidth), line("", kNoWidth), line("0/0", kNoWidth),
        line("1e999", kNoWidth), line("inf", kNoWidth), line("0", kNoWidth), line("-5", kNoWidth),
        line("10", nullptr),
        // 30 wide, shrunk by 15 on each side: no width left.
        moulding("15", {75, 20}, Qt::RightButton, kInside),
        moulding("14", {75, 20}, Qt::RightButton, nullptr),
        moulding("-15", {75, 20}, Qt::LeftButton, kInside),
        moulding("NaN", {75, 20}, Qt::LeftButton, kNoOffset),
        moulding("abc", {75, 20}, Qt::LeftButton, kNoOffset),
        moulding("", {75, 20}, Qt::LeftButton, kNoOffset),
        moulding("0", {75, 20}, Qt::LeftButton, kNoOffset),
        moulding("inf", {75, 20}, Qt::LeftButton, kNoOffset),
        moulding("1e999", {75, 20}, Qt::RightButton, kNoOffset),
        moulding("10", {75, 20}, Qt::LeftButton, nullptr),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " \"" + c.text + "\"");
        main_->Action(c.tool)->trigger();
        ASSERT_NO_FATAL_FAILURE(TypeInto(c.strip, c.value, U(c.text)));
        if (*c.text == '\0')
            QTest::keyClick(Focus(), Qt::Key_Backspace);
        const int undos = form_->UndoCount();
        const std::string drawn = undo_bytes::Bytes(*form_->PageData);
        const std::size_t shown = prompter_.Texts().size();
        for (const XY& p : c.clicks)
            Click(p.x, p.y, c.button);
        std::vector<AnsiString> texts = prompter_.Texts();
        texts.erase(texts.begin(), texts.begin() + std::ptrdiff_t(shown));
        EXPECT_EQ(ToolMode, c.firstStep);
        EXPECT_FALSE(form_->InputInProgress);
        if (c.refusal != nullptr) {
            EXPECT_EQ(texts, std::vector<AnsiString>{Sjis(c.refusal)});
            EXPECT_EQ(FigureCount(), standing);
            EXPECT_EQ(undo_bytes::Bytes(*form_->PageData), drawn);
            EXPECT_EQ(form_->UndoCount(), undos);
        } else {
            EXPECT_TRUE(texts.empty());
            EXPECT_EQ(FigureCount(), standing + 1);
        }
        while (FigureCount() > standing)
            Undo();
        ASSERT_EQ(FigureCount(), standing);
    }
}

}  // namespace
