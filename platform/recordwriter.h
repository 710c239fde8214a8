#pragma once
// A record text as a file holds it: lines, each followed by CR LF, in one
// contiguous byte buffer. A drawing's text runs to millions of lines; they
// are built in place at the end of the buffer, so that writing a line costs
// no string of its own and saving costs no join.
//
//     char* p = out.BeginLine(most);   // room for most bytes and the CR LF
//     p = ...write the line's bytes at p...;
//     out.EndLine(p);                  // CR LF after them; the line is kept
//
// A line holds no CR LF pair of its own (the writers replace line breaks
// inside values), so Lines() gives back exactly the lines written.
//
// A part of the text that depends on nothing written before it (the rows
// of a long list) may be added as a piece: a writer alone writes it in
// place at once; a writer given to a piece taker hands it on, to be written
// apart into a writer of its own (on another thread) and put in its place.

#include "platform/ansistring.h"
#include "platform/stringlist.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

class TRecordWriter;

// A part of a text written into the writer it is given, at the place it was
// added; it may run on another thread, so it only reads what it writes.
using TRecordPiece = std::function<void(TRecordWriter& out)>;

// Takes the pieces added to a writer: the bytes written into that writer
// before a piece come before it in the text, those after it after it.
class TRecordPieceTaker {
public:
    virtual ~TRecordPieceTaker() = default;
    virtual void TakePiece(TRecordWriter& out, TRecordPiece piece) = 0;
};

class TRecordWriter {
public:
    TRecordWriter() = default;
    TRecordWriter(const TRecordWriter&) = delete;
    TRecordWriter& operator=(const TRecordWriter&) = delete;
    TRecordWriter(TRecordWriter&& other) noexcept;
    TRecordWriter& operator=(TRecordWriter&& other) noexcept;
    ~TRecordWriter();

    // Where a line of at most `most` bytes is written; the buffer keeps room
    // for them and the line end. Raises std::bad_alloc when it cannot grow.
    char* BeginLine(std::size_t most)
    {
        if (capacity_ - size_ < most + 2)
            Grow(most + 2);
        return data_ + size_;
    }
    // Ends the line begun at the last BeginLine at end.
    void EndLine(char* end)
    {
        end[0] = '\r';
        end[1] = '\n';
        size_ = std::size_t(end + 2 - data_);
    }

    // A whole line as it stands.
    void AddLine(std::string_view line);
    // The indent followed by the line.
    void AddLine(std::string_view indent, std::string_view line);
    void AddEmptyLine();
    // Every line of the list, in order.
    void AddLines(const TStringList& lines);

    // The text: every line followed by CR LF.
    std::string_view Bytes() const { return {data_, size_}; }
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    void Clear() { size_ = 0; }
    // Room for bytes in all before the buffer grows again.
    void Reserve(std::size_t bytes);

    // Pieces added from now on go to taker (null: written in place).
    void SetPieceTaker(TRecordPieceTaker* taker) { pieceTaker_ = taker; }
    // Whether pieces are handed on: a writer of a long list may then cut
    // it into pieces; otherwise it has nothing to gain from doing so.
    bool TakesPieces() const { return pieceTaker_ != nullptr; }
    // The piece written here and now, or handed to the piece taker.
    void AddPiece(TRecordPiece piece)
    {
        if (pieceTaker_ != nullptr)
            pieceTaker_->TakePiece(*this, std::move(piece));
        else
            piece(*this);
    }

    // The lines written, for callers that work line by line (clipboard,
    // figure files, tests): the text split at each CR LF.
    TStringList Lines() const;

    // Bytes copied to p; returns the end of the copy. Indents and keys are
    // a few bytes each: they are copied as one or two overlapping words,
    // without a call.
    static char* Put(char* p, std::string_view text)
    {
        const char* s = text.data();
        const std::size_t n = text.size();
        if (n >= 8 && n <= 16) {
            std::memcpy(p, s, 8);
            std::memcpy(p + n - 8, s + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(p, s, 4);
            std::memcpy(p + n - 4, s + n - 4, 4);
        } else if (n > 0 && n < 4) {
            p[0] = s[0];
            p[n / 2] = s[n / 2];
            p[n - 1] = s[n - 1];
        } else if (n > 16) {
            std::memcpy(p, s, n);
        }
        return p + n;
    }

private:
    void Grow(std::size_t more);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    TRecordPieceTaker* pieceTaker_ = nullptr;
};
