// The Bezier path figure's record "/path" with its ".d" node list, and the
// copies of its picture into figure files and pasted documents.

#include "figures/dpath.h"

#include "figures/figurepictures.h"
#include "figures/records.h"
#include "platform/numtext.h"

#include <string_view>
#include <vector>

// Turns the figure into record text and back, a key or a node row at a time. Reading sends each
// key through a reader shared with other picture figures, which gets this figure's own key handler
// as a callback; node rows are split at their commas. Writing puts out the figure's own keys, then
// the common part, then the node list in the form the row parser accepts. The picture index is a
// parameter of the writer, so an export can record another index without changing the figure.
bool TDPath::ParseNodeRow(std::string_view row, TDPointInfo& node)
{
    // A row without a comma is refused before node is touched.
    if (row.find(',') == std::string_view::npos)
        return false;
    std::vector<AnsiString> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = row.find(',', start);
        // For the last field comma is npos, and substr cuts the oversized length at the end of the
        // row.
        fields.push_back(Trim(row.substr(start, comma - start)));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    node = TDPointInfo{};
    const AnsiString letter = UpperCase(fields[0]);
    // A letter other than L or C, or an empty field, makes a move node. The row "c, 3.5, 2, z"
    // gives kind 2 at (3.5, 2) with the closing flag set; a missing coordinate becomes 0.
    node.kind = letter == "L" ? 1 : letter == "C" ? 2 : 0;
    node.x = fields.size() > 1 ? ReadReal(fields[1], 0.0) : 0.0;
    node.y = fields.size() > 2 ? ReadReal(fields[2], 0.0) : 0.0;
    node.closeFlag = fields.size() > 3 && UpperCase(fields[3]) == "Z" ? 1 : 0;
    return true;
}

bool TDPath::AddNodeRow(const AnsiString& row)
{
    WillChange();
    TDPointInfo node;
    if (!ParseNodeRow(row, node))
        return false;
    AddNode(node);
    return true;
}

// The keys match those in WriteRecord, so a rename has to be made in both; a key with no branch is
// ignored. The remainder by 256 turns an "ap" of 300 into 44 and 256 into 0.
void TDPath::ReadOwnKey(const AnsiString& k, const AnsiString& value)
{
    // Only the number 1 sets a flag; 0, 2 or -1 clear it.
    auto flag = [&](std::uint8_t& field) { field = ReadInt(value, 1) == 1 ? 1 : 0; };
    if (k == "tw")
        textureWidth = ReadReal(value, 0.0);
    else if (k == "th")
        textureHeight = ReadReal(value, 0.0);
    else if (k == "ta")
        textureAngle = ReadReal(value, 0.0);
    else if (k == "ox")
        textureOffsetX = ReadReal(value, 0.0);
    else if (k == "oy")
        textureOffsetY = ReadReal(value, 0.0);
    else if (k == "ap")
        alpha = ReadInt(value, 255) % 256;
    else if (k == "cflg")
        flag(closed);
    else if (k == "fflg")
        flag(filled);
    else if (k == "oflg")
        flag(outlined);
    else if (k == "gflg")
        flag(opaquePicture);
    else if (k == "iflg")
        flag(fullPicture);
    else if (k == "filename")
        fileName = value;
    else if (k == "gc1")
        gradationColor1 = ReadInt(value, 0);
    else if (k == "gc2")
        gradationColor2 = ReadInt(value, 0);
    else if (k == "gk")
        gradationKind = ReadInt(value, 0);
}

void TDPath::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    ReadPictureFigureKey(*this, key, value, nullptr,
                         [this](const AnsiString& k, const AnsiString& v) { ReadOwnKey(k, v); });
}

// Takes the same route as ReadProperty, but hands the shared reader an image base where that one
// passes null.
void TDPath::ReadImportProperty(std::string_view key, std::string_view value, int imageBase)
{
    WillChange();
    ReadPictureFigureKey(*this, key, value, &imageBase,
                         [this](const AnsiString& k, const AnsiString& v) { ReadOwnKey(k, v); });
}

void TDPath::WriteRecord(TRecordWriter* out, const AnsiString& indent, std::int32_t imageIndexValue) const
{
    if (out == nullptr)
        return;
    WriteTagLine(out, indent, "path");
    WriteRealKey(out, indent, "tw", textureWidth);
    WriteRealKey(out, indent, "th", textureHeight);
    WriteRealKey(out, indent, "ta", textureAngle);
    WriteRealKey(out, indent, "ox", textureOffsetX);
    WriteRealKey(out, indent, "oy", textureOffsetY);
    WriteSignedKey(out, indent, "ii", imageIndexValue);
    WriteSignedKey(out, indent, "ap", alpha);
    WriteFlagKey(out, indent, "cflg", closed);
    WriteFlagKey(out, indent, "fflg", filled);
    WriteFlagKey(out, indent, "oflg", outlined);
    WriteFlagKey(out, indent, "gflg", opaquePicture);
    WriteFlagKey(out, indent, "iflg", fullPicture);
    WriteKeyLine(out, indent, "filename", fileName);
    WriteSignedKey(out, indent, "gc1", gradationColor1);
    WriteSignedKey(out, indent, "gc2", gradationColor2);
    WriteSignedKey(out, indent, "gk", gradationKind);
    // Comes last, so that the node list ends the record, after the keys above.
    WriteCommon(out, indent);
}

void TDPath::WriteCommon(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    TZukei::WriteCommon(out, indent);
    WriteListOpen(out, indent, "d");
    for (const TDPointInfo& n : nodes) {
        // "L,x,y" with ",Z" on a closing node, built in place.
        char* p = out->BeginLine(indent.size() + 7 + 2 * kFloatTextMax);
        // The line is built straight through p, so the size asked for must cover it: tab, letter,
        // three commas and Z take 6 of the 7 extra characters, and each coordinate has
        // kFloatTextMax. A further field needs more room.
        p = TRecordWriter::Put(p, indent);
        *p++ = '\t';
        *p++ = n.kind == 1 ? 'L' : n.kind == 2 ? 'C' : 'M';
        *p++ = ',';
        p = FloatToChars(p, n.x);
        *p++ = ',';
        p = FloatToChars(p, n.y);
        if (n.closeFlag != 0) {
            *p++ = ',';
            *p++ = 'Z';
        }
        out->EndLine(p);
    }
    WriteListClose(out, indent);
}

void TDPath::Write(TRecordWriter* out, const AnsiString& indent) const
{
    WriteRecord(out, indent, imageIndex);
}

void TDPath::WriteExport(TRecordWriter* out, const AnsiString& indent, TMixStream* sourceImages,
                         TMixStream* targetImages, TRecordWriter*, TStringList* imageMap) const
{
    // The exported index goes only into the record; imageIndex keeps its value.
    WriteRecord(out, indent, ExportPictureIndex(imageIndex, sourceImages, targetImages, imageMap));
}

void TDPath::PasteImages(TMixStream* source, TMixStream* target, TStringList*)
{
    WillChange();
    // Here the figure itself takes the new index, which is why WillChange runs first.
    imageIndex = PastePictureIndex(imageIndex, source, target);
}
