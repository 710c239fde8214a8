#pragma once
// The messages of a save that failed, by its cause. A file that could not
// be made or written where it was to go (a folder that is not there or
// takes no files, a name that is no file, a device that fails) is named,
// the same for every kind of file the program saves; a file that ran out
// of room says the disk may be full.

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/prompter.h"

inline void ShowNotSaved(const AnsiString& path)
{
    ShowMessage(Sjis(u8"[ ") + path + Sjis(u8" ]\nに保存できませんでした。"));
}

inline void ShowDiskFull()
{
    ShowMessage(Sjis(u8"ファイル作成を失敗しました\nディスク容量が足りない可能性があります。"));
}

// The message of the failed save of the file at path through the stream.
inline void ShowSaveFailed(const AnsiString& path, const SafeSaveStream& file)
{
    if (file.OutOfRoom())
        ShowDiskFull();
    else
        ShowNotSaved(path);
}
