#pragma once
// The line types of the output canvases drawn as explicit segments of a
// solid pen: every dash is one MoveTo/LineTo pair on the target, every gap a
// pen move, so that the pattern scales with the pen width and comes out the
// same on a printer tile, in a BMP file and in a metafile (other programs
// ignore the dash styles of metafile pens). The position in the pattern
// (the phase) is carried from piece to piece, so that a polyline or an arc
// drawn as many short steps shows one continuous pattern.
//
// Device is the target: MappedSurface (printer tiles), EmfRecorder
// (metafiles) or DrawingSurface; it needs Pen(), SetPenStyle, MoveTo and
// LineTo.

struct LineTypePattern;

template <class Device>
class TDPrnStyleLine {
public:
    TDPrnStyleLine() { Init(); }

    // Type 1, long 10, short 2, medium 5, gap 2, phase and period 0, pen
    // position (0, 0); the target is kept.
    void Init();
    // Line type -1..14: -1 and 0 nothing; 1, 10, 13, 14 solid; 2 dotted;
    // 3 and 11 dashed; 4 long dashes; 5 and 12 chain; 6 long chain; 7 double
    // chain; 8 long double chain; 9 fine dots. Any other type draws solid and
    // leaves the pen position where it was.
    void SetType(int type) { Type = type; }
    void SetLongLength(double v) { LongLength = v; }
    void SetShortLength(double v) { ShortLength = v; }
    void SetMediumLength(double v) { MediumLength = v; }
    void SetGapLength(double v) { GapLength = v; }
    // 0 restarts the pattern at the beginning of its first element.
    void SetPhase(double v) { Phase = v; }

    // Draws from the pen position (truncated to whole pixels) to the device
    // point (x, y) in the pattern of Type, with the target's pen made solid.
    void LineTo(int x, int y);

    // The pattern walkers; start and end in whole device pixels.
    void DashTo(int ax, int ay, double dash, double gap, int bx, int by);
    void ChainTo(int ax, int ay, double shortLength, double gap, double longLength, int bx, int by);
    void DoubleChainTo(int ax, int ay, double shortLength, double gap, double longLength, int bx, int by);

    int Type = 1;
    double LongLength = 10.0;  // device pixels
    double ShortLength = 2.0;
    double MediumLength = 5.0;
    double GapLength = 2.0;
    double Phase = 0.0;   // distance covered in the current period
    double Period = 0.0;  // length of the last period walked
    // During a piece the pen position in device pixels; between primitives
    // the owning canvas keeps its current world point here.
    double PenX = 0.0;
    double PenY = 0.0;
    Device* Target = nullptr;  // not owned

private:
    // Draws the piece in the pattern's cycle, solid when it has none.
    void Stroke(int ax, int ay, int bx, int by, const LineTypePattern& pattern);
    // Walks the period's elements (drawn, skipped, drawn, ...) from a to b.
    void Walk(int ax, int ay, int bx, int by, const double* elements, int count);
    // One solid line from a to b; the pen position is not changed.
    void Solid(int ax, int ay, int bx, int by);
};
