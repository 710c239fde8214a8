#pragma once
#include "platform/devicemapping.h"
#include "platform/drawingdevice.h"
#include "platform/surface.h"
#include <QPoint>
#include <cstdint>
#include <span>

// What a drawing call of a logical device puts down, handed to the device
// with the call's points (a box as its two corners) and colour.
enum class LogicalShape : unsigned char {
    Move,       // the new current position
    Line,       // from the current position to the second point
    Polyline,
    Bezier,
    BezierTo,   // the points after the current position
    Polygon,
    Rectangle,  // corners (left, top) and (right, bottom)
    Ellipse,
    Fill,       // with the brush
    FillColor,  // with the colour, in copy mode
    Pixel,      // one point and its colour
};

// The drawing calls of a device that takes logical coordinates and maps them
// through a window and a viewport (the metafile recorder, a tile seen through
// a mapping), said once: which calls are refused, when a finished device
// draws nothing, and how the current position moves. What each device does
// with a call (writes a record, maps the points and draws on its tile) is its
// Put, reached without a virtual call, so that the canvases calling the
// device's own (final) class draw without the table of virtual functions.
//
// Device implements, for this class (a friend):
//   bool Drawing() const: false once nothing more is drawn;
//   void Put(LogicalShape, std::span<const QPoint>, ColorValue): one call,
//     its points valid for the shape, the current position not yet moved;
//   void PutPolygons(std::span<const QPoint>, std::span<const int> counts).
// Base is the device's kind of tools (held as values or passed on), which
// keeps the current position.
template <class Device, class Base>
class LogicalDevice : public Base, public MappingCalls {
public:
    // Lines and shapes, in logical units; the current position is logical.
    void MoveTo(int x, int y) final
    {
        if (!Self().Drawing())
            return;
        this->position_ = QPoint(x, y);
        const QPoint at[1] = {this->position_};
        Self().Put(LogicalShape::Move, at, 0);
    }
    void LineTo(int x, int y) final
    {
        if (!Self().Drawing())
            return;
        const QPoint ends[2] = {this->position_, QPoint(x, y)};
        Self().Put(LogicalShape::Line, ends, 0);
        this->position_ = ends[1];
    }
    void Polyline(std::span<const QPoint> points) final
    {
        if (Self().Drawing() && points.size() >= 2)
            Self().Put(LogicalShape::Polyline, points, 0);
    }
    bool PolyBezier(std::span<const QPoint> points) final
    {
        if (points.size() < 4 || (points.size() - 1) % 3 != 0)
            return false;
        if (Self().Drawing())
            Self().Put(LogicalShape::Bezier, points, 0);
        return true;
    }
    bool PolyBezierTo(std::span<const QPoint> points) final
    {
        if (points.empty() || points.size() % 3 != 0)
            return false;
        if (!Self().Drawing())
            return true;
        Self().Put(LogicalShape::BezierTo, points, 0);
        this->position_ = points.back();
        return true;
    }
    void Polygon(std::span<const QPoint> points) final
    {
        if (Self().Drawing() && points.size() >= 2)
            Self().Put(LogicalShape::Polygon, points, 0);
    }
    // Several polygons filled as one under the fill rule (holes stay open),
    // each outlined with the pen; counts gives the points of each. Refused
    // (false) when there are none, the counts do not add up to the points or
    // a polygon has fewer than 2 points.
    bool PolyPolygon(std::span<const QPoint> points, std::span<const int> counts)
    {
        std::uint64_t total = 0;
        for (int c : counts) {
            if (c < 2)
                return false;
            total += std::uint64_t(c);
        }
        if (counts.empty() || total != points.size())
            return false;
        if (Self().Drawing())
            Self().PutPolygons(points, counts);
        return true;
    }
    void Rectangle(int left, int top, int right, int bottom) final
    {
        Box(LogicalShape::Rectangle, left, top, right, bottom, 0);
    }
    void Ellipse(int left, int top, int right, int bottom) final
    {
        Box(LogicalShape::Ellipse, left, top, right, bottom, 0);
    }
    // A logical box, normalised as the device shows it.
    void FillRect(int left, int top, int right, int bottom) final
    {
        Box(LogicalShape::Fill, left, top, right, bottom, 0);
    }
    void FillRect(int left, int top, int right, int bottom, ColorValue color) final
    {
        Box(LogicalShape::FillColor, left, top, right, bottom, color);
    }
    void SetPixel(int x, int y, ColorValue color) final
    {
        if (!Self().Drawing())
            return;
        const QPoint at[1] = {QPoint(x, y)};
        Self().Put(LogicalShape::Pixel, at, color);
    }

    static QRegion RectRegion(int left, int top, int right, int bottom)
    {
        return DrawingSurface::RectRegion(left, top, right, bottom);
    }

protected:
    LogicalDevice() = default;
    LogicalDevice(const LogicalDevice&) = delete;
    LogicalDevice& operator=(const LogicalDevice&) = delete;
    ~LogicalDevice() override = default;

private:
    Device& Self() { return static_cast<Device&>(*this); }

    void Box(LogicalShape shape, int left, int top, int right, int bottom, ColorValue color)
    {
        if (!Self().Drawing())
            return;
        const QPoint corners[2] = {QPoint(left, top), QPoint(right, bottom)};
        Self().Put(shape, corners, color);
    }
};
