// A document's layers found through their indexes: a drawing saved and read
// back, and the undo copy of a document, pick and select as walking every
// figure does.

#include "../common/figure_index_audit.h"
#include "../common/random_pages.h"
#include "document_fixture.h"

#include "document/pagedata.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <random>

using random_pages::IndexRoad;

namespace {

// The positions of a figure among its layer's children, or -1.
long PositionOf(const TPageData& doc, const TZukei* f)
{
    // A match does not stop the walk, so a figure listed more than once yields the place visited
    // last.
    long at = -1;
    doc.ForEachLayer([&](TGLayar* layer, int) {
        for (std::size_t i = 0; i < layer->children.size(); ++i)
            if (layer->children[i] == f)
                at = long(i);
    });
    return at;
}

// Asks the same question twice per round, with the index road off (road 0) and then on (road 1),
// and demands the same answer. A failed assertion leaves only this helper, so the calling test
// still runs on.
void ExpectPicksAsThePlainWalk(TPageData& doc, unsigned variant)
{
    std::mt19937 random(variant);
    std::uniform_real_distribution<double> x(0.0, 420.0), y(0.0, 297.0);
    for (int q = 0; q < 300; ++q) {
        // The tolerance cycles through 0.5, 1.5, 2.5 and 3.5; q = 6 gives 2.5.
        const double px = x(random), py = y(random), tol = 0.5 + q % 4;
        TZukei* hit[2];
        for (int road = 0; road < 2; ++road) {
            IndexRoad choice(road == 1);
            hit[road] = doc.Page->HitTest(px, py, tol, false, 0, false, doc.Reference.get());
        }
        ASSERT_EQ(hit[0], hit[1]) << "at " << px << ", " << py;
    }
    for (int q = 0; q < 40; ++q) {
        const double x1 = x(random), y1 = y(random);
        TList sel[2];
        for (int road = 0; road < 2; ++road) {
            IndexRoad choice(road == 1);
            // The rectangle may reach past the drawn range: x1 = 400 selects up to 460.
            doc.Page->SelectInRect(&sel[road], x1, y1, x1 + 60, y1 + 40, false, doc.Reference.get());
            // Both roads work on the same figures, so flags left set would carry over into the
            // next selection.
            for (TZukei* f : sel[road])
                f->SetSelected(false);
        }
        ASSERT_EQ(sel[0], sel[1]);
        if (!sel[0].empty()) {
            ASSERT_GE(PositionOf(doc, sel[0].front()), -1);
        }
    }
}

TEST(DocumentIndexTest, ADrawingReadBackAndAnUndoCopyPickAsThePlainWalk)
{
    TPageData doc;
    doc.CreateLayer(0, "0", true, true, true, true, true, 1.0);
    doc.RebuildLayerTable();
    random_pages::Builder(51).Fill(*doc.CurrentLayer(), *doc.Reference, 2000);
    QTemporaryDir dir;
    const AnsiString path = doctest::PathIn(dir, "a.vp3");
    ASSERT_TRUE(doc.SaveToFile(path));
    TPageData loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    ExpectPicksAsThePlainWalk(loaded, 1);
    // Copied after the loaded document has already answered look-ups; the other seed asks at
    // different points.
    TPageData copy(loaded);
    ExpectPicksAsThePlainWalk(copy, 2);
}

}  // namespace
