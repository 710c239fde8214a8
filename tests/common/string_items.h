#pragma once
// A string list as a vector and back, so that tests compare whole lists.
#include "platform/stringlist.h"
#include <vector>

namespace string_items {

inline std::vector<AnsiString> Items(const TStringList& list)
{
    std::vector<AnsiString> r;
    for (int i = 0; i < list.Count(); ++i)
        r.push_back(list[i]);
    return r;
}

inline TStringList ListOf(const std::vector<AnsiString>& items)
{
    TStringList list;
    for (const AnsiString& s : items)
        list.Add(s);
    return list;
}

}  // namespace string_items
