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
