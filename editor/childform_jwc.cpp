// The selection written as a Jw_cad JWC drawing: every selected figure the
// format can hold becomes line, arc, text or point records, numbered by the
// layer the figure lies in. Nothing of the drawing changes.

#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sunpou.h"
#include "figures/ten.h"
#include "formats/jwcio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Records take their coordinates in single precision, as the format keeps
// them.
double F(double v) { return double(float(v)); }

constexpr double kDegrees = 180.0 / std::numbers::pi;

// A table of bits by address that turns away nearly every figure at one
// look, without reaching the figure, before the set is asked.
class TAddressFilter {
public:
    explicit TAddressFilter(const std::vector<const TZukei*>& figures) : bits_(kBits / 64, 0)
    {
        for (const TZukei* f : figures)
            bits_[Bit(f) / 64] |= std::uint64_t(1) << (Bit(f) % 64);
    }
    bool Maybe(const TZukei* f) const { return (bits_[Bit(f) / 64] >> (Bit(f) % 64) & 1) != 0; }

private:
    static constexpr std::size_t kBits = 1 << 16;
    static std::size_t Bit(const TZukei* f)
    {
        return std::size_t((std::uintptr_t(f) >> 4) * 0x9E3779B97F4A7C15ull >> 48) % kBits;
    }
    std::vector<std::uint64_t> bits_;
};

// The layer slot of each figure of the list (0 for one in no layer). Those
// lying directly in a layer are found through the layer's index while it
// looks at no more than 16 candidates a figure and a 32nd of the layer's
// children (in a dense drawing a figure's box meets hundreds), else by
// their addresses in the layer's list (the figures themselves are not
// reached); members of groups by one walk of the trees below the layers.
std::vector<int> LayersOf(const TPageData& doc, const TList& figures)
{
    // Each figure found with its layer's slot; where one is found twice,
    // the first place counts.
    std::vector<std::pair<const TZukei*, int>> placed;
    std::vector<const TZukei*> sought(figures.begin(), figures.end());
    std::vector<std::uint32_t> positions;
    doc.ForEachLayer([&](TGLayar* layer, int slot) {
        if (sought.empty())
            return;
        const std::size_t most = std::min(layer->children.size() / 32, 16 * sought.size());
        if (layer->FindChildren(sought, most, positions)) {
            for (const std::uint32_t i : positions)
                placed.emplace_back(layer->children[i], slot);
            return;
        }
        const TAddressFilter filter(sought);
        const std::unordered_set<const TZukei*> left(sought.begin(), sought.end());
        std::unordered_set<const TZukei*> here;
        for (const TZukei* child : layer->children)
            if (filter.Maybe(child) && left.count(child) != 0 && here.insert(child).second)
                placed.emplace_back(child, slot);
        if (!here.empty())
            std::erase_if(sought, [&](const TZukei* f) { return here.count(f) != 0; });
    });
    if (!sought.empty()) {
        const std::unordered_set<const TZukei*> left(sought.begin(), sought.end());
        std::unordered_set<const TZukei*> found;
        const auto walk = [&](auto& self, const TGroup& container, int slot) -> void {
            for (const TZukei* child : container.children) {
                if (found.size() == left.size())
                    return;
                if (left.count(child) != 0 && found.insert(child).second)
                    placed.emplace_back(child, slot);
                if (child->kind == ZukeiKind::Group)
                    if (const auto* group = dynamic_cast<const TGroup*>(child))
                        self(self, *group, slot);
            }
        };
        doc.ForEachLayer([&](TGLayar* layer, int slot) {
            if (found.size() < left.size())
                walk(walk, *layer, slot);
        });
    }
    const auto byFigure = [](const std::pair<const TZukei*, int>& a, const std::pair<const TZukei*, int>& b) {
        return std::less<const TZukei*>()(a.first, b.first);
    };
    std::stable_sort(placed.begin(), placed.end(), byFigure);
    std::vector<int> out(figures.size(), 0);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const auto at = std::lower_bound(placed.begin(), placed.end(), std::make_pair(figures[i], 0), byFigure);
        if (at != placed.end() && at->first == figures[i])
            out[i] = at->second;
    }
    return out;
}

struct TRecords {
    TJwcIO& io;
    int layer = 0;
    int lineType = 1;

    void Line(const XY& a, const XY& b) const
    {
        io.AddLine(1, lineType, 1, 1, layer, F(a.x), F(a.y), F(b.x), F(b.y));
    }
    void Text(const TMoji& text) const
    {
        static constexpr std::uint8_t kNone[4] = {0, 0, 0, 0};
        io.AddText(text.GetText(), 2, false, text.GetFontName(), 1, 1, layer, kNone,
                   io.NearestTextSize(text.GetCharWidth()), 1, text.GetAngle(), F(text.GetSpacing()),
                   F(text.GetCharHeight()), F(text.GetCharWidth()), F(text.GetX1()), F(text.GetY1()));
    }
    // A cubic segment from p0 as three lines.
    void Bezier(const XY& p0, const XY& p1, const XY& p2, const XY& p3) const
    {
        constexpr int n = 3;
        XY at = p0;
        for (int k = 1; k <= n; ++k) {
            const double t = double(k) / n, u = 1.0 - t;
            const double b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
            const XY next{b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                          b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y};
            Line(at, next);
            at = next;
        }
    }
    // The path's subpaths as lines: each closed one back to its start, an
    // open one left open.
    void Path(const TDPath& path) const
    {
        const std::vector<TDPointInfo>& nodes = path.nodes;
        XY p{}, s{};
        bool hasStart = false;
        const auto close = [&] {
            if (hasStart && (p.x != s.x || p.y != s.y))
                Line(p, s);
            p = s;
            hasStart = false;
        };
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const TDPointInfo& node = nodes[i];
            if (node.kind == 0) {
                s = p = XY{node.x, node.y};
                hasStart = true;
            } else if (node.kind == 1) {
                const XY to{node.x, node.y};
                Line(p, to);
                p = to;
                if (node.closeFlag != 0)
                    close();
            } else if (node.kind == 2) {
                if (i + 2 >= nodes.size())
                    break;
                const TDPointInfo& end = nodes[i + 2];
                const XY to{end.x, end.y};
                Bezier(p, XY{node.x, node.y}, XY{nodes[i + 1].x, nodes[i + 1].y}, to);
                p = to;
                if (node.closeFlag != 0 || end.closeFlag != 0)
                    close();
                i += 2;
            }
        }
    }
};

}  // namespace

void TChildForm::AddSelectionToJwc(TJwcIO& io)
{
    const TPageData& doc = *PageData;
    const TGPage& page = *doc.Page;
    const std::size_t layers = std::min<std::size_t>(page.children.size(), 256);
    for (std::size_t i = 0; i < layers; ++i)
        if (const auto* layer = dynamic_cast<const TGLayar*>(page.children[i]))
            io.SetLayerName(int(i), layer->layerName);
    const TList selection = doc.SelectionToEdit();
    const std::vector<int> layerOf = LayersOf(doc, selection);
    for (std::size_t i = 0; i < selection.size(); ++i) {
        const TZukei* f = selection[i];
        TRecords put{io, layerOf[i], f->lineType};
        if (const auto* text = dynamic_cast<const TMoji*>(f)) {
            put.Text(*text);
        } else if (const auto* dimension = dynamic_cast<const TSunpou*>(f)) {
            const XY* q = dimension->lineData.points;
            put.Line(q[1], q[3]);
            put.Line(q[5], q[7]);
            put.Line(q[2], q[6]);
            if (const TMoji* label = dimension->GetTextFigure())
                put.Text(*label);
        } else if (const auto* polygon = dynamic_cast<const TPolygon*>(f)) {
            const std::vector<XY>& v = polygon->vertices;
            for (std::size_t k = 0; k < v.size(); ++k)
                put.Line(v[k], v[(k + 1) % v.size()]);
        } else if (const auto* path = dynamic_cast<const TDPath*>(f)) {
            put.Path(*path);
        } else if (const auto* line = dynamic_cast<const TSen*>(f)) {
            put.Line(line->ends[0], line->ends[1]);
        } else if (const auto* arc = dynamic_cast<const TEnko*>(f)) {
            const double start = arc->startAngle * kDegrees;
            io.AddArc(1, f->lineType, 1, 1, put.layer, F(arc->centre[0].x), F(arc->centre[0].y), F(arc->radius),
                      start, start + arc->arcAngle * kDegrees, arc->ratio, arc->tiltAngle * kDegrees);
        } else if (const auto* point = dynamic_cast<const TTen*>(f)) {
            io.AddPoint(1, put.layer, 1, 1, F(point->point.x), F(point->point.y));
        }
    }
}

bool TChildForm::ExportJwc(const AnsiString& path)
{
    TJwcIO io;
    AddSelectionToJwc(io);
    // The writer makes the file whole or leaves it as it was; any answer
    // but a whole file is a failure.
    return io.WriteFile(path) == 0;
}
