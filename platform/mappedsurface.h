#pragma once
#include "platform/devicemapping.h"
#include "platform/emf.h"
#include "platform/logicaldevice.h"
#include "platform/surface.h"
#include <QPoint>
#include <QPointF>
#include <QRegion>
#include <QSize>
#include <span>
#include <vector>

// A drawing device (platform/drawingdevice.h) over a DrawingSurface tile
// that takes logical coordinates and maps them through a window and a
// viewport, as a device context of the Windows system does, with the same
// mapping calls as EmfRecorder, so that the output canvases draw on a tile
// and into a metafile with one body of code. The tile holds the tools and
// modes but the pen and the font, which are logical here.
//
// Mapping: see DeviceMapping (platform/devicemapping.h). Points are rounded
// to whole device pixels, floor(v + 0.5).
//
// Pen widths and font sizes are logical and scale with the mapping (a pen of
// width w is w times the horizontal scale, at least 1 pixel); rectangles and
// ellipses are normalised after mapping, so a flipped axis draws the same box.
// Clip regions are in device pixels, as on both other devices.
class MappedSurface final : public LogicalDevice<MappedSurface, PositionedDevice> {
public:
    // The copy from a surface is the interface's.
    using DrawingDevice::CopyFrom;

    // Draws on the tile, which is not owned and must outlive the device.
    explicit MappedSurface(DrawingSurface& tile);
    MappedSurface(const MappedSurface&) = delete;
    MappedSurface& operator=(const MappedSurface&) = delete;

    DrawingSurface& Tile() { return *tile_; }
    const DrawingSurface& Tile() const { return *tile_; }

    // Tools: the pen's width is logical; the others are the tile's.
    void SetPen(const SurfacePen& pen) override { pen_ = pen; }
    const SurfacePen& Pen() const override { return pen_; }
    void SetPenColor(ColorValue color) override { pen_.color = color; }
    void SetPenWidth(int width) override { pen_.width = width; }
    void SetPenStyle(PenStyle style) override { pen_.style = style; }
    void SetBrush(const SurfaceBrush& brush) override { tile_->SetBrush(brush); }
    const SurfaceBrush& Brush() const override { return tile_->Brush(); }
    void SetBrushColor(ColorValue color) override { tile_->SetBrushColor(color); }
    void SetBrushStyle(BrushStyle style) override { tile_->SetBrushStyle(style); }
    void SetRasterMode(RasterMode mode) override { tile_->SetRasterMode(mode); }
    RasterMode GetRasterMode() const override { return tile_->GetRasterMode(); }
    void SetBackgroundMode(BackgroundMode mode) override { tile_->SetBackgroundMode(mode); }
    BackgroundMode GetBackgroundMode() const override { return tile_->GetBackgroundMode(); }
    void SetBackgroundColor(ColorValue color) override { tile_->SetBackgroundColor(color); }
    ColorValue BackgroundColor() const override { return tile_->BackgroundColor(); }
    void SetPolygonFillRule(PolygonFillRule rule) override { tile_->SetPolygonFillRule(rule); }
    PolygonFillRule GetPolygonFillRule() const override { return tile_->GetPolygonFillRule(); }

    // Lines and shapes: the logical device's, drawn on the tile once mapped
    // (the shapes normalised after mapping).
    std::int64_t Pixel(int x, int y) const;

    // Text: the font's height and width are logical and scale vertically
    // and horizontally; the reference point is mapped. The colour and the
    // alignment are the tile's.
    void SetFont(const SurfaceFont& font) override { font_ = font; }
    const SurfaceFont& Font() const override { return font_; }
    void SetTextColor(ColorValue color) override { tile_->SetTextColor(color); }
    ColorValue TextColor() const override { return tile_->TextColor(); }
    void SetTextAlign(unsigned flags) override { tile_->SetTextAlign(flags); }
    unsigned TextAlign() const override { return tile_->TextAlign(); }
    void TextOut(int x, int y, const QString& text) override;
    // In device pixels of the mapped font.
    QSize TextExtent(const QString& text) override;

    // Clip region, in device pixels: the tile's.
    void SetClipRegion(const QRegion& region) override { tile_->SetClipRegion(region); }
    // Logical rectangle [left, right) x [top, bottom).
    void IntersectClipRect(int left, int top, int right, int bottom) override;
    void ClearClip() override { tile_->ClearClip(); }
    bool HasClip() const override { return tile_->HasClip(); }
    QRegion ClipRegion() const override { return tile_->ClipRegion(); }
    QRect ClipBox() const override { return tile_->ClipBox(); }
    // Of the logical polygon.
    QRegion PolygonRegion(std::span<const QPoint> points, PolygonFillRule rule) const override;

    // Paths: recorded in device pixels on the tile.
    void BeginPath() { tile_->BeginPath(); }
    void EndPath() { tile_->EndPath(); }
    void AbortPath() { tile_->AbortPath(); }
    void CloseFigure() { tile_->CloseFigure(); }
    bool IsPathOpen() const { return tile_->IsPathOpen(); }
    bool FillPath();
    bool StrokePath();
    bool StrokeAndFillPath();
    QRegion PathToRegion() { return tile_->PathToRegion(); }

    // The device context's state: tools, modes, mapping, clip and position.
    void SaveDC();
    bool RestoreDC();

    // Pictures: the target rectangle is logical; the source in pixels.
    void CopyFrom(const QImage& source, int sourceX, int sourceY, int sourceWidth, int sourceHeight, int targetX,
                  int targetY, int targetWidth, int targetHeight, CopyMode mode = CopyMode::Copy) override;
    void DrawImage(int left, int top, int right, int bottom, const QImage& picture) override;

private:
    friend class LogicalDevice<MappedSurface, PositionedDevice>;

    struct SavedState {
        SurfacePen pen;
        SurfaceBrush brush;
        SurfaceFont font;
        RasterMode raster;
        BackgroundMode background;
        ColorValue backgroundColor;
        PolygonFillRule fillRule;
        ColorValue textColor;
        unsigned textAlign;
        DeviceMapping map;
        QRegion clip;
        bool hasClip;
        QPoint position;
    };

    static constexpr bool Drawing() { return true; }
    // The call mapped and drawn on the tile.
    void Put(LogicalShape shape, std::span<const QPoint> points, ColorValue color);
    // One path of all the polygons, stroked and filled.
    void PutPolygons(std::span<const QPoint> points, std::span<const int> counts);
    // The tile's pen for the logical pen.
    void SyncPen();
    void SyncFont();
    void MapPoints(std::span<const QPoint> points);
    QRect MapBox(int left, int top, int right, int bottom) const;
    // The device point of the far corner (x + width, y + height).
    QPoint DeviceCorner(int x, int y, int width, int height) const;

    DrawingSurface* tile_;
    SurfacePen pen_;
    SurfaceFont font_;
    std::vector<QPoint> mapped_;  // reused device points
    std::vector<SavedState> saved_;
};

// The unit conversion of the shared canvas code.
inline QPoint LogicalToDevice(const MappedSurface& surface, QPoint p)
{
    return surface.LogicalToDevice(p);
}
