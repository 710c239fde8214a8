#include "figures/shaperecords.h"

#include "figures/figurekinds.h"
#include "figures/layers.h"

namespace {

struct ReadOptions {
    int mode = 0;
    TGroup* root = nullptr;
    const RecordProgress* progress = nullptr;
    bool figureFile = false;
    int imageBase = 0;
    bool* tooDeep = nullptr;
    // The last record of the root's own list, when it is a container whose
    // bounds are still to be taken (see ReadLevel's end).
    TGroup* pendingBounds = nullptr;
};

// Lists whose rows belong to one figure class: under a record of another
// class they are read and dropped.
bool IsRowList(std::string_view name)
{
    return name == "xy" || name == "d" || name == "lines" || name == "uv" || name == "strings";
}

void SkipRows(RecordCursor& lines)
{
    std::string_view line;
    while (lines.Next(line))
        if (!line.empty() && line[0] == '}')
            return;
}

bool IsRootTag(std::string_view tag, const ReadOptions& o)
{
    const bool page = SameText(tag, "page");
    const bool reference = SameText(tag, "reference");
    if (o.figureFile)
        return page || reference;
    return o.mode == 0 ? page : reference;
}

RecordPass PassOf(const ReadOptions& o)
{
    if (o.figureFile)
        return RecordPass::FigureFile;
    return o.mode == 0 ? RecordPass::Page : RecordPass::Reference;
}

// The key and value buffers, reused by every key line of a text: a drawing
// has millions of them, and the figures read them as strings.
struct KeyBuffers {
    AnsiString key, value;
};

TZukei* ReadLevel(RecordCursor& lines, TGroup* container, ReadOptions& o, int depth,
                  KeyBuffers& buffers)
{
    TZukei* current = nullptr;
    std::string_view line;
    RecordCursor::Position before = lines.Tell();
    while (lines.Next(line)) {
        if (line.empty()) {
            before = lines.Tell();
            continue;
        }
        if (line[0] == '/') {
            const std::string_view tag = line.substr(1);
            if (o.mode == 0 && tag.find("reference") != std::string_view::npos) {
                lines.Seek(before);  // the reference pass reads it again
                break;
            }
            if (IsRootTag(tag, o)) {
                // The root is never put into its own tree.
                current = container == nullptr ? o.root : nullptr;
            } else {
                TZukei* figure = CreateFigureForTag(tag, PassOf(o));
                if (figure != nullptr && container == nullptr) {
                    // Nothing would own it.
                    delete figure;
                    figure = nullptr;
                }
                if (figure != nullptr)
                    container->AddChild(figure);
                current = figure;
            }
        } else if (line[0] == '.') {
            const std::size_t eq = line.find('=');
            if (eq != std::string_view::npos) {
                if (current != nullptr) {
                    const std::string_view key = TrimView(line.substr(1, eq - 1));
                    buffers.key.assign(key);
                    const std::string_view rest = line.substr(eq + 1);
                    if (o.figureFile || key != "string")
                        buffers.value.assign(TrimView(rest));
                    else
                        buffers.value.assign(rest);
                    if (o.figureFile)
                        current->ReadImportProperty(buffers.key, buffers.value, o.imageBase);
                    else
                        current->ReadProperty(buffers.key, buffers.value);
                }
            } else if (const std::size_t brace = line.find('{'); brace != std::string_view::npos) {
                const std::string_view name = TrimView(line.substr(1, brace - 1));
                auto* group = dynamic_cast<TGroup*>(current);
                if (name == "shapes") {
                    if (group != nullptr && depth < kMaxRecordDepth)
                        ReadLevel(lines, group, o, depth + 1, buffers);
                    else if (group != nullptr && o.tooDeep != nullptr)
                        *o.tooDeep = true;
                } else if (!ReadFigureList(current, name, lines, PassOf(o)) && IsRowList(name)) {
                    SkipRows(lines);
                }
            }
        } else if (line[0] == '}') {
            break;
        }
        before = lines.Tell();
    }
    auto* group = dynamic_cast<TGroup*>(current);
    if (depth == 1 && container == o.root && container != nullptr) {
        // The last record of the root's own list (the last layer of the
        // page) would be bounded here and then again, whole, by the root's
        // bounding when the text ends: it waits for that one. Nothing read
        // in between touches it.
        if (o.pendingBounds != nullptr)
            o.pendingBounds->UpdateBounds(nullptr);
        o.pendingBounds = group;
        return current;
    }
    if (depth == 0 && o.pendingBounds != nullptr) {
        // The page bounds every layer; any other root only while its own
        // box follows its children.
        const bool covers = group != nullptr && group == o.root &&
                            (dynamic_cast<TGPage*>(group) != nullptr || group->autoBounds != 0);
        if (!covers)
            o.pendingBounds->UpdateBounds(nullptr);
        o.pendingBounds = nullptr;
    }
    if (group != nullptr)
        group->UpdateBounds(nullptr);
    return current;
}

TZukei* Read(RecordCursor& lines, TGroup* container, ReadOptions o)
{
    KeyBuffers buffers;
    return ReadLevel(lines, container, o, 0, buffers);
}

// The list forms: the cursor walks the list from index on and hands the
// index back.
TZukei* ReadList(const TStringList& lines, int& index, TGroup* container, const ReadOptions& o)
{
    RecordCursor cursor(lines, index, o.progress);
    TZukei* result = Read(cursor, container, o);
    index = cursor.Index();
    return result;
}

}  // namespace

TZukei* ParseShapeRecords(RecordCursor& lines, TGroup* container, int mode, TGroup* root,
                          bool* tooDeep)
{
    ReadOptions o;
    o.mode = mode;
    o.root = root;
    o.tooDeep = tooDeep;
    return Read(lines, container, o);
}

TZukei* ParseShapeRecords(const TStringList& lines, int& index, TGroup* container, int mode,
                          TGroup* root, const RecordProgress* progress, bool* tooDeep)
{
    ReadOptions o;
    o.mode = mode;
    o.root = root;
    o.progress = progress;
    o.tooDeep = tooDeep;
    return ReadList(lines, index, container, o);
}

TZukei* ParseFigureFileRecords(const TStringList& lines, int& index, TGroup* container, int mode,
                               TGReference* root, const RecordProgress* progress, int imageBase)
{
    ReadOptions o;
    o.mode = mode;
    o.root = root;
    o.progress = progress;
    o.figureFile = true;
    o.imageBase = imageBase;
    return ReadList(lines, index, container, o);
}
