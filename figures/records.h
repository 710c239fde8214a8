#pragma once
// The value formats and line forms shared by every figure record of the
// native text. A record is a tag line, key lines and nested lists, all at the
// indent the caller gives (a run of TABs); list rows are one TAB deeper.

#include "platform/ansistring.h"
#include "platform/recordwriter.h"
#include "platform/stringlist.h"

#include <cstdint>
#include <string_view>

// ------------------------------------------------------------------ writing
// Each line goes straight into the writer's buffer; the indent is copied in
// as it stands, never joined into a string of its own.

// indent + "/" + tag ("/line").
void WriteTagLine(TRecordWriter* out, std::string_view indent, std::string_view tag);
// indent + "." + key + "=" + value. A CR or LF in the value is written as a
// blank: the record is read line by line.
void WriteKeyLine(TRecordWriter* out, std::string_view indent, std::string_view key,
                  std::string_view value);
// A nested list: indent + "." + name + " {", each row at indent + TAB, then
// indent + "}" (line breaks in rows as in WriteKeyLine). No empty line
// inside or after it.
void WriteListLines(TRecordWriter* out, std::string_view indent, std::string_view name,
                    const TStringList& rows);
// The same list in parts, for rows built without a string each: the list
// line, one row (indent + TAB + row), the closing line.
void WriteListOpen(TRecordWriter* out, std::string_view indent, std::string_view name);
void WriteListRow(TRecordWriter* out, std::string_view indent, std::string_view row);
void WriteListClose(TRecordWriter* out, std::string_view indent);
// A row of two reals, "x,y", at indent + TAB.
void WriteRealPairRow(TRecordWriter* out, std::string_view indent, double x, double y);

// Value texts.
// Real: general format, at most 15 significant digits, "." decimal point
// (0.00001 -> "1E-5").
AnsiString RealText(double value);
// Signed integer in decimal ("-1").
AnsiString SignedText(std::int32_t value);
// The 32-bit pattern as unsigned decimal (-1 -> "4294967295").
AnsiString UnsignedText(std::int32_t value);
// Flag: "1" when non-zero, else "0".
AnsiString FlagText(std::uint8_t value);

// Shorthands for a key line with a value of these formats.
void WriteRealKey(TRecordWriter* out, std::string_view indent, std::string_view key, double value);
void WriteSignedKey(TRecordWriter* out, std::string_view indent, std::string_view key,
                    std::int32_t value);
void WriteUnsignedKey(TRecordWriter* out, std::string_view indent, std::string_view key,
                      std::int32_t value);
void WriteFlagKey(TRecordWriter* out, std::string_view indent, std::string_view key,
                  std::uint8_t value);

// ------------------------------------------------------------------ reading

// A record key compared with exact case. Texts of different lengths differ
// at once: a record's key line is tested against a figure's whole key list.
inline bool KeyIs(std::string_view key, std::string_view name)
{
    return key == name;
}
// A record key compared without ASCII case; the lengths first, since most
// keys of a record differ in length from the one asked for.
inline bool KeyIsAnyCase(std::string_view key, std::string_view name)
{
    return key.size() == name.size() && SameText(key, name);
}
// Each reader gives its fallback for a text that is not a complete number,
// and for one longer than kLongestNumberText (platform/numtext.h) at once.

// A decimal real ("1.5", "-2", "1E-5").
double ReadReal(std::string_view text, double fallback);
// A 32-bit signed integer (decimal, or hexadecimal after "$" or "0x").
std::int32_t ReadInt(std::string_view text, std::int32_t fallback);
// An integer of which the low 8 bits are kept (300 -> 44); the fallback is
// taken whole.
std::uint8_t ReadByte(std::string_view text, std::uint8_t fallback);
// True only when the integer read is exactly 1 (2 reads as false).
bool ReadFlag(std::string_view text, bool fallback);
// A real truncated toward zero to an integer (clamped to the int32 range).
std::int32_t ReadTruncated(std::string_view text, double fallback);
// Through the expression calculator: thousands commas, blanks, a trailing
// "%" and formulas are accepted; anything it rejects, and a text longer
// than kLongestNumberText, gives 0.
double ReadExpression(std::string_view text);

// A picture index read from a figure file ("ii"): an index of 0 or more
// moves past the imageBase pictures the document held before; a negative or
// unreadable one gives -1 (no picture).
std::int32_t ReadImportedImageIndex(std::string_view text, std::int32_t imageBase);
