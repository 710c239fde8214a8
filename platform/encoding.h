#pragma once
#include "platform/ansistring.h"
#include <QString>
#include <string>
#include <string_view>

// Conversions between the system's CP932 strings and the outside world
// (UTF-8 files and paths, Qt's UTF-16 strings). They never fail: bytes that
// are not CP932 become U+FFFD, and characters that CP932 cannot hold become
// "?".

std::string Cp932ToUtf8(std::string_view cp932);
AnsiString Utf8ToCp932(std::string_view utf8);

// The same, except that a character that would not come back as itself
// from CP932 (one CP932 lacks, one it gives back as another, a malformed
// sequence) becomes mark rather than "?": a mark that is no CP932 text
// (0x80) makes such a text stand apart from every text that converts
// exactly.
AnsiString Utf8ToCp932Marking(std::string_view utf8, char mark);
// Whether every byte belongs to a CP932 character.
bool IsCp932Text(std::string_view cp932);

QString Cp932ToQString(std::string_view cp932);
AnsiString QStringToCp932(const QString& text);

// A CP932 string from a UTF-8 literal in the source: Sjis(u8"図形").
AnsiString Sjis(std::u8string_view utf8);
AnsiString Sjis(std::string_view utf8);
inline AnsiString Sjis(const char8_t* utf8) { return Sjis(std::u8string_view(utf8)); }
inline AnsiString Sjis(const char* utf8) { return Sjis(std::string_view(utf8)); }
