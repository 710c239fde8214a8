// Base and placement points taken by the mouse, copy and move by base
// point, mirror copy and move, shear, and the base edge. The shear's frame
// is the family's record, TTransformToolState (editor/tools_transform.h).

#include "editor/tools_transform.h"

#include "editor/tools.h"

#include "document/pagedata.h"
#include "editor/rubberband.h"
#include "figures/addresstable.h"
#include "figures/blockuses.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "geometry/measures.h"
#include "platform/encoding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr const char8_t* kPromptPlacement = u8"配置点をマウスで指示してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptBase = u8"基点をマウスで指示してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptBaseOrMore = u8"基点をマウスで指示してください。<L>任意点 <R>検索点 +<Shift>連続";
constexpr const char8_t* kPromptPlaceOrMore =
    u8"配置点をマウスで指示してください。<L>任意点 <R>検索点 +<Shift>連続";

// The rubber band's anchors at the click's pixel.
void AnchorRubberBand(TToolContext& tool, const TToolPoint& point)
{
    if (point.pixel)
        tool.RubberA = tool.RubberB = tool.RubberCursor = *point.pixel;
}

// The point of a base-point step: none when the middle button ended the
// interrupt or the search found nothing.
std::optional<XY> BasePointStepPoint(TToolContext& tool, const TToolPoint& point)
{
    if (point.button == Qt::MiddleButton) {
        tool.EndInterrupt(true);
        return std::nullopt;
    }
    std::optional<XY> p = tool.TakeBasePointStepPoint(point);
    if (p)
        AnchorRubberBand(tool, point);
    return p;
}

// The base point where the user clicks.
void SetBasePointClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = BasePointStepPoint(tool, point);
    if (!p)
        return;
    tool.SetBasePointTo(p->x, p->y);
    tool.RedrawView(false);
    tool.EndInterrupt(true);
}

// The selection moves from the base point to the clicked point (held to
// the option bar's move direction), the base point with it.
void SetPlacementPointClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = BasePointStepPoint(tool, point);
    if (!p)
        return;
    const XY base = tool.BasePoint();
    if (!tool.Document().Selection.empty()) {
        tool.FinishSelectionDrag(p->x - base.x, p->y - base.y);
        tool.RedrawChanged();
    } else {
        tool.SetBasePointTo(p->x, p->y);
        tool.RedrawView(false);
    }
    tool.EndInterrupt(true);
    tool.Document().Page->modified = 1;
}

// Copy or move by base point and placement point: the base step keeps the
// selection in the clipboard and waits for the placement at placeStep.
template <int PlaceStep>
void ByBasePointBaseClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeBasePointStepPoint(point);
    if (!p)
        return;
    AnchorRubberBand(tool, point);
    tool.SetBasePointTo(p->x, p->y);
    tool.BeginMoveByBase(*p);
    TPageData& doc = tool.Document();
    if (TClipboardLists* clip = tool.Host().shared != nullptr ? tool.Host().shared->Clipboard() : nullptr) {
        doc.CopySelection(&doc.Selection, &clip->Figures, doc.Reference.get(), &clip->Blocks);
        tool.Host().shared->ClipboardFilledBy(doc);
    }
    tool.SetToolStep(PlaceStep);
    tool.EnableUndo(true);
}

// Each placement copies (copy true) or moves the selection by placement
// minus base point. Shift keeps the tool at its placement step for one
// more.
template <bool Copy>
void ByBasePointPlaceClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeBasePointStepPoint(point);
    if (!p)
        return;
    AnchorRubberBand(tool, point);
    const XY base = tool.BasePoint();
    bool placed = true;
    if (Copy)
        placed = tool.CopySelectionBy(p->x - base.x, p->y - base.y);
    else
        tool.MoveSelectionBy(p->x - base.x, p->y - base.y);
    if (!placed || !(point.shift & Qt::ShiftModifier)) {
        tool.RedrawChanged();
        tool.EndInterrupt(false);
        return;
    }
    if (tool.Host().actions != nullptr)
        tool.Host().actions->UncheckInterruptActions();
    tool.RedrawChanged();
    char where[128];
    std::snprintf(where, sizeof where, "%3f,%3f", p->x, p->y);
    tool.ShowCursorHint(50, 50, AnsiString(where) + Sjis(u8" に配置しました。"));
}


// ------------------------------------------------------------- mirror

constexpr const char8_t* kPromptMirrorLine = u8"基準線をマウスで指示してください。<L>線分";

// The mirror line under the click: the copy looks in the shown and
// editable layers only, the move in every layer. A segment without length
// (or with a coordinate that is not a number) has no direction to mirror
// about: it counts as no line.
std::optional<TALine> MirrorLine(TToolContext& tool, const TToolPoint& point, bool layerFilter)
{
    const QPoint pixel = tool.ToolPixel(point);
    if (!tool.FindLineAt(pixel.x(), pixel.y(), layerFilter))
        return std::nullopt;
    const TALine line = tool.Picks.Segment;
    const double length = PointDistance(line.x1, line.y1, line.x2, line.y2);
    if (!std::isfinite(line.x1) || !std::isfinite(line.y1) || !std::isfinite(length) || length < 1e-6)
        return std::nullopt;
    return line;
}

// The figure, all its vertices marked, mirrored about the line by three
// transforms about the line's first end: turned so that the line lies
// along x, flipped across it, and turned back.
void MirrorFigure(TZukei& figure, const TALine& line, double theta, TGroup* blockDefs)
{
    figure.SelectAllVertices(true);
    figure.Transform(line.x1, line.y1, 0.0, 0.0, 1.0, 1.0, -theta, 0, blockDefs);
    figure.Transform(line.x1, line.y1, 0.0, 0.0, 1.0, -1.0, 0.0, 0, blockDefs);
    figure.Transform(line.x1, line.y1, 0.0, 0.0, 1.0, 1.0, theta, 0, blockDefs);
}

// Mirrored copies of the selected figures join the write layer and become
// the selection; the figures themselves stay as they are. A text's copy
// takes the text's own mirror, which keeps its writing readable. False,
// nothing changed, when the drawing would not take the copies (it would
// not open again: said).
bool MirrorCopies(TToolContext& tool, const TALine& line, double theta)
{
    TPageData& doc = tool.Document();
    TGLayar* layer = doc.CurrentLayer();
    if (layer == nullptr)
        return true;
    TGroup* defs = doc.Reference.get();
    const TList mirrored = doc.SelectionToEdit();
    std::vector<std::unique_ptr<TZukei>> copies;
    copies.reserve(mirrored.size());
    for (const TZukei* figure : mirrored) {
        std::unique_ptr<TZukei> copy(figure->Clone());
        if (copy == nullptr)
            continue;
        copy->SelectAllVertices(true);
        if (dynamic_cast<TMoji*>(copy.get()) != nullptr)
            copy->Mirror(&line, defs);
        else
            MirrorFigure(*copy, line, theta, defs);
        // Marked while at hand: the copies join no list before the end.
        copy->SetSelected(true);
        copies.push_back(std::move(copy));
    }
    if (copies.empty())
        return true;
    TList added;
    added.reserve(copies.size());
    for (std::unique_ptr<TZukei>& copy : copies)
        added.push_back(copy.get());
    TBlockExpansion after;
    if (!doc.AllowsGrowth(MeasureBlockExpansion(added, defs->children, TDefinitionsCounted::None, kLayerFigureLevel),
                          Sjis(u8"反転複写できませんでした。"), after))
        return false;
    tool.PushUndo(Sjis(u8"反転"));
    doc.DeselectAll();
    for (std::unique_ptr<TZukei>& copy : copies)
        copy.release();
    layer->AddChildren(added.data(), added.size());
    doc.Selection = added;
    doc.KeepExpansion(after);
    tool.NoteChangedFigures(added);
    return true;
}

// The selected figures mirrored where they are, in their layers, still
// selected.
void MirrorInPlace(TToolContext& tool, const TALine& line, double theta)
{
    TPageData& doc = tool.Document();
    tool.PushUndo(Sjis(u8"反転"));
    tool.NoteChangedFigures(doc.Selection);
    for (TZukei* figure : doc.OwnSelectionToEdit())
        MirrorFigure(*figure, line, theta, doc.Reference.get());
    doc.FiguresEdited(doc.Selection);
    tool.NoteChangedFigures(doc.Selection);
}

// A click on a line mirrors the selection about it (copies, or the
// figures themselves) and ends the interrupt; Shift keeps the tool for
// another line. A click beside every line only asks again.
template <bool Copy>
void MirrorClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    TPageData& doc = tool.Document();
    const auto modified = doc.Page->modified;
    doc.Page->modified = 1;
    const std::optional<TALine> line = MirrorLine(tool, point, Copy);
    if (!line) {
        tool.SetToolStep(Copy ? tmMirrorCopy : tmMirrorMove);
        return;
    }
    AnchorRubberBand(tool, point);
    const double theta = VectorAngleRad(line->x1, line->y1, line->x2, line->y2);
    if (!doc.Selection.empty()) {
        if (!Copy) {
            MirrorInPlace(tool, *line, theta);
        } else if (!MirrorCopies(tool, *line, theta)) {
            // Refused: the drawing as it was, unmarked; another line may
            // be picked.
            doc.Page->modified = modified;
            tool.SetToolStep(tmMirrorCopy);
            return;
        }
    }
    if (tool.Host().actions != nullptr)
        tool.Host().actions->UncheckInterruptActions();
    tool.RedrawChanged();
    if (point.shift & Qt::ShiftModifier) {
        const QPoint pixel = tool.ToolPixel(point);
        tool.ShowCursorHint(pixel.x(), pixel.y(), Sjis(u8"反転しました"));
        return;
    }
    tool.EndInterrupt(false);
}

// --------------------------------------------------------------- shear

constexpr const char8_t* kPromptShearPlacement = u8"配置点をマウスで指示してください。<L>任意点 <R>検索点";

// The point of a handle of the frame x1, y1, x2, y2: its number is column
// + 3 x row, from the first corner.
XY ShearHandlePoint(const double box[4], int handle)
{
    const double xs[3] = {box[0], (box[0] + box[2]) * 0.5, box[2]};
    const double ys[3] = {box[1], (box[1] + box[3]) * 0.5, box[3]};
    return XY{xs[handle % 3], ys[handle / 3]};
}

// The handle within 6 pixels of the click, tried corners first (from the
// first corner along the edges), then the middles of the lower, upper,
// left and right edges; none when the click lies farther from all.
std::optional<XY> PickShearHandle(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return std::nullopt;
    const double tol = tool.PickTolerance();
    const double* box = tool.State<TTransformToolState>().shearBox;
    for (const int handle : {0, 2, 8, 6, 1, 7, 3, 5}) {
        const XY h = ShearHandlePoint(box, handle);
        if (PointDistance(h.x, h.y, point.world.x, point.world.y) <= tol)
            return h;
    }
    return std::nullopt;
}

// The figures of the container and of the groups inside it that are listed.
void CollectListed(const TGroup& group, const TAddressTable& listed, TFigureSet& into)
{
    for (const TZukei* child : group.children) {
        if (listed.Holds(child))
            into.insert(child);
        if (const auto* inner = dynamic_cast<const TGroup*>(child))
            CollectListed(*inner, listed, into);
    }
}

// The selected figures sheared in the frame by (dx, dy) (only lines
// change; the others stay), except those of the layers that are hidden or
// locked; the layers file the sheared figures anew. Only the selection is
// walked: a figure outside it keeps its place whatever its vertex marks
// say (a hit test marks the ends of the line it hits). The hidden and
// locked layers are looked through only when there are some, for the
// selected figures alone.
void ShearSelection(TPageData& doc, const double box[4], double dx, double dy)
{
    bool anyHeld = false;
    doc.ForEachLayer([&anyHeld](TGLayar* layer, int) { anyHeld = anyHeld || layer->show == 0 || layer->edit == 0; });
    TList sheared = doc.SelectionToEdit();
    if (anyHeld) {
        const TAddressTable selected(sheared);
        TFigureSet kept;
        doc.ForEachLayer([&](TGLayar* layer, int) {
            if (layer->show == 0 || layer->edit == 0)
                CollectListed(*layer, selected, kept);
        });
        std::erase_if(sheared, [&kept](const TZukei* figure) { return kept.count(figure) != 0; });
    }
    doc.Own(sheared);
    for (TZukei* figure : sheared)
        figure->Shear(0, box, dx, dy, doc.Reference.get());
    doc.FiguresEdited(sheared);
}

// The base handle: the base point goes there, the frame is taken anew and
// shown, and the placement handle is asked for.
void ShearBaseClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> handle = PickShearHandle(tool, point);
    if (!handle)
        return;
    tool.State<TTransformToolState>().shearBase = *handle;
    AnchorRubberBand(tool, point);
    tool.SetBasePointTo(handle->x, handle->y);
    TakeShearFrame(tool);
    tool.RedrawView(false);
    tool.DrawShearFrame();
    tool.SetToolStep(tmShearTo);
    tool.EnableUndo(true);
    tool.Document().Page->modified = 1;
}

// A placement handle: the selection is sheared by the handle minus the
// base point, one undo step each; Shift keeps the tool for another.
void ShearAgainClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> handle = PickShearHandle(tool, point);
    if (!handle)
        return;
    AnchorRubberBand(tool, point);
    const XY base = tool.BasePoint();
    const double dx = handle->x - base.x, dy = handle->y - base.y;
    TPageData& doc = tool.Document();
    tool.PushUndo(Sjis(u8"せん断"));
    // The figures of hidden or locked layers among them stay as they are.
    tool.NoteChangedFigures(doc.Selection);
    if (std::isfinite(dx) && std::isfinite(dy))
        ShearSelection(doc, tool.State<TTransformToolState>().shearBox, dx, dy);
    tool.NoteChangedFigures(doc.Selection);
    if (tool.Host().actions != nullptr)
        tool.Host().actions->UncheckInterruptActions();
    tool.RedrawChanged();
    doc.Page->modified = 1;
    if (point.shift & Qt::ShiftModifier) {
        char where[128];
        std::snprintf(where, sizeof where, "%3f,%3f", handle->x, handle->y);
        tool.ShowCursorHint(50, 50, AnsiString(where) + Sjis(u8" に配置しました。"));
        return;
    }
    tool.EndInterrupt(false);
}

// The first placement handle shears at once.
void ShearToClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> handle = PickShearHandle(tool, point);
    if (!handle)
        return;
    tool.State<TTransformToolState>().shearPlacement = *handle;
    tool.SetToolStep(tmShearAgain);
    ShearAgainClick(tool, point);
}

}  // namespace

bool TakeShearFrame(TToolContext& tool)
{
    const TList& selection = tool.Document().Selection;
    if (selection.empty())
        return false;
    // A figure without a box (an insert that draws nothing) adds nothing; a
    // selection of nothing else is taken where its figures stand.
    const bool boxed =
        std::any_of(selection.begin(), selection.end(), [](const TZukei* f) { return f->HasBox(); });
    double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const TZukei* f : selection) {
        if (boxed && !f->HasBox())
            continue;
        box[0] = std::min(box[0], f->left);
        box[1] = std::min(box[1], f->top);
        box[2] = std::max(box[2], f->left + f->width);
        box[3] = std::max(box[3], f->top + f->height);
    }
    std::copy(std::begin(box), std::end(box), tool.State<TTransformToolState>().shearBox);
    return true;
}

TRubberBandScratch* ShearBand(TToolContext& tool, TRubberBandInput& in)
{
    const TTransformToolState& shear = tool.State<TTransformToolState>();
    for (int i = 0; i < 4; ++i)
        in.shearBox[i] = shear.shearBox[i];
    in.shearBase = shear.shearBase;
    in.shearPlacement = shear.shearPlacement;
    return nullptr;
}

void RegisterTransformTools(TToolTable& t)
{
    t.Add(tmSetPlacementPoint)
        .Pushed(TActionId::EditSetToPosAction, kPromptPlacement)
        .Prompt(kPromptPlacement)
        .Click(SetPlacementPointClick)
        .TakesMiddleButton();
    t.Add(tmSetBasePoint)
        .Pushed(TActionId::EditSetFromPosAction, kPromptBase)
        .Prompt(kPromptBase)
        .ShowsBasePoint()
        .Click(SetBasePointClick)
        .TakesMiddleButton();

    t.Add(tmCopyByBaseFrom)
        .Pushed(TActionId::EditFukusha, kPromptBaseOrMore)
        .Prompt(kPromptBaseOrMore)
        .Click(ByBasePointBaseClick<tmCopyByBaseTo>)
        .TakesMiddleButton();
    t.Add(tmCopyByBaseTo)
        .Prompt(kPromptPlaceOrMore)
        .Band(TRubberKind::MoveByBase)
        .UndoEndsInterrupt()
        .Click(ByBasePointPlaceClick<true>)
        .TakesMiddleButton();
    t.Add(tmMoveByBaseFrom)
        .Pushed(TActionId::EditIdou, kPromptBaseOrMore)
        .Prompt(kPromptBaseOrMore)
        .Click(ByBasePointBaseClick<tmMoveByBaseTo>)
        .TakesMiddleButton();
    t.Add(tmMoveByBaseTo)
        .Prompt(kPromptPlaceOrMore)
        .Band(TRubberKind::MoveByBase)
        .UndoEndsInterrupt()
        .Click(ByBasePointPlaceClick<false>)
        .TakesMiddleButton();

    t.Add(tmMirrorCopy)
        .Pushed(TActionId::EditHantenFukushaAction, kPromptMirrorLine)
        .Prompt(kPromptMirrorLine)
        .Click(MirrorClick<true>);
    t.Add(tmMirrorMove)
        .Pushed(TActionId::EditHantenIdouAction, kPromptMirrorLine)
        .Prompt(kPromptMirrorLine)
        .Click(MirrorClick<false>);

    constexpr const char8_t* kPromptShearBase = u8"移動基準点をマウスで指示してください。<L>線分";
    t.Add(tmShearBase)
        .Pushed(TActionId::EditSendanIdouAction, kPromptShearBase)
        .Prompt(kPromptShearBase)
        .Band(TRubberKind::ShearFrame, ShearBand)
        .Click(ShearBaseClick);
    t.Add(tmShearTo).Prompt(kPromptShearPlacement).Click(ShearToClick);
    t.Add(tmShearAgain).Prompt(kPromptShearPlacement).Click(ShearAgainClick);

    t.Add(tmSetBaseEdge)
        .Pushed(TActionId::EditSetBaseEdgeAction, u8"角度をＸ軸を平行にする図形を指定してください。<L>図形指示")
        .NoClick();
}
