#pragma once
// A page drawn in bands of its picture, one band per thread at a time: which
// bands each figure may reach, worked out once before the bands are drawn,
// and the drawing of one band, which visits only the figures that reach it.
// A band is a rectangle: the picture's rows are cut into horizontal bands,
// and these may be cut again into columns. Whether a page is drawn in bands
// at all, how many and where they are cut, the page decides
// (document/pagedata.cpp); the containers themselves draw plainly and know
// nothing of bands.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TDCanvas2d;
class TEdge;
class TGraph;
class TGroup;
class TVertex;
class TZukei;

// The pixels a figure's drawing may reach, as picture rows and columns (not
// rounded).
struct ScreenBox {
    double top = 0.0, bottom = 0.0, left = 0.0, right = 0.0;
};

// The picture rows and columns (not rounded) that the screen drawing of the
// figure may reach on the canvas, with margins for all its pen, end marks
// and glyphs can add. Known for lines without labels, arcs, texts,
// polygons, solids, points, rectangles, paths and dimensions, and, given
// the block library, for block inserts (what their placed definitions
// reach, and their frames); false for any other figure (groups, graphs,
// labelled lines) and for rows or columns that are not finite.
bool FigureScreenBox(const TZukei& f, const TDCanvas2d& canvas, bool trueWidth, ScreenBox& box,
                     TGroup* blockDefs = nullptr);

enum class BandFigureClass : std::uint8_t;

// Parts of a graph's drawing: its frame (where its stored box puts it), and
// edges (each line with its name) and vertices (each point mark with its
// name). A change of a few of a graph's vertices and edges reaches no more
// than these parts do.
struct TGraphParts {
    bool frame = false;
    std::vector<const TVertex*> vertices;
    std::vector<const TEdge*> edges;
};

// The picture rows and columns (not rounded) the drawing of those parts may
// reach (FigureScreenBox of the graph: every part); any tells whether a
// part reaches anything. False when a part's place is not finite.
bool GraphPartsScreenBox(const TGraph& graph, const TGraphParts& parts, const TDCanvas2d& canvas, ScreenBox& box,
                         bool& any);

// The rows the rounding of a thin pen's pixels can add beyond a figure's
// mapped rows, with room to spare: a figure is drawn again in every band its
// rows reach, so a wide margin costs a drawing of the figure per band it
// adds.
inline constexpr double kRoundingRows = 4.0;

// The reach of many figures at once: a screen box holding the
// FigureScreenBox of every figure taken (a plain group's by its members').
// The world rows and columns of lines, arcs, texts, polygons and solids are
// joined and mapped once, grown by their largest margin, so that a figure
// costs a few comparisons; the others are measured one by one.
class TScreenReach {
public:
    TScreenReach(const TDCanvas2d& canvas, bool trueWidth, TGroup* blockDefs);
    // False when the figure's reach is not known (see FigureScreenBox).
    bool Take(const TZukei& f);
    // The same for a figure whose class (BandClassOf) the caller found
    // already: a walk measuring each figure before and after a change
    // finds it once.
    bool Take(const TZukei& f, BandFigureClass kind);
    // World rows low..high and columns west..east grown by margin, as Take
    // takes a figure's; false, nothing taken, when one is not finite.
    bool TakeSpans(double low, double high, double west, double east, double margin)
    {
        // Not finite, it would be lost among the others' minima and maxima.
        if (!(std::isfinite(low) && std::isfinite(high) && std::isfinite(west) && std::isfinite(east) &&
              std::isfinite(margin)))
            return false;
        if (!anySpan_) {
            low_ = low, high_ = high, west_ = west, east_ = east, margin_ = margin;
            anySpan_ = true;
            return true;
        }
        low_ = std::min(low_, low);
        high_ = std::max(high_, high);
        west_ = std::min(west_, west);
        east_ = std::max(east_, east);
        margin_ = std::max(margin_, margin);
        return true;
    }
    // The scale the spans are mapped by (pixels a millimetre) and whether
    // pens are taken at their width.
    double Scale() const { return scale_; }
    bool TrueWidth() const { return trueWidth_; }
    // The box, any false when nothing was taken (a group without members);
    // false when the box is not finite.
    bool Box(ScreenBox& box, bool& any) const;

private:
    const TDCanvas2d& canvas_;
    bool trueWidth_;
    TGroup* blockDefs_;
    double scale_;
    double low_ = 0.0, high_ = 0.0, west_ = 0.0, east_ = 0.0, margin_ = 0.0;
    bool anySpan_ = false, anyOther_ = false;
    ScreenBox others_;
};

// A part of a canvas's picture: the columns left up to right and the rows
// top up to bottom (neither end included). Empty when either span is.
struct TPictureArea {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return left >= right || top >= bottom; }
    // Grown to hold other as well.
    void Take(const TPictureArea& other)
    {
        if (other.Empty())
            return;
        if (Empty()) {
            *this = other;
            return;
        }
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
};

// The parts of a picture that a change reached, kept apart while they lie
// apart: a figure moved far (a mirror, a move) leaves two small areas
// rather than the band between them, with every figure in it. Areas that
// overlap or touch become one; beyond kMostParts the two whose joining
// adds the fewest pixels become one. The parts never overlap.
class TPictureAreas {
public:
    static constexpr std::size_t kMostParts = 4;
    TPictureAreas() = default;
    explicit TPictureAreas(const TPictureArea& area) { Take(area); }
    void Take(const TPictureArea& area);
    const std::vector<TPictureArea>& Parts() const { return parts_; }
    bool Empty() const { return parts_.empty(); }
    // The pixels the parts cover.
    double Pixels() const;

private:
    std::vector<TPictureArea> parts_;
};

// What the drawings of a set of figures may add around their boxes, for
// finding by box every figure whose drawing may reach an area of the
// picture: the largest pen width, end mark and character size of the
// figures taken, and whether any was one whose reach is not known (any
// class FigureScreenBox cannot measure).
struct TReachBound {
    double pen = 0.0, marks = 0.0, glyphs = 0.0;
    bool unknown = false;
    // False when the figure's reach is not known (unknown is then set).
    bool Take(const TZukei& f);
    void Take(const TReachBound& other);
    // The pixels beyond its box that the drawing of any figure taken may
    // reach on a canvas of that scale (pixels a millimetre); infinite when
    // a figure's reach is not known.
    double Pixels(double scale, bool trueWidth) const;
};

// Cuts of length pixels into bands (1..256) for TBandReach: the first pixel
// of every band and length after the last, with about as many of the
// places (the pixels where figures lie; those off the length are left out)
// in each band, and each band at least least pixels where that fits; evenly
// with only a few places.
std::vector<int> CutsBetween(std::vector<double> places, int length, int bands, int least);

// The classes of figure the banded drawing tells apart: those whose rows
// are known, the plain containers, and every other.
enum class BandFigureClass : std::uint8_t { Line, Arc, Text, Polygon, Solid, Group, Layer, Other };

// The figure's class by its exact type (a class derived from one of these
// is Other). Tells by the figure's kind code first, which is read with the
// rest of the figure, and confirms it by the type.
BandFigureClass BandClassOf(const TZukei& f);

class TBandReach {
public:
    // The first and last band of rows (or of columns) a figure reaches;
    // none when first > last.
    struct Range {
        std::uint8_t first = 0, last = 0;
    };
    // The bands of rows and the bands of columns a figure reaches.
    struct Reach {
        Range rows, columns;
    };

    // The picture's rows rows cut into bands bands (1..256): band i holds
    // the rows from rows * i / bands up to rows * (i + 1) / bands, and all
    // the columns.
    TBandReach(int rows, int bands);
    // The rows cut so into rowBands, and each of these cut again in the same
    // way into columnBands of the picture's columns columns (rowBands times
    // columnBands at most 256): band i holds row band i / columnBands and
    // column band i % columnBands.
    TBandReach(int rows, int rowBands, int columns, int columnBands);
    // The rows and the columns cut where given: the first row of every band
    // of rows and the row count after the last (at least two, from 0 up,
    // each greater than the one before), the same for the columns; the
    // bands numbered as above. Cuts not so, or more than 256 bands in all,
    // make one band of the rows and one of the columns.
    TBandReach(std::vector<int> rowCuts, std::vector<int> columnCuts);

    int Bands() const { return rowBands_ * columnBands_; }
    int RowBands() const { return rowBands_; }
    int ColumnBands() const { return columnBands_; }
    // The first row of the band and the row after its last.
    int TopRow(int band) const;
    int EndRow(int band) const;
    // The first column of the band and the column after its last (for
    // bands of rows alone, 0 and the largest int).
    int LeftColumn(int band) const;
    int EndColumn(int band) const;

    // The entries for the container's children in order, each reaching every
    // band until measured. The containers of one level are entered on one
    // thread; their entries may then be measured on several.
    Reach* Enter(const TGroup& container);
    // The bands the figure's screen drawing on the canvas may reach: all of
    // them when its rows and columns are not known (see FigureScreenBox).
    // The second form is given the figure's class (BandClassOf).
    Reach Measure(const TZukei& figure, const TDCanvas2d& canvas, bool trueWidth) const;
    Reach Measure(const TZukei& figure, BandFigureClass kind, const TDCanvas2d& canvas, bool trueWidth) const;

    // The children of an entered container are listed for the bands in
    // pieces of this many.
    static constexpr std::size_t kListPiece = 2048;
    // Lists, for every band, the children of piece number piece of the
    // container (its children from piece * kListPiece on) whose entries
    // reach the band, in their order, so that a band's drawing visits only
    // its own rather than reading every entry. Called once the piece's
    // entries are measured; pieces may be listed on several threads at
    // once. A container with a piece not listed is drawn by reading every
    // entry.
    void ListPiece(const TGroup& container, std::size_t piece);
    // The bands of rows that the picture rows first..last (not rounded)
    // meet, and the bands of columns that the columns first..last meet.
    Range BandsOfRows(double first, double last) const;
    Range BandsOfColumns(double first, double last) const;

    // Draws onto the band's twin canvas the figures under the container that
    // reach band number band, as the container's own drawing would with the
    // rest cut away. Containers that were entered are walked here, in the
    // way their own drawing goes (a hidden layer draws nothing, a locked one
    // grey); any other figure draws itself whole. Only reads the reach and
    // the figures: bands may be drawn on several threads at once.
    void DrawBand(TGroup& container, TDCanvas2d* canvas, int band, TGroup* blockDefs, bool trueWidth) const;

private:
    // The children of one piece that reach each band: those of band b are
    // children[at[b]] up to children[at[b + 1]], as indices in the
    // container.
    struct PieceLists {
        std::vector<std::uint32_t> at;
        std::vector<std::uint32_t> children;
        bool listed = false;
    };
    struct Children {
        std::vector<Reach> ranges;
        std::vector<PieceLists> pieces;
    };
    // The entries of the container's children, or null when it was not
    // entered or its children have changed in number since.
    const Children* EntryOf(const TGroup& container) const;
    // The drawing of one child of a walked container into the band.
    void DrawChild(TZukei* child, TDCanvas2d* canvas, int band, TGroup* blockDefs, bool trueWidth) const;

    // Whether the child's entry reaches the band.
    bool Reaches(const Reach& reach, int band) const;

    int rows_, columns_;
    int rowBands_, columnBands_;
    // The first row of every band of rows, and the row count after the
    // last; the same for the columns.
    std::vector<int> tops_, lefts_;
    std::unordered_map<const TGroup*, Children> children_;
};
