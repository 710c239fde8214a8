/*
 * Turns a surface's recorded path into whole-pixel points with type bytes, and replays such points
 * into a new path for filling or stroking. Points come in through CaptureFrom, Add, SetPoint or
 * Assign; Fill and Stroke both go through Trace. The stored count can be -1 or differ from the
 * array sizes, so replay, point access, Add and Assign take their limit from UsableCount instead.
 */
#include "render/pathcapture.h"
#include "platform/surface.h"
#include <algorithm>

namespace {

std::uint8_t TypeOfKind(std::uint8_t kind)
{
    switch (kind) {
    case 0: return kPathTypeMove;
    case 1: return kPathTypeLine;
    case 2: return kPathTypeBezier;
    // Type 0 makes Trace draw nothing for the point, though a close flag on it still closes the
    // figure.
    default: return 0;
    }
}

std::uint8_t KindOfType(std::uint8_t type)
{
    switch (type & ~kPathTypeCloseFigure) {
    case kPathTypeMove: return 0;
    case kPathTypeLine: return 1;
    case kPathTypeBezier: return 2;
    default: return kPathKindNone;
    }
}

}  // namespace

void TPath::CaptureFrom(const DrawingSurface& surface)
{
    const int n = surface.PathPointCount();
    info_.count = n;
    // Points of an earlier capture stay in the arrays, but with a count of 0 or less UsableCount
    // hides them.
    if (n <= 0)
        return;
    const std::vector<SurfacePathPoint> points = surface.PathPoints();
    info_.points.resize(std::size_t(n));
    info_.types.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const SurfacePathPoint& p = points[std::size_t(i)];
        info_.points[std::size_t(i)] =
            QPoint(surface_raster::RoundToPixel(p.point.x()), surface_raster::RoundToPixel(p.point.y()));
        std::uint8_t type = kPathTypeMove;
        if (p.kind == PathPointKind::Line)
            type = kPathTypeLine;
        else if (p.kind == PathPointKind::Bezier)
            type = kPathTypeBezier;
        if (p.closesFigure)
            type |= kPathTypeCloseFigure;
        info_.types[std::size_t(i)] = type;
    }
}

int TPath::UsableCount() const
{
    const std::size_t held = std::min(info_.points.size(), info_.types.size());
    // A count of -1 gives 0; a count of 5 with 3 points held gives 3.
    return std::clamp<int>(info_.count, 0, int(std::min<std::size_t>(held, INT32_MAX)));
}

void TPath::Trace(DrawingSurface& surface) const
{
    surface.BeginPath();
    const int count = UsableCount();
    for (int i = 0; i < count; ++i) {
        const std::uint8_t type = info_.types[std::size_t(i)];
        const QPoint p = info_.points[std::size_t(i)];
        switch (type & ~kPathTypeCloseFigure) {
        case kPathTypeLine:
            surface.LineTo(p.x(), p.y());
            break;
        case kPathTypeBezier:
            // A Bezier point without its two followers ends the replay: there
            // is no curve to draw, and reading past the points is no option.
            if (i + 2 >= count) {
                surface.EndPath();
                return;
            }
            surface.PolyBezierTo(std::span<const QPoint>(&info_.points[std::size_t(i)], 3));
            // With the loop's own step this passes all three points, so the close flag tested
            // below is the third point's; flags on the first two are ignored.
            i += 2;
            break;
        case kPathTypeMove:
            surface.MoveTo(p.x(), p.y());
            break;
        default:
            break;
        }
        if (info_.types[std::size_t(i)] & kPathTypeCloseFigure)
            surface.CloseFigure();
    }
    surface.EndPath();
}

void TPath::Fill(DrawingSurface& surface) const
{
    Trace(surface);
    surface.FillPath();
}

void TPath::Stroke(DrawingSurface& surface) const
{
    Trace(surface);
    surface.StrokePath();
}

TPathPoint TPath::GetPoint(int index) const
{
    if (index < 0 || index >= UsableCount())
        throw EPathError("TPath.GetPoint: Index is Out of Range");
    const QPoint p = info_.points[std::size_t(index)];
    const std::uint8_t type = info_.types[std::size_t(index)];
    return TPathPoint{p.x(), p.y(), KindOfType(type), std::uint8_t(type & kPathTypeCloseFigure)};
}

void TPath::SetPoint(int index, const TPathPoint& p)
{
    if (index < 0 || index >= UsableCount())
        throw EPathError("TPath.SetPoint: Index is Out of Range");
    info_.points[std::size_t(index)] = QPoint(p.x, p.y);
    info_.types[std::size_t(index)] = std::uint8_t(TypeOfKind(p.kind) | (p.close ? kPathTypeCloseFigure : 0));
}

void TPath::Add(const TPathPoint& p)
{
    const int count = UsableCount();
    // Arrays and count must grow before SetPoint, whose range check would otherwise reject the new
    // index. After a capture without a path, this also drops the leftover points.
    info_.points.resize(std::size_t(count) + 1);
    info_.types.resize(std::size_t(count) + 1);
    info_.count = count + 1;
    SetPoint(count, p);
}

void TPath::Assign(const TPath& source)
{
    // Assigning a vector from its own iterators is undefined.
    if (&source == this)
        return;
    const int count = source.UsableCount();
    // The count is copied unclamped, so -1 carries over while the arrays become empty.
    info_.count = source.info_.count;
    info_.points.assign(source.info_.points.begin(), source.info_.points.begin() + count);
    info_.types.assign(source.info_.types.begin(), source.info_.types.begin() + count);
}
