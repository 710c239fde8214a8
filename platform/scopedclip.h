#pragma once
// Puts a surface's clip region back as it was when it goes out of scope,
// also when drawing throws: fills that clip to a figure's shape must leave
// the caller's clip as they found it.

#include "platform/surface.h"

#include <QRegion>

class ScopedClip {
public:
    explicit ScopedClip(DrawingSurface& surface)
        : surface_(surface), hadClip_(surface.HasClip()), region_(surface.ClipRegion())
    {
    }
    ~ScopedClip()
    {
        if (hadClip_)
            surface_.SetClipRegion(region_);
        else
            surface_.ClearClip();
    }
    ScopedClip(const ScopedClip&) = delete;
    ScopedClip& operator=(const ScopedClip&) = delete;

    // The clip region found on entry.
    const QRegion& Region() const { return region_; }
    // Draws only inside the region and what was visible before.
    void Restrict(const QRegion& region) { surface_.SetClipRegion(region.intersected(region_)); }

private:
    DrawingSurface& surface_;
    bool hadClip_;
    QRegion region_;
};
