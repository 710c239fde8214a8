#include "render/styleline.h"

#include "platform/numtext.h"
#include "platform/surface.h"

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

void TDStyleLine::LineTo(DrawingSurface* canvas, int x, int y)
{
    if (canvas == nullptr)
        return;
    canvas->SetPenStyle(PenStyle::Solid);
    const double k = double(canvas->Pen().width) - 1.0;
    const int ax = TruncToInt(PenPos.x);
    const int ay = TruncToInt(PenPos.y);
    switch (Type) {
    case -1:
    case 0:
        return;
    case 1:
    case 10:
    case 13:
    case 14:
        SolidLine(canvas, ax, ay, x, y);
        PenPos.x = x;
        PenPos.y = y;
        return;
    case 2:
        DashTo(canvas, ax, ay, x, y, ShortDash - k, Gap);
        return;
    case 3:
    case 11:
        DashTo(canvas, ax, ay, x, y, MediumDash - k, Gap);
        return;
    case 4:
        DashTo(canvas, ax, ay, x, y, 2.0 * MediumDash - k, Gap);
        return;
    case 5:
    case 12:
        ChainTo(canvas, ax, ay, x, y, LongDash, Gap, ShortDash - k);
        return;
    case 6:
        ChainTo(canvas, ax, ay, x, y, 2.0 * LongDash, Gap, ShortDash - k);
        return;
    case 7:
        DoubleChainTo(canvas, ax, ay, x, y, LongDash, Gap, ShortDash - k);
        return;
    case 8:
        DoubleChainTo(canvas, ax, ay, x, y, 2.0 * LongDash, Gap, ShortDash - k);
        return;
    case 9:
        DashTo(canvas, ax, ay, x, y, 1.0, 1.5 * Gap);
        return;
    default:
        // Unknown types draw solid and leave the position alone.
        SolidLine(canvas, ax, ay, x, y);
        return;
    }
}

void TDStyleLine::DashTo(DrawingSurface* canvas, int ax, int ay, int bx, int by, double dash, double gap)
{
    if (dash <= 0.0 && gap <= 0.0) {
        SolidLine(canvas, ax, ay, bx, by);
        return;
    }
    const double elements[2] = {dash, gap};
    Walk(canvas, ax, ay, bx, by, elements, 2);
}

void TDStyleLine::ChainTo(DrawingSurface* canvas, int ax, int ay, int bx, int by, double longDash, double gap,
                          double shortDash)
{
    if (gap == 0.0 && shortDash == 0.0) {
        SolidLine(canvas, ax, ay, bx, by);
        return;
    }
    const double elements[4] = {longDash, gap, shortDash, gap};
    Walk(canvas, ax, ay, bx, by, elements, 4);
}

void TDStyleLine::DoubleChainTo(DrawingSurface* canvas, int ax, int ay, int bx, int by, double longDash,
                                double gap, double shortDash)
{
    if (gap == 0.0 && shortDash == 0.0) {
        SolidLine(canvas, ax, ay, bx, by);
        return;
    }
    const double elements[6] = {longDash, gap, shortDash, gap, shortDash, gap};
    Walk(canvas, ax, ay, bx, by, elements, 6);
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
