#pragma once
// The three canvases a figure draws on, set up small and known for the
// figure tests, and the record helpers the record tests share.

#include "tests/common/emf_readback.h"
#include "tests/common/figure_records.h"
#include "tests/common/page_mapping.h"
#include "tests/common/pixels.h"

#include "figures/zukei.h"
#include "output/metacanvas2d.h"
#include "output/pagemetrics.h"
#include "output/prncanvas2d.h"
#include "platform/emfreader.h"
#include "platform/stringlist.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace figure_test {

// A screen canvas at 2 pixels per mm over 100 x 60 pixels showing the world
// from (ox, oy): world (x, y) is pixel (2 (x - ox), 60 - 2 (y - oy)).
// Picture and overlay start white.
struct Screen {
    static constexpr int kW = 100;
    static constexpr int kH = 60;
    TDPalette palette;
    TDCanvas2d canvas{kW, kH, &palette};
    DrawingSurface overlay{kW, kH};
    double ox, oy;

    explicit Screen(double originX = 0, double originY = 0) : ox(originX), oy(originY)
    {
        canvas.SetViewport(0, 0, kW, kH);
        canvas.SetWindow(ox, oy, ox + 1, oy + kH / 2.0);
        canvas.Bitmap->FillRect(0, 0, kW, kH, clWhite);
        canvas.OverlayCanvas = &overlay;
    }
    int Px(double x) const { return int(std::lround(2 * (x - ox))); }
    int Py(double y) const { return kH - int(std::lround(2 * (y - oy))); }
    std::int64_t At(double x, double y) const { return canvas.Bitmap->Pixel(Px(x), Py(y)); }
    std::int64_t OverlayAt(double x, double y) const { return overlay.Pixel(Px(x), Py(y)); }
    static int Count(const DrawingSurface& s, ColorValue c) { return surface_test::CountPixels(s, c); }
    int Ink() const { return surface_test::Ink(*canvas.Bitmap); }
    int OverlayInk() const { return surface_test::Ink(overlay); }
    // Lit rows of a column.
    int ThicknessAt(double x) const
    {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            n += canvas.Bitmap->Pixel(Px(x), y) != clWhite;
        return n;
    }
};

// A printer canvas at 254 dpi on a 200 x 200 tile that shows the world from
// (0, 0) to (20, 20): world (x, y) is tile pixel (10 x, 200 - 10 y).
struct Printer {
    TDPalette palette;
    PrinterPageInfo info;
    DrawingSurface tile{200, 200};
    MappedSurface device{tile};
    std::unique_ptr<TDPrnCanvas2d> canvas;

    Printer()
    {
        info.dpiX = info.dpiY = 254;
        kuvo_test::MapPageUp(device, MapMode::Isotropic, 5000, 5000, 0, 200);
        canvas = std::make_unique<TDPrnCanvas2d>(200, 200, &palette, &info);
        canvas->Target = &device;
        canvas->TileBitmap = &tile;
        canvas->TileWorldX2 = 20;
        canvas->TileWorldY2 = 20;
    }
    std::int64_t At(double x, double y) const
    {
        return tile.Pixel(int(std::lround(x * 10)), 200 - int(std::lround(y * 10)));
    }
    int Ink() const { return surface_test::Ink(tile); }
};

// A metafile canvas at 254 dpi: world (x, y) mm is the logical point
// (10 x, 10 y). Doc, All, Path and Text read the records back.
struct Metafile : kuvo_test::EmfReadBack {
    TDPalette palette;
    PrinterPageInfo info;
    EmfRecorder recorder{EmfDevice::AtResolution(200, 200, 254)};
    std::unique_ptr<TDMetaCanvas2d> canvas;

    Metafile() : EmfReadBack(recorder)
    {
        info.dpiX = info.dpiY = 254;
        kuvo_test::MapPageUp(recorder, MapMode::Anisotropic, 200, 200, 0, 200);
        canvas = std::make_unique<TDMetaCanvas2d>(200, 200, &palette, &info);
        canvas->Target = &recorder;
    }
};

// The figure printed and written to a metafile, in place and placed one
// millimetre up and right: each of its four output operations once.
inline void PrintEveryWay(TZukei& figure, TGroup* blockDefs)
{
    Printer p;
    figure.Print(p.canvas.get(), blockDefs, 0);
    figure.PrintPlaced(p.canvas.get(), blockDefs, 1, 1, 1, 1, 0, 0);
    Metafile m;
    figure.DrawToMetafile(m.canvas.get(), blockDefs, 0);
    figure.DrawToMetafilePlaced(m.canvas.get(), blockDefs, 1, 1, 1, 1, 0, 0);
}

using kuvo_test::ExpectSameAttributes;
using kuvo_test::ExpectSameBounds;
using kuvo_test::ImportBack;
using kuvo_test::Lines;
using kuvo_test::ReadBack;

}  // namespace figure_test
