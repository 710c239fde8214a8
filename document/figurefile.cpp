#include "document/figurefile.h"

#include "document/containerfile.h"
#include "figures/dpath.h"
#include "figures/block.h"
#include "figures/blockuses.h"
#include "figures/group.h"
#include "figures/pasterehome.h"
#include "figures/polygon.h"
#include "figures/recordcursor.h"
#include "figures/shaperecords.h"
#include "figures/sikaku.h"
#include "platform/recordpieces.h"
#include "platform/stringlist.h"

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace {

// The library's definition numbers the file's inserts name, each with its
// place in the file's own list of definitions.
using TFileBlockNumbers = std::unordered_map<int, int>;

bool HoldsInsert(const TZukei& figure)
{
    if (figure.kind == ZukeiKind::Block)
        return true;
    const auto* group = dynamic_cast<const TGroup*>(&figure);
    return group != nullptr && std::any_of(group->children.begin(), group->children.end(),
                                           [](const TZukei* member) { return HoldsInsert(*member); });
}

// Every insert in figure names the file's definition instead of the
// library's (none when the file holds none of that number).
void NumberForFile(TZukei& figure, const TFileBlockNumbers& numbers)
{
    if (auto* block = dynamic_cast<TBlock*>(&figure)) {
        const auto found = numbers.find(block->no);
        block->no = found != numbers.end() ? found->second : -1;
    } else if (auto* group = dynamic_cast<TGroup*>(&figure)) {
        for (TZukei* member : group->children)
            NumberForFile(*member, numbers);
    }
}

// The figure's figure-file record, as it stands with base at the origin,
// its inserts naming the file's definitions when numbers are given.
void WriteFigureRecord(const TZukei& figure, const XY& base, TGroup* blockDefs, TMixStream* sourceImages,
                       TMixStream* targetImages, TRecordWriter& text, TStringList* imageMap,
                       const TFileBlockNumbers* numbers)
{
    const bool renumbered = numbers != nullptr && HoldsInsert(figure);
    if (base.x == 0.0 && base.y == 0.0 && !renumbered) {
        figure.WriteExport(&text, AnsiString(), sourceImages, targetImages, &text, imageMap);
        return;
    }
    // A copy is moved rather than the figure and back again: moving back
    // would not always give the very coordinates it had. It is moved with
    // the library's numbers, then given the file's.
    std::unique_ptr<TZukei> moved(figure.Clone());
    if (base.x != 0.0 || base.y != 0.0) {
        moved->SelectAllVertices(true);
        moved->Transform(0.0, 0.0, -base.x, -base.y, 1.0, 1.0, 0.0, 0, blockDefs);
    }
    if (renumbered)
        NumberForFile(*moved, *numbers);
    moved->WriteExport(&text, AnsiString(), sourceImages, targetImages, &text, imageMap);
}

// The definitions the figures' inserts use, nested ones too, each with its
// place in the file's list (in the library's order).
TFileBlockNumbers DefinitionsUsed(const TList& figures, const TGroup* blockDefs)
{
    TFileBlockNumbers numbers;
    if (blockDefs == nullptr)
        return numbers;
    std::vector<int> used;
    VisitNeeded(
        figures, &blockDefs->children,
        [&](int no) {
            if (no >= 0 && no < blockDefs->GetCount() &&
                dynamic_cast<const TGroup*>(blockDefs->GetChild(no)) != nullptr && numbers.emplace(no, 0).second)
                used.push_back(no);
        },
        nullptr);
    std::sort(used.begin(), used.end());
    for (std::size_t i = 0; i < used.size(); ++i)
        numbers[used[i]] = int(i);
    return numbers;
}

// The record text of the file's definitions entry: the definitions in the
// file's order, their inserts naming the file's definitions, their
// pictures copied into the file's pictures as the figures' are.
std::string DefinitionsText(const TFileBlockNumbers& numbers, const TGroup& blockDefs, TMixStream* sourceImages,
                            TMixStream& targetImages, TStringList& imageMap)
{
    std::vector<int> inOrder(numbers.size());
    for (const auto& [no, at] : numbers)
        inOrder[std::size_t(at)] = no;
    TRecordWriter text;
    text.AddLine("/reference");
    text.AddLine(".shapes {");
    for (const int no : inOrder) {
        std::unique_ptr<TZukei> definition(blockDefs.GetChild(no)->Clone());
        auto& group = static_cast<TGroup&>(*definition);
        group.no = numbers.at(no);
        NumberForFile(group, numbers);
        group.WriteExport(&text, AnsiString(), sourceImages, &targetImages, &text, &imageMap);
    }
    text.AddLine("}");
    return std::string(text.Bytes());
}

// Whether the figure's record may be written on another thread: its
// record copies no picture into the file's pictures (so that the pictures
// are numbered in the order the figures name them, on the calling thread)
// and reads nothing but the figure (and, moved, its copy). The plain
// figures are told by their kind code; the figures that may show a picture
// write alone without one; a group, when every member does and none is a
// block insert (a group moved bounds its inserts from the library).
bool WritesAlone(const TZukei& figure)
{
    switch (figure.kind) {
    case ZukeiKind::Line:
    case ZukeiKind::Arc:
    case ZukeiKind::Point:
    case ZukeiKind::Text:
    case ZukeiKind::Solid:
    case ZukeiKind::Dimension:
    case ZukeiKind::Block:
        return true;
    case ZukeiKind::Group: {
        const auto* group = dynamic_cast<const TGroup*>(&figure);
        if (group == nullptr || typeid(*group) != typeid(TGroup))
            return false;
        return std::all_of(group->children.begin(), group->children.end(), [](const TZukei* member) {
            return member != nullptr && member->kind != ZukeiKind::Block && WritesAlone(*member);
        });
    }
    default:
        break;
    }
    if (const auto* polygon = dynamic_cast<const TPolygon*>(&figure))
        return polygon->imageIndex < 0;
    if (const auto* path = dynamic_cast<const TDPath*>(&figure))
        return path->imageIndex < 0;
    if (const auto* rectangle = dynamic_cast<const TSikaku*>(&figure))
        return rectangle->imageIndex < 0;
    return false;
}

// How many records one piece written apart holds at most.
constexpr std::size_t kFiguresPerPiece = 1024;

}  // namespace

void WriteFigureFileText(const TList& figures, const XY& base, TGroup* blockDefs, TMixStream* sourceImages,
                         TMixStream& targetImages, TRecordWriter& text)
{
    text.AddLine("/reference");
    text.AddLine(".shapes {");
    TStringList imageMap;
    // The definitions the inserts use go with the figures, in an entry of
    // their own after the pictures.
    // Pieces may be written after this returns: they share the numbers.
    const auto used = std::make_shared<const TFileBlockNumbers>(DefinitionsUsed(figures, blockDefs));
    const TFileBlockNumbers* numbers = used->empty() ? nullptr : used.get();
    // A writer that hands pieces on has the runs of figures without
    // pictures written apart (on other threads); a figure that may copy a
    // picture is written here, in its place, so that the pictures are
    // numbered in the order the figures name them.
    const bool pieces = text.TakesPieces();
    std::size_t runFrom = 0, runTo = 0;
    const auto addRun = [&] {
        if (runFrom == runTo)
            return;
        text.AddPiece([&figures, base, blockDefs, used, numbers, from = runFrom, to = runTo](TRecordWriter& piece) {
            for (std::size_t i = from; i < to; ++i)
                WriteFigureRecord(*figures[i], base, blockDefs, nullptr, nullptr, piece, nullptr, numbers);
        });
    };
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const TZukei* figure = figures[i];
        if (pieces && figure != nullptr && WritesAlone(*figure)) {
            if (runFrom == runTo)
                runFrom = runTo = i;
            if (++runTo - runFrom == kFiguresPerPiece) {
                addRun();
                runFrom = runTo;
            }
            continue;
        }
        addRun();
        runFrom = runTo = i + 1;
        if (figure != nullptr)
            WriteFigureRecord(*figure, base, blockDefs, sourceImages, &targetImages, text, &imageMap, numbers);
    }
    addRun();
    text.AddLine("}");
    if (numbers != nullptr)
        targetImages.AddEntryFromMemory(kFigureFileBlocksName, kFigureFileBlocksExt,
                                        DefinitionsText(*used, *blockDefs, sourceImages, targetImages, imageMap));
}

bool SaveFigureFile(const AnsiString& path, const TList& figures, const XY& base, TGroup* blockDefs,
                    TMixStream* sourceImages)
{
    // The pictures are copied as the figures that show them are written:
    // the container takes its entries once the text is complete.
    TMixStream images;
    return SaveContainerFile(images, path, [&](const TRecordBytesReceiver& put) {
        return WriteRecordTextInPieces(
            [&](TRecordWriter& text) { WriteFigureFileText(figures, base, blockDefs, sourceImages, images, text); },
            put);
    });
}

bool ParseFigureFileText(std::string_view text, int imageBase, std::unique_ptr<TGReference>& figures)
{
    auto root = std::make_unique<TGReference>();
    RecordCursor cursor(text);
    bool tooDeep = false;
    TZukei* read = ParseFigureFileRecords(cursor, root.get(), imageBase, &tooDeep);
    if (tooDeep)
        return false;
    figures.reset(read == root.get() ? root.release() : nullptr);
    return true;
}

namespace {

// The container read: its definitions entry (the last, when there is one)
// taken out of the pictures and read; false, content untouched, when that
// entry's text nests deeper than the reader takes.
bool TakeContent(std::unique_ptr<TGReference> figures, std::unique_ptr<TMixStream> images, std::string text,
                 int imageBase, TFigureFileContent& content)
{
    std::unique_ptr<TGReference> blocks;
    std::string blocksText;
    const int last = images->Count() - 1;
    if (last >= 0 && images->GetEntryName(last) == kFigureFileBlocksName &&
        images->GetEntryExt(last) == kFigureFileBlocksExt) {
        blocksText.assign(images->EntryBytes(last));
        if (!ParseFigureFileText(blocksText, imageBase, blocks))
            return false;
        images->RemoveEntry(last);
    }
    if (figures != nullptr) {
        const TList none;
        if (!BlockExpansionAllowed(MeasureBlockExpansion(figures->children, blocks != nullptr ? blocks->children : none,
                                                         TDefinitionsCounted::Reached))) {
            content.expansionRefused = true;
            return false;
        }
    }
    content.figures = std::move(figures);
    content.images = std::move(images);
    content.text = std::move(text);
    content.blocks = std::move(blocks);
    content.blocksText = std::move(blocksText);
    return true;
}

}  // namespace

bool ReadFigureFileBytes(std::string bytes, int imageBase, TFigureFileContent& content, bool keepText)
{
    std::unique_ptr<TGReference> figures;
    auto images = std::make_unique<TMixStream>();
    std::string text;
    if (!ParseContainerBytes(std::move(bytes), *images, [&](std::string_view t) {
            if (keepText)
                text.assign(t);
            return ParseFigureFileText(t, imageBase, figures);
        }))
        return false;
    return TakeContent(std::move(figures), std::move(images), std::move(text), imageBase, content);
}

bool ReadFigureFile(const AnsiString& path, int imageBase, TFigureFileContent& content, bool keepText)
{
    std::unique_ptr<TGReference> figures;
    auto images = std::make_unique<TMixStream>();
    std::string text;
    if (!LoadContainerFile(*images, path, [&](std::string_view t) {
            if (keepText)
                text.assign(t);
            return ParseFigureFileText(t, imageBase, figures);
        }))
        return false;
    return TakeContent(std::move(figures), std::move(images), std::move(text), imageBase, content);
}
