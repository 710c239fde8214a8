// The face tools: by two corners, by four points, and the turn of a face's
// coordinates. The corners entered so far are the family's record,
// TFaceToolState (editor/tools_face.h).

#include "editor/tools_face.h"

#include "editor/tools.h"

#include "document/pagedata.h"
#include "figures/sikaku.h"
#include "geometry/intersections.h"
#include "geometry/measures.h"
#include "geometry/polygons.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "render/mixstream.h"

#include <cmath>
#include <memory>

namespace {

constexpr const char8_t* kPromptEnd = u8"終点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptRotate = u8"面を指定してください。<L>回転";
constexpr const char* kFaceCaption = "FACE";

// What the previews read: the corners entered so far.
TRubberBandScratch* FaceBand(TToolContext& tool, TRubberBandInput& in)
{
    const TFaceToolState& state = tool.State<TFaceToolState>();
    in.a = state.a;
    in.b = state.b;
    in.c = state.c;
    return nullptr;
}

XY BoxCentreOf(const TZukei& figure)
{
    return XY{figure.left + figure.width / 2.0, figure.top + figure.height / 2.0};
}

// The face put into the drawing after the step's snapshot, its part of the
// picture drawn anew and the base point at the centre of its box.
void PutFace(TToolContext& tool, std::unique_ptr<TSikaku> face)
{
    TSikaku* f = face.get();
    if (!tool.EnterToolFigure(face.release(), false))
        return;
    const XY centre = BoxCentreOf(*f);
    tool.SetBasePointTo(centre.x, centre.y);
    tool.RedrawView(false);
}

// The rectangular face: two opposite corners, its sides at the polygon
// strip's angle and square to it.
void FaceStartClick(TToolContext& tool, const TToolPoint& point)
{
    if (const std::optional<XY> a = TakeFirstPoint(tool, point, tmFaceEnd))
        tool.State<TFaceToolState>().a = *a;
}

void FaceEndClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> b = tool.TakeStepPoint(point);
    if (!b)
        return;
    TFaceToolState& state = tool.State<TFaceToolState>();
    const XY a = state.a;
    state.b = *b;
    tool.InputInProgress = false;
    tool.PushUndo(Sjis(kFaceCaption));
    if (PointDistance(a.x, a.y, b->x, b->y) < 1e-6)
        return;
    const double theta = tool.OptionValues().polygonAngle * M_PI / 180.0;
    const TALine along = MakeTALine(a.x, a.y, a.x + 100.0 * std::cos(theta), a.y + 100.0 * std::sin(theta));
    const TALine across = MakeTALine(a.x, a.y, a.x + 100.0 * std::sin(theta), a.y - 100.0 * std::cos(theta));
    XY f1{}, f2{};
    FootOfPerpendicular(along, f1.x, f1.y, b->x, b->y);
    FootOfPerpendicular(across, f2.x, f2.y, b->x, b->y);
    const XY corners[4] = {a, f1, *b, f2};
    tool.SetToolStep(tmFaceStart);
    if (!FinitePoints(corners, 4)) {
        tool.ReportToolFailure();
        return;
    }
    PutFace(tool, MakeFace(tool, corners));
}

// Whether two edges cross or touch, with a millionth of either's length to
// spare at their ends.
bool EdgesCross(const TALine& a, const TALine& b)
{
    double x = 0.0, y = 0.0, ta = 0.0, tb = 0.0;
    if (!IntersectLinesParam(x, y, ta, a, b) || !IntersectLinesParam(x, y, tb, b, a))
        return false;
    const auto within = [](double t) { return t >= -0.000001 && t <= 1.000001; };
    return within(ta) && within(tb);
}

// The face by four points in order. A point on the one before it is let
// pass; a crossing or a fourth point inside the first three's triangle is
// refused, and another fourth point asked for.
void QuadFaceFirstClick(TToolContext& tool, const TToolPoint& point)
{
    if (const std::optional<XY> a = TakeFirstPoint(tool, point, tmQuadFaceSecond))
        tool.State<TFaceToolState>().a = *a;
}

// The second and third points: apart from the one before, the next step.
void QuadFaceMiddleClick(TToolContext& tool, const TToolPoint& point, XY TFaceToolState::*before,
                         XY TFaceToolState::*slot, int next)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    TFaceToolState& state = tool.State<TFaceToolState>();
    const QPoint pixel = tool.ToolPixel(point);
    tool.RubberA = tool.RubberB = tool.RubberCursor = pixel;
    const XY previous = state.*before;
    if (PointDistance(previous.x, previous.y, p->x, p->y) < 1e-6)
        return;
    state.*slot = *p;
    tool.Document().DeselectAll();
    tool.SetToolStep(next);
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

void QuadFaceSecondClick(TToolContext& tool, const TToolPoint& point)
{
    QuadFaceMiddleClick(tool, point, &TFaceToolState::a, &TFaceToolState::b, tmQuadFaceThird);
}

void QuadFaceThirdClick(TToolContext& tool, const TToolPoint& point)
{
    QuadFaceMiddleClick(tool, point, &TFaceToolState::b, &TFaceToolState::c, tmQuadFaceFourth);
}

void QuadFaceFourthClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> d = tool.TakeStepPoint(point);
    if (!d)
        return;
    const TFaceToolState& state = tool.State<TFaceToolState>();
    tool.InputInProgress = false;
    if (PointDistance(state.c.x, state.c.y, d->x, d->y) < 1e-6)
        return;
    const XY corners[4] = {state.a, state.b, state.c, *d};
    if (!FinitePoints(corners, 4)) {
        tool.ReportToolFailure();
        return;
    }
    const TALine first = MakeTALine(state.a.x, state.a.y, state.b.x, state.b.y);
    const TALine third = MakeTALine(state.c.x, state.c.y, d->x, d->y);
    if (EdgesCross(first, third)) {
        ShowMessage(Sjis(u8"面の辺はは交差できません"));
        return;
    }
    XY triangle[5] = {{}, state.a, state.b, state.c, {}};
    if (PointInXYPolygon(triangle, 3, *d) != 0) {
        ShowMessage(Sjis(u8"面は凹をサポートしていません"));
        return;
    }
    tool.PushUndo(Sjis(kFaceCaption));
    tool.SetToolStep(tmQuadFaceFirst);
    PutFace(tool, MakeFace(tool, corners));
}

// The turn of a face's coordinates: each corner takes the place of the
// next, the pictures' coordinates, side colours and kinds staying with
// their corner numbers, so that the picture turns a corner against the
// outline.
void FaceRotateClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    const QPoint pixel = tool.ToolPixel(point);
    if (!tool.FindSikakuAt(pixel.x(), pixel.y())) {
        tool.ShowCursorHint(pixel.x(), pixel.y(), Sjis(u8"【面】が検索できませんでした"));
    } else if (point.button == Qt::LeftButton) {
        TPageData& doc = tool.Document();
        tool.PushUndo(Sjis(kFaceCaption));
        TSikaku* face = doc.Own(tool.Picks.Sikaku.get());
        tool.NoteChangedFigures(TList{face});
        const XY first{face->GetCornerX(0), face->GetCornerY(0)};
        for (int i = 0; i < 3; ++i) {
            face->SetCornerX(i, face->GetCornerX(i + 1));
            face->SetCornerY(i, face->GetCornerY(i + 1));
        }
        face->SetCornerX(3, first.x);
        face->SetCornerY(3, first.y);
        face->UpdateBounds(doc.Reference.get());
        face->SelectAllVertices(true);
        doc.FiguresEdited(TList{face});
        tool.NoteChangedFigures(TList{face});
        const XY centre = BoxCentreOf(*face);
        tool.SetBasePointTo(centre.x, centre.y);
        tool.RedrawChanged();
    }
    tool.SetToolStep(tmFaceRotate);
}

}  // namespace

std::unique_ptr<TSikaku> MakeFace(TToolContext& tool, const XY (&corners)[4])
{
    auto face = std::make_unique<TSikaku>();
    for (int i = 0; i < 4; ++i) {
        face->SetCornerX(i, corners[i].x);
        face->SetCornerY(i, corners[i].y);
    }
    TPageData& doc = tool.Document();
    face->CopyAttributes(doc.Page.get());
    face->SetAlpha(255);
    const TOptionValues& o = tool.OptionValues();
    const int picture = doc.Page->imageIndex;
    if (o.textureOn && picture >= 0 && doc.Images != nullptr && picture < doc.Images->Count()) {
        face->imageIndex = picture;
        // The picture's entry name: the picture command holds it after "画像".
        const AnsiString prefix = Sjis(u8"画像");
        const AnsiString& name = tool.PendingImageFile;
        face->fileName = name.starts_with(prefix) ? name.substr(prefix.size()) : name;
    } else {
        face->imageIndex = -1;
        face->fileName = "";
    }
    face->filled = o.fillOn ? 1 : 0;
    face->outlined = o.outlineOn ? 1 : 0;
    return face;
}

void RegisterFaceTools(TToolTable& t)
{
    t.Add(tmFaceStart)
        .Set(TActionId::DrawFaceAction, kPromptStart, TOptionStrip::Face)
        .Prompt(kPromptStart)
        .Band(TRubberKind::Blank, FaceBand)
        .UndoRestores()
        .Click(FaceStartClick);
    t.Add(tmFaceEnd)
        .Prompt(kPromptEnd)
        .Band(TRubberKind::BoxAtBoxAngle, FaceBand)
        .UndoStepsTo(tmFaceStart, kPromptStart, true, true)
        .Click(FaceEndClick);

    t.Add(tmQuadFaceFirst)
        .Set(TActionId::Draw4PFaceAction, kPromptStart, TOptionStrip::Face)
        .Prompt(kPromptStart)
        .Band(TRubberKind::Blank, FaceBand)
        .UndoRestores()
        .Click(QuadFaceFirstClick);
    t.Add(tmQuadFaceSecond)
        .Prompt(u8"次点２を指定してください。<L>任意点 <R>検索点")
        .Band(TRubberKind::QuadFaceSecond, FaceBand)
        .UndoStepsTo(tmQuadFaceFirst, kPromptStart, true, true)
        .Click(QuadFaceSecondClick);
    t.Add(tmQuadFaceThird)
        .Prompt(u8"次点３を指定してください。<L>任意点 <R>検索点")
        .Band(TRubberKind::QuadFaceThird, FaceBand)
        .UndoStepsTo(tmQuadFaceSecond, kPromptNext, true, true)
        .Click(QuadFaceThirdClick);
    t.Add(tmQuadFaceFourth)
        .Prompt(kPromptEnd)
        .Band(TRubberKind::QuadFaceFourth, FaceBand)
        .UndoStepsTo(tmQuadFaceThird, kPromptNext, true, true)
        .Click(QuadFaceFourthClick);

    t.Add(tmFaceRotate)
        .Set(TActionId::DrawFaceRotateAction, kPromptRotate, TOptionStrip::Face)
        .Prompt(kPromptRotate)
        .UndoRestores()
        .Click(FaceRotateClick);
}
