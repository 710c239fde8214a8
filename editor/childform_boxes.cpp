// The polygon builder that the rectangle, offset and area tools share.

#include "editor/childform.h"

#include "document/containerfile.h"
#include "document/pagedata.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "geometry/measures.h"
#include "geometry/rounded.h"
#include "geometry/textbox.h"
#include "platform/encoding.h"
#include "render/canvas2d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

XY BoxCentre(const TZukei& f) { return XY{f.left + f.width / 2.0, f.top + f.height / 2.0}; }

}  // namespace

std::unique_ptr<TPolygon> TChildForm::MakeToolPolygon(const XY* points, int count)
{
    auto p = std::make_unique<TPolygon>();
    // Its box and turns are worked out once, by the check every new figure
    // passes before it joins the drawing (ToolFigureIsFinite), not also
    // here: a hull of thousands of corners takes them at a cost.
    p->vertices.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        p->vertices.push_back(MakeXY(points[i].x, points[i].y));
    const TOptionValues& o = OptionValues();
    // A layer of no scale (0 or less) cannot divide the texture size: the
    // size stands as typed rather than growing to infinity or turning over.
    const double layerScale = WriteLayerScale();
    const double s = layerScale > 0.0 ? layerScale : 1.0;
    TPageData& doc = *PageData;
    const int picture = doc.Page->imageIndex;
    const bool textured =
        o.textureOn && picture >= 0 && doc.Images != nullptr && picture < doc.Images->Count();
    p->CopyAttributes(doc.Page.get());
    p->alpha = 255;
    if (textured) {
        p->imageIndex = picture;
        // The picture's entry name: the picture command holds it after "画像".
        const AnsiString prefix = Sjis(u8"画像");
        const AnsiString& name = PendingImageFile;
        p->fileName = name.starts_with(prefix) ? name.substr(prefix.size()) : name;
        p->textureWidth = o.texWidth / s;
        p->textureHeight = o.texHeight / s;
        p->textureAngle = o.texAngle;
    } else {
        p->imageIndex = -1;
        p->fileName = "";
        p->textureWidth = p->textureHeight = p->textureAngle = 0.0;
    }
    p->closed = 1;
    p->filled = o.fillOn ? 1 : 0;
    p->outlined = o.outlineOn ? 1 : 0;
    Canvas2d->OverrideColor = kNoOverrideColor;
    return p;
}

TPolygon* TChildForm::AddPolygonFromPoints(const XY* points, int count)
{
    if (points == nullptr || count <= 0 || PageData->CurrentLayer() == nullptr)
        return nullptr;
    std::unique_ptr<TPolygon> polygon = MakeToolPolygon(points, count);
    TPolygon* p = polygon.get();
    if (!EnterToolFigure(polygon.release(), false))
        return nullptr;
    const XY centre = BoxCentre(*p);
    SetBasePointTo(centre.x, centre.y);
    InputBufferCount = 0;
    RedrawView(false);
    return p;
}
