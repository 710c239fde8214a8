#pragma once
#include "platform/ansistring.h"
#include "platform/colortext.h"
#include <memory>
#include <vector>

// One named colour of a palette.
struct TWebColor {
    AnsiString Name;
    TColor Color = clBlack;
};

// The list of named colours that colour indices refer to. Every palette is
// loaded from the user's palette file in the settings folder ("kuvo.rgb") when
// there is one, else from the 49 built-in colours. Entry 0 is always "White".
//
// GetColor answers the colour of an index and white outside the list; it
// applies no modulo and knows nothing of the literal-colour index or of
// negative background indices: those rules are the canvases', and stand in
// ResolvePaletteColor below.
class TDPalette {
public:
    // Loads the palette (LoadDefault); pen, brush and font indices 9, 48, 9,
    // whatever the number of entries.
    TDPalette();
    // Copies every entry and the three indices.
    TDPalette(const TDPalette& source);
    TDPalette& operator=(const TDPalette& source);
    virtual ~TDPalette();

    virtual std::unique_ptr<TDPalette> Clone() const;

    const std::vector<TWebColor>& Entries() const { return entries_; }
    int Count() const { return static_cast<int>(entries_.size()); }

    // White when the index is negative or not below Count().
    TColor GetColor(int index) const;
    // Empty outside the list.
    AnsiString GetName(int index) const;
    // Changes an existing entry's colour; nothing outside the list.
    void SetColor(int index, TColor color);
    void Add(const AnsiString& name, TColor color);
    // The first index from 1 on whose colour equals the colour as a plain RGB
    // value (system colours resolved); -1 when none. Never 0.
    int IndexOfColor(TColor color) const;

    // Each sets its index when 0 <= index < Count(), else changes nothing.
    void SetPenIndex(int index);
    void SetBrushIndex(int index);
    void SetFontIndex(int index);

    // Replaces the entries: "White" and the lines of the palette file when it
    // exists, else the built-in colours.
    void LoadDefault();
    // Writes the entries from index 1 on to the palette file, one
    // "name,colour text" line each. False when the file was not written; an
    // existing file is then left as it was.
    bool SaveToFile() const;

    // The current colour indices; a new canvas paints with pen and brush.
    int PenIndex = 9;
    int BrushIndex = 48;
    int FontIndex = 9;

    static constexpr int kBuiltInCount = 49;
    static constexpr int kDefaultPenIndex = 9;
    static constexpr int kDefaultBrushIndex = 48;
    static constexpr int kDefaultFontIndex = 9;

private:
    std::vector<TWebColor> entries_;
};

// The colour every canvas paints for a figure's (index, rgb) pair: a negative
// index the background colour, kLiteralColorIndex the literal rgb, any other
// index the palette colour at index modulo the palette size (white without a
// palette or with an empty one).
TColor ResolvePaletteColor(const TDPalette* palette, int index, TColor rgb, TColor background);

// The palette file: the settings folder, "/", the program's name and ".rgb".
AnsiString PaletteFileName();
// Deletes the palette file so that the next palette built takes the built-in
// colours. False when there was no file to delete.
bool DeletePaletteFile();
