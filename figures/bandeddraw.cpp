#include "figures/bandeddraw.h"

#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/solid.h"
#include "render/canvas2d.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

// ------------------------------------------------------ a figure's rows

namespace {

// The lowest and highest y of the points into low and high; false when
// there are none or one is not finite (its pixel could lie anywhere).
template <class Point>
bool RowsOfPoints(const Point* points, std::size_t count, double& low, double& high)
{
    if (count == 0)
        return false;
    low = high = points[0].y;
    for (std::size_t i = 0; i < count; ++i) {
        const double y = points[i].y;
        if (!std::isfinite(y))
            return false;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    return true;
}

// The rows the rounding of a thin pen's pixels can add beyond a figure's
// mapped rows, with room to spare: a figure is drawn again in every band its
// rows reach, so a wide margin costs a drawing of the figure per band it
// adds.
constexpr double kRoundingRows = 4.0;

}  // namespace

BandFigureClass BandClassOf(const TZukei& f)
{
    const std::type_info& type = typeid(f);
    // Types compared unequal cost a comparison of their names each, and a
    // page's figures are nearly all of these classes: the kind code names
    // the one class to compare with, which is then equal at the cost of
    // comparing two pointers.
    BandFigureClass guess = BandFigureClass::Other;
    const std::type_info* expected = nullptr;
    switch (f.kind) {
    case ZukeiKind::Line:
        guess = BandFigureClass::Line, expected = &typeid(TSen);
        break;
    case ZukeiKind::Arc:
        guess = BandFigureClass::Arc, expected = &typeid(TEnko);
        break;
    case ZukeiKind::Text:
        guess = BandFigureClass::Text, expected = &typeid(TMoji);
        break;
    case ZukeiKind::Basic:
        guess = BandFigureClass::Polygon, expected = &typeid(TPolygon);
        break;
    case ZukeiKind::Solid:
        guess = BandFigureClass::Solid, expected = &typeid(TSolid);
        break;
    case ZukeiKind::Group:
        guess = BandFigureClass::Group, expected = &typeid(TGroup);
        break;
    default:
        break;
    }
    if (expected != nullptr && type == *expected)
        return guess;
    if (type == typeid(TSen))
        return BandFigureClass::Line;
    if (type == typeid(TEnko))
        return BandFigureClass::Arc;
    if (type == typeid(TMoji))
        return BandFigureClass::Text;
    if (type == typeid(TPolygon))
        return BandFigureClass::Polygon;
    if (type == typeid(TSolid))
        return BandFigureClass::Solid;
    if (type == typeid(TGroup))
        return BandFigureClass::Group;
    if (type == typeid(TGLayar))
        return BandFigureClass::Layer;
    return BandFigureClass::Other;
}

namespace {

// Its world rows mapped, widened by all its pen, end marks and glyphs can
// add. A text's glyphs overhang its box by less than a character (italics,
// raised and lowered characters, full-width characters turned in vertical
// writing): the margin is one character's height, width and spacing. The fills of polygons and solids stay inside their vertices' rows (a
// gradient's lines and a translucent wash are cut to the outline); only the
// pen reaches out.
bool RowsOfClass(const TZukei& f, BandFigureClass kind, const TDCanvas2d& c, bool trueWidth, double& first, double& last)
{
    const double s = std::fabs(c.ScaleY);
    double low = 0.0, high = 0.0, margin = 0.0;
    const auto markMargin = [&](const XY& end, double pen) {
        if (end.markKind > 0)
            margin = std::max(margin, 24.0 + pen + 4.0 * std::fabs(end.markSize) * s);
    };
    if (kind == BandFigureClass::Line) {
        const auto& line = static_cast<const TSen&>(f);
        if (line.labelMode != 0)
            return false;
        low = std::min(line.ends[0].y, line.ends[1].y);
        high = std::max(line.ends[0].y, line.ends[1].y);
        const double pen = trueWidth ? std::fabs(line.penWidth) * s : 2.0;
        margin = kRoundingRows + pen;
        markMargin(line.ends[0], pen);
        markMargin(line.ends[1], pen);
    } else if (kind == BandFigureClass::Arc) {
        const auto& arc = static_cast<const TEnko&>(f);
        const double r = std::fabs(arc.radius) * std::max(1.0, std::fabs(arc.ratio));
        low = arc.centre[0].y - r;
        high = arc.centre[0].y + r;
        const double pen = trueWidth ? std::fabs(arc.penWidth) * s : 2.0;
        margin = kRoundingRows + pen;
        markMargin(arc.startPoint, pen);
        markMargin(arc.endPoint, pen);
    } else if (kind == BandFigureClass::Text) {
        const auto& text = static_cast<const TMoji&>(f);
        low = high = text.corners[1];
        for (int i = 3; i < 8; i += 2) {
            low = std::min(low, text.corners[i]);
            high = std::max(high, text.corners[i]);
        }
        margin = kRoundingRows + (std::fabs(text.charHeight) + std::fabs(text.charWidth) + std::fabs(text.spacing)) * s +
                 (trueWidth ? std::fabs(text.penWidth) * s : 2.0);
    } else if (kind == BandFigureClass::Polygon) {
        const auto& polygon = static_cast<const TPolygon&>(f);
        if (!RowsOfPoints(polygon.vertices.data(), polygon.vertices.size(), low, high))
            return false;
        margin = kRoundingRows + (trueWidth ? std::fabs(polygon.penWidth) * s : 2.0);
    } else if (kind == BandFigureClass::Solid) {
        const auto& solid = static_cast<const TSolid&>(f);
        const TAVertex corners[4] = {{solid.corner1.x, solid.corner1.y},
                                     {solid.corner4.x, solid.corner4.y},
                                     solid.corner2,
                                     solid.corner3};
        if (!RowsOfPoints(corners, 4, low, high))
            return false;
        margin = kRoundingRows + (trueWidth ? std::fabs(solid.penWidth) * s : 2.0);
    } else {
        return false;
    }
    const double a = (low - c.Window.top) * c.ScaleY + c.Viewport.top;
    const double b = (high - c.Window.top) * c.ScaleY + c.Viewport.top;
    first = std::min(a, b) - margin;
    last = std::max(a, b) + margin;
    return std::isfinite(first) && std::isfinite(last);
}

}  // namespace

bool FigureScreenRows(const TZukei& f, const TDCanvas2d& canvas, bool trueWidth, double& first, double& last)
{
    return RowsOfClass(f, BandClassOf(f), canvas, trueWidth, first, last);
}


// ------------------------------------------------------------ the reach

TBandReach::TBandReach(int rows, int bands) : rows_(std::max(rows, 1)), bands_(std::clamp(bands, 1, 256))
{
    tops_.resize(std::size_t(bands_) + 1);
    for (int b = 0; b <= bands_; ++b)
        tops_[std::size_t(b)] = int(std::int64_t(rows_) * b / bands_);
}

int TBandReach::TopRow(int band) const
{
    if (band < 0 || band > bands_)
        return int(std::int64_t(rows_) * band / bands_);
    return tops_[std::size_t(band)];
}

int TBandReach::EndRow(int band) const
{
    return TopRow(band + 1);
}

TBandReach::Range* TBandReach::Enter(const TGroup& container)
{
    auto& entry = children_[&container];
    const std::size_t n = container.children.size();
    entry.ranges.assign(n, Range{0, std::uint8_t(bands_ - 1)});
    entry.pieces.assign((n + kListPiece - 1) / kListPiece, PieceLists{});
    return entry.ranges.data();
}

TBandReach::Range TBandReach::Measure(const TZukei& figure, const TDCanvas2d& canvas, bool trueWidth) const
{
    return Measure(figure, BandClassOf(figure), canvas, trueWidth);
}

TBandReach::Range TBandReach::Measure(const TZukei& figure, BandFigureClass kind, const TDCanvas2d& canvas,
                                      bool trueWidth) const
{
    double first = 0.0, last = 0.0;
    if (!RowsOfClass(figure, kind, canvas, trueWidth, first, last))
        return Range{0, std::uint8_t(bands_ - 1)};
    return BandsOfRows(first, last);
}

TBandReach::Range TBandReach::BandsOfRows(double first, double last) const
{
    const int n = bands_;
    const int* tops = tops_.data();
    const auto top = [&](int b) { return double(tops[b]); };
    const auto bottom = [&](int b) { return double(tops[b + 1] - 1); };
    const auto near = [&](double row) {
        const double band = row * n / rows_;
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
        return Range{1, 0};
    return Range{std::uint8_t(low), std::uint8_t(high)};
}

void TBandReach::ListPiece(const TGroup& container, std::size_t piece)
{
    const auto found = children_.find(&container);
    if (found == children_.end() || piece >= found->second.pieces.size())
        return;
    const std::vector<Range>& ranges = found->second.ranges;
    PieceLists& lists = found->second.pieces[piece];
    const std::size_t begin = piece * kListPiece;
    const std::size_t end = std::min(begin + kListPiece, ranges.size());
    const int last = bands_ - 1;
    // Counted first, so that each band's children lie together in one list.
    lists.at.assign(std::size_t(bands_) + 1, 0);
    for (std::size_t i = begin; i < end; ++i)
        for (int b = ranges[i].first; b <= std::min<int>(ranges[i].last, last); ++b)
            ++lists.at[std::size_t(b) + 1];
    for (int b = 0; b < bands_; ++b)
        lists.at[std::size_t(b) + 1] += lists.at[std::size_t(b)];
    lists.children.resize(lists.at[std::size_t(bands_)]);
    std::vector<std::uint32_t> put(lists.at.begin(), lists.at.end() - 1);
    for (std::size_t i = begin; i < end; ++i)
        for (int b = ranges[i].first; b <= std::min<int>(ranges[i].last, last); ++b)
            lists.children[put[std::size_t(b)]++] = std::uint32_t(i);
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
    if (listed && band >= 0 && band < bands_) {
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
    const Range* range = entry->ranges.data();
    const std::size_t n = children.size();
    const auto reaches = [&](std::size_t i) { return range[i].first <= band && band <= range[i].last; };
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
