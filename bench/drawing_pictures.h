#pragma once
// Pictures for the benchmarks of a drawing that holds many: pictures of
// about 10 MB each (BMP files of 1,824 x 1,824 pixels), each shown by a
// square beside the sheet's right edge, so that an edit on the sheet draws
// none of them again.

#include "document/pagedata.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "platform/dibutils.h"
#include "platform/surface.h"
#include "render/mixstream.h"

#include <string>

inline const std::string& TenMegabytePicture()
{
    static const std::string bytes = [] {
        constexpr int kSide = 1824;
        DrawingSurface picture(kSide, kSide);
        for (int row = 0; row < kSide; row += 16)
            picture.FillRect(0, row, kSide, row + 8, ColorValue(0x3366CC + row));
        return SaveBitmapToMemory(picture);
    }();
    return bytes;
}

// count pictures added to the document's store, each a copy of its own,
// and their squares to its write layer.
inline void AddPictures(TPageData& doc, int count)
{
    for (int i = 0; i < count; ++i) {
        const int n = doc.Images->AddEntryFromMemory("p" + std::to_string(i), ".bmp", TenMegabytePicture());
        auto* square = new TPolygon();
        const double x = 900.0 + 45.0 * (i % 4), y = 45.0 * (i / 4);
        for (const auto& [vx, vy] : {std::pair{x, y}, {x, y + 40.0}, {x + 40.0, y + 40.0}, {x + 40.0, y}})
            square->AddVertex(vx, vy);
        square->imageIndex = n;
        square->UpdateBounds(nullptr);
        doc.CurrentLayer()->AddChild(square);
    }
    doc.RebuildThumbnails();
}
