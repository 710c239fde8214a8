/*
 * Holds an indexed table of named colours, loads and saves it, and turns a figure's colour index
 * into a colour. LoadDefault fills the table from the settings file when that can be read and from
 * the built-in list otherwise. Entry 0 is white either way and is never written: SaveToFile starts
 * at entry 1 and LoadDefault puts entry 0 back, so indexes survive a round trip. The chosen pen,
 * brush and font indexes are kept beside the table and are not part of the file.
 */
#include "render/palette.h"
#include "render/canvasrecords.h"
#include "geometry/splitters.h"
#include "platform/files.h"
#include "platform/stringlist.h"
#include "platform/deffolder.h"

namespace {

// One row of the table below, whose length is fixed by kBuiltInCount: a surplus row fails to
// compile, while a missing one leaves a last row with a null name.
struct BuiltInColor {
    const char* name;
    int red, green, blue;
};

// The names are stored exactly as they stand here, the two "Brown"s, the
// lower-case "blue" and the second "White" (the default brush) included.
constexpr BuiltInColor kBuiltInColors[TDPalette::kBuiltInCount] = {
    {"White", 255, 255, 255},        {"LightSkyBlue", 135, 206, 250}, {"PeachPuff", 255, 218, 185},
    {"Orchid", 218, 112, 214},       {"Goldenrod", 218, 165, 32},     {"DarkGreen", 0, 100, 0},
    {"Brown", 165, 42, 42},          {"SpringGreen", 0, 255, 127},    {"WhiteSmoke", 245, 245, 245},
    {"Black", 0, 0, 0},              {"Brown", 153, 51, 0},           {"Olive Green", 51, 51, 0},
    {"Dark Green", 0, 51, 0},        {"Dark Teal", 0, 51, 102},       {"Dark blue", 0, 0, 128},
    {"Indigo", 51, 51, 153},         {"Gray-80%", 51, 51, 51},        {"Dark Red", 128, 0, 0},
    {"Orange", 255, 102, 0},         {"Dark Yellow", 128, 128, 0},    {"Green", 0, 128, 0},
    {"Teal", 0, 128, 128},           {"blue", 0, 0, 255},             {"Blue-Gray", 102, 102, 153},
    {"Gray-50%", 128, 128, 128},     {"Red", 255, 0, 0},              {"Light Orange", 255, 153, 0},
    {"Lime", 153, 204, 0},           {"Sea Green", 51, 153, 102},     {"Aqua", 51, 204, 204},
    {"Light Blue", 51, 102, 255},    {"Violet", 128, 0, 128},         {"Grey-40%", 150, 150, 150},
    {"Pink", 255, 0, 255},           {"Gold", 255, 204, 0},           {"Yellow", 255, 255, 0},
    {"Bright Green", 0, 255, 0},     {"Turquoise", 0, 255, 255},      {"Sky Blue", 0, 204, 255},
    {"Plum", 153, 51, 102},          {"Gray-25%", 192, 192, 192},     {"Rose", 255, 153, 204},
    {"Tan", 255, 204, 153},          {"Light Yellow", 255, 255, 153}, {"Light Green", 204, 255, 204},
    {"Light Turquoise", 204, 255, 255}, {"Pale Blue", 153, 204, 255}, {"Lavender", 204, 153, 255},
    {"White", 255, 255, 255},
};

bool ValidIndex(int index, int count)
{
    return index >= 0 && index < count;
}

// The reader splits at commas outside quotes and drops blanks outside
// quotes, so a name holding a blank, a comma or a quote is written between
// double quotes, every quote character doubled (the reader turns any doubled
// quote character into one double quote).
AnsiString QuotedName(const AnsiString& name)
{
    bool needsQuotes = false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // A double-byte character is stepped over whole, so its second byte is never tested as a
        // separator or quote. A lead byte at the very end has no partner and is treated as a
        // single character.
        if (IsLeadByte(c) && i + 1 < name.size()) {
            ++i;
            continue;
        }
        // The comparison also catches tabs and other control characters. It needs the unsigned
        // type: as negative chars, bytes from 0x80 up would count as blanks.
        if (c <= ' ' || c == ',' || c == '"' || c == '\'')
            needsQuotes = true;
    }
    if (!needsQuotes)
        return name;
    AnsiString quoted = "\"";
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsLeadByte(c) && i + 1 < name.size()) {
            quoted += name.substr(i, 2);
            ++i;
            continue;
        }
        // The name 5" pipe is written as "5"" pipe", while Dark Red only gains the outer quotes.
        if (c == '"' || c == '\'')
            quoted += c;
        quoted += static_cast<char>(c);
    }
    quoted += '"';
    return quoted;
}

}  // namespace

TDPalette::TDPalette()
{
    LoadDefault();
    // These are assigned directly, without the setters' range check, so a short palette file does
    // not change the defaults; GetColor answers white for an index past the end.
    PenIndex = kDefaultPenIndex;
    BrushIndex = kDefaultBrushIndex;
    FontIndex = kDefaultFontIndex;
}

TDPalette::TDPalette(const TDPalette& source) = default;
TDPalette& TDPalette::operator=(const TDPalette& source) = default;
TDPalette::~TDPalette() = default;

std::unique_ptr<TDPalette> TDPalette::Clone() const
{
    return std::make_unique<TDPalette>(*this);
}

TColor TDPalette::GetColor(int index) const
{
    return ValidIndex(index, Count()) ? entries_[static_cast<size_t>(index)].Color : clWhite;
}

AnsiString TDPalette::GetName(int index) const
{
    return ValidIndex(index, Count()) ? entries_[static_cast<size_t>(index)].Name : AnsiString();
}

void TDPalette::SetColor(int index, TColor color)
{
    if (ValidIndex(index, Count()))
        entries_[static_cast<size_t>(index)].Color = color;
}

void TDPalette::Add(const AnsiString& name, TColor color)
{
    entries_.push_back(TWebColor{name, color});
}

int TDPalette::IndexOfColor(TColor color) const
{
    // Only the colour searched for is reduced to plain RGB; the entries are compared as they are
    // stored.
    const TColor plain = ColorToRGB(color);
    // The search skips entry 0 and takes the first match, so RGB 255, 255, 255 in the built-in
    // table finds its last row, the second "White".
    for (int i = 1; i < Count(); ++i)
        if (entries_[static_cast<size_t>(i)].Color == plain)
            return i;
    return -1;
}

void TDPalette::SetPenIndex(int index)
{
    // An index out of range is ignored and the previous choice stays; the brush and font setters
    // work the same way.
    if (ValidIndex(index, Count()))
        PenIndex = index;
}

void TDPalette::SetBrushIndex(int index)
{
    if (ValidIndex(index, Count()))
        BrushIndex = index;
}

void TDPalette::SetFontIndex(int index)
{
    if (ValidIndex(index, Count()))
        FontIndex = index;
}

void TDPalette::LoadDefault()
{
    entries_.clear();
    const AnsiString fileName = PaletteFileName();
    TStringList lines;
    if (FileExists(fileName) && lines.LoadFromFile(fileName)) {
        // The file does not contain entry 0, so it is added first and the first usable line
        // becomes entry 1.
        Add("White", clWhite);
        TAsciiCharSet delimiters;
        CsvDelimiterSet(delimiters);
        TStringList fields;
        for (int i = 0; i < lines.Count(); ++i) {
            SplitCsvText(delimiters, lines[i], &fields);
            // A line without a colour, or with a colour that is no plain RGB
            // value, is left out; the lines the program writes never are so.
            TColor color = 0;
            if (fields.Count() < 2 || !TryStringToColor(fields[1], color))
                continue;
            // Conversion comes before the test, so that a colour which ColorToRGB can turn into a
            // plain value is still accepted.
            color = ColorToRGB(color);
            if (!IsPlainColor(color))
                continue;
            Add(fields[0], color);
        }
        // A file that could be read is final even if none of its lines was usable: the palette
        // then holds just the white entry, and the built-in colours are not added.
        return;
    }
    for (const BuiltInColor& c : kBuiltInColors)
        Add(c.name, RgbToColor(c.red, c.green, c.blue));
}

bool TDPalette::SaveToFile() const
{
    // The safe save replaces the file only once the new one is whole, so an
    // old palette is never lost to a failed write.
    TStringList lines;
    for (int i = 1; i < Count(); ++i) {
        const TWebColor& e = entries_[static_cast<size_t>(i)];
        lines.Add(QuotedName(e.Name) + "," + ColorToString(e.Color));
    }
    return lines.SaveToFile(PaletteFileName());
}

AnsiString PaletteFileName()
{
    return TDefFolder::GetSettingsFolder() + "/" + ProgramStem() + ".rgb";
}

bool DeletePaletteFile()
{
    const AnsiString fileName = PaletteFileName();
    // False also means there was no file to delete. A palette in memory keeps its colours until
    // LoadDefault runs again, which then uses the built-in table.
    return FileExists(fileName) && DeleteFile(fileName);
}

TColor ResolvePaletteColor(const TDPalette* palette, int index, TColor rgb, TColor background)
{
    // The order of the tests matters: negative and literal indexes must be settled before the
    // remainder is taken, and the check for an empty palette prevents a division by zero.
    if (index < 0)
        return background;
    if (index == kLiteralColorIndex)
        return rgb;
    if (palette == nullptr || palette->Count() < 1)
        return clWhite;
    // An index past the end wraps round instead of turning white: with 49 entries, index 50 gives
    // entry 1.
    return palette->GetColor(index % palette->Count());
}
