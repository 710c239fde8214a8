/*
 * Draws logical coordinates on a pixel tile by mapping them through the current window and
 * viewport. Points, boxes and corners are converted first, then handed to the tile, which does the
 * actual drawing. The pen and font are kept in logical units and pushed to the tile only when a
 * call needs them, so a change of mapping takes effect at the next such call. Saving and restoring
 * therefore covers both sides: the logical pen, font, mapping and position held here, and the
 * modes, colours and clip held by the tile.
 */
#include "platform/mappedsurface.h"
#include "platform/surface_raster.h"
#include <algorithm>
#include <cmath>

using surface_raster::RoundToPixel;

MappedSurface::MappedSurface(DrawingSurface& tile) : tile_(&tile) {}

// ---- mapping ----

void MappedSurface::MapPoints(std::span<const QPoint> points)
{
    // Clearing keeps the vector's capacity, so repeated shapes need not allocate again. The points
    // last only until the next call here.
    mapped_.clear();
    mapped_.reserve(points.size());
    for (const QPoint& p : points)
        mapped_.push_back(LogicalToDevice(p));
}

QRect MappedSurface::MapBox(int left, int top, int right, int bottom) const
{
    // Two opposite corners are enough, and min and max put them in order: with y scaled by -1 and
    // no offset, (0, 0)-(10, 20) maps to (0, 0) and (10, -20), giving left 0, top -20, right 10,
    // bottom 0. Read the result by its edges only: QRect's width() and height() would count one
    // pixel too many.
    const QPoint a = LogicalToDevice(QPoint(left, top));
    const QPoint b = LogicalToDevice(QPoint(right, bottom));
    // Kept as left, top, right, bottom (right and bottom exclusive) in a
    // QRect's corner points; a flipped axis gives the same box.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// ---- tools ----

void MappedSurface::SyncPen()
{
    // The absolute value keeps a mirrored x axis from giving a negative width.
    const double sx = std::abs(Scale().x());
    // A pen of width 0 is one pixel whatever the mapping; wider pens are
    // logical and scale with it.
    const int width = pen_.width <= 0 ? 1 : std::max(1, RoundToPixel(pen_.width * sx));
    const SurfacePen& current = tile_->Pen();
    if (pen_.dashes.empty() && current.dashes.empty()) {
        // The common case, checked without building a pen.
        if (current.color != pen_.color || current.width != width || current.style != pen_.style)
            tile_->SetPen(SurfacePen{pen_.color, width, pen_.style, {}});
        return;
    }
    // Reached when either pen has dashes, so a plain pen also clears those left on the tile.
    // Dashes are held to at least 1 pixel: a dash of 4 at scale 0.1 rounds to 0 and becomes 1.
    SurfacePen device = pen_;
    device.width = width;
    for (int& d : device.dashes)
        d = std::max(1, RoundToPixel(d * sx));
    if (device.color != current.color || device.width != current.width || device.style != current.style ||
        device.dashes != current.dashes)
        tile_->SetPen(device);
}

void MappedSurface::SyncFont()
{
    const QPointF s = Scale();
    SurfaceFont device = font_;
    device.height = RoundToPixel(font_.height * std::abs(s.y()));
    // A nonzero height must not round to 0, and its sign is kept: -1 at scale 0.3 becomes -1, not
    // 0. A height of 0 passes through unchanged.
    if (font_.height != 0 && device.height == 0)
        device.height = font_.height < 0 ? -1 : 1;
    device.width = RoundToPixel(font_.width * std::abs(s.x()));
    if (font_.width != 0 && device.width == 0)
        device.width = 1;
    // Escapement turns counterclockwise in logical coordinates: where the
    // mapping flips one axis, that is clockwise on the tile.
    if ((s.x() < 0) != (s.y() < 0))
        device.escapement = -font_.escapement;
    if (!(device == tile_->Font()))
        tile_->SetFont(device);
}

// ---- lines and shapes ----

void MappedSurface::Put(LogicalShape shape, std::span<const QPoint> points, ColorValue color)
{
    // Only the cases that draw outlines sync the pen; moves, fills and single pixels do without
    // it.
    switch (shape) {
    case LogicalShape::Move: {
        const QPoint d = LogicalToDevice(points[0]);
        tile_->MoveTo(d.x(), d.y());
        return;
    }
    case LogicalShape::Line: {
        SyncPen();
        // Only the end point is passed on: the tile draws from its own current position, which
        // must already match the line's start.
        const QPoint d = LogicalToDevice(points[1]);
        tile_->LineTo(d.x(), d.y());
        return;
    }
    case LogicalShape::Polyline:
        SyncPen();
        MapPoints(points);
        tile_->Polyline(mapped_);
        return;
    case LogicalShape::Bezier:
        SyncPen();
        MapPoints(points);
        tile_->PolyBezier(mapped_);
        return;
    case LogicalShape::BezierTo:
        SyncPen();
        MapPoints(points);
        tile_->PolyBezierTo(mapped_);
        return;
    case LogicalShape::Polygon:
        SyncPen();
        MapPoints(points);
        tile_->Polygon(mapped_);
        return;
    case LogicalShape::Rectangle:
    case LogicalShape::Ellipse: {
        SyncPen();
        const QRect b = MapBox(points[0].x(), points[0].y(), points[1].x(), points[1].y());
        if (shape == LogicalShape::Rectangle)
            tile_->Rectangle(b.left(), b.top(), b.right(), b.bottom());
        else
            tile_->Ellipse(b.left(), b.top(), b.right(), b.bottom());
        return;
    }
    case LogicalShape::Fill:
    case LogicalShape::FillColor: {
        const QRect b = MapBox(points[0].x(), points[0].y(), points[1].x(), points[1].y());
        if (shape == LogicalShape::Fill)
            tile_->FillRect(b.left(), b.top(), b.right(), b.bottom());
        else
            tile_->FillRect(b.left(), b.top(), b.right(), b.bottom(), color);
        return;
    }
    case LogicalShape::Pixel: {
        const QPoint d = LogicalToDevice(points[0]);
        tile_->SetPixel(d.x(), d.y(), color);
        return;
    }
    }
}

// The counts split the points into consecutive runs: {4, 3} makes figures starting at index 0 and
// 4. Each count must be at least 1 and their sum no more than the number of points, since the
// indexing relies on it.
void MappedSurface::PutPolygons(std::span<const QPoint> points, std::span<const int> counts)
{
    SyncPen();
    MapPoints(points);
    // One path of all the polygons, so that the fill rule sees them together
    // and holes stay open; the outlines are the figures' strokes.
    const std::vector<QPoint>& device = mapped_;
    const bool wasOpen = tile_->IsPathOpen();
    if (wasOpen)
        tile_->AbortPath();
    tile_->BeginPath();
    std::size_t at = 0;
    for (int n : counts) {
        tile_->MoveTo(device[at].x(), device[at].y());
        for (int i = 1; i < n; ++i)
            tile_->LineTo(device[at + std::size_t(i)].x(), device[at + std::size_t(i)].y());
        tile_->CloseFigure();
        at += std::size_t(n);
    }
    tile_->EndPath();
    tile_->StrokeAndFillPath();
    // Building the figures moved the tile's position, so it is set back to the logical one for the
    // next line to start there.
    const QPoint d = LogicalToDevice(position_);
    tile_->MoveTo(d.x(), d.y());
}

std::int64_t MappedSurface::Pixel(int x, int y) const
{
    const QPoint d = LogicalToDevice(QPoint(x, y));
    return tile_->Pixel(d.x(), d.y());
}

// ---- text ----

void MappedSurface::TextOut(int x, int y, const QString& text)
{
    SyncFont();
    const QPoint d = LogicalToDevice(QPoint(x, y));
    tile_->TextOut(d.x(), d.y(), text);
}

QSize MappedSurface::TextExtent(const QString& text)
{
    // Measured with the scaled font, so the extent changes with the mapping.
    SyncFont();
    return tile_->TextExtent(text);
}

// ---- clip ----

void MappedSurface::IntersectClipRect(int left, int top, int right, int bottom)
{
    const QRect b = MapBox(left, top, right, bottom);
    tile_->IntersectClipRect(b.left(), b.top(), b.right(), b.bottom());
}

QRegion MappedSurface::PolygonRegion(std::span<const QPoint> points, PolygonFillRule rule) const
{
    // A local vector, because this const method cannot fill mapped_.
    std::vector<QPoint> device;
    device.reserve(points.size());
    for (const QPoint& p : points)
        device.push_back(LogicalToDevice(p));
    return tile_->PolygonRegion(device, rule);
}

// ---- paths ----

bool MappedSurface::FillPath()
{
    // No pen sync, as filling strokes nothing.
    return tile_->FillPath();
}

bool MappedSurface::StrokePath()
{
    // The pen's width follows the mapping at the time of stroking, while the recorded points keep
    // the mapping they were drawn with.
    SyncPen();
    return tile_->StrokePath();
}

bool MappedSurface::StrokeAndFillPath()
{
    SyncPen();
    return tile_->StrokeAndFillPath();
}

// ---- state ----

void MappedSurface::SaveDC()
{
    // The values must stay in the order of SavedState's fields, as they are matched by position.
    saved_.push_back(SavedState{pen_, tile_->Brush(), font_, tile_->GetRasterMode(), tile_->GetBackgroundMode(),
                                tile_->BackgroundColor(), tile_->GetPolygonFillRule(), tile_->TextColor(),
                                tile_->TextAlign(), map_, tile_->ClipRegion(), tile_->HasClip(), position_});
}

bool MappedSurface::RestoreDC()
{
    if (saved_.empty())
        return false;
    // Taken out before pop_back destroys the entry.
    const SavedState s = std::move(saved_.back());
    saved_.pop_back();
    pen_ = s.pen;
    tile_->SetBrush(s.brush);
    font_ = s.font;
    tile_->SetRasterMode(s.raster);
    tile_->SetBackgroundMode(s.background);
    tile_->SetBackgroundColor(s.backgroundColor);
    tile_->SetPolygonFillRule(s.fillRule);
    tile_->SetTextColor(s.textColor);
    tile_->SetTextAlign(s.textAlign);
    map_ = s.map;
    // The flag tells an empty clip region from no clip at all.
    if (s.hasClip)
        tile_->SetClipRegion(s.clip);
    else
        tile_->ClearClip();
    // The saved position is logical, so it has to follow the restored mapping to reach the right
    // pixel.
    MoveTo(s.position.x(), s.position.y());
    return true;
}

// ---- pictures ----

QPoint MappedSurface::DeviceCorner(int x, int y, int width, int height) const
{
    // In doubles: the far corner of a huge rectangle may lie beyond int.
    const QPointF d = LogicalToDeviceF(QPointF(double(x) + width, double(y) + height));
    // With x and width both 2,000,000,000, the sum of 4,000,000,000 exceeds int, yet at scale 0.1
    // without offset it gives 400,000,000, which fits.
    return QPoint(RoundToPixel(d.x()), RoundToPixel(d.y()));
}

void MappedSurface::CopyFrom(const QImage& source, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                             int targetX, int targetY, int targetWidth, int targetHeight, CopyMode mode)
{
    // Both corners mapped, signs kept: a flipped axis mirrors the copy as
    // the device would.
    const QPoint a = LogicalToDevice(QPoint(targetX, targetY));
    const QPoint b = DeviceCorner(targetX, targetY, targetWidth, targetHeight);
    // The size is the difference of rounded corners, so adjoining copies meet: at scale 0.5,
    // targets 0 to 3 and 3 to 6 become 0 to 2 and 2 to 3.
    tile_->CopyFrom(source, sourceX, sourceY, sourceWidth, sourceHeight, a.x(), a.y(), b.x() - a.x(),
                    b.y() - a.y(), mode);
}

void MappedSurface::DrawImage(int left, int top, int right, int bottom, const QImage& picture)
{
    // The box is put in order here, so unlike CopyFrom a flipped axis does not mirror the picture.
    const QRect b = MapBox(left, top, right, bottom);
    tile_->DrawImage(b.left(), b.top(), b.right(), b.bottom(), picture);
}
