// The container's operations on whole trees: z-order, delete, cut, copy and
// paste of listed figures, conversions, picture and graph walks.

#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/frontmoves.h"
#include "figures/graph.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sikaku.h"
#include "platform/pngimage.h"
#include "render/mixstream.h"
#include "tests/common/pictures.h"
#include "tests/common/screen_canvas.h"
#include "tests/figures/tree_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tree_test;

// Angles in these tests are built from this in radians: the arcs take their start and sweep that
// way, so kPi / 20 is a step of nine degrees.
constexpr double kPi = 3.141592653589793;

// The line is handed over as a raw pointer and belongs to whichever container or caller takes it.
// The type is narrowed to one byte, so values from 0 to 255 come through unchanged.
TSen* LineOfType(int type)
{
    TSen* line = NewLine(0, 0, 10, 10);
    line->lineType = static_cast<std::uint8_t>(type);
    return line;
}

// One number serves as both character width and height. UpdateBounds runs last so that the box is
// taken from the final text, place and size; a caller that changes the text afterwards, as with
// SetAngle, has to bound it again.
TMoji* NewText(const char* text, double x = 0, double y = 0, double height = 3)
{
    auto* t = new TMoji();
    t->SetText(text);
    t->SetX1(x);
    t->SetY1(y);
    t->SetCharWidth(height);
    t->SetCharHeight(height);
    t->SetSpacing(0);
    t->UpdateBounds(nullptr);
    return t;
}

// Vertices are added in the order given, and that order later decides which corner is which when a
// polygon becomes a rectangle. Unlike NewText and NewArc, no UpdateBounds is called here.
TPolygon* NewPolygon(std::initializer_list<XY> points)
{
    auto* p = new TPolygon();
    for (const XY& v : points)
        p->AddVertex(v.x, v.y);
    return p;
}

// Four corners, 20 wide and 10 high rather than a true square. The conversion test relies on these
// sizes: cells of 5 by 2 then give 4 and 5 tiles.
TPolygon* Square4()
{
    return NewPolygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
}

// Start and sweep are in radians. With full left at 0 the converted polygon gets the centre as an
// extra first vertex, which the vertex counts below take into account.
TEnko* NewArc(double cx, double cy, double r, double start, double sweep, int full = 0)
{
    auto* a = new TEnko();
    a->centre[0].x = cx;
    a->centre[0].y = cy;
    a->radius = r;
    a->startAngle = start;
    a->arcAngle = sweep;
    a->fullCircle = full;
    a->UpdateBounds(nullptr);
    return a;
}

// A snapshot of the child list as a vector, so that an order can be compared with a literal list
// in one EXPECT_EQ. The pointers still belong to the group.
std::vector<TZukei*> Children(const TGroup& g)
{
    return std::vector<TZukei*>(g.children.begin(), g.children.end());
}

// ------------------------------------------------------------------ z-order

TEST(TreeOrder, CutLinesAndRectanglesGoOnTopTextsAfterThem)
{
    TSen* cut = LineOfType(11);
    auto* face = new TSikaku();
    TMoji* text = NewText("A");
    TSen* plain = LineOfType(1);
    TSen* innerCut = LineOfType(10);
    TSen* innerPlain = LineOfType(2);
    TGroup* inner = Holding({innerCut, innerPlain});
    std::unique_ptr<TGLayar> layer(Holding<TGLayar>({cut, face, text, plain, inner}));
    layer->BringCutLinesToFront();
    // Rectangles end up behind the plain figures and cut lines behind the rectangles, so face
    // comes before cut although cut stood first in the list. The inner group keeps its place
    // between the others and is put in order within itself.
    EXPECT_EQ(Children(*layer), (std::vector<TZukei*>{text, plain, inner, face, cut}));
    EXPECT_EQ(Children(*inner), (std::vector<TZukei*>{innerPlain, innerCut}));

    layer->BringTextsToFront();
    // The second reorder starts from the result of the first: text moves from the first place to
    // the last, and the rest, cut line included, keep their order.
    EXPECT_EQ(Children(*layer), (std::vector<TZukei*>{plain, inner, face, cut, text}));
}

TEST(TreeOrder, ListedFiguresToTheFrontOrTheBack)
{
    TSen *a = NewLine(0, 0, 1, 1), *b = NewLine(0, 0, 2, 2), *c = NewLine(0, 0, 3, 3), *d = NewLine(0, 0, 4, 4);
    std::unique_ptr<TGroup> g(Holding({a, b, c, d}));
    TList listed = {d, b};  // the selection's order does not matter
    g->SendToBack(&listed, true);
    // The list names d before b, yet b comes first, because the moved figures keep the order they
    // had in the container. The same holds for the three moves that follow.
    EXPECT_EQ(Children(*g), (std::vector<TZukei*>{b, d, a, c}));
    g->BringToFront(&listed, true);
    EXPECT_EQ(Children(*g), (std::vector<TZukei*>{a, c, b, d}));
    // On a flat group these two calls must give the same orders as SendToBack and BringToFront
    // above; the groups-as-units flag has nothing to decide here.
    g->MoveListedToStart(&listed);
    EXPECT_EQ(Children(*g), (std::vector<TZukei*>{b, d, a, c}));
    g->MoveListedToEnd(&listed);
    EXPECT_EQ(Children(*g), (std::vector<TZukei*>{a, c, b, d}));
}

TEST(TreeOrder, GroupsMoveAsUnitsOrAreWalkedIntoLayersAlways)
{
    TSen *x = NewLine(0, 0, 1, 1), *y = NewLine(0, 0, 2, 2), *top = NewLine(0, 0, 3, 3);
    TGroup* group = Holding({x, y});
    TGLayar* layer = Holding<TGLayar>({group, top});
    std::unique_ptr<TGPage> page(Holding<TGPage>({layer}));
    // The group and one of its own members are listed together, so the flag of the next two calls
    // decides which of the two entries has an effect.
    TList listed = {group, x};

    page->BringToFront(&listed, false);  // the group stays; x moves inside it
    EXPECT_EQ(Children(*layer), (std::vector<TZukei*>{group, top}));
    EXPECT_EQ(Children(*group), (std::vector<TZukei*>{y, x}));
    EXPECT_EQ(Children(*page), (std::vector<TZukei*>{layer}));

    page->BringToFront(&listed, true);  // the group moves as one figure
    EXPECT_EQ(Children(*layer), (std::vector<TZukei*>{top, group}));
    EXPECT_EQ(Children(*group), (std::vector<TZukei*>{y, x}));
}

// Declared ahead because the reorder tests use it before its definition, further down beside the
// deletion tests.
void Gather(TGroup& g, TList& out);

// The plain road of the reorder: in every container walked into, the
// listed children to the end or the start by a stable partition, looked up
// in an ordered set.
void PlainMoveListed(TGroup& g, const std::set<const TZukei*>& listed, bool groupsAsUnits, bool toEnd)
{
    // Inner containers are put in order before this list. The recursion reorders the inner lists
    // and leaves g.children alone, so the loop's iterator stays valid.
    for (TZukei* child : g.children) {
        auto* inner = dynamic_cast<TGroup*>(child);
        // Layers and pages are entered whatever groupsAsUnits says; the flag decides for plain
        // groups alone. The class has to be asked for, since all three answer to the cast to
        // TGroup.
        const bool layerOrPage = dynamic_cast<TGLayar*>(child) != nullptr || dynamic_cast<TGPage*>(child) != nullptr;
        if (inner != nullptr && (layerOrPage || !groupsAsUnits))
            PlainMoveListed(*inner, listed, groupsAsUnits, toEnd);
    }
    const auto walked = [&](const TZukei* f) {
        const bool layerOrPage = dynamic_cast<const TGLayar*>(f) != nullptr || dynamic_cast<const TGPage*>(f) != nullptr;
        return dynamic_cast<const TGroup*>(f) != nullptr && (layerOrPage || !groupsAsUnits);
    };
    // A container that is walked into does not move itself, even when listed: its entry is passed
    // over and its members are looked up instead.
    const auto noted = [&](const TZukei* f) { return !walked(f) && listed.count(f) != 0; };
    // stable_partition puts the elements answering true first and keeps the order on both sides.
    // Moving to the end therefore asks for the figures not noted: a, b, c, d with b and d listed
    // becomes a, c, b, d.
    if (toEnd)
        std::stable_partition(g.children.begin(), g.children.end(), [&](const TZukei* f) { return !noted(f); });
    else
        std::stable_partition(g.children.begin(), g.children.end(), noted);
}

// The reorder notes the listed children by their positions in one walk:
// on random pages of layers holding lines and groups (groups inside
// groups), with random lists (groups, members, figures listed twice, a
// null entry), every list ends as the plain road orders it.
TEST(TreeOrder, ListedFiguresMoveAsThePlainPartitionMovesThem)
{
    for (int drawing = 1; drawing <= 60; ++drawing) {
        SCOPED_TRACE("drawing " + std::to_string(drawing));
        // The drawing number is the seed, so a failure named by the trace can be built again
        // exactly.
        std::mt19937 r(drawing);
        // The engine is captured by reference, so the page depends on the state r has at the call,
        // and building it moves that state on.
        const auto makePage = [&r] {
            auto* page = new TGPage();
            for (int l = 0; l < 2; ++l) {
                auto* layer = new TGLayar();
                const int count = 20 + int(r() % 300);
                for (int i = 0; i < count; ++i) {
                    if (r() % 8 == 0) {
                        auto* g = new TGroup();
                        // Three members, about one in four of them a group holding a single line.
                        // This gives lists two groups deep, which the reorder with groupsAsUnits
                        // false has to enter.
                        for (int k = 0; k < 3; ++k)
                            g->AddChild(r() % 4 == 0 ? static_cast<TZukei*>(Holding({NewLine(0, 0, 1, k)}))
                                                     : NewLine(0, 0, k, 1));
                        layer->AddChild(g);
                    } else {
                        layer->AddChild(NewLine(0, 0, i, 1));
                    }
                }
                page->AddChild(layer);
            }
            return std::unique_ptr<TGPage>(page);
        };
        // The engine is put back to one seed before each of the two builds, so both pages come out
        // with the same structure while sharing no figure. The draws of the rounds below go on
        // from where the second build stopped.
        const std::uint32_t built = r();
        r = std::mt19937(built);
        std::unique_ptr<TGPage> fast = makePage();
        r = std::mt19937(built);
        std::unique_ptr<TGPage> plain = makePage();
        // Six reorders run on the same pair of pages, so later rounds start from lists already
        // shuffled by earlier ones.
        for (int round = 0; round < 6; ++round) {
            TList fastAll, plainAll;
            // Gathered before the move, entry i of one list is the twin of entry i of the other.
            // This numbering is what lets two trees with different pointers be compared.
            Gather(*fast, fastAll);
            Gather(*plain, plainAll);
            ASSERT_EQ(fastAll.size(), plainAll.size());
            TList listed;
            std::set<const TZukei*> plainListed;
            // About one round in three draws as many picks as half the figures; the others draw 1
            // to 20. Picks are drawn with repetition, so listed may hold a figure twice where the
            // set holds it once.
            const std::size_t picks = r() % 3 == 0 ? fastAll.size() / 2 : 1 + r() % 20;
            for (std::size_t i = 0; i < picks; ++i) {
                const std::size_t at = r() % fastAll.size();
                listed.push_back(fastAll[at]);
                plainListed.insert(plainAll[at]);
            }
            // The null goes into the list under test alone; the plain set has no counterpart, so
            // the entry must change nothing.
            listed.push_back(nullptr);
            const bool groupsAsUnits = r() % 2 == 0, toEnd = r() % 2 == 0;
            if (toEnd)
                fast->BringToFront(&listed, groupsAsUnits);
            else
                fast->SendToBack(&listed, groupsAsUnits);
            PlainMoveListed(*plain, plainListed, groupsAsUnits, toEnd);
            // The same figures in the same places: compared by where each
            // stood before, through the two gatherings.
            std::map<const TZukei*, std::size_t> fastAt, plainAt;
            // Both maps lead from a figure to its position before the move. A figure and its twin
            // share that number, so equal numbers at equal places mean equal orders.
            for (std::size_t i = 0; i < fastAll.size(); ++i) {
                fastAt[fastAll[i]] = i;
                plainAt[plainAll[i]] = i;
            }
            TList fastNow, plainNow;
            Gather(*fast, fastNow);
            Gather(*plain, plainNow);
            for (std::size_t i = 0; i < fastNow.size(); ++i)
                ASSERT_EQ(fastAt[fastNow[i]], plainAt[plainNow[i]]) << "round " << round << ", entry " << i;
        }
    }
}

// A random figure of the kinds the cut lines and texts reorders tell apart:
// lines of every sort of line type, rectangles (some of a cut line's type),
// texts and, while depth allows, groups of such figures.
TZukei* FrontFigure(std::mt19937& r, int depth)
{
    // One draw in ten asks for a group. At depth 0 that draw falls through to the texts below,
    // which ends the recursion and makes texts three in ten there instead of two.
    const int kind = int(r() % 10);
    if (kind == 0 && depth > 0) {
        auto* g = new TGroup();
        // From 0 to 5 members, so empty groups turn up too and both roads have to pass through
        // them.
        const int count = int(r() % 6);
        for (int i = 0; i < count; ++i)
            g->AddChild(FrontFigure(r, depth - 1));
        return g;
    }
    if (kind <= 2)
        return NewText("t");
    if (kind == 3) {
        auto* face = new TSikaku();
        // A third of the rectangles get a type from 10 to 12, which overlaps the cut lines' types
        // 10 and 11. The reorder must still tell a rectangle from a line by its class and not by
        // this number.
        face->lineType = static_cast<std::uint8_t>(r() % 3 == 0 ? 10 + r() % 3 : 1);
        return face;
    }
    // Types 10 and 11 are the ones the first test treats as cut lines. 9 lies just below them and
    // 255 is the largest value the byte holds, so a wrong range check would show at either end.
    const int types[] = {1, 2, 9, 10, 11, 255};
    return LineOfType(types[r() % std::size(types)]);
}

// The reorders of cut lines and texts worked out ahead (figures/frontmoves.h)
// beside the tree's own walks: on random pages of layers (some put in order
// first and given a few figures anywhere, as a drawing is after the command
// once), both leave every list in the same order and tell the same figures
// moved, in the same order; the page then in order names no move. The lists
// are looked at in one walk and, every list of four or more, in parts side
// by side.
TEST(TreeOrder, MovesWorkedOutAheadOrderAsTheWalksOrder)
{
    // The setting put back however the test ends.
    struct Kept {
        // partMinimum is static and shared by the whole program. A failed ASSERT returns from the
        // test at once, so the value is put back by a destructor, which runs on that way out as
        // well.
        std::size_t partMinimum = TFrontMovesSettings::partMinimum;
        ~Kept() { TFrontMovesSettings::partMinimum = partMinimum; }
    } kept;
    // The first pass runs with the setting as found, the second with 4, low enough for the small
    // lists made here to be split into parts.
    for (const std::size_t inParts : {kept.partMinimum, std::size_t(4)}) {
        TFrontMovesSettings::partMinimum = inParts;
        // Pairs the function that works the moves out ahead with the member function that walks
        // the tree for the same purpose, so both kinds of reorder run through one test body.
        struct Road {
            const char* name;
            TFrontMoves (*moves)(TGroup&);
            void (TGroup::*walk)(TList*);
        };
        const Road roads[] = {{"cut lines", CutLinesToFrontMoves, &TGroup::BringCutLinesToFront},
                              {"texts", TextsToFrontMoves, &TGroup::BringTextsToFront}};
        for (const Road& road : roads) {
            for (int drawing = 1; drawing <= 150; ++drawing) {
                SCOPED_TRACE(std::string(road.name) + ", drawing " + std::to_string(drawing) + ", parts from " +
                             std::to_string(inParts));
                const std::uint32_t built = std::uint32_t(drawing) * 7717u;
                // Each call starts its own engine from the seed it is given, so two calls with the
                // same number build matching pages.
                const auto makePage = [&road](std::uint32_t from) {
                    std::mt19937 r(from);
                    auto page = std::make_unique<TGPage>();
                    const int layers = 1 + int(r() % 2);
                    for (int l = 0; l < layers; ++l) {
                        auto* layer = new TGLayar();
                        const int count = int(r() % 40);
                        for (int i = 0; i < count; ++i)
                            layer->AddChild(FrontFigure(r, 2));
                        page->AddChild(layer);
                        // About half the layers are first put in order by the walk, with no list
                        // of moved figures asked for. Then 0 to 3 figures go in anywhere, from
                        // position 0 up to the end of the list.
                        if (r() % 2 == 0) {
                            (layer->*road.walk)(nullptr);
                            const int extra = int(r() % 4);
                            for (int i = 0; i < extra; ++i)
                                layer->InsertChild(int(r() % (layer->children.size() + 1)), FrontFigure(r, 1));
                        }
                    }
                    return page;
                };
                std::unique_ptr<TGPage> fast = makePage(built), plain = makePage(built);
                TList fastAll, plainAll;
                Gather(*fast, fastAll);
                Gather(*plain, plainAll);
                ASSERT_EQ(fastAll.size(), plainAll.size());
                // Positions are noted before either reorder, since the pointers of the two pages
                // differ and a place in the old order is what twins have in common.
                std::map<const TZukei*, std::size_t> fastAt, plainAt;
                for (std::size_t i = 0; i < fastAll.size(); ++i) {
                    fastAt[fastAll[i]] = i;
                    plainAt[plainAll[i]] = i;
                }
                TList fastMoved, plainMoved;
                // Two steps: road.moves looks at the page and returns the moves, and
                // MakeFrontMoves carries them out and reports the moved figures. The walk on the
                // plain page does both at once.
                MakeFrontMoves(road.moves(*fast), &fastMoved);
                (plain.get()->*road.walk)(&plainMoved);
                TList fastNow, plainNow;
                Gather(*fast, fastNow);
                Gather(*plain, plainNow);
                ASSERT_EQ(fastNow.size(), plainNow.size());
                for (std::size_t i = 0; i < fastNow.size(); ++i)
                    ASSERT_EQ(fastAt[fastNow[i]], plainAt[plainNow[i]]) << "entry " << i;
                // The reported figures are compared in number and order too, again by their old
                // positions, so two correct final orders with differing reports still fail.
                ASSERT_EQ(fastMoved.size(), plainMoved.size());
                for (std::size_t i = 0; i < fastMoved.size(); ++i)
                    ASSERT_EQ(fastAt[fastMoved[i]], plainAt[plainMoved[i]]) << "moved " << i;
                EXPECT_TRUE(road.moves(*fast).empty());
            }
        }
    }
}

// --------------------------------------------------------- picture numbers

TEST(TreePictures, RemovedPictureNumbersAreClosedUp)
{
    // With picture 3 removed, a figure that used 3 ends at -1, and higher numbers drop by one: 4
    // becomes 3 and 7 becomes 6. Lower numbers and -1, meaning no picture, stay as they are.
    struct Case {
        int before, after;
    };
    const Case cases[] = {{0, 0}, {2, 2}, {3, -1}, {4, 3}, {7, 6}, {-1, -1}};
    auto* group = new TGroup();
    std::unique_ptr<TGroup> root(Holding({group}));
    std::vector<TZukei*> figures;
    for (const Case& k : cases) {
        // The three kinds of figure that carry a picture number. All are added one group below the
        // root, so the renumbering has to go down the tree.
        TZukei* kinds[] = {Square4(), new TSikaku(), new TDPath()};
        for (TZukei* f : kinds) {
            f->imageIndex = k.before;
            group->AddChild(f);
            figures.push_back(f);
        }
    }
    TSen* line = NewLine(0, 0, 1, 1);
    line->imageIndex = 3;
    root->AddChild(line);

    root->RenumberImageRefs(3, -1);
    // Figures were added three to a case, so i / 3 finds the case and i % 3 the kind: figure 10 is
    // case 3, kind 1, a rectangle going from 4 to 3.
    for (std::size_t i = 0; i < figures.size(); ++i)
        EXPECT_EQ(figures[i]->imageIndex, cases[i / 3].after) << "case " << i / 3 << " kind " << i % 3;
    EXPECT_EQ(line->imageIndex, 3) << "a line carries no picture";

    // The same walk starting from a page: it must pass through the layer to reach the polygon,
    // where 5 becomes 4.
    TGPage page;
    TPolygon* p = Square4();
    p->imageIndex = 5;
    page.AddChild(Holding<TGLayar>({p}));
    page.RenumberImageRefs(3, -1);
    EXPECT_EQ(p->imageIndex, 4);
}

// ------------------------------------------------ delete, cut, copy, paste

TEST(TreeEditing, DeleteOneLevelOrTheWholeTree)
{
    TSen *a = NewLine(0, 0, 10, 10), *b = NewLine(20, 20, 30, 30), *deep = NewLine(50, 50, 60, 60);
    TGroup* inner = Holding({deep, NewLine(5, 5, 6, 6)});
    std::unique_ptr<TGroup> g(Holding({a, inner, b}));
    TList listed = {b, deep};

    g->DeleteListed(&listed, nullptr);  // deep lies one level down: stays
    EXPECT_EQ(Children(*g), (std::vector<TZukei*>{a, inner}));
    EXPECT_EQ(inner->GetCount(), 2);
    // b lay between 20 and 30, inside the span of a and inner, so the box keeps reaching 60.
    ExpectBounds(*g, {0, 0, 60, 60});

    listed = {deep};
    g->DeleteListedInTree(&listed, nullptr);
    EXPECT_EQ(inner->GetCount(), 1);
    // With deep gone, inner spans 5 to 6 and a spans 0 to 10. The outer box shrinks to 10, so a
    // deletion one level down is carried up to the containers above.
    ExpectBounds(*g, {0, 0, 10, 10});
}

// Every container's box in a against the one in b (a copy of the tree
// bounded in full), with the path of containers in the message.
void ExpectSameBoxes(const TGroup& a, const TGroup& b, const std::string& path)
{
    // A failed ASSERT leaves this call, so the loop below does not index past the end of b's
    // shorter list.
    ASSERT_EQ(a.children.size(), b.children.size()) << path;
    // The edges are compared exactly, with no tolerance: a box derived from the kept child boxes
    // has to equal the fully computed one to the last bit.
    EXPECT_EQ(a.HasBox(), b.HasBox()) << path;
    EXPECT_EQ(a.left, b.left) << path;
    EXPECT_EQ(a.top, b.top) << path;
    EXPECT_EQ(a.width, b.width) << path;
    EXPECT_EQ(a.height, b.height) << path;
    // The unchecked cast of b's child relies on b being a copy of the same tree, where the child
    // at the same position is a container too. The path grows by the position, as in layer/3/4.
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (const auto* inner = dynamic_cast<const TGroup*>(a.children[i]))
            ExpectSameBoxes(*inner, static_cast<const TGroup&>(*b.children[i]), path + "/" + std::to_string(i));
}

// Every figure of the tree, containers included, in tree order.
void Gather(TGroup& g, TList& out)
{
    // A container comes before its members, and g itself is not in the list. Two trees of the same
    // build therefore give lists that match entry by entry.
    for (TZukei* child : g.children) {
        out.push_back(child);
        if (auto* inner = dynamic_cast<TGroup*>(child))
            Gather(*inner, out);
    }
}

// A figure of the tree (or of its top level), half the time the one
// reaching farthest right or up (an edge of its container's box).
TZukei* PickToDelete(TGroup& g, std::mt19937& r, bool inTree)
{
    // There must be at least one figure to pick, since an empty list would make the remainder
    // below divide by zero. The deletion loop holds to this by stopping once the layer has no
    // children.
    TList all;
    if (inTree)
        Gather(g, all);
    else
        all = g.children;
    if (r() % 2 == 0)
        return all[r() % all.size()];
    const bool right = r() % 2 == 0;
    return *std::max_element(all.begin(), all.end(), [right](const TZukei* p, const TZukei* q) {
        return right ? p->left + p->width < q->left + q->width : p->top + p->height < q->top + q->height;
    });
}

// A deletion takes a container's box from the boxes its children keep
// rather than bounding them again: after many deletions by every road, of
// figures on the boxes' edges and inside them, at the origin and far from
// it (where the edges are rounded), each container's box is the one a full
// bounding gives, and the layer's index finds every child a plain walk
// finds. Among them inserts that draw nothing, which have no box, alone and
// in groups of their own.
TEST(TreeEditing, DeletionsLeaveTheBoxesAFullBoundingGives)
{
    struct Road {
        const char* name;
        void (*apply)(TGLayar&, std::mt19937&);
    };
    const Road roads[] = {
        {"one child", [](TGLayar& l, std::mt19937& r) { l.DeleteChild(PickToDelete(l, r, false), nullptr); }},
        {"listed at the top",
         [](TGLayar& l, std::mt19937& r) {
             // Both picks are made before anything is deleted and may name the same figure, so the
             // list can hold it twice.
             TList listed{PickToDelete(l, r, false), PickToDelete(l, r, false)};
             l.DeleteListed(&listed, nullptr);
         }},
        {"listed in the tree",
         [](TGLayar& l, std::mt19937& r) {
             TList listed{PickToDelete(l, r, true)};
             l.DeleteListedInTree(&listed, nullptr);
         }},
        {"a set at the top",
         [](TGLayar& l, std::mt19937& r) { l.DeleteListed(TFigureSet{PickToDelete(l, r, false)}, nullptr); }},
        {"a set in the tree",
         [](TGLayar& l, std::mt19937& r) {
             // In the tree the two picks may also be a group and one of its own members, so
             // deleting the group must not leave the other entry to be freed again.
             l.DeleteListedInTree(TFigureSet{PickToDelete(l, r, true), PickToDelete(l, r, true)}, nullptr);
         }},
        {"children at their positions",
         [](TGLayar& l, std::mt19937& r) {
             // The picks come from the top level, so find meets each of them and the difference is
             // a true position.
             const auto positionOf = [&l](const TZukei* f) {
                 return std::uint32_t(std::find(l.children.begin(), l.children.end(), f) - l.children.begin());
             };
             std::vector<std::uint32_t> positions{positionOf(PickToDelete(l, r, false)),
                                                  positionOf(PickToDelete(l, r, false))};
             // The positions go in ascending and without repeats: picks at 7 and 3 become 3, 7,
             // and two picks at 5 become a single 5.
             std::sort(positions.begin(), positions.end());
             positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
             l.DeleteChildrenAt(positions);
         }},
    };
    for (const Road& road : roads) {
        for (const double origin : {0.0, 1.0e7}) {
            SCOPED_TRACE(std::string(road.name) + (origin == 0.0 ? ", at the origin" : ", far out"));
            std::mt19937 r(7);
            // Lines run up to 5 in either direction from their start, so end points may lie left
            // of or below it and a little outside the 100 by 100 field.
            std::uniform_real_distribution<double> at(origin, origin + 100.0), size(-5.0, 5.0);
            const auto line = [&] {
                const double x = at(r), y = at(r);
                return NewLine(x, y, x + size(r), y + size(r));
            };
            // Naming no definition: no box, at its insertion point.
            TGReference none;
            const auto nothing = [&] {
                const double x = at(r), y = at(r);
                TBlock* insert = Insert(3, x, y);
                insert->UpdateBounds(&none);
                return insert;
            };
            TGLayar layer;
            // The branches are tried in order. Among 120 children this gives 6 lone empty inserts,
            // 6 groups of such inserts, 12 groups of lines of which 6 hold a further group, and
            // the one at 55; the rest are points and lines.
            for (int i = 0; i < 120; ++i) {
                if (i % 20 == 7) {
                    layer.AddChild(nothing());
                } else if (i % 20 == 17) {
                    layer.AddChild(Holding({nothing(), nothing()}));
                } else if (i % 10 == 3) {
                    // Groups of lines, some with a group inside.
                    auto* g = new TGroup();
                    for (int k = 0; k < 4; ++k)
                        g->AddChild(line());
                    if (i % 20 == 3)
                        g->AddChild(Holding({line(), line(), NewPoint(at(r), at(r))}));
                    layer.AddChild(g);
                } else if (i == 55) {
                    // A box of its own kept whatever its members.
                    auto* kept = Holding({line(), line()});
                    kept->autoBounds = 0;
                    // Lines reach at most 5 before the origin, so this group alone sets the
                    // layer's left edge. When it is deleted, that edge must jump back to what the
                    // remaining children give.
                    kept->left = origin - 50.0;
                    layer.AddChild(kept);
                } else {
                    layer.AddChild(i % 7 == 0 ? static_cast<TZukei*>(NewPoint(at(r), at(r))) : line());
                }
            }
            // Boxes and index are built once, before the first deletion. From here on the layer is
            // not bounded in full again, so what is checked below is what the deletions themselves
            // keep up.
            layer.UpdateBounds(nullptr);
            layer.PrepareIndex(nullptr);
            while (!layer.children.empty()) {
                road.apply(layer, r);
                // The full bounding is done on a clone: on the layer itself it would overwrite the
                // boxes under test and hide a wrong one.
                std::unique_ptr<TGroup> plain(static_cast<TGroup*>(layer.Clone()));
                plain->UpdateBounds(nullptr);
                ExpectSameBoxes(layer, *plain, "layer");
                std::vector<std::uint32_t> near;
                // The window reaches 100 beyond the field on all sides, so all remaining children
                // should be found, the inserts without a box included. Comparing the counts shows
                // an entry lost or left over.
                layer.ChildrenNear(origin - 100.0, origin - 100.0, origin + 200.0, origin + 200.0, near, nullptr);
                EXPECT_EQ(near.size(), layer.children.size());
                // Stops at the first deletion that goes wrong, since the following ones would
                // start from a bad box and bury the first message.
                if (HasFailure())
                    return;
            }
            ExpectBounds(layer, {0, 0, 0, 0});
        }
    }
}

TEST(TreeEditing, CopyCutAndPaste)
{
    // The last argument is the pen colour. It serves as a mark that a clone carries over, so the
    // test can tell which figure a copy came from.
    TSen *a = NewLine(0, 0, 10, 10, 1), *b = NewLine(0, 0, 20, 20, 2), *deep = NewLine(0, 0, 30, 30, 3);
    TGroup* inner = Holding({deep});
    std::unique_ptr<TGroup> g(Holding({a, inner, b}));
    TList listed = {b, deep, a};

    TList out;
    // The result is 3 while just two clones land in out, so it cannot be read as the number of
    // copies made. deep is listed but lies one level down and is passed over.
    EXPECT_EQ(g->CopyListed(&listed, &out), 3);
    ASSERT_EQ(out.size(), 2u);  // this level only, in the container's order
    EXPECT_EQ(out[0]->GetPenColor(), 1);
    EXPECT_EQ(out[1]->GetPenColor(), 2);
    EXPECT_NE(out[0], a);
    // The clones belong to the caller, here the test, and have to be freed before out is used
    // again.
    for (TZukei* f : out)
        delete f;
    out.clear();

    // A listed group is cloned whole and not searched further.
    TList withGroup = {inner, deep};
    g->CopyListedInTree(&withGroup, &out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(static_cast<TGroup*>(out[0])->GetCount(), 1);
    delete out[0];
    out.clear();

    // Now inner is not listed, so the walk goes into it and deep is copied as well: three clones.
    g->CopyListedInTree(&listed, &out);
    EXPECT_EQ(out.size(), 3u);
    for (TZukei* f : out)
        delete f;
    out.clear();

    const double widthBefore = g->width;
    // The cut takes a and b out of the group and hands them to out. From here out plays the
    // clipboard until the paste below.
    g->CutListed(&listed, &out);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(Children(*g), (std::vector<TZukei*>{inner}));
    EXPECT_EQ(g->width, widthBefore) << "a cut leaves the bounds";

    TList again = {deep};
    TList cutDeep;
    g->CutListedInTree(&again, &cutDeep, nullptr);
    ASSERT_EQ(cutDeep.size(), 1u);
    // The emptied group stays in the tree; cutting its last member does not remove it.
    EXPECT_EQ(inner->GetCount(), 0);
    for (TZukei* f : cutDeep)
        delete f;

    TList selection;
    // The pasted figures go to the end of the container, in the clipboard's order, and are given
    // back in selection. The group owns them, so the test must not free what selection holds.
    g->PasteFigures(&out, &selection, nullptr);
    ASSERT_EQ(selection.size(), 2u);
    EXPECT_EQ(g->GetCount(), 3);
    EXPECT_EQ(g->GetPendingCount(), 3);
    EXPECT_EQ(g->GetChild(1), selection[0]);
    EXPECT_EQ(g->GetChild(2), selection[1]);
    EXPECT_NE(selection[0], out[0]) << "clones are pasted; the clipboard keeps its own";
    // a reaches 10 and b 20, while the emptied inner adds nothing. The paste thus brings the box
    // up to date, which the first cut had left alone.
    ExpectBounds(*g, {0, 0, 20, 20});
    // The clipboard's own figures were cloned and not handed over, so they are still the test's to
    // free.
    for (TZukei* f : out)
        delete f;
}

// ------------------------------------------------------------- conversions

TEST(TreeConversions, ListedTextsSplitIntoCharactersOthersLeaveTheList)
{
    TMoji* text = NewText("AB");
    TMoji* unlisted = NewText("CD");
    TSen* line = NewLine(0, 0, 10, 10);
    line->SetSelected(true);
    TGroup* group = Holding({NewText("EF")});
    group->SetSelected(true);
    TMoji* inGroup = static_cast<TMoji*>(group->GetChild(0));
    std::unique_ptr<TGroup> g(Holding({text, unlisted, line, group}));
    // A mixed list: a text at the top, a line, a group, and a text inside that group which is
    // listed in its own right.
    TList listed = {text, line, group, inGroup};
    TList out;
    g->SplitListedTexts(&listed, &out);
    ASSERT_EQ(out.size(), 4u);
    std::string chars;
    for (TZukei* f : out) {
        chars += static_cast<TMoji*>(f)->GetText();
        delete f;
    }
    // The characters come in tree order, one text object for each. CD is missing because it was
    // not listed.
    EXPECT_EQ(chars, "ABEF");
    EXPECT_EQ(listed, (TList{text, inGroup}));
    // Figures dropped from the list lose their selected mark too, so list and marks stay in step.
    EXPECT_EQ(line->selected, 0);
    EXPECT_EQ(group->selected, 0);
    EXPECT_EQ(g->GetCount(), 4) << "the texts stay in the drawing";
}

TEST(TreeConversions, FourVertexPolygonsBecomeRectanglesInTheirPlace)
{
    // The attributes are given values that differ from one another, so a field copied to the wrong
    // place, or left out, shows in the checks below.
    TPolygon* four = Square4();
    four->penColor = 0x123456;
    four->lineType = 3;
    four->imageIndex = 2;
    four->fileName = "./tile.png";
    four->alpha = 100;
    four->outlined = 1;
    four->textureWidth = 5;
    four->textureHeight = 2;
    four->name = "roof";
    TPolygon* five = NewPolygon({{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}});
    TSen* before = NewLine(0, 0, 1, 1);
    TGroup* inner = Holding({Square4()});
    std::unique_ptr<TGroup> g(Holding({before, four, five, inner}));
    TList listed = {four, five, inner->GetChild(0)};

    g->PolygonsToSikaku(&listed, nullptr);
    // The list is emptied completely, five included, although that polygon is not converted. A
    // caller cannot find the unconverted figures there afterwards.
    EXPECT_TRUE(listed.empty());
    ASSERT_EQ(g->GetCount(), 4);
    EXPECT_EQ(g->GetChild(0), before);
    EXPECT_EQ(g->GetChild(2), five) << "five vertices: not converted";
    // The rectangle has to be fetched from the group again: it is a new object standing at the
    // polygon's old position.
    auto* r = dynamic_cast<TSikaku*>(g->GetChild(1));
    ASSERT_NE(r, nullptr);
    EXPECT_NE(dynamic_cast<TSikaku*>(inner->GetChild(0)), nullptr) << "nested figures are reached";
    EXPECT_EQ(r->GetKind(), ZukeiKind::Rectangle);
    const double xs[4] = {0, 20, 20, 0}, ys[4] = {0, 0, 10, 10};
    // The vertices become corners in the same order, and the polygon's one colour and line type
    // are given to all four sides.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r->GetCornerX(i), xs[i]) << i;
        EXPECT_EQ(r->GetCornerY(i), ys[i]) << i;
        EXPECT_EQ(r->GetSideColor(i), 0x123456) << i;
        EXPECT_EQ(r->GetSideKind(i), 3) << i;
    }
    EXPECT_EQ(r->name, "roof");
    EXPECT_EQ(r->imageIndex, 2);
    EXPECT_EQ(r->fileName, "./tile.png");
    EXPECT_EQ(r->alpha, 100);
    EXPECT_EQ(r->outlined, 1);
    EXPECT_EQ(r->closed, 1);
    EXPECT_DOUBLE_EQ(r->tileCountX, 4.0);  // 20 mm over cells of 5
    EXPECT_DOUBLE_EQ(r->tileCountY, 5.0);  // 10 mm over cells of 2
    ExpectBounds(*r, {0, 0, 20, 10});

    TPolygon noCells;
    for (const XY& v : std::initializer_list<XY>{{0, 0}, {20, 0}, {20, 10}, {0, 10}})
        noCells.AddVertex(v.x, v.y);
    // A cell width of zero must not be divided by. Both counts then fall back to 1, the vertical
    // one too, although the height was not touched.
    noCells.textureWidth = 0;
    TSikaku fromNoCells;
    fromNoCells.SetFromPolygon(&noCells);
    EXPECT_EQ(fromNoCells.tileCountX, 1.0);
    EXPECT_EQ(fromNoCells.tileCountY, 1.0);
}

TEST(TreeConversions, ArcsBecomePolygonsInNineDegreeSteps)
{
    TEnko* quarter = NewArc(10, 10, 5, 0, kPi / 2);
    quarter->penColor = 0x00FF00;
    TEnko* circle = NewArc(0, 0, 2, kPi / 4, 2 * kPi, 1);
    // A radius this small draws no arc points; the resulting polygon holds the centre alone.
    TEnko* dot = NewArc(3, 4, 1e-7, 0, kPi);
    TSen* line = NewLine(0, 0, 1, 1);
    std::unique_ptr<TGroup> g(Holding({quarter, line, Holding({circle}), dot}));
    TGroup* inner = static_cast<TGroup*>(g->GetChild(2));
    TList listed = {quarter, circle, dot, line};
    g->ArcsToPolygons(&listed, nullptr);
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(g->GetChild(1), line);

    auto* sector = dynamic_cast<TPolygon*>(g->GetChild(0));
    ASSERT_NE(sector, nullptr);
    EXPECT_EQ(sector->GetPenColor(), 0x00FF00);
    // Ninety degrees in steps of nine make 10 steps and so 11 points, and the centre in front
    // makes 12.
    ASSERT_EQ(sector->VertexCount(), 12);  // the centre and 0, 9, ..., 90 degrees
    EXPECT_EQ(sector->GetVertex(0).x, 10.0);
    EXPECT_EQ(sector->GetVertex(0).y, 10.0);
    for (int i = 1; i < 12; ++i) {
        // Vertex 0 is the centre, so vertex i lies i - 1 steps along the arc: vertex 1 at 0
        // degrees and vertex 11 at 90.
        const double t = (i - 1) * kPi / 20;
        EXPECT_NEAR(sector->GetVertex(i).x, 10 + 5 * std::cos(t), 1e-9) << i;
        EXPECT_NEAR(sector->GetVertex(i).y, 10 + 5 * std::sin(t), 1e-9) << i;
    }

    auto* round = dynamic_cast<TPolygon*>(inner->GetChild(0));
    ASSERT_NE(round, nullptr);
    // A full circle gets no centre vertex. 360 degrees make 40 steps and 41 points, the last
    // falling on the first to close the ring.
    ASSERT_EQ(round->VertexCount(), 41);
    EXPECT_NEAR(round->GetVertex(40).x, round->GetVertex(0).x, 1e-9);
    EXPECT_NEAR(round->GetVertex(40).y, round->GetVertex(0).y, 1e-9);
    // The ring begins at the arc's start angle: 45 degrees on a radius of 2 gives 2 times cos 45,
    // the square root of 2.
    EXPECT_NEAR(round->GetVertex(0).x, std::sqrt(2.0), 1e-9);

    auto* centreOnly = dynamic_cast<TPolygon*>(g->GetChild(3));
    ASSERT_NE(centreOnly, nullptr);
    EXPECT_EQ(centreOnly->VertexCount(), 1);
}

TEST(TreeConversions, ArcAnglesAreNormalisedAndTheEllipseTilted)
{
    // points counts the vertices along the arc without the centre. A negative endDeg means that
    // the end point is not checked.
    struct Case {
        const char* what;
        double start, sweep;
        int points;
        double endDeg;
    };
    // Angles are brought into one turn first. A sweep of -90 becomes 270, 30 steps and 31 points.
    // A start of 450 becomes 90 and ends at 180; a start of -90 becomes 270 and, 45 further, ends
    // at 315 after 5 steps. A sweep of 4.5 is shorter than one step, so its second point is held
    // at the end and does not go on to 9.
    const Case cases[] = {
        {"negative sweep turns the long way", 0, -kPi / 2, 31, 270},
        {"start beyond a turn", 2 * kPi + kPi / 2, kPi / 2, 11, 180},
        {"negative start", -kPi / 2, kPi / 4, 6, 315},
        {"sweep beyond a turn", 0, 2 * kPi + kPi / 2, 11, 90},
        {"no sweep is a whole turn", 0, 0, 41, 360},
        {"uneven end is clamped", 0, kPi / 40, 2, 4.5},
        {"huge start does not hang", 1e300, kPi / 2, 11, -1},
    };
    for (const Case& k : cases) {
        std::unique_ptr<TEnko> arc(NewArc(0, 0, 10, k.start, k.sweep));
        TPolygon p;
        ArcToPolygon(arc.get(), &p);
        // The extra one is the centre. NewArc leaves the full-circle mark at 0, so even the case
        // that turns through 360 degrees is a sector with a centre, 42 vertices in all.
        ASSERT_EQ(p.VertexCount(), k.points + 1) << k.what;
        if (k.endDeg < 0)
            continue;
        const XY end = p.GetVertex(k.points);
        EXPECT_NEAR(end.x, 10 * std::cos(k.endDeg * kPi / 180), 1e-9) << k.what;
        EXPECT_NEAR(end.y, 10 * std::sin(k.endDeg * kPi / 180), 1e-9) << k.what;
    }

    // Half-height ellipse turned by 90 degrees: its major axis stands upright.
    std::unique_ptr<TEnko> ellipse(NewArc(0, 0, 10, 0, kPi / 2));
    // Before the tilt the arc starts at (10, 0) and ends at (0, 5), the ratio halving the second
    // axis. Turned by 90 degrees these become (0, 10) and (-5, 0), so the ratio is applied first
    // and the tilt after it.
    ellipse->ratio = 0.5;
    ellipse->tiltAngle = kPi / 2;
    TPolygon p;
    ArcToPolygon(ellipse.get(), &p);
    EXPECT_NEAR(p.GetVertex(1).x, 0, 1e-9);
    EXPECT_NEAR(p.GetVertex(1).y, 10, 1e-9);
    EXPECT_NEAR(p.GetVertex(11).x, -5, 1e-9);
    EXPECT_NEAR(p.GetVertex(11).y, 0, 1e-9);
}

TEST(TreeConversions, TextOutlinesBecomePathsBehindTheirContainersFigures)
{
    TDPalette palette;
    // Declared before the canvas, which is given its address; locals are destroyed in reverse
    // order, so the surface outlives the canvas.
    DrawingSurface overlay(200, 200);
    auto canvas = kuvo_test::WhiteCanvas(palette, 200, 200, 4, &overlay);
    TMoji* text = NewText("I", 10, 20, 10);
    text->penColor = 0x0000FF;
    // A space has no outline to trace, so it is listed and yet yields no path.
    TMoji* blank = NewText(" ", 30, 20, 10);
    TSen* after = NewLine(0, 0, 1, 1);
    TGroup* inner = Holding({text, blank});
    std::unique_ptr<TGroup> g(Holding({inner, after}));
    TList listed = {text, blank};

    g->TextToPaths(canvas.get(), &listed, nullptr);
    EXPECT_EQ(listed, (TList{text, blank})) << "the texts stay listed";
    ASSERT_EQ(inner->GetCount(), 3) << "one path, for the text that has an outline";
    EXPECT_EQ(inner->GetChild(0), text);
    // The new path is added at the end of the list that holds its text, here inner, and not at the
    // end of the group the call was made on.
    auto* path = dynamic_cast<TDPath*>(inner->GetChild(2));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetPenColor(), 0x0000FF);
    EXPECT_EQ(path->GetLineType(), 1);
    // All nodes come out selected.
    for (int i = 0; i < path->NodeCount(); ++i)
        EXPECT_NE(path->GetNode(i).nodeSelected, 0) << i;
    // The glyph stands inside the text's box, at its size.
    EXPECT_GE(path->left, text->left - 0.5);
    EXPECT_LE(path->left + path->width, text->left + text->width + 0.5);
    EXPECT_GE(path->top, text->top - 0.5);
    EXPECT_LE(path->top + path->height, text->top + text->height + 0.5);
    EXPECT_GT(path->height, 5.0);

    // A text turned upright: its outline turns with it about the start point.
    TMoji* upright = NewText("I", 50, 20, 10);
    upright->SetAngle(90);
    // NewText bounded the text unturned, so the box must be taken again after the angle is set.
    upright->UpdateBounds(nullptr);
    TGroup turned;
    turned.AddChild(upright);
    TList uprightListed = {upright};
    turned.TextToPaths(canvas.get(), &uprightListed, nullptr);
    ASSERT_EQ(turned.GetCount(), 2);
    const TZukei* turnedPath = turned.GetChild(1);
    // Turned by 90 degrees about (50, 20), the height of 10 runs towards smaller x, from 50 down
    // to 40, and the length runs along y from 20. The half unit is a margin for tracing the
    // outline.
    EXPECT_GE(turnedPath->left, 40 - 0.5);
    EXPECT_LE(turnedPath->left + turnedPath->width, 50 + 0.5);
    EXPECT_GE(turnedPath->top, 20 - 0.5);
    EXPECT_LE(turnedPath->top + turnedPath->height, 20 + upright->width + 0.5);
    EXPECT_GT(turnedPath->width, 5.0);

    // Without an overlay to capture on, nothing is added.
    canvas->OverlayCanvas = nullptr;
    g->TextToPaths(canvas.get(), &listed, nullptr);
    EXPECT_EQ(inner->GetCount(), 3);
}

// ------------------------------------------------- walks to figure kinds

TEST(TreeWalks, RectangleAttributesReachOnlyTheListedRectangles)
{
    auto* listedFace = new TSikaku();
    auto* otherFace = new TSikaku();
    std::unique_ptr<TGPage> page(Holding<TGPage>({Holding<TGLayar>({Holding({listedFace}), otherFace})}));
    TSikaku source;
    source.alpha = 77;
    // One side is given a colour of its own, so the check shows that the sides are carried over
    // one by one.
    source.SetSideColor(2, 0xABCDEF);
    TList targets = {listedFace};
    EXPECT_EQ(page->AssignSikakuAttributes(&targets, &source), 1);
    EXPECT_EQ(listedFace->alpha, 77);
    EXPECT_EQ(listedFace->GetSideColor(2), 0xABCDEF);
    // This rectangle stands in the same layer but is not listed, so it keeps the value it was
    // created with.
    EXPECT_EQ(otherFace->alpha, 255);
}

TEST(TreeWalks, FirstGraphOfAnOpenContainer)
{
    auto* first = new TGraph();
    auto* second = new TGraph();
    // A graph inside a group stands before first in the list, so a search that went into groups
    // would return that one instead.
    std::unique_ptr<TGLayar> layer(Holding<TGLayar>({NewLine(0, 0, 1, 1), Holding({new TGraph()}), first, second}));
    EXPECT_EQ(layer->FirstGraph(), first) << "graphs inside groups are not searched";
    // The three flags are cleared one at a time and set again, which shows that any one of them
    // alone is enough to close the layer to the search.
    for (std::uint8_t TZukei::*flag : {&TZukei::edit, &TZukei::show, &TZukei::search}) {
        layer.get()->*flag = 0;
        EXPECT_EQ(layer->FirstGraph(), nullptr);
        layer.get()->*flag = 1;
    }
    TGroup empty;
    EXPECT_EQ(empty.FirstGraph(), nullptr);
}

TEST(TreeWalks, OpenLinesAndArcsInTreeOrder)
{
    TSen *a = NewLine(0, 0, 1, 1), *b = NewLine(0, 0, 2, 2), *hiddenLine = NewLine(0, 0, 3, 3),
         *lockedAway = NewLine(0, 0, 4, 4);
    TEnko *arc = NewArc(0, 0, 1, 0, 1), *unsearchable = NewArc(0, 0, 2, 0, 1);
    hiddenLine->show = 0;
    unsearchable->search = 0;
    TGroup* locked = Holding({lockedAway});
    // The line inside is open itself; the closed group around it is what keeps it out of the
    // result.
    locked->edit = 0;
    std::unique_ptr<TGPage> page(
        Holding<TGPage>({Holding<TGLayar>({a, arc, locked}), Holding<TGLayar>({Holding({b, unsearchable}), hiddenLine})}));
    TList lines, arcs;
    page->CollectLines(&lines);
    page->CollectArcs(&arcs);
    // a comes from the first layer and b from a group in the second. The lines left out are the
    // hidden one and the one in the closed group.
    EXPECT_EQ(lines, (TList{a, b}));
    EXPECT_EQ(arcs, (TList{arc}));
}

TEST(TreeWalks, PictureFilesAreBoundOnceThroughTheWholeTree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/";
    {
        // The stream is a temporary that closes at the end of the statement, so the picture is
        // complete on disk before it is loaded.
        std::ofstream(folder + "tile.png", std::ios::binary) << kuvo_test::PngOf(kuvo_test::HalfAndHalf());
    }
    TPolygon* polygon = Square4();
    polygon->fileName = "./tile.png";
    auto* face = new TSikaku();
    face->fileName = "./tile.png";
    auto* path = new TDPath();
    path->fileName = "./tile.png";
    std::unique_ptr<TGPage> page(Holding<TGPage>({Holding<TGLayar>({Holding({polygon}), path}), Holding<TGLayar>({face})}));

    TMixStream images;
    TStringList loaded;
    page->LoadTextureImages(folder, &images, &loaded, true);
    // Both figures name the same file and share number 0, so the store ends with one picture and
    // not two.
    EXPECT_EQ(polygon->imageIndex, 0);
    EXPECT_EQ(face->imageIndex, 0);
    EXPECT_EQ(path->imageIndex, -1) << "paths bind no picture file";
    EXPECT_EQ(images.Count(), 1);

    // An import into a store of one picture: only the figures without one.
    TPolygon* imported = Square4();
    imported->fileName = "./tile.png";
    TGReference library;
    library.AddChild(Holding({imported}));
    polygon->imageIndex = 0;
    TStringList fresh;
    // The count of pictures already stored, 1, is passed in, and the imported figure gets number
    // 1, the next free one. The list of loaded names starts empty, so the same file is stored a
    // second time.
    library.LoadMissingTextureImages(images.Count(), folder, &images, &fresh, true);
    EXPECT_EQ(imported->imageIndex, 1);
    EXPECT_EQ(images.Count(), 2);
}

}  // namespace
