// The rectangle figure's record "/rectangle" and its pictures: loading a
// picture file into the document's store, binding the figure's file name,
// copying the picture into figure files and pasted documents.

#include "figures/sikaku.h"

#include "figures/figurepictures.h"
#include "figures/records.h"
#include "platform/colortext.h"
#include "platform/dibutils.h"
#include "platform/files.h"
#include "platform/jpegimage.h"
#include "platform/pngimage.h"
#include "platform/surface.h"
#include "render/mixstream.h"

#include <exception>

// ------------------------------------------------------------------ record

void TSikaku::WriteRecord(TRecordWriter* out, const AnsiString& indent, std::int32_t imageIndexValue) const
{
    // A null writer makes the whole call a no-op, so nothing is written for the figure, not even
    // the tag line.
    if (out == nullptr)
        return;
    WriteTagLine(out, indent, "rectangle");
    WriteRealKey(out, indent, "bw", tileCountX);
    WriteRealKey(out, indent, "bh", tileCountY);
    // The index comes in as an argument rather than from imageIndex, so that Write and WriteExport
    // share one record layout and differ only in this value.
    WriteSignedKey(out, indent, "ii", imageIndexValue);
    WriteSignedKey(out, indent, "ap", alpha);
    WriteFlagKey(out, indent, "cflg", closed);
    WriteFlagKey(out, indent, "fflg", filled);
    WriteFlagKey(out, indent, "oflg", outlined);
    WriteFlagKey(out, indent, "iflg", fullPicture);
    WriteKeyLine(out, indent, "filename", fileName);
    WriteCommon(out, indent);
    TStringList rows;
    // Row i pairs corner i with the side that starts there. The order x, y, colour, kind must stay
    // in step with ReadLinesRow, which picks the fields by position. ColorToRGB turns a system
    // colour into a literal one before it is written.
    for (int i = 0; i < 4; ++i)
        rows.Add(RealText(corners[i].x) + "," + RealText(corners[i].y) + "," +
                 SignedText(static_cast<std::int32_t>(ColorToRGB(TColor(sideColor[i])))) + "," +
                 SignedText(sideKind[i]));
    WriteListLines(out, indent, "lines", rows);
}

void TSikaku::Write(TRecordWriter* out, const AnsiString& indent) const
{
    WriteRecord(out, indent, imageIndex);
}

void TSikaku::WriteExport(TRecordWriter* out, const AnsiString& indent, TMixStream* sourceImages,
                          TMixStream* targetImages, TRecordWriter*, TStringList* imageMap) const
{
    // Only the written index is translated for the target store. The method is const and the
    // figure keeps its own imageIndex, so exporting leaves the open document's binding as it was.
    WriteRecord(out, indent, ExportPictureIndex(imageIndex, sourceImages, targetImages, imageMap));
}

void TSikaku::ReadOwnKey(const AnsiString& k, const AnsiString& value)
{
    // Only the value 1 switches a flag on; a 2 or a -1 in the record stores 0.
    auto flag = [&](std::uint8_t& field) { field = ReadInt(value, 1) == 1 ? 1 : 0; };
    // Keys must arrive in lower case, since the comparisons are exact. A key that matches no
    // branch changes nothing. The opacity goes through SetAlpha, which keeps the remainder of 256:
    // 255 stays 255, but 256 becomes 0.
    if (k == "bw")
        tileCountX = ReadReal(value, 0.0);
    else if (k == "bh")
        tileCountY = ReadReal(value, 0.0);
    else if (k == "ap")
        SetAlpha(ReadInt(value, 255));
    else if (k == "fflg")
        flag(filled);
    else if (k == "oflg")
        flag(outlined);
    else if (k == "iflg")
        flag(fullPicture);
    else if (k == "filename")
        fileName = value;
    // "cflg" has no reader: a rectangle is always closed.
}

void TSikaku::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    // The null pointer says that this read has no image base; ReadImportProperty passes the
    // address of its own. Both hand ReadOwnKey over as the callback, so the rectangle's keys are
    // read alike on both paths.
    ReadPictureFigureKey(*this, key, value, nullptr,
                         [this](const AnsiString& k, const AnsiString& v) { ReadOwnKey(k, v); });
}

void TSikaku::ReadImportProperty(std::string_view key, std::string_view value, int imageBase)
{
    WillChange();
    ReadPictureFigureKey(*this, key, value, &imageBase,
                         [this](const AnsiString& k, const AnsiString& v) { ReadOwnKey(k, v); });
}

void TSikaku::ReadLinesRow(int i, const AnsiString& row)
{
    // This check keeps a fifth row from indexing past the four-element arrays.
    if (i < 0 || i >= 4)
        return;
    TStringList fields;
    fields.SetCommaText(row);
    // Each field is tested on its own, so a short row is accepted: "5,7" moves the corner to (5,
    // 7) and leaves the side's colour and kind alone.
    if (fields.Count() > 0)
        corners[i].x = ReadReal(fields[0], 0.0);
    if (fields.Count() > 1)
        corners[i].y = ReadReal(fields[1], 0.0);
    if (fields.Count() > 2)
        sideColor[i] = ReadInt(fields[2], 1);
    if (fields.Count() > 3)
        sideKind[i] = ReadInt(fields[3], 1);
}

void TSikaku::ReadUvRow(int i, const AnsiString& row)
{
    if (i < 0 || i >= 4)
        return;
    TStringList fields;
    fields.SetCommaText(row);
    // Only the texture coordinates change here; the x and y set by ReadLinesRow stay, so the two
    // lists can be read in either order.
    if (fields.Count() > 0)
        corners[i].u = ReadReal(fields[0], 0.0);
    if (fields.Count() > 1)
        corners[i].v = ReadReal(fields[1], 0.0);
}

void TSikaku::PasteImages(TMixStream* source, TMixStream* target, TStringList*)
{
    WillChange();
    // The old index counts in the source store, so it has to be replaced by the one for the target
    // store.
    imageIndex = PastePictureIndex(imageIndex, source, target);
}

// ---------------------------------------------------------------- pictures

int TSikaku::LoadImageFile(TMixStream* container, const AnsiString& path)
{
    return AddPictureFile(container, path);
}

void TSikaku::BindPicture(int base, const AnsiString& folder, TMixStream* container, TStringList* loaded,
                          bool allowLoad)
{
    WillChange();
    // The result overwrites imageIndex whatever it held before. A caller that wants to keep an
    // existing picture must test for it first, as LoadMissingTextureImage does.
    imageIndex = BindPictureFile(fileName, folder, base, container, loaded, allowLoad);
}

void TSikaku::LoadTextureImage(const AnsiString& folder, TMixStream* container, TStringList* loaded,
                               bool allowLoad)
{
    // Base 0 makes positions in the loaded list equal to store indexes.
    BindPicture(0, folder, container, loaded, allowLoad);
}

void TSikaku::LoadMissingTextureImage(int base, const AnsiString& folder, TMixStream* container,
                                      TStringList* loaded, bool allowLoad)
{
    // Index 0 is a valid picture, so only a negative index counts as unbound. Returning here also
    // skips WillChange for figures that already have their picture.
    if (imageIndex >= 0)
        return;
    BindPicture(base, folder, container, loaded, allowLoad);
}
