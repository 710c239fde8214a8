#pragma once
#include "platform/drawingdevice.h"
#include "platform/surface_font.h"
#include "platform/surface_raster.h"
#include "platform/surface_tools.h"
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// One point of a path recorded on a surface.
enum class PathPointKind : std::uint8_t { Move, Line, Bezier };

struct SurfacePathPoint {
    QPointF point;
    PathPointKind kind = PathPointKind::Move;
    // The figure is closed after this point (a line back to its start).
    bool closesFigure = false;

    bool operator==(const SurfacePathPoint&) const = default;
};

// The drawing surface of the program: a picture in memory with a pen, a
// brush, a font and a clip region, on which the canvases draw as the
// system's drawings expect pixels to come out. Coordinates are whole pixels,
// (0, 0) at the top left, y down.
//
// Pixel rules (what is guaranteed):
// - LineTo and every outline drawn with a 1-pixel pen light the pixels of
//   the line from its start up to, not including, its end; the pixel on the
//   minor axis is the nearest one, halves rounded toward the start. Joined
//   segments therefore touch each joint once, and any 1-pixel figure drawn
//   twice in Xor or NotXor mode leaves the picture as it was.
// - Fills (polygons, paths, rectangles, ellipses) cover the pixels whose
//   point lies inside, or on a left or top edge; right and bottom edges are
//   outside. Rectangle(l, t, r, b) with a pen frames the pixels l..r-1 and
//   t..b-1; without a pen it fills l..r-2 and t..b-2. Ellipse(l, t, r, b)
//   lies in the pixels l..r-1 and t..b-1.
// - Pens wider than 1 pixel are drawn solid with round ends and joins (the
//   dash styles apply to 1-pixel pens only); custom dash arrays keep their
//   exact lengths at every width, with flat ends. Their pixels follow the
//   same fill rule; they are not promised to match another system exactly.
// - Dash patterns restart at MoveTo and at the start of every polyline,
//   polygon and shape, and run on across LineTo calls.
// - Text is drawn without antialiasing, in the text colour only, and is not
//   affected by the raster mode.
// Nothing is antialiased.
//
// Its drawing calls are final, so that a call on a surface (or on a picture
// made from one, TBMPP) goes straight to them, as the drawing's hot paths
// need.
class DrawingSurface : public HeldToolsDevice {
public:
    // The copy from a surface is the interface's.
    using DrawingDevice::CopyFrom;

    // A white picture of the given size (at least 1 x 1). The 24-bit layout
    // is the default: the raster code addresses its rows directly, it takes
    // a quarter less memory, and drawing on it is as fast as on 32-bit
    // pixels (bench/surface_bench.cpp); only showing it on a window costs a
    // conversion of about a millisecond per full-HD picture.
    DrawingSurface(int width, int height, PixelLayout layout = PixelLayout::Bgr24);
    // The same picture in one colour of one's choosing, filled once.
    DrawingSurface(int width, int height, PixelLayout layout, ColorValue paper);
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;
    DrawingSurface(DrawingSurface&&) noexcept;
    DrawingSurface& operator=(DrawingSurface&&) noexcept;
    // A surface that draws into owner's pixel memory (which must keep its
    // size and outlive it), starting with a copy of owner's tools, current
    // position, dash position and clip region; its path, font cache and
    // text painter are its own. Surfaces over the same memory may draw at
    // the same time on different threads when their clip regions share no
    // row. Such a surface draws the texts that a surface on another thread
    // drew before from what that thread found for them (the shared stamps
    // of SurfaceTextPainter), pixel for pixel as it would on its own.
    // Given rows top up to (not including) bottom, fewer than owner's, it
    // draws on them alone (its clip region narrowed to them, here and at
    // every RestartPartOf); owner counts them drawn (see TakeDrawnRows) as
    // it starts, so it is drawn with before owner's rows are next taken.
    static std::unique_ptr<DrawingSurface> OverPixelsOf(DrawingSurface& owner, int top = 0, int bottom = INT_MAX);
    // Makes this surface one over owner's pixel memory again (see
    // OverPixelsOf), keeping its font cache.
    void RestartOverPixelsOf(DrawingSurface& owner, int top = 0, int bottom = INT_MAX);
    // For a surface over owner's pixels: starts again from owner's tools and
    // clip region, narrowed to the rows top up to (not including) bottom and
    // the columns left up to (not including) right, without a path, keeping
    // its font cache. Only reads owner, so that several surfaces over its
    // pixels may restart at the same time.
    void RestartPartOf(const DrawingSurface& owner, int left, int top, int right, int bottom);

    // The rows drawn on since they were last taken: rows top up to (not
    // including) bottom. Until they are first taken, and after a new
    // picture (Resize, a surface moved in), every row. Every drawing call
    // counts the rows it may have painted (its points widened by the pen, a
    // text's cell by the font's height, cut to the clip box), a row had
    // through the writable ScanLine counts, and so do the rows of a surface
    // over this one's pixels as it starts. A copy of this picture kept
    // equal to it needs no more than these rows copied again.
    struct RowSpan {
        int top = 0;
        int bottom = 0;
        bool Empty() const { return bottom <= top; }
    };
    RowSpan TakeDrawnRows();
    // The rows TakeDrawnRows would give now, left to be taken.
    RowSpan DrawnRows() const;
    // Counts rows as drawn that were written without the calls above.
    void NoteDrawnRows(int top, int bottom);
    // Takes other's tools, current position and dash position (not its
    // clip region, path or picture).
    void TakeToolsOf(const DrawingSurface& other);

    // Picture and pixel rows.
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    QSize Size() const { return image_.size(); }
    PixelLayout Layout() const { return layout_; }
    // A new white picture of the given size; the clip region and any path
    // are dropped, the tools kept. Sizes below 1 are refused (false).
    bool Resize(int width, int height);
    // The picture, for showing or saving it. Do not hold a copy of it across
    // drawing calls: the copy would be detached on every call.
    const QImage& Image() const
    {
        // A copy of it may be taken: the next drawing call asks for the
        // rows again, which detaches them from the copy.
        rows_.Forget();
        return image_;
    }
    // Row y (0 at the top): B, G, R bytes per pixel (and 0xFF in 32-bit
    // layout), rows padded to 4 bytes. Null for rows outside the picture.
    uchar* ScanLine(int y);
    const uchar* ScanLine(int y) const;
    qsizetype BytesPerLine() const { return image_.bytesPerLine(); }
    int BytesPerPixel() const { return layout_ == PixelLayout::Bgr24 ? 3 : 4; }

    // Lines and shapes (added to the path instead while a path is open).
    void MoveTo(int x, int y) final
    {
        position_ = QPoint(x, y);
        patternPos_ = 0;
        if (pathOpen_)
            figureOpen_ = false;
    }
    void LineTo(int x, int y) final;
    void Polyline(std::span<const QPoint> points) final;
    // MoveTo(points[i - 1]) and LineTo(points[i]) for i = 1, 2, ...: every
    // segment starts its own dash pattern; the last point becomes the
    // current position.
    void LineSegments(std::span<const QPoint> points);
    // While marks is given, LineTo and LineSegments light no pixel and leave
    // the pattern as it is: each line they would draw by DrawThinLineWithin
    // (a thin pen of one colour in copy mode, a clip of one rectangle whose
    // box holds both ends) sets a bit for each of its pixels in marks, pixel
    // (x, y) being bit y * bitsPerRow + x (the low bit of a word first); any
    // other line marks nothing. Null draws again.
    void MarkLinesIn(std::uint64_t* marks, std::int64_t bitsPerRow)
    {
        lineMarks_ = marks;
        markBitsPerRow_ = bitsPerRow;
    }
    bool PolyBezier(std::span<const QPoint> points) final;
    bool PolyBezierTo(std::span<const QPoint> points) final;
    void Polygon(std::span<const QPoint> points) final;
    void Rectangle(int left, int top, int right, int bottom) final;
    void Ellipse(int left, int top, int right, int bottom) final;
    void FillRect(int left, int top, int right, int bottom) final;
    void FillRect(int left, int top, int right, int bottom, ColorValue color) final;
    void SetPixel(int x, int y, ColorValue color) final;
    // The pixel as a colour value, -1 outside the picture.
    std::int64_t Pixel(int x, int y) const;

    // Text. A vertical face ("@" first) turns each full-width character by
    // 90 degrees counterclockwise in its cell; punctuation keeps its
    // ordinary glyph (no vertical forms).
    void TextOut(int x, int y, const QString& text) final;
    // Between GatherTexts(true) and GatherTexts(false) the glyphs of
    // TextOut may reach the picture only at the end (see
    // SurfaceTextPainter::SetGathering); only texts are drawn in between.
    void GatherTexts(bool on)
    {
        rows_.Forget();
        textPainter_.SetGathering(on);
    }
    QSize TextExtent(const QString& text) final;

    // Clip region, in the picture's pixels.
    void SetClipRegion(const QRegion& region) final;
    void IntersectClipRect(int left, int top, int right, int bottom) final;
    void ClearClip() final;
    bool HasClip() const final { return !clip_.IsWholeSurface(); }
    QRegion ClipRegion() const final;
    // Empty when nothing can be reached.
    QRect ClipBox() const final { return clip_.Box(); }
    QRegion PolygonRegion(std::span<const QPoint> points, PolygonFillRule rule) const final;
    static QRegion RectRegion(int left, int top, int right, int bottom);

    // Paths. Between BeginPath and EndPath the line, curve, shape and text
    // calls record their outlines instead of drawing them.
    void BeginPath();
    void EndPath();
    void AbortPath();
    // Closes the current figure with a line back to its start.
    void CloseFigure();
    bool IsPathOpen() const { return pathOpen_; }
    // True after EndPath until the path is used or discarded.
    bool HasPath() const { return pathReady_; }
    // The recorded points; -1 count when there is no ended path.
    int PathPointCount() const { return pathReady_ ? int(path_.size()) : -1; }
    std::vector<SurfacePathPoint> PathPoints() const;
    QPainterPath PathAsPainterPath() const;
    // Fill (all figures closed), stroke, or both, with the current tools; the
    // path is discarded. False when there is no ended path.
    bool FillPath();
    bool StrokePath();
    bool StrokeAndFillPath();
    // The region of the path's fill; the path is discarded.
    QRegion PathToRegion();

    // Pictures, stretched by repeating or dropping pixels.
    void CopyFrom(const QImage& source, int sourceX, int sourceY, int sourceWidth, int sourceHeight, int targetX,
                  int targetY, int targetWidth, int targetHeight, CopyMode mode = CopyMode::Copy) final;
    void DrawImage(int left, int top, int right, int bottom, const QImage& picture) final;

private:
    // The picture's rows, asked of the picture only when it is new, or
    // after it was handed out (Image()) or its rows written otherwise: a
    // thumbnail's lines are mostly a pixel or two, and asking for the rows
    // (detaching the picture) cost as much as drawing them.
    surface_raster::PixelRows Rows()
    {
        if (!rows_.Known())
            KnowRows();
        return rows_.rows;
    }
    void KnowRows();
    surface_raster::LinePaint PenPaint();
    surface_raster::FillPaint BrushPaint() const;
    bool PenIsThin() const { return pen_.width <= 1; }
    bool PenDraws() const { return pen_.style != PenStyle::Clear; }
    // Polygon for an axis-parallel rectangle framed by a solid 1-pixel pen
    // in copy mode, without the general scan; false (nothing drawn) for
    // any other polygon or tools.
    bool FramedRectangleFast(std::span<const QPoint> points);
    // Outlines a polyline with the pen (closed: back to the first point).
    void StrokePolyline(const std::vector<QPointF>& points, bool closed, bool resetPattern);
    void StrokeWidePolyline(const std::vector<QPointF>& points, bool closed);
    void StrokeWide(const QPainterPath& path);
    void FillWithBrush(const surface_raster::Contours& contours, PolygonFillRule rule);
    void StrokeRecordedFigures();
    surface_raster::Contours RecordedContours() const;
    // Path recording.
    void RecordPoint(QPointF p, PathPointKind kind);
    void EnsureFigure();
    void RecordClosedFigure(const std::vector<QPointF>& points);
    void RecordPainterPath(const QPainterPath& path);
    void CloseRecordedFigure();
    void DiscardPath();
    const PreparedFont& Prepared();
    const QColor& TextQColor();
    // The drawn rows' record (see TakeDrawnRows): rows top..bottom of the
    // picture, cut to it; rows topRow..bottomRow (both drawn) widened by
    // reach and cut to the clip box; the rows of points so.
    void NoteRowsOnPicture(std::int64_t top, std::int64_t bottom);
    void NoteRowsReached(double topRow, double bottomRow, int reach);
    template <class Point>
    void NotePointsReached(std::span<const Point> points, int reach);
    int PenReach() const;
    void MarkLine(QPoint a, QPoint b, bool plainStyle);

    PixelLayout layout_;
    QImage image_;
    std::int64_t patternPos_ = 0;
    std::uint64_t* lineMarks_ = nullptr;  // see MarkLinesIn
    std::int64_t markBitsPerRow_ = 0;
    std::vector<int> styleRuns_;  // dash runs of the current pen
    SurfaceTextPainter textPainter_;
    // Surfaces over another's pixels draw its rows side by side on several
    // threads: they draw the texts another thread drew before from the
    // stamps it left (see SurfaceTextPainter::DrawShared).
    bool sharesTextStamps_ = false;
    // The text colour as Qt takes it, made again only when the colour
    // changes rather than for every text (see TextQColor()).
    ColorValue textQColorOf_ = clBlack;
    QColor textQColor_ = QColor(0, 0, 0);
    surface_raster::ClipArea clip_;
    bool pathOpen_ = false;
    bool pathReady_ = false;
    bool figureOpen_ = false;
    std::size_t figureStart_ = 0;
    std::vector<SurfacePathPoint> path_;
    surface_raster::Contours polygonContours_;  // reused outline of Polygon
    // See TakeDrawnRows; all: every row (not taken yet, a new picture, or
    // drawn whole), when the drawing calls need not count theirs.
    struct DrawnRowsRecord {
        bool all = true;
        int top = 0;
        int bottom = 0;
        DrawnRowsRecord() = default;
        DrawnRowsRecord(DrawnRowsRecord&&) noexcept {}
        DrawnRowsRecord& operator=(DrawnRowsRecord&&) noexcept
        {
            all = true;
            return *this;
        }
    };
    DrawnRowsRecord drawnRows_;
    // See Rows(); forgotten by a surface moved from or into.
    // Atomic, as the threads drawing bands may each hand out the picture
    // of one texture at the same time.
    struct RowsRecord {
        surface_raster::PixelRows rows;
        std::atomic<bool> known{false};
        RowsRecord() = default;
        RowsRecord(RowsRecord&&) noexcept {}
        RowsRecord& operator=(RowsRecord&&) noexcept
        {
            Forget();
            return *this;
        }
        bool Known() const { return known.load(std::memory_order_relaxed); }
        void Forget() { known.store(false, std::memory_order_relaxed); }
    };
    mutable RowsRecord rows_;
    // The rows of the owner's picture a surface over its pixels draws on.
    int ownerRowsTop_ = 0;
    int ownerRowsBottom_ = INT_MAX;
};
