// The members of a group picked by a click as a drafter picks them in the
// main window: the group made from the edit menu and picked whole in the
// groups mode, then one of its members clicked in each mode that picks
// single figures (a line, a line of a group inside a group, a polygon
// clicked inside its area), with Shift to add and take away, and the line
// delete's right click on a member line.

#include "mainwindow_fixture.h"

#include "editor/toolmode.h"
#include "figures/figureindex.h"
#include "figures/group.h"

#include <QMenu>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using A = TActionId;

// Two members of a group and a point on each where a click picks it.
struct TMembers {
    TGroup* group = nullptr;  // the outermost
    TZukei* a = nullptr;
    XY atA{};
    TZukei* b = nullptr;
    XY atB{};
};

// The container holding the figure anywhere in the tree below; null when
// none does.
TGroup* HolderOf(TGroup& container, const TZukei* figure)
{
    for (TZukei* child : container.children) {
        if (child == figure)
            return &container;
        if (auto* group = dynamic_cast<TGroup*>(child))
            if (TGroup* holder = HolderOf(*group, figure))
                return holder;
    }
    return nullptr;
}

// The figures of the tree below that are no containers.
int LeafCount(const TGroup& container)
{
    int count = 0;
    for (const TZukei* child : container.children) {
        const auto* group = dynamic_cast<const TGroup*>(child);
        count += group != nullptr ? LeafCount(*group) : 1;
    }
    return count;
}

class MemberPicksUserTest : public MainWindowTest {
public:
    // The drawings, each built in a new window: two lines in a group, on
    // their own or on a layer of so many figures that it is searched
    // through its index; a line of a group inside a group and a line of the
    // outer group; a polygon (clicked inside its area, far from its edges)
    // and a line in a group. Each group is made as a drafter makes it.
    enum class TDrawing { Flat, FlatAmongMany, Nested, Polygon };

protected:
    bool ButtonsLightByThemselves() const override { return false; }

    TPageData& Doc() const { return *form_->PageData; }
    TSen* AddLine(double x1, double y1, double x2, double y2)
    {
        return static_cast<TSen*>(Doc().AddLine(x1, y1, x2, y2, 2, 1));
    }
    TPolygon* AddSquare(double x, double y, double side)
    {
        TPolygon* square = NewSquare(x, y, side);
        square->CopyAttributes(Doc().Page.get());
        Doc().CurrentLayer()->AddChild(square);
        return square;
    }
    // The figures under the points picked whole one after the other (the
    // first alone, the others with Shift) in the groups mode and grouped
    // from the edit menu, no name typed; the group made, which is selected.
    TGroup* GroupAt(const std::vector<XY>& points)
    {
        form_->RedrawView(true);
        PressButton(A::ModeSelectGroupAction);
        for (std::size_t i = 0; i < points.size(); ++i)
            Click(points[i].x, points[i].y, Qt::LeftButton, {}, i == 0 ? Qt::NoModifier : Qt::ShiftModifier);
        EXPECT_EQ(Doc().Selection.size(), points.size());
        LetTheRulesRun();
        QMenu* edit = OpenMenu("編集(&E)");
        EXPECT_NE(edit, nullptr);
        if (edit == nullptr)
            return nullptr;
        ChooseItem(*edit, main_->Action(A::EditGroupAction));
        QCoreApplication::processEvents();
        auto* group = dynamic_cast<TGroup*>(Doc().CurrentLayer()->children.back());
        EXPECT_NE(group, nullptr);
        EXPECT_EQ(Doc().Selection, TList{group});
        return group;
    }
    TMembers Build(TDrawing drawing)
    {
        main_->FileNew1Execute();
        form_ = main_->ActiveForm();
        // A few pixels a millimetre: the pick reaches a millimetre or so.
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        // A group holds copies of the figures grouped, in the order they
        // were picked.
        TMembers m;
        switch (drawing) {
        case TDrawing::FlatAmongMany:
            for (std::size_t i = 0; i < 2 * TFigureIndexSettings::minimum; ++i)
                AddLine(-15.0 + 0.2 * double(i), -15, -15.0 + 0.2 * double(i), -14);
            [[fallthrough]];
        case TDrawing::Flat:
            AddLine(10, 10, 50, 10);
            AddLine(10, 30, 50, 30);
            m.atA = XY{20, 10}, m.atB = XY{40, 30};
            m.group = GroupAt({m.atA, m.atB});
            break;
        case TDrawing::Nested:
            AddLine(10, 10, 50, 10);
            AddLine(10, 30, 50, 30);
            AddLine(10, 50, 50, 50);
            m.atA = XY{20, 10}, m.atB = XY{40, 50};
            GroupAt({m.atA, XY{40, 30}});
            m.group = GroupAt({m.atA, m.atB});
            break;
        case TDrawing::Polygon:
            AddSquare(60, 0, 30);
            AddLine(10, 30, 50, 30);
            m.atA = XY{75, 15}, m.atB = XY{40, 30};
            m.group = GroupAt({m.atA, m.atB});
            break;
        }
        if (m.group == nullptr || m.group->GetCount() != 2)
            return TMembers{};
        if (drawing == TDrawing::FlatAmongMany) {
            EXPECT_GT(Doc().CurrentLayer()->IndexBytes(), 0u) << "the clicks ask the layer's index";
        }
        m.a = m.group->GetChild(0);
        m.b = m.group->GetChild(1);
        if (drawing == TDrawing::Nested) {
            auto* inner = dynamic_cast<TGroup*>(m.a);
            m.a = inner != nullptr && inner->GetCount() == 2 ? inner->GetChild(0) : nullptr;
        }
        return m;
    }
    // Whether the window shows a selected line's look (its green line and
    // handles) within a few pixels of the world point.
    bool SelectedLookAt(double x, double y) const
    {
        QCoreApplication::processEvents();
        const QImage shown = form_->PaintBox()->grab().toImage();
        const QPoint at = ToPixel(*form_, x, y);
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const QColor c(shown.pixel(at + QPoint(dx, dy)));
                if (c.red() == 0 && c.blue() == 0 && (c.green() == 255 || c.green() == 128))
                    return true;
            }
        return false;
    }
};

struct TDrawingRow {
    const char* name;
    MemberPicksUserTest::TDrawing drawing;
};

const TDrawingRow kDrawings[] = {
    {"two lines in a group", MemberPicksUserTest::TDrawing::Flat},
    {"two lines in a group among many figures", MemberPicksUserTest::TDrawing::FlatAmongMany},
    {"a line of a group inside a group", MemberPicksUserTest::TDrawing::Nested},
    {"a polygon clicked inside its area", MemberPicksUserTest::TDrawing::Polygon},
};

struct TPickingMode {
    const char* name;
    TActionId action;
    int mode;
};

const TPickingMode kPickingModes[] = {
    {"ダイレクト選択", A::ModeSelectShapesAction, tmSelectShapes},
    {"メンバー選択", A::ModeSelectOneAction, tmSelectMembers},
    {"点領域選択", A::ModeSelectPointAreaAction, tmSelectPointArea},
};

// In each mode that picks single figures, a click on a member of a group
// selects that member in place of the group the groups mode picked, its
// look shown and the base point at its centre; Shift adds another member
// and takes it away again; a click beside everything lets the selection go,
// and a member is picked again after it, with Shift or without.
TEST_F(MemberPicksUserTest, AClickPicksAMemberOfAGroupInEveryModeThatPicksSingleFigures)
{
    for (const TDrawingRow& row : kDrawings) {
        const TMembers m = Build(row.drawing);
        ASSERT_NE(m.group, nullptr) << row.name;
        ASSERT_NE(m.a, nullptr) << row.name;
        const auto* lineB = dynamic_cast<const TSen*>(m.b);
        ASSERT_NE(lineB, nullptr);
        const int steps = form_->UndoCount();
        for (const TPickingMode& mode : kPickingModes) {
            const std::string what = std::string(row.name) + " / " + mode.name;
            // The groups mode picks the group whole.
            PressButton(A::ModeSelectGroupAction);
            Click(m.atA.x, m.atA.y);
            ASSERT_EQ(Doc().Selection, TList{m.group}) << what;

            PressButton(mode.action);
            ASSERT_EQ(ToolMode, mode.mode) << what;
            Click(m.atA.x, m.atA.y);
            EXPECT_EQ(Doc().Selection, TList{m.a}) << what << ": a click in place of the group";
            EXPECT_EQ(m.a->selected, 1) << what;
            EXPECT_EQ(m.group->selected, 0) << what;
            EXPECT_DOUBLE_EQ(form_->BasePoint().x, m.a->left + m.a->width / 2) << what;
            EXPECT_DOUBLE_EQ(form_->BasePoint().y, m.a->top + m.a->height / 2) << what;
            if (const auto* lineA = dynamic_cast<const TSen*>(m.a)) {
                EXPECT_TRUE(SelectedLookAt(lineA->ends[0].x, lineA->ends[0].y)) << what;
            }
            EXPECT_FALSE(SelectedLookAt(lineB->ends[0].x, lineB->ends[0].y)) << what;

            Click(m.atB.x, m.atB.y, Qt::LeftButton, {}, Qt::ShiftModifier);
            EXPECT_EQ(Doc().Selection, (TList{m.a, m.b})) << what << ": Shift adds";
            EXPECT_TRUE(SelectedLookAt(lineB->ends[0].x, lineB->ends[0].y)) << what;
            Click(m.atA.x, m.atA.y, Qt::LeftButton, {}, Qt::ShiftModifier);
            EXPECT_EQ(Doc().Selection, TList{m.b}) << what << ": Shift takes away";
            EXPECT_EQ(m.a->selected, 0) << what;

            Click(-10, 70);
            EXPECT_TRUE(Doc().Selection.empty()) << what;
            Click(m.atA.x, m.atA.y, Qt::LeftButton, {}, Qt::ShiftModifier);
            EXPECT_EQ(Doc().Selection, TList{m.a}) << what << ": Shift adds to nothing";
            Click(-10, 70);
            Click(m.atB.x, m.atB.y);
            EXPECT_EQ(Doc().Selection, TList{m.b}) << what << ": a click with nothing selected";
        }
        EXPECT_EQ(form_->UndoCount(), steps) << row.name << ": no click changed the drawing";
    }
}

// The line delete's right click deletes a member line, of a group and of a
// group inside a group, the group keeping the rest; Undo brings it back.
TEST_F(MemberPicksUserTest, TheLineDeletesRightClickDeletesAMemberLine)
{
    for (const TDrawingRow& row : kDrawings) {
        if (row.drawing == TDrawing::Polygon)
            continue;
        const TMembers m = Build(row.drawing);
        ASSERT_NE(m.group, nullptr) << row.name;
        ASSERT_NE(m.a, nullptr) << row.name;
        TGroup* holder = HolderOf(*m.group, m.a);
        ASSERT_NE(holder, nullptr) << row.name;
        const std::size_t held = holder->children.size();
        const int leaves = LeafCount(*m.group);
        const int steps = form_->UndoCount();
        const int figures = FigureCount();

        PressButton(A::EditDelLineAction);
        ASSERT_EQ(ToolMode, tmLineDeletePick) << row.name;
        Click(m.atA.x, m.atA.y, Qt::RightButton);
        ASSERT_EQ(FigureCount(), figures) << row.name << ": the group stays";
        EXPECT_EQ(holder->children.size(), held - 1) << row.name;
        EXPECT_EQ(HolderOf(*m.group, m.a), nullptr) << row.name;
        EXPECT_EQ(LeafCount(*m.group), leaves - 1) << row.name;
        EXPECT_EQ(form_->UndoCount(), steps + 1) << row.name;

        PressButton(A::EditUndoAction);
        ASSERT_EQ(FigureCount(), figures) << row.name;
        const auto* back = dynamic_cast<const TGroup*>(Doc().CurrentLayer()->children.back());
        ASSERT_NE(back, nullptr) << row.name;
        EXPECT_EQ(LeafCount(*back), leaves) << row.name << ": Undo brings the line back";
    }
}

}  // namespace
