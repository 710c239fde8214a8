#pragma once
// Random figures of every kind with random pens, widths, line types, end
// marks, labels, fills and frames, for the tests of the printed page: what
// the printer canvas carries from one figure to the next, and the tiles that
// print only the figures that reach them against the tiles that print every
// figure.

#include "tests/common/random_pages.h"

#include "figures/enko.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"

#include <cstdint>
#include <random>

namespace printed_pages {

// Figure kind k (0..13 as random_pages::Builder makes them) dressed at
// random: odd variants take thin pens of the solid line type, even ones
// every line type and pens up to 3 mm; end marks up to 4 mm, labels, framed
// and filled texts, outlined and gradient polygons, filled arcs.
inline TZukei* DressedFigure(random_pages::Builder& builder, std::mt19937& random, unsigned variant, int k,
                             TGroup& definitions)
{
    const auto colour = [&] { return std::int32_t(random() & 0xFFFFFF); };
    const auto mark = [&](XY& end) {
        end.markKind = int(random() % 12);
        end.markSize = double(random() % 40) / 10.0;
        end.markAngle = 10.0 + double(random() % 50);
    };
    TZukei* f = builder.Figure(k, definitions);
    f->penColor = colour();
    f->brushColor = colour();
    f->fontColor = colour();
    f->penWidth = variant % 2 != 0 ? 0.05 + double(random() % 90) / 100.0 : double(random() % 300) / 100.0;
    f->lineType = std::uint8_t(variant % 2 != 0 ? 1 : random() % 15);
    if (auto* line = dynamic_cast<TSen*>(f)) {
        mark(line->ends[0]);
        mark(line->ends[1]);
        line->labelMode = std::uint8_t(random() % 4 == 0 ? 1 + random() % 4 : 0);
        line->SetName("wall");
    } else if (auto* arc = dynamic_cast<TEnko*>(f)) {
        mark(arc->startPoint);
        mark(arc->endPoint);
        arc->fillFlag = std::uint8_t(random() % 3 == 0);
    } else if (auto* text = dynamic_cast<TMoji*>(f)) {
        text->fillFlag = std::uint8_t(random() % 3 == 0);
        text->frameFlag = std::uint8_t(random() % 3 == 0);
        if (random() % 3 == 0)
            text->SetText("^uA^d2 W");
        if (random() % 4 == 0)
            text->SetCharWidth(0.5), text->SetCharHeight(9.0);
    } else if (auto* polygon = dynamic_cast<TPolygon*>(f)) {
        polygon->outlined = std::uint8_t(random() % 2);
        polygon->gradationMode = std::uint8_t(random() % 3 == 0 ? 1 + random() % 4 : 0);
        polygon->brushColor2 = colour();
    }
    f->UpdateBounds(&definitions);
    return f;
}

// A layer of n dressed figures of every kind.
inline void Fill(TGroup& layer, TGroup& definitions, unsigned variant, int n)
{
    random_pages::Builder builder(variant);
    std::mt19937 random(variant);
    for (int i = 0; i < n; ++i)
        layer.AddChild(DressedFigure(builder, random, variant, builder.Pick(14), definitions));
}

}  // namespace printed_pages
