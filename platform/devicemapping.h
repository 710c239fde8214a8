#pragma once
#include <QPoint>
#include <QPointF>
#include <QSize>

// Mapping from logical to device units (the Windows values).
enum class MapMode { Text = 1, Isotropic = 7, Anisotropic = 8 };

// The mapping of a device that takes logical coordinates (the metafile
// recorder, a mapped tile), as a device context of the Windows system maps
// them: in MapMode::Text logical units are device pixels; in Anisotropic
// mode x_dev = (x - windowOrg.x) * viewportExt.x / windowExt.x +
// viewportOrg.x, likewise y; Isotropic takes the smaller of the two scales
// for both axes, keeping their signs. A negative extent flips that axis.
class DeviceMapping {
public:
    MapMode Mode() const { return mode_; }
    // Text mode sets both extents back to 1 x 1.
    void SetMode(MapMode mode);
    // Extents of 0 are refused (false), as the device refuses them; in text
    // mode an extent is taken (true) and ignored.
    bool SetWindowExt(int width, int height);
    bool SetViewportExt(int width, int height);
    void SetWindowOrg(int x, int y) { windowOrg_ = QPoint(x, y); }
    void SetViewportOrg(int x, int y) { viewportOrg_ = QPoint(x, y); }
    QPoint WindowOrg() const { return windowOrg_; }
    QPoint ViewportOrg() const { return viewportOrg_; }

    // Device units per logical unit, signed.
    QPointF Scale() const { return scale_; }
    QPointF LogicalToDeviceF(QPointF p) const;
    // Rounded to whole device pixels, floor(v + 0.5).
    QPoint LogicalToDevice(QPoint p) const;

private:
    void UpdateScale();

    MapMode mode_ = MapMode::Text;
    QPoint windowOrg_, viewportOrg_;
    QSize windowExt_{1, 1}, viewportExt_{1, 1};
    QPointF scale_{1.0, 1.0};
};

// The mapping calls of a device that takes logical coordinates (the
// metafile recorder, a mapped tile). The device learns of each call before
// it changes the mapping (TakeMappingCall), so that it may record it.
class MappingCalls {
public:
    void SetMapMode(MapMode mode);
    MapMode GetMapMode() const { return map_.Mode(); }
    // Extents of 0 are refused (false), as the device refuses them.
    bool SetWindowExt(int width, int height);
    void SetWindowOrg(int x, int y);
    bool SetViewportExt(int width, int height);
    void SetViewportOrg(int x, int y);
    QPointF LogicalToDeviceF(QPointF p) const { return map_.LogicalToDeviceF(p); }
    // Rounded to whole device pixels.
    QPoint LogicalToDevice(QPoint p) const { return map_.LogicalToDevice(p); }
    // Device units per logical unit, signed.
    QPointF Scale() const { return map_.Scale(); }

protected:
    enum class MappingCall { Mode, WindowExt, WindowOrg, ViewportExt, ViewportOrg };

    MappingCalls() = default;
    MappingCalls(const MappingCalls&) = default;
    MappingCalls& operator=(const MappingCalls&) = default;
    ~MappingCalls() = default;

    // A mapping call with its values (the mode's value in a) that the
    // mapping takes unless this answers false; an extent of 0 never comes
    // here.
    virtual bool TakeMappingCall(MappingCall call, int a, int b);

    DeviceMapping map_;

private:
    // The window's or the viewport's extent.
    bool TakeExtent(MappingCall call, int width, int height);
};
