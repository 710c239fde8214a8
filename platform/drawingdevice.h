#pragma once
#include "platform/surface_font.h"
#include "platform/surface_tools.h"
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <span>

class DrawingSurface;

// What every drawing device offers: the picture in memory (DrawingSurface),
// the metafile recorder (EmfRecorder) and a surface tile seen through a
// mapping (MappedSurface). The output canvases are written once, as
// templates over the device type, and call the back ends by their own
// (final) classes, so that no call of the drawing goes through the table of
// virtual functions. Coordinates are the device's units: a surface's pixels,
// the logical units of a mapped device; clip regions are in device pixels on
// every device.
class DrawingDevice {
public:
    virtual ~DrawingDevice() = default;

    // Tools.
    virtual void SetPen(const SurfacePen& pen) = 0;
    virtual const SurfacePen& Pen() const = 0;
    virtual void SetPenColor(ColorValue color) = 0;
    virtual void SetPenWidth(int width) = 0;
    virtual void SetPenStyle(PenStyle style) = 0;
    virtual void SetBrush(const SurfaceBrush& brush) = 0;
    virtual const SurfaceBrush& Brush() const = 0;
    virtual void SetBrushColor(ColorValue color) = 0;
    virtual void SetBrushStyle(BrushStyle style) = 0;
    virtual void SetRasterMode(RasterMode mode) = 0;
    virtual RasterMode GetRasterMode() const = 0;
    virtual void SetBackgroundMode(BackgroundMode mode) = 0;
    virtual BackgroundMode GetBackgroundMode() const = 0;
    virtual void SetBackgroundColor(ColorValue color) = 0;
    virtual ColorValue BackgroundColor() const = 0;
    virtual void SetPolygonFillRule(PolygonFillRule rule) = 0;
    virtual PolygonFillRule GetPolygonFillRule() const = 0;

    // Lines and shapes.
    virtual void MoveTo(int x, int y) = 0;
    virtual QPoint CurrentPosition() const = 0;
    // From the current position to (x, y), which becomes the current position.
    virtual void LineTo(int x, int y) = 0;
    // Joined lines through the points; the current position is not used.
    virtual void Polyline(std::span<const QPoint> points) = 0;
    // Cubic curves: a start point, then three points (two control points and
    // an end point) per curve. Refused (false) unless 1 + 3k points, k >= 1.
    virtual bool PolyBezier(std::span<const QPoint> points) = 0;
    // Curves from the current position: three points per curve; the last
    // point becomes the current position. Refused (false) unless 3k points.
    virtual bool PolyBezierTo(std::span<const QPoint> points) = 0;
    // Filled with the brush under the fill rule, outlined with the pen.
    virtual void Polygon(std::span<const QPoint> points) = 0;
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // Fills [left, right) x [top, bottom) with the brush (no pen).
    virtual void FillRect(int left, int top, int right, int bottom) = 0;
    // Fills [left, right) x [top, bottom) with one colour (copy mode).
    virtual void FillRect(int left, int top, int right, int bottom, ColorValue color) = 0;
    // Sets one pixel (inside the clip region) to the colour.
    virtual void SetPixel(int x, int y, ColorValue color) = 0;

    // Text.
    virtual void SetFont(const SurfaceFont& font) = 0;
    virtual const SurfaceFont& Font() const = 0;
    virtual void SetTextColor(ColorValue color) = 0;
    virtual ColorValue TextColor() const = 0;
    // TextAlign* flags, or-ed: one horizontal and one vertical.
    virtual void SetTextAlign(unsigned flags) = 0;
    virtual unsigned TextAlign() const = 0;
    // Draws the text with its reference point at (x, y); in the opaque
    // background mode its cell is filled with the background colour first.
    // The current position is not used.
    virtual void TextOut(int x, int y, const QString& text) = 0;
    // Width and height (ascent + descent) of the text in the current font.
    virtual QSize TextExtent(const QString& text) = 0;

    // Clip region, in device pixels: drawing reaches only what lies inside.
    virtual void SetClipRegion(const QRegion& region) = 0;
    // Keeps only the part of the clip inside [left, right) x [top, bottom).
    virtual void IntersectClipRect(int left, int top, int right, int bottom) = 0;
    virtual void ClearClip() = 0;
    virtual bool HasClip() const = 0;
    // The clip region, or the whole device when none is set.
    virtual QRegion ClipRegion() const = 0;
    // Box of what drawing can reach.
    virtual QRect ClipBox() const = 0;
    // The device pixels that a fill of the polygon covers, as a region.
    virtual QRegion PolygonRegion(std::span<const QPoint> points, PolygonFillRule rule) const = 0;

    // Pictures: copies the source rectangle into the target rectangle,
    // stretched; an extent of the other sign than its counterpart mirrors.
    // Only what lies inside the clip changes; source pixels outside the
    // source picture are skipped.
    virtual void CopyFrom(const QImage& source, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                          int targetX, int targetY, int targetWidth, int targetHeight,
                          CopyMode mode = CopyMode::Copy) = 0;
    // The same from a surface's picture, on every device.
    void CopyFrom(const DrawingSurface& source, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                  int targetX, int targetY, int targetWidth, int targetHeight, CopyMode mode = CopyMode::Copy);
    // Draws the whole picture stretched into [left, right) x [top, bottom).
    virtual void DrawImage(int left, int top, int right, int bottom, const QImage& picture) = 0;

protected:
    DrawingDevice() = default;
    DrawingDevice(const DrawingDevice&) = default;
    DrawingDevice(DrawingDevice&&) noexcept = default;
    DrawingDevice& operator=(const DrawingDevice&) = default;
    DrawingDevice& operator=(DrawingDevice&&) noexcept = default;
};

// The modes a device draws with.
struct DeviceModes {
    RasterMode raster = RasterMode::Copy;
    BackgroundMode background = BackgroundMode::Opaque;
    ColorValue backgroundColor = clWhite;
    PolygonFillRule fillRule = PolygonFillRule::Alternate;
    ColorValue textColor = clBlack;
    unsigned textAlign = TextAlignLeft | TextAlignTop;
    bool operator==(const DeviceModes&) const = default;
};

// A device that holds its current position as a value (every device: the
// mapped tile's is logical, its tile's in pixels).
class PositionedDevice : public DrawingDevice {
public:
    QPoint CurrentPosition() const final { return position_; }

protected:
    PositionedDevice() = default;
    PositionedDevice(const PositionedDevice&) = default;
    PositionedDevice(PositionedDevice&&) noexcept = default;
    PositionedDevice& operator=(const PositionedDevice&) = default;
    PositionedDevice& operator=(PositionedDevice&&) noexcept = default;

    QPoint position_;
};

// A device that holds its tools, modes and font as values (the surface and
// the recorder; a mapped tile passes its own on to the tile): setting one
// only stores it, the drawing reads what is held.
class HeldToolsDevice : public PositionedDevice {
public:
    void SetPen(const SurfacePen& pen) final { pen_ = pen; }
    const SurfacePen& Pen() const final { return pen_; }
    void SetPenColor(ColorValue color) final { pen_.color = color; }
    void SetPenWidth(int width) final { pen_.width = width; }
    void SetPenStyle(PenStyle style) final { pen_.style = style; }
    void SetBrush(const SurfaceBrush& brush) final { brush_ = brush; }
    const SurfaceBrush& Brush() const final { return brush_; }
    void SetBrushColor(ColorValue color) final { brush_.color = color; }
    void SetBrushStyle(BrushStyle style) final { brush_.style = style; }
    void SetRasterMode(RasterMode mode) final { modes_.raster = mode; }
    RasterMode GetRasterMode() const final { return modes_.raster; }
    void SetBackgroundMode(BackgroundMode mode) final { modes_.background = mode; }
    BackgroundMode GetBackgroundMode() const final { return modes_.background; }
    void SetBackgroundColor(ColorValue color) final { modes_.backgroundColor = color; }
    ColorValue BackgroundColor() const final { return modes_.backgroundColor; }
    void SetPolygonFillRule(PolygonFillRule rule) final { modes_.fillRule = rule; }
    PolygonFillRule GetPolygonFillRule() const final { return modes_.fillRule; }
    void SetFont(const SurfaceFont& font) final { font_ = font; }
    const SurfaceFont& Font() const final { return font_; }
    void SetTextColor(ColorValue color) final { modes_.textColor = color; }
    ColorValue TextColor() const final { return modes_.textColor; }
    void SetTextAlign(unsigned flags) final { modes_.textAlign = flags; }
    unsigned TextAlign() const final { return modes_.textAlign; }

protected:
    HeldToolsDevice() = default;
    HeldToolsDevice(const HeldToolsDevice&) = default;
    HeldToolsDevice(HeldToolsDevice&&) noexcept = default;
    HeldToolsDevice& operator=(const HeldToolsDevice&) = default;
    HeldToolsDevice& operator=(HeldToolsDevice&&) noexcept = default;

    SurfacePen pen_;
    SurfaceBrush brush_;
    DeviceModes modes_;
    SurfaceFont font_;
};
