// The view of a document window: rendering into the back buffer, showing it
// on the paint box, and every pan and zoom of the world window.

#include "editor/childform.h"
#include "editor/heldwindow.h"

#include "document/pagedata.h"
#include "editor/toolmode.h"
#include "editor/samevalue.h"
#include "output/pagemetrics.h"
#include "figures/layers.h"
#include "figures/sunpou.h"
#include "figures/wholetransform.h"
#include "platform/waitcursor.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/printer.h"
#include "platform/prompter.h"
#include "render/canvas2d.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Nothing of the view may leave the square of +-2000 mm.
constexpr double kViewLimit = 2000.0;

constexpr TActionId kViewActions[] = {TActionId::ShowZoomInAction,    TActionId::ShowZoomOutAction,
                                     TActionId::ShowMoveLeftAction,  TActionId::ShowMoveRightAction,
                                     TActionId::ShowMoveUpAction,    TActionId::ShowMoveDownAction,
                                     TActionId::ShowHomeAction};

// Whether another window of the program stands in front of the form's.
bool BehindAnother(const TChildHost& host, const TChildForm& form)
{
    return host.frame != nullptr && !host.frame->InFront(form);
}

}  // namespace

void TChildForm::SetViewActionsEnabled(bool on)
{
    if (host_.actions == nullptr)
        return;
    for (const TActionId action : kViewActions)
        host_.actions->SetActionEnabled(action, on);
}

namespace {

// Rows grown to hold others as well.
void TakeRows(DrawingSurface::RowSpan& rows, const DrawingSurface::RowSpan& others)
{
    if (rows.Empty()) {
        rows = others;
    } else if (!others.Empty()) {
        rows.top = std::min(rows.top, others.top);
        rows.bottom = std::max(rows.bottom, others.bottom);
    }
}

}  // namespace

void TChildForm::ShowScreen()
{
    // The screen picture differs from the back buffer only in the rows
    // either was drawn on since the last copy: the back's renders, parts
    // drawn anew and figures added, the screen's marks, previews and frames.
    previewOnFront_ = false;
    DrawingSurface& back = *Canvas2d->Bitmap;
    DrawingSurface::RowSpan rows = back.TakeDrawnRows();
    const DrawingSurface::RowSpan front = screen_->TakeDrawnRows();
    TakeRows(rows, front);
    if (!CopyDrawnRowsOnly)
        rows = DrawingSurface::RowSpan{0, back.Height()};
    rows.bottom = std::min(rows.bottom, back.Height());
    if (!rows.Empty()) {
        screen_->CopyFrom(back, 0, rows.top, back.Width(), rows.bottom - rows.top, 0, rows.top, back.Width(),
                          rows.bottom - rows.top);
        TakeRows(composedRows_, rows);
    }
    // The copy's own rows are no drawing over the picture.
    screen_->TakeDrawnRows();
}

void TChildForm::StoreViewRect()
{
    const TDCanvas2d::RectD& w = Canvas2d->Window;
    ViewRect[0] = w.left;
    ViewRect[1] = w.top;
    ViewRect[2] = w.right;
    ViewRect[3] = w.bottom;
}

bool TChildForm::TrueWidthShown() const
{
    return host_.attributes != nullptr && host_.attributes->ShowRealLineWidth();
}

TChildForm::TViewStamp TChildForm::ViewStampNow(bool trueWidth) const
{
    TViewStamp v;
    const TDCanvas2d& c = *Canvas2d;
    v.window[0] = c.Window.left, v.window[1] = c.Window.top, v.window[2] = c.Window.right, v.window[3] = c.Window.bottom;
    v.scale[0] = c.ScaleX, v.scale[1] = c.ScaleY;
    v.size[0] = c.Bitmap ? c.Bitmap->Width() : 0;
    v.size[1] = c.Bitmap ? c.Bitmap->Height() : 0;
    v.trueWidth = trueWidth;
    return v;
}

void TChildForm::ForgetChange()
{
    // Called as the whole picture is drawn (or asked for).
    wholeRenderOwed_ = false;
    change_.known = false;
    changeOpen_ = false;
    if (UndoCursor >= 1 && std::size_t(UndoCursor) <= undoChanges_.size())
        undoChanges_[std::size_t(UndoCursor - 1)].known = false;
}

template <class Measure>
void TChildForm::NoteChange(Measure&& measure)
{
    if (changeOpen_) {
        // The first word of the change that the last snapshot began.
        changeOpen_ = false;
        change_ = TChangeNote{true, {}, ViewStampNow(TrueWidthShown())};
    }
    if (change_.known &&
        (Canvas2d->PictureDue() || !(change_.view == ViewStampNow(TrueWidthShown())) || !measure(change_.areas)))
        change_.known = false;
    if (UndoCursor >= 1 && std::size_t(UndoCursor) <= undoChanges_.size())
        undoChanges_[std::size_t(UndoCursor - 1)] = change_;
}

void TChildForm::NoteChangedFigures(const TList& figures)
{
    // Each naming is an area of its own: the figures before a change and
    // after it may lie far apart.
    NoteChange([&](TPictureAreas& areas) {
        TPictureArea area;
        if (!TPageData::DrawnArea(figures, *Canvas2d, change_.view.trueWidth, area, PageData->Reference.get()))
            return false;
        areas.Take(area);
        return true;
    });
}

void TChildForm::NoteChangedGraphParts(const TGraph& graph, const TGraphParts& parts)
{
    NoteChange([&](TPictureAreas& areas) {
        ScreenBox box;
        bool any = false;
        if (!GraphPartsScreenBox(graph, parts, *Canvas2d, box, any))
            return false;
        if (any) {
            TPictureArea area;
            TPageData::TakeScreenBox(box, *Canvas2d, area);
            areas.Take(area);
        }
        return true;
    });
}

void TChildForm::NoteChangedArea(bool measured, const TPictureArea& area)
{
    NoteChange([&](TPictureAreas& into) {
        into.Take(area);
        return measured;
    });
}

void TChildForm::RedrawChanged()
{
    // A change over most of the picture is drawn whole, in bands.
    const bool most = change_.known && Canvas2d->Bitmap &&
                      2.0 * change_.areas.Pixels() >
                          double(Canvas2d->Bitmap->Width()) * double(Canvas2d->Bitmap->Height());
    if (!change_.known || most || !(change_.view == ViewStampNow(TrueWidthShown()))) {
        RedrawView(true);
        return;
    }
    if (!DrawAreaAnew(change_.areas, change_.view.trueWidth)) {
        // Declined: drawn whole, and an Undo of the change may still be
        // drawn in part where the page then allows it.
        const std::vector<TChangeNote> kept = undoChanges_;
        RedrawView(true);
        undoChanges_ = kept;
        return;
    }
    RedrawView(false);
}

bool TChildForm::ReadyToDrawInPart()
{
    if (renderingDeferred_ > 0 || NeedsRender || Canvas2d->PictureDue())
        return false;
    Canvas2d->SetPenMode(pmCopy);
    Canvas2d->SetOverlayPenMode(pmCopy);
    BindDocumentToCanvas();
    return true;
}

bool TChildForm::DrawAreaAnew(const TPictureAreas& areas, bool trueWidth)
{
    if (!ReadyToDrawInPart())
        return false;
    for (const TPictureArea& area : areas.Parts())
        if (!PageData->DrawPageArea(Canvas2d.get(), trueWidth, area))
            return false;
    PrepareIndexesAfterPicture();
    return true;
}

bool TChildForm::DrawFigureAnew(const TZukei& figure)
{
    const bool trueWidth = TrueWidthShown();
    auto& drawn = const_cast<TZukei&>(figure);
    TPictureArea area;
    if (!TPageData::DrawnArea(TList{&drawn}, *Canvas2d, trueWidth, area, PageData->Reference.get()))
        return false;
    // A figure drawn after every other one reaching its area (the newest
    // of the top layer there) goes over the picture: what lies under it
    // is not drawn again.
    if (ReadyToDrawInPart() && PageData->DrawFigureOnTop(Canvas2d.get(), trueWidth, area, drawn)) {
        PrepareIndexesAfterPicture();
        return true;
    }
    return DrawAreaAnew(TPictureAreas(area), trueWidth);
}

void TChildForm::RedrawView(bool rerender)
{
    Canvas2d->SetPenMode(pmCopy);
    Canvas2d->SetOverlayPenMode(pmCopy);
    if (wholeRenderOwed_)
        rerender = true;
    if (rerender)
        ForgetChange();
    if (rerender && renderingDeferred_ > 0) {
        NeedsRender = true;
        rerender = false;
    }
    if (rerender) {
        WaitCursor wait;
        NeedsRender = false;
        MakeDuePictures();
        Canvas2d->Clear();
        BindDocumentToCanvas();
        PageData->DrawPage(Canvas2d.get(), TrueWidthShown());
        PrepareIndexesAfterPicture();
    }
    ShowScreen();
    // The marks go on the front alone: a selected figure that draws itself
    // as an ordinary figure (a solid) would otherwise stay in the rendered
    // picture, over the figures after it, once it is deselected.
    DrawOnFront([this] {
        DrawSelectionMarks();
        DrawBasePointMarker();
    });
    Canvas2d->SetPenMode(pmCopy);
    Canvas2d->SetOverlayPenMode(pmCopy);
    StoreViewRect();
    ShowComposedFront();
}

void TChildForm::SCPaint()
{
    const bool fitOwed = fitWhenSeen_ && !BehindAnother(host_, *this);
    if (renderAtFirstPaint_ || fitOwed) {
        // The window stands at the size it is shown in: the drawing's first
        // render, as FitViewAndRedraw would have made it; or the sheet,
        // fitted while the window stood behind another, fitted at this size.
        if (renderAtFirstPaint_) {
            renderAtFirstPaint_ = false;
            --renderingDeferred_;
        }
        if (fitOwed)
            FitViewToSheet();
        painting_ = true;
        RedrawView(true);
        RestoreOverlay();
        painting_ = false;
        return;
    }
    painting_ = true;
    Canvas2d->SetPenMode(pmCopy);
    if (NeedsRender) {
        MakeDuePictures();
        if (Canvas2d->Bitmap->Width() != PaintWidth() || Canvas2d->Bitmap->Height() != PaintHeight())
            Canvas2d->Resize(PaintWidth(), PaintHeight());
        WaitCursor wait;
        NeedsRender = false;
        ForgetChange();
        Canvas2d->Clear();
        BindDocumentToCanvas();
        // In the view's line widths, as every part later drawn anew.
        PageData->DrawPage(Canvas2d.get(), TrueWidthShown());
        PrepareIndexesAfterPicture();
        ShowScreen();
    } else if (!frontComposed_) {
        // Asked for by no composition of ours (the window shown again, its
        // size changed): the picture and its marks anew.
        RedrawView(false);
        RestoreOverlay();
    }
    frontComposed_ = false;
    StoreViewRect();
    painting_ = false;
}

void TChildForm::PrepareIndexesAfterPicture()
{
    if (indexesPending_)
        return;
    indexesPending_ = true;
    // Queued behind the paint that shows the picture (a paint under way is
    // finished and flushed first; a picture rendered outside a paint has
    // asked for its paint already). An index still built aside is looked
    // at again 5 ms later rather than waited for.
    struct Look {
        static void After(TChildForm* form, int ms)
        {
            QTimer::singleShot(ms, form, [form] {
                if (form->PageData && !form->PageData->PrepareIndexes()) {
                    After(form, 5);
                    return;
                }
                form->indexesPending_ = false;
            });
        }
    };
    Look::After(this, 0);
}

void TChildForm::ShowComposedFront()
{
    if (painting_)
        return;
    frontComposed_ = true;
    // Only the rows copied to the screen picture or drawn on it since the
    // last composition are painted again; a render waiting for the paint
    // paints every row.
    DrawingSurface::RowSpan rows = composedRows_;
    TakeRows(rows, screen_->DrawnRows());
    composedRows_ = DrawingSurface::RowSpan{};
    if (NeedsRender || renderAtFirstPaint_ || !CopyDrawnRowsOnly)
        SC->update();
    else if (!rows.Empty())
        SC->update(0, rows.top, SC->width(), rows.bottom - rows.top);
}

void TChildForm::ToggleGrid()
{
    Canvas2d->ShowGrid = !Canvas2d->ShowGrid;
    RedrawView(true);
}

void TChildForm::MoveView(TViewMove move, double fraction)
{
    SetViewActionsEnabled(false);
    const TDCanvas2d::RectD old = Canvas2d->Window;
    double l = old.left, t = old.top, r = old.right, b = old.bottom;
    const double w = r - l;
    const double h = b - t;  // negative: top is the largest y
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    auto zoom = [&](double k) {
        l = cx + k * (l - cx);
        r = cx + k * (r - cx);
        t = cy + k * (t - cy);
        b = cy + k * (b - cy);
    };
    bool change = true;
    switch (move) {
    case TViewMove::WindowLeft: l -= w * fraction; r -= w * fraction; break;
    case TViewMove::WindowRight: l += w * fraction; r += w * fraction; break;
    case TViewMove::WindowDown: t += h * fraction; b += h * fraction; break;
    case TViewMove::WindowUp: t -= h * fraction; b -= h * fraction; break;
    case TViewMove::ZoomIn: zoom(0.8); break;
    case TViewMove::ZoomOut: zoom(1.2); break;
    case TViewMove::None: change = false; break;
    }
    const bool outside = l < -kViewLimit || r > kViewLimit || b < -kViewLimit || t > kViewLimit;
    if (change && !outside) {
        const bool fitOwed = fitWhenSeen_;
        try {
            SetViewWindow(l, t, r, b);
            RedrawView(true);
            ReprojectInputPoints();
        } catch (...) {
            // The view as it was, owing what it owed.
            Canvas2d->SetWindow(old.left, old.top, old.right, old.bottom);
            fitWhenSeen_ = fitOwed;
            RedrawView(true);
            ReprojectInputPoints();
        }
    }
    SetViewActionsEnabled(true);
}

void TChildForm::ShowSheetOnCanvas()
{
    const TGPage& page = *PageData->Page;
    // The outline is the page's, its origin too: the print origin taken
    // with the mouse reads it as the page's window.
    Canvas2d->PaperRect.x = page.left;
    Canvas2d->PaperRect.y = page.top;
    Canvas2d->PaperRect.width = std::fabs(page.left + page.width - page.left);
    Canvas2d->PaperRect.height = std::fabs(page.top + page.height - page.top);
    Canvas2d->GridOrigin = TDCanvas2d::PointD{page.gridX0, page.gridY0};
    Canvas2d->GridPitch = TDCanvas2d::PointD{page.gridDx, page.gridDy};
}

void TChildForm::FitViewToSheet()
{
    ShowSheetOnCanvas();
    const TGPage& page = *PageData->Page;
    const double x1 = page.left, y1 = page.top, x2 = page.left + page.width, y2 = page.top + page.height;

    const double aspect = WindowAspect();
    Canvas2d->SetViewport(0, 0, PaintWidth(), PaintHeight());
    FrameBox(x1, y1, x2, y2, aspect, 1.2);

    // The fit above follows the sheet's longer side alone: a landscape sheet
    // in a view wider than the sheet, or a portrait one in a view narrower,
    // would lose its other side outside the view. The window then grows
    // about the sheet's centre until the whole sheet, enlarged 1.2 times,
    // shows; a fit that shows it whole already stays as it is.
    const TDCanvas2d::RectD& w = Canvas2d->Window;
    const double viewAspect = WindowAspect();
    const double needHalfHeight =
        1.2 * std::max(std::fabs(y2 - y1) / 2.0, viewAspect < 1e-6 ? 0.0 : std::fabs(x2 - x1) / 2.0 / viewAspect);
    const double halfHeight = std::fabs(w.top - w.bottom) / 2.0;
    if (std::isfinite(needHalfHeight) && halfHeight < needHalfHeight * (1.0 - 1e-12)) {
        const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
        const double needHalfWidth = needHalfHeight * viewAspect;
        Canvas2d->SetWindow(cx - needHalfWidth, cy - needHalfHeight, cx + needHalfWidth, cy + needHalfHeight);
    }
    // A window behind another may stand at a size of its own meanwhile (a
    // normal window under a maximised one, a dialog's answer given while
    // another drawing was brought in front): the fit is made again at the
    // size the window is seen at, unless the view is set otherwise first.
    fitWhenSeen_ = BehindAnother(host_, *this);
}

void TChildForm::SetViewWindow(double left, double top, double right, double bottom)
{
    fitWhenSeen_ = false;
    Canvas2d->SetWindow(left, top, right, bottom);
}

double TChildForm::WindowAspect() const
{
    const TDCanvas2d::RectD& w = Canvas2d->Window;
    const double wh = std::fabs(w.bottom - w.top);
    return wh < 1e-6 ? 1.0 : std::fabs(w.right - w.left) / wh;
}

void TChildForm::FrameBox(double x1, double y1, double x2, double y2, double aspect, double margin)
{
    double a = aspect;
    double hw = std::fabs(x1 - x2) / 2.0, hh = std::fabs(y1 - y2) / 2.0;
    double b = hh < 1e-6 ? 1.0 : hw / hh;
    if (a < 1e-6)
        a = 1.0;
    if (b < 1e-6)
        b = 1.0;
    if (hh < hw)
        hh = hh * b / a;
    else
        hw = hw / b * a;
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    SetViewWindow(cx - margin * hw, cy - margin * hh, cx + margin * hw, cy + margin * hh);
}

void TChildForm::FitViewAndRedraw()
{
    FitViewToSheet();
    RedrawView(true);
}

void TChildForm::FitViewAndRenderAtFirstPaint()
{
    FitViewToSheet();
    if (!renderAtFirstPaint_) {
        renderAtFirstPaint_ = true;
        ++renderingDeferred_;
    }
    RedrawView(true);
}

void TChildForm::CenterViewOn(double x, double y)
{
    SetViewActionsEnabled(false);
    const TDCanvas2d::RectD w = Canvas2d->Window;
    PreviousView[0] = w.left;
    PreviousView[1] = w.top;
    PreviousView[2] = w.right;
    PreviousView[3] = w.bottom;
    const double hw = std::fabs(w.right - w.left) / 2.0, hh = std::fabs(w.top - w.bottom) / 2.0;
    const bool outside =
        x - hw < -kViewLimit || x + hw > kViewLimit || y - hh < -kViewLimit || y + hh > kViewLimit;
    if (!outside) {
        SetViewWindow(x - hw, y - hh, x + hw, y + hh);
        RedrawView(true);
        ReprojectInputPoints();
    }
    SetViewActionsEnabled(true);
}

void TChildForm::ReprojectInputPoints()
{
    auto pixel = [this](double x, double y) {
        Canvas2d->WorldToScreen(x, y);
        return QPoint(int(std::floor(x + 0.5)), int(std::floor(y + 0.5)));
    };
    TRubberBandInput in;
    if (const TToolBandPoints points = ToolRow(ToolMode).bandPoints)
        points(*this, in);
    RubberA = pixel(in.a.x, in.a.y);
    RubberB = pixel(in.b.x, in.b.y);
    RubberCursor = RubberB;
}

// ------------------------------------------------------------- scroll bars

void TChildForm::ScrollBy(bool vertical, TScrollCode code, int position)
{
    const TViewMove back = vertical ? TViewMove::WindowUp : TViewMove::WindowLeft;
    const TViewMove ahead = vertical ? TViewMove::WindowDown : TViewMove::WindowRight;
    switch (code) {
    case scLineUp: MoveView(back, 0.1); break;
    case scLineDown: MoveView(ahead, 0.1); break;
    case scPageUp: MoveView(back, 0.25); break;
    case scPageDown: MoveView(ahead, 0.25); break;
    case scPosition: MoveView(position < 50 ? back : ahead, std::abs(position - 50) * 0.01); break;
    default: break;
    }
    QScrollBar* bar = vertical ? ScrollBar1 : ScrollBar2;
    const QSignalBlocker block(bar);
    bar->setSliderPosition(50);
    bar->setValue(50);
}

void TChildForm::ScrollBar1Scroll(TScrollCode code, int position) { ScrollBy(true, code, position); }
void TChildForm::ScrollBar2Scroll(TScrollCode code, int position) { ScrollBy(false, code, position); }

void TChildForm::OnBarAction(QScrollBar* bar, int action)
{
    TScrollCode code = scTrack;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
    case QAbstractSlider::SliderToMinimum: code = scTop; break;
    case QAbstractSlider::SliderToMaximum: code = scBottom; break;
    default: return;  // thumb moves: the release decides
    }
    if (code == scTop || code == scBottom) {
        bar->setSliderPosition(50);
        return;
    }
    ScrollBy(bar == ScrollBar1, code, 50);
}

// -------------------------------------------------------------------- wheel

void TChildForm::MouseWheelStep(bool down)
{
    const std::uint32_t now = GetTickCount();
    if (wheelStepTaken_ && std::uint32_t(now - LastWheelTick) < 500u)
        return;
    WheelBusy = true;
    LastWheelTick = now;
    wheelStepTaken_ = true;
    MoveView(down ? TViewMove::ZoomIn : TViewMove::ZoomOut, 0.125);
    WheelBusy = false;
}

void TChildForm::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const int dy = event->angleDelta().y();
    if (dy != 0)
        MouseWheelStep(dy < 0);
}

void TChildForm::TakePrinterPaperSize()
{
    PrinterPageInfo info;
    GetPrinterPageInfo(&info);
    Canvas2d->PageFrameRect.width = info.printableWidthMm;
    Canvas2d->PageFrameRect.height = info.printableHeightMm;
}

void TChildForm::PlacePrintFrame(double x, double y, double zoom)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(zoom) || !(zoom > 0.0))
        return;
    PrinterPageInfo info;
    GetPrinterPageInfo(&info);
    const double width = info.printableWidthMm / zoom, height = info.printableHeightMm / zoom;
    if (!std::isfinite(width) || !std::isfinite(height))
        return;
    Canvas2d->PageFrameRect = TDCanvas2d::SheetRect{x, y, height, width};
    TGPage& page = *PageData->Page;
    const TDCanvas2d::SheetRect& paper = Canvas2d->PaperRect;
    const double window[4] = {paper.x, paper.y, paper.x + paper.width, paper.y + paper.height};
    // The paper outline is the page's sheet, whose window the page holds
    // as a rule: only a window that differs (a file that says another) is
    // changed, and a save then writes other bytes.
    if (SameValue(page.wx1, window[0]) && SameValue(page.wy1, window[1]) && SameValue(page.wx2, window[2]) &&
        SameValue(page.wy2, window[3]))
        return;
    PushSettingStep(Sjis(u8"印刷範囲"));
    page.wx1 = window[0];
    page.wy1 = window[1];
    page.wx2 = window[2];
    page.wy2 = window[3];
    page.modified = 1;
}

void TChildForm::ShowPrintFrame() { Canvas2d->ShowPageFrame = true; }

// ------------------------------------------------------------------ dialogs

namespace {

// A layer's scale under the page's new one (from the n of 1/n it had to
// the one it takes): the same ratio to the page's as before, worked out
// from the product where that is a number, so that whole scales stay whole.
double FollowedScale(double layerScale, double from, double to)
{
    if (SameValue(layerScale, from))
        return to;
    const double product = layerScale * to;
    return std::isfinite(product) ? product / from : layerScale / (from / to);
}

}  // namespace

void TChildForm::SheetSizeButtonClick() { EditPaper(true); }

void TChildForm::ChooseNewDrawingsPaper() { EditPaper(false); }

void TChildForm::EditPaper(bool asStep)
{
    if (host_.dialogs == nullptr)
        return;
    TGPage& page = *PageData->Page;
    TSheetSizeValues v;
    // The sheet as it lies, left of or below 0 too.
    v.originX = page.left;
    v.originY = page.top;
    v.width = page.width;
    v.height = page.height;
    v.printableWidth = Canvas2d->PageFrameRect.width;
    v.printableHeight = Canvas2d->PageFrameRect.height;
    v.scale = page.scale;
    const TSheetSizeValues shown = v;
    // The printer's paper that the dialog may take lies as the sheet does.
    CurrentPrinter().SetOrientation(v.width > v.height ? PrinterOrientation::Landscape
                                                       : PrinterOrientation::Portrait);
    // The paper chosen is this drawing's, whichever window is in front
    // after the dialog; the window stays while the dialog is up.
    const THeldWindow self(this);
    if (!host_.dialogs->EditSheetSize(v) || !self)
        return;
    // What the user left as it was stays as it was, whole: the dialog gives
    // back what it was given for a box nobody edited, and the drawing is
    // then neither changed nor marked (the sheet's view window, the layers'
    // own scales stay as the file holds them).
    const auto same = SameValue;
    const bool sheetGiven = !(same(v.originX, shown.originX) && same(v.originY, shown.originY) &&
                              same(v.width, shown.width) && same(v.height, shown.height));
    // A sheet without a size, or whose far edges lie beyond every number,
    // would leave nothing to fit the view to.
    const bool sheetTaken = sheetGiven && std::isfinite(v.originX) && std::isfinite(v.originY) && v.width >= 1.0 &&
                            v.height >= 1.0 && std::isfinite(v.originX + v.width) &&
                            std::isfinite(v.originY + v.height);
    const double s = page.scale;
    double scale = s;
    double r = 1.0;
    if (!same(v.scale, shown.scale)) {
        scale = v.scale;
        if (!(scale > 0.0) || !std::isfinite(scale)) {
            ShowMessage(Sjis(u8"縮尺が不正です。縮尺を元の数値に戻します"));
            scale = s;
        }
        r = s / scale;
        if (!(r > 0.0) || r < 0.001 || r > 1000.0) {
            ShowMessage(Sjis(u8"倍率が不正です。縮尺を元の数値に戻します"));
            scale = s;
            r = 1.0;
        }
    }
    // The sheet, the page's and the layers' scales and the figures are the
    // drawing's file's: a change of any is a step of its own, which the
    // snapshot taken before it puts back whole, and a change to save. A
    // paper that changes nothing leaves no step.
    const bool rescaled = !same(scale, s);
    const bool changes = sheetTaken || rescaled;
    if (changes && asStep)
        PushUndo(Sjis(u8"用紙設定"));
    if (sheetTaken)
        SetPaper(v.originX, v.originY, v.width, v.height);
    if (rescaled) {
        // The drawing keeps what it means under its new scale: every figure
        // of the page moves, whatever its layer's switches (a hidden or
        // locked layer keeps its figures in register with the others), and
        // every dimension states the length it stated. The snapshots keep
        // theirs as they were.
        PageData->OwnWhere([](const TZukei&) { return true; });
        TGroup* library = PageData->Reference.get();
        // Every insert is scaled with its layer, so whatever a definition
        // holds is drawn r times as large: its dimensions follow first, and
        // the inserts bound below place the definitions as they now are.
        FollowScaleChangeBelow(*library, r);
        page.WillChange();
        page.ChildrenChanged();
        page.MarkEdited();
        for (TZukei* child : page.children) {
            if (auto* group = dynamic_cast<TGroup*>(child)) {
                TransformWhole(*group, 0.0, 0.0, 0.0, 0.0, r, r, 0.0, kScaleChangeTransform, library);
            } else {
                child->SelectAllVertices(true);
                child->Transform(0.0, 0.0, 0.0, 0.0, r, r, 0.0, kScaleChangeTransform, library);
                child->SelectAllVertices(false);
            }
        }
        page.UpdateBounds(library);
        // Each layer's scale keeps its ratio to the page's: a layer at 1/20
        // under 1/100 stands at 1/10 under 1/50, one at the page's scale at
        // the new one as it was given.
        for (TZukei* child : page.children)
            if (auto* layer = dynamic_cast<TGLayar*>(child))
                layer->scale = FollowedScale(layer->scale, s, scale);
    }
    page.scale = scale;
    if (changes)
        page.modified = 1;
    UpdatePaperCaption(page.width, page.height, scale);
    Canvas2d->PaperRect = TDCanvas2d::SheetRect{page.left, page.top, page.height, page.width};
    Canvas2d->PageFrameRect.width = v.printableWidth;
    Canvas2d->PageFrameRect.height = v.printableHeight;
    FitViewToSheet();
    RedrawView(true);
    UpdateGridCaption(page.gridDx * scale, page.gridDy * scale);
}

void TChildForm::GridButtonClick()
{
    if (host_.dialogs == nullptr)
        return;
    TGPage& page = *PageData->Page;
    // A page without a usable scale shows its grid at 1/1; its scale is
    // the file's and stays as it is.
    const double s = page.scale > 0.0 && std::isfinite(page.scale) ? page.scale : 1.0;
    TGridValues v;
    v.originX = Canvas2d->GridOrigin.x;
    v.originY = Canvas2d->GridOrigin.y;
    v.width = Canvas2d->GridPitch.x * s;
    v.height = Canvas2d->GridPitch.y * s;
    v.divisions = Canvas2d->GridMajorEvery;
    const TGridValues shown = v;
    const THeldWindow self(this);
    if (!host_.dialogs->EditGrid(v) || !self)
        return;
    // A pitch the user left as it was stays the pitch it was, whole, not
    // the one it gives worked back through the scale (1.1 at 1/3 shown as
    // 3.3 would come back as 1.0999999999999999).
    const double px = v.width == shown.width ? Canvas2d->GridPitch.x : v.width / s;
    const double py = v.height == shown.height ? Canvas2d->GridPitch.y : v.height / s;
    // What is no number at all counts as too small.
    if (!(px >= 1.0) || !(py >= 1.0)) {
        MessageDlg(Sjis(u8"グリッドサイズが小さすぎます。\n用紙の縮尺と関連付けてください。\n設定を取り消します"),
                   MessageKind::Information, MessageButtons::Ok);
        return;
    }
    if (px > 100000.0 || py > 100000.0) {
        MessageDlg(Sjis(u8"グリッドサイズが大きすぎます。\n用紙の縮尺と関連付けてください。\n設定を取り消します"),
                   MessageKind::Information, MessageButtons::Ok);
        return;
    }
    // The grid's origin and pitches are the drawing's file's; the count of
    // its divisions is the view's alone.
    if (page.gridX0 != v.originX || page.gridY0 != v.originY || page.gridDx != px || page.gridDy != py) {
        PushUndo(Sjis(u8"グリッド設定"));
        page.gridX0 = v.originX;
        page.gridY0 = v.originY;
        page.gridDx = px;
        page.gridDy = py;
        page.modified = 1;
    }
    Canvas2d->GridOrigin = TDCanvas2d::PointD{page.gridX0, page.gridY0};
    Canvas2d->GridPitch = TDCanvas2d::PointD{px, py};
    Canvas2d->GridMajorEvery = v.divisions;
    UpdateGridCaption(v.width, v.height);
    // Drawn whether the grid shows or not: the fit moved the view, and the
    // clicks are mapped through the new one.
    FitViewAndRedraw();
}

void TChildForm::HomeButtonClick()
{
    if (host_.actions != nullptr)
        host_.actions->ExecuteAction(TActionId::ShowHomeAction);
    RedrawView(true);
}

void TChildForm::ZoomInButtonClick()
{
    if (host_.actions != nullptr)
        host_.actions->ExecuteAction(TActionId::ShowZoomInAction);
    RedrawView(true);
}

void TChildForm::ZoomOutButtonClick()
{
    if (host_.actions != nullptr)
        host_.actions->ExecuteAction(TActionId::ShowZoomOutAction);
    RedrawView(true);
}
