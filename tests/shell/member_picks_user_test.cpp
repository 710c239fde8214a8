// The members of a group picked by a click as a drafter picks them in the
// main window: the group made from the edit menu and picked whole in the
// groups mode, then one of its members clicked in each mode that picks
// single figures (a line, a line of a group inside a group, a polygon
// clicked inside its area), with Shift to add and take away, and the line
// delete's right click on a member line. A member added with Shift beside
// its group in the members mode, then every edit of the selection: each
// figure changes once, and one Undo puts everything back. A Shift box in
// the members mode after the group was let go.

#include "mainwindow_fixture.h"

#include "editor/toolmode.h"
#include "editor/tools_transform.h"
#include "figures/figureindex.h"
#include "figures/group.h"
#include "figures/selectsetting.h"

#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <functional>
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

// ------------------------------------------------ a member beside its group

// The coordinates of every line of the tree below, in tree order.
void CollectLines(const TGroup& container, std::vector<double>& out)
{
    for (const TZukei* child : container.children) {
        if (const auto* group = dynamic_cast<const TGroup*>(child))
            CollectLines(*group, out);
        else if (const auto* line = dynamic_cast<const TSen*>(child))
            out.insert(out.end(), {line->ends[0].x, line->ends[0].y, line->ends[1].x, line->ends[1].y});
    }
}

class MemberEditsUserTest : public MemberPicksUserTest {
public:
    // What the roads' table does as the drafter.
    using MainWindowTest::Click;
    std::vector<double> Lines() const
    {
        std::vector<double> out;
        CollectLines(*Doc().CurrentLayer(), out);
        return out;
    }
    void Trigger(TActionId action)
    {
        LetTheRulesRun();
        main_->Action(action)->trigger();
        QCoreApplication::processEvents();
    }
    // The world point a click at the world point lands on (the pixel's).
    XY Landing(double x, double y) const
    {
        const QPoint pixel = ToPixel(*form_, x, y);
        double wx = pixel.x(), wy = pixel.y();
        form_->Canvas2d->ScreenToWorld(wx, wy);
        return XY{wx, wy};
    }
    // The edit strip's five values typed, then its move or copy button.
    void Strip(const char* angle, const char* sx, const char* sy, const char* dx, const char* dy, bool copy)
    {
        // The edit menu that made the group had the keyboard last.
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == main_.get(); }, 5000));
        TypeInto(TOptionStrip::Edit, TStripValue::Angle, U(angle));
        TypeInto(TOptionStrip::Edit, TStripValue::ScaleX, U(sx));
        TypeInto(TOptionStrip::Edit, TStripValue::ScaleY, U(sy));
        TypeInto(TOptionStrip::Edit, TStripValue::MoveX, U(dx));
        TypeInto(TOptionStrip::Edit, TStripValue::MoveY, U(dy));
        TOptionFrame& bar = *main_->OptionFrame();
        QTest::mouseClick(copy ? bar.EditCopyActionButton : bar.EditActionButton, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The selection dragged in the members mode from the clicked member by
    // the offset.
    XY Drag(const TMembers& m, double dx, double dy)
    {
        const QPoint from = ToPixel(*form_, m.atA.x, m.atA.y), to = ToPixel(*form_, m.atA.x + dx, m.atA.y + dy);
        QTest::mousePress(form_->PaintBox(), Qt::LeftButton, {}, from);
        QTest::mouseMove(form_->PaintBox(), (from + to) / 2);
        QTest::mouseMove(form_->PaintBox(), to);
        QTest::mouseRelease(form_->PaintBox(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
        const XY a = Landing(m.atA.x, m.atA.y), b = Landing(m.atA.x + dx, m.atA.y + dy);
        return XY{b.x - a.x, b.y - a.y};
    }
    // A tool that takes a base point and a placement point, each clicked.
    XY ByBasePoint(TActionId action, double dx, double dy)
    {
        Trigger(action);
        Click(0, 60);
        Click(dx, 60 + dy);
        const XY a = Landing(0, 60), b = Landing(dx, 60 + dy);
        return XY{b.x - a.x, b.y - a.y};
    }
    // The shear: the selection's frame's lower right handle taken to the
    // middle of its right edge, which turns every line about its left end.
    void Shear()
    {
        Trigger(TActionId::EditSendanIdouAction);
        ASSERT_EQ(ToolMode, tmShearBase);
        const double* frame = form_->State<TTransformToolState>().shearBox;
        const double y1 = frame[1], x2 = frame[2], y2 = frame[3];
        Click(x2, y1);
        ASSERT_EQ(ToolMode, tmShearTo);
        Click(x2, (y1 + y2) / 2);
    }
};

// The lines moved by the offset.
std::vector<double> Moved(std::vector<double> lines, const XY& d)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] += i % 2 == 0 ? d.x : d.y;
    return lines;
}

// The lines mirrored about the upright line x = at.
std::vector<double> MirroredAbout(std::vector<double> lines, double at)
{
    for (std::size_t i = 0; i < lines.size(); i += 2)
        lines[i] = 2 * at - lines[i];
    return lines;
}

// The lines after an edit that leaves the mirrors' line, the last, as it was.
std::vector<double> KeepingTheMirrorsLine(const std::vector<double>& before, std::vector<double> after)
{
    std::copy(before.end() - 4, before.end(), after.end() - 4);
    return after;
}

// One road over the selection. The run edits the selection as a drafter
// does; when expected is given it gives every line afterwards (the lines
// before and what the run answered), else the selection of the group alone,
// edited the same way in a drawing of its own, gives them.
struct TEditRoad {
    const char* name;
    std::function<XY(MemberEditsUserTest&, const TMembers&)> run;
    std::function<std::vector<double>(const std::vector<double>&, const XY&)> expected;
};

// Whether two lists of coordinates agree within rounding.
bool Near(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(std::fabs(a[i] - b[i]) <= 1e-9))
            return false;
    return true;
}

using T = MemberEditsUserTest;
const TEditRoad kEditRoads[] = {
    {"the strip's 移動 X 10", [](T& t, const TMembers&) { t.Strip("0", "1", "1", "10", "0", false); return XY{}; },
     nullptr},
    {"the strip's 移動 turned, scaled and moved",
     [](T& t, const TMembers&) { t.Strip("30", "2", "0.5", "5", "-3", false); return XY{}; }, nullptr},
    {"the strip's 複写 turned, scaled and moved",
     [](T& t, const TMembers&) { t.Strip("90", "1.5", "1.5", "10", "4", true); return XY{}; }, nullptr},
    {"a drag of the selection", [](T& t, const TMembers& m) { return t.Drag(m, 12, -6); },
     [](const std::vector<double>& before, const XY& d) {
         return KeepingTheMirrorsLine(before, Moved(before, d));
     }},
    {"基準点移動", [](T& t, const TMembers&) { return t.ByBasePoint(TActionId::EditIdou, 15, 5); }, nullptr},
    {"基準点複写", [](T& t, const TMembers&) { return t.ByBasePoint(TActionId::EditFukusha, 15, 5); }, nullptr},
    {"反転移動",
     [](T& t, const TMembers&) {
         t.Trigger(TActionId::EditHantenIdouAction);
         t.Click(-10, 40);
         return XY{};
     },
     [](const std::vector<double>& before, const XY&) {
         return KeepingTheMirrorsLine(before, MirroredAbout(before, -10));
     }},
    {"反転複写",
     [](T& t, const TMembers&) {
         t.Trigger(TActionId::EditHantenFukushaAction);
         t.Click(-10, 40);
         return XY{};
     },
     nullptr},
    {"せん断移動", [](T& t, const TMembers&) { t.Shear(); return XY{}; }, nullptr},
    {"削除", [](T& t, const TMembers&) { t.Trigger(TActionId::EditDeleteAction); return XY{}; }, nullptr},
    {"切り取り", [](T& t, const TMembers&) { t.Trigger(TActionId::EditCut1); return XY{}; }, nullptr},
    {"コピー and 貼り付け",
     [](T& t, const TMembers&) {
         t.Trigger(TActionId::EditCopy1);
         t.Trigger(TActionId::EditPaste1);
         return XY{};
     },
     nullptr},
};

// The group picked in the groups mode, the members mode chosen (the
// selection kept) and a member (of the group, or of a group inside it)
// added with Shift: every edit changes each line once, as the group alone
// selected changes it, and one Undo in the members mode puts every line
// back. The strip's move by 10 moves the clicked line by 10, as the other.
TEST_F(MemberEditsUserTest, EveryEditOfAMemberBesideItsGroupChangesEachFigureOnce)
{
    for (const TDrawingRow& row : kDrawings) {
        if (row.drawing != TDrawing::Flat && row.drawing != TDrawing::Nested)
            continue;
        for (const TEditRoad& road : kEditRoads) {
            const std::string what = std::string(row.name) + " / " + road.name;
            std::vector<double> after[2];
            for (const bool withMember : {true, false}) {
                if (!withMember && road.expected)
                    continue;
                const TMembers m = Build(row.drawing);
                ASSERT_NE(m.group, nullptr) << what;
                ASSERT_NE(m.a, nullptr) << what;
                // The mirrors' line, last of the layer.
                AddLine(-10, -15, -10, 70);
                form_->RedrawView(true);
                // The group picked whole, all its vertices with it.
                PressButton(A::ModeSelectGroupAction);
                Click(m.atB.x, m.atB.y);
                ASSERT_EQ(Doc().Selection, TList{m.group}) << what;
                PressButton(A::ModeSelectOneAction);
                ASSERT_EQ(ToolMode, tmSelectMembers) << what;
                ASSERT_EQ(Doc().Selection, TList{m.group}) << what << ": the selection kept";
                if (withMember) {
                    Click(m.atA.x, m.atA.y, Qt::LeftButton, {}, Qt::ShiftModifier);
                    ASSERT_EQ(Doc().Selection, (TList{m.group, m.a})) << what;
                }
                main_->OptionFrame()->SetBasePointX(30);
                main_->OptionFrame()->SetBasePointY(20);
                LetTheRulesRun();
                const std::vector<double> before = Lines();
                const XY answered = road.run(*this, m);
                after[withMember] = Lines();
                EXPECT_NE(after[withMember], before) << what << ": the edit ran";
                if (road.expected) {
                    EXPECT_PRED2(Near, after[withMember], road.expected(before, answered)) << what;
                }
                ASSERT_EQ(ToolMode, tmSelectMembers) << what;
                PressButton(A::EditUndoAction);
                EXPECT_EQ(Lines(), before) << what << ": Undo";
            }
            if (!road.expected) {
                EXPECT_PRED2(Near, after[true], after[false]) << what << ": as the group alone is edited";
            }
        }
    }
}

// The plainest case: the strip's 移動 X 10 moves both lines of the group
// by 10, the one clicked beside the group too.
TEST_F(MemberEditsUserTest, TheStripsMoveTakesAMemberBesideItsGroupOnce)
{
    const TMembers m = Build(TDrawing::Flat);
    ASSERT_NE(m.group, nullptr);
    PressButton(A::ModeSelectGroupAction);
    Click(m.atB.x, m.atB.y);
    PressButton(A::ModeSelectOneAction);
    Click(m.atA.x, m.atA.y, Qt::LeftButton, {}, Qt::ShiftModifier);
    ASSERT_EQ(Doc().Selection, (TList{m.group, m.a}));
    LetTheRulesRun();
    const std::vector<double> before = Lines();
    Strip("0", "1", "1", "10", "0", false);
    const double scale = Doc().CurrentLayer()->scale > 0 ? Doc().CurrentLayer()->scale : 1.0;
    EXPECT_EQ(Lines(), Moved(before, XY{10 / scale, 0}));
    // The selection still shows the group's frame and the member.
    EXPECT_EQ(Doc().Selection, (TList{m.group, m.a}));
}

// Undo in the members mode after a move there puts the drawing back, as in
// the shapes mode; the mode stays.
TEST_F(MemberEditsUserTest, UndoInTheMembersModeRestoresTheDrawing)
{
    const TMembers m = Build(TDrawing::Flat);
    ASSERT_NE(m.group, nullptr);
    PressButton(A::ModeSelectOneAction);
    Click(m.atB.x, m.atB.y);
    ASSERT_EQ(Doc().Selection, TList{m.b});
    LetTheRulesRun();
    const std::vector<double> before = Lines();
    Strip("0", "1", "1", "10", "0", false);
    ASSERT_NE(Lines(), before);
    LetTheRulesRun();
    EXPECT_TRUE(main_->Action(A::EditUndoAction)->isEnabled());
    PressButton(A::EditUndoAction);
    EXPECT_EQ(Lines(), before);
    EXPECT_EQ(ToolMode, tmSelectMembers);
}

// A Shift box in the members mode selects the members of a group that was
// selected and let go, though they still carry the mark the group's drawing
// gave them.
TEST_F(MemberEditsUserTest, AShiftBoxSelectsTheMembersOfAGroupLetGo)
{
    for (const TDrawingRow& row : kDrawings) {
        if (row.drawing != TDrawing::Flat && row.drawing != TDrawing::Nested)
            continue;
        const TMembers m = Build(row.drawing);
        ASSERT_NE(m.group, nullptr) << row.name;
        ASSERT_NE(m.a, nullptr) << row.name;
        ASSERT_EQ(Doc().Selection, TList{m.group}) << row.name;
        form_->RedrawView(false);
        Click(-10, 70);
        ASSERT_TRUE(Doc().Selection.empty()) << row.name;
        ASSERT_EQ(m.a->selected, 1) << row.name << ": the mark the group's drawing left";
        // The selection settings take lines, as their dialog sets them.
        main_->SelectSetting().lines = true;
        PressButton(A::ModeSelectOneAction);
        const QPoint from = ToPixel(*form_, 0, 0), to = ToPixel(*form_, 60, 60);
        QTest::mousePress(form_->PaintBox(), Qt::LeftButton, Qt::ShiftModifier, from);
        QTest::mouseMove(form_->PaintBox(), (from + to) / 2);
        QTest::mouseMove(form_->PaintBox(), to);
        QTest::mouseRelease(form_->PaintBox(), Qt::LeftButton, Qt::ShiftModifier, to);
        QCoreApplication::processEvents();
        const TList& sel = Doc().Selection;
        const int leaves = LeafCount(*m.group);
        EXPECT_EQ(int(sel.size()), leaves) << row.name << ": every line in the box";
        EXPECT_NE(std::find(sel.begin(), sel.end(), m.a), sel.end()) << row.name;
        EXPECT_NE(std::find(sel.begin(), sel.end(), m.b), sel.end()) << row.name;
    }
}

}  // namespace
