/*
 * Implements a point figure, from drawing on the screen, on paper and in metafiles to picking,
 * editing and its record. The position in point is the one source: the bounding box is derived
 * from it, and drawing works on copies of the coordinates. Edits of the position call WillChange
 * before the first change and bring the box into line afterwards. Screen drawing meets in
 * ScreenPoint, printing and metafile output in OutputPoint, so the look of the point is decided in
 * those two places.
 */
#include "figures/ten.h"

#include "figures/records.h"
#include "geometry/hittest.h"
#include "geometry/measures.h"
#include "geometry/quadmap.h"
#include "output/metacanvas2d.h"
#include "output/prncanvas2d.h"
#include "platform/colortext.h"
#include "render/canvas2d.h"

namespace {

// The transform of the edits and of the screen preview: scale about
// (cx, cy), rotate about it when the angle is not 0, then move.
void TransformPoint(double& x, double& y, double cx, double cy, double dx, double dy, double sx,
                    double sy, double angle)
{
    // The move comes last so that dx and dy are neither scaled nor turned. With (3, 1) scaled by 2
    // about (1, 1), angle 0 and dx 10, the steps give (5, 1), then (15, 1); moving first would
    // give (25, 1).
    ScalePointAbout(x, y, cx, cy, sx, sy);
    if (angle != 0.0)
        RotatePointRad(x, y, cx, cy, angle);
    TranslatePoint(x, y, dx, dy);
}

// The disc, or the selected look (when selectedLook), at (x, y) on the
// screen.
void ScreenPoint(const TTen& p, TDCanvas2d* canvas, double x, double y, bool selectedLook)
{
    // Only the centre is tested, so a disc whose centre lies just outside the window is left out
    // whole, even where its edge would reach in.
    const TABox window = MakeTABox(canvas->Window.left, canvas->Window.bottom, canvas->Window.right,
                                   canvas->Window.top);
    if (!PointInBox(MakeTAPoint(x, y), window))
        return;
    if (!selectedLook) {
        canvas->SetPenMode(pmCopy);
        // A solid pen of a pixel, whatever the figure drawn before left.
        canvas->SetPenStyle(1);
        canvas->SetPenColor(kLiteralColorIndex, static_cast<TColor>(p.penColor));
        canvas->DrawPointMark(x, y);
        return;
    }
    // The selected look uses the overlay calls alone, which keeps the rendered picture as it was.
    canvas->SetOverlayPenMode(pmCopy);
    canvas->SetOverlayPenRGB(clGreen);
    if (canvas->PreviewMode) {
        canvas->SetOverlayBrushRGB(clGreen);
        canvas->SetOverlayBrushStyle(0);
        canvas->SetOverlayPenStyle(1);
        canvas->DrawHandle(4, x, y);
    } else {
        // Reached only through DrawTransformed, since Draw asks for the selected look in preview
        // mode alone.
        canvas->DrawOverlayPointMark(x, y);
    }
}

// One body serves both output canvases. There is no window test and no selected look here, and the
// null test covers placed output too.
template <class Canvas>
void OutputPoint(const TTen& p, Canvas* canvas, double x, double y)
{
    if (canvas == nullptr)
        return;
    canvas->SetPenColor(kLiteralColorIndex, static_cast<TColor>(p.penColor));
    canvas->DrawPointMark(x, y);
}

// Placed printing: scaled and turned about the origin, then moved.
template <class Canvas>
void OutputPointPlaced(const TTen& p, Canvas* canvas, double dx, double dy, double sx, double sy,
                       double angle)
{
    // Copies, because output must not move the figure. The pivot is the origin, unlike
    // TransformPoint with its centre: (3, 1) at scale 2, angle 0 and dx 10 lands on (16, 2).
    double x = p.point.x;
    double y = p.point.y;
    ScalePoint(x, y, sx, sy);
    if (angle != 0.0)
        RotatePointRad(x, y, 0.0, 0.0, angle);
    TranslatePoint(x, y, dx, dy);
    OutputPoint(p, canvas, x, y);
}

// Gives 0 without a list, so a caller passing null cannot tell from the count whether the point
// was selected.
int CountOf(const TList* sel)
{
    return sel != nullptr ? static_cast<int>(sel->size()) : 0;
}

}  // namespace

// ------------------------------------------------------------ construction

TTen::TTen()
{
    kind = ZukeiKind::Point;
}

TTen::TTen(const TTen& source)
    : TOutputFigure<TTen>(source), userPointer(source.userPointer), userInt(source.userInt)
{
    kind = ZukeiKind::Point;
    point.x = source.point.x;
    point.y = source.point.y;
    point.z = source.point.z;
    point.u = source.point.u;
    point.v = source.point.v;
}

// Nothing is freed through userPointer, and a copied point holds the same address, so what it
// refers to stays the caller's to manage.
TTen::~TTen() = default;

// Needs no block definitions, which is why Deform and ReadProperty can pass null.
void TTen::UpdateBounds(TGroup*)
{
    left = point.x;
    top = point.y;
    width = 0.0;
    height = 0.0;
}

// ------------------------------------------------------------------ screen

void TTen::Draw(TDCanvas2d* canvas, TGroup*, bool)
{
    // The rendered picture holds a point whether it is selected or not (its
    // selected look is drawn over the picture, in preview): a picture drawn
    // again in part while it is selected must not lose it.
    if (canvas != nullptr)
        ScreenPoint(*this, canvas, point.x, point.y, selected != 0 && canvas->PreviewMode);
}

// Runs the same TransformPoint as Transform, but on copies, so the preview shows the place where
// the edit with equal arguments would put the point.
void TTen::DrawTransformed(TDCanvas2d* canvas, TGroup*, double cx, double cy, double dx, double dy,
                           double sx, double sy, double angle, bool)
{
    if (canvas == nullptr)
        return;
    double x = point.x;
    double y = point.y;
    TransformPoint(x, y, cx, cy, dx, dy, sx, sy, angle);
    ScreenPoint(*this, canvas, x, y, selected != 0);
}

void TTen::DrawThin(TDCanvas2d* canvas, TGroup* blockDefs)
{
    Draw(canvas, blockDefs, false);
}

// ---------------------------------------------------------------- printing

template <class Canvas>
void TTen::Output(Canvas* canvas, const TOutputPlacement* placed)
{
    if (placed != nullptr)
        OutputPointPlaced(*this, canvas, placed->dx, placed->dy, placed->sx, placed->sy, placed->angle);
    else
        OutputPoint(*this, canvas, point.x, point.y);
}

// Output is defined in this source file and only declared in the header, so each canvas type used
// elsewhere needs its instantiation here; without it the program would not link.
template void TTen::Output(TDPrnCanvas2d*, const TOutputPlacement*);
template void TTen::Output(TDMetaCanvas2d*, const TOutputPlacement*);

// --------------------------------------------------------------- selection

int TTen::SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                               TGroup* blockDefs)
{
    return SelectInRect(sel, x1, y1, x2, y2, false, blockDefs);
}

// Selection only adds: a point outside keeps the state it had. The result is the length of the
// whole list, not the number added, so a list of 4 gives 5 on a hit and 4 on a miss.
int TTen::SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool, TGroup*)
{
    if (PointInBox(MakeTAPoint(point.x, point.y), MakeTABox(x1, y1, x2, y2))) {
        selected = 1;
        if (sel != nullptr)
            sel->push_back(this);
    }
    return CountOf(sel);
}

TZukei* TTen::HitTest(double x, double y, double tol, bool, int, bool, TGroup*)
{
    // With a tol of 0 nothing is hit, not even at the exact position.
    return PointDistance(x, y, point.x, point.y) < tol ? this : nullptr;
}

// ------------------------------------------------------------------- edits

void TTen::Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                     int, TGroup* blockDefs)
{
    WillChange();
    TransformPoint(point.x, point.y, cx, cy, dx, dy, sx, sy, angle);
    UpdateBounds(blockDefs);
}

// Expresses the point by four parameters relative to the edges of the src quadrilateral, then
// rebuilds it from the same parameters in dst. Each array holds four corners as x, y pairs.
void TTen::Deform(const double src[8], const double dst[8])
{
    WillChange();
    if (src != nullptr && dst != nullptr) {
        double t1 = 0.0, t2 = 0.0, t3 = 0.0, t4 = 0.0;
        QuadEdgeParams(point.x, point.y, src[0], src[1], src[2], src[3], src[4], src[5], src[6],
                       src[7], t1, t2, t3, t4);
        // The result goes through temporaries, so the point stays where it was when the mapping
        // fails.
        double x = point.x;
        double y = point.y;
        if (PointFromQuadEdgeParams(t1, t2, t3, t4, dst[0], dst[1], dst[2], dst[3], dst[4], dst[5],
                                    dst[6], dst[7], x, y)) {
            point.x = x;
            point.y = y;
        }
    }
    UpdateBounds(nullptr);
}

void TTen::Mirror(const TALine* axis, TGroup* blockDefs)
{
    WillChange();
    if (axis == nullptr)
        return;
    double x = 0.0;
    double y = 0.0;
    // Both mirrored coordinates are worked out from the old position before either is stored.
    MirrorPoint(*axis, x, y, point.x, point.y);
    point.x = x;
    point.y = y;
    UpdateBounds(blockDefs);
}

// ---------------------------------------------------------- snap, vertices

TZukei* TTen::CollectSnapTargets(TPointList* points, TLineList*, TArcList*, TList*, TList*, double x,
                                 double y, double tol, TGroup*)
{
    // In this negated form a distance that is not a number also counts as a miss.
    if (!(PointDistance(x, y, point.x, point.y) < tol))
        return nullptr;
    if (points != nullptr)
        points->push_back(MakeTAPoint(point.x, point.y));
    // The hit is reported even when the caller gave no list for the points.
    return this;
}

TZukei* TTen::HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs)
{
    return TTen::HitTest(x, y, tol, asUnit, 0, false, blockDefs);
}

void TTen::SelectAllVertices(bool on)
{
    point.attrFlag = on ? 1 : 0;
}

// Collects the position without selecting the point or touching its flag.
void TTen::CollectVerticesInRect(TVertexList* out, double x1, double y1, double x2, double y2, TGroup*,
                                 bool)
{
    if (out != nullptr && PointInBox(MakeTAPoint(point.x, point.y), MakeTABox(x1, y1, x2, y2)))
        out->push_back(MakeXY(point.x, point.y));
}

// ------------------------------------------------------------------ record

void TTen::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    if (KeyIsAnyCase(key, "x"))
        point.x = ReadReal(value, 0.0);
    else if (KeyIsAnyCase(key, "y"))
        point.y = ReadReal(value, 0.0);
    else if (KeyIsAnyCase(key, "z"))
        point.z = ReadReal(value, 0.0);
    // Every key goes on to the base as well, including the three handled above.
    TZukei::ReadProperty(key, value);
    // Refreshed after each key, so the keys may come in any order and the box matches the position
    // between them.
    UpdateBounds(nullptr);
}

void TTen::Write(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    // The keys match those ReadProperty takes. The values u, v, userPointer and userInt are not
    // among the keys written here.
    WriteTagLine(out, indent, "dot");
    WriteRealKey(out, indent, "x", point.x);
    WriteRealKey(out, indent, "y", point.y);
    WriteRealKey(out, indent, "z", point.z);
    WriteCommon(out, indent);
}

// ------------------------------------------------------ operations of TTen

void TTen::Reserved57() {}

double TTen::GetX() const
{
    return point.x;
}

double TTen::GetY() const
{
    return point.y;
}

void* TTen::GetUserPointer() const
{
    return userPointer;
}

int TTen::GetUserInt() const
{
    return userInt;
}

void TTen::SetX(double value)
{
    WillChange();
    point.x = value;
    // One assignment is enough, as the box has no extent and top does not depend on x.
    left = value;
}

void TTen::SetY(double value)
{
    WillChange();
    point.y = value;
    top = value;
}

void TTen::SetUserPointer(void* value)
{
    userPointer = value;
}

void TTen::SetUserInt(int value)
{
    WillChange();
    userInt = value;
}
