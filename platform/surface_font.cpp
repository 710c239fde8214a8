#include "platform/surface_font.h"
#include "platform/fontmap.h"
#include "platform/vectorstate.h"
#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>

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
    int pixelSize;
    if (description.height < 0) {
        pixelSize = ClampedMagnitude(description.height);
    } else {
        // A cell height: find the em square whose ascent + descent fills it.
        const int cell = description.height == 0 ? kDefaultCellHeight : description.height;
        QFont probe = font_;
        probe.setPixelSize(100);
        const QFontMetricsF m(probe);
        const double cellPer100 = m.ascent() + m.descent();
        pixelSize = cellPer100 > 0 ? int(std::lround(std::min(double(cell) * 100.0 / cellPer100, double(kLargestPixelSize))))
                                   : cell;
    }
    font_.setPixelSize(std::clamp(pixelSize, 1, kLargestPixelSize));
    const QFontMetricsF metrics(font_);
    ascent_ = metrics.ascent();
    descent_ = metrics.descent();
    if (description.width != 0) {
        const double average = metrics.averageCharWidth();
        if (average > 0)
            stretch_ = std::clamp(double(ClampedMagnitude(description.width)) / average, 0.01, 100.0);
    }
    linear_.rotate(-description.escapement / 10.0);
    linear_.scale(stretch_, 1);
    // Resolving the font engine leaves the vector state dirty (see
    // platform/vectorstate.h); every redraw prepares the rulers' fonts.
    ClearUpperVectorState();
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
    return texts_.emplace(text, Shape(text)).first->second;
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

QTransform PreparedFont::Placement(QPoint reference, unsigned alignFlags, double advance) const
{
    double dx = 0;
    switch (alignFlags & kTextAlignHorizontalMask) {
    case TextAlignRight: dx = -advance / stretch_; break;
    case TextAlignCenter: dx = -advance / stretch_ / 2; break;
    default: break;  // left
    }
    double dy = ascent_;  // top
    switch (alignFlags & kTextAlignVerticalMask) {
    case TextAlignBottom: dy = -descent_; break;
    case TextAlignBaseline: dy = 0; break;
    default: break;
    }
    // The turn and stretch, then the reference point, then the alignment:
    // the matrix that translate, rotate, scale and translate would build,
    // with the turn's sine and cosine taken once for the font.
    QTransform t(linear_.m11(), linear_.m12(), linear_.m21(), linear_.m22(), reference.x(), reference.y());
    t.translate(dx, dy);
    return t;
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
        index_.erase(fonts_.back()->Description());
        fonts_.pop_back();
    }
    fonts_.push_front(std::make_unique<PreparedFont>(description));
    index_.emplace(description, fonts_.begin());
    return *fonts_.front();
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

struct SurfaceTextPainter::State {
    QImage target;  // over the owner's pixel memory
    QPainter painter;
    const uchar* bits = nullptr;
    int dpi = 0;
    bool clipped = false;
    QRegion clip;
    bool colorSet = false;
    QColor color;
    bool antialiased = false;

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
        colorSet = false;
        antialiased = false;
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
        shaped.glyphDpi = dpi;
        shaped.hasGlyphRun = false;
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

void SurfaceTextPainter::Draw(QImage& picture, const QRegion* clip, const QColor& color, const PreparedFont& font,
                              const QString& text, const PreparedFont::ShapedText& shaped, const QTransform& placement)
{
    // Detaches a picture shared with a copy, as beginning a painter on it would.
    uchar* bits = picture.bits();
    if (bits == nullptr)
        return;
    if (!state_)
        state_ = std::make_unique<State>();
    State& s = *state_;
    // A painter whose clip changes starts afresh: a clip set on a painter
    // that had its clip switched off, or after a text's transform, comes
    // out otherwise than on a new painter.
    const bool clipChanged = clip != nullptr ? !s.clipped || s.clip != *clip : s.clipped;
    if (!s.Covers(picture, bits) || clipChanged) {
        s.Flush();
        s.Begin(picture, bits);
        if (clip != nullptr) {
            s.painter.setClipRegion(*clip);
            s.clip = *clip;
            s.clipped = true;
        }
    }
    QPainter& painter = s.painter;
    if (!s.colorSet || s.color != color) {
        s.Flush();
        painter.setPen(color);
        s.color = color;
        s.colorSet = true;
    }
    if (const QGlyphRun* run = s.GlyphRun(font, text, shaped)) {
        // drawText would place the one item at the start of the baseline
        // with this very transform.
        const QTransform transform = font.PieceTransform(shaped.pieces.front()) * placement;
        const bool antialiased = DrawTextAntialiases(transform);
        if (s.gathering && s.Gather(font, *run, transform, antialiased))
            return;
        // What is not gathered keeps its place after what was.
        s.Flush();
        painter.setTransform(transform);
        s.SetAntialiasing(antialiased);
        painter.drawGlyphRun(QPointF(0, 0), *run);
        return;
    }
    s.Flush();
    s.SetAntialiasing(false);
    painter.setFont(font.Font());
    for (const PreparedFont::Piece& piece : shaped.pieces) {
        painter.setTransform(font.PieceTransform(piece) * placement);
        painter.drawText(QPointF(piece.x, 0), piece.text);
    }
}
