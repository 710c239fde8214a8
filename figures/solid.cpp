/*
 * Keeps a filled quadrilateral and carries it through drawing, printing, picking, editing and its
 * text record. Drawing and editing copy the corners into a small pair of arrays, so that one loop
 * can scale, turn and shift them; a drawing paints the changed copy, while an edit writes it back
 * and then recomputes the box. Edits call WillChange before they touch a field. Printer and
 * metafile share one templated path, which differs from the screen path in its pen width and in
 * the line types it skips. Only two corners carry vertex flags, and these stand for the whole
 * solid.
 */
#include "figures/solid.h"

#include "figures/records.h"
#include "geometry/hittest.h"
#include "geometry/measures.h"
#include "geometry/polygons.h"
#include "geometry/quadmap.h"
#include "output/metacanvas2d.h"
#include "output/prncanvas2d.h"
#include "platform/colortext.h"
#include "platform/numtext.h"
#include "render/canvas2d.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// The four corners in the order of the fields and of FillQuad's arguments:
// 1, 4, 2, 3.
struct Corners {
    // Index i of both arrays belongs to one corner, so index 1 is corner4 and not corner2. A loop
    // over 0 to 3 may treat the corners alike, but must not rearrange one array without the other.
    double x[4];
    double y[4];
};

// Gives a copy, so printing and previews can move the points without touching the figure.
// StoreCorners is the inverse and has to keep the same order, or each edit would swap corners.
Corners CornersOf(const TSolid& s)
{
    return Corners{{s.corner1.x, s.corner4.x, s.corner2.x, s.corner3.x},
                   {s.corner1.y, s.corner4.y, s.corner2.y, s.corner3.y}};
}

// Writes coordinates only, so the vertex flags of corner1 and corner4 survive an edit.
void StoreCorners(TSolid& s, const Corners& c)
{
    s.corner1.x = c.x[0];
    s.corner1.y = c.y[0];
    s.corner4.x = c.x[1];
    s.corner4.y = c.y[1];
    s.corner2.x = c.x[2];
    s.corner2.y = c.y[2];
    s.corner3.x = c.x[3];
    s.corner3.y = c.y[3];
}

// Works for any canvas class whose FillQuad takes eight coordinates, so screen, printer and
// metafile get their corner order from one place.
template <class Canvas>
void FillCorners(Canvas* canvas, const Corners& c)
{
    // FillQuad fills its corners in the order 1, 3, 4, 2 of its arguments,
    // which is the solid's polygon 1, 2, 3, 4.
    canvas->FillQuad(c.x[0], c.y[0], c.x[1], c.y[1], c.x[2], c.y[2], c.x[3], c.y[3]);
}

// Pen (no outline) and brush in the pen colour, both literal.
void SetUpScreen(const TSolid& s, TDCanvas2d* canvas)
{
    canvas->SetPenRGB(static_cast<TColor>(s.penColor));
    canvas->SetPenStyle(-1);
    canvas->SetBrushRGB(static_cast<TColor>(s.penColor));
    canvas->SetBrushStyle(1);
    // Draw replaces this width when true widths are asked for, so its own SetPenWidth has to come
    // after this set-up.
    canvas->SetPenWidth(1.0);
}

// The pen width goes out as the figure holds it, without the multiplication by the canvas scale
// that Draw makes for the screen.
template <class Canvas>
void OutputSolid(const TSolid& s, Canvas* canvas, const Corners& c)
{
    canvas->SetPenWidth(s.penWidth);
    canvas->SetPenRGB(static_cast<TColor>(s.penColor));
    canvas->SetPenStyle(-1);
    canvas->SetBrushRGB(static_cast<TColor>(s.penColor));
    canvas->SetBrushStyle(1);
    FillCorners(canvas, c);
}

template <class Canvas>
void PrintSolid(const TSolid& s, Canvas* canvas)
{
    if (canvas == nullptr || s.lineType == 9)
        return;
    OutputSolid(s, canvas, CornersOf(s));
}

// Placed printing: corners scaled and turned about the origin, then moved.
template <class Canvas>
void PrintSolidPlaced(const TSolid& s, Canvas* canvas, double dx, double dy, double sx, double sy,
                      double angle)
{
    // The test is for type 9 alone and does not depend on a width mode, unlike the one in Draw.
    if (canvas == nullptr || s.lineType == 9)
        return;
    Corners c = CornersOf(s);
    for (int i = 0; i < 4; ++i) {
        // Scaling and turning work about the origin, so the shift has to come last or it would be
        // scaled and turned as well. With sx = 2, dx = 10 and no turn, x = 2 goes to 4 and then to
        // 14; shifting first would give 24.
        ScalePoint(c.x[i], c.y[i], sx, sy);
        if (angle != 0.0)
            RotatePointRad(c.x[i], c.y[i], 0.0, 0.0, angle);
        TranslatePoint(c.x[i], c.y[i], dx, dy);
    }
    OutputSolid(s, canvas, c);
}

// Shared by the preview and the edit, so both put the corners in the same place. The order is
// scale, turn, shift, the first two about (cx, cy): with cx = 10, sx = 2, dx = 5 and no turn, x =
// 12 goes to 14 and then to 19.
void TransformCorners(Corners& c, double cx, double cy, double dx, double dy, double sx, double sy,
                      double angle)
{
    for (int i = 0; i < 4; ++i) {
        ScalePointAbout(c.x[i], c.y[i], cx, cy, sx, sy);
        // At an angle of exactly zero the rotation is left out, so the coordinates take no
        // rounding from it.
        if (angle != 0.0)
            RotatePointRad(c.x[i], c.y[i], cx, cy, angle);
        TranslatePoint(c.x[i], c.y[i], dx, dy);
    }
}

// The fill value of a record. The writer writes the 32-bit pattern as an
// unsigned decimal (-1 as 4294967295), so the reader takes that form back
// besides the signed one; anything else gives 1.
std::int32_t ReadFillValue(std::string_view text)
{
    std::int32_t value = 0;
    if (TryStrToInt(text, value))
        return value;
    // Reached when the text is no signed 32-bit integer. 4294967295 passes the range test and the
    // two casts turn it into -1; 2147483648 becomes the lowest negative value. 2147483648.5 fails
    // the whole-number test and 12.5 the lower limit, so both give 1.
    double pattern = 0.0;
    if (TryStrToFloat(text, pattern) && pattern >= 2147483648.0 && pattern <= 4294967295.0 &&
        pattern == std::floor(pattern))
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(pattern));
    return 1;
}

// Counts the whole list, including figures put there by earlier calls. Without a list the result
// is 0, even when the solid has just been selected.
int CountOf(const TList* sel)
{
    return sel != nullptr ? static_cast<int>(sel->size()) : 0;
}

}  // namespace

// ------------------------------------------------------------ construction

TSolid::TSolid()
{
    SetKind(ZukeiKind::Solid);
}

// corner1 and corner4 are rebuilt from their coordinates alone, which is what leaves the source's
// vertex flags behind; corner2 and corner3 are taken over whole in the initialiser list.
TSolid::TSolid(const TSolid& source)
    : TOutputFigure<TSolid>(source), corner2(source.corner2), corner3(source.corner3), fill(source.fill)
{
    SetKind(ZukeiKind::Solid);
    corner1 = MakeXY(source.corner1.x, source.corner1.y);
    corner4 = MakeXY(source.corner4.x, source.corner4.y);
}

TSolid::~TSolid() = default;

void TSolid::UpdateBounds(TGroup*)
{
    // The box of the corners, so that a container holding the solid joins
    // the solid where it lies, not at the origin.
    const Corners c = CornersOf(*this);
    // The corners may lie in any order or cross, so each side of the box is searched among all
    // four. The x values 3, -1, 5, 0 give left = -1 and width = 6.
    const double minX = std::min({c.x[0], c.x[1], c.x[2], c.x[3]});
    const double maxX = std::max({c.x[0], c.x[1], c.x[2], c.x[3]});
    const double minY = std::min({c.y[0], c.y[1], c.y[2], c.y[3]});
    const double maxY = std::max({c.y[0], c.y[1], c.y[2], c.y[3]});
    left = minX;
    top = minY;
    width = maxX - minX;
    height = maxY - minY;
}

// ------------------------------------------------------------------ screen

void TSolid::Draw(TDCanvas2d* canvas, TGroup*, bool trueWidth)
{
    if (canvas == nullptr)
        return;
    SetUpScreen(*this, canvas);
    if (trueWidth) {
        // This return comes after the canvas has received pen and brush, but before anything is
        // painted. Without trueWidth the line type is not looked at.
        if (lineType > 8)
            return;
        // The absolute value keeps the width from turning negative with the sign of ScaleY: a pen
        // of 0.5 at a scale of -4 gives 2.
        canvas->SetPenWidth(std::fabs(penWidth * canvas->ScaleY));
    }
    FillCorners(canvas, CornersOf(*this));
}

// Shows where an edit would put the solid: only the copy moves, and the stored corners and box
// stay. The trueWidth argument is ignored, so the pen keeps width 1 and no line type is skipped.
void TSolid::DrawTransformed(TDCanvas2d* canvas, TGroup*, double cx, double cy, double dx, double dy,
                             double sx, double sy, double angle, bool)
{
    if (canvas == nullptr)
        return;
    Corners c = CornersOf(*this);
    TransformCorners(c, cx, cy, dx, dy, sx, sy, angle);
    SetUpScreen(*this, canvas);
    FillCorners(canvas, c);
}

void TSolid::DrawThin(TDCanvas2d* canvas, TGroup* blockDefs)
{
    Draw(canvas, blockDefs, false);
}

// ---------------------------------------------------------------- printing

template <class Canvas>
void TSolid::Output(Canvas* canvas, const TOutputPlacement* placed)
{
    // The choice is made by the pointer alone, so a placement with zero shift and angle still
    // takes the placed path. Both branches test the canvas for null themselves.
    if (placed != nullptr)
        PrintSolidPlaced(*this, canvas, placed->dx, placed->dy, placed->sx, placed->sy, placed->angle);
    else
        PrintSolid(*this, canvas);
}

// The body of Output is in this source file, so other files can link only to the versions
// instantiated here. A further canvas class needs its own line.
template void TSolid::Output(TDPrnCanvas2d*, const TOutputPlacement*);
template void TSolid::Output(TDMetaCanvas2d*, const TOutputPlacement*);

// --------------------------------------------------------------- selection

int TSolid::SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                                 TGroup* blockDefs)
{
    // A rectangle cannot take single corners of a solid, so the vertex selection uses the same
    // test and sets the same pair of flags.
    return SelectInRect(sel, x1, y1, x2, y2, false, blockDefs);
}

int TSolid::SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool, TGroup*)
{
    // The flags are cleared before the test, so a miss leaves none from an earlier selection. The
    // selected byte is not cleared: a miss keeps its former value.
    corner1.selected = 0;
    corner4.selected = 0;
    const TAQuad quad = MakeTAQuad(corner1.x, corner1.y, corner4.x, corner4.y, corner2.x, corner2.y,
                                   corner3.x, corner3.y);
    if (QuadInBox(quad, MakeTABox(x1, y1, x2, y2))) {
        corner1.selected = 1;
        corner4.selected = 1;
        selected = 1;
        if (sel != nullptr)
            sel->push_back(this);
    }
    return CountOf(sel);
}

TZukei* TSolid::HitTest(double x, double y, double, bool, int, bool, TGroup*)
{
    corner1.selected = 0;
    corner4.selected = 0;
    // The polygon that FillQuad paints: 1, 2, 3, 4.
    const XY polygon[4] = {MakeXY(corner1.x, corner1.y), MakeXY(corner2.x, corner2.y),
                           MakeXY(corner3.x, corner3.y), MakeXY(corner4.x, corner4.y)};
    // The storage order 1, 4, 2, 3 would not do here. For corners 1 to 4 at (0,0), (1,0), (1,1),
    // (0,1) it describes a bow tie, and the point (0.5, 0.9) would be missed although it is
    // painted.
    if (PointInXYPolygonEvenOdd(MakeXY(x, y), polygon, 4) == 0)
        return nullptr;
    // A hit marks the vertices but leaves the selected byte alone, unlike SelectInRect.
    corner1.selected = 1;
    corner4.selected = 1;
    return this;
}

// ------------------------------------------------------------------- edits

void TSolid::Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                       int, TGroup* blockDefs)
{
    WillChange();
    Corners c = CornersOf(*this);
    TransformCorners(c, cx, cy, dx, dy, sx, sy, angle);
    StoreCorners(*this, c);
    // The box is derived from the stored corners, so this has to follow StoreCorners.
    UpdateBounds(blockDefs);
}

void TSolid::Deform(const double src[8], const double dst[8])
{
    WillChange();
    // With either array missing the corners stay as they are, and only the box is computed again.
    if (src != nullptr && dst != nullptr) {
        Corners c = CornersOf(*this);
        for (int i = 0; i < 4; ++i) {
            double t1 = 0.0, t2 = 0.0, t3 = 0.0, t4 = 0.0;
            // Each corner is described by four parameters within the source quadrilateral and
            // rebuilt from them in the destination one. The corners are handled independently, so
            // one that cannot be rebuilt does not stop the others.
            QuadEdgeParams(c.x[i], c.y[i], src[0], src[1], src[2], src[3], src[4], src[5], src[6],
                           src[7], t1, t2, t3, t4);
            PointFromQuadEdgeParams(t1, t2, t3, t4, dst[0], dst[1], dst[2], dst[3], dst[4], dst[5],
                                    dst[6], dst[7], c.x[i], c.y[i]);  // unchanged when it fails
        }
        StoreCorners(*this, c);
    }
    UpdateBounds(nullptr);
}

void TSolid::Mirror(const TALine* axis, TGroup* blockDefs)
{
    WillChange();
    if (axis == nullptr)
        return;
    Corners c = CornersOf(*this);
    for (int i = 0; i < 4; ++i) {
        double x = 0.0;
        double y = 0.0;
        // The result goes into locals, so both old coordinates stay readable until the new pair is
        // complete. Mirroring reverses the turning sense of the polygon, but neither the box nor
        // the even-odd pick depends on that sense.
        MirrorPoint(*axis, x, y, c.x[i], c.y[i]);
        c.x[i] = x;
        c.y[i] = y;
    }
    StoreCorners(*this, c);
    UpdateBounds(blockDefs);
}

// ---------------------------------------------------------- snap, vertices

TZukei* TSolid::CollectSnapTargets(TPointList*, TLineList*, TArcList*, TList*, TList*, double, double,
                                   double, TGroup*)
{
    return nullptr;
}

// Tests all four corners, also the two without a flag, and marks nothing. With a tolerance of 0 it
// finds nothing, since no distance is below 0.
TZukei* TSolid::HitVertex(double x, double y, double tol, bool, TGroup*)
{
    const Corners c = CornersOf(*this);
    for (int i = 0; i < 4; ++i)
        if (PointDistance(x, y, c.x[i], c.y[i]) < tol)
            return this;
    return nullptr;
}

void TSolid::SelectAllVertices(bool on)
{
    corner1.selected = on ? 1 : 0;
    corner4.selected = on ? 1 : 0;
}

// ------------------------------------------------------------------ record

void TSolid::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    if (KeyIs(key, "x1"))
        corner1.x = ReadReal(value, 0.0);
    else if (KeyIs(key, "y1"))
        corner1.y = ReadReal(value, 0.0);
    else if (KeyIs(key, "x4"))
        corner4.x = ReadReal(value, 0.0);
    else if (KeyIs(key, "y4"))
        corner4.y = ReadReal(value, 0.0);
    else if (KeyIs(key, "x2"))
        corner2.x = ReadReal(value, 0.0);
    else if (KeyIs(key, "y2"))
        corner2.y = ReadReal(value, 0.0);
    else if (KeyIs(key, "x3"))
        corner3.x = ReadReal(value, 0.0);
    else if (KeyIs(key, "y3"))
        corner3.y = ReadReal(value, 0.0);
    else if (KeyIs(key, "fill"))
        fill = ReadFillValue(value);
    // The base class gets every key, including those matched above, so the attributes common to
    // figures need no branch here.
    TZukei::ReadProperty(key, value);
    // Computed after each key, so the keys may come in any order. Until the last corner has been
    // read, the box still includes the earlier values of the missing ones.
    UpdateBounds(nullptr);
}

// The corners go out in their storage order, but ReadProperty finds them by name and does not rely
// on it.
void TSolid::Write(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    WriteTagLine(out, indent, "solid");
    WriteRealKey(out, indent, "x1", corner1.x);
    WriteRealKey(out, indent, "y1", corner1.y);
    WriteRealKey(out, indent, "x4", corner4.x);
    WriteRealKey(out, indent, "y4", corner4.y);
    WriteRealKey(out, indent, "x2", corner2.x);
    WriteRealKey(out, indent, "y2", corner2.y);
    WriteRealKey(out, indent, "x3", corner3.x);
    WriteRealKey(out, indent, "y3", corner3.y);
    WriteUnsignedKey(out, indent, "fill", fill);
    WriteCommon(out, indent);
}

// ---------------------------------------------------- operations of TSolid

void TSolid::Reserved57() {}

double TSolid::GetX1() const
{
    return corner1.x;
}

double TSolid::GetY1() const
{
    return corner1.y;
}

double TSolid::GetX4() const
{
    return corner4.x;
}

double TSolid::GetY4() const
{
    return corner4.y;
}

double TSolid::GetX2() const
{
    return corner2.x;
}

double TSolid::GetY2() const
{
    return corner2.y;
}

double TSolid::GetX3() const
{
    return corner3.x;
}

double TSolid::GetY3() const
{
    return corner3.y;
}

std::int32_t TSolid::GetFill() const
{
    return fill;
}

// Like the corner setters below, this leaves the box alone. After a series of them UpdateBounds
// has to run before left, top, width and height fit the new corners.
void TSolid::SetX1(double value)
{
    WillChange();
    corner1.x = value;
}

void TSolid::SetY1(double value)
{
    WillChange();
    corner1.y = value;
}

void TSolid::SetX4(double value)
{
    WillChange();
    corner4.x = value;
}

void TSolid::SetY4(double value)
{
    WillChange();
    corner4.y = value;
}

void TSolid::SetX2(double value)
{
    WillChange();
    corner2.x = value;
}

void TSolid::SetY2(double value)
{
    WillChange();
    corner2.y = value;
}

void TSolid::SetX3(double value)
{
    WillChange();
    corner3.x = value;
}

void TSolid::SetY3(double value)
{
    WillChange();
    corner3.y = value;
}

void TSolid::SetFill(std::int32_t value)
{
    WillChange();
    fill = value;
}
