#pragma once
#include "platform/surface_tools.h"
#include <QFont>
#include <QPainterPath>
#include <QPoint>
#include <QString>
#include <QTransform>
#include <vector>

// A font as the drawings describe it (a logical font record of the Windows
// system), and its layout on the drawing surface.
struct SurfaceFont {
    // Pixels. Negative: the character height (the em square). Positive: the
    // cell height (ascent + descent). 0: a cell of 16 pixels.
    int height = 0;
    // Average character width in pixels; 0 keeps the face's own aspect, any
    // other value stretches the glyphs horizontally (its magnitude counts).
    int width = 0;
    // Direction of the baseline in tenths of a degree, counterclockwise.
    int escapement = 0;
    // 0 for the normal weight, else 1..1000 (700 bold).
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // Kept for the callers that record it; the face decides the glyphs.
    int charSet = 1;
    // A leading "@" asks for vertical writing (see fontmap.h).
    QString faceName;

    bool operator==(const SurfaceFont&) const = default;
};

// A font made ready for drawing: the Qt font, its metrics and the transform
// that places a text on the surface.
class PreparedFont {
public:
    explicit PreparedFont(const SurfaceFont& description);

    const SurfaceFont& Description() const { return description_; }
    const QFont& Font() const { return font_; }
    double Ascent() const { return ascent_; }
    double Descent() const { return descent_; }
    // Horizontal stretch applied to the glyphs (1 for width 0).
    double Stretch() const { return stretch_; }
    // Advance of the text along its baseline, in surface pixels.
    double Advance(const QString& text) const;

    // One piece of a laid-out text: drawn at x on the baseline of the text's
    // own frame, turned by 90 degrees counterclockwise about the centre of
    // its cell when turned is set (full-width characters of vertical faces).
    struct Piece {
        QString text;
        double x = 0;
        double advance = 0;
        bool turned = false;
    };
    std::vector<Piece> Layout(const QString& text) const;

    // Maps the text's own frame (x along the baseline from the text's start,
    // y down, unstretched) to surface pixels for a text whose reference point
    // is at the given pixel with the given alignment flags.
    QTransform Placement(QPoint reference, unsigned alignFlags, double advance) const;
    // Maps a piece's glyph frame into the text's own frame.
    QTransform PieceTransform(const Piece& piece) const;

    // The glyph outlines of a text in surface pixels.
    QPainterPath Outline(const QString& text, QPoint reference, unsigned alignFlags) const;

private:
    SurfaceFont description_;
    QFont font_;
    double ascent_ = 0;
    double descent_ = 0;
    double stretch_ = 1;
    bool vertical_ = false;
};

// True for the characters that are full width in the system's code page
// (double-byte characters): these are turned in vertical writing.
bool IsFullWidthCharacter(char32_t c);
