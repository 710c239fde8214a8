#pragma once
// Reads a record text line by line for the record parsers, either straight
// from the text's bytes (a file of millions of lines is read where it lies,
// with no string made per line) or from a string list (texts built in
// memory: the clipboard, figure files, tests).
//
// Every line is delivered without its leading TABs. In a text, lines end at
// CR LF, LF or CR, and a line end at the very end starts no further line:
// the same lines a string list holds after TStringList::SetText.

#include "platform/releasabletext.h"
#include "platform/stringlist.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Told the line index every 50 lines while a record text is read (also
// declared by figures/group.h).
using RecordProgress = std::function<void(int index)>;

class RecordCursor {
public:
    // Where the cursor stands; taken with Tell and returned to with Seek.
    struct Position {
        std::size_t offset = 0;  // byte offset in the text (unused for a list)
        int index = 0;           // number of the next line
    };

    // Over the text's bytes, which outlive the cursor.
    explicit RecordCursor(std::string_view text, const RecordProgress* progress = nullptr);
    // Over text that lies in pages: the cursor gives back the pages it has
    // passed as it goes (every pages->Step() bytes), from where it started
    // reading (or was last sent forward) up to the start of the line before
    // the last one it handed out. The view of a line thus stays good until
    // the second Next after it. Going back (Seek) over bytes given back
    // marks the text lost and leaves the cursor at the end.
    RecordCursor(std::string_view text, const RecordProgress* progress, ReleasableText* pages);
    // Over the lines of the list from index on; the list outlives the cursor.
    RecordCursor(const TStringList& lines, int index, const RecordProgress* progress = nullptr);

    // The next line without its leading TABs; false at the end (nothing
    // changes then). The view points into the text or the list.
    // Kept inline in the readers' loops: it runs once for every line.
    [[gnu::always_inline]] bool Next(std::string_view& line)
    {
        if (list_ != nullptr)
            return NextFromList(line);
        if (offset_ >= text_.size()) {
            ranPastEnd_ = true;
            return false;
        }
        if (__builtin_expect(offset_ >= releaseAt_, 0))
            ReleasePassed();
        lastStart_ = offset_;
        Report();
        const char* p = text_.data() + offset_;
        const char* const end = text_.data() + text_.size();
        while (p < end && *p == '\t')
            ++p;
        const char* e = LineEnd(p, end);
        line = std::string_view(p, std::size_t(e - p));
        if (e < end) {
            if (*e == '\r' && e + 1 < end && e[1] == '\n')
                ++e;
            ++e;
        }
        offset_ = std::size_t(e - text_.data());
        ++index_;
        return true;
    }

    // A long list in a text read side by side. RowRuns gives the rows from
    // the cursor up to the list's end (its first line that begins with "}"),
    // cut at line ends into runs of at least runBytes, at most mostRuns of
    // them: each run is whole lines, for a cursor of its own. It gives
    // nothing (the rows are then read line by line) when the cursor is over a
    // list, the rows are shorter than two runs, or the list does not end in
    // the text. The cursor does not move: PassRows, with the number of lines
    // the runs held, then sets it after the list's end, as if Next had handed
    // out every line up to it.
    std::vector<std::string_view> RowRuns(std::size_t runBytes, int mostRuns) const;
    void PassRows(const std::vector<std::string_view>& runs, int rowLines);

    Position Tell() const { return {offset_, index_}; }
    void Seek(Position p)
    {
        if (pages_ != nullptr) {
            SeekInPages(p);
            return;
        }
        offset_ = p.offset;
        index_ = p.index;
    }
    // Whether a line was asked for at the end of the text: for a cursor over
    // the first part of a text, whether the reading ran past that part.
    bool RanPastEnd() const { return ranPastEnd_; }
    // The pages the text lies in; null when it gives nothing back.
    ReleasableText* Pages() const { return pages_; }
    // Stops the reading: every later Next finds the end.
    void StopReading() { offset_ = text_.size(); }
    // The number of the next line (the index of a string list).
    int Index() const { return index_; }
    // The whole text of a cursor over bytes; null for one over a list.
    const std::string_view* Text() const { return list_ == nullptr ? &text_ : nullptr; }
    const RecordProgress* Progress() const { return progress_; }

private:
    // The first CR or LF from p on, or end. Bytes above CR are never line
    // ends: sixteen bytes at a time are passed when none is at or below it.
    static const char* LineEnd(const char* p, const char* end)
    {
#if defined(__SSE2__)
        const __m128i cr = _mm_set1_epi8('\r');
        while (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // max(b, CR) == CR exactly for the bytes at or below CR.
            const unsigned low = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, cr), cr)));
            if (low == 0) {
                p += 16;
                continue;
            }
            p += __builtin_ctz(low);
            if (*p == '\r' || *p == '\n')
                return p;
            ++p;
        }
#endif
        while (p < end && (static_cast<unsigned char>(*p) > '\r' || (*p != '\r' && *p != '\n')))
            ++p;
        return p;
    }
    bool NextFromList(std::string_view& line);
    [[gnu::cold, gnu::noinline]] void ReleasePassed();
    void SeekInPages(Position p);
    void Report() const
    {
        if (progress_ != nullptr && index_ % 50 == 0)
            (*progress_)(index_);
    }

    const TStringList* list_ = nullptr;
    std::string_view text_;
    std::size_t offset_ = 0;
    int index_ = 0;
    const RecordProgress* progress_ = nullptr;  // null when nobody listens
    bool ranPastEnd_ = false;
    ReleasableText* pages_ = nullptr;
    std::size_t releaseAt_ = std::size_t(-1);  // where the next release is due
    std::size_t releasedTo_ = 0;  // this cursor's releases go on from here
    std::size_t lastStart_ = 0;   // the start of the last line handed out
};
