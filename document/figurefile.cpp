#include "document/figurefile.h"

#include "document/containerfile.h"
#include "figures/recordcursor.h"
#include "figures/shaperecords.h"
#include "platform/stringlist.h"

#include <utility>

void WriteFigureFileText(const TList& figures, const XY& base, TGroup* blockDefs, TMixStream* sourceImages,
                         TMixStream& targetImages, TRecordWriter& text)
{
    text.AddLine("/reference");
    text.AddLine(".shapes {");
    TStringList imageMap;
    const bool moves = base.x != 0.0 || base.y != 0.0;
    for (const TZukei* figure : figures) {
        if (figure == nullptr)
            continue;
        if (!moves) {
            figure->WriteExport(&text, AnsiString(), sourceImages, &targetImages, &text, &imageMap);
            continue;
        }
        // A copy is moved rather than the figure and back again: moving
        // back would not always give the very coordinates it had.
        std::unique_ptr<TZukei> moved(figure->Clone());
        moved->SelectAllVertices(true);
        moved->Transform(0.0, 0.0, -base.x, -base.y, 1.0, 1.0, 0.0, 0, blockDefs);
        moved->WriteExport(&text, AnsiString(), sourceImages, &targetImages, &text, &imageMap);
    }
    text.AddLine("}");
}

bool SaveFigureFile(const AnsiString& path, const TList& figures, const XY& base, TGroup* blockDefs,
                    TMixStream* sourceImages)
{
    TMixStream images;
    TRecordWriter text;
    WriteFigureFileText(figures, base, blockDefs, sourceImages, images, text);
    return SaveContainerFile(images, path, text.Bytes());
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
