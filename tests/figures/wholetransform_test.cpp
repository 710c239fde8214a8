/*
 * Checks that transforming a container in one go gives exactly what the longer way gives: select
 * the vertices, transform, deselect. The tests build two equal containers, send one down each
 * road, and compare the written records, the boxes or the drawn pictures. The variant that draws
 * while it transforms is held against a container that is transformed first and drawn afterwards,
 * so on the plain side that order must stay. Each twin is used with its own definitions, never
 * with those of the other.
 */
#include "figures/wholetransform.h"

#include "figures/enko.h"
#include "figures/group.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "platform/recordwriter.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include "tests/common/figure_records.h"
#include "tests/common/random_pages.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <iterator>
#include <random>
#include <utility>

namespace {

using random_pages::Fill;
using random_pages::Twins;

// The plain road: every vertex selected, the container transformed, every
// vertex deselected.
void TransformSelectedWhole(TGroup& group, const double t[7], TGroup* defs)
{
    // Selection comes first because the transform is meant to reach the selected vertices, and it
    // is cleared last so that no selection outlives the call. Any selection the caller had is lost
    // on the way.
    group.SelectAllVertices(true);
    // The qualified name calls the group's own version even when the container is a layer, without
    // virtual dispatch. Of the seven numbers in t, the first five are used.
    group.TGroup::Transform(0.0, 0.0, t[0], t[1], t[2], t[3], t[4], 0, defs);
    group.SelectAllVertices(false);
}

// Compares the figures that the map pairs up. Comparing bytes is stricter than ==, since 0.0 and
// -0.0 count as different, yet a NaN matches another with the same bits.
void ExpectSameBoxes(const Twins& twins)
{
    for (const auto& [a, b] : twins.map) {
        // Bit for bit: the same numbers in the same order.
        const double boxA[4] = {a->left, a->top, a->width, a->height};
        const double boxB[4] = {b->left, b->top, b->width, b->height};
        EXPECT_EQ(std::memcmp(boxA, boxB, sizeof boxA), 0)
            << "box " << boxA[0] << " " << boxA[1] << " " << boxA[2] << " " << boxA[3] << " against " << boxB[0]
            << " " << boxB[1] << " " << boxB[2] << " " << boxB[3];
    }
}

// No vertex is left selected under the container.
int SelectedVertices(const TZukei& f)
{
    // Returns how many vertices are still selected, going down through nested groups. Lines add
    // their two ends, arcs their first centre point and polygons their vertices; figures of other
    // classes add 0.
    int n = 0;
    if (const auto* g = dynamic_cast<const TGroup*>(&f))
        for (const TZukei* child : g->children)
            n += SelectedVertices(*child);
    if (const auto* line = dynamic_cast<const TSen*>(&f))
        n += line->ends[0].selected + line->ends[1].selected;
    if (const auto* arc = dynamic_cast<const TEnko*>(&f))
        n += arc->centre[0].selected;
    if (const auto* polygon = dynamic_cast<const TPolygon*>(&f))
        for (const XY& v : polygon->vertices)
            n += v.selected;
    return n;
}

// The written text serves as the means of comparison: two containers count as equal when their
// records agree line by line.
std::vector<std::string> Records(const TGroup& layer)
{
    TRecordWriter out;
    layer.Write(&out, AnsiString());
    return kuvo_test::Lines(out);
}

TEST(WholeTransform, GivesWhatSelectingTransformingAndDeselectingGive)
{
    // move x, move y, scale x, scale y, turn
    const double transforms[][7] = {
        {0.0, 0.0, 0.01, 0.01, 0.0},   // a layer's scale 1 to 100
        {0.0, 0.0, 1000.0, 1000.0, 0.0},
        {0.0, 0.0, 2.0, 2.0, 0.0},
        {12.5, -3.0, 1.0, 1.0, 0.0},
        {0.0, 0.0, -1.0, 1.0, 0.0},    // ends turned over
        {5.0, 7.0, 0.5, 3.0, 0.7},
    };
    for (const auto& t : transforms) {
        // Variant 3 fills the containers with mixed figures and variant 11 with inserts among
        // them, so the transform also has to deal with block definitions.
        for (unsigned variant : {3u, 11u}) {
            SCOPED_TRACE(testing::Message() << "variant " << variant << " scale " << t[2] << " x " << t[3]
                                            << " turn " << t[4]);
            Twins twins(variant, 400, variant == 3u ? Fill::Mixed : Fill::WithInserts);
            // A selection from before goes either way.
            twins.plain.children[0]->SelectAllVertices(true);
            // The first child of each twin starts out selected. The plain road clears this at its
            // end, and the count of 0 below demands the same of the whole transform.
            twins.indexed.children[0]->SelectAllVertices(true);
            // Taken before the transform, because the check is that the number has changed and not
            // what it becomes.
            const std::uint64_t revision = twins.indexed.Revision();
            TransformSelectedWhole(twins.plain, t, &twins.plainDefs);
            TransformWhole(twins.indexed, 0.0, 0.0, t[0], t[1], t[2], t[3], t[4], 0, &twins.indexedDefs);
            EXPECT_EQ(Records(twins.plain), Records(twins.indexed));
            ExpectSameBoxes(twins);
            EXPECT_EQ(SelectedVertices(twins.indexed), 0);
            EXPECT_NE(twins.indexed.Revision(), revision);
        }
    }
}

TEST(WholeTransform, KeepsTheBoxOfAContainerNotBoundedAutomatically)
{
    const double scale[7] = {0.0, 0.0, 0.25, 0.25, 0.0};
    Twins twins(5, 200, Fill::WithInserts);
    for (TGroup* layer : {static_cast<TGroup*>(&twins.plain), static_cast<TGroup*>(&twins.indexed)}) {
        // With autoBounds off, the box is set to numbers that have nothing to do with the figures
        // inside. It must come through untouched: left stays 1 and does not become 0.25, although
        // the figures are scaled by that factor.
        layer->autoBounds = 0;
        layer->left = 1.0, layer->top = 2.0, layer->width = 3.0, layer->height = 4.0;
    }
    TransformSelectedWhole(twins.plain, scale, &twins.plainDefs);
    TransformWhole(twins.indexed, 0.0, 0.0, 0.0, 0.0, 0.25, 0.25, 0.0, 0, &twins.indexedDefs);
    EXPECT_EQ(Records(twins.plain), Records(twins.indexed));
    ExpectSameBoxes(twins);
    EXPECT_EQ(twins.indexed.left, 1.0);
    EXPECT_EQ(twins.indexed.height, 4.0);
}

TEST(WholeTransform, AnEmptyContainerGetsTheEmptyBox)
{
    TGroup plain, whole;
    // A left edge of 9 stands for a box remaining from earlier contents. The test asks that both
    // ways agree on the result, without fixing the numbers of an empty box, and it passes null for
    // the definitions.
    plain.left = whole.left = 9.0;
    const double scale[7] = {0.0, 0.0, 2.0, 2.0, 0.0};
    TransformSelectedWhole(plain, scale, nullptr);
    TransformWhole(whole, 0.0, 0.0, 0.0, 0.0, 2.0, 2.0, 0.0, 0, nullptr);
    EXPECT_EQ(whole.left, plain.left);
    EXPECT_EQ(whole.width, plain.width);
}

// The picture of a container drawn after the plain road, and as the whole
// transform draws it while it goes.
struct Picture {
    // Has to be declared before the canvas, which receives its address on construction. Members
    // are built in the order of declaration and destroyed in reverse, so the palette outlives the
    // canvas.
    TDPalette palette;
    TDCanvas2d canvas;
    Picture(int width, int height) : canvas(width, height, &palette)
    {
        // The viewport covers the whole bitmap and the window the whole random page, so a scale of
        // 1 fits the page to the picture. The overlay borrows the same bitmap through a raw
        // pointer.
        canvas.SetViewport(0, 0, width, height);
        canvas.SetWindow(0.0, 0.0, random_pages::kWidth, random_pages::kHeight);
        canvas.OverlayCanvas = canvas.Bitmap.get();
        canvas.Clear();
    }
    // A deep copy, so the image returned does not depend on the canvas any longer.
    QImage Image() const { return canvas.Bitmap->Image().copy(); }
};

TEST(WholeTransform, DrawsWhatTheContainerDrawsAfterwards)
{
    struct Case {
        const char* what;
        int width, height;
        double scale;
        bool trueWidth;
        int layerState;  // 0 shown, 1 locked (grey), 2 hidden, 3 selected, 4 a plain group
    };
    const Case cases[] = {
        {"a thumbnail", 70, 50, 0.5, false, 0},
        {"grown", 70, 50, 2.0, false, 0},
        {"a larger picture in true widths", 320, 226, 0.8, true, 0},
        {"locked", 120, 85, 0.5, false, 1},
        {"hidden", 70, 50, 0.5, false, 2},
        {"selected", 120, 85, 1.5, false, 3},
        {"a plain group", 120, 85, 0.7, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Twins twins(7, 600, Fill::WithInserts);
        Picture plain(c.width, c.height), whole(c.width, c.height);
        TGroup plainGroup, wholeGroup;
        TGroup* a = &twins.plain;
        TGroup* b = &twins.indexed;
        if (c.layerState == 4) {
            // The layers' children handed to plain groups for the test.
            plainGroup.children.swap(twins.plain.children);
            wholeGroup.children.swap(twins.indexed.children);
            a = &plainGroup;
            b = &wholeGroup;
        }
        // Sets the flags before either side is transformed or drawn. For the plain group case the
        // layers are empty by now, so the flags have no influence on the picture.
        for (TGLayar* layer : {&twins.plain, &twins.indexed}) {
            layer->edit = c.layerState == 1 ? 0 : 1;
            layer->show = c.layerState == 2 ? 0 : 1;
            layer->selected = c.layerState == 3 ? 1 : 0;
        }
        const double t[7] = {0.0, 0.0, c.scale, c.scale, 0.0};
        TransformSelectedWhole(*a, t, &twins.plainDefs);
        a->Draw(&plain.canvas, &twins.plainDefs, c.trueWidth);
        // Transforms and draws in a single call, so the canvas must be ready beforehand. The
        // records and pending counts are compared as well, since drawing on the way must not leave
        // the container in another state.
        TransformWholeAndDraw(*b, 0.0, 0.0, 0.0, 0.0, c.scale, c.scale, 0.0, 0, &twins.indexedDefs, &whole.canvas,
                              c.trueWidth);
        EXPECT_EQ(Records(*a), Records(*b));
        EXPECT_EQ(a->pendingCount, b->pendingCount);
        const QImage expected = plain.Image(), drawn = whole.Image();
        EXPECT_TRUE(expected == drawn);
        // A picture that drew nothing would prove nothing.
        int ink = 0;
        // Counts the pixels that differ from the top left corner. A hidden layer must give 0, and
        // the others more than a twentieth of the area: for 70 x 50 that is more than 175 of 3500
        // pixels.
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                ink += expected.pixel(x, y) != expected.pixel(0, 0);
        if (c.layerState == 2)
            EXPECT_EQ(ink, 0);
        else
            EXPECT_GT(ink, expected.width() * expected.height() / 20);
        if (c.layerState == 4) {
            // Hands the figures back before the two plain groups go out of scope, so that each
            // list ends up in the layer it came from.
            plainGroup.children.swap(twins.plain.children);
            wholeGroup.children.swap(twins.indexed.children);
        }
    }
}

// A small picture of many figures is drawn last first, leaving out the
// lines and arcs that later ones paint over: random crowded layers of every
// kind of figure, in many colours and line types, with end marks, labels
// and fills, some layers locked (grey), on pictures of many sizes and with
// the colour-coded line types, give the picture the plain road gives, pixel
// for pixel.
TEST(WholeTransform, ACrowdedPictureIsTheOneDrawingEveryFigureGives)
{
    const int pages = random_pages::PagesToRun("KUVO_LAST_FIRST_PAGES", 150);
    const int lineTypes[] = {1, 1, 1, 13, 14, 10, 2, 5, 9, 11, 12, 0};
    const struct {
        int width, height;
    } sizes[] = {{70, 50}, {130, 90}, {64, 64}, {65, 7}, {1, 1}, {200, 141}};
    const double scales[] = {0.5, 2.0, 1.0, 0.01, 30.0, -1.0};
    for (int page = 0; page < pages; ++page) {
        // The seed depends on the page number alone, 17 for page 0 and 7936 for page 1, so a page
        // that fails can be run again with the same choices.
        std::mt19937 random{unsigned(page) * 7919u + 17u};
        const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        const auto& size = sizes[pick(int(std::size(sizes)))];
        const double scale = scales[pick(int(std::size(scales)))];
        // Gives between 50 and 3049 figures, which on the smallest picture all fall on a single
        // pixel.
        const int figures = 50 + pick(3000);
        // Mostly plain lines and arcs, now and then another kind among them.
        const bool crowdOnly = pick(3) == 0;
        const bool colourCoded = pick(4) == 0;
        const bool grey = pick(5) == 0;
        SCOPED_TRACE(testing::Message() << "page " << page << " picture " << size.width << " x " << size.height
                                        << " scale " << scale << " figures " << figures);
        Twins twins(unsigned(page), 0);
        for (auto [layer, defs] :
             {std::pair{&twins.plain, &twins.plainDefs}, std::pair{&twins.indexed, &twins.indexedDefs}}) {
            // Builder and looks start from the same seeds for each twin, which makes the two
            // layers equal figure by figure. Drawing these choices from the outer generator would
            // give the second twin different figures.
            random_pages::Builder builder(unsigned(page) + 1000u);
            std::mt19937 looks{unsigned(page)};
            const auto look = [&looks](int n) { return std::uniform_int_distribution<int>(0, n - 1)(looks); };
            for (int i = 0; i < figures; ++i) {
                // Nine times in ten the kind is 13 or 3, and otherwise any from 0 to 13. On a page
                // with crowdOnly set the first draw is skipped, which does no harm as both twins
                // skip it alike.
                const int kind = crowdOnly || look(10) != 0 ? (look(2) == 0 ? 13 : 3) : look(14);
                TZukei* f = builder.Figure(kind, *defs);
                // Eight colours, from 0 up to 0x203040 * 7 = 0xE151C0, which still fits a positive
                // 32-bit number.
                f->penColor = std::int32_t(0x203040 * look(8));
                f->lineType = std::uint8_t(lineTypes[look(int(std::size(lineTypes)))]);
                if (auto* line = dynamic_cast<TSen*>(f)) {
                    if (look(40) == 0)
                        line->ends[look(2)].markKind = 1 + look(3);
                    if (look(60) == 0)
                        line->labelMode = std::uint8_t(1 + look(2));
                } else if (auto* arc = dynamic_cast<TEnko*>(f)) {
                    if (look(40) == 0)
                        arc->startPoint.markKind = 1 + look(3);
                    if (look(30) == 0)
                        arc->fillFlag = 1, arc->brushColor = std::int32_t(0x102030 * look(8));
                    if (look(50) == 0)
                        arc->outlineFlag = 0;
                }
                layer->AddChild(f);
            }
            // Follows the last AddChild, so the box covers the figures with the looks they have
            // just been given.
            layer->UpdateBounds(defs);
            // A locked layer is drawn grey.
            layer->edit = grey ? 0 : 1;
        }
        Picture plain(size.width, size.height), whole(size.width, size.height);
        for (Picture* p : {&plain, &whole})
            p->canvas.ColorCodedLines = colourCoded;
        const double t[7] = {0.0, 0.0, scale, scale, 0.0};
        TransformSelectedWhole(twins.plain, t, &twins.plainDefs);
        twins.plain.Draw(&plain.canvas, &twins.plainDefs, false);
        TransformWholeAndDraw(twins.indexed, 0.0, 0.0, 0.0, 0.0, scale, scale, 0.0, 0, &twins.indexedDefs,
                              &whole.canvas, false);
        // Asserts rather than expects, so the run ends at the first page that differs and the
        // trace names its size, scale and number of figures.
        ASSERT_EQ(Records(twins.plain), Records(twins.indexed));
        ASSERT_TRUE(plain.Image() == whole.Image());
    }
}

}  // namespace
