#pragma once
// The file browser as the tests script it: answers from a queue (an empty
// queue cancels) and records what it was asked.

#include "dialogs/filebrowser.h"

#include <deque>
#include <vector>

class ScriptedFileBrowser : public TFileBrowser {
public:
    void AddChoice(const AnsiString& path) { replies_.push_back(path); }
    std::vector<Request> requests;

    bool Browse(QWidget*, Request& request, AnsiString& chosen) override
    {
        requests.push_back(request);
        if (replies_.empty())
            return false;
        chosen = replies_.front();
        replies_.pop_front();
        return true;
    }

private:
    std::deque<AnsiString> replies_;
};
