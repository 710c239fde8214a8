#pragma once
// The drawing the document benchmarks open: a third each lines, arcs and
// texts (short words turned by whole degrees) on one layer of an A1
// sheet, the same for the same count.
#include "document/pagedata.h"

#include <memory>
#include <random>

namespace figure_documents {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kSheetWidth = 841.0;
inline constexpr double kSheetHeight = 594.0;

// The texts alone, when textsOnly: the third of the figures that are texts.
inline std::unique_ptr<TPageData> BuildDocument(int figures, bool textsOnly = false)
{
    auto doc = std::make_unique<TPageData>();
    doc->CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
    doc->Page->width = kSheetWidth;
    doc->Page->height = kSheetHeight;
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> x(0.0, kSheetWidth);
    std::uniform_real_distribution<double> y(0.0, kSheetHeight);
    std::uniform_real_distribution<double> size(0.5, 30.0);
    std::uniform_real_distribution<double> turn(0.0, 2.0 * kPi);
    const char* const words[] = {"A-1", "kuvo", "Door 900", "W 1200 x H 2000", "12.5"};
    for (int i = 0; i < figures; ++i) {
        if (textsOnly && i % 3 != 2)
            continue;
        switch (i % 3) {
        case 0: {
            const double x1 = x(random), y1 = y(random);
            doc->AddLine(x1, y1, x1 + size(random), y1 + size(random), i % 8, 1);
            break;
        }
        case 1:
            doc->AddArc(x(random), y(random), size(random), turn(random),
                        i % 2 ? 2.0 * kPi : turn(random), i % 5 == 0 ? 0.5 : 1.0, turn(random),
                        i % 2, i % 8, 1);
            break;
        default:
            doc->AddText(x(random), y(random), words[i % 5], 3, 3, 0.5, double(i % 360),
                         "IPAGothic", 0);
            break;
        }
    }
    return doc;
}

}  // namespace figure_documents
