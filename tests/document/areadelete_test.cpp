// The delete within an area by the lines' places against the plain road (the
// crossing lines selected through the tree, looked for again in their
// containers, deleted by the document's delete of a list): on random pages
// of every kind of figure, with lines in groups nested in groups, layers
// closed for selection, lines from files that cannot be cut, and now and
// then figures directly on the page, under an undo snapshot that shares
// every figure, both give the same document text, the same boxes of every
// container, the same selected pieces and the same figures told freed, and
// leave the snapshot's text as it was.
#include "../common/figure_index_audit.h"
#include "../common/random_pages.h"

#include "document/areadelete.h"
#include "document/pagedata.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "platform/recordwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The document's text from its page on: the head's time of writing would
// tell two writes a second apart.
std::string TextOf(const TPageData& doc)
{
    TRecordWriter out;
    doc.BuildDocumentText(out);
    const std::string text(out.Bytes());
    const std::size_t page = text.find("/page");
    return page == std::string::npos ? text : text.substr(page);
}

int PageCount() { return random_pages::PagesToRun("KUVO_AREA_DELETE_PAGES", 60); }

struct Area {
    XY a, b;
};

// A line with an end in the area (or both), from a random point of it.
TSen* LineFrom(random_pages::Builder& build, const Area& area)
{
    const double x1 = std::min(area.a.x, area.b.x), x2 = std::max(area.a.x, area.b.x);
    const double y1 = std::min(area.a.y, area.b.y), y2 = std::max(area.a.y, area.b.y);
    const double t = build.Pick(1001) / 1000.0, u = build.Pick(1001) / 1000.0;
    const double x = x1 + t * (x2 - x1), y = y1 + u * (y2 - y1);
    auto* line = new TSen(x, y, x + build.Size() * 3.0 - 37.5, y + build.Size() * 3.0 - 37.5);
    line->penColor = build.Pick(9);
    line->lineType = std::uint8_t(1 + build.Pick(8));
    line->penWidth = 0.1 * build.Pick(6);
    line->jwwFlags = std::int16_t(build.Pick(4));
    line->UpdateBounds(nullptr);
    return line;
}

// A group of lines and figures, now and then with a group inside.
TGroup* GroupNear(random_pages::Builder& build, const Area& area, TGroup& definitions, int depth)
{
    auto* group = new TGroup();
    const int n = 1 + build.Pick(5);
    for (int i = 0; i < n; ++i) {
        const int what = build.Pick(6);
        if (what < 3)
            group->AddChild(LineFrom(build, area));
        else if (what == 3 && depth < 3)
            group->AddChild(GroupNear(build, area, definitions, depth + 1));
        else
            group->AddChild(build.Figure(build.Pick(14), definitions));
    }
    group->UpdateBounds(&definitions);
    return group;
}

// Ends that cannot be cut, as a file may give them.
TSen* UncuttableLine(random_pages::Builder& build, const Area& area)
{
    TSen* line = LineFrom(build, area);
    const double far = build.Pick(2) == 0 ? std::numeric_limits<double>::infinity() : 1e308;
    line->ends[1].x = build.Pick(2) == 0 ? far : std::numeric_limits<double>::quiet_NaN();
    line->UpdateBounds(nullptr);
    return line;
}

struct Page {
    std::unique_ptr<TPageData> doc = std::make_unique<TPageData>();
    Area area;
};

// The same round builds the same page.
Page MakePage(unsigned round)
{
    Page page;
    random_pages::Builder build(round);
    TPageData& doc = *page.doc;
    const double x = build.X(), y = build.Y(), w = 5.0 + build.Size() * 3.0, h = 5.0 + build.Size() * 2.0;
    page.area = build.Pick(2) == 0 ? Area{{x, y}, {x + w, y + h}} : Area{{x + w, y}, {x, y + h}};
    const int layers = 1 + build.Pick(3);
    TGroup& definitions = *doc.Reference;
    for (int k = 0; k < layers; ++k) {
        TGLayar* layer = doc.CreateLayer(k, std::to_string(k).c_str(), true, true, true, true, true, 1.0);
        const int closed = build.Pick(8);
        if (closed == 0)
            layer->edit = 0;
        else if (closed == 1)
            layer->show = 0;
        const int n = 20 + build.Pick(200);
        for (int i = 0; i < n; ++i) {
            const int what = build.Pick(20);
            if (what < 6)
                layer->AddChild(LineFrom(build, page.area));
            else if (what < 8)
                layer->AddChild(GroupNear(build, page.area, definitions, 0));
            else if (what == 8)
                layer->AddChild(UncuttableLine(build, page.area));
            else
                layer->AddChild(build.Figure(build.Pick(14), definitions));
        }
        layer->UpdateBounds(&definitions);
    }
    doc.Page->writeLayer = 0;
    doc.RebuildLayerTable();
    // Now and then a line or a group directly on the page, beside the
    // layers.
    const int onPage = build.Pick(10);
    if (onPage == 0)
        doc.Page->AddChild(LineFrom(build, page.area));
    else if (onPage == 1)
        doc.Page->AddChild(GroupNear(build, page.area, definitions, 0));
    doc.Page->UpdateBounds(&definitions);
    return page;
}

// The boxes of every container of the tree, in walk order.
void ContainerBoxes(const TGroup& group, std::vector<std::tuple<double, double, double, double>>& out)
{
    out.emplace_back(group.left, group.top, group.width, group.height);
    for (const TZukei* child : group.children)
        if (const auto* inner = dynamic_cast<const TGroup*>(child))
            ContainerBoxes(*inner, out);
}

using TEnds = std::tuple<double, double, double, double, int>;

TEnds EndsOf(const TZukei* figure)
{
    const auto* line = dynamic_cast<const TSen*>(figure);
    if (line == nullptr)
        return {0, 0, 0, 0, -1};
    return {line->ends[0].x, line->ends[0].y, line->ends[1].x, line->ends[1].y, line->penColor};
}

struct Outcome {
    bool cut = false;
    std::string before, after, snapshot;
    std::vector<std::tuple<double, double, double, double>> boxes;
    std::vector<TEnds> selection, freed;
    std::vector<int> selected;
};

std::string Bits(double v)
{
    char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    return std::string(bytes, sizeof v);
}

Outcome DeleteIn(unsigned round, TAreaDeleteRoad road)
{
    Page page = MakePage(round);
    TPageData& doc = *page.doc;
    Outcome out;
    doc.FiguresFreed = [&](const TFreedFigures* freed) {
        if (freed != nullptr)
            freed->ForEach([&](const TZukei* f) { out.freed.push_back(EndsOf(f)); });
    };
    out.before = TextOf(doc);
    const auto snapshot = doc.SharingCopy();
    TAreaDeletePlan plan = PlanAreaDelete(doc, page.area.a, page.area.b, road);
    out.cut = !plan.Empty();
    doc.DeselectAll();
    ApplyAreaDelete(doc, plan);
    out.after = TextOf(doc);
    out.snapshot = TextOf(*snapshot);
    ContainerBoxes(*doc.Page, out.boxes);
    for (const TZukei* f : doc.Selection) {
        out.selection.push_back(EndsOf(f));
        out.selected.push_back(f->selected);
    }
    std::sort(out.freed.begin(), out.freed.end());
    doc.FiguresFreed = nullptr;
    return out;
}

TEST(AreaDeleteTest, ByPlaceGivesWhatThePlainRoadGives)
{
    int cutPages = 0;
    for (const bool indexed : {true, false}) {
        const random_pages::IndexRoad index(indexed);
        for (int s = 0; s < PageCount(); ++s) {
            const unsigned round = 4800u + unsigned(s);
            SCOPED_TRACE(testing::Message() << "page " << round << (indexed ? " indexed" : " walked"));
            const Outcome plain = DeleteIn(round, TAreaDeleteRoad::Plain);
            const Outcome byPlace = DeleteIn(round, TAreaDeleteRoad::ByPlace);
            cutPages += plain.cut ? 1 : 0;
            EXPECT_EQ(byPlace.cut, plain.cut);
            EXPECT_TRUE(byPlace.after == plain.after) << "the documents differ";
            EXPECT_TRUE(plain.snapshot == plain.before);
            EXPECT_TRUE(byPlace.snapshot == byPlace.before) << "the snapshot changed";
            ASSERT_EQ(byPlace.boxes.size(), plain.boxes.size());
            for (std::size_t i = 0; i < plain.boxes.size(); ++i) {
                const auto& [l1, t1, w1, h1] = plain.boxes[i];
                const auto& [l2, t2, w2, h2] = byPlace.boxes[i];
                EXPECT_EQ(Bits(l1) + Bits(t1) + Bits(w1) + Bits(h1), Bits(l2) + Bits(t2) + Bits(w2) + Bits(h2))
                    << "the box of container " << i;
            }
            EXPECT_EQ(byPlace.selection, plain.selection);
            EXPECT_EQ(byPlace.selected, plain.selected);
            EXPECT_EQ(byPlace.freed, plain.freed);
            if (plain.cut) {
                EXPECT_NE(plain.after, plain.before);
            }
        }
    }
    // The pages cut something, most of them.
    EXPECT_GT(cutPages, PageCount());
}

TEST(AreaDeleteTest, ALineOutsideTheLayersStaysWholeAndUntold)
{
    for (const TAreaDeleteRoad road : {TAreaDeleteRoad::Plain, TAreaDeleteRoad::ByPlace}) {
        SCOPED_TRACE(road == TAreaDeleteRoad::Plain ? "plain" : "by place");
        TPageData doc;
        TGLayar* layer = doc.CreateLayer(0, "0", true, true, true, true, true, 1.0);
        auto* inLayer = new TSen(50.0, 0.0, 150.0, 4.0);
        inLayer->UpdateBounds(doc.Reference.get());
        layer->AddChild(inLayer);
        layer->UpdateBounds(doc.Reference.get());
        auto* onPage = new TSen(50.0, 10.0, 150.0, 14.0);
        onPage->UpdateBounds(doc.Reference.get());
        doc.Page->AddChild(onPage);
        auto* grouped = new TSen(50.0, 20.0, 150.0, 24.0);
        grouped->UpdateBounds(doc.Reference.get());
        auto* group = new TGroup();
        group->AddChild(grouped);
        group->UpdateBounds(doc.Reference.get());
        doc.Page->AddChild(group);
        doc.Page->writeLayer = 0;
        doc.RebuildLayerTable();
        doc.Page->UpdateBounds(doc.Reference.get());
        std::vector<const TZukei*> freed;
        doc.FiguresFreed = [&](const TFreedFigures* list) {
            if (list != nullptr)
                list->ForEach([&](const TZukei* f) { freed.push_back(f); });
        };
        const std::size_t pageChildren = doc.Page->children.size();
        TAreaDeletePlan plan = PlanAreaDelete(doc, XY{40.0, -5.0}, XY{60.0, 30.0}, road);
        ApplyAreaDelete(doc, plan);
        doc.FiguresFreed = nullptr;
        // The layer's line loses its end in the area; the others are left as they were.
        EXPECT_EQ(layer->children.size(), 1u);
        EXPECT_NE(layer->children[0], inLayer);
        EXPECT_EQ(doc.Page->children.size(), pageChildren);
        EXPECT_EQ(group->children.size(), 1u);
        EXPECT_EQ(onPage->ends[0].x, 50.0);
        EXPECT_EQ(grouped->ends[0].x, 50.0);
        EXPECT_EQ(freed, std::vector<const TZukei*>{inLayer});
    }
}

}  // namespace
