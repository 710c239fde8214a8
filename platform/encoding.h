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

QString Cp932ToQString(std::string_view cp932);
AnsiString QStringToCp932(const QString& text);

// A CP932 string from a UTF-8 literal in the source: Sjis(u8"図形").
AnsiString Sjis(std::u8string_view utf8);
AnsiString Sjis(std::string_view utf8);
inline AnsiString Sjis(const char8_t* utf8) { return Sjis(std::u8string_view(utf8)); }
inline AnsiString Sjis(const char* utf8) { return Sjis(std::string_view(utf8)); }
