#pragma once
// The parametric stretch's steps for a line, the figure nearly every drawing
// is made of. The box's mark: its ends flagged, the line selected and
// listed, without the virtual call of each figure. The move: its selected
// ends moved, its marks cleared and what its drawing reaches before and
// after taken, the line fetched once and its class not asked again. The
// general steps (SelectVerticesInRect; TScreenReach::Take, Transform, Take,
// SetSelected(false)) give the same line, list and reach; over a big
// drawing these cost about what moving the ends costs.

#include "figures/bandeddraw.h"
#include "figures/sen.h"
#include "geometry/hittest.h"
#include "geometry/measures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

// The move of a selected end: scaled by (sx, sy) about (cx, cy), turned
// about it by angle (radians) when that is not 0, then moved by (dx, dy).
// The turn's cosine and sine are found once for every end moved alike.
class TEndMove {
public:
    TEndMove(double cx, double cy, double dx, double dy, double sx, double sy, double angle)
        : cx_(cx), cy_(cy), dx_(dx), dy_(dy), sx_(sx), sy_(sy), turns_(angle != 0.0),
          cos_(turns_ ? std::cos(angle) : 1.0), sin_(turns_ ? std::sin(angle) : 0.0)
    {
    }
    void Apply(double& x, double& y) const
    {
        ScalePointAbout(x, y, cx_, cy_, sx_, sy_);
        if (turns_)
            TurnPoint(x, y, cx_, cy_, cos_, sin_);
        TranslatePoint(x, y, dx_, dy_);
    }

private:
    double cx_, cy_, dx_, dy_, sx_, sy_;
    bool turns_;
    double cos_, sin_;
};

// Whether the figure is a line (TSen itself): told by its kind code, which
// lies beside its ends, and confirmed by its type at the cost of comparing
// two pointers.
inline bool IsPlainLine(const TZukei& f)
{
    return f.kind == ZukeiKind::Line && typeid(f) == typeid(TSen);
}

// The world rows and columns of a line's ends (low, high, west, east).
struct TLineSpans {
    double low, high, west, east;
    explicit TLineSpans(const XY (&ends)[2])
        : low(std::min(ends[0].y, ends[1].y)), high(std::max(ends[0].y, ends[1].y)),
          west(std::min(ends[0].x, ends[1].x)), east(std::max(ends[0].x, ends[1].x))
    {
    }
};

// What a line's drawing may add around its ends on a canvas of that scale
// (pixels a millimetre): the rounding of the pen's pixels, the pen (its
// width when trueWidth, else two pixels) and its end marks.
inline double LineMargin(const TSen& line, double scale, bool trueWidth)
{
    const double pen = trueWidth ? std::fabs(line.penWidth) * scale : 2.0;
    double margin = kRoundingRows + pen;
    for (const XY& end : line.ends)
        if (end.markKind > 0)
            margin = std::max(margin, 24.0 + pen + 4.0 * std::fabs(end.markSize) * scale);
    return margin;
}

// The box of the line's two ends (what TSen::UpdateBounds takes).
[[gnu::always_inline]] inline void BoundLineEnds(TSen& line)
{
    line.left = std::min(line.ends[0].x, line.ends[1].x);
    line.top = std::min(line.ends[0].y, line.ends[1].y);
    line.width = std::fabs(line.ends[1].x - line.ends[0].x);
    line.height = std::fabs(line.ends[1].y - line.ends[0].y);
}

// The world spans of many lines' drawings joined (what TScreenReach::TakeSpans
// joins) without a branch a line, so that a walk over a big drawing costs
// about what moving the ends costs: each line's spans joined whether finite
// or not, and whether every one was finite told at the end, where the reach
// would have answered false for the first that was not (the joined spans
// then count for nothing).
class TLineSpanSum {
public:
    // A line's spans before and after its move, both grown by margin.
    void Take(const TLineSpans& before, const TLineSpans& after, double margin)
    {
        low_ = std::min(low_, std::min(before.low, after.low));
        high_ = std::max(high_, std::max(before.high, after.high));
        west_ = std::min(west_, std::min(before.west, after.west));
        east_ = std::max(east_, std::max(before.east, after.east));
        margin_ = std::max(margin_, margin);
        // x - x is 0 for a finite x and not a number for any other.
        finite_ += ((before.low - before.low) + (before.high - before.high)) +
                   ((before.west - before.west) + (before.east - before.east)) +
                   ((after.low - after.low) + (after.high - after.high)) +
                   ((after.west - after.west) + (after.east - after.east)) + (margin - margin);
        any_ = true;
    }
    // A line whose reach is not known (a labelled one).
    void TakeUnknown() { finite_ = std::numeric_limits<double>::quiet_NaN(); }
    // Whether every span taken was finite and every line's reach known.
    bool Known() const { return finite_ == 0.0; }
    // The spans taken into reach; false when not Known.
    bool Into(TScreenReach& reach) const
    {
        if (!Known())
            return false;
        return !any_ || reach.TakeSpans(low_, high_, west_, east_, margin_);
    }

private:
    static constexpr double kInf = std::numeric_limits<double>::infinity();
    double low_ = kInf, high_ = -kInf, west_ = kInf, east_ = -kInf, margin_ = -kInf;
    double finite_ = 0.0;
    bool any_ = false;
};

// The line's selected ends moved and its box taken again (what
// TSen::Transform does with the same move), its marks cleared (what
// SetSelected(false) does), and the world spans its drawing reached before
// the move and reaches after it taken into spans, grown by its margin on a
// canvas of that scale (what TScreenReach::Take takes before and after; a
// labelled line's reach is not known). Inline: a stretch over a big
// drawing takes this step for nearly every figure.
[[gnu::always_inline]] inline void StretchLine(TSen& line, const TEndMove& move, TLineSpanSum& spans, double scale,
                                               bool trueWidth)
{
    line.WillChange();
    const double margin = LineMargin(line, scale, trueWidth);
    if (line.labelMode != 0)
        spans.TakeUnknown();
    const TLineSpans before(line.ends);
    for (XY& end : line.ends) {
        if (end.selected != 0)
            move.Apply(end.x, end.y);
        end.selected = 0;
    }
    BoundLineEnds(line);
    line.selected = 0;
    spans.Take(before, TLineSpans(line.ends), margin);
}

// The same step with what the line's drawing reaches taken into reach:
// false when reach does not know it (a labelled line, a span not finite),
// as Take answers; the line is moved all the same.
inline bool StretchLine(TSen& line, const TEndMove& move, TScreenReach& reach)
{
    TLineSpanSum spans;
    StretchLine(line, move, spans, reach.Scale(), reach.TrueWidth());
    return spans.Into(reach);
}

// The box's mark on a line (TSen::SelectVerticesInRect, and the walks of
// layers, which call it without asking the line's class again): each end's
// flag whether it lies in the box (x1 <= x2, y1 <= y2), and the line
// selected and listed when either does; the list's count.
[[gnu::always_inline]] inline int MarkLineEndsInRect(TSen& line, TList* sel, double x1, double y1, double x2,
                                                     double y2)
{
    const bool in0 = PointInRect(line.ends[0].x, line.ends[0].y, x1, y1, x2, y2);
    const bool in1 = PointInRect(line.ends[1].x, line.ends[1].y, x1, y1, x2, y2);
    line.ends[0].selected = in0 ? 1 : 0;
    line.ends[1].selected = in1 ? 1 : 0;
    if (in0 || in1) {
        line.selected = 1;
        if (sel != nullptr)
            sel->push_back(&line);
    }
    return sel != nullptr ? static_cast<int>(sel->size()) : 0;
}
