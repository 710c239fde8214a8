// Bad input to the tools that take several points, texts and dimensions:
// each builds what it should or refuses with its message; nothing crashes
// or hangs.

#include "childform_fixture.h"

#include "editor/toolmode.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sunpou.h"

#include <QTest>

#include <functional>
#include <string>
#include <vector>

using namespace childtest;

namespace {

class BadInputToolsTest : public MillimetreFormTest {
protected:
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter{prompter};

    // Every figure of the write layer, groups opened.
    int TextCount() const
    {
        int n = 0;
        std::function<void(const TGroup&)> walk = [&](const TGroup& g) {
            for (TZukei* f : g.children) {
                if (dynamic_cast<TMoji*>(f) != nullptr)
                    ++n;
                else if (auto* sub = dynamic_cast<TGroup*>(f))
                    walk(*sub);
            }
        };
        walk(*form->PageData->CurrentLayer());
        return n;
    }
};

}  // namespace

TEST_F(BadInputToolsTest, OnePointClickedTwice)
{
    const struct {
        const char* what;
        int first;
        int figures;        // built
        const char8_t* message;  // shown (null: none)
    } cases[] = {
        {"polygon", tmPointPolygonFirst, 0, u8"ポイント数が２以下５０以上のポリゴンは作成できません。"},
        {"polyline: a line of no length", tmPolylineFirst, 1, nullptr},
        {"double line: no runs", tmDoubleLineFirst, 0, nullptr},
        {"dimension of no length", tmDimensionStart, 1, nullptr},
    };
    for (const auto& c : cases) {
        form = MakeForm();
        form->Canvas2d->SetWindow(-100, -100, 300, 200);
        form->RedrawView(true);
        const std::size_t shown = prompter.Texts().size();
        form->SetToolMode(c.first, "");
        Click(10, 10);
        Click(10, 10);
        EXPECT_EQ(FigureCount(*form), c.figures) << c.what;
        std::vector<AnsiString> texts = prompter.Texts();
        texts.erase(texts.begin(), texts.begin() + std::ptrdiff_t(shown));
        if (c.message != nullptr)
            EXPECT_EQ(texts, std::vector<AnsiString>{Sjis(c.message)}) << c.what;
        else
            EXPECT_TRUE(texts.empty()) << c.what;
        EXPECT_EQ(ToolMode, c.first) << c.what;
    }
}

TEST_F(BadInputToolsTest, AnyDimensionFormatGivesSomeText)
{
    const std::string formats[] = {"", "0.0;(0.0);zero;extra", "\"unclosed 0.0", std::string(1000, '#'),
                                   std::string(1000, '0') + ".", "%s%n%x", "E+E-e;;;;"};
    for (const std::string& f : formats) {
        host.options.sunpouTextAttr = f;
        const int before = FigureCount(*form);
        form->SetToolMode(tmDimensionStart, "");
        form->HandToolPoint(TToolPoint{XY{0, 0}, Qt::LeftButton, {}, std::nullopt});
        form->HandToolPoint(TToolPoint{XY{12.5, 0}, Qt::LeftButton, {}, std::nullopt});
        ASSERT_EQ(FigureCount(*form), before + 1) << f.substr(0, 20);
        auto* d = dynamic_cast<TSunpou*>(form->PageData->CurrentLayer()->children.back());
        ASSERT_NE(d, nullptr);
        EXPECT_LE(d->GetTextFigure()->GetText().size(), 5000u) << f.substr(0, 20);
    }
    form->RedrawView(true);
}

TEST_F(BadInputToolsTest, LongAndManyLinesAndUnknownFontsBuildTheirTexts)
{
    host.options.textEditFont = "No Such Font At All";
    std::vector<AnsiString> lines(10000, "l");
    lines[0] = AnsiString(100000, 'x');
    host.textReply = lines;
    form->SetToolMode(tmDrawText, "");
    Click(0, 0);
    EXPECT_EQ(TextCount(), 10000);
    EXPECT_EQ(form->UndoCount(), 1);
    form->RedrawView(true);

    // Edited into one line of 100,000 characters.
    TZukei* text = form->PageData->AddText(-50, -50, "t", 3, 3, 0.5, 0, "", 0);
    form->RedrawView(true);
    host.textReply = std::vector<AnsiString>{AnsiString(100000, Sjis(u8"漢")[0])};
    form->SetToolMode(tmEditText, "");
    Click(-49, -49);
    EXPECT_EQ(dynamic_cast<TMoji*>(text)->text.size(), 100000u);
}
