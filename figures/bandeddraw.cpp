#include "figures/bandeddraw.h"

#include "figures/block.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/graph.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/linestretch.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/solid.h"
#include "figures/sunpou.h"
#include "figures/ten.h"
#include "geometry/textbox.h"
#include "render/canvas2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

// ------------------------------------------------------ a figure's rows

namespace {

// The lowest and highest of one coordinate of the points (their y for
// rows, their x for columns) into low and high; false when there are none
// or one is not finite (its pixel could lie anywhere).
template <class Point, class Owner>
bool SpanOfPoints(const Point* points, std::size_t count, double Owner::*along, double& low, double& high)
{
    if (count == 0)
        return false;
    low = high = points[0].*along;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = points[i].*along;
        if (!std::isfinite(v))
            return false;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    return true;
}

// The classes told apart, each by its exact type and by the kind code its
// figures carry.
struct BandClassEntry {
    std::uint8_t kind;
    BandFigureClass band;
    const std::type_info* type;
};
const BandClassEntry kBandClasses[] = {
    {ZukeiKind::Line, BandFigureClass::Line, &typeid(TSen)},
    {ZukeiKind::Arc, BandFigureClass::Arc, &typeid(TEnko)},
    {ZukeiKind::Text, BandFigureClass::Text, &typeid(TMoji)},
    {ZukeiKind::Basic, BandFigureClass::Polygon, &typeid(TPolygon)},
    {ZukeiKind::Solid, BandFigureClass::Solid, &typeid(TSolid)},
    {ZukeiKind::Group, BandFigureClass::Group, &typeid(TGroup)},
};

}  // namespace

BandFigureClass BandClassOf(const TZukei& f)
{
    const std::type_info& type = typeid(f);
    // Types compared unequal cost a comparison of their names each, and a
    // page's figures are nearly all of these classes: the kind code names
    // the one class to compare with, which is then equal at the cost of
    // comparing two pointers.
    for (const BandClassEntry& entry : kBandClasses)
        if (entry.kind == f.kind) {
            if (type == *entry.type)
                return entry.band;
            break;
        }
    for (const BandClassEntry& entry : kBandClasses)
        if (type == *entry.type)
            return entry.band;
    if (type == typeid(TGLayar))
        return BandFigureClass::Layer;
    return BandFigureClass::Other;
}

namespace {

// The world rows low..high and columns west..east mapped onto the picture,
// grown by margin; false when not finite.
bool MapSpans(double low, double high, double west, double east, double margin, const TDCanvas2d& c, ScreenBox& box)
{
    const double a = (low - c.Window.top) * c.ScaleY + c.Viewport.top;
    const double b = (high - c.Window.top) * c.ScaleY + c.Viewport.top;
    const double l = (west - c.Window.left) * c.ScaleX + c.Viewport.left;
    const double r = (east - c.Window.left) * c.ScaleX + c.Viewport.left;
    box.top = std::min(a, b) - margin;
    box.bottom = std::max(a, b) + margin;
    box.left = std::min(l, r) - margin;
    box.right = std::max(l, r) + margin;
    return std::isfinite(box.top) && std::isfinite(box.bottom) && std::isfinite(box.left) && std::isfinite(box.right);
}

// Its world rows and columns mapped, widened by all its pen, end marks and
// glyphs can add, which reach as far across as down. A text's glyphs
// overhang its box by less than a character (italics, raised and lowered
// characters, full-width characters turned in vertical writing): the margin
// is one character's height, width and spacing. The fills of polygons and
// solids stay inside their vertices' rows and columns (a gradient's lines
// and a translucent wash are cut to the outline); only the pen reaches out.
bool SpansOfClass(const TZukei& f, BandFigureClass kind, double s, bool trueWidth, double& low, double& high,
                  double& west, double& east, double& margin)
{
    low = high = west = east = margin = 0.0;
    const auto markMargin = [&](const XY& end, double pen) {
        if (end.markKind > 0)
            margin = std::max(margin, 24.0 + pen + 4.0 * std::fabs(end.markSize) * s);
    };
    if (kind == BandFigureClass::Line) {
        const auto& line = static_cast<const TSen&>(f);
        if (line.labelMode != 0)
            return false;
        const TLineSpans spans(line.ends);
        low = spans.low, high = spans.high, west = spans.west, east = spans.east;
        margin = LineMargin(line, s, trueWidth);
    } else if (kind == BandFigureClass::Arc) {
        const auto& arc = static_cast<const TEnko&>(f);
        const double r = std::fabs(arc.radius) * std::max(1.0, std::fabs(arc.ratio));
        low = arc.centre[0].y - r;
        high = arc.centre[0].y + r;
        west = arc.centre[0].x - r;
        east = arc.centre[0].x + r;
        const double pen = trueWidth ? std::fabs(arc.penWidth) * s : 2.0;
        margin = kRoundingRows + pen;
        markMargin(arc.startPoint, pen);
        markMargin(arc.endPoint, pen);
    } else if (kind == BandFigureClass::Text) {
        const auto& text = static_cast<const TMoji&>(f);
        low = high = text.corners[1];
        west = east = text.corners[0];
        for (int i = 2; i < 8; i += 2) {
            west = std::min(west, text.corners[i]);
            east = std::max(east, text.corners[i]);
            low = std::min(low, text.corners[i + 1]);
            high = std::max(high, text.corners[i + 1]);
        }
        margin = kRoundingRows + (std::fabs(text.charHeight) + std::fabs(text.charWidth) + std::fabs(text.spacing)) * s +
                 (trueWidth ? std::fabs(text.penWidth) * s : 2.0);
    } else if (kind == BandFigureClass::Polygon) {
        const auto& polygon = static_cast<const TPolygon&>(f);
        if (!SpanOfPoints(polygon.vertices.data(), polygon.vertices.size(), &XY::y, low, high) ||
            !SpanOfPoints(polygon.vertices.data(), polygon.vertices.size(), &XY::x, west, east))
            return false;
        margin = kRoundingRows + (trueWidth ? std::fabs(polygon.penWidth) * s : 2.0);
    } else if (kind == BandFigureClass::Solid) {
        const auto& solid = static_cast<const TSolid&>(f);
        const TAVertex corners[4] = {{solid.corner1.x, solid.corner1.y},
                                     {solid.corner4.x, solid.corner4.y},
                                     solid.corner2,
                                     solid.corner3};
        if (!SpanOfPoints(corners, 4, &TAVertex::y, low, high) || !SpanOfPoints(corners, 4, &TAVertex::x, west, east))
            return false;
        margin = kRoundingRows + (trueWidth ? std::fabs(solid.penWidth) * s : 2.0);
    } else {
        return false;
    }
    return true;
}

bool BoxOfClass(const TZukei& f, BandFigureClass kind, const TDCanvas2d& c, bool trueWidth, ScreenBox& box)
{
    double low = 0.0, high = 0.0, west = 0.0, east = 0.0, margin = 0.0;
    return SpansOfClass(f, kind, std::fabs(c.ScaleY), trueWidth, low, high, west, east, margin) &&
           MapSpans(low, high, west, east, margin, c, box);
}

}  // namespace

namespace {

// The world box of the points mapped onto the picture, grown by margin.
template <class Point>
bool MappedBox(const Point* points, std::size_t count, double margin, const TDCanvas2d& c, ScreenBox& box)
{
    double low = 0.0, high = 0.0, west = 0.0, east = 0.0;
    if (!SpanOfPoints(points, count, &Point::y, low, high) || !SpanOfPoints(points, count, &Point::x, west, east))
        return false;
    return MapSpans(low, high, west, east, margin, c, box);
}

// Grown to hold other as well (the first one taken as it is).
void TakeBox(ScreenBox& box, bool& any, const ScreenBox& other)
{
    if (!any) {
        box = other;
        any = true;
        return;
    }
    box.top = std::min(box.top, other.top);
    box.bottom = std::max(box.bottom, other.bottom);
    box.left = std::min(box.left, other.left);
    box.right = std::max(box.right, other.right);
}

// What the figures' drawings reach together, a plain group by its members;
// false when one's reach is not known. any tells whether one reaches
// anything.
bool ScreenBoxOfAll(const TList& figures, const TDCanvas2d& canvas, bool trueWidth, TGroup* blockDefs,
                    ScreenBox& box, bool& any)
{
    for (const TZukei* f : figures) {
        if (f == nullptr)
            return false;
        if (BandClassOf(*f) == BandFigureClass::Group) {
            if (!ScreenBoxOfAll(static_cast<const TGroup*>(f)->children, canvas, trueWidth, blockDefs, box, any))
                return false;
            continue;
        }
        ScreenBox one;
        if (!FigureScreenBox(*f, canvas, trueWidth, one, blockDefs))
            return false;
        TakeBox(box, any, one);
    }
    return true;
}

// The classes beyond those the banded drawing measures (they draw in every
// band there): a point's mark, a rectangle's and a path's outline, fill and
// picture, which stay within their corners and control points, the parts
// of a dimension, and the placed definition of a block insert with its
// frame.
bool BoxOfOther(const TZukei& f, const TDCanvas2d& c, bool trueWidth, TGroup* blockDefs, ScreenBox& box)
{
    const double s = std::fabs(c.ScaleY);
    const auto pen = [&](double width) { return kRoundingRows + (trueWidth ? std::fabs(width) * s : 2.0); };
    if (const auto* point = dynamic_cast<const TTen*>(&f)) {
        // A mark of two pixels about the point, drawn with a pen of one.
        return MappedBox(&point->point, 1, kRoundingRows + 4.0, c, box);
    }
    if (const auto* face = dynamic_cast<const TSikaku*>(&f))
        return MappedBox(face->corners, 4, pen(face->penWidth), c, box);
    if (const auto* path = dynamic_cast<const TDPath*>(&f)) {
        // The curves stay within their nodes and control points.
        const auto& nodes = path->nodes;
        return MappedBox(nodes.data(), nodes.size(), pen(path->penWidth), c, box);
    }
    if (const auto* dimension = dynamic_cast<const TSunpou*>(&f)) {
        bool known = true, any = false;
        dimension->VisitDrawnParts([&](const TZukei& part) {
            ScreenBox one;
            if (!known || !FigureScreenBox(part, c, trueWidth, one, blockDefs))
                known = false;
            else
                TakeBox(box, any, one);
        });
        return known && any;
    }
    if (const auto* graph = dynamic_cast<const TGraph*>(&f)) {
        TGraphParts every;
        every.frame = true;
        for (const auto& [name, edge] : graph->Edges())
            every.edges.push_back(edge.get());
        for (const auto& [name, vertex] : graph->Vertices())
            every.vertices.push_back(vertex.get());
        bool any = false;
        return GraphPartsScreenBox(*graph, every, c, box, any) && any;
    }
    if (const auto* insert = dynamic_cast<const TBlock*>(&f)) {
        if (blockDefs == nullptr)
            return false;
        // The frame, a thin grey line, and whatever the placed figures reach.
        if (!MappedBox(f.frame.data(), f.frame.size(), kRoundingRows + 2.0, c, box))
            return false;
        bool known = true, any = true;
        const bool placed = insert->VisitPlacedCopy(blockDefs, [&](const TGroup& copy) {
            known = ScreenBoxOfAll(copy.children, c, trueWidth, blockDefs, box, any);
        });
        return placed && known;
    }
    return false;
}

}  // namespace

bool GraphPartsScreenBox(const TGraph& graph, const TGraphParts& parts, const TDCanvas2d& c, ScreenBox& box,
                         bool& any)
{
    // The frame, edges and point marks with a pen of a pixel, and the names
    // in the label font.
    any = false;
    bool known = true;
    const auto mark = [&](double x, double y) {
        const XY at{x, y};
        ScreenBox one;
        if (MappedBox(&at, 1, kRoundingRows + 4.0, c, one))
            TakeBox(box, any, one);
        else
            known = false;
    };
    const auto label = [&](const AnsiString& name, double x, double y) {
        ScreenBox one;
        c.LabelReach(name, x, y, one.left, one.top, one.right, one.bottom);
        TakeBox(box, any, one);
    };
    if (parts.frame) {
        TAQuad q;
        TextBoxQuadRad(2, q, graph.left, graph.top, graph.width, graph.height, 0.0);
        const XY corners[4] = {{q.x1, q.y1}, {q.x2, q.y2}, {q.x3, q.y3}, {q.x4, q.y4}};
        ScreenBox one;
        if (!MappedBox(corners, 4, kRoundingRows + 4.0, c, one))
            return false;
        TakeBox(box, any, one);
    }
    for (const TEdge* edge : parts.edges) {
        if (edge == nullptr || edge->GetV1() == nullptr || edge->GetV2() == nullptr)
            continue;
        const double x1 = edge->GetV1()->GetX(), y1 = edge->GetV1()->GetY();
        const double x2 = edge->GetV2()->GetX(), y2 = edge->GetV2()->GetY();
        mark(x1, y1);
        mark(x2, y2);
        label(edge->GetName(), (x1 + x2) / 2.0, (y1 + y2) / 2.0);
    }
    for (const TVertex* vertex : parts.vertices) {
        if (vertex == nullptr)
            continue;
        mark(vertex->GetX(), vertex->GetY());
        label(vertex->GetName(), vertex->GetX(), vertex->GetY());
    }
    return known && (!any || (std::isfinite(box.top) && std::isfinite(box.bottom) && std::isfinite(box.left) &&
                              std::isfinite(box.right)));
}

bool FigureScreenBox(const TZukei& f, const TDCanvas2d& canvas, bool trueWidth, ScreenBox& box, TGroup* blockDefs)
{
    const BandFigureClass kind = BandClassOf(f);
    if (kind == BandFigureClass::Other)
        return BoxOfOther(f, canvas, trueWidth, blockDefs, box);
    return BoxOfClass(f, kind, canvas, trueWidth, box);
}

TScreenReach::TScreenReach(const TDCanvas2d& canvas, bool trueWidth, TGroup* blockDefs)
    : canvas_(canvas), trueWidth_(trueWidth), blockDefs_(blockDefs), scale_(std::fabs(canvas.ScaleY))
{
}

bool TScreenReach::Take(const TZukei& f) { return Take(f, BandClassOf(f)); }

bool TScreenReach::Take(const TZukei& f, BandFigureClass kind)
{
    if (kind == BandFigureClass::Group) {
        for (const TZukei* member : static_cast<const TGroup&>(f).children)
            if (member == nullptr || !Take(*member))
                return false;
        return true;
    }
    if (kind == BandFigureClass::Other) {
        ScreenBox one;
        if (!BoxOfOther(f, canvas_, trueWidth_, blockDefs_, one))
            return false;
        TakeBox(others_, anyOther_, one);
        return true;
    }
    double low = 0.0, high = 0.0, west = 0.0, east = 0.0, margin = 0.0;
    return SpansOfClass(f, kind, scale_, trueWidth_, low, high, west, east, margin) &&
           TakeSpans(low, high, west, east, margin);
}

bool TScreenReach::Box(ScreenBox& box, bool& any) const
{
    any = false;
    if (anySpan_) {
        ScreenBox spans;
        if (!MapSpans(low_, high_, west_, east_, margin_, canvas_, spans))
            return false;
        TakeBox(box, any, spans);
    }
    if (anyOther_)
        TakeBox(box, any, others_);
    return true;
}

void TReachBound::Take(const TReachBound& other)
{
    pen = std::max(pen, other.pen);
    marks = std::max(marks, other.marks);
    glyphs = std::max(glyphs, other.glyphs);
    unknown = unknown || other.unknown;
}

bool TReachBound::Take(const TZukei& f)
{
    const auto mark = [&](const XY& end) {
        if (end.markKind > 0)
            marks = std::max(marks, std::fabs(end.markSize));
    };
    const auto width = [&](double w) { pen = std::max(pen, std::fabs(w)); };
    switch (BandClassOf(f)) {
    case BandFigureClass::Line: {
        const auto& line = static_cast<const TSen&>(f);
        if (line.labelMode != 0) {
            unknown = true;
            return false;
        }
        width(line.penWidth);
        mark(line.ends[0]);
        mark(line.ends[1]);
        break;
    }
    case BandFigureClass::Arc: {
        const auto& arc = static_cast<const TEnko&>(f);
        width(arc.penWidth);
        mark(arc.startPoint);
        mark(arc.endPoint);
        break;
    }
    case BandFigureClass::Text: {
        const auto& text = static_cast<const TMoji&>(f);
        width(text.penWidth);
        glyphs = std::max(glyphs, std::fabs(text.charHeight) + std::fabs(text.charWidth) + std::fabs(text.spacing));
        break;
    }
    case BandFigureClass::Polygon: width(static_cast<const TPolygon&>(f).penWidth); break;
    case BandFigureClass::Solid: width(static_cast<const TSolid&>(f).penWidth); break;
    default: unknown = true; return false;
    }
    return true;
}

double TReachBound::Pixels(double scale, bool trueWidth) const
{
    if (unknown)
        return std::numeric_limits<double>::infinity();
    // Each class's margin (BoxOfClass) is at most the rounding, the pen, an
    // end mark's and a character's reach together.
    const double s = std::fabs(scale);
    const double wide = trueWidth ? pen * s : 2.0;
    return kRoundingRows + 24.0 + wide + 4.0 * marks * s + glyphs * s;
}

// ------------------------------------------------------------ the reach

namespace {

// The first pixel of every one of bands cuts of length pixels, and the
// length after the last.
std::vector<int> Cuts(int length, int bands)
{
    std::vector<int> cuts(std::size_t(bands) + 1);
    for (int b = 0; b <= bands; ++b)
        cuts[std::size_t(b)] = int(std::int64_t(length) * b / bands);
    return cuts;
}

// The cuts (see Cuts) that the pixels first..last of length meet.
TBandReach::Range CutsMet(const std::vector<int>& cuts, int length, double first, double last)
{
    const int n = int(cuts.size()) - 1;
    const int* tops = cuts.data();
    const auto top = [&](int b) { return double(tops[b]); };
    const auto bottom = [&](int b) { return double(tops[b + 1] - 1); };
    const auto near = [&](double row) {
        const double band = row * n / length;
        return band <= 0.0 ? 0 : band >= double(n - 1) ? n - 1 : int(band);
    };
    int low = near(first);
    while (low > 0 && bottom(low - 1) >= first)
        --low;
    while (low < n && bottom(low) < first)
        ++low;
    int high = near(last);
    while (high < n - 1 && top(high + 1) <= last)
        ++high;
    while (high >= 0 && top(high) > last)
        --high;
    if (low > high)
        return TBandReach::Range{1, 0};
    return TBandReach::Range{std::uint8_t(low), std::uint8_t(high)};
}

}  // namespace

// Fewer places than this per band tell too little of where the figures
// lie: the bands are then cut evenly.
constexpr std::size_t kLeastPlacesPerBand = 16;

std::vector<int> CutsBetween(std::vector<double> places, int length, int bands, int least)
{
    length = std::max(length, 1);
    bands = std::clamp(bands, 1, std::min(256, length));
    std::vector<int> cuts = Cuts(length, bands);
    // Only the places on the picture: a zoomed-in view has most of its
    // figures off it, and the bands share what is on it.
    std::erase_if(places, [length](double p) { return !(p >= 0.0 && p < double(length)); });
    if (places.size() < kLeastPlacesPerBand * std::size_t(bands))
        return cuts;
    std::sort(places.begin(), places.end());
    // Each cut at its share of the places, no nearer the one before nor the
    // end than least pixels a band (when the length has room for them).
    const int room = length / bands >= least ? least : std::max(1, length / bands);
    for (int b = 1; b < bands; ++b) {
        const double place = places[places.size() * std::size_t(b) / std::size_t(bands)];
        const double lowest = double(cuts[std::size_t(b) - 1] + room);
        const double highest = double(length - room * (bands - b));
        cuts[std::size_t(b)] = int(std::clamp(std::round(place), lowest, highest));
    }
    return cuts;
}

TBandReach::TBandReach(int rows, int bands)
    : TBandReach(rows, bands, std::numeric_limits<int>::max(), 1)
{
}

TBandReach::TBandReach(int rows, int rowBands, int columns, int columnBands)
    : rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)),
      rowBands_(std::clamp(rowBands, 1, 256)),
      columnBands_(std::clamp(columnBands, 1, 256 / rowBands_))
{
    tops_ = Cuts(rows_, rowBands_);
    lefts_ = Cuts(columns_, columnBands_);
}

namespace {

// Whether cuts are cuts into bands (see TBandReach).
bool AreCuts(const std::vector<int>& cuts)
{
    if (cuts.size() < 2 || cuts.size() > 257 || cuts.front() != 0)
        return false;
    for (std::size_t i = 1; i < cuts.size(); ++i)
        if (cuts[i] <= cuts[i - 1])
            return false;
    return true;
}

}  // namespace

TBandReach::TBandReach(std::vector<int> rowCuts, std::vector<int> columnCuts)
{
    if (!AreCuts(rowCuts) || !AreCuts(columnCuts) || (rowCuts.size() - 1) * (columnCuts.size() - 1) > 256) {
        rowCuts = {0, rowCuts.empty() ? 1 : std::max(rowCuts.back(), 1)};
        columnCuts = {0, columnCuts.empty() ? 1 : std::max(columnCuts.back(), 1)};
    }
    rows_ = rowCuts.back();
    columns_ = columnCuts.back();
    rowBands_ = int(rowCuts.size()) - 1;
    columnBands_ = int(columnCuts.size()) - 1;
    tops_ = std::move(rowCuts);
    lefts_ = std::move(columnCuts);
}

int TBandReach::TopRow(int band) const
{
    if (band < 0 || band > Bands())
        return int(std::int64_t(rows_) * band / Bands());
    if (band == Bands())
        return rows_;
    return tops_[std::size_t(band / columnBands_)];
}

int TBandReach::EndRow(int band) const
{
    if (band < 0 || band >= Bands())
        return TopRow(band + 1);
    return tops_[std::size_t(band / columnBands_) + 1];
}

int TBandReach::LeftColumn(int band) const
{
    if (band < 0 || band >= Bands())
        return 0;
    return lefts_[std::size_t(band % columnBands_)];
}

int TBandReach::EndColumn(int band) const
{
    if (band < 0 || band >= Bands())
        return columns_;
    return lefts_[std::size_t(band % columnBands_) + 1];
}

TBandReach::Reach* TBandReach::Enter(const TGroup& container)
{
    auto& entry = children_[&container];
    const std::size_t n = container.children.size();
    entry.ranges.assign(n, Reach{Range{0, std::uint8_t(rowBands_ - 1)}, Range{0, std::uint8_t(columnBands_ - 1)}});
    entry.pieces.assign((n + kListPiece - 1) / kListPiece, PieceLists{});
    return entry.ranges.data();
}

TBandReach::Reach TBandReach::Measure(const TZukei& figure, const TDCanvas2d& canvas, bool trueWidth) const
{
    return Measure(figure, BandClassOf(figure), canvas, trueWidth);
}

TBandReach::Reach TBandReach::Measure(const TZukei& figure, BandFigureClass kind, const TDCanvas2d& canvas,
                                      bool trueWidth) const
{
    ScreenBox box;
    if (!BoxOfClass(figure, kind, canvas, trueWidth, box))
        return Reach{Range{0, std::uint8_t(rowBands_ - 1)}, Range{0, std::uint8_t(columnBands_ - 1)}};
    Reach reach;
    reach.rows = BandsOfRows(box.top, box.bottom);
    reach.columns = columnBands_ == 1 ? Range{0, 0} : BandsOfColumns(box.left, box.right);
    return reach;
}

TBandReach::Range TBandReach::BandsOfRows(double first, double last) const
{
    return CutsMet(tops_, rows_, first, last);
}

TBandReach::Range TBandReach::BandsOfColumns(double first, double last) const
{
    return CutsMet(lefts_, columns_, first, last);
}

bool TBandReach::Reaches(const Reach& reach, int band) const
{
    const int row = band / columnBands_, column = band % columnBands_;
    return reach.rows.first <= row && row <= reach.rows.last && reach.columns.first <= column &&
           column <= reach.columns.last;
}

void TBandReach::ListPiece(const TGroup& container, std::size_t piece)
{
    const auto found = children_.find(&container);
    if (found == children_.end() || piece >= found->second.pieces.size())
        return;
    const std::vector<Reach>& ranges = found->second.ranges;
    PieceLists& lists = found->second.pieces[piece];
    const std::size_t begin = piece * kListPiece;
    const std::size_t end = std::min(begin + kListPiece, ranges.size());
    const int bands = Bands();
    const int lastRow = rowBands_ - 1, lastColumn = columnBands_ - 1, across = columnBands_;
    // Calls visit(band) for every band the child's entry reaches.
    const auto forEachBand = [&](const Reach& reach, auto&& visit) {
        const int rowEnd = std::min<int>(reach.rows.last, lastRow);
        const int columnEnd = std::min<int>(reach.columns.last, lastColumn);
        for (int r = reach.rows.first; r <= rowEnd; ++r)
            for (int c = reach.columns.first; c <= columnEnd; ++c)
                visit(r * across + c);
    };
    // Counted first, so that each band's children lie together in one list.
    lists.at.assign(std::size_t(bands) + 1, 0);
    for (std::size_t i = begin; i < end; ++i)
        forEachBand(ranges[i], [&](int b) { ++lists.at[std::size_t(b) + 1]; });
    for (int b = 0; b < bands; ++b)
        lists.at[std::size_t(b) + 1] += lists.at[std::size_t(b)];
    lists.children.resize(lists.at[std::size_t(bands)]);
    std::vector<std::uint32_t> put(lists.at.begin(), lists.at.end() - 1);
    for (std::size_t i = begin; i < end; ++i)
        forEachBand(ranges[i], [&](int b) { lists.children[put[std::size_t(b)]++] = std::uint32_t(i); });
    lists.listed = true;
}

const TBandReach::Children* TBandReach::EntryOf(const TGroup& container) const
{
    const auto found = children_.find(&container);
    if (found == children_.end() || found->second.ranges.size() != container.children.size())
        return nullptr;
    return &found->second;
}

// ------------------------------------------------------- drawing a band

namespace {

// How many figures ahead of the one drawn a band fetches.
constexpr int kFiguresFetchedAhead = 6;

// Asks for the first bytes of the figure (what its drawing reads first)
// to be fetched into the cache.
void PrefetchFigure(const TZukei* figure)
{
    const char* p = reinterpret_cast<const char*>(figure);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + 128);
}

}  // namespace

void TBandReach::DrawChild(TZukei* child, TDCanvas2d* canvas, int band, TGroup* blockDefs, bool trueWidth) const
{
    if (child->kind == ZukeiKind::Group)
        if (auto* group = dynamic_cast<TGroup*>(child)) {
            DrawBand(*group, canvas, band, blockDefs, trueWidth);
            return;
        }
    child->Draw(canvas, blockDefs, trueWidth);
}

void TBandReach::DrawBand(TGroup& container, TDCanvas2d* canvas, int band, TGroup* blockDefs, bool trueWidth) const
{
    if (canvas == nullptr)
        return;
    // Walked here are the containers whose drawing is the plain loop over
    // their children (after a layer's own settings); a selected one marks
    // its children as it draws them and draws itself.
    const std::type_info& kind = typeid(container);
    const bool layer = kind == typeid(TGLayar);
    const Children* entry = EntryOf(container);
    if (entry == nullptr || container.selected != 0 || (!layer && kind != typeid(TGroup))) {
        container.Draw(canvas, blockDefs, trueWidth);
        return;
    }
    if (layer && !static_cast<const TGLayar&>(container).PrepareToDraw(canvas))
        return;
    const TList& children = container.children;
    // The figures a band draws lie apart in memory, so each is fetched a
    // few figures before it is drawn.
    const bool listed = std::all_of(entry->pieces.begin(), entry->pieces.end(),
                                    [](const PieceLists& piece) { return piece.listed; });
    if (listed && band >= 0 && band < Bands()) {
        for (const PieceLists& piece : entry->pieces) {
            const std::uint32_t* list = piece.children.data() + piece.at[std::size_t(band)];
            const std::size_t m = piece.at[std::size_t(band) + 1] - piece.at[std::size_t(band)];
            for (std::size_t k = 0; k < std::min<std::size_t>(m, kFiguresFetchedAhead); ++k)
                PrefetchFigure(children[list[k]]);
            for (std::size_t k = 0; k < m; ++k) {
                if (k + kFiguresFetchedAhead < m)
                    PrefetchFigure(children[list[k + kFiguresFetchedAhead]]);
                DrawChild(children[list[k]], canvas, band, blockDefs, trueWidth);
            }
        }
        return;
    }
    // Unlisted, only the children's own entries are read, not the children.
    const Reach* range = entry->ranges.data();
    const std::size_t n = children.size();
    const auto reaches = [&](std::size_t i) { return Reaches(range[i], band); };
    std::size_t ahead = 0;
    const auto fetchNext = [&] {
        while (ahead < n && !reaches(ahead))
            ++ahead;
        if (ahead < n)
            PrefetchFigure(children[ahead++]);
    };
    for (int k = 0; k < kFiguresFetchedAhead; ++k)
        fetchNext();
    for (std::size_t i = 0; i < n; ++i) {
        if (!reaches(i))
            continue;
        fetchNext();
        DrawChild(children[i], canvas, band, blockDefs, trueWidth);
    }
}

// ------------------------------------------------------------ the parts

namespace {

bool Meet(const TPictureArea& a, const TPictureArea& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

double PixelsOf(const TPictureArea& a) { return double(a.right - a.left) * double(a.bottom - a.top); }

}  // namespace

void TPictureAreas::Take(const TPictureArea& area)
{
    if (area.Empty())
        return;
    TPictureArea joined = area;
    // A part the new one meets joins it; the grown one may then meet
    // another.
    for (bool met = true; met;) {
        met = false;
        for (std::size_t i = 0; i < parts_.size(); ++i)
            if (Meet(parts_[i], joined)) {
                joined.Take(parts_[i]);
                parts_.erase(parts_.begin() + std::ptrdiff_t(i));
                met = true;
                break;
            }
    }
    parts_.push_back(joined);
    while (parts_.size() > kMostParts) {
        std::size_t a = 0, b = 1;
        double least = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < parts_.size(); ++i)
            for (std::size_t j = i + 1; j < parts_.size(); ++j) {
                TPictureArea both = parts_[i];
                both.Take(parts_[j]);
                const double added = PixelsOf(both) - PixelsOf(parts_[i]) - PixelsOf(parts_[j]);
                if (added < least)
                    least = added, a = i, b = j;
            }
        TPictureArea both = parts_[a];
        both.Take(parts_[b]);
        parts_.erase(parts_.begin() + std::ptrdiff_t(b));
        parts_.erase(parts_.begin() + std::ptrdiff_t(a));
        // Taken again, as it may now meet another part.
        Take(both);
    }
}

double TPictureAreas::Pixels() const
{
    double sum = 0.0;
    for (const TPictureArea& p : parts_)
        sum += PixelsOf(p);
    return sum;
}
