#pragma once
// Plain value records of the geometry kernel and the conventions every kernel
// function shares.
//
// Units and axes: world millimetres on the paper, x to the right, y upwards;
// angles counterclockwise from +x. Each function states whether it takes
// degrees or radians.
//
// Tolerances used throughout the kernel:
//   1e-6  squared distance below which two points are one (distances below
//         0.001 mm are 0); length below which a vector has no direction; cross
//         product below which two directions are parallel; degenerate radius.
//   1e-5  cross product below which a point lies on a line; squared length
//         below which a line cannot be parametrised.
//   Segment parameters from -1e-6 to 1.000001 count as inside the segment.
//   Hit tests are inclusive: a distance equal to the tolerance hits.
//
// A real number becomes an integer by truncation toward zero, kept in 32
// bits (TruncToInt, which is defined for every input).

#include "platform/numtext.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>

// A named point.
struct TAPoint {
    std::string name;
    double x = 0.0;
    double y = 0.0;
    int32_t attrInt1 = 0;
    int32_t attrInt2 = 0;
    uint8_t attrByte1 = 0;
    uint8_t attrByte2 = 0;
    uint8_t attrFlags = 0;  // eight one-bit attribute flags
};

// A directed segment P1->P2; also an infinite line through P1 and P2, or the
// diagonal of a box.
struct TALine {
    std::string name;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    int32_t attrInt1 = 0;
    int32_t attrInt2 = 0;
    int32_t attrInt3 = 0;
    uint8_t attrByte1 = 0;
    uint8_t attrByte2 = 0;
    uint8_t attrFlags1 = 0;  // sixteen one-bit attribute flags in two bytes
    uint8_t attrFlags2 = 0;
};

// An axis-parallel rectangle: (x1, y1) lower-left, (x2, y2) upper-right. The
// box tests expect x1 <= x2 and y1 <= y2.
struct TABox {
    std::string name;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    int32_t attrInt1 = 0;
    int32_t attrInt2 = 0;
    int32_t attrInt3 = 0;
};

// A circle, ellipse, arc or elliptic arc. The angle fields are degrees in a
// record built by MakeTAArc and radians in one built by MakeTAArcRad; the
// arc runs counterclockwise from start to end.
struct TAArc {
    std::string name;
    double cx = 0.0;
    double cy = 0.0;
    double r = 0.0;         // semi-axis along the arc's own x axis
    double ratio = 1.0;     // other semi-axis / r; 1 for a circle
    double start = 0.0;     // parameter angle where the arc begins
    double end = 0.0;       // parameter angle where the arc ends
    double rotation = 0.0;  // angle of the arc's own x axis
    double startX = 0.0;
    double startY = 0.0;
    double endX = 0.0;
    double endY = 0.0;
    int32_t attrInt1 = 0;
    int32_t attrInt2 = 0;
    int32_t attrInt3 = 0;
    uint8_t attrByte1 = 0;
    uint8_t attrByte2 = 0;
    uint8_t attrFlags = 0;  // eight one-bit attribute flags
};

// A quadrilateral, corners in order. Text boxes give bottom-left, top-left,
// top-right, bottom-right of the unrotated box.
struct TAQuad {
    double x1 = 0.0, y1 = 0.0;
    double x2 = 0.0, y2 = 0.0;
    double x3 = 0.0, y3 = 0.0;
    double x4 = 0.0, y4 = 0.0;
};

// Vertex record of the figures.
// The doubles come first so that the record takes 40 bytes, not 48: lines,
// arcs and paths hold several of them each, in drawings of 100,000 figures.
struct XY {
    double x = 0.0;
    double y = 0.0;
    double markAngle = 0.0;   // degrees between each side of the mark and the line
    double markSize = 0.0;    // mm
    int32_t markKind = 0;     // end mark drawn here when this is a line end; 0 none
    uint8_t selected = 0;     // 1 when selected for vertex editing

    bool operator==(const XY&) const = default;
};

// The kernel's plain vertex of vertex arrays.
struct TAVertex {
    double x = 0.0;
    double y = 0.0;
};

// Node of a Bezier path. It begins with the members of XY; a path uses only
// x and y of them. A new node has every field zero; the path figure keeps
// role and the links up to date.
struct TDPointInfo : XY {
    uint8_t kind = 0;          // 0 move (M), 1 line (L), 2 curve point (C)
    uint8_t closeFlag = 0;     // non-zero: the subpath closes after this node
    int8_t role = 0;           // -1 move/closing, 0 anchor, 1 and 2 control points
    uint8_t nodeSelected = 0;
    int32_t link1 = 0;         // control point tied to this anchor, -1 none
    int32_t link2 = 0;         // a second tied control point, -1 none

    bool operator==(const TDPointInfo&) const = default;
};

// Vertex record with a third coordinate and texture coordinates.
struct XYZ {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double u = 0.0;
    double v = 0.0;
    int32_t attrInt = -1;
    double attrAngle = 180.0;  // degrees
    uint8_t attrFlag = 0;
};

struct Segment2D {
    XY start;
    XY end;
};

// Unit direction in the plane; coincident points give +x.
struct DirCos2D {
    double dx = 1.0;
    double dy = 0.0;
    DirCos2D() = default;
    DirCos2D(const XY& a, const XY& b);
};

// Unit direction in space; coincident points give +x.
struct DirCos {
    double dx = 1.0;
    double dy = 0.0;
    double dz = 0.0;
    DirCos() = default;
    DirCos(const XYZ& a, const XYZ& b);
};

// A ray in the plane from the first point towards the second.
struct Line2D {
    XY origin;
    DirCos2D direction;
    Line2D() = default;
    Line2D(const XY& a, const XY& b);
    // Angle of this direction minus that of the other, in degrees, not
    // normalised (-360 .. 360); a direction's angle lies in -180 .. 180.
    double AngleTo(const Line2D& other) const;
};

// A ray in space from the first point towards the second.
struct Line {
    XYZ origin;
    DirCos direction;
    Line() = default;
    Line(const XYZ& a, const XYZ& b);
    // Unsigned angle between the two directions, 0 .. 180 degrees.
    double AngleTo(const Line& other) const;
};

// A polygon outline that owns its vertices, closed implicitly from the last
// vertex to the first.
class TAPolygon {
public:
    TAPolygon() = default;

    int Count() const;
    // The vertex at position i (0-based). Throws std::out_of_range for an
    // index outside 0 .. Count() - 1.
    XY& Vertex(int i);
    const XY& Vertex(int i) const;
    // Appends a new vertex with the point's x and y and every other field
    // zero; it becomes Last().
    void AddVertex(const XY& point);
    // The vertex added last (vertices are only ever appended); nullptr while
    // the polygon is empty.
    XY* Last() { return vertices_.empty() ? nullptr : &vertices_.back(); }
    const XY* Last() const { return vertices_.empty() ? nullptr : &vertices_.back(); }

    // True when (x, y) lies inside the outline (defined with the polygon
    // operations).
    bool ContainsPoint(double x, double y) const;

    // Attributes carried along for the callers; the kernel never reads them.
    int32_t attrInt1 = 1;
    int32_t attrInt2 = 1;
    int32_t attrInt3 = 1;
    int32_t attrInt4 = 1;
    int32_t attrInt5 = 0;
    uint8_t attrByte1 = 1;
    uint8_t attrByte2 = 1;
    uint8_t attrFlags1 = 0;  // sixteen one-bit attribute flags in two bytes
    uint8_t attrFlags2 = 0;
    double attrSize1 = 256.0;
    double attrSize2 = 256.0;
    double attrReal = 0.0;
    int32_t attrInt6 = 0;
    int32_t attrCount = 256;
    std::string attrText1;
    std::string attrText2;

private:
    // A deque keeps every vertex at its address while the list grows, so
    // references handed out by Vertex() and Last() stay valid.
    std::deque<XY> vertices_;
};

// Builders. Attribute fields of the built records are zero.
TAPoint MakeTAPoint(double x, double y);
XY MakeXY(double x, double y);
TALine MakeTALine(double x1, double y1, double x2, double y2);
TABox MakeTABox(double x1, double y1, double x2, double y2);
// A whole ellipse: start, end and the end points stay zero.
TAArc MakeTAEllipse(double cx, double cy, double r, double ratio, double rotation);
// Angles in degrees, stored as passed; the end points are computed.
TAArc MakeTAArc(double cx, double cy, double r, double start, double end, double ratio,
                double rotation);
// Angles in radians.
TAArc MakeTAArcRad(double cx, double cy, double r, double start, double end, double ratio,
                   double rotation);
TAQuad MakeTAQuad(double x1, double y1, double x2, double y2, double x3, double y3,
                  double x4, double y4);

void SwapDoubles(double& a, double& b);

// A text placed on a drawing as the foreign drawing formats hold it: its box,
// size class and sizes, string and font.
struct TAText {
    std::string name;
    // Corners of the text box: 1 the start point (bottom left), 2 top left,
    // 3 top right, 4 bottom right, the end of the base line.
    double x1 = 0.0, y1 = 0.0;
    double x2 = 0.0, y2 = 0.0;
    double x3 = 0.0, y3 = 0.0;
    double x4 = 0.0, y4 = 0.0;
    int32_t colorNo = 0;
    int32_t sizeClass = 0;
    uint8_t spare[4] = {0, 0, 0, 0};
    int32_t textKind = 0;
    double charWidth = 0.0;    // mm
    double charHeight = 0.0;   // mm
    double spacing = 0.0;      // mm
    int32_t angle = 0;         // whole degrees
    int32_t layer = 0;
    uint8_t flag2 = 0;
    uint8_t flag1 = 0;
    std::string text;
    std::string fontName;
    uint8_t flags = 0;         // 0x20: vertical writing
};
