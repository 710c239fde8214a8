#include "render/styleline.h"

#include "platform/numtext.h"
#include "platform/surface.h"

#include <algorithm>
#include <cmath>

namespace {

// Patterns whose whole cycle is shorter than this many pixels cannot show
// as dashes; they are drawn solid rather than walked element by element.
constexpr double kShortestCycle = 0.5;
// More whole cycles than this in one segment means lengths no view can
// show (the walk would not end in reasonable time): drawn solid.
constexpr double kMostCycles = 1e6;

void SolidLine(DrawingSurface* canvas, int ax, int ay, int bx, int by)
{
    canvas->MoveTo(ax, ay);
    canvas->LineTo(bx, by);
}

}  // namespace

void TDStyleLine::Init()
{
    Type = 1;
    LongDash = 10.0;
    ShortDash = 2.0;
    MediumDash = 5.0;
    Gap = 2.0;
    Phase = 0.0;
    PenPos.x = 0.0;
    PenPos.y = 0.0;
}

LineTypePattern DashPattern(double dash, double gap)
{
    LineTypePattern p;
    p.kind = LineTypePattern::Kind::Dashed;
    if (!(dash > 0.0) && !(gap > 0.0))
        return p;
    p.count = 2;
    p.elements[0] = dash;
    p.elements[1] = gap;
    return p;
}

LineTypePattern ChainPattern(double longDash, double gap, double shortDash)
{
    LineTypePattern p;
    p.kind = LineTypePattern::Kind::Dashed;
    if (gap == 0.0 && shortDash == 0.0)
        return p;
    p.count = 4;
    const double cycle[4] = {longDash, gap, shortDash, gap};
    std::copy(cycle, cycle + 4, p.elements);
    return p;
}

LineTypePattern DoubleChainPattern(double longDash, double gap, double shortDash)
{
    LineTypePattern p = ChainPattern(longDash, gap, shortDash);
    if (p.count == 0)
        return p;
    p.count = 6;
    p.elements[4] = shortDash;
    p.elements[5] = gap;
    return p;
}

LineTypePattern PatternOfLineType(int type, double longDash, double shortDash, double mediumDash, double gap,
                                  double shrink)
{
    LineTypePattern p;
    switch (type) {
    case -1:
    case 0:
        p.kind = LineTypePattern::Kind::Nothing;
        return p;
    case 1:
    case 10:
    case 13:
    case 14:
        p.kind = LineTypePattern::Kind::Solid;
        return p;
    case 2:
        return DashPattern(shortDash - shrink, gap);
    case 3:
    case 11:
        return DashPattern(mediumDash - shrink, gap);
    case 4:
        return DashPattern(2.0 * mediumDash - shrink, gap);
    case 5:
    case 12:
        return ChainPattern(longDash, gap, shortDash - shrink);
    case 6:
        return ChainPattern(2.0 * longDash, gap, shortDash - shrink);
    case 7:
        return DoubleChainPattern(longDash, gap, shortDash - shrink);
    case 8:
        return DoubleChainPattern(2.0 * longDash, gap, shortDash - shrink);
    case 9:
        return DashPattern(1.0, 1.5 * gap);
    default:
        p.kind = LineTypePattern::Kind::Unknown;
        return p;
    }
}

void TDStyleLine::LineTo(DrawingSurface* canvas, int x, int y)
{
    if (canvas == nullptr)
        return;
    canvas->SetPenStyle(PenStyle::Solid);
    const int ax = TruncToInt(PenPos.x);
    const int ay = TruncToInt(PenPos.y);
    if (DrawsSolid()) {
        // The solid types, most lines drawn, have no pattern to work out.
        SolidLine(canvas, ax, ay, x, y);
        PenPos.x = x;
        PenPos.y = y;
        return;
    }
    const double k = double(canvas->Pen().width) - 1.0;
    const LineTypePattern pattern = PatternOfLineType(Type, LongDash, ShortDash, MediumDash, Gap, k);
    switch (pattern.kind) {
    case LineTypePattern::Kind::Nothing:
        return;
    case LineTypePattern::Kind::Solid:
        SolidLine(canvas, ax, ay, x, y);
        PenPos.x = x;
        PenPos.y = y;
        return;
    case LineTypePattern::Kind::Dashed:
        Stroke(canvas, ax, ay, x, y, pattern);
        return;
    case LineTypePattern::Kind::Unknown:
        // Unknown types draw solid and leave the position alone.
        SolidLine(canvas, ax, ay, x, y);
        return;
    }
}

void TDStyleLine::DashTo(DrawingSurface* canvas, int ax, int ay, int bx, int by, double dash, double gap)
{
    Stroke(canvas, ax, ay, bx, by, DashPattern(dash, gap));
}

void TDStyleLine::ChainTo(DrawingSurface* canvas, int ax, int ay, int bx, int by, double longDash, double gap,
                          double shortDash)
{
    Stroke(canvas, ax, ay, bx, by, ChainPattern(longDash, gap, shortDash));
}

void TDStyleLine::DoubleChainTo(DrawingSurface* canvas, int ax, int ay, int bx, int by, double longDash,
                                double gap, double shortDash)
{
    Stroke(canvas, ax, ay, bx, by, DoubleChainPattern(longDash, gap, shortDash));
}

void TDStyleLine::Stroke(DrawingSurface* canvas, int ax, int ay, int bx, int by, const LineTypePattern& pattern)
{
    if (pattern.count == 0)
        SolidLine(canvas, ax, ay, bx, by);
    else
        Walk(canvas, ax, ay, bx, by, pattern.elements, pattern.count);
}

void TDStyleLine::Walk(DrawingSurface* canvas, int ax, int ay, int bx, int by, const double* given, int n)
{
    if (canvas == nullptr)
        return;
    // Lengths below 0 would walk backwards; they count as 0.
    double e[6];
    double cycle = 0.0;
    for (int i = 0; i < n; ++i) {
        e[i] = given[i] > 0.0 ? given[i] : 0.0;
        cycle += e[i];
    }
    const double dx = double(bx) - ax;
    const double dy = double(by) - ay;
    const double squared = dx * dx + dy * dy;
    const double length = squared < 0.000001 ? 0.0 : std::sqrt(squared);
    const double ux = length < 0.000001 ? 0.0 : dx / length;
    const double uy = length < 0.000001 ? 0.0 : dy / length;

    if (!std::isfinite(cycle) || cycle < kShortestCycle || length / cycle > kMostCycles) {
        SolidLine(canvas, ax, ay, bx, by);
        return;
    }

    double phase = Phase;
    if (!(phase >= 0.0) || !std::isfinite(phase))
        phase = 0.0;
    if (phase > cycle) {
        phase = std::fmod(phase, cycle);
        // A whole number of cycles ends on the cycle's end, as stepping
        // down one cycle at a time would.
        if (phase == 0.0)
            phase = cycle;
    }

    // The element in which the phase lies; a phase on a boundary belongs
    // to the element after it.
    int index = 0;
    double start = 0.0;
    while (index < n && phase >= start + e[index]) {
        start += e[index];
        ++index;
    }

    canvas->MoveTo(ax, ay);
    double walked = 0.0;
    bool first = true;
    for (;;) {
        if (index == n) {
            // A cycle is complete: another one only while the end is not reached.
            if (walked >= length) {
                Phase = walked - length;
                return;
            }
            index = 0;
        }
        const double step = first ? start + e[index] - phase : e[index];
        first = false;
        walked += step;
        const bool drawn = (index % 2) == 0;
        if (walked > length) {
            if (drawn)
                canvas->LineTo(bx, by);
            Phase = phase + length;
            return;
        }
        const int px = TruncToInt(ax + ux * walked);
        const int py = TruncToInt(ay + uy * walked);
        if (drawn)
            canvas->LineTo(px, py);
        else
            canvas->MoveTo(px, py);
        ++index;
    }
}
