// Bezier paths on the screen canvas: the outline as short patterned steps on
// the picture, the trace into an open surface path (true curves, for the
// fills' clip regions), and the node-editing marks on the overlay.
//
// A curve is three curve nodes (first control point, second control point,
// end anchor) after the node it starts from.

#include "render/canvas2d.h"

#include "platform/encoding.h"
#include "platform/prompter.h"
#include "platform/surface.h"

#include <cmath>
#include <new>
#include <span>

namespace {

// Steps of one curve of the outline at most: the callers pass the path's
// width in mm, which for any drawing on paper stays far below; a width read
// from a damaged file must not make a curve take forever.
constexpr double kMaxCurveSteps = 10000.0;

constexpr std::uint8_t kNodeMove = 0;
constexpr std::uint8_t kNodeLine = 1;
constexpr std::uint8_t kNodeCurve = 2;

// Path point types of the trace.
constexpr std::uint8_t kTraceMove = 6;
constexpr std::uint8_t kTraceLine = 2;
constexpr std::uint8_t kTraceBezier = 4;
constexpr std::uint8_t kTraceClose = 1;

double Bezier(double t, double p0, double p1, double p2, double p3)
{
    const double u = 1.0 - t;
    return u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
}

}  // namespace

// ---- outline ----

bool TDCanvas2d::DrawPathOutline(const TDPointInfo* nodes, int count, double n)
{
    if (n == 0)
        return false;
    if (!nodes)
        count = 0;
    int start = -1;  // the node that began the open subpath
    for (int i = 0; i < count; ++i) {
        const TDPointInfo& node = nodes[i];
        switch (node.kind) {
        case kNodeMove:
            if (start >= 0 && i > 0)
                LineTo(nodes[start].x, nodes[start].y);
            MoveTo(node.x, node.y);
            start = i;
            break;
        case kNodeLine:
            LineTo(node.x, node.y);
            if (node.closeFlag) {
                if (start >= 0)
                    LineTo(nodes[start].x, nodes[start].y);
                start = -1;
            }
            break;
        case kNodeCurve:
            // A curve needs the node it starts from and its two followers.
            if (i == 0 || i + 2 >= count)
                return false;
            DrawBezierSegment(nodes[i - 1], node, nodes[i + 1], nodes[i + 2], n);
            i += 2;
            if (nodes[i].closeFlag) {
                if (start >= 0)
                    LineTo(nodes[start].x, nodes[start].y);
                start = -1;
            }
            break;
        default:
            break;
        }
    }
    if (start >= 0 && count >= 2 && nodes[start].closeFlag)
        LineTo(nodes[start].x, nodes[start].y);
    return true;
}

void TDCanvas2d::DrawBezierSegment(const XY& p0, const XY& p1, const XY& p2, const XY& p3, double n)
{
    if (n == 0)
        return;
    MoveTo(p0.x, p0.y);
    // Fewer than one step (a negative or undefined count too) is the chord.
    if (n >= 1) {
        const double step = 1.0 / std::min(n, kMaxCurveSteps);
        for (double t = step; t < 1; t += step)
            LineTo(Bezier(t, p0.x, p1.x, p2.x, p3.x), Bezier(t, p0.y, p1.y, p2.y, p3.y));
    }
    LineTo(p3.x, p3.y);
}

// ---- trace ----

void TDCanvas2d::AddPathToGdiPath(DrawingSurface* canvas, const TDPointInfo* nodes, int count)
{
    if (!canvas || !nodes || count <= 0)
        return;
    try {
        tracePoints_.resize(std::size_t(count));
        traceTypes_.resize(std::size_t(count));
    } catch (const std::bad_alloc&) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const TDPointInfo& node = nodes[i];
        tracePoints_[std::size_t(i)] = PixelOf(node.x, node.y);
        std::uint8_t type = 0;
        if (node.kind == kNodeMove)
            type = kTraceMove;
        else if (node.kind == kNodeLine)
            type = kTraceLine;
        else if (node.kind == kNodeCurve)
            type = kTraceBezier;
        if (node.closeFlag)
            type |= kTraceClose;
        traceTypes_[std::size_t(i)] = type;
    }
    if (!ReplayPathPoints(canvas, tracePoints_.data(), traceTypes_.data(), count))
        ShowMessage(Sjis(u8"ベジェポイントエラー"));
}

bool ReplayPathPoints(DrawingSurface* canvas, const QPoint* points, const std::uint8_t* types, int count)
{
    if (count <= 0)
        return true;
    if (!canvas || !points || !types)
        return false;
    const QPoint* start = nullptr;  // the point that began the open figure
    const auto closeFigure = [&] {
        if (start)
            canvas->LineTo(start->x(), start->y());
        start = nullptr;
    };
    for (int i = 0; i < count; ++i) {
        switch (types[i]) {
        case kTraceMove:
            if (start && i > 0)
                canvas->LineTo(start->x(), start->y());
            canvas->MoveTo(points[i].x(), points[i].y());
            start = &points[i];
            break;
        case kTraceLine:
            canvas->LineTo(points[i].x(), points[i].y());
            break;
        case kTraceLine | kTraceClose:
            canvas->LineTo(points[i].x(), points[i].y());
            closeFigure();
            break;
        case kTraceBezier:
        case kTraceBezier | kTraceClose: {
            if (i + 2 >= count)
                return false;
            const bool closes = types[i] & kTraceClose;
            canvas->PolyBezierTo(std::span<const QPoint>(points + i, 3));
            i += 2;
            if (closes)
                closeFigure();
            break;
        }
        default:
            break;
        }
    }
    if (start && count > 1)
        canvas->LineTo(start->x(), start->y());
    return true;
}

// ---- node marks ----

void TDCanvas2d::DrawPathNodeMarks(const TDPointInfo* nodes, int count)
{
    if (!OverlayCanvas || !nodes || count < 2)
        return;
    // Position of the next node in its run: 0 is the anchor a curve starts
    // from, then first control point, second control point and end anchor
    // in threes. A node's run neighbour at position k - 1 is always the node
    // before it.
    int next = 0;
    int previousKind = -1;
    for (int i = 0; i < count; ++i) {
        const TDPointInfo& node = nodes[i];
        const bool selected = node.nodeSelected != 0;
        const bool lines = selected && NodeMarkLevel > 0;
        switch (node.kind) {
        case kNodeMove:
            next = 1;
            if (selected)
                DrawHandle(4, node.x, node.y);
            break;
        case kNodeLine:
            if (previousKind == kNodeCurve)
                next = 1;
            ++next;
            if (selected)
                DrawHandle(4, node.x, node.y);
            break;
        case kNodeCurve: {
            // After a line, and after a node that closed its subpath, the
            // node before starts the curve (as the outline draws it).
            if (previousKind == kNodeLine || (next == 0 && i > 0))
                next = 1;
            const int k = next++;
            if (k == 0) {
                // Nothing before it: it can only be an anchor.
                if (selected)
                    DrawHandle(4, node.x, node.y);
            } else if (k % 3 == 1) {
                const TDPointInfo& anchor = nodes[i - 1];
                if (lines) {
                    DrawOverlayLine(5, node.x, node.y, anchor.x, anchor.y);
                    DrawOverlayCircleMark(4, node.x, node.y);
                }
                if (selected)
                    DrawHandle(4, anchor.x, anchor.y);
            } else if (k % 3 == 0) {
                const TDPointInfo& control = nodes[i - 1];
                if (lines) {
                    DrawOverlayLine(5, node.x, node.y, control.x, control.y);
                    DrawOverlayCircleMark(4, control.x, control.y);
                }
                if (selected)
                    DrawHandle(4, node.x, node.y);
            }
            break;
        }
        default:
            next = 0;
            break;
        }
        if (node.closeFlag && (node.kind == kNodeLine || node.kind == kNodeCurve)) {
            if (node.kind == kNodeCurve && lines)
                DrawOverlayCircleMark(4, node.x, node.y);
            next = 0;
        }
        previousKind = node.kind;
    }
}
