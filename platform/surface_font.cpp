#include "platform/surface_font.h"
#include "platform/fontmap.h"
#include <QFontMetricsF>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kDefaultCellHeight = 16;
constexpr int kLargestPixelSize = 32767;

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
}

double PreparedFont::Advance(const QString& text) const
{
    const QFontMetricsF metrics(font_);
    return metrics.horizontalAdvance(text) * stretch_;
}

std::vector<PreparedFont::Piece> PreparedFont::Layout(const QString& text) const
{
    const QFontMetricsF metrics(font_);
    std::vector<Piece> pieces;
    if (!vertical_) {
        pieces.push_back(Piece{text, 0, metrics.horizontalAdvance(text), false});
        return pieces;
    }
    // Vertical faces: every full-width character is a turned piece of its
    // own; runs of the other characters stay upright in the text's frame.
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
    return pieces;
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
    const double degrees = description_.escapement / 10.0;
    QTransform t;
    t.translate(reference.x(), reference.y());
    t.rotate(-degrees);
    t.scale(stretch_, 1);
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
    const QTransform placement = Placement(reference, alignFlags, Advance(text));
    QPainterPath result;
    for (const Piece& piece : Layout(text)) {
        QPainterPath glyphs;
        glyphs.addText(QPointF(piece.x, 0), outlineFont, piece.text);
        result.addPath((PieceTransform(piece) * placement).map(glyphs));
    }
    return result;
}
