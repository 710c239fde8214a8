// What the tools' steps share: how a click becomes the step's point (free,
// searched, or the midpoint of two), the first point of a figure, and the
// last step that puts a new figure into the document.

#include "editor/childform.h"

#include "document/pagedata.h"
#include "editor/referencepicks.h"
#include "editor/toolmode.h"
#include "editor/tools.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sunpou.h"
#include "geometry/measures.h"
#include "platform/encoding.h"
#include "render/canvas2d.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr const char8_t* kSearchFailed = u8" 点を検索できませんでした ";
constexpr const char8_t* kCalculationFailed = u8"計算に失敗しました";
constexpr const char8_t* kPromptBPoint = u8"検索するＢ点をマウスで指示してください。<L>任意点 <R>検索点";

}  // namespace

// Spreads a midpoint over two clicks through the shared pick state. Returns 1 when the point was
// used up as A and the caller has no point yet, and 0 when x and y are ready, either untouched or
// replaced by the midpoint. With A at (10, 20) and a second click at (30, 60), the second call
// leaves (20, 40).
int TChildForm::ApplyTwoPointMidpoint(double& x, double& y)
{
    // Held by reference: the assignments below move the shared state on for the next click.
    TMidpointPick& pick = ReferencePicks().midpoint;
    if (pick == TMidpointPick::WaitsForA) {
        MidpointA = XY{x, y};
        pick = TMidpointPick::WaitsForB;
        // What the B-point command does: ask for B with A popped up.
        ShowPrompt(Sjis(kPromptBPoint));
        if (host_.actions != nullptr) {
            host_.actions->SetActionChecked(TActionId::GetBPointAction, true);
            host_.actions->SetActionChecked(TActionId::GetAPointAction, false);
        }
        return 1;
    }
    if (pick == TMidpointPick::WaitsForB) {
        x = (MidpointA.x + x) * 0.5;
        y = (MidpointA.y + y) * 0.5;
        // Back to None, so that the click after B is an ordinary point again.
        pick = TMidpointPick::None;
        if (host_.actions != nullptr) {
            host_.actions->SetActionChecked(TActionId::GetAPointAction, false);
            host_.actions->SetActionChecked(TActionId::GetBPointAction, false);
        }
    }
    return 0;
}

namespace {

// The point of a click, searched for a right click; empty when the search
// found nothing (the hint is shown then).
std::optional<XY> ClickedPoint(TChildForm& form, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return std::nullopt;
    // The click's world point stands unless a search replaces it. A right click without a pixel
    // has nowhere to search from and keeps its world point as a free one.
    double x = point.world.x, y = point.world.y;
    if (point.button == Qt::RightButton && point.pixel) {
        if (!form.SearchPoint(point.shift, point.pixel->x(), point.pixel->y(), x, y)) {
            form.ShowCursorHint(point.pixel->x(), point.pixel->y(), Sjis(kSearchFailed));
            return std::nullopt;
        }
    }
    return XY{x, y};
}

}  // namespace

std::optional<XY> TChildForm::TakeStepPoint(const TToolPoint& point)
{
    // The mode is kept from before the search, so that a failed search issues the step the click
    // was made in.
    const int mode = ToolMode;
    const bool search = point.button == Qt::RightButton;
    std::optional<XY> p = ClickedPoint(*this, point);
    if (!p) {
        // Only a right click can fail by searching. A click with another button also gives no
        // point, but leaves the step and its prompt as they are.
        if (search)
            SetToolStep(mode);
        return std::nullopt;
    }
    // The click became A and the prompt now asks for B. Issuing the step again here would replace
    // that prompt.
    if (ApplyTwoPointMidpoint(p->x, p->y) == 1)
        return std::nullopt;
    return p;
}

std::optional<XY> TakeFirstPoint(TToolContext& context, const TToolPoint& point, int nextMode,
                                 std::initializer_list<XY> apartFrom)
{
    const std::optional<XY> p = context.TakeStepPoint(point);
    // Both refusals come before BeginFigureInput, which empties the selection and marks an input
    // as begun: a click that gives no point must do neither.
    if (!p || RefuseOnOneSpot(context, *p, apartFrom))
        return std::nullopt;
    context.BeginFigureInput(point);
    context.SetToolStep(nextMode);
    return p;
}

namespace {

// A point that cannot be taken: the step stays, its prompt shown again.
bool IssueStepAgain(TToolContext& context)
{
    // Passes the prompt now shown instead of the row's, so that a prompt the step computed for
    // itself survives the refusal.
    context.SetToolStep(ToolMode, ToolPrompt);
    return true;
}

}  // namespace

bool RefuseLineOfNoLength(TToolContext& context, const XY& start, const XY& end)
{
    // Compared exactly, without a tolerance: an end any distance away from the start, however
    // small, is accepted here.
    if (start.x != end.x || start.y != end.y)
        return false;
    return IssueStepAgain(context);
}

bool RefuseOnOneSpot(TToolContext& context, const XY& p, std::initializer_list<XY> others)
{
    // The first match issues the step once and ends the loop. With an empty list nothing is
    // refused, which is how tools without such points pass through.
    for (const XY& q : others)
        if (PointDistance(p.x, p.y, q.x, q.y) == 0.0)
            return IssueStepAgain(context);
    return false;
}

namespace {

// The common body of TakeLastPoint and TakeLineEnd, which differ only in the test they hand in.
// The test is expected to issue the step again itself when it returns true, since nothing more is
// done for a refused point here.
template <class Refused>
std::optional<XY> TakeLastPointUnless(TToolContext& context, const TToolPoint& point, int firstMode,
                                      TLastPoint when, Refused refused)
{
    const std::optional<XY> p = context.TakeStepPoint(point);
    if (!p)
        return std::nullopt;
    // The input can have ended between the clicks, and then the start point the tool remembers no
    // longer counts: the tool goes back to its first step without building.
    if (when == TLastPoint::WhileInput && !context.InputInProgress) {
        context.SetToolStep(firstMode);
        context.RedrawView(false);
        return std::nullopt;
    }
    // Tested before the mode and the input mark change, so that after a refusal the input still
    // stands and the next click can be the last one again.
    if (refused(*p))
        return std::nullopt;
    context.SetToolStep(firstMode);
    context.InputInProgress = false;
    return p;
}

}  // namespace

std::optional<XY> TakeLastPoint(TToolContext& context, const TToolPoint& point, int firstMode, TLastPoint when,
                                std::initializer_list<XY> apartFrom)
{
    return TakeLastPointUnless(context, point, firstMode, when,
                               [&](const XY& p) { return RefuseOnOneSpot(context, p, apartFrom); });
}

std::optional<XY> TakeLineEnd(TToolContext& context, const TToolPoint& point, int firstMode, const XY& start)
{
    return TakeLastPointUnless(context, point, firstMode, TLastPoint::WhileInput,
                               [&](const XY& p) { return RefuseLineOfNoLength(context, start, p); });
}

void TChildForm::EndInterrupt(bool redraw)
{
    if (host_.actions != nullptr)
        host_.actions->UncheckInterruptActions();
    PopToolMode();
    if (redraw)
        RedrawView(false);
}

// Like TakeStepPoint, but a failed search only shows the hint: the step is not issued again, and
// the mode and prompt are left to the caller.
std::optional<XY> TChildForm::TakeBasePointStepPoint(const TToolPoint& point)
{
    std::optional<XY> p = ClickedPoint(*this, point);
    if (!p || ApplyTwoPointMidpoint(p->x, p->y) == 1)
        return std::nullopt;
    return p;
}

QPoint TChildForm::ToolPixel(const TToolPoint& point) const
{
    if (point.pixel)
        return *point.pixel;
    // Copies, because WorldToScreen converts its arguments in place.
    double x = point.world.x, y = point.world.y;
    Canvas2d->WorldToScreen(x, y);
    // Held to a range an int can carry before the cast: far outside the view at a high zoom, a
    // coordinate of 3e12 becomes 1000000000 instead of overflowing.
    const auto clampPixel = [](double v) { return int(std::lround(std::clamp(v, -1e9, 1e9))); };
    return QPoint(clampPixel(x), clampPixel(y));
}

void TChildForm::BeginFigureInput(const TToolPoint& point)
{
    const QPoint at = ToolPixel(point);
    // All three anchors start on one pixel, so the rubber band begins without length and leaves
    // nothing of the previous input's anchors.
    RubberA = RubberB = RubberCursor = at;
    PageData->DeselectAll();
    InputInProgress = true;
    EnableUndo(true);
    EnableRedo(false);
}

double TChildForm::WriteLayerScale() const
{
    const TGLayar* layer = PageData->CurrentLayer();
    return layer != nullptr ? layer->scale : 1.0;
}

void TChildForm::ApplyLineAttributes(TSen* line, const LineEndStyle& start, const LineEndStyle& end)
{
    // Null is an expected argument: the callers pass the result of a dynamic_cast, which is null
    // for any figure that is not a line.
    if (line == nullptr)
        return;
    line->ends[0].markKind = start.Kind;
    line->ends[0].markAngle = start.Angle;
    line->ends[0].markSize = start.Size;
    line->ends[1].markKind = end.Kind;
    line->ends[1].markAngle = end.Angle;
    line->ends[1].markSize = end.Size;
}

void TChildForm::ApplyLineAttributes(TSen* line)
{
    // Without an attributes role the line keeps the end marks it already has.
    if (host_.attributes != nullptr)
        ApplyLineAttributes(line, host_.attributes->StartLineEnd(), host_.attributes->EndLineEnd());
}

namespace {

// The new figure joins the write layer and the selection with all its
// vertices; the layer owns it from here on.
void JoinWriteLayer(TPageData& doc, TGLayar& layer, TZukei* figure)
{
    layer.AddChild(figure);
    // The selection list and the figure's own selected flag are set together; code that changes
    // one has to keep the other in step.
    doc.Selection.push_back(figure);
    figure->SetSelected(true);
    figure->SelectAllVertices(true);
}

}  // namespace

bool FinitePoints(const XY* points, int count)
{
    // No points count as finite, so an empty figure is not refused on this ground.
    if (points == nullptr || count <= 0)
        return true;
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 0; i < count; ++i) {
        const XY& p = points[i];
        // Tested before min and max, which would drop a NaN: a comparison with it is false and the
        // old value stays.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The extent has to be finite too. With x at -1e308 and 1e308 both points pass the test above,
    // but their difference of 2e308 exceeds a double and becomes infinite.
    return std::isfinite(maxX - minX) && std::isfinite(maxY - minY);
}

bool PointsWithinReach(const XY* points, int count)
{
    if (!FinitePoints(points, count))
        return false;
    // The limit holds for each coordinate on both sides of zero; a value exactly at kFarthestReach
    // still passes.
    for (int i = 0; i < count; ++i)
        if (std::fabs(points[i].x) > kFarthestReach || std::fabs(points[i].y) > kFarthestReach)
            return false;
    return true;
}

namespace {

bool FinitePoint(const XY& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The coordinates a figure keeps beside its box: a box taken with min and
// max passes over a NaN among them.
bool FiniteOwnCoordinates(const TZukei& figure)
{
    if (const auto* line = dynamic_cast<const TSen*>(&figure))
        return FinitePoint(line->ends[0]) && FinitePoint(line->ends[1]);
    if (const auto* arc = dynamic_cast<const TEnko*>(&figure))
        return FinitePoint(arc->centre[0]) && std::isfinite(arc->radius) && std::isfinite(arc->ratio);
    if (const auto* polygon = dynamic_cast<const TPolygon*>(&figure))
        return FinitePoints(polygon->vertices.data(), polygon->VertexCount()) &&
               std::isfinite(polygon->textureWidth) && std::isfinite(polygon->textureHeight);
    // A dimension is checked through its own line, by a second call of this function, and then
    // through the points of its line data.
    if (const auto* dimension = dynamic_cast<const TSunpou*>(&figure))
        return FiniteOwnCoordinates(*dimension->GetLine()) &&
               std::all_of(std::begin(dimension->lineData.points), std::end(dimension->lineData.points), FinitePoint);
    // Other kinds of figure keep no coordinates checked here and are judged by their box alone.
    return true;
}

}  // namespace

bool TChildForm::ToolFigureIsFinite(TZukei* figure)
{
    if (figure == nullptr)
        return false;
    // The box is brought up to date first, since the test below reads it.
    figure->UpdateBounds(PageData->Reference.get());
    // The far edges are tested as sums, because a finite left and a finite width can still add up
    // to infinity.
    const double box[] = {figure->left, figure->top, figure->width, figure->height,
                          figure->left + figure->width, figure->top + figure->height};
    return std::all_of(std::begin(box), std::end(box), [](double v) { return std::isfinite(v); }) &&
           FiniteOwnCoordinates(*figure);
}

void TChildForm::ReportToolFailure() { ShowPrompt(Sjis(kCalculationFailed)); }

void TChildForm::AddToolFigure(TZukei* figure, const XY& basePoint, const AnsiString& undoCaption,
                               bool lineEnds)
{
    // Ownership is taken before any test, so each early return frees the figure. The caller must
    // not use its pointer after the call unless it knows the figure went in.
    std::unique_ptr<TZukei> owned(figure);
    TGLayar* layer = PageData->CurrentLayer();
    if (figure == nullptr || layer == nullptr)
        return;
    // A figure that fails is turned away before the base point and the undo step, so a failed
    // calculation leaves neither behind.
    if (!ToolFigureIsFinite(figure)) {
        ReportToolFailure();
        return;
    }
    figure->CopyAttributes(PageData->Page.get());
    if (lineEnds)
        ApplyLineAttributes(dynamic_cast<TSen*>(figure));
    SetBasePointTo(basePoint.x, basePoint.y);
    // The snapshot is taken while the figure is still outside the layer, so that undoing gives the
    // drawing without it.
    PushUndo(undoCaption);
    JoinNamedAndDrawn(owned.release(), true);
    RedrawView(false);
}

bool TChildForm::PlaceToolFigure(TZukei* figure, bool lineEnds, bool trueWidth)
{
    // A null figure goes on to EnterToolFigure, which answers false for it. No undo step is pushed
    // on this path: a caller that wants one pushes it first.
    if (figure != nullptr) {
        figure->CopyAttributes(PageData->Page.get());
        if (lineEnds)
            ApplyLineAttributes(dynamic_cast<TSen*>(figure));
    }
    return EnterToolFigure(figure, trueWidth);
}

bool TChildForm::PlaceToolFigureAt(TZukei* figure, const XY& basePoint, bool lineEnds)
{
    // Unlike PlaceToolFigure, the page's attributes are not copied: the figure keeps those the
    // caller gave it.
    if (figure != nullptr && lineEnds)
        ApplyLineAttributes(dynamic_cast<TSen*>(figure));
    if (!EnterToolFigure(figure))
        return false;
    // Set only once the figure is in, so a refused one leaves the base point where it was.
    SetBasePointTo(basePoint.x, basePoint.y);
    return true;
}

bool TChildForm::EnterToolFigure(TZukei* figure, bool trueWidth)
{
    // The figure is owned from here whatever the outcome: on false it has been freed. Only a
    // figure that is not finite gets a message; a null figure or a missing write layer fails
    // silently.
    std::unique_ptr<TZukei> owned(figure);
    TGLayar* layer = PageData->CurrentLayer();
    if (figure == nullptr || layer == nullptr)
        return false;
    if (!ToolFigureIsFinite(figure)) {
        ReportToolFailure();
        return false;
    }
    JoinNamedAndDrawn(owned.release(), trueWidth);
    return true;
}

void TChildForm::JoinNamedAndDrawn(TZukei* figure, bool trueWidth)
{
    // Needs a write layer, which is not tested here; both callers return early without one.
    JoinWriteLayer(*PageData, *PageData->CurrentLayer(), figure);
    // Named for an Undo of it, and drawn anew where it lies as the whole
    // picture draws it there (under the figures of later layers, the grid,
    // the paper and the rulers); drawn over the picture where the part
    // cannot be drawn, and the whole picture drawn at the next refresh.
    NoteChangedFigures(TList{figure});
    if (!DrawFigureAnew(*figure)) {
        DrawToolFigure(figure, trueWidth);
        // DrawToolFigure clears the flag for its drawing, while the figure is already in the
        // selection list, so the flag is set again.
        figure->SetSelected(true);
        wholeRenderOwed_ = true;
    }
}

void TChildForm::DrawToolFigure(TZukei* figure, bool trueWidth)
{
    // The page's selected mark is not the new figure's.
    figure->SetSelected(false);
    TGroup* defs = PageData->Reference.get();
    figure->UpdateBounds(defs);
    // Drawn once into the back buffer as a full render would draw it, so
    // that the view is refreshed without drawing the whole document again.
    Canvas2d->SetPenMode(pmCopy);
    // True line width needs both the caller's wish and the option switched on; without an
    // attributes role it is off.
    figure->Draw(Canvas2d.get(), defs,
                 trueWidth && host_.attributes != nullptr && host_.attributes->ShowRealLineWidth());
}

// ------------------------------------------ the point lists' shared steps

std::optional<XY> TakeLaterPoint(TToolContext& form, const TToolPoint& point)
{
    // A left click is taken as it stands, without search or midpoint, so a pending A or B pick is
    // not moved on by it.
    if (point.button == Qt::LeftButton)
        return point.world;
    if (point.button != Qt::RightButton)
        return std::nullopt;
    const double tolerance = form.PickTolerance();
    // Held to the buffer's 50 places, so that a count out of range cannot lead the loop outside
    // it.
    const int n = std::clamp(form.InputBufferCount, 0, 50);
    for (int i = 0; i < n; ++i) {
        const XYZ& q = form.InputBuffer[i];
        // The input's own points come before the document's special points. The first one within
        // reach wins, in order of input and not by distance, and its exact coordinates are
        // returned, so a run can end precisely on its start.
        if (PointDistance(q.x, q.y, point.world.x, point.world.y) < tolerance)
            return XY{q.x, q.y};
    }
    return form.TakeBasePointStepPoint(point);
}

void AppendInputPoint(TToolContext& form, const XY& p)
{
    int& n = form.InputBufferCount;
    if (n < 0)
        n = 0;
    // A full buffer drops the point silently: the count stays at 50 and the caller is not told.
    if (n >= 50)
        return;
    form.InputBuffer[n] = XYZ{p.x, p.y, 0.0};
    ++n;
}

std::optional<XY> TakeRunStart(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeBasePointStepPoint(point);
    if (!p)
        return std::nullopt;
    tool.BeginFigureInput(point);
    // The old list is emptied only after a point was taken, so a click that gives none leaves it
    // whole. The next mode is left to the caller, unlike in TakeFirstPoint.
    tool.InputBufferCount = 0;
    AppendInputPoint(tool, *p);
    return p;
}

