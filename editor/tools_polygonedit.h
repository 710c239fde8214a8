#pragma once
// The click handlers of the polygon tools that build from points and
// edges of fixed shape or change polygons that stand: the rectangle
// polygon, the polygon line, the moulding, the bands along a line and
// along two points, the cut, OR and AND, and the polygon of an enclosed
// area. Their rows are in editor/tools_polygon.cpp; the points they keep
// between clicks are the family's record, TPolygonToolState.

class TToolContext;
struct TToolPoint;

// The rectangle polygon: its first corner and the opposite one.
void RectPolygonStartClick(TToolContext& tool, const TToolPoint& point);
void RectPolygonEndClick(TToolContext& tool, const TToolPoint& point);
// The polygon line: a band of the strip's width between two points.
void BandPolygonStartClick(TToolContext& tool, const TToolPoint& point);
void BandPolygonEndClick(TToolContext& tool, const TToolPoint& point);
// The moulding: a rectangle around or inside a picked polygon's bounds.
void MouldingClick(TToolContext& tool, const TToolPoint& point);
// The band along a picked edge, and its side.
void OffsetBandPickClick(TToolContext& tool, const TToolPoint& point);
void OffsetBandSideClick(TToolContext& tool, const TToolPoint& point);
// The band along two points, and its side.
void TwoPointBandFirstClick(TToolContext& tool, const TToolPoint& point);
void TwoPointBandSecondClick(TToolContext& tool, const TToolPoint& point);
void TwoPointBandSideClick(TToolContext& tool, const TToolPoint& point);
// The cut: the polygon, the cut line's start and end.
void CutPolygonPickClick(TToolContext& tool, const TToolPoint& point);
void CutLineStartClick(TToolContext& tool, const TToolPoint& point);
void CutLineEndClick(TToolContext& tool, const TToolPoint& point);
// The polygon of the area enclosed by write-colour lines and arcs.
void EnclosedAreaClick(TToolContext& tool, const TToolPoint& point);
// OR and AND: polygon 1, then polygon 2 composes them.
void OrPolygonFirstClick(TToolContext& tool, const TToolPoint& point);
void OrPolygonSecondClick(TToolContext& tool, const TToolPoint& point);
void AndPolygonFirstClick(TToolContext& tool, const TToolPoint& point);
void AndPolygonSecondClick(TToolContext& tool, const TToolPoint& point);
