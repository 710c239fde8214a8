/*
 * Parses a metafile held in memory into an EmfDocument: the header's fields, then one EmfRecord
 * per record with its type, size, offset and decoded fields. Read checks the header, then walks
 * the records by their stated sizes and hands each later one to ReadFields, which picks a decoder
 * by type. The decoders see the record through a View that covers just its bytes, so offsets count
 * from the record's own start. A broken rule throws Failure from any depth; ReadEmf turns it into
 * an empty result and a reason, so no partly read document is returned.
 */
#include "platform/emfreader.h"

#include "platform/emf.h"
#include "platform/files.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace emf;

// One record's bytes; every read is checked against its size.
class View {
public:
    View(const unsigned char* data, std::uint32_t size) : data_(data), size_(size) {}

    std::uint32_t Size() const { return size_; }
    // Adds in 64 bits, so an offset and length taken from the file cannot wrap round and appear to
    // fit. Callers widen their products first for the same reason. The accessors below do no check
    // of their own: each needs a Need or Has before it that covers the bytes it reads.
    bool Has(std::uint64_t offset, std::uint64_t length) const { return offset + length <= size_; }

    std::uint32_t U32(std::uint32_t at) const
    {
        // Assembled byte by byte, low byte first, so the result depends neither on the host's byte
        // order nor on the alignment of the data.
        return std::uint32_t(data_[at]) | std::uint32_t(data_[at + 1]) << 8 | std::uint32_t(data_[at + 2]) << 16 |
               std::uint32_t(data_[at + 3]) << 24;
    }
    std::int32_t I32(std::uint32_t at) const { return std::int32_t(U32(at)); }
    std::uint16_t U16(std::uint32_t at) const { return std::uint16_t(data_[at] | data_[at + 1] << 8); }
    std::uint8_t U8(std::uint32_t at) const { return data_[at]; }
    float F32(std::uint32_t at) const
    {
        // The float's bits are copied through memcpy, since reading the integer through a float
        // pointer would break the aliasing rules.
        const std::uint32_t bits = U32(at);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    EmfRectL Rect(std::uint32_t at) const { return EmfRectL{I32(at), I32(at + 4), I32(at + 8), I32(at + 12)}; }
    QPoint Point(std::uint32_t at) const { return QPoint(I32(at), I32(at + 4)); }
    // count UTF-16 units at at; the caller has checked the range.
    QString Utf16(std::uint32_t at, std::uint32_t count) const
    {
        QString s;
        s.reserve(qsizetype(count));
        for (std::uint32_t i = 0; i < count; ++i)
            s.append(QChar(U16(at + 2 * i)));
        return s;
    }
    const unsigned char* Data(std::uint32_t at) const { return data_ + at; }

private:
    const unsigned char* data_;
    std::uint32_t size_;
};

// Thrown by Fail and caught in ReadEmf, so it stays inside this unit.
struct Failure {
    std::string reason;
};

[[noreturn]] void Fail(const std::string& reason)
{
    throw Failure{reason};
}

// Guards a record's fixed part: size is the end of the last fixed field, counted from the record's
// type word at 0.
void Need(const View& v, std::uint64_t size, const char* what)
{
    if (v.Size() < size)
        Fail(std::string("record too short: ") + what);
}

EmfHeaderInfo ReadHeader(const View& v)
{
    // 88 bytes is the header without its extensions, and every fixed field read before the
    // description lies inside it.
    Need(v, 88, "header");
    EmfHeaderInfo h;
    h.bounds = v.Rect(8);
    h.frame = v.Rect(24);
    h.signature = v.U32(40);
    h.version = v.U32(44);
    h.bytes = v.U32(48);
    h.records = v.U32(52);
    h.handles = v.U16(56);
    const std::uint32_t nDescription = v.U32(60), offDescription = v.U32(64);
    h.device = QSize(v.I32(72), v.I32(76));
    h.millimetres = QSize(v.I32(80), v.I32(84));
    if (h.signature != kSignature)
        Fail("not an enhanced metafile");
    if (nDescription > 0) {
        // The description is counted in UTF-16 units, so its length is doubled to bytes. It may
        // not begin inside the fixed 88 bytes.
        if (offDescription < 88 || !v.Has(offDescription, std::uint64_t(nDescription) * 2))
            Fail("description outside the header");
        h.description = v.Utf16(offDescription, nDescription);
    }
    // The extensions are there when the header is long enough and the
    // description does not start inside them.
    const bool ext2 = v.Size() >= 108 && (nDescription == 0 || offDescription >= 108);
    // The micrometre size sits at 100 to 107, hence the 108. A long header whose description
    // starts at 88 has text there instead, and reading a size from it would give nonsense.
    if (ext2) {
        h.hasMicrometres = true;
        h.micrometres = QSize(v.I32(100), v.I32(104));
    }
    return h;
}

void ReadPoints(const View& v, EmfRecord& r)
{
    Need(v, 28, "poly");
    r.bounds = v.Rect(8);
    const std::uint32_t count = v.U32(24);
    // Checked before reserve, so a false count cannot ask for more memory than the record's own
    // size justifies. Three points need 28 + 24 = 52 bytes.
    if (!v.Has(28, 8 * std::uint64_t(count)))
        Fail("points beyond the record");
    r.points.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        r.points.push_back(v.Point(28 + 8 * i));
}

void ReadPolyPolygon(const View& v, EmfRecord& r)
{
    Need(v, 32, "polypolygon");
    r.bounds = v.Rect(8);
    const std::uint32_t polygons = v.U32(24), count = v.U32(28);
    // The points follow the table of counts, so their start depends on the number of polygons:
    // with two, the counts are at 32 and 36 and the points begin at 40.
    const std::uint64_t pointsAt = 32 + 4 * std::uint64_t(polygons);
    if (!v.Has(32, 4 * std::uint64_t(polygons)) || !v.Has(pointsAt, 8 * std::uint64_t(count)))
        Fail("polygons beyond the record");
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < polygons; ++i) {
        r.counts.push_back(v.U32(32 + 4 * i));
        total += r.counts.back();
    }
    // Summed in 64 bits, so large counts cannot wrap to a matching total. Whoever splits points by
    // counts can rely on the two agreeing.
    if (total != count)
        Fail("polygon counts do not add up");
    for (std::uint32_t i = 0; i < count; ++i)
        r.points.push_back(v.Point(std::uint32_t(pointsAt + 8 * i)));
}

void ReadFont(const View& v, EmfRecord& r)
{
    // The handle ends at 12 and the font description takes 92 bytes up to 104, which includes the
    // whole 32-unit face name at 40.
    Need(v, 12 + 92, "font");
    r.values.push_back(v.U32(8));
    EmfFont f;
    f.height = v.I32(12);
    f.width = v.I32(16);
    f.escapement = v.I32(20);
    f.orientation = v.I32(24);
    f.weight = v.I32(28);
    f.italic = v.U8(32);
    f.underline = v.U8(33);
    f.strikeOut = v.U8(34);
    f.charSet = v.U8(35);
    f.outPrecision = v.U8(36);
    f.clipPrecision = v.U8(37);
    f.quality = v.U8(38);
    f.pitchAndFamily = v.U8(39);
    std::uint32_t n = 0;
    // A name that fills all 32 units has no terminating zero, so the count stops the loop as well.
    while (n < 32 && v.U16(40 + 2 * n) != 0)
        ++n;
    f.faceName = v.Utf16(40, n);
    r.font = f;
}

void ReadText(const View& v, EmfRecord& r)
{
    Need(v, 76, "text");
    r.bounds = v.Rect(8);
    EmfText t;
    t.graphicsMode = v.U32(24);
    t.exScale = v.F32(28);
    t.eyScale = v.F32(32);
    t.reference = v.Point(36);
    const std::uint32_t chars = v.U32(44), offString = v.U32(48);
    t.options = v.U32(52);
    t.rectangle = v.Rect(56);
    const std::uint32_t offDx = v.U32(72);
    // With no characters neither offset is looked at, so an empty text may carry any values there.
    if (chars > 0) {
        if (offString < 76 || !v.Has(offString, 2 * std::uint64_t(chars)))
            Fail("text beyond the record");
        t.text = v.Utf16(offString, chars);
        // A zero offset means that the record has no advances; dx then gets no entries.
        if (offDx != 0) {
            // With ETO_PDY every character has a horizontal and a vertical advance.
            const std::uint64_t per = (t.options & 0x2000) ? 2 : 1;
            if (offDx < 76 || !v.Has(offDx, 4 * per * chars))
                Fail("advances beyond the record");
            // Only the horizontal advance is kept. With pairs the step is 8 bytes, so character 2
            // is read at offDx + 16; otherwise dx holds one entry per character in the same way.
            for (std::uint32_t i = 0; i < chars; ++i)
                t.dx.push_back(v.I32(std::uint32_t(offDx + 4 * per * i)));
        }
    }
    r.text = t;
}

void ReadPicture(const View& v, EmfRecord& r)
{
    Need(v, 80, "picture");
    r.bounds = v.Rect(8);
    EmfPicture p;
    p.xDest = v.I32(24);
    p.yDest = v.I32(28);
    p.xSrc = v.I32(32);
    p.ySrc = v.I32(36);
    p.cxSrc = v.I32(40);
    p.cySrc = v.I32(44);
    const std::uint32_t offBmi = v.U32(48), cbBmi = v.U32(52), offBits = v.U32(56), cbBits = v.U32(60);
    p.usage = v.U32(64);
    p.rop = v.U32(68);
    p.cxDest = v.I32(72);
    p.cyDest = v.I32(76);
    if (cbBmi > 0) {
        if (offBmi < 80 || cbBmi < 40 || !v.Has(offBmi, cbBmi))
            Fail("bitmap header beyond the record");
        // The bitmap header's first field is its own size, which must cover at least the 40-byte
        // form and stay within the bytes the record gives it.
        if (v.U32(offBmi) < 40 || v.U32(offBmi) > cbBmi)
            Fail("bitmap header size");
        p.width = v.I32(offBmi + 4);
        p.height = v.I32(offBmi + 8);
        p.bitCount = v.U16(offBmi + 14);
        p.compression = v.U32(offBmi + 16);
    }
    if (cbBits > 0 && (offBits < 80 || !v.Has(offBits, cbBits)))
        Fail("bitmap bits beyond the record");
    // Only uncompressed 24-bit and 32-bit bitmaps are decoded; others keep their header fields
    // without an image. Excluding INT32_MIN keeps the height's magnitude below 2^31, so stride
    // times height below still fits in 64 bits.
    if (cbBmi > 0 && (p.bitCount == 24 || p.bitCount == 32) && p.compression == 0 && p.width > 0 &&
        p.height != 0 && p.height != INT32_MIN) {
        const std::uint64_t bytes = p.bitCount / 8;
        const std::uint64_t w = std::uint64_t(p.width), h = std::uint64_t(std::abs(std::int64_t(p.height)));
        // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and a stride
        // of 16.
        const std::uint64_t stride = (w * bytes + 3) & ~std::uint64_t(3);
        if (stride * h > cbBits)
            Fail("bitmap bits shorter than the bitmap");
        // A side above 32767 leaves the image unset but does not fail the record.
        if (w <= 0x7FFF && h <= 0x7FFF) {
            QImage image(int(w), int(h), bytes == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
            if (!image.isNull()) {
                for (std::uint64_t y = 0; y < h; ++y) {
                    // A positive height means rows stored bottom-up, so with h = 3 the image's row
                    // 0 comes from stored row 2. A negative height is stored top-down and read in
                    // order.
                    const std::uint64_t row = p.height > 0 ? h - 1 - y : y;
                    const unsigned char* src = v.Data(std::uint32_t(offBits + row * stride));
                    QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
                    // Stored as blue, green, red and, at 32 bits, alpha, which is kept as it
                    // stands; 24-bit pixels become opaque.
                    for (std::uint64_t x = 0; x < w; ++x, src += bytes)
                        dst[x] = bytes == 4 ? qRgba(src[2], src[1], src[0], src[3]) : qRgb(src[2], src[1], src[0]);
                }
                p.image = image;
            }
        }
    }
    r.picture = p;
}

void ReadRegion(const View& v, EmfRecord& r)
{
    Need(v, 16, "clip region");
    const std::uint32_t dataSize = v.U32(8);
    EmfRegion g;
    g.mode = v.U32(12);
    if (!v.Has(16, dataSize))
        Fail("region beyond the record");
    // No region data is a valid record, marked as the default instead of as a region with no
    // rectangles.
    if (dataSize == 0) {
        g.isDefault = true;
    } else {
        if (dataSize < 32 || v.U32(16) != 32)
            Fail("region header");
        const std::uint32_t count = v.U32(24);
        g.bound = v.Rect(32);
        // The 32-byte region header counts towards dataSize, so a dataSize of 64 has room for two
        // rectangles. They start at 48, after the 16 bytes of record fields and that header.
        if (16 * std::uint64_t(count) > dataSize - 32)
            Fail("region rectangles beyond the record");
        for (std::uint32_t i = 0; i < count; ++i)
            g.rects.push_back(v.Rect(48 + 16 * i));
    }
    r.region = g;
}

// Fills only the members of the record that its type uses. Objects created by a record have their
// handle in values, with the description in pen, brush or font.
void ReadFields(const View& v, EmfRecord& r)
{
    switch (r.type) {
    case kPolyBezier:
    case kPolygon:
    case kPolyline:
    case kPolyBezierTo:
        ReadPoints(v, r);
        break;
    case kPolyPolygon:
        ReadPolyPolygon(v, r);
        break;
    case kSetWindowExtEx:
    case kSetWindowOrgEx:
    case kSetViewportExtEx:
    case kSetViewportOrgEx:
    case kMoveToEx:
    case kLineTo:
        Need(v, 16, "point");
        r.points.push_back(v.Point(8));
        break;
    case kEof:
        Need(v, 20, "EOF");
        // The last value is taken from the record's final four bytes, not from a fixed offset,
        // because a palette may lie in between.
        r.values = {v.U32(8), v.U32(12), v.U32(v.Size() - 4)};
        if (v.U32(8) > 0 && (v.U32(12) < 16 || !v.Has(v.U32(12), 4 * std::uint64_t(v.U32(8)))))
            Fail("palette beyond the record");
        break;
    case kSetPixelV:
        Need(v, 20, "pixel");
        r.points.push_back(v.Point(8));
        r.values.push_back(v.U32(16));
        break;
    case kSetMapMode:
    case kSetBkMode:
    case kSetPolyFillMode:
    case kSetRop2:
    case kSetStretchBltMode:
    case kSetTextAlign:
    case kSetTextColor:
    case kSetBkColor:
    case kSelectObject:
    case kSelectClipPath:
    case kDeleteObject:
        Need(v, 12, "value");
        r.values.push_back(v.U32(8));
        break;
    case kRestoreDC:
        Need(v, 12, "value");
        r.values.push_back(v.I32(8));
        break;
    case kIntersectClipRect:
    case kEllipse:
    case kRectangle:
        Need(v, 24, "box");
        r.box = v.Rect(8);
        break;
    case kCreatePen:
        Need(v, 28, "pen");
        r.values.push_back(v.U32(8));
        r.pen = EmfPen{v.U32(12), v.I32(16), v.U32(24)};
        break;
    case kCreateBrushIndirect:
        Need(v, 24, "brush");
        r.values.push_back(v.U32(8));
        r.brush = EmfBrush{v.U32(12), v.U32(16), v.U32(20)};
        break;
    case kExtCreateFontIndirectW:
        ReadFont(v, r);
        break;
    case kExtTextOutW:
        ReadText(v, r);
        break;
    case kStretchDIBits:
        ReadPicture(v, r);
        break;
    case kExtSelectClipRgn:
        ReadRegion(v, r);
        break;
    // Types without a decoder are accepted and keep just type, size and offset, so an unknown
    // record does not fail the file.
    default:
        break;
    }
}

EmfDocument Read(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 8)
        Fail("too short for a metafile");
    const View first(data, std::uint32_t(std::min<std::size_t>(bytes.size(), 0xFFFFFFFFu)));
    if (first.U32(0) != kHeader)
        Fail("no header record");
    const std::uint32_t headerSize = first.U32(4);
    if (headerSize < 88 || headerSize % 4 != 0 || headerSize > bytes.size())
        Fail("header size");
    EmfDocument doc;
    doc.header = ReadHeader(View(data, headerSize));
    const std::uint32_t total = doc.header.bytes;
    // The header's size governs from here: bytes after it are ignored, while a shorter input is
    // refused.
    if (total > bytes.size())
        Fail("metafile truncated");
    if (total < headerSize)
        Fail("metafile size smaller than its header");

    std::uint32_t at = 0;
    bool ended = false;
    while (at < total) {
        if (total - at < 8)
            Fail("record header beyond the metafile");
        const View head(data + at, 8);
        EmfRecord r;
        r.type = head.U32(0);
        r.size = head.U32(4);
        r.offset = at;
        // A size of at least 8 makes the walk advance on every turn, and comparing with total - at
        // avoids a sum that could wrap.
        if (r.size < 8 || r.size % 4 != 0 || r.size > total - at)
            Fail("record size at offset " + std::to_string(at));
        if (at > 0 && r.type == kHeader)
            Fail("second header");
        // The first record was decoded into doc.header already, so its entry in the list has no
        // fields of its own.
        if (at > 0)
            ReadFields(View(data + at, r.size), r);
        doc.records.push_back(std::move(r));
        // Read back from the list because r has been moved from.
        at += doc.records.back().size;
        if (doc.records.back().type == kEof) {
            ended = true;
            break;
        }
    }
    if (!ended)
        Fail("no EOF record");
    // The EOF record must end exactly at the header's size; the loop stops at the first one, so
    // anything behind it shows up here.
    if (at != total)
        Fail("records after EOF");
    // The header counts itself, as the list does.
    if (doc.records.size() != doc.header.records)
        Fail("record count differs from the header");
    return doc;
}

}  // namespace

// The error text is written only on failure and may be null when the caller does not want it.
std::optional<EmfDocument> ReadEmf(std::string_view bytes, std::string* error)
{
    try {
        return Read(bytes);
    } catch (const Failure& f) {
        if (error != nullptr)
            *error = f.reason;
        return std::nullopt;
    }
}

std::optional<EmfDocument> ReadEmfFile(const AnsiString& path, std::string* error)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        if (error != nullptr)
            *error = "cannot read the file";
        return std::nullopt;
    }
    return ReadEmf(bytes, error);
}
