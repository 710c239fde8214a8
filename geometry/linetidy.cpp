#include "geometry/linetidy.h"

#include "geometry/measures.h"
#include "geometry/polygons.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <queue>

TLineTidy::TLineTidy(std::vector<TALine> taking)
    : lines(std::move(taking)), removed(lines.size(), 0), lengthened(lines.size(), 0)
{
}

std::size_t TLineTidy::RemovedCount() const
{
    return std::size_t(std::count(removed.begin(), removed.end(), std::uint8_t{1}));
}

namespace {

// One comparison of the overlapping tidy, line a against line b; whether
// a's ends moved.
bool OverlapStep(TLineTidy& t, std::size_t a, std::size_t b)
{
    TALine& A = t.lines[a];
    const TALine& B = t.lines[b];
    switch (CompareOverlappingLines(A, B)) {
    case -1:
        // B lies on A: listed, but taken off again when A is listed itself.
        t.removed[b] = t.removed[a] != 0 ? 0 : 1;
        return false;
    case 1:
        A.x2 = B.x2, A.y2 = B.y2;
        break;
    case 2:
        A.x1 = B.x1, A.y1 = B.y1;
        break;
    case 3:
        A.x1 = B.x2, A.y1 = B.y2;
        break;
    case 4:
        A.x2 = B.x1, A.y2 = B.y1;
        break;
    default:
        return false;
    }
    t.removed[b] = 1;
    t.lengthened[a] = 1;
    return true;
}

void IdenticalStep(TLineTidy& t, std::size_t a, std::size_t b)
{
    if (CompareIdenticalLines(t.lines[a], t.lines[b]) == -1 && t.removed[a] == 0)
        t.removed[b] = 1;
}

bool Finite(const TALine& l)
{
    return std::isfinite(l.x1) && std::isfinite(l.y1) && std::isfinite(l.x2) && std::isfinite(l.y2);
}

// Fewer short lines than this are compared with every line; more are found
// by the place of their first point.
constexpr std::size_t kShortComparedAlways = 64;

}  // namespace

void TidyOverlappingPairwise(TLineTidy& t)
{
    const std::size_t n = t.lines.size();
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
            if (b != a)
                OverlapStep(t, a, b);
}

void TidyIdenticalPairwise(TLineTidy& t)
{
    const std::size_t n = t.lines.size();
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
            if (b != a)
                IdenticalStep(t, a, b);
}

namespace {

// A line of one level or upright carrier as the interval it covers along
// it: lo < hi, and which of the record's ends lies at each.
struct Piece {
    double lo, hi;
    std::uint32_t line;
    std::uint8_t loEnd, hiEnd;  // 0: x1, y1; 1: x2, y2
};

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

void EndOf(const TALine& l, int end, double& x, double& y)
{
    x = end == 0 ? l.x1 : l.x2;
    y = end == 0 ? l.y1 : l.y2;
}

// The walk over one run of lines whose index order follows the carrier:
// each starts strictly after the one before (lo increasing). The walk's
// comparisons then come down to these (proved on the intervals, which the
// comparisons of such lines decide exactly, see SweepableCarrier):
// - a line B before A ends where A was carried already or short of A's
//   start, so it answers 0 in A's walk: no line is ever carried towards
//   its start, and no line is touched by a walk after its own;
// - A's walk over the lines after it is the merge of intervals sorted by
//   start: B inside the reach so far is listed (taken off when A is
//   listed), B starting inside it and ending beyond carries A's end to B's
//   and is listed; the first B starting at or beyond the reach ends it.
// So A reaches as far as the merge from A goes (found from the right, each
// merge from a later line jumped over whole), and a line's removal is what
// the last walk reaching it wrote: the nearest earlier line whose merge
// goes past it (a stack of open merges).
void SweepRun(TLineTidy& t, const std::vector<Piece>& run)
{
    const std::size_t m = run.size();
    std::vector<std::uint32_t> end(m), from(m);  // the merge from k ends before end[k]; its far end is from[k]'s
    std::vector<double> reach(m);
    for (std::size_t k = m; k-- > 0;) {
        double most = run[k].hi;
        std::uint32_t source = std::uint32_t(k);
        std::size_t j = k + 1;
        while (j < m && run[j].lo < most) {
            if (reach[j] > most)
                most = reach[j], source = from[j];
            j = end[j];
        }
        end[k] = std::uint32_t(j), reach[k] = most, from[k] = source;
    }
    // Removal flags, in index order: open merges on a stack, each but the
    // top with the farthest end of its lines up to the next one's start.
    std::vector<std::uint32_t> open;
    std::vector<double> upTo;
    double topMost = 0.0;  // the farthest end from the top's start to the line before b
    for (std::size_t b = 0; b < m; ++b) {
        while (!open.empty() && end[open.back()] <= b) {
            open.pop_back();
            if (!open.empty()) {
                topMost = std::max(upTo.back(), topMost);
                upTo.pop_back();
            }
        }
        if (!open.empty()) {
            const std::uint32_t a = run[open.back()].line;
            std::uint8_t& removed = t.removed[run[b].line];
            removed = run[b].hi > topMost ? 1 : (t.removed[a] != 0 ? 0 : 1);
            upTo.push_back(topMost);
        }
        open.push_back(std::uint32_t(b));
        topMost = run[b].hi;
    }
    // The far ends, from lines whose own far end no walk moved (the line
    // reaching farthest in a merge is not carried by its own).
    for (std::size_t k = 0; k < m; ++k) {
        if (!(reach[k] > run[k].hi))
            continue;
        const Piece& p = run[k];
        const Piece& s = run[from[k]];
        double x = 0.0, y = 0.0;
        EndOf(t.lines[s.line], s.hiEnd, x, y);
        TALine& l = t.lines[p.line];
        (p.hiEnd == 0 ? l.x1 : l.x2) = x;
        (p.hiEnd == 0 ? l.y1 : l.y2) = y;
        t.lengthened[p.line] = 1;
    }
}

// Whether the comparisons of a carrier's lines with one another decide as
// their intervals along it say: every end on one level (or upright) line
// to the bit, so that no line is off another's line and the direction of
// every line and of every line carried is exactly one of two, and the
// places along it either equal to the bit or apart by far more than the
// rounding of a parameter along a line (a few units in the last place of
// the largest coordinate), so that an end at another's end gives exactly
// 0 or 1 and any other the side its place says. The pieces come back
// sorted by their start.
bool SweepableCarrier(const TLineTidy& t, const std::vector<std::uint32_t>& lines, std::vector<Piece>& pieces)
{
    const TALine& first = t.lines[lines.front()];
    const bool level = Bits(first.y1) == Bits(first.y2);
    const double across = level ? first.y1 : first.x1;
    pieces.clear();
    std::vector<double> places;
    double most = 0.0;
    for (const std::uint32_t i : lines) {
        const TALine& l = t.lines[i];
        const double a1 = level ? l.y1 : l.x1, a2 = level ? l.y2 : l.x2;
        if (Bits(a1) != Bits(across) || Bits(a2) != Bits(across))
            return false;
        const double s1 = level ? l.x1 : l.y1, s2 = level ? l.x2 : l.y2;
        if (s1 == s2)
            return false;
        const bool forward = s1 < s2;
        pieces.push_back(Piece{forward ? s1 : s2, forward ? s2 : s1, i, std::uint8_t(forward ? 0 : 1),
                               std::uint8_t(forward ? 1 : 0)});
        places.push_back(s1);
        places.push_back(s2);
        most = std::max({most, std::fabs(s1), std::fabs(s2)});
    }
    std::sort(places.begin(), places.end());
    const double apart = 1e-13 * (1.0 + most);
    for (std::size_t k = 1; k < places.size(); ++k)
        if (places[k] == places[k - 1] ? Bits(places[k]) != Bits(places[k - 1]) : places[k] - places[k - 1] <= apart)
            return false;
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.lo != b.lo ? a.lo < b.lo : a.line < b.line;
    });
    return true;
}

// Whether a short line's first point lies within the reach of any line of
// a run (1e-5 / |A| of its carrier and the short line's length).
bool ShortLineNear(const std::vector<std::pair<double, std::uint32_t>>& shortLines, const TLineTidy& t,
                   const std::vector<Piece>& run)
{
    if (shortLines.empty())
        return false;
    double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL, shortest = HUGE_VAL;
    for (const Piece& p : run) {
        const TALine& l = t.lines[p.line];
        x1 = std::min({x1, l.x1, l.x2}), x2 = std::max({x2, l.x1, l.x2});
        y1 = std::min({y1, l.y1, l.y2}), y2 = std::max({y2, l.y1, l.y2});
        shortest = std::min(shortest, p.hi - p.lo);
    }
    const double m = 1e-5 / shortest + 0.002 + 1e-9 * (1.0 + std::max({std::fabs(x1), std::fabs(x2), std::fabs(y1), std::fabs(y2)}));
    auto it = std::lower_bound(shortLines.begin(), shortLines.end(), std::make_pair(x1 - m, std::uint32_t(0)));
    for (; it != shortLines.end() && it->first <= x2 + m; ++it) {
        const double y = t.lines[it->second].y1;
        if (y >= y1 - m && y <= y2 + m)
            return true;
    }
    return false;
}

// The runs of one carrier (lines overlapping the next by more than a
// point, chained) swept where their index order follows the carrier one
// way or the other; the lines of the others marked for the walk.
void SweepCarrier(TLineTidy& t, const std::vector<std::uint32_t>& lines,
                  const std::vector<std::pair<double, std::uint32_t>>& shortLines, std::vector<std::uint8_t>& walked)
{
    std::vector<Piece> pieces;
    if (!SweepableCarrier(t, lines, pieces)) {
        for (const std::uint32_t i : lines)
            walked[i] = 1;
        return;
    }
    std::vector<Piece> run;
    for (std::size_t from = 0; from < pieces.size();) {
        std::size_t to = from + 1;
        double reach = pieces[from].hi;
        while (to < pieces.size() && pieces[to].lo < reach)
            reach = std::max(reach, pieces[to++].hi);
        run.assign(pieces.begin() + std::ptrdiff_t(from), pieces.begin() + std::ptrdiff_t(to));
        from = to;
        if (ShortLineNear(shortLines, t, run)) {
            for (const Piece& p : run)
                walked[p.line] = 1;
            continue;
        }
        if (run.size() < 2)
            continue;
        std::sort(run.begin(), run.end(), [](const Piece& a, const Piece& b) { return a.line < b.line; });
        bool rising = true, falling = true;
        for (std::size_t k = 1; k < run.size(); ++k) {
            rising = rising && run[k].lo > run[k - 1].lo;
            falling = falling && run[k].hi < run[k - 1].hi;
        }
        if (rising) {
            SweepRun(t, run);
        } else if (falling) {
            // The same walk seen from the carrier's other end.
            for (Piece& p : run) {
                const double lo = p.lo;
                p.lo = -p.hi, p.hi = -lo;
                std::swap(p.loEnd, p.hiEnd);
            }
            SweepRun(t, run);
        } else {
            for (const Piece& p : run)
                walked[p.line] = 1;
        }
    }
}

}  // namespace

// The overlapping tidy answers anything but 0 only for a line B whose ends
// lie on A's carrier (within 1e-5 / |A| of it) with one of them on A's
// segment. Lines with no direction (shorter than 0.001 mm) answer 0 as A;
// lines that are no numbers answer 0 either way. The lines with a
// direction are sorted into carriers (direction and offset equal within a
// millionth of a millionth). On a level or upright carrier whose
// comparisons decide exactly as the places along it say, the lines
// overlapping one another in runs whose order follows the carrier are
// swept (SweepRun), each run in one pass. The other lines walk: A is
// compared in order with the lines of its carrier that have an end within
// its reach, and with the short lines near it. A lengthened during its
// walk reaches further: the lines with an end in the part it newly
// reaches and an order after the one that lengthened it are compared too
// (those before it were compared with the shorter A, which they did not
// reach, and gave 0, as in the walk). Runs never meet one another (they
// share a point at most), so each is tidied apart; a run within reach of a
// short line walks.
void TidyOverlapping(TLineTidy& t)
{
    const std::size_t n = t.lines.size();
    if (n < 2)
        return;
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Carrier {
        double ux = 1.0, uy = 0.0;
        std::multimap<double, std::uint32_t> ends;
        std::size_t count = 0;
    };
    struct Keyed {
        double angle, offset;
        std::uint32_t line;
    };
    std::vector<Keyed> keyed;
    std::vector<std::pair<double, std::uint32_t>> shortLines;  // by the first point's x
    keyed.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const TALine& l = t.lines[i];
        if (!Finite(l))
            continue;
        if (PointDistance(l.x1, l.y1, l.x2, l.y2) == 0.0) {
            shortLines.emplace_back(l.x1, std::uint32_t(i));
            continue;
        }
        double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
        if (dx < 0.0 || (dx == 0.0 && dy < 0.0))
            dx = -dx, dy = -dy;
        const double len = std::hypot(dx, dy);
        const double ux = dx / len, uy = dy / len;
        keyed.push_back(Keyed{std::atan2(uy, ux), ux * l.y1 - uy * l.x1, std::uint32_t(i)});
    }
    std::sort(shortLines.begin(), shortLines.end());
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.angle != b.angle ? a.angle < b.angle : a.offset < b.offset;
    });
    // Runs of one direction, then runs of one offset within them.
    constexpr double kAngleSlack = 1e-12;
    const auto offsetSlack = [](double d) { return 1e-12 * (1.0 + std::fabs(d)); };
    std::vector<Carrier> carriers;
    std::vector<std::uint32_t> carrierOf(n, kNone);
    std::vector<std::uint8_t> walked(n, 0);
    std::vector<std::uint32_t> ofCarrier;
    const auto sweep = [&] {
        if (!ofCarrier.empty() && (ofCarrier.size() >= 2 || !shortLines.empty()))
            SweepCarrier(t, ofCarrier, shortLines, walked);
        ofCarrier.clear();
    };
    for (std::size_t from = 0; from < keyed.size();) {
        std::size_t to = from + 1;
        while (to < keyed.size() && keyed[to].angle - keyed[to - 1].angle <= kAngleSlack)
            ++to;
        std::sort(keyed.begin() + std::ptrdiff_t(from), keyed.begin() + std::ptrdiff_t(to),
                  [](const Keyed& a, const Keyed& b) { return a.offset < b.offset; });
        for (std::size_t k = from; k < to; ++k) {
            if (k == from || keyed[k].offset - keyed[k - 1].offset > offsetSlack(keyed[k].offset)) {
                sweep();
                carriers.emplace_back();
                const double a = keyed[k].angle;
                carriers.back().ux = std::cos(a);
                carriers.back().uy = std::sin(a);
            }
            carrierOf[keyed[k].line] = std::uint32_t(carriers.size() - 1);
            ++carriers.back().count;
            ofCarrier.push_back(keyed[k].line);
        }
        from = to;
    }
    sweep();
    using EndAt = std::multimap<double, std::uint32_t>::iterator;
    std::vector<EndAt> firstEnd(n), secondEnd(n);
    const auto along = [&](const Carrier& c, double x, double y) { return c.ux * x + c.uy * y; };
    for (std::size_t i = 0; i < n; ++i) {
        if (carrierOf[i] == kNone || walked[i] == 0)
            continue;
        Carrier& c = carriers[carrierOf[i]];
        const TALine& l = t.lines[i];
        firstEnd[i] = c.ends.emplace(along(c, l.x1, l.y1), std::uint32_t(i));
        secondEnd[i] = c.ends.emplace(along(c, l.x2, l.y2), std::uint32_t(i));
    }
    const bool everyShort = shortLines.size() <= kShortComparedAlways;
    std::vector<std::uint32_t> seen(n, 0);
    std::uint32_t stamp = 0;
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> next;
    for (std::size_t a = 0; a < n; ++a) {
        if (carrierOf[a] == kNone || walked[a] == 0)
            continue;
        Carrier& c = carriers[carrierOf[a]];
        ++stamp;
        const auto push = [&](std::uint32_t b, std::int64_t after) {
            if (b != a && seen[b] != stamp && std::int64_t(b) > after) {
                seen[b] = stamp;
                next.push(b);
            }
        };
        // The lines of the carrier with an end within A's reach, and the
        // short lines whose first point lies near A's box; the part of the
        // carrier looked at already is not looked at again.
        double seenLo = 0.0, seenHi = -1.0;
        const auto reach = [&](std::int64_t after) {
            const TALine& A = t.lines[a];
            const double s1 = along(c, A.x1, A.y1), s2 = along(c, A.x2, A.y2);
            const double slack = 1e-9 * (1.0 + std::fabs(s1) + std::fabs(s2));
            const double lo = std::min(s1, s2) - slack, hi = std::max(s1, s2) + slack;
            const auto take = [&](double from, double to, bool toIncluded) {
                for (auto it = c.ends.lower_bound(from); it != c.ends.end() && (it->first < to || (toIncluded && it->first == to)); ++it)
                    push(it->second, after);
            };
            if (seenHi < seenLo) {
                take(lo, hi, true);
            } else {
                if (lo < seenLo)
                    take(lo, seenLo, false);
                if (hi > seenHi)
                    take(std::nextafter(seenHi, hi), hi, true);
            }
            seenLo = seenHi < seenLo ? lo : std::min(seenLo, lo);
            seenHi = std::max(seenHi, hi);
            if (shortLines.empty())
                return;
            if (everyShort) {
                for (const auto& s : shortLines)
                    push(s.second, after);
                return;
            }
            // B lies on A within 1e-5 / |A| of its carrier, and within
            // 0.001 mm of its first point.
            const double len = std::hypot(A.x2 - A.x1, A.y2 - A.y1);
            const double m = 1e-5 / len + 0.002 + slack;
            const double x1 = std::min(A.x1, A.x2) - m, x2 = std::max(A.x1, A.x2) + m;
            const double y1 = std::min(A.y1, A.y2) - m, y2 = std::max(A.y1, A.y2) + m;
            auto it = std::lower_bound(shortLines.begin(), shortLines.end(), std::make_pair(x1, std::uint32_t(0)));
            for (; it != shortLines.end() && it->first <= x2; ++it) {
                const double y = t.lines[it->second].y1;
                if (y >= y1 && y <= y2)
                    push(it->second, after);
            }
        };
        reach(-1);
        bool moved = false;
        while (!next.empty()) {
            const std::uint32_t b = next.top();
            next.pop();
            if (OverlapStep(t, a, b)) {
                moved = true;
                reach(b);
            }
        }
        if (moved) {
            const TALine& A = t.lines[a];
            c.ends.erase(firstEnd[a]);
            c.ends.erase(secondEnd[a]);
            firstEnd[a] = c.ends.emplace(along(c, A.x1, A.y1), std::uint32_t(a));
            secondEnd[a] = c.ends.emplace(along(c, A.x2, A.y2), std::uint32_t(a));
        }
    }
}

// B is A reversed only when its start lies within 0.001 mm of A's end and
// its end within 0.001 mm of A's start. Points are compared by their
// distance, which a coordinate that is no finite number makes no number,
// and no number counts as within: such a point meets any point. The lines
// are found through their finite start points (and, for a line whose end
// is not finite, their finite end points) sorted by cells of 0.001 mm,
// beside the lists of lines whose start or end is not finite; a line with
// neither end finite is compared with all.
void TidyIdentical(TLineTidy& t)
{
    const std::size_t n = t.lines.size();
    if (n < 2)
        return;
    constexpr double kCell = 1000.0;  // cells a millimetre
    constexpr double kMost = 4.0e15;  // cells beyond this are one cell
    const auto cell = [&](double v) { return std::int64_t(std::clamp(std::floor(v * kCell), -kMost, kMost)); };
    struct Filed {
        std::int64_t x, y;
        std::uint32_t line;
        bool operator<(const Filed& o) const { return x != o.x ? x < o.x : y != o.y ? y < o.y : line < o.line; }
    };
    const auto finite = [](double x, double y) { return std::isfinite(x) && std::isfinite(y); };
    // The lines by the cell of one of their points, those whose point is
    // not finite apart.
    const auto file = [&](bool starts, std::vector<Filed>& filed, std::vector<std::uint32_t>& wild) {
        filed.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const TALine& l = t.lines[i];
            const double x = starts ? l.x1 : l.x2, y = starts ? l.y1 : l.y2;
            if (finite(x, y))
                filed.push_back(Filed{cell(x), cell(y), std::uint32_t(i)});
            else
                wild.push_back(std::uint32_t(i));
        }
        std::sort(filed.begin(), filed.end());
    };
    std::vector<Filed> starts, ends;
    std::vector<std::uint32_t> wildStarts, wildEnds;
    file(true, starts, wildStarts);
    bool endsFiled = false;
    const auto near = [&](const std::vector<Filed>& filed, double x, double y, std::size_t a) {
        const std::int64_t cx = cell(x), cy = cell(y);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            auto it = std::lower_bound(filed.begin(), filed.end(), Filed{cx + dx, cy - 1, 0});
            for (; it != filed.end() && it->x == cx + dx && it->y <= cy + 1; ++it)
                if (it->line != a)
                    IdenticalStep(t, a, it->line);
        }
    };
    const auto each = [&](const std::vector<std::uint32_t>& list, std::size_t a) {
        for (const std::uint32_t b : list)
            if (b != a)
                IdenticalStep(t, a, b);
    };
    for (std::size_t a = 0; a < n; ++a) {
        if (t.removed[a] != 0)
            continue;
        const TALine& A = t.lines[a];
        if (finite(A.x2, A.y2)) {
            near(starts, A.x2, A.y2, a);
            each(wildStarts, a);
        } else if (finite(A.x1, A.y1)) {
            if (!endsFiled) {
                file(false, ends, wildEnds);
                endsFiled = true;
            }
            near(ends, A.x1, A.y1, a);
            each(wildEnds, a);
        } else {
            for (std::size_t b = 0; b < n; ++b)
                if (b != a)
                    IdenticalStep(t, a, b);
        }
    }
}
