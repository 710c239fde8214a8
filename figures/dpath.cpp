/*
 * Keeps a Bezier path's node list and everything worked out from it in step while the path is
 * built, copied, picked, moved and reshaped. An edit calls WillChange, alters the nodes and ends
 * in UpdateBounds, which stores the box, then works out roles and links, then lays the texture
 * frame over the result. Transform and Deform depend on those roles and links: they move selected
 * anchors, moves and closing nodes, and take control points along through the links. Picking
 * shares the nodeSelected flags with them, so what a pick marks is what the next transform moves.
 */
#include "figures/dpath.h"

#include "figures/dpath_nodes.h"
#include "figures/figurebox.h"
#include "figures/vertexpick.h"
#include "geometry/bezier.h"
#include "geometry/hittest.h"
#include "geometry/measures.h"
#include "geometry/quadmap.h"
#include "render/canvas2d.h"
#include "render/pathcapture.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr double kPi = 3.141592653589793;

// The nodes as the vertex picks take them: node i's place and its flag.
auto NodePlaces(const std::vector<TDPointInfo>& nodes)
{
    // The vector is captured by reference, so the function returned must not outlive it or be kept
    // across a change of its size.
    return [&nodes](int i) { return MakeTAPoint(nodes[std::size_t(i)].x, nodes[std::size_t(i)].y); };
}

auto NodeFlags(std::vector<TDPointInfo>& nodes)
{
    // The flag is returned by reference so that the pick can set it in the node itself.
    return [&nodes](int i) -> std::uint8_t& { return nodes[std::size_t(i)].nodeSelected; };
}

// The point mapped from quadrilateral src onto dst; false when it cannot be.
bool DeformPoint(const double src[8], const double dst[8], double& x, double& y)
{
    // The point is first described by its parameters along the edges of src; the same parameters
    // read on the edges of dst then give the new place, written over x and y.
    double t1 = 0.0, t2 = 0.0, t3 = 0.0, t4 = 0.0;
    QuadEdgeParams(x, y, src[0], src[1], src[2], src[3], src[4], src[5], src[6], src[7], t1, t2, t3,
                   t4);
    return PointFromQuadEdgeParams(t1, t2, t3, t4, dst[0], dst[1], dst[2], dst[3], dst[4], dst[5],
                                   dst[6], dst[7], x, y);
}


}  // namespace

// ------------------------------------------------------------ node helpers

void TransformPathPoint(double& x, double& y, double cx, double cy, double dx, double dy, double sx,
                        double sy, double angle)
{
    // Scaling comes first, then the turn about the same centre, then the shift, so the shift is
    // neither scaled nor turned. For example x = 3 about cx = 1 with sx = 2 and dx = 10 becomes 5,
    // then 15. A factor of 1 or an angle of 0 is skipped, so a plain move takes no rounding from
    // the other steps.
    if (sx != 1.0 || sy != 1.0)
        ScalePointAbout(x, y, cx, cy, sx, sy);
    if (angle != 0.0)
        RotatePointRad(x, y, cx, cy, angle);
    TranslatePoint(x, y, dx, dy);
}

void TransformSelectedNodes(std::vector<TDPointInfo>& nodes, double cx, double cy, double dx, double dy,
                            double sx, double sy, double angle)
{
    // The links are read from the nodes as they were before the moves; a
    // control point moves only through its anchor.
    const int count = static_cast<int>(nodes.size());
    for (int i = 0; i < count; ++i) {
        const TDPointInfo& n = nodes[std::size_t(i)];
        // A control point that is selected by itself is passed over here. Moving it both for its
        // own flag and through its anchor's link would apply the transform twice.
        if (n.nodeSelected == 0 || (n.role != 0 && n.role != -1))
            continue;
        const int link1 = n.link1;
        const int link2 = n.link2;
        TransformPathPoint(nodes[std::size_t(i)].x, nodes[std::size_t(i)].y, cx, cy, dx, dy, sx, sy, angle);
        for (const int link : {link1, link2})
            if (link != -1 && ValidNodeIndex(nodes, link))
                TransformPathPoint(nodes[std::size_t(link)].x, nodes[std::size_t(link)].y, cx, cy, dx, dy, sx,
                                   sy, angle);
    }
}

double PathChordCount(double width, double height)
{
    const double extent = std::max(width, height);
    // Written as a negation so that a width that is no number also ends here with one chord.
    // Otherwise a 40 by 30 path gets 40 chords a curve and one 1000 wide gets 256.
    if (!(extent > 1.0))
        return 1.0;
    return std::min(extent, 256.0);
}

// ------------------------------------------------------------ construction

TDPath::TDPath()
{
    UpdateBounds(nullptr);
}

TDPath::TDPath(const TDPath& source)
    : TOutputFigure<TDPath>(source),
      TAreaFields(source),
      gradationKind(source.gradationKind),
      gradationColor1(source.gradationColor1),
      gradationColor2(source.gradationColor2),
      handleMode(source.handleMode),
      handles(source.handles),
      editAnchor(source.editAnchor),
      fileName(source.fileName)
{
    nodes.reserve(source.nodes.size());
    for (const TDPointInfo& n : source.nodes) {
        TDPointInfo copy;
        copy.x = n.x;
        copy.y = n.y;
        copy.kind = n.kind;
        copy.closeFlag = n.closeFlag;
        // The role is copied although UpdateBounds works it out again: for a path that begins with
        // a curve node, linking reads the first node's role before writing it, so the copy must
        // start from the source's value.
        copy.role = n.role;
        copy.nodeSelected = n.nodeSelected;
        copy.link1 = n.link1;
        copy.link2 = n.link2;
        nodes.push_back(copy);
    }
    UpdateBounds(nullptr);
}

TDPath::TDPath(const TPath* path, const TDCanvas2d* canvas)
{
    outlined = 1;
    if (path != nullptr && canvas != nullptr) {
        const int count = path->GetCount();
        try {
            // A negative count converted to an unsigned size would ask for an impossible amount of
            // memory, so it is raised to 0 first.
            nodes.reserve(static_cast<std::size_t>(std::max(count, 0)));
            for (int i = 0; i < count; ++i) {
                const TPathPoint p = path->GetPoint(i);
                TDPointInfo node;
                node.x = p.x;
                node.y = p.y;
                canvas->ScreenToWorld(node.x, node.y);
                node.kind = p.kind;
                node.closeFlag = p.close;
                nodes.push_back(node);
            }
        } catch (const EPathError&) {
            // A count beyond the points held: the points read so far stay.
        }
    }
    UpdateBounds(nullptr);
}

TDPath::~TDPath() = default;

// ------------------------------------------------------------- bounds, links

void TDPath::UpdateBounds(TGroup*)
{
    if (nodes.empty()) {
        left = top = width = height = 0.0;
    } else {
        // The extremes start from the first node and not from 0, so a path far from the origin
        // does not get a box that reaches back to it.
        double minX = nodes[0].x, maxX = nodes[0].x, minY = nodes[0].y, maxY = nodes[0].y;
        for (const TDPointInfo& n : nodes) {
            minX = std::min(minX, n.x);
            maxX = std::max(maxX, n.x);
            minY = std::min(minY, n.y);
            maxY = std::max(maxY, n.y);
        }
        left = minX;
        top = minY;
        width = maxX - minX;
        height = maxY - minY;
    }
    // The box has to be stored before this point, because the texture frame turns about its
    // centre.
    LinkControlPoints();
    UpdateTextureFrame();
}

// One pass gives each node its role from a running phase and links anchors to their neighbours.
// For a move followed by six curve nodes (0 to 6) the roles are -1, 1, 2, 0, 1, 2, 0; node 0 links
// to 1, node 3 to 4 and 2, and node 6 to 5.
int TDPath::LinkControlPoints()
{
    // The links follow from the nodes alone: worked out again by the
    // bounding, they change nothing the path holds.
    int closing = 0;
    int lastKind = 0;
    // 0 is an anchor, 1 and 2 are the control points, and 255 is a move or closing node. 255
    // serves twice: (255 + 1) % 3 is 1, so a curve node after it begins a new curve, and narrowed
    // to a signed byte it is the role -1.
    int phase = 0;
    const int count = NodeCount();
    for (int i = 0; i < count; ++i) {
        TDPointInfo& n = nodes[std::size_t(i)];
        TDPointInfo& p = nodes[std::size_t(std::max(i - 1, 0))];
        const TDPointInfo& q = nodes[std::size_t(std::max(i - 2, 0))];
        // Links are cleared only when the pass reaches the node; the node after it may still fill
        // them in, so clearing them any later would lose them.
        n.link1 = -1;
        n.link2 = -1;
        switch (n.kind) {
        case 0:
            phase = 255;
            lastKind = 0;
            break;
        case 1:
            phase = 0;
            lastKind = 1;
            break;
        case 2:
            if (lastKind == 1)
                phase = 0;
            phase = (phase + 1) % 3;
            lastKind = 2;
            if (phase == 0 && p.role == 2) {
                n.link1 = i - 1;
            } else if (phase == 1) {
                // The anchor before a curve gets its outgoing control point in link1, over the
                // incoming one stored there when it ended the previous curve; link2 then takes the
                // incoming one. So link1 is the incoming control point only on an anchor that no
                // curve leaves.
                if (p.role == 0)
                    p.link1 = i;
                if (q.role == 2)
                    p.link2 = i - 2;
                if (p.role == -1)
                    p.link1 = i;
            }
            break;
        default:
            break;
        }
        // This comes after the links are set, so a curve's end point that closes its subpath has
        // role -1 and still carries its second control point.
        if (n.closeFlag != 0) {
            phase = 255;
            ++closing;
        }
        n.role = static_cast<std::int8_t>(static_cast<std::uint8_t>(phase));
    }
    return closing;
}

void TDPath::UpdateTextureFrame()
{
    if (nodes.empty()) {
        for (XY& corner : frame)
            corner.x = corner.y = 0.0;
        return;
    }
    // The nodes are turned back by the texture's angle, boxed upright there, and the box's corners
    // are turned forward again. The frame is thus a rectangle tilted with the texture that holds
    // every node. A 10 by 10 square at 45 degrees gets a frame about 14.14 on a side around the
    // same centre.
    const double cx = left + width / 2.0;
    const double cy = top + height / 2.0;
    double minX = cx, maxX = cx, minY = cy, maxY = cy;
    for (const TDPointInfo& n : nodes) {
        double x = n.x, y = n.y;
        RotatePointDeg(x, y, cx, cy, -textureAngle);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const double xs[4] = {minX, maxX, maxX, minX};
    const double ys[4] = {minY, minY, maxY, maxY};
    for (int i = 0; i < 4; ++i) {
        double x = xs[i], y = ys[i];
        RotatePointDeg(x, y, cx, cy, textureAngle);
        frame[i].x = x;
        frame[i].y = y;
    }
}

// ------------------------------------------------------------------- nodes

namespace {

// A node as the path takes it in: x, y, kind and close flag, nothing else.
TDPointInfo NewNode(const TDPointInfo& node)
{
    // Links are positions in the list they were worked out for, so a node from another path cannot
    // bring its own; UpdateBounds gives it new ones.
    TDPointInfo added;
    added.x = node.x;
    added.y = node.y;
    added.kind = node.kind;
    added.closeFlag = node.closeFlag;
    return added;
}

}  // namespace

void TDPath::AddNode(const TDPointInfo& node)
{
    WillChange();
    nodes.push_back(NewNode(node));
    UpdateBounds(nullptr);
}

void TDPath::AddNodes(std::span<const TDPointInfo> added)
{
    WillChange();
    if (added.empty())
        return;
    // The nodes added must not be a view of this path's own list, since reserving may move that
    // list and leave the view pointing at freed memory.
    nodes.reserve(nodes.size() + added.size());
    for (const TDPointInfo& node : added)
        nodes.push_back(NewNode(node));
    // Linking the control points reads the first node's role as the
    // bounding before left it: a fresh node's 0 when the path has only that
    // node, else the role bounding gives it. Bounding twice ends as AddNode
    // after AddNode does; once when the path holds the one node.
    if (nodes.size() > 1)
        UpdateBounds(nullptr);
    UpdateBounds(nullptr);
}

void TDPath::DeleteNode(int index)
{
    WillChange();
    if (!ValidNodeIndex(nodes, index))
        return;
    // Later nodes move down one place, so the stored links are out of step until UpdateBounds
    // works them out again.
    nodes.erase(nodes.begin() + index);
    UpdateBounds(nullptr);
}

TDPointInfo TDPath::GetNode(int index) const
{
    if (!ValidNodeIndex(nodes, index))
        return TDPointInfo{};
    return nodes[std::size_t(index)];
}

int TDPath::FindNode(double x, double y, double tol, bool allNodes) const
{
    for (int i = 0; i < NodeCount(); ++i) {
        const TDPointInfo& n = nodes[std::size_t(i)];
        if (!allNodes && n.role != 0 && n.role != -1)
            continue;
        // The test is strict: a node exactly tol away is missed, and a tol of 0 finds nothing even
        // on top of a node. The first match in list order wins over a nearer one further on.
        if (PointDistance(x, y, n.x, n.y) < tol)
            return i;
    }
    return -1;
}

void TDPath::MoveOriginTo(double x, double y)
{
    WillChange();
    // The shift is measured from the stored box, whose corner may belong to a control point and
    // not to a point on the drawn curve.
    const double dx = x - left;
    const double dy = y - top;
    for (TDPointInfo& n : nodes)
        TranslatePoint(n.x, n.y, dx, dy);
    UpdateBounds(nullptr);
}

void TDPath::FitToRect(double x1, double y1, double x2, double y2)
{
    WillChange();
    for (TDPointInfo& n : nodes) {
        // The left, top, width and height read here stay those of the old box for the whole loop,
        // since bounding waits until the end; bounding inside it would map later nodes from a
        // different box. With left 10 and width 20, x = 20 fitted to 0..100 becomes 50.
        n.x = FitCoordinate(n.x, left, width, x1, x2);
        n.y = FitCoordinate(n.y, top, height, y1, y2);
    }
    UpdateBounds(nullptr);
}

void TDPath::GetBoundsRect(double out[4]) const
{
    BoundsRectOf(*this, out);
}

void TDPath::CopyPathAttributes(const TZukei* src)
{
    WillChange();
    if (src == nullptr)
        return;
    CopyAttributes(src);
    const auto* path = dynamic_cast<const TDPath*>(src);
    // Another kind of figure stops here: its base attributes have been taken, and the texture,
    // fill and gradation values below stay as this path had them.
    if (path == nullptr)
        return;
    textureWidth = path->textureWidth;
    textureHeight = path->textureHeight;
    textureAngle = path->textureAngle;
    textureOffsetX = path->textureOffsetX;
    textureOffsetY = path->textureOffsetY;
    imageIndex = path->imageIndex;
    alpha = path->alpha;
    closed = path->closed;
    filled = path->filled;
    outlined = path->outlined;
    opaquePicture = path->opaquePicture;
    fullPicture = path->fullPicture;
    gradationKind = path->gradationKind;
    gradationColor1 = path->gradationColor1;
    gradationColor2 = path->gradationColor2;
}

void TDPath::Reserved60() {}

// --------------------------------------------------------------- selection

int TDPath::SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2, TGroup*)
{
    // Control points are offered to the pick as well as anchors, but a flag on a control point
    // alone moves nothing in Transform or Deform.
    return SelectVerticesInBox(*this, sel, MakeTABox(x1, y1, x2, y2), static_cast<int>(nodes.size()),
                               NodePlaces(nodes), NodeFlags(nodes));
}

int TDPath::SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool, TGroup*)
{
    return SelectWhenAllInBox(*this, sel, MakeTABox(x1, y1, x2, y2), static_cast<int>(nodes.size()),
                              NodePlaces(nodes), NodeFlags(nodes));
}

TZukei* TDPath::HitTest(double x, double y, double, bool, int, bool markVertices, TGroup*)
{
    const std::vector<TDPointInfo> copy = nodes;
    // Neither the filled flag nor a tolerance is consulted, so a path drawn only as an outline is
    // hit anywhere inside its area.
    if (!PointInPath(x, y, copy.data(), static_cast<int>(copy.size()), 5.0))
        return nullptr;
    const bool anySelected =
        std::any_of(nodes.begin(), nodes.end(), [](const TDPointInfo& n) { return n.nodeSelected != 0; });
    return HitWithVertices(*this, markVertices, anySelected);
}

void TDPath::SelectAllVertices(bool on)
{
    for (TDPointInfo& n : nodes)
        n.nodeSelected = on ? 1 : 0;
}

// ------------------------------------------------------------------- edits

void TDPath::Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle, int,
                       TGroup*)
{
    WillChange();
    // The handle points are separate copies of positions, so they take the same transform whenever
    // the armed anchor is selected, or the marks would part from the nodes. With no anchor armed,
    // editAnchor is -1 and fails the index check.
    if (ValidNodeIndex(nodes, editAnchor) && nodes[std::size_t(editAnchor)].nodeSelected != 0) {
        TransformPathPoint(handles.start.x, handles.start.y, cx, cy, dx, dy, sx, sy, angle);
        TransformPathPoint(handles.end.x, handles.end.y, cx, cy, dx, dy, sx, sy, angle);
        TransformPathPoint(handleAnchor.x, handleAnchor.y, cx, cy, dx, dy, sx, sy, angle);
    }
    TransformSelectedNodes(nodes, cx, cy, dx, dy, sx, sy, angle);
    // The texture is carried even when no node is selected, and before the bounding, which builds
    // the frame from the new textureAngle.
    CarryTexture(sx, sy, angle);
    UpdateBounds(nullptr);
}

void TDPath::CarryTexture(double sx, double sy, double angle)
{
    if (sx != 1.0 || sy != 1.0) {
        // The sizes take the factor without its sign so that a mirroring keeps them from turning
        // negative, while the offset takes the sign: with sx = -2 a width of 10 becomes 20 and an
        // offset of 3 becomes -6.
        textureWidth *= std::fabs(sx);
        textureHeight *= std::fabs(sy);
        ScalePoint(textureOffsetX, textureOffsetY, sx, sy);
    }
    if (angle != 0.0) {
        // The angle comes in radians and is kept in degrees. It is not brought back into one turn,
        // so four quarter turns add 360.
        textureAngle += angle * 180.0 / kPi;
        RotatePointRad(textureOffsetX, textureOffsetY, 0.0, 0.0, -angle);
    }
}

void TDPath::TransformAll(double cx, double cy, double dx, double dy, double sx, double sy, double angle)
{
    WillChange();
    // Each node is moved directly and the links are left unused, because following them here would
    // move control points a second time.
    for (TDPointInfo& n : nodes)
        TransformPathPoint(n.x, n.y, cx, cy, dx, dy, sx, sy, angle);
    // The offset follows the texture as Transform carries it.
    CarryTexture(sx, sy, angle);
    UpdateBounds(nullptr);
}

void TDPath::Deform(const double src[8], const double dst[8])
{
    WillChange();
    if (src != nullptr && dst != nullptr) {
        if (ValidNodeIndex(nodes, editAnchor) && nodes[std::size_t(editAnchor)].nodeSelected != 0) {
            // The three points are mapped as copies and stored only when all of them succeed, so a
            // failure part way cannot leave the handles half moved. The nodes below have no such
            // rule: a point that cannot be mapped stays while the others move. The texture's size,
            // angle and offset are left as they are.
            XY s = handles.start, e = handles.end, a = handleAnchor;
            if (DeformPoint(src, dst, s.x, s.y) && DeformPoint(src, dst, e.x, e.y) &&
                DeformPoint(src, dst, a.x, a.y)) {
                handles.start = s;
                handles.end = e;
                handleAnchor = a;
            }
        }
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const TDPointInfo& n = nodes[i];
            if (n.nodeSelected == 0 || (n.role != 0 && n.role != -1))
                continue;
            const int link1 = n.link1;
            const int link2 = n.link2;
            DeformPoint(src, dst, nodes[i].x, nodes[i].y);  // unchanged when it fails
            for (const int link : {link1, link2})
                if (link != -1 && ValidNodeIndex(nodes, link))
                    DeformPoint(src, dst, nodes[std::size_t(link)].x, nodes[std::size_t(link)].y);
        }
    }
    UpdateBounds(nullptr);
}

void TDPath::Mirror(const TALine* axis, TGroup* blockDefs)
{
    WillChange();
    if (axis == nullptr)
        return;
    // The axis is turned level about its first point, the y direction is flipped, and the turn is
    // undone. For an axis from (0, 0) to (1, 1) the point (1, 0) goes to (0.707, -0.707), (0.707,
    // 0.707) and then (0, 1). Each step is a Transform, so only selected nodes are mirrored; the
    // two turns cancel in textureAngle, while the texture's offset is flipped.
    const double theta = VectorAngleRad(axis->x1, axis->y1, axis->x2, axis->y2);
    Transform(axis->x1, axis->y1, 0.0, 0.0, 1.0, 1.0, -theta, 0, blockDefs);
    Transform(axis->x1, axis->y1, 0.0, 0.0, 1.0, -1.0, 0.0, 0, blockDefs);
    Transform(axis->x1, axis->y1, 0.0, 0.0, 1.0, 1.0, theta, 0, blockDefs);
    UpdateBounds(blockDefs);
}
