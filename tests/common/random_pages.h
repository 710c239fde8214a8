#pragma once
// Random layers of every kind of figure, for comparing the look-ups through
// the layer's index with the plain walk over every child: short lines and
// lines across the sheet, arcs, circles and ellipses, texts, points,
// polygons, rectangle figures, solids, dimensions, paths, groups and block
// inserts, on a 420 x 297 sheet. The same variant makes the same layer.

#include "figures/block.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/figureindex.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/solid.h"
#include "figures/sunpou.h"
#include "figures/ten.h"

#include <cstddef>
#include <cstdlib>
#include <map>
#include <random>
#include <utility>

namespace random_pages {

inline constexpr double kWidth = 420.0, kHeight = 297.0;

// How many random pages a test runs: the number the environment variable
// gives, or `fallback` where it gives none.
inline int PagesToRun(const char* variable, int fallback)
{
    const char* text = std::getenv(variable);
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

// Switches the index on (every layer indexed) or off (the plain walk) for
// the guard's lifetime.
class IndexRoad {
public:
    explicit IndexRoad(bool on) : minimum_(TFigureIndexSettings::minimum)
    {
        TFigureIndexSettings::minimum = on ? 0 : ~std::size_t(0);
    }
    ~IndexRoad() { TFigureIndexSettings::minimum = minimum_; }
    IndexRoad(const IndexRoad&) = delete;
    IndexRoad& operator=(const IndexRoad&) = delete;

private:
    std::size_t minimum_;
};

class Builder {
public:
    explicit Builder(unsigned variant) : random_(variant) {}

    double X() { return std::uniform_real_distribution<double>(-10.0, kWidth + 10.0)(random_); }
    double Y() { return std::uniform_real_distribution<double>(-10.0, kHeight + 10.0)(random_); }
    double Size() { return std::uniform_real_distribution<double>(0.0, 25.0)(random_); }
    double Turn() { return std::uniform_real_distribution<double>(-7.0, 7.0)(random_); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // One figure of the kind k (0..13); definitions receives the block
    // definition an insert refers to.
    TZukei* Figure(int k, TGroup& definitions)
    {
        const double x = X(), y = Y();
        switch (k) {
        case 0:
        case 1:
            return new TSen(x, y, x + Size() - 12.0, y + Size() - 12.0);
        case 2: {
            // Across the sheet, edge to edge.
            const bool across = Pick(2) == 0;
            return across ? new TSen(-5.0, Y(), kWidth + 5.0, Y()) : new TSen(X(), -5.0, X(), kHeight + 5.0);
        }
        case 3: {
            auto* arc = new TEnko();
            arc->centre[0].x = x;
            arc->centre[0].y = y;
            arc->radius = 0.5 + Size();
            arc->startAngle = Turn();
            arc->arcAngle = Pick(3) == 0 ? 2.0 * 3.141592653589793 : Turn();
            arc->fullCircle = arc->arcAngle > 6.28 ? 1 : 0;
            arc->ratio = Pick(3) == 0 ? 0.4 : 1.0;
            arc->tiltAngle = Turn();
            arc->UpdateBounds(nullptr);
            return arc;
        }
        case 4: {
            auto* text = new TMoji();
            text->SetX1(x);
            text->SetY1(y);
            text->SetCharWidth(1.0 + Size() / 5.0);
            text->SetCharHeight(1.0 + Size() / 5.0);
            text->SetAngle(Turn() * 50.0);
            text->SetText(Pick(2) == 0 ? "A-1" : "Door 900");
            text->UpdateBounds(nullptr);
            return text;
        }
        case 5: {
            auto* point = new TTen();
            point->point.x = x;
            point->point.y = y;
            point->UpdateBounds(nullptr);
            return point;
        }
        case 6: {
            auto* polygon = new TPolygon();
            const int corners = 3 + Pick(4);
            for (int i = 0; i < corners; ++i)
                polygon->AddVertex(x + Size(), y + Size());
            polygon->filled = std::uint8_t(Pick(2));
            polygon->closed = std::uint8_t(Pick(3) != 0);
            polygon->UpdateBounds(nullptr);
            return polygon;
        }
        case 7: {
            TPolygon quad;
            const double w = Size(), h = Size();
            quad.AddVertex(x, y);
            quad.AddVertex(x + w, y);
            quad.AddVertex(x + w, y + h);
            quad.AddVertex(x, y + h);
            auto* face = new TSikaku();
            face->SetFromPolygon(&quad);
            face->UpdateBounds(nullptr);
            return face;
        }
        case 8: {
            auto* solid = new TSolid();
            solid->corner1.x = x, solid->corner1.y = y;
            solid->corner2.x = x + Size(), solid->corner2.y = y;
            solid->corner3.x = x + Size(), solid->corner3.y = y + Size();
            solid->corner4.x = x, solid->corner4.y = y + Size();
            solid->UpdateBounds(nullptr);
            return solid;
        }
        case 9: {
            auto* dimension = new TSunpou();
            XY a, b;
            a.x = x, a.y = y;
            b.x = x + Size(), b.y = y + Size() - 12.0;
            dimension->lineData.SetPoint1(a);
            dimension->lineData.SetPoint2(b);
            dimension->UpdateBounds(nullptr);
            return dimension;
        }
        case 10: {
            auto* path = new TDPath();
            const int kinds[] = {0, 2, 2, 2, 1};
            for (int i = 0; i < 5; ++i) {
                TDPointInfo node;
                node.x = x + Size();
                node.y = y + Size();
                node.kind = std::uint8_t(kinds[i]);
                node.closeFlag = std::uint8_t(i == 4 && Pick(2) == 0);
                path->AddNode(node);
            }
            path->UpdateBounds(nullptr);
            return path;
        }
        case 11: {
            auto* group = new TGroup();
            for (int i = 0; i < 3; ++i) {
                const double gx = X(), gy = Y();
                group->AddChild(new TSen(gx, gy, gx + Size(), gy + Size()));
            }
            group->UpdateBounds(nullptr);
            return group;
        }
        case 12: {
            if (definitions.children.empty()) {
                auto* definition = new TGroup();
                definition->no = 1;
                definition->refName = "def";
                definition->AddChild(new TSen(0.0, 0.0, 8.0, 4.0));
                definition->AddChild(new TSen(0.0, 4.0, 8.0, 0.0));
                definition->UpdateBounds(nullptr);
                definitions.AddChild(definition);
            }
            auto* insert = new TBlock();
            insert->no = 0;  // the definition's position in the library
            insert->dx = x;
            insert->dy = y;
            insert->rad = Turn();
            insert->UpdateBounds(&definitions);
            return insert;
        }
        default: {
            // A short line, the most common figure of a drawing.
            return new TSen(x, y, x + Size() / 4.0, y + Size() / 4.0);
        }
        }
    }

    // A layer of n figures of every kind.
    void Fill(TGroup& layer, TGroup& definitions, int n)
    {
        for (int i = 0; i < n; ++i)
            layer.AddChild(Figure(Pick(14), definitions));
    }

    // A library of three definitions (two crossing lines; an arc over a
    // line; an insert of the first, turned and halved, beside a long line)
    // and a layer of n figures of every kind, a third of them inserts of
    // those, some of a number past the library's end.
    void FillWithInserts(TGroup& layer, TGroup& definitions, int n)
    {
        if (definitions.children.empty())
            FillLibrary(definitions);
        for (int i = 0; i < n; ++i) {
            if (Pick(3) != 0) {
                layer.AddChild(Figure(Pick(14), definitions));
                continue;
            }
            const double x = X(), y = Y();
            layer.AddChild(Insert(Pick(4), x, y, Turn(), Pick(2) == 0 ? 1.0 : 2.5, definitions));
        }
    }

    static void FillLibrary(TGroup& definitions)
    {
        auto* crossing = new TGroup();
        crossing->AddChild(new TSen(0.0, 0.0, 8.0, 4.0));
        crossing->AddChild(new TSen(0.0, 4.0, 8.0, 0.0));
        auto* arch = new TGroup();
        auto* arc = new TEnko();
        arc->centre[0].x = 3.0;
        arc->centre[0].y = 0.0;
        arc->radius = 3.0;
        arc->startAngle = 0.0;
        arc->arcAngle = 3.141592653589793;
        arc->UpdateBounds(nullptr);
        arch->AddChild(arc);
        arch->AddChild(new TSen(0.0, 0.0, 6.0, 0.0));
        auto* nested = new TGroup();
        nested->AddChild(new TSen(0.0, 0.0, 30.0, 2.0));
        for (TGroup* d : {crossing, arch, nested})
            definitions.AddChild(d);
        nested->AddChild(Insert(0, 10.0, 5.0, 0.5, 0.5, definitions));
        for (TGroup* d : {crossing, arch, nested})
            d->UpdateBounds(&definitions);
    }

    // An insert of the definition at position no of the library, placed at
    // (x, y), turned and scaled, its box worked out.
    static TBlock* Insert(int no, double x, double y, double rad, double scale, TGroup& definitions)
    {
        auto* insert = new TBlock();
        insert->no = no;
        insert->dx = x;
        insert->dy = y;
        insert->rad = rad;
        insert->sx = insert->sy = scale;
        insert->UpdateBounds(&definitions);
        return insert;
    }

private:
    std::mt19937 random_;
};

// The figures of a and b met in the same walk order: a's figure to b's.
inline void Pair(const TZukei* a, const TZukei* b, std::map<const TZukei*, const TZukei*>& out)
{
    out[a] = b;
    const auto* ga = dynamic_cast<const TGroup*>(a);
    const auto* gb = dynamic_cast<const TGroup*>(b);
    if (ga != nullptr && gb != nullptr)
        for (std::size_t i = 0; i < ga->children.size() && i < gb->children.size(); ++i)
            Pair(ga->children[i], gb->children[i], out);
}

// Two equal layers (and block libraries) of n random figures, the one for
// the plain walk and the other for the index; with inserts, a third of the
// figures are block inserts.
enum class Fill { Mixed, WithInserts };
struct Twins {
    TGLayar plain, indexed;
    TGReference plainDefs, indexedDefs;
    std::map<const TZukei*, const TZukei*> map;  // plain -> indexed

    Twins(unsigned variant, int n, Fill fill = Fill::Mixed)
    {
        for (auto [layer, defs] : {std::pair{&plain, &plainDefs}, std::pair{&indexed, &indexedDefs}}) {
            if (fill == Fill::WithInserts)
                Builder(variant).FillWithInserts(*layer, *defs, n);
            else
                Builder(variant).Fill(*layer, *defs, n);
        }
        Pair(&plain, &indexed, map);
    }
    const TZukei* Mapped(const TZukei* f) const { return f == nullptr ? nullptr : map.at(f); }
    TList Mapped(const TList& list) const
    {
        TList out;
        for (TZukei* f : list)
            out.push_back(const_cast<TZukei*>(Mapped(f)));
        return out;
    }
};

}  // namespace random_pages
