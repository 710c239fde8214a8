#include "figures/figureindex.h"

#include "figures/block.h"
#include "figures/enko.h"
#include "figures/graph.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "figures/ten.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

// How many children the cell size is judged from.
constexpr std::size_t kSizeSamples = 4096;
// Each level's cells are this many times as wide as the level below.
constexpr double kLevelStep = 4.0;
// Children added or changed since the build are asked one by one; beyond
// this many (and a share of the indexed ones) the index is built again.
constexpr std::size_t kAppendedKept = 64;

// The float at or below (above) the double.
float Down(double v)
{
    const float f = float(v);
    return double(f) <= v ? f : std::nextafter(f, -HUGE_VALF);
}
float Up(double v)
{
    const float f = float(v);
    return double(f) >= v ? f : std::nextafter(f, HUGE_VALF);
}

bool Finite(const double* a)
{
    return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]) && std::isfinite(a[3]);
}

// A box rounded outwards to floats: what a grid files, and what places a
// child in it (its level by this box's extent, its cell by its least
// corner), so that an entry filed again from a grid's own entries, which
// keep no more of it, is placed as it was.
void FloatBoxOf(const double* box, float* out)
{
    out[0] = Down(box[0]), out[1] = Down(box[1]), out[2] = Up(box[2]), out[3] = Up(box[3]);
}

double FloatExtent(const float* box)
{
    return std::max(double(box[2]) - double(box[0]), double(box[3]) - double(box[1]));
}

}  // namespace

TFigureIndex::Kept TFigureIndex::LineGeometry(const TSen& line, Kept k)
{
    // A line is found by its ends, whatever its box says.
    const double a[4] = {line.ends[0].x, line.ends[0].y, line.ends[1].x, line.ends[1].y};
    if (Finite(a)) {
        std::copy(a, a + 4, k.a);
        k.shape = Shape::Segment;
    }
    return k;
}

TFigureIndex::Kept TFigureIndex::BoxGeometry(const TZukei& child, Kept k)
{
    const double a[4] = {child.left, child.top, child.left + child.width, child.top + child.height};
    if (Finite(a) && child.width >= 0.0 && child.height >= 0.0) {
        std::copy(a, a + 4, k.a);
        k.shape = Shape::Box;
    }
    return k;
}

TFigureIndex::Kept TFigureIndex::GeometryOf(const TZukei& child, std::uint32_t position, const TGroup* blockDefs,
                                            Insert* insertOut)
{
    Kept k{{0.0, 0.0, 0.0, 0.0}, position, Shape::Anywhere};
    // The plain figures say what they are by their kind code, and their
    // classes are final: filing a million of them must not pay a failed
    // cast down the whole class chain for each.
    static_assert(std::is_final_v<TSen> && std::is_final_v<TEnko> && std::is_final_v<TTen> &&
                  std::is_final_v<TMoji>);
    switch (child.kind) {
    case ZukeiKind::Line:
        return LineGeometry(static_cast<const TSen&>(child), k);
    case ZukeiKind::Arc:
    case ZukeiKind::Point:
    case ZukeiKind::Text:
        return BoxGeometry(child, k);
    default:
        break;
    }
    // A dimension is picked at its measured points too, which lie outside
    // its box (the box holds the drawn lines and the text).
    if (child.kind == ZukeiKind::Group || child.kind == ZukeiKind::Dimension || dynamic_cast<const TGroup*>(&child))
        return k;
    if (child.kind == ZukeiKind::Block || dynamic_cast<const TBlock*>(&child)) {
        // An insert's look-ups leave out a place beyond its box only while
        // the box is current (or there is no definition to place).
        const auto* insert = dynamic_cast<const TBlock*>(&child);
        if (insertOut != nullptr)
            insertOut->insert = insert;
        if (insert == nullptr || blockDefs == nullptr)
            return k;
        const TBlockStamp now = TBlock::StampAt(blockDefs, insert->no);
        if (now.definition != nullptr && !insert->BoxMadeFrom(now))
            return k;
        if (insertOut != nullptr)
            insertOut->stamp = now;
    } else if (const auto* line = dynamic_cast<const TSen*>(&child)) {
        return LineGeometry(*line, k);
    }
    return BoxGeometry(child, k);
}

bool TFigureIndex::Note(const Insert& filing, const Kept& k, const TGroup* blockDefs)
{
    const TBlock* insert = filing.insert;
    const TBlockStamp& stamp = filing.stamp;
    if (insert == nullptr)
        return true;
    if (k.shape == Shape::Anywhere) {
        waiting_.push_back(k.position);
        return true;
    }
    boxedInserts_.push_back(k.position);
    // Filed by its box: there is a library.
    if (blockDefs->children.size() > absentFrom_)
        return false;  // a definition came under a number in use since
    const auto no = static_cast<std::uint32_t>(insert->no);
    if (no >= blockDefs->children.size()) {
        absentFrom_ = std::min(absentFrom_, no);
        return true;
    }
    const auto at = std::lower_bound(relied_.begin(), relied_.end(), no,
                                     [](const Relied& r, std::uint32_t n) { return r.no < n; });
    if (at != relied_.end() && at->no == no)
        return SameBlockStamp(at->stamp, stamp);
    relied_.insert(at, Relied{no, stamp});
    return true;
}

bool TFigureIndex::HoldsFor(const TGroup* blockDefs) const
{
    if (blockDefs == nullptr)
        return true;
    if (blockDefs->children.size() > absentFrom_)
        return false;
    for (const Relied& r : relied_)
        if (!SameBlockStamp(TBlock::StampAt(blockDefs, int(r.no)), r.stamp))
            return false;
    return true;
}

bool TFigureIndex::FileRefreshed(const TList& children, const TGroup* blockDefs)
{
    if (blockDefs == nullptr || children.size() != count_ || waiting_.empty())
        return true;
    // Filed in place under the numbers they have, so that the runs stay as
    // they are: the entries move from always_ to kept_, and a look-up asks
    // them no more than it did.
    std::vector<Kept> refreshed;
    std::vector<Insert> inserts;
    std::size_t kept = 0;
    for (const std::uint32_t id : waiting_) {
        std::uint32_t position;
        if (!PositionOf(id, position))
            continue;  // gone, or filed again under another number
        Insert insert;
        const Kept k = GeometryOf(*children[position], id, blockDefs, &insert);
        if (k.shape == Shape::Anywhere) {
            waiting_[kept++] = id;
            continue;
        }
        refreshed.push_back(k);
        inserts.push_back(insert);
        NoteReach(*children[position], id);
    }
    waiting_.resize(kept);
    if (refreshed.empty())
        return true;
    // Many at once (after an undo, or a definition edited): they go into
    // the grid of a new index rather than into the list asked one by one.
    if (refreshed.size() > kAppendedKept + count_ / 64)
        return false;
    for (std::size_t i = 0; i < refreshed.size(); ++i)
        if (!Note(inserts[i], refreshed[i], blockDefs))
            return false;
    std::vector<std::uint32_t> ids;
    for (const Kept& k : refreshed)
        ids.push_back(k.position);
    std::sort(ids.begin(), ids.end());
    std::erase_if(always_, [&](std::uint32_t id) { return std::binary_search(ids.begin(), ids.end(), id); });
    kept_.insert(kept_.end(), refreshed.begin(), refreshed.end());
    return true;
}

namespace {

// Positions put in ascending order. A great many of them, standing close
// together, are set as bits of a map and read back in order, a pass over
// them rather than a sort (a box over a hundred thousand figures sorted
// their positions for as long as it took to find them); a position met
// twice leaves them to the sort, which keeps both.
void SortPositions(std::vector<std::uint32_t>& positions)
{
    constexpr std::size_t kMapped = 4096;
    if (positions.size() < kMapped) {
        std::sort(positions.begin(), positions.end());
        return;
    }
    const std::uint32_t most = *std::max_element(positions.begin(), positions.end());
    if (std::size_t(most) / 64 > positions.size()) {
        std::sort(positions.begin(), positions.end());
        return;
    }
    std::vector<std::uint64_t> bits(std::size_t(most) / 64 + 1, 0);
    for (const std::uint32_t p : positions) {
        std::uint64_t& word = bits[p / 64];
        const std::uint64_t bit = std::uint64_t(1) << (p % 64);
        if ((word & bit) != 0) {
            std::sort(positions.begin(), positions.end());
            return;
        }
        word |= bit;
    }
    std::size_t k = 0;
    for (std::size_t w = 0; w < bits.size(); ++w)
        for (std::uint64_t v = bits[w]; v != 0; v &= v - 1)
            positions[k++] = std::uint32_t(w * 64 + std::size_t(__builtin_ctzll(v)));
}

// The box x1, y1, x2, y2 of a kept shape (a segment's ends in any order).
void BoxOf(const double* a, double* box)
{
    box[0] = std::min(a[0], a[2]);
    box[1] = std::min(a[1], a[3]);
    box[2] = std::max(a[0], a[2]);
    box[3] = std::max(a[1], a[3]);
}

// The cell along one axis of a level of n cells from origin that holds v
// (the first or the last for a place outside).
int CellAlong(double origin, double cell, int n, double v)
{
    const double t = (v - origin) / cell;
    if (!(t >= 0.0))
        return 0;
    return t >= double(n - 1) ? n - 1 : int(t);
}

// How many cells of size a level spans across extent (one for an extent or
// a size that is no finite number).
int CellsAcross(double extent, double size)
{
    const double n = extent / size;
    return n >= 0.0 ? int(std::min(n, 65536.0)) + 1 : 1;
}

}  // namespace

std::uint32_t TFigureIndex::BinOf(double x0, double scale, std::uint32_t bins, float x)
{
    const double t = (double(x) - x0) * scale;
    if (!(t > 0.0))
        return 0;
    return t >= double(bins - 1) ? bins - 1 : std::uint32_t(t);
}

void TFigureIndex::SortCells(Level& l, double x0)
{
    // Each crowded cell's entries in bins along it by the least x of their
    // boxes (in the order they had within a bin), about eight to a bin, so
    // that Find looks a child up among the few of its bin, not through the
    // cell: the cells of a dense drawing hold a thousand entries. A cell of
    // a few is read whole. One counting pass a cell.
    l.binAt.assign(l.first.size(), 0);
    l.binFirst.clear();
    std::vector<Filed> room;
    std::vector<std::uint32_t> count, bin;
    for (std::size_t c = 0; c + 1 < l.first.size(); ++c) {
        l.binAt[c] = std::uint32_t(l.binFirst.size());
        const std::uint32_t from = l.first[c], to = l.first[c + 1];
        if (to - from <= kUnsortedCell)
            continue;
        const std::uint32_t bins = std::clamp<std::uint32_t>(std::bit_ceil((to - from) / 8), 2u, 4096u);
        const double cellX0 = x0 + int(c % std::size_t(l.nx)) * l.cell;
        const double scale = double(bins) / l.cell;
        count.assign(bins + 1, 0);
        bin.resize(to - from);
        for (std::uint32_t i = from; i < to; ++i) {
            bin[i - from] = BinOf(cellX0, scale, bins, l.filed[i].box[0]);
            ++count[bin[i - from] + 1];
        }
        for (std::uint32_t k = 0; k < bins; ++k) {
            count[k + 1] += count[k];
            l.binFirst.push_back(from + count[k]);
        }
        room.resize(to - from);
        for (std::uint32_t i = from; i < to; ++i)
            room[count[bin[i - from]]++] = l.filed[i];
        std::copy(room.begin(), room.end(), l.filed.begin() + std::ptrdiff_t(from));
    }
    l.binAt.back() = std::uint32_t(l.binFirst.size());
    if (l.binFirst.empty())
        l.binAt = {};
    l.binFirst.shrink_to_fit();
}

bool TFigureIndex::Meets(const Kept& k, double x1, double y1, double x2, double y2)
{
    if (k.shape == Shape::Anywhere)
        return true;
    double b[4];
    BoxOf(k.a, b);
    if (b[0] > x2 || b[2] < x1 || b[1] > y2 || b[3] < y1)
        return false;
    if (k.shape == Shape::Box)
        return true;
    // The segment meets the area unless all four corners lie strictly on
    // one side of its line.
    const double dx = k.a[2] - k.a[0], dy = k.a[3] - k.a[1];
    const auto side = [&](double x, double y) { return dx * (y - k.a[1]) - dy * (x - k.a[0]); };
    const double s[4] = {side(x1, y1), side(x2, y1), side(x2, y2), side(x1, y2)};
    const bool allAbove = s[0] > 0 && s[1] > 0 && s[2] > 0 && s[3] > 0;
    const bool allBelow = s[0] < 0 && s[1] < 0 && s[2] < 0 && s[3] < 0;
    return !allAbove && !allBelow;
}

const std::vector<TFigureIndex::Level>& TFigureIndex::NoLevels()
{
    static const std::vector<Level> none;
    return none;
}

int TFigureIndex::CellX(const Level& l, double x) const
{
    const double t = (x - x0_) / l.cell;
    if (!(t >= 0.0))
        return 0;
    return t >= double(l.nx - 1) ? l.nx - 1 : int(t);
}

int TFigureIndex::CellY(const Level& l, double y) const
{
    const double t = (y - y0_) / l.cell;
    if (!(t >= 0.0))
        return 0;
    return t >= double(l.ny - 1) ? l.ny - 1 : int(t);
}

TFigureIndex::TFigureIndex(const TList& children, const TGroup* blockDefs)
{
    std::vector<Kept> all;
    const Extent extent = ReadFrom(children, blockDefs, all);
    FileAll(all, extent);
}

TFigureIndex::Reading TFigureIndex::ReadChildren(const TList& children, const TGroup* blockDefs)
{
    Reading read;
    read.index_.reset(new TFigureIndex());
    read.extent_ = read.index_->ReadFrom(children, blockDefs, read.all_);
    return read;
}

std::unique_ptr<TFigureIndex> TFigureIndex::Reading::File()
{
    if (index_ != nullptr) {
        index_->FileAll(all_, extent_);
        all_ = {};
    }
    return std::move(index_);
}

TFigureIndex::Extent TFigureIndex::ReadFrom(const TList& children, const TGroup* blockDefs, std::vector<Kept>& all)
{
    const std::size_t n = children.size();
    count_ = n;
    nextId_ = std::uint32_t(n);
    all.reserve(n);
    Extent extent{{HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL}};
    double* lo = extent.lo;
    double* hi = extent.hi;
    for (std::size_t i = 0; i < n; ++i) {
        // The read of every child tells the list where its first graph is.
        if (firstGraph_ == 0xFFFFFFFFu && AsGraph(children[i]) != nullptr)
            firstGraph_ = std::uint32_t(i);
        Insert insert;
        const Kept k = GeometryOf(*children[i], std::uint32_t(i), blockDefs, &insert);
        // One library at one moment: nothing an insert relies on can
        // contradict another.
        Note(insert, k, blockDefs);
        if (k.shape == Shape::Anywhere) {
            always_.push_back(k.position);
            continue;
        }
        NoteReach(*children[i], k.position);
        double b[4];
        BoxOf(k.a, b);
        lo[0] = std::min(lo[0], b[0]), lo[1] = std::min(lo[1], b[1]);
        hi[0] = std::max(hi[0], b[2]), hi[1] = std::max(hi[1], b[3]);
        all.push_back(k);
    }
    return extent;
}

void TFigureIndex::FileAll(const std::vector<Kept>& all, const Extent& extent)
{
    FileAllInGrid(all, extent);
    builtBytes_ = Bytes();
}

void TFigureIndex::FileAllInGrid(const std::vector<Kept>& all, const Extent& extent)
{
    const double* lo = extent.lo;
    const double* hi = extent.hi;
    if (all.empty())
        return;
    auto grid = std::make_shared<std::vector<Level>>();
    std::vector<Level>& levels = *grid;
    levels_ = grid;
    x0_ = lo[0];
    y0_ = lo[1];
    const double w = hi[0] - lo[0], h = hi[1] - lo[1], big = std::max(w, h);

    // The finest cells: as large as a middling child, and never so small
    // that there are more cells than children.
    std::vector<double> sizes;
    const std::size_t step = std::max<std::size_t>(1, all.size() / kSizeSamples);
    for (std::size_t i = 0; i < all.size(); i += step) {
        double b[4];
        BoxOf(all[i].a, b);
        sizes.push_back(std::max(b[2] - b[0], b[3] - b[1]));
    }
    std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
    double cell = std::max({sizes[sizes.size() / 2], std::sqrt(w * h / double(all.size())), big / 4096.0, 1e-6});
    // Levels up to a quarter of the extent; larger children are kept aside.
    // A child reaching farther than a double measures (a drawing's line
    // from ±1e308) leaves an extent and cells of no finite size: one cell
    // across then, rather than a count that is no number.
    const auto cellsAcross = [](double extent, double size) {
        const double n = extent / size;
        return n >= 0.0 ? int(std::min(n, 65536.0)) + 1 : 1;
    };
    do {
        Level l;
        l.cell = cell;
        l.nx = cellsAcross(w, cell);
        l.ny = cellsAcross(h, cell);
        levels.push_back(std::move(l));
        cell *= kLevelStep;
    } while (cell <= big / 4.0 && levels.size() < 16);

    std::vector<int> levelOf(all.size());
    std::vector<std::uint32_t> cellOf(all.size());
    for (Level& l : levels)
        l.first.assign(std::size_t(l.nx) * std::size_t(l.ny) + 1, 0);
    for (std::size_t i = 0; i < all.size(); ++i) {
        double b[4];
        BoxOf(all[i].a, b);
        float f[4];
        FloatBoxOf(b, f);
        const double extent = FloatExtent(f);
        int level = -1;
        for (std::size_t li = 0; li < levels.size() && level < 0; ++li)
            if (extent <= levels[li].cell)
                level = int(li);
        levelOf[i] = level;
        if (level < 0) {
            kept_.push_back(all[i]);
            continue;
        }
        Level& l = levels[std::size_t(level)];
        cellOf[i] = std::uint32_t(CellY(l, f[1])) * std::uint32_t(l.nx) + std::uint32_t(CellX(l, f[0]));
        ++l.first[cellOf[i] + 1];
    }
    for (Level& l : levels) {
        for (std::size_t c = 1; c < l.first.size(); ++c)
            l.first[c] += l.first[c - 1];
        l.filed.resize(l.first.back());
    }
    std::vector<std::vector<std::uint32_t>> fill(levels.size());
    for (std::size_t li = 0; li < levels.size(); ++li)
        fill[li].assign(levels[li].first.begin(), levels[li].first.end() - 1);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (levelOf[i] >= 0) {
            const auto li = std::size_t(levelOf[i]);
            double b[4];
            BoxOf(all[i].a, b);
            Filed& filed = levels[li].filed[fill[li][cellOf[i]]++];
            FloatBoxOf(b, filed.box);
            filed.position = all[i].position;
        }
    for (Level& l : levels)
        SortCells(l, x0_);
}

void TFigureIndex::NoteReach(const TZukei& child, std::uint32_t id)
{
    TReachBound one;
    if (one.Take(child))
        reach_.Take(one);
    else
        unmeasured_.push_back(id);
}

void TFigureIndex::DrawnCandidates(const TList& children, double x1, double y1, double x2, double y2,
                                   std::vector<std::uint32_t>& out) const
{
    Candidates(children, x1, y1, x2, y2, out);
    if (unmeasured_.empty())
        return;
    const std::size_t found = out.size();
    for (const std::uint32_t id : unmeasured_) {
        std::uint32_t position = id;
        if ((runs_.empty() || PositionOf(id, position)) && position < children.size())
            out.push_back(position);
    }
    std::sort(out.begin() + std::ptrdiff_t(found), out.end());
    std::inplace_merge(out.begin(), out.begin() + std::ptrdiff_t(found), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void TFigureIndex::Candidates(const TList& children, double x1, double y1, double x2, double y2,
                              std::vector<std::uint32_t>& out) const
{
    out.clear();
    // A hair wider than asked, so that rounding in the figures' own tests
    // can never find something the index left out.
    const double e = 1e-9 * (1.0 + std::max({std::fabs(x1), std::fabs(x2), std::fabs(y1), std::fabs(y2)}));
    x1 -= e, y1 -= e, x2 += e, y2 += e;
    for (const Level& l : Levels()) {
        const int cx1 = CellX(l, x1 - l.cell), cx2 = CellX(l, x2);
        const int cy1 = CellY(l, y1 - l.cell), cy2 = CellY(l, y2);
        for (int cy = cy1; cy <= cy2; ++cy) {
            const std::size_t row = std::size_t(cy) * std::size_t(l.nx);
            const Filed* from = l.filed.data() + l.first[row + std::size_t(cx1)];
            const Filed* to = l.filed.data() + l.first[row + std::size_t(cx2) + 1];
            for (const Filed* f = from; f != to; ++f)
                if (f->box[0] <= x2 && f->box[2] >= x1 && f->box[1] <= y2 && f->box[3] >= y1)
                    out.push_back(f->position);
        }
    }
    if (regrid_ != nullptr) {
        // The entries of the children filed again in bulk go: they answer
        // from their own grid.
        if (!refiled_.empty())
            std::erase_if(out, [this](std::uint32_t id) { return Refiled(id); });
        const Regrid& r = *regrid_;
        for (const Level& l : r.levels) {
            const int cx1 = CellAlong(r.x0, l.cell, l.nx, x1 - l.cell), cx2 = CellAlong(r.x0, l.cell, l.nx, x2);
            const int cy1 = CellAlong(r.y0, l.cell, l.ny, y1 - l.cell), cy2 = CellAlong(r.y0, l.cell, l.ny, y2);
            for (int cy = cy1; cy <= cy2; ++cy) {
                const std::size_t row = std::size_t(cy) * std::size_t(l.nx);
                const Filed* from = l.filed.data() + l.first[row + std::size_t(cx1)];
                const Filed* to = l.filed.data() + l.first[row + std::size_t(cx2) + 1];
                for (const Filed* f = from; f != to; ++f)
                    if (f->box[0] <= x2 && f->box[2] >= x1 && f->box[1] <= y2 && f->box[3] >= y1)
                        out.push_back(f->position);
            }
        }
        for (const Kept& k : r.large)
            if (Meets(k, x1, y1, x2, y2))
                out.push_back(k.position);
    }
    for (const Kept& k : kept_)
        if (Meets(k, x1, y1, x2, y2))
            out.push_back(k.position);
    out.insert(out.end(), always_.begin(), always_.end());
    if (!runs_.empty()) {
        // Numbers to positions; numbers no child has any more go.
        std::size_t kept = 0;
        for (const std::uint32_t id : out) {
            std::uint32_t position;
            if (PositionOf(id, position))
                out[kept++] = position;
        }
        out.resize(kept);
    }
    SortPositions(out);
    // Nothing beyond the list, whatever happened to it.
    while (!out.empty() && out.back() >= children.size())
        out.pop_back();
}

TFigureIndex::Kept TFigureIndex::FiledAs(const TZukei& child, bool& insert)
{
    // Filed as it would be filed now; an insert by its box whatever the
    // library says (without a current box it waits among those asked
    // always). The plain figures say what they are by their kind.
    Kept k{{0.0, 0.0, 0.0, 0.0}, 0, Shape::Anywhere};
    switch (child.kind) {
    case ZukeiKind::Line:
    case ZukeiKind::Arc:
    case ZukeiKind::Point:
    case ZukeiKind::Text:
        insert = false;
        return GeometryOf(child, 0, nullptr);
    default:
        break;
    }
    insert = child.kind == ZukeiKind::Block || dynamic_cast<const TBlock*>(&child) != nullptr;
    return insert ? BoxGeometry(child, k) : GeometryOf(child, 0, nullptr);
}

const TFigureIndex::Level* TFigureIndex::LevelFor(const std::vector<Level>& levels, const float* box)
{
    const double extent = FloatExtent(box);
    for (const Level& l : levels)
        if (extent <= l.cell)
            return &l;
    return nullptr;
}

void TFigureIndex::FindEach(const TList& children, const std::vector<const TZukei*>& sought,
                            std::vector<std::uint32_t>& positions, std::size_t& looked) const
{
    // In passes over the list, so that the places each looks at, at random
    // in a large grid and list, are fetched together rather than one after
    // the other: the bins of the cells, the entries in them, then the
    // children at their positions.
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Sought {
        const Level* level = nullptr;
        std::uint32_t cell = 0;
        float box[4] = {0.0F, 0.0F, 0.0F, 0.0F};
        double x0 = 0.0;
    };
    std::vector<Sought> at(sought.size());
    for (std::size_t n = 0; n < sought.size(); ++n) {
        bool insert = false;
        const Kept k = FiledAs(*sought[n], insert);
        if (k.shape == Shape::Anywhere)
            continue;
        Sought& s = at[n];
        double b[4];
        BoxOf(k.a, b);
        FloatBoxOf(b, s.box);
        s.level = LevelFor(Levels(), s.box);
        if (s.level == nullptr)
            continue;
        const Level& l = *s.level;
        const int cx = CellX(l, s.box[0]);
        s.cell = std::uint32_t(CellY(l, s.box[1])) * std::uint32_t(l.nx) + std::uint32_t(cx);
        s.x0 = x0_ + cx * l.cell;
        if (!l.binAt.empty())
            __builtin_prefetch(l.binFirst.data() + l.binAt[s.cell]);
        else
            __builtin_prefetch(l.filed.data() + l.first[s.cell]);
    }
    for (const Sought& s : at)
        if (s.level != nullptr) {
            const Filed* first = nullptr;
            const Filed* last = nullptr;
            EntriesAt(*s.level, s.cell, s.x0, s.box[0], first, last);
            __builtin_prefetch(first);
        }
    positions.assign(sought.size(), kNone);
    for (std::size_t n = 0; n < sought.size(); ++n) {
        const Sought& s = at[n];
        if (s.level == nullptr)
            continue;
        const Filed* first = nullptr;
        const Filed* last = nullptr;
        EntriesAt(*s.level, s.cell, s.x0, s.box[0], first, last);
        for (const Filed* e = first; e != last; ++e) {
            std::uint32_t p = 0;
            if (std::memcmp(e->box, s.box, sizeof s.box) == 0 && PositionOf(e->position, p) && p < children.size()) {
                positions[n] = p;
                __builtin_prefetch(&children[p]);
                break;
            }
        }
    }
    // The child where the first entry of its box points, or else wherever
    // Find finds it.
    for (std::size_t n = 0; n < sought.size(); ++n) {
        std::uint32_t& p = positions[n];
        if (p != kNone) {
            ++looked;
            if (children[p] == sought[n])
                continue;
        }
        p = kNone;
        std::uint32_t found = 0;
        if (Find(children, *sought[n], found, looked))
            p = found;
    }
}

void TFigureIndex::EntriesAt(const Level& l, std::size_t cell, double x0, float x, const Filed*& first,
                             const Filed*& last)
{
    first = l.filed.data() + l.first[cell];
    last = l.filed.data() + l.first[cell + 1];
    if (l.binAt.empty() || l.binAt[cell + 1] == l.binAt[cell])
        return;  // read whole
    const std::uint32_t bins = l.binAt[cell + 1] - l.binAt[cell];
    const std::uint32_t* starts = l.binFirst.data() + l.binAt[cell];
    const std::uint32_t b = BinOf(x0, double(bins) / l.cell, bins, x);
    if (b + 1 < bins)
        last = l.filed.data() + starts[b + 1];
    first = l.filed.data() + starts[b];
}

bool TFigureIndex::Find(const TList& children, const TZukei& child, std::uint32_t& position,
                        std::size_t& looked) const
{
    // An entry answers only when its number stands at a position holding
    // this very child: entries of children gone or filed again elsewhere
    // answer nothing.
    const auto holds = [&](std::uint32_t id) {
        ++looked;
        std::uint32_t p = 0;
        if (!PositionOf(id, p) || p >= children.size() || children[p] != &child)
            return false;
        position = p;
        return true;
    };
    bool insert = false;
    const Kept k = FiledAs(child, insert);
    if (k.shape != Shape::Anywhere) {
        double b[4];
        BoxOf(k.a, b);
        float f[4];
        FloatBoxOf(b, f);
        // Only the entries filed with this very box can be the child's: in
        // a crowded cell, those of the bin its least x falls in.
        const auto inCell = [&](const Level& l, std::size_t cell, double x0) {
            const Filed* first = nullptr;
            const Filed* last = nullptr;
            EntriesAt(l, cell, x0, f[0], first, last);
            for (const Filed* e = first; e != last; ++e)
                if (std::memcmp(e->box, f, sizeof f) == 0 && holds(e->position))
                    return true;
            return false;
        };
        if (const Level* l = LevelFor(Levels(), f)) {
            const int cx = CellX(*l, f[0]);
            if (inCell(*l, std::size_t(CellY(*l, f[1])) * std::size_t(l->nx) + std::size_t(cx), x0_ + cx * l->cell))
                return true;
        }
        const auto sameGeometry = [&](const Kept& e) {
            return e.shape == k.shape && std::memcmp(e.a, k.a, sizeof k.a) == 0 && holds(e.position);
        };
        if (regrid_ != nullptr) {
            const Regrid& r = *regrid_;
            if (const Level* l = LevelFor(r.levels, f)) {
                const int cx = CellAlong(r.x0, l->cell, l->nx, f[0]);
                const std::size_t cell =
                    std::size_t(CellAlong(r.y0, l->cell, l->ny, f[1])) * std::size_t(l->nx) + std::size_t(cx);
                if (inCell(*l, cell, r.x0 + cx * l->cell))
                    return true;
            }
            if (std::any_of(r.large.begin(), r.large.end(), sameGeometry))
                return true;
        }
        if (std::any_of(kept_.begin(), kept_.end(), sameGeometry))
            return true;
        if (!insert)
            return false;
    }
    return std::any_of(always_.begin(), always_.end(), holds);
}

bool TFigureIndex::Worthwhile() const
{
    const std::size_t limit = kAppendedKept + count_ / 64;
    return added_ <= limit && runs_.size() <= limit && nextId_ < 0xFFFFFFF0u;
}

bool TFigureIndex::FileAnew(const TZukei& child, const TGroup* blockDefs, std::uint32_t& id)
{
    id = nextId_++;
    Insert insert;
    const Kept k = GeometryOf(child, id, blockDefs, &insert);
    if (!Note(insert, k, blockDefs))
        return false;
    if (k.shape == Shape::Anywhere) {
        always_.push_back(id);
    } else {
        kept_.push_back(k);
        NoteReach(child, id);
    }
    ++added_;
    return true;
}

void TFigureIndex::SplitOffIdentity()
{
    if (runs_.empty() && count_ > 0)
        runs_.push_back(Run{0, std::uint32_t(count_), 0});
}

std::size_t TFigureIndex::RunAt(std::size_t position) const
{
    const auto it = std::upper_bound(runs_.begin(), runs_.end(), position,
                                     [](std::size_t p, const Run& r) { return p < r.position; });
    return std::size_t(it - runs_.begin()) - 1;
}

void TFigureIndex::Renumber()
{
    // Empty runs go, and a run that goes on where the one before ends joins it.
    std::size_t n = 0;
    for (const Run& r : runs_) {
        if (r.length == 0)
            continue;
        if (n > 0 && runs_[n - 1].id + runs_[n - 1].length == r.id)
            runs_[n - 1].length += r.length;
        else
            runs_[n++] = r;
    }
    runs_.resize(n);
    std::uint32_t position = 0;
    for (Run& r : runs_)
        r.position = position, position += r.length;
    byId_.resize(runs_.size());
    for (std::size_t i = 0; i < byId_.size(); ++i)
        byId_[i] = std::uint32_t(i);
    std::sort(byId_.begin(), byId_.end(), [this](std::uint32_t a, std::uint32_t b) { return runs_[a].id < runs_[b].id; });
}

bool TFigureIndex::PositionOf(std::uint32_t id, std::uint32_t& position) const
{
    if (runs_.empty()) {
        position = id;
        return id < count_;
    }
    const auto it = std::upper_bound(byId_.begin(), byId_.end(), id,
                                     [this](std::uint32_t v, std::uint32_t r) { return v < runs_[r].id; });
    if (it == byId_.begin())
        return false;
    const Run& r = runs_[*(it - 1)];
    if (id - r.id >= r.length)
        return false;
    position = r.position + (id - r.id);
    return true;
}

std::uint32_t TFigureIndex::IdAt(std::size_t position) const
{
    if (runs_.empty())
        return std::uint32_t(position);
    const Run& r = runs_[RunAt(position)];
    return r.id + std::uint32_t(position - r.position);
}

bool TFigureIndex::TakeAppended(const TList& children, const TGroup* blockDefs)
{
    if (!HoldsFor(blockDefs))
        return false;
    std::uint32_t id = 0;
    if (children.size() != count_ + 1 || !Worthwhile() || !FileAnew(*children.back(), blockDefs, id))
        return false;
    if (!runs_.empty()) {
        runs_.push_back(Run{id, 1, std::uint32_t(count_)});
        ++count_;
        Renumber();
    } else if (id == count_) {
        ++count_;
    } else {
        // Numbers were given out to children since gone: the runs begin.
        SplitOffIdentity();
        runs_.push_back(Run{id, 1, std::uint32_t(count_)});
        ++count_;
        Renumber();
    }
    return Worthwhile();
}

bool TFigureIndex::TakeInserted(const TList& children, std::size_t position, const TGroup* blockDefs)
{
    if (!HoldsFor(blockDefs))
        return false;
    if (children.size() != count_ + 1 || position > count_ || !Worthwhile())
        return false;
    if (position == count_)
        return TakeAppended(children, blockDefs);
    std::uint32_t id = 0;
    if (!FileAnew(*children[position], blockDefs, id))
        return false;
    SplitOffIdentity();
    const std::size_t at = RunAt(position);
    const Run r = runs_[at];
    const auto offset = std::uint32_t(position - r.position);
    // The run is cut where the child goes in: its front, the child, its back.
    const Run pieces[3] = {{r.id, offset, 0}, {id, 1, 0}, {r.id + offset, r.length - offset, 0}};
    runs_.erase(runs_.begin() + std::ptrdiff_t(at));
    runs_.insert(runs_.begin() + std::ptrdiff_t(at), pieces, pieces + 3);
    ++count_;
    Renumber();
    return Worthwhile();
}

bool TFigureIndex::TakeErased(const TList& children, const std::vector<std::uint32_t>& positions)
{
    if (positions.empty())
        return children.size() == count_;
    if (children.size() + positions.size() != count_ || !std::is_sorted(positions.begin(), positions.end()) ||
        std::adjacent_find(positions.begin(), positions.end()) != positions.end() || positions.back() >= count_)
        return false;
    SplitOffIdentity();
    // The runs and the positions walked together, each run cut into the
    // pieces between the positions erased from it: a cut of a whole big
    // layer costs what it erases, not a shift of the runs for each.
    std::vector<Run> pieces;
    pieces.reserve(runs_.size() + positions.size());
    auto p = positions.begin();
    for (const Run& r : runs_) {
        const std::uint32_t end = r.position + r.length;
        std::uint32_t from = r.position;
        for (; p != positions.end() && *p < end; ++p) {
            pieces.push_back(Run{r.id + (from - r.position), *p - from, from});
            from = *p + 1;
        }
        pieces.push_back(Run{r.id + (from - r.position), end - from, from});
    }
    runs_ = std::move(pieces);
    count_ -= positions.size();
    Renumber();
    return Worthwhile();
}

bool TFigureIndex::TakeMoved(const TList& children, const std::vector<std::uint32_t>& positions,
                             std::size_t destination)
{
    if (positions.empty())
        return children.size() == count_;
    if (children.size() != count_ || !std::is_sorted(positions.begin(), positions.end()) ||
        std::adjacent_find(positions.begin(), positions.end()) != positions.end() || positions.back() >= count_ ||
        destination > count_ - positions.size())
        return false;
    SplitOffIdentity();
    // As TakeErased, the runs cut between the positions taken; the pieces
    // of those taken go aside, and back in before the run piece that
    // stands at destination of the list left.
    std::vector<Run> left, moved;
    left.reserve(runs_.size() + positions.size() + 1);
    moved.reserve(positions.size());
    auto p = positions.begin();
    for (const Run& r : runs_) {
        const std::uint32_t end = r.position + r.length;
        std::uint32_t from = r.position;
        for (; p != positions.end() && *p < end; ++p) {
            left.push_back(Run{r.id + (from - r.position), *p - from, 0});
            moved.push_back(Run{r.id + (*p - r.position), 1, 0});
            from = *p + 1;
        }
        left.push_back(Run{r.id + (from - r.position), end - from, 0});
    }
    // The piece of the list left that holds destination is cut there.
    std::size_t at = 0, seen = 0;
    while (at < left.size() && seen + left[at].length <= destination)
        seen += left[at++].length;
    if (at < left.size() && seen < destination) {
        const Run r = left[at];
        const auto offset = std::uint32_t(destination - seen);
        left[at] = Run{r.id, offset, 0};
        left.insert(left.begin() + std::ptrdiff_t(++at), Run{r.id + offset, r.length - offset, 0});
    }
    left.insert(left.begin() + std::ptrdiff_t(at), moved.begin(), moved.end());
    runs_ = std::move(left);
    Renumber();
    return Worthwhile();
}

bool TFigureIndex::TakeChanged(const TList& children, const std::vector<std::uint32_t>& positions,
                               const TGroup* blockDefs)
{
    if (!HoldsFor(blockDefs))
        return false;
    if (children.size() != count_ || !Worthwhile())
        return false;
    for (const std::uint32_t p : positions)
        if (p >= count_)
            return false;
    if (positions.size() > kAppendedKept)
        return TakeChangedInBulk(children, positions, blockDefs);
    return FileChangedAnew(children, positions, blockDefs);
}

bool TFigureIndex::FileChangedAnew(const TList& children, const std::vector<std::uint32_t>& positions,
                                   const TGroup* blockDefs)
{
    if (positions.empty())
        return Worthwhile();
    if (positions.size() > kAppendedKept + count_ / 64)
        return false;
    SplitOffIdentity();
    for (const std::uint32_t p : positions) {
        const std::size_t at = RunAt(p);
        const Run r = runs_[at];
        const std::uint32_t offset = p - r.position;
        std::uint32_t id = 0;
        if (!FileAnew(*children[p], blockDefs, id))
            return false;
        const Run pieces[3] = {{r.id, offset, r.position}, {id, 1, p}, {r.id + offset + 1, r.length - offset - 1, p + 1}};
        runs_.erase(runs_.begin() + std::ptrdiff_t(at));
        runs_.insert(runs_.begin() + std::ptrdiff_t(at), pieces, pieces + 3);
        // Positions do not move: the runs' own stay right for the next.
        if (pieces[0].length == 0)
            runs_.erase(runs_.begin() + std::ptrdiff_t(at));
    }
    Renumber();
    // An entry kept aside under a number no child has any more goes.
    std::uint32_t position;
    std::erase_if(kept_, [&](const Kept& k) { return !PositionOf(k.position, position); });
    return Worthwhile();
}

bool TFigureIndex::TakeChangedInBulk(const TList& children, const std::vector<std::uint32_t>& positions,
                                     const TGroup* blockDefs)
{
    // The children keep their numbers: those with a place go into the grid
    // of the re-filed, the others (containers, dimensions, children
    // without a finite place) are asked always; block inserts, whose
    // filing rests on their definitions, are filed one by one under new
    // numbers, as a few changes are.
    // The reach of the children filed here is read in the same pass (each
    // child is looked at once) and joins the index's once it keeps them.
    std::vector<Kept> fresh;
    fresh.reserve(positions.size());
    std::vector<std::uint32_t> anywhere, oneByOne, freshUnmeasured;
    TReachBound freshReach;
    std::vector<std::uint64_t> now((std::size_t(nextId_) + 63) / 64, 0);
    // The children lie apart in memory: each is asked to be fetched a few
    // ahead of its turn.
    constexpr std::size_t kAhead = 8;
    for (std::size_t n = 0; n < positions.size(); ++n) {
        if (n + kAhead < positions.size()) {
            const char* ahead = reinterpret_cast<const char*>(children[positions[n + kAhead]]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
        }
        const std::uint32_t p = positions[n];
        const std::uint32_t id = IdAt(p);
        Insert insert;
        const TZukei& child = *children[p];
        const Kept k = GeometryOf(child, id, blockDefs, &insert);
        if (insert.insert != nullptr) {
            oneByOne.push_back(p);
            continue;
        }
        if ((now[id >> 6] >> (id & 63) & 1) != 0)
            continue;  // named twice
        now[id >> 6] |= std::uint64_t(1) << (id & 63);
        if (k.shape == Shape::Anywhere) {
            anywhere.push_back(id);
            continue;
        }
        fresh.push_back(k);
        TReachBound one;
        if (one.Take(child))
            freshReach.Take(one);
        else
            freshUnmeasured.push_back(id);
    }
    if (oneByOne.size() > kAppendedKept + count_ / 64)
        return false;
    const auto isFresh = [&now](std::uint32_t id) {
        return (id >> 6) < now.size() && (now[id >> 6] >> (id & 63) & 1) != 0;
    };
    // The children filed so before and not changed now keep their entries
    // (those gone from the list drop out): in its levels by the boxes they
    // were filed with, the large ones with their geometry.
    std::vector<Filed> boxed;
    std::vector<Kept> shaped;
    if (regrid_ != nullptr) {
        const auto stays = [&](std::uint32_t id) {
            std::uint32_t position;
            return !isFresh(id) && PositionOf(id, position);
        };
        for (const Level& l : regrid_->levels)
            for (const Filed& f : l.filed)
                if (stays(f.position))
                    boxed.push_back(f);
        for (const Kept& k : regrid_->large)
            if (stays(k.position))
                shaped.push_back(k);
    }
    // Past half the children a new index costs less than their own grid.
    if (boxed.size() + shaped.size() + fresh.size() > count_ / 2)
        return false;
    shaped.insert(shaped.end(), fresh.begin(), fresh.end());
    std::shared_ptr<const Regrid> made = MakeRegrid(std::move(boxed), std::move(shaped));
    // A child kept aside or asked always before is filed only here now.
    std::erase_if(kept_, [&isFresh](const Kept& k) { return isFresh(k.position); });
    std::erase_if(always_, isFresh);
    always_.insert(always_.end(), anywhere.begin(), anywhere.end());
    if (refiled_.size() < now.size())
        refiled_.resize(now.size(), 0);
    for (std::size_t w = 0; w < now.size(); ++w)
        refiled_[w] |= now[w];
    reach_.Take(freshReach);
    // A child whose reach was not known before is named once, as it is now.
    std::erase_if(unmeasured_, isFresh);
    unmeasured_.insert(unmeasured_.end(), freshUnmeasured.begin(), freshUnmeasured.end());
    regrid_ = std::move(made);
    // The grid as built keeps the entries of the children filed here (it
    // is shared with the copies, and never changed): past a share more
    // than the index held when it was built, both grids go into one.
    if (Bytes() > BytesAllowed())
        JoinGrids();
    return FileChangedAnew(children, oneByOne, blockDefs);
}

std::shared_ptr<TFigureIndex::Regrid> TFigureIndex::MakeRegrid(std::vector<Filed> boxed, std::vector<Kept> shaped)
{
    // Every entry is placed by its box rounded outwards to floats, the box
    // it is filed with, so that an entry kept from an earlier grid (which
    // keeps no more of it) and a new one are placed alike. Levels as the
    // grid as built has them, over these children's extent, and up to the
    // largest entry kept by its box, which no list of geometry can take.
    auto made = std::make_shared<Regrid>();
    Regrid& r = *made;
    std::vector<Filed> shapedBoxes(shaped.size());
    for (std::size_t i = 0; i < shaped.size(); ++i) {
        double b[4];
        BoxOf(shaped[i].a, b);
        FloatBoxOf(b, shapedBoxes[i].box);
        shapedBoxes[i].position = shaped[i].position;
    }
    const std::size_t total = boxed.size() + shaped.size();
    if (total == 0)
        return made;
    const auto boxAt = [&](std::size_t i) -> const Filed& {
        return i < boxed.size() ? boxed[i] : shapedBoxes[i - boxed.size()];
    };
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    double largestBoxed = 0.0;
    for (std::size_t i = 0; i < total; ++i) {
        const float* b = boxAt(i).box;
        lo[0] = std::min(lo[0], double(b[0])), lo[1] = std::min(lo[1], double(b[1]));
        hi[0] = std::max(hi[0], double(b[2])), hi[1] = std::max(hi[1], double(b[3]));
        if (i < boxed.size())
            largestBoxed = std::max(largestBoxed, FloatExtent(b));
    }
    r.x0 = lo[0];
    r.y0 = lo[1];
    const double w = hi[0] - lo[0], h = hi[1] - lo[1], big = std::max(w, h);
    std::vector<double> sizes;
    const std::size_t step = std::max<std::size_t>(1, total / kSizeSamples);
    for (std::size_t i = 0; i < total; i += step)
        sizes.push_back(FloatExtent(boxAt(i).box));
    std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
    double cell = std::max({sizes[sizes.size() / 2], std::sqrt(w * h / double(total)), big / 4096.0, 1e-6});
    do {
        Level l;
        l.cell = cell;
        l.nx = CellsAcross(w, cell);
        l.ny = CellsAcross(h, cell);
        l.first.assign(std::size_t(l.nx) * std::size_t(l.ny) + 1, 0);
        r.levels.push_back(std::move(l));
        cell *= kLevelStep;
    } while ((cell <= big / 4.0 || r.levels.back().cell < largestBoxed) && r.levels.size() < 16);
    std::vector<int> levelOf(total, -1);
    std::vector<std::uint32_t> cellOf(total, 0);
    for (std::size_t i = 0; i < total; ++i) {
        const float* b = boxAt(i).box;
        const double extent = FloatExtent(b);
        for (std::size_t li = 0; li < r.levels.size(); ++li)
            if (extent <= r.levels[li].cell) {
                levelOf[i] = int(li);
                break;
            }
        if (levelOf[i] < 0) {
            // Too large for the levels: with its geometry (an entry kept by
            // its box fits the levels, which reach up to it).
            if (i >= boxed.size())
                r.large.push_back(shaped[i - boxed.size()]);
            continue;
        }
        Level& l = r.levels[std::size_t(levelOf[i])];
        cellOf[i] = std::uint32_t(CellAlong(r.y0, l.cell, l.ny, b[1])) * std::uint32_t(l.nx) +
                    std::uint32_t(CellAlong(r.x0, l.cell, l.nx, b[0]));
        ++l.first[cellOf[i] + 1];
    }
    // The entries' indices go to their cells first (a short array, which
    // the scattered writes find in the near caches), then each level's
    // cells are filled in their order, the entries read ahead.
    std::vector<std::vector<std::uint32_t>> fill(r.levels.size()), order(r.levels.size());
    for (std::size_t li = 0; li < r.levels.size(); ++li) {
        Level& l = r.levels[li];
        for (std::size_t c = 1; c < l.first.size(); ++c)
            l.first[c] += l.first[c - 1];
        fill[li].assign(l.first.begin(), l.first.end() - 1);
        order[li].resize(l.first.back());
    }
    for (std::size_t i = 0; i < total; ++i)
        if (levelOf[i] >= 0) {
            const auto li = std::size_t(levelOf[i]);
            order[li][fill[li][cellOf[i]]++] = std::uint32_t(i);
        }
    constexpr std::size_t kAhead = 8;
    for (std::size_t li = 0; li < r.levels.size(); ++li) {
        const std::vector<std::uint32_t>& at = order[li];
        std::vector<Filed>& filed = r.levels[li].filed;
        filed.resize(at.size());
        for (std::size_t j = 0; j < at.size(); ++j) {
            if (j + kAhead < at.size())
                __builtin_prefetch(&boxAt(at[j + kAhead]));
            filed[j] = boxAt(at[j]);
        }
        SortCells(r.levels[li], r.x0);
    }
    return made;
}

void TFigureIndex::JoinGrids()
{
    // Every entry either grid still counts, by the box it was filed with:
    // no child is looked at again, and each is placed as it was.
    std::vector<Filed> boxed;
    std::vector<Kept> shaped;
    std::uint32_t position;
    for (const Level& l : Levels())
        for (const Filed& f : l.filed)
            if (!Refiled(f.position) && PositionOf(f.position, position))
                boxed.push_back(f);
    if (regrid_ != nullptr) {
        for (const Level& l : regrid_->levels)
            for (const Filed& f : l.filed)
                if (PositionOf(f.position, position))
                    boxed.push_back(f);
        for (const Kept& k : regrid_->large)
            if (PositionOf(k.position, position))
                shaped.push_back(k);
    }
    std::shared_ptr<Regrid> joined = MakeRegrid(std::move(boxed), std::move(shaped));
    x0_ = joined->x0;
    y0_ = joined->y0;
    levels_ = std::make_shared<const std::vector<Level>>(std::move(joined->levels));
    // The entries kept aside of children gone or filed again go too.
    std::erase_if(kept_, [&](const Kept& k) { return !PositionOf(k.position, position); });
    kept_.insert(kept_.end(), joined->large.begin(), joined->large.end());
    kept_.shrink_to_fit();
    regrid_.reset();
    refiled_.clear();
    refiled_.shrink_to_fit();
    builtBytes_ = Bytes();
}

std::size_t TFigureIndex::RegridBytes(const Regrid* regrid)
{
    if (regrid == nullptr)
        return 0;
    std::size_t bytes = sizeof(Regrid) + regrid->large.capacity() * sizeof(Kept) + regrid->levels.capacity() * sizeof(Level);
    for (const Level& l : regrid->levels)
        bytes += (l.first.capacity() + l.binAt.capacity() + l.binFirst.capacity()) * sizeof(std::uint32_t) +
                 l.filed.capacity() * sizeof(Filed);
    return bytes;
}

std::size_t TFigureIndex::BytesAllowed() const
{
    return builtBytes_ + builtBytes_ / 8;
}

bool TFigureIndex::ChildrenBox(const TList& children, double box[4], bool& any) const
{
    if (children.size() != count_)
        return false;
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    bool numbers = true;
    bool unboxed = false;
    any = false;
    const auto takeId = [&](std::uint32_t id) {
        std::uint32_t position;
        if (!PositionOf(id, position) || position >= children.size())
            return;  // gone
        const TZukei& c = *children[position];
        // A child without a box adds nothing (filed where it stands).
        if (!c.HasBox()) {
            unboxed = true;
            return;
        }
        const double b[4] = {c.left, c.top, c.left + c.width, c.top + c.height};
        if (std::isnan(b[0]) || std::isnan(b[1]) || std::isnan(b[2]) || std::isnan(b[3]))
            numbers = false;
        lo[0] = std::min(lo[0], b[0]), lo[1] = std::min(lo[1], b[1]);
        hi[0] = std::max(hi[0], b[2]), hi[1] = std::max(hi[1], b[3]);
        any = true;
    };
    for (const std::uint32_t id : always_)
        takeId(id);
    for (const Kept& k : kept_)
        takeId(k.position);
    for (const std::uint32_t id : boxedInserts_)
        takeId(id);
    // A child is filed in the cell of its least corner, and reaches at
    // most a cell beyond it; rounding in the cell's reckoning is covered
    // by a slack far wider than it.
    const auto slack = [](double v) { return 1e-9 * (1.0 + std::fabs(v)); };
    const auto scan = [&](const Level& l, double ox, double oy, bool asBuilt) {
        if (l.filed.empty())
            return;
        // Only a child whose filed box (rounded outwards) may reach past
        // the edge sought, as far as it is found, is read: an edge of a
        // line's box may lie an ulp beyond its ends'.
        const auto takeRange = [&](std::uint32_t from, std::uint32_t to, int edge) {
            for (std::uint32_t i = from; i < to; ++i) {
                const Filed& f = l.filed[i];
                const bool past = edge == 0   ? f.box[0] <= lo[0] + slack(lo[0])
                                  : edge == 1 ? f.box[1] <= lo[1] + slack(lo[1])
                                  : edge == 2 ? f.box[2] >= hi[0] - slack(hi[0])
                                              : f.box[3] >= hi[1] - slack(hi[1]);
                if (past && (!asBuilt || !Refiled(f.position)))
                    takeId(f.position);
            }
        };
        const auto column = [&](int cx, int edge) {
            for (int cy = 0; cy < l.ny; ++cy) {
                const std::size_t c = std::size_t(cy) * std::size_t(l.nx) + std::size_t(cx);
                takeRange(l.first[c], l.first[c + 1], edge);
            }
        };
        const auto row = [&](int cy, int edge) {
            const std::size_t c = std::size_t(cy) * std::size_t(l.nx);
            takeRange(l.first[c], l.first[c + std::size_t(l.nx)], edge);
        };
        for (int cx = 0; cx < l.nx; ++cx) {
            const double from = ox + cx * l.cell;
            if (cx > 0 && lo[0] < from - slack(from))
                break;
            column(cx, 0);
        }
        for (int cx = l.nx - 1; cx >= 0; --cx) {
            const double reach = ox + (cx + 2) * l.cell;
            if (cx < l.nx - 1 && hi[0] > reach + slack(reach))
                break;
            column(cx, 2);
        }
        for (int cy = 0; cy < l.ny; ++cy) {
            const double from = oy + cy * l.cell;
            if (cy > 0 && lo[1] < from - slack(from))
                break;
            row(cy, 1);
        }
        for (int cy = l.ny - 1; cy >= 0; --cy) {
            const double reach = oy + (cy + 2) * l.cell;
            if (cy < l.ny - 1 && hi[1] > reach + slack(reach))
                break;
            row(cy, 3);
        }
    };
    for (const Level& l : Levels())
        scan(l, x0_, y0_, true);
    if (regrid_ != nullptr) {
        for (const Kept& k : regrid_->large)
            takeId(k.position);
        for (const Level& l : regrid_->levels)
            scan(l, regrid_->x0, regrid_->y0, false);
    }
    // Children of which none has a box: where they stand is the walk's.
    if (!numbers || (unboxed && !any))
        return false;
    box[0] = lo[0], box[1] = lo[1], box[2] = hi[0], box[3] = hi[1];
    return true;
}

bool TFigureIndex::Matches(const TList& children, const TGroup* blockDefs) const
{
    if (children.size() != count_ || !HoldsFor(blockDefs))
        return false;
    // The runs hand each position one number, none twice.
    if (!runs_.empty()) {
        std::vector<bool> given(nextId_, false);
        std::size_t position = 0;
        for (const Run& r : runs_) {
            if (r.position != position || r.length == 0 || r.id > nextId_ || r.length > nextId_ - r.id)
                return false;
            for (std::uint32_t id = r.id; id < r.id + r.length; ++id) {
                if (given[id])
                    return false;
                given[id] = true;
            }
            position += r.length;
        }
        if (position != count_)
            return false;
    } else if (nextId_ != count_ && count_ != 0) {
        return false;
    }
    // Where each number is filed: a level and cell, the kept list (level
    // -1, its entry) or asked always (level -2).
    struct Where {
        int level = -3;
        std::uint32_t at = 0;
    };
    std::vector<Where> where(nextId_);
    std::vector<const Filed*> filedAt(nextId_, nullptr);
    const auto file = [&](std::uint32_t id, int level, std::uint32_t at) {
        if (id >= nextId_ || where[id].level != -3)
            return false;
        where[id] = Where{level, at};
        return true;
    };
    for (std::size_t li = 0; li < Levels().size(); ++li) {
        const Level& l = Levels()[li];
        for (std::size_t c = 0; c + 1 < l.first.size(); ++c)
            for (std::uint32_t i = l.first[c]; i < l.first[c + 1]; ++i) {
                if (Refiled(l.filed[i].position))
                    continue;  // filed in the grid of the re-filed instead
                if (!file(l.filed[i].position, int(li), std::uint32_t(c)))
                    return false;
                filedAt[l.filed[i].position] = &l.filed[i];
            }
    }
    // The grid of the re-filed: its levels as -10 - level, its large ones as -4.
    if (regrid_ != nullptr) {
        for (std::size_t li = 0; li < regrid_->levels.size(); ++li) {
            const Level& l = regrid_->levels[li];
            for (std::size_t c = 0; c + 1 < l.first.size(); ++c)
                for (std::uint32_t i = l.first[c]; i < l.first[c + 1]; ++i) {
                    if (!Refiled(l.filed[i].position) || !file(l.filed[i].position, -10 - int(li), std::uint32_t(c)))
                        return false;
                    filedAt[l.filed[i].position] = &l.filed[i];
                }
        }
        for (std::size_t j = 0; j < regrid_->large.size(); ++j)
            if (!Refiled(regrid_->large[j].position) || !file(regrid_->large[j].position, -4, std::uint32_t(j)))
                return false;
    }
    for (std::size_t j = 0; j < kept_.size(); ++j)
        if (!file(kept_[j].position, -1, std::uint32_t(j)))
            return false;
    for (std::uint32_t id : always_)
        if (!file(id, -2, 0))
            return false;
    for (std::size_t i = 0; i < count_; ++i) {
        const std::uint32_t id = IdAt(i);
        const Kept now = GeometryOf(*children[i], id, blockDefs);
        const Where& w = where[id];
        if (w.level == -3)
            return false;
        if (w.level == -2)
            continue;  // asked always: wherever it lies
        // Without the library an insert's box cannot be told current; no
        // look-up without it finds an insert.
        if (blockDefs == nullptr && now.shape == Shape::Anywhere && dynamic_cast<const TBlock*>(children[i]) != nullptr)
            continue;
        if (now.shape == Shape::Anywhere)
            return false;
        if (w.level == -1 || w.level == -4) {
            const Kept& k = w.level == -1 ? kept_[w.at] : regrid_->large[w.at];
            if (k.shape != now.shape || !std::equal(k.a, k.a + 4, now.a))
                return false;
            continue;
        }
        if (w.level <= -10) {
            // Placed by its box rounded outwards, as MakeRegrid places it.
            const Level& l = regrid_->levels[std::size_t(-10 - w.level)];
            double b[4];
            BoxOf(now.a, b);
            float f[4];
            FloatBoxOf(b, f);
            const std::uint32_t cell = std::uint32_t(CellAlong(regrid_->y0, l.cell, l.ny, f[1])) * std::uint32_t(l.nx) +
                                       std::uint32_t(CellAlong(regrid_->x0, l.cell, l.nx, f[0]));
            if (FloatExtent(f) > l.cell || cell != w.at)
                return false;
            const float* kept = filedAt[id]->box;
            if (b[0] < kept[0] || b[1] < kept[1] || b[2] > kept[2] || b[3] > kept[3])
                return false;
            continue;
        }
        const Level& l = Levels()[std::size_t(w.level)];
        double b[4];
        BoxOf(now.a, b);
        float f[4];
        FloatBoxOf(b, f);
        if (FloatExtent(f) > l.cell ||
            std::uint32_t(CellY(l, f[1])) * std::uint32_t(l.nx) + std::uint32_t(CellX(l, f[0])) != w.at)
            return false;
        // The box it was filed with must still hold it.
        const float* kept = filedAt[id]->box;
        if (b[0] < kept[0] || b[1] < kept[1] || b[2] > kept[2] || b[3] > kept[3])
            return false;
    }
    return true;
}

std::size_t TFigureIndex::Bytes() const
{
    std::size_t bytes = sizeof(*this) + (levels_ != nullptr ? levels_->capacity() * sizeof(Level) : 0) + kept_.capacity() * sizeof(Kept) +
                        always_.capacity() * sizeof(std::uint32_t) + runs_.capacity() * sizeof(Run) +
                        byId_.capacity() * sizeof(std::uint32_t) + relied_.capacity() * sizeof(Relied) +
                        waiting_.capacity() * sizeof(std::uint32_t) + unmeasured_.capacity() * sizeof(std::uint32_t) +
                        boxedInserts_.capacity() * sizeof(std::uint32_t);
    for (const Level& l : Levels())
        bytes += (l.first.capacity() + l.binAt.capacity() + l.binFirst.capacity()) * sizeof(std::uint32_t) +
                 l.filed.capacity() * sizeof(Filed);
    bytes += refiled_.capacity() * sizeof(std::uint64_t);
    return bytes + RegridBytes(regrid_.get());
}
