// What a figure prints depends on the figures printed before it only
// through the pen, the brush, the dash pattern (line type, lengths, phase)
// and the curve flag of the printer canvas: a tile that prints only the
// figures reaching it relies on that, as it prints a figure after another
// predecessor than the page's (and, for the figures that read these, after
// the figures back to one that sets them all).
#include "document_fixture.h"
#include "../common/printed_pages.h"
#include "figures/layers.h"
#include "output/pagemetrics.h"
#include "output/prncanvas2d.h"
#include "platform/mappedsurface.h"
#include "platform/surface.h"
#include "render/palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

using namespace doctest;

namespace {

// The sheet of the random pages at 1.5 pixels a millimetre, from (-10,
// -10).
struct PrintedSheet {
    static constexpr int kW = 660, kH = 480;
    TDPalette palette;
    PrinterPageInfo info;
    DrawingSurface tile{kW, kH};
    MappedSurface device{tile};
    std::unique_ptr<TDPrnCanvas2d> canvas;

    PrintedSheet()
    {
        info.dpiX = info.dpiY = 51;
        device.SetMapMode(MapMode::Isotropic);
        device.SetWindowExt(5000, 5000);
        device.SetViewportExt(5000, -5000);
        device.SetViewportOrg(15, kH - 15);
        canvas = std::make_unique<TDPrnCanvas2d>(kW, kH, &palette, &info);
        canvas->PixelsPerMm = 1.5;
        canvas->Target = &device;
        canvas->TileBitmap = &tile;
        canvas->TileWorldX1 = -10;
        canvas->TileWorldY1 = -10;
        canvas->TileWorldX2 = 420;
        canvas->TileWorldY2 = 300;
    }
    void Print(TZukei& f, TGroup* definitions)
    {
        tile.FillRect(0, 0, kW, kH, clWhite);
        f.Print(canvas.get(), definitions, 0);
    }
    bool SamePixels(const PrintedSheet& other) const
    {
        for (int y = 0; y < kH; ++y)
            if (std::memcmp(tile.ScanLine(y), other.tile.ScanLine(y), std::size_t(kW) * 3) != 0)
                return false;
        return true;
    }
    // The pen, the brush, the dash pattern (its line type, lengths and
    // phase) and the curve flag of other.
    void TakeCarriedState(const PrintedSheet& other)
    {
        const TDPrnCanvas2d& from = *other.canvas;
        device.SetPen(other.device.Pen());
        device.SetBrush(other.device.Brush());
        canvas->StyleLine.Type = from.StyleLine.Type;
        canvas->StyleLine.LongLength = from.StyleLine.LongLength;
        canvas->StyleLine.ShortLength = from.StyleLine.ShortLength;
        canvas->StyleLine.MediumLength = from.StyleLine.MediumLength;
        canvas->StyleLine.GapLength = from.StyleLine.GapLength;
        canvas->StyleLine.Phase = from.StyleLine.Phase;
        canvas->InCurve = from.InCurve;
    }
};

}  // namespace

TEST(PrintedFigures, AFigurePrintsTheSameAfterAnyOtherGivenThePenBrushPatternAndCurveFlag)
{
    TPageData doc;
    AddLayers(doc, {"a"});
    TGroup& layer = *doc.CurrentLayer();
    for (const unsigned variant : {5u, 6u})
        printed_pages::Fill(layer, *doc.Reference, variant, 2 * 14);
    PrintedSheet after;
    for (TZukei* f : layer.children) {
        for (TZukei* before : layer.children) {
            after.Print(*before, doc.Reference.get());
            PrintedSheet fresh;
            fresh.TakeCarriedState(after);
            after.Print(*f, doc.Reference.get());
            fresh.Print(*f, doc.Reference.get());
            ASSERT_TRUE(after.SamePixels(fresh))
                << typeid(*f).name() << " after " << typeid(*before).name();
        }
    }
}
