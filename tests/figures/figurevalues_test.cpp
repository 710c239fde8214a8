// Whether a figure keeps only finite numbers: every class a drawing can
// hold is finite as made, and each number that places, sizes or turns it,
// when it is no number or infinite, makes it not finite, held in a group
// too.

#include "figures/figurekinds.h"

#include "figures/block.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/graph.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/solid.h"
#include "figures/sunpou.h"
#include "figures/ten.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each tag is tried in both record passes, and a tag that a pass makes no figure for gives null
// and is skipped. A failure prints the tag, so one bad class does not hide the others.
TEST(FigureValuesFinite, EveryClassIsFiniteAsMade)
{
    for (const std::string_view tag : FigureTags()) {
        for (const RecordPass pass : {RecordPass::Page, RecordPass::Reference}) {
            std::unique_ptr<TZukei> figure(CreateFigureForTag(tag, pass));
            if (figure == nullptr)
                continue;
            // The box is worked out before the check, so numbers that UpdateBounds writes are held
            // to the same rule as those the constructor sets.
            figure->UpdateBounds(nullptr);
            EXPECT_TRUE(FigureValuesFinite(*figure)) << tag;
        }
    }
}

TEST(FigureValuesFinite, AnyNumberThatIsNoneOrInfiniteMakesAFigureNotFinite)
{
    struct Case {
        const char* name;
        // Returns a new figure that the caller must own. Each lambda gives its own class's
        // pointer, which std::function turns into a TZukei pointer.
        std::function<TZukei*(double bad)> make;
    };
    // Each entry spoils one number and leaves the rest as made, so a failing name points at the
    // field the check passed over. The far edge ignores its argument: 1e308 is finite, but left
    // plus width is 2e308, beyond the largest double of about 1.8e308, so the sum is infinite.
    const Case cases[] = {
        {"box", [](double bad) { auto* f = new TSen(0, 0, 1, 1); f->width = bad; return f; }},
        {"box's far edge", [](double) { auto* f = new TSen(0, 0, 1, 1); f->left = 1e308; f->width = 1e308; return f; }},
        {"line end", [](double bad) { auto* f = new TSen(0, 0, 1, 1); f->ends[1].y = bad; return f; }},
        {"arc radius", [](double bad) { auto* f = new TEnko(); f->radius = bad; return f; }},
        {"arc ratio", [](double bad) { auto* f = new TEnko(); f->ratio = bad; return f; }},
        {"arc centre", [](double bad) { auto* f = new TEnko(); f->centre[0].x = bad; return f; }},
        {"text angle", [](double bad) { auto* f = new TMoji(); f->angle = bad; return f; }},
        {"text corner", [](double bad) { auto* f = new TMoji(); f->corners[5] = bad; return f; }},
        {"block scale", [](double bad) { auto* f = new TBlock(); f->sy = bad; return f; }},
        {"block turn", [](double bad) { auto* f = new TBlock(); f->rad = bad; return f; }},
        {"dimension offset", [](double bad) { auto* f = new TSunpou(); f->lineData.o2 = bad; return f; }},
        {"dimension's line", [](double bad) { auto* f = new TSunpou(); f->GetLine()->ends[0].x = bad; return f; }},
        {"polygon vertex",
         [](double bad) {
             auto* f = new TPolygon();
             // The first vertex is sound, so the check has to go on to the second to find the bad
             // one.
             f->AddVertex(0, 0);
             f->AddVertex(bad, 1);
             return f;
         }},
        {"polygon texture", [](double bad) { auto* f = new TPolygon(); f->textureHeight = bad; return f; }},
        {"path node",
         [](double bad) {
             auto* f = new TDPath();
             TDPointInfo node;
             node.x = bad;
             f->AddNode(node);
             return f;
         }},
        {"rectangle corner", [](double bad) { auto* f = new TSikaku(); f->corners[2].v = bad; return f; }},
        {"rectangle repeat", [](double bad) { auto* f = new TSikaku(); f->tileCountX = bad; return f; }},
        {"solid corner", [](double bad) { auto* f = new TSolid(); f->corner3.y = bad; return f; }},
        {"point", [](double bad) { auto* f = new TTen(); f->point.x = bad; return f; }},
        {"graph vertex",
         [](double bad) {
             auto* f = new TGraph();
             f->AddVertex("v");
             f->FindVertex("v")->SetY(bad);
             return f;
         }},
        {"a group's member",
         [](double bad) {
             // The group's own fields are left alone and the bad number sits in the child, so the
             // check must go down into the children.
             auto* f = new TGroup();
             auto* line = new TSen(0, 0, 1, 1);
             line->ends[0].x = bad;
             f->AddChild(line);
             return f;
         }},
    };
    for (const Case& c : cases) {
        // The three values fail different comparisons: a test such as "greater than the limit"
        // catches plus infinity but lets minus infinity and NaN through, since NaN compares false
        // with everything.
        for (const double bad : {kNaN, kInf, -kInf}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(bad));
            std::unique_ptr<TZukei> figure(c.make(bad));
            EXPECT_FALSE(FigureValuesFinite(*figure));
        }
        // The same figure with a finite number there (the box's far edge
        // aside, which is out of the numbers however it is made).
        if (std::string(c.name) != "box's far edge") {
            // The control: with 2.0 in the same place the figure passes, so the failure above came
            // from the value and not from how the figure was built.
            std::unique_ptr<TZukei> figure(c.make(2.0));
            EXPECT_TRUE(FigureValuesFinite(*figure)) << c.name;
        }
    }
}

}  // namespace
