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

// A white canvas of width x height pixels at pixelsPerMm, the world origin
// at the bottom left pixel.
inline std::unique_ptr<TDCanvas2d> WhiteCanvas(TDPalette& palette, int width, int height, double pixelsPerMm)
{
    auto canvas = std::make_unique<TDCanvas2d>(width, height, &palette);
    canvas->SetWindow(0, 0, 1, height / pixelsPerMm);
    canvas->Bitmap->FillRect(0, 0, width, height, clWhite);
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
