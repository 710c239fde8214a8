// Drawing of the Bezier path figure on the screen, printer and metafile
// canvases, and the snap targets it offers.

#include "figures/dpath.h"

#include "figures/dpath_nodes.h"
#include "figures/picturefill.h"
#include "geometry/hittest.h"
#include "output/metacanvas2d.h"
#include "output/prncanvas2d.h"
#include "render/canvas2d.h"

#include <cmath>
#include <vector>

namespace {

// Draws the path on each kind of canvas, and each route works on its own copy of the node list.
// The screen route culls the copy against the canvas window, then shows either the editing marks
// or the filled and outlined path; the overlay route transforms the copy before the same test.
// Printer and metafile share one template. Both full drawings branch alike, into open path, closed
// path without a picture (imageIndex below 0) and closed path with one, and fill before outlining
// so that the line lies on top.
constexpr TColor kGreyLayer = 0x808080;

// The culling test: the nodes, control points included, as an outline
// against the canvas's world window.
bool VisibleInWindow(const std::vector<TDPointInfo>& nodes, const TDCanvas2d& canvas)
{
    // The corners are the nodes in list order, so a curve is tested by its control polygon and not
    // by its true course.
    std::vector<XY> outline;
    outline.reserve(nodes.size());
    for (const TDPointInfo& n : nodes)
        outline.push_back(MakeXY(n.x, n.y));
    const TABox box = MakeTABox(canvas.Window.left, canvas.Window.bottom, canvas.Window.right, canvas.Window.top);
    return PolygonVisibleInBox(outline.data(), static_cast<int>(outline.size()), box);
}

// Equal colours count as no gradient even with a mode set, so the path then takes the styled or
// picture fill.
bool Gradated(const TDPath& path)
{
    return path.gradationMode != 0 && path.brushColor != path.brushColor2;
}

// Printer and metafile drawing: the same steps on either canvas.
template <class Canvas>
void OutputPath(const TDPath& path, Canvas* canvas)
{
    if (canvas == nullptr || path.nodes.empty())
        return;
    // The lambdas below capture this copy's pointer by reference, so they may only run inside this
    // call.
    const std::vector<TDPointInfo> copy = path.nodes;
    const TDPointInfo* pts = copy.data();
    const int count = static_cast<int>(copy.size());
    const double chords = PathChordCount(path.width, path.height);
    auto fill = [&] {
        if (Gradated(path))
            canvas->FillPathGradient(pts, count, TColor(path.brushColor), TColor(path.brushColor2),
                                     path.gradationMode);
        else
            canvas->FillPathStyled(pts, count, PictureFillOf(path));
    };
    auto outline = [&] { canvas->DrawPathOutline(pts, count, chords); };
    auto pen = [&] {
        canvas->SetPenMode(pmCopy);
        canvas->SetPenColor(kLiteralColorIndex, TColor(path.penColor));
        canvas->SetPenStyle(path.lineType);
    };
    if (path.closed == 0) {
        pen();
        canvas->SetBrushColor(kLiteralColorIndex, TColor(path.brushColor));
        canvas->SetPenWidth(path.penWidth);
        if (path.filled != 0)
            fill();
        if (path.outlined != 0)
            outline();
    } else if (path.imageIndex < 0) {
        pen();
        canvas->SetBrushColor(kLiteralColorIndex, TColor(path.brushColor));
        // Style -1 is the starting state, and only a plain fill switches to 1 below. A gradient
        // fill goes on with -1.
        canvas->SetBrushStyle(-1);
        canvas->SetPenWidth(path.penWidth);
        if (path.filled != 0) {
            if (!Gradated(path)) {
                canvas->SetBrushColor(kLiteralColorIndex, TColor(path.brushColor));
                canvas->SetBrushStyle(1);
            }
            fill();
        }
        if (path.outlined != 0)
            outline();
    } else {
        // Both texture sizes must be above zero: a width of 10 with a height of 0 leaves just the
        // outline. The filled flag plays no part in this branch.
        if (path.textureWidth > 0.0 && path.textureHeight > 0.0) {
            canvas->SetPenMode(pmCopy);
            canvas->FillPathStyled(pts, count, PictureFillOf(path));
        }
        if (path.outlined != 0) {
            canvas->SetPenMode(pmCopy);
            canvas->SetPenWidth(path.penWidth);
            canvas->SetPenColor(kLiteralColorIndex, TColor(path.penColor));
            canvas->SetPenStyle(path.lineType);
            canvas->SetPenWidth(path.penWidth);
            outline();
        }
    }
}

}  // namespace

// ------------------------------------------------------------------ screen

void TDPath::Draw(TDCanvas2d* canvas, TGroup*, bool trueWidth)
{
    if (canvas == nullptr)
        return;
    const std::vector<TDPointInfo> copy = nodes;
    if (!VisibleInWindow(copy, *canvas))
        return;
    if (selected != 0 && canvas->PreviewMode)
        DrawNodeHandles(copy.data(), canvas);
    else
        DrawPoints(canvas, copy.data(), trueWidth);
}

// With trueWidth false the width step succeeds without touching the pen, so the canvas keeps its
// current width and line types above 8 are outlined too.
void TDPath::DrawThin(TDCanvas2d* canvas, TGroup* blockDefs)
{
    Draw(canvas, blockDefs, false);
}

// pts must hold at least NodeCount() entries, because the count comes from the figure's own list.
// Draw meets this with a full copy.
void TDPath::DrawPoints(TDCanvas2d* canvas, const TDPointInfo* pts, bool trueWidth)
{
    if (canvas == nullptr || pts == nullptr)
        return;
    const int count = NodeCount();
    const bool grey = canvas->OverrideColor == kGreyLayer;
    const double chords = PathChordCount(width, height);

    // Pen colour and style get a value in each case, so neither is inherited from an earlier
    // figure. The open and picture branches set no style of their own and rely on this one.
    if (outlined == 0) {
        canvas->SetPenColor(-1, 0);
        canvas->SetPenStyle(-1);
    } else if (grey) {
        canvas->SetPenColor(kLiteralColorIndex, kGreyLayer);
        canvas->SetPenStyle(8);
    } else {
        canvas->SetPenColor(kLiteralColorIndex, TColor(penColor));
        canvas->SetPenStyle(lineType);
    }
    if (filled != 0) {
        canvas->SetBrushColor(kLiteralColorIndex, grey ? kGreyLayer : TColor(brushColor));
        canvas->SetBrushStyle(1);
    } else {
        canvas->SetBrushColor(-1, 0xFFFFFF);
        canvas->SetBrushStyle(-1);
    }
    // The width step: false when true widths hide the special line types.
    auto widthStep = [&] {
        if (!trueWidth)
            return true;
        if (lineType > 8)
            return false;
        // fabs keeps the width positive when ScaleY is negative: a penWidth of 0.5 at a ScaleY of
        // -4 gives 2.
        canvas->SetPenWidth(std::fabs(penWidth * canvas->ScaleY));
        return true;
    };
    auto fill = [&] {
        if (Gradated(*this))
            canvas->FillPathGradient(pts, count, TColor(brushColor), TColor(brushColor2), gradationMode);
        else
            canvas->FillPathPicture(pts, count, frame.data(), imageIndex, textureWidth, textureHeight, textureAngle,
                                    alpha, opaquePicture == 0 ? 1 : 0, textureOffsetX, textureOffsetY);
    };
    auto outline = [&] { canvas->DrawPathOutline(pts, count, chords); };

    if (closed == 0) {
        canvas->SetPenMode(pmCopy);
        canvas->SetPenColor(kLiteralColorIndex, TColor(penColor));
        canvas->SetBrushColor(kLiteralColorIndex, TColor(brushColor));
        // Set here without the line type check, because an open path is filled even for types
        // above 8; only its outline asks widthStep.
        if (trueWidth)
            canvas->SetPenWidth(std::fabs(penWidth * canvas->ScaleY));
        if (filled != 0)
            fill();
        if (outlined != 0 && widthStep())
            outline();
    } else if (imageIndex < 0) {
        canvas->SetPenMode(pmCopy);
        canvas->SetPenColor(kLiteralColorIndex, TColor(penColor));
        canvas->SetPenStyle(lineType);
        canvas->SetBrushColor(kLiteralColorIndex, TColor(brushColor));
        if (filled != 0) {
            // Unlike in the open branch, a hidden line type stops before the fill, so a filled
            // closed path of type 9 leaves nothing when drawn with true widths.
            if (!widthStep())
                return;
            fill();
        }
        if (!widthStep())
            return;
        if (outlined != 0)
            outline();
    } else {
        if (textureWidth > 0.0 && textureHeight > 0.0) {
            canvas->SetPenMode(pmCopy);
            // This setting lives on the canvas, so it is written for either value of fullPicture
            // and does not carry over from an earlier figure.
            canvas->UseStoredImage = fullPicture != 0;
            if (!widthStep())
                return;
            canvas->FillPathPicture(pts, count, frame.data(), imageIndex, textureWidth, textureHeight, textureAngle, alpha,
                                    opaquePicture == 0 ? 1 : 0, textureOffsetX, textureOffsetY);
        }
        if (outlined != 0) {
            canvas->SetPenMode(pmCopy);
            canvas->SetPenColor(kLiteralColorIndex, TColor(penColor));
            // Asked again because the block above is skipped when a texture size is not positive,
            // and the width would then be unset.
            if (!widthStep())
                return;
            outline();
        }
    }
}

void TDPath::DrawTransformed(TDCanvas2d* canvas, TGroup*, double cx, double cy, double dx, double dy, double sx,
                             double sy, double angle, bool)
{
    if (canvas == nullptr)
        return;
    std::vector<TDPointInfo> copy = nodes;
    // The transform comes before the window test, so a path is culled by where it would land and
    // not by its stored place. The figure's own nodes stay unchanged.
    TransformSelectedNodes(copy, cx, cy, dx, dy, sx, sy, angle);
    if (!VisibleInWindow(copy, *canvas))
        return;
    if (selected != 0 && canvas->PreviewMode) {
        DrawNodeHandles(copy.data(), canvas);
        return;
    }
    canvas->SetOverlayPenMode(pmCopy);
    canvas->SetOverlayPenRGB(0x008000);
    canvas->SetOverlayPenStyle(1);
    canvas->SetOverlayBrushStyle(1);
    canvas->DrawOverlayPath(copy.data(), static_cast<int>(copy.size()));
}

// ------------------------------------------------------ printer, metafile

template <class Canvas>
void TDPath::Output(Canvas* canvas, const TOutputPlacement* placed)
{
    // A call that brings a placement draws nothing here.
    if (placed == nullptr)
        OutputPath(*this, canvas);
}

// The template's body is visible only in this source file, so a canvas type used elsewhere needs
// its instantiation here or the link fails.
template void TDPath::Output(TDPrnCanvas2d*, const TOutputPlacement*);
template void TDPath::Output(TDMetaCanvas2d*, const TOutputPlacement*);

// -------------------------------------------------------------------- snap

TZukei* TDPath::CollectSnapTargets(TPointList* points, TLineList*, TArcList*, TList*, TList* paths, double x,
                                   double y, double tol, TGroup*)
{
    const int count = NodeCount();
    if (count == 0)
        return nullptr;
    const std::vector<TDPointInfo> copy = nodes;
    const bool near = HitTestPath(copy.data(), count, x, y, tol);
    // The list receives a clone, not this figure itself.
    if (near && paths != nullptr)
        paths->push_back(Clone());
    int code = kHitMiss;
    for (int i = 0; i < count; ++i) {
        const TDPointInfo& p1 = copy[std::size_t(i)];
        // The index wraps, so with 4 nodes the last step joins node 3 to node 0, for an open path
        // too. Segments join neighbouring entries, control points included, so those are offered
        // as snap points as well.
        const TDPointInfo& p2 = copy[std::size_t((i + 1) % count)];
        code = HitTestSegment(x, y, p1.x, p1.y, p2.x, p2.y, tol);
        if (points == nullptr)
            continue;
        if (code == kHitFirstEnd)
            points->push_back(MakeTAPoint(p1.x, p1.y));
        else if (code == kHitSecondEnd)
            points->push_back(MakeTAPoint(p2.x, p2.y));
    }
    return near || code >= 1 ? this : nullptr;
}
