// The parametric stretch's own road (StretchSelectionBy, each figure
// visited once) against the general one it stands for: the selection moved
// by MoveSelectionBy and then let go. The same figures bit for bit on
// random pages, one snapshot that Undo brings back, and the part it names
// drawn anew as the whole render draws it.

#include "childform_fixture.h"
#include "../common/undo_bytes.h"

#include "figures/enko.h"
#include "figures/group.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/ten.h"

#include <random>

using namespace childtest;

namespace {

class StretchRoadTest : public ChildFormTest {
protected:
    // Lines (some with an end mark, and on every third page one labelled),
    // arcs, points, polygons and a group of lines, at random about the
    // middle of a 400 x 300 window; the same page for the same number.
    static void FillPage(TChildForm& form, unsigned draw)
    {
        std::mt19937 random(draw);
        std::uniform_real_distribution<double> at(-60.0, 460.0), small(-40.0, 40.0);
        TGLayar& layer = *form.PageData->CurrentLayer();
        for (int i = 0; i < 40; ++i) {
            const double x = at(random), y = at(random) * 0.7;
            switch (i % 5) {
            case 0:
            case 1: {
                auto* line = new TSen(x, y, x + small(random), y + small(random));
                if (i % 3 == 0) {
                    line->ends[i % 2].markKind = 1 + i % 11;
                    line->ends[i % 2].markAngle = 20.0;
                    line->ends[i % 2].markSize = 2.0 + i % 4;
                }
                if (i == 10 && draw % 3 == 0)
                    line->labelMode = 2;
                line->UpdateBounds(nullptr);
                layer.AddChild(line);
                break;
            }
            case 2: {
                auto* arc = new TEnko();
                arc->centre[0].x = x;
                arc->centre[0].y = y;
                arc->radius = 5.0 + std::abs(small(random));
                arc->startAngle = 0.3;
                arc->arcAngle = 2.0;
                arc->ratio = 0.5 + std::abs(small(random)) / 40.0;
                arc->UpdateBounds(nullptr);
                layer.AddChild(arc);
                break;
            }
            case 3: {
                auto* polygon = new TPolygon();
                for (int k = 0; k < 3 + i % 4; ++k)
                    polygon->AddVertex(x + small(random), y + small(random));
                polygon->UpdateBounds(nullptr);
                layer.AddChild(polygon);
                break;
            }
            default: {
                auto* point = new TTen();
                point->point = XYZ{x, y, 0.0};
                point->UpdateBounds(nullptr);
                layer.AddChild(point);
                break;
            }
            }
        }
        auto* group = new TGroup();
        group->AddChild(new TSen(150, 100, 260, 120));
        group->AddChild(new TSen(260, 120, 380, 40));
        group->UpdateBounds(nullptr);
        layer.AddChild(group);
        layer.ChildrenChanged();
        form.RedrawView(true);
    }

    static void SelectVertices(TChildForm& form, double x1, double y1, double x2, double y2)
    {
        TPageData& doc = *form.PageData;
        doc.DeselectAll();
        doc.Page->SelectVerticesInRect(&doc.Selection, x1, y1, x2, y2, doc.Reference.get());
    }

    static bool AnyMarked(const TChildForm& form)
    {
        for (const TZukei* f : form.PageData->CurrentLayer()->children)
            if (f->selected != 0)
                return true;
        return false;
    }
};

TEST_F(StretchRoadTest, GivesTheGeneralRoadsFiguresAndOneUndo)
{
    const struct {
        const char* what;
        double angle, sx, sy;
        int direction;
    } options[] = {
        {"plain", 0.0, 1.0, 1.0, 0},
        {"turned and scaled", 30.0, 1.5, 0.75, 0},
        {"held to x", 0.0, 1.0, 1.0, 1},
        {"held to y", 0.0, 1.0, 1.0, 2},
    };
    for (unsigned draw = 1; draw <= 12; ++draw) {
        const auto& o = options[draw % 4];
        SCOPED_TRACE(std::string(o.what) + " draw " + std::to_string(draw));
        host.options.angle = o.angle;
        host.options.sx = o.sx;
        host.options.sy = o.sy;
        host.options.moveDirection = o.direction;
        std::unique_ptr<TChildForm> general = MakeForm(), own = MakeForm();
        FillPage(*general, draw);
        FillPage(*own, draw);
        const std::string before = undo_bytes::Bytes(*own->PageData);
        ASSERT_EQ(undo_bytes::Bytes(*general->PageData), before);

        std::mt19937 random(draw * 7919u);
        std::uniform_real_distribution<double> corner(0.0, 400.0), offset(-30.0, 30.0);
        const double x1 = corner(random), x2 = corner(random), y1 = corner(random) * 0.7, y2 = corner(random) * 0.7;
        const double dx = offset(random), dy = offset(random);
        for (TChildForm* form : {general.get(), own.get()})
            SelectVertices(*form, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
        const bool anySelected = !own->PageData->Selection.empty();
        const int undos = own->UndoCount();
        // The base point is the option bar's, which the two windows share.
        general->SetBasePointTo(200.0, 150.0);
        general->MoveSelectionBy(dx, dy);
        general->PageData->DeselectAll();
        const XY generalBase = general->BasePoint();
        own->SetBasePointTo(200.0, 150.0);
        own->StretchSelectionBy(dx, dy);

        EXPECT_EQ(undo_bytes::Bytes(*own->PageData), undo_bytes::Bytes(*general->PageData));
        EXPECT_TRUE(own->PageData->Selection.empty());
        EXPECT_FALSE(AnyMarked(*own));
        EXPECT_EQ(own->UndoCount(), general->UndoCount());
        EXPECT_EQ(own->UndoCount(), undos + (anySelected ? 1 : 0));
        EXPECT_EQ(own->BasePoint().x, generalBase.x);
        EXPECT_EQ(own->BasePoint().y, generalBase.y);
        EXPECT_EQ(own->PageData->Page->modified, 1);

        // The part named is drawn anew as the whole render draws it.
        own->RedrawChanged();
        EXPECT_EQ(PictureDifference(own->Canvas2d->Bitmap->Image(), FreshPicture(*own, false)), "");

        if (anySelected) {
            own->Undo();
            general->Undo();
            EXPECT_EQ(undo_bytes::Bytes(*own->PageData), before);
            EXPECT_EQ(undo_bytes::Bytes(*general->PageData), before);
            EXPECT_EQ(PictureDifference(own->Canvas2d->Bitmap->Image(), FreshPicture(*own, false)), "");
        }
    }
    host.options = TOptionValues{};
}

}  // namespace
