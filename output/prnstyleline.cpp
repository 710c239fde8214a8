#include "output/prnstyleline.h"
#include "platform/emf.h"
#include "platform/mappedsurface.h"
#include "platform/surface.h"
#include "platform/surface_raster.h"
#include "render/styleline.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// A piece that would need more elements than this (a line longer than the
// largest sheet, 100 m, at 600 dpi) draws its pattern only that far and the
// rest solid, so that no drawing value can stall the output.
constexpr double kMaxElementsPerPiece = double(1 << 22);
// A period shorter than a pixel cannot show on any output: solid.
constexpr double kMinPeriod = 1.0;

int Pixel(double v)
{
    return surface_raster::TruncateToPixel(v);
}

}  // namespace

template <class Device>
void TDPrnStyleLine<Device>::Init()
{
    Type = 1;
    LongLength = 10.0;
    ShortLength = 2.0;
    MediumLength = 5.0;
    GapLength = 2.0;
    Phase = 0.0;
    Period = 0.0;
    PenX = 0.0;
    PenY = 0.0;
}

template <class Device>
void TDPrnStyleLine<Device>::Solid(int ax, int ay, int bx, int by)
{
    Target->MoveTo(ax, ay);
    Target->LineTo(bx, by);
}

template <class Device>
void TDPrnStyleLine<Device>::LineTo(int x, int y)
{
    if (Target == nullptr)
        return;
    Target->SetPenStyle(PenStyle::Solid);
    // Drawn elements are shortened by what the pen's round ends add.
    const double e = std::max(1, Target->Pen().width - 1);
    const int ax = Pixel(PenX);
    const int ay = Pixel(PenY);
    const LineTypePattern pattern = PatternOfLineType(Type, LongLength, ShortLength, MediumLength, GapLength, e);
    switch (pattern.kind) {
    case LineTypePattern::Kind::Nothing:
        return;
    case LineTypePattern::Kind::Solid:
        Solid(ax, ay, x, y);
        break;
    case LineTypePattern::Kind::Dashed:
        Stroke(ax, ay, x, y, pattern);
        break;
    case LineTypePattern::Kind::Unknown:
        // Unknown types show as solid lines but do not move on.
        Solid(ax, ay, x, y);
        return;
    }
    PenX = x;
    PenY = y;
}

template <class Device>
void TDPrnStyleLine<Device>::DashTo(int ax, int ay, double dash, double gap, int bx, int by)
{
    Stroke(ax, ay, bx, by, DashPattern(dash, gap));
}

template <class Device>
void TDPrnStyleLine<Device>::ChainTo(int ax, int ay, double shortLength, double gap, double longLength, int bx,
                                     int by)
{
    Stroke(ax, ay, bx, by, ChainPattern(longLength, gap, shortLength));
}

template <class Device>
void TDPrnStyleLine<Device>::DoubleChainTo(int ax, int ay, double shortLength, double gap, double longLength,
                                           int bx, int by)
{
    Stroke(ax, ay, bx, by, DoubleChainPattern(longLength, gap, shortLength));
}

template <class Device>
void TDPrnStyleLine<Device>::Stroke(int ax, int ay, int bx, int by, const LineTypePattern& pattern)
{
    if (pattern.count == 0)
        Solid(ax, ay, bx, by);
    else
        Walk(ax, ay, bx, by, pattern.elements, pattern.count);
}

template <class Device>
void TDPrnStyleLine<Device>::Walk(int ax, int ay, int bx, int by, const double* lengths, int count)
{
    // Lengths below 0 (or not numbers) cover nothing.
    double elements[6] = {};
    double period = 0.0;
    for (int i = 0; i < count; ++i) {
        elements[i] = lengths[i] > 0.0 ? lengths[i] : 0.0;
        period += elements[i];
    }
    Period = period;
    const double dx = double(bx) - ax;
    const double dy = double(by) - ay;
    const double length = std::hypot(dx, dy);
    if (!(period >= kMinPeriod) || !std::isfinite(period)) {
        Solid(ax, ay, bx, by);
        return;
    }

    double phase = std::isfinite(Phase) && Phase > 0.0 ? Phase : 0.0;
    if (phase > period) {
        phase = std::fmod(phase, period);
        if (phase == 0.0)  // a phase at the end of a period stays there
            phase = period;
    }
    const double oldPhase = phase;

    // The unit vector of the direction (along +x for a piece of no length).
    const double ux = length > 0.0 ? dx / length : 1.0;
    const double uy = length > 0.0 ? dy / length : 0.0;
    // Distance along the piece up to which the pattern is walked; beyond it
    // (only for absurd lengths) the piece is finished solid.
    const double budget = period * (kMaxElementsPerPiece / count);
    const double patterned = std::min(length, budget);

    try {
        Target->MoveTo(ax, ay);
        // The element holding the phase, and how much of it is left.
        int i = 0;
        double rest = 0.0;
        if (phase < period) {
            double sum = 0.0;
            while (i < count - 1 && sum + elements[i] <= phase) {
                sum += elements[i];
                ++i;
            }
            rest = sum + elements[i] - phase;
        } else {
            i = count - 1;  // nothing left of this period
        }
        double covered = 0.0;
        for (;;) {
            const double next = covered + rest;
            const bool drawn = i % 2 == 0;
            if (next > patterned) {
                if (drawn) {
                    if (patterned == length)
                        Target->LineTo(bx, by);
                    else
                        Target->LineTo(Pixel(ax + ux * patterned), Pixel(ay + uy * patterned));
                }
                break;
            }
            const double px = ax + ux * next;
            const double py = ay + uy * next;
            if (rest > 0.0) {
                if (drawn)
                    Target->LineTo(Pixel(px), Pixel(py));
                else
                    Target->MoveTo(Pixel(px), Pixel(py));
            }
            covered = next;
            i = (i + 1) % count;
            rest = elements[i];
        }
        if (patterned < length) {
            Target->MoveTo(Pixel(ax + ux * patterned), Pixel(ay + uy * patterned));
            Target->LineTo(bx, by);
        }
    } catch (const std::exception&) {
        // A failing target ends the piece; the phase stays as it was.
        return;
    }

    const double total = oldPhase + length;
    const double left = std::fmod(total, period);
    Phase = left == 0.0 ? 0.0 : total;
}

template class TDPrnStyleLine<DrawingSurface>;
template class TDPrnStyleLine<MappedSurface>;
template class TDPrnStyleLine<EmfRecorder>;
