#pragma once
#include <QPoint>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class DrawingSurface;

// Point types of a captured path, as the drawing system keeps them.
inline constexpr std::uint8_t kPathTypeCloseFigure = 1;
inline constexpr std::uint8_t kPathTypeLine = 2;
inline constexpr std::uint8_t kPathTypeBezier = 4;
inline constexpr std::uint8_t kPathTypeMove = 6;

// The path data: count points, each with its point type.
struct TPathInfo {
    std::int32_t count = 0;
    std::vector<QPoint> points;
    std::vector<std::uint8_t> types;
};

// One point handed in and out: kind 0 move, 1 line, 2 Bezier point;
// close non-zero when the figure closes after this point.
struct TPathPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t kind = 0;
    std::uint8_t close = 0;
};

// The kind GetPoint reports for a point whose type is none of move, line
// and Bezier; SetPoint and Add store such kinds as that empty type again.
inline constexpr std::uint8_t kPathKindNone = 3;

class EPathError : public std::runtime_error {
public:
    explicit EPathError(const std::string& message) : std::runtime_error(message) {}
};

// A path as device points with point types: captured from the path recorded
// on a drawing surface (text outlines), or built point by point and replayed
// as a fill or a stroke.
class TPath {
public:
    TPath() = default;

    // Copies the ended path of the surface (points rounded to whole pixels).
    // Without one the count becomes -1 and the points stay as they were.
    void CaptureFrom(const DrawingSurface& surface);
    // Replays the points into a new path on the surface (BeginPath ..
    // EndPath): moves, lines, Bezier triples and figure closes.
    void Trace(DrawingSurface& surface) const;
    // Trace, then fill with the surface's brush.
    void Fill(DrawingSurface& surface) const;
    // Trace, then stroke with the surface's pen.
    void Stroke(DrawingSurface& surface) const;

    int GetCount() const { return info_.count; }
    // Throws EPathError "TPath.GetPoint: Index is Out of Range".
    TPathPoint GetPoint(int index) const;
    // Throws EPathError "TPath.SetPoint: Index is Out of Range".
    void SetPoint(int index, const TPathPoint& p);
    void Add(const TPathPoint& p);
    void Assign(const TPath& source);

    const TPathInfo& Info() const { return info_; }

private:
    // Number of points that both arrays really hold, at most count.
    int UsableCount() const;

    TPathInfo info_;
};
