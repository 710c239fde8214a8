#pragma once
// A page printed in tiles, each tile printing only the figures that may
// paint on it rather than every figure of the page: which tiles each figure
// may reach is worked out once, before the first tile, and every tile prints
// its figures in document order. The page output (document/pageoutput.cpp)
// decides the tiles; the layers' own printing (TGroup::PrintChildren) is the
// plain road and knows nothing of tiles.
//
// What it relies on (tests/document/printtiles_test.cpp and
// printstate_test.cpp guard it):
// - the reach: a line, an arc, a solid and a text without a frame paint on
//   the printer canvas only within their geometry widened by their pen, end
//   marks and one character; a group and an insert paint only where their
//   members do (an insert's members are those of the copy it prints, placed
//   once per print for the lists), when every member's reach is known; every
//   other figure (dimensions, points, polygons, paths, rectangle figures,
//   labelled lines, framed texts, classes derived from these) is printed on
//   every tile;
// - what the canvas carries from one figure to the next: a figure's print
//   depends on the figures printed before it only through the pen, the
//   brush, the dash pattern and the curve flag (a tile makes its pen and
//   brush afresh). A line, an arc or a solid that prints sets the pen, the
//   brush and the dash pattern before it reads any, so the figures a tile
//   leaves out before one of these change nothing after it; every other
//   figure may read them, so a tile prints it after every figure back to
//   the last of these before it (back to the page's first figure when there
//   is none), and the page's figures from its last one of these to its end,
//   so that the next tile starts as after the whole page. The curve flag
//   falls at the first arc traced, and an arc traces only on the tiles its
//   box meets, which print it. A group or an insert prints its members in
//   order: it sets or reads what the first of them that does not leave the
//   canvas as it was sets or reads.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TDPrnCanvas2d;
class TGLayar;
class TGroup;
class TZukei;

// The world rectangle (millimetres) a tile may show: every figure whose
// printing may paint on the tile reaches into it.
struct TTileArea {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// Switches for tests and benchmarks: the plain road prints every figure on
// every tile.
struct TPrintTilesSettings {
    static inline bool plain = false;
};

class TPrintTiles {
public:
    // The tiles as a grid: columns[i] the world x span of column i and
    // rows[j] the world y span of row j (x1..x2 and y1..y2 of each used),
    // both ascending; pixelsPerMm the printer canvas's page pixels per
    // millimetre. The layers are those the page prints, in order (hidden
    // ones print nothing and may be left out), their inserts naming the
    // definitions of blockDefs. Usable() is false when the road cannot be
    // taken (a layer of a derived class, too many tiles): the page is then
    // printed plainly.
    TPrintTiles(std::vector<TTileArea> columns, std::vector<TTileArea> rows, double pixelsPerMm,
                const std::vector<TGLayar*>& layers, TGroup* blockDefs);

    bool Usable() const { return usable_; }
    int Columns() const { return int(columns_.size()); }
    int Rows() const { return int(rows_.size()); }

    // What layer.Print puts on tile (column, row), in the same order: the
    // layer's figures listed for the tile. layer must be one of those given.
    void PrintTile(TGLayar& layer, TDPrnCanvas2d* canvas, int column, int row, TGroup* blockDefs,
                   int option) const;

    // How many of the layer's figures PrintTile prints on tile (column,
    // row).
    std::size_t Printed(const TGLayar& layer, int column, int row) const;

    // The world box a figure's printing may paint in, widened by all its
    // pen, end marks and glyphs add on a canvas of pixelsPerMm; false when
    // that is not known (the figure is then printed on every tile). A figure
    // that prints nothing has an empty box (x1 > x2).
    static bool PrintReach(const TZukei& f, double pixelsPerMm, TTileArea& box);

private:
    // A tile's list: its bytes in chunks, each holding the next chunk's
    // address first (see Chunk).
    struct Steps {
        std::uint8_t* head = nullptr;
        std::uint8_t* tail = nullptr;
        std::size_t bytes = 0;
    };
    struct Lists {
        // The layer's children when listed: another count (an edit while a
        // tile waited for its messages) prints the layer plainly.
        std::size_t count = 0;
        // The children printed on every tile, ascending.
        std::vector<std::uint32_t> always;
        // The children listed for each tile (column * rows + row),
        // ascending, as the steps from one to the next.
        std::vector<Steps> tiles;
    };
    const Lists* ListsOf(const TGLayar& layer) const;
    // The children of tile's list and the children printed on every tile,
    // merged in document order, each visited once.
    template <class Visit>
    static void ForEachPrinted(const Lists& lists, int tile, Visit&& visit);
    int Tile(int column, int row) const { return column * int(rows_.size()) + row; }

    std::vector<TTileArea> columns_, rows_;
    // A chunk of a list, and where the chunks lie: in blocks the C library
    // maps apart, touched only as far as filled, so that they go back to
    // the system with the lists rather than stay in the heap.
    static constexpr std::size_t kChunk = 64;
    static constexpr std::size_t kChunkBytes = kChunk - sizeof(std::uint8_t*);
    void Put(Steps& steps, std::uint64_t step);
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::size_t blockUsed_ = 0;
    // The lists would take more blocks than a page should: printed plainly.
    bool tooLong_ = false;

    std::vector<const TGLayar*> layers_;
    std::vector<Lists> lists_;
    bool usable_ = false;
};
