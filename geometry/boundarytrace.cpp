#include "geometry/boundarytrace.h"

#include "geometry/intersections.h"
#include "geometry/measures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// A segment meets another only within its box grown by the slack the
// crossing tests allow beyond its ends (a millionth of its length) and by
// the distance at which ends count as shared; a little more is harmless.
double Slack(double x1, double y1, double x2, double y2)
{
    return (std::fabs(x2 - x1) + std::fabs(y2 - y1)) * 4e-6 + 1e-3;
}

// Below this many segments every step looks at all of them.
constexpr std::size_t kGridMinimum = 64;
// A segment whose box covers more cells is looked at by every step.
constexpr long long kMostCells = 256;

}  // namespace

// Where the segments lie: a grid of cells over their box, each listing the
// segments whose grown box reaches it (as one array, cell by cell), and the
// segments too long to file, which every look-up returns.
class TPolygonGenerator::Grid {
public:
    explicit Grid(const std::vector<Seg>& segments)
    {
        double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
        for (const Seg& s : segments) {
            x1 = std::min({x1, s.x1, s.x2});
            y1 = std::min({y1, s.y1, s.y2});
            x2 = std::max({x2, s.x1, s.x2});
            y2 = std::max({y2, s.y1, s.y2});
        }
        x0_ = x1;
        y0_ = y1;
        const double w = std::max(x2 - x1, 1.0), h = std::max(y2 - y1, 1.0);
        // About one cell a segment.
        const double side = std::sqrt(w * h / double(segments.size()));
        cols_ = int(std::clamp(std::ceil(w / side), 1.0, 2048.0));
        rows_ = int(std::clamp(std::ceil(h / side), 1.0, 2048.0));
        cw_ = w / cols_;
        ch_ = h / rows_;
        if (!(cw_ > 0.0) || !(ch_ > 0.0) || !std::isfinite(cw_) || !std::isfinite(ch_)) {
            cols_ = rows_ = 1;
            cw_ = ch_ = 1.0;
        }
        starts_.assign(std::size_t(cols_) * std::size_t(rows_) + 1, 0);
        // Counted first, then filed: one array for all cells.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<unsigned>* fill = pass == 0 ? nullptr : &filled_;
            for (std::size_t i = 0; i < segments.size(); ++i) {
                const Seg& s = segments[i];
                const double slack = Slack(s.x1, s.y1, s.x2, s.y2);
                int c1, r1, c2, r2;
                Cells(std::min(s.x1, s.x2) - slack, std::min(s.y1, s.y2) - slack, std::max(s.x1, s.x2) + slack,
                      std::max(s.y1, s.y2) + slack, c1, r1, c2, r2);
                if (static_cast<long long>(c2 - c1 + 1) * (r2 - r1 + 1) > kMostCells) {
                    if (pass == 0)
                        long_.push_back(int(i));
                    continue;
                }
                for (int r = r1; r <= r2; ++r)
                    for (int c = c1; c <= c2; ++c) {
                        const std::size_t cell = std::size_t(r) * std::size_t(cols_) + std::size_t(c);
                        if (fill == nullptr)
                            ++starts_[cell + 1];
                        else
                            entries_[(*fill)[cell]++] = int(i);
                    }
            }
            if (pass == 0) {
                for (std::size_t k = 1; k < starts_.size(); ++k)
                    starts_[k] += starts_[k - 1];
                entries_.resize(starts_.back());
                filled_.assign(starts_.begin(), starts_.end() - 1);
            }
        }
        filled_.clear();
        filled_.shrink_to_fit();
    }

    // The segments filed where the box lies, and the long ones (unsorted,
    // with repeats).
    void Collect(double x1, double y1, double x2, double y2, std::vector<int>& out) const
    {
        int c1, r1, c2, r2;
        Cells(x1, y1, x2, y2, c1, r1, c2, r2);
        for (int r = r1; r <= r2; ++r) {
            const std::size_t row = std::size_t(r) * std::size_t(cols_);
            out.insert(out.end(), entries_.begin() + std::ptrdiff_t(starts_[row + std::size_t(c1)]),
                       entries_.begin() + std::ptrdiff_t(starts_[row + std::size_t(c2) + 1]));
        }
        out.insert(out.end(), long_.begin(), long_.end());
    }

private:
    void Cells(double x1, double y1, double x2, double y2, int& c1, int& r1, int& c2, int& r2) const
    {
        c1 = Column(x1);
        c2 = Column(x2);
        r1 = Row(y1);
        r2 = Row(y2);
    }
    int Column(double x) const { return Clamp((x - x0_) / cw_, cols_); }
    int Row(double y) const { return Clamp((y - y0_) / ch_, rows_); }
    static int Clamp(double v, int n)
    {
        if (!(v >= 0.0))
            return 0;
        if (v >= double(n - 1))
            return n - 1;
        return int(v);
    }

    double x0_ = 0.0, y0_ = 0.0, cw_ = 1.0, ch_ = 1.0;
    int cols_ = 1, rows_ = 1;
    std::vector<unsigned> starts_;
    std::vector<unsigned> filled_;
    std::vector<int> entries_;
    std::vector<int> long_;
};

TPolygonGenerator::TPolygonGenerator(Lookup lookup)
    : lookup_(lookup)
{
}

TPolygonGenerator::~TPolygonGenerator() = default;

int TPolygonGenerator::AddSegment(double x1, double y1, double x2, double y2)
{
    // A coordinate that is no finite number gives no crossing to walk to.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return 1;
    if (PointDistance(x1, y1, x2, y2) < MinLength)
        return 1;
    segments_.push_back(Seg{x1, y1, x2, y2});
    MinY = std::min({MinY, y1, y2});
    grid_.reset();
    return 0;
}

TALine TPolygonGenerator::Segment(int i) const
{
    const Seg& s = segments_[std::size_t(i)];
    return MakeTALine(s.x1, s.y1, s.x2, s.y2);
}

const std::vector<int>& TPolygonGenerator::Near(double x1, double y1, double x2, double y2)
{
    near_.clear();
    if (lookup_ == Lookup::Every || segments_.size() < kGridMinimum) {
        near_.resize(segments_.size());
        for (std::size_t i = 0; i < near_.size(); ++i)
            near_[i] = int(i);
        return near_;
    }
    if (!grid_)
        grid_ = std::make_unique<Grid>(segments_);
    const double slack = Slack(x1, y1, x2, y2);
    grid_->Collect(std::min(x1, x2) - slack, std::min(y1, y2) - slack, std::max(x1, x2) + slack,
                   std::max(y1, y2) + slack, near_);
    near_.insert(near_.end(), moved_.begin(), moved_.end());
    std::sort(near_.begin(), near_.end());
    near_.erase(std::unique(near_.begin(), near_.end()), near_.end());
    return near_;
}

void TPolygonGenerator::Moved(int i)
{
    // A moved segment reaches a little beyond where it was filed: every
    // look-up returns it from now on (a step moves few).
    if (std::find(moved_.begin(), moved_.end(), i) == moved_.end())
        moved_.push_back(i);
}

bool TPolygonGenerator::Trace(int limit, double x, double y)
{
    polygon_ = TAPolygon();
    end_ = TraceEnd::NoStart;
    if (!FindStart(x, y))
        return false;
    int i = 2;
    for (;;) {
        ++i;
        if (i > limit) {
            end_ = TraceEnd::Limit;
            return false;
        }
        Step();
        if (PointDistance(vertex_.x, vertex_.y, endPoint_.x, endPoint_.y) < 0.001) {
            end_ = TraceEnd::Closed;
            return true;
        }
    }
}

bool TPolygonGenerator::FindStart(double x, double y)
{
    const TALine probe = MakeTALine(x, y, x, MinY);
    double best = MinY - 1.0;
    int start = -1;
    for (int i : Near(x, y, x, MinY)) {
        double cx = 0.0, cy = 0.0;
        if (IntersectSegments(cx, cy, probe, Segment(i)) && cy < y && cy > best) {
            start = i;
            best = cy;
        }
    }
    if (start < 0)
        return false;
    current_ = start;
    const TALine f = Segment(start);

    bool right = false, left = false;
    XY nearestRight{}, nearestLeft{};
    for (int i : Near(f.x1, f.y1, f.x2, f.y2)) {
        if (i == start)
            continue;
        double cx = 0.0, cy = 0.0;
        if (!IntersectSegments(cx, cy, f, Segment(i)))
            continue;
        if (cx > x && (!right || cx < nearestRight.x)) {
            right = true;
            nearestRight = MakeXY(cx, cy);
        }
        if (cx < x && (!left || cx > nearestLeft.x)) {
            left = true;
            nearestLeft = MakeXY(cx, cy);
        }
    }
    endPoint_ = right ? nearestRight : (f.x1 > f.x2 ? MakeXY(f.x1, f.y1) : MakeXY(f.x2, f.y2));
    previous_ = endPoint_;
    vertex_ = left ? nearestLeft : (f.x2 < f.x1 ? MakeXY(f.x2, f.y2) : MakeXY(f.x1, f.y1));
    polygon_.AddVertex(vertex_);
    return true;
}

bool TPolygonGenerator::Step()
{
    const TALine cur = Segment(current_);
    int next = -1;
    XY target{};
    double bestTurn = 360.1;
    const TALine incoming = MakeTALine(previous_.x, previous_.y, vertex_.x, vertex_.y);
    for (int i : Near(cur.x1, cur.y1, cur.x2, cur.y2)) {
        if (i == current_)
            continue;
        Seg& s = segments_[std::size_t(i)];
        // A. An end touching the current segment moves a ten-thousandth
        // of the segment's length across it, so that the two cross.
        double px = 0.0, py = 0.0, t = 0.0;
        if (IntersectSegmentsParam(px, py, t, cur, Segment(i)) && t > 0.0 && t < 1.0) {
            const auto onLine = [&](double ex, double ey) {
                double fx = 0.0, fy = 0.0;
                FootOfPerpendicular(cur, fx, fy, ex, ey);
                return PointDistanceRaw(ex, ey, fx, fy) < MinLength;
            };
            // The far end turned half a turn about the crossing; the
            // touching end goes that way from the crossing.
            const auto across = [&](double& ex, double& ey, double fx, double fy) {
                double mx = fx, my = fy;
                RotatePointDeg(mx, my, px, py, 180.0);
                if (PointDistance(mx, my, px, py) > MinLength &&
                    PointOnLineAt(MakeTALine(px, py, mx, my), ex, ey, MinLength))
                    Moved(i);
            };
            if (onLine(s.x1, s.y1))
                across(s.x1, s.y1, s.x2, s.y2);
            else if (onLine(s.x2, s.y2))
                across(s.x2, s.y2, s.x1, s.y1);
        }
        // B. A segment through the current vertex: of its ends, the one of
        // the sharpest turn to the right.
        const TALine sl = Segment(i);
        if (IntersectSegmentsParam(px, py, t, cur, sl) &&
            PointDistanceRaw(px, py, vertex_.x, vertex_.y) < MinLength) {
            const XY ends[2] = {MakeXY(sl.x1, sl.y1), MakeXY(sl.x2, sl.y2)};
            for (const XY& e : ends) {
                if (!(PointDistance(e.x, e.y, vertex_.x, vertex_.y) > MinLength))
                    continue;
                const double turn = PseudoAngleBetweenLines(incoming, MakeTALine(e.x, e.y, vertex_.x, vertex_.y));
                if (turn < bestTurn) {
                    bestTurn = turn;
                    next = i;
                    target = e;
                }
            }
        }
    }
    // C. No way on: back along the current segment.
    if (next < 0) {
        next = current_;
        target = previous_;
    }
    // D. The nearest crossing on the way to the target.
    const TALine way = MakeTALine(vertex_.x, vertex_.y, target.x, target.y);
    bool found = false;
    double nearest = 0.0;
    XY m{};
    for (int i : Near(way.x1, way.y1, way.x2, way.y2)) {
        if (i == next)
            continue;
        double cx = 0.0, cy = 0.0;
        if (!IntersectSegments(cx, cy, way, Segment(i)))
            continue;
        const double d = PointDistance(cx, cy, vertex_.x, vertex_.y);
        if (d > MinLength && (!found || d < nearest)) {
            found = true;
            nearest = d;
            m = MakeXY(cx, cy);
        }
    }
    // E. On to the crossing (a vertex), or to the target (a free end, or
    // back where the walk came from: no vertex).
    previous_ = vertex_;
    current_ = next;
    if (found) {
        vertex_ = m;
        polygon_.AddVertex(m);
    } else {
        vertex_ = target;
    }
    return true;
}
