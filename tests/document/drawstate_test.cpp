// A figure's picture on the screen does not depend on the figure drawn
// before it: every figure sets the pen, brush, pattern and text state it
// draws with. A page drawn in bands, or only in part, draws each figure
// after another predecessor than the whole drawing on one thread does.
#include "document_fixture.h"
#include "../common/random_pages.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "platform/encoding.h"
#include "platform/surface.h"
#include "render/canvas2d.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

using namespace doctest;

namespace {

constexpr int kWidth = 220, kHeight = 160;

// Figures of every kind (added to the document's layer) with random pens, widths, line types, fills,
// frames and end marks; texts both large enough to read and too small to.
std::vector<TZukei*> MakeFigures(TPageData& doc, unsigned pageNo)
{
    random_pages::Builder builder(pageNo);
    std::mt19937 random(pageNo);
    const auto colour = [&] { return std::int32_t(random() & 0xFFFFFF); };
    const auto mark = [&](XY& end) {
        end.markKind = int(random() % 12);
        end.markSize = double(random() % 40) / 10.0;
        end.markAngle = 10.0 + double(random() % 50);
    };
    std::vector<TZukei*> made;
    for (int i = 0; i < 2 * 14; ++i) {
        TZukei* f = builder.Figure(i % 14, *doc.Reference);
        f->penColor = colour();
        f->brushColor = colour();
        f->fontColor = colour();
        f->penWidth = pageNo % 2 != 0 ? 0.05 + double(random() % 90) / 100.0 : double(random() % 300) / 100.0;
        f->lineType = std::uint8_t(pageNo % 2 != 0 ? 1 : random() % 15);
        if (auto* line = dynamic_cast<TSen*>(f)) {
            mark(line->ends[0]);
            mark(line->ends[1]);
            line->labelMode = std::uint8_t(random() % 3 == 0 ? 1 + random() % 4 : 0);
            line->SetName("wall");
        } else if (auto* arc = dynamic_cast<TEnko*>(f)) {
            mark(arc->startPoint);
            mark(arc->endPoint);
            arc->fillFlag = std::uint8_t(random() % 2);
        } else if (auto* text = dynamic_cast<TMoji*>(f)) {
            text->fillFlag = std::uint8_t(random() % 2);
            text->frameFlag = std::uint8_t(random() % 2);
            if (i >= 14)
                text->SetCharHeight(12.0), text->SetCharWidth(9.0);
        } else if (auto* polygon = dynamic_cast<TPolygon*>(f)) {
            polygon->outlined = std::uint8_t(random() % 2);
            polygon->gradationMode = std::uint8_t(random() % 3 == 0 ? 1 + random() % 4 : 0);
            polygon->brushColor2 = colour();
        }
        f->UpdateBounds(doc.Reference.get());
        doc.CurrentLayer()->AddChild(f);
        made.push_back(f);
    }
    return made;
}

struct View {
    double x1, y1, x2, y2;
};

std::unique_ptr<TDCanvas2d> Canvas(TPageData& doc, const View& v)
{
    auto canvas = std::make_unique<TDCanvas2d>(kWidth, kHeight, doc.Palette.get());
    canvas->SetViewport(0, 0, kWidth, kHeight);
    canvas->SetWindow(v.x1, v.y1, v.x2, v.y2);
    canvas->Clear();
    return canvas;
}

QImage Drawn(TPageData& doc, TDCanvas2d& canvas, TZukei& f, bool trueWidth)
{
    canvas.Clear();
    doc.CurrentLayer()->PrepareToDraw(&canvas);
    f.Draw(&canvas, doc.Reference.get(), trueWidth);
    return canvas.Bitmap->Image().copy();
}

}  // namespace

TEST(FigureDrawing, AFigureDrawsTheSameWhateverWasDrawnBeforeIt)
{
    TPageData doc;
    AddLayers(doc, {"a"});
    // Odd pages give thin pens of the solid line type, even ones every line
    // type and wide pens.
    std::vector<TZukei*> figures;
    for (const unsigned pageNo : {5u, 6u, 7u, 8u}) {
        const std::vector<TZukei*> more = MakeFigures(doc, pageNo);
        figures.insert(figures.end(), more.begin(), more.end());
    }
    // The whole sheet (texts too small to read drawn as boxes), a part of it
    // close up, and the sheet as small as in a layer's thumbnail, where
    // many figures lie under a pixel.
    const View views[] = {
        {-10.0, -10.0, 430.0, 310.0}, {150.0, 100.0, 210.0, 144.0}, {-10.0, -10.0, 6000.0, 4400.0}};
    for (const View& view : views)
        for (const bool trueWidth : {false, true}) {
            auto fresh = Canvas(doc, view);
            auto after = Canvas(doc, view);
            for (TZukei* f : figures) {
                const QImage alone = Drawn(doc, *fresh, *f, trueWidth);
                fresh = Canvas(doc, view);
                for (TZukei* before : figures) {
                    Drawn(doc, *after, *before, trueWidth);
                    ASSERT_TRUE(Drawn(doc, *after, *f, trueWidth) == alone)
                        << typeid(*f).name() << " after " << typeid(*before).name()
                        << (trueWidth ? ", true widths" : "") << " in view " << view.x1;
                }
            }
        }
}
