#include "figures/recordcursor.h"

#include <algorithm>

RecordCursor::RecordCursor(std::string_view text, const RecordProgress* progress)
    : text_(text), progress_(progress != nullptr && *progress ? progress : nullptr)
{
}

RecordCursor::RecordCursor(std::string_view text, const RecordProgress* progress, ReleasableText* pages)
    : RecordCursor(text, progress)
{
    // Only a text that lies in the pages is given back.
    if (pages != nullptr && pages->Data() != nullptr && text.data() >= pages->Data() &&
        text.data() + text.size() <= pages->Data() + pages->Size()) {
        pages_ = pages;
        releaseAt_ = pages->Step();
    }
}

void RecordCursor::ReleasePassed()
{
    // The line before the one last handed out may still be looked at; the
    // bytes before it are done with.
    if (lastStart_ > releasedTo_) {
        const char* const from = text_.data() + releasedTo_;
        const char* const next = pages_->Release(from, text_.data() + lastStart_);
        releasedTo_ = std::size_t(next - text_.data());
    }
    releaseAt_ = offset_ + pages_->Step();
}

void RecordCursor::SeekInPages(Position p)
{
    if (p.offset < offset_ && pages_->ReleasedIn(text_.data() + p.offset, text_.data() + offset_)) {
        pages_->MarkLost();
        StopReading();
        return;
    }
    if (p.offset > offset_) {
        // Bytes passed over are some other reader's to give back.
        releasedTo_ = std::max(releasedTo_, p.offset);
    }
    offset_ = p.offset;
    index_ = p.index;
    lastStart_ = std::min(lastStart_, p.offset);
}

RecordCursor::RecordCursor(const TStringList& lines, int index, const RecordProgress* progress)
    : list_(&lines), index_(index), progress_(progress != nullptr && *progress ? progress : nullptr)
{
}

bool RecordCursor::NextFromList(std::string_view& line)
{
    if (index_ < 0 || index_ >= list_->Count())
        return false;
    Report();
    const std::string_view raw = (*list_)[index_];
    const std::size_t start = raw.find_first_not_of('\t');
    line = start == std::string_view::npos ? std::string_view() : raw.substr(start);
    ++index_;
    return true;
}

namespace {

// The start of the line after the one that p lies in (end when none): past
// its CR LF, LF or CR.
std::size_t AfterLineEnd(std::string_view text, std::size_t p)
{
    while (p < text.size() && text[p] != '\r' && text[p] != '\n')
        ++p;
    if (p < text.size() && text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n')
        ++p;
    return p < text.size() ? p + 1 : p;
}

}  // namespace

std::vector<std::string_view> RecordCursor::RowRuns(std::size_t runBytes, int mostRuns) const
{
    std::vector<std::string_view> runs;
    if (list_ != nullptr || mostRuns < 2 || runBytes == 0 || text_.size() - offset_ < 2 * runBytes)
        return runs;
    // The list's end: rows hold no "}" as a rule, so the search goes from
    // brace to brace, and takes the first that only TABs put after a line
    // start.
    std::size_t end = std::string_view::npos;
    for (std::size_t brace = text_.find('}', offset_); brace != std::string_view::npos;
         brace = text_.find('}', brace + 1)) {
        std::size_t start = brace;
        while (start > offset_ && text_[start - 1] == '\t')
            --start;
        if (start == offset_ || text_[start - 1] == '\n' || text_[start - 1] == '\r') {
            end = start;
            break;
        }
    }
    if (end == std::string_view::npos || end - offset_ < 2 * runBytes)
        return runs;
    const std::size_t count = std::min<std::size_t>(std::size_t(mostRuns), (end - offset_) / runBytes);
    std::size_t from = offset_;
    for (std::size_t i = 1; i <= count && from < end; ++i) {
        std::size_t to = i == count ? end : offset_ + (end - offset_) * i / count;
        if (to < end)
            to = std::min(end, AfterLineEnd(text_, to > from ? to - 1 : from));
        runs.push_back(text_.substr(from, to - from));
        from = to;
    }
    return runs;
}

void RecordCursor::PassRows(const std::vector<std::string_view>& runs, int rowLines)
{
    if (runs.empty())
        return;
    // The "}" line after the last run is handed out too.
    const std::size_t brace = std::size_t(runs.back().data() + runs.back().size() - text_.data());
    lastStart_ = brace;
    offset_ = AfterLineEnd(text_, brace);
    index_ += rowLines + 1;
    if (pages_ != nullptr && offset_ >= releaseAt_)
        ReleasePassed();
    Report();
}
