/*
 * Keeps a list of vertices and draws it as an open line, a closed outline or a filled area, on
 * screen, printer and metafile. The geometry edits call WillChange, alter the vertices and end in
 * UpdateBounds, which derives the box, the corner angles and the texture frame that the screen
 * fill later reads; ClearVertices leaves those values as they were. Each vertex carries its own
 * flag: picking sets the flags, and Transform, Deform and Mirror move only flagged vertices,
 * whereas MoveOriginTo and FitToRect move the whole list. Records are read key by key and written
 * in one shared layout, with picture indexes renumbered when a figure goes to another document.
 */
#include "figures/polygon.h"
#include "platform/bandworkers.h"
#include "platform/files.h"
#include "figures/figurepictures.h"
#include "figures/picturefill.h"

#include "figures/records.h"
#include "figures/vertexpick.h"
#include "geometry/hittest.h"
#include "geometry/measures.h"
#include "geometry/polygons.h"
#include "geometry/quadmap.h"
#include "output/metacanvas2d.h"
#include "output/prncanvas2d.h"
#include "platform/ansistring.h"
#include "platform/colortext.h"
#include "platform/dibutils.h"
#include "platform/files.h"
#include "platform/jpegimage.h"
#include "platform/numtext.h"
#include "platform/pngimage.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/mixstream.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr double kPi = 3.141592653589793;

// The grey of layers that may not be edited.
constexpr TColor kLockedGrey = 0x808080;

// The vertices as the vertex picks take them: vertex i's place and its flag.
auto VertexPlaces(const std::vector<XY>& vertices)
{
    // The lambda holds a reference to the vector, not a copy, so it may be used only while the
    // polygon's list is alive. The index is not checked here.
    return [&vertices](int i) { return MakeTAPoint(vertices[std::size_t(i)].x, vertices[std::size_t(i)].y); };
}

auto VertexFlags(std::vector<XY>& vertices)
{
    // Returns a reference to the flag inside the vertex record, so a pick that writes through it
    // changes the polygon itself. That is why this helper takes the vector non-const while
    // VertexPlaces takes it const.
    return [&vertices](int i) -> std::uint8_t& { return vertices[std::size_t(i)].selected; };
}

// Scales, then turns, both about (cx, cy), and moves last. The order matters: moving first would
// shift the vertex against the centre, and with unequal sx and sy a turn before the scaling gives
// another shape. With centre (1, 1), sx 2, sy 1, no turn and dx 5, the vertex (3, 1) goes to (5,
// 1) and then to (10, 1).
void TransformVertex(XY& v, double cx, double cy, double dx, double dy, double sx, double sy,
                     double angle)
{
    // Scales of exactly 1 and an angle of exactly 0 are skipped, so a pure move puts no rounding
    // from those steps into the coordinates.
    if (sx != 1.0 || sy != 1.0)
        ScalePointAbout(v.x, v.y, cx, cy, sx, sy);
    if (angle != 0.0)
        RotatePointRad(v.x, v.y, cx, cy, angle);
    TranslatePoint(v.x, v.y, dx, dy);
}

// False when no part of the closed outline reaches into the canvas's
// window (also for a polygon without vertices).
bool MayShow(const TDCanvas2d* canvas, const std::vector<XY>& pts)
{
    const TABox window = MakeTABox(canvas->Window.left, canvas->Window.bottom, canvas->Window.right,
                                   canvas->Window.top);
    return PolygonVisibleInBox(pts.data(), static_cast<int>(pts.size()), window);
}

// The outline pen of the output canvases.
template <class Canvas>
void SetOutputPen(const TPolygon& p, Canvas* canvas)
{
    canvas->SetPenWidth(p.penWidth);
    canvas->SetPenColor(kLiteralColorIndex, static_cast<TColor>(p.penColor));
    canvas->SetPenStyle(p.lineType);
}

// Printer and metafile drawing; the two canvases have the same operations.
template <class Canvas>
void OutputPolygon(const TPolygon& p, Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    const XY* v = p.vertices.data();
    const int n = p.VertexCount();

    // Sets the pen for both cases before anything is drawn, because an open polygon is sent as a
    // polyline further down even with the outline off; the pen chosen here is then the one in
    // force.
    if (p.outlined != 0) {
        SetOutputPen(p, canvas);
    } else {
        canvas->SetPenWidth(0.0);
        canvas->SetPenColor(-1, 0);
        canvas->SetPenStyle(-1);
    }
    if (p.filled != 0) {
        canvas->SetBrushColor(kLiteralColorIndex, static_cast<TColor>(p.brushColor));
        canvas->SetBrushStyle(1);
    } else {
        canvas->SetBrushColor(-1, 0);
        canvas->SetBrushStyle(-1);
    }

    // Without a picture the fill comes from the brush colours. The second colour goes in before
    // the brush colour, the same order DrawPoints uses on screen, so both show the gradation in
    // the same direction.
    if (p.imageIndex < 0) {
        if (p.filled != 0) {
            const TColor brush = static_cast<TColor>(p.brushColor);
            // Kind 1 with one colour twice is a plain fill in that colour.
            if (p.gradationMode == 0 || p.brushColor == p.brushColor2)
                canvas->FillCornersGradient(v, n, brush, brush, 1);
            else
                canvas->FillCornersGradient(v, n, static_cast<TColor>(p.brushColor2), brush,
                                            p.gradationMode);
            // The outline follows the fill so that it lies on top of it, and it runs closed even
            // when closed is 0, as on screen.
            if (p.outlined != 0) {
                canvas->SetPenMode(pmCopy);
                SetOutputPen(p, canvas);
                canvas->DrawClosedCorners(v, n);
            }
        }
        if (p.closed != 0)
            canvas->DrawClosedCorners(v, n);
        else
            canvas->DrawVertexPolyline(v, n);
        return;
    }

    // A picture fills closed polygons only; an open one gets just its line, and the texture fields
    // are not looked at.
    if (p.closed == 0) {
        canvas->DrawVertexPolyline(v, n);
        return;
    }
    // A texture size of zero or less on either axis leaves out the picture but not the outline
    // below.
    if (p.textureWidth > 0.0 && p.textureHeight > 0.0)
        canvas->FillPolygonStyled(v, n, PictureFillOf(p));
    if (p.outlined != 0) {
        canvas->SetPenMode(pmCopy);
        SetOutputPen(p, canvas);
        canvas->DrawClosedCorners(v, n);
    }
}

// Entry n of source into bytes (opened here); false when source holds no
// such picture.
bool ExtractPicture(const TMixStream* source, int n, QBuffer& bytes)
{
    // The tests run left to right: bytes is opened before ExtractEntry writes into it, and a null
    // source stops before either step.
    return source != nullptr && bytes.open(QIODevice::ReadWrite) && source->ExtractEntry(n, bytes);
}

// The extracted bytes of entry n appended to target with the entry's name,
// extension and note; the new index, -1 when target does not take them.
int AddPictureCopy(const TMixStream& source, int n, QBuffer& bytes, TMixStream* target)
{
    // The -1 is also the value of imageIndex that means no picture, so callers can store the
    // result as it is.
    if (target == nullptr)
        return -1;
    return target->AddEntryFromStream(source.GetEntryName(n), source.GetEntryExt(n), bytes,
                                      source.GetEntryReservedText(n));
}


}  // namespace

// ------------------------------------------------------------ construction

TPolygon::TPolygon()
{
    SetKind(ZukeiKind::Basic);
    // A virtual call inside a constructor reaches TPolygon's own version, never one from a derived
    // class. With no vertices yet it sets the box and turnSum to 0.
    UpdateBounds(nullptr);
}

TPolygon::TPolygon(const TPolygon& source)
    : TOutputFigure<TPolygon>(source),
      TAreaFields(source),
      fileName(source.fileName),
      turnSum(source.turnSum),
      vertices(source.vertices)
{
    SetKind(ZukeiKind::Basic);
    // Works out the box, the corner marks and the frame again from the copied vertices, so the
    // copy's derived values do not depend on how current those of the source were.
    UpdateBounds(nullptr);
}

TPolygon::~TPolygon() = default;

void TPolygon::SetSelected(bool on)
{
    TZukei::SetSelected(on);
    // Switching on leaves the flags alone: the caller decides which vertices are flagged.
    // Switching off has to clear them, or a later Transform would still move the vertices flagged
    // before.
    if (!on)
        SelectAllVertices(false);
}

void TPolygon::UpdateBounds(TGroup*)
{
    if (vertices.empty()) {
        left = top = width = height = 0.0;
    } else {
        // Starts from the first vertex rather than from 0, which would otherwise pull the origin
        // into the box of a polygon lying away from it.
        double minX = vertices[0].x, maxX = vertices[0].x;
        double minY = vertices[0].y, maxY = vertices[0].y;
        for (const XY& v : vertices) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        left = minX;
        // top is the smallest y and height runs towards larger y, so top + height is the largest
        // y.
        top = minY;
        width = maxX - minX;
        height = maxY - minY;
    }
    // The box must be set before UpdateTextureFrame, which takes its centre from left, top, width
    // and height. ComputeTurns needs only the vertices.
    turnSum = ComputeTurns();
    UpdateTextureFrame();
}

namespace {
// Below this many vertices a thread of its own costs more than it saves.
constexpr std::size_t kTurnsPerThread = 8192;
}  // namespace

// Works in two passes. The first stores each corner's angle in its vertex and may run on several
// threads; the second goes through the list in order on the calling thread, comparing each sign
// with that of vertex 0. The second pass cannot be split the same way, since adding floating-point
// numbers in another grouping may change the last bits of the sum.
double TPolygon::ComputeTurns()
{
    const std::size_t n = vertices.size();
    if (n < 3)
        return 0.0;
    // Each vertex's angle depends on its neighbours' places alone: a long
    // list's angles are worked out in parts side by side, and summed after
    // in order, to the same bits.
    const auto angles = [this, n](std::size_t from, std::size_t to) {
        // Each part writes markAngle only within its own range. At the range's ends it reads
        // neighbours belonging to another part, but only their places, which no part changes, so
        // the parts need no lock.
        for (std::size_t i = from; i < to; ++i) {
            XY& v = vertices[i];
            const XY& before = vertices[i == 0 ? n - 1 : i - 1];
            const XY& after = vertices[i + 1 == n ? 0 : i + 1];
            // Raw difference of the two directions, not folded into -180..180.
            v.markAngle = Line2D(v, before).AngleTo(Line2D(v, after));
        }
    };
    // The whole division gives each thread at least kTurnsPerThread vertices. With four threads to
    // be had, 20000 vertices give 20000 / 8192 = 2 parts, 0 to 9999 and 10000 to 19999; 10000
    // vertices give 1 and stay on this thread, and a short list gives 0 and does the same.
    const std::size_t parts = std::min<std::size_t>(std::size_t(PartThreadCount()), n / kTurnsPerThread);
    if (parts > 1)
        RunOnNewThreads(parts, [&](std::size_t part) { angles(n * part / parts, n * (part + 1) / parts); });
    else
        angles(0, n);
    double sum = 0.0;
    double reference = 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        XY& v = vertices[i];
        const double angle = v.markAngle;
        // An angle of exactly 0 counts as negative, both for the reference and for the comparison.
        const double sign = angle > 0.0 ? 1.0 : -1.0;
        if (i == 0)
            reference = sign;
        // For angles -90, -90, 270, -90 the reference is -1: the marks become -1, -1, 0, -1 and
        // the sum is 90 + 90 - 270 + 90 = 0. Multiplying by the reference makes corners that turn
        // like the first one count as positive, whichever way round the outline runs.
        v.markKind = sign == reference ? -1 : 0;
        sum += reference * angle;
    }
    return sum;
}

// Turns the vertices back by the texture angle about the centre of the bounds, takes their upright
// box, and turns that box's corners forward again. At angle 0 the triangle (0, 0), (4, 0), (0, 2)
// has the frame (0, 0), (4, 0), (4, 2), (0, 2). It relies on the box UpdateBounds has just set.
void TPolygon::UpdateTextureFrame()
{
    if (vertices.empty()) {
        // An unwritten frame reads zero already: a polygon made before its
        // vertices, as every reader makes it, takes no corners' memory.
        if (frame.Allocated())
            for (XY& corner : frame)
                corner = XY{};
        return;
    }
    const double cx = left + width / 2.0;
    const double cy = top + height / 2.0;
    // Starting at the centre instead of at a vertex keeps the centre inside the frame even where
    // all the turned vertices lie to one side of it.
    double minX = cx, maxX = cx, minY = cy, maxY = cy;
    // One turn for every vertex: its cosine and sine once, not per vertex
    // (the same arithmetic as RotatePointDeg).
    const double turn = -textureAngle * 3.141592653589793 * (1.0 / 180.0);
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    for (const XY& v : vertices) {
        double x = v.x, y = v.y;
        TurnPoint(x, y, cx, cy, c, s);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // The corners go round the box, starting at the smallest x and y as seen in the turned
    // position. frame keeps this order, so corner 0 stays the same corner of the texture at any
    // angle.
    const double corners[4][2] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
    for (int i = 0; i < 4; ++i) {
        double x = corners[i][0];
        double y = corners[i][1];
        RotatePointDeg(x, y, cx, cy, textureAngle);
        frame[i] = MakeXY(x, y);
    }
}

// ------------------------------------------------------------------ screen

void TPolygon::Draw(TDCanvas2d* canvas, TGroup*, bool trueWidth)
{
    // Drawing reads the vertices only, so they are drawn in place.
    if (canvas == nullptr || !MayShow(canvas, vertices))
        return;
    // The marks replace the figure only when it is selected and the canvas previews; a selected
    // polygon on an ordinary canvas is drawn in full.
    if (selected != 0 && canvas->PreviewMode)
        DrawVertexHandles(canvas, vertices.data(), true);
    else
        DrawPoints(canvas, vertices.data(), trueWidth);
}

void TPolygon::DrawTransformed(TDCanvas2d* canvas, TGroup*, double cx, double cy, double dx,
                               double dy, double sx, double sy, double angle, bool trueWidth)
{
    if (canvas == nullptr)
        return;
    // Works on a copy, so a drag can be shown again and again without changing the figure or
    // gathering rounding. The flags are copied too, and they decide which points move.
    std::vector<XY> pts = vertices;
    for (XY& v : pts)
        if (v.selected != 0)
            TransformVertex(v, cx, cy, dx, dy, sx, sy, angle);
    // Tested after the move, because a polygon outside the window may be dragged into it and the
    // other way round.
    if (!MayShow(canvas, pts))
        return;
    if (selected != 0)
        DrawVertexHandles(canvas, pts.data(), canvas->PreviewMode);
    else
        DrawPoints(canvas, pts.data(), trueWidth);
}

void TPolygon::DrawThin(TDCanvas2d* canvas, TGroup* blockDefs)
{
    // With trueWidth false the pen width is not set here: the lines take whatever width the canvas
    // already has, and line types above 8 are drawn too.
    Draw(canvas, blockDefs, false);
}

// Sets pen and brush first, then takes one of three ways: picture, brush fill, or line alone. pts
// must hold VertexCount() records, since the count comes from the polygon and not from the array.
// The order within each way is fill first, outline after, so that the fill does not cover the
// line.
void TPolygon::DrawPoints(TDCanvas2d* canvas, const XY* pts, bool trueWidth)
{
    if (canvas == nullptr || pts == nullptr)
        return;
    const int n = VertexCount();
    // A locked layer is recognised by the canvas's override colour alone; the polygon itself knows
    // nothing of layers.
    const bool locked = canvas->OverrideColor == kLockedGrey;

    if (outlined == 0) {
        canvas->SetPenColor(-1, 0);
        canvas->SetPenStyle(-1);
    } else if (locked) {
        canvas->SetPenColor(kLiteralColorIndex, kLockedGrey);
        canvas->SetPenStyle(8);
    } else {
        canvas->SetPenColor(kLiteralColorIndex, static_cast<TColor>(penColor));
        canvas->SetPenStyle(lineType);
    }
    if (filled != 0) {
        canvas->SetBrushColor(kLiteralColorIndex, locked ? kLockedGrey : static_cast<TColor>(brushColor));
        canvas->SetBrushStyle(1);
    } else {
        canvas->SetBrushColor(-1, clWhite);
        canvas->SetBrushStyle(-1);
    }

    // With true widths a line type above 8 hides the polygon; otherwise the
    // pen takes the figure's width in pixels.
    const auto widthStep = [&]() {
        if (!trueWidth)
            return true;
        if (lineType > 8)
            return false;
        // The absolute value keeps the width positive where the vertical scale is negative: a
        // penWidth of 0.5 at a ScaleY of -40 gives 20 pixels.
        canvas->SetPenWidth(std::fabs(penWidth * canvas->ScaleY));
        return true;
    };
    const auto fill = [&]() {
        // Takes the frame stored by UpdateTextureFrame, not one made from pts, so the points of a
        // drag are filled with the texture where it was before the drag. The fill in one colour
        // comes through here as well, with imageIndex below 0.
        canvas->FillVertexPolygon(pts, n, frame.data(), imageIndex, textureWidth, textureHeight, textureAngle,
                                  alpha, opaquePicture == 0 ? 1 : 0, textureOffsetX, textureOffsetY);
    };

    // The picture takes precedence over the brush: from here on neither the gradation nor the
    // filled flag plays a part in which shape is drawn.
    if (imageIndex >= 0) {
        if (closed == 0) {
            if (widthStep())
                canvas->DrawVertexPolyline(pts, n);
            return;
        }
        if (textureWidth > 0.0 && textureHeight > 0.0) {
            canvas->SetPenMode(pmCopy);
            canvas->UseStoredImage = fullPicture != 0;
            if (!widthStep())
                return;
            fill();
        }
        if (outlined != 0) {
            canvas->SetPenMode(pmCopy);
            canvas->SetPenColor(kLiteralColorIndex, static_cast<TColor>(penColor));
            if (!widthStep())
                return;
            canvas->DrawClosedVertexPolyline(pts, n);
        }
        return;
    }

    if (filled != 0) {
        canvas->UseStoredImage = fullPicture != 0;
        canvas->SetPenMode(pmCopy);
        if (!widthStep())
            return;
        // Equal colours or mode 0 would show no gradation, so both go to the ordinary fill.
        if (gradationMode != 0 && brushColor != brushColor2)
            canvas->FillVertexPolygonGradient(pts, n, static_cast<TColor>(brushColor2),
                                              static_cast<TColor>(brushColor), gradationMode);
        else
            fill();
        if (outlined != 0) {
            canvas->SetPenMode(pmCopy);
            canvas->SetPenColor(kLiteralColorIndex, static_cast<TColor>(penColor));
            canvas->SetPenStyle(lineType);
            canvas->SetBrushColor(kLiteralColorIndex, static_cast<TColor>(brushColor));
            if (!widthStep())
                return;
            // Closed whatever closed says: a filled area is always bounded.
            canvas->DrawClosedVertexPolyline(pts, n);
        }
        return;
    }

    // An unfilled open polygon draws its line even when outlined is 0, with the pen set at the
    // top; a closed one then draws nothing.
    if (closed == 0) {
        if (widthStep())
            canvas->DrawVertexPolyline(pts, n);
    } else if (outlined != 0) {
        if (widthStep())
            canvas->DrawClosedVertexPolyline(pts, n);
    }
}

// Draws every edge, including the one from the last vertex to the first, also for an open polygon.
// An edge is green when either end is flagged: with four vertices and only vertex 0 flagged, edges
// 0 and 3 are green and edges 1 and 2 red. Without handles all edges are green in style 0.
void TPolygon::DrawVertexHandles(TDCanvas2d* canvas, const XY* pts, bool withHandles)
{
    if (canvas == nullptr || pts == nullptr)
        return;
    const int n = VertexCount();
    canvas->SetOverlayPenStyle(1);
    for (int i = 0; i < n; ++i) {
        const XY& a = pts[i];
        const XY& b = pts[i + 1 < n ? i + 1 : 0];
        canvas->SetOverlayPenMode(pmCopy);
        int style = 0;
        if (!withHandles || a.selected != 0 || b.selected != 0) {
            canvas->SetOverlayPenRGB(clGreen);
            style = withHandles ? 2 : 0;
        } else {
            canvas->SetOverlayPenRGB(clRed);
        }
        canvas->DrawOverlayLine(style, a.x, a.y, b.x, b.y);
        if (a.selected != 0) {
            canvas->SetOverlayPenRGB(clGreen);
            canvas->SetOverlayBrushStyle(0);
        } else {
            canvas->SetOverlayPenRGB(clRed);
            canvas->SetOverlayBrushStyle(1);
        }
        if (withHandles)
            canvas->DrawHandle(4, a.x, a.y);
    }
}

// ---------------------------------------------------------------- printing

template <class Canvas>
void TPolygon::Output(Canvas* canvas, const TOutputPlacement* placed)
{
    if (placed == nullptr)
        OutputPolygon(*this, canvas);
}

// The body of Output is in this source file, so other files can link only to the canvas types
// named here; a new output canvas needs a line of its own.
template void TPolygon::Output(TDPrnCanvas2d*, const TOutputPlacement*);
template void TPolygon::Output(TDMetaCanvas2d*, const TOutputPlacement*);

// --------------------------------------------------------------- selection

int TPolygon::SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2, TGroup*)
{
    return SelectVerticesInBox(*this, sel, MakeTABox(x1, y1, x2, y2), VertexCount(), VertexPlaces(vertices),
                               VertexFlags(vertices));
}

int TPolygon::SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool, TGroup*)
{
    return SelectWhenAllInBox(*this, sel, MakeTABox(x1, y1, x2, y2), VertexCount(), VertexPlaces(vertices),
                              VertexFlags(vertices));
}

TZukei* TPolygon::HitTest(double x, double y, double, bool, int, bool markVertices, TGroup*)
{
    if (PointInXYPolygonEvenOdd(MakeXY(x, y), vertices.data(), VertexCount()) == 0)
        return nullptr;
    // Worked out before HitWithVertices is called, because that call may set flags and the answer
    // must describe the state before the hit.
    const bool anyFlagged =
        std::any_of(vertices.begin(), vertices.end(), [](const XY& v) { return v.selected != 0; });
    return HitWithVertices(*this, markVertices, anyFlagged);
}

double TPolygon::PickDistance(double x, double y) const
{
    return PointInXYPolygonEvenOdd(MakeXY(x, y), vertices.data(), VertexCount()) == 0
               ? std::numeric_limits<double>::infinity()
               : 0.0;
}

TZukei* TPolygon::HitVertex(double x, double y, double tol, bool, TGroup*)
{
    // The comparison is strict: a vertex exactly tol away is missed, and a tol of 0 finds nothing,
    // not even a vertex at the very point. No flag is changed.
    for (const XY& v : vertices)
        if (PointDistance(x, y, v.x, v.y) < tol)
            return this;
    return nullptr;
}

// Edge i runs from vertex i to vertex i + 1, and the last one back to vertex 0, whether or not the
// polygon is closed: with four vertices edge 3 joins vertices 3 and 0. The lowest matching index
// wins, not the nearest edge. On -1 outA and outB keep what they held.
int TPolygon::FindEdge(double x, double y, XY* outA, XY* outB, double tol)
{
    const int n = VertexCount();
    if (n < 2)
        return -1;
    for (int i = 0; i < n; ++i) {
        const XY& a = vertices[i];
        const XY& b = vertices[i + 1 < n ? i + 1 : 0];
        if (HitTestSegment(x, y, a.x, a.y, b.x, b.y, tol) > 0) {
            if (outA != nullptr)
                *outA = a;
            if (outB != nullptr)
                *outB = b;
            return i;
        }
    }
    return -1;
}

TZukei* TPolygon::CollectSnapTargets(TPointList* points, TLineList* lines, TArcList*, TList*,
                                     TList*, double x, double y, double tol, TGroup*)
{
    const int n = VertexCount();
    if (n < 2)
        return nullptr;
    bool added = false;
    for (int i = 0; i < n; ++i) {
        const XY& a = vertices[i];
        const XY& b = vertices[i + 1 < n ? i + 1 : 0];
        const int code = HitTestSegment(x, y, a.x, a.y, b.x, b.y, tol);
        // One hit adds at most one target, an end point or the whole edge. A corner belongs to two
        // edges, as the second end of one and the first end of the next, so the same point can be
        // added twice.
        if (code == kHitFirstEnd && points != nullptr)
            points->push_back(MakeTAPoint(a.x, a.y));
        else if (code == kHitSecondEnd && points != nullptr)
            points->push_back(MakeTAPoint(b.x, b.y));
        else if (code == kHitBetween && lines != nullptr)
            lines->push_back(MakeTALine(a.x, a.y, b.x, b.y));
        // Counts the hit even when the list it belongs to is null, so the polygon can be returned
        // although nothing was appended.
        added = added || code > 0;
    }
    // The polygon is the figure snapped to whichever edge gave the target.
    return added ? this : nullptr;
}

void TPolygon::SelectAllVertices(bool on)
{
    for (XY& v : vertices)
        v.selected = on ? 1 : 0;
}

// ------------------------------------------------------------------- edits

void TPolygon::Transform(double cx, double cy, double dx, double dy, double sx, double sy,
                         double angle, int, TGroup* blockDefs)
{
    WillChange();
    // Only flagged vertices move, but the texture below is scaled and turned whatever the flags
    // say, so a call with no vertex flagged still changes the fill.
    for (XY& v : vertices)
        if (v.selected != 0)
            TransformVertex(v, cx, cy, dx, dy, sx, sy, angle);
    if (sx != 1.0 || sy != 1.0) {
        // The sizes take the absolute scale, since a texture with a size of zero or less is not
        // drawn; the offset keeps the sign. At sx -2 a width of 10 becomes 20 and an offset of 3
        // becomes -6.
        textureWidth *= std::fabs(sx);
        textureHeight *= std::fabs(sy);
        ScalePointAbout(textureOffsetX, textureOffsetY, 0.0, 0.0, sx, sy);
    }
    if (angle != 0.0) {
        // angle is in radians and textureAngle in degrees: a quarter turn adds 90. The sum is not
        // folded, so repeated turns may pass 360.
        textureAngle += angle * 180.0 / kPi;
        RotatePointRad(textureOffsetX, textureOffsetY, 0.0, 0.0, -angle);
    }
    UpdateBounds(blockDefs);
}

// Describes each flagged vertex by its position relative to the quadrilateral src and puts it at
// the same relative position in dst; both hold four corners as x, y pairs. The texture settings
// stay as they are. With either array null no vertex moves, but the bounds are still recomputed.
void TPolygon::Deform(const double src[8], const double dst[8])
{
    WillChange();
    if (src != nullptr && dst != nullptr) {
        for (XY& v : vertices) {
            if (v.selected == 0)
                continue;
            double t1 = 0.0, t2 = 0.0, t3 = 0.0, t4 = 0.0;
            QuadEdgeParams(v.x, v.y, src[0], src[1], src[2], src[3], src[4], src[5], src[6], src[7],
                           t1, t2, t3, t4);
            PointFromQuadEdgeParams(t1, t2, t3, t4, dst[0], dst[1], dst[2], dst[3], dst[4], dst[5],
                                    dst[6], dst[7], v.x, v.y);  // unchanged when it fails
        }
    }
    UpdateBounds(nullptr);
}

void TPolygon::Mirror(const TALine* axis, TGroup* blockDefs)
{
    WillChange();
    if (axis == nullptr)
        return;
    for (XY& v : vertices) {
        if (v.selected == 0)
            continue;
        // The reflected point goes into locals first, so x and y are replaced together once both
        // are known.
        double x = 0.0, y = 0.0;
        MirrorPoint(*axis, x, y, v.x, v.y);
        v.x = x;
        v.y = y;
    }
    double ox = 0.0, oy = 0.0;
    MirrorPoint(*axis, ox, oy, textureOffsetX, textureOffsetY);
    textureOffsetX = ox;
    textureOffsetY = oy;
    UpdateBounds(blockDefs);
}

void TPolygon::MoveOriginTo(double x, double y)
{
    WillChange();
    // The shift is measured from the stored box, so the bounds must be current: with left 2 and x
    // 10 every vertex moves by 8. Flags play no part, and the texture offset is kept.
    const double dx = x - left;
    const double dy = y - top;
    for (XY& v : vertices)
        TranslatePoint(v.x, v.y, dx, dy);
    UpdateBounds(nullptr);
}

void TPolygon::FitToRect(double x1, double y1, double x2, double y2)
{
    WillChange();
    const double l = left, t = top, w = width, h = height;
    for (XY& v : vertices) {
        // With bounds from 0 to 4 and a box from 10 to 30, x = 1 becomes 1 * 20 / 4 + 10 = 15. A
        // box given with x2 below x1 flips the polygon. The test for 0 keeps a vertical or
        // horizontal line from dividing by zero.
        v.x = w != 0.0 ? (v.x - l) * (x2 - x1) / w + x1 : x1;
        v.y = h != 0.0 ? (v.y - t) * (y2 - y1) / h + y1 : y1;
    }
    UpdateBounds(nullptr);
}

void TPolygon::GetBoundsRect(double out[4])
{
    if (out == nullptr)
        return;
    out[0] = left;
    out[1] = top;
    out[2] = left + width;
    out[3] = top + height;
}

void TPolygon::Reserved57() {}

int TPolygon::Reserved62()
{
    return -1;
}

// ---------------------------------------------------------------- vertices

void TPolygon::AddVertex(double x, double y)
{
    WillChange();
    vertices.push_back(MakeXY(x, y));
    UpdateBounds(nullptr);
}

void TPolygon::AddVertices(std::span<const TAVertex> points)
{
    WillChange();
    if (points.empty())
        return;
    // Bounding recomputes every derived field from the vertices alone, so
    // once at the end equals once after every vertex.
    vertices.reserve(vertices.size() + points.size());
    for (const TAVertex& p : points)
        vertices.push_back(MakeXY(p.x, p.y));
    UpdateBounds(nullptr);
}

void TPolygon::AddVertices(std::span<const std::vector<TAVertex>> runs)
{
    WillChange();
    std::size_t total = vertices.size();
    for (const std::vector<TAVertex>& run : runs)
        total += run.size();
    if (total == vertices.size())
        return;
    // Written once each, into pages made present at once: a long list's
    // fresh pages cost more than the copying.
    vertices.reserve(total);
    MakePagesPresent(vertices.data() + vertices.size(), (total - vertices.size()) * sizeof(XY));
    for (const std::vector<TAVertex>& run : runs)
        for (const TAVertex& p : run)
            vertices.push_back(MakeXY(p.x, p.y));
    UpdateBounds(nullptr);
}

void TPolygon::SetVertex(int i, double x, double y)
{
    WillChange();
    if (i < 0 || i >= VertexCount())
        return;
    // Writes the place only, so the vertex keeps its flag; the corner marks follow from
    // UpdateBounds.
    vertices[std::size_t(i)].x = x;
    vertices[std::size_t(i)].y = y;
    UpdateBounds(nullptr);
}

void TPolygon::InsertVertex(int i, double x, double y)
{
    WillChange();
    // i equal to the count is allowed and appends. The check stands before the insertion, so a
    // throw leaves the list and the bounds unchanged.
    if (i < 0 || i > VertexCount())
        throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
    vertices.insert(vertices.begin() + i, MakeXY(x, y));
    UpdateBounds(nullptr);
}

void TPolygon::RemoveVertex(int i)
{
    WillChange();
    if (i < 0 || i >= VertexCount())
        return;
    // Later vertices move down by one, so an index kept from FindVertex or FindEdge may now mean
    // another vertex or edge.
    vertices.erase(vertices.begin() + i);
    UpdateBounds(nullptr);
}

XY TPolygon::GetVertex(int i) const
{
    if (i < 0 || i >= VertexCount())
        return MakeXY(0.0, 0.0);
    // Builds a new record from the place alone, so the caller does not receive the flag or the
    // corner marks.
    return MakeXY(vertices[std::size_t(i)].x, vertices[std::size_t(i)].y);
}

int TPolygon::FindVertex(double x, double y, double tol, double* outX, double* outY) const
{
    // Takes the first vertex in list order within reach, not the nearest: with tol 5 and distances
    // of 4 and 1 the index is 0.
    for (int i = 0; i < VertexCount(); ++i) {
        const XY& v = vertices[std::size_t(i)];
        if (PointDistance(x, y, v.x, v.y) < tol) {
            if (outX != nullptr)
                *outX = v.x;
            if (outY != nullptr)
                *outY = v.y;
            return i;
        }
    }
    if (outX != nullptr)
        *outX = x;
    if (outY != nullptr)
        *outY = y;
    return -1;
}

void TPolygon::ClearVertices()
{
    WillChange();
    // The box, turnSum and frame still describe the old vertices until something calls
    // UpdateBounds, as the next AddVertex does.
    vertices.clear();
}

// ---------------------------------------------------------------- pictures

int TPolygon::AddImageFile(TMixStream* container, const AnsiString& path)
{
    return AddPictureFile(container, path);
}

void TPolygon::LoadTextureImage(const AnsiString& folder, TMixStream* container, TStringList* names,
                                bool load)
{
    // Overwrites the index whatever it was, so a failed binding also drops a picture bound
    // earlier; LoadMissingTextureImage keeps one.
    imageIndex = BindPictureFile(fileName, folder, 0, container, names, load);
}

void TPolygon::LoadMissingTextureImage(int base, const AnsiString& folder, TMixStream* container,
                                       TStringList* names, bool load)
{
    if (imageIndex < 0)
        imageIndex = BindPictureFile(fileName, folder, base, container, names, load);
}

void TPolygon::PasteImages(TMixStream* source, TMixStream* target, TStringList*)
{
    WillChange();
    if (imageIndex < 0)
        return;
    QBuffer bytes;
    // The old index is a place in source and is used for both the extraction and the copy before
    // the result replaces it with a place in target. A failure on either side ends at -1.
    imageIndex = ExtractPicture(source, imageIndex, bytes) ? AddPictureCopy(*source, imageIndex, bytes, target) : -1;
}

// ------------------------------------------------------------------ record

void TPolygon::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    // Sets the one field whose key matches. The opacity is a remainder, not a clamp: 300 is stored
    // as 44 and 256 as 0.
    if (KeyIsAnyCase(key, "tw"))
        textureWidth = ReadReal(value, 0.0);
    else if (KeyIsAnyCase(key, "th"))
        textureHeight = ReadReal(value, 0.0);
    else if (KeyIsAnyCase(key, "ta"))
        textureAngle = ReadReal(value, 0.0);
    else if (KeyIsAnyCase(key, "ox"))
        textureOffsetX = ReadReal(value, 0.0);
    else if (KeyIsAnyCase(key, "oy"))
        textureOffsetY = ReadReal(value, 0.0);
    else if (KeyIsAnyCase(key, "ii"))
        imageIndex = ReadInt(value, -1);
    else if (KeyIsAnyCase(key, "ap"))
        alpha = ReadInt(value, 255) % 256;  // keeps the sign: -1 stays -1
    else if (KeyIsAnyCase(key, "cflg"))
        closed = ReadFlag(value, true) ? 1 : 0;
    else if (KeyIsAnyCase(key, "fflg"))
        filled = ReadFlag(value, true) ? 1 : 0;
    else if (KeyIsAnyCase(key, "oflg"))
        outlined = ReadFlag(value, true) ? 1 : 0;
    else if (KeyIsAnyCase(key, "gflg"))
        opaquePicture = ReadFlag(value, true) ? 1 : 0;
    else if (KeyIsAnyCase(key, "iflg"))
        fullPicture = ReadFlag(value, true) ? 1 : 0;
    else if (KeyIsAnyCase(key, "filename"))
        fileName = value;
    // Runs for every key, including those already matched above, so the base class sees the whole
    // record.
    TZukei::ReadProperty(key, value);
}

void TPolygon::WriteCommon(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    TZukei::WriteCommon(out, indent);
    WriteListOpen(out, indent, "xy");
    // Only the places are written. The flags are not kept in the record, and the corner marks can
    // be computed again from the vertices.
    for (const XY& v : vertices)
        WriteRealPairRow(out, indent, v.x, v.y);
    WriteListClose(out, indent);
}

namespace {

// The polygon record with the given picture index.
void WritePolygonRecord(const TPolygon& p, TRecordWriter* out, const AnsiString& indent,
                        std::int32_t index)
{
    // The index is passed in so that Write can give the polygon's own and WriteExport the one in
    // the target, without changing the figure. The keys are those ReadProperty matches; a field
    // added here needs a branch there to come back.
    WriteTagLine(out, indent, "polygon");
    WriteRealKey(out, indent, "tw", p.textureWidth);
    WriteRealKey(out, indent, "th", p.textureHeight);
    WriteRealKey(out, indent, "ta", p.textureAngle);
    WriteRealKey(out, indent, "ox", p.textureOffsetX);
    WriteRealKey(out, indent, "oy", p.textureOffsetY);
    WriteSignedKey(out, indent, "ii", index);
    WriteSignedKey(out, indent, "ap", p.alpha);
    WriteFlagKey(out, indent, "cflg", p.closed);
    WriteFlagKey(out, indent, "fflg", p.filled);
    WriteFlagKey(out, indent, "oflg", p.outlined);
    WriteFlagKey(out, indent, "gflg", p.opaquePicture);
    WriteFlagKey(out, indent, "iflg", p.fullPicture);
    WriteKeyLine(out, indent, "filename", p.fileName);
    p.WriteCommon(out, indent);
}

}  // namespace

void TPolygon::Write(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    WritePolygonRecord(*this, out, indent, imageIndex);
}

void TPolygon::WriteExport(TRecordWriter* out, const AnsiString& indent, TMixStream* sourceImages,
                           TMixStream* targetImages, TRecordWriter*, TStringList* imageMap) const
{
    if (out == nullptr)
        return;
    std::int32_t target = -1;
    QBuffer bytes;
    // The picture is extracted before imageMap is consulted, so an index the source cannot deliver
    // is written as -1 even if the map has a line for it.
    if (imageIndex >= 0 && ExtractPicture(sourceImages, imageIndex, bytes)) {
        // imageMap holds a line with the source index for every picture this
        // export copied, and the line index=target beside it.
        const AnsiString key = IntToStr(imageIndex);
        if (imageMap != nullptr && imageMap->IndexOf(key) >= 0) {
            target = ReadInt(imageMap->Values(key), -1);
        } else {
            target = AddPictureCopy(*sourceImages, imageIndex, bytes, targetImages);
            if (imageMap != nullptr) {
                // Both lines are needed: IndexOf looks for the bare index, while Values reads the
                // pair. After picture 3 went to place 7 the map holds "3" and "3=7", and the next
                // figure using picture 3 writes 7 without a second copy. A -1 is remembered in the
                // same way.
                imageMap->Add(key);
                imageMap->SetValues(key, IntToStr(target));
            }
        }
    }
    WritePolygonRecord(*this, out, indent, target);
}

void TPolygon::ReadImportProperty(std::string_view key, std::string_view value, int imageBase)
{
    WillChange();
    // This key must not go on to ReadProperty, which would overwrite the shifted index with the
    // raw one. With an imageBase of 10, a value of 2 becomes 12.
    if (KeyIsAnyCase(key, "ii")) {
        imageIndex = ReadImportedImageIndex(value, imageBase);
        return;
    }
    ReadProperty(key, value);
}
