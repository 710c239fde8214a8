#pragma once
// Helpers of the tests that draw on the screen canvas or read the palette.

#include "platform/files.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include <QDir>
#include <QString>

#include <memory>

namespace kuvo_test {

// Shows the world at pixelsPerMm, its origin at the bottom left pixel, on a
// white picture; a given overlay becomes the canvas's overlay.
inline void ShowWhite(TDCanvas2d& canvas, double pixelsPerMm, DrawingSurface* overlay = nullptr)
{
    const int width = canvas.Bitmap->Width();
    const int height = canvas.Bitmap->Height();
    canvas.SetWindow(0, 0, 1, height / pixelsPerMm);
    canvas.Bitmap->FillRect(0, 0, width, height, clWhite);
    if (overlay != nullptr)
        canvas.OverlayCanvas = overlay;
}

// A white canvas of width x height pixels at pixelsPerMm, the world origin
// at the bottom left pixel.
inline std::unique_ptr<TDCanvas2d> WhiteCanvas(TDPalette& palette, int width, int height, double pixelsPerMm,
                                               DrawingSurface* overlay = nullptr)
{
    auto canvas = std::make_unique<TDCanvas2d>(width, height, &palette);
    ShowWhite(*canvas, pixelsPerMm, overlay);
    return canvas;
}

// Removes the palette file and its folder when empty, so that the next
// palette takes the built-in colours.
inline void RemovePaletteFile()
{
    DeletePaletteFile();
    QDir().rmdir(QString::fromUtf8(FileSystemPath(PaletteFileName())));
}

}  // namespace kuvo_test
