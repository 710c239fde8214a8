#include "figures/dpath.h"

#include "figures/dpath_nodes.h"
#include "figures/figurepictures.h"
#include "figures/records.h"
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

int CountOf(const TList* sel)
{
    return sel != nullptr ? static_cast<int>(sel->size()) : 0;
}

bool InBox(const TDPointInfo& node, const TABox& box)
{
    return PointInBox(MakeTAPoint(node.x, node.y), box);
}

// The point mapped from quadrilateral src onto dst; false when it cannot be.
bool DeformPoint(const double src[8], const double dst[8], double& x, double& y)
{
    double t1 = 0.0, t2 = 0.0, t3 = 0.0, t4 = 0.0;
    QuadEdgeParams(x, y, src[0], src[1], src[2], src[3], src[4], src[5], src[6], src[7], t1, t2, t3,
                   t4);
    return PointFromQuadEdgeParams(t1, t2, t3, t4, dst[0], dst[1], dst[2], dst[3], dst[4], dst[5],
                                   dst[6], dst[7], x, y);
}

bool ValidIndex(const std::vector<TDPointInfo>& nodes, int index)
{
    return index >= 0 && index < static_cast<int>(nodes.size());
}

}  // namespace

// ------------------------------------------------------------ node helpers

void TransformPathPoint(double& x, double& y, double cx, double cy, double dx, double dy, double sx,
                        double sy, double angle)
{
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
        if (n.nodeSelected == 0 || (n.role != 0 && n.role != -1))
            continue;
        const int link1 = n.link1;
        const int link2 = n.link2;
        TransformPathPoint(nodes[std::size_t(i)].x, nodes[std::size_t(i)].y, cx, cy, dx, dy, sx, sy, angle);
        for (const int link : {link1, link2})
            if (link != -1 && ValidIndex(nodes, link))
                TransformPathPoint(nodes[std::size_t(link)].x, nodes[std::size_t(link)].y, cx, cy, dx, dy, sx,
                                   sy, angle);
    }
}

XY ReflectThrough(const XY& p, const XY& a)
{
    return MakeXY(2.0 * a.x - p.x, 2.0 * a.y - p.y);
}

void MoveNodeGeometry(std::vector<TDPointInfo>& nodes, double dx, double dy, int index, int editIn, int editOut)
{
    if (!ValidIndex(nodes, index))
        return;
    TDPointInfo& p = nodes[std::size_t(index)];
    const int count = static_cast<int>(nodes.size());
    switch (p.role) {
    case 0:
    case -1:
        if (editIn >= 0 && index - 1 >= 0)
            TranslatePoint(nodes[std::size_t(index - 1)].x, nodes[std::size_t(index - 1)].y, dx, dy);
        if (editOut >= 0 && index + 1 < count)
            TranslatePoint(nodes[std::size_t(index + 1)].x, nodes[std::size_t(index + 1)].y, dx, dy);
        TranslatePoint(p.x, p.y, dx, dy);
        break;
    case 1: {
        if (index < 1)
            return;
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

double PathChordCount(double width, double height)
{
    const double extent = std::max(width, height);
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
    : TZukei(source),
      gradationKind(source.gradationKind),
      gradationColor1(source.gradationColor1),
      gradationColor2(source.gradationColor2),
      handleMode(source.handleMode),
      handles(source.handles),
      editAnchor(source.editAnchor),
      closed(source.closed),
      filled(source.filled),
      outlined(source.outlined),
      opaquePicture(source.opaquePicture),
      fullPicture(source.fullPicture),
      textureWidth(source.textureWidth),
      textureHeight(source.textureHeight),
      textureAngle(source.textureAngle),
      textureOffsetX(source.textureOffsetX),
      textureOffsetY(source.textureOffsetY),
      alpha(source.alpha),
      fileName(source.fileName)
{
    nodes.reserve(source.nodes.size());
    for (const TDPointInfo& n : source.nodes) {
        TDPointInfo copy;
        copy.x = n.x;
        copy.y = n.y;
        copy.kind = n.kind;
        copy.closeFlag = n.closeFlag;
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

TZukei* TDPath::Clone() const
{
    return new TDPath(*this);
}

// ------------------------------------------------------------- bounds, links

void TDPath::UpdateBounds(TGroup*)
{
    if (nodes.empty()) {
        left = top = width = height = 0.0;
    } else {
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
    LinkControlPoints();
    UpdateTextureFrame();
}

int TDPath::LinkControlPoints()
{
    int closing = 0;
    int lastKind = 0;
    int phase = 0;
    const int count = NodeCount();
    for (int i = 0; i < count; ++i) {
        TDPointInfo& n = nodes[std::size_t(i)];
        TDPointInfo& p = nodes[std::size_t(std::max(i - 1, 0))];
        const TDPointInfo& q = nodes[std::size_t(std::max(i - 2, 0))];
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

void TDPath::AddNode(const TDPointInfo& node)
{
    TDPointInfo added;
    added.x = node.x;
    added.y = node.y;
    added.kind = node.kind;
    added.closeFlag = node.closeFlag;
    nodes.push_back(added);
    UpdateBounds(nullptr);
}

bool TDPath::AddNodeRow(const AnsiString& row)
{
    if (row.find(',') == AnsiString::npos)
        return false;
    std::vector<AnsiString> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = row.find(',', start);
        fields.push_back(Trim(std::string_view(row).substr(start, comma - start)));
        if (comma == AnsiString::npos)
            break;
        start = comma + 1;
    }
    TDPointInfo node;
    const AnsiString letter = UpperCase(fields[0]);
    node.kind = letter == "L" ? 1 : letter == "C" ? 2 : 0;
    node.x = fields.size() > 1 ? ReadReal(fields[1], 0.0) : 0.0;
    node.y = fields.size() > 2 ? ReadReal(fields[2], 0.0) : 0.0;
    node.closeFlag = fields.size() > 3 && UpperCase(fields[3]) == "Z" ? 1 : 0;
    AddNode(node);
    return true;
}

void TDPath::DeleteNode(int index)
{
    if (!ValidIndex(nodes, index))
        return;
    nodes.erase(nodes.begin() + index);
    UpdateBounds(nullptr);
}

TDPointInfo TDPath::GetNode(int index) const
{
    if (!ValidIndex(nodes, index))
        return TDPointInfo{};
    return nodes[std::size_t(index)];
}

int TDPath::FindNode(double x, double y, double tol, bool allNodes) const
{
    for (int i = 0; i < NodeCount(); ++i) {
        const TDPointInfo& n = nodes[std::size_t(i)];
        if (!allNodes && n.role != 0 && n.role != -1)
            continue;
        if (PointDistance(x, y, n.x, n.y) < tol)
            return i;
    }
    return -1;
}

void TDPath::MoveOriginTo(double x, double y)
{
    const double dx = x - left;
    const double dy = y - top;
    for (TDPointInfo& n : nodes)
        TranslatePoint(n.x, n.y, dx, dy);
    UpdateBounds(nullptr);
}

void TDPath::FitToRect(double x1, double y1, double x2, double y2)
{
    for (TDPointInfo& n : nodes) {
        n.x = width != 0.0 ? (n.x - left) * (x2 - x1) / width + x1 : n.x - left + x1;
        n.y = height != 0.0 ? (n.y - top) * (y2 - y1) / height + y1 : n.y - top + y1;
    }
    UpdateBounds(nullptr);
}

void TDPath::GetBoundsRect(double out[4]) const
{
    out[0] = left;
    out[1] = top;
    out[2] = left + width;
    out[3] = top + height;
}

void TDPath::CopyPathAttributes(const TZukei* src)
{
    if (src == nullptr)
        return;
    CopyAttributes(src);
    const auto* path = dynamic_cast<const TDPath*>(src);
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
    const TABox box = MakeTABox(x1, y1, x2, y2);
    bool any = false;
    for (TDPointInfo& n : nodes) {
        n.nodeSelected = InBox(n, box) ? 1 : 0;
        any = any || n.nodeSelected != 0;
    }
    if (any) {
        selected = 1;
        if (sel != nullptr)
            sel->push_back(this);
    }
    return CountOf(sel);
}

int TDPath::SelectCrossingRect(TList*, double, double, double, double, TGroup*)
{
    return 0;
}

int TDPath::SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool, TGroup*)
{
    const TABox box = MakeTABox(x1, y1, x2, y2);
    std::size_t inside = 0;
    for (TDPointInfo& n : nodes) {
        n.nodeSelected = 0;
        inside += InBox(n, box) ? 1 : 0;
    }
    if (inside == nodes.size()) {
        SelectAllVertices(true);
        selected = 1;
        if (sel != nullptr)
            sel->push_back(this);
    }
    return CountOf(sel);
}

TZukei* TDPath::HitTest(double x, double y, double, bool, int, bool markVertices, TGroup*)
{
    const std::vector<TDPointInfo> copy = nodes;
    if (!PointInPath(x, y, copy.data(), static_cast<int>(copy.size()), 5.0))
        return nullptr;
    const bool anySelected =
        std::any_of(nodes.begin(), nodes.end(), [](const TDPointInfo& n) { return n.nodeSelected != 0; });
    if (!markVertices || !anySelected)
        SelectAllVertices(true);
    return this;
}

void TDPath::SelectAllVertices(bool on)
{
    for (TDPointInfo& n : nodes)
        n.nodeSelected = on ? 1 : 0;
}

void TDPath::CollectVerticesInRect(TVertexList*, double, double, double, double, TGroup*, bool) {}

// ------------------------------------------------------------------- edits

void TDPath::Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle, int,
                       TGroup*)
{
    if (ValidIndex(nodes, editAnchor) && nodes[std::size_t(editAnchor)].nodeSelected != 0) {
        TransformPathPoint(handles.start.x, handles.start.y, cx, cy, dx, dy, sx, sy, angle);
        TransformPathPoint(handles.end.x, handles.end.y, cx, cy, dx, dy, sx, sy, angle);
        TransformPathPoint(handleAnchor.x, handleAnchor.y, cx, cy, dx, dy, sx, sy, angle);
    }
    TransformSelectedNodes(nodes, cx, cy, dx, dy, sx, sy, angle);
    CarryTexture(sx, sy, angle);
    UpdateBounds(nullptr);
}

void TDPath::CarryTexture(double sx, double sy, double angle)
{
    if (sx != 1.0 || sy != 1.0) {
        textureWidth *= std::fabs(sx);
        textureHeight *= std::fabs(sy);
        ScalePoint(textureOffsetX, textureOffsetY, sx, sy);
    }
    if (angle != 0.0) {
        textureAngle += angle * 180.0 / kPi;
        RotatePointRad(textureOffsetX, textureOffsetY, 0.0, 0.0, -angle);
    }
}

void TDPath::TransformAll(double cx, double cy, double dx, double dy, double sx, double sy, double angle)
{
    for (TDPointInfo& n : nodes)
        TransformPathPoint(n.x, n.y, cx, cy, dx, dy, sx, sy, angle);
    // The offset follows the texture as Transform carries it.
    CarryTexture(sx, sy, angle);
    UpdateBounds(nullptr);
}

void TDPath::Deform(const double src[8], const double dst[8])
{
    if (src != nullptr && dst != nullptr) {
        if (ValidIndex(nodes, editAnchor) && nodes[std::size_t(editAnchor)].nodeSelected != 0) {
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
                if (link != -1 && ValidIndex(nodes, link))
                    DeformPoint(src, dst, nodes[std::size_t(link)].x, nodes[std::size_t(link)].y);
        }
    }
    UpdateBounds(nullptr);
}

void TDPath::Shear(int, const double*, double, double, TGroup*) {}

void TDPath::Mirror(const TALine* axis, TGroup* blockDefs)
{
    if (axis == nullptr)
        return;
    const double theta = VectorAngleRad(axis->x1, axis->y1, axis->x2, axis->y2);
    Transform(axis->x1, axis->y1, 0.0, 0.0, 1.0, 1.0, -theta, 0, blockDefs);
    Transform(axis->x1, axis->y1, 0.0, 0.0, 1.0, -1.0, 0.0, 0, blockDefs);
    Transform(axis->x1, axis->y1, 0.0, 0.0, 1.0, 1.0, theta, 0, blockDefs);
    UpdateBounds(blockDefs);
}

// ------------------------------------------------------------ node editing

TZukei* TDPath::HitVertex(double x, double y, double tol, bool, TGroup*)
{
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
    auto arm = [&](int mode, const XY& start, const XY& anchor, const XY& end, int in, int at, int out) {
        handleMode = mode;
        handles.start = MakeXY(start.x, start.y);
        handleAnchor = MakeXY(anchor.x, anchor.y);
        handles.end = MakeXY(end.x, end.y);
        editIn = in;
        editAnchor = at;
        editOut = out;
    };
    int lastKind = 0;
    int count = 0;
    for (int i = 0; i <= last; ++i) {
        const TDPointInfo& p = nodes[std::size_t(i)];
        const bool hit = PointDistance(x, y, p.x, p.y) < tol;
        switch (p.kind) {
        case 0:
            if (hit) {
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
            if (lastKind == 1)
                count = 1;
            const int r = count % 3;
            if (r == 0 && hit && i >= 1) {
                const TDPointInfo& b = nodes[std::size_t(i - 1)];
                if (i == last || nodes[std::size_t(i + 1)].kind != 2)
                    arm(1, b, p, ReflectThrough(b, p), i - 1, i, -1);
                else
                    arm(3, b, p, nodes[std::size_t(i + 1)], i - 1, i, i + 1);
                return this;
            }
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
    if (ValidIndex(nodes, index)) {
        const int count = NodeCount();
        const int role = nodes[std::size_t(index)].role;
        const bool movable = (role == 0 || role == -1) || (role == 1 && index >= 1) ||
                             (role == 2 && index + 1 < count);
        MoveNodeGeometry(nodes, dx, dy, index, editIn, editOut);
        if (movable) {
            const TDPointInfo& p = nodes[std::size_t(index)];
            if (role == 0 || role == -1) {
                TranslatePoint(handles.start.x, handles.start.y, dx, dy);
                TranslatePoint(handleAnchor.x, handleAnchor.y, dx, dy);
                TranslatePoint(handles.end.x, handles.end.y, dx, dy);
            } else if (role == 1) {
                const TDPointInfo& a = nodes[std::size_t(index - 1)];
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
    std::vector<TDPointInfo> copy = nodes;
    MoveNodeGeometry(copy, dx, dy, index, editIn, editOut);
    DrawNodeHandles(copy.data(), canvas);
}

void TDPath::DrawNodeHandles(const TDPointInfo* points, TDCanvas2d* canvas)
{
    if (canvas == nullptr || points == nullptr)
        return;
    const int count = NodeCount();
    canvas->SetOverlayPenMode(pmCopy);
    canvas->SetOverlayPenRGB(0x008000);
    canvas->SetOverlayPenStyle(1);
    canvas->SetOverlayBrushStyle(1);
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

// ------------------------------------------------------------------ record

void TDPath::ReadOwnKey(const AnsiString& k, const AnsiString& value)
{
    auto flag = [&](std::uint8_t& field) { field = ReadInt(value, 1) == 1 ? 1 : 0; };
    if (k == "tw")
        textureWidth = ReadReal(value, 0.0);
    else if (k == "th")
        textureHeight = ReadReal(value, 0.0);
    else if (k == "ta")
        textureAngle = ReadReal(value, 0.0);
    else if (k == "ox")
        textureOffsetX = ReadReal(value, 0.0);
    else if (k == "oy")
        textureOffsetY = ReadReal(value, 0.0);
    else if (k == "ap")
        alpha = ReadInt(value, 255) % 256;
    else if (k == "cflg")
        flag(closed);
    else if (k == "fflg")
        flag(filled);
    else if (k == "oflg")
        flag(outlined);
    else if (k == "gflg")
        flag(opaquePicture);
    else if (k == "iflg")
        flag(fullPicture);
    else if (k == "filename")
        fileName = value;
    else if (k == "gc1")
        gradationColor1 = ReadInt(value, 0);
    else if (k == "gc2")
        gradationColor2 = ReadInt(value, 0);
    else if (k == "gk")
        gradationKind = ReadInt(value, 0);
}

void TDPath::ReadProperty(const AnsiString& key, const AnsiString& value)
{
    ReadPictureFigureKey(*this, key, value, nullptr,
                         [this](const AnsiString& k, const AnsiString& v) { ReadOwnKey(k, v); });
}

void TDPath::ReadImportProperty(const AnsiString& key, const AnsiString& value, int imageBase)
{
    ReadPictureFigureKey(*this, key, value, &imageBase,
                         [this](const AnsiString& k, const AnsiString& v) { ReadOwnKey(k, v); });
}

void TDPath::WriteRecord(TStrings* out, const AnsiString& indent, std::int32_t imageIndexValue) const
{
    if (out == nullptr)
        return;
    WriteTagLine(out, indent, "path");
    WriteRealKey(out, indent, "tw", textureWidth);
    WriteRealKey(out, indent, "th", textureHeight);
    WriteRealKey(out, indent, "ta", textureAngle);
    WriteRealKey(out, indent, "ox", textureOffsetX);
    WriteRealKey(out, indent, "oy", textureOffsetY);
    WriteSignedKey(out, indent, "ii", imageIndexValue);
    WriteSignedKey(out, indent, "ap", alpha);
    WriteFlagKey(out, indent, "cflg", closed);
    WriteFlagKey(out, indent, "fflg", filled);
    WriteFlagKey(out, indent, "oflg", outlined);
    WriteFlagKey(out, indent, "gflg", opaquePicture);
    WriteFlagKey(out, indent, "iflg", fullPicture);
    WriteKeyLine(out, indent, "filename", fileName);
    WriteSignedKey(out, indent, "gc1", gradationColor1);
    WriteSignedKey(out, indent, "gc2", gradationColor2);
    WriteSignedKey(out, indent, "gk", gradationKind);
    WriteCommon(out, indent);
}

void TDPath::WriteCommon(TStrings* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    TZukei::WriteCommon(out, indent);
    TStringList rows;
    for (const TDPointInfo& n : nodes) {
        AnsiString row = n.kind == 1 ? "L" : n.kind == 2 ? "C" : "M";
        row += ",";
        row += RealText(n.x);
        row += ",";
        row += RealText(n.y);
        if (n.closeFlag != 0)
            row += ",Z";
        rows.Add(std::move(row));
    }
    WriteListLines(out, indent, "d", rows);
}

void TDPath::Write(TStrings* out, const AnsiString& indent) const
{
    WriteRecord(out, indent, imageIndex);
}

void TDPath::WriteExport(TStrings* out, const AnsiString& indent, TMixStream* sourceImages,
                         TMixStream* targetImages, TStrings*, TStringList* imageMap) const
{
    WriteRecord(out, indent, ExportPictureIndex(imageIndex, sourceImages, targetImages, imageMap));
}

void TDPath::PasteImages(TMixStream* source, TMixStream* target, TStringList*)
{
    imageIndex = PastePictureIndex(imageIndex, source, target);
}

void TDPath::PasteBlocks(TGroup*, TList*) {}
