#pragma once
// A document's own record text without the line that tells the time it was
// written, so that two texts written a second apart compare equal.

#include "document/pagedata.h"
#include "platform/recordwriter.h"

#include <string>

inline std::string DocumentTextWithoutTime(const TPageData& doc)
{
    TRecordWriter out;
    doc.BuildDocumentText(out);
    std::string text(out.Bytes());
    const std::size_t stamp = text.find("# Copyright");
    if (stamp != std::string::npos) {
        const std::size_t end = text.find('\n', stamp);
        text.erase(stamp, end == std::string::npos ? std::string::npos : end + 1 - stamp);
    }
    return text;
}
