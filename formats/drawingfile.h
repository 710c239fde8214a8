#pragma once
// A foreign drawing file read whole, as the foreign readers take it.

#include "platform/ansistring.h"

#include <string>

// The file's bytes. A file that is not there fails silently: whoever named
// it tells the user, or starts a new drawing in its place. One that is there
// but cannot be read fails with the warning beep. Whether it is there is
// asked only once the read has failed, so that a file that opens is never
// looked up twice.
bool ReadDrawingFile(const AnsiString& path, std::string& bytes);
