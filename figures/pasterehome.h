#pragma once
// Figures brought from one drawing (or file) into another: their block
// inserts name definitions by their places in the source's library, their
// pictures entries of the source's picture store. A rehoming gives each
// figure, nested to any depth, the numbers of the same definitions and
// pictures in the target: a definition or picture the target already holds
// (equal in content, looked for first at the same number) is taken as it
// is; one it lacks is copied in once, a definition with the inserts and
// pictures inside it rehomed in turn. The target's own definitions and
// pictures never change.

#include "figures/group.h"
#include "figures/zukei.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TMixStream;

class TRehoming {
public:
    // sourceDefs: the definitions the inserts' numbers name (null: the
    // numbers are the target's already). sourcePictures: the store the
    // picture indexes name (null: the indexes are the target's already).
    TRehoming(TGroup* targetDefs, TMixStream* targetPictures, const TList* sourceDefs,
              const TMixStream* sourcePictures);

    // Gives the figure (a copy the caller owns, not in any drawing yet) and
    // everything inside it the target's numbers.
    void Rehome(TZukei& figure);
    // The target's number of source definition no (-1: none there).
    int Definition(int no);
    // The target's index of source picture index (-1: none).
    int Picture(int index);

    // Whether pictures were added to the target (its thumbnails are due).
    bool PicturesAdded() const { return picturesAdded_; }

    // For a target that is only measured afterwards: the definitions copied
    // in are not bounded (a bound definition writes the same records, so
    // the definitions found equal are the same).
    void LeaveBoxes() { boxes_ = false; }

private:
    int FindEqualDefinition(const TGroup& copy, int preferred);
    const std::string& TargetText(int i);

    TGroup* targetDefs_;
    TMixStream* targetPictures_;
    const TList* sourceDefs_;
    const TMixStream* sourcePictures_;
    std::unordered_map<int, int> definitions_, pictures_;
    std::unordered_set<int> inProgress_;
    std::vector<std::string> targetTexts_;
    std::vector<bool> targetTextMade_;
    bool picturesAdded_ = false;
    bool boxes_ = true;
};

// The content of a block definition: its name and its figures' records
// (not its number nor its count of uses), for telling equal ones apart.
std::string DefinitionContent(const TGroup& definition);

// Calls visit with every source definition number and every picture index
// that the figures need, nested through the definitions of sourceDefs
// (each definition visited once); visitPicture gets the pictures of the
// figures and of those definitions.
void VisitNeeded(const TList& figures, const TList* sourceDefs, const std::function<void(int)>& visitDefinition,
                 const std::function<void(int)>& visitPicture);
