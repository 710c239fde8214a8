/*
 * Derives from a window and a viewport the scale that turns logical into device coordinates.
 * Changes of mode or extent end in UpdateScale, so the conversions only read a ready scale_. The
 * setters of MappingCalls offer each change to TakeMappingCall first, and a false answer leaves
 * the mapping as it was.
 */
#include "platform/devicemapping.h"
#include "platform/surface_raster.h"
#include <algorithm>
#include <cmath>

void DeviceMapping::SetMode(MapMode mode)
{
    // Extents given in text mode are dropped, so a caller has to set the mode first and the
    // extents after it.
    if (mode == MapMode::Text) {
        windowExt_ = QSize(1, 1);
        viewportExt_ = QSize(1, 1);
    }
    mode_ = mode;
    UpdateScale();
}

bool DeviceMapping::SetWindowExt(int width, int height)
{
    if (width == 0 || height == 0)
        return false;
    if (mode_ != MapMode::Text)  // a device in text mode ignores extents
        windowExt_ = QSize(width, height);
    UpdateScale();
    return true;
}

bool DeviceMapping::SetViewportExt(int width, int height)
{
    if (width == 0 || height == 0)
        return false;
    if (mode_ != MapMode::Text)
        viewportExt_ = QSize(width, height);
    UpdateScale();
    return true;
}

QPointF DeviceMapping::LogicalToDeviceF(QPointF p) const
{
    // With window origin 10, scale 2 and viewport origin 5, logical 30 becomes (30 - 10) * 2 + 5 =
    // 45.
    return QPointF((p.x() - windowOrg_.x()) * scale_.x() + viewportOrg_.x(),
                   (p.y() - windowOrg_.y()) * scale_.y() + viewportOrg_.y());
}

QPoint DeviceMapping::LogicalToDevice(QPoint p) const
{
    const QPointF d = LogicalToDeviceF(QPointF(p));
    return QPoint(surface_raster::RoundToPixel(d.x()), surface_raster::RoundToPixel(d.y()));
}

void DeviceMapping::UpdateScale()
{
    scale_ = QPointF(1, 1);
    if (mode_ == MapMode::Text)
        return;
    // The divisors cannot be 0: the extents start at 1 and the setters refuse 0.
    double sx = double(viewportExt_.width()) / windowExt_.width();
    double sy = double(viewportExt_.height()) / windowExt_.height();
    if (mode_ == MapMode::Isotropic) {
        // Equal units on both axes: the smaller scale wins, signs stay.
        const double s = std::min(std::abs(sx), std::abs(sy));
        // Scales of 2 and -3 give s = 2, and so 2 and -2.
        sx = std::copysign(s, sx);
        sy = std::copysign(s, sy);
    }
    scale_ = QPointF(sx, sy);
}

void MappingCalls::SetMapMode(MapMode mode)
{
    if (TakeMappingCall(MappingCall::Mode, int(mode), 0))
        map_.SetMode(mode);
}

bool MappingCalls::SetWindowExt(int width, int height)
{
    return TakeExtent(MappingCall::WindowExt, width, height);
}

void MappingCalls::SetWindowOrg(int x, int y)
{
    if (TakeMappingCall(MappingCall::WindowOrg, x, y))
        map_.SetWindowOrg(x, y);
}

bool MappingCalls::SetViewportExt(int width, int height)
{
    return TakeExtent(MappingCall::ViewportExt, width, height);
}

bool MappingCalls::TakeExtent(MappingCall call, int width, int height)
{
    if (width == 0 || height == 0)
        return false;
    if (TakeMappingCall(call, width, height)) {
        if (call == MappingCall::WindowExt)
            map_.SetWindowExt(width, height);
        else
            map_.SetViewportExt(width, height);
    }
    // True for a non-zero extent even when TakeMappingCall kept it from the mapping.
    return true;
}

void MappingCalls::SetViewportOrg(int x, int y)
{
    if (TakeMappingCall(MappingCall::ViewportOrg, x, y))
        map_.SetViewportOrg(x, y);
}

bool MappingCalls::TakeMappingCall(MappingCall, int, int)
{
    return true;
}
