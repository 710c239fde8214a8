#include "figures/recordcursor.h"

RecordCursor::RecordCursor(std::string_view text, const RecordProgress* progress)
    : text_(text), progress_(progress != nullptr && *progress ? progress : nullptr)
{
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
