#pragma once
// The click handlers of the polygon family's convex hull, glue margins and
// roof joint (editor/tools_hull_tabs.cpp), which the family's rows in
// editor/tools_polygon.cpp name.

class TToolContext;
struct TToolPoint;

// The convex hull of the figures' vertices in a box: its two corners.
void ConvexHullStartClick(TToolContext& tool, const TToolPoint& point);
void ConvexHullEndClick(TToolContext& tool, const TToolPoint& point);

// The glue margin on a picked line or edge: the edge, then its side.
void GlueTabEdgeClick(TToolContext& tool, const TToolPoint& point);
void GlueTabSideClick(TToolContext& tool, const TToolPoint& point);
// The glue margin between two points: the points, then the side.
void GlueTabPoint1Click(TToolContext& tool, const TToolPoint& point);
void GlueTabPoint2Click(TToolContext& tool, const TToolPoint& point);
void GlueTabPointsSideClick(TToolContext& tool, const TToolPoint& point);

// The roof joint: the edge, then right clicks cutting back its ends and a
// left click on the strip's side.
void RoofJointEdgeClick(TToolContext& tool, const TToolPoint& point);
void RoofJointSideClick(TToolContext& tool, const TToolPoint& point);
