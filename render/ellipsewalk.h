#pragma once
// The points of an ellipse at start, start + step, start + 2 step, ...:
// the unit point is turned by the fixed step from one to the next, so that
// a point costs a few multiplications instead of two sines and cosines (the
// drift over the few hundred steps of one turn stays below 1e-13 of the
// radius, far below a pixel's rounding). The point is formed as
// EllipsePoint forms it. Used by the canvas's arcs and fills.

#include "geometry/turns.h"
#include "render/canvas2d.h"

#include <QPoint>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ellipse_walk {

// The sine and cosine of a: the values std::sin and std::cos give (the C
// library works both out in one routine, as the compiler's own joining of
// the two calls relies on), at the cost of one call, and none for no turn.
inline void SineCosine(double a, double& sine, double& cosine)
{
    if (a == 0.0) {
        sine = a;  // keeps the sign of a zero, as std::sin does
        cosine = 1.0;
        return;
    }
    ::sincos(a, &sine, &cosine);
}

// SineCosine, taken from `known` where it holds the angle.
inline void SineCosine(double a, double& sine, double& cosine, const KnownAngleTurns* known)
{
    Turn t;
    if (known != nullptr && known->Find(a, t)) {
        sine = t.s;
        cosine = t.c;
        return;
    }
    SineCosine(a, sine, cosine);
}

#if defined(__SSE2__)
// TDCanvas2d::PixelOf of a point whose two coordinates stand side by side
// (x first): the same operations in the same order on each, so the same
// pixels. Made once for a canvas whose view does not change meanwhile.
class PixelMap {
public:
    explicit PixelMap(const TDCanvas2d& c)
        : canvas_(c),
          windowCorner_(_mm_set_pd(c.Window.top, c.Window.left)),
          scale_(_mm_set_pd(c.ScaleY, c.ScaleX)),
          viewCorner_(_mm_set_pd(c.Viewport.top, c.Viewport.left))
    {
    }
    QPoint operator()(__m128d point) const
    {
        // RoundPixel's bound: mapped coordinates beyond it, or not a
        // number, go to PixelOf itself.
        constexpr double kLimit = 1073741824.0;
        const __m128d v = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(point, windowCorner_), scale_), viewCorner_);
        const __m128d within = _mm_and_pd(_mm_cmpge_pd(v, _mm_set1_pd(-kLimit)), _mm_cmple_pd(v, _mm_set1_pd(kLimit)));
        if (_mm_movemask_pd(within) != 3)
            return canvas_.PixelOf(_mm_cvtsd_f64(point), _mm_cvtsd_f64(_mm_unpackhi_pd(point, point)));
        // floor(v + 0.5): the truncation, one less where it lies above.
        const __m128d rounded = _mm_add_pd(v, _mm_set1_pd(0.5));
        const __m128i truncated = _mm_cvttpd_epi32(rounded);
        const __m128i above = _mm_shuffle_epi32(
            _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(truncated), rounded)), _MM_SHUFFLE(3, 3, 2, 0));
        const __m128i pixel = _mm_add_epi32(truncated, above);
        return QPoint(_mm_cvtsi128_si32(pixel), _mm_cvtsi128_si32(_mm_srli_si128(pixel, 4)));
    }

private:
    const TDCanvas2d& canvas_;
    __m128d windowCorner_, scale_, viewCorner_;
};
#endif

class EllipseWalk {
public:
    EllipseWalk(double cx, double cy, double r, double ratio, double rotation, double start, double step)
        : EllipseWalk(cx, cy, r, ratio, rotation, start, std::cos(step), std::sin(step))
    {
    }
    // With the cosine and sine of the step already known, and those of
    // the start or end where `known` holds them.
    EllipseWalk(double cx, double cy, double r, double ratio, double rotation, double start, double cosStep,
                double sinStep, const KnownAngleTurns* known = nullptr)
        : cx_(cx), cy_(cy), r_(r), ratio_(ratio), cs_(cosStep), ss_(sinStep), known_(known)
    {
        SineCosine(rotation, st_, ct_);
        SineCosine(start, sa_, ca_, known_);
    }
    void Point(double& x, double& y) const { At(ca_, sa_, x, y); }
    // Point i of steps: the next one, except that the last lies at end
    // exactly, computed directly.
    void StepTo(int i, int steps, double end, double& x, double& y)
    {
        if (i == steps) {
            double sine, cosine;
            SineCosine(end, sine, cosine, known_);
            At(cosine, sine, x, y);
            return;
        }
        const double ca = ca_ * cs_ - sa_ * ss_;
        sa_ = sa_ * cs_ + ca_ * ss_;
        ca_ = ca;
        At(ca_, sa_, x, y);
    }
#if defined(__SSE2__)
    // StepTo's points after the walk's present one (not the last), each
    // with its two coordinates side by side (x first), by the same
    // operations in the same order, so to the same bits. The walk itself
    // stays where it is.
    class SideBySide {
    public:
        explicit SideBySide(const EllipseWalk& w)
            : turn_(_mm_set_pd(w.sa_, w.ca_)),
              cs_(_mm_set1_pd(w.cs_)),
              ss_(_mm_set1_pd(w.ss_)),
              radii_(_mm_set_pd(w.ratio_ * w.r_, w.r_)),
              centre_(_mm_set_pd(w.cy_, w.cx_)),
              ct_(_mm_set1_pd(w.ct_)),
              st_(_mm_set1_pd(w.st_))
        {
        }
        __m128d Next()
        {
            const __m128d firstNegated = _mm_set_pd(0.0, -0.0);
            // (ca cs - sa ss, sa cs + ca ss): a difference is the sum with
            // the negated product.
            const __m128d across = _mm_shuffle_pd(turn_, turn_, 1);
            turn_ = _mm_add_pd(_mm_mul_pd(turn_, cs_), _mm_xor_pd(_mm_mul_pd(across, ss_), firstNegated));
            // (cx + r ca ct - ratio r sa st, cy + ratio r sa ct + r ca st)
            const __m128d along = _mm_mul_pd(radii_, turn_);
            const __m128d centred = _mm_add_pd(centre_, _mm_mul_pd(along, ct_));
            return _mm_add_pd(centred,
                              _mm_xor_pd(_mm_mul_pd(_mm_shuffle_pd(along, along, 1), st_), firstNegated));
        }

    private:
        __m128d turn_, cs_, ss_, radii_, centre_, ct_, st_;
    };
#endif
    // The pixels on the canvas of StepTo's points 1 to steps into
    // points[1] to points[steps], and the last point in (x, y): with SSE2
    // the two coordinates of a point side by side (most of a small
    // picture's arcs are a few such points), or one by one when
    // `sideBySide` is false.
    void PixelsTo(int steps, double end, const TDCanvas2d& c, QPoint* points, double& x, double& y,
                  bool sideBySide = true)
    {
        int i = 1;
#if defined(__SSE2__)
        if (sideBySide) {
            const PixelMap map(c);
            SideBySide next(*this);
            for (; i < steps; ++i)
                points[i] = map(next.Next());
        }
#else
        (void)sideBySide;
#endif
        for (; i <= steps; ++i) {
            StepTo(i, steps, end, x, y);
            points[i] = c.PixelOf(x, y);
        }
    }
    // Whether every point of the ellipse lies inside the box (x1 < x2,
    // y1 < y2), with room for rounding.
    bool Inside(double x1, double y1, double x2, double y2) const
    {
        const double reach = std::fabs(r_) * std::max(1.0, std::fabs(ratio_)) * (1.0 + 1e-9);
        return cx_ - reach > x1 && cx_ + reach < x2 && cy_ - reach > y1 && cy_ + reach < y2;
    }

private:
    void At(double ca, double sa, double& x, double& y) const
    {
        x = cx_ + r_ * ca * ct_ - ratio_ * r_ * sa * st_;
        y = cy_ + ratio_ * r_ * sa * ct_ + r_ * ca * st_;
    }

    double cx_, cy_, r_, ratio_, ct_, st_;
    double ca_, sa_, cs_, ss_;
    const KnownAngleTurns* known_;
};

}  // namespace ellipse_walk
