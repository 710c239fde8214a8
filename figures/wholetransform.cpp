#include "figures/wholetransform.h"

#include "figures/bandeddraw.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "geometry/turns.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/styleline.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace {

// The road a child takes through the pass, by its exact type: the lines
// and arcs (final classes) are called as such, without the calls through
// the class table, and an arc's drawing takes the sines and cosines its
// bounding worked out; the texts, polygons and solids, like the lines and
// arcs, end their own Transform by bounding themselves from their fields
// with the block library they are given, so that bounding them again finds
// the same box; any other child is bounded again.
enum class ChildRoad : unsigned char { Line, Arc, BoundsItself, Other };

ChildRoad RoadOf(const TZukei& f)
{
    switch (BandClassOf(f)) {
    case BandFigureClass::Line:
        return ChildRoad::Line;
    case BandFigureClass::Arc:
        return ChildRoad::Arc;
    case BandFigureClass::Text:
    case BandFigureClass::Polygon:
    case BandFigureClass::Solid:
        return ChildRoad::BoundsItself;
    default:
        return ChildRoad::Other;
    }
}

// A small picture of many figures (a layer's thumbnail) is painted over and
// over: most pixels take dozens of figures, and the last figure on a pixel
// decides its colour. So the children are walked last first, each line or
// arc that draws the thin lines of its pen only, within a pixel of its box,
// marks the pixels it lights (drawn without painting, see
// DrawingSurface::MarkLinesIn); such a figure whose box holds only pixels
// that figures after it light is left out, and the others are drawn first
// to last when the walk is over. The picture is the one drawing them all
// gives. Every other figure is always drawn and marks nothing; the figure
// just before one (which may take what the figure before it left set on
// the canvas) is always drawn too.
class LastFirstMarks {
public:
    // Whether the road suits the canvas: a picture painted in copy mode by
    // thin pens (no true widths, no handles), small enough for its marks.
    static bool Suits(const TDCanvas2d* canvas, bool trueWidth)
    {
        if (canvas == nullptr || !canvas->Bitmap || trueWidth || canvas->PreviewMode)
            return false;
        const QImage& image = canvas->Bitmap->Image();
        return image.width() > 0 && image.height() > 0 && std::int64_t(image.width()) * image.height() <= kMostPixels;
    }

    explicit LastFirstMarks(TDCanvas2d& canvas)
        : canvas_(canvas), width_(canvas.Bitmap->Image().width()), height_(canvas.Bitmap->Image().height()),
          wordsPerRow_((width_ + 63) / 64),
          // A word more: the last row's last word has one after it to read.
          marks_(std::size_t(wordsPerRow_) * std::size_t(height_) + 1, 0)
    {
    }

    // Whether the line or the arc draws only thin lines of its pen within a
    // pixel of its box.
    bool Plain(const TSen& line) const
    {
        return line.ends[0].markKind <= 0 && line.ends[1].markKind <= 0 && line.labelMode == 0 &&
               SolidType(line.lineType);
    }
    bool Plain(const TEnko& arc) const
    {
        return arc.startPoint.markKind <= 0 && arc.endPoint.markKind <= 0 && arc.fillFlag == 0 &&
               canvas_.OverrideColor != clGray && SolidType(arc.lineType);
    }
    // Whether the line or the arc, as it now stands, draws nothing (and so
    // sets no tool either).
    bool DrawsNothing(const TSen&) const { return false; }
    bool DrawsNothing(const TEnko& arc) const { return arc.DrawsNothingOn(canvas_); }

    // Whether every pixel on the picture within one of the figure's box is
    // lit by a figure after it (true of a box wholly off the picture).
    bool Covered(const TZukei& f) const
    {
        double x1 = f.left, y1 = f.top, x2 = f.left + f.width, y2 = f.top + f.height;
        canvas_.WorldToScreen(x1, y1);
        canvas_.WorldToScreen(x2, y2);
        const double xLow = std::min(x1, x2), xHigh = std::max(x1, x2);
        const double yLow = std::min(y1, y2), yHigh = std::max(y1, y2);
        // Far off the picture, or no number: drawn without looking.
        if (!(xLow > -kFar && xHigh < kFar && yLow > -kFar && yHigh < kFar))
            return false;
        // A point lands on floor(v + 0.5), here truncated after a shift that
        // makes it positive; one pixel more each way for the rounding of a
        // walk along a curve.
        const int left = int(xLow + (0.5 + kFar)) - (int(kFar) + 1), right = int(xHigh + (0.5 + kFar)) - (int(kFar) - 1);
        const int top = int(yLow + (0.5 + kFar)) - (int(kFar) + 1), bottom = int(yHigh + (0.5 + kFar)) - (int(kFar) - 1);
        if (right < 0 || bottom < 0 || left > width_ - 1 || top > height_ - 1)
            return true;
        const int l = std::max(left, 0), t = std::max(top, 0);
        const int r = std::min(right, width_ - 1), b = std::min(bottom, height_ - 1);
        if (r - l >= 64 || b - t >= kMostRowsLooked)
            return false;
        // The columns l..r take one word of a row or two.
        const int w0 = l >> 6, w1 = r >> 6;
        const std::uint64_t all = ~std::uint64_t(0);
        const std::uint64_t first = w0 == w1 ? (all >> (63 - (r - l))) << (l & 63) : all << (l & 63);
        const std::uint64_t second = w0 == w1 ? 0 : all >> (63 - (r & 63));
        const std::uint64_t* row = marks_.data() + std::size_t(t) * std::size_t(wordsPerRow_) + w0;
        bool covered = true;
        for (int y = t; y <= b; ++y, row += wordsPerRow_)
            covered &= ((row[0] & first) == first) & ((row[1] & second) == second);
        return covered;
    }

    // Draws the figure's marks (draw is its drawing on the canvas).
    template <class Draw>
    void Mark(Draw&& draw)
    {
        canvas_.Bitmap->MarkLinesIn(marks_.data(), std::int64_t(wordsPerRow_) * 64);
        draw();
        canvas_.Bitmap->MarkLinesIn(nullptr, 0);
    }

private:
    static constexpr std::int64_t kMostPixels = std::int64_t(1) << 22;
    // Pixels this far from the picture's corner are left to the drawing.
    static constexpr double kFar = 1 << 24;
    // A figure over more rows than this, or 64 columns, is drawn without
    // looking.
    static constexpr int kMostRowsLooked = 64;

    // A solid type drawn one pixel wide (the colour-coded 10 is two).
    bool SolidType(int lineType) const
    {
        return TDStyleLine::IsSolidType(lineType) && !(lineType == 10 && canvas_.ColorCodedLines);
    }

    TDCanvas2d& canvas_;
    int width_, height_;
    int wordsPerRow_;
    std::vector<std::uint64_t> marks_;  // a bit a pixel, rows of whole words
};

// The pass over the children; each one drawn on the canvas when it is not
// null. The children share nothing a neighbour's selection, transform or
// drawing could change, so the order of the steps across them is free.
void TransformChildren(TGroup& group, double cx, double cy, double dx, double dy, double sx, double sy,
                       double angle, int option, TGroup* blockDefs, TDCanvas2d* canvas, bool trueWidth)
{
    group.ChildrenChanged();
    group.MarkEdited();
    const bool bounds = group.autoBounds != 0;
    TChildrenBox box;
    // The answers for the last two types met: children come in runs of a
    // type, or of two in turn.
    const std::type_info* types[2] = {nullptr, nullptr};
    ChildRoad answers[2] = {ChildRoad::Other, ChildRoad::Other};
    // An arc's range ends, from its transform to its drawing.
    KnownAngleTurns ends;
    // A line or an arc transformed as its class; an arc notes its ends.
    const auto transformAs = [&](auto& figure, auto&... arcEnds) {
        figure.SelectAllVertices(true);
        figure.Transform(cx, cy, dx, dy, sx, sy, angle, option, blockDefs, arcEnds...);
        figure.SelectAllVertices(false);
        box.Add(figure);
    };
    // Any other child, bounded again when it does not bound itself.
    const auto transformOther = [&](TZukei& child, ChildRoad road) {
        child.SelectAllVertices(true);
        child.Transform(cx, cy, dx, dy, sx, sy, angle, option, blockDefs);
        if (bounds && road == ChildRoad::Other)
            child.UpdateBounds(blockDefs);
        child.SelectAllVertices(false);
        box.Add(child);
    };
    const auto roadOf = [&](const TZukei& child) {
        const std::type_info* type = &typeid(child);
        if (type == types[0])
            return answers[0];
        if (type == types[1])
            return answers[1];
        const ChildRoad road = RoadOf(child);
        types[1] = types[0];
        answers[1] = answers[0];
        types[0] = type;
        answers[0] = road;
        return road;
    };
    const std::size_t n = group.children.size();
    if (n > 1 && LastFirstMarks::Suits(canvas, trueWidth)) {
        LastFirstMarks marks(*canvas);
        // The figures to draw, last first.
        std::vector<TZukei*> drawn;
        drawn.reserve(std::min<std::size_t>(n, 4096));
        // Whether the figure after the one at hand is drawn by marks.
        bool nextPlain = true;
        // The line or arc transformed, and left out, marked or kept.
        const auto plainPass = [&](auto& figure, auto&... arcEnds) {
            transformAs(figure, arcEnds...);
            if (marks.DrawsNothing(figure) || (nextPlain && marks.Covered(figure)))
                return;
            marks.Mark([&] { figure.Draw(canvas, blockDefs, trueWidth, arcEnds...); });
            drawn.push_back(&figure);
        };
        for (std::size_t i = n; i-- > 0;) {
            TZukei* child = group.children[i];
            const ChildRoad road = roadOf(*child);
            bool plain = false;
            if (road == ChildRoad::Line) {
                auto& line = *static_cast<TSen*>(child);
                plain = marks.Plain(line);
                if (plain)
                    plainPass(line);
            } else if (road == ChildRoad::Arc) {
                auto& arc = *static_cast<TEnko*>(child);
                plain = marks.Plain(arc);
                if (plain)
                    plainPass(arc, ends);
            }
            if (!plain) {
                transformOther(*child, road);
                drawn.push_back(child);
            }
            nextPlain = plain;
        }
        for (std::size_t i = drawn.size(); i-- > 0;)
            drawn[i]->Draw(canvas, blockDefs, trueWidth);
        if (bounds)
            box.ApplyTo(group);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        TZukei* child = group.children[i];
        const ChildRoad road = roadOf(*child);
        switch (road) {
        case ChildRoad::Line: {
            auto& line = *static_cast<TSen*>(child);
            transformAs(line);
            if (canvas != nullptr)
                line.Draw(canvas, blockDefs, trueWidth);
            break;
        }
        case ChildRoad::Arc: {
            auto& arc = *static_cast<TEnko*>(child);
            transformAs(arc, ends);
            if (canvas != nullptr)
                arc.Draw(canvas, blockDefs, trueWidth, ends);
            break;
        }
        default:
            transformOther(*child, road);
            if (canvas != nullptr)
                child->Draw(canvas, blockDefs, trueWidth);
            break;
        }
    }
    if (bounds)
        box.ApplyTo(group);
}

}  // namespace

void TransformWhole(TGroup& group, double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                    int option, TGroup* blockDefs)
{
    TransformChildren(group, cx, cy, dx, dy, sx, sy, angle, option, blockDefs, nullptr, false);
}

void TransformWholeAndDraw(TGroup& group, double cx, double cy, double dx, double dy, double sx, double sy,
                           double angle, int option, TGroup* blockDefs, TDCanvas2d* canvas, bool trueWidth)
{
    // The drawing of a plain group is its children's in order, and a plain
    // layer's the same after it prepares the canvas (nothing when hidden),
    // which reads only its switches; a selected one marks its children.
    const std::type_info& type = typeid(group);
    const bool layer = type == typeid(TGLayar);
    const bool plain = canvas != nullptr && group.selected == 0 && (layer || type == typeid(TGroup));
    if (!plain) {
        TransformWhole(group, cx, cy, dx, dy, sx, sy, angle, option, blockDefs);
        group.Draw(canvas, blockDefs, trueWidth);
        return;
    }
    const bool drawn = !layer || static_cast<const TGLayar&>(group).PrepareToDraw(canvas);
    TransformChildren(group, cx, cy, dx, dy, sx, sy, angle, option, blockDefs, drawn ? canvas : nullptr, trueWidth);
    if (drawn) {
        // As the drawing of the children leaves it.
        const auto count = static_cast<std::int32_t>(group.children.size());
        if (group.pendingCount != count)
            group.pendingCount = count;
    }
}
