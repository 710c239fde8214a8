#include "platform/surface.h"
#include "platform/files.h"
#include <QPainterPathStroker>
#include <algorithm>
#include <optional>
#include <climits>
#include <functional>
#include <map>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <numbers>

using namespace surface_raster;

namespace {

// Dash runs of the 1-pixel styles, in pixels.
const std::vector<int> kDashRuns = {18, 6};
const std::vector<int> kDotRuns = {3, 3};
const std::vector<int> kDashDotRuns = {9, 6, 3, 6};
const std::vector<int> kDashDotDotRuns = {9, 3, 3, 3, 3, 3};

// Ellipses are stroked as polygons: one corner every this many pixels of
// their circumference (and at least 8 corners).
constexpr double kEllipseCornerSpacing = 2.0;
// Ellipses up to this many pixels wide and high get a pixel-exact,
// symmetric outline; larger ones are drawn as polygons.
constexpr double kExactEllipseLimit = 16384;

QPointF ToPointF(QPoint p)
{
    return QPointF(p.x(), p.y());
}

QPoint ToPixel(QPointF p)
{
    return QPoint(RoundToPixel(p.x()), RoundToPixel(p.y()));
}

// Appends the points of a cubic curve from p0 (not appended) to p3, close
// enough to the curve that no point of it is more than a quarter pixel off.
void FlattenCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, std::vector<QPointF>& out)
{
    const QPointF d1 = p0 - 2 * p1 + p2;
    const QPointF d2 = p1 - 2 * p2 + p3;
    const double bend = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
    double stepsReal = std::ceil(std::sqrt(3.0 * bend));
    if (!std::isfinite(stepsReal))
        stepsReal = 1;
    const int steps = int(std::clamp(stepsReal, 1.0, 1000.0));
    for (int i = 1; i < steps; ++i) {
        const double t = double(i) / steps;
        const double u = 1 - t;
        out.push_back(u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3);
    }
    out.push_back(p3);
}

std::vector<QPointF> EllipsePoints(double left, double top, double right, double bottom, double spacing)
{
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = (right - left) / 2, ry = (bottom - top) / 2;
    const double circumference = 2 * std::numbers::pi * std::sqrt((rx * rx + ry * ry) / 2);
    double cornersReal = std::ceil(circumference / spacing);
    if (!std::isfinite(cornersReal))
        cornersReal = 8;
    const int corners = int(std::clamp(cornersReal, 8.0, 20000.0));
    std::vector<QPointF> points;
    points.reserve(std::size_t(corners));
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * std::numbers::pi * i / corners;
        points.emplace_back(cx + rx * std::cos(a), cy - ry * std::sin(a));
    }
    return points;
}

// The pixels of the outline of the ellipse that touches the pixels left and
// right, top and bottom (inclusive), in order around it, each one pixel step
// from the next. Built from one quadrant and mirrored, halves rounded toward
// the centre, so that the outline is symmetric.
std::vector<QPoint> EllipseOutline(int left, int top, int right, int bottom)
{
    const std::int64_t twoCx = std::int64_t(left) + right, twoCy = std::int64_t(top) + bottom;
    const double cx = twoCx / 2.0, cy = twoCy / 2.0;
    const double a = (double(right) - left) / 2, b = (double(bottom) - top) / 2;
    const int samples = int(std::clamp(std::ceil(std::numbers::pi * std::max(a, b)) * 2, 4.0, 200000.0));
    std::vector<QPoint> quadrant;  // from the right end to the top
    for (int i = 0; i <= samples; ++i) {
        const double angle = (std::numbers::pi / 2) * i / samples;
        const QPoint p(int(std::ceil(cx + a * std::cos(angle) - 0.5 - 1e-9)),
                       int(std::floor(cy - b * std::sin(angle) + 0.5 + 1e-9)));
        if (quadrant.empty() || quadrant.back() != p)
            quadrant.push_back(p);
    }
    // Drop the inner pixel of every right-angled corner: the outline steps diagonally.
    std::vector<QPoint> thin;
    for (std::size_t i = 0; i < quadrant.size(); ++i) {
        if (!thin.empty() && i + 1 < quadrant.size()) {
            const QPoint d = quadrant[i + 1] - thin.back();
            if (std::abs(d.x()) == 1 && std::abs(d.y()) == 1)
                continue;
        }
        thin.push_back(quadrant[i]);
    }
    auto mirrored = [&](QPoint p, bool mx, bool my) {
        return QPoint(mx ? int(twoCx - p.x()) : p.x(), my ? int(twoCy - p.y()) : p.y());
    };
    std::vector<QPoint> loop;
    auto append = [&](QPoint p) {
        if (loop.empty() || loop.back() != p)
            loop.push_back(p);
    };
    for (QPoint p : thin)
        append(p);
    for (auto it = thin.rbegin(); it != thin.rend(); ++it)
        append(mirrored(*it, true, false));
    for (QPoint p : thin)
        append(mirrored(p, true, true));
    for (auto it = thin.rbegin(); it != thin.rend(); ++it)
        append(mirrored(*it, false, true));
    while (loop.size() > 1 && loop.back() == loop.front())
        loop.pop_back();
    return loop;
}

// Per row of an outline: the pixels between its leftmost and rightmost
// pixel, with (inclusive) or without (interior) the outline's own runs.
void ForEachOutlineRow(const std::vector<QPoint>& outline, bool inclusive,
                       const std::function<void(int, int, int)>& span)
{
    std::map<int, std::vector<int>> rows;
    for (QPoint p : outline)
        rows[p.y()].push_back(p.x());
    for (auto& [y, xs] : rows) {
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        if (inclusive) {
            span(y, xs.front(), xs.back() + 1);
            continue;
        }
        std::size_t leftEnd = 0;
        while (leftEnd + 1 < xs.size() && xs[leftEnd + 1] == xs[leftEnd] + 1)
            ++leftEnd;
        std::size_t rightStart = xs.size() - 1;
        while (rightStart > leftEnd && xs[rightStart - 1] == xs[rightStart] - 1)
            --rightStart;
        if (rightStart > leftEnd && xs[leftEnd] + 1 < xs[rightStart])
            span(y, xs[leftEnd] + 1, xs[rightStart]);
    }
}

// A wide pen with its own dash lengths is stroked through the path stroker;
// every other wide pen is solid and round.
bool KeepsDashLengths(const SurfacePen& pen)
{
    return pen.style == PenStyle::Custom && !pen.dashes.empty();
}

// Round ends and round joins: the union of one capsule per segment.
void StrokeRound(const PixelRows& rows, const ClipArea& clip, const SurfacePen& pen, RasterMode mode,
                 std::span<const QPointF> points, bool closed)
{
    FillPaint paint;
    paint.color = ToPixelColor(pen.color);
    paint.mode = mode;
    FillRoundStroke(rows, clip, points, closed, pen.width / 2.0, paint);
}

// Whether no pixel of the thin line from a to b lies in the box: the line
// keeps inside the box of its ends. Lines that pass by a band of rows, or
// by the view, are many when a page is drawn in bands.
bool ThinLineMissesBox(QPoint a, QPoint b, const QRect& box)
{
    return box.isEmpty() || std::max(a.y(), b.y()) < box.top() || std::min(a.y(), b.y()) > box.bottom() ||
           std::max(a.x(), b.x()) < box.left() || std::min(a.x(), b.x()) > box.right();
}

// The steps of the thin line from a to b, which it moves a pattern on by.
std::int64_t ThinLineSteps(QPoint a, QPoint b)
{
    const std::int64_t dx = std::int64_t(b.x()) - a.x(), dy = std::int64_t(b.y()) - a.y();
    return std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
}

// The row of a point, as the drawn rows' record reads it.
double RowOf(QPoint p) { return p.y(); }
double RowOf(const QPointF& p) { return p.y(); }
double RowOf(const SurfacePathPoint& p) { return p.point.y(); }

void Normalize(int& a, int& b)
{
    if (a > b)
        std::swap(a, b);
}

}  // namespace

DrawingSurface::DrawingSurface(int width, int height, PixelLayout layout)
    : DrawingSurface(width, height, layout, ColorValue(0xFFFFFF))
{
}

DrawingSurface::DrawingSurface(int width, int height, PixelLayout layout, ColorValue paper)
    : layout_(layout),
      image_(std::max(width, 1), std::max(height, 1),
             layout == PixelLayout::Bgr24 ? QImage::Format_BGR888 : QImage::Format_RGB32),
      clip_(QSize(std::max(width, 1), std::max(height, 1)))
{
    // A window's picture is megabytes of fresh memory, written whole at
    // once: its pages are had in one call (large ones where the system has
    // them) rather than by a fault for every page the fill touches.
    if (!image_.isNull())
        MakePagesPresent(image_.bits(), std::size_t(image_.sizeInBytes()));
    image_.fill(QColor(ColorRed(paper), ColorGreen(paper), ColorBlue(paper)));
}

DrawingSurface::~DrawingSurface() = default;

void DrawingSurface::TakeToolsOf(const DrawingSurface& other)
{
    if (&other == this)
        return;
    pen_ = other.pen_;
    brush_ = other.brush_;
    modes_ = other.modes_;
    position_ = other.position_;
    patternPos_ = other.patternPos_;
    styleRuns_ = other.styleRuns_;
    font_ = other.font_;
}

std::unique_ptr<DrawingSurface> DrawingSurface::OverPixelsOf(DrawingSurface& owner, int top, int bottom)
{
    auto s = std::make_unique<DrawingSurface>(1, 1, owner.layout_);
    s->RestartOverPixelsOf(owner, top, bottom);
    s->sharesTextStamps_ = true;
    return s;
}

void DrawingSurface::RestartOverPixelsOf(DrawingSurface& owner, int top, int bottom)
{
    if (&owner == this)
        return;
    // bits() on the owner detaches it here, on the caller's thread, should
    // its picture be shared; this picture only borrows the memory.
    uchar* bits = owner.image_.bits();
    owner.rows_.Forget();
    rows_.Forget();
    if (image_.constBits() != bits || image_.size() != owner.image_.size() ||
        image_.bytesPerLine() != owner.image_.bytesPerLine() || image_.format() != owner.image_.format())
        image_ = QImage(bits, owner.image_.width(), owner.image_.height(), owner.image_.bytesPerLine(),
                        owner.image_.format());
    layout_ = owner.layout_;
    TakeToolsOf(owner);
    clip_ = owner.clip_;
    DiscardPath();
    textPainter_.SetGathering(false);
    // This surface draws owner's rows without owner seeing the calls.
    drawnRows_.all = true;
    ownerRowsTop_ = std::max(top, 0);
    ownerRowsBottom_ = std::min(bottom, owner.image_.height());
    owner.NoteRowsOnPicture(ownerRowsTop_, ownerRowsBottom_);
    if (ownerRowsTop_ > 0 || ownerRowsBottom_ < owner.image_.height())
        IntersectClipRect(0, ownerRowsTop_, image_.width(), ownerRowsBottom_);
}

void DrawingSurface::RestartPartOf(const DrawingSurface& owner, int left, int top, int right, int bottom)
{
    if (&owner == this)
        return;
    TakeToolsOf(owner);
    clip_ = owner.clip_;
    DiscardPath();
    textPainter_.SetGathering(false);
    IntersectClipRect(left, std::max(top, ownerRowsTop_), right, std::min(bottom, ownerRowsBottom_));
}

DrawingSurface::DrawingSurface(DrawingSurface&&) noexcept = default;
DrawingSurface& DrawingSurface::operator=(DrawingSurface&&) noexcept = default;

bool DrawingSurface::Resize(int width, int height)
{
    if (width < 1 || height < 1)
        return false;
    QImage fresh(width, height, image_.format());
    if (fresh.isNull())
        return false;
    MakePagesPresent(fresh.bits(), std::size_t(fresh.sizeInBytes()));
    fresh.fill(Qt::white);
    image_ = std::move(fresh);
    rows_.Forget();
    clip_ = ClipArea(image_.size());
    DiscardPath();
    position_ = QPoint();
    patternPos_ = 0;
    drawnRows_.all = true;
    return true;
}

uchar* DrawingSurface::ScanLine(int y)
{
    if (y < 0 || y >= image_.height())
        return nullptr;
    if (!drawnRows_.all)
        NoteRowsOnPicture(y, std::int64_t(y) + 1);
    rows_.Forget();
    return image_.scanLine(y);
}

const uchar* DrawingSurface::ScanLine(int y) const
{
    return (y < 0 || y >= image_.height()) ? nullptr : image_.constScanLine(y);
}

// ---- the rows drawn ----

DrawingSurface::RowSpan DrawingSurface::DrawnRows() const
{
    return drawnRows_.all ? RowSpan{0, image_.height()} : RowSpan{drawnRows_.top, drawnRows_.bottom};
}

DrawingSurface::RowSpan DrawingSurface::TakeDrawnRows()
{
    const RowSpan rows = DrawnRows();
    drawnRows_.all = false;
    drawnRows_.top = drawnRows_.bottom = 0;
    return rows;
}

void DrawingSurface::NoteDrawnRows(int top, int bottom)
{
    NoteRowsOnPicture(top, bottom);
}

void DrawingSurface::NoteRowsOnPicture(std::int64_t top, std::int64_t bottom)
{
    if (drawnRows_.all)
        return;
    const int height = image_.height();
    const int t = int(std::clamp<std::int64_t>(top, 0, height));
    const int b = int(std::clamp<std::int64_t>(bottom, 0, height));
    if (b <= t)
        return;
    if (drawnRows_.bottom <= drawnRows_.top) {
        drawnRows_.top = t;
        drawnRows_.bottom = b;
    } else {
        drawnRows_.top = std::min(drawnRows_.top, t);
        drawnRows_.bottom = std::max(drawnRows_.bottom, b);
    }
    // Drawn whole: the calls need count no more.
    if (drawnRows_.top == 0 && drawnRows_.bottom == height)
        drawnRows_.all = true;
}

void DrawingSurface::NoteRowsReached(double topRow, double bottomRow, int reach)
{
    if (drawnRows_.all)
        return;
    const QRect& box = clip_.Box();
    if (box.isEmpty())
        return;
    // Coordinates out of all reason (none a number, far beyond the picture)
    // reach the whole clip box at most.
    constexpr double kFar = 1e9;
    double t = std::floor(topRow) - reach, b = std::ceil(bottomRow) + 1.0 + reach;
    if (!(t <= b)) {
        t = -kFar;
        b = kFar;
    }
    t = std::clamp(t, -kFar, kFar);
    b = std::clamp(b, -kFar, kFar);
    NoteRowsOnPicture(std::max<std::int64_t>(std::int64_t(t), box.top()),
                      std::min<std::int64_t>(std::int64_t(b), std::int64_t(box.bottom()) + 1));
}

template <class Point>
void DrawingSurface::NotePointsReached(std::span<const Point> points, int reach)
{
    if (drawnRows_.all || points.empty())
        return;
    double top = RowOf(points[0]), bottom = top;
    bool numbers = true;
    for (const Point& p : points) {
        const double y = RowOf(p);
        numbers = numbers && y == y;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    if (!numbers)
        top = bottom = std::nan("");
    NoteRowsReached(top, bottom, reach);
}

// How many rows beyond its points a line of the pen may paint: half its
// width for round ends and joins, but the path stroker's dashes of a wide
// pen stand out further at corners (up to 0.8 of the width measured), so
// the whole width; and the rounding of a pixel.
int DrawingSurface::PenReach() const
{
    return std::clamp(pen_.width, 1, 1 << 20) + 2;
}

void DrawingSurface::KnowRows()
{
    rows_.rows = PixelRows{image_.bits(), image_.bytesPerLine(), BytesPerPixel(), image_.width(), image_.height()};
    rows_.known.store(true, std::memory_order_relaxed);
}

LinePaint DrawingSurface::PenPaint()
{
    styleRuns_.clear();
    switch (pen_.style) {
    case PenStyle::Dash: styleRuns_ = kDashRuns; break;
    case PenStyle::Dot: styleRuns_ = kDotRuns; break;
    case PenStyle::DashDot: styleRuns_ = kDashDotRuns; break;
    case PenStyle::DashDotDot: styleRuns_ = kDashDotDotRuns; break;
    case PenStyle::Custom:
        for (int r : pen_.dashes)
            styleRuns_.push_back(std::max(r, 1));
        // An odd count repeats once more, so that drawn and skipped alternate.
        if (styleRuns_.size() % 2 == 1) {
            const std::size_t n = styleRuns_.size();
            for (std::size_t i = 0; i < n; ++i)
                styleRuns_.push_back(styleRuns_[i]);
        }
        break;
    case PenStyle::Solid:
    case PenStyle::Clear:
    case PenStyle::InsideFrame: break;
    }
    LinePaint paint;
    paint.color = ToPixelColor(pen_.color);
    paint.mode = modes_.raster;
    paint.runs = &styleRuns_;
    paint.paintGaps = modes_.background == BackgroundMode::Opaque && pen_.style != PenStyle::Custom;
    paint.gapColor = ToPixelColor(modes_.backgroundColor);
    return paint;
}

FillPaint DrawingSurface::BrushPaint() const
{
    FillPaint paint;
    paint.color = ToPixelColor(brush_.color);
    paint.mode = modes_.raster;
    paint.hatchRows = HatchRows(brush_.style);
    paint.paintGaps = modes_.background == BackgroundMode::Opaque;
    paint.gapColor = ToPixelColor(modes_.backgroundColor);
    return paint;
}

void DrawingSurface::StrokePolyline(const std::vector<QPointF>& points, bool closed, bool resetPattern)
{
    if (!PenDraws() || points.empty())
        return;
    if (resetPattern)
        patternPos_ = 0;
    if (PenIsThin()) {
        const LinePaint paint = PenPaint();
        const PixelRows rows = Rows();
        QPoint from = ToPixel(points.front());
        const QPoint first = from;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const QPoint to = ToPixel(points[i]);
            if (to == from)
                continue;
            DrawThinLine(rows, clip_, from, to, paint, patternPos_);
            from = to;
        }
        if (closed && from != first)
            DrawThinLine(rows, clip_, from, first, paint, patternPos_);
        return;
    }
    StrokeWidePolyline(points, closed);
}

void DrawingSurface::StrokeWidePolyline(const std::vector<QPointF>& points, bool closed)
{
    if (KeepsDashLengths(pen_)) {
        QPainterPath path(points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        if (closed)
            path.closeSubpath();
        StrokeWide(path);
        return;
    }
    StrokeRound(Rows(), clip_, pen_, modes_.raster, points, closed);
}

void DrawingSurface::StrokeWide(const QPainterPath& path)
{
    const double width = std::max(pen_.width, 1);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setJoinStyle(Qt::RoundJoin);
    if (pen_.style == PenStyle::Custom && !pen_.dashes.empty()) {
        // Exact dash lengths: flat ends, lengths in pen widths.
        stroker.setCapStyle(Qt::FlatCap);
        QList<qreal> pattern;
        for (int r : pen_.dashes)
            pattern.push_back(std::max(r, 1) / width);
        if (pattern.size() % 2 == 1)
            pattern += pattern;
        stroker.setDashPattern(pattern);
    } else {
        stroker.setCapStyle(Qt::RoundCap);
    }
    const QPainterPath outline = stroker.createStroke(path);
    Contours contours;
    for (const QPolygonF& polygon : outline.toSubpathPolygons())
        contours.emplace_back(polygon.begin(), polygon.end());
    FillPaint paint;
    paint.color = ToPixelColor(pen_.color);
    paint.mode = modes_.raster;
    FillContours(Rows(), clip_, contours, PolygonFillRule::Winding, paint);
}

void DrawingSurface::FillWithBrush(const Contours& contours, PolygonFillRule rule)
{
    if (brush_.style == BrushStyle::Clear)
        return;
    FillContours(Rows(), clip_, contours, rule, BrushPaint());
}

// ---- lines and shapes ----

// The pixels the line from a to b lights in marks, when it is drawn by
// DrawThinLineWithin under a pen of the given style.
void DrawingSurface::MarkLine(QPoint a, QPoint b, bool plainStyle)
{
    const QRect& box = clip_.Box();
    if (plainStyle && PenDraws() && PenIsThin() && modes_.raster == RasterMode::Copy && clip_.IsSingleRect() &&
        PixelWithin(a, box) && PixelWithin(b, box)) {
        std::uint64_t* const marks = lineMarks_;
        const std::int64_t row = markBitsPerRow_;
        ForEachThinLinePixelWithin(a, b, a.y() * row + a.x(), 1, row,
                                   [marks](std::int64_t i) { marks[i >> 6] |= std::uint64_t(1) << (i & 63); });
    }
}

void DrawingSurface::LineTo(int x, int y)
{
    const QPoint to(x, y);
    if (lineMarks_ != nullptr) {
        MarkLine(position_, to, pen_.style == PenStyle::Solid);
        position_ = to;
        return;
    }
    if (pathOpen_) {
        EnsureFigure();
        RecordPoint(ToPointF(to), PathPointKind::Line);
    } else if (PenDraws()) {
        if (!drawnRows_.all)
            NoteRowsReached(std::min(position_.y(), y), std::max(position_.y(), y), PenReach());
        if (PenIsThin()) {
            // A thin line of no length draws nothing (dashes of less than
            // a pixel come by the hundred).
            if (to == position_)
                return;
            if (pen_.style == PenStyle::Solid) {
                const QRect& box = clip_.Box();
                if (modes_.raster == RasterMode::Copy && clip_.IsSingleRect() && PixelWithin(position_, box) &&
                    PixelWithin(to, box)) {
                    patternPos_ += DrawThinLineWithin(Rows(), position_, to, ToPixelColor(pen_.color));
                    position_ = to;
                    return;
                }
                // As DrawThinLine leaves a solid pen's pattern.
                if (ThinLineMissesBox(position_, to, box)) {
                    patternPos_ += ThinLineSteps(position_, to);
                    position_ = to;
                    return;
                }
            }
            const LinePaint paint = PenPaint();
            DrawThinLine(Rows(), clip_, position_, to, paint, patternPos_);
        } else if (KeepsDashLengths(pen_)) {
            StrokeWidePolyline({ToPointF(position_), ToPointF(to)}, false);
        } else {
            // One segment, as the printer canvases draw every line and dash.
            const QPointF segment[] = {ToPointF(position_), ToPointF(to)};
            StrokeRound(Rows(), clip_, pen_, modes_.raster, segment, false);
        }
    }
    position_ = to;
}

void DrawingSurface::LineSegments(std::span<const QPoint> points)
{
    if (points.size() < 2)
        return;
    if (lineMarks_ != nullptr) {
        const bool plainStyle = pen_.style == PenStyle::Solid || pen_.style == PenStyle::InsideFrame;
        for (std::size_t i = 1; i < points.size(); ++i)
            MarkLine(points[i - 1], points[i], plainStyle);
        position_ = points.back();
        return;
    }
    if (pathOpen_ || !PenDraws() || !PenIsThin()) {
        for (std::size_t i = 1; i < points.size(); ++i) {
            MoveTo(points[i - 1].x(), points[i - 1].y());
            LineTo(points[i].x(), points[i].y());
        }
        return;
    }
    if (!drawnRows_.all)
        NotePointsReached(points, PenReach());
    // The tools are read once for all segments.
    const PixelRows rows = Rows();
    const QRect& box = clip_.Box();
    // Segments with both ends on the box of a clip of one rectangle (all of
    // a small arc's, mostly) need not be cut, and need no more of the pen
    // than its colour.
    const bool plain = (pen_.style == PenStyle::Solid || pen_.style == PenStyle::InsideFrame) &&
                       modes_.raster == RasterMode::Copy && clip_.IsSingleRect();
    const PixelColor color = ToPixelColor(pen_.color);
    std::optional<LinePaint> paint;
    bool fromWithin = plain && PixelWithin(points[0], box);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const bool toWithin = plain && PixelWithin(points[i], box);
        if (fromWithin && toWithin) {
            patternPos_ = DrawThinLineWithin(rows, points[i - 1], points[i], color);
        } else {
            if (!paint)
                paint = PenPaint();
            const bool solid = paint->runs == nullptr || paint->runs->empty();
            patternPos_ = 0;
            if (solid && ThinLineMissesBox(points[i - 1], points[i], box))
                patternPos_ = ThinLineSteps(points[i - 1], points[i]);
            else
                DrawThinLine(rows, clip_, points[i - 1], points[i], *paint, patternPos_);
        }
        fromWithin = toWithin;
    }
    position_ = points.back();
}

void DrawingSurface::Polyline(std::span<const QPoint> points)
{
    if (points.size() < 2)
        return;
    if (pathOpen_) {
        RecordPoint(ToPointF(points[0]), PathPointKind::Move);
        figureStart_ = path_.size() - 1;
        figureOpen_ = true;
        for (std::size_t i = 1; i < points.size(); ++i)
            RecordPoint(ToPointF(points[i]), PathPointKind::Line);
        return;
    }
    if (!drawnRows_.all)
        NotePointsReached(points, PenReach());
    std::vector<QPointF> pts;
    pts.reserve(points.size());
    for (QPoint p : points)
        pts.push_back(ToPointF(p));
    StrokePolyline(pts, false, true);
}

bool DrawingSurface::PolyBezier(std::span<const QPoint> points)
{
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
        return false;
    if (pathOpen_) {
        RecordPoint(ToPointF(points[0]), PathPointKind::Move);
        figureStart_ = path_.size() - 1;
        figureOpen_ = true;
        for (std::size_t i = 1; i < points.size(); ++i)
            RecordPoint(ToPointF(points[i]), PathPointKind::Bezier);
        return true;
    }
    // The curves keep within their control points.
    if (!drawnRows_.all)
        NotePointsReached(points, PenReach());
    std::vector<QPointF> pts{ToPointF(points[0])};
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        FlattenCubic(pts.back(), ToPointF(points[i]), ToPointF(points[i + 1]), ToPointF(points[i + 2]), pts);
    StrokePolyline(pts, false, true);
    return true;
}

bool DrawingSurface::PolyBezierTo(std::span<const QPoint> points)
{
    if (points.empty() || points.size() % 3 != 0)
        return false;
    if (pathOpen_) {
        EnsureFigure();
        for (QPoint p : points)
            RecordPoint(ToPointF(p), PathPointKind::Bezier);
    } else {
        if (!drawnRows_.all) {
            // From the current position on, one span: the rows between
            // may lie on the picture when neither end does.
            int top = position_.y(), bottom = top;
            for (QPoint p : points) {
                top = std::min(top, p.y());
                bottom = std::max(bottom, p.y());
            }
            NoteRowsReached(top, bottom, PenReach());
        }
        std::vector<QPointF> pts{ToPointF(position_)};
        for (std::size_t i = 0; i + 2 < points.size(); i += 3)
            FlattenCubic(pts.back(), ToPointF(points[i]), ToPointF(points[i + 1]), ToPointF(points[i + 2]), pts);
        StrokePolyline(pts, false, false);
    }
    position_ = points.back();
    return true;
}

bool DrawingSurface::FramedRectangleFast(std::span<const QPoint> points)
{
    if (points.size() != 4 || pathOpen_ || modes_.raster != RasterMode::Copy || !PenIsThin() ||
        pen_.style != PenStyle::Solid || (brush_.style != BrushStyle::Solid && brush_.style != BrushStyle::Clear))
        return false;
    // The corners of an axis-parallel rectangle in order, the first side
    // along x or along y.
    const QPoint p0 = points[0], p1 = points[1], p2 = points[2], p3 = points[3];
    const bool rectangle = (p0.y() == p1.y() && p1.x() == p2.x() && p2.y() == p3.y() && p3.x() == p0.x()) ||
                           (p0.x() == p1.x() && p1.y() == p2.y() && p2.x() == p3.x() && p3.y() == p0.y());
    if (!rectangle)
        return false;
    std::int64_t l = points[0].x(), r = l, t = points[0].y(), b = t;
    for (QPoint p : points) {
        l = std::min<std::int64_t>(l, p.x());
        r = std::max<std::int64_t>(r, p.x());
        t = std::min<std::int64_t>(t, p.y());
        b = std::max<std::int64_t>(b, p.y());
    }
    // In copy mode the solid frame covers every pixel of the edges, so of
    // the fill only the pixels strictly inside them stay; they are the
    // same under any rule that fills the inside.
    const QRect& visible = clip_.Box();
    if (clip_.IsSingleRect() && l >= visible.left() && r <= visible.right() && t >= visible.top() &&
        b <= visible.bottom()) {
        // Wholly visible (the usual handle): the pixels written directly. A
        // rectangle of one point has no line of its frame to draw.
        if (l == r && t == b) {
            patternPos_ = 0;
            return true;
        }
        const PixelColor pen = ToPixelColor(pen_.color), brush = ToPixelColor(brush_.color);
        const bool fill = brush_.style == BrushStyle::Solid;
        const PixelRows rows = Rows();
        const int step = rows.bytesPerPixel;
        const auto run = [step](uchar* p, std::int64_t n, const PixelColor c) {
            for (; n > 0; --n, p += step)
                p[0] = c.b, p[1] = c.g, p[2] = c.r;
        };
        const std::int64_t width = r - l + 1;
        for (std::int64_t y = t; y <= b; ++y) {
            uchar* p = rows.At(int(l), int(y));
            if (y == t || y == b || width <= 2) {
                run(p, width, pen);
                continue;
            }
            run(p, 1, pen);
            if (fill)
                run(p + step, width - 2, brush);
            run(p + (width - 1) * step, 1, pen);
        }
        // What the frame's lines leave: MoveTo-free, from the last corner
        // drawn back to the first, the pattern walked by their lengths.
        patternPos_ = std::int64_t(2 * ((r - l) + (b - t)));
        return true;
    }
    if (brush_.style == BrushStyle::Solid) {
        const QRect& box = clip_.Box();
        const FillPaint paint = BrushPaint();
        const PixelRows rows = Rows();
        const std::int64_t top = std::max<std::int64_t>(t + 1, box.top());
        const std::int64_t bottom = std::min<std::int64_t>(b - 1, box.bottom());
        const int x0 = int(std::clamp<std::int64_t>(l + 1, INT_MIN, INT_MAX));
        const int x1 = int(std::clamp<std::int64_t>(r, INT_MIN, INT_MAX));
        for (std::int64_t y = top; y <= bottom; ++y)
            FillSpan(rows, clip_, int(y), x0, x1, paint);
    }
    patternPos_ = 0;
    const LinePaint paint = PenPaint();
    const PixelRows rows = Rows();
    QPoint from = points[0];
    for (std::size_t i = 1; i <= 4; ++i) {
        const QPoint to = points[i % 4];
        if (to == from)
            continue;
        DrawThinLine(rows, clip_, from, to, paint, patternPos_);
        from = to;
    }
    return true;
}

void DrawingSurface::Polygon(std::span<const QPoint> points)
{
    if (points.size() < 2)
        return;
    if (!pathOpen_ && !drawnRows_.all)
        NotePointsReached(points, PenReach());
    // The selection handles come by the ten thousand on every mouse move.
    if (FramedRectangleFast(points))
        return;
    // The outline in the kept contour list: no lists made for each polygon.
    polygonContours_.resize(1);
    std::vector<QPointF>& pts = polygonContours_.front();
    pts.clear();
    pts.reserve(points.size());
    for (QPoint p : points)
        pts.push_back(ToPointF(p));
    if (pathOpen_) {
        RecordClosedFigure(pts);
        return;
    }
    FillWithBrush(polygonContours_, modes_.fillRule);
    StrokePolyline(pts, true, true);
}

void DrawingSurface::Rectangle(int left, int top, int right, int bottom)
{
    Normalize(left, right);
    Normalize(top, bottom);
    // The frame runs through the last pixels inside the right and bottom edges.
    const double l = left, t = top, r = double(right) - 1, b = double(bottom) - 1;
    if (pathOpen_) {
        RecordClosedFigure({{l, t}, {r, t}, {r, b}, {l, b}});
        return;
    }
    if (!drawnRows_.all)
        NoteRowsReached(t, b, PenReach());
    if (!PenDraws()) {
        FillWithBrush(Contours{{{l, t}, {r, t}, {r, b}, {l, b}}}, PolygonFillRule::Alternate);
        return;
    }
    FillWithBrush(Contours{{{l + 1, t + 1}, {r, t + 1}, {r, b}, {l + 1, b}}}, PolygonFillRule::Alternate);
    double inset = 0;
    if (pen_.style == PenStyle::InsideFrame && pen_.width > 1)
        inset = (pen_.width - 1) / 2.0;
    StrokePolyline({{l + inset, t + inset}, {r - inset, t + inset}, {r - inset, b - inset}, {l + inset, b - inset}},
                   true, true);
}

void DrawingSurface::Ellipse(int left, int top, int right, int bottom)
{
    Normalize(left, right);
    Normalize(top, bottom);
    const double l = left, t = top, r = double(right) - 1, b = double(bottom) - 1;
    if (r < l || b < t)
        return;
    if (pathOpen_) {
        // Four quarter curves, counterclockwise from the rightmost point.
        const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
        const double k = 0.5522847498307936;
        RecordPoint({r, cy}, PathPointKind::Move);
        figureStart_ = path_.size() - 1;
        figureOpen_ = true;
        const QPointF curve[12] = {{r, cy - k * ry}, {cx + k * rx, t}, {cx, t},   {cx - k * rx, t},
                                   {l, cy - k * ry}, {l, cy},          {l, cy + k * ry}, {cx - k * rx, b},
                                   {cx, b},          {cx + k * rx, b}, {r, cy + k * ry}, {r, cy}};
        for (const QPointF& p : curve)
            RecordPoint(p, PathPointKind::Bezier);
        CloseRecordedFigure();
        return;
    }
    if (!drawnRows_.all)
        NoteRowsReached(t, b, PenReach());
    const bool penDraws = PenDraws();
    if (double(right) - left > kExactEllipseLimit || double(bottom) - top > kExactEllipseLimit) {
        // Far larger than any view: a fine polygon, clipped row by row.
        FillWithBrush(Contours{EllipsePoints(l, t, r, b, kEllipseCornerSpacing / 2)}, PolygonFillRule::Alternate);
        StrokePolyline(EllipsePoints(l, t, r, b, kEllipseCornerSpacing), true, true);
        return;
    }
    if (brush_.style != BrushStyle::Clear) {
        // Without a pen the ellipse is one pixel smaller, as rectangles are.
        const std::vector<QPoint> edge = penDraws ? EllipseOutline(left, top, right - 1, bottom - 1)
                                                  : EllipseOutline(left, top, std::max(left, right - 2),
                                                                   std::max(top, bottom - 2));
        const PixelRows rows = Rows();
        const FillPaint paint = BrushPaint();
        ForEachOutlineRow(edge, !penDraws,
                          [&](int y, int x0, int x1) { FillSpan(rows, clip_, y, x0, x1, paint); });
    }
    if (!penDraws)
        return;
    if (PenIsThin()) {
        std::vector<QPointF> loop;
        for (QPoint p : EllipseOutline(left, top, right - 1, bottom - 1))
            loop.push_back(ToPointF(p));
        StrokePolyline(loop, true, true);
        return;
    }
    double inset = 0;
    if (pen_.style == PenStyle::InsideFrame)
        inset = (pen_.width - 1) / 2.0;
    StrokePolyline(EllipsePoints(l + inset, t + inset, r - inset, b - inset, kEllipseCornerSpacing), true, true);
}

void DrawingSurface::FillRect(int left, int top, int right, int bottom)
{
    if (brush_.style == BrushStyle::Clear || left >= right || top >= bottom)
        return;
    if (!drawnRows_.all)
        NoteRowsReached(top, double(bottom) - 1, 0);
    FillPaint paint = BrushPaint();
    paint.mode = RasterMode::Copy;
    const PixelRows rows = Rows();
    const QRect& box = clip_.Box();
    for (int y = std::max(top, box.top()); y < bottom && y <= box.bottom(); ++y)
        FillSpan(rows, clip_, y, left, right, paint);
}

void DrawingSurface::FillRect(int left, int top, int right, int bottom, ColorValue color)
{
    if (left >= right || top >= bottom)
        return;
    if (!drawnRows_.all)
        NoteRowsReached(top, double(bottom) - 1, 0);
    FillPaint paint;
    paint.color = ToPixelColor(color);
    const PixelRows rows = Rows();
    const QRect& box = clip_.Box();
    for (int y = std::max(top, box.top()); y < bottom && y <= box.bottom(); ++y)
        FillSpan(rows, clip_, y, left, right, paint);
}

void DrawingSurface::SetPixel(int x, int y, ColorValue color)
{
    if (!clip_.Contains(x, y))
        return;
    if (!drawnRows_.all)
        NoteRowsOnPicture(y, std::int64_t(y) + 1);
    ApplyPixel(Rows().At(x, y), ToPixelColor(color), RasterMode::Copy);
}

std::int64_t DrawingSurface::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return -1;
    const uchar* p = image_.constScanLine(y) + x * BytesPerPixel();
    return RgbToColor(p[2], p[1], p[0]);
}

// ---- text ----

const PreparedFont& DrawingSurface::Prepared()
{
    return ThreadPreparedFonts().Get(font_);
}

const QColor& DrawingSurface::TextQColor()
{
    if (modes_.textColor != textQColorOf_) {
        textQColor_ = ColorValueToQColor(modes_.textColor);
        textQColorOf_ = modes_.textColor;
    }
    return textQColor_;
}

void DrawingSurface::TextOut(int x, int y, const QString& text)
{
    if (text.isEmpty())
        return;
    const QPoint reference(x, y);
    SurfaceTextPainter::StampTicket ticket;
    // A text drawn from another thread's stamp is not measured here: it
    // may reach any row of the clip box.
    if (sharesTextStamps_ && !pathOpen_ && !drawnRows_.all)
        NoteRowsReached(clip_.Box().top(), clip_.Box().bottom(), 0);
    if (sharesTextStamps_ && !pathOpen_ && modes_.background != BackgroundMode::Opaque &&
        textPainter_.DrawShared(image_, HasClip() ? &clip_.Region() : nullptr, TextQColor(), font_,
                                text, reference, modes_.textAlign, ticket)) {
        // The text painters write the picture as a QImage of their own.
        rows_.Forget();
        return;
    }
    const PreparedFont& font = Prepared();
    if (pathOpen_) {
        RecordPainterPath(font.Outline(text, reference, modes_.textAlign));
        return;
    }
    const PreparedFont::ShapedText& shaped = font.Shaped(text);
    const double advance = shaped.advance;
    const QTransform placement = font.Placement(reference, modes_.textAlign, advance);
    if (!drawnRows_.all) {
        // The text's cell, and glyphs standing out of it (slanted, turned
        // in vertical writing, above the ascent) by up to twice its height.
        const double height = font.Ascent() + font.Descent();
        const QRectF cell =
            placement.map(QPolygonF(QRectF(0, -font.Ascent(), advance / font.Stretch(), height))).boundingRect();
        const int reach = int(std::min(std::ceil(2.0 * std::abs(height)), 1e6)) + 2;
        NoteRowsReached(cell.top(), cell.bottom(), reach);
    }
    if (modes_.background == BackgroundMode::Opaque) {
        // The cell covers the glyphs drawn before it.
        textPainter_.Flush();
        const double w = advance / font.Stretch();
        const QPolygonF cell = placement.map(QPolygonF(QRectF(0, -font.Ascent(), w, font.Ascent() + font.Descent())));
        FillPaint paint;
        paint.color = ToPixelColor(modes_.backgroundColor);
        FillContours(Rows(), clip_, Contours{std::vector<QPointF>(cell.begin(), cell.begin() + 4)},
                     PolygonFillRule::Alternate, paint);
    }
    const bool fromImages = textPainter_.Draw(image_, HasClip() ? &clip_.Region() : nullptr,
                                              TextQColor(), font, text, shaped, placement);
    rows_.Forget();
    SurfaceTextPainter::ShareStamp(ticket, fromImages, font, shaped);
}

QSize DrawingSurface::TextExtent(const QString& text)
{
    const PreparedFont& font = Prepared();
    return QSize(RoundToPixel(font.Shaped(text).advance), RoundToPixel(font.Ascent() + font.Descent()));
}

// ---- clip ----

void DrawingSurface::SetClipRegion(const QRegion& region)
{
    clip_ = ClipArea(image_.size(), region);
}

void DrawingSurface::IntersectClipRect(int left, int top, int right, int bottom)
{
    SetClipRegion(ClipRegion().intersected(RectRegion(left, top, right, bottom)));
}

void DrawingSurface::ClearClip()
{
    clip_ = ClipArea(image_.size());
}

QRegion DrawingSurface::ClipRegion() const
{
    return clip_.IsWholeSurface() ? QRegion(QRect(QPoint(0, 0), image_.size())) : clip_.Region();
}

QRegion DrawingSurface::PolygonRegion(std::span<const QPoint> points, PolygonFillRule rule) const
{
    std::vector<QPointF> pts;
    for (QPoint p : points)
        pts.push_back(ToPointF(p));
    return ContoursToRegion(Contours{pts}, rule, QRect(QPoint(0, 0), image_.size()));
}

QRegion DrawingSurface::RectRegion(int left, int top, int right, int bottom)
{
    if (left >= right || top >= bottom)
        return QRegion();
    const std::int64_t w = std::int64_t(right) - left, h = std::int64_t(bottom) - top;
    return QRegion(left, top, int(std::min<std::int64_t>(w, INT_MAX)), int(std::min<std::int64_t>(h, INT_MAX)));
}

// ---- paths ----

void DrawingSurface::BeginPath()
{
    path_.clear();
    pathOpen_ = true;
    pathReady_ = false;
    figureOpen_ = false;
}

void DrawingSurface::EndPath()
{
    if (!pathOpen_)
        return;
    pathOpen_ = false;
    pathReady_ = true;
    figureOpen_ = false;
}

void DrawingSurface::AbortPath()
{
    DiscardPath();
}

void DrawingSurface::DiscardPath()
{
    path_.clear();
    pathOpen_ = false;
    pathReady_ = false;
    figureOpen_ = false;
}

void DrawingSurface::CloseFigure()
{
    if (pathOpen_ && figureOpen_)
        CloseRecordedFigure();
}

void DrawingSurface::RecordPoint(QPointF p, PathPointKind kind)
{
    path_.push_back(SurfacePathPoint{p, kind, false});
}

void DrawingSurface::EnsureFigure()
{
    if (figureOpen_)
        return;
    RecordPoint(ToPointF(position_), PathPointKind::Move);
    figureStart_ = path_.size() - 1;
    figureOpen_ = true;
}

void DrawingSurface::CloseRecordedFigure()
{
    figureOpen_ = false;
    if (path_.size() <= figureStart_ + 1)
        return;  // a lone move closes nothing
    // A last line that only returns to the start is what the close means.
    if (path_.size() > figureStart_ + 2 && path_.back().kind == PathPointKind::Line &&
        path_.back().point == path_[figureStart_].point)
        path_.pop_back();
    path_.back().closesFigure = true;
}

void DrawingSurface::RecordClosedFigure(const std::vector<QPointF>& points)
{
    if (points.empty())
        return;
    RecordPoint(points[0], PathPointKind::Move);
    figureStart_ = path_.size() - 1;
    figureOpen_ = true;
    for (std::size_t i = 1; i < points.size(); ++i)
        RecordPoint(points[i], PathPointKind::Line);
    CloseRecordedFigure();
}

void DrawingSurface::RecordPainterPath(const QPainterPath& path)
{
    // Glyph outlines: every figure is a closed contour.
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (figureOpen_)
                CloseRecordedFigure();
            RecordPoint(QPointF(e.x, e.y), PathPointKind::Move);
            figureStart_ = path_.size() - 1;
            figureOpen_ = true;
            break;
        case QPainterPath::LineToElement:
            EnsureFigure();
            RecordPoint(QPointF(e.x, e.y), PathPointKind::Line);
            break;
        case QPainterPath::CurveToElement:
        case QPainterPath::CurveToDataElement:
            EnsureFigure();
            RecordPoint(QPointF(e.x, e.y), PathPointKind::Bezier);
            break;
        }
    }
    if (figureOpen_)
        CloseRecordedFigure();
}

std::vector<SurfacePathPoint> DrawingSurface::PathPoints() const
{
    return pathReady_ ? path_ : std::vector<SurfacePathPoint>();
}

QPainterPath DrawingSurface::PathAsPainterPath() const
{
    QPainterPath result;
    if (!pathReady_)
        return result;
    for (std::size_t i = 0; i < path_.size(); ++i) {
        const SurfacePathPoint& p = path_[i];
        switch (p.kind) {
        case PathPointKind::Move: result.moveTo(p.point); break;
        case PathPointKind::Line: result.lineTo(p.point); break;
        case PathPointKind::Bezier:
            if (i + 2 < path_.size()) {
                result.cubicTo(p.point, path_[i + 1].point, path_[i + 2].point);
                i += 2;
            }
            break;
        }
        if (path_[i].closesFigure)
            result.closeSubpath();
    }
    return result;
}

namespace {

// The recorded figures as flattened point lists, with their close flags.
struct FlatFigure {
    std::vector<QPointF> points;
    bool closed = false;
};

std::vector<FlatFigure> FlattenRecorded(const std::vector<SurfacePathPoint>& path)
{
    std::vector<FlatFigure> figures;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const SurfacePathPoint& p = path[i];
        if (p.kind == PathPointKind::Move || figures.empty() || figures.back().closed) {
            figures.push_back(FlatFigure{{p.point}, false});
            if (p.kind != PathPointKind::Move)
                continue;
        } else if (p.kind == PathPointKind::Line) {
            figures.back().points.push_back(p.point);
        } else if (i + 2 < path.size()) {
            FlattenCubic(figures.back().points.back(), p.point, path[i + 1].point, path[i + 2].point,
                         figures.back().points);
            i += 2;
        } else {
            break;  // a curve without its two following points
        }
        if (path[i].closesFigure)
            figures.back().closed = true;
    }
    return figures;
}

}  // namespace

Contours DrawingSurface::RecordedContours() const
{
    Contours contours;
    for (FlatFigure& f : FlattenRecorded(path_))
        contours.push_back(std::move(f.points));
    return contours;
}

void DrawingSurface::StrokeRecordedFigures()
{
    if (!PenDraws())
        return;
    for (const FlatFigure& f : FlattenRecorded(path_)) {
        if (PenIsThin()) {
            StrokePolyline(f.points, f.closed, true);
            continue;
        }
        // Wide pens join the segments of a figure.
        StrokeWidePolyline(f.points, f.closed);
    }
}

bool DrawingSurface::FillPath()
{
    if (!pathReady_)
        return false;
    if (!drawnRows_.all)
        NotePointsReached(std::span<const SurfacePathPoint>(path_), 1);
    FillWithBrush(RecordedContours(), modes_.fillRule);
    DiscardPath();
    return true;
}

bool DrawingSurface::StrokePath()
{
    if (!pathReady_)
        return false;
    if (!drawnRows_.all)
        NotePointsReached(std::span<const SurfacePathPoint>(path_), PenReach());
    StrokeRecordedFigures();
    DiscardPath();
    return true;
}

bool DrawingSurface::StrokeAndFillPath()
{
    if (!pathReady_)
        return false;
    if (!drawnRows_.all)
        NotePointsReached(std::span<const SurfacePathPoint>(path_), PenReach());
    FillWithBrush(RecordedContours(), modes_.fillRule);
    StrokeRecordedFigures();
    DiscardPath();
    return true;
}

QRegion DrawingSurface::PathToRegion()
{
    if (!pathReady_)
        return QRegion();
    QRegion region = ContoursToRegion(RecordedContours(), modes_.fillRule, QRect(QPoint(0, 0), image_.size()));
    DiscardPath();
    return region;
}

// ---- copying ----

void DrawingSurface::CopyFrom(const QImage& source, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                              int targetX, int targetY, int targetWidth, int targetHeight, CopyMode mode)
{
    if (source.isNull() || sourceWidth == 0 || sourceHeight == 0 || targetWidth == 0 || targetHeight == 0)
        return;
    // Read from a layout with B, G, R first in every pixel, and never from
    // the pixels being written.
    QImage src;
    if (source.constBits() == image_.constBits())
        src = source.copy();
    else if (source.format() == QImage::Format_BGR888 || source.format() == QImage::Format_RGB32 ||
             source.format() == QImage::Format_ARGB32)
        src = source;
    else
        src = source.convertToFormat(QImage::Format_RGB32);
    const int srcBpp = src.format() == QImage::Format_BGR888 ? 3 : 4;

    const std::int64_t sw = std::llabs(std::int64_t(sourceWidth)), sh = std::llabs(std::int64_t(sourceHeight));
    const std::int64_t tw = std::llabs(std::int64_t(targetWidth)), th = std::llabs(std::int64_t(targetHeight));
    const std::int64_t sx0 = std::min<std::int64_t>(sourceX, std::int64_t(sourceX) + sourceWidth);
    const std::int64_t sy0 = std::min<std::int64_t>(sourceY, std::int64_t(sourceY) + sourceHeight);
    const std::int64_t tx0 = std::min<std::int64_t>(targetX, std::int64_t(targetX) + targetWidth);
    const std::int64_t ty0 = std::min<std::int64_t>(targetY, std::int64_t(targetY) + targetHeight);
    const bool mirrorX = (sourceWidth < 0) != (targetWidth < 0);
    const bool mirrorY = (sourceHeight < 0) != (targetHeight < 0);

    // Source pixel of a target offset: the one under the target pixel's centre.
    auto sourceOffset = [](std::int64_t i, std::int64_t s, std::int64_t t, bool mirror) {
        const std::int64_t k = std::int64_t((__int128(2 * i + 1) * s) / (2 * t));
        return mirror ? s - 1 - k : k;
    };

    if (!drawnRows_.all)
        NoteRowsReached(double(ty0), double(ty0 + th - 1), 0);
    const PixelRows rows = Rows();
    const bool unscaledCopy = mode == CopyMode::Copy && sw == tw && !mirrorX && srcBpp == 3 && rows.bytesPerPixel == 3;
    const QRect& box = clip_.Box();
    const std::int64_t firstRow = std::max<std::int64_t>(ty0, box.top());
    const std::int64_t lastRow = std::min<std::int64_t>(ty0 + th - 1, box.bottom());
    const int spanLeft = int(std::clamp<std::int64_t>(tx0, INT_MIN, INT_MAX));
    const int spanRight = int(std::clamp<std::int64_t>(tx0 + tw, INT_MIN, INT_MAX));
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        const std::int64_t srcY = sy0 + sourceOffset(y - ty0, sh, th, mirrorY);
        if (srcY < 0 || srcY >= src.height())
            continue;
        const uchar* srcRow = src.constScanLine(int(srcY));
        clip_.ForEachVisibleSpan(int(y), spanLeft, spanRight, [&](int a, int b) {
            if (unscaledCopy) {
                // Pixel for pixel in the same layout: whole rows at once
                // (the screen picture is refreshed this way on every move).
                const std::int64_t first = std::max<std::int64_t>(a, tx0 - sx0);
                const std::int64_t last = std::min<std::int64_t>(b, tx0 - sx0 + src.width());
                if (first < last)
                    std::memcpy(rows.At(int(first), int(y)), srcRow + (sx0 + first - tx0) * 3,
                                std::size_t(last - first) * 3);
                return;
            }
            for (int x = a; x < b; ++x) {
                const std::int64_t srcX = sx0 + sourceOffset(x - tx0, sw, tw, mirrorX);
                if (srcX < 0 || srcX >= src.width())
                    continue;
                const uchar* s = srcRow + srcX * srcBpp;
                uchar* d = rows.At(x, int(y));
                for (int c = 0; c < 3; ++c) {
                    switch (mode) {
                    case CopyMode::Copy: d[c] = s[c]; break;
                    case CopyMode::And: d[c] &= s[c]; break;
                    case CopyMode::Or: d[c] |= s[c]; break;
                    case CopyMode::NotCopy: d[c] = uchar(~s[c]); break;
                    }
                }
            }
        });
    }
}

void DrawingDevice::CopyFrom(const DrawingSurface& source, int sourceX, int sourceY, int sourceWidth,
                             int sourceHeight, int targetX, int targetY, int targetWidth, int targetHeight,
                             CopyMode mode)
{
    CopyFrom(source.Image(), sourceX, sourceY, sourceWidth, sourceHeight, targetX, targetY, targetWidth, targetHeight,
             mode);
}

void DrawingSurface::DrawImage(int left, int top, int right, int bottom, const QImage& picture)
{
    if (picture.isNull() || left >= right || top >= bottom)
        return;
    const std::int64_t w = std::int64_t(right) - left, h = std::int64_t(bottom) - top;
    CopyFrom(picture, 0, 0, picture.width(), picture.height(), left, top, int(std::min<std::int64_t>(w, INT_MAX)),
             int(std::min<std::int64_t>(h, INT_MAX)), CopyMode::Copy);
}
