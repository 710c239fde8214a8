#include "render/canvas2d.h"

#include "platform/surface.h"
#include "render/palette.h"

#include <algorithm>
#include <cmath>


namespace {

using canvas2d_tools::Plain;
using canvas2d_tools::RasterModeOf;
using canvas2d_tools::SetSurfaceBrushStyle;

}  // namespace

TDCanvas2d::TDCanvas2d(int width, int height, TDPalette* palette)
    : TDCanvas2d(width, height, palette, PictureMade::Now)
{
}

TDCanvas2d::TDCanvas2d(int width, int height, TDPalette* palette, PictureMade made) : Palette(palette)
{
    StyleLine.Init();
    BackgroundColor = Palette != nullptr ? Palette->GetColor(0) : clWhite;
    SetViewport(0, 0, width, height);
    SetWindow(0, 0, 584, 420);
    PaperRect = SheetRect{0.0, 0.0, 420.0, 584.0};
    PageFrameRect = SheetRect{};
    const TColor brush = Palette != nullptr ? Palette->GetColor(Palette->BrushIndex) : clWhite;
    const TColor pen = Palette != nullptr ? Palette->GetColor(Palette->PenIndex) : clBlack;
    if (made == PictureMade::WhenDue) {
        const DeviceSizeRec size = DeviceSize;
        DeviceSize = DeviceSizeRec{1, 1};
        CreateBitmap(brush, pen);
        DeviceSize = size;
        pictureDue_ = true;
        dueSize_ = size;
        dueBrush_ = brush;
    } else {
        CreateBitmap(brush, pen);
    }
}

bool TDCanvas2d::MakePictureIfDue()
{
    if (!pictureDue_)
        return false;
    pictureDue_ = false;
    auto picture = std::make_unique<DrawingSurface>(std::max(1, dueSize_.width), std::max(1, dueSize_.height),
                                                    PixelLayout::Bgr24, Plain(dueBrush_));
    if (Bitmap)
        picture->TakeToolsOf(*Bitmap);
    Bitmap = std::move(picture);
    return true;
}

TDCanvas2d::~TDCanvas2d() = default;

TDCanvas2d* TDCanvas2d::BandTwin(int index, int top, int bottom)
{
    if (!Bitmap || Bitmap->IsPathOpen() || index < 0 || index >= 64)
        return nullptr;
    if (bandTwins_.size() <= std::size_t(index))
        bandTwins_.resize(std::size_t(index) + 1);
    auto& twin = bandTwins_[std::size_t(index)];
    if (twin == nullptr) {
        twin = std::make_unique<TDCanvas2d>(1, 1, Palette);
        twin->Bitmap = DrawingSurface::OverPixelsOf(*Bitmap, top, bottom);
    } else {
        twin->Bitmap->RestartOverPixelsOf(*Bitmap, top, bottom);
    }
    twin->Palette = Palette;
    twin->ownerClipBox_ = Bitmap->ClipBox();
    twin->Bitmap->IntersectClipRect(0, top, Bitmap->Width(), bottom);
    CopyState(*this, *twin);
    return twin.get();
}

void TDCanvas2d::RestartBand(const TDCanvas2d& owner, int left, int top, int right, int bottom)
{
    if (&owner == this || !Bitmap || !owner.Bitmap)
        return;
    Bitmap->RestartPartOf(*owner.Bitmap, left, top, right, bottom);
    CopyState(owner, *this);
}

void TDCanvas2d::CopyState(const TDCanvas2d& from, TDCanvas2d& to)
{
    to.LayerScale = from.LayerScale;
    to.DeviceOrigin = from.DeviceOrigin;
    to.DeviceSize = from.DeviceSize;
    to.PaperRect = from.PaperRect;
    to.PageFrameRect = from.PageFrameRect;
    to.ScaleX = from.ScaleX;
    to.ScaleY = from.ScaleY;
    to.Window = from.Window;
    to.Viewport = from.Viewport;
    to.InCurve = from.InCurve;
    to.PreviewMode = from.PreviewMode;
    to.ShowPaper = from.ShowPaper;
    to.ColorCodedLines = from.ColorCodedLines;
    to.ShowPageFrame = from.ShowPageFrame;
    to.GridOrigin = from.GridOrigin;
    to.GridPitch = from.GridPitch;
    to.GridMajorColor = from.GridMajorColor;
    to.GridMinorColor = from.GridMinorColor;
    to.PaperColor = from.PaperColor;
    to.PageFrameColor = from.PageFrameColor;
    to.DocumentFolder = from.DocumentFolder;
    to.TextureList = from.TextureList;
    to.ImageStore = from.ImageStore;
    to.UseStoredImage = from.UseStoredImage;
    to.ShowGrid = from.ShowGrid;
    to.NodeMarkLevel = from.NodeMarkLevel;
    to.GridMajorEvery = from.GridMajorEvery;
    to.TextAttributes = from.TextAttributes;
    for (int i = 0; i < 11; ++i)
        to.Fonts[i] = from.Fonts[i];
    to.OverlayCanvas = from.OverlayCanvas;
    to.StyleLine = from.StyleLine;
    to.CurrentPoint = from.CurrentPoint;
    to.SegmentCount = from.SegmentCount;
    to.OverrideColor = from.OverrideColor;
    to.BackgroundColor = from.BackgroundColor;
}

void TDCanvas2d::TakeStateOf(const TDCanvas2d& twin)
{
    if (&twin == this)
        return;
    CopyState(twin, *this);
    if (Bitmap && twin.Bitmap)
        Bitmap->TakeToolsOf(*twin.Bitmap);
}

void TDCanvas2d::CreateBitmap(TColor brush, TColor pen)
{
    const int w = std::max(1, DeviceSize.width);
    const int h = std::max(1, DeviceSize.height);
    pictureDue_ = false;
    // Painted in the brush colour as it is made: one fill, not two.
    Bitmap = std::make_unique<DrawingSurface>(w, h, PixelLayout::Bgr24, Plain(brush));
    Bitmap->SetBrush(SurfaceBrush{Plain(brush), BrushStyle::Solid});
    SurfacePen p;
    p.color = Plain(pen);
    Bitmap->SetPen(p);
}

void TDCanvas2d::Resize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    DeviceSize.width = width;
    DeviceSize.height = height;
    const TColor paper = ResolveColor(0, 0);
    CreateBitmap(paper, paper);
}

void TDCanvas2d::Clear()
{
    if (!Bitmap)
        return;
    // A fill of one colour: pen and brush stay as they are.
    Bitmap->FillRect(0, 0, Bitmap->Width() + 1, Bitmap->Height() + 1, Plain(ResolveColor(0, 0)));
}

// ------------------------------------------------------------------ mapping

void TDCanvas2d::ApplyScaleRule()
{
    const double h = Window.bottom - Window.top;
    const double H = Viewport.bottom - Viewport.top;
    ScaleX = -H / h;
    ScaleY = H / h;
}

void TDCanvas2d::SetViewport(int left, int top, int width, int height)
{
    DeviceOrigin.left = left;
    DeviceOrigin.top = top;
    DeviceSize.width = width;
    DeviceSize.height = height;
    Window = RectD{double(left), double(top), double(left) + width, double(top) + height};
    Viewport = Window;
    CurrentPoint = PointD{};
    if (Window.bottom - Window.top > 0.00001) {
        ApplyScaleRule();
    } else {
        ScaleX = 1.0;
        ScaleY = 1.0;
    }
}

void TDCanvas2d::SetWindow(double x1, double y1, double x2, double y2)
{
    if (DeviceSize.height < 1)
        return;
    double currentHeight = std::fabs(Window.bottom - Window.top);
    if (currentHeight == 0.0)
        currentHeight = 1.0;
    const double aspect = std::fabs(Window.right - Window.left) / currentHeight;
    const RectD oldWindow = Window;
    const double oldScaleX = ScaleX;
    const double oldScaleY = ScaleY;

    Window.left = x1 > x2 ? x2 : x1;
    Window.right = Window.left + std::fabs(y2 - y1) * aspect;
    Window.top = std::max(y1, y2);
    Window.bottom = std::min(y1, y2);
    const bool finite = std::isfinite(Window.left) && std::isfinite(Window.right) && std::isfinite(Window.top) &&
                        std::isfinite(Window.bottom);
    if (finite && std::fabs(Window.bottom - Window.top) < 0.00001) {
        ScaleX = 1.0;
        ScaleY = 1.0;
        return;
    }
    ApplyScaleRule();
    const double pixelsPerMm = std::fabs(ScaleY);
    // What would overflow or divide by nothing is refused like a zoom
    // outside the limits.
    if (!finite || !std::isfinite(ScaleX) || !(pixelsPerMm >= kLeastPixelsPerMm) || !(pixelsPerMm < kMostPixelsPerMm)) {
        Window = oldWindow;
        ScaleX = oldScaleX;
        ScaleY = oldScaleY;
    }
}


void TDCanvas2d::ScreenToWorld(double& x, double& y) const
{
    x = (x - Viewport.left) / ScaleX + Window.left;
    y = (y - Viewport.top) / ScaleY + Window.top;
}


// ------------------------------------------------------------------ colours

TColor TDCanvas2d::ResolveColor(int index, TColor rgb) const
{
    return ResolvePaletteColor(Palette, index, rgb, BackgroundColor);
}

void TDCanvas2d::SetPenRGB(TColor color)
{
    if (Bitmap)
        Bitmap->SetPenColor(Plain(color));
}

void TDCanvas2d::SetBrushRGB(TColor color)
{
    if (Bitmap)
        Bitmap->SetBrushColor(Plain(color));
}

// ------------------------------------------------------------------ overlay setters

void TDCanvas2d::SetOverlayPenMode(int mode)
{
    if (OverlayCanvas != nullptr)
        OverlayCanvas->SetRasterMode(RasterModeOf(mode));
}

void TDCanvas2d::SetOverlayPenRGB(TColor color)
{
    if (OverlayCanvas != nullptr)
        OverlayCanvas->SetPenColor(Plain(color));
}

void TDCanvas2d::SetOverlayBrushRGB(TColor color)
{
    if (OverlayCanvas != nullptr)
        OverlayCanvas->SetBrushColor(Plain(color));
}

void TDCanvas2d::SetOverlayBrushStyle(int style)
{
    if (OverlayCanvas == nullptr)
        return;
    // The ordinals of BrushStyle; anything else is taken as solid.
    const BrushStyle s = style >= 0 && style <= int(BrushStyle::DiagonalCross) ? BrushStyle(style) : BrushStyle::Solid;
    SetSurfaceBrushStyle(*OverlayCanvas, s);
}

void TDCanvas2d::SetOverlayPenStyle(int style)
{
    if (OverlayCanvas == nullptr)
        return;
    OverlayCanvas->SetPenStyle(style < 0 ? PenStyle::Clear : style == 999 ? PenStyle::Dot : PenStyle::Solid);
}

void TDCanvas2d::SetOverlayPenWidth(int pixels)
{
    if (OverlayCanvas != nullptr)
        OverlayCanvas->SetPenWidth(pixels);
}
