#pragma once
// The parametric stretch's step for a line, the figure nearly every drawing
// is made of: its selected ends moved, its marks cleared and what its
// drawing reaches before and after taken, the line fetched once and its
// class not asked again. The general step (TScreenReach::Take, Transform,
// Take, SetSelected(false)) gives the same line and the same reach; over a
// big drawing this one costs about what moving the ends costs.

#include "figures/bandeddraw.h"
#include "figures/sen.h"
#include "geometry/measures.h"

#include <algorithm>
#include <cmath>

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

// The line's selected ends moved and its box taken again (what
// TSen::Transform does with the same move), its marks cleared (what
// SetSelected(false) does), and what its drawing reached before the move
// and reaches after it taken into reach (Take, before and after). False
// when reach does not know it (a labelled line, a span not finite), as Take
// answers; the line is moved all the same.
bool StretchLine(TSen& line, const TEndMove& move, TScreenReach& reach);
