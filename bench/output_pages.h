#pragma once
// The page that the output benchmarks draw on, as the page output maps it:
// world millimetres on an A4 page at a given resolution, through the printer
// canvas onto one page-sized tile (a mapped tile surface), or through the
// metafile canvas into an enhanced metafile recorder.
#include "output/metacanvas2d.h"
#include "output/pagemetrics.h"
#include "output/prncanvas2d.h"
#include "render/palette.h"

#include <cmath>
#include <memory>

namespace bench_pages {

constexpr double kPageWidthMm = 210.0;
constexpr double kPageHeightMm = 297.0;

inline PrinterPageInfo InfoAt(int dpi)
{
    PrinterPageInfo info;
    info.dpiX = dpi;
    info.dpiY = dpi;
    return info;
}

struct PrinterPage {
    TDPalette palette;
    PrinterPageInfo info;
    DrawingSurface tile;
    MappedSurface device{tile};
    TDPrnCanvas2d canvas;

    explicit PrinterPage(int dpi)
        : info(InfoAt(dpi)),
          tile(int(kPageWidthMm * dpi / 25.4), int(kPageHeightMm * dpi / 25.4)),
          canvas(int(kPageWidthMm), int(kPageHeightMm), &palette, &info)
    {
        const double k = dpi / 25.4;
        const int p = int(std::floor(kPageHeightMm * k + 0.5));
        device.SetMapMode(MapMode::Isotropic);
        device.SetWindowExt(p, p);
        device.SetViewportExt(p, -p);
        device.SetViewportOrg(0, tile.Height());
        canvas.PixelsPerMm = k;
        canvas.Target = &device;
        canvas.TileBitmap = &tile;
    }
};

struct MetafilePage {
    TDPalette palette;
    PrinterPageInfo info;
    std::unique_ptr<EmfRecorder> recorder;
    TDMetaCanvas2d canvas;

    explicit MetafilePage(int dpi)
        : info(InfoAt(dpi)), canvas(int(kPageWidthMm * 100), int(kPageHeightMm * 100), &palette, &info)
    {
        const double k = dpi / 25.4;
        const int width = int(std::floor(kPageWidthMm * k + 0.5));
        const int height = int(std::floor(kPageHeightMm * k + 0.5));
        recorder = std::make_unique<EmfRecorder>(EmfDevice::AtResolution(width, height, dpi));
        recorder->SetMapMode(MapMode::Anisotropic);
        recorder->SetWindowExt(width, height);
        recorder->SetViewportExt(width, -height);
        recorder->SetViewportOrg(0, height);
        canvas.PixelsPerMm = k;
        canvas.Target = recorder.get();
    }
};

}  // namespace bench_pages
