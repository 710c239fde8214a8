#include "geometry/snapcrossings.h"

#include "geometry/intersections.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Segments at least this long cross a circle no farther from it than the
// allowance below (the crossing test takes a line passing within
// 1e-3 / length of a circle for a tangent and gives the foot of the
// perpendicular); shorter or broken ones are crossed with every arc.
constexpr double kSteadyLength = 0.01;
constexpr double kTangentAllowance = 1e-3 / kSteadyLength;
// More cells than this about the point (a view stretched very unevenly)
// are not worth walking: every pair is crossed instead.
constexpr std::int64_t kMostCells = 1 << 16;

// A bound below which a value computed from coordinates of magnitude m
// cannot stray from the exact one: far above what rounding does.
double Rounding(double m) { return 1e-12 * (1.0 + m); }

// A value that is not a number bounds nothing.
double Bound(double low) { return low == low ? low : -kInfinity; }

// A segment long enough for the bounds, its line as unit normal and a point.
struct Line {
    std::uint32_t index;
    double x1, y1, nx, ny, slack;
};

// No crossing on the line lies nearer to (x, y) than this.
double LineLow(const Line& l, double x, double y)
{
    return Bound(std::fabs(l.nx * (x - l.x1) + l.ny * (y - l.y1)) - l.slack);
}

// A whole circle or ellipse, in the terms of its bound.
struct Curve {
    std::uint32_t index;
    bool circle;
    bool wild;                     // too large or too flat for the bound: always a candidate
    double cx, cy, r;              // circle
    double c, s, invA, invB, m;   // ellipse: its rotation, inverse semi-axes, smaller semi-axis
    double slack;
};

// No crossing on the curve lies nearer to (x, y) than this. An ellipse E
// with smaller semi-axis m holds every disc of radius h about a point of
// (1 - h/m) E, and E grown by h lies within (1 + h/m) E; so a point on the
// scaled ellipse f E is at least |f - 1| m from E. The squares stay far
// from overflow: the wild curves are not measured.
double CurveLow(const Curve& a, double x, double y)
{
    if (a.wild)
        return -kInfinity;
    const double dx = x - a.cx, dy = y - a.cy;
    if (a.circle)
        return Bound(std::fabs(std::sqrt(dx * dx + dy * dy) - a.r) - a.slack);
    const double u = (a.c * dx + a.s * dy) * a.invA, v = (a.c * dy - a.s * dx) * a.invB;
    return Bound(std::fabs(std::sqrt(u * u + v * v) - 1.0) * a.m - a.slack);
}

class Search {
public:
    Search(double px, double py, double tol, const std::vector<TALine>& segments, const std::vector<TAArc>& arcs,
           const std::vector<std::vector<TDPointInfo>>& paths, double n, TCurveCrossings& out)
        : px_(px), py_(py), tol_(tol), segments_(segments), arcs_(arcs), paths_(paths), n_(n), out_(out),
          stride_(std::int64_t(paths.size() + arcs.size()))
    {
    }

    void Run(const TMarkCells* cells)
    {
        out_ = TCurveCrossings{};
        Prepare();
        const bool walk = cells != nullptr && SetCells(*cells);
        CrossOdd();
        Nearest();
        if (cells == nullptr)
            return;
        if (walk) {
            MarkCells();
            if (!overflow_) {
                GatherMarks();
                return;
            }
        }
        // A crossing beyond the cells about the point (cells not laid out
        // as boxes): every pair is crossed.
        MarkPlainly(*cells);
    }

private:
    struct Slot {
        std::int64_t last = -1;
        double x = 0.0, y = 0.0;
    };

    double Distance(double x, double y) const { return std::hypot(x - px_, y - py_); }

    std::int64_t ArcIndex(std::uint32_t segment, std::uint32_t arc) const
    {
        return std::int64_t(segment) * stride_ + std::int64_t(paths_.size()) + arc;
    }

    // The crossing of a segment with an arc when snapping lists it.
    bool CrossArc(std::uint32_t segment, std::uint32_t arc, double& x, double& y) const
    {
        x = px_;
        y = py_;
        return IntersectLineWithArcNear(x, y, segments_[segment], arcs_[arc]) && Distance(x, y) <= tol_;
    }

    // A listed crossing: a candidate for the nearest and for its cell.
    void Offer(std::int64_t index, double x, double y)
    {
        const double d = Distance(x, y);
        if (!out_.found || d < out_.distance || (d == out_.distance && index < nearestIndex_)) {
            out_.found = true;
            out_.x = x;
            out_.y = y;
            out_.distance = d;
            nearestIndex_ = index;
        }
    }

    // A listed crossing for the marks; true when it falls in cell (ci, cj).
    bool Record(std::int64_t index, double x, double y, int ci = 0, int cj = 0, bool match = false)
    {
        if (cells_ == nullptr)
            return false;
        int i = 0, j = 0;
        cells_->CellOf(x, y, i, j);
        if (i < i0_ || i > i1_ || j < j0_ || j > j1_) {
            overflow_ = true;
            return false;
        }
        Slot& slot = slots_[std::size_t(j - j0_) * std::size_t(i1_ - i0_ + 1) + std::size_t(i - i0_)];
        if (index > slot.last) {
            slot.last = index;
            slot.x = x;
            slot.y = y;
        }
        return match && i == ci && j == cj;
    }

    void Prepare()
    {
        // The coordinates' magnitude, for the rounding allowances: the
        // crossing test turns segments into the axes of a tilted ellipse.
        double ellipses = 0.0;
        for (const TAArc& a : arcs_)
            if (a.ratio != 1.0)
                ellipses = std::max(ellipses, 2.0 * (std::fabs(a.cx) + std::fabs(a.cy)) + std::fabs(a.r) +
                                                  std::fabs(a.r * a.ratio));
        if (!std::isfinite(ellipses))
            ellipses = kInfinity;
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            const TALine& s = segments_[i];
            const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, length = std::hypot(dx, dy);
            const double m = 1.0 + ellipses +
                             std::max({std::fabs(s.x1), std::fabs(s.y1), std::fabs(s.x2), std::fabs(s.y2),
                                       std::fabs(px_), std::fabs(py_)});
            const double slack = 1e-6 + Rounding(m) * (1.0 + m / length);
            if (length >= kSteadyLength && std::isfinite(length) && std::isfinite(slack))
                lines_.push_back(Line{std::uint32_t(i), s.x1, s.y1, -dy / length, dx / length, slack});
            else
                odd_.push_back(std::uint32_t(i));
        }
        for (std::size_t j = 0; j < arcs_.size(); ++j) {
            const TAArc& a = arcs_[j];
            Curve c{};
            c.index = std::uint32_t(j);
            c.cx = a.cx;
            c.cy = a.cy;
            c.circle = a.ratio == 1.0;
            const double magnitude = std::fabs(a.cx) + std::fabs(a.cy);
            // Squares of coordinates and of the distances between them stay
            // within range below 1e100.
            const double place = std::max({std::fabs(px_), std::fabs(py_), std::fabs(tol_), magnitude});
            c.wild = !(place < 1e100);
            if (c.circle) {
                c.wild = c.wild || !(std::fabs(a.r) < 1e100);
                c.r = std::fabs(a.r);
                c.slack = kTangentAllowance + 1e-7 * (1.0 + c.r + std::hypot(a.cx - px_, a.cy - py_)) +
                          Rounding(magnitude + c.r);
            } else {
                const double big = std::fabs(a.r), small = std::fabs(a.r * a.ratio);
                const double turn = a.rotation != 0.0 ? a.rotation * (3.14159265358979323846 / 180.0) : 0.0;
                c.c = std::cos(turn);
                c.s = std::sin(turn);
                c.invA = 1.0 / big;
                c.invB = 1.0 / small;
                c.m = std::min(big, small);
                c.wild = c.wild || !(c.m > 1e-100) || !(std::max(big, small) < 1e100);
                c.slack = 1e-6 + Rounding(magnitude + big + small);
            }
            curves_.push_back(c);
        }
    }

    // The pairs the bounds do not cover: every segment with every path,
    // and the odd segments with every arc.
    void CrossOdd()
    {
        std::vector<bool> odd(segments_.size(), false);
        for (std::uint32_t i : odd_)
            odd[i] = true;
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            for (std::size_t k = 0; k < paths_.size(); ++k) {
                const std::vector<TDPointInfo>& nodes = paths_[k];
                double x = 0.0, y = 0.0;
                if (IntersectLineWithPath(x, y, segments_[i], nodes.data(), int(nodes.size()), n_) &&
                    Distance(x, y) <= tol_) {
                    const std::int64_t index = std::int64_t(i) * stride_ + std::int64_t(k);
                    Offer(index, x, y);
                    Record(index, x, y);
                }
            }
            if (!odd[i])
                continue;
            for (std::uint32_t j = 0; j < arcs_.size(); ++j) {
                double x = 0.0, y = 0.0;
                if (CrossArc(std::uint32_t(i), j, x, y)) {
                    Offer(ArcIndex(std::uint32_t(i), j), x, y);
                    Record(ArcIndex(std::uint32_t(i), j), x, y);
                }
            }
        }
    }

    // The nearest crossing of the steady segments with the arcs: the
    // curves are taken in the order of their bounds, each crossed with
    // those taken before, until the bound passes the best found.
    void Nearest()
    {
        struct Entry {
            double low;
            std::uint32_t k;
            bool arc;
        };
        std::vector<Entry> entries;
        for (std::uint32_t k = 0; k < lines_.size(); ++k)
            entries.push_back(Entry{LineLow(lines_[k], px_, py_), k, false});
        for (std::uint32_t k = 0; k < curves_.size(); ++k)
            entries.push_back(Entry{CurveLow(curves_[k], px_, py_), k, true});
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.low < b.low; });
        std::vector<std::uint32_t> lines, arcs;
        for (const Entry& e : entries) {
            if (e.low > (out_.found ? out_.distance : tol_))
                break;
            for (std::uint32_t other : e.arc ? lines : arcs) {
                const std::uint32_t line = e.arc ? other : e.k, arc = e.arc ? e.k : other;
                double x = 0.0, y = 0.0;
                if (CrossArc(lines_[line].index, arc, x, y))
                    Offer(ArcIndex(lines_[line].index, arc), x, y);
            }
            (e.arc ? arcs : lines).push_back(e.k);
        }
    }

    // The cells about the point; false when they cannot be walked.
    bool SetCells(const TMarkCells& cells)
    {
        if (!(tol_ >= 0.0) || !std::isfinite(px_) || !std::isfinite(py_) || !std::isfinite(tol_))
            return false;
        // The cell of the point tells the cells' size; far too many of them
        // about the point are not asked for at all.
        {
            int i = 0, j = 0;
            cells.CellOf(px_, py_, i, j);
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            cells.BoxOf(i, j, x1, y1, x2, y2);
            if (!(std::fabs(x2 - x1) * 256.0 >= 2.0 * tol_) || !(std::fabs(y2 - y1) * 256.0 >= 2.0 * tol_))
                return false;
        }
        int lowI = std::numeric_limits<int>::max(), lowJ = lowI, highI = std::numeric_limits<int>::min(),
            highJ = highI;
        for (const auto& [x, y] : {std::pair{px_ - tol_, py_ - tol_}, std::pair{px_ + tol_, py_ - tol_},
                                   std::pair{px_ - tol_, py_ + tol_}, std::pair{px_ + tol_, py_ + tol_},
                                   std::pair{px_, py_}}) {
            int i = 0, j = 0;
            cells.CellOf(x, y, i, j);
            lowI = std::min(lowI, i), highI = std::max(highI, i);
            lowJ = std::min(lowJ, j), highJ = std::max(highJ, j);
        }
        // One cell more on every side, for the rounding at the edges.
        if (lowI <= std::numeric_limits<int>::min() + 1 || lowJ <= std::numeric_limits<int>::min() + 1 ||
            highI >= std::numeric_limits<int>::max() - 1 || highJ >= std::numeric_limits<int>::max() - 1)
            return false;
        i0_ = lowI - 1, i1_ = highI + 1, j0_ = lowJ - 1, j1_ = highJ + 1;
        if ((std::int64_t(i1_) - i0_ + 1) * (std::int64_t(j1_) - j0_ + 1) > kMostCells)
            return false;
        // The cells must be the boxes they claim: the corners' centres fall
        // in their own cells.
        for (const auto& [i, j] : {std::pair{i0_, j0_}, std::pair{i1_, j0_}, std::pair{i0_, j1_}, std::pair{i1_, j1_}}) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            cells.BoxOf(i, j, x1, y1, x2, y2);
            if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
                return false;
            int ci = 0, cj = 0;
            cells.CellOf((x1 + x2) / 2.0, (y1 + y2) / 2.0, ci, cj);
            if (ci != i || cj != j)
                return false;
        }
        cells_ = &cells;
        slots_.assign(std::size_t(i1_ - i0_ + 1) * std::size_t(j1_ - j0_ + 1), Slot{});
        return true;
    }

    // The part of cell (i, j) at most tol from the point, as a disc
    // (centre and radius); false when there is none.
    bool Region(int i, int j, double& cx, double& cy, double& reach) const { return Region(i, j, i, j, cx, cy, reach); }

    // The same for the block of cells from (i, j) to (i2, j2).
    bool Region(int i, int j, int i2, int j2, double& cx, double& cy, double& reach) const
    {
        double a[4], b[4];
        cells_->BoxOf(i, j, a[0], a[1], a[2], a[3]);
        cells_->BoxOf(i2, j2, b[0], b[1], b[2], b[3]);
        double x1 = std::min({a[0], a[2], b[0], b[2]}), x2 = std::max({a[0], a[2], b[0], b[2]});
        double y1 = std::min({a[1], a[3], b[1], b[3]}), y2 = std::max({a[1], a[3], b[1], b[3]});
        const double grow = Rounding(std::fabs(x1) + std::fabs(y1) + std::fabs(x2) + std::fabs(y2)) +
                            1e-9 * ((x2 - x1) + (y2 - y1));
        x1 -= grow, y1 -= grow, x2 += grow, y2 += grow;
        const double tol = tol_ * (1.0 + 1e-9) + Rounding(std::fabs(px_) + std::fabs(py_));
        // The box of the cell's part within the disc about the point.
        const double dy = std::clamp(py_, y1, y2) - py_, dx = std::clamp(px_, x1, x2) - px_;
        if (std::fabs(dx) > tol || std::fabs(dy) > tol)
            return false;
        const double halfX = std::sqrt(tol * tol - dy * dy), halfY = std::sqrt(tol * tol - dx * dx);
        const double left = std::max(x1, px_ - halfX), right = std::min(x2, px_ + halfX);
        const double bottom = std::max(y1, py_ - halfY), top = std::min(y2, py_ + halfY);
        if (!(left <= right) || !(bottom <= top))
            return false;
        cx = (left + right) / 2.0;
        cy = (bottom + top) / 2.0;
        reach = std::hypot(right - left, top - bottom) / 2.0;
        return true;
    }

    // Each cell in turn: its candidate pairs from the last listed down,
    // until one falls in the cell or the last known for it is reached. A
    // pair once crossed is not crossed again; what it gives counts for
    // whichever cell it falls in. The candidates of a cell are sought among
    // those of its block of cells.
    void MarkCells()
    {
        if (overflow_)
            return;
        constexpr int kBlock = 4;
        const std::size_t arcCount = arcs_.size();
        // Which pairs were crossed, to cross none twice; beyond 8 MB of
        // them (a crowd of curves through one place) a pair may be crossed
        // again, which changes nothing but the time.
        const std::size_t pairs = lines_.size() * arcCount;
        std::vector<std::uint64_t> crossed(pairs <= (std::size_t(1) << 26) ? (pairs + 63) / 64 : 0, 0);
        std::vector<std::uint32_t> blockLines, blockArcs, lines, arcs;
        for (int bj = j0_; bj <= j1_; bj += kBlock)
            for (int bi = i0_; bi <= i1_; bi += kBlock) {
                const int bi2 = std::min(bi + kBlock - 1, i1_), bj2 = std::min(bj + kBlock - 1, j1_);
                double cx = 0, cy = 0, reach = 0;
                if (!Region(bi, bj, bi2, bj2, cx, cy, reach))
                    continue;
                blockLines.clear();
                blockArcs.clear();
                for (std::uint32_t k = 0; k < lines_.size(); ++k)
                    if (LineLow(lines_[k], cx, cy) <= reach)
                        blockLines.push_back(k);
                if (blockLines.empty())
                    continue;
                for (std::uint32_t k = 0; k < curves_.size(); ++k)
                    if (CurveLow(curves_[k], cx, cy) <= reach)
                        blockArcs.push_back(k);
                for (int j = bj; j <= bj2; ++j)
                    for (int i = bi; i <= bi2; ++i) {
                        if (!Region(i, j, cx, cy, reach))
                            continue;
                        lines.clear();
                        arcs.clear();
                        for (std::uint32_t k : blockLines)
                            if (LineLow(lines_[k], cx, cy) <= reach)
                                lines.push_back(k);
                        if (lines.empty())
                            continue;
                        for (std::uint32_t k : blockArcs)
                            if (CurveLow(curves_[k], cx, cy) <= reach)
                                arcs.push_back(k);
                        MarkCell(i, j, lines, arcs, crossed);
                        if (overflow_)
                            return;
                    }
            }
    }

    void MarkCell(int i, int j, const std::vector<std::uint32_t>& lines, const std::vector<std::uint32_t>& arcs,
                  std::vector<std::uint64_t>& crossed)
    {
        const std::size_t arcCount = arcs_.size();
        Slot& slot = slots_[std::size_t(j - j0_) * std::size_t(i1_ - i0_ + 1) + std::size_t(i - i0_)];
        for (auto l = lines.rbegin(); l != lines.rend(); ++l) {
            const std::uint32_t segment = lines_[*l].index;
            if (ArcIndex(segment, std::uint32_t(arcCount)) - 1 <= slot.last)
                return;
            for (auto a = arcs.rbegin(); a != arcs.rend(); ++a) {
                const std::int64_t index = ArcIndex(segment, *a);
                if (index <= slot.last)
                    break;
                const std::size_t bit = std::size_t(*l) * arcCount + *a;
                if (!crossed.empty()) {
                    if ((crossed[bit / 64] >> (bit % 64)) & 1u)
                        continue;
                    crossed[bit / 64] |= std::uint64_t(1) << (bit % 64);
                }
                double x = 0.0, y = 0.0;
                if (CrossArc(segment, *a, x, y) && Record(index, x, y, i, j, true))
                    return;
                if (overflow_)
                    return;
            }
        }
    }

    void GatherMarks()
    {
        std::vector<const Slot*> taken;
        for (const Slot& slot : slots_)
            if (slot.last >= 0)
                taken.push_back(&slot);
        std::sort(taken.begin(), taken.end(), [](const Slot* a, const Slot* b) { return a->last < b->last; });
        for (const Slot* slot : taken)
            out_.marks.push_back(MakeTAPoint(slot->x, slot->y));
    }

    // Every listed crossing, the last in each cell kept; the crossings
    // themselves are not kept, however many there are.
    void MarkPlainly(const TMarkCells& cells)
    {
        std::map<std::pair<int, int>, std::pair<std::int64_t, TAPoint>> last;
        const auto keep = [&](std::int64_t index, double x, double y) {
            int i = 0, j = 0;
            cells.CellOf(x, y, i, j);
            last[{i, j}] = {index, MakeTAPoint(x, y)};
        };
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            for (std::size_t k = 0; k < paths_.size(); ++k) {
                double x = 0.0, y = 0.0;
                if (IntersectLineWithPath(x, y, segments_[i], paths_[k].data(), int(paths_[k].size()), n_) &&
                    Distance(x, y) <= tol_)
                    keep(std::int64_t(i) * stride_ + std::int64_t(k), x, y);
            }
            for (std::uint32_t j = 0; j < arcs_.size(); ++j) {
                double x = 0.0, y = 0.0;
                if (CrossArc(std::uint32_t(i), j, x, y))
                    keep(ArcIndex(std::uint32_t(i), j), x, y);
            }
        }
        std::vector<std::pair<std::int64_t, TAPoint>> kept;
        for (const auto& [cell, mark] : last)
            kept.push_back(mark);
        std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        out_.marks.clear();
        for (const auto& [index, p] : kept)
            out_.marks.push_back(p);
    }

    double px_, py_, tol_;
    const std::vector<TALine>& segments_;
    const std::vector<TAArc>& arcs_;
    const std::vector<std::vector<TDPointInfo>>& paths_;
    double n_;
    TCurveCrossings& out_;
    std::int64_t stride_;
    std::int64_t nearestIndex_ = 0;
    std::vector<Line> lines_;
    std::vector<std::uint32_t> odd_;
    std::vector<Curve> curves_;
    const TMarkCells* cells_ = nullptr;
    int i0_ = 0, i1_ = -1, j0_ = 0, j1_ = -1;
    std::vector<Slot> slots_;
    bool overflow_ = false;
};

}  // namespace

void CurveCrossingsNear(double px, double py, double tol, const std::vector<TALine>& segments,
                        const std::vector<TAArc>& arcs, const std::vector<std::vector<TDPointInfo>>& paths,
                        double n, const TMarkCells* cells, TCurveCrossings& out)
{
    Search(px, py, tol, segments, arcs, paths, n, out).Run(cells);
}
