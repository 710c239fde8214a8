#pragma once
// The message of a save that could not write its file where the user named
// it (a folder that is not there or takes no files, a name that is no
// file): the file named, the same for every kind of file the program saves.

#include "platform/encoding.h"
#include "platform/prompter.h"

inline void ShowNotSaved(const AnsiString& path)
{
    ShowMessage(Sjis(u8"[ ") + path + Sjis(u8" ]\nに保存できませんでした。"));
}
