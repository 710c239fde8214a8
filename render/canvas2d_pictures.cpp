// Pictures on the screen canvas: the document's picture n, full or as its
// thumbnail, mapped into the quadrilateral of a rectangle figure.

#include "render/canvas2d.h"

#include "render/mixstream.h"
#include "geometry/quadmap.h"
#include "platform/exception.h"
#include "platform/imagelist.h"
#include "platform/surface.h"

#include <cmath>
#include <exception>
#include <new>
#include <vector>

bool TDCanvas2d::FetchPicture(int n, bool stored, DrawingSurface& picture) const
{
    if (stored)
        return ImageStore != nullptr && ImageStore->LoadEntry(n, picture);
    try {
        return TextureList != nullptr && TextureList->GetBitmap(n, picture);
    } catch (const Exception&) {
        // A damaged picture draws nothing rather than ending the redraw of
        // the whole page half way.
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

namespace {

// The turn at the middle point in whole degrees within (-180, 180]; false
// for points that give no finite turn.
bool WholeTurnDeg(const XYZ& a, const XYZ& b, const XYZ& c, double& turn)
{
    double t = TurnAngleDeg(a.x, a.y, b.x, b.y, c.x, c.y);
    if (!std::isfinite(t))
        return false;
    while (t < 0)
        t += 360;
    while (t > 180)
        t -= 360;
    turn = std::floor(t + 0.5);
    return true;
}

}  // namespace

void TDCanvas2d::DrawImageQuad(int n, const TexVertex64* vertices, int count, unsigned char opacity, double W,
                               double H)
{
    if (!Bitmap || vertices == nullptr || count < 4)
        return;
    std::vector<TexVertex64> v;
    try {
        v.assign(vertices, vertices + count);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (TexVertex64& p : v) {
        WorldToScreen(p.x, p.y);
        p.z = 1.0;
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
    }
    double t1 = 0, t2 = 0;
    const bool turns = WholeTurnDeg(v[0], v[1], v[2], t1) && WholeTurnDeg(v[2], v[3], v[0], t2);

    Bitmap->SetPenColor(clWhite);
    Bitmap->SetPenStyle(PenStyle::Clear);
    Bitmap->SetBrushColor(clWhite);
    Bitmap->SetBrushStyle(BrushStyle::Solid);

    DrawingSurface picture(1, 1);
    if (!turns || !FetchPicture(n, UseStoredImage, picture))
        return;

    if (t1 == t2) {
        // A parallelogram on the screen: the mapping is affine.
        v[0].u = 0, v[0].v = 0;
        v[1].u = W, v[1].v = 0;
        v[2].u = W, v[2].v = H;
        v[3].u = 0, v[3].v = H;
        if (opacity == 255)
            TexMapPolygon(*Bitmap, v, picture);
        else
            TexMapPolygonBlend(*Bitmap, v, picture, opacity);
    } else if (opacity == 255) {
        TexMapQuad(*Bitmap, v, picture, W, H);
    } else {
        TexMapQuadBlend(*Bitmap, v, picture, opacity, W, H);
    }
}
