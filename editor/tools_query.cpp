// Measuring and the queries of figures, all interrupts of the running
// tool: a line's length or angle, the distance of two points and the angle
// at three go into the strip on top of the option bar, after which the
// interrupted tool goes on; the attributes of a figure become the current
// ones; the layer of a figure is hidden. The points they measure are the
// family's record, TQueryToolState (editor/tools_query.h).

#include "editor/tools_query.h"

#include "document/pagedata.h"
#include "editor/rubberband.h"
#include "editor/tooltable.h"
#include "editor/tools.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "figures/sunpou.h"
#include "geometry/measures.h"
#include "platform/colortext.h"
#include "platform/encoding.h"
#include "platform/prompter.h"

#include <cmath>
#include <optional>

namespace {

constexpr const char8_t* kPromptLengthFirst = u8"長さを取得する第１点をマウスで指示してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptLengthSecond = u8"長さを取得する第２点をマウスで指示してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptAngleOrigin = u8"角度を取得する原点をマウスで指示してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptAngleStart = u8"角度を取得する始点をマウスで指示してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptAngleEnd = u8"角度を取得する終点をマウスで指示してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptLineLength = u8"長さを取得する線分をマウスで指示してください。<L>線分指示";
constexpr const char8_t* kPromptLineAngle = u8"角度を取得する線分をマウスで指示してください。<L>線分指示";
constexpr const char8_t* kPromptAttributes =
    u8"属性取得する図形を指示してください。<L>線色・線端 +<Ctrl>塗色 <R>塗色・文字色・テクスチャ +<Shift>レイヤ";
constexpr const char8_t* kPromptHideLayer = u8"非表示にするレイヤに含まれる図形をマウスで指示してください。<L><R>図形指示";

// The queries' hit tests reach 4 pixels, where picks reach 6.
double QueryTolerance(const TToolContext& tool) { return tool.PickTolerance() * (4.0 / 6.0); }

// What the query writes and where: the strip first on the bar, and
// whether it is shown.
TTopStrip TopStrip(TToolContext& tool)
{
    return tool.Host().optionBar != nullptr ? tool.Host().optionBar->TopStrip() : TTopStrip{};
}

void Write(TToolContext& tool, TOptionStrip strip, TStripValue value, double number)
{
    tool.SetStripValue(strip, value, number);
}

// A size written to the texture boxes: cut down to thousandths.
double TextureSize(double v) { return std::floor(v * 1000.0) * 0.001; }

// Starts the tool of given size (the circle or the figure at a point) that
// the measured size is for: it empties the interrupt stack, and the
// interrupted tool is not taken up again.
void StartSizedTool(TToolContext& tool, TActionId action)
{
    if (tool.Host().actions != nullptr)
        tool.Host().actions->ExecuteAction(action);
}

// Which of the two orders of the strips a measured length goes by: the
// line's (offset strip hidden: the line length) or the two points'
// (offset strip: the offset, shown or not).
enum class TLengthOrder { Line, TwoPoints };

// A measured length L (real units) with its parts |dx|, |dy| into the
// strip first on the bar; true when a tool of given size was started,
// which ends the query.
bool WriteLength(TToolContext& tool, TLengthOrder order, double length, double dx, double dy)
{
    using S = TOptionStrip;
    using V = TStripValue;
    const TTopStrip top = TopStrip(tool);
    switch (top.strip) {
    case S::Line: Write(tool, S::Line, V::Length, length); return false;
    case S::Circle:
        Write(tool, S::Circle, V::Radius, length);
        StartSizedTool(tool, TActionId::DrawArcSetupPosAction);
        return true;
    case S::Box:
        Write(tool, S::Box, V::Width, length);
        Write(tool, S::Box, V::Height, length);
        StartSizedTool(tool, TActionId::DrawBoxSetupPosAction);
        return true;
    case S::PolyOffset:
        if (top.shown)
            Write(tool, S::PolyOffset, V::Offset, length);
        else
            Write(tool, S::PolygonLine, V::Width, length);
        return false;
    case S::Polygon:
    case S::Face:
        if (top.shown) {
            Write(tool, top.strip, V::Width, TextureSize(dx));
            Write(tool, top.strip, V::Height, TextureSize(dy));
        }
        return false;
    case S::Offset:
        if (top.shown || order == TLengthOrder::TwoPoints)
            Write(tool, S::Offset, V::Offset, length);
        else
            Write(tool, S::Line, V::Length, length);
        return false;
    case S::Edit:
        Write(tool, S::Edit, V::MoveX, dx);
        Write(tool, S::Edit, V::MoveY, dy);
        return false;
    default: return false;
    }
}

// A measured angle (degrees) into the strip first on the bar.
void WriteAngle(TToolContext& tool, double angle)
{
    using S = TOptionStrip;
    const TTopStrip top = TopStrip(tool);
    switch (top.strip) {
    case S::Line:
    case S::Box:
    case S::PolygonLine:
    case S::Edit: Write(tool, top.strip, TStripValue::Angle, angle); break;
    case S::Polygon:
    case S::Face:
        if (top.shown)
            Write(tool, top.strip, TStripValue::Angle, angle);
        break;
    default: break;
    }
}

bool Finite(const TALine& l)
{
    return std::isfinite(l.x1) && std::isfinite(l.y1) && std::isfinite(l.x2) && std::isfinite(l.y2);
}

// The segment under a left click; none for another button or a miss.
std::optional<TALine> PickedSegment(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton)
        return std::nullopt;
    const QPoint pixel = tool.ToolPixel(point);
    if (!tool.FindLineAt(pixel.x(), pixel.y(), false))
        return std::nullopt;
    return tool.Picks.Segment;
}

// The line's length into the strip on top; any click ends the query.
void LineLengthClick(TToolContext& tool, const TToolPoint& point)
{
    if (const std::optional<TALine> s = PickedSegment(tool, point)) {
        const double scale = tool.WriteLayerScale();
        const double dx = std::fabs(s->x2 - s->x1) * scale, dy = std::fabs(s->y2 - s->y1) * scale;
        const double length = PointDistance(s->x1, s->y1, s->x2, s->y2) * scale;
        if (std::isfinite(length) && std::isfinite(dx) && std::isfinite(dy) &&
            WriteLength(tool, TLengthOrder::Line, length, dx, dy))
            return;
    }
    tool.EndInterrupt(false);
}

// The direction from the line's second end to its first.
void LineAngleClick(TToolContext& tool, const TToolPoint& point)
{
    if (const std::optional<TALine> s = PickedSegment(tool, point)) {
        const double angle = std::atan2(s->y1 - s->y2, s->x1 - s->x2) * 180.0 / M_PI;
        if (Finite(*s) && std::isfinite(angle))
            WriteAngle(tool, angle);
    }
    tool.EndInterrupt(false);
}

// The first point of a two- or three-point measure, which the preview
// starts from.
void TakeFirstMeasurePoint(TToolContext& tool, const TToolPoint& point, int nextStep)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    tool.State<TQueryToolState>().measure[0] = *p;
    if (point.pixel)
        tool.RubberA = tool.RubberB = tool.RubberCursor = *point.pixel;
    tool.SetToolStep(nextStep);
}

void LengthFirstClick(TToolContext& tool, const TToolPoint& point)
{
    TakeFirstMeasurePoint(tool, point, tmQueryLengthSecond);
}

// The distance of the two points; none is written when they are one.
void LengthSecondClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    const XY a = tool.State<TQueryToolState>().measure[0];
    const double scale = tool.WriteLayerScale();
    const double length = PointDistance(a.x, a.y, p->x, p->y) * scale;
    const double dx = std::fabs(p->x - a.x) * scale, dy = std::fabs(p->y - a.y) * scale;
    if (length > 0.0 && std::isfinite(length) && std::isfinite(dx) && std::isfinite(dy) &&
        WriteLength(tool, TLengthOrder::TwoPoints, length, dx, dy))
        return;
    tool.EndInterrupt(true);
}

void AngleOriginClick(TToolContext& tool, const TToolPoint& point)
{
    TakeFirstMeasurePoint(tool, point, tmQueryAngleFirst);
}

void AngleStartClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    tool.State<TQueryToolState>().measure[1] = *p;
    tool.SetToolStep(tmQueryAngleSecond);
}

// The angle at the origin from its start to its end point, negative when
// the end lies to the right.
void AngleEndClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    const TQueryToolState& state = tool.State<TQueryToolState>();
    const XY o = state.measure[0], s = state.measure[1];
    const double angle = SignedAngleAtVertex(o.x, o.y, s.x, s.y, p->x, p->y);
    if (std::isfinite(angle))
        WriteAngle(tool, angle);
    tool.EndInterrupt(true);
}

LineEndStyle EndStyle(const XY& end) { return LineEndStyle{0.0, 0.0, end.markKind, end.markAngle, end.markSize, 0}; }

bool DimensionToolRuns()
{
    return ToolMode == tmDimensionStart || ToolMode == tmDimensionEnd || ToolMode == tmDimensionAttributes;
}

// A dimension's settings: its dimension line's marks, its format, its
// offsets and angles, and its text's size and font.
TDimensionStripValues DimensionValues(const TSunpou& dimension)
{
    TDimensionStripValues v;
    if (const TSen* line = dimension.GetLine()) {
        v.startEnd = EndStyle(line->ends[0]);
        v.endEnd = EndStyle(line->ends[1]);
    }
    v.numberFormat = dimension.numberFormat;
    v.offset1 = dimension.lineData.o1;
    v.offset2 = dimension.lineData.o2;
    v.offset3 = dimension.lineData.o3;
    v.angle1 = dimension.lineData.a1;
    v.angle2 = dimension.lineData.a2;
    if (const TMoji* text = dimension.GetTextFigure()) {
        v.width = text->charWidth;
        v.height = text->charHeight;
        v.spacing = text->spacing;
        v.font = text->fontName;
    }
    return v;
}

// What a left click takes: the line type and the pen colour (the brush
// colour too with Ctrl), and the line ends of a line, an arc or a
// dimension; a dimension picked while a dimension tool was interrupted
// fills the dimension strip instead.
void TakeDrawingAttributes(TToolContext& tool, const TZukei& figure, Qt::KeyboardModifiers shift,
                           TTakenAttributes& taken)
{
    taken.lineType = figure.GetLineType();
    taken.penColor = int(ColorToRGB(TColor(figure.GetPenColor())));
    if (shift & Qt::ControlModifier)
        taken.brushColor = int(ColorToRGB(TColor(figure.GetBrushColor())));
    if (const auto* line = dynamic_cast<const TSen*>(&figure)) {
        taken.lineEnds = std::pair{EndStyle(line->ends[0]), EndStyle(line->ends[1])};
    } else if (const auto* arc = dynamic_cast<const TEnko*>(&figure)) {
        taken.lineEnds = std::pair{EndStyle(arc->startPoint), EndStyle(arc->endPoint)};
    } else if (const auto* dimension = dynamic_cast<const TSunpou*>(&figure)) {
        const TDimensionStripValues values = DimensionValues(*dimension);
        if (DimensionToolRuns()) {
            if (tool.Host().optionBar != nullptr)
                tool.Host().optionBar->SetDimensionStrip(values);
        } else {
            taken.lineEnds = std::pair{values.startEnd, values.endEnd};
        }
    }
}

// What a right click takes: the font and brush colours, and the figure's
// texture when it differs from the page's (none as well).
void TakeFillAttributes(const TGPage& page, const TZukei& figure, TTakenAttributes& taken)
{
    taken.fontColor = int(ColorToRGB(TColor(figure.GetFontColor())));
    taken.brushColor = int(ColorToRGB(TColor(figure.GetBrushColor())));
    if (figure.imageIndex != page.imageIndex)
        taken.texture = figure.imageIndex;
}

// Whether the page's attributes that a save writes differ from those taken.
bool ChangesSavedAttributes(const TGPage& page, const TTakenAttributes& taken)
{
    const auto differs = [](const std::optional<int>& value, int held) { return value && *value != held; };
    return differs(taken.lineType, page.lineType) || differs(taken.penColor, page.penColor) ||
           differs(taken.brushColor, page.brushColor) || differs(taken.fontColor, page.fontColor);
}

void GiveTakenAttributes(TGPage& page, const TTakenAttributes& taken)
{
    if (taken.lineType)
        page.SetLineType(std::uint8_t(*taken.lineType));
    if (taken.penColor)
        page.SetPenColor(*taken.penColor);
    if (taken.brushColor)
        page.SetBrushColor(*taken.brushColor);
    if (taken.fontColor)
        page.SetFontColor(*taken.fontColor);
    if (taken.texture)
        page.imageIndex = *taken.texture;
}

// The attributes of the figure under the click become current; its layer
// becomes the write layer while it is picked, and stays so with Shift. It
// is made shown, searchable and editable either way.
void AttributesClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    TPageData& doc = tool.Document();
    TGPage& page = *doc.Page;
    int hitLayer = -1;
    TZukei* hit = page.FindHit(point.world.x, point.world.y, QueryTolerance(tool), false, 1, false,
                               doc.Reference.get(), hitLayer);
    // The interrupted tool is back before anything is taken: a dimension
    // tool it was decides where a dimension's settings go.
    tool.EndInterrupt(false);
    if (hit == nullptr) {
        tool.RedrawView(false);
        return;
    }
    TZukei& layer = *page.GetChild(hitLayer);
    TTakenAttributes taken;
    if (point.button == Qt::LeftButton)
        TakeDrawingAttributes(tool, *hit, point.shift, taken);
    else
        TakeFillAttributes(page, *hit, taken);
    const bool keepsLayer = (point.shift & Qt::ShiftModifier) != 0;
    // The write layer, the layers' switches and the current attributes
    // are the drawing's settings: what the pick changes of them is a
    // change to save in the run of such changes.
    if (layer.show != 1 || layer.search != 1 || layer.edit != 1 || (keepsLayer && hitLayer != page.writeLayer) ||
        ChangesSavedAttributes(page, taken)) {
        tool.PushSettingStep(Sjis(u8"属性取得"));
        page.modified = 1;
    }
    layer.show = layer.search = layer.edit = 1;
    if (keepsLayer)
        page.writeLayer = hitLayer;
    GiveTakenAttributes(page, taken);
    if (tool.Host().attributes != nullptr)
        tool.Host().attributes->TakeAttributes(doc, taken);
    // Only the page's attributes and the pickers took the figure's: the
    // picture stays as it is (the write layer draws no other way).
    tool.RedrawView(false);
    tool.RefreshLayerTabs();
}

// The layer of the figure under the click is hidden, unsearchable and
// locked, unless it is the write layer (the page says so then). The
// layers' switches are the drawing's settings: a layer hidden is a change
// to save in the run of such changes; a click that hides nothing (no
// figure, the write layer's) changes nothing, marks nothing and takes no
// step.
void HideLayerClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    TPageData& doc = tool.Document();
    TGPage& page = *doc.Page;
    doc.DeselectAll();
    int hitLayer = -1;
    const TZukei* hit =
        page.FindHit(point.world.x, point.world.y, QueryTolerance(tool), false, 2, false, doc.Reference.get(), hitLayer);
    if (hit != nullptr && hitLayer == page.writeLayer) {
        ShowMessage(Sjis(u8"書き込みレイヤは非表示にできません"));
    } else if (hit != nullptr) {
        TZukei& layer = *page.GetChild(hitLayer);
        tool.PushSettingStep(Sjis(u8"レイヤ非表示"));
        layer.show = layer.search = layer.edit = 0;
        page.modified = 1;
    }
    tool.EndInterrupt(false);
    tool.RedrawView(hit != nullptr);
    if (hit != nullptr)
        tool.RefreshLayerTabs();
}

// What the previews read: the measured points.
TRubberBandScratch* QueryBand(TToolContext& tool, TRubberBandInput& in)
{
    const TQueryToolState& state = tool.State<TQueryToolState>();
    in.measure[0] = state.measure[0];
    in.measure[1] = state.measure[1];
    return nullptr;
}

}  // namespace

void RegisterQueryTools(TToolTable& t)
{
    t.Add(tmQueryLineLength)
        .Pushed(TActionId::GetELengthAction, kPromptLineLength)
        .Prompt(kPromptLineLength)
        .UndoEndsInterrupt()
        .MarksItself()
        .Click(LineLengthClick);
    t.Add(tmQueryLineAngle)
        .Pushed(TActionId::GetEAngleAction, kPromptLineAngle)
        .Prompt(kPromptLineAngle)
        .UndoEndsInterrupt()
        .MarksItself()
        .Click(LineAngleClick);
    t.Add(tmQueryLengthFirst)
        .Pushed(TActionId::GetLengthAction, kPromptLengthFirst)
        .Prompt(kPromptLengthFirst)
        .UndoEndsInterrupt()
        .MarksItself()
        .Click(LengthFirstClick);
    t.Add(tmQueryLengthSecond)
        .Prompt(kPromptLengthSecond)
        .Band(TRubberKind::MeasureFirst, QueryBand)
        .UndoEndsInterrupt()
        .MarksItself()
        .Click(LengthSecondClick);
    t.Add(tmQueryAngleOrigin)
        .Pushed(TActionId::GetAngleAction, kPromptAngleOrigin)
        .Prompt(kPromptAngleOrigin)
        .MarksItself()
        .Click(AngleOriginClick);
    t.Add(tmQueryAngleFirst)
        .Prompt(kPromptAngleStart)
        .Band(TRubberKind::MeasureFirst, QueryBand)
        .UndoEndsInterrupt()
        .MarksItself()
        .Click(AngleStartClick);
    t.Add(tmQueryAngleSecond)
        .Prompt(kPromptAngleEnd)
        .Band(TRubberKind::MeasureAngle, QueryBand)
        .UndoEndsInterrupt()
        .MarksItself()
        .Click(AngleEndClick);
    t.Add(tmQueryAttributes)
        .Pushed(TActionId::GetPropertyAction, kPromptAttributes)
        .Prompt(kPromptAttributes)
        .Band(TRubberKind::Blank, QueryBand)
        .UndoEndsInterrupt()
        .MarksItself()
        .Click(AttributesClick);
    t.Add(tmHideLayerOfFigure)
        .Pushed(TActionId::GetHideLayerAction, kPromptHideLayer)
        .Prompt(kPromptHideLayer)
        .UndoEndsInterrupt()
        .MarksItself()
        .Click(HideLayerClick);
}
