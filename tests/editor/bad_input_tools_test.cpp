// Bad input to the tools that take several points, texts and dimensions:
// each builds what it should or refuses with its message; nothing crashes
// or hangs.

#include "childform_fixture.h"

#include "editor/toolmode.h"
#include "figures/enko.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sunpou.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace childtest;

namespace {

// Feeds the drawing tools input that is degenerate, malformed or far too large, and checks what is
// left behind. Sizes, formats and text replies go in through the recording host; points come as
// clicks on the paint box or straight through HandToolPoint. The scripted prompter collects the
// message boxes, so a refusal can be told apart from one written in the prompt area. Each test
// then compares figures, undo steps, messages or the tool's step, and some redraw at the end so
// that the drawing code meets the result too.
class BadInputToolsTest : public MillimetreFormTest {
protected:
    ScriptedPrompter prompter;
    // Holds a reference to prompter, so it has to stay declared after it: members are destroyed in
    // reverse order, and the installation ends before the prompter goes.
    ScopedPrompter installedPrompter{prompter};

    // Every figure of the write layer, groups opened.
    int TextCount() const
    {
        int n = 0;
        // A std::function rather than auto, because the lambda calls itself by name to go down
        // into nested groups.
        std::function<void(const TGroup&)> walk = [&](const TGroup& g) {
            for (TZukei* f : g.children) {
                if (dynamic_cast<TMoji*>(f) != nullptr)
                    ++n;
                else if (auto* sub = dynamic_cast<TGroup*>(f))
                    walk(*sub);
            }
        };
        // Dereferenced unchecked: MakeForm has made layer 0 and set it as the write layer.
        walk(*form->PageData->CurrentLayer());
        return n;
    }
};

}  // namespace

TEST_F(BadInputToolsTest, OnePointClickedTwice)
{
    // The second click on the same spot ends the polygon, which is refused with a message and
    // starts over. The other tools silently ignore it and go on waiting for a different second
    // point.
    const struct {
        const char* what;
        int first;
        int figures;        // built
        const char8_t* message;  // shown (null: none)
        int step;           // the tool's step afterwards
    } cases[] = {
        {"polygon", tmPointPolygonFirst, 0, u8"ポイント数が２以下５０以上のポリゴンは作成できません。",
         tmPointPolygonFirst},
        {"polyline: no line of no length", tmPolylineFirst, 0, nullptr, tmPolylineNext},
        {"double line: no runs", tmDoubleLineFirst, 0, nullptr, tmDoubleLineNext},
        {"no dimension of no length", tmDimensionStart, 0, nullptr, tmDimensionEnd},
    };
    for (const auto& c : cases) {
        // A fresh window for each case, so that the figures count from zero and no half-entered
        // input carries over.
        form = MakeForm();
        form->Canvas2d->SetWindow(-100, -100, 300, 200);
        form->RedrawView(true);
        // The prompter lives through all the cases, so its texts pile up; those before this count
        // belong to earlier ones and are cut off below.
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
        EXPECT_EQ(ToolMode, c.step) << c.what;
    }
}

TEST_F(BadInputToolsTest, AnyDimensionFormatGivesSomeText)
{
    // An empty format, one section too many, a quote left open, placeholders by the thousand,
    // printf conversions and broken exponents.
    const std::string formats[] = {"", "0.0;(0.0);zero;extra", "\"unclosed 0.0", std::string(1000, '#'),
                                   std::string(1000, '0') + ".", "%s%n%x", "E+E-e;;;;"};
    for (const std::string& f : formats) {
        // The window is kept from format to format, so each round counts from the figures already
        // there and finds its own dimension last in the layer.
        host.options.sunpouTextAttr = f;
        const int before = FigureCount(*form);
        form->SetToolMode(tmDimensionStart, "");
        form->HandToolPoint(TToolPoint{XY{0, 0}, Qt::LeftButton, {}, std::nullopt});
        // Handed over as world coordinates without a pixel: at one pixel a millimetre a click is
        // rounded to a whole pixel and could not give 12.5.
        form->HandToolPoint(TToolPoint{XY{12.5, 0}, Qt::LeftButton, {}, std::nullopt});
        // Must stop the test on failure, since back() below needs a figure in the list.
        ASSERT_EQ(FigureCount(*form), before + 1) << f.substr(0, 20);
        auto* d = dynamic_cast<TSunpou*>(form->PageData->CurrentLayer()->children.back());
        ASSERT_NE(d, nullptr);
        // The longest format has 1001 characters, so the bound leaves room for a long text but not
        // for one that grows without limit. The failure message shows 20 characters of the format
        // at most.
        EXPECT_LE(d->GetTextFigure()->GetText().size(), 5000u) << f.substr(0, 20);
    }
    form->RedrawView(true);
}

TEST_F(BadInputToolsTest, LongAndManyLinesAndUnknownFontsBuildTheirTexts)
{
    host.options.textEditFont = "No Such Font At All";
    // Both extremes in one reply: 10,000 lines, the first of them 100,000 characters long.
    std::vector<AnsiString> lines(10000, "l");
    lines[0] = AnsiString(100000, 'x');
    host.textReply = lines;
    form->SetToolMode(tmDrawText, "");
    Click(0, 0);
    EXPECT_EQ(TextCount(), 10000);
    // However many lines it builds, the text is one undo step.
    EXPECT_EQ(form->UndoCount(), 1);
    form->RedrawView(true);

    // Edited into one line of 100,000 characters.
    TZukei* text = form->PageData->AddText(-50, -50, "t", 3, 3, 0.5, 0, "", 0);
    form->RedrawView(true);
    // Takes only the first byte of the character's Shift-JIS form and repeats it, so the text is
    // 100,000 lead bytes and the size below counts bytes.
    host.textReply = std::vector<AnsiString>{AnsiString(100000, Sjis(u8"漢")[0])};
    form->SetToolMode(tmEditText, "");
    Click(-49, -49);
    // Read through the pointer from before the edit: the tool has to change the figure in place,
    // not put another in its stead.
    EXPECT_EQ(dynamic_cast<TMoji*>(text)->text.size(), 100000u);
}

namespace {

// The far edges are tested as well as the four values: a left of 1e308 and a width of 1e308 are
// both finite, but their sum of 2e308 is past the largest double, about 1.8e308.
bool FiniteBox(const TZukei& f)
{
    return std::isfinite(f.left) && std::isfinite(f.top) && std::isfinite(f.width) && std::isfinite(f.height) &&
           std::isfinite(f.left + f.width) && std::isfinite(f.top + f.height);
}

}  // namespace

TEST_F(BadInputToolsTest, SizesTypedTooLargeBuildNothingAndSaySo)
{
    constexpr const char8_t* kFailed = u8"計算に失敗しました";
    constexpr const char8_t* kOffsetFailed = u8"オフセットの計算に失敗しました";
    // For coordinates no pixel can stand for: Click would have to round 1e308 to an int. The
    // window is looked up at the call, so it is the one the loop made last.
    const auto typed = [this](double x, double y) {
        form->HandToolPoint(TToolPoint{XY{x, y}, Qt::LeftButton, {}, std::nullopt});
    };
    const struct {
        const char* what;
        // Many sizes are finite as typed and overflow only with the scale: 1e308 divided by 0.5 is
        // 2e308. The radius of 1e160 fails at scale 1, where its square would be 1e320.
        double scale;                              // of the write layer
        std::function<void(TOptionValues&)> type;  // the sizes typed
        int mode;
        // Runs after the loop has replaced the window; form is reached through this, so the clicks
        // go to the new one.
        std::function<void()> draw;
        const char8_t* message;  // in a message box (null: in the prompt area)
        int snapshots;           // the snapshots the tool takes all the same
    } cases[] = {
        {"circle of radius 1e160", 1, [](TOptionValues& o) { o.arcRadius = 1e160; }, tmCircleAtPosition,
         [&] { Click(10, 10); }, nullptr, 0},
        {"circle of radius 1e308 at scale 0.5", 0.5, [](TOptionValues& o) { o.arcRadius = 1e308; }, tmCircleAtPosition,
         [&] { Click(10, 10); }, nullptr, 0},
        {"rectangle of width 1e308 at scale 0.5", 0.5,
         [](TOptionValues& o) { o.boxWidth = 1e308, o.boxHeight = 10; }, tmBoxAtPosition, [&] { Click(10, 10); },
         nullptr, 0},
        {"rectangle polygon of width 1e308 at scale 0.5", 0.5,
         [](TOptionValues& o) { o.boxWidth = 1e308, o.boxHeight = 10, o.drawAsPolygon = true; }, tmBoxAtPosition,
         [&] { Click(10, 10); }, nullptr, 0},
        {"rounded rectangle of width 1e308 at scale 0.5", 0.5,
         [](TOptionValues& o) { o.boxWidth = 1e308, o.boxHeight = 10, o.boxEdgeR = 1; }, tmBoxAtPosition,
         [&] { Click(10, 10); }, nullptr, 0},
        {"rounded rectangle polygon of width 1e308 at scale 0.5", 0.5,
         [](TOptionValues& o) { o.boxWidth = 1e308, o.boxHeight = 10, o.boxEdgeR = 1, o.drawAsPolygon = true; },
         tmBoxAtPosition, [&] { Click(10, 10); }, nullptr, 0},
        {"polygon of typed points 2e308 apart", 1, [](TOptionValues&) {}, tmPointPolygonFirst,
         [&] {
             // Each coordinate is finite, but the polygon would be 2e308 wide.
             typed(-1e308, 0);
             typed(1e308, 0);
             typed(0, 1e308);
             form->FormKeyUp(Qt::Key_Return, Qt::NoModifier);
         },
         nullptr, 0},
        {"offset of a circle by 1e200", 1, [](TOptionValues& o) { o.lineOffset = 1e200; }, tmOffsetPick,
         [&] {
             // Put in directly, not by a tool, so it must be the only figure left, unselected and
             // with a finite box. The first click lies on the circle and picks it, the second
             // gives the side.
             form->PageData->AddArc(0, 0, 10, 0, 2 * M_PI, 1, 0, 1, 0, 1);
             form->RedrawView(true);
             Click(10, 0);
             Click(20, 0);
         },
         kOffsetFailed, 0},
        {"offset of a line by 1e308 at scale 0.5", 0.5, [](TOptionValues& o) { o.lineOffset = 1e308; }, tmOffsetPick,
         [&] {
             form->PageData->AddLine(0, 0, 40, 0, 0, 1);
             form->RedrawView(true);
             Click(20, 0);
             Click(20, 10);
         },
         kOffsetFailed, 0},
        {"dimension with offsets 1e308 either way", 1,
         [](TOptionValues& o) { o.sunpouOffset1 = -1e308, o.sunpouOffset3 = 1e308; }, tmDimensionStart,
         [&] {
             Click(0, 0);
             Click(40, 0);
         },
         nullptr, 0},
        {"dimension of text width 1e308", 1, [](TOptionValues& o) { o.sunpouWidth = 1e308; }, tmDimensionStart,
         [&] {
             Click(0, 0);
             Click(40, 0);
         },
         nullptr, 0},
        {"three lines of text 1e308 high at a pitch of 1e308", 0.5,
         [](TOptionValues& o) { o.textHeight = 1e308, o.textPitch = 1e308; }, tmDrawText,
         [&] {
             host.textReply = std::vector<AnsiString>{"ab", "cd", "ef"};
             Click(10, 10);
         },
         nullptr, 0},
        {"three lines of text at a pitch of 1e308 at scale 0.5", 0.5, [](TOptionValues& o) { o.textPitch = 1e308; },
         tmDrawText,
         [&] {
             host.textReply = std::vector<AnsiString>{"ab", "cd", "ef"};
             Click(10, 10);
         },
         nullptr, 0},
        {"double line of width 1e308 at scale 0.25", 0.25, [](TOptionValues& o) { o.lineWidth = 1e308; },
         tmDoubleLineFirst,
         [&] {
             Click(0, 0);
             Click(40, 0);
             Click(40, 30);
             // Enter ends the run of points, and only then is the double line worked out; this is
             // the case that leaves one undo step though nothing is built.
             form->FormKeyUp(Qt::Key_Return, Qt::NoModifier);
         },
         nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form = MakeForm(400, 300, c.scale);
        form->Canvas2d->SetWindow(-100, -100, 300, 200);
        form->RedrawView(true);
        // Back to the defaults before the case types its own sizes, or the huge values of the case
        // before would still be in force.
        host.options = TOptionValues();
        c.type(host.options);
        form->SetToolMode(c.mode, "");
        // Counted after the mode is set, so that only what the drawing itself shows or snapshots
        // is compared.
        const std::size_t shown = prompter.Texts().size();
        const int undos = form->UndoCount();
        c.draw();
        // Nothing built but what the case put there itself.
        for (TZukei* f : form->PageData->CurrentLayer()->children)
            EXPECT_TRUE(FiniteBox(*f) && f->selected == 0);
        EXPECT_EQ(form->PageData->Selection.size(), 0u);
        EXPECT_EQ(form->UndoCount(), undos + c.snapshots);
        std::vector<AnsiString> texts = prompter.Texts();
        texts.erase(texts.begin(), texts.begin() + std::ptrdiff_t(shown));
        // The offset tool reports in a message box, the others in the prompt area; for those a box
        // as well would be a failure.
        if (c.message != nullptr) {
            EXPECT_EQ(texts, std::vector<AnsiString>{Sjis(c.message)});
        } else {
            EXPECT_TRUE(texts.empty());
            EXPECT_EQ(Prompt(), Sjis(kFailed));
        }
        form->RedrawView(true);
    }
}
