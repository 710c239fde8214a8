#pragma once
// TOutputFigure: the copy and the output calls (printer and metafile, in
// place and placed) of a figure that puts itself on both output canvases
// with one body of code over the canvas type, said once.

#include "figures/leaffigure.h"

// How a block places a figure on an output canvas: moved, scaled and turned.
struct TOutputPlacement {
    double dx = 0.0, dy = 0.0, sx = 1.0, sy = 1.0, angle = 0.0;
};

// Figure (derived from this, a friend of it) supplies a copy constructor and
//   template <class Canvas> void Output(Canvas* canvas, const TOutputPlacement* placed);
// which draws the figure in place when placed is null; it is defined in the
// figure's source and instantiated there for TDPrnCanvas2d and
// TDMetaCanvas2d.
template <class Figure>
class TOutputFigure : public TLeafFigure {
public:
    TZukei* Clone() const override { return new Figure(static_cast<const Figure&>(*this)); }
    void Print(TDPrnCanvas2d* canvas, TGroup*, int) override { Self().Output(canvas, nullptr); }
    void PrintPlaced(TDPrnCanvas2d* canvas, TGroup*, double dx, double dy, double sx, double sy, double angle,
                     int) override
    {
        const TOutputPlacement placed{dx, dy, sx, sy, angle};
        Self().Output(canvas, &placed);
    }
    void DrawToMetafile(TDMetaCanvas2d* canvas, TGroup*, int) override { Self().Output(canvas, nullptr); }
    void DrawToMetafilePlaced(TDMetaCanvas2d* canvas, TGroup*, double dx, double dy, double sx, double sy,
                              double angle, int) override
    {
        const TOutputPlacement placed{dx, dy, sx, sy, angle};
        Self().Output(canvas, &placed);
    }

protected:
    TOutputFigure() = default;
    TOutputFigure(const TOutputFigure& source) = default;

private:
    Figure& Self() { return static_cast<Figure&>(*this); }
};
