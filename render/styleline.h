#pragma once
// Dash patterns of the screen canvas: every patterned segment is cut into
// dashes here, in pixels, with the position in the pattern carried from one
// segment to the next so that a curve drawn as many short steps shows an even
// pattern.

class DrawingSurface;

class TDStyleLine {
public:
    // Line type -1..14: -1 and 0 nothing; 1, 10, 13, 14 solid; 2 short
    // dashes; 3 and 11 medium dashes; 4 long dashes; 5 and 12 chain; 6 long
    // chain; 7 double chain; 8 long double chain; 9 dots. Any other type is
    // solid and leaves PenPos where it was.
    int Type = 1;
    double LongDash = 10.0;   // pixels
    double ShortDash = 2.0;
    double MediumDash = 5.0;
    double Gap = 2.0;
    // Distance already walked into the pattern before the next segment.
    double Phase = 0.0;
    // Start of the next segment, in pixels.
    struct {
        double x = 0.0;
        double y = 0.0;
    } PenPos;

    void Init();
    void SetType(int type) { Type = type; }
    void SetLongDash(double v) { LongDash = v; }
    void SetShortDash(double v) { ShortDash = v; }
    void SetMediumDash(double v) { MediumDash = v; }
    void SetGap(double v) { Gap = v; }
    // 0 restarts the pattern at the beginning of its first dash.
    void SetPhase(double v) { Phase = v; }

    // Draws from PenPos to (x, y) on the surface in the pattern of Type; the
    // surface's pen style becomes solid (the dashing is done here).
    void LineTo(DrawingSurface* canvas, int x, int y);

    // The pattern walkers: A is the start, B the end, in pixels.
    void DashTo(DrawingSurface* canvas, int ax, int ay, int bx, int by, double dash, double gap);
    void ChainTo(DrawingSurface* canvas, int ax, int ay, int bx, int by, double longDash, double gap,
                 double shortDash);
    void DoubleChainTo(DrawingSurface* canvas, int ax, int ay, int bx, int by, double longDash, double gap,
                       double shortDash);

private:
    // Walks the cycle of n elements (drawn, skipped, drawn, ...).
    void Walk(DrawingSurface* canvas, int ax, int ay, int bx, int by, const double* elements, int n);
};
