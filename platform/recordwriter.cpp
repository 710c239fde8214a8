/*
 * Keeps the buffer behind the lines, which comes from realloc and so goes back through free. The
 * adding methods all ask BeginLine for room, copy with Put and finish with EndLine; only EndLine
 * moves the size on. Growth may move the buffer, so earlier pointers and views into it end there.
 */
#include "platform/recordwriter.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

TRecordWriter::TRecordWriter(TRecordWriter&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      pieceTaker_(std::exchange(other.pieceTaker_, nullptr))
{
}

TRecordWriter& TRecordWriter::operator=(TRecordWriter&& other) noexcept
{
    // Without this test a self-move would free the text it is to keep.
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        pieceTaker_ = std::exchange(other.pieceTaker_, nullptr);
    }
    return *this;
}

TRecordWriter::~TRecordWriter()
{
    std::free(data_);
}

void TRecordWriter::Reserve(std::size_t bytes)
{
    if (bytes <= capacity_)
        return;
    // realloc: a large buffer is moved by remapping its pages, not copied.
    char* grown = static_cast<char*>(std::realloc(data_, bytes));
    // A failed realloc leaves the old block alone, so the text written so far survives the throw.
    if (grown == nullptr)
        throw std::bad_alloc();
    data_ = grown;
    capacity_ = bytes;
}

void TRecordWriter::Grow(std::size_t more)
{
    if (more > SIZE_MAX / 2 - size_)
        throw std::bad_alloc();
    // Doubling keeps copying rare: a full 4096 becomes 8192 for 12 more bytes, but 14098 for
    // 10002.
    std::size_t next = capacity_ < 4096 ? 4096 : capacity_ * 2;
    if (next < size_ + more)
        next = size_ + more;
    Reserve(next);
}

void TRecordWriter::AddLine(std::string_view line)
{
    EndLine(Put(BeginLine(line.size()), line));
}

void TRecordWriter::AddLine(std::string_view indent, std::string_view line)
{
    char* p = BeginLine(indent.size() + line.size());
    EndLine(Put(Put(p, indent), line));
}

void TRecordWriter::AddEmptyLine()
{
    EndLine(BeginLine(0));
}

void TRecordWriter::AddLines(const TStringList& lines)
{
    for (int i = 0; i < lines.Count(); ++i)
        AddLine(lines[i]);
}

TStringList TRecordWriter::Lines() const
{
    TStringList lines;
    const std::string_view text = Bytes();
    std::size_t p = 0;
    while (p < text.size()) {
        // "A", CR LF, CR LF, "B" gives "A", an empty line and "B"; a final CR LF adds no line.
        const std::size_t e = text.find("\r\n", p);
        if (e == std::string_view::npos) {
            lines.Add(AnsiString(text.substr(p)));
            break;
        }
        lines.Add(AnsiString(text.substr(p, e - p)));
        p = e + 2;
    }
    return lines;
}
