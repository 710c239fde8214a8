// Placing figures and moving the selection by the base point: the previews
// that follow the cursor while the placement, move and copy tools wait for
// their point, the start of a placement, and the numeric move, copy and
// shift of the selection.

#include "editor/childform.h"

#include "document/pagedata.h"
#include "editor/toolmode.h"
#include "editor/tools_figures.h"
#include "figures/bandeddraw.h"
#include "figures/layers.h"
#include "figures/linestretch.h"
#include "figures/sen.h"
#include "platform/encoding.h"
#include "render/canvas2d.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kDegToRad = M_PI / 180.0;

}  // namespace

// ----------------------------------------------------------------- previews

void TChildForm::DrawOnFreshPicture(const std::function<void()>& draw)
{
    ShowScreen();
    DrawOnFront(draw);
    ShowComposedFront();
}

void TChildForm::DrawOverPicture(const std::function<void(TDCanvas2d&)>& draw)
{
    DrawOnFront([&] { draw(*Canvas2d); });
    ShowComposedFront();
}

void TChildForm::DrawOnFront(const std::function<void()>& draw)
{
    // For the time of the drawing the front buffer is the canvas's own
    // bitmap and its overlay: figures that draw parts of themselves as
    // ordinary figures (block inserts, unselected members, selected solids)
    // land there too, not in the rendered picture.
    struct FrontAsTarget {
        TChildForm& form;
        DrawingSurface* overlay;
        SurfacePen pen;
        SurfaceBrush brush;
        RasterMode mode;
        explicit FrontAsTarget(TChildForm& f)
            : form(f), overlay(f.Canvas2d->OverlayCanvas), pen(f.screen_->Pen()),
              brush(f.screen_->Brush()), mode(f.screen_->GetRasterMode())
        {
            std::swap(form.Canvas2d->Bitmap, form.screen_);
            form.Canvas2d->OverlayCanvas = form.Canvas2d->Bitmap.get();
        }
        ~FrontAsTarget()
        {
            std::swap(form.Canvas2d->Bitmap, form.screen_);
            form.Canvas2d->OverlayCanvas = overlay;
            form.Canvas2d->PreviewMode = false;
            form.screen_->SetPen(pen);
            form.screen_->SetBrush(brush);
            form.screen_->SetRasterMode(mode);
        }
        FrontAsTarget(const FrontAsTarget&) = delete;
        FrontAsTarget& operator=(const FrontAsTarget&) = delete;
    };
    FrontAsTarget target(*this);
    draw();
}

void TChildForm::DrawPlacementPreview(double x, double y)
{
    const TOptionValues& o = OptionValues();
    // A figure file's inserts name its own definitions until placed.
    TGroup* defs = PlacementBlocks != nullptr ? PlacementBlocks.get() : PageData->Reference.get();
    Canvas2d->PreviewMode = false;
    // The figures' coordinates are relative to the placement point.
    for (TZukei* f : PlacementList) {
        f->SetSelected(true);
        f->SelectAllVertices(true);
        f->DrawTransformed(Canvas2d.get(), defs, 0.0, 0.0, x, y, o.zukeiScaleX, o.zukeiScaleY,
                           o.zukeiAngle * kDegToRad, false);
    }
}

void TChildForm::DrawMoveByBasePreview(double x, double y)
{
    const TOptionValues& o = OptionValues();
    const XY base = BasePoint();
    double dx = x - base.x, dy = y - base.y;
    ConstrainOffset(dx, dy);
    TGroup* defs = PageData->Reference.get();
    Canvas2d->SetPenMode(pmCopy);
    Canvas2d->PreviewMode = true;
    for (TZukei* f : PageData->Selection)
        f->DrawTransformed(Canvas2d.get(), defs, base.x, base.y, dx, dy, o.sx, o.sy,
                           o.angle * kDegToRad, false);
    Canvas2d->PreviewMode = false;
}

void TChildForm::DragPlacement(int sx, int sy)
{
    double x = sx, y = sy;
    Canvas2d->ScreenToWorld(x, y);
    DrawOnFreshPicture([&] { DrawPlacementPreview(x, y); });
    DragLast[0] = x;
    DragLast[1] = y;
}

void TChildForm::DragMoveByBase(int sx, int sy)
{
    double x = sx, y = sy;
    Canvas2d->ScreenToWorld(x, y);
    DrawOnFreshPicture([&] { DrawMoveByBasePreview(x, y); });
    DragLast[0] = x;
    DragLast[1] = y;
}

void TChildForm::BeginMoveByBase(const XY& base)
{
    DragStart[0] = DragLast[0] = base.x;
    DragStart[1] = DragLast[1] = base.y;
    double sx = base.x, sy = base.y;
    Canvas2d->WorldToScreen(sx, sy);
    DragMoveByBase(int(std::lround(sx)), int(std::lround(sy)));
}

// ---------------------------------------------------------------- placement

namespace {

void BeginPlacement(TChildForm& form, int sx, int sy, int mode)
{
    if (form.PlacementList.empty())
        return;
    double x = sx, y = sy;
    form.Canvas2d->ScreenToWorld(x, y);
    form.DragStart[0] = form.DragLast[0] = x;
    form.DragStart[1] = form.DragLast[1] = y;
    form.DragPlacement(sx, sy);
    ToolMode = std::uint8_t(mode);
}

}  // namespace

void TChildForm::BeginFigurePlacement(int sx, int sy) { BeginPlacement(*this, sx, sy, FigurePlacementMode()); }

void TChildForm::BeginBlockPlacement(int sx, int sy) { BeginPlacement(*this, sx, sy, BlockPlacementMode()); }

// ------------------------------------------------ numeric move, copy, shift

bool TChildForm::MoveByBaseUsable(const TList& figures, double dx, double dy) const
{
    const TOptionValues& o = OptionValues();
    const XY base = BasePoint();
    return StripScalesUsable(o.sx, o.sy) && StripAngleUsable(o.angle) &&
           TransformResultUsable(figures, base.x, base.y, dx, dy, o.sx, o.sy, o.angle * kDegToRad);
}

void TChildForm::MoveSelectionBy(double dx, double dy)
{
    ConstrainOffset(dx, dy);
    if (!PageData->Selection.empty() && !MoveByBaseUsable(PageData->Selection, dx, dy))
        return;
    if (!PageData->Selection.empty()) {
        PushUndo(Sjis(u8"s移動"));
        const TOptionValues& o = OptionValues();
        const XY base = BasePoint();
        NoteChangedFigures(PageData->Selection);
        for (TZukei* f : PageData->OwnSelectionToEdit())
            f->Transform(base.x, base.y, dx, dy, o.sx, o.sy, o.angle * kDegToRad, 0,
                         PageData->Reference.get());
        PageData->FiguresEdited(PageData->Selection);
        NoteChangedFigures(PageData->Selection);
        SetBasePointTo(base.x + dx, base.y + dy);
    }
    PageData->Page->modified = 1;
}

void TChildForm::StretchSelectionBy(double dx, double dy)
{
    TPageData& doc = *PageData;
    ConstrainOffset(dx, dy);
    if (!doc.Selection.empty() && !MoveByBaseUsable(doc.Selection, dx, dy))
        return;
    if (!doc.Selection.empty()) {
        PushUndo(Sjis(u8"s移動"));
        const TOptionValues& o = OptionValues();
        const XY base = BasePoint();
        TGroup* defs = doc.Reference.get();
        const bool trueWidth = TrueWidthShown();
        TList moved = doc.OwnSelectionToEdit();
        doc.Selection.clear();
        // Each figure measured, moved, measured again and let go while it
        // is at hand: a stretch over a big drawing goes through its figures
        // once rather than five times. The part named holds what each
        // figure's drawing reached before and reaches now.
        TScreenReach reach(*Canvas2d, trueWidth, defs);
        bool measured = true;
        const double angle = o.angle * kDegToRad;
        // Each figure's class found once for both measures; a line, nearly
        // every figure of a drawing, then takes its own step (StretchLine).
        const TEndMove move(base.x, base.y, dx, dy, o.sx, o.sy, angle);
        // The lines' spans joined apart from the reach, where the walk
        // keeps them at hand, and given to it once.
        TLineSpanSum lineSpans;
        const double scale = reach.Scale();
        TZukei::ForEachPrefetched(moved, [&](TZukei* f) {
            if (IsPlainLine(*f)) {
                StretchLine(static_cast<TSen&>(*f), move, lineSpans, scale, trueWidth);
                return;
            }
            const BandFigureClass kind = BandClassOf(*f);
            measured = measured && reach.Take(*f, kind);
            f->Transform(base.x, base.y, dx, dy, o.sx, o.sy, angle, 0, defs);
            measured = measured && reach.Take(*f, kind);
            f->SetSelected(false);
        });
        measured = lineSpans.Into(reach) && measured;
        doc.FiguresEdited(moved);
        TPictureArea area;
        ScreenBox box;
        bool any = false;
        measured = measured && reach.Box(box, any);
        if (measured && any)
            TPageData::TakeScreenBox(box, *Canvas2d, area);
        NoteChangedArea(measured, area);
        SetBasePointTo(base.x + dx, base.y + dy);
        // The list's room is kept for the next selection, as letting the
        // selection go keeps it: a box over a big drawing fills it again.
        moved.clear();
        if (doc.Selection.empty())
            doc.Selection.swap(moved);
    }
    doc.Page->modified = 1;
}

bool TChildForm::CopySelectionBy(double dx, double dy)
{
    TClipboardLists* clip = host_.shared != nullptr ? host_.shared->Clipboard() : nullptr;
    ConstrainOffset(dx, dy);
    if (!PageData->Selection.empty() && clip != nullptr && !MoveByBaseUsable(clip->Figures, dx, dy))
        return true;
    if (!PageData->Selection.empty() && clip != nullptr) {
        // Planned before the step: a copy the drawing would not take leaves
        // it and the clipboard as they were, unmarked.
        TPastePlan plan;
        if (!PlanPaste(*clip, nullptr, Sjis(u8"複写できませんでした。"), plan))
            return false;
        PushUndo(Sjis(u8"s複写"));
        const TOptionValues& o = OptionValues();
        const XY base = BasePoint();
        // The clipboard's figures themselves move, so that a repeated copy
        // goes on from where the previous one was put.
        for (TZukei* f : clip->Figures) {
            f->SelectAllVertices(true);
            f->Transform(base.x, base.y, dx, dy, o.sx, o.sy, o.angle * kDegToRad, 0,
                         PageData->Reference.get());
        }
        SetBasePointTo(base.x + dx, base.y + dy);
        PageData->DeselectAll();
        PageData->PasteClipboard(&clip->Figures, &PageData->Selection, PageData->Reference.get(), plan);
        NoteChangedFigures(PageData->Selection);
    }
    PageData->Page->modified = 1;
    return true;
}

void TChildForm::OffsetSelection(double dx, double dy)
{
    for (TZukei* f : PageData->OwnSelectionToEdit()) {
        f->SelectAllVertices(true);
        f->Transform(0.0, 0.0, dx, dy, 1.0, 1.0, 0.0, 0, PageData->Reference.get());
    }
    PageData->FiguresEdited(PageData->Selection);
}
