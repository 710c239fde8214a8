// The document's editing services on the selection: the internal clipboard,
// grouping, ungrouping, exploding block inserts, deleting, and the three
// factories of arcs, lines and texts.
#include "document/pagedata.h"

#include "document/containerfile.h"
#include "document/layerplaces.h"
#include "figures/block.h"
#include "figures/blockuses.h"
#include "figures/enko.h"
#include "figures/figurecopy.h"
#include "figures/moji.h"
#include "figures/pasterehome.h"
#include "figures/sen.h"
#include "geometry/measures.h"
#include "platform/encoding.h"
#include "platform/prompter.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <unordered_set>

namespace {

TFigureSet SetOf(const TList* list)
{
    return list == nullptr ? TFigureSet() : TFigureSet(list->begin(), list->end());
}

void DeleteAll(TList* list)
{
    if (list == nullptr)
        return;
    for (TZukei* f : *list)
        delete f;
    list->clear();
}

// Block inserts in the set are expanded in their own container (appended on
// top of it), so that a selected insert inside a group is not lost; every
// other selected figure is deselected and leaves the set and the list.
void ExpandListedBlocks(TGroup* container, TFigureSet& listed, TList* sel, TGroup* blockDefs)
{
    const TList snapshot = container->children;
    for (TZukei* child : snapshot) {
        if (listed.count(child) == 0) {
            if (auto* group = dynamic_cast<TGroup*>(child))
                ExpandListedBlocks(group, listed, sel, blockDefs);
            continue;
        }
        if (auto* block = dynamic_cast<TBlock*>(child)) {
            if (TGroup* expansion = block->ExpandToGroup(blockDefs))
                container->AddChild(expansion);
        } else {
            child->SetSelected(false);
            listed.erase(child);
            sel->erase(std::remove(sel->begin(), sel->end(), child), sel->end());
        }
    }
}

// The figures whose copy works out its own box, with nothing that block
// definitions could change.
bool BoxMadeByCopy(const TZukei& figure)
{
    const std::uint8_t kind = figure.GetKind();
    return kind == ZukeiKind::Line || kind == ZukeiKind::Arc || kind == ZukeiKind::Text ||
           kind == ZukeiKind::Dimension;
}

void AddWithInside(const TZukei* figure, TFigureSet& out)
{
    out.insert(figure);
    if (const auto* group = dynamic_cast<const TGroup*>(figure))
        for (const TZukei* child : group->children)
            AddWithInside(child, out);
}

// The listed figures and everything inside them: the set itself when no
// listed figure holds others (a container is of the group kind), so that
// a big selection's set is not copied; else gathered into scratch. The
// figures are read in the order of the list the set was made of, when
// given: in the drawing's order rather than scattered as the set holds
// them, a big selection's figures are read at the pace of memory.
const TFigureSet& FreedWith(const TList* list, const TFigureSet& listed, TFigureSet& scratch)
{
    const auto holdsOthers = [](const TZukei* f) {
        return f != nullptr && f->kind == ZukeiKind::Group && dynamic_cast<const TGroup*>(f) != nullptr;
    };
    if (list != nullptr ? std::none_of(list->begin(), list->end(), holdsOthers)
                        : std::none_of(listed.begin(), listed.end(), holdsOthers))
        return listed;
    for (const TZukei* f : listed)
        AddWithInside(f, scratch);
    return scratch;
}

// Before the figures of sel (gathered in listed) are freed: when sel is
// another list than the selection, they and everything inside them leave
// the selection, so that it never holds a freed figure; and the document's
// listener is told of them. The figures freed are gathered once for both.
void LetGoOf(TPageData& doc, const TList* sel, const TFigureSet& listed)
{
    const bool forget = sel != nullptr && sel != &doc.Selection && !doc.Selection.empty();
    if (listed.empty() || (!forget && !doc.FiguresFreed))
        return;
    TFigureSet scratch;
    const TFigureSet& freed = FreedWith(sel, listed, scratch);
    if (forget)
        std::erase_if(doc.Selection, [&](const TZukei* f) { return freed.count(f) != 0; });
    if (doc.FiguresFreed) {
        const TFreedFigures told(freed);
        doc.FiguresFreed(&told);
    }
}

// A few figures of a big drawing, all of them the layers' own children:
// found by the layers' indexes and deleted by their positions, so that the
// delete costs what it deletes rather than a walk over every layer's list.
// False, with nothing done, when they are not found so.
bool DeleteFoundInLayers(TPageData& doc, const TFigureSet& listed)
{
    std::vector<TLayerPlaces> found;
    if (!FoundInLayers(doc, listed, found))
        return false;
    // Every layer's list counts as changed, as after the walk.
    doc.ForEachLayer([](TGLayar* layer, int) { layer->MarkEdited(); });
    for (TLayerPlaces& at : found)
        at.layer->DeleteChildrenAt(at.positions);
    return true;
}

// The same for a cut: the figures found are handed to out at their places,
// in the order the walk over the layers meets them.
bool TakeFoundInLayers(TPageData& doc, const TFigureSet& listed, TList* out)
{
    std::vector<TLayerPlaces> found;
    if (!FoundInLayers(doc, listed, found))
        return false;
    doc.ForEachLayer([](TGLayar* layer, int) { layer->MarkEdited(); });
    for (TLayerPlaces& at : found)
        at.layer->TakeChildrenAt(at.positions, out);
    return true;
}

// The figures of sel, gathered in listed, deleted from every layer, in the
// layers' lists alone or wherever they lie in the tree.
void DeleteListedInLayers(TPageData& doc, TList* sel, const TFigureSet& listed, bool inTree)
{
    // Figures inside groups leave their groups' lists.
    if (inTree)
        doc.OwnContainersOfSet(listed);
    LetGoOf(doc, sel, listed);
    if (!DeleteFoundInLayers(doc, listed)) {
        doc.ForEachLayer([&](TGLayar* layer, int) {
            if (inTree)
                layer->DeleteListedInTree(listed, doc.Reference.get());
            else
                layer->DeleteListed(listed, doc.Reference.get());
        });
    }
    sel->clear();
}

// What the clipboard's picture file was when this program last wrote it:
// a paste into another drawing reads only that file, not one put in its
// place meanwhile, whose pictures would stand under the figures' numbers.
struct TClipboardFileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const TClipboardFileStamp&) const = default;
};

std::optional<TClipboardFileStamp>& WrittenClipboardFile()
{
    static std::optional<TClipboardFileStamp> stamp;
    return stamp;
}

std::optional<TClipboardFileStamp> ClipboardFileStamp(const AnsiString& path)
{
    std::error_code error;
    const std::filesystem::path file(FileSystemPath(path));
    TClipboardFileStamp stamp;
    stamp.size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    stamp.time = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return stamp;
}

// The pictures of the clipboard's picture file, or null when it is not the
// file the last cut or copy wrote, or cannot be read whole.
std::unique_ptr<TMixStream> ReadClipboardPictures(const AnsiString& path)
{
    auto source = std::make_unique<TMixStream>();
    const std::optional<TClipboardFileStamp> before = ClipboardFileStamp(path);
    if (!before || WrittenClipboardFile() != before)
        return nullptr;
    TStringList text;
    if (!LoadContainerFile(*source, path, text) || ClipboardFileStamp(path) != before)
        return nullptr;
    return source;
}

}  // namespace

void TPageData::ForgetListed(const TList* sel)
{
    if (sel == nullptr || sel == &Selection || Selection.empty())
        return;
    TFigureSet freed;
    for (const TZukei* f : *sel)
        AddWithInside(f, freed);
    Selection.erase(std::remove_if(Selection.begin(), Selection.end(),
                                   [&](const TZukei* f) { return freed.count(f) != 0; }),
                    Selection.end());
}

void TPageData::LetGoOfLeaves(const TList& leaves)
{
    if (leaves.empty())
        return;
    ForgetListed(&leaves);
    if (FiguresFreed) {
        const TFreedFigures told(leaves);
        FiguresFreed(&told);
    }
}

void TPageData::TellFreed(const TFigureSet& listed)
{
    if (!FiguresFreed || listed.empty())
        return;
    TFigureSet scratch;
    const TFreedFigures told(FreedWith(nullptr, listed, scratch));
    FiguresFreed(&told);
}

void TPageData::TellFreed(const TList* sel)
{
    if (FiguresFreed && sel != nullptr)
        TellFreed(SetOf(sel));
}

// ----------------------------------------------------------------- layers

bool TPageData::DeleteLayer(int index)
{
    if (index < 0 || index >= Page->GetCount() || dynamic_cast<TGLayar*>(Page->GetChild(index)) == nullptr)
        return false;
    DeselectAll();
    TellFreed(TFigureSet{Page->GetChild(index)});
    Page->DeleteLayer(index);
    RebuildLayerTable();
    return true;
}

// -------------------------------------------------------------- clipboard

void TPageData::WriteClipboardImageFile()
{
    TStringList text;
    text.Add(Sjis(u8"#一時保存ファイル"));
    text.Add("\n");
    // Read back only by a paste into another drawing while the program
    // runs: no wait for the disk.
    const AnsiString path = ClipboardImageFile();
    WrittenClipboardFile() = SaveContainerFile(*Images, path, text, TSaveDurability::Scratch)
                                 ? ClipboardFileStamp(path)
                                 : std::nullopt;
    ClipboardSource = 1;
}

// A cut hands the figures themselves to the clipboard, in the order their
// copies would take, rather than cloning each and destroying it: a cut of
// a whole big drawing costs what moving its pointers costs.
void TPageData::CutSelection(TList* sel, TList* clipFigures, TGroup* blockDefs, TList*)
{
    const TFigureSet listed = SetOf(sel);
    LetGoOf(*this, sel, listed);
    DeleteAll(clipFigures);
    const bool found = clipFigures != nullptr ? TakeFoundInLayers(*this, listed, clipFigures)
                                              : DeleteFoundInLayers(*this, listed);
    if (!found) {
        ForEachLayer([&](TGLayar* layer, int) {
            if (clipFigures != nullptr)
                layer->TakeListed(listed, clipFigures, blockDefs);
            else
                layer->DeleteListed(listed, blockDefs);
        });
    }
    if (sel != nullptr)
        sel->clear();  // its figures are gone
    WriteClipboardImageFile();
}

void TPageData::CloneListedInTree(TList* sel, TList* clipFigures, TGroup*)
{
    if (clipFigures == nullptr)
        return;
    const TFigureSet listed = SetOf(sel);
    ForEachLayer([&](TGLayar* layer, int) { layer->CopyListedInTree(listed, clipFigures); });
}

void TPageData::CutSelectionInTree(TList* sel, TList* clipFigures, TGroup* blockDefs,
                                   TList* clipBlocks)
{
    DeleteAll(clipFigures);
    DeleteAll(clipBlocks);
    if (sel != nullptr) {
        const TFigureSet listed = SetOf(sel);
        if (clipFigures != nullptr) {
            // Figures inside groups leave their groups' lists.
            OwnContainersOfSet(listed);
            LetGoOf(*this, sel, listed);
            if (!TakeFoundInLayers(*this, listed, clipFigures))
                ForEachLayer([&](TGLayar* layer, int) { layer->TakeListedInTree(listed, clipFigures, blockDefs); });
            sel->clear();  // its figures are the clipboard's now
        } else {
            DeleteListedInLayers(*this, sel, listed, true);
        }
    }
    WriteClipboardImageFile();
}

void TPageData::CopySelection(TList* sel, TList* clipFigures, TGroup* blockDefs, TList* clipBlocks)
{
    DeleteAll(clipFigures);
    DeleteAll(clipBlocks);
    CloneListedInTree(sel, clipFigures, blockDefs);
    WriteClipboardImageFile();
}

// ------------------------------------------------------ the drawing's bound

TBlockExpansion TPageData::MeasureExpansion()
{
    const TBlockExpansion measured =
        MeasureBlockExpansion(Page->children, Reference->children, TDefinitionsCounted::Every);
    knownExpansion_ = measured;
    return measured;
}

TGrowth TPageData::TakesGrowth(const TBlockExpansion& added, TBlockExpansion& after,
                               const std::function<TBlockExpansion()>& closer)
{
    // The drawing's own records were read, or made by steps that each kept
    // them readable: only the step's can nest too deep.
    if (!ListsReadable(added))
        return TGrowth::NestsTooDeep;
    const bool known = knownExpansion_.has_value();
    TBlockExpansion own = known ? *knownExpansion_ : MeasureExpansion();
    after = Joined(own, added);
    if (BlockExpansionAllowed(after))
        return TGrowth::Taken;
    // What is known may be more than the drawing holds now: the steps that
    // took figures or definitions away since left it as it was.
    if (known) {
        own = MeasureExpansion();
        after = Joined(own, added);
        if (BlockExpansionAllowed(after))
            return TGrowth::Taken;
    }
    if (closer) {
        after = Joined(own, closer());
        if (BlockExpansionAllowed(after))
            return TGrowth::Taken;
    }
    return TGrowth::ExpandsTooFar;
}

bool TPageData::AllowsGrowth(const TBlockExpansion& added, const AnsiString& notDone, TBlockExpansion& after,
                             const std::function<TBlockExpansion()>& closer)
{
    const TGrowth growth = TakesGrowth(added, after, closer);
    if (growth == TGrowth::Taken)
        return true;
    ShowMessage(notDone + "\n" + GrowthCause(growth));
    return false;
}

TBlockExpansion TPageData::BroughtExpansion(const TList& figures, const TList* sourceDefs,
                                            const TMixStream* sourcePictures, int level) const
{
    // The library and the pictures as the figures would find them, the
    // definitions they bring appended; the copies' inserts name those.
    TGReference library(Reference.get());
    const std::unique_ptr<TMixStream> pictures = Images->Clone();
    TRehoming rehoming(&library, pictures.get(), sourceDefs, sourcePictures);
    rehoming.LeaveBoxes();
    std::vector<std::unique_ptr<TZukei>> copies;
    TList brought;
    copies.reserve(figures.size());
    brought.reserve(figures.size());
    for (const TZukei* f : figures) {
        if (f == nullptr)
            continue;
        copies.emplace_back(f->Clone());
        rehoming.Rehome(*copies.back());
        brought.push_back(copies.back().get());
    }
    return MeasureBlockExpansionFrom(brought, library.children, Reference->children.size(), level);
}

// ------------------------------------------------------------- the paste

bool TPageData::PreparePaste(const TList* clipFigures, const TList* clipBlocks, const TMixStream* keptPictures,
                             TPastePlan& plan)
{
    plan = TPastePlan{};
    if (clipFigures == nullptr)
        return true;
    if (ClipboardSource != 0) {
        // The document copied from: its numbers are the figures' own unless
        // they moved since, which the definitions and pictures kept at the
        // copy tell.
        plan.rehome = keptPictures != nullptr;
        plan.definitions = clipBlocks;
        plan.pictures = keptPictures;
    } else {
        plan.rehome = true;
        plan.definitions = clipBlocks;
        bool picturesNeeded = false;
        VisitNeeded(*clipFigures, clipBlocks, nullptr, [&](int) { picturesNeeded = true; });
        if (picturesNeeded) {
            // The figures' picture indexes are those of the document copied
            // from: its pictures come over through the clipboard's picture
            // file, and a paste without them would not give what was copied.
            plan.readPictures = ReadClipboardPictures(ClipboardImageFile());
            plan.pictures = plan.readPictures.get();
            if (plan.pictures == nullptr)
                return false;
        }
    }
    // Figures that would take the drawing beyond what it may hold, saved,
    // are refused before any is copied. Rehomed, they name the definitions
    // kept with them and bring those the drawing lacks; pasted as they
    // stand, this drawing's.
    const TList none;
    const TList& named =
        plan.rehome ? (plan.definitions != nullptr ? *plan.definitions : none) : Reference->children;
    const TBlockExpansion added =
        MeasureBlockExpansion(*clipFigures, named, plan.rehome ? TDefinitionsCounted::Reached : TDefinitionsCounted::None,
                              kLayerFigureLevel);
    std::function<TBlockExpansion()> closer;
    if (plan.rehome)
        closer = [&] { return BroughtExpansion(*clipFigures, &named, plan.pictures, kLayerFigureLevel); };
    TBlockExpansion after;
    plan.refused = TakesGrowth(added, after, closer);
    if (plan.refused != TGrowth::Taken)
        return false;
    plan.after = after;
    return true;
}

bool TPageData::PasteClipboard(TList* clipFigures, TList* sel, TGroup* blockDefs, TList* clipBlocks)
{
    TPastePlan plan;
    return PreparePaste(clipFigures, clipBlocks, nullptr, plan) && PasteClipboard(clipFigures, sel, blockDefs, plan);
}

bool TPageData::PasteClipboard(TList* clipFigures, TList* sel, TGroup* blockDefs, const TPastePlan& plan)
{
    TGLayar* layer = CurrentLayer();
    if (clipFigures == nullptr || sel == nullptr || layer == nullptr)
        return false;
    // The copies, not the clipboard's figures, take this document's
    // numbers: the clipboard keeps what was copied.
    std::optional<TRehoming> rehoming;
    if (plan.rehome)
        rehoming.emplace(blockDefs, Images.get(), plan.definitions, plan.pictures);
    // The pasted figures take the selection's place: the figures it held
    // lose their marks with it.
    for (TZukei* f : *sel)
        f->SetSelected(false);
    sel->clear();
    sel->reserve(clipFigures->size());
    // The clipboard's figures' boxes are current (copies of a drawing's
    // figures, or its figures themselves, moved only by transforms that
    // bound them again): the copies take them as they stand.
    TFigureCopier copier;
    for (const TZukei* f : *clipFigures) {
        TZukei* copy = copier.Copy(*f);
        if (rehoming)
            rehoming->Rehome(*copy);
        // Its box with this drawing's block definitions before the layer
        // files it (lines, arcs, texts and dimensions took theirs as they
        // were copied); the boxes of the figures already there are current.
        if (layer->autoBounds != 0 && !BoxMadeByCopy(*copy))
            copy->UpdateBounds(blockDefs);
        layer->AddChild(copy);
        sel->push_back(copy);
    }
    layer->TakeBoundsOfChildren();
    if (rehoming && rehoming->PicturesAdded())
        RebuildThumbnails();
    // A paste planned without the drawing's bound leaves its expansion to
    // be measured again.
    if (plan.after)
        KeepExpansion(*plan.after);
    else
        knownExpansion_.reset();
    return true;
}

// ------------------------------------------------------ groups and blocks

TGroup* TPageData::GroupSelection(TList* sel, const AnsiString& name, TGroup* blockDefs)
{
    TGLayar* layer = CurrentLayer();
    if (sel == nullptr || sel->empty() || layer == nullptr)
        return nullptr;
    auto* group = new TGroup();
    group->SetName(name);
    for (const TZukei* f : *sel) {
        TZukei* copy = f->Clone();
        // The group is the selected figure now, not its members.
        copy->SetSelected(false);
        group->AddChild(copy);
    }
    group->UpdateBounds(blockDefs);
    layer->AddChild(group);
    const TFigureSet listed = SetOf(sel);
    LetGoOf(*this, sel, listed);
    if (!DeleteFoundInLayers(*this, listed))
        ForEachLayer([&](TGLayar* l, int) { l->DeleteListed(listed, blockDefs); });
    sel->clear();
    group->SetSelected(true);
    sel->push_back(group);
    return group;
}

TBlockExpansion TPageData::ExplosionExpansion(const TList& sel)
{
    // Where the inserts lie: the layers' own children (found through their
    // indexes), or anywhere below groups not listed themselves, as the
    // explosion meets them.
    const TFigureSet listed = SetOf(&sel);
    std::map<std::int64_t, TList> inserts;
    const auto take = [&inserts](TZukei* f, std::int64_t level) {
        if (f != nullptr && f->kind == ZukeiKind::Block && dynamic_cast<TBlock*>(f) != nullptr)
            inserts[level].push_back(f);
    };
    std::vector<TLayerPlaces> found;
    if (FoundInLayers(*this, listed, found)) {
        for (const TLayerPlaces& at : found)
            for (const std::uint32_t p : at.positions)
                take(at.layer->children[p], kLayerFigureLevel);
    } else {
        std::vector<std::pair<const TList*, std::int64_t>> pending;
        ForEachLayer([&](TGLayar* layer, int) { pending.emplace_back(&layer->children, kLayerFigureLevel); });
        while (!pending.empty()) {
            const auto [list, level] = pending.back();
            pending.pop_back();
            for (TZukei* child : *list) {
                if (listed.count(child) != 0)
                    take(child, level);
                else if (const auto* group = dynamic_cast<const TGroup*>(child))
                    pending.emplace_back(&group->children, level + 1);
            }
        }
    }
    // Each insert goes, and its definition's figures come in its place in
    // a group one level below it: what the inserts drew leaves the
    // expansion as the measure counted it, what the figures draw comes in.
    TBlockExpansion change;
    TGroup* library = Reference.get();
    for (const auto& [level, atLevel] : inserts) {
        TList members;
        for (const TZukei* f : atLevel) {
            // Numbers compared without sign, as the insert looks its
            // definition up.
            const auto no = static_cast<std::uint32_t>(static_cast<const TBlock*>(f)->no);
            const auto* definition =
                no < library->children.size() ? dynamic_cast<const TGroup*>(library->children[no]) : nullptr;
            if (definition == nullptr)
                continue;
            members.insert(members.end(), definition->children.begin(), definition->children.end());
            change.lists = std::max(change.lists, level + 1);
        }
        const TBlockExpansion going =
            MeasureBlockExpansion(atLevel, library->children, TDefinitionsCounted::None, int(level));
        const TBlockExpansion coming =
            MeasureBlockExpansion(members, library->children, TDefinitionsCounted::None, int(level + 1));
        change.figures += coming.figures - going.figures;
        change.nesting = std::max(change.nesting, coming.nesting);
        change.lists = std::max(change.lists, coming.lists);
    }
    return change;
}

void TPageData::ExplodeBlocks(TList* sel, TGroup* blockDefs)
{
    if (sel == nullptr || sel->empty())
        return;
    TFigureSet listed = SetOf(sel);
    // A few figures of the layers' own lists are found through the layers'
    // indexes: each insert's expansion goes to the end of its layer, and
    // the inserts leave by their places.
    std::vector<TLayerPlaces> found;
    if (FoundInLayers(*this, listed, found)) {
        TFigureSet inserts;
        for (auto& [layer, positions] : found) {
            std::vector<std::uint32_t> taken;
            for (const std::uint32_t p : positions) {
                TZukei* child = layer->children[p];
                auto* block = dynamic_cast<TBlock*>(child);
                if (block == nullptr) {
                    child->SetSelected(false);
                    continue;
                }
                taken.push_back(p);
                inserts.insert(child);
                if (TGroup* expansion = block->ExpandToGroup(blockDefs))
                    layer->AddChild(expansion);
            }
            positions = std::move(taken);
        }
        std::erase_if(*sel, [&inserts](const TZukei* f) { return inserts.count(f) == 0; });
        ForgetListed(sel);
        TellFreed(inserts);
        // Every layer's list counts as changed, as after the walk.
        ForEachLayer([](TGLayar* layer, int) { layer->MarkEdited(); });
        for (auto& [layer, positions] : found)
            if (!positions.empty())
                layer->DeleteChildrenAt(positions);
        sel->clear();
        return;
    }
    // The expansions go into the inserts' own containers.
    OwnContainersOf(*sel);
    ForEachLayer([&](TGLayar* layer, int) { ExpandListedBlocks(layer, listed, sel, blockDefs); });
    ForgetListed(sel);  // the inserts alone are left in it
    TellFreed(listed);
    ForEachLayer([&](TGLayar* layer, int) { layer->DeleteListedInTree(listed, blockDefs); });
    sel->clear();
}

namespace {

// A container walked into (every one but a layer when groups are not
// units) never moves itself: its members are looked for inside.
bool OrderWalksInto(const TList& sel, bool groupsAsUnits)
{
    return !groupsAsUnits &&
           std::any_of(sel.begin(), sel.end(), [](const TZukei* f) { return f->kind == ZukeiKind::Group; });
}

}  // namespace

bool TPageData::OrderSelectionMoves(TList* sel, bool groupsAsUnits, bool toTop)
{
    if (sel == nullptr || sel->empty())
        return false;
    std::vector<TLayerPlaces> found;
    if (!OrderWalksInto(*sel, groupsAsUnits) && FoundInLayers(*this, SetOf(sel), found))
        return std::any_of(found.begin(), found.end(), [toTop](const TLayerPlaces& at) {
            // The places found are in order: in order already when they are
            // the layer's last (or first) ones.
            const std::size_t n = at.layer->children.size(), k = at.positions.size();
            return toTop ? at.positions.front() != n - k : at.positions.back() != k - 1;
        });
    return Page->ListedWouldMove(sel, groupsAsUnits, toTop);
}

void TPageData::OrderSelection(TList* sel, bool groupsAsUnits, bool toTop)
{
    if (sel == nullptr || sel->empty())
        return;
    const TFigureSet listed = SetOf(sel);
    std::vector<TLayerPlaces> found;
    if (!OrderWalksInto(*sel, groupsAsUnits) && FoundInLayers(*this, listed, found)) {
        Page->WillChange();
        Page->MarkEdited();
        for (auto& [layer, positions] : found)
            layer->MoveChildrenAt(positions, toTop ? layer->children.size() - positions.size() : 0);
        return;
    }
    if (toTop)
        Page->BringToFront(sel, groupsAsUnits);
    else
        Page->SendToBack(sel, groupsAsUnits);
}

namespace {

// In place of a listed child of the layer: its members' clones at the end
// of the layer (a figure other than a group: its own clone). The clones
// come unselected, as the selection ends empty: a figure marked selected
// outside the selection is not picked by a click.
void AddUngroupedClones(TGLayar& layer, const TZukei* child)
{
    const auto addClone = [&layer](const TZukei* f) {
        TZukei* copy = f->Clone();
        copy->SetSelected(false);
        layer.AddChild(copy);
    };
    if (const auto* group = dynamic_cast<const TGroup*>(child)) {
        for (const TZukei* member : group->children)
            addClone(member);
    } else {
        addClone(child);
    }
}

}  // namespace

void TPageData::Ungroup(TList* sel, TGroup* blockDefs)
{
    if (sel == nullptr || sel->empty())
        return;
    const TFigureSet listed = SetOf(sel);
    LetGoOf(*this, sel, listed);
    // A few groups of the layers' own lists are found through the layers'
    // indexes and leave by their places.
    std::vector<TLayerPlaces> found;
    if (FoundInLayers(*this, listed, found)) {
        for (TLayerPlaces& at : found)
            for (const std::uint32_t p : at.positions)
                AddUngroupedClones(*at.layer, at.layer->children[p]);
        // Every layer's list counts as changed, as after the walk.
        ForEachLayer([](TGLayar* layer, int) { layer->MarkEdited(); });
        for (TLayerPlaces& at : found)
            at.layer->DeleteChildrenAt(at.positions);
        sel->clear();
        return;
    }
    ForEachLayer([&](TGLayar* layer, int) {
        const TList snapshot = layer->children;
        for (const TZukei* child : snapshot)
            if (listed.count(child) != 0)
                AddUngroupedClones(*layer, child);
        layer->DeleteListed(listed, blockDefs);
    });
    sel->clear();
}

void TPageData::DeleteInLayers(TList* sel, bool inTree)
{
    if (sel != nullptr)
        DeleteListedInLayers(*this, sel, SetOf(sel), inTree);
}

void TPageData::DeleteSelection(TList* sel)
{
    if (sel != nullptr && !sel->empty())
        DeleteInLayers(sel, false);
}

void TPageData::DeleteSelectionInTree(TList* sel)
{
    if (sel != nullptr && !sel->empty())
        DeleteInLayers(sel, true);
}

// --------------------------------------------------------------- factories

namespace {

TZukei* AddToLayer(TGLayar* layer, TZukei* figure)
{
    figure->UpdateBounds(nullptr);
    layer->AddChild(figure);
    return figure;
}

}  // namespace

TZukei* TPageData::AddArc(double x, double y, double r, double startAngle, double arcAngle,
                          double ratio, double tiltAngle, int fullCircle, int penColor,
                          std::uint8_t lineType)
{
    TGLayar* layer = CurrentLayer();
    if (!(r > 0.0) || layer == nullptr)
        return nullptr;
    auto* arc = new TEnko();
    arc->SetX(x);
    arc->SetY(y);
    arc->SetRadius(r);
    arc->SetStartAngle(startAngle);
    arc->SetArcAngle(arcAngle);
    arc->SetRatio(ratio);
    arc->SetTiltAngle(tiltAngle);
    arc->SetFullCircle(fullCircle);
    arc->CopyAttributes(Page.get());
    arc->SetPenColor(penColor);
    arc->SetLineType(lineType);
    return AddToLayer(layer, arc);
}

TZukei* TPageData::AddLine(double x1, double y1, double x2, double y2, int penColor,
                           std::uint8_t lineType)
{
    TGLayar* layer = CurrentLayer();
    if (PointDistance(x1, y1, x2, y2) == 0.0 || layer == nullptr)
        return nullptr;
    auto* line = new TSen();
    line->SetX1(x1);
    line->SetY1(y1);
    line->SetX2(x2);
    line->SetY2(y2);
    line->CopyAttributes(Page.get());
    line->SetPenColor(penColor);
    line->SetLineType(lineType);
    return AddToLayer(layer, line);
}

TZukei* TPageData::AddText(double x, double y, const AnsiString& text, double charWidth,
                           double charHeight, double spacing, double angle,
                           const AnsiString& fontName, int fontColor)
{
    TGLayar* layer = CurrentLayer();
    if (text.empty() || layer == nullptr)
        return nullptr;
    auto* moji = new TMoji();
    moji->SetX1(x);
    moji->SetY1(y);
    moji->SetStyleCode(0);
    moji->SetCharWidth(charWidth);
    moji->SetCharHeight(charHeight);
    moji->SetSpacing(spacing);
    moji->SetAngle(angle);
    moji->SetCr(charHeight);
    moji->SetFontName(fontName);
    moji->SetText(text);
    moji->CopyAttributes(Page.get());
    moji->SetFontColor(fontColor);
    return AddToLayer(layer, moji);
}
