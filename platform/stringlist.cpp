/*
 * Keeps an ordered list of strings with object pointers and converts it to and from lines,
 * delimited fields and files. An index given by a caller is range-checked before the items are
 * touched. In sorted mode Find supplies both the duplicate check and the insertion place, while
 * calls that choose a position themselves are refused. The parsers build their result aside and
 * only then replace the items; on a sorted list these go in through Add, so order and duplicate
 * handling hold for parsed content too.
 */
#include "platform/stringlist.h"
#include <utility>
#include "platform/exception.h"
#include "platform/files.h"

#include <algorithm>
#include <string>

void TStringList::CheckIndex(int index) const
{
    // This must come before any items_[index]: an empty list may have no store behind it to index,
    // and a negative index would turn into a huge size_t.
    if (index < 0 || index >= Count())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStringList::CheckUnsorted() const
{
    // A position chosen by the caller could break the order that the binary search in Find depends
    // on.
    if (sorted_)
        throw EStringListError("Operation not allowed on sorted list");
}

void TStringList::InsertItem(int index, AnsiString s, void* object)
{
    if (index == Count())
        items_.push_back(Item{std::move(s), object});
    else
        items_.insert(items_.begin() + index, Item{std::move(s), object});
}

int TStringList::Add(AnsiString s)
{
    if (!sorted_) {
        items_.push_back(Item{std::move(s), nullptr});
        return Count() - 1;
    }
    return AddObject(std::move(s), nullptr);
}

int TStringList::AddObject(AnsiString s, void* object)
{
    // An unsorted list keeps this index and appends. On a sorted list Find overwrites it with the
    // place of the match or of the insertion; under dupAccept that is the first equal item, so the
    // new one goes in front of its equals.
    int index = Count();
    if (sorted_ && Find(s, index)) {
        switch (duplicates_) {
        case TDuplicates::dupIgnore:
            return index;
        case TDuplicates::dupError:
            throw EStringListError("String list does not allow duplicates");
        case TDuplicates::dupAccept:
            break;
        }
    }
    InsertItem(index, std::move(s), object);
    return index;
}

void TStringList::AddStrings(const TStringList& other)
{
    const Items copy = other.items_;  // other may be this list
    for (const Item& item : copy)
        AddObject(item.text, item.object);
}

void TStringList::Insert(int index, const AnsiString& s)
{
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int index, const AnsiString& s, void* object)
{
    CheckUnsorted();
    // CheckIndex would not do here: an index equal to Count() is valid and appends.
    if (index < 0 || index > Count())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    InsertItem(index, s, object);
}

void TStringList::Delete(int index)
{
    // Allowed on a sorted list too, since removing an item leaves the rest in order.
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

void TStringList::Clear()
{
    items_.clear();
}

void TStringList::Exchange(int a, int b)
{
    CheckUnsorted();
    CheckIndex(a);
    CheckIndex(b);
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

void TStringList::Move(int from, int to)
{
    CheckUnsorted();
    CheckIndex(from);
    CheckIndex(to);
    // The target index counts in the list after the removal: moving 0 to 2 in A, B, C leaves B, C
    // and then inserts at 2, giving B, C, A. As CheckIndex has passed, the target is at most the
    // end of the shortened list.
    Item item = std::move(items_[static_cast<size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
}

AnsiString& TStringList::operator[](int index)
{
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].text;
}

const AnsiString& TStringList::operator[](int index) const
{
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].text;
}

const AnsiString& TStringList::Strings(int index) const
{
    return (*this)[index];
}

void TStringList::SetStrings(int index, const AnsiString& s)
{
    CheckIndex(index);
    items_[static_cast<size_t>(index)].text = s;
}

void* TStringList::Objects(int index) const
{
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].object;
}

void TStringList::SetObjects(int index, void* object)
{
    CheckIndex(index);
    items_[static_cast<size_t>(index)].object = object;
}

int TStringList::IndexOf(std::string_view s) const
{
    // The sorted search is only valid while the items are in CompareText order; the scan below
    // needs no order and returns the first match.
    if (sorted_) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i) {
        if (SameText(items_[static_cast<size_t>(i)].text, s))
            return i;
    }
    return -1;
}

int TStringList::IndexOfObject(const void* object) const
{
    for (int i = 0; i < Count(); ++i) {
        if (items_[static_cast<size_t>(i)].object == object)
            return i;
    }
    return -1;
}

// "=" is below 0x40 and so never a trail byte: the first "=" byte is the
// separator.
int TStringList::IndexOfName(std::string_view name) const
{
    for (int i = 0; i < Count(); ++i) {
        const AnsiString& s = items_[static_cast<size_t>(i)].text;
        const size_t eq = s.find('=');
        if (eq != AnsiString::npos && SameText(std::string_view(s).substr(0, eq), name))
            return i;
    }
    return -1;
}

AnsiString TStringList::Names(int index) const
{
    const AnsiString& s = (*this)[index];
    const size_t eq = s.find('=');
    return eq == AnsiString::npos ? AnsiString() : s.substr(0, eq);
}

AnsiString TStringList::ValueFromIndex(int index) const
{
    const AnsiString& s = (*this)[index];
    const size_t eq = s.find('=');
    // Only the first "=" separates, so "a=b=c" has the name "a" and the value "b=c".
    return eq == AnsiString::npos ? AnsiString() : s.substr(eq + 1);
}

AnsiString TStringList::Values(std::string_view name) const
{
    const int i = IndexOfName(name);
    // A line "a=" also gives an empty string, so the result does not tell an empty value from a
    // missing name.
    return i < 0 ? AnsiString() : ValueFromIndex(i);
}

void TStringList::SetValues(std::string_view name, const AnsiString& value)
{
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    AnsiString line(name);
    line += '=';
    line += value;
    if (i < 0)
        Add(line);
    else
        items_[static_cast<size_t>(i)].text = line;
}

AnsiString TStringList::Text() const
{
    AnsiString r;
    for (const Item& item : items_) {
        r += item.text;
        r += "\r\n";
    }
    return r;
}

void TStringList::SetText(std::string_view text)
{
    // Lines are gathered apart from items_, because text may be a view into one of the list's own
    // strings, which clearing would destroy.
    Items lines;
    size_t p = 0;
    while (p < text.size()) {
        const size_t e = text.find_first_of("\r\n", p);
        if (e == std::string_view::npos) {
            lines.push_back(Item{AnsiString(text.substr(p)), nullptr});
            break;
        }
        lines.push_back(Item{AnsiString(text.substr(p, e - p)), nullptr});
        p = e + 1;
        // CR LF counts as one line end, while a second end makes an empty line: "a\r\n\nb" gives
        // "a", "" and "b".
        if (text[e] == '\r' && p < text.size() && text[p] == '\n')
            ++p;
    }
    items_.clear();
    if (sorted_) {
        for (const Item& line : lines)
            Add(line.text);
    } else {
        items_ = std::move(lines);
    }
}

namespace {

bool IsBlankByte(char c)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as blanks.
    return static_cast<unsigned char>(c) <= 0x20;
}

// Whether an item must be quoted to come back whole. Double-byte characters
// are stepped over whole, so that a trail byte that equals the delimiter (a
// delimiter such as "\\" or "|" lies in the trail range) does not count.
bool NeedsQuotes(const AnsiString& s, char quote, char delimiter)
{
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (IsBlankByte(c) || c == quote || c == delimiter)
            return true;
        if (IsLeadByte(static_cast<unsigned char>(c)))
            ++i;
    }
    return false;
}

AnsiString Quoted(const AnsiString& s, char quote)
{
    AnsiString r(1, quote);
    for (size_t i = 0; i < s.size(); ++i) {
        r += s[i];
        // A double-byte character is copied as a pair, so a trail byte equal to the quote is not
        // doubled. With the quote '"', a"b becomes "a""b".
        if (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size())
            r += s[++i];
        else if (s[i] == quote)
            r += quote;
    }
    r += quote;
    return r;
}

size_t CharLength(std::string_view s, size_t p)
{
    // A lead byte that ends the text counts as one byte, so callers never step past the end.
    return (IsLeadByte(static_cast<unsigned char>(s[p])) && p + 1 < s.size()) ? 2 : 1;
}

}  // namespace

AnsiString TStringList::DelimitedText() const
{
    // A lone empty item written as nothing would read back as an empty list. Among several items
    // the delimiters already show it: "a", "" and "b" give a,,b.
    if (items_.size() == 1 && items_[0].text.empty())
        return AnsiString(2, quote_);
    AnsiString r;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (i > 0)
            r += delimiter_;
        const AnsiString& s = items_[i].text;
        r += NeedsQuotes(s, quote_, delimiter_) ? Quoted(s, quote_) : s;
    }
    return r;
}

void TStringList::SetDelimitedText(std::string_view text)
{
    // Fields are copies, complete before the list is cleared, so text may point into the list
    // itself. With the default characters, a, "b c", gives three items: "a", "b c" and an empty
    // one for the closing delimiter.
    std::vector<AnsiString> fields;
    size_t p = 0;
    auto skipBlanks = [&] {
        while (p < text.size() && IsBlankByte(text[p]))
            ++p;
    };
    skipBlanks();
    while (p < text.size()) {
        AnsiString s;
        if (text[p] == quote_) {
            // A quoted item runs to the next single quote; a doubled quote
            // stands for one. An item whose closing quote is missing runs to
            // the end of the text.
            ++p;
            while (p < text.size()) {
                if (text[p] == quote_) {
                    if (p + 1 < text.size() && text[p + 1] == quote_) {
                        s += quote_;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                // Whole characters are taken, so a trail byte equal to the quote does not end the
                // item.
                const size_t n = CharLength(text, p);
                s.append(text.substr(p, n));
                p += n;
            }
        } else {
            const size_t start = p;
            while (p < text.size() && !IsBlankByte(text[p]) && text[p] != delimiter_)
                p += CharLength(text, p);
            s.assign(text.substr(start, p - start));
        }
        fields.push_back(std::move(s));
        skipBlanks();
        if (p < text.size() && text[p] == delimiter_) {
            if (p + 1 == text.size())
                fields.emplace_back();  // a delimiter at the end ends an empty item
            ++p;
            skipBlanks();
        }
    }
    items_.clear();
    for (const AnsiString& f : fields)
        Add(f);
}

AnsiString TStringList::CommaText() const
{
    TStringList copy;
    // Only the items are copied: the new list has the default comma and double quote, and this
    // list's own characters stay untouched.
    copy.items_ = items_;
    return copy.DelimitedText();
}

void TStringList::SetCommaText(std::string_view text)
{
    const char delimiter = delimiter_;
    const char quote = quote_;
    delimiter_ = ',';
    quote_ = '"';
    SetDelimitedText(text);
    delimiter_ = delimiter;
    quote_ = quote;
}

void TStringList::SetSorted(bool sorted)
{
    // Sorting happens only on the change from off to on; switching it off keeps the present order.
    if (sorted && !sorted_) {
        sorted_ = false;
        Sort();
    }
    sorted_ = sorted;
}

void TStringList::Sort()
{
    // The stable sort keeps items that differ only in ASCII case in their earlier order. Find must
    // compare by the same CompareText.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return CompareText(a.text, b.text) < 0;
    });
}

bool TStringList::Find(std::string_view s, int& index) const
{
    int lo = 0;
    int hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = CompareText(items_[static_cast<size_t>(mid)].text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Where duplicates are accepted, the search goes on to the left for the first
                // equal item: "b" in a, b, b, c gives 1. Otherwise a match is unique enough to
                // stop at, and lo = mid ends the loop because hi is already mid - 1.
                if (duplicates_ != TDuplicates::dupAccept)
                    lo = mid;
            }
        }
    }
    // Without a match, lo is the first item greater than s, or Count() when there is none, which
    // is where AddObject inserts.
    index = lo;
    return found;
}

bool TStringList::LoadFromFile(const AnsiString& path)
{
    std::string bytes;
    // Reading into a local buffer first means that a failed read returns before SetText replaces
    // anything.
    if (!ReadWholeFile(path, bytes))
        return false;
    SetText(bytes);
    return true;
}

bool TStringList::SaveToFile(const AnsiString& path) const
{
    return SafeSaveFile(path, Text());
}
