#pragma once
// The boundary tracer of the enclosed-area polygon: from a point inside a
// region outlined by segments (lines, and arcs as chords), the walk along
// the outline of the smallest region around it, clockwise with the region
// on its right, turning at every junction as sharply right as it can.
//
// Everything is in tracing units: world millimetres times 1,000,000 (the
// caller scales), and the tolerances below are in those units. The walk
// starts on the segment right below the point, at the nearest junction to
// the left of it, and closes at the nearest junction to its right; each
// step looks at the segments that cross the one it is on.
//
// Every step would look at every segment (the plain road). A large drawing
// makes every segment of the write colour a candidate, so the steps ask a
// grid of where the segments lie for those that can meet the stretch they
// look at, and visit them in the order they were added, as the plain road
// does: the walk is the same (TPolygonGenerator::Lookup chooses; the tests
// compare the two).

#include "geometry/records.h"

#include <cstdint>
#include <memory>
#include <vector>

class TPolygonGenerator {
public:
    // How the steps find the segments they look at.
    enum class Lookup : std::uint8_t { Grid, Every };
    // Why a trace ended.
    enum class TraceEnd : std::uint8_t {
        Closed,    // the walk came back to where it closes
        NoStart,   // no segment below the point
        Limit,     // not closed within the limit of steps
    };

    explicit TPolygonGenerator(Lookup lookup = Lookup::Grid);
    virtual ~TPolygonGenerator();
    TPolygonGenerator(const TPolygonGenerator&) = delete;
    TPolygonGenerator& operator=(const TPolygonGenerator&) = delete;

    // 1 when the segment is refused (shorter than 0.001, or a coordinate
    // that is no finite number), 0 when it was added.
    int AddSegment(double x1, double y1, double x2, double y2);
    int SegmentCount() const { return int(segments_.size()); }
    // Traces the boundary around (x, y), at most limit - 2 steps; true when
    // the walk closed. End() tells why it ended.
    bool Trace(int limit, double x, double y);
    TraceEnd End() const { return end_; }
    // The traced vertices (owned by the generator).
    TAPolygon* GetPolygon() { return &polygon_; }
    // The segment i as it stands (a step may have moved a touching end).
    TALine Segment(int i) const;

    // The smallest y of all segment ends, and the tolerance of the walk.
    double MinY = 3.4028234663852886e38;
    const double MinLength = 0.0001;

private:
    struct Seg {
        double x1, y1, x2, y2;
    };
    class Grid;

    bool FindStart(double x, double y);
    bool Step();
    // The indices, ascending, of the segments that may meet the box (every
    // segment on the plain road).
    const std::vector<int>& Near(double x1, double y1, double x2, double y2);
    // Segment i's end moved: the lookup finds it wherever it now reaches.
    void Moved(int i);

    Lookup lookup_;
    TraceEnd end_ = TraceEnd::NoStart;
    std::vector<Seg> segments_;
    TAPolygon polygon_;
    std::unique_ptr<Grid> grid_;
    std::vector<int> near_;
    std::vector<int> moved_;

    int current_ = -1;
    XY endPoint_{}, previous_{}, vertex_{};
};
