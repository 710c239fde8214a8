#pragma once
#include <string>

// The system's strings: bytes in code page 932 (Shift-JIS as Windows has it).
// They stay bytes inside the program so that byte counts and lead bytes behave
// as the stored files expect; conversion happens only at the edges.
using AnsiString = std::string;

// True for a byte that starts a double-byte character in code page 932.
bool IsLeadByte(unsigned char c);
