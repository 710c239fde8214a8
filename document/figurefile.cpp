#include "document/figurefile.h"

#include "document/containerfile.h"
#include "figures/dpath.h"
#include "figures/group.h"
#include "figures/polygon.h"
#include "figures/recordcursor.h"
#include "figures/shaperecords.h"
#include "figures/sikaku.h"
#include "platform/recordpieces.h"
#include "platform/stringlist.h"

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <utility>

namespace {

// The figure's figure-file record, as it stands with base at the origin.
void WriteFigureRecord(const TZukei& figure, const XY& base, TGroup* blockDefs, TMixStream* sourceImages,
                       TMixStream* targetImages, TRecordWriter& text, TStringList* imageMap)
{
    if (base.x == 0.0 && base.y == 0.0) {
        figure.WriteExport(&text, AnsiString(), sourceImages, targetImages, &text, imageMap);
        return;
    }
    // A copy is moved rather than the figure and back again: moving back
    // would not always give the very coordinates it had.
    std::unique_ptr<TZukei> moved(figure.Clone());
    moved->SelectAllVertices(true);
    moved->Transform(0.0, 0.0, -base.x, -base.y, 1.0, 1.0, 0.0, 0, blockDefs);
    moved->WriteExport(&text, AnsiString(), sourceImages, targetImages, &text, imageMap);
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
    // A writer that hands pieces on has the runs of figures without
    // pictures written apart (on other threads); a figure that may copy a
    // picture is written here, in its place, so that the pictures are
    // numbered in the order the figures name them.
    const bool pieces = text.TakesPieces();
    std::size_t runFrom = 0, runTo = 0;
    const auto addRun = [&] {
        if (runFrom == runTo)
            return;
        text.AddPiece([&figures, base, blockDefs, from = runFrom, to = runTo](TRecordWriter& piece) {
            for (std::size_t i = from; i < to; ++i)
                WriteFigureRecord(*figures[i], base, blockDefs, nullptr, nullptr, piece, nullptr);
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
            WriteFigureRecord(*figure, base, blockDefs, sourceImages, &targetImages, text, &imageMap);
    }
    addRun();
    text.AddLine("}");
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
    content.figures = std::move(figures);
    content.images = std::move(images);
    content.text = std::move(text);
    return true;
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
    content.figures = std::move(figures);
    content.images = std::move(images);
    content.text = std::move(text);
    return true;
}
