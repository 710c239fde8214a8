#include "figures/figurekinds.h"

#include "figures/block.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "figures/solid.h"
#include "figures/sunpou.h"
#include "figures/ten.h"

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

// One line per figure class. The polygon ("polygon"), rectangle
// ("rectangle"), path ("path", kAll) and graph ("graph", kDocument) classes
// add theirs here.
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

// In the filter's order. Polygon (FilterKind::Polygon), path
// (FilterKind::Path) and rectangle (FilterKind::Rectangle) add their lines.
const KindEntry kKinds[] = {
    {FilterKind::Line, Is<TSen>},   {FilterKind::Dimension, Is<TSunpou>},
    {FilterKind::Block, Is<TBlock>}, {FilterKind::Arc, Is<TEnko>},
    {FilterKind::Point, Is<TTen>},  {FilterKind::Text, Is<TMoji>},
};

// The text's extra lines: every line up to a non-empty one that begins
// with "}", empty lines kept.
bool ReadTextStrings(TZukei* record, const TStringList& lines, int& index)
{
    auto* text = dynamic_cast<TMoji*>(record);
    if (text == nullptr)
        return false;
    TStringList rows;
    AnsiString line;
    while (FetchRecordLine(&lines, line, index, nullptr)) {
        if (!line.empty() && line[0] == '}')
            break;
        rows.Add(line);
    }
    text->strings = rows;
    return true;
}

struct ListEntry {
    std::string_view name;
    bool (*read)(TZukei* record, const TStringList& lines, int& index);
};

// One line per list a figure class reads: the polygon's "xy", the path's
// "d", the rectangle's "lines" and "uv" and the graph's "Vertices" and
// "Edges" are added with their classes.
const ListEntry kLists[] = {
    {"strings", ReadTextStrings},
};

}  // namespace

TZukei* CreateFigureForTag(std::string_view tag, RecordPass pass)
{
    for (const TagEntry& entry : kTags)
        if ((entry.passes & PassBit(pass)) != 0 && SameText(tag, entry.tag))
            return entry.make();
    return nullptr;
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

bool CarriesPicture(const TZukei* figure)
{
    const FilterKind kind = FilterKindOf(figure);
    return kind == FilterKind::Polygon || kind == FilterKind::Rectangle;
}

bool ReadFigureList(TZukei* record, const AnsiString& name, const TStringList& lines, int& index,
                    RecordPass)
{
    if (record == nullptr)
        return false;
    for (const ListEntry& entry : kLists)
        if (name == entry.name)
            return entry.read(record, lines, index);
    return false;
}
