/*
 * Builds an enhanced metafile in memory, one little-endian record after another, and keeps a model
 * of the state a player will have at that point of the stream. Drawing calls set the wanted tools
 * and modes; a shape then writes just the differences between these and `selected_`, followed by
 * its own record, and widens the device bounds by what shows through the clip. `Room` guards the
 * size before records are begun, and once it refuses one it refuses those after it too. The
 * constructor writes a header of zeros, which `Finish` fills in after it has undone open saves,
 * deleted the created objects and added the end record.
 */
#include "platform/emf.h"

#include "platform/files.h"
#include "platform/surface_raster.h"

#include <QTransform>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {

using namespace emf;

constexpr std::uint32_t kHeaderSize = 108;  // with both header extensions
// The header holds the total size in a 32-bit field, so no limit above this can be set.
constexpr std::uint64_t kMaxBytes = 0xFFFFFFFFu;

// Reals to the 32-bit fields: NaN gives 0, the rest is clamped.
std::int32_t ClampInt(double v)
{
    // Converting a real outside the range of `int32_t` is undefined in C++, and NaN fails both
    // comparisons below, so each case is dealt with before the cast.
    if (std::isnan(v))
        return 0;
    if (v >= double(INT32_MAX))
        return INT32_MAX;
    if (v <= double(INT32_MIN))
        return INT32_MIN;
    return std::int32_t(v);
}

std::int32_t ClampInt64(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Device coordinates that the bounds and the clip box keep: far beyond any
// device, yet with room for QRect's own arithmetic (width, isNull).
constexpr double kDeviceLimit = 1 << 30;

// Clamped while still a real, so the cast to `int` is defined for infinite values too; NaN gives
// 0.
int DeviceFloor(double v)
{
    return std::isnan(v) ? 0 : int(std::clamp(std::floor(v), -kDeviceLimit, kDeviceLimit));
}

int DeviceCeil(double v)
{
    return std::isnan(v) ? 0 : int(std::clamp(std::ceil(v), -kDeviceLimit, kDeviceLimit));
}

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2. Edges shared by two
// neighbours thus round alike on both sides of zero.
int DeviceRound(double v)
{
    return DeviceFloor(v + 0.5);
}

// Rounds up to a multiple of four, the alignment of metafile records and of bitmap rows: 5 gives
// 8, while 8 stays 8. The sum is made in 64 bits and then cut to 32, so callers check large sizes
// with `Room` as well.
std::uint32_t Pad4(std::uint64_t n)
{
    return std::uint32_t((n + 3) & ~std::uint64_t(3));
}

// The pen as it is recorded; none for a pen that draws nothing.
std::optional<SurfacePen> RecordablePen(const SurfacePen& pen)
{
    if (pen.style == PenStyle::Clear)
        return std::nullopt;
    SurfacePen r;
    r.color = pen.color & 0xFFFFFF;
    // Widths of zero and below become 1, so that two pens which record the same also compare the
    // same in `SyncPen`.
    r.width = std::max(1, pen.width);
    r.style = pen.style == PenStyle::Custom ? PenStyle::Solid : pen.style;
    return r;
}

// Recorded pens carry no dash lengths, so these fields are the whole pen.
bool SamePen(const std::optional<SurfacePen>& a, const std::optional<SurfacePen>& b)
{
    // No pen equals no pen, but differs from any pen with a value.
    if (!a || !b)
        return !a && !b;
    return a->color == b->color && a->width == b->width && a->style == b->style;
}

bool SameBrush(const SurfaceBrush& a, const SurfaceBrush& b)
{
    return a.color == b.color && a.style == b.style;
}

std::optional<SurfaceBrush> RecordableBrush(const SurfaceBrush& brush)
{
    if (brush.style == BrushStyle::Clear)
        return std::nullopt;
    // The colour is cut to its low 24 bits here, before comparing, so differences in the high byte
    // do not create a new brush.
    return SurfaceBrush{brush.color & 0xFFFFFF, brush.style};
}

std::uint32_t PenStyleValue(PenStyle style)
{
    switch (style) {
    case PenStyle::Dash: return kPenDash;
    case PenStyle::Dot: return kPenDot;
    case PenStyle::DashDot: return kPenDashDot;
    case PenStyle::DashDotDot: return kPenDashDotDot;
    case PenStyle::Clear: return kPenNull;
    case PenStyle::InsideFrame: return kPenInsideFrame;
    case PenStyle::Solid:
    case PenStyle::Custom: break;
    }
    return kPenSolid;
}

bool IsDashed(PenStyle style)
{
    return style == PenStyle::Dash || style == PenStyle::Dot || style == PenStyle::DashDot ||
           style == PenStyle::DashDotDot;
}

std::uint32_t HatchValue(BrushStyle style)
{
    switch (style) {
    case BrushStyle::Horizontal: return kHatchHorizontal;
    case BrushStyle::Vertical: return kHatchVertical;
    case BrushStyle::ForwardDiagonal: return kHatchForwardDiagonal;
    case BrushStyle::BackwardDiagonal: return kHatchBackwardDiagonal;
    case BrushStyle::Cross: return kHatchCross;
    case BrushStyle::DiagonalCross: return kHatchDiagonalCross;
    case BrushStyle::Solid:
    case BrushStyle::Clear: break;
    }
    return 0;
}

bool IsHatched(BrushStyle style)
{
    return style != BrushStyle::Solid && style != BrushStyle::Clear;
}

std::uint32_t RopValue(RasterMode mode)
{
    switch (mode) {
    case RasterMode::Xor: return kRopXorPen;
    case RasterMode::NotXor: return kRopNotXorPen;
    case RasterMode::Copy: break;
    }
    return kRopCopyPen;
}

std::uint32_t CopyRop(CopyMode mode)
{
    switch (mode) {
    case CopyMode::And: return kSrcAnd;
    case CopyMode::Or: return kSrcPaint;
    case CopyMode::NotCopy: return kNotSrcCopy;
    case CopyMode::Copy: break;
    }
    return kSrcCopy;
}

bool IsStock(std::uint32_t handle)
{
    // Stock objects are marked by the top bit. They belong to the player, so they take no slot in
    // `handleUsed_` and get no delete record.
    return (handle & 0x80000000u) != 0;
}

}  // namespace

// ---- device ----

EmfDevice EmfDevice::AtResolution(int widthPx, int heightPx, double dpi)
{
    // Written as a negation so that NaN, which fails every comparison, also falls back to 96, as
    // zero and negative values do.
    if (!(dpi > 0) || !std::isfinite(dpi))
        dpi = 96;
    EmfDevice d;
    d.pixels = QSize(std::max(1, widthPx), std::max(1, heightPx));
    auto um = [dpi](int px) { return std::max(1, ClampInt(std::floor(px * 25400.0 / dpi + 0.5))); };
    auto mm = [dpi](int px) { return std::max(1, ClampInt(std::floor(px * 25.4 / dpi + 0.5))); };
    d.micrometres = QSize(um(d.pixels.width()), um(d.pixels.height()));
    d.millimetres = QSize(mm(d.pixels.width()), mm(d.pixels.height()));
    return d;
}

// ---- recorder ----

EmfRecorder::EmfRecorder(const EmfDevice& device, QSize frame, const QString& pictureName)
    : device_(device), frame_(frame)
{
    // `Finish` and `TextOut` divide by the pixel size, so neither side may be zero.
    device_.pixels = device_.pixels.expandedTo(QSize(1, 1));
    device_.millimetres = device_.millimetres.expandedTo(QSize(1, 1));
    // Without a usable size in micrometres it is derived from the millimetres, which are at least
    // 1 by now. The scales in text records and the header's frame are worked out from the
    // micrometres.
    if (device_.micrometres.width() < 1 || device_.micrometres.height() < 1)
        device_.micrometres = QSize(ClampInt(device_.millimetres.width() * 1000.0),
                                    ClampInt(device_.millimetres.height() * 1000.0));
    // Two strings, each with its terminating zero, and one more zero that ends the list. The
    // header later gives this length in UTF-16 units, zeros included.
    description_ = QStringLiteral("kuvo") + QChar(0) + pictureName + QChar(0) + QChar(0);

    // The header, completed by Finish.
    const std::uint32_t size = kHeaderSize + Pad4(std::uint64_t(description_.size()) * 2);
    // The header counts as a record, so `records_` is 1 from here on.
    Begin(kHeader, size);
    // Starts at 8 because `Begin` has already written the type and the size.
    for (std::uint32_t i = 8; i < kHeaderSize; i += 4)
        U32(0);
    for (QChar c : description_)
        out_.append({char(c.unicode() & 0xFF), char(c.unicode() >> 8)});
    // Fills up to the padded size: an odd number of characters leaves two bytes to add.
    out_.resize(size, '\0');
}

EmfRecorder::~EmfRecorder() = default;

// ---- record output ----

void EmfRecorder::Begin(std::uint32_t type, std::uint32_t size)
{
    // Readers build one path from a move and the lines after it, and start
    // afresh at any other record.
    pathOpen_ = type == kMoveToEx || type == kLineTo || type == kPolyBezierTo;
    // Nothing is checked here: the caller must have got the space from `Room` and must then write
    // exactly `size` bytes, these eight included, or every record after it is misplaced.
    U32(type);
    U32(size);
    ++records_;
}

// Split by shifts, so the bytes are little-endian whatever the host's own order.
void EmfRecorder::U32(std::uint32_t v)
{
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    out_.append(b, 4);
}

void EmfRecorder::F32(float v)
{
    // The float's bit pattern is copied as it is; a cast would convert the value instead.
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

// Writes Qt's inclusive right and bottom, so an empty `QRect()` goes out as 0, 0, -1, -1. Records
// that want exclusive edges add the one themselves, as `SetClipRegion` does.
void EmfRecorder::Rect(const QRect& r)
{
    I32(r.left());
    I32(r.top());
    I32(r.right());
    I32(r.bottom());
}

void EmfRecorder::Bytes(const void* data, std::size_t size)
{
    out_.append(static_cast<const char*>(data), size);
}

bool EmfRecorder::Room(std::uint64_t size)
{
    // Overflow is final. A smaller record that would still fit is refused as well, so the stream
    // does not go on with a gap in the middle.
    if (finished_ || overflow_)
        return false;
    if (out_.size() + size + 20 > sizeLimit_) {  // room for EOF kept
        overflow_ = true;
        return false;
    }
    return true;
}

void EmfRecorder::Simple(std::uint32_t type, std::initializer_list<std::uint32_t> values)
{
    // Eight bytes of type and size, then four per value: a `Select` takes 12 bytes. Callers that
    // reserve space for a following `Simple` count it this way.
    const std::uint32_t size = 8 + 4 * std::uint32_t(values.size());
    if (!Room(size))
        return;
    Begin(type, size);
    for (std::uint32_t v : values)
        U32(v);
}

// The smallest box around the points, with both corners inclusive: a single point gives a box one
// unit wide and high. No points give an empty rectangle.
QRect EmfRecorder::LogicalBox(std::span<const QPoint> points)
{
    if (points.empty())
        return QRect();
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (QPoint p : points) {
        l = std::min(l, p.x());
        t = std::min(t, p.y());
        r = std::max(r, p.x());
        b = std::max(b, p.y());
    }
    return QRect(QPoint(l, t), QPoint(r, b));
}

void EmfRecorder::PolyRecord(std::uint32_t type, std::span<const QPoint> points)
{
    // Type and size (8), bounds (16) and the count (4) make 28, and each point adds 8: a triangle
    // takes 52 bytes. Computed in 64 bits so that `Room` sees the true size before it is cut to
    // 32.
    const std::uint64_t size = 28 + 8 * std::uint64_t(points.size());
    if (!Room(size))
        return;
    Begin(type, std::uint32_t(size));
    Rect(LogicalBox(points));
    U32(std::uint32_t(points.size()));
    for (QPoint p : points)
        Point(p);
}

// ---- objects and modes ----

std::uint32_t EmfRecorder::NewHandle()
{
    // Takes the lowest free number from 1 up: with 1 and 3 in use it gives 2. Slot 0 stands for
    // the metafile itself and is not handed out, so `handleUsed_` must already hold an entry for
    // it at the first call.
    std::uint32_t h = 1;
    while (h < handleUsed_.size() && handleUsed_[h])
        ++h;
    if (h == handleUsed_.size())
        handleUsed_.push_back(true);
    else
        handleUsed_[h] = true;
    // The highest number ever used, not the number in use now; `Finish` derives the size of the
    // player's handle table from it.
    maxHandle_ = std::max(maxHandle_, h);
    return h;
}

void EmfRecorder::Select(std::uint32_t handle)
{
    Simple(kSelectObject, {handle});
}

bool EmfRecorder::Referenced(std::uint32_t handle) const
{
    // Saved states count as uses too: a later `RestoreDC` selects their objects again, so these
    // must still exist in the player.
    auto uses = [handle](const Selected& s) { return s.pen == handle || s.brush == handle || s.font == handle; };
    if (uses(selected_))
        return true;
    return std::any_of(saved_.begin(), saved_.end(), [&](const SavedState& s) { return uses(s.selected); });
}

// Deletes a created object once nothing uses it. The caller has to put the new handle into
// `selected_` first; otherwise the old one still looks selected and is merely deferred.
void EmfRecorder::Release(std::uint32_t handle)
{
    // Stock handles and numbers already given back are ignored, so releasing the same handle twice
    // writes one delete record.
    if (IsStock(handle) || handle >= handleUsed_.size() || !handleUsed_[handle])
        return;
    if (Referenced(handle)) {
        // Still held by a saved state or selected in another way: remembered once and looked at
        // again by `DeleteUnreferenced`.
        if (std::find(deferred_.begin(), deferred_.end(), handle) == deferred_.end())
            deferred_.push_back(handle);
        return;
    }
    Simple(kDeleteObject, {handle});
    handleUsed_[handle] = false;
    // The handle can still be on the list. A pen replaced inside a saved block is deferred, the
    // restore selects it again, and its next replacement ends up here. If it stayed listed, a
    // later object with the same number could be deleted in its place.
    std::erase(deferred_, handle);
}

void EmfRecorder::DeleteUnreferenced()
{
    // Writes its own delete records instead of calling `Release`, which would change `deferred_`
    // during the loop over it.
    std::vector<std::uint32_t> keep;
    for (std::uint32_t h : deferred_) {
        if (Referenced(h)) {
            keep.push_back(h);
        } else {
            Simple(kDeleteObject, {h});
            handleUsed_[h] = false;
        }
    }
    deferred_ = std::move(keep);
}

// Brings the player's pen in line with `pen_`. A created pen is compared by value and no pen by
// the null handle; a stock pen has no `penValue`, so any visible pen wanted after one is created
// anew.
void EmfRecorder::SyncPen()
{
    const std::optional<SurfacePen> want = RecordablePen(pen_);
    if (want ? SamePen(selected_.penValue, want) : selected_.pen == kNullPen)
        return;
    std::uint32_t handle = kNullPen;
    if (want) {
        // Space for the create record (28) and the select record (12) is taken together, so that a
        // pen is not created without being selected.
        if (!Room(28 + 12))
            return;
        handle = NewHandle();
        Begin(kCreatePen, 28);
        U32(handle);
        U32(PenStyleValue(want->style));
        I32(want->width);
        // The width is stored as a point, whose second coordinate is not used.
        I32(0);
        U32(want->color);
    }
    Select(handle);
    // The old handle is released last: players cannot delete a selected object, and `Release`
    // looks at `selected_` to find out whether it is still in use.
    const std::uint32_t old = selected_.pen;
    selected_.pen = handle;
    selected_.penValue = want;
    Release(old);
}

void EmfRecorder::SyncBrush()
{
    const std::optional<SurfaceBrush> want = RecordableBrush(brush_);
    // Three cases: a created brush is compared by its value, the stock white brush (which carries
    // no value) by its handle and against solid white, and no brush by the null brush's handle.
    const bool same = want ? (selected_.brushValue ? SameBrush(*selected_.brushValue, *want)
                                                   : selected_.brush == kWhiteBrush &&
                                                         SameBrush(*want, SurfaceBrush{clWhite, BrushStyle::Solid}))
                           : selected_.brush == kNullBrush;
    if (same)
        return;
    std::uint32_t handle = kNullBrush;
    if (want && SameBrush(*want, SurfaceBrush{clWhite, BrushStyle::Solid})) {
        handle = kWhiteBrush;  // the device's own
    } else if (want) {
        if (!Room(24 + 12))
            return;
        handle = NewHandle();
        Begin(kCreateBrushIndirect, 24);
        U32(handle);
        U32(want->style == BrushStyle::Solid ? kBrushSolid : kBrushHatched);
        U32(want->color);
        U32(HatchValue(want->style));
    }
    Select(handle);
    const std::uint32_t old = selected_.brush;
    selected_.brush = handle;
    // A value is kept for created brushes alone, so an empty value tells the comparison above to
    // go by the handle.
    selected_.brushValue = IsStock(handle) ? std::nullopt : want;
    Release(old);
}

void EmfRecorder::SyncFont()
{
    if (selected_.fontValue == font_)
        return;
    // Type, size and handle take 12 bytes, the extended font description 320. Of these, 92 are the
    // basic font fields with the face name, and the other 228 are filled with zeros at the end.
    constexpr std::uint32_t size = 12 + 320;
    if (!Room(size + 12))
        return;
    const std::uint32_t handle = NewHandle();
    Begin(kExtCreateFontIndirectW, size);
    U32(handle);
    I32(font_.height);
    // The average character width: its magnitude, as the surface takes it
    // (players read a negative width as no width or squeeze the glyphs).
    I32(font_.width < 0 ? ClampInt64(-std::int64_t(font_.width)) : font_.width);
    I32(font_.escapement);
    I32(font_.escapement);  // orientation: the glyphs turn with the line
    I32(font_.weight);
    const std::uint8_t flags[8] = {std::uint8_t(font_.italic),
                                   std::uint8_t(font_.underline),
                                   std::uint8_t(font_.strikeOut),
                                   std::uint8_t(font_.charSet & 0xFF),
                                   0,  // output precision
                                   kClipLhAngles,
                                   kFontQuality,
                                   0};  // pitch and family
    Bytes(flags, 8);
    // The face name: at most 31 UTF-16 units and a terminating zero, never
    // half of a surrogate pair.
    qsizetype n = std::min<qsizetype>(font_.faceName.size(), 31);
    if (n > 0 && font_.faceName.at(n - 1).isHighSurrogate())
        --n;
    std::uint16_t face[32] = {};
    for (qsizetype i = 0; i < n; ++i)
        face[i] = font_.faceName.at(i).unicode();
    for (std::uint16_t c : face)
        out_.append({char(c & 0xFF), char(c >> 8)});
    // The rest of the extended record (full name, style, version, vendor,
    // culture, PANOSE) is not known here and stays zero.
    out_.append(320 - 92, '\0');
    Select(handle);
    const std::uint32_t old = selected_.font;
    selected_.font = handle;
    selected_.fontValue = font_;
    Release(old);
}

void EmfRecorder::SyncBackground()
{
    // The mode and its colour are handled apart. In transparent mode the colour has no effect, so
    // a change of it is held back until the mode is opaque.
    const std::uint32_t mode = modes_.background == BackgroundMode::Opaque ? kOpaque : kTransparent;
    if (selected_.modes.background != modes_.background) {
        Simple(kSetBkMode, {mode});
        selected_.modes.background = modes_.background;
    }
    if (modes_.background == BackgroundMode::Opaque &&
        selected_.modes.backgroundColor != (modes_.backgroundColor & 0xFFFFFF)) {
        Simple(kSetBkColor, {modes_.backgroundColor & 0xFFFFFF});
        selected_.modes.backgroundColor = modes_.backgroundColor & 0xFFFFFF;
    }
}

// Writes the tools and modes that the next shape depends on and leaves the others pending, so
// changing a brush between two lines adds nothing to the stream. Must come before the shape's own
// record.
void EmfRecorder::Sync(unsigned needs)
{
    // The background shows in the gaps of dashed pens and between hatch lines; for solid tools it
    // is left unsynchronised.
    bool background = false;
    if (needs & kNeedPen) {
        SyncPen();
        background = background || IsDashed(pen_.style);
    }
    if (needs & kNeedBrush) {
        SyncBrush();
        background = background || IsHatched(brush_.style);
    }
    if (background)
        SyncBackground();
    if ((needs & kNeedRaster) && selected_.modes.raster != modes_.raster) {
        Simple(kSetRop2, {RopValue(modes_.raster)});
        selected_.modes.raster = modes_.raster;
    }
    if ((needs & kNeedFillRule) && selected_.modes.fillRule != modes_.fillRule) {
        Simple(kSetPolyFillMode, {modes_.fillRule == PolygonFillRule::Winding ? kWinding : kAlternate});
        selected_.modes.fillRule = modes_.fillRule;
    }
}

void EmfRecorder::SyncTextModes()
{
    SyncFont();
    // Kept apart from the font because `TextOutOnDevice` needs the colours before its saved block
    // and the font inside it.
    SyncTextColours();
}

void EmfRecorder::SyncTextColours()
{
    const ColorValue color = modes_.textColor & 0xFFFFFF;
    if (selected_.modes.textColor != color) {
        Simple(kSetTextColor, {color});
        selected_.modes.textColor = color;
    }
    // Bits outside the two alignment masks are kept out of the record and out of the comparison.
    const unsigned align = modes_.textAlign & (kTextAlignHorizontalMask | kTextAlignVerticalMask);
    if (selected_.modes.textAlign != align) {
        Simple(kSetTextAlign, {align});
        selected_.modes.textAlign = align;
    }
    SyncBackground();
}

// ---- bounds ----

void EmfRecorder::AddDeviceRect(const QRectF& r)
{
    // Rounded outwards, so partly covered pixels count: a span from 2.2 to 4.7 gives pixels 2 to
    // 5, the right one included.
    const QRect pixels(QPoint(DeviceFloor(r.left()), DeviceFloor(r.top())),
                       QPoint(DeviceCeil(r.right()), DeviceCeil(r.bottom())));
    // What the clip hides does not enter the bounds. With an empty clip nothing is added, whereas
    // an unset `clip_` means there is no clip at all.
    const QRect seen = clip_ ? pixels.intersected(*clip_) : pixels;
    if (seen.isEmpty())
        return;
    bounds_ = bounds_ ? bounds_->united(seen) : seen;
}

void EmfRecorder::AddLogicalPoints(std::span<const QPoint> points, bool withPen)
{
    if (points.empty())
        return;
    const QRect box = LogicalBox(points);
    // A pen is centred on its line, so half its width lies outside the points: width 5 adds 2.5
    // logical units on each side. Width 1 adds nothing.
    double pad = 0;
    if (withPen) {
        const std::optional<SurfacePen> pen = RecordablePen(pen_);
        if (pen && pen->width > 1)
            pad = pen->width / 2.0;
    }
    // The padding is added before mapping because the pen width is in logical units too. The
    // mapping in force must still be the one the shape was recorded under. A negative scale swaps
    // the corners, hence `normalized`.
    const QPointF a = LogicalToDeviceF(QPointF(box.left() - pad, box.top() - pad));
    const QPointF b = LogicalToDeviceF(QPointF(box.right() + pad, box.bottom() + pad));
    AddDeviceRect(QRectF(a, b).normalized());
}

QRect EmfRecorder::Bounds() const
{
    return bounds_ ? *bounds_ : QRect();
}

// ---- lines and shapes ----

void EmfRecorder::ContinuePath()
{
    // Writes the pending move if the path was broken since the last line. `position_` must still
    // be the start of the new piece when this runs.
    if (!pathOpen_)
        Simple(kMoveToEx, {std::uint32_t(position_.x()), std::uint32_t(position_.y())});
}

// Each shape first synchronises the tools it needs, then writes its record, then adds to the
// bounds. For two-point shapes, `points[0]` is the start or first corner and `points[1]` the end
// or opposite corner.
void EmfRecorder::Put(LogicalShape shape, std::span<const QPoint> points, ColorValue color)
{
    switch (shape) {
    case LogicalShape::Move:
        // Written with the next line, after the tools it needs.
        pathOpen_ = false;
        return;
    case LogicalShape::Line:
        // Has to precede `ContinuePath`: a pen or mode record breaks the path, and the move
        // written afterwards opens it again. A colour change between two joined lines thus gives
        // move, line, the pen records, move, line.
        Sync(kNeedPen | kNeedRaster);
        ContinuePath();
        Simple(kLineTo, {std::uint32_t(points[1].x()), std::uint32_t(points[1].y())});
        AddLogicalPoints(points, true);
        return;
    case LogicalShape::Polyline:
        Sync(kNeedPen | kNeedRaster);
        PolyRecord(kPolyline, points);
        AddLogicalPoints(points, true);
        return;
    case LogicalShape::Bezier:
        Sync(kNeedPen | kNeedRaster);
        PolyRecord(kPolyBezier, points);
        AddLogicalPoints(points, true);  // the curve lies within its control points
        return;
    case LogicalShape::BezierTo: {
        Sync(kNeedPen | kNeedRaster);
        ContinuePath();
        PolyRecord(kPolyBezierTo, points);
        // The curve starts at the current position, which is not among the points of the record
        // but belongs in the bounds.
        std::vector<QPoint> all{position_};
        all.insert(all.end(), points.begin(), points.end());
        AddLogicalPoints(all, true);
        return;
    }
    case LogicalShape::Polygon:
        Sync(kNeedPen | kNeedBrush | kNeedRaster | kNeedFillRule);
        PolyRecord(kPolygon, points);
        AddLogicalPoints(points, true);
        return;
    case LogicalShape::Rectangle:
    case LogicalShape::Ellipse:
        Sync(kNeedPen | kNeedBrush | kNeedRaster);
        Simple(shape == LogicalShape::Rectangle ? kRectangle : kEllipse,
               {std::uint32_t(points[0].x()), std::uint32_t(points[0].y()), std::uint32_t(points[1].x()),
                std::uint32_t(points[1].y())});
        AddLogicalPoints(points, true);
        return;
    case LogicalShape::Fill: {
        // Empty and reversed areas fill nothing. Without this test the extra unit added below
        // would turn an empty area into a visible one.
        if (points[0].x() >= points[1].x() || points[0].y() >= points[1].y())
            return;
        // A rectangle without a pen leaves out its right and bottom edges: one
        // more on each side gives the fill of [left, right) x [top, bottom).
        const SurfacePen pen = pen_;
        // Changes the wanted pen for this one rectangle; `SyncPen` then selects the null pen. Only
        // the member is put back afterwards, and the stream follows when the next shape needs a
        // pen.
        pen_.style = PenStyle::Clear;
        // For [0, 10) the recorded corner is 11: leaving out the edge of a rectangle that ends
        // before 11 fills 0 to 9. The sum is made in 64 bits so that the largest `int` does not
        // wrap.
        Rectangle(points[0].x(), points[0].y(), ClampInt64(std::int64_t(points[1].x()) + 1),
                  ClampInt64(std::int64_t(points[1].y()) + 1));
        pen_ = pen;
        return;
    }
    case LogicalShape::FillColor: {
        const SurfaceBrush brush = brush_;
        const RasterMode mode = modes_.raster;
        // The given colour is painted over what is there, whatever raster mode is set; `FillRect`
        // then runs with these temporary settings. Brush and mode are put back as wanted values,
        // without a record.
        brush_ = SurfaceBrush{color, BrushStyle::Solid};
        modes_.raster = RasterMode::Copy;
        FillRect(points[0].x(), points[0].y(), points[1].x(), points[1].y());
        brush_ = brush;
        modes_.raster = mode;
        return;
    }
    case LogicalShape::Pixel:
        // The record carries its own colour and uses neither pen nor brush, so nothing is
        // synchronised and the bounds get no pen padding.
        Simple(kSetPixelV, {std::uint32_t(points[0].x()), std::uint32_t(points[0].y()), color & 0xFFFFFF});
        AddLogicalPoints(points, false);
        return;
    }
}

void EmfRecorder::PutPolygons(std::span<const QPoint> points, std::span<const int> counts)
{
    Sync(kNeedPen | kNeedBrush | kNeedRaster | kNeedFillRule);
    // Like a single polygon's record, with the number of polygons as one more field (32 in total)
    // and 4 bytes for each count. The counts have to add up to the number of points, since both
    // are written.
    const std::uint64_t size = 32 + 4 * std::uint64_t(counts.size()) + 8 * std::uint64_t(points.size());
    if (!Room(size))
        return;
    Begin(kPolyPolygon, std::uint32_t(size));
    Rect(LogicalBox(points));
    U32(std::uint32_t(counts.size()));
    U32(std::uint32_t(points.size()));
    for (int c : counts)
        U32(std::uint32_t(c));
    for (QPoint p : points)
        Point(p);
    AddLogicalPoints(points, true);
}

// ---- text ----

const PreparedFont& EmfRecorder::Prepared()
{
    // The prepared font is kept until `font_` differs from its description. A new one replaces it,
    // so a returned reference must not be used past a change of font.
    if (!prepared_ || !(prepared_->Description() == font_))
        prepared_ = std::make_unique<PreparedFont>(font_);
    return *prepared_;
}

// Measures without writing any record; the height is ascent plus descent and does not depend on
// the text.
QSize EmfRecorder::TextExtent(const QString& text)
{
    const PreparedFont& font = Prepared();
    return QSize(surface_raster::RoundToPixel(font.Advance(text)),
                 surface_raster::RoundToPixel(font.Ascent() + font.Descent()));
}

// Records one text in device units, for `TextOut` when one axis is flipped and the line is tilted.
// The mapping and font it sets last for a saved block, so the caller's state is back at the end.
void EmfRecorder::TextOutOnDevice(int x, int y, const QString& text)
{
    // The scale and the reference point are taken from the caller's mapping, so both must be read
    // before the block below replaces it.
    const QPointF s = Scale();
    const QPoint reference = LogicalToDevice(QPoint(x, y));
    SurfaceFont device = font_;
    const auto scaled = [](int v, double f) {
        // A size other than zero stays at least 1, as zero would ask the player for its default
        // size: height 1 at scale 0.2 gives 1, not 0. Height 12 at scale 1.5 gives 18.
        const int r = ClampInt(std::floor(std::abs(double(v)) * f + 0.5));
        return v == 0 ? 0 : std::max(1, r);
    };
    // The sign of the height is carried over because it tells whether the character cell or the
    // glyph itself is measured.
    device.height = font_.height < 0 ? -scaled(font_.height, std::abs(s.y())) : scaled(font_.height, std::abs(s.y()));
    device.width = scaled(font_.width, std::abs(s.x()));
    // With a single axis flipped, turning one way in logical units is turning the other way on the
    // device.
    device.escapement = -font_.escapement;
    // Colours and alignment stay selected after the block.
    SyncTextColours();
    SaveDC();
    // Device units: equal window and viewport extents (MM_TEXT is left
    // scaled by the extents set before in some players), the viewport's
    // origin on the reference point and the text at the window's origin,
    // (0, 0). Players that keep a flipped axis from the extents set before
    // (Inkscape) still place the reference point right: it maps to the
    // viewport's origin whatever the scale.
    if (map_.Mode() != MapMode::Anisotropic)
        SetMapMode(MapMode::Anisotropic);
    SetViewportExt(device_.pixels.width(), device_.pixels.height());
    SetWindowExt(device_.pixels.width(), device_.pixels.height());
    if (map_.WindowOrg() != QPoint(0, 0))
        SetWindowOrg(0, 0);
    SetViewportOrg(reference.x(), reference.y());
    // The nested `TextOut` finds both scales positive under the equal extents, so it writes the
    // text itself and does not come back here.
    font_ = device;
    TextOut(0, 0, text);
    // Brings back mapping and font, and deletes the scaled font if the block created one.
    RestoreDC();
}

void EmfRecorder::TextOut(int x, int y, const QString& text)
{
    if (!Drawing() || text.isEmpty())
        return;
    const QPointF scale = Scale();
    // True when exactly one axis is flipped and the line is not level. Escapement is in tenths of
    // a degree, so multiples of 1800 are lines at 0 or 180 degrees.
    if ((scale.x() < 0) != (scale.y() < 0) && font_.escapement % 1800 != 0) {
        TextOutOnDevice(x, y, text);
        return;
    }
    SyncTextModes();
    const PreparedFont& font = Prepared();

    // Advances: each character's share of the rounded running width, so that
    // they add up to the width of the whole text.
    const qsizetype n = text.size();
    // One entry for each UTF-16 unit. The second half of a surrogate pair keeps 0, as the first
    // half carries the advance of the whole character.
    std::vector<std::int32_t> dx(std::size_t(n), 0);
    int before = 0;
    for (qsizetype i = 0; i < n;) {
        const qsizetype step =
            (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        // Each prefix is measured from the start, so rounding errors do not pile up: running
        // widths that round to 5, 11 and 16 give advances of 5, 6 and 5.
        const int upTo = surface_raster::RoundToPixel(font.Advance(text.left(i + step)));
        dx[std::size_t(i)] = upTo - before;
        before = upTo;
        i += step;
    }

    // The character cell of the whole text, as the surface fills it.
    const double advance = font.Advance(text);
    const QTransform placement = font.Placement(QPoint(x, y), modes_.textAlign, advance);
    // The cell rests on the baseline at y = 0, from the ascent above it to the descent below. It
    // is mapped as a polygon, since tilted text is no upright rectangle; the box is taken after
    // its corners have reached device coordinates.
    const QPolygonF cell =
        placement.map(QPolygonF(QRectF(0, -font.Ascent(), advance / font.Stretch(), font.Ascent() + font.Descent())));
    QPolygonF device;
    for (QPointF p : cell)
        device << LogicalToDeviceF(p);
    const QRectF deviceBox = device.boundingRect();
    const QRect recordBounds(QPoint(DeviceFloor(deviceBox.left()), DeviceFloor(deviceBox.top())),
                             QPoint(DeviceCeil(deviceBox.right()), DeviceCeil(deviceBox.bottom())));

    // The fixed fields take 76 bytes, and both offsets count from the start of the record. Five
    // characters take 10 bytes, padded to 12, so their advances start at 88 and the record ends at
    // 108.
    const std::uint32_t offString = 76;
    const std::uint32_t offDx = offString + Pad4(std::uint64_t(n) * 2);
    const std::uint64_t size = std::uint64_t(offDx) + 4 * std::uint64_t(n);
    if (!Room(size))
        return;
    Begin(kExtTextOutW, std::uint32_t(size));
    Rect(recordBounds);
    U32(kGraphicsModeCompatible);
    // 0.01 mm per logical unit, for players that size the text from it.
    const QPointF s = Scale();
    // A tenth of the micrometres is the device's size in 0.01 mm; divided by the pixels and
    // multiplied by the pixels per logical unit it gives the scale. 508000 micrometres over 1920
    // pixels at scale 1 give about 26.46.
    F32(float(device_.micrometres.width() / 10.0 / device_.pixels.width() * std::abs(s.x())));
    F32(float(device_.micrometres.height() / 10.0 / device_.pixels.height() * std::abs(s.y())));
    I32(x);
    I32(y);
    U32(std::uint32_t(n));
    U32(offString);
    U32(0);  // options: no clipping, no opaque rectangle
    Rect(QRect());
    U32(offDx);
    for (QChar c : text)
        out_.append({char(c.unicode() & 0xFF), char(c.unicode() >> 8)});
    // Zero or two bytes, so that the advances start at the offset given above.
    out_.resize(out_.size() + (offDx - offString - std::size_t(n) * 2), '\0');
    for (std::int32_t d : dx)
        I32(d);
    AddDeviceRect(deviceBox);
}

// ---- clip ----

void EmfRecorder::SetClipRegion(const QRegion& region)
{
    if (!Drawing())
        return;
    // The region is in device coordinates and is not mapped. The record has 16 bytes of its own,
    // then a region header of 32 and 16 for each rectangle.
    const std::uint64_t count = std::uint64_t(region.rectCount());
    const std::uint64_t dataSize = 32 + 16 * count;
    if (!Room(16 + dataSize))
        return;
    Begin(kExtSelectClipRgn, std::uint32_t(16 + dataSize));
    U32(std::uint32_t(dataSize));
    U32(kRgnCopy);
    // The region's rectangles end before their right and bottom edges.
    auto exclusive = [this](const QRect& r) {
        I32(r.left());
        I32(r.top());
        // The largest `int` stays as it is instead of wrapping to a negative edge.
        I32(ClampInt64(std::int64_t(r.right()) + 1));
        I32(ClampInt64(std::int64_t(r.bottom()) + 1));
    };
    U32(32);  // header size
    U32(1);   // rectangles
    U32(std::uint32_t(count));
    U32(std::uint32_t(16 * count));
    if (region.isEmpty()) {
        for (int i = 0; i < 4; ++i)
            I32(0);
    } else {
        exclusive(region.boundingRect());
    }
    for (const QRect& r : region)
        exclusive(r);
    // An empty region sets `clip_` to an empty rectangle, which hides everything; leaving it unset
    // would mean no clip. `clip_` is the bounding box and `clipShape_` the exact shape.
    clip_ = region.isEmpty() ? QRect() : region.boundingRect();
    clipShape_ = region;
    if (region.rectCount() > 1)
        WriteClipPath(region);
}

QPointF EmfRecorder::DeviceToLogicalF(QPointF p) const
{
    // The inverse of the current mapping: with viewport origin 10, scale 2 and window origin 5,
    // device 30 gives (30 - 10) / 2 + 5 = 15. The scale must not be zero on either axis.
    const QPointF s = Scale();
    return QPointF((p.x() - map_.ViewportOrg().x()) / s.x() + map_.WindowOrg().x(),
                   (p.y() - map_.ViewportOrg().y()) / s.y() + map_.WindowOrg().y());
}

void EmfRecorder::WriteClipPath(const QRegion& region)
{
    // Each of the region's rectangles as a polygon of its own: they do not
    // overlap, so the path selects the region's pixels under either fill
    // rule. Their edges lie on whole device coordinates, which map back to
    // the same edges.
    std::vector<QPoint> points;
    std::vector<int> counts;
    points.reserve(std::size_t(region.rectCount()) * 4);
    counts.reserve(std::size_t(region.rectCount()));
    const auto logical = [this](double x, double y) {
        const QPointF l = DeviceToLogicalF(QPointF(x, y));
        return QPoint(ClampInt(std::floor(l.x() + 0.5)), ClampInt(std::floor(l.y() + 0.5)));
    };
    for (const QRect& r : region) {
        // Qt's right and bottom are the last pixels inside; the polygon needs the edges one
        // further on.
        const double left = r.left(), top = r.top(), right = r.right() + 1.0, bottom = r.bottom() + 1.0;
        points.push_back(logical(left, top));
        points.push_back(logical(right, top));
        points.push_back(logical(right, bottom));
        points.push_back(logical(left, bottom));
        counts.push_back(4);
    }
    if (counts.empty())
        return;
    const std::uint64_t size = 32 + 4 * std::uint64_t(counts.size()) + 8 * std::uint64_t(points.size());
    // Covers the polygon record and the four small ones around it: fill mode (12), begin path (8),
    // end path (8) and select path (12). Either the whole sequence is written or none of it, so no
    // path is left open.
    if (!Room(size + 8 + 8 + 12 + 12))
        return;
    if (selected_.modes.fillRule != PolygonFillRule::Alternate) {
        Simple(kSetPolyFillMode, {kAlternate});
        // Noted as the player's rule, so that a later winding polygon makes `Sync` switch it back.
        selected_.modes.fillRule = PolygonFillRule::Alternate;
    }
    Simple(kBeginPath, {});
    Begin(kPolyPolygon, std::uint32_t(size));
    Rect(LogicalBox(points));
    U32(std::uint32_t(counts.size()));
    U32(std::uint32_t(points.size()));
    for (int c : counts)
        U32(std::uint32_t(c));
    for (QPoint p : points)
        Point(p);
    Simple(kEndPath, {});
    // Replaces the clip set by the region record with the same area, given as a path.
    Simple(kSelectClipPath, {kRgnCopy});
}

void EmfRecorder::IntersectClipRect(int left, int top, int right, int bottom)
{
    if (!Drawing())
        return;
    // The record takes logical coordinates as they come; the tracked clip below is in device
    // pixels.
    Simple(kIntersectClipRect,
           {std::uint32_t(left), std::uint32_t(top), std::uint32_t(right), std::uint32_t(bottom)});
    // Stays empty for reversed or empty input and for areas that round to no pixel, and the
    // tracked clip then lets nothing through.
    QRect rect;
    if (left < right && top < bottom) {
        const QPointF a = LogicalToDeviceF(QPointF(left, top));
        const QPointF b = LogicalToDeviceF(QPointF(right, bottom));
        const QRectF d = QRectF(a, b).normalized();
        // Edges are rounded, and the right and bottom ones excluded: logical 1 to 4 at scale 1.5
        // maps to 1.5 and 6, which gives pixels 2 to 5.
        const int l = DeviceRound(d.left()), t = DeviceRound(d.top());
        const int r = DeviceRound(d.right()), bt = DeviceRound(d.bottom());
        if (l < r && t < bt)
            rect = QRect(QPoint(l, t), QPoint(r - 1, bt - 1));
    }
    // Before the line below, because both ask whether there was a clip. Without one, the rectangle
    // becomes the clip, whatever `clipShape_` held.
    clipShape_ = clip_ ? clipShape_.intersected(rect) : QRegion(rect);
    clip_ = clip_ ? clip_->intersected(rect) : rect;
}

void EmfRecorder::ClearClip()
{
    if (!Drawing())
        return;
    // A copy with zero bytes of region data removes the clip in the player.
    Simple(kExtSelectClipRgn, {0, kRgnCopy});
    clip_.reset();
    clipShape_ = QRegion();
}

QRect EmfRecorder::ClipBox() const
{
    return clip_ ? *clip_ : QRect(QPoint(0, 0), device_.pixels);
}

QRegion EmfRecorder::PolygonRegion(std::span<const QPoint> points, PolygonFillRule rule) const
{
    std::vector<QPointF> device;
    device.reserve(points.size());
    // Rounded to whole device coordinates before filling. The result is limited to the device's
    // area, and no record is written.
    for (QPoint p : points)
        device.push_back(QPointF(LogicalToDevice(p)));
    return surface_raster::ContoursToRegion(surface_raster::Contours{device}, rule, QRect(QPoint(0, 0), device_.pixels));
}

// ---- saved states ----

void EmfRecorder::SaveDC()
{
    if (!Drawing())
        return;
    Simple(kSaveDC, {});
    // Besides the wanted state this keeps `selected_`, the player's side. The player goes back to
    // it on restore, and so must the model. The bounds are left out: what was drawn stays drawn.
    saved_.push_back(SavedState{pen_, brush_, font_, modes_, selected_, map_, clip_, clipShape_, position_});
}

bool EmfRecorder::RestoreDC()
{
    // Returns false once no state is saved, which is what ends the loop in `Finish`.
    if (!Drawing() || saved_.empty())
        return false;
    // -1 stands for the state saved last, matching the one popped below.
    Simple(kRestoreDC, {std::uint32_t(-1)});
    // Taken before `selected_` is overwritten; the handles that were selected inside the block are
    // needed for releasing them.
    const Selected before = selected_;
    const SavedState s = saved_.back();
    saved_.pop_back();
    pen_ = s.pen;
    brush_ = s.brush;
    font_ = s.font;
    modes_ = s.modes;
    selected_ = s.selected;
    map_ = s.map;
    clip_ = s.clip;
    clipShape_ = s.clipShape;
    position_ = s.position;
    // The objects selected before are no longer selected.
    for (std::uint32_t h : {before.pen, before.brush, before.font})
        Release(h);
    // With one saved state gone, objects deferred on its account may be free now.
    DeleteUnreferenced();
    return true;
}

// ---- mapping ----

bool EmfRecorder::TakeMappingCall(MappingCall call, int a, int b)
{
    // Writes the mapping call with its values as given and leaves `map_` alone; false tells the
    // caller that nothing was taken.
    if (!Drawing())
        return false;
    switch (call) {
    case MappingCall::Mode: Simple(kSetMapMode, {std::uint32_t(a)}); break;
    case MappingCall::WindowExt: Simple(kSetWindowExtEx, {std::uint32_t(a), std::uint32_t(b)}); break;
    case MappingCall::WindowOrg: Simple(kSetWindowOrgEx, {std::uint32_t(a), std::uint32_t(b)}); break;
    case MappingCall::ViewportExt: Simple(kSetViewportExtEx, {std::uint32_t(a), std::uint32_t(b)}); break;
    case MappingCall::ViewportOrg: Simple(kSetViewportOrgEx, {std::uint32_t(a), std::uint32_t(b)}); break;
    }
    return true;
}

// ---- pictures ----

void EmfRecorder::CopyFrom(const QImage& source, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                           int targetX, int targetY, int targetWidth, int targetHeight, CopyMode mode)
{
    if (!Drawing() || source.isNull() || sourceWidth == 0 || sourceHeight == 0 || targetWidth == 0 ||
        targetHeight == 0)
        return;
    // Sums and magnitudes are made in 64 bits, since start plus extent can exceed an `int` and the
    // smallest `int` has no positive counterpart.
    const std::int64_t sw = std::llabs(std::int64_t(sourceWidth)), sh = std::llabs(std::int64_t(sourceHeight));
    const std::int64_t tw = std::llabs(std::int64_t(targetWidth)), th = std::llabs(std::int64_t(targetHeight));
    const std::int64_t sx0 = std::min<std::int64_t>(sourceX, std::int64_t(sourceX) + sourceWidth);
    const std::int64_t sy0 = std::min<std::int64_t>(sourceY, std::int64_t(sourceY) + sourceHeight);
    const std::int64_t tx0 = std::min<std::int64_t>(targetX, std::int64_t(targetX) + targetWidth);
    const std::int64_t ty0 = std::min<std::int64_t>(targetY, std::int64_t(targetY) + targetHeight);
    // A negative extent runs backwards from its start. If source and target both do so, the two
    // cancel out and nothing is mirrored.
    const bool mirrorX = (sourceWidth < 0) != (targetWidth < 0);
    const bool mirrorY = (sourceHeight < 0) != (targetHeight < 0);

    // The part of the source rectangle that lies on the picture, and the
    // part of the target it covers.
    const std::int64_t a = std::max<std::int64_t>(sx0, 0), b = std::min<std::int64_t>(sx0 + sw, source.width());
    const std::int64_t c = std::max<std::int64_t>(sy0, 0), d = std::min<std::int64_t>(sy0 + sh, source.height());
    if (a >= b || c >= d)
        return;
    // Carries the visible part of the source over to the target as fractions of the full extent.
    // If the picture covers 0 to 50 of a source 0 to 100, a target of 0 to 200 is filled from 0 to
    // 100, or mirrored from 100 to 200.
    auto span = [](std::int64_t from, std::int64_t to, std::int64_t s0, std::int64_t s, std::int64_t t0,
                   std::int64_t t, bool mirror) {
        double f0 = double(from - s0) / double(s), f1 = double(to - s0) / double(s);
        if (mirror)
            std::tie(f0, f1) = std::make_pair(1 - f1, 1 - f0);
        return std::make_pair(t0 + std::int64_t(std::floor(f0 * double(t) + 0.5)),
                              t0 + std::int64_t(std::floor(f1 * double(t) + 0.5)));
    };
    const auto [x0, x1] = span(a, b, sx0, sw, tx0, tw, mirrorX);
    const auto [y0, y1] = span(c, d, sy0, sh, ty0, th, mirrorY);
    if (x0 >= x1 || y0 >= y1)
        return;

    const int w = int(b - a), h = int(d - c);
    // The target as the device shows it: its corner nearest the device's
    // origin first and positive extents, the picture's rows and columns in
    // device order. Players then agree on where it lies, also those that
    // take the destination's corner as the picture's top left.
    const QPointF scale = Scale();
    // On a flipped axis the larger logical coordinate is nearer the device's origin. With scale
    // -1, x from 10 to 30 is written as left 30 and extent -20, which runs from device -30 to -10.
    const bool flipX = scale.x() < 0, flipY = scale.y() < 0;
    const std::int32_t left = ClampInt64(flipX ? x1 : x0), top = ClampInt64(flipY ? y1 : y0);
    const std::int32_t extentX = ClampInt64(flipX ? x0 - x1 : x1 - x0);
    const std::int32_t extentY = ClampInt64(flipY ? y0 - y1 : y1 - y0);
    const QRectF deviceBox =
        QRectF(LogicalToDeviceF(QPointF(double(x0), double(y0))), LogicalToDeviceF(QPointF(double(x1), double(y1))))
            .normalized();
    const QRect device(QPoint(DeviceRound(deviceBox.left()), DeviceRound(deviceBox.top())),
                       QPoint(DeviceRound(deviceBox.right()) - 1, DeviceRound(deviceBox.bottom()) - 1));
    // Through a clip that is no rectangle, the pixels outside it become
    // transparent white: players that clip to the clip's box only (Inkscape)
    // or not at all then show the picture within the clip alone.
    const bool masked = clip_ && !device.isEmpty() && !(clipShape_.rectCount() == 1 && clip_->contains(device));
    const bool alpha = masked || source.hasAlphaChannel();
    const int bytesPerPixel = alpha ? 4 : 3;
    // Rows of a bitmap are padded to four bytes: 5 pixels of 3 bytes take 15, stored as 16.
    const std::uint64_t stride = Pad4(std::uint64_t(w) * std::uint64_t(bytesPerPixel));
    const std::uint64_t bits = stride * std::uint64_t(h);
    const std::uint64_t size = 80 + 40 + bits;
    // The 12 extra bytes are for the stretch mode record, so that the check also covers it.
    if (!Room(size + 12))
        return;
    // Picture work is finished before the first record is begun; if it yields no image, the stream
    // is left untouched.
    QImage part = source.copy(int(a), int(c), w, h);
    // A mirrored request on a flipped axis cancels out, so the pixels are turned over just where
    // the two differ.
    if (mirrorX != flipX || mirrorY != flipY)
        part = part.mirrored(mirrorX != flipX, mirrorY != flipY);
    part = part.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    if (part.isNull())
        return;
    // After mirroring and converting: the mask needs the pixels in device order and 32 bits each.
    if (masked)
        MaskOutsideClip(part, device);

    if (!selected_.stretchModeSet) {
        // Pixels are repeated or dropped, as on the surface.
        Simple(kSetStretchBltMode, {kColorOnColor});
        // Part of `selected_`, so a restore to a state saved before this record clears the flag
        // and the mode is written again.
        selected_.stretchModeSet = true;
    }
    Begin(kStretchDIBits, std::uint32_t(size));
    I32(ClampInt64(std::min<std::int64_t>(x0, x1)));  // bounds, inclusive
    I32(ClampInt64(std::min<std::int64_t>(y0, y1)));
    I32(ClampInt64(std::max<std::int64_t>(x0, x1) - 1));
    I32(ClampInt64(std::max<std::int64_t>(y0, y1) - 1));
    I32(left);
    I32(top);
    // The source starts at 0, 0 with its full size because the visible part has already been cut
    // out.
    I32(0);
    I32(0);
    I32(w);
    I32(h);
    U32(80);  // bitmap header
    U32(40);
    // The bits follow the record's 80 bytes of fields and the 40 of the bitmap header.
    U32(120);  // bits
    U32(std::uint32_t(bits));
    U32(0);  // colours are RGB values
    U32(CopyRop(mode));
    I32(extentX);
    I32(extentY);
    // A bottom-up DIB without compression: 24 bits, or 32 with the alpha
    // byte where the picture has transparent pixels (players that know no
    // alpha draw them white).
    U32(40);
    I32(w);
    I32(h);
    // Two 16-bit fields in one: the planes in the low half, the bits per pixel in the high half.
    U32(1 | (std::uint32_t(bytesPerPixel * 8) << 16));  // one plane
    U32(0);
    U32(std::uint32_t(bits));
    U32(0);
    U32(0);
    U32(0);
    U32(0);
    const std::size_t rowBytes = std::size_t(w) * std::size_t(bytesPerPixel);
    // A positive height means that the bottom row is stored first.
    for (int y = h - 1; y >= 0; --y) {
        Bytes(part.constScanLine(y), rowBytes);  // ARGB32 is B, G, R, A in memory
        out_.append(std::size_t(stride - rowBytes), '\0');
    }
    const QPoint corners[2] = {QPoint(ClampInt64(x0), ClampInt64(y0)), QPoint(ClampInt64(x1), ClampInt64(y1))};
    AddLogicalPoints(corners, false);
}

void EmfRecorder::MaskOutsideClip(QImage& picture, const QRect& device) const
{
    // Picture pixel k of n over d device pixels samples device pixel
    // floor((2k + 1) d / 2n); the first pixel that samples v or beyond:
    const auto first = [](std::int64_t v, std::int64_t n, std::int64_t d) {
        const std::int64_t a = 2 * n * v - d, b = 2 * d;
        const std::int64_t k = a <= 0 ? -((-a) / b) : (a + b - 1) / b;
        // Kept within 0 to n, so the fills below stay inside their row.
        return std::clamp<std::int64_t>(k, 0, n);
    };
    // Which picture pixels lie in the clip, worked out per clip rectangle at
    // the picture's own size (the device rectangle may be far larger).
    const std::int64_t w = picture.width(), h = picture.height();
    const std::int64_t dw = device.width(), dh = device.height();
    std::vector<std::uint8_t> inside(std::size_t(w * h), 0);
    for (const QRect& r : clipShape_) {
        // Cut to the picture's area; below, positions count from its top left corner and the ends
        // are exclusive.
        const QRect part = r.intersected(device);
        if (part.isEmpty())
            continue;
        const std::int64_t i0 = first(part.left() - device.left(), w, dw);
        const std::int64_t i1 = first(std::int64_t(part.right()) + 1 - device.left(), w, dw);
        const std::int64_t j0 = first(part.top() - device.top(), h, dh);
        const std::int64_t j1 = first(std::int64_t(part.bottom()) + 1 - device.top(), h, dh);
        for (std::int64_t j = j0; j < j1; ++j)
            std::fill(inside.begin() + std::ptrdiff_t(j * w + i0), inside.begin() + std::ptrdiff_t(j * w + i1),
                      std::uint8_t(1));
    }
    for (std::int64_t j = 0; j < h; ++j) {
        // Treats each pixel as 32 bits, so the picture must be in the ARGB32 format that
        // `CopyFrom` gives masked pictures.
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(int(j)));
        for (std::int64_t i = 0; i < w; ++i)
            if (!inside[std::size_t(j * w + i)])
                row[i] = 0x00FFFFFF;
    }
}

void EmfRecorder::DrawImage(int left, int top, int right, int bottom, const QImage& picture)
{
    if (picture.isNull() || left >= right || top >= bottom)
        return;
    // The distance between two `int` values may exceed an `int`, so it is taken in 64 bits and
    // capped.
    const std::int64_t w = std::int64_t(right) - left, h = std::int64_t(bottom) - top;
    CopyFrom(picture, 0, 0, picture.width(), picture.height(), left, top, int(std::min<std::int64_t>(w, INT_MAX)),
             int(std::min<std::int64_t>(h, INT_MAX)), CopyMode::Copy);
}

// ---- the end ----

void EmfRecorder::PutU32(std::size_t offset, std::uint32_t v)
{
    // Overwrites bytes already in `out_`, in the same order as `U32`; the four places must exist.
    out_[offset] = char(v & 0xFF);
    out_[offset + 1] = char((v >> 8) & 0xFF);
    out_[offset + 2] = char((v >> 16) & 0xFF);
    out_[offset + 3] = char(v >> 24);
}

void EmfRecorder::SetSizeLimit(std::uint64_t bytes)
{
    // Checked when the next record asks for room; what has been written already is not cut.
    sizeLimit_ = std::min(bytes, kMaxBytes);
}

// Ends the recording and gives the bytes. Later calls give the same bytes again, or throw again if
// the size limit was exceeded.
const std::string& EmfRecorder::Finish()
{
    if (finished_) {
        if (overflow_)
            throw EMetafileError("Metafile error: the metafile outgrew its size limit");
        return result_;
    }
    // Closes saves left open, so that no saved state keeps an object from being deleted below.
    while (RestoreDC()) {
    }
    // Stock objects back in, then every created object deleted.
    auto unselect = [this](std::uint32_t& slot, std::uint32_t stock) {
        if (IsStock(slot))
            return;
        Select(stock);
        const std::uint32_t old = slot;
        slot = stock;
        Release(old);
    };
    unselect(selected_.pen, kBlackPen);
    selected_.penValue.reset();
    unselect(selected_.brush, kWhiteBrush);
    selected_.brushValue.reset();
    unselect(selected_.font, kSystemFont);
    selected_.fontValue.reset();
    DeleteUnreferenced();

    // EOF: no palette; the last field repeats the record's size. Room for
    // it is always kept.
    Begin(kEof, 20);
    U32(0);
    U32(16);
    U32(20);

    // Hundredths of a millimetre per pixel, the unit of the header's frame.
    const double hx = device_.micrometres.width() / 10.0 / device_.pixels.width();
    const double hy = device_.micrometres.height() / 10.0 / device_.pixels.height();
    QRect bounds = Bounds();
    QRect frame;
    if (frame_.width() > 0 && frame_.height() > 0) {
        frame = QRect(QPoint(0, 0), QPoint(frame_.width(), frame_.height()));
        // The bounds cover the frame: readers that place the picture by its
        // bounds' corner (and size it by the frame) would otherwise shift
        // the drawing by the empty margin above and left of it.
        bounds = QRect(QPoint(0, 0), QPoint(std::max(0, ClampInt(std::floor(frame_.width() / hx + 0.5)) - 1),
                                            std::max(0, ClampInt(std::floor(frame_.height() / hy + 0.5)) - 1)));
    } else if (bounds_) {
        // Without a given frame the drawn bounds are converted: pixel 100 at 26.458 gives 2646. If
        // nothing was drawn either, both rectangles stay empty.
        frame = QRect(QPoint(ClampInt(std::floor(bounds.left() * hx + 0.5)), ClampInt(std::floor(bounds.top() * hy + 0.5))),
                      QPoint(ClampInt(std::floor(bounds.right() * hx + 0.5)),
                             ClampInt(std::floor(bounds.bottom() * hy + 0.5))));
    }
    auto putRect = [this](std::size_t at, const QRect& r) {
        PutU32(at, std::uint32_t(r.left()));
        PutU32(at + 4, std::uint32_t(r.top()));
        PutU32(at + 8, std::uint32_t(r.right()));
        PutU32(at + 12, std::uint32_t(r.bottom()));
    };
    putRect(8, bounds);
    putRect(24, frame);
    PutU32(40, kSignature);
    PutU32(44, kVersion);
    // Size and record count are final only now, after the end record.
    PutU32(48, std::uint32_t(out_.size()));
    PutU32(52, records_);
    // One more than the highest handle, as slot 0 counts too. The field has 16 bits, hence the
    // cap.
    PutU32(56, std::min<std::uint32_t>(maxHandle_ + 1, 0xFFFF));  // handles; the reserved half stays 0
    PutU32(60, std::uint32_t(description_.size()));
    PutU32(64, kHeaderSize);
    PutU32(68, 0);  // palette entries
    PutU32(72, std::uint32_t(device_.pixels.width()));
    PutU32(76, std::uint32_t(device_.pixels.height()));
    PutU32(80, std::uint32_t(device_.millimetres.width()));
    PutU32(84, std::uint32_t(device_.millimetres.height()));
    PutU32(88, 0);  // no pixel format
    PutU32(92, 0);
    PutU32(96, 0);  // no OpenGL
    PutU32(100, std::uint32_t(device_.micrometres.width()));
    PutU32(104, std::uint32_t(device_.micrometres.height()));

    // Set after the last record, because `Room` refuses everything from here on.
    finished_ = true;
    if (!overflow_)
        result_ = std::move(out_);
    // A moved-from string has no defined content, so it is emptied explicitly; after an overflow
    // this drops the partial stream.
    out_.clear();
    out_.shrink_to_fit();
    if (overflow_)
        throw EMetafileError("Metafile error: the metafile outgrew its size limit");
    return result_;
}

bool EmfRecorder::SaveToFile(const AnsiString& path)
{
    SafeSaveStream file(path);
    return SaveToFile(file);
}

bool EmfRecorder::SaveToFile(SafeSaveStream& file)
{
    // Throws on overflow before anything is written to the stream. The commit is reached only
    // after a complete write.
    const std::string& bytes = Finish();
    return !bytes.empty() && file.IsOpen() && file.Write(bytes) && file.Commit();
}
