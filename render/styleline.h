#pragma once
// Dash patterns of the screen canvas: every patterned segment is cut into
// dashes here, in pixels, with the position in the pattern carried from one
// segment to the next so that a curve drawn as many short steps shows an even
// pattern.

class DrawingSurface;

// What a line type draws from one point to the next: the one table of line
// types that the screen's and the output canvases' pattern walkers share.
struct LineTypePattern {
    enum class Kind {
        Nothing,  // -1 and 0
        Solid,    // 1, 10, 13, 14
        Dashed,   // 2 to 9: the cycle below
        Unknown,  // any other type: drawn solid, the pen position kept
    };
    Kind kind = Kind::Solid;
    // The cycle's lengths (drawn, skipped, drawn, ...): 2 for dashes, 4 for
    // a chain, 6 for a double chain. 0 when the lengths show no pattern and
    // the piece is drawn solid (a dashed type all the same).
    int count = 0;
    double elements[6] = {};
};

// Line type -1..14 for the given lengths: 2 short dashes; 3 and 11 medium
// dashes; 4 long dashes (twice medium); 5 and 12 chain; 6 long chain (twice
// long); 7 double chain; 8 long double chain; 9 dots (1 pixel, 1.5 gaps).
// The short and medium dashes are shortened by shrink, what the pen's round
// ends add to each drawn dash.
LineTypePattern PatternOfLineType(int type, double longDash, double shortDash, double mediumDash, double gap,
                                  double shrink);
// The cycles the walkers take: solid (count 0) when dash and gap are both 0
// or less, a chain when its gap and short dash are both 0.
LineTypePattern DashPattern(double dash, double gap);
LineTypePattern ChainPattern(double longDash, double gap, double shortDash);
LineTypePattern DoubleChainPattern(double longDash, double gap, double shortDash);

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
    // Whether LineTo draws Type as one plain solid line (whatever the dash
    // lengths and the pen width).
    bool DrawsSolid() const { return IsSolidType(Type); }
    // Whether a line type is drawn without a pattern.
    static bool IsSolidType(int lineType)
    {
        return lineType == 1 || lineType == 10 || lineType == 13 || lineType == 14;
    }

    // The pattern walkers: A is the start, B the end, in pixels.
    void DashTo(DrawingSurface* canvas, int ax, int ay, int bx, int by, double dash, double gap);
    void ChainTo(DrawingSurface* canvas, int ax, int ay, int bx, int by, double longDash, double gap,
                 double shortDash);
    void DoubleChainTo(DrawingSurface* canvas, int ax, int ay, int bx, int by, double longDash, double gap,
                       double shortDash);

private:
    // Draws the piece in the pattern's cycle, solid when it has none.
    void Stroke(DrawingSurface* canvas, int ax, int ay, int bx, int by, const LineTypePattern& pattern);
    // Walks the cycle of n elements (drawn, skipped, drawn, ...).
    void Walk(DrawingSurface* canvas, int ax, int ay, int bx, int by, const double* elements, int n);
};
