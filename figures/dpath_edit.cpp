// Node editing of the Bezier path figure: the pick that arms the editing
// state, the move of one node with its control-point rules, its preview and
// the editing marks.

#include "figures/dpath.h"

#include "figures/dpath_nodes.h"
#include "geometry/measures.h"
#include "render/canvas2d.h"

#include <vector>

// Edits single nodes through an armed state: a pick finds the node under the pointer and records
// its anchor, the neighbouring control points (editIn and editOut, -1 for none) and three handle
// points. A move and its preview then share one geometry routine, run on the real nodes or on a
// copy. The pick has to come first, as its state decides which neighbours follow. Where only one
// side has a control point p, the other handle is its reflection 2a - p through the anchor a, so
// (1, 2) through (4, 4) gives (7, 6).
XY ReflectThrough(const XY& p, const XY& a)
{
    return MakeXY(2.0 * a.x - p.x, 2.0 * a.y - p.y);
}

// Role 0 or -1 is handled as an anchor, role 1 as a control point right after its anchor, role 2
// as one right before it; other roles change nothing. editIn and editOut act only as switches: the
// neighbours are found from index, so both must belong to the node being moved.
void MoveNodeGeometry(std::vector<TDPointInfo>& nodes, double dx, double dy, int index, int editIn, int editOut)
{
    if (!ValidNodeIndex(nodes, index))
        return;
    TDPointInfo& p = nodes[std::size_t(index)];
    const int count = static_cast<int>(nodes.size());
    switch (p.role) {
    case 0:
    case -1:
        // An anchor takes its armed control points along by the same step, which keeps the
        // tangents there.
        if (editIn >= 0 && index - 1 >= 0)
            TranslatePoint(nodes[std::size_t(index - 1)].x, nodes[std::size_t(index - 1)].y, dx, dy);
        if (editOut >= 0 && index + 1 < count)
            TranslatePoint(nodes[std::size_t(index + 1)].x, nodes[std::size_t(index + 1)].y, dx, dy);
        TranslatePoint(p.x, p.y, dx, dy);
        break;
    case 1: {
        if (index < 1)
            return;
        // The dragged point moves first, because the twin across the anchor is set from its new
        // position. Only x and y are written back, leaving the twin's kind, role and closing flag
        // alone.
        TranslatePoint(p.x, p.y, dx, dy);
        if (index >= 2 && editIn >= 0) {
            const TDPointInfo& a = nodes[std::size_t(index - 1)];
            TDPointInfo& twin = nodes[std::size_t(index - 2)];
            XY turned;
            PointAlongDirection(p, a, twin, turned);
            twin.x = turned.x;
            twin.y = turned.y;
        }
        break;
    }
    case 2: {
        if (index + 1 >= count)
            return;
        TranslatePoint(p.x, p.y, dx, dy);
        const TDPointInfo& a = nodes[std::size_t(index + 1)];
        // The twin lies just past the anchor; it stays put when the anchor has role -1 or no
        // outgoing side is armed.
        if (a.role != -1 && index + 2 < count && editOut >= 0) {
            TDPointInfo& twin = nodes[std::size_t(index + 2)];
            XY turned;
            PointAlongDirection(p, a, twin, turned);
            twin.x = turned.x;
            twin.y = turned.y;
        }
        break;
    }
    default:
        break;
    }
}

// ------------------------------------------------------------ node editing

TZukei* TDPath::HitVertex(double x, double y, double tol, bool, TGroup*)
{
    // Cleared before the search, so a miss leaves nothing armed.
    handleMode = 0;
    editAnchor = editIn = editOut = -1;
    const int last = NodeCount() - 1;
    // Arms the anchor i (a move or line node): its outgoing handle when a
    // curve follows, else the anchor alone.
    auto armAnchor = [&](int i) {
        const TDPointInfo& p = nodes[std::size_t(i)];
        editAnchor = i;
        if (i < last && nodes[std::size_t(i + 1)].kind == 2) {
            const TDPointInfo& next = nodes[std::size_t(i + 1)];
            handleMode = 2;
            handles.start = ReflectThrough(next, p);
            handleAnchor = MakeXY(p.x, p.y);
            handles.end = MakeXY(next.x, next.y);
            editOut = i + 1;
        } else {
            handleMode = 0;
            handles.start = handles.end = handleAnchor = MakeXY(p.x, p.y);
        }
    };
    // Mode 1 means a control point on the incoming side only, 2 on the outgoing side only, 3 on
    // both.
    auto arm = [&](int mode, const XY& start, const XY& anchor, const XY& end, int in, int at, int out) {
        handleMode = mode;
        handles.start = MakeXY(start.x, start.y);
        handleAnchor = MakeXY(anchor.x, anchor.y);
        handles.end = MakeXY(end.x, end.y);
        editIn = in;
        editAnchor = at;
        editOut = out;
    };
    // count tells the parts of a curve apart by its remainder by 3. A move node sets it to 1, so
    // in M, C, C, C the curve nodes see 1, 2 and 3: outgoing control point, incoming control
    // point, end anchor.
    int lastKind = 0;
    int count = 0;
    for (int i = 0; i <= last; ++i) {
        const TDPointInfo& p = nodes[std::size_t(i)];
        // A distance equal to tol is a miss, and where nodes coincide the first in list order
        // wins.
        const bool hit = PointDistance(x, y, p.x, p.y) < tol;
        switch (p.kind) {
        case 0:
            if (hit) {
                // A move node at the very end starts no segment and cannot be picked.
                if (i == last)
                    return nullptr;
                armAnchor(i);
                return this;
            }
            lastKind = 0;
            count = 1;
            break;
        case 1:
            if (hit) {
                armAnchor(i);
                return this;
            }
            if (lastKind == 2)
                count = 1;
            lastKind = 1;
            ++count;
            break;
        case 2: {
            // Restarting at 1 makes the line node the curve's start anchor, however many lines
            // came before.
            if (lastKind == 1)
                count = 1;
            const int r = count % 3;
            // In M, C, C, C a hit on node 3 finds no curve behind it, so mode 1 is armed with
            // indices 2, 3 and -1.
            if (r == 0 && hit && i >= 1) {
                const TDPointInfo& b = nodes[std::size_t(i - 1)];
                if (i == last || nodes[std::size_t(i + 1)].kind != 2)
                    arm(1, b, p, ReflectThrough(b, p), i - 1, i, -1);
                else
                    arm(3, b, p, nodes[std::size_t(i + 1)], i - 1, i, i + 1);
                return this;
            }
            // The anchor sits just before this control point and has an incoming side only if it
            // is a curve node itself.
            if (r == 1 && hit && i >= 1) {
                const TDPointInfo& a = nodes[std::size_t(i - 1)];
                if (i < 2 || a.kind != 2)
                    arm(2, ReflectThrough(p, a), a, p, -1, i - 1, i);
                else
                    arm(3, nodes[std::size_t(i - 2)], a, p, i - 2, i - 1, i);
                return this;
            }
            if (r == 2 && hit && i + 1 <= last) {
                const TDPointInfo& a = nodes[std::size_t(i + 1)];
                if (i + 2 > last || nodes[std::size_t(i + 2)].kind != 2)
                    arm(1, p, a, ReflectThrough(p, a), i, i + 1, -1);
                else
                    arm(3, p, a, nodes[std::size_t(i + 2)], i, i + 1, i + 2);
                return this;
            }
            lastKind = 2;
            ++count;
            break;
        }
        default:
            break;
        }
        if (p.closeFlag != 0 && (lastKind == 1 || lastKind == 2))
            count = 0;
    }
    return nullptr;
}

void TDPath::MoveNode(double dx, double dy, int index)
{
    WillChange();
    if (ValidNodeIndex(nodes, index)) {
        const int count = NodeCount();
        const int role = nodes[std::size_t(index)].role;
        // These are the conditions under which MoveNodeGeometry moves the node, so the handles
        // follow only when it did; keep the two in step.
        const bool movable = (role == 0 || role == -1) || (role == 1 && index >= 1) ||
                             (role == 2 && index + 1 < count);
        MoveNodeGeometry(nodes, dx, dy, index, editIn, editOut);
        if (movable) {
            const TDPointInfo& p = nodes[std::size_t(index)];
            if (role == 0 || role == -1) {
                // One step for all three keeps a reflected handle right, since 2(a + d) - (p + d)
                // equals 2a - p + d.
                TranslatePoint(handles.start.x, handles.start.y, dx, dy);
                TranslatePoint(handleAnchor.x, handleAnchor.y, dx, dy);
                TranslatePoint(handles.end.x, handles.end.y, dx, dy);
            } else if (role == 1) {
                const TDPointInfo& a = nodes[std::size_t(index - 1)];
                // The anchor has not moved, so the handles are rebuilt around it: with a at (10,
                // 10) and p now at (13, 14), the start becomes (7, 6). editIn drops to -1, so a
                // further move without a new pick leaves the twin alone.
                handleMode = 2;
                handles.start = ReflectThrough(p, a);
                handleAnchor = MakeXY(a.x, a.y);
                handles.end = MakeXY(p.x, p.y);
                editIn = -1;
                editAnchor = index - 1;
                editOut = index;
            } else if (role == 2) {
                const TDPointInfo& a = nodes[std::size_t(index + 1)];
                handleMode = 1;
                handles.start = MakeXY(p.x, p.y);
                handleAnchor = MakeXY(a.x, a.y);
                handles.end = ReflectThrough(p, a);
                editIn = index;
                editAnchor = index + 1;
                editOut = -1;
            }
        }
    }
    UpdateBounds(nullptr);
}

void TDPath::PreviewMoveNode(TDCanvas2d* canvas, double dx, double dy, int index)
{
    if (canvas == nullptr)
        return;
    // Working on a copy needs no WillChange or bounds update, and each preview starts again from
    // the stored nodes.
    std::vector<TDPointInfo> copy = nodes;
    MoveNodeGeometry(copy, dx, dy, index, editIn, editOut);
    DrawNodeHandles(copy.data(), canvas);
}

void TDPath::DrawNodeHandles(const TDPointInfo* points, TDCanvas2d* canvas)
{
    if (canvas == nullptr || points == nullptr)
        return;
    // points must hold this many entries, as the length is taken from the figure's own list.
    const int count = NodeCount();
    canvas->SetOverlayPenMode(pmCopy);
    canvas->SetOverlayPenRGB(0x008000);
    canvas->SetOverlayPenStyle(1);
    canvas->SetOverlayBrushStyle(1);
    // The path goes down first, then node marks and handles, and the first node's mark last, so
    // that it stays visible where they coincide.
    canvas->DrawOverlayPath(points, count);
    canvas->SetOverlayPenRGB(0x008000);
    canvas->SetOverlayBrushRGB(0xEEEEEE);
    canvas->SetOverlayBrushStyle(0);
    canvas->DrawPathNodeMarks(points, count);
    if (handleMode > 0) {
        canvas->SetOverlayPenRGB(0x0000FF);
        canvas->SetOverlayBrushRGB(0x0000FF);
        switch (handleMode) {
        case 1:
            canvas->DrawOverlayLine(5, handleAnchor.x, handleAnchor.y, handles.start.x, handles.start.y);
            canvas->DrawOverlayCircleMark(4, handles.start.x, handles.start.y);
            canvas->DrawHandle(4, handleAnchor.x, handleAnchor.y);
            break;
        case 2:
            canvas->DrawOverlayLine(5, handles.end.x, handles.end.y, handleAnchor.x, handleAnchor.y);
            canvas->DrawHandle(4, handleAnchor.x, handleAnchor.y);
            canvas->DrawOverlayCircleMark(4, handles.end.x, handles.end.y);
            break;
        default:
            // One line joins the two control points directly, so it misses the anchor mark when
            // the three are not in line.
            canvas->DrawOverlayLine(5, handles.end.x, handles.end.y, handles.start.x, handles.start.y);
            canvas->DrawOverlayCircleMark(4, handles.start.x, handles.start.y);
            canvas->DrawOverlayCircleMark(4, handles.end.x, handles.end.y);
            canvas->DrawHandle(4, handleAnchor.x, handleAnchor.y);
            break;
        }
    }
    if (count > 0) {
        canvas->SetOverlayPenRGB(0xD37D48);
        canvas->SetOverlayBrushRGB(0xFF0000);
        canvas->SetOverlayBrushStyle(0);
        canvas->DrawHandle(4, points[0].x, points[0].y);
    }
}
