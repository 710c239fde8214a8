#pragma once
#include "platform/ansistring.h"
#include <cstddef>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

// What a sorted list does when a string it already holds is added again.
enum class TDuplicates { dupIgnore, dupAccept, dupError };

// An ordered list of CP932 strings, each with an optional object pointer that
// the list carries but never owns. Lookups by string and by name compare
// without regard to ASCII case. Indexes out of range raise EStringListError.
class TStringList {
public:
    TStringList() = default;

    int Count() const { return static_cast<int>(items_.size()); }

    // Adds at the end, or at the sorted place of a sorted list. Returns the
    // index of the new item (of the existing one when a duplicate is ignored).
    // The text is taken by value so that a caller's temporary moves in.
    int Add(AnsiString s);
    int AddObject(AnsiString s, void* object);
    void AddStrings(const TStringList& other);
    void Insert(int index, const AnsiString& s);  // not allowed on a sorted list
    void InsertObject(int index, const AnsiString& s, void* object);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);  // not allowed on a sorted list
    void Move(int from, int to);  // not allowed on a sorted list

    AnsiString& operator[](int index);
    const AnsiString& operator[](int index) const;
    const AnsiString& Strings(int index) const;
    void SetStrings(int index, const AnsiString& s);
    void* Objects(int index) const;
    void SetObjects(int index, void* object);

    int IndexOf(std::string_view s) const;
    int IndexOfObject(const void* object) const;

    // Name=value lines: the name is the text before the first "=", the value
    // the text after it; a line without "=" has no name.
    int IndexOfName(std::string_view name) const;
    AnsiString Names(int index) const;
    AnsiString ValueFromIndex(int index) const;
    AnsiString Values(std::string_view name) const;  // "" when absent
    // Sets the value of the first line of that name, adding a line when there
    // is none; an empty value deletes the line.
    void SetValues(std::string_view name, const AnsiString& value);

    // The lines, each followed by CR LF.
    AnsiString Text() const;
    // Replaces the content by the lines of text; lines end at CR LF, LF or
    // CR, and a line end at the very end does not start another line.
    void SetText(std::string_view text);

    // Items joined by the delimiter; an item that is empty as the only item,
    // or holds a blank, a control byte, the quote or the delimiter, is quoted
    // with its quotes doubled.
    AnsiString DelimitedText() const;
    // Replaces the content by the items of text: items are separated by the
    // delimiter and by blanks outside quotes; quoted items keep their blanks
    // and delimiters, and a doubled quote inside them stands for one quote.
    void SetDelimitedText(std::string_view text);
    char Delimiter() const { return delimiter_; }
    void SetDelimiter(char c) { delimiter_ = c; }
    char QuoteChar() const { return quote_; }
    void SetQuoteChar(char c) { quote_ = c; }
    // DelimitedText with the delimiter "," and the quote "\"", whatever the
    // list's own delimiter and quote are.
    AnsiString CommaText() const;
    void SetCommaText(std::string_view text);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);  // sorting on: the list is sorted at once
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates d) { duplicates_ = d; }
    void Sort();  // ASCII case-insensitive, byte order otherwise
    // Binary search of a sorted list: true when found; index is the place of
    // the string or where it would be inserted.
    bool Find(std::string_view s, int& index) const;

    // Reads the file's lines. False when it cannot be read; the list is then
    // left as it was.
    bool LoadFromFile(const AnsiString& path);
    // Writes Text() through SafeSaveFile. False when the file was not written.
    bool SaveToFile(const AnsiString& path) const;

private:
    struct Item {
        AnsiString text;
        void* object = nullptr;
    };

    void CheckIndex(int index) const;
    void CheckUnsorted() const;
    void InsertItem(int index, AnsiString s, void* object);

    // A deque: a list that grows to millions of lines (a drawing's records)
    // never moves the lines it already holds. It is made on the first line:
    // an empty deque already takes over 500 bytes, and most figures carry an
    // empty list (a text's further lines).
    class Items {
    public:
        using Store = std::deque<Item>;
        Items() = default;
        Items(const Items& other) : store_(Copy(other)) {}
        Items& operator=(const Items& other)
        {
            if (this != &other)
                store_ = Copy(other);
            return *this;
        }
        Items(Items&&) noexcept = default;
        Items& operator=(Items&&) noexcept = default;
        Items& operator=(Store&& lines)
        {
            store_ = lines.empty() ? nullptr : std::make_unique<Store>(std::move(lines));
            return *this;
        }

        std::size_t size() const { return store_ ? store_->size() : 0; }
        Item& operator[](std::size_t i) { return (*store_)[i]; }
        const Item& operator[](std::size_t i) const { return (*store_)[i]; }
        void clear() { store_.reset(); }
        void push_back(Item item) { Made().push_back(std::move(item)); }
        Store::iterator begin() { return Made().begin(); }
        Store::iterator end() { return Made().end(); }
        Store::const_iterator begin() const { return Viewed().begin(); }
        Store::const_iterator end() const { return Viewed().end(); }
        Store::iterator insert(Store::iterator at, Item item) { return Made().insert(at, std::move(item)); }
        Store::iterator erase(Store::iterator at) { return Made().erase(at); }

    private:
        static std::unique_ptr<Store> Copy(const Items& other)
        {
            return other.size() == 0 ? nullptr : std::make_unique<Store>(*other.store_);
        }
        Store& Made()
        {
            if (!store_)
                store_ = std::make_unique<Store>();
            return *store_;
        }
        const Store& Viewed() const
        {
            static const Store empty;
            return store_ ? *store_ : empty;
        }
        std::unique_ptr<Store> store_;
    };
    Items items_;
    bool sorted_ = false;
    TDuplicates duplicates_ = TDuplicates::dupIgnore;
    char delimiter_ = ',';
    char quote_ = '"';
};

// The VCL's abstract list of strings; here the string list is the only kind.
using TStrings = TStringList;
