/*
 * Keeps values that macros save in the ini file "macro.val", numbers in one section and texts in
 * another. The store holds nothing but the path: each save or load opens the file anew, and a save
 * writes it back at once. Saves check the key and the text first, so a refused one leaves the file
 * untouched.
 */
#include "macro/valuestore.h"

#include "platform/inifile.h"
#include "platform/encoding.h"
#include "platform/numtext.h"

#include <utility>

namespace {

constexpr const char* kNumbers = "VAL";
constexpr const char* kTexts = "TEXT";

bool HasLineBreak(const AnsiString& text)
{
    return text.find_first_of("\r\n") != AnsiString::npos;
}

}  // namespace

AnsiString StoreRefusalMessage(std::string_view command, TStoreRefusal refusal)
{
    switch (refusal) {
    case TStoreRefusal::Key: return AnsiString(command) + Sjis(u8"第1引数エラー");
    case TStoreRefusal::Text: return AnsiString(command) + Sjis(u8"第2引数エラー");
    default: return AnsiString();
    }
}

TValueStore::TValueStore(AnsiString folder) : fileName_(std::move(folder) + "/macro.val") {}

bool TValueStore::KeyFits(const AnsiString& key)
{
    // The ini file trims the names it reads, so the first byte that counts
    // is the first one after the blanks.
    const std::string_view trimmed = TrimView(key);
    // An = would end the name early, and a line break would split the entry.
    if (key.find('=') != AnsiString::npos || HasLineBreak(key))
        return false;
    // A leading [ or ; would make the line a section heading or a comment; further in they do no
    // harm, so "a;b" fits.
    return trimmed.empty() || (trimmed.front() != '[' && trimmed.front() != ';');
}

bool TValueStore::TextFits(const AnsiString& text) { return !HasLineBreak(text); }

TStoreRefusal TValueStore::SaveNumber(const AnsiString& key, double value) const
{
    if (!KeyFits(key))
        return TStoreRefusal::Key;
    TMemIniFile ini(fileName_);
    // Rounded to float precision: 16777217 is saved as 16777216.
    ini.WriteString(kNumbers, key, FloatToStr(double(float(value))));
    ini.UpdateFile();
    return TStoreRefusal::None;
}

TStoreRefusal TValueStore::SaveText(const AnsiString& key, const AnsiString& text) const
{
    if (!KeyFits(key))
        return TStoreRefusal::Key;
    if (!TextFits(text))
        return TStoreRefusal::Text;
    TMemIniFile ini(fileName_);
    ini.WriteString(kTexts, key, text);
    ini.UpdateFile();
    return TStoreRefusal::None;
}

double TValueStore::LoadNumber(const AnsiString& key, double fallback) const
{
    const TMemIniFile ini(fileName_);
    double value = 0.0;
    if (TryStrToFloat(ini.ReadString(kNumbers, key, AnsiString()), value))
        return value;
    // Also reached when the entry is no number. The fallback is rounded as a saved number would
    // be.
    return double(float(fallback));
}

AnsiString TValueStore::LoadText(const AnsiString& key, const AnsiString& fallback) const
{
    const TMemIniFile ini(fileName_);
    return ini.ReadString(kTexts, key, fallback);
}
