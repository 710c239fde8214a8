#pragma once
// The value store "macro.val": numbers (section "VAL") and texts (section
// "TEXT") that macros keep between runs and between sessions. Every
// operation reads the file anew and every save writes it back whole (the
// safe save), so that two windows' macros see each other's values at once.
// Keys match without regard to case; other sections stay as they are.

#include "platform/ansistring.h"

#include <string_view>

// Why a save wrote nothing: the file could not hold the key or the text as
// it is (an ini line ends a key at "=", takes ";k" for a comment and "[k"
// for a section, and a line break for the line's end).
enum class TStoreRefusal { None, Key, Text };

// The argument error a command ends its run with for a refusal
// ("save_to_val第1引数エラー" for a key, "save_to_text第2引数エラー" for a
// text); empty for none.
AnsiString StoreRefusalMessage(std::string_view command, TStoreRefusal refusal);

class TValueStore {
public:
    // folder: the settings folder, whose "macro.val" is the store.
    explicit TValueStore(AnsiString folder);
    const AnsiString& FileName() const { return fileName_; }

    // The number narrowed to single precision, written with 15 significant
    // digits (0.1 as 0.100000001490116).
    TStoreRefusal SaveNumber(const AnsiString& key, double value) const;
    TStoreRefusal SaveText(const AnsiString& key, const AnsiString& text) const;
    // The stored number, or the fallback narrowed to single precision when
    // the key is missing or holds no number.
    double LoadNumber(const AnsiString& key, double fallback) const;
    AnsiString LoadText(const AnsiString& key, const AnsiString& fallback) const;

    static bool KeyFits(const AnsiString& key);
    static bool TextFits(const AnsiString& text);

private:
    AnsiString fileName_;
};
