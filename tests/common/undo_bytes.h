#pragma once
// The bytes of a document that Undo and the layer list's Cancel give back:
// the saved records of the layers and the block library. The page's own
// attributes are left out: after Undo they are the attribute pickers'
// values, as ever; so are the definitions' use counts, which every drawing
// counts anew.

#include "document/pagedata.h"
#include "figures/layers.h"
#include "platform/recordwriter.h"

#include <algorithm>
#include <string>

namespace undo_bytes {

inline std::string Bytes(const TPageData& doc)
{
    TRecordWriter out;
    for (const TZukei* layer : doc.Page->children)
        layer->Write(&out, "");
    doc.Reference->Write(&out, "");
    std::string text(out.Bytes()), kept;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        const std::string line = text.substr(at, end - at);
        if (line.find(".use=") == std::string::npos)
            kept += line;
        at = end;
    }
    return kept;
}

}  // namespace undo_bytes
