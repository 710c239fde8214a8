// The document window's conversions of the selection (texts to paths,
// four-cornered polygons to faces, arcs to polygons) and its commands on
// Bezier paths (close, open, split into sub-paths, compose into one). The
// document converts the figures where they lie (document/selectionconvert);
// the window adds the undo step, the walk over the selection from its last
// figure, the messages and the redraw.

#include "editor/childform.h"

#include "document/pagedata.h"
#include "document/selectionconvert.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sikaku.h"
#include "figures/textoutline.h"
#include "geometry/measures.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "platform/prompter.h"
#include "render/canvas2d.h"

#include <algorithm>
#include <vector>

namespace {

// A figure made from a selected one is not selected: the selection lets
// go of what it converts.
TZukei* Unselected(TZukei* made, TGroup* blockDefs)
{
    if (made == nullptr)
        return nullptr;
    made->UpdateBounds(blockDefs);
    made->SetSelected(false);
    return made;
}

// A path counts as closed when its last node closes its sub-path or its
// closed flag is set.
bool CountsAsClosed(const TDPath& path)
{
    return (!path.nodes.empty() && path.nodes.back().closeFlag != 0) || path.closed != 0;
}

// The line node that closes a path back to its first node.
TDPointInfo ClosingNode(const TDPath& path)
{
    const TDPointInfo first = path.GetNode(0);
    TDPointInfo node;
    node.x = first.x;
    node.y = first.y;
    node.kind = 1;
    node.closeFlag = 1;
    return node;
}

// The first node of the sub-path that node `at` belongs to.
const TDPointInfo& SubPathStart(const TDPath& path, std::size_t at)
{
    std::size_t i = at;
    while (i > 0 && path.nodes[i].kind != 0)
        --i;
    return path.nodes[i];
}

// The selected paths, from the last selected to the first.
std::vector<TDPath*> SelectedPathsFromLast(const TList& selection)
{
    std::vector<TDPath*> paths;
    for (auto it = selection.rbegin(); it != selection.rend(); ++it)
        if (auto* path = dynamic_cast<TDPath*>(*it))
            paths.push_back(path);
    return paths;
}

bool AnyPath(const TList& selection)
{
    return std::any_of(selection.begin(), selection.end(),
                       [](const TZukei* f) { return dynamic_cast<const TDPath*>(f) != nullptr; });
}

TList AsList(const std::vector<TDPath*>& paths) { return TList(paths.begin(), paths.end()); }

// A new path of the source's drawing attributes (and, with its path
// settings, its fill, texture and closed flag), not selected, holding the
// nodes given.
TDPath* PathLike(const TDPath& source, const std::vector<TDPointInfo>& nodes, bool settings, TGroup* blockDefs)
{
    auto* path = new TDPath();
    path->CopyAttributes(&source);
    if (settings)
        path->CopyPathAttributes(&source);
    path->AddNodes(nodes);
    path->UpdateBounds(blockDefs);
    path->SetSelected(false);
    return path;
}

// The paths changed in place, each as change says, told as the change.
template <class Change>
void ChangePaths(TChildForm& form, const AnsiString& caption, const std::vector<TDPath*>& paths, Change&& change)
{
    // No path to change: no step.
    if (paths.empty())
        return;
    form.PushUndo(caption);
    const TList changed = AsList(paths);
    form.NoteChangedFigures(changed);
    form.PageData->Own(changed);
    for (TDPath* path : paths)
        change(*path);
    form.PageData->FiguresEdited(changed);
    form.NoteChangedFigures(changed);
    form.RedrawChanged();
}

TDPointInfo NodeCopy(const TDPointInfo& n)
{
    TDPointInfo copy;
    copy.x = n.x;
    copy.y = n.y;
    copy.kind = n.kind;
    copy.closeFlag = n.closeFlag;
    return copy;
}

}  // namespace

// -------------------------------------------------------------- conversions

void TChildForm::ConvertSelected(const AnsiString& caption, bool behind, const std::function<TZukei*(TZukei&)>& make)
{
    TPageData& doc = *PageData;
    if (doc.Selection.empty())
        return;
    PushUndo(caption);
    NoteChangedFigures(doc.Selection);
    TList made;
    const TFigureMaker noted = [&](TZukei& f) -> TZukei* {
        TZukei* m = Unselected(make(f), doc.Reference.get());
        if (m != nullptr)
            made.push_back(m);
        return m;
    };
    if (behind)
        AppendMadeBehind(doc, doc.Selection, noted);
    else
        ReplaceListed(doc, doc.Selection, noted);
    NoteChangedFigures(made);
    // A tool's input under way keeps its rubber band: the picture waits
    // for the next redraw.
    if (!InputInProgress)
        RedrawChanged();
}

void TChildForm::ConvertSelectionToPaths()
{
    TDCanvas2d* canvas = Canvas2d.get();
    TGroup* defs = PageData->Reference.get();
    ConvertSelected(Sjis(u8"文字属性"), true, [canvas, defs](TZukei& f) -> TZukei* {
        auto* text = dynamic_cast<TMoji*>(&f);
        return text != nullptr ? TextOutlinePath(text, canvas, defs) : nullptr;
    });
}

void TChildForm::ConvertPolygonsToFaces()
{
    ConvertSelected(Sjis(u8"文字属性"), false, [](TZukei& f) -> TZukei* {
        auto* polygon = dynamic_cast<TPolygon*>(&f);
        if (polygon == nullptr || polygon->VertexCount() != 4)
            return nullptr;
        auto* face = new TSikaku();
        face->CopyAttributes(polygon);
        face->SetFromPolygon(polygon);
        return face;
    });
}

void TChildForm::ConvertArcsToPolygons()
{
    ConvertSelected(Sjis(u8"円弧からポリゴン"), false, [](TZukei& f) -> TZukei* {
        auto* arc = dynamic_cast<TEnko*>(&f);
        return arc != nullptr ? PolygonFromArc(arc) : nullptr;
    });
}

// ------------------------------------------------------------------- paths

void TChildForm::ClosePaths()
{
    TPageData& doc = *PageData;
    if (doc.Selection.empty())
        return;
    int already = 0;
    std::vector<TDPath*> closing;
    for (TDPath* path : SelectedPathsFromLast(doc.Selection)) {
        if (CountsAsClosed(*path))
            ++already;
        else if (!path->nodes.empty())
            closing.push_back(path);
    }
    ChangePaths(*this, Sjis(u8"ベジェクローズ"), closing, [](TDPath& path) {
        path.AddNode(ClosingNode(path));
        path.closed = 1;
    });
    if (already > 0)
        ShowMessage(IntToStr(already) + Sjis(u8" 個のパスを閉じませんでした"));
}

void TChildForm::OpenPaths()
{
    TPageData& doc = *PageData;
    if (doc.Selection.empty())
        return;
    int notClosed = 0;
    std::vector<TDPath*> opening;
    for (TDPath* path : SelectedPathsFromLast(doc.Selection)) {
        if (!path->nodes.empty() && path->nodes.back().closeFlag != 0 && path->closed != 0)
            opening.push_back(path);
        else
            ++notClosed;
    }
    TGroup* defs = doc.Reference.get();
    ChangePaths(*this, Sjis(u8"ベジェオープン"), opening, [defs](TDPath& path) {
        const std::size_t last = path.nodes.size() - 1;
        TDPointInfo& end = path.nodes[last];
        end.closeFlag = 0;
        path.closed = 0;
        // Only the segment that closing added goes: a line back onto the
        // sub-path's first node. A line node elsewhere is a vertex of the
        // drawing and stays.
        const TDPointInfo& start = SubPathStart(path, last);
        if (end.kind == 1 && last > 0 && PointDistance(end.x, end.y, start.x, start.y) == 0.0)
            path.DeleteNode(int(last));
        path.UpdateBounds(defs);
    });
    if (notClosed > 0)
        ShowMessage(IntToStr(notClosed) + Sjis(u8" 個のパスを開きませんでした。"));
}

void TChildForm::SplitPaths()
{
    TPageData& doc = *PageData;
    // Figures other than paths are let go; with no path among them nothing
    // changes, and no step is taken.
    if (!AnyPath(doc.Selection)) {
        doc.DeselectAll();
    } else {
        PushUndo(Sjis(u8"パス分割"));
        NoteChangedFigures(doc.Selection);
        TGroup* defs = doc.Reference.get();
        TList pieces;
        for (auto it = doc.Selection.rbegin(); it != doc.Selection.rend(); ++it) {
            auto* path = dynamic_cast<TDPath*>(*it);
            if (path == nullptr) {
                (*it)->SetSelected(false);
                continue;
            }
            std::vector<TDPointInfo> piece;
            for (const TDPointInfo& node : path->nodes) {
                piece.push_back(NodeCopy(node));
                if (node.closeFlag != 0) {
                    pieces.push_back(PathLike(*path, piece, true, defs));
                    piece.clear();
                }
            }
            // The nodes after the last closing one (a path ending open)
            // are a path of their own: the source goes, they must not.
            if (!piece.empty())
                pieces.push_back(PathLike(*path, piece, true, defs));
        }
        // The selection keeps its paths, in their order.
        std::erase_if(doc.Selection, [](const TZukei* f) { return dynamic_cast<const TDPath*>(f) == nullptr; });
        if (TGLayar* layer = doc.CurrentLayer()) {
            // Appended, they are filed as they come.
            for (TZukei* piece : pieces)
                layer->AddChild(piece);
            NoteChangedFigures(pieces);
        } else {
            for (TZukei* piece : pieces)
                delete piece;
        }
        // The sources go in the same step: one Undo gives back the path
        // as it was, never the path beside its pieces.
        DeleteSelectionUnderSnapshot();
    }
    ShowCursorHint(50, 50, Sjis(u8"再描画しました"));
    RedrawView(false);
}

void TChildForm::ComposePaths()
{
    TPageData& doc = *PageData;
    if (doc.Selection.size() < 2) {
        ShowMessage(Sjis(u8"２つ以上の図形を選択してください"));
        return;
    }
    if (!AnyPath(doc.Selection)) {
        doc.DeselectAll();
        ShowCursorHint(50, 50, Sjis(u8"再描画しました"));
        RedrawView(false);
        return;
    }
    PushUndo(Sjis(u8"パス合成"));
    NoteChangedFigures(doc.Selection);
    TGroup* defs = doc.Reference.get();
    std::vector<TDPointInfo> nodes;
    const TDPath* last = nullptr;
    for (auto it = doc.Selection.rbegin(); it != doc.Selection.rend(); ++it) {
        auto* path = dynamic_cast<TDPath*>(*it);
        if (path == nullptr) {
            (*it)->SetSelected(false);
            continue;
        }
        // Each source closes first, as the close command closes it.
        if (!CountsAsClosed(*path) && !path->nodes.empty()) {
            doc.Own(path);
            path->AddNode(ClosingNode(*path));
            path->closed = 1;
        }
        for (const TDPointInfo& node : path->nodes)
            nodes.push_back(NodeCopy(node));
        last = path;
    }
    std::erase_if(doc.Selection, [](const TZukei* f) { return dynamic_cast<const TDPath*>(f) == nullptr; });
    TDPath* composed = last != nullptr ? PathLike(*last, nodes, true, defs) : new TDPath();
    composed->closed = 1;
    composed->SetSelected(false);
    if (TGLayar* layer = doc.CurrentLayer()) {
        layer->AddChild(composed);
        // A path of no nodes goes with the sources.
        if (composed->nodes.empty()) {
            composed->SetSelected(true);
            doc.Selection.push_back(composed);
        }
        NoteChangedFigures(TList{composed});
    } else {
        delete composed;
    }
    // The sources go in the same step as the composed path comes.
    DeleteSelectionUnderSnapshot();
    ShowCursorHint(50, 50, Sjis(u8"再描画しました"));
    RedrawView(false);
}
