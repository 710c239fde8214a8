/*
 * Draws, prints, hit-tests and edits a four-cornered figure that can carry a picture, a plain
 * fill, a gradation or separately styled sides. Four corners in cyclic order hold the shape, and
 * side i runs from corner i to corner (i + 1) % 4. A parallel array of corner flags says which
 * corners a transform, deformation or mirroring moves, and the selection methods set those flags.
 * The bounds (left, top, width, height) are derived from the corners, so code that moves corners
 * calls UpdateBounds afterwards. Screen drawing goes through DrawPicturePoints or the selected
 * look, while printer and metafile share one template path.
 */
#include "figures/sikaku.h"

#include "figures/figurebox.h"
#include "figures/polygon.h"
#include "figures/vertexpick.h"
#include "geometry/hittest.h"
#include "geometry/lineedit.h"
#include "geometry/measures.h"
#include "geometry/polygons.h"
#include "geometry/quadmap.h"
#include "output/metacanvas2d.h"
#include "output/prncanvas2d.h"
#include "platform/colortext.h"
#include "render/canvas2d.h"
#include "render/mixstream.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Serves both as the mark looked for in the canvas's OverrideColor and as the colour then drawn in
// its place.
constexpr TColor kGreyLayer = 0x808080;

// Guards the indexed accessors, for corners and sides alike since there are four of each. With an
// index outside 0 to 3 the getters return 0 and the setters store nothing.
bool ValidCorner(int i)
{
    return i >= 0 && i < 4;
}

// The corners as the canvases take a picture: from the upper left corner
// (corner 3) backwards, so that the picture's top row, which the store keeps
// first, lies along side 2 and the picture is not turned upside down.
std::array<XYZ, 4> PictureCorners(const XYZ* c)
{
    return {c[3], c[2], c[1], c[0]};
}

// The order matters: scaling after the rotation would stretch along the turned axes, and shifting
// first would move the point away from the centre (cx, cy). Corner (3, 1) about (1, 1) with scale
// 2, angle 0 and shift (10, 0) goes to (5, 1), then to (15, 1). Only x and y change.
void TransformCorner(XYZ& c, double cx, double cy, double dx, double dy, double sx, double sy, double angle)
{
    ScalePointAbout(c.x, c.y, cx, cy, sx, sy);
    // A zero angle skips the rotation, so a pure move or scaling picks up no rounding from it.
    if (angle != 0.0)
        RotatePointRad(c.x, c.y, cx, cy, angle);
    TranslatePoint(c.x, c.y, dx, dy);
}

XY CornerXY(const XYZ& c)
{
    return MakeXY(c.x, c.y);
}

// The selected look on the overlay: each side solid green when both its
// corners are flagged, dotted green when one is, unseen red when none is;
// a handle on every corner, green when flagged.
void DrawSelectedLook(TDCanvas2d* c, const XYZ* pts, const std::uint8_t* flags)
{
    c->SetOverlayPenMode(pmCopy);
    c->SetOverlayPenRGB(clRed);
    c->SetOverlayBrushRGB(0xEEEEEE);
    c->SetOverlayPenStyle(1);
    c->SetOverlayBrushStyle(1);
    TColor colour[4];
    int style[4];
    for (int i = 0; i < 4; ++i) {
        // Counts the flagged ends of side i, the last side wrapping round to corner 0. Flags {1,
        // 1, 0, 0} give 2, 1, 0, 1: side 0 solid, sides 1 and 3 dotted, side 2 unseen.
        const int ends = (flags[i] != 0) + (flags[(i + 1) % 4] != 0);
        colour[i] = ends > 0 ? clGreen : clRed;
        style[i] = ends == 2 ? 1 : ends == 1 ? 999 : -1;
    }
    c->SetPenMode(pmCopy);
    c->DrawOverlayFace(colour[0], colour[1], CornerXY(pts[0]), CornerXY(pts[1]), CornerXY(pts[2]), CornerXY(pts[3]),
                       colour[2], colour[3], style[0], style[1], style[2], style[3]);
    // The handles come after the sides, so that they lie on top of the lines meeting at each
    // corner.
    for (int i = 0; i < 4; ++i) {
        c->SetOverlayPenRGB(flags[i] != 0 ? clGreen : clRed);
        c->SetOverlayBrushRGB(flags[i] != 0 ? clGreen : clWhite);
        c->DrawHandle(4, pts[i].x, pts[i].y);
    }
}

// Output without a placement, in the figure's own coordinates. Pen and brush are both set up
// front, including their "none" state, because the canvas keeps its settings from one figure to
// the next. A picture takes precedence over the fill, and the outline goes last so that neither
// covers it.
template <class Canvas>
void OutputSikaku(const TSikaku& s, Canvas* canvas, const XYZ* pts)
{
    // Kept as a lambda because the same pen is set twice: before the interior is painted and again
    // just before the closing outline.
    auto outlinePen = [&] {
        canvas->SetPenColor(kLiteralColorIndex, TColor(s.penColor));
        canvas->SetPenStyle(s.lineType);
        canvas->SetPenWidth(s.penWidth);
    };
    if (s.outlined != 0) {
        outlinePen();
    } else {
        canvas->SetPenColor(-1, 0);
        canvas->SetPenStyle(-1);
        canvas->SetPenWidth(0.0);
    }
    if (s.filled != 0) {
        canvas->SetBrushColor(kLiteralColorIndex, TColor(s.brushColor));
        canvas->SetBrushStyle(1);
    } else {
        canvas->SetBrushColor(-1, 0);
        canvas->SetBrushStyle(-1);
    }
    // A negative imageIndex means no picture; index 0 is a valid one.
    if (s.imageIndex >= 0) {
        const std::array<XYZ, 4> picture = PictureCorners(pts);
        canvas->DrawImageQuad(s.imageIndex, picture.data(), 4, s.alpha & 0xFF, s.tileCountX, s.tileCountY);
    } else if (s.filled != 0) {
        // Two equal colours would give a gradation with no visible change, so that case takes the
        // plain fill.
        if (s.gradationMode != 0 && s.brushColor != s.brushColor2)
            canvas->FillPolygonGradient(pts, 4, TColor(s.brushColor), TColor(s.brushColor2), s.gradationMode);
        else
            canvas->FillPolygon(pts, 4);
    } else {
        canvas->DrawPolyline(pts, 4);
        return;
    }
    if (s.outlined != 0) {
        canvas->SetPenMode(pmCopy);
        outlinePen();
        canvas->DrawClosedPolyline(pts, 4);
    }
}

// Output of a figure placed by a scale, an angle and a shift, as given by TOutputPlacement. It
// works on a copy of the corners, so the figure itself stays unchanged. Unlike the unplaced path,
// a figure without a picture is drawn as a face with its own colour and kind for each side.
template <class Canvas>
void OutputSikakuPlaced(const TSikaku& s, Canvas* canvas, double dx, double dy, double sx, double sy,
                        double angle)
{
    XYZ placed[4];
    // Scaling and rotation are about the coordinate origin, and the shift comes last. Corner (2,
    // 1) with scale 3, angle 0 and shift (10, 0) becomes (6, 3), then (16, 3).
    for (int i = 0; i < 4; ++i) {
        placed[i] = s.corners[i];
        ScalePoint(placed[i].x, placed[i].y, sx, sy);
        if (angle != 0.0)
            RotatePointRad(placed[i].x, placed[i].y, 0.0, 0.0, angle);
        TranslatePoint(placed[i].x, placed[i].y, dx, dy);
    }
    canvas->SetPenMode(pmCopy);
    canvas->SetPenWidth(s.penWidth);
    if (s.imageIndex < 0) {
        canvas->DrawFace(CornerXY(placed[0]), CornerXY(placed[1]), CornerXY(placed[2]), CornerXY(placed[3]),
                         TColor(s.sideColor[0]), TColor(s.sideColor[1]), TColor(s.sideColor[2]),
                         TColor(s.sideColor[3]), s.sideKind[0], s.sideKind[1], s.sideKind[2], s.sideKind[3]);
        // The face already includes its sides, so the outline step below is left to the picture
        // case.
        return;
    }
    // With no picture list, or an empty one, imageIndex has nothing to refer to, so a filled quad
    // stands in for the picture.
    if (canvas->Images == nullptr || canvas->Images->Count() == 0) {
        canvas->SetBrushColor(kLiteralColorIndex, TColor(s.brushColor));
        canvas->SetBrushStyle(s.lineType);
        // FillQuad takes its corners in the order 1, 3, 4, 2.
        canvas->FillQuad(placed[0].x, placed[0].y, placed[3].x, placed[3].y, placed[1].x, placed[1].y,
                         placed[2].x, placed[2].y);
    } else {
        const std::array<XYZ, 4> picture = PictureCorners(placed);
        canvas->DrawImageQuad(s.imageIndex, picture.data(), 4, s.alpha & 0xFF, s.tileCountX, s.tileCountY);
    }
    if (s.outlined != 0) {
        canvas->SetPenMode(pmCopy);
        canvas->SetPenColor(kLiteralColorIndex, TColor(s.penColor));
        canvas->SetPenStyle(s.lineType);
        canvas->SetPenWidth(s.penWidth);
        canvas->DrawClosedPolyline(placed, 4);
    }
}

}  // namespace

// ------------------------------------------------------------ construction

TSikaku::TSikaku()
{
    SetKind(ZukeiKind::Rectangle);
    // Texture coordinates go round the unit square in corner order: (0, 0), (1, 0), (1, 1), (0,
    // 1). They match the cyclic order of the corners, so the two must be changed together.
    static constexpr double kU[4] = {0, 1, 1, 0};
    static constexpr double kV[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        corners[i].z = 1.0;
        corners[i].u = kU[i];
        corners[i].v = kV[i];
    }
    UpdateBounds(nullptr);
}

// The base class copies the common part, CopySikakuAttributes the rest apart from the corners,
// which are taken over here. The bounds are then computed afresh from the copied corners.
TSikaku::TSikaku(const TSikaku& source) : TOutputFigure<TSikaku>(source)
{
    SetKind(ZukeiKind::Rectangle);
    CopySikakuAttributes(&source);
    imageIndex = source.imageIndex;
    for (int i = 0; i < 4; ++i) {
        // Resetting the corner first leaves its remaining members, such as attrFlag, at their
        // defaults; only position and texture coordinates come from the source.
        corners[i] = XYZ{};
        corners[i].x = source.corners[i].x;
        corners[i].y = source.corners[i].y;
        corners[i].z = source.corners[i].z;
        corners[i].u = source.corners[i].u;
        corners[i].v = source.corners[i].v;
    }
    UpdateBounds(nullptr);
}

TSikaku::~TSikaku() = default;

// Takes over picture, fill, outline, side styles and corner flags, but neither the corner
// positions nor the pen and brush colours. A null source or the figure itself changes no
// attribute.
void TSikaku::CopySikakuAttributes(const TSikaku* src)
{
    WillChange();
    if (src == nullptr || src == this)
        return;
    tileCountX = src->tileCountX;
    tileCountY = src->tileCountY;
    fileName = src->fileName;
    imageIndex = src->imageIndex;
    fullPicture = src->fullPicture;
    alpha = src->alpha;
    filled = src->filled;
    closed = src->closed;
    outlined = src->outlined;
    for (int i = 0; i < 4; ++i) {
        sideColor[i] = src->sideColor[i];
        sideKind[i] = src->sideKind[i];
        cornerSelected[i] = src->cornerSelected[i];
    }
}

// Takes the first four vertices of a polygon; later ones are ignored. All four sides start with
// the polygon's one pen colour and line type, and no corner stays flagged. A null polygon leaves
// the attributes as they were.
void TSikaku::SetFromPolygon(const TPolygon* p)
{
    WillChange();
    if (p == nullptr)
        return;
    SetKind(ZukeiKind::Rectangle);
    fileName = p->fileName;
    imageIndex = p->imageIndex;
    fullPicture = p->fullPicture;
    alpha = p->alpha;
    filled = p->filled;
    outlined = p->outlined;
    closed = 1;
    // A polygon of fewer vertices keeps the corners it has no vertex for.
    const int n = std::min(4, p->VertexCount());
    for (int i = 0; i < n; ++i) {
        const XY v = p->GetVertex(i);
        corners[i].x = v.x;
        corners[i].y = v.y;
    }
    for (int i = 0; i < 4; ++i) {
        sideColor[i] = p->GetPenColor();
        sideKind[i] = p->GetLineType();
        cornerSelected[i] = 0;
    }
    // The tile counts are how often the texture cell fits into the polygon's bounds: width 10 with
    // a cell 4 wide gives 2.5. Both cell sizes must be positive, which also avoids dividing by
    // zero; otherwise the picture is laid once.
    const bool cells = p->textureWidth > 0.0 && p->textureHeight > 0.0;
    tileCountX = cells ? p->width / p->textureWidth : 1.0;
    tileCountY = cells ? p->height / p->textureHeight : 1.0;
    UpdateBounds(nullptr);
}

// Deselecting also clears the corner flags, so a later Transform moves nothing. Selecting leaves
// them alone; whoever selects sets the flags separately.
void TSikaku::SetSelected(bool on)
{
    selected = on ? 1 : 0;
    if (!on)
        std::fill(std::begin(cornerSelected), std::end(cornerSelected), 0);
}

// Computes the axis-parallel box round the corners, whatever their order or turn. The top is the
// smallest y, not the largest: corners (1, 2), (5, 2), (5, 4), (1, 4) give left 1, top 2, width 4
// and height 2. MoveOriginTo and FitToRect measure from these values, so they must be current.
void TSikaku::UpdateBounds(TGroup*)
{
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const XYZ& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    left = minX;
    top = minY;
    width = maxX - minX;
    height = maxY - minY;
}

// ------------------------------------------------------------------ screen

void TSikaku::Draw(TDCanvas2d* canvas, TGroup*, bool trueWidth)
{
    if (canvas == nullptr)
        return;
    // A figure whose outline does not show in the window is skipped before any pen or brush is
    // set.
    const TABox box = MakeTABox(canvas->Window.left, canvas->Window.bottom, canvas->Window.right, canvas->Window.top);
    if (!OutlineVisibleInBox(corners, 4, box))
        return;
    // The selected look needs both the selection and the canvas's PreviewMode; a selected figure
    // is otherwise drawn like an unselected one.
    if (selected == 0 || !canvas->PreviewMode) {
        if (trueWidth && lineType > 8)
            return;
        // The width is scaled to the screen and made positive, since ScaleY may be negative: pen
        // width 0.5 at scale -4 gives 2. The value -1 asks for no explicit width.
        DrawPicturePoints(canvas, corners, trueWidth ? std::fabs(penWidth * canvas->ScaleY) : -1.0);
        return;
    }
    DrawSelectedLook(canvas, corners, cornerSelected);
}

void TSikaku::DrawThin(TDCanvas2d* canvas, TGroup* blockDefs)
{
    Draw(canvas, blockDefs, false);
}

void TSikaku::DrawPoints(TDCanvas2d* c, const XYZ* pts)
{
    DrawPicturePoints(c, pts, -1.0);
}

// The common screen drawing behind Draw, DrawThin and DrawPoints. It sets pen and brush first,
// then paints the interior as picture, gradation or plain fill, with the outline on top. A
// negative penWidthPixels leaves the width that the line style brings with it.
void TSikaku::DrawPicturePoints(TDCanvas2d* c, const XYZ* pts, double penWidthPixels)
{
    if (c == nullptr || pts == nullptr)
        return;
    // The grey layer look replaces the pen and brush colours and forces line style 8.
    const bool grey = c->OverrideColor == kGreyLayer;
    // A line type resets the pen's width: the width goes after every style.
    auto style = [&](int lineTypeValue) {
        c->SetPenStyle(lineTypeValue);
        if (penWidthPixels >= 0.0)
            c->SetPenWidth(penWidthPixels);
    };
    if (outlined == 0) {
        c->SetPenColor(-1, clBlack);
        style(-1);
    } else if (grey) {
        c->SetPenColor(kLiteralColorIndex, kGreyLayer);
        style(8);
    } else {
        c->SetPenColor(kLiteralColorIndex, TColor(penColor));
        style(lineType);
    }
    if (filled != 0) {
        c->SetBrushColor(kLiteralColorIndex, grey ? kGreyLayer : TColor(brushColor));
        c->SetBrushStyle(1);
    } else {
        c->SetBrushColor(-1, clWhite);
        c->SetBrushStyle(-1);
    }
    if (imageIndex < 0) {
        if (filled == 0) {
            c->DrawPolyline(pts, 4);
            return;
        }
        c->SetPenMode(pmCopy);
        if (gradationMode != 0 && brushColor != brushColor2)
            c->FillPolygonGradient(pts, 4, TColor(brushColor), TColor(brushColor2), gradationMode);
        else
            c->FillPolygon(corners, 4);
        if (outlined != 0) {
            c->SetPenMode(pmCopy);
            c->SetPenColor(kLiteralColorIndex, TColor(penColor));
            style(lineType);
            c->DrawClosedPolyline(pts, 4);
        }
        return;
    }
    c->SetPenMode(pmCopy);
    // Assigned both ways for each picture, so that the setting of a picture drawn before does not
    // carry over.
    c->UseStoredImage = fullPicture != 0;
    const std::array<XYZ, 4> picture = PictureCorners(corners);
    c->DrawImageQuad(imageIndex, picture.data(), 4, static_cast<unsigned char>(alpha & 0xFF), tileCountX,
                     tileCountY);
    if (outlined != 0) {
        c->SetPenMode(pmCopy);
        c->SetPenColor(kLiteralColorIndex, TColor(penColor));
        style(grey ? 8 : lineType);
        c->DrawClosedPolyline(pts, 4);
    }
}

// Takes the flags from the attrFlag of the given points, not from cornerSelected, so the caller
// must have filled them in. A side is green as soon as one of its ends is flagged.
void TSikaku::DrawCornerHandles(TDCanvas2d* c, const XYZ* pts)
{
    if (c == nullptr || pts == nullptr)
        return;
    for (int i = 0; i < 4; ++i) {
        const XYZ& a = pts[i];
        const XYZ& b = pts[(i + 1) % 4];
        c->SetOverlayPenMode(pmCopy);
        c->SetOverlayPenStyle(1);
        c->SetOverlayPenRGB(a.attrFlag != 0 || b.attrFlag != 0 ? clGreen : clRed);
        c->OverlayMoveTo(a.x, a.y);
        c->OverlayLineTo(b.x, b.y);
    }
    for (int i = 0; i < 4; ++i) {
        c->SetOverlayBrushRGB(clGreen);
        c->SetOverlayPenRGB(pts[i].attrFlag != 0 ? clGreen : clRed);
        c->DrawHandle(4, pts[i].x, pts[i].y);
    }
}

// Shows the figure as it would lie after Transform with the same values, using the same corner
// step on a copy. Only flagged corners move, so with two flagged the figure appears stretched
// rather than shifted.
void TSikaku::DrawTransformed(TDCanvas2d* canvas, TGroup*, double cx, double cy, double dx, double dy, double sx,
                              double sy, double angle, bool)
{
    if (canvas == nullptr)
        return;
    const TABox box = MakeTABox(canvas->Window.left, canvas->Window.bottom, canvas->Window.right, canvas->Window.top);
    if (!OutlineVisibleInBox(corners, 4, box))
        return;
    XYZ moved[4];
    for (int i = 0; i < 4; ++i) {
        moved[i] = corners[i];
        if (cornerSelected[i] != 0)
            TransformCorner(moved[i], cx, cy, dx, dy, sx, sy, angle);
    }
    const TColor pen = TColor(penColor);
    // An unselected figure goes to the normal drawing, a selected one to the overlay: with handles
    // in PreviewMode, otherwise as a plain face in the figure's pen colour.
    if (selected == 0) {
        canvas->SetPenMode(pmCopy);
        canvas->DrawFace(CornerXY(moved[0]), CornerXY(moved[1]), CornerXY(moved[2]), CornerXY(moved[3]), pen, pen,
                         pen, pen, lineType, lineType, lineType, lineType);
    } else if (canvas->PreviewMode) {
        DrawSelectedLook(canvas, moved, cornerSelected);
    } else {
        canvas->SetOverlayPenMode(pmCopy);
        canvas->DrawOverlayFace(pen, pen, CornerXY(moved[0]), CornerXY(moved[1]), CornerXY(moved[2]),
                                CornerXY(moved[3]), pen, pen, lineType, lineType, lineType, lineType);
    }
}

// ------------------------------------------------------ printer, metafile

template <class Canvas>
void TSikaku::Output(Canvas* canvas, const TOutputPlacement* placed)
{
    // A figure with print set to 0 stays out of both printer and metafile output, though the
    // screen still shows it.
    if (canvas == nullptr || print == 0)
        return;
    if (placed != nullptr)
        OutputSikakuPlaced(*this, canvas, placed->dx, placed->dy, placed->sx, placed->sy, placed->angle);
    else
        OutputSikaku(*this, canvas, corners);
}

// The template's body is in this source file, so each canvas type used from elsewhere must be
// instantiated here; a further output canvas needs its own line or the program will not link.
template void TSikaku::Output(TDPrnCanvas2d*, const TOutputPlacement*);
template void TSikaku::Output(TDMetaCanvas2d*, const TOutputPlacement*);

// --------------------------------------------------------------- selection

int TSikaku::SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2, TGroup*)
{
    // The first lambda gives the helper a corner's position, the second a reference to its flag,
    // so the helper can change the flag in place.
    return SelectVerticesInBox(
        *this, sel, MakeTABox(x1, y1, x2, y2), 4, [this](int i) { return MakeTAPoint(corners[i].x, corners[i].y); },
        [this](int i) -> std::uint8_t& { return cornerSelected[i]; });
}

// Selects by the whole figure: the old corner flags are dropped first, then all are set if the
// quad passes the box test. If it does not, the flags stay cleared and the list's present count is
// returned.
int TSikaku::SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool, TGroup*)
{
    SelectAllVertices(false);
    const TAQuad quad = MakeTAQuad(corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x,
                                   corners[2].y, corners[3].x, corners[3].y);
    return QuadInBox(quad, MakeTABox(x1, y1, x2, y2)) ? SelectWithAllVertices(*this, sel) : SelectionCount(sel);
}

// Hits the interior by the even-odd rule, whether or not the figure is filled; the tolerance is
// not used.
TZukei* TSikaku::HitTest(double x, double y, double, bool, int, bool markVertices, TGroup*)
{
    const XY polygon[4] = {CornerXY(corners[0]), CornerXY(corners[1]), CornerXY(corners[2]), CornerXY(corners[3])};
    if (PointInXYPolygonEvenOdd(MakeXY(x, y), polygon, 4) == 0)
        return nullptr;
    const bool any = std::any_of(std::begin(cornerSelected), std::end(cornerSelected), [](auto f) { return f != 0; });
    return HitWithVertices(*this, markVertices, any);
}

// The distance must be strictly below tol, so a tolerance of 0 finds nothing, even exactly on a
// corner.
TZukei* TSikaku::HitVertex(double x, double y, double tol, bool, TGroup*)
{
    for (const XYZ& c : corners)
        if (PointDistance(x, y, c.x, c.y) < tol)
            return this;
    return nullptr;
}

void TSikaku::SelectAllVertices(bool on)
{
    std::fill(std::begin(cornerSelected), std::end(cornerSelected), on ? 1 : 0);
}

// Tests the four sides in turn. Near an end the corner goes to the points, along the middle the
// side goes to the lines; a null list is passed over. Since neighbouring sides share a corner, the
// same point can be appended twice, as second end of one side and first end of the next.
TZukei* TSikaku::CollectSnapTargets(TPointList* points, TLineList* lines, TArcList*, TList*, TList*, double x,
                                    double y, double tol, TGroup*)
{
    int code = kHitMiss;
    for (int i = 0; i < 4; ++i) {
        const XYZ& a = corners[i];
        const XYZ& b = corners[(i + 1) % 4];
        code = HitTestSegment(x, y, a.x, a.y, b.x, b.y, tol);
        if (code == kHitFirstEnd && points != nullptr)
            points->push_back(MakeTAPoint(a.x, a.y));
        else if (code == kHitSecondEnd && points != nullptr)
            points->push_back(MakeTAPoint(b.x, b.y));
        else if (code == kHitBetween && lines != nullptr)
            lines->push_back(MakeTALine(a.x, a.y, b.x, b.y));
    }
    return code >= 1 ? this : nullptr;
}

// ------------------------------------------------------------------- edits

void TSikaku::Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle, int,
                        TGroup*)
{
    WillChange();
    for (int i = 0; i < 4; ++i)
        if (cornerSelected[i] != 0)
            TransformCorner(corners[i], cx, cy, dx, dy, sx, sy, angle);
    UpdateBounds(nullptr);
}

// Carries flagged corners from one quadrilateral to another, each given as four x, y pairs. The
// corner's position is expressed as parameters along the edges of src, and the point with the same
// parameters in dst becomes its new place.
void TSikaku::Deform(const double src[8], const double dst[8])
{
    WillChange();
    if (src != nullptr && dst != nullptr) {
        for (int i = 0; i < 4; ++i) {
            if (cornerSelected[i] == 0)
                continue;
            double t1 = 0, t2 = 0, t3 = 0, t4 = 0;
            QuadEdgeParams(corners[i].x, corners[i].y, src[0], src[1], src[2], src[3], src[4], src[5], src[6],
                           src[7], t1, t2, t3, t4);
            PointFromQuadEdgeParams(t1, t2, t3, t4, dst[0], dst[1], dst[2], dst[3], dst[4], dst[5], dst[6], dst[7],
                                    corners[i].x, corners[i].y);  // unchanged when it fails
        }
    }
    UpdateBounds(nullptr);
}

void TSikaku::Mirror(const TALine* axis, TGroup*)
{
    WillChange();
    if (axis != nullptr) {
        for (int i = 0; i < 4; ++i) {
            if (cornerSelected[i] == 0)
                continue;
            // The mirrored point is received in separate variables, so the corner's old
            // coordinates stay intact while they are being read.
            double x = 0.0, y = 0.0;
            MirrorPoint(*axis, x, y, corners[i].x, corners[i].y);
            corners[i].x = x;
            corners[i].y = y;
        }
    }
    UpdateBounds(nullptr);
}

// ---------------------------------------------------- operations of TSikaku

void TSikaku::MoveOriginTo(double x, double y)
{
    WillChange();
    const double dx = x - left;
    const double dy = y - top;
    for (XYZ& c : corners)
        TranslatePoint(c.x, c.y, dx, dy);
    UpdateBounds(nullptr);
}

void TSikaku::FitToRect(double x1, double y1, double x2, double y2)
{
    WillChange();
    // All corners are fitted against the old bounds, so UpdateBounds must wait until the loop is
    // done; refreshing them inside it would give later corners a different scale.
    for (XYZ& c : corners) {
        c.x = FitCoordinate(c.x, left, width, x1, x2);
        c.y = FitCoordinate(c.y, top, height, y1, y2);
    }
    UpdateBounds(nullptr);
}

void TSikaku::GetBoundsRect(double out[4]) const
{
    BoundsRectOf(*this, out);
}

double TSikaku::GetCornerX(int i) const
{
    return ValidCorner(i) ? corners[i].x : 0.0;
}

double TSikaku::GetCornerY(int i) const
{
    return ValidCorner(i) ? corners[i].y : 0.0;
}

double TSikaku::GetCornerU(int i) const
{
    return ValidCorner(i) ? corners[i].u : 0.0;
}

double TSikaku::GetCornerV(int i) const
{
    return ValidCorner(i) ? corners[i].v : 0.0;
}

int TSikaku::GetSideColor(int i) const
{
    return ValidCorner(i) ? sideColor[i] : 0;
}

int TSikaku::GetSideKind(int i) const
{
    return ValidCorner(i) ? sideKind[i] : 0;
}

// Measures corner 2 at right angles to the line through corners 0 and 1, so it holds for a turned
// figure, where the height of the bounds would not. Corners (0, 0), (4, 0), (5, 3) have their foot
// at (5, 0) and give 3.
double TSikaku::GetHeight() const
{
    const TALine base = MakeTALine(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    double fx = 0.0, fy = 0.0;
    FootOfPerpendicular(base, fx, fy, corners[2].x, corners[2].y);
    return PointDistance(corners[2].x, corners[2].y, fx, fy);
}

void TSikaku::SetCornerX(int i, double value)
{
    WillChange();
    if (ValidCorner(i))
        corners[i].x = value;
}

void TSikaku::SetCornerY(int i, double value)
{
    WillChange();
    if (ValidCorner(i))
        corners[i].y = value;
}

void TSikaku::SetCornerU(int i, double value)
{
    WillChange();
    if (ValidCorner(i))
        corners[i].u = value;
}

void TSikaku::SetCornerV(int i, double value)
{
    WillChange();
    if (ValidCorner(i))
        corners[i].v = value;
}

void TSikaku::SetSideColor(int i, int value)
{
    WillChange();
    if (ValidCorner(i))
        sideColor[i] = value;
}

void TSikaku::SetSideKind(int i, int value)
{
    WillChange();
    if (ValidCorner(i))
        sideKind[i] = value;
}

// Kinds 11, 12 and 14 on side 0 bring kind 10 for the other three sides, and kind 13 brings kind
// 1; other kinds leave those sides alone. So 12 gives {12, 10, 10, 10}.
void TSikaku::SetSideKindPreset(int kind)
{
    WillChange();
    sideKind[0] = kind;
    if (kind == 11 || kind == 12 || kind == 14)
        sideKind[1] = sideKind[2] = sideKind[3] = 10;
    else if (kind == 13)
        sideKind[1] = sideKind[2] = sideKind[3] = 1;
}

void TSikaku::SetAlpha(int a)
{
    WillChange();
    // Values from 256 up wrap rather than stop at 255: 300 is stored as 44 and 256 as 0.
    alpha = a % 256;
}

// Keeps the base side (corners 0 and 1) and replaces the opposite one. When no edge can be found
// for the given height, the corners and bounds stay unchanged.
void TSikaku::SetHeight(double h)
{
    WillChange();
    const TALine base = MakeTALine(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    TALine edge;
    if (NorisiroEdge(base, edge, corners[2].x, corners[2].y, h) == 0)
        return;
    // The edge's first end belongs to corner 2 and its second to corner 3; swapping them would
    // make the outline cross itself.
    corners[2].x = edge.x1;
    corners[2].y = edge.y1;
    corners[3].x = edge.x2;
    corners[3].y = edge.y2;
    UpdateBounds(nullptr);
}

int TSikaku::Reserved79()
{
    return -1;
}
