#include "platform/surface_font.h"
#include "platform/font_measures.h"
#include "platform/fontmap.h"
#include "platform/vectorstate.h"
#include <QColor>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>

namespace {

constexpr int kDefaultCellHeight = 16;
constexpr int kLargestPixelSize = 32767;
// Texts kept with a font: how many, and how long one may be (in UTF-16
// units); longer texts are laid out on every call.
constexpr std::size_t kKeptTexts = 256;
constexpr qsizetype kLongestKeptText = 64;

QFont BaseFont(const SurfaceFont& d)
{
    InstallFontSubstitutions();
    QFont font(FaceWithoutVerticalMark(d.faceName));
    if (d.faceName.isEmpty())
        font = QFont();
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setWeight(d.weight <= 0 ? QFont::Normal : QFont::Weight(std::clamp(d.weight, 1, 1000)));
    font.setItalic(d.italic);
    font.setUnderline(d.underline);
    font.setStrikeOut(d.strikeOut);
    font.setKerning(false);
    return font;
}

int ClampedMagnitude(int v)
{
    // |INT_MIN| does not fit an int.
    return v == INT_MIN ? INT_MAX : std::abs(v);
}

}  // namespace

bool IsFullWidthCharacter(char32_t c)
{
    if (c < 0x80)
        return false;
    if (c >= 0xFF61 && c <= 0xFF9F)  // half-width katakana
        return false;
    if (c < 0x100) {
        // The few Latin-1 signs that the code page holds as double-byte characters.
        switch (c) {
        case 0xA7: case 0xA8: case 0xB0: case 0xB1: case 0xB4: case 0xB6: case 0xD7: case 0xF7:
            return true;
        default:
            return false;
        }
    }
    return true;
}

PreparedFont::PreparedFont(const SurfaceFont& description)
    : description_(description), vertical_(IsVerticalFace(description.faceName))
{
    font_ = BaseFont(description);
    const FontMeasures measures = MeasuresOf(description, font_);
    font_.setPixelSize(measures.pixelSize);
    ascent_ = measures.ascent;
    descent_ = measures.descent;
    stretch_ = measures.stretch;
    linear_.rotate(-description.escapement / 10.0);
    linear_.scale(stretch_, 1);
    common_ = std::make_shared<CommonShapes>();
}

FontMeasures MeasureFont(const SurfaceFont& description, const QFont& base)
{
    FontMeasures measures;
    QFont font = base;
    int pixelSize;
    if (description.height < 0) {
        pixelSize = ClampedMagnitude(description.height);
    } else {
        // A cell height: find the em square whose ascent + descent fills it.
        const int cell = description.height == 0 ? kDefaultCellHeight : description.height;
        QFont probe = font;
        probe.setPixelSize(100);
        const QFontMetricsF m(probe);
        const double cellPer100 = m.ascent() + m.descent();
        pixelSize = cellPer100 > 0 ? int(std::lround(std::min(double(cell) * 100.0 / cellPer100, double(kLargestPixelSize))))
                                   : cell;
    }
    measures.pixelSize = std::clamp(pixelSize, 1, kLargestPixelSize);
    font.setPixelSize(measures.pixelSize);
    const QFontMetricsF metrics(font);
    measures.ascent = metrics.ascent();
    measures.descent = metrics.descent();
    if (description.width != 0) {
        const double average = metrics.averageCharWidth();
        if (average > 0)
            measures.stretch = std::clamp(double(ClampedMagnitude(description.width)) / average, 0.01, 100.0);
    }
    // Resolving the font engine leaves the vector state dirty (see
    // platform/vectorstate.h); every redraw prepares the rulers' fonts.
    ClearUpperVectorState();
    return measures;
}

namespace {

// The measures of the fonts prepared on any thread, by their description
// without its turn. Every thread that draws a band of one picture prepares
// the same fonts at the same moment; one of them measures a font (which
// resolves two of Qt's font engines under the font database's one lock)
// and the others wait for its answer rather than measure it again after it.
class SharedFontMeasureStore {
public:
    FontMeasures Get(const SurfaceFont& unturned, const QFont& base)
    {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            auto found = measures_.find(unturned);
            if (found == measures_.end()) {
                if (measures_.size() >= kMostKept)
                    measures_.clear();
                measures_.emplace(unturned, Kept{});
            } else {
                // Another thread is measuring it: its answer is due as soon
                // as it has the font database's lock, which this thread
                // would queue for as well. A bounded wait all the same.
                const auto due = std::chrono::steady_clock::now() + kLongestWait;
                bool waited = false;
                for (;;) {
                    found = measures_.find(unturned);
                    if (found == measures_.end())
                        break;  // dropped meanwhile
                    if (found->second.ready)
                        return found->second.measures;
                    if (waited)
                        break;
                    waited = measured_.wait_until(lock, due) == std::cv_status::timeout;
                }
            }
        }
        FontMeasures measures;
        try {
            measures = MeasureFont(unturned, base);
        } catch (...) {
            // No answer is coming: the next thread to need it measures it,
            // rather than waiting for this one.
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (auto found = measures_.find(unturned); found != measures_.end() && !found->second.ready)
                    measures_.erase(found);
            }
            measured_.notify_all();
            throw;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            Kept& kept = measures_[unturned];
            kept.measures = measures;
            kept.ready = true;
        }
        measured_.notify_all();
        return measures;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        measures_.clear();
    }

private:
    static constexpr std::size_t kMostKept = 1024;
    static constexpr std::chrono::milliseconds kLongestWait{200};
    struct Kept {
        bool ready = false;  // else being measured
        FontMeasures measures;
    };
    std::mutex mutex_;
    std::condition_variable measured_;
    std::unordered_map<SurfaceFont, Kept, SurfaceFontHash> measures_;
};

SharedFontMeasureStore& SharedFontMeasures()
{
    // Never destroyed: threads may still look at it while the program ends.
    static SharedFontMeasureStore* store = new SharedFontMeasureStore;
    return *store;
}

std::atomic<bool> fontMeasuresShared{true};

}  // namespace

FontMeasures MeasuresOf(const SurfaceFont& description, const QFont& base)
{
    if (!fontMeasuresShared.load(std::memory_order_relaxed))
        return MeasureFont(description, base);
    SurfaceFont unturned = description;
    unturned.escapement = 0;
    return SharedFontMeasures().Get(unturned, base);
}

void SetFontMeasuresShared(bool on)
{
    fontMeasuresShared.store(on, std::memory_order_relaxed);
}

PreparedFont::PreparedFont(const SurfaceFont& description, const PreparedFont& sibling)
    : description_(description),
      font_(sibling.font_),
      ascent_(sibling.ascent_),
      descent_(sibling.descent_),
      stretch_(sibling.stretch_),
      vertical_(sibling.vertical_),
      common_(sibling.common_)
{
    linear_.rotate(-description.escapement / 10.0);
    linear_.scale(stretch_, 1);
}

double PreparedFont::Advance(const QString& text) const
{
    return Shaped(text).advance;
}

std::vector<PreparedFont::Piece> PreparedFont::Layout(const QString& text) const
{
    return Shaped(text).pieces;
}

const PreparedFont::ShapedText& PreparedFont::Shaped(const QString& text) const
{
    if (text.size() > kLongestKeptText) {
        longText_ = Shape(text);
        return longText_;
    }
    const auto kept = texts_.find(text);
    if (kept != texts_.end())
        return kept->second;
    // Full: start over rather than keep track of use; a view draws with a
    // few hundred different characters per font at most.
    if (texts_.size() >= kKeptTexts)
        texts_.clear();
    auto& common = common_->texts;
    auto shared = common.find(text);
    if (shared == common.end()) {
        if (common.size() >= kKeptTexts)
            common.clear();
        shared = common.emplace(text, Shape(text)).first;
    }
    // This turn's own copy: the glyph images it finds are for this turn (the
    // shared layout never holds any, as the text painter is only ever handed
    // a turn's copy).
    return texts_.emplace(text, shared->second).first->second;
}

const PreparedFont::ShapedText* PreparedFont::CommonShape(const QString& text) const
{
    const auto shared = common_->texts.find(text);
    return shared != common_->texts.end() ? &shared->second : nullptr;
}

PreparedFont::ShapedText PreparedFont::Shape(const QString& text) const
{
    const QFontMetricsF metrics(font_);
    ShapedText shaped;
    const double width = metrics.horizontalAdvance(text);
    ClearUpperVectorState();
    shaped.advance = width * stretch_;
    if (!vertical_) {
        shaped.pieces.push_back(Piece{text, 0, width, false});
        return shaped;
    }
    // Vertical faces: every full-width character is a turned piece of its
    // own; runs of the other characters stay upright in the text's frame.
    std::vector<Piece>& pieces = shaped.pieces;
    double x = 0;
    const QList<uint> codes = text.toUcs4();
    for (uint code : codes) {
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        const bool turned = IsFullWidthCharacter(char32_t(code));
        const double advance = metrics.horizontalAdvance(ch);
        if (!turned && !pieces.empty() && !pieces.back().turned) {
            pieces.back().text += ch;
            pieces.back().advance += advance;
        } else {
            pieces.push_back(Piece{ch, x, advance, turned});
        }
        x += advance;
    }
    return shaped;
}

QTransform PlaceText(const QTransform& linear, double stretch, double ascent, double descent, QPoint reference,
                     unsigned alignFlags, double advance)
{
    double dx = 0;
    switch (alignFlags & kTextAlignHorizontalMask) {
    case TextAlignRight: dx = -advance / stretch; break;
    case TextAlignCenter: dx = -advance / stretch / 2; break;
    default: break;  // left
    }
    double dy = ascent;  // top
    switch (alignFlags & kTextAlignVerticalMask) {
    case TextAlignBottom: dy = -descent; break;
    case TextAlignBaseline: dy = 0; break;
    default: break;
    }
    // The turn and stretch, then the reference point, then the alignment:
    // the matrix that translate, rotate, scale and translate would build,
    // with the turn's sine and cosine taken once for the font.
    QTransform t(linear.m11(), linear.m12(), linear.m21(), linear.m22(), reference.x(), reference.y());
    t.translate(dx, dy);
    return t;
}

QTransform PreparedFont::Placement(QPoint reference, unsigned alignFlags, double advance) const
{
    return PlaceText(linear_, stretch_, ascent_, descent_, reference, alignFlags, advance);
}

QTransform PreparedFont::PieceTransform(const Piece& piece) const
{
    QTransform t;
    if (!piece.turned)
        return t;
    const double cx = piece.x + piece.advance / 2;
    const double cy = (descent_ - ascent_) / 2;
    t.translate(cx, cy);
    t.rotate(-90);
    t.translate(-cx, -cy);
    return t;
}

QPainterPath PreparedFont::Outline(const QString& text, QPoint reference, unsigned alignFlags) const
{
    QFont outlineFont = font_;
    outlineFont.setStyleStrategy(QFont::PreferMatch);
    const ShapedText& shaped = Shaped(text);
    const QTransform placement = Placement(reference, alignFlags, shaped.advance);
    QPainterPath result;
    for (const Piece& piece : shaped.pieces) {
        QPainterPath glyphs;
        glyphs.addText(QPointF(piece.x, 0), outlineFont, piece.text);
        result.addPath((PieceTransform(piece) * placement).map(glyphs));
    }
    return result;
}

// ---- the fonts of a surface ----

std::size_t SurfaceFontHash::operator()(const SurfaceFont& f) const
{
    std::size_t h = qHash(f.faceName);
    for (int v : {f.height, f.width, f.escapement, f.weight, f.charSet,
                  int(f.italic) | int(f.underline) << 1 | int(f.strikeOut) << 2})
        h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

PreparedFontCache::PreparedFontCache(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

const PreparedFont& PreparedFontCache::Get(const SurfaceFont& description)
{
    if (!fonts_.empty() && fonts_.front()->Description() == description)
        return *fonts_.front();
    const auto found = index_.find(description);
    if (found != index_.end()) {
        fonts_.splice(fonts_.begin(), fonts_, found->second);
        return *fonts_.front();
    }
    if (fonts_.size() >= capacity_) {
        const PreparedFont* dropped = fonts_.back().get();
        SurfaceFont droppedUnturned = dropped->Description();
        droppedUnturned.escapement = 0;
        const auto sibling = unturned_.find(droppedUnturned);
        if (sibling != unturned_.end() && sibling->second == dropped)
            unturned_.erase(sibling);
        index_.erase(dropped->Description());
        fonts_.pop_back();
    }
    SurfaceFont unturned = description;
    unturned.escapement = 0;
    const auto sibling = unturned_.find(unturned);
    if (sibling != unturned_.end())
        fonts_.push_front(std::make_unique<PreparedFont>(description, *sibling->second));
    else
        fonts_.push_front(std::make_unique<PreparedFont>(description));
    index_.emplace(description, fonts_.begin());
    unturned_[unturned] = fonts_.front().get();
    return *fonts_.front();
}

void PreparedFontCache::Clear()
{
    unturned_.clear();
    index_.clear();
    fonts_.clear();
}

// ---- drawing texts ----

namespace {

// True when QPainter::drawText would draw the text as one item at the start
// of its baseline, with nothing but its glyphs: one character (drawText
// splits longer texts into items by script and font, each placed on its
// own), not written right to left, no control or format character, and no
// underline or strike-out line.
bool DrawsAsOneItem(const SurfaceFont& description, const QString& text)
{
    if (description.underline || description.strikeOut)
        return false;
    char32_t c;
    if (text.size() == 1)
        c = text[0].unicode();
    else if (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        c = QChar::surrogateToUcs4(text[0], text[1]);
    else
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return false;
    default: break;
    }
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI: return false;
    default: return true;
    }
}

// QPainter::drawText switches antialiasing on for a text that its transform
// scales, turns or shears, unless the transform is a plain quarter, half or
// three-quarter turn (meant for the underline; it also reaches glyphs too
// large for the glyph cache, which are filled as paths). A glyph run is
// drawn with the painter's own setting, so it is given the same one.
bool DrawTextAntialiases(const QTransform& m)
{
    if (m.type() < QTransform::TxScale)
        return false;
    if (m.type() >= QTransform::TxShear)
        return true;
    auto zero = [](double v) { return qFuzzyIsNull(v); };
    const bool plainTurn = (zero(m.m11()) && zero(m.m12() - 1) && zero(m.m21() + 1) && zero(m.m22())) ||
                           (zero(m.m11() + 1) && zero(m.m12()) && zero(m.m21()) && zero(m.m22() + 1)) ||
                           (zero(m.m11()) && zero(m.m12() + 1) && zero(m.m21() - 1) && zero(m.m22()));
    return !plainTurn;
}

// A run of gathered glyphs: drawn under the turn and stretch alone, each
// glyph at the position that this transform maps onto the very point its
// character's own transform gave it.
struct GatheredRun {
    QRawFont font;
    QTransform linear;
    bool antialiased = false;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

// Glyphs no larger than this (pixel size times the transform's scale) are
// drawn by QPainter from its glyph cache, at positions mapped before they
// are rounded, as the gathered runs need; larger ones are filled as paths.
constexpr double kLargestGatheredGlyph = 48.0;
constexpr std::size_t kMostGatheredRuns = 8;

// The point that linear maps exactly onto target, if one is found near the
// inverse image.
bool ExactPreimage(const QTransform& linear, QPointF target, QPointF& found)
{
    const double det = linear.m11() * linear.m22() - linear.m12() * linear.m21();
    if (!(std::fabs(det) > 0) || !std::isfinite(det))
        return false;
    const double qx = (target.x() * linear.m22() - target.y() * linear.m21()) / det;
    const double qy = (target.y() * linear.m11() - target.x() * linear.m12()) / det;
    if (!std::isfinite(qx) || !std::isfinite(qy))
        return false;
    const QPointF first = linear.map(QPointF(qx, qy));
    if (first.x() == target.x() && first.y() == target.y()) {
        found = QPointF(qx, qy);
        return true;
    }
    // Rounding of the inverse: the neighbours up to two steps away.
    double xs[5] = {qx, std::nextafter(qx, -INFINITY), std::nextafter(qx, INFINITY), 0, 0};
    double ys[5] = {qy, std::nextafter(qy, -INFINITY), std::nextafter(qy, INFINITY), 0, 0};
    xs[3] = std::nextafter(xs[1], -INFINITY);
    xs[4] = std::nextafter(xs[2], INFINITY);
    ys[3] = std::nextafter(ys[1], -INFINITY);
    ys[4] = std::nextafter(ys[2], INFINITY);
    for (double x : xs) {
        for (double y : ys) {
            const QPointF mapped = linear.map(QPointF(x, y));
            if (mapped.x() == target.x() && mapped.y() == target.y()) {
                found = QPointF(x, y);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// ---- glyph images ----
//
// Qt's raster engine draws a glyph of these fonts (never antialiased: the
// fonts ask for none) as a one-bit image that depends only on the font, the
// glyph and the transform's turn and stretch: the glyph's position on the
// device, taken in 1/64 pixel (the fraction cut off toward zero), places
// it at the whole pixel below in x and the nearest one in y (halves up),
// with no sub-pixel steps. So the pixels it sets, found once by drawing the
// glyph through QPainter on a scratch picture, are those it sets at any
// position, moved by whole pixels; they get the pen's colour as they are.
// An image with any partly covered pixel, or one that might not fit the
// scratch picture, is kept as not drawable, and its glyphs go to QPainter.

namespace {

// A row of set pixels, from the glyph's anchor pixel.
struct GlyphSpan {
    std::int16_t y;
    std::int16_t x;
    std::int16_t length;
};

}  // namespace

struct GlyphImage {
    bool drawable = false;
    QRect box;  // of the set pixels, from the anchor
    std::vector<GlyphSpan> spans;
};

namespace {

// Positions further out than this are left to QPainter (Qt's conversion
// to 1/64 pixel would overflow).
constexpr double kFarthestGlyphPosition = 1.0e6;
constexpr int kScratchSize = 256;
// Fonts the images are kept for. An image holds its font by number; the
// cache holds the font itself, which keeps Qt's font engine (and what it
// keeps) alive, so only so many are held, and the images of the least
// recently used one go with it.
constexpr std::size_t kMostGlyphImageFonts = 32;

struct GlyphKey {
    std::uint32_t font;  // the number the cache gave the font
    double m[4];
    quint32 glyph;
    bool antialiased;

    bool operator==(const GlyphKey& o) const
    {
        return glyph == o.glyph && antialiased == o.antialiased && std::memcmp(m, o.m, sizeof m) == 0 &&
               font == o.font;
    }
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const
    {
        std::size_t h = std::hash<std::uint32_t>()(k.font);
        h = h * 1000003u ^ std::hash<quint32>()(k.glyph);
        for (double v : k.m) {
            std::uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            h = h * 1000003u ^ std::hash<std::uint64_t>()(bits);
        }
        return h * 1000003u ^ std::size_t(k.antialiased);
    }
};

// The pixel Qt anchors a glyph drawn at the device position at.
QPoint GlyphAnchor(QPointF at)
{
    const int x = int(at.x() * 64.0);
    const int y = int(at.y() * 64.0);
    return QPoint(x >> 6, (y + 32) >> 6);
}

// Whether a picture takes glyph images: pixels of other layouts, or
// pictures whose pixels are not device pixels (a painter scales them), are
// left to QPainter.
bool PictureTakesGlyphImages(const QImage& picture)
{
    return (picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_BGR888) &&
           picture.devicePixelRatio() == 1.0;
}

// Whether glyphs of that pixel size, drawn under the transform, are drawn
// from glyph images: not under a projection, and small enough once scaled.
bool GlyphsDrawnFromImages(const QTransform& transform, double glyphPixelSize)
{
    if (transform.type() >= QTransform::TxProject)
        return false;
    const double scale = std::sqrt(std::fabs(transform.determinant()));
    return glyphPixelSize * scale <= kLargestGatheredGlyph;
}

// Whether a glyph's device position is near enough for Qt's conversion to
// 1/64 pixel.
bool GlyphPositionNear(QPointF at)
{
    return std::fabs(at.x()) < kFarthestGlyphPosition && std::fabs(at.y()) < kFarthestGlyphPosition;
}

void ClearWhenTheApplicationEnds();

class GlyphImageCache {
public:
    GlyphImageCache() = default;
    ~GlyphImageCache() { Clear(); }

    bool enabled = true;
    GlyphImageCacheStatus status{.budget = kDefaultGlyphImageBudget};

    // The image of the glyph of the font under the turn and stretch, made
    // when not kept.
    std::shared_ptr<const GlyphImage> Get(const QRawFont& font, const double (&linear)[4], quint32 glyph,
                                          bool antialiased, QPointF at)
    {
        const GlyphKey key{FontNumber(font), {linear[0], linear[1], linear[2], linear[3]}, glyph, antialiased};
        const auto found = index_.find(key);
        if (found != index_.end()) {
            order_.splice(order_.begin(), order_, found->second);
            return order_.front().image;
        }
        auto image = std::make_shared<GlyphImage>(Make(font, key, at));
        ++status.made;
        if (!image->drawable)
            ++status.refused;
        // With the nodes of the list and the index and the shared block.
        const std::size_t bytes = sizeof(Entry) + sizeof(GlyphKey) + sizeof(GlyphImage) + 96 +
                                  image->spans.capacity() * sizeof(GlyphSpan);
        order_.push_front(Entry{key, image, bytes});
        index_.emplace(key, order_.begin());
        status.bytes += bytes;
        Trim();
        return image;
    }

    void Trim()
    {
        while (!order_.empty() && status.bytes > status.budget) {
            status.bytes -= order_.back().bytes;
            index_.erase(order_.back().key);
            order_.pop_back();
        }
        status.images = order_.size();
    }

    void Clear()
    {
        index_.clear();
        order_.clear();
        fonts_.clear();
        status.fonts = 0;
        status.bytes = 0;
        status.images = 0;
        status.found = status.made = status.refused = 0;
        if (painter_.isActive())
            painter_.end();
        scratch_ = QImage();
    }

private:
    struct Entry {
        GlyphKey key;
        std::shared_ptr<const GlyphImage> image;
        std::size_t bytes;
    };

    // Draws the glyph as the real drawing would, white on black on the
    // scratch picture, at the same fraction of a pixel, and reads the
    // pixels it set.
    GlyphImage Make(const QRawFont& font, const GlyphKey& key, QPointF at)
    {
        GlyphImage image;
        const QTransform linear(key.m[0], key.m[1], key.m[2], key.m[3], 0, 0);
        const QRectF bounds = linear.mapRect(font.boundingRect(key.glyph));
        // A box of no sensible size or place (or not a number) is left to
        // QPainter: what is drawn must land in the room read below.
        if (!(std::fabs(bounds.left()) < kScratchSize && std::fabs(bounds.top()) < kScratchSize &&
              bounds.width() < kScratchSize && bounds.height() < kScratchSize))
            return image;
        // Room around the glyph's box for what its metrics leave out
        // (emboldening, slant); ink reaching the edge of the room is taken
        // as a sign that some lies beyond.
        const int margin = 8 + int(std::max(bounds.width(), bounds.height()) / 4);
        const int width = int(std::ceil(bounds.width())) + 2 * margin + 2;
        const int height = int(std::ceil(bounds.height())) + 2 * margin + 2;
        if (width > kScratchSize || height > kScratchSize)
            return image;
        if (scratch_.isNull()) {
            scratch_ = QImage(kScratchSize, kScratchSize, QImage::Format_RGB32);
            scratch_.fill(0);
        }
        if (!painter_.isActive()) {
            painter_.begin(&scratch_);
            painter_.setPen(QColor(255, 255, 255));
            painter_.setRenderHint(QPainter::TextAntialiasing, false);
        }
        const QPoint real = GlyphAnchor(at);
        const double fx = (int(at.x() * 64.0) - real.x() * 64) / 64.0;
        const double fy = (int(at.y() * 64.0) - real.y() * 64) / 64.0;
        const QPointF target(margin + 1 - std::floor(bounds.left()) + fx, margin + 1 - std::floor(bounds.top()) + fy);
        bool invertible = false;
        const QTransform inverse = linear.inverted(&invertible);
        if (!invertible)
            return image;
        const QPointF preimage = inverse.map(target);
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes({key.glyph});
        run.setPositions({preimage});
        painter_.setRenderHint(QPainter::Antialiasing, key.antialiased);
        // Nothing reaches the scratch picture outside the room, which is
        // all that is read and cleared again.
        painter_.resetTransform();
        painter_.setClipRect(QRect(0, 0, width, height));
        painter_.setTransform(linear);
        painter_.drawGlyphRun(QPointF(0, 0), run);
        // Where Qt anchored it: the position as it maps it.
        const QPoint anchor = GlyphAnchor(linear.map(QPointF(0, 0) + preimage));

        bool clean = true;
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        for (int y = 0; y < height; ++y) {
            quint32* row = reinterpret_cast<quint32*>(scratch_.scanLine(y));
            int start = -1;
            bool ink = false;
            for (int x = 0; x <= width; ++x) {
                const quint32 p = x < width ? row[x] & 0xFFFFFFu : 0;
                if (p != 0 && p != 0xFFFFFFu)
                    clean = false;  // partly covered
                if (p != 0 && (x == 0 || y == 0 || x == width - 1 || y == height - 1))
                    clean = false;  // at the edge of the room
                ink = ink || p != 0;
                if (p == 0xFFFFFFu && start < 0)
                    start = x;
                if (p != 0xFFFFFFu && start >= 0) {
                    image.spans.push_back(GlyphSpan{std::int16_t(y - anchor.y()), std::int16_t(start - anchor.x()),
                                                    std::int16_t(x - start)});
                    left = std::min(left, start);
                    right = std::max(right, x - 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    start = -1;
                }
            }
            if (ink)
                std::memset(row, 0, std::size_t(width) * 4);
        }
        // Ink beyond the room's rows or columns would have shown at its edge.
        image.drawable = clean;
        if (!clean)
            image.spans.clear();
        else if (!image.spans.empty())
            image.box = QRect(QPoint(left - anchor.x(), top - anchor.y()), QPoint(right - anchor.x(), bottom - anchor.y()));
        image.spans.shrink_to_fit();
        return image;
    }

    std::list<Entry> order_;  // the most recently used first
    std::unordered_map<GlyphKey, std::list<Entry>::iterator, GlyphKeyHash> index_;

    struct FontSlot {
        QRawFont font;
        std::uint32_t number;
        std::uint64_t lastUse;
    };
    std::vector<FontSlot> fonts_;
    std::uint32_t nextFontNumber_ = 1;  // never given twice
    std::uint64_t fontClock_ = 0;

    std::uint32_t FontNumber(const QRawFont& font)
    {
        for (FontSlot& slot : fonts_) {
            if (slot.font == font) {
                slot.lastUse = ++fontClock_;
                return slot.number;
            }
        }
        if (fonts_.size() >= kMostGlyphImageFonts) {
            const auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const FontSlot& a, const FontSlot& b) {
                return a.lastUse < b.lastUse;
            });
            DropFont(oldest->number);
            fonts_.erase(oldest);
        }
        ClearWhenTheApplicationEnds();
        fonts_.push_back(FontSlot{font, nextFontNumber_++, ++fontClock_});
        status.fonts = fonts_.size();
        return fonts_.back().number;
    }

    void DropFont(std::uint32_t number)
    {
        for (auto it = order_.begin(); it != order_.end();) {
            if (it->key.font == number) {
                status.bytes -= it->bytes;
                index_.erase(it->key);
                it = order_.erase(it);
            } else {
                ++it;
            }
        }
        status.images = order_.size();
    }
    QImage scratch_;
    QPainter painter_;
};

GlyphImageCache& ThreadGlyphImages()
{
    thread_local GlyphImageCache cache;
    return cache;
}

// ---- stamps of texts shared between threads ----

// What drawing a short text from glyph images takes: the measures of its
// font that place it, its layout and its glyph images. Read-only once left
// in the shared store.
struct TextStamp {
    QTransform linear;  // the font's turn and stretch
    double stretch = 1;
    double ascent = 0;
    double descent = 0;
    double advance = 0;
    QTransform pieceTransform;  // of its one piece
    double glyphPixelSize = 0;
    double imagesLinear[4] = {};  // the turn and stretch the images are for
    bool antialiased = false;
    int count = 0;
    QPointF positions[PreparedFont::ShapedText::kMostImagedGlyphs];
    std::shared_ptr<const GlyphImage> images[PreparedFont::ShapedText::kMostImagedGlyphs];
};

struct StampKey {
    SurfaceFont font;
    QString text;
    int dpi = 0;
    bool operator==(const StampKey&) const = default;
};

struct StampKeyHash {
    std::size_t operator()(const StampKey& k) const
    {
        return (SurfaceFontHash()(k.font) * 1000003u ^ qHash(k.text)) * 1000003u ^ std::size_t(k.dpi);
    }
};

// Stamps kept at most, by the store and by each thread; a drawing draws a
// few thousand different characters, sizes and turns. Past that, all are
// dropped and found again.
constexpr std::size_t kMostTextStamps = 16384;

// The stamps the threads share. Looked at only when a thread meets a text
// for the first time; each thread keeps what it found (StampFront). The
// threads of one drawing meet the same texts at the same moments, so the
// stamps are kept in shelves of their own, each behind its own lock: two
// threads wait for each other only when their texts fall on one shelf, and
// a wait puts a thread to sleep in the kernel, which costs far more than
// the look-up.
class SharedStampStore {
public:
    std::shared_ptr<const TextStamp> Find(const StampKey& key)
    {
        Shelf& shelf = ShelfOf(StampKeyHash()(key));
        std::lock_guard<std::mutex> lock(shelf.mutex);
        const auto found = shelf.stamps.find(key);
        return found != shelf.stamps.end() ? found->second : nullptr;
    }
    // Leaves the stamp unless another thread left one first; returns the
    // one kept.
    std::shared_ptr<const TextStamp> Leave(StampKey key, std::shared_ptr<const TextStamp> stamp)
    {
        Shelf& shelf = ShelfOf(StampKeyHash()(key));
        std::lock_guard<std::mutex> lock(shelf.mutex);
        if (shelf.stamps.size() >= kMostTextStamps / kShelves)
            shelf.stamps.clear();
        return shelf.stamps.emplace(std::move(key), std::move(stamp)).first->second;
    }
    void Clear()
    {
        for (Shelf& shelf : shelves_) {
            std::lock_guard<std::mutex> lock(shelf.mutex);
            shelf.stamps.clear();
        }
        generation_.fetch_add(1, std::memory_order_relaxed);
    }
    std::size_t Count()
    {
        std::size_t count = 0;
        for (Shelf& shelf : shelves_) {
            std::lock_guard<std::mutex> lock(shelf.mutex);
            count += shelf.stamps.size();
        }
        return count;
    }
    // Changes whenever the store is cleared, so that every thread drops
    // what it kept of it.
    std::uint64_t Generation() const { return generation_.load(std::memory_order_relaxed); }

private:
    static constexpr std::size_t kShelves = 64;
    struct alignas(64) Shelf {
        std::mutex mutex;
        std::unordered_map<StampKey, std::shared_ptr<const TextStamp>, StampKeyHash> stamps;
    };
    Shelf& ShelfOf(std::size_t hash) { return shelves_[(hash >> 7 ^ hash) % kShelves]; }

    Shelf shelves_[kShelves];
    std::atomic<std::uint64_t> generation_{1};
};

SharedStampStore& SharedStamps()
{
    // Never destroyed: threads may still look at it while the program ends.
    static SharedStampStore* store = new SharedStampStore;
    return *store;
}

// A thread's entry for a text: the stamp it found or left, or none.
struct StampEntry {
    std::shared_ptr<const TextStamp> stamp;
    bool looked = false;  // the store was looked at; without a stamp, the text goes the usual way
};

// What a thread found of the shared stamps, by font and resolution, then
// by text: found without a lock and without copying a string.
class StampFront {
public:
    StampEntry& Entry(const SurfaceFont& font, int dpi, const QString& text)
    {
        const std::uint64_t generation = SharedStamps().Generation();
        if (generation != generation_ || entries_ >= kMostTextStamps) {
            fonts_.clear();
            last_ = nullptr;
            entries_ = 0;
            generation_ = generation;
        }
        if (last_ == nullptr || last_->dpi != dpi || !(last_->font == font)) {
            const auto found = fonts_.find(FontKey{font, dpi});
            last_ = found != fonts_.end() ? &found->second : &fonts_.emplace(FontKey{font, dpi}, FontTexts{font, dpi, {}}).first->second;
        }
        const auto found = last_->texts.find(text);
        if (found != last_->texts.end())
            return found->second;
        ++entries_;
        return last_->texts[text];
    }

private:
    struct FontKey {
        SurfaceFont font;
        int dpi;
        bool operator==(const FontKey&) const = default;
    };
    struct FontKeyHash {
        std::size_t operator()(const FontKey& k) const { return SurfaceFontHash()(k.font) * 1000003u ^ std::size_t(k.dpi); }
    };
    struct FontTexts {
        SurfaceFont font;
        int dpi;
        std::unordered_map<QString, StampEntry> texts;
    };
    std::unordered_map<FontKey, FontTexts, FontKeyHash> fonts_;
    FontTexts* last_ = nullptr;
    std::size_t entries_ = 0;
    std::uint64_t generation_ = 0;
};

StampFront& ThreadStampFront()
{
    thread_local StampFront front;
    return front;
}

// The images hold fonts, which must go before the application's font
// database does; the main thread's cache would otherwise outlive it.
std::atomic<bool> clearRegistered{false};

void ClearAtApplicationEnd()
{
    ThreadGlyphImages().Clear();
    ThreadPreparedFonts().Clear();
    // Only now: the calls above must not register this routine again while
    // the application runs its routines.
    clearRegistered = false;
}

void ClearWhenTheApplicationEnds()
{
    if (QCoreApplication::instance() != nullptr && !clearRegistered.exchange(true))
        qAddPostRoutine(ClearAtApplicationEnd);
}

}  // namespace

PreparedFontCache& ThreadPreparedFonts()
{
    thread_local PreparedFontCache cache;
    if (!clearRegistered.load(std::memory_order_relaxed))
        ClearWhenTheApplicationEnds();
    return cache;
}

GlyphImageCacheStatus GlyphImageCacheStatusOfThread()
{
    return ThreadGlyphImages().status;
}

void SetGlyphImagesEnabled(bool on)
{
    ThreadGlyphImages().enabled = on;
}

void SetGlyphImageBudget(std::size_t bytes)
{
    GlyphImageCache& cache = ThreadGlyphImages();
    cache.status.budget = bytes;
    cache.Trim();
}

void ClearGlyphImages()
{
    ThreadGlyphImages().Clear();
    SharedStamps().Clear();
    SharedFontMeasures().Clear();
}

std::size_t SharedTextStampCount()
{
    return SharedStamps().Count();
}

struct SurfaceTextPainter::State {
    QImage target;  // over the owner's pixel memory
    QPainter painter;
    const uchar* bits = nullptr;
    int dpi = 0;
    bool clipped = false;
    QRegion clip;
    // The clip when it is one rectangle (a band's rows, say), which the
    // glyph images are cut to without building a region for every glyph.
    bool clipIsRect = false;
    QRect clipRect;
    bool colorSet = false;
    QColor color;
    bool antialiased = false;
    // What Blit needs, taken once per picture, clip and colour rather than
    // for every glyph: the picture's rows, and the rectangle its glyphs are
    // cut to when the clip is none or one rectangle (within the picture).
    qsizetype stride = 0;
    bool packed = false;
    QRgb rgb = 0;
    bool cutToRect = true;
    QRect cutRect;

    bool Covers(const QImage& picture, const uchar* pictureBits) const
    {
        return painter.isActive() && pictureBits == bits && picture.size() == target.size() &&
               picture.bytesPerLine() == target.bytesPerLine() && picture.format() == target.format() &&
               picture.dotsPerMeterX() == target.dotsPerMeterX() && picture.dotsPerMeterY() == target.dotsPerMeterY() &&
               picture.devicePixelRatio() == target.devicePixelRatio();
    }

    void Begin(QImage& picture, uchar* pictureBits)
    {
        if (painter.isActive())
            painter.end();
        target = QImage(pictureBits, picture.width(), picture.height(), picture.bytesPerLine(), picture.format());
        target.setDotsPerMeterX(picture.dotsPerMeterX());
        target.setDotsPerMeterY(picture.dotsPerMeterY());
        target.setDevicePixelRatio(picture.devicePixelRatio());
        if (picture.colorCount() > 0)
            target.setColorTable(picture.colorTable());
        bits = pictureBits;
        painter.begin(&target);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        dpi = target.logicalDpiY();
        clipped = false;
        clip = QRegion();
        clipIsRect = false;
        clipRect = QRect();
        colorSet = false;
        antialiased = false;
        stride = target.bytesPerLine();
        packed = target.format() == QImage::Format_BGR888;
        cutToRect = true;
        cutRect = QRect(QPoint(0, 0), target.size());
    }

    // Makes the painter ready to draw on the picture (whose pixel memory
    // is bits) inside the clip in the colour.
    void Ready(QImage& picture, uchar* pictureBits, const QRegion* clipRegion, const QColor& textColor)
    {
        // A painter whose clip changes starts afresh: a clip set on a painter
        // that had its clip switched off, or after a text's transform, comes
        // out otherwise than on a new painter.
        const bool clipChanged = clipRegion != nullptr ? !clipped || clip != *clipRegion : clipped;
        if (!Covers(picture, pictureBits) || clipChanged) {
            Flush();
            Begin(picture, pictureBits);
            if (clipRegion != nullptr) {
                painter.setClipRegion(*clipRegion);
                clip = *clipRegion;
                clipped = true;
                clipIsRect = clipRegion->rectCount() == 1;
                clipRect = clipIsRect ? clipRegion->boundingRect() : QRect();
                cutToRect = clipIsRect;
                cutRect = clipIsRect ? cutRect.intersected(clipRect) : QRect();
            }
        }
        if (!colorSet || color != textColor) {
            Flush();
            painter.setPen(textColor);
            color = textColor;
            rgb = textColor.rgb();
            colorSet = true;
        }
    }

    bool gathering = false;
    std::vector<GatheredRun> gathered;

    // Adds the glyphs of a character drawn under transform to a gathered
    // run; false (nothing added) when they cannot be placed exactly.
    bool Gather(const PreparedFont& font, const QGlyphRun& run, const QTransform& transform, bool antialiased)
    {
        const double scale = std::sqrt(std::fabs(transform.determinant()));
        if (!(double(font.Font().pixelSize()) * scale <= kLargestGatheredGlyph))
            return false;
        const QTransform linear(transform.m11(), transform.m12(), transform.m21(), transform.m22(), 0, 0);
        const QList<QPointF> own = run.positions();
        QPointF placed[4];
        if (own.size() > 4)
            return false;
        for (qsizetype k = 0; k < own.size(); ++k) {
            // drawGlyphRun maps the run's position (0, 0) plus the glyph's.
            if (!ExactPreimage(linear, transform.map(QPointF(0, 0) + own[k]), placed[k]))
                return false;
        }
        const QRawFont raw = run.rawFont();
        auto same = [&](const GatheredRun& g) {
            return g.antialiased == antialiased && g.linear.m11() == linear.m11() && g.linear.m12() == linear.m12() &&
                   g.linear.m21() == linear.m21() && g.linear.m22() == linear.m22() && g.font == raw;
        };
        auto found = std::find_if(gathered.begin(), gathered.end(), same);
        if (found == gathered.end()) {
            if (gathered.size() >= kMostGatheredRuns)
                Flush();
            gathered.push_back(GatheredRun{raw, linear, antialiased, {}, {}});
            found = gathered.end() - 1;
        }
        found->glyphs.append(run.glyphIndexes());
        for (qsizetype k = 0; k < own.size(); ++k)
            found->positions.append(placed[k]);
        return true;
    }

    void Flush()
    {
        for (const GatheredRun& g : gathered) {
            QGlyphRun run;
            run.setRawFont(g.font);
            run.setGlyphIndexes(g.glyphs);
            run.setPositions(g.positions);
            painter.setTransform(g.linear);
            SetAntialiasing(g.antialiased);
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
        gathered.clear();
    }

    // Draws the glyphs of a character drawn under transform from the
    // thread's glyph images; false (nothing drawn) when one of them has to
    // go through QPainter.
    bool DrawFromImages(const PreparedFont::ShapedText& shaped, const QTransform& transform, bool antialiased)
    {
        GlyphImageCache& cache = ThreadGlyphImages();
        if (!cache.enabled || shaped.imagedGlyphs < 0 || !PictureTakesGlyphImages(target) ||
            !GlyphsDrawnFromImages(transform, shaped.glyphPixelSize))
            return false;
        const double linear[4] = {transform.m11(), transform.m12(), transform.m21(), transform.m22()};
        if (std::memcmp(linear, shaped.imagesLinear, sizeof linear) != 0 || antialiased != shaped.imagesAntialiased) {
            // Kept for another turn (a text shaped once is drawn under one).
            for (auto& image : shaped.glyphImages)
                image.reset();
            std::memcpy(shaped.imagesLinear, linear, sizeof linear);
            shaped.imagesAntialiased = antialiased;
        }
        const int count = shaped.imagedGlyphs;
        std::shared_ptr<const GlyphImage> images[PreparedFont::ShapedText::kMostImagedGlyphs];
        QPoint anchors[PreparedFont::ShapedText::kMostImagedGlyphs];
        for (int k = 0; k < count; ++k) {
            // As drawGlyphRun maps the run's position (0, 0) plus the glyph's.
            const QPointF at = transform.map(QPointF(0, 0) + shaped.glyphPositions[k]);
            if (!GlyphPositionNear(at))
                return false;
            images[k] = shaped.glyphImages[k].lock();
            if (!images[k]) {
                images[k] = cache.Get(shaped.glyphRun.rawFont(), linear, shaped.glyphIds[k], antialiased, at);
                shaped.glyphImages[k] = images[k];
            }
            if (!images[k]->drawable)
                return false;
            anchors[k] = GlyphAnchor(at);
        }
        // What was gathered keeps its place before these.
        Flush();
        cache.status.found += std::size_t(count);
        for (int k = 0; k < count; ++k)
            Blit(*images[k], anchors[k]);
        return true;
    }

    // Sets the image's pixels, moved to the anchor, to the pen's colour
    // inside the picture and the clip.
    void Blit(const GlyphImage& image, QPoint anchor)
    {
        if (image.spans.empty())
            return;
        const QRect whole = image.box.translated(anchor);
        // The owner's pixel memory, which the painter draws on as well.
        uchar* const pixels = const_cast<uchar*>(bits);
        auto fillInside = [&](const QRect& r) {
            for (const GlyphSpan& span : image.spans) {
                const int y = anchor.y() + span.y;
                if (y < r.top() || y > r.bottom())
                    continue;
                const int x0 = std::max(anchor.x() + span.x, r.left());
                const int x1 = std::min(anchor.x() + span.x + span.length, r.right() + 1);
                if (x0 >= x1)
                    continue;
                if (packed)
                    FillRow<true>(pixels + stride * y, x0, x1, rgb);
                else
                    FillRow<false>(pixels + stride * y, x0, x1, rgb);
            }
        };
        if (cutToRect) {
            if (cutRect.contains(whole)) {
                // The common case (a band's glyphs too): nothing to cut.
                for (const GlyphSpan& span : image.spans) {
                    uchar* row = pixels + stride * (anchor.y() + span.y);
                    const int x0 = anchor.x() + span.x;
                    if (packed)
                        FillRow<true>(row, x0, x0 + span.length, rgb);
                    else
                        FillRow<false>(row, x0, x0 + span.length, rgb);
                }
                return;
            }
            const QRect inside = whole.intersected(cutRect);
            if (!inside.isEmpty())
                fillInside(inside);
            return;
        }
        const QRect box = whole.intersected(QRect(QPoint(0, 0), target.size()));
        if (box.isEmpty())
            return;
        for (const QRect& r : clip.intersected(box))
            fillInside(r);
    }

    // Sets pixels x0 .. x1 - 1 of the row to the colour, as QPainter stores
    // an opaque colour in three bytes (blue first) or in four.
    template <bool kPacked>
    static void FillRow(uchar* row, int x0, int x1, QRgb rgb)
    {
        if constexpr (kPacked) {
            for (int x = x0; x < x1; ++x) {
                row[3 * x] = uchar(qBlue(rgb));
                row[3 * x + 1] = uchar(qGreen(rgb));
                row[3 * x + 2] = uchar(qRed(rgb));
            }
        } else {
            quint32* p = reinterpret_cast<quint32*>(row);
            for (int x = x0; x < x1; ++x)
                p[x] = 0xFF000000u | rgb;
        }
    }

    void SetAntialiasing(bool on)
    {
        if (on != antialiased) {
            painter.setRenderHint(QPainter::Antialiasing, on);
            antialiased = on;
        }
    }

    // The text's glyphs as drawText would shape them for this picture, as
    // one run on the baseline from the text's start; null when drawText has
    // to draw it.
    const QGlyphRun* GlyphRun(const PreparedFont& font, const QString& text, const PreparedFont::ShapedText& shaped)
    {
        if (shaped.glyphDpi == dpi)
            return shaped.hasGlyphRun ? &shaped.glyphRun : nullptr;
        // The run does not depend on the turn: what another turn of the
        // font found is taken, and what this one finds is left for them.
        const PreparedFont::ShapedText* common = font.CommonShape(text);
        if (common == &shaped)
            common = nullptr;
        if (common != nullptr && common->glyphDpi == dpi) {
            TakeRun(shaped, *common);
            return shaped.hasGlyphRun ? &shaped.glyphRun : nullptr;
        }
        const QGlyphRun* run = FindGlyphRun(font, text, shaped);
        if (common != nullptr)
            TakeRun(*common, shaped);
        return run;
    }

    static void TakeRun(const PreparedFont::ShapedText& to, const PreparedFont::ShapedText& from)
    {
        to.glyphDpi = from.glyphDpi;
        to.hasGlyphRun = from.hasGlyphRun;
        to.glyphRun = from.glyphRun;
        to.imagedGlyphs = from.imagedGlyphs;
        to.glyphPixelSize = from.glyphPixelSize;
        std::copy(std::begin(from.glyphIds), std::end(from.glyphIds), std::begin(to.glyphIds));
        std::copy(std::begin(from.glyphPositions), std::end(from.glyphPositions), std::begin(to.glyphPositions));
        for (auto& image : to.glyphImages)
            image.reset();
    }

    const QGlyphRun* FindGlyphRun(const PreparedFont& font, const QString& text, const PreparedFont::ShapedText& shaped)
    {
        shaped.glyphDpi = dpi;
        shaped.hasGlyphRun = false;
        shaped.imagedGlyphs = -1;
        shaped.glyphRun = QGlyphRun();
        if (!DrawsAsOneItem(font.Description(), text) || shaped.pieces.size() != 1 || shaped.pieces.front().x != 0)
            return nullptr;
        // The painter's font is the font as this picture resolves it: the
        // one drawText shapes with.
        painter.setFont(font.Font());
        QTextLayout layout(text, painter.font());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid())
            return nullptr;
        const QList<QGlyphRun> runs = line.glyphRuns();
        if (runs.size() != 1 || runs.front().glyphIndexes().isEmpty())
            return nullptr;
        QGlyphRun run = runs.front();
        // The line puts its baseline an ascent below its top.
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() -= line.y() + line.ascent();
        run.setPositions(positions);
        shaped.glyphRun = run;
        shaped.hasGlyphRun = true;
        const QList<quint32> glyphs = run.glyphIndexes();
        shaped.imagedGlyphs = -1;
        for (auto& image : shaped.glyphImages)
            image.reset();
        if (glyphs.size() == positions.size() && glyphs.size() <= PreparedFont::ShapedText::kMostImagedGlyphs) {
            shaped.imagedGlyphs = int(glyphs.size());
            shaped.glyphPixelSize = run.rawFont().pixelSize();
            for (qsizetype k = 0; k < glyphs.size(); ++k) {
                shaped.glyphIds[k] = glyphs[k];
                shaped.glyphPositions[k] = positions[k];
            }
        }
        return &shaped.glyphRun;
    }
};

SurfaceTextPainter::SurfaceTextPainter() = default;
SurfaceTextPainter::~SurfaceTextPainter() = default;
SurfaceTextPainter::SurfaceTextPainter(SurfaceTextPainter&&) noexcept = default;
SurfaceTextPainter& SurfaceTextPainter::operator=(SurfaceTextPainter&&) noexcept = default;

void SurfaceTextPainter::Release()
{
    if (state_)
        state_->Flush();
    state_.reset();
}

void SurfaceTextPainter::Flush()
{
    if (state_)
        state_->Flush();
}

void SurfaceTextPainter::SetGathering(bool on)
{
    if (!state_) {
        if (!on)
            return;
        state_ = std::make_unique<State>();
    }
    if (!on)
        state_->Flush();
    state_->gathering = on;
}

bool SurfaceTextPainter::Draw(QImage& picture, const QRegion* clip, const QColor& color, const PreparedFont& font,
                              const QString& text, const PreparedFont::ShapedText& shaped, const QTransform& placement)
{
    // Detaches a picture shared with a copy, as beginning a painter on it would.
    uchar* bits = picture.bits();
    if (bits == nullptr)
        return false;
    if (!state_)
        state_ = std::make_unique<State>();
    State& s = *state_;
    s.Ready(picture, bits, clip, color);
    QPainter& painter = s.painter;
    if (const QGlyphRun* run = s.GlyphRun(font, text, shaped)) {
        // drawText would place the one item at the start of the baseline
        // with this very transform.
        const QTransform transform = font.PieceTransform(shaped.pieces.front()) * placement;
        const bool antialiased = DrawTextAntialiases(transform);
        if (s.DrawFromImages(shaped, transform, antialiased))
            return true;
        if (s.gathering && s.Gather(font, *run, transform, antialiased))
            return false;
        // What is not gathered keeps its place after what was.
        s.Flush();
        painter.setTransform(transform);
        s.SetAntialiasing(antialiased);
        painter.drawGlyphRun(QPointF(0, 0), *run);
        return false;
    }
    s.Flush();
    s.SetAntialiasing(false);
    painter.setFont(font.Font());
    for (const PreparedFont::Piece& piece : shaped.pieces) {
        painter.setTransform(font.PieceTransform(piece) * placement);
        painter.drawText(QPointF(piece.x, 0), piece.text);
    }
    return false;
}

bool SurfaceTextPainter::DrawShared(QImage& picture, const QRegion* clip, const QColor& color, const SurfaceFont& font,
                                    const QString& text, QPoint reference, unsigned alignFlags, StampTicket& ticket)
{
    ticket = StampTicket{};
    GlyphImageCache& cache = ThreadGlyphImages();
    // As DrawFromImages; long texts are not kept.
    if (!cache.enabled || text.size() > kLongestKeptText || !PictureTakesGlyphImages(picture))
        return false;
    const int dpi = picture.logicalDpiY();
    StampEntry& entry = ThreadStampFront().Entry(font, dpi, text);
    if (!entry.stamp) {
        if (entry.looked)
            return false;
        entry.looked = true;
        entry.stamp = SharedStamps().Find(StampKey{font, text, dpi});
        if (!entry.stamp) {
            ticket.entry = &entry;
            ticket.text = text;
            ticket.dpi = dpi;
            return false;
        }
    }
    const TextStamp& stamp = *entry.stamp;
    // The transform Draw would draw the glyphs under, from the same
    // numbers by the same steps.
    const QTransform transform =
        stamp.pieceTransform *
        PlaceText(stamp.linear, stamp.stretch, stamp.ascent, stamp.descent, reference, alignFlags, stamp.advance);
    if (!GlyphsDrawnFromImages(transform, stamp.glyphPixelSize))
        return false;
    const double linear[4] = {transform.m11(), transform.m12(), transform.m21(), transform.m22()};
    if (std::memcmp(linear, stamp.imagesLinear, sizeof linear) != 0 ||
        DrawTextAntialiases(transform) != stamp.antialiased)
        return false;
    QPoint anchors[PreparedFont::ShapedText::kMostImagedGlyphs];
    for (int k = 0; k < stamp.count; ++k) {
        const QPointF at = transform.map(QPointF(0, 0) + stamp.positions[k]);
        if (!GlyphPositionNear(at))
            return false;
        anchors[k] = GlyphAnchor(at);
    }
    uchar* bits = picture.bits();
    if (bits == nullptr)
        return true;  // nothing to draw on, as Draw finds
    if (!state_)
        state_ = std::make_unique<State>();
    State& s = *state_;
    s.Ready(picture, bits, clip, color);
    // What was gathered keeps its place before these.
    s.Flush();
    cache.status.found += std::size_t(stamp.count);
    cache.status.shared += std::size_t(stamp.count);
    for (int k = 0; k < stamp.count; ++k)
        s.Blit(*stamp.images[k], anchors[k]);
    return true;
}

void SurfaceTextPainter::ShareStamp(StampTicket& ticket, bool drawnFromImages, const PreparedFont& font,
                                    const PreparedFont::ShapedText& shaped)
{
    auto* entry = static_cast<StampEntry*>(ticket.entry);
    ticket.entry = nullptr;
    if (entry == nullptr || !drawnFromImages || shaped.imagedGlyphs <= 0 || shaped.pieces.size() != 1)
        return;
    auto stamp = std::make_shared<TextStamp>();
    stamp->linear = font.Linear();
    stamp->stretch = font.Stretch();
    stamp->ascent = font.Ascent();
    stamp->descent = font.Descent();
    stamp->advance = shaped.advance;
    stamp->pieceTransform = font.PieceTransform(shaped.pieces.front());
    stamp->glyphPixelSize = shaped.glyphPixelSize;
    std::memcpy(stamp->imagesLinear, shaped.imagesLinear, sizeof stamp->imagesLinear);
    stamp->antialiased = shaped.imagesAntialiased;
    stamp->count = shaped.imagedGlyphs;
    for (int k = 0; k < stamp->count; ++k) {
        stamp->positions[k] = shaped.glyphPositions[k];
        stamp->images[k] = shaped.glyphImages[k].lock();
        if (!stamp->images[k] || !stamp->images[k]->drawable)
            return;
    }
    entry->stamp = SharedStamps().Leave(StampKey{font.Description(), std::move(ticket.text), ticket.dpi}, std::move(stamp));
}
