/*
 * Renumbers copied figures so that their block inserts and picture indexes fit a target library
 * and picture store. Rehome walks one figure and asks Definition and Picture for new numbers;
 * Definition calls Rehome again on the contents of its own clone, so nested definitions are
 * settled from the inside out. Both remember their answers per source number, so one TRehoming
 * object should serve a whole paste. VisitNeeded walks the same structure without changing it and
 * only reports numbers.
 */
#include "figures/pasterehome.h"

#include "figures/block.h"
#include "figures/figurepictures.h"
#include "platform/recordwriter.h"
#include "render/mixstream.h"

#include <memory>

namespace {

// A figure that is neither a container nor an insert names a picture by
// its index (polygons, paths and rectangles set it; the others keep -1).
bool ShowsPicture(const TZukei& figure) { return figure.imageIndex >= 0; }

const TGroup* SourceDefinition(const TList* sourceDefs, int no)
{
    // The sign is tested before the cast, as -1 would otherwise become a huge unsigned index.
    if (sourceDefs == nullptr || no < 0 || std::size_t(no) >= sourceDefs->size())
        return nullptr;
    return dynamic_cast<const TGroup*>((*sourceDefs)[std::size_t(no)]);
}

bool SamePicture(const TMixStream& a, int i, const TMixStream& b, int j)
{
    // The names and sizes are compared first, so the bytes are read only for entries that already
    // agree on those.
    return a.GetEntryName(i) == b.GetEntryName(j) && a.GetEntryExt(i) == b.GetEntryExt(j) &&
           a.GetEntrySize(i) == b.GetEntrySize(j) && a.EntryBytes(i) == b.EntryBytes(j);
}

}  // namespace

// Children are written in list order, so the same figures in another order give a different text.
std::string DefinitionContent(const TGroup& definition)
{
    TRecordWriter text;
    text.AddLine(std::string_view(definition.refName));
    const AnsiString name = definition.name;
    text.AddLine(name);
    for (const TZukei* child : definition.children)
        child->Write(&text, AnsiString());
    return std::string(text.Bytes());
}

void VisitNeeded(const TList& figures, const TList* sourceDefs, const std::function<void(int)>& visitDefinition,
                 const std::function<void(int)>& visitPicture)
{
    // Holds the definitions already entered. It stops repeats and endless recursion through
    // definitions that insert each other, but visitDefinition still runs for every insert met,
    // even one whose number has no definition.
    std::unordered_set<int> seen;
    std::function<void(const TZukei&)> visit = [&](const TZukei& figure) {
        if (const auto* block = dynamic_cast<const TBlock*>(&figure)) {
            if (visitDefinition)
                visitDefinition(block->no);
            const TGroup* definition = SourceDefinition(sourceDefs, block->no);
            if (definition != nullptr && seen.insert(block->no).second)
                for (const TZukei* child : definition->children)
                    visit(*child);
        } else if (const auto* group = dynamic_cast<const TGroup*>(&figure)) {
            for (const TZukei* child : group->children)
                visit(*child);
        } else if (ShowsPicture(figure) && visitPicture) {
            visitPicture(figure.imageIndex);
        }
    };
    for (const TZukei* figure : figures)
        if (figure != nullptr)
            visit(*figure);
}

TRehoming::TRehoming(TGroup* targetDefs, TMixStream* targetPictures, const TList* sourceDefs,
                     const TMixStream* sourcePictures)
    : targetDefs_(targetDefs), targetPictures_(targetPictures), sourceDefs_(sourceDefs),
      sourcePictures_(sourcePictures)
{
}

void TRehoming::Rehome(TZukei& figure)
{
    if (auto* block = dynamic_cast<TBlock*>(&figure)) {
        block->WillChange();
        block->no = Definition(block->no);
    } else if (auto* group = dynamic_cast<TGroup*>(&figure)) {
        // A group has no number of its own to replace; only its children are renumbered, at any
        // depth.
        group->WillChange();
        group->MarkEdited();
        for (TZukei* child : group->children)
            Rehome(*child);
    } else if (ShowsPicture(figure)) {
        figure.WillChange();
        figure.imageIndex = Picture(figure.imageIndex);
    }
}

int TRehoming::Definition(int no)
{
    // Without source definitions the number passes through unchecked, whereas a missing target
    // further down gives -1.
    if (sourceDefs_ == nullptr)
        return no;
    if (const auto found = definitions_.find(no); found != definitions_.end())
        return found->second;
    const TGroup* source = SourceDefinition(sourceDefs_, no);
    // A definition that holds an insert of itself (met while it is being
    // brought over) is shown as none rather than without end.
    if (source == nullptr || targetDefs_ == nullptr || inProgress_.count(no) != 0)
        return -1;
    inProgress_.insert(no);
    std::unique_ptr<TZukei> made(source->Clone());
    auto* copy = static_cast<TGroup*>(made.get());
    // The children get target numbers before the comparison and before the count is read, because
    // this step may itself append definitions. With 3 target definitions and source 2 inserting
    // source 5, neither present there, 5 becomes 3 and 2 becomes 4.
    for (TZukei* child : copy->children)
        Rehome(*child);
    copy->MarkEdited();
    inProgress_.erase(no);
    // When an equal definition is found, the clone is dropped with its unique_ptr and nothing is
    // added.
    int at = FindEqualDefinition(*copy, no);
    if (at < 0) {
        at = targetDefs_->GetCount();
        copy->no = at;
        copy->use = 0;
        // Measured against the target library, where the nested definitions already stand under
        // their new numbers.
        if (boxes_)
            copy->UpdateBounds(targetDefs_);
        targetDefs_->AddChild(made.release());
    }
    definitions_[no] = at;
    return at;
}

// Caches the content per target index, which holds because existing target definitions stay
// unchanged and new ones take new indexes. The reference lasts only until a later call makes the
// vector grow.
const std::string& TRehoming::TargetText(int i)
{
    if (targetTexts_.size() <= std::size_t(i)) {
        targetTexts_.resize(std::size_t(i) + 1);
        targetTextMade_.resize(std::size_t(i) + 1, false);
    }
    if (!targetTextMade_[std::size_t(i)]) {
        const auto* definition = dynamic_cast<const TGroup*>(targetDefs_->GetChild(i));
        targetTexts_[std::size_t(i)] = definition != nullptr ? DefinitionContent(*definition) : std::string();
        targetTextMade_[std::size_t(i)] = true;
    }
    return targetTexts_[std::size_t(i)];
}

int TRehoming::FindEqualDefinition(const TGroup& copy, int preferred)
{
    const int count = targetDefs_->GetCount();
    std::string content;
    const auto equal = [&](int i) {
        const auto* definition = dynamic_cast<const TGroup*>(targetDefs_->GetChild(i));
        if (definition == nullptr || definition->children.size() != copy.children.size())
            return false;
        // The copy's text is built only once a candidate has the same number of children, then
        // reused for the rest of the search.
        if (content.empty())
            content = DefinitionContent(copy);
        return TargetText(i) == content;
    };
    if (preferred >= 0 && preferred < count && equal(preferred))
        return preferred;
    for (int i = 0; i < count; ++i)
        if (i != preferred && equal(i))
            return i;
    return -1;
}

int TRehoming::Picture(int index)
{
    // A negative index means no picture and is returned as it is.
    if (sourcePictures_ == nullptr || index < 0)
        return index;
    if (const auto found = pictures_.find(index); found != pictures_.end())
        return found->second;
    int at = -1;
    if (index < sourcePictures_->Count() && targetPictures_ != nullptr) {
        const int count = targetPictures_->Count();
        if (index < count && SamePicture(*sourcePictures_, index, *targetPictures_, index))
            at = index;
        // Skipped when the same index already matched; otherwise the first equal entry wins. The
        // count is read afresh in each call, so pictures pasted earlier can match too.
        for (int i = 0; at < 0 && i < count; ++i)
            if (SamePicture(*sourcePictures_, index, *targetPictures_, i))
                at = i;
        if (at < 0) {
            at = PastePictureIndex(index, sourcePictures_, targetPictures_);
            picturesAdded_ = picturesAdded_ || at >= 0;
        }
    }
    // A result of -1 is remembered as well, so a picture that could not be brought over is not
    // tried again.
    pictures_[index] = at;
    return at;
}
