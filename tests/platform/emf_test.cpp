/*
 * Drawings are recorded with EmfRecorder, finished into the bytes of an enhanced metafile and
 * parsed again with ReadEmf, so that the records, header and bounds can be compared with what the
 * calls should leave behind. Tools such as pens and brushes are expected in the file only where a
 * figure uses them, while mapping and clip calls are expected even with no figure after them.
 * ObjectsLiveCorrectly replays the object records of many of these files to check that handles are
 * created, selected and deleted in a valid order. The later tests damage or cut the bytes of a
 * good metafile and expect the reader to refuse it with a message, or to survive. The last one
 * records coordinates at the limits of int.
 */
#include "platform/emf.h"
#include "platform/emfreader.h"
#include "platform/surface_raster.h"
#include "platform/encoding.h"
#include "platform/files.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <random>

using namespace emf;

static std::ostream& operator<<(std::ostream& os, const EmfRectL& r)
{
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// 1000 x 800 pixels at 10 pixels per millimetre.
EmfDevice TestDevice()
{
    // At 254 dots per inch a millimetre has 10 pixels, so the device measures 100 x 80 mm and one
    // pixel is 10 hundredths of a millimetre, the unit of the header's frame.
    return EmfDevice::AtResolution(1000, 800, 254);
}

// Finish may be called again after this, since it returns the same bytes each time. If the reader
// refuses them, the failure is noted with its message and an empty document comes back.
EmfDocument ReadBack(EmfRecorder& recorder)
{
    std::string error;
    const std::optional<EmfDocument> doc = ReadEmf(recorder.Finish(), &error);
    EXPECT_TRUE(doc.has_value()) << error;
    return doc.value_or(EmfDocument{});
}

std::vector<std::uint32_t> Types(const EmfDocument& doc)
{
    std::vector<std::uint32_t> types;
    for (const EmfRecord& r : doc.records)
        types.push_back(r.type);
    return types;
}

// The records of one type, in order.
std::vector<const EmfRecord*> All(const EmfDocument& doc, std::uint32_t type)
{
    // The pointers lead into doc.records, so they hold only as long as the document lives and its
    // records stay in place.
    std::vector<const EmfRecord*> found;
    for (const EmfRecord& r : doc.records)
        if (r.type == type)
            found.push_back(&r);
    return found;
}

// Null when there is no such record, which lets tests check that something was not written.
const EmfRecord* First(const EmfDocument& doc, std::uint32_t type)
{
    const auto found = All(doc, type);
    return found.empty() ? nullptr : found.front();
}

EmfRectL R(int l, int t, int r, int b)
{
    return EmfRectL{l, t, r, b};
}

// Plays the object records as a device would and checks that every object
// is created in a free slot, selected only while it exists, never deleted
// while it is selected (also in a saved state), and gone by EOF.
testing::AssertionResult ObjectsLiveCorrectly(const EmfDocument& doc)
{
    // The values double as indexes into State::sel, so their order must match the initial pen,
    // brush and font there.
    enum Kind { Pen, Brush, Font };
    // Without the high bit, a stock handle is its Windows stock object number: 0 .. 5 and 0x12 are
    // brushes, 6 .. 8 and 0x13 pens, the rest is taken as a font. The handle 0x80000008 gives 8, a
    // pen.
    auto stockKind = [](std::uint32_t h) {
        const std::uint32_t i = h & 0x7FFFFFFF;
        if (i <= 5 || i == 0x12)
            return Brush;
        if (i <= 8 || i == 0x13)
            return Pen;
        return Font;
    };
    // Holds the objects that exist at this point of the replay, by handle. A deleted handle leaves
    // it, so its slot may be filled again.
    std::map<std::uint32_t, Kind> table;
    struct State {
        // A device starts with stock objects selected, so the first real pen replaces a stock one.
        std::uint32_t sel[3] = {kBlackPen, kWhiteBrush, kSystemFont};
    };
    State current;
    std::vector<State> saved;
    // Saved states count as well: RestoreDC would bring back a handle whose object is gone if it
    // were deleted in between.
    auto selectedAnywhere = [&](std::uint32_t h) {
        auto in = [h](const State& s) { return s.sel[0] == h || s.sel[1] == h || s.sel[2] == h; };
        return in(current) || std::any_of(saved.begin(), saved.end(), in);
    };
    for (const EmfRecord& r : doc.records) {
        const std::string at = " at offset " + std::to_string(r.offset);
        switch (r.type) {
        case kCreatePen:
        case kCreateBrushIndirect:
        case kExtCreateFontIndirectW: {
            const auto h = std::uint32_t(r.values.at(0));
            // Slot 0 belongs to the metafile itself and the header's count includes it, so with 3
            // handles the objects may use slots 1 and 2 only.
            if (h == 0 || h >= doc.header.handles || table.count(h))
                return testing::AssertionFailure() << "object " << h << " created in a bad slot" << at;
            table[h] = r.type == kCreatePen ? Pen : r.type == kCreateBrushIndirect ? Brush : Font;
            break;
        }
        case kSelectObject: {
            const auto h = std::uint32_t(r.values.at(0));
            Kind kind;
            if (h & 0x80000000u) {
                kind = stockKind(h);
            } else if (table.count(h)) {
                kind = table[h];
            } else {
                return testing::AssertionFailure() << "object " << h << " selected but not there" << at;
            }
            // Replaces the object of the same kind only. The old one is free to be deleted from
            // here on, unless a saved state still holds it.
            current.sel[kind] = h;
            break;
        }
        case kDeleteObject: {
            const auto h = std::uint32_t(r.values.at(0));
            if (!table.count(h))
                return testing::AssertionFailure() << "object " << h << " deleted but not there" << at;
            if (selectedAnywhere(h))
                return testing::AssertionFailure() << "object " << h << " deleted while selected" << at;
            table.erase(h);
            break;
        }
        case kSaveDC:
            // The whole selection is copied, so later selections leave the saved state as it is.
            saved.push_back(current);
            break;
        case kRestoreDC:
            if (saved.empty())
                return testing::AssertionFailure() << "RestoreDC without SaveDC" << at;
            // Goes back exactly one level, whatever number the record carries; PenWidths and clips
            // are not followed here, only objects.
            current = saved.back();
            saved.pop_back();
            break;
        default:
            break;
        }
    }
    // What is still in the table was created and never deleted.
    if (!table.empty())
        return testing::AssertionFailure() << table.size() << " objects left at EOF";
    return testing::AssertionSuccess();
}

// Page pixels with y up over the whole test device, as the page output maps
// them, at the given device pixels per logical unit.
void MapYUp(EmfRecorder& rec, int scale = 1)
{
    // The mode comes first, because extents have no effect in text mode. A point (x, y) lands at
    // (x * scale, 800 - y * scale): with scale 2, the point (100, 300) goes to (200, 200).
    rec.SetMapMode(MapMode::Anisotropic);
    rec.SetWindowExt(1000 / scale, 800 / scale);
    rec.SetViewportExt(1000, -800);
    rec.SetViewportOrg(0, 800);
}

// A 4 x 3 picture whose pixels all differ.
DrawingSurface Picture(int w = 4, int h = 3)
{
    // Red and blue follow from the column and green from the row, so a mirrored, flipped or
    // shifted copy shows. Pixel (1, 2) is (50, 145, 170). Columns up to 6 and rows up to 3 keep
    // each part within 0 .. 255.
    DrawingSurface picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.SetPixel(x, y, RgbToColor(40 * x + 10, 70 * y + 5, 200 - 30 * x));
    return picture;
}

ColorValue ImagePixel(const QImage& image, int x, int y)
{
    // QColor made from a QRgb ignores its alpha, so this compares colours only; tests of
    // transparency read the pixel directly.
    return QColorToColorValue(QColor(image.pixel(x, y)));
}

SurfaceFont GothicFont()
{
    SurfaceFont f;
    // The attributes all differ from plain defaults: a negative width, of which only the magnitude
    // is recorded, a turn of 900 tenths of a degree, and 128, the Windows character set number for
    // Shift-JIS.
    f.height = -40;
    f.width = -20;
    f.escapement = 900;
    f.weight = 700;
    f.italic = true;
    f.charSet = 128;
    f.faceName = QString::fromUtf8(u8"ＭＳ ゴシック");
    return f;
}

// Lines, a filled polygon, an ellipse, a Japanese text and a picture.
void DrawScene(EmfRecorder& rec, const DrawingSurface& picture)
{
    // The order of these calls decides the record list in SceneReadsBackRecordByRecord; a call
    // added or moved here changes that list, the handle count and the offsets.
    rec.SetPen(SurfacePen{RgbToColor(255, 0, 0), 3, PenStyle::Solid, {}});
    rec.MoveTo(10, 20);
    rec.LineTo(110, 20);
    const QPoint line[] = {QPoint(20, 40), QPoint(60, 80), QPoint(100, 40)};
    rec.Polyline(line);
    rec.SetBrush(SurfaceBrush{RgbToColor(0, 0, 255), BrushStyle::Solid});
    const QPoint polygon[] = {QPoint(150, 50), QPoint(250, 50), QPoint(250, 150), QPoint(150, 150)};
    rec.Polygon(polygon);
    // Puts the stock null pen in place of the red one, which frees the red pen's slot for the font
    // created further down.
    rec.SetPenStyle(PenStyle::Clear);
    rec.Ellipse(200, 200, 300, 260);
    rec.SetFont(GothicFont());
    rec.SetTextColor(RgbToColor(0, 128, 0));
    rec.SetBackgroundMode(BackgroundMode::Transparent);
    rec.TextOut(400, 300, Cp932ToQString(Sjis(u8"日本語")));
    // Copies 4 x 3 pixels onto 8 x 6, twice as large in both directions, at (500, 500).
    rec.CopyFrom(picture, 0, 0, 4, 3, 500, 500, 8, 6);
}

}  // namespace

TEST(EmfRecorder, SceneReadsBackRecordByRecord)
{
    const DrawingSurface picture = Picture();
    EmfRecorder rec(TestDevice(), QSize(10000, 8000), QStringLiteral("scene"));
    DrawScene(rec, picture);
    // Measured with the scene's font still set; the advances recorded with the text must add up to
    // this width.
    const QSize extent = rec.TextExtent(Cp932ToQString(Sjis(u8"日本語")));
    // ReadBack finishes the recorder a second time, which gives the same bytes again, so these
    // sizes can be compared with the parsed header.
    const std::string bytes = rec.Finish();
    const EmfDocument doc = ReadBack(rec);

    // Each tool stands just before the first figure that uses it, not where it was set. A replaced
    // object is deleted only after its successor is selected, and before EOF stock objects are
    // selected again so that the last ones can go.
    const std::vector<std::uint32_t> expected = {
        kHeader,
        kCreatePen, kSelectObject, kMoveToEx, kLineTo,  // the move after the pen, next to its line
        kPolyline,
        kCreateBrushIndirect, kSelectObject, kPolygon,
        kSelectObject, kDeleteObject, kEllipse,  // the null pen replaces the red one
        kExtCreateFontIndirectW, kSelectObject, kSetTextColor, kSetBkMode, kExtTextOutW,
        kSetStretchBltMode, kStretchDIBits,
        kSelectObject, kDeleteObject, kSelectObject, kDeleteObject,  // stock brush and font back in
        kEof,
    };
    EXPECT_EQ(Types(doc), expected);
    EXPECT_TRUE(ObjectsLiveCorrectly(doc));

    // Header.
    const EmfHeaderInfo& h = doc.header;
    EXPECT_EQ(h.signature, kSignature);
    EXPECT_EQ(h.version, kVersion);
    EXPECT_EQ(h.bytes, bytes.size());
    // The header's count, the records parsed and the recorder's own count all include the header
    // and EOF.
    EXPECT_EQ(h.records, doc.records.size());
    EXPECT_EQ(h.records, rec.RecordCount());
    EXPECT_EQ(h.handles, 3);  // pen and brush, then the font in the pen's slot
    EXPECT_EQ(h.device, QSize(1000, 800));
    EXPECT_EQ(h.millimetres, QSize(100, 80));
    EXPECT_TRUE(h.hasMicrometres);
    EXPECT_EQ(h.micrometres, QSize(100000, 80000));
    // In hundredths of a millimetre, as passed to the recorder: 10000 x 8000 of them are 100 x 80
    // mm, the whole device.
    EXPECT_EQ(h.frame, R(0, 0, 10000, 8000));
    // The frame's device pixels (10 per millimetre), whatever was drawn;
    // what was drawn goes from the 3-pixel line's top left to the picture's
    // far corner.
    EXPECT_EQ(h.bounds, R(0, 0, 999, 799));
    // The first corner lies 2 pixels outside the line's start (10, 20), which leaves room for its
    // 3-pixel pen. The far corner is (500 + 8, 500 + 6).
    EXPECT_EQ(rec.Bounds(), QRect(QPoint(8, 18), QPoint(508, 506)));
    // Two strings, each with its zero, and one more zero at the end: 4 + 1 + 5 + 1 + 1 = 12 units.
    // The length is passed because fromUtf16 would otherwise stop at the first zero.
    EXPECT_EQ(h.description, QString::fromUtf16(u"kuvo\0scene\0\0", 12));

    // Lines.
    EXPECT_EQ(First(doc, kMoveToEx)->points, std::vector<QPoint>{QPoint(10, 20)});
    EXPECT_EQ(First(doc, kLineTo)->points, std::vector<QPoint>{QPoint(110, 20)});
    const EmfPen pen = First(doc, kCreatePen)->pen.value();
    EXPECT_EQ(pen.style, kPenSolid);
    EXPECT_EQ(pen.width, 3);
    // Red sits in the lowest byte of a metafile colour, so (255, 0, 0) reads as 0x0000FF and the
    // blue brush below as 0xFF0000.
    EXPECT_EQ(pen.color, 0x0000FFu);
    const EmfRecord* polyline = First(doc, kPolyline);
    EXPECT_EQ(polyline->points, (std::vector<QPoint>{QPoint(20, 40), QPoint(60, 80), QPoint(100, 40)}));
    // A record's own bounds enclose its points alone; the 3-pixel pen does not widen them, unlike
    // the recorder's overall bounds.
    EXPECT_EQ(polyline->bounds, R(20, 40, 100, 80));

    // Filled polygon and ellipse.
    const EmfBrush brush = First(doc, kCreateBrushIndirect)->brush.value();
    EXPECT_EQ(brush.style, kBrushSolid);
    EXPECT_EQ(brush.color, 0xFF0000u);
    const EmfRecord* polygon = First(doc, kPolygon);
    ASSERT_EQ(polygon->points.size(), 4u);
    EXPECT_EQ(polygon->points[2], QPoint(250, 150));
    EXPECT_EQ(polygon->bounds, R(150, 50, 250, 150));
    // The third selection: pen, brush, then the stock null pen.
    EXPECT_EQ(All(doc, kSelectObject)[2]->values[0], kNullPen);
    EXPECT_EQ(First(doc, kEllipse)->box, R(200, 200, 300, 260));

    // Text.
    const EmfFont font = First(doc, kExtCreateFontIndirectW)->font.value();
    EXPECT_EQ(font.height, -40);
    EXPECT_EQ(font.width, 20);  // the magnitude of the surface font's -20
    EXPECT_EQ(font.escapement, 900);
    // Escapement turns the line of text and orientation its characters; both get the same angle,
    // so the letters turn with the line.
    EXPECT_EQ(font.orientation, 900);
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(font.italic, 1);
    EXPECT_EQ(font.underline, 0);
    EXPECT_EQ(font.charSet, 128);
    EXPECT_EQ(font.clipPrecision, kClipLhAngles);
    EXPECT_EQ(font.faceName, QString::fromUtf8(u8"ＭＳ ゴシック"));
    EXPECT_EQ(First(doc, kSetTextColor)->values[0], 0x008000);
    EXPECT_EQ(First(doc, kSetBkMode)->values[0], kTransparent);
    const EmfRecord* textRecord = First(doc, kExtTextOutW);
    const EmfText& text = textRecord->text.value();
    EXPECT_EQ(text.text, QString::fromUtf8(u8"日本語"));
    EXPECT_EQ(text.reference, QPoint(400, 300));
    EXPECT_EQ(text.graphicsMode, kGraphicsModeCompatible);
    EXPECT_FLOAT_EQ(text.exScale, 10.0f);  // 0.01 mm per pixel at 10 pixels per mm
    // The size is asserted before the advances are used: one for each of the three characters,
    // which are one UTF-16 unit each.
    ASSERT_EQ(text.dx.size(), 3u);
    EXPECT_EQ(std::accumulate(text.dx.begin(), text.dx.end(), 0), extent.width());
    for (std::int32_t d : text.dx)
        EXPECT_GT(d, 0);
    // Turned by 90 degrees, the text runs upward from its reference point.
    const EmfRectL tb = textRecord->bounds.value();
    // The cell's height now runs right from x = 400 and its width up from y = 300. The bounds
    // include their last pixel, hence the 1 taken off the height and the width.
    EXPECT_LE(tb.left, 400);
    EXPECT_GE(tb.right, 400 + extent.height() - 1);
    EXPECT_LE(tb.top, 300 - extent.width() + 1);
    EXPECT_GE(tb.bottom, 300);

    // Picture.
    const EmfPicture& p = First(doc, kStretchDIBits)->picture.value();
    // Target and source stay separate: the picture is stored at its own 4 x 3 pixels and the
    // player stretches it to 8 x 6.
    EXPECT_EQ(QRect(p.xDest, p.yDest, p.cxDest, p.cyDest), QRect(500, 500, 8, 6));
    EXPECT_EQ(QRect(p.xSrc, p.ySrc, p.cxSrc, p.cySrc), QRect(0, 0, 4, 3));
    EXPECT_EQ(p.rop, kSrcCopy);
    EXPECT_EQ(p.usage, 0u);
    // Without transparency or a masking clip, 24 bits per pixel are enough; 32 are used when alpha
    // has to be carried.
    EXPECT_EQ(p.bitCount, 24);
    EXPECT_EQ(p.compression, 0u);
    EXPECT_GT(p.height, 0);  // bottom-up
    ASSERT_EQ(p.image.size(), QSize(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(ImagePixel(p.image, x, y), ColorValue(picture.Pixel(x, y))) << x << "," << y;
    EXPECT_EQ(First(doc, kSetStretchBltMode)->values[0], kColorOnColor);

    // EOF.
    EXPECT_EQ(doc.records.back().values, (std::vector<std::int64_t>{0, 16, 20}));
}

TEST(EmfRecorder, FrameFollowsTheBoundsWhenNotGiven)
{
    struct Case {
        const char* name;
        QRect box;  // drawn as a rectangle with a 1-pixel pen
    };
    // QRect built from two points includes both corners, so right() and bottom() give back exactly
    // the numbers written here.
    const Case cases[] = {
        {"near the origin", QRect(QPoint(0, 0), QPoint(99, 49))},
        {"inside", QRect(QPoint(120, 300), QPoint(130, 700))},
    };
    for (const Case& c : cases) {
        EmfRecorder rec(TestDevice());
        rec.Rectangle(c.box.left(), c.box.top(), c.box.right(), c.box.bottom());
        const EmfDocument doc = ReadBack(rec);
        // The bounds include their last pixel. For the second case they are (120, 300, 130, 700),
        // which makes the frame (1200, 3000, 1300, 7000).
        const EmfRectL b = doc.header.bounds;
        EXPECT_EQ(b, R(c.box.left(), c.box.top(), c.box.right(), c.box.bottom())) << c.name;
        // 10 pixels per millimetre: 10 hundredths of a millimetre per pixel.
        EXPECT_EQ(doc.header.frame, R(b.left * 10, b.top * 10, b.right * 10, b.bottom * 10)) << c.name;
    }
    // Nothing drawn: empty bounds and frame.
    EmfRecorder empty(TestDevice());
    const EmfDocument doc = ReadBack(empty);
    // With inclusive edges, a right edge of 0 would still hold one pixel, so emptiness is written
    // as -1.
    EXPECT_EQ(doc.header.bounds, R(0, 0, -1, -1));
    EXPECT_EQ(doc.header.frame, R(0, 0, -1, -1));
    EXPECT_EQ(Types(doc), (std::vector<std::uint32_t>{kHeader, kEof}));
    // Only the reserved slot 0, as no object was created.
    EXPECT_EQ(doc.header.handles, 1);
}

TEST(EmfRecorder, DeviceFromResolution)
{
    // 2480 pixels at 300 per inch are 2480 * 25.4 / 300 = 209.973 mm: rounded to 210 in whole
    // millimetres, and kept as 209973 in micrometres.
    const EmfDevice a4 = EmfDevice::AtResolution(2480, 3508, 300);
    EXPECT_EQ(a4.millimetres, QSize(210, 297));
    EXPECT_EQ(a4.micrometres, QSize(209973, 297011));
    // Sizes below one pixel are raised to 1, and a resolution of 0 must not end in a division by
    // zero. The millimetres stay at 1 or more as well.
    const EmfDevice odd = EmfDevice::AtResolution(0, -3, 0);
    EXPECT_EQ(odd.pixels, QSize(1, 1));
    EXPECT_GE(odd.millimetres.width(), 1);
}

TEST(EmfRecorder, PenStylesAndWidths)
{
    struct Case {
        const char* name;
        SurfacePen pen;
        std::optional<EmfPen> recorded;  // none: the stock null pen
    };
    // A plain pen record has no room for a dash pattern of its own, so the lengths 8 and 2 are
    // dropped while width and colour stay. Widths of 0 and below become 1.
    const Case cases[] = {
        {"solid", {0x123456, 2, PenStyle::Solid, {}}, EmfPen{kPenSolid, 2, 0x123456}},
        {"dash", {0, 1, PenStyle::Dash, {}}, EmfPen{kPenDash, 1, 0}},
        {"dot", {0, 1, PenStyle::Dot, {}}, EmfPen{kPenDot, 1, 0}},
        {"dash dot", {0, 1, PenStyle::DashDot, {}}, EmfPen{kPenDashDot, 1, 0}},
        {"dash dot dot", {0, 1, PenStyle::DashDotDot, {}}, EmfPen{kPenDashDotDot, 1, 0}},
        {"inside frame", {0, 5, PenStyle::InsideFrame, {}}, EmfPen{kPenInsideFrame, 5, 0}},
        {"custom dashes become solid", {0xFF, 4, PenStyle::Custom, {8, 2}}, EmfPen{kPenSolid, 4, 0xFF}},
        {"width 0 is one unit", {0, 0, PenStyle::Solid, {}}, EmfPen{kPenSolid, 1, 0}},
        {"negative width is one unit", {0, -7, PenStyle::Solid, {}}, EmfPen{kPenSolid, 1, 0}},
        {"high byte of the colour dropped", {0xFF00FF00, 1, PenStyle::Solid, {}}, EmfPen{kPenSolid, 1, 0x00FF00}},
        {"clear", {0, 3, PenStyle::Clear, {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        EmfRecorder rec(TestDevice());
        rec.SetPen(c.pen);
        // Setting a pen alone writes nothing; the line makes the recorder create and select it.
        rec.LineTo(10, 10);
        const EmfDocument doc = ReadBack(rec);
        const EmfRecord* created = First(doc, kCreatePen);
        if (c.recorded) {
            ASSERT_NE(created, nullptr) << c.name;
            EXPECT_EQ(created->pen->style, c.recorded->style) << c.name;
            EXPECT_EQ(created->pen->width, c.recorded->width) << c.name;
            EXPECT_EQ(created->pen->color, c.recorded->color) << c.name;
        } else {
            EXPECT_EQ(created, nullptr) << c.name;
            // The clear pen needs no object of its own: the first selection is already the stock
            // null pen.
            EXPECT_EQ(First(doc, kSelectObject)->values[0], kNullPen) << c.name;
        }
        EXPECT_TRUE(ObjectsLiveCorrectly(doc)) << c.name;
    }
}

TEST(EmfRecorder, BrushStyles)
{
    struct Case {
        BrushStyle style;
        std::optional<EmfBrush> recorded;  // none: no brush created
        std::optional<std::uint32_t> stock;
    };
    // Each hatched style needs both the hatched brush type and its own hatch number; the solid
    // brush leaves the number at 0. The clear style is the stock null brush, so no brush is
    // created for it.
    const Case cases[] = {
        {BrushStyle::Solid, EmfBrush{kBrushSolid, 0x00AA00, 0}, std::nullopt},
        {BrushStyle::Horizontal, EmfBrush{kBrushHatched, 0x00AA00, kHatchHorizontal}, std::nullopt},
        {BrushStyle::Vertical, EmfBrush{kBrushHatched, 0x00AA00, kHatchVertical}, std::nullopt},
        {BrushStyle::ForwardDiagonal, EmfBrush{kBrushHatched, 0x00AA00, kHatchForwardDiagonal}, std::nullopt},
        {BrushStyle::BackwardDiagonal, EmfBrush{kBrushHatched, 0x00AA00, kHatchBackwardDiagonal}, std::nullopt},
        {BrushStyle::Cross, EmfBrush{kBrushHatched, 0x00AA00, kHatchCross}, std::nullopt},
        {BrushStyle::DiagonalCross, EmfBrush{kBrushHatched, 0x00AA00, kHatchDiagonalCross}, std::nullopt},
        {BrushStyle::Clear, std::nullopt, kNullBrush},
    };
    for (const Case& c : cases) {
        EmfRecorder rec(TestDevice());
        rec.SetBrush(SurfaceBrush{0x00AA00, c.style});
        // A rectangle uses the brush, so this call gets it written; a line would not.
        rec.Rectangle(0, 0, 10, 10);
        const EmfDocument doc = ReadBack(rec);
        const EmfRecord* created = First(doc, kCreateBrushIndirect);
        if (c.recorded) {
            ASSERT_NE(created, nullptr);
            EXPECT_EQ(created->brush->style, c.recorded->style);
            EXPECT_EQ(created->brush->color, c.recorded->color);
            EXPECT_EQ(created->brush->hatch, c.recorded->hatch);
        } else {
            EXPECT_EQ(created, nullptr);
        }
        if (c.stock) {
            // The search covers every selection, because the position of the brush among pens and
            // stock objects does not matter here.
            bool selected = false;
            for (const EmfRecord* r : All(doc, kSelectObject))
                selected = selected || r->values[0] == *c.stock;
            EXPECT_TRUE(selected);
        }
        // The hatch gaps take the background: white and opaque by default,
        // which the device has already, so no mode record is needed.
        EXPECT_EQ(First(doc, kSetBkMode), nullptr);
    }
    // The default brush is the device's own white brush: nothing created.
    EmfRecorder rec(TestDevice());
    rec.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(First(ReadBack(rec), kCreateBrushIndirect), nullptr);
}

TEST(EmfRecorder, ModesAreWrittenOnlyWhenTheyChangeSomething)
{
    EmfRecorder rec(TestDevice());
    // Each line below checks one way of changing nothing or something: the recorder compares the
    // tools with what the device already has when a figure is drawn, not when a setter is called.
    rec.SetPenColor(0x0000FF);
    rec.LineTo(1, 1);
    rec.SetPenColor(0x0000FF);  // the same pen: nothing new
    // Copy is the mode a device starts with, so the second line follows the first with no record
    // in between.
    rec.SetRasterMode(RasterMode::Copy);
    rec.LineTo(2, 2);
    rec.SetRasterMode(RasterMode::Xor);
    rec.LineTo(3, 3);
    rec.SetRasterMode(RasterMode::NotXor);
    rec.SetRasterMode(RasterMode::Xor);  // only the last setting counts
    rec.LineTo(4, 4);
    // NotXor and the winding rule are both new to the device, so both records stand right before
    // the polygon.
    rec.SetRasterMode(RasterMode::NotXor);
    rec.SetPolygonFillRule(PolygonFillRule::Winding);
    const QPoint tri[] = {QPoint(0, 0), QPoint(9, 0), QPoint(0, 9)};
    rec.Polygon(tri);
    // The first pen is still selected when the second is created, so slot 1 is taken and the new
    // pen gets slot 2. The line after it starts with a move to (4, 4), where the last line ended;
    // the polygon did not change that position.
    rec.SetPenColor(0x00FF00);
    rec.LineTo(5, 5);
    const EmfDocument doc = ReadBack(rec);
    const std::vector<std::uint32_t> expected = {
        kHeader,
        kCreatePen, kSelectObject, kMoveToEx, kLineTo,  // from the position the device starts at
        kLineTo,
        kSetRop2, kMoveToEx, kLineTo,  // each line after another record starts with a move
        kLineTo,
        kSetRop2, kSetPolyFillMode, kPolygon,
        kCreatePen, kSelectObject, kDeleteObject, kMoveToEx, kLineTo,
        kSelectObject, kDeleteObject,
        kEof,
    };
    EXPECT_EQ(Types(doc), expected);
    const auto rops = All(doc, kSetRop2);
    // Five calls set the raster mode but only two records result, Xor before the third line and
    // NotXor before the polygon.
    EXPECT_EQ(rops[0]->values[0], kRopXorPen);
    EXPECT_EQ(rops[1]->values[0], kRopNotXorPen);
    EXPECT_EQ(First(doc, kSetPolyFillMode)->values[0], kWinding);
    // The first pen (slot 1) is deleted once the second replaces it.
    EXPECT_EQ(All(doc, kCreatePen)[1]->values[0], 2);
    EXPECT_EQ(All(doc, kDeleteObject)[0]->values[0], 1);
    EXPECT_TRUE(ObjectsLiveCorrectly(doc));
}

TEST(EmfRecorder, EveryLineFollowsItsMoveOrAnotherLine)
{
    // A pen, a mode or a saved state changed between a move and its line,
    // or between two lines: the move is written after the change, so that
    // readers that draw a path from a move and the lines right after it see
    // every line.
    EmfRecorder rec(TestDevice());
    // The move is held back until something is drawn from it, so it comes out after the pen
    // although it was called before.
    rec.MoveTo(10, 10);
    rec.SetPenColor(0x0000FF);
    rec.LineTo(20, 10);
    rec.SetPenColor(0x00FF00);
    rec.LineTo(20, 20);
    rec.LineTo(10, 20);
    rec.MoveTo(30, 30);
    rec.MoveTo(40, 40);  // only the last move counts
    rec.SetRasterMode(RasterMode::Xor);
    // The curve ends at (43, 40), which becomes the current position that SaveDC keeps.
    const QPoint curve[] = {QPoint(41, 40), QPoint(42, 40), QPoint(43, 40)};
    EXPECT_TRUE(rec.PolyBezierTo(curve));
    rec.SaveDC();
    rec.LineTo(50, 50);
    // Takes the current position back from (50, 50) to (43, 40), so the next line starts where the
    // saved one started.
    rec.RestoreDC();
    rec.LineTo(60, 60);
    const EmfDocument doc = ReadBack(rec);
    std::vector<std::pair<std::uint32_t, QPoint>> path;
    // Starts at 1, as record 0 is the header and each record is compared with the one before it.
    for (std::size_t i = 1; i < doc.records.size(); ++i) {
        const EmfRecord& r = doc.records[i];
        if (r.type == kLineTo || r.type == kPolyBezierTo) {
            const std::uint32_t before = doc.records[i - 1].type;
            EXPECT_TRUE(before == kMoveToEx || before == kLineTo || before == kPolyBezierTo) << i;
        }
        // Curves are left out of the list, which is why two moves follow each other in the
        // expected path: the first starts the curve, the second the line after SaveDC.
        if (r.type == kMoveToEx || r.type == kLineTo)
            path.emplace_back(r.type, r.points[0]);
    }
    const std::vector<std::pair<std::uint32_t, QPoint>> expected = {
        {kMoveToEx, {10, 10}}, {kLineTo, {20, 10}},  // after the first pen
        {kMoveToEx, {20, 10}}, {kLineTo, {20, 20}},  // after the second
        {kLineTo, {10, 20}},                         // no change: no move
        {kMoveToEx, {40, 40}},                       // before the curve, after the raster mode
        {kMoveToEx, {43, 40}}, {kLineTo, {50, 50}},  // after SAVEDC
        {kMoveToEx, {43, 40}}, {kLineTo, {60, 60}},  // after RESTOREDC, from the restored position
    };
    EXPECT_EQ(path, expected);
}

TEST(EmfRecorder, BackgroundOnlyWhereGapsShow)
{
    struct Case {
        const char* name;
        PenStyle pen;
        BrushStyle brush;
        bool fill;
        bool expectBackground;
    };
    // The background colour shows between dashes and between hatch lines only. With a solid pen
    // and brush, or a hatch that a line never touches, it cannot be seen, so no record is
    // expected.
    const Case cases[] = {
        {"solid line", PenStyle::Solid, BrushStyle::Solid, false, false},
        {"dashed line", PenStyle::Dash, BrushStyle::Solid, false, true},
        {"solid fill", PenStyle::Solid, BrushStyle::Solid, true, false},
        {"hatched fill", PenStyle::Solid, BrushStyle::Cross, true, true},
        {"hatch unused by a line", PenStyle::Solid, BrushStyle::Cross, false, false},
    };
    for (const Case& c : cases) {
        EmfRecorder rec(TestDevice());
        rec.SetBackgroundColor(0x0000FF);
        rec.SetPenStyle(c.pen);
        rec.SetBrushStyle(c.brush);
        if (c.fill)
            rec.Rectangle(0, 0, 5, 5);
        else
            rec.LineTo(5, 5);
        const EmfDocument doc = ReadBack(rec);
        const EmfRecord* bk = First(doc, kSetBkColor);
        EXPECT_EQ(bk != nullptr, c.expectBackground) << c.name;
        if (bk) {
            EXPECT_EQ(bk->values[0], 0x0000FF) << c.name;
        }
    }
}

TEST(EmfRecorder, ShapesAndPixels)
{
    EmfRecorder rec(TestDevice());
    rec.SetPenColor(0x111111);
    // The corners are inclusive: 30 and 40 are still filled. The null pen leaves out a rectangle's
    // far edges, so the record must reach to 31 and 41.
    rec.FillRect(10, 20, 30, 40);                  // brush, no pen
    rec.SetRasterMode(RasterMode::Xor);
    // The caller's Xor is set aside for this fill. The device is still in copy mode because no
    // figure has used Xor yet, so no mode record is needed either.
    rec.FillRect(50, 50, 60, 60, 0x00FFFF);         // its own colour, copy mode
    rec.FillRect(5, 5, 5, 9);                       // empty: nothing
    // First figure to need the caller's pen and Xor, which the coloured fill must not have
    // changed.
    rec.LineTo(70, 70);                             // the caller's pen and mode again
    rec.SetPixel(3, 4, 0xFF123456);
    const QPoint bezier[] = {QPoint(0, 0), QPoint(10, 30), QPoint(20, 30), QPoint(30, 0)};
    EXPECT_TRUE(rec.PolyBezier(bezier));
    // One curve takes a start and three more points, so three points are refused and nothing is
    // written.
    EXPECT_FALSE(rec.PolyBezier(std::span(bezier, 3)));
    rec.MoveTo(100, 100);
    // The current position (100, 100) is the start, so three points suffice here; the last of
    // them, (30, 0), becomes the new position. Two points fail, not being a multiple of 3.
    EXPECT_TRUE(rec.PolyBezierTo(std::span(bezier).subspan(1)));
    EXPECT_EQ(rec.CurrentPosition(), QPoint(30, 0));
    EXPECT_FALSE(rec.PolyBezierTo(std::span(bezier, 2)));
    const QPoint one[] = {QPoint(1, 1)};
    rec.Polyline(one);  // a single point draws nothing
    const QPoint rings[] = {QPoint(0, 0), QPoint(100, 0), QPoint(100, 100), QPoint(0, 100),
                            QPoint(25, 25), QPoint(75, 25), QPoint(50, 75)};
    const int counts[] = {4, 3};
    EXPECT_TRUE(rec.PolyPolygon(rings, counts));
    // The counts must use up the points exactly: 4 + 2 = 6 leaves one of the seven over, so the
    // call is refused.
    const int wrong[] = {4, 2};
    EXPECT_FALSE(rec.PolyPolygon(rings, wrong));
    // These add up to 7, but a ring of a single point encloses nothing and is refused as well.
    const int tooSmall[] = {6, 1};
    EXPECT_FALSE(rec.PolyPolygon(rings, tooSmall));
    const EmfDocument doc = ReadBack(rec);
    EXPECT_TRUE(ObjectsLiveCorrectly(doc));

    const auto rects = All(doc, kRectangle);
    // Two of the three fills are recorded; the empty one from x = 5 to x = 5 leaves no record.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0]->box, R(10, 20, 31, 41));  // a pen-less rectangle leaves out its far edges
    EXPECT_EQ(rects[1]->box, R(50, 50, 61, 61));
    const auto brushes = All(doc, kCreateBrushIndirect);
    // Only the coloured fill creates a brush. The first fill uses the default white one, which the
    // device has as a stock object.
    ASSERT_EQ(brushes.size(), 1u);
    EXPECT_EQ(brushes[0]->brush->color, 0x00FFFFu);
    // The copy mode of the coloured fill, then the caller's xor for the line.
    const auto rops = All(doc, kSetRop2);
    ASSERT_EQ(rops.size(), 1u);
    // Offsets show the order in the file: the mode comes after the coloured fill and before the
    // line.
    EXPECT_GT(rops[0]->offset, rects[1]->offset);
    EXPECT_LT(rops[0]->offset, First(doc, kLineTo)->offset);
    EXPECT_EQ(rops[0]->values[0], kRopXorPen);

    const EmfRecord* pixel = First(doc, kSetPixelV);
    EXPECT_EQ(pixel->points[0], QPoint(3, 4));
    EXPECT_EQ(pixel->values[0], 0x123456);
    EXPECT_EQ(First(doc, kPolyBezier)->points.size(), 4u);
    EXPECT_EQ(First(doc, kPolyBezierTo)->points.size(), 3u);
    EXPECT_EQ(First(doc, kPolyline), nullptr);
    const EmfRecord* pp = First(doc, kPolyPolygon);
    EXPECT_EQ(pp->counts, (std::vector<std::uint32_t>{4, 3}));
    EXPECT_EQ(pp->points.size(), 7u);
    EXPECT_EQ(pp->points[6], QPoint(50, 75));
    EXPECT_EQ(pp->bounds, R(0, 0, 100, 100));
}

TEST(EmfRecorder, MappingToDeviceUnits)
{
    EmfRecorder rec(TestDevice());
    // Page pixels with y up, as the page output maps them.
    rec.SetMapMode(MapMode::Anisotropic);
    // Together with the viewport extent this is a scale of 1 with y turned round, and the origin
    // at 800 moves the result back onto the device.
    EXPECT_TRUE(rec.SetWindowExt(1000, 1000));
    EXPECT_TRUE(rec.SetViewportExt(1000, -1000));
    rec.SetViewportOrg(0, 800);
    // A zero extent would leave no usable scale. Both calls are refused, leave the mapping as it
    // was and write no record, as the list below confirms.
    EXPECT_FALSE(rec.SetWindowExt(0, 5));
    EXPECT_FALSE(rec.SetViewportExt(5, 0));
    EXPECT_EQ(rec.LogicalToDevice(QPoint(100, 100)), QPoint(100, 700));
    rec.MoveTo(0, 0);
    rec.LineTo(100, 100);
    rec.SetMapMode(MapMode::Isotropic);
    EXPECT_TRUE(rec.SetWindowExt(100, 100));
    // The scales are 2 across and 4 down. Isotropic mapping takes the smaller for both and keeps
    // each axis's direction.
    EXPECT_TRUE(rec.SetViewportExt(200, -400));  // equal units: the smaller scale, 2
    rec.SetViewportOrg(0, 0);
    rec.SetWindowOrg(10, 10);
    // (20 - 10) * 2 = 20 across and -(20 - 10) * 2 = -20 down, with the viewport origin back at 0.
    EXPECT_EQ(rec.LogicalToDevice(QPoint(20, 20)), QPoint(20, -20));
    rec.SetMapMode(MapMode::Text);
    // The call succeeds and is recorded, but one unit stays one pixel. The window origin (10, 10)
    // still counts, so (20, 20) gives (10, 10).
    EXPECT_TRUE(rec.SetWindowExt(7, 7));  // ignored by a device in text mode
    EXPECT_EQ(rec.LogicalToDevice(QPoint(20, 20)), QPoint(10, 10));
    const EmfDocument doc = ReadBack(rec);

    // Mapping calls are written at once: those after the line appear although nothing is drawn
    // under them. The pen's deletion comes at the end, when the recorder finishes.
    const std::vector<std::uint32_t> expected = {
        kHeader, kSetMapMode, kSetWindowExtEx, kSetViewportExtEx, kSetViewportOrgEx,
        kCreatePen, kSelectObject, kMoveToEx, kLineTo,
        kSetMapMode, kSetWindowExtEx, kSetViewportExtEx, kSetViewportOrgEx, kSetWindowOrgEx,
        kSetMapMode, kSetWindowExtEx,
        kSelectObject, kDeleteObject, kEof,
    };
    EXPECT_EQ(Types(doc), expected);
    // 8 is the Windows number of the anisotropic mode and 7, checked below, that of the isotropic
    // one.
    EXPECT_EQ(doc.records[1].values[0], 8);
    EXPECT_EQ(doc.records[2].points[0], QPoint(1000, 1000));
    EXPECT_EQ(doc.records[3].points[0], QPoint(1000, -1000));
    EXPECT_EQ(doc.records[4].points[0], QPoint(0, 800));
    EXPECT_EQ(doc.records[9].values[0], 7);
    EXPECT_EQ(doc.records[13].points[0], QPoint(10, 10));
    // The line in device units: y flipped about 800.
    EXPECT_EQ(doc.header.bounds, R(0, 700, 100, 800));
}

TEST(EmfRecorder, ClipRegionsInDeviceUnits)
{
    EmfRecorder rec(TestDevice());
    EXPECT_FALSE(rec.HasClip());
    EXPECT_EQ(rec.ClipBox(), QRect(0, 0, 1000, 800));
    // Two separate squares, pixels 10 .. 29 and 50 .. 59 in both directions; the box around them
    // is 10 .. 59, that is 50 wide.
    rec.SetClipRegion(QRegion(10, 10, 20, 20) + QRegion(50, 50, 10, 10));
    EXPECT_EQ(rec.ClipBox(), QRect(10, 10, 50, 50));
    rec.Rectangle(0, 0, 100, 100);  // bounds trimmed to the clip box
    // The result is the old box 10 .. 59 cut to 0 .. 39, so 10 .. 39 with a width of 30. It is not
    // narrowed to the square that ends at 29.
    rec.IntersectClipRect(0, 0, 40, 40);
    EXPECT_EQ(rec.ClipBox(), QRect(10, 10, 30, 30));
    rec.ClearClip();
    EXPECT_FALSE(rec.HasClip());
    // An empty region is a clip that hides everything, the opposite of ClearClip. The rectangle
    // drawn under it is recorded but adds nothing to the bounds.
    rec.SetClipRegion(QRegion());  // nothing visible
    rec.Rectangle(500, 500, 600, 600);
    EXPECT_TRUE(rec.HasClip());
    EXPECT_TRUE(rec.ClipBox().isEmpty());
    const EmfDocument doc = ReadBack(rec);

    const auto regions = All(doc, kExtSelectClipRgn);
    ASSERT_EQ(regions.size(), 3u);
    // Regions carry exclusive right and bottom edges: pixels 10 .. 29 are written as 10 and 30.
    // The header's bounds are inclusive, so the same box ends at 59 there and at 60 here.
    const EmfRegion& two = regions[0]->region.value();
    EXPECT_EQ(two.mode, kRgnCopy);
    EXPECT_FALSE(two.isDefault);
    EXPECT_EQ(two.bound, R(10, 10, 60, 60));
    EXPECT_EQ(two.rects, (std::vector<EmfRectL>{R(10, 10, 30, 30), R(50, 50, 60, 60)}));
    // A default region takes the clip away. An empty list of rectangles alone would not tell this
    // apart from a clip that hides everything, so both flags are checked.
    EXPECT_TRUE(regions[1]->region->isDefault);
    EXPECT_TRUE(regions[2]->region->rects.empty());
    EXPECT_FALSE(regions[2]->region->isDefault);
    EXPECT_EQ(First(doc, kIntersectClipRect)->box, R(0, 0, 40, 40));
    EXPECT_EQ(doc.header.bounds, R(10, 10, 59, 59));
}

TEST(EmfRecorder, ClipRegionsOfSeveralRectanglesAreWrittenAsAPathToo)
{
    // A triangle's pixels under the page mapping (y up): its rectangles,
    // written as a clip path in logical units, select the same pixels.
    EmfRecorder rec(TestDevice());
    MapYUp(rec);
    const QPoint triangle[] = {QPoint(100, 100), QPoint(300, 100), QPoint(100, 250)};
    // The triangle is given in logical units, the region comes back in device pixels; its slanted
    // side splits it into many rectangles.
    const QRegion region = rec.PolygonRegion(triangle, PolygonFillRule::Alternate);
    ASSERT_GT(region.rectCount(), 10);
    // Leaves the device with the winding rule, so that the clip path has to switch to the
    // alternate rule before it is drawn.
    rec.SetPolygonFillRule(PolygonFillRule::Winding);
    rec.Polygon(triangle);
    rec.SetClipRegion(region);
    rec.SetClipRegion(QRegion(10, 10, 50, 50));  // one rectangle: the region alone
    rec.ClearClip();
    const EmfDocument doc = ReadBack(rec);
    std::vector<std::uint32_t> types = Types(doc);
    const auto region1 = std::find(types.begin(), types.end(), kExtSelectClipRgn);
    ASSERT_NE(region1, types.end());
    // Keeps the copy of eight records from running past the end of the list.
    ASSERT_GE(types.end() - region1, 8);
    EXPECT_EQ(std::vector<std::uint32_t>(region1, region1 + 8),
              (std::vector<std::uint32_t>{kExtSelectClipRgn, kSetPolyFillMode, kBeginPath, kPolyPolygon, kEndPath,
                                          kSelectClipPath, kExtSelectClipRgn, kExtSelectClipRgn}));
    // The region's index; the records of its path are then found at fixed distances behind it.
    const std::size_t at = std::size_t(region1 - types.begin());
    EXPECT_EQ(doc.records[at + 1].values[0], kAlternate);
    EXPECT_EQ(doc.records[at + 5].values[0], kRgnCopy);
    const EmfRecord& path = doc.records[at + 3];
    surface_raster::Contours contours;
    // Index of the current ring's first point, as all rings share one list of points. With counts
    // 4 and 4, the rings start at 0 and 4.
    std::size_t next = 0;
    for (std::uint32_t n : path.counts) {
        std::vector<QPointF> contour;
        for (std::uint32_t i = 0; i < n; ++i)
            contour.push_back(QPointF(rec.LogicalToDevice(path.points[next + i])));
        next += n;
        contours.push_back(contour);
    }
    // The path's points are logical, so they were mapped to the device first. Filled again there,
    // they must give the very region the recorder was handed.
    EXPECT_EQ(surface_raster::ContoursToRegion(contours, PolygonFillRule::Alternate, QRect(0, 0, 1000, 800)), region);
}

TEST(EmfRecorder, IntersectClipRectFollowsTheMapping)
{
    EmfRecorder rec(TestDevice());
    rec.SetMapMode(MapMode::Anisotropic);
    rec.SetWindowExt(1, 1);
    rec.SetViewportExt(2, -2);
    rec.SetViewportOrg(0, 800);
    rec.IntersectClipRect(10, 10, 20, 30);
    // With a scale of 2 and y turned about 800, x runs from 20 to 40 and y from 800 - 60 = 740 to
    // 800 - 20 = 780. The far edges are excluded, so the last pixels are 39 and 779.
    EXPECT_EQ(rec.ClipBox(), QRect(QPoint(20, 740), QPoint(39, 779)));
    // Left and right are equal, which leaves no pixel; the clip must end up empty and must not
    // fall back to no clip.
    rec.IntersectClipRect(5, 5, 5, 50);  // empty: nothing visible
    EXPECT_TRUE(rec.ClipBox().isEmpty());
}

TEST(EmfRecorder, PolygonRegionMatchesTheSurfaceInDeviceUnits)
{
    const QPoint logical[] = {QPoint(10, 10), QPoint(60, 15), QPoint(30, 50)};
    DrawingSurface surface(1000, 800);
    {
        EmfRecorder rec(TestDevice());
        // In the default text mode logical and device units are the same, so both classes must
        // give the same region for the same points.
        EXPECT_EQ(rec.PolygonRegion(logical, PolygonFillRule::Alternate),
                  surface.PolygonRegion(logical, PolygonFillRule::Alternate));
    }
    EmfRecorder rec(TestDevice());
    rec.SetMapMode(MapMode::Anisotropic);
    rec.SetWindowExt(1, 1);
    rec.SetViewportExt(2, -2);
    rec.SetViewportOrg(0, 800);
    // The surface has no such mapping, so its points are converted first: (10, 10) becomes (20,
    // 800 - 20). The recorder takes the logical points and has to reach the same region.
    std::vector<QPoint> device;
    for (QPoint p : logical)
        device.push_back(LogicalToDevice(rec, p));
    EXPECT_EQ(device[0], QPoint(20, 780));
    EXPECT_EQ(rec.PolygonRegion(logical, PolygonFillRule::Winding),
              surface.PolygonRegion(device, PolygonFillRule::Winding));
    EXPECT_EQ(LogicalToDevice(surface, QPoint(7, 8)), QPoint(7, 8));
}

TEST(EmfRecorder, SavedStatesKeepTheirObjectsAlive)
{
    EmfRecorder rec(TestDevice());
    rec.SetPenColor(0x0000FF);
    rec.LineTo(1, 1);  // pen 1
    // Keeps pen 1 selected in the saved state, so the recorder may not delete it when pen 2 takes
    // its place, nor give its slot away.
    rec.SaveDC();
    rec.SetPenColor(0x00FF00);
    rec.SetMapMode(MapMode::Anisotropic);
    rec.SetViewportExt(2, 2);
    rec.SetClipRegion(QRegion(0, 0, 5, 5));
    rec.LineTo(2, 2);  // pen 2; pen 1 stays, the saved state holds it
    rec.SaveDC();
    rec.SetPenColor(0xFF0000);
    rec.LineTo(3, 3);  // pen 3; pen 2 stays too
    // Tools, mapping and clip come back together with the pen. The checks after both restores look
    // at each of these.
    EXPECT_TRUE(rec.RestoreDC());
    EXPECT_EQ(rec.Pen().color, 0x00FF00u);
    rec.LineTo(4, 4);  // pen 2 is selected again: nothing new
    EXPECT_TRUE(rec.RestoreDC());
    EXPECT_EQ(rec.Pen().color, 0x0000FFu);
    EXPECT_EQ(rec.GetMapMode(), MapMode::Text);
    EXPECT_FALSE(rec.HasClip());
    EXPECT_EQ(rec.LogicalToDevice(QPoint(3, 3)), QPoint(3, 3));
    // Both saved states are used up, so there is nothing to go back to; the call reports this and
    // writes no record.
    EXPECT_FALSE(rec.RestoreDC());
    rec.LineTo(5, 5);  // pen 1 again
    rec.SaveDC();      // left open: closed by Finish
    const EmfDocument doc = ReadBack(rec);
    EXPECT_TRUE(ObjectsLiveCorrectly(doc));
    EXPECT_EQ(All(doc, kCreatePen).size(), 3u);
    // Three saves and three restores: two pairs from the calls above, and the last state, closed
    // by Finish.
    EXPECT_EQ(All(doc, kSaveDC).size(), 3u);
    EXPECT_EQ(All(doc, kRestoreDC).size(), 3u);
    // -1 stands for the most recently saved state.
    EXPECT_EQ(First(doc, kRestoreDC)->values[0], -1);
    // Slot 0 and three pens. None of the slots could be used twice, since each pen was still held
    // when the next one was created.
    EXPECT_EQ(doc.header.handles, 4);
}

TEST(EmfRecorder, TextAdvancesAndAttributes)
{
    EmfRecorder rec(TestDevice());
    SurfaceFont font;
    font.height = -30;
    font.faceName = QStringLiteral("IPAGothic");
    rec.SetFont(font);
    rec.SetTextAlign(TextAlignCenter | TextAlignBaseline);
    rec.SetBackgroundColor(0x00FFFF);
    // Four characters in five UTF-16 units, as the one outside the basic plane takes two. The
    // first unit of that pair gets the whole advance and the second 0, so the sum still equals the
    // text's width.
    const QString mixed = QStringLiteral("a") + QString::fromUcs4(U"\U00020BB7", 1) + QStringLiteral("Wb");
    rec.TextOut(100, 100, mixed);
    rec.TextOut(100, 200, QString());  // nothing
    // Setting an equal font again must not create a second font object.
    rec.SetFont(font);
    rec.TextOut(100, 300, QStringLiteral("ii"));  // the same font again
    const QSize extent = rec.TextExtent(mixed);
    const EmfDocument doc = ReadBack(rec);
    EXPECT_TRUE(ObjectsLiveCorrectly(doc));
    EXPECT_EQ(All(doc, kExtCreateFontIndirectW).size(), 1u);
    EXPECT_EQ(First(doc, kSetTextAlign)->values[0], TextAlignCenter | TextAlignBaseline);
    EXPECT_EQ(First(doc, kSetBkColor)->values[0], 0x00FFFF);  // opaque text cells
    const auto texts = All(doc, kExtTextOutW);
    ASSERT_EQ(texts.size(), 2u);
    const EmfText& t = texts[0]->text.value();
    EXPECT_EQ(t.text, mixed);
    ASSERT_EQ(t.dx.size(), 5u);  // one advance per UTF-16 unit
    EXPECT_EQ(t.dx[2], 0);       // the second half of the pair
    EXPECT_GT(t.dx[1], 0);
    EXPECT_EQ(std::accumulate(t.dx.begin(), t.dx.end(), 0), extent.width());
    EXPECT_EQ(texts[1]->text->text, QStringLiteral("ii"));
}

TEST(EmfRecorder, LongFaceNamesAreCutWhole)
{
    struct Case {
        QString face;
        QString recorded;
    };
    // A Windows font record has 32 units for the face name, its closing zero included, so 31 are
    // the most that fit.
    const QString thirtyOne(31, QLatin1Char('x'));
    const QString pair = QString::fromUcs4(U"\U00020BB7", 1);
    // In the third case 30 letters and a pair make 32 units. Cutting at 31 would leave half of the
    // pair, so all of it is dropped and 30 remain.
    const Case cases[] = {
        {thirtyOne, thirtyOne},
        {thirtyOne + "yz", thirtyOne},
        {QString(30, QLatin1Char('x')) + pair, QString(30, QLatin1Char('x'))},  // the pair would be split
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        EmfRecorder rec(TestDevice());
        SurfaceFont font;
        font.faceName = c.face;
        rec.SetFont(font);
        rec.TextOut(0, 0, QStringLiteral("a"));
        EXPECT_EQ(First(ReadBack(rec), kExtCreateFontIndirectW)->font->faceName, c.recorded);
    }
}

TEST(EmfRecorder, TextBoundsInDeviceUnits)
{
    EmfRecorder rec(TestDevice());
    rec.SetMapMode(MapMode::Anisotropic);
    rec.SetWindowExt(1, 1);
    rec.SetViewportExt(2, 2);
    SurfaceFont font;
    font.height = -20;
    rec.SetFont(font);
    rec.TextOut(50, 50, QStringLiteral("Hello"));
    const QSize extent = rec.TextExtent(QStringLiteral("Hello"));
    const EmfDocument doc = ReadBack(rec);
    const EmfRecord* t = First(doc, kExtTextOutW);
    EXPECT_EQ(t->text->reference, QPoint(50, 50));  // logical
    const EmfRectL b = t->bounds.value();
    EXPECT_EQ(b.left, 100);
    EXPECT_EQ(b.top, 100);
    // The extent is in logical units, so it counts twice on the device. The tolerance takes up
    // rounding and the inclusive edge.
    EXPECT_NEAR(b.right, 100 + 2 * extent.width(), 2);
    EXPECT_NEAR(b.bottom, 100 + 2 * extent.height(), 2);
    // Hundredths of a millimetre per logical unit: 10 per pixel times 2 pixels per unit.
    EXPECT_FLOAT_EQ(t->text->exScale, 20.0f);
}

TEST(EmfRecorder, TurnedTextUnderAFlippedMappingIsWrittenInDeviceUnits)
{
    // Page pixels with y up at 2 device pixels per unit: a text turned by
    // 30 degrees counterclockwise on the device has the escapement -300 in
    // these logical units. Players differ in how they turn such a font, so
    // it goes out in device units, where they all agree.
    EmfRecorder rec(TestDevice());
    // One unit is 2 pixels here, so the text's reference point (100, 300) lies at (200, 800 - 600)
    // on the device.
    MapYUp(rec, 2);
    SurfaceFont turned;
    turned.height = 20;
    turned.width = -10;
    turned.escapement = -300;
    turned.faceName = QStringLiteral("IPAGothic");
    rec.SetFont(turned);
    rec.SetTextColor(0x0000FF);
    rec.SetTextAlign(TextAlignCenter | TextAlignTop);
    rec.TextOut(100, 300, QStringLiteral("A"));
    SurfaceFont upright = turned;
    upright.escapement = 0;
    rec.SetFont(upright);
    rec.TextOut(100, 100, QStringLiteral("B"));  // upright: as it is
    // Half a turn looks the same whichever way a player turns the font, so this angle can stay in
    // logical units.
    turned.escapement = -1800;
    rec.SetFont(turned);
    rec.TextOut(100, 50, QStringLiteral("C"));  // upside down either way: as it is
    const EmfDocument doc = ReadBack(rec);
    EXPECT_TRUE(ObjectsLiveCorrectly(doc));

    // Finds the one saved state in the file; the records of the turned text are then checked by
    // their distance from it.
    std::size_t save = 0;
    while (save < doc.records.size() && doc.records[save].type != kSaveDC)
        ++save;
    ASSERT_LT(save + 7, doc.records.size());
    const std::vector<std::uint32_t> block = {kSaveDC, kSetViewportExtEx, kSetWindowExtEx, kSetViewportOrgEx,
                                              kExtCreateFontIndirectW, kSelectObject, kExtTextOutW, kRestoreDC};
    for (std::size_t i = 0; i < block.size(); ++i)
        EXPECT_EQ(doc.records[save + i].type, block[i]) << i;
    // Colour and alignment before the block, so that they stay selected.
    EXPECT_EQ(Types(doc)[save - 2], kSetTextColor);
    EXPECT_EQ(Types(doc)[save - 1], kSetTextAlign);
    // Equal window and viewport extents give one unit per pixel with y down. The viewport origin
    // then puts the text's reference point at (0, 0), which is why the text record holds that
    // point.
    EXPECT_EQ(doc.records[save + 1].points[0], QPoint(1000, 800));  // equal extents: device units
    EXPECT_EQ(doc.records[save + 2].points[0], QPoint(1000, 800));
    EXPECT_EQ(doc.records[save + 3].points[0], QPoint(200, 200));  // the reference point on the device
    const EmfFont& device = doc.records[save + 4].font.value();
    // The flipped y axis reverses the angle, so -300 becomes 300.
    EXPECT_EQ(device.escapement, 300);
    EXPECT_EQ(device.orientation, 300);
    // Sizes are doubled by the mapping: 20 gives 40, and the width's magnitude 10 gives 20.
    EXPECT_EQ(device.height, 40);
    EXPECT_EQ(device.width, 20);
    const EmfText& a = doc.records[save + 6].text.value();
    EXPECT_EQ(a.text, QStringLiteral("A"));
    EXPECT_EQ(a.reference, QPoint(0, 0));
    EXPECT_EQ(doc.records[save + 8].type, kDeleteObject);  // the device font, once restored

    // The other two texts in logical units, after the block.
    const auto fonts = All(doc, kExtCreateFontIndirectW);
    // One font for each text. The turned font appears only in its device form and is not created
    // in logical units as well.
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[1]->font->escapement, 0);
    EXPECT_EQ(fonts[1]->font->height, 20);
    EXPECT_EQ(fonts[2]->font->escapement, -1800);
    const auto texts = All(doc, kExtTextOutW);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1]->text->reference, QPoint(100, 100));
    EXPECT_EQ(texts[2]->text->reference, QPoint(100, 50));
    EXPECT_EQ(All(doc, kSaveDC).size(), 1u);
    // The text's cell on the device: below and right of the reference point,
    // turned up to the right.
    const EmfRectL b = texts[0]->bounds.value();
    EXPECT_LE(b.left, 200);
    EXPECT_GE(b.bottom, 200 + 30);
    EXPECT_LE(b.top, 200);
    // The recorder's overall bounds must take in the text as it lies on the device, not at its
    // logical place.
    EXPECT_TRUE(rec.Bounds().contains(QPoint(200, 210)));
}

TEST(EmfRecorder, PictureCopies)
{
    const DrawingSurface picture = Picture(4, 4);
    struct Case {
        const char* name;
        QRect source;  // x, y, width, height as passed (may be negative)
        QRect target;
        CopyMode mode;
        bool recorded;
        QRect dest;       // recorded target
        QRect part;       // recorded part of the picture
        bool mirrorX;
    };
    // A negative width starts at the far side, so 20 with -8 covers 12 .. 19. In the fourth case
    // the source begins at column 2 and is 4 wide, but only 2 columns exist: at 2 target pixels
    // each, the recorded target shrinks from 8 to 4.
    const Case cases[] = {
        {"whole, stretched", QRect(0, 0, 4, 4), QRect(10, 10, 8, 8), CopyMode::Copy, true, QRect(10, 10, 8, 8),
         QRect(0, 0, 4, 4), false},
        {"mirrored by the target", QRect(0, 0, 4, 4), QRect(20, 10, -8, 4), CopyMode::Copy, true,
         QRect(12, 10, 8, 4), QRect(0, 0, 4, 4), true},
        {"mirrored by the source", QRect(4, 0, -4, 4), QRect(12, 10, 8, 4), CopyMode::Copy, true,
         QRect(12, 10, 8, 4), QRect(0, 0, 4, 4), true},
        {"partly beyond the picture", QRect(2, 0, 4, 4), QRect(0, 0, 8, 8), CopyMode::Copy, true,
         QRect(0, 0, 4, 8), QRect(2, 0, 2, 4), false},
        {"wholly beyond the picture", QRect(5, 5, 4, 4), QRect(0, 0, 8, 8), CopyMode::Copy, false, QRect(),
         QRect(), false},
        {"and", QRect(1, 1, 2, 2), QRect(0, 0, 2, 2), CopyMode::And, true, QRect(0, 0, 2, 2), QRect(1, 1, 2, 2),
         false},
        {"or", QRect(0, 0, 3, 1), QRect(0, 0, 3, 1), CopyMode::Or, true, QRect(0, 0, 3, 1), QRect(0, 0, 3, 1),
         false},
        {"not copy", QRect(0, 0, 1, 1), QRect(0, 0, 1, 1), CopyMode::NotCopy, true, QRect(0, 0, 1, 1),
         QRect(0, 0, 1, 1), false},
        {"empty target", QRect(0, 0, 4, 4), QRect(0, 0, 0, 4), CopyMode::Copy, false, QRect(), QRect(), false},
    };
    // The raster operation expected in the record for each copy mode; a mode missing here would
    // make at() throw.
    const std::map<CopyMode, std::uint32_t> rops = {{CopyMode::Copy, kSrcCopy},
                                                    {CopyMode::And, kSrcAnd},
                                                    {CopyMode::Or, kSrcPaint},
                                                    {CopyMode::NotCopy, kNotSrcCopy}};
    for (const Case& c : cases) {
        EmfRecorder rec(TestDevice());
        // QRect cannot hold a negative width: pass the raw numbers.
        const int sw = c.source.width(), tw = c.target.width();
        rec.CopyFrom(picture, c.source.x(), c.source.y(), sw, c.source.height(), c.target.x(), c.target.y(), tw,
                     c.target.height(), c.mode);
        const EmfDocument doc = ReadBack(rec);
        const EmfRecord* r = First(doc, kStretchDIBits);
        // Asserts both ways: a copy with nothing to show must leave no record, and all others must
        // leave one.
        ASSERT_EQ(r != nullptr, c.recorded) << c.name;
        if (!r)
            continue;
        const EmfPicture& p = r->picture.value();
        EXPECT_EQ(QRect(p.xDest, p.yDest, p.cxDest, p.cyDest), c.dest) << c.name;
        EXPECT_EQ(p.rop, rops.at(c.mode)) << c.name;
        // The stored image is the used part at its own size, and the pixel loops below rely on
        // that size.
        ASSERT_EQ(p.image.size(), c.part.size()) << c.name;
        for (int y = 0; y < c.part.height(); ++y)
            for (int x = 0; x < c.part.width(); ++x) {
                // A mirrored copy keeps a positive width in the record and has its pixels stored
                // in reverse: for columns 0 .. 3, recorded column 0 holds the picture's column 3.
                const int sx = c.mirrorX ? c.part.right() - x : c.part.left() + x;
                EXPECT_EQ(ImagePixel(p.image, x, y), ColorValue(picture.Pixel(sx, c.part.top() + y)))
                    << c.name << " " << x << "," << y;
            }
    }
}

TEST(EmfRecorder, PicturesAreWrittenAsTheDeviceShowsThem)
{
    // Under a mapping with y up, a picture's destination has its corner at
    // its upper edge and a negative height, and its rows come from the top:
    // on the device it starts at the corner and runs right and down, as
    // players that take the corner as the picture's top left draw it.
    const DrawingSurface picture = Picture(4, 3);
    struct Case {
        const char* name;
        int targetHeight;  // as passed: negative puts row 0 at the larger y
        bool rowsFlipped;  // the recorded rows run from the picture's last
    };
    const Case cases[] = {{"row 0 on top", -6, false}, {"row 0 at the bottom", 6, true}};
    for (const Case& c : cases) {
        EmfRecorder rec(TestDevice());
        MapYUp(rec);
        // From 106 with a height of -6 or from 100 with 6: the same area, entered from opposite
        // sides, so only the order of the rows may differ.
        const int y = c.targetHeight < 0 ? 106 : 100;  // the same rows 100 .. 106 either way
        rec.CopyFrom(picture, 0, 0, 4, 3, 10, y, 8, c.targetHeight);
        const EmfDocument doc = ReadBack(rec);
        const EmfPicture& p = First(doc, kStretchDIBits)->picture.value();
        // The corner is the larger y, which lies higher on the device: 800 - 106 = 694, down to
        // 700. Both ways of calling must end in this same corner and size.
        EXPECT_EQ(QPoint(p.xDest, p.yDest), QPoint(10, 106)) << c.name;
        EXPECT_EQ(QSize(p.cxDest, p.cyDest), QSize(8, -6)) << c.name;
        EXPECT_EQ(p.bitCount, 24) << c.name;
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(p.image.pixel(1, j) & 0xFFFFFF,
                      picture.Image().pixel(1, c.rowsFlipped ? 2 - j : j) & 0xFFFFFF) << c.name << j;
        EXPECT_EQ(rec.Bounds(), QRect(QPoint(10, 694), QPoint(18, 700))) << c.name;
    }
}

TEST(EmfRecorder, PicturesThroughAClipThatIsNoRectangleCarryItAsAlpha)
{
    // Players that take only the clip's box still show the picture inside
    // the clip alone: outside it the pixels are transparent white.
    const DrawingSurface picture = Picture(4, 4);
    EmfRecorder rec(TestDevice());
    // Of the 4 x 4 pixels, only columns 2 and 3 of rows 0 and 1 lie outside this clip.
    QRegion lShape = QRegion(0, 0, 2, 4) + QRegion(0, 2, 4, 2);  // device pixels: the left half and the lower half
    rec.SetClipRegion(lShape);
    rec.CopyFrom(picture, 0, 0, 4, 4, 0, 0, 4, 4);
    rec.SetClipRegion(QRegion(0, 0, 10, 10));  // a rectangle around the picture: as it is
    rec.CopyFrom(picture, 0, 0, 4, 4, 0, 0, 4, 4);
    // The first pixel is fully transparent, the second opaque. The clip is a rectangle here, so
    // the 32 bits come from the picture's own alpha.
    QImage translucent(2, 1, QImage::Format_ARGB32);
    translucent.setPixel(0, 0, qRgba(10, 20, 30, 0));
    translucent.setPixel(1, 0, qRgba(40, 50, 60, 255));
    rec.CopyFrom(translucent, 0, 0, 2, 1, 0, 0, 2, 1);  // its own alpha kept
    const EmfDocument doc = ReadBack(rec);
    const auto pictures = All(doc, kStretchDIBits);
    ASSERT_EQ(pictures.size(), 3u);
    const EmfPicture& masked = pictures[0]->picture.value();
    EXPECT_EQ(masked.bitCount, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const QRgb c = masked.image.pixel(x, y);
            if (lShape.contains(QPoint(x, y)))
                EXPECT_EQ(c, picture.Image().pixel(x, y) | 0xFF000000) << x << "," << y;
            else
                EXPECT_EQ(c, 0x00FFFFFFu) << x << "," << y;
        }
    EXPECT_EQ(pictures[1]->picture->bitCount, 24);
    const EmfPicture& own = pictures[2]->picture.value();
    EXPECT_EQ(own.bitCount, 32);
    EXPECT_EQ(qAlpha(own.image.pixel(0, 0)), 0);
    EXPECT_EQ(own.image.pixel(1, 0), qRgba(40, 50, 60, 255));

    // Stretched, the mask is worked out at the picture's own size: each
    // pixel by the device pixel at its centre, also far beyond the device.
    struct Stretch {
        int extent;
        int inside;  // alpha of picture pixel (0, 0); all others are outside
    };
    // At 2000 each picture pixel covers 500 device pixels, with centres at 250, 750, 1250 and
    // 1750. Only (250, 250) is in the clip: 750 is past 600 downward, and across it is inside for
    // the first 10 rows only. At 2000000000 the first centre is already at 250000000, far outside.
    for (const Stretch& c : {Stretch{2000, 255}, Stretch{2000000000, 0}}) {
        EmfRecorder stretched(TestDevice());
        // The wide strip of 10 rows keeps the clip from being a rectangle, without which no mask
        // would be written.
        stretched.SetClipRegion(QRegion(0, 0, 500, 600) + QRegion(0, 0, 1000, 10));
        stretched.CopyFrom(picture, 0, 0, 4, 4, 0, 0, c.extent, c.extent);  // centres at 250, 750, ...
        const EmfDocument stretchedDoc = ReadBack(stretched);
        const auto records = All(stretchedDoc, kStretchDIBits);
        ASSERT_EQ(records.size(), 1u) << c.extent;
        const QImage& bits = records[0]->picture->image;
        // Still 4 x 4: a mask at the size of the target could not be held in memory for the larger
        // extent.
        ASSERT_EQ(bits.size(), QSize(4, 4)) << c.extent;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(qAlpha(bits.pixel(x, y)), x == 0 && y == 0 ? c.inside : 0) << c.extent << " " << x << "," << y;
    }
}

TEST(EmfRecorder, PictureRowsArePaddedBottomUp)
{
    // 3 pixels of 3 bytes: rows of 12 bytes, the last row of the picture first.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(1, 2, 3));
    image.setPixel(2, 1, qRgb(200, 100, 50));
    EmfRecorder rec(TestDevice());
    rec.DrawImage(100, 100, 106, 104, image);
    rec.DrawImage(100, 100, 100, 104, image);  // empty: nothing
    const std::string& bytes = rec.Finish();
    const EmfDocument doc = ReadBack(rec);
    const auto pictures = All(doc, kStretchDIBits);
    ASSERT_EQ(pictures.size(), 1u);
    const EmfRecord& r = *pictures[0];
    // 80 bytes of fixed record, 40 of bitmap header and two rows of 12. Each row has 9 bytes of
    // pixels, padded to a multiple of 4.
    EXPECT_EQ(r.size, 80u + 40u + 24u);
    // The pixels start behind the fixed record and the bitmap header, 80 + 40 = 120 bytes into the
    // record.
    const auto* bits = reinterpret_cast<const unsigned char*>(bytes.data()) + r.offset + 120;
    // Row 1 of the picture first: white, white, then (50, 100, 200) as B, G, R.
    EXPECT_EQ(bits[6], 50);
    EXPECT_EQ(bits[7], 100);
    EXPECT_EQ(bits[8], 200);
    EXPECT_EQ(bits[9], 0);  // padding
    // Byte 12 begins the second stored row, which is the picture's row 0; its first pixel (1, 2,
    // 3) is stored as blue, green, red.
    EXPECT_EQ(bits[12], 3);
    EXPECT_EQ(bits[13], 2);
    EXPECT_EQ(bits[14], 1);
    EXPECT_EQ(r.picture->cxDest, 6);
    EXPECT_EQ(r.picture->cyDest, 4);
    EXPECT_EQ(QColor(r.picture->image.pixel(2, 1)), QColor(200, 100, 50));
}

TEST(EmfRecorder, FinishIsFinal)
{
    EmfRecorder rec(TestDevice());
    rec.LineTo(10, 10);
    const std::string first = rec.Finish();
    const std::uint32_t count = rec.RecordCount();
    EXPECT_TRUE(rec.Finished());
    // Drawing calls after Finish are accepted without effect, so neither the bytes nor the record
    // count may move.
    rec.LineTo(20, 20);
    rec.TextOut(0, 0, QStringLiteral("late"));
    rec.SaveDC();
    EXPECT_EQ(rec.Finish(), first);
    EXPECT_EQ(rec.RecordCount(), count);
    EXPECT_EQ(rec.ByteSize(), first.size());
}

TEST(EmfRecorder, AMetafileBeyondItsSizeLimitFailsAloud)
{
    QTemporaryDir dir;
    const AnsiString path = QStringToCp932(dir.path()) + "/big.emf";
    EmfRecorder rec(TestDevice());
    // A line record takes 16 bytes, so 1000 of them need about 16000 and go well past this limit.
    rec.SetSizeLimit(4096);
    for (int i = 0; i < 1000; ++i)
        rec.LineTo(i, i % 7);
    // The drawing calls themselves do not throw and the bytes kept stay within the limit; the
    // error comes when the metafile is asked for.
    EXPECT_LE(rec.ByteSize(), 4096u);
    // Neither Finish nor the save ends quietly in an empty or cut metafile.
    EXPECT_THROW(rec.Finish(), EMetafileError);
    // A second call must fail as well and not return what was kept after the first error.
    EXPECT_THROW(rec.Finish(), EMetafileError);
    EXPECT_THROW(rec.SaveToFile(path), EMetafileError);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(FileSystemPath(path))));

    // Within the limit the metafile is complete.
    EmfRecorder small(TestDevice());
    small.SetSizeLimit(4096);
    // Ten lines take 160 bytes, which leaves ample room for the header and EOF.
    for (int i = 0; i < 10; ++i)
        small.LineTo(i, i % 7);
    const std::optional<EmfDocument> doc = ReadEmf(small.Finish());
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->records.back().type, kEof);
}

TEST(EmfRecorder, SavesThroughTheSafeSave)
{
    QTemporaryDir dir;
    // The name has Japanese characters in code page 932, so saving and reading must both convert
    // it to the file system's form.
    const AnsiString path = QStringToCp932(dir.path()) + Sjis(u8"/図面.emf");
    const DrawingSurface picture = Picture();
    EmfRecorder rec(TestDevice(), QSize(10000, 8000));
    DrawScene(rec, picture);
    // SaveToFile needs no Finish before it; the Finish below then gives bytes of the same length
    // as those in the file.
    ASSERT_TRUE(rec.SaveToFile(path));
    std::string error;
    const std::optional<EmfDocument> doc = ReadEmfFile(path, &error);
    ASSERT_TRUE(doc.has_value()) << error;
    EXPECT_EQ(doc->header.bytes, rec.Finish().size());
    EXPECT_FALSE(ReadEmfFile(QStringToCp932(dir.path()) + "/missing.emf").has_value());
    // A folder that does not exist is reported by the result, whereas a metafile over its limit
    // throws.
    EXPECT_FALSE(rec.SaveToFile(QStringToCp932(dir.path()) + "/no/such/folder/x.emf"));
}

// ---- the reader on bad input ----

namespace {

std::string SceneBytes()
{
    const DrawingSurface picture = Picture();
    EmfRecorder rec(TestDevice(), QSize(10000, 8000), QStringLiteral("scene"));
    DrawScene(rec, picture);
    // The region and the polygon of two rings join the scene so that the damage below finds a
    // record of each kind it changes.
    rec.SetClipRegion(QRegion(1, 2, 3, 4));
    const QPoint rings[] = {QPoint(0, 0), QPoint(9, 0), QPoint(9, 9), QPoint(5, 5), QPoint(6, 5), QPoint(6, 6)};
    const int counts[] = {3, 3};
    rec.PolyPolygon(rings, counts);
    return rec.Finish();
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t v)
{
    // Lowest byte first, as metafiles store numbers: 0x12345678 becomes 78 56 34 12. The four
    // bytes at the offset must exist already.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((v >> (8 * i)) & 0xFF);
}

std::uint32_t OffsetOf(const std::string& bytes, std::uint32_t type)
{
    // The bytes must be a readable metafile, since the document is used without asking whether
    // there is one.
    const std::optional<EmfDocument> doc = ReadEmf(bytes);
    for (const EmfRecord& r : doc->records)
        if (r.type == type)
            return r.offset;
    ADD_FAILURE() << "no record of type " << type;
    return 0;
}

}  // namespace

TEST(EmfReader, RefusesMalformedMetafiles)
{
    const std::string good = SceneBytes();
    // If the untouched scene were refused, every case below would pass for the wrong reason.
    ASSERT_TRUE(ReadEmf(good).has_value());
    // Offsets are looked up in the good bytes, and each case captures them by value. They stay
    // right because every case starts from a new copy of those bytes.
    const std::uint32_t polyline = OffsetOf(good, kPolyline);
    const std::uint32_t polypolygon = OffsetOf(good, kPolyPolygon);
    const std::uint32_t text = OffsetOf(good, kExtTextOutW);
    const std::uint32_t picture = OffsetOf(good, kStretchDIBits);
    const std::uint32_t region = OffsetOf(good, kExtSelectClipRgn);
    const std::uint32_t font = OffsetOf(good, kExtCreateFontIndirectW);
    const std::uint32_t eof = OffsetOf(good, kEof);

    struct Case {
        const char* name;
        std::function<void(std::string&)> spoil;
    };
    // Header fields are at fixed offsets from the start, the others at a record's offset plus the
    // field's place; a record's size is at + 4. Some counts are large enough to wrap: 0x10000000
    // rectangles of 16 bytes make 2 to the 32nd, which is 0 in 32 bits, so a check on a 32-bit
    // product would let them through.
    const Case cases[] = {
        {"empty", [](std::string& b) { b.clear(); }},
        {"not a header first", [](std::string& b) { Put32(b, 0, kEof); }},
        {"wrong signature", [](std::string& b) { Put32(b, 40, 0x12345678); }},
        {"header too short", [](std::string& b) { Put32(b, 4, 84); }},
        {"header size beyond the file", [](std::string& b) { Put32(b, 4, 0x7FFFFFF0); }},
        {"description beyond the header", [](std::string& b) { Put32(b, 60, 1000); }},
        {"description inside the fixed header", [](std::string& b) { Put32(b, 64, 40); }},
        {"total size beyond the file", [](std::string& b) { Put32(b, 48, std::uint32_t(b.size() + 4)); }},
        {"total size below the header", [](std::string& b) { Put32(b, 48, 16); }},
        {"record count too high", [](std::string& b) { Put32(b, 52, 1000); }},
        {"record count too low", [](std::string& b) { Put32(b, 52, 3); }},
        {"record size zero", [=](std::string& b) { Put32(b, polyline + 4, 0); }},
        {"record size not a multiple of 4", [=](std::string& b) { Put32(b, polyline + 4, 29); }},
        {"record size beyond the file", [=](std::string& b) { Put32(b, polyline + 4, 0xFFFFFFF0); }},
        {"point count beyond the record", [=](std::string& b) { Put32(b, polyline + 24, 0x40000000); }},
        {"polygon counts beyond the record", [=](std::string& b) { Put32(b, polypolygon + 24, 0x20000000); }},
        {"polygon counts do not add up", [=](std::string& b) { Put32(b, polypolygon + 32, 2); }},
        {"text beyond the record", [=](std::string& b) { Put32(b, text + 44, 0x7FFFFFFF); }},
        {"text offset beyond the record", [=](std::string& b) { Put32(b, text + 48, 0xFFFFFFF0); }},
        {"advances beyond the record", [=](std::string& b) { Put32(b, text + 72, 0xFFFFFFF0); }},
        {"bitmap header beyond the record", [=](std::string& b) { Put32(b, picture + 48, 0xFFFFFFF0); }},
        {"bitmap header too small", [=](std::string& b) { Put32(b, picture + 52, 12); }},
        {"bitmap bits beyond the record", [=](std::string& b) { Put32(b, picture + 60, 0x7FFFFFFF); }},
        {"bitmap larger than its bits", [=](std::string& b) { Put32(b, picture + 80 + 4, 5000); }},
        {"region beyond the record", [=](std::string& b) { Put32(b, region + 8, 0x7FFFFFFF); }},
        {"region rectangles beyond the record", [=](std::string& b) { Put32(b, region + 24, 0x10000000); }},
        {"region header size", [=](std::string& b) { Put32(b, region + 16, 8); }},
        {"font record too short", [=](std::string& b) {
             // Shortened font record: the bytes that follow are a free record.
             Put32(b, font + 4, 100);
             // The font record is 332 bytes long. The 232 left over are made a record of their
             // own, so that the walk from record to record still arrives at the next real one.
             Put32(b, font + 100, 70);  // an unused type number
             Put32(b, font + 104, 332 - 100);
         }},
        {"second header", [=](std::string& b) { Put32(b, polyline, kHeader); }},
        {"no EOF", [=](std::string& b) { Put32(b, eof, 70); }},
        {"records after EOF", [](std::string& b) {
             // The total size in the header is raised together with the added bytes. Without that
             // they would merely follow the metafile, which the reader allows.
             b += std::string(8, '\0');
             Put32(b, 48, std::uint32_t(b.size()));
         }},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.spoil(bytes);
        std::string error;
        EXPECT_FALSE(ReadEmf(bytes, &error).has_value()) << c.name;
        // A refusal must come with a message, not just without a document.
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(EmfReader, EveryTruncationIsRefused)
{
    const std::string good = SceneBytes();
    // Every length from 0 to one byte short of the whole is tried, so the cut falls inside each
    // record and on each border between records.
    for (std::size_t n = 0; n < good.size(); ++n)
        ASSERT_FALSE(ReadEmf(std::string_view(good).substr(0, n)).has_value()) << n;
    // Bytes after the metafile are not part of it.
    EXPECT_TRUE(ReadEmf(good + "trailing").has_value());
}

TEST(EmfReader, SurvivesDamagedBytes)
{
    const std::string good = SceneBytes();
    // A fixed seed, so that repeated runs of one build damage the same bytes.
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> where(0, good.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    int read = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string bytes = good;
        // One to four bytes are overwritten in turn; a byte may be hit twice or receive the value
        // it already had.
        const int changes = 1 + i % 4;
        for (int k = 0; k < changes; ++k)
            bytes[where(random)] = char(value(random));
        const std::optional<EmfDocument> doc = ReadEmf(bytes);
        if (doc) {
            ++read;
            // Whatever the damage, an accepted document must still hold as many records as its
            // header announces.
            EXPECT_EQ(doc->records.size(), doc->header.records);
        }
    }
    EXPECT_GT(read, 0);  // damage to pixels or coordinates still reads
}

TEST(EmfReader, UnknownRecordsAreKeptAsTheyAre)
{
    std::string bytes = SceneBytes();
    const std::uint32_t line = OffsetOf(bytes, kLineTo);
    // Only the type changes. The size of 16 stays, so the records after it are still found, and
    // the old point is not read as one.
    Put32(bytes, line, 70);  // a comment record in the LINETO's place
    const std::optional<EmfDocument> doc = ReadEmf(bytes);
    ASSERT_TRUE(doc.has_value());
    const EmfRecord* r = First(*doc, 70);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->size, 16u);
    EXPECT_TRUE(r->points.empty());
}

TEST(EmfRecorder, ExtremeCoordinatesStayDefined)
{
    EmfRecorder rec(TestDevice());
    rec.SetMapMode(MapMode::Anisotropic);
    rec.SetWindowExt(1, 1);
    // A thousand pixels per unit takes the largest int far beyond 32 bits, so mapped values must
    // be computed wider and limited before they are stored.
    rec.SetViewportExt(1000, -1000);
    rec.SetPenWidth(INT_MAX);
    rec.MoveTo(INT_MIN, INT_MAX);
    rec.LineTo(INT_MAX, INT_MIN);
    rec.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    // The inclusive far corner is recorded one further, which for INT_MAX has no room in an int.
    rec.FillRect(INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX);
    rec.IntersectClipRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    rec.SetFont(SurfaceFont{});
    rec.TextOut(INT_MAX, INT_MIN, QStringLiteral("x"));
    const DrawingSurface picture = Picture();
    // The far edge is a corner plus a size, and both are at the limit here, the height also
    // negative.
    rec.CopyFrom(picture, 0, 0, 4, 3, INT_MAX, INT_MAX, INT_MAX, -INT_MAX);
    // The source ends at INT_MIN + INT_MAX = -1, left of and above the picture, so no pixel of it
    // is used.
    rec.CopyFrom(picture, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, 0, 5, 5);
    const EmfDocument doc = ReadBack(rec);
    EXPECT_TRUE(ObjectsLiveCorrectly(doc));
    // A coordinate that wrapped could turn the bounds inside out; the edges must stay in order.
    EXPECT_LE(doc.header.bounds.left, doc.header.bounds.right);
}
