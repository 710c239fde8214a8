#pragma once
// Constructions the drawing and editing tools run on lines and arcs: parallel
// copies, the circle through three points, trimming, cutting, chamfers,
// fillets and double lines with mitred joints.
//
// Only the coordinates (and for arcs the fields each function names) of the
// output records are written; their names and attributes stay as the caller
// set them. A line whose squared length is below 1e-6 is degenerate. Every
// function returns a success flag or a count and never reports to the user;
// on failure an output may hold partial results and is to be discarded.

#include <array>

#include "geometry/records.h"

// Two offset ends of one segment, and the three slots a mitred joint fills.
using TAVertexPair = std::array<TAVertex, 2>;
using TAVertexTriple = std::array<TAVertex, 3>;

// Parallel copy |d| to the left of P1->P2 (the sign of d is ignored).
bool OffsetLine(const TALine& line, TALine& out, double d);
// Parallel copy moved by d toward P (a negative d moves it away). Fails when
// P lies on the line.
bool OffsetLineTowardPoint(const TALine& line, TALine& out, double px, double py, double d);
// Outer edge of a glue margin tab of depth d on the side of P, running from
// the P2 end back to the P1 end: 2 an edge, 1 a single point (the tab is a
// triangle), 0 failure (degenerate line, or P on the line).
int NorisiroEdge(const TALine& line, TALine& out, double px, double py, double d);
// Concentric copy grown by d when P lies outside the circle of radius r,
// shrunk by d otherwise. Writes only out's centre, r, ratio and rotation.
bool OffsetArc(const TAArc& arc, TAArc& out, double px, double py, double d);
// The circle through three counterclockwise points; out gets centre, r,
// ratio 1, rotation 0 and the start and end angles (radians) of the arc from
// P1 through P2 to P3. A clockwise or collinear triple fails.
bool CircleThrough3Points(TAArc& out, double x1, double y1, double x2, double y2, double x3,
                          double y3);
// Cuts or stretches the line at the foot of C; when C's foot lies on the
// segment, the part on the side of K is cut away. out runs from the kept end
// to the foot.
bool TrimLine(const TALine& line, TALine& out, double kx, double ky, double cx, double cy);
// Trims or stretches both lines to their crossing, keeping the parts on the
// sides of the pick points K1 and K2. Each output runs from its kept end to
// the crossing.
bool VTrimLines(const TALine& line1, const TALine& line2, TALine& out1, double k1x, double k1y,
                double k2x, double k2y, TALine& out2);
// Cuts the line at the foot of P into two pieces with a gap of 2w between
// them: 2 on success, 0 when the foot lies outside the segment or the line is
// degenerate.
int SplitLineWithGap(const TALine& line, TALine& piece1, TALine& piece2, double px, double py,
                     double w);
// Removes the stretch between the feet of A and B: 2 pieces remain, 1 (only
// piece1 is meaningful) or 0 (the foot of A lies outside, or the line is
// degenerate).
int DeleteLinePart(const TALine& line, TALine& piece1, TALine& piece2, double ax, double ay,
                   double bx, double by);
// Trims both lines to their crossing, pulls the corner ends back by d1 and d2
// and joins them with the chamfer line.
bool ChamferLines(const TALine& line1, const TALine& line2, TALine& out1, double k1x,
                  double k1y, double k2x, double k2y, double d1, double d2, TALine& out2,
                  TALine& chamfer);
// Rounds the corner of the two lines with a tangent arc of radius r (reduced
// to fit). Each output line runs from its tangent point to its kept end; arc
// gets centre, r, ratio 1, rotation 0 and start and end in degrees.
bool FilletLines(const TALine& line1, const TALine& line2, TALine& out1, double k1x,
                 double k1y, double k2x, double k2y, double r, TALine& out2, TAArc& arc);
// The copies of segment A-B at w1 on its right (into right) and w2 on its
// left (into left).
bool OffsetSegmentBothSides(const TAVertex& a, const TAVertex& b, TAVertexPair& right,
                            double w1, double w2, TAVertexPair& left);
// The mitred corner of the offsets of A->B->C, at w1 on the right and w2 on
// the left. Each triple gets in slot 0 the previous mitre point (or the
// offset of A when slot 0 holds exactly (0, 0)), in slot 1 the new mitre
// point and in slot 2 the offset of C.
bool MiterOffsetJoint(const TAVertex& a, const TAVertex& b, const TAVertex& c, double w1,
                      double w2, TAVertexTriple& right, TAVertexTriple& left);
// The two parallel polylines at w1 on the right and w2 on the left of the n
// points: slot 1 of the n output triples is the right polyline, slot 2 the
// left one; slot 0 is not written. A point inside a straight run gets its
// plain offsets. Returns true only when every slot 1 and 2 was written by a
// sound step; after a zero-length segment or a reversal it returns false, and
// the slots then hold plain offsets where the segment has a direction, else
// the polyline point itself (never the caller's old contents).
bool MakeDoubleLine(const TAVertex* points, int n, double w1, double w2, TAVertexTriple* out);
// The runs of MakeDoubleLine around a polyline that ends on its first point
// (at least three segments) met there as at an inner joint: slots 1 and 2
// of out[0] and out[n - 1] take the mitre points of the last segment with
// the first. False, and out unchanged, when the polyline is not closed or
// that joint has no mitre point (the runs go straight on through it or
// turn back).
bool MitreClosedDoubleLine(const TAVertex* points, int n, double w1, double w2, TAVertexTriple* out);
