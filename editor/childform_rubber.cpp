// The document window's side of the tools' rubber band: it gathers the
// stored points, the cursor and the option values for the preview of the
// current mode's kind and prepares the front buffer's pen around it.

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

void TChildForm::TakeWindowBandPoints(TRubberBandInput& in) const
{
    // The entered points are kept as (x of A, x of B, y of A, y of B), then
    // (x, y) of C and of D.
    in.a = WorldPoint(InputPoints[0], InputPoints[2]);
    in.b = WorldPoint(InputPoints[1], InputPoints[3]);
    in.c = WorldPoint(InputPoints[4], InputPoints[5]);
    in.multi = InputBuffer;
    in.multiCount = std::clamp(InputBufferCount, 0, 50);
    in.pickedSegment = Picks.Segment;
    in.pickedCurveKind = Picks.CurveKind;
    in.pickedArc = Picks.Arc;
    // Only what Picks forgets with its figures.
    in.pickedPolygon = Picks.Polygon;
    in.pickedEnko = Picks.Enko;
    in.pickedVertexIndex = Picks.VertexIndex;
    in.pickedLines = Picks.Lines.data();
}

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
        return;
    case TRubberKind::Placement:
        DragPlacement(cursor.x(), cursor.y());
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
    // A family that keeps its state in its own record puts its points in
    // and writes its own scratch; the others' points are the window's.
    TRubberBandScratch windowScratch{OffsetSegment, {}, {}};
    TRubberBandScratch* scratch = &windowScratch;
    if (row.bandPoints != nullptr) {
        if (TRubberBandScratch* own = row.bandPoints(*this, in))
            scratch = own;
    } else {
        TakeWindowBandPoints(in);
    }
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
    OffsetSegment = windowScratch.offsetSegment;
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
