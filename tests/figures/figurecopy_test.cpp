// The clipboard's copier against each figure's own Clone(): random lines,
// arcs and texts with current boxes, and figures of other kinds, copied
// both ways give the same record and the same box, end points, corners and
// length bit for bit; the copies made in blocks are deleted as any other.
#include "figures/figurecopy.h"

#include "figures/enko.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "platform/recordwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The figure's own Write supplies the bytes, so comparing two records covers just what Write puts
// out; boxes, end points and corners are compared apart from it.
std::string RecordOf(const TZukei& f)
{
    TRecordWriter out;
    f.Write(&out, "");
    return std::string(out.Bytes());
}

// The comparison is of bits, not values: 0.0 and -0.0 count as different, while two NaNs with the
// same bits count as equal, which == would judge the other way round in both cases.
bool SameBits(const double* a, const double* b, std::size_t n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

// The four doubles are gathered into arrays first, so no padding inside XY takes part in the
// memcmp.
bool SamePoint(const XY& a, const XY& b)
{
    const double pa[4] = {a.x, a.y, a.markAngle, a.markSize}, pb[4] = {b.x, b.y, b.markAngle, b.markSize};
    return SameBits(pa, pb, 4) && a.markKind == b.markKind && a.selected == b.selected;
}

void ExpectSameCopies(const TZukei& copy, const TZukei& clone)
{
    // A fatal failure leaves this helper only, before the static_casts below, which rely on both
    // figures having the same type. The caller goes on to the next figure and still deletes the
    // copies.
    ASSERT_EQ(typeid(copy), typeid(clone));
    EXPECT_EQ(RecordOf(copy), RecordOf(clone));
    const double boxA[4] = {copy.left, copy.top, copy.width, copy.height};
    const double boxB[4] = {clone.left, clone.top, clone.width, clone.height};
    EXPECT_TRUE(SameBits(boxA, boxB, 4));
    EXPECT_EQ(copy.selected, clone.selected);
    EXPECT_EQ(copy.kind, clone.kind);
    EXPECT_EQ(copy.Holders(), 1u);
    if (const auto* a = dynamic_cast<const TEnko*>(&copy)) {
        const auto* b = static_cast<const TEnko*>(&clone);
        EXPECT_TRUE(SamePoint(a->startPoint, b->startPoint));
        EXPECT_TRUE(SamePoint(a->endPoint, b->endPoint));
        EXPECT_TRUE(SamePoint(a->centre[0], b->centre[0]));
    }
    if (const auto* a = dynamic_cast<const TMoji*>(&copy)) {
        const auto* b = static_cast<const TMoji*>(&clone);
        EXPECT_TRUE(SameBits(a->corners, b->corners, 8));
        EXPECT_TRUE(SameBits(&a->textLength, &b->textLength, 1));
        EXPECT_TRUE(SamePoint(a->startPoint, b->startPoint));
        EXPECT_TRUE(SamePoint(a->endPoint, b->endPoint));
        EXPECT_EQ(a->strings.Text(), b->strings.Text());
    }
}

// The remainder of i picks the kind, so 2000 consecutive numbers give 400 of each. The caller owns
// the figure returned.
TZukei* RandomFigure(std::mt19937& r, int i)
{
    std::uniform_real_distribution<double> at(-5000.0, 5000.0), size(0.01, 300.0), turn(-7.0, 7.0),
        degrees(-720.0, 720.0);
    TZukei* f = nullptr;
    switch (i % 5) {
    case 0:
        f = new TSen(at(r), at(r), at(r), at(r));
        break;
    case 1: {
        auto* a = new TEnko();
        a->SetX(at(r));
        a->SetY(at(r));
        a->SetRadius(size(r));
        // An exact 0.0 would hardly ever come out of the random range, so one arc in four is given
        // it outright; the full turn, the ratio of 1.0 and the zero tilt below are forced
        // likewise.
        a->SetStartAngle(r() % 4 == 0 ? 0.0 : turn(r));
        a->SetArcAngle(r() % 3 == 0 ? 2.0 * 3.141592653589793 : turn(r));
        a->SetRatio(r() % 2 == 0 ? 1.0 : size(r) / 300.0);
        a->SetTiltAngle(r() % 3 == 0 ? 0.0 : turn(r));
        a->SetFullCircle(int(r() % 2));
        a->fillFlag = std::uint8_t(r() % 2);
        a->centre[0].selected = std::uint8_t(r() % 2);
        a->penColor = int(r() % 9);
        f = a;
        break;
    }
    case 2: {
        auto* t = new TMoji();
        t->SetX1(at(r));
        t->SetY1(at(r));
        const char* const words[] = {"A-1", "", "W 1200 x H 2000", "a text long enough for the heap, 12.5"};
        t->SetText(words[r() % 4]);
        t->SetCharWidth(size(r) / 10.0);
        t->SetCharHeight(size(r) / 10.0);
        // Sizes from 0.01 to 300 give spacings from -0.9999 to 2.0, so negative ones occur too.
        t->SetSpacing(size(r) / 100.0 - 1.0);
        t->SetAngle(degrees(r));
        t->SetStyleCode(int(r() % 3) * 10000);
        if (r() % 3 == 0)
            t->strings.Add("second line");
        t->startPoint.selected = std::uint8_t(r() % 2);
        f = t;
        break;
    }
    case 3: {
        auto* s = new TSikaku();
        s->Transform(0, 0, at(r), at(r), 1, 1, 0, 0, nullptr);
        f = s;
        break;
    }
    default: {
        auto* g = new TGroup();
        g->AddChild(new TSen(0, 0, size(r), size(r)));
        auto* inner = new TEnko();
        inner->SetRadius(size(r));
        inner->SetArcAngle(turn(r));
        inner->UpdateBounds(nullptr);
        g->AddChild(inner);
        f = g;
        break;
    }
    }
    f->SetSelected(r() % 2 == 0);
    // The box is worked out last, after every setter and added line or child, so the source is
    // copied with a box that matches its final state.
    f->UpdateBounds(nullptr);
    return f;
}

TEST(FigureCopier, CopiesAsTheFiguresOwnClonesDo)
{
    std::mt19937 r(46);
    std::vector<std::unique_ptr<TZukei>> sources;
    for (int i = 0; i < 2000; ++i)
        sources.emplace_back(RandomFigure(r, i));
    std::vector<TZukei*> copies;
    {
        // One copier serves all the kinds mixed together, and its scope ends before any copy is
        // read, so a copy that leaned on the copier's lifetime would show up in the comparisons or
        // deletions below.
        TFigureCopier copier;
        for (const auto& f : sources)
            copies.push_back(copier.Copy(*f));
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // The number also tells the kind: figure 1203 leaves 3 when divided by 5, a TSikaku.
        SCOPED_TRACE("figure " + std::to_string(i));
        const std::unique_ptr<TZukei> clone(sources[i]->Clone());
        ExpectSameCopies(*copies[i], *clone);
    }
    // The copies outlive their copier and go in any order.
    for (std::size_t i = 0; i < copies.size(); i += 2)
        delete copies[i];
    // The even positions went first, so copies made one after another are not deleted together. As
    // 5 is odd, each pass still meets every kind: positions 0, 2, 4, 6 and 8 are kinds 0, 2, 4, 1
    // and 3.
    for (std::size_t i = 1; i < copies.size(); i += 2)
        delete copies[i];
}

}  // namespace
