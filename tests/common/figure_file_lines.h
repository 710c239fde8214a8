#pragma once
// A figure file of lines, each given as x1, y1, x2, y2, with the base point
// at the origin.

#include "document/figurefile.h"
#include "figures/sen.h"

#include <array>
#include <memory>
#include <vector>

namespace kuvo_test {

inline bool SaveLinesAsFigureFile(const AnsiString& path, const std::vector<std::array<double, 4>>& lines)
{
    std::vector<std::unique_ptr<TSen>> made;
    TList figures;
    for (const auto& l : lines) {
        made.push_back(std::make_unique<TSen>(l[0], l[1], l[2], l[3]));
        made.back()->UpdateBounds(nullptr);
        figures.push_back(made.back().get());
    }
    return SaveFigureFile(path, figures, XY{}, nullptr, nullptr);
}

}  // namespace kuvo_test
