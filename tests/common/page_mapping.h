#pragma once
// The device mapping of the output tests, as the page output maps a page.

#include "platform/emf.h"

namespace kuvo_test {

// Maps extX x extY logical units onto as many device pixels with y turned
// up, the logical origin at device pixel (orgX, orgY). Device is a
// MappedSurface (printer tiles) or an EmfRecorder (metafiles).
template <class Device>
void MapPageUp(Device& device, MapMode mode, int extX, int extY, int orgX, int orgY)
{
    device.SetMapMode(mode);
    device.SetWindowExt(extX, extY);
    device.SetViewportExt(extX, -extY);
    device.SetViewportOrg(orgX, orgY);
}

}  // namespace kuvo_test
