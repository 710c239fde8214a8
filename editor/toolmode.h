#pragma once
// The tool-mode machine's shared state: which tool is active and which of
// its input steps it waits for, the prompt of that step and the stack of
// interrupted tools. Every document window reads and changes the same state
// (only the active window gets input); each window keeps its own depth into
// the stack.

#include "platform/ansistring.h"

#include <cstdint>

inline constexpr int kToolModeStackSize = 10;
// ToolMode takes the values 0 .. kToolModeCount - 1.
inline constexpr int kToolModeCount = 190;

// The tool modes by what they do: one value a step of a tool, the values
// being those the drawings' tools, launchers and macros have always used.
// Values without a name belong to no tool. editor/tooltable.h says for each
// what it shows, how it is entered and left and what serves its clicks.
enum TToolModeId : std::uint8_t {
    tmRangeSelectStart = 0,      // two-click range selection, first corner
    tmRangeSelectEnd = 1,        //   second corner
    tmSelectShapes = 2,
    tmSelectionDrag = 5,         // a drag of the selection begun in tmSelectShapes
    tmSetPlacementPoint = 7,     // the option bar's placement point by the mouse
    tmSetBasePoint = 8,          // the option bar's base point by the mouse
    tmCopyByBaseTo = 9,          // copy by base point: where the copies go
    tmCopyByBaseFrom = 10,       //   the base point
    tmMoveByBaseTo = 11,         // move by base point: where the selection goes
    tmMoveByBaseFrom = 12,       //   the base point
    tmMirrorCopy = 13,           // the mirror line of a mirror copy
    tmMirrorMove = 14,           // the mirror line of a mirror move
    tmSelectGroups = 15,
    tmGroupDrag = 18,            // a drag of the selection begun in tmSelectGroups
    tmGroupResize = 19,          // a drag of a handle of the selection's boxes
    tmPathNodeDrag = 20,         // a drag of a node of a selected path
    tmSelectPointArea = 24,      // selection of vertices
    tmPointAreaDrag = 27,        // a drag of the selected vertices
    tmVertexMovePolygon = 28,    // moving polygon vertices: the polygon
    tmVertexMovePick = 29,       //   the vertex
    tmVertexMoveTo = 30,         //   where it goes
    tmParametricRangeStart = 31, // parametric stretch: the range's corners
    tmParametricRangeEnd = 32,
    tmParametricBase = 33,       //   the base point
    tmParametricTo = 34,         //   where the vertices go
    tmSelectMembers = 38,        // selection of members inside groups
    tmMemberDrag = 39,           // a drag of the selection begun in tmSelectMembers
    tmShearBase = 40,            // shear: the base handle
    tmShearTo = 41,              //   the placement handle
    tmShearAgain = 42,           //   further placements (Shift)
    tmFreeDeformStart = 43,      // free deformation: the source box
    tmFreeDeformEnd = 44,
    tmFreeDeformCorner1 = 45,    //   the four target corners
    tmFreeDeformCorner2 = 46,
    tmFreeDeformCorner3 = 47,
    tmFreeDeformCorner4 = 48,
    tmVTrimFirst = 49,           // V trim: the two lines
    tmVTrimSecond = 50,
    tmTrimFirst = 51,            // trim: the line and the point it reaches
    tmTrimTo = 52,
    tmArcTrimPick = 53,          // arc trim: the arc and its two ends
    tmArcTrimStart = 54,
    tmArcTrimEnd = 55,
    tmOffsetPick = 56,           // offset line: the line and the side
    tmOffsetSide = 57,
    tmLineDeletePick = 58,       // partial line delete: the line and the part
    tmLineDeleteFrom = 59,
    tmLineDeleteTo = 60,
    tmEditText = 62,
    tmSetBaseEdge = 67,          // the figure whose angle becomes the base
    tmLineSymbolAtPoint = 68,    // line symbols: at a point or a line end
    tmLineSymbolOnLine = 69,     //   on one reference line
    tmLineSymbolBetweenLines = 70, // between two reference lines
    tmLineSymbolAlongPoints = 71,  // along two points
    tmLineSymbolOnLineSide = 72,
    tmLineSymbolSecondLine = 73,
    tmLineSymbolSecondPoint = 74,
    tmQueryLineLength = 75,
    tmQueryLineAngle = 76,
    tmQueryLengthFirst = 77,     // length between two points
    tmQueryLengthSecond = 78,
    tmQueryAngleOrigin = 79,     // angle at a point between two others
    tmQueryAngleFirst = 80,
    tmQueryAngleSecond = 81,
    tmQueryAttributes = 84,      // the attributes of a figure become current
    tmHideLayerOfFigure = 85,
    tmDeleteInAreaStart = 87,    // delete within a box: its corners
    tmDeleteInAreaEnd = 88,
    tmRectPolygonStart = 92,
    tmRectPolygonEnd = 93,
    tmBandPolygonStart = 94,     // a band polygon between two points
    tmBandPolygonEnd = 95,
    tmEdgePolygonFirst = 96,     // a polygon from picked edges
    tmEdgePolygonNext = 97,
    tmPointPolygonFirst = 98,    // a polygon from points
    tmPointPolygonNext = 99,
    tmOffsetPolygon = 100,
    tmOffsetBandPick = 101,      // a band polygon along a line
    tmOffsetBandSide = 102,
    tmTwoPointBandFirst = 103,   // a band polygon along two points
    tmTwoPointBandSecond = 104,
    tmTwoPointBandSide = 105,
    tmCutPolygonPick = 106,      // polygon cut: the polygon and the cut line
    tmCutLineStart = 107,
    tmCutLineEnd = 108,
    tmEnclosedAreaPolygon = 109,
    tmOrPolygonFirst = 110,
    tmOrPolygonSecond = 111,
    tmAndPolygonFirst = 112,
    tmAndPolygonSecond = 113,
    tmConvexHullStart = 114,
    tmConvexHullEnd = 115,
    tmPlaceImage = 117,
    tmPlaceImageRect = 118,
    tmDrawPoint = 119,
    tmPolylineFirst = 120,
    tmPolylineNext = 121,
    tmBezierStart = 122,         // four-point Bezier: ends and directions
    tmBezierEnd = 123,
    tmBezierDirectionA = 124,
    tmBezierDirectionB = 125,
    tmPolyBezierFirst = 126,
    tmPolyBezierNext = 127,
    tmFreehandCurve = 128,
    tmDimensionStart = 130,
    tmDimensionEnd = 131,
    tmDimensionPlace = 132,
    tmLineStart = 135,
    tmLineEnd = 136,
    tmBoxStart = 139,
    tmBoxEnd = 140,
    tmBoxAtPosition = 141,       // a box of given size at a point
    tmCentreLineBase1 = 142,
    tmCentreLineBase2 = 143,
    tmCentreLineStart = 144,
    tmCentreLineEnd = 145,
    tmCircleCentre = 146,
    tmCircleRadius = 147,
    tmCircleOnTwoPointsFirst = 148,
    tmCircleOnTwoPointsSecond = 149,
    tmArc3First = 150,           // an arc through three points
    tmArc3Second = 151,
    tmArc3Through = 152,
    tmArcCentre = 153,           // an arc by its centre and ends
    tmArcStart = 154,
    tmArcEnd = 155,
    tmCircleAtPosition = 156,    // a circle of given radius at a point
    tmDrawText = 157,
    tmGlueTabEdge = 158,         // glue margins on an edge
    tmGlueTabSide = 159,
    tmGlueTabPoint1 = 160,       // glue margins between two points
    tmGlueTabPoint2 = 161,
    tmGlueTabPointsSide = 162,
    tmRoofJointEdge = 163,
    tmRoofJointSide = 164,
    tmDoubleLineFirst = 165,
    tmDoubleLineNext = 166,
    tmPlaceFigures = 167,
    tmPlaceBlock = 168,
    tmPrintOrigin = 169,
    tmPrintFrame = 170,
    tmGraphIdle = 171,
    tmGraphIdleBox = 172,
    tmGraphVertex = 173,
    tmGraphEdgeStart = 174,
    tmGraphEdgeEnd = 175,
    tmGraphInsert = 176,
    tmGraphDeleteVertex = 177,
    tmFaceStart = 178,
    tmFaceEnd = 179,
    tmQuadFaceFirst = 180,
    tmQuadFaceSecond = 181,
    tmQuadFaceThird = 182,
    tmQuadFaceFourth = 183,
    tmFaceRotate = 184,
    tmHatchFirst = 185,
    tmHatchNext = 186,
    tmDimensionAttributes = 187,
    tmMacroMode = 188,
    tmHatchPolygon = 189,
};

struct TToolModeEntry {
    std::uint8_t mode = tmSelectShapes;
    int subStep = 0;
    AnsiString prompt;
};

// The current mode (tmSelectShapes at first), its sub-step (used by the macro
// point input only) and its prompt; the saved states of interrupted tools.
extern std::uint8_t ToolMode;
extern int ToolSubStep;
extern AnsiString ToolPrompt;
extern TToolModeEntry ToolModeStack[kToolModeStackSize];

// The text shown when interrupts nest deeper than the stack holds.
AnsiString TooManyInterruptsText();

// A step back of a half-finished tool: the mode set and its prompt (UTF-8),
// and what follows. For a window activated again `after` means "clear the
// selection first"; for Undo it means "redraw afterwards".
struct TToolStepBack {
    int set;
    const char* prompt;
    bool after;
    bool resetUndo;
};
