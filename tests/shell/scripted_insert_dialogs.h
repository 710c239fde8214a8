#pragma once
// The file browser and the block list as the tests script them: each
// answers from a queue (an empty queue cancels) or its reply, and records
// what it was shown.

#include "document/pagedata.h"
#include "shell/insertcommands.h"
#include "tests/dialogs/scripted_file_browser.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ScriptedBlockList : public TBlockList {
public:
    // OK with that definition, after edit (when given) changed a copy of
    // the document; no reply: Cancel.
    std::optional<int> reply;
    std::function<void(TPageData&)> edit;
    int shown = 0;

    bool Choose(QWidget*, Request& request) override
    {
        ++shown;
        if (!reply)
            return false;
        request.index = *reply;
        if (edit) {
            request.edited = std::make_unique<TPageData>(*request.document);
            edit(*request.edited);
        }
        return true;
    }
};
