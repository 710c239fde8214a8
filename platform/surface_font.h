#pragma once
#include "platform/surface_tools.h"
#include <QFont>
#include <QGlyphRun>
#include <QPainterPath>
#include <QPoint>
#include <QString>
#include <QTransform>
#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

class QColor;
struct GlyphImage;
class QImage;
class QRegion;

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
// that places a text on the surface. The texts laid out with it are kept
// with it (see Shaped), so a PreparedFont belongs to one thread at a time.
class PreparedFont {
public:
    explicit PreparedFont(const SurfaceFont& description);
    // The same font turned otherwise: description differs from sibling's
    // only in its escapement. The Qt font, its metrics and the texts laid
    // out are the sibling's (a text's layout in its own frame does not
    // depend on the turn), so that the many angles of a drawing's texts lay
    // each text out once.
    PreparedFont(const SurfaceFont& description, const PreparedFont& sibling);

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

    // A text laid out for drawing. Texts repeat (the canvas draws one
    // character at a time), and laying one out costs more than drawing it,
    // so the layout is kept with the font for the next call.
    struct ShapedText {
        double advance = 0;  // as Advance
        std::vector<Piece> pieces;  // as Layout
        // Filled in by the text painter on the first drawing: the glyphs as
        // one run for a picture of that resolution (see SurfaceTextPainter).
        mutable int glyphDpi = 0;  // 0: not looked at yet
        mutable bool hasGlyphRun = false;
        mutable QGlyphRun glyphRun;
        // The run's glyphs as drawn from glyph images: found on the first
        // drawing, looked up again only when one has been dropped.
        static constexpr int kMostImagedGlyphs = 4;
        mutable int imagedGlyphs = -1;  // -1: the run cannot be drawn from images
        mutable double glyphPixelSize = 0;
        mutable quint32 glyphIds[kMostImagedGlyphs] = {};
        mutable QPointF glyphPositions[kMostImagedGlyphs];
        mutable double imagesLinear[4] = {};  // the turn and stretch they are for
        mutable bool imagesAntialiased = false;
        mutable std::weak_ptr<const GlyphImage> glyphImages[kMostImagedGlyphs];
    };
    // The layout of the text; the reference stays valid until the next call.
    const ShapedText& Shaped(const QString& text) const;
    // The layout the fonts turned otherwise share for the text (see the
    // sibling constructor), once Shaped has laid it out; null for a text too
    // long to keep. What the text painter finds out for one turn (the glyph
    // run) it leaves there for the others.
    const ShapedText* CommonShape(const QString& text) const;

    // Maps the text's own frame (x along the baseline from the text's start,
    // y down, unstretched) to surface pixels for a text whose reference point
    // is at the given pixel with the given alignment flags.
    QTransform Placement(QPoint reference, unsigned alignFlags, double advance) const;
    // Maps a piece's glyph frame into the text's own frame.
    QTransform PieceTransform(const Piece& piece) const;
    // The turn by the escapement and the stretch.
    const QTransform& Linear() const { return linear_; }

    // The glyph outlines of a text in surface pixels.
    QPainterPath Outline(const QString& text, QPoint reference, unsigned alignFlags) const;

private:
    ShapedText Shape(const QString& text) const;

    // The layouts shared by the fonts that differ only in their turn.
    struct CommonShapes {
        std::unordered_map<QString, ShapedText> texts;
    };

    SurfaceFont description_;
    QFont font_;
    double ascent_ = 0;
    double descent_ = 0;
    double stretch_ = 1;
    QTransform linear_;  // the turn by the escapement and the stretch
    bool vertical_ = false;
    mutable std::unordered_map<QString, ShapedText> texts_;
    mutable ShapedText longText_;  // a text too long to keep
    std::shared_ptr<CommonShapes> common_;
};

// Placement for a font of these measures (see PreparedFont::Placement).
QTransform PlaceText(const QTransform& linear, double stretch, double ascent, double descent, QPoint reference,
                     unsigned alignFlags, double advance);

struct SurfaceFontHash {
    std::size_t operator()(const SurfaceFont& f) const;
};

class PreparedFontCache;
// The fonts prepared on this thread, shared by every surface that draws on
// it: a new picture (a window's first, the twins of a drawing in bands)
// finds the fonts the thread prepared before, where preparing them anew on
// several threads at once would queue on the font database's lock.
PreparedFontCache& ThreadPreparedFonts();

// The fonts a surface drew with lately, the most recent first. The canvas
// changes the font for nearly every character (full-width characters next
// to ASCII ones, each text's angle, raised characters), and preparing a font
// costs several times what drawing a character does. A drawing's texts come
// at many angles (each angle is a font of its own), so many are kept and
// found by hash rather than by a walk.
class PreparedFontCache {
public:
    explicit PreparedFontCache(std::size_t capacity = 1024);
    // The prepared font of the description; the reference stays valid until
    // the next call.
    const PreparedFont& Get(const SurfaceFont& description);
    void Clear();

private:
    using Order = std::list<std::unique_ptr<PreparedFont>>;
    std::size_t capacity_;
    Order fonts_;  // the most recently used first
    std::unordered_map<SurfaceFont, Order::iterator, SurfaceFontHash> index_;
    // For each description without its turn, a font kept of it at some turn.
    std::unordered_map<SurfaceFont, const PreparedFont*, SurfaceFontHash> unturned_;
};

// Draws texts on a picture exactly as QPainter::drawText does, pixel for
// pixel, but without its cost per call: the painter is kept from one text to
// the next, and a single character, once shaped, is drawn from its glyph run,
// and the glyphs of that run from the thread's glyph images where they can.
// The painter works on a picture of its own over the same pixel memory, so
// the owner may copy, replace, resize or move its picture between texts:
// the memory is looked at before every text, and a new painter begun when
// it changed.
class SurfaceTextPainter {
public:
    SurfaceTextPainter();
    ~SurfaceTextPainter();
    SurfaceTextPainter(SurfaceTextPainter&&) noexcept;
    SurfaceTextPainter& operator=(SurfaceTextPainter&&) noexcept;

    // Draws the shaped text in the colour at the placement (see
    // PreparedFont::Placement), inside the clip region (null: everywhere).
    // True when it was drawn from the thread's glyph images.
    bool Draw(QImage& picture, const QRegion* clip, const QColor& color, const PreparedFont& font,
              const QString& text, const PreparedFont::ShapedText& shaped, const QTransform& placement);

    // Texts shared between threads. Surfaces over one picture draw its rows
    // on several threads at once, and each thread would otherwise prepare
    // the same fonts, shape the same texts and make the same glyph images
    // for itself. The first thread to draw a short text from glyph images
    // leaves what that took (the font's measures, the text's layout and its
    // glyph images, all read-only from then on) as the text's stamp for the
    // others, which draw it from there without preparing the font at all.
    //
    // What DrawShared found, for ShareStamp to fill in after the usual way.
    struct StampTicket {
        void* entry = nullptr;  // the thread's entry for the text, still to be filled in
        QString text;
        int dpi = 0;
    };
    // Draws the text of the font with its reference point at the pixel and
    // the alignment, in the colour inside the clip region, from the stamp
    // of the text when one is there; false (nothing drawn) when not. Then,
    // when no thread has left one yet, the ticket asks for it.
    bool DrawShared(QImage& picture, const QRegion* clip, const QColor& color, const SurfaceFont& font,
                    const QString& text, QPoint reference, unsigned alignFlags, StampTicket& ticket);
    // Leaves the stamp the ticket asks for, after Draw drew the text from
    // glyph images (drawnFromImages); else the text is drawn the usual way
    // on this thread from now on.
    static void ShareStamp(StampTicket& ticket, bool drawnFromImages, const PreparedFont& font,
                           const PreparedFont::ShapedText& shaped);
    // Ends the painter; the next text begins a new one. Gathered glyphs are
    // drawn first.
    void Release();

    // While gathering, the glyphs of single characters are collected into
    // runs (one per font, turn and stretch) instead of each being drawn
    // under a transform of its own, wherever the run places every glyph on
    // exactly the position the character's own transform gives it; the
    // others are drawn at once. Glyphs drawn this way are opaque and of one
    // colour, so the order in which they reach the picture does not show.
    // Turning gathering off draws what was gathered; the owner turns it off
    // before it draws anything else, reads the pixels, or changes its
    // picture.
    void SetGathering(bool on);
    // Draws what was gathered; gathering goes on.
    void Flush();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The glyph images a thread draws texts with (see SurfaceTextPainter): the
// pixels that Qt's raster engine sets for a glyph of a font under a turn
// and stretch, found once and kept, so that texts at many angles do not
// have every glyph rasterised again on every drawing (Qt keeps the glyphs
// of a few transforms only). Kept per thread, the least recently used
// dropped beyond a byte budget.
inline constexpr std::size_t kDefaultGlyphImageBudget = std::size_t(32) << 20;
struct GlyphImageCacheStatus {
    std::size_t images = 0;  // kept, drawable or not
    std::size_t bytes = 0;
    std::size_t budget = 0;
    std::size_t found = 0;  // glyphs drawn from images
    std::size_t made = 0;  // images made
    std::size_t refused = 0;  // images made that cannot be drawn by the cache
    std::size_t fonts = 0;  // fonts held for the images
    std::size_t shared = 0;  // glyphs drawn from the stamps threads share
};
GlyphImageCacheStatus GlyphImageCacheStatusOfThread();
// Turns the glyph images of this thread on or off (on by default); while
// off, every glyph is drawn by QPainter itself (the comparisons of the two
// turn them off). Changing the budget drops what no longer fits; 0 keeps
// nothing.
void SetGlyphImagesEnabled(bool on);
void SetGlyphImageBudget(std::size_t bytes);
// Drops every glyph image of this thread and zeroes its counts, and drops
// the stamps of texts the threads share.
void ClearGlyphImages();
// How many stamps of texts the threads share are kept.
std::size_t SharedTextStampCount();

// True for the characters that are full width in the system's code page
// (double-byte characters): these are turned in vertical writing.
bool IsFullWidthCharacter(char32_t c);
