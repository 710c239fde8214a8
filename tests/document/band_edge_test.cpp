// Every kind of figure, drawn with its end marks, labels, widths and text
// decorations at their largest and placed across the edges between bands,
// comes out of a page drawn in bands as drawn on one thread; and where the
// page knows the rows and columns a figure may reach, its drawing stays
// inside them.
#include "document_fixture.h"
#include "figures/bandeddraw.h"
#include "figures/block.h"
#include "figures/figurekinds.h"
#include "figures/graph.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "platform/bandworkers.h"
#include "platform/encoding.h"
#include "platform/surface.h"
#include "render/canvas2d.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <cmath>
#include <set>
#include <string>
#include <typeinfo>

using namespace doctest;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The picture shows 0..420 by 0..300 mm.
constexpr double kWorldWidth = 420.0;
constexpr double kWorldHeight = 300.0;

// The largest decorations the figures are drawn with.
constexpr double kMarkSize = 12.0;  // mm
constexpr double kPenWidth = 4.0;   // mm, drawn as such with true widths
constexpr double kCharSize = 14.0;  // mm

void MarkEnd(XY& end, int kind)
{
    end.markKind = kind;
    end.markSize = kMarkSize;
    end.markAngle = 80.0;
}

// The figures a row makes at one place, added to the document; returned are
// the ones added at the top of a layer (or the layer itself).
using Maker = std::vector<TZukei*> (*)(TPageData& doc, double x, double y);

TZukei* OnLayer(TPageData& doc, TZukei* figure)
{
    figure->UpdateBounds(doc.Reference.get());
    doc.CurrentLayer()->AddChild(figure);
    return figure;
}

// A horizontal, a slanting and a vertical line for each end mark, then one
// of each label, thick and of a wide line type.
std::vector<TZukei*> Lines(TPageData& doc, double x, double y)
{
    std::vector<TZukei*> made;
    for (int kind = 1; kind <= 11; ++kind) {
        const double cx = x + 30.0 * (kind - 1);
        const double ends[3][4] = {{cx, y, cx + 20.0, y}, {cx, y, cx + 10.0, y + 8.0}, {cx, y, cx, y + 3.0}};
        for (const auto& e : ends) {
            auto* line = new TSen(e[0], e[1], e[2], e[3]);
            MarkEnd(line->ends[0], kind);
            MarkEnd(line->ends[1], 12 - kind);
            line->penWidth = kPenWidth;
            line->penColor = 0x2040C0 + kind;
            line->brushColor = 0x10A010;
            made.push_back(OnLayer(doc, line));
        }
    }
    for (std::uint8_t label = 1; label <= 4; ++label) {
        auto* line = new TSen(x + 40.0 * label, y - 10.0, x + 40.0 * label + 30.0, y - 8.0);
        line->labelMode = label;
        line->SetName(Sjis(u8"長い名前の線 Label-Name"));
        line->penWidth = kPenWidth;
        line->lineType = std::uint8_t(label * 2);
        made.push_back(OnLayer(doc, line));
    }
    return made;
}

// Circles, arcs and ellipses (flat and tall, tilted), filled or not, with
// marks at both ends.
std::vector<TZukei*> Arcs(TPageData& doc, double x, double y)
{
    std::vector<TZukei*> made;
    struct Shape {
        double r, start, sweep, ratio, tilt;
        int full;
        std::uint8_t lineType;
    };
    const Shape shapes[] = {
        {10.0, 0.0, 360.0, 1.0, 0.0, 1, 1},   {12.0, 20.0, 140.0, 1.0, 0.0, 0, 2},
        {14.0, 200.0, 100.0, 0.3, 30.0, 0, 1}, {6.0, 0.0, 360.0, 3.0, 60.0, 1, 101},
        {9.0, 90.0, 270.0, 2.2, 10.0, 0, 5},  {16.0, 350.0, 40.0, 0.5, 80.0, 0, 103},
    };
    int i = 0;
    for (const Shape& s : shapes) {
        const double cx = x + 45.0 * i++;
        TZukei* f = doc.AddArc(cx, y, s.r, s.start, s.sweep, s.ratio, s.tilt, s.full, 0x800080, s.lineType);
        auto* arc = dynamic_cast<TEnko*>(f);
        if (arc == nullptr)
            continue;
        arc->penWidth = kPenWidth;
        arc->fillFlag = std::uint8_t(i % 2);
        arc->brushColor = 0xC0E0C0;
        MarkEnd(arc->startPoint, 1 + i % 11);
        MarkEnd(arc->endPoint, 3 + i % 9);
        arc->UpdateBounds(nullptr);
        made.push_back(arc);
    }
    return made;
}

// Texts large, bold and italic, filled and framed with a thick pen, at
// several angles, widely spaced; the last ones with raised and lowered
// characters, one of them in vertical writing.
std::vector<TZukei*> Texts(TPageData& doc, double x, double y)
{
    std::vector<TZukei*> made;
    struct Look {
        double angle;
        const char8_t* words;
        const char* face;
    };
    const Look looks[] = {{0.0, u8"寸法Wg", "IPAMincho"},       {30.0, u8"寸法Wg", "IPAGothic"},
                          {90.0, u8"寸法Wg", "IPAMincho"},      {180.0, u8"寸法Wg", "IPAGothic"},
                          {315.0, u8"寸法Wg", "IPAMincho"},     {0.0, u8"x^u2寸^d3g", "IPAGothic"},
                          {300.0, u8"法^u2W^dg縦", "@IPAMincho"}};
    int i = 0;
    for (const Look& look : looks) {
        const double angle = look.angle;
        TZukei* f = doc.AddText(x + 70.0 * (i % 5), y + (i < 5 ? 0.0 : 5.0), Sjis(look.words),
                                kCharSize * (i % 2 ? 1.5 : 0.6), kCharSize, 4.0, angle, look.face, 0x0000A0);
        ++i;
        auto* text = dynamic_cast<TMoji*>(f);
        if (text == nullptr)
            continue;
        text->styleCode = 10001;
        text->fillFlag = 1;
        text->frameFlag = 1;
        text->penWidth = kPenWidth;
        text->brushColor = 0xE0E0FF;
        text->UpdateBounds(nullptr);
        made.push_back(text);
    }
    return made;
}

std::vector<TZukei*> Points(TPageData& doc, double x, double y)
{
    std::vector<TZukei*> made;
    for (int i = 0; i < 4; ++i) {
        auto* point = new TTen();
        point->SetX(x + 20.0 * i);
        point->SetY(y);
        point->penWidth = kPenWidth;
        made.push_back(OnLayer(doc, point));
    }
    return made;
}

std::vector<TZukei*> Solids(TPageData& doc, double x, double y)
{
    std::vector<TZukei*> made;
    for (int i = 0; i < 4; ++i) {
        auto* solid = new TSolid();
        const double cx = x + 40.0 * i;
        solid->corner1.x = cx, solid->corner1.y = y;
        solid->corner4.x = cx + 20.0, solid->corner4.y = y;
        solid->corner2.x = cx + 25.0, solid->corner2.y = y + 2.0 * i;
        solid->corner3.x = cx - 5.0, solid->corner3.y = y + 1.0;
        solid->penColor = 0x30A0A0;
        solid->penWidth = kPenWidth;
        solid->lineType = std::uint8_t(1 + i);
        made.push_back(OnLayer(doc, solid));
    }
    return made;
}

// Flat polygons: outlined thick, filled, with a gradation, washed, open.
std::vector<TZukei*> Polygons(TPageData& doc, double x, double y)
{
    std::vector<TZukei*> made;
    for (int i = 0; i < 6; ++i) {
        auto* polygon = new TPolygon();
        const double cx = x + 40.0 * i;
        polygon->AddVertex(cx, y);
        polygon->AddVertex(cx + 30.0, y + 1.0);
        polygon->AddVertex(cx + 15.0, y + 2.0 + i);
        polygon->closed = std::uint8_t(i != 3);
        polygon->filled = std::uint8_t(i % 2);
        polygon->outlined = 1;
        polygon->penWidth = kPenWidth;
        polygon->lineType = std::uint8_t(1 + i);
        polygon->brushColor = 0x40C040;
        polygon->brushColor2 = 0xC04040;
        polygon->gradationMode = std::uint8_t(i == 1 ? 2 : 0);
        polygon->alpha = i == 5 ? 120 : 255;
        made.push_back(OnLayer(doc, polygon));
    }
    return made;
}

std::vector<TZukei*> Dimensions(TPageData& doc, double x, double y)
{
    std::vector<TZukei*> made;
    for (int i = 0; i < 3; ++i) {
        auto* dimension = new TSunpou();
        TSen* line = dimension->GetLine();
        line->ends[0].x = x + 70.0 * i, line->ends[0].y = y;
        line->ends[1].x = x + 70.0 * i + 50.0, line->ends[1].y = y + 5.0 * i;
        MarkEnd(line->ends[0], 3);
        MarkEnd(line->ends[1], 3);
        dimension->penWidth = kPenWidth;
        made.push_back(OnLayer(doc, dimension));
    }
    return made;
}

std::vector<TZukei*> Paths(TPageData& doc, double x, double y)
{
    std::vector<TZukei*> made;
    for (int i = 0; i < 3; ++i) {
        auto* path = new TDPath();
        for (const auto& [px, py, kind, close] : {std::tuple{0.0, 0.0, 0, 0}, {10.0, 8.0, 2, 0},
                                                   {20.0, -8.0, 2, 0}, {40.0, 2.0, 2, i == 1}}) {
            TDPointInfo node;
            node.x = x + 60.0 * i + px;
            node.y = y + py;
            node.kind = std::uint8_t(kind);
            node.closeFlag = std::uint8_t(close);
            path->AddNode(node);
        }
        path->LinkControlPoints();
        path->filled = std::uint8_t(i == 1);
        path->outlined = 1;
        path->penWidth = kPenWidth;
        made.push_back(OnLayer(doc, path));
    }
    return made;
}

// Rectangles with the document's picture, tiled, and thick sides.
std::vector<TZukei*> Rectangles(TPageData& doc, double x, double y)
{
    if (doc.Images->Count() == 0) {
        doc.Images->AddEntryFromMemory("photo", ".bmp", BmpBytes(16, 12));
        doc.RebuildThumbnails();
    }
    std::vector<TZukei*> made;
    for (int i = 0; i < 3; ++i) {
        auto* rectangle = new TSikaku();
        const double cx = x + 60.0 * i;
        rectangle->SetCornerX(0, cx), rectangle->SetCornerY(0, y);
        rectangle->SetCornerX(1, cx + 40.0), rectangle->SetCornerY(1, y);
        rectangle->SetCornerX(2, cx + 40.0), rectangle->SetCornerY(2, y + 6.0);
        rectangle->SetCornerX(3, cx), rectangle->SetCornerY(3, y + 6.0);
        rectangle->imageIndex = i == 2 ? -1 : 0;
        rectangle->tileCountX = 1.0 + i;
        rectangle->outlined = 1;
        rectangle->penWidth = kPenWidth;
        made.push_back(OnLayer(doc, rectangle));
    }
    return made;
}

// A definition of marked thick lines, placed turned and scaled.
std::vector<TZukei*> BlockInserts(TPageData& doc, double x, double y)
{
    if (doc.Reference->GetCount() == 0) {
        auto* definition = new TGroup();
        definition->SetNo(0);
        definition->SetRefName("part");
        for (int kind : {1, 4, 8}) {
            auto* line = new TSen(0.0, 2.0 * kind, 20.0, 2.0 * kind);
            MarkEnd(line->ends[0], kind);
            MarkEnd(line->ends[1], kind);
            line->penWidth = kPenWidth;
            definition->AddChild(line);
        }
        definition->UpdateBounds(nullptr);
        doc.Reference->AddChild(definition);
    }
    std::vector<TZukei*> made;
    for (int i = 0; i < 3; ++i) {
        auto* insert = new TBlock();
        insert->SetBlockNo(0);
        insert->SetDx(x + 60.0 * i);
        insert->SetDy(y);
        insert->SetAngle(0.4 * i);
        insert->SetScaleX(1.0 + 0.5 * i);
        made.push_back(OnLayer(doc, insert));
    }
    return made;
}

std::vector<TZukei*> Graphs(TPageData& doc, double x, double y)
{
    auto* graph = new TGraph();
    const struct {
        const char* name;
        double x, y;
    } vertices[] = {{"a", 0, 0}, {"b", 40, 3}, {"c", 10, 12}};
    for (const auto& v : vertices) {
        graph->AddVertex(v.name);
        graph->FindVertex(v.name)->SetX(x + v.x);
        graph->FindVertex(v.name)->SetY(y + v.y);
    }
    graph->AddEdge("ab", "a", "b");
    graph->AddEdge("bc", "b", "c");
    graph->penWidth = kPenWidth;
    return {OnLayer(doc, graph)};
}

// Marked lines and labelled texts in a group within a group.
std::vector<TZukei*> Groups(TPageData& doc, double x, double y)
{
    auto* outer = new TGroup();
    auto* inner = new TGroup();
    outer->AddChild(inner);
    TGLayar* layer = doc.CurrentLayer();
    const std::size_t before = layer->children.size();
    Lines(doc, x, y);
    Texts(doc, x, y + 20.0);
    for (std::size_t i = before; i < layer->children.size(); ++i)
        (i % 2 ? inner : outer)->AddChild(layer->children[i]);
    layer->children.resize(before);
    return {OnLayer(doc, outer)};
}

// A locked layer (drawn grey) of marked lines and decorated texts.
std::vector<TZukei*> Layers(TPageData& doc, double x, double y)
{
    const int writeLayer = doc.Page->writeLayer;
    const int slot = doc.Page->GetCount();
    TGLayar* layer = doc.CreateLayer(slot, "locked " + std::to_string(slot), true, true, false, true, true, 1.0);
    if (layer == nullptr)
        return {};
    doc.RebuildLayerTable();
    doc.Page->writeLayer = slot;
    Lines(doc, x, y);
    Texts(doc, x, y + 20.0);
    doc.Page->writeLayer = writeLayer;
    return {layer};
}

struct Row {
    const char* tag;  // the record tag of the row's figure class
    Maker make;
    // Whether a page of such figures may be drawn in bands (when there are
    // threads for it): then the rows the page reckons for them must hold
    // their drawings.
    bool banded;
};

const Row kRows[] = {
    {"line", Lines, true},          {"ellipse", Arcs, true},    {"text", Texts, true},
    {"solid", Solids, true},        {"polygon", Polygons, true}, {"group", Groups, true},
    {"layer", Layers, true},        {"dot", Points, false},     {"measure", Dimensions, false},
    {"path", Paths, false},         {"rectangle", Rectangles, false},
    {"block", BlockInserts, false}, {"graph", Graphs, false},
};

const std::type_info& ClassOfTag(std::string_view tag)
{
    for (RecordPass pass : {RecordPass::Page, RecordPass::Reference, RecordPass::FigureFile}) {
        std::unique_ptr<TZukei> made(CreateFigureForTag(tag, pass));
        if (made != nullptr)
            return typeid(*made);
    }
    return typeid(void);
}

void Map(TDCanvas2d& canvas)
{
    canvas.SetViewport(0, 0, kWidth, kHeight);
    canvas.SetWindow(0, 0, kWorldWidth, kWorldHeight);
}

// Many plain lines outside the view, so that the page is big enough to be
// drawn in bands.
void AddFiller(TPageData& doc)
{
    TGLayar* layer = doc.CurrentLayer();
    for (int i = 0; i < 20500; ++i)
        layer->AddChild(new TSen(-900.0 + i % 100, -50.0 - i / 100, -899.0 + i % 100, -50.0 - i / 100));
}

QImage DrawnWithThreads(TPageData& doc, int threads, bool trueWidth, int& bands)
{
    SetPartThreadLimit(threads);
    TDCanvas2d canvas(kWidth, kHeight, doc.Palette.get());
    Map(canvas);
    canvas.ImageStore = doc.Images.get();
    canvas.Clear();
    bands = doc.BandCount(&canvas);
    doc.DrawPage(&canvas, trueWidth);
    SetPartThreadLimit(0);
    return canvas.Bitmap->Image().copy();
}

// The first and last row and column where the two pictures differ; false
// when none.
bool ChangedBox(const QImage& before, const QImage& after, QRect& box)
{
    box = QRect();
    for (int row = 0; row < after.height(); ++row)
        for (int col = 0; col < after.width(); ++col)
            if (before.pixel(col, row) != after.pixel(col, row))
                box |= QRect(col, row, 1, 1);
    return !box.isEmpty();
}

}  // namespace

TEST(BandEdges, EveryFigureClassHasARow)
{
    std::set<std::string> rows;
    for (const Row& row : kRows)
        rows.insert(ClassOfTag(row.tag).name());
    for (std::string_view tag : FigureTags())
        EXPECT_TRUE(rows.count(ClassOfTag(tag).name()) != 0)
            << "the figure class of \"" << tag << "\" has no row here: add one, with its decorations at their largest";
}

TEST(BandEdges, EveryFigureClassComesOutAsDrawnOnOneThread)
{
    for (const Row& row : kRows) {
        for (bool trueWidth : {false, true}) {
            const std::string what = std::string(row.tag) + (trueWidth ? ", true widths" : "");
            TPageData doc;
            AddLayers(doc, {"figures"});
            AddFiller(doc);
            // Copies a few rows apart down the picture: whatever the bands'
            // height, some copy's geometry lies just above an edge and its
            // decorations reach over it, and some just below. Across, the
            // copies move by less than a row's figures lie apart, through
            // more than that, so that the same holds for the edges between
            // bands of columns.
            std::vector<TZukei*> first;
            for (int copy = 0; copy < 24; ++copy) {
                const double y = 30.0 + 10.3 * copy;
                const double x = 5.0 + 7.5 * (copy % 7);
                std::vector<TZukei*> made = row.make(doc, x, y);
                ASSERT_FALSE(made.empty()) << what;
                for (TZukei* f : made)
                    ASSERT_EQ(typeid(*f), ClassOfTag(row.tag)) << what;
                if (copy == 0)
                    first = made;
            }

            int oneBand = 0, bands = 0;
            const QImage one = DrawnWithThreads(doc, 1, trueWidth, oneBand);
            const QImage many = DrawnWithThreads(doc, 0, trueWidth, bands);
            EXPECT_EQ(oneBand, 1) << what;
            if (PartThreadCount() >= 2) {
                if (row.banded)
                    EXPECT_GE(bands, 2) << what;
                else
                    EXPECT_EQ(bands, 1) << what;
            }
            int differing = 0;
            for (int y = 0; y < one.height(); ++y)
                for (int x = 0; x < one.width(); ++x)
                    differing += one.pixel(x, y) != many.pixel(x, y);
            EXPECT_EQ(differing, 0) << what;

            // Each figure alone, and each figure inside a container: the
            // rows and columns it paints lie within those the page reckons
            // it may reach, when the page reckons any.
            TDCanvas2d canvas(kWidth, kHeight, doc.Palette.get());
            Map(canvas);
            canvas.ImageStore = doc.Images.get();
            canvas.Clear();
            const QImage blank = canvas.Bitmap->Image().copy();
            std::vector<TZukei*> figures = first;
            for (std::size_t i = 0; i < figures.size(); ++i)
                if (const auto* group = dynamic_cast<const TGroup*>(figures[i]))
                    figures.insert(figures.end(), group->children.begin(), group->children.end());
            int drawn = 0;  // some draw nothing (wide line types with true widths)
            for (TZukei* f : figures) {
                canvas.Clear();
                f->Draw(&canvas, doc.Reference.get(), trueWidth);
                QRect painted;
                if (!ChangedBox(blank, canvas.Bitmap->Image(), painted))
                    continue;
                ++drawn;
                ScreenBox box;
                if (FigureScreenBox(*f, canvas, trueWidth, box)) {
                    EXPECT_LE(box.top, painted.top()) << what << ": a " << typeid(*f).name();
                    EXPECT_GE(box.bottom, painted.bottom()) << what << ": a " << typeid(*f).name();
                    EXPECT_LE(box.left, painted.left()) << what << ": a " << typeid(*f).name() << ", columns";
                    EXPECT_GE(box.right, painted.right()) << what << ": a " << typeid(*f).name() << ", columns";
                }
            }
            EXPECT_GT(drawn, int(figures.size()) / 2) << what;
        }
    }
}
