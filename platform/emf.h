#pragma once
#include "platform/ansistring.h"
#include "platform/devicemapping.h"
#include "platform/drawingdevice.h"
#include "platform/exception.h"
#include "platform/logicaldevice.h"
#include "platform/surface.h"
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class SafeSaveStream;

// Enhanced metafiles written record by record after the published EMF
// format, so that other programs open them: the header with its bounds and
// frame, the mapping, pens with explicit widths, brushes, 32-bit polylines
// and polygons, clip regions (and clip paths of their rectangles), fonts as
// EXTCREATEFONTINDIRECTW, text as EXTTEXTOUTW in UTF-16, pictures as
// STRETCHDIBITS, and EOF. Where Windows and the players of Linux (Inkscape,
// LibreOffice) read a record differently, it is written so that all of them
// draw the same: see TextOut, CopyFrom, SetClipRegion and the header.

namespace emf {

// Record types (the values of the format).
enum RecordType : std::uint32_t {
    kHeader = 1,
    kPolyBezier = 2,
    kPolygon = 3,
    kPolyline = 4,
    kPolyBezierTo = 5,
    kPolyPolygon = 8,
    kSetWindowExtEx = 9,
    kSetWindowOrgEx = 10,
    kSetViewportExtEx = 11,
    kSetViewportOrgEx = 12,
    kEof = 14,
    kSetPixelV = 15,
    kSetMapMode = 17,
    kSetBkMode = 18,
    kSetPolyFillMode = 19,
    kSetRop2 = 20,
    kSetStretchBltMode = 21,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kSetBkColor = 25,
    kMoveToEx = 27,
    kIntersectClipRect = 30,
    kSaveDC = 33,
    kRestoreDC = 34,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrushIndirect = 39,
    kDeleteObject = 40,
    kEllipse = 42,
    kRectangle = 43,
    kLineTo = 54,
    kBeginPath = 59,
    kEndPath = 60,
    kSelectClipPath = 67,
    kExtSelectClipRgn = 75,
    kStretchDIBits = 81,
    kExtCreateFontIndirectW = 82,
    kExtTextOutW = 84,
};

inline constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
inline constexpr std::uint32_t kVersion = 0x00010000;

// Stock objects: selected by these handles, never created or deleted.
inline constexpr std::uint32_t kWhiteBrush = 0x80000000;
inline constexpr std::uint32_t kNullBrush = 0x80000005;
inline constexpr std::uint32_t kBlackPen = 0x80000007;
inline constexpr std::uint32_t kNullPen = 0x80000008;
inline constexpr std::uint32_t kSystemFont = 0x8000000D;

// Field values.
inline constexpr std::uint32_t kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3, kPenDashDotDot = 4,
                               kPenNull = 5, kPenInsideFrame = 6;
inline constexpr std::uint32_t kBrushSolid = 0, kBrushNull = 1, kBrushHatched = 2;
inline constexpr std::uint32_t kHatchHorizontal = 0, kHatchVertical = 1, kHatchForwardDiagonal = 2,
                               kHatchBackwardDiagonal = 3, kHatchCross = 4, kHatchDiagonalCross = 5;
inline constexpr std::uint32_t kTransparent = 1, kOpaque = 2;            // SETBKMODE
inline constexpr std::uint32_t kAlternate = 1, kWinding = 2;             // SETPOLYFILLMODE
inline constexpr std::uint32_t kRopCopyPen = 13, kRopXorPen = 7, kRopNotXorPen = 10;  // SETROP2
inline constexpr std::uint32_t kColorOnColor = 3;                        // SETSTRETCHBLTMODE
inline constexpr std::uint32_t kRgnAnd = 1, kRgnCopy = 5;                // EXTSELECTCLIPRGN
inline constexpr std::uint32_t kSrcCopy = 0x00CC0020, kSrcAnd = 0x008800C6, kSrcPaint = 0x00EE0086,
                               kNotSrcCopy = 0x00330008;                 // STRETCHDIBITS
inline constexpr std::uint32_t kGraphicsModeCompatible = 1;
// The font record's precision and quality as the output canvases make
// their fonts: angles counterclockwise in every mapping, plain glyphs.
inline constexpr std::uint8_t kClipLhAngles = 16;
inline constexpr std::uint8_t kFontQuality = 4;

}  // namespace emf

// The reference device that a metafile is recorded for: its size in pixels
// and in millimetres. Players scale the picture from these.
struct EmfDevice {
    QSize pixels;       // at least 1 x 1
    QSize millimetres;  // whole millimetres, at least 1 x 1
    QSize micrometres;  // the same, finer

    // A device of the given pixels at the given resolution (dots per inch).
    static EmfDevice AtResolution(int widthPx, int heightPx, double dpi);
};

// A metafile that cannot be completed.
class EMetafileError : public Exception {
public:
    using Exception::Exception;
};

// Records an enhanced metafile in memory.
//
// The recorder is a drawing device (platform/drawingdevice.h), as the
// surface is, so that the output canvases are written once, as templates
// over the device type: the printer canvas instantiates them with a
// MappedSurface over its tile, the metafile canvas with an EmfRecorder.
// What the surface has
// and a metafile cannot record is left out (reading pixels back, paths,
// Resize); what only a metafile has is added (mapping modes, SaveDC and
// RestoreDC, PolyPolygon). The two devices differ in one respect that the
// shared code must respect: drawing calls take logical units, which the
// recorder's mapping (SetMapMode and the window and viewport) turns into
// device units, whereas a surface's units are always its pixels. Clip
// regions are in device units on both (convert with LogicalToDevice, which
// is the identity for a surface, see the overloads at the end).
//
// Tools and modes are recorded lazily: a change is written just before the
// first record that uses it, and not at all when it changes nothing, so a
// canvas may set its colours as often as it likes. Pens are recorded with
// their width in logical units (at least 1) and their style; custom dash
// lengths are recorded as solid pens (the canvases draw dashes as separate
// segments). Created objects are deleted as soon as they are replaced and no
// saved state refers to them, and all of them at the end. A move is written
// with the line that follows it, after that line's tools, and again before
// any line that follows another record: readers that take a move and its
// lines as one path (and drop a path broken by a tool change) draw every
// line.
//
// Coordinates are whole logical units as on the surface. The header's frame
// is the picture size in 0.01 mm given to the constructor, and its bounds
// the device pixels of that frame (from the device's origin); without a
// frame, the bounds are the device rectangle of everything drawn (pens
// included, trimmed to the clip box) and the frame is the bounds in 0.01 mm.
// Readers place the picture by the bounds' corner and size it by the frame,
// so the two always describe the same rectangle.
class EmfRecorder final : public LogicalDevice<EmfRecorder, HeldToolsDevice> {
public:
    // The copy from a surface is the interface's.
    using DrawingDevice::CopyFrom;

    // frame: the picture's size in 0.01 mm; empty: taken from the bounds.
    // pictureName goes into the header's description after "kuvo".
    explicit EmfRecorder(const EmfDevice& device, QSize frame = QSize(), const QString& pictureName = QString());
    ~EmfRecorder();
    EmfRecorder(const EmfRecorder&) = delete;
    EmfRecorder& operator=(const EmfRecorder&) = delete;

    // Lines and shapes, in logical units: the logical device's, each call
    // one record.

    // Text. One EXTTEXTOUTW record; its advances (dx) come from the font's
    // layout on the surface, so that players space the text as drawn here.
    // The font's escapement turns counterclockwise in logical units, as on
    // the surface and as Windows plays it; other players (Inkscape,
    // LibreOffice) turn it counterclockwise on the device whatever the
    // mapping. Where the two differ, a turned text under a mapping that flips
    // one axis, the text is written in device units: between SAVEDC and
    // RESTOREDC the mapping becomes the identity moved to the reference
    // point (MM_ANISOTROPIC with the device's size as both extents, the
    // viewport's origin at the reference point), and the font (its height
    // and width in device pixels, its escapement as the device shows it)
    // and the text at (0, 0) are written there, so that every player turns
    // and places it alike.
    void TextOut(int x, int y, const QString& text) override;
    QSize TextExtent(const QString& text) override;

    // Clip region, in device units: RGN_COPY of the region's rectangles.
    // A region of more than one rectangle is written once more as a clip
    // path of its rectangles (BEGINPATH, POLYPOLYGON in logical units,
    // ENDPATH, SELECTCLIPPATH with RGN_COPY), which selects the same pixels:
    // players that take only a region's box (Inkscape, LibreOffice) clip to
    // a path exactly.
    void SetClipRegion(const QRegion& region) override;
    // Logical rectangle [left, right) x [top, bottom).
    void IntersectClipRect(int left, int top, int right, int bottom) override;
    void ClearClip() override;
    bool HasClip() const override { return clip_.has_value(); }
    // The whole device without a clip.
    QRect ClipBox() const override;
    QRegion ClipRegion() const override { return clip_ ? clipShape_ : QRegion(ClipBox()); }
    // Of the logical polygon, within the device.
    QRegion PolygonRegion(std::span<const QPoint> points, PolygonFillRule rule) const override;

    // The device context's state: tools, modes, mapping, clip and position.
    void SaveDC();
    // Back to the last saved state; false when none is saved.
    bool RestoreDC();

    // Pictures (as DrawingSurface): STRETCHDIBITS of the source rectangle as
    // a 24-bit bottom-up DIB. The part of the source rectangle outside the
    // picture is left out, and the target shrinks with it. The destination
    // is written as the device shows it: its corner at the device's top left
    // and the picture's rows from the device's top, with negative logical
    // extents where the mapping flips an axis. A source with an alpha
    // channel, or a clip that is no rectangle, gives a 32-bit DIB whose
    // alpha byte keeps the source's transparency and makes the pixels
    // outside the clip transparent (and white): players that ignore the clip
    // region still show the picture only inside it.
    void CopyFrom(const QImage& source, int sourceX, int sourceY, int sourceWidth, int sourceHeight, int targetX,
                  int targetY, int targetWidth, int targetHeight, CopyMode mode = CopyMode::Copy) override;
    void DrawImage(int left, int top, int right, int bottom, const QImage& picture) override;

    // Ends the metafile (objects released, EOF, header completed) and
    // returns its bytes; later calls return the same bytes and drawing is
    // ignored. A metafile that outgrew its size limit (the format's 4 GB
    // unless set lower) cannot be completed: every call raises
    // EMetafileError, so that an export never ends in an empty file unsaid.
    const std::string& Finish();
    // Finish, then the bytes to the file through the safe save; false when
    // the file cannot be written.
    bool SaveToFile(const AnsiString& path);
    // The same through a safe save the caller opened, which tells why a
    // file was not written.
    bool SaveToFile(SafeSaveStream& file);
    // The largest metafile in bytes; the format's 4 GB (0xFFFFFFFF) and no
    // more. Records that would pass it are not written, and Finish fails.
    void SetSizeLimit(std::uint64_t bytes);
    bool Finished() const { return finished_; }

    // Records so far (header included) and bytes so far.
    std::uint32_t RecordCount() const { return records_; }
    std::size_t ByteSize() const { return finished_ ? result_.size() : out_.size(); }
    // Device bounds of what was drawn so far; empty (0, 0, -1, -1) when
    // nothing. The header's bounds are these only when no frame was given.
    QRect Bounds() const;

private:
    friend class LogicalDevice<EmfRecorder, HeldToolsDevice>;

    // What the player's device context holds.
    struct Selected {
        std::uint32_t pen = emf::kBlackPen;
        std::optional<SurfacePen> penValue;  // none for stock pens
        std::uint32_t brush = emf::kWhiteBrush;
        std::optional<SurfaceBrush> brushValue;
        std::uint32_t font = emf::kSystemFont;
        std::optional<SurfaceFont> fontValue;
        DeviceModes modes;
        bool stretchModeSet = false;
    };
    struct SavedState {
        SurfacePen pen;
        SurfaceBrush brush;
        SurfaceFont font;
        DeviceModes modes;
        Selected selected;
        DeviceMapping map;
        std::optional<QRect> clip;
        QRegion clipShape;
        QPoint position;
    };
    enum Needs : unsigned { kNeedPen = 1, kNeedBrush = 2, kNeedFillRule = 4, kNeedRaster = 8 };

    bool Drawing() const { return !finished_; }
    // The call's record (after the tools and modes it needs) and its bounds.
    void Put(LogicalShape shape, std::span<const QPoint> points, ColorValue color);
    void PutPolygons(std::span<const QPoint> points, std::span<const int> counts);
    // Writes the move to the current position when the records before the
    // next line are not a move or a line (a tool or mode was written, or any
    // other record): readers that draw a line only after its move then see
    // one.
    void ContinuePath();
    // Writes the tools and modes the next record needs.
    void Sync(unsigned needs);
    void SyncPen();
    void SyncBrush();
    void SyncFont();
    void SyncBackground();
    // The text's colour, alignment and background, and its font.
    void SyncTextColours();
    void SyncTextModes();
    // A turned text under a mapping that flips one axis, written in device
    // units (see TextOut).
    void TextOutOnDevice(int x, int y, const QString& text);
    void Select(std::uint32_t handle);
    std::uint32_t NewHandle();
    // The object is no longer selected: deleted now, or once no saved state
    // refers to it.
    void Release(std::uint32_t handle);
    bool Referenced(std::uint32_t handle) const;
    void DeleteUnreferenced();

    // Record output.
    void Begin(std::uint32_t type, std::uint32_t size);
    void U32(std::uint32_t v);
    void I32(std::int32_t v) { U32(std::uint32_t(v)); }
    void F32(float v);
    void Rect(const QRect& r);  // left, top, right, bottom
    void Point(QPoint p) { I32(p.x()), I32(p.y()); }
    void Bytes(const void* data, std::size_t size);
    void PutU32(std::size_t offset, std::uint32_t v);
    // False (and nothing more recorded) once the metafile would outgrow the
    // format's 32-bit sizes, or after Finish.
    bool Room(std::uint64_t size);
    void Simple(std::uint32_t type, std::initializer_list<std::uint32_t> values);
    void PolyRecord(std::uint32_t type, std::span<const QPoint> points);

    // The region as the clip path.
    void WriteClipPath(const QRegion& region);
    QPointF DeviceToLogicalF(QPointF p) const;
    // Makes the picture's pixels (ARGB32, covering the device rectangle)
    // outside the clip transparent white.
    void MaskOutsideClip(QImage& picture, const QRect& device) const;

    // Each mapping call recorded before the mapping takes it; none once
    // the metafile is finished.
    bool TakeMappingCall(MappingCall call, int a, int b) override;

    // Bounds.
    void AddLogicalPoints(std::span<const QPoint> points, bool withPen);
    void AddDeviceRect(const QRectF& r);
    static QRect LogicalBox(std::span<const QPoint> points);
    const PreparedFont& Prepared();

    EmfDevice device_;
    QSize frame_;
    QString description_;
    std::string out_;
    std::string result_;
    std::uint32_t records_ = 0;
    bool finished_ = false;
    bool overflow_ = false;
    std::uint64_t sizeLimit_ = 0xFFFFFFFFu;

    std::unique_ptr<PreparedFont> prepared_;
    Selected selected_;
    std::optional<QRect> clip_;  // device box
    QRegion clipShape_;          // the clip itself while clip_ is set
    // The last record was a move or a line: a line may follow it without a
    // move of its own.
    bool pathOpen_ = false;
    std::vector<SavedState> saved_;
    std::vector<bool> handleUsed_{true};  // index 0 is the metafile itself
    std::vector<std::uint32_t> deferred_;
    std::uint32_t maxHandle_ = 0;
    std::optional<QRect> bounds_;  // device, inclusive
};

// The unit conversion of the shared canvas code: a surface's logical units
// are its pixels.
inline QPoint LogicalToDevice(const DrawingSurface&, QPoint p)
{
    return p;
}
inline QPoint LogicalToDevice(const EmfRecorder& recorder, QPoint p)
{
    return recorder.LogicalToDevice(p);
}

// A rectangle in logical units, left <= right and top <= bottom.
struct LogicalBox {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    bool Empty() const { return !(left < right && top < bottom); }
};

// The logical rectangle that a device's clip box shows (the whole device
// without a clip), for the recorder and the mapped tile alike, so that the
// shared canvas code can leave out what cannot show; empty when the mapping
// cannot be turned back.
template <class Device>
LogicalBox LogicalClipBox(const Device& device)
{
    const QRect box = device.ClipBox();
    if (box.isEmpty())
        return LogicalBox{};
    const QPointF origin = device.LogicalToDeviceF(QPointF(0, 0));
    const QPointF unit = device.LogicalToDeviceF(QPointF(1, 1));
    const double sx = unit.x() - origin.x(), sy = unit.y() - origin.y();
    if (!(sx != 0) || !(sy != 0) || !std::isfinite(sx) || !std::isfinite(sy))
        return LogicalBox{};
    const double xa = (box.left() - origin.x()) / sx, xb = (double(box.right()) + 1 - origin.x()) / sx;
    const double ya = (box.top() - origin.y()) / sy, yb = (double(box.bottom()) + 1 - origin.y()) / sy;
    return LogicalBox{std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
}
