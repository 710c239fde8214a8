#pragma once
// The sixteen value lists that the option bar's boxes drop down. Eleven are
// kept in the ini file's section [OptionList] (comma text, one key a list):
// read when the bar is made, written back when it goes, so that the rotations
// the user used and lists edited by hand in the file carry over between runs.

#include "platform/ansistring.h"
#include "platform/stringlist.h"

#include <string_view>

inline constexpr const char* kOptionListSection = "OptionList";

struct TOptionValueLists {
    TStringList listEditRotate;
    TStringList listEditScaleX;
    TStringList listEditScaleY;
    TStringList listEditDx;
    TStringList listEditDy;
    TStringList listFontW;
    TStringList listFontD;
    TStringList PrintZoomList;
    TStringList listBoxWidth;
    TStringList listBoxEdgeR;
    TStringList BoxPointCountList;
    TStringList BoxPositionList;
    TStringList BoxPositionList2;  // built, offered by no box
    TStringList DirectionList;     // built, offered by no box
    TStringList listTexWidth;
    TStringList listTextForm1;

    // Fills the lists with their built-in entries, then replaces each saved
    // list by its non-empty value in the ini file.
    void InitValueLists(const AnsiString& iniFileName);
    // Writes the saved lists into the ini file, one key at a time.
    void SaveValueLists(const AnsiString& iniFileName) const;

    // Replaces the list's entries by the key's comma text when that is not
    // empty; a missing file, section or key leaves the list.
    static void ReadValueList(const AnsiString& iniFileName, std::string_view key, TStringList& list);
    // Writes the list's comma text under the key and the file to disk at once,
    // keeping the file's other sections. False when the file was not written.
    static bool WriteValueList(const AnsiString& iniFileName, std::string_view key, const TStringList& list);

    // The saved lists with their keys, in the order they are read and written.
    struct Saved {
        const char* key;
        TStringList TOptionValueLists::*list;
    };
    static const Saved kSaved[11];
};
