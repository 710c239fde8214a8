#pragma once
// The tool families. Each family's file (editor/tools_<family>.cpp)
// registers the rows of its modes in the tool table; ToolFamilies lists
// them all, and the table is built from that list. A new family adds its
// file, declares its Register function here and joins the list in
// editor/tooltable.cpp.

#include "geometry/calculator.h"
#include "geometry/records.h"

#include <cmath>
#include <optional>
#include <span>

class TChildForm;
class TToolContext;
class TToolTable;
struct TToolRow;
struct TToolPoint;
struct TRubberBandInput;
struct TRubberBandScratch;

using TToolFamily = void (*)(TToolTable& table);

std::span<const TToolFamily> ToolFamilies();

// Selection modes, the range selection and the selection's drags.
void RegisterSelectTools(TToolTable& table);
// Base and placement points, move and copy by base point, mirror, shear.
void RegisterTransformTools(TToolTable& table);
// Polygon vertices, parametric stretch, free deformation.
void RegisterDeformTools(TToolTable& table);
// Partial line delete and arc trim, delete within an area.
void RegisterEditTools(TToolTable& table);
// V-trims, chamfers and roundings, trims, offset lines.
void RegisterTrimTools(TToolTable& table);
// Line symbols.
void RegisterLineSymbolTools(TToolTable& table);
// Measuring and the queries of figures.
void RegisterQueryTools(TToolTable& table);
// Polygons, bands, polygon cut and composition, glue margins, roof joints.
void RegisterPolygonTools(TToolTable& table);
// Texts, pictures, figure placement, print area.
void RegisterFigureTools(TToolTable& table);
// Points, circles and arcs.
void RegisterCircleTools(TToolTable& table);
// Lines, polylines, Beziers, dimensions, double lines.
void RegisterLineTools(TToolTable& table);
// Rectangles and centre lines.
void RegisterBoxTools(TToolTable& table);
// Graph diagrams.
void RegisterGraphTools(TToolTable& table);
// Faces.
void RegisterFaceTools(TToolTable& table);
// Hatching.
void RegisterHatchTools(TToolTable& table);
// The macro language's point input.
void RegisterMacroTools(TToolTable& table);

// Enter in the modes that edit the selection: the option bar's transform of
// the selected figures, or of their selected vertices only.
void EnterTransformsSelection(TToolContext& context, const TToolRow& row);
void EnterTransformsSelectedVertices(TToolContext& context, const TToolRow& row);

// The shear tool's frame and handles put into a preview's input (the
// window draws the frame with them when the shear begins).
TRubberBandScratch* ShearBand(TToolContext& context, TRubberBandInput& input);

// A later point of a tool that collects points (polygons and polylines by
// points, double lines): a left click is the free point; a right click
// takes an entered point within 6 pixels exactly, else it searches a
// special point (the hint when none) and then the A/B midpoint applies.
// Empty when the click ends there.
std::optional<XY> TakeLaterPoint(TToolContext& form, const TToolPoint& point);
// Whether the points can make figures: every coordinate finite, and the
// width and height of their box too.
bool FinitePoints(const XY* points, int count);
// The farthest from the origin, on either axis, that a figure built from a
// size typed on a strip may reach (mm): a thousand kilometres, far past any
// sheet, and well inside what the picture's pixels can take.
inline constexpr double kFarthestReach = 1e9;
// Whether the points can make a figure that stays within kFarthestReach:
// FinitePoints, and no coordinate beyond it either way.
bool PointsWithinReach(const XY* points, int count);
// Whether an angle typed on a strip (degrees) can turn figures: finite and
// below kLargestTypedValue either way.
inline bool TypedAngleUsable(double degrees) { return std::fabs(degrees) < kLargestTypedValue; }
// Appends a point to the window's point list (nothing when it is full).
void AppendInputPoint(TToolContext& form, const XY& p);

// The first point of a tool that collects points (the polyline, the double
// line, the polygon by points): the point taken, the figure's input begun
// and the point list started with it; nothing when the click ends there.
std::optional<XY> TakeRunStart(TToolContext& tool, const TToolPoint& point);


// Prompts (UTF-8) that many steps share.
inline constexpr const char8_t* kPromptStart = u8"始点を指定してください。<L>任意点 <R>検索点";
inline constexpr const char8_t* kPromptNext = u8"次点を指定してください。<L>任意点 <R>検索点";
inline constexpr const char8_t* kPromptNextOrEnd =
    u8"次点を指定してください。<L>任意点 <R>検索点 <Enter>又は始点を指定で終了";
inline constexpr const char8_t* kPromptPlace = u8"配置点を指定してください。<L>任意点 <R>検索点";
inline constexpr const char8_t* kPromptLine1 = u8"線分１を指定してください。<L>線分指示";
inline constexpr const char8_t* kPromptEdge = u8"辺を指定してください。<L>辺指定";
inline constexpr const char8_t* kPromptPoint1 = u8"点１を指定してください。<L>任意点 <R>検索点";
inline constexpr const char8_t* kPromptPoint2 = u8"点２を指定してください。<L>任意点 <R>検索点";
inline constexpr const char8_t* kPromptCentre = u8"中心点を指定してください。<L>任意点 <R>検索点";
inline constexpr const char8_t* kPromptRangeStart =
    u8"図形の要素点を囲む範囲の始点を指定してください。<L>任意点 <R>検索点";
inline constexpr const char8_t* kPromptSelectShapes =
    u8"図形を指定してください。<LD>範囲指定 <L>図形指定 Shift+<L>追加指定・解除";
