#pragma once
// The three canvases a figure draws on, set up small and known for the
// figure tests, and the record helpers the record tests share.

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
    static int Count(const DrawingSurface& s, ColorValue c)
    {
        int n = 0;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                n += s.Pixel(x, y) == c;
        return n;
    }
    int Ink() const { return kW * kH - Count(*canvas.Bitmap, clWhite); }
    int OverlayInk() const { return kW * kH - Count(overlay, clWhite); }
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
        device.SetMapMode(MapMode::Isotropic);
        device.SetWindowExt(5000, 5000);
        device.SetViewportExt(5000, -5000);
        device.SetViewportOrg(0, 200);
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
    int Ink() const { return 200 * 200 - Screen::Count(tile, clWhite); }
};

// A metafile canvas at 254 dpi: world (x, y) mm is the logical point
// (10 x, 10 y).
struct Metafile {
    TDPalette palette;
    PrinterPageInfo info;
    EmfRecorder recorder{EmfDevice::AtResolution(200, 200, 254)};
    std::unique_ptr<TDMetaCanvas2d> canvas;
    std::optional<EmfDocument> doc;

    Metafile()
    {
        info.dpiX = info.dpiY = 254;
        recorder.SetMapMode(MapMode::Anisotropic);
        recorder.SetWindowExt(200, 200);
        recorder.SetViewportExt(200, -200);
        recorder.SetViewportOrg(0, 200);
        canvas = std::make_unique<TDMetaCanvas2d>(200, 200, &palette, &info);
        canvas->Target = &recorder;
    }
    // The metafile as read back; drawing ends with the first call.
    const EmfDocument& Doc()
    {
        if (!doc) {
            std::string error;
            doc = ReadEmf(recorder.Finish(), &error);
            EXPECT_TRUE(doc.has_value()) << error;
            if (!doc)
                doc = EmfDocument{};
        }
        return *doc;
    }
    std::vector<const EmfRecord*> All(std::uint32_t type)
    {
        std::vector<const EmfRecord*> found;
        for (const EmfRecord& r : Doc().records)
            if (r.type == type)
                found.push_back(&r);
        return found;
    }
    // Moves and lines in order.
    std::vector<std::pair<std::uint32_t, QPoint>> Path()
    {
        std::vector<std::pair<std::uint32_t, QPoint>> out;
        for (const EmfRecord& r : Doc().records)
            if ((r.type == emf::kMoveToEx || r.type == emf::kLineTo) && !r.points.empty())
                out.emplace_back(r.type, r.points[0]);
        return out;
    }
    // The characters written, joined.
    std::string Text()
    {
        QString all;
        for (const EmfRecord* r : All(emf::kExtTextOutW))
            if (r->text)
                all += r->text->text;
        return all.toStdString();
    }
};

inline std::vector<std::string> Lines(const TStringList& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list[i]);
    return lines;
}

// Feeds the key lines of a written record to the figure as the document
// parser does: leading TABs removed, key and value split at the first "="
// and trimmed.
inline void ReadBack(TZukei& figure, const TStringList& record)
{
    for (int i = 0; i < record.Count(); ++i) {
        std::string line = record[i];
        line.erase(0, line.find_first_not_of('\t'));
        if (line.empty() || line[0] != '.')
            continue;
        const std::size_t eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        figure.ReadProperty(Trim(line.substr(1, eq - 1)), Trim(line.substr(eq + 1)));
    }
}

}  // namespace figure_test
