/*
 * Reads a whole file, beeping only when an existing one cannot be read.
 */
#include "formats/drawingfile.h"

#include "platform/beep.h"
#include "platform/files.h"

bool ReadDrawingFile(const AnsiString& path, std::string& bytes)
{
    if (ReadWholeFile(path, bytes))
        return true;
    if (FileExists(path))
        Beep();
    return false;
}
