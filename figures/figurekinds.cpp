#include "figures/figurekinds.h"

#include "figures/block.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/graph.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/records.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/solid.h"
#include "figures/sunpou.h"
#include "figures/ten.h"
#include "geometry/calculator.h"
#include "platform/bandworkers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <span>
#include <vector>

namespace {

template <class Figure>
TZukei* Make()
{
    return new Figure();
}

template <class Figure>
bool Is(const TZukei* figure)
{
    return dynamic_cast<const Figure*>(figure) != nullptr;
}

// The passes in which a tag creates its figure.
enum Passes : unsigned {
    kPage = 1u << 0,
    kReference = 1u << 1,
    kFigureFile = 1u << 2,
    kDocument = kPage | kReference,  // the two passes of a document, not figure files
    kAll = kPage | kReference | kFigureFile,
};

struct TagEntry {
    std::string_view tag;
    TZukei* (*make)();
    unsigned passes;
};

// One line per figure class.
const TagEntry kTags[] = {
    {"group", Make<TGroup>, kAll},
    {"layar", Make<TGLayar>, kPage},
    {"layer", Make<TGLayar>, kPage},
    {"dot", Make<TTen>, kAll},
    {"line", Make<TSen>, kAll},
    {"ellipse", Make<TEnko>, kAll},
    {"text", Make<TMoji>, kAll},
    {"block", Make<TBlock>, kAll},
    {"solid", Make<TSolid>, kAll},
    {"measure", Make<TSunpou>, kAll},
    {"polygon", Make<TPolygon>, kAll},
    {"rectangle", Make<TSikaku>, kAll},
    {"path", Make<TDPath>, kAll},
    {"graph", Make<TGraph>, kDocument},
};

unsigned PassBit(RecordPass pass)
{
    switch (pass) {
    case RecordPass::Page:
        return kPage;
    case RecordPass::Reference:
        return kReference;
    case RecordPass::FigureFile:
        return kFigureFile;
    }
    return 0;
}

struct KindEntry {
    FilterKind kind;
    bool (*is)(const TZukei*);
};

// In the filter's order.
const KindEntry kKinds[] = {
    {FilterKind::Line, Is<TSen>},         {FilterKind::Dimension, Is<TSunpou>},
    {FilterKind::Block, Is<TBlock>},      {FilterKind::Arc, Is<TEnko>},
    {FilterKind::Point, Is<TTen>},        {FilterKind::Text, Is<TMoji>},
    {FilterKind::Polygon, Is<TPolygon>},  {FilterKind::Path, Is<TDPath>},
    {FilterKind::Rectangle, Is<TSikaku>},
};

// Hands every row of a list, up to the line that begins with "}", to row
// with its number; false when the record is not of the class F.
template <class F, class Row>
bool ReadRows(TZukei* record, RecordCursor& lines, Row row)
{
    auto* figure = dynamic_cast<F*>(record);
    if (figure == nullptr)
        return false;
    std::string_view line;
    for (int n = 0; lines.Next(line); ++n) {
        if (!line.empty() && line[0] == '}')
            break;
        row(*figure, n, line);
    }
    return true;
}

// The text's extra lines: every line up to a non-empty one that begins
// with "}", empty lines kept.
bool ReadTextStrings(TZukei* record, RecordCursor& lines)
{
    auto* text = dynamic_cast<TMoji*>(record);
    if (text == nullptr)
        return false;
    // Collected straight into the figure: most texts have no extra line, and
    // an empty list then costs nothing to fill.
    text->strings.Clear();
    return ReadRows<TMoji>(record, lines,
                           [](TMoji& m, int, std::string_view line) { m.strings.Add(AnsiString(line)); });
}

// A thread's row buffer keeps the room of ordinary lists, not that of the
// largest list it ever read.
template <class Row>
void ReleaseIfLarge(std::vector<Row>& rows)
{
    if (rows.capacity() > 4096)
        std::vector<Row>().swap(rows);
}

// A polygon vertex row "x,y": split at its first comma; a row without one
// is passed over.
inline void ReadVertexRow(std::string_view line, std::vector<TAVertex>& rows)
{
    const std::size_t comma = line.find(',');
    if (comma != std::string_view::npos)
        rows.push_back(TAVertex{ReadReal(TrimView(line.substr(0, comma)), 0.0),
                                ReadReal(TrimView(line.substr(comma + 1)), 0.0)});
}

// A long vertex list of a text is read in runs side by side: a polygon of
// millions of vertices is one record, which the reading of a list in pieces
// cannot share out. False when the list is not such a list (see
// RecordCursor::RowRuns); nothing is read then.
constexpr std::size_t kVertexRunBytes = 256u << 10;

bool ReadVertexRowsInRuns(TPolygon& polygon, RecordCursor& lines)
{
    const std::vector<std::string_view> runs = lines.RowRuns(kVertexRunBytes, PartThreadCount());
    if (runs.empty())
        return false;
    std::vector<std::vector<TAVertex>> read(runs.size());
    std::vector<int> lineCounts(runs.size(), 0);
    std::vector<char> failed(runs.size(), 0);
    RunOnNewThreads(runs.size(), [&](std::size_t i) {
        try {
            RecordCursor run(runs[i]);
            std::string_view line;
            while (run.Next(line))
                ReadVertexRow(line, read[i]);
            lineCounts[i] = run.Index();
        } catch (const std::bad_alloc&) {
            failed[i] = 1;
        }
    });
    // Out of memory as on the one thread: the reading fails.
    if (std::find(failed.begin(), failed.end(), 1) != failed.end())
        throw std::bad_alloc();
    polygon.AddVertices(std::span<const std::vector<TAVertex>>(read));
    int rowLines = 0;
    for (const int n : lineCounts)
        rowLines += n;
    lines.PassRows(runs, rowLines);
    return true;
}

// The rows are gathered and added at once, so that the figure is bounded
// once, not once per row.
bool ReadPolygonVertices(TZukei* record, RecordCursor& lines)
{
    auto* polygon = dynamic_cast<TPolygon*>(record);
    if (polygon != nullptr && ReadVertexRowsInRuns(*polygon, lines))
        return true;
    thread_local std::vector<TAVertex> rows;
    rows.clear();
    const bool read =
        ReadRows<TPolygon>(record, lines, [](TPolygon&, int, std::string_view line) { ReadVertexRow(line, rows); });
    if (polygon != nullptr)
        polygon->AddVertices(rows);
    ReleaseIfLarge(rows);
    return read;
}

bool ReadPathNodes(TZukei* record, RecordCursor& lines)
{
    thread_local std::vector<TDPointInfo> rows;
    rows.clear();
    auto* path = dynamic_cast<TDPath*>(record);
    const bool read = ReadRows<TDPath>(record, lines, [](TDPath&, int, std::string_view line) {
        TDPointInfo node;
        if (TDPath::ParseNodeRow(TrimView(line), node))
            rows.push_back(node);
    });
    if (path != nullptr)
        path->AddNodes(rows);
    ReleaseIfLarge(rows);
    return read;
}

bool ReadRectangleSides(TZukei* record, RecordCursor& lines)
{
    return ReadRows<TSikaku>(record, lines,
                             [](TSikaku& r, int n, std::string_view line) { r.ReadLinesRow(n, Trim(line)); });
}

bool ReadRectangleUv(TZukei* record, RecordCursor& lines)
{
    return ReadRows<TSikaku>(record, lines,
                             [](TSikaku& r, int n, std::string_view line) { r.ReadUvRow(n, Trim(line)); });
}

// The graph reads its vertex and edge lists itself, nested records included.
bool ReadGraphLists(TZukei* record, RecordCursor& lines)
{
    auto* graph = dynamic_cast<TGraph*>(record);
    if (graph == nullptr)
        return false;
    graph->ReadGraph(lines);
    return true;
}

struct ListEntry {
    std::string_view name;
    bool (*read)(TZukei* record, RecordCursor& lines);
};

// One line per list a figure class reads.
const ListEntry kLists[] = {
    {"strings", ReadTextStrings},   {"xy", ReadPolygonVertices}, {"d", ReadPathNodes},
    {"lines", ReadRectangleSides},  {"uv", ReadRectangleUv},     {"Vertices", ReadGraphLists},
    {"Edges", ReadGraphLists},
};

}  // namespace

TZukei* CreateFigureForTag(std::string_view tag, RecordPass pass)
{
    for (const TagEntry& entry : kTags)
        if ((entry.passes & PassBit(pass)) != 0 && SameText(tag, entry.tag))
            return entry.make();
    return nullptr;
}

std::vector<std::string_view> FigureTags()
{
    std::vector<std::string_view> tags;
    for (const TagEntry& entry : kTags)
        tags.push_back(entry.tag);
    return tags;
}

FilterKind FilterKindOf(const TZukei* figure)
{
    if (figure == nullptr)
        return FilterKind::None;
    for (const KindEntry& entry : kKinds)
        if (entry.is(figure))
            return entry.kind;
    return FilterKind::None;
}

namespace {

bool Finite(double v) { return std::isfinite(v); }

template <class... Values>
bool Finite(double v, Values... more)
{
    return std::isfinite(v) && Finite(more...);
}

bool FinitePoint(const XY& p) { return Finite(p.x, p.y, p.markAngle, p.markSize); }
bool FinitePoint(const XYZ& p) { return Finite(p.x, p.y, p.z, p.u, p.v, p.attrAngle); }
bool FinitePoint(const TAVertex& p) { return Finite(p.x, p.y); }

template <class Point>
bool FinitePoints(std::span<const Point> points)
{
    return std::all_of(points.begin(), points.end(), [](const Point& p) { return FinitePoint(p); });
}

bool FiniteArea(const TAreaFields& a)
{
    return Finite(a.textureWidth, a.textureHeight, a.textureAngle, a.textureOffsetX, a.textureOffsetY);
}

// The numbers of the figure's own class, its box and its children aside.
bool OwnValuesFinite(const TZukei& figure)
{
    if (const auto* f = dynamic_cast<const TSen*>(&figure))
        return FinitePoints(std::span<const XY>(f->ends));
    if (const auto* f = dynamic_cast<const TEnko*>(&figure))
        return FinitePoint(f->startPoint) && FinitePoint(f->endPoint) && FinitePoint(f->centre[0]) &&
               Finite(f->radius, f->startAngle, f->arcAngle, f->tiltAngle, f->ratio);
    if (const auto* f = dynamic_cast<const TMoji*>(&figure))
        return FinitePoint(f->startPoint) && FinitePoint(f->endPoint) &&
               Finite(f->charWidth, f->charHeight, f->spacing, f->angle, f->textLength, f->cr) &&
               std::all_of(std::begin(f->corners), std::end(f->corners), [](double v) { return Finite(v); });
    if (const auto* f = dynamic_cast<const TBlock*>(&figure))
        return Finite(f->dx, f->dy, f->sx, f->sy, f->rad);
    if (const auto* f = dynamic_cast<const TSunpou*>(&figure)) {
        const SunpouLineData& d = f->lineData;
        return Finite(f->sc, d.o1, d.o2, d.o3, d.a1, d.a2) && FinitePoints(std::span<const XY>(d.points)) &&
               (f->GetLine() == nullptr || FigureValuesFinite(*f->GetLine())) &&
               (f->GetTextFigure() == nullptr || FigureValuesFinite(*f->GetTextFigure()));
    }
    if (const auto* f = dynamic_cast<const TPolygon*>(&figure))
        return FiniteArea(*f) && Finite(f->turnSum) && FinitePoints(std::span<const XY>(f->vertices));
    if (const auto* f = dynamic_cast<const TDPath*>(&figure))
        return FiniteArea(*f) && FinitePoints(std::span<const TDPointInfo>(f->nodes));
    if (const auto* f = dynamic_cast<const TSikaku*>(&figure))
        return Finite(f->tileCountX, f->tileCountY) && FinitePoints(std::span<const XYZ>(f->corners));
    if (const auto* f = dynamic_cast<const TSolid*>(&figure))
        return FinitePoint(f->corner1) && FinitePoint(f->corner4) && FinitePoint(f->corner2) &&
               FinitePoint(f->corner3);
    if (const auto* f = dynamic_cast<const TTen*>(&figure))
        return FinitePoint(f->point);
    if (const auto* f = dynamic_cast<const TGraph*>(&figure))
        return std::all_of(f->Vertices().begin(), f->Vertices().end(),
                           [](const auto& v) { return Finite(v.second->GetX(), v.second->GetY()); });
    if (const auto* f = dynamic_cast<const TGroup*>(&figure)) {
        for (int i = 0; i < f->GetCount(); ++i)
            if (const TZukei* child = f->GetChild(i); child != nullptr && !FigureValuesFinite(*child))
                return false;
    }
    return true;
}

}  // namespace

bool FigureValuesFinite(const TZukei& figure)
{
    return Finite(figure.left, figure.top, figure.width, figure.height, figure.left + figure.width,
                  figure.top + figure.height, figure.penWidth) &&
           OwnValuesFinite(figure);
}

bool ScaledSizeUsable(const TZukei& figure, double sx, double sy)
{
    const auto within = [](double side, double scale) {
        const double factor = std::fabs(scale);
        return factor <= 1.0 || side * factor < kLargestTypedValue;
    };
    return within(figure.width, sx) && within(figure.height, sy);
}

bool MoveSurelyFinite(const TZukei& figure, double dx, double dy)
{
    // Far enough within the numbers that a value beside the box (an arc's
    // centre, a texture's origin) moved as far stays within them too.
    constexpr double kFarWithin = 1e300;
    const auto within = [](double v) { return std::fabs(v) < kFarWithin; };
    return within(figure.left + dx) && within(figure.left + figure.width + dx) && within(figure.top + dy) &&
           within(figure.top + figure.height + dy);
}

bool CarriesPicture(const TZukei* figure)
{
    const FilterKind kind = FilterKindOf(figure);
    return kind == FilterKind::Polygon || kind == FilterKind::Rectangle;
}

bool ReadFigureList(TZukei* record, std::string_view name, RecordCursor& lines, RecordPass)
{
    if (record == nullptr)
        return false;
    for (const ListEntry& entry : kLists)
        if (name == entry.name)
            return entry.read(record, lines);
    return false;
}

bool ReadFigureList(TZukei* record, const AnsiString& name, const TStringList& lines, int& index,
                    RecordPass pass)
{
    RecordCursor cursor(lines, index);
    const bool read = ReadFigureList(record, std::string_view(name), cursor, pass);
    index = cursor.Index();
    return read;
}
