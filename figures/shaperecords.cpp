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
};

// Lists whose rows belong to one figure class: under a record of another
// class they are read and dropped.
bool IsRowList(const AnsiString& name)
{
    return name == "xy" || name == "d" || name == "lines" || name == "uv" || name == "strings";
}

void SkipRows(const TStringList& lines, int& index, const RecordProgress* progress)
{
    AnsiString line;
    while (FetchRecordLine(&lines, line, index, progress))
        if (!line.empty() && line[0] == '}')
            return;
}

bool IsRootTag(const AnsiString& tag, const ReadOptions& o)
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

TZukei* ReadLevel(const TStringList& lines, int& index, TGroup* container, const ReadOptions& o,
                  int depth)
{
    TZukei* current = nullptr;
    // Reused from line to line: a record has millions of them.
    AnsiString line, key, value;
    while (FetchRecordLine(&lines, line, index, o.progress)) {
        if (line.empty())
            continue;
        if (line[0] == '/') {
            const AnsiString tag = line.substr(1);
            if (o.mode == 0 && tag.find("reference") != AnsiString::npos) {
                --index;  // the reference pass reads it again
                break;
            }
            if (IsRootTag(tag, o)) {
                // The root is never put into its own tree.
                current = container == nullptr ? o.root : nullptr;
                continue;
            }
            TZukei* figure = CreateFigureForTag(tag, PassOf(o));
            if (figure != nullptr && container == nullptr) {
                // Nothing would own it.
                delete figure;
                figure = nullptr;
            }
            if (figure != nullptr)
                container->AddChild(figure);
            current = figure;
        } else if (line[0] == '.') {
            const std::size_t eq = line.find('=');
            if (eq != AnsiString::npos) {
                if (current == nullptr)
                    continue;
                const std::string_view text(line);
                key.assign(TrimView(text.substr(1, eq - 1)));
                const std::string_view rest = text.substr(eq + 1);
                if (o.figureFile || key != "string")
                    value.assign(TrimView(rest));
                else
                    value.assign(rest);
                if (o.figureFile)
                    current->ReadImportProperty(key, value, o.imageBase);
                else
                    current->ReadProperty(key, value);
                continue;
            }
            const std::size_t brace = line.find('{');
            if (brace == AnsiString::npos)
                continue;
            const AnsiString name = Trim(line.substr(1, brace - 1));
            auto* group = dynamic_cast<TGroup*>(current);
            if (name == "shapes") {
                if (group != nullptr && depth < kMaxRecordDepth)
                    ReadLevel(lines, index, group, o, depth + 1);
                else if (group != nullptr && o.tooDeep != nullptr)
                    *o.tooDeep = true;
            } else if (!ReadFigureList(current, name, lines, index, PassOf(o)) && IsRowList(name)) {
                SkipRows(lines, index, o.progress);
            }
        } else if (line[0] == '}') {
            break;
        }
    }
    if (auto* group = dynamic_cast<TGroup*>(current))
        group->UpdateBounds(nullptr);
    return current;
}

}  // namespace

TZukei* ParseShapeRecords(const TStringList& lines, int& index, TGroup* container, int mode,
                          TGroup* root, const RecordProgress* progress, bool* tooDeep)
{
    ReadOptions o;
    o.mode = mode;
    o.root = root;
    o.progress = progress;
    o.tooDeep = tooDeep;
    return ReadLevel(lines, index, container, o, 0);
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
    return ReadLevel(lines, index, container, o, 0);
}
