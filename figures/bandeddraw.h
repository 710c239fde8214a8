#pragma once
// A page drawn in horizontal bands of its picture rows, one band per thread
// at a time: which bands each figure may reach, worked out once before the
// bands are drawn, and the drawing of one band, which visits only the
// figures that reach it. Whether a page is drawn in bands at all, and how
// many, the page decides (document/pagedata.cpp); the containers themselves
// draw plainly and know nothing of bands.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TDCanvas2d;
class TGroup;
class TZukei;

// The picture rows first..last (not rounded) that the screen drawing of the
// figure may reach on the canvas, with margins for all its pen, end marks
// and glyphs can add. Known only for lines without labels, arcs, texts,
// polygons and solids; false for any other figure and for rows that are not
// finite.
bool FigureScreenRows(const TZukei& f, const TDCanvas2d& canvas, bool trueWidth, double& first, double& last);

class TBandReach {
public:
    // The first and last band a figure reaches; none when first > last.
    struct Range {
        std::uint8_t first = 0, last = 0;
    };

    // The picture's rows rows cut into bands bands (1..256): band i holds
    // the rows from rows * i / bands up to rows * (i + 1) / bands.
    TBandReach(int rows, int bands);

    int Bands() const { return bands_; }
    // The first row of the band and the row after its last.
    int TopRow(int band) const;
    int EndRow(int band) const;

    // The entries for the container's children in order, each reaching every
    // band until measured. The containers of one level are entered on one
    // thread; their entries may then be measured on several.
    Range* Enter(const TGroup& container);
    // The bands the figure's screen drawing on the canvas may reach: all of
    // them when its rows are not known (see FigureScreenRows).
    Range Measure(const TZukei& figure, const TDCanvas2d& canvas, bool trueWidth) const;
    // The bands that the picture rows first..last (not rounded) meet.
    Range BandsOfRows(double first, double last) const;

    // Draws onto the band's twin canvas the figures under the container that
    // reach band number band, as the container's own drawing would with the
    // rest cut away. Containers that were entered are walked here, in the
    // way their own drawing goes (a hidden layer draws nothing, a locked one
    // grey); any other figure draws itself whole. Only reads the reach and
    // the figures: bands may be drawn on several threads at once.
    void DrawBand(TGroup& container, TDCanvas2d* canvas, int band, TGroup* blockDefs, bool trueWidth) const;

private:
    // The entries of the container's children, or null when it was not
    // entered or its children have changed in number since.
    const std::vector<Range>* RangesOf(const TGroup& container) const;

    int rows_;
    int bands_;
    std::unordered_map<const TGroup*, std::vector<Range>> children_;
};
