// The document window's side of the tools' rubber band: the step's family
// puts its points into the preview's input, the window adds the cursor,
// the scale and the option values (not copied) and prepares the front
// buffer's pen around it.

#include "editor/childform.h"

#include "document/pagedata.h"
#include "editor/rubberband.h"
#include "editor/toolmode.h"
#include "editor/tools.h"
#include "editor/tooltable.h"
#include "figures/layers.h"
#include "output/pagemetrics.h"
#include "platform/colortext.h"
#include "render/canvas2d.h"

#include <algorithm>

namespace {

XY WorldPoint(double x, double y)
{
    XY p;
    p.x = x;
    p.y = y;
    return p;
}

}  // namespace

void TChildForm::DrawToolRubberBand(const QPoint& cursor)
{
    if (!Canvas2d || !screen_)
        return;
    // The move, copy and placement tools show figures, which the window
    // draws itself over a fresh copy of the picture.
    const TToolRow& row = ToolRow(ToolMode);
    const TRubberKind kind = row.rubber;
    switch (kind) {
    case TRubberKind::MoveByBase:
        DragMoveByBase(cursor.x(), cursor.y());
        previewOnFront_ = true;
        return;
    case TRubberKind::Placement:
        DragPlacement(cursor.x(), cursor.y());
        previewOnFront_ = true;
        return;
    default:
        break;
    }
    TRubberBandInput in;
    const TGLayar* layer = PageData ? PageData->CurrentLayer() : nullptr;
    in.scale = layer != nullptr ? layer->scale : 1.0;
    double wx = cursor.x(), wy = cursor.y();
    Canvas2d->ScreenToWorld(wx, wy);
    in.cursor = WorldPoint(wx, wy);
    in.liveOptions = &OptionValues();
    // The family puts its points in and gives the scratch it keeps between
    // moves; a kind that keeps none writes a scratch of this move only. A
    // row without a band function reads nothing but the cursor, the scale
    // and the option values.
    TRubberBandScratch moveScratch;
    TRubberBandScratch* scratch = &moveScratch;
    if (row.bandPoints != nullptr)
        if (TRubberBandScratch* own = row.bandPoints(*this, in))
            scratch = own;
    if (kind == TRubberKind::PrintFrame) {
        PrinterPageInfo page;
        GetPrinterPageInfo(&page);
        in.printableWidthMm = page.printableWidthMm;
        in.printableHeightMm = page.printableHeightMm;
    }

    // Figures whose colour the preview leaves alone come out red, solid, in
    // the pen mode of the call; the front buffer's own pen and brush are
    // given back afterwards.
    const SurfacePen pen = screen_->Pen();
    const SurfaceBrush brush = screen_->Brush();
    Canvas2d->SetOverlayPenMode(RubberPenMode);
    Canvas2d->SetOverlayPenStyle(1);
    Canvas2d->SetOverlayPenRGB(clRed);
    TCanvasRubberOverlay overlay(*Canvas2d, PageData ? PageData->Reference.get() : nullptr);
    DrawRubberBand(kind, overlay, in, *scratch);
    previewOnFront_ = previewOnFront_ || kind != TRubberKind::None;
    SurfacePen restored = screen_->Pen();
    restored.color = pen.color;
    restored.style = pen.style;
    screen_->SetPen(restored);
    screen_->SetBrush(brush);
}

void TChildForm::DrawShearFrame()
{
    if (!Canvas2d || !screen_)
        return;
    TRubberBandInput in;
    ShearBand(*this, in);
    TCanvasRubberOverlay overlay(*Canvas2d, PageData ? PageData->Reference.get() : nullptr);
    ::DrawShearFrame(overlay, in.shearBox, in.shearBase, in.shearPlacement);
    ShowComposedFront();
}
