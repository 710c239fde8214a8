#include "figures/printtiles.h"

#include "figures/bandeddraw.h"
#include "figures/block.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "figures/solid.h"
#include "output/prncanvas2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

namespace {

// Page pixels every reach takes beyond its pen, end marks and glyphs: the
// rounding of points to pixels (halves away from zero, end marks' lines
// truncated) and of the tile's mapping, with room to spare.
constexpr double kRoundingPixels = 8.0;
// The widest pen the printer canvas draws, in page pixels.
constexpr double kWidestPen = 32767.0;
// More tiles than this are not listed: the page is printed plainly.
constexpr std::size_t kMostTiles = 1 << 16;
// A figure reaching more tiles than this is printed on every tile rather
// than listed for each (a line across a page of tiny tiles).
constexpr std::size_t kMostTilesListed = 64;

// The pen's width in page pixels, as TOutputCanvas2d::SetPenWidth sets it
// (truncated, at least 1), doubled for the corners of its square ends.
double PenReach(double widthMm, double k)
{
    const double pixels = widthMm * k;
    const double w = pixels >= kWidestPen ? kWidestPen : pixels >= 1.0 ? std::trunc(pixels) : 1.0;
    return 2.0 * w;
}

// An end mark reaches at most twice its size from its end (an arrow's
// line back along the line); four times that, as the screen's reach takes.
double MarkReach(const XY& end, double k)
{
    return end.markKind > 0 ? 4.0 * std::fabs(end.markSize) * k : 0.0;
}

void Take(TTileArea& box, double x, double y)
{
    box.x1 = std::min(box.x1, x);
    box.x2 = std::max(box.x2, x);
    box.y1 = std::min(box.y1, y);
    box.y2 = std::max(box.y2, y);
}

TTileArea At(double x, double y) { return TTileArea{x, y, x, y}; }

// The box widened by margin page pixels; false when it is not finite.
bool Widened(TTileArea& box, double margin, double k)
{
    const double m = margin / k;
    box.x1 -= m;
    box.y1 -= m;
    box.x2 += m;
    box.y2 += m;
    return std::isfinite(box.x1) && std::isfinite(box.y1) && std::isfinite(box.x2) && std::isfinite(box.y2);
}

TTileArea Nothing() { return TTileArea{1.0, 1.0, 0.0, 0.0}; }

// The blocks of the lists' chunks: as large as the memory policy maps
// apart (platform/memorypolicy), so that the C library maps each of its
// own and gives it back when freed; the lists of a million figures take
// about a megabyte of one.
constexpr std::size_t kListBlock = std::size_t(32) << 20;
// The most blocks the lists of one page take (a page of a few million
// figures on tens of thousands of tiles); beyond, the page is printed
// plainly.
constexpr std::size_t kMostListBlocks = 8;

// What a figure's print does with what the canvas carries from the figures
// before it (see printtiles.h).
enum class Carried : std::uint8_t {
    Sets,    // sets the pen, the brush and the dash pattern before reading any
    Leaves,  // reads none of them and prints nothing that follows from them
    Reads,   // may read them
};

Carried CarriedBy(const TZukei& f)
{
    switch (BandClassOf(f)) {
    case BandFigureClass::Line:
    case BandFigureClass::Arc:
    case BandFigureClass::Solid:
        // Line type 9 marks construction figures, which print nothing.
        return f.lineType == 9 ? Carried::Leaves : Carried::Sets;
    case BandFigureClass::Text: {
        const auto& text = static_cast<const TMoji&>(f);
        // The frame takes the pen width and the dash pattern as they are.
        return text.frameFlag != 0 && text.charHeight > 0.0 ? Carried::Reads : Carried::Leaves;
    }
    default: return Carried::Reads;
    }
}

// What a figure's print reaches (known false: every tile) and does with
// what the canvas carries. A container (a group, an insert's placed copy)
// prints its members in order: it reaches what they reach, and it sets or
// reads what the first of them that does not leave it sets or reads.
struct PrintShape {
    bool known = true;
    TTileArea box = Nothing();
    Carried carried = Carried::Leaves;
};

PrintShape ShapeOf(const TZukei& f, double k, TGroup* blockDefs);

void TakeMembers(const TList& members, double k, TGroup* blockDefs, PrintShape& shape)
{
    for (const TZukei* member : members) {
        if (member == nullptr)
            continue;
        const PrintShape m = ShapeOf(*member, k, blockDefs);
        if (shape.carried == Carried::Leaves)
            shape.carried = m.carried;
        shape.known = shape.known && m.known;
        if (!shape.known)
            continue;
        if (m.box.x1 <= m.box.x2 && m.box.y1 <= m.box.y2) {
            if (shape.box.x1 > shape.box.x2 || shape.box.y1 > shape.box.y2)
                shape.box = m.box;
            else {
                Take(shape.box, m.box.x1, m.box.y1);
                Take(shape.box, m.box.x2, m.box.y2);
            }
        }
    }
}

PrintShape ShapeOf(const TZukei& f, double k, TGroup* blockDefs)
{
    PrintShape shape;
    const std::type_info& type = typeid(f);
    if (f.kind == ZukeiKind::Block && type == typeid(TBlock)) {
        // The copy the insert prints, placed once for its reach; no
        // definition (or one being placed already) prints nothing.
        static_cast<const TBlock&>(f).VisitPlacedCopy(
            blockDefs, [&](const TGroup& copy) { TakeMembers(copy.children, k, blockDefs, shape); });
        return shape;
    }
    if (BandClassOf(f) == BandFigureClass::Group) {
        TakeMembers(static_cast<const TGroup&>(f).children, k, blockDefs, shape);
        return shape;
    }
    shape.carried = CarriedBy(f);
    shape.known = TPrintTiles::PrintReach(f, k, shape.box);
    return shape;
}

}  // namespace

bool TPrintTiles::PrintReach(const TZukei& f, double k, TTileArea& box)
{
    if (!(k > 0.0) || !std::isfinite(k))
        return false;
    switch (BandClassOf(f)) {
    case BandFigureClass::Line: {
        const auto& line = static_cast<const TSen&>(f);
        if (line.lineType == 9) {
            box = Nothing();
            return true;
        }
        if (line.labelMode != 0)
            return false;
        box = At(line.ends[0].x, line.ends[0].y);
        Take(box, line.ends[1].x, line.ends[1].y);
        const double marks = std::max(MarkReach(line.ends[0], k), MarkReach(line.ends[1], k));
        return Widened(box, kRoundingPixels + PenReach(line.penWidth, k) + marks, k);
    }
    case BandFigureClass::Arc: {
        const auto& arc = static_cast<const TEnko&>(f);
        if (arc.lineType == 9) {
            box = Nothing();
            return true;
        }
        // The whole ellipse and the figure's box: the arc prints on the tiles
        // its box meets, and its steps lie on the ellipse.
        const double r = std::fabs(arc.radius) * std::max(1.0, std::fabs(arc.ratio));
        box = At(arc.centre[0].x - r, arc.centre[0].y - r);
        Take(box, arc.centre[0].x + r, arc.centre[0].y + r);
        Take(box, arc.left, arc.top);
        Take(box, arc.left + arc.width, arc.top + arc.height);
        const double marks = std::max(MarkReach(arc.startPoint, k), MarkReach(arc.endPoint, k));
        return Widened(box, kRoundingPixels + PenReach(arc.penWidth, k) + marks, k);
    }
    case BandFigureClass::Solid: {
        const auto& solid = static_cast<const TSolid&>(f);
        if (solid.lineType == 9) {
            box = Nothing();
            return true;
        }
        box = At(solid.corner1.x, solid.corner1.y);
        Take(box, solid.corner2.x, solid.corner2.y);
        Take(box, solid.corner3.x, solid.corner3.y);
        Take(box, solid.corner4.x, solid.corner4.y);
        return Widened(box, kRoundingPixels + PenReach(solid.penWidth, k), k);
    }
    case BandFigureClass::Text: {
        const auto& text = static_cast<const TMoji&>(f);
        if (!(text.charHeight > 0.0)) {
            box = Nothing();
            return true;
        }
        if (text.frameFlag != 0)
            return false;
        box = At(text.corners[0], text.corners[1]);
        for (int i = 2; i < 8; i += 2)
            Take(box, text.corners[i], text.corners[i + 1]);
        // Glyphs overhang their cells by less than a character (italics,
        // raised and lowered characters, a glyph wider than a narrow cell);
        // twice one character's size and spacing.
        const double glyphs =
            2.0 * (std::fabs(text.charHeight) + std::fabs(text.charWidth) + std::fabs(text.spacing)) * k;
        return Widened(box, kRoundingPixels + glyphs, k);
    }
    default: return false;
    }
}

TPrintTiles::TPrintTiles(std::vector<TTileArea> columns, std::vector<TTileArea> rows, double pixelsPerMm,
                         const std::vector<TGLayar*>& layers, TGroup* blockDefs)
    : columns_(std::move(columns)), rows_(std::move(rows))
{
    if (columns_.empty() || rows_.empty() || columns_.size() * rows_.size() > kMostTiles || !(pixelsPerMm > 0.0) ||
        !std::isfinite(pixelsPerMm))
        return;
    std::size_t total = 0;
    for (const TGLayar* layer : layers) {
        if (layer == nullptr || typeid(*layer) != typeid(TGLayar))
            return;
        total += layer->children.size();
    }
    if (total >= 0xFFFFFFFFu)
        return;
    const std::size_t tiles = columns_.size() * rows_.size();
    // First and last column (row) whose span meets low..high; none when
    // first > last.
    const auto spans = [](const std::vector<TTileArea>& areas, double TTileArea::*from, double TTileArea::*to,
                          double low, double high, int& first, int& last) {
        first = int(std::partition_point(areas.begin(), areas.end(), [&](const TTileArea& a) { return a.*to < low; }) -
                    areas.begin());
        last = int(std::partition_point(areas.begin(), areas.end(),
                                        [&](const TTileArea& a) { return a.*from <= high; }) -
                   areas.begin()) -
               1;
    };

    // Where each layer's figures begin in the page's order.
    std::vector<std::size_t> bases(layers.size() + 1, 0);
    for (std::size_t n = 0; n < layers.size(); ++n)
        bases[n + 1] = bases[n] + layers[n]->children.size();
    lists_.resize(layers.size());
    // The page's figures from..to (by their places in the page's order)
    // printed on every tile: the later part of a list at from or after
    // taken again, so that it stays ascending and holds each once.
    const auto printAlways = [&](std::size_t from, std::size_t to) {
        for (std::size_t n = 0; n < layers.size(); ++n) {
            if (bases[n + 1] <= from || bases[n] >= to)
                continue;
            const std::size_t low = std::max(from, bases[n]) - bases[n], high = std::min(to, bases[n + 1]) - bases[n];
            std::vector<std::uint32_t>& always = lists_[n].always;
            while (!always.empty() && always.back() >= low)
                always.pop_back();
            for (std::size_t i = low; i < high; ++i)
                always.push_back(std::uint32_t(i));
        }
    };
    // The runs back from each figure that reads what the canvas carries to
    // the last before it that sets it all (the page's first figure when
    // none does).
    std::size_t setter = 0;  // where a run back begins now
    std::size_t marked = 0;  // the runs back reach up to here
    const auto runBackTo = [&](std::size_t end) {
        const std::size_t from = std::max(setter, marked);
        if (from < end)
            printAlways(from, end);
        marked = std::max(marked, end);
    };
    for (std::size_t n = 0; n < layers.size(); ++n) {
        const TGLayar& layer = *layers[n];
        Lists& lists = lists_[n];
        lists.count = layer.children.size();
        lists.tiles.resize(tiles);
        // The last child listed for each tile, before the first none.
        std::vector<std::int64_t> last(tiles, -1);
        for (std::size_t i = 0; i < layer.children.size(); ++i) {
            const TZukei* child = layer.children[i];
            const std::size_t g = bases[n] + i;
            PrintShape shape;
            if (child != nullptr)
                shape = ShapeOf(*child, pixelsPerMm, blockDefs);
            else
                shape.carried = Carried::Reads;
            if (shape.carried == Carried::Reads)
                runBackTo(g + 1);
            else if (shape.carried == Carried::Sets)
                setter = g;
            if (child == nullptr || !shape.known) {
                printAlways(g, g + 1);
                continue;
            }
            const TTileArea& box = shape.box;
            if (box.x1 > box.x2 || box.y1 > box.y2)
                continue;
            int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
            spans(columns_, &TTileArea::x1, &TTileArea::x2, box.x1, box.x2, c0, c1);
            spans(rows_, &TTileArea::y1, &TTileArea::y2, box.y1, box.y2, r0, r1);
            if (c0 > c1 || r0 > r1)
                continue;
            if (std::size_t(c1 - c0 + 1) * std::size_t(r1 - r0 + 1) > kMostTilesListed) {
                printAlways(g, g + 1);
                continue;
            }
            for (int c = c0; c <= c1; ++c)
                for (int r = r0; r <= r1; ++r) {
                    const std::size_t t = std::size_t(Tile(c, r));
                    Put(lists.tiles[t], std::uint64_t(std::int64_t(i) - last[t]));
                    last[t] = std::int64_t(i);
                    if (tooLong_)
                        return;
                }
        }
        layers_.push_back(&layer);
    }
    // The page's end from its last figure that sets what the canvas
    // carries: the next tile starts as after the whole page.
    runBackTo(bases.back());
    for (Lists& lists : lists_)
        lists.always.shrink_to_fit();
    usable_ = !tooLong_;
}

// A tile's list holds the steps from each child listed to the next (the
// first from before the first child), seven bits a byte, the last byte of
// a step below 128: about a byte a figure where a list of positions took
// four.
void TPrintTiles::Put(Steps& steps, std::uint64_t step)
{
    for (;;) {
        if (steps.bytes % kChunkBytes == 0) {
            if (blocks_.empty() || blockUsed_ + kChunk > kListBlock) {
                if (blocks_.size() == kMostListBlocks) {
                    tooLong_ = true;
                    return;
                }
                // Not value-initialized: its pages are touched only as filled.
                blocks_.emplace_back(new std::uint8_t[kListBlock]);
                blockUsed_ = 0;
            }
            std::uint8_t* chunk = blocks_.back().get() + blockUsed_;
            blockUsed_ += kChunk;
            std::uint8_t* none = nullptr;
            std::memcpy(chunk, &none, sizeof none);
            if (steps.tail != nullptr)
                std::memcpy(steps.tail, &chunk, sizeof chunk);
            else
                steps.head = chunk;
            steps.tail = chunk;
        }
        const std::uint8_t byte = step >= 0x80 ? std::uint8_t(0x80 | (step & 0x7F)) : std::uint8_t(step);
        steps.tail[sizeof(std::uint8_t*) + steps.bytes % kChunkBytes] = byte;
        ++steps.bytes;
        if (step < 0x80)
            return;
        step >>= 7;
    }
}

template <class Visit>
void TPrintTiles::ForEachPrinted(const Lists& lists, int tile, Visit&& visit)
{
    const Steps& steps = lists.tiles[std::size_t(tile)];
    const std::vector<std::uint32_t>& always = lists.always;
    std::size_t a = 0, b = 0;
    const std::uint8_t* chunk = steps.head;
    std::int64_t listed = -1;
    // The next child of the tile's list, or none (-2) past its end.
    const auto next = [&] {
        if (b == steps.bytes)
            return std::int64_t(-2);
        std::uint64_t step = 0;
        for (int shift = 0; b < steps.bytes; shift += 7) {
            if (b > 0 && b % kChunkBytes == 0)
                std::memcpy(&chunk, chunk, sizeof chunk);
            const std::uint8_t byte = chunk[sizeof(std::uint8_t*) + b % kChunkBytes];
            ++b;
            step |= std::uint64_t(byte & 0x7F) << shift;
            if (byte < 0x80)
                break;
        }
        return listed + std::int64_t(step);
    };
    listed = next();
    // The two lists merged in document order, a child in both visited once.
    while (a < always.size() || listed >= 0) {
        std::uint32_t i = 0;
        if (listed < 0 || (a < always.size() && always[a] <= std::uint64_t(listed))) {
            i = always[a++];
            if (listed == std::int64_t(i))
                listed = next();
        } else {
            i = std::uint32_t(listed);
            listed = next();
        }
        if (i < lists.count)
            visit(i);
    }
}

const TPrintTiles::Lists* TPrintTiles::ListsOf(const TGLayar& layer) const
{
    for (std::size_t n = 0; n < layers_.size(); ++n)
        if (layers_[n] == &layer)
            return &lists_[n];
    return nullptr;
}

void TPrintTiles::PrintTile(TGLayar& layer, TDPrnCanvas2d* canvas, int column, int row, TGroup* blockDefs,
                            int option) const
{
    const Lists* lists = ListsOf(layer);
    if (lists == nullptr || column < 0 || row < 0 || column >= Columns() || row >= Rows() ||
        lists->count != layer.children.size()) {
        layer.Print(canvas, blockDefs, option);
        return;
    }
    if (layer.show == 0)
        return;
    const std::size_t count = layer.children.size();
    ForEachPrinted(*lists, Tile(column, row), [&](std::uint32_t i) {
        if (layer.children[i] != nullptr)
            layer.children[i]->Print(canvas, blockDefs, option);
    });
    layer.SetPendingCount(int(count));
}

std::size_t TPrintTiles::Printed(const TGLayar& layer, int column, int row) const
{
    const Lists* lists = ListsOf(layer);
    if (lists == nullptr || column < 0 || row < 0 || column >= Columns() || row >= Rows() ||
        lists->count != layer.children.size())
        return layer.show != 0 ? layer.children.size() : 0;
    if (layer.show == 0)
        return 0;
    std::size_t printed = 0;
    ForEachPrinted(*lists, Tile(column, row), [&](std::uint32_t) { ++printed; });
    return printed;
}
