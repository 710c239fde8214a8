#pragma once
// The figures a change of the document is about to free, as its listener
// is told of them: a set gathered for the change, or the list of figures
// the change deletes when none of them holds others. The listener asks
// about the few figures it keeps; a look through a list of many thousands
// for each costs less than gathering them into a set first.

#include "figures/group.h"

#include <algorithm>

class TFreedFigures {
public:
    explicit TFreedFigures(const TFigureSet& figures) : set_(&figures) {}
    // figures holds no container: nothing else is freed with them.
    explicit TFreedFigures(const TList& leaves) : list_(&leaves) {}

    bool Holds(const TZukei* figure) const
    {
        if (set_ != nullptr)
            return set_->count(figure) != 0;
        return std::find(list_->begin(), list_->end(), figure) != list_->end();
    }
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        if (set_ != nullptr) {
            for (const TZukei* f : *set_)
                visit(f);
        } else {
            for (const TZukei* f : *list_)
                visit(f);
        }
    }

private:
    const TFigureSet* set_ = nullptr;
    const TList* list_ = nullptr;
};
